#include "printing/VectPlotData16.h"

#include <algorithm>

#include "drawing16/DrawWnd.h"
#include "drawing16/GraphObject16.h"
#include "drawing16/VectPicture16.h"
#include "platform/gui/Printers.h"
#include "platform/rtl/StrTables.h"

TVectPicturesPlotData16::TVectPicturesPlotData16(TComponent* AOwner)
    : TCustomPicturePlotData(AOwner), FOwnLayOut(std::make_unique<TPictureLayOut>())
{
    SetPictureLayOut(FOwnLayOut.get());
    FPictures.reserve(5);
    OnGetPictureCount = [this](TObject*, int32_t& Count) { Count = static_cast<int32_t>(FPictures.size()); };
    OnGetPicture = [this](TObject*, int32_t Index, TComponent*& P) { P = Picture(Index); };
    OnGetPictureExtent = [this](TObject*, int32_t Index, TRect& Extent, bool VisibleFragment) {
        if (TVectPicture16* p = Picture(Index)) {
            TDrawRect16 r;
            p->GetBounds(false, r);
            Extent = {r.Left, r.Top, r.Right, r.Bottom};
        }
        if (VisibleFragment && ActiveDrawWnd16) {
            const TDrawRect16 v = ActiveDrawWnd16->GetVisibleRect();
            CutExtentToWindow(Extent, {v.Left, v.Top, v.Right, v.Bottom});
        }
    };
    OnDrawPicture = [this](TObject*, TCanvas& DC, int32_t Index) {
        TVectPicture16* p = Picture(Index);
        if (!p) return;
        const TPictureLayOut* layout = GetPictureLayOut();
        p->PaintForPrint(DC, layout && layout->GetColorMode() != 1);
    };
}

TVectPicturesPlotData16::~TVectPicturesPlotData16()
{
    Clear();
    SetPictureLayOut(nullptr);
}

void TVectPicturesPlotData16::ResetPictureLayOut()
{
    SetPictureLayOut(FOwnLayOut.get());
    FOwnLayOut->Reset();
}

void TVectPicturesPlotData16::Clear()
{
    for (TVectPicture16* p : FPictures)
        if (p->PlotData == this) p->PlotData = nullptr;
    FPictures.clear();
    SetPictureIndex(0);
}

void TVectPicturesPlotData16::AddPicture(TComponent* Picture)
{
    auto* picture = dynamic_cast<TVectPicture16*>(Picture);
    if (!picture) return;
    if (picture->PlotData && picture->PlotData != this) RaisePictureInUse(picture->NameStr);
    picture->PlotData = this;
    if (std::find(FPictures.begin(), FPictures.end(), picture) == FPictures.end()) FPictures.push_back(picture);
}

void TVectPicturesPlotData16::RemovePicture(TVectPicture16* Picture)
{
    auto it = std::find(FPictures.begin(), FPictures.end(), Picture);
    if (it == FPictures.end()) return;
    FPictures.erase(it);
    if (Picture->PlotData == this) Picture->PlotData = nullptr;
    const int32_t count = static_cast<int32_t>(FPictures.size());
    if (GetPictureIndex() > count - 1) SetPictureIndex(count - 1);
}

TVectPicture16* TVectPicturesPlotData16::Picture(int32_t Index) const
{
    return Index >= 0 && Index < static_cast<int32_t>(FPictures.size()) ? FPictures[static_cast<size_t>(Index)]
                                                                        : nullptr;
}

std::string TVectPicturesPlotData16::GetPictureText(int32_t Index, uint32_t Options)
{
    if (OnGetPictureText) return TCustomPicturePlotData::GetPictureText(Index, Options);
    const TVectPicture16* p = Picture(Index);
    if (!p) return {};
    return PlotPictureText(p->NameStr, p->ResultsPicture, Options);
}
