#pragma once
// Plain values in the older object stream: little-endian integers and doubles as the host holds
// them, and the 6-byte reals of the older records.
#include <algorithm>
#include <array>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <typeinfo>

#include "foundation/ObjStream.h"
#include "foundation/ObjStream16.h"
#include "foundation/Real48.h"
#include "platform/rtl/CodePages.h"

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

// The 6-byte real of a value Real48BitsInRange leaves (NaN, infinities, the ends of the range),
// kept at the range's limits; out of line, so that the writers keep the common case in registers.
[[gnu::cold]] uint64_t Real48Bits16Beyond(double v);

// v's 6-byte real in the low six bytes; values beyond the range are kept at its limits.
inline uint64_t Real48Bits16(double v)
{
    uint64_t real48 = 0;
    if (Real48BitsInRange(v, real48)) return real48;
    return Real48Bits16Beyond(v);
}

inline void WriteReal48Value16(TObjectStream16& s, double v)
{
    const uint64_t real48 = Real48Bits16(v);
    s.WriteBuffer(&real48, 6);
}

// True when every character of the text is plain ASCII (its code-page bytes are its own). A short
// text is looked at in two overlapping pieces instead of byte by byte.
inline bool IsAsciiText16(std::string_view s)
{
    const char* p = s.data();
    const size_t n = s.size();
    uint64_t high = 0;
    if (n >= 8) {
        uint64_t word;
        for (size_t i = 0; i + 8 <= n; i += 8) {
            std::memcpy(&word, p + i, 8);
            high |= word;
        }
        std::memcpy(&word, p + n - 8, 8);
        high |= word;
    } else if (n >= 4) {
        uint32_t first, last;
        std::memcpy(&first, p, 4);
        std::memcpy(&last, p + n - 4, 4);
        high = first | last;
    } else if (n) {
        high = static_cast<uint8_t>(p[0]) | static_cast<uint8_t>(p[n / 2]) | static_cast<uint8_t>(p[n - 1]);
    }
    return (high & 0x8080'8080'8080'8080) == 0;
}

// n bytes (sizeof(Word) <= n <= 2 * sizeof(Word)) copied as a first and a last word, which overlap.
template <class Word>
inline void CopyTwoWords16(uint8_t* to, const char* from, size_t n)
{
    Word first, last;
    std::memcpy(&first, from, sizeof(Word));
    std::memcpy(&last, from + n - sizeof(Word), sizeof(Word));
    std::memcpy(to, &first, sizeof(Word));
    std::memcpy(to + n - sizeof(Word), &last, sizeof(Word));
}

// n bytes copied; up to 16 of them in two overlapping pieces without a call.
inline void CopyBytes16(uint8_t* to, const char* from, size_t n)
{
    if (n > 16) {
        std::memcpy(to, from, n);
    } else if (n >= 8) {
        CopyTwoWords16<uint64_t>(to, from, n);
    } else if (n >= 4) {
        CopyTwoWords16<uint32_t>(to, from, n);
    } else if (n) {
        to[0] = static_cast<uint8_t>(from[0]);
        to[n / 2] = static_cast<uint8_t>(from[n / 2]);
        to[n - 1] = static_cast<uint8_t>(from[n - 1]);
    }
}

// A text of plain ASCII after its count in countBytes (1 or 2) bytes; answers the byte after it.
inline uint8_t* PutAsciiText16(uint8_t* at, std::string_view s, int32_t countBytes)
{
    const auto n = static_cast<uint16_t>(s.size());
    at[0] = static_cast<uint8_t>(n);
    if (countBytes == 2) at[1] = static_cast<uint8_t>(n >> 8);
    CopyBytes16(at + countBytes, s.data(), n);
    return at + countBytes + n;
}

// Where a record writer puts its values for a stream other than a memory stream, before it hands
// them on in one piece; no two writers are ever open at once (see TRecordWriter16).
inline constexpr int32_t RecordScratchRoom16 = 1024;
inline thread_local uint8_t RecordScratch16[RecordScratchRoom16];

// One record's values written one after the other. Into a memory stream they go straight into its
// block, reached once for the record instead of once a value, and the stream moves past them at
// Done; for any other stream they are put together first and written at Done (or before a text).
// Either way the values go to one place, with no test per value. Room is the most the record's
// values (not its texts) take; a text takes its own room. A record is written whole before anything
// else goes to the stream. Everything is inlined, so that the writer lives in registers (its
// address taken by any call, the compiler reloads it after every byte written).
template <int32_t Room>
class TRecordWriter16 {
    static_assert(Room <= RecordScratchRoom16, "a record's values fit the scratch room");

public:
    explicit TRecordWriter16(TObjectStream16& s) : FStream(s)
    {
        TStream& stream = s.Stream();
        if (typeid(stream) != typeid(TMemoryStream)) {
            TakeScratch();
            return;
        }
        FMemory = static_cast<TMemoryStream*>(&stream);
        Take(Room);
    }
    TRecordWriter16(const TRecordWriter16&) = delete;
    TRecordWriter16& operator=(const TRecordWriter16&) = delete;

    template <class T>
    [[gnu::always_inline]] void Value(T v)
    {
        assert(FEnd - FAt >= static_cast<std::ptrdiff_t>(sizeof v));
        std::memcpy(FAt, &v, sizeof v);
        FAt += sizeof v;
    }
    [[gnu::always_inline]] void Real48(double v)
    {
        const uint64_t real48 = Real48Bits16(v);
        assert(FEnd - FAt >= 6);
        // Four bytes and two, straight from the register.
        const auto low = static_cast<uint32_t>(real48);
        const auto high = static_cast<uint16_t>(real48 >> 32);
        std::memcpy(FAt, &low, 4);
        std::memcpy(FAt + 4, &high, 2);
        FAt += 6;
    }
    // As WriteShortStr and WriteStr.
    [[gnu::always_inline]] void ShortStr(std::string_view s) { Text(s, 1, 255, &TObjectStream16::WriteShortStr); }
    [[gnu::always_inline]] void Str(std::string_view s) { Text(s, 2, 0xFFFF, &TObjectStream16::WriteStr); }
    // Moves a memory stream past what was written, or writes it to any other stream; the writer is
    // done with.
    [[gnu::always_inline]] void Done() { Commit(); }

private:
    TObjectStream16& FStream;
    TMemoryStream* FMemory = nullptr;
    uint8_t* FStart = nullptr;
    uint8_t* FAt = nullptr;
    uint8_t* FEnd = nullptr;

    [[gnu::always_inline]] void Take(int32_t room)
    {
        FStart = FAt = FMemory->WriteRoom(room);
        FEnd = FAt + room;
    }
    [[gnu::always_inline]] void TakeScratch()
    {
        FStart = FAt = RecordScratch16;
        FEnd = FAt + Room;
    }
    [[gnu::always_inline]] void Commit()
    {
        if (FMemory) {
            FMemory->WriteCommit(static_cast<int32_t>(FAt - FStart));
        } else if (FAt != FStart) {
            FStream.WriteBuffer(FStart, static_cast<int32_t>(FAt - FStart));
            FAt = FStart;
        }
    }
    // A text of plain ASCII goes in place after its count, with the record's room kept behind it; any
    // other text into a memory stream is converted straight into its buffer, after what was written
    // so far. A text for a stream that is no memory stream, or one that may be too long, the stream
    // writes itself.
    [[gnu::always_inline]] void Text(std::string_view s, int32_t countBytes, size_t longest,
                                     void (TObjectStream16::*write)(const std::string&))
    {
        if (!FMemory || s.size() > longest) {
            Commit();
            (FStream.*write)(std::string(s));
            if (FMemory) Take(Room);
            else TakeScratch();
            return;
        }
        if (!IsAsciiText16(s)) {
            Commit();
            if (countBytes == 2)
                WriteAnsiText16(*FMemory, s);
            else
                WriteAnsiShortText16(*FMemory, s);
            Take(Room);
            return;
        }
        const auto need = countBytes + static_cast<int32_t>(s.size()) + Room;
        if (FEnd - FAt < need) {
            Commit();
            Take(need);
        }
        FAt = PutAsciiText16(FAt, s, countBytes);
    }
};
