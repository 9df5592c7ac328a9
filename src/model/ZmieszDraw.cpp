// The mixing system's symbol on the riser diagram and in DXF drawings: the supply and return
// lines of its variant, the vessel of headers and buffers, and its valves and pump symbol kept
// at their points.
#include <cmath>
#include <cstdlib>
#include <numbers>

#include "controls/GDICtrls16.h"
#include "drawing16/AttachedRing16.h"
#include "drawing16/Basgrobj.h"
#include "drawing16/DXFCanvas.h"
#include "drawing16/GraphCon.h"
#include "drawing16/Layer16.h"
#include "model/ArmAkces.h"
#include "model/HvVectPicture.h"
#include "model/Zmiesz.h"
#include "platform/gui/Graphics.h"

namespace {

int32_t ZmDrawRound(double v) { return static_cast<int32_t>(std::nearbyint(v)); }

// The figures of one symbol, added in drawing order.
class TZmDrawFigures {
public:
    explicit TZmDrawFigures(std::vector<TZmieszFigure>& out) : Out(out) {}
    void Add(TZmieszFigure::TKind kind, const char* layer, std::vector<int32_t> v, bool filled = false)
    {
        TZmieszFigure f;
        f.Kind = kind;
        f.Layer = layer ? layer : "";
        f.Filled = filled;
        f.V = std::move(v);
        Out.push_back(std::move(f));
    }
    void Seg(TZmieszFigure::TKind kind, const char* layer, TZmieszPoint a, TZmieszPoint b)
    {
        Add(kind, layer, {a.X, a.Y, b.X, b.Y});
    }
    std::vector<TZmieszFigure>& Out;
};

// The two feet of the V through a four-way valve: the centre point c moved along its line
// by -b and +b, b the distance to the mid point m across the lines within half the cross extent.
void ZmDrawFeet(const TZmieszObject& m, TZmieszPoint c, TZmieszPoint mid, TZmieszPoint& q1, TZmieszPoint& q2)
{
    int32_t b = m.Rotated ? std::abs(c.X - mid.X) : std::abs(c.Y - mid.Y);
    const int32_t limit = ZmDrawRound((m.Rotated ? std::abs(m.DY) : std::abs(m.DX)) / 2.0);
    if (b > limit) b = limit;
    if ((m.Rotated && m.DY > 0) || (!m.Rotated && m.DX < 0)) b = -b;
    q1 = c;
    q2 = c;
    if (m.Rotated) {
        q1.Y -= b;
        q2.Y += b;
    } else {
        q1.X -= b;
        q2.X += b;
    }
}

} // namespace

std::vector<TZmieszFigure> TZmieszObject::SymbolFigures(bool dxf, bool dragged) const
{
    using F = TZmieszFigure;
    std::vector<TZmieszFigure> out;
    TZmDrawFigures f(out);
    const uint8_t v = ObjectSubtype;
    const bool minus = DX < 1;
    const int32_t vl = VesselLength, h = HalfVesselLength();
    const int32_t xs = minus ? X - 5 : X + 5;
    const int32_t xe = minus ? X - 5 - vl : X + 5 + vl;
    const auto p = [this](int32_t i) { return SymbolPoint(i); };
    const F::TKind solid = F::Line;
    const F::TKind dashed = dxf ? F::Line : F::Dashed;
    const F::TKind plain = dxf ? F::Line : F::Polyline;
    const bool header = v == 5 || v == 12, buffer = v == 13 || v == 14;
    const char* ret = hvlayer::ReturnPipes;
    const char* sup = hvlayer::SupplyPipes;

    if (ObjectKind == TPumpModuleObject::Kind) {
        // The module's frame in the own pen: 5 inside the connectors across the lines,
        // SupplyOffset beyond them along the lines.
        const TZmieszPoint a = p(1), b = p(4);
        const auto shift = [](int32_t from, int32_t to, int32_t d) { return from <= to ? from + d : from - d; };
        const int32_t across = 5, along = -SupplyOffset;
        const int32_t x1 = shift(a.X, b.X, Rotated ? along : across), x2 = shift(b.X, a.X, Rotated ? along : across);
        const int32_t y1 = shift(a.Y, b.Y, Rotated ? across : along), y2 = shift(b.Y, a.Y, Rotated ? across : along);
        f.Add(solid, nullptr, {x1, y1, x2, y1});
        f.Add(solid, nullptr, {x2, y1, x2, y2});
        f.Add(solid, nullptr, {x2, y2, x1, y2});
        f.Add(solid, nullptr, {x1, y2, x1, y1});
    }
    if (v == 8 || v == 9 || v == 10) f.Seg(plain, nullptr, p(14), p(15));

    // Return side.
    const TZmieszPoint p3 = p(3), p4 = p(4);
    if (v == 15) {
        f.Add(solid, ret, {p3.X, p3.Y, xs, p3.Y});
        f.Add(solid, ret, {p4.X, p3.Y, xe, p3.Y});
        f.Add(dashed, ret, {p4.X, p3.Y, p4.X, p4.Y});
    } else if (header || buffer) {
        f.Add(solid, ret, {p3.X, p3.Y, xs, p3.Y});
        const int32_t ax = minus ? xs + 2 : xs - 2;
        if (!dragged && !dxf) f.Add(F::Arrow, ret, {p3.X, p3.Y, ax, p3.Y - 4, ax, p3.Y + 4});
        f.Add(solid, ret, {p4.X, p3.Y, xe, p4.Y});
    } else if (v == 2 || v == 10) {
        TZmieszPoint q1, q2;
        ZmDrawFeet(*this, p(10), p(11), q1, q2);
        f.Seg(dashed, ret, p3, q1);
        f.Seg(dashed, ret, p(11), q1);
        f.Seg(dashed, ret, p4, q2);
        f.Seg(dashed, ret, p(11), q2);
    } else if (dragged && !dxf) {
        f.Seg(F::Polyline, ret, p3, p4);
        if (IsMixing()) f.Seg(F::Polyline, ret, p(6), p(10));
    } else {
        f.Seg(dashed, ret, p(10), p3);
        f.Seg(dashed, ret, p(10), p4);
        if (IsMixing()) f.Seg(dashed, ret, p(10), p(6));
    }

    // Supply side.
    const TZmieszPoint p1 = p(1), p2 = p(2);
    if (v == 15) {
        f.Add(solid, sup, {p1.X, p1.Y, xs, p1.Y});
        const int32_t x = minus ? p1.X - 10 : p1.X + 10;
        f.Add(solid, sup, {x, p1.Y - 10, x, p1.Y - SupplyOffset});
    } else if (header || buffer) {
        f.Add(solid, sup, {p1.X, p1.Y, xs, p1.Y});
        const int32_t ax = minus ? xs + 2 : xs - 2;
        if (dxf)
            f.Add(F::ClosedPolyline, sup, {ax, p1.Y, p1.X, p1.Y - 4, p1.X, p1.Y + 4});
        else if (!dragged)
            f.Add(F::Arrow, sup, {ax, p1.Y, p1.X, p1.Y - 4, p1.X, p1.Y + 4});
        f.Add(solid, sup, {p2.X, p1.Y, xe, p2.Y});
    } else if (v == 2 || v == 10) {
        TZmieszPoint q1, q2;
        ZmDrawFeet(*this, p(6), p(11), q1, q2);
        f.Seg(solid, sup, p1, q1);
        f.Seg(solid, sup, p(11), q1);
        f.Seg(solid, sup, p2, q2);
        f.Seg(solid, sup, p(11), q2);
    } else {
        f.Seg(F::Polyline, sup, p1, p2);
        if (v == 16) f.Seg(F::Polyline, sup, p(6), p(10));
    }

    // Vessel.
    const TZmieszPoint p6 = p(6), p10 = p(10);
    if (v == 15) {
        const int32_t xl = minus ? X - 5 - vl : X + 5;
        f.Add(F::Rect, dxf ? sup : hvlayer::HeatSources, {xl, p6.Y - 10, xl + vl, p10.Y + 10}, true);
    } else if (header || buffer) {
        const char* vessel = header ? hvlayer::HeatSources : hvlayer::OtherReceivers;
        const int32_t xc = minus ? X - h - 5 : X + h + 5;
        const int32_t l = xc - h, r = xc + h;
        if (dxf) {
            f.Add(F::QuarterArc, vessel, {l, p6.Y - 15, r, p6.Y + 5, l, p6.Y - 5, r, p6.Y - 5});
            f.Add(F::QuarterArc, vessel, {l, p6.Y - 15, r, p6.Y + 5, r, p6.Y - 5, l, p6.Y - 5});
            f.Add(F::QuarterArc, vessel, {l, p10.Y + 15, r, p10.Y - 5, l, p10.Y + 5, r, p10.Y + 15});
            f.Add(F::QuarterArc, vessel, {l, p10.Y + 15, r, p10.Y - 5, r, p10.Y + 5, l, p10.Y + 15});
            f.Add(F::Rect, vessel, {l, p6.Y - 5, r, p10.Y + 5});
        } else {
            f.Add(F::Pie, vessel, {l, p6.Y - 15, r, p6.Y + 6, r, p6.Y - 4, l, p6.Y - 4}, true);
            f.Add(F::Pie, vessel, {l, p10.Y - 6, r, p10.Y + 15, l, p10.Y + 4, r, p10.Y + 4}, true);
            f.Add(F::Rect, vessel, {l, p6.Y - 5, r, p10.Y + 5}, true);
        }
        if (header) {
            const int32_t k = ZmDrawRound(0.6 * h);
            const int32_t xp = minus ? xc - k : xc + k;
            f.Add(solid, vessel, {xp, p6.Y - 5, xp, p6.Y + 15});
        } else {
            const F::TKind arc = dxf ? F::QuarterArc : F::Arc;
            const int32_t d = ZmDrawRound(vl / 4.0);
            int32_t y = p3.Y;
            const int32_t e = minus ? X - vl - 5 : X + 5, g = minus ? X - 5 : X + vl + 5;
            f.Add(arc, ret, {e - d, y + 12, e + d, y, p3.X + d, y + 6, e, y});
            f.Add(arc, ret, {g - d, y + 12, g + d, y, g, y, minus ? p3.X - d : p3.X + d, y + 6});
            y = p1.Y;
            const int32_t lx = minus ? X - vl - 5 : X + 5, o = minus ? X - 5 : X + vl + 5;
            f.Add(arc, sup, {lx - d, y - 12, lx + d, y, lx, y, p1.X + d, y - 6});
            f.Add(arc, sup, {o - d, y - 12, o + d, y, minus ? p1.X - d : p1.X + d, y - 6, o, y});
        }
    }
    return out;
}

void SelectLayerTools16(const TGraphObject16& m, TCanvas& dc, const std::string& layerName, bool brush)
{
    if (m.DrawState == dsDragged16) return;
    TLayer16* layer = m.Layer;
    if (!layerName.empty()) {
        auto* picture = dynamic_cast<THvVectPicture*>(m.GetPicture());
        layer = picture ? picture->TypedLayer(layerName.c_str()) : nullptr;
    }
    if (!layer) return;
    const auto mapped = [](TColor c) { return MonochromeMark16 ? PaletteColorToGray16(c) : c; };
    GraphPen16().SetWidth(layer->GetPenWidth());
    if (m.DrawState == dsNormal16) GraphPen16().SetColor(mapped(layer->GetPenColor()));
    SelectPen16(dc);
    if (!brush) return;
    if (m.DrawState == dsNormal16) GraphBrush16().SetColor(mapped(layer->GetBrushColor()));
    SelectBrush16(dc);
}

TColor LayerPenColor16(const TGraphObject16& m, const std::string& layerName)
{
    auto* picture = dynamic_cast<THvVectPicture*>(m.GetPicture());
    TLayer16* layer = picture ? picture->TypedLayer(layerName.c_str()) : nullptr;
    if (!layer) return GraphPen16().GetColor();
    return MonochromeMark16 ? PaletteColorToGray16(layer->GetPenColor()) : layer->GetPenColor();
}

void TZmieszObject::Draw(TCanvas& dc, TCanvas*, double)
{
    const bool dragged = DrawState == dsDragged16;
    std::string current = "\x01";
    for (const TZmieszFigure& f : SymbolFigures(false, dragged)) {
        const std::vector<int32_t>& v = f.V;
        if (f.Kind == TZmieszFigure::Arrow) {
            // Filled in the line's colour, then the layer's width and the own brush again.
            const int savedWidth = GraphPen16().GetWidth();
            const TColor savedBrush = GraphBrush16().GetColor();
            GraphPen16().SetWidth(0);
            SelectPen16(dc);
            GraphBrush16().SetColor(LayerPenColor16(*this, f.Layer));
            SelectBrush16(dc);
            dc.Polygon({{v[0], v[1]}, {v[2], v[3]}, {v[4], v[5]}});
            GraphPen16().SetWidth(savedWidth);
            SelectPen16(dc);
            GraphBrush16().SetColor(Layer && DrawState == dsNormal16 ? Layer->GetBrushColor() : savedBrush);
            SelectBrush16(dc);
            continue;
        }
        if (f.Layer != current || f.Filled) {
            SelectLayerTools16(*this, dc, f.Layer, f.Filled);
            current = f.Layer;
        }
        switch (f.Kind) {
        case TZmieszFigure::Line:
            dc.MoveTo(v[0], v[1]);
            dc.LineTo(v[2], v[3]);
            break;
        case TZmieszFigure::Dashed: DrawLineSymbol16(dc, v[0], v[1], v[2], v[3]); break;
        case TZmieszFigure::Polyline: dc.Polyline({{v[0], v[1]}, {v[2], v[3]}}); break;
        case TZmieszFigure::Pie: dc.Pie(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]); break;
        case TZmieszFigure::Arc: dc.Arc(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]); break;
        case TZmieszFigure::Rect: dc.Rectangle(v[0], v[1], v[2], v[3]); break;
        default: break;
        }
    }
    PlaceFittings();
}

void TZmieszObject::PlaceFittings()
{
    auto* picture = dynamic_cast<THvVectPicture*>(GetPicture());
    const auto adopt = [&](TGraphObject16* f, const char* layerName) {
        // A damaged file may name an object this one hangs under as its fitting.
        if (!f || f->Owner || AttachedReaches16(*f, *this)) return;
        if (!f->Layer && picture)
            if (TLayer16* layer = picture->TypedLayer(layerName)) layer->AddObject(f);
        AttachObject(f);
        f->RedrawWithAttached();
    };
    adopt(Valve, hvlayer::Fittings);
    adopt(SecondValve, hvlayer::Fittings);
    adopt(Accessory, hvlayer::Equipment);
    const bool printing = PrintingMark16 || (picture && picture->Printing);
    if (!printing) {
        const double pi = std::numbers::pi;
        const auto put = [this](TGraphObject16* f, int32_t point, double angle) {
            if (!f) return;
            const TZmieszPoint p = SymbolPoint(point);
            if (f->X != p.X || f->Y != p.Y) f->MoveWithAttached(f->X, f->Y, p.X - f->X, p.Y - f->Y);
            if (auto* on = dynamic_cast<TOnPrzewObject*>(f)) on->Rotation = angle;
        };
        const auto at = [this](int32_t point) { return GetSymbolPointAngle(point); };
        switch (ObjectSubtype) {
        case 0: put(Valve, 5, at(5)); put(SecondValve, 11, at(11)); put(Accessory, 7, at(7)); break;
        case 1: case 7: case 8: case 9: put(Valve, 6, at(6)); put(Accessory, 7, at(7)); break;
        case 2: case 10:
            put(Valve, 11, Valve && Valve->ObjectSubtype == 59 ? pi / 4 : at(11) - pi / 2);
            put(Accessory, 7, at(7));
            break;
        case 3: put(Valve, 5, at(5)); put(SecondValve, 8, at(8)); put(Accessory, 9, at(9)); break;
        case 4: put(Valve, 6, at(6)); put(Accessory, 11, at(9)); break;
        case 6: put(Valve, 10, at(10)); put(Accessory, 13, at(13)); break;
        case 11: put(Valve, 10, at(10)); put(Accessory, 7, at(7)); break;
        case 16: put(Valve, 10, at(10)); put(Accessory, 17, at(17)); break;
        case 12: case 13: put(Accessory, 7, at(7)); break;
        default: break;
        }
    }
    if (IsResult)
        for (TGraphObject16* f : {Valve, SecondValve, Accessory})
            if (auto* on = dynamic_cast<TOnPrzewObject*>(f)) on->Angle = 0;
}

void TZmieszObject::ExportDXF(TDXFCanvas& canvas, TCanvas*)
{
    const std::string own = Layer ? Layer->GetNameStr() : std::string();
    for (const TZmieszFigure& f : SymbolFigures(true, false)) {
        const std::string& layer = f.Layer.empty() ? own : f.Layer;
        const std::vector<int32_t>& v = f.V;
        switch (f.Kind) {
        case TZmieszFigure::Line: canvas.Line(layer, v[0], v[1], v[2], v[3]); break;
        case TZmieszFigure::Polyline: canvas.OpenPolyline(layer, {{v[0], v[1]}, {v[2], v[3]}}); break;
        case TZmieszFigure::ClosedPolyline:
            canvas.ClosedPolyline(layer, {{v[0], v[1]}, {v[2], v[3]}, {v[4], v[5]}});
            break;
        case TZmieszFigure::QuarterArc:
            canvas.QuarterArc(layer, v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]);
            break;
        case TZmieszFigure::Rect: canvas.Rectangle(layer, v[0], v[1], v[2], v[3]); break;
        default: break;
        }
    }
}
