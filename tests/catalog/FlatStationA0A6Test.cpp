// The A0 .. A6 calculator: measurement blocks pasted into its memo become the flat station's
// characteristics when its button is clicked.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "catalogs/EquipmentItems.h"
#include "catalogs/FFlatStationA0_A6Calculator.h"
#include "common/TestUtil.h"
#include "datafw/NumEdit.h"
#include "foundation/EmptyValues.h"
#include "platform/gui/Edits.h"
#include "platform/gui/Graphics.h"
#include "platform/gui/InputEvents.h"
#include "platform/gui/StdCtrls.h"

namespace {

const char* const A0A6Block =
    "********************\n"
    "5/45/50\n"
    "********************\n"
    "50\t5\t13.95\t45\t89.72\t80.7\t3.64\n"
    "50\t5\t17.75\t45\t327.8\t263.54\t11.89\n"
    "50\t5\t18.95\t45\t464.86\t359.73\t16.23\n";

// Puts the text and the degree into the form and clicks the button; answers how often the
// station's form was told.
int A0A6Run(TCatFlatStationItem& item, const std::string& text, double degree)
{
    TF_FFlatStationA0_A6Calculator form(nullptr, item);
    int told = 0;
    form.OnCharacteristicsChanged = [&] { ++told; };
    form.Memo2->SetText(text);
    form.PF_N->SetValue(degree);
    const TPoint p{form.BitBtn2->GetWidth() / 2, form.BitBtn2->GetHeight() / 2};
    SendMouseEvent(form.BitBtn2, WM_LBUTTONDOWN, p, ssLeft);
    SendMouseEvent(form.BitBtn2, WM_LBUTTONUP, p);
    return told;
}

} // namespace

TEST(FlatStationA0A6, FitsTheSampleBlock)
{
    TCatFlatStationItem item;
    // What the station had is replaced.
    for (int i = 0; i < 3; ++i) item.InsertHeatExchangerCharItem(0);
    struct TCase {
        const char* Name;
        double Degree;
        double A[7];
    };
    const double E = EmptyReal;
    const TCase cases[] = {
        // Three points and the origin fix a cubic; the higher coefficients are 0, not empty.
        {"degree 6 falls to the cubic", 6, {0, 62.2076, 3.57275, -0.169510, 0, 0, 0}},
        {"degree above 6 is capped", 20, {0, 62.2076, 3.57275, -0.169510, 0, 0, 0}},
        {"a line through all points", 1, {-7.41586, 77.7343, E, E, E, E, E}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(A0A6Run(item, std::string("TS\tTCW\nignored before the first block\n") + A0A6Block, c.Degree), 1);
        ASSERT_EQ(item.HeatExchangerCharItemCount(), 1);
        const THeatExchangerCharItem& ch = *item.HeatExchangerCharItem(0);
        EXPECT_EQ(ch.TCW, 5);
        EXPECT_EQ(ch.THW, 45);
        EXPECT_EQ(ch.TS, 50);
        for (int k = 0; k < 7; ++k) {
            if (c.A[k] == E)
                EXPECT_EQ(ch.A[k], E) << "A" << k;
            else
                EXPECT_NEAR(ch.A[k], c.A[k], k == 0 && c.A[k] == 0 ? 1e-9 : 5e-5 * std::abs(c.A[k]) + 1e-12) << "A" << k;
        }
    }
}

TEST(FlatStationA0A6, BlocksKeepTheirOrderUntilPacking)
{
    // Two exact lines and the origin give a parabola through all three; the second block comes
    // first in sorted order but stays second here.
    const std::string text =
        "*\n15/50.5/70\n*\n70\t15\t30\t50\t300\t60\t1\n70\t15\t30\t50\t1000\t120\t1\n"
        "\n"
        "***\n5/45/50.5\n***\n"
        "50\t5\t20\t45\t180\t60\n"  // Q missing: only the columns used matter
        "50\t5\t20\t45\t600\t120\t1\n";
    TCatFlatStationItem item;
    EXPECT_EQ(A0A6Run(item, text, 2), 1);
    ASSERT_EQ(item.HeatExchangerCharItemCount(), 2);
    const THeatExchangerCharItem& first = *item.HeatExchangerCharItem(0);
    const THeatExchangerCharItem& second = *item.HeatExchangerCharItem(1);
    EXPECT_EQ(first.TCW, 15);
    EXPECT_EQ(first.THW, 50.5);
    EXPECT_EQ(first.TS, 70);
    EXPECT_EQ(second.TCW, 5);
    EXPECT_EQ(second.THW, 45);
    EXPECT_EQ(second.TS, 50.5);
    // 300 = 1 a1 + 1 a2, 1000 = 2 a1 + 4 a2: a1 100, a2 200.
    EXPECT_NEAR(first.A[0], 0, 1e-9);
    EXPECT_NEAR(first.A[1], 100, 1e-6);
    EXPECT_NEAR(first.A[2], 200, 1e-6);
    // 180 = a1 + a2, 600 = 2 a1 + 4 a2: a1 60, a2 120.
    EXPECT_NEAR(second.A[1], 60, 1e-6);
    EXPECT_NEAR(second.A[2], 120, 1e-6);
    for (int k = 3; k < 7; ++k) EXPECT_EQ(second.A[k], EmptyReal) << k;
    THeatExchangerCharItem shown = second;
    shown.TS = 50.2;
    EXPECT_EQ(shown.HvParamsStr(), "50/??  45/5") << "no decimals";

    // Packing sorts them by cold water, hot water, supply.
    item.Pack();
    EXPECT_EQ(item.HeatExchangerCharItem(0)->TCW, 5);
    EXPECT_EQ(item.HeatExchangerCharItem(1)->TCW, 15);
}

TEST(FlatStationA0A6, UnusableBlocksEndOrderly)
{
    const double E = EmptyReal;
    struct TCase {
        const char* Name;
        const char* Text;
        size_t Items;
        double A[7];
    };
    const TCase cases[] = {
        {"nothing but lines before a block", "50\t5\t20\t45\t180\t60\n", 0, {}},
        // The origin alone: the zero polynomial.
        {"a block without data lines", "*\n5/45/50\n*\n", 1, {0, 0, 0, E, E, E, E}},
        // The points do not fix a parabola: the coefficients stay empty rather than infinite.
        {"all draw-offs 0", "*\n5/45/50\n*\n50\t5\t20\t45\t180\t0\n50\t5\t20\t45\t200\t0\n", 1,
         {E, E, E, E, E, E, E}},
        {"missing columns", "*\n5/45/50\n*\n50\t5\n", 1, {E, E, E, E, E, E, E}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TCatFlatStationItem item;
        A0A6Run(item, c.Text, 2);
        ASSERT_EQ(static_cast<size_t>(item.HeatExchangerCharItemCount()), c.Items);
        for (int32_t i = 0; i < item.HeatExchangerCharItemCount(); ++i)
            for (int k = 0; k < 7; ++k) EXPECT_EQ(item.HeatExchangerCharItem(i)->A[k], c.A[k]) << "A" << k;
    }
}

TEST(FlatStationA0A6, FormShowsTheFormat)
{
    TCatFlatStationItem item;
    TF_FFlatStationA0_A6Calculator form(nullptr, item);
    EXPECT_EQ(form.GetCaption(), "Wyznaczanie wsp. A0 .. A6 charakterystyki cieplnej wymiennika");
    EXPECT_TRUE(form.Memo1->GetReadOnly());
    EXPECT_NE(form.Memo1->GetText().find("5/45/50"), std::string::npos);
    EXPECT_EQ(form.BitBtn2->GetCaption(), "Wyznaczaj");
    EXPECT_EQ(form.PF_N->GetValue(), 1);
    form.Memo2->SetText(A0A6Block);
    TBitmap shot(form.ClientWidth(), form.ClientHeight());
    form.PaintTo(shot);
    shot.SaveToFile(ScreenshotPath("catalogs-flat-station-a0-a6-calculator.png"));
}
