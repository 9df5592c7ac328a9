// Message codes with typed parameters turned into texts.
#include <gtest/gtest.h>

#include "foundation/EmptyValues.h"
#include "foundation/Formatting.h"
#include "foundation/ParamsObject.h"
#include "platform/rtl/StrTables.h"

namespace {

constexpr int32_t PatternIsText = 12;

// A parameter object whose pattern is its first text parameter.
TParamsObject WithPattern(const std::string& pattern)
{
    TParamsObject p;
    p.MessageCode = PatternIsText;
    p.AddText(pattern);
    return p;
}

std::string TextOf(TParamsObject& p)
{
    std::string s;
    p.GetText(s);
    return s;
}

TEST(ParamsObject, Placeholders)
{
    struct Case {
        std::string Pattern;
        std::vector<std::string> Texts;
        std::vector<int32_t> Integers;
        std::vector<double> Reals;
        std::string Expected;
    };
    const Case cases[] = {
        {"%D шт.", {}, {3}, {}, "!B3!b шт."},
        {"%d", {}, {EmptyInt}, {}, "!B!b"},
        {"%5D", {}, {42}, {}, "!B" + RealToText(5, 0, 42) + "!b"},
        {"%8.2F", {}, {}, {3.14159}, "!B" + RealToText(8, 2, 3.14159) + "!b"},
        {"%F", {}, {}, {2.6}, "!B" + RealToText(0, 0, 2.6) + "!b"},
        {"[%G]", {}, {}, {EmptyReal}, "[]"},
        {"%g", {}, {}, {2.5}, "!B2.5!b"},
        {"%S %S", {"a"}, {}, {}, "!Ba!b !B!b"},
        {"100%% and %X, %q", {}, {}, {}, "100% and %X, %q"},
        {"%D %D %S", {"t"}, {1, 2}, {}, "!B1!b !B2!b !Bt!b"},
        {"%S", {"a", "b", "c"}, {}, {}, "!Ba!b b c"},  // texts no placeholder took follow
        {"50%", {}, {}, {}, "50%"},
    };
    for (const auto& c : cases) {
        TParamsObject p = WithPattern(c.Pattern);
        for (const auto& t : c.Texts) p.AddText(t);
        for (int32_t i : c.Integers) p.AddInteger(i);
        for (double r : c.Reals) p.AddReal(r);
        EXPECT_EQ(TextOf(p), c.Expected) << c.Pattern;
    }
}

TEST(ParamsObject, ItemReferences)
{
    TParamsObject p = WithPattern("%I %I %I");
    p.AddItemRef({1, 10, 1295});                 // series A, item ZZ
    p.AddItemRef({1, EmptyWord, EmptyInt});      // neither
    EXPECT_EQ(TextOf(p), "!B[A/ZZ]!b !B[/]!b !B[/]!b");
}

TEST(ParamsObject, MessagesByCode)
{
    TParamsObject p;
    p.MessageCode = 2625;
    p.AddReal(7.5);
    p.AddReal(0);
    p.AddReal(5);
    EXPECT_EQ(TextOf(p), "Введенное значение !B7.5!b не входит в диапазон !B0!b .. !B5!b.");

    // A code without a text names the code.
    p.MessageCode = 9999;
    EXPECT_EQ(TextOf(p), LoadStr(2626) + "9999");
    // A negative code has an empty pattern; only the remaining texts are left.
    TParamsObject q;
    q.MessageCode = -1;
    q.AddText("x");
    EXPECT_EQ(TextOf(q), " x");
}

TEST(ParamsObject, SecondMessageContinuesWithTheFollowingParameters)
{
    TParamsObject p = WithPattern("%S=%D");
    p.AddText("x");
    p.AddText("then %S");
    p.AddText("y");
    p.AddText("rest");
    p.AddInteger(1);
    p.SecondMessageCode = PatternIsText;
    EXPECT_EQ(TextOf(p), "!Bx!b=!B1!b then y rest");
}

TEST(ParamsObject, AddParamsSortsByKindAndCopyKeepsEverything)
{
    TParamsObject p;
    p.AddParams({5, int64_t(7), 2.5, "text", 'c', true, static_cast<const void*>(nullptr)});
    EXPECT_EQ(p.Integers, (std::vector<int32_t>{5}));
    EXPECT_EQ(p.Reals, (std::vector<double>{7.0, 2.5}));
    EXPECT_EQ(p.Texts, (std::vector<std::string>{"text", "c"}));
    EXPECT_EQ(p.GetTextParam(5), "");
    EXPECT_EQ(p.GetIntegerParam(1), EmptyInt);
    EXPECT_EQ(p.GetRealParam(-1), EmptyReal);

    p.MessageCode = 2923;
    p.SecondMessageCode = 2626;
    p.AddItemRef({3, 1, 2});
    std::unique_ptr<TParamsObject> copy = std::make_unique<TParamsObject>();
    copy->AddText("old");
    p.CopyTo(copy);
    EXPECT_EQ(copy->MessageCode, 2923);
    EXPECT_EQ(copy->SecondMessageCode, 2626);
    EXPECT_EQ(copy->Texts, p.Texts);
    EXPECT_EQ(copy->Reals, p.Reals);
    EXPECT_EQ(copy->GetItemRef(0).ItemSymbol, 2);

    TFormatArgs many(9000, TFormatArg(1));
    TParamsObject big;
    big.AddParams(many);
    EXPECT_EQ(big.Integers.size(), 8191u);
}

}  // namespace
