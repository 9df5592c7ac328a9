#pragma once
// The stored fields of a graph object and of a line, for the records that write them together with
// their own fields in one go.
#include <cstdint>

#include "drawing16/BasgrobjShapes.h"
#include "foundation/StreamValues16.h"

// Id, group id (taken from the group now), subtype, position and flags.
constexpr int32_t GraphObjectRoom16 = 17;
template <int32_t Room>
[[gnu::always_inline]] inline void PutGraphObjectFields16(TRecordWriter16<Room>& w, TGraphObject16& obj)
{
    obj.GroupId = obj.Group ? static_cast<int16_t>(obj.Group->Id) : int16_t(-1);
    w.template Value<int32_t>(obj.Id);
    w.template Value<int16_t>(obj.GroupId);
    w.template Value<uint8_t>(obj.ObjectSubtype);
    w.template Value<int32_t>(obj.X);
    w.template Value<int32_t>(obj.Y);
    w.template Value<uint16_t>(obj.Flags);
}

// The graph object's fields and the line's extent.
constexpr int32_t LineObjectRoom16 = GraphObjectRoom16 + 8;
template <int32_t Room>
[[gnu::always_inline]] inline void PutLineObjectFields16(TRecordWriter16<Room>& w, v16::TLineObject& line)
{
    PutGraphObjectFields16(w, line);
    w.template Value<int32_t>(line.DX);
    w.template Value<int32_t>(line.DY);
}
