#pragma once
// The component model of the runtime: pointer lists, persistent objects and owned components.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/System.h"

using TNotifyEvent = std::function<void(TObject* Sender)>;

// ---------------------------------------------------------------- TList

enum TListNotification { lnAdded, lnExtracted, lnDeleted };
// Answers < 0, 0 or > 0 like a comparison of a with b.
using TListSortCompare = std::function<int(void* a, void* b)>;

// A list of untyped pointers; it owns nothing.
class TList : public TObject {
public:
    static constexpr int MaxListSize = 0x7FFFFFF;

    TList() = default;
    ~TList() override;
    TList(const TList&) = delete;
    TList& operator=(const TList&) = delete;

    int Add(void* item);
    void Insert(int index, void* item);
    void Delete(int index);
    virtual void Clear();
    // Index of the first occurrence, -1 when absent.
    int IndexOf(const void* item) const;
    // Deletes the first occurrence and answers its index (-1 when absent).
    int Remove(void* item);
    // Removes the first occurrence without deleting notice; answers it, or nullptr.
    void* Extract(void* item);
    void Exchange(int index1, int index2);
    void Move(int curIndex, int newIndex);
    void* First() const { return Get(0); }
    void* Last() const { return Get(FCount - 1); }
    // Drops the nil items.
    void Pack();
    // Stable sort by the compare function.
    void Sort(const TListSortCompare& compare);

    int Count() const { return FCount; }
    void SetCount(int newCount);
    int Capacity() const { return static_cast<int>(FList.size()); }
    void SetCapacity(int newCapacity);
    void* Get(int index) const;
    void Put(int index, void* item);
    void* Items(int index) const { return Get(index); }
    void** List() { return FList.data(); }

    // Raises EListError with the message formatted with data.
    [[noreturn]] static void Error(const std::string& msg, int data);

protected:
    virtual void Notify(void* ptr, TListNotification action) {}
    virtual void Grow();

private:
    std::vector<void*> FList;  // size() is the capacity
    int FCount = 0;
};

// ---------------------------------------------------------------- TPersistent

class TPersistent : public TObject {
public:
    // Copies Source into this object: Source->AssignTo(this); a nil Source is an error.
    virtual void Assign(TPersistent* Source);
    virtual TPersistent* GetOwner() { return nullptr; }

protected:
    // Copies this object into Dest; the default refuses with Dest's AssignError.
    virtual void AssignTo(TPersistent* Dest);
    // Raises EConvertError "Cannot assign a <source class> to a <this class>".
    [[noreturn]] void AssignError(TPersistent* Source);
};

// ---------------------------------------------------------------- TComponent

enum TOperation { opInsert, opRemove };

enum TComponentStateFlag : uint32_t {
    csLoading = 1u << 0,
    csReading = 1u << 1,
    csWriting = 1u << 2,
    csDestroying = 1u << 3,
    csDesigning = 1u << 4,
    csAncestor = 1u << 5,
    csUpdating = 1u << 6,
    csFixups = 1u << 7,
    csFreeNotification = 1u << 8,
    csInline = 1u << 9,
    csDesignInstance = 1u << 10,
};
using TComponentState = uint32_t;

// A component is freed by its owner: creating one with an owner hands it over. Deleting a
// component takes it out of its owner and tells every component linked to it by
// FreeNotification (and, through the owner, its siblings) with Notification(opRemove).
class TComponent : public TPersistent {
public:
    explicit TComponent(TComponent* AOwner);
    ~TComponent() override;
    TComponent(const TComponent&) = delete;
    TComponent& operator=(const TComponent&) = delete;

    TComponent* Owner() const { return FOwner; }
    TPersistent* GetOwner() override { return FOwner; }

    const std::string& GetName() const { return FName; }
    // A valid identifier (or empty) that no other component of the owner has (case-insensitive);
    // otherwise EComponentError.
    virtual void SetName(const std::string& NewName);

    int ComponentCount() const { return static_cast<int>(FComponents.size()); }
    TComponent* Components(int index) const;
    int ComponentIndex() const;
    // The owned component with the name (case-insensitive), or nullptr.
    TComponent* FindComponent(std::string_view AName) const;
    void InsertComponent(TComponent* AComponent);
    void RemoveComponent(TComponent* AComponent);
    // Frees every owned component, the last first.
    void DestroyComponents();

    // Links two components so that each hears of the other's removal.
    void FreeNotification(TComponent* AComponent);
    void RemoveFreeNotification(TComponent* AComponent);

    TComponentState ComponentState() const { return FComponentState; }
    bool HasState(TComponentState flags) const { return (FComponentState & flags) != 0; }
    // Marks this component and everything it owns as being destroyed. A descendant whose
    // destructor needs the flag while its own members still live calls it first.
    void Destroying();
    void SetDesigning(bool Value, bool SetChildren = true);
    // Loading as a form reader does it: BeginLoad sets csLoading and csReading on this
    // component and its owned ones; EndLoad clears csReading and calls Loaded on each.
    void BeginLoad();
    void EndLoad();

    intptr_t Tag = 0;

protected:
    // Called after loading; clears csLoading.
    virtual void Loaded();
    // Hears of components inserted into or removed from this one's owner list and of the
    // removal of components linked by FreeNotification; passes the news to owned components.
    virtual void Notification(TComponent* AComponent, TOperation Operation);
    virtual void ValidateRename(TComponent* AComponent, const std::string& CurName, const std::string& NewName);

    TComponentState FComponentState = 0;

private:
    void Insert(TComponent* AComponent);
    void Remove(TComponent* AComponent);
    void RemoveNotification(TComponent* AComponent);

    TComponent* FOwner = nullptr;
    std::string FName;
    std::vector<TComponent*> FComponents;
    std::vector<TComponent*> FFreeNotifies;
};

// A valid component name: a letter or "_" and then letters, digits or "_" (ASCII).
bool IsValidIdent(std::string_view s);
