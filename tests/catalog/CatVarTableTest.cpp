// The variables table's symbol check and its value cell.
#include <gtest/gtest.h>

#include "datafw/CatVar.h"
#include "catalog/CatVarTable.h"
#include "datafw/CustomCat.h"
#include "foundation/EmptyValues.h"

TEST(CatVarTable, SymbolsStartWithALetterAndHoldLettersDigitsAndUnderscores)
{
    TVarCat cat(nullptr);
    auto* taken = new TCatVarItem;
    taken->SetProdSymbol("LEN");
    cat.AddItem(taken, false);
    auto* edited = new TCatVarItem;
    edited->SetProdSymbol("WIDTH");
    cat.AddItem(edited, false);
    const struct {
        const char* Symbol;
        int32_t Code;
        const char* InMessage;
    } cases[] = {
        {"A1", 0, ""},           {"Ab_9", 0, ""},         {"Łąka", 0, ""},       {"Длина", 0, ""},
        {"WIDTH", 0, ""},        // its own symbol
        {"", 2657, ""},          {"1A", 2657, ""},        {"_A", 2657, ""},      {"A-B", 2658, "'-'"},
        {"A B", 2658, "' '"},    {"LEN", 2656, "'LEN'"},
    };
    for (const auto& c : cases) {
        std::string err;
        EXPECT_EQ(CheckVarSymbol(&cat, edited, c.Symbol, err), c.Code) << c.Symbol;
        EXPECT_EQ(err.empty(), c.Code == 0) << c.Symbol;
        EXPECT_NE(err.find(c.InMessage), std::string::npos) << c.Symbol << ": " << err;
    }
}

TEST(CatVarTable, TheValueCellKeepsTheFormulaAndItsValue)
{
    const struct {
        const char* Text;
        bool Ok;
        double Value;
    } cases[] = {{"2*(3+1)", true, 8}, {"1.5", true, 1.5}, {"2/", false, EmptyReal}, {"LEN+1", false, EmptyReal}};
    for (const auto& c : cases) {
        TCatVarItem item;
        std::string err;
        EXPECT_EQ(SetVarFormula(&item, c.Text, err), c.Ok) << c.Text;
        EXPECT_EQ(item.GetFormula(), c.Text);
        EXPECT_DOUBLE_EQ(item.Value, c.Value) << c.Text;
        EXPECT_EQ(err.empty(), c.Ok) << c.Text;
    }
}
