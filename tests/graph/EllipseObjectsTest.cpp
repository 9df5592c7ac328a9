// Ellipses, quarter arcs and half ellipses: records, what they paint plain and inside a turned
// block, their exports, distances and grip limits.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include "common/TestUtil.h"
#include "graph/InkSheet.h"
#include "foundation/ObjStream.h"
#include "graph/EllipseObjects.h"
#include "foundation/DXFDWGCanvas.h"

namespace {

template <class T>
std::unique_ptr<T> ShapeRoundTrip(TGraphObject& o)
{
    TObjectStream s;
    s.Put(o);
    s.SetPosition(0);
    auto back = s.Get();
    EXPECT_EQ(s.GetPosition(), s.GetSize());
    auto* t = dynamic_cast<T*>(back.get());
    EXPECT_NE(t, nullptr);
    back.release();
    return std::unique_ptr<T>(t);
}

}  // namespace

TEST(EllipseObjects, QuarterArcRunsCounterClockwiseFromTheXAxisToTheYAxis)
{
    TArcObject a(60, 120, 160, 70);  // dx 100, dy -50: the upper right quarter
    const auto p = a.GetArcParams();
    EXPECT_EQ((std::vector<int>{p.Left, p.Top, p.Right, p.Bottom}), (std::vector<int>{160, 70, -40, 170}));
    EXPECT_EQ((std::vector<int>{p.SX, p.SY, p.EX, p.EY}), (std::vector<int>{160, 120, 60, 70}));
    TInkSheet s;
    a.Draw(s.Dc, 1);
    EXPECT_TRUE(s.InkIn(140, 71, 160, 110));   // the upper right of the ellipse
    EXPECT_FALSE(s.InkIn(0, 125, 199, 199));   // nothing below the centre
    EXPECT_FALSE(s.InkIn(0, 0, 55, 199));      // nothing left of it
    s.Bitmap.SaveToFile(ScreenshotPath("graph-quarter-arc.png"));

    // Each quadrant of (dx, dy) gives its own quarter, filled as a sector.
    struct {
        int Dx, Dy, InX, InY, OutX, OutY;
    } cases[] = {{60, 60, 120, 120, 60, 60}, {60, -60, 120, 80, 120, 120}, {-60, 60, 80, 120, 120, 120}, {-60, -60, 80, 80, 120, 120}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Dx * 1000 + c.Dy);
        TInkSheet f;
        TArcObject q(100, 100, 100 + c.Dx, 100 + c.Dy);
        q.SetFilled(true);
        EXPECT_EQ(q.ObjClass, 12);
        q.Draw(f.Dc, 1);
        EXPECT_EQ(f.Dc.GetPixel(c.InX, c.InY), clRed);
        EXPECT_EQ(f.Dc.GetPixel(c.OutX, c.OutY), clWhite);
    }
}

TEST(EllipseObjects, HalfEllipseBulgesToItsSideAndTurnsItsChord)
{
    TArc2Object h(50, 60, 150, 100);  // dx 100, dy 40, horizontal chord
    EXPECT_EQ(h.ObjClass, 13);
    const auto p = h.GetArcParams();
    EXPECT_EQ((std::vector<int>{p.Left, p.Top, p.Right, p.Bottom}), (std::vector<int>{50, 20, 150, 100}));
    TInkSheet s;
    h.Draw(s.Dc, 1);
    EXPECT_TRUE(s.InkIn(95, 95, 105, 101));  // the bottom of the bulge
    EXPECT_FALSE(s.InkIn(0, 0, 199, 57));    // nothing above the chord
    s.Bitmap.SaveToFile(ScreenshotPath("graph-half-ellipse.png"));

    h.Rotate(0, 0, 1, 0);  // a quarter turn
    EXPECT_TRUE(h.GetVerticalChord());
    EXPECT_EQ(h.DX, -40);
    EXPECT_EQ(h.DY, 100);
    h.Rotate(0, 0, std::sin(0.3), std::cos(0.3));
    EXPECT_TRUE(h.GetVerticalChord());

    h.SetFilled(true);
    EXPECT_EQ(h.ObjClass, 16);
    h.SetVerticalChord(false);
    EXPECT_EQ(h.ObjClass, 15);
}

TEST(EllipseObjects, TurnedBlockDrawsACirclePlainAndAnEllipseAsBezierPieces)
{
    const double a = std::numbers::pi / 6, S = std::sin(a), C = std::cos(a);
    // A circle of 80 about (40, 40) of the block, the block at (100, 100) turned by 30 degrees.
    TEllipseObject circle(0, 0, 80, 80);
    TInkSheet s(240, 240);
    circle.DrawTransformed(s.Dc, 100, 100, a, S, C, 1);
    const int cx = static_cast<int>(std::lround(40 * C - 40 * S + 100)), cy = static_cast<int>(std::lround(40 * C + 40 * S + 100));
    for (const auto& d : std::vector<std::pair<int, int>>{{40, 0}, {-40, 0}, {0, 40}, {0, -40}})
        EXPECT_TRUE(s.InkIn(cx + d.first - 2, cy + d.second - 2, cx + d.first + 2, cy + d.second + 2));
    EXPECT_FALSE(s.Ink(cx, cy));

    // An ellipse of 80 by 40: 13 points of four pieces, its long axis turned with the block.
    const auto pts = BezierEllipsePoints(4, 0, 0, 40, 20, S, C);
    ASSERT_EQ(pts.size(), 13u);
    EXPECT_EQ(pts.front(), pts.back());
    EXPECT_EQ(pts[0], (TPoint{static_cast<int>(std::lround(40 * C)), static_cast<int>(std::lround(40 * S))}));
    EXPECT_EQ(pts[6], (TPoint{static_cast<int>(std::lround(-40 * C)), static_cast<int>(std::lround(-40 * S))}));
    TEllipseObject ellipse(0, 0, 80, 40);
    ellipse.SetFilled(true);
    TInkSheet e(240, 240);
    ellipse.DrawTransformed(e.Dc, 100, 100, a, S, C, 1);
    const double ex = 40 * C - 20 * S + 100, ey = 20 * C + 40 * S + 100;
    EXPECT_EQ(e.Dc.GetPixel(static_cast<int>(ex), static_cast<int>(ey)), clRed);
    // The ends of the long axis are inked, the ends a short radius away across it are not.
    EXPECT_TRUE(e.InkIn(int(ex + 39 * C) - 1, int(ey + 39 * S) - 1, int(ex + 39 * C) + 1, int(ey + 39 * S) + 1));
    EXPECT_FALSE(e.Ink(int(ex - 35 * S), int(ey + 35 * C)));
    e.Bitmap.SaveToFile(ScreenshotPath("graph-turned-ellipse.png"));

    // Quarter arcs inside a turned block draw as Bezier curves from their first to their last angle.
    TArcObject q(0, 0, 60, 60);
    TInkSheet t(240, 240);
    q.DrawTransformed(t.Dc, 100, 100, 0, 0, 1, 1);
    EXPECT_TRUE(t.InkIn(158, 98, 161, 102));   // (x + dx, y)
    EXPECT_TRUE(t.InkIn(98, 158, 102, 161));   // (x, y + dy)
    EXPECT_TRUE(t.InkIn(139, 139, 144, 144));  // the middle of the quarter
    EXPECT_FALSE(t.InkIn(0, 0, 96, 239));
}

TEST(EllipseObjects, DistancesFollowTheOutline)
{
    TEllipseObject e(0, 0, 80, 40);  // centre (40, 20), radii 40 and 20
    EXPECT_EQ(e.DistanceTo(100, 20, false, false), 20);   // along the long axis, beyond the box
    EXPECT_EQ(e.DistanceTo(40, -30, false, false), 30);   // along the short axis
    EXPECT_LE(e.DistanceTo(68, 34, false, false), 1);     // on the outline, off the axes
    EXPECT_EQ(e.DistanceTo(500, 500, false, false), INT32_MAX);
    TEllipseObject c(0, 0, 60, 60);
    EXPECT_EQ(c.DistanceTo(30, 100, false, false), 40);  // a circle: from the centre less the radius

    TArcObject q(0, 0, 50, 50);
    EXPECT_EQ(q.DistanceTo(70, 0, false, false), 20);
    EXPECT_LE(q.DistanceTo(35, 35, false, false), 1);
    TArc2Object h(0, 0, 100, 40);
    EXPECT_EQ(h.DistanceTo(50, 45, false, false), 5);  // below the middle of the bulge
}

TEST(EllipseObjects, GripMovesStopAtTheExtentLimit)
{
    TArcObject a(0, 0, 10, 10);
    a.MoveSelector(2, 40000, -45000, 0, 0, 0);
    EXPECT_EQ(a.DX, 32000);
    EXPECT_EQ(a.DY, -32000);
    // The grip that drags a new arc out is the lower left corner's.
    TArcObject b(0, 0, 10, 10);
    b.MoveSelector(-1, 4, 30, 0, 0, 0);
    EXPECT_EQ((std::vector<int>{b.X, b.Y, b.DX, b.DY}), (std::vector<int>{4, 0, 6, 30}));
    TEllipseObject e(0, 0, 10, 10);
    e.MoveSelector(2, 50000, 5, 0, 0, 0);
    EXPECT_EQ(e.DX, 32000);
    EXPECT_EQ(e.DY, 5);
}

TEST(EllipseObjects, RecordsReadBack)
{
    TEllipseObject e(1, 2, 31, 42);
    e.SetFilled(true);
    auto e2 = ShapeRoundTrip<TEllipseObject>(e);
    ASSERT_TRUE(e2);
    EXPECT_EQ((std::vector<int>{e2->X, e2->Y, e2->DX, e2->DY, e2->ObjClass}), (std::vector<int>{1, 2, 30, 40, 18}));

    TArc2Object h(5, 6, 55, 26);
    h.SetVerticalChord(true);
    h.SetFilled(true);
    auto h2 = ShapeRoundTrip<TArc2Object>(h);
    ASSERT_TRUE(h2);
    EXPECT_TRUE(h2->GetVerticalChord());
    EXPECT_TRUE(h2->GetFilled());
    EXPECT_EQ(h2->ObjClass, 16);

    // The fill written after the rectangle's counts.
    TArcObject a(0, 0, 20, 20);
    TObjectStream s;
    a.Store(s);
    const int64_t size = s.GetSize();
    s.SetPosition(size - 2);
    s.WriteByte(0);
    s.WriteByte(1);
    s.SetPosition(0);
    TArcObject a2(s);
    EXPECT_TRUE(a2.GetFilled());
    EXPECT_EQ(a2.ObjClass, 12);
}

TEST(EllipseObjects, OlderEllipseRecords)
{
    // The older object record: id, group, type, x, y, a word; then the radii.
    const auto older = [](TObjectStream& s, std::vector<int32_t> radii) {
        s.WriteInteger(3);
        s.WriteSmallIntEx(-1);
        s.WriteByte(255);
        s.WriteInteger(100);
        s.WriteInteger(200);
        s.WriteWord(0);
        for (int32_t r : radii) s.WriteInteger(r);
        s.SetPosition(0);
    };
    struct {
        std::vector<int32_t> Radii;
        int32_t Version;
        std::vector<int32_t> Box;
    } cases[] = {
        {{0, -4}, 0, {99, 199, 2, 2}},    // radius 0 becomes a 2 by 2 box
        {{30, 10}, 0, {70, 190, 60, 20}},  // two radii
        {{30}, -6, {70, 170, 60, 60}},     // the oldest files keep one: a circle
    };
    for (const auto& c : cases) {
        TObjectStream s;
        s.VersionIndex = c.Version;
        older(s, c.Radii);
        TEllipseObject e(s, TLoad16{});
        EXPECT_EQ(s.GetPosition(), s.GetSize());
        EXPECT_EQ((std::vector<int32_t>{e.X, e.Y, e.DX, e.DY}), c.Box);
        EXPECT_EQ(e.ObjClass, 17);
    }
    // A record cut short raises the stream error.
    TObjectStream cut;
    cut.WriteInteger(3);
    cut.SetPosition(0);
    EXPECT_ANY_THROW(TEllipseObject(cut, TLoad16{}));
}

TEST(EllipseObjects, ExportWritesBoxesAndArcTableValues)
{
    TRecordingDXFDWGCanvas c;
    TEllipseObject e(10, 20, 90, 60);
    e.ExportToCanvas(c);
    TArcObject a(60, 120, 160, 70);
    a.SetFilled(true);
    a.ExportToCanvas(c);
    TArc2Object h(0, 0, 100, -40);
    h.ExportToCanvas(c);
    ASSERT_EQ(c.Entities.size(), 3u);
    EXPECT_EQ(c.Entities[0].Kind, "ellipse");
    EXPECT_EQ(c.Entities[0].Values, (std::vector<double>{10, 20, 80, 40}));
    EXPECT_EQ(c.Entities[1].Kind, "pie");
    EXPECT_EQ(c.Entities[1].Values, (std::vector<double>{160, 70, -40, 170, 160, 120, 60, 70}));
    // Running the other way, the half ellipse starts at the chord's far end (no screen shift).
    EXPECT_EQ(c.Entities[2].Kind, "arc");
    EXPECT_EQ(c.Entities[2].Values, (std::vector<double>{0, 40, 100, -40, 100, 0, 0, 0}));
}

TEST(EllipseObjects, DeselectRepairsZeroSides)
{
    TEllipseObject e(5, 5, 5, 30);
    e.Deselect();
    EXPECT_EQ(e.DX, 1);
    EXPECT_EQ(e.DY, 25);
}
