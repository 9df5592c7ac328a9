// The ruler of the older drawing windows.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "controls/Rulers.h"
#include "platform/gui/Scrolling.h"

namespace {

struct Fixture {
    TCustomControl Host{nullptr};
    TRuler16* Ruler;
    Fixture(int width, int height, v16::TRulerKind kind, double scale)
    {
        Host.SetBounds(0, 0, width, height);
        Host.Font->SetName("DejaVu Sans");
        Host.Font->SetHeight(-11);
        Ruler = new TRuler16(&Host);
        Ruler->SetParent(&Host);
        Ruler->SetBounds(0, 0, width, height);
        Ruler->SetColor(clWhite);
        Ruler->SetKind(kind);
        Ruler->SetScale(scale);
    }
    std::unique_ptr<TBitmap> Picture()
    {
        auto b = std::make_unique<TBitmap>();
        Ruler->PaintTo(*b);
        return b;
    }
};

int BlackRun(const TBitmap& b, int x, int y, int dx, int dy, int limit)
{
    int n = 0;
    while (n < limit && x >= 0 && y >= 0 && x < b.GetWidth() && y < b.GetHeight() && b.GetPixel(x, y) == clBlack) {
        ++n;
        x += dx;
        y += dy;
    }
    return n;
}

std::unique_ptr<TBitmap> NumberImage(const TRuler16& ruler, const std::string& text)
{
    auto b = std::make_unique<TBitmap>();
    TCanvas& c = *b->GetCanvas();
    c.Font->Assign(*ruler.Font);
    const TSize size = c.TextExtent(text);
    b->SetSize(size.cx, size.cy);
    c.Font->Assign(*ruler.Font);
    c.Brush->SetColor(ruler.GetColor());
    c.TextOut(0, 0, text);
    return b;
}

bool ShowsAt(const TBitmap& picture, const TBitmap& number, int left, int top)
{
    for (int y = 0; y < number.GetHeight(); ++y)
        for (int x = 0; x < number.GetWidth(); ++x)
            if (picture.GetPixel(left + x, top + y) != number.GetPixel(x, y)) return false;
    return true;
}

} // namespace

TEST(Ruler16, MajorStepsByScale)
{
    struct Case {
        double scale;
        int32_t major, half, minor;
    };
    const std::vector<Case> cases = {
        {1.0, 100, 50, 10},    {0.25, 100, 50, 10},   {0.2, 200, 100, 20},     {0.1, 200, 100, 20},
        {0.05, 500, 250, 50},  {0.03, 1000, 500, 100}, {0.02, 2000, 1000, 200}, {0.01, 2000, 1000, 200},
        {0.005, 5000, 2500, 500},
    };
    TRuler16 r(nullptr);
    EXPECT_EQ(r.GetWidth(), 100);
    EXPECT_EQ(r.GetHeight(), 20);
    for (const Case& c : cases) {
        r.SetScale(c.scale);
        EXPECT_EQ(r.MajorStep(), c.major) << c.scale;
        EXPECT_EQ(r.HalfStep(), c.half) << c.scale;
        EXPECT_EQ(r.MinorStep(), c.minor) << c.scale;
    }
    r.SetScale(2);
    r.SetPos(150);
    EXPECT_EQ(r.GetPos(), 75);
}

TEST(Ruler16, RangeAndKindReachTheScroller)
{
    TRuler16 r(nullptr);
    r.SetRange(300);
    EXPECT_EQ(r.Scroller->XRange, 300);
    EXPECT_EQ(r.Scroller->YRange, 1);
    r.SetKind(v16::rlVertical);
    EXPECT_EQ(r.Scroller->XRange, 1);
    EXPECT_EQ(r.Scroller->YRange, 300);
}

TEST(Ruler16, HorizontalTicksEveryTenPixelsAtScaleOne)
{
    Fixture f(320, 24, v16::rlHorizontal, 1.0);
    const auto pic = f.Picture();
    const TBitmap& p = *pic;
    for (int x = 10; x < 310; x += 10) {
        const int expected = x % 100 == 0 ? 6 : x % 50 == 0 ? 5 : 3;
        EXPECT_EQ(BlackRun(p, x, 23, 0, -1, 6), expected) << "x " << x;
        EXPECT_EQ(p.GetPixel(x + 5, 23), clBlack) << "base line";
        EXPECT_EQ(p.GetPixel(x + 5, 22), clWhite);
    }
    EXPECT_EQ(p.GetPixel(0, 23), clWhite) << "the base line starts at x 1";
    const int top = 23 - 5 - f.Ruler->GetCanvas()->TextHeight("8");
    for (int n : {1, 2, 3}) {
        const auto number = NumberImage(*f.Ruler, std::to_string(n));
        EXPECT_TRUE(ShowsAt(p, *number, n * 100 - number->GetWidth() / 2, top)) << n;
    }
}

TEST(Ruler16, NumbersStepByTwentyAtScaleTwoHundredths)
{
    Fixture f(200, 24, v16::rlHorizontal, 0.02);
    const auto pic = f.Picture();
    const int top = 23 - 5 - f.Ruler->GetCanvas()->TextHeight("8");
    for (int n : {1, 2, 3}) {
        const auto number = NumberImage(*f.Ruler, std::to_string(20 * n));
        EXPECT_TRUE(ShowsAt(*pic, *number, 40 * n - number->GetWidth() / 2, top)) << 20 * n;
        EXPECT_EQ(BlackRun(*pic, 40 * n - 20, 23, 0, -1, 6), 5) << "half tick between numbers";
        EXPECT_EQ(BlackRun(*pic, 40 * n - 36, 23, 0, -1, 6), 3) << "minor ticks every 4 pixels";
    }
}

TEST(Ruler16, VerticalNumbersPointUp)
{
    Fixture f(48, 320, v16::rlVertical, 1.0);
    f.Ruler->SetZeroPos(-50);
    const auto pic = f.Picture();
    const TBitmap& p = *pic;
    for (int y = 10; y < 300; y += 10) {
        const int v = y + 50;
        const int expected = v % 100 == 0 ? 8 : v % 50 == 0 ? 5 : 3;
        EXPECT_EQ(BlackRun(p, 47, y, -1, 0, 12), expected) << "y " << y;
    }
    const int eight = f.Ruler->GetCanvas()->TextHeight("8");
    const auto minusTwo = NumberImage(*f.Ruler, "-2");
    EXPECT_TRUE(ShowsAt(p, *minusTwo, 47 - 8 - 4 - minusTwo->GetWidth(), 150 - eight)) << "drawing 200 stands at 150";
}

TEST(Ruler16, CursorLineMovesByInvertingAndTheSamePlaceDrawsNothing)
{
    Fixture f(200, 20, v16::rlHorizontal, 0.5);
    f.Ruler->SetPos(20); // drawing position 40
    const auto plainPic = f.Picture();
    const TBitmap& plain = *plainPic;
    auto changed = [&] {
        TBitmap now;
        CopyClientPixels(f.Ruler, now);
        std::vector<int> cols;
        for (int x = 0; x < now.GetWidth(); ++x)
            for (int y = 0; y < now.GetHeight(); ++y)
                if (now.GetPixel(x, y) != plain.GetPixel(x, y)) {
                    EXPECT_EQ(now.GetPixel(x, y), ~plain.GetPixel(x, y) & 0xFFFFFF);
                    cols.push_back(x);
                    break;
                }
        return cols;
    };
    f.Ruler->SetCursorPos(100);
    EXPECT_EQ(changed(), std::vector<int>{30});
    f.Ruler->SetCursorPos(100);
    EXPECT_EQ(changed(), std::vector<int>{30}) << "the same value draws nothing";
    f.Ruler->SetCursorPos(300);
    EXPECT_EQ(changed(), std::vector<int>{130});
}

TEST(Ruler16, HidingReportsTheVisibility)
{
    TRuler16 r(nullptr);
    std::vector<bool> seen;
    r.OnVisibleChange = [&](TObject* sender, bool visible) {
        EXPECT_EQ(sender, &r);
        seen.push_back(visible);
    };
    r.Hide();
    r.Show();
    EXPECT_EQ(seen, (std::vector<bool>{false, true}));
}
