/*
 * Holds pointers to objects in slots and announces what happens to them through the virtual
 * Notify. Insertions pass through PrepareItem and removals mostly through AtDelete, and public
 * edits end in ChangeSteps, which sets Modified and calls the change hooks. The capacity is only a
 * number checked against the count; the slots live in FSlots. Bulk freeing first empties the slots
 * with TakeAll, so code run by a dying item sees an empty list. Loading appends without change
 * steps, and storing writes a header and then the records in slot order.
 */
#include "foundation/ObjCollection.h"

#include <algorithm>
#include <cmath>

#include "foundation/ObjXmlStream.h"
#include "foundation/ScopeExit.h"
#include "platform/gui/Forms.h"
#include "platform/rtl/RtlConsts.h"
#include "platform/rtl/StrTables.h"
#include "platform/xml/XmlDocument.h"

namespace {

// The argument matters for -1 and -3 only; -3 adds it after a blank when there is one. An unlisted
// code is put into the general text as a number.
std::string CollectionErrorText(int32_t code, const std::string& arg)
{
    switch (code) {
    case -1: return FmtLoadStr(2516, {arg});
    case -2: return LoadStr(2517);
    case -3: return LoadStr(2518) + (arg.empty() ? "" : " " + arg);
    default: return FmtLoadStr(2515, {code});
    }
}

// Answers nil both for a nil slot and for an object of another kind, so callers need a single
// test.
TStreamableObject* AsStreamable(TObject* item)
{
    return dynamic_cast<TStreamableObject*>(item);
}

// The item as a streamable object, for the writers: a nil slot or an object of another kind
// cannot be written.
TStreamableObject& StreamableItem(TObject* item)
{
    auto* s = dynamic_cast<TStreamableObject*>(item);
    if (!s) throw EObjectStream(-9, {item ? item->ClassName() : std::string("nil")});
    return *s;
}

TLinesItem* AsLinesItem(TObject* item)
{
    return dynamic_cast<TLinesItem*>(item);
}

// A nil slot answers false here, because the cast of nil gives nil. The clean-up loops therefore
// keep nil slots unless they drop them separately, as Pack does.
bool ItemIsEmpty(const TObject* item)
{
    const auto* s = dynamic_cast<const TStreamableObject*>(item);
    return s && s->IsEmpty();
}

} // namespace

// Counted per thread, so loads running at the same time do not use up each other's depth.
thread_local int TLoadNesting::FDepth = 0;

TLoadNesting::TLoadNesting()
{
    // The test comes before the increment: a throwing constructor gets no destructor call, so a
    // count raised first would never come down again. With 256 guards alive, the next one raises.
    if (FDepth >= MaxDepth) throw ECollectionError(-2);
    ++FDepth;
}

ECollectionError::ECollectionError(int32_t code, const std::string& arg)
    : EListError(CollectionErrorText(code, arg)), ErrorCode(code)
{
}

// ---------------------------------------------------------------- construction

TObjectCollection::TObjectCollection(int32_t ACapacity, const TStreamClass* AItemClass) : ItemClass(AItemClass)
{
    SetCapacity(ACapacity);
}

TObjectCollection::~TObjectCollection()
{
    // Descendants that hear of freed items empty the collection in their own destructors.
    DiscardItems();
}

// Runs from the destructor and from failed loading constructors. Virtual calls made there resolve
// to this class, so a descendant's Notify or FreeItem is not reached; a descendant that needs its
// own must free the items in its own destructor.
void TObjectCollection::DiscardItems()
{
    const std::vector<TObject*> former = TakeAll();
    for (TObject* item : former) {
        Notify(item, cnBeforeFree);
        FreeItem(item);
        // The object is gone by now, so a receiver of cnFreed may use the pointer as an identity
        // but must not follow it.
        Notify(item, cnFreed);
    }
}

// ---------------------------------------------------------------- basic operations

void TObjectCollection::IndexError(int32_t Index) const
{
    throw EListError(FmtLoadStr(SListIndexError, {Index}));
}

void TObjectCollection::Error(const std::string& Message, int32_t Value)
{
    throw EListError(Format(Message, {Value}));
}

// Modified is set before the hooks run, so a handler already sees the collection as changed.
void TObjectCollection::ChangeSteps()
{
    Modified = 1;
    CollectionChanged();
    if (OnChange) OnChange();
}

void TObjectCollection::FreeItem(TObject* Item)
{
    delete Item;
}

// Grows by 1 up to 16, by 8 up to 32, by 16 up to 64, and by a quarter beyond: 16 becomes 17, 17
// becomes 25, 33 becomes 49, 100 becomes 125.
void TObjectCollection::Grow()
{
    const int32_t c = FCapacity;
    int32_t delta;
    if (c > 64)
        delta = c / 4;
    else if (c > 32)
        delta = 16;
    else if (c > 16)
        delta = 8;
    else
        delta = 1;
    const int64_t wanted = static_cast<int64_t>(c) + delta;
    // The last step is cut to end exactly at MaxCollectionSize. A collection already there falls
    // to the other branch, where SetCapacity raises the capacity error.
    if (c < MaxCollectionSize && wanted > MaxCollectionSize)
        SetCapacity(MaxCollectionSize);
    else
        SetCapacity(static_cast<int32_t>(std::min<int64_t>(wanted, INT32_MAX)));
}

// Moves no slots and reserves nothing; it only checks and records the number. A capacity below the
// count raises, which also rules out negative values, so callers that set 0 must have emptied the
// slots first.
void TObjectCollection::SetCapacity(int32_t NewCapacity)
{
    if (NewCapacity < FSlots.Count() || NewCapacity > MaxCollectionSize)
        Error(LoadStr(SListCapacityError), NewCapacity);
    FCapacity = NewCapacity;
}

// Growing adds slots without notifications or change steps. Shrinking takes items off the end
// through AtDelete, so each removal is announced, and the removed items stay alive with no slot
// holding them.
void TObjectCollection::SetCount(int32_t NewCount)
{
    if (NewCount < 0 || NewCount > MaxCollectionSize) Error(LoadStr(SListCountError), NewCount);
    if (NewCount > FSlots.Count()) {
        if (NewCount > FCapacity) SetCapacity(NewCount);
        FSlots.Resize(NewCount);
    } else {
        while (FSlots.Count() > NewCount) AtDelete(FSlots.Count() - 1);
    }
}

TObject* TObjectCollection::Get(int32_t Index) const
{
    if (Index < 0 || Index >= FSlots.Count()) IndexError(Index);
    return FSlots[Index];
}

// Replaces the slot without freeing the old item, which the caller must take care of. Both
// "before" notices go out while the old item is still in place, and both "after" notices once the
// new one is. PrepareItem and the change steps are left to AtPut.
void TObjectCollection::SetItem(int32_t Index, TObject* Item)
{
    if (Index < 0 || Index >= FSlots.Count()) IndexError(Index);
    TObject* old = FSlots[Index];
    if (old) Notify(old, cnBeforeRemove);
    if (Item) Notify(Item, cnBeforeInsert);
    FSlots.Set(Index, Item);
    if (old) Notify(old, cnRemoved);
    if (Item) Notify(Item, cnInserted);
}

void TObjectCollection::AtPut(int32_t Index, TObject* Item, bool AllowNil)
{
    if (!Item && !AllowNil) throw ECollectionError(-1, ClassName());
    SetItem(Index, PrepareItem(Item));
    ChangeSteps();
}

// The first notice carries the item as given, the second the one PrepareItem answered, which is
// what the slot holds. Nil is accepted and announced too; callers that forbid it test beforehand.
int32_t TObjectCollection::AppendItem(TObject* Item)
{
    Notify(Item, cnBeforeInsert);
    // Only an exact match triggers growth, which is enough because SetCapacity never lets the
    // capacity fall below the count.
    if (FSlots.Count() == FCapacity) Grow();
    TObject* prepared = PrepareItem(Item);
    FSlots.PushBack(prepared);
    const int32_t index = FSlots.Count() - 1;
    Notify(prepared, cnInserted);
    return index;
}

int32_t TObjectCollection::Insert(TObject* Item)
{
    const int32_t index = AppendItem(Item);
    ChangeSteps();
    return index;
}

// Answers the object passed in, even if PrepareItem put another one into the slot.
TObject* TObjectCollection::Add(TObject* Item)
{
    Insert(Item);
    return Item;
}

// An index at or past the end appends, so with 3 items index 10 puts the new one at 3. A negative
// index raises, and so does nil, which Insert would accept.
void TObjectCollection::AtInsert(int32_t Index, TObject* Item)
{
    if (!Item) throw ECollectionError(-1, ClassName());
    if (Index < 0) IndexError(Index);
    if (Index >= FSlots.Count()) {
        AppendItem(Item);
    } else {
        Notify(Item, cnBeforeInsert);
        if (FSlots.Count() == FCapacity) Grow();
        TObject* prepared = PrepareItem(Item);
        FSlots.Insert(Index, prepared);
        Notify(prepared, cnInserted);
    }
    ChangeSteps();
}

// Tests the limit before Insert, so a full collection raises ECollectionError -3 with the class
// name rather than the capacity error that Grow would end in.
int32_t TObjectCollection::AddChecked(TObject* Item)
{
    if (FSlots.Count() >= MaxCollectionSize) throw ECollectionError(-3, ClassName());
    return Insert(Item);
}

// Passes on the pointers, not copies. Both collections then hold the same objects, and each frees
// what it holds, so one of them has to let go with DeleteAll or a similar call before it is
// destroyed.
void TObjectCollection::AddAllTo(TObjectCollection& Other) const
{
    for (int32_t i = 0; i < FSlots.Count(); ++i) Other.Insert(FSlots[i]);
}

// Compares addresses and answers the first match; searching for nil finds the first nil slot.
int32_t TObjectCollection::IndexOf(const TObject* Item) const
{
    for (int32_t i = 0; i < FSlots.Count(); ++i)
        if (FSlots[i] == Item) return i;
    return -1;
}

// The notices surround the erasure: at cnBeforeRemove the item is still in its slot, at cnRemoved
// the later items have moved down by one. A nil slot goes without notices, which AtFree and Move
// rely on.
void TObjectCollection::AtDelete(int32_t Index)
{
    if (Index < 0 || Index >= FSlots.Count()) IndexError(Index);
    TObject* item = FSlots[Index];
    if (item) Notify(item, cnBeforeRemove);
    FSlots.Erase(Index);
    if (item) Notify(item, cnRemoved);
    ChangeSteps();
}

int32_t TObjectCollection::Delete(TObject* Item)
{
    const int32_t index = IndexOf(Item);
    if (index >= 0) AtDelete(index);
    return index;
}

// Emptying the slot first keeps AtDelete from announcing a removal, so listeners hear only
// cnBeforeFree and cnFreed. The change hooks run in between, when the item has left the list but
// still exists.
void TObjectCollection::AtFree(int32_t Index)
{
    TObject* item = Get(Index);
    Notify(item, cnBeforeFree);
    FSlots.Set(Index, nullptr);
    AtDelete(Index);
    FreeItem(item);
    Notify(item, cnFreed);
}

int32_t TObjectCollection::Free(TObject* Item)
{
    const int32_t index = IndexOf(Item);
    if (index >= 0) AtFree(index);
    return index;
}

// The items stay alive and become the caller's. All cnBeforeRemove notices go out while the list
// is still complete and all cnRemoved notices once it is empty, followed by a single round of
// change steps.
void TObjectCollection::DeleteAll()
{
    const int32_t n = FSlots.Count();
    for (int32_t i = 0; i < n; ++i)
        if (FSlots[i]) Notify(FSlots[i], cnBeforeRemove);
    const std::vector<TObject*> former = TakeAll();
    for (TObject* item : former)
        if (item) Notify(item, cnRemoved);
    SetCapacity(0);
    ChangeSteps();
}

// The slots are emptied before the first item dies, so a destructor that looks itself up here
// finds nothing and cannot cause a second deletion. Nil slots are announced as well.
void TObjectCollection::FreeAll()
{
    const std::vector<TObject*> former = TakeAll();
    for (TObject* item : former) {
        Notify(item, cnBeforeFree);
        FreeItem(item);
        Notify(item, cnFreed);
    }
    SetCapacity(0);
    ChangeSteps();
}

void TObjectCollection::FreeAllSafe()
{
    const std::vector<TObject*> former = TakeAll();
    for (TObject* item : former) {
        try {
            Notify(item, cnBeforeFree);
            FreeItem(item);
            Notify(item, cnFreed);
        } catch (...) {
            // Goes on with the next item: the list ends empty whatever one item does.
        }
    }
    SetCapacity(0);
    ChangeSteps();
}

// Takes the items out without freeing them, from the end so that nothing has to shift. The change
// steps run for each removal and once more at the end, so they run even for an empty list.
void TObjectCollection::Clear()
{
    while (FSlots.Count() > 0) AtDelete(FSlots.Count() - 1);
    SetCapacity(0);
    ChangeSteps();
}

// Keeps the slots and clears the items themselves; an item that is a collection loses its contents
// this way.
void TObjectCollection::ClearItems()
{
    for (int32_t i = 0; i < FSlots.Count(); ++i)
        if (TLinesItem* item = AsLinesItem(FSlots[i])) item->Clear();
}

// Goes backward because AtDelete moves the later slots down; a forward loop would step over the
// second of two adjacent nils.
void TObjectCollection::DropNils()
{
    for (int32_t i = FSlots.Count() - 1; i >= 0; --i)
        if (!FSlots[i]) AtDelete(i);
    FitCapacity();
}

// The answered vector becomes the only record of the objects, so the caller must free them or hand
// them on. The capacity stays as it was.
std::vector<TObject*> TObjectCollection::TakeAll()
{
    std::vector<TObject*> former;
    former.reserve(static_cast<size_t>(FSlots.Count()));
    for (int32_t i = 0; i < FSlots.Count(); ++i) former.push_back(FSlots[i]);
    FSlots.Clear();
    return former;
}

// A count that is negative or above the present one is ignored. Objects in the slots cut off must
// be held elsewhere, as nobody frees them here.
void TObjectCollection::TruncateTo(int32_t NewCount)
{
    if (NewCount < 0 || NewCount > FSlots.Count()) return;
    FSlots.Resize(NewCount);
}

void TObjectCollection::FitCapacity()
{
    SetCapacity(FSlots.Count());
}

// ToIndex counts in the list as it stands after the removal, so it is also the final position:
// moving 0 to 2 in A, B, C, D leaves B, C, D and then gives B, C, A, D. A ToIndex past the end
// appends.
void TObjectCollection::Move(int32_t FromIndex, int32_t ToIndex)
{
    if (FromIndex == ToIndex) return;
    if (ToIndex < 0) IndexError(ToIndex);
    TObject* item = Get(FromIndex);
    // With the slot empty, AtDelete announces no removal. The reinsertion does announce itself and
    // passes through PrepareItem again.
    FSlots.Set(FromIndex, nullptr);
    AtDelete(FromIndex);
    if (item) {
        if (ToIndex >= FSlots.Count())
            AppendItem(item);
        else
            AtInsert(ToIndex, item);
    }
    ChangeSteps();
}

void TObjectCollection::ForEach(const TItemRoutine& Routine) const
{
    for (int32_t i = 0; i < FSlots.Count(); ++i) Routine(FSlots[i]);
}

// The test routine is called for nil slots too and has to cope with them.
TObject* TObjectCollection::FirstThat(const TItemTest& Test) const
{
    for (int32_t i = 0; i < FSlots.Count(); ++i)
        if (Test(FSlots[i])) return FSlots[i];
    return nullptr;
}

TObject* TObjectCollection::LastThat(const TItemTest& Test) const
{
    for (int32_t i = FSlots.Count() - 1; i >= 0; --i)
        if (Test(FSlots[i])) return FSlots[i];
    return nullptr;
}

// Answers false when the handler asks to stop. From 500 items on, reports are thinned to whole
// percents divisible by a step of count / 500: with 1000 items the step is 2, so 33.3 rounds to 33
// and is passed over, while 33.6 rounds to 34 and reaches OnProgress. A report passed over answers
// true, meaning go on.
bool TObjectCollection::Progress(double Percent)
{
    if (FSlots.Count() >= 500 && FSlots.Count() - 1 > Percent) {
        const double step = std::max(std::nearbyint(FSlots.Count() / 500.0), 1.0);
        if (std::fmod(std::nearbyint(Percent), step) != 0) return true;
    }
    bool stop = false;
    if (OnProgress) OnProgress(this, stop, Percent);
    return !stop;
}

// Items that already have a symbol keep it and do not go through the counter, which is shared by
// reference across the whole pass.
void TObjectCollection::AssignMissingIds(int32_t& Counter)
{
    for (int32_t i = 0; i < FSlots.Count(); ++i) {
        TLinesItem* item = AsLinesItem(FSlots[i]);
        if (item && item->GetProdSymbol().empty()) item->AssignHashId(Counter);
    }
}

// ---------------------------------------------------------------- line-item operations

bool TObjectCollection::IsEmpty() const
{
    for (int32_t i = 0; i < FSlots.Count(); ++i)
        if (TObject* item = FSlots[i]; item && !ItemIsEmpty(item)) return false;
    return true;
}

TStreamableObject* TObjectCollection::Refresh()
{
    for (int32_t i = 0; i < FSlots.Count(); ++i)
        if (TStreamableObject* item = AsStreamable(FSlots[i])) item->Refresh();
    return this;
}

void TObjectCollection::NotifyRootChanged()
{
    // The qualified call runs the inherited part for the collection itself; without the class name
    // it would call this override again without end.
    TLinesItem::NotifyRootChanged();
    for (int32_t i = 0; i < FSlots.Count(); ++i)
        if (TLinesItem* item = AsLinesItem(FSlots[i])) item->NotifyRootChanged();
}

void TObjectCollection::Changed()
{
    TLinesItem::Changed();
    for (int32_t i = 0; i < FSlots.Count(); ++i)
        if (TLinesItem* item = AsLinesItem(FSlots[i])) item->Changed();
}

void TObjectCollection::Recalc()
{
    TLinesItem::Recalc();
    for (int32_t i = 0; i < FSlots.Count(); ++i)
        if (TLinesItem* item = AsLinesItem(FSlots[i])) item->Recalc();
}

void TObjectCollection::Update()
{
    for (int32_t i = 0; i < FSlots.Count(); ++i)
        if (TLinesItem* item = AsLinesItem(FSlots[i])) item->Update();
}

void TObjectCollection::Reset149()
{
    for (int32_t i = 0; i < FSlots.Count(); ++i)
        if (TLinesItem* item = AsLinesItem(FSlots[i])) item->Reset149();
}

// The counter goes by reference from item to item and into nested collections, so numbering runs
// on through the whole tree.
void TObjectCollection::AssignNumberId(int32_t& Counter)
{
    for (int32_t i = 0; i < FSlots.Count(); ++i)
        if (TLinesItem* item = AsLinesItem(FSlots[i])) item->AssignNumberId(Counter);
}

void TObjectCollection::AssignObjectNumber(int32_t& Counter)
{
    for (int32_t i = 0; i < FSlots.Count(); ++i)
        if (TLinesItem* item = AsLinesItem(FSlots[i])) item->AssignObjectNumber(Counter);
}

// Calls only the collection's own hook, so unlike ChangeSteps it leaves Modified alone and does
// not fire OnChange.
void TObjectCollection::ItemsChanged()
{
    CollectionChanged();
    for (int32_t i = 0; i < FSlots.Count(); ++i)
        if (TLinesItem* item = AsLinesItem(FSlots[i])) item->ItemsChanged();
}

int32_t TObjectCollection::GetLineCount()
{
    int32_t n = 0;
    for (int32_t i = 0; i < FSlots.Count(); ++i)
        if (TLinesItem* item = AsLinesItem(FSlots[i])) n += item->GetLineCount();
    return n;
}

TObject* TObjectCollection::ItemAtLine(int32_t Line, int32_t& FirstLine)
{
    int32_t first = 0;
    for (int32_t i = 0; i < FSlots.Count(); ++i) {
        TLinesItem* item = AsLinesItem(FSlots[i]);
        if (!item) continue;
        const int32_t n = item->GetLineCount();
        if (Line < first + n) {
            FirstLine = first;
            return item;
        }
        first += n;
    }
    FirstLine = first;
    return nullptr;
}

std::string TObjectCollection::GetLineText(int32_t Line, int32_t Column)
{
    int32_t first = 0;
    auto* item = AsLinesItem(ItemAtLine(Line, first));
    // Items count their lines from 0, so the lines before the item are taken off.
    return item ? item->GetLineText(Line - first, Column) : std::string();
}

int32_t TObjectCollection::GetLineKind(int32_t Line)
{
    int32_t first = 0;
    auto* item = AsLinesItem(ItemAtLine(Line, first));
    return item ? item->GetLineKind(Line - first) : TLinesItem::GetLineKind(Line);
}

void TObjectCollection::PrepareAll(int32_t A, int32_t B, int32_t C, int32_t D)
{
    TWaitCursor wait;
    const int32_t n = FSlots.Count();
    // Preparing an item may shorten the list, so the current count is tested besides the starting
    // one, which stays the base of the percentage.
    for (int32_t i = 0; i < n && i < FSlots.Count(); ++i) {
        if (TLinesItem* item = AsLinesItem(FSlots[i])) item->Prepare(A, B, C, D);
        if (!Progress((i + 1) * 100.0 / n)) break;
    }
    // Sent after a stop as well, so a progress display is told of the end either way.
    Progress(100);
}

// ---------------------------------------------------------------- emptiness clean-up

void TObjectCollection::DeleteEmptyItems()
{
    // The index stays put after a freeing, because the next item has moved into the same slot.
    for (int32_t i = 0; i < FSlots.Count();) {
        if (ItemIsEmpty(FSlots[i]))
            AtFree(i);
        else
            ++i;
    }
    FitCapacity();
}

// Stops at the first item from the end that is not empty; a nil slot stops it too.
void TObjectCollection::DeleteTrailingEmptyItems()
{
    while (FSlots.Count() > 0 && ItemIsEmpty(FSlots[FSlots.Count() - 1])) AtFree(FSlots.Count() - 1);
    FitCapacity();
}

// Nil slots go first, since ItemIsEmpty does not count them as empty. Each item is judged before
// its own Pack runs, and only items that stay are packed.
void TObjectCollection::Pack()
{
    for (int32_t i = FSlots.Count() - 1; i >= 0; --i)
        if (!FSlots[i]) AtDelete(i);
    for (int32_t i = 0; i < FSlots.Count();) {
        TObject* item = FSlots[i];
        if (ItemIsEmpty(item)) {
            AtFree(i);
            continue;
        }
        if (TStreamableObject* s = AsStreamable(item)) s->Pack();
        ++i;
    }
    FitCapacity();
}

// Same result rule as Pack but from the last item to the first. Freeing moves only slots already
// visited, so the index can simply count down.
void TObjectCollection::PackBackward()
{
    for (int32_t i = FSlots.Count() - 1; i >= 0; --i)
        if (!FSlots[i]) AtDelete(i);
    for (int32_t i = FSlots.Count() - 1; i >= 0; --i) {
        TObject* item = FSlots[i];
        if (ItemIsEmpty(item))
            AtFree(i);
        else if (TStreamableObject* s = AsStreamable(item))
            s->Pack();
    }
    FitCapacity();
}

// ---------------------------------------------------------------- copying

void TObjectCollection::PrepareCopyTarget(TStreamableObject*& Target,
                                          const std::function<TObjectCollection*()>& Create) const
{
    // Create lets a descendant supply a collection of its own class. A given collection is
    // emptied, its old items freed, before it takes over this capacity, because SetCapacity
    // refuses a number below the count.
    if (!Target) {
        Target = Create();
    } else if (auto* t = dynamic_cast<TObjectCollection*>(Target)) {
        t->FreeAll();
        t->SetCapacity(FCapacity);
    }
    TLinesItem::GetCopy(Target);
}

void TObjectCollection::CopyItemsTo(TObjectCollection& Target) const
{
    for (int32_t i = 0; i < FSlots.Count(); ++i) {
        TObject* item = FSlots[i];
        // Starts as nil so that the item's own copier creates an object of its class. A nil slot
        // leaves it nil and is copied as a nil slot, which keeps the positions equal.
        TStreamableObject* copy = nullptr;
        if (item) {
            try {
                StreamableItem(item).GetCopy(copy);
            } catch (...) {
                // A copy made before the item's copier failed is still ours to free.
                delete copy;
                throw;
            }
            if (!copy) throw EObjectStream("Class mismatch.");
        }
        Target.Insert(copy);
    }
}

// The cast is unchecked, so the caller must pass either nil or a collection as the target.
void TObjectCollection::GetCopy(TStreamableObject*& Target) const
{
    PrepareCopyTarget(Target, [this] { return new TObjectCollection(FCapacity); });
    CopyItemsTo(static_cast<TObjectCollection&>(*Target));
}

// ---------------------------------------------------------------- stored forms

TObject* TObjectCollection::GetItemFromStream(TObjectStream& S) { return S.Get().release(); }
// The release hands ownership to the caller, as in the sibling readers.
TObject* TObjectCollection::GetItemVersioned(TObjectStream& S) { return S.GetVersioned().release(); }
TObject* TObjectCollection::GetItem16(TObjectStream& S) { return S.Get16().release(); }
TObject* TObjectCollection::GetItemFromXML(TObjectXMLStream& S) { return S.GetXML().release(); }

void TObjectCollection::PutItem(TObjectStream& S, TObject* Item) { S.Put(StreamableItem(Item)); }
void TObjectCollection::PutItem16(TObjectStream& S, TObject* Item) { S.Put16(StreamableItem(Item)); }
void TObjectCollection::PutItemVersioned(TObjectStream& S, TObject* Item) { S.PutVersioned(StreamableItem(Item)); }
void TObjectCollection::PutItemXML(TObjectXMLStream& S, TObject* Item) { S.PutXML(StreamableItem(Item)); }

// Reads what WriteHeader wrote; of its three numbers only the count is used. The reader comes in
// as a function because a virtual call made during construction would not reach a descendant's
// override. The nesting guard lives through all the records, so collections inside collections add
// up.
void TObjectCollection::ReadStoredItems(TObjectStream& S, TForm Form, const std::function<TObject*()>& ReadItem)
{
    TLoadNesting nesting;
    int32_t n;
    if (Form == TForm::Code16) {
        n = S.ReadSmallIntEx();
        S.ReadSmallIntEx();
        S.ReadSmallIntEx();
    } else {
        n = S.ReadInteger();
        S.ReadInteger();
        S.ReadInteger();
    }
    if (n < 0 || n > MaxCollectionSize) throw ECollectionError(-3, ClassName());
    // Every record takes at least its code, so the count never reserves more than the rest of
    // the source can hold.
    const int64_t left = std::max<int64_t>(S.GetSize() - S.GetPosition(), 0);
    const int64_t perItem = Form == TForm::Code16 ? 2 : 4;
    // Only a starting capacity: a count of 1000000 with 400 bytes left gives 100 in binary form,
    // and AppendItem grows it if more records do arrive.
    SetCapacity(static_cast<int32_t>(std::min<int64_t>(n, left / perItem)));
    for (int32_t i = 1; i <= n; ++i) {
        // The pointer owns the item until the list has taken it, so a failure to grow does not
        // lose it.
        std::unique_ptr<TObject> item(ReadItem());
        AppendItem(item.get());
        item.release();
        Progress(i * 100.0 / n);
    }
    Modified = 0;
}

TXmlNode* TObjectCollection::XMLItemsElement(TObjectXMLStream& S)
{
    return S.Current ? S.Current->FirstElement() : nullptr;
}

void TObjectCollection::ReadXMLItems(TObjectXMLStream& S)
{
    TLoadNesting nesting;
    TXmlNode* own = S.Current;
    TXmlNode* inner = XMLItemsElement(S);
    // A missing items element means an empty collection, not an error.
    if (!inner) return;
    const int32_t n = inner->ElementCount();
    SetCapacity(n);
    {
        // GetXML reads at the stream's current element, so the loop moves it to each record; the
        // guard puts it back even when a record raises.
        const TScopeExit finally([&] { S.Current = own; });
        for (int32_t i = 0; i < n; ++i) {
            S.Current = inner->Elements(i);
            std::unique_ptr<TObject> item(S.GetXML().release());
            AppendItem(item.get());
            item.release();
            Progress((i + 1) * 100.0 / n);
        }
    }
    Modified = 0;
}

TObjectCollection::TObjectCollection(TObjectStream& S) : TLinesItem(S)
{
    // When a constructor throws, this class's destructor does not run, so the items read so far
    // have to be freed here. The other loading constructors do the same.
    try {
        ReadStoredItems(S, TForm::Binary, [&] { return S.Get().release(); });
    } catch (...) {
        DiscardItems();
        throw;
    }
}

TObjectCollection::TObjectCollection(TObjectStream& S, TLoad16 t) : TLinesItem(S, t)
{
    try {
        ReadStoredItems(S, TForm::Code16, [&] { return S.Get16().release(); });
    } catch (...) {
        DiscardItems();
        throw;
    }
}

TObjectCollection::TObjectCollection(TObjectStream& S, TLoadVersioned t) : TLinesItem(S, t)
{
    try {
        ReadStoredItems(S, TForm::Versioned, [&] { return S.GetVersioned().release(); });
    } catch (...) {
        DiscardItems();
        throw;
    }
}

TObjectCollection::TObjectCollection(TObjectXMLStream& S) : TLinesItem(S)
{
    try {
        ReadXMLItems(S);
    } catch (...) {
        DiscardItems();
        throw;
    }
}

void TObjectCollection::WriteHeader(TObjectStream& S, bool Short)
{
    if (Short) {
        // The 16-bit count cannot hold more; refusing beats writing a file that reads back wrong.
        if (FSlots.Count() > 32767) throw ECollectionError(-3, ClassName());
        S.WriteSmallIntEx(FSlots.Count());
        // The capacity is merely clipped, unlike the count, because the reader discards it.
        S.WriteSmallIntEx(std::min(FCapacity, 32767));
        S.WriteSmallIntEx(10);
    } else {
        S.WriteInteger(FSlots.Count());
        S.WriteInteger(FCapacity);
        S.WriteInteger(10);
    }
}

void TObjectCollection::Store(TObjectStream& S)
{
    // The inherited part must come first: the loading constructor runs TLinesItem's before it
    // reads the header.
    TLinesItem::Store(S);
    WriteHeader(S, false);
    for (int32_t i = 0; i < FSlots.Count(); ++i) {
        PutItem(S, FSlots[i]);
        Progress((i + 1) * 100.0 / FSlots.Count());
    }
}

void TObjectCollection::Store16(TObjectStream& S)
{
    TLinesItem::Store16(S);
    WriteHeader(S, true);
    for (int32_t i = 0; i < FSlots.Count(); ++i) {
        PutItem16(S, FSlots[i]);
        Progress((i + 1) * 100.0 / FSlots.Count());
    }
}

void TObjectCollection::StoreVersioned(TObjectStream& S)
{
    TLinesItem::StoreVersioned(S);
    WriteHeader(S, false);
    for (int32_t i = 0; i < FSlots.Count(); ++i) {
        PutItemVersioned(S, FSlots[i]);
        Progress((i + 1) * 100.0 / FSlots.Count());
    }
}

// Writes no inherited part, so the loading constructors cannot read this form.
void TObjectCollection::StoreIndexed(TObjectStream& S)
{
    WriteHeader(S, false);
    for (int32_t i = 0; i < FSlots.Count(); ++i) {
        const int64_t p = S.GetPosition();
        // Holds the place of the end position, known only after the record is written. If the
        // placeholder is at 100 and the record ends at 144, 144 is written at 100 and the stream
        // returns to 144, or the next record would overwrite this one.
        S.WriteInteger(0);
        PutItem(S, FSlots[i]);
        const int64_t end = S.GetPosition();
        if (end > 0) {
            S.SetPosition(p);
            S.WriteInteger(static_cast<int32_t>(end));
            S.SetPosition(end);
        }
        Progress((i + 1) * 100.0 / FSlots.Count());
    }
}

// Reads records that carry no class code, so the caller has to name the class, one for all. A list
// that already has items keeps its ItemClass and capacity and is added to.
void TObjectCollection::LoadItemsOfClass(const TStreamClass* AItemClass, TObjectStream& S)
{
    const int32_t n = S.ReadInteger();
    if (n < 0 || n > MaxCollectionSize) throw ECollectionError(-3, ClassName());
    if (!AItemClass || !AItemClass->Load) throw EObjectStream("Class mismatch.");
    if (FSlots.Count() == 0) {
        ItemClass = AItemClass;
        const int64_t left = std::max<int64_t>(S.GetSize() - S.GetPosition(), 0);
        SetCapacity(static_cast<int32_t>(std::min<int64_t>(n, left)));
    }
    for (int32_t i = 0; i < n; ++i) {
        TObject* item = AItemClass->Load(S).release();
        // A descendant's Insert may refuse an item with a negative answer; it is then still ours
        // to free.
        if (Insert(item) < 0) FreeItem(item);
    }
}

// Writes the bare count without capacity, and no class codes, so whoever reads it back must know
// the class, as LoadItemsOfClass demands.
void TObjectCollection::StoreItemsNoCode(TObjectStream& S)
{
    S.WriteInteger(FSlots.Count());
    for (int32_t i = 0; i < FSlots.Count(); ++i) StreamableItem(FSlots[i]).Store(S);
}

void TObjectCollection::StoreItemsNoCodeVersioned(TObjectStream& S)
{
    S.WriteInteger(FSlots.Count());
    for (int32_t i = 0; i < FSlots.Count(); ++i) StreamableItem(FSlots[i]).StoreVersioned(S);
}

void TObjectCollection::StoreXML(TObjectXMLStream& S)
{
    TLinesItem::StoreXML(S);
    TXmlNode* saved = S.Current;
    TXmlNode* inner = S.WriteTarget()->NodeNew(GetClassText());
    // Makes the item records land inside the new element; the guard returns the stream to the
    // collection's own element, also on a failure.
    S.Current = inner;
    const TScopeExit finally([&] { S.Current = saved; });
    for (int32_t i = 0; i < FSlots.Count(); ++i) {
        PutItemXML(S, FSlots[i]);
        Progress((i + 1) * 100.0 / FSlots.Count());
    }
    StoreXMLAttributes(*inner);
}

// ---------------------------------------------------------------- TNotifyObjectCollection

TNotifyObjectCollection::~TNotifyObjectCollection()
{
    // Once this destructor ends, Notify resolves to the base class, which has no event. FreeAll
    // leaves the base destructor nothing to free, and it also runs the change steps, so OnChange
    // may be called during destruction.
    FreeAll();
}

// Items read by the loading constructors pass unannounced, as the base class is still under
// construction and no handler can be set yet.
void TNotifyObjectCollection::Notify(TObject* Item, uint8_t Action)
{
    TObjectCollection::Notify(Item, Action);
    if (OnNotify) OnNotify(this, Item, Action);
}
