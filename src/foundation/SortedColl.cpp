#include "foundation/SortedColl.h"

#include <vector>

#include "foundation/Compare.h"
#include "foundation/ObjXmlStream.h"
#include "platform/rtl/RtlConsts.h"
#include "platform/rtl/StrTables.h"
#include "platform/rtl/SysUtils.h"
#include "platform/xml/XmlDocument.h"
#include "foundation/ScopeExit.h"

namespace {

// Takes OnNotify away for a while and puts it back, also when the work raises.
class TSilentNotify {
public:
    explicit TSilentNotify(TNotifyEvent3& ev) : FEvent(ev), FSaved(std::move(ev)) { FEvent = nullptr; }
    ~TSilentNotify() { FEvent = std::move(FSaved); }
    TSilentNotify(const TSilentNotify&) = delete;
    TSilentNotify& operator=(const TSilentNotify&) = delete;
    // Runs work with the event in place.
    template <class F>
    void Audible(F&& work)
    {
        FEvent = FSaved;
        const TScopeExit finally([&] { FEvent = nullptr; });
        work();
    }

private:
    TNotifyEvent3& FEvent;
    TNotifyEvent3 FSaved;
};

// The text a line item's hash is taken over.
std::string HashedText(TLinesItem* item)
{
    std::string s = item->GetProdSymbol();
    return s.empty() ? item->GetDisplaySymbol() : s;
}

// The comparison takes every item for a line item: a loaded record of another class (or a nil
// one) is refused before anything is compared.
void RefuseOtherItems(const TObjectCollection& c)
{
    for (int32_t i = 0; i < c.Count(); ++i)
        if (!dynamic_cast<TLinesItem*>(c.Get(i))) throw ECollectionError(-3, c.ClassName());
}

} // namespace

// ---------------------------------------------------------------- TCustomSortedCollection

TCustomSortedCollection::TCustomSortedCollection(int32_t ACapacity, const TStreamClass* AItemClass)
    : TNotifyObjectCollection(ACapacity, AItemClass)
{
}

TCustomSortedCollection::TCustomSortedCollection(TObjectStream& S) : TNotifyObjectCollection(S)
{
    ReadSettings(S);
}

TCustomSortedCollection::TCustomSortedCollection(TObjectStream& S, TLoad16 t) : TNotifyObjectCollection(S, t)
{
    ReadSettings(S);
}

TCustomSortedCollection::TCustomSortedCollection(TObjectStream& S, TLoadVersioned t)
    : TNotifyObjectCollection(S, t)
{
    ReadSettings(S);
}

TCustomSortedCollection::TCustomSortedCollection(TObjectXMLStream& S) : TNotifyObjectCollection(S)
{
    TXmlNode* inner = XMLItemsElement(S);
    Duplicates = inner && inner->AttributeByName("Duplicates") == "True";
    Unsorted = 0;
    Sort();
    Modified = 0;
}

void TCustomSortedCollection::ReadSettings(TObjectStream& S)
{
    // The settings follow the items; the items keep their stored order until they are known.
    Duplicates = S.ReadByte() != 0;
    Unsorted = S.ReadByte() != 0;
    Sort();
    Modified = 0;
}

void TCustomSortedCollection::Store(TObjectStream& S)
{
    TNotifyObjectCollection::Store(S);
    S.WriteByte(Duplicates);
    S.WriteByte(Unsorted);
}

void TCustomSortedCollection::Store16(TObjectStream& S)
{
    TNotifyObjectCollection::Store16(S);
    S.WriteByte(Duplicates);
    S.WriteByte(Unsorted);
}

void TCustomSortedCollection::StoreVersioned(TObjectStream& S)
{
    TNotifyObjectCollection::StoreVersioned(S);
    S.WriteByte(Duplicates);
    S.WriteByte(Unsorted);
}

void TCustomSortedCollection::StoreXMLAttributes(TXmlNode& Element) const
{
    Element.SetAttribute("Duplicates", Duplicates ? "True" : "False");
}

bool TCustomSortedCollection::Search(const void* Key, int32_t& Index)
{
    if (Unsorted) {
        for (int32_t i = 0; i < Count(); ++i)
            if (Compare(KeyOf(Get(i)), Key) == 0) {
                Index = i;
                return true;
            }
        Index = -1;
        return false;
    }
    if (FNumber && CompareFollowsOrder()) return Slots().BisectKey(FNumber(Key), !Duplicates, Index);
    auto probe = [&](TObject* item) { return Compare(KeyOf(item), Key); };
    if (CompareFollowsOrder()) return Slots().BisectInOrder(!Duplicates, Index, probe);
    return Slots().Bisect(!Duplicates, Index, probe);
}

int32_t TCustomSortedCollection::Insert(TObject* Item)
{
    int32_t index = -1;
    if (Unsorted) {
        if (Duplicates || IndexOf(Item) < 0) index = TNotifyObjectCollection::Insert(Item);
    } else {
        int32_t at;
        if (!Search(KeyOf(Item), at) || Duplicates) {
            if (at == Count())
                index = AppendItem(Item);
            else {
                AtInsert(at, Item);
                index = at;
            }
        }
    }
    Modified = 1;
    CollectionChanged();
    return index;
}

void TCustomSortedCollection::Sort()
{
    TSilentNotify silent(OnNotify);
    if (Unsorted) return;
    const int32_t n = Count();
    if (n > 1) {
        std::vector<TObject*> pending;
        pending.reserve(static_cast<size_t>(n - 1));
        for (int32_t i = 1; i < n; ++i) pending.push_back(Get(i));
        // The count is cut to 1; each later item is taken out and put back in order.
        for (TObject* item : pending) {
            if (item) Notify(item, cnBeforeRemove);
        }
        TruncateTo(1);
        for (TObject* item : pending)
            if (item) Notify(item, cnRemoved);
        size_t next = 0;
        try {
            for (; next < pending.size(); ++next) {
                TObject* item = pending[next];
                int32_t at;
                if (!item) {
                    AppendItem(item);
                } else if (!Search(KeyOf(item), at) || Duplicates) {
                    AtInsert(at, item);
                } else {
                    silent.Audible([&] {
                        Notify(item, cnBeforeFree);
                        FreeItem(item);
                        Notify(item, cnFreed);
                    });
                }
            }
        } catch (...) {
            // A comparison that raises ends the sort; the items not placed yet stay, at the end.
            for (; next < pending.size(); ++next)
                if (IndexOf(pending[next]) < 0) AppendItem(pending[next]);
            throw;
        }
    }
    Modified = 1;
    CollectionChanged();
}

void TCustomSortedCollection::OrderByNumber(TSlotArray::TKeyOf Number)
{
    FNumber = Number;
    KeepSlotKeys(Number);
}

int32_t TCustomSortedCollection::IndexOfKey(TObject* Item)
{
    int32_t index;
    return Search(KeyOf(Item), index) ? index : -1;
}

int32_t TCustomSortedCollection::LastIndexOfKey(TObject* Item)
{
    int32_t index;
    const void* key = KeyOf(Item);
    if (!Search(key, index)) return -1;
    if (Duplicates)
        while (index + 1 < Count() && Compare(KeyOf(Get(index + 1)), key) == 0) ++index;
    return index;
}

bool TCustomSortedCollection::HasDuplicateKeys()
{
    return FirstWithDuplicateKey() != nullptr;
}

TObject* TCustomSortedCollection::FirstWithDuplicateKey()
{
    for (int32_t i = 0; i < Count(); ++i) {
        TObject* item = Get(i);
        if (IndexOfKey(item) != LastIndexOfKey(item)) return item;
    }
    return nullptr;
}

void TCustomSortedCollection::SetDuplicates(bool On)
{
    if (static_cast<bool>(Duplicates) == On) return;
    Modified = 1;
    CollectionChanged();
    Duplicates = On;
    if (!On) Sort();
}

void TCustomSortedCollection::SetSorted(bool On)
{
    Unsorted = !On;
    Sort();
}

void TCustomSortedCollection::Resort()
{
    SetSorted(false);
    SetSorted(true);
}

void TCustomSortedCollection::CopySortedTo(TStreamableObject*& Target,
                                           const std::function<TObjectCollection*()>& Create) const
{
    PrepareCopyTarget(Target, Create);
    auto& t = static_cast<TCustomSortedCollection&>(*Target);
    t.Unsorted = 1;
    CopyItemsTo(t);
    t.Duplicates = Duplicates;
    t.Unsorted = Unsorted;
}

void TCustomSortedCollection::GetCopy(TStreamableObject*& Target) const
{
    CopySortedTo(Target, [this] { return new TCustomSortedCollection(Capacity()); });
}

// ---------------------------------------------------------------- compare component and event

int32_t TCompareObjectSortedCollection::Compare(const void* Key1, const void* Key2)
{
    return CompareObject ? CompareObject->Compare(Key1, Key2) : -1;
}

void TCompareObjectSortedCollection::SetCompareObject(TCompare* Value)
{
    if (Value == CompareObject) return;
    CompareObject = Value;
    if (Value) Sort();
}

void TCompareObjectSortedCollection::GetCopy(TStreamableObject*& Target) const
{
    CopySortedTo(Target, [this] { return new TCompareObjectSortedCollection(Capacity()); });
    static_cast<TCompareObjectSortedCollection&>(*Target).CompareObject = CompareObject;
}

int32_t TCompareEventSortedCollection::Compare(const void* Key1, const void* Key2)
{
    return OnCompare ? OnCompare(Key1, Key2) : -1;
}

void TCompareEventSortedCollection::GetCopy(TStreamableObject*& Target) const
{
    CopySortedTo(Target, [this] { return new TCompareEventSortedCollection(Capacity()); });
    static_cast<TCompareEventSortedCollection&>(*Target).OnCompare = OnCompare;
}

// ---------------------------------------------------------------- by symbol

TCustomSortedBySymbolCollection::TCustomSortedBySymbolCollection(int32_t ACapacity, const TStreamClass* AItemClass,
                                                                 bool AByNumber)
    : TCustomSortedCollection(ACapacity, AItemClass), ByNumber(AByNumber), FOrderByNumber(AByNumber)
{
}

TCustomSortedBySymbolCollection::TCustomSortedBySymbolCollection(TObjectStream& S) : TCustomSortedCollection(S)
{
    RefuseOtherItems(*this);
    Sort();
    Modified = 0;
}

TCustomSortedBySymbolCollection::TCustomSortedBySymbolCollection(TObjectStream& S, TLoad16 t)
    : TCustomSortedCollection(S, t)
{
    RefuseOtherItems(*this);
    Sort();
    Modified = 0;
}

TCustomSortedBySymbolCollection::TCustomSortedBySymbolCollection(TObjectStream& S, TLoadVersioned t)
    : TCustomSortedCollection(S, t)
{
    RefuseOtherItems(*this);
    Sort();
    Modified = 0;
}

TCustomSortedBySymbolCollection::TCustomSortedBySymbolCollection(TObjectXMLStream& S) : TCustomSortedCollection(S)
{
    RefuseOtherItems(*this);
    Sort();
    Modified = 0;
}

int32_t TCustomSortedBySymbolCollection::Compare(const void* Key1, const void* Key2)
{
    auto* a = static_cast<TLinesItem*>(const_cast<void*>(Key1));
    auto* b = static_cast<TLinesItem*>(const_cast<void*>(Key2));
    if (ByNumber) {
        const uint32_t h1 = a->GetSymbolHash(), h2 = b->GetSymbolHash();
        if (h1 != h2) return h1 < h2 ? -1 : 1;
        const std::string t1 = HashedText(a), t2 = HashedText(b);
        if (t1.empty() || t2.empty()) return 0;
        const int c = CompareStr(t1, t2);
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    std::string s1, s2;
    return AnsiCompareStr(a->ProdSymbolView(s1), b->ProdSymbolView(s2));
}

int32_t TCustomSortedBySymbolCollection::Insert(TObject* Item)
{
    // The first two items stand in the order of the comparison they were placed by.
    if (Count() < 2) {
        FOrderByNumber = ByNumber;
        FOrderMixed = false;
    } else if (ByNumber != FOrderByNumber)
        FOrderMixed = true;
    return TCustomSortedCollection::Insert(Item);
}

void TCustomSortedBySymbolCollection::Sort()
{
    if (!Unsorted) {
        FOrderByNumber = ByNumber;
        FOrderMixed = false;
    }
    TCustomSortedCollection::Sort();
}

TLinesItem* TCustomSortedBySymbolCollection::FindKey(TSymbolLinesItem& Key)
{
    int32_t index;
    if (!Search(static_cast<TLinesItem*>(&Key), index)) return nullptr;
    return static_cast<TLinesItem*>(Get(index));
}

TLinesItem* TCustomSortedBySymbolCollection::FindBySymbol(const std::string& Text)
{
    ByNumber = 0;
    TSymbolLinesItem key(AnsiUpperCase(Text), 0);
    return FindKey(key);
}

bool TCustomSortedBySymbolCollection::FindBySymbol(const std::string& Text, TLinesItem*& Item)
{
    Item = FindBySymbol(Text);
    return Item != nullptr;
}

TLinesItem* TCustomSortedBySymbolCollection::FindByNumber(uint32_t Number)
{
    ByNumber = 1;
    TSymbolLinesItem key({}, Number);
    return FindKey(key);
}

bool TCustomSortedBySymbolCollection::FindByNumber(uint32_t Number, TLinesItem*& Item)
{
    Item = FindByNumber(Number);
    return Item != nullptr;
}

TLinesItem* TCustomSortedBySymbolCollection::FindByNumber(uint32_t Number, const std::string& Text)
{
    ByNumber = 1;
    TSymbolLinesItem key(Text, Number);
    TLinesItem* item = FindKey(key);
    return item && HashedText(item) == Text ? item : nullptr;
}

void TCustomSortedBySymbolCollection::GetCopy(TStreamableObject*& Target) const
{
    CopySortedTo(Target, [this] { return new TCustomSortedBySymbolCollection(Capacity(), ItemClass, ByNumber); });
    auto& t = static_cast<TCustomSortedBySymbolCollection&>(*Target);
    t.ByNumber = ByNumber;
    t.FOrderByNumber = FOrderByNumber;
    t.FOrderMixed = FOrderMixed;
}

void TCustomSortedBySymbolCollection::ReloadItems(TObjectStream& S, bool AByNumber)
{
    const int32_t n = S.ReadInteger();
    S.ReadInteger();
    S.ReadInteger();
    const int64_t size = S.GetSize();
    if (n < 0 || static_cast<int64_t>(n) * 8 > size - S.GetPosition()) throw ECollectionError(-3, ClassName());
    for (int32_t i = 0; i < n; ++i) {
        const int64_t end = static_cast<uint32_t>(S.ReadInteger());
        if (end <= S.GetPosition() || end > size) throw EReadError(LoadStr(SReadError));
        try {
            const int32_t code = S.ReadInteger();
            const int64_t p = S.GetPosition();
            TLinesItem* item;
            if (AByNumber)
                item = FindByNumber(S.ReadLongWord());
            else
                item = FindBySymbol(S.ReadStr());
            // The held item reads its record in place: references to it stay good, and what
            // the record does not hold (an up-to-date stamp, an owner) stays as it was.
            if (item && item->RegistrationCode() == code) {
                S.SetPosition(p);
                item->LoadFields(S);
            }
        } catch (const Exception&) {
            // A record that does not read is skipped like one that is not held.
        }
        S.SetPosition(end);
    }
}

// ---------------------------------------------------------------- by reference, unordered

int32_t TSortPtrCollection::Compare(const void* Key1, const void* Key2)
{
    const auto a = reinterpret_cast<intptr_t>(Key1), b = reinterpret_cast<intptr_t>(Key2);
    if (a < b) return 1;
    if (a > b) return -1;
    return 0;
}

void TSortPtrCollection::GetCopy(TStreamableObject*& Target) const
{
    CopySortedTo(Target, [this] { return new TSortPtrCollection(Capacity()); });
}

void TFileFormatsColl::GetCopy(TStreamableObject*& Target) const
{
    CopySortedTo(Target, [this] { return new TFileFormatsColl(Capacity()); });
}

// ---------------------------------------------------------------- class registry

namespace {
// The cache is emptied when a record is to be added to this many.
constexpr int32_t kCacheLimit = 20;

// The number the records are ordered by: Compare's, kept beside each record.
uint32_t RecordNumber(const void* Rec)
{
    return static_cast<uint32_t>(static_cast<const TStreamRec*>(Rec)->Code);
}
} // namespace

TStreamRecordsColl::TStreamRecordsColl(bool ownsItems, bool withCache)
    : TCustomSortedCollection(100), FOwnsItems(ownsItems)
{
    Duplicates = 0;
    OrderByNumber(RecordNumber);
    if (withCache) Cache = std::make_unique<TStreamRecordsColl>(false, false);
}

TStreamRecordsColl::~TStreamRecordsColl()
{
    // The cache refers to our records: it goes first.
    Cache.reset();
    FreeAll();
}

void TStreamRecordsColl::FreeItem(TObject* Item)
{
    if (FOwnsItems) delete Item;
}

void TStreamRecordsColl::Clear()
{
    if (FOwnsItems)
        FreeAll();
    else
        TCustomSortedCollection::Clear();
    LastCode = -2;
    LastRec = nullptr;
    LastIndex = -1;
}

int32_t TStreamRecordsColl::Compare(const void* Key1, const void* Key2)
{
    const auto a = static_cast<uint32_t>(static_cast<const TStreamRec*>(Key1)->Code);
    const auto b = static_cast<uint32_t>(static_cast<const TStreamRec*>(Key2)->Code);
    return a < b ? -1 : (a > b ? 1 : 0);
}

bool TStreamRecordsColl::Search(int32_t Code, int32_t& Index)
{
    TStreamRec key;
    key.Code = Code;
    return TCustomSortedCollection::Search(&key, Index);
}

bool TStreamRecordsColl::Find(int32_t Code, TStreamRec*& Rec)
{
    if (LastRec && Code == LastCode) {
        Rec = LastRec;
        return true;
    }
    int32_t index;
    if (Cache && Cache->Search(Code, index)) {
        Rec = Cache->At(index);
        return true;
    }
    if (!Search(Code, index)) {
        LastIndex = -1;
        LastCode = -2;
        LastRec = nullptr;
        Rec = nullptr;
        return false;
    }
    Rec = At(index);
    if (Cache) {
        if (Cache->Count() > kCacheLimit) Cache->Clear();
        Cache->Insert(Rec);
    }
    LastIndex = index;
    LastCode = Code;
    LastRec = Rec;
    return true;
}

bool TStreamRecordsColl::FindByOldCode(int32_t OldCode, int32_t& Index) const
{
    for (int32_t i = 0; i < Count(); ++i)
        if (At(i)->OldCode == OldCode) {
            Index = i;
            return true;
        }
    Index = -1;
    return false;
}
