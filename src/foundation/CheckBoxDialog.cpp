#include "foundation/CheckBoxDialog.h"

#include "platform/gui/StdCtrls.h"

TCheckBoxDialog::TCheckBoxDialog(TComponent* AOwner, const char* Name, const std::string& Caption, int Width)
    : TForm(AOwner), FWidth(Width)
{
    SetName(Name);
    SetCaption(Caption);
    SetBorderStyle(bsDialog);
    SetBorderIcons(biSystemMenu);
    SetPosition(poScreenCenter);
}

TCheckBox* TCheckBoxDialog::AddBox(const char* Name, const char* Caption, bool Checked)
{
    auto* b = new TCheckBox(this);
    b->SetName(Name);
    b->SetParent(this);
    b->SetCaption(Caption);
    b->SetBounds(12, FTop, FWidth - 24, 20);
    b->SetChecked(Checked);
    FTop += 26;
    return b;
}

void TCheckBoxDialog::AddButtons(const char* CancelCaption)
{
    const int top = FTop + 8;
    const auto button = [this, top](const char* Name, const char* Caption, int Left, int Result) {
        auto* b = new TButton(this);
        b->SetName(Name);
        b->SetParent(this);
        b->SetCaption(Caption);
        b->SetBounds(Left, top, 84, 25);
        b->ModalResult = Result;
        return b;
    };
    Btn_Ok = button("Btn_Ok", "OK", FWidth - 2 * 92, mrOk);
    Btn_Ok->SetDefault(true);
    Btn_Cancel = button("Btn_Cancel", CancelCaption, FWidth - 92, mrCancel);
    Btn_Cancel->Cancel = true;
    SetClientSize(FWidth, top + 37);
}
