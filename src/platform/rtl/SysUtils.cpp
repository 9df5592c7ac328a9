/*
 * Turns numbers into text and back, and trims, case-maps, compares and searches UTF-8 text. The
 * throwing and defaulting number readers rest on the Try readers, which return false on bad text
 * and write their result only on success. The linguistic comparisons walk two texts character by
 * character, lower-case each one and compare primary weights; AnsiSameTextKey writes out those
 * same weights, so a change to the weights changes comparison and keys together. StringReplace
 * relies on the Unicode upper-casing for its search ignoring case. FormatSettings is the shared
 * state, read here for the default decimal separator.
 */
#include "platform/rtl/SysUtils.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <cmath>
#include <limits>
#include <locale.h>
#include <stdlib.h>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/RtlConsts.h"
#include "platform/rtl/StrTables.h"
#include "platform/rtl/Utf8.h"

// The float readers that take no separator look at DecimalSeparator here on each call, so changing
// it changes at once what they accept.
TFormatSettings FormatSettings;

// ---------------------------------------------------------------- integers

std::string IntToStr(int64_t value) { return std::to_string(value); }

// Negative values show their 64-bit two's complement pattern, so -1 gives sixteen F's. digits is a
// minimum width and never cuts: IntToHex(10, 4) gives "000A".
std::string IntToHex(int64_t value, int digits)
{
    static const char kHex[] = "0123456789ABCDEF";
    auto u = static_cast<uint64_t>(value);
    std::string s;
    // The body runs before the test so that zero still gives one digit.
    do {
        s.insert(s.begin(), kHex[u & 15]);
        u >>= 4;
    } while (u);
    // The size is cast to int so that a negative digits compares as signed and adds no padding.
    if (static_cast<int>(s.size()) < digits) s.insert(0, static_cast<size_t>(digits) - s.size(), '0');
    return s;
}

namespace {

// Reads an integer of `bits` width; hexadecimal may use the unsigned range and wraps.
bool ParseInteger(std::string_view s, int bits, int64_t& out)
{
    size_t i = 0;
    while (i < s.size() && s[i] == ' ') ++i;
    bool neg = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) neg = s[i++] == '-';
    bool hex = false;
    if (i < s.size() && s[i] == '$') { hex = true; ++i; }
    else if (i + 1 < s.size() && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) { hex = true; i += 2; }
    // Nothing left after the blanks, sign and prefix means there is no digit: "", "-", "$" and
    // "0x" all fail here.
    if (i >= s.size()) return false;
    // The largest magnitude allowed. For 32 bits it is 2147483647, or 2147483648 after a minus,
    // and 4294967295 in hexadecimal. A shift by 64 would be undefined, hence the separate 64-bit
    // case.
    const uint64_t limit = hex ? (bits == 64 ? ~0ULL : (1ULL << bits) - 1)
                               : (neg ? (1ULL << (bits - 1)) : (1ULL << (bits - 1)) - 1);
    uint64_t v = 0;
    for (; i < s.size(); ++i) {
        const char c = s[i];
        unsigned d;
        if (c >= '0' && c <= '9') d = static_cast<unsigned>(c - '0');
        else if (hex && c >= 'a' && c <= 'f') d = static_cast<unsigned>(c - 'a' + 10);
        else if (hex && c >= 'A' && c <= 'F') d = static_cast<unsigned>(c - 'A' + 10);
        else return false;
        const unsigned base = hex ? 16 : 10;
        // Tests before multiplying, so v never overflows. For "2147483648" in 32 bits, v is
        // 214748364 and d is 8; (2147483647 - 8) / 10 is 214748363, so the text is refused. After
        // a minus the limit is one higher and the same digits pass.
        if (v > (limit - d) / base) return false;
        v = v * base + d;
    }
    if (hex && bits < 64 && v >= (1ULL << (bits - 1))) {
        // Hexadecimal above the signed range gives the two's complement value.
        out = static_cast<int64_t>(v) - static_cast<int64_t>(1ULL << bits);
    } else {
        out = static_cast<int64_t>(v);
    }
    // Negating as unsigned keeps the lowest 64-bit value defined: its magnitude does not fit a
    // signed integer, but 0 - 2^63 wraps back to the same bits.
    if (neg) out = static_cast<int64_t>(0 - static_cast<uint64_t>(out));
    return true;
}

[[noreturn]] void RaiseNotInteger(std::string_view s)
{
    throw EConvertError(FmtLoadStr(SInvalidInteger, {std::string(s)}));
}

}  // namespace

bool TryStrToInt(std::string_view s, int32_t& value)
{
    int64_t v;
    // A failed read leaves value as the caller had it.
    if (!ParseInteger(s, 32, v)) return false;
    value = static_cast<int32_t>(v);
    return true;
}

bool TryStrToInt64(std::string_view s, int64_t& value) { return ParseInteger(s, 64, value); }

int32_t StrToInt(std::string_view s)
{
    int32_t v;
    if (!TryStrToInt(s, v)) RaiseNotInteger(s);
    return v;
}

int64_t StrToInt64(std::string_view s)
{
    int64_t v;
    if (!TryStrToInt64(s, v)) RaiseNotInteger(s);
    return v;
}

int32_t StrToIntDef(std::string_view s, int32_t def)
{
    int32_t v;
    return TryStrToInt(s, v) ? v : def;
}

// ---------------------------------------------------------------- floats

bool TryStrToFloat(std::string_view s, double& value)
{
    return TryStrToFloat(s, value, FormatSettings.DecimalSeparator);
}

// Checks the text by hand and copies it into t with "." as the separator, then lets from_chars
// convert t. The grammar therefore does not depend on the locale, and words such as "inf" or "nan"
// never reach the conversion.
bool TryStrToFloat(std::string_view s, double& value, std::string_view decimalSeparator)
{
    size_t b = 0, e = s.size();
    while (b < e && static_cast<unsigned char>(s[b]) <= ' ') ++b;
    while (e > b && static_cast<unsigned char>(s[e - 1]) <= ' ') --e;
    // Rebuild the number in the neutral syntax, checking it on the way.
    std::string t;
    t.reserve(e - b);
    size_t i = b;
    // A leading plus is dropped because from_chars does not accept one; in the exponent it does,
    // so there the sign is copied.
    if (i < e && (s[i] == '+' || s[i] == '-')) { if (s[i] == '-') t += '-'; ++i; }
    int digits = 0;
    while (i < e && s[i] >= '0' && s[i] <= '9') { t += s[i++]; ++digits; }
    // The test i < e keeps a blank separator from matching inside the trimmed tail. An empty
    // separator means that only whole digits and an exponent are read.
    if (!decimalSeparator.empty() && s.substr(i, decimalSeparator.size()) == decimalSeparator && i < e) {
        i += decimalSeparator.size();
        t += '.';
        while (i < e && s[i] >= '0' && s[i] <= '9') { t += s[i++]; ++digits; }
    }
    // Digits on one side of the separator are enough, so "5." and ".5" pass while "." and "e5"
    // fail.
    if (digits == 0) return false;
    if (i < e && (s[i] == 'e' || s[i] == 'E')) {
        t += 'e';
        ++i;
        if (i < e && (s[i] == '+' || s[i] == '-')) t += s[i++];
        int expDigits = 0;
        while (i < e && s[i] >= '0' && s[i] <= '9') { t += s[i++]; ++expDigits; }
        if (expDigits == 0) return false;
    }
    if (i != e) return false;
    double v = 0;
    const char* first = t.data();
    const auto r = std::from_chars(first, first + t.size(), v);
    // from_chars reports overflow and underflow with the same code and leaves v alone, so strtod_l
    // tells them apart: "1e400" gives infinity and is refused, "1e-400" gives a value near zero
    // and reads as 0. The "C" locale makes it expect the "." that t holds.
    if (r.ec == std::errc::result_out_of_range) {
        // Underflow reads as zero; overflow is not a number we can hold.
        static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", nullptr);
        if (std::fabs(strtod_l(t.c_str(), nullptr, cLocale)) > 1.0) return false;
        v = 0;
    } else if (r.ec != std::errc() || r.ptr != first + t.size()) {
        return false;
    }
    if (!std::isfinite(v)) return false;
    value = v;
    return true;
}

double StrToFloat(std::string_view s) { return StrToFloat(s, FormatSettings.DecimalSeparator); }

double StrToFloat(std::string_view s, std::string_view decimalSeparator)
{
    double v;
    if (!TryStrToFloat(s, v, decimalSeparator))
        throw EConvertError(FmtLoadStr(SInvalidFloat, {std::string(s)}));
    return v;
}

// ---------------------------------------------------------------- trimming and ASCII case

namespace {
// Without the cast, where char is signed, the bytes of non-ASCII characters would be negative and
// count as blanks.
inline bool IsTrimmed(char c) { return static_cast<unsigned char>(c) <= ' '; }
}

std::string Trim(std::string_view s)
{
    size_t b = 0, e = s.size();
    while (b < e && IsTrimmed(s[b])) ++b;
    while (e > b && IsTrimmed(s[e - 1])) --e;
    // For a text of blanks only, b has reached e and the result is empty.
    return std::string(s.substr(b, e - b));
}

std::string TrimLeft(std::string_view s)
{
    size_t b = 0;
    while (b < s.size() && IsTrimmed(s[b])) ++b;
    return std::string(s.substr(b));
}

std::string TrimRight(std::string_view s)
{
    size_t e = s.size();
    while (e > 0 && IsTrimmed(s[e - 1])) --e;
    return std::string(s.substr(0, e));
}

std::string UpperCase(std::string_view s)
{
    std::string r(s);
    // Bytes from 0x80 up are left alone, so multi-byte characters pass through unchanged.
    for (char& c : r)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    return r;
}

std::string LowerCase(std::string_view s)
{
    std::string r(s);
    for (char& c : r)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    return r;
}

int CompareStr(std::string_view a, std::string_view b)
{
    const int c = a.compare(b);
    // compare may answer any number; only its sign is kept. Bytes compare as unsigned, so valid
    // UTF-8 sorts in code point order.
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

// Both sides are folded to upper case, which places "_" (0x5F) after the letters: "a_" sorts after
// "ab".
int CompareText(std::string_view a, std::string_view b) { return CompareStr(UpperCase(a), UpperCase(b)); }

bool SameText(std::string_view a, std::string_view b)
{
    // ASCII folding keeps the length, so unequal sizes settle the answer without making the two
    // copies.
    return a.size() == b.size() && CompareText(a, b) == 0;
}

// ---------------------------------------------------------------- Unicode case

char32_t UnicodeLower(char32_t c)
{
    if (c < 0x80) return (c >= 'A' && c <= 'Z') ? c + 32 : c;
    // Latin-1 capitals lie 32 below their small letters; 0xD7 is the multiplication sign and has
    // no case.
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 32;
    if (c >= 0x100 && c <= 0x17F) {
        if (c == 0x130) return 'i';
        if (c == 0x178) return 0xFF;
        // In these runs capitals are even and the small letter follows, so setting the low bit
        // lowers a capital and leaves a small letter alone: 0x104 becomes 0x105, and 0x105 stays.
        if ((c >= 0x100 && c <= 0x137) || (c >= 0x14A && c <= 0x177)) return c | 1;
        // Here the parity is reversed, capitals being odd: 0x141 becomes 0x142.
        if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E)) return (c & 1) ? c + 1 : c;
        return c;
    }
    // 0x3A2 is unassigned; adding 32 would turn it into the final sigma 0x3C2.
    if (c >= 0x391 && c <= 0x3AB && c != 0x3A2) return c + 32;
    if (c >= 0x400 && c <= 0x40F) return c + 80;
    if (c >= 0x410 && c <= 0x42F) return c + 32;
    if ((c >= 0x460 && c <= 0x481) || (c >= 0x48A && c <= 0x4BF) || (c >= 0x4D0 && c <= 0x52F)) return c | 1;
    // This letter's small form lies at the end of the block, away from the odd and even pairs that
    // follow.
    if (c == 0x4C0) return 0x4CF;
    if (c >= 0x4C1 && c <= 0x4CE) return (c & 1) ? c + 1 : c;
    return c;
}

char32_t UnicodeUpper(char32_t c)
{
    if (c < 0x80) return (c >= 'a' && c <= 'z') ? c - 32 : c;
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 32;
    if (c == 0xFF) return 0x178;
    // The micro sign becomes the Greek capital Mu. Like dotless i, long s and final sigma below,
    // it does not come back through UnicodeLower.
    if (c == 0xB5) return 0x39C;
    if (c >= 0x100 && c <= 0x17F) {
        if (c == 0x131) return 'I';
        if (c == 0x17F) return 'S';
        if ((c >= 0x100 && c <= 0x137) || (c >= 0x14A && c <= 0x177)) return c & ~char32_t(1);
        if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E)) return (c & 1) ? c : c - 1;
        return c;
    }
    if (c >= 0x3B1 && c <= 0x3CB && c != 0x3C2) return c - 32;
    // Final sigma shares its capital with the ordinary sigma 0x3C3; subtracting 32 would give the
    // unassigned 0x3A2.
    if (c == 0x3C2) return 0x3A3;
    if (c >= 0x430 && c <= 0x44F) return c - 32;
    if (c >= 0x450 && c <= 0x45F) return c - 80;
    if ((c >= 0x460 && c <= 0x481) || (c >= 0x48A && c <= 0x4BF) || (c >= 0x4D0 && c <= 0x52F)) return c & ~char32_t(1);
    if (c == 0x4CF) return 0x4C0;
    if (c >= 0x4C1 && c <= 0x4CE) return (c & 1) ? c : c - 1;
    return c;
}

namespace {

template <class F>
std::string MapCase(std::string_view s, F f)
{
    std::string r;
    r.reserve(s.size());
    for (size_t pos = 0; pos < s.size();) {
        const size_t start = pos;
        const char32_t c = Utf8Next(s, pos);
        // A byte that is not UTF-8 decodes as U+FFFD taking one byte: keep it as it was.
        const bool invalid = c == 0xFFFD && pos - start == 1;
        // A real U+FFFD in the text takes three bytes, so it goes through the mapping like any
        // other character.
        if (invalid) r += s[start];
        else Utf8Append(r, f(c));
    }
    return r;
}

}  // namespace

std::string AnsiUpperCase(std::string_view s) { return MapCase(s, UnicodeUpper); }
std::string AnsiLowerCase(std::string_view s) { return MapCase(s, UnicodeLower); }

// ---------------------------------------------------------------- linguistic comparison

namespace {

// Base letters of U+00E0..U+017F (after lower-casing); '?' for non-letters.
constexpr char kLatinBase[] =
    "aaaaaaaceeeeiiiidnooooo?ouuuuyzy"                                   // 00E0..00FF
    "aaaaaaccccccccddddeeeeeeeeeegggggggghhhhiiiiiiiiiiiijjkkklllllllll"   // 0100..0141
    "lnnnnnnnnnoooooooorrrrrrsssssssstttttt"                              // 0142..0167
    "uuuuuuuuuuuuwwyyyzzzzzzs";                                           // 0168..017F
// One letter too many or too few would shift the base letter of each later code point. The -1
// leaves out the terminating zero.
static_assert(sizeof(kLatinBase) - 1 == 0x180 - 0xE0, "one base letter per code point");

// Primary sort weight of a lower-cased code point: symbols, then digits, then letters by
// script in alphabet order, accented letters right after their base letter.
constexpr uint32_t PrimaryWeight(char32_t c)
{
    if (c >= '0' && c <= '9') return 0x200000 + (c - '0');
    // Each base letter owns 0x200 weights, and its accented forms use offsets 1 to 0xA0 within
    // them. For U+0105 that is 0x300000 + 0x26, between "a" at 0x300000 and "b" at 0x300200. The
    // last place, 0x1FF, goes to U+00DF, so it follows every form of "s".
    if (c >= 'a' && c <= 'z') return 0x300000 + (c - 'a') * 0x200;
    if (c == 0xDF) return 0x300000 + ('s' - 'a') * 0x200 + 0x1FF;
    if (c >= 0xE0 && c <= 0x17F && kLatinBase[c - 0xE0] != '?')
        return 0x300000 + static_cast<uint32_t>(kLatinBase[c - 0xE0] - 'a') * 0x200 + (c - 0xDF);
    if (c >= 0x3B1 && c <= 0x3C9) return 0x400000 + c;
    // The step of 8 leaves room for the letters placed in between below: 0x435 weighs 0x500028,
    // 0x451 weighs 0x500029, and the next letter starts at 0x500030.
    if (c >= 0x430 && c <= 0x44F) return 0x500000 + (c - 0x430) * 8;
    switch (c) {
    case 0x451: return 0x500000 + (0x435 - 0x430) * 8 + 1;  // ё after е
    case 0x454: return 0x500000 + (0x435 - 0x430) * 8 + 2;  // є
    case 0x456: return 0x500000 + (0x438 - 0x430) * 8 + 1;  // і after и
    case 0x457: return 0x500000 + (0x438 - 0x430) * 8 + 2;  // ї
    case 0x491: return 0x500000 + (0x433 - 0x430) * 8 + 1;  // ґ after г
    case 0x45E: return 0x500000 + (0x443 - 0x430) * 8 + 1;  // ў after у
    default: break;
    }
    if (c >= 0x400 && c <= 0x52F) return 0x580000 + c;
    // Adding 1 keeps these weights above zero while they stay far below the digits. Characters
    // that no rule here covers sort after all letters.
    if (c < 0x80 || (c >= 0x80 && c < 0xC0) || c == 0xD7 || c == 0xF7) return 1 + c;
    return 0x600000 + c;
}

// Primary weights of the ASCII characters after lower-casing.
constexpr auto kAsciiWeight = [] {
    std::array<uint32_t, 128> w{};
    // Capitals already hold the weight of their small letter, so the ASCII path needs no folding
    // at run time.
    for (char32_t c = 0; c < 128; ++c) w[c] = PrimaryWeight(c >= 'A' && c <= 'Z' ? c + 32 : c);
    return w;
}();

int Sign(int64_t d) { return d < 0 ? -1 : (d > 0 ? 1 : 0); }

bool IsContinuationAt(std::string_view s, size_t p)
{
    return p < s.size() && (static_cast<unsigned char>(s[p]) & 0xC0) == 0x80;
}

// Where the comparison may start: the end of the common bytes, moved back to a character start.
// A character never takes in a byte that is not a continuation byte, so with none at that point
// in either text, both texts decode the same characters before it.
size_t CommonStart(std::string_view a, std::string_view b)
{
    // For U+0105 (C4 85) against U+0107 (C4 87) one byte is equal, but position 1 is a
    // continuation byte, so the start moves back to 0 and both characters are decoded whole.
    const size_t n = std::min(a.size(), b.size());
    size_t p = 0;
    while (p + 8 <= n && std::memcmp(a.data() + p, b.data() + p, 8) == 0) p += 8;
    while (p < n && a[p] == b[p]) ++p;
    while (p > 0 && (IsContinuationAt(a, p) || IsContinuationAt(b, p))) --p;
    return p;
}

// The first difference in primary weight decides at once, while a difference of case is only
// remembered. "Ab" against "ac" notes the capital, then "b" before "c" gives -1; "Ab" against "ab"
// has nothing else to go by and gives 1.
int LinguisticCompare(std::string_view a, std::string_view b, bool ignoreCase)
{
    // Equal characters decide nothing, so the common start is skipped.
    size_t pa = CommonStart(a, b), pb = pa;
    int caseDiff = 0;
    while (pa < a.size() && pb < b.size()) {
        const auto xa = static_cast<unsigned char>(a[pa]), xb = static_cast<unsigned char>(b[pb]);
        // The combined value is below 0x80 only when both bytes are ASCII, which spares the
        // decoding.
        if ((xa | xb) < 0x80) {
            ++pa;
            ++pb;
            if (xa == xb) continue;
            const uint32_t wa = kAsciiWeight[xa], wb = kAsciiWeight[xb];
            if (wa != wb) return wa < wb ? -1 : 1;
            // Equal weights with different bytes mean one letter in two cases, so looking at one
            // side is enough.
            if (caseDiff == 0 && !ignoreCase) caseDiff = (xa >= 'a' && xa <= 'z') ? -1 : 1;
            continue;
        }
        const char32_t ca = Utf8Next(a, pa);
        const char32_t cb = Utf8Next(b, pb);
        if (ca == cb) continue;
        const char32_t la = UnicodeLower(ca), lb = UnicodeLower(cb);
        const uint32_t wa = PrimaryWeight(la), wb = PrimaryWeight(lb);
        if (wa != wb) return wa < wb ? -1 : 1;
        // Same letter in another case: lower case sorts first, decided only at the end.
        if (caseDiff == 0 && !ignoreCase) caseDiff = (ca == la) ? -1 : 1;
    }
    const bool endA = pa >= a.size(), endB = pb >= b.size();
    // A text that is the start of the other sorts first, even over a remembered case difference:
    // "Ab" comes before "abc".
    if (!endA || !endB) return endA ? -1 : 1;
    return caseDiff;
}

}  // namespace

int AnsiCompareStr(std::string_view a, std::string_view b)
{
    const int r = LinguisticCompare(a, b, false);
    if (r != 0) return r;
    return Sign(a.compare(b));  // only differently encoded texts remain
}

int AnsiCompareText(std::string_view a, std::string_view b) { return LinguisticCompare(a, b, true); }

bool AnsiSameText(std::string_view a, std::string_view b) { return AnsiCompareText(a, b) == 0; }

std::string AnsiSameTextKey(std::string_view s)
{
    // The comparison ignoring case tells characters apart by their primary weights alone.
    std::string key;
    // A character takes at least one byte and gives three, so this is the most the key can need.
    key.reserve(s.size() * 3);
    for (size_t p = 0; p < s.size();) {
        const auto x = static_cast<unsigned char>(s[p]);
        uint32_t w;
        if (x < 0x80) {
            w = kAsciiWeight[x];
            ++p;
        } else {
            w = PrimaryWeight(UnicodeLower(Utf8Next(s, p)));
        }
        // Weights go up to 0x600000 + 0x10FFFF, which fits three bytes. The fixed width keeps
        // neighbouring weights from running together: "a" and "A" both give 30 00 00.
        key.push_back(static_cast<char>(w >> 16));
        key.push_back(static_cast<char>(w >> 8));
        key.push_back(static_cast<char>(w));
    }
    return key;
}
// Comparing bytes agrees with AnsiCompareStr, which answers 0 only for identical bytes.
bool AnsiSameStr(std::string_view a, std::string_view b) { return a == b; }

std::string StringReplace(std::string_view s, std::string_view from, std::string_view to, unsigned flags)
{
    // An empty search text would match at every position without moving on, so replacing all would
    // never end.
    if (from.empty()) return std::string(s);
    std::string hay, needle;
    std::string_view h = s, n = from;
    if (flags & rfIgnoreCase) {
        // Positions found in the mapped copy are used to cut s itself, so both must have the same
        // byte length; a letter that shrinks would shift all positions after it.
        hay = AnsiUpperCase(s);
        needle = AnsiUpperCase(from);
        // Case mapping keeps byte lengths for the scripts we map except a few letters;
        // fall back to an exact search when it did not.
        if (hay.size() == s.size() && needle.size() == from.size()) { h = hay; n = needle; }
    }
    std::string r;
    size_t pos = 0;
    while (true) {
        const size_t f = h.find(n, pos);
        if (f == std::string_view::npos) break;
        r.append(s.substr(pos, f - pos));
        r.append(to);
        // The search goes on after the match in the source and never looks into inserted text, so
        // replacing "a" with "aa" ends. Matches do not overlap: "aaa" with "aa" replaced by "b"
        // gives "ba".
        pos = f + from.size();
        if (!(flags & rfReplaceAll)) break;
    }
    r.append(s.substr(pos));
    return r;
}
