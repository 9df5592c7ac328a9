#pragma once
// What a vector picture asks of the plot data that lists it. The plot data live in the printing
// layer above and implement this; the picture holds them through it.
#include <cstdint>
#include <string>

class TLayer;
class TVectPicture;

class TVectPlotDataLink {
public:
    // The plot data's plot handler (OnPlot); clearing UseDefaultProc takes the plotting over.
    virtual void DoPlot(bool& UseDefaultProc) = 0;
    // The plot data's plot-format command.
    virtual void PlotFormat() = 0;
    // The plot data's layer-editing handler (OnEditLayers) for the picture, starting at LayerName
    // in the layer window's Mode; SelLayer is the layer chosen.
    virtual void DoEditLayers(TVectPicture* Picture, const std::string& LayerName, int32_t Mode,
                              bool& UseDefaultProc, TLayer*& SelLayer) = 0;
    // The plot data's label-editing handler (OnEditLabels) for the picture.
    virtual void DoEditLabels(TVectPicture* Picture, bool& UseDefaultProc) = 0;
    // The picture leaves the plot data (it is going).
    virtual void RemovePicture(TVectPicture* Picture) = 0;

protected:
    ~TVectPlotDataLink() = default;
};
