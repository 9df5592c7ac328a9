#pragma once
// Building enhanced records, shared by the metafile's reader and writers.
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "platform/gui/Metafile.h"

inline void EmfPut32(std::vector<uint8_t>& b, uint32_t v)
{
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

inline void EmfPut16(std::vector<uint8_t>& b, uint32_t v)
{
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
}

// A record from its type and the 32-bit values after its size.
inline TEnhMetaRecord EmfRecord(uint32_t type, std::initializer_list<int32_t> values)
{
    TEnhMetaRecord r;
    EmfPut32(r.Bytes, type);
    EmfPut32(r.Bytes, static_cast<uint32_t>(8 + 4 * values.size()));
    for (int32_t v : values) EmfPut32(r.Bytes, static_cast<uint32_t>(v));
    return r;
}

// Pads the record to whole 32-bit words and sets its size.
inline void EmfFixSize(TEnhMetaRecord& r)
{
    while (r.Bytes.size() % 4) r.Bytes.push_back(0);
    r.SetU32(4, static_cast<uint32_t>(r.Bytes.size()));
}
