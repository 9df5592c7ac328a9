// The ruler of the newer drawing windows: tick steps, ticks and numbers painted, the cursor marker.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "controls/JwRuler.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Scrolling.h"

namespace {

class TUnitRuler : public TJwRuler {
public:
    using TJwRuler::TJwRuler;
    int32_t Unit = 10;
    int32_t GetUnit() override { return Unit; }
    void Recompute() { UpdateTicks(); }
};

class THost : public TCustomControl {
public:
    explicit THost(TComponent* owner) : TCustomControl(owner)
    {
        SetColor(clWhite);
        Font->SetName("DejaVu Sans");
        Font->SetHeight(-11);
    }
};

struct Fixture {
    THost Host{nullptr};
    TJwRuler* Ruler;
    Fixture(int width, int height, TJwRulerStyle style, double scale)
    {
        Host.SetBounds(0, 0, width, height);
        Ruler = new TJwRuler(&Host);
        Ruler->SetParent(&Host);
        Ruler->SetBounds(0, 0, width, height);
        Ruler->SetStyle(style);
        Ruler->SetScale(scale);
        Ruler->SetRange(100000);
    }
    std::unique_ptr<TBitmap> Picture()
    {
        auto b = std::make_unique<TBitmap>();
        Host.PaintTo(*b);
        return b;
    }
};

// How many black pixels run from (x, y) in steps of (dx, dy), at most limit.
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

// The number as the ruler's font and colour draw it.
std::unique_ptr<TBitmap> NumberImage(const TJwRuler& ruler, const std::string& text)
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

TEST(JwRuler, TickStepsFollowUnitAndScale)
{
    struct Case {
        int32_t unit;
        double scale;
        int32_t major, half, minor;
    };
    const std::vector<Case> cases = {
        {10, 1.0, 1000, 500, 100},  {1, 0.02, 2000, 1000, 200}, {1, 0.25, 100, 50, 10},
        {1, 0.2499, 200, 100, 20},  {1, 0.1, 200, 100, 20},     {1, 0.05, 500, 250, 50},
        {1, 0.025, 1000, 500, 100}, {1, 0.01, 2000, 1000, 200}, {1, 0.0099, 5000, 2500, 500},
        {10, 0.01, 2000, 1000, 200}, {10, 0.0009, 50000, 25000, 5000},
    };
    for (const Case& c : cases) {
        TUnitRuler r(nullptr);
        r.Unit = c.unit;
        r.SetScale(c.scale);
        r.Recompute();
        EXPECT_EQ(r.MajorStep(), c.major) << "unit " << c.unit << " scale " << c.scale;
        EXPECT_EQ(r.HalfStep(), c.half) << "unit " << c.unit << " scale " << c.scale;
        EXPECT_EQ(r.MinorStep(), c.minor) << "unit " << c.unit << " scale " << c.scale;
    }
}

TEST(JwRuler, SettersStoreWhatTheyAreGiven)
{
    TJwRuler r(nullptr);
    EXPECT_EQ(r.GetWidth(), 100);
    EXPECT_EQ(r.GetHeight(), 20);
    EXPECT_EQ(r.GetColor(), clBtnFace);
    EXPECT_EQ(r.GetRange(), 100);
    EXPECT_EQ(r.GetCursorPos(), EmptyInt);
    r.SetScale(2);
    r.SetPos(150);
    EXPECT_EQ(r.GetPos(), 75) << "the position is given in pixels";
    r.SetScale(0.02);
    EXPECT_EQ(r.MajorStep(), 2000) << "a new scale recomputes the steps";
    r.SetZeroPos(-40);
    r.SetStart(7);
    EXPECT_EQ(r.GetZeroPos(), -40);
    EXPECT_EQ(r.GetStart(), 7);
}

TEST(JwRuler, HorizontalTicksAndNumbers)
{
    // Unit 10 at scale 0.1: a number every 100 pixels, half ticks at 50, minor ticks every 10.
    Fixture f(320, 24, rlHorizontal, 0.1);
    const auto pic = f.Picture();
    const TBitmap& p = *pic;
    const int H = 24;
    for (int x = 10; x < 320; x += 10) {
        const int expected = x % 100 == 0 ? 6 : x % 50 == 0 ? 5 : 3;
        EXPECT_EQ(BlackRun(p, x, H - 1, 0, -1, 6), expected) << "tick at x " << x;
        EXPECT_EQ(p.GetPixel(x + 5, H - 1), ColorToRGB(clBtnShadow)) << "base line at x " << x + 5;
        EXPECT_EQ(p.GetPixel(x + 5, H - 2), ColorToRGB(clBtnFace));
    }
    const int top = H - 1 - 5 - f.Ruler->GetCanvas()->TextHeight("8");
    for (int n : {1, 2, 3}) {
        const auto numberPic = NumberImage(*f.Ruler, std::to_string(n));
        const TBitmap& number = *numberPic;
        EXPECT_TRUE(ShowsAt(p, number, n * 100 - number.GetWidth() / 2, top)) << "number " << n;
    }
    const auto wrong = NumberImage(*f.Ruler, "10");
    EXPECT_FALSE(ShowsAt(p, *wrong, 100 - wrong->GetWidth() / 2, top));

    f.Ruler->Negate = true;
    const auto negated = f.Picture();
    const auto minusTwo = NumberImage(*f.Ruler, "-2");
    EXPECT_TRUE(ShowsAt(*negated, *minusTwo, 200 - minusTwo->GetWidth() / 2, top));
}

TEST(JwRuler, PositionAndZeroShiftTheTicks)
{
    struct Case {
        double scale;
        int32_t posPixels, zero;
        std::vector<std::pair<int, int>> ticks; // x, visible length
    };
    const std::vector<Case> cases = {
        // Pos 950 in units of 10 at scale 1: the position 1000 stands at x 50, 1100 at 150.
        {1.0, 950, 0, {{50, 6}, {150, 3}, {100, 0}}},
        {0.1, 95, 0, {{5, 6}, {55, 5}, {15, 3}, {50, 0}}},
        {0.1, 0, 200, {{20, 6}, {70, 5}, {120, 6}, {30, 3}}},
        {0.1, 0, -30, {{97, 6}, {47, 5}, {7, 3}, {10, 0}}},
    };
    for (const Case& c : cases) {
        Fixture f(200, 20, rlHorizontal, c.scale);
        f.Ruler->SetPos(c.posPixels);
        f.Ruler->SetZeroPos(c.zero);
        const auto pic = f.Picture();
    const TBitmap& p = *pic;
        for (const auto& [x, len] : c.ticks)
            EXPECT_EQ(BlackRun(p, x, 19, 0, -1, 6), len) << "pos " << c.posPixels << " zero " << c.zero << " x " << x;
    }
}

TEST(JwRuler, VerticalTicksFromEitherEdge)
{
    for (TJwRulerStyle style : {rlVertical, rlVerticalRight}) {
        Fixture f(40, 320, style, 0.1);
        const auto pic = f.Picture();
    const TBitmap& p = *pic;
        const bool right = style == rlVertical;
        const int edge = right ? 39 : 0, dir = right ? -1 : 1;
        for (int y = 10; y < 320; y += 10) {
            const int expected = y % 100 == 0 ? 8 : y % 50 == 0 ? 5 : 3;
            EXPECT_EQ(BlackRun(p, edge, y, dir, 0, 12), expected) << "style " << style << " y " << y;
            EXPECT_EQ(p.GetPixel(edge, y + 5), ColorToRGB(clBtnShadow)) << "base line, style " << style;
        }
        const auto two = NumberImage(*f.Ruler, "2");
        const int left = right ? edge - 12 - two->GetWidth() : 12;
        EXPECT_TRUE(ShowsAt(p, *two, left, 200 - two->GetHeight())) << "number 2 stands on its tick, style " << style;
    }
}

TEST(JwRuler, CursorMarkerStandsWithTheTicksAndMovesWithoutRepaint)
{
    Fixture f(200, 20, rlHorizontal, 0.1);
    f.Ruler->SetZeroPos(200);
    const auto plainPic = f.Picture();
    const TBitmap& plain = *plainPic;
    auto changedColumns = [&](const TBitmap& now) {
        std::vector<int> cols;
        for (int x = 0; x < now.GetWidth(); ++x) {
            bool changed = false;
            for (int y = 0; y < now.GetHeight(); ++y) {
                if (now.GetPixel(x, y) == plain.GetPixel(x, y)) continue;
                changed = true;
                EXPECT_EQ(now.GetPixel(x, y), ~plain.GetPixel(x, y) & 0xFFFFFF) << "inverted at " << x << "," << y;
            }
            if (changed) cols.push_back(x);
        }
        return cols;
    };
    TBitmap now;
    f.Ruler->SetCursorPos(500);
    CopyClientPixels(&f.Host, now);
    EXPECT_EQ(changedColumns(now), std::vector<int>{70}) << "where the tick of 500 stands, the zero offset counted";
    EXPECT_EQ(BlackRun(plain, 70, 19, 0, -1, 6), 5) << "the half tick of 500 is there";

    f.Ruler->SetCursorPos(600);
    CopyClientPixels(&f.Host, now);
    EXPECT_EQ(changedColumns(now), std::vector<int>{80}) << "the old line is erased, the new one drawn";
    f.Ruler->SetCursorPos(600);
    CopyClientPixels(&f.Host, now);
    EXPECT_EQ(changedColumns(now), std::vector<int>{80}) << "the same place draws nothing";

    EXPECT_EQ(changedColumns(*f.Picture()), std::vector<int>{80}) << "painting draws the marker too";

    f.Ruler->SetCursorPos(EmptyInt);
    CopyClientPixels(&f.Host, now);
    EXPECT_TRUE(changedColumns(now).empty()) << "no marker";

    f.Ruler->SetStyle(rlVertical);
    f.Ruler->SetBounds(0, 0, 40, 200);
    f.Host.SetBounds(0, 0, 40, 200);
    f.Ruler->SetCursorPos(100);
    const auto vertical = f.Picture();
    f.Ruler->SetCursorPos(EmptyInt);
    const auto none = f.Picture();
    for (int x = 0; x < 40; ++x) EXPECT_EQ(vertical->GetPixel(x, 30), ~none->GetPixel(x, 30) & 0xFFFFFF) << x;
    EXPECT_EQ(vertical->GetPixel(5, 31), none->GetPixel(5, 31));
}

TEST(JwRuler, SuspendedPaintingLeavesTheHost)
{
    Fixture f(100, 20, rlHorizontal, 1.0);
    f.Ruler->PaintSuspended = true;
    f.Ruler->SetCursorPos(10);
    const auto pic = f.Picture();
    const TBitmap& p = *pic;
    for (int x = 0; x < 100; x += 7)
        for (int y = 0; y < 20; y += 3) ASSERT_EQ(p.GetPixel(x, y), clWhite);
}

TEST(JwRuler, ClickFocusesTheDrawingWindowAndVisibilityIsReported)
{
    TForm form(nullptr);
    form.Show();
    auto* window = new TWindow(&form);
    window->SetParent(&form);
    auto* ruler = new TJwRuler(&form);
    ruler->SetParent(&form);
    ruler->SetDrawWindow(window);
    std::vector<bool> seen;
    ruler->OnVisibleChange = [&](TObject* sender, bool visible) {
        EXPECT_EQ(sender, ruler);
        seen.push_back(visible);
    };
    ruler->Click();
    EXPECT_EQ(form.GetActiveControl(), window);
    ruler->Hide();
    ruler->Show();
    EXPECT_EQ(seen, (std::vector<bool>{false, true}));

    form.SetActiveControl(nullptr);
    window->SetEnabled(false);
    ruler->Click();
    EXPECT_EQ(form.GetActiveControl(), nullptr) << "a disabled window is left alone";

    delete window;
    EXPECT_EQ(ruler->GetDrawWindow(), nullptr);
    ruler->Click();
}
