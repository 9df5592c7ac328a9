#pragma once
// Variants: one value of a few simple kinds, with the class library's conversions between them
// and its comparison. Texts are UTF-8; numbers are read and written with the locale's decimal
// separator, as the class library does.
#include <cstdint>
#include <string>

#include "platform/rtl/Exceptions.h"

enum TVarType : uint16_t {
    varEmpty = 0,
    varNull = 1,
    varSmallint = 2,
    varInteger = 3,
    varDouble = 5,
    varBoolean = 11,
    varShortInt = 16,
    varByte = 17,
    varWord = 18,
    varInt64 = 20,
    varString = 256,
};

HV_DECLARE_EXCEPTION(EVariantError, Exception)
// A value that the asked type cannot hold ("abc" as a number, Null as anything).
HV_DECLARE_EXCEPTION(EVariantTypeCastError, EVariantError)
// A number outside the asked type's range.
HV_DECLARE_EXCEPTION(EVariantOverflowError, EVariantError)

class Variant {
public:
    Variant() = default;
    Variant(int32_t v) : FType(varInteger), FInt(v) {}
    Variant(int64_t v) : FType(varInt64), FInt(v) {}
    Variant(double v) : FType(varDouble), FDouble(v) {}
    Variant(bool v) : FType(varBoolean), FInt(v ? 1 : 0) {}
    Variant(std::string v) : FType(varString), FStr(std::move(v)) {}
    Variant(const char* v) : FType(varString), FStr(v) {}

    static Variant Null();
    // The small integer kinds.
    static Variant ShortInt(int8_t v);
    static Variant SmallInt(int16_t v);
    static Variant Byte(uint8_t v);
    static Variant Word(uint16_t v);

    TVarType VarType() const { return FType; }
    bool IsNull() const { return FType == varNull; }
    bool IsEmpty() const { return FType == varEmpty; }
    // Integer kinds (not Boolean).
    bool IsOrdinal() const;
    bool IsNumeric() const { return IsOrdinal() || FType == varDouble; }

    // Conversions; a value the type cannot hold raises EVariantTypeCastError, a number out of
    // range EVariantOverflowError. Empty reads as 0, False and the empty text.
    int32_t AsInteger() const;
    int64_t AsInt64() const;
    double AsDouble() const;
    // Numbers: not 0; texts: "True"/"False" in any case, or a number.
    bool AsBoolean() const;
    // Booleans as "True"/"False"; Null raises.
    std::string AsString() const;

    // -1, 0 or 1. Numbers compare as numbers, texts as texts (case kept), a text and a number
    // as numbers (a text that is no number raises EVariantTypeCastError). Null equals only
    // Null and orders before everything.
    int Compare(const Variant& other) const;
    friend bool operator==(const Variant& a, const Variant& b);
    friend bool operator!=(const Variant& a, const Variant& b) { return !(a == b); }

    // The class library's name of the type ("Integer", "String", "Null" ...).
    static std::string TypeName(TVarType type);

private:
    TVarType FType = varEmpty;
    int64_t FInt = 0;
    double FDouble = 0;
    std::string FStr;

    [[noreturn]] void CastError(TVarType target) const;
    static Variant Tagged(TVarType type, int64_t value);
};

// The text of a variant; Null and Empty give the empty text.
std::string VarToStr(const Variant& v);
