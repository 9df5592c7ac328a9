#pragma once
// The stored fields of a section, for the records that write them together with their own fields in
// one go.
#include <cstdint>

#include "drawing16/LineRecord16.h"
#include "model/Dzialka.h"

// The line's fields, then the element number, the node ids (taken from the nodes now, -1 for none)
// and the designation.
constexpr int32_t SectionRoom = LineObjectRoom16 + 18;
template <int32_t Room>
[[gnu::always_inline]] inline void PutSectionFields(TRecordWriter16<Room>& w, TDzialka& section)
{
    section.StartNodeIndex = section.StartNode ? section.StartNode->Id : -1;
    section.EndNodeIndex = section.EndNode ? section.EndNode->Id : -1;
    PutLineObjectFields16(w, section);
    w.template Value<int32_t>(section.ObjectNumber);
    w.template Value<int32_t>(section.StartNodeIndex);
    w.template Value<int32_t>(section.EndNodeIndex);
    w.template Value<int16_t>(section.Designation.Prefix);
    w.template Value<int32_t>(section.Designation.Number);
}
