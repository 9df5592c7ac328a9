/*
 * Implements a drawn dimension: two extension lines, a dimension line parallel to an axis, a slash
 * at each end and the length as text. The geometry is not stored but derived on demand from the
 * two end points, Offset and TextPos, so drawing, DXF export, hit testing and bounds share the
 * same helper results. The text box also depends on TextWidth and TextHeight, which are measured
 * while drawing or exporting and otherwise keep their last, loaded or copied values. Select places
 * handles whose kind numbers MoveHandle later interprets.
 */
#include "drawing16/GrobjDim.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

#include "drawing16/Basgrobj.h"
#include "drawing16/DXFCanvas.h"
#include "drawing16/GraphCon.h"
#include "drawing16/Layer16.h"
#include "drawing16/VectPicture16.h"
#include "foundation/MsgBox16.h"
#include "foundation/ObjStream16.h"
#include "platform/gui/DeviceContext.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/RtlMath.h"

namespace v16 {

namespace {
// The sum is formed in double, so two large coordinates cannot overflow int32_t before the
// halving.
int32_t DimMiddle(int32_t a, int32_t b) { return RoundToDrawRange((double(a) + b) / 2); }

// Whether the text stands turned by 90 degrees at its place.
bool DimTextTurned(bool vertical, uint8_t pos)
{
    // Positions 1 and 2 run along the dimension line, 3 and 4 across it. Text along a vertical
    // line is therefore turned, and so is text across a horizontal one.
    const bool upper = pos == 3 || pos == 4;
    return vertical ? !upper : upper;
}
} // namespace

void TDimObject::Load(TObjectStream16& s)
{
    TLineObject::Load(s);
    s.ReadBuffer(&DimKind, 1);
    s.ReadBuffer(&Offset, 4);
    s.ReadBuffer(&TextPos, 1);
    s.ReadBuffer(&TextWidth, 4);
    s.ReadBuffer(&TextHeight, 4);
    // Set after the base has loaded, so the kind is a dimension whatever the base part left there.
    ObjectKind = okDimension16;
}

void TDimObject::Store(TObjectStream16& s)
{
    // The order and byte sizes here are the stored format and must stay in step with Load.
    TLineObject::Store(s);
    s.WriteBuffer(&DimKind, 1);
    s.WriteBuffer(&Offset, 4);
    s.WriteBuffer(&TextPos, 1);
    s.WriteBuffer(&TextWidth, 4);
    s.WriteBuffer(&TextHeight, 4);
}

// Position of the dimension line on the axis it is shifted along, counted from the first end only:
// with Y = 100 and Offset = 50 a horizontal dimension has its line at 150.
int32_t TDimObject::LineCoord() const { return AddCoord16(IsVerticalDim() ? X : Y, Offset); }

std::string TDimObject::GetLengthText() const
{
    if (DimKind == dkUnknown16) return "????";
    if (!Measures()) return std::string();
    // Coordinates are hundredths of the displayed unit and the sign is dropped: DX = -1250 gives
    // 12.50.
    const double length = std::fabs(double(IsVerticalDim() ? DY : DX)) / 100;
    return FloatToStrF(length, ffFixed, 15, 2);
}

TDrawRect16 TDimObject::GetTextRect() const
{
    // Stored sizes and positions may be anything: the box is worked out in reals and kept in range.
    const double w = TextWidth, h = TextHeight, L = double(IsVerticalDim() ? X : Y) + Offset;
    double left = 0, top = 0, right = 0, bottom = 0;
    // The box keeps a gap of 0.2 of the text height from the line. For X = 0, DX = 1000, L = 200
    // and a text of 100 by 20, position 1 gives 450..550 across and 176..196 down. Positions 3 and
    // 4 swap width and height because the text is turned; an unknown position falls to the
    // default, the same as 1.
    if (!IsVerticalDim()) {
        switch (TextPos) {
        case 2: left = X + (double(DX) - w) / 2, top = L + 0.2 * h, right = left + w, bottom = top + h; break;
        case 3: left = X + (double(DX) - h) / 2, bottom = L - 0.2 * h, right = left + h, top = bottom - w; break;
        case 4: left = X + (double(DX) - h) / 2, top = L + 0.2 * h, right = left + h, bottom = top + w; break;
        default: left = X + (double(DX) - w) / 2, top = L - 1.2 * h, right = left + w, bottom = top + h; break;
        }
    } else {
        switch (TextPos) {
        case 2: left = L + 0.2 * h, bottom = Y + (double(DY) + w) / 2, right = left + h, top = bottom - w; break;
        case 3: right = L - 0.2 * h, bottom = Y + (double(DY) + h) / 2, left = right - w, top = bottom - h; break;
        case 4: left = L + 0.2 * h, bottom = Y + (double(DY) + h) / 2, right = left + w, top = bottom - h; break;
        default: left = L - 1.2 * h, bottom = Y + (double(DY) + w) / 2, right = left + h, top = bottom - w; break;
        }
    }
    return {RoundToDrawRange(left), RoundToDrawRange(top), RoundToDrawRange(right), RoundToDrawRange(bottom)};
}

TDimSegment16 TDimObject::GetExtensionLine1() const
{
    // The line runs 5 units past the dimension line, away from the first end: from Y = 100 with
    // Offset 50 it reaches 155, with Offset -50 it reaches 45. A zero Offset counts as negative.
    const int32_t past = Offset >= 1 ? 5 : -5;
    const int32_t to = AddCoord16(LineCoord(), past);
    return IsVerticalDim() ? TDimSegment16{X, Y, to, Y} : TDimSegment16{X, Y, X, to};
}

TDimSegment16 TDimObject::GetExtensionLine2() const
{
    const int32_t ex = AddCoord16(X, DX), ey = AddCoord16(Y, DY), L = LineCoord();
    const int32_t own = IsVerticalDim() ? ex : ey;
    // The second end may lie on the other side of the dimension line than the first, so the
    // overshoot follows its own position instead of the sign of Offset. With L = 150 and the end
    // at 180 the line stops at 145.
    const int32_t to = AddCoord16(L, own < L ? 5 : -5);
    return IsVerticalDim() ? TDimSegment16{ex, ey, to, ey} : TDimSegment16{ex, ey, ex, to};
}

TDimSegment16 TDimObject::GetDimensionLine() const
{
    const int32_t L = LineCoord();
    const int32_t from = IsVerticalDim() ? Y : X, extent = IsVerticalDim() ? DY : DX;
    // Both ends overshoot by 5 outwards, whichever way the extent runs: from 0 with extent -1000
    // the line goes from 5 to -1005.
    const int32_t out = extent >= 1 ? 5 : -5;
    const int32_t a = SubCoord16(from, out), b = AddCoord16(AddCoord16(from, extent), out);
    return IsVerticalDim() ? TDimSegment16{L, a, L, b} : TDimSegment16{a, L, b, L};
}

void TDimObject::MeasureText(TCanvas& dc)
{
    TextWidth = TextWidth16(dc, GetLengthText());
    // The height comes from a fixed sample, so it does not vary with the length text, even when
    // that is empty.
    TextHeight = TextHeight16(dc, "Њj");
}

void TDimObject::Draw(TCanvas& dc, TCanvas*, double scale)
{
    for (const TDimSegment16& s : {GetExtensionLine1(), GetExtensionLine2(), GetDimensionLine()})
        DrawLine16(dc, s.X1, s.Y1, s.X2, s.Y2);
    if (std::fabs(scale) > 19) return;
    // While dragged, only the outline of the text box is shown, with the size last measured.
    if (DrawState == dsDragged16) {
        const TDrawRect16 r = GetTextRect();
        DrawRectOutline16(dc, r.Left, r.Top, SubCoord16(r.Right, r.Left), SubCoord16(r.Bottom, r.Top));
        return;
    }
    if (!Measures()) return;
    const int32_t L = LineCoord();
    const int32_t ends[2][2] = {{IsVerticalDim() ? L : X, IsVerticalDim() ? Y : L},
                                {IsVerticalDim() ? L : AddCoord16(X, DX), IsVerticalDim() ? AddCoord16(Y, DY) : L}};
    for (const auto& e : ends) DrawLine16(dc, SubCoord16(e[0], 5), SubCoord16(e[1], 5), AddCoord16(e[0], 5), AddCoord16(e[1], 5));
    // Must come before GetTextRect, which builds the box from the sizes measured here.
    MeasureText(dc);
    const TDrawRect16 r = GetTextRect();
    SetBkMode(dc, TRANSPARENT);
    // Turned text starts at the lower left corner and runs up the box.
    if (DimTextTurned(IsVerticalDim(), TextPos))
        TextOutRotated16(dc, GraphFont16(), r.Left, r.Bottom, 90, GetLengthText());
    else
        TextOut16(dc, r.Left, r.Top, GetLengthText());
}

void TDimObject::ExportDXF(TDXFCanvas& canvas, TCanvas* target)
{
    const std::string layer = Layer ? Layer->GetNameStr() : std::string();
    for (const TDimSegment16& s : {GetExtensionLine1(), GetExtensionLine2(), GetDimensionLine()})
        canvas.Line(layer, s.X1, s.Y1, s.X2, s.Y2);
    if (!Measures()) return;
    const int32_t L = LineCoord();
    const double ends[2][2] = {{double(IsVerticalDim() ? L : X), double(IsVerticalDim() ? Y : L)},
                               {IsVerticalDim() ? double(L) : double(X) + DX, IsVerticalDim() ? double(Y) + DY : double(L)}};
    for (const auto& e : ends) canvas.Line(layer, e[0] - 5, e[1] - 5, e[0] + 5, e[1] + 5);
    // Without a target canvas the text cannot be measured, so only the lines and slashes are
    // exported.
    if (!target) return;
    MeasureText(*target);
    const TDrawRect16 r = GetTextRect();
    const double h = TextHeight;
    if (DimTextTurned(IsVerticalDim(), TextPos))
        DxfLayerText16(canvas, *this, 90, GetLengthText(), r.Left + h / 2, (double(r.Top) + r.Bottom) / 2);
    else
        DxfLayerText16(canvas, *this, 0, GetLengthText(), (double(r.Left) + r.Right) / 2, r.Top + h / 2);
}

void TDimObject::MirrorX(int32_t axis)
{
    TLineObject::MirrorX(axis);
    // Offset of a horizontal dimension runs along Y, which this mirroring leaves alone. For a
    // vertical one the line and text change sides: Offset 50 with position 1 becomes -50 with
    // position 2. The range test keeps unknown positions out of the table.
    if (!IsVerticalDim()) return;
    Offset = SubCoord16(0, Offset);
    static constexpr uint8_t swapped[] = {0, 2, 1, 4, 3};
    if (TextPos >= 1 && TextPos <= 4) TextPos = swapped[TextPos];
}

void TDimObject::GetDescription(std::string& text)
{
    text = LoadResStr16(52020) + " L = " + GetLengthText() + LoadResStr16(51023) + "  " + LoadResStr16(51000) + ": " +
           (Layer ? Layer->GetNameStr() : std::string());
}

void TDimObject::Select()
{
    SelectEnds();
    TVectPicture16* p = GetPicture();
    // Inside a group only the end handles from SelectEnds are asked for.
    if (Group || !p) return;
    const int32_t L = LineCoord();
    const bool vertical = IsVerticalDim();
    if (vertical)
        p->PlaceSelector(3, this, L, RoundToDrawRange(Y + DY / 2.0), 3);
    else
        p->PlaceSelector(3, this, RoundToDrawRange(X + DX / 2.0), L, 3);
    const TDrawRect16 r = GetTextRect();
    const int32_t mx = DimMiddle(r.Left, r.Right), my = DimMiddle(r.Top, r.Bottom);
    // The text handle sits 5 units beyond the end of the text, at the right for upright text and
    // at the top for turned text; positions 3 and 4 use the end farther from the dimension line.
    int32_t hx = AddCoord16(r.Right, 5), hy = my;
    const uint8_t pos = TextPos;
    if (!vertical) {
        if (pos == 3) hx = mx, hy = SubCoord16(r.Top, 5);
        else if (pos == 4) hx = mx, hy = AddCoord16(r.Bottom, 5);
    } else {
        if (pos == 3) hx = SubCoord16(r.Left, 5);
        else if (pos != 4) hx = mx, hy = SubCoord16(r.Top, 5);
    }
    p->PlaceSelector(4, this, hx, hy, 4)->ObjectSubtype = 1;
}

void TDimObject::MoveHandle(int16_t kind, int32_t AX, int32_t AY, int32_t ADX, int32_t ADY)
{
    const bool vertical = IsVerticalDim();
    // A dimension that does not measure lets only its second end be moved.
    if (!Measures() && kind != 2) return;
    switch (kind) {
    case 1: {
        // Offset counts from the first end, so it gives up what that end gains and the dimension
        // line stays put: X = 100, Offset = 50 and ADX = 10 leave Offset = 40, still at 150.
        const int32_t offset = SubCoord16(Offset, vertical ? ADX : ADY);
        MoveEndHandle(1, ADX, ADY);
        Offset = offset;
        break;
    }
    case 2: MoveEndHandle(2, ADX, ADY); break;
    case 3: Offset = AddCoord16(Offset, vertical ? ADX : ADY); break;
    case 4: {
        // The side and the distance from the line choose the position. With L = 150 and TextWidth
        // = 40, a point at 120 gives 1, at 100 gives 3, at 170 gives 2 and at 200 gives 4; exactly
        // on the line gives 2. The 64-bit sum cannot overflow.
        const int64_t L = int64_t(vertical ? X : Y) + Offset, p = vertical ? AX : AY;
        if (p < L) TextPos = p < L - TextWidth ? 3 : 1;
        else TextPos = p > L + TextWidth ? 4 : 2;
        break;
    }
    default: break;
    }
}

int32_t TDimObject::DistanceTo(int32_t AX, int32_t AY)
{
    int32_t best = INT32_MAX;
    for (const TDimSegment16& s : {GetExtensionLine1(), GetExtensionLine2(), GetDimensionLine()})
        best = std::min(best, PointSegmentDistance16(AX, AY, s.X1, s.Y1, s.X2, s.Y2));
    const TDrawRect16 r = GetTextRect();
    return std::min(best, PointRectDistance16(AX, AY, r.Left, r.Top, r.Right, r.Bottom));
}

bool TDimObject::IntersectsRect(const TDrawRect16& rect)
{
    for (const TDimSegment16& s : {GetExtensionLine1(), GetExtensionLine2(), GetDimensionLine()})
        if (RectMeetsSelection(s.X1, s.Y1, s.X2, s.Y2, rect.Left, rect.Top, rect.Right, rect.Bottom)) return true;
    const TDrawRect16 r = GetTextRect();
    return RectMeetsSelection(r.Left, r.Top, r.Right, r.Bottom, rect.Left, rect.Top, rect.Right, rect.Bottom);
}

void TDimObject::AddBounds(TUpdateRegion16& region)
{
    TGraphObject16::AddBounds(region);
    // Segments may run in either direction, so their corners are put in order before they are
    // added.
    for (const TDimSegment16& s : {GetExtensionLine1(), GetExtensionLine2(), GetDimensionLine()})
        region.AddRect(std::min(s.X1, s.X2), std::min(s.Y1, s.Y2), std::max(s.X1, s.X2), std::max(s.Y1, s.Y2));
    const TDrawRect16 r = GetTextRect();
    region.AddRect(r.Left, r.Top, r.Right, r.Bottom);
}

void TDimObject::CopyTo(std::vector<TLayer16*>* layers, TLayer16* refLayer, TGraphObject16*& copy)
{
    // An object already supplied by the caller is filled in instead of being replaced; the cast
    // below skips the dimension fields if it is of another class.
    if (!copy) copy = new TDimObject(X, Y, AddCoord16(X, DX), AddCoord16(Y, DY), DimKind);
    TLineObject::CopyTo(layers, refLayer, copy);
    if (auto* dim = dynamic_cast<TDimObject*>(copy)) {
        dim->TextPos = TextPos;
        dim->TextWidth = TextWidth;
        dim->TextHeight = TextHeight;
        dim->Offset = Offset;
    }
}

void RegisterGrobjDim() { RegisterStreamClass16(StreamClass16<TDimObject>()); }

} // namespace v16
