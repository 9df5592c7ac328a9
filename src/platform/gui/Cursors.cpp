#include "platform/gui/Cursors.h"

#include <algorithm>
#include <cstdlib>
#include <map>

#include <QBitmap>
#include <QCursor>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QWidget>

#include "platform/gui/Controls.h"
#include "platform/gui/GuiInternal.h"

struct TCursorHandle::TImpl {
    QCursor Cursor;
    int Width = 0, Height = 0;
};

struct TIconHandle::TImpl {
    QIcon Icon;
    int Width = 0, Height = 0;
};

namespace {

bool IsWhite(const TBitmap& b, int x, int y)
{
    return (static_cast<uint32_t>(ColorToRGB(b.GetPixel(x, y))) & 0xFFFFFF) == 0xFFFFFF;
}

// A one-bit picture whose set bits are the pixels the predicate picks.
QBitmap BitsOf(int w, int h, const std::function<bool(int, int)>& set)
{
    QImage img(w, h, QImage::Format_Mono);
    img.setColor(0, qRgb(255, 255, 255));
    img.setColor(1, qRgb(0, 0, 0));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) img.setPixel(x, y, set(x, y) ? 1 : 0);
    return QBitmap::fromImage(img);
}

bool BitSet(const QImage& img, int x, int y)
{
    return img.valid(x, y) && (img.pixel(x, y) & 0xFFFFFF) == 0;
}

}  // namespace

TCursorHandle::TCursorHandle(std::unique_ptr<TImpl> impl) : FImpl(std::move(impl)) {}
TCursorHandle::~TCursorHandle() = default;
int TCursorHandle::Width() const { return FImpl->Width; }
int TCursorHandle::Height() const { return FImpl->Height; }

TPoint TCursorHandle::HotSpot() const
{
    const QPoint p = FImpl->Cursor.hotSpot();
    return {p.x(), p.y()};
}

TCursorPixel TCursorHandle::Pixel(int x, int y) const
{
    if (x < 0 || y < 0 || x >= FImpl->Width || y >= FImpl->Height) return cpTransparent;
    const QImage bits = FImpl->Cursor.bitmap().toImage().convertToFormat(QImage::Format_RGB32);
    const QImage mask = FImpl->Cursor.mask().toImage().convertToFormat(QImage::Format_RGB32);
    const bool b = BitSet(bits, x, y), m = BitSet(mask, x, y);
    if (m) return b ? cpBlack : cpWhite;
    return b ? cpInverted : cpTransparent;
}

std::unique_ptr<TCursorHandle> CreateCursor(int hotX, int hotY, const TBitmap& andMask, const TBitmap& xorMask)
{
    EnsureQtApplication();
    const int w = std::min(andMask.GetWidth(), xorMask.GetWidth());
    const int h = std::min(andMask.GetHeight(), xorMask.GetHeight());
    auto impl = std::make_unique<TCursorHandle::TImpl>();
    impl->Width = std::max(w, 0);
    impl->Height = std::max(h, 0);
    if (w > 0 && h > 0) {
        // Qt: mask bit = opaque; bitmap bit = black when opaque, inverting when not.
        const QBitmap mask = BitsOf(w, h, [&](int x, int y) { return !IsWhite(andMask, x, y); });
        const QBitmap bits = BitsOf(w, h, [&](int x, int y) { return IsWhite(andMask, x, y) == IsWhite(xorMask, x, y); });
        impl->Cursor = QCursor(bits, mask, std::clamp(hotX, 0, w - 1), std::clamp(hotY, 0, h - 1));
    }
    return std::make_unique<TCursorHandle>(std::move(impl));
}

namespace {
std::map<int, std::unique_ptr<TCursorHandle>>& CursorSlots()
{
    static std::map<int, std::unique_ptr<TCursorHandle>> held;
    return held;
}
} // namespace

void SetCursorSlot(int slot, std::unique_ptr<TCursorHandle> cursor) { CursorSlots()[slot] = std::move(cursor); }

const TCursorHandle* CursorSlot(int slot)
{
    auto it = CursorSlots().find(slot);
    return it == CursorSlots().end() ? nullptr : it->second.get();
}

void ClearCursorSlots() { CursorSlots().clear(); }

QCursor QtCursorOf(int16_t cursor)
{
    if (cursor > 0) {
        const TCursorHandle* held = CursorSlot(cursor);
        return held && held->Width() > 0 ? held->Impl().Cursor : QCursor(Qt::ArrowCursor);
    }
    Qt::CursorShape shape = Qt::ArrowCursor;
    switch (cursor) {
    case crHourGlass: case crSQLWait: shape = Qt::WaitCursor; break;
    case crAppStart: shape = Qt::BusyCursor; break;
    case crCross: shape = Qt::CrossCursor; break;
    case crIBeam: shape = Qt::IBeamCursor; break;
    case crHandPoint: shape = Qt::PointingHandCursor; break;
    case crSizeAll: shape = Qt::SizeAllCursor; break;
    case crSizeNS: case crVSplit: shape = Qt::SizeVerCursor; break;
    case crSizeWE: case crHSplit: shape = Qt::SizeHorCursor; break;
    case crSizeNESW: shape = Qt::SizeBDiagCursor; break;
    case crSizeNWSE: shape = Qt::SizeFDiagCursor; break;
    case crUpArrow: shape = Qt::UpArrowCursor; break;
    case crNo: case crNoDrop: shape = Qt::ForbiddenCursor; break;
    case crDrag: case crMultiDrag: shape = Qt::DragCopyCursor; break;
    case crHelp: shape = Qt::WhatsThisCursor; break;
    case crNone: shape = Qt::BlankCursor; break;
    default: break;
    }
    return QCursor(shape);
}

void ApplyWidgetCursor(QWidget* widget, int16_t cursor)
{
    if (!widget) return;
    if (cursor == crDefault) widget->unsetCursor();
    else widget->setCursor(QtCursorOf(cursor));
}

namespace {
bool SameImage(const QBitmap& a, const QBitmap& b) { return a.toImage() == b.toImage(); }
} // namespace

bool ControlShowsCursor(const TWinControl& Control, const TCursorHandle& Cursor)
{
    const TWidgetBridge* bridge = Control.Bridge();
    if (!bridge || !bridge->Widget || !bridge->Widget->testAttribute(Qt::WA_SetCursor)) return false;
    const QCursor shown = bridge->Widget->cursor();
    const QCursor& wanted = Cursor.Impl().Cursor;
    if (shown.shape() != wanted.shape()) return false;
    if (shown.shape() != Qt::BitmapCursor) return true;
    return shown.hotSpot() == wanted.hotSpot() && SameImage(shown.bitmap(), wanted.bitmap()) &&
           SameImage(shown.mask(), wanted.mask());
}

TIconHandle::TIconHandle(std::unique_ptr<TImpl> impl) : FImpl(std::move(impl)) {}
TIconHandle::~TIconHandle() = default;
int TIconHandle::Width() const { return FImpl->Width; }
int TIconHandle::Height() const { return FImpl->Height; }

TColor TIconHandle::GetPixel(int x, int y) const
{
    if (x < 0 || y < 0 || x >= FImpl->Width || y >= FImpl->Height) return clNone;
    const QImage img = FImpl->Icon.pixmap(QSize(FImpl->Width, FImpl->Height)).toImage().convertToFormat(QImage::Format_ARGB32);
    if (!img.valid(x, y)) return clNone;
    const QRgb c = img.pixel(x, y);
    return qAlpha(c) == 0 ? clNone : FromQRgb(c);
}

std::unique_ptr<TIconHandle> CreateIconIndirect(const TBitmap& color, const TBitmap& mask)
{
    EnsureQtApplication();
    const int w = std::min(color.GetWidth(), mask.GetWidth());
    const int h = std::min(color.GetHeight(), mask.GetHeight());
    auto impl = std::make_unique<TIconHandle::TImpl>();
    impl->Width = std::max(w, 0);
    impl->Height = std::max(h, 0);
    if (w > 0 && h > 0) {
        QImage img(w, h, QImage::Format_ARGB32);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                img.setPixel(x, y, IsWhite(mask, x, y) ? qRgba(0, 0, 0, 0) : ToQRgb(color.GetPixel(x, y)));
        impl->Icon = QIcon(QPixmap::fromImage(img));
    }
    return std::make_unique<TIconHandle>(std::move(impl));
}

namespace {

// A plus sign of arms of the given reach and half thickness, the hot spot in its middle: filled
// with white or black, outlined in the other colour.
std::unique_ptr<TCursorHandle> MakePlusCursor(int arm, int half, bool whiteFill)
{
    constexpr int size = 32, mid = 15;
    TBitmap andMask(size, size), xorMask(size, size);
    andMask.GetCanvas()->Brush->SetColor(clWhite);
    andMask.GetCanvas()->FillRect(TRect{0, 0, size, size});
    xorMask.GetCanvas()->Brush->SetColor(clBlack);
    xorMask.GetCanvas()->FillRect(TRect{0, 0, size, size});
    auto inBar = [&](int x, int y, int h) {
        return (std::abs(x - mid) <= h && std::abs(y - mid) <= arm + h - half) ||
               (std::abs(y - mid) <= h && std::abs(x - mid) <= arm + h - half);
    };
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            if (!inBar(x, y, half + 1)) continue;
            andMask.SetPixel(x, y, clBlack);
            if (inBar(x, y, half) == whiteFill) xorMask.SetPixel(x, y, clWhite);
        }
    return CreateCursor(mid, mid, andMask, xorMask);
}

} // namespace

std::unique_ptr<TCursorHandle> LoadCursorResource(const std::string& name)
{
    // The table's cell cursor: a broad white plus; its fill cursor: a thin black one.
    if (name == "TABCURSOR") return MakePlusCursor(10, 2, true);
    if (name == "TABCURSOR2") return MakePlusCursor(7, 0, false);
    return nullptr;
}
