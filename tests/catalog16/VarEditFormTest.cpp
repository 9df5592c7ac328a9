// The variables form as the catalog opens it, driven by real input events.
#include <gtest/gtest.h>

#include <functional>

#include "common/TestUtil.h"
#include "foundation/EmptyValues.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Graphics.h"
#include "platform/gui/InputEvents.h"
#include "platform/gui/StdCtrls.h"
#include "tables/FVarEdit.h"
#include "tables/Tab16.h"
#include "tables/TabEdit16.h"
#include "tables/VarKat.h"

namespace {

struct TVarEditForm : testing::Test {
    void SetUp() override
    {
        Cat.Name = "- Температуры";
        TVarItem* te = Cat.Add("TE", -20);
        te->ReadOnly = 1;
        te->SetDescription("Расчетная наружная температура");
        Cat.Add("TI", 20)->SetDescription("Внутренняя температура");
    }
    // Opens the form through the catalog and acts on it once it is shown; answers what the
    // result routine got ("<none>" when it was not called).
    std::string Run(int mode, const std::string& help, const std::function<void(TF_VarEdit&)>& act)
    {
        TTimer timer(nullptr);
        timer.SetInterval(10);
        timer.OnTimer = [&](TObject*) {
            if (auto* form = dynamic_cast<TF_VarEdit*>(Screen->ActiveForm())) {
                timer.SetEnabled(false);
                act(*form);
            }
        };
        std::string got = "<none>";
        TVarKat::Edit(&Cat, nullptr, mode, help, [&](TObject*, const std::string& t) { got = t; });
        return got;
    }
    static void Click(TF_VarEdit& form, int col, int row)
    {
        const TRect r = form.Tab->CellRect({col, row});
        const TPoint p{(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
        SendMouseEvent(form.Tab, WM_LBUTTONDOWN, p, ssLeft);
        SendMouseEvent(form.Tab, WM_LBUTTONUP, p);
        Pause(5);
    }
    // Letters and digits typed into the open cell editor, then a key that stores the cell.
    static void Type(TF_VarEdit& form, const std::string& keys, uint16_t then)
    {
        for (char c : keys) SendKeyEvent(form.Tab->GetEditor(), static_cast<uint16_t>(c), (c >= 'A' && c <= 'Z') ? ssShift : 0);
        // The table stores the cell and may free the editor meanwhile.
        SendKeyEvent(form.Tab, then);
        Pause(5);
    }
    TVarKat Cat;
};

TEST_F(TVarEditForm, PicksTheVariableOfTheCurrentRowOnEnter)
{
    std::string caption, header, hint;
    bool selectShown = false, okShown = true, helpShown = false;
    int width = 0, height = 0;
    const std::string got = Run(2, "Температура воздуха в помещении", [&](TF_VarEdit& form) {
        caption = form.GetCaption();
        header = form.TabData1->GetHeaderLine(0);
        selectShown = form.Btn_Select->GetVisible();
        okShown = form.Btn_OK->GetVisible();
        helpShown = form.Panel_Help->GetVisible();
        width = form.GetWidth();
        height = form.GetHeight();
        TBitmap shot(form.ClientWidth(), form.ClientHeight());
        form.PaintTo(shot);
        shot.SaveToFile(ScreenshotPath("catalog16-variables.png"));
        form.TabData1GetHint(nullptr, 0, 1, hint);
        SendKeyEvent(form.Tab, VK_DOWN);
        SendKeyEvent(form.Tab, VK_RETURN);
    });
    EXPECT_EQ(got, "TI");
    EXPECT_EQ(caption, "- Температуры");
    EXPECT_EQ(header.rfind("Символ  ¦", 0), 0u) << header;
    EXPECT_TRUE(selectShown);
    EXPECT_FALSE(okShown);
    EXPECT_TRUE(helpShown);
    EXPECT_EQ(width, 560);
    EXPECT_EQ(height, 350);
    EXPECT_EQ(hint.rfind("Значение переменной", 0), 0u) << hint;
    // Nothing was changed: the blank rows that filled the page went with OK.
    EXPECT_FALSE(Cat.Modified);
    EXPECT_EQ(Cat.GetCount(), 2);
}

TEST_F(TVarEditForm, EditsChecksAndCancels)
{
    Cat.SymbolWidth = 4;
    std::string header, valueAfter, badSymbolEditor;
    bool helpShown = true, okShown = false;
    const size_t logStart = SilentLogText().size();
    const std::string got = Run(0, " ", [&](TF_VarEdit& form) {
        header = form.TabData1->GetHeaderLine(0);
        helpShown = form.Panel_Help->GetVisible();
        okShown = form.Btn_OK->GetVisible();
        // A new value of TI, typed into its cell.
        Click(form, 1, 1);
        Type(form, "25", VK_UP);
        valueAfter = Cat.LineText(1);
        // A symbol that does not begin with a letter is refused and stays in the editor.
        Click(form, 0, 2);
        Type(form, "1A", VK_UP);
        badSymbolEditor = form.Tab->GetEditor() ? form.Tab->GetEditor()->GetText() : "<none>";
        SendKeyEvent(form.Tab->GetEditor(), VK_ESCAPE);
        Pause(5);
        SendKeyEvent(form.Tab, VK_ESCAPE);
    });
    const std::string log = SilentLogText().substr(logStart);
    EXPECT_EQ(got, "<none>") << "cancelled";
    EXPECT_EQ(header.rfind("Сим.¦", 0), 0u) << header;
    EXPECT_FALSE(helpShown);
    EXPECT_TRUE(okShown);
    EXPECT_EQ(valueAfter, "TI  ¦     25.00¦Внутренняя температура" + std::string(28, ' '));
    EXPECT_EQ(badSymbolEditor, "1A");
    EXPECT_NE(log.find("Символ переменной должен начинаться с буквы."), std::string::npos) << log;
    // The changes stay after cancel, the catalog is marked, and no variable was freed.
    EXPECT_TRUE(Cat.Modified);
    EXPECT_DOUBLE_EQ(Cat.Find("TI")->Value, 25.0);
    EXPECT_GT(Cat.GetCount(), 4);
}

TEST_F(TVarEditForm, RefusesValuesBeyondTheLimitsAndMarksThemInvalid)
{
    Cat.UpperLimit = 999999999;
    std::string editorText, hint, otherHint;
    const size_t logStart = SilentLogText().size();
    Run(0, "", [&](TF_VarEdit& form) {
        Click(form, 1, 1);
        Type(form, "2000000000", VK_UP);
        editorText = form.Tab->GetEditor() ? form.Tab->GetEditor()->GetText() : "<none>";
        SendKeyEvent(form.Tab->GetEditor(), VK_ESCAPE);
        Pause(5);
        // The value's hint tells why the value is refused.
        form.TabData1GetHint(nullptr, 1, 1, hint);
        form.TabData1GetHint(nullptr, 0, 1, otherHint);
        SendKeyEvent(form.Tab, VK_ESCAPE);
    });
    const std::string log = SilentLogText().substr(logStart);
    EXPECT_NE(log.find("Значение введенного выражения 2000000000 не помещается в диапазон"), std::string::npos) << log;
    EXPECT_EQ(editorText, "2000000000");
    EXPECT_EQ(hint.rfind("Неправильно введено выражение.", 0), 0u) << hint;
    EXPECT_EQ(otherHint.rfind("Значение переменной", 0), 0u) << otherHint;
    const TVarItem* ti = Cat.Find("TI");
    ASSERT_NE(ti, nullptr);
    EXPECT_EQ(ti->Invalid, 1);
    EXPECT_EQ(ti->Value, EmptyReal);
}

TEST_F(TVarEditForm, ANewSymbolTypedIntoAnAppendedRowBecomesAVariable)
{
    std::string line;
    const std::string got = Run(2, "", [&](TF_VarEdit& form) {
        Click(form, 0, 2);
        Type(form, "TW", VK_UP);
        // An expression whose text differs from the number it gives.
        Click(form, 1, 2);
        Type(form, "021", VK_UP);
        line = Cat.LineText(2);
        // Passing the cell again stores what its editor shows.
        Click(form, 1, 2);
        SendKeyEvent(form.Tab, VK_RETURN);
    });
    EXPECT_EQ(got, "TW");
    EXPECT_EQ(line.rfind("TW      ¦     21.00¦", 0), 0u) << line;
    const TVarItem* tw = Cat.Find("TW");
    ASSERT_NE(tw, nullptr);
    EXPECT_DOUBLE_EQ(tw->Value, 21.0);
    EXPECT_EQ(tw->ValueText, "021");
    EXPECT_TRUE(Cat.Modified);
    // The blank rows went with OK; the new variable stays behind the others.
    ASSERT_EQ(Cat.GetCount(), 3);
    EXPECT_EQ(Cat.Item(2), tw);
}

}  // namespace
