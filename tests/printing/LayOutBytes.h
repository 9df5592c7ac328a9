#pragma once
// Stored layouts as bytes: records built value by value, and a layout written to or read from
// them through an older object stream.
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/ObjStream16.h"

// Little-endian record building.
struct Bytes {
    std::vector<uint8_t> B;
    template <class V>
    Bytes& Put(V v)
    {
        const auto* p = reinterpret_cast<const uint8_t*>(&v);
        B.insert(B.end(), p, p + sizeof v);
        return *this;
    }
    Bytes& Text16(const std::string& s)
    {
        Put<uint16_t>(static_cast<uint16_t>(s.size()));
        B.insert(B.end(), s.begin(), s.end());
        return *this;
    }
    Bytes& Text8(const std::string& s)
    {
        Put<uint8_t>(static_cast<uint8_t>(s.size()));
        B.insert(B.end(), s.begin(), s.end());
        return *this;
    }
};

template <class L>
std::vector<uint8_t> Stored(const L& layout)
{
    TObjectStream16 s;
    layout.Store16(s);
    std::vector<uint8_t> bytes(static_cast<size_t>(s.GetSize()));
    s.SetPosition(0);
    s.ReadBuffer(bytes.data(), static_cast<int32_t>(bytes.size()));
    return bytes;
}

template <class L>
void LoadBytes(L& layout, const std::vector<uint8_t>& bytes, bool newForm)
{
    TObjectStream16 s;
    if (!bytes.empty()) s.WriteBuffer(bytes.data(), static_cast<int32_t>(bytes.size()));
    s.SetPosition(0);
    layout.Load16(s, newForm);
}

