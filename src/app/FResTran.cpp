#include "app/FResTran.h"

#include "app/Fmainadd.h"
#include "foundation/MsgBox16.h"
#include "model/Dane.h"
#include "platform/gui/StdCtrls.h"

namespace {

constexpr int ResTranMsgConfirm = 2717;
constexpr int ResTranWidth = 360;

}  // namespace

TF_ResTran::TF_ResTran(TComponent* AOwner)
    : TCheckBoxDialog(AOwner, "TF_ResTran", "Опции переноса итогов в данные", ResTranWidth)
{
    CB_Prz = AddBox("CB_Prz", "Перенос итогов подбора трубопроводов", true);
    CB_Grz = AddBox("CB_Grz", "Перенос итогов подбора отопительных приборов ", true);
    CB_DZT = AddBox("CB_DZT", "Перенос итогов подбора арматуры ", true);
    CB_GrzPodl = AddBox("CB_GrzPodl", "Перенос итогов подбора подпольных приборов ", true);
    AddButtons("Отмена");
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
