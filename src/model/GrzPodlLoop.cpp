// The loop of a floor-heating plan area: a rectangular double spiral, supply and return side by
// side ring inside ring, drawn, written to DXF or only measured.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>

#include "drawing16/Basgrobj.h"
#include "drawing16/DXFCanvas.h"
#include "drawing16/Layer16.h"
#include "drawing16/VectPicture16.h"
#include "model/GrzPodl.h"
#include "model/GrzPodlDesign.h"
#include "platform/gui/Graphics.h"
#include "platform/rtl/RtlMath.h"

namespace {

// Sides of the rectangle as the spiral runs along them.
enum TLoopSide : int { LoopRight = 1, LoopBottom = 2, LoopLeft = 3, LoopTop = 4 };
// A strip counted as covering the whole area while the first run is laid.
constexpr int64_t LoopWholeStrip = 32767;
// No real area needs more rings; a broken input must not keep the program busy.
constexpr int LoopMaxRingSteps = 100000;

// One lay-out in millimetres.
class TLoopLayout {
public:
    TLoopLayout(TGrzPodlRzut& area, TCanvas* dc, TDXFCanvas* dxf, int mode)
        : A(area), Dc(dc), Dxf(dxf), Mode(mode)
    {
    }

    void Run(double scale);

private:
    // Inner edges of the four border strips in millimetres. A strip of width 0 puts its edge on
    // the outline.
    int64_t EL() const { return X + WL; }
    int64_t ER() const { return X + DX - WR; }
    int64_t ET() const { return Y + WT; }
    int64_t EB() const { return Y + DY - WB; }
    // Half the spacing at coordinate a against the strip of a side: the border one deep in it.
    int64_t Half(int64_t a, int side) const
    {
        // Deep means that the point still lies in the strip after moving half a border spacing
        // inwards, so both pipes of a pair centred there fit into the strip.
        bool deep = false;
        switch (side) {
        case LoopLeft: deep = a + hb <= EL(); break;
        case LoopRight: deep = a - hb >= ER(); break;
        case LoopTop: deep = a + hb <= ET(); break;
        default: deep = a - hb >= EB(); break;
        }
        return deep ? hb : hs;
    }
    // Distance from the wall to the middle of the first pair, chosen so that the outer pipe lies
    // half a spacing from the wall. With spacings 200 and 100, a strip of 150 gives 100 (outer
    // pipe at 50), one of 60 gives 150 (again 50), and none gives 200 (outer pipe at 100).
    int64_t FirstInset(int64_t d) const { return d >= 3 * hb ? b : d >= hb ? hs + hb : s; }
    int Next(int side) const
    {
        // Sides form a cycle of 1 to 4; counting up runs clockwise on the screen, counting down
        // the other way.
        const int n = side + (Increasing ? 1 : -1);
        return n > 4 ? 1 : n < 1 ? 4 : n;
    }
    void Piece(int64_t x1, int64_t y1, int64_t x2, int64_t y2);
    void LayPair(int side, int64_t c);
    // One ring step; false when it moved no boundary.
    bool RingStep();
    void Start();

    TGrzPodlRzut& A;
    TCanvas* Dc;
    TDXFCanvas* Dxf;
    // 0 draws on Dc, 1 writes to Dxf, any other value only measures.
    int Mode;
    int64_t X = 0, Y = 0, DX = 0, DY = 0, WL = 0, WR = 0, WT = 0, WB = 0, IX = 0, IY = 0;
    // Main spacing and its half, border spacing and its half, all whole millimetres.
    int64_t s = 0, hs = 0, b = 0, hb = 0;
    // Middle lines of the next pair along each side; RingStep moves them towards the centre until
    // they cross.
    int64_t Left = 0, Top = 0, Right = 0, Bottom = 0;
    // The point midway between supply and return from which the next run starts; LayPair moves it
    // on.
    int64_t Px = 0, Py = 0;
    int Side = LoopRight;
    bool Increasing = true;
    // Millimetres of pipe and of pipe in the border strips.
    double Length = 0, BorderLength = 0;
};

// Lengths add up in every mode and come from the millimetres, so the rounding to drawing units of
// 10 mm does not affect them. Pieces must be parallel to an axis.
void TLoopLayout::Piece(int64_t x1, int64_t y1, int64_t x2, int64_t y2)
{
    if (Mode == 0 && Dc)
        DrawLine16(*Dc, int32_t(x1 / 10), int32_t(y1 / 10), int32_t(x2 / 10), int32_t(y2 / 10));
    else if (Mode == 1 && Dxf)
        Dxf->Line(v16::ShapesLayerName(A), double(x1 / 10), double(y1 / 10), double(x2 / 10), double(y2 / 10));
    double length = 0;
    bool border = false;
    if (x1 == x2) {
        length = double(std::llabs(y2 - y1));
        // A piece counts as border pipe as a whole, by its position across its direction; a
        // vertical run in the middle that crosses the top strip is not split.
        border = x1 <= EL() || x1 >= ER();
    } else {
        length = double(std::llabs(x2 - x1));
        border = y1 <= ET() || y1 >= EB();
    }
    Length += length;
    if (border) BorderLength += length;
}

// Lays both pipes from P along the side up to c and round the corner there. With P (1000, 500),
// the right side, c 2000 and offsets 100 and 50, the outer pipe runs at x 1100 to y 2050 and turns
// in to x 900, the inner one runs at 900 to y 1950, and P becomes (900, 2000).
void TLoopLayout::LayPair(int side, int64_t c)
{
    const bool vertical = side == LoopRight || side == LoopLeft;
    // A horizontal run of no length has no direction, so the pipes get just short stubs, one down
    // and one up, and P steps right by half a spacing.
    if (!vertical && Px == c) {
        const int64_t h1 = Half(Px, LoopRight), h = Half(Py, LoopTop);
        Piece(Px - h1, Py, Px - h1, Py + h);
        Piece(Px + h1, Py, Px + h1, Py - h);
        Px += Half(Px, LoopLeft);
        return;
    }
    // Across the travel: the pipes' offset from P, the outer one towards the side's edge.
    const int64_t across = vertical ? Px : Py;
    const int64_t off = Half(across, side);
    const int outerSign = side == LoopRight || side == LoopBottom ? 1 : -1;
    const int64_t outerLine = across + outerSign * off, innerLine = across - outerSign * off;
    const int64_t along = vertical ? Py : Px;
    const bool forward = along < c;
    // Taken for the side that follows at c, so the ends made here meet the lines which the next
    // call lays on that side.
    const int64_t h = Half(c, vertical ? (forward ? LoopBottom : LoopTop) : (forward ? LoopRight : LoopLeft));
    const int64_t dir = forward ? 1 : -1;
    const int64_t innerEnd = c - dir * h, outerEnd = c + dir * h;
    const auto run = [&](int64_t line, int64_t end) {
        if (vertical)
            Piece(line, along, line, end);
        else
            Piece(along, line, end, line);
    };
    const auto turn = [&] {
        if (vertical)
            Piece(outerLine, outerEnd, innerLine, outerEnd);
        else
            Piece(outerEnd, outerLine, outerEnd, innerLine);
    };
    // Both branches lay the same three pieces; the order does not change the lengths.
    if (outerLine < innerLine) {
        run(outerLine, outerEnd);
        turn();
        run(innerLine, innerEnd);
    } else {
        run(innerLine, innerEnd);
        run(outerLine, outerEnd);
        turn();
    }
    if (vertical) {
        Px = innerLine;
        Py = c;
    } else {
        Px = c;
        Py = innerLine;
    }
}

bool TLoopLayout::RingStep()
{
    // Supply and return each turn one corner per step.
    A.PlanBendCount += 2;
    Side = Next(Side);
    int64_t* boundary = nullptr;
    int64_t d = 0;
    switch (Side) {
    case LoopRight:
        LayPair(Side, Increasing ? Bottom : Top);
        boundary = &Right;
        // How far the strip still reaches inwards beyond the middle of this pair; negative once
        // the pair is past it.
        d = Right - ER();
        break;
    case LoopBottom:
        LayPair(Side, Increasing ? Left : Right);
        boundary = &Bottom;
        d = Bottom - EB();
        break;
    case LoopLeft:
        LayPair(Side, Increasing ? Top : Bottom);
        boundary = &Left;
        d = EL() - Left;
        break;
    default:
        LayPair(Side, Increasing ? Right : Left);
        boundary = &Top;
        d = ET() - Top;
        break;
    }
    // The step keeps one full spacing between the inner pipe here and the outer pipe of the next
    // ring. With spacings 200 and 100, d of 250 or more gives 200, from 150 gives 250, from 50
    // gives 350 and less gives 400; the gap is 100 in the first two cases and 200 in the others.
    int64_t advance = 0;
    if (d >= 5 * hb)
        advance = 2 * b;
    else if (double(d) >= 1.5 * double(b))
        advance = 3 * hb + hs;
    else if (d < hb)
        advance = 2 * s;
    else
        advance = 3 * hs + hb;
    *boundary += Side == LoopRight || Side == LoopBottom ? -advance : advance;
    // A spacing below half a millimetre rounds to 0 and would leave the boundary in place for
    // good.
    return advance != 0;
}

void TLoopLayout::Start()
{
    // In a corner the top or bottom edge wins. An inlet on none of the first three edges counts as
    // being on the right, so NormalizeLayout has to keep it on the outline.
    int edge = IY == 0 ? LoopTop : IY == DY ? LoopBottom : IX == 0 ? LoopLeft : LoopRight;
    const bool horizontalEdge = edge == LoopTop || edge == LoopBottom;
    const int64_t lo = horizontalEdge ? Left : Top, hi = horizontalEdge ? Right : Bottom;
    int64_t& along = horizontalEdge ? Px : Py;
    along = std::max(lo, std::min(along, hi));
    // At an end of the edge no separate entry run is needed: Side and direction are set so that
    // the first RingStep goes straight from the inlet along the adjoining side.
    if (along == lo || along == hi) {
        const bool first = along == lo;
        switch (edge) {
        case LoopTop: Side = LoopTop, Increasing = !first; break;
        case LoopBottom: Side = LoopBottom, Increasing = first; break;
        case LoopLeft: Side = LoopLeft, Increasing = first; break;
        default: Side = LoopRight, Increasing = !first; break;
        }
        return;
    }
    // The spiral sets off along the longer part of the edge. Between 200 and 3800 an inlet at 1000
    // gives 2000 < 4000 and heads for 3800; from the exact middle it heads for the lower end.
    const bool before = 2 * along < lo + hi;
    int shape = 0;
    switch (edge) {
    case LoopTop: shape = before ? LoopLeft : LoopRight, Increasing = before; break;
    case LoopBottom: shape = before ? LoopLeft : LoopRight, Increasing = !before; break;
    case LoopLeft: shape = before ? LoopTop : LoopBottom, Increasing = !before; break;
    default: shape = before ? LoopTop : LoopBottom, Increasing = before; break;
    }
    // The run from the inlet takes one spacing throughout: the border one when the inlet's strip
    // reaches past the first ring.
    bool wide = false;
    switch (edge) {
    case LoopTop: wide = ET() >= Top + hb; break;
    case LoopBottom: wide = EB() <= Bottom - hb; break;
    case LoopLeft: wide = EL() >= Left + hb; break;
    default: wide = ER() <= Right - hb; break;
    }
    // For this one run the other three strips are made to cover everything or nothing, so Half
    // returns the same spacing at both ends of it.
    const int64_t saved[4] = {WL, WR, WT, WB};
    const int64_t other = wide ? LoopWholeStrip : 0;
    if (edge != LoopLeft) WL = other;
    if (edge != LoopRight) WR = other;
    if (edge != LoopTop) WT = other;
    if (edge != LoopBottom) WB = other;
    const int64_t target = edge == LoopTop ? Top : edge == LoopBottom ? Bottom : edge == LoopLeft ? Left : Right;
    LayPair(shape, target);
    A.PlanBendCount += 2;
    // The real widths must be back before RingStep, which works out its steps from them.
    WL = saved[0], WR = saved[1], WT = saved[2], WB = saved[3];
    // The next side after this one is the inlet's own edge, where the first ring starts.
    Side = shape;
}

void TLoopLayout::Run(double scale)
{
    // Written as a negation so that NaN is caught too; the replacement is stored in the area
    // itself.
    if (!(A.PlanBorderSpacing > 0)) A.PlanBorderSpacing = 0.1;
    if (!(A.PlanSpacing > 0)) A.PlanSpacing = 0.1;
    s = RoundInt(1000 * A.PlanSpacing);
    hs = RoundInt(500 * A.PlanSpacing);
    b = RoundInt(1000 * A.PlanBorderSpacing);
    hb = RoundInt(500 * A.PlanBorderSpacing);
    const bool dragged = A.DrawState == dsDragged16;
    if (Mode == 0 && Dc) {
        if (!dragged) {
            Dc->Pen->SetStyle(psDot);
            Dc->Pen->SetWidth(0);
        }
        DrawRectOutline16(*Dc, A.X, A.Y, A.DX, A.DY);
    }
    // Leaves the plan results of the previous layout unchanged.
    if (A.DX < 1 || A.DY < 1) return;
    X = int64_t(A.X) * 10, Y = int64_t(A.Y) * 10, DX = int64_t(A.DX) * 10, DY = int64_t(A.DY) * 10;
    WL = A.LeftBorderWidth * 10, WR = A.RightBorderWidth * 10, WT = A.TopBorderWidth * 10,
    WB = A.BottomBorderWidth * 10;
    IX = int64_t(A.InletOffsetX) * 10, IY = int64_t(A.InletOffsetY) * 10;
    Length = BorderLength = 1;
    bool valid = false;
    bool lay = true;
    if (Mode == 0) {
        if (WT >= 1) Piece(X + WL, ET(), X + DX - WR, ET());
        if (WB >= 1) Piece(X + WL, EB(), X + DX - WR, EB());
        if (WL >= 1) Piece(EL(), Y + WT, EL(), Y + DY - WB);
        if (WR >= 1) Piece(ER(), Y + WT, ER(), Y + DY - WB);
        TVectPicture16* picture = A.GetPicture();
        // Several objects dragged together, or a scale of 14.25 and beyond, show just the outline
        // and strip edges. Measuring and DXF output are not affected.
        if ((dragged && picture && picture->Selection.size() > 1) || std::fabs(scale) >= 14.25) lay = false;
    }
    if (lay && DX >= 50 && DY >= 50) {
        valid = true;
        // Drops what Piece added for the strip edges, which are not pipe.
        Length = BorderLength = 0;
        A.PlanBendCount = 0;
        if (Mode == 0 && Dc && !dragged) {
            Dc->Pen->SetStyle(psSolid);
            Dc->Pen->SetWidth(A.Layer ? A.Layer->GetPenWidth() : 1);
        }
        Left = X + FirstInset(WL);
        Right = X + DX - FirstInset(WR);
        Top = Y + FirstInset(WT);
        Bottom = Y + DY - FirstInset(WB);
        Px = X + IX;
        Py = Y + IY;
        Start();
        int steps = 0;
        // Rings shrink until opposite sides have crossed in one direction.
        do {
            if (!RingStep()) break;
        } while (Left <= Right && Top <= Bottom && ++steps < LoopMaxRingSteps);
        // Sides that crossed by no more than one spacing leave room for a last pair: with Left
        // 1100, Right 1000 and spacing 200, 1000 >= 900 lays it.
        if (((Side == LoopRight || Side == LoopLeft) && Right >= Left - s) ||
            ((Side == LoopBottom || Side == LoopTop) && Bottom >= Top - s))
            RingStep();
        // Joins the two open ends at P across the pair, so that the supply runs into the return.
        if (Side == LoopRight || Side == LoopLeft)
            Piece(Px, Py - Half(Py, LoopTop), Px, Py + Half(Py, LoopBottom));
        else
            Piece(Px - Half(Px, LoopLeft), Py, Px + Half(Px, LoopRight), Py);
    }
    A.PlanLoopLength = Length;
    A.PlanBorderLoopLength = BorderLength;
    if (valid) {
        // Metres first, because the bend radius is in metres as well.
        A.PlanLoopLength /= 1000;
        A.PlanBorderLoopLength /= 1000;
        FloorBendDeduction(A.PlanLoopLength, A.PlanBorderLoopLength, A.PlanBendCount, A.BendRadius);
    }
    A.PlanArea = double(A.DX) * A.DY / 10000;
    // Border area is the whole less the rectangle inside the strips: 500 by 400 with a left strip
    // of 100 gives 20 - 16 = 4 m2.
    A.PlanBorderArea = A.PlanArea - double(A.DX - A.LeftBorderWidth - A.RightBorderWidth) *
                                        (A.DY - A.TopBorderWidth - A.BottomBorderWidth) / 10000;
}

} // namespace

void FloorBendDeduction(double& length, double& borderLength, int32_t bends, double radius)
{
    // A quarter arc replaces two legs of length r, saving about 0.43 r per bend. Radius 0.1 and 40
    // bends save about 1.72 m.
    const double d = (2 * radius - std::numbers::pi * radius / 2) * bends;
    // Has to come before length is reduced, since the share is taken of the uncut length; the test
    // avoids a division by zero.
    if (length > 0) borderLength -= d * borderLength / length;
    length -= d;
}

// The layout object lives for one call; its results stay in the Plan fields of the area.
void TGrzPodlRzut::LayOutLoop(TCanvas* dc, int mode, double scale)
{
    TLoopLayout layout(*this, dc, FDxf, mode);
    layout.Run(scale);
}

void TGrzPodlRzut::GetLayoutResults(double& area, double& borderArea, int32_t& bends, double& borderLength,
                                    double& length)
{
    // Measures without any output. The spacings are used as they stand, so call RefreshSpacing
    // first when they may be stale.
    LayOutLoop(nullptr, 2, 1);
    area = PlanArea;
    borderArea = PlanBorderArea;
    bends = PlanBendCount;
    borderLength = PlanBorderLoopLength;
    length = PlanLoopLength;
}
