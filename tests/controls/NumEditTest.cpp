// Numeric edits: formulas typed and shown as values, range checks with the error look and its
// hint, the value widths with their empty markers, spin steps and the reporting checks.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/TestUtil.h"
#include "controls/EditTestUtil.h"
#include "datafw/NumEdit.h"
#include "foundation/EmptyValues.h"
#include "platform/rtl/StrTables.h"
#include "platform/rtl/SysUtils.h"

namespace {

// A numeric edit of an integer kind, as the bound edits of integer fields are.
class TIntEdit : public TJwCustomNumEdit {
public:
    using TJwCustomNumEdit::TJwCustomNumEdit;
    int GetDataKind() override { return 3; }
    int GetNumFP() override { return 0; }
};

struct TNumEditTest : testing::Test, TEditForm {
    void SetUp() override
    {
        Edit = Add<TNumEdit>();
        Edit->NormalHint = "Длина|Длина участка";
        Edit->Hint = Edit->NormalHint;
        Show();
    }
    TNumEdit* Edit = nullptr;
};

TEST_F(TNumEditTest, FormulasAreShownAsValuesAndGivenBackOnEntering)
{
    struct TCase {
        const char* Typed;
        int Decimals;
        const char* Shown;
        bool Valid;
    };
    const TCase cases[] = {
        {"2*3,5", 2, "7.00", true},    {"1,5", 2, "1.50", true},   {"10/3", 0, "3", true},
        {"-5", 1, "-5.0", true},       {"", 2, "", true},          {"   ", 2, "", true},
        {"(1+2)^2", 1, "9.0", true},   {"abc", 2, "abc", false},   {"2*(3", 2, "2*(3", false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Typed);
        Edit->SetNumFP(static_cast<uint8_t>(c.Decimals));
        TLogWatch log;
        TypeInto(Edit, c.Typed);
        EXPECT_EQ(Edit->GetText(), c.Shown);
        EXPECT_EQ(Edit->Valid, c.Valid);
        // The exit check is silent: it only changes the look.
        EXPECT_EQ(log.Text(), "");
        Edit->SetFocus();
        EXPECT_EQ(Edit->GetText(), Trim(c.Typed).empty() ? std::string() : std::string(c.Typed));
        Other->SetFocus();
    }
}

TEST_F(TNumEditTest, InvalidValuesTakeTheErrorLookUntilEnteredAgain)
{
    Edit->ValMin = 0;
    Edit->ValMax = 100;
    struct TCase {
        const char* Typed;
        const char* ErrorMsg;
        std::string Hint;
    };
    const std::vector<TCase> cases = {
        {"150", "", "Введенное значение 150 не входит в диапазон 0 .. 100."},
        {"2*75", "Не более %G", "Не более 150"},
        {"150", "Слишком много", "Слишком много"},
        {"-1", "", "Введенное значение -1 не входит в диапазон 0 .. 100."},
        {"x1", "", "Введенная величина 'x1' не является числом или не входит в допускаемый диапазон."},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Typed);
        Edit->ErrorMsg = c.ErrorMsg;
        TypeInto(Edit, c.Typed);
        EXPECT_FALSE(Edit->Valid);
        EXPECT_EQ(Edit->GetColor(), clRed);
        EXPECT_TRUE(Edit->GetShowHint());
        EXPECT_EQ(Edit->Hint, c.Hint);
        // Entering again brings the normal look back.
        Edit->SetFocus();
        EXPECT_EQ(Edit->GetColor(), clWindow);
        EXPECT_EQ(Edit->Hint, Edit->NormalHint);
        EXPECT_FALSE(Edit->GetShowHint());
        EXPECT_TRUE(Edit->Valid);
        Other->SetFocus();
    }
    TypeInto(Edit, "50");
    EXPECT_TRUE(Edit->Valid);
    EXPECT_EQ(Edit->GetText(), "50.00");
    EXPECT_EQ(Edit->GetColor(), clWindow);
}

TEST_F(TNumEditTest, WithoutFormulasEnteringShowsTheValue)
{
    Edit->FormulaEnabled = false;
    TypeInto(Edit, "2*3");
    EXPECT_EQ(Edit->GetText(), "6.00");
    Edit->SetFocus();
    EXPECT_EQ(Edit->GetText(), "6.00");
}

TEST_F(TNumEditTest, AtCreationThereIsNoRange)
{
    TNumEdit fresh(nullptr);
    EXPECT_EQ(fresh.GetText(), "0");
    EXPECT_EQ(fresh.ValMin, 0);
    EXPECT_EQ(fresh.ValMax, -1);
    TypeInto(Edit, "-1e6");
    EXPECT_TRUE(Edit->Valid);
}

TEST_F(TNumEditTest, IntegerKindsRoundHalvesAwayFromZero)
{
    auto* e = Add<TIntEdit>(40);
    const std::pair<double, const char*> cases[] = {{2.5, "3"},   {-2.5, "-3"}, {0.5, "1"},  {-0.5, "-1"},
                                                    {1.49, "1"},  {3.5, "4"},   {7, "7"},    {EmptyReal, ""}};
    for (const auto& [value, shown] : cases) {
        SCOPED_TRACE(value);
        e->SetValue(value);
        EXPECT_EQ(e->GetText(), shown);
    }
    TypeInto(e, "7/2");
    EXPECT_EQ(e->GetText(), "4");
}

TEST_F(TNumEditTest, ValueWidthsWithTheirEmptyMarkers)
{
    struct TCase {
        const char* Text;
        int32_t Int;
        int16_t Small;
        uint8_t Byte;
    };
    const TCase cases[] = {
        {"", EmptyInt, -32768, 255},
        {"40000", 40000, 32767, 255},
        {"-40000", -40000, -32767, 0},
        {"-3", -3, -3, 0},
        {"2,5", 2, 2, 2},
        {"3,5", 4, 4, 4},
        {"3e9", 2147483647, 32767, 255},
        {"-3e9", static_cast<int32_t>(0x80000002u), -32767, 0},
        {"abc", EmptyInt, -32768, 255},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Text);
        Edit->SetText(c.Text);
        EXPECT_EQ(Edit->GetIntValue(), c.Int);
        EXPECT_EQ(Edit->GetSmallIntValue(), c.Small);
        EXPECT_EQ(Edit->GetByteValue(), c.Byte);
    }
    Edit->SetSmallIntValue(-32768);
    EXPECT_EQ(Edit->GetText(), "");
    Edit->SetSmallIntValue(12);
    EXPECT_EQ(Edit->GetText(), "12.00");
}

TEST_F(TNumEditTest, SpinStepsMoveToTheIncrementsGrid)
{
    Edit->SetNumFP(1);
    Edit->Increment = 0.5;
    struct TCase {
        const char* Start;
        double Min, Max;
        bool Up;
        const char* Result;
    };
    const TCase cases[] = {
        {"0,7", 0, -1, true, "1.0"}, {"0,7", 0, -1, false, "0.0"}, {"1", 0, 1, true, "1.0"},
        {"0", 0, 1, false, "0.0"},   {"", 0, -1, true, "0.0"},     {"", 2, 5, false, "2.0"},
        {"4,9", 0, 10, true, "5.5"},
    };
    int after = 0;
    Edit->OnAfterUpDownClick = [&](TObject*) { ++after; };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::string(c.Start) + (c.Up ? " up" : " down"));
        Edit->ValMin = c.Min;
        Edit->ValMax = c.Max;
        Edit->SetText(c.Start);
        if (c.Up) Edit->UpClick();
        else Edit->DownClick();
        EXPECT_EQ(Edit->GetText(), c.Result);
        EXPECT_EQ(Edit->GetModified(), std::string(c.Start) != "1" && std::string(c.Start) != "0");
    }
    EXPECT_EQ(after, 7);

    // The arrow keys step as the spin button does; a read-only edit only beeps.
    Edit->SetBtnStyle(btnsSpin);
    Edit->ValMax = -1;
    Edit->SetText("1");
    Edit->SetFocus();
    KeyboardKeyDown(Edit, VK_UP, 0);
    EXPECT_EQ(Edit->GetText(), "1.5");
    KeyboardKeyDown(Edit, VK_DOWN, 0);
    KeyboardKeyDown(Edit, VK_DOWN, 0);
    EXPECT_EQ(Edit->GetText(), "0.5");
    Edit->SetReadOnly(true);
    after = 0;
    Edit->Perform(WM_MOUSEWHEEL, MakeLParam(0, 120), 0);
    EXPECT_EQ(Edit->GetText(), "0.5");
    EXPECT_EQ(after, 1);
    EXPECT_FALSE(Edit->GetModified());
}

TEST_F(TNumEditTest, ReportingChecksShowOneMessageAndFocusTheEdit)
{
    Edit->ValMin = 0;
    Edit->ValMax = 100;
    Edit->SetText("150");
    const std::string rangeText = "Введенное значение 150 не входит в диапазон 0 .. 100.";
    {
        TLogWatch log;
        EXPECT_FALSE(Edit->CheckValue(false));
        EXPECT_EQ(log.Text(), "");
    }
    {
        TLogWatch log;
        EXPECT_FALSE(Edit->CheckValueEx(true, 0));
        EXPECT_EQ(log.Count(rangeText), 1);
        EXPECT_TRUE(Edit->Focused());
    }
    Other->SetFocus();
    Edit->ErrorMsg = "Не более %G";
    {
        TLogWatch log;
        EXPECT_FALSE(Edit->CheckValueEx(true, 0));
        EXPECT_EQ(log.Count("Не более 150"), 1);
        EXPECT_EQ(log.Count(rangeText), 0);
    }
    Edit->SetText("");
    EXPECT_TRUE(Edit->CheckValue(true));
    Edit->Required = true;
    {
        TLogWatch log;
        EXPECT_FALSE(Edit->CheckRequiredValue(true));
        EXPECT_EQ(log.Count(LoadStr(2612)), 1);
        EXPECT_EQ(log.Count("Не более"), 0);
    }
    Edit->SetText("42");
    EXPECT_TRUE(Edit->CheckRequiredValue(true));
}

TEST_F(TNumEditTest, PicturesOfTheErrorLookAndTheSpinButtons)
{
    Edit->ValMin = 0;
    Edit->ValMax = 100;
    TypeInto(Edit, "250");
    TBitmap error(Edit->GetWidth(), Edit->GetHeight());
    Edit->PaintTo(*error.GetCanvas(), 0, 0);
    error.SaveToFile(ScreenshotPath("numedit_error.png"));
    EXPECT_EQ(error.GetPixel(Edit->GetWidth() - 10, Edit->GetHeight() / 2), clRed);

    auto* spin = Add<TNumEdit>(40);
    spin->SetBtnStyle(btnsSpin);
    spin->SetValue(12.5);
    const int cw = spin->ClientWidth();
    EXPECT_EQ(cw, spin->GetWidth() - 4 - GetSystemMetrics(SM_CXHTHUMB));
    TBitmap withSpin(spin->GetWidth(), spin->GetHeight());
    spin->PaintTo(*withSpin.GetCanvas(), 0, 0);
    withSpin.SaveToFile(ScreenshotPath("numedit_spin.png"));
    // The button face differs from the edit's white.
    EXPECT_NE(withSpin.GetPixel(spin->GetWidth() - 5, 5), withSpin.GetPixel(2 + cw - 3, spin->GetHeight() / 2));
}

} // namespace
