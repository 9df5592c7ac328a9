#include "controls/SplitTab.h"

TTabPane::TTabPane(TComponent* AOwner) : ToxScrollPane(AOwner) { SetAutoDock(false); }

TTabPane::~TTabPane()
{
    TComponent* c = FComponent;
    FComponent = nullptr;
    if (c) {
        c->RemoveFreeNotification(this);
        delete c;
    }
}

void TTabPane::SetComponent(TComponent* Value)
{
    if (Value == FComponent) return;
    if (FComponent) {
        FComponent->RemoveFreeNotification(this);
        delete FComponent;
    }
    FComponent = Value;
    if (Value) Value->FreeNotification(this);
}

void TTabPane::Notification(TComponent* AComponent, TOperation Operation)
{
    ToxScrollPane::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == FComponent) FComponent = nullptr;
}
