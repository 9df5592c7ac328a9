#pragma once
// The printer: pages drawn on a canvas with the chosen printer's device capabilities, so that
// one drawing walk serves the screen and paper. Lines, shapes and texts go onto the page as
// vector drawings through the painter of the print system or of a PDF file (fonts embedded);
// only pictures and raster modes that read the paper become pixels, call by call. A preview
// keeps each page as its drawing records, which draw themselves at any size.
#include <memory>
#include <string>
#include <vector>

#include "platform/gui/Graphics.h"
#include "platform/rtl/Exceptions.h"

HV_DECLARE_EXCEPTION(EPrinter, Exception)

enum TPrinterOrientation { poPortrait, poLandscape };

// A page a preview job kept: the sheet of paper with what was drawn on it.
class TPrinterPage : public TGraphic {
public:
    struct TImpl;
    explicit TPrinterPage(std::unique_ptr<TImpl> Impl);
    ~TPrinterPage() override;
    TPrinterPage(const TPrinterPage&) = delete;
    TPrinterPage& operator=(const TPrinterPage&) = delete;

    // The paper in the printer's dots.
    int GetWidth() const override;
    int GetHeight() const override;
    // A page keeps the size of its paper.
    void SetWidth(int) override {}
    void SetHeight(int) override {}
    bool GetEmpty() const override { return false; }
    // The sheet scaled into the rectangle; the paper itself is left as the canvas has it.
    void Draw(TCanvas& canvas, const TRect& rect) const override;
    // A page is made by printing, never read: EInvalidOperation.
    void LoadFromFile(const std::string& fileName) override;
    // The printable part as a picture file (see ToBitmap).
    void SaveToFile(const std::string& fileName) const override;
    std::unique_ptr<TGraphic> Clone() const override;
    // The printable part in pixels at the printer's resolution, on white, keeping the printer's
    // device capabilities.
    std::unique_ptr<TBitmap> ToBitmap() const;

private:
    std::unique_ptr<TImpl> FImpl;
};

class TPrinter : public TObject {
public:
    TPrinter();
    ~TPrinter() override;
    TPrinter(const TPrinter&) = delete;
    TPrinter& operator=(const TPrinter&) = delete;

    // The job's title in the spooler.
    std::string Title;
    // Where the pages go: a PDF file when set, else the chosen printer (the printer list's
    // current one, or the default one). The page keeps the chosen printer's geometry either way.
    std::string FileName;
    // Keeps the pages (Pages) and sends nothing to the printer.
    bool PreviewOnly = false;

    TPrinterOrientation GetOrientation() const { return FOrientation; }
    void SetOrientation(TPrinterOrientation v);
    // Dots per inch of the pages (300 unless set; not while printing).
    int GetResolution() const { return FResolution; }
    void SetResolution(int dpi);
    // Paper size in millimetres, portrait (A4 unless set; not while printing).
    void SetPaperSize(double widthMm, double heightMm);

    // Starts a job with its first page; raises EPrinter when the printer or file cannot be
    // opened (the PDF writer takes files only) or a job is running.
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
    // The chosen printer's device context with the paper, orientation and resolution set: the
    // page's canvas while printing, else a canvas that tells the device's capabilities and
    // measures texts but keeps no drawing.
    TCanvas& DeviceContext();

    // The pages of the last preview job.
    int PageCount() const { return static_cast<int>(Pages.size()); }
    std::vector<std::unique_ptr<TPrinterPage>> Pages;

    struct TImpl;

private:
    void PrepareFont();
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

// The paper of a page set-up in millimetres, upright, and the way it is turned.
struct TPageSetup {
    double WidthMm = 210, HeightMm = 297;
    TPrinterOrientation Orientation = poPortrait;
};

// What the system tells of its printers. The default one asks the print system and always
// adds the PDF writer ("PDF-файл") after the system's printers; it is the default printer of a
// machine that has none.
class TPrinterSystem {
public:
    virtual ~TPrinterSystem() = default;
    // Raises on a failure of the print system.
    virtual std::vector<std::string> PrinterNames() = 0;
    // Papers and bins of printer Index (-1 the default one); empty when the driver does not tell.
    virtual std::vector<TPrinterPaper> Papers(int Index) = 0;
    virtual std::vector<TPrinterPaper> Bins(int Index) = 0;
    // The edges of portrait paper that printer Index (-1 the default one) cannot reach, in
    // tenths of a millimetre (Left, Top, Right, Bottom); none unless the driver tells.
    virtual TRect UnprintableMargins(int /*Index*/) { return TRect{0, 0, 0, 0}; }
    // The position of the default printer in PrinterNames; -1 when there is none.
    virtual int DefaultPrinter() { return PrinterNames().empty() ? -1 : 0; }
    // Whether printer Index (-1 the default one) writes PDF files instead of paper.
    virtual bool WritesPdf(int /*Index*/) { return false; }
    // Runs the system's page set-up dialog for printer Index (-1 the default one) on Page; true,
    // with Page as the user left it, when the user confirmed it. Without a dialog of the system
    // nothing is shown.
    virtual bool SetupDialog(int /*Index*/, TPageSetup& /*Page*/) { return false; }
};

TPrinterSystem& PrinterSystem();
// Replaces the system's answers (nullptr restores the print system's own).
void SetPrinterSystem(std::unique_ptr<TPrinterSystem> System);
// The paper number of a paper size in millimetres (portrait); 0 for a size without one.
int16_t PaperNumberOfSize(double WidthMm, double HeightMm);
// The portrait size in millimetres of a paper number; false for a number without one.
bool PaperSizeOfNumber(int Number, double& WidthMm, double& HeightMm);

// The current printer: -1 the default one, else a position in PrinterNames.
int CurrentPrinterIndex();
// The printer jobs go to: the current one, else the default one; -1 when there is none.
int ChosenPrinterIndex();
// Raises EPrinter for an index that names no printer.
void SetCurrentPrinterIndex(int Index);
// The system's set-up dialog of the current printer on Page; true, with Page as the user left
// it, when confirmed.
bool ExecutePrinterSetupDialog(TPageSetup& Page);
