#pragma once
// The window that shows what the older producers file knows of a producer.
#include "controls/Basic16.h"

class TButton;
class TDKProd0;
class TEdit;
class TMemo;

class TF_ProdInfo : public TNoHelpForm {
public:
    explicit TF_ProdInfo(TComponent* owner);
    // Fills the fields from the producer.
    void ShowProducer(const TDKProd0& producer);

    TEdit* ED_Symbol;
    TMemo* Mem_Opis;
    TMemo* Mem_Adres;
    TEdit* ED_Telefon;
    TEdit* ED_Fax;
    TEdit* ED_WWW;
    TEdit* ED_Email;
    TButton* Btn_OK;
};

// Shows the window for the producer until the user closes it.
void RunProducerInfo(TComponent* owner, TDKProd0& producer);
