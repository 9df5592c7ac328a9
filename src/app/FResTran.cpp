#include "app/FResTran.h"

#include "app/Fmainadd.h"
#include "foundation/MsgBox16.h"
#include "model/Dane.h"
#include "platform/gui/StdCtrls.h"

namespace {

constexpr int ResTranMsgConfirm = 2717;
constexpr int ResTranWidth = 360;

}  // namespace

TF_ResTran::TF_ResTran(TComponent* AOwner) : TForm(AOwner)
{
    SetName("TF_ResTran");
    SetCaption("Опции переноса итогов в данные");
    SetBorderStyle(bsDialog);
    SetBorderIcons(biSystemMenu);
    SetPosition(poScreenCenter);
    int top = 12;
    const auto box = [this, &top](const char* name, const char* caption) {
        auto* b = new TCheckBox(this);
        b->SetName(name);
        b->SetParent(this);
        b->SetCaption(caption);
        b->SetBounds(12, top, ResTranWidth - 24, 20);
        b->SetChecked(true);
        top += 26;
        return b;
    };
    CB_Prz = box("CB_Prz", "Перенос итогов подбора трубопроводов");
    CB_Grz = box("CB_Grz", "Перенос итогов подбора отопительных приборов ");
    CB_DZT = box("CB_DZT", "Перенос итогов подбора арматуры ");
    CB_GrzPodl = box("CB_GrzPodl", "Перенос итогов подбора подпольных приборов ");
    top += 8;
    const auto button = [this, top](const char* name, const char* caption, int left, int result) {
        auto* b = new TButton(this);
        b->SetName(name);
        b->SetParent(this);
        b->SetCaption(caption);
        b->SetBounds(left, top, 84, 25);
        b->ModalResult = result;
        return b;
    };
    Btn_Ok = button("Btn_Ok", "OK", ResTranWidth - 2 * 92, mrOk);
    Btn_Ok->SetDefault(true);
    Btn_Cancel = button("Btn_Cancel", "Отмена", ResTranWidth - 92, mrCancel);
    Btn_Cancel->Cancel = true;
    SetClientSize(ResTranWidth, top + 37);
}

bool TransferResultsToData(TComponent* owner)
{
    if (!LoadResults()) {
        ReportNoResultsFile();
        return false;
    }
    TF_ResTran dialog(owner);
    if (dialog.ShowModal() != mrOk) return false;
    if (AskYesNoId(ResTranMsgConfirm) != mrYes || !ProjectDocument) return false;
    ProjectDocument->CopyResultsToData(dialog.CB_Prz->GetChecked(), dialog.CB_Grz->GetChecked(),
                                       dialog.CB_DZT->GetChecked(), dialog.CB_GrzPodl->GetChecked());
    return true;
}
