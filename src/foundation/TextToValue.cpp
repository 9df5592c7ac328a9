/*
 * Turns typed text into numbers and booleans, checks them against ranges and records the outcome
 * of failures in the shared CheckResult. TextToReal is the centre: it hands the text to
 * GlobalCalcExpress when there is one and falls back to ParseNumberExpression, whose recursive
 * parser throws TParseFailure and has it turned into a message and a CheckResult entry. The
 * integer readers call TextToReal and then narrow the real, each with its own treatment of values
 * that do not fit. Empty input travels through all of this as a reserved value such as EmptyReal,
 * so the code tests for it before comparing or rounding. CheckResult must exist before a
 * conversion or check runs, because it is used without a null test.
 */
#include "foundation/TextToValue.h"

#include <cmath>

#include "foundation/CalcExpress.h"
#include "foundation/EmptyValues.h"
#include "foundation/Formatting.h"
#include "foundation/MessageTexts.h"
#include "foundation/MsgBox.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/RtlConsts.h"
#include "platform/rtl/RtlMath.h"
#include "platform/rtl/StrTables.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Utf8.h"

TCheckResult* CheckResult = nullptr;

// The initialiser saves the old flag before the body overwrites it, so nested switches restore
// correctly as they unwind in reverse order.
TMessagesSwitch::TMessagesSwitch(bool on) : FSaved(MessagesEnabled) { MessagesEnabled = on; }

TMessagesSwitch::~TMessagesSwitch() { MessagesEnabled = FSaved; }

namespace {

// As a signed number this is -2147483646, the same bound that TextToInt compares against.
constexpr int32_t EmptyOverflowInt = static_cast<int32_t>(0x80000002u);

// A message code's text with the arguments, "%G" reals in the user's decimal separator.
std::string MsgText(int32_t code, const TFormatArgs& args)
{
    // A copy of the settings is changed, so the separator chosen for messages does not leak into
    // number parsing, which reads the global FormatSettings.
    TFormatSettings fs = FormatSettings;
    fs.DecimalSeparator = DecimalSeparatorText();
    try {
        const std::string pattern = LoadStr(static_cast<uint32_t>(code));
        return Format(pattern, args.data(), args.size(), fs);
    } catch (const std::exception&) {
        // If the arguments do not suit the pattern and Format throws, the raw pattern is returned,
        // so that building an error text does not itself fail.
        return LoadStr(static_cast<uint32_t>(code));
    }
}

std::string FieldArg(const std::string& field) { return field + "!_"; }

}  // namespace

// ---------------------------------------------------------------------------------------------
// TCheckResult

TCheckResult::TCheckResult() : Value(EmptyReal), Min(EmptyReal), Max(EmptyReal) {}

// Changing the kind wipes every detail field, so callers set the kind first and fill in the fields
// afterwards. Repeating the current kind wipes nothing. Failed stays set until a Reset: going from
// ckWrongValue to ckNone clears it and answers false.
bool TCheckResult::SetKind(int32_t kind)
{
    if (kind != MessageCode) {
        Reset();
        MessageCode = kind;
    }
    Failed = Failed || kind != ckNone;
    return Failed;
}

void TCheckResult::Reset()
{
    // With no kind set the detail fields are left alone; only Retry is cleared on every call.
    if (MessageCode != ckNone) {
        Clear();
        SecondMessageCode = 0;
        ValueType = 0;
        MessageCode = ckNone;
        Value = Min = Max = EmptyReal;
        InputText.clear();
        VariableSymbol.clear();
        CatalogName.clear();
        FieldName.clear();
        UnitText.clear();
        MessageText.clear();
        SymbolErrorText.clear();
        Level = 0;
        Failed = false;
    }
    Retry = false;
}

void TCheckResult::SetMessage(uint8_t valueType, int32_t messageCode, const TFormatArgs& args)
{
    // This comes before AddParams because a change of kind runs Clear, which would otherwise act
    // on the parameters just added.
    SetKind(ckMessage);
    ValueType = valueType;
    AddParams(args);
    int32_t t = 0, n = 0, r = 0, ref = 0;
    FormatParams(messageCode, t, MessageText, "!B", "!b", true, n, r, ref);
    Level = MessageLevelOfCode(messageCode);
}

// The kind selects the message and, for ckInvalid and ckWrongValue, ValueType refines it. A
// non-empty FieldName switches to the variant that also takes the field as an argument.
std::string TCheckResult::GetText()
{
    const bool field = !FieldName.empty();
    const std::string f = FieldArg(FieldName);
    const std::string& text = InputText;
    switch (MessageCode) {
    case ckInvalid:
        switch (ValueType) {
        case 0: case 1: case 11: return field ? MsgText(2617, {f}) : MsgText(2616, {});
        case 6: return field ? MsgText(2615, {f}) : MsgText(2614, {});
        case 8: case 9: return field ? MsgText(2599, {f}) : MsgText(2598, {});
        default: return field ? MsgText(2613, {f}) : MsgText(2612, {});
        }
    case ckNoItem: return field ? MsgText(1967, {f, CatalogName, text}) : MsgText(1966, {CatalogName, text});
    case ckItemNotHere: return field ? MsgText(1969, {f, text}) : MsgText(1968, {text});
    case ckBadSymbol: return field ? MsgText(2607, {f, text}) : MsgText(2606, {text});
    case ckWrongValue: {
        if (field) {
            switch (ValueType) {
            case 0: case 1: return MsgText(2619, {f, text});
            case 6: return MsgText(2603, {f, text});
            case 8: case 9: return MsgText(2607, {f, text});
            // This message takes the text first and the field second, the reverse of its
            // neighbours; ckNotInList below uses the same order.
            case 11: return MsgText(2621, {text, f});
            default: return MsgText(2601, {f, text});
            }
        }
        std::string s;
        switch (ValueType) {
        case 0: case 1: s = MsgText(2618, {text}); break;
        case 6: s = MsgText(2602, {text}); break;
        case 8: case 9: s = MsgText(2606, {text}); break;
        case 11: s = MsgText(2620, {text}); break;
        default: s = MsgText(2600, {text}); break;
        }
        // MessageText is appended only to the wording without a field, since the field variants
        // have already returned above.
        if (!MessageText.empty()) s += " " + MessageText;
        return s;
    }
    case ckOutOfRange:
        return field ? MsgText(2611, {f, Value, Min, Max, UnitText}) : MsgText(2610, {Value, Min, Max, UnitText});
    case ckUnknownVariable: return field ? MsgText(2660, {f, VariableSymbol}) : MsgText(2659, {VariableSymbol});
    case ckSymbolError: return field ? MsgText(2924, {f, SymbolErrorText}) : MsgText(2923, {SymbolErrorText});
    case ckVariableNoValue: return field ? MsgText(2662, {f, VariableSymbol}) : MsgText(2661, {VariableSymbol});
    case ckNotInList: return field ? MsgText(2621, {text, f}) : MsgText(2620, {text});
    case ckMessage: return MessageText;
    case ckNotDate: return field ? MsgText(2605, {f, text}) : MsgText(2604, {text});
    default:
        if (MessageCode >= 128) {
            std::string s;
            // The qualified call is needed: the override of this overload calls GetText() itself,
            // so an unqualified call would recurse without end.
            TParamsObject::GetText(s);
            return s;
        }
        return {};
    }
}

void TCheckResult::CopyTo(std::unique_ptr<TParamsObject>& dest)
{
    if (!dest) dest = std::make_unique<TCheckResult>();
    // A destination of another class cannot hold the check fields, so it receives only what the
    // base class copies.
    auto* d = dynamic_cast<TCheckResult*>(dest.get());
    if (!d) {
        TParamsObject::CopyTo(dest);
        return;
    }
    d->Failed = Failed;
    d->ValueType = ValueType;
    // The code is assigned directly and not through SetKind, so no Reset runs and the destination
    // keeps its own MessageText.
    d->MessageCode = MessageCode;
    d->SymbolErrorText = SymbolErrorText;
    d->Value = Value;
    d->Min = Min;
    d->Max = Max;
    d->InputText = InputText;
    d->VariableSymbol = VariableSymbol;
    d->CatalogName = CatalogName;
    d->FieldName = FieldName;
    d->UnitText = UnitText;
    d->Level = Level;
    d->Retry = Retry;
}

// ---------------------------------------------------------------------------------------------
// The fallback expression parser

namespace {

// Thrown from any depth of the parser and caught in ParseNumberExpression. It does not derive from
// std::exception, which is why that function has two catch blocks.
struct TParseFailure {
    int32_t Code;
    TFormatArgs Args;
};

bool IsOperatorChar(char c) { return c == '*' || c == '+' || c == '-' || c == '/' || c == '^'; }

// Recursive descent with one method per precedence level: Sum calls Product, Product calls Power,
// Power calls Term. FPos is the shared read position, and each method leaves it just past what it
// consumed. The text must already be free of blanks, use "." as decimal point and, with variables,
// be in upper case.
class TFallbackParser {
public:
    TFallbackParser(std::string text, const TVariableLookup* variables)
        : FText(std::move(text)), FVariables(variables)
    {
    }

    double Evaluate()
    {
        const double v = Sum();
        // Sum stops at the first character it cannot use. In "(2)3" the bracket is read as a term
        // and the "3" is left over, so the failure names "3".
        if (FPos < FText.size()) throw TParseFailure{2653, {std::string(1, FText[FPos])}};
        return v;
    }

private:
    double Sum()
    {
        double v = Product();
        while (FPos < FText.size() && (FText[FPos] == '+' || FText[FPos] == '-')) {
            const char op = FText[FPos++];
            const double r = Product();
            // Folding into v inside the loop makes the operators group from the left: "10-4-3" is
            // (10-4)-3 = 3.
            v = op == '+' ? CheckedAdd(v, r) : CheckedSub(v, r);
        }
        return v;
    }

    double Product()
    {
        double v = Power();
        while (FPos < FText.size() && (FText[FPos] == '*' || FText[FPos] == '/')) {
            const char op = FText[FPos++];
            const double r = Power();
            if (op == '/' && r == 0) throw TParseFailure{2654, {}};
            v = op == '*' ? CheckedMul(v, r) : CheckedDiv(v, r);
        }
        return v;
    }

    // The recursive call for the exponent groups from the right: "2^3^2" is 2^9 = 512. A leading
    // minus belongs to the base, because Term reads it, so "-2^2" has base -2 and fails with 2655,
    // whereas "-(2^2)" gives -4. The exponent is parsed before the base is tested, so an error
    // inside it is reported first.
    double Power()
    {
        const double base = Term();
        if (FPos < FText.size() && FText[FPos] == '^') {
            ++FPos;
            const double exponent = Power();
            if (base < 0) throw TParseFailure{2655, {base}};
            return CheckedPower(base, exponent);
        }
        return base;
    }

    // The text of the term starting here, up to the next operator character.
    std::string TermText(size_t from) const
    {
        size_t k = from;
        if (k < FText.size() && (FText[k] == '+' || FText[k] == '-')) ++k;
        while (k < FText.size() && !IsOperatorChar(FText[k]) && FText[k] != '(') ++k;
        return FText.substr(from, k - from);
    }

    double Term()
    {
        const size_t start = FPos;
        double v;
        // The whole remainder is tried as one number first, so that the sign in a closing "1E-5"
        // is not taken for an operator. Otherwise the term is cut at the next operator or opening
        // bracket.
        if (start < FText.size() && TryStrToFloat(std::string_view(FText).substr(start), v, ".")) {
            FPos = FText.size();
            return v;
        }
        // An operator at the end leaves its operand missing.
        if (start >= FText.size()) throw TParseFailure{2652, {}};
        const char c = FText[start];
        const bool letter = FVariables && c >= 'A' && c <= 'Z';
        if (!(c == '(' || c == '+' || c == ',' || c == '-' || c == '.' || (c >= '0' && c <= '9') || letter))
            throw TParseFailure{2650, {TermText(start)}};
        // The sign is remembered here and applied to the finished term at the end, so it also
        // negates a bracket or a variable.
        bool negative = false;
        if (c == '+' || c == '-') {
            negative = c == '-';
            ++FPos;
        }
        if (FPos < FText.size() && FText[FPos] == '(') {
            // Finds the bracket that matches this one by depth, not the first closing one: for
            // "((1+2)*3)+4" the inner text becomes "(1+2)*3".
            size_t depth = 0, close = FPos;
            for (; close < FText.size(); ++close) {
                if (FText[close] == '(') ++depth;
                if (FText[close] == ')' && --depth == 0) break;
            }
            if (close >= FText.size()) throw TParseFailure{2648, {}};
            const std::string inner = FText.substr(FPos + 1, close - FPos - 1);
            FPos = close + 1;
            if (inner.empty()) throw TParseFailure{2652, {}};
            bool hasOperator = false;
            // The scan starts at the second character so that a leading sign does not count as an
            // operator: "(-5)" goes straight to Atom, while "(2-5)" gets a parser of its own.
            for (size_t i = 1; i < inner.size(); ++i) hasOperator = hasOperator || IsOperatorChar(inner[i]);
            if (hasOperator) {
                v = TFallbackParser(inner, FVariables).Evaluate();
            } else if (!Atom(inner, v)) {
                throw TParseFailure{2650, {FText.substr(start, FPos - start)}};
            }
        } else {
            size_t k = FPos;
            while (k < FText.size() && !IsOperatorChar(FText[k]) && FText[k] != '(') ++k;
            const std::string number = FText.substr(FPos, k - FPos);
            FPos = k;
            if (!Atom(number, v)) throw TParseFailure{2650, {FText.substr(start, k - start)}};
        }
        return negative ? -v : v;
    }

    // A number, or with variables a name that begins with a letter.
    bool Atom(const std::string& atom, double& v) const
    {
        // Letters are tested before the number reader, so with variables a name such as "E5" is
        // always looked up. A non-zero answer becomes the message code of the failure, with the
        // name as its argument.
        if (FVariables && !atom.empty() && atom[0] >= 'A' && atom[0] <= 'Z') {
            if (const int32_t code = (*FVariables)(atom, v)) throw TParseFailure{code, {atom}};
            return true;
        }
        return TryStrToFloat(atom, v, ".");
    }

    std::string FText;
    size_t FPos = 0;
    // Not owned; null means that names are not accepted. Nested parsers share the pointer, so the
    // look-up must outlive the whole evaluation.
    const TVariableLookup* FVariables;
};

// Shows the message, then records the failure. The kind is set before the fields because a change
// of kind clears them. The two variable codes also store the name and the caption, 2650 counts as
// a wrong value, and the remaining codes become symbol errors.
void ReportParseFailure(const std::string& text, int32_t code, const TFormatArgs& args, const std::string& caption)
{
    ShowErrorFmtById(static_cast<uint32_t>(code), args);
    if (code == 2659 || code == 2661) {
        CheckResult->SetKind(code == 2659 ? ckUnknownVariable : ckVariableNoValue);
        CheckResult->VariableSymbol = args.empty() ? std::string() : args[0].S;
        CheckResult->CatalogName = caption;
    } else {
        CheckResult->SetKind(code == 2650 ? ckWrongValue : ckSymbolError);
    }
    CheckResult->SymbolErrorText = MsgText(code, args);
    CheckResult->InputText = text;
    CheckResult->ValueType = vtReal;
}

}  // namespace

bool ParseNumberExpression(const std::string& text, double& value)
{
    return ParseNumberExpression(text, value, nullptr, std::string());
}

bool ParseNumberExpression(const std::string& text, double& value, const TVariableLookup* variables,
                           const std::string& catalogCaption)
{
    value = EmptyReal;
    // Only the first 1024 characters are parsed, though a failure still records the full text as
    // InputText.
    const std::string original = Utf8Left(text, 1024);
    // Leading blanks and one "=" among them are skipped; "," is a decimal point; blanks go.
    size_t i = 0;
    while (i < original.size() && original[i] == ' ') ++i;
    if (i < original.size() && original[i] == '=') ++i;
    std::string s;
    for (; i < original.size(); ++i) {
        const char c = original[i];
        if (c == ' ') continue;
        // Upper-casing happens only with variables, as Term and Atom recognise names by "A" to "Z"
        // alone.
        if (variables && c >= 'a' && c <= 'z') s += static_cast<char>(c - 'a' + 'A');
        else s += c == ',' ? '.' : c;
    }
    try {
        // Two signs in a row are refused, also when blanks stood between them, as in "2 - -3". A
        // sign after another operator is allowed: "2*-3" is -6.
        for (size_t k = 0; k + 1 < s.size(); ++k)
            if ((s[k] == '+' || s[k] == '-') && (s[k + 1] == '+' || s[k + 1] == '-'))
                throw TParseFailure{2651, {s.substr(k, 2)}};
        // Only the numbers of brackets are compared here. Their order is left to the parser, which
        // rejects ")1(" with 2650.
        int open = 0, close = 0;
        for (char c : s) {
            open += c == '(';
            close += c == ')';
        }
        if (open > close) throw TParseFailure{2648, {}};
        if (close > open) throw TParseFailure{2649, {}};
        const double v = TFallbackParser(s, variables).Evaluate();
        // A result equal to EmptyReal would be read as "no value" by callers, so it is refused as
        // a wrong value.
        if (v == EmptyReal) throw TParseFailure{2650, {text}};
        value = v;
        return true;
    } catch (const TParseFailure& f) {
        ReportParseFailure(text, f.Code, f.Args, catalogCaption);
    } catch (const std::exception&) {
        // Other exceptions raised during evaluation are reported as a plain wrong value.
        ReportParseFailure(text, 2650, {text}, catalogCaption);
    }
    value = EmptyReal;
    return false;
}

// ---------------------------------------------------------------------------------------------
// Text to value

bool TextToReal(const std::string& text, double& value)
{
    // Blank text is a success that yields EmptyReal. It has to be caught here, since
    // ParseNumberExpression treats empty text as a missing operand and fails.
    if (Trim(text).empty()) {
        value = EmptyReal;
        return true;
    }
    // Both "." and "," are brought to the separator of FormatSettings for the evaluator: with ","
    // as separator "1.5" becomes "1,5". Every "=" is dropped.
    const std::string& sep = FormatSettings.DecimalSeparator;
    std::string normalised;
    for (char c : text) {
        if (c == '=') continue;
        if (sep == ".")
            normalised += c == ',' ? '.' : c;
        else if (c == '.')
            normalised += sep;
        else
            normalised += c;
    }
    if (GlobalCalcExpress) {
        GlobalCalcExpress->SetExpression(normalised);
        if (!GlobalCalcExpress->Error) {
            try {
                value = GlobalCalcExpress->Evaluate();
                return true;
            } catch (const std::exception&) {
                // The fallback parser tells the user what is wrong.
            }
        }
    }
    // The fallback gets the original text, because it does its own normalising to "." and its
    // messages should quote what was typed. It may also succeed where the evaluator failed.
    return ParseNumberExpression(text, value);
}

bool TextToInt(const std::string& text, int32_t& value)
{
    double v;
    const bool ok = TextToReal(text, v);
    // EmptyReal is tested first, as it is a large negative number and would otherwise count as an
    // overflow. Values that do not fit are limited while the result stays true: 3000000000 gives
    // 2147483647 and -3000000000 gives -2147483646.
    if (!ok || v == EmptyReal)
        value = EmptyInt;
    else if (v > 2147483647.0)
        value = 2147483647;
    else if (v < -2147483646.0)
        value = EmptyOverflowInt;
    else
        value = static_cast<int32_t>(Round(v));
    return ok;
}

bool TextToWord(const std::string& text, uint16_t& value)
{
    double v;
    const bool ok = TextToReal(text, v);
    // Too large a value becomes empty instead of being limited, and a negative one becomes 0, both
    // with a true result: "70000" gives EmptyWord, "-5" gives 0. The empty test must precede the
    // test for negatives.
    if (!ok || v == EmptyReal || v > 65535.0)
        value = EmptyWord;
    else if (v < 0)
        value = 0;
    else
        value = static_cast<uint16_t>(std::min<int64_t>(Round(v), 65535));
    return ok;
}

bool TextToCardinal(const std::string& text, uint32_t& value)
{
    double v;
    const bool ok = TextToReal(text, v);
    // Same scheme as TextToWord with the 32-bit unsigned limit: "-5" gives 0 and "4294967296"
    // gives EmptyCardinal.
    if (!ok || v == EmptyReal || v > 4294967295.0)
        value = EmptyCardinal;
    else if (v < 0)
        value = 0;
    else
        value = static_cast<uint32_t>(std::min<int64_t>(Round(v), 4294967295LL));
    return ok;
}

bool TextToByte(const std::string& text, uint8_t& value)
{
    double v;
    const bool ok = TextToReal(text, v);
    // As in TextToWord, so "300" gives EmptyByte and the call still answers true.
    if (!ok || v == EmptyReal || v > 255.0)
        value = EmptyByte;
    else if (v < 0)
        value = 0;
    else
        value = static_cast<uint8_t>(std::min<int64_t>(Round(v), 255));
    return ok;
}

bool TextToRealEx(const std::string& text, bool showMessages, double& value)
{
    // The switch lives until the function returns, so it covers the parsing and any message shown
    // during it.
    TMessagesSwitch sw(showMessages);
    return TextToReal(text, value);
}

bool TextToIntEx(const std::string& text, bool showMessages, int32_t& value)
{
    TMessagesSwitch sw(showMessages);
    return TextToInt(text, value);
}

bool TextToCardinalEx(const std::string& text, bool showMessages, uint32_t& value)
{
    TMessagesSwitch sw(showMessages);
    return TextToCardinal(text, value);
}

double TextToRealValue(const std::string& text)
{
    double v;
    // Blank text and a failed conversion both come back as EmptyReal; callers that must tell them
    // apart need TextToReal.
    return TextToReal(text, v) ? v : EmptyReal;
}

bool StrToFloatPlain(const std::string& text, double& value)
{
    std::string s = text;
    for (char& c : s)
        if (c == ',') c = '.';
    if (!TryStrToFloat(s, value, ".")) {
        value = EmptyReal;
        return false;
    }
    return true;
}

bool StrToInt64Plain(const std::string& text, int64_t& value)
{
    if (!TryStrToInt64(text, value)) {
        value = static_cast<int64_t>(0x8000000000000001ULL);
        return false;
    }
    return true;
}

bool StrToInt64PlainEx(const std::string& text, bool showMessages, int64_t& value)
{
    TMessagesSwitch sw(showMessages);
    return StrToInt64Plain(text, value);
}

// Accepts fixed words and digits first, then any beginning of a caption, ignoring case. Blank text
// counts as false. On failure value is left as it was, and CheckResult describes the trimmed text.
bool TextToBool(const std::string& text, const std::string& falseCaption, const std::string& trueCaption, bool& value)
{
    const std::string t = Trim(text);
    const std::string lower = LowerCase(t);
    bool ok = true;
    if (lower == "true" || t == "1" || t == "-1") {
        value = true;
    } else if (lower == "false" || t == "0" || t.empty()) {
        value = false;
    } else {
        const size_t n = Utf8Length(t);
        // The false caption is tried first, so a beginning shared by both captions means false:
        // with "Off" and "On", "o" gives false and "on" gives true.
        if (AnsiSameText(t, Utf8Left(falseCaption, n)) && Utf8Length(falseCaption) >= n)
            value = false;
        else if (AnsiSameText(t, Utf8Left(trueCaption, n)) && Utf8Length(trueCaption) >= n)
            value = true;
        else
            ok = false;
    }
    if (ok) {
        CheckResult->Reset();
        return true;
    }
    CheckResult->SetKind(ckWrongValue);
    CheckResult->InputText = t;
    CheckResult->ValueType = vtBoolean;
    ShowErrorFmtById(2602, {t});
    return false;
}

bool TextToBool(const std::string& text, const TBoolCaptions& captions, bool& value)
{
    return TextToBool(text, captions[0], captions[1], value);
}

bool TextToBoolNotEmpty(const std::string& text, const TBoolCaptions& captions, bool& value)
{
    // Blank must be refused before the call below, which would accept it as false.
    if (Trim(text).empty()) {
        CheckResult->SetKind(ckInvalid);
        CheckResult->ValueType = vtBoolean;
        ShowErrorById(2614);
        return false;
    }
    return TextToBool(text, captions, value);
}

bool TextToRealRange(const std::string& text, int32_t mode, double min, double max, double& value)
{
    // The short circuit matters: after a failed parse CheckRealRange would see EmptyReal, pass it
    // and reset the failure just recorded.
    const bool ok = TextToReal(text, value) && CheckRealRange(mode, value, min, max);
    if (!ok) CheckResult->InputText = text;
    return ok;
}

// ---------------------------------------------------------------------------------------------
// Range checks

bool CheckRealRange(int32_t mode, double value, double min, double max)
{
    // An empty value passes, and min greater than max means that no limits apply.
    if (value == EmptyReal || min > max || (min <= value && value <= max)) {
        CheckResult->Reset();
        return true;
    }
    // An explicit Reset is needed because SetKind clears nothing when the previous failure was
    // also ckOutOfRange, and an old field name or unit would remain.
    CheckResult->Reset();
    CheckResult->SetKind(ckOutOfRange);
    CheckResult->Min = min;
    CheckResult->Max = max;
    CheckResult->Value = value;
    CheckResult->ValueType = vtReal;
    if (mode >= 0) ShowErrorFmtById(static_cast<uint32_t>(mode >= 1 ? mode : 2625), {value, min, max});
    return false;
}

bool CheckIntRange(int32_t value, int32_t mode, int32_t min, int32_t max)
{
    if (CheckRealRange(mode, IntToReal(value), min, max)) return true;
    // CheckRealRange has recorded vtReal, so the type is corrected afterwards.
    CheckResult->ValueType = vtIntRange;
    return false;
}

bool CheckRealRangeNotEmpty(int32_t mode, double value, double min, double max)
{
    // The range check lets an empty value through, so emptiness is tested after it. Mode governs
    // only the range message; the one for a missing value is shown in any mode.
    if (!CheckRealRange(mode, value, min, max)) return false;
    if (value != EmptyReal) return true;
    CheckResult->SetKind(ckInvalid);
    CheckResult->ValueType = vtReal;
    CheckResult->Value = value;
    ShowErrorById(2612);
    return false;
}

// ---------------------------------------------------------------------------------------------
// Conversions between value widths

double IntToReal(int32_t x) { return x == EmptyInt ? EmptyReal : x; }

int32_t RoundRealToInt(double x)
{
    if (x == EmptyReal) return EmptyInt;
    const int64_t r = Round(x);
    // The limits are tested after rounding in 64 bits, so 2147483647.4 is accepted and gives
    // 2147483647.
    if (r < INT32_MIN || r > INT32_MAX) throw ERangeError(LoadStr(SRangeError));
    return static_cast<int32_t>(r);
}

int32_t SmallIntToInt(int16_t x) { return x == EmptySmallInt ? EmptyInt : x; }
int32_t ByteToInt(uint8_t x) { return x == EmptyByte ? EmptyInt : x; }
int32_t WordToInt(uint16_t x) { return x == EmptyWord ? EmptyInt : x; }

uint8_t RealToByte(double x)
{
    // The limits apply to the unrounded value, so 255.4 and -0.3 both give EmptyByte, without an
    // exception.
    if (x == EmptyReal || x < 0 || x > 255) return EmptyByte;
    return static_cast<uint8_t>(std::min<int64_t>(Round(x), 255));
}

uint8_t IntToByte(int32_t x)
{
    return x == EmptyInt || x < 0 || x > 255 ? EmptyByte : static_cast<uint8_t>(x);
}

uint16_t RealToWord(double x)
{
    if (x == EmptyReal) return EmptyWord;
    const int64_t r = Round(x);
    // Here the rounded value is tested, unlike in RealToByte: 65535.4 gives 65535, while 70000
    // raises an error.
    if (r < 0 || r > 65535) throw ERangeError(LoadStr(SRangeError));
    return static_cast<uint16_t>(r);
}

uint16_t IntToWord(int32_t x)
{
    if (x == EmptyInt || x < 0) return EmptyWord;
    if (x > 65535) throw ERangeError(LoadStr(SRangeError));
    return static_cast<uint16_t>(x);
}

double ClampToLimit(double x, double limit)
{
    // Limits the magnitude and keeps the sign: -12 with limit 10 gives -10. EmptyReal gets no
    // special treatment.
    return std::fabs(x) > limit ? std::copysign(limit, x) : x;
}

// These two leave CheckResult alone and, unlike CheckRealRange, refuse every non-empty value when
// min exceeds max.
bool IntInRange(int32_t x, int32_t min, int32_t max) { return x == EmptyInt || (min <= x && x <= max); }
bool IsRealInRange(double x, double min, double max) { return x == EmptyReal || (min <= x && x <= max); }
void AddToReal(double& a, double b) { a += b; }
