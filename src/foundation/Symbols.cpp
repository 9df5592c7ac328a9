#include "foundation/Symbols.h"

#include <algorithm>
#include <climits>

#include "foundation/EmptyValues.h"
#include "foundation/MsgBox.h"
#include "foundation/TextToValue.h"
#include "platform/rtl/StrTables.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Utf8.h"

bool DesignationInsertBefore = false;

namespace {

int DigitOf(char32_t c)
{
    if (c >= U'0' && c <= U'9') return static_cast<int>(c - U'0');
    if (c >= U'A' && c <= U'Z') return static_cast<int>(c - U'A') + 10;
    if (c >= U'a' && c <= U'z') return static_cast<int>(c - U'a') + 10;
    return -1;
}

bool IsDecimal(char32_t c) { return c >= U'0' && c <= U'9'; }

// Decimal digits as a number, saturated far beyond any designation.
int64_t DigitsValue(const std::u32string& s, size_t from, size_t count)
{
    int64_t v = 0;
    for (size_t i = from; i < from + count; ++i) v = std::min<int64_t>(v * 10 + (s[i] - U'0'), 1000000000000000LL);
    return v;
}

int32_t Saturate(int64_t v)
{
    return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN + 2, INT32_MAX));
}

// The longest run of decimal digits (the first of equally long ones); count 0 without digits.
void LongestDigitRun(const std::u32string& s, size_t& start, size_t& count)
{
    start = 0;
    count = 0;
    for (size_t i = 0; i < s.size();) {
        if (!IsDecimal(s[i])) {
            ++i;
            continue;
        }
        size_t j = i;
        while (j < s.size() && IsDecimal(s[j])) ++j;
        if (j - i > count) {
            start = i;
            count = j - i;
        }
        i = j;
    }
}

std::string FitDesignationParts(std::u32string prefix, const std::string& number, std::u32string suffix, int32_t maxLength)
{
    const int64_t total = static_cast<int64_t>(prefix.size() + Utf8Length(number) + suffix.size());
    if (maxLength > 0 && total > maxLength) {
        const size_t excess = static_cast<size_t>(total - maxLength);
        if (prefix.size() >= excess) {
            prefix.resize(prefix.size() - excess);
        } else {
            const size_t fromSuffix = excess - prefix.size();
            prefix.clear();
            suffix.resize(suffix.size() > fromSuffix ? suffix.size() - fromSuffix : 0);
        }
    }
    return Utf8Encode(prefix) + number + Utf8Encode(suffix);
}

bool IsBlank(const std::string& s) { return Trim(s).empty(); }

}  // namespace

int32_t SymbolToInt(const std::string& text, int32_t& value)
{
    const std::u32string s = Utf8Decode(text);
    int64_t v = 0, weight = 1;
    int places = 0;
    for (size_t i = s.size(); i-- > 0;) {
        if (s[i] == U' ') continue;
        const int d = DigitOf(s[i]);
        if (d < 0) {
            value = EmptyInt;
            return static_cast<int32_t>(i + 1);
        }
        if (++places > 5) {
            value = EmptyInt;
            return -static_cast<int32_t>(i + 1);
        }
        v += d * weight;
        weight *= 36;
    }
    value = places == 0 ? EmptyInt : static_cast<int32_t>(v);
    return 0;
}

int32_t SymbolToIntChecked(const std::string& text, int32_t& value)
{
    if (IsBlank(text)) {
        value = EmptyInt;
        CheckResult->Reset();
        return 0;
    }
    const int32_t result = SymbolToInt(text, value);
    if (result == 0) {
        CheckResult->Reset();
        return 0;
    }
    const uint32_t code = result > 0 ? 2622 : 2623;
    const TFormatArgs args = result > 0 ? TFormatArgs{} : TFormatArgs{text};
    CheckResult->SetKind(ckSymbolError);
    CheckResult->InputText = text;
    CheckResult->ValueType = vtSymbol;
    CheckResult->SymbolErrorText = FmtLoadStr(code, args);
    ShowErrorFmtById(code, args);
    value = EmptyInt;
    return result;
}

void IntToSymbol(int32_t value, int32_t width, std::string& text)
{
    const int32_t w = width == 0 ? 5 : width;
    text.assign(static_cast<size_t>(std::max(w, 0)), ' ');
    int64_t v = value;
    if (v < 0) v = -v;
    if (value != EmptyInt && v != INT32_MAX) {
        static const char* digits = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
        std::string d;
        do {
            d.insert(d.begin(), digits[v % 36]);
            v /= 36;
        } while (v > 0);
        for (size_t i = 0; i < d.size() && i < text.size(); ++i) text[i] = d[i];
    }
    if (width == 0) text = Trim(text);
}

void WordToSymbol(uint16_t value, int32_t width, std::string& text)
{
    IntToSymbol(value == EmptyWord ? EmptyInt : value, width, text);
}

void IncrementNumberInText(std::string& text, int32_t step, int32_t maxLength)
{
    if (IsBlank(text)) return;
    std::u32string s = Utf8Decode(text);
    const size_t before = s.size();
    size_t end = s.size();
    while (end > 0 && !IsDecimal(s[end - 1])) --end;
    if (end == 0) {
        s = Utf8Decode(std::to_string(step)) + s;
        if (maxLength >= 0 && s.size() > static_cast<size_t>(maxLength)) s.resize(static_cast<size_t>(maxLength));
    } else {
        size_t start = end;
        while (start > 0 && IsDecimal(s[start - 1])) --start;
        int64_t n = DigitsValue(s, start, end - start);
        if (start > 0 && s[start - 1] == U'-') {
            --start;
            n = -n;
        }
        s.replace(start, end - start, Utf8Decode(std::to_string(n + step)));
        if (maxLength >= 0 && before > static_cast<size_t>(maxLength)) s.resize(static_cast<size_t>(maxLength));
    }
    text = Utf8Encode(s);
}

void IncSymbolDigits(int32_t& symbol, int32_t step)
{
    std::string text;
    IntToSymbol(symbol, 5, text);
    IncrementNumberInText(text, step, 5);
    SymbolToIntChecked(text, symbol);
}

void AdvanceSymbol(int32_t& symbol, int32_t step)
{
    if (symbol == INT32_MAX) return;
    std::string text;
    IntToSymbol(symbol, 0, text);
    int64_t result;
    if (!text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        const int64_t decimal = std::stoll(text) + step;
        if (decimal < 1 || decimal > 99999) {
            symbol = EmptyInt;
            return;
        }
        int32_t v;
        SymbolToInt(std::to_string(decimal), v);
        result = v;
    } else {
        result = static_cast<int64_t>(symbol) + step;
    }
    symbol = result >= 0 && result <= MaxIntSymbol ? static_cast<int32_t>(result) : EmptyInt;
}

void AdvanceWordSymbol(uint16_t& symbol, int32_t step)
{
    int32_t s = symbol == EmptyWord ? EmptyInt : symbol;
    AdvanceSymbol(s, step);
    symbol = s == EmptyInt || s < 0 || s > MaxWordSymbol ? EmptyWord : static_cast<uint16_t>(s);
}

int32_t SymbolToDecimal(int32_t symbol)
{
    if (symbol == EmptyInt || symbol <= 0 || symbol > MaxIntSymbol) return EmptyInt;
    std::string text;
    IntToSymbol(symbol, 0, text);
    if (!std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) return EmptyInt;
    return std::stoi(text);
}

int32_t DefaultDesignationStep()
{
    return DesignationInsertBefore ? -100 : 100;
}

int32_t DesignationNumber(const std::string& text)
{
    if (IsBlank(text)) return EmptyInt;
    const std::u32string s = Utf8Decode(AnsiUpperCase(Trim(text)));
    const bool negative = s[0] == U'-' || s[0] == U'0' || s[0] == U'O';
    const int64_t base = s[0] == U'-' ? 0 : -1000000000LL;
    size_t start, count;
    LongestDigitRun(s, start, count);
    if (count == 0) return negative ? 0 : EmptyInt;
    const int64_t n = DigitsValue(s, start, count);
    return Saturate(negative ? base - n : n);
}

int32_t CompareDesignations(const std::string& a, const std::string& b, bool byLength)
{
    int64_t na = DesignationNumber(a), nb = DesignationNumber(b);
    if (na < 0 && nb < 0) {
        na = -na;
        nb = -nb;
    }
    if (na != nb) return na < nb ? -1 : 1;
    if (byLength) {
        const size_t la = Utf8Length(a), lb = Utf8Length(b);
        if (la != lb) return la < lb ? -1 : 1;
    }
    return AnsiCompareStr(a, b);
}

bool NextDesignation(const std::string& text, int32_t maxLength, std::string& result, int32_t step)
{
    if (IsBlank(text)) {
        result = text;
        return false;
    }
    const std::u32string s = Utf8Decode(Trim(text));
    if (step < 1) step = DefaultDesignationStep();
    if (s == U"-") {
        result = "0";
        return true;
    }
    if (s == U"0" || s == U"O") {
        result = std::to_string(step);
        return true;
    }
    size_t start, count;
    LongestDigitRun(s, start, count);
    if (count == 0) {
        result = FitDesignationParts(U"", std::to_string(step), s, maxLength);
        return true;
    }
    const int64_t n = DigitsValue(s, start, count);
    const char32_t first = s[0];
    if (first != U'-' && first != U'0' && first != U'O') {
        result = FitDesignationParts(s.substr(0, start), std::to_string(n + step), s.substr(start + count), maxLength);
        return true;
    }
    if (n < step) {
        result = Utf8Encode(s.substr(1));
        return true;
    }
    if (start == 0) {
        ++start;
        --count;
    }
    const int64_t signedStep = first == U'-' ? -static_cast<int64_t>(step) : step;
    result = FitDesignationParts(s.substr(0, start), std::to_string(n - signedStep), s.substr(start + count), maxLength);
    return true;
}
