// Raster drawing calls on printer pages held as drawing records. Such a page has no pixels
// for a raster mode to read, so the call runs on a picture of its own bounds; the paper under
// it is taken as white.
#include <QImage>

#include <algorithm>

#include "platform/gui/CanvasInternal.h"

bool OnVectorPage(TCanvas& canvas)
{
    const TPaintBuffer* target = canvas.Impl().Target;
    return target && target->VectorPage();
}

namespace {

// Points the canvas at a picture of the area (buffer coordinates of its page) for one pass and
// puts the page back afterwards, also on failure.
class TPageRasterPass {
public:
    TPageRasterPass(TCanvas::TImpl& im, TPaintBuffer& picture, const QRect& area)
        : Im(im), Page(im.Target), BaseOrigin(im.BaseOrigin), HasBaseClip(im.HasBaseClip), BaseClip(im.BaseClip),
          UserClip(im.UserClip)
    {
        const QPoint shift = -area.topLeft();
        const QRegion pageClip = im.HasBaseClip ? im.BaseClip : QRegion(0, 0, Page->Width(), Page->Height());
        im.Target = &picture;
        im.BaseOrigin = {BaseOrigin.X + shift.x(), BaseOrigin.Y + shift.y()};
        im.HasBaseClip = true;
        im.BaseClip = pageClip.translated(shift);
        im.UserClip = UserClip.translated(shift);
        im.StateDirty = true;
        im.InPageRaster = true;
    }
    ~TPageRasterPass()
    {
        Im.Target->EndPaint();
        Im.Target = Page;
        Im.BaseOrigin = BaseOrigin;
        Im.HasBaseClip = HasBaseClip;
        Im.BaseClip = BaseClip;
        Im.UserClip = UserClip;
        Im.StateDirty = true;
        Im.InPageRaster = false;
    }
    TPageRasterPass(const TPageRasterPass&) = delete;
    TPageRasterPass& operator=(const TPageRasterPass&) = delete;

private:
    TCanvas::TImpl& Im;
    TPaintBuffer* Page;
    TPoint BaseOrigin;
    bool HasBaseClip;
    QRegion BaseClip, UserClip;
};

} // namespace

bool RasterOnPage(TCanvas& canvas, const TRect& bounds, const std::function<void()>& call)
{
    TCanvas::TImpl& im = canvas.Impl();
    if (im.InPageRaster || !OnVectorPage(canvas)) return false;
    const QPoint off = im.Offset();
    const QRect wanted(QPoint(std::min(bounds.Left, bounds.Right) + off.x(), std::min(bounds.Top, bounds.Bottom) + off.y()),
                       QPoint(std::max(bounds.Left, bounds.Right) + off.x() - 1,
                              std::max(bounds.Top, bounds.Bottom) + off.y() - 1));
    const QRect area = wanted & im.DeviceClip().boundingRect();
    const TPoint penPos = canvas.GetPenPos();
    if (area.isEmpty()) {
        // Nothing of it lands on the page; the pen moves as the call moves it.
        TPaintBuffer none;
        TPageRasterPass pass(im, none, area);
        call();
        return true;
    }
    // Each bit a raster mode writes is 0, 1, the paper's bit or its inverse: over black and
    // over white the two results tell which.
    QImage passes[2];
    const QRgb backdrops[2] = {0xFF000000u, 0xFFFFFFFFu};
    for (int k = 0; k < 2; ++k) {
        TPaintBuffer picture;
        *picture.Image = QImage(area.size(), QImage::Format_RGB32);
        picture.Image->fill(backdrops[k]);
        {
            TPageRasterPass pass(im, picture, area);
            canvas.SetPenPos(penPos);
            call();
        }
        passes[k] = *picture.Image;
    }
    QImage out(area.size(), QImage::Format_ARGB32);
    bool any = false;
    for (int y = 0; y < out.height(); ++y) {
        const auto* dark = reinterpret_cast<const QRgb*>(passes[0].constScanLine(y));
        const auto* light = reinterpret_cast<const QRgb*>(passes[1].constScanLine(y));
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x) {
            const bool untouched = (dark[x] & 0xFFFFFF) == 0 && (light[x] & 0xFFFFFF) == 0xFFFFFF;
            line[x] = untouched ? 0u : (light[x] | 0xFF000000u);
            any = any || !untouched;
        }
    }
    if (!any) return true;
    if (QPainter* p = im.Begin()) {
        p->save();
        p->resetTransform();
        p->translate(im.Target->DeviceOrigin.X, im.Target->DeviceOrigin.Y);
        p->drawImage(area.topLeft(), out);
        p->restore();
    }
    return true;
}
