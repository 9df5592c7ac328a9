#pragma once
// The options of the result-to-data transfer: which of the calculation's choices go into the data.
#include "foundation/CheckBoxDialog.h"

class TF_ResTran : public TCheckBoxDialog {
public:
    explicit TF_ResTran(TComponent* AOwner);

    TCheckBox* CB_Prz = nullptr;
    TCheckBox* CB_Grz = nullptr;
    TCheckBox* CB_DZT = nullptr;
    TCheckBox* CB_GrzPodl = nullptr;
};

// The transfer command: with results loaded (else the missing-results message), the options
// dialog, then, after OK, the confirmation; Yes takes the chosen results into the project's data.
// True when the data took them.
bool TransferResultsToData(TComponent* owner);
