// The embedded list of actions keeps its entries' enabled look in step with the actions.
#include "datafw/LookUpKinds.h"
#include "datafw/LookUpList.h"
#include "platform/gui/ActnList.h"
#include "platform/gui/ExtCtrls.h"

void TLookUpList::CreateWnd()
{
    TCustomLookUpList::CreateWnd();
    if (!Embedded || HasState(csDesigning) || !dynamic_cast<TActionsLookUp*>(FLookUp)) {
        FActionsTimer.reset();
        return;
    }
    if (!FActionsTimer) {
        FActionsTimer = std::make_unique<TTimer>(nullptr);
        FActionsTimer->SetInterval(100);
        FActionsTimer->OnTimer = [this](TObject*) { RefreshActions(); };
    }
    FActionsTimer->SetEnabled(true);
}

void TLookUpList::RefreshActions()
{
    auto* actions = dynamic_cast<TActionsLookUp*>(FLookUp);
    if (!actions || !Showing()) return;
    // An action's update may run for a while (or show something): no tick meanwhile.
    FActionsTimer->SetEnabled(false);
    for (int i = 0; i < actions->ContainerCount(); ++i) {
        TActionContainer* container = actions->Containers(i);
        bool shown = false;
        if (TCustomAction* action = container->GetAction()) {
            action->Update();
            shown = action->Enabled && action->Visible;
        }
        if (shown == container->ShownEnabled) continue;
        container->ShownEnabled = shown;
        InvalidateRect(ItemRect(i));
    }
    if (FActionsTimer) FActionsTimer->SetEnabled(true);
}
