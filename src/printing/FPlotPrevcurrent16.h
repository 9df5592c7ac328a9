#pragma once
// The plot preview of the older engine's current drawing: the plot preview window over the
// server's current-picture plot data, its drawings on the plotted sheets. Its menu bar holds the
// shared zoom and page actions and its own plot-format, plot and close commands; its pop-up menu
// the same without close, with the scrolling actions.
#include "printing/FPlotPrev.h"

class TAction;
class TBarPopupMenuContainer;
class TdxBar;
class TdxBarButton;
class TdxBarManager;
class TdxBarPopupMenu;
class TVectPicturesPlotData16;

class TF_PlotPrevcurrent16 : public TF_CustomPlotPrev {
public:
    explicit TF_PlotPrevcurrent16(TComponent* owner);

    TdxBarManager* BarManager;
    TdxBar* MenuBar;
    TdxBarPopupMenu* PopupMenu;
    TBarPopupMenuContainer* PopupContainer;
    // The window's own plot-format and plot actions.
    TAction* Act_PlotFormat;
    TAction* act_Plot;
    // The menu bar's close, plot-format and plot buttons.
    TdxBarButton* B_Close;
    TdxBarButton* B_PlotFormat;
    TdxBarButton* B_Plot;
    // The server's current-picture plot data.
    TVectPicturesPlotData16* PlotData;
    // Brings the action buttons of the bar up to date.
    void RefreshMenuBar();

protected:
    void DoShow() override;
};
