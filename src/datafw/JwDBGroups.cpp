// Records groups and named groups.
#include "datafw/JwDBGroups.h"

#include <algorithm>

#include "foundation/ScopeExit.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/GlobalComponents.h"
#include "platform/rtl/SysUtils.h"

namespace {

// Groups that finished loading with unresolved names wait here: Loaded adds them,
// ResolveDeferredRecordGroups takes them out, and the destructor removes a group that goes
// earlier. The list is a function-local static, so it exists from the first call on, whatever the
// start-up order.
std::vector<TJwDBRecordsGroup*>& WaitingRecordsGroups()
{
    static std::vector<TJwDBRecordsGroup*> list;
    return list;
}

std::vector<TCustomJwGroup*>& WaitingGroups()
{
    static std::vector<TCustomJwGroup*> list;
    return list;
}

// Does nothing when the item is not listed, so a destructor can call it without asking whether the
// group ever waited.
template <typename T> void GroupsForget(std::vector<T*>& List, T* Item)
{
    List.erase(std::remove(List.begin(), List.end(), Item), List.end());
}

// The owner's name, "." and the component's name; the bare name without owner.
std::string GroupsQualifiedName(const TComponent* C)
{
    return C->Owner() ? C->Owner()->GetName() + "." + C->GetName() : C->GetName();
}

// A member name as form files write it: a component of the group's owner, or "Module.Name".
TComponent* GroupsFindMember(TComponent* GroupOwner, const std::string& Name)
{
    // The first dot splits the name: "Main.Customer" looks for "Customer" inside the global
    // component "Main".
    const size_t dot = Name.find('.');
    if (dot == std::string::npos) return FindNestedComponent(GroupOwner, Name);
    TComponent* global = FindGlobalComponent(std::string_view(Name).substr(0, dot));
    if (!global) return nullptr;
    if (TComponent* c = FindNestedComponent(global, std::string_view(Name).substr(dot + 1))) return c;
    // The rest of the name was not found inside the module, so the search is repeated there with
    // the whole dotted name.
    return FindNestedComponent(global, Name);
}

// Keeps the order of first appearance and drops repeated names; an empty list is fine.
void GroupsAppendName(std::vector<std::string>& Names, const std::string& Name)
{
    if (std::find(Names.begin(), Names.end(), Name) == Names.end()) Names.push_back(Name);
}

} // namespace

// ------------------------------------------------------------------------ TJwDBRecordsGroup

TJwDBRecordsGroup::TJwDBRecordsGroup(TComponent* AOwner) : TCustomJwDBRecord(AOwner)
{
    // While designing, a group keeps names instead of pointers. At run time the list stays null
    // until ReadItems makes it, and ResolveMemberNames takes null as nothing to do.
    if (HasState(csDesigning)) FMemberNames = std::make_unique<std::vector<std::string>>();
}

TJwDBRecordsGroup::~TJwDBRecordsGroup()
{
    DropShownRecords();
    FMemberNames.reset();
    FExpanded.clear();
    FMembers.clear();
    // Without this a group destroyed before its names are resolved would leave a dangling pointer
    // in the waiting list.
    GroupsForget(WaitingRecordsGroups(), this);
}

// Marks the derived lists as out of date. FExpanded keeps its old contents until the next
// EnsureVisibleItems rebuilds it, so read it only after that call.
void TJwDBRecordsGroup::DropShownRecords()
{
    for (auto& l : FShown) l.reset();
    FHasShown = false;
}

// Designing stores the qualified name once; at run time the pointer is stored, without a test for
// duplicates, so a record added twice is expanded twice.
void TJwDBRecordsGroup::AddRecord(TCustomJwDBRecord* Record)
{
    if (!Record) return;
    DropShownRecords();
    if (HasState(csDesigning)) {
        if (!FMemberNames) FMemberNames = std::make_unique<std::vector<std::string>>();
        GroupsAppendName(*FMemberNames, GroupsQualifiedName(Record));
        return;
    }
    // A group inside itself would expand without end: such a member is left out.
    if (Record == this) return;
    // Example: A and B name each other. A is resolved first and takes B, which is still empty;
    // when B is resolved, A already holds B, so A is silently left out of B.
    if (auto* g = dynamic_cast<TJwDBRecordsGroup*>(Record); g && g->Holds(this)) return;
    FMembers.push_back(Record);
    // Asks to be told when the record is freed; Notification then takes the pointer out of the
    // lists.
    FreeNotification(Record);
}

// Searches nested groups to any depth. It ends because AddRecord lets no cycle in, and it sees
// resolved members only, not names still pending.
bool TJwDBRecordsGroup::Holds(const TJwDBRecordsGroup* Group) const
{
    for (TCustomJwDBRecord* m : FMembers)
        if (auto* g = dynamic_cast<TJwDBRecordsGroup*>(m); g && (g == Group || g->Holds(Group))) return true;
    return false;
}

void TJwDBRecordsGroup::ClearRecords()
{
    DropShownRecords();
    if (HasState(csDesigning)) {
        if (FMemberNames) FMemberNames->clear();
    } else {
        FMembers.clear();
    }
}

// At run time this counts expanded records, not direct members: two records and a nested group of
// three give 5.
int TJwDBRecordsGroup::GetRecordCount()
{
    if (HasState(csDesigning)) return FMemberNames ? static_cast<int>(FMemberNames->size()) : 0;
    EnsureVisibleItems();
    return static_cast<int>(FExpanded.size());
}

TCustomJwDBRecord* TJwDBRecordsGroup::GetRecord(int Index)
{
    EnsureVisibleItems();
    // An index out of range, a negative one included, throws std::out_of_range.
    return FExpanded.at(static_cast<size_t>(Index));
}

// Walks depth first and puts a nested group's records in the group's place: members A, G(B, C), D
// give A, B, C, D. The groups themselves never reach the result.
void TJwDBRecordsGroup::Expand(std::vector<TCustomJwDBRecord*>& Into)
{
    for (TCustomJwDBRecord* m : FMembers) {
        if (auto* g = dynamic_cast<TJwDBRecordsGroup*>(m)) {
            // A nested group may still wait for its turn and would look empty here. Resolving it
            // early is harmless, as its later turn finds no names left.
            if (g->HasPendingNames()) g->ResolveMemberNames();
            g->Expand(Into);
        } else {
            Into.push_back(m);
        }
    }
}

void TJwDBRecordsGroup::RebuildVisibleItems(bool Deep)
{
    // Returns before FHasShown is set, so the next access after loading tries again.
    if (HasState(csLoading)) return;
    // Set before the work is done, so an EnsureVisibleItems call made during the rebuild returns
    // at once instead of starting another one.
    FHasShown = true;
    if (Deep)
        for (TCustomJwDBRecord* m : FMembers)
            if (auto* g = dynamic_cast<TJwDBRecordsGroup*>(m)) g->RebuildVisibleItems(Deep);
    if (FUpdating) return;
    FExpanded.clear();
    ResetVisibleItems();
    // An invisible group expands to nothing: counts, field lookups and links that go over
    // FExpanded then find no records.
    if (!GetVisible()) return;
    Expand(FExpanded);
    // Records reached through nested groups must be forgotten when they go as well.
    for (TCustomJwDBRecord* r : FExpanded) FreeNotification(r);
    // Modes 2 to 5 use slots 0 to 3, so mode 4 fills FShown[2]. A record is listed only if both
    // the group and the record are shown in that mode. A list is made on its first hit, so a mode
    // without records may have none.
    for (TCustomJwDBRecord* r : FExpanded)
        for (int mode = 2; mode <= 5; ++mode)
            if (IsShownInMode(mode) && r->IsShownInMode(mode)) {
                auto& l = FShown[static_cast<size_t>(mode - 2)];
                if (!l) l = std::make_unique<std::vector<TCustomJwDBRecord*>>();
                l->push_back(r);
            }
}

// Builds the lists on demand. False means that the rebuild was refused because the group is still
// loading.
bool TJwDBRecordsGroup::EnsureVisibleItems()
{
    if (!FHasShown) RebuildVisibleItems(false);
    return FHasShown;
}

// Empties the mode lists but keeps them allocated for the refill, and discards the mode and count
// remembered by GetRecordViewCount.
void TJwDBRecordsGroup::ResetVisibleItems()
{
    if (!HasState(csDesigning))
        for (auto& l : FShown)
            if (l) l->clear();
    FViewMode = 1;
    FViewCount = -1;
}

// Null has two meanings, a mode outside 2 to 5 or a mode for which no list was made, so callers
// must test the result.
std::vector<TCustomJwDBRecord*>* TJwDBRecordsGroup::ModeList(int Mode)
{
    if (Mode < 2 || Mode > 5) return nullptr;
    return FShown[static_cast<size_t>(Mode - 2)].get();
}

int TJwDBRecordsGroup::GetRecordViewCount()
{
    const int mode = GetViewMode();
    // A repeated question in the same mode is answered from the remembered count; a rebuild
    // discards it through ResetVisibleItems.
    if (mode == FViewMode) return FViewCount;
    if (!EnsureVisibleItems()) {
        FViewCount = static_cast<int32_t>(FExpanded.size());
    } else {
        auto* l = ModeList(mode);
        FViewCount = l ? static_cast<int32_t>(l->size()) : 0;
    }
    FViewMode = static_cast<uint8_t>(mode);
    return FViewCount;
}

TCustomJwDBRecord* TJwDBRecordsGroup::GetViewRecord(int Index)
{
    EnsureVisibleItems();
    auto* l = ModeList(GetViewMode());
    return (l ? *l : FExpanded).at(static_cast<size_t>(Index));
}

void TJwDBRecordsGroup::RebuildMembersVisibleLists()
{
    EnsureVisibleItems();
    for (TCustomJwDBRecord* r : FExpanded)
        if (auto* g = dynamic_cast<TJwDBRecordsGroup*>(r)) g->RebuildVisibleItems(false);
}

void TJwDBRecordsGroup::ResolveMemberNames()
{
    if (!FMemberNames) return;
    // The names are moved out first, so a second call, for example from the Expand of an enclosing
    // group, finds null and returns.
    std::unique_ptr<std::vector<std::string>> names = std::move(FMemberNames);
    // While this is set, RebuildVisibleItems leaves the lists alone, so nobody expands a
    // half-filled group. The scope exit below clears it on exceptions too.
    FUpdating = true;
    {
        const TScopeExit finally([&] { FUpdating = false; FViewMode = 1; });
        // Names that lead to no component, or to one that is not a record, are skipped without a
        // message.
        for (const std::string& name : *names)
            if (auto* r = dynamic_cast<TCustomJwDBRecord*>(GroupsFindMember(Owner(), name))) AddRecord(r);
    }
    // A rebuild asked for during the loop sets FHasShown without filling anything. Dropping the
    // lists here makes the next access really build them.
    DropShownRecords();
}

void TJwDBRecordsGroup::ReadItems(const std::vector<std::string>& Items)
{
    if (!FMemberNames) FMemberNames = std::make_unique<std::vector<std::string>>();
    for (const std::string& s : Items) GroupsAppendName(*FMemberNames, s);
}

std::vector<std::string> TJwDBRecordsGroup::WriteItems()
{
    std::vector<std::string> out;
    if (HasState(csDesigning)) {
        if (FMemberNames) out = *FMemberNames;
        return out;
    }
    // Writes the expanded records, so a nested group appears as its records and not under its own
    // name.
    for (int i = 0; i < GetRecordCount(); ++i) out.push_back(GroupsQualifiedName(GetRecord(i)));
    return out;
}

void TJwDBRecordsGroup::Loaded()
{
    TCustomJwDBRecord::Loaded();
    // Names may point into other modules, which need not exist yet, so the group only queues
    // itself, at most once, for ResolveDeferredRecordGroups.
    if (!HasState(csDesigning) && HasPendingNames()) {
        auto& w = WaitingRecordsGroups();
        if (std::find(w.begin(), w.end(), this) == w.end()) w.push_back(this);
    }
}

void TJwDBRecordsGroup::Notification(TComponent* AComponent, TOperation Operation)
{
    TCustomJwDBRecord::Notification(AComponent, Operation);
    if (Operation != opRemove || AComponent == this) return;
    if (HasState(csDesigning)) {
        if (FMemberNames) std::erase(*FMemberNames, GroupsQualifiedName(AComponent));
        return;
    }
    // The component may be half destroyed: match it by address only.
    const auto same = [AComponent](TCustomJwDBRecord* r) { return static_cast<TComponent*>(r) == AComponent; };
    // The sizes before and after tell whether the component was in either list; freeing an
    // unrelated one costs no rebuild. FExpanded is purged as well because it stays in place until
    // the next rebuild.
    const size_t before = FMembers.size() + FExpanded.size();
    std::erase_if(FExpanded, same);
    std::erase_if(FMembers, same);
    if (FMembers.size() + FExpanded.size() != before) DropShownRecords();
}

// ---- record operations over the expanded records

const std::vector<TCustomJwDBRecord*>& TJwDBRecordsGroup::Expanded() const
{
    // The lists are built lazily, even for const callers. The returned reference shows the live
    // list, which a rebuild changes in place.
    const_cast<TJwDBRecordsGroup*>(this)->EnsureVisibleItems();
    return FExpanded;
}

// Numbers the fields of all expanded records in one run. With records of 3 and 4 fields, index 5
// passes the first (5 - 3 = 2) and gives field 2 of the second. An index past the end gives null.
TCustomJwField* TJwDBRecordsGroup::GetField(int Index) const
{
    for (TCustomJwDBRecord* r : Expanded()) {
        if (Index < r->GetFieldCount()) return r->GetField(Index);
        Index -= r->GetFieldCount();
    }
    return nullptr;
}

int TJwDBRecordsGroup::GetFieldCount() const
{
    int count = 0;
    for (TCustomJwDBRecord* r : Expanded()) count += r->GetFieldCount();
    return count;
}

TJwField0* TJwDBRecordsGroup::GetFieldComponent(int Index) const
{
    for (TCustomJwDBRecord* r : Expanded()) {
        if (Index < r->GetFieldCount()) return r->GetFieldComponent(Index);
        Index -= r->GetFieldCount();
    }
    return nullptr;
}

void TJwDBRecordsGroup::LinkObjectAndUpdate(TObject* Object)
{
    for (TCustomJwDBRecord* r : Expanded()) r->LinkObjectAndUpdate(Object);
}

void TJwDBRecordsGroup::LinkObject(TObject* Object)
{
    EnsureVisibleItems();
    TCustomJwDBRecord::LinkObject(Object);
    for (TCustomJwDBRecord* r : FExpanded) r->LinkObject(Object);
}

void TJwDBRecordsGroup::LinkObjectQuiet(TObject* Object)
{
    EnsureVisibleItems();
    TCustomJwDBRecord::LinkObjectQuiet(Object);
    for (TCustomJwDBRecord* r : FExpanded) r->LinkObjectQuiet(Object);
}

// Counts only visible records of the current mode's list, and gives 0 without a list;
// GetLinesCount takes every expanded record whatever its mode or visibility.
int32_t TJwDBRecordsGroup::GetShownLinesCount()
{
    EnsureVisibleItems();
    int32_t count = 0;
    if (auto* l = ModeList(GetViewMode()))
        for (TCustomJwDBRecord* r : *l)
            if (r->GetVisible()) count += r->GetLinesCount();
    return count;
}

int32_t TJwDBRecordsGroup::GetLinesCount()
{
    int32_t count = 0;
    for (int i = 0; i < GetRecordCount(); ++i) count += GetRecord(i)->GetLinesCount();
    return count;
}

void TJwDBRecordsGroup::SetVisible(bool Value)
{
    EnsureVisibleItems();
    TCustomJwDBRecord::SetVisible(Value);
    // Goes over the direct members, so nested groups get the value themselves and pass it on. The
    // copy keeps the loop valid if a member's reaction changes FMembers.
    for (TCustomJwDBRecord* m : std::vector<TCustomJwDBRecord*>(FMembers)) m->SetVisible(Value);
}

void TJwDBRecordsGroup::AttachView(TComponent* View)
{
    // The mode lists are filtered anew on the next access, after the view has been attached.
    DropShownRecords();
    TCustomJwDBRecord::AttachView(View);
}

void TJwDBRecordsGroup::DetachView(TComponent* View)
{
    DropShownRecords();
    TCustomJwDBRecord::DetachView(View);
}

// The first match in expansion order wins, so a field of the same name in a later record is not
// reached. The lookups by id, key and path below work the same way.
TCustomJwField* TJwDBRecordsGroup::FindField(const std::string& Name) const
{
    for (TCustomJwDBRecord* r : Expanded())
        if (TCustomJwField* f = r->FindField(Name)) return f;
    return nullptr;
}

TCustomJwField* TJwDBRecordsGroup::FieldByName(const std::string& Name)
{
    for (TCustomJwDBRecord* r : Expanded())
        if (TCustomJwField* f = r->FieldByName(Name)) return f;
    return nullptr;
}

TCustomJwField* TJwDBRecordsGroup::FieldById(uint32_t Id) const
{
    for (TCustomJwDBRecord* r : Expanded())
        if (TCustomJwField* f = r->FieldById(Id)) return f;
    return nullptr;
}

TCustomJwField* TJwDBRecordsGroup::FieldByShortId(int32_t Id) const
{
    for (TCustomJwDBRecord* r : Expanded())
        if (TCustomJwField* f = r->FieldByShortId(Id)) return f;
    return nullptr;
}

TCustomJwField* TJwDBRecordsGroup::FieldByKey(uint32_t Key) const
{
    for (TCustomJwDBRecord* r : Expanded())
        if (TCustomJwField* f = r->FieldByKey(Key)) return f;
    return nullptr;
}

TCustomJwField* TJwDBRecordsGroup::FieldByPath(const std::string& Path) const
{
    for (TCustomJwDBRecord* r : Expanded())
        if (TCustomJwField* f = r->FieldByPath(Path)) return f;
    return nullptr;
}

bool TJwDBRecordsGroup::FocusField(uint32_t Key)
{
    // The count is read again on each pass, so a list that shrinks while focus moves is not
    // overrun.
    for (int i = 0; i < GetRecordCount(); ++i)
        if (GetRecord(i)->FocusField(Key)) return true;
    return false;
}

bool TJwDBRecordsGroup::HasField(const TJwField0* Field) const
{
    for (TCustomJwDBRecord* r : Expanded())
        if (r->HasField(Field)) return true;
    return false;
}

// Turns a line of the whole group into a record and a line within it. With visible records of 2, 3
// and 1 lines, Index 4 gives the second record and leaves Index at 2. Index 8 lies past the 6
// shown lines: the result is false and Index becomes 2, ready for whatever follows the group.
bool TJwDBRecordsGroup::GetShownRecordAt(int& Index, TCustomJwDBRecord*& Record)
{
    const int32_t shown = GetShownLinesCount();
    if (Index >= shown) {
        Index -= shown;
        return false;
    }
    auto* l = ModeList(GetViewMode());
    if (!l) return false;
    for (TCustomJwDBRecord* r : *l) {
        // Must skip the same records as GetShownLinesCount, or the total and the walk would
        // disagree.
        if (!r->GetVisible()) continue;
        const int32_t lines = r->GetLinesCount();
        if (Index - lines < 0) {
            r->CurrentLine = Index;
            Record = r;
            return true;
        }
        Index -= lines;
    }
    return false;
}

void ResolveDeferredRecordGroups()
{
    auto& w = WaitingRecordsGroups();
    // Resolving may read further groups: take the list as it stands.
    const std::vector<TJwDBRecordsGroup*> groups = std::move(w);
    // A moved-from vector has no guaranteed contents, so it is emptied explicitly. Groups queued
    // during the loop stay for the next call.
    w.clear();
    for (TJwDBRecordsGroup* g : groups) g->ResolveMemberNames();
}

// ---------------------------------------------------------------------------- TCustomJwGroup

TCustomJwGroup::TCustomJwGroup(TComponent* AOwner) : TComponent(AOwner)
{
    if (HasState(csDesigning)) FMemberNames = std::make_unique<std::vector<std::string>>();
}

TCustomJwGroup::~TCustomJwGroup()
{
    FMembers.clear();
    FMemberNames.reset();
    GroupsForget(WaitingGroups(), this);
}

// Looks through nested groups for AddItem's cycle test; as that test keeps cycles out, the
// recursion ends.
bool TCustomJwGroup::Holds(const TCustomJwGroup* Group) const
{
    for (TComponent* m : FMembers)
        if (auto* g = dynamic_cast<TCustomJwGroup*>(m); g && (g == Group || g->Holds(Group))) return true;
    return false;
}

void TCustomJwGroup::AddItem(TComponent* Component)
{
    if (!Component) return;
    if (HasState(csDesigning)) {
        if (!FMemberNames) FMemberNames = std::make_unique<std::vector<std::string>>();
        GroupsAppendName(*FMemberNames, GroupsQualifiedName(Component));
        if (Component->Owner()) FreeNotification(Component);
        return;
    }
    // A member is listed once at run time; adding it again changes nothing, not even its state.
    if (IndexOfItem(Component) >= 0) return;
    // Tested before anything is stored, so the group is unchanged when this throws. Unlike a
    // records group, a cycle is reported and not skipped.
    if (auto* g = dynamic_cast<TCustomJwGroup*>(Component); g && (g == this || g->Holds(this)))
        throw Exception("Grupa odwoіuje siк do siebie rekursywnie.");
    FMembers.push_back(Component);
    // A new member takes over the group's current visibility and enabled state at once.
    ApplyToMember(Component);
    FreeNotification(Component);
}

void TCustomJwGroup::RemoveItem(TComponent* Component)
{
    if (HasState(csDesigning)) {
        if (FMemberNames && Component) std::erase(*FMemberNames, GroupsQualifiedName(Component));
        return;
    }
    // The member leaves with the state the group last gave it; nothing is restored.
    std::erase(FMembers, Component);
}

int TCustomJwGroup::IndexOfItem(TComponent* Component) const
{
    auto it = std::find(FMembers.begin(), FMembers.end(), Component);
    return it == FMembers.end() ? -1 : static_cast<int>(it - FMembers.begin());
}

int TCustomJwGroup::GetItemCount() const
{
    if (HasState(csDesigning)) return FMemberNames ? static_cast<int>(FMemberNames->size()) : 0;
    return static_cast<int>(FMembers.size());
}

TComponent* TCustomJwGroup::GetItem(int Index) const { return FMembers.at(static_cast<size_t>(Index)); }

// Gives one member the group's current state. A field that is not a TCustomJwField, such as a
// container, gets only the visibility; other components are left alone.
void TCustomJwGroup::ApplyToMember(TComponent* Member)
{
    if (auto* g = dynamic_cast<TCustomJwGroup*>(Member)) {
        g->SetVisible(GetFVisible());
        g->SetEnabled(FEnabled);
    } else if (auto* c = dynamic_cast<TControl*>(Member)) {
        c->SetVisible(GetFVisible());
        c->SetEnabled(FEnabled);
    } else if (auto* f = dynamic_cast<TJwField0*>(Member)) {
        f->SetVisible(GetFVisible());
        if (auto* vf = dynamic_cast<TCustomJwField*>(f)) vf->SetEnabled(FEnabled);
    }
}

void TCustomJwGroup::DoAfterVisibilityChange()
{
    if (AfterVisibilityChange) AfterVisibilityChange(this);
}

void TCustomJwGroup::SetEnabled(bool Value)
{
    // Only a real change is passed on; the visibility setters have no such test.
    if (Value == FEnabled) return;
    FEnabled = Value;
    if (HasState(csDesigning)) return;
    for (TComponent* m : std::vector<TComponent*>(FMembers)) {
        if (auto* g = dynamic_cast<TCustomJwGroup*>(m)) g->SetEnabled(Value);
        else if (auto* c = dynamic_cast<TControl*>(m)) c->SetEnabled(Value);
        else if (auto* f = dynamic_cast<TCustomJwField*>(m)) f->SetEnabled(Value);
    }
}

// Setting the same value again still reaches all members and fires the event. Members get
// GetFVisible, not Value, so the flag has to be stored before the loop.
void TCustomJwGroup::SetVisible(bool Value)
{
    FFVisible = Value;
    if (HasState(csDesigning)) return;
    for (TComponent* m : std::vector<TComponent*>(FMembers)) {
        if (auto* g = dynamic_cast<TCustomJwGroup*>(m)) g->SetVisible(GetFVisible());
        else if (auto* c = dynamic_cast<TControl*>(m)) c->SetVisible(GetFVisible());
        else if (auto* f = dynamic_cast<TJwField0*>(m)) f->SetVisible(GetFVisible());
    }
    // Comes after the loop, so the handler sees all members already updated.
    DoAfterVisibilityChange();
}

// Same walk as SetVisible, but fields get SetVisibleFlag instead of SetVisible, and nested groups
// pass the call on in the same form.
void TCustomJwGroup::SetFVisible(bool Value)
{
    FFVisible = Value;
    if (HasState(csDesigning)) return;
    for (TComponent* m : std::vector<TComponent*>(FMembers)) {
        if (auto* g = dynamic_cast<TCustomJwGroup*>(m)) g->SetFVisible(GetFVisible());
        else if (auto* c = dynamic_cast<TControl*>(m)) c->SetVisible(GetFVisible());
        else if (auto* f = dynamic_cast<TJwField0*>(m)) f->SetVisibleFlag(GetFVisible());
    }
    DoAfterVisibilityChange();
}

// Leaves FFVisible untouched and hands Value on as it is. A control has no column, so its plain
// visibility is set.
void TCustomJwGroup::SetColumnVisible(bool Value)
{
    FColumnVisible = Value;
    if (HasState(csDesigning)) return;
    for (TComponent* m : std::vector<TComponent*>(FMembers)) {
        if (auto* g = dynamic_cast<TCustomJwGroup*>(m)) g->SetColumnVisible(Value);
        else if (auto* c = dynamic_cast<TControl*>(m)) c->SetVisible(Value);
        else if (auto* f = dynamic_cast<TJwField0*>(m)) f->SetColumnVisible(Value);
    }
    DoAfterVisibilityChange();
}

void TCustomJwGroup::ResolveItems()
{
    if (!FMemberNames) return;
    // Taken out before the loop, so the names are used once; a later call returns at the test
    // above.
    std::unique_ptr<std::vector<std::string>> names = std::move(FMemberNames);
    for (const std::string& name : *names)
        if (TComponent* c = GroupsFindMember(Owner(), name)) AddItem(c);
    // AddItem has already given each member the state; this pass repeats it once the list is
    // complete.
    for (TComponent* m : std::vector<TComponent*>(FMembers)) ApplyToMember(m);
}

void TCustomJwGroup::ReadItems(const std::vector<std::string>& Items)
{
    if (!FMemberNames) FMemberNames = std::make_unique<std::vector<std::string>>();
    for (const std::string& s : Items) GroupsAppendName(*FMemberNames, s);
}

std::vector<std::string> TCustomJwGroup::WriteItems() const
{
    if (HasState(csDesigning)) return FMemberNames ? *FMemberNames : std::vector<std::string>();
    std::vector<std::string> out;
    // Direct members are written, so a nested group keeps its own name here.
    for (TComponent* m : FMembers) out.push_back(GroupsQualifiedName(m));
    return out;
}

void TCustomJwGroup::Loaded()
{
    TComponent::Loaded();
    // Resolution waits for ResolveDeferredGroups, when components of other modules can be found
    // too.
    if (!HasState(csDesigning) && HasPendingNames()) {
        auto& w = WaitingGroups();
        if (std::find(w.begin(), w.end(), this) == w.end()) w.push_back(this);
    }
}

void TCustomJwGroup::Notification(TComponent* AComponent, TOperation Operation)
{
    TComponent::Notification(AComponent, Operation);
    if (Operation != opRemove || AComponent == this) return;
    if (HasState(csDesigning)) {
        if (FMemberNames) std::erase(*FMemberNames, GroupsQualifiedName(AComponent));
        return;
    }
    // Compares addresses only, which is all that can be asked of a component being destroyed.
    std::erase(FMembers, AComponent);
}

// ---------------------------------------------------------------------------- TJwFieldsGroup

bool TJwFieldsGroup::GetFVisible() const
{
    // HiddenOverride beats ShownOverride, and both beat the stored flag: with both set the group
    // is hidden.
    if (HiddenOverride) return false;
    return ShownOverride || TCustomJwGroup::GetFVisible();
}

// A container stands for its current field, so callers must expect null when it has none, and also
// for a member that is no field. While designing, an empty container is returned itself.
TJwField0* TJwFieldsGroup::GetFieldItem(int Index) const
{
    TComponent* m = GetItem(Index);
    if (auto* c = dynamic_cast<TJwFieldContainer*>(m)) {
        if (HasState(csDesigning) && !c->GetJwField()) return c;
        return c->GetJwField();
    }
    return dynamic_cast<TJwField0*>(m);
}

void TJwFieldsGroup::ResolveItems()
{
    // Has to come first, since it turns the names into the members that receive the overrides
    // below. Only direct fields and containers get them, not nested groups.
    TCustomJwGroup::ResolveItems();
    for (TComponent* m : std::vector<TComponent*>(FMembers))
        if (auto* f = dynamic_cast<TJwField0*>(m)) {
            f->SetHiddenOverride(HiddenOverride);
            f->SetShownOverride(ShownOverride);
        }
}

// Works like ResolveDeferredRecordGroups: the queue is emptied first, and groups that queue up
// during the loop wait for the next call.
void ResolveDeferredGroups()
{
    auto& w = WaitingGroups();
    const std::vector<TCustomJwGroup*> groups = std::move(w);
    w.clear();
    for (TCustomJwGroup* g : groups) g->ResolveItems();
}
