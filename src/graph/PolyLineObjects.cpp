/*
 * Keeps a chain of vertices as offsets from the insertion point (X, Y) and turns them into
 * absolute points for drawing, export and hit tests. The virtual Outline supplies those points:
 * the polygon repeats its first vertex there, so the inherited distance and rectangle tests also
 * cover the closing edge, while code that needs just the stored vertices calls
 * TPolyLineObject::Outline by name. The vertex edits at a picked point look up a segment or
 * vertex, change the list and add an undo step if the picture is recording. Vertex 0 is kept at
 * (0, 0), so moving or removing it shifts X, Y and rewrites the other offsets. Cutting replaces a
 * polygon's vertices with one piece and gives the other pieces to copies.
 */
#include "graph/PolyLineObjects.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "geometry/Geometry.h"
#include "platform/rtl/RtlConsts.h"
#include "platform/rtl/StrTables.h"
#include "foundation/DXFDWGCanvas.h"
#include "graph/Selector.h"

#include "foundation/TextToValue.h"
#include "foundation/EmptyValues.h"
#include "foundation/ObjStream.h"
#include "graph/EngineDrawing.h"
#include "foundation/GlobalDrawConfig.h"
#include "graph/PictureUndo.h"
#include "foundation/PlaneGeometry.h"
#include "graph/PolygonSplitting.h"
#include "graph/Layer.h"
#include "foundation/MessageTexts.h"
#include "foundation/MsgBox.h"
#include "graph/VectPicture.h"
#include "graph/VectorSettings.h"
#include "platform/rtl/RtlMath.h"

TPolyLineObject::TPolyLineObject(int32_t AX, int32_t AY) : TGraphObject(AX, AY)
{
    ObjClass = 7;
    // In a constructor the call reaches this class's own ResetPoints, even when a derived object
    // is being built. It leaves the single vertex (0, 0), which the rest of the code relies on
    // being there.
    ResetPoints();
}

TPolyLineObject::TPolyLineObject(TObjectStream& S) : TGraphObject(S)
{
    // The reading order must stay that of Store: the base record, the fill byte, the count, then X
    // and Y of each vertex.
    FFilled = S.ReadByte() != 0;
    // A count below 1 is refused too, because code further down uses front(), back() and
    // FPoints[0] without asking. The product is taken in 64 bits so that a huge count cannot wrap
    // round and pass the test.
    const int32_t n = S.ReadInteger();
    // Each vertex takes eight bytes: a count beyond what is left is a damaged record.
    if (n < 1 || static_cast<int64_t>(n) * 8 > S.GetSize() - S.GetPosition()) throw EReadError(LoadStr(SReadError));
    FPoints.resize(static_cast<size_t>(n));
    for (TPoint& p : FPoints) {
        p.X = S.ReadInteger();
        p.Y = S.ReadInteger();
    }
    ObjClass = FFilled ? 8 : 7;
}

void TPolyLineObject::Store(TObjectStream& S)
{
    TGraphObject::Store(S);
    S.WriteByte(FFilled ? 1 : 0);
    S.WriteInteger(GetPointCount());
    for (const TPoint& p : FPoints) {
        S.WriteInteger(p.X);
        S.WriteInteger(p.Y);
    }
}

void TPolyLineObject::SetFilled(bool Value)
{
    TGraphObject::SetFilled(Value);
    // Taken from FFilled after the base call, not from Value, so the kind follows the flag as the
    // base left it.
    ObjClass = FFilled ? 8 : 7;
}

TPoint TPolyLineObject::GetPoint(int32_t i) const
{
    if (i < 0 || i >= GetPointCount()) IndexOutOfRange();
    return FPoints[static_cast<size_t>(i)];
}

void TPolyLineObject::SetPoint(int32_t i, const TPoint& P)
{
    if (i < 0 || i >= GetPointCount()) IndexOutOfRange();
    FPoints[static_cast<size_t>(i)] = P;
}

// The absolute position is stored as an offset: with X = 100, AX = 130 is kept as 30. X and Y do
// not move, so an index of 0 would displace the vertex at (0, 0); the calls made here pass 1 or
// more.
void TPolyLineObject::InsertPoint(int32_t Index, int32_t AX, int32_t AY)
{
    const int32_t i = std::clamp(Index, 0, GetPointCount());
    FPoints.insert(FPoints.begin() + i, TPoint{CheckedIntSub(AX, X), CheckedIntSub(AY, Y)});
}

// Only shortens the list. Whoever removes vertex 0 must move the insertion point and the other
// offsets itself, as TPolygonObject::DeletePointAt does.
void TPolyLineObject::DeletePoint(int32_t Index)
{
    if (Index < 0 || Index >= GetPointCount()) return;
    FPoints.erase(FPoints.begin() + Index);
}

// Measures the point against each segment and keeps the first of equally near ones. For the
// segment (0, 0)-(100, 0) and the point (40, 7) the foot is (40, 0), which becomes the vertex
// after the segment's first one.
int32_t TPolyLineObject::InsertAtNearestSegment(int32_t PX, int32_t PY)
{
    const int32_t n = GetPointCount();
    if (n < 2) return -1;
    int32_t best = -1, bestDist = 0;
    for (int32_t i = 0; i + 1 < n; ++i) {
        const TPoint a = GetAbsPoint(i), b = GetAbsPoint(i + 1);
        const int32_t d = PointSegmentDistance(PX, PY, a.X, a.Y, b.X, b.Y);
        if (best < 0 || d < bestDist) {
            best = i;
            bestDist = d;
        }
    }
    const TPoint a = GetAbsPoint(best), b = GetAbsPoint(best + 1);
    int32_t fx = PX, fy = PY;
    PerpendicularFoot(fx, fy, a.X, a.Y, b.X, b.Y);
    // A foot on an end of the segment would only double that vertex, so nothing is inserted.
    if ((fx == a.X && fy == a.Y) || (fx == b.X && fy == b.Y)) return -1;
    InsertPoint(best + 1, fx, fy);
    return best + 1;
}

// Called once the vertex is in the list, as the step records the object and the index of the new
// vertex.
void TPolyLineObject::AddInsertStep(int32_t i)
{
    TVectPicture* picture = GetPicture();
    if (picture && picture->IsUndoRecording()) picture->GetUndo()->Add(new jwgraph::TUndoCatObject(this, i));
}

bool TPolyLineObject::InsertPointAt(int32_t PX, int32_t PY)
{
    const int32_t i = InsertAtNearestSegment(PX, PY);
    if (i < 0) return false;
    AddInsertStep(i);
    return true;
}

int32_t TPolyLineObject::NearestVertex(int32_t PX, int32_t PY, int32_t First, int32_t Last) const
{
    // Without a configuration the limit is 0, so only a direct hit on a vertex counts.
    const int32_t limit = GlobalDrawConfig ? GlobalDrawConfig->MaxGluDist : 0;
    int32_t best = -1, bestDist = 0;
    for (int32_t i = First; i <= Last; ++i) {
        const TPoint p = GetAbsPoint(i);
        const int32_t d = PointDistance(PX, PY, p.X, p.Y);
        // Distances are whole numbers, so this accepts the limit itself: with a limit of 5, a
        // vertex 5 away is taken and one 6 away is not. On a tie the lower index stays.
        if (d < limit + 1 && (best < 0 || d < bestDist)) {
            best = i;
            bestDist = d;
            if (d == 0) break;
        }
    }
    return best;
}

// The index must be valid, as FPoints is read without a check. The step is made before the removal
// because it needs the vertex's offset, which is gone afterwards.
void TPolyLineObject::DeleteVertexWithUndo(int32_t i)
{
    TVectPicture* picture = GetPicture();
    if (picture && picture->IsUndoRecording()) {
        const TPoint p = FPoints[static_cast<size_t>(i)];
        picture->GetUndo()->Add(new jwgraph::TUndoGlueObject(this, i, p.X, p.Y));
    }
    DeletePoint(i);
}

bool TPolyLineObject::DeletePointAt(int32_t PX, int32_t PY)
{
    const int32_t n = GetPointCount();
    if (n <= 2) return false;
    // The two ends are left out, so vertex 0 and with it the insertion point stay put. With three
    // vertices only vertex 1 can go.
    const int32_t best = NearestVertex(PX, PY, 1, n - 2);
    if (best < 0) return false;
    DeleteVertexWithUndo(best);
    return true;
}

bool TPolyLineObject::CanDeletePointAt(int32_t PX, int32_t PY)
{
    const int32_t n = GetPointCount();
    return n > 2 && NearestVertex(PX, PY, 1, n - 2) >= 0;
}

// Index 3 gives k = 1, the midpoint between vertices 1 and 2. GetPoint is virtual, which lets a
// polygon of four vertices answer index 7: vertex 4 is vertex 0 again, so the midpoint is that of
// the closing edge. The sum is made in long double so that two large coordinates cannot overflow.
TPoint TPolyLineObject::GetGripPoint(int32_t Index) const
{
    if (Index < 0 || Index >= GetGripPointCount()) IndexOutOfRange();
    const int32_t k = Index / 2;
    if (Index % 2 == 0) return GetPoint(k);
    const TPoint a = GetPoint(k), b = GetPoint(k + 1);
    return {NearestInt((static_cast<long double>(a.X) + b.X) / 2), NearestInt((static_cast<long double>(a.Y) + b.Y) / 2)};
}

void TPolyLineObject::CreateSelectors()
{
    // A cutting line (kind 56) shows none.
    if (ObjClass != 7 && ObjClass != 8) return;
    PutVertexGrips();
}

// Grip k + 1 belongs to vertex k; MoveSelector decodes the index by the same rule.
void TPolyLineObject::PutVertexGrips()
{
    TVectPicture* p = GetPicture();
    if (!p) return;
    for (int32_t k = 0; k < GetPointCount(); ++k) {
        const TPoint v = GetAbsPoint(k);
        p->SetSelector(k + 1, new TSelector(this, v.X, v.Y, k + 1, 0, EmptyReal));
    }
}

// Index 1 is the insertion point, 2 up to the count are the other vertices, and -1 is the last
// vertex. Only -1 uses the absolute target NX, NY; the others move by DX, DY. Other indexes change
// nothing.
void TPolyLineObject::MoveSelector(int32_t Index, int32_t NX, int32_t NY, double, int32_t DX, int32_t DY)
{
    if (Index == 1) {
        // The insertion point moves; the others stay where they are on the drawing.
        X = CheckedIntAdd(X, DX);
        Y = CheckedIntAdd(Y, DY);
        // With X = 100 and an offset of 50, a move by 10 gives X = 110 and an offset of 40, so
        // that vertex is still at 150. The loop starts at 1 because vertex 0 must remain (0, 0).
        for (size_t i = 1; i < FPoints.size(); ++i) {
            FPoints[i].X = CheckedIntSub(FPoints[i].X, DX);
            FPoints[i].Y = CheckedIntSub(FPoints[i].Y, DY);
        }
    } else if (Index == -1) {
        FPoints.back() = {CheckedIntSub(NX, X), CheckedIntSub(NY, Y)};
    } else if (Index >= 2 && Index <= GetPointCount()) {
        TPoint& p = FPoints[static_cast<size_t>(Index - 1)];
        p.X = CheckedIntAdd(p.X, DX);
        p.Y = CheckedIntAdd(p.Y, DY);
    }
}

// Steps 10 units off the middle of the first edge, along the edge's direction turned from (dx, dy)
// to (-dy, dx), and asks whether that point is inside. For the edge (0, 0)-(100, 0) the tested
// point is (50, 10). A first edge of no length has no sides and gives false.
bool TPolyLineObject::IsInteriorLeft() const
{
    if (GetPointCount() < 2) return false;
    const TPoint a = FPoints[0], b = FPoints[1];
    const double dx = static_cast<double>(b.X) - a.X, dy = static_cast<double>(b.Y) - a.Y;
    const double l = std::hypot(dx, dy);
    if (l == 0) return false;
    const double tx = (a.X + b.X) / 2.0 - 10 * dy / l, ty = (a.Y + b.Y) / 2.0 + 10 * dx / l;
    return PointInPolygon(RoundRealToInt(tx), RoundRealToInt(ty), FPoints.data(), GetPointCount());
}

int32_t TPolyLineObject::SnapToPoints(int32_t& PX, int32_t& PY, int32_t Tolerance) const
{
    // Starting from Tolerance makes the limit exclusive, unlike in NearestVertex: with a tolerance
    // of 5, a vertex 4 away is taken and one 5 away is not. A tolerance of 0 or less skips the
    // loop and gives -1.
    int32_t best = -1, bestDist = Tolerance;
    for (int32_t i = 0; i < GetPointCount() && bestDist > 0; ++i) {
        const TPoint v = GetAbsPoint(i);
        const int32_t d = PointDistance(PX, PY, v.X, v.Y);
        if (d < bestDist) {
            bestDist = d;
            best = i;
        }
    }
    if (best >= 0) {
        const TPoint v = GetAbsPoint(best);
        PX = v.X;
        PY = v.Y;
    }
    return best;
}

double TPolyLineObject::GetEdgeAngle(int32_t i) const
{
    const TPoint a = GetPoint(i), b = GetPoint(i + 1);
    double angle = VectorAngle(static_cast<double>(b.X) - a.X, static_cast<double>(b.Y) - a.Y);
    // With the interior on the other side the edge is read backwards, which is half a turn more:
    // pi / 2 becomes 3 pi / 2.
    if (!IsInteriorLeft()) angle += std::numbers::pi;
    NormalizeAngle(angle);
    if (angle < 0) angle += 2 * std::numbers::pi;
    // A tiny negative angle plus 2 pi can round to 2 pi itself; it becomes 0 so that the result
    // stays below a full turn.
    if (angle >= 2 * std::numbers::pi) angle = 0;
    return angle;
}

void TPolyLineObject::Rotate(int32_t OX, int32_t OY, double S, double C)
{
    // The absolute points are taken before the base call, as the offsets are rebuilt from the X, Y
    // found after it. The polyline's own Outline is named because it has one point for each entry
    // of FPoints; the polygon's has one more, and the loop below would write past the end.
    std::vector<TPoint> abs = TPolyLineObject::Outline();
    for (TPoint& p : abs) {
        const double x = p.X, y = p.Y;
        // The turn is about the origin of the coordinates, and (OX, OY) is added afterwards. With
        // S = 1, C = 0 and the offset (100, 0), the point (10, 0) goes to (100, 10).
        p = {CheckedIntAdd(OX, RoundRealToInt(x * C - y * S)), CheckedIntAdd(OY, RoundRealToInt(x * S + y * C))};
    }
    TGraphObject::Rotate(OX, OY, S, C);
    for (size_t i = 0; i < abs.size(); ++i) FPoints[i] = {CheckedIntSub(abs[i].X, X), CheckedIntSub(abs[i].Y, Y)};
    // However the base rounded X and Y, vertex 0 has to be exactly the insertion point.
    FPoints[0] = {0, 0};
}

bool TPolyLineObject::IsInsideRect(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2)
{
    if (!TGraphObject::IsInsideRect(X1, Y1, X2, Y2)) return false;
    for (const TPoint& p : TPolyLineObject::Outline())
        if (!PointInRect(p.X, p.Y, X1, Y1, X2, Y2)) return false;
    return true;
}

bool TPolyLineObject::IntersectsRect(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, bool WithLabels)
{
    if (TGraphObject::IntersectsRect(X1, Y1, X2, Y2, WithLabels)) return true;
    const std::vector<TPoint> pts = Outline();
    // The corners may come in either order; r holds them sorted for the tests below.
    const TRect r{std::min(X1, X2), std::min(Y1, Y2), std::max(X1, X2), std::max(Y1, Y2)};
    for (size_t i = 0; i + 1 < pts.size(); ++i) {
        const TPoint a = pts[i], b = pts[i + 1];
        // Drops a segment whose bounding box misses the rectangle before the crossing test, which
        // takes a start point and a difference instead of two ends.
        if (!RectsOverlap(std::min(a.X, b.X), std::min(a.Y, b.Y), std::max(a.X, b.X), std::max(a.Y, b.Y), r.Left, r.Top,
                          r.Right, r.Bottom))
            continue;
        if (LineCrossesRect(a.X, a.Y, static_cast<double>(b.X) - a.X, static_cast<double>(b.Y) - a.Y, r)) return true;
    }
    return false;
}

bool TPolyLineObject::ShowsFill() { return FFilled && GetDrawMode() != dmMoving && DrawPictureFills; }

std::vector<TPoint> TPolyLineObject::Outline() const
{
    std::vector<TPoint> pts;
    // The spare place is for the closing point that the polygon adds.
    pts.reserve(FPoints.size() + 1);
    for (const TPoint& p : FPoints) pts.push_back({FarEnd(X, p.X), FarEnd(Y, p.Y)});
    return pts;
}

void TPolyLineObject::AddBounds(TUpdateRegion& Region)
{
    for (const TPoint& p : Outline()) Region.AddPoint(p.X, p.Y);
    if (Region.IsEmpty()) return;
    // A straight vertical or horizontal chain has no width or no height; one unit is added so that
    // the region has some. A vertical line at 50 gives 50..51.
    if (Region.MinX == Region.MaxX)
        ++Region.MaxX;
    else if (Region.MinY == Region.MaxY)
        ++Region.MaxY;
}

namespace {

// The fill without a visible outline: the pen takes the brush's colour meanwhile.
void FillOutline(TCanvas& DC, const std::vector<TPoint>& Points)
{
    // The pen is put back at the end because the caller draws the visible outline with it next.
    const TColor pen = DC.Pen->GetColor();
    DC.Pen->SetColor(DC.Brush->GetColor());
    DC.Polygon(Points);
    DC.Pen->SetColor(pen);
}

// Absolute vertices as export points; Close repeats the first one at the end.
std::vector<TDXFDWGPoint> ExportPoints(const std::vector<TPoint>& Points)
{
    // One export point for each point given. A caller that wants a closed ring adds the first
    // point itself.
    std::vector<TDXFDWGPoint> r;
    r.reserve(Points.size());
    for (const TPoint& p : Points) r.push_back({static_cast<double>(p.X), static_cast<double>(p.Y)});
    return r;
}

// The filled outline as triangles of its triangulation, then the outline.
void ExportFilled(TDXFDWGCanvas& Canvas, const std::vector<TPoint>& Ring)
{
    std::vector<int32_t> xy;
    for (const TPoint& p : Ring) {
        xy.push_back(p.X);
        xy.push_back(p.Y);
    }
    try {
        // The triangulation is done once, before the first pass of the loop, so an outline refused
        // there has sent no triangles.
        for (const TTriangle2D& t : Triangulate(PointsToLoop(xy.data(), static_cast<int32_t>(Ring.size())))) {
            const TDXFDWGPoint a{t.p[0].x, t.p[0].y}, b{t.p[1].x, t.p[1].y}, c{t.p[2].x, t.p[2].y};
            // The entity is given four corners, so a triangle repeats its third.
            Canvas.SolidEntity({a, b, c, c});
        }
    } catch (const EAssertionFailed&) {
        // No fill for an outline the tessellator refuses; the outline still goes.
    }
}

}  // namespace

// Expects the ring without a repeated first point and closes it here. PolylineEntity gets one less
// than the number of points: a triangle passes four points and the number 3.
void ExportFilledRing(TDXFDWGCanvas& Canvas, const std::vector<TPoint>& Ring)
{
    if (Ring.size() < 3) return;
    ExportFilled(Canvas, Ring);
    std::vector<TDXFDWGPoint> e = ExportPoints(Ring);
    e.push_back(e.front());
    Canvas.PolylineEntity(e.data(), static_cast<int32_t>(e.size()) - 1);
}

std::string TPolyLineObject::HintText()
{
    const TLayer* layer = GetLayer();
    return GetKindCaption(ObjClass) + ": " + (layer ? layer->GetName() : std::string());
}

// The unclosed vertices are passed on even for a polygon, whose DrawOutline closes the shape
// itself.
void TPolyLineObject::Draw(TCanvas& DC, double) { DrawOutline(DC, TPolyLineObject::Outline()); }

void TPolyLineObject::DrawTransformed(TCanvas& DC, int32_t OX, int32_t OY, double, double S, double C, double)
{
    std::vector<TPoint> pts = TPolyLineObject::Outline();
    for (TPoint& p : pts) p = RoundMapPoint(p.X, p.Y, OX, OY, S, C);
    DrawOutline(DC, std::move(pts));
}

void TPolyLineObject::DrawOutline(TCanvas& DC, std::vector<TPoint> Pts)
{
    if (Pts.size() < 2) return;
    // The fill goes first so that the line is painted over its edge.
    if (ShowsFill()) FillOutline(DC, Pts);
    DC.Polyline(Pts);
}

void TPolyLineObject::ExportToCanvas(TDXFDWGCanvas& Canvas)
{
    const std::vector<TPoint> pts = Outline();
    // Tests FFilled instead of ShowsFill, so neither dragging nor the display setting for fills
    // changes what is exported.
    if (FFilled && pts.size() >= 3) ExportFilled(Canvas, pts);
    const std::vector<TDXFDWGPoint> e = ExportPoints(pts);
    Canvas.PolylineEntity(e.data(), static_cast<int32_t>(e.size()) - 1);
}

void TPolyLineObject::Scale(double FX, double FY)
{
    TGraphObject::Scale(FX, FY);
    // Each offset is scaled from the insertion point by itself, so rounding does not add up along
    // the chain. Vertex 0 stays (0, 0) under any finite factor.
    for (TPoint& p : FPoints) {
        p.X = RoundRealToInt(p.X * FX);
        p.Y = RoundRealToInt(p.Y * FY);
    }
}

// With the axis at A = 100, X = 130 goes to 70 and an offset of 20 to -20, so the vertex at 150
// lands on 50. The vertex order is kept, which reverses the winding; IsInteriorLeft works the side
// out anew on each call.
void TPolyLineObject::MirrorX(int32_t A)
{
    TGraphObject::MirrorX(A);
    X = CheckedIntSub(CheckedIntMul(2, A), X);
    for (TPoint& p : FPoints) p.X = CheckedIntSub(0, p.X);
}

void TPolyLineObject::MirrorY(int32_t A)
{
    TGraphObject::MirrorY(A);
    Y = CheckedIntSub(CheckedIntMul(2, A), Y);
    for (TPoint& p : FPoints) p.Y = CheckedIntSub(0, p.Y);
}

int32_t TPolyLineObject::DistanceTo(int32_t PX, int32_t PY, bool Option, bool WithLabels)
{
    // The base's answer is the starting value and stands alone when there is a single vertex and
    // no segment to measure.
    int32_t best = TGraphObject::DistanceTo(PX, PY, Option, WithLabels);
    const std::vector<TPoint> pts = Outline();
    for (size_t i = 0; i + 1 < pts.size(); ++i)
        best = std::min(best, PointSegmentDistance(PX, PY, pts[i].X, pts[i].Y, pts[i + 1].X, pts[i + 1].Y));
    return best;
}

TGraphObject* TPolyLineObject::CopyTo(std::vector<TLayer*>* Layers, TVectPicture* Picture, TGraphObject*& Target)
{
    TGraphObject* copy = TGraphObject::CopyTo(Layers, Picture, Target);
    // The vertices are added to what the base made. If it made nothing, the cast gives null and
    // null is returned.
    if (auto* poly = dynamic_cast<TPolyLineObject*>(copy)) poly->FPoints = FPoints;
    return copy;
}

std::unique_ptr<TGraphObject> TPolyLineObject::NewOfClass(int32_t AX, int32_t AY) const
{
    return std::make_unique<TPolyLineObject>(AX, AY);
}

TPolygonObject::TPolygonObject(int32_t AX, int32_t AY) : TPolyLineObject(AX, AY) { ObjClass = 52; }

// The base constructor has just set 7 or 8 from the stored fill flag, so the polygon's kind must
// be set after it.
TPolygonObject::TPolygonObject(TObjectStream& S) : TPolyLineObject(S) { ObjClass = 52; }

void TPolygonObject::SetFilled(bool Value)
{
    // Goes past the polyline's version, which would choose between 7 and 8; a polygon has one
    // kind, filled or not.
    TGraphObject::SetFilled(Value);
    ObjClass = 52;
}

std::vector<TPoint> TPolygonObject::Outline() const
{
    std::vector<TPoint> pts = TPolyLineObject::Outline();
    // Four vertices give five points. Two vertices stay as they are, since closing them would run
    // back over the same segment.
    if (pts.size() > 2) pts.push_back(pts.front());
    return pts;
}

// Lets callers take vertex i + 1 for the closing edge without a special case, as GetEdgeAngle and
// GetGripPoint do. Any other index outside the list still raises the error.
TPoint TPolygonObject::GetPoint(int32_t i) const
{
    return TPolyLineObject::GetPoint(i == GetPointCount() ? 0 : i);
}

void TPolygonObject::SetPoint(int32_t i, const TPoint& P) { TPolyLineObject::SetPoint(i == GetPointCount() ? 0 : i, P); }

// The inherited version puts grips only on kinds 7 and 8, so it would show none for a polygon.
void TPolygonObject::CreateSelectors() { PutVertexGrips(); }

bool TPolygonObject::CanDeletePointAt(int32_t PX, int32_t PY)
{
    return GetPointCount() >= 4 && NearestVertex(PX, PY, 0, GetPointCount() - 1) >= 0;
}

bool TPolygonObject::DeletePointAt(int32_t PX, int32_t PY)
{
    // Three vertices must remain, so four is the least that can lose one. Unlike in a polyline,
    // vertex 0 is among the candidates.
    if (GetPointCount() < 4) return false;
    const int32_t best = NearestVertex(PX, PY, 0, GetPointCount() - 1);
    if (best < 0) return false;
    if (best != 0) {
        DeleteVertexWithUndo(best);
        return true;
    }
    // Vertex 0 is the insertion point: the next one takes its place, and the undo step keeps
    // the removed vertex relative to that new place.
    const TPoint next = FPoints[1];
    // If the next vertex is at (30, 0), the step keeps (-30, 0): X then grows by 30, and the
    // removed vertex is still described at its old place.
    TVectPicture* picture = GetPicture();
    if (picture && picture->IsUndoRecording())
        picture->GetUndo()->Add(new jwgraph::TUndoGlueObject(this, 0, CheckedIntSub(0, next.X), CheckedIntSub(0, next.Y)));
    DeletePoint(0);
    {
        // This has to be a copy: the loop turns FPoints[0] into (0, 0) on its first pass, and the
        // later vertices still need the old value.
        const TPoint first = FPoints[0];
        X = CheckedIntAdd(X, first.X);
        Y = CheckedIntAdd(Y, first.Y);
        for (TPoint& p : FPoints) p = {CheckedIntSub(p.X, first.X), CheckedIntSub(p.Y, first.Y)};
    }
    return true;
}

bool TPolygonObject::InsertPointAt(int32_t PX, int32_t PY)
{
    // The closing edge takes part through a temporary copy of vertex 0 at the end, removed in
    // every case (a new vertex always goes before it).
    FPoints.push_back(FPoints.front());
    // In a triangle the copy sits at index 3 and the closing edge is segment 2. A vertex put there
    // takes index 3 and pushes the copy to 4, where pop_back removes it.
    int32_t i = -1;
    try {
        i = InsertAtNearestSegment(PX, PY);
    } catch (...) {
        FPoints.pop_back();
        throw;
    }
    FPoints.pop_back();
    if (i < 0) return false;
    AddInsertStep(i);
    return true;
}

// A polygon let go with fewer than three vertices is deleted from its picture, unless it is still
// being drawn or an undo or redo step is running.
void TPolygonObject::Deselect()
{
    TVectPicture* p = GetPicture();
    const bool drawn = GlobalDrawConfig && GlobalDrawConfig->ConstructionObject == this;
    // An undo or redo step puts objects back as they were; it is not the user letting go.
    const bool replaying = p && ((p->GetUndo() && p->GetUndo()->Busy) || (p->GetRedo() && p->GetRedo()->Busy));
    if (GetPointCount() < 3 && !drawn && !replaying && p) {
        p->DeleteObject(this);
        // Returns at once, so no member is used after the picture was told to delete the object.
        return;
    }
    TPolyLineObject::Deselect();
}

void TPolygonObject::DrawOutline(TCanvas& DC, std::vector<TPoint> pts)
{
    if (pts.size() < 2) return;
    if (ShowsFill() && pts.size() > 2) FillOutline(DC, pts);
    if (pts.size() == 2) {
        DC.Polyline(pts);
    } else if (FFilled) {
        DC.Polygon(pts);
    } else {
        // Polyline leaves its ends open, so the first point is added to draw the closing edge.
        pts.push_back(pts.front());
        DC.Polyline(pts);
    }
}

void TPolygonObject::ExportToCanvas(TDXFDWGCanvas& Canvas)
{
    // The fill is triangulated from the unclosed vertices, without a doubled point; the ring is
    // closed only afterwards, for the line.
    std::vector<TPoint> pts = TPolyLineObject::Outline();
    if (FFilled && pts.size() >= 3) ExportFilled(Canvas, pts);
    pts.push_back(pts.front());
    const std::vector<TDXFDWGPoint> e = ExportPoints(pts);
    Canvas.PolylineEntity(e.data(), static_cast<int32_t>(e.size()) - 1);
}

bool TPolygonObject::ContainsPoint(int32_t PX, int32_t PY) const
{
    return PointInPolygon(CheckedIntSub(PX, X), CheckedIntSub(PY, Y), FPoints.data(), GetPointCount());
}

bool TPolygonObject::IntersectsRect(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, bool WithLabels)
{
    if (TPolyLineObject::IntersectsRect(X1, Y1, X2, Y2, WithLabels)) return true;
    // A small rectangle wholly inside the polygon crosses no edge. It then counts as touched only
    // if the fill is shown, and testing its corners is enough to tell.
    return ShowsFill() && (ContainsPoint(X1, Y1) || ContainsPoint(X2, Y2));
}

TPolyLoop2D TPolygonObject::RelativeLoop() const
{
    std::vector<int32_t> xy;
    xy.reserve(FPoints.size() * 2);
    for (const TPoint& p : FPoints) {
        xy.push_back(p.X);
        xy.push_back(p.Y);
    }
    return PointsToLoop(xy.data(), GetPointCount());
}

bool TPolygonObject::GetConnectionPoint(int32_t& PX, int32_t& PY, double& Angle, const TGraphObject*, int32_t)
{
    if (FPoints.empty()) return false;
    int32_t edge = -1;
    // The difference is taken in double before narrowing to float. With X = 100000000 and PX =
    // 100000003 the 3 survives, whereas a float could not tell the two absolute values apart.
    const TPoint2D rel{static_cast<float>(static_cast<double>(PX) - X), static_cast<float>(static_cast<double>(PY) - Y)};
    const TPoint2D p = NearestPointOnPolygon(RelativeLoop(), rel, edge);
    // Nothing has been written to PX, PY or Angle yet, so a failure leaves the caller's values
    // alone.
    if (edge < 0) return false;
    PX = CheckedIntAdd(X, RoundRealToInt(p.x));
    PY = CheckedIntAdd(Y, RoundRealToInt(p.y));
    Angle = GetEdgeAngle(edge);
    return true;
}

void TPolygonObject::GetLabelAnchor(int32_t& AX, int32_t& AY)
{
    const TPolyLoop2D loop = RelativeLoop();
    // If the centroid is refused, c keeps this far point and the test below chooses the bounding
    // box.
    TPoint2D c = FarPoint;
    try {
        c = PolygonCentroid(loop);
    } catch (const EAssertionFailed&) {
    }
    // The bounds of the vertices themselves: the loop's bounds give the far point below three.
    int32_t minX = FPoints[0].X, maxX = minX, minY = FPoints[0].Y, maxY = minY;
    for (const TPoint& p : FPoints) {
        minX = std::min(minX, p.X);
        maxX = std::max(maxX, p.X);
        minY = std::min(minY, p.Y);
        maxY = std::max(maxY, p.Y);
    }
    if (!std::isfinite(c.x) || !std::isfinite(c.y) || c.x == FarCoord || c.y == FarCoord) {
        // No area, no centroid: the middle of the bounding box.
        AX = CheckedIntAdd(X, NearestInt((static_cast<long double>(minX) + maxX) / 2));
        AY = CheckedIntAdd(Y, NearestInt((static_cast<long double>(minY) + maxY) / 2));
        return;
    }
    // The anchor lies a quarter of the height below the centroid in y value: with vertices from 0
    // to 80 and a centroid at 40 it is at 20.
    const double h = static_cast<double>(maxY) - minY;
    AX = CheckedIntAdd(X, RoundRealToInt(c.x));
    AY = CheckedIntAdd(Y, RoundRealToInt(c.y - h / 4));
}

bool TPolygonObject::CutByPolyline(TPolyLineObject* Line, std::vector<TGraphObject*>& NewObjects)
{
    std::vector<std::vector<TPoint>> pieces;
    std::vector<TPoint> line;
    for (int32_t i = 0; i < Line->GetPointCount(); ++i) line.push_back(Line->TPolyLineObject::GetPoint(i));
    try {
        // FPoints is still whole here, so both ways of returning false leave the polygon as it
        // was; only the exception brings a message.
        if (!SplitPolygonByPolyline(FPoints, {X, Y}, line, {Line->X, Line->Y}, pieces)) return false;
    } catch (const ESplitPolylineOut&) {
        ShowMessageBoxExt(LoadMessage(10610), MessageTitles[mtPlain], mbsOk);
        return false;
    }
    // Must follow the split, which reads FPoints. Copies made below therefore start with one
    // vertex.
    ClearPoints();
    const auto appendFrom = [](TPolygonObject* To, const std::vector<TPoint>& Piece, int32_t OX, int32_t OY) {
        // Starts at 1 because the first point of a piece is the insertion point of the object that
        // receives it. For piece 0, X and Y are not changed, so that piece is taken to begin at
        // the polygon's own insertion point.
        for (size_t k = 1; k < Piece.size(); ++k) {
            const TPoint p{CheckedIntAdd(Piece[k].X, OX), CheckedIntAdd(Piece[k].Y, OY)};
            // A point equal to the last one added is skipped, so no edge of zero length arises
            // between neighbours.
            if (To->GetAbsPoint(To->GetPointCount() - 1) == p) continue;
            To->AppendPoint(p.X, p.Y);
        }
    };
    TVectPicture* picture = GetPicture();
    // Runs from the last piece down to 0, so this polygon gets its own vertices only after the
    // copies have been made from it.
    for (size_t i = pieces.size(); i-- > 0;) {
        if (i == 0) {
            appendFrom(this, pieces[0], X, Y);
            continue;
        }
        if (pieces[i].size() < 3) continue;
        TGraphObject* target = nullptr;
        auto* copy = dynamic_cast<TPolygonObject*>(CopyTo(nullptr, picture, target));
        if (!copy) continue;
        // Holds the copy until a layer accepts it; with no layer, or when Add refuses, it is freed
        // here and not reported in NewObjects.
        std::unique_ptr<TGraphObject> owned(copy);
        // The pieces are relative to this polygon: with X = 100, a first point of 20 puts the copy
        // at 120, and appendFrom stores the rest relative to that.
        copy->X = CheckedIntAdd(pieces[i][0].X, X);
        copy->Y = CheckedIntAdd(pieces[i][0].Y, Y);
        copy->ClearPoints();
        appendFrom(copy, pieces[i], X, Y);
        TLayer* layer = picture ? picture->GetCurLayer() : nullptr;
        if (!layer) layer = GetLayer();
        if (layer && layer->Add(copy)) {
            owned.release();
            NewObjects.push_back(copy);
        }
    }
    return true;
}

// A polygon the line does not cut is passed over and the rest are still tried: three polygons with
// one missed give 2. When none is cut the line stays in its picture.
int32_t CutPolygonsByPolyline(const std::vector<TPolygonObject*>& Polygons, TPolyLineObject* Line,
                              std::vector<TGraphObject*>& NewObjects)
{
    if (!Line) return 0;
    int32_t cut = 0;
    for (TPolygonObject* p : Polygons)
        if (p->CutByPolyline(Line, NewObjects)) ++cut;
    // The line serves every polygon of the command before it goes.
    if (cut > 0)
        if (TVectPicture* picture = Line->GetPicture()) picture->DeleteObject(Line, false, true);
    return cut;
}

// Kind 56 is neither 7 nor 8, so the inherited CreateSelectors gives the line no grips.
TDividePolyLineObject::TDividePolyLineObject(int32_t AX, int32_t AY) : TPolyLineObject(AX, AY) { ObjClass = 56; }

void TDividePolyLineObject::SetFilled(bool Value)
{
    TGraphObject::SetFilled(Value);
    ObjClass = 56;
}

// Without this override the inherited version would return a plain polyline, with kind 7 and
// grips.
std::unique_ptr<TGraphObject> TDividePolyLineObject::NewOfClass(int32_t AX, int32_t AY) const
{
    return std::make_unique<TDividePolyLineObject>(AX, AY);
}

std::unique_ptr<TGraphObject> TPolygonObject::NewOfClass(int32_t AX, int32_t AY) const
{
    return std::make_unique<TPolygonObject>(AX, AY);
}
