/*
 * Takes the single-instance guard at start-up and lets its holder answer other copies' restore
 * requests.
 */
#include "app/MultInst.h"

#include "platform/gui/Forms.h"
#include "platform/net/InstanceGuard.h"

const char* const InstanceGuardName = "Hv_3_8_Talden";

void InitMultInst()
{
    // Only the copy that took the guard gets the restore handler.
    if (AcquireInstanceGuard(InstanceGuardName)) SetInstanceRestoreHandler(RestoreMainWindow);
}

void DoneMultInst() { ReleaseInstanceGuard(); }

bool FirstInstance() { return IsFirstInstance(); }

void RestoreMainWindow()
{
    TCustomForm* main = Application ? Application->MainForm : nullptr;
    if (!main) return;
    if (main->GetWindowState() == wsMinimized) main->SetWindowState(wsNormal);
    main->BringToFront();
    main->SetFocus();
}
