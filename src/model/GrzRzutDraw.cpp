// The radiator's plan symbol: its bar and text box in the picture, drawing, DXF, hit tests and
// its three handles.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "catalog16/Dzt0.h"
#include "drawing16/Basgrobj.h"
#include "drawing16/DrawWnd.h"
#include "drawing16/GraphCon.h"
#include "drawing16/Layer16.h"
#include "drawing16/VectPicture16.h"
#include "foundation/Utils16.h"
#include "model/Dane.h"
#include "model/Grzejnik.h"
#include "model/GrzRzut.h"
#include "platform/gui/DeviceContext.h"
#include "platform/rtl/RtlMath.h"
#include "platform/rtl/StrTables.h"
#include "platform/rtl/SysUtils.h"
#include "drawing16/DXFCanvas.h"


namespace {

constexpr uint32_t PlanMsgUnlinked = 56123, PlanMsgUnlinkedDescription = 56128, PlanMsgMetres = 51025,
                   PlanMsgElements = 56094;
constexpr int32_t PlanHalfThickness = 7;

double PlanSegmentDistance(double px, double py, double x1, double y1, double x2, double y2)
{
    const double dx = x2 - x1, dy = y2 - y1;
    const double len2 = dx * dx + dy * dy;
    double t = len2 > 0 ? ((px - x1) * dx + (py - y1) * dy) / len2 : 0;
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(px - (x1 + t * dx), py - (y1 + t * dy));
}

bool PlanSegmentsMeet(TPoint a, TPoint b, const TDrawRect16& r)
{
    // A segment meets the rectangle when an end lies inside or it crosses an edge.
    const auto inside = [&](TPoint p) { return p.X >= r.Left && p.X <= r.Right && p.Y >= r.Top && p.Y <= r.Bottom; };
    if (inside(a) || inside(b)) return true;
    const auto cross = [](TPoint p, TPoint q, TPoint s) {
        return (int64_t(q.X) - p.X) * (int64_t(s.Y) - p.Y) - (int64_t(q.Y) - p.Y) * (int64_t(s.X) - p.X);
    };
    const auto intersects = [&](TPoint p, TPoint q, TPoint s, TPoint t) {
        const int64_t d1 = cross(p, q, s), d2 = cross(p, q, t), d3 = cross(s, t, p), d4 = cross(s, t, q);
        return ((d1 > 0) != (d2 > 0) || d1 == 0 || d2 == 0) && ((d3 > 0) != (d4 > 0) || d3 == 0 || d4 == 0) &&
               !(d1 == 0 && d2 == 0);
    };
    const TPoint c[4] = {{r.Left, r.Top}, {r.Right, r.Top}, {r.Right, r.Bottom}, {r.Left, r.Bottom}};
    for (int i = 0; i < 4; ++i)
        if (intersects(a, b, c[i], c[(i + 1) % 4])) return true;
    return false;
}

double PlanAngleOf(int32_t dx, int32_t dy)
{
    const double pi = std::numbers::pi;
    if (dx == 0) return dy < 0 ? pi / 2 : 3 * pi / 2;
    const double a = std::atan(std::fabs(double(dy)) / std::fabs(double(dx)));
    if (dx > 0) return dy <= 0 ? a : 2 * pi - a;
    return dy < 0 ? pi - a : pi + a;
}

} // namespace

TPoint TGrzRzut::ToPicture(int32_t u, int32_t v) const
{
    const double c = std::cos(Angle), s = std::sin(Angle);
    // A damaged file can place and size the radiator anywhere: a corner beyond the drawing
    // space stops at its edge instead of wrapping round.
    const auto at = [](int32_t base, double offset) {
        return static_cast<int>(std::clamp<int64_t>(base + Round(offset), INT32_MIN, INT32_MAX));
    };
    return {at(X, c * u + s * v), at(Y, c * v - s * u)};
}

void TGrzRzut::BodyCorners(TPoint corners[4]) const
{
    const int32_t L = HalfLength;
    corners[0] = ToPicture(-L, -PlanHalfThickness);
    corners[1] = ToPicture(L, -PlanHalfThickness);
    corners[2] = ToPicture(L, PlanHalfThickness);
    corners[3] = ToPicture(-L, PlanHalfThickness);
}

bool TGrzRzut::TextBoxCorners(TPoint corners[4]) const
{
    const int32_t W = TextBoxWidth, H = TextBoxHeight;
    const int32_t w = RoundInt(W / 2.0), h = RoundInt(H / 2.0);
    TPoint local[4];
    switch (TextPosition) {
    case 1: local[0] = {-w, -H - 9}; local[1] = {-w + W, -H - 9}; local[2] = {-w + W, -9}; local[3] = {-w, -9}; break;
    case 2: local[0] = {-w, 9}; local[1] = {-w + W, 9}; local[2] = {-w + W, 9 + H}; local[3] = {-w, 9 + H}; break;
    case 3: local[0] = {-h, -9}; local[1] = {-h + H, -9}; local[2] = {-h + H, -9 - W}; local[3] = {-h, -9 - W}; break;
    case 4: local[0] = {-h, W + 11}; local[1] = {-h + H, W + 11}; local[2] = {-h + H, 11}; local[3] = {-h, 11}; break;
    default: return false;
    }
    for (int i = 0; i < 4; ++i) corners[i] = ToPicture(local[i].X, local[i].Y);
    return true;
}

std::string TGrzRzut::SymbolText() const
{
    auto* radiator = dynamic_cast<TGrzejnik*>(LinkedObject);
    if (!radiator) return LoadStr(PlanMsgUnlinked);
    int32_t mask = 7;
    if (ProjectDocument)
        mask = ProjectDocument->LabelMasks[radiator->IsResult ? RadiatorResultLabelMask : RadiatorDataLabelMask];
    std::string text = mask & 1 ? radiator->GetSymbol() : std::string();
    if (mask & 2) {
        text += " " + FloatToStrAuto(radiator->Size) + LoadStr(radiator->SizeInMetres ? PlanMsgMetres : PlanMsgElements);
        if (radiator->IsResult && radiator->ValveItem) {
            std::string preset;
            radiator->ValveItem->DescriptionLine3(preset);
            text += " " + Trim(preset);
        }
    }
    return text;
}

void TGrzRzut::SetLength(double metres)
{
    const int32_t old = HalfLength;
    HalfLength = RoundInt(metres * 100 / 2);
    // The marked end stays in its place.
    int32_t along = 0;
    if (MarkSide == 0) along = HalfLength - old;
    if (MarkSide == 32) along = old - HalfLength;
    if (along != 0) {
        const TPoint p = ToPicture(along, 0);
        X = p.X;
        Y = p.Y;
    }
    if (GetPicture()) RedrawWithAttached();
}

void TGrzRzut::MirrorX(int32_t axis)
{
    TPointObject::MirrorX(axis);
    if (MarkSide == 0)
        MarkSide = 32;
    else if (MarkSide == 32)
        MarkSide = 0;
}

void TGrzRzut::GetDescription(std::string& text)
{
    if (LinkedObject)
        LinkedObject->GetDescription(text);
    else
        text = LoadStr(PlanMsgUnlinkedDescription);
}

void TGrzRzut::GetLinkableKinds(TKindSet16& kinds)
{
    kinds.reset();
    kinds.set(TGrzejnik::Kind);
}

// ---------------------------------------------------------------- hit tests

int32_t TGrzRzut::DistanceTo(int32_t AX, int32_t AY)
{
    const TPoint a = ToPicture(-HalfLength, 0), b = ToPicture(HalfLength, 0);
    const int32_t d = RoundInt(PlanSegmentDistance(AX, AY, a.X, a.Y, b.X, b.Y)) - PlanHalfThickness;
    if (d > 2 * TextBoxWidth) return d;
    if (d <= 0) return 0;
    TPoint box[4];
    if (!TextBoxCorners(box)) return d;
    int32_t best = d;
    for (int i = 0; i < 4; ++i) {
        const TPoint p = box[i], q = box[(i + 1) % 4];
        best = std::min(best, RoundInt(PlanSegmentDistance(AX, AY, p.X, p.Y, q.X, q.Y)));
    }
    return best;
}

bool TGrzRzut::IntersectsRect(const TDrawRect16& r)
{
    TPoint body[4];
    BodyCorners(body);
    if (PlanSegmentsMeet(body[0], body[2], r) || PlanSegmentsMeet(body[1], body[3], r)) return true;
    TPoint box[4];
    return TextBoxCorners(box) && (PlanSegmentsMeet(box[0], box[2], r) || PlanSegmentsMeet(box[1], box[3], r));
}

bool TGrzRzut::IsInsideRect(const TDrawRect16& r)
{
    const auto inside = [&](TPoint p) { return p.X >= r.Left && p.X <= r.Right && p.Y >= r.Top && p.Y <= r.Bottom; };
    TPoint body[4];
    BodyCorners(body);
    if (!std::all_of(body, body + 4, inside)) return false;
    TPoint box[4];
    return !TextBoxCorners(box) || std::all_of(box, box + 4, inside);
}

void TGrzRzut::AddBounds(TUpdateRegion16& region)
{
    const auto add = [&](const TPoint c[4]) {
        region.AddRect(std::min(c[0].X, c[2].X), std::min(c[0].Y, c[2].Y), std::max(c[0].X, c[2].X),
                       std::max(c[0].Y, c[2].Y));
        region.AddRect(std::min(c[1].X, c[3].X), std::min(c[1].Y, c[3].Y), std::max(c[1].X, c[3].X),
                       std::max(c[1].Y, c[3].Y));
    };
    TPoint body[4];
    BodyCorners(body);
    add(body);
    TPoint box[4];
    if (TextBoxCorners(box)) add(box);
    TGraphObject16::AddBounds(region);
}

// ---------------------------------------------------------------- handles

void TGrzRzut::Select()
{
    if (LinkedObject) LinkedObject->Highlight();
    TVectPicture16* picture = GetPicture();
    if (!Group && picture) {
        const int32_t L = HalfLength, W = TextBoxWidth, H = TextBoxHeight;
        const TPoint rotate = ToPicture(L + 5, 0);
        picture->PlaceSelector(1, this, rotate.X, rotate.Y, 1);
        const int32_t mu = MarkSide == 0 ? 10 - L : (MarkSide == 32 ? L - 10 : 0);
        const int32_t mv = TextPosition == 1 || TextPosition == 3 ? 12 : (TextPosition == 2 || TextPosition == 4 ? -12 : 0);
        const TPoint mark = ToPicture(mu, mv);
        if (TSelector16* handle = picture->PlaceSelector(2, this, mark.X, mark.Y, 2)) handle->ObjectSubtype = 1;
        TPoint text{};
        switch (TextPosition) {
        case 1: text = ToPicture(RoundInt(W / 2.0), RoundInt(-13 - H / 2.0)); break;
        case 2: text = ToPicture(RoundInt(W / 2.0), RoundInt(H / 2.0 + 13)); break;
        case 3: text = ToPicture(0, -W - 13); break;
        case 4: text = ToPicture(0, W + 15); break;
        default: text = ToPicture(0, 0); break;
        }
        picture->PlaceSelector(3, this, text.X, text.Y, 3);
    }
    if (Owner) Owner->AttachedSelected(this);
}

void TGrzRzut::MoveHandle(int16_t kind, int32_t AX, int32_t AY, int32_t, int32_t)
{
    const int32_t L = HalfLength, W = TextBoxWidth, H = TextBoxHeight;
    if (kind == 1) {
        Angle = PlanAngleOf(AX - X, AY - Y);
        // Shift (or the program acting as with Shift) snaps the turn to multiples of 45 degrees.
        if (HandleSnap16()) Angle = static_cast<double>(Round(Angle / (std::numbers::pi / 4))) * (std::numbers::pi / 4);
    } else if (kind == 2) {
        MarkSide = 16;
        int32_t best = PointDistance16(AX, AY, X, Y);
        const TPoint left = ToPicture(10 - L, 0), right = ToPicture(L - 10, 0);
        const int32_t toLeft = PointDistance16(AX, AY, left.X, left.Y);
        if (toLeft < best) {
            MarkSide = 0;
            best = toLeft;
        }
        if (PointDistance16(AX, AY, right.X, right.Y) < best) MarkSide = 32;
    } else if (kind == 3) {
        const TPoint a = ToPicture(-1000, 0), b = ToPicture(1000, 0);
        const double dx = b.X - a.X, dy = b.Y - a.Y;
        const double across = std::fabs((AX - a.X) * dy - (AY - a.Y) * dx) / std::hypot(dx, dy);
        if (across < W / 2.0 + 9) {
            const TPoint above = ToPicture(RoundInt(W / 2.0), RoundInt(-13 - H / 2.0));
            const TPoint below = ToPicture(RoundInt(W / 2.0), RoundInt(H / 2.0 + 13));
            TextPosition = PointDistance16(AX, AY, above.X, above.Y) < PointDistance16(AX, AY, below.X, below.Y) ? 1 : 2;
        } else {
            const TPoint above = ToPicture(0, -W - 13), below = ToPicture(0, W + 15);
            TextPosition = PointDistance16(AX, AY, above.X, above.Y) < PointDistance16(AX, AY, below.X, below.Y) ? 3 : 4;
        }
    }
}

// ---------------------------------------------------------------- drawing

void TGrzRzut::Draw(TCanvas& dc, TCanvas* target, double scale)
{
    TCanvas& measure = target ? *target : dc;
    TPoint body[4];
    BodyCorners(body);
    DrawPolygon16(dc, {body, body + 4});
    if (std::fabs(scale) > 19) return;
    const bool dragged = DrawState == dsDragged16;
    if (!IsResult && !PrintingMark16) {
        const bool invert = !dragged && dc.Pen->GetColor() == dc.Brush->GetColor();
        const int previous = invert ? SetROP2(dc, R2_NOT) : 0;
        const int32_t L = HalfLength;
        int32_t longFrom = -6, longTo = 6, shortFrom = -4, shortTo = 4;
        if (MarkSide == 32) longFrom = L - 14, longTo = L - 2, shortFrom = L - 10, shortTo = L - 2;
        if (MarkSide == 0) longFrom = 2 - L, longTo = 14 - L, shortFrom = 2 - L, shortTo = 10 - L;
        for (int32_t v : {-4, -2, 0, 2, 4}) {
            const bool isLong = v % 4 == 0;
            const TPoint a = ToPicture(isLong ? longFrom : shortFrom, v), b = ToPicture(isLong ? longTo : shortTo, v);
            DrawLine16(dc, a.X, a.Y, b.X, b.Y);
        }
        if (invert) {
            SetROP2(dc, previous);
            SetBkMode(dc, OPAQUE);
        }
    }
    const std::string text = SymbolText();
    if (!dragged) {
        TextBoxHeight = TextHeight16(measure, "W");
        TextBoxWidth = TextWidth16(measure, text);
    }
    TPoint box[4];
    if (!TextBoxCorners(box)) return;
    if (dragged) {
        DrawPolygon16(dc, {box[0], box[1], box[2], box[3], box[0]});
        return;
    }
    const int32_t degrees = RoundInt(Angle * 180 / std::numbers::pi) + (TextPosition >= 3 ? 90 : 0);
    if (PrintingMark16) {
        const TColor pen = dc.Pen->GetColor(), brush = dc.Brush->GetColor();
        dc.Pen->SetColor(clWhite);
        dc.Brush->SetColor(clWhite);
        DrawPolygon16(dc, {box, box + 4});
        dc.Pen->SetColor(pen);
        dc.Brush->SetColor(brush);
    }
    // The layer's brush is the bar's colour: an opaque cell would hide the text in it.
    SetBkMode(dc, TRANSPARENT);
    TFont font;
    font.Assign(Layer ? Layer->GetFont() : *dc.Font);
    font.SetColor(dc.Font->GetColor());
    TextOutRotated16(dc, font, box[0].X, box[0].Y, degrees, text);
}

void TGrzRzut::ExportDXF(TDXFCanvas& canvas, TCanvas* target)
{
    const std::string layer = Layer ? Layer->GetNameStr() : std::string();
    TPoint body[4];
    BodyCorners(body);
    canvas.OpenPolyline(layer, {{body[0].X, body[0].Y}, {body[1].X, body[1].Y}, {body[2].X, body[2].Y},
                                {body[3].X, body[3].Y}});
    canvas.Solid(layer, body[0].X, body[0].Y, body[1].X, body[1].Y, body[3].X, body[3].Y, body[2].X, body[2].Y);
    const std::string text = SymbolText();
    if (DrawState != dsDragged16 && target) {
        TextBoxHeight = TextHeight16(*target, "W");
        TextBoxWidth = TextWidth16(*target, text);
    }
    TPoint box[4];
    if (!TextBoxCorners(box)) return;
    const double cx = static_cast<double>(RoundInt((box[0].X + box[1].X + box[2].X + box[3].X) / 4.0));
    const double cy = static_cast<double>(RoundInt((box[0].Y + box[1].Y + box[2].Y + box[3].Y) / 4.0));
    const int32_t degrees = RoundInt(Angle * 180 / std::numbers::pi) + (TextPosition >= 3 ? 90 : 0);
    const TFont* font = Layer ? &Layer->GetFont() : nullptr;
    canvas.Text(layer, degrees, text, font && (font->GetStyle() & fsItalic) != 0, font ? font->GetSize() : 10, cx, cy);
}
