#include "platform/gui/Graphics.h"

#include <QApplication>
#include <QBuffer>
#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QLineF>
#include <QPainterPath>
#include <QPainter>
#include <QRegion>
#include <QScreen>
#include <QString>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <deque>
#include <optional>

#ifdef __linux__
#include <sys/syscall.h>
#include <unistd.h>
#endif

#include "platform/gui/Forms.h"
#include "platform/gui/CanvasInternal.h"
#include "platform/gui/RasterLib.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/RtlConsts.h"
#include "platform/rtl/StrTables.h"
#include "platform/rtl/Streams.h"

// ================================================================ texts and the symbol font

namespace {

TSymbolFontMapper& SymbolMapper()
{
    static TSymbolFontMapper mapper;
    return mapper;
}

} // namespace

QString ToQString(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

std::string FromQString(const QString& s) { return s.toStdString(); }

void SetSymbolFontMapper(TSymbolFontMapper mapper) { SymbolMapper() = std::move(mapper); }

// ================================================================ fonts, pens, brushes


void TFont::Assign(const TFont& src)
{
    if (&src == this) return;
    FName = src.FName;
    FHeight = src.FHeight;
    FColor = src.FColor;
    FStyle = src.FStyle;
    FCharset = src.FCharset;
    FOrientation = src.FOrientation;
    FPitch = src.FPitch;
    Changed();
}

bool TFont::Equals(const TFont& o) const
{
    return FName == o.FName && FHeight == o.FHeight && FColor == o.FColor && FStyle == o.FStyle &&
           FCharset == o.FCharset && FOrientation == o.FOrientation && FPitch == o.FPitch;
}

namespace {
// a * b / c rounded half away from zero, as the operating system's MulDiv; a result beyond
// the integers saturates (never INT_MIN, so it can be negated).
int MulDiv(int a, int b, int c)
{
    if (c == 0) return -1;
    const long long p = static_cast<long long>(a) * b;
    const long long q = p >= 0 ? (p + std::llabs(c) / 2) / c : (p - std::llabs(c) / 2) / c;
    return static_cast<int>(std::clamp<long long>(q, -INT_MAX, INT_MAX));
}

// The largest size a font takes, in points, as the font dialogs offer; larger requests are
// clamped.
constexpr int MaxFontPoints = 1638;
} // namespace

// The desktop's 8-point default font, at the screen's resolution.
TFont::TFont() : FHeight(-MulDiv(8, ScreenLogPixels(), 72)), FPixelsPerInch(ScreenLogPixels()) {}

int TFont::GetSize() const { return -MulDiv(FHeight, 72, FPixelsPerInch); }

void TFont::SetSize(int points)
{
    points = std::clamp(points, -MaxFontPoints, MaxFontPoints);
    SetHeight(-MulDiv(points, FPixelsPerInch, 72));
}

void TFont::SetName(const std::string& v)
{
    if (v.empty() || v == FName) return;
    FName = v;
    Changed();
}

void TFont::SetHeight(int v)
{
    const int limit = MulDiv(MaxFontPoints, FPixelsPerInch, 72);
    v = std::clamp(v, -limit, limit);
    if (v == FHeight) return;
    FHeight = v;
    Changed();
}

void TFont::SetColor(TColor v)
{
    if (v == FColor) return;
    FColor = v;
    Changed();
}

void TFont::SetStyle(TFontStyles v)
{
    if (v == FStyle) return;
    FStyle = v;
    Changed();
}

void TFont::SetCharset(TFontCharset v)
{
    if (v == FCharset) return;
    FCharset = v;
    Changed();
}

void TFont::SetOrientation(int v)
{
    if (v == FOrientation) return;
    FOrientation = v;
    Changed();
}

void TFont::SetPitch(TFontPitch v)
{
    if (v == FPitch) return;
    FPitch = v;
    Changed();
}

void TFont::Changed()
{
    ++FVersion;
    if (OnChange) OnChange(this);
}

void TPen::Assign(const TPen& s)
{
    FColor = s.FColor;
    FWidth = s.FWidth;
    FStyle = s.FStyle;
    FMode = s.FMode;
    Changed();
}
void TPen::SetColor(TColor v) { if (v != FColor) { FColor = v; Changed(); } }
void TPen::SetWidth(int v) { v = std::max(v, 0); if (v != FWidth) { FWidth = v; Changed(); } }
void TPen::SetStyle(TPenStyle v) { if (v != FStyle) { FStyle = v; Changed(); } }
void TPen::SetMode(TPenMode v) { if (v != FMode) { FMode = v; Changed(); } }

void TBrush::Assign(const TBrush& s)
{
    FColor = s.FColor;
    FStyle = s.FStyle;
    FBitmap = s.FBitmap;
    Changed();
}
void TBrush::SetColor(TColor v)
{
    if (v == FColor && FStyle != bsClear) return;
    FColor = v;
    if (FStyle == bsClear) FStyle = bsSolid;
    Changed();
}
void TBrush::SetStyle(TBrushStyle v) { if (v != FStyle) { FStyle = v; Changed(); } }
void TBrush::SetBitmap(TBitmap* v) { if (v != FBitmap) { FBitmap = v; Changed(); } }

// ================================================================ regions

QRegion ToQRegion(const TRegion& r)
{
    QRegion q;
    for (const TRect& x : r.Rects()) q += QRect(x.Left, x.Top, x.Width(), x.Height());
    return q;
}

TRegion FromQRegion(const QRegion& q)
{
    TRegion r;
    for (const QRect& x : q) r.Unite(Bounds(x.left(), x.top(), x.width(), x.height()));
    return r;
}

namespace {
void Assign(std::vector<TRect>& rects, const QRegion& q)
{
    rects.clear();
    for (const QRect& x : q) rects.push_back(Bounds(x.left(), x.top(), x.width(), x.height()));
}
QRect ToQRect(const TRect& r) { return QRect(r.Left, r.Top, r.Width(), r.Height()); }
} // namespace

TRegion::TRegion(const TRect& r)
{
    if (!IsRectEmpty(r)) FRects.push_back(r);
}

TRect TRegion::BoundsRect() const
{
    if (FRects.empty()) return {};
    TRect b = FRects.front();
    for (const TRect& r : FRects) {
        b.Left = std::min(b.Left, r.Left);
        b.Top = std::min(b.Top, r.Top);
        b.Right = std::max(b.Right, r.Right);
        b.Bottom = std::max(b.Bottom, r.Bottom);
    }
    return b;
}

bool TRegion::Contains(TPoint p) const
{
    return std::any_of(FRects.begin(), FRects.end(), [p](const TRect& r) { return PtInRect(r, p); });
}

int64_t TRegion::Area() const
{
    int64_t a = 0;
    for (const TRect& r : FRects) a += static_cast<int64_t>(r.Width()) * r.Height();
    return a;
}

void TRegion::Unite(const TRect& r)
{
    if (!IsRectEmpty(r)) Assign(FRects, ToQRegion(*this) | ToQRect(r));
}

void TRegion::Unite(const TRegion& r) { Assign(FRects, ToQRegion(*this) | ToQRegion(r)); }
void TRegion::Intersect(const TRect& r) { Assign(FRects, ToQRegion(*this) & ToQRect(r)); }
void TRegion::Intersect(const TRegion& r) { Assign(FRects, ToQRegion(*this) & ToQRegion(r)); }
void TRegion::Subtract(const TRect& r) { Assign(FRects, ToQRegion(*this) - ToQRect(r)); }

void TRegion::Offset(int dx, int dy)
{
    for (TRect& r : FRects) OffsetRect(r, dx, dy);
}

// ================================================================ Qt application and fonts

namespace {
// The process's first thread, the one main() runs on.
bool IsMainThread()
{
#ifdef __linux__
    return ::getpid() == static_cast<pid_t>(::syscall(SYS_gettid));
#else
    return true;
#endif
}

int GEventDepth = 0;
int GScreenLogPixels = 96;

// Counts the events being delivered (see DisposeBridge).
class THvApplication : public QApplication {
public:
    using QApplication::QApplication;

    bool notify(QObject* receiver, QEvent* e) override
    {
        struct TDepth {
            TDepth() { ++GEventDepth; }
            ~TDepth() { --GEventDepth; }
        } depth;
        return QApplication::notify(receiver, e);
    }
};

// Sets or removes an environment variable while it lives, then puts the old value back.
class TEnvOverride {
public:
    TEnvOverride(const char* name, const char* value) : FName(name)
    {
        if (const char* old = std::getenv(name)) FOld = old;
        if (value) ::setenv(name, value, 1);
        else ::unsetenv(name);
    }
    ~TEnvOverride()
    {
        if (FOld) ::setenv(FName, FOld->c_str(), 1);
        else ::unsetenv(FName);
    }
    TEnvOverride(const TEnvOverride&) = delete;
    TEnvOverride& operator=(const TEnvOverride&) = delete;

private:
    const char* FName;
    std::optional<std::string> FOld;
};

} // namespace

int EventDepth() { return GEventDepth; }
int ScreenLogPixels() { return GScreenLogPixels; }

void EnsureQtApplication()
{
    if (QCoreApplication::instance()) return;
    // The application object belongs to the thread that makes it; a worker that reaches for
    // fonts or windows first would take the program's windows with it.
    if (!IsMainThread()) throw EInvalidOperation("The GUI is used outside the main thread");
    static int argc = 1;
    std::vector<std::string> args;
    for (int i = 1; i <= ParamCount(); ++i) args.push_back(ParamStr(i));
    static std::string platform = ChooseWindowSystem(args, std::getenv("QT_QPA_PLATFORM"), std::getenv("DISPLAY"));
    static char arg0[] = "hv";
    static char arg1[] = "-platform";
    static char* argv[] = {arg0, arg1, platform.data(), nullptr};
    if (!platform.empty()) argc = 3;
    // The canvas counts in device pixels (one-pixel and XOR lines, text extents), so Qt must not
    // scale: a scaled desktop shows as more pixels per inch. A factor the user asked of Qt
    // itself is counted into them too.
    const char* factorText = std::getenv("QT_SCALE_FACTOR");
    const double factor = factorText && std::atof(factorText) > 0 ? std::atof(factorText) : 1.0;
    {
        const TEnvOverride unscaled("QT_ENABLE_HIGHDPI_SCALING", "0");
        const TEnvOverride noFactor("QT_SCALE_FACTOR", nullptr);
        const TEnvOverride noScreenFactors("QT_SCREEN_SCALE_FACTORS", nullptr);
        // Lives until the process ends: Qt objects of the program may outlive the units.
        new THvApplication(argc, argv);
    }
    QApplication::setQuitOnLastWindowClosed(false);
    InstallToolkitTranslations();
    if (QScreen* screen = QGuiApplication::primaryScreen())
        GScreenLogPixels = std::max(1, static_cast<int>(std::lround(screen->logicalDotsPerInch() * factor)));
}

namespace {

bool IsSymbolFontName(const std::string& name)
{
    return QString::fromStdString(name).compare(QLatin1String("Symbol"), Qt::CaseInsensitive) == 0;
}

// Fonts of the original's desktop mapped to the fonts installed with the program.
QString FamilyFor(const std::string& name)
{
    const QString n = QString::fromStdString(name).toLower();
    if (n == "courier new" || n == "courier" || n == "fixedsys" || n == "terminal" || n == "lucida console")
        return QStringLiteral("DejaVu Sans Mono");
    if (n == "times new roman" || n == "times" || n == "georgia")
        return QStringLiteral("DejaVu Serif");
    if (n == "ms sans serif" || n == "tahoma" || n == "arial" || n == "verdana" || n == "system" ||
        n == "ms shell dlg" || n == "ms shell dlg 2" || n == "symbol" || n == "segoe ui" || n == "small fonts")
        return QStringLiteral("DejaVu Sans");
    return QString::fromStdString(name);
}

int PixelSizeOf(const TFont& f)
{
    const int h = f.GetHeight();
    if (h < 0) return -h;
    if (h == 0) return 11;
    // A positive height is the cell height; the character height is about six sevenths of it.
    return std::max(1, static_cast<int>(std::lround(h * 0.86)));
}

QString MapText(const TFont& font, std::string_view text)
{
    if (IsSymbolFontName(font.GetName()) && SymbolMapper()) return ToQString(SymbolMapper()(text));
    return ToQString(text);
}

} // namespace

QFont ToQFont(const TFont& f)
{
    EnsureQtApplication();
    QFont q(FamilyFor(f.GetName()));
    q.setPixelSize(PixelSizeOf(f));
    const TFontStyles s = f.GetStyle();
    q.setBold(s & fsBold);
    q.setItalic(s & fsItalic);
    q.setUnderline(s & fsUnderline);
    q.setStrikeOut(s & fsStrikeOut);
    if (f.GetPitch() == fpFixed) q.setFixedPitch(true);
    // Crisp glyphs as the classic desktop draws them; it also keeps pixels comparable in tests.
    q.setStyleStrategy(QFont::NoAntialias);
    q.setKerning(false);
    // Whole-pixel advances of the hinted glyphs: without them the monochrome glyphs, which are
    // always hinted, stand at the unhinted font's fractional places and words get gaps
    // ("не н айден"), and text drawn in pieces lands elsewhere than text drawn whole.
    q.setHintingPreference(QFont::PreferFullHinting);
    return q;
}

// ================================================================ paint buffers

TPaintBuffer::TPaintBuffer() : Image(new QImage()), Painter(new QPainter()) {}

TPaintBuffer::~TPaintBuffer()
{
    EndPaint();
    delete Painter;
    delete Image;
}

int TPaintBuffer::Width() const { return Device ? DeviceWidth : Image->isNull() ? AskedWidth : Image->width(); }
int TPaintBuffer::Height() const { return Device ? DeviceHeight : Image->isNull() ? AskedHeight : Image->height(); }

void TPaintBuffer::Resize(int w, int h, TColor fill)
{
    w = std::max(w, 0);
    h = std::max(h, 0);
    AskedWidth = w;
    AskedHeight = h;
    if (w == Image->width() && h == Image->height()) return;
    EndPaint();
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(ToQRgb(fill));
    // A buffer that shrinks to nothing keeps nothing of the old picture: no painter can take it.
    if (!Image->isNull() && !img.isNull()) {
        QPainter p(&img);
        p.drawImage(0, 0, *Image);
    }
    *Image = img;
}

void TPaintBuffer::Threshold()
{
    if (!Monochrome || Image->isNull()) return;
    for (int y = 0; y < Image->height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(Image->scanLine(y));
        for (int x = 0; x < Image->width(); ++x)
            line[x] = (line[x] & 0xFFFFFF) == 0xFFFFFF ? 0xFFFFFFFFu : 0xFF000000u;
    }
}

// ================================================================ canvas internals

void CanvasSetSurface(TCanvas& canvas, TPaintBuffer* buffer, TPoint origin, const TRect* clip)
{
    auto& im = canvas.Impl();
    if (im.Target != buffer) im.End();
    im.Target = buffer;
    im.BaseOrigin = origin;
    im.HasBaseClip = clip != nullptr;
    if (clip) im.BaseClip = QRegion(clip->Left, clip->Top, clip->Width(), clip->Height());
    im.StateDirty = true;
}

void CanvasLimitToRegion(TCanvas& canvas, const TRegion& region)
{
    auto& im = canvas.Impl();
    const QRegion r = ToQRegion(region);
    im.BaseClip = im.HasBaseClip ? im.BaseClip & r : r;
    im.HasBaseClip = true;
    im.StateDirty = true;
}

void CanvasSetSurfaceProvider(TCanvas& canvas, std::function<void(TCanvas&)> provider)
{
    canvas.Impl().Provider = std::move(provider);
}

void CanvasEndPaint(TCanvas& canvas) { canvas.Impl().End(); }

TDcState& DcStateOf(TCanvas& canvas)
{
    auto& dc = canvas.Impl().Dc;
    if (!dc) dc = std::make_unique<TDcState>();
    return *dc;
}

TDcState* DcStateIfAny(TCanvas& canvas) { return canvas.Impl().Dc.get(); }

void TPaintBuffer::EndPaint()
{
    if (Active) Active->End();
}

// ================================================================ canvas

TCanvas::TCanvas()
    : FFont(std::make_unique<TFont>()), FPen(std::make_unique<TPen>()), FBrush(std::make_unique<TBrush>()),
      Font(FFont.get()), Pen(FPen.get()), Brush(FBrush.get()), FImpl(std::make_unique<TImpl>())
{
    FImpl->Owner = this;
}

TCanvas::~TCanvas() = default;

bool TCanvas::HasSurface() const
{
    FImpl->Resolve();
    return FImpl->Target && !FImpl->Target->Image->isNull();
}

namespace {

QPainter::CompositionMode ModeOf(TPenMode m)
{
    switch (m) {
    case pmBlack: return QPainter::RasterOp_ClearDestination;
    case pmWhite: return QPainter::RasterOp_SetDestination;
    case pmNot: return QPainter::RasterOp_NotDestination;
    case pmNotCopy: return QPainter::RasterOp_NotSource;
    case pmMergePenNot: return QPainter::RasterOp_SourceOrNotDestination;
    case pmMaskPenNot: return QPainter::RasterOp_SourceAndNotDestination;
    case pmMergeNotPen: return QPainter::RasterOp_NotSourceOrDestination;
    case pmMaskNotPen: return QPainter::RasterOp_NotSourceAndDestination;
    case pmMerge: return QPainter::RasterOp_SourceOrDestination;
    case pmNotMerge: return QPainter::RasterOp_NotSourceAndNotDestination;
    case pmMask: return QPainter::RasterOp_SourceAndDestination;
    case pmNotMask: return QPainter::RasterOp_NotSourceOrNotDestination;
    case pmXor: return QPainter::RasterOp_SourceXorDestination;
    case pmNotXor: return QPainter::RasterOp_NotSourceXorDestination;
    default: return QPainter::CompositionMode_SourceOver;
    }
}

// On a printer page a pen of one pixel is one dot of the printer wide, as on its pixels; the
// page's own thinnest line would vanish on a fine printer.
QPen MakePen(const TPen& pen, bool onPage = false)
{
    if (pen.GetStyle() == psClear) return QPen(Qt::NoPen);
    QPen q{QColor::fromRgb(ToQRgb(pen.GetColor()))};
    // The toolkit refuses widths beyond 16 bits (and keeps a thin pen): the widest it takes.
    const int w = std::clamp(pen.GetWidth(), 1, 32767);
    q.setWidth(w == 1 && !onPage ? 0 : w);
    q.setCapStyle(Qt::FlatCap);
    q.setJoinStyle(Qt::MiterJoin);
    // The dash patterns of the classic desktop's cosmetic pens, in pixels.
    auto dashes = [&](std::initializer_list<qreal> d) {
        QList<qreal> v;
        for (qreal x : d) v << x / (w == 1 ? 1 : w);
        q.setDashPattern(v);
    };
    switch (pen.GetStyle()) {
    case psDash: dashes({18, 6}); break;
    case psDot: dashes({3, 3}); break;
    case psDashDot: dashes({9, 6, 3, 6}); break;
    case psDashDotDot: dashes({9, 3, 3, 3, 3, 3}); break;
    default: break;
    }
    return q;
}

QBrush MakeBrush(const TBrush& b)
{
    if (b.GetStyle() == bsClear) return QBrush(Qt::NoBrush);
    const QColor c = QColor::fromRgb(ToQRgb(b.GetColor()));
    if (b.GetBitmap() && !b.GetBitmap()->GetEmpty()) {
        const QImage& img = *b.GetBitmap()->Buffer().Image;
        return QBrush(img.copy(0, 0, std::min(8, img.width()), std::min(8, img.height())));
    }
    switch (b.GetStyle()) {
    case bsHorizontal: return QBrush(c, Qt::HorPattern);
    case bsVertical: return QBrush(c, Qt::VerPattern);
    case bsFDiagonal: return QBrush(c, Qt::FDiagPattern);
    case bsBDiagonal: return QBrush(c, Qt::BDiagPattern);
    case bsCross: return QBrush(c, Qt::CrossPattern);
    case bsDiagCross: return QBrush(c, Qt::DiagCrossPattern);
    default: return QBrush(c);
    }
}

bool BrushVisible(const TBrush& b) { return b.GetStyle() != bsClear; }
bool PenVisible(const TPen& p) { return p.GetStyle() != psClear && p.GetMode() != pmNop; }

// A raster mode of the pen that reads the paper: a printer page takes the call as pixels.
bool PageRasterPen(TCanvas& c)
{
    const TPenMode m = c.Pen->GetMode();
    return m != pmCopy && m != pmNop && OnVectorPage(c);
}

// The bounds of a figure drawn with the canvas's pen, its widest pen included.
TRect PenBounds(TCanvas& c, int x1, int y1, int x2, int y2)
{
    const int grow = std::max(c.Pen->GetWidth(), 1) + 1;
    return {std::min(x1, x2) - grow, std::min(y1, y2) - grow, std::max(x1, x2) + grow, std::max(y1, y2) + grow};
}

} // namespace

namespace {

// The pixel rule of a raster mode for one pen colour, as (destination & Mask) ^ Flip: every
// mode is, bit by bit, one of 0, 1, destination or its inverse.
struct TPixelRule {
    QRgb Mask, Flip;
    QRgb Apply(QRgb d) const { return ((d & Mask) ^ Flip) | 0xFF000000u; }
};

QRgb ModeBits(TPenMode m, QRgb p, QRgb d)
{
    switch (m) {
    case pmBlack: return 0;
    case pmWhite: return ~0u;
    case pmNop: return d;
    case pmNot: return ~d;
    case pmCopy: return p;
    case pmNotCopy: return ~p;
    case pmMergePenNot: return p | ~d;
    case pmMaskPenNot: return p & ~d;
    case pmMergeNotPen: return ~p | d;
    case pmMaskNotPen: return ~p & d;
    case pmMerge: return p | d;
    case pmNotMerge: return ~(p | d);
    case pmMask: return p & d;
    case pmNotMask: return ~(p & d);
    case pmXor: return p ^ d;
    case pmNotXor: return ~(p ^ d);
    }
    return p;
}

TPixelRule RuleOf(TPenMode m, QRgb pen)
{
    const QRgb flip = ModeBits(m, pen, 0);
    return {ModeBits(m, pen, ~0u) ^ flip, flip};
}

// Whether the pen's lines go straight into the pixels: one pixel wide and solid, on a plain
// 32-bit surface. Drawing them there is many times faster than through the painter for the
// modes that read the destination (inverted and XOR drag outlines), and gives every mode the
// same pixels.
bool DirectPen(const TPen& pen)
{
    return pen.GetWidth() <= 1 && (pen.GetStyle() == psSolid || pen.GetStyle() == psInsideFrame) &&
           pen.GetMode() != pmNop;
}

// Writes pixels of one rule inside the clip rectangles of a surface (buffer coordinates).
class TPixelWriter {
public:
    TPixelWriter(QImage& img, const QRegion* clip, TPixelRule rule)
        : Bits(img.bits()), Stride(img.bytesPerLine()), Rule(rule)
    {
        if (clip) {
            for (const QRect& r : *clip) Rects.push_back(r);
        } else {
            Rects.push_back(QRect(0, 0, img.width(), img.height()));
        }
        Bounds = clip ? clip->boundingRect() : Rects.front();
    }
    void Put(int x, int y)
    {
        if (!Bounds.contains(x, y)) return;
        if (Rects.size() > 1 && std::none_of(Rects.begin(), Rects.end(), [x, y](const QRect& r) { return r.contains(x, y); }))
            return;
        QRgb& px = reinterpret_cast<QRgb*>(Bits + y * Stride)[x];
        px = Rule.Apply(px);
    }
    // The pixels from (x0, y0) towards (x1, y1), the last one left out: each pixel is the one
    // nearest the ideal line on the minor axis, halves going to the smaller coordinate, so a
    // line covers the same pixels whichever way it is drawn.
    void Line(int x0, int y0, int x1, int y1)
    {
        const int64_t dx = int64_t(x1) - x0, dy = int64_t(y1) - y0;
        const int64_t adx = dx < 0 ? -dx : dx, ady = dy < 0 ? -dy : dy;
        if (adx == 0 && ady == 0) return;
        const bool xMajor = adx >= ady;
        const int64_t n = xMajor ? adx : ady;
        const int64_t minor = xMajor ? dy : dx;
        const int sMajor = (xMajor ? dx : dy) < 0 ? -1 : 1;
        // minor offset at step i: ceil((2 * minor * i - n) / (2 * n)), kept as a quotient and a
        // remainder that grow by minor / n each step.
        const int64_t den = 2 * n;
        int64_t num = -n + den - 1; // ceil by floor of (num + den - 1)
        auto floorDiv = [](int64_t a, int64_t b) { return a >= 0 ? a / b : -((-a + b - 1) / b); };
        int64_t q = floorDiv(num, den), r = num - q * den;
        const int64_t step = 2 * minor;
        const int64_t stepQ = floorDiv(step, den), stepR = step - stepQ * den;
        if (Rects.size() == 1 && Bounds.contains(x0, y0) && Bounds.contains(x1, y1)) {
            // Wholly inside: no pixel needs its own test.
            const qsizetype row = Stride / static_cast<qsizetype>(sizeof(QRgb));
            const qsizetype majorStep = xMajor ? sMajor : sMajor * row, minorStep = xMajor ? row : 1;
            QRgb* px = reinterpret_cast<QRgb*>(Bits + y0 * Stride) + x0 + q * minorStep;
            for (int64_t i = 0; i < n; ++i) {
                *px = Rule.Apply(*px);
                px += majorStep + stepQ * minorStep;
                r += stepR;
                if (r >= den) {
                    r -= den;
                    px += minorStep;
                }
            }
            return;
        }
        // Only the steps whose major coordinate lies inside the clip: a line reaching far out
        // costs no more than one across the surface.
        const int64_t m0 = xMajor ? x0 : y0;
        const int64_t lo = xMajor ? Bounds.left() : Bounds.top(), hi = xMajor ? Bounds.right() : Bounds.bottom();
        int64_t first = sMajor > 0 ? lo - m0 : m0 - hi, last = sMajor > 0 ? hi - m0 : m0 - lo;
        first = std::max<int64_t>(first, 0);
        last = std::min<int64_t>(last + 1, n);
        if (first >= last) return;
        const __int128 start = static_cast<__int128>(n - 1) + static_cast<__int128>(step) * first;
        q = static_cast<int64_t>(start >= 0 ? start / den : -((-start + den - 1) / den));
        r = static_cast<int64_t>(start - static_cast<__int128>(q) * den);
        for (int64_t i = first; i < last; ++i) {
            const int64_t major = int64_t(sMajor) * i;
            if (xMajor) Put(static_cast<int>(x0 + major), static_cast<int>(y0 + q));
            else Put(static_cast<int>(x0 + q), static_cast<int>(y0 + major));
            q += stepQ;
            r += stepR;
            if (r >= den) {
                r -= den;
                ++q;
            }
        }
    }

private:
    uchar* Bits;
    qsizetype Stride;
    TPixelRule Rule;
    std::vector<QRect> Rects;
    QRect Bounds;
};

// Runs draw with a writer of the canvas's pen over its surface and the device offset of its
// logical (0, 0); false when the surface is not one the writer can take.
template <class F>
bool DrawDirect(TCanvas& canvas, F&& draw)
{
    auto& im = canvas.Impl();
    im.Resolve();
    // A recording device takes the painter's lines, not pixels.
    if (!im.Target || im.Target->Device || im.Target->Image->isNull()) return false;
    QImage& img = *im.Target->Image;
    if (img.format() != QImage::Format_RGB32) return false;
    im.Target->EndPaint();
    std::optional<QRegion> clip;
    if (im.HasBaseClip || im.HasUserClip) clip = im.DeviceClip();
    TPixelWriter w(img, clip ? &*clip : nullptr, RuleOf(canvas.Pen->GetMode(), ToQRgb(canvas.Pen->GetColor())));
    draw(w, im.Offset());
    im.Target->Threshold();
    return true;
}

} // namespace

void TCanvas::LineTo(int x, int y)
{
    if (DcMapped(*this)) return DcLineTo(*this, x, y);
    const TPoint from = FPenPos;
    if (PageRasterPen(*this) && RasterOnPage(*this, PenBounds(*this, from.X, from.Y, x, y), [&] { LineTo(x, y); }))
        return;
    FPenPos = {x, y};
    if (!PenVisible(*Pen)) return;
    if (DirectPen(*Pen) && DrawDirect(*this, [&](TPixelWriter& w, QPoint off) {
            w.Line(from.X + off.x(), from.Y + off.y(), x + off.x(), y + off.y());
        }))
        return;
    QPainter* p = FImpl->Begin();
    if (!p) return;
    p->setCompositionMode(ModeOf(Pen->GetMode()));
    p->setPen(MakePen(*Pen, OnVectorPage(*this)));
    if (from == TPoint{x, y}) return;
    // A flat-capped cosmetic line leaves out its end point, as the desktop's lines do.
    p->drawLine(from.X, from.Y, x, y);
}

void TCanvas::Polyline(const std::vector<TPoint>& pts)
{
    if (pts.empty()) return;
    MoveTo(pts[0].X, pts[0].Y);
    for (size_t i = 1; i < pts.size(); ++i) LineTo(pts[i].X, pts[i].Y);
}

void TCanvas::Polygon(const std::vector<TPoint>& pts)
{
    if (DcMapped(*this)) return DcPolygon(*this, pts);
    if (pts.size() < 2) return;
    if (PageRasterPen(*this)) {
        TRect box{pts[0].X, pts[0].Y, pts[0].X, pts[0].Y};
        for (const TPoint& pt : pts)
            box = {std::min(box.Left, pt.X), std::min(box.Top, pt.Y), std::max(box.Right, pt.X), std::max(box.Bottom, pt.Y)};
        if (RasterOnPage(*this, PenBounds(*this, box.Left, box.Top, box.Right, box.Bottom), [&] { Polygon(pts); })) return;
    }
    QPainter* p = FImpl->Begin();
    if (!p) return;
    QPolygon poly;
    for (const auto& pt : pts) poly << QPoint(pt.X, pt.Y);
    p->setCompositionMode(ModeOf(Pen->GetMode()));
    if (BrushVisible(*Brush) && Pen->GetMode() != pmNop) {
        p->setPen(Qt::NoPen);
        p->setBrush(MakeBrush(*Brush));
        p->drawPolygon(poly, Qt::OddEvenFill);
    }
    if (PenVisible(*Pen)) {
        p->setPen(MakePen(*Pen, OnVectorPage(*this)));
        p->setBrush(Qt::NoBrush);
        p->drawPolygon(poly);
    }
}

void TCanvas::Rectangle(int x1, int y1, int x2, int y2)
{
    if (DcMapped(*this)) return DcRectangle(*this, x1, y1, x2, y2);
    if (x2 < x1) std::swap(x1, x2);
    if (y2 < y1) std::swap(y1, y2);
    if (x2 == x1 || y2 == y1) return;
    if (PageRasterPen(*this) && RasterOnPage(*this, PenBounds(*this, x1, y1, x2, y2), [&] { Rectangle(x1, y1, x2, y2); }))
        return;
    const bool pen = PenVisible(*Pen);
    if (BrushVisible(*Brush) && Pen->GetMode() != pmNop) {
        QPainter* p = FImpl->Begin();
        if (!p) return;
        p->setCompositionMode(ModeOf(Pen->GetMode()));
        QRect inner(x1, y1, x2 - x1, y2 - y1);
        if (pen && x2 - x1 > 2 && y2 - y1 > 2) inner.adjust(1, 1, -1, -1);
        p->fillRect(inner, MakeBrush(*Brush));
    }
    if (!pen) return;
    // Each pixel of the frame once, so that an inverting frame drawn twice leaves nothing.
    if (DirectPen(*Pen) && DrawDirect(*this, [&](TPixelWriter& w, QPoint off) {
            const int l = x1 + off.x(), t = y1 + off.y(), r = x2 + off.x() - 1, b = y2 + off.y() - 1;
            w.Line(l, t, r + 1, t);
            if (b > t) w.Line(l, b, r + 1, b);
            if (b > t) w.Line(l, t + 1, l, b);
            if (b > t && r > l) w.Line(r, t + 1, r, b);
        }))
        return;
    QPainter* p = FImpl->Begin();
    if (!p) return;
    p->setCompositionMode(ModeOf(Pen->GetMode()));
    p->setPen(MakePen(*Pen, OnVectorPage(*this)));
    p->setBrush(Qt::NoBrush);
    const int w = std::max(Pen->GetWidth(), 1);
    if (w == 1)
        p->drawRect(QRect(x1, y1, x2 - x1 - 1, y2 - y1 - 1));
    else
        p->drawRect(QRect(x1 + w / 2, y1 + w / 2, x2 - x1 - w, y2 - y1 - w));
}

void TCanvas::RoundRect(int x1, int y1, int x2, int y2, int cx, int cy)
{
    if (DcMapped(*this)) return DcRoundRect(*this, x1, y1, x2, y2, cx, cy);
    if (PageRasterPen(*this) &&
        RasterOnPage(*this, PenBounds(*this, x1, y1, x2, y2), [&] { RoundRect(x1, y1, x2, y2, cx, cy); }))
        return;
    QPainter* p = FImpl->Begin();
    if (!p) return;
    p->setCompositionMode(ModeOf(Pen->GetMode()));
    p->setPen(PenVisible(*Pen) ? MakePen(*Pen, OnVectorPage(*this)) : QPen(Qt::NoPen));
    p->setBrush(MakeBrush(*Brush));
    p->drawRoundedRect(QRect(x1, y1, x2 - x1 - 1, y2 - y1 - 1), cx / 2.0, cy / 2.0);
}

void TCanvas::Ellipse(int x1, int y1, int x2, int y2)
{
    if (DcMapped(*this)) return DcEllipse(*this, x1, y1, x2, y2);
    if (x2 < x1) std::swap(x1, x2);
    if (y2 < y1) std::swap(y1, y2);
    if (PageRasterPen(*this) && RasterOnPage(*this, PenBounds(*this, x1, y1, x2, y2), [&] { Ellipse(x1, y1, x2, y2); }))
        return;
    QPainter* p = FImpl->Begin();
    if (!p) return;
    p->setCompositionMode(ModeOf(Pen->GetMode()));
    p->setPen(PenVisible(*Pen) ? MakePen(*Pen, OnVectorPage(*this)) : QPen(Qt::NoPen));
    p->setBrush(MakeBrush(*Brush));
    p->drawEllipse(QRect(x1, y1, x2 - x1 - 1, y2 - y1 - 1));
}

namespace {

enum class TArcKind { Arc, Pie, Chord };

// The ellipse's own angle (in sixteenths of a degree, counter-clockwise, as the painter counts
// them) of the point where the ray from the centre through (x, y) meets the ellipse.
double EllipseAngle(const QRectF& r, int x, int y)
{
    const double a = r.width() / 2, b = r.height() / 2;
    if (a <= 0 || b <= 0) return 0;
    const double dx = (x - r.center().x()) / a, dy = (r.center().y() - y) / b;
    return std::atan2(dy, dx) * 180 / M_PI * 16;
}

void DrawArc(TCanvas& c, TArcKind kind, int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4)
{
    if (x2 < x1) std::swap(x1, x2);
    if (y2 < y1) std::swap(y1, y2);
    if (x2 == x1 || y2 == y1) return;
    if (PageRasterPen(c) &&
        RasterOnPage(c, PenBounds(c, x1, y1, x2, y2), [&] { DrawArc(c, kind, x1, y1, x2, y2, x3, y3, x4, y4); }))
        return;
    QPainter* p = c.Impl().Begin();
    if (!p) return;
    // The same box as Ellipse draws in.
    const QRectF box(x1, y1, x2 - x1 - 1, y2 - y1 - 1);
    const double start = EllipseAngle(box, x3, y3);
    double span = EllipseAngle(box, x4, y4) - start;
    while (span <= 0) span += 360 * 16;
    const int a = static_cast<int>(std::lround(start)), n = static_cast<int>(std::lround(span));
    p->setCompositionMode(ModeOf(c.Pen->GetMode()));
    p->setPen(PenVisible(*c.Pen) ? MakePen(*c.Pen, OnVectorPage(c)) : QPen(Qt::NoPen));
    switch (kind) {
    case TArcKind::Arc:
        p->drawArc(box, a, n);
        break;
    case TArcKind::Pie:
        p->setBrush(MakeBrush(*c.Brush));
        p->drawPie(box, a, n);
        break;
    case TArcKind::Chord:
        p->setBrush(MakeBrush(*c.Brush));
        p->drawChord(box, a, n);
        break;
    }
}

} // namespace

void TCanvas::Arc(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4)
{
    if (DcMapped(*this)) return DcArc(*this, 0, x1, y1, x2, y2, x3, y3, x4, y4);
    DrawArc(*this, TArcKind::Arc, x1, y1, x2, y2, x3, y3, x4, y4);
}

void TCanvas::Pie(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4)
{
    if (DcMapped(*this)) return DcArc(*this, 1, x1, y1, x2, y2, x3, y3, x4, y4);
    DrawArc(*this, TArcKind::Pie, x1, y1, x2, y2, x3, y3, x4, y4);
}

void TCanvas::Chord(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4)
{
    if (DcMapped(*this)) return DcArc(*this, 2, x1, y1, x2, y2, x3, y3, x4, y4);
    DrawArc(*this, TArcKind::Chord, x1, y1, x2, y2, x3, y3, x4, y4);
}

void TCanvas::PolyBezier(const std::vector<TPoint>& pts)
{
    if (pts.size() < 4) return;
    if (OnVectorPage(*this) && !DcMapped(*this) && !PageRasterPen(*this)) {
        // A printer page takes the curves themselves.
        if (!PenVisible(*Pen)) return;
        QPainter* p = FImpl->Begin();
        if (!p) return;
        QPainterPath path(QPointF(pts[0].X, pts[0].Y));
        for (size_t i = 1; i + 2 < pts.size(); i += 3)
            path.cubicTo(pts[i].X, pts[i].Y, pts[i + 1].X, pts[i + 1].Y, pts[i + 2].X, pts[i + 2].Y);
        p->setPen(MakePen(*Pen, true));
        p->setBrush(Qt::NoBrush);
        p->drawPath(path);
        return;
    }
    // Flattened to a line through the curve's pixels, drawn as lines are.
    std::vector<TPoint> line{pts[0]};
    for (size_t i = 1; i + 2 < pts.size(); i += 3) {
        const QPointF p0(line.back().X, line.back().Y), p1(pts[i].X, pts[i].Y), p2(pts[i + 1].X, pts[i + 1].Y),
            p3(pts[i + 2].X, pts[i + 2].Y);
        const double hull = QLineF(p0, p1).length() + QLineF(p1, p2).length() + QLineF(p2, p3).length();
        const int steps = std::clamp(static_cast<int>(std::ceil(hull / 2)), 1, 10000);
        for (int k = 1; k <= steps; ++k) {
            const double t = static_cast<double>(k) / steps, u = 1 - t;
            const QPointF q = p0 * (u * u * u) + p1 * (3 * u * u * t) + p2 * (3 * u * t * t) + p3 * (t * t * t);
            const TPoint pt{static_cast<int>(std::lround(q.x())), static_cast<int>(std::lround(q.y()))};
            if (pt != line.back()) line.push_back(pt);
        }
    }
    // The pen position stays where it was.
    const TPoint pen = FPenPos;
    Polyline(line);
    FPenPos = pen;
}

void TCanvas::FillRect(const TRect& r)
{
    if (DcMapped(*this)) return DcFillRect(*this, r, false);
    if (IsRectEmpty(r) || !BrushVisible(*Brush)) return;
    QPainter* p = FImpl->Begin();
    if (!p) return;
    p->fillRect(QRect(r.Left, r.Top, r.Width(), r.Height()), MakeBrush(*Brush));
}

void TCanvas::FrameRect(const TRect& r)
{
    if (DcMapped(*this)) return DcFillRect(*this, r, true);
    if (IsRectEmpty(r)) return;
    QPainter* p = FImpl->Begin();
    if (!p) return;
    const QBrush b = MakeBrush(*Brush);
    p->fillRect(QRect(r.Left, r.Top, r.Width(), 1), b);
    p->fillRect(QRect(r.Left, r.Bottom - 1, r.Width(), 1), b);
    p->fillRect(QRect(r.Left, r.Top, 1, r.Height()), b);
    p->fillRect(QRect(r.Right - 1, r.Top, 1, r.Height()), b);
}

void TCanvas::DrawFocusRect(const TRect& r)
{
    if (IsRectEmpty(r)) return;
    if (OnVectorPage(*this) && RasterOnPage(*this, r, [&] { DrawFocusRect(r); })) return;
    QPainter* p = FImpl->Begin();
    if (!p) return;
    // Every other pixel of the frame, inverted.
    QPolygon pts;
    for (int x = r.Left; x < r.Right; ++x) {
        if ((x + r.Top) % 2 == 0) pts << QPoint(x, r.Top);
        if (r.Bottom - 1 > r.Top && (x + r.Bottom - 1) % 2 == 0) pts << QPoint(x, r.Bottom - 1);
    }
    for (int y = r.Top + 1; y < r.Bottom - 1; ++y) {
        if ((r.Left + y) % 2 == 0) pts << QPoint(r.Left, y);
        if (r.Right - 1 > r.Left && (r.Right - 1 + y) % 2 == 0) pts << QPoint(r.Right - 1, y);
    }
    p->setCompositionMode(QPainter::RasterOp_NotDestination);
    p->setPen(QPen(Qt::black, 0));
    p->drawPoints(pts);
}

void TCanvas::FloodFill(int x, int y, TColor color, TFillStyle style)
{
    // A printer page keeps no pixels to fill.
    if (!HasSurface() || !BrushVisible(*Brush) || OnVectorPage(*this)) return;
    FImpl->End();
    QImage& img = *FImpl->Target->Image;
    const QPoint off = FImpl->Offset();
    const QRegion clip = FImpl->DeviceClip();
    const int sx = x + off.x(), sy = y + off.y();
    if (!clip.contains(QPoint(sx, sy))) return;
    const QRgb ref = ToQRgb(color) & 0xFFFFFF;
    const QRgb fill = ToQRgb(Brush->GetColor());
    auto inside = [&](int px, int py) {
        const QRgb c = img.pixel(px, py) & 0xFFFFFF;
        return style == fsSurface ? c == ref : c != ref;
    };
    if (!inside(sx, sy)) return;
    std::vector<uint8_t> seen(static_cast<size_t>(img.width()) * img.height(), 0);
    std::deque<QPoint> todo{QPoint(sx, sy)};
    while (!todo.empty()) {
        const QPoint q = todo.front();
        todo.pop_front();
        if (q.x() < 0 || q.y() < 0 || q.x() >= img.width() || q.y() >= img.height()) continue;
        uint8_t& s = seen[static_cast<size_t>(q.y()) * img.width() + q.x()];
        if (s || !clip.contains(q) || !inside(q.x(), q.y())) continue;
        s = 1;
        img.setPixel(q, fill);
        todo.push_back(q + QPoint(1, 0));
        todo.push_back(q + QPoint(-1, 0));
        todo.push_back(q + QPoint(0, 1));
        todo.push_back(q + QPoint(0, -1));
    }
    FImpl->Target->Threshold();
}

TColor TCanvas::GetPixel(int x, int y)
{
    if (DcMapped(*this)) return DcGetPixel(*this, x, y);
    if (!HasSurface()) return -1;
    const QPoint d = QPoint(x, y) + FImpl->Offset();
    const QImage& img = *FImpl->Target->Image;
    if (!img.valid(d)) return -1;
    QRgb c = img.pixel(d);
    if (FImpl->Target->Monochrome) c = (c & 0xFFFFFF) == 0xFFFFFF ? 0xFFFFFFFF : 0xFF000000;
    return FromQRgb(c);
}

void TCanvas::SetPixel(int x, int y, TColor c)
{
    if (DcMapped(*this)) return DcSetPixel(*this, x, y, c);
    if (!HasSurface()) return;
    if (OnVectorPage(*this)) {
        // One dot of the printer.
        if (QPainter* p = FImpl->Begin()) p->fillRect(QRect(x, y, 1, 1), QColor::fromRgb(ToQRgb(c)));
        return;
    }
    FImpl->End();
    const QPoint d = QPoint(x, y) + FImpl->Offset();
    QImage& img = *FImpl->Target->Image;
    if (!img.valid(d) || !FImpl->DeviceClip().contains(d)) return;
    img.setPixel(d, ToQRgb(c));
    FImpl->Target->Threshold();
}

// ---------------------------------------------------------------- text

TCanvas::TTextMetric TCanvas::GetTextMetrics()
{
    if (DcMapped(*this)) return DcTextMetrics(*this);
    const QFontMetrics fm(FImpl->FontOf(*Font));
    return {fm.height(), fm.ascent(), fm.descent(), fm.averageCharWidth(), fm.maxWidth(), fm.leading()};
}

int TCanvas::TextWidth(std::string_view text) { return TextExtent(text).cx; }
int TCanvas::TextHeight(std::string_view text)
{
    // The height is the font's: the text need not be laid out for it.
    if (DcMapped(*this)) return DcTextExtent(*this, text).cy;
    return QFontMetrics(FImpl->FontOf(*Font)).height();
}

TSize TCanvas::TextExtent(std::string_view text)
{
    if (DcMapped(*this)) return DcTextExtent(*this, text);
    const QFontMetrics fm(FImpl->FontOf(*Font));
    return {static_cast<int32_t>(fm.horizontalAdvance(MapText(*Font, text))), fm.height()};
}

namespace {

// Writes one run of text with its cell's top-left at (x, y), turned by the font's orientation.
void DrawTextRun(QPainter* p, const QFont& qf, const TFont& font, int x, int y, const QString& s,
                 const QBrush* background)
{
    const QFontMetrics fm(qf);
    const int w = fm.horizontalAdvance(s);
    p->save();
    p->translate(x, y);
    // Negated after the division: a damaged record's orientation may be the least number.
    if (font.GetOrientation() != 0) p->rotate(-(font.GetOrientation() / 10.0));
    if (background) p->fillRect(QRect(0, 0, w, fm.height()), *background);
    p->setFont(qf);
    p->setPen(QColor::fromRgb(ToQRgb(font.GetColor())));
    p->drawText(0, fm.ascent(), s);
    p->restore();
}

} // namespace

void TCanvas::TextOut(int x, int y, std::string_view text)
{
    ExtTextOut(*this, x, y, TextFlags, nullptr, text);
    FPenPos = {x + TextWidth(text), y};
}

void TCanvas::TextRect(const TRect& r, int x, int y, std::string_view text)
{
    uint32_t opts = ETO_CLIPPED | (TextFlags & ETO_RTLREADING);
    if (BrushVisible(*Brush)) opts |= ETO_OPAQUE;
    ExtTextOut(*this, x, y, opts, &r, text);
}

void ExtTextOut(TCanvas& c, int x, int y, uint32_t options, const TRect* rect, std::string_view text)
{
    if (DcText(c)) return DcExtTextOut(c, x, y, options, rect, text);
    QPainter* p = c.Impl().Begin();
    if (!p) return;
    const QBrush bg = MakeBrush(*c.Brush);
    p->save();
    if (rect && (options & ETO_OPAQUE) && c.Brush->GetStyle() != bsClear)
        p->fillRect(QRect(rect->Left, rect->Top, rect->Width(), rect->Height()), bg);
    if (rect && (options & ETO_CLIPPED))
        p->setClipRect(QRect(rect->Left, rect->Top, rect->Width(), rect->Height()), Qt::IntersectClip);
    const bool opaqueCell = c.Brush->GetStyle() == bsSolid && !(rect && (options & ETO_OPAQUE));
    DrawTextRun(p, c.Impl().FontOf(*c.Font), *c.Font, x, y, MapText(*c.Font, text), opaqueCell ? &bg : nullptr);
    p->restore();
}

// ---------------------------------------------------------------- DrawText

namespace {

struct TTextRow {
    QString Text;
    std::vector<int> Underlined; // indexes into Text
};

// Takes the "&" prefixes out of a line: "&&" is one "&", "&x" underlines x.
TTextRow StripPrefix(const QString& line, bool noPrefix, bool hidePrefix)
{
    TTextRow row;
    if (noPrefix) {
        row.Text = line;
        return row;
    }
    for (qsizetype i = 0; i < line.size(); ++i) {
        if (line[i] == QLatin1Char('&') && i + 1 < line.size()) {
            ++i;
            if (line[i] != QLatin1Char('&') && !hidePrefix) row.Underlined.push_back(static_cast<int>(row.Text.size()));
        }
        row.Text += line[i];
    }
    return row;
}

TTextRow Mid(const TTextRow& r, qsizetype from, qsizetype len)
{
    TTextRow out;
    out.Text = r.Text.mid(from, len);
    for (int u : r.Underlined)
        if (u >= from && u < from + out.Text.size()) out.Underlined.push_back(static_cast<int>(u - from));
    return out;
}

// Splits a row into rows no wider than width at blanks; a word wider than width stays whole.
std::vector<TTextRow> WrapRow(const TTextRow& row, const QFontMetrics& fm, int width)
{
    std::vector<TTextRow> out;
    const QString& t = row.Text;
    const qsizetype n = t.size();
    const QChar blank = QLatin1Char(' ');
    qsizetype start = 0;
    while (true) {
        qsizetype i = start, best = -1;
        while (i < n) {
            qsizetype e = i;
            while (e < n && t[e] == blank) ++e;
            while (e < n && t[e] != blank) ++e;
            if (best < 0 || fm.horizontalAdvance(t.mid(start, e - start)) <= width) best = e;
            else break;
            i = e;
        }
        if (best < 0) best = n;
        out.push_back(Mid(row, start, best - start));
        start = best;
        while (start < n && t[start] == blank) ++start;
        if (start >= n) break;
    }
    return out;
}

QString ExpandTabs(const QString& s)
{
    QString out;
    for (QChar ch : s) {
        if (ch == QLatin1Char('\t')) {
            const qsizetype n = 8 - out.size() % 8;
            out += QString(n, QLatin1Char(' '));
        } else {
            out += ch;
        }
    }
    return out;
}

} // namespace

int DrawText(TCanvas& canvas, std::string_view text, int count, TRect& rect, uint32_t format)
{
    if (count >= 0) {
        // count counts characters.
        size_t bytes = 0, n = 0;
        while (bytes < text.size() && static_cast<int>(n) < count) {
            const unsigned char b = static_cast<unsigned char>(text[bytes]);
            bytes += b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
            ++n;
        }
        text = text.substr(0, std::min(bytes, text.size()));
    }
    const QFont& qf = canvas.Impl().FontOf(*canvas.Font);
    const QFontMetrics fm(qf);
    const int lineH = fm.height() + ((format & DT_EXTERNALLEADING) ? fm.leading() : 0);
    QString all = MapText(*canvas.Font, text);
    if (format & DT_EXPANDTABS) all = ExpandTabs(all);

    std::vector<TTextRow> rows;
    if (format & DT_SINGLELINE) {
        all.remove(QLatin1Char('\r'));
        all.replace(QLatin1Char('\n'), QLatin1Char(' '));
        rows.push_back(StripPrefix(all, format & DT_NOPREFIX, format & DT_HIDEPREFIX));
    } else if (!all.isEmpty()) {
        all.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        all.replace(QLatin1Char('\r'), QLatin1Char('\n'));
        const QStringList lines = all.split(QLatin1Char('\n'));
        for (const QString& line : lines) {
            TTextRow r = StripPrefix(line, format & DT_NOPREFIX, format & DT_HIDEPREFIX);
            if (format & DT_WORDBREAK) {
                for (auto& w : WrapRow(r, fm, rect.Width())) rows.push_back(std::move(w));
            } else {
                rows.push_back(std::move(r));
            }
        }
    }
    if (text.empty()) rows.clear();

    int maxW = 0;
    for (auto& r : rows) {
        if ((format & DT_END_ELLIPSIS) && fm.horizontalAdvance(r.Text) > rect.Width()) {
            const QString dots = QStringLiteral("...");
            QString t = r.Text;
            while (!t.isEmpty() && fm.horizontalAdvance(t + dots) > rect.Width()) t.chop(1);
            r.Text = t + dots;
        }
        maxW = std::max(maxW, static_cast<int>(fm.horizontalAdvance(r.Text)));
    }
    const int total = static_cast<int>(rows.size()) * lineH;

    if (format & DT_CALCRECT) {
        rect.Right = rect.Left + maxW;
        rect.Bottom = rect.Top + total;
        return total;
    }
    QPainter* p = canvas.Impl().Begin();
    if (!p) return total;
    p->save();
    if (!(format & DT_NOCLIP)) p->setClipRect(QRect(rect.Left, rect.Top, rect.Width(), rect.Height()), Qt::IntersectClip);
    int y = rect.Top;
    if (format & DT_SINGLELINE) {
        if (format & DT_VCENTER) y = rect.Top + (rect.Height() - lineH) / 2;
        else if (format & DT_BOTTOM) y = rect.Bottom - lineH;
    }
    const QBrush bg = MakeBrush(*canvas.Brush);
    const bool opaque = canvas.Brush->GetStyle() == bsSolid;
    const QColor fg = QColor::fromRgb(ToQRgb(canvas.Font->GetColor()));
    for (const auto& r : rows) {
        const int w = fm.horizontalAdvance(r.Text);
        int x = rect.Left;
        if (format & DT_CENTER) x = rect.Left + (rect.Width() - w) / 2;
        else if (format & DT_RIGHT) x = rect.Right - w;
        DrawTextRun(p, qf, *canvas.Font, x, y, r.Text, opaque ? &bg : nullptr);
        for (int u : r.Underlined) {
            const int ux = x + fm.horizontalAdvance(r.Text.left(u));
            const int uw = fm.horizontalAdvance(r.Text.mid(u, 1));
            p->fillRect(QRect(ux, y + fm.ascent() + 1, uw, 1), fg);
        }
        y += lineH;
    }
    p->restore();
    return total;
}

// ---------------------------------------------------------------- frames

void Frame3D(TCanvas& canvas, TRect& rect, TColor topColor, TColor bottomColor, int width)
{
    canvas.Pen->SetWidth(1);
    QPainter* p = canvas.Impl().Begin();
    const QColor top = QColor::fromRgb(ToQRgb(topColor));
    const QColor bottom = QColor::fromRgb(ToQRgb(bottomColor));
    for (int i = 0; i < width; ++i) {
        const int l = rect.Left, t = rect.Top, r = rect.Right - 1, b = rect.Bottom - 1;
        if (r < l || b < t) break;
        if (p) {
            // Top-left lines up to the corners that the bottom-right lines own.
            p->fillRect(QRect(l, t, std::max(r - l, 0), 1), top);
            p->fillRect(QRect(l, t, 1, std::max(b - t, 0)), top);
            p->fillRect(QRect(r, t, 1, b - t + 1), bottom);
            p->fillRect(QRect(l, b, r - l + 1, 1), bottom);
        }
        InflateRect(rect, -1, -1);
    }
    canvas.Pen->SetColor(bottomColor);
}

void DrawEdge(TCanvas& canvas, TRect& rect, uint32_t edge, uint32_t flags)
{
    const bool flat = flags & (BF_FLAT | BF_MONO);
    auto ring = [&](TColor tl, TColor br) {
        QPainter* p = canvas.Impl().Begin();
        const int l = rect.Left, t = rect.Top, r = rect.Right - 1, b = rect.Bottom - 1;
        if (p && r >= l && b >= t) {
            const QColor a = QColor::fromRgb(ToQRgb(tl)), z = QColor::fromRgb(ToQRgb(br));
            if (flags & BF_TOP) p->fillRect(QRect(l, t, r - l + 1, 1), a);
            if (flags & BF_LEFT) p->fillRect(QRect(l, t, 1, b - t + 1), a);
            if (flags & BF_BOTTOM) p->fillRect(QRect(l, b, r - l + 1, 1), z);
            if (flags & BF_RIGHT) p->fillRect(QRect(r, t, 1, b - t + 1), z);
        }
        if (flags & BF_LEFT) ++rect.Left;
        if (flags & BF_TOP) ++rect.Top;
        if (flags & BF_RIGHT) --rect.Right;
        if (flags & BF_BOTTOM) --rect.Bottom;
    };
    const TRect saved = rect;
    if (flat) {
        if (edge & 0x3) ring(flags & BF_MONO ? clWindowFrame : clBtnShadow, flags & BF_MONO ? clWindowFrame : clBtnShadow);
        if (edge & 0xC) ring(clBtnFace, clBtnFace);
    } else {
        if (edge & BDR_RAISEDOUTER) ring(cl3DLight, cl3DDkShadow);
        else if (edge & BDR_SUNKENOUTER) ring(clBtnShadow, clBtnHighlight);
        if (edge & BDR_RAISEDINNER) ring(clBtnHighlight, clBtnShadow);
        else if (edge & BDR_SUNKENINNER) ring(cl3DDkShadow, cl3DLight);
    }
    if (flags & BF_MIDDLE) {
        canvas.Brush->SetColor(clBtnFace);
        canvas.FillRect(rect);
    }
    if (!(flags & BF_ADJUST)) rect = saved;
}

void DrawFrameControl(TCanvas& canvas, const TRect& rect, uint32_t type, uint32_t state)
{
    TRect r = rect;
    const bool pushed = state & DFCS_PUSHED;
    const bool inactive = state & DFCS_INACTIVE;
    if (type == DFC_BUTTON && (state & DFCS_BUTTONPUSH)) {
        DrawEdge(canvas, r, pushed ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT | BF_ADJUST | BF_MIDDLE);
        return;
    }
    if (type == DFC_BUTTON) {
        // Check box or radio button: a white box with a sunken edge and the mark when checked.
        canvas.Brush->SetColor(inactive ? clBtnFace : clWindow);
        DrawEdge(canvas, r, EDGE_SUNKEN, BF_RECT | BF_ADJUST | (state & DFCS_FLAT ? uint32_t(BF_FLAT) : 0u));
        canvas.FillRect(r);
        if (state & DFCS_CHECKED) {
            QPainter* p = canvas.Impl().Begin();
            if (!p) return;
            const QColor mark = QColor::fromRgb(ToQRgb(inactive ? clGrayText : clWindowText));
            if ((state & 0xF) == DFCS_BUTTONRADIO) {
                p->setPen(Qt::NoPen);
                p->setBrush(mark);
                p->drawEllipse(QRect(r.Left + r.Width() / 2 - 2, r.Top + r.Height() / 2 - 2, 4, 4));
            } else {
                const int cx = r.Left + r.Width() / 2, cy = r.Top + r.Height() / 2;
                QPolygon tick;
                tick << QPoint(cx - 3, cy - 1) << QPoint(cx - 1, cy + 1) << QPoint(cx + 3, cy - 3);
                p->setPen(QPen(mark, 2));
                p->setBrush(Qt::NoBrush);
                p->drawPolyline(tick);
            }
        }
        return;
    }
    // Scroll arrows and caption buttons: a raised button with a glyph.
    DrawEdge(canvas, r, pushed ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT | BF_ADJUST | BF_MIDDLE | (state & DFCS_FLAT ? uint32_t(BF_FLAT) : 0u));
    QPainter* p = canvas.Impl().Begin();
    if (!p) return;
    const QColor ink = QColor::fromRgb(ToQRgb(inactive ? clGrayText : clBtnText));
    const int shift = pushed ? 1 : 0;
    const int cx = r.Left + r.Width() / 2 + shift, cy = r.Top + r.Height() / 2 + shift;
    if (type == DFC_CAPTION) {
        const int s = std::max(1, std::min(r.Width(), r.Height()) / 4);
        p->setPen(QPen(ink, 2));
        p->drawLine(cx - s, cy - s, cx + s, cy + s);
        p->drawLine(cx - s, cy + s, cx + s, cy - s);
        return;
    }
    // The arrow is laid out in whole pixel rows (a row of 2i + 1 pixels for i = 0..k), so that
    // even the flat halves of a small spin button get a visible arrow, not a dot.
    const int kind = static_cast<int>(state & 0xF);
    const bool vertical = kind != DFCS_SCROLLLEFT && kind != DFCS_SCROLLRIGHT;
    const int across = vertical ? r.Width() : r.Height(), along = vertical ? r.Height() : r.Width();
    const int k = std::max(1, std::min(across / 4, (along + 1) / 2));
    const int start = (vertical ? r.Top : r.Left) + (along - (k + 1)) / 2 + shift;
    const bool pointsBack = kind == DFCS_SCROLLUP || kind == DFCS_SCROLLLEFT;
    for (int i = 0; i <= k; ++i) {
        const int half = pointsBack ? i : k - i;
        if (vertical) p->fillRect(QRect(cx - half, start + i, 2 * half + 1, 1), ink);
        else p->fillRect(QRect(start + i, cy - half, 1, 2 * half + 1), ink);
    }
}

// ---------------------------------------------------------------- clipping and origins

TRect TCanvas::GetClipRect() const
{
    if (DcMapped(*const_cast<TCanvas*>(this))) return DcGetClipRect(*const_cast<TCanvas*>(this));
    FImpl->Resolve();
    if (!FImpl->Target) return {};
    const QRect b = FImpl->DeviceClip().boundingRect();
    const QPoint off = FImpl->Offset();
    return {b.left() - off.x(), b.top() - off.y(), b.left() - off.x() + b.width(), b.top() - off.y() + b.height()};
}

void TCanvas::IntersectClipRect(const TRect& r)
{
    if (DcMapped(*this)) return DcClipRect(*this, r, false);
    FImpl->Resolve();
    const QPoint off = FImpl->Offset();
    const QRect d(r.Left + off.x(), r.Top + off.y(), r.Width(), r.Height());
    if (FImpl->HasUserClip) FImpl->UserClip &= d;
    else FImpl->UserClip = QRegion(d);
    FImpl->HasUserClip = true;
    FImpl->StateDirty = true;
}

void IntersectClipPolygon(TCanvas& dc, const std::vector<TPoint>& points)
{
    if (DcMapped(dc)) return DcClipPolygon(dc, points);
    TCanvas::TImpl* FImpl = &dc.Impl();
    FImpl->Resolve();
    const QPoint off = FImpl->Offset();
    QPolygon poly;
    for (const TPoint& pt : points) poly << QPoint(pt.X + off.x(), pt.Y + off.y());
    const QRegion d(poly, Qt::OddEvenFill);
    if (FImpl->HasUserClip) FImpl->UserClip &= d;
    else FImpl->UserClip = d;
    FImpl->HasUserClip = true;
    FImpl->StateDirty = true;
}

void TCanvas::ExcludeClipRect(const TRect& r)
{
    if (DcMapped(*this)) return DcClipRect(*this, r, true);
    FImpl->Resolve();
    const QPoint off = FImpl->Offset();
    const QRect d(r.Left + off.x(), r.Top + off.y(), r.Width(), r.Height());
    if (!FImpl->HasUserClip) {
        const int w = FImpl->Target ? FImpl->Target->Width() : 0, h = FImpl->Target ? FImpl->Target->Height() : 0;
        FImpl->UserClip = QRegion(0, 0, w, h);
    }
    FImpl->UserClip -= d;
    FImpl->HasUserClip = true;
    FImpl->StateDirty = true;
}

void TCanvas::ResetClip()
{
    FImpl->HasUserClip = false;
    FImpl->UserClip = QRegion();
    FImpl->StateDirty = true;
}

void TCanvas::SetWindowOrg(TPoint p)
{
    FWindowOrg = p;
    FImpl->StateDirty = true;
}

void TCanvas::SetViewportOrg(TPoint p)
{
    FViewportOrg = p;
    FImpl->StateDirty = true;
}

int TCanvas::SaveState()
{
    TImpl::TSaved s;
    s.Id = FImpl->NextSaveId++;
    s.PenColor = Pen->GetColor(); s.PenWidth = Pen->GetWidth(); s.PenStyle = Pen->GetStyle(); s.PenMode = Pen->GetMode();
    s.BrushColor = Brush->GetColor(); s.BrushStyle = Brush->GetStyle(); s.BrushBitmap = Brush->GetBitmap();
    s.Font = std::make_unique<TFont>();
    s.Font->Assign(*Font);
    s.PenPos = FPenPos; s.WindowOrg = FWindowOrg; s.ViewportOrg = FViewportOrg;
    s.HasUserClip = FImpl->HasUserClip; s.UserClip = FImpl->UserClip;
    FImpl->Saved.push_back(std::move(s));
    DcSaveState(*this, FImpl->Saved.back().Id);
    return FImpl->Saved.back().Id;
}

void TCanvas::RestoreState(int id)
{
    auto& v = FImpl->Saved;
    auto it = std::find_if(v.begin(), v.end(), [id](const TImpl::TSaved& s) { return s.Id == id; });
    if (it == v.end()) return;
    TImpl::TSaved& s = *it;
    Pen->SetColor(s.PenColor); Pen->SetWidth(s.PenWidth); Pen->SetStyle(s.PenStyle); Pen->SetMode(s.PenMode);
    Brush->SetColor(s.BrushColor); Brush->SetStyle(s.BrushStyle); Brush->SetBitmap(s.BrushBitmap);
    Font->Assign(*s.Font);
    FPenPos = s.PenPos; FWindowOrg = s.WindowOrg; FViewportOrg = s.ViewportOrg;
    FImpl->HasUserClip = s.HasUserClip; FImpl->UserClip = s.UserClip;
    FImpl->StateDirty = true;
    v.erase(it, v.end());
    DcRestoreState(*this, id);
}

// ---------------------------------------------------------------- bitmaps on canvases

namespace {

QRgb Rop3(uint8_t table, QRgb p, QRgb s, QRgb d)
{
    QRgb r = 0;
    for (int i = 0; i < 8; ++i) {
        if (!((table >> i) & 1)) continue;
        r |= ((i & 4) ? p : ~p) & ((i & 2) ? s : ~s) & ((i & 1) ? d : ~d);
    }
    return r | 0xFF000000u;
}

// The source pixels of a canvas as an image (device coordinates of its own surface).
QImage SourceImage(TCanvas& src, const TRect& r)
{
    auto& im = src.Impl();
    im.Resolve();
    if (!im.Target || im.Target->Image->isNull()) return {};
    im.Target->EndPaint();
    const QPoint off = im.Offset();
    QImage part = im.Target->Image->copy(r.Left + off.x(), r.Top + off.y(), r.Width(), r.Height());
    return part.convertToFormat(QImage::Format_RGB32);
}

} // namespace

namespace {

void BlitImage(TCanvas& dest, int x, int y, const QImage& srcImg, uint32_t rop)
{
    auto& im = dest.Impl();
    if (srcImg.isNull()) return;
    if (rop == SRCCOPY) {
        QPainter* p = im.Begin();
        if (p) p->drawImage(x, y, srcImg);
        return;
    }
    im.Resolve();
    if (OnVectorPage(dest) &&
        RasterOnPage(dest, Bounds(x, y, srcImg.width(), srcImg.height()), [&] { BlitImage(dest, x, y, srcImg, rop); }))
        return;
    if (!im.Target || im.Target->Image->isNull()) return;
    im.Target->EndPaint();
    QImage& d = *im.Target->Image;
    const QPoint off = im.Offset();
    const QRegion clip = im.DeviceClip() & QRect(x + off.x(), y + off.y(), srcImg.width(), srcImg.height());
    const uint8_t table = static_cast<uint8_t>((rop >> 16) & 0xFF);
    const QRgb pat = ToQRgb(dest.Brush->GetColor());
    for (const QRect& cr : clip) {
        for (int dy = cr.top(); dy <= cr.bottom(); ++dy) {
            auto* dl = reinterpret_cast<QRgb*>(d.scanLine(dy));
            const auto* sl = reinterpret_cast<const QRgb*>(srcImg.constScanLine(dy - y - off.y()));
            for (int dx = cr.left(); dx <= cr.right(); ++dx) dl[dx] = Rop3(table, pat, sl[dx - x - off.x()], dl[dx]);
        }
    }
    im.Target->Threshold();
}

QImage BitmapImage(const TBitmap& b)
{
    b.Buffer().EndPaint();
    return *b.Buffer().Image;
}

} // namespace

void TCanvas::BitBlt(int x, int y, int w, int h, TCanvas& source, int sx, int sy, uint32_t rop)
{
    if (w <= 0 || h <= 0) return;
    const uint8_t table = static_cast<uint8_t>((rop >> 16) & 0xFF);
    const bool usesSource = ((table >> 2) & 0x33) != (table & 0x33);
    QImage src;
    if (usesSource) {
        src = SourceImage(source, Bounds(sx, sy, w, h));
    } else {
        src = QImage(w, h, QImage::Format_RGB32);
        src.fill(0);
    }
    if (src.isNull()) return;
    BlitImage(*this, x, y, src, rop);
}

void TCanvas::StretchBlt(const TRect& dest, TCanvas& source, const TRect& sr, uint32_t rop)
{
    if (IsRectEmpty(dest) || IsRectEmpty(sr)) return;
    QImage src = SourceImage(source, sr);
    if (src.isNull()) return;
    if (src.width() != dest.Width() || src.height() != dest.Height())
        src = src.scaled(dest.Width(), dest.Height(), Qt::IgnoreAspectRatio, Qt::FastTransformation);
    BlitImage(*this, dest.Left, dest.Top, src, rop);
}

void TCanvas::CopyRect(const TRect& dest, TCanvas& source, const TRect& sourceRect)
{
    StretchBlt(dest, source, sourceRect, CopyMode);
}

void TCanvas::DrawTransparent(int x, int y, const TBitmap& bmp, TColor transparent)
{
    if (bmp.GetEmpty()) return;
    QImage img = BitmapImage(bmp).convertToFormat(QImage::Format_ARGB32);
    const QRgb key = ToQRgb(transparent) & 0xFFFFFF;
    for (int yy = 0; yy < img.height(); ++yy) {
        auto* l = reinterpret_cast<QRgb*>(img.scanLine(yy));
        for (int xx = 0; xx < img.width(); ++xx)
            if ((l[xx] & 0xFFFFFF) == key) l[xx] = 0;
    }
    QPainter* p = FImpl->Begin();
    if (p) p->drawImage(x, y, img);
}

void TCanvas::Draw(int x, int y, const TGraphic& g)
{
    if (g.GetEmpty()) return;
    g.Draw(*this, Bounds(x, y, g.GetWidth(), g.GetHeight()));
}

void TCanvas::StretchDraw(const TRect& r, const TGraphic& g)
{
    if (g.GetEmpty()) return;
    g.Draw(*this, r);
}

// ================================================================ TBitmap

TBitmap::TBitmap() : FBuffer(std::make_unique<TPaintBuffer>()), FCanvas(std::make_unique<TCanvas>())
{
    CanvasSetSurface(*FCanvas, FBuffer.get(), {}, nullptr);
}

TBitmap::TBitmap(int width, int height) : TBitmap() { SetSize(width, height); }

TBitmap::~TBitmap()
{
    FBuffer->EndPaint();
    FCanvas.reset();
}

void TBitmap::Assign(const TBitmap& src)
{
    if (&src == this) return;
    FBuffer->EndPaint();
    src.FBuffer->EndPaint();
    *FBuffer->Image = src.FBuffer->Image->copy();
    FBuffer->AskedWidth = src.FBuffer->AskedWidth;
    FBuffer->AskedHeight = src.FBuffer->AskedHeight;
    FBuffer->Monochrome = src.FBuffer->Monochrome;
    FMonochrome = src.FMonochrome;
    FPixelFormat = src.FPixelFormat;
    FTransparent = src.FTransparent;
    FTransparentMode = src.FTransparentMode;
    FTransparentColor = src.FTransparentColor;
}

int TBitmap::GetWidth() const { return FBuffer->Width(); }
int TBitmap::GetHeight() const { return FBuffer->Height(); }
void TBitmap::SetWidth(int v) { SetSize(v, GetHeight()); }
void TBitmap::SetHeight(int v) { SetSize(GetWidth(), v); }
void TBitmap::SetSize(int w, int h) { FBuffer->Resize(w, h, clWhite); }
bool TBitmap::GetEmpty() const { return GetWidth() == 0 || GetHeight() == 0; }

void TBitmap::SetPixelFormat(TPixelFormat v)
{
    FPixelFormat = v == pf1bit ? pf24bit : v;
    SetMonochrome(v == pf1bit);
}

void TBitmap::SetMonochrome(bool v)
{
    if (v == FMonochrome) return;
    FMonochrome = v;
    FBuffer->EndPaint();
    FBuffer->Monochrome = v;
    FBuffer->Threshold();
}

TColor TBitmap::GetTransparentColor() const
{
    if (FTransparentMode == tmFixed && FTransparentColor != clDefault) return FTransparentColor;
    if (GetEmpty()) return clDefault;
    return GetPixel(0, GetHeight() - 1);
}

void TBitmap::SetTransparentColor(TColor v)
{
    FTransparentColor = v;
    FTransparentMode = v == clDefault ? tmAuto : tmFixed;
}

TCanvas* TBitmap::GetCanvas() { return FCanvas.get(); }

TColor TBitmap::GetPixel(int x, int y) const
{
    const QImage& img = *FBuffer->Image;
    if (!img.valid(x, y)) return -1;
    QRgb c = img.pixel(x, y);
    if (FMonochrome) c = (c & 0xFFFFFF) == 0xFFFFFF ? 0xFFFFFFFF : 0xFF000000;
    return FromQRgb(c);
}

void TBitmap::SetPixel(int x, int y, TColor c)
{
    FBuffer->EndPaint();
    if (!FBuffer->Image->valid(x, y)) return;
    FBuffer->Image->setPixel(x, y, ToQRgb(c));
    FBuffer->Threshold();
}

void TBitmap::Mask(TColor transparentColor)
{
    FBuffer->EndPaint();
    QImage& img = *FBuffer->Image;
    const QRgb key = ToQRgb(transparentColor) & 0xFFFFFF;
    for (int y = 0; y < img.height(); ++y) {
        auto* l = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x) l[x] = (l[x] & 0xFFFFFF) == key ? 0xFFFFFFFFu : 0xFF000000u;
    }
    FMonochrome = true;
    FBuffer->Monochrome = true;
}

void TBitmap::Draw(TCanvas& canvas, const TRect& rect) const
{
    if (GetEmpty() || IsRectEmpty(rect)) return;
    if (DcMapped(canvas)) {
        DcDrawImageRect(canvas, rect.Left, rect.Top, rect.Width(), rect.Height(),
                        [&](int x, int y, int w, int h) { Draw(canvas, TRect{x, y, x + w, y + h}); });
        return;
    }
    QImage img = BitmapImage(*this);
    if (img.width() != rect.Width() || img.height() != rect.Height())
        img = img.scaled(rect.Width(), rect.Height(), Qt::IgnoreAspectRatio, Qt::FastTransformation);
    if (FTransparent) {
        img = img.convertToFormat(QImage::Format_ARGB32);
        const QRgb key = ToQRgb(GetTransparentColor()) & 0xFFFFFF;
        for (int y = 0; y < img.height(); ++y) {
            auto* l = reinterpret_cast<QRgb*>(img.scanLine(y));
            for (int x = 0; x < img.width(); ++x)
                if ((l[x] & 0xFFFFFF) == key) l[x] = 0;
        }
        QPainter* p = canvas.Impl().Begin();
        if (p) p->drawImage(rect.Left, rect.Top, img);
        return;
    }
    BlitImage(canvas, rect.Left, rect.Top, img.convertToFormat(QImage::Format_RGB32), canvas.CopyMode);
}

namespace {
bool EndsWithPng(const std::string& name)
{
    return name.size() >= 4 && QString::fromStdString(name.substr(name.size() - 4)).toLower() == ".png";
}

// Encodes the image and replaces the file with it the way every file is replaced.
void SaveImageFile(const QImage& img, const std::string& fileName, const char* format)
{
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    if (!img.save(&buf, format))
        throw EFCreateError(FmtLoadStr(SFCreateErrorEx, {fileName, LoadStr(SInvalidImage)}));
    WriteFileAtomic(fileName, std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
}
} // namespace

void TBitmap::LoadFromFile(const std::string& fileName)
{
    QImage img;
    if (!img.load(QString::fromStdString(fileName)))
        throw EFOpenError(FmtLoadStr(SFOpenErrorEx, {fileName, FileFailureReason(fileName, false, SInvalidImage)}));
    FBuffer->EndPaint();
    *FBuffer->Image = img.convertToFormat(QImage::Format_RGB32);
    FBuffer->Threshold();
}

void TBitmap::SaveToFile(const std::string& fileName) const
{
    SaveImageFile(BitmapImage(*this), fileName, EndsWithPng(fileName) ? "PNG" : "BMP");
}

void TBitmap::LoadFromStream(TStream& stream)
{
    const int64_t n = stream.Remaining();
    QByteArray bytes(static_cast<qsizetype>(std::max<int64_t>(n, 0)), '\0');
    stream.ReadBuffer(bytes.data(), static_cast<int32_t>(bytes.size()));
    QImage img;
    if (!BmpHoldsItsRows(reinterpret_cast<const uint8_t*>(bytes.constData()), static_cast<int32_t>(bytes.size())) ||
        !img.loadFromData(bytes))
        throw EReadError(LoadStr(SInvalidImage));
    FBuffer->EndPaint();
    *FBuffer->Image = img.convertToFormat(QImage::Format_RGB32);
    FBuffer->Threshold();
}

void TBitmap::SaveToStream(TStream& stream) const
{
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    BitmapImage(*this).save(&buf, "BMP");
    stream.WriteBuffer(bytes.constData(), static_cast<int32_t>(bytes.size()));
}

std::unique_ptr<TGraphic> TBitmap::Clone() const
{
    auto b = std::make_unique<TBitmap>();
    b->Assign(*this);
    return b;
}

// ================================================================ TIcon

TIcon::TIcon() : FImage(std::make_unique<TBitmap>()) {}
TIcon::~TIcon() = default;
int TIcon::GetWidth() const { return FImage->GetWidth(); }
int TIcon::GetHeight() const { return FImage->GetHeight(); }
bool TIcon::GetEmpty() const { return FImage->GetEmpty(); }

void TIcon::Draw(TCanvas& canvas, const TRect& rect) const
{
    if (!GetEmpty()) canvas.StretchDraw(rect, *FImage);
}

void TIcon::LoadFromFile(const std::string& fileName) { FImage->LoadFromFile(fileName); }

void TIcon::SaveToFile(const std::string& fileName) const
{
    SaveImageFile(BitmapImage(*FImage), fileName, "ICO");
}

std::unique_ptr<TGraphic> TIcon::Clone() const
{
    auto copy = std::make_unique<TIcon>();
    copy->SetImage(*FImage);
    return copy;
}

void TIcon::SetImage(const TBitmap& image) { FImage->Assign(image); }

// ================================================================ TPicture

TPicture::TPicture() = default;
TPicture::~TPicture() = default;

void TPicture::SetGraphic(const TGraphic* g)
{
    FGraphic = g ? g->Clone() : nullptr;
    Changed();
}

TBitmap* TPicture::GetBitmap()
{
    auto* b = dynamic_cast<TBitmap*>(FGraphic.get());
    if (!b) {
        FGraphic = std::make_unique<TBitmap>();
        b = static_cast<TBitmap*>(FGraphic.get());
        Changed();
    }
    return b;
}

void TPicture::Assign(const TPicture& src)
{
    if (&src == this) return;
    SetGraphic(src.FGraphic.get());
}

void TPicture::LoadFromFile(const std::string& fileName)
{
    auto b = std::make_unique<TBitmap>();
    b->LoadFromFile(fileName);
    FGraphic = std::move(b);
    Changed();
}

// ================================================================ device capabilities

int GetDeviceCaps(TCanvas& canvas, int index)
{
    canvas.Impl().Resolve();
    const TPaintBuffer* b = CanvasTarget(canvas);
    if (!b) return 0;
    const int w = b->Width(), h = b->Height();
    auto mm = [](int pixels, int dpi) { return static_cast<int>(std::lround(pixels * 25.4 / dpi)); };
    switch (index) {
    case TECHNOLOGY: return b->PrinterPage ? DT_RASPRINTER : DT_RASDISPLAY;
    case HORZSIZE: return mm(w, b->DpiX);
    case VERTSIZE: return mm(h, b->DpiY);
    case HORZRES: return w;
    case VERTRES: return h;
    case BITSPIXEL: return b->Monochrome ? 1 : 24;
    case PLANES: return 1;
    case LOGPIXELSX: return b->DpiX;
    case LOGPIXELSY: return b->DpiY;
    case PHYSICALWIDTH: return b->PrinterPage ? b->PaperWidth : 0;
    case PHYSICALHEIGHT: return b->PrinterPage ? b->PaperHeight : 0;
    case PHYSICALOFFSETX: return b->PrinterPage ? b->OffsetX : 0;
    case PHYSICALOFFSETY: return b->PrinterPage ? b->OffsetY : 0;
    default: return 0;
    }
}

// ================================================================ seam helpers

TPaintBuffer* CanvasTarget(TCanvas& canvas) { return canvas.Impl().Target; }
TPoint CanvasBaseOrigin(TCanvas& canvas) { return canvas.Impl().BaseOrigin; }

void CanvasDrawImage(TCanvas& canvas, int x, int y, const QImage& image)
{
    QPainter* p = canvas.Impl().Begin();
    if (p) p->drawImage(x, y, image);
}

TFontCharset CharsetOfDigit(char32_t Digit)
{
    static constexpr TFontCharset sets[10] = {ANSI_CHARSET,    DEFAULT_CHARSET, SYMBOL_CHARSET,  GREEK_CHARSET,
                                              TURKISH_CHARSET, BALTIC_CHARSET,  RUSSIAN_CHARSET, EASTEUROPE_CHARSET,
                                              OEM_CHARSET,     ANSI_CHARSET};
    return Digit >= U'0' && Digit <= U'9' ? sets[Digit - U'0'] : DEFAULT_CHARSET;
}
