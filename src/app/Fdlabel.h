#pragma once
// The data drawings' label format dialog "Данные - Формат этикеток на рисунке": the project's
// data-label bit sets and the label layers of its installation picture.
#include "results/Fwlabel.h"

class TF_MainForm;

class TF_DLabel : public TLabelFormatForm {
public:
    TF_DLabel(TComponent* AOwner, TDane& Project);
};

// The main window's command: the dialog on the open project; after OK the project is changed
// and its pictures are repainted.
void DatFormEtykCommand(TF_MainForm& form);
