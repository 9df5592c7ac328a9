#include "platform/gui/ActnList.h"

#include <algorithm>

#include "platform/gui/ImgList.h"

TCustomActionList::TCustomActionList(TComponent* AOwner) : TComponent(AOwner) {}

TCustomActionList::~TCustomActionList()
{
    // Actions may outlive the list (their owner is usually the form): leave none pointing here.
    while (!FActions.empty()) FActions.back()->SetActionList(nullptr);
    SetImages(nullptr);
}

void TCustomActionList::SetImages(TCustomImageList* Value)
{
    if (Value == FImages) return;
    if (FImages) FImages->RemoveFreeNotification(this);
    FImages = Value;
    if (FImages) FImages->FreeNotification(this);
}

TCustomAction* TCustomActionList::Actions(int Index) const
{
    if (Index < 0 || Index >= ActionCount()) throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
    return FActions[static_cast<size_t>(Index)];
}

void TCustomActionList::Notification(TComponent* AComponent, TOperation Operation)
{
    TComponent::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == FImages) FImages = nullptr;
}

TCustomAction::TCustomAction(TComponent* AOwner) : TComponent(AOwner) {}

TCustomAction::~TCustomAction()
{
    SetActionList(nullptr);
}

void TCustomAction::SetActionList(TCustomActionList* Value)
{
    if (Value == FActionList) return;
    if (FActionList) {
        auto& list = FActionList->FActions;
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
    }
    FActionList = Value;
    if (FActionList) FActionList->FActions.push_back(this);
}

bool TCustomAction::Execute()
{
    if (!Enabled || !OnExecute) return false;
    OnExecute(this);
    return true;
}

bool TCustomAction::Update()
{
    if (!OnUpdate) return false;
    OnUpdate(this);
    return true;
}
