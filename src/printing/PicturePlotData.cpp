#include "printing/PicturePlotData.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "datafw/JwDB.h"
#include "datafw/LookUpKinds.h"
#include "datafw/ViewFormat.h"
#include "drawing16/GraphCon.h"
#include "foundation/DrawRoutines.h"
#include "foundation/FileRoutines.h"
#include "foundation/MessageIds.h"
#include "foundation/MsgBox.h"
#include "foundation/Settings.h"
#include "foundation/ObjStream16.h"
#include "foundation/StreamValues16.h"
#include "foundation/Tools.h"
#include "graph/DrawToolState.h"
#include "graph/Units.h"
#include "graph/VectPicture.h"
#include "platform/gui/DeviceContext.h"
#include "platform/gui/Forms.h"
#include "datafw/JwTabsClassic.h"
#include "platform/gui/Printers.h"
#include "platform/gui/RadioButton.h"
#include "platform/gui/StdCtrls.h"
#include "platform/rtl/StrTables.h"
#include "printing/DMPrinting.h"
#include "printing/PlotForms.h"
#include "printing/PrintPrev.h"

namespace {

constexpr uint32_t PlotMarginsMsg = 2680;
constexpr uint32_t PlotNoPrinterMsg = 2944;
constexpr uint32_t PlotEmptyMsg = 2152;
constexpr uint32_t PlotPrinterMissingMsg = 2685;
constexpr uint32_t PlotPageMsg = 2160;
constexpr uint32_t PlotToFileMsg = 2885;
constexpr uint32_t PlotFilesMsg = 2886;
constexpr uint32_t DataTextMsg = 2897, ResultsTextMsg = 2898, DataPictureMsg = 2247, ResultsPictureMsg = 2248;
constexpr int PlotFileHelpContext = 60180;
constexpr int32_t EmptyLength = static_cast<int32_t>(0x80000001u);
// The strip kept around the drawing when the whole of it is plotted, in drawing units.
constexpr int32_t ExtentGrowth = 9;

int32_t PlotRound(double v) { return static_cast<int32_t>(std::nearbyint(v)); }

// Lays one direction of the page grid out: the width of the drawing shown on the first and on
// further sheets, the page breaks on the glued sheet and the number of sheets.
struct TGridLine {
    int32_t First = 0, Next = 0, FirstPaper = 0, Paper = 0, Count = 1, Sheet = 0;
};

TGridLine LayGridLine(int32_t paper, int32_t lowEdge, int32_t highEdge, double margin, int32_t overlap, int32_t scale,
                      int32_t from, int32_t to)
{
    TGridLine g;
    const int32_t printable = paper - lowEdge - highEdge;
    g.First = PlotRound((printable - (margin * 100 - lowEdge)) * scale / 100.0);
    g.Next = PlotRound(scale / 100.0 * (printable - overlap));
    // A grid that would never cover the drawing: the margins leave no paper.
    if (g.First <= 0 || g.Next <= 0) throw EPrinter(LoadStr(PlotMarginsMsg));
    g.FirstPaper = highEdge > lowEdge ? paper - highEdge - overlap : paper - highEdge;
    g.Paper = printable - overlap;
    const int64_t rest = int64_t(to) - from - g.First;
    const int64_t more = rest > 0 ? (rest + g.Next - 1) / g.Next : 0;
    g.Count = static_cast<int32_t>(std::min<int64_t>(1 + more, INT32_MAX / 2));
    g.Sheet = paper + (g.Count - 1) * g.Paper;
    return g;
}

// Keeps a value and puts it back when the scope ends, also on failure.
template <typename T>
struct TKeep {
    T& Ref;
    T Saved;
    explicit TKeep(T& ref) : Ref(ref), Saved(ref) {}
    ~TKeep() { Ref = Saved; }
    TKeep(const TKeep&) = delete;
    TKeep& operator=(const TKeep&) = delete;
};

void SetDrawingOffsets(int32_t x, int32_t y)
{
    EngineOutputOffset = {x, y};
    PrintOffsetX = x;
    PrintOffsetY = y;
}

}  // namespace

std::string PlotPictureText(const std::string& Name, bool Results, uint32_t Options)
{
    switch (Options) {
    case 1: return Name + " " + LoadStr(Results ? ResultsTextMsg : DataTextMsg);
    case 2: return LoadStr(Results ? ResultsPictureMsg : DataPictureMsg) + ": " + Name;
    case 3: return Name;
    default: return {};
    }
}

void RaisePictureInUse(const std::string& Name) { throw EPrinter(FmtLoadStr(MsgInUseElsewhere, {Name})); }

void CutExtentToWindow(TRect& Extent, const TRect& Visible)
{
    Extent = {Extent.Left - ExtentGrowth, Extent.Top - ExtentGrowth, Extent.Right + ExtentGrowth,
              Extent.Bottom + ExtentGrowth};
    if (Visible.Left >= Visible.Right || Visible.Top >= Visible.Bottom) return;
    Extent = {std::max(Extent.Left, Visible.Left), std::max(Extent.Top, Visible.Top),
              std::min(Extent.Right, Visible.Right), std::min(Extent.Bottom, Visible.Bottom)};
}

// ---------------------------------------------------------------- picture layout

TPictureLayOut::TPictureLayOut(TComponent* AOwner) : TPageLayOut(AOwner)
{
    // Plots mark their pages in a bold fixed-pitch face.
    WaterMarkFont->SetName("Courier New");
    WaterMarkFont->SetStyle(fsBold);
    Reset();
    PlotAll = ShowPageNumbers = ShowPagenation = true;
}

void TPictureLayOut::Reset()
{
    TPageLayOut::Reset();
    EdgeX = EdgeY = EmptyLength;
    MinEdgeX = MinEdgeY = 100;
    MinOverlapX = MinOverlapY = 50;
    StandardScale = Scale = 100;
    FColorMode = 1;
}

void TPictureLayOut::Assign(const TPictureLayOut& Source)
{
    if (&Source == this) return;
    TPageLayOut::Assign(Source);
    Scale = Source.Scale;
    StandardScale = Source.StandardScale;
    PlotWindow = Source.PlotWindow;
    PlotAll = Source.PlotAll;
    ShowPageNumbers = Source.ShowPageNumbers;
    ShowPagenation = Source.ShowPagenation;
    FColorMode = Source.FColorMode;
    MinOverlapX = Source.MinOverlapX;
    MinOverlapY = Source.MinOverlapY;
    MinEdgeX = Source.MinEdgeX;
    MinEdgeY = Source.MinEdgeY;
}

void TPictureLayOut::SetColorMode(int32_t Value) { FColorMode = static_cast<uint8_t>(std::clamp(Value, 0, 8)); }

void TPictureLayOut::UpdateFromPrinter()
{
    TPageLayOut::UpdateFromPrinter();
    const int32_t L = std::max(0, GetLeftUnprintable()), T = std::max(0, GetTopUnprintable()),
                  R = std::max(0, GetRightUnprintable()), B = std::max(0, GetBottomUnprintable());
    const int32_t W = PhysicalWidth(), H = PhysicalHeight();
    if (W - L - R <= 0 || H - T - B <= 0) throw EPrinter(LoadStr(PlotMarginsMsg));

    OverlapX = MinOverlapX;
    EdgeX = std::max(L, R) + OverlapX;
    if (EdgeX < MinEdgeX) {
        OverlapX += MinEdgeX - EdgeX;
        EdgeX = MinEdgeX;
    }
    OverlapY = MinOverlapY;
    EdgeY = std::max(T, B) + OverlapY;
    if (EdgeY < MinEdgeY) {
        OverlapY += MinEdgeY - EdgeY;
        EdgeY = MinEdgeY;
    }

    const TRect& ext = PictureExtent;
    if (StandardScale == -2) {
        const double across = W - MargL * 100 - MargR * 100, down = H - MargT * 100 - MargB * 100;
        if (across <= 0 || down <= 0) throw EPrinter(LoadStr(PlotMarginsMsg));
        Scale = std::max(PlotRound((double(ext.Right) - ext.Left) * 100 / across + 0.5),
                         PlotRound((double(ext.Bottom) - ext.Top) * 100 / down + 0.5));
    } else if (StandardScale != -1) {
        Scale = StandardScale;
    }
    if (Scale == 0) Scale = 1;
    if (Scale < 0) throw EPrinter(LoadStr(PlotMarginsMsg));

    const TGridLine cols = LayGridLine(W, L, R, MargL, OverlapX, Scale, ext.Left, ext.Right);
    FirstColumnWidth = cols.First;
    ColumnWidth = cols.Next;
    FirstColumnPaper = cols.FirstPaper;
    ColumnPaper = cols.Paper;
    ColumnCount = cols.Count;
    SheetWidth = cols.Sheet;
    const TGridLine rows = LayGridLine(H, T, B, MargT, OverlapY, Scale, ext.Top, ext.Bottom);
    FirstRowHeight = rows.First;
    RowHeight = rows.Next;
    FirstRowPaper = rows.FirstPaper;
    RowPaper = rows.Paper;
    RowCount = rows.Count;
    SheetHeight = rows.Sheet;
}

// ---------------------------------------------------------------- stored picture layouts

namespace {
constexpr int16_t EmptyShort = -32768;
bool KnownStandardScale(int32_t v)
{
    for (int32_t s : {10, 20, 50, 100, 200, 500, 1000, -1, -2})
        if (v == s) return true;
    return false;
}
}  // namespace

void TPictureLayOut16Interface::Load16(TObjectStream16& S, bool NewForm)
{
    TStoredPageLayOut16 page;
    page.Read(S, NewForm);
    int32_t standard = StandardScale, scale = Scale;
    bool window, numbers, pagination;
    uint8_t colour;
    if (NewForm) {
        for (int i = 0; i < 4; ++i) ReadValue16<int32_t>(S);  // the smallest bands: ours stand
        standard = ReadValue16<int32_t>(S);
        scale = ReadValue16<int32_t>(S);
        window = ReadValue16<uint8_t>(S) != 0;
        numbers = ReadValue16<uint8_t>(S) != 0;
        pagination = ReadValue16<uint8_t>(S) != 0;
        colour = ReadValue16<uint8_t>(S);
    } else {
        for (int i = 0; i < 4; ++i) ReadValue16<int16_t>(S);  // edge bands and overlaps: measured again
        const int16_t older = ReadValue16<int16_t>(S);
        scale = older == EmptyShort ? Scale : older;
        const bool fit = ReadValue16<uint8_t>(S) != 0;
        const bool own = ReadValue16<uint8_t>(S) != 0;
        standard = own ? -1 : fit ? -2 : 100;
        window = ReadValue16<uint8_t>(S) != 0;
        numbers = ReadValue16<uint8_t>(S) != 0;
        pagination = ReadValue16<uint8_t>(S) != 0;
        colour = ReadValue16<uint8_t>(S) != 0 ? 2 : 1;
    }
    page.ApplyTo(*this);
    StoredPrinterName = page.Printer;
    MinEdgeX = MinEdgeY = 100;
    MinOverlapX = MinOverlapY = 50;
    EdgeX = EdgeY = OverlapX = OverlapY = EmptyLength;
    // A scale no plot can use keeps the one held.
    if (KnownStandardScale(standard)) StandardScale = standard;
    if (scale > 0) Scale = scale;
    PlotWindow = window;
    PlotAll = !window;
    ShowPageNumbers = numbers;
    ShowPagenation = pagination;
    SetColorMode(colour);
}

void TPictureLayOut16Interface::Store16(TObjectStream16& S) const
{
    TStoredPageLayOut16::Write(S, *this, StoredPrinterName);
    for (int32_t v : {MinEdgeX, MinEdgeY, MinOverlapX, MinOverlapY, StandardScale, Scale}) WriteValue16<int32_t>(S, v);
    for (bool b : {PlotWindow, ShowPageNumbers, ShowPagenation}) WriteValue16<uint8_t>(S, b ? 1 : 0);
    WriteValue16<uint8_t>(S, GetColorMode());
}

// ---------------------------------------------------------------- layout in the settings

void TPictureLayOut::LoadPlotSettings(const std::string& Section)
{
    LoadFromSettings(Section + "\\");
    const int32_t standard = SettingsReadInteger(Section, "StandardScale", ssUserVersion, StandardScale);
    if (KnownStandardScale(standard)) StandardScale = standard;
    const int32_t scale = SettingsReadInteger(Section, "Scale", ssUserVersion, Scale);
    if (scale > 0) Scale = scale;
    PlotWindow = SettingsReadBool(Section, "PlotWindow", ssUserVersion, PlotWindow);
    PlotAll = !PlotWindow;
    ShowPageNumbers = SettingsReadBool(Section, "ShowPageNumbers", ssUserVersion, ShowPageNumbers);
    ShowPagenation = SettingsReadBool(Section, "ShowPagenation", ssUserVersion, ShowPagenation);
    SetColorMode(SettingsReadInteger(Section, "ColorMode", ssUserVersion, FColorMode));
}

void TPictureLayOut::SavePlotSettings(const std::string& Section) const { SaveToSettings(Section + "\\"); }

// ---------------------------------------------------------------- plot data

TCustomPicturePlotData::TCustomPicturePlotData(TComponent* AOwner) : TComponent(AOwner) {}

TCustomPicturePlotData::~TCustomPicturePlotData()
{
    if (FPreview) FPreview->SetPlotData(nullptr);
    SetPictureLayOut(nullptr);
}

void TCustomPicturePlotData::Notification(TComponent* AComponent, TOperation Operation)
{
    TComponent::Notification(AComponent, Operation);
    if (Operation != opRemove) return;
    if (AComponent == FPictureLayOut) FPictureLayOut = nullptr;
    if (AComponent == FNext) FNext = nullptr;
    if (AComponent == FPreview) FPreview = nullptr;
}

void TCustomPicturePlotData::SetPictureLayOut(TPictureLayOut* Value)
{
    if (Value == FPictureLayOut) return;
    if (FPictureLayOut) {
        if (FPictureLayOut->OwnerPlotData == this) FPictureLayOut->OwnerPlotData = nullptr;
        FPictureLayOut->RemoveFreeNotification(this);
    }
    FPictureLayOut = Value;
    if (Value) {
        Value->OwnerPlotData = this;
        Value->FreeNotification(this);
    }
}

void TCustomPicturePlotData::SetNextPicturePlotData(TCustomPicturePlotData* Value)
{
    if (Value == FNext) return;
    if (FNext) FNext->RemoveFreeNotification(this);
    FNext = Value;
    if (Value) Value->FreeNotification(this);
}

void TCustomPicturePlotData::SetPreview(TPlotPrev* Value)
{
    if (Value == FPreview) return;
    if (FPreview) FPreview->RemoveFreeNotification(this);
    FPreview = Value;
    if (Value) Value->FreeNotification(this);
}

void TCustomPicturePlotData::SetPictureIndex(int32_t Index)
{
    Index = std::max(Index, 0);
    if (Index == FPictureIndex) return;
    FPictureIndex = Index;
    if (FPreview) {
        NeedsLayout = true;
        FPreview->Repaint();
    }
}

TLayer* TCustomPicturePlotData::EditLayers(const std::string& LayerName, int32_t Mode)
{
    if (!OnEditLayers) return nullptr;
    bool useDefault = true;
    TLayer* chosen = nullptr;
    OnEditLayers(this, LayerName, Mode, useDefault, chosen);
    EditLayersDone();
    return chosen;
}

void TCustomPicturePlotData::EditLayersDone()
{
    if (OnEditLayersEnd) OnEditLayersEnd(this);
    if (FPreview) FPreview->Repaint();
}

void TCustomPicturePlotData::EditLabels()
{
    if (!OnEditLabels) return;
    bool useDefault = true;
    OnEditLabels(this, GetPicture(FPictureIndex), useDefault);
    if (OnEditLabelsEnd) OnEditLabelsEnd(this);
    if (FPreview) FPreview->Repaint();
}

int32_t TCustomPicturePlotData::GetPictureCount()
{
    int32_t count = 0;
    if (OnGetPictureCount) OnGetPictureCount(this, count);
    return std::max(count, 0);
}

TComponent* TCustomPicturePlotData::GetPicture(int32_t Index)
{
    // The chain is walked as a loop, so that a chain pointing back into itself cannot recurse.
    TCustomPicturePlotData* data = this;
    for (int guard = 0; data && guard < 1000; ++guard) {
        const int32_t count = data->GetPictureCount();
        if (Index >= count && data->FNext) {
            Index -= count;
            data = data->FNext;
            continue;
        }
        TComponent* picture = nullptr;
        if (Index >= 0 && data->OnGetPicture) data->OnGetPicture(data, Index, picture);
        return picture;
    }
    return nullptr;
}

int32_t TCustomPicturePlotData::IndexOfPicture(const TComponent* Picture)
{
    const int32_t count = GetPictureCount();
    for (int32_t i = 0; i < count; ++i)
        if (GetPicture(i) == Picture) return i;
    return -1;
}

void TCustomPicturePlotData::UpdatePictureExtent(int32_t Index)
{
    if (OnGetPictureExtent && FPictureLayOut)
        OnGetPictureExtent(this, Index, FPictureLayOut->PictureExtent, FPictureLayOut->PlotWindow);
}

int32_t TCustomPicturePlotData::GetPicturePageCount(int32_t Index)
{
    if (Index == -1) return 0;
    if (!FPictureLayOut) return 1;
    TWaitCursor wait;
    UpdatePictureExtent(Index);
    FPictureLayOut->UpdateFromPrinter();
    return FPictureLayOut->PageCount();
}

int32_t TCustomPicturePlotData::GetPagesBefore(int32_t Index)
{
    int32_t pages = 0;
    for (int32_t i = 0; i < Index; ++i) pages += GetPicturePageCount(i);
    return pages;
}

int32_t TCustomPicturePlotData::GetTotalPageCount()
{
    TWaitCursor wait;
    int32_t count = 1;
    if (OnGetPictureCount) {
        count = 0;
        OnGetPictureCount(this, count);
    }
    int32_t total = 0;
    for (int32_t i = 0; i < count; ++i) total += GetPicturePageCount(i);
    return total;
}

std::string TCustomPicturePlotData::GetPictureText(int32_t Index, uint32_t Options)
{
    std::string text;
    if (Index != -1 && OnGetPictureText) OnGetPictureText(this, Index, Options, text);
    return text;
}

void TCustomPicturePlotData::DrawPicture(TCanvas& DC)
{
    TCustomPicturePlotData* data = this;
    int32_t index = FPictureIndex;
    for (int guard = 0; guard < 1000; ++guard) {
        const int32_t count = data->GetPictureCount();
        if (index < count || !data->FNext) break;
        index -= count;
        data = data->FNext;
        data->FPictureIndex = index;
    }
    if (data->OnDrawPicture) data->OnDrawPicture(data, DC, index);
}

std::string& TCustomPicturePlotData::PlotFileName()
{
    static std::string name;
    return name;
}

bool TCustomPicturePlotData::ExecutePlotFileDialog(std::string& Name)
{
    return ExecuteJobFileDialog(Name, PlotFileHelpContext, PlotToFileMsg, PlotFilesMsg, "plt");
}

std::function<int(TCustomForm*)>& TCustomPicturePlotData::FormatDialogRunner()
{
    static std::function<int(TCustomForm*)> runner;
    return runner;
}

void TCustomPicturePlotData::PlotFormat()
{
    RefreshNoPrinter();
    if (NoPrinter) {
        ShowErrorById(PlotNoPrinterMsg);
        return;
    }
    bool useDefault = true;
    if (OnPlotFormat) OnPlotFormat(this, useDefault);
    bool confirmed = false;
    if (useDefault && FPictureLayOut) {
        TF_PlotFormat form(nullptr, FPictureLayOut);
        // Several drawings are plotted whole; the visible fragment is the current drawing's.
        if (TJwDBRecord* record = form.Record()) {
            TCustomJwField* all = record->FieldByName("PF_PlotAll");
            TCustomJwField* window = record->FieldByName("PF_PlotWindow");
            if (!PlotingcurrentPicture) {
                all->SetAsBoolean(true);
                window->SetAsBoolean(false);
            }
            all->SetEnabled(PlotingcurrentPicture);
            window->SetEnabled(PlotingcurrentPicture);
        }
        confirmed = (FormatDialogRunner() ? FormatDialogRunner()(&form) : form.ShowModal()) == mrOk;
    }
    for (TCustomPicturePlotData* d = this; d; d = d->FNext) {
        if (d->FPreview) {
            d->NeedsLayout = true;
            d->FPreview->Repaint();
        }
        if (d->FNext == this) break;
    }
    if (confirmed && OnFormatChanged) OnFormatChanged(this);
}

void TCustomPicturePlotData::Plot()
{
    RefreshNoPrinter();
    if (NoPrinter) {
        ShowErrorById(PlotNoPrinterMsg);
        return;
    }
    // The drawings measure and draw their printable objects for the whole run.
    TKeep<bool> printing(EnginePrinting);
    EnginePrinting = true;
    bool useDefault = true;
    if (OnPlot) OnPlot(this, useDefault);
    if (useDefault) DefaultPlot();
    NeedsLayout = true;
}

void TCustomPicturePlotData::DefaultPlot()
{
    if (!OnDrawPicture || !OnGetPictureExtent) return;
    if (GetPictureCount() == 0) {
        ShowErrorById(PlotEmptyMsg);
        return;
    }
    if (!FPictureLayOut) throw EPrinter(FmtLoadStr(PlotPrinterMissingMsg, {std::string()}));
    try {
        SelectPrinterIndex(FPictureLayOut->PrinterIndex);
    } catch (const std::exception&) {
        throw EPrinter(FmtLoadStr(PlotPrinterMissingMsg, {InstalledPrinterName(FPictureLayOut->PrinterIndex)}));
    }
    const int32_t total = GetTotalPageCount();
    TF_Plot dialog(nullptr);
    // The dialog opens on the data and the drawing the engine works on, when this chain holds it.
    dialog.SelectedPicture = CurrentVectPicture();
    dialog.SetPlotData(this);
    dialog.TotalPages = total;
    dialog.UpdatePageRange();
    dialog.PloterName->SetCaption(CurrentPrinterName());
    // The PDF writer plots into files only.
    if (CurrentPrinterWritesPdf()) {
        dialog.CB_PlotToFile->SetChecked(true);
        dialog.CB_PlotToFile->SetEnabled(false);
    }
    if (dialog.ShowModal() != mrOk) return;
    if (dialog.CB_PlotToFile->GetChecked()) {
        std::string name = PlotFileName();
        if (!ExecutePlotFileDialog(name)) return;
        PlotFileName() = name;
        if (ReportReadOnlyFile(name) || ReportUnwritablePrintFile(name)) return;
    }
    TKeep<uint8_t> mode(ActivityMode);
    const int32_t index = FPictureIndex;
    struct TAfter {
        TCustomPicturePlotData* Data;
        int32_t Index;
        ~TAfter()
        {
            SetDrawingOffsets(0, 0);
            Data->SetPictureIndex(Index);
        }
    } after{this, index};
    TCustomPicturePlotData* data = this;
    for (int i = 0; i < dialog.TS_DataRes->GetTabIndex() && data->FNext; ++i) data = data->FNext;
    // The printer set-up of the dialog may have turned the paper: its count of the pages holds.
    data->PlotPages(dialog, dialog.TotalPages);
}

void TCustomPicturePlotData::PlotPages(TF_Plot& Dialog, int32_t TotalPages)
{
    TPictureLayOut& lay = *FPictureLayOut;
    int32_t copies = TF_Plot::NumberOf(Dialog.ED_Copies);
    if (copies < 1) copies = 1;
    ActivityMode = 3;
    int32_t first = 1, last = TotalPages;
    if (Dialog.RB_PlotPages->GetChecked()) {
        first = TF_Plot::NumberOf(Dialog.ED_FirstPage);
        last = TF_Plot::NumberOf(Dialog.ED_LastPage);
    }
    last = std::min(last, TotalPages);
    const bool collate = Dialog.CB_SortCopies->GetChecked();

    TPrinter& printer = *::Printer();
    printer.Title = JobTitle;
    const bool toFile = Dialog.CB_PlotToFile->GetChecked();
    struct TAfter {
        TCustomPicturePlotData* Data;
        TPrinter& P;
        std::string Port;
        ~TAfter()
        {
            if (P.Printing()) P.Abort();
            P.FileName = Port;
            Data->Plotting = false;
            Data->NeedsLayout = true;
        }
    } after{this, printer, printer.FileName};
    if (toFile) printer.FileName = PlotFileName();
    Application->ProcessMessages();
    Plotting = true;

    int32_t pagesBefore = 0;
    if (Dialog.SinglePicture) {
        const int32_t at = Dialog.SelectedPicture ? IndexOfPicture(Dialog.SelectedPicture) : -1;
        SetPictureIndex(std::max(at, 0));
    } else {
        SetPictureIndex(0);
        const int32_t count = GetPictureCount();
        while (FPictureIndex < count - 1 && pagesBefore + GetPicturePageCount(FPictureIndex) < first) {
            pagesBefore += GetPicturePageCount(FPictureIndex);
            SetPictureIndex(FPictureIndex + 1);
        }
    }

    TF_PlotAbort abortForm(nullptr);
    abortForm.PrinterName->SetCaption(CurrentPrinterName());
    abortForm.Port->SetCaption(printer.FileName);
    abortForm.Show();
    Application->ProcessMessages();
    const bool& aborted = abortForm.Aborted;
    bool firstSheet = true;
    // A job that sent no sheet leaves no blank page behind.
    auto endJob = [&] {
        if (!printer.Printing()) return;
        if (firstSheet)
            printer.Abort();
        else
            printer.EndDoc();
    };

    for (;;) {
        UpdatePictureExtent(FPictureIndex);
        lay.UpdateFromPrinter();
        const int32_t S = lay.Scale;
        const TRect edges{lay.GetLeftUnprintable(), lay.GetTopUnprintable(), lay.GetRightUnprintable(),
                          lay.GetBottomUnprintable()};
        const int32_t Wp = lay.PhysicalWidth() - edges.Left - edges.Right;
        const int32_t Hp = lay.PhysicalHeight() - edges.Top - edges.Bottom;
        const TRect ext = lay.PictureExtent;
        // One job a drawing; into a file all of them go as one document, so that a drawing does
        // not replace the one before it.
        if (!printer.Printing()) {
            ApplyPrinterPaper(printer, lay.Orientation, lay.PaperSize);
            printer.BeginDoc();
            firstSheet = true;
        }
        TCanvas& dc = *printer.GetCanvas();
        const int dpiX = GetDeviceCaps(dc, LOGPIXELSX), dpiY = GetDeviceCaps(dc, LOGPIXELSY);
        int32_t copy = 1;
        do {
            int32_t rowTop = ext.Top;
            for (int32_t j = 0; j < lay.RowCount; ++j) {
                const int32_t top = j == 0 ? PlotRound(lay.MargT * 100) - edges.Top : 0;
                int32_t bottom = Hp;
                if (int64_t(rowTop) + (j == 0 ? lay.FirstRowHeight : lay.RowHeight) > ext.Bottom)
                    bottom = PlotRound(100.0 / S * (double(ext.Bottom) - rowTop)) + (j == 0 ? top : 0);
                int32_t colLeft = ext.Left;
                for (int32_t k = 0; k < lay.ColumnCount; ++k) {
                    const int32_t page = k + 1 + lay.ColumnCount * j;
                    if (first <= pagesBefore + page && pagesBefore + page <= last) {
                        if (!collate) copy = 1;
                        do {
                            // The abort is asked before a sheet is started, so none comes out blank.
                            if (aborted) break;
                            if (!firstSheet) printer.NewPage();
                            TCanvas& c = *printer.GetCanvas();
                            const int32_t left = k == 0 ? PlotRound(lay.MargL * 100) - edges.Left : 0;
                            int32_t right = Wp;
                            if (int64_t(colLeft) + (k == 0 ? lay.FirstColumnWidth : lay.ColumnWidth) > ext.Right)
                                right = PlotRound(100.0 / S * (double(ext.Right) - colLeft)) + (k == 0 ? left : 0);
                            const int saved = SaveDC(c);
                            // The clip first, in the device's own dots; then the plot scale.
                            double grow = 0;
                            SetMapMode(c, MM_ISOTROPIC);
                            SetWindowExtEx(c, S, S);
                            SetViewportExtEx(c, PlotRound(dpiX / 2.54), PlotRound(dpiY / 2.54));
                            const TSize we = GetWindowExt(c), ve = GetViewportExt(c);
                            const double f = (double(ve.cx) / we.cx + double(ve.cy) / we.cy) / 2;
                            if (!lay.PlotWindow) grow = ExtentGrowth * f / 2.54;
                            SetMapMode(c, MM_TEXT);
                            c.IntersectClipRect(TRect{PlotRound(dpiX / 254.0 * (left - grow)), PlotRound(dpiY / 254.0 * (top - grow)),
                                                      PlotRound(dpiX / 254.0 * (right + grow)),
                                                      PlotRound(dpiY / 254.0 * (bottom + grow))});
                            SetMapMode(c, MM_ISOTROPIC);
                            SetWindowExtEx(c, S, S);
                            SetViewportExtEx(c, PlotRound(dpiX / 2.54), PlotRound(dpiY / 2.54));
                            SetViewportOrgEx(c, PlotRound(dpiX / 254.0 * left), PlotRound(dpiY / 254.0 * top));
                            SetDrawingOffsets(-colLeft, -rowTop);
                            abortForm.Page->SetCaption(FmtLoadStr(PlotPageMsg, {pagesBefore + page}));
                            abortForm.Page->Update();
                            try {
                                DrawPicture(c);
                            } catch (...) {
                                RestoreDC(c, saved);
                                throw;
                            }
                            firstSheet = false;
                            RestoreDC(c, saved);
                            if (!collate) ++copy;
                        } while (!aborted && !collate && copy <= copies);
                    }
                    colLeft += k == 0 ? lay.FirstColumnWidth - PlotRound(S / 100.0 * lay.OverlapX) : lay.ColumnWidth;
                    if (aborted) break;
                }
                if (aborted) break;
                rowTop += j == 0 ? lay.FirstRowHeight - PlotRound(S / 100.0 * lay.OverlapY) : lay.RowHeight;
            }
            ++copy;
        } while (!aborted && copy <= copies && collate);
        if (!toFile) endJob();
        pagesBefore += GetPicturePageCount(FPictureIndex);
        if (aborted || Dialog.SinglePicture || pagesBefore + 1 > last || FPictureIndex + 1 >= GetPictureCount()) break;
        SetPictureIndex(FPictureIndex + 1);
    }
    endJob();
}
