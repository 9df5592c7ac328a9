#include "platform/rtl/FormatFloat.h"

#include <cmath>
#include <vector>

#include "platform/rtl/Format.h"

namespace {
// The sections of a picture, split at ";" outside quotes.
std::vector<std::string> FormatFloatSections(std::string_view picture)
{
    std::vector<std::string> sections(1);
    char quote = 0;
    for (char c : picture) {
        if (quote) {
            if (c == quote) quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == ';') {
            sections.emplace_back();
            continue;
        }
        sections.back() += c;
    }
    return sections;
}

struct TPicture {
    std::string Prefix, Suffix;
    int IntZeros = 0;      // "0" before the point, from the first "0" on
    int IntPlaces = 0;     // "0" and "#" before the point
    int DecZeros = 0;      // decimal places up to the last "0"
    int DecPlaces = 0;     // "0" and "#" after the point
    bool Thousands = false;
    bool Scientific = false;
    bool ExpPlusSign = false;
    int ExpDigits = 0;
};

TPicture ParsePicture(const std::string& s)
{
    TPicture p;
    bool seenPlace = false, seenPoint = false, done = false;
    char quote = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        const char c = s[i];
        std::string& literal = seenPlace ? p.Suffix : p.Prefix;
        if (quote) {
            if (c == quote)
                quote = 0;
            else
                literal += c;
            continue;
        }
        if (c == '"' || c == '\'') {
            quote = c;
            continue;
        }
        const bool place = c == '0' || c == '#';
        if (!done && place) {
            seenPlace = true;
            if (!seenPoint) {
                ++p.IntPlaces;
                if (c == '0' || p.IntZeros > 0) ++p.IntZeros;
            } else {
                ++p.DecPlaces;
                if (c == '0') p.DecZeros = p.DecPlaces;
            }
            continue;
        }
        if (!done && c == '.' && !seenPoint) {
            seenPoint = true;
            seenPlace = true;
            continue;
        }
        if (!done && c == ',' && seenPlace && !seenPoint) {
            p.Thousands = true;
            continue;
        }
        if (!done && seenPlace && (c == 'E' || c == 'e') && i + 1 < s.size() && (s[i + 1] == '+' || s[i + 1] == '-')) {
            p.Scientific = true;
            p.ExpPlusSign = s[i + 1] == '+';
            i += 2;
            while (i < s.size() && s[i] == '0') {
                ++p.ExpDigits;
                ++i;
            }
            --i;
            done = true;
            continue;
        }
        if (seenPlace) done = done || !place;
        literal += c;
    }
    return p;
}

std::string GroupThousands(const std::string& digits, const std::string& sep)
{
    std::string out;
    const size_t n = digits.size();
    for (size_t i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0) out += sep;
        out += digits[i];
    }
    return out;
}

// Digits after the point: the decimal places, trailing zeros dropped down to the last "0".
std::string FractionDigits(const TFloatRec& rec, int from, const TPicture& p)
{
    std::string frac;
    for (int i = 0; i < p.DecPlaces; ++i) {
        const int index = from + i;
        frac += (index >= 0 && index < static_cast<int>(rec.Digits.size())) ? rec.Digits[static_cast<size_t>(index)] : '0';
    }
    while (static_cast<int>(frac.size()) > p.DecZeros && frac.back() == '0') frac.pop_back();
    return frac;
}

std::string FormatNumber(const TPicture& p, double value, const TFormatSettings& fs, bool& allZero)
{
    std::string intPart, frac, exponent;
    if (p.Scientific) {
        const int intCount = std::max(1, p.IntPlaces);
        const TFloatRec rec = FloatToDecimal(value, std::min(15, intCount + p.DecPlaces), 99);
        const int exp = rec.Digits.empty() ? 0 : rec.Exponent - intCount;
        for (int i = 0; i < intCount; ++i)
            intPart += i < static_cast<int>(rec.Digits.size()) ? rec.Digits[static_cast<size_t>(i)] : '0';
        frac = FractionDigits(rec, intCount, p);
        std::string e = std::to_string(std::abs(exp));
        while (static_cast<int>(e.size()) < p.ExpDigits) e.insert(e.begin(), '0');
        exponent = std::string("E") + (exp < 0 ? "-" : (p.ExpPlusSign ? "+" : "")) + e;
        allZero = rec.Digits.empty();
    } else {
        const TFloatRec rec = FloatToDecimal(value, 15, p.DecPlaces);
        for (int i = 0; i < rec.Exponent; ++i)
            intPart += i < static_cast<int>(rec.Digits.size()) ? rec.Digits[static_cast<size_t>(i)] : '0';
        while (static_cast<int>(intPart.size()) < p.IntZeros) intPart.insert(intPart.begin(), '0');
        frac = FractionDigits(rec, rec.Exponent, p);
        allZero = rec.Digits.empty();
    }
    if (p.Thousands) intPart = GroupThousands(intPart, fs.ThousandSeparator);
    std::string out = intPart;
    if (!frac.empty()) out += fs.DecimalSeparator + frac;
    return out + exponent;
}
}  // namespace

std::string FormatFloat(std::string_view Picture, double Value, const TFormatSettings& Settings)
{
    if (!std::isfinite(Value)) return FloatToStr(Value);
    const std::vector<std::string> sections = FormatFloatSections(Picture);
    if (Picture.empty()) return FloatToStrF(Value, ffGeneral, 15, 0, Settings);
    std::string section = sections[0];
    bool sign = Value < 0;
    if (Value < 0 && sections.size() > 1 && !sections[1].empty()) {
        section = sections[1];
        sign = false;
    } else if (Value == 0 && sections.size() > 2 && !sections[2].empty()) {
        section = sections[2];
    }
    const TPicture p = ParsePicture(section);
    bool allZero = true;
    const std::string number = FormatNumber(p, std::fabs(Value), Settings, allZero);
    // A value that rounds to nothing loses its sign.
    return (sign && !allZero ? "-" : "") + p.Prefix + number + p.Suffix;
}

std::string FormatFloat(std::string_view Picture, double Value) { return FormatFloat(Picture, Value, FormatSettings); }
