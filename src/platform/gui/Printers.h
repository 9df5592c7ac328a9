#pragma once
// The printer: pages drawn on a canvas with the printer's device capabilities, so that one
// drawing walk serves the screen and paper. Each page is drawn as pixels at the printer's
// resolution; at the end of the page it goes to the printer (or its PDF file), and, for a
// preview, it is kept as a page bitmap instead.
#include <memory>
#include <string>
#include <vector>

#include "platform/gui/Graphics.h"
#include "platform/rtl/Exceptions.h"

HV_DECLARE_EXCEPTION(EPrinter, Exception)

enum TPrinterOrientation { poPortrait, poLandscape };

class TPrinter : public TObject {
public:
    TPrinter();
    ~TPrinter() override;
    TPrinter(const TPrinter&) = delete;
    TPrinter& operator=(const TPrinter&) = delete;

    // The job's title in the spooler.
    std::string Title;
    // Where the pages go: a PDF file when set, else the system's default printer.
    std::string FileName;
    // Keeps the pages as bitmaps (Pages) and sends nothing to the printer.
    bool PreviewOnly = false;

    TPrinterOrientation GetOrientation() const { return FOrientation; }
    void SetOrientation(TPrinterOrientation v);
    // Dots per inch of the pages (300 unless set; not while printing).
    int GetResolution() const { return FResolution; }
    void SetResolution(int dpi);
    // Paper size in millimetres, portrait (A4 unless set; not while printing).
    void SetPaperSize(double widthMm, double heightMm);

    // Starts a job with its first page; raises EPrinter when the printer or file cannot be
    // opened or a job is running.
    void BeginDoc();
    void NewPage();
    void EndDoc();
    // Ends the job, dropping the page under way.
    void Abort();
    bool Printing() const { return FPrinting; }
    bool Aborted() const { return FAborted; }
    int PageNumber() const { return FPageNumber; }

    // The page's canvas (while printing): its size is the printable part of the paper.
    TCanvas* GetCanvas() const { return FCanvas.get(); }
    int PageWidth() const;
    int PageHeight() const;

    // The pages of the last preview job.
    int PageCount() const { return static_cast<int>(Pages.size()); }
    std::vector<std::unique_ptr<TBitmap>> Pages;

    struct TImpl;

private:
    void StartPage();
    void FinishPage();
    std::unique_ptr<TImpl> FImpl;
    std::unique_ptr<TCanvas> FCanvas;
    TPrinterOrientation FOrientation = poPortrait;
    int FResolution = 300;
    double FPaperWidthMm = 210, FPaperHeightMm = 297;
    bool FPrinting = false;
    bool FAborted = false;
    int FPageNumber = 0;
};

// The program's printer.
TPrinter* Printer();

// ---- the installed printers, their papers and bins
struct TPrinterPaper {
    std::string Name;
    int16_t Number = 0; // the paper numbers of the printer drivers: A4 9, A3 8, A5 11 ...
};

// What the system tells of its printers. The default one asks the print system; a machine
// that reports no printers gives empty lists.
class TPrinterSystem {
public:
    virtual ~TPrinterSystem() = default;
    // Raises on a failure of the print system.
    virtual std::vector<std::string> PrinterNames() = 0;
    // Papers and bins of printer Index (-1 the default one); empty when the driver does not tell.
    virtual std::vector<TPrinterPaper> Papers(int Index) = 0;
    virtual std::vector<TPrinterPaper> Bins(int Index) = 0;
    // The edges of the paper printer Index (-1 the default one) cannot reach, in tenths of a
    // millimetre (Left, Top, Right, Bottom); none unless the driver tells.
    virtual TRect UnprintableMargins(int /*Index*/) { return TRect{0, 0, 0, 0}; }
    // Runs the system's page set-up dialog for printer Index (-1 the default one); true when
    // the user confirmed it. Without a dialog of the system nothing is shown.
    virtual bool SetupDialog(int /*Index*/) { return false; }
};

TPrinterSystem& PrinterSystem();
// Replaces the system's answers (nullptr restores the print system's own).
void SetPrinterSystem(std::unique_ptr<TPrinterSystem> System);
// The paper number of a paper size in millimetres (portrait); 0 for a size without one.
int16_t PaperNumberOfSize(double WidthMm, double HeightMm);

// The current printer: -1 the default one, else a position in PrinterNames.
int CurrentPrinterIndex();
// Raises EPrinter for an index that names no printer.
void SetCurrentPrinterIndex(int Index);
// The system's set-up dialog of the current printer; true when confirmed.
bool ExecutePrinterSetupDialog();
