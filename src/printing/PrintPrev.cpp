/*
 * Holds two previews that work in different ways. TPrintPrev has a print data render its pages in
 * advance, keeps them and draws the current one scaled to the window, claiming the data through
 * InUse while it is bound. TPlotPrev is a scrolling box that sizes and places a page window, and
 * the inner TPlotPrev0 draws the picture live in it at each paint. Changes to the plot just raise
 * NeedsLayout; the next paint of the inner control measures the picture, reads the printer's sheet
 * and calls back LayoutPage. Both register for free notification, so that a destroyed data leaves
 * no stale pointer.
 */
#include "printing/PrintPrev.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "foundation/MessageIds.h"
#include "platform/gui/Graphics.h"
#include "platform/gui/Messages.h"
#include "platform/gui/Printers.h"
#include "platform/rtl/StrTables.h"
#include "foundation/Tools.h"
#include "datafw/LookUpKinds.h"
#include "printing/PrintData.h"
#include "controls/DMPopupMenus.h"
#include "controls/PrintDialogs.h"
#include "graph/Units.h"
#include "platform/gui/DeviceContext.h"
#include "platform/gui/Edits.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/rtl/SysUtils.h"
#include "printing/DMPrinting.h"
#include "printing/PicturePlotData.h"
#include "foundation/ScopeExit.h"

namespace {

constexpr int PrevMargin = 12;
constexpr int PrevShadow = 4;

}  // namespace

// ---------------------------------------------------------------- print preview

TPrintPrev::TPrintPrev(TComponent* AOwner) : TCustomControl(AOwner)
{
    SetTabStop(true);
    SetColor(clBtnFace);
    if (DM_dxBarPopUpMenus) SetPopupMenu(DM_dxBarPopUpMenus->PMC_PrnPrev);
}

TPrintPrev::~TPrintPrev()
{
    if (FPrintData) {
        FPrintData->RemoveFreeNotification(this);
        // Clearing the mark lets another preview take the data.
        FPrintData->InUse = false;
    }
}

void TPrintPrev::Notification(TComponent* AComponent, TOperation Operation)
{
    TCustomControl::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == FPrintData) {
        // The data is on its way out, so it is not called any more. FPage may keep its old value,
        // as PreviewPage answers null for an index without a page.
        FPrintData = nullptr;
        FPages.clear();
    }
}

void TPrintPrev::SetPrintData(TPrintData* Value)
{
    // Data shown elsewhere, in a group or being printed is not taken.
    if (Value && Value != FPrintData && Value->InUse)
        throw EPrinter(FmtLoadStr(MsgInUseElsewhere, {Value->GetName()}));
    // The refusal above comes before any change, so the earlier data stays shown after it. Passing
    // the data already bound is allowed and renders it again from page 0.
    if (FPrintData && FPrintData != Value) {
        FPrintData->RemoveFreeNotification(this);
        FPrintData->InUse = false;
    }
    FPrintData = Value;
    FPages.clear();
    FPage = 0;
    if (Value) {
        Value->FreeNotification(this);
        // Laid out on the printer's own resolution, so that the pages are the ones it prints.
        FPages = Value->RenderPages(Printer()->GetResolution());
        // Marks the data as taken; this preview clears the mark when it lets go.
        Value->InUse = true;
    }
    Invalidate();
}

void TPrintPrev::SetPage(int32_t Page)
{
    // Callers may pass an index outside the range: with 5 pages 9 becomes 4 and -1 becomes 0.
    // Without pages both bounds are 0.
    const int32_t p = std::clamp(Page, 0, std::max(0, PageCount() - 1));
    // No event is raised when the page stays the same, so callers that need a refresh have to ask
    // for it themselves.
    if (p == FPage) return;
    FPage = p;
    Invalidate();
    if (OnPageChange) OnPageChange(this);
}

void TPrintPrev::GoToPageDialog()
{
    TF_GoToPage dialog(nullptr);
    dialog.ED_pageNo->SetText(IntToStr(FPage + 1));
    if (dialog.ShowModal() != mrOk) return;
    const int32_t page = dialog.PageNo();
    // The dialog counts from 1; a result of 0 or less leaves the page as it is.
    if (page > 0) SetPage(page - 1);
}

const TPrinterPage* TPrintPrev::PreviewPage(int32_t Page) const
{
    // The page stays owned by FPages, so the pointer holds until the data is next set or freed.
    return Page >= 0 && Page < PageCount() ? FPages[static_cast<size_t>(Page)].get() : nullptr;
}

void TPrintPrev::Print()
{
    if (FPrintData) FPrintData->Print();
}

void TPrintPrev::PrintFormat()
{
    // A host that sets the handler takes over the command completely; otherwise the data's own
    // dialog runs and the pages are laid out again if it was confirmed.
    if (OnFormatCommand) {
        OnFormatCommand();
        return;
    }
    if (FPrintData && FPrintData->PrintFormat()) ApplyFormat();
}

void TPrintPrev::ApplyFormat()
{
    if (!FPrintData) return;
    // The data is laid out anew under the changed format; the page shown stays where it can.
    struct TApplying {
        // The global flag is lowered by the destructor, so it also falls when rendering throws.
        TApplying() { ApplyingFormat = true; }
        ~TApplying() { ApplyingFormat = false; }
    } applying;
    // Binding starts again at page 0, so the index is noted first. SetPage limits it: index 7
    // becomes 4 if the new layout has 5 pages.
    const int32_t page = FPage;
    TPrintData* data = FPrintData;
    SetPrintData(nullptr);
    SetPrintData(data);
    SetPage(page);
    // The page count may differ even when the index is unchanged and SetPage stays silent, so
    // listeners are told in either case.
    if (OnPageChange) OnPageChange(this);
}

void TPrintPrev::ShowMemberPage(TCustomItemViewFormat* Format)
{
    if (!FPrintData || !Format) return;
    // The format may belong to the shown data itself or, for a group, to one of its visible
    // members; if it is found in neither, the page stays.
    TPrintData* member = FPrintData->GetViewFormat() == Format ? FPrintData : nullptr;
    if (auto* group = dynamic_cast<TGroupPrintData*>(FPrintData); group && !member) {
        const auto& visible = group->VisibleMembers();
        const auto at = std::find_if(visible.begin(), visible.end(),
                                     [Format](TPrintData* m) { return m->GetViewFormat() == Format; });
        if (at != visible.end()) member = *at;
    }
    if (!member) return;
    // A member's pages begin at its FirstPageIndex within the group, a single data's at 0. An
    // index outside the rendered pages is ignored below.
    const int32_t first = member == FPrintData ? 0 : member->FirstPageIndex;
    if (first >= 0 && first < PageCount()) SetPage(first);
}

void TPrintPrev::KeyDown(uint16_t& Key, TShiftState Shift)
{
    switch (Key) {
    // With Ctrl the first and the last page.
    case VK_PRIOR: SetPage((Shift & ssCtrl) ? 0 : FPage - 1); break;
    // The neighbouring or last index may not exist (-1 without pages); SetPage brings it into
    // range.
    case VK_NEXT: SetPage((Shift & ssCtrl) ? PageCount() - 1 : FPage + 1); break;
    case VK_HOME: SetPage(0); break;
    case VK_END: SetPage(PageCount() - 1); break;
    default: TCustomControl::KeyDown(Key, Shift); return;
    }
    // Marks the key as handled; other keys have gone to the base class unchanged.
    Key = 0;
}

TRect TPrintPrev::SheetRect() const
{
    const TPrinterPage* page = PreviewPage(FPage);
    if (!page || page->GetWidth() <= 0 || page->GetHeight() <= 0) return {};
    const double aspect = double(page->GetWidth()) / page->GetHeight();
    const TRect client = GetClientRect();
    // The 14 pixels leave 7 on each side. For a 2100 x 2970 page in a 414 x 314 client the full
    // width of 400 would need a height of 566, so the height rules: 300 high, 212 wide, placed at
    // x = 101, y = 7.
    int w = client.Width() - 14;
    int h = static_cast<int>(std::nearbyint(w / aspect));
    if (client.Height() - 14 < h) {
        h = client.Height() - 14;
        w = static_cast<int>(std::nearbyint(h * aspect));
    }
    if (w <= 0 || h <= 0) return {};
    const int x = static_cast<int>(std::nearbyint((client.Width() - w) / 2.0));
    const int y = static_cast<int>(std::nearbyint((client.Height() - h) / 2.0));
    return {x, y, x + w, y + h};
}

void TPrintPrev::Paint()
{
    TCanvas& c = *Canvas();
    c.Brush->SetColor(GetColor());
    c.FillRect(GetClientRect());
    const TPrinterPage* page = PreviewPage(FPage);
    const TRect r = SheetRect();
    // Without a page, or in a window too small for one, just the background is drawn.
    if (!page || r.Width() <= 0) return;
    c.Brush->SetColor(clWhite);
    c.FillRect(r);
    c.StretchDraw(r, *page);
    c.Pen->SetWidth(0);
    c.Pen->SetColor(clBlack);
    // The frame runs one pixel outside the sheet, so it covers nothing of the page.
    c.MoveTo(r.Left - 1, r.Top - 1);
    c.LineTo(r.Right, r.Top - 1);
    c.LineTo(r.Right, r.Bottom);
    c.LineTo(r.Left - 1, r.Bottom);
    c.LineTo(r.Left - 1, r.Top - 1);
    // Two lines along the lower and right edges, grey and then lighter, form the shadow.
    for (const auto& [offset, colour] : {std::pair{1, clGray}, std::pair{2, clSilver}}) {
        c.Pen->SetColor(colour);
        c.MoveTo(r.Left + offset, r.Bottom + offset);
        c.LineTo(r.Right + offset, r.Bottom + offset);
        c.LineTo(r.Right + offset, r.Top);
    }
}

// ---------------------------------------------------------------- plot preview

namespace {

// In tenths of a millimetre: 210 x 297 mm. Used when no sheet size can be had from a layout.
constexpr int32_t A4Width = 2100, A4Height = 2970;
// The strip kept around the drawing when the whole of it is plotted, in drawing units.
constexpr int32_t PreviewExtentGrowth = 9;

// In the default rounding mode halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
int32_t RoundEven(double v) { return static_cast<int32_t>(std::nearbyint(v)); }

// The plot data that holds the current drawing of the chain, with its own index set to it.
TCustomPicturePlotData* CurrentDrawingData(TCustomPicturePlotData* first)
{
    if (!first) return nullptr;
    TCustomPicturePlotData* data = first;
    // The index counts through the whole chain. With index 7, 3 pictures in the first data and 5
    // in the second, 7 - 3 = 4 picks the second data with index 4. An index past the end stays
    // with the last data.
    int32_t index = first->GetPictureIndex();
    // The limit ends the walk even if the chain should lead back into itself.
    for (int guard = 0; guard < 1000; ++guard) {
        const int32_t count = data->GetPictureCount();
        if (index < count || !data->GetNextPicturePlotData()) break;
        index -= count;
        data = data->GetNextPicturePlotData();
        data->SetPictureIndex(index);
        // A layout pending on the first data is passed along. The lookup thus changes the data it
        // walks through, both here and in the index.
        data->NeedsLayout = data->NeedsLayout || first->NeedsLayout;
    }
    return data;
}

}  // namespace

const std::vector<int32_t>& TPlotPrev::ZoomSteps()
{
    // Must stay in rising order, since ZoomIn takes the first larger step and ZoomOut the first
    // smaller one from the end. The outer values are the limits of SetScale.
    static const std::vector<int32_t> steps{97, 150, 200, 300, 400, 500};
    return steps;
}

TPlotPrev::TPlotPrev(TComponent* AOwner) : TScrollBox(AOwner)
{
    SetTabStop(true);
    SetBounds(0, 0, 200, 100);
    FShadow = new TPanel(this);
    FShadow->SetParent(this);
    FShadow->SetBevelOuter(bvNone);
    FShadow->SetCaption({});
    FShadow->SetColor(clBtnShadow);
    FShadow->SetBounds(0, 0, 1, 1);
    FPage = new TPlotPrev0(this, this);
    FPage->SetParent(this);
    FPage->SetBounds(0, 0, 1, 1);
    if (DM_dxBarPopUpMenus) SetPopupMenu(DM_dxBarPopUpMenus->PMC_PlotPrev);
}

TPlotPrev::~TPlotPrev()
{
    if (FPlotData) {
        FPlotData->RemoveFreeNotification(this);
        // Another preview may have taken the data over meanwhile; its link must not be cut.
        if (FPlotData->GetPreview() == this) FPlotData->SetPreview(nullptr);
    }
}

void TPlotPrev::Notification(TComponent* AComponent, TOperation Operation)
{
    TScrollBox::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == FPlotData) FPlotData = nullptr;
}

void TPlotPrev::SetPlotData(TCustomPicturePlotData* Value)
{
    if (Value == FPlotData) return;
    if (FPlotData) {
        FPlotData->RemoveFreeNotification(this);
        if (FPlotData->GetPreview() == this) FPlotData->SetPreview(nullptr);
    }
    FPlotData = Value;
    if (Value) {
        Value->FreeNotification(this);
        Value->SetPreview(this);
        // The picture is not measured here but at the next paint.
        Value->NeedsLayout = true;
    }
    LayoutPage();
    Repaint();
}

void TPlotPrev::PictureChanged()
{
    // Just a mark, so that several changes before the next paint cost one layout.
    if (FPlotData) FPlotData->NeedsLayout = true;
    Repaint();
}

void TPlotPrev::Repaint()
{
    if (FPage) FPage->Invalidate();
    Invalidate();
}

void TPlotPrev::SetScale(int32_t Value)
{
    // The percentage refers to the client area: 97 leaves a little room around the page, and 96 or
    // less is raised to it.
    Value = Value <= 96 ? 97 : std::min(Value, 500);
    if (Value == FScale) return;
    FScale = Value;
    LayoutPage();
    PlaceShadow(2);
    Repaint();
}

void TPlotPrev::ZoomIn()
{
    // A scale between the steps moves to its neighbour: from 250 to 300 here and to 200 in
    // ZoomOut. At 500 nothing happens.
    for (int32_t step : ZoomSteps())
        if (step > FScale) {
            SetScale(step);
            return;
        }
}

void TPlotPrev::ZoomOut()
{
    const auto& steps = ZoomSteps();
    for (auto it = steps.rbegin(); it != steps.rend(); ++it)
        if (*it < FScale) {
            SetScale(*it);
            return;
        }
}

void TPlotPrev::ZoomReset() { SetScale(97); }

void TPlotPrev::PlaceShadow(int Offset)
{
    if (!FPage || !FShadow) return;
    // The shadow is a panel of the page's own size, shifted down and to the right.
    FShadow->SetBounds(FPage->GetLeft() + Offset, FPage->GetTop() + Offset, FPage->GetWidth(), FPage->GetHeight());
}

void TPlotPrev::LayoutPage()
{
    // Setting the scroll ranges and bounds can lead back here through Resize, so a nested call
    // returns. The small struct below lowers the flag on each way out.
    if (FLayingOut || !FPage) return;
    FLayingOut = true;
    struct TDone {
        bool& Flag;
        ~TDone() { Flag = false; }
    } done{FLayingOut};
    int32_t sheetW = A4Width, sheetH = A4Height;
    TCustomPicturePlotData* data = CurrentDrawingData(FPlotData);
    if (data && data->GetPictureLayOut() && !data->Plotting && data->OnDrawPicture && data->OnGetPictureExtent) {
        TPictureLayOut& lay = *data->GetPictureLayOut();
        try {
            // If the printer gives no answer, the A4 size set above stays in force.
            lay.UpdateFromPrinter();
            sheetW = lay.SheetWidth;
            sheetH = lay.SheetHeight;
        } catch (const std::exception&) {
        }
    }
    const int clientW = std::max(ClientWidth(), 1), clientH = std::max(ClientHeight(), 1);
    const double availW = std::max(1, RoundEven(clientW * FScale / 100.0));
    const double availH = std::max(1, RoundEven(clientH * FScale / 100.0));
    // The larger ratio makes the sheet fit both ways. In a 1000 x 600 client at 97 percent, 970 x
    // 582 is available; A4 gives 2.16 and 5.10, so the height rules and the page becomes 411 wide.
    const double ratio = std::max(sheetW / availW, sheetH / availH);
    const int pageW = std::max(1, static_cast<int>(sheetW / ratio)), pageH = std::max(1, static_cast<int>(sheetH / ratio));
    int left = 0, top = 0;
    HorzScrollBar()->SetRange(pageW);
    VertScrollBar()->SetRange(pageH);
    // A page that fits is centred with the bar at 0: (1000 - 411) / 2 = 294.5, rounded to 294. A
    // wider one starts at 0 and is moved by the scroll position.
    if (clientW >= pageW) {
        HorzScrollBar()->SetPosition(0);
        left = std::max(0, RoundEven((clientW - pageW) / 2.0));
    }
    if (clientH >= pageH) {
        VertScrollBar()->SetPosition(0);
        top = std::max(0, RoundEven((clientH - pageH) / 2.0));
    }
    FPage->SetBounds(left - HorzScrollBar()->GetPosition(), top - VertScrollBar()->GetPosition(), pageW, pageH);
    UpdateScrollBars();
    PlaceShadow(1);
}

void TPlotPrev::Resize()
{
    TScrollBox::Resize();
    // The client area has changed, so the next paint measures the picture anew; the page window
    // itself is placed at once.
    if (FPlotData) FPlotData->NeedsLayout = true;
    LayoutPage();
}

void TPlotPrev::Paint()
{
    TScrollBox::Paint();
    PlaceShadow(1);
}

void TPlotPrev::KeyDown(uint16_t& Key, TShiftState Shift)
{
    if (Shift & ssCtrl) {
        if (Key == VK_ADD) {
            ZoomIn();
            // A zero key is not passed to the base class below.
            Key = 0;
        } else if (Key == VK_SUBTRACT) {
            ZoomOut();
            Key = 0;
        }
    }
    if (Key) TScrollBox::KeyDown(Key, Shift);
}

bool TPlotPrev::DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos)
{
    if (WheelDelta > 0)
        ZoomIn();
    else if (WheelDelta < 0)
        ZoomOut();
    TScrollBox::DoMouseWheel(Shift, WheelDelta, MousePos);
    // The wheel zooms one step without Ctrl and counts as handled whatever the base class answers.
    return true;
}

void TPlotPrev::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    if (Button == mbLeft && CanFocus()) SetFocus();
    TScrollBox::MouseDown(Button, Shift, X, Y);
}

TPlotPrev0::TPlotPrev0(TComponent* AOwner, TPlotPrev* Preview) : TCustomControl(AOwner), FPreview(Preview)
{
    SetTabStop(true);
}

void TPlotPrev0::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    // The focus goes to the scroll box, where the zoom keys are handled, and not to this page
    // window.
    if (Button == mbLeft && FPreview->CanFocus()) FPreview->SetFocus();
    TCustomControl::MouseDown(Button, Shift, X, Y);
}

// Draws the blank sheet in pixels, then sets the mapping and clipping for the picture and leaves
// them in force, so a caller passing data must save and restore the device context.
void TPlotPrev0::DrawSheet(TCanvas& c, int32_t SheetWidth, int32_t SheetHeight, TCustomPicturePlotData* Data)
{
    const TRect r = GetClientRect();
    c.Brush->SetColor(clWhite);
    c.Brush->SetStyle(bsSolid);
    c.Pen->SetColor(clBlack);
    c.Pen->SetStyle(psSolid);
    c.Pen->SetWidth(1);
    c.Rectangle(TRect{0, 0, r.Right - r.Left - 1, r.Bottom - r.Top - 1});
    c.Pen->SetColor(clGray);
    c.MoveTo(r.Left + 1, r.Bottom - 2);
    c.LineTo(r.Right - 2, r.Bottom - 2);
    c.LineTo(r.Right - 2, r.Top);
    c.Pen->SetColor(clSilver);
    c.MoveTo(r.Left + 2, r.Bottom - 1);
    c.LineTo(r.Right - 1, r.Bottom - 1);
    c.LineTo(r.Right - 1, r.Top + 1);
    TPictureLayOut* lay = Data ? Data->GetPictureLayOut() : nullptr;
    // Without a layout the mapping stays in pixels and just the blank sheet is drawn.
    if (!lay) return;
    const int right = r.Right - 2, bottom = r.Bottom - 2;
    // The sheet in drawing units onto the page window, one unit as long both ways.
    const int32_t S = std::max(lay->Scale, 1);
    // The mode has to be set before the extents, and the window extent before the viewport one.
    // Windows then shrinks the viewport to keep both axes equal, so the extents are read back
    // below for the real factors.
    SetMapMode(c, MM_ISOTROPIC);
    SetWindowExtEx(c, std::max(1, RoundEven(S / 100.0 * SheetWidth)), std::max(1, RoundEven(S / 100.0 * SheetHeight)));
    SetViewportExtEx(c, std::max(1, right), std::max(1, bottom));
    const TSize we = GetWindowExt(c), ve = GetViewportExt(c);
    const double fx = double(ve.cx) / we.cx, fy = double(ve.cy) / we.cy;
    const TRect& ext = lay->PictureExtent;
    // Moves the picture's corner to the margin. At scale 100 a left margin of 2 is 200 units; with
    // an extent starting at 50 the origin is 150 units in, so x = 50 lands at 200.
    SetViewportOrgEx(c, RoundEven(fx * (S / 100.0 * lay->MargL * 100 - ext.Left)),
                     RoundEven(fy * (S / 100.0 * lay->MargT * 100 - ext.Top)));
    const int32_t grow = lay->PlotWindow ? 0 : PreviewExtentGrowth;
    c.IntersectClipRect(TRect{ext.Left - grow, ext.Top - grow, ext.Right + grow, ext.Bottom + grow});
}

void TPlotPrev0::Paint()
{
    TCanvas& c = *Canvas();
    // Emptied before the early returns, so no labels of an earlier paint remain when none are
    // drawn.
    FLabels.clear();
    TCustomPicturePlotData* first = FPreview->GetPlotData();
    TCustomPicturePlotData* data = CurrentDrawingData(first);
    TPictureLayOut* lay = data ? data->GetPictureLayOut() : nullptr;
    if (!data || !lay || data->Plotting || !data->OnDrawPicture || !data->OnGetPictureExtent) {
        // Nothing can be drawn now, so the page window takes its fallback size and shows a blank
        // sheet.
        FPreview->LayoutPage();
        DrawSheet(c, A4Width, A4Height, nullptr);
        return;
    }
    if (data->NeedsLayout || (first && first->NeedsLayout)) {
        // Both marks are cleared: CurrentDrawingData copies the first data's mark along the chain,
        // so leaving it set would force a layout at each paint.
        data->NeedsLayout = false;
        if (first) first->NeedsLayout = false;
        try {
            SelectPrinterIndex(lay->PrinterIndex);
        } catch (const std::exception&) {
        }
        {
            // The extent of the printable objects, as the plot takes it.
            const bool printing = EnginePrinting;
            EnginePrinting = true;
            // Puts back the earlier value, not simply false, and does so even when measuring
            // throws.
            const TScopeExit finally([&] { EnginePrinting = printing; });
            data->UpdatePictureExtent(data->GetPictureIndex());
        }
        try {
            lay->UpdateFromPrinter();
        } catch (const std::exception&) {
            DrawSheet(c, A4Width, A4Height, nullptr);
            return;
        }
        // The sheet may have other proportions now, so the page window is fitted again before
        // drawing.
        FPreview->LayoutPage();
    }
    // The saved state undoes DrawSheet's mapping and clipping, as the page lines below are placed
    // in pixels over the whole sheet.
    const int saved = SaveDC(c);
    data->PreviewPainting = true;
    try {
        DrawSheet(c, lay->SheetWidth, lay->SheetHeight, data);
        data->DrawPicture(c);
    } catch (...) {
        // The flag and the device context are put back before the error goes on.
        data->PreviewPainting = false;
        RestoreDC(c, saved);
        throw;
    }
    data->PreviewPainting = false;
    RestoreDC(c, saved);
    if (!lay->ShowPagenation) return;
    const TRect client = GetClientRect();
    // Pixels per unit of paper; the divisor is at least 1 in case the sheet has no size.
    const double kx = double(client.Width()) / std::max(1, lay->SheetWidth);
    const double ky = double(client.Height()) / std::max(1, lay->SheetHeight);
    c.Pen->SetColor(clRed);
    c.Pen->SetStyle(psDot);
    c.Pen->SetWidth(0);
    c.Brush->SetStyle(bsClear);
    for (int32_t i = 1; i <= lay->ColumnCount - 1; ++i) {
        // The first column has a width of its own. With 1900 for it and 2000 for the others the
        // borders lie at 1900, 3900 and so on, one fewer than there are columns.
        const int x = RoundEven((lay->FirstColumnPaper + (i - 1) * double(lay->ColumnPaper)) * kx);
        c.MoveTo(x, 0);
        c.LineTo(x, RoundEven(lay->SheetHeight * ky));
    }
    for (int32_t i = 1; i <= lay->RowCount - 1; ++i) {
        const int y = RoundEven((lay->FirstRowPaper + (i - 1) * double(lay->RowPaper)) * ky);
        c.MoveTo(0, y);
        c.LineTo(RoundEven(lay->SheetWidth * kx), y);
    }
    if (!lay->ShowPageNumbers) return;
    c.Pen->SetStyle(psSolid);
    c.Brush->SetStyle(bsSolid);
    c.Brush->SetColor(clWhite);
    int32_t n = 0;
    for (int32_t row = 1; row <= lay->RowCount; ++row)
        for (int32_t col = 1; col <= lay->ColumnCount; ++col) {
            // Pages count along the rows: with 3 columns the first page of the second row is 4. A
            // PageOffset of 10 adds "(14)" below it.
            ++n;
            const int left = col == 1 ? 0 : RoundEven((lay->FirstColumnPaper + (col - 2) * double(lay->ColumnPaper)) * kx);
            const int top = row == 1 ? 0 : RoundEven((lay->FirstRowPaper + (row - 2) * double(lay->RowPaper)) * ky);
            const int x = left + RoundEven(lay->ColumnPaper * kx / 2), y = top + RoundEven(lay->RowPaper * ky / 2);
            const std::string number = IntToStr(n), second = "(" + IntToStr(FPreview->PageOffset + n) + ")";
            // The box is measured by the offset number, usually the longer one, with room for its
            // brackets.
            const int w = c.TextWidth(IntToStr(FPreview->PageOffset + n) + "(W)"), h = c.TextHeight(number);
            const int boxLeft = x - RoundEven(w / 2.0), boxTop = y - RoundEven(1.25 * h);
            // Two and a half text heights hold both lines: at a height of 16 the box is 40 high,
            // with the texts 4 and 20 below its top.
            c.Rectangle(TRect{boxLeft, boxTop, boxLeft + w, boxTop + RoundEven(2.5 * h)});
            c.TextOut(boxLeft + (w - c.TextWidth(number)) / 2, boxTop + RoundEven(h / 4.0), number);
            c.TextOut(boxLeft + (w - c.TextWidth(second)) / 2, boxTop + RoundEven(1.25 * h), second);
            // Keeps the drawn text, for example "4 (14)", until the next paint.
            FLabels.push_back(number + " " + second);
        }
}
