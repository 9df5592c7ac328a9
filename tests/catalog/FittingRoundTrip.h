#pragma once
// A fitting item written in its current or older record and read back as the catalog reader
// does; the whole record is read.
#include <gtest/gtest.h>

#include <memory>

#include "foundation/ObjStream.h"

template <class T>
std::unique_ptr<T> FittingRoundTrip(T& Item, bool Older)
{
    TObjectStream s;
    if (Older)
        Item.Store16(s);
    else
        Item.Store(s);
    s.SetPosition(0);
    std::unique_ptr<T> back = Older ? std::make_unique<T>(s, TLoad16{}) : std::make_unique<T>(s);
    EXPECT_EQ(s.GetPosition(), s.GetSize());
    return back;
}
