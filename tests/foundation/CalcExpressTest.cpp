// The formula evaluator: which texts are formulas, and what they compute.
#include <cmath>
#include <numbers>

#include <gtest/gtest.h>

#include "foundation/CalcExpress.h"
#include "platform/rtl/SysUtils.h"

namespace {

struct ValidCase {
    const char* Text;
    double Value;
};

// Precedence, associativity, unary minus and the quirks of literals and powers.
const ValidCase ValidFormulas[] = {
    {"2+3*4", 14},
    {"(2+3)*4", 20},
    {"2*3^2", 18},
    {"2^3^2", 64},  // a chain of powers works left to right: (2^3)^2
    {"10/4", 2.5},
    {"8/2/2", 2},
    {"10-3-2", 5},
    {"-3+1", -2},
    {"-2*3", -6},
    {"-(2)^2", -4},  // the sign negates the whole term
    {"- 2^2", -4},  // a minus not glued to the number is a sign of the term
    {"2*(-3)", -6},
    {"2^(0.5)", std::sqrt(2.0)},
    {"2^(-1)", 0.5},
    {"+5", 5},
    {"-+5", -5},
    {"  7  ", 7},
    {"1e3", 1000},
    {"1.5e-3*2", 0.003},
    {".5+.5", 1},
    {"SIN(0)", 0},
    {"cos(0)", 1},
    {"sqrt(2)/2", std::sqrt(2.0) / 2},
    {"abs(-3)", 3},
    {"sgn(-5)", -1},
    {"sign(0)", 0},
    {"sgn(2)", 1},
    {"heaviside(0)", 1},
    {"h(-0.1)", 0},
    {"arcctg(0)", std::numbers::pi / 2},
    {"arctan(1)*4", std::numbers::pi},
    {"ln(exp(2))", 2},
    {"ch(0)", 1},
    {"sh(0)", 0},
    {"th(0)", 0},
    {"tg(0)+arcsin(0)+arccos(1)", 0},
    {"2*sin(0)+1", 1},
    {"((1+2))*3", 9},
    {"12.5", 12.5},
};

TEST(CalcExpress, ValidFormulasComputeTheirValue)
{
    TJwCalcExpress calc;
    for (const auto& c : ValidFormulas) {
        calc.SetExpression(c.Text);
        ASSERT_FALSE(calc.Error) << c.Text;
        EXPECT_NEAR(calc.Evaluate(), c.Value, 1e-12) << c.Text;
    }
}

// Texts the evaluator must reject while parsing (Error set, nothing evaluated).
const char* const InvalidFormulas[] = {
    "",            // nothing to compute
    "sin 1",       // a function needs brackets
    "pi",          // unknown names
    "e",
    "x+1",
    "1e",          // malformed exponents
    "1e+",
    "5.",          // a separator needs digits after it
    "1,5*2",       // only the current separator belongs to a number
    ",5",
    "(1+2",        // unbalanced brackets
    "1+2)",
    "(1))+((2)",
    "2*-3",        // a minus after an operator is an operator
    "2+-3",
    "--5",
    "2^x",         // an exponent is a number, alone or in brackets
    "2^(1+1)",
    "2^-1",
    "2 3",         // two operands without an operator
    "2#3",         // a character that starts no token
    "2+",
    "()",
    "sin()",
    "3*",
    "1+2\xC3\xA9",  // non-ASCII text
};

TEST(CalcExpress, InvalidFormulasSetError)
{
    TJwCalcExpress calc;
    for (const char* text : InvalidFormulas) {
        calc.SetExpression(text);
        EXPECT_TRUE(calc.Error) << '"' << text << '"';
    }
}

// Literals take only the decimal separator in force.
TEST(CalcExpress, CommaAsDecimalSeparator)
{
    const std::string saved = FormatSettings.DecimalSeparator;
    FormatSettings.DecimalSeparator = ",";
    TJwCalcExpress calc;
    struct Case {
        const char* Text;
        bool Valid;
        double Value;
    };
    const Case cases[] = {
        {"1,5*2", true, 3}, {",5+1", true, 1.5}, {"12,5", true, 12.5}, {"2^(0,5)", true, std::sqrt(2.0)},
        {"-1,5e1", true, -15}, {"1.5*2", false, 0}, {"(-,5)", true, -0.5}, {"1,", false, 0},
    };
    for (const auto& c : cases) {
        calc.SetExpression(c.Text);
        EXPECT_EQ(!calc.Error, c.Valid) << c.Text;
        if (c.Valid && !calc.Error) {
            EXPECT_NEAR(calc.Evaluate(), c.Value, 1e-12) << c.Text;
        }
    }
    FormatSettings.DecimalSeparator = saved;
}

TEST(CalcExpress, ErrorIsClearedByTheNextExpression)
{
    TJwCalcExpress calc;
    calc.SetExpression("(1");
    ASSERT_TRUE(calc.Error);
    calc.SetExpression("1+1");
    ASSERT_FALSE(calc.Error);
    EXPECT_EQ(calc.Evaluate(), 2);
}

// Texts that parse but cannot be computed: the evaluator's own failures and the math errors.
TEST(CalcExpress, EvaluationFailuresRaise)
{
    struct Case {
        const char* Text;
        bool Formula;  // EFormulaException rather than a math error
    };
    const Case cases[] = {
        {"1/0", true},
        {"1/(2-2)", true},
        {"(-8)^(1)", true},  // a negative base fails even with a whole exponent
        {"-2^2", true},      // the glued minus binds tighter than "^"
        {"ln(0)", false},
        {"ln(-1)", false},
        {"sqrt(-1)", false},
        {"arcsin(2)", false},
        {"exp(1000)", false},
        {"ctg(0)", false},
        {"cth(0)", false},
        {"0^(-1)", false},
        {"1e308*10", false},
    };
    TJwCalcExpress calc;
    for (const auto& c : cases) {
        calc.SetExpression(c.Text);
        ASSERT_FALSE(calc.Error) << c.Text;
        if (c.Formula)
            EXPECT_THROW(calc.Evaluate(), EFormulaException) << c.Text;
        else
            EXPECT_THROW(calc.Evaluate(), EMathError) << c.Text;
    }
}

TEST(CalcExpress, DeepNestingAndHugeTextsAreRejectedNotCrashing)
{
    TJwCalcExpress calc;
    calc.SetExpression(std::string(100000, '(') + "1" + std::string(100000, ')'));
    EXPECT_TRUE(calc.Error);
    std::string chain = "1";
    for (int i = 0; i < 100000; ++i) chain += "+1";
    calc.SetExpression(chain);
    EXPECT_TRUE(calc.Error);
    calc.SetExpression(std::string(50, '(') + "1" + std::string(50, ')'));
    ASSERT_FALSE(calc.Error);
    EXPECT_EQ(calc.Evaluate(), 1);
}

TEST(CalcExpress, GlobalInstanceExistsAfterStartUp)
{
    ASSERT_NE(GlobalCalcExpress, nullptr);
    // Other tests of this process may have used the shared evaluator since; a new one starts
    // as the shared one did.
    EXPECT_EQ(TJwCalcExpress(nullptr).Expression(), "0");
}

}  // namespace
