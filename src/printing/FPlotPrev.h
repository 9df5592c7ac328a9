#pragma once
// The plot preview window: the preview of a chain of plot data, a tab set for the plot data of
// the chain and one for the drawings of the chosen data, and the commands to zoom, format and
// plot. The window keeps the plotting layout in the settings section "SysPlotLayout".
#include <functional>
#include <string>
#include <vector>

#include "controls/dxBarForm.h"

class TButton;
class TCustomPicturePlotData;
class TJwTabSet;
class TPanel;
class TPictureLayOut;
class TPlotPrev;
class TVectPicture;
class TVectPicturesPlotData;

// The tab colour of results drawings; data drawings show the button face.
constexpr TColor PlotDataTabColor = 14803375;

// What every plot preview window is made of: a row of two tab sets at the bottom (one tab per plot
// data of the chain, one per drawing of the chosen data) over the preview itself. A tab set tells
// its handler of a change only outside the window's own filling (Filling).
struct TPlotPrevPane {
    // The data tabs are aligned by DataTabsAlign and named DataTabsName; the drawing tabs take the
    // rest of the row.
    TPlotPrevPane(TCustomForm* Form, const std::string& DataTabsName, TAlign DataTabsAlign,
                  std::function<void(int Tab)> DataTabChosen, std::function<void(int Tab)> PictureTabChosen);
    TPanel* P_Tabs;
    TJwTabSet* TS_PlotDatas;
    TJwTabSet* TS_Pictures;
    TPlotPrev* PlotPrev;
    bool Filling = false;
    // A plain panel of the row.
    static TPanel* NewPanel(TComponent* Owner, TWinControl* Parent, const std::string& Name, TAlign Align);
    // Selects a tab without telling the handler.
    void SetTabQuietly(TJwTabSet* Tabs, int Index);
    // The plot data of the chain that begins with First, in order (a chain that comes back on
    // itself ends there).
    static std::vector<TCustomPicturePlotData*> Chain(TCustomPicturePlotData* First);
    // One data tab per plot data of the chain, its text from Text, without telling the handler.
    void FillPlotDataTabs(const std::vector<TCustomPicturePlotData*>& Chain,
                          const std::function<std::string(TCustomPicturePlotData& Data)>& Text);
    // The data tabs show with more than one plot data; the drawing tabs and their row with more
    // than one plot data or more than one drawing.
    void UpdateTabsVisible();
    // The tab sets stand on the results colour for a results drawing, else on the button face;
    // the data tabs that are not chosen take the other colour.
    void PaintTabColours(bool ResultsDrawing);
    // The colour PaintTabColours gave the tab sets.
    TColor TabsColour() const { return FTabsColour; }

private:
    TColor FTabsColour = clBtnFace;
};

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
    TPlotPrevPane Pane;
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
    TCustomPicturePlotData* FData;
    TCustomPicturePlotData* FSelected = nullptr;
    TPictureLayOut* FKept;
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
