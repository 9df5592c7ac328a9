// The other receiver's four drawn forms and their DXF twins: connection marks, an air heater, a
// water heater with its coil, a floor loop; the heat text above them.
#include <cmath>

#include "drawing16/Basgrobj.h"
#include "drawing16/BasgrobjShapes.h"
#include "drawing16/DXFCanvas.h"
#include "drawing16/Layer16.h"
#include "foundation/Utils16.h"
#include "model/OdbInny.h"
#include "platform/gui/DeviceContext.h"
#include "platform/gui/Graphics.h"
#include "platform/rtl/StrTables.h"

namespace {

// Drawings coarser than this leave out the small parts.
constexpr double OdbDrawDetailScale = 19;
// " Вт" after the heat on screen.
constexpr int OdbDrawWattText = 51026;

int32_t OdbDrawRound(double v) { return static_cast<int32_t>(std::nearbyint(v)); }

} // namespace

void TOdbInny::Draw(TCanvas& dc, TCanvas* target, double scale)
{
    int32_t w = ObjectSubtype == 0 ? 0 : DX;
    switch (ObjectSubtype) {
    case 0: {
        for (const auto& [mx, my] : {std::pair{X + 5, Y + 5}, std::pair{X + DX - 5, Y + DY + 5}})
            if (IsPointInDrawRange(dc, mx, my, scale)) DrawRoundMarker16(dc, mx, my, 3);
        if (DrawState == dsDragged16 && std::fabs(scale) < OdbDrawDetailScale) {
            const int32_t h = OdbDrawRound(TextHeight / 2.0);
            DrawRectPolyline16(dc, X + TextX - h, Y + TextY - 2 * h, 2 * h, 2 * h);
        }
        break;
    }
    case 1:
        DrawRectPolyline16(dc, X, Y, DX, DY);
        DrawLine16(dc, X, Y, X + DX, Y + DY);
        break;
    case 2: {
        DrawRectPolyline16(dc, X, Y - 14, DX, DY + 28);
        dc.Pie(X, Y - 29, X + DX, Y, X, Y - 15, X + DX, Y - 15);
        dc.Pie(X, Y + DY, X + DX, Y + DY + 30, X + DX, Y + DY + 14, X, Y + DY + 14);
        const int32_t h1 = OdbDrawRound(-DY / 2.0);
        const int32_t h2 = OdbDrawRound((h1 - 20) / 2.0) + 20;
        // The coil enters on the side the supply comes from.
        const int32_t near = Mirrored ? X : X + DX, in = Mirrored ? X + 5 : X + DX - 5, out = Mirrored ? X + DX - 5 : X + 5;
        dc.Polyline({{near, Y - 20}, {out, Y - 20}, {in, Y - h2}, {out, Y - h1}, {in, Y + DY + h2}, {out, Y + DY + 20},
                     {near, Y + DY + 20}});
        break;
    }
    case 3:
        DrawRectPolyline16(dc, X, Y, DX, DY);
        for (int32_t i = 10; i < DX; i += 20) DrawRoundMarker16(dc, X + i, Y - 10, 2);
        break;
    default: break;
    }
    if (DrawState != dsDragged16 && std::fabs(scale) < OdbDrawDetailScale) {
        SetBkMode(dc, TRANSPARENT);
        TextHeight = TextHeight16(dc, "W");
        const std::string text = IntToStrWidth(HeatOutput, 0) + LoadStr(OdbDrawWattText);
        const int32_t width = dc.TextWidth(text);
        if (width > w) w = width;
        dc.TextOut(X + TextX - OdbDrawRound(width / 2.0), Y + TextY - TextHeight, text);
    }
    SymbolWidth = w;
}

std::string TOdbInny::DxfBlockName() const
{
    switch (ObjectSubtype) {
    case 0: return "InnyOdb";
    case 1: return "Nagrzewnica";
    case 2: return Mirrored ? "PodgrzCWUL" : "PodgrzCWUR";
    case 3: return "GrzPodl";
    default: return {};
    }
}

void RegisterOtherReceiverDXFBlocks()
{
    for (uint8_t kind = 1; kind <= 3; ++kind)
        for (const uint8_t mirrored : {0, 1}) {
            TOdbInny probe(0, 0);
            probe.ObjectSubtype = kind;
            probe.Mirrored = mirrored;
            RegisterPaintedDXFBlock(probe.DxfBlockName(), [kind, mirrored](TCanvas& dc) {
                TOdbInny symbol(0, 0);
                symbol.ObjectSubtype = kind;
                symbol.Mirrored = mirrored;
                symbol.SetDefaultGeometry();
                // Without its heat text, which the export writes beside the insert.
                symbol.DrawState = dsDragged16;
                symbol.Draw(dc, nullptr, 1);
            });
        }
}

void TOdbInny::ExportDXF(TDXFCanvas& canvas, TCanvas* target)
{
    const std::string& layer = v16::ShapesLayerName(*this);
    if (ObjectSubtype == 0) {
        canvas.Circle(layer, X + 5, Y + 5, 3);
        canvas.Circle(layer, X + DX - 5, Y + DY + 5, 3);
    } else if (ObjectSubtype <= 3) {
        canvas.InsertBlock("0", DxfBlockName(), X, Y, 1.0);
    }
    if (target) TextHeight = TextHeight16(*target, "W");
    const double size = Layer ? Layer->GetFont().GetSize() : TextHeight;
    const bool italic = Layer && Layer->IsFontItalic();
    canvas.Text(layer, 0, IntToStrWidth(HeatOutput, 0) + " W", italic, size, X + TextX, Y + TextY - TextHeight / 2.0);
}
