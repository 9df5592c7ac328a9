#include "printing/VectPicturesPlotData.h"

#include <algorithm>

#include "graph/DMGraph.h"
#include "graph/DrawWnd.h"
#include "graph/VectPicture.h"
#include "platform/gui/Graphics.h"
#include "platform/gui/Printers.h"
#include "platform/rtl/StrTables.h"

TVectPicturesPlotData::TVectPicturesPlotData(TComponent* AOwner) : TCustomPicturePlotData(AOwner)
{
    OnGetPictureCount = [this](TObject*, int32_t& Count) {
        Count = static_cast<int32_t>(
            std::count_if(FPictures.begin(), FPictures.end(), [](const TVectPicture* p) { return p->CanPlot(); }));
    };
    OnGetPicture = [this](TObject*, int32_t Index, TComponent*& P) { P = Picture(Index); };
    OnGetPictureExtent = [this](TObject*, int32_t Index, TRect& Extent, bool VisibleFragment) {
        if (TVectPicture* p = Picture(Index)) {
            // Drawn once, so that texts take their sizes.
            TBitmap measure;
            measure.SetSize(10, 10);
            p->PlotTo(*measure.GetCanvas(), 0);
            Extent = p->GetExtent(false);
        }
        if (VisibleFragment && ActiveDrawWnd) {
            const TRect client = ActiveDrawWnd->GetClientRect();
            const TPoint a = ActiveDrawWnd->ClientToDrawing({client.Left, client.Top});
            const TPoint b = ActiveDrawWnd->ClientToDrawing({client.Right, client.Bottom});
            CutExtentToWindow(Extent, {std::min(a.X, b.X), std::min(a.Y, b.Y), std::max(a.X, b.X), std::max(a.Y, b.Y)});
        }
    };
    OnDrawPicture = [this](TObject*, TCanvas& DC, int32_t Index) {
        if (TVectPicture* p = Picture(Index)) {
            const TPictureLayOut* layout = GetPictureLayOut();
            p->PlotTo(DC, layout ? layout->GetColorMode() : 1);
        }
    };
}

TVectPicturesPlotData::~TVectPicturesPlotData()
{
    for (TVectPicture* p : FPictures)
        if (p->GetPlotData() == this) p->SetPlotData(nullptr);
    FPictures.clear();
}

void TVectPicturesPlotData::AddPicture(TComponent* Picture)
{
    auto* picture = dynamic_cast<TVectPicture*>(Picture);
    if (!picture || !picture->CanPlot()) return;
    if (picture->GetPlotData() && picture->GetPlotData() != this)
        RaisePictureInUse(picture->GetNameStr());
    if (std::find(FPictures.begin(), FPictures.end(), picture) == FPictures.end()) FPictures.push_back(picture);
    picture->SetPlotData(this);
}

void TVectPicturesPlotData::RemovePicture(TVectPicture* Picture)
{
    if (!Picture) return;
    if (Picture->GetPlotData() == this) Picture->SetPlotData(nullptr);
    std::erase(FPictures, Picture);
    const int32_t count = GetPictureCount();
    if (GetPictureIndex() > count - 1) SetPictureIndex(count - 1);
}

void TVectPicturesPlotData::DoPlot(bool& UseDefaultProc)
{
    if (OnPlot) OnPlot(this, UseDefaultProc);
}

void TVectPicturesPlotData::DoEditLayers(TVectPicture* Picture, const std::string& LayerName, int32_t Mode,
                                         bool& UseDefaultProc, TLayer*& SelLayer)
{
    if (OnEditLayers) OnEditLayers(Picture, LayerName, Mode, UseDefaultProc, SelLayer);
}

void TVectPicturesPlotData::DoEditLabels(TVectPicture* Picture, bool& UseDefaultProc)
{
    if (OnEditLabels) OnEditLabels(this, Picture, UseDefaultProc);
}

void TVectPicturesPlotData::Clear()
{
    for (TVectPicture* p : FPictures)
        if (p->GetPlotData() == this) p->SetPlotData(nullptr);
    FPictures.clear();
    SetPictureIndex(0);
}

TVectPicture* TVectPicturesPlotData::Picture(int32_t Index) const
{
    if (Index < 0) return nullptr;
    for (TVectPicture* p : FPictures)
        if (p->CanPlot() && Index-- == 0) return p;
    return nullptr;
}

std::string TVectPicturesPlotData::GetPictureText(int32_t Index, uint32_t Options)
{
    if (OnGetPictureText) return TCustomPicturePlotData::GetPictureText(Index, Options);
    const TVectPicture* p = Picture(Index);
    if (!p) return {};
    return PlotPictureText(p->GetNameStr(), p->IsForResults(), Options);
}

TLayer* TVectPicturesPlotData::EditLayers(const std::string& LayerName, int32_t Mode)
{
    bool useDefault = true;
    TLayer* chosen = nullptr;
    if (OnEditLayers) OnEditLayers(this, LayerName, Mode, useDefault, chosen);
    if (useDefault && !FPictures.empty() && DM_Graph) {
        TVectPicture* edited = nullptr;
        if (chosen)
            for (TVectPicture* p : FPictures)
                if (std::find(p->Layers().begin(), p->Layers().end(), chosen) != p->Layers().end()) edited = p;
        if (!edited) edited = Picture(GetPictureIndex());
        if (!edited) edited = FPictures.front();
        chosen = DM_Graph->ShowLayersDialog(edited, LayerName, Mode);
        for (TVectPicture* p : FPictures)
            if (p != edited) {
                edited->SyncLayersTo(p);
                p->RepaintWindows();
            }
    }
    EditLayersDone();
    return chosen;
}

TVectPicturesPlotData* PicturePlotData(const TVectPicture& Picture)
{
    return dynamic_cast<TVectPicturesPlotData*>(Picture.GetPlotData());
}
