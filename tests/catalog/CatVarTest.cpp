// Formulas over the variables of a variables catalog, and the variable records.
#include <gtest/gtest.h>

#include <memory>

#include "datafw/CatVar.h"
#include "datafw/CustomCat.h"
#include "foundation/EmptyValues.h"
#include "foundation/ObjStream.h"
#include "foundation/TextToValue.h"
#include "platform/rtl/StrTables.h"
#include "platform/rtl/SysUtils.h"

namespace {

class VarCatFormulas : public ::testing::Test {
protected:
    void SetUp() override
    {
        FSeparator = FormatSettings.DecimalSeparator;
        FormatSettings.DecimalSeparator = ".";
        Vars.Caption = "Zmienne - Wymiary";
        Vars.AddVariable("H", 40);
        Vars.AddVariable("x", 3);
        Vars.AddVariable("inv", 7);
        static_cast<TCatVarItem*>(Vars.FindBySymbol("inv", true))->Invalid = 1;
        Vars.AddVariable("none", EmptyReal);
    }
    void TearDown() override { FormatSettings.DecimalSeparator = FSeparator; }

    TVarCat Vars{nullptr};
    std::string FSeparator;
};

TEST_F(VarCatFormulas, AcceptedTextsGiveTheirValues)
{
    struct Case {
        const char* Text;
        double Value;
    } cases[] = {
        {"=2,5*2", 5},
        {"2^3^2", 64},      // left to right: (2^3)^2
        {"2^(1+1)", 4},     // refused by the tree, computed by the character evaluator
        {"-(2)^2", -4},     // the leading minus negates the whole term
        {"sin(0)", 0},
        {"SIN(0)", 0},
        {"h*2+1", 81},
        {"sqrt(x*12)", 6},
        {"2^x", 8},
        {"2^(x)", 8},
        {"(H-x)*(1+1)", 74},
        {"1,5e3", 1500},
        {"  ", EmptyReal},
    };
    for (const Case& c : cases) {
        double v = 0;
        EXPECT_TRUE(Vars.EvaluateFloat(c.Text, v)) << c.Text;
        EXPECT_DOUBLE_EQ(v, c.Value) << c.Text;
    }
    GlobalCalcVarExpress->VarCat = &Vars;
    GlobalCalcVarExpress->SetExpression("2^(1+1)");
    EXPECT_TRUE(GlobalCalcVarExpress->Error);
}

TEST_F(VarCatFormulas, CommaSeparatorLocaleReadsBothSeparators)
{
    FormatSettings.DecimalSeparator = ",";
    for (const char* text : {"=2,5*2", "=2.5*2"}) {
        double v = 0;
        EXPECT_TRUE(Vars.EvaluateFloat(text, v)) << text;
        EXPECT_DOUBLE_EQ(v, 5) << text;
    }
}

TEST_F(VarCatFormulas, RefusedTextsReportTheExactFault)
{
    struct Case {
        const char* Text;
        int32_t Kind;
        std::string Detail;  // the message text, or the variable for the variable kinds
    } cases[] = {
        {"sin 0", ckUnknownVariable, "SIN0"},
        {"5--3", ckSymbolError, FmtLoadStr(2651, {"--"})},
        {"((1)", ckSymbolError, LoadStr(2648)},
        {"(1))", ckSymbolError, LoadStr(2649)},
        {"inv*2", ckVariableNoValue, "INV"},
        {"none+1", ckVariableNoValue, "NONE"},
        {"nosuch+1", ckUnknownVariable, "NOSUCH"},
        {"2*", ckSymbolError, LoadStr(2652)},
        {"2x", ckWrongValue, FmtLoadStr(2650, {"2X"})},
    };
    for (const Case& c : cases) {
        double v = 0;
        std::string err;
        EXPECT_TRUE(EvaluateText(c.Text, &Vars, v, err)) << c.Text;
        EXPECT_EQ(v, EmptyReal) << c.Text;
        EXPECT_FALSE(err.empty()) << c.Text;
        EXPECT_EQ(CheckResult->Kind(), c.Kind) << c.Text;
        if (c.Kind == ckUnknownVariable || c.Kind == ckVariableNoValue) {
            EXPECT_EQ(CheckResult->VariableSymbol, c.Detail) << c.Text;
            EXPECT_EQ(CheckResult->CatalogName, "Zmienne - Wymiary") << c.Text;
        } else {
            EXPECT_EQ(CheckResult->SymbolErrorText, c.Detail) << c.Text;
        }
    }
    double v = 0;
    std::string err;
    EXPECT_TRUE(EvaluateText("h+1", nullptr, v, err)) << "no catalog, no variables";
}

TEST_F(VarCatFormulas, ComputingFaultsRaiseToTheCaller)
{
    for (const char* text : {"-2^2", "1/(x-3)", "1/0"}) {
        double v = 0;
        EXPECT_THROW(Vars.EvaluateFloat(text, v), EFormulaException) << text;
    }
}

TEST_F(VarCatFormulas, WholeNumberReadersClampToTheirWidths)
{
    uint16_t w = 0;
    uint8_t b = 0;
    int32_t i = 0;
    EXPECT_TRUE(Vars.EvaluateWord("70000", w));
    EXPECT_EQ(w, 65535);
    EXPECT_TRUE(Vars.EvaluateWord("-3", w));
    EXPECT_EQ(w, 0);
    EXPECT_TRUE(Vars.EvaluateByte("300", b));
    EXPECT_EQ(b, 255);
    EXPECT_TRUE(Vars.EvaluateByte("h/8", b));
    EXPECT_EQ(b, 5);
    EXPECT_TRUE(Vars.EvaluateInteger("2,5", i));
    EXPECT_EQ(i, 2) << "halves to even";
    EXPECT_TRUE(Vars.EvaluateInteger("", i));
    EXPECT_EQ(i, EmptyInt);
}

TEST_F(VarCatFormulas, UnitCharacterEndsTheText)
{
    int32_t v = 0;
    EXPECT_TRUE(Vars.EvaluateIntegerUnit("15%", false, v, '%'));
    EXPECT_EQ(v, 15);
    EXPECT_TRUE(Vars.EvaluateIntegerUnit("h/2", false, v, ' '));
    EXPECT_EQ(v, 20);
    EXPECT_FALSE(Vars.EvaluateIntegerUnit("15 m", false, v, '%'));
    EXPECT_EQ(CheckResult->Kind(), ckWrongValue);
    EXPECT_EQ(CheckResult->ValueType, vtIntRange);

    EXPECT_TRUE(Vars.EvaluateIntegerUnitInRange("15%", false, v, '%', 0, 100));
    EXPECT_FALSE(Vars.EvaluateIntegerUnitInRange("150%", false, v, '%', 0, 100));
    for (const char* text : {"", "%", " % "}) {
        EXPECT_FALSE(Vars.EvaluateIntegerUnitChecked(text, false, v, '%', 0, 100)) << text;
        EXPECT_EQ(v, EmptyInt) << text;
        EXPECT_EQ(CheckResult->Kind(), ckInvalid) << text;
    }
    EXPECT_TRUE(Vars.EvaluateIntegerUnitChecked("40%", false, v, '%', 0, 100));
    EXPECT_EQ(v, 40);
}

TEST(VarCatRecords, VariableRecordsReadBackInBothForms)
{
    TCatVarItem item;
    item.SetProdSymbol("T1");
    item.SetDescription("Supply");
    item.SetFormula("H+2");
    item.Value = 42;
    item.Status = 3;
    item.Invalid = 1;
    TObjectStream s;
    s.Put(item);
    s.SetPosition(0);
    auto back = s.Get();
    auto* v = dynamic_cast<TCatVarItem*>(back.get());
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->GetProdSymbol(), "T1");
    EXPECT_EQ(v->GetD_Description(), "Supply");
    EXPECT_EQ(v->GetFormula(), "H+2");
    EXPECT_EQ(v->Value, 42);
    EXPECT_EQ(v->Status, 3);
    EXPECT_EQ(v->Invalid, 1);

    // The older record: a variable without a formula shows its value as one; an empty value
    // gives no formula.
    for (double value : {2.5, EmptyReal}) {
        TCatVarItem old;
        old.SetProdSymbol("T2");
        TObjectStream s16;
        old.Store16(s16);
        s16.WriteByte(0);  // an empty formula: 8-bit length
        s16.WriteDouble(value);
        s16.WriteByte(0);
        s16.WriteByte(0);
        s16.SetPosition(0);
        TCatVarItem read(s16, TLoad16{});
        EXPECT_EQ(read.GetFormula(), value == EmptyReal ? "" : "2.500");
        EXPECT_EQ(read.Value, value);
        EXPECT_EQ(s16.GetPosition(), s16.GetSize());
    }
}

TEST(VarCatRecords, CatalogsStayUnsortedAndReadTheirSettingsWhenPresent)
{
    TVarCat source(nullptr);
    source.AddVariable("B", 1);
    source.AddVariable("A", 2);
    TObjectStream body;
    source.Store(body);
    body.SetPosition(0);
    TVarCat read(nullptr);
    read.ReadFrom(body);
    ASSERT_EQ(read.GetCount(), 2);
    EXPECT_EQ(read.GetItem(0)->GetProdSymbol(), "B") << "never sorted";
    EXPECT_EQ(dynamic_cast<TCatVarItem*>(read.GetItem(1))->Value, 2);

    // The older body: the settings follow it when a stream holds them.
    TVarCat empty(nullptr);
    TObjectStream older;
    empty.Store16(older);
    const int64_t end = older.GetSize();
    older.SetPosition(0);
    TVarCat plain(nullptr);
    plain.ReadFrom16(older);
    EXPECT_EQ(plain.MaxSymbolSize, 8);
    EXPECT_EQ(plain.NumFp, 2);

    older.SetPosition(end);
    older.WriteByte(6);  // a text with an 8-bit length
    older.Write("unused", 6);
    older.WriteByte(12);
    older.WriteByte(4);
    older.WriteDouble(-5);
    older.WriteDouble(50);
    older.SetPosition(0);
    TVarCat withSettings(nullptr);
    withSettings.ReadFrom16(older);
    EXPECT_EQ(withSettings.MaxSymbolSize, 12);
    EXPECT_EQ(withSettings.NumFp, 4);
    EXPECT_EQ(withSettings.MinValue, -5);
    EXPECT_EQ(withSettings.MaxValue, 50);
    EXPECT_EQ(older.GetPosition(), older.GetSize());
}

}  // namespace
