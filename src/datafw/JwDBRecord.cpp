// Records of fields: linking objects, the field list and its look-ups, the control cycle and
// the comparison of objects by a field.
#include <algorithm>

#include "datafw/JwDB.h"
#include "datafw/JwcxTreeList.h"
#include "foundation/ErrorsWriter.h"
#include "foundation/ItemNumbers.h"
#include "foundation/MsgBox.h"
#include "foundation/SharedUtils.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/TypInfo.h"

// ------------------------------------------------------------------------ TCustomJwDBRecord

TCustomJwDBRecord::TCustomJwDBRecord(TComponent* AOwner) : TComponent(AOwner) {}

// The views are told over a copy of FViews, because a view that calls DetachView while letting go
// of the record would otherwise erase from the list under the loop. Neither views nor children are
// deleted here; the record just drops its pointers to them.
TCustomJwDBRecord::~TCustomJwDBRecord()
{
    FNameIndex.reset();
    // Tree list data that shows this record forgets it.
    for (TComponent* v : std::vector<TComponent*>(FViews))
        if (auto* data = dynamic_cast<TJwCustomTreeListData*>(v); data && data->GetJwDBColumnsRecord() == this)
            data->SetJwDBColumnsRecord(nullptr);
    FViews.clear();
    FChildren.clear();
}

// Common body of the four link calls; children get the object with the same flavour. lfUpdate
// fires OnLinkObject, or OnFLinkObject if the first is not set, and refreshes the controls.
// lfPlain fires OnFLinkObject only. lfQuiet and lfSet fire nothing, and differ in that only
// lfQuiet passes the FLinking guard.
void TCustomJwDBRecord::DoLink(TObject* Object, TLinkFlavour Flavour)
{
    // FLinking marks a link in progress. If an event handler or a child tries to link this record
    // again meanwhile, the call is dropped, which keeps handlers from recursing. The linked object
    // is then still the one of the outer call.
    if (Flavour != lfQuiet && FLinking) {
        if (Flavour == lfUpdate) Modified = false;
        return;
    }
    // Linking the same object again is a no-op: no event, no refresh, and Modified and the
    // children keep their state. To redraw controls after the object's contents changed, call
    // UpdateControls instead.
    if (Object == FLinkedObject) return;
    FLinking = true;
    try {
        // Set before the events, so that a handler reading fields already works on the new object.
        // If a handler raises, the new object stays linked; only FLinking is reset.
        FLinkedObject = Object;
        if (Flavour != lfUpdate) Modified = false;
        if (Flavour == lfUpdate) {
            if (OnLinkObject)
                OnLinkObject(this);
            else if (OnFLinkObject)
                OnFLinkObject(this);
        } else if (Flavour == lfPlain && OnFLinkObject) {
            OnFLinkObject(this);
        }
        // A copy, so that a handler that adds or removes child records during the loop does not
        // invalidate it.
        const std::vector<TCustomJwDBRecord*> children = FChildren;
        for (TCustomJwDBRecord* c : children) switch (Flavour) {
            case lfUpdate: c->LinkObjectAndUpdate(Object); break;
            case lfPlain: c->LinkObject(Object); break;
            case lfQuiet: c->LinkObjectQuiet(Object); break;
            case lfSet: c->SetLinkedObject(Object); break;
            }
    } catch (...) {
        FLinking = false;
        throw;
    }
    FLinking = false;
    if (Flavour == lfUpdate) {
        // The refresh runs before the last reset of Modified, so changes flagged while controls
        // and handlers take over the new object do not count as edits. Linking null skips the
        // refresh.
        if (Object) UpdateControls(-1, false);
        Modified = false;
    }
}

void TCustomJwDBRecord::LinkObjectAndUpdate(TObject* Object) { DoLink(Object, lfUpdate); }
void TCustomJwDBRecord::LinkObject(TObject* Object) { DoLink(Object, lfPlain); }
void TCustomJwDBRecord::LinkObjectQuiet(TObject* Object) { DoLink(Object, lfQuiet); }
void TCustomJwDBRecord::SetLinkedObject(TObject* Object) { DoLink(Object, lfSet); }

// Saves the linked object of this record and of its whole child tree, each on its own stack.
// Nothing is unlinked, so the current object stays in place until the caller links another. Each
// push needs one pop.
void TCustomJwDBRecord::PushLinkedObject()
{
    if (!FLinkStack) FLinkStack = std::make_unique<std::vector<TObject*>>();
    FLinkStack->push_back(FLinkedObject);
    for (TCustomJwDBRecord* c : FChildren) c->PushLinkedObject();
}

void TCustomJwDBRecord::PopLinkedObject()
{
    if (FLinkStack && !FLinkStack->empty()) {
        TObject* o = FLinkStack->back();
        FLinkStack->pop_back();
        // This also links the children to the parent's object; their own pops below then put back
        // what they had. Example: the parent holds A and the child B, both get linked to C; the
        // pop first gives A to both, then B to the child. Popping the children first would leave
        // them on A.
        LinkObject(o);
    } else {
        LinkObject(nullptr);
    }
    for (TCustomJwDBRecord* c : FChildren) c->PopLinkedObject();
}

void TCustomJwDBRecord::PushLinkedObjectQuiet()
{
    // The same stack as PushLinkedObject uses, so nested pairs of both sorts must be closed in
    // reverse order.
    if (!FLinkStack) FLinkStack = std::make_unique<std::vector<TObject*>>();
    FLinkStack->push_back(FLinkedObject);
    for (TCustomJwDBRecord* c : FChildren) c->PushLinkedObjectQuiet();
}

void TCustomJwDBRecord::PopLinkedObjectQuiet()
{
    TObject* o = nullptr;
    if (FLinkStack && !FLinkStack->empty()) {
        o = FLinkStack->back();
        FLinkStack->pop_back();
    }
    // SetLinkedObject fires no link event, which is the difference from PopLinkedObject. With an
    // empty stack, null gets linked.
    SetLinkedObject(o);
    for (TCustomJwDBRecord* c : FChildren) c->PopLinkedObjectQuiet();
}

void TCustomJwDBRecord::AddChildRecord(TCustomJwDBRecord* Record)
{
    // Null, the record itself and a child already listed are ignored, so an object is passed on to
    // a child once per link.
    if (!Record || Record == this || std::find(FChildren.begin(), FChildren.end(), Record) != FChildren.end()) return;
    FChildren.push_back(Record);
    // Asks for the opRemove notification through which Notification takes a destroyed child off
    // the list.
    FreeNotification(Record);
}

void TCustomJwDBRecord::RemoveChildRecord(TCustomJwDBRecord* Record)
{
    auto it = std::find(FChildren.begin(), FChildren.end(), Record);
    if (it != FChildren.end()) FChildren.erase(it);
}

int32_t TCustomJwDBRecord::GetShownLinesCount() { return IsShown() ? GetLinesCount() : 0; }

int32_t TCustomJwDBRecord::GetLinesCount()
{
    // One line unless the OnGetLinesCount handler changes the count, which it gets by reference.
    int32_t count = 1;
    if (OnGetLinesCount) OnGetLinesCount(this, count);
    return count;
}

void TCustomJwDBRecord::SetVisible(bool Value)
{
    if (Value == FVisible) return;
    FVisible = Value;
    UpdateControls(-1, false);
}

void TCustomJwDBRecord::AttachView(TComponent* View)
{
    if (!View || std::find(FViews.begin(), FViews.end(), View) != FViews.end()) return;
    FViews.push_back(View);
    FreeNotification(View);
}

void TCustomJwDBRecord::DetachView(TComponent* View)
{
    auto it = std::find(FViews.begin(), FViews.end(), View);
    if (it != FViews.end()) FViews.erase(it);
}

TCustomJwField* TCustomJwDBRecord::FindField(const std::string& Name) const
{
    const std::string n = AnsiLowerCase(Name);
    for (int i = 0; i < GetFieldCount(); ++i)
        if (TCustomJwField* f = GetField(i); f && AnsiLowerCase(f->GetName()) == n) return f;
    return nullptr;
}

// Built at the first look-up and kept until DropNameIndex. emplace does not overwrite, so of two
// fields whose names differ only in case the one with the lower index wins. The map holds plain
// pointers and upper-case names, so it must be dropped when a field goes away.
std::map<std::string, TCustomJwField*>* TCustomJwDBRecord::NameIndex()
{
    if (!FNameIndex) {
        FNameIndex = std::make_unique<std::map<std::string, TCustomJwField*>>();
        for (int i = 0; i < GetFieldCount(); ++i)
            if (TCustomJwField* f = GetField(i)) FNameIndex->emplace(AnsiUpperCase(f->GetName()), f);
    }
    return FNameIndex.get();
}

TCustomJwField* TCustomJwDBRecord::FieldByName(const std::string& Name)
{
    auto* index = NameIndex();
    auto it = index->find(AnsiUpperCase(Name));
    return it == index->end() ? nullptr : it->second;
}

TCustomJwField* TCustomJwDBRecord::FieldById(uint32_t Id) const
{
    for (int i = 0; i < GetFieldCount(); ++i)
        if (TCustomJwField* f = GetField(i); f && f->GetFieldId() == Id) return f;
    return nullptr;
}

TCustomJwField* TCustomJwDBRecord::FieldByShortId(int32_t Id) const
{
    for (int i = 0; i < GetFieldCount(); ++i)
        if (TCustomJwField* f = GetField(i); f && f->GetFieldId16() == Id) return f;
    return nullptr;
}

TCustomJwField* TCustomJwDBRecord::FieldByKey(uint32_t Key) const
{
    for (int i = 0; i < GetFieldCount(); ++i)
        if (TCustomJwField* f = GetField(i); f && f->GetErrorId() == Key) return f;
    return nullptr;
}

TCustomJwField* TCustomJwDBRecord::FieldByPath(const std::string& Path) const
{
    for (int i = 0; i < GetFieldCount(); ++i) {
        TCustomJwField* f = GetField(i);
        if (!f) continue;
        // A path is the owner's name, a backslash and the field's name, such as "Form1\Width",
        // compared without regard to case. For a field without an owner it starts with the
        // backslash.
        const std::string p = (f->Owner() ? f->Owner()->GetName() : std::string()) + "\\" + f->GetName();
        if (AnsiSameText(p, Path)) return f;
    }
    return nullptr;
}

bool TCustomJwDBRecord::FocusField(uint32_t Key)
{
    TCustomJwField* f = FieldByKey(Key);
    return f && f->FocusControl();
}

bool TCustomJwDBRecord::HasField(const TJwField0* Field) const
{
    // Matches the entry itself as well as the field the entry stands for, so both a container and
    // its field are found.
    for (int i = 0; i < GetFieldCount(); ++i)
        if (GetFieldComponent(i) == Field || GetField(i) == Field) return true;
    return false;
}

bool TCustomJwDBRecord::GetShownRecordAt(int& Index, TCustomJwDBRecord*& Record)
{
    if (!IsShown()) return false;
    if (Index == 0) {
        Record = this;
        return true;
    }
    // A shown record uses up one position and the caller goes on with the next record. With Index
    // 2 and three shown records, the first two calls count down to 1 and 0 and the third returns
    // its record. A hidden record leaves Index unchanged.
    --Index;
    return false;
}

void TCustomJwDBRecord::SetHint(const std::string& Value)
{
    if (Value == FHint) return;
    // A hint that merely repeats the caption, or that starts with "@", is stored as empty.
    FHint = (Value == Caption || Value.rfind("@", 0) == 0) ? std::string() : Value;
}

void TCustomJwDBRecord::SetBackGroundColor(TColor Value)
{
    if (Value == FBackGroundColor) return;
    FBackGroundColor = Value;
    UpdateControls(-1, false);
}

void TCustomJwDBRecord::SetFontColor(TColor Value)
{
    FFontColor = Value;
    UpdateControls(-1, false);
}

void TCustomJwDBRecord::Notification(TComponent* AComponent, TOperation Operation)
{
    TComponent::Notification(AComponent, Operation);
    if (Operation != opRemove) return;
    // The component is being destroyed: known by its address only.
    for (TCustomJwDBRecord* c : FChildren)
        if (static_cast<TComponent*>(c) == AComponent) {
            // The erase invalidates the loop's iterators, so the method has to return at once.
            RemoveChildRecord(c);
            return;
        }
    DetachView(AComponent);
}

// ---- controls

void TCustomJwDBRecord::UpdateControls(int FieldIndex, bool Force)
{
    // While the lock is held the request is dropped, not queued: whoever holds it must refresh the
    // controls after unlocking. A negative FieldIndex means all fields, and one past the end does
    // nothing.
    if (IsRecordsUpdateLocked()) return;
    if (FieldIndex >= 0) {
        if (FieldIndex < GetFieldCount())
            if (TCustomJwField* f = GetField(FieldIndex)) f->UpdateControls(false, false, Force);
        return;
    }
    for (int i = 0; i < GetFieldCount(); ++i)
        if (TCustomJwField* f = GetField(i)) f->UpdateControls(false, false, Force);
}

bool TCustomJwDBRecord::CheckControls(bool ShowErrors)
{
    for (int i = 0; i < GetFieldCount(); ++i) {
        TCustomJwField* f = GetField(i);
        // Stops at the first visible field that fails, so at most one field reports an error.
        // Hidden fields are not checked.
        if (f && f->GetVisible() && !f->CheckControls(ShowErrors)) return false;
    }
    return true;
}

void TCustomJwDBRecord::PostControls()
{
    // Keeps UpdateControls of the records from refreshing controls while only some fields have
    // been posted. The lock must be released on both ways out, or the later refreshes would stay
    // switched off.
    LockRecordsUpdate();
    try {
        for (int i = 0; i < GetFieldCount(); ++i)
            if (TCustomJwField* f = GetField(i)) f->PostControls();
    } catch (...) {
        UnlockRecordsUpdate();
        throw;
    }
    UnlockRecordsUpdate();
}

int TCustomJwDBRecord::IndexOfViewField(const TJwField0* Field) const
{
    for (int i = 0; i < GetViewFieldCount(); ++i)
        if (GetViewField(i) == Field) return i;
    return -1;
}

int TCustomJwDBRecord::IndexOfColumnByValueProperty(const std::string& Name)
{
    const std::string n = AnsiUpperCase(Trim(Name));
    int column = -1;
    for (int i = 0; i < GetViewFieldCount(); ++i) {
        TCustomJwField* f = GetViewField(i);
        if (!f || !f->GetColumnVisible()) continue;
        // Counts visible columns only, and counts them before the property tests, so the result is
        // a position among the shown columns. Example: with view fields A hidden, B and C visible,
        // a match on C returns 1, not 2.
        ++column;
        if (!f->IsPropertyField() || !IsPublishedProp(f, "ValueProperty")) continue;
        if (AnsiUpperCase(Trim(VarToStr(GetPropValue(f, "ValueProperty")))) == n) return column;
    }
    return -1;
}

bool TCustomJwDBRecord::SelectObjectInTab(const TErrorItem& Item) { return FocusField(Item.GetFieldKey()); }

void TCustomJwDBRecord::GetFieldDescriptions(TStringList& List)
{
    for (int i = 0; i < GetFieldCount(); ++i) {
        TCustomJwField* f = GetField(i);
        if (!f) continue;
        std::string hint = f->GetHint();
        const size_t cr = hint.find('\r');
        if (cr != std::string::npos) hint.erase(cr);
        // Gives "Caption - Hint" with the hint's first line, or the caption twice when there is no
        // hint. A hidden field gets "%-" in front: "%-Width - Width".
        std::string line = f->GetCaption() + " - " + (hint.empty() ? f->GetCaption() : hint);
        if (!f->GetVisible()) line = "%-" + line;
        List.Add(line);
    }
}

// ---- comparison

int TCustomJwDBRecord::CompareByField(TObject* Obj1, TObject* Obj2, bool ByView, int Index, bool DisplayText,
                                      bool LowerBound)
{
    TCustomJwField* f = nullptr;
    if (!ByView) {
        // With LowerBound a negative index compares as equal. Without it, the index goes on to
        // GetField, so such a caller must not pass a negative one.
        if ((LowerBound && Index < 0) || Index >= GetFieldCount()) return 0;
        f = GetField(Index);
    } else {
        if (Index < 0 || Index >= GetViewFieldCount()) return 0;
        f = GetViewField(Index);
    }
    if (!f) return 0;
    // Fields read their value from the linked object, so both objects are linked in turn and the
    // former one is put back at the end, also after an exception. LinkObject fires OnFLinkObject,
    // and FComparing is set meanwhile.
    TObject* saved = FLinkedObject;
    FComparing = true;
    int result = 0;
    try {
        const uint8_t kind = f->GetKind();
        // These kinds compare as numbers; the rest compare as text, where "10" would sort before
        // "9".
        const bool numeric = (kind >= 2 && kind <= 5) || (kind >= 7 && kind <= 10);
        if (numeric) {
            LinkObject(Obj1);
            const double v1 = f->GetAsVariant().AsDouble();
            LinkObject(Obj2);
            const double v2 = f->GetAsVariant().AsDouble();
            result = v1 > v2 ? 1 : (v1 == v2 ? 0 : -1);
        } else {
            LinkObject(Obj1);
            const std::string t1 = DisplayText ? f->GetDisplayText() : f->GetText();
            LinkObject(Obj2);
            const std::string t2 = DisplayText ? f->GetDisplayText() : f->GetText();
            if (f->BuildingItemNoCompare) result = CompareItemNumbers(t1, t2, false);
            // The shorter text sorts first, so "9" (length 1) comes before "10" (length 2). Each
            // step runs only while the earlier ones left a tie, and the plain text comparison
            // settles what remains.
            if (f->LenCompare && result == 0 && t1.size() != t2.size()) result = t2.size() < t1.size() ? 1 : -1;
            if (result == 0) result = AnsiCompareStr(t1, t2);
        }
    } catch (...) {
        FComparing = false;
        LinkObject(saved);
        throw;
    }
    FComparing = false;
    LinkObject(saved);
    return result;
}

int TCustomJwDBRecord::CompareItemsByField(TObject* Item1, TObject* Item2, bool ByView, int Index)
{
    // A line item stands for itself: items without an object of their own are the objects.
    return CompareByField(Item1, Item2, ByView, Index, false, true);
}

int TCustomJwDBRecord::CompareObjectsByField(TObject* Obj1, TObject* Obj2, bool ByView, int Index)
{
    return CompareByField(Obj1, Obj2, ByView, Index, false, true);
}

int TCustomJwDBRecord::CompareObjectsByDisplayText(TObject* Obj1, TObject* Obj2, bool ByView, int Index)
{
    return CompareByField(Obj1, Obj2, ByView, Index, true, true);
}

// ----------------------------------------------------------------------------- TJwDBRecord0

TJwDBRecord0::~TJwDBRecord0()
{
    Destroying();
    // The entries are deleted here, while the object is still a TJwDBRecord0 and its field list
    // still exists. The index goes afterwards, because ClearFieldList leaves it holding pointers
    // to deleted fields.
    ClearFieldList();
    DropNameIndex();
}

void TJwDBRecord0::ClearFieldList()
{
    while (!FFields.empty()) {
        TJwField0* e = FFields.back();
        FFields.pop_back();
        // The record owns its entries. Each is taken off the list and cut loose from the record
        // and its notifications before the delete, so its destruction does not come back to change
        // FFields. Testing for empty on each round keeps the loop right if a delete changes the
        // list.
        e->FRecord = nullptr;
        RemoveFreeNotification(e);
        delete e;
    }
}

TCustomJwField* TJwDBRecord0::GetField(int Index) const
{
    // An entry that is not a field itself, such as a container, yields the field it refers to.
    // That can be null, which is why the loops over fields test the result. An index out of range
    // raises std::out_of_range.
    TJwField0* e = FFields.at(static_cast<size_t>(Index));
    if (auto* f = dynamic_cast<TCustomJwField*>(e)) return f;
    return e->GetField();
}

TJwField0* TJwDBRecord0::GetFieldComponent(int Index) const { return FFields.at(static_cast<size_t>(Index)); }

int TJwDBRecord0::IndexOfEntry(const TJwField0* Entry) const
{
    auto it = std::find(FFields.begin(), FFields.end(), Entry);
    return it == FFields.end() ? -1 : static_cast<int>(it - FFields.begin());
}

void TJwDBRecord0::MoveEntry(int CurIndex, int NewIndex)
{
    if (CurIndex < 0 || CurIndex >= GetFieldCount()) return;
    NewIndex = std::clamp(NewIndex, 0, GetFieldCount() - 1);
    TJwField0* e = FFields[static_cast<size_t>(CurIndex)];
    // NewIndex is the place in the finished list, since the entry is taken out first. Moving 0 to
    // 2 in A B C D gives B C D, then B C A D.
    FFields.erase(FFields.begin() + CurIndex);
    FFields.insert(FFields.begin() + NewIndex, e);
}

void TJwDBRecord0::AddField(TJwField0* Entry)
{
    if (!Entry) return;
    // A name already in use, compared without case, is reported and the entry is not added. It
    // then keeps its former record and the caller remains responsible for it.
    if (FindField(Entry->GetName())) {
        ShowErrorFmtById(1579, {Entry->GetFullName()});
        return;
    }
    FFields.push_back(Entry);
    Entry->FRecord = this;
    FreeNotification(Entry);
    if (FNameIndex)
        if (auto* f = dynamic_cast<TCustomJwField*>(Entry)) FNameIndex->emplace(AnsiUpperCase(f->GetName()), f);
    // During loading this waits for Loaded, which goes over the whole list once the references
    // between components are set.
    if (!HasState(csLoading)) AddContainerRecord(Entry);
}

void TJwDBRecord0::AddContainerRecord(TJwField0* Entry)
{
    auto* c = dynamic_cast<TJwFieldContainer*>(Entry);
    if (!c || !c->GetJwField()) return;
    // Makes the record behind a contained field a child of this one, so that linking an object
    // here reaches that record too.
    if (TJwDBRecord0* r = c->GetJwField()->GetRecord(); r && r != this) AddChildRecord(r);
}

void TJwDBRecord0::RemoveField(TJwField0* Entry)
{
    auto it = std::find(FFields.begin(), FFields.end(), Entry);
    if (it == FFields.end()) return;
    FFields.erase(it);
    // The entry is released, not deleted. The index is dropped as a whole and rebuilt by the next
    // FieldByName.
    Entry->FRecord = nullptr;
    DropNameIndex();
}

std::vector<std::string> TJwDBRecord0::GetFieldNameList()
{
    std::vector<std::string> names;
    for (TJwField0* e : FFields) names.push_back(e->GetName());
    return names;
}

void TJwDBRecord0::Loaded()
{
    TCustomJwDBRecord::Loaded();
    for (TJwField0* e : FFields) AddContainerRecord(e);
}

void TJwDBRecord0::Notification(TComponent* AComponent, TOperation Operation)
{
    TCustomJwDBRecord::Notification(AComponent, Operation);
    if (Operation != opRemove) return;
    for (TJwField0* e : FFields)
        if (static_cast<TComponent*>(e) == AComponent) {
            // RemoveField erases from FFields, so the loop must not go on.
            RemoveField(e);
            return;
        }
}
