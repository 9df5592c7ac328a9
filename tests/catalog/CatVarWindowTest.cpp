// The variables window as a field opens it: a formula typed into the value cell, the symbol
// check of the table, the chosen variable handed back and the empty rows dropped.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "datafw/CatVar.h"
#include "datafw/CustomCat.h"
#include "catalog/DMCatVar.h"
#include "catalog/FCatVar.h"
#include "common/TestUtil.h"
#include "datafw/JwDBString.h"
#include "foundation/MsgBox.h"
#include "platform/gui/Edits.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Graphics.h"
#include "platform/gui/InputEvents.h"
#include "platform/gui/Messages.h"
#include "platform/gui/StdCtrls.h"
#include "platform/rtl/Utf8.h"
#include "tables/Tab.h"
#include "tables/TabEdit.h"

namespace {

class CatVarWindow : public testing::Test {
protected:
    void SetUp() override
    {
        Vars.Caption = "Zmienne projektu";
        Vars.AddVariable("A", 1);
        Vars.AddVariable("B", 2);
    }
    // Opens the window for a field; once it is active, Act works in it.
    bool Open(int Mode, const std::string& Prompt, std::string& Result, const std::function<void(TF_CatVar*)>& Act)
    {
        TTimer timer(nullptr);
        timer.SetInterval(10);
        bool seen = false;
        int ticks = 0;
        timer.OnTimer = [&](TObject*) {
            auto* w = dynamic_cast<TF_CatVar*>(Screen->ActiveForm());
            if (!w) return;
            // A window that refused to close is closed for the next test.
            if (seen && ++ticks > 100) w->Btn_Cancel->Click();
            if (seen) return;
            seen = true;
            Act(w);
            if (w->GetModalResult() == mrNone) w->SetModalResult(mrCancel);
        };
        timer.SetEnabled(true);
        ShowVarCatDialog(&Vars, &Field, Mode, Result, Prompt, [this](TObject*, const std::string& Text, const std::string&) {
            Handed = Text;
        });
        return seen;
    }
    static void Type(TTab* Tab, const std::string& Text)
    {
        ASSERT_NE(Tab->GetEditor(), nullptr);
        for (char32_t c : Utf8Decode(Text)) KeyboardChar(Tab->GetEditor(), c);
    }
    TVarCat Vars{nullptr};
    TEdit Field{nullptr};
    std::string Handed;
};

TEST_F(CatVarWindow, AFormulaTypedAndEnterGiveTheVariableItsValueAndChooseIt)
{
    std::string result;
    ASSERT_TRUE(Open(0, "", result, [](TF_CatVar* W) {
        EXPECT_EQ(W->GetCaption(), "Zmienne projektu");
        EXPECT_TRUE(W->Btn_Select->GetVisible());
        EXPECT_FALSE(W->Panel_Help->GetVisible()) << "no help text";
        W->Tab_Var->SetFocus();
        W->Tab_Var->MoveCursor({1, 1}, false);
        Pause(20);
        Type(W->Tab_Var, "2*(3+1)");
        KeyboardKeyDown(W->Tab_Var->GetEditor(), VK_RETURN, 0);
    }));
    auto* b = dynamic_cast<TCatVarItem*>(Vars.GetItem(1));
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->GetFormula(), "2*(3+1)") << "the pending edit was taken on closing";
    EXPECT_DOUBLE_EQ(b->Value, 8);
    EXPECT_EQ(result, "B") << "the variable of the current row";
    EXPECT_EQ(Handed, "B");
    EXPECT_TRUE(Vars.IsModified());
}

TEST_F(CatVarWindow, TheSymbolCellRefusesWhatIsNoVariableName)
{
    TVarCat* vars = &Vars;
    std::string result;
    Open(2, "Lengths in metres", result, [vars](TF_CatVar* W) {
        EXPECT_FALSE(W->Btn_Select->GetVisible()) << "definition only";
        EXPECT_TRUE(W->Panel_Help->GetVisible());
        struct TCase {
            const char* Symbol;
            bool Taken;
        };
        for (const TCase& c : {TCase{"1X", false}, TCase{"A", false}, TCase{"X-1", false}, TCase{"LEN_2", true}}) {
            SCOPED_TRACE(c.Symbol);
            AnswerMessageBoxes(mbrOk, [&] { W->Tab_Var->PutCellText(1, 0, false, c.Symbol); });
            EXPECT_EQ(vars->GetItem(1)->GetProdSymbol(), c.Taken ? c.Symbol : "B");
        }
        TBitmap shot;
        W->PaintTo(shot);
        shot.SaveToFile(ScreenshotPath("cat_var_window.png"));
    });
    EXPECT_TRUE(result.empty()) << "closed without a choice";
    EXPECT_TRUE(Handed.empty());
}

TEST_F(CatVarWindow, RowsLeftEmptyAreDroppedOnClosing)
{
    std::string result;
    Open(0, "", result, [](TF_CatVar* W) {
        EXPECT_GT(DM_CatVar()->GetCat()->GetCount(), 3) << "the table's page is filled with empty rows";
        W->Tab_Var->PutCellText(2, 0, false, "C");
        W->Btn_Cancel->Click();
    });
    ASSERT_EQ(Vars.GetCount(), 3);
    EXPECT_EQ(Vars.GetItem(2)->GetProdSymbol(), "C") << "a row with a symbol stays";
    EXPECT_TRUE(result.empty());
}

}  // namespace
