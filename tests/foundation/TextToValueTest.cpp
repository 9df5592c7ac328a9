// Typed input to values: formulas, the fallback parser's messages, integer widths, Booleans,
// range checks and the check result they leave behind.
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "platform/rtl/CodePages.h"

#include "foundation/EmptyValues.h"
#include "foundation/MsgBox.h"
#include "foundation/SharedUtils.h"
#include "foundation/TextToValue.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/StrTables.h"
#include "platform/rtl/SysUtils.h"

namespace {

// Messages reach the silent-mode log in tests; each test starts with an empty log.
class TextToValue : public testing::Test {
protected:
    void SetUp() override
    {
        std::ofstream(SilentLogFileName, std::ios::trunc).flush();
        CheckResult->Reset();
        CheckResult->FieldName.clear();
    }
    static std::string Log()
    {
        std::ifstream in(SilentLogFileName, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return AnsiToUtf8(ss.str());  // the log is written in the ANSI code page
    }
    static void ClearLog() { std::ofstream(SilentLogFileName, std::ios::trunc).flush(); }
    // The log holds the message's text, formatted as the user sees it.
    static bool Logged(uint32_t code, const TFormatArgs& args = {})
    {
        // The log holds the message without its mark-up.
        const std::string text = StripTextMarkup(args.empty() ? LoadStr(code) : FmtLoadStr(code, args));
        return !text.empty() && Log().find(text) != std::string::npos;
    }
};

TEST_F(TextToValue, FormulasAndNumbersInAnyNotation)
{
    struct Case {
        const char* Text;
        double Value;
    };
    const Case cases[] = {
        {"2,5", 2.5}, {"2.5", 2.5}, {"=2*3", 6}, {" = 1,5e3 ", 1500}, {"20-(-20)", 40},
        {"sqrt(16)", 4}, {"8/2/-2", -2}, {"2*-3", -6}, {"8/2*2", 8}, {"2-3-4", -5},
    };
    for (const auto& c : cases) {
        double v = 0;
        EXPECT_TRUE(TextToReal(c.Text, v)) << c.Text;
        EXPECT_DOUBLE_EQ(v, c.Value) << c.Text;
    }
    double v = 0;
    EXPECT_TRUE(TextToReal("   ", v));
    EXPECT_EQ(v, EmptyReal);
    EXPECT_EQ(Log(), "");

    // The same with the comma as the separator in force.
    const std::string saved = FormatSettings.DecimalSeparator;
    FormatSettings.DecimalSeparator = ",";
    for (const char* text : {"2,5", "2.5", "5/2"}) {
        EXPECT_TRUE(TextToReal(text, v)) << text;
        EXPECT_DOUBLE_EQ(v, 2.5) << text;
    }
    FormatSettings.DecimalSeparator = saved;
}

TEST_F(TextToValue, FallbackParserWorksLeftToRightAndExplainsFailures)
{
    struct Valid {
        const char* Text;
        double Value;
    };
    const Valid valid[] = {
        {"2+3*4", 14}, {"2^3^2", 512}, {"8/2/-2", -2}, {"8/2*2", 8}, {"2-3-4", -5}, {"20-(-20)", 40},
        {"-(2+3)*2", -10}, {"(5)", 5}, {"= 1,5 + 1", 2.5}, {"2*-3", -6}, {"1e-5", 1e-5}, {"2^-1", 0.5},
    };
    for (const auto& c : valid) {
        double v = 0;
        EXPECT_TRUE(ParseNumberExpression(c.Text, v)) << c.Text;
        EXPECT_DOUBLE_EQ(v, c.Value) << c.Text;
    }
    EXPECT_EQ(Log(), "");

    struct Invalid {
        const char* Text;
        uint32_t Code;
        TFormatArgs Args;
        int32_t Kind;
    };
    const Invalid invalid[] = {
        {"20--20", 2651, {"--"}, ckSymbolError},
        {"1+-2", 2651, {"+-"}, ckSymbolError},
        {"(1+2", 2648, {}, ckSymbolError},
        {"1+2)", 2649, {}, ckSymbolError},
        {"4/0", 2654, {}, ckSymbolError},
        {"1/(2-2)", 2654, {}, ckSymbolError},
        {"-8^0.5", 2655, {-8.0}, ckSymbolError},
        {"()", 2652, {}, ckSymbolError},
        {"2(3)", 2653, {"("}, ckSymbolError},
        {"abc", 2650, {"abc"}, ckWrongValue},
        {"2+x", 2650, {"x"}, ckWrongValue},
        {"1e999", 2650, {"1e999"}, ckWrongValue},
    };
    for (const auto& c : invalid) {
        ClearLog();
        double v = 0;
        EXPECT_FALSE(ParseNumberExpression(c.Text, v)) << c.Text;
        EXPECT_EQ(v, EmptyReal) << c.Text;
        EXPECT_TRUE(Logged(c.Code, c.Args)) << c.Text << " log: " << Log();
        EXPECT_EQ(CheckResult->Kind(), c.Kind) << c.Text;
        EXPECT_TRUE(CheckResult->Failed);
        EXPECT_EQ(CheckResult->InputText, c.Text);
        EXPECT_EQ(CheckResult->ValueType, vtReal);
        EXPECT_EQ(CheckResult->SymbolErrorText, FmtLoadStr(c.Code, c.Args)) << c.Text;
    }
}

TEST_F(TextToValue, RejectedFormulaGoesToTheFallbackParser)
{
    double v = 1;
    EXPECT_FALSE(TextToReal("20--20", v));
    EXPECT_EQ(v, EmptyReal);
    EXPECT_TRUE(Logged(2651, {"--"}));
    // A formula that parses but cannot be computed is explained too.
    ClearLog();
    EXPECT_FALSE(TextToReal("1/0", v));
    EXPECT_TRUE(Logged(2654));
    // TextToRealValue gives the empty real for bad input.
    EXPECT_EQ(TextToRealValue("x"), EmptyReal);
    EXPECT_EQ(TextToRealValue("3*3"), 9);
}

TEST_F(TextToValue, SilentVariantsShowNothingAndRestoreTheSwitch)
{
    double v;
    int32_t i;
    uint32_t u;
    int64_t l;
    EXPECT_FALSE(TextToRealEx("x", false, v));
    EXPECT_FALSE(TextToIntEx("x", false, i));
    EXPECT_FALSE(TextToCardinalEx("x", false, u));
    EXPECT_FALSE(StrToInt64PlainEx("x", false, l));
    EXPECT_EQ(l, static_cast<int64_t>(0x8000000000000001ULL));
    EXPECT_EQ(Log(), "");
    EXPECT_TRUE(MessagesEnabled);
    // The reason is still recorded.
    EXPECT_EQ(CheckResult->Kind(), ckWrongValue);
    EXPECT_FALSE(TextToRealEx("x", true, v));
    EXPECT_TRUE(Logged(2650, {"x"}));
}

TEST_F(TextToValue, IntegerWidths)
{
    struct Case {
        const char* Text;
        int32_t Int;
        uint16_t Word;
        uint8_t Byte;
        uint32_t Cardinal;
    };
    const Case cases[] = {
        {"", EmptyInt, EmptyWord, EmptyByte, EmptyCardinal},
        {"2.5", 2, 2, 2, 2},  // halves to even
        {"3.5", 4, 4, 4, 4},
        {"-5", -5, 0, 0, 0},
        {"300", 300, 300, EmptyByte, 300},
        {"70000", 70000, EmptyWord, EmptyByte, 70000},
        {"3000000000", 2147483647, EmptyWord, EmptyByte, 3000000000u},
        {"-3000000000", static_cast<int32_t>(0x80000002u), 0, 0, 0},
        {"5e9", 2147483647, EmptyWord, EmptyByte, EmptyCardinal},
    };
    for (const auto& c : cases) {
        int32_t i;
        uint16_t w;
        uint8_t b;
        uint32_t u;
        EXPECT_TRUE(TextToInt(c.Text, i) && TextToWord(c.Text, w) && TextToByte(c.Text, b) && TextToCardinal(c.Text, u))
            << c.Text;
        EXPECT_EQ(i, c.Int) << c.Text;
        EXPECT_EQ(w, c.Word) << c.Text;
        EXPECT_EQ(b, c.Byte) << c.Text;
        EXPECT_EQ(u, c.Cardinal) << c.Text;
    }
    int32_t i = 0;
    EXPECT_FALSE(TextToInt("x", i));
    EXPECT_EQ(i, EmptyInt);
}

TEST_F(TextToValue, BooleansByWordNumberOrCaptionPrefix)
{
    const TBoolCaptions captions{"Ложь", "Истина"};
    struct Case {
        const char* Text;
        bool Ok;
        bool Value;
    };
    const Case cases[] = {
        {"true", true, true}, {" TRUE ", true, true}, {"False", true, false}, {"1", true, true},
        {"-1", true, true}, {"0", true, false}, {"", true, false}, {"л", true, false},
        {"ИСТ", true, true}, {"истина", true, true}, {"Истинаx", false, false}, {"x", false, false},
        {"2", false, false},
    };
    for (const auto& c : cases) {
        ClearLog();
        bool v = !c.Value;
        EXPECT_EQ(TextToBool(c.Text, captions, v), c.Ok) << c.Text;
        if (c.Ok) {
            EXPECT_EQ(v, c.Value) << c.Text;
            EXPECT_FALSE(CheckResult->Failed) << c.Text;
        } else {
            EXPECT_EQ(CheckResult->Kind(), ckWrongValue);
            EXPECT_EQ(CheckResult->ValueType, vtBoolean);
            EXPECT_TRUE(Logged(2602, {std::string(c.Text)})) << c.Text;
        }
    }
    bool v;
    ClearLog();
    EXPECT_FALSE(TextToBoolNotEmpty("  ", captions, v));
    EXPECT_EQ(CheckResult->Kind(), ckInvalid);
    EXPECT_EQ(CheckResult->ValueType, vtBoolean);
    EXPECT_TRUE(Logged(2614));
    EXPECT_TRUE(TextToBoolNotEmpty("Ист", captions, v));
    EXPECT_TRUE(v);
}

TEST_F(TextToValue, RangeChecks)
{
    EXPECT_TRUE(CheckRealRange(0, 100, 10, 5));  // an inverted range always passes
    EXPECT_TRUE(CheckRealRange(0, EmptyReal, 0, 1));
    EXPECT_TRUE(CheckRealRange(0, 5, 0, 5));
    EXPECT_EQ(Log(), "");

    EXPECT_FALSE(CheckRealRange(0, 7.5, 0, 5));
    EXPECT_TRUE(Logged(2625, {7.5, 0.0, 5.0}));
    EXPECT_EQ(CheckResult->Kind(), ckOutOfRange);
    EXPECT_EQ(CheckResult->Value, 7.5);
    EXPECT_EQ(CheckResult->Min, 0);
    EXPECT_EQ(CheckResult->Max, 5);
    EXPECT_EQ(CheckResult->ValueType, vtReal);

    ClearLog();
    EXPECT_FALSE(CheckRealRange(-1, 7.5, 0, 5));
    EXPECT_EQ(Log(), "");
    EXPECT_FALSE(CheckRealRange((3 << 16) | 2625, 7.5, 0, 5));  // a message code of the caller's choice
    EXPECT_TRUE(Logged(2625, {7.5, 0.0, 5.0})) << Log();

    EXPECT_FALSE(CheckIntRange(12, -1, 0, 10));
    EXPECT_EQ(CheckResult->ValueType, vtIntRange);
    EXPECT_TRUE(CheckIntRange(EmptyInt, -1, 0, 10));

    ClearLog();
    EXPECT_FALSE(CheckRealRangeNotEmpty(0, EmptyReal, 0, 5));
    EXPECT_EQ(CheckResult->Kind(), ckInvalid);
    EXPECT_TRUE(Logged(2612));

    double v;
    EXPECT_FALSE(TextToRealRange("2*5", -1, 0, 5, v));
    EXPECT_EQ(CheckResult->InputText, "2*5");
    EXPECT_TRUE(TextToRealRange("2*2", -1, 0, 5, v));
    EXPECT_EQ(v, 4);
}

TEST_F(TextToValue, CheckResultTexts)
{
    struct Case {
        int32_t Kind;
        uint8_t ValueType;
        bool Field;
        uint32_t Code;
        TFormatArgs Args;
    };
    const std::string f = "Длина!_";
    const Case cases[] = {
        {ckInvalid, 0, false, 2616, {}}, {ckInvalid, 11, true, 2617, {f}}, {ckInvalid, 6, false, 2614, {}},
        {ckInvalid, 9, true, 2599, {f}}, {ckInvalid, 7, false, 2612, {}}, {ckNoItem, 0, true, 1967, {f, "Cat", "in"}},
        {ckNoItem, 0, false, 1966, {"Cat", "in"}}, {ckItemNotHere, 0, false, 1968, {"in"}},
        {ckBadSymbol, 0, true, 2607, {f, "in"}}, {ckWrongValue, 1, true, 2619, {f, "in"}},
        {ckWrongValue, 6, false, 2602, {"in"}}, {ckWrongValue, 11, true, 2621, {"in", f}},
        {ckWrongValue, 7, false, 2600, {"in"}}, {ckOutOfRange, 7, false, 2610, {7.5, 0.0, 5.0, "m"}},
        {ckUnknownVariable, 7, true, 2660, {f, "X1"}}, {ckSymbolError, 7, false, 2923, {"bad"}},
        {ckVariableNoValue, 7, false, 2661, {"X1"}}, {ckNotInList, 0, true, 2621, {"in", f}},
        {ckNotDate, 0, false, 2604, {"in"}},
    };
    for (const auto& c : cases) {
        CheckResult->Reset();
        CheckResult->SetKind(c.Kind);
        CheckResult->ValueType = c.ValueType;
        CheckResult->FieldName = c.Field ? "Длина" : "";
        CheckResult->InputText = "in";
        CheckResult->CatalogName = "Cat";
        CheckResult->VariableSymbol = "X1";
        CheckResult->SymbolErrorText = "bad";
        CheckResult->UnitText = "m";
        CheckResult->Value = 7.5;
        CheckResult->Min = 0;
        CheckResult->Max = 5;
        EXPECT_EQ(CheckResult->GetText(), FmtLoadStr(c.Code, c.Args)) << c.Kind << "/" << int(c.ValueType);
    }
    CheckResult->Reset();
    CheckResult->SetKind(12);
    EXPECT_EQ(CheckResult->GetText(), "");
    CheckResult->Reset();
    EXPECT_EQ(CheckResult->GetText(), "");
}

TEST_F(TextToValue, CheckResultKindResetAndCopy)
{
    TCheckResult r;
    EXPECT_FALSE(r.SetKind(ckNone));
    EXPECT_TRUE(r.SetKind(ckSymbolError));
    r.InputText = "abc";
    EXPECT_TRUE(r.SetKind(ckWrongValue));
    EXPECT_EQ(r.InputText, "");  // a new kind starts afresh
    r.InputText = "abc";
    r.Retry = true;
    EXPECT_TRUE(r.SetKind(ckWrongValue));  // the same kind keeps the details
    EXPECT_EQ(r.InputText, "abc");

    r.MessageText = "m";
    r.AddText("p");
    std::unique_ptr<TParamsObject> copy;
    r.CopyTo(copy);
    auto* c = dynamic_cast<TCheckResult*>(copy.get());
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->Kind(), ckWrongValue);
    EXPECT_TRUE(c->Failed);
    EXPECT_TRUE(c->Retry);
    EXPECT_EQ(c->InputText, "abc");
    EXPECT_EQ(c->MessageText, "");  // not copied
    EXPECT_EQ(c->TextCount(), 0);

    r.Reset();
    EXPECT_EQ(r.Kind(), ckNone);
    EXPECT_FALSE(r.Failed);
    EXPECT_FALSE(r.Retry);
    EXPECT_EQ(r.TextCount(), 0);
    EXPECT_EQ(r.Value, EmptyReal);

    // A free message: kind 11, the text built from the parameters, the level of the code's class.
    r.SetMessage(7, (6 << 16) | 2653, {"@"});
    EXPECT_EQ(r.Kind(), ckMessage);
    EXPECT_EQ(r.Level, 7);
    EXPECT_EQ(r.GetText(), FmtLoadStr(2653, {"!B@!b"}));
}

TEST_F(TextToValue, WidthConversions)
{
    EXPECT_EQ(IntToReal(EmptyInt), EmptyReal);
    EXPECT_EQ(IntToReal(5), 5.0);
    EXPECT_EQ(RoundRealToInt(EmptyReal), EmptyInt);
    EXPECT_EQ(RoundRealToInt(2.5), 2);
    EXPECT_THROW(RoundRealToInt(3e9), ERangeError);
    EXPECT_EQ(SmallIntToInt(EmptySmallInt), EmptyInt);
    EXPECT_EQ(ByteToInt(EmptyByte), EmptyInt);
    EXPECT_EQ(WordToInt(EmptyWord), EmptyInt);
    EXPECT_EQ(WordToInt(7), 7);
    EXPECT_EQ(RealToByte(-1), EmptyByte);
    EXPECT_EQ(RealToByte(255.4), 255);
    EXPECT_EQ(RealToByte(256), EmptyByte);
    EXPECT_EQ(IntToByte(256), EmptyByte);
    EXPECT_EQ(IntToByte(EmptyInt), EmptyByte);
    EXPECT_EQ(RealToWord(EmptyReal), EmptyWord);
    EXPECT_THROW(RealToWord(70000), ERangeError);
    EXPECT_EQ(IntToWord(-1), EmptyWord);
    EXPECT_THROW(IntToWord(70000), ERangeError);
    EXPECT_EQ(ClampToLimit(-12, 10), -10);
    EXPECT_EQ(ClampToLimit(7, 10), 7);
    EXPECT_TRUE(IntInRange(EmptyInt, 0, 1));
    EXPECT_FALSE(IntInRange(2, 0, 1));
    EXPECT_TRUE(IsRealInRange(EmptyReal, 0, 1));
    EXPECT_FALSE(IsRealInRange(1.5, 0, 1));
    double a = 1;
    AddToReal(a, 2);
    EXPECT_EQ(a, 3);

    double v;
    EXPECT_TRUE(StrToFloatPlain("2,5", v));
    EXPECT_EQ(v, 2.5);
    EXPECT_FALSE(StrToFloatPlain("2*5", v));
    EXPECT_EQ(v, EmptyReal);
    int64_t l;
    EXPECT_TRUE(StrToInt64Plain("$FF", l));
    EXPECT_EQ(l, 255);
}

}  // namespace
