#include "platform/rtl/CodePages.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "platform/rtl/CodePageTables.inc"
#include "platform/rtl/Streams.h"
#include "platform/rtl/Utf8.h"

namespace {

namespace cpt = hv::rtl::cptables;

// Words of text are taken apart byte by byte in little-endian order.
static_assert(std::endian::native == std::endian::little);

// Code points below this have a slot of their own in a page's table from UTF-8; the few
// signs above (dashes, quotes, the euro, the numero sign) are searched.
constexpr char32_t kFlatEnd = 0x500;

struct TSign {
    char32_t Code;
    uint8_t Byte;
};

// Both directions of one code page, built at compile time.
struct TPage {
    // The UTF-8 bytes of each byte's character, the first in the lowest byte, and their count
    // in the top byte: one load gives both.
    uint32_t Seq[256];
    // The byte of U+0000..U+04FF; '?' where the page has none.
    uint8_t Flat[kFlatEnd];
    TSign Signs[128];
    int SignCount;
    // The byte of U+0410 when the 64 letters U+0410..U+044F have consecutive bytes, else 0.
    uint8_t CyrillicFirst;

    uint8_t SignByte(char32_t cp) const
    {
        const TSign* end = Signs + SignCount;
        const TSign* s = std::lower_bound(Signs, end, cp, [](const TSign& a, char32_t c) { return a.Code < c; });
        return s != end && s->Code == cp ? s->Byte : '?';
    }
};

constexpr char32_t PageCodePoint(const uint16_t (&upper)[128], unsigned b)
{
    if (b < 0x80 || upper[b - 0x80] == 0) return b;  // undefined bytes come in as U+0080..U+00FF
    return upper[b - 0x80];
}

constexpr TPage MakePage(const uint16_t (&upper)[128], bool baseLetters)
{
    TPage p{};
    for (unsigned b = 0; b < 256; ++b) {
        const char32_t c = PageCodePoint(upper, b);
        if (c < 0x80)
            p.Seq[b] = c | 1u << 24;
        else if (c < 0x800)
            p.Seq[b] = (0xC0 | (c >> 6)) | (0x80 | (c & 0x3F)) << 8 | 2u << 24;
        else
            p.Seq[b] = (0xE0 | (c >> 12)) | (0x80 | ((c >> 6) & 0x3F)) << 8 | (0x80 | (c & 0x3F)) << 16 | 3u << 24;
    }
    for (char32_t c = 0; c < kFlatEnd; ++c) p.Flat[c] = c < 0x80 ? static_cast<uint8_t>(c) : '?';
    for (unsigned b = 0x80; b < 256; ++b)  // undefined bytes first: a defined byte wins their slot
        if (upper[b - 0x80] == 0) p.Flat[b] = static_cast<uint8_t>(b);
    for (unsigned b = 0x80; b < 256; ++b) {
        const char32_t c = upper[b - 0x80];
        if (c == 0) continue;
        if (c < kFlatEnd) {
            p.Flat[c] = static_cast<uint8_t>(b);
        } else {
            int i = p.SignCount++;
            for (; i > 0 && p.Signs[i - 1].Code > c; --i) p.Signs[i] = p.Signs[i - 1];
            p.Signs[i] = {c, static_cast<uint8_t>(b)};
        }
    }
    if (baseLetters)
        for (const auto& [letter, base] : cpt::kBaseLetters)
            if (p.Flat[letter] == '?' && p.Flat[base] != '?') p.Flat[letter] = p.Flat[base];
    p.CyrillicFirst = p.Flat[0x410] <= 0xC0 && p.Flat[0x410] >= 0x80 ? p.Flat[0x410] : 0;
    for (char32_t c = 0x410; c < 0x450 && p.CyrillicFirst; ++c)
        if (p.Flat[c] != p.CyrillicFirst + (c - 0x410)) p.CyrillicFirst = 0;
    return p;
}

constexpr TPage kPage1250 = MakePage(cpt::kCp1250, false);
constexpr TPage kPage1251 = MakePage(cpt::kCp1251, false);
constexpr TPage kPage1252 = MakePage(cpt::kCp1252, false);
constexpr TPage kPageIso8859_2 = MakePage(cpt::kIso8859_2, false);
constexpr TPage kPageAnsi = MakePage(cpt::kCp1251, true);
constexpr TPage kPageAnsi1250 = MakePage(cpt::kCp1250, true);
constexpr TPage kPageAnsi1252 = MakePage(cpt::kCp1252, true);

// The ANSI page of a stream: what it lacks goes by the base-letter rule.
const TPage& AnsiPageOf(TCodePage cp)
{
    switch (cp) {
    case TCodePage::Cp1250: return kPageAnsi1250;
    case TCodePage::Cp1252: return kPageAnsi1252;
    default: return kPageAnsi;
    }
}

const TPage& PageOf(TCodePage cp)
{
    switch (cp) {
    case TCodePage::Cp1250: return kPage1250;
    case TCodePage::Cp1251: return kPage1251;
    case TCodePage::Cp1252: return kPage1252;
    case TCodePage::Iso8859_2: return kPageIso8859_2;
    }
    return kPage1251;
}

const uint16_t (&UpperHalf(TCodePage cp))[128]
{
    switch (cp) {
    case TCodePage::Cp1250: return cpt::kCp1250;
    case TCodePage::Cp1251: return cpt::kCp1251;
    case TCodePage::Cp1252: return cpt::kCp1252;
    case TCodePage::Iso8859_2: return cpt::kIso8859_2;
    }
    return cpt::kCp1251;
}

constexpr uint64_t kHighBits = 0x8080808080808080ull;

// Every page gives the bytes 0xC0..0xFF (letters) two-byte sequences: a word of them needs no
// look-up to be measured.
constexpr bool HighBytesTakeTwo(const TPage& p)
{
    for (unsigned b = 0xC0; b < 256; ++b)
        if (p.Seq[b] >> 24 != 2) return false;
    return true;
}
static_assert(HighBytesTakeTwo(kPage1250) && HighBytesTakeTwo(kPage1251) && HighBytesTakeTwo(kPage1252) &&
              HighBytesTakeTwo(kPageIso8859_2));

// The length in UTF-8 of in[0..n), a word at a time.
size_t Utf8LengthOf(const uint8_t* in, size_t n, const TPage& page)
{
    size_t length = n;
    size_t i = 0;
    for (; n - i >= 8; i += 8) {
        uint64_t word;
        std::memcpy(&word, in + i, 8);
        const uint64_t high = word & kHighBits;
        // The count of high bytes summed into the top byte (without a popcount instruction the
        // library's call costs more).
        length += static_cast<size_t>(((high >> 7) * 0x0101010101010101ull) >> 56);
        // Bytes 0x80..0xBF may be signs of three bytes.
        for (uint64_t low = high & ~(word << 1); low != 0; low &= low - 1) {
            const unsigned at = static_cast<unsigned>(std::countr_zero(low)) / 8;
            length += (page.Seq[in[i + at]] >> 24) - 2u;
        }
    }
    for (; i < n; ++i) length += (page.Seq[in[i]] >> 24) - 1u;
    return length;
}

// Converts in[0..n) into out, storing each byte's whole sequence word: out needs 4 bytes of
// room past the result. Answers the end of the result.
char* ToUtf8Loose(const uint8_t* in, size_t n, char* out, const TPage& page)
{
    size_t i = 0;
    for (; n - i >= 8; i += 8) {
        uint64_t word;
        std::memcpy(&word, in + i, 8);
        if ((word & kHighBits) == 0) {
            std::memcpy(out, &word, 8);
            out += 8;
            continue;
        }
        for (int k = 0; k < 8; ++k, word >>= 8) {
            const uint32_t seq = page.Seq[word & 0xFF];
            std::memcpy(out, &seq, 4);
            out += seq >> 24;
        }
    }
    for (; i < n; ++i) {
        const uint32_t seq = page.Seq[in[i]];
        std::memcpy(out, &seq, 4);
        out += seq >> 24;
    }
    return out;
}

// Measured first, then converted in one pass straight into the result.
std::string ToUtf8(std::string_view bytes, const TPage& page)
{
    const auto* in = reinterpret_cast<const uint8_t*>(bytes.data());
    const size_t n = bytes.size();
    const size_t length = Utf8LengthOf(in, n, page);
    if (length == n) return std::string(bytes);  // plain ASCII
    // A short text is converted on the stack, with room for the last stores, and copied once.
    constexpr size_t kShort = 128;
    if (length <= kShort) {
        char buffer[kShort + 4];
        return std::string(buffer, ToUtf8Loose(in, n, buffer, page));
    }
    std::string out(length, '\0');
    // The last few characters are stored byte by byte so that no word runs past the end.
    size_t tail = n;
    for (size_t room = 0; tail > 0 && room < 4;) room += page.Seq[in[--tail]] >> 24;
    char* o = ToUtf8Loose(in, tail, out.data(), page);
    for (size_t i = tail; i < n; ++i) {
        const uint32_t seq = page.Seq[in[i]];
        for (uint32_t k = 0; k < seq >> 24; ++k) *o++ = static_cast<char>(seq >> (8 * k));
    }
    return out;
}

bool Continuation(uint8_t b) { return (b & 0xC0) == 0x80; }

constexpr uint64_t kLanes = 0x0001000100010001ull;
constexpr uint64_t kTop = 0x8000 * kLanes;

// What a page's basic Cyrillic letters (U+0410..U+044F) take to be turned into its bytes four at a
// time: the top bits of four lanes that are all letters (a value the test never meets when the
// page does not hold them as one run), and the amount each code point is lowered by.
struct TLetterRun {
    uint64_t Letters;
    uint64_t Lowered;
};

TLetterRun LetterRunOf(const TPage& page)
{
    return {page.CyrillicFirst ? kTop : 1, (0x410 - uint64_t{page.CyrillicFirst}) * kLanes};
}

// Whether all four 16-bit lanes of eight bytes of UTF-8 are letters of the basic Cyrillic
// alphabet; their bytes in the page then go to `bytes`, the first in the lowest byte.
bool FourBasicCyrillic(uint64_t word, const TLetterRun& run, uint32_t& bytes)
{
    // Each lane a two-byte sequence, 110xxxxx then 10xxxxxx: the masked lane equals the pattern.
    const uint64_t diff = (word & 0xC0E0 * kLanes) ^ 0x80C0 * kLanes;
    const uint64_t formed = ~(((diff & 0x7FFF * kLanes) + 0x7FFF * kLanes) | diff) & kTop;
    // The code point of every lane stays below 0x800, so no carry crosses a lane.
    const uint64_t cp = (word & 0x001F * kLanes) << 6 | (word >> 8 & 0x003F * kLanes);
    const uint64_t atLeast = (cp + (0x8000 - 0x410) * kLanes) & kTop;
    const uint64_t below = ~(cp + (0x8000 - 0x450) * kLanes) & kTop;
    if ((formed & atLeast & below) != run.Letters) return false;
    uint64_t b = cp - run.Lowered;
    b = (b | b >> 8) & 0x0000FFFF0000FFFFull;
    bytes = static_cast<uint32_t>(b | b >> 16);
    return true;
}

// One character that is neither ASCII nor a basic Cyrillic letter, at p (before end), as one
// byte at o; a malformed byte becomes one '?', as Utf8Next reads it. Answers the next character.
const uint8_t* OtherToByte(const uint8_t* p, const uint8_t* end, char* o, const TPage& page)
{
    const uint8_t b = *p;
    const ptrdiff_t left = end - p;
    if (b < 0x80) {
        *o = static_cast<char>(b);
        return p + 1;
    }
    if (b >= 0xC2 && b < 0xE0 && left >= 2 && Continuation(p[1])) {
        const char32_t c = (b & 0x1Fu) << 6 | (p[1] & 0x3Fu);
        *o = static_cast<char>(c < kFlatEnd ? page.Flat[c] : page.SignByte(c));
        return p + 2;
    }
    if (b >= 0xE0 && b < 0xF0 && left >= 3 && Continuation(p[1]) && Continuation(p[2])) {
        const char32_t c = (b & 0x0Fu) << 12 | (p[1] & 0x3Fu) << 6 | (p[2] & 0x3Fu);
        if (c >= 0x800 && (c < 0xD800 || c > 0xDFFF)) {
            *o = static_cast<char>(page.SignByte(c));
            return p + 3;
        }
    } else if (b >= 0xF0 && b < 0xF8 && left >= 4 && Continuation(p[1]) && Continuation(p[2]) &&
               Continuation(p[3])) {
        const char32_t c = (b & 0x07u) << 18 | (p[1] & 0x3Fu) << 12 | (p[2] & 0x3Fu) << 6 | (p[3] & 0x3Fu);
        if (c >= 0x10000 && c <= 0x10FFFF) {  // no single-byte page holds these
            *o = '?';
            return p + 4;
        }
    }
    *o = '?';
    return p + 1;
}

// The character at p (before end) as one byte at o; a malformed byte becomes one '?', as
// Utf8Next reads it. Answers the next character.
[[gnu::always_inline]] inline const uint8_t* CharToByte(const uint8_t* p, const uint8_t* end, char* o, const TPage& page)
{
    const uint8_t b = *p;
    if (b < 0x80) {
        *o = static_cast<char>(b);
        return p + 1;
    }
    if (b >= 0xC2 && b < 0xE0 && end - p >= 2 && Continuation(p[1])) {
        const char32_t c = (b & 0x1Fu) << 6 | (p[1] & 0x3Fu);
        *o = static_cast<char>(c < kFlatEnd ? page.Flat[c] : page.SignByte(c));
        return p + 2;
    }
    return OtherToByte(p, end, o, page);
}

// UTF-8 into the page's bytes, one per character, at out (room for utf8.size() bytes); answers
// the count. Eight bytes of input go in one step when they are plain ASCII or four basic
// Cyrillic letters, else the characters that begin in them one by one. Nothing past the result
// is touched.
[[gnu::always_inline]] inline size_t FromUtf8Into(std::string_view utf8, char* out, const TPage& page)
{
    const auto* p = reinterpret_cast<const uint8_t*>(utf8.data());
    const uint8_t* const end = p + utf8.size();
    char* o = out;
    const TLetterRun run = LetterRunOf(page);
    while (end - p >= 8) {
        uint64_t word;
        std::memcpy(&word, p, 8);
        if ((word & kHighBits) == 0) {
            std::memcpy(o, &word, 8);
            p += 8;
            o += 8;
            continue;
        }
        uint32_t bytes;
        if (FourBasicCyrillic(word, run, bytes)) {
            std::memcpy(o, &bytes, 4);
            p += 8;
            o += 4;
            continue;
        }
        // A character may run past the eight bytes; the next step starts after it.
        for (const uint8_t* const stop = p + 8; p < stop;) p = CharToByte(p, end, o++, page);
    }
    while (p < end) p = CharToByte(p, end, o++, page);
    return static_cast<size_t>(o - out);
}

std::string FromUtf8(std::string_view utf8, const TPage& page)
{
    std::string out(utf8.size(), '\0');
    out.resize(FromUtf8Into(utf8, out.data(), page));
    return out;
}

}  // namespace

int CodePointToByte(char32_t cp, TCodePage page)
{
    const TPage& p = PageOf(page);
    const uint8_t b = cp < kFlatEnd ? p.Flat[cp] : p.SignByte(cp);
    return b == '?' && cp != U'?' ? -1 : b;
}

char32_t ByteToCodePoint(uint8_t b, TCodePage page) { return PageCodePoint(UpperHalf(page), b); }

std::string Utf8ToCodePage(std::string_view utf8, TCodePage cp) { return FromUtf8(utf8, PageOf(cp)); }

std::string CodePageToUtf8(std::string_view bytes, TCodePage cp) { return ToUtf8(bytes, PageOf(cp)); }

std::string Utf8ToAnsi(std::string_view utf8) { return FromUtf8(utf8, kPageAnsi); }

std::string Utf8ToAnsi(std::string_view utf8, TCodePage cp) { return FromUtf8(utf8, AnsiPageOf(cp)); }

std::string AnsiToUtf8(std::string_view bytes) { return ToUtf8(bytes, kPage1251); }

std::u32string CharsLostInAnsi(std::string_view utf8)
{
    std::u32string lost;
    for (size_t pos = 0; pos < utf8.size();) {
        const char32_t c = Utf8Next(utf8, pos);
        const uint8_t b = c < kFlatEnd ? kPageAnsi.Flat[c] : kPageAnsi.SignByte(c);
        if (b == '?' && c != U'?' && lost.find(c) == std::u32string::npos) lost += c;
    }
    return lost;
}

namespace {

// The text's length in countBytes (1 or 2) bytes, then its bytes in the page, straight into the
// stream's buffer, at its end or within it alike: nothing past the text is touched.
[[gnu::always_inline]] inline void WriteCountedAnsi(TMemoryStream& stream, std::string_view utf8, const TPage& page, int32_t countBytes)
{
    uint8_t* at = stream.WriteRoom(countBytes + static_cast<int32_t>(utf8.size()));
    const auto n = static_cast<uint16_t>(FromUtf8Into(utf8, reinterpret_cast<char*>(at) + countBytes, page));
    at[0] = static_cast<uint8_t>(n);
    if (countBytes == 2) at[1] = static_cast<uint8_t>(n >> 8);
    stream.WriteCommit(countBytes + n);
}

}  // namespace

void WriteAnsiText16(TMemoryStream& stream, std::string_view utf8) { WriteCountedAnsi(stream, utf8, kPageAnsi, 2); }

void WriteAnsiText16(TMemoryStream& stream, std::string_view utf8, TCodePage cp)
{
    WriteCountedAnsi(stream, utf8, AnsiPageOf(cp), 2);
}

void WriteAnsiShortText16(TMemoryStream& stream, std::string_view utf8) { WriteCountedAnsi(stream, utf8, kPageAnsi, 1); }
