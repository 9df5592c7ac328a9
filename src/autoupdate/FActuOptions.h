#pragma once
// The options of the automatic update check.
#include "platform/gui/Forms.h"

class TButton;
class TCheckBox;
class TComboBox;
class TLabel;
struct TAutoUpdateOptions;

// The interval choices in days (0: every start) and their captions.
extern const int CheckIntervalIds[8];
extern const char* const CheckIntervalCaptions[8];

class TF_ActuOptions : public TForm {
public:
    // Edits Options in place; the caller keeps a copy for a cancel.
    TF_ActuOptions(TComponent* AOwner, TAutoUpdateOptions& Options);
    TCheckBox* JwCB_AutoMaticActualization = nullptr;
    TLabel* L_ActuFrequency = nullptr;
    TComboBox* LUpCB_AutoActuFrequency = nullptr;
    TButton* Btn_CheckActuNow = nullptr;
    TButton* Btn_Ok = nullptr;
    TButton* Btn_Cancel = nullptr;
    TButton* Btn_Help = nullptr;

private:
    // The interval is chosen only while the automatic check is on.
    void EnableFrequency();
    TAutoUpdateOptions& FOptions;
};
