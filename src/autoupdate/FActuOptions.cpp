/*
 * Builds the windows of the update check: the options dialog and the small question forms. The
 * dialog writes each change straight into the options object it was given, so that object must
 * outlive it, and OK and Cancel differ only in their modal result. The question forms share a base
 * that places the text and centres the button row again whenever a derived constructor adds a
 * button; RunUpdateMsg then shows the form and hands back its result.
 */
#include "autoupdate/FActuOptions.h"

#include <algorithm>
#include <iterator>

#include "foundation/DialogControls.h"
#include "autoupdate/DMAutoUpdate.h"
#include "autoupdate/FUpdateMsg.h"
#include "foundation/MsgBox.h"
#include "platform/gui/StdCtrls.h"

// A position in this table is also the combo box's item index, so both arrays must keep the same
// order and length: index 5 stands for 7 days and reads "7 дней".
const int CheckIntervalIds[8] = {0, 1, 2, 3, 5, 7, 10, 14};
const char* const CheckIntervalCaptions[8] = {"При запуске программы", "день", "2 дня", "3 дня",
                                              "5 дней", "7 дней", "10 дней", "14 дней"};

namespace {

TButton* NewButton(TForm* form, const std::string& caption, int left, int top, int width)
{
    return PutControl<TButton>(form, form, left, top, width, 25, caption);
}

}  // namespace

TF_ActuOptions::TF_ActuOptions(TComponent* AOwner, TAutoUpdateOptions& Options) : TForm(AOwner), FOptions(Options)
{
    SetName("F_ActuOptions");
    SetCaption("Автоматическое обновление");
    SetBorderStyle(bsDialog);
    SetPosition(poScreenCenter);
    SetClientSize(400, 156);
    JwCB_AutoMaticActualization = new TCheckBox(this);
    JwCB_AutoMaticActualization->SetParent(this);
    JwCB_AutoMaticActualization->SetCaption("Автоматическая проверка обновлений");
    JwCB_AutoMaticActualization->SetBounds(12, 12, 376, 20);
    // Set before OnClick is assigned, because the handler reaches the label and the combo box,
    // which are still null here.
    JwCB_AutoMaticActualization->SetChecked(FOptions.AutoAct);
    JwCB_AutoMaticActualization->OnClick = [this](TObject*) {
        FOptions.AutoAct = JwCB_AutoMaticActualization->GetChecked();
        EnableFrequency();
    };
    L_ActuFrequency = new TLabel(this);
    L_ActuFrequency->SetParent(this);
    L_ActuFrequency->SetCaption("Проверять доступны ли обновления каждый:");
    L_ActuFrequency->SetBounds(12, 42, 376, 18);
    LUpCB_AutoActuFrequency = new TComboBox(this);
    LUpCB_AutoActuFrequency->SetParent(this);
    LUpCB_AutoActuFrequency->SetStyle(csDropDownList);
    LUpCB_AutoActuFrequency->SetBounds(12, 60, 200, 22);
    for (const char* caption : CheckIntervalCaptions) LUpCB_AutoActuFrequency->Items->Add(caption);
    // A stored 5 is found at index 4; a value off the table, such as 4, selects index 1, one day.
    // OnChange is attached only afterwards, so this selection is not written back and AutoActuTime
    // keeps its value until the user picks an item.
    const auto at = std::find(std::begin(CheckIntervalIds), std::end(CheckIntervalIds), FOptions.AutoActuTime);
    LUpCB_AutoActuFrequency->SetItemIndex(at == std::end(CheckIntervalIds) ? 1 : static_cast<int>(at - std::begin(CheckIntervalIds)));
    LUpCB_AutoActuFrequency->OnChange = [this](TObject*) {
        const int i = LUpCB_AutoActuFrequency->GetItemIndex();
        // The index is -1 while nothing is selected, which must not reach the table.
        if (i >= 0 && i < static_cast<int>(std::size(CheckIntervalIds))) FOptions.AutoActuTime = CheckIntervalIds[i];
    };
    Btn_CheckActuNow = NewButton(this, "Проверить сейчас доступно ли новое обновление", 12, 90, 376);
    Btn_Ok = NewButton(this, "OK", 150, 124, 75);
    Btn_Ok->ModalResult = mrOk;
    Btn_Ok->SetDefault(true);
    Btn_Cancel = NewButton(this, "Отмена", 231, 124, 75);
    Btn_Cancel->ModalResult = mrCancel;
    Btn_Cancel->Cancel = true;
    Btn_Help = NewButton(this, "Справка", 312, 124, 75);
    // No help file goes with the program.
    Btn_Help->SetEnabled(false);
    // Applies the initial AutoAct to the label and the combo box, which both have to exist by now.
    EnableFrequency();
}

void TF_ActuOptions::EnableFrequency()
{
    L_ActuFrequency->SetEnabled(FOptions.AutoAct);
    LUpCB_AutoActuFrequency->SetEnabled(FOptions.AutoAct);
}

// ---------------------------------------------------------------------------------------------
// The questions and notices of the update check

namespace {

constexpr int MsgWidth = 380, MsgTextHeight = 48, MsgButtonWidth = 90, MsgButtonGap = 8, MsgMargin = 12;

}  // namespace

TF_UpdateMsg::TF_UpdateMsg(TComponent* AOwner, const std::string& Name, const std::string& Text) : TForm(AOwner)
{
    SetName(Name);
    SetCaption("Автоматическое обновление");
    SetBorderStyle(bsDialog);
    SetPosition(poScreenCenter);
    // The height is 12 + 48 + 12 + 25 + 12 = 109; the 25 must match the button height in
    // AddButton.
    SetClientSize(MsgWidth, MsgMargin + MsgTextHeight + MsgMargin + 25 + MsgMargin);
    L_Text = PutControl<TLabel>(this, this, MsgMargin, MsgMargin, MsgWidth - 2 * MsgMargin, MsgTextHeight, Text);
    L_Text->SetName("L_Text");
    L_Text->SetWordWrap(true);
}

TButton* TF_UpdateMsg::AddButton(const std::string& Name, const std::string& Caption, TModalResult Result)
{
    auto* button = PutControl<TButton>(this, this, 0, MsgMargin + MsgTextHeight + MsgMargin, MsgButtonWidth, 25, Caption);
    button->SetName(Name);
    button->ModalResult = Result;
    if (FButtons == 0) button->SetDefault(true);
    ++FButtons;
    // The row stays centred under the text.
    const int row = FButtons * MsgButtonWidth + (FButtons - 1) * MsgButtonGap;
    // Three buttons make a row of 3 * 90 + 2 * 8 = 286, so they start at 47, 145 and 243. A fourth
    // would need 384, more than the window's 380, and start at -2.
    int left = (MsgWidth - row) / 2;
    // Earlier buttons move too, since each addition widens the row; the cast skips the label.
    for (int i = 0; i < ComponentCount(); ++i)
        if (auto* b = dynamic_cast<TButton*>(Components(i))) {
            b->SetLeft(left);
            left += MsgButtonWidth + MsgButtonGap;
        }
    return button;
}

TF_UpdateExistsMsg::TF_UpdateExistsMsg(TComponent* AOwner)
    : TF_UpdateMsg(AOwner, "F_UpdateExistsMsg", "Доступно новое обновление.\nЗагрузить его?")
{
    Btn_yes = AddButton("Btn_yes", "Да", mrYes);
    Btn_no = AddButton("Btn_no", "Нет", mrNo);
    Btn_no->Cancel = true;
    Btn_Options = AddButton("Btn_Options", "Опции...", mrUpdateOptions);
}

TF_UpdateNotExistsMsg::TF_UpdateNotExistsMsg(TComponent* AOwner)
    : TF_UpdateMsg(AOwner, "F_UpdateNotExistsMsg",
                   "Нет новых обновлений.\nСейчас на компьютере установлена самая новая версия программы.")
{
    Btn_Ok = AddButton("Btn_Ok", "OK", mrOk);
    // The only button is both default and cancel, so Enter and Escape both close the notice with
    // mrOk.
    Btn_Ok->Cancel = true;
}

TF_UpdateDownloadedMsg::TF_UpdateDownloadedMsg(TComponent* AOwner)
    : TF_UpdateMsg(AOwner, "F_UpdateDownloadedMsg", "Обновление загружено успешно.\nУстановить его сейчас?")
{
    Btn_Yes = AddButton("Btn_Yes", "Да", mrYes);
    Btn_No = AddButton("Btn_No", "Нет", mrNo);
    Btn_No->Cancel = true;
}

TModalResult RunUpdateMsg(TF_UpdateMsg& Form)
{
    // No button carries mrNone, so a caller that compares with mrYes does not take silence for
    // consent.
    if (SilentMode) return mrNone;
    return Form.ShowModal();
}
