// What a drawing routine paints on a canvas, turned into DXF entities: the routine paints into a
// metafile, whose records are read back one by one.
#include <map>
#include <utility>
#include <vector>

#include "drawing16/DXFCanvas.h"
#include "geometry/Geometry.h"
#include "platform/gui/Graphics.h"
#include "platform/gui/Metafile.h"

namespace {

using TDXFPoints = std::vector<std::pair<double, double>>;

// Pen style 5 draws nothing; brush style 1 fills nothing.
constexpr uint32_t PaintedNullPen = 5, PaintedNullBrush = 1;
constexpr uint32_t PaintedWhite = 0xFFFFFF;

struct TPaintedTool {
    bool Pen = true;
    uint32_t Style = 0;
    uint32_t Color = 0;
};

class TPaintedReader {
public:
    TPaintedReader(TDXFCanvas& canvas, const std::string& layer) : Canvas(canvas), Layer(layer) {}

    void Read(const TEnhMetaRecord& r)
    {
        switch (r.Type()) {
        case EMR_CREATEPEN:
            if (r.Has(8, 20)) Tools[r.U32(8)] = {true, r.U32(12), r.U32(24) & 0xFFFFFF};
            break;
        case EMR_CREATEBRUSHINDIRECT:
            if (r.Has(8, 12)) Tools[r.U32(8)] = {false, r.U32(12), r.U32(16) & 0xFFFFFF};
            break;
        case EMR_SELECTOBJECT: {
            if (!r.Has(8, 4)) break;
            auto it = Tools.find(r.U32(8));
            if (it == Tools.end()) break;
            if (it->second.Pen)
                Outlines = it->second.Style != PaintedNullPen;
            else
                Fills = it->second.Style != PaintedNullBrush && it->second.Color != PaintedWhite;
            break;
        }
        case EMR_POLYLINE16: Shape(Points(r, true), false, false); break;
        case EMR_POLYLINE: Shape(Points(r, false), false, false); break;
        case EMR_POLYGON16: Shape(Points(r, true), true, true); break;
        case EMR_POLYGON: Shape(Points(r, false), true, true); break;
        case EMR_POLYPOLYLINE:
        case EMR_POLYPOLYGON: {
            // Each polygon's point count, then all the points.
            if (!r.Has(24, 8)) break;
            const uint32_t polys = r.U32(24), total = r.U32(28);
            const size_t pointsAt = 32 + size_t(polys) * 4;
            if (polys > r.Size() / 4 || !r.Has(pointsAt, size_t(total) * 8)) break;
            const bool closed = r.Type() == EMR_POLYPOLYGON;
            size_t at = pointsAt, used = 0;
            for (uint32_t i = 0; i < polys; ++i) {
                const uint32_t count = r.U32(32 + size_t(i) * 4);
                if (count > total - used) break;
                TDXFPoints pts;
                for (uint32_t k = 0; k < count; ++k, at += 8) pts.emplace_back(r.I32(at), r.I32(at + 4));
                used += count;
                Shape(pts, closed, closed);
            }
            break;
        }
        case EMR_MOVETOEX:
            if (r.Has(8, 8)) Pos = {r.I32(8), r.I32(12)};
            break;
        case EMR_LINETO:
            if (!r.Has(8, 8)) break;
            if (Outlines) Canvas.Line(Layer, Pos.first, Pos.second, r.I32(8), r.I32(12));
            Pos = {r.I32(8), r.I32(12)};
            break;
        case EMR_RECTANGLE:
        case EMR_ELLIPSE: {
            if (!r.Has(8, 16)) break;
            const double x1 = r.I32(8), y1 = r.I32(12), x2 = r.I32(16), y2 = r.I32(20);
            if (r.Type() == EMR_RECTANGLE) {
                if (Fills) Canvas.FillRectangleRel(Layer, x1, y1, x2 - x1, y2 - y1);
                if (Outlines) Canvas.Rectangle(Layer, x1, y1, x2, y2);
            } else {
                const double cx = (x1 + x2) / 2, cy = (y1 + y2) / 2, rx = (x2 - x1) / 2, ry = (y2 - y1) / 2;
                if (Fills) Canvas.FillEllipse(Layer, cx, cy, rx, ry);
                else if (Outlines) Canvas.Ellipse(Layer, cx, cy, rx, ry);
            }
            break;
        }
        case EMR_SETPIXELV:
            if (r.Has(8, 8)) Canvas.Point(Layer, r.I32(8), r.I32(12));
            break;
        default: break;  // texts, pictures and the device state are not symbol geometry
        }
    }

private:
    TDXFCanvas& Canvas;
    const std::string& Layer;
    std::map<uint32_t, TPaintedTool> Tools;
    bool Outlines = true, Fills = false;
    std::pair<double, double> Pos{0, 0};

    // The points of a polyline or polygon record: bounds, count, then 16- or 32-bit pairs.
    static TDXFPoints Points(const TEnhMetaRecord& r, bool small)
    {
        TDXFPoints pts;
        if (!r.Has(24, 4)) return pts;
        const uint32_t count = r.U32(24);
        const size_t step = small ? 4 : 8;
        if (count > r.Size() / step || !r.Has(28, size_t(count) * step)) return pts;
        for (size_t i = 0, at = 28; i < count; ++i, at += step)
            if (small)
                pts.emplace_back(r.I16(at), r.I16(at + 2));
            else
                pts.emplace_back(r.I32(at), r.I32(at + 4));
        return pts;
    }

    void Shape(const TDXFPoints& pts, bool closed, bool fillable)
    {
        if (pts.size() < 2) return;
        if (fillable && Fills && pts.size() >= 3) {
            TPolyLoop2D loop;
            for (const auto& [x, y] : pts) loop.Points.push_back({static_cast<float>(x), static_cast<float>(y)});
            try {
                for (const TTriangle2D& t : Triangulate(loop))
                    Canvas.FillTriangle(Layer, t.p[0].x, t.p[0].y, t.p[1].x, t.p[1].y, t.p[2].x, t.p[2].y);
            } catch (const EAssertionFailed&) {
                // A loop the tessellator refuses keeps its outline only.
            }
        }
        if (!Outlines) return;
        if (closed)
            Canvas.ClosedPolyline(Layer, pts);
        else
            Canvas.OpenPolyline(Layer, pts);
    }
};

} // namespace

void WritePaintedDXF(TDXFCanvas& canvas, const std::string& layer, const std::function<void(TCanvas& dc)>& paint)
{
    TMetafile metafile;
    metafile.SetWidth(1000);
    metafile.SetHeight(1000);
    {
        TMetafileCanvas dc(metafile, nullptr);
        dc.Pen->SetColor(clBlack);
        dc.Pen->SetWidth(1);
        dc.Brush->SetStyle(bsClear);
        if (paint) paint(dc);
    }
    TPaintedReader reader(canvas, layer);
    for (const TEnhMetaRecord& r : metafile.Records()) reader.Read(r);
}

void RegisterPaintedDXFBlock(const std::string& name, std::function<void(TCanvas& dc)> paint)
{
    RegisterDXFBlock(name, [paint = std::move(paint)](TDXFCanvas& canvas) { WritePaintedDXF(canvas, "0", paint); });
}
