#pragma once
// Expected records of catalog items built byte by byte, and what a stream holds.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/ObjStream.h"

struct EqRecord {
    std::vector<uint8_t> Bytes;
    template <class T>
    void Put(T v)
    {
        uint8_t b[sizeof v];
        std::memcpy(b, &v, sizeof v);
        Bytes.insert(Bytes.end(), b, b + sizeof v);
    }
    // A text of single-byte characters with its 16-bit length.
    void Str(const std::string& s)
    {
        Put<uint16_t>(static_cast<uint16_t>(s.size()));
        Bytes.insert(Bytes.end(), s.begin(), s.end());
    }
    // A 6-byte real.
    void Real48(double v)
    {
        uint8_t b[6];
        DoubleToReal48(v, b);
        Bytes.insert(Bytes.end(), b, b + 6);
    }
};

// Everything the stream holds.
inline std::vector<uint8_t> EqStreamBytes(TObjectStream& s)
{
    std::vector<uint8_t> bytes(static_cast<size_t>(s.GetSize()));
    s.SetPosition(0);
    if (!bytes.empty()) s.Read(bytes.data(), static_cast<int32_t>(bytes.size()));
    return bytes;
}
