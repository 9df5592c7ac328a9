// Hints: scale limits, picture references, sizing beside a picture and marked-up hint texts.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "common/TestUtil.h"
#include "datafw/JwHint.h"
#include "foundation/EmptyValues.h"
#include "foundation/MarkedText.h"

namespace {

// A picture file the hints can name.
std::string PictureFile()
{
    const std::string name = TempPath("hint-picture.png");
    TBitmap b(40, 20);
    b.GetCanvas()->Brush->SetColor(clFuchsia);
    b.GetCanvas()->FillRect(Rect(0, 0, 40, 20));
    b.GetCanvas()->Brush->SetColor(clRed);
    b.GetCanvas()->FillRect(Rect(10, 5, 30, 15));
    b.SaveToFile(name);
    return name;
}

} // namespace

TEST(Hints, ScaleIsClampedAndSetsThePictureBox)
{
    TCustomJwHint h(nullptr);
    struct { double in, scale; int box; } cases[] = {
        {-2, 1, 130}, {std::numeric_limits<double>::quiet_NaN(), 1, 130}, {0.0001, 0.001, 0},
        {5000, 1000, 130000}, {0.5, 0.5, 65}, {3, 3, 390}};
    for (const auto& k : cases) {
        h.SetScale(k.in);
        EXPECT_DOUBLE_EQ(h.GetScale(), k.scale) << k.in;
        EXPECT_EQ(h.PictureWidth(), k.box) << k.in;
        EXPECT_EQ(h.PictureHeight(), k.box) << k.in;
    }
}

TEST(Hints, ReferencesSplitIntoNameAndFactor)
{
    struct { const char* text; bool file; const char* name; double factor; } cases[] = {
        {"Valve\u00A4Zawor.dxf%S2\u00A4", true, "Zawor.dxf", 2},
        {"Valve\u00A4Item%s0.5", false, "Item", 0.5},
        {"Valve\u00A4Item", false, "Item", EmptyReal},
        {"Valve\u00A4Item%Sbig\u00A4", false, "Item", EmptyReal},
        {"Price 5\u00A4\u00A4 only", false, "", EmptyReal},
        {"!C255\u00A4Red!c text\u00A4Pic.bmp\u00A4", true, "Pic.bmp", EmptyReal},
        {"No reference", false, "", EmptyReal},
    };
    for (const auto& k : cases) {
        std::string name;
        double factor = 0;
        EXPECT_EQ(ParseHintReference(k.text, name, factor), k.file) << k.text;
        EXPECT_EQ(name, k.name) << k.text;
        EXPECT_DOUBLE_EQ(factor, k.factor) << k.text;
    }
}

TEST(Hints, APictureFileInTheHintIsShownAtItsScaleUpToThree)
{
    const std::string file = PictureFile();
    struct { std::string suffix; int box; } cases[] = {{"%S5", 390}, {"%S0.5", 65}, {"", 130}};
    for (const auto& k : cases) {
        TCustomJwHint* h = HintObjectForText("Pump\u00A4" + file + k.suffix + "\u00A4");
        ASSERT_EQ(h, SharedCatItemHint) << k.suffix;
        EXPECT_EQ(h->PictureWidth(), k.box) << k.suffix;
        EXPECT_NE(SharedCatItemHint->Graphic(), nullptr);
    }
    EXPECT_EQ(HintObjectForText("Pump\u00A4missing-file.png\u00A4"), nullptr);
    EXPECT_EQ(HintObjectForText("Plain text"), nullptr);
}

TEST(Hints, LongTextBesideAPictureIsNarrowedUntilTheHintIsNoLongerFlat)
{
    const std::string file = PictureFile();
    std::string text = "Pump";
    for (int i = 0; i < 40; ++i) text += " long words";
    ASSERT_NE(HintObjectForText(text + "\u00A4" + file + "%S0.5\u00A4"), nullptr);
    TBitmap b(10, 10);
    TCanvas& c = *b.GetCanvas();
    TRect r;
    SharedCatItemHint->CalcHintRect(c, 2000, r, text);
    const int w = r.Width() - 10, h = r.Height() - 6;
    EXPECT_TRUE(w < 4 * h || SharedCatItemHint->TextWidthLimit() < SharedCatItemHint->PictureWidth());
    EXPECT_LT(SharedCatItemHint->TextWidthLimit(), 1000);

    // A picture box of no size would let the limit stop shrinking at 1: the passes still end.
    SharedCatItemHint->SetScale(0.001);
    SharedCatItemHint->CalcHintRect(c, 2000, r, text);
    EXPECT_GT(r.Width(), 0);
}

TEST(Hints, MarkedUpHintsWiderThanHalfTheScreenWrapThere)
{
    TJwHintWindow w(nullptr);
    TBitmap probe(1, 1);
    TCanvas& c = *probe.GetCanvas();
    c.Font->Assign(*w.Font);
    std::string marked = "!BBold!b";
    for (int i = 0; i < 30; ++i) marked += " more text";
    const TRect wide = w.CalcHintRect(400, marked, nullptr);
    TRect expect = Rect(0, 0, 200, 0);
    DrawMarkedText(c, marked, expect, 0, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX, 1);
    EXPECT_EQ(wide.Width(), expect.Width() + 6);
    EXPECT_EQ(wide.Height(), expect.Height() + 2);

    const TRect shortOne = w.CalcHintRect(400, "!Bab!b", nullptr);
    EXPECT_EQ(shortOne.Height(), c.TextHeight("Wy") + 2);

    THintWindow plain(nullptr);
    EXPECT_EQ(w.CalcHintRect(400, "Plain hint", nullptr), plain.CalcHintRect(400, "Plain hint", nullptr));
    EXPECT_EQ(w.HintObject(), nullptr);
}

TEST(Hints, TheHintWindowDrawsThePictureAndTheText)
{
    const std::string file = PictureFile();
    TJwHintWindow w(nullptr);
    const std::string hint = "!BPump!b XXX\u00A4" + file + "%S0.5\u00A4";
    const TRect r = w.CalcHintRect(600, hint, nullptr);
    w.SetBounds(0, 0, r.Width(), r.Height());
    w.SetCaption(hint);
    TBitmap shot;
    w.PaintTo(shot);
    int red = 0, fuchsia = 0, text = 0;
    for (int y = 2; y < shot.GetHeight() - 2; ++y)
        for (int x = 2; x < shot.GetWidth() - 2; ++x) {
            const TColor p = shot.GetPixel(x, y);
            if (p == clFuchsia) ++fuchsia;
            if (p == clRed && x < 3 + 65) ++red;
            if (p == clBlack && x > 3 + 65) ++text;
        }
    EXPECT_GT(red, 0) << "the picture, stretched into its box";
    EXPECT_EQ(fuchsia, 0) << "drawn with its bottom-left colour transparent";
    EXPECT_GT(text, 0) << "the text beside it";
    shot.SaveToFile(ScreenshotPath("hint-with-picture.png"));
}
