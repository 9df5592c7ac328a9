#include "graph/EllipseObjects.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>

#include "foundation/DXFDWGCanvas.h"
#include "foundation/EmptyValues.h"
#include "foundation/Formatting.h"
#include "foundation/NumUtils.h"
#include "foundation/ObjStream.h"
#include "foundation/TextToValue.h"
#include "foundation/GlobalDrawConfig.h"
#include "graph/Layer.h"
#include "foundation/PlaneGeometry.h"
#include "graph/PointObjects.h"
#include "graph/Selector.h"
#include "graph/VectPicture.h"
#include "platform/rtl/RtlMath.h"

namespace {

constexpr double RoundPi = std::numbers::pi;

// Grip moves keep the extent within what the arc primitives handle.
constexpr double RoundExtentLimit = 32000;

// The distance beyond which a curved shape is not looked at closely.
int32_t RoundPickTolerance() { return GlobalDrawConfig ? GlobalDrawConfig->MaxSelectDist : 5; }

// Rounded, or false when the value does not fit a coordinate.
bool RoundFitCoord(double v, int32_t& r)
{
    if (!std::isfinite(v) || std::fabs(v) > 2147483646.0) return false;
    r = static_cast<int32_t>(std::nearbyint(v));
    return true;
}

// | |p - c| - r |, rounded.
int32_t RoundRingDistance(int32_t PX, int32_t PY, double CX, double CY, double R)
{
    const double d = std::hypot(PX - CX, PY - CY);
    int32_t r;
    return RoundFitCoord(std::fabs(d - R), r) ? r : INT32_MAX;
}

// Pen in the brush colour for a sector fill, put back on leaving.
struct TRoundFillPen {
    TCanvas& DC;
    TColor Saved;
    explicit TRoundFillPen(TCanvas& dc) : DC(dc), Saved(dc.Pen->GetColor()) { DC.Pen->SetColor(DC.Brush->GetColor()); }
    ~TRoundFillPen() { DC.Pen->SetColor(Saved); }
    TRoundFillPen(const TRoundFillPen&) = delete;
    TRoundFillPen& operator=(const TRoundFillPen&) = delete;
};

void RoundZeroSizeToOne(TLineObject& o)
{
    if (o.DX == 0 && o.DY == 0) o.DX = 1;
}

}  // namespace

// --- shared routines ---

int32_t EllipseCrossingDistance(int32_t PX, int32_t PY, int32_t LX, int32_t LY, int32_t CX, int32_t CY, int32_t RX,
                                int32_t RY)
{
    if (RX == 0 || RY == 0) return EmptyInt;
    const double m = PX == LX ? 1e20 : static_cast<double>(PY - static_cast<double>(LY)) / (static_cast<double>(PX) - LX);
    const double q = PY - m * PX;
    const double R = static_cast<double>(RX) / RY;
    const double cr = std::nearbyint(CX / R);
    const double a = 1 / (R * R) + m * m;
    const double b = -2 * cr / R + 2 * m * q - 2 * m * CY;
    const double c = q * q + cr * cr - 2 * q * CY + static_cast<double>(CY) * CY - static_cast<double>(RY) * RY;
    const double d = std::sqrt(std::fabs(b * b - 4 * a * c));
    int32_t best = EmptyInt;
    for (const double root : {(-b + d) / (2 * a), (-b - d) / (2 * a)}) {
        int32_t x, y;
        if (!RoundFitCoord(root, x) || !RoundFitCoord(q + m * x, y)) continue;
        best = MinIntNotEmpty(best, PointDistance(PX, PY, x, y));
    }
    return best;
}

std::vector<TPoint> BezierEllipsePoints(int32_t N, double CX, double CY, double RX, double RY, double S, double C)
{
    N = std::max(N, 2);
    const double g = RoundPi / N, k = 4 * (1 - std::cos(g)) / (3 * std::sin(g));
    std::vector<double> px(3 * N + 1), py(3 * N + 1);
    for (int32_t i = 0; i < N; ++i) {
        const double t = 2 * g * i, st = std::sin(t), ct = std::cos(t);
        const int32_t j = 3 * i;
        px[j] = RX * ct;
        py[j] = RY * st;
        px[j + 1] = px[j] - RX * k * st;
        py[j + 1] = py[j] + RY * k * ct;
        const int32_t before = i == 0 ? 3 * N - 1 : j - 1;
        px[before] = px[j] + RX * k * st;
        py[before] = py[j] - RY * k * ct;
    }
    px[3 * N] = px[0];
    py[3 * N] = py[0];
    std::vector<TPoint> out(px.size());
    for (size_t i = 0; i < px.size(); ++i)
        out[i] = {RoundRealToInt(px[i] * C - py[i] * S + CX), RoundRealToInt(py[i] * C + px[i] * S + CY)};
    return out;
}

std::vector<TPoint> BezierArcPoints(double CX, double CY, double RX, double RY, double From, double To, double S,
                                    double C)
{
    if (From == To) return {};
    // Screen angles into the ellipse's parameter.
    const auto param = [&](double a) { return std::atan2(RX * std::sin(a), RY * std::cos(a)); };
    const double t0 = param(From);
    double span = std::remainder(t0 - param(To), 2 * RoundPi);
    if (span <= 0) span += 2 * RoundPi;
    const int32_t n = std::max(1, static_cast<int32_t>(std::ceil(span * 2 / RoundPi - 1e-9)));
    const double piece = span / n;
    if (piece < 1e-12) return {};
    const double k = 4.0 / 3.0 * std::tan(piece / 4);
    const auto put = [&](std::vector<TPoint>& out, double ux, double uy) {
        const double x = ux * RX, y = uy * RY;
        out.push_back({RoundRealToInt(x * C - y * S + CX), RoundRealToInt(y * C + x * S + CY)});
    };
    std::vector<TPoint> out;
    out.reserve(3 * n + 1);
    double t = t0;
    put(out, std::cos(t), std::sin(t));
    for (int32_t i = 0; i < n; ++i) {
        const double t1 = t - piece;
        // Going the way of a falling angle, the tangent is (sin t, -cos t).
        put(out, std::cos(t) + k * std::sin(t), std::sin(t) - k * std::cos(t));
        put(out, std::cos(t1) - k * std::sin(t1), std::sin(t1) + k * std::cos(t1));
        put(out, std::cos(t1), std::sin(t1));
        t = t1;
    }
    return out;
}

std::vector<TPoint> FlattenBezier(const std::vector<TPoint>& Points)
{
    std::vector<TPoint> out;
    if (Points.empty()) return out;
    out.push_back(Points[0]);
    for (size_t i = 0; i + 3 < Points.size(); i += 3) {
        const TPoint &a = Points[i], &b = Points[i + 1], &c = Points[i + 2], &d = Points[i + 3];
        for (int s = 1; s <= 8; ++s) {
            const double t = s / 8.0, u = 1 - t;
            const double w0 = u * u * u, w1 = 3 * u * u * t, w2 = 3 * u * t * t, w3 = t * t * t;
            out.push_back({RoundRealToInt(w0 * a.X + w1 * b.X + w2 * c.X + w3 * d.X),
                           RoundRealToInt(w0 * a.Y + w1 * b.Y + w2 * c.Y + w3 * d.Y)});
        }
    }
    return out;
}

// --- TEllipseObject ---

TEllipseObject::TEllipseObject(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2) : TRectangleObject(X1, Y1, X2, Y2)
{
    ObjClass = 17;
}

TEllipseObject::TEllipseObject(TObjectStream& S) : TRectangleObject(S) { ObjClass = FFilled ? 18 : 17; }

TEllipseObject::TEllipseObject(TObjectStream& S, TLoad16 t) : TRectangleObject(S, t, TNoExtent{})
{
    const int32_t rx = std::max(S.ReadInteger(), 1);
    const int32_t ry = S.VersionIndex < -5 ? rx : std::max(S.ReadInteger(), 1);
    X = CheckedIntSub(X, rx);
    Y = CheckedIntSub(Y, ry);
    DX = CheckedIntMul(2, rx);
    DY = CheckedIntMul(2, ry);
    RecalcLine();
    ObjClass = 17;
}

std::string TEllipseObject::HintTextSigned(bool NegateDX) const
{
    const double dx = NegateDX ? -static_cast<double>(DX) : DX;
    return GetKindCaption(ObjClass) + HintPositionText(*this) + "  dX=" + RealToText(0, 2, dx / 100) +
           "  dY=" + RealToText(0, 2, -static_cast<double>(DY) / 100) + HintLayerText(*this);
}

std::string TEllipseObject::HintText() { return HintTextSigned(false); }

void TEllipseObject::SetFilled(bool Value)
{
    if (Value == FFilled) return;
    TRectangleObject::SetFilled(Value);
    ObjClass = FFilled ? 18 : 17;
}

namespace {

// Whether deselecting will take the shape of no size out of its picture.
bool RoundLeavesOnDeselect(TLineObject& o)
{
    const bool drawn = GlobalDrawConfig && GlobalDrawConfig->ConstructionObject == &o;
    return o.DX == 0 && o.DY == 0 && o.GetPicture() && !drawn;
}

void RoundClampExtent(TLineObject& o)
{
    o.DX = static_cast<int32_t>(ClampToLimit(o.DX, RoundExtentLimit));
    o.DY = static_cast<int32_t>(ClampToLimit(o.DY, RoundExtentLimit));
    o.RecalcLine();
}

void RoundRepairZeroSides(TLineObject& o)
{
    if (o.DX == 0) o.DX = 1;
    if (o.DY == 0) o.DY = 1;
    o.RecalcLine();
}

}  // namespace

void TEllipseObject::Deselect()
{
    const bool leaves = RoundLeavesOnDeselect(*this);
    TRectangleObject::Deselect();
    if (!leaves) RoundRepairZeroSides(*this);
}

void TEllipseObject::Draw(TCanvas& DC, double)
{
    const int32_t r = FarEnd(X, DX), b = FarEnd(Y, DY);
    if (FFilled)
        DC.Ellipse(X, Y, r, b);
    else
        DC.Arc(X, Y, r, b, 0, 0, 0, 0);
}

void TEllipseObject::DrawTransformed(TCanvas& DC, int32_t OX, int32_t OY, double, double S, double C, double)
{
    const double cx = X + DX / 2.0, cy = Y + DY / 2.0;
    const TPoint m = RoundMapPoint(cx, cy, OX, OY, S, C);
    const int32_t w = std::abs(DX), h = std::abs(DY);
    if (w == h) {
        const int32_t l = CheckedIntSub(m.X, w / 2), t = CheckedIntSub(m.Y, h / 2);
        if (FilledLook())
            DC.Ellipse(l, t, FarEnd(l, w), FarEnd(t, h));
        else
            DC.Arc(l, t, FarEnd(l, w), FarEnd(t, h), 0, 0, 0, 0);
        return;
    }
    const std::vector<TPoint> p = BezierEllipsePoints(4, m.X, m.Y, w / 2.0, h / 2.0, S, C);
    if (FilledLook()) {
        TRoundFillPen pen(DC);
        DC.Polygon(FlattenBezier(p));
    }
    DC.PolyBezier(p);
}

void TEllipseObject::ExportToCanvas(TDXFDWGCanvas& Canvas) { Canvas.EllipseEntity(X, Y, DX, DY, FFilled); }

int32_t TEllipseObject::DistanceTo(int32_t PX, int32_t PY, bool Option, bool WithLabels)
{
    const int32_t B = TRectangleObject::DistanceTo(PX, PY, Option, WithLabels);
    const int32_t hx = NearestInt(DX / 2.0L), hy = NearestInt(DY / 2.0L);
    const int32_t rx = std::abs(hx), ry = std::abs(hy);
    const int32_t cx = FarEnd(X, hx), cy = FarEnd(Y, hy);
    if (std::abs(DX) == std::abs(DY)) return MinIntNotEmpty(B, RoundRingDistance(PX, PY, cx, cy, rx));
    if (std::abs(DX) < 2 || std::abs(DY) < 2) return B;
    if (PY == cy) return MinIntNotEmpty(B, RoundRingDistance(PX, PY, cx, cy, rx));
    if (PX == cx) return MinIntNotEmpty(B, RoundRingDistance(PX, PY, cx, cy, ry));
    if (PointRectDistance(PX, PY, X, Y, FarEnd(X, DX), FarEnd(Y, DY)) > 2 * RoundPickTolerance()) return INT32_MAX;
    return MinIntNotEmpty(B, EllipseCrossingDistance(PX, PY, cx, cy, cx, cy, rx, ry));
}

void TEllipseObject::MoveSelector(int32_t Index, int32_t NX, int32_t NY, double Direction, int32_t DDX, int32_t DDY)
{
    TRectangleObject::MoveSelector(Index, NX, NY, Direction, DDX, DDY);
    RoundClampExtent(*this);
}

std::unique_ptr<TGraphObject> TEllipseObject::NewOfClass(int32_t AX, int32_t AY) const
{
    return std::make_unique<TEllipseObject>(AX, AY, AX + 1, AY + 1);
}

// --- TArcObject ---

TArcObject::TArcObject(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2) : TRectangleObject(X1, Y1, X2, Y2)
{
    ObjClass = 11;
}

TArcObject::TArcObject(TObjectStream& S) : TRectangleObject(S)
{
    FFilled = S.ReadByte() != 0;
    ObjClass = FFilled ? 12 : 11;
    RoundZeroSizeToOne(*this);
    RecalcLine();
}

TArcObject::TArcObject(TObjectStream& S, TLoad16 t) : TRectangleObject(S, t)
{
    RoundZeroSizeToOne(*this);
    RecalcLine();
    ObjClass = 11;
}

void TArcObject::Store(TObjectStream& S)
{
    TRectangleObject::Store(S);
    S.WriteByte(FFilled ? 1 : 0);
}

std::string TArcObject::HintText()
{
    const double dx = -static_cast<double>(DX), dy = -static_cast<double>(DY);
    return GetKindCaption(ObjClass) + HintPositionText(*this) + "  dX=" + RealToText(0, 2, dx / 100) +
           "  dY=" + RealToText(0, 2, dy / 100) + HintLayerText(*this);
}

void TArcObject::DeriveKind11() { ObjClass = FFilled ? 12 : 11; }

void TArcObject::SetFilled(bool Value)
{
    if (Value == FFilled) return;
    TRectangleObject::SetFilled(Value);
    DeriveKind11();
}

void TArcObject::Deselect()
{
    const bool leaves = RoundLeavesOnDeselect(*this);
    TRectangleObject::Deselect();
    if (!leaves) RoundRepairZeroSides(*this);
}

TArcObject::TArcParams TArcObject::GetArcParams() const
{
    const int32_t r = FarEnd(X, DX), b = FarEnd(Y, DY);
    TArcParams p{r, b, FarEnd(X, -static_cast<int64_t>(DX)), FarEnd(Y, -static_cast<int64_t>(DY)), X, b, r, Y};
    if (static_cast<double>(DX) * DY < 0) p = {p.Left, p.Top, p.Right, p.Bottom, r, Y, X, b};
    return p;
}

TArcObject::TArcShape TArcObject::GetArcShape() const
{
    TArcShape s{static_cast<double>(X), static_cast<double>(Y), std::fabs(static_cast<double>(DX)),
                std::fabs(static_cast<double>(DY)), 0, 0};
    if (DX >= 1 && DY >= 1) {
        s.From = RoundPi / 2;
        s.To = 0;
    } else if (DX >= 1) {
        s.From = 0;
        s.To = 3 * RoundPi / 2;
    } else if (DY >= 1) {
        s.From = RoundPi;
        s.To = RoundPi / 2;
    } else {
        s.From = 3 * RoundPi / 2;
        s.To = RoundPi;
    }
    return s;
}

void TArcObject::Draw(TCanvas& DC, double)
{
    TArcParams p = GetArcParams();
    if (FilledLook()) {
        TRoundFillPen pen(DC);
        DC.Pie(p.Left, p.Top, p.Right, p.Bottom, p.SX, p.SY, p.EX, p.EY);
    }
    // On screen the outline of a half ellipse over a horizontal chord running the other way
    // starts one unit lower.
    const auto* half = dynamic_cast<const TArc2Object*>(this);
    if (half && !half->GetVerticalChord() && static_cast<double>(DX) * DY < 0) p.SY = FarEnd(p.SY, 1);
    DC.Arc(p.Left, p.Top, p.Right, p.Bottom, p.SX, p.SY, p.EX, p.EY);
}

void TArcObject::DrawTransformed(TCanvas& DC, int32_t OX, int32_t OY, double, double S, double C, double)
{
    const TArcShape a = GetArcShape();
    const TPoint m = RoundMapPoint(a.CX, a.CY, OX, OY, S, C);
    const std::vector<TPoint> p = BezierArcPoints(m.X, m.Y, a.RX, a.RY, a.From, a.To, S, C);
    if (p.empty()) return;
    if (FilledLook()) {
        TRoundFillPen pen(DC);
        std::vector<TPoint> area = FlattenBezier(p);
        area.push_back(m);
        DC.Polygon(area);
    }
    DC.PolyBezier(p);
}

void TArcObject::ExportToCanvas(TDXFDWGCanvas& Canvas)
{
    const TArcParams p = GetArcParams();
    Canvas.ArcEntity(p.Left, p.Top, p.Right, p.Bottom, p.SX, p.SY, p.EX, p.EY, FFilled);
}

int32_t TArcObject::QuarterDistance(int32_t PX, int32_t PY, bool Option, bool WithLabels)
{
    const int32_t B = TRectangleObject::DistanceTo(PX, PY, Option, WithLabels);
    if (PY == Y) return MinIntNotEmpty(B, RoundRingDistance(PX, PY, X, Y, std::fabs(static_cast<double>(DX))));
    if (PX == X) return MinIntNotEmpty(B, RoundRingDistance(PX, PY, X, Y, std::fabs(static_cast<double>(DY))));
    if (PointRectDistance(PX, PY, X, Y, FarEnd(X, DX), FarEnd(Y, DY)) > RoundPickTolerance()) return INT32_MAX;
    if (DX == 0) DX = 1;
    if (DY == 0) DY = 1;
    RecalcLine();
    return MinIntNotEmpty(B, EllipseCrossingDistance(PX, PY, X, Y, X, Y, std::abs(DX), std::abs(DY)));
}

int32_t TArcObject::DistanceTo(int32_t PX, int32_t PY, bool Option, bool WithLabels)
{
    return QuarterDistance(PX, PY, Option, WithLabels);
}

TSelector* TArcObject::GetCreationGrip() const
{
    TVectPicture* p = GetPicture();
    if (!p) return nullptr;
    TSelector* g = p->GetSelector(3);
    return g && g->GetGripOwner() == this ? g : nullptr;
}

void TArcObject::MoveSelector(int32_t Index, int32_t NX, int32_t NY, double Direction, int32_t DDX, int32_t DDY)
{
    TRectangleObject::MoveSelector(Index == -1 ? 3 : Index, NX, NY, Direction, DDX, DDY);
    RoundClampExtent(*this);
}

std::unique_ptr<TGraphObject> TArcObject::NewOfClass(int32_t AX, int32_t AY) const
{
    return std::make_unique<TArcObject>(AX, AY, AX + 1, AY + 1);
}

// --- TArc2Object ---

TArc2Object::TArc2Object(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2) : TArcObject(X1, Y1, X2, Y2)
{
    ObjClass = 13;
}

TArc2Object::TArc2Object(TObjectStream& S) : TArcObject(S)
{
    FFilled = S.ReadByte() != 0;
    FVerticalChord = S.ReadByte() != 0;
    DeriveKind();
}

void TArc2Object::Store(TObjectStream& S)
{
    TArcObject::Store(S);
    S.WriteByte(FFilled ? 1 : 0);
    S.WriteByte(FVerticalChord ? 1 : 0);
}

void TArc2Object::DeriveKind() { ObjClass = FVerticalChord ? (FFilled ? 16 : 14) : (FFilled ? 15 : 13); }

void TArc2Object::SetVerticalChord(bool Value)
{
    if (Value == FVerticalChord) return;
    FVerticalChord = Value;
    DeriveKind();
}

void TArc2Object::SetFilled(bool Value)
{
    if (Value == FFilled) return;
    TArcObject::SetFilled(Value);
    DeriveKind();
}

void TArc2Object::Rotate(int32_t OX, int32_t OY, double S, double C)
{
    TArcObject::Rotate(OX, OY, S, C);
    if (std::fabs(1 - std::fabs(S)) < 0.001) FVerticalChord = !FVerticalChord;
}

TArcObject::TArcParams TArc2Object::GetArcParams() const
{
    const int32_t r = FarEnd(X, DX), b = FarEnd(Y, DY);
    const bool forward = static_cast<double>(DX) * DY >= 0;
    if (!FVerticalChord) {
        const TArcParams p{X, FarEnd(Y, -static_cast<int64_t>(DY)), r, b, X, Y, r, Y};
        return forward ? p : TArcParams{p.Left, p.Top, p.Right, p.Bottom, r, Y, X, Y};
    }
    const TArcParams p{FarEnd(X, -static_cast<int64_t>(DX)), Y, r, b, X, b, X, Y};
    return forward ? p : TArcParams{p.Left, p.Top, p.Right, p.Bottom, X, Y, X, b};
}

TArcObject::TArcShape TArc2Object::GetArcShape() const
{
    if (!FVerticalChord)
        return {X + DX / 2.0, static_cast<double>(Y), std::fabs(DX / 2.0), std::fabs(static_cast<double>(DY)),
                DY >= 1 ? RoundPi : 0, DY >= 1 ? 0 : RoundPi};
    return {static_cast<double>(X), Y + DY / 2.0, std::fabs(static_cast<double>(DX)), std::fabs(DY / 2.0),
            DX >= 1 ? RoundPi / 2 : -RoundPi / 2, DX >= 1 ? -RoundPi / 2 : RoundPi / 2};
}

int32_t TArc2Object::DistanceTo(int32_t PX, int32_t PY, bool Option, bool WithLabels)
{
    const int32_t B = QuarterDistance(PX, PY, Option, WithLabels);
    if (!FVerticalChord) {
        const double cx = X + DX / 2.0;
        if (PX == RoundRealToInt(cx)) return MinIntNotEmpty(B, std::abs(PY - FarEnd(Y, DY)));
        if (PY == Y) return MinIntNotEmpty(B, RoundRingDistance(PX, PY, cx, Y, std::fabs(DX / 2.0)));
    } else {
        const double cy = Y + DY / 2.0;
        if (PY == RoundRealToInt(cy)) return MinIntNotEmpty(B, std::abs(PX - FarEnd(X, DX)));
        if (PX == X) return MinIntNotEmpty(B, RoundRingDistance(PX, PY, X, cy, std::fabs(DY / 2.0)));
    }
    if (PointRectDistance(PX, PY, X, Y, FarEnd(X, DX), FarEnd(Y, DY)) > RoundPickTolerance()) return INT32_MAX;
    const TArcShape a = GetArcShape();
    return MinIntNotEmpty(B, EllipseCrossingDistance(PX, PY, X, Y, RoundRealToInt(a.CX), RoundRealToInt(a.CY),
                                                     RoundRealToInt(a.RX), RoundRealToInt(a.RY)));
}

TGraphObject* TArc2Object::CopyTo(std::vector<TLayer*>* Layers, TVectPicture* Picture, TGraphObject*& Target)
{
    if (!TArcObject::CopyTo(Layers, Picture, Target)) return nullptr;
    if (auto* t = dynamic_cast<TArc2Object*>(Target)) {
        t->FVerticalChord = FVerticalChord;
        t->DeriveKind();
    }
    return Target;
}

std::unique_ptr<TGraphObject> TArc2Object::NewOfClass(int32_t AX, int32_t AY) const
{
    return std::make_unique<TArc2Object>(AX, AY, AX + 1, AY + 1);
}
