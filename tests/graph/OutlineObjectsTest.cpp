// Outlines made of vertices: polylines and polygons with their grips and vertex editing, the
// fixed shapes (triangle, four-point polygon, trapezium) and cutting polygons by a polyline.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <functional>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "common/TestUtil.h"
#include "foundation/ObjStream.h"
#include "graph/BlockObjects.h"
#include "graph/DrawWnd.h"
#include "foundation/PlaneGeometry.h"
#include "graph/CurveObjects.h"
#include "graph/DimAidObjects.h"
#include "graph/EngineDrawing.h"
#include "foundation/GlobalDrawConfig.h"
#include "graph/LabelObjects.h"
#include "graph/Layer.h"
#include "graph/PictureUndo.h"
#include "graph/PolyLineObjects.h"
#include "graph/PolygonSplitting.h"
#include "graph/Selector.h"
#include "graph/TriangleObjects.h"
#include "graph/VectPicture.h"
#include "graph/ZoneObjects.h"
#include "foundation/EmptyValues.h"
#include "platform/gui/Graphics.h"
#include "graph/DWGCanvas.h"
#include "foundation/DXFDWGCanvas.h"

namespace {

std::vector<TPoint> AbsPoints(const TGraphObject& O)
{
    std::vector<TPoint> r;
    for (int32_t i = 0; i < O.GetPointCount(); ++i) r.push_back(O.GetAbsPoint(i));
    return r;
}

template <class T>
T* AddOutline(TVectPicture& P, const std::vector<TPoint>& Abs)
{
    auto* o = new T(Abs[0].X, Abs[0].Y);
    for (size_t i = 1; i < Abs.size(); ++i) o->AppendPoint(Abs[i].X, Abs[i].Y);
    P.GetDefaultLayer()->Add(o);
    return o;
}

std::unique_ptr<TVectPicture> ReadBack(TVectPicture& P)
{
    TObjectStream s;
    P.Store(s);
    s.SetPosition(0);
    std::unique_ptr<TVectPicture> q = TVectPicture::Load(nullptr, s);
    q->AfterLoadFirst();
    q->AfterLoadSecond();
    return q;
}

const std::vector<TPoint> Square100{{0, 0}, {100, 0}, {100, 100}, {0, 100}};

}  // namespace

// ---------------------------------------------------------------- polylines and polygons

TEST(Outlines, VertexListsAndIndexes)
{
    TPolyLineObject line(5, 7);
    EXPECT_EQ(AbsPoints(line), (std::vector<TPoint>{{5, 7}}));
    line.AppendPoint(50, 7);
    line.AppendPoint(50, 70);
    line.ClearPoints();
    ASSERT_EQ(line.GetPointCount(), 1);
    EXPECT_EQ(line.GetPoint(0), (TPoint{0, 0}));

    TVectPicture p;
    auto* poly = AddOutline<TPolygonObject>(p, {{10, 10}, {20, 10}, {20, 30}});
    auto* open = AddOutline<TPolyLineObject>(p, {{10, 10}, {20, 10}, {20, 30}});
    EXPECT_EQ(poly->GetPoint(3), (TPoint{0, 0}));  // the count closes the ring
    EXPECT_EQ(poly->GetSegmentCount(), 3);
    EXPECT_EQ(open->GetSegmentCount(), 2);
    try {
        open->GetPoint(3);
        FAIL() << "no error";
    } catch (const Exception& e) {
        EXPECT_EQ(std::string(e.what()), "Index out of range");
    }
    EXPECT_THROW(poly->GetPoint(4), Exception);
}

TEST(Outlines, GripPointsAtVerticesAndHalfway)
{
    struct TCase {
        const char* Name;
        std::vector<TPoint> Points;
        bool Polygon;
        int32_t Grip;
        TPoint Expected;
    };
    const TCase cases[] = {
        {"midpoint of an even length", {{0, 0}, {6, 0}}, false, 1, {3, 0}},
        {"half rounds to even (down)", {{0, 0}, {5, 0}}, false, 1, {2, 0}},
        {"half rounds to even (up)", {{0, 0}, {7, 0}}, false, 1, {4, 0}},
        {"vertex", {{0, 0}, {6, 0}, {6, 8}}, false, 4, {6, 8}},
        {"closing edge of a polygon", {{0, 0}, {10, 0}, {10, 20}}, true, 5, {5, 10}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TVectPicture p;
        TPolyLineObject* o = c.Polygon ? AddOutline<TPolygonObject>(p, c.Points) : AddOutline<TPolyLineObject>(p, c.Points);
        EXPECT_EQ(o->GetGripPoint(c.Grip), c.Expected);
        EXPECT_THROW(o->GetGripPoint(o->GetGripPointCount()), Exception);
    }
    TVectPicture p;
    EXPECT_EQ(AddOutline<TPolyLineObject>(p, {{0, 0}, {6, 0}, {6, 8}})->GetGripPointCount(), 5);
    EXPECT_EQ(AddOutline<TPolygonObject>(p, {{0, 0}, {6, 0}, {6, 8}})->GetGripPointCount(), 6);
}

TEST(Outlines, InsertingVerticesIntoSegmentsAndTheClosingEdge)
{
    TVectPicture p;
    auto* line = AddOutline<TPolyLineObject>(p, {{0, 0}, {100, 0}, {100, 100}});
    EXPECT_FALSE(line->InsertPointAt(100, 0));  // on a vertex
    EXPECT_EQ(line->GetPointCount(), 3);

    auto* poly = AddOutline<TPolygonObject>(p, {{0, 0}, {100, 0}, {100, 100}, {0, 100}});
    const int32_t steps = p.GetUndo()->Count();
    ASSERT_TRUE(poly->InsertPointAt(-3, 40));  // nearest the closing edge
    EXPECT_EQ(AbsPoints(*poly), (std::vector<TPoint>{{0, 0}, {100, 0}, {100, 100}, {0, 100}, {0, 40}}));
    EXPECT_EQ(p.GetUndo()->Count(), steps + 1);
    p.GetUndo()->Undo();
    EXPECT_EQ(poly->GetPointCount(), 4);
    EXPECT_FALSE(poly->InsertPointAt(0, 0));
    EXPECT_EQ(poly->GetPointCount(), 4);
}

TEST(Outlines, DeletingVertices)
{
    struct TGlue {
        int32_t Saved = GlobalDrawConfig->MaxGluDist;
        ~TGlue() { GlobalDrawConfig->MaxGluDist = Saved; }
    } glue;
    GlobalDrawConfig->MaxGluDist = 3;
    TVectPicture p;
    auto* line = AddOutline<TPolyLineObject>(p, {{0, 0}, {100, 0}, {100, 100}});
    EXPECT_FALSE(line->CanDeletePointAt(0, 0));
    EXPECT_FALSE(line->DeletePointAt(100, 100));
    EXPECT_TRUE(line->CanDeletePointAt(102, 1));
    EXPECT_FALSE(line->CanDeletePointAt(110, 0));  // beyond the glue distance

    auto* triangle = AddOutline<TPolygonObject>(p, {{0, 0}, {100, 0}, {100, 100}});
    EXPECT_FALSE(triangle->CanDeletePointAt(100, 0));
    EXPECT_FALSE(triangle->DeletePointAt(100, 0));

    // Any vertex of a polygon goes, vertex 0 too: the outline keeps its place on the drawing.
    auto* poly = AddOutline<TPolygonObject>(p, {{10, 10}, {100, 10}, {100, 100}, {10, 100}});
    EXPECT_TRUE(poly->CanDeletePointAt(10, 10));
    ASSERT_TRUE(poly->DeletePointAt(11, 10));
    EXPECT_EQ(AbsPoints(*poly), (std::vector<TPoint>{{100, 10}, {100, 100}, {10, 100}}));
    EXPECT_EQ(poly->GetPoint(0), (TPoint{0, 0}));
    // Undone, the vertex is back where it was on the drawing.
    p.GetUndo()->Undo();
    EXPECT_EQ(AbsPoints(*poly), (std::vector<TPoint>{{10, 10}, {100, 10}, {100, 100}, {10, 100}}));
}

TEST(Outlines, GripsAndTheirMoves)
{
    TVectPicture p;
    auto* line = AddOutline<TPolyLineObject>(p, {{10, 10}, {50, 10}, {50, 60}});
    line->CreateSelectors();
    ASSERT_NE(p.GetSelector(3), nullptr);
    EXPECT_EQ(p.GetSelector(3)->X, 50);
    EXPECT_EQ(p.GetSelector(3)->Y, 60);
    p.ClearSelectors();

    // Grip 1 moves vertex 0 only; other grips their own vertex.
    line->MoveSelector(1, 0, 0, 0, -5, 4);
    EXPECT_EQ(AbsPoints(*line), (std::vector<TPoint>{{5, 14}, {50, 10}, {50, 60}}));
    line->MoveSelector(3, 0, 0, 0, 2, 2);
    EXPECT_EQ(line->GetAbsPoint(2), (TPoint{52, 62}));

    auto* cutter = new TDividePolyLineObject(0, 0);
    cutter->AppendPoint(100, 100);
    p.GetDefaultLayer()->Add(cutter);
    cutter->CreateSelectors();
    EXPECT_EQ(p.SelectorCount(), 0);
    cutter->SetFilled(true);
    EXPECT_EQ(cutter->ObjClass, 56);
}

TEST(Outlines, PolygonsOfTwoVerticesLeaveWhenDeselected)
{
    TVectPicture p;
    auto* thin = AddOutline<TPolygonObject>(p, {{0, 0}, {10, 0}});
    auto* kept = AddOutline<TPolygonObject>(p, {{0, 0}, {10, 0}, {10, 10}});
    thin->Deselect();
    kept->Deselect();
    EXPECT_FALSE(p.GetDefaultLayer()->Contains(thin));
    EXPECT_TRUE(p.GetDefaultLayer()->Contains(kept));
}

TEST(Outlines, LabelAnchors)
{
    struct TCase {
        const char* Name;
        std::vector<TPoint> Points;
        TPoint Expected;
    };
    const TCase cases[] = {
        {"square: centroid raised by a quarter of the height", {{0, 0}, {100, 0}, {100, 100}, {0, 100}}, {50, 25}},
        {"moved", {{10, 20}, {110, 20}, {110, 120}, {10, 120}}, {60, 45}},
        {"no area: the bounding box's centre", {{0, 0}, {10, 0}, {30, 0}}, {15, 0}},
        {"no area, upright", {{5, 5}, {5, 25}, {5, 45}}, {5, 25}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TVectPicture p;
        auto* poly = AddOutline<TPolygonObject>(p, c.Points);
        int32_t x = -1, y = -1;
        poly->GetLabelAnchor(x, y);
        EXPECT_EQ((TPoint{x, y}), c.Expected);
    }
}

TEST(Outlines, InteriorSideAndEdgeAngles)
{
    TVectPicture p;
    // y grows downward: (0,0)->(100,0)->(100,100) turns so that the interior is on the left of
    // the first edge in the (x, y) frame.
    auto* a = AddOutline<TPolygonObject>(p, Square100);
    auto* b = AddOutline<TPolygonObject>(p, {{0, 0}, {0, 100}, {100, 100}, {100, 0}});
    EXPECT_NE(a->IsInteriorLeft(), b->IsInteriorLeft());
    for (TPolygonObject* o : {a, b})
        for (int32_t i = 0; i < 4; ++i) {
            const double e = o->GetEdgeAngle(i);
            EXPECT_GE(e, 0);
            EXPECT_LT(e, 2 * std::numbers::pi);
        }
    // Opposite walks of one edge give the same angle once turned to their interiors.
    EXPECT_NEAR(a->GetEdgeAngle(0), b->GetEdgeAngle(3), 1e-9);  // the bottom side, both ways
}

TEST(Outlines, SnappingToVertices)
{
    TVectPicture p;
    auto* line = AddOutline<TPolyLineObject>(p, {{100, 100}, {110, 100}, {120, 100}});
    struct TCase {
        TPoint Mouse;
        int32_t Tolerance, Vertex;
    };
    const TCase cases[] = {
        {{109, 103}, 5, 1},   // the nearest vertex
        {{105, 100}, 6, 0},   // equally near: the first
        {{113, 104}, 5, -1},  // at the tolerance: not closer
        {{115, 109}, 5, -1},
        {{120, 100}, 1, 2},   // on the vertex
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Mouse.X);
        int32_t x = c.Mouse.X, y = c.Mouse.Y;
        EXPECT_EQ(line->SnapToPoints(x, y, c.Tolerance), c.Vertex);
        EXPECT_EQ((TPoint{x, y}), c.Vertex < 0 ? c.Mouse : line->GetAbsPoint(c.Vertex));
    }
}

TEST(Outlines, ConnectionPointsOnTheOutline)
{
    struct TCase {
        bool Zone;
        int32_t ConnectingKind;  // 0: nothing offered
        TPoint Mouse, Point;
        int32_t Edge;
    };
    const TCase cases[] = {
        {false, 0, {1050, 1993}, {1050, 2000}, 0},
        {false, 0, {1107, 2050}, {1100, 2050}, 1},
        {false, 0, {1050, 2040}, {1050, 2000}, 0},  // inside: the nearest edge
        {false, 0, {1097, 2004}, {1100, 2004}, 1},  // a polygon keeps the edge's point
        {true, 0, {1097, 2004}, {1100, 2000}, 1},   // a zone takes its vertex nearby
        {true, 86, {1097, 2004}, {1100, 2004}, 1},  // except for kinds that sit anywhere
        {true, 0, {1050, 1995}, {1050, 2000}, 0},   // no vertex near
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Zone << " " << c.Mouse.X << "," << c.Mouse.Y);
        TVectPicture p;
        const std::vector<TPoint> square{{1000, 2000}, {1100, 2000}, {1100, 2100}, {1000, 2100}};
        TPolygonObject* o = c.Zone ? AddOutline<TZoneWithBorderArea>(p, square) : AddOutline<TPolygonObject>(p, square);
        TPolyLineObject connecting(0, 0);
        connecting.ObjClass = static_cast<uint8_t>(c.ConnectingKind);
        int32_t x = c.Mouse.X, y = c.Mouse.Y;
        double angle = -1;
        ASSERT_TRUE(o->GetConnectionPoint(x, y, angle, c.ConnectingKind ? &connecting : nullptr, 10));
        EXPECT_EQ((TPoint{x, y}), c.Point);
        EXPECT_DOUBLE_EQ(angle, o->GetEdgeAngle(c.Edge));
    }
}

TEST(Outlines, ExportedAsOutlinesAndFills)
{
    TVectPicture p;
    auto* line = AddOutline<TPolyLineObject>(p, {{0, 0}, {10, 0}, {10, 10}});
    auto* poly = AddOutline<TPolygonObject>(p, {{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    TRecordingDXFDWGCanvas c;
    line->ExportToCanvas(c);
    poly->ExportToCanvas(c);
    ASSERT_EQ(c.Entities.size(), 2u);
    EXPECT_EQ(c.Entities[0].Kind, "polyline");
    EXPECT_EQ(c.Entities[0].Values.size(), 6u);
    EXPECT_EQ(c.Entities[1].Values.size(), 10u);  // closed: vertex 0 again
    c.Entities.clear();
    poly->SetFilled(true);
    poly->ExportToCanvas(c);
    int solids = 0;
    for (const auto& e : c.Entities) solids += e.Kind == "solid";
    EXPECT_EQ(solids, 2);  // the square as two triangles
    EXPECT_EQ(c.Entities.back().Kind, "polyline");
}

TEST(FixedShapes, OlderTriangleRecordsLoadFilled)
{
    // The older object record (id, group, type, x, y, a word), then the given numbers.
    const auto older = [](TObjectStream& s, std::initializer_list<int32_t> Tail) {
        s.WriteInteger(3);
        s.WriteSmallIntEx(-1);
        s.WriteByte(255);
        s.WriteInteger(100);
        s.WriteInteger(200);
        s.WriteWord(0);
        for (int32_t v : Tail) s.WriteInteger(v);
        s.SetPosition(0);
    };
    TObjectStream s;
    older(s, {40, 0, 20, 30});  // the line's extent, the third point
    TTriangleObject t(s, TLoad16{});
    EXPECT_EQ(s.GetPosition(), s.GetSize());
    EXPECT_EQ(AbsPoints(t), (std::vector<TPoint>{{100, 200}, {140, 200}, {120, 230}}));
    EXPECT_TRUE(t.GetFilled());
    EXPECT_EQ(t.ObjClass, 4);
    // A record cut before the third point's y raises the stream error.
    TObjectStream cut;
    older(cut, {40, 0, 20});
    EXPECT_ANY_THROW(TTriangleObject(cut, TLoad16{}));
}

TEST(Outlines, StoredAndReadBack)
{
    TVectPicture p;
    AddOutline<TPolygonObject>(p, {{10, 10}, {50, 10}, {50, 60}})->SetFilled(true);
    auto* tri = new TTriangleObject(5, 5);
    tri->MoveSelector(2, 40, 5, 0, 0, 0);
    tri->MoveSelector(3, 20, 30, 0, 0, 0);
    tri->SetFilled(true);
    p.GetDefaultLayer()->Add(tri);
    auto* trap = new TTrapeziumObject(100, 100);
    p.GetDefaultLayer()->Add(trap);
    std::unique_ptr<TVectPicture> q = ReadBack(p);
    TLayer* l = q->GetDefaultLayer();
    ASSERT_EQ(l->Count(), 3);
    auto* poly = dynamic_cast<TPolygonObject*>(l->Object(0));
    ASSERT_NE(poly, nullptr);
    EXPECT_EQ(poly->ObjClass, 52);
    EXPECT_TRUE(poly->GetFilled());
    EXPECT_EQ(AbsPoints(*poly), (std::vector<TPoint>{{10, 10}, {50, 10}, {50, 60}}));
    auto* t = dynamic_cast<TTriangleObject*>(l->Object(1));
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(AbsPoints(*t), (std::vector<TPoint>{{5, 5}, {40, 5}, {20, 30}}));
    EXPECT_EQ(t->ObjClass, 4);
    auto* z = dynamic_cast<TTrapeziumObject*>(l->Object(2));
    ASSERT_NE(z, nullptr);
    EXPECT_EQ(AbsPoints(*z), AbsPoints(*trap));
    EXPECT_EQ(z->ObjClass, 54);
}

// ---------------------------------------------------------------- triangles and trapezia

TEST(FixedShapes, HintsNameTheLayerAndTheCorners)
{
    TVectPicture p;
    p.ZeroX = 50;
    p.ZeroY = 1000;
    TLayer* l = p.GetDefaultLayer();
    auto* poly = AddOutline<TPolygonObject>(p, Square100);
    // The kind's name (empty without the drawing data module), then the layer's.
    const std::string outline = poly->HintText(), layer = ": " + l->GetName();
    ASSERT_GE(outline.size(), layer.size());
    EXPECT_EQ(outline.substr(outline.size() - layer.size()), layer);
    auto* t = new TTriangleObject(150, 200);
    t->DX = 300;
    t->DY = 0;
    t->X3 = 150;
    t->Y3 = -100;
    l->Add(t);
    // Corners (150, 200), (450, 200), (300, 100) from the origin (50, 1000), y upward, in hundreds.
    const std::string hint = t->HintText();
    EXPECT_NE(hint.find("  X1=1.00  Y1=8.00  X2=4.00  Y2=8.00  X3=2.50  Y3=9.00  "), std::string::npos) << hint;
    EXPECT_NE(hint.find(": !B" + l->GetNameAndState() + "!b"), std::string::npos) << hint;
}

TEST(FixedShapes, TrianglesOnDeselecting)
{
    TVectPicture p;
    auto* unmoved = new TTriangleObject(10, 10);
    p.GetDefaultLayer()->Add(unmoved);
    unmoved->Deselect();
    EXPECT_FALSE(p.GetDefaultLayer()->Contains(unmoved));

    auto* upright = new TTriangleObject(10, 10);
    p.GetDefaultLayer()->Add(upright);
    upright->MoveSelector(2, 10, 50, 0, 0, 0);
    upright->MoveSelector(3, 10, 30, 0, 0, 0);
    upright->Deselect();
    ASSERT_TRUE(p.GetDefaultLayer()->Contains(upright));
    EXPECT_EQ(upright->X3, 1);
    EXPECT_EQ(upright->Y3, 20);

    // Grip 1 keeps the other two corners; coordinates stay within the limit.
    upright->MoveSelector(1, 0, 0, 0, 0, 0);
    EXPECT_EQ(AbsPoints(*upright), (std::vector<TPoint>{{0, 0}, {10, 50}, {11, 30}}));
    upright->MoveSelector(3, 90000, 0, 0, 0, 0);
    EXPECT_EQ(upright->X3, 32000);
}

TEST(FixedShapes, TrapeziumGrips)
{
    TVectPicture p;
    auto* t = new TTrapeziumObject(0, 0);
    p.GetDefaultLayer()->Add(t);
    EXPECT_EQ(AbsPoints(*t), (std::vector<TPoint>{{0, 0}, {10, -20}, {30, -20}, {40, 0}}));
    t->CreateSelectors();
    EXPECT_NE(p.GetSelector(1), nullptr);
    EXPECT_EQ(p.GetSelector(2), nullptr);
    EXPECT_NE(p.GetSelector(3), nullptr);
    p.ClearSelectors();

    // Grip 1 keeps the top symmetric; past the middle the top ends meet at half the base.
    t->MoveSelector(1, 5, -30, 0, 0, 0);
    EXPECT_EQ(AbsPoints(*t), (std::vector<TPoint>{{0, 0}, {5, -30}, {35, -30}, {40, 0}}));
    t->MoveSelector(1, 30, -30, 0, 0, 0);
    EXPECT_EQ(AbsPoints(*t), (std::vector<TPoint>{{0, 0}, {20, -30}, {20, -30}, {40, 0}}));

    // Grip 3 turns the base about vertex 0 and keeps the shape symmetric.
    t->MoveSelector(1, 10, -20, 0, 0, 0);
    t->MoveSelector(3, 0, -40, 0, 0, 0);
    EXPECT_NEAR(t->GetAngle(), std::numbers::pi / 2, 1e-9);
    EXPECT_EQ(AbsPoints(*t), (std::vector<TPoint>{{0, 0}, {-20, -10}, {-20, -30}, {0, -40}}));
    t->SetPoint(2, {-25, -33});  // lopsided
    t->MoveSelector(3, 60, 0, 0, 0, 0);
    const std::vector<TPoint> v = AbsPoints(*t);
    EXPECT_EQ(v[3], (TPoint{60, 0}));
    EXPECT_EQ(v[1].Y, v[2].Y);
    EXPECT_EQ(v[1].X - v[0].X, v[3].X - v[2].X);
}

TEST(FixedShapes, FourPointPolygonsRefuseVertexEdits)
{
    TVectPicture p;
    auto* t = new TTrapeziumObject(0, 0);
    p.GetDefaultLayer()->Add(t);
    EXPECT_FALSE(t->CanDeletePointAt(0, 0));
    EXPECT_FALSE(t->DeletePointAt(0, 0));
    EXPECT_FALSE(t->InsertPointAt(20, 0));
    EXPECT_EQ(t->GetPointCount(), 4);
    TPolygon4Object four(3, 4);
    EXPECT_EQ(AbsPoints(four), (std::vector<TPoint>(4, TPoint{3, 4})));
}

TEST(FixedShapes, MirroredTrapeziumKeepsItsBaseFromVertexZero)
{
    TVectPicture p;
    auto* t = new TTrapeziumObject(100, 100);
    p.GetDefaultLayer()->Add(t);
    t->MirrorX(100);
    // The outline is the mirror image; the base runs from the insertion point to vertex 3.
    EXPECT_EQ(AbsPoints(*t), (std::vector<TPoint>{{60, 100}, {70, 80}, {90, 80}, {100, 100}}));
    EXPECT_NEAR(t->GetAngle(), 0, 1e-9);
    t->MoveSelector(1, 65, 70, 0, 0, 0);
    EXPECT_EQ(AbsPoints(*t), (std::vector<TPoint>{{60, 100}, {65, 70}, {95, 70}, {100, 100}}));
}

// ---------------------------------------------------------------- cutting by a polyline

namespace {

struct TCutCase {
    const char* Name;
    std::vector<TPoint> Polygon;
    std::vector<TPoint> Line;
    bool Cut;
    std::vector<std::vector<TPoint>> Pieces;  // absolute, the polygon's own first
    bool Message = false;                     // the "outside" message
};

}  // namespace

TEST(Cutting, PolygonsCutByAPolyline)
{
    const TCutCase cases[] = {
        {"square across", Square100, {{-10, 50}, {110, 50}}, true,
         {{{0, 0}, {100, 0}, {100, 50}, {0, 50}}, {{100, 100}, {0, 100}, {0, 50}, {100, 50}}}},
        {"start inside extended backward", Square100, {{30, 50}, {110, 50}}, true,
         {{{0, 0}, {100, 0}, {100, 50}, {0, 50}}, {{100, 100}, {0, 100}, {0, 50}, {100, 50}}}},
        {"notch through one edge twice", Square100, {{20, -10}, {20, 50}, {80, 50}, {80, -10}}, true,
         {{{0, 0}, {20, 0}, {20, 50}, {80, 50}, {80, 0}, {100, 0}, {100, 100}, {0, 100}},
          {{80, 50}, {20, 50}, {20, 0}, {80, 0}}}},
        {"zigzag: three pieces", Square100, {{-10, 30}, {110, 30}, {110, 70}, {-10, 70}}, true,
         {{{0, 0}, {100, 0}, {100, 30}, {0, 30}},
          {{100, 70}, {0, 70}, {0, 30}, {100, 30}},
          {{100, 70}, {100, 100}, {0, 100}, {0, 70}}}},
        {"wholly inside", Square100, {{20, 20}, {80, 80}}, false, {}, true},
        {"wholly outside", Square100, {{200, 20}, {280, 80}}, false, {}, true},
        {"along an edge: nothing cut, the line stays", Square100, {{-10, 0}, {110, 0}}, false, {}, false},
    };
    for (const TCutCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TVectPicture p;
        auto* poly = AddOutline<TPolygonObject>(p, c.Polygon);
        auto* line = AddOutline<TDividePolyLineObject>(p, c.Line);
        std::vector<TGraphObject*> made;
        int32_t cut = -1;
        const std::vector<std::string> shown =
            AnswerMessageBoxes(1, [&] { cut = CutPolygonsByPolyline({poly}, line, made); });
        EXPECT_EQ(cut, c.Cut ? 1 : 0);
        if (!c.Cut) {
            ASSERT_EQ(shown.size(), c.Message ? 1u : 0u);
            if (c.Message) {
                EXPECT_NE(shown[0].find("Łamana tnąca jest poza poligonem który ma zostac pocięty!"), std::string::npos);
            }
            EXPECT_EQ(AbsPoints(*poly), c.Polygon);
            EXPECT_TRUE(p.GetDefaultLayer()->Contains(line));
            continue;
        }
        EXPECT_TRUE(shown.empty());
        EXPECT_FALSE(p.GetDefaultLayer()->Contains(line));
        std::vector<std::vector<TPoint>> pieces{AbsPoints(*poly)};
        // New polygons were made from the last piece backward.
        for (size_t i = made.size(); i-- > 0;) pieces.push_back(AbsPoints(*made[i]));
        EXPECT_EQ(pieces, c.Pieces);
        for (TGraphObject* m : made) EXPECT_NE(dynamic_cast<TPolygonObject*>(m), nullptr);
    }
}

TEST(Cutting, OneLineCutsEverySelectedPolygon)
{
    TVectPicture p;
    auto* left = AddOutline<TPolygonObject>(p, Square100);
    auto* right = AddOutline<TPolygonObject>(p, {{200, 0}, {300, 0}, {300, 100}, {200, 100}});
    auto* line = AddOutline<TDividePolyLineObject>(p, {{-10, 50}, {310, 50}});
    std::vector<TGraphObject*> made;
    EXPECT_EQ(CutPolygonsByPolyline({left, right}, line, made), 2);
    EXPECT_EQ(made.size(), 2u);
    EXPECT_EQ(left->GetPointCount(), 4);
    EXPECT_EQ(right->GetAbsPoint(2), (TPoint{300, 50}));
    EXPECT_FALSE(p.GetDefaultLayer()->Contains(line));
    // Deleting the line is one undo step that brings it back.
    p.GetUndo()->Undo();
    EXPECT_EQ(p.GetDefaultLayer()->Count(), 5);
}

TEST(Cutting, DegenerateLinesEndWithoutLooping)
{
    // A self-crossing line and lines through vertices: each either cuts into closed pieces or
    // leaves the polygon as it was.
    const std::vector<std::vector<TPoint>> lines = {
        {{-10, 20}, {110, 80}, {110, 20}, {-10, 80}},
        {{-10, 50}, {60, 50}, {60, 20}, {40, 20}, {40, 80}, {110, 80}},
        {{-10, -10}, {110, 110}},
        {{50, -10}, {50, 110}, {60, -10}},
    };
    for (const auto& l : lines) {
        TVectPicture p;
        auto* poly = AddOutline<TPolygonObject>(p, Square100);
        auto* line = AddOutline<TDividePolyLineObject>(p, l);
        std::vector<TGraphObject*> made;
        int32_t cut = -1;
        AnswerMessageBoxes(1, [&] { cut = CutPolygonsByPolyline({poly}, line, made); });
        if (cut == 0) {
            EXPECT_EQ(AbsPoints(*poly), Square100);
        } else {
            EXPECT_GE(poly->GetPointCount(), 3);
        }
        for (TGraphObject* m : made) EXPECT_GE(m->GetPointCount(), 3);
    }
}

// ---------------------------------------------------------------- zones with border strips

namespace {

TZoneWithBorderArea* AddZone(TVectPicture& P, const std::vector<TPoint>& Abs)
{
    auto* z = AddOutline<TZoneWithBorderArea>(P, Abs);
    EXPECT_EQ(z->RecordCount(), z->GetPointCount());
    return z;
}

}  // namespace

TEST(Zones, StripsAndTheirWidths)
{
    TVectPicture p;
    for (const auto& outline : {Square100, std::vector<TPoint>{{0, 0}, {0, 100}, {100, 100}, {100, 0}}}) {
        SCOPED_TRACE(outline[1].X);
        auto* z = AddZone(p, outline);
        for (int32_t i = 0; i < 4; ++i) EXPECT_EQ(z->SetBorderAreaWidth(i, 10), 10);
        for (int32_t i = 0; i < 4; ++i) EXPECT_NEAR(z->GetBorderAreaArea(i), 900, 1e-9);
        EXPECT_NEAR(z->GetBorderAreasArea(), 3600, 1e-9);
        // The strips lie inside: the inner corner of a square's corner is 10 in along both edges.
        const std::vector<TPoint> c = z->GetBorderAreaCorners(0);
        ASSERT_EQ(c.size(), 4u);
        EXPECT_TRUE(z->ContainsPoint(c[1].X, c[1].Y));
        EXPECT_TRUE(z->ContainsPoint(c[2].X, c[2].Y));
    }

    auto* z = AddZone(p, Square100);
    EXPECT_EQ(z->SetBorderAreaWidth(1, 80), 50);  // the bisectors of the right angles meet at 50
    EXPECT_EQ(z->SetBorderAreaWidth(2, 0), 0);
    EXPECT_TRUE(z->GetBorderAreaCorners(2).empty());
    EXPECT_EQ(z->GetBorderAreaWidth(9), EmptyInt);
}

TEST(Zones, StraightCornersSetNoLimitFromDividingByZero)
{
    TVectPicture p;
    // (50, 0) is a 180 degree corner between two edges of one line.
    auto* z = AddZone(p, {{0, 0}, {50, 0}, {100, 0}, {100, 100}, {0, 100}});
    const int32_t first = 0;
    EXPECT_TRUE(std::isfinite(z->GetMaxBorderAreaWidth(first)));
    EXPECT_EQ(z->SetBorderAreaWidth(first, 10), 10);
    EXPECT_NEAR(z->GetBorderAreaArea(first), 450, 1.0);
    const int32_t w = z->SetBorderAreaWidth(first, 200);
    EXPECT_GT(w, 0);
    EXPECT_LE(w, 100);
}

TEST(Zones, GripsDragEdgesAndStrips)
{
    TVectPicture p;
    auto* z = AddZone(p, Square100);
    const int32_t n = 4;
    z->SetBorderAreaWidth(0, 10);
    z->CreateSelectors();
    ASSERT_NE(p.GetSelector(n + 1), nullptr);  // edge 0
    EXPECT_EQ(p.GetSelector(n + 1)->X, 50);
    ASSERT_NE(p.GetSelector(2 * n + 2), nullptr);  // strip of edge 0, on its inner side
    EXPECT_NE(p.GetSelector(2 * n + 2)->Y, 0);
    p.ClearSelectors();

    // A strip grip dragged inside sets the distance to the edge's line; outside, no strip.
    const int32_t strip = 2 * n + 2 + 0;
    z->MoveSelector(strip, 40, 25, 0, 0, 0);
    EXPECT_EQ(z->GetBorderAreaWidth(0), 25);
    z->MoveSelector(strip, 40, -25, 0, 0, 0);
    EXPECT_EQ(z->GetBorderAreaWidth(0), 0);

    // Edge grip of the closing edge (vertex 3 to vertex 0) moves both ends; vertex 0 is the
    // insertion point.
    z->MoveSelector(2 * n, -10, 50, 0, -10, 0);
    EXPECT_EQ(AbsPoints(*z), (std::vector<TPoint>{{-10, 0}, {100, 0}, {100, 100}, {-10, 100}}));
    EXPECT_EQ(z->GetPoint(0), (TPoint{0, 0}));

    // Constrained, a drag along the edge leaves it where it is.
    z->EdgeMoveConstrained = true;
    z->MoveSelector(n + 2, 100, 70, 0, 0, 20);
    EXPECT_EQ(AbsPoints(*z), (std::vector<TPoint>{{-10, 0}, {100, 0}, {100, 100}, {-10, 100}}));
    z->MoveSelector(n + 2, 130, 70, 0, 30, 20);
    EXPECT_EQ(z->GetAbsPoint(1), (TPoint{130, 0}));
}

TEST(Zones, WidthsShrinkWhenTheOutlineNarrows)
{
    TVectPicture p;
    auto* z = AddZone(p, Square100);
    z->SetBorderAreaWidth(0, 40);
    // The right edge comes in to make the bottom one 70 long: the corners' bisectors meet at 35.
    z->MoveSelector(4 + 1 + 1, 70, 50, 0, -30, 0);
    EXPECT_EQ(z->GetAbsPoint(1), (TPoint{70, 0}));
    EXPECT_EQ(z->GetBorderAreaWidth(0), 35);
}

TEST(Zones, CutKeepsWidthsOnFormerEdgesOnly)
{
    TVectPicture p;
    auto* z = AddZone(p, Square100);
    for (int32_t i = 0; i < 4; ++i) z->SetBorderAreaWidth(i, 10 + i);
    auto* line = AddOutline<TDividePolyLineObject>(p, {{-10, 50}, {110, 50}});
    std::vector<TGraphObject*> made;
    ASSERT_EQ(CutPolygonsByPolyline({z}, line, made), 1);
    ASSERT_EQ(made.size(), 1u);
    auto* other = dynamic_cast<TZoneWithBorderArea*>(made[0]);
    ASSERT_NE(other, nullptr);
    for (TZoneWithBorderArea* piece : {z, other}) {
        ASSERT_EQ(piece->RecordCount(), piece->GetPointCount());
        for (int32_t i = 0; i < piece->RecordCount(); ++i) {
            const TPoint a = piece->GetAbsPoint(i), b = piece->GetAbsPoint(piece->NeighbourIndex(i, 1));
            int32_t expected = 0;  // along the cut
            if (a.Y == 0 && b.Y == 0) expected = 10;
            if (a.X == 100 && b.X == 100) expected = 11;
            if (a.Y == 100 && b.Y == 100) expected = 12;
            if (a.X == 0 && b.X == 0) expected = 13;
            EXPECT_EQ(piece->GetBorderAreaWidth(i), expected) << a.X << "," << a.Y << " " << b.X << "," << b.Y;
        }
    }
}

TEST(Zones, ALabelSelectedOrDeselectedListsTheZoneAmongTheChangedObjects)
{
    TVectPicture p;
    TZoneWithBorderArea* z = AddZone(p, {{0, 0}, {100, 0}, {100, 100}, {0, 100}});
    auto* label = new TLabelOwnedByGraphObject(10, 10, 40, 40);
    z->AddSubObject(label);
    // A part that is no label (not owned by the zone: taken off again below).
    TGraphObject other(5, 5);
    TGraphObject* part = &other;
    z->AddSubObject(part);
    const auto listed = [&] {
        return std::find(p.ChangedObjects().begin(), p.ChangedObjects().end(), z) != p.ChangedObjects().end();
    };
    label->Highlight();
    EXPECT_TRUE(listed()) << "the label selected, the zone drawn normally";
    label->Unhighlight();
    EXPECT_FALSE(listed());
    part->Highlight();
    EXPECT_FALSE(listed()) << "a part that is no label";
    part->Unhighlight();
    // A selected zone stays out, and is not taken out by its label either.
    z->AssignDrawMode(dmSelected);
    label->Highlight();
    EXPECT_FALSE(listed());
    p.AddChanged(z);
    label->Unhighlight();
    EXPECT_TRUE(listed());
    p.RemoveChanged(z);
    z->AssignDrawMode(dmNormal);
    z->RemoveSubObject(part);
}

TEST(Zones, StoredAndReadBackWithTheirRecords)
{
    TVectPicture p;
    auto* z = AddZone(p, Square100);
    z->SetBorderAreaWidth(2, 15);
    z->EdgeMoveConstrained = true;
    std::unique_ptr<TVectPicture> q = ReadBack(p);
    auto* r = dynamic_cast<TZoneWithBorderArea*>(q->GetDefaultLayer()->Object(0));
    ASSERT_NE(r, nullptr);
    EXPECT_TRUE(r->EdgeMoveConstrained);
    EXPECT_EQ(AbsPoints(*r), Square100);
    ASSERT_EQ(r->RecordCount(), 4);
    EXPECT_EQ(r->GetBorderAreaWidth(2), 15);
    EXPECT_EQ(r->Record(0).DefaultValue, EmptyInt);

    // A vertex count beyond the bytes of the records is refused before anything is made.
    TObjectStream whole;
    z->Store(whole);
    std::vector<char> bytes(static_cast<size_t>(whole.GetSize()));
    whole.SetPosition(0);
    whole.Read(bytes.data(), static_cast<int32_t>(bytes.size()));
    TObjectStream cut;
    cut.Write(bytes.data(), static_cast<int32_t>(bytes.size()) - 4);
    cut.SetPosition(0);
    EXPECT_THROW({ TZoneWithBorderArea bad(cut); }, Exception);
}

TEST(Zones, ExportedWithTheirStrips)
{
    TVectPicture p;
    auto* z = AddZone(p, Square100);
    z->SetBorderAreaWidth(0, 10);
    TRecordingDXFDWGCanvas c;
    z->ExportToCanvas(c);
    int polylines = 0, solids = 0;
    for (const auto& e : c.Entities) {
        polylines += e.Kind == "polyline";
        solids += e.Kind == "solid";
    }
    EXPECT_EQ(polylines, 2);  // the outline and the strip's
    EXPECT_EQ(solids, 2);
}

// ---------------------------------------------------------------- Bezier curves

TEST(Curves, SegmentsAndNodes)
{
    TVectPicture p;
    auto* c = new TPolyBezierObject(0, 0);
    p.GetDefaultLayer()->Add(c);
    EXPECT_EQ(c->GetPointCount(), 1);
    c->AppendPoint(30, 0);
    EXPECT_EQ(AbsPoints(*c), (std::vector<TPoint>{{0, 0}, {9, 0}, {21, 0}, {30, 0}}));
    c->AppendPoint(60, 30);
    EXPECT_EQ(c->GetPointCount(), 7);
    EXPECT_EQ(c->GetNodeCount(), 3);
    EXPECT_EQ(c->ObjClass, 9);
    c->SetFilled(true);
    EXPECT_EQ(c->ObjClass, 10);

    // The bounds hold the sampled curve.
    EXPECT_EQ(c->Bounds.Left, 0);
    EXPECT_EQ(c->Bounds.Right, 60);
    EXPECT_EQ(c->Bounds.Bottom, 30);

    struct TGlue {
        int32_t Saved = GlobalDrawConfig->MaxGluDist;
        ~TGlue() { GlobalDrawConfig->MaxGluDist = Saved; }
    } glue;
    GlobalDrawConfig->MaxGluDist = 3;
    EXPECT_FALSE(c->CanDeletePointAt(0, 0));   // the first anchor
    EXPECT_FALSE(c->CanDeletePointAt(60, 30));  // the last
    EXPECT_TRUE(c->CanDeletePointAt(31, 1));
    // Deleting the last anchor drops the last segment's three points.
    c->DeletePoint(6);
    EXPECT_EQ(AbsPoints(*c), (std::vector<TPoint>{{0, 0}, {9, 0}, {21, 0}, {30, 0}}));
}

TEST(Curves, InsertedNodesAreSmooth)
{
    TVectPicture p;
    auto* straight = new TPolyBezierObject(0, 0);
    p.GetDefaultLayer()->Add(straight);
    straight->AppendPoint(300, 0);
    ASSERT_TRUE(straight->InsertPointAt(150, 0));
    ASSERT_EQ(straight->GetPointCount(), 7);
    EXPECT_EQ(straight->GetAbsPoint(3), (TPoint{150, 0}));
    EXPECT_EQ(straight->GetAbsPoint(2).Y, 0);  // controls on the chord's line
    EXPECT_EQ(straight->GetAbsPoint(4).Y, 0);
    EXPECT_LT(straight->GetAbsPoint(2).X, 150);
    EXPECT_GT(straight->GetAbsPoint(4).X, 150);
    // One undo step takes the node away again.
    p.GetUndo()->Undo();
    EXPECT_EQ(straight->GetPointCount(), 4);

    // Going up to the node and on up: a vertical tangent, controls straight above and below.
    auto* upright = new TPolyBezierObject(0, 0);
    p.GetDefaultLayer()->Add(upright);
    upright->AppendPoint(0, 300);
    ASSERT_TRUE(upright->InsertPointAt(0, 100));
    const TPoint node = upright->GetAbsPoint(3);
    EXPECT_EQ(node, (TPoint{0, 100}));
    EXPECT_EQ(upright->GetAbsPoint(2).X, 0);
    EXPECT_EQ(upright->GetAbsPoint(4).X, 0);
    EXPECT_NE(upright->GetAbsPoint(2).Y, upright->GetAbsPoint(4).Y);
    EXPECT_FALSE(upright->InsertPointAt(0, 0));  // on an anchor
}

// A node taken out or put in comes back through undo and redo with the very control points it
// had, not with controls made up anew.
TEST(Curves, NodeEditsKeepTheirControlsThroughUndo)
{
    TVectPicture p;
    p.SetUndoEnabled(true);
    struct TGlue {
        int32_t Saved = GlobalDrawConfig->MaxGluDist;
        ~TGlue() { GlobalDrawConfig->MaxGluDist = Saved; }
    } glue;
    GlobalDrawConfig->MaxGluDist = 3;
    auto* c = new TPolyBezierObject(0, 0);
    p.GetDefaultLayer()->Add(c);
    c->AppendPoint(100, 0);
    c->AppendPoint(200, 50);
    // Controls of the middle node that no insertion would make.
    c->SetPoint(2, {70, -40});
    c->SetPoint(4, {140, 45});
    const std::vector<TPoint> shaped = AbsPoints(*c);

    ASSERT_TRUE(c->DeletePointAt(101, 1));
    ASSERT_EQ(c->GetPointCount(), 4);
    p.GetUndo()->Undo();
    EXPECT_EQ(AbsPoints(*c), shaped);
    p.GetRedo()->Redo();
    EXPECT_EQ(c->GetPointCount(), 4);
    p.GetUndo()->Undo();
    EXPECT_EQ(AbsPoints(*c), shaped);

    // An inserted node redone comes back smooth as it was inserted.
    ASSERT_TRUE(c->InsertPointAt(150, 20));
    const std::vector<TPoint> inserted = AbsPoints(*c);
    p.GetUndo()->Undo();
    EXPECT_EQ(AbsPoints(*c), shaped);
    p.GetRedo()->Redo();
    EXPECT_EQ(AbsPoints(*c), inserted);
}

TEST(Curves, GripsMoveAnchorsWithTheirControls)
{
    TVectPicture p;
    auto* c = new TPolyBezierObject(0, 0);
    p.GetDefaultLayer()->Add(c);
    c->AppendPoint(30, 0);
    c->AppendPoint(60, 0);
    c->CreateSelectors();
    EXPECT_EQ(p.SelectorCount() > 0, true);
    p.ClearSelectors();
    c->MoveSelector(4, 0, 0, 0, 0, 10);  // anchor 3 with controls 2 and 4
    EXPECT_EQ(AbsPoints(*c), (std::vector<TPoint>{{0, 0}, {9, 0}, {21, 10}, {30, 10}, {39, 10}, {51, 0}, {60, 0}}));
    c->MoveSelector(3, 0, 0, 0, 0, 5);  // a control alone
    EXPECT_EQ(c->GetAbsPoint(2), (TPoint{21, 15}));
    EXPECT_EQ(c->GetAbsPoint(3), (TPoint{30, 10}));
}

TEST(Curves, StoredReadBackAndExported)
{
    TVectPicture p;
    auto* c = new TPolyBezierObject(10, 10);
    p.GetDefaultLayer()->Add(c);
    c->AppendPoint(40, 10);
    c->AppendPoint(40, 50);
    std::unique_ptr<TVectPicture> q = ReadBack(p);
    auto* r = dynamic_cast<TPolyBezierObject*>(q->GetDefaultLayer()->Object(0));
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(AbsPoints(*r), AbsPoints(*c));
    EXPECT_EQ(r->Bounds, c->Bounds);
    TRecordingDXFDWGCanvas canvas;
    r->ExportToCanvas(canvas);
    ASSERT_EQ(canvas.Entities.size(), 1u);
    EXPECT_EQ(canvas.Entities[0].Kind, "polyline");
    EXPECT_GT(canvas.Entities[0].Values.size(), 8u);  // the curve's samples
}

// ---------------------------------------------------------------- dimension aids

TEST(DimAids, GridPositionsNodesAndSnapping)
{
    EXPECT_EQ(TDimAidGrid::GridPositions(250, 100), (std::vector<int32_t>{0, 100, 200, 250}));
    EXPECT_EQ(TDimAidGrid::GridPositions(-250, 100), (std::vector<int32_t>{0, -100, -200, -250}));
    EXPECT_EQ(TDimAidGrid::GridPositions(200, 100), (std::vector<int32_t>{0, 100, 200}));

    TDimAidGrid g(0, 0, 250, 150);
    EXPECT_EQ(g.ObjClass, 59);
    g.SetGridDeltaXm(1.5);
    EXPECT_EQ(g.GridDeltaX, 150);
    EXPECT_DOUBLE_EQ(g.GetGridDeltaXm(), 1.5);
    g.SetGridDeltaXm(1.0);

    int32_t nx = -1, ny = -1;
    EXPECT_EQ(g.NearestGridPoint(98, 103, nx, ny), 4);
    EXPECT_EQ(nx, 100);
    EXPECT_EQ(ny, 100);

    struct TCase {
        const char* Name;
        TPoint Mouse;
        bool Snaps;
        TPoint At;
    };
    const TCase cases[] = {
        {"near a node", {203, 98}, true, {200, 100}},
        {"near a vertical line", {102, 50}, true, {100, 50}},
        {"near a horizontal line", {150, 104}, true, {150, 100}},
        {"far from lines and nodes", {150, 50}, false, {150, 50}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        int32_t x = c.Mouse.X, y = c.Mouse.Y;
        EXPECT_EQ(g.SnapToGrid(x, y, 8, 5), c.Snaps);
        EXPECT_EQ((TPoint{x, y}), c.At);
    }
    EXPECT_EQ(g.DistanceTo(150, 60, false, false), 40);
    EXPECT_EQ(g.DistanceTo(300, 60, false, false), 50);
}

TEST(DimAids, TheGridAttachesAtItsNodesAndLinesThroughTheSharedConnectionPoint)
{
    ASSERT_NE(GlobalDrawConfig, nullptr);
    TGlobalOverride<TDrawWnd> noWindow(GlobalDrawConfig->ActiveWindow, nullptr);
    // Without a window both distances are the snap distance of no particular scale.
    const int32_t snap = SnapDistanceAtScale(EmptyReal);
    ASSERT_GT(snap, 2);
    const int32_t near = snap / 2;
    TDimAidGrid g(1000, 2000, 1000 + 25 * snap, 2000 + 15 * snap);
    g.GridDeltaX = g.GridDeltaY = 10 * snap;
    const int32_t s = 10 * snap;
    struct TCase {
        const char* Name;
        TPoint Mouse;
        bool Attaches;
        TPoint Offset;
    };
    const TCase cases[] = {
        {"near a node", {1000 + 2 * s + near, 2000 + s - near}, true, {2 * s, s}},
        {"near a vertical line", {1000 + s + near, 2000 + s / 2}, true, {s, s / 2}},
        {"near a horizontal line", {1000 + s + s / 2, 2000 + s + near}, true, {s + s / 2, s}},
        {"far from lines and nodes", {1000 + s + s / 2, 2000 + s / 2}, false, {}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TPoint at = c.Mouse;
        double angle = 1;
        TGraphObject* record = g.FindAttachPoint(nullptr, at, angle);
        EXPECT_EQ(record != nullptr, c.Attaches);
        if (!record) {
            EXPECT_EQ(at, c.Mouse);
            continue;
        }
        EXPECT_EQ(record, ScratchConnectionPoint);
        EXPECT_EQ((TPoint{record->X, record->Y}), c.Offset) << "relative to the insertion point";
        EXPECT_EQ(at, (TPoint{1000 + c.Offset.X, 2000 + c.Offset.Y})) << "the mouse on the absolute point";
        EXPECT_EQ(angle, 0);
    }
}

TEST(DimAids, StoredAndReadBack)
{
    TVectPicture p;
    auto* g = new TDimAidGrid(10, 10, 260, 110);
    g->GridDeltaY = 50;
    p.GetDefaultLayer()->Add(g);
    p.GetDefaultLayer()->Add(new TDimAidLine(0, 0, 100, 0));
    std::unique_ptr<TVectPicture> q = ReadBack(p);
    auto* rg = dynamic_cast<TDimAidGrid*>(q->GetDefaultLayer()->Object(0));
    ASSERT_NE(rg, nullptr);
    EXPECT_EQ(rg->GridDeltaX, 100);
    EXPECT_EQ(rg->GridDeltaY, 50);
    EXPECT_EQ(rg->DX, 250);
    auto* rl = dynamic_cast<TDimAidLine*>(q->GetDefaultLayer()->Object(1));
    ASSERT_NE(rl, nullptr);
    EXPECT_EQ(rl->ObjClass, 59);
    EXPECT_EQ(rl->GetConnectionClasses(), (std::set<uint8_t>{59}));
}

// ---------------------------------------------------------------- painting

namespace {

struct TSheet {
    TBitmap Bitmap{120, 120};
    TCanvas& Dc = *Bitmap.GetCanvas();
    TSheet()
    {
        Dc.Brush->SetColor(clWhite);
        Dc.FillRect(Rect(0, 0, 120, 120));
    }
    bool Ink(int X, int Y) { return (Dc.GetPixel(X, Y) & 0xFFFFFF) != 0xFFFFFFu; }
    int InkIn(const TRect& R)
    {
        int n = 0;
        for (int y = R.Top; y < R.Bottom; ++y)
            for (int x = R.Left; x < R.Right; ++x) n += Ink(x, y);
        return n;
    }
};

}  // namespace

namespace {

struct TShapeCase {
    const char* Name;
    std::function<TGraphObject*(TLayer*)> Make;
};

// Each drawn shape spread over (10, 10)-(100, 100) of a 120 square sheet.
std::vector<TShapeCase> PaintedShapes()
{
    const auto polygon = [](TLayer* l) {
        auto* o = new TPolygonObject(10, 10);
        for (TPoint p : {TPoint{100, 10}, TPoint{100, 100}, TPoint{10, 100}}) o->AppendPoint(p.X, p.Y);
        l->Add(o);
        return o;
    };
    return {
        {"polygon", polygon},
        {"polyline", [](TLayer* l) {
             auto* o = new TPolyLineObject(10, 10);
             for (TPoint p : {TPoint{100, 10}, TPoint{100, 100}, TPoint{10, 100}}) o->AppendPoint(p.X, p.Y);
             l->Add(o);
             return o;
         }},
        {"triangle", [](TLayer* l) {
             auto* o = new TTriangleObject(10, 10);
             o->MoveSelector(2, 100, 10, 0, 0, 0);
             o->MoveSelector(3, 55, 100, 0, 0, 0);
             l->Add(o);
             return o;
         }},
        {"trapezium", [](TLayer* l) {
             auto* o = new TTrapeziumObject(10, 100);
             o->MoveSelector(3, 100, 100, 0, 0, 0);
             o->MoveSelector(1, 30, 20, 0, 0, 0);
             l->Add(o);
             return o;
         }},
        {"curve", [](TLayer* l) {
             auto* o = new TPolyBezierObject(10, 100);
             o->AppendPoint(55, 10);
             o->AppendPoint(100, 100);
             l->Add(o);
             return o;
         }},
    };
}

}  // namespace

TEST(OutlinePainting, ShapesFilledUnfilledAndSelected)
{
    const std::vector<TShapeCase> cases = PaintedShapes();
    for (const TShapeCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TVectPicture p;
        TGraphObject* o = c.Make(p.GetDefaultLayer());
        p.GetDefaultLayer()->SetBrushColor(clRed);
        const TRect middle = Rect(50, 60, 60, 70);
        TSheet open;
        o->PaintObject(open.Dc, 1);
        RestoreGDIObjects(open.Dc);
        EXPECT_EQ(open.InkIn(middle), 0);
        EXPECT_GT(open.InkIn(Rect(0, 0, 120, 120)), 100);
        open.Bitmap.SaveToFile(ScreenshotPath(std::string("outline-") + c.Name + ".png"));
        o->SetFilled(true);
        TSheet filled;
        o->PaintObject(filled.Dc, 1);
        RestoreGDIObjects(filled.Dc);
        EXPECT_EQ(filled.InkIn(middle), 100);
        filled.Bitmap.SaveToFile(ScreenshotPath(std::string("outline-") + c.Name + "-filled.png"));
        o->SetFilled(false);
        o->SetDrawMode(dmSelected);
        TSheet selected;
        o->PaintObject(selected.Dc, 1);
        RestoreGDIObjects(selected.Dc);
        EXPECT_GT(selected.InkIn(Rect(0, 0, 120, 120)), 100);
        selected.Bitmap.SaveToFile(ScreenshotPath(std::string("outline-") + c.Name + "-selected.png"));
    }
}

TEST(OutlinePainting, ZoneStripsAreHatched)
{
    TVectPicture p;
    auto* z = AddZone(p, {{10, 10}, {110, 10}, {110, 110}, {10, 110}});
    z->SetFilled(true);
    z->SetBorderAreaWidth(0, 20);
    TSheet s;
    z->PaintObject(s.Dc, 1);
    RestoreGDIObjects(s.Dc);
    s.Bitmap.SaveToFile(ScreenshotPath("outline-zone-strips.png"));
    // The strip along the top edge carries its hatch and its inner side.
    const TPoint q = z->GetBorderAreaCorners(0)[1];
    EXPECT_GT(s.InkIn(Rect(40, 12, 80, 28)), 20);
    EXPECT_TRUE(s.Ink(60, q.Y) || s.Ink(60, q.Y - 1) || s.Ink(60, q.Y + 1));
}

TEST(Curves, AStoredCountOutsideTheSegmentsIsKept)
{
    // A record of five points (not 3k + 1) and one of two: kept as read, drawn and measured
    // without reading past the points; under four points nothing is drawn.
    for (int32_t count : {5, 2}) {
        SCOPED_TRACE(count);
        TPolyLineObject line(0, 0);
        for (int32_t i = 1; i < count; ++i) line.AppendPoint(i * 20, (i % 2) * 30);
        TObjectStream s;
        line.Store(s);
        for (int i = 0; i < 4; ++i) s.WriteInteger(0);  // the bounds
        s.SetPosition(0);
        TPolyBezierObject curve(s);
        EXPECT_EQ(curve.GetPointCount(), count);
        TSheet sheet;
        curve.Draw(sheet.Dc, 1);
        EXPECT_EQ(sheet.InkIn(Rect(0, 0, 120, 120)) > 0, count >= 4);
        curve.UpdateBounds();
        EXPECT_GE(curve.DistanceTo(200, 200, false, false), 0);
    }
}

// ---------------------------------------------------------------- export files

TEST(OutlineExport, EveryShapeReadsBackFromTheDxfFile)
{
    if (std::system("/usr/bin/python3 -c 'import ezdxf' 2>/dev/null") != 0) GTEST_SKIP() << "no ezdxf";
    TVectPicture p;
    TLayer* l = p.GetDefaultLayer();
    AddOutline<TPolyLineObject>(p, {{0, 0}, {100, 0}, {100, 50}});
    AddOutline<TPolygonObject>(p, {{0, 100}, {100, 100}, {100, 150}})->SetFilled(true);
    auto* tri = new TTriangleObject(200, 0);
    tri->MoveSelector(2, 300, 0, 0, 0, 0);
    l->Add(tri);
    l->Add(new TTrapeziumObject(200, 200));
    auto* curve = new TPolyBezierObject(400, 0);
    curve->AppendPoint(500, 100);
    l->Add(curve);
    AddZone(p, {{600, 0}, {700, 0}, {700, 100}, {600, 100}})->SetBorderAreaWidth(0, 10);
    l->Add(new TDimAidGrid(800, 0, 1000, 100));
    const std::string target = TempPath("outlines.dxf");
    ASSERT_TRUE(ExportPictureDXFDWG(p, 1, target, false));
    const std::string out = TempPath("outlines.txt");
    const std::string cmd = "/usr/bin/python3 -c \"import ezdxf,sys; d=ezdxf.readfile(sys.argv[1]); "
                            "t=[e.dxftype() for e in d.modelspace()]; print(t.count('POLYLINE'), t.count('SOLID'))\" " +
                            target + " > " + out + " 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << ReadAll(out);
    int polylines = 0, solids = 0;
    ASSERT_EQ(std::sscanf(ReadAll(out).c_str(), "%d %d", &polylines, &solids), 2) << ReadAll(out);
    // One outline each and one more for the zone's strip; fills as solids.
    EXPECT_GE(polylines, 8);
    EXPECT_GE(solids, 1 + 2);  // the filled triangle, the strip's two halves
}

// ---------------------------------------------------------------- the fuzz seed

TEST(OutlineSeed, ReadsWithEveryShape)
{
    const std::string bytes = ReadAll(TestDataPath("../../fuzz/seeds/picture/outlines"));
    ASSERT_GT(bytes.size(), 1u);
    ASSERT_EQ(bytes[0], 0);
    TObjectStream s;
    s.Write(bytes.data() + 1, static_cast<int32_t>(bytes.size() - 1));
    s.SetPosition(0);
    std::unique_ptr<TVectPicture> p = TVectPicture::Load(nullptr, s);
    std::set<int32_t> codes;
    for (int32_t i = 0; i < p->GetDefaultLayer()->Count(); ++i) codes.insert(p->GetDefaultLayer()->Object(i)->RegistrationCode());
    EXPECT_EQ(codes, (std::set<int32_t>{720, 721, 726, 733, 735, 739, 740, 741}));
}

TEST(OutlinePainting, TurnedShapesDrawEveryVertexTurned)
{
    // A quarter turn and a shift, as a turned block draws its shapes: (x, y) goes to (119 - y, x).
    for (const TShapeCase& c : PaintedShapes()) {
        SCOPED_TRACE(c.Name);
        TVectPicture p;
        TGraphObject* o = c.Make(p.GetDefaultLayer());
        p.GetDefaultLayer()->SetBrushColor(clRed);
        o->SetFilled(true);
        const std::vector<TPoint> before = AbsPoints(*o);
        TSheet plain, turned;
        o->PaintObject(plain.Dc, 1);
        RestoreGDIObjects(plain.Dc);
        o->PaintTransformed(turned.Dc, 119, 0, std::numbers::pi / 2, 1, 0, 1);
        RestoreGDIObjects(turned.Dc);
        int ink = 0, differ = 0;
        for (int y = 0; y < 120; ++y)
            for (int x = 0; x < 120; ++x) {
                ink += plain.Ink(x, y);
                differ += plain.Ink(x, y) != turned.Ink(119 - y, x);
            }
        EXPECT_GT(ink, 1000);
        // Only the rasterised edges may land a pixel apart.
        EXPECT_LT(differ, ink / 20);
        // The shape itself stays where it was.
        EXPECT_EQ(AbsPoints(*o), before);
    }
}
