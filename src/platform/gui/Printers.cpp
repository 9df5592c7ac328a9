#include "platform/gui/Printers.h"

#include <QImage>
#include <QPageLayout>
#include <QMarginsF>
#include <QPageSize>
#include <QPainter>
#include <QPicture>
#include <QPrinter>
#include <QPrinterInfo>

#include <algorithm>
#include <cmath>

#include "platform/gui/DeviceContextInternal.h"
#include "platform/gui/GuiInternal.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/RtlConsts.h"
#include "platform/rtl/StrTables.h"

// A page as the printer lays it out, in its dots: the paper and its printable part. Outside the
// anonymous namespace: the private parts of the page and the printer hold one.
struct TPageGeometry {
    int Dpi = 300;
    QRect Paper, Page;
};

namespace {

// Drawing records play back scaled by the target's resolution over theirs: a picture of their
// resolution takes them dot for dot.
void TakeRecordsDotForDot(QImage& image, const QPicture& records)
{
    image.setDotsPerMeterX(static_cast<int>(std::nearbyint(records.logicalDpiX() / 0.0254)));
    image.setDotsPerMeterY(static_cast<int>(std::nearbyint(records.logicalDpiY() / 0.0254)));
}

// The printer's page geometry shown through a buffer: what a canvas on it asks of the device.
void ShowGeometry(TPaintBuffer& b, const TPageGeometry& g)
{
    b.DpiX = b.DpiY = g.Dpi;
    b.PrinterPage = true;
    b.PaperWidth = g.Paper.width();
    b.PaperHeight = g.Paper.height();
    b.OffsetX = g.Page.x() - g.Paper.x();
    b.OffsetY = g.Page.y() - g.Paper.y();
}

} // namespace

// ---------------------------------------------------------------- preview pages

struct TPrinterPage::TImpl {
    QPicture Records; // in the dots of the printable part
    TPageGeometry Geometry;
};

TPrinterPage::TPrinterPage(std::unique_ptr<TImpl> Impl) : FImpl(std::move(Impl)) {}
TPrinterPage::~TPrinterPage() = default;

int TPrinterPage::GetWidth() const { return FImpl->Geometry.Paper.width(); }
int TPrinterPage::GetHeight() const { return FImpl->Geometry.Paper.height(); }

void TPrinterPage::Draw(TCanvas& canvas, const TRect& rect) const
{
    if (IsRectEmpty(rect)) return;
    if (DcMapped(canvas)) {
        DcDrawImageRect(canvas, rect.Left, rect.Top, rect.Width(), rect.Height(),
                        [&](int x, int y, int w, int h) { Draw(canvas, TRect{x, y, x + w, y + h}); });
        return;
    }
    const TPageGeometry& g = FImpl->Geometry;
    QImage sheet(std::abs(rect.Width()), std::abs(rect.Height()), QImage::Format_ARGB32_Premultiplied);
    sheet.fill(Qt::transparent);
    TakeRecordsDotForDot(sheet, FImpl->Records);
    {
        QPainter p(&sheet);
        p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
        p.scale(double(sheet.width()) / std::max(g.Paper.width(), 1), double(sheet.height()) / std::max(g.Paper.height(), 1));
        p.translate(g.Page.x() - g.Paper.x(), g.Page.y() - g.Paper.y());
        p.drawPicture(0, 0, FImpl->Records);
    }
    CanvasDrawImage(canvas, std::min(rect.Left, rect.Right), std::min(rect.Top, rect.Bottom), sheet);
}

void TPrinterPage::LoadFromFile(const std::string&) { throw EInvalidOperation("A printed page is not read from a file"); }

void TPrinterPage::SaveToFile(const std::string& fileName) const { ToBitmap()->SaveToFile(fileName); }

std::unique_ptr<TGraphic> TPrinterPage::Clone() const { return std::make_unique<TPrinterPage>(std::make_unique<TImpl>(*FImpl)); }

std::unique_ptr<TBitmap> TPrinterPage::ToBitmap() const
{
    const TPageGeometry& g = FImpl->Geometry;
    auto bitmap = std::make_unique<TBitmap>();
    TPaintBuffer& b = bitmap->Buffer();
    *b.Image = QImage(std::max(g.Page.width(), 1), std::max(g.Page.height(), 1), QImage::Format_RGB32);
    b.Image->fill(Qt::white);
    TakeRecordsDotForDot(*b.Image, FImpl->Records);
    {
        QPainter p(b.Image);
        p.drawPicture(0, 0, FImpl->Records);
    }
    ShowGeometry(b, g);
    return bitmap;
}

// ---------------------------------------------------------------- the printer

struct TPrinter::TImpl {
    std::unique_ptr<QPrinter> Device;    // the print system's or the PDF file's, while printing
    std::unique_ptr<QPicture> Recording; // the preview page under way
    TPageGeometry Geometry;
    TPaintBuffer Page;                   // the surface of the page's canvas
    TPaintBuffer Info;                   // the device context between jobs (no pixels)
    std::unique_ptr<TFileReplacement> Part;   // the file under way, renamed over the job's file at its end
};

TPrinter::TPrinter() : FImpl(std::make_unique<TImpl>()), FCanvas(std::make_unique<TCanvas>())
{
    // The page's pixels are its device's: the buffer's own picture only stands in for them.
    *FImpl->Page.Image = QImage(1, 1, QImage::Format_RGB32);
    FImpl->Page.Image->fill(Qt::white);
    FImpl->Page.KeepPainter = true;
}

TPrinter::~TPrinter()
{
    if (FPrinting) Abort();
    CanvasSetSurface(*FCanvas, nullptr, {}, nullptr);
}

void TPrinter::SetOrientation(TPrinterOrientation v)
{
    if (!FPrinting) FOrientation = v;
}

void TPrinter::SetResolution(int dpi)
{
    if (!FPrinting && dpi > 0) FResolution = dpi;
}

void TPrinter::SetPaperSize(double widthMm, double heightMm)
{
    if (FPrinting || !(widthMm > 0) || !(heightMm > 0)) return;
    FPaperWidthMm = widthMm;
    FPaperHeightMm = heightMm;
}

int TPrinter::PageWidth() const { return FPrinting ? FImpl->Geometry.Page.width() : 0; }
int TPrinter::PageHeight() const { return FPrinting ? FImpl->Geometry.Page.height() : 0; }

namespace {

// The page of a job in the printer's dots: the paper, turned, and the part of it inside the
// edges the chosen printer cannot reach (turned with it: the landscape page's left edge is the
// portrait's bottom).
TPageGeometry JobGeometry(double widthMm, double heightMm, TPrinterOrientation orientation, int dpi)
{
    TRect edges{0, 0, 0, 0};
    try {
        edges = PrinterSystem().UnprintableMargins(ChosenPrinterIndex());
    } catch (const std::exception&) {
        // A print system that does not answer leaves the whole paper printable.
    }
    if (orientation == poLandscape) {
        edges = TRect{edges.Bottom, edges.Left, edges.Top, edges.Right};
        std::swap(widthMm, heightMm);
    }
    const auto dots = [dpi](double mm) { return static_cast<int>(std::nearbyint(mm * dpi / 25.4)); };
    const auto edge = [&](int tenths) { return dots(std::max(tenths, 0) / 10.0); };
    const int w = dots(widthMm), h = dots(heightMm), left = edge(edges.Left), top = edge(edges.Top);
    const int pageW = std::max(w - left - edge(edges.Right), 1), pageH = std::max(h - top - edge(edges.Bottom), 1);
    return {dpi, QRect(0, 0, w, h), QRect(left, top, pageW, pageH)};
}

// The device of a job: the PDF file when one is named, else the chosen printer of the system.
// It takes the whole paper; the job places its page inside the edges itself.
std::unique_ptr<QPrinter> OpenDevice(const std::string& fileName, double widthMm, double heightMm,
                                     TPrinterOrientation orientation, int dpi)
{
    std::unique_ptr<QPrinter> device;
    if (!fileName.empty()) {
        device = std::make_unique<QPrinter>(QPrinter::HighResolution);
        device->setOutputFormat(QPrinter::PdfFormat);
        device->setOutputFileName(QString::fromStdString(fileName));
    } else {
        const int index = ChosenPrinterIndex();
        if (index < 0 || PrinterSystem().WritesPdf(index)) throw EPrinter(LoadStr(SInvalidPrinter));
        const std::vector<std::string> names = PrinterSystem().PrinterNames();
        if (index >= static_cast<int>(names.size())) throw EPrinter(LoadStr(SInvalidPrinter));
        const QPrinterInfo info = QPrinterInfo::printerInfo(QString::fromStdString(names[static_cast<size_t>(index)]));
        if (info.isNull()) throw EPrinter(LoadStr(SInvalidPrinter));
        device = std::make_unique<QPrinter>(info, QPrinter::HighResolution);
    }
    device->setResolution(dpi);
    device->setFullPage(true);
    device->setPageSize(QPageSize(QSizeF(widthMm, heightMm), QPageSize::Millimeter, QString(), QPageSize::ExactMatch));
    device->setPageOrientation(orientation == poLandscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    device->setPageMargins(QMarginsF(), QPageLayout::Millimeter);
    return device;
}

} // namespace

void TPrinter::PrepareFont()
{
    // Font sizes keep their points on the printer's resolution.
    const int points = FCanvas->Font->GetSize();
    FCanvas->Font->SetPixelsPerInch(FResolution);
    FCanvas->Font->SetSize(points);
}

TCanvas& TPrinter::DeviceContext()
{
    if (FPrinting) return *FCanvas;
    EnsureQtApplication();
    TPaintBuffer& b = FImpl->Info;
    const TPageGeometry g = JobGeometry(FPaperWidthMm, FPaperHeightMm, FOrientation, FResolution);
    b.AskedWidth = g.Page.width();
    b.AskedHeight = g.Page.height();
    ShowGeometry(b, g);
    CanvasSetSurface(*FCanvas, &b, {0, 0}, nullptr);
    PrepareFont();
    return *FCanvas;
}

void TPrinter::BeginDoc()
{
    if (FPrinting) throw EPrinter(LoadStr(SPrinting));
    EnsureQtApplication();
    FImpl->Geometry = JobGeometry(FPaperWidthMm, FPaperHeightMm, FOrientation, FResolution);
    if (PreviewOnly) {
        Pages.clear();
    } else {
        // A file job writes beside its file: a job that fails or prints nothing leaves what was there.
        try {
            if (!FileName.empty()) FImpl->Part = std::make_unique<TFileReplacement>(FileName);
        } catch (const EFileReplaceError& e) {
            throw EPrinter(e.Message);
        }
        auto device = OpenDevice(FImpl->Part ? FImpl->Part->TempName() : std::string(), FPaperWidthMm, FPaperHeightMm,
                                 FOrientation, FResolution);
        device->setDocName(QString::fromStdString(Title));
        if (!FImpl->Page.Painter->begin(device.get())) {
            FImpl->Part.reset();
            throw EPrinter(LoadStr(SInvalidPrinter));
        }
        FImpl->Page.Device = device.get();
        FImpl->Device = std::move(device);
    }
    FPrinting = true;
    FAborted = false;
    FPageNumber = 1;
    PrepareFont();
    StartPage();
}

void TPrinter::StartPage()
{
    TPaintBuffer& b = FImpl->Page;
    if (PreviewOnly) {
        FImpl->Recording = std::make_unique<QPicture>();
        b.Device = FImpl->Recording.get();
        b.Painter->begin(FImpl->Recording.get());
    }
    b.DeviceWidth = std::max(FImpl->Geometry.Page.width(), 1);
    b.DeviceHeight = std::max(FImpl->Geometry.Page.height(), 1);
    // A printer's device takes the whole paper; a preview records the page alone.
    const QPoint corner = FImpl->Device ? FImpl->Geometry.Page.topLeft() : QPoint();
    b.DeviceOrigin = {corner.x(), corner.y()};
    ShowGeometry(b, FImpl->Geometry);
    CanvasSetSurface(*FCanvas, &b, {0, 0}, nullptr);
}

void TPrinter::FinishPage()
{
    TPaintBuffer& b = FImpl->Page;
    b.EndPaint();
    if (!PreviewOnly) return;
    b.Painter->end();
    b.Device = nullptr;
    auto page = std::make_unique<TPrinterPage::TImpl>();
    page->Records = *FImpl->Recording;
    page->Geometry = FImpl->Geometry;
    FImpl->Recording.reset();
    Pages.push_back(std::make_unique<TPrinterPage>(std::move(page)));
}

void TPrinter::NewPage()
{
    if (!FPrinting) throw EPrinter(LoadStr(SNotPrinting));
    FinishPage();
    if (FImpl->Device && !FImpl->Device->newPage()) {
        Abort();
        throw EPrinter(LoadStr(SPrintFailed));
    }
    ++FPageNumber;
    StartPage();
}

void TPrinter::EndDoc()
{
    if (!FPrinting) throw EPrinter(LoadStr(SNotPrinting));
    FinishPage();
    CanvasSetSurface(*FCanvas, nullptr, {}, nullptr);
    bool ok = !FImpl->Device || FImpl->Page.Painter->end();
    FImpl->Page.Device = nullptr;
    FImpl->Device.reset();
    FPrinting = false;
    const std::unique_ptr<TFileReplacement> part = std::move(FImpl->Part);
    if (!ok) throw EPrinter(LoadStr(SPrintFailed));
    try {
        if (part) part->Commit();
    } catch (const EFileReplaceError& e) {
        throw EPrinter(e.Message);
    }
}

void TPrinter::Abort()
{
    if (!FPrinting) return;
    CanvasSetSurface(*FCanvas, nullptr, {}, nullptr);
    TPaintBuffer& b = FImpl->Page;
    b.EndPaint();
    if (FImpl->Device) FImpl->Device->abort();
    if (b.Painter->isActive()) b.Painter->end();
    b.Device = nullptr;
    FImpl->Recording.reset();
    FImpl->Device.reset();
    FImpl->Part.reset();
    FPrinting = false;
    FAborted = true;
}

TPrinter* Printer()
{
    static std::unique_ptr<TPrinter> printer = std::make_unique<TPrinter>();
    return printer.get();
}
