#pragma once
// The plot preview of the data and result drawings: the current picture of the plot data shown,
// a tab per picture and, when the chain has more than one plot data, a tab per plot data.
#include <cstdint>
#include <vector>

#include "platform/gui/Forms.h"
#include "printing/FPlotPrev.h"

class TLabel;
class TVectPicture16;
class TVectPicturesPlotData16;

class TF_PlotPrevHv : public TForm {
public:
    // An MDI child of the main window when there is one.
    explicit TF_PlotPrevHv(TComponent* AOwner);
    ~TF_PlotPrevHv() override;

    TPlotPrevPane Pane;
    TLabel* St_NoPictures = nullptr;
    TPlotPrev* PlotPrev = nullptr;
    TPanel* P_Tabs = nullptr;
    TJwTabSet* TS_Pictures = nullptr;
    TPanel* P_TabsSeparator = nullptr;
    TJwTabSet* TS_PlotData = nullptr;

    // Shows the chain that begins with the plot data (nothing happens for the chain shown).
    void SetPlotData(TVectPicturesPlotData16* Value);
    TVectPicturesPlotData16* FirstPlotData() const { return FFirstPlotData; }
    TVectPicturesPlotData16* ShownPlotData() const { return FPlotData; }
    // Results are loaded when needed; the pictures are filled in again, keeping the selected tab.
    void RefreshPreview();
    void UpdateComponetsBounds();
    // Chooses the picture of the tab, or the n-th plot data of the chain.
    void SelectPictureTab(int Index);
    void SelectPlotDataTab(int Index);

protected:
    void DoClose(TCloseAction& Action) override;
    void DoShow() override;
    void Resize() override;

private:
    void FillPictures();
    void PaintTabColours();
    TVectPicturesPlotData16* FFirstPlotData = nullptr;  // not owned
    TVectPicturesPlotData16* FPlotData = nullptr;       // not owned
    int FRestoreTab = -1;
};

// The open plot previews.
const std::vector<TF_PlotPrevHv*>& PlotPreviewWindows();
// The picture chosen last in a plot preview (nil: none); the previews select it when they open.
extern TVectPicture16* SelectedPlotPicture;
