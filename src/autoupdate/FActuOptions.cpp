#include "autoupdate/FActuOptions.h"

#include <algorithm>
#include <iterator>

#include "app/DialogControls.h"
#include "autoupdate/DMAutoUpdate.h"
#include "platform/gui/StdCtrls.h"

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
    const auto at = std::find(std::begin(CheckIntervalIds), std::end(CheckIntervalIds), FOptions.AutoActuTime);
    LUpCB_AutoActuFrequency->SetItemIndex(at == std::end(CheckIntervalIds) ? 1 : static_cast<int>(at - std::begin(CheckIntervalIds)));
    LUpCB_AutoActuFrequency->OnChange = [this](TObject*) {
        const int i = LUpCB_AutoActuFrequency->GetItemIndex();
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
    EnableFrequency();
}

void TF_ActuOptions::EnableFrequency()
{
    L_ActuFrequency->SetEnabled(FOptions.AutoAct);
    LUpCB_AutoActuFrequency->SetEnabled(FOptions.AutoAct);
}
