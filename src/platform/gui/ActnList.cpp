#include "platform/gui/ActnList.h"

#include <algorithm>

#include "platform/gui/Forms.h"
#include "platform/gui/ImgList.h"
#include "platform/rtl/RtlConsts.h"
#include "platform/rtl/StrTables.h"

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
    if (Index < 0 || Index >= ActionCount()) throw EListError(FmtLoadStr(SListIndexError, {Index}));
    return FActions[static_cast<size_t>(Index)];
}

void TCustomActionList::Notification(TComponent* AComponent, TOperation Operation)
{
    TComponent::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == FImages) FImages = nullptr;
}

bool TCustomActionList::IsShortCut(uint16_t ShortCut)
{
    if (ShortCut == 0) return false;
    for (TCustomAction* a : FActions)
        if (a->ShortCut == ShortCut) {
            a->Update();
            return a->Enabled && a->Visible && a->Execute();
        }
    return false;
}

TActionLink::~TActionLink() { SetAction(nullptr); }

void TActionLink::SetAction(TCustomAction* Value)
{
    if (Value == FAction) return;
    if (FAction) {
        auto& links = FAction->FLinks;
        links.erase(std::remove(links.begin(), links.end(), this), links.end());
    }
    FAction = Value;
    if (FAction) FAction->FLinks.push_back(this);
}

TCustomAction::TCustomAction(TComponent* AOwner) : TComponent(AOwner) {}

TCustomAction::~TCustomAction()
{
    while (!FLinks.empty()) FLinks.back()->SetAction(nullptr);
    SetActionList(nullptr);
}

void TCustomAction::Changed()
{
    // A client may drop its link while it hears the news.
    const std::vector<TActionLink*> links = FLinks;
    for (TActionLink* l : links)
        if (std::find(FLinks.begin(), FLinks.end(), l) != FLinks.end()) l->Change();
}

bool TCustomAction::HandlesTarget(TObject*) { return false; }
void TCustomAction::UpdateTarget(TObject*) {}
void TCustomAction::ExecuteTarget(TObject*) {}

namespace {

// The focused control when the action takes it as its target; deciding never raises.
TObject* FocusedTargetOf(TCustomAction& Action)
{
    try {
        TObject* target = Screen ? Screen->ActiveControl() : nullptr;
        return target && Action.HandlesTarget(target) ? target : nullptr;
    } catch (...) {
        return nullptr;
    }
}

}  // namespace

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
    if (!Enabled) return false;
    if (OnExecute) {
        OnExecute(this);
        return true;
    }
    TObject* target = FocusedTargetOf(*this);
    if (!target) return false;
    ExecuteTarget(target);
    return true;
}

bool TCustomAction::Update()
{
    if (OnUpdate) {
        OnUpdate(this);
        return true;
    }
    TObject* target = FocusedTargetOf(*this);
    if (!target) return false;
    UpdateTarget(target);
    return true;
}
