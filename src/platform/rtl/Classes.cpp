#include "platform/rtl/Classes.h"

#include <algorithm>
#include <numeric>

#include "platform/rtl/Format.h"
#include "platform/rtl/RtlConsts.h"
#include "platform/rtl/StrTables.h"
#include "platform/rtl/SysUtils.h"

// ---------------------------------------------------------------- TList

TList::~TList()
{
    // Notify is not virtual any more here; only the storage goes.
    FCount = 0;
}

void TList::Error(const std::string& msg, int data) { throw EListError(Format(msg, {data})); }

int TList::Add(void* item)
{
    const int result = FCount;
    if (result == Capacity()) Grow();
    FList[static_cast<size_t>(result)] = item;
    ++FCount;
    if (item) Notify(item, lnAdded);
    return result;
}

void TList::Insert(int index, void* item)
{
    if (index < 0 || index > FCount) Error(LoadStr(SListIndexError), index);
    if (FCount == Capacity()) Grow();
    std::move_backward(FList.begin() + index, FList.begin() + FCount, FList.begin() + FCount + 1);
    FList[static_cast<size_t>(index)] = item;
    ++FCount;
    if (item) Notify(item, lnAdded);
}

void TList::Delete(int index)
{
    if (index < 0 || index >= FCount) Error(LoadStr(SListIndexError), index);
    void* temp = FList[static_cast<size_t>(index)];
    --FCount;
    std::move(FList.begin() + index + 1, FList.begin() + FCount + 1, FList.begin() + index);
    FList[static_cast<size_t>(FCount)] = nullptr;
    if (temp) Notify(temp, lnDeleted);
}

void TList::Clear()
{
    SetCount(0);
    SetCapacity(0);
}

int TList::IndexOf(const void* item) const
{
    for (int i = 0; i < FCount; ++i)
        if (FList[static_cast<size_t>(i)] == item) return i;
    return -1;
}

int TList::Remove(void* item)
{
    const int result = IndexOf(item);
    if (result >= 0) Delete(result);
    return result;
}

void* TList::Extract(void* item)
{
    const int i = IndexOf(item);
    if (i < 0) return nullptr;
    FList[static_cast<size_t>(i)] = nullptr;
    Delete(i);
    Notify(item, lnExtracted);
    return item;
}

void TList::Exchange(int index1, int index2)
{
    if (index1 < 0 || index1 >= FCount) Error(LoadStr(SListIndexError), index1);
    if (index2 < 0 || index2 >= FCount) Error(LoadStr(SListIndexError), index2);
    std::swap(FList[static_cast<size_t>(index1)], FList[static_cast<size_t>(index2)]);
}

void TList::Move(int curIndex, int newIndex)
{
    if (curIndex == newIndex) return;
    if (newIndex < 0 || newIndex >= FCount) Error(LoadStr(SListIndexError), newIndex);
    void* item = Get(curIndex);
    FList[static_cast<size_t>(curIndex)] = nullptr;
    Delete(curIndex);
    Insert(newIndex, nullptr);
    FList[static_cast<size_t>(newIndex)] = item;
}

void TList::Pack()
{
    for (int i = FCount - 1; i >= 0; --i)
        if (!FList[static_cast<size_t>(i)]) Delete(i);
}

void TList::Sort(const TListSortCompare& compare)
{
    // A stable merge sort never leaves the range, even with an inconsistent compare function.
    std::stable_sort(FList.begin(), FList.begin() + FCount,
                     [&](void* a, void* b) { return compare(a, b) < 0; });
}

void TList::SetCount(int newCount)
{
    if (newCount < 0 || newCount > MaxListSize) Error(LoadStr(SListCountError), newCount);
    if (newCount > Capacity()) SetCapacity(newCount);
    if (newCount > FCount) {
        std::fill(FList.begin() + FCount, FList.begin() + newCount, nullptr);
        FCount = newCount;
    } else {
        for (int i = FCount - 1; i >= newCount; --i) Delete(i);
    }
}

void TList::SetCapacity(int newCapacity)
{
    if (newCapacity < FCount || newCapacity > MaxListSize) Error(LoadStr(SListCapacityError), newCapacity);
    FList.resize(static_cast<size_t>(newCapacity), nullptr);
    if (newCapacity == 0) FList.shrink_to_fit();
}

void* TList::Get(int index) const
{
    if (index < 0 || index >= FCount) Error(LoadStr(SListIndexError), index);
    return FList[static_cast<size_t>(index)];
}

void TList::Put(int index, void* item)
{
    if (index < 0 || index >= FCount) Error(LoadStr(SListIndexError), index);
    void* temp = FList[static_cast<size_t>(index)];
    if (item == temp) return;
    FList[static_cast<size_t>(index)] = item;
    if (temp) Notify(temp, lnDeleted);
    if (item) Notify(item, lnAdded);
}

void TList::Grow()
{
    const int cap = Capacity();
    const int delta = cap > 64 ? cap / 4 : (cap > 8 ? 16 : 4);
    SetCapacity(cap + delta);
}

// ---------------------------------------------------------------- TPersistent

void TPersistent::Assign(TPersistent* Source)
{
    if (Source) Source->AssignTo(this);
    else AssignError(nullptr);
}

void TPersistent::AssignTo(TPersistent* Dest) { Dest->AssignError(this); }

void TPersistent::AssignError(TPersistent* Source)
{
    const std::string sourceName = Source ? Source->ClassName() : "nil";
    throw EConvertError(Format("Cannot assign a %s to a %s", {sourceName, ClassName()}));
}

// ---------------------------------------------------------------- TComponent

bool IsValidIdent(std::string_view s)
{
    if (s.empty()) return false;
    auto alpha = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; };
    if (!alpha(s[0])) return false;
    return std::all_of(s.begin() + 1, s.end(), [&](char c) { return alpha(c) || (c >= '0' && c <= '9'); });
}

TComponent::TComponent(TComponent* AOwner)
{
    if (AOwner) AOwner->InsertComponent(this);
}

TComponent::~TComponent()
{
    Destroying();
    // Each notified component removes its link (and ours) in its Notification.
    while (!FFreeNotifies.empty()) {
        TComponent* other = FFreeNotifies.back();
        other->Notification(this, opRemove);
        // A Notification that did not call the inherited one leaves the link: drop it here.
        if (!FFreeNotifies.empty() && FFreeNotifies.back() == other) {
            FFreeNotifies.pop_back();
            other->RemoveNotification(this);
        }
    }
    DestroyComponents();
    if (FOwner) FOwner->RemoveComponent(this);
}

void TComponent::SetName(const std::string& NewName)
{
    if (FName == NewName) return;
    if (!NewName.empty() && !IsValidIdent(NewName))
        throw EComponentError(Format("'%s' is not a valid component name", {NewName}));
    if (FOwner) FOwner->ValidateRename(this, FName, NewName);
    else ValidateRename(nullptr, FName, NewName);
    FName = NewName;
}

void TComponent::ValidateRename(TComponent* AComponent, const std::string& CurName, const std::string& NewName)
{
    if (AComponent && !SameText(CurName, NewName) && FindComponent(NewName))
        throw EComponentError(Format("A component named %s already exists", {NewName}));
}

TComponent* TComponent::Components(int index) const
{
    if (index < 0 || index >= ComponentCount()) TList::Error(LoadStr(SListIndexError), index);
    return FComponents[static_cast<size_t>(index)];
}

int TComponent::ComponentIndex() const
{
    if (!FOwner) return -1;
    const auto& v = FOwner->FComponents;
    const auto it = std::find(v.begin(), v.end(), this);
    return it == v.end() ? -1 : static_cast<int>(it - v.begin());
}

TComponent* TComponent::FindComponent(std::string_view AName) const
{
    if (AName.empty()) return nullptr;
    for (TComponent* c : FComponents)
        if (SameText(c->FName, AName)) return c;
    return nullptr;
}

void TComponent::InsertComponent(TComponent* AComponent)
{
    if (AComponent->FOwner) AComponent->FOwner->RemoveComponent(AComponent);
    ValidateRename(AComponent, std::string(), AComponent->FName);
    Insert(AComponent);
    if (HasState(csDesigning)) AComponent->SetDesigning(true);
    Notification(AComponent, opInsert);
}

void TComponent::RemoveComponent(TComponent* AComponent)
{
    Notification(AComponent, opRemove);
    Remove(AComponent);
}

void TComponent::Insert(TComponent* AComponent)
{
    FComponents.push_back(AComponent);
    AComponent->FOwner = this;
}

void TComponent::Remove(TComponent* AComponent)
{
    const auto it = std::find(FComponents.begin(), FComponents.end(), AComponent);
    if (it != FComponents.end()) FComponents.erase(it);
    AComponent->FOwner = nullptr;
}

void TComponent::DestroyComponents()
{
    while (!FComponents.empty()) {
        TComponent* instance = FComponents.back();
        // One that asked for free notices is removed with notice to its siblings; the rest
        // are taken out quietly.
        if (instance->HasState(csFreeNotification) || HasState(csDesigning | csInline)) RemoveComponent(instance);
        else Remove(instance);
        delete instance;
    }
}

void TComponent::FreeNotification(TComponent* AComponent)
{
    if (!AComponent || AComponent == this) return;
    if (!FOwner || AComponent->FOwner != FOwner) {
        if (std::find(FFreeNotifies.begin(), FFreeNotifies.end(), AComponent) == FFreeNotifies.end()) {
            FFreeNotifies.push_back(AComponent);
            AComponent->FreeNotification(this);
        }
    }
    FComponentState |= csFreeNotification;
}

void TComponent::RemoveFreeNotification(TComponent* AComponent)
{
    RemoveNotification(AComponent);
    AComponent->RemoveNotification(this);
}

void TComponent::RemoveNotification(TComponent* AComponent)
{
    const auto it = std::find(FFreeNotifies.begin(), FFreeNotifies.end(), AComponent);
    if (it != FFreeNotifies.end()) FFreeNotifies.erase(it);
}

void TComponent::Notification(TComponent* AComponent, TOperation Operation)
{
    if (Operation == opRemove && AComponent) RemoveFreeNotification(AComponent);
    // Owned components may come and go while they are told: walk down and re-check the bound.
    int i = ComponentCount() - 1;
    while (i >= 0) {
        FComponents[static_cast<size_t>(i)]->Notification(AComponent, Operation);
        --i;
        if (i >= ComponentCount()) i = ComponentCount() - 1;
    }
}

void TComponent::Destroying()
{
    if (HasState(csDestroying)) return;
    FComponentState |= csDestroying;
    for (TComponent* c : FComponents) c->Destroying();
}

void TComponent::SetDesigning(bool Value, bool SetChildren)
{
    if (Value) FComponentState |= csDesigning;
    else FComponentState &= ~static_cast<TComponentState>(csDesigning);
    if (SetChildren)
        for (TComponent* c : FComponents) c->SetDesigning(Value);
}

void TComponent::BeginLoad()
{
    FComponentState |= csLoading | csReading;
    for (TComponent* c : FComponents) c->BeginLoad();
}

void TComponent::EndLoad()
{
    // In reading order: this component first, then the owned ones.
    std::vector<TComponent*> loaded;
    std::function<void(TComponent*)> collect = [&](TComponent* c) {
        c->FComponentState &= ~static_cast<TComponentState>(csReading);
        loaded.push_back(c);
        for (TComponent* child : c->FComponents) collect(child);
    };
    collect(this);
    for (TComponent* c : loaded)
        if (c->HasState(csLoading)) c->Loaded();
}

void TComponent::Loaded() { FComponentState &= ~static_cast<TComponentState>(csLoading); }
