#pragma once
// Class checks for lists whose items are read from a file: a list that its owners read as items
// of one class takes only records of that class, so a damaged file is refused where it is read
// instead of being cast wrongly later.
#include <memory>

#include "foundation/Collections16.h"
#include "foundation/ObjStream16.h"

// The next record of the stream when it is a T (nil is not); otherwise a stream error.
template <class T>
std::unique_ptr<TStreamableObject16> GetItemOf16(TObjectStream16& s)
{
    std::unique_ptr<TStreamableObject16> item = s.Get();
    if (!dynamic_cast<T*>(item.get())) s.RaiseCorrupt();
    return item;
}

// A stream error when an item of the list just read from the stream is not a T.
template <class T>
void RequireItemsOf16(const TCollection16& items, TObjectStream16& s)
{
    for (int32_t i = 0; i < items.GetCount(); ++i)
        if (!dynamic_cast<T*>(items.At(i))) s.RaiseCorrupt();
}
