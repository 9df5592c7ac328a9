#pragma once
// Plain values in the older object stream: little-endian integers and doubles as the host holds
// them, and the 6-byte reals of the older records.
#include <algorithm>
#include <cstdint>

#include "foundation/ObjStream.h"
#include "foundation/ObjStream16.h"
#include "foundation/Real48.h"

template <class T>
T ReadValue16(TObjectStream16& s)
{
    T v{};
    s.ReadBuffer(&v, sizeof v);
    return v;
}

template <class T>
void WriteValue16(TObjectStream16& s, T v)
{
    s.WriteBuffer(&v, sizeof v);
}

inline double ReadReal48Value16(TObjectStream16& s)
{
    uint8_t r[6];
    s.ReadBuffer(r, 6);
    return Real48ToDouble(r);
}

// Values beyond the 6-byte real's range are kept at its limits.
inline void WriteReal48Value16(TObjectStream16& s, double v)
{
    uint64_t real48;
    if (Real48BitsInRange(v, real48)) {
        s.WriteBuffer(&real48, 6);
        return;
    }
    uint8_t r[6];
    DoubleToReal48(std::clamp(v, -1.7e38, 1.7e38), r);
    s.WriteBuffer(r, 6);
}
