#pragma once
// The small option dialogs: a column of check boxes above OK and Cancel.
#include <string>

#include "platform/gui/Forms.h"

class TButton;
class TCheckBox;

class TCheckBoxDialog : public TForm {
public:
    TCheckBoxDialog(TComponent* AOwner, const char* Name, const std::string& Caption, int Width);

    TButton* Btn_Ok = nullptr;
    TButton* Btn_Cancel = nullptr;

protected:
    TCheckBox* AddBox(const char* Name, const char* Caption, bool Checked);
    // OK and Cancel below the boxes; the dialog as high as it then needs.
    void AddButtons(const char* CancelCaption);

private:
    int FWidth;
    int FTop = 12;
};
