#include <gtest/gtest.h>

#include "Boxes16.h"
#include "foundation/EmptyValues.h"
#include "foundation/Expr16.h"

namespace {

TEST(Expr16Test, NumbersAndExpressions)
{
    TBoxRecorder16 boxes;
    struct Case {
        const char* text;
        double value;
    };
    const Case cases[] = {
        {"1,5 * 2", 3},      {"42", 42},          {".5", 0.5},         {"5.", 5},          {" 1 000 ", 1000},
        {"2+3*4", 14},       {"2*3^2", 18},       {"8/2/2", 2},        {"2^3^2", 512},     {"2^2*3", 12},
        {"8/2/-2", -2},      {"10-4-3", 3},       {"2+3*2^2", 14},     {"2^-1", 0.5},      {"-(2+3)*2", -10},
        {"((2))", 2},        {"2*(3+4)/7", 2},    {"1e-5", 1e-5},      {"2.5E+2", 250},    {"1e3-1", 999},
        {"2-1e-1", 1.9},     {"0^2", 0},          {"+7", 7},           {"6/4*2", 3},
    };
    for (const Case& c : cases) {
        double v = 0;
        EXPECT_EQ(StrToReal16(c.text, v), 0) << c.text;
        EXPECT_DOUBLE_EQ(v, c.value) << c.text;
    }
    EXPECT_TRUE(TBoxRecorder16::Shown().empty());
}

TEST(Expr16Test, BlankTextIsTheEmptyValue)
{
    TBoxRecorder16 boxes;
    for (const char* text : {"", "   "}) {
        double v = 0;
        EXPECT_EQ(StrToReal16(text, v), 0);
        EXPECT_EQ(v, EmptyReal);
    }
    EXPECT_TRUE(TBoxRecorder16::Shown().empty());
}

TEST(Expr16Test, RefusedTextsShowWhy)
{
    TBoxRecorder16 boxes;
    struct Case {
        const char* text;
        std::string message;
    };
    const Case cases[] = {
        {"2--3", "Неправильное сочетание операторов или знаков '--'."},
        {"2+-3", "Неправильное сочетание операторов или знаков '+-'."},
        {"(2+3", "В выражении больше открывающих скобок, чем закрывающих."},
        {"2+3)", "В выражении больше закрывающих скобок, чем открывающих."},
        {"abc", "Введенная величина 'abc' не является числом"},
        {"2*x", "Введенная величина 'x' не является числом"},
        {"2.5.1", "Введенная величина '2.5.1' не является числом"},
        {"1e", "Введенная величина '1e' не является числом"},
        {"2/0", "Деление на нуль"},
        {"(2-4)^2", "Отрицательное число -2 нельзя возводить в степень "},
        {"2+", "Отсутствует аргумент"},
        {"()", "Отсутствует аргумент"},
        {"(2)3", "Неправильный оператор '3' "},
        {"1e300*1e300", "Введенная величина '1e300*1e300' не является числом"},
    };
    for (const Case& c : cases) {
        TBoxRecorder16::Shown().clear();
        double v = 0;
        EXPECT_EQ(StrToReal16(c.text, v), 1) << c.text;
        EXPECT_EQ(v, EmptyReal) << c.text;
        ASSERT_EQ(TBoxRecorder16::Shown().size(), 1u) << c.text;
        const TShownBox16& box = TBoxRecorder16::Shown()[0];
        EXPECT_EQ(box.Text, c.message) << c.text;
        EXPECT_EQ(box.Caption, "Talden H.V. - Ошибка") << c.text;
        EXPECT_EQ(box.Flags, 16) << c.text;
    }
}

TEST(Expr16Test, SilentReadersShowNothing)
{
    TBoxRecorder16 boxes;
    double v = 0;
    EXPECT_FALSE(TryStrToReal("2//3", v));
    EXPECT_TRUE(TryStrToReal("2*4", v));
    EXPECT_EQ(v, 8);
    MessagesOn16 = false;
    EXPECT_EQ(StrToReal16("abc", v), 1);
    MessagesOn16 = true;
    EXPECT_TRUE(TBoxRecorder16::Shown().empty());
    EXPECT_TRUE(MessagesOn16);
}

TEST(Expr16Test, OperatorSearch)
{
    TBoxRecorder16 boxes;
    struct Case {
        const char* text;
        int index;
    };
    for (const Case& c : {Case{"12+3", 3}, Case{"-5", 3}, Case{"(2)", 0}, Case{"1e-5*2", 5}, Case{"7", 2}})
        EXPECT_EQ(FindOperator16(c.text), c.index) << c.text;
    EXPECT_TRUE(TBoxRecorder16::Shown().empty());
    EXPECT_EQ(FindOperator16(""), 0);
    ASSERT_EQ(TBoxRecorder16::Shown().size(), 1u);
    EXPECT_EQ(TBoxRecorder16::Shown()[0].Text, "Отсутствует аргумент");

    double v = 0;
    EXPECT_EQ(EvalOperand16("-12*3", v), 3);
    EXPECT_EQ(v, -12);
    EXPECT_EQ(EvalOperand16("(1+2)^2", v), 5);
    EXPECT_EQ(v, 3);
}

TEST(Expr16Test, RelatedReaders)
{
    TBoxRecorder16 boxes;
    EXPECT_NEAR(StrToReal48("1e39"), 1.7e38, 1e27) << "clamped";
    EXPECT_NEAR(StrToReal48("-1e39"), -1.7e38, 1e27);
    EXPECT_EQ(StrToReal48(""), EmptyReal);
    EXPECT_NE(StrToReal48("0.1"), 0.1) << "the 6-byte form holds fewer digits";
    EXPECT_NEAR(StrToReal48("0.1"), 0.1, 1e-12);
    double v = 0;
    EXPECT_EQ(StrToReal48Expr("2*3", v), 0);
    EXPECT_EQ(v, 6);

    struct IntCase {
        const char* text;
        int16_t value;
    };
    for (const IntCase& c : {IntCase{"2.5", 2}, IntCase{"3.5", 4}, IntCase{"-99999", -32767}, IntCase{"", -32768}})
        EXPECT_EQ(StrToSmallIntClamped(c.text), c.value) << c.text;
    for (const IntCase& c : {IntCase{" K12B345 ", 345}, IntCase{"A12B34", 12}, IntCase{"AB", -32768}, IntCase{"  ", -32768},
                             IntCase{"x1234567", 32767}})
        EXPECT_EQ(LongestDigitRun16(c.text), c.value) << c.text;
    EXPECT_TRUE(TBoxRecorder16::Shown().empty());
}

}  // namespace
