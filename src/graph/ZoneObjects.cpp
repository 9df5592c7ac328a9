#include "graph/ZoneObjects.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "foundation/DXFDWGCanvas.h"
#include "foundation/EmptyValues.h"
#include "foundation/ObjStream.h"
#include "foundation/TextToValue.h"
#include "graph/EngineDrawing.h"
#include "foundation/GlobalDrawConfig.h"
#include "graph/LabelObjects.h"
#include "graph/Layer.h"
#include "foundation/PlaneGeometry.h"
#include "graph/Selector.h"
#include "graph/VectPicture.h"
#include "platform/gui/Controls.h"
#include "platform/gui/Messages.h"
#include "platform/rtl/RtlConsts.h"
#include "platform/rtl/RtlMath.h"
#include "platform/rtl/StrTables.h"

namespace {

constexpr double DegToRad = std::numbers::pi / 180;

double Direction(TPoint From, TPoint To)
{
    return std::atan2(static_cast<double>(To.Y) - From.Y, static_cast<double>(To.X) - From.X);
}

void PutZoneGrip(TGraphObject* Owner, int32_t Position, int32_t X, int32_t Y, int32_t Kind, double Angle)
{
    TVectPicture* p = Owner->GetPicture();
    if (!p) return;
    p->SetSelector(Position, new TSelector(Owner, X, Y, Position, Kind, Angle));
}

// Segments A-B and C-D cross or touch.
bool SegmentsCross(TPoint A, TPoint B, TPoint C, TPoint D)
{
    const auto cross = [](TPoint o, TPoint p, TPoint q) {
        return (static_cast<double>(p.X) - o.X) * (static_cast<double>(q.Y) - o.Y) -
               (static_cast<double>(p.Y) - o.Y) * (static_cast<double>(q.X) - o.X);
    };
    const double d1 = cross(C, D, A), d2 = cross(C, D, B), d3 = cross(A, B, C), d4 = cross(A, B, D);
    if (((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0))) return true;
    const auto onSegment = [](TPoint a, TPoint b, TPoint p) {
        return std::min(a.X, b.X) <= p.X && p.X <= std::max(a.X, b.X) && std::min(a.Y, b.Y) <= p.Y &&
               p.Y <= std::max(a.Y, b.Y);
    };
    return (d1 == 0 && onSegment(C, D, A)) || (d2 == 0 && onSegment(C, D, B)) || (d3 == 0 && onSegment(A, B, C)) ||
           (d4 == 0 && onSegment(A, B, D));
}

// |PA| + |PB| - |AB| < 1.
bool LiesOnSegment(TPoint P, TPoint A, TPoint B)
{
    const auto d = [](TPoint a, TPoint b) { return std::hypot(double(a.X) - b.X, double(a.Y) - b.Y); };
    return d(P, A) + d(P, B) - d(A, B) < 1;
}

double ShoelaceArea(const std::vector<TPoint>& P)
{
    double s = 0;
    for (size_t i = 0; i < P.size(); ++i) {
        const TPoint a = P[i], b = P[(i + 1) % P.size()];
        s += static_cast<double>(a.X) * b.Y - static_cast<double>(b.X) * a.Y;
    }
    return std::abs(s) / 2;
}

TColor Darker(TColor C)
{
    const auto part = [&](int shift) { return std::max(0, static_cast<int>((C >> shift) & 0xFF) - 20) << shift; };
    return static_cast<TColor>((C & 0xFF000000) | part(0) | part(8) | part(16));
}

}  // namespace

// --- TBorderAreaData ---

TBorderAreaData::TBorderAreaData(TObjectStream& S) : TStreamableObject(S)
{
    Width = S.ReadInteger();
    DefaultValue = S.ReadInteger();
}

void TBorderAreaData::Store(TObjectStream& S)
{
    S.WriteInteger(Width);
    S.WriteInteger(DefaultValue);
}

// --- TZoneCustom_Plan ---

TZoneCustom_Plan::TZoneCustom_Plan(TObjectStream& S) : TPolygonObject(S) { EdgeMoveConstrained = S.ReadByte() != 0; }

void TZoneCustom_Plan::Store(TObjectStream& S)
{
    TPolygonObject::Store(S);
    S.WriteByte(EdgeMoveConstrained ? 1 : 0);
}

int32_t TZoneCustom_Plan::NeighbourIndex(int32_t i, int32_t Step) const
{
    const int32_t n = GetPointCount();
    const int64_t r = IsInteriorLeft() ? int64_t(i) + Step : int64_t(i) - Step;
    return static_cast<int32_t>(((r % n) + n) % n);
}

double TZoneCustom_Plan::VertexAngle(int32_t i) const
{
    const TPoint p = FPoints[static_cast<size_t>(i)];
    const TPoint prev = FPoints[static_cast<size_t>(NeighbourIndex(i, -1))];
    const TPoint next = FPoints[static_cast<size_t>(NeighbourIndex(i, 1))];
    // From the leg to the next vertex round to the leg to the previous one, the interior lying
    // on the left of the walk.
    double a = (Direction(p, prev) - Direction(p, next)) / DegToRad;
    while (a < 0) a += 360;
    while (a >= 360) a -= 360;
    return a;
}

void TZoneCustom_Plan::Draw(TCanvas& DC, double Scale)
{
    const int32_t n = GetPointCount();
    if (ShowsFill() && n >= 3 && GetHatchStyle() != 1) {
        EnsurePointBuffer(n);
        std::vector<TPoint>& buf = EnginePoints();
        for (int32_t i = 0; i < n; ++i) buf[static_cast<size_t>(i)] = GetAbsPoint(i);
        const int32_t width = DC.Pen->GetWidth();
        const TColor pen = DC.Pen->GetColor();
        DC.Pen->SetWidth(0);
        if (GetDrawMode() == dmNormal) DC.Pen->SetColor(DC.Brush->GetColor());
        HatchPolygon(DC, n, GetHatchStyle(), std::max(Scale, 1.0), 10);
        DC.Pen->SetWidth(width);
        DC.Pen->SetColor(pen);
    }
    TPolygonObject::Draw(DC, Scale);
}

void TZoneCustom_Plan::CreateSelectors()
{
    TPolygonObject::CreateSelectors();
    const int32_t n = GetPointCount();
    for (int32_t i = 0; i < n; ++i) {
        const TPoint a = GetAbsPoint(i), b = GetAbsPoint((i + 1) % n);
        if (a == b) continue;
        PutZoneGrip(this, n + 1 + i, NearestInt((static_cast<long double>(a.X) + b.X) / 2),
                    NearestInt((static_cast<long double>(a.Y) + b.Y) / 2), 17, EmptyReal);
    }
}

void TZoneCustom_Plan::MoveSelector(int32_t Index, int32_t NX, int32_t NY, double Direction, int32_t DX, int32_t DY)
{
    const int32_t n = GetPointCount();
    if (Index <= n) {
        TPolygonObject::MoveSelector(Index, NX, NY, Direction, DX, DY);
        return;
    }
    if (Index > 2 * n) return;
    const int32_t s = Index - n - 1, e = (s + 1) % n;
    std::vector<TPoint> abs;
    for (int32_t i = 0; i < n; ++i) abs.push_back(GetAbsPoint(i));
    int32_t ox = DX, oy = DY;
    const bool across = EdgeMoveConstrained || IsKeyHeld(VK_SHIFT) || (GlobalDrawConfig && GlobalDrawConfig->Orto);
    if (across) {
        // Only the part of the move across the edge: the mouse's offset from its foot on the
        // edge's line.
        int32_t fx = NX, fy = NY;
        PerpendicularFoot(fx, fy, abs[static_cast<size_t>(s)].X, abs[static_cast<size_t>(s)].Y,
                          abs[static_cast<size_t>(e)].X, abs[static_cast<size_t>(e)].Y);
        ox = CheckedIntSub(NX, fx);
        oy = CheckedIntSub(NY, fy);
    }
    for (int32_t v : {s, e}) {
        TPoint& p = abs[static_cast<size_t>(v)];
        p = {CheckedIntAdd(p.X, ox), CheckedIntAdd(p.Y, oy)};
    }
    X = abs[0].X;
    Y = abs[0].Y;
    for (int32_t i = 0; i < n; ++i)
        FPoints[static_cast<size_t>(i)] = {CheckedIntSub(abs[static_cast<size_t>(i)].X, X),
                                           CheckedIntSub(abs[static_cast<size_t>(i)].Y, Y)};
}

bool TZoneCustom_Plan::GetConnectionPoint(int32_t& PX, int32_t& PY, double& Angle, const TGraphObject* Connecting,
                                          int32_t Tolerance)
{
    if (!TPolygonObject::GetConnectionPoint(PX, PY, Angle, Connecting, Tolerance)) return false;
    // These kinds take any point of the edge.
    static constexpr int32_t anywhere[] = {86, 87, 88, 89, 90, 110, 111, 115};
    if (!Connecting || std::find(std::begin(anywhere), std::end(anywhere), Connecting->ObjClass) == std::end(anywhere))
        SnapToPoints(PX, PY, Tolerance);
    return true;
}

TGraphObject* TZoneCustom_Plan::CopyTo(std::vector<TLayer*>* Layers, TVectPicture* Picture, TGraphObject*& Target)
{
    TGraphObject* copy = TPolygonObject::CopyTo(Layers, Picture, Target);
    if (auto* z = dynamic_cast<TZoneCustom_Plan*>(copy)) z->EdgeMoveConstrained = EdgeMoveConstrained;
    return copy;
}

std::unique_ptr<TGraphObject> TZoneCustom_Plan::NewOfClass(int32_t AX, int32_t AY) const
{
    return std::make_unique<TZoneCustom_Plan>(AX, AY);
}

// --- TZoneWithBorderArea ---

TZoneWithBorderArea::TZoneWithBorderArea(int32_t AX, int32_t AY) : TZoneCustom_Plan(AX, AY) { ResetPoints(); }

TZoneWithBorderArea::TZoneWithBorderArea(TObjectStream& S) : TZoneCustom_Plan(S)
{
    const int32_t n = GetPointCount();
    if (static_cast<int64_t>(n) * 8 > S.GetSize() - S.GetPosition()) throw EReadError(LoadStr(SReadError));
    for (int32_t i = 0; i < n; ++i) {
        auto r = std::make_unique<TBorderAreaData>(S);
        r->Owner = this;
        FRecords.push_back(std::move(r));
    }
}

void TZoneWithBorderArea::Store(TObjectStream& S)
{
    TZoneCustom_Plan::Store(S);
    for (const auto& r : FRecords) r->Store(S);
}

void TZoneWithBorderArea::ResetPoints()
{
    TZoneCustom_Plan::ResetPoints();
    FRecords.clear();
    FRecords.push_back(std::make_unique<TBorderAreaData>());
    FRecords.back()->Owner = this;
}

void TZoneWithBorderArea::InsertPoint(int32_t Index, int32_t AX, int32_t AY)
{
    TZoneCustom_Plan::InsertPoint(Index, AX, AY);
    auto r = std::make_unique<TBorderAreaData>();
    r->Owner = this;
    FRecords.insert(FRecords.begin() + std::clamp<int32_t>(Index, 0, RecordCount()), std::move(r));
}

void TZoneWithBorderArea::DeletePoint(int32_t Index)
{
    if (Index < 0 || Index >= GetPointCount()) return;
    TZoneCustom_Plan::DeletePoint(Index);
    if (Index < RecordCount()) FRecords.erase(FRecords.begin() + Index);
}

int32_t TZoneWithBorderArea::GetBorderAreaWidth(int32_t i) const
{
    return i >= 0 && i < RecordCount() ? FRecords[static_cast<size_t>(i)]->Width : EmptyInt;
}

TPoint TZoneWithBorderArea::InnerCorner(int32_t v, int32_t Width) const
{
    const TPoint p = GetAbsPoint(v);
    const TPoint next = GetAbsPoint(NeighbourIndex(v, 1));
    const double a = VertexAngle(v) * 0.5 * DegToRad;
    const double h = std::abs(std::sin(a)) >= 0.0001 ? Width / std::sin(a) : 0;
    const double d = p == next ? 0 : Direction(p, next);
    return {RoundRealToInt(p.X + std::cos(d + a) * h), RoundRealToInt(p.Y + std::sin(d + a) * h)};
}

std::vector<TPoint> TZoneWithBorderArea::GetBorderAreaCorners(int32_t i) const
{
    const int32_t w = GetBorderAreaWidth(i);
    if (GetPointCount() < 3 || w == EmptyInt || w == 0) return {};
    const int32_t next = NeighbourIndex(i, 1);
    return {GetAbsPoint(i), InnerCorner(i, w), InnerCorner(next, w), GetAbsPoint(next)};
}

double TZoneWithBorderArea::GetMaxBorderAreaWidth(int32_t i) const
{
    // The bisectors at both ends meet at distance L / (cot a1 + cot a2) from the edge; this
    // holds at a straight (180 degree) corner too, where the cotangent is 0.
    const int32_t next = NeighbourIndex(i, 1);
    const TPoint a = GetAbsPoint(i), b = GetAbsPoint(next);
    const double l = std::hypot(double(b.X) - a.X, double(b.Y) - a.Y);
    const double a1 = VertexAngle(next) * 0.5 * DegToRad, a2 = VertexAngle(i) * 0.5 * DegToRad;
    if (std::sin(a1) == 0 || std::sin(a2) == 0) return 0;
    const double sum = std::cos(a1) / std::sin(a1) + std::cos(a2) / std::sin(a2);
    if (!(sum > 1e-12)) return 0;
    return l / sum;
}

int32_t TZoneWithBorderArea::SetBorderAreaWidth(int32_t i, int32_t Width)
{
    if (i < 0 || i >= RecordCount()) return EmptyInt;
    TBorderAreaData& r = *FRecords[static_cast<size_t>(i)];
    r.Width = Width;
    const std::vector<TPoint> c = GetBorderAreaCorners(i);
    if (c.size() == 4 && SegmentsCross(c[0], c[1], c[3], c[2])) {
        const double limit = GetMaxBorderAreaWidth(i);
        if (limit > 0) r.Width = RoundRealToInt(limit);
    }
    return r.Width;
}

double TZoneWithBorderArea::GetBorderAreaArea(int32_t i) const
{
    const std::vector<TPoint> c = GetBorderAreaCorners(i);
    return c.empty() ? 0 : ShoelaceArea({c[3], c[2], c[1], c[0]});
}

double TZoneWithBorderArea::GetBorderAreasArea() const
{
    double s = 0;
    for (int32_t i = 0; i < RecordCount(); ++i) s += GetBorderAreaArea(i);
    return s;
}

void TZoneWithBorderArea::Draw(TCanvas& DC, double Scale)
{
    TZoneCustom_Plan::Draw(DC, Scale);
    if (GetPointCount() < 3) return;
    for (int32_t i = 0; i < RecordCount(); ++i) {
        const std::vector<TPoint> c = GetBorderAreaCorners(i);
        if (c.empty()) continue;
        if (ShowsFill()) {
            EnsurePointBuffer(5);
            std::vector<TPoint>& buf = EnginePoints();
            for (size_t k = 0; k < 4; ++k) buf[k] = c[k];
            buf[4] = c[0];
            const int32_t width = DC.Pen->GetWidth();
            const TColor pen = DC.Pen->GetColor();
            DC.Pen->SetWidth(0);
            if (GetDrawMode() == dmNormal) DC.Pen->SetColor(Darker(DC.Brush->GetColor()));
            HatchPolygon(DC, 5, 7, 1.0, 5);
            DC.Pen->SetWidth(width);
            DC.Pen->SetColor(pen);
        }
        DC.Polyline(c);
    }
}

void TZoneWithBorderArea::ExportToCanvas(TDXFDWGCanvas& Canvas)
{
    TZoneCustom_Plan::ExportToCanvas(Canvas);
    if (GetPointCount() <= 2) return;
    for (int32_t i = 0; i < RecordCount(); ++i) {
        const std::vector<TPoint> c = GetBorderAreaCorners(i);
        if (!c.empty()) ExportFilledRing(Canvas, c);
    }
}

void TZoneWithBorderArea::CreateSelectors()
{
    TZoneCustom_Plan::CreateSelectors();
    const int32_t n = GetPointCount();
    for (int32_t i = 0; i < n && i < RecordCount(); ++i) {
        const int32_t w = GetBorderAreaWidth(i);
        const int32_t next = NeighbourIndex(i, 1);
        TPoint a = GetAbsPoint(i), b = GetAbsPoint(next);
        if (w != EmptyInt && w >= 1) {
            const std::vector<TPoint> c = GetBorderAreaCorners(i);
            if (c.size() == 4) {
                a = c[1];
                b = c[2];
            }
        }
        const double t = (w == EmptyInt || w < 10) ? 0.33 : 0.5;
        PutZoneGrip(this, 2 * n + 2 + i, RoundRealToInt(a.X + (double(b.X) - a.X) * t),
                    RoundRealToInt(a.Y + (double(b.Y) - a.Y) * t), 18, Direction(GetAbsPoint(i), GetAbsPoint(next)));
    }
}

void TZoneWithBorderArea::MoveSelector(int32_t Index, int32_t NX, int32_t NY, double Dir, int32_t DX, int32_t DY)
{
    const int32_t n = GetPointCount();
    if (Index >= 2 * n + 2 && Index < 3 * n + 2) {
        const int32_t i = Index - 2 * n - 2;
        int32_t w = 0;
        if (ContainsPoint(NX, NY)) {
            const TPoint a = GetAbsPoint(i), b = GetAbsPoint(NeighbourIndex(i, 1));
            const double l = std::hypot(double(b.X) - a.X, double(b.Y) - a.Y);
            if (l > 0)
                w = RoundRealToInt(std::abs((double(b.X) - a.X) * (double(NY) - a.Y) - (double(b.Y) - a.Y) * (double(NX) - a.X)) / l);
        }
        SetBorderAreaWidth(i, w);
    } else {
        TZoneCustom_Plan::MoveSelector(Index, NX, NY, Dir, DX, DY);
    }
    // Widths that no longer fit the moved outline shrink.
    for (int32_t i = 0; i < RecordCount(); ++i) SetBorderAreaWidth(i, GetBorderAreaWidth(i));
}

TGraphObject* TZoneWithBorderArea::CopyTo(std::vector<TLayer*>* Layers, TVectPicture* Picture, TGraphObject*& Target)
{
    TGraphObject* copy = TZoneCustom_Plan::CopyTo(Layers, Picture, Target);
    if (auto* z = dynamic_cast<TZoneWithBorderArea*>(copy)) {
        z->FRecords.clear();
        for (const auto& r : FRecords) {
            auto c = std::make_unique<TBorderAreaData>();
            c->Width = r->Width;
            c->DefaultValue = r->DefaultValue;
            c->Owner = z;
            z->FRecords.push_back(std::move(c));
        }
    }
    return copy;
}

std::unique_ptr<TGraphObject> TZoneWithBorderArea::NewOfClass(int32_t AX, int32_t AY) const
{
    return std::make_unique<TZoneWithBorderArea>(AX, AY);
}

bool TZoneWithBorderArea::CutByPolyline(TPolyLineObject* Line, std::vector<TGraphObject*>& NewObjects)
{
    // The former edges in their records' order (vertex j to its next neighbour), absolute.
    struct TFormer {
        TPoint A, B;
        int32_t Width;
    };
    std::vector<TFormer> former;
    for (int32_t j = 0; j < RecordCount() && j < GetPointCount(); ++j)
        former.push_back({GetAbsPoint(j), GetAbsPoint(NeighbourIndex(j, 1)), GetBorderAreaWidth(j)});
    const size_t before = NewObjects.size();
    if (!TZoneCustom_Plan::CutByPolyline(Line, NewObjects)) return false;
    std::vector<TZoneWithBorderArea*> zones{this};
    for (size_t k = before; k < NewObjects.size(); ++k)
        if (auto* z = dynamic_cast<TZoneWithBorderArea*>(NewObjects[k])) zones.push_back(z);
    for (TZoneWithBorderArea* z : zones)
        for (int32_t i = 0; i < z->RecordCount(); ++i) {
            const TPoint a = z->GetAbsPoint(i), b = z->GetAbsPoint(z->NeighbourIndex(i, 1));
            int32_t w = 0;
            for (const TFormer& f : former)
                if (LiesOnSegment(a, f.A, f.B) && LiesOnSegment(b, f.A, f.B)) {
                    w = f.Width;
                    break;
                }
            z->SetBorderAreaWidth(i, w);
        }
    return true;
}

namespace {

// The picture of the zone's layer, when the label is a label and the zone is drawn normally.
TVectPicture* ZoneLabelPicture(TGraphObject& Zone, TGraphObject* Label)
{
    if (!dynamic_cast<TCustomLabelObject*>(Label) || Zone.GetDrawMode() != dmNormal || !Zone.GetLayer())
        return nullptr;
    return Zone.GetLayer()->GetPicture();
}

}  // namespace

void TZoneCustom_Plan::LabelChanged(TGraphObject* Label)
{
    TPolygonObject::LabelChanged(Label);
    if (TVectPicture* picture = ZoneLabelPicture(*this, Label)) picture->AddChanged(this);
}

void TZoneCustom_Plan::LabelRemoved(TGraphObject* Label)
{
    TPolygonObject::LabelRemoved(Label);
    if (TVectPicture* picture = ZoneLabelPicture(*this, Label)) picture->RemoveChanged(this);
}
