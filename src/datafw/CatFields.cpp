// The catalog's list of the fields that show its items, and the texts the fields take from the
// catalog framework.
#include <algorithm>

#include "datafw/CatCollection.h"
#include "datafw/CustomCat.h"
#include "foundation/LiveObjects.h"
#include "platform/rtl/SysUtils.h"

std::string CurrencyText;

TCustomCat::TCustomCat(TComponent* AOwner) : TComponent(AOwner), FLiveId(RegisterLiveObject(this)) {}

TCustomCat::~TCustomCat()
{
    Close(true);
    if (FLinkOwner) FLinkOwner->FLinkedCat = nullptr;
    if (FLinkedCat) FLinkedCat->FLinkOwner = nullptr;
    UnregisterLiveObject(FLiveId);
}

void TCustomCat::SetLinkedCat(TCustomCat* Value)
{
    if (Value == FLinkedCat || Value == this) return;
    if (FLinkedCat) FLinkedCat->FLinkOwner = nullptr;
    FLinkedCat = Value;
    if (!Value) return;
    // A catalog follows one owner only: the former owner forgets it.
    if (Value->FLinkOwner) Value->FLinkOwner->FLinkedCat = nullptr;
    Value->SelectEx = GetSelectEx();
    Value->ViewEx = GetViewEx();
    // Items of the linked catalog open, select and list their documents as this catalog's do,
    // unless the linked catalog brings handlers of its own.
    if (!Value->OnGetFormEx) Value->OnGetFormEx = OnGetFormEx;
    if (!Value->OnItemSelChange) Value->OnItemSelChange = OnItemSelChange;
    if (!Value->OnGetDocItems) Value->OnGetDocItems = OnGetDocItems;
    Value->FLinkOwner = this;
}

std::string UIntToText(uint32_t Value) { return std::to_string(Value); }

void UsePlainItemHandling(TCustomCat& Cat)
{
    Cat.OnInsertItemQuery = [](TObject*, TCatItem*, bool&) {};
    Cat.OnLoadItems = Cat.OnStoreItems = [](TObject*, const std::string&, bool&) {};
}

void TCustomCat::AddField(TComponent* Field)
{
    if (!Field || std::find(FFields.begin(), FFields.end(), Field) != FFields.end()) return;
    FFields.push_back(Field);
    FreeNotification(Field);
}

void TCustomCat::RemoveField(TComponent* Field)
{
    auto it = std::find(FFields.begin(), FFields.end(), Field);
    if (it != FFields.end()) FFields.erase(it);
}

void TCustomCat::Notification(TComponent* AComponent, TOperation Operation)
{
    TComponent::Notification(AComponent, Operation);
    if (Operation != opRemove) return;
    RemoveField(AComponent);
    DialogRemoved(AComponent);
}

TCatItem* TCustomCat::FindItemBySymbol(const std::string& Symbol, int Mode)
{
    const std::string s = Trim(Symbol);
    return s.empty() ? nullptr : FindItem(s, true);
}
