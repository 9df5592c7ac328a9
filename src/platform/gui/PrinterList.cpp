#include <QList>
#include <QPageSetupDialog>
#include <QPrinter>
#include <QPageSize>
#include <QPrinterInfo>

#include <algorithm>
#include <cmath>

#include "platform/gui/GuiInternal.h"
#include "platform/gui/Printers.h"
#include "platform/rtl/RtlConsts.h"
#include "platform/rtl/StrTables.h"

namespace {

struct TPaperNumberEntry {
    double Width, Height;
    int16_t Number;
};

// The driver paper numbers of the sizes the program's users print on.
constexpr TPaperNumberEntry kPaperNumbers[] = {
    {215.9, 279.4, 1},  {279.4, 431.8, 3},  {431.8, 279.4, 4}, {215.9, 355.6, 5}, {139.7, 215.9, 6},
    {184.15, 266.7, 7}, {297, 420, 8},      {210, 297, 9},     {148, 210, 11},    {250, 353, 12},
    {182, 257, 13},     {215.9, 330.2, 14}, {104.8, 241.3, 20}, {110, 220, 27},   {162, 229, 28},
    {105, 148, 70},     {420, 594, 66},
};

// The PDF writer as desktop programs on this system name it.
constexpr const char* kPdfWriterName = "PDF-файл";

// The papers the PDF writer offers.
constexpr QPageSize::PageSizeId kPdfPapers[] = {QPageSize::A3, QPageSize::A4, QPageSize::A5, QPageSize::B5,
                                                QPageSize::Letter, QPageSize::Legal};

std::vector<QPrinterInfo> PrinterListInfos()
{
    EnsureQtApplication();
    const QList<QPrinterInfo> all = QPrinterInfo::availablePrinters();
    return {all.begin(), all.end()};
}

TPrinterPaper PaperOf(const QPageSize& size)
{
    const QSizeF mm = size.size(QPageSize::Millimeter);
    return {FromQString(size.name()), PaperNumberOfSize(mm.width(), mm.height())};
}

// The print system's printers, then the PDF writer.
class TQtPrinterSystem : public TPrinterSystem {
public:
    std::vector<std::string> PrinterNames() override
    {
        std::vector<std::string> out;
        for (const QPrinterInfo& p : PrinterListInfos()) out.push_back(FromQString(p.printerName()));
        out.push_back(kPdfWriterName);
        return out;
    }

    int DefaultPrinter() override
    {
        const std::vector<QPrinterInfo> all = PrinterListInfos();
        const QString name = QPrinterInfo::defaultPrinterName();
        for (size_t i = 0; i < all.size(); ++i)
            if (!name.isEmpty() && all[i].printerName() == name) return static_cast<int>(i);
        return static_cast<int>(all.size());
    }

    bool WritesPdf(int Index) override
    {
        const int at = Index < 0 ? DefaultPrinter() : Index;
        return at == static_cast<int>(PrinterListInfos().size());
    }

    std::vector<TPrinterPaper> Papers(int Index) override
    {
        std::vector<TPrinterPaper> out;
        if (WritesPdf(Index)) {
            for (QPageSize::PageSizeId id : kPdfPapers) out.push_back(PaperOf(QPageSize(id)));
            return out;
        }
        const QPrinterInfo info = SystemPrinter(Index);
        for (const QPageSize& size : info.supportedPageSizes()) out.push_back(PaperOf(size));
        return out;
    }

    // The print system does not tell the bins.
    std::vector<TPrinterPaper> Bins(int) override { return {}; }

    TRect UnprintableMargins(int Index) override
    {
        const QPrinterInfo info = SystemPrinter(Index);
        if (info.isNull()) return TRect{0, 0, 0, 0};
        QPrinter printer(info);
        printer.setPageOrientation(QPageLayout::Portrait);
        QPageLayout layout = printer.pageLayout();
        layout.setUnits(QPageLayout::Millimeter);
        const QMarginsF mm = layout.minimumMargins();
        auto tenths = [](double v) { return static_cast<int>(std::nearbyint(v * 10)); };
        return TRect{tenths(mm.left()), tenths(mm.top()), tenths(mm.right()), tenths(mm.bottom())};
    }

    bool SetupDialog(int Index, TPageSetup& Page) override
    {
        QPrinter printer(QPrinter::HighResolution);
        if (WritesPdf(Index)) {
            printer.setOutputFormat(QPrinter::PdfFormat);
        } else {
            const QPrinterInfo info = SystemPrinter(Index);
            if (info.isNull()) return false;
            printer.setPrinterName(info.printerName());
        }
        printer.setPageSize(QPageSize(QSizeF(Page.WidthMm, Page.HeightMm), QPageSize::Millimeter));
        printer.setPageOrientation(Page.Orientation == poLandscape ? QPageLayout::Landscape : QPageLayout::Portrait);
        QPageSetupDialog dialog(&printer);
        if (dialog.exec() != QDialog::Accepted) return false;
        const QPageLayout layout = printer.pageLayout();
        const QSizeF mm = layout.pageSize().size(QPageSize::Millimeter);
        Page.WidthMm = std::min(mm.width(), mm.height());
        Page.HeightMm = std::max(mm.width(), mm.height());
        Page.Orientation = layout.orientation() == QPageLayout::Landscape ? poLandscape : poPortrait;
        return true;
    }

private:
    // The print system's printer at Index (-1 the default one); null for the PDF writer and
    // for a position past the list.
    QPrinterInfo SystemPrinter(int Index)
    {
        const std::vector<QPrinterInfo> all = PrinterListInfos();
        const int at = Index < 0 ? DefaultPrinter() : Index;
        return at >= 0 && at < static_cast<int>(all.size()) ? all[static_cast<size_t>(at)] : QPrinterInfo();
    }
};

std::unique_ptr<TPrinterSystem>& PrinterSystemSlot()
{
    static std::unique_ptr<TPrinterSystem> slot;
    return slot;
}

int PrinterListCurrent = -1;

} // namespace

TPrinterSystem& PrinterSystem()
{
    auto& slot = PrinterSystemSlot();
    if (!slot) slot = std::make_unique<TQtPrinterSystem>();
    return *slot;
}

void SetPrinterSystem(std::unique_ptr<TPrinterSystem> System)
{
    PrinterSystemSlot() = std::move(System);
    PrinterListCurrent = -1;
}

int16_t PaperNumberOfSize(double WidthMm, double HeightMm)
{
    for (const TPaperNumberEntry& e : kPaperNumbers)
        if (std::fabs(e.Width - WidthMm) < 1 && std::fabs(e.Height - HeightMm) < 1) return e.Number;
    return 0;
}

bool PaperSizeOfNumber(int Number, double& WidthMm, double& HeightMm)
{
    for (const TPaperNumberEntry& e : kPaperNumbers)
        if (e.Number == Number) {
            WidthMm = e.Width;
            HeightMm = e.Height;
            return true;
        }
    return false;
}

int CurrentPrinterIndex() { return PrinterListCurrent; }

int ChosenPrinterIndex() { return PrinterListCurrent >= 0 ? PrinterListCurrent : PrinterSystem().DefaultPrinter(); }

bool ExecutePrinterSetupDialog(TPageSetup& Page) { return PrinterSystem().SetupDialog(PrinterListCurrent, Page); }

void SetCurrentPrinterIndex(int Index)
{
    if (Index != -1 && (Index < 0 || Index >= static_cast<int>(PrinterSystem().PrinterNames().size())))
        throw EPrinter(LoadStr(SInvalidPrinter));
    PrinterListCurrent = Index;
}
