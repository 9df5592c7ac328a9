#pragma once
// The tool-bar dialog of the main window: which of its two tool bars are shown.
#include "foundation/CheckBoxDialog.h"

class TControl;

class TFToolBars : public TCheckBoxDialog {
public:
    explicit TFToolBars(TComponent* AOwner);

    TCheckBox* CB_Program = nullptr;
    TCheckBox* CB_Picture = nullptr;
};

// Ticks a box for each bar that is shown (a missing bar's box is disabled); OK shows or hides
// the bars as ticked. True after OK.
bool ShowToolBarsDialog(TComponent* Owner, TControl* ProgramBar, TControl* PictureBar);
