#pragma once
// Groups beside records: a records group is a record made of the fields of other records (a
// table binds to it to show several records side by side); a named group collects components
// so that a form or data module shows, hides and enables them together. Both name their
// members "Owner.Name" in form files and resolve the names once all data modules exist.
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "datafw/JwDB.h"

class TJwDBRecordsGroup : public TCustomJwDBRecord {
public:
    explicit TJwDBRecordsGroup(TComponent* AOwner);
    ~TJwDBRecordsGroup() override;

    // At run time a member that is this group, or a group holding it, is left out.
    void AddRecord(TCustomJwDBRecord* Record);
    bool Holds(const TJwDBRecordsGroup* Group) const;
    void ClearRecords();
    // Design time: the member names; run time: the expanded records.
    int GetRecordCount();
    TCustomJwDBRecord* GetRecord(int Index);
    int MemberCount() const { return static_cast<int>(FMembers.size()); }

    void RebuildVisibleItems(bool Deep);
    bool EnsureVisibleItems();
    void ResetVisibleItems();
    int GetRecordViewCount();
    TCustomJwDBRecord* GetViewRecord(int Index);
    void RebuildMembersVisibleLists();
    void ResolveMemberNames();
    bool HasPendingNames() const { return FMemberNames != nullptr && !FMemberNames->empty(); }

    // The form file's Items: the reader appends names not yet present (run time: pending until
    // resolved); the writer gives one qualified name per record.
    void ReadItems(const std::vector<std::string>& Items);
    std::vector<std::string> WriteItems();

    TCustomJwField* GetField(int Index) const override;
    int GetFieldCount() const override;
    TJwField0* GetFieldComponent(int Index) const override;
    void LinkObjectAndUpdate(TObject* Object) override;
    void LinkObject(TObject* Object) override;
    void LinkObjectQuiet(TObject* Object) override;
    int32_t GetShownLinesCount() override;
    int32_t GetLinesCount() override;
    void SetVisible(bool Value) override;
    void AttachView(TComponent* View) override;
    void DetachView(TComponent* View) override;
    TCustomJwField* FindField(const std::string& Name) const override;
    TCustomJwField* FieldByName(const std::string& Name) override;
    TCustomJwField* FieldById(uint32_t Id) const override;
    TCustomJwField* FieldByShortId(int32_t Id) const override;
    TCustomJwField* FieldByKey(uint32_t Key) const override;
    TCustomJwField* FieldByPath(const std::string& Path) const override;
    bool FocusField(uint32_t Key) override;
    bool HasField(const TJwField0* Field) const override;
    bool GetShownRecordAt(int& Index, TCustomJwDBRecord*& Record) override;

protected:
    void Loaded() override;
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    void Expand(std::vector<TCustomJwDBRecord*>& Into);
    void DropShownRecords();
    // The list of a view mode (2 to 5), nullptr when it has none.
    std::vector<TCustomJwDBRecord*>* ModeList(int Mode);
    // The expanded records as seen from const operations (built on demand).
    const std::vector<TCustomJwDBRecord*>& Expanded() const;

    uint8_t FViewMode = 1;
    int32_t FViewCount = -1;
    bool FUpdating = false;
    std::vector<TCustomJwDBRecord*> FExpanded;
    bool FHasShown = false;
    std::array<std::unique_ptr<std::vector<TCustomJwDBRecord*>>, 4> FShown;
    std::unique_ptr<std::vector<std::string>> FMemberNames;
    std::vector<TCustomJwDBRecord*> FMembers;
};

// Resolves the member names of every records group read since the last call.
void ResolveDeferredRecordGroups();

using TVisibilityChangeEvent = std::function<void(TObject* Sender)>;

class TCustomJwGroup : public TComponent {
public:
    explicit TCustomJwGroup(TComponent* AOwner);
    ~TCustomJwGroup() override;

    // Raises when the component is this group or a group holding it at any depth.
    void AddItem(TComponent* Component);
    void RemoveItem(TComponent* Component);
    int IndexOfItem(TComponent* Component) const;
    int GetItemCount() const;
    TComponent* GetItem(int Index) const;

    bool GetEnabled() const { return FEnabled; }
    void SetEnabled(bool Value);
    virtual bool GetFVisible() const { return FFVisible; }
    bool GetVisible() const { return GetFVisible(); }
    void SetVisible(bool Value);
    void SetFVisible(bool Value);
    bool GetColumnVisible() const { return FColumnVisible; }
    void SetColumnVisible(bool Value);
    TVisibilityChangeEvent AfterVisibilityChange;

    virtual void ResolveItems();
    bool HasPendingNames() const { return FMemberNames != nullptr && !FMemberNames->empty(); }
    void ReadItems(const std::vector<std::string>& Items);
    std::vector<std::string> WriteItems() const;

protected:
    void Loaded() override;
    void Notification(TComponent* AComponent, TOperation Operation) override;
    // Gives a member the group's visibility and enabled state.
    virtual void ApplyToMember(TComponent* Member);
    bool Holds(const TCustomJwGroup* Group) const;
    std::vector<TComponent*> FMembers;

private:
    void DoAfterVisibilityChange();
    bool FEnabled = true;
    bool FFVisible = true;
    bool FColumnVisible = true;
    std::unique_ptr<std::vector<std::string>> FMemberNames;
};

class TJwGroup : public TCustomJwGroup {
public:
    using TCustomJwGroup::TCustomJwGroup;
};

class TJwFieldsGroup : public TCustomJwGroup {
public:
    using TCustomJwGroup::TCustomJwGroup;
    bool GetFVisible() const override;
    bool HiddenOverride = false;
    bool ShownOverride = false;
    // The member field at Index; a container gives the field it stands for.
    TJwField0* GetFieldItem(int Index) const;
    void ResolveItems() override;
};

// Resolves the member names of every named group read since the last call.
void ResolveDeferredGroups();
