// Formulas over the older variables: values, failures with their explaining texts, ranges.
#include <gtest/gtest.h>

#include <cmath>

#include "catalog16/VarKat.h"
#include "foundation/EmptyValues.h"
#include "foundation/MsgBox16.h"

namespace {
struct TVars : testing::Test {
    void SetUp() override
    {
        Cat.Add("L", 2.5);
        Cat.Add("Длина", 4);
        Cat.Add("neg", -3);
        Cat.Add("empty", EmptyReal);
    }
    TVarKat Cat;
};
} // namespace

TEST_F(TVars, EvaluatesFormulasOverTheVariables)
{
    struct TCase {
        const char* Text;
        double Value;
    };
    const TCase cases[] = {
        {"1,5", 1.5},          {" 2 * 3 ", 6},      {"L*2", 5},        {"l+1", 3.5},
        {"длина/L", 1.6},      {"2*neg", -6},       {"neg*neg", 9},      {"1e2+L", 102.5},
        {"(L+1,5)*2", 8},      {"10-neg", 13},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Text);
        double v = 0;
        std::string err = "x";
        EXPECT_TRUE(EvaluateVarExpression(c.Text, &Cat, v, err));
        EXPECT_NEAR(v, c.Value, 1e-12);
        EXPECT_EQ(err, "");
    }
    double v = 0;
    std::string err;
    EXPECT_TRUE(EvaluateVarExpression("   ", &Cat, v, err));
    EXPECT_EQ(v, EmptyReal);
}

TEST_F(TVars, FailuresExplainThemselvesWithoutMessages)
{
    struct TCase {
        const char* Text;
        const char* Error;
    };
    const TCase cases[] = {
        {"2+-3", "Неправильное сочетание операторов или знаков '+-'."},
        {"(2+3", "50542"},
        {"2+3)", "50543"},
        {"2*x", "Введенная величина 'x' не является числом"},
        {"empty+1", "Введенная величина 'empty' не является числом"},
        {"2*L/0", "Введенная величина '2*L/0' не является числом"},
        {"abc", "Введенная величина 'abc' не является числом"},
        {"neg^2", "Введенная величина 'neg^2' не является числом"},
    };
    ASSERT_TRUE(MessagesOn16);
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Text);
        double v = 0;
        std::string err;
        EXPECT_FALSE(EvaluateVarExpression(c.Text, &Cat, v, err));
        EXPECT_EQ(v, EmptyReal);
        const std::string expected = c.Error;
        if (expected.size() == 5 && std::isdigit(static_cast<unsigned char>(expected[0])))
            EXPECT_EQ(err, LoadResStr16(std::stoi(expected)));
        else
            EXPECT_EQ(err, expected);
    }
    EXPECT_TRUE(MessagesOn16);
    double v = 0;
    std::string err;
    EXPECT_FALSE(EvaluateVarExpression("L", nullptr, v, err));
}

TEST_F(TVars, RangeCheckAfterEvaluation)
{
    EXPECT_TRUE(VarExpressionInRange("L*2", &Cat, 0, 0, 5));
    EXPECT_FALSE(VarExpressionInRange("L*3", &Cat, 0, 0, 5));
    EXPECT_FALSE(VarExpressionInRange("q", &Cat, 0, 0, 5));
}
