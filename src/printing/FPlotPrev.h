#pragma once
// The plot preview window: the preview of a chain of plot data, a tab set for the plot data of
// the chain and one for the drawings of the chosen data, and the commands to zoom, format and
// plot. The window keeps the plotting layout in the settings section "SysPlotLayout".
#include <string>

#include "controls/dxBarForm.h"

class TButton;
class TCustomPicturePlotData;
class TJwTabSet;
class TPanel;
class TPictureLayOut;
class TPlotPrev;
class TVectPicture;
class TVectPicturesPlotData;

class TF_CustomPlotPrev : public TdxBar_Form {
public:
    // Data: the first plot data of the chain shown; KeptLayOut: the layout the window loads from
    // the settings and saves there when it closes (none keeps nothing).
    TF_CustomPlotPrev(TComponent* AOwner, TCustomPicturePlotData* Data, TPictureLayOut* KeptLayOut);
    ~TF_CustomPlotPrev() override;

    TPanel* P_Bar;
    TButton* M_PlotFormat;
    TButton* M_PrintPrevPrint;
    TButton* M_Close;
    TButton* B_ZoomIn;
    TButton* B_ZoomOut;
    TButton* B_ZoomAll;
    TButton* B_Repaint;
    TButton* B_ShowPagination;
    TButton* B_ShowPageNumbers;
    TPanel* P_Tabs;
    TJwTabSet* TS_PlotDatas;
    TJwTabSet* TS_Pictures;
    TPlotPrev* PlotPrev;

    static constexpr const char* LayOutSection = "SysPlotLayout";
    // The plot data of the chosen data tab.
    TCustomPicturePlotData* SelectedPlotData() const { return FSelected; }

protected:
    void DoShow() override;
    void DoClose(TCloseAction& Action) override;

private:
    void SelectPlotDataTab(int Tab);
    void SelectPictureTab(int Tab);
    void UpdateTabsVisible();
    TCustomPicturePlotData* FData;
    TCustomPicturePlotData* FSelected = nullptr;
    TPictureLayOut* FKept;
    bool FFilling = false;
};

// The plot preview of the current drawing of the vector engine.
class TF_PlotPrevcurrent : public TF_CustomPlotPrev {
public:
    explicit TF_PlotPrevcurrent(TComponent* AOwner);
};

// The plot data of the current drawing's preview, with its layout.
TVectPicturesPlotData& CurrentVectPicturePlotData();
// Shows the picture alone in the current drawing's plot preview (modal); its own plot data is
// put back afterwards.
void ShowVectPicturePlotPreview(TVectPicture& Picture);
