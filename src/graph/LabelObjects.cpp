/*
 * Draws, hit-tests, edits, stores and exports the labels of a drawing: a leader from an anchor (X,
 * Y) to a text point (X + DX, Y + DY), and a text frame laid against that point. Measure sets the
 * frame's size from the text and CalcFrame turns size and placement into a rectangle, which
 * painting, export, hit tests and update regions then share. DistanceTo leaves the part that was
 * hit in HitPart, and selecting and moving read it later. An owner object may supply the text and
 * the anchor, and is asked first to paint or write the label itself. A zone's label further
 * depends on whether its text point lies in the zone; one found without a zone is deleted once the
 * outermost layer paint has ended.
 */
#include "graph/LabelObjects.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>

#include "datafw/CatItems.h"
#include "catalog/DatProjectItem.h"
#include "foundation/DXFDWGCanvas.h"
#include "foundation/EmptyValues.h"
#include "foundation/NumUtils.h"
#include "foundation/ObjStream.h"
#include "foundation/TextToValue.h"
#include "graph/DrawToolState.h"
#include "graph/DrawWnd.h"
#include "graph/EngineDrawing.h"
#include "foundation/GlobalDrawConfig.h"
#include "graph/Layer.h"
#include "foundation/PlaneGeometry.h"
#include "graph/PointObjects.h"
#include "graph/Selector.h"
#include "graph/TextObjects.h"
#include "graph/VectPicture.h"
#include "graph/VectorSettings.h"
#include "platform/gui/DeviceContext.h"
#include "platform/rtl/RtlConsts.h"
#include "platform/rtl/RtlMath.h"
#include "platform/rtl/StrTables.h"
#include "platform/rtl/SysUtils.h"

namespace {

// These three settings fall back to fixed values while there is no GlobalDrawConfig, so a label
// can be built and measured before the configuration exists.
int32_t LabelMinWidth() { return GlobalDrawConfig ? GlobalDrawConfig->MinLabelLen : 20; }
int32_t LabelMarginPercent() { return GlobalDrawConfig ? GlobalDrawConfig->LabelMargin : 20; }
int32_t LabelLeastTextHeight() { return GlobalDrawConfig ? GlobalDrawConfig->GetMinScreenTextHeigh_cm() : 3; }

// The height of "W" on screen: the text height over the drawing scale.
double LabelScreenTextHeight(TCanvas& DC, double Scale)
{
    // The scale's sign does not matter, and a zero scale returns the plain height instead of
    // dividing by it. A height of 12 at scale 4 gives 3.
    const double h = DC.TextHeight("W");
    return Scale == 0 ? h : h / std::fabs(Scale);
}

// Frame edges are worked out in 64 bits and cut to the 32-bit range here, so that a label near the
// limit of the coordinates gets a flattened frame and not one wrapped round to the other side.
int32_t LabelClamp(int64_t v)
{
    return v > INT32_MAX ? INT32_MAX : v < INT32_MIN ? INT32_MIN : static_cast<int32_t>(v);
}

// The style decides the parts: 0 and 255 have leader and underline, 1 the leader, 2 the underline,
// 4 all three, 5 leader and marker. Style 3 is in none of the lists, so the text stands alone;
// zone labels use it inside their zone.
bool LabelHasLeader(uint8_t Style) { return Style == 0 || Style == 1 || Style == 4 || Style == 5 || Style == 255; }
bool LabelHasUnderline(uint8_t Style) { return Style == 0 || Style == 2 || Style == 4 || Style == 255; }
bool LabelHasMarker(uint8_t Style) { return Style == 4 || Style == 5; }

}  // namespace

// --- TCustomLabelObject ---

TCustomLabelObject::TCustomLabelObject(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, uint8_t APlacement)
    : TLineObject(X1, Y1, X2, Y2), Placement(APlacement), FrameWidth(LabelMinWidth())
{
}

// Reads in the order Store writes. Placement and style go through a signed byte: style 255 is
// stored as -1, and the cast back to uint8_t makes it 255 again. HitPart belongs to the last hit
// test and is not stored.
TCustomLabelObject::TCustomLabelObject(TObjectStream& S) : TLineObject(S)
{
    Placement = static_cast<uint8_t>(S.ReadShortInt());
    FrameWidth = S.ReadInteger();
    FrameHeight = S.ReadInteger();
    FrameDepth = S.ReadInteger();
    LabelStyle = static_cast<uint8_t>(S.ReadShortInt());
    HitPart = lhNone;
}

// The order and width of these writes are the stream format. A change here needs the same change
// in the stream constructor, or the fields that derived classes append after these are read from
// the wrong place.
void TCustomLabelObject::Store(TObjectStream& S)
{
    TLineObject::Store(S);
    S.WriteShortInt(static_cast<int8_t>(Placement));
    S.WriteInteger(FrameWidth);
    S.WriteInteger(FrameHeight);
    S.WriteInteger(FrameDepth);
    S.WriteShortInt(static_cast<int8_t>(LabelStyle));
}

// The repaint object is made before Placement changes and finished after it, so it spans both
// states. An equal value returns first and causes no repaint.
void TCustomLabelObject::SetPlacement(uint8_t Value)
{
    if (Value == Placement) return;
    TPlaceRepaint repaint(*this);
    Placement = Value;
    repaint.Finish(false, true);
}

// The data object may come from one of three unrelated classes, so each is tried in turn. No
// owner, no data object or one of another class all end in 0, since dynamic_cast of a null pointer
// is null.
int32_t TCustomLabelObject::GetLabelOwnerKey() const
{
    TDatOrResObject* data = GetOwner() ? GetOwner()->GetDataObject() : nullptr;
    if (auto* item = dynamic_cast<TDatCustomProjectItem*>(data)) return item->GetLabelKey();
    if (auto* item = dynamic_cast<TResCustomProjectItem*>(data)) return item->GetLabelKey();
    if (auto* item = dynamic_cast<TCatItem*>(data)) return item->GetLabelKey();
    return 0;
}

// The picture is looked for through the label itself, then its container, then its owner, because
// a label inside a container or not yet on a layer may not reach one directly. With no picture
// nothing is opened.
bool TCustomLabelObject::Edit(TDrawWnd*)
{
    TVectPicture* p = GetPicture();
    if (!p)
        if (TGraphObject* c = GetContainer()) p = c->GetPicture();
    if (!p && GetOwner()) p = GetOwner()->GetPicture();
    if (p) p->EditLabels(this);
    return false;
}

std::string TCustomLabelObject::HintText() { return PointHintText(*this); }

// Sets the frame fields that CalcFrame reads, so it must run first wherever the text may have
// changed. The height comes from a fixed sample, not from the text, so labels in one font are
// equally high. A height of 20 with a 20 percent margin gives m = 2 and a frame height of 24; the
// least width is applied after the margins. The returned m is the inset at which the callers place
// the text.
int32_t TCustomLabelObject::Measure(TCanvas& DC)
{
    FrameWidth = DC.TextWidth(GetDisplayText());
    FrameDepth = 0;
    FrameHeight = DC.TextHeight("\xC5\xBCj");
    const int32_t m = NearestInt(LabelMarginPercent() / 100.0L * FrameHeight / 2);
    FrameWidth = CheckedIntAdd(FrameWidth, 2 * m);
    FrameHeight = CheckedIntAdd(FrameHeight, 2 * m);
    FrameWidth = std::max(FrameWidth, LabelMinWidth());
    return m;
}

// Uses the sizes of the last Measure. A placement with no known value and neither the above nor
// the below bit leaves R as the caller passed it, which is why callers here start from an empty
// rectangle.
void TCustomLabelObject::CalcFrame(TRect& R) const
{
    const int64_t tx = GetTextX(), ty = GetTextY(), W = FrameWidth, H = FrameHeight, D = FrameDepth;
    const int64_t half = NearestInt((H + D) / 2.0L);
    int64_t l, t, r, b;
    uint8_t p = Placement;
    // A quarter turn of a placement centred across the text point (33 or 34) leaves it vertical.
    if (p != lpBelow && p != lpAbove && p != lpCentred && p != lpCentredVertical && p != lpLeftCentred &&
        p != lpRightCentred && p != lpCentredBoth && p != lpLeft && p != lpRight) {
        // Combined placements are folded to one vertical case; when both bits are set, below wins
        // because it is tested first.
        if (p & lpBelow)
            p = lpBelow;
        else if (p & lpAbove)
            p = lpAbove;
        else
            return;
    }
    // For vertical text the width runs along Y and the height along X. With text point (100, 50),
    // W 40, H 12 and D 0, lpLeft gives 60..100 by 38..50 and lpAbove gives 88..100 by 10..50.
    // Centred cases derive one edge from the other, so an odd width keeps its full size: W 41
    // spans 80..121.
    switch (p) {
    case lpLeft: l = tx - W, r = tx, t = ty - H, b = ty + D; break;
    case lpRight: l = tx, r = tx + W, t = ty - H, b = ty + D; break;
    case lpAbove: l = tx - H, r = tx + D, t = ty - W, b = ty; break;
    case lpBelow: l = tx - H, r = tx + D, t = ty, b = ty + W; break;
    case lpCentred: l = tx - W / 2, r = l + W, t = ty - H, b = ty + D; break;
    case lpCentredVertical: l = tx - H, r = tx + D, b = ty + W / 2, t = b - W; break;
    case lpLeftCentred: l = tx - W, r = tx, t = ty - half, b = t + H + D; break;
    case lpRightCentred: l = tx, r = tx + W, t = ty - half, b = t + H + D; break;
    default: l = tx - W / 2, r = l + W, t = ty - half, b = t + H + D; break;
    }
    R = {LabelClamp(l), LabelClamp(t), LabelClamp(r), LabelClamp(b)};
}

// Corners run top left, top right, bottom right, bottom left, and callers rely on that order for
// edges and diagonals. They turn about the text point; as Y grows downwards, a positive angle
// turns counter-clockwise on screen: at a quarter turn the offset (10, 0) becomes (0, -10).
void TCustomLabelObject::FrameCorners(const TRect& R, double Angle, TPoint (&P)[4]) const
{
    P[0] = {R.Left, R.Top};
    P[1] = {R.Right, R.Top};
    P[2] = {R.Right, R.Bottom};
    P[3] = {R.Left, R.Bottom};
    if (Angle == 0) return;
    const double tx = GetTextX(), ty = GetTextY(), c = std::cos(Angle), s = std::sin(Angle);
    for (TPoint& p : P) {
        const double u = p.X - tx, v = p.Y - ty;
        p = {RoundRealToInt(tx + u * c + v * s), RoundRealToInt(ty + v * c - u * s)};
    }
}

// The grip stands 5 units beyond the far end of the text, in the direction in which the text
// leaves the text point. Other placements have no such direction and use the text point itself.
TPoint TCustomLabelObject::GetTextGripPoint() const
{
    const int64_t tx = GetTextX(), ty = GetTextY(), far = static_cast<int64_t>(FrameWidth) + 5;
    switch (Placement) {
    case lpLeft: return {LabelClamp(tx - far), LabelClamp(ty)};
    case lpRight: return {LabelClamp(tx + far), LabelClamp(ty)};
    case lpAbove: return {LabelClamp(tx), LabelClamp(ty - far)};
    case lpBelow: return {LabelClamp(tx), LabelClamp(ty + far)};
    }
    return {LabelClamp(tx), LabelClamp(ty)};
}

// Instead of turning the frame, the point is turned back by the inverse of the rotation in
// FrameCorners, which keeps distances. At a quarter turn the offset (0, -10) comes back as (10, 0)
// and is compared with the upright rectangle.
int32_t TCustomLabelObject::FrameDistance(int32_t PX, int32_t PY) const
{
    TRect r{};
    CalcFrame(r);
    const double a = GetLabelAngle();
    if (a != 0) {
        const double tx = GetTextX(), ty = GetTextY(), u = PX - tx, v = PY - ty, c = std::cos(a), s = std::sin(a);
        PX = RoundRealToInt(tx + std::nearbyint(u * c - v * s));
        PY = RoundRealToInt(ty + std::nearbyint(u * s + v * c));
    }
    return PointRectDistance(PX, PY, r.Left, r.Top, r.Right, r.Bottom);
}

// Keeps the text running away from the anchor. If the text point has been dragged to the left of
// the anchor (DX below 0), text placed to the right would run back over its leader, so it changes
// to the left. A zero offset changes nothing.
void TCustomLabelObject::FlipPlacementToText()
{
    if (Placement == lpRight && DX < 0)
        SetPlacement(lpLeft);
    else if (Placement == lpLeft && DX > 0)
        SetPlacement(lpRight);
    else if (Placement == lpBelow && DY < 0)
        SetPlacement(lpAbove);
    else if (Placement == lpAbove && DY > 0)
        SetPlacement(lpBelow);
}

void TCustomLabelObject::DrawLeader(TCanvas& DC) { DrawLine(DC, X, Y, GetTextX(), GetTextY()); }

// An upright frame less than 2 units high collapses to a single line through the text point, along
// the direction of the text; a centred placement then draws nothing.
void TCustomLabelObject::DrawFrameOutline(TCanvas& DC, const TRect& R)
{
    const double a = GetLabelAngle();
    if (std::fabs(a) < LabelAngleTolerance) {
        if (R.Bottom - R.Top < 2) {
            if (Placement == lpLeft || Placement == lpRight)
                DrawLine(DC, R.Left, GetTextY(), R.Right, GetTextY());
            else if (Placement == lpAbove || Placement == lpBelow)
                DrawLine(DC, GetTextX(), R.Top, GetTextX(), R.Bottom);
            return;
        }
        DC.Polyline({{R.Left, R.Top}, {R.Left, R.Bottom}, {R.Right, R.Bottom}, {R.Right, R.Top}, {R.Left, R.Top}});
        return;
    }
    TPoint p[4];
    FrameCorners(R, a, p);
    DC.Polyline({p[0], p[3], p[2], p[1], p[0]});
}

void TCustomLabelObject::Draw(TCanvas& DC, double Scale)
{
    const TBrushStyle style = DC.Brush->GetStyle();
    const TColor brush = DC.Brush->GetColor(), pen = DC.Pen->GetColor();
    // In erased mode DrawLabel fills the frame as a polygon, which needs a solid brush; otherwise
    // the outlines and the marker must leave what is under them visible.
    DC.Brush->SetStyle(GetDrawMode() == dmErased ? bsSolid : bsClear);
    const int bk = SetBkMode(DC, TRANSPARENT);
    // The destructor gives the canvas back its brush, pen and background mode even when DrawLabel
    // throws, so the next object is not painted with this label's settings.
    struct TBack {
        TCanvas& DC;
        TBrushStyle Style;
        TColor Brush, Pen;
        int Bk;
        ~TBack()
        {
            SetBkMode(DC, Bk);
            if (DC.Brush->GetStyle() != Style) DC.Brush->SetStyle(Style);
            if (DC.Brush->GetColor() != Brush) DC.Brush->SetColor(Brush);
            if (DC.Pen->GetColor() != Pen) DC.Pen->SetColor(Pen);
        }
    } back{DC, style, brush, pen, bk};
    DrawLabel(DC, Scale);
    if (TVectPicture* p = GetPicture()) {
        // DrawLabel may have measured the text again and changed FrameWidth, which moves the grip
        // point. The grip in slot 3 follows here, but only if it belongs to this label.
        TSelector* g = p->GetSelector(3);
        const TPoint at = GetTextGripPoint();
        if (g && g->GetGripOwner() == this && (g->X != at.X || g->Y != at.Y)) {
            g->X = at.X;
            g->Y = at.Y;
        }
    }
}

// Erasing covers the leader and the frame with the sizes already held, without measuring, so it
// matches what was last laid out. Otherwise the screen text height q decides: with a least height
// of 3, q from 3 up draws the text, from 1.5 to 3 only leader and outline, and below 1.5 nothing
// in normal mode. While moving, leader and outline are drawn at any height.
void TCustomLabelObject::DrawLabel(TCanvas& DC, double Scale)
{
    const uint8_t mode = GetDrawMode();
    const double a = GetLabelAngle();
    TRect r{};
    if (mode == dmErased) {
        DrawLeader(DC);
        CalcFrame(r);
        TPoint p[4];
        FrameCorners(r, std::fabs(a) >= LabelAngleTolerance ? a : 0, p);
        DC.Polygon({p[0], p[1], p[2], p[3]});
        return;
    }
    const double q = LabelScreenTextHeight(DC, Scale);
    const int32_t least = LabelLeastTextHeight();
    if (mode != dmMoving && q >= least) {
        if (LabelHasMarker(LabelStyle)) DC.RoundRect(X - 2, Y - 2, X + 3, Y + 3, 4, 4);
        if (LabelHasLeader(LabelStyle)) DrawLeader(DC);
        // Measure must come before CalcFrame, which reads the sizes it sets. Placements that are
        // neither horizontal nor vertical get no text or underline from the branches below.
        const int32_t m = Measure(DC);
        CalcFrame(r);
        const std::string text = GetDisplayText();
        if (Placement == lpLeft || Placement == lpRight) {
            DC.TextOut(FarEnd(r.Left, m), FarEnd(r.Top, m), text);
            if (LabelHasUnderline(LabelStyle)) DrawLine(DC, r.Left, r.Bottom, FarEnd(r.Right, 1), r.Bottom);
        } else if (Placement == lpAbove || Placement == lpBelow) {
            // Vertical text reads upwards, so it starts at the frame's lower left corner, inset by
            // the margin. Its underside then faces right, which is why the underline runs along
            // the right edge.
            TextOutRotatedDC(DC, *DC.Font, FarEnd(r.Left, m), FarEnd(r.Bottom, -m), std::numbers::pi / 2, text);
            if (LabelHasUnderline(LabelStyle)) DrawLine(DC, r.Right, r.Bottom, r.Right, FarEnd(r.Top, -1));
        }
        return;
    }
    if (mode == dmNormal && q < least / 2.0) return;
    DrawLeader(DC);
    CalcFrame(r);
    DrawFrameOutline(DC, r);
}

// Writes the same parts as the text branch of DrawLabel, but regardless of draw mode and scale.
// The text is measured on a separate measuring canvas, and this replaces the frame sizes held from
// the last paint.
void TCustomLabelObject::WriteLabel(TDXFDWGCanvas& Canvas)
{
    if (LabelHasMarker(LabelStyle)) Canvas.CircleEntity(X, Y, 2.0);
    if (LabelHasLeader(LabelStyle)) Canvas.LineByVector(X, Y, DX, DY);
    TCanvas& dc = TextMeasureDC();
    const int32_t m = Measure(dc);
    TRect r{};
    CalcFrame(r);
    const std::string text = GetDisplayText();
    const double w = dc.TextWidth(text), h = dc.TextHeight(text);
    const bool across = Placement == lpLeft || Placement == lpRight;
    const bool along = Placement == lpAbove || Placement == lpBelow;
    const int32_t align = Placement == lpLeft || Placement == lpBelow ? 1 : 3;
    if (across)
        Canvas.TextAligned(align, 3, static_cast<double>(r.Left) + m, static_cast<double>(r.Top) + m, w, h, 0, text);
    else if (along)
        Canvas.TextAligned(align, 3, static_cast<double>(r.Left) + m, static_cast<double>(r.Bottom) - m, w, h,
                           std::numbers::pi / 2, text);
    if (!LabelHasUnderline(LabelStyle)) return;
    if (across)
        Canvas.LineEntity(r.Left, r.Bottom, static_cast<double>(r.Right) + 1, r.Bottom);
    else if (along)
        Canvas.LineEntity(r.Right, r.Bottom, r.Right, static_cast<double>(r.Top) - 1);
}

// The base turns the points. The placement turns too, but only for a quarter turn, when the sine
// is within 0.001 of 1 or -1; at other angles the text keeps its side.
void TCustomLabelObject::Rotate(int32_t OX, int32_t OY, double S, double C)
{
    TLineObject::Rotate(OX, OY, S, C);
    static constexpr uint8_t minus[4][2] = {{1, 8}, {2, 4}, {4, 1}, {8, 2}};
    static constexpr uint8_t plus[4][2] = {{1, 4}, {2, 8}, {4, 2}, {8, 1}};
    const uint8_t(*turns)[2] = std::fabs(S + 1) < 0.001 ? minus : std::fabs(S - 1) < 0.001 ? plus : nullptr;
    if (!turns) return;
    // Only the first matching bit is replaced and the others stay: with sine 1, placement 33 loses
    // bit 1, gains bit 4 and becomes 36, which CalcFrame folds to a vertical case. The return
    // matters, because a later row would turn the new bit once more.
    for (int i = 0; i < 4; ++i)
        if (Placement & turns[i][0]) {
            SetPlacement(static_cast<uint8_t>((Placement & ~turns[i][0]) | turns[i][1]));
            return;
        }
}

namespace {

// Both bits are read before either is cleared, so a placement with both keeps both, one with
// neither keeps neither, and the remaining bits are untouched.
uint8_t LabelSwapBits(uint8_t p, uint8_t a, uint8_t b)
{
    const bool hasA = p & a, hasB = p & b;
    p = static_cast<uint8_t>(p & ~(a | b));
    if (hasA) p |= b;
    if (hasB) p |= a;
    return p;
}

}  // namespace

// The placement is assigned directly, so unlike SetPlacement this starts no repaint of its own.
void TCustomLabelObject::MirrorX(int32_t A)
{
    TLineObject::MirrorX(A);
    Placement = LabelSwapBits(Placement, lpLeft, lpRight);
}

void TCustomLabelObject::MirrorY(int32_t A)
{
    TLineObject::MirrorY(A);
    Placement = LabelSwapBits(Placement, lpAbove, lpBelow);
}

// The points are offsets from the anchor, not drawing coordinates: 0 is the anchor itself and 1
// the text point.
TPoint TCustomLabelObject::GetSnapPoint(int32_t i) const
{
    if (i == 0) return {0, 0};
    if (i == 1) return {DX, DY};
    IndexOutOfRange();
}

// A null result from the base means that no copy was made, and it is passed on. The copy starts
// without a hit part, since nobody has pointed at it yet.
TGraphObject* TCustomLabelObject::CopyTo(std::vector<TLayer*>* Layers, TVectPicture* Picture, TGraphObject*& Target)
{
    if (!TLineObject::CopyTo(Layers, Picture, Target)) return nullptr;
    if (auto* t = dynamic_cast<TCustomLabelObject*>(Target)) {
        t->HitPart = lhNone;
        t->Placement = Placement;
        t->FrameWidth = FrameWidth;
        t->FrameHeight = FrameHeight;
    }
    return Target;
}

// Besides returning the nearer distance, this records which part was hit, and MoveAll uses that to
// choose between moving the text and moving the whole label. The leader must be strictly nearer,
// so a tie goes to the frame. EmptyInt from the base means that the leader gives no distance.
int32_t TCustomLabelObject::DistanceTo(int32_t PX, int32_t PY, bool Option, bool WithLabels)
{
    const int32_t e = FrameDistance(PX, PY);
    HitPart = lhFrame;
    const int32_t f = TLineObject::DistanceTo(PX, PY, Option, WithLabels);
    if (f != EmptyInt && f < e) {
        HitPart = lhLeader;
        return f;
    }
    return e;
}

// Both leader and frame must lie inside. The turned frame is reduced to its bounding box, of which
// two opposite corners are enough to test. The given rectangle may have its corners in any order,
// so they are sorted first.
bool TCustomLabelObject::IsInsideRect(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2)
{
    if (!TLineObject::IsInsideRect(X1, Y1, X2, Y2)) return false;
    const int32_t l = std::min(X1, X2), r = std::max(X1, X2), t = std::min(Y1, Y2), b = std::max(Y1, Y2);
    TRect f{};
    CalcFrame(f);
    TPoint p[4];
    FrameCorners(f, GetLabelAngle(), p);
    int32_t minX = p[0].X, maxX = p[0].X, minY = p[0].Y, maxY = p[0].Y;
    for (const TPoint& c : p) {
        minX = std::min(minX, c.X);
        maxX = std::max(maxX, c.X);
        minY = std::min(minY, c.Y);
        maxY = std::max(maxY, c.Y);
    }
    return PointInRect(minX, minY, l, t, r, b) && PointInRect(maxX, maxY, l, t, r, b);
}

// The leader alone is enough for a hit. An upright frame needs just the overlap test; a turned one
// is first judged by its bounding box, and only when that overlaps partly are the edges tested.
bool TCustomLabelObject::IntersectsRect(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, bool WithLabels)
{
    if (TLineObject::IntersectsRect(X1, Y1, X2, Y2, WithLabels)) return true;
    const int32_t l = std::min(X1, X2), r = std::max(X1, X2), t = std::min(Y1, Y2), b = std::max(Y1, Y2);
    TRect f{};
    CalcFrame(f);
    const double a = GetLabelAngle();
    if (a == 0) return f.Right >= l && f.Left <= r && f.Bottom >= t && f.Top <= b;
    TPoint p[4];
    FrameCorners(f, a, p);
    int32_t minX = p[0].X, maxX = p[0].X, minY = p[0].Y, maxY = p[0].Y;
    for (const TPoint& c : p) {
        minX = std::min(minX, c.X);
        maxX = std::max(maxX, c.X);
        minY = std::min(minY, c.Y);
        maxY = std::max(maxY, c.Y);
    }
    const bool contains = minX <= l && maxX >= r && minY <= t && maxY >= b;
    const bool inside = minX >= l && maxX <= r && minY >= t && maxY <= b;
    if (contains || inside) return true;
    if (!RectsOverlap(minX, minY, maxX, maxY, l, t, r, b)) return false;
    // The index wraps round, so the fourth edge runs from corner 3 back to corner 0 and closes the
    // frame.
    for (int i = 0; i < 4; ++i) {
        const TPoint &s = p[i], &e = p[(i + 1) % 4];
        if (LineCrossesRect(s.X, s.Y, static_cast<double>(e.X) - s.X, static_cast<double>(e.Y) - s.Y, Rect(l, t, r, b)))
            return true;
    }
    return false;
}

// Sub-objects are dropped before the bounds are collected. The loop takes the front element again
// each time because RemoveSubObject changes the list it walks.
void TCustomLabelObject::AddBounds(TUpdateRegion& Region)
{
    while (!FSubObjects.empty()) RemoveSubObject(FSubObjects.front());
    TLineObject::AddBounds(Region);
    TRect f{};
    CalcFrame(f);
    const double a = GetLabelAngle();
    if (a == 0) {
        Region.AddRect(f.Left, f.Top, f.Right, f.Bottom, 0);
        return;
    }
    TPoint p[4];
    FrameCorners(f, a, p);
    // Two rectangles, one on each diagonal, take in all four corners of the turned frame.
    Region.AddRect(p[0].X, p[0].Y, p[2].X, p[2].Y, 0);
    Region.AddRect(p[3].X, p[3].Y, p[1].X, p[1].Y, 0);
}

// The label is in erased mode while the links are updated and the owner is let go. In that mode
// DrawLabel uses the sizes it holds and does not ask for the text, which may come from the owner.
// The former mode returns at the end.
void TCustomLabelObject::OwnerReleased(TGraphObject* Object)
{
    const uint8_t mode = StoredDrawMode();
    AssignDrawMode(dmErased);
    UpdateLinks();
    TLineObject::OwnerReleased(Object);
    AssignDrawMode(mode);
}

void TCustomLabelObject::Detach()
{
    // This goes before the base Detach, while the picture can still be found, so that its list of
    // changed objects does not keep a label that has left.
    if (TVectPicture* p = GetPicture()) p->RemoveChanged(this);
    TLineObject::Detach();
}

// Moves the anchor and leaves DX and DY alone, so the text keeps its offset from it. Nothing
// happens while an object is under construction or when the label already stands there.
void TCustomLabelObject::PlaceAt(TVectPicture* Picture, int32_t AX, int32_t AY, double Angle)
{
    if (GlobalDrawConfig && GlobalDrawConfig->ConstructionObject) return;
    if (AX == X && AY == Y) return;
    TLineObject::PlaceAt(Picture, AX, AY, Angle);
    // On the picture's default layer meanwhile, so the picture is found while it moves.
    TLayer* own = FLayer;
    TLayer* lent = !own && Picture ? Picture->GetDefaultLayer() : nullptr;
    if (lent) FLayer = lent;
    // The borrowed layer is taken back on every way out, but only if the label is still on it; a
    // layer assigned during the move stays.
    struct TGiveBack {
        TCustomLabelObject& L;
        TLayer* Lent;
        ~TGiveBack()
        {
            if (Lent && L.FLayer == Lent) L.FLayer = nullptr;
        }
    } giveBack{*this, lent};
    if (GlobalDrawConfig) GlobalDrawConfig->LastPlacePoint = {AX, AY};
    X = AX;
    Y = AY;
    RecalcLine();
}

// --- TLabelObject ---

TLabelObject::TLabelObject(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, uint8_t APlacement)
    : TCustomLabelObject(X1, Y1, X2, Y2, APlacement)
{
    // An owner id of -1 means no owner, the same value Store writes for a label without one.
    SetOwnerId(-1);
    AssignTyp(0);
    ObjClass = 22;
}

TLabelObject::TLabelObject(TObjectStream& S) : TCustomLabelObject(S)
{
    SetOwnerId(S.ReadInteger());
    ObjClass = 22;
}

// This record holds the owner's id before the placement and the sizes, and has neither depth nor
// style. Depth 0 and style 0 stand in for them, which gives a leader and an underline.
TLabelObject::TLabelObject(TObjectStream& S, TLoad16 t) : TCustomLabelObject(S, t)
{
    SetOwnerId(S.ReadInteger());
    Placement = static_cast<uint8_t>(S.ReadShortInt());
    FrameWidth = S.ReadInteger();
    FrameHeight = S.ReadInteger();
    FrameDepth = 0;
    LabelStyle = 0;
    HitPart = lhNone;
    ObjClass = 22;
}

// The id is taken afresh from the owner, so a number the owner received since loading is the one
// stored. It follows the base fields, where the stream constructor expects it.
void TLabelObject::Store(TObjectStream& S)
{
    SetOwnerId(FOwner ? FOwner->Id : -1);
    TCustomLabelObject::Store(S);
    S.WriteInteger(GetOwnerId());
}

std::string TLabelObject::GetDisplayText() { return FOwner ? FOwner->GetDisplayText() : std::string("    "); }

// A lone label caught by its frame stays with its owner, because MoveAll then shifts just the text
// and the anchor keeps its place. Caught elsewhere, or selected with other objects, the label
// leaves. It also stays while the owner itself is moving.
bool TLabelObject::LeavesOwnerOnSelect() const
{
    if (!FOwner || FOwner->GetDrawMode() == dmMoving) return false;
    const TVectPicture* p = GetPicture();
    const bool alone = !p || p->Selection().size() <= 1;
    return !(HitPart == lhFrame && alone);
}

// The slot number matters: Draw looks for the text grip in slot 3 to keep it at the end of the
// text.
void TLabelObject::CreateSelectors()
{
    TVectPicture* p = GetPicture();
    if (!p) return;
    const TPoint g = GetTextGripPoint();
    p->SetSelector(1, new TSelector(this, X, Y, 1, 0, EmptyReal));
    p->SetSelector(2, new TSelector(this, GetTextX(), GetTextY(), 2, 0, EmptyReal));
    p->SetSelector(3, new TSelector(this, g.X, g.Y, TextGripIndex, 1, EmptyReal));
}

// The text grip does not move the text point; it picks the side. The larger offset wins and a tie
// goes to left or right: a grip 3 to the right and 10 up gives lpAbove. The differences are taken
// in 64 bits so that distant points do not overflow.
void TLabelObject::MoveSelector(int32_t Index, int32_t NX, int32_t NY, double Direction, int32_t DDX, int32_t DDY)
{
    if (Index == TextGripIndex) {
        const int64_t rx = std::llabs(static_cast<int64_t>(NX) - GetTextX());
        const int64_t ry = std::llabs(static_cast<int64_t>(NY) - GetTextY());
        if (rx < ry)
            SetPlacement(NY < GetTextY() ? lpAbove : lpBelow);
        else
            SetPlacement(NX < GetTextX() ? lpLeft : lpRight);
        return;
    }
    TLineObject::MoveSelector(Index, NX, NY, Direction, DDX, DDY);
    FlipPlacementToText();
}

// A single label dragged by its frame changes only DX and DY, so the leader stretches from a fixed
// anchor. In other cases the whole label moves.
void TLabelObject::MoveAll(int32_t NewX, int32_t NewY, int32_t ByX, int32_t ByY)
{
    const TVectPicture* p = GetPicture();
    if (GetDrawMode() == dmMoving && HitPart == lhFrame && (!p || p->Selection().size() <= 1)) {
        DX = CheckedIntAdd(DX, ByX);
        DY = CheckedIntAdd(DY, ByY);
        RecalcLine();
        return;
    }
    TCustomLabelObject::MoveAll(NewX, NewY, ByX, ByY);
}

// Inside a container the hit part is cleared after the base call, so MoveAll moves the label as a
// whole together with its container.
void TLabelObject::Highlight()
{
    TCustomLabelObject::Highlight();
    if (GetContainer()) HitPart = lhNone;
}

// A label let go without an owner is put on the picture's list of changed objects; result pictures
// are left out. Detach takes it off again.
void TLabelObject::Deselect()
{
    TCustomLabelObject::Deselect();
    if (FOwner) return;
    TVectPicture* p = GetPicture();
    if (p && !p->IsForResults()) p->AddChanged(this);
}

bool TLabelObject::UpdateAfterChange(TUpdateRegion*)
{
    FindOwner();
    return true;
}

// Does nothing for a label that already has an owner. The label itself can turn up in the search
// at its own anchor and is not accepted as owner.
void TLabelObject::FindOwner()
{
    if (FOwner) return;
    TVectPicture* p = GetPicture();
    if (!p) return;
    TGraphObject* found = p->GetConnectedToObjectForObject(this, X, Y);
    const int32_t reach = GlobalDrawConfig ? GlobalDrawConfig->DefaultAutoConnectDist : 6;
    // A second search makes sense only if it reaches further: with a snap step of 2 and a reach of
    // 6 it runs, with a step of 6 or more it does not.
    if (!found && GlobalDrawConfig && GlobalDrawConfig->GetSnapStep() < reach) {
        // Searched again with the wider reach; the step in force comes back whatever happens.
        struct TRestore {
            int32_t Step;
            ~TRestore() { GlobalDrawConfig->SetSnapStep(Step); }
        } restore{GlobalDrawConfig->SnapStepSetting()};
        GlobalDrawConfig->SetSnapStep(reach);
        found = p->GetConnectedToObjectForObject(this, X, Y);
    }
    if (found && found != this) SetOwnerObject(found);
    RecalcLine();
}

// Brings the label to its owner's anchor and layer. While the picture is loading the stored anchor
// is kept. DX and DY do not change, so the text moves along with the anchor.
void TLabelObject::OwnerMoved(TGraphObject* Owner)
{
    if (!Owner) return;
    int32_t nx = X, ny = Y;
    TVectPicture* p = GetPicture();
    if (!(p && (p->StateWord & psLoading))) Owner->GetLabelAnchor(nx, ny);
    TLayer* target = Owner->GetLabelLayer();
    TPlaceRepaint repaint(*this);
    if (target && target != FLayer) {
        // The label leaves its old layer before it joins the new one, so it is not held by two
        // layers at once.
        if (FLayer) FLayer->Remove(this);
        target->Add(this);
    }
    if (nx != X || ny != Y) {
        // The selectors still stand at the old points, so they are cleared, and the last hit no
        // longer applies. A label whose anchor did not change keeps both.
        HitPart = lhNone;
        X = nx;
        Y = ny;
        RecalcLine();
        if (p) p->ClearSelectors();
    }
    repaint.Finish(false, true);
}

TGraphObject* TLabelObject::CopyTo(std::vector<TLayer*>* Layers, TVectPicture* Picture, TGraphObject*& Target)
{
    return TCustomLabelObject::CopyTo(Layers, Picture, Target);
}

std::unique_ptr<TGraphObject> TLabelObject::NewOfClass(int32_t AX, int32_t AY) const
{
    return std::make_unique<TLabelObject>(AX, AY, AX, AY);
}

// The owner may paint the label in its own way and reports this by returning true. It is not asked
// when erasing or moving, or when the text would be too small to read; the general drawing handles
// those cases.
void TLabelObject::DrawLabel(TCanvas& DC, double Scale)
{
    const uint8_t mode = GetDrawMode();
    if (mode != dmErased && mode != dmMoving && FOwner && LabelScreenTextHeight(DC, Scale) >= LabelLeastTextHeight() &&
        FOwner->DrawLabelFor(DC, this))
        return;
    TCustomLabelObject::DrawLabel(DC, Scale);
}

void TLabelObject::WriteLabel(TDXFDWGCanvas& Canvas)
{
    if (FOwner && FOwner->WriteLabelFor(Canvas, this)) return;
    TCustomLabelObject::WriteLabel(Canvas);
}

// --- TTextLabelObject ---

TTextLabelObject::TTextLabelObject(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2)
    : TLabelObject(X1, Y1, X2, Y2, lpRight)
{
    ObjClass = 23;
}

// Id and text share one string in the stream, joined by Store and split here. The stored width is
// replaced by the least width until Measure sets the real one.
TTextLabelObject::TTextLabelObject(TObjectStream& S) : TLabelObject(S)
{
    SplitIdAndText(S.ReadStr(), FIdStr, Text);
    FrameWidth = LabelMinWidth();
    ObjClass = 23;
}

// This record holds the text alone, so the id stays empty.
TTextLabelObject::TTextLabelObject(TObjectStream& S, TLoad16 t) : TLabelObject(S, t)
{
    Text = S.ReadShortStr();
    FrameWidth = LabelMinWidth();
    ObjClass = 23;
}

void TTextLabelObject::Store(TObjectStream& S)
{
    TLabelObject::Store(S);
    S.WriteStr(JoinIdAndText(FIdStr, Text));
}

// Blanks at the ends and letter case are removed here, so ids that differ only in these become
// equal.
void TTextLabelObject::SetIdStr(const std::string& Value) { FIdStr = AnsiUpperCase(Trim(Value)); }

void TTextLabelObject::SetText(const std::string& Value)
{
    if (Value == Text) return;
    TPlaceRepaint repaint(*this);
    Text = Value;
    repaint.Finish(false, true);
}

// The new text goes through SetText, so confirming it unchanged causes no repaint.
bool TTextLabelObject::EditText()
{
    return EditObjectText(*this, false, Text, [this](const std::string& t) { SetText(t); });
}

// The set of object kinds a label may attach to. The ranges include both ends and leave gaps on
// purpose to be kept: 65, 84, 99 and 108 are not in the set. Kind 63 is dropped again when the
// active window's picture fails IsKind1Or4.
std::bitset<256> TLabelObject::ConnectKinds() const
{
    std::bitset<256> kinds;
    const auto range = [&](int From, int To) {
        for (int k = From; k <= To; ++k) kinds.set(static_cast<size_t>(k));
    };
    range(63, 64);
    range(66, 83);
    range(85, 98);
    range(100, 107);
    range(109, 111);
    for (int k : {113, 114, 117, 119, 121, 122, 132}) kinds.set(static_cast<size_t>(k));
    const TDrawWnd* active = GlobalDrawConfig->ActiveWindow;
    if (active && active->GetPicture() && !active->GetPicture()->IsKind1Or4()) kinds.reset(63);
    return kinds;
}

// No kinds are offered while an object is under construction or when there is no command object.
std::bitset<256> TLabelObject::ActiveConnectKinds() const
{
    if (GlobalDrawConfig->ConstructionObject || !GetCommandObject()) return {};
    return ConnectKinds();
}

// This label owns its text, so it is edited in place instead of through the picture's label editor
// that the base opens.
bool TTextLabelObject::Edit(TDrawWnd*)
{
    EditText();
    return false;
}

TGraphObject* TTextLabelObject::CopyTo(std::vector<TLayer*>* Layers, TVectPicture* Picture, TGraphObject*& Target)
{
    if (!TLabelObject::CopyTo(Layers, Picture, Target)) return nullptr;
    if (auto* t = dynamic_cast<TTextLabelObject*>(Target)) {
        t->Text = Text;
        t->FIdStr = FIdStr;
    }
    return Target;
}

std::unique_ptr<TGraphObject> TTextLabelObject::NewOfClass(int32_t AX, int32_t AY) const
{
    return std::make_unique<TTextLabelObject>(AX, AY, AX, AY);
}

// --- TZoneLabelObject ---

namespace {

// Counts nested layer paints; labels are removed only when it is back at 0.
int LayerPaintDepth = 0;
// Zone labels a paint found without their zone, to leave their pictures after it.
std::vector<TZoneLabelObject*>& OrphanZoneLabels()
{
    static std::vector<TZoneLabelObject*> list;
    return list;
}

void RemoveOrphanZoneLabels()
{
    auto& list = OrphanZoneLabels();
    while (!list.empty()) {
        TZoneLabelObject* l = list.back();
        // Taken off the list before the deletion, because the label's destructor erases itself
        // from this same list. The loop asks for the last element anew each time, so it stands
        // such changes. A label that has found a zone meanwhile is kept.
        list.pop_back();
        if (l->GetZone()) continue;
        try {
            if (TVectPicture* p = l->GetPicture())
                p->DeleteObject(l);
        } catch (...) {
            // It stays where it is and is found again by the next paint.
        }
    }
}

TPoint ZoneLabelPoint(TGraphObject* Zone) { return Zone ? Zone->GetLabelPoint() : TPoint{0, 0}; }

}  // namespace

TLayerPaintScope::TLayerPaintScope() { ++LayerPaintDepth; }

TLayerPaintScope::~TLayerPaintScope()
{
    // Only the outermost scope clears up: a nested one ending earlier would delete labels while an
    // outer paint may still be walking through the layer.
    if (--LayerPaintDepth == 0) RemoveOrphanZoneLabels();
}

// Anchor and text point both start at the zone's label point, or at (0, 0) without a zone, so the
// leader has no length; style 3 draws none anyway.
TZoneLabelObject::TZoneLabelObject(TGraphObject* Zone)
    : TLabelObject(ZoneLabelPoint(Zone).X, ZoneLabelPoint(Zone).Y, ZoneLabelPoint(Zone).X, ZoneLabelPoint(Zone).Y, lpRight)
{
    LabelStyle = 3;
    ObjClass = 62;
}

TZoneLabelObject::TZoneLabelObject(TObjectStream& S) : TLabelObject(S)
{
    Outside = S.ReadByte() != 0;
    ObjClass = 62;
}

TZoneLabelObject::TZoneLabelObject(TObjectStream& S, TLoad16 t) : TLabelObject(S, t)
{
    Outside = S.ReadByte() != 0;
    ObjClass = 62;
}

TZoneLabelObject::~TZoneLabelObject()
{
    // A label freed by another route must leave the waiting list too, or the end of the paint
    // would use a pointer to a destroyed object.
    std::erase(OrphanZoneLabels(), this);
    // The base would detach it as a plain label and leave the zone holding it.
    if (!(State & gsDetached)) {
        // An exception must not leave a destructor, so a failing Detach is swallowed.
        try {
            Detach();
        } catch (...) {
        }
    }
}

// Unlike the base, this moves neither anchor nor layer; it registers the label with the zone.
void TZoneLabelObject::OwnerMoved(TGraphObject* Zone)
{
    if (Zone) Zone->SetZoneLabel(this);
}

void TZoneLabelObject::Store(TObjectStream& S)
{
    TLabelObject::Store(S);
    S.WriteByte(Outside ? 1 : 0);
}

// Run after a move to decide whether the label needs a leader. A text point inside the zone gives
// style 3, text alone; outside, style 255 adds leader and underline. Without a zone the label
// counts as inside.
void TZoneLabelObject::UpdateOutside()
{
    TGraphObject* zone = GetZone();
    Outside = zone && !zone->HitsPoint(GetTextX(), GetTextY());
    if (!Outside) {
        LabelStyle = 3;
        return;
    }
    LabelStyle = 255;
    if (zone->HitsPoint(X, Y)) return;
    // The text point is computed from X and Y, so it is read before they change. The anchor then
    // moves to the zone while the text stays: with text at (100, 50) and a new anchor at (70, 40),
    // DX becomes 30 and DY 10.
    const int32_t tx = GetTextX(), ty = GetTextY();
    int32_t ax = X, ay = Y;
    zone->GetLabelAnchor(ax, ay);
    DX = CheckedIntSub(tx, ax);
    DY = CheckedIntSub(ty, ay);
    X = ax;
    Y = ay;
    RecalcLine();
}

// Inside the zone there is no leader, so there is no selector to drag; outside, the anchor alone
// gets one.
void TZoneLabelObject::CreateSelectors()
{
    TVectPicture* p = GetPicture();
    if (p && Outside) p->SetSelector(1, new TSelector(this, X, Y, 1, 0, EmptyReal));
}

void TZoneLabelObject::MoveBy(int32_t NewX, int32_t NewY, int32_t ByX, int32_t ByY)
{
    TLabelObject::MoveBy(NewX, NewY, ByX, ByY);
    UpdateOutside();
}

// The zone must let go of the label while GetZone can still find it, so the base comes last.
// LabelRemoved may already have cleared the zone's label, hence the check before it is set to
// null.
void TZoneLabelObject::Detach()
{
    if (TGraphObject* zone = GetZone()) {
        zone->LabelRemoved(this);
        if (zone->GetZoneLabel() == this) zone->SetZoneLabel(nullptr);
        zone->RemoveSubObject(this);
    }
    TLabelObject::Detach();
}

// The null result tells the caller that no copy was made: a zone's label is not copied on its own.
TGraphObject* TZoneLabelObject::CopyTo(std::vector<TLayer*>*, TVectPicture*, TGraphObject*&) { return nullptr; }

void TZoneLabelObject::Draw(TCanvas& DC, double Scale)
{
    // Set at each paint, so a placement changed elsewhere does not last.
    Placement = lpCentred;
    const int32_t largest = GlobalDrawConfig ? GlobalDrawConfig->MinSimpleScale : 5;
    // Above this scale the label is left out altogether: with the fallback of 5, scale 6 draws
    // nothing and scale 5 still does.
    if (std::fabs(Scale) > largest) return;
    if (Outside) {
        TCustomLabelObject::Draw(DC, Scale);
        return;
    }
    const int bk = SetBkMode(DC, TRANSPARENT);
    struct TBack {
        TCanvas& DC;
        int Bk;
        ~TBack() { SetBkMode(DC, Bk); }
    } back{DC, bk};
    TGraphObject* zone = GetZone();
    if (!zone) {
        // Deleting here would change the layer in the middle of its paint, so the label is only
        // noted, and just once however often it is painted.
        auto& list = OrphanZoneLabels();
        if (std::find(list.begin(), list.end(), this) == list.end()) list.push_back(this);
        return;
    }
    if (GetDrawMode() == dmMoving) {
        TRect r{};
        CalcFrame(r);
        DC.Polyline({{r.Left, r.Top}, {r.Left, r.Bottom}, {r.Right, FarEnd(r.Bottom, -1)}, {r.Right, r.Top}, {r.Left, r.Top}});
        return;
    }
    zone->DrawLabelFor(DC, this);
}

// Inside, the zone writes the text itself; without a zone nothing is written.
void TZoneLabelObject::ExportToCanvas(TDXFDWGCanvas& Canvas)
{
    if (Outside)
        TCustomLabelObject::WriteLabel(Canvas);
    else if (TGraphObject* zone = GetZone())
        zone->WriteLabelFor(Canvas, this);
}

// Inside the zone there is no leader to hit, so only the frame counts and HitPart is left as it
// was.
int32_t TZoneLabelObject::DistanceTo(int32_t PX, int32_t PY, bool Option, bool WithLabels)
{
    if (Outside) return TCustomLabelObject::DistanceTo(PX, PY, Option, WithLabels);
    return FrameDistance(PX, PY);
}

// --- TLabelOwnedByGraphObject ---

TLabelOwnedByGraphObject::TLabelOwnedByGraphObject(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, int32_t ATag,
                                                   uint8_t APlacement)
    : TLabelObject(X1, Y1, X2, Y2, APlacement), Tag(ATag)
{
}

TLabelOwnedByGraphObject::TLabelOwnedByGraphObject(TObjectStream& S) : TLabelObject(S)
{
    Tag = S.ReadInteger();
    Angle = S.ReadDouble();
    // Painting turns the frame's corners by the angle: only a real number will do.
    if (!std::isfinite(Angle)) throw EReadError(LoadStr(SReadError));
}

void TLabelOwnedByGraphObject::Store(TObjectStream& S)
{
    TLabelObject::Store(S);
    S.WriteInteger(Tag);
    S.WriteDouble(Angle);
}

// Changes within the tolerance are ignored, so repeated updates with rounding noise cause no
// repaint. While moving, the angle is only stored and this method starts no repaint.
void TLabelOwnedByGraphObject::SetLabelAngle(double Value)
{
    if (std::fabs(Value - GetLabelAngle()) <= LabelAngleTolerance) return;
    if (GetDrawMode() == dmMoving) {
        AssignLabelAngle(Value);
        return;
    }
    TPlaceRepaint repaint(*this);
    AssignLabelAngle(Value);
    repaint.Finish(false, false);
}

// Simpler than the base: the label stays on its layer, no repaint is started here, and the anchor
// is taken from the owner even while loading. Passing X and Y directly lets the owner start from
// the present anchor.
void TLabelOwnedByGraphObject::OwnerMoved(TGraphObject* Owner)
{
    if (!Owner) return;
    HitPart = lhNone;
    Owner->GetLabelAnchor(X, Y);
    RecalcLine();
}

TGraphObject* TLabelOwnedByGraphObject::CopyTo(std::vector<TLayer*>* Layers, TVectPicture* Picture,
                                               TGraphObject*& Target)
{
    if (!TLabelObject::CopyTo(Layers, Picture, Target)) return nullptr;
    if (auto* t = dynamic_cast<TLabelOwnedByGraphObject*>(Target)) {
        // Tag and angle are assigned directly, because SetLabelAngle would start a repaint for a
        // copy still being filled.
        t->Tag = Tag;
        t->Angle = Angle;
    }
    return Target;
}

std::unique_ptr<TGraphObject> TLabelOwnedByGraphObject::NewOfClass(int32_t AX, int32_t AY) const
{
    return std::make_unique<TLabelOwnedByGraphObject>(AX, AY, AX, AY);
}
