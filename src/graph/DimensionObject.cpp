/*
 * Builds, draws, exports, picks and edits a linear dimension from a line's two end points, a
 * signed offset to the dimension line and a text position. The extension lines, the dimension line
 * and the text box are worked out afresh from those fields on each call, and drawing, export,
 * picking, bounds and grips share the results. The text box also needs TextWidth and TextHeight,
 * which Draw and ExportToCanvas measure just before they write the text, while the other users
 * take the size last measured. The older kind has no geometry, so callers test HasGeometry before
 * they ask for lines or the box.
 */
#include "graph/DimensionObject.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>

#include "foundation/DXFDWGCanvas.h"
#include "foundation/EmptyValues.h"
#include "foundation/Formatting.h"
#include "foundation/NumUtils.h"
#include "foundation/ObjStream.h"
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
#include "platform/rtl/RtlMath.h"
#include "platform/rtl/StrTables.h"

namespace {

int32_t DimOverrun() { return GlobalDrawConfig ? GlobalDrawConfig->DimOver : 5; }
int32_t DimTextGap() { return GlobalDrawConfig ? GlobalDrawConfig->DimTextDist : 20; }

// Rounds to a 32-bit coordinate and pins what does not fit to the ends of the range. The negated
// comparisons also catch NaN, which ends at the lower limit; INT32_MIN itself is never returned.
int32_t DimClamp(long double v)
{
    if (!(v > -2147483647.0L)) return INT32_MIN + 1;
    if (!(v < 2147483647.0L)) return INT32_MAX;
    return NearestInt(v);
}

}  // namespace

TDimObject::TDimObject(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, uint8_t AKind)
    : TLineObject(X1, Y1, X2, Y2), DimKind(AKind)
{
    // ObjClass repeats DimKind, so whatever sets the kind on loading or construction sets both.
    ObjClass = AKind;
    DimDistance = GlobalDrawConfig ? GlobalDrawConfig->DimLineDist : 20;
    TextWidth = GlobalDrawConfig ? GlobalDrawConfig->MinLabelLen : 20;
}

// Reads in the order in which Store writes after the base record. A field added to one must be
// added at the same place in the other, or everything behind it is misread.
void TDimObject::ReadFields(TObjectStream& S)
{
    DimKind = S.ReadByte();
    DimDistance = S.ReadInteger();
    TextPosition = S.ReadByte();
    TextWidth = S.ReadInteger();
    TextHeight = S.ReadInteger();
    ObjClass = DimKind;
}

TDimObject::TDimObject(TObjectStream& S) : TLineObject(S) { ReadFields(S); }

TDimObject::TDimObject(TObjectStream& S, TLoad16 t) : TLineObject(S, t)
{
    ReadFields(S);
    // Kinds 20 to 22 become 30 to 32, so 21 loads as the vertical 31. ReadFields has already
    // copied the old number into ObjClass, which is why it is set again below.
    if (DimKind >= 20 && DimKind <= 22) DimKind = static_cast<uint8_t>(DimKind + 10);
    ObjClass = DimKind;
}

void TDimObject::Store(TObjectStream& S)
{
    TLineObject::Store(S);
    S.WriteByte(DimKind);
    S.WriteInteger(DimDistance);
    S.WriteByte(TextPosition);
    S.WriteInteger(TextWidth);
    S.WriteInteger(TextHeight);
}

std::string TDimObject::GetObjectText() const
{
    // Only the extent along the measured axis counts: a horizontal dimension with DX = -1234 and
    // DY = 50 shows 12.34, whichever point comes first.
    if (IsHorizontal()) return RealToText(0, 2, std::fabs(static_cast<double>(DX)) / 100);
    if (IsVertical()) return RealToText(0, 2, std::fabs(static_cast<double>(DY)) / 100);
    return "????";
}

std::string TDimObject::HintText()
{
    return GetKindCaption(ObjClass) + " L = " + GetObjectText() + LoadStr(68632) + HintLayerText(*this);
}

void TDimObject::GetFirstExtensionLine(TPoint& A, TPoint& B) const
{
    const int64_t o = DimOverrun();
    // The line runs past the dimension line by the overrun, away from the first point: distance 20
    // with overrun 5 gives 25, and -20 gives -25. A distance of 0 counts as negative. The 64-bit
    // sum keeps large values from wrapping before they are clamped.
    const int64_t e = DimDistance >= 1 ? DimDistance + o : DimDistance - o;
    A = {X, Y};
    B = IsVertical() ? TPoint{DimClamp(X + e), Y} : TPoint{X, DimClamp(Y + e)};
}

void TDimObject::GetSecondExtensionLine(TPoint& A, TPoint& B) const
{
    // This line starts at the far point, but the dimension line is still placed from the first
    // one, so its direction depends on which side the far point lies. With Y = 0, DY = 50 and
    // distance 20 it runs from 50 up to 15, passing the line at 20 by 5.
    const int64_t o = DimOverrun(), ex = static_cast<int64_t>(X) + DX, ey = static_cast<int64_t>(Y) + DY;
    A = {DimClamp(ex), DimClamp(ey)};
    if (IsVertical()) {
        const int64_t line = static_cast<int64_t>(X) + DimDistance;
        B = {DimClamp(ex < line ? line + o : line - o), DimClamp(ey)};
    } else {
        const int64_t line = static_cast<int64_t>(Y) + DimDistance;
        B = {DimClamp(ex), DimClamp(ey < line ? line + o : line - o)};
    }
}

void TDimObject::GetDimensionLine(TPoint& A, TPoint& B) const
{
    const int64_t o = DimOverrun();
    if (IsVertical()) {
        const int32_t x = DimClamp(static_cast<int64_t>(X) + DimDistance);
        // The overrun points outward at both ends, so its sign follows the direction of
        // measurement: Y = 0, DY = 100 and overrun 5 give -5 to 105, while DY = -100 gives 5 to
        // -105.
        const int64_t y1 = DY >= 1 ? Y - o : Y + o, y2 = DY >= 1 ? static_cast<int64_t>(Y) + DY + o : static_cast<int64_t>(Y) + DY - o;
        A = {x, DimClamp(y1)};
        B = {x, DimClamp(y2)};
    } else {
        const int32_t y = DimClamp(static_cast<int64_t>(Y) + DimDistance);
        const int64_t x1 = DX >= 1 ? X - o : X + o, x2 = DX >= 1 ? static_cast<int64_t>(X) + DX + o : static_cast<int64_t>(X) + DX - o;
        A = {DimClamp(x1), y};
        B = {DimClamp(x2), y};
    }
}

TRect TDimObject::GetTextRect() const
{
    // The gap T is a percentage of the text height. With T = 20 and H = 10, position 1 puts the
    // box from 12 to 2 units before the dimension line, and position 2 starts it 2 units after.
    // Turned text swaps width and height in the box. One edge is rounded first and the opposite
    // one derived from it, so rounding cannot change the box's size.
    const long double T = DimTextGap(), H = TextHeight, W = TextWidth, D = DimDistance;
    const long double x = X, y = Y, dx = DX, dy = DY;
    int32_t l = 0, t = 0, r = 0, b = 0;
    if (IsHorizontal()) {
        switch (TextPosition) {
        case 1: l = DimClamp(x + (dx - W) / 2), t = DimClamp(y + D - (T + 100) / 100 * H), r = DimClamp(l + W), b = DimClamp(t + H); break;
        case 2: l = DimClamp(x + (dx - W) / 2), t = DimClamp(y + D + T / 100 * H), r = DimClamp(l + W), b = DimClamp(t + H); break;
        case 3: l = DimClamp(x + (dx - H) / 2), b = DimClamp(y + D - T / 100 * H), r = DimClamp(l + H), t = DimClamp(b - W); break;
        default: l = DimClamp(x + (dx - H) / 2), t = DimClamp(y + D + T / 100 * H), r = DimClamp(l + H), b = DimClamp(t + W); break;
        }
    } else {
        switch (TextPosition) {
        case 1: l = DimClamp(x + D - (T + 100) / 100 * H), b = DimClamp(y + (dy + W) / 2), r = DimClamp(l + H), t = DimClamp(b - W); break;
        case 2: l = DimClamp(x + D + T / 100 * H), b = DimClamp(y + (dy + W) / 2), r = DimClamp(l + H), t = DimClamp(b - W); break;
        case 3: r = DimClamp(x + D - T / 100 * H), b = DimClamp(y + (dy + H) / 2), l = DimClamp(r - W), t = DimClamp(b - H); break;
        default: l = DimClamp(x + D + T / 100 * H), b = DimClamp(y + (dy + H) / 2), r = DimClamp(l + W), t = DimClamp(b - H); break;
        }
    }
    return {l, t, r, b};
}

bool TDimObject::TextTurned() const
{
    // Must agree with GetTextRect: horizontal dimensions swap the box's sides for positions 3 and
    // 4, vertical ones for 1 and 2.
    const bool upper = TextPosition >= 3;
    return IsHorizontal() ? upper : !upper;
}

void TDimObject::MeasureText(TCanvas& DC)
{
    TextWidth = DC.TextWidth(GetObjectText());
    // The height comes from a fixed sample instead of the value, so the gap and the box height do
    // not vary with the digits shown.
    TextHeight = DC.TextHeight("\xC5\xBCj");
}

void TDimObject::Draw(TCanvas& DC, double Scale)
{
    if (!HasGeometry()) return;
    const double th = DC.TextHeight("W");
    TPoint a, b;
    GetFirstExtensionLine(a, b);
    DrawLine(DC, a.X, a.Y, b.X, b.Y);
    GetSecondExtensionLine(a, b);
    DrawLine(DC, a.X, a.Y, b.X, b.Y);
    GetDimensionLine(a, b);
    DrawLine(DC, a.X, a.Y, b.X, b.Y);
    const int32_t least = GlobalDrawConfig ? GlobalDrawConfig->GetMinScreenTextHeigh_cm() : 3;
    // Below the least readable height only the three lines are drawn, without ticks or text. With
    // a height of 12, a scale of 5 and a minimum of 3, 12 / 5 = 2.4 stops here. A zero scale skips
    // the test, which would divide by it.
    if (Scale != 0 && least > th / std::fabs(Scale)) return;
    const int bk = SetBkMode(DC, TRANSPARENT);
    // Restores the background mode on every way out, including the early return for moving
    // objects.
    struct TBack {
        TCanvas& DC;
        int Bk;
        ~TBack() { SetBkMode(DC, Bk); }
    } back{DC, bk};
    // While being moved, the text is replaced by its box, which uses the size from the last
    // measurement.
    if (GetDrawMode() == dmMoving) {
        const TRect r = GetTextRect();
        DrawRectOutline(DC, r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top);
        return;
    }
    const int32_t o = DimOverrun();
    const int32_t d = DimDistance;
    const TPoint ends[2] = {IsHorizontal() ? TPoint{X, FarEnd(Y, d)} : TPoint{FarEnd(X, d), Y},
                            IsHorizontal() ? TPoint{FarEnd(X, DX), FarEnd(Y, d)} : TPoint{FarEnd(X, d), FarEnd(Y, DY)}};
    for (const TPoint& p : ends) DrawLine(DC, FarEnd(p.X, -o), FarEnd(p.Y, -o), FarEnd(p.X, o), FarEnd(p.Y, o));
    // Has to come before GetTextRect, which places the box by the size stored here.
    MeasureText(DC);
    const TRect r = GetTextRect();
    if (TextTurned())
        TextOutRotatedDC(DC, *DC.Font, r.Left, r.Bottom, std::numbers::pi / 2, GetObjectText());
    else
        DC.TextOut(r.Left, r.Top, GetObjectText());
}

void TDimObject::ExportToCanvas(TDXFDWGCanvas& Canvas)
{
    if (!HasGeometry()) return;
    TPoint a, b;
    GetFirstExtensionLine(a, b);
    Canvas.LineEntity(a.X, a.Y, b.X, b.Y);
    GetSecondExtensionLine(a, b);
    Canvas.LineEntity(a.X, a.Y, b.X, b.Y);
    GetDimensionLine(a, b);
    Canvas.LineEntity(a.X, a.Y, b.X, b.Y);
    // Doubles let the tick ends go beyond the 32-bit range without wrapping.
    const double o = DimOverrun(), d = DimDistance;
    const double ends[2][2] = {{IsHorizontal() ? X : X + d, IsHorizontal() ? Y + d : Y},
                               {IsHorizontal() ? static_cast<double>(X) + DX : X + d,
                                IsHorizontal() ? Y + d : static_cast<double>(Y) + DY}};
    for (const auto& p : ends) Canvas.LineEntity(p[0] - o, p[1] - o, p[0] + o, p[1] + o);
    MeasureText(TextMeasureDC());
    const TRect r = GetTextRect();
    // Horizontal codes and anchor by where the text stands.
    const int32_t side = IsHorizontal() ? TextPosition : TextPosition == 1 ? 3 : TextPosition == 2 ? 4 : TextPosition - 2;
    const std::string text = GetObjectText();
    // Vertical positions 1, 2, 3 and 4 arrive here as sides 3, 4, 1 and 2, so sides 3 and 4 are
    // the turned texts for both kinds, anchored at the bottom left.
    switch (side) {
    case 1: Canvas.TextAligned(2, 3, r.Left, r.Top, TextWidth, TextHeight, 0, text); break;
    case 2: Canvas.TextAligned(2, 1, r.Left, r.Top, TextWidth, TextHeight, 0, text); break;
    case 3: Canvas.TextAligned(1, 2, r.Left, r.Bottom, TextWidth, TextHeight, std::numbers::pi / 2, text); break;
    default: Canvas.TextAligned(3, 2, r.Left, r.Bottom, TextWidth, TextHeight, std::numbers::pi / 2, text); break;
    }
}

void TDimObject::CreateSelectors()
{
    TLineObject::CreateSelectors();
    TVectPicture* p = GetPicture();
    if (!p || !HasGeometry()) return;
    const int32_t s = GlobalDrawConfig ? GlobalDrawConfig->SelectorSize : 5;
    const TRect r = GetTextRect();
    // The sum is formed in floating point, as adding two large coordinates could overflow an
    // int32_t.
    const int32_t mx = NearestInt((static_cast<long double>(r.Left) + r.Right) / 2);
    const int32_t my = NearestInt((static_cast<long double>(r.Top) + r.Bottom) / 2);
    TPoint line, text;
    if (IsHorizontal()) {
        line = {FarEnd(X, NearestInt(DX / 2.0L)), FarEnd(Y, DimDistance)};
        text = TextPosition <= 2 ? TPoint{FarEnd(r.Right, s), my} : TextPosition == 3 ? TPoint{mx, FarEnd(r.Top, -s)} : TPoint{mx, FarEnd(r.Bottom, s)};
    } else {
        line = {FarEnd(X, DimDistance), FarEnd(Y, NearestInt(DY / 2.0L))};
        text = TextPosition <= 2 ? TPoint{mx, FarEnd(r.Top, -s)} : TextPosition == 3 ? TPoint{FarEnd(r.Left, -s), my} : TPoint{FarEnd(r.Right, s), my};
    }
    p->SetSelector(3, new TSelector(this, line.X, line.Y, 3, 0, EmptyReal));
    // The text grip sits just outside the box, at the end of the text that points away from its
    // start or from the line. It carries TextGripIndex, the value MoveSelector switches on, and
    // not its slot number 4.
    p->SetSelector(4, new TSelector(this, text.X, text.Y, TextGripIndex, 1, EmptyReal));
}

void TDimObject::MoveSelector(int32_t Index, int32_t NX, int32_t NY, double Direction, int32_t DDX, int32_t DDY)
{
    const int32_t along = IsVertical() ? DDX : DDY;
    switch (Index) {
    case 1:
        // DimDistance counts from the first point, so moving that point must be offset here to
        // leave the dimension line in place: with Y = 100 and distance 20, a move by 5 gives 105
        // and 15, still 120.
        DimDistance = CheckedIntSub(DimDistance, along);
        TLineObject::MoveSelector(1, NX, NY, Direction, DDX, DDY);
        break;
    case 2:
    case -1: TLineObject::MoveSelector(2, NX, NY, Direction, DDX, DDY); break;
    case 3: DimDistance = CheckedIntAdd(DimDistance, along); break;
    case TextGripIndex: {
        // The pointer's place relative to the dimension line picks the text position. With the
        // line at 100 and a text width of 40, 50 gives 3, 80 gives 1, 120 gives 2 and 150 gives 4.
        const int64_t c = (IsVertical() ? static_cast<int64_t>(X) : Y) + DimDistance;
        const int64_t v = IsVertical() ? NX : NY;
        TextPosition = v < c - TextWidth ? 3 : v < c ? 1 : v > c + TextWidth ? 4 : 2;
        break;
    }
    default: break;
    }
}

void TDimObject::Scale(double FX, double FY)
{
    TLineObject::Scale(FX, FY);
    // The offset lies across the measured axis, so it takes the other axis's factor: FX for a
    // vertical dimension, FY otherwise.
    DimDistance = DimClamp(std::nearbyint((IsVertical() ? FX : FY) * DimDistance));
}

void TDimObject::SwapTextSide()
{
    // Swaps 1 with 2 and 3 with 4, so the text keeps its orientation but changes side along with
    // the negated offset. Entry 0 only fills the table.
    static constexpr uint8_t other[5] = {0, 2, 1, 4, 3};
    if (TextPosition >= 1 && TextPosition <= 4) TextPosition = other[TextPosition];
    DimDistance = CheckedIntSub(0, DimDistance);
}

void TDimObject::MirrorX(int32_t A)
{
    TLineObject::MirrorX(A);
    // Only a mirror across the offset's own axis reverses it; a horizontal dimension's offset runs
    // along y and stays as it is.
    if (IsVertical()) SwapTextSide();
}

void TDimObject::MirrorY(int32_t A)
{
    TLineObject::MirrorY(A);
    if (IsHorizontal()) SwapTextSide();
}

TGraphObject* TDimObject::CopyTo(std::vector<TLayer*>* Layers, TVectPicture* Picture, TGraphObject*& Target)
{
    if (!TLineObject::CopyTo(Layers, Picture, Target)) return nullptr;
    if (auto* t = dynamic_cast<TDimObject*>(Target)) {
        t->DimKind = DimKind;
        t->TextPosition = TextPosition;
        t->TextWidth = TextWidth;
        t->TextHeight = TextHeight;
        t->DimDistance = DimDistance;
    }
    return Target;
}

std::unique_ptr<TGraphObject> TDimObject::NewOfClass(int32_t AX, int32_t AY) const
{
    // Both points coincide and only the kind is carried over; CopyTo brings the text and offset
    // fields.
    return std::make_unique<TDimObject>(AX, AY, AX, AY, DimKind);
}

int32_t TDimObject::DistanceTo(int32_t PX, int32_t PY, bool Option, bool WithLabels)
{
    // The result is the smallest distance to the base line, the three drawn lines or the text box,
    // so a click on any of them can pick the dimension.
    int32_t d = TLineObject::DistanceTo(PX, PY, Option, WithLabels);
    if (!HasGeometry()) return d;
    TPoint a, b;
    GetFirstExtensionLine(a, b);
    d = MinIntNotEmpty(d, PointSegmentDistance(PX, PY, a.X, a.Y, b.X, b.Y));
    GetSecondExtensionLine(a, b);
    d = MinIntNotEmpty(d, PointSegmentDistance(PX, PY, a.X, a.Y, b.X, b.Y));
    GetDimensionLine(a, b);
    d = MinIntNotEmpty(d, PointSegmentDistance(PX, PY, a.X, a.Y, b.X, b.Y));
    const TRect r = GetTextRect();
    return MinIntNotEmpty(d, PointRectDistance(PX, PY, r.Left, r.Top, r.Right, r.Bottom));
}

bool TDimObject::IntersectsRect(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, bool WithLabels)
{
    if (TLineObject::IntersectsRect(X1, Y1, X2, Y2, WithLabels)) return true;
    if (!HasGeometry()) return false;
    // The corners may come in any order and are sorted first. The dimension's lines run parallel
    // to an axis, so their end points used as box corners describe them exactly.
    const int32_t l = std::min(X1, X2), r = std::max(X1, X2), t = std::min(Y1, Y2), b = std::max(Y1, Y2);
    TPoint p, q;
    GetFirstExtensionLine(p, q);
    if (RectMeetsRect(p.X, p.Y, q.X, q.Y, l, t, r, b)) return true;
    GetSecondExtensionLine(p, q);
    if (RectMeetsRect(p.X, p.Y, q.X, q.Y, l, t, r, b)) return true;
    GetDimensionLine(p, q);
    if (RectMeetsRect(p.X, p.Y, q.X, q.Y, l, t, r, b)) return true;
    const TRect tr = GetTextRect();
    return RectMeetsRect(tr.Left, tr.Top, tr.Right, tr.Bottom, l, t, r, b);
}

void TDimObject::AddBounds(TUpdateRegion& Region)
{
    TLineObject::AddBounds(Region);
    if (!HasGeometry()) return;
    TPoint p, q;
    GetFirstExtensionLine(p, q);
    Region.AddRect(p.X, p.Y, q.X, q.Y, 0);
    GetSecondExtensionLine(p, q);
    Region.AddRect(p.X, p.Y, q.X, q.Y, 0);
    GetDimensionLine(p, q);
    Region.AddRect(p.X, p.Y, q.X, q.Y, 0);
    const TRect tr = GetTextRect();
    Region.AddRect(tr.Left, tr.Top, tr.Right, tr.Bottom, 0);
}
