#pragma once
// The plot data of vector pictures: the pictures plotted, each bound to this data while it is
// listed. The data does not own them.
#include <cstdint>
#include <vector>

#include "graph/VectPlotDataLink.h"
#include "printing/PicturePlotData.h"

class TVectPicture;

class TVectPicturesPlotData : public TCustomPicturePlotData, public TVectPlotDataLink {
public:
    explicit TVectPicturesPlotData(TComponent* AOwner = nullptr);
    ~TVectPicturesPlotData() override;
    // Binds a picture that can plot, once; EPrinter 2633 when other plot data holds it.
    void AddPicture(TComponent* Picture);
    // Unbinds the picture; the current drawing stays within the pictures left.
    void RemovePicture(TVectPicture* Picture) override;
    // Unbinds every picture.
    void Clear();
    const std::vector<TVectPicture*>& Pictures() const { return FPictures; }
    // The index-th of the pictures that can plot, none past them.
    TVectPicture* Picture(int32_t Index) const;
    // OnEditLayers, then (unless it cleared UseDefaultProc) the layer window on the picture that
    // holds the layer the handler chose, or on the current drawing; the other pictures take over
    // that picture's layers. The layer chosen.
    TLayer* EditLayers(const std::string& LayerName, int32_t Mode) override;
    // As the older data's texts, with the picture's name and results flag.
    std::string GetPictureText(int32_t Index, uint32_t Options) override;

    // What a listed picture asks: the handlers OnPlot, OnEditLayers (the picture as sender) and
    // OnEditLabels (this data as sender), and the plot-format command.
    void DoPlot(bool& UseDefaultProc) override;
    void PlotFormat() override { TCustomPicturePlotData::PlotFormat(); }
    void DoEditLayers(TVectPicture* Picture, const std::string& LayerName, int32_t Mode, bool& UseDefaultProc,
                      TLayer*& SelLayer) override;
    void DoEditLabels(TVectPicture* Picture, bool& UseDefaultProc) override;

private:
    std::vector<TVectPicture*> FPictures;
};

// The plot data that list the picture; none while it is listed nowhere.
TVectPicturesPlotData* PicturePlotData(const TVectPicture& Picture);
