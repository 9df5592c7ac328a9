// The free drawing routines of the older engine and its engine-wide helpers: distances and hit
// tests, long and dashed lines, layer display names, colour helpers, auto-scroll steps and the
// tool cursors.
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <vector>

#include "common/TestUtil.h"
#include "drawing16/Basgrobj.h"
#include "drawing16/BasgrobjShapes.h"
#include "drawing16/Config.h"
#include "drawing16/GraphCon.h"
#include "platform/gui/Cursors.h"
#include "platform/gui/DeviceContext.h"
#include "platform/rtl/Exceptions.h"

TEST(DrawRoutines16, PointSegmentDistance)
{
    struct Case {
        int32_t px, py, x1, y1, x2, y2, expected;
    };
    const Case cases[] = {
        {0, 10, 0, 0, 10, 0, 10},  // beside a horizontal segment
        {20, 0, 0, 0, 10, 0, 10},  // past its end: the overshoot
        {5, 3, 0, 0, 10, 10, 1},   // round(|-5 + 3| / sqrt 2)
        {7, 50, 0, 0, 0, 20, 30},  // past a vertical segment's end: the overshoot in Y, not the Euclidean 30.8
        {-3, 4, 10, 10, 0, 0, 5},  // a reversed segment: round(7 / sqrt 2), more than either overshoot
        {4, 5, 0, 0, 10, 10, 1},   // round(1 / sqrt 2) = 1
    };
    for (const Case& c : cases)
        EXPECT_EQ(PointSegmentDistance16(c.px, c.py, c.x1, c.y1, c.x2, c.y2), c.expected)
            << c.px << "," << c.py << " to " << c.x1 << "," << c.y1 << "-" << c.x2 << "," << c.y2;
    // A distance beyond the integers raises the overflow error, never wraps.
    EXPECT_THROW(PointSegmentDistance16(INT_MIN, 0, INT_MAX, 0, INT_MAX, 10), EIntOverflow);
}

TEST(DrawRoutines16, RectangleDistancesAndPointInRect)
{
    struct Case {
        int32_t px, py, outline, inner, point;
    };
    // The rectangle (0, 0)-(10, 20), corners given in either order.
    const Case cases[] = {
        {5, 5, 5, 4, 0},    // inside: to the nearest edge
        {-3, -4, 4, 5, 4},  // outside: the larger axis distance
        {10, 10, 0, 1, 0},  // on the right edge
        {15, 10, 5, 6, 5},
        {5, 25, 5, 6, 5},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RectOutlineDistance16(c.px, c.py, 0, 0, 10, 20), c.outline) << c.px << "," << c.py;
        EXPECT_EQ(RectOutlineDistance16(c.px, c.py, 10, 20, 0, 0), c.outline) << c.px << "," << c.py;
        EXPECT_EQ(RectInnerOutlineDistance16(c.px, c.py, 0, 0, 10, 20), c.inner) << c.px << "," << c.py;
        EXPECT_EQ(PointRectDistance16(c.px, c.py, 0, 0, 10, 20), c.point) << c.px << "," << c.py;
    }
    EXPECT_FALSE(PointInRectOpen(0, 0, 0, 0, 0, 5));
    EXPECT_TRUE(PointInRectClosed(0, 3, 0, 0, 0, 5));
    EXPECT_FALSE(PointInRectClosed(1, 3, 0, 0, 0, 5));
    EXPECT_TRUE(PointInRectOpen(-3, -3, 0, 0, -5, -5));
    EXPECT_FALSE(PointInRectOpen(-5, -3, 0, 0, -5, -5));
    EXPECT_TRUE(PointInRectClosed(-5, -3, 0, 0, -5, -5));
    // Extents reaching past the integers are compared, not wrapped.
    EXPECT_TRUE(PointInRectClosed(INT_MAX, 0, INT_MAX - 1, 0, 10, 0));
}

TEST(DrawRoutines16, NearestOutlinePointsAndProjections)
{
    struct Case {
        int32_t px, py, ex, ey;
    };
    const Case outline[] = {
        {-5, 30, 0, 20},  // left of it: x to the left edge, y clamped
        {4, -9, 4, 0},    // above it
        {2, 10, 0, 10},   // inside, nearest the left edge
        {5, 2, 5, 0},     // inside, nearest the top
        {5, 10, 0, 10},   // equally near left and right: the earlier candidate
        {9, 19, 10, 19},  // right and bottom equally near: right was found first
    };
    for (const Case& c : outline) {
        int32_t x = c.px, y = c.py;
        NearestPointOnRectOutline16(x, y, 10, 20, 0, 0);
        EXPECT_EQ(x, c.ex) << c.px << "," << c.py;
        EXPECT_EQ(y, c.ey) << c.px << "," << c.py;
    }
    int32_t x = 10, y = 0;
    ProjectPointToLine16(x, y, 0, 0, 10, 10);
    EXPECT_EQ(x, 5);
    EXPECT_EQ(y, 5);
    x = 7, y = 3;
    ProjectPointToLine16(x, y, 2, 0, 2, 50);
    EXPECT_EQ(x, 2);
    EXPECT_EQ(y, 3);
}

TEST(DrawRoutines16, ChooseNearerPoint)
{
    struct Case {
        int32_t px, py, ex, ey;
    };
    const Case cases[] = {
        {5, 0, 10, 0},  // exactly between: the second
        {4, 0, 0, 0},   // strictly nearer the first
        {6, 0, 10, 0},
        {5, 1, 10, 0},  // 5.1 both ways, rounded equal: the second
    };
    for (const Case& c : cases) {
        int32_t x = c.px, y = c.py;
        ChooseNearerPoint16(x, y, 0, 0, 10, 0);
        EXPECT_EQ(x, c.ex) << c.px << "," << c.py;
        EXPECT_EQ(y, c.ey) << c.px << "," << c.py;
    }
    EXPECT_EQ(PointDistance16(0, 0, 1, 1), 1);
    EXPECT_EQ(PointDistance16(0, 0, 3, 4), 5);
}

TEST(DrawRoutines16, LongLineJoints)
{
    struct Case {
        int32_t X, Y, DX, DY;
        std::vector<TPoint> points;
    };
    const Case cases[] = {
        // Round(1.5) = 2, Round(3) = 3, Round(4.5) = 4.
        {100, 7, 6, 0, {{100, 7}, {102, 7}, {103, 7}, {104, 7}, {106, 7}}},
        {0, 0, -6, 10, {{0, 0}, {-2, 2}, {-3, 5}, {-4, 8}, {-6, 10}}},
        {0, 0, 5001, 0, {{0, 0}, {1250, 0}, {2500, 0}, {3751, 0}, {5001, 0}}},
    };
    for (const Case& c : cases) EXPECT_EQ(LongLinePoints16(c.X, c.Y, c.DX, c.DY), c.points) << c.DX << "," << c.DY;
    EXPECT_THROW(LongLinePoints16(INT_MAX - 2, 0, 6, 0), EIntOverflow);
}

TEST(DrawRoutines16, LineSymbolDashes)
{
    using S = TSegment16;
    struct Case {
        int32_t x1, y1, x2, y2;
        std::vector<S> segments;
    };
    const Case cases[] = {
        {0, 0, 0, 12, {S{{0, 0}, {0, 12}}}},  // short: one solid line
        // The end falls in the second gap: the second dash is drawn on to it.
        {0, 0, 0, 50, {S{{0, 0}, {0, 15}}, S{{0, 25}, {0, 40}}, S{{0, 40}, {0, 50}}}},
        // Walked from the smaller end; the end lies past the last gap: a last dash to it.
        {0, 60, 0, 0, {S{{0, 0}, {0, 15}}, S{{0, 25}, {0, 40}}, S{{0, 50}, {0, 60}}}},
        {0, 5, 40, 5, {S{{0, 5}, {15, 5}}, S{{25, 5}, {40, 5}}}},
        // Slanted 3:4 (dash 9, 12; step 15, 20), walked from the smaller X.
        // The end meets the fourth dash's gap exactly: that dash is drawn on to it.
        {60, 80, 0, 0,
         {S{{0, 0}, {9, 12}}, S{{15, 20}, {24, 32}}, S{{30, 40}, {39, 52}}, S{{45, 60}, {54, 72}}, S{{54, 72}, {60, 80}}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LineSymbolSegments16(c.x1, c.y1, c.x2, c.y2), c.segments) << c.x1 << "," << c.y1 << "-" << c.x2
                                                                            << "," << c.y2;

    // What reaches the bitmap: the gaps stay white, the dashes black (the end pixel left out).
    TBitmap b(10, 60);
    TCanvas& c = *b.GetCanvas();
    c.Brush->SetColor(clWhite);
    c.FillRect({0, 0, 10, 60});
    c.Pen->SetColor(clBlack);
    DrawLineSymbol16(c, 5, 0, 5, 50);
    EXPECT_EQ(CountColor(b, {5, 0, 6, 15}, clBlack), 15);
    EXPECT_EQ(CountColor(b, {5, 15, 6, 25}, clBlack), 0);
    EXPECT_EQ(CountColor(b, {5, 25, 6, 50}, clBlack), 25);
}

// A line symbol thousands of kilometres long (an object far out, or a damaged file) paints at
// once, with its dashes where the whole line puts them.
TEST(DrawRoutines16, AVeryLongLineSymbolDrawsTheDashesThatShow)
{
    const auto paint = [](int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
        auto b = std::make_unique<TBitmap>(200, 200);
        TCanvas& c = *b->GetCanvas();
        c.Brush->SetColor(clWhite);
        c.FillRect({0, 0, 200, 200});
        c.Pen->SetColor(clBlack);
        DrawLineSymbol16(c, x1, y1, x2, y2);
        return b;
    };
    const auto same = [](TBitmap& a, TBitmap& b) {
        return CountColor(a, {0, 0, 200, 200}, clBlack) == CountColor(b, {0, 0, 200, 200}, clBlack) &&
               CountColor(a, {0, 0, 200, 200}, clBlack) > 0 &&
               [&] {
                   for (int y = 0; y < 200; ++y)
                       for (int x = 0; x < 200; ++x)
                           if ((CountColor(a, {x, y, x + 1, y + 1}, clBlack) > 0) !=
                               (CountColor(b, {x, y, x + 1, y + 1}, clBlack) > 0))
                               return false;
                   return true;
               }();
    };
    // Along an axis from far to the left: 25 * 85899345 + 5 units before x = 0.
    const int32_t far = -(25 * 85899345 + 5);
    EXPECT_TRUE(same(*paint(far, 100, INT32_MAX - 10, 100), *paint(-5, 100, 400, 100)));
    // Slanted 3:4 from far up and left: whole periods (15, 20) before (15, 0).
    const int32_t k = 20000000;
    EXPECT_TRUE(same(*paint(15 - 15 * k, -20 * k, 15 + 15 * k, 20 * k), *paint(15 - 15 * 8, -20 * 8, 15 + 15 * 20, 20 * 20)));
    // Wholly outside: nothing.
    EXPECT_EQ(CountColor(*paint(far, 5000, INT32_MAX - 10, 5000), {0, 0, 200, 200}, clBlack), 0);
}

TEST(DrawRoutines16, RectMeetsSelectionAndDrawRange)
{
    EXPECT_TRUE(RectMeetsSelection(0, 0, 10, 10, 10, 10, 20, 20));  // touching counts
    EXPECT_FALSE(RectMeetsSelection(0, 0, 10, 10, 11, 0, 20, 20));
    EXPECT_TRUE(RectMeetsSelection(0, 0, 100, 100, 40, 40, 60, 60));
    SelectingInRect16 = true;
    EXPECT_FALSE(RectMeetsSelection(0, 0, 100, 100, 40, 40, 60, 60));  // a rubber band inside the box
    EXPECT_TRUE(RectMeetsSelection(0, 0, 100, 100, 40, 40, 100, 60));
    SelectingInRect16 = false;

    TBitmap b(4, 4);
    TCanvas& c = *b.GetCanvas();
    SetViewportOrgEx(c, 1000, 0);
    EXPECT_TRUE(IsPointInDrawRange(c, 0, 0, 2.0));
    EXPECT_TRUE(IsPointInDrawRange(c, -2000 + 255999, 0, -2.0));
    EXPECT_FALSE(IsPointInDrawRange(c, -2000 + 256000, 0, 2.0));
}

TEST(DrawRoutines16, LayerDisplayNames)
{
    struct Case {
        const char* name;
        const char* shown;
    };
    const Case cases[] = {
        {"Stropy", "Перекрытия"},
        {"stropy", "stropy"},  // the match is exact
        {"Ksztaіtki", "Фасонные изделия"},
        {"Zrodla ciepla", "Источники тепла"},
        {"Polaczenia odleg?lch przewodow", "Соединение удаленных трубопроводов                "},
        {"Grzejniki podіogowe rzuty", "Подпольные отопительные приборы - план"},
        {"Etykiety", "Этикетки"},
        {"0", "0"},
    };
    for (const Case& c : cases) EXPECT_EQ(GetLayerDisplayName(c.name), c.shown) << c.name;
}

TEST(EngineHelpers16, AdjustColorAndWashedGray)
{
    struct Case {
        TColor color;
        int32_t d;
        TColor expected;
    };
    const Case adjust[] = {
        {0xFFFFFF, 10, 0xFFFFFF},
        {0x000000, -10, 0x000000},
        {0x102030, 5, 0x152535},
        {0x0000FF, INT_MAX, 0xFFFFFF},
        {0x0000FF, INT_MIN, 0x000000},
    };
    for (const Case& c : adjust) EXPECT_EQ(AdjustColor16(c.color, c.d, c.d, c.d), c.expected) << std::hex << c.color;
    // A system colour adjusts its RGB value.
    EXPECT_EQ(AdjustColor16(clBtnFace, -1, 0, 0), ColorToRGB(clBtnFace) - 1);

    PictureLightening = 125;
    EXPECT_EQ(WashedGray16(clBlack), 0x7D7D7D);
    EXPECT_EQ(WashedGray16(clWhite), 0xFFFFFF);
    // Pure red: round((125 + 130 * 0.3) / 255 * 255) = 164.
    EXPECT_EQ(WashedGray16(0x0000FF), 0xA4A4A4);
}

TEST(EngineHelpers16, AutoScrollSteps)
{
    struct Case {
        int32_t pos, step;
    };
    // A client extent of 200.
    const Case cases[] = {
        {-10, -9},  // round(0.08 * 100) + 1
        {-100, -50}, {-1, -1}, {0, 0}, {100, 0}, {200, 0}, {201, 1}, {210, 9}, {INT_MAX, 50}, {INT_MIN, -50},
    };
    for (const Case& c : cases) EXPECT_EQ(AutoScrollStep16(c.pos, 200), c.step) << c.pos;
}

TEST(EngineHelpers16, ConnectionHelpSetsTheCatchDistance)
{
    EXPECT_EQ(ConnectionCatchDistance, 6);
    Config().SetConnectionHelp(false);
    EXPECT_EQ(ConnectionCatchDistance, 0);
    Config().SetDefaults();
    EXPECT_TRUE(Config().GetConnectionHelp());
    EXPECT_EQ(ConnectionCatchDistance, 6);
}

TEST(EngineHelpers16, ToolCursors)
{
    EXPECT_EQ(ToolCursorName16(8), "IDC_Paste");
    EXPECT_EQ(ToolCursorName16(18), "Idc_Line");
    EXPECT_EQ(ToolCursorName16(135), "IDC_FILTR");
    EXPECT_EQ(ToolCursorName16(239), "IDC_Bypass1PipeH");
    for (int16_t none : {0, 7, 15, 57, 100, 240}) EXPECT_EQ(ToolCursorName16(none), "") << none;

    // The engine's own cursors are there from the start.
    for (int slot : {3, 5, 6}) EXPECT_NE(CursorSlot(slot), nullptr) << slot;

    SetCursorSlot(ToolCursorSlot16, nullptr);
    LastToolCursor = 0;
    EXPECT_EQ(LoadToolCursor(18), 18);
    const TCursorHandle* line = CursorSlot(ToolCursorSlot16);
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(LastToolCursor, 18);
    // The cursor's hot spot and its crosshair.
    EXPECT_EQ(line->Pixel(line->HotSpot().X, line->HotSpot().Y), cpBlack);

    // The code loaded last loads nothing: the slot keeps the very same cursor.
    SetCursorSlot(ToolCursorSlot16, nullptr);
    EXPECT_EQ(LoadToolCursor(18), 18);
    EXPECT_EQ(CursorSlot(ToolCursorSlot16), nullptr);

    // A code outside the table loads nothing but is remembered.
    EXPECT_EQ(LoadToolCursor(7), 7);
    EXPECT_EQ(CursorSlot(ToolCursorSlot16), nullptr);
    EXPECT_EQ(LastToolCursor, 7);

    // Every code of the table has its image.
    for (int16_t code = 8; code <= 239; ++code) {
        if (ToolCursorName16(code).empty()) continue;
        SetCursorSlot(ToolCursorSlot16, nullptr);
        LoadToolCursor(code);
        EXPECT_NE(CursorSlot(ToolCursorSlot16), nullptr) << code;
    }
    LastToolCursor = 0;
}

TEST(DrawRoutines16, LineIntersections)
{
    const v16::TLineObject a(0, 0, 10, 10), b(0, 10, 10, 0), vertical(4, -5, 4, 5), parallel(0, 1, 10, 11);
    double x = 99, y = 99;
    EXPECT_TRUE(LineIntersection(a, b, x, y));
    EXPECT_DOUBLE_EQ(x, 5);
    EXPECT_DOUBLE_EQ(y, 5);
    EXPECT_TRUE(LineIntersection(a, vertical, x, y));
    EXPECT_DOUBLE_EQ(x, 4);
    EXPECT_DOUBLE_EQ(y, 4);
    EXPECT_TRUE(LineIntersection(vertical, a, x, y));
    EXPECT_DOUBLE_EQ(x, 4);
    EXPECT_DOUBLE_EQ(y, 4);
    x = 99, y = 99;
    EXPECT_FALSE(LineIntersection(a, parallel, x, y));
    EXPECT_EQ(x, 99);
    EXPECT_EQ(y, 99);
    // One line twice: the end of the first nearer the reference point.
    x = 9, y = 8;
    EXPECT_TRUE(LineIntersection(a, a, x, y));
    EXPECT_EQ(x, 10);
    EXPECT_EQ(y, 10);
}
