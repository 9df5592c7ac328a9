#pragma once
// The program's own message box: the message panel above a row of standard buttons.
#include <memory>
#include <string>

#include "controls/dxBarForm.h"

class TF_CustomMessage;
class TShape;
class TSystemButtonsCreator;

class TF_MessageBoxExt : public TdxBar_Form {
public:
    // Flags: the button set in bits 0..3 and the icon kind in bits 4..7.
    TF_MessageBoxExt(const std::string& Text, const std::string& Caption, int Flags);
    ~TF_MessageBoxExt() override;

    TF_CustomMessage* Panel;
    TShape* Shape;
    // The code of the button pressed; 2 for Escape; 0 when the box closed otherwise.
    int Result = 0;
    TSystemButtonsCreator& Buttons() { return *FButtons; }

protected:
    void KeyDown(uint16_t& Key, TShiftState Shift) override;

private:
    void BtnClick(TObject* Sender);
    std::unique_ptr<TSystemButtonsCreator> FButtons;
};

// Shows the box modally and answers the code of the button pressed: the message window the
// shell installs for the message routines (TMessageServices).
int ShowMessageBoxWindow(const std::string& Text, const std::string& Caption, int Flags);
