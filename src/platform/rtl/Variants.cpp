#include "platform/rtl/Variants.h"

#include <cmath>

#include "platform/rtl/Format.h"
#include "platform/rtl/SysUtils.h"

Variant Variant::Null()
{
    Variant v;
    v.FType = varNull;
    return v;
}

Variant Variant::Tagged(TVarType type, int64_t value)
{
    Variant r(value);
    r.FType = type;
    return r;
}

Variant Variant::ShortInt(int8_t v) { return Tagged(varShortInt, v); }
Variant Variant::SmallInt(int16_t v) { return Tagged(varSmallint, v); }
Variant Variant::Byte(uint8_t v) { return Tagged(varByte, v); }
Variant Variant::Word(uint16_t v) { return Tagged(varWord, v); }

bool Variant::IsOrdinal() const
{
    switch (FType) {
    case varSmallint:
    case varInteger:
    case varShortInt:
    case varByte:
    case varWord:
    case varInt64:
        return true;
    default:
        return false;
    }
}

std::string Variant::TypeName(TVarType type)
{
    switch (type) {
    case varEmpty: return "Empty";
    case varNull: return "Null";
    case varSmallint: return "SmallInt";
    case varInteger: return "Integer";
    case varDouble: return "Double";
    case varBoolean: return "Boolean";
    case varShortInt: return "ShortInt";
    case varByte: return "Byte";
    case varWord: return "Word";
    case varInt64: return "Int64";
    case varString: return "String";
    }
    return "Unknown";
}

void Variant::CastError(TVarType target) const
{
    throw EVariantTypeCastError("Could not convert variant of type (" + TypeName(FType) + ") into type (" +
                                TypeName(target) + ")");
}

namespace {
// Rounds as the class library's Round: halves to even, and only within the 64-bit range.
bool VariantRoundToInt64(double x, int64_t& out)
{
    if (!std::isfinite(x)) return false;
    const double r = std::nearbyint(x);
    if (r < -9223372036854775808.0 || r >= 9223372036854775808.0) return false;
    out = static_cast<int64_t>(r);
    return true;
}
}  // namespace

int64_t Variant::AsInt64() const
{
    switch (FType) {
    case varEmpty: return 0;
    case varBoolean: return FInt ? -1 : 0;
    case varDouble: {
        int64_t r = 0;
        if (!VariantRoundToInt64(FDouble, r)) throw EVariantOverflowError("Overflow while converting variant of type (Double) into type (Int64)");
        return r;
    }
    case varString: {
        int64_t r = 0;
        if (TryStrToInt64(FStr, r)) return r;
        double d = 0;
        if (!TryStrToFloat(FStr, d)) CastError(varInt64);
        if (!VariantRoundToInt64(d, r)) throw EVariantOverflowError("Overflow while converting variant of type (String) into type (Int64)");
        return r;
    }
    default:
        if (IsOrdinal()) return FInt;
        CastError(varInt64);
    }
}

int32_t Variant::AsInteger() const
{
    const int64_t v = AsInt64();
    if (v < INT32_MIN || v > INT32_MAX)
        throw EVariantOverflowError("Overflow while converting variant of type (" + TypeName(FType) + ") into type (Integer)");
    return static_cast<int32_t>(v);
}

double Variant::AsDouble() const
{
    switch (FType) {
    case varEmpty: return 0;
    case varBoolean: return FInt ? -1 : 0;
    case varDouble: return FDouble;
    case varString: {
        double d = 0;
        if (!TryStrToFloat(FStr, d)) CastError(varDouble);
        return d;
    }
    default:
        if (IsOrdinal()) return static_cast<double>(FInt);
        CastError(varDouble);
    }
}

bool Variant::AsBoolean() const
{
    switch (FType) {
    case varEmpty: return false;
    case varBoolean: return FInt != 0;
    case varDouble: return FDouble != 0;
    case varString: {
        if (SameText(Trim(FStr), "True")) return true;
        if (SameText(Trim(FStr), "False")) return false;
        double d = 0;
        if (!TryStrToFloat(FStr, d)) CastError(varBoolean);
        return d != 0;
    }
    default:
        if (IsOrdinal()) return FInt != 0;
        CastError(varBoolean);
    }
}

std::string Variant::AsString() const
{
    switch (FType) {
    case varEmpty: return {};
    case varBoolean: return FInt ? "True" : "False";
    case varDouble: return FloatToStr(FDouble);
    case varString: return FStr;
    default:
        if (IsOrdinal()) return IntToStr(FInt);
        CastError(varString);
    }
}

int Variant::Compare(const Variant& other) const
{
    if (IsNull() || other.IsNull()) return (IsNull() ? 0 : 1) - (other.IsNull() ? 0 : 1);
    if (FType == varString && other.FType == varString) {
        const int c = FStr.compare(other.FStr);
        return (c > 0) - (c < 0);
    }
    // An empty variant against a text is the empty text.
    if ((FType == varEmpty && other.FType == varString) || (FType == varString && other.FType == varEmpty)) {
        const int c = AsString().compare(other.AsString());
        return (c > 0) - (c < 0);
    }
    if (IsOrdinal() && other.IsOrdinal()) return (FInt > other.FInt) - (FInt < other.FInt);
    const double a = AsDouble();
    const double b = other.AsDouble();
    return (a > b) - (a < b);
}

bool operator==(const Variant& a, const Variant& b) { return a.Compare(b) == 0; }

std::string VarToStr(const Variant& v) { return v.IsNull() ? std::string() : v.AsString(); }
