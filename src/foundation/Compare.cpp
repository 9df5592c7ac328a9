/*
 * Keeps the key a list is sorted by and compares two items by asking a handler. A newly set key
 * normally goes to the front of the history, and Compare walks that history until a key tells the
 * items apart; without a history it asks for the current key alone. The format setters store a
 * value and announce it through DoFormatChange, and the edit methods hand copies to a handler and
 * pass its answers to the same setters.
 */
#include "foundation/Compare.h"

#include <algorithm>

#include "foundation/ObjStream.h"
#include "platform/gui/Forms.h"

// ---------------------------------------------------------------- histories

void TCustomHistory::SetMaxCount(int32_t n)
{
    // At least 1, so that the key just added has room.
    MaxCount = std::max(n, 1);
}

void TCustomHistory::Clear()
{
    Count = 0;
}

void TIntHistory::SetMaxCount(int32_t n)
{
    TCustomHistory::SetMaxCount(n);
    if (Count > MaxCount) {
        // Keys stand newest first, so cutting the tail drops the oldest.
        Items.resize(static_cast<size_t>(MaxCount));
        Count = MaxCount;
    }
}

void TIntHistory::Clear()
{
    TCustomHistory::Clear();
    Items.clear();
    Items.shrink_to_fit();
}

int32_t TIntHistory::IndexOf(int32_t key) const
{
    for (int32_t i = 0; i < Count; ++i)
        if (Items[static_cast<size_t>(i)] == key) return i;
    return -1;
}

void TIntHistory::Remove(int32_t key)
{
    const int32_t i = IndexOf(key);
    if (i < 0) return;
    if (Count == 1) {
        Clear();
        return;
    }
    Items.erase(Items.begin() + i);
    --Count;
}

void TIntHistory::Add(int32_t key)
{
    if (!KeepDuplicates) Remove(key);
    // With MaxCount 3 and keys 5, 2, 9, adding 2 first removes the old 2 and gives 2, 5, 9; adding
    // 7 then makes four, and the resize drops 9 while Count stays 3.
    Items.insert(Items.begin(), key);
    if (Count >= MaxCount)
        Items.resize(static_cast<size_t>(MaxCount));
    else
        ++Count;
}

// ---------------------------------------------------------------- TCompare

TCompare::TCompare(TComponent* AOwner) : TComponent(AOwner) {}

TCompare::~TCompare() = default;

void TCompare::RecordKey(int32_t key)
{
    if (!CompareHistory) return;
    if (!History) History = std::make_unique<TIntHistory>();
    History->Add(key);
}

void TCompare::SetCompareKey(int32_t key)
{
    if (key == CompareKey) return;
    TWaitCursor wait;
    CompareKey = key;
    // A negative key is kept but neither recorded nor announced.
    if (key < 0) return;
    RecordKey(key);
    // Announced last, so a handler that sorts through Compare already finds the new key in front.
    if (OnCompareKeyChange) OnCompareKeyChange(this, key);
}

void TCompare::SetCompareKeyQuiet(int32_t key)
{
    if (key == CompareKey) return;
    CompareKey = key;
    RecordKey(key);
}

void TCompare::SetCompareHistory(bool flag)
{
    if (flag == CompareHistory) return;
    CompareHistory = flag;
    if (!flag) History.reset();
}

void TCompare::SetFirstLineOnly(bool flag)
{
    if (flag == FirstLineOnly) return;
    FirstLineOnly = flag;
    DoFormatChange(3);
}

void TCompare::SetRowMask(int32_t value)
{
    if (value == RowMask) return;
    RowMask = value;
    DoFormatChange(1);
}

void TCompare::SetColMask(int64_t value)
{
    if (value == ColMask) return;
    ColMask = value;
    DoFormatChange(2);
}

bool TCompare::IsHintStored() const
{
    const std::string hint = GetHint();
    return !hint.empty() && hint != GetCaption();
}

int32_t TCompare::Compare(const void* item1, const void* item2)
{
    // The answer when no handler is set, and the Result a handler starts from.
    int32_t result = -1;
    if (!OnCompare) return result;
    if (!History) {
        OnCompare(item1, item2, CompareKey, result);
        return result;
    }
    // The most recent key decides first; earlier keys break its ties.
    for (int32_t i = 0; i < History->Count; ++i) {
        OnCompare(item1, item2, History->Get(i), result);
        if (result != 0) break;
    }
    return result;
}

void TCompare::EditCompareKey()
{
    if (!OnCompareKeyEdit) return;
    int32_t key = CompareKey;
    OnCompareKeyEdit(this, key);
    SetCompareKey(key);
}

void TCompare::EditFormat()
{
    if (!OnFormatEdit) return;
    bool firstLine = FirstLineOnly;
    int32_t rowMask = RowMask;
    int64_t colMask = ColMask;
    OnFormatEdit(this, firstLine, rowMask, colMask);
    // Each setter announces only a real change, so one edit can raise up to three events, of types
    // 3, 1 and 2 in that order.
    SetFirstLineOnly(firstLine);
    SetRowMask(rowMask);
    SetColMask(colMask);
}

void TCompare::LoadKey(TObjectStream& stream)
{
    // Sets the field directly: no event and no history entry.
    CompareKey = stream.ReadInteger();
}

void TCompare::StoreKey(TObjectStream& stream)
{
    stream.WriteInteger(CompareKey);
}

void TCompare::DoFormatChange(uint8_t changeType)
{
    if (OnFormatChange) OnFormatChange(this, FirstLineOnly, RowMask, ColMask, changeType);
}
