#pragma once
// The plot preview of the older engine's current drawing: the plot preview window over the
// server's current-picture plot data, its drawings on the plotted sheets.
#include "printing/FPlotPrev.h"

class TButton;
class TVectPicturesPlotData16;

class TF_PlotPrevcurrent16 : public TF_CustomPlotPrev {
public:
    explicit TF_PlotPrevcurrent16(TComponent* owner);

    // The window's close, plot-format and plot commands.
    TButton* B_Close;
    TButton* B_PlotFormat;
    TButton* B_Plot;
    // The server's current-picture plot data.
    TVectPicturesPlotData16* PlotData;
};
