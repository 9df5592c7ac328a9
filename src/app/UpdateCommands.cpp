#include "app/UpdateCommands.h"

#include <exception>

#include "app/Fmain.h"
#include "autoupdate/DMAutoUpdate.h"
#include "platform/gui/Bars.h"
#include "foundation/MsgBox.h"

void BindUpdateCommands(TF_MainForm& form)
{
    TdxBarButton* item = form.MenuItem("M_AutoUpdate");
    if (!item) return;
    item->Enabled = true;
    item->OnClick = [&form](TObject*) {
        if (!DM_AutoUpdate) return;
        DM_AutoUpdate->ShowOptions(true);
        CloseForUpdate(form);
    };
}

void CloseForUpdate(TF_MainForm& form)
{
    if (DM_AutoUpdate && DM_AutoUpdate->InstallRequested) form.Close();
}

void StartAcceptedSetup()
{
    if (!DM_AutoUpdate || !DM_AutoUpdate->InstallRequested) return;
    try {
        DM_AutoUpdate->StartSetup();
    } catch (const std::exception& e) {
        ShowError(e.what());
    }
}
