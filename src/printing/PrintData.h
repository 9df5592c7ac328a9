#pragma once
// Pages of text: the page layout, the print data that lays a document, the lines of a table or a
// group of print data out on pages, and the job that sends the pages to the printer, a PDF file
// or page bitmaps for a preview.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/EmptyValues.h"
#include "platform/rtl/Classes.h"

class TCanvas;
class TCustomItemViewFormat;
class TCustomTabData;
class TFont;
class TGroupPrintData;
class TLinesDataSource;
class TObjectStream16;
class TPrinter;
class TPrinterPage;
struct TPageSetup;
class TWinControl;

// The page set-up of a job. Margins and gutter in centimetres; paper sizes are the driver paper
// numbers (9 A4, 8 A3, 11 A5), orientation 1 portrait and 2 landscape.
class TPageLayOut : public TComponent {
public:
    explicit TPageLayOut(TComponent* AOwner = nullptr);
    ~TPageLayOut() override;

    TFont* const Font;
    TFont* const WaterMarkFont;
    int32_t PrinterIndex = -1;
    int32_t PaperSource = 1, PaperSize = 9, Orientation = 1;
    double MargL = 2, MargR = 2, MargT = 2, MargB = 2, Gutter = 0;
    int32_t PenWidth = 0;
    int32_t PenColor = 0;
    std::string WaterMark;
    bool PrintPageNumber = true, PrintHeader = true, PrintFooter = true;
    int32_t StartPageNo = 1;

    // A printer index as a choice gives it: NoPrinterIndex stays, any value that names no
    // installed printer (an empty choice among them) becomes -1, the default printer.
    void SetPrinterIndex(int32_t Value);
    // The margin and gutter setters keep the value held when given the empty real.
    void SetMargL(double Value);
    void SetMargR(double Value);
    void SetMargT(double Value);
    void SetMargB(double Value);
    void SetGutter(double Value);

    // Margins 2, no gutter, A4 portrait on the default printer, the print font, every page
    // decoration on, first page number 1; the printer's measures forgotten.
    virtual void Reset();
    void Assign(const TPageLayOut& Source);
    // The font under Prefix + "Font" and the page set-up under Prefix + "PageLayOut" of the
    // user's settings; the printer goes by its name. Values not stored keep what is held.
    void LoadFromSettings(const std::string& Prefix);
    void SaveToSettings(const std::string& Prefix) const;

    // Measures the chosen printer with the layout's paper and orientation, then raises each
    // margin to at least the edge the printer cannot reach on its side (never lowers one).
    // Nothing happens for PrinterIndex NoPrinterIndex or while the printer prints.
    virtual void UpdateFromPrinter();
    // The paper in tenths of a millimetre as last measured; before that the paper size's,
    // turned as the orientation says.
    int32_t PhysicalWidth() const;
    int32_t PhysicalHeight() const;
    // The printer's edges and printable part as last measured, in tenths of a millimetre;
    // EmptyInt until measured.
    int32_t PhysicalOffsetX = EmptyInt, PhysicalOffsetY = EmptyInt;
    int32_t PrintableWidth = EmptyInt, PrintableHeight = EmptyInt;
    // The edges the printer cannot reach, in tenths of a millimetre (0 until measured).
    int32_t GetLeftUnprintable() const;
    int32_t GetTopUnprintable() const;
    int32_t GetRightUnprintable() const;
    int32_t GetBottomUnprintable() const;
    // A printer index that keeps the layout off the printer.
    static constexpr int32_t NoPrinterIndex = static_cast<int32_t>(0x80000002u);

private:
    // The measured paper (EmptyInt until measured).
    int32_t FPhysicalWidth = EmptyInt, FPhysicalHeight = EmptyInt;
    std::unique_ptr<TFont> FFont, FWaterMarkFont;
};

// The page part of a layout as the project and parameters files keep it: the newer form (reals,
// 32-bit values, a 16-bit printer name and the page decorations) or the older one (margins in
// hundredths of a centimetre as 16-bit values, -32768 empty; 16-bit paper codes, 0xFFFF empty; an
// 8-bit printer name). Read whole before anything is taken.
struct TStoredPageLayOut16 {
    double Margins[5] = {2, 2, 2, 2, 0};  // top, bottom, left, right, gutter
    int32_t PenWidth = 0, PaperSize = 9, PaperSource = 1, Orientation = 1, StartPageNo = 1;
    bool PrintPageNumber = true, PrintHeader = true, PrintFooter = true;
    std::string Printer;
    void Read(TObjectStream16& S, bool NewForm);
    // Empty margins keep what the layout held; the printer goes by its name (-1 when this machine
    // has none of that name).
    void ApplyTo(TPageLayOut& L) const;
    // The newer form. A printer the machine lacks is written under StoredPrinterName.
    static void Write(TObjectStream16& S, const TPageLayOut& L, const std::string& StoredPrinterName);
};

// The layout of the table printouts as the project file keeps it.
class TPageLayOut16Interface : public TPageLayOut {
public:
    using TPageLayOut::TPageLayOut;
    // Reads the layout stored by a project file of the newer form (NewForm: versions 3.60 on) or
    // of the older one. The printer is looked up by name among the installed ones (-1 when it is
    // not installed). A record cut short raises the stream's read error.
    void Load16(TObjectStream16& S, bool NewForm);
    // Writes the newer form. A printer the machine lacks (index -1 after reading its name) is
    // written under the name read, so that the project keeps it.
    void Store16(TObjectStream16& S) const;
    // The printer's name as the record held it.
    std::string StoredPrinterName;
};

// The position of the installed printer of that name, -1 when none has it.
int32_t InstalledPrinterIndex(const std::string& Name);
// The name of the installed printer at Index; empty for -1 or a position past the list.
std::string InstalledPrinterName(int32_t Index);

// The name of the current printer, the default one's when none is chosen.
std::string CurrentPrinterName();
// Whether the current printer writes PDF files (its jobs always go to a file).
bool CurrentPrinterWritesPdf();
// A layout's paper and orientation as the printer set-up dialog shows them (empty values: A4
// portrait), and the set-up the user left there back on the layout: what changed is taken, a
// paper without a driver paper number leaves the paper size as it was.
TPageSetup PageSetupOf(const TPageLayOut& Layout);
void TakePageSetup(const TPageSetup& Page, TPageLayOut& Layout);
// Gives the printer a layout's paper size and orientation (empty values: A4 portrait), unless it
// prints; the print system keeps the bins to itself, so the paper source is not given.
void ApplyPrinterPaper(TPrinter& printer, int32_t Orientation, int32_t PaperSize);
// The no-printer flag as the installed printers give it now.
void RefreshNoPrinter();
// Asks for the file of a print job, starting from Name, with the title and help of the job's
// kind: files of Extension named by message FilesMsg, or PDF files when the current printer is
// the PDF writer. False when the user cancelled.
bool ExecuteJobFileDialog(std::string& Name, int HelpContext, uint32_t TitleMsg, uint32_t FilesMsg,
                          const std::string& Extension);
// Creates the print or plot file; when it cannot be written shows 2953 and answers true.
bool ReportUnwritablePrintFile(const std::string& FileName);

// Whether the project file being read keeps its page layout in the newer form.
bool ProjectKeepsNewPageLayOut();

// Pages First..Last (1-based, Last lowered to the page count), Copies times (collated: the
// whole range again; else each page again), PageSet 1 leaving out even positions and 2 odd
// ones. Aborted is asked before every sheet; OnSheet hears the page about to print.
struct TPrintJobPages {
    int32_t First = 1;
    int32_t Last = INT32_MAX;
    int32_t Copies = 1;
    bool Collate = true;
    int PageSet = 0;
    std::function<bool()> Aborted;
    std::function<void(int32_t Page)> OnSheet;
};

// The base of everything printed as pages: texts, layout, pagination and the three entries the
// user reaches (print, preview, format).
class TPrintData : public TComponent {
public:
    explicit TPrintData(TComponent* AOwner);
    ~TPrintData() override;

    virtual void SetHeader(const std::string& Text) { FHeader = Text; }
    virtual std::string GetHeader() const { return FHeader; }
    // Message 2910 "Страница" unless set.
    std::string Footer;
    std::string JobTitle;

    // The layout in effect: the group's while ParentPageLayOut is set and the data is in a group.
    TPageLayOut* GetPageLayOut() const;
    virtual void SetPageLayOut(TPageLayOut* Value);
    bool ParentPageLayOut = false;

    // Members of a group with Visible false and no view format are left out.
    bool Visible = true;
    int32_t PageCount = 0;
    // The job page of the data's first page inside a group.
    int32_t FirstPageIndex = 0;
    bool InUse = false;
    // A print job of this data is running.
    bool Printing = false;
    // Set after every job: a preview divides the pages again before it shows them.
    bool Repaginate = false;
    TGroupPrintData* Group = nullptr;  // not owned
    TCanvas* Canvas = nullptr;         // while printing

    virtual int32_t GetLinesCount() { return 0; }
    // Whether anything would be printed.
    virtual bool HasData() { return true; }

    // Measures the page on the canvas and, with Paginate, divides the data into pages.
    virtual bool BeginPrint(TCanvas& ACanvas, bool PaperOrigin, bool Paginate);
    // Draws the page (0-based) on Canvas.
    virtual void PrintPage(int32_t PageIndex);

    // Lays the pages out anew on a page of the layout's paper; answers PageCount.
    int32_t Recount();
    // The pages as a printer of the given resolution prints them (empty when nothing is printed).
    std::vector<std::unique_ptr<TPrinterPage>> RenderPages(int Dpi);
    // Prints every page to the PDF file, or to the printer when FileName is empty; false when
    // there is nothing to print. Printer failures raise EPrinter.
    bool PrintTo(const std::string& FileName);
    // The print command: 2944 without a printer driver; else OnPrint decides whether the job runs
    // (nothing prints without it).
    void ExecutePrint();
    // The job: the print dialog, then the chosen pages and copies to the printer or to a print
    // file. EPrinter 2634 without a layout.
    void Print();
    std::function<void(TObject* Sender, bool& UseDefaultProc)> OnPrint;
    // The print file of this run of the program, offered to the next job.
    static std::string& PrintFileName();
    // Asks for a print file starting from Name; false when the user cancelled.
    static bool ExecutePrintFileDialog(std::string& Name);
    // The format command: the layout's dialog (orientation and paper) with the control
    // OnPrintFormat gives; an OK takes the choices and fires OnFormatChanged, a cancel puts the
    // layout's printer, paper and tray back as they were. Answers whether it was OK.
    bool PrintFormat();

    std::function<void(TPrintData* Sender, TWinControl* Host, TWinControl*& FormatControl)> OnPrintFormat;
    std::function<void(TObject* Sender)> OnFormatChanged;
    // Answers the format dialog in place of the user (nil: the dialog is shown).
    static std::function<int(TWinControl* Dialog)>& FormatDialogRunner();

    // Which parts of the data are printed, edited on the format dialog's first page; for a
    // group member it names the member there. Not owned.
    TCustomItemViewFormat* ViewFormat = nullptr;
    // The format in effect: the one set above, else the data's own (a table's, the error list's,
    // a group's); none when nothing can be chosen.
    virtual TCustomItemViewFormat* GetViewFormat() { return ViewFormat; }

    // What the table commands pass (source and the selection-or-all mode).
    TCustomTabData* TabSource = nullptr;  // not owned
    uint8_t Mode = 0;

protected:
    // Makes the layout's printer current and measures it (margins raised to its edges).
    void MeasurePrinter();
    void RunJob(TPrinter& P, const TPrintJobPages& Pages = TPrintJobPages());
    std::string FHeader;
    TPageLayOut* FPageLayOut = nullptr;  // not owned
    bool FPaperOrigin = false;
    int32_t FTotalLines = 0;
};

// A page framed by header, body and footer.
class TDocPrintData : public TPrintData {
public:
    using TPrintData::TPrintData;
    int32_t BodyHeight = 0, BodyWidth = 0, LineHeight = 0, CharWidth = 0, RuleGap = 0;
    double ScaleX = 1, ScaleY = 1;

    bool BeginPrint(TCanvas& ACanvas, bool PaperOrigin, bool Paginate) override;
    void PrintPage(int32_t PageIndex) override;

protected:
    virtual void PrintHeaderArea(int32_t PageIndex);
    virtual void PrintFooterArea(int32_t PageIndex);
    virtual int32_t GetFooterHeight();
    virtual int32_t GetHeaderHeight();
    virtual void PrintWaterMark(int32_t PageIndex);
    virtual void PrintBody(int32_t PageIndex) {}
};

// The lines of a line data source, divided into pages.
class TLinesPrintData : public TDocPrintData {
public:
    explicit TLinesPrintData(TComponent* AOwner);
    ~TLinesPrintData() override;

    TLinesDataSource* GetLinesData() const { return LinesSource; }
    void SetLinesData(TLinesDataSource* Value);
    // The data's header lines head every page.
    bool Showheader = true;
    int32_t LinesPerPage = 0;
    std::vector<int32_t> PageStarts;

    std::string GetHeader() const override;
    int32_t GetLinesCount() override;
    bool HasData() override;
    bool BeginPrint(TCanvas& ACanvas, bool PaperOrigin, bool Paginate) override;
    // The table's or the error list's format when the lines come from one of them.
    TCustomItemViewFormat* GetViewFormat() override;

    TLinesDataSource* LinesSource = nullptr;  // not owned

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override;
    void PrintBody(int32_t PageIndex) override;

private:
    int32_t LinePitch() const;
    int32_t ReferenceLinesPerPage();
    int32_t HeaderLineCount();
    void DrawLine(int32_t Row, uint16_t Style, int32_t Left, int32_t Top, int32_t Bottom, int32_t DigitWidth,
                  int32_t TextHeight);
    bool DividePage(bool& Done);
    int32_t FLinesCount = 0;
    // The widest printed line of a table in characters (0 for other lines), taken by BeginPrint.
    int32_t FPrintedWidth = 0;
};

// Print data printed one after the other as one job with running page numbers.
class TGroupPrintData : public TDocPrintData {
public:
    explicit TGroupPrintData(TComponent* AOwner);
    ~TGroupPrintData() override;

    // Raises EPrinter 2633 when the member is in another group.
    void AddPrintData(TPrintData* Member);
    void RemovePrintData(TPrintData* Member);
    void ClearMembers();
    // The members that print: those whose view format shows them, or without one those with
    // Visible set. The members' formats that the format dialog offers become the items of the
    // group's own format.
    void UpdateVisibleMembers();
    // The group's format (made by UpdateVisibleMembers); its caption is the group's header.
    TCustomItemViewFormat* GetViewFormat() override;
    const std::vector<TPrintData*>& Members() const { return FMembers; }
    const std::vector<TPrintData*>& VisibleMembers() const { return FVisible; }

    void SetPageLayOut(TPageLayOut* Value) override;
    bool HasData() override { return !FVisible.empty(); }
    int32_t GetLinesCount() override;
    bool BeginPrint(TCanvas& ACanvas, bool PaperOrigin, bool Paginate) override;
    void PrintPage(int32_t PageIndex) override;
    // The member that prints the job page, or none.
    TPrintData* GetPageData(int32_t PageIndex) const;

private:
    void ClearViewFormatItems();
    std::vector<TPrintData*> FMembers;
    std::vector<TPrintData*> FVisible;
    std::unique_ptr<TCustomItemViewFormat> FViewFormat;
};
