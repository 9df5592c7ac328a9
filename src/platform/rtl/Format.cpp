#include "platform/rtl/Format.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Utf8.h"

// ---------------------------------------------------------------- decimal digits

TFloatRec FloatToDecimal(double value, int precision, int decimals)
{
    TFloatRec rec;
    if (value == 0 || !std::isfinite(value)) return rec;
    precision = std::clamp(precision, 1, 18);
    // 18 significant digits of the exact binary value, as the 80-bit conversion gave.
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.17e", std::fabs(value));
    std::string digits;
    digits.reserve(18);
    digits += buf[0];
    digits.append(buf + 2, 17);
    int exponent = std::atoi(buf + 20) + 1;

    const long keep = std::min<long>(precision, static_cast<long>(exponent) + decimals);
    if (keep < 0) return rec;
    if (keep < 18) {
        const bool up = digits[static_cast<size_t>(keep)] >= '5';
        digits.resize(static_cast<size_t>(keep));
        if (up) {
            int i = static_cast<int>(keep) - 1;
            while (i >= 0 && digits[static_cast<size_t>(i)] == '9') digits[static_cast<size_t>(i--)] = '0';
            if (i >= 0) ++digits[static_cast<size_t>(i)];
            else { digits.insert(digits.begin(), '1'); ++exponent; }
        }
    }
    while (!digits.empty() && digits.back() == '0') digits.pop_back();
    if (digits.empty()) return rec;
    rec.Digits = std::move(digits);
    rec.Exponent = exponent;
    rec.Negative = value < 0;
    return rec;
}

// ---------------------------------------------------------------- float to text

namespace {

std::string ExponentText(int exponent, int minDigits, bool plus)
{
    std::string s = "E";
    if (exponent < 0) s += '-';
    else if (plus) s += '+';
    std::string d = std::to_string(std::abs(exponent));
    if (static_cast<int>(d.size()) < minDigits) d.insert(0, static_cast<size_t>(minDigits) - d.size(), '0');
    return s + d;
}

std::string GeneralText(const TFloatRec& rec, int precision, int digits, const TFormatSettings& fs)
{
    if (rec.Digits.empty()) return "0";
    std::string s = rec.Negative ? "-" : "";
    const int e = rec.Exponent;
    if (e > precision || e < -3) {
        s += rec.Digits[0];
        if (rec.Digits.size() > 1) s += fs.DecimalSeparator + rec.Digits.substr(1);
        return s + ExponentText(e - 1, digits, false);
    }
    if (e <= 0) return s + "0" + fs.DecimalSeparator + std::string(static_cast<size_t>(-e), '0') + rec.Digits;
    std::string intPart = rec.Digits.substr(0, static_cast<size_t>(e));
    if (static_cast<int>(intPart.size()) < e) intPart.append(static_cast<size_t>(e) - intPart.size(), '0');
    s += intPart;
    if (static_cast<int>(rec.Digits.size()) > e) s += fs.DecimalSeparator + rec.Digits.substr(static_cast<size_t>(e));
    return s;
}

std::string AddThousands(const std::string& intPart, const std::string& sep)
{
    if (sep.empty() || intPart.size() <= 3) return intPart;
    std::string r;
    const size_t first = intPart.size() % 3 == 0 ? 3 : intPart.size() % 3;
    r = intPart.substr(0, first);
    for (size_t i = first; i < intPart.size(); i += 3) r += sep + intPart.substr(i, 3);
    return r;
}

std::string CurrencyText(const std::string& number, bool negative, const TFormatSettings& fs)
{
    const std::string& c = fs.CurrencyString;
    if (!negative) {
        switch (fs.CurrencyFormat) {
        case 1: return number + c;
        case 2: return c + " " + number;
        case 3: return number + " " + c;
        default: return c + number;
        }
    }
    switch (fs.NegCurrFormat) {
    case 0: return "(" + c + number + ")";
    case 2: return c + "-" + number;
    case 3: return c + number + "-";
    case 4: return "(" + number + c + ")";
    case 5: return "-" + number + c;
    case 6: return number + "-" + c;
    case 7: return number + c + "-";
    case 8: return "-" + number + " " + c;
    case 9: return "-" + c + " " + number;
    case 10: return number + " " + c + "-";
    case 11: return c + " " + number + "-";
    case 12: return c + " -" + number;
    case 13: return number + "- " + c;
    case 14: return "(" + c + " " + number + ")";
    case 15: return "(" + number + " " + c + ")";
    default: return "-" + c + number;
    }
}

// The unsigned fixed-point text of rec with the given decimals.
std::string FixedText(const TFloatRec& rec, int decimals, const std::string& decSep, const std::string& thousands)
{
    const int e = rec.Exponent;
    const int nd = static_cast<int>(rec.Digits.size());
    auto digitAt = [&](int k) { return k >= 0 && k < nd ? rec.Digits[static_cast<size_t>(k)] : '0'; };
    std::string intPart;
    for (int k = 0; k < e; ++k) intPart += digitAt(k);
    if (intPart.empty()) intPart = "0";
    std::string s = AddThousands(intPart, thousands);
    if (decimals > 0) {
        s += decSep;
        for (int i = 0; i < decimals; ++i) s += digitAt(e + i);
    }
    return s;
}

}  // namespace

std::string FloatToStrF(double value, TFloatFormat format, int precision, int digits)
{
    return FloatToStrF(value, format, precision, digits, FormatSettings);
}

std::string FloatToStrF(double value, TFloatFormat format, int precision, int digits, const TFormatSettings& fs)
{
    if (std::isnan(value)) return "NAN";
    if (std::isinf(value)) return value < 0 ? "-INF" : "INF";
    precision = std::clamp(precision, 1, 18);
    switch (format) {
    case ffGeneral:
        return GeneralText(FloatToDecimal(value, precision, 9999), precision, std::clamp(digits, 0, 4), fs);
    case ffExponent: {
        const TFloatRec rec = FloatToDecimal(value, precision, 9999);
        std::string d = rec.Digits;
        d.resize(static_cast<size_t>(precision), '0');
        std::string s = rec.Negative ? "-" : "";
        s += d[0];
        if (precision > 1) s += fs.DecimalSeparator + d.substr(1);
        return s + ExponentText(rec.Digits.empty() ? 0 : rec.Exponent - 1, std::clamp(digits, 0, 4), true);
    }
    case ffFixed:
    case ffNumber:
    case ffCurrency: {
        digits = std::clamp(digits, 0, 18);
        const TFloatRec whole = FloatToDecimal(value, precision, 9999);
        // More integer digits than the precision holds: the general form shows it.
        if (whole.Exponent > precision) return GeneralText(whole, precision, 0, fs);
        const TFloatRec rec = FloatToDecimal(value, precision, digits);
        const std::string s = FixedText(rec, digits, fs.DecimalSeparator, format == ffFixed ? std::string() : fs.ThousandSeparator);
        if (format == ffCurrency) return CurrencyText(s, rec.Negative, fs);
        return rec.Negative ? "-" + s : s;
    }
    }
    return {};
}

std::string FloatToStr(double value) { return FloatToStrF(value, ffGeneral, 15, 0); }

std::string StrReal(double value, int width, int decimals)
{
    std::string s;
    if (std::isnan(value)) s = "Nan";
    else if (std::isinf(value)) s = value < 0 ? "-Inf" : "+Inf";
    else if (decimals >= 0) {
        decimals = std::min(decimals, 18);
        s = FixedText(FloatToDecimal(value, 18, decimals), decimals, ".", {});
        // The sign of a negative value stays even when it rounds to zero.
        if (value < 0) s.insert(0, "-");
    } else {
        const int mantissa = std::clamp(width - 9, 1, 17);
        const TFloatRec rec = FloatToDecimal(value, mantissa + 1, 9999);
        std::string d = rec.Digits;
        d.resize(static_cast<size_t>(mantissa) + 1, '0');
        s = value < 0 ? "-" : " ";
        s += d[0];
        s += '.';
        s += d.substr(1);
        const int exp = rec.Digits.empty() ? 0 : rec.Exponent - 1;
        s += ExponentText(exp, 4, true);
    }
    if (static_cast<int>(s.size()) < width) s.insert(0, static_cast<size_t>(width) - s.size(), ' ');
    return s;
}

// ---------------------------------------------------------------- Format

namespace {

[[noreturn]] void FormatError(bool missing, std::string_view fmt)
{
    std::string shown(fmt.substr(0, 31));
    if (fmt.size() > 31) shown += "...";
    throw EConvertError((missing ? "No argument for format '" : "Format '") + shown +
                        (missing ? "'" : "' invalid or incompatible with argument"));
}

std::string PadWidth(std::string s, int width, bool left)
{
    const size_t len = Utf8Length(s);
    if (width > 0 && len < static_cast<size_t>(width)) {
        const std::string pad(static_cast<size_t>(width) - len, ' ');
        s = left ? s + pad : pad + s;
    }
    return s;
}

std::string ZeroPad(std::string digits, int prec)
{
    if (prec > 0 && static_cast<int>(digits.size()) < prec) digits.insert(0, static_cast<size_t>(prec) - digits.size(), '0');
    return digits;
}

}  // namespace

std::string Format(std::string_view fmt, std::initializer_list<TFormatArg> args)
{
    return Format(fmt, args.begin(), args.size(), FormatSettings);
}

std::string Format(std::string_view fmt, const TFormatArgs& args)
{
    return Format(fmt, args.data(), args.size(), FormatSettings);
}

std::string Format(std::string_view fmt, const TFormatArg* args, size_t count, const TFormatSettings& fs)
{
    std::string out;
    out.reserve(fmt.size() + 16);
    size_t next = 0;  // next argument
    size_t i = 0;
    const size_t n = fmt.size();

    auto takeArg = [&]() -> const TFormatArg& {
        if (next >= count) FormatError(true, fmt);
        return args[next++];
    };
    // A number or "*" (an integer argument); -1 when absent.
    auto readNumber = [&](size_t& p) -> int {
        if (p < n && fmt[p] == '*') {
            ++p;
            const TFormatArg& a = takeArg();
            if (a.Kind != TFormatArg::TKind::Integer) FormatError(false, fmt);
            return static_cast<int>(a.I);
        }
        if (p >= n || fmt[p] < '0' || fmt[p] > '9') return -1;
        long v = 0;
        while (p < n && fmt[p] >= '0' && fmt[p] <= '9') {
            v = std::min<long>(v * 10 + (fmt[p] - '0'), 1 << 20);
            ++p;
        }
        return static_cast<int>(v);
    };

    while (i < n) {
        const size_t pct = fmt.find('%', i);
        if (pct == std::string_view::npos) { out.append(fmt.substr(i)); break; }
        out.append(fmt.substr(i, pct - i));
        i = pct + 1;
        if (i >= n) FormatError(false, fmt);
        if (fmt[i] == '%') { out += '%'; ++i; continue; }

        // Argument index: a number or "*" followed by ":".
        size_t look = i;
        if (look < n && fmt[look] == '*') ++look;
        else while (look < n && fmt[look] >= '0' && fmt[look] <= '9') ++look;
        if (look > i && look < n && fmt[look] == ':') {
            const int index = readNumber(i);
            ++i;  // the ":"
            if (index < 0) FormatError(false, fmt);
            next = static_cast<size_t>(index);
        }
        bool left = false;
        if (i < n && fmt[i] == '-') { left = true; ++i; }
        const int width = readNumber(i);
        int prec = -1;
        if (i < n && fmt[i] == '.') {
            ++i;
            prec = readNumber(i);
            if (prec < 0) prec = 0;
        }
        if (i >= n) FormatError(false, fmt);
        const char type = static_cast<char>(fmt[i] >= 'a' && fmt[i] <= 'z' ? fmt[i] - 32 : fmt[i]);
        ++i;

        using K = TFormatArg::TKind;
        const TFormatArg& a = takeArg();
        const bool isInt = a.Kind == K::Integer || a.Kind == K::Int64;
        std::string text;
        switch (type) {
        case 'D':
            if (!isInt) FormatError(false, fmt);
            text = ZeroPad(std::to_string(a.I < 0 ? 0 - static_cast<uint64_t>(a.I) : static_cast<uint64_t>(a.I)), prec);
            if (a.I < 0) text.insert(0, "-");
            break;
        case 'U': {
            if (!isInt) FormatError(false, fmt);
            const uint64_t u = a.Kind == K::Integer ? static_cast<uint32_t>(a.I) : static_cast<uint64_t>(a.I);
            text = ZeroPad(std::to_string(u), prec);
            break;
        }
        case 'X': {
            if (!isInt) FormatError(false, fmt);
            const int64_t v = a.Kind == K::Integer ? static_cast<int64_t>(static_cast<uint32_t>(a.I)) : a.I;
            text = ZeroPad(IntToHex(v, 0), prec);
            break;
        }
        case 'E':
        case 'G':
            if (a.Kind != K::Float) FormatError(false, fmt);
            text = FloatToStrF(a.D, type == 'E' ? ffExponent : ffGeneral, prec < 0 ? 15 : std::min(prec, 18), 3, fs);
            break;
        case 'F':
        case 'N':
        case 'M': {
            if (a.Kind != K::Float) FormatError(false, fmt);
            const int defDigits = type == 'M' ? fs.CurrencyDecimals : 2;
            const TFloatFormat ff = type == 'F' ? ffFixed : (type == 'N' ? ffNumber : ffCurrency);
            text = FloatToStrF(a.D, ff, 18, prec < 0 ? defDigits : std::min(prec, 18), fs);
            break;
        }
        case 'P':
            if (a.Kind != K::Pointer) FormatError(false, fmt);
            text = IntToHex(static_cast<int64_t>(reinterpret_cast<uintptr_t>(a.P)), static_cast<int>(2 * sizeof(void*)));
            break;
        case 'S':
            if (a.Kind != K::String && a.Kind != K::Char) FormatError(false, fmt);
            text = prec >= 0 ? Utf8Left(a.S, static_cast<size_t>(prec)) : a.S;
            break;
        default:
            FormatError(false, fmt);
        }
        out += PadWidth(std::move(text), width, left);
    }
    return out;
}
