#include <QList>
#include <QPageSetupDialog>
#include <QPrinter>
#include <QPageSize>
#include <QPrinterInfo>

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

std::vector<QPrinterInfo> PrinterListInfos()
{
    EnsureQtApplication();
    const QList<QPrinterInfo> all = QPrinterInfo::availablePrinters();
    return {all.begin(), all.end()};
}

class TQtPrinterSystem : public TPrinterSystem {
public:
    std::vector<std::string> PrinterNames() override
    {
        std::vector<std::string> out;
        for (const QPrinterInfo& p : PrinterListInfos()) out.push_back(FromQString(p.printerName()));
        return out;
    }

    std::vector<TPrinterPaper> Papers(int Index) override
    {
        const std::vector<QPrinterInfo> all = PrinterListInfos();
        std::vector<TPrinterPaper> out;
        if (Index < -1 || Index >= static_cast<int>(all.size())) return out;
        const QPrinterInfo info = Index < 0 ? QPrinterInfo::defaultPrinter() : all[static_cast<size_t>(Index)];
        for (const QPageSize& size : info.supportedPageSizes()) {
            const QSizeF mm = size.size(QPageSize::Millimeter);
            out.push_back({FromQString(size.name()), PaperNumberOfSize(mm.width(), mm.height())});
        }
        return out;
    }

    // The print system does not tell the bins.
    std::vector<TPrinterPaper> Bins(int) override { return {}; }

    bool SetupDialog(int Index) override
    {
        const std::vector<QPrinterInfo> all = PrinterListInfos();
        if (Index < -1 || Index >= static_cast<int>(all.size())) return false;
        const QPrinterInfo info = Index < 0 ? QPrinterInfo::defaultPrinter() : all[static_cast<size_t>(Index)];
        if (info.isNull()) return false;
        QPrinter printer(info);
        QPageSetupDialog dialog(&printer);
        return dialog.exec() == QDialog::Accepted;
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

int CurrentPrinterIndex() { return PrinterListCurrent; }

bool ExecutePrinterSetupDialog() { return PrinterSystem().SetupDialog(PrinterListCurrent); }

void SetCurrentPrinterIndex(int Index)
{
    if (Index != -1 && (Index < 0 || Index >= static_cast<int>(PrinterSystem().PrinterNames().size())))
        throw EPrinter(LoadStr(SInvalidPrinter));
    PrinterListCurrent = Index;
}
