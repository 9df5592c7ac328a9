#pragma once
// The plot preview of the current drawing: the pictures of the server's current-picture plot
// data, fitted into the window on white paper.
#include "platform/gui/Forms.h"

class TButton;
class TPaintBox;
class TPanel;
class TVectPicturesPlotData16;

class TF_PlotPrevcurrent16 : public TForm {
public:
    explicit TF_PlotPrevcurrent16(TComponent* owner);

    TPaintBox* PB_Preview;
    TPanel* P_Buttons;
    TButton* B_Close;
    // The plot-format and plot commands of the server's current-picture plot data.
    TButton* B_PlotFormat;
    TButton* B_Plot;
    // The server's current-picture plot data.
    TVectPicturesPlotData16* PlotPrev;

    void PB_PreviewPaint(TObject* Sender);
};
