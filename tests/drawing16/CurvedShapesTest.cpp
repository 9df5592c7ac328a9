// Ellipses, quarter arcs and filled triangles: their handles and what a drag leaves, the ends
// of arcs, distances, selections, descriptions, the DXF they write and the pixels they draw.
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "ShapePicture16.h"
#include "common/DxfText.h"
#include "common/TestUtil.h"
#include "drawing16/Basgrobj.h"
#include "drawing16/DXFCanvas.h"
#include "drawing16/GraphCon.h"
#include "drawing16/GrobjShapes.h"
#include "drawing16/Layer16.h"
#include "drawing16/VectPicture16.h"
#include "platform/rtl/Streams.h"

using v16::TArcObject;
using v16::TEllipseObject;
using v16::TFillArcObject;
using v16::TFillEllipseObject;
using v16::TFillTraingleObject;

// One layer "Stropy" with its origin at (100, 200).
class CurvedShapes16 : public ShapePicture16 {
protected:
    // The kinds and places of the handles in slots 1 to 8.
    std::vector<std::vector<int32_t>> Handles()
    {
        std::vector<std::vector<int32_t>> out;
        // Empty slots are skipped, so a row's place in the result matches its slot only while no
        // slot before it is empty. A triangle fills three slots and gives three rows.
        for (int i = 0; i < 8; ++i)
            if (TSelector16* h = Picture->Handles[static_cast<size_t>(i)]) out.push_back({h->HandleKind, h->X, h->Y});
        return out;
    }
};

TEST_F(CurvedShapes16, EllipseHandlesAndTheirDrags)
{
    // The arguments are centre X, horizontal radius and centre Y; the vertical radius is set
    // afterwards. With Ry 20 the box runs from 70 to 130 and from 30 to 70, which gives the handle
    // places below.
    auto* e = Add(new TEllipseObject(100, 30, 50));
    e->Ry = 20;
    e->Select();
    const std::vector<std::vector<int32_t>> expected = {{1, 70, 30}, {2, 130, 70},  {3, 70, 70},  {4, 130, 30},
                                                        {5, 100, 70}, {6, 100, 30}, {7, 70, 50}, {8, 130, 50}};
    EXPECT_EQ(Handles(), expected);

    struct Case {
        const char* what;
        int16_t kind;
        int32_t x, y;
        int32_t Rx, Ry;
    };
    // Radii are measured from the fixed centre (100, 50) to the handle's new place: a corner at
    // (160, 10) gives 60 and |10 - 50| = 40. A side handle ignores the other axis, so x = 140
    // leaves Rx at 30. A distance of 0 becomes 1, and 39900 is cut to 25600.
    const Case cases[] = {
        {"corner takes both", 2, 160, 10, 60, 40},
        {"bottom side to the centre row", 5, 140, 50, 30, 1},
        {"top side", 6, 0, 5, 30, 45},
        {"left side to the centre column", 7, 100, 0, 1, 20},
        {"right side beyond the limit", 8, 40000, 0, 25600, 20},
        {"corner far up and left", 1, -70000, -70000, 25600, 25600},
    };
    for (const Case& c : cases) {
        e->Rx = 30;
        e->Ry = 20;
        e->MoveHandle(c.kind, c.x, c.y, 0, 0);
        EXPECT_EQ(e->Rx, c.Rx) << c.what;
        EXPECT_EQ(e->Ry, c.Ry) << c.what;
    }
    // A fresh ellipse of the tools has no radius until its change ends.
    TEllipseObject fresh(10, 0, 10);
    fresh.EndChange();
    EXPECT_EQ(fresh.Rx, 1);
    EXPECT_EQ(fresh.Ry, 1);
}

TEST_F(CurvedShapes16, ArcEndsFollowTheQuadrant)
{
    struct Case {
        int32_t DX, DY;
        TPoint start, end;
    };
    // Y grows downwards, and the ends are ordered so that the quarter runs counter-clockwise on
    // the screen. DX 100 with DY -50 goes from the right end (1100, 500) to the top (1000, 450);
    // with DY 50 it goes from the bottom to the right end.
    const Case cases[] = {
        {100, -50, {1100, 500}, {1000, 450}},
        {-100, -50, {1000, 450}, {900, 500}},
        {100, 50, {1000, 550}, {1100, 500}},
        {-100, 50, {900, 500}, {1000, 550}},
    };
    for (const Case& c : cases) {
        TArcObject arc(1000, 500, 1000 + c.DX, 500 + c.DY);
        TPoint a, b;
        arc.ArcEnds(a, b);
        EXPECT_EQ(a, c.start) << c.DX << " " << c.DY;
        EXPECT_EQ(b, c.end) << c.DX << " " << c.DY;
    }
}

TEST_F(CurvedShapes16, ArcHandleDragsKeepExtentsNonZeroAndLimited)
{
    auto* arc = Add(new TArcObject(0, 0, 100, 80));
    arc->Select();
    EXPECT_EQ(arc->GetActiveSelector(), Picture->Handles[2]);
    EXPECT_EQ(arc->GetActiveSelector()->HandleKind, 3);
    // The right side dragged back onto the start: DX 0 becomes 1.
    arc->MoveHandle(8, 0, 40, -100, 0);
    EXPECT_EQ(arc->DX, 1);
    EXPECT_EQ(arc->DY, 80);
    // The last two arguments are the movement, and the arc goes by them: y is 0 here, yet DY
    // becomes 80 - 90000 = -89920, cut to -25600 with its sign kept.
    arc->MoveHandle(6, 0, 0, 0, -90000);
    EXPECT_EQ(arc->DY, -25600);
    arc->DX = 0;
    arc->EndChange();
    EXPECT_EQ(arc->DX, 1);
}

TEST_F(CurvedShapes16, TriangleVerticesHandlesAndEnd)
{
    auto* t = Add(new TFillTraingleObject(100, 100));
    EXPECT_EQ(t->DX3, 10);
    EXPECT_EQ(t->DY3, 10);
    t->MoveHandle(2, 200, 150, 0, 0);
    t->MoveHandle(3, 80, 300, 0, 0);
    t->Select();
    const std::vector<std::vector<int32_t>> expected = {{1, 100, 100}, {2, 200, 150}, {3, 80, 300}};
    EXPECT_EQ(Handles(), expected);
    // The first vertex moves alone.
    t->MoveHandle(1, 90, 110, 0, 0);
    // Extents are relative to the first vertex, so moving it rewrites them to hold the other two
    // in place: the second stays at (200, 150), giving 200 - 90 = 110 and 150 - 110 = 40, and the
    // third at (80, 300) gives -10 and 190.
    EXPECT_EQ(std::vector<int32_t>({t->X, t->Y, t->DX, t->DY, t->DX3, t->DY3}),
              std::vector<int32_t>({90, 110, 110, 40, -10, 190}));
    // Far vertices keep their extents within 128000.
    t->MoveHandle(3, 500000, -500000, 0, 0);
    // Each axis is limited on its own and keeps its sign; the limit is five times the 25600 of
    // arcs and ellipses.
    EXPECT_EQ(t->DX3, 128000);
    EXPECT_EQ(t->DY3, -128000);

    // All three vertices on one point: the third leaves it when the change ends.
    t->MoveHandle(2, 90, 110, 0, 0);
    t->MoveHandle(3, 90, 110, 0, 0);
    t->EndChange();
    EXPECT_EQ(t->DX3, 1);
    EXPECT_EQ(t->DY3, 1);
    EXPECT_EQ(t->DX, 1);
    EXPECT_EQ(t->DY, 1);

    t->SetGeometry(10, 0, 30, 5);
    t->DX3 = -7;
    t->MirrorX(0);
    EXPECT_EQ(t->X, -10);
    EXPECT_EQ(t->DX, -30);
    EXPECT_EQ(t->DX3, 7);
}

TEST_F(CurvedShapes16, DistancesToTheOutline)
{
    // The tolerance is shared state outside the objects, and the INT_MAX cases below depend on it,
    // so it is fixed before the distances are taken.
    v16::PickTolerance = 5;
    TEllipseObject circle(0, 100, 0);
    circle.Ry = 100;
    TEllipseObject wide(0, 200, 0);
    wide.Ry = 100;
    TArcObject arc(0, 0, 200, 100);
    TFillTraingleObject tri(0, 0);
    tri.SetGeometry(0, 0, 100, 0);
    tri.DX3 = 0;
    tri.DY3 = 100;
    struct Case {
        const char* what;
        TGraphObject16* obj;
        int32_t x, y, distance;
    };
    // For a curve the distance is taken along the ray from the centre, not to the nearest point.
    // At (150, 70) the point is 165.5 from the centre and the wide ellipse meets that ray at
    // 161.4, which leaves 4. At y = 107 the arc's point is 7 below its box, more than the
    // tolerance of 5. The point (60, 60) is 20 / sqrt(2) = 14.1 from the line x + y = 100.
    const Case cases[] = {
        {"circle, inside", &circle, 30, 40, 50},
        {"circle, outside", &circle, 0, -130, 30},
        {"ellipse on its horizontal axis", &wide, -230, 0, 30},
        {"ellipse on its vertical axis", &wide, 0, 90, 10},
        {"ellipse along the ray to the point", &wide, 150, 70, 4},
        {"ellipse, far beyond twice the tolerance", &wide, 210, 115, INT_MAX},
        {"arc, along the ray", &arc, 150, 70, 4},
        {"arc, beyond the tolerance of its box", &arc, 150, 107, INT_MAX},
        {"triangle, its first side", &tri, 50, -4, 4},
        {"triangle, the side from the first to the third vertex", &tri, -6, 50, 6},
        {"triangle, the third side", &tri, 60, 60, 14},
    };
    for (const Case& c : cases) EXPECT_EQ(c.obj->DistanceTo(c.x, c.y), c.distance) << c.what;
}

TEST_F(CurvedShapes16, WindowAndCrossingSelection)
{
    TEllipseObject e(100, 20, 100);
    e.Ry = 10;
    TFillTraingleObject t(0, 0);
    t.SetGeometry(0, 0, 50, 0);
    t.DX3 = 20;
    t.DY3 = 60;
    struct Case {
        TDrawRect16 r;
        bool eInside, eMeets, tInside, tMeets;
    };
    // A box edge lying on the window's edge counts as inside. The ellipse's box is 80 to 120 by 90
    // to 110, so a left edge of 81 no longer holds it but still meets it. The triangle reaches
    // down to y = 60, which a bottom of 59 misses by one.
    const Case cases[] = {
        {{80, 90, 120, 110}, true, true, false, false},  // the ellipse's box exactly
        {{81, 90, 120, 110}, false, true, false, false},
        {{121, 0, 200, 200}, false, false, false, false},
        {{-1, -1, 51, 61}, false, false, true, true},
        {{10, 30, 15, 40}, false, false, false, true},  // inside the box of the first and third vertices
        {{-1, -1, 51, 59}, false, false, false, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(e.IsInsideRect(c.r), c.eInside) << c.r.Left << "," << c.r.Top;
        EXPECT_EQ(e.IntersectsRect(c.r), c.eMeets) << c.r.Left << "," << c.r.Top;
        EXPECT_EQ(t.IsInsideRect(c.r), c.tInside) << c.r.Left << "," << c.r.Top;
        EXPECT_EQ(t.IntersectsRect(c.r), c.tMeets) << c.r.Left << "," << c.r.Top;
    }
    TUpdateRegion16 region;
    t.AddBounds(region);
    EXPECT_EQ(std::vector<int32_t>({region.MinX, region.MinY, region.MaxX, region.MaxY}),
              std::vector<int32_t>({0, 0, 50, 60}));
}

TEST_F(CurvedShapes16, Descriptions)
{
    struct Case {
        TGraphObject16* obj;
        const char* text;
    };
    auto* e = Add(new TEllipseObject(350, 150, 100));
    e->Ry = 75;
    auto* fe = Add(new TFillEllipseObject(100, 10, 200));
    fe->Ry = 10;
    auto* arc = Add(new TArcObject(100, 200, 300, 150));
    auto* farc = Add(new TFillArcObject(100, 200, 0, 300));
    auto* t = Add(new TFillTraingleObject(100, 200));
    t->SetGeometry(100, 200, 100, -100);
    t->DX3 = 0;
    t->DY3 = 50;
    // Places are printed relative to the layer's origin (100, 200), divided by 100 and with Y
    // upward: a centre of (350, 100) reads 2.50 and (200 - 100) / 100 = 1.00. An arc's extents are
    // only divided, so a corner 50 units above the centre reads dY=-0.50. The triangle prints
    // vertices as places, hence Y3 = (200 - 250) / 100 = -0.50.
    const Case cases[] = {
        {e, "Окружность или эллипс.  X=2.50  Y=1.00  Rx=1.50  Ry=0.75  Слой: Перекрытия"},
        {fe, "Окружность или эллипс с заливкой.  X=0.00  Y=0.00  Rx=0.10  Ry=0.10  Слой: Перекрытия"},
        {arc, "Дуга.  X=0.00  Y=0.00  dX=2.00  dY=-0.50  Слой: Перекрытия"},
        {farc, "Дуга с заливкой.  X=0.00  Y=0.00  dX=-1.00  dY=1.00  Слой: Перекрытия"},
        {t, "Тройник с заливкой.  X1=0.00  Y1=0.00  X2=1.00  Y2=1.00  X3=0.00  Y3=-0.50  Слой: Перекрытия"},
    };
    for (const Case& c : cases) {
        std::string text;
        c.obj->GetDescription(text);
        EXPECT_EQ(text, c.text);
    }
}

TEST_F(CurvedShapes16, DxfEntities)
{
    auto* e = Add(new TEllipseObject(0, 100, 0));
    e->Ry = 50;
    auto* fe = Add(new TFillEllipseObject(0, 100, 0));
    fe->Ry = 50;
    auto* arc = Add(new TArcObject(0, 0, 100, -50));
    auto* farc = Add(new TFillArcObject(0, 0, 100, -50));
    auto* t = Add(new TFillTraingleObject(0, 0));
    const std::string ellipse = ObjectDxfText(*e), disc = ObjectDxfText(*fe), curve = ObjectDxfText(*arc),
                      sector = ObjectDxfText(*farc), triangle = ObjectDxfText(*t);
    // A curve-fit polyline through 76 points, 5 degrees apart quarter by quarter; the disc adds a
    // fan of 76 solids on the fill layer.
    EXPECT_EQ(CountOccurrences("\r\nPOLYLINE\r\n", ellipse), 1);
    // Each quarter contributes 90 / 5 + 1 = 19 points including both of its ends, so a point where
    // quarters join is written twice: 4 * 19 = 76 rather than 72.
    EXPECT_EQ(CountOccurrences("\r\nVERTEX\r\n", ellipse), 76);
    EXPECT_NE(ellipse.find("70\r\n2\r\n"), std::string::npos);
    EXPECT_EQ(CountOccurrences("SOLID", ellipse), 0);
    // The pattern takes in the layer group that follows, so only solids on a layer whose name
    // starts with ZZZ_ are counted.
    EXPECT_EQ(CountOccurrences("\r\nSOLID\r\n8\r\nZZZ_", disc), 76);
    EXPECT_EQ(CountOccurrences("\r\nVERTEX\r\n", disc), 76);
    // The quarter from (100, 0) up to (0, -50): 18 chords from the start on.
    EXPECT_EQ(CountOccurrences("\r\nVERTEX\r\n", curve), 19);
    EXPECT_NE(curve.find("10\r\n 1.00000000000000E+0002\r\n20\r\n"), std::string::npos);
    // Y is turned over on the way out, so the arc's top at -50 is written as +50, with a blank
    // where a minus sign would stand.
    EXPECT_NE(curve.find("20\r\n 5.00000000000000E+0001"), std::string::npos);
    EXPECT_EQ(curve.find("20\r\n-5.00000000000000E+0001"), std::string::npos);
    // One solid stands for each of the 18 chords, and the outline has one vertex more than the
    // open arc's 19.
    EXPECT_EQ(CountOccurrences("\r\nSOLID\r\n", sector), 18);
    EXPECT_EQ(CountOccurrences("\r\nVERTEX\r\n", sector), 20);
    EXPECT_EQ(CountOccurrences("\r\nSOLID\r\n", triangle), 1);
    EXPECT_NE(triangle.find("12\r\n 1.00000000000000E+0001\r\n22\r\n-1.00000000000000E+0001"), std::string::npos);
}

TEST_F(CurvedShapes16, PixelsOfOutlinesAndFills)
{
    Layer->SetPenColor(clNavy);
    Layer->SetBrushColor(clYellow);
    auto* ring = Add(new TEllipseObject(60, 40, 60));
    ring->Ry = 40;
    auto* disc = Add(new TFillEllipseObject(180, 40, 60));
    disc->Ry = 40;
    Add(new TArcObject(300, 100, 380, 20));
    Add(new TFillArcObject(240, 120, 320, 190));
    auto* tri = Add(new TFillTraingleObject(20, 130));
    tri->SetGeometry(20, 130, 180, 0);
    tri->DX3 = 90;
    tri->DY3 = 60;

    TBitmap b(400, 200);
    TCanvas& dc = *b.GetCanvas();
    dc.Brush->SetColor(clWhite);
    dc.FillRect({0, 0, 400, 200});
    Picture->Paint(dc, {-64000, -64000, 64000, 64000}, 1.0);
    b.SaveToFile(ScreenshotPath("drawing16-curved-shapes.png"));

    struct Case {
        const char* what;
        TRect r;
        TColor colour;
        bool some;
    };
    // Each probe is placed to see one shape only. The one left of the sector begins at x = 205,
    // past the triangle's right vertex at 200, and at y = 115, below the disc, which ends at 100.
    // Right and bottom edges are one past the last pixel, so 101 takes in the ring's extreme at
    // 100.
    const Case cases[] = {
        {"the ring's outline", {19, 19, 101, 101}, clNavy, true},
        {"nothing inside the ring", {40, 40, 80, 80}, clYellow, false},
        {"the disc's inside", {170, 50, 190, 70}, clYellow, true},
        {"the arc's quarter above and right of its centre", {300, 20, 381, 101}, clNavy, true},
        {"no arc left of its centre", {225, 25, 295, 95}, clNavy, false},
        {"no arc below its centre", {330, 105, 400, 200}, clNavy, false},
        {"the sector's fill below and right of its centre", {255, 130, 290, 160}, clYellow, true},
        {"no sector left of its centre", {205, 115, 236, 200}, clYellow, false},
        {"the triangle's fill", {100, 140, 120, 160}, clYellow, true},
    };
    for (const Case& c : cases) EXPECT_EQ(CountColor(b, c.r, c.colour) > 0, c.some) << c.what;
    // The sector's outline is its arc alone: its radii are drawn in the fill's colour.
    EXPECT_EQ(CountColor(b, {245, 120, 305, 121}, clNavy), 0);
    // The row y = 120 is the sector's horizontal radius, from its centre at x = 240 to the arc at
    // 320. The probe stops at 305, short of the arc's navy end.
    EXPECT_GT(CountColor(b, {245, 120, 305, 121}, clYellow), 30);
}
