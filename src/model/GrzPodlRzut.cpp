// The floor heater's area on a floor plan: its strips, inlet and text block, the handles that
// edit them, and what it passes to the linked floor heater.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "drawing16/Basgrobj.h"
#include "drawing16/DXFCanvas.h"
#include "drawing16/DrawWnd.h"
#include "drawing16/GraphCon.h"
#include "drawing16/Layer16.h"
#include "drawing16/VectPicture16.h"
#include "foundation/Utils16.h"
#include "model/GrzPodl.h"
#include "model/HvVectPicture.h"
#include "platform/gui/DeviceContext.h"
#include "platform/rtl/RtlMath.h"
#include "platform/rtl/StrTables.h"

namespace {
constexpr uint32_t RzutTxtUnlinked = 56123, RzutTxtArea = 56070, RzutTxtBorderArea = 56071,
                   RzutTxtLengthSpacing = 56076, RzutTxtBorderLengthSpacing = 56077, RzutTxtUnlinkedName = 56127,
                   RzutTxtAreaShort = 56068, RzutTxtBorderShort = 56069, RzutTxtSquareMetres = 51021;
// Handles of the inlet and of the top, bottom, left and right strip edges.
constexpr int16_t RzutInletHandle = 9, RzutTopHandle = 10, RzutBottomHandle = 11, RzutLeftHandle = 12,
                  RzutRightHandle = 13;
// Smallest side a plan area keeps after an edit.
constexpr int32_t RzutMinSide = 50;

// Works in 64 bits so that a difference of two coordinates cannot overflow before it is limited.
// If hi is below lo, the result is lo.
int32_t RzutClamp(int64_t v, int64_t lo, int64_t hi) { return static_cast<int32_t>(std::max(lo, std::min(v, hi))); }

// The strip width within 0 and 0.4 of the side it narrows.
int16_t RzutStrip(int32_t width, int32_t side)
{
    // Two opposite strips can take at most 0.8 of the side, so a middle zone remains: a side of
    // 500 allows 200 each. A negative side allows no strip.
    const int32_t most = std::max(0, RoundInt(0.4 * side));
    return static_cast<int16_t>(RzutClamp(width, 0, most));
}
} // namespace

// Null when the area is unlinked or linked to an object of another class.
TGrzPodl* TGrzPodlRzut::Heater() const { return dynamic_cast<TGrzPodl*>(LinkedObject); }

void TGrzPodlRzut::RefreshSpacing()
{
    // Emptied first, so that a missing link and an empty value in the heater both end in the
    // defaults below.
    PlanSpacing = PlanBorderSpacing = EmptyReal;
    if (UseCalculatedSpacing) {
        // Calculated spacings are read through TGrzPodl0, while the given ones below need a
        // TGrzPodl.
        if (auto* linked = dynamic_cast<TGrzPodl0*>(LinkedObject)) {
            PlanSpacing = linked->Spacing;
            PlanBorderSpacing = linked->BorderSpacing;
        }
    } else if (TGrzPodl* heater = Heater()) {
        PlanSpacing = heater->GivenSpacing;
        PlanBorderSpacing = heater->GivenBorderSpacing;
    }
    // Metres; with these a loop can be drawn before any spacing is known. UpdateFromPlanArea
    // discards lengths measured without a given spacing.
    if (PlanSpacing == EmptyReal) PlanSpacing = 0.2;
    if (PlanBorderSpacing == EmptyReal) PlanBorderSpacing = 0.1;
}

// Corners are counted once, with the top and bottom strips. For 500 by 400 with strips of 50 all
// round, 100 * 300 + 100 * 500 = 80000, which is 8 m2.
double TGrzPodlRzut::BorderAreaOfStrips() const
{
    return (double(LeftBorderWidth + RightBorderWidth) * (DY - TopBorderWidth - BottomBorderWidth) +
            double(TopBorderWidth + BottomBorderWidth) * DX) /
           10000;
}

void TGrzPodlRzut::AreasToReceiver()
{
    TGrzPodl* heater = Heater();
    // An area that shows the calculated spacing does not write its size back to the heater from
    // here.
    if (!heater || UseCalculatedSpacing) return;
    heater->TotalArea = double(DX) * DY / 10000;
    heater->GivenBorderArea = BorderAreaOfStrips();
}

// Restores the rules the layout relies on: strips within their limit, the inlet on the outline,
// the text in the middle. It expects sides that are not negative, which EndChange sees to.
void TGrzPodlRzut::NormalizeLayout()
{
    LeftBorderWidth = RzutStrip(LeftBorderWidth, DX);
    RightBorderWidth = RzutStrip(RightBorderWidth, DX);
    TopBorderWidth = RzutStrip(TopBorderWidth, DY);
    BottomBorderWidth = RzutStrip(BottomBorderWidth, DY);
    InletOffsetX = RzutClamp(InletOffsetX, 0, std::max(0, DX));
    InletOffsetY = RzutClamp(InletOffsetY, 0, std::max(0, DY));
    // An inlet inside the area is moved to its nearest edge. In 500 by 400 the point (120, 300) is
    // 120 from the left and 100 from the bottom, so Y becomes 400; on a tie Y is the one moved.
    if (InletOffsetX > 0 && InletOffsetX < DX && InletOffsetY > 0 && InletOffsetY < DY) {
        const int32_t toX = std::min(InletOffsetX, DX - InletOffsetX);
        const int32_t toY = std::min(InletOffsetY, DY - InletOffsetY);
        if (toX < toY)
            InletOffsetX = InletOffsetX == toX ? 0 : DX;
        else
            InletOffsetY = InletOffsetY == toY ? 0 : DY;
    }
    TextOffsetX = RoundInt(DX / 2.0);
    TextOffsetY = RoundInt(DY / 2.0);
    // Comes last, so that the heater receives areas computed from the limited strips.
    AreasToReceiver();
}

// Handles 9 to 13 edit the inlet and the strips, the others go to the base class. The values set
// here may be out of range until NormalizeLayout at the end corrects them.
void TGrzPodlRzut::MoveHandle(int16_t kind, int32_t AX, int32_t AY, int32_t ADX, int32_t ADY)
{
    switch (kind) {
    case RzutInletHandle:
        InletOffsetX = RzutClamp(int64_t(AX) - X, 0, std::max(0, DX));
        InletOffsetY = RzutClamp(int64_t(AY) - Y, 0, std::max(0, DY));
        break;
    // Limited to 16 bits before the cast, so that a far drag cannot wrap round to a strip of the
    // opposite sign.
    case RzutTopHandle: TopBorderWidth = static_cast<int16_t>(RzutClamp(int64_t(AY) - Y, -32768, 32767)); break;
    case RzutBottomHandle:
        BottomBorderWidth = static_cast<int16_t>(RzutClamp(int64_t(Y) + DY - AY, -32768, 32767));
        break;
    case RzutLeftHandle: LeftBorderWidth = static_cast<int16_t>(RzutClamp(int64_t(AX) - X, -32768, 32767)); break;
    case RzutRightHandle:
        RightBorderWidth = static_cast<int16_t>(RzutClamp(int64_t(X) + DX - AX, -32768, 32767));
        break;
    default: {
        // The inlet stays where it was on the drawing.
        const int64_t inletX = int64_t(X) + InletOffsetX, inletY = int64_t(Y) + InletOffsetY;
        // The base class may move X and Y, so the offsets are worked out again from the absolute
        // position: with X going from 100 to 150, an offset of 80 becomes 30.
        TFillRectangleObject::MoveHandle(kind, AX, AY, ADX, ADY);
        InletOffsetX = RzutClamp(inletX - X, INT32_MIN, INT32_MAX);
        InletOffsetY = RzutClamp(inletY - Y, INT32_MIN, INT32_MAX);
    }
    }
    NormalizeLayout();
}

void TGrzPodlRzut::EndChange()
{
    // The minimum keeps the sign, as the blocks below still need the direction of the drag. The
    // 64-bit value keeps abs defined for the lowest 32-bit number.
    if (std::abs(int64_t(DX)) < RzutMinSide) DX = DX < 0 ? -RzutMinSide : RzutMinSide;
    if (std::abs(int64_t(DY)) < RzutMinSide) DY = DY < 0 ? -RzutMinSide : RzutMinSide;
    // A rectangle drawn backwards is turned round without moving: X 300 with DX -120 becomes X 180
    // with DX 120.
    if (DX < 0) {
        X = AddCoord16(X, DX);
        DX = -DX;
    }
    if (DY < 0) {
        Y = AddCoord16(Y, DY);
        DY = -DY;
    }
    TFillRectangleObject::EndChange();
    // Needs the sides already positive, since a negative one would bring its strips down to 0.
    NormalizeLayout();
}

// Strips change sides and the inlet is measured from the other edge, so the layout is mirrored
// together with the outline.
void TGrzPodlRzut::MirrorX(int32_t axis)
{
    std::swap(LeftBorderWidth, RightBorderWidth);
    InletOffsetX = DX - InletOffsetX;
    // The mirrored left edge is the new right edge, hence the width is taken off.
    X = SubCoord16(v16::ShapesMirror(axis, X), DX);
    Recompute();
}

void TGrzPodlRzut::GetTextLine(int32_t index, std::string& text)
{
    // Any linked object supplies the lines, whatever its class; the texts below serve an unlinked
    // area.
    if (LinkedObject) {
        LinkedObject->GetTextLine(index, text);
        return;
    }
    switch (index) {
    case 0: text = LoadStr(RzutTxtUnlinked); break;
    case 1: text = LoadStr(RzutTxtArea) + FloatToStrWidth(0, 1, PlanArea) + LoadStr(RzutTxtLengthSpacing); break;
    case 2:
        text = LoadStr(RzutTxtBorderArea) + FloatToStrWidth(0, 1, PlanBorderArea) +
               LoadStr(RzutTxtBorderLengthSpacing);
        break;
    default: text.clear();
    }
}

void TGrzPodlRzut::GetDescription(std::string& text)
{
    if (LinkedObject)
        LinkedObject->GetDescription(text);
    else
        text = LoadStr(RzutTxtUnlinkedName);
    const std::string m2 = " " + LoadStr(RzutTxtSquareMetres);
    // Areas come from the current sides and strips, not from the Plan fields, so they hold even
    // before a layout has run.
    text += "  X=" + v16::ShapesHundredths(v16::ShapesPictureX(*this, X)) +
            "  Y=" + v16::ShapesHundredths(v16::ShapesPictureY(*this, Y)) + "  dX=" + v16::ShapesHundredths(DX) +
            "  dY=" + v16::ShapesHundredths(DY) + "  " + LoadStr(RzutTxtAreaShort) + "=" +
            FloatToStrWidth(0, 1, double(DX) * DY / 10000) + m2 + "  " + LoadStr(RzutTxtBorderShort) + "=" +
            FloatToStrWidth(0, 1, BorderAreaOfStrips()) + m2;
}

// Depends on the block size stored by the last Draw with texts. The far corner is counted from the
// near one, so an odd size is kept: width 31 gives 15 to the left of the centre and 16 to the
// right.
void TGrzPodlRzut::TextBlockRect(int32_t& x1, int32_t& y1, int32_t& x2, int32_t& y2) const
{
    const int32_t cx = AddCoord16(X, TextOffsetX), cy = AddCoord16(Y, TextOffsetY);
    x1 = SubCoord16(cx, TextBlockWidth / 2);
    y1 = SubCoord16(cy, TextBlockHeight / 2);
    x2 = AddCoord16(x1, TextBlockWidth);
    y2 = AddCoord16(y1, TextBlockHeight);
}

int32_t TGrzPodlRzut::DistanceTo(int32_t AX, int32_t AY)
{
    int32_t x1, y1, x2, y2;
    TextBlockRect(x1, y1, x2, y2);
    const int32_t text = PointRectDistance16(AX, AY, x1, y1, x2, y2);
    // A point on the text counts as a direct hit, even where the text sticks out of a small area.
    if (text == 0) return 0;
    return std::min(TFillRectangleObject::DistanceTo(AX, AY), text);
}

bool TGrzPodlRzut::IntersectsRect(const TDrawRect16& rect)
{
    // The text block is tested as well, because it can be larger than the area itself.
    if (TFillRectangleObject::IntersectsRect(rect)) return true;
    int32_t x1, y1, x2, y2;
    TextBlockRect(x1, y1, x2, y2);
    return RectMeetsSelection(x1, y1, x2, y2, rect.Left, rect.Top, rect.Right, rect.Bottom);
}

void TGrzPodlRzut::AddBounds(TUpdateRegion16& region)
{
    TFillRectangleObject::AddBounds(region);
    int32_t x1, y1, x2, y2;
    TextBlockRect(x1, y1, x2, y2);
    // Adds the text block, so that text reaching past the outline is repainted too.
    region.AddRect(x1, y1, x2, y2);
}

void TGrzPodlRzut::GetLinkableKinds(TKindSet16& kinds)
{
    kinds.reset();
    kinds.set(TGrzPodl::Kind);
}

void TGrzPodlRzut::Select()
{
    TVectPicture16* picture = GetPicture();
    // Set even when the link is null, which clears the highlight of an earlier selection.
    if (picture) picture->Highlighted = LinkedObject;
    TFillRectangleObject::Select();
    // Members of a group get no handles of their own here.
    if (picture && !Group) {
        // The inlet handle stands 10 units outside the edge the inlet is on, clear of the outline.
        // The left and right edges are tested first; a non-zero Y offset then means the bottom.
        int32_t ix = AddCoord16(X, InletOffsetX), iy = AddCoord16(Y, InletOffsetY);
        if (InletOffsetX == 0)
            ix = SubCoord16(ix, 10);
        else if (InletOffsetX == DX)
            ix = AddCoord16(ix, 10);
        else if (InletOffsetY != 0)
            iy = AddCoord16(iy, 10);
        else
            iy = SubCoord16(iy, 10);
        // Narrow strips keep their handles off the corner handles.
        TDrawWnd16* window = picture->FirstWindow();
        // The margin follows the scale: at scale 2 it is 20 drawing units, and without a window it
        // is 10.
        const int32_t m = window ? RoundInt(std::fabs(window->Scale) * 10) : 10;
        // A strip narrower than the margin has its handle shifted inwards from the strip edge. At
        // scale 1 a strip of width 0 puts it 10 units inside the outline, so the strip can still
        // be pulled open.
        const auto inwards = [m](int16_t width, int32_t edge, int32_t sign) {
            return width < m ? AddCoord16(edge, sign * m) : edge;
        };
        const int32_t midX = AddCoord16(X, DX / 2), midY = AddCoord16(Y, DY / 2);
        picture->PlaceSelector(RzutInletHandle, this, ix, iy, RzutInletHandle);
        picture->PlaceSelector(RzutTopHandle, this, midX, inwards(TopBorderWidth, AddCoord16(Y, TopBorderWidth), 1),
                               RzutTopHandle);
        picture->PlaceSelector(RzutBottomHandle, this, midX,
                               inwards(BottomBorderWidth, SubCoord16(AddCoord16(Y, DY), BottomBorderWidth), -1),
                               RzutBottomHandle);
        picture->PlaceSelector(RzutLeftHandle, this, inwards(LeftBorderWidth, AddCoord16(X, LeftBorderWidth), 1),
                               midY, RzutLeftHandle);
        picture->PlaceSelector(RzutRightHandle, this,
                               inwards(RightBorderWidth, SubCoord16(AddCoord16(X, DX), RightBorderWidth), -1), midY,
                               RzutRightHandle);
    }
    AreasToReceiver();
}

// The order matters: spacings first, then the loop, then the heater's values, and last the texts
// that show them.
void TGrzPodlRzut::Draw(TCanvas& dc, TCanvas* target, double scale)
{
    RefreshSpacing();
    LayOutLoop(&dc, 0, scale);
    // The text block keeps its last size during a drag.
    if (DrawState == dsDragged16) return;
    TCanvas& measure = target ? *target : dc;
    auto* picture = dynamic_cast<THvVectPicture*>(GetPicture());
    TLayer16* heaters = picture ? picture->TypedLayer(hvlayer::FloorHeating) : nullptr;
    // The texts take the heaters' colour; the shared font gets its own back afterwards.
    TFont& font = GraphFont16();
    const TColor ownColor = font.GetColor();
    // Objects in another state keep the colour the font already has.
    if (DrawState == dsNormal16 && heaters) font.SetColor(heaters->GetPenColor());
    CreateObjectFont16(dc);
    // Reset here and widened line by line below, so the block can also shrink when the texts get
    // shorter.
    TextBlockWidth = 0;
    const int32_t h = TextHeight16(measure, "W");
    SetBkMode(dc, TRANSPARENT);
    // Measures the loop again without output, so the lines of the linked heater fit this layout
    // even when the scale left the loop undrawn.
    if (TGrzPodl* heater = Heater()) heater->UpdateFromPlanArea();
    // The third line appears only with a real border area; the limit absorbs rounding left over
    // from the subtraction.
    const bool border = PlanBorderArea > 1e-4;
    TextBlockHeight = (border ? 3 : 2) * h;
    const int32_t top = SubCoord16(AddCoord16(Y, TextOffsetY), RoundInt(TextBlockHeight / 2.0));
    for (int32_t i = 0; i < (border ? 3 : 2); ++i) {
        std::string text;
        GetTextLine(i, text);
        const int32_t w = TextWidth16(measure, text);
        TextOutHalo16(dc, SubCoord16(AddCoord16(X, TextOffsetX), RoundInt(w / 2.0)), AddCoord16(top, i * h), text);
        TextBlockWidth = std::max(TextBlockWidth, w);
    }
    // The font is shared by other objects, which would otherwise be written in this colour.
    font.SetColor(ownColor);
}

void TGrzPodlRzut::ExportDXF(TDXFCanvas& canvas, TCanvas* target)
{
    // Set just for the layout in mode 1 and cleared straight after, so no pointer to the canvas
    // outlives the export.
    FDxf = &canvas;
    RefreshSpacing();
    LayOutLoop(nullptr, 1, 1);
    FDxf = nullptr;
    // This second layout only measures and adds no lines to the DXF.
    if (TGrzPodl* heater = Heater()) heater->UpdateFromPlanArea();
    if (!target) return;
    auto* picture = dynamic_cast<THvVectPicture*>(GetPicture());
    TLayer16* heaters = picture ? picture->TypedLayer(hvlayer::FloorHeating) : nullptr;
    // Texts go to the floor heaters' layer when the picture has one, whereas the loop lines stay
    // on the area's own layer.
    const std::string layer = heaters ? heaters->GetNameStr() : v16::ShapesLayerName(*this);
    const double h = TextHeight16(*target, "W");
    const double size = heaters ? heaters->GetFont().GetSize() : h;
    const bool italic = heaters && heaters->IsFontItalic();
    const bool border = PlanBorderArea > 1e-4;
    // Upper edge of a block centred on the text offset; half a line is added per row below, so
    // three lines of 10 have their middles at -10, 0 and +10 from the centre.
    const double top = double(Y) + TextOffsetY - RoundInt((border ? 3 : 2) * h / 2);
    for (int32_t i = 0; i < (border ? 3 : 2); ++i) {
        std::string text;
        GetTextLine(i, text);
        canvas.Text(layer, 0, text, italic, size, double(X) + TextOffsetX, top + h * (i + 0.5));
    }
}
