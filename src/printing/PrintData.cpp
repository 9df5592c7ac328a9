#include "printing/PrintData.h"

#include <algorithm>
#include <cmath>

#include "controls/PrintDialogs.h"
#include "controls/LinesDataSource.h"
#include "datafw/JwDB.h"
#include "datafw/LookUpKinds.h"
#include "datafw/JwDBCheck.h"
#include "datafw/JwDBCombo.h"
#include "datafw/JwDBEdit.h"
#include "datafw/ViewFormat.h"
#include "foundation/DrawRoutines.h"
#include "foundation/EmptyValues.h"
#include "foundation/FileRoutines.h"
#include "foundation/HvFileStream.h"
#include "foundation/MessageIds.h"
#include "foundation/ObjStream16.h"
#include "foundation/StreamValues16.h"
#include "foundation/Tools.h"
#include "foundation/Imprint.h"
#include "foundation/MsgBox.h"
#include "foundation/SharedUtils.h"
#include "foundation/Settings.h"
#include "platform/gui/BitBtn.h"
#include "platform/gui/Edits.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/FileDialogs.h"
#include "platform/gui/Notebooks.h"
#include "platform/gui/StdCtrls.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Graphics.h"
#include "platform/gui/Printers.h"
#include "platform/gui/RadioButton.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/StrTables.h"
#include "printing/DMPrinting.h"
#include "printing/FPrintFormat.h"
#include "platform/rtl/SysUtils.h"
#include "tables/TabData.h"
#include "tables/TabViewFormat.h"

namespace {

constexpr uint32_t PrintFooterMsg = 2910;
constexpr uint32_t PrintNoLayoutMsg = 2632;
constexpr uint32_t PrintMarginsMsg = 2680;
constexpr uint32_t NoPrinterMsg = 2944;
constexpr uint32_t PrintNoLayoutNamedMsg = 2634;
constexpr uint32_t PrintingPageMsg = 2641;
constexpr uint32_t PrintToFileMsg = 2883;
constexpr uint32_t PrintFilesMsg = 2884;
constexpr uint32_t AllFilesMsg = 2854;
constexpr int PrintFileHelpContext = 60170;

int Rnd(double v) { return static_cast<int>(std::nearbyint(v)); }

// The font in its points on the canvas's resolution.
void SetPrintFont(TCanvas& c, const TFont& f)
{
    const int points = f.GetSize();
    c.Font->Assign(f);
    c.Font->SetSize(points);
}

void PrintRule(TCanvas& c, int x1, int y, int x2)
{
    c.MoveTo(x1, y);
    c.LineTo(x2, y);
}

// Text drawn with its top centred on x.
void CentredText(TCanvas& c, int x, int y, const std::string& text)
{
    c.Brush->SetStyle(bsClear);
    c.TextOut(x - c.TextWidth(text) / 2, y, text);
    c.Brush->SetStyle(bsSolid);
}

}  // namespace

// The name of the current printer, the default one's when none is chosen.
std::string CurrentPrinterName()
{
    try {
        const std::vector<std::string> names = PrinterSystem().PrinterNames();
        const int index = ChosenPrinterIndex();
        return index >= 0 && index < static_cast<int>(names.size()) ? names[static_cast<size_t>(index)] : std::string();
    } catch (const std::exception&) {
        return {};
    }
}

bool CurrentPrinterWritesPdf()
{
    try {
        return PrinterSystem().WritesPdf(CurrentPrinterIndex());
    } catch (const std::exception&) {
        return false;
    }
}

// The no-printer flag as the installed printers give it now.
void RefreshNoPrinter()
{
    try {
        NoPrinter = PrinterSystem().PrinterNames().empty();
    } catch (const std::exception&) {
        NoPrinter = true;
    }
}

bool ReportUnwritablePrintFile(const std::string& FileName)
{
    // Probed as the job will replace it (and only when it has printed its pages): the file and
    // its folder must take a new file.
    try {
        TFileReplacement probe(FileName);
    } catch (const EFileReplaceError& e) {
        if (e.ReadOnly())
            ShowErrorFmtById(MsgCannotSave, {FileName});
        else
            ShowError(e.Message);
        return true;
    }
    return false;
}

// ---------------------------------------------------------------- page layout

TPageLayOut::TPageLayOut(TComponent* AOwner)
    : TComponent(AOwner), Font(new TFont), WaterMarkFont(new TFont), FFont(Font), FWaterMarkFont(WaterMarkFont)
{
    WaterMarkFont->SetName("Tahoma");
    WaterMarkFont->SetStyle(fsBold);
    WaterMarkFont->SetColor(clSilver);
    WaterMarkFont->SetCharset(EASTEUROPE_CHARSET);
    Reset();
}

TPageLayOut::~TPageLayOut() = default;

void TPageLayOut::Reset()
{
    FPhysicalWidth = FPhysicalHeight = PhysicalOffsetX = PhysicalOffsetY = PrintableWidth = PrintableHeight = EmptyInt;
    MargL = MargR = MargT = MargB = 2;
    Gutter = 0;
    PenWidth = 0;
    PenColor = clBlack;
    PaperSource = 1;
    PaperSize = 9;
    Orientation = 1;
    PrinterIndex = -1;
    // Table lines are laid out in character cells: a fixed-pitch face keeps their columns.
    Font->SetName("Courier New");
    Font->SetSize(9);
    Font->SetStyle(0);
    Font->SetColor(clBlack);
    // The watermark keeps its face; only its size follows the font.
    WaterMarkFont->SetSize(4 * Font->GetSize());
    PrintPageNumber = PrintHeader = PrintFooter = true;
    StartPageNo = 1;
}

void TPageLayOut::Assign(const TPageLayOut& Source)
{
    if (&Source == this) return;
    Font->Assign(*Source.Font);
    Font->SetSize(Source.Font->GetSize());
    WaterMarkFont->Assign(*Source.WaterMarkFont);
    WaterMarkFont->SetSize(Source.WaterMarkFont->GetSize());
    PrinterIndex = Source.PrinterIndex;
    PaperSource = Source.PaperSource;
    PaperSize = Source.PaperSize;
    Orientation = Source.Orientation;
    MargL = Source.MargL;
    MargR = Source.MargR;
    MargT = Source.MargT;
    MargB = Source.MargB;
    Gutter = Source.Gutter;
    PenWidth = Source.PenWidth;
    PenColor = Source.PenColor;
    WaterMark = Source.WaterMark;
    PrintPageNumber = Source.PrintPageNumber;
    PrintHeader = Source.PrintHeader;
    PrintFooter = Source.PrintFooter;
    StartPageNo = Source.StartPageNo;
}

void TPageLayOut::SetPrinterIndex(int32_t Value)
{
    if (Value != NoPrinterIndex) {
        int32_t installed = 0;
        try {
            installed = static_cast<int32_t>(PrinterSystem().PrinterNames().size());
        } catch (const std::exception&) {
        }
        if (Value < -1 || Value >= installed) Value = -1;
    }
    PrinterIndex = Value;
}

void TPageLayOut::SetMargL(double Value)
{
    if (Value != EmptyReal) MargL = Value;
}

void TPageLayOut::SetMargR(double Value)
{
    if (Value != EmptyReal) MargR = Value;
}

void TPageLayOut::SetMargT(double Value)
{
    if (Value != EmptyReal) MargT = Value;
}

void TPageLayOut::SetMargB(double Value)
{
    if (Value != EmptyReal) MargB = Value;
}

void TPageLayOut::SetGutter(double Value)
{
    if (Value != EmptyReal) Gutter = Value;
}

// ---------------------------------------------------------------- stored page layout

int32_t InstalledPrinterIndex(const std::string& Name)
{
    std::vector<std::string> names;
    try {
        names = PrinterSystem().PrinterNames();
    } catch (const std::exception&) {
        return -1;
    }
    const auto it = std::find(names.begin(), names.end(), Name);
    return it == names.end() ? -1 : static_cast<int32_t>(it - names.begin());
}

std::string InstalledPrinterName(int32_t Index)
{
    if (Index < 0) return {};
    try {
        const std::vector<std::string> names = PrinterSystem().PrinterNames();
        if (Index < static_cast<int32_t>(names.size())) return names[static_cast<size_t>(Index)];
    } catch (const std::exception&) {
    }
    return {};
}

namespace {

// Tenths of a millimetre of the older form in centimetres; -32768 is the empty real.
double OlderMargin(int16_t v) { return v == EmptySmallInt ? EmptyReal : v / 100.0; }

// A 16-bit code of the older form; 0xFFFF is the empty integer.
int32_t OlderCode(uint16_t v) { return v == EmptyWord ? EmptyInt : static_cast<int32_t>(v); }

}  // namespace

bool ProjectKeepsNewPageLayOut() { return ProjectFileTable16.VersionIndex < 3; }

// ---------------------------------------------------------------- layout in the settings

void TPageLayOut::LoadFromSettings(const std::string& Prefix)
{
    const std::string font = Prefix + "Font", page = Prefix + "PageLayOut";
    const std::string name = SettingsReadString(font, "Name", ssUserVersion, Font->GetName());
    if (!name.empty()) Font->SetName(name);
    const int32_t size = SettingsReadInteger(font, "Size", ssUserVersion, Font->GetSize());
    Font->SetSize(size <= 0 ? 10 : std::min(size, 1638));
    Font->SetStyle(static_cast<TFontStyles>(SettingsReadByte(font, "Style", ssUserVersion, Font->GetStyle()) & 0x0F));
    SetMargT(SettingsReadFloat(page, "MargT", ssUserVersion, MargT));
    SetMargB(SettingsReadFloat(page, "MargB", ssUserVersion, MargB));
    SetMargL(SettingsReadFloat(page, "MargL", ssUserVersion, MargL));
    SetMargR(SettingsReadFloat(page, "MargR", ssUserVersion, MargR));
    SetGutter(SettingsReadFloat(page, "Gutter", ssUserVersion, Gutter));
    PenWidth = std::clamp(SettingsReadInteger(page, "PenWidth", ssUserVersion, PenWidth), 0, 100);
    PaperSize = SettingsReadInteger(page, "PaperSize", ssUserVersion, PaperSize);
    PaperSource = SettingsReadInteger(page, "PaperSource", ssUserVersion, PaperSource);
    const int32_t orientation = SettingsReadInteger(page, "Orientation", ssUserVersion, Orientation);
    if (orientation == 1 || orientation == 2) Orientation = orientation;
    PrintPageNumber = SettingsReadBool(page, "PrintPageNumber", ssUserVersion, PrintPageNumber);
    PrintHeader = SettingsReadBool(page, "PrintHeader", ssUserVersion, PrintHeader);
    PrintFooter = SettingsReadBool(page, "PrintFooter", ssUserVersion, PrintFooter);
    StartPageNo = std::max(0, SettingsReadInteger(page, "StartPageNo", ssUserVersion, StartPageNo));
    // The printer by its name: one no longer installed leaves the default printer.
    const std::string printer = SettingsReadString(page, "Printer", ssUserVersion, "");
    if (!printer.empty()) PrinterIndex = InstalledPrinterIndex(printer);
}

void TPageLayOut::SaveToSettings(const std::string& Prefix) const
{
    const std::string font = Prefix + "Font", page = Prefix + "PageLayOut";
    SettingsWriteString(Font->GetName(), font, "Name", ssUserVersion);
    SettingsWriteInteger(Font->GetSize(), font, "Size", ssUserVersion);
    SettingsWriteByte(static_cast<uint8_t>(Font->GetStyle()), font, "Style", ssUserVersion);
    const std::pair<const char*, double> reals[] = {
        {"MargT", MargT}, {"MargB", MargB}, {"MargL", MargL}, {"MargR", MargR}, {"Gutter", Gutter}};
    for (const auto& [name, value] : reals) SettingsWriteFloat(value, page, name, ssUserVersion);
    const std::pair<const char*, int32_t> integers[] = {{"PenWidth", PenWidth},
                                                        {"PaperSize", PaperSize},
                                                        {"PaperSource", PaperSource},
                                                        {"Orientation", Orientation},
                                                        {"StartPageNo", StartPageNo}};
    for (const auto& [name, value] : integers) SettingsWriteInteger(value, page, name, ssUserVersion);
    SettingsWriteBool(PrintPageNumber, page, "PrintPageNumber", ssUserVersion);
    SettingsWriteBool(PrintHeader, page, "PrintHeader", ssUserVersion);
    SettingsWriteBool(PrintFooter, page, "PrintFooter", ssUserVersion);
    const std::string printer = InstalledPrinterName(PrinterIndex);
    SettingsWriteString(printer, page, "Printer", ssUserVersion);
}

void TStoredPageLayOut16::Read(TObjectStream16& S, bool NewForm)
{
    if (NewForm) {
        for (double& m : Margins) m = ReadValue16<double>(S);
        PenWidth = ReadValue16<int32_t>(S);
        PaperSize = ReadValue16<int32_t>(S);
        PaperSource = ReadValue16<int32_t>(S);
        Orientation = ReadValue16<int32_t>(S);
        Printer = S.ReadStr();
        PrintPageNumber = ReadValue16<uint8_t>(S) != 0;
        PrintHeader = ReadValue16<uint8_t>(S) != 0;
        PrintFooter = ReadValue16<uint8_t>(S) != 0;
        StartPageNo = ReadValue16<int32_t>(S);
    } else {
        for (double& m : Margins) m = OlderMargin(ReadValue16<int16_t>(S));
        PaperSize = OlderCode(ReadValue16<uint16_t>(S));
        PaperSource = OlderCode(ReadValue16<uint16_t>(S));
        Orientation = OlderCode(ReadValue16<uint16_t>(S));
        Printer = S.ReadShortStr();
    }
}

void TStoredPageLayOut16::ApplyTo(TPageLayOut& L) const
{
    L.SetMargT(Margins[0]);
    L.SetMargB(Margins[1]);
    L.SetMargL(Margins[2]);
    L.SetMargR(Margins[3]);
    L.SetGutter(Margins[4]);
    L.PenWidth = PenWidth;
    L.PaperSize = PaperSize;
    L.PaperSource = PaperSource;
    L.Orientation = Orientation;
    L.PrinterIndex = InstalledPrinterIndex(Printer);
    L.PrintPageNumber = PrintPageNumber;
    L.PrintHeader = PrintHeader;
    L.PrintFooter = PrintFooter;
    L.StartPageNo = StartPageNo;
}

void TStoredPageLayOut16::Write(TObjectStream16& S, const TPageLayOut& L, const std::string& StoredPrinterName)
{
    for (double m : {L.MargT, L.MargB, L.MargL, L.MargR, L.Gutter}) WriteValue16(S, m);
    WriteValue16(S, L.PenWidth);
    WriteValue16(S, L.PaperSize);
    WriteValue16(S, L.PaperSource);
    WriteValue16(S, L.Orientation);
    std::string printer = InstalledPrinterName(L.PrinterIndex);
    if (printer.empty() && L.PrinterIndex == -1 && !StoredPrinterName.empty() &&
        InstalledPrinterIndex(StoredPrinterName) == -1)
        printer = StoredPrinterName;
    if (printer.empty()) printer = " ";
    S.WriteStr(printer);
    WriteValue16<uint8_t>(S, L.PrintPageNumber ? 1 : 0);
    WriteValue16<uint8_t>(S, L.PrintHeader ? 1 : 0);
    WriteValue16<uint8_t>(S, L.PrintFooter ? 1 : 0);
    WriteValue16(S, L.StartPageNo);
}

void TPageLayOut16Interface::Load16(TObjectStream16& S, bool NewForm)
{
    // Every value is read before any is taken, so a record cut short changes nothing.
    TStoredPageLayOut16 stored;
    stored.Read(S, NewForm);
    stored.ApplyTo(*this);
    StoredPrinterName = stored.Printer;
}

void TPageLayOut16Interface::Store16(TObjectStream16& S) const { TStoredPageLayOut16::Write(S, *this, StoredPrinterName); }

namespace {

bool Portrait(int32_t Orientation) { return Orientation == 1 || Orientation == EmptyInt || Orientation == EmptyWord; }

// Paper of a driver paper number in millimetres, turned as the orientation says (A4 for a
// number not known).
std::pair<double, double> PaperOfNumber(int32_t Number, int32_t Orientation)
{
    double w = 210, h = 297;
    PaperSizeOfNumber(Number, w, h);
    return Portrait(Orientation) ? std::pair{w, h} : std::pair{h, w};
}

}  // namespace

TPageSetup PageSetupOf(const TPageLayOut& Layout)
{
    TPageSetup page;
    const int32_t size = Layout.PaperSize == EmptyInt || Layout.PaperSize == EmptyWord ? 9 : Layout.PaperSize;
    const auto paper = PaperOfNumber(size, 1);
    page.WidthMm = paper.first;
    page.HeightMm = paper.second;
    page.Orientation = Portrait(Layout.Orientation) ? poPortrait : poLandscape;
    return page;
}

void TakePageSetup(const TPageSetup& Page, TPageLayOut& Layout)
{
    const TPageSetup held = PageSetupOf(Layout);
    if (Page.Orientation != held.Orientation) Layout.Orientation = Page.Orientation == poLandscape ? 2 : 1;
    // A paper without a number of its own keeps the one held.
    const int16_t number = PaperNumberOfSize(Page.WidthMm, Page.HeightMm);
    if (number != 0 && number != PaperNumberOfSize(held.WidthMm, held.HeightMm)) Layout.PaperSize = number;
}

void ApplyPrinterPaper(TPrinter& printer, int32_t Orientation, int32_t PaperSize)
{
    if (printer.Printing()) return;
    if (PaperSize == EmptyInt || PaperSize == EmptyWord) PaperSize = 9;
    const auto paper = PaperOfNumber(PaperSize, 1);
    printer.SetPaperSize(paper.first, paper.second);
    printer.SetOrientation(Portrait(Orientation) ? poPortrait : poLandscape);
}

int32_t TPageLayOut::PhysicalWidth() const
{
    return FPhysicalWidth != EmptyInt ? FPhysicalWidth : Rnd(PaperOfNumber(PaperSize, Orientation).first * 10);
}

int32_t TPageLayOut::PhysicalHeight() const
{
    return FPhysicalHeight != EmptyInt ? FPhysicalHeight : Rnd(PaperOfNumber(PaperSize, Orientation).second * 10);
}

int32_t TPageLayOut::GetLeftUnprintable() const { return PhysicalOffsetX != EmptyInt ? PhysicalOffsetX : 0; }
int32_t TPageLayOut::GetTopUnprintable() const { return PhysicalOffsetY != EmptyInt ? PhysicalOffsetY : 0; }

int32_t TPageLayOut::GetRightUnprintable() const
{
    if (PrintableWidth == EmptyInt || PhysicalOffsetX == EmptyInt) return 0;
    return PhysicalWidth() - PrintableWidth - PhysicalOffsetX;
}

int32_t TPageLayOut::GetBottomUnprintable() const
{
    if (PrintableHeight == EmptyInt || PhysicalOffsetY == EmptyInt) return 0;
    return PhysicalHeight() - PrintableHeight - PhysicalOffsetY;
}

void TPageLayOut::UpdateFromPrinter()
{
    TPrinter& printer = *Printer();
    if (PrinterIndex == NoPrinterIndex || printer.Printing()) return;
    ApplyPrinterPaper(printer, Orientation, PaperSize);
    // The device's dots counted in tenths of a millimetre. The printer's device context is
    // made from what the print system tells, so measuring always has one.
    struct TMeasured {
        int32_t Width, Height, OffsetX, OffsetY, PrintableW, PrintableH;
    };
    auto measure = [&printer] {
        TCanvas& dc = printer.DeviceContext();
        const double dotsX = GetDeviceCaps(dc, LOGPIXELSX) / 254.0, dotsY = GetDeviceCaps(dc, LOGPIXELSY) / 254.0;
        auto tenths = [](int dots, double per) { return per > 0 ? Rnd(dots / per) : 0; };
        return TMeasured{tenths(GetDeviceCaps(dc, PHYSICALWIDTH), dotsX), tenths(GetDeviceCaps(dc, PHYSICALHEIGHT), dotsY),
                         tenths(GetDeviceCaps(dc, PHYSICALOFFSETX), dotsX), tenths(GetDeviceCaps(dc, PHYSICALOFFSETY), dotsY),
                         GetDeviceCaps(dc, HORZSIZE) * 10, GetDeviceCaps(dc, VERTSIZE) * 10};
    };
    TMeasured m = measure();
    if (m.Width < 2 || m.Height < 2) {
        Reset();
        ApplyPrinterPaper(printer, Orientation, PaperSize);
        m = measure();
    }
    FPhysicalWidth = m.Width;
    FPhysicalHeight = m.Height;
    PhysicalOffsetX = m.OffsetX;
    PhysicalOffsetY = m.OffsetY;
    PrintableWidth = m.PrintableW;
    PrintableHeight = m.PrintableH;
    MargL = std::max(MargL, GetLeftUnprintable() / 100.0);
    MargR = std::max(MargR, GetRightUnprintable() / 100.0);
    MargT = std::max(MargT, GetTopUnprintable() / 100.0);
    MargB = std::max(MargB, GetBottomUnprintable() / 100.0);
}

// ---------------------------------------------------------------- print data

TPrintData::TPrintData(TComponent* AOwner) : TComponent(AOwner), Footer(LoadStr(PrintFooterMsg)) {}

TPrintData::~TPrintData()
{
    if (Group) Group->RemovePrintData(this);
}

TPageLayOut* TPrintData::GetPageLayOut() const
{
    if (ParentPageLayOut && Group && Group->GetPageLayOut()) return Group->GetPageLayOut();
    return FPageLayOut;
}

void TPrintData::SetPageLayOut(TPageLayOut* Value) { FPageLayOut = Value; }

bool TPrintData::BeginPrint(TCanvas& ACanvas, bool PaperOrigin, bool)
{
    Canvas = &ACanvas;
    FPaperOrigin = PaperOrigin;
    return true;
}

void TPrintData::PrintPage(int32_t)
{
    if (Canvas && GetPageLayOut()) SetPrintFont(*Canvas, *GetPageLayOut()->Font);
}

void TPrintData::MeasurePrinter()
{
    TPageLayOut* layout = GetPageLayOut();
    if (!layout) return;
    try {
        SelectPrinterIndex(layout->PrinterIndex);
    } catch (const EPrinter&) {
        // A printer no longer installed leaves the current one.
    }
    layout->UpdateFromPrinter();
}

void TPrintData::RunJob(TPrinter& P, const TPrintJobPages& Pages)
{
    MeasurePrinter();
    TPageLayOut* layout = GetPageLayOut();
    if (layout) ApplyPrinterPaper(P, layout->Orientation, layout->PaperSize);
    P.Title = JobTitle.empty() ? StripTextMarkup(GetHeader()) : JobTitle;
    P.BeginDoc();
    try {
        if (layout) SetPrintFont(*P.GetCanvas(), *layout->Font);
        if (!BeginPrint(*P.GetCanvas(), false, true) || PageCount <= 0 || !HasData()) {
            P.Abort();
            PageCount = 0;
            return;
        }
        const int32_t first = std::max(Pages.First, 1);
        const int32_t last = std::min(Pages.Last, PageCount);
        const int32_t copies = std::max(Pages.Copies, 1);
        auto aborted = [&] { return Pages.Aborted && Pages.Aborted(); };
        bool firstSheet = true;
        int32_t copy = 1;
        do {
            for (int32_t j = first; j <= last && !aborted(); ++j) {
                if ((Pages.PageSet == 1 && j % 2 == 0) || (Pages.PageSet == 2 && j % 2 == 1)) continue;
                if (!Pages.Collate) copy = 1;
                do {
                    // An abort is looked at before a sheet is started, so none comes out blank.
                    if (aborted()) break;
                    if (!firstSheet) P.NewPage();
                    if (Pages.OnSheet) Pages.OnSheet(j);
                    Canvas = P.GetCanvas();
                    PrintPage(j - 1);
                    firstSheet = false;
                    if (!Pages.Collate) ++copy;
                } while (!Pages.Collate && copy <= copies);
            }
            ++copy;
        } while (!aborted() && Pages.Collate && copy <= copies);
        // Nothing in the range: the job ends without a page.
        if (firstSheet)
            P.Abort();
        else
            P.EndDoc();
    } catch (...) {
        P.Abort();
        throw;
    }
}

int32_t TPrintData::Recount()
{
    PageCount = 0;
    if (!HasData()) return 0;
    MeasurePrinter();
    // The pages as the printer divides them.
    TPrinter measure;
    measure.PreviewOnly = true;
    measure.SetResolution(Printer()->GetResolution());
    TPageLayOut* layout = GetPageLayOut();
    if (layout) ApplyPrinterPaper(measure, layout->Orientation, layout->PaperSize);
    measure.BeginDoc();
    try {
        if (layout) SetPrintFont(*measure.GetCanvas(), *layout->Font);
        if (!BeginPrint(*measure.GetCanvas(), false, true)) PageCount = 0;
    } catch (...) {
        measure.Abort();
        throw;
    }
    measure.Abort();
    Canvas = nullptr;
    return PageCount;
}

std::vector<std::unique_ptr<TPrinterPage>> TPrintData::RenderPages(int Dpi)
{
    if (!HasData()) return {};
    TPrinter preview;
    preview.PreviewOnly = true;
    preview.SetResolution(Dpi);
    RunJob(preview);
    Canvas = nullptr;
    if (preview.Aborted()) return {};
    return std::move(preview.Pages);
}

bool TPrintData::PrintTo(const std::string& FileName)
{
    if (!HasData()) return false;
    TPrinter job;
    job.FileName = FileName;
    RunJob(job);
    Canvas = nullptr;
    return !job.Aborted();
}

void TPrintData::ExecutePrint()
{
    RefreshNoPrinter();
    if (NoPrinter) {
        ShowErrorById(NoPrinterMsg);
        return;
    }
    bool useDefault = false;
    if (OnPrint) OnPrint(this, useDefault);
    if (useDefault) Print();
}

std::string& TPrintData::PrintFileName()
{
    static std::string name;
    return name;
}

bool ExecuteJobFileDialog(std::string& Name, int HelpContext, uint32_t TitleMsg, uint32_t FilesMsg,
                          const std::string& Extension)
{
    TSaveDialog dialog(nullptr);
    const bool pdf = CurrentPrinterWritesPdf();
    const std::string ext = pdf ? "pdf" : Extension;
    const std::string kind = (pdf ? std::string("PDF") : LoadStr(FilesMsg)) + " (*." + ext + ")|*." + ext + "|";
    return ExecuteFileDialog(Name, dialog, HelpContext, dialog.Options, kind + LoadStr(AllFilesMsg) + " (*.*)|*.*", ext,
                             LoadStr(TitleMsg));
}

bool TPrintData::ExecutePrintFileDialog(std::string& Name)
{
    return ExecuteJobFileDialog(Name, PrintFileHelpContext, PrintToFileMsg, PrintFilesMsg, "prn");
}

void TPrintData::Print()
{
    TPageLayOut* layout = GetPageLayOut();
    if (!layout) throw EPrinter(FmtLoadStr(PrintNoLayoutNamedMsg, {GetName()}));
    std::unique_ptr<TF_Print> dialog;
    {
        TWaitCursor wait;
        SelectPrinterIndex(layout->PrinterIndex);
        dialog = std::make_unique<TF_Print>(nullptr);
    }
    dialog->PrinterName->SetCaption(CurrentPrinterName());
    dialog->FirstPage->SetText("1");
    dialog->LastPage->SetText(IntToStr(PageCount));
    dialog->FirstPageNo = layout->StartPageNo;
    dialog->PageSetup = PageSetupOf(*layout);
    dialog->PrintAll->SetChecked(true);
    // The PDF writer prints into files only.
    if (CurrentPrinterWritesPdf()) {
        dialog->PrintToFile->SetChecked(true);
        dialog->PrintToFile->SetEnabled(false);
    }
    if (dialog->ShowModal() != mrOk) return;
    // The paper chosen with the set-up button is the layout's from now on.
    TakePageSetup(dialog->PageSetup, *layout);
    std::string fileName;
    if (dialog->PrintToFile->GetChecked()) {
        fileName = PrintFileName();
        if (!ExecutePrintFileDialog(fileName)) return;
        PrintFileName() = fileName;
        if (ReportReadOnlyFile(fileName)) return;
    }
    Application->ProcessMessages();
    TPrintJobPages pages;
    pages.Copies = std::max(TF_Print::PageOf(dialog->Copies), 1);
    pages.Collate = dialog->SortCopies->GetChecked();
    pages.PageSet = std::max(dialog->Print->GetItemIndex(), 0);
    if (dialog->PrintPages->GetChecked()) {
        pages.First = TF_Print::PageOf(dialog->FirstPage);
        pages.Last = TF_Print::PageOf(dialog->LastPage);
    }
    TPrinter& printer = *::Printer();
    // The printer is set to the file for this job only.
    const std::string port = printer.FileName;
    printer.FileName = fileName;
    TF_PrintAbort abort(nullptr);
    abort.PrinterName->SetCaption(CurrentPrinterName());
    abort.Port->SetCaption(fileName);
    pages.Aborted = [&] { return abort.Aborted; };
    pages.OnSheet = [&](int32_t page) { abort.Page->SetCaption(FmtLoadStr(PrintingPageMsg, {page})); };
    const uint8_t mode = ActivityMode;
    // Data printed from a preview stays bound to it after the job.
    const bool inUse = InUse;
    ActivityMode = 3;
    Printing = true;
    InUse = true;
    struct TGuard {
        std::function<void()> Done;
        ~TGuard() { Done(); }
    } guard{[&] {
        Printing = false;
        Repaginate = true;
        InUse = inUse;
        Canvas = nullptr;
        printer.FileName = port;
        ActivityMode = mode;
    }};
    if (!fileName.empty()) {
        // A file that cannot be written is named before any page is laid out.
        if (ReportUnwritablePrintFile(fileName)) return;
    }
    abort.Show();
    Application->ProcessMessages();
    RunJob(printer, pages);
}

std::function<int(TWinControl*)>& TPrintData::FormatDialogRunner()
{
    static std::function<int(TWinControl*)> runner;
    return runner;
}

bool TPrintData::PrintFormat()
{
    TF_PrintFormat dialog(nullptr, this, nullptr);
    const int result = FormatDialogRunner() ? FormatDialogRunner()(&dialog) : dialog.ShowModal();
    const bool ok = dialog.Finish(result);
    if (ok && OnFormatChanged) OnFormatChanged(this);
    return ok;
}

// ---------------------------------------------------------------- document print data

bool TDocPrintData::BeginPrint(TCanvas& ACanvas, bool PaperOrigin, bool Paginate)
{
    FTotalLines = GetLinesCount();
    TPrintData::BeginPrint(ACanvas, PaperOrigin, Paginate);
    TPageLayOut* layout = GetPageLayOut();
    if (!layout) throw EPrinter(FmtLoadStr(PrintNoLayoutMsg, {GetName()}));
    SetPrintFont(ACanvas, *layout->Font);
    const TCanvas::TTextMetric tm = ACanvas.GetTextMetrics();
    CharWidth = tm.AveCharWidth;
    LineHeight = tm.Height;
    RuleGap = Rnd(0.2 * LineHeight);
    int32_t physW = layout->PhysicalWidth(), physH = layout->PhysicalHeight();
    if (PaperOrigin) {
        ScaleX = ScaleY = 1.0;
    } else {
        ScaleX = GetDeviceCaps(ACanvas, LOGPIXELSX) / 254.0;
        ScaleY = GetDeviceCaps(ACanvas, LOGPIXELSY) / 254.0;
        if (ScaleX <= 0 || ScaleY <= 0) ScaleX = ScaleY = 1.0;
    }
    BodyHeight = Rnd((physH - layout->MargT * 100 - layout->MargB * 100) * ScaleY) - GetFooterHeight() -
                 GetHeaderHeight();
    BodyWidth = Rnd((physW - layout->MargL * 100 - layout->MargR * 100 - layout->Gutter * 100) * ScaleX);
    if (BodyHeight <= 0 || BodyWidth <= 0) throw EPrinter(LoadStr(PrintMarginsMsg));
    return true;
}

int32_t TDocPrintData::GetHeaderHeight()
{
    TPageLayOut* layout = GetPageLayOut();
    return layout && layout->PrintHeader ? 2 * LineHeight : 0;
}

int32_t TDocPrintData::GetFooterHeight()
{
    TPageLayOut* layout = GetPageLayOut();
    return layout && layout->PrintFooter ? 2 * LineHeight : 0;
}

void TDocPrintData::PrintPage(int32_t PageIndex)
{
    TPrintData::PrintPage(PageIndex);
    TPageLayOut* layout = GetPageLayOut();
    if (!Canvas || !layout) return;
    TCanvas& c = *Canvas;
    const int state = c.SaveState();
    const TPoint org0 = c.GetWindowOrg();
    int ox = 0, oy = 0;
    if (!FPaperOrigin) {
        ox = GetDeviceCaps(c, PHYSICALOFFSETX);
        oy = GetDeviceCaps(c, PHYSICALOFFSETY);
    }
    int x = org0.X - Rnd(layout->MargL * ScaleX * 100) + ox;
    const int y = org0.Y - Rnd(layout->MargT * ScaleY * 100) + oy;
    // The gutter widens the left margin of the job's odd pages.
    if ((PageIndex + FirstPageIndex) % 2 == 0) x -= Rnd(layout->Gutter * ScaleX * 100);
    c.Pen->SetColor(layout->PenColor);
    c.Pen->SetWidth(layout->PenWidth);
    c.Font->SetColor(clBlack);
    c.SetWindowOrg({x, y});
    if (layout->PrintHeader) PrintHeaderArea(PageIndex);
    c.SetWindowOrg({x, y - GetHeaderHeight()});
    PrintBody(PageIndex);
    if (!Trim(layout->WaterMark).empty()) PrintWaterMark(PageIndex);
    c.SetWindowOrg({x, y - (GetHeaderHeight() + BodyHeight)});
    if (layout->PrintFooter) PrintFooterArea(PageIndex);
    c.RestoreState(state);
}

void TDocPrintData::PrintHeaderArea(int32_t)
{
    TCanvas& c = *Canvas;
    CentredText(c, Rnd(BodyWidth / 2.0), 0, StripTextMarkup(GetHeader()));
    PrintRule(c, 0, LineHeight + RuleGap, BodyWidth);
}

void TDocPrintData::PrintFooterArea(int32_t PageIndex)
{
    TCanvas& c = *Canvas;
    TPageLayOut* layout = GetPageLayOut();
    if (layout->PrintPageNumber) {
        const int32_t n = layout->StartPageNo != EmptyInt ? PageIndex + FirstPageIndex + layout->StartPageNo
                                                          : PageIndex + FirstPageIndex + 1;
        const std::string footer = Footer.empty() ? LoadStr(PrintFooterMsg) : Footer;
        CentredText(c, Rnd(BodyWidth / 2.0), 2 * RuleGap, footer + " " + std::to_string(n));
    }
    PrintRule(c, 0, RuleGap, BodyWidth);
    if (PageIndex + FirstPageIndex == 0) {
        const int points = c.Font->GetSize();
        c.Font->SetSize(7);
        CentredText(c, Rnd(BodyWidth / 2.0), 2 * RuleGap + LineHeight, ImprintLine());
        c.Font->SetSize(points);
    }
}

void TDocPrintData::PrintWaterMark(int32_t)
{
    TCanvas& c = *Canvas;
    TPageLayOut* layout = GetPageLayOut();
    const int state = c.SaveState();
    try {
        SetPrintFont(c, *layout->WaterMarkFont);
        c.Font->SetColor(layout->WaterMarkFont->GetColor());
        const int th = c.TextHeight("Wy");
        const int cx = Rnd(BodyWidth / 2.0);
        for (int y : {2 * RuleGap + th, Rnd((BodyHeight - th) / 2.0), BodyHeight - 2 * RuleGap - 2 * th})
            CentredText(c, cx, y, layout->WaterMark);
    } catch (...) {
        c.RestoreState(state);
        throw;
    }
    c.RestoreState(state);
}

// ---------------------------------------------------------------- lines print data

TLinesPrintData::TLinesPrintData(TComponent* AOwner) : TDocPrintData(AOwner) {}

TLinesPrintData::~TLinesPrintData() { SetLinesData(nullptr); }

void TLinesPrintData::SetLinesData(TLinesDataSource* Value)
{
    if (Value == LinesSource) return;
    if (LinesSource) LinesSource->RemoveFreeNotification(this);
    LinesSource = Value;
    FLinesCount = 0;
    if (Value) Value->FreeNotification(this);
}

void TLinesPrintData::Notification(TComponent* AComponent, TOperation Operation)
{
    TDocPrintData::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == LinesSource) LinesSource = nullptr;
}

std::string TLinesPrintData::GetHeader() const
{
    if (!FHeader.empty()) return FHeader;
    if (auto* tab = dynamic_cast<TCustomTabData*>(LinesSource)) return tab->TabTitle;
    return std::string();
}

int32_t TLinesPrintData::GetLinesCount()
{
    FLinesCount = LinesSource ? LinesSource->GetCount() : 0;
    return FLinesCount;
}

bool TLinesPrintData::HasData() { return LinesSource && GetLinesCount() > 0; }

TCustomItemViewFormat* TLinesPrintData::GetViewFormat()
{
    if (ViewFormat) return ViewFormat;
    return LinesSource ? LinesSource->LinesViewFormat() : nullptr;
}

int32_t TLinesPrintData::HeaderLineCount() { return LinesSource ? LinesSource->GetHeaderLines() : 0; }

int32_t TLinesPrintData::LinePitch() const
{
    int32_t pitch = std::max(1, static_cast<int32_t>(LineHeight * 1.4));
    // The page takes the lines it was divided for, whatever the rounding of this device.
    if (LinesPerPage > 0) pitch = std::max(1, std::min(pitch, BodyHeight / LinesPerPage));
    return pitch;
}

int32_t TLinesPrintData::ReferenceLinesPerPage()
{
    // Pages are divided on a fixed fine resolution, so that the preview, the file and the
    // printer break the lines at the same rows.
    constexpr int ReferenceDpi = 600;
    TPageLayOut* layout = GetPageLayOut();
    TBitmap measure;
    measure.SetSize(1, 1);
    TCanvas& c = *measure.GetCanvas();
    const int points = layout->Font->GetSize();
    c.Font->Assign(*layout->Font);
    c.Font->SetPixelsPerInch(ReferenceDpi);
    c.Font->SetSize(points);
    const int32_t lineHeight = c.GetTextMetrics().Height;
    const int32_t pitch = std::max(1, static_cast<int32_t>(lineHeight * 1.4));
    const double scale = ReferenceDpi / 254.0;
    const int32_t frame = (layout->PrintHeader ? 2 * lineHeight : 0) + (layout->PrintFooter ? 2 * lineHeight : 0);
    const int32_t body = Rnd((layout->PhysicalHeight() - layout->MargT * 100 - layout->MargB * 100) * scale) - frame;
    return std::max(0, body / pitch);
}

bool TLinesPrintData::BeginPrint(TCanvas& ACanvas, bool PaperOrigin, bool Paginate)
{
    if (!LinesSource) {
        FLinesCount = 0;
        return false;
    }
    FLinesCount = LinesSource->GetCount();
    const int32_t remembered = LinesSource->GetCurrent();
    auto* tab = dynamic_cast<TCustomTabData*>(LinesSource);
    FPrintedWidth = tab ? tab->PrintedLineWidth(Showheader) : 0;
    bool ok = TDocPrintData::BeginPrint(ACanvas, PaperOrigin, Paginate);
    if (Paginate) {
        PageStarts.clear();
        LinesPerPage = ReferenceLinesPerPage();
        LinesSource->SetCurrent(0, FLinesCount);
        PageCount = 0;
        std::vector<int32_t> starts;
        int32_t row = 0;
        bool done = false;
        while (!done && ok && row < FLinesCount) {
            starts.push_back(row);
            ok = DividePage(done);
            const int32_t next = LinesSource->GetCurrent();
            // A page that takes nothing would divide forever.
            if (ok && !done && next <= row) ok = false;
            row = next;
        }
        if (PageCount == 0) PageCount = 1;
        if (ok) {
            PageStarts.assign(static_cast<size_t>(PageCount), 0);
            for (size_t i = 0; i < starts.size() && i < PageStarts.size(); ++i) PageStarts[i] = starts[i];
        }
    }
    LinesSource->SetCurrent(remembered, FLinesCount);
    return ok;
}

bool TLinesPrintData::DividePage(bool& Done)
{
    const int32_t count = FLinesCount;
    const int32_t c = Showheader ? LinesPerPage - HeaderLineCount() : LinesPerPage;
    if (BodyHeight <= 0 || c <= 0) return false;
    int32_t free = c;
    const int32_t start = LinesSource->GetCurrent();
    int32_t row = start;
    bool first = true;
    while (free > 0 && row < count) {
        LinesSource->SetCurrent(row, count);
        int32_t rows = std::min(LinesSource->GetRowPrnLines(row, CharWidth, LinePitch(), free, BodyWidth), c);
        rows = std::max(rows, 1);
        int32_t m = LinesSource->GetMinPrnLines(row);
        if (m > 0) m = std::max(std::min(m, c), rows);
        if (m < 0) {
            // A row that must not start a page.
            if (row < count - 1) {
                LinesSource->SetCurrent(row + 1, count);
                if (first) {
                    ++row;
                    continue;
                }
            } else {
                ++row;
                free = 0;
                break;
            }
        }
        m = std::abs(m);
        if (m > free) {
            free = 0;
        } else {
            free -= rows;
            first = false;
            ++row;
        }
    }
    if (row == start) return false;
    if (row >= count) {
        Done = true;
        row = count - 1;
    }
    LinesSource->SetCurrent(row, count);
    ++PageCount;
    return true;
}

void TLinesPrintData::DrawLine(int32_t Row, uint16_t Style, int32_t Left, int32_t Top, int32_t Bottom,
                               int32_t DigitWidth, int32_t TextHeight)
{
    TCanvas& c = *Canvas;
    const TRect rect{Left, Top, Left + BodyWidth, Bottom};
    if (auto* tab = dynamic_cast<TCustomTabData*>(LinesSource)) {
        TPaintLineData data;
        data.cXChar = DigitWidth;
        data.TextHeight = TextHeight;
        tab->DrawLine(Row, c, Style, rect, data);
        return;
    }
    if (!(Style & tsHeader) && LinesSource->DrawCell(Row, c, Style, rect)) {
        c.Brush->SetStyle(bsSolid);
        return;
    }
    std::string text;
    if (Style & tsHeader)
        LinesSource->GetHeaderLineText(Row, text);
    else
        LinesSource->GetLineText(Row, text);
    c.Brush->SetStyle(bsClear);
    c.TextOut(Left, Top + (rect.Height() - TextHeight) / 2, text);
    c.Brush->SetStyle(bsSolid);
}

void TLinesPrintData::PrintBody(int32_t PageIndex)
{
    if (!LinesSource || PageStarts.empty() || !Canvas) return;
    TCanvas& c = *Canvas;
    const int32_t remembered = LinesSource->GetCurrent();
    const int32_t count = FLinesCount;
    PageIndex = std::min<int32_t>(PageIndex, static_cast<int32_t>(PageStarts.size()) - 1);
    auto digitWidth = [&c] { return std::max(1, Rnd(c.TextWidth("88888W") / 6.0)); };
    int32_t digit = digitWidth();
    const int32_t pitch = LinePitch();
    // A table wider than the body prints in a smaller font, so that every column reaches the
    // paper; the lines keep their pitch, so the pages break where they were divided.
    const int savedHeight = c.Font->GetHeight();
    const int sign = savedHeight < 0 ? -1 : 1;
    for (int h = std::abs(savedHeight); FPrintedWidth * digit > BodyWidth && h > 1;) {
        h = std::max(1, std::min(h - 1, static_cast<int>(h * static_cast<double>(BodyWidth) / (FPrintedWidth * digit))));
        c.Font->SetHeight(sign * h);
        digit = digitWidth();
    }
    const int32_t textHeight = c.Font->GetHeight() == savedHeight ? LineHeight : c.GetTextMetrics().Height;
    // A table is centred; lines of other sources start at the margin.
    const int32_t left = FPrintedWidth > 0 ? std::max(0, Rnd((BodyWidth - FPrintedWidth * digit) / 2.0)) : 0;
    int32_t top = 0;
    int32_t free = LinesPerPage;
    uint16_t pending = 0;
    if (Showheader) {
        for (int32_t h = 0; h < HeaderLineCount() && free > 0; ++h) {
            DrawLine(h, tsHeader | tsPrinting, left, top, top + pitch, digit, textHeight);
            top += pitch;
            --free;
        }
    } else {
        pending = tsTopLine;
    }
    int32_t row = PageStarts[static_cast<size_t>(PageIndex)];
    bool first = true;
    while (free > 0 && row < count) {
        LinesSource->SetCurrent(row, count);
        int32_t rows = std::min(LinesSource->GetRowPrnLines(row, digit, pitch, free, BodyWidth), LinesPerPage);
        rows = std::max(rows, 1);
        int32_t m = LinesSource->GetMinPrnLines(row);
        if (m > 0) m = std::max(std::min(m, LinesPerPage), rows);
        if (m < 0) {
            if (row < count - 1) {
                if (free - 1 < rows) break;
                if (first) {
                    ++row;
                    continue;
                }
            }
        }
        m = std::abs(m);
        if (m > free) break;
        DrawLine(row, static_cast<uint16_t>(tsPrinting | pending), left, top, top + rows * pitch, digit, textHeight);
        pending = 0;
        top += rows * pitch;
        free -= rows;
        first = false;
        ++row;
        // The next page's first row ends this one.
        if (static_cast<size_t>(PageIndex) + 1 < PageStarts.size() &&
            row >= PageStarts[static_cast<size_t>(PageIndex) + 1])
            break;
    }
    LinesSource->SetCurrent(remembered, count);
    c.Font->SetHeight(savedHeight);
}

// ---------------------------------------------------------------- group print data

namespace {

// The format through which the user picks the members of a group that print: it adds nothing
// but its caption, the group's header.
class TGroupPrintDataViewFormat : public TCustomItemViewFormat {
public:
    explicit TGroupPrintDataViewFormat(TGroupPrintData* AGroup) : TCustomItemViewFormat(AGroup, 0, -1, -1), FGroup(AGroup)
    {
    }
    std::string GetCaption() override { return FGroup->GetHeader(); }

private:
    TGroupPrintData* FGroup;
};

}  // namespace

TGroupPrintData::TGroupPrintData(TComponent* AOwner) : TDocPrintData(AOwner) {}

TGroupPrintData::~TGroupPrintData()
{
    ClearMembers();
    ClearViewFormatItems();
}

TCustomItemViewFormat* TGroupPrintData::GetViewFormat() { return FViewFormat.get(); }

void TGroupPrintData::ClearViewFormatItems()
{
    if (!FViewFormat) return;
    // The items are links to the members' formats: the links go, the formats stay with their data.
    while (FViewFormat->GetChildCount() > 0) delete FViewFormat->Child(FViewFormat->GetChildCount() - 1);
}

void TGroupPrintData::AddPrintData(TPrintData* Member)
{
    if (!Member) return;
    if (Member->InUse) throw EPrinter(FmtLoadStr(MsgInUseElsewhere, {Member->GetName()}));
    FMembers.push_back(Member);
    Member->Group = this;
    Member->InUse = true;
}

void TGroupPrintData::RemovePrintData(TPrintData* Member)
{
    if (!Member) return;
    Member->Group = nullptr;
    Member->InUse = false;
    FMembers.erase(std::remove(FMembers.begin(), FMembers.end(), Member), FMembers.end());
    FVisible.erase(std::remove(FVisible.begin(), FVisible.end(), Member), FVisible.end());
    // A member that left may go with its format: the items are made again with the next update.
    ClearViewFormatItems();
}

void TGroupPrintData::ClearMembers()
{
    for (TPrintData* m : FMembers) {
        m->Group = nullptr;
        m->InUse = false;
    }
    FMembers.clear();
    FVisible.clear();
    ClearViewFormatItems();
}

void TGroupPrintData::UpdateVisibleMembers()
{
    FVisible.clear();
    if (!FViewFormat) {
        FViewFormat = std::make_unique<TGroupPrintDataViewFormat>(this);
        FViewFormat->SetVisibilityInFormatControl(FViewFormat->GetVisibilityInFormatControl() | ivBit(iv_DontAddSelf));
    }
    ClearViewFormatItems();
    for (TPrintData* m : FMembers) {
        TCustomItemViewFormat* format = m->GetViewFormat();
        if (format ? format->IsShownInActualMode() : m->Visible) FVisible.push_back(m);
        if (format && format->IsInFormatControlInActualMode()) FViewFormat->AddObjectLink(format);
    }
}

void TGroupPrintData::SetPageLayOut(TPageLayOut* Value)
{
    TDocPrintData::SetPageLayOut(Value);
    for (TPrintData* m : FVisible)
        if (m->ParentPageLayOut) m->SetPageLayOut(GetPageLayOut());
}

int32_t TGroupPrintData::GetLinesCount()
{
    int32_t total = 0;
    for (TPrintData* m : FVisible) total += m->GetLinesCount();
    return total;
}

bool TGroupPrintData::BeginPrint(TCanvas& ACanvas, bool PaperOrigin, bool Paginate)
{
    if (Paginate) PageCount = 0;
    bool ok = TDocPrintData::BeginPrint(ACanvas, PaperOrigin, Paginate);
    FTotalLines = 0;
    if (Paginate) {
        FTotalLines = GetLinesCount();
        for (TPrintData* m : FVisible) {
            if (!ok) break;
            ok = m->BeginPrint(ACanvas, PaperOrigin, Paginate);
            m->FirstPageIndex = PageCount;
            PageCount += m->PageCount;
        }
    }
    return ok;
}

TPrintData* TGroupPrintData::GetPageData(int32_t PageIndex) const
{
    for (TPrintData* m : FVisible)
        if (m->PageCount > 0 && PageIndex < m->FirstPageIndex + m->PageCount) return m;
    return nullptr;
}

void TGroupPrintData::PrintPage(int32_t PageIndex)
{
    TPrintData* m = GetPageData(PageIndex);
    if (!m || !Canvas) return;
    m->Canvas = Canvas;
    m->PrintPage(PageIndex - m->FirstPageIndex);
}
