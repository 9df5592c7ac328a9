#include "printing/VectPlotData16.h"

#include <algorithm>
#include <cmath>

#include "datafw/ViewFormat.h"
#include "drawing16/PictureExport16.h"
#include "drawing16/VectPicture16.h"
#include "foundation/MsgBox.h"
#include "platform/gui/Graphics.h"
#include "platform/gui/Metafile.h"
#include "platform/gui/Printers.h"
#include "platform/rtl/StrTables.h"
#include "printing/PrintPrev.h"

namespace {
constexpr uint32_t PlotNoPrinterMsg = 2944;
constexpr uint32_t PlotInUseMsg = 2633;
}  // namespace

void TPictureLayOut::Reset()
{
    TPageLayOut::Reset();
    StandardScale = Scale = 100;
    PlotWindow = false;
    PlotAll = true;
    ShowPageNumbers = ShowPagenation = false;
    ColorMode = 1;
}

TVectPicturesPlotData16::TVectPicturesPlotData16(TComponent* AOwner)
    : TComponent(AOwner), FOwnLayOut(std::make_unique<TPictureLayOut>()), FLayOut(FOwnLayOut.get())
{
}

TVectPicturesPlotData16::~TVectPicturesPlotData16()
{
    if (Preview) Preview->SetPlotData(nullptr);
    Clear();
}

void TVectPicturesPlotData16::SetPictureLayOut(TPictureLayOut* Value) { FLayOut = Value ? Value : FOwnLayOut.get(); }

void TVectPicturesPlotData16::ResetPictureLayOut() { FLayOut->Reset(); }

void TVectPicturesPlotData16::Clear()
{
    for (TVectPicture16* p : FPictures)
        if (p->PlotData == this) p->PlotData = nullptr;
    FPictures.clear();
    FCurrent = 0;
}

void TVectPicturesPlotData16::AddPicture(TVectPicture16* picture)
{
    if (!picture) return;
    if (picture->PlotData && picture->PlotData != this) throw EPrinter(FmtLoadStr(PlotInUseMsg, {picture->NameStr}));
    picture->PlotData = this;
    if (std::find(FPictures.begin(), FPictures.end(), picture) == FPictures.end()) FPictures.push_back(picture);
}

void TVectPicturesPlotData16::RemovePicture(TVectPicture16* picture)
{
    auto it = std::find(FPictures.begin(), FPictures.end(), picture);
    if (it == FPictures.end()) return;
    FPictures.erase(it);
    if (picture->PlotData == this) picture->PlotData = nullptr;
    if (FCurrent >= PictureCount()) FCurrent = 0;
}

TVectPicture16* TVectPicturesPlotData16::GetPicture(int32_t Index) const
{
    return Index >= 0 && Index < PictureCount() ? FPictures[static_cast<size_t>(Index)] : nullptr;
}

int32_t TVectPicturesPlotData16::IndexOfPicture(const TVectPicture16* Picture) const
{
    auto it = std::find(FPictures.begin(), FPictures.end(), Picture);
    return it == FPictures.end() ? -1 : static_cast<int32_t>(it - FPictures.begin());
}

void TVectPicturesPlotData16::SetCurrentPicture(int32_t Index)
{
    FCurrent = std::max(0, Index);
    if (Preview) Preview->PictureChanged();
}

std::string TVectPicturesPlotData16::GetPictureText(int32_t Index, uint32_t Options)
{
    TVectPicture16* p = GetPicture(Index);
    std::string text = p && p->NameStr.size() > 1 ? p->NameStr.substr(1) : (p ? p->NameStr : std::string());
    if (OnGetPictureText) OnGetPictureText(this, Index, Options, text);
    return text;
}

void TVectPicturesPlotData16::DrawPicturePage(TCanvas& Canvas, const TRect& Paper, int32_t Index)
{
    TVectPicture16* p = GetPicture(Index);
    if (!p) return;
    const double pxPerTenthMm = double(Paper.Width()) / std::max(1, FLayOut->PhysicalWidth());
    const TRect body{Paper.Left + static_cast<int>(FLayOut->MargL * 100 * pxPerTenthMm),
                     Paper.Top + static_cast<int>(FLayOut->MargT * 100 * pxPerTenthMm),
                     Paper.Right - static_cast<int>(FLayOut->MargR * 100 * pxPerTenthMm),
                     Paper.Bottom - static_cast<int>(FLayOut->MargB * 100 * pxPerTenthMm)};
    if (body.Width() <= 0 || body.Height() <= 0) return;
    TMetafile metafile;
    MakePictureMetafile16(*p, metafile, false, true);
    const double scale = std::min(double(body.Width()) / std::max(1, metafile.GetWidth()),
                                  double(body.Height()) / std::max(1, metafile.GetHeight()));
    const int w = std::max(1, static_cast<int>(metafile.GetWidth() * scale));
    const int h = std::max(1, static_cast<int>(metafile.GetHeight() * scale));
    const int x = body.Left + (body.Width() - w) / 2, y = body.Top + (body.Height() - h) / 2;
    PlayEnhMetaFile(Canvas, metafile, TRect{x, y, x + w, y + h});
}

std::unique_ptr<TBitmap> TVectPicturesPlotData16::RenderPicturePage(int32_t Index, int Dpi)
{
    if (!GetPicture(Index)) return nullptr;
    const int w = std::max(1, static_cast<int>(std::lround(FLayOut->PhysicalWidth() / 254.0 * Dpi)));
    const int h = std::max(1, static_cast<int>(std::lround(FLayOut->PhysicalHeight() / 254.0 * Dpi)));
    auto page = std::make_unique<TBitmap>();
    page->SetSize(w, h);
    TCanvas& c = *page->GetCanvas();
    c.Brush->SetColor(clWhite);
    c.FillRect(TRect{0, 0, w, h});
    DrawPicturePage(c, TRect{0, 0, w, h}, Index);
    return page;
}

bool TVectPicturesPlotData16::Plot(const std::string& FileName)
{
    if (NoPrinter) {
        ShowErrorById(PlotNoPrinterMsg);
        return false;
    }
    if (FPictures.empty()) return false;
    TPrinter job;
    job.FileName = FileName;
    job.Title = JobTitle;
    job.SetPaperSize(FLayOut->PhysicalWidth() / 10.0, FLayOut->PhysicalHeight() / 10.0);
    job.BeginDoc();
    try {
        for (int32_t i = 0; i < PictureCount(); ++i) {
            if (i > 0) job.NewPage();
            TCanvas& c = *job.GetCanvas();
            const int ox = GetDeviceCaps(c, PHYSICALOFFSETX), oy = GetDeviceCaps(c, PHYSICALOFFSETY);
            DrawPicturePage(c, TRect{-ox, -oy, GetDeviceCaps(c, PHYSICALWIDTH) - ox, GetDeviceCaps(c, PHYSICALHEIGHT) - oy},
                            i);
        }
        job.EndDoc();
    } catch (...) {
        job.Abort();
        throw;
    }
    if (OnPlot) OnPlot(this);
    return true;
}

void TVectPicturesPlotData16::PlotFormat()
{
    bool changed = false;
    if (OnPlotFormat) OnPlotFormat(this, changed);
    if (changed && OnFormatChanged) OnFormatChanged(this);
}
