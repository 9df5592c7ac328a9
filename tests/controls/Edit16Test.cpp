// The older edits: numeric edits over the older variables, their error hints, spin steps, the
// range check of the owning forms, and the pull-down button inside the edit.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "common/TestUtil.h"
#include "controls/EditTestUtil.h"
#include "foundation/EmptyValues.h"
#include "foundation/MsgBox16.h"
#include "platform/gui/Spin.h"
#include "tables/Edit16.h"
#include "tables/VarKat.h"
#include "foundation/TestSeam.h"

namespace {

struct TEdit16Test : testing::Test, TEditForm {
    void SetUp() override
    {
        Vars.Add("L", 2);
        Edit = Add<TNumEdit16>();
        Show();
    }
    TVarKat Vars;
    TNumEdit16* Edit = nullptr;
};

TEST_F(TEdit16Test, LeavingShowsTheValueOrExplainsTheError)
{
    struct TCase {
        const char* Typed;
        int Len, Decimals;
        bool WithVars;
        double Min, Max;
        const char* ErrorMsg;
        const char* Shown;
        const char* Hint; // empty: valid
    };
    const TCase cases[] = {
        {"2*3", 0, 0, false, 0, -1, "", "6", ""},
        {"2*3", 6, 2, false, 0, -1, "", "  6.00", ""},
        {"1234,5", 4, 2, false, 0, -1, "", "1234.50", ""},
        {"1,5", 0, 0, false, 0, -1, "", "1.5", ""},
        {"", 0, 0, false, 0, 5, "", "", ""},
        {"abc", 0, 0, false, 0, -1, "", "abc", "Введенная величина 'abc' не является числом"},
        {"6", 0, 0, false, 0, 5, "", "6", "Значение 6 не входит в пределы 0 .. 5"},
        {"6", 0, 0, false, 0, 5, "Ошибка", "6", "Ошибка"},
        {"L*2", 0, 0, true, 0, -1, "", "4", ""},
        {"L+-1", 0, 0, true, 0, -1, "", "L+-1", "Неправильное сочетание операторов или знаков '+-'."},
        {"L*3", 0, 0, true, 0, 5, "", "6", "Значение 6 не входит в пределы 0 .. 5"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Typed);
        Edit->SetNumLen(static_cast<uint8_t>(c.Len));
        Edit->SetNumFP(static_cast<uint8_t>(c.Decimals));
        Edit->VarKat = c.WithVars ? &Vars : nullptr;
        Edit->ValMin = c.Min;
        Edit->ValMax = c.Max;
        Edit->ErrorMsg = c.ErrorMsg;
        TLogWatch log;
        TypeInto(Edit, c.Typed);
        EXPECT_EQ(Edit->GetText(), c.Shown);
        EXPECT_EQ(Edit->GetInvalid(), *c.Hint != 0);
        if (*c.Hint) {
            EXPECT_EQ(Edit->Hint, c.Hint);
            EXPECT_EQ(Edit->GetColor(), clRed);
        }
        EXPECT_EQ(log.Text(), "");
        // Entering again gives the typed text back with the normal colour.
        Edit->SetFocus();
        EXPECT_EQ(Edit->GetText(), c.Typed);
        EXPECT_EQ(Edit->GetSelLength(), static_cast<int>(Utf8Length(c.Typed)));
        Other->SetFocus();
    }
}

TEST_F(TEdit16Test, ReadingTheValueGivesTheMessageSwitchItsEarlierState)
{
    Edit->SetText("2*");
    for (bool on : {false, true}) {
        MessagesOn16 = on;
        EXPECT_EQ(Edit->GetValue(), EmptyReal);
        EXPECT_EQ(MessagesOn16, on);
    }
}

TEST_F(TEdit16Test, SpinStepsAndTheirLimits)
{
    struct TCase {
        const char* Start;
        double Increment, Min, Max;
        bool Up;
        const char* Result;
    };
    const TCase cases[] = {
        {"0.7", 0.5, 0, -1, true, "1"},  {"0.7", 0.5, 0, -1, false, "0"}, {"4", 1, 0, 4, true, "4"},
        {"", 1, 2, 5, true, "2"},        {"", 1, 0, -1, false, "0"},      {"3", 0, 0, -1, true, "3"},
        {"3", 0, 0, -1, false, "3"},     {"-2", 1, -5, 5, false, "-3"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::string(c.Start) + (c.Up ? " up" : " down"));
        Edit->Increment = c.Increment;
        Edit->ValMin = c.Min;
        Edit->ValMax = c.Max;
        Edit->SetText(c.Start);
        if (c.Up) Edit->UpClick(Edit);
        else Edit->DownClick(Edit);
        EXPECT_EQ(Edit->GetText(), c.Result);
    }
}

TEST_F(TEdit16Test, SpinButtonStepsTheValueAndKeepsTheTextClearOfIt)
{
    Edit->ValMax = -1;
    Edit->Increment = 1;
    int ups = 0;
    Edit->OnUpClick = [&](TObject*) { ++ups; };
    Edit->SetShowSpin(true);
    TSpinButton* spin = Edit->GetSpin();
    ASSERT_NE(spin, nullptr);
    EXPECT_EQ(spin->GetLeft(), Edit->GetWidth() - spin->GetWidth());
    EXPECT_EQ(Edit->GetFormatRect().Right, Edit->ClientWidth() - spin->GetWidth() - 2);
    Edit->SetText("5");
    MouseInput(spin, WM_LBUTTONDOWN, {5, 2}, 0);
    MouseInput(spin, WM_LBUTTONUP, {5, 2}, 0);
    EXPECT_EQ(Edit->GetText(), "6");
    EXPECT_TRUE(Edit->GetModified());
    EXPECT_EQ(ups, 1);
    EXPECT_TRUE(Edit->Focused());
    KeyboardKeyDown(Edit, VK_DOWN, 0);
    EXPECT_EQ(Edit->GetText(), "5");
    Edit->SetShowSpin(false);
    EXPECT_EQ(Edit->GetSpin(), nullptr);
    EXPECT_EQ(Edit->GetFormatRect().Right, Edit->ClientWidth());

    TBitmap picture(Edit->GetWidth(), Edit->GetHeight());
    Edit->SetShowSpin(true);
    Other->SetFocus();
    Edit->PaintTo(*picture.GetCanvas(), 0, 0);
    picture.SaveToFile(ScreenshotPath("numedit16_spin.png"));

    // Each half of the small button shows an arrow, not a dot.
    TBitmap button;
    Edit->GetSpin()->PaintTo(button);
    const int half = button.GetHeight() / 2;
    for (TRect r : {Rect(0, 0, button.GetWidth(), half), Rect(0, half, button.GetWidth(), button.GetHeight())}) {
        TRect ink{r.Right, r.Bottom, r.Left, r.Top};
        for (int y = r.Top; y < r.Bottom; ++y)
            for (int x = r.Left; x < r.Right; ++x)
                if (button.GetPixel(x, y) == ColorToRGB(clBtnText))
                    ink = {std::min(ink.Left, x), std::min(ink.Top, y), std::max(ink.Right, x + 1), std::max(ink.Bottom, y + 1)};
        EXPECT_GE(ink.Width(), 4) << r.Top;
        EXPECT_GE(ink.Height(), 2) << r.Top;
    }
}

TEST_F(TEdit16Test, SixByteRealsKeepTheirLimitsAndTheEmptyValue)
{
    const std::pair<const char*, double> cases[] = {{"", EmptyReal}, {"2e38", 1.7e38}, {"-2e38", -1.7e38}, {"1,5", 1.5}};
    for (const auto& [text, value] : cases) {
        SCOPED_TRACE(text);
        Edit->SetText(text);
        // The 6-byte form keeps about 12 digits.
        EXPECT_NEAR(Edit->GetReal48Value(), value, std::abs(value) * 1e-11);
    }
}

TEST_F(TEdit16Test, ChangedVariablesAreReadAgainByEditsWithoutTheFocus)
{
    Edit->VarKat = &Vars;
    TypeInto(Edit, "L*10");
    EXPECT_EQ(Edit->GetText(), "20");
    Vars.Find("L")->Value = 3;
    BroadcastVarKatChanged();
    EXPECT_EQ(Edit->GetText(), "30");
}

TEST_F(TEdit16Test, RangeCheckOfTheOwningForm)
{
    Edit->ValMin = 0;
    Edit->ValMax = 5;
    Edit->SetText("7");
    {
        TLogWatch log;
        EXPECT_FALSE(Edit->CheckRange(1));
        EXPECT_EQ(log.Text(), "");
        EXPECT_TRUE(Edit->Focused());
    }
    Other->SetFocus();
    Edit->ErrorMsg = "Не более %G";
    {
        TLogWatch log;
        EXPECT_FALSE(Edit->CheckRange(1));
        EXPECT_EQ(log.Count("Не более 7"), 1);
    }
    Edit->SetText("");
    {
        TLogWatch log;
        EXPECT_FALSE(Edit->CheckRange(0));
        EXPECT_EQ(log.Count(LoadResStr16(50523)), 1);
    }
    Edit->SetText("4");
    EXPECT_TRUE(Edit->CheckRange(0));
}

TEST_F(TEdit16Test, PullDownButtonInsideTheEdit)
{
    auto* e = Add<TJwEdit16>(40);
    e->SetShowPullBtn(true);
    EXPECT_EQ(e->GetFormatRect().Right, e->ClientWidth() - 17);
    std::vector<std::string> calls;
    e->OnPullDown = [&](TObject*, int x, int y, int w, int h) {
        calls.push_back(std::to_string(x) + "," + std::to_string(y) + "," + std::to_string(w) + "," + std::to_string(h));
    };
    const TRect b = e->PullButtonRect();
    MouseInput(e, WM_LBUTTONDOWN, {b.Left + 3, 5}, 0);
    MouseInput(e, WM_LBUTTONUP, {b.Left + 3, 5}, 0);
    MouseInput(e, WM_LBUTTONDOWN, {10, 5}, 0);
    MouseInput(e, WM_LBUTTONUP, {10, 5}, 0);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0], "0,0,150,21");
    // A read-only edit opens it on any click.
    e->SetReadOnly(true);
    MouseInput(e, WM_LBUTTONDOWN, {10, 5}, 0);
    MouseInput(e, WM_LBUTTONUP, {10, 5}, 0);
    EXPECT_EQ(calls.size(), 2u);

    // Without a handler the variables open; the one chosen is put in at the caret.
    e->SetReadOnly(false);
    e->OnPullDown = nullptr;
    e->VarKat = &Vars;
    e->SetText("2*");
    e->SetFocus();
    e->SetSelStart(2);
    TestSeam().VarKatForm = [](TVarKat*, TControl*, int mode, const std::string& text) {
        return TVarKatChoice{mode == 0 && text == "на длину" ? "L" : "?", false};
    };
    e->NormalHint = "Множитель|на длину";
    uint16_t key = VK_F1;
    e->ShowHelp16(key);
    TestSeam().VarKatForm = nullptr;
    EXPECT_EQ(key, 0);
    EXPECT_EQ(e->GetText(), "2*L");
    EXPECT_EQ(e->GetSelStart(), 3);

    // Whatever follows the caret stays, however long.
    const std::string tail(400, '7');
    e->SetText("2*" + tail);
    e->SetSelStart(2);
    TestSeam().VarKatForm = [](TVarKat*, TControl*, int, const std::string&) { return TVarKatChoice{"L", false}; };
    key = VK_F1;
    e->ShowHelp16(key);
    TestSeam().VarKatForm = nullptr;
    EXPECT_EQ(e->GetText(), "2*L" + tail);
}

} // namespace
