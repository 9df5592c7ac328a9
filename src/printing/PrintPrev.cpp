#include "printing/PrintPrev.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/gui/Graphics.h"
#include "platform/gui/Messages.h"
#include "platform/gui/Printers.h"
#include "platform/rtl/StrTables.h"
#include "foundation/Tools.h"
#include "printing/PrintData.h"
#include "printing/VectPlotData16.h"

namespace {

constexpr uint32_t PreviewDataInUseMsg = 2633;
constexpr int PrevMargin = 12;
constexpr int PrevShadow = 4;

// The page bitmap fitted into the client area, on a white sheet with frame and shadow.
void PaintSheet(TCanvas& c, const TRect& client, TColor background, const TBitmap* page, int percent)
{
    c.Brush->SetColor(background);
    c.FillRect(client);
    if (!page || page->GetWidth() <= 0 || page->GetHeight() <= 0) return;
    const int w = client.Width() - 2 * PrevMargin - PrevShadow, h = client.Height() - 2 * PrevMargin - PrevShadow;
    if (w <= 0 || h <= 0) return;
    const double fit = std::min(double(w) / page->GetWidth(), double(h) / page->GetHeight()) * percent / 100.0;
    const int pw = std::max(1, static_cast<int>(page->GetWidth() * fit));
    const int ph = std::max(1, static_cast<int>(page->GetHeight() * fit));
    const int x = client.Left + std::max(PrevMargin, (client.Width() - pw) / 2);
    const int y = client.Top + std::max(PrevMargin, (client.Height() - ph) / 2);
    c.Brush->SetColor(clGray);
    c.FillRect(TRect{x + PrevShadow, y + PrevShadow, x + pw + PrevShadow, y + ph + PrevShadow});
    c.StretchDraw(TRect{x, y, x + pw, y + ph}, *page);
    c.Brush->SetColor(clBlack);
    c.FrameRect(TRect{x - 1, y - 1, x + pw + 1, y + ph + 1});
}

}  // namespace

// ---------------------------------------------------------------- print preview

TPrintPrev::TPrintPrev(TComponent* AOwner) : TCustomControl(AOwner)
{
    SetTabStop(true);
    SetColor(clBtnFace);
}

TPrintPrev::~TPrintPrev()
{
    if (FPrintData) {
        FPrintData->RemoveFreeNotification(this);
        FPrintData->InUse = false;
    }
}

void TPrintPrev::Notification(TComponent* AComponent, TOperation Operation)
{
    TCustomControl::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == FPrintData) {
        FPrintData = nullptr;
        FPages.clear();
    }
}

void TPrintPrev::SetPrintData(TPrintData* Value)
{
    // Data shown elsewhere, in a group or being printed is not taken.
    if (Value && Value != FPrintData && Value->InUse)
        throw EPrinter(FmtLoadStr(PreviewDataInUseMsg, {Value->GetName()}));
    if (FPrintData && FPrintData != Value) {
        FPrintData->RemoveFreeNotification(this);
        FPrintData->InUse = false;
    }
    FPrintData = Value;
    FPages.clear();
    FPage = 0;
    if (Value) {
        Value->FreeNotification(this);
        FPages = Value->RenderPages(PreviewDpi);
        Value->InUse = true;
    }
    Invalidate();
}

void TPrintPrev::SetPage(int32_t Page)
{
    const int32_t p = std::clamp(Page, 0, std::max(0, PageCount() - 1));
    if (p == FPage) return;
    FPage = p;
    Invalidate();
    if (OnPageChange) OnPageChange(this);
}

const TBitmap* TPrintPrev::PageBitmap(int32_t Page) const
{
    return Page >= 0 && Page < PageCount() ? FPages[static_cast<size_t>(Page)].get() : nullptr;
}

void TPrintPrev::Print()
{
    if (FPrintData) FPrintData->Print();
}

void TPrintPrev::PrintFormat()
{
    if (FPrintData && FPrintData->PrintFormat()) ApplyFormat();
}

void TPrintPrev::ApplyFormat()
{
    if (!FPrintData) return;
    // The data is laid out anew under the changed format; the page shown stays where it can.
    struct TApplying {
        TApplying() { ApplyingFormat = true; }
        ~TApplying() { ApplyingFormat = false; }
    } applying;
    const int32_t page = FPage;
    TPrintData* data = FPrintData;
    SetPrintData(nullptr);
    SetPrintData(data);
    SetPage(page);
    if (OnPageChange) OnPageChange(this);
}

void TPrintPrev::KeyDown(uint16_t& Key, TShiftState Shift)
{
    switch (Key) {
    // With Ctrl the first and the last page.
    case VK_PRIOR: SetPage((Shift & ssCtrl) ? 0 : FPage - 1); break;
    case VK_NEXT: SetPage((Shift & ssCtrl) ? PageCount() - 1 : FPage + 1); break;
    case VK_HOME: SetPage(0); break;
    case VK_END: SetPage(PageCount() - 1); break;
    default: TCustomControl::KeyDown(Key, Shift); return;
    }
    Key = 0;
}

TRect TPrintPrev::SheetRect() const
{
    const TBitmap* page = PageBitmap(FPage);
    if (!page || page->GetWidth() <= 0 || page->GetHeight() <= 0) return {};
    const double aspect = double(page->GetWidth()) / page->GetHeight();
    const TRect client = GetClientRect();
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
    const TBitmap* page = PageBitmap(FPage);
    const TRect r = SheetRect();
    if (!page || r.Width() <= 0) return;
    c.Brush->SetColor(clWhite);
    c.FillRect(r);
    c.StretchDraw(r, *page);
    c.Pen->SetWidth(0);
    c.Pen->SetColor(clBlack);
    c.MoveTo(r.Left - 1, r.Top - 1);
    c.LineTo(r.Right, r.Top - 1);
    c.LineTo(r.Right, r.Bottom);
    c.LineTo(r.Left - 1, r.Bottom);
    c.LineTo(r.Left - 1, r.Top - 1);
    for (const auto& [offset, colour] : {std::pair{1, clGray}, std::pair{2, clSilver}}) {
        c.Pen->SetColor(colour);
        c.MoveTo(r.Left + offset, r.Bottom + offset);
        c.LineTo(r.Right + offset, r.Bottom + offset);
        c.LineTo(r.Right + offset, r.Top);
    }
}

// ---------------------------------------------------------------- plot preview

TPlotPrev::TPlotPrev(TComponent* AOwner) : TCustomControl(AOwner)
{
    SetTabStop(true);
    SetColor(clBtnFace);
}

TPlotPrev::~TPlotPrev()
{
    if (FPlotData && FPlotData->Preview == this) FPlotData->Preview = nullptr;
}

void TPlotPrev::SetPlotData(TVectPicturesPlotData16* Value)
{
    if (FPlotData && FPlotData->Preview == this) FPlotData->Preview = nullptr;
    FPlotData = Value;
    if (Value) Value->Preview = this;
    PictureChanged();
}

void TPlotPrev::PictureChanged()
{
    FPage.reset();
    Invalidate();
}

void TPlotPrev::SetScale(int32_t Percent)
{
    FScale = std::clamp(Percent, 10, 1000);
    Invalidate();
}

void TPlotPrev::ZoomIn() { SetScale(FScale * 3 / 2); }
void TPlotPrev::ZoomOut() { SetScale(FScale * 2 / 3); }
void TPlotPrev::ZoomAll() { SetScale(100); }

void TPlotPrev::Paint()
{
    TCanvas& c = *Canvas();
    const TRect client = GetClientRect();
    if (FPlotData && FPlotData->GetPicture(FPlotData->GetCurrentPicture())) {
        // The page is drawn for the size it is shown at, so that thin lines stay.
        const TPictureLayOut& layout = *FPlotData->GetPictureLayOut();
        const int w = client.Width() - 2 * PrevMargin - PrevShadow, h = client.Height() - 2 * PrevMargin - PrevShadow;
        const double fit = std::min(double(w) / std::max(1, layout.PhysicalWidth()),
                                    double(h) / std::max(1, layout.PhysicalHeight())) * FScale / 100.0;
        const int dpi = std::max(10, static_cast<int>(fit * 254));
        if (!FPage || FPageDpi != dpi) {
            FPage = FPlotData->RenderPicturePage(FPlotData->GetCurrentPicture(), dpi);
            FPageDpi = dpi;
        }
    }
    PaintSheet(c, client, GetColor(), FPage.get(), FScale);
}
