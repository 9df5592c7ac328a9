#include "foundation/TextToValue.h"

#include <charconv>
#include <cmath>

namespace {
constexpr double EmptyReal = -1e17;
constexpr int64_t EmptyInt64 = static_cast<int64_t>(0x8000000000000001ULL);

std::string TrimBlanks(const std::string& s)
{
    size_t a = 0, b = s.size();
    while (a < b && static_cast<unsigned char>(s[a]) <= ' ') ++a;
    while (b > a && static_cast<unsigned char>(s[b - 1]) <= ' ') --b;
    return s.substr(a, b - a);
}
}  // namespace

char DecimalSeparatorChar()
{
    return '.';
}

bool StrToFloatPlain(const std::string& text, double& value)
{
    std::string s = TrimBlanks(text);
    for (char& c : s)
        if (c == ',') c = '.';
    const char* first = s.data();
    const char* last = s.data() + s.size();
    if (first != last && *first == '+') ++first;
    // from_chars takes no "inf"/"nan" spelling as a number here: only digits may start one.
    const char* digits = first != last && *first == '-' ? first + 1 : first;
    if (digits == last || !(std::isdigit(static_cast<unsigned char>(*digits)) || *digits == '.')) {
        value = EmptyReal;
        return false;
    }
    double v = 0;
    const auto [end, ec] = std::from_chars(first, last, v, std::chars_format::general);
    if (ec != std::errc() || end != last || !std::isfinite(v)) {
        value = EmptyReal;
        return false;
    }
    value = v;
    return true;
}

bool StrToInt64Plain(const std::string& text, int64_t& value)
{
    std::string s = TrimBlanks(text);
    const char* first = s.data();
    const char* last = s.data() + s.size();
    bool negative = false;
    if (first != last && (*first == '-' || *first == '+')) {
        negative = *first == '-';
        ++first;
    }
    int base = 10;
    if (first != last && *first == '$') {
        base = 16;
        ++first;
    }
    uint64_t magnitude = 0;
    const auto [end, ec] = std::from_chars(first, last, magnitude, base);
    const uint64_t limit = negative ? (1ULL << 63) : (1ULL << 63) - 1;
    if (first == last || ec != std::errc() || end != last || (base == 10 && magnitude > limit)) {
        value = EmptyInt64;
        return false;
    }
    // "$" hexadecimal wraps into the signed range as the 64-bit reader does.
    value = negative ? static_cast<int64_t>(0 - magnitude) : static_cast<int64_t>(magnitude);
    return true;
}
