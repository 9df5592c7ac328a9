// Catalogs of variables: the expression evaluator, limits, symbol checks and the stored record.
#include <gtest/gtest.h>

#include <cmath>

#include "common/TestUtil.h"
#include "foundation/EmptyValues.h"
#include "foundation/MsgBox16.h"
#include "tables/VarKat.h"

namespace {
struct TVars : testing::Test {
    void SetUp() override
    {
        Cat.Add("TE", -20);
        Cat.Add("L", 2.5);
        Cat.Add("neg", -3);
        TVarItem* bad = Cat.Add("BAD", 1);
        bad->Invalid = 1;
        Cat.Add("NONE", EmptyReal);
    }
    TVarKat Cat;
};

TEST_F(TVars, EvaluatesExpressionsWithPrecedenceAndVariables)
{
    struct TCase {
        const char* Text;
        double Value;
    };
    const TCase cases[] = {
        {"2+3*4", 14},   {"2*3+4", 10},    {"2*3^2", 18},    {"2^3^2", 512},   {"2^3*2", 16},
        {"1+2*3^2", 19}, {"TE+2", -18},    {"te+2", -18},    {" 1 , 5 ", 1.5}, {"L*2", 5},
        {"(L+1,5)*2", 8}, {"10-2-3", 5},   {"12/2/3", 2},    {"-2*3", -6},     {"2*-3", -6},
        {"1e2+L", 102.5}, {"1E-1*10", 1},  {".5+1.", 1.5},   {"((2))^(1+1)", 4}, {"-(1+2)", -3},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Text);
        double v = 0;
        std::string err = "x";
        EXPECT_TRUE(EvaluateVarExpression(c.Text, &Cat, v, err));
        EXPECT_NEAR(v, c.Value, 1e-9);
        EXPECT_EQ(err, "");
    }
    double v = 0;
    std::string err;
    EXPECT_TRUE(EvaluateVarExpression("   ", &Cat, v, err));
    EXPECT_EQ(v, EmptyReal);
}

TEST_F(TVars, FailuresGiveTheirMessagesWithoutBoxes)
{
    struct TCase {
        const char* Text;
        int Id;
        TFormatArgs Args;
    };
    const TCase cases[] = {
        {"5/0", 50548, {}},          {"(-8)^0,5", 50502, {-8.0}},  {"3--2", 50545, {"--"}},
        {"((1)", 50542, {}},         {"(1))", 50543, {}},          {"2*", 50546, {}},
        {"2*X", 50506, {"X"}},       {"neg*2", 50506, {"NEG"}},    {"BAD+1", 50507, {"BAD"}},
        {"NONE", 50507, {"NONE"}},   {"2#", 50544, {"2#"}},        {"2*#", 50544, {"#"}},
        {"1.2.3", 50544, {"1.2.3"}}, {"(1)2", 50547, {"2"}},       {"2*()", 50546, {}},
    };
    ASSERT_TRUE(MessagesOn16);
    const size_t logStart = SilentLogText().size();
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Text);
        double v = 0;
        std::string err;
        EXPECT_FALSE(EvaluateVarExpression(c.Text, &Cat, v, err));
        EXPECT_EQ(v, EmptyReal);
        EXPECT_EQ(err, FormatMessage16(c.Id, c.Args));
    }
    EXPECT_EQ(SilentLogText().size(), logStart);
    double v = 0;
    std::string err;
    EXPECT_FALSE(EvaluateVarExpression("L", nullptr, v, err));
    EXPECT_EQ(err, FormatMessage16(50506, {"L"}));
}

TEST_F(TVars, LimitsOfVariablesAndOfEvaluations)
{
    TVarItem item;
    item.SetValueText("2000000000");
    const size_t logStart = SilentLogText().size();
    EXPECT_FALSE(item.Evaluate(&Cat));
    EXPECT_EQ(item.Invalid, 1);
    EXPECT_EQ(item.Value, EmptyReal);
    EXPECT_NE(SilentLogText().find(FormatMessage16(50509, {2000000000.0, -99999999.0, 999999999.0}), logStart),
              std::string::npos);
    EXPECT_TRUE(item.Evaluate(nullptr));
    EXPECT_EQ(item.Value, 2000000000.0);
    item.SetValueText("2*(3");
    EXPECT_FALSE(item.Evaluate(nullptr));
    item.SetValueText("");
    EXPECT_TRUE(item.Evaluate(&Cat));
    EXPECT_EQ(item.Value, EmptyReal);

    double v = 7;
    EXPECT_TRUE(Cat.EvaluateReal(" ", 0, 10, v));
    EXPECT_EQ(v, 7);
    EXPECT_TRUE(Cat.EvaluateReal("L*2", 0, 10, v));
    EXPECT_EQ(v, 5);
    EXPECT_FALSE(Cat.EvaluateReal("L*5", 0, 10, v));
    EXPECT_EQ(v, EmptyReal);
    int16_t i = 3;
    EXPECT_TRUE(Cat.EvaluateInt16("L*3", i, 0, 100));
    EXPECT_EQ(i, 8);
    EXPECT_FALSE(Cat.EvaluateInt16("L*300", i, 0, 100));
    EXPECT_EQ(i, -32768);
}

TEST_F(TVars, SymbolChecks)
{
    TVarItem* l = Cat.Item(1);
    struct TCase {
        const char* Symbol;
        int Id;
        TFormatArgs Args;
    };
    const TCase cases[] = {
        {"TE", 50503, {"TE"}}, {"1A", 50504, {}}, {"A-B", 50505, {"-"}}, {"_A", 50504, {}}, {"A B", 50505, {" "}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Symbol);
        std::string err;
        EXPECT_EQ(Cat.CheckSymbol(l, c.Symbol, err), c.Id);
        EXPECT_EQ(err, FormatMessage16(c.Id, c.Args));
        EXPECT_EQ(l->GetSymbol(), "L");
    }
    std::string err;
    EXPECT_EQ(Cat.CheckSymbol(l, " L ", err), 0);
    EXPECT_EQ(Cat.CheckSymbol(l, "Len_2", err), 0);
    EXPECT_EQ(l->GetSymbol(), "Len_2");
}

TEST_F(TVars, CatalogRecordAndTableLines)
{
    Cat.Name = "- Температуры";
    Cat.SymbolWidth = 4;
    Cat.Decimals = 1;
    Cat.LowerLimit = -50;
    Cat.UpperLimit = 50;
    Cat.Item(0)->ReadOnly = 1;
    Cat.Item(0)->SetDescription("Наружная");
    Cat.Item(0)->SetValueText("-20");
    TObjectStream16 s;
    Cat.Store(s);
    s.SetPosition(0);
    TVarKat back;
    back.Load(s);
    EXPECT_EQ(s.GetPosition(), s.GetSize());
    ASSERT_EQ(back.GetCount(), Cat.GetCount());
    EXPECT_EQ(back.Name, "- Температуры");
    EXPECT_EQ(back.SymbolWidth, 4);
    EXPECT_EQ(back.Decimals, 1);
    EXPECT_EQ(back.LowerLimit, -50);
    EXPECT_EQ(back.UpperLimit, 50);
    for (int i = 0; i < Cat.GetCount(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(back.Item(i)->GetSymbol(), Cat.Item(i)->GetSymbol());
        EXPECT_EQ(back.Item(i)->ValueText, Cat.Item(i)->ValueText);
        EXPECT_EQ(back.Item(i)->Value, Cat.Item(i)->Value);
        EXPECT_EQ(back.Item(i)->Invalid, Cat.Item(i)->Invalid);
        EXPECT_EQ(back.LineText(i), Cat.LineText(i));
    }
    EXPECT_EQ(back.Item(0)->ReadOnly, 1);
    EXPECT_EQ(back.Item(0)->GetDescription(), "Наружная");
    EXPECT_EQ(back.LineText(0), "%RTE  ¦%R     -20.0¦%RНаружная" + std::string(42, ' '));
    EXPECT_EQ(back.LineText(1), "L   ¦       2.5¦" + std::string(50, ' '));
    EXPECT_EQ(back.LineText(4), "NONE¦          ¦" + std::string(50, ' '));
    EXPECT_EQ(back.LineText(5), "");

    // The item record: type code, symbol, description, value text, double, read-only, invalid.
    TObjectStream16 one;
    one.Put(*Cat.Item(1));
    std::vector<uint8_t> bytes(static_cast<size_t>(one.GetSize()));
    one.SetPosition(0);
    one.ReadBuffer(bytes.data(), static_cast<int32_t>(bytes.size()));
    EXPECT_EQ(HexBytes(bytes), "49 01 00 00 01 00 4C 00 00 03 32 2E 35 00 00 00 00 00 00 04 40 00 00");

    TVarItem empty;
    EXPECT_TRUE(empty.IsEmpty());
    empty.SetValueText(" ");
    EXPECT_TRUE(empty.IsEmpty());
    empty.SetDescription("x");
    EXPECT_FALSE(empty.IsEmpty());
}

}  // namespace
