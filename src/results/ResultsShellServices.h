#pragma once
// What the results folder asks of the shell: the results of the last calculation that the program
// shows (the print server and the plot preview load them), and the shell's actions on the older
// plot preview's bars. The shell installs its services at start-up; until then there are no
// results to load and the bars hold the window's own commands only.

class TCustomAction;

// The shell's actions on the preview's bars: help, zoom and repaint, the page-division and
// page-number switches, and the scrolling (pop-up menu only).
struct TPlotPrevSharedActions {
    TCustomAction *HelpOnHelp = nullptr, *ZoomIn = nullptr, *ZoomOut = nullptr, *ZoomAll = nullptr,
                  *Repaint = nullptr;
    TCustomAction *ShowPagination = nullptr, *ShowPageNumbers = nullptr;
    TCustomAction *ScrollUp = nullptr, *ScrollDown = nullptr, *ScrollLeft = nullptr, *ScrollRight = nullptr;
};

class TResultsShellServices {
public:
    virtual ~TResultsShellServices() = default;
    // Reads the open project's results once; true while results are loaded.
    virtual bool LoadShownResults();
    // The actions, asked by each preview when it is made.
    virtual TPlotPrevSharedActions PlotPrevSharedActions();
};

TResultsShellServices* SetResultsShellServices(TResultsShellServices* services);
TResultsShellServices& ResultsShellServices();
