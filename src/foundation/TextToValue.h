#pragma once
// Conversion of typed input to values, range checks, and the program-wide check result that
// describes the last conversion or check.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "foundation/ParamsObject.h"

// Kinds of check failure.
enum : int32_t {
    ckNone = 0,
    ckInvalid = 1,        // value missing or invalid
    ckNoItem = 2,         // no item with this symbol in the catalog
    ckItemNotHere = 3,    // item cannot be used here
    ckBadSymbol = 4,      // text is not a valid symbol
    ckWrongValue = 5,     // wrong value
    ckOutOfRange = 6,     // value out of range
    ckUnknownVariable = 7,
    ckSymbolError = 8,
    ckVariableNoValue = 9,
    ckNotInList = 10,
    ckMessage = 11,       // free message
    ckNotDate = 13
};

// Value types that choose the wording.
enum : uint8_t { vtIntRange = 3, vtBoolean = 6, vtReal = 7, vtSymbol = 9 };

// The outcome of the last input check; its message code is the kind of failure.
class TCheckResult : public TParamsObject {
public:
    TCheckResult();
    bool Failed = false;
    uint8_t ValueType = 0;
    double Value;
    double Min;
    double Max;
    std::string InputText;
    std::string VariableSymbol;
    std::string CatalogName;
    std::string FieldName;  // when not empty, the "field" wording is used
    std::string UnitText;
    std::string MessageText;
    uint8_t Level = 0;
    std::string SymbolErrorText;
    bool Retry = false;

    int32_t Kind() const { return MessageCode; }
    // A new kind resets the result first; answers Failed.
    bool SetKind(int32_t kind);
    void Reset();
    void SetText(const std::string& text) { InputText = text; }
    // Kind 11 with the message's text built from the arguments.
    void SetMessage(uint8_t valueType, int32_t messageCode, const TFormatArgs& args);
    std::string GetText();

    void SetMessageCode(int32_t code) override { SetKind(code); }
    void GetText(std::string& text) override { text = GetText(); }
    // Copies the check fields (not MessageText, not the parameters); creates dest when empty.
    void CopyTo(std::unique_ptr<TParamsObject>& dest) override;
};

// The program-wide check result, created by the foundation's start-up.
extern TCheckResult* CheckResult;

// Switches messages on or off for one call, restoring them also on exceptions.
class TMessagesSwitch {
public:
    explicit TMessagesSwitch(bool on);
    ~TMessagesSwitch();
    TMessagesSwitch(const TMessagesSwitch&) = delete;
    TMessagesSwitch& operator=(const TMessagesSwitch&) = delete;

private:
    bool FSaved;
};

// ---- Text to value. True on success; on failure the value is the type's empty value.
bool TextToReal(const std::string& text, double& value);
bool TextToInt(const std::string& text, int32_t& value);
bool TextToWord(const std::string& text, uint16_t& value);
bool TextToCardinal(const std::string& text, uint32_t& value);
bool TextToByte(const std::string& text, uint8_t& value);
// The same with messages switched on or off for the call.
bool TextToRealEx(const std::string& text, bool showMessages, double& value);
bool TextToIntEx(const std::string& text, bool showMessages, int32_t& value);
bool TextToCardinalEx(const std::string& text, bool showMessages, uint32_t& value);
double TextToRealValue(const std::string& text);

// Every "," read as "."; the plain number reader; no formulas, no messages.
// Failure gives the empty real (-1e17).
bool StrToFloatPlain(const std::string& text, double& value);
// The same for a 64-bit integer (decimal or "$" hexadecimal); failure gives 0x8000000000000001.
bool StrToInt64Plain(const std::string& text, int64_t& value);
bool StrToInt64PlainEx(const std::string& text, bool showMessages, int64_t& value);

// Captions of false and true.
using TBoolCaptions = std::array<std::string, 2>;
bool TextToBool(const std::string& text, const std::string& falseCaption, const std::string& trueCaption, bool& value);
bool TextToBool(const std::string& text, const TBoolCaptions& captions, bool& value);
bool TextToBoolNotEmpty(const std::string& text, const TBoolCaptions& captions, bool& value);
bool TextToRealRange(const std::string& text, int32_t mode, double min, double max, double& value);

// ---- Range checks. Mode >= 1: a message code shown with (value, min, max); 0: message 2625;
// below 0: no message.
bool CheckRealRange(int32_t mode, double value, double min, double max);
bool CheckIntRange(int32_t value, int32_t mode, int32_t min, int32_t max);
bool CheckRealRangeNotEmpty(int32_t mode, double value, double min, double max);

// ---- Conversions between value widths; the empty value of the source gives the target's.
double IntToReal(int32_t x);
// Raises ERangeError outside the integer range.
int32_t RoundRealToInt(double x);
int32_t SmallIntToInt(int16_t x);
int32_t ByteToInt(uint8_t x);
int32_t WordToInt(uint16_t x);
uint8_t RealToByte(double x);
uint8_t IntToByte(int32_t x);
// Raises ERangeError outside 0..65535.
uint16_t RealToWord(double x);
// Raises ERangeError above 65535.
uint16_t IntToWord(int32_t x);
double ClampToLimit(double x, double limit);
bool IntInRange(int32_t x, int32_t min, int32_t max);
bool IsRealInRange(double x, double min, double max);
void AddToReal(double& a, double b);

// The fallback parser of TextToReal: it reports exactly what is wrong with a formula. Operators
// of equal precedence work left to right ("8/2/-2" is -2); "^" binds tightest, from the right.
bool ParseNumberExpression(const std::string& text, double& value);
// Resolves a variable of a formula: 0 with its value, else the message code (2659 no such
// variable, 2661 no usable value).
using TVariableLookup = std::function<int32_t(const std::string& Name, double& Value)>;
// The same with variables: Latin letters are upper-cased and an atom that begins with a letter
// is a variable; a failed look-up names the variable and the catalog's caption.
bool ParseNumberExpression(const std::string& text, double& value, const TVariableLookup* variables,
                           const std::string& catalogCaption);
