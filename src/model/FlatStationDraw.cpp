// The flat station on the riser diagram: a box standing on its connector stubs, the inner marks of
// its heat exchanger and heating circuit, and above them its pump and zone valves.
#include <cmath>

#include "controls/GDICtrls16.h"
#include "drawing16/Basgrobj.h"
#include "drawing16/DXFCanvas.h"
#include "drawing16/GraphCon.h"
#include "drawing16/Layer16.h"
#include "model/FlatStation.h"
#include "model/HvVectPicture.h"
#include "platform/gui/Graphics.h"

namespace {

int32_t FlatDrawRound(double v) { return static_cast<int32_t>(std::nearbyint(v)); }

// What the inner marks add to each of red, green and blue of their layer's colour.
constexpr int32_t FlatDrawLighten = 150;

class TFlatDrawFigures {
public:
    explicit TFlatDrawFigures(std::vector<TFlatStationFigure>& out) : Out(out) {}
    TFlatStationFigure& Add(TFlatStationFigure::TKind kind, const char* layer, std::vector<int32_t> v)
    {
        TFlatStationFigure f;
        f.Kind = kind;
        f.Layer = layer ? layer : "";
        f.V = std::move(v);
        Out.push_back(std::move(f));
        return Out.back();
    }
    void Inner(TFlatStationFigure::TKind kind, const char* layer, std::vector<int32_t> v, int width, bool framed)
    {
        TFlatStationFigure& f = Add(kind, layer, std::move(v));
        f.Inner = true;
        f.PenWidth = width;
        f.Framed = framed;
    }
    std::vector<TFlatStationFigure>& Out;
};

} // namespace

std::vector<TFlatStationFigure> TFlatStation::SymbolFigures(bool dragged) const
{
    using F = TFlatStationFigure;
    std::vector<F> out;
    TFlatDrawFigures f(out);
    const bool left = LeftSupplied();
    const bool ball = HasBallValve();
    const int count = ObjectSubtype == 0 || ObjectSubtype == 4 ? 4 : 2;
    const int order[4] = {left ? 2 : 1, left ? 1 : 2, left ? 4 : 3, left ? 3 : 4};
    for (int k : order) {
        if (k > count) continue;
        const int32_t x = X + ConnectorOffset(k);
        f.Add(F::Line, k % 2 ? hvlayer::SupplyPipes : hvlayer::ReturnPipes, {x, Y - 8, x, Y});
        if (!ball) continue;
        f.Add(F::Marker, hvlayer::Fittings, {x, Y - 6, 2}).Filled = true;
        f.Add(F::Polyline, hvlayer::Fittings, {x + 2, Y - 6, x + 4, Y - 6, x + 4, Y - 2});
    }
    f.Add(F::Rect, nullptr, {X, Y - 8, X + DX, Y + DY});
    if (!IsResult && !dragged) {
        int32_t b = Mirrored ? 20 : DX - 40;
        f.Inner(F::Line, hvlayer::SupplyPipes, {X + b + 12, Y - 26, X + b + 12, Y - 12}, 2, false);
        f.Inner(F::Line, hvlayer::ReturnPipes, {X + b + 8, Y - 26, X + b + 8, Y - 21}, 2, false);
        f.Inner(F::Line, hvlayer::ReturnPipes, {X + b + 8, Y - 17, X + b + 8, Y - 12}, 2, false);
        if (ObjectSubtype == 0 || ObjectSubtype == 4) {
            b = Mirrored ? 3 : DX - 20;
            f.Inner(F::Rect, hvlayer::Radiators, {X + b - 1, Y - 26, X + b + 18, Y - 12}, 0, true);
            f.Inner(F::Line, hvlayer::Radiators, {X + b + 2, Y - 19, X + b + 14, Y - 19}, 0, true);
        }
    }
    const TSymbolPoints points = SymbolPoints();
    if (HasMixModule() || HasPumpModule()) {
        const int32_t cx = points.Pump.X, cy = points.Pump.Y;
        f.Add(F::Marker, hvlayer::Equipment, {cx, cy, 8});
        f.Add(F::Triangle, hvlayer::Equipment, {cx, cy - 7, cx - 7, cy + 4, cx + 7, cy + 4});
    }
    if (HasZoneValve()) {
        const int32_t vx = points.ZoneValve.X, vy = points.ZoneValve.Y;
        f.Add(F::Marker, hvlayer::Fittings, {vx, vy, 4});
        f.Add(F::Line, hvlayer::Fittings, {vx + 4, vy, vx + 9, vy});
        f.Add(F::Line, hvlayer::Fittings, {vx + 9, vy - 4, vx + 9, vy + 4});
    }
    if (HasPresetZoneValve()) {
        const int32_t vx = points.PresetValve.X, vy = points.PresetValve.Y;
        f.Add(F::Marker, hvlayer::Fittings, {vx, vy, 4});
        f.Add(F::Line, hvlayer::Fittings, {vx + 4, vy, vx + 6, vy});
        f.Add(F::Polyline, hvlayer::Fittings,
              {vx + 9, vy - 6, vx + 9, vy + 6, vx + 6, vy, vx + 9, vy - 6, vx + 11, vy, vx + 9, vy + 6});
    }
    return out;
}

TFlatStation::TSymbolPoints TFlatStation::SymbolPoints() const
{
    TSymbolPoints p;
    const bool mix = HasMixModule(), module = mix || HasPumpModule();
    const int32_t middle = FlatDrawRound(X + DX / 2.0);
    const int32_t m = mix ? 1 : 0;
    p.Pump = {Mirrored ? middle - 25 * m : middle + 22 * m, Y - 40};
    const int32_t vx = Mirrored ? middle - 25 : middle + 22;
    p.ZoneValve = {vx, module ? Y - 60 : Y - 40};
    p.PresetValve = {vx, HasZoneValve() ? p.ZoneValve.Y - 20 : p.ZoneValve.Y};
    return p;
}

void TFlatStation::Draw(TCanvas& dc, TCanvas*, double)
{
    using F = TFlatStationFigure;
    const bool dragged = DrawState == dsDragged16;
    const TColor savedBrush = GraphBrush16().GetColor();
    auto* picture = dynamic_cast<THvVectPicture*>(GetPicture());
    const auto lightened = [](TColor c) {
        return AdjustColor16(c, FlatDrawLighten, FlatDrawLighten, FlatDrawLighten);
    };
    for (const F& f : SymbolFigures(dragged)) {
        const std::vector<int32_t>& v = f.V;
        if (f.Inner) {
            if (f.Framed) {
                GraphPen16().SetWidth(0);
                GraphPen16().SetColor(clSilver);
                TLayer16* layer = picture ? picture->TypedLayer(f.Layer.c_str()) : nullptr;
                TColor brush = layer ? lightened(layer->GetBrushColor()) : GraphBrush16().GetColor();
                if (MonochromeMark16) brush = PaletteColorToGray16(brush);
                GraphBrush16().SetColor(brush);
                SelectBrush16(dc);
            } else {
                GraphPen16().SetWidth(f.PenWidth);
                GraphPen16().SetColor(lightened(LayerPenColor16(*this, f.Layer)));
            }
            SelectPen16(dc);
        } else if (!dragged) {
            SelectLayerTools16(*this, dc, f.Layer, f.Kind == F::Rect);
        }
        if (f.Filled || f.Kind == F::Triangle) {
            GraphBrush16().SetColor(GraphPen16().GetColor());
            SelectBrush16(dc);
        }
        switch (f.Kind) {
        case F::Line:
            dc.MoveTo(v[0], v[1]);
            dc.LineTo(v[2], v[3]);
            break;
        case F::Polyline: {
            std::vector<TPoint> points;
            for (size_t i = 0; i + 1 < v.size(); i += 2) points.push_back({v[i], v[i + 1]});
            dc.Polyline(points);
            break;
        }
        case F::Rect: dc.Rectangle(v[0], v[1], v[2], v[3]); break;
        case F::Marker: DrawRoundMarker16(dc, v[0], v[1], v[2]); break;
        case F::Triangle: dc.Polygon({{v[0], v[1]}, {v[2], v[3]}, {v[4], v[5]}}); break;
        }
        // Back to the station's own layer for what follows.
        if (!dragged) SelectLayerTools16(*this, dc, {}, true);
    }
    SymbolWidth = DX;
    GraphBrush16().SetColor(savedBrush);
    SelectBrush16(dc);
}

void TFlatStation::ExportDXF(TDXFCanvas& canvas, TCanvas*)
{
    using F = TFlatStationFigure;
    const std::string own = Layer ? Layer->GetNameStr() : std::string();
    for (const F& f : SymbolFigures(false)) {
        if (f.Inner) continue;
        const std::string& layer = f.Layer.empty() ? own : f.Layer;
        const std::vector<int32_t>& v = f.V;
        switch (f.Kind) {
        case F::Line: canvas.Line(layer, v[0], v[1], v[2], v[3]); break;
        case F::Polyline:
            for (size_t i = 0; i + 3 < v.size(); i += 2) canvas.Line(layer, v[i], v[i + 1], v[i + 2], v[i + 3]);
            break;
        case F::Rect: canvas.FillRectangleRel(layer, v[0], v[1], v[2] - v[0], v[3] - v[1]); break;
        case F::Marker:
            canvas.FillCircle(layer, v[0], v[1], v[2]);
            canvas.Circle(layer, v[0], v[1], v[2]);
            break;
        case F::Triangle: canvas.ClosedPolyline(layer, {{v[0], v[1]}, {v[2], v[3]}, {v[4], v[5]}}); break;
        }
    }
}
