// The symbols of the fitting kinds on screen and in DXF drawings, their handles and the
// two-line label of a fitting.
#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>
#include <vector>

#include "drawing16/Basgrobj.h"
#include "drawing16/BasgrobjShapes.h"
#include "drawing16/DXFCanvas.h"
#include "drawing16/GraphCon.h"
#include "drawing16/Layer16.h"
#include "drawing16/VectPicture16.h"
#include "model/ArmAkces.h"
#include "model/HvVectPicture.h"
#include "platform/rtl/SysUtils.h"

namespace {

// Bit 12 of the flags word: the object belongs to an inserted system symbol and is drawn small.
constexpr uint16_t ArmReducedFlag = 0x1000;
// A DXF insert shrinks the whole block by this factor, while DrawSymbol picks smaller dimensions
// for the screen, such as a marker radius of 4 in place of 7.
constexpr double ArmReducedDxfScale = 0.55;

// The screen symbol of each fitting kind.
enum TArmShape {
    shDefault, shS1, shS2, shS3, shS4, shS5, shS6, shS7, shS8, shS9, shS10, shS11, shS12, shS13, shS14, shS15, shS16,
    shS19, shS20, shS21, shS22, shS23, shS24, shS25, shS26, shS27, shS28, shS29, shS30, shS39, shS43, shS53, shSV,
    shSV2, shSV3, shSV4, shS80, shS82, shS105
};

// Several kinds can share one shape, as 14, 62 and 71 do; cases in DrawSymbol that differ in
// detail look at the kind again. A kind without an entry gets the small filled box of shDefault.
TArmShape ArmShapeOf(uint8_t kind)
{
    switch (kind) {
    case 1: case 162: return shS1;
    case 2: return shS2;
    case 3: return shS3;
    case 4: return shS4;
    case 5: return shS5;
    case 6: return shS6;
    case 7: return shS7;
    case 8: return shS8;
    case 9: return shS9;
    case 10: return shS10;
    case 11: return shS11;
    case 12: return shS12;
    case 13: return shS13;
    case 14: case 62: case 71: return shS14;
    case 15: case 63: return shS15;
    case 16: case 64: return shS16;
    case 19: return shS19;
    case 20: return shS20;
    case 21: return shS21;
    case 22: return shS22;
    case 23: return shS23;
    case 24: return shS24;
    case 25: return shS25;
    case 26: case 184: return shS26;
    case 27: return shS27;
    case 28: return shS28;
    case 29: return shS29;
    case 30: return shS30;
    case 39: return shS39;
    case 43: return shS43;
    case 53: return shS53;
    case 56: case 58: case 60: case 74: case 75: case 76: case 77: return shSV;
    case 57: return shSV2;
    case 59: return shSV4;
    case 61: return shSV3;
    case 80: case 81: return shS80;
    case 82: return shS82;
    case 105: return shS105;
    default: return shDefault;
    }
}

using TArmPts = std::vector<std::pair<int32_t, int32_t>>;

// The open lines of the gland compensator, which kind 184 also writes into DXF drawings.
const TArmPts ArmS26Lines[3] = {{{-12, 0}, {-4, 0}, {-4, -4}, {8, -4}}, {{-4, 0}, {-4, 4}, {8, 4}}, {{0, 0}, {12, 0}}};
// The tube bends of the radiator connection with copper tubes, unturned offsets.
const TArmPts ArmS82Bends[2] = {{{-7, -12}, {-7, -16}, {-3, -16}, {-3, -11}}, {{7, -12}, {7, -16}, {3, -16}, {3, -11}}};

// Draws one symbol in the object's local frame with the pen and brush in force.
class TArmPainter {
public:
    // Fills is fixed when the painter is made, so the draw state must be set before. The painter
    // keeps references and must not outlive the object or the canvas.
    TArmPainter(TArmObject0& o, TCanvas& dc) : O(o), Dc(dc), Fills(o.DrawState != dsDragged16) {}

    // Local points are turned by the object's angle and rotation round its own point, with
    // negative y above the pipe.
    TPoint At(int32_t x, int32_t y) const
    {
        int32_t ax = 0, ay = 0;
        O.LocalToDrawing(x, y, ax, ay);
        return {ax, ay};
    }
    std::vector<TPoint> Turned(const TArmPts& pts) const
    {
        std::vector<TPoint> out;
        for (const auto& [x, y] : pts) out.push_back(At(x, y));
        return out;
    }
    // For symbols that stay upright whatever the direction of the pipe: offsets are only added to
    // the object's point.
    std::vector<TPoint> Unturned(const TArmPts& pts) const
    {
        std::vector<TPoint> out;
        for (const auto& [x, y] : pts) out.push_back({AddCoord16(O.X, x), AddCoord16(O.Y, y)});
        return out;
    }
    void Line(const TArmPts& pts) { DrawPolyline16(Dc, Turned(pts)); }
    void Outline(const TArmPts& pts) { DrawPolygon16(Dc, Turned(pts)); }
    // A polygon filled with the pen colour (left out while dragged).
    void Filled(const std::vector<TPoint>& pts)
    {
        // A polyline does not join its last point to the first, so the outline is closed by hand
        // to look like the polygon it replaces.
        if (!Fills) {
            DrawPolyline16(Dc, Closed(pts));
            return;
        }
        WithPenBrush([&] { DrawPolygon16(Dc, pts); });
    }
    void Filled(const TArmPts& pts) { Filled(Turned(pts)); }
    void Rect(int32_t x1, int32_t y1, int32_t x2, int32_t y2) { Outline({{x1, y1}, {x2, y1}, {x2, y2}, {x1, y2}}); }
    // A round marker round a local point, filled with the pen colour or with the brush in force.
    void Marker(int32_t r, bool penFilled = true, int32_t x = 0, int32_t y = 0)
    {
        // Only the centre is turned; the marker itself is round and needs no turning.
        const TPoint p = At(x, y);
        if (penFilled && Fills)
            WithPenBrush([&] { DrawRoundMarker16(Dc, p.X, p.Y, r); });
        else
            DrawRoundMarker16(Dc, p.X, p.Y, r);
    }
    // Sets the box that hit tests, rectangle tests and redraw bounds use later. The box itself is
    // not turned, so by default all sides take the greatest reach and it stays the same at a
    // quarter turn: 6, 15 and 7 become 15 on each side. Symbols drawn unturned pass false and keep
    // their own sides.
    void Extents(int32_t half, int32_t up, int32_t down, bool square = true)
    {
        if (square) half = up = down = std::max({half, up, down});
        O.HalfWidth = static_cast<int16_t>(half);
        O.ExtentUp = up;
        O.ExtentDown = down;
    }
    // The order of the points makes the outline cross itself in the centre, which gives two
    // triangles with their tips together. Going round the corners in turn would draw a square.
    void BowTie() { Outline({{-9, -9}, {9, 9}, {9, -9}, {-9, 9}}); }
    // Stem and servomotor box of the control valves.
    void Servo()
    {
        Line({{0, 0}, {0, -10}});
        Rect(-5, -20, 5, -10);
    }
    // A shaped part: open lines with pen width 2.
    void Shaped(std::initializer_list<TArmPts> lines)
    {
        // The pen is shared with later drawing, so its width is put back after the lines.
        const int width = Dc.Pen->GetWidth();
        Dc.Pen->SetWidth(2);
        for (const TArmPts& l : lines) Line(l);
        Dc.Pen->SetWidth(width);
    }

    TArmObject0& O;
    TCanvas& Dc;
    const bool Fills;

private:
    static std::vector<TPoint> Closed(std::vector<TPoint> pts)
    {
        if (!pts.empty()) pts.push_back(pts.front());
        return pts;
    }
    template <class F>
    void WithPenBrush(F draw)
    {
        // Colour and style both change for the solid fill and are both put back, since later
        // outlines rely on the brush in force.
        const TColor color = Dc.Brush->GetColor();
        const TBrushStyle style = Dc.Brush->GetStyle();
        Dc.Brush->SetColor(Dc.Pen->GetColor());
        Dc.Brush->SetStyle(bsSolid);
        draw();
        Dc.Brush->SetColor(color);
        Dc.Brush->SetStyle(style);
    }
};

// The regulators' diaphragm housing and impulse tube.
void ArmRegulatorHead(TArmPainter& p, bool flowRegulator)
{
    // Two four-sided figures share the line from -9 to 9 at y = -15 and together form the housing
    // from -12 up to -18. The stem drawn by the caller ends at its lower edge or just inside it.
    p.Outline({{-9, -15}, {-6, -12}, {6, -12}, {9, -15}});
    p.Outline({{-9, -15}, {-6, -18}, {6, -18}, {9, -15}});
    if (flowRegulator)
        p.Line({{15, -18}, {15, -15}, {12, -15}, {12, -21}, {15, -21}});
    else
        p.Line({{12, -15}, {12, -21}, {15, -21}});
}

// Points of the half of a circle of radius r round the point on the side of +x (or -x).
TArmPts ArmHalfDisk(int32_t r, bool minusX)
{
    // Thirteen points run from (0, -r) over the side to (0, r), and the polygon drawn from them
    // closes along the diameter. For r = 7 the middle point is (7, 0), or (-7, 0) with minusX.
    TArmPts pts;
    constexpr int steps = 12;
    for (int i = 0; i <= steps; ++i) {
        const double a = -std::numbers::pi / 2 + std::numbers::pi * i / steps;
        const double x = r * std::cos(a), y = r * std::sin(a);
        pts.push_back({static_cast<int32_t>(std::lround(minusX ? -x : x)), static_cast<int32_t>(std::lround(y))});
    }
    return pts;
}

// The whole symbol is built from plain offsets and so stays upright on a sloping pipe;
// ExportSymbol writes angle 0 for kind 20 to match.
void ArmDrawSludgeSeparator(TArmPainter& p)
{
    TCanvas& dc = p.Dc;
    const int32_t X = p.O.X, Y = p.O.Y;
    const auto at = [&](int32_t dx, int32_t dy) { return TPoint{AddCoord16(X, dx), AddCoord16(Y, dy)}; };
    const TPoint b1 = at(-12, -6), b2 = at(12, 18);
    dc.Rectangle(b1.X, b1.Y, b2.X, b2.Y);
    // A pie runs anticlockwise from its start to its end point. The upper cap starts on the right
    // and the lower one on the left, so each shows the half that points away from the body.
    TPoint t1 = at(-12, -12), t2 = at(12, 1), s = at(12, -6), e = at(-12, -6);
    dc.Pie(t1.X, t1.Y, t2.X, t2.Y, s.X, s.Y, e.X, e.Y);
    t1 = at(-12, 12), t2 = at(12, 24), s = at(-12, 18), e = at(12, 18);
    dc.Pie(t1.X, t1.Y, t2.X, t2.Y, s.X, s.Y, e.X, e.Y);
    DrawPolyline16(dc, {at(0, -6), at(0, 6)});
    // Vent on top and drain below, their markers in the pen colour.
    const TColor color = dc.Brush->GetColor();
    // Only the brush colour changes, and not while dragged. It is put back after the loop, because
    // both markers need it.
    if (p.Fills) dc.Brush->SetColor(dc.Pen->GetColor());
    for (const int32_t sign : {-1, 1}) {
        // The sign picks the end: -1 gives the stub from -12 to -24 with its lever at -18, and 1
        // gives the stub from 24 to 36 with its lever at 30.
        const int32_t lever = sign < 0 ? -18 : 30;
        DrawPolyline16(dc, {at(0, sign < 0 ? -12 : 24), at(0, sign < 0 ? -24 : 36)});
        const TPoint m = at(0, lever);
        DrawRoundMarker16(dc, m.X, m.Y, sign < 0 ? 2 : 3);
        DrawPolyline16(dc, {at(0, lever), at(6, lever)});
        DrawPolyline16(dc, {at(6, lever + 3), at(6, lever - 3)});
    }
    dc.Brush->SetColor(color);
    // The sides differ, 24 up and 36 down, and hold as they are because the symbol is not turned.
    p.Extents(12, 24, 36, false);
}

void ArmDrawCopperConnection(TArmPainter& p)
{
    TCanvas& dc = p.Dc;
    // Tubes and bends are drawn first and the two boxes after them, so a filled box covers the
    // tube parts that lie under it.
    DrawPolyline16(dc, p.Unturned({{-7, -2}, {-7, -9}}));
    DrawPolyline16(dc, p.Unturned({{-3, -2}, {-3, -9}}));
    for (const TArmPts& bend : ArmS82Bends) DrawPolyline16(dc, p.Unturned(bend));
    DrawPolygon16(dc, p.Unturned({{-12, -3}, {7, -3}, {7, 3}, {-12, 3}}));
    DrawPolygon16(dc, p.Unturned({{-12, -14}, {12, -14}, {12, -7}, {-12, -7}}));
    p.Extents(12, 14, 3, false);
}

} // namespace

// ---------------------------------------------------------------- symbol

bool TArmObject0::IsReduced()
{
    // A fitting is small if it or its owner carries the flag. The answer is written into the
    // fitting's own Flags, so a flag taken over from an owner still counts after the fitting has
    // been detached. Calling this is therefore not free of effects.
    const bool reduced = (Flags & ArmReducedFlag) || (Owner && (Owner->Flags & ArmReducedFlag));
    if (reduced)
        Flags |= ArmReducedFlag;
    else
        Flags &= static_cast<uint16_t>(~ArmReducedFlag);
    return reduced;
}

// The base class has no texts of its own; it clears both strings so that nothing from the caller
// is left in the label.
void TArmObject0::GetLabelTexts(TGraphObject16*, std::string& upper, std::string& lower)
{
    upper.clear();
    lower.clear();
}

void TArmObject0::DrawSymbol(TCanvas& dc, uint8_t kind)
{
    TArmPainter p(*this, dc);
    const bool reduced = IsReduced();
    // Full size uses a = 3, r = 7 and a stem of 15; a reduced symbol uses 2, 4 and 8. Shapes
    // written with plain numbers do not change with the reduction on screen.
    const int32_t a = reduced ? 2 : 3, r = reduced ? 4 : 7;
    const int32_t stem = reduced ? 4 * a : 5 * a;
    switch (ArmShapeOf(kind)) {
    case shDefault:
        p.Filled(TArmPts{{-6, -3}, {6, -3}, {6, 3}, {-6, 3}});
        p.Extents(6, 3, 3);
        break;
    case shS1:
        p.Line({{0, 0}, {0, -stem}});
        p.Line({{-2 * a, -stem}, {2 * a + 1, -stem}});
        p.Marker(r);
        p.Extents(2 * a, 5 * a, r);
        break;
    case shS2:
        p.BowTie();
        p.Line({{0, 0}, {0, -12}});
        p.Line({{-6, -12}, {7, -12}});
        p.Extents(9, 12, 9);
        break;
    case shS3:
    case shS4:
        // Kind 4 has the two triangles where kind 3 has the round marker, and the lever and the
        // lower extent follow that choice.
        if (kind == 4) p.BowTie();
        p.Line({{0, 0}, {3, -15}});
        p.Line({{-3, -15}, {kind == 4 ? 10 : 9, -12}});
        if (kind != 4) p.Marker(r);
        p.Extents(9, 15, kind == 4 ? 9 : 7);
        break;
    case shS5:
        p.Line({{0, 0}, {0, -stem}});
        // Reversed puts the lever on the other side of the stem; the box is the same either way.
        p.Line({{Reversed ? -2 * a : 2 * a, -stem}, {0, -stem}});
        p.Marker(r);
        p.Extents(2 * a, 5 * a, r);
        break;
    case shS6:
        p.BowTie();
        p.Line({{0, 0}, {0, -12}});
        p.Line({{Reversed ? -6 : 6, -12}, {0, -12}});
        p.Extents(9, 12, 9);
        break;
    case shS7:
    case shS8:
    case shS9:
    case shS10: {
        // The four regulators vary in two ways: 8 and 10 have the two triangles in place of the
        // marker, and 9 and 10 have the flow form of the impulse tube.
        const bool flanged = kind == 8 || kind == 10;
        if (flanged) p.BowTie();
        p.Line({{0, 0}, {0, kind == 7 ? -12 : -13}});
        ArmRegulatorHead(p, kind == 9 || kind == 10);
        if (!flanged) p.Marker(r);
        p.Extents(9, 21, flanged ? 9 : 7);
        break;
    }
    case shS11: {
        const int32_t u = reduced ? 2 : 4;
        // The circle comes first and keeps the brush in force. Filled with the pen colour, or
        // drawn last, it would hide the arrow inside it.
        p.Marker(3 * u, false);
        p.Line({{-2 * u, 2 * u}, {u, -u}});
        p.Filled(TArmPts{{0, -u}, {2 * u, -2 * u}, {u, 0}});
        p.Extents(3 * u, 3 * u, 3 * u);
        break;
    }
    case shS12: {
        const TPoint c = p.At(0, 0);
        dc.Ellipse(c.X - 7, c.Y - 7, c.X + 8, c.Y + 8);
        // The filled half shows the direction: towards local +x, or towards -x when Reversed. It
        // goes over the full circle, so the other half keeps the brush in force.
        p.Filled(ArmHalfDisk(7, Reversed != 0));
        p.Line({{0, -7}, {0, 7}});
        p.Extents(8, 8, 8);
        break;
    }
    case shS13: {
        // The two triangles meet in the centre. The filled one lies on the +x side, or on the -x
        // side when Reversed, as with the half disk of kind 12.
        const TArmPts minus{{-9, -9}, {0, 0}, {-9, 9}}, plus{{9, -9}, {0, 0}, {9, 9}};
        p.Outline(Reversed ? plus : minus);
        p.Filled(Reversed ? minus : plus);
        p.Extents(9, 9, 9);
        break;
    }
    case shS14:
        p.Outline({{-3, 0}, {-6, -12}, {6, -12}, {3, 0}});
        p.Outline({{-6, -12}, {-3, -15}, {3, -15}, {6, -12}});
        p.Marker(6);
        p.Extents(6, 15, 6);
        break;
    case shS15:
        p.Line({{0, 0}, {0, -12}});
        p.Line({{-6, -12}, {7, -12}});
        p.Marker(6);
        p.Extents(6, 12, 6);
        break;
    case shS16:
        p.Line({{0, 0}, {0, -8}});
        p.Line({{-3, -8}, {4, -8}});
        p.Marker(4);
        p.Extents(6, 9, 6);
        break;
    case shS53:
        p.Line({{0, 0}, {0, -6}});
        p.Line({{-3, -6}, {3, -6}});
        p.Marker(3);
        p.Extents(5, 3, 5);
        break;
    case shS19:
        p.Rect(-8, -4, 8, 4);
        // The slanting leg leans to the side given by Reversed, which the second handle of this
        // kind switches.
        p.Line(Reversed ? TArmPts{{0, 8}, {4, 4}, {-4, 4}, {-8, 8}} : TArmPts{{0, 8}, {-4, 4}, {4, 4}, {8, 8}});
        p.Extents(8, 8, 8);
        break;
    case shS20: ArmDrawSludgeSeparator(p); break;
    case shS21:
        p.Shaped({{{-6, 6}, {-6, -6}, {6, -6}}});
        p.Extents(6, 6, 6);
        break;
    case shS22:
        p.Shaped({{{-6, 6}, {-6, 3}, {-3, -3}, {3, -6}, {6, -6}}});
        p.Extents(6, 6, 6);
        break;
    case shS23:
        p.Shaped({{{-3, 6}, {-3, 0}, {3, -3}}});
        p.Extents(3, 3, 6);
        break;
    case shS24:
        p.Shaped({{{-3, 6}, {-3, 3}, {0, -3}, {3, -6}}});
        p.Extents(3, 3, 6);
        break;
    case shS25:
        p.Shaped({{{-6, 0}, {-3, 0}, {-3, -6}, {3, -6}, {3, 0}, {6, 0}}});
        p.Extents(6, 6, 0);
        break;
    case shS26:
        // The same three lines serve ExportSymbol for kind 184, so a change to the table alters
        // both screen and DXF.
        p.Shaped({ArmS26Lines[0], ArmS26Lines[1], ArmS26Lines[2]});
        p.Extents(12, 4, 4);
        break;
    case shS27:
    case shS28: {
        // The two kinds are mirror cases: 27 steps from a half height of 4 down to 2 along local
        // +x, and 28 steps from 2 up to 4. The arrow shaft and head shift to stay inside.
        const bool reduction = kind == 27;
        p.Line(reduction ? TArmPts{{-6, -4}, {2, -4}, {2, -2}, {6, -2}} : TArmPts{{-6, -2}, {-2, -2}, {-2, -4}, {6, -4}});
        p.Line(reduction ? TArmPts{{-6, 4}, {2, 4}, {2, 2}, {6, 2}} : TArmPts{{-6, 2}, {-2, 2}, {-2, 4}, {6, 4}});
        p.Line(reduction ? TArmPts{{-6, 0}, {-2, 0}} : TArmPts{{-4, 0}, {2, 0}});
        p.Filled(reduction ? TArmPts{{-2, -2}, {2, 0}, {-2, 2}} : TArmPts{{2, -2}, {6, 0}, {2, 2}});
        p.Extents(6, 4, 4);
        break;
    }
    case shS29:
        p.Shaped({{{-12, 0}, {-8, 0}, {-4, -4}, {4, -4}, {8, 0}, {12, 0}}});
        p.Marker(2, false);
        p.Extents(12, 4, 4);
        break;
    case shS30:
        p.Shaped({{{-12, 4}, {-4, 4}, {4, -4}, {12, -4}}});
        p.Extents(12, 4, 4);
        break;
    case shS39:
        p.Line({{0, 0}, {0, -10}});
        p.Line({{4, -6}, {4, -14}, {8, -14}, {8, -10}, {4, -10}});
        p.Marker(2, false, 4, -10);
        p.Extents(8, 14, 2);
        break;
    case shS43: {
        const std::vector<TPoint> box = p.Unturned({{-10, -3}, {10, -3}, {10, 3}, {-10, 3}});
        DrawPolygon16(dc, box);
        break;
    }
    case shSV:
        p.Servo();
        p.Marker(r);
        p.Extents(2 * a, 20, r);
        break;
    case shSV2:
        p.Outline({{-9, -7}, {9, 7}, {9, -7}, {-9, 7}});
        p.Outline({{-7, 9}, {7, 9}, {0, 0}});
        p.Servo();
        p.Extents(9, 20, 9);
        break;
    case shSV3:
        p.BowTie();
        p.Servo();
        p.Extents(9, 20, 9);
        break;
    case shSV4:
        p.Outline({{-9, -6}, {9, 6}, {9, -6}, {-9, 6}});
        p.Outline({{-6, -9}, {6, -9}, {-6, 9}, {6, 9}});
        p.Extents(12, 12, 12);
        break;
    case shS80:
        // The box and its four short marks are unturned and lie on or above the object's point, so
        // the lower extent is 0.
        DrawPolygon16(dc, p.Unturned({{-20, -10}, {20, -10}, {20, 0}, {-20, 0}}));
        for (const int32_t x : {-15, -5, 5, 15}) DrawPolyline16(dc, p.Unturned({{x, -3}, {x, 0}}));
        p.Extents(20, 10, 0, false);
        break;
    case shS82: ArmDrawCopperConnection(p); break;
    case shS105:
        // The bar is one unit thick across the pipe. The half width given is 0, but the squared
        // box still has 5 units on each side to click on.
        p.Filled(TArmPts{{-1, -5}, {0, -5}, {0, 5}, {-1, 5}});
        p.Extents(0, 5, 5);
        break;
    }
}

void TArmObject0::Draw(TCanvas& dc, TCanvas*, double scale)
{
    // Zoomed far out nothing is drawn; the hit box stays as last drawn.
    if (std::fabs(scale) > 19) return;
    // Only a locked fitting in the normal state gets the light pen; selected and dragged ones keep
    // the pen their state calls for.
    const bool lockedNormal = DrawState == dsNormal16 && IsLocked();
    if (lockedNormal) SelectLightPen16(dc);
    const TColor brush = dc.Brush->GetColor();
    DrawSymbol(dc, ObjectSubtype);
    // The light pen must not carry over to the objects drawn next, so the shared pen gets the
    // layer's colour and width again and is selected.
    if (lockedNormal && Layer) {
        GraphPen16().SetColor(Layer->GetPenColor());
        GraphPen16().SetWidth(Layer->GetPenWidth());
        SelectPen16(dc);
    }
    if (DrawState != dsDragged16) dc.Brush->SetColor(brush);
}

// An empty name means that the kind has no block, and ExportSymbol then draws it line by line or
// leaves it out. Kinds that share a name also share a shape in ArmShapeOf, as 1 and 162 do. Kinds
// 12, 13 and 19 have one block for each direction.
std::string TArmObject0::DxfBlockName() const
{
    switch (ObjectSubtype) {
    case 1: case 162: return "ZaworOdcinG";
    case 2: return "ZaworOdcinKol";
    case 3: return "ZaworOdcinSkG";
    case 4: return "ZaworOdcinSkKol";
    case 5: return "ZaworKulG";
    case 6: return "ZaworKulKol";
    case 7: return "RegdPG";
    case 8: return "RegdPKol";
    case 9: return "RegGG";
    case 10: return "RegGKol";
    case 11: return "LC";
    case 12: return Reversed ? "ZaworZwrotnyGL" : "ZaworZwrotnyGR";
    case 13: return Reversed ? "ZaworZwrotnyKolL" : "ZaworZwrotnyKolR";
    case 14: case 62: case 71: return "ZaworTermost";
    case 15: case 63: return "ZaworGrzZas";
    case 16: case 64: return "ZaworGrzPow";
    case 19: return Reversed ? "FiltrL" : "FiltrR";
    case 20: return "Odmulacz";
    case 39: return "SygnalCis";
    case 53: return "ZAWROZDZ";
    case 56: case 74: case 75: return "Zaw3DG";
    case 57: return "Zaw3DK";
    case 58: case 76: case 77: return "Zaw4DG";
    case 59: return "Zaw4DK";
    case 60: return "Zaw2DG";
    case 61: return "Zaw2DK";
    case 105: return "Kryza";
    case 106: return "SetKv";
    default: return {};
    }
}

void RegisterFittingDXFBlocks()
{
    // Every kind written as an insert, unturned and full size, on either side of its direction switch.
    for (int kind = 0; kind <= 255; ++kind)
        for (const uint8_t reversed : {0, 1}) {
            // The probe is a bare object without an owner; it exists only to ask DxfBlockName for
            // the name of this kind and direction.
            TArmObject probe(0, 0);
            probe.ObjectSubtype = static_cast<uint8_t>(kind);
            probe.Reversed = reversed;
            const std::string name = probe.DxfBlockName();
            if (name.empty()) continue;
            // Kind and direction are captured by value, so the painter still has its own values if
            // it is run after the loop has moved on. It builds its symbol anew for each call.
            RegisterPaintedDXFBlock(name, [kind, reversed](TCanvas& dc) {
                TArmObject symbol(0, 0);
                symbol.ObjectSubtype = static_cast<uint8_t>(kind);
                symbol.Reversed = reversed;
                // The kind as stored: a catalog item plays no part in the block.
                symbol.TArmObject0::Draw(dc, nullptr, 1);
            });
        }
}

void TArmObject0::ExportSymbol(TDXFCanvas& canvas, uint8_t kind)
{
    const std::string& layer = v16::ShapesLayerName(*this);
    const std::string block = DxfBlockName();
    if (!block.empty()) {
        // The block is stored unturned, so the insert carries the turn in whole degrees: an Angle
        // of -pi/4 with no Rotation gives -45. Kind 20 is drawn upright on screen and gets 0.
        const int angle = kind == 20 ? 0 : static_cast<int>(std::nearbyint((Angle + Rotation) * 180 / std::numbers::pi));
        canvas.InsertBlock("0", block, X, Y, IsReduced() ? ArmReducedDxfScale : 1.0, angle);
        return;
    }
    // Offsets are added without turning, which suits the bends of kind 82, upright on screen as
    // well.
    const auto pts = [&](const TArmPts& local) {
        std::vector<std::pair<double, double>> out;
        for (const auto& [x, y] : local) out.emplace_back(double(X) + x, double(Y) + y);
        return out;
    };
    switch (kind) {
    case 80:
    // The rectangle matches the screen outline, from -20 to 20 across and from -10 to 0 in height.
    case 81: canvas.FillRectangleRel(layer, X - 20, Y - 10, 40, 10); break;
    case 82:
        canvas.Line(layer, X - 7, Y - 3, X - 7, Y - 8);
        canvas.Line(layer, X - 3, Y - 3, X - 3, Y - 8);
        for (const TArmPts& bend : ArmS82Bends) canvas.OpenPolyline(layer, pts(bend));
        // Corner and size repeat the screen boxes: 19 by 6 covers -12 to 7 and -3 to 3, and 24 by
        // 7 covers -12 to 12 and -14 to -7. Both places must change together.
        canvas.FillRectangleRel(layer, X - 12, Y - 3, 19, 6);
        canvas.FillRectangleRel(layer, X - 12, Y - 14, 24, 7);
        break;
    case 184: {
        // The six lines of the gland compensator, turned with the pipe.
        for (const TArmPts& l : ArmS26Lines)
            for (size_t i = 1; i < l.size(); ++i) {
                int32_t ax = 0, ay = 0, bx = 0, by = 0;
                LocalToDrawing(l[i - 1].first, l[i - 1].second, ax, ay);
                LocalToDrawing(l[i].first, l[i].second, bx, by);
                canvas.Line(layer, ax, ay, bx, by);
            }
        break;
    }
    // A kind with neither a block nor a case above writes nothing into the drawing.
    default: break;
    }
}

void TArmObject0::ExportDXF(TDXFCanvas& canvas, TCanvas*) { ExportSymbol(canvas, ObjectSubtype); }

TLayer16* TArmObject0::GetLabelLayer()
{
    // A fitting in another type of picture, or in none, has no label layer, so callers must expect
    // null.
    auto* picture = dynamic_cast<THvVectPicture*>(GetPicture());
    return picture ? picture->TypedLayer("Etykiety armatury") : nullptr;
}

// ---------------------------------------------------------------- handles

void TArmObject0::Select()
{
    // The fitting is marked as selected in every case, but a member of a group gets no handles of
    // its own.
    OnSelect();
    if (Group) return;
    TVectPicture16* picture = GetPicture();
    if (!picture) return;
    const bool filter = ObjectSubtype == 19;
    int32_t hx = 0, hy = 0;
    // The first handle stands 20 units above the pipe, on the stem side, or for the filter 10
    // units below it, on the side of its leg.
    LocalToDrawing(0, filter ? 10 : -20, hx, hy);
    // The memo holds the handle, its mirror point across the centre and the state at selection.
    // For a fitting at (100, 50) with no turn, the handle is at (100, 30) and its mirror point at
    // (100, 70).
    Handle1 = {hx, hy, 2 * X - hx, 2 * Y - hy, Rotation, Reversed};
    picture->PlaceSelector(1, this, hx, hy, 1);
    if (!filter) return;
    // Only the filter has a second handle, for its direction. It stands on the side to which the
    // leg leans.
    LocalToDrawing(Reversed ? -10 : 10, 0, hx, hy);
    Handle2 = {hx, hy, 2 * X - hx, 2 * Y - hy, Rotation, Reversed};
    picture->PlaceSelector(2, this, hx, hy, 2);
}

void TArmObject0::MoveHandle(int16_t kind, int32_t AX, int32_t AY, int32_t, int32_t)
{
    const THandleMemo& h = kind == 2 ? Handle2 : Handle1;
    // Whichever of the two remembered points is nearer decides, and a tie keeps the old state.
    // With the handle at (100, 30) and its mirror at (100, 70), a pointer at (100, 60) is 30 and
    // 10 away and so flips the symbol.
    const bool flipped = PointDistance16(AX, AY, h.MirrorX, h.MirrorY) < PointDistance16(AX, AY, h.X, h.Y);
    // The new value is worked out from the memo and not from the present field, so many calls
    // during one drag do not switch back and forth. Handle 2 changes the direction, handle 1 turns
    // by half a circle between 0 and pi.
    if (kind == 2)
        Reversed = flipped ? !h.Reversed : h.Reversed;
    else if (kind == 1)
        Rotation = flipped ? (h.Rotation == 0 ? std::numbers::pi : 0.0) : h.Rotation;
}

// ---------------------------------------------------------------- label

namespace {

struct TArmLabelLayout {
    std::string Upper, Lower;
    // H is the height of one text line and M the margin taken from it, never below 1 once the
    // layout is made.
    int32_t H = 0, M = 1;
};

// Fetches, trims and measures the two lines for both DrawLabel and ExportLabel, so screen and DXF
// share one layout. It also writes Length and Thickness into the label, so it has to run before
// TextBox is asked for.
TArmLabelLayout ArmLabelLayout(TArmObject0& o, v16::TLabelObject& label, TCanvas& measure)
{
    TArmLabelLayout l;
    o.GetLabelTexts(&label, l.Upper, l.Lower);
    l.Upper = Trim(l.Upper);
    l.Lower = Trim(l.Lower);
    // A lone text takes the upper line, above the rule.
    if (l.Upper.empty()) std::swap(l.Upper, l.Lower);
    l.H = TextHeight16(measure, "W");
    // The margin is half the line height, rounded to even on a tie: 13 gives 6 and 15 gives 8. A
    // height of 0 still gives 1.
    l.M = std::max<int32_t>(1, static_cast<int32_t>(std::nearbyint(l.H / 2.0)));
    // The longer line sets the length: widths of 40 and 52 with a margin of 6 give 58. The
    // thickness is two line heights.
    label.Length = std::max(TextWidth16(measure, l.Upper), TextWidth16(measure, l.Lower)) + l.M;
    label.Thickness = 2 * l.H;
    return l;
}

bool ArmLabelAlong(const v16::TLabelObject& label)
{
    return label.Direction == v16::ldLeft16 || label.Direction == v16::ldRight16;
}

} // namespace

bool TArmObject0::DrawLabel(TCanvas& dc, TCanvas* target, v16::TLabelObject& label)
{
    // Widths are taken on the target canvas when there is one, so the layout follows its font
    // measures and not those of dc.
    TCanvas& measure = target ? *target : dc;
    const TArmLabelLayout l = ArmLabelLayout(*this, label, measure);
    const TDrawRect16 r = label.TextBox();
    if (ArmLabelAlong(label)) {
        // Each line is centred by itself, starting half its own width left of the middle.
        const int32_t mid = (r.Left + r.Right) / 2;
        TextOut16(dc, mid - TextWidth16(measure, l.Upper) / 2, r.Top, l.Upper);
        TextOut16(dc, mid - TextWidth16(measure, l.Lower) / 2, r.Top + l.H, l.Lower);
        DrawLine16(dc, r.Left, r.Top + l.H, r.Right, r.Top + l.H);
    } else {
        const int32_t mid = (r.Top + r.Bottom) / 2;
        // Text turned by 90 degrees runs upwards, so it starts half its width below the middle.
        // The second line lies one line height further right.
        TextOutRotated16(dc, GraphFont16(), r.Left + 1, mid + TextWidth16(measure, l.Upper) / 2, 90, l.Upper);
        TextOutRotated16(dc, GraphFont16(), r.Left + 1 + l.H, mid + TextWidth16(measure, l.Lower) / 2, 90, l.Lower);
        DrawLine16(dc, r.Left + l.H, r.Top, r.Left + l.H, r.Bottom);
    }
    return true;
}

bool TArmObject0::ExportLabel(TDXFCanvas& canvas, TCanvas* target, v16::TLabelObject& label)
{
    // Without a target there is nothing to measure the texts with, so the label is not written and
    // false is returned.
    if (!target) return false;
    const TArmLabelLayout l = ArmLabelLayout(*this, label, *target);
    const TDrawRect16 r = label.TextBox();
    const std::string& layer = v16::ShapesLayerName(label);
    // The text size is that of the label layer's font; without a layer the measured line height is
    // used.
    const double size = label.Layer ? label.Layer->GetFont().GetSize() : l.H;
    const bool italic = label.Layer && label.Layer->IsFontItalic();
    if (ArmLabelAlong(label)) {
        const double mid = (r.Left + r.Right) / 2.0;
        // The text gets the middle of its line as its position, not a start worked out from the
        // width as in DrawLabel. With a line height of 14 the margin is 7, so the two lines are
        // placed 7 and 21 below the top, halfway down each.
        canvas.Text(layer, 0, l.Upper, italic, size, mid, r.Top + l.M);
        canvas.Text(layer, 0, l.Lower, italic, size, mid, r.Top + l.M + l.H);
        canvas.Line(layer, r.Left, r.Top + l.H, r.Right, r.Top + l.H);
    } else {
        const double mid = (r.Top + r.Bottom) / 2.0;
        // Turned by 90 degrees, the margin and line height count from the left edge, and both
        // lines share the middle of the box's height.
        canvas.Text(layer, 90, l.Upper, italic, size, r.Left + l.M, mid);
        canvas.Text(layer, 90, l.Lower, italic, size, r.Left + l.M + l.H, mid);
        canvas.Line(layer, r.Left + l.H, r.Top, r.Left + l.H, r.Bottom);
    }
    return true;
}
