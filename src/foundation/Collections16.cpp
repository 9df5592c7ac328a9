#include "foundation/Collections16.h"

#include <algorithm>
#include <string>

#include "platform/rtl/RtlConsts.h"
#include "platform/rtl/StrTables.h"

namespace {

constexpr int32_t MaxListSize = 134217727;

// The smallest stored record: a 16-bit class code.
constexpr int64_t MinItemBytes = 2;

}  // namespace

// --- TCollection16 ---

TCollection16::TCollection16(int32_t capacity)
{
    SetCapacity(capacity);
}

TCollection16::~TCollection16()
{
    for (int32_t i = 0; i < FCount; ++i) FreeItem(FItems[i]);
}

void TCollection16::Error(const char* msg, int32_t value)
{
    std::string text = msg;
    const auto pos = text.find("%d");
    if (pos != std::string::npos) text.replace(pos, 2, std::to_string(value));
    throw EListError(text);
}

void TCollection16::MarkChanged()
{
    FChanged = true;
    Changed();
}

void TCollection16::Grow()
{
    const int32_t cap = GetCapacity();
    const int32_t delta = cap < 9 ? 4 : (cap < 65 ? 16 : cap / 4);
    SetCapacity(cap + delta);
}

void TCollection16::IndexError(int32_t index) { Error(LoadStr(SListIndexError).c_str(), index); }

void TCollection16::AtInsert(int32_t index, TObject* item)
{
    if (!item) throw ECollectionError16(-1, {ClassName()});
    if (index < 0) Error(LoadStr(SListIndexError).c_str(), index);
    if (FCount == GetCapacity()) Grow();
    if (index >= FCount) {
        FItems[FCount] = item;
    } else {
        std::move_backward(FItems.begin() + index, FItems.begin() + FCount, FItems.begin() + FCount + 1);
        FItems[index] = item;
    }
    ++FCount;
    MarkChanged();
}

bool TCollection16::Insert(TObject* item)
{
    if (FCount == GetCapacity()) Grow();
    FItems[FCount++] = item;
    MarkChanged();
    return true;
}

void TCollection16::AtDelete(int32_t index)
{
    if (index < 0 || index >= FCount) Error(LoadStr(SListIndexError).c_str(), index);
    std::move(FItems.begin() + index + 1, FItems.begin() + FCount, FItems.begin() + index);
    FItems[--FCount] = nullptr;
    MarkChanged();
}

void TCollection16::AtFree(int32_t index)
{
    TObject* item = At(index);
    AtDelete(index);
    FreeItem(item);
}

int32_t TCollection16::Delete(TObject* item)
{
    const int32_t index = IndexOf(item);
    if (index < 0) return -1;
    AtDelete(index);
    return index;
}

void TCollection16::Free(TObject* item)
{
    Delete(item);
    FreeItem(item);
}

void TCollection16::DeleteAll()
{
    std::fill(FItems.begin(), FItems.begin() + FCount, nullptr);
    FCount = 0;
    MarkChanged();
}

void TCollection16::FreeAll()
{
    for (int32_t i = 0; i < FCount; ++i) {
        FreeItem(FItems[i]);
        FItems[i] = nullptr;
    }
    FCount = 0;
    MarkChanged();
}

int32_t TCollection16::IndexOf(TObject* item) const
{
    for (int32_t i = 0; i < FCount; ++i)
        if (FItems[i] == item) return i;
    return -1;
}

void TCollection16::ForEach(const std::function<void(TObject*)>& action) const
{
    for (int32_t i = 0; i < FCount; ++i) action(FItems[i]);
}

TObject* TCollection16::FirstThat(const std::function<bool(TObject*)>& test) const
{
    for (int32_t i = 0; i < FCount; ++i)
        if (test(FItems[i])) return FItems[i];
    return nullptr;
}

TObject* TCollection16::LastThat(const std::function<bool(TObject*)>& test) const
{
    for (int32_t i = FCount - 1; i >= 0; --i)
        if (test(FItems[i])) return FItems[i];
    return nullptr;
}

void TCollection16::SetCapacity(int32_t n)
{
    if (n < FCount || n > MaxListSize) Error(LoadStr(SListCapacityError).c_str(), n);
    FStoredCapacity = -1;
    if (n == GetCapacity()) return;
    FItems.resize(static_cast<size_t>(n), nullptr);
    FItems.shrink_to_fit();
}

void TCollection16::SetCount(int32_t n)
{
    if (n < 0 || n > MaxListSize) Error(LoadStr(SListCountError).c_str(), n);
    if (n > GetCapacity()) SetCapacity(n);
    if (n > FCount) {
        std::fill(FItems.begin() + FCount, FItems.begin() + n, nullptr);
        FCount = n;
    } else {
        while (FCount > n) AtDelete(FCount - 1);
    }
}

std::unique_ptr<TStreamableObject16> TCollection16::GetItem(TObjectStream16& s)
{
    return s.Get();
}

void TCollection16::PutItem(TObjectStream16& s, TObject* item)
{
    s.PutItem(item, false);
}

void TCollection16::PutItemResults(TObjectStream16& s, TObject* item)
{
    s.PutItem(item, true);
}

void TCollection16::FreeItem(TObject* item)
{
    delete item;
}

void TCollection16::LoadItems(TObjectStream16& s)
{
    int16_t header[3] = {0, 0, 0};  // count, capacity, growth step (ignored)
    s.ReadBuffer(header, sizeof header);
    const int32_t count = header[0];
    const int64_t itemsLeft = s.Remaining() / MinItemBytes;
    if (count > itemsLeft) s.RaiseCorrupt();
    // The stored capacity, as far as the rest of the stream could fill it: a small file
    // cannot make the collection reserve much room.
    const auto capacity = static_cast<int32_t>(std::min<int64_t>(std::max<int16_t>(header[1], 0), itemsLeft));
    SetCapacity(std::max(capacity, FCount));
    if (header[1] > GetCapacity()) FStoredCapacity = header[1];
    for (int32_t i = 0; i < count; ++i) {
        std::unique_ptr<TStreamableObject16> item = GetItem(s);
        // An item that the collection refuses (a duplicate key) is freed here.
        if (Insert(item.get())) item.release();
    }
    FChanged = false;
    Changed();
}

int ReadCollectionHeader16(TObjectStream16& s)
{
    int16_t header[3] = {0, 0, 0};
    s.ReadBuffer(header, sizeof header);
    if (header[0] < 0) s.RaiseCorrupt();
    return header[0];
}

void TCollection16::Load(TObjectStream16& s)
{
    LoadItems(s);
}

namespace {
// How far ahead, and how much of an item, StoreItems asks for.
constexpr int32_t StorePrefetchAhead = 4;
constexpr int32_t StorePrefetchBytes = 1024;
}  // namespace

void TCollection16::StoreItems(TObjectStream16& s, bool results)
{
    // The stream form counts in 16 bits: a larger collection cannot be written whole.
    if (FCount > MaxStoredCount) Error(LoadStr(SListCountError).c_str(), FCount);
    const int32_t capacity = FStoredCapacity >= FCount ? FStoredCapacity : GetCapacity();
    const int16_t header[3] = {static_cast<int16_t>(FCount), static_cast<int16_t>(std::min(capacity, MaxStoredCount)),
                               10};
    s.WriteBuffer(header, sizeof header);
    for (int32_t i = 0; i < FCount; ++i) {
        // The items lie apart in memory and a record reads most of its item: the item a few
        // places on is asked for while this one is written.
        if (i + StorePrefetchAhead < FCount) {
            const char* ahead = reinterpret_cast<const char*>(FItems[i + StorePrefetchAhead]);
            for (int32_t line = 0; line < StorePrefetchBytes; line += 64) __builtin_prefetch(ahead + line);
        }
        if (results)
            PutItemResults(s, FItems[i]);
        else
            PutItem(s, FItems[i]);
    }
}

void TCollection16::Store(TObjectStream16& s)
{
    StoreItems(s, false);
}

void TCollection16::StoreResults(TObjectStream16& s)
{
    StoreItems(s, true);
}

// --- TSortedCollection16 ---

void TSortedCollection16::Load(TObjectStream16& s)
{
    // Items are filed while the collection is in its initial state: sorted, no duplicates.
    FDuplicates = false;
    FUnsorted = false;
    LoadItems(s);
    uint8_t flags[2] = {0, 0};
    s.ReadBuffer(flags, 2);
    FDuplicates = flags[0] != 0;
    FUnsorted = flags[1] != 0;
}

void TSortedCollection16::Store(TObjectStream16& s)
{
    StoreItems(s, false);
    const uint8_t flags[2] = {uint8_t(FDuplicates ? 1 : 0), uint8_t(FUnsorted ? 1 : 0)};
    s.WriteBuffer(flags, 2);
}

void TSortedCollection16::StoreResults(TObjectStream16& s)
{
    StoreItems(s, true);
    const uint8_t flags[2] = {uint8_t(FDuplicates ? 1 : 0), uint8_t(FUnsorted ? 1 : 0)};
    s.WriteBuffer(flags, 2);
}

bool TSortedCollection16::Search(const void* key, int32_t& index) const
{
    if (FUnsorted) {
        for (int32_t i = 0; i < FCount; ++i) {
            if (Compare(KeyOf(FItems[i]), key) == 0) {
                index = i;
                return true;
            }
        }
        index = -1;
        return false;
    }
    bool found = false;
    int32_t low = 0;
    int32_t high = FCount - 1;
    while (low <= high) {
        const int32_t middle = (low + high) / 2;
        const int c = Compare(KeyOf(FItems[middle]), key);
        if (c < 0) {
            low = middle + 1;
        } else {
            high = middle - 1;
            if (c == 0) {
                found = true;
                if (!FDuplicates) low = middle;
            }
        }
    }
    index = low;
    return found;
}

bool TSortedCollection16::Insert(TObject* item)
{
    bool held = true;
    if (FUnsorted) {
        if (FDuplicates || IndexOf(item) < 0)
            AtInsert(FCount, item);
    } else if (FCount > 0 && Compare(KeyOf(FItems[FCount - 1]), KeyOf(item)) < 0) {
        // Beyond the last item: where the search would put it. Collections filled in their order
        // take this way each time.
        AtInsert(FCount, item);
    } else {
        int32_t index = 0;
        if (!Search(KeyOf(item), index) || FDuplicates)
            AtInsert(index, item);
        else
            held = false;
    }
    MarkChanged();
    return held;
}

void TSortedCollection16::Sort()
{
    if (FUnsorted) return;
    // Re-file items 1.. among those already placed; the placed ones are [0, placed).
    int32_t placed = std::min<int32_t>(FCount, 1);
    const int32_t total = FCount;
    std::vector<TObject*> rest(FItems.begin() + placed, FItems.begin() + total);
    FCount = placed;
    std::fill(FItems.begin() + placed, FItems.begin() + total, nullptr);
    for (TObject* item : rest) {
        int32_t index = 0;
        if (!Search(KeyOf(item), index) || FDuplicates) {
            std::move_backward(FItems.begin() + index, FItems.begin() + FCount, FItems.begin() + FCount + 1);
            FItems[index] = item;
            ++FCount;
        } else {
            FreeItem(item);
        }
    }
    MarkChanged();
}

void TSortedCollection16::SetDuplicates(bool flag)
{
    const bool wasOn = FDuplicates;
    FDuplicates = flag;
    if (wasOn && !flag) Sort();
}

void TSortedCollection16::SetSorted(bool flag)
{
    FUnsorted = !flag;
    Sort();
}
