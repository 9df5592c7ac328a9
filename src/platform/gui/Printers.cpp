#include "platform/gui/Printers.h"

#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>

#include <cmath>

#include "platform/gui/GuiInternal.h"
#include "platform/rtl/RtlConsts.h"
#include "platform/rtl/StrTables.h"

struct TPrinter::TImpl {
    std::unique_ptr<QPrinter> Device;
    std::unique_ptr<QPainter> Painter; // on Device while a job prints
    TPaintBuffer Page;
};

TPrinter::TPrinter() : FImpl(std::make_unique<TImpl>()), FCanvas(std::make_unique<TCanvas>()) {}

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

int TPrinter::PageWidth() const { return FPrinting ? FImpl->Page.Width() : 0; }
int TPrinter::PageHeight() const { return FPrinting ? FImpl->Page.Height() : 0; }

void TPrinter::BeginDoc()
{
    if (FPrinting) throw EPrinter(LoadStr(SPrinting));
    EnsureQtApplication();
    auto device = std::make_unique<QPrinter>(QPrinter::HighResolution);
    if (!FileName.empty()) {
        device->setOutputFormat(QPrinter::PdfFormat);
        device->setOutputFileName(QString::fromStdString(FileName));
    }
    device->setDocName(QString::fromStdString(Title));
    device->setResolution(FResolution);
    device->setPageSize(QPageSize(QSizeF(FPaperWidthMm, FPaperHeightMm), QPageSize::Millimeter, QString(),
                                  QPageSize::ExactMatch));
    device->setPageOrientation(FOrientation == poLandscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    // A file has no edge the printer cannot reach.
    if (device->outputFormat() == QPrinter::PdfFormat) device->setPageMargins(QMarginsF(), QPageLayout::Millimeter);
    std::unique_ptr<QPainter> painter;
    if (!PreviewOnly) {
        painter = std::make_unique<QPainter>();
        if (!painter->begin(device.get())) throw EPrinter(LoadStr(SInvalidPrinter));
    } else {
        Pages.clear();
    }
    FImpl->Device = std::move(device);
    FImpl->Painter = std::move(painter);
    FPrinting = true;
    FAborted = false;
    FPageNumber = 1;
    // Font sizes keep their points on the printer's resolution.
    const int points = FCanvas->Font->GetSize();
    FCanvas->Font->SetPixelsPerInch(FResolution);
    FCanvas->Font->SetSize(points);
    StartPage();
}

void TPrinter::StartPage()
{
    const QPrinter& d = *FImpl->Device;
    const QRect paper = d.paperRect(QPrinter::DevicePixel).toRect();
    const QRect page = d.pageRect(QPrinter::DevicePixel).toRect();
    TPaintBuffer& b = FImpl->Page;
    b.EndPaint();
    *b.Image = QImage(std::max(page.width(), 1), std::max(page.height(), 1), QImage::Format_RGB32);
    b.Image->fill(Qt::white);
    b.DpiX = d.resolution();
    b.DpiY = d.resolution();
    b.PrinterPage = true;
    b.PaperWidth = paper.width();
    b.PaperHeight = paper.height();
    b.OffsetX = page.x() - paper.x();
    b.OffsetY = page.y() - paper.y();
    CanvasSetSurface(*FCanvas, &b, {0, 0}, nullptr);
}

void TPrinter::FinishPage()
{
    TPaintBuffer& b = FImpl->Page;
    b.EndPaint();
    if (FImpl->Painter) {
        FImpl->Painter->drawImage(0, 0, *b.Image);
        return;
    }
    auto page = std::make_unique<TBitmap>();
    TPaintBuffer& kept = page->Buffer();
    *kept.Image = b.Image->copy();
    kept.DpiX = b.DpiX;
    kept.DpiY = b.DpiY;
    kept.PrinterPage = true;
    kept.PaperWidth = b.PaperWidth;
    kept.PaperHeight = b.PaperHeight;
    kept.OffsetX = b.OffsetX;
    kept.OffsetY = b.OffsetY;
    Pages.push_back(std::move(page));
}

void TPrinter::NewPage()
{
    if (!FPrinting) throw EPrinter(LoadStr(SNotPrinting));
    FinishPage();
    if (FImpl->Painter) FImpl->Device->newPage();
    ++FPageNumber;
    StartPage();
}

void TPrinter::EndDoc()
{
    if (!FPrinting) throw EPrinter(LoadStr(SNotPrinting));
    FinishPage();
    CanvasSetSurface(*FCanvas, nullptr, {}, nullptr);
    const bool ok = !FImpl->Painter || FImpl->Painter->end();
    FImpl->Painter.reset();
    FImpl->Device.reset();
    FPrinting = false;
    if (!ok) throw EPrinter(LoadStr(SPrintFailed));
}

void TPrinter::Abort()
{
    if (!FPrinting) return;
    CanvasSetSurface(*FCanvas, nullptr, {}, nullptr);
    FImpl->Page.EndPaint();
    if (FImpl->Painter) {
        FImpl->Device->abort();
        FImpl->Painter->end();
    }
    FImpl->Painter.reset();
    FImpl->Device.reset();
    FPrinting = false;
    FAborted = true;
}

TPrinter* Printer()
{
    static std::unique_ptr<TPrinter> printer = std::make_unique<TPrinter>();
    return printer.get();
}
