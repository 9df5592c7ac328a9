// Recording a canvas into enhanced metafile records: the canvas paints through a paint engine
// of our own that turns each primitive into the matching record, in device units (the
// metafile's units one to one).
#include <QImage>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainterPath>
#include <QTextItem>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

#include "platform/gui/DeviceContext.h"
#include "platform/gui/GuiInternal.h"
#include "platform/gui/Metafile.h"
#include "platform/gui/MetafileInternal.h"
#include "platform/rtl/Utf8.h"

namespace {

int32_t RecRound(double v) { return static_cast<int32_t>(std::clamp(std::nearbyint(v), -2e9, 2e9)); }

uint32_t RecColour(const QColor& c) { return uint32_t(c.red()) | uint32_t(c.green()) << 8 | uint32_t(c.blue()) << 16; }

} // namespace

// Outside the anonymous namespace: the recorder, a class of the header, holds the device (a
// unity build includes this file, and a member of a type local to one source would warn).
class TEmfEngine : public QPaintEngine {
public:
    TEmfEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}
    std::vector<TEnhMetaRecord> Records;

    bool begin(QPaintDevice*) override
    {
        setActive(true);
        return true;
    }
    bool end() override
    {
        setActive(false);
        return true;
    }
    Type type() const override { return QPaintEngine::User; }

    void updateState(const QPaintEngineState& st) override
    {
        const auto f = st.state();
        if (f & DirtyPen) Pen = st.pen();
        if (f & DirtyBrush) Brush = st.brush();
        if (f & DirtyFont) Font = st.font();
        if (f & DirtyTransform) Tx = st.transform();
    }

    void drawPolygon(const QPointF* points, int count, PolygonDrawMode mode) override
    {
        if (count <= 0) return;
        std::vector<QPointF> pts(points, points + count);
        if (mode == PolylineMode) {
            Objects(true, false);
            Poly(EMR_POLYLINE16, EMR_POLYLINE, pts);
            return;
        }
        Objects(true, true);
        Records.push_back(EmfRecord(EMR_SETPOLYFILLMODE, {mode == WindingMode ? 2 : 1}));
        Poly(EMR_POLYGON16, EMR_POLYGON, pts);
    }

    void drawPath(const QPainterPath& path) override
    {
        const QList<QPolygonF> polys = path.toSubpathPolygons(Tx);
        if (polys.isEmpty()) return;
        const bool filled = Brush.style() != Qt::NoBrush;
        Objects(true, filled);
        if (filled) Records.push_back(EmfRecord(EMR_SETPOLYFILLMODE, {path.fillRule() == Qt::WindingFill ? 2 : 1}));
        // Already mapped: the points go out as they are.
        TEnhMetaRecord r = EmfRecord(filled ? EMR_POLYPOLYGON : EMR_POLYPOLYLINE, {0, 0, 0, 0, 0, 0});
        uint32_t total = 0;
        for (const QPolygonF& p : polys) EmfPut32(r.Bytes, static_cast<uint32_t>(p.size())), total += static_cast<uint32_t>(p.size());
        r.SetU32(24, static_cast<uint32_t>(polys.size()));
        r.SetU32(28, total);
        for (const QPolygonF& p : polys)
            for (const QPointF& q : p) EmfPut32(r.Bytes, static_cast<uint32_t>(RecRound(q.x()))), EmfPut32(r.Bytes, static_cast<uint32_t>(RecRound(q.y())));
        EmfFixSize(r);
        Records.push_back(std::move(r));
    }

    void drawLines(const QLineF* lines, int count) override
    {
        Objects(true, false);
        for (int i = 0; i < count; ++i) {
            const QPointF a = Tx.map(lines[i].p1()), b = Tx.map(lines[i].p2());
            Records.push_back(EmfRecord(EMR_MOVETOEX, {RecRound(a.x()), RecRound(a.y())}));
            Records.push_back(EmfRecord(EMR_LINETO, {RecRound(b.x()), RecRound(b.y())}));
        }
    }

    void drawRects(const QRectF* rects, int count) override
    {
        Objects(true, true);
        for (int i = 0; i < count; ++i) {
            const QRectF m = Tx.mapRect(rects[i]);
            // An outlined rectangle reaches one unit further than a plain fill.
            const double grow = Pen.style() == Qt::NoPen ? 0 : 1;
            Records.push_back(EmfRecord(EMR_RECTANGLE, {RecRound(m.left()), RecRound(m.top()), RecRound(m.right() + grow),
                                                      RecRound(m.bottom() + grow)}));
        }
    }

    void drawEllipse(const QRectF& rect) override
    {
        Objects(true, true);
        const QRectF m = Tx.mapRect(rect);
        const double grow = Pen.style() == Qt::NoPen ? 0 : 1;
        Records.push_back(EmfRecord(EMR_ELLIPSE, {RecRound(m.left()), RecRound(m.top()), RecRound(m.right() + grow),
                                                RecRound(m.bottom() + grow)}));
    }

    void drawPoints(const QPointF* points, int count) override
    {
        const int32_t colour = static_cast<int32_t>(RecColour(Pen.color()));
        for (int i = 0; i < count; ++i) {
            const QPointF p = Tx.map(points[i]);
            Records.push_back(EmfRecord(EMR_SETPIXELV, {RecRound(p.x()), RecRound(p.y()), colour}));
        }
    }

    void drawTextItem(const QPointF& p, const QTextItem& item) override
    {
        const QFont f = item.font();
        const double scale = std::sqrt(std::fabs(Tx.determinant()));
        const double px = f.pixelSize() > 0 ? f.pixelSize() : f.pointSizeF() * 96.0 / 72.0;
        TEnhMetaRecord font = EmfRecord(EMR_EXTCREATEFONTINDIRECTW,
                                      {NextFont(), -RecRound(px * scale), 0, 0, 0, f.weight() >= QFont::DemiBold ? 700 : 400});
        font.Bytes.push_back(f.italic() ? 1 : 0);
        font.Bytes.push_back(f.underline() ? 1 : 0);
        font.Bytes.push_back(f.strikeOut() ? 1 : 0);
        for (int i = 0; i < 5; ++i) font.Bytes.push_back(i == 0 ? 1 : 0);
        std::u16string face = Utf8ToUtf16(f.family().toStdString());
        face.resize(32, u'\0');
        face[31] = u'\0';
        for (char16_t c : face) EmfPut16(font.Bytes, c);
        EmfFixSize(font);
        Records.push_back(std::move(font));
        Records.push_back(EmfRecord(EMR_SELECTOBJECT, {FontHandle}));
        if (OldFont) Records.push_back(EmfRecord(EMR_DELETEOBJECT, {OldFont}));
        Records.push_back(EmfRecord(EMR_SETTEXTCOLOR, {static_cast<int32_t>(RecColour(Pen.color()))}));
        Records.push_back(EmfRecord(EMR_SETBKMODE, {TRANSPARENT}));
        Records.push_back(EmfRecord(EMR_SETTEXTALIGN, {24}));
        const std::u16string text = Utf8ToUtf16(item.text().toStdString());
        const QPointF at = Tx.map(p);
        TEnhMetaRecord r = EmfRecord(EMR_EXTTEXTOUTW, {0, 0, 0, 0, 1, 0, 0, RecRound(at.x()), RecRound(at.y()),
                                                    static_cast<int32_t>(text.size()), 76, 0, 0, 0, 0, 0, 0});
        for (char16_t c : text) EmfPut16(r.Bytes, c);
        EmfFixSize(r);
        Records.push_back(std::move(r));
    }

    void drawPixmap(const QRectF& r, const QPixmap& pm, const QRectF& sr) override
    {
        drawImage(r, pm.toImage(), sr, Qt::AutoColor);
    }

    void drawImage(const QRectF& r, const QImage& image, const QRectF& sr, Qt::ImageConversionFlags) override
    {
        const QImage part = image.copy(sr.toAlignedRect()).convertToFormat(QImage::Format_RGB888);
        if (part.isNull()) return;
        const int w = part.width(), h = part.height();
        const uint32_t stride = static_cast<uint32_t>((w * 3 + 3) & ~3);
        const QRectF m = Tx.mapRect(r);
        TEnhMetaRecord rec = EmfRecord(EMR_STRETCHDIBITS, {0, 0, 0, 0, RecRound(m.left()), RecRound(m.top()), 0, 0, w, h,
                                                        80, 40, 120, static_cast<int32_t>(stride * static_cast<uint32_t>(h)),
                                                        0, static_cast<int32_t>(SRCCOPY), RecRound(m.width()),
                                                        RecRound(m.height())});
        for (int32_t v : {40, w, h}) EmfPut32(rec.Bytes, static_cast<uint32_t>(v));
        EmfPut16(rec.Bytes, 1);
        EmfPut16(rec.Bytes, 24);
        for (int i = 0; i < 6; ++i) EmfPut32(rec.Bytes, 0);
        for (int y = h - 1; y >= 0; --y) {
            const uchar* line = part.constScanLine(y);
            for (int x = 0; x < w; ++x) {
                rec.Bytes.push_back(line[3 * x + 2]);
                rec.Bytes.push_back(line[3 * x + 1]);
                rec.Bytes.push_back(line[3 * x]);
            }
            for (uint32_t pad = static_cast<uint32_t>(w * 3); pad < stride; ++pad) rec.Bytes.push_back(0);
        }
        EmfFixSize(rec);
        Records.push_back(std::move(rec));
    }

private:
    QPen Pen;
    QBrush Brush;
    QFont Font;
    QTransform Tx;
    // Each kind alternates between two handles, so the table stays small however often tools change.
    QPen WrittenPen{Qt::NoPen};
    QBrush WrittenBrush;
    bool PenWritten = false, BrushWritten = false;
    int32_t PenHandle = 0, BrushHandle = 0, FontHandle = 0, OldFont = 0;

    int32_t NextFont()
    {
        OldFont = FontHandle;
        FontHandle = FontHandle == 5 ? 6 : 5;
        return FontHandle;
    }

    void Objects(bool pen, bool brush)
    {
        if (pen && (!PenWritten || WrittenPen != Pen)) {
            const int32_t old = PenHandle;
            PenHandle = PenHandle == 1 ? 2 : 1;
            int32_t style = 0;
            switch (Pen.style()) {
            case Qt::NoPen: style = 5; break;
            case Qt::DashLine:
            case Qt::CustomDashLine: style = 1; break;
            case Qt::DotLine: style = 2; break;
            case Qt::DashDotLine: style = 3; break;
            case Qt::DashDotDotLine: style = 4; break;
            default: style = 0;
            }
            const double width = Pen.isCosmetic() ? 0 : Pen.widthF() * std::sqrt(std::fabs(Tx.determinant()));
            Records.push_back(EmfRecord(EMR_CREATEPEN, {PenHandle, style, RecRound(width), 0,
                                                      static_cast<int32_t>(RecColour(Pen.color()))}));
            Records.push_back(EmfRecord(EMR_SELECTOBJECT, {PenHandle}));
            if (old) Records.push_back(EmfRecord(EMR_DELETEOBJECT, {old}));
            WrittenPen = Pen;
            PenWritten = true;
        }
        if (brush && (!BrushWritten || WrittenBrush != Brush)) {
            const int32_t old = BrushHandle;
            BrushHandle = BrushHandle == 3 ? 4 : 3;
            int32_t style = 0, hatch = 0;
            switch (Brush.style()) {
            case Qt::NoBrush: style = 1; break;
            case Qt::HorPattern: style = 2, hatch = 0; break;
            case Qt::VerPattern: style = 2, hatch = 1; break;
            case Qt::FDiagPattern: style = 2, hatch = 2; break;
            case Qt::BDiagPattern: style = 2, hatch = 3; break;
            case Qt::CrossPattern: style = 2, hatch = 4; break;
            case Qt::DiagCrossPattern: style = 2, hatch = 5; break;
            default: style = 0;
            }
            Records.push_back(EmfRecord(EMR_CREATEBRUSHINDIRECT, {BrushHandle, style,
                                                                static_cast<int32_t>(RecColour(Brush.color())), hatch}));
            Records.push_back(EmfRecord(EMR_SELECTOBJECT, {BrushHandle}));
            if (old) Records.push_back(EmfRecord(EMR_DELETEOBJECT, {old}));
            WrittenBrush = Brush;
            BrushWritten = true;
        }
    }

    void Poly(uint32_t small, uint32_t large, const std::vector<QPointF>& pts)
    {
        std::vector<QPoint> mapped;
        bool fits = true;
        for (const QPointF& p : pts) {
            const QPointF q = Tx.map(p);
            mapped.emplace_back(RecRound(q.x()), RecRound(q.y()));
            fits = fits && std::abs(mapped.back().x()) <= 32767 && std::abs(mapped.back().y()) <= 32767;
        }
        TEnhMetaRecord r = EmfRecord(fits ? small : large, {0, 0, 0, 0, static_cast<int32_t>(mapped.size())});
        for (const QPoint& p : mapped) {
            if (fits) EmfPut16(r.Bytes, static_cast<uint32_t>(p.x())), EmfPut16(r.Bytes, static_cast<uint32_t>(p.y()));
            else EmfPut32(r.Bytes, static_cast<uint32_t>(p.x())), EmfPut32(r.Bytes, static_cast<uint32_t>(p.y()));
        }
        EmfFixSize(r);
        Records.push_back(std::move(r));
    }
};

class TEmfDevice : public QPaintDevice {
public:
    TEmfDevice(int w, int h, int dpi) : W(w), H(h), Dpi(dpi) {}
    TEmfEngine Engine;
    QPaintEngine* paintEngine() const override { return const_cast<TEmfEngine*>(&Engine); }

protected:
    int metric(PaintDeviceMetric m) const override
    {
        switch (m) {
        case PdmWidth: return W;
        case PdmHeight: return H;
        case PdmWidthMM: return W * 254 / (10 * Dpi);
        case PdmHeightMM: return H * 254 / (10 * Dpi);
        case PdmNumColors: return INT_MAX;
        case PdmDepth: return 32;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY: return Dpi;
        case PdmDevicePixelRatio: return 1;
        case PdmDevicePixelRatioScaled: return static_cast<int>(devicePixelRatioFScale());
        default: return 0;
        }
    }

private:
    int W, H, Dpi;
};

struct TMetafileCanvas::TRecorder {
    TRecorder(int w, int h, int dpi) : Device(w, h, dpi)
    {
        *Buffer.Image = QImage(1, 1, QImage::Format_RGB32);
        Buffer.Device = &Device;
        Buffer.DeviceWidth = w;
        Buffer.DeviceHeight = h;
        Buffer.DpiX = Buffer.DpiY = dpi;
    }
    ~TRecorder() { Buffer.EndPaint(); }
    TEmfDevice Device;
    TPaintBuffer Buffer;
};

TMetafileCanvas::TMetafileCanvas(TMetafile& metafile, TCanvas* referenceDevice)
    : TMetafileCanvas(metafile, referenceDevice, std::string(), std::string())
{
}

TMetafileCanvas::TMetafileCanvas(TMetafile& metafile, TCanvas* referenceDevice, const std::string& createdBy,
                                 const std::string& description)
    : FMetafile(metafile)
{
    const int dpi = referenceDevice && GetDeviceCaps(*referenceDevice, LOGPIXELSX) > 0
                        ? GetDeviceCaps(*referenceDevice, LOGPIXELSX)
                        : ScreenLogPixels();
    FRecorder = std::make_unique<TRecorder>(std::max(1, metafile.GetWidth()), std::max(1, metafile.GetHeight()), dpi);
    FMetafile.CreatedBy = createdBy;
    FMetafile.Description = description;
    CanvasSetSurface(*this, &FRecorder->Buffer, {0, 0}, nullptr);
}

TMetafileCanvas::~TMetafileCanvas() { Close(); }

void TMetafileCanvas::Close()
{
    if (FClosed) return;
    FClosed = true;
    CanvasEndPaint(*this);
    FMetafile.SetRecords(std::move(FRecorder->Device.Engine.Records));
    CanvasSetSurface(*this, nullptr, {0, 0}, nullptr);
}
