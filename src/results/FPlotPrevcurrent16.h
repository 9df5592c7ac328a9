#pragma once
// The plot preview of the older engine's current drawing: the plot preview window over the
// server's current-picture plot data, its drawings on the plotted sheets. Its menu bar holds the
// shared zoom and page actions and its own plot-format, plot and close commands; its pop-up menu
// the same without close, with the scrolling actions.
#include <functional>

#include "printing/FPlotPrev.h"

#include "results/ResultsShellServices.h"

class TAction;
class TCustomAction;
class TBarPopupMenuContainer;
class TdxBar;
class TdxBarButton;
class TdxBarManager;
class TdxBarPopupMenu;
class TVectPicturesPlotData16;

class TVectPicture16;

// The picture the plot preview shows while it is open.
extern TVectPicture16* CurrentPreviewPicture16;
// Refused with message 2944 while no printer is installed, or by the picture's plot data; shows
// the preview modally with the picture alone in the server's current-picture plot data, and
// puts the picture's plot data back afterwards. Answers whether the preview opened.
bool ShowPlotPreview16(TVectPicture16& picture);

class TF_PlotPrevcurrent16 : public TF_CustomPlotPrev {
public:
    explicit TF_PlotPrevcurrent16(TComponent* owner);

    TdxBarManager* BarManager = nullptr;
    TdxBar* MenuBar = nullptr;
    TdxBarPopupMenu* PopupMenu = nullptr;
    TBarPopupMenuContainer* PopupContainer = nullptr;
    // The window's own plot-format and plot actions.
    TAction* Act_PlotFormat = nullptr;
    TAction* act_Plot = nullptr;
    // The menu bar's close, plot-format and plot buttons.
    TdxBarButton* B_Close = nullptr;
    TdxBarButton* B_PlotFormat = nullptr;
    TdxBarButton* B_Plot = nullptr;
    // The page-division and page-number check buttons.
    TdxBarButton* B_ShowPagination = nullptr;
    TdxBarButton* B_ShowPageNumbers = nullptr;
    // The server's current-picture plot data.
    TVectPicturesPlotData16* PlotData;
    // Brings the action buttons of the bar up to date; the check buttons show the layout's
    // switches also while no control of the window has the focus.
    void RefreshMenuBar();

protected:
    void DoShow() override;
    // The menu bar wraps its buttons anew for the window's width.
    void Resize() override;
};
