#include "app/FToolBars.h"

#include <utility>

#include "platform/gui/StdCtrls.h"

TFToolBars::TFToolBars(TComponent* AOwner)
    : TCheckBoxDialog(AOwner, "TFToolBars", "Панели инструментов", 300)
{
    CB_Program = AddBox("CB_Program", "Панель основных функций программы", false);
    CB_Picture = AddBox("CB_Picture", "Панель функций рисования.", false);
    AddButtons("Отмена");
}

bool ShowToolBarsDialog(TComponent* Owner, TControl* ProgramBar, TControl* PictureBar)
{
    TFToolBars dialog(Owner);
    for (auto [box, bar] : {std::pair{dialog.CB_Program, ProgramBar}, std::pair{dialog.CB_Picture, PictureBar}}) {
        box->SetChecked(bar && bar->GetVisible());
        box->SetEnabled(bar != nullptr);
    }
    if (dialog.ShowModal() != mrOk) return false;
    if (ProgramBar) ProgramBar->SetVisible(dialog.CB_Program->GetChecked());
    if (PictureBar) PictureBar->SetVisible(dialog.CB_Picture->GetChecked());
    return true;
}
