#pragma once
// The runtime's format routine with a typed argument list, and the float-to-text conversions.
//
// Format(fmt, {args}) takes specifiers "%" [index ":"] ["-"] [width] ["." prec] type, where index,
// width and prec may be "*" (taken from the next integer argument) and type is one of
// d u x e f g n m p s (either case). An argument of the wrong kind or a missing argument raises
// EConvertError: integers only go to d u x, reals only to e f g n m, texts only to s.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

struct TFormatSettings;

class TFormatArg {
public:
    enum class TKind : uint8_t { Integer, Int64, Float, String, Char, Pointer, Boolean };

    template <class T>
        requires(std::is_integral_v<T> && !std::is_same_v<T, bool> && !std::is_same_v<T, char>)
    TFormatArg(T v) : I(static_cast<int64_t>(v))
    {
        // 32-bit and smaller signed values are Integers; wider or unsigned 32-bit ones Int64.
        Kind = (std::is_signed_v<T> && sizeof(T) <= 4) || sizeof(T) < 4 ? TKind::Integer : TKind::Int64;
    }
    TFormatArg(bool v) : Kind(TKind::Boolean), I(v) {}
    TFormatArg(char v) : Kind(TKind::Char), S(1, v) {}
    TFormatArg(double v) : Kind(TKind::Float), D(v) {}
    TFormatArg(float v) : Kind(TKind::Float), D(v) {}
    TFormatArg(long double v) : Kind(TKind::Float), D(static_cast<double>(v)) {}
    TFormatArg(const char* v) : Kind(TKind::String), S(v ? v : "") {}
    TFormatArg(std::string v) : Kind(TKind::String), S(std::move(v)) {}
    TFormatArg(std::string_view v) : Kind(TKind::String), S(v) {}
    TFormatArg(const void* v) : Kind(TKind::Pointer), P(v) {}

    TKind Kind;
    int64_t I = 0;
    double D = 0;
    std::string S;
    const void* P = nullptr;
};

using TFormatArgs = std::vector<TFormatArg>;

std::string Format(std::string_view fmt, std::initializer_list<TFormatArg> args);
std::string Format(std::string_view fmt, const TFormatArgs& args);
std::string Format(std::string_view fmt, const TFormatArg* args, size_t count, const TFormatSettings& fs);

enum TFloatFormat { ffGeneral, ffExponent, ffFixed, ffNumber, ffCurrency };

// The class library's float-to-text conversion. Precision is the number of significant digits
// (1..18); Digits is the minimum count of exponent digits (general and exponent forms, 0..4) or
// the number of decimals (fixed, number and currency forms, 0..18). Digits are rounded half up.
std::string FloatToStrF(double value, TFloatFormat format, int precision, int digits);
std::string FloatToStrF(double value, TFloatFormat format, int precision, int digits, const TFormatSettings& fs);
// General form with 15 significant digits.
std::string FloatToStr(double value);

// The classic width-based real-to-text of the runtime, always with ".":
// decimals >= 0: fixed-point with that many decimals, right-aligned in width;
// decimals < 0: scientific "-d.ddddE+dddd" (a blank instead of "-" for positives) filling width
// (at least one decimal, at most 17), right-aligned when the width asks for more.
// A width of 20 gives one digit, ".", eleven digits, "E", the sign and four exponent digits.
std::string StrReal(double value, int width, int decimals = -1);

// A real as decimal digits: value = 0.Digits * 10^Exponent. Digits holds no trailing zeros;
// it is empty (and Exponent 0) for zero or a value rounded away.
struct TFloatRec {
    int Exponent = 0;
    bool Negative = false;
    std::string Digits;
};
// Rounds to at most precision significant digits and at most decimals digits after the point.
TFloatRec FloatToDecimal(double value, int precision, int decimals);
