#include "foundation/Symbols16.h"

#include "foundation/EmptyValues.h"
#include "foundation/MsgBox16.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Utf8.h"

namespace {

// The value of a base-36 digit, or -1.
int DigitValue(char32_t c)
{
    if (c >= '0' && c <= '9') return static_cast<int>(c - '0');
    if (c >= 'A' && c <= 'Z') return static_cast<int>(c - 'A') + 10;
    if (c >= 'a' && c <= 'z') return static_cast<int>(c - 'a') + 10;
    return -1;
}

char DigitChar(int d)
{
    return static_cast<char>(d < 10 ? '0' + d : 'A' + d - 10);
}

constexpr int32_t TopWeight = 60466176;  // 36^5
constexpr int32_t SymbolLimit3 = 46656;  // 36^3

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Zero is written as nothing: a series counting down ends on its bare prefix.
std::string NumberWithoutZeros(int32_t n)
{
    return n == 0 ? std::string() : std::to_string(n);
}

}  // namespace

int SymbolToInt16(const std::string& text, int32_t& value)
{
    value = EmptyInt;
    const std::u32string chars = Utf8Decode(text);
    int32_t result = 0;
    int32_t weight = 1;
    int places = 0;
    for (size_t i = chars.size(); i-- > 0;) {
        if (chars[i] == ' ') continue;
        const int d = DigitValue(chars[i]);
        if (d < 0) return static_cast<int>(i) + 1;
        if (places == 5) return -static_cast<int>(i) - 1;
        result += d * weight;
        if (places < 4) weight *= 36;
        ++places;
    }
    if (places > 0) value = result;
    return 0;
}

int ParseSymbolPrefix16(const std::string& text, int n, int32_t& value)
{
    const std::string prefix = Utf8Left(text, n < 0 ? 0 : static_cast<size_t>(n));
    const int rc = SymbolToInt16(prefix, value);
    if (rc > 0)
        ShowErrorFmtId(50524, {prefix});
    else if (rc < 0)
        ShowErrorFmtId(50525, {prefix});
    return rc;
}

int ParseSymbol3_16(const std::string& text, int n, uint16_t& code)
{
    code = EmptyWord;
    int32_t value = EmptyInt;
    int rc = ParseSymbolPrefix16(text, n, value);
    if (rc != 0) return rc;
    if (value == EmptyInt) return 0;
    if (value >= SymbolLimit3) {
        ShowErrorFmtId(50526, {Utf8Left(text, n < 0 ? 0 : static_cast<size_t>(n))});
        return 3;
    }
    code = static_cast<uint16_t>(value);
    return 0;
}

std::string IntToSymbol16(int32_t value, int width)
{
    const bool trim = width <= 0;
    if (trim) width = 5;
    std::string out;
    // A return section's number is negative: its symbol is that of the magnitude. MaxInt is the
    // number of a section not numbered yet.
    if (value != EmptyInt && value != INT32_MAX && value != -INT32_MAX) {
        // Widened: the least number has no 32-bit magnitude.
        int64_t rest = value < 0 ? -int64_t{value} : value;
        for (int32_t w = TopWeight; w > 0 && static_cast<int>(out.size()) < width; w /= 36) {
            const int d = static_cast<int>(rest / w);
            rest %= w;
            if (d > 0 || !out.empty() || w == 1) out += DigitChar(d);
        }
    }
    if (trim) return out;
    out.resize(static_cast<size_t>(width), ' ');
    return out;
}

std::string WordToSymbol16(uint16_t code, int width)
{
    return IntToSymbol16(code == EmptyWord ? EmptyInt : static_cast<int32_t>(code), width);
}

bool LongestDigitRun(const std::string& text, size_t& start, size_t& length)
{
    start = length = 0;
    for (size_t i = 0; i < text.size();) {
        if (!IsDigit(text[i])) {
            ++i;
            continue;
        }
        size_t j = i;
        while (j < text.size() && IsDigit(text[j])) ++j;
        if (j - i > length) {
            start = i;
            length = j - i;
        }
        i = j;
    }
    return length > 0;
}

bool IncSymbolNumber(const std::string& text, std::string& result, int step)
{
    const std::string t = Trim(text);
    if (t.empty()) {
        result = text;
        return false;
    }
    if (t == "-") {
        result = "0";
        return true;
    }
    if (t == "0" || t == "O") {
        result = std::to_string(step);
        return true;
    }
    size_t runStart = 0, runLen = 0;
    if (!LongestDigitRun(t, runStart, runLen)) {
        result = std::to_string(step) + t;
        return true;
    }
    int32_t n = 0;
    for (size_t i = runStart; i < runStart + runLen && n < 32767; ++i) n = n * 10 + (t[i] - '0');
    if (n > 32767) n = 32767;

    const bool descending = t[0] == '-' || t[0] == '0' || t[0] == 'O';
    if (!descending) {
        result = t.substr(0, runStart) + NumberWithoutZeros(n + step) + t.substr(runStart + runLen);
        return true;
    }
    if (n < step) {
        result = t.substr(1);
        return true;
    }
    // A run that starts the text keeps its first character, the series' "0" prefix.
    const size_t keep = runStart == 0 ? 1 : 0;
    result = t.substr(0, runStart + keep) + NumberWithoutZeros(n - step) + t.substr(runStart + runLen);
    return true;
}
