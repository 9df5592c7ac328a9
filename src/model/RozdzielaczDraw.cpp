// The manifold on screen and in DXF drawings: its bar, the outlet stubs in the colour of its
// role, the valves of kind 32 and the pieces of the double manifolds.
#include <cmath>

#include "controls/GDICtrls16.h"
#include "drawing16/Basgrobj.h"
#include "drawing16/BasgrobjShapes.h"
#include "drawing16/DXFCanvas.h"
#include "drawing16/GraphCon.h"
#include "drawing16/Layer16.h"
#include "drawing16/VectPicture16.h"
#include "model/ArmAkces.h"
#include "model/HvVectPicture.h"
#include "model/Przew.h"
#include "platform/gui/Graphics.h"

namespace {

// One piece of the manifold's picture: a line, or the bar as a rectangle.
struct TRozdzPiece {
    int32_t X1, Y1, X2, Y2;
    bool RolePen;
};

struct TRozdzPicture {
    int32_t Left = 0, Top = 0, Right = 0, Bottom = 0;
    bool HasBar = true;
    std::vector<TRozdzPiece> Lines;
    // Kind 32: the valves' points on the valve row.
    std::vector<int32_t> Valves;
};

bool RozdzIsDouble(uint8_t k) { return (k >= 181 && k <= 183) || k == 188; }

// The pieces of the manifold; the same for the screen and DXF drawings.
TRozdzPicture RozdzPieces(TRozdzielaczObject& m, bool dataDrawing, bool zoomedOut,
                     const std::vector<std::pair<int32_t, int32_t>>& anchors)
{
    TRozdzPicture p;
    const uint8_t k = m.ObjectSubtype;
    const int32_t X = m.X, Y = m.Y, L = m.Length(), up = m.ExtentUp, down = m.ExtentDown;
    const int32_t top = Y - up, bottom = Y + down;
    const bool narrow = k == 31 || k == 32;
    p.Left = X;
    p.Right = X + L;
    p.Top = top;
    p.Bottom = narrow ? bottom - 15 : bottom;
    if (zoomedOut) return p;
    const auto positions = [&](auto&& each) {
        for (int32_t x = X + m.EndMargin; m.OutletPitch > 0 && x <= X + L; x += m.OutletPitch) each(x);
    };
    const auto endTicks = [&](bool role) {
        p.Lines.push_back({X, Y, X + 2, Y, role});
        p.Lines.push_back({X + L - 1, Y, X + L - 3, Y, role});
    };
    if (narrow) {
        if (dataDrawing) endTicks(false);
        positions([&](int32_t x) { p.Lines.push_back({x, bottom - 15, x, bottom, true}); });
        if (k == 32) positions([&](int32_t x) { p.Valves.push_back(x); });
        return p;
    }
    if (!RozdzIsDouble(k)) {
        if (dataDrawing) {
            endTicks(false);
            positions([&](int32_t x) {
                p.Lines.push_back({x, top, x, top + 2, false});
                p.Lines.push_back({x, bottom - 1, x, bottom - 3, false});
            });
        }
        return p;
    }
    const bool supply = (m.Flags & 0x200) != 0;
    if (k == 181) {
        p.Top = top + 5;
        if (m.GetRole() == 0) endTicks(true);
        for (int32_t x = X + m.EndMargin + (supply ? 0 : m.OutletPitch); m.OutletPitch > 0 && x <= X + L;
             x += 2 * m.OutletPitch) {
            if (supply) {
                p.Lines.push_back({x, top, x, top + 5, true});
            } else {
                p.Lines.push_back({x, top - 30, x, top - 25, true});
                p.Lines.push_back({x, top + 2 * down - 25, x, top + 5, true});
            }
        }
        return p;
    }
    p.Top = top + 5;
    p.Bottom = bottom - 10;
    p.HasBar = supply || m.DrawState != dsDragged16;
    for (const auto& [x, y] : anchors) {
        if (y == bottom)
            p.Lines.push_back({x, bottom, x, bottom - 10, true});
        else if (y == bottom - 5)
            p.Lines.push_back({x, bottom - 5, x, bottom - 10, true});
        else
            p.Lines.push_back({x, y, x, y + 5, true});
    }
    return p;
}

} // namespace

void TRozdzielaczObject::Draw(TCanvas& dc, TCanvas*, double scale)
{
    TVectPicture16* picture = GetPicture();
    const bool dataDrawing = !(picture && picture->ResultsPicture) && !InResults;
    const bool zoomedOut = std::fabs(scale) > 19;
    const TRozdzPicture p = RozdzPieces(*this, dataDrawing, zoomedOut, AnchorCandidates(Y, okSupplyPipe));
    TPen& pen = *dc.Pen;
    const TColor penColor = pen.GetColor();
    const int32_t penWidth = pen.GetWidth();
    const TColor brush = dc.Brush->GetColor();
    if (DrawState == dsNormal16 && IsLocked()) SelectLightPen16(dc);
    if (p.HasBar)
        DrawPolygon16(dc, {{p.Left, p.Top}, {p.Right, p.Top}, {p.Right, p.Bottom}, {p.Left, p.Bottom}});
    const TColor barColor = pen.GetColor();
    const int32_t barWidth = pen.GetWidth();
    // The outlets show the colour of the pipes of the manifold's role.
    auto* hv = dynamic_cast<THvVectPicture*>(picture);
    const uint8_t role = GetRole();
    TLayer16* roleLayer = !hv || DrawState == dsDragged16 || role == 0
                              ? nullptr
                              : hv->TypedLayer(role & 1 ? hvlayer::SupplyPipes : hvlayer::ReturnPipes);
    for (const TRozdzPiece& line : p.Lines) {
        if (line.RolePen && roleLayer) {
            pen.SetWidth(roleLayer->GetPenWidth());
            if (DrawState == dsNormal16)
                pen.SetColor(MonochromeMark16 ? PaletteColorToGray16(roleLayer->GetPenColor()) : roleLayer->GetPenColor());
        } else {
            pen.SetWidth(barWidth);
            pen.SetColor(barColor);
        }
        DrawLine16(dc, line.X1, line.Y1, line.X2, line.Y2);
    }
    const bool valves = dataDrawing || !TempNodes || TempNodes->empty();
    if (!p.Valves.empty() && valves) {
        if (Layer) {
            pen.SetWidth(Layer->GetPenWidth());
            if (DrawState == dsNormal16) pen.SetColor(Layer->GetPenColor());
        }
        dc.Brush->SetColor(pen.GetColor());
        const int32_t vy = Y + ExtentDown - 10;
        for (const int32_t x : p.Valves) {
            DrawLine16(dc, x, vy, x - 6, vy);
            DrawLine16(dc, x - 6, vy - 3, x - 6, vy + 3);
            DrawRoundMarker16(dc, x, vy, 3);
        }
    }
    pen.SetColor(penColor);
    pen.SetWidth(penWidth);
    dc.Brush->SetColor(brush);
}

void TRozdzielaczObject::ExportDXF(TDXFCanvas& canvas, TCanvas*)
{
    TVectPicture16* picture = GetPicture();
    const bool dataDrawing = !(picture && picture->ResultsPicture) && !InResults;
    const TRozdzPicture p = RozdzPieces(*this, dataDrawing, false, AnchorCandidates(Y, okSupplyPipe));
    const std::string& layer = v16::ShapesLayerName(*this);
    if (p.HasBar) canvas.FillRectangleRel(layer, p.Left, p.Top, p.Right - p.Left, p.Bottom - p.Top);
    for (const TRozdzPiece& line : p.Lines) canvas.Line(layer, line.X1, line.Y1, line.X2, line.Y2);
    for (const int32_t x : p.Valves) canvas.InsertBlock(layer, "ZAWROZDZ", x, Y + ExtentDown - 10, 1, 0);
}
