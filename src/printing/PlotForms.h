#pragma once
// The dialogs of plotting: the plot dialog (drawing, page range, copies, plotting to a file),
// the window of a running plot with its abort button, and the plot-format dialog that edits a
// picture layout (printer, paper, margins, orientation, scale, whole drawing or the fragment the
// window shows, colour mode).
#include <cstdint>
#include <vector>

#include "controls/dxBarForm.h"

class TButton;
class TCheckBox;
class TComboBox;
class TComponent;
class TCustomPicturePlotData;
class TEdit;
class TGroupBox;
class TJwTabSet;
class TLabel;
class TPictureLayOut;
class TRadioButton;

class TF_Plot : public TdxBar_Form {
public:
    explicit TF_Plot(TComponent* AOwner);

    TLabel* PloterName;
    TGroupBox* GroupBox1;
    TRadioButton* RB_PlotAll;
    TRadioButton* RB_PlotPages;
    TLabel* L_From;
    TLabel* L_To;
    TEdit* ED_FirstPage;
    TEdit* ED_LastPage;
    TGroupBox* GroupBox2;
    TCheckBox* CB_SortCopies;
    TLabel* L_Copies;
    TEdit* ED_Copies;
    TGroupBox* GroupBox3;
    TLabel* Label2;
    TComboBox* CB_Pictures;
    TJwTabSet* TS_DataRes;
    TLabel* L_currentPicture;
    TCheckBox* CB_PlotToFile;
    TButton* Btn_OK;
    TButton* Btn_Cancel;
    TButton* Btn_Help;
    TButton* Btn_PrinterSetUp;

    // The drawing chosen (a drawing of either engine), none for all of them.
    TComponent* SelectedPicture = nullptr;
    // The plot data of the chosen data tab.
    TCustomPicturePlotData* TabPlotData = nullptr;
    int32_t PicturePages = 1;
    int32_t TotalPages = 0;
    // The chosen entry is one drawing, not all of them.
    bool SinglePicture = false;

    // One tab per plot data of the chain (shown with more than one); the tab holding the
    // selected drawing is chosen.
    void SetPlotData(TCustomPicturePlotData* Data);
    TCustomPicturePlotData* GetPlotData() const { return FPlotData; }
    void FillPictures();
    void SelectPicture(bool All);
    void UpdatePageRange();
    // The whole number an edit holds; -1 when it holds none.
    static int32_t NumberOf(const TEdit* Edit);
    bool CloseQuery() override;

protected:
    void DoClose(TCloseAction& Action) override;

private:
    void PicturesChange();
    void DataTabChange(int Tab);
    void UpdateRangeLabels();
    void SelectPages();
    TCustomPicturePlotData* FPlotData = nullptr;
    bool FFilling = false;
};

class TF_PlotAbort : public TdxBar_Form {
public:
    explicit TF_PlotAbort(TComponent* AOwner);

    TLabel* Page;
    TLabel* Label2;
    TLabel* PrinterName;
    TLabel* Label5;
    TLabel* Port;
    TButton* BitBtn1;
    bool Aborted = false;
};

class TF_PlotFormat : public TdxBar_Form {
public:
    TF_PlotFormat(TComponent* AOwner, TPictureLayOut* LayOut);

    TLabel* PF_PrinterIndex;
    TComboBox* CB_PrinterIndex;
    TLabel* PF_PaperSize;
    TComboBox* CB_PaperSize;
    TLabel* PF_PaperSource;
    TComboBox* CB_PaperSource;
    TGroupBox* GB_Margins;
    TEdit* ED_MargT;
    TEdit* ED_MargB;
    TEdit* ED_MargL;
    TEdit* ED_MargR;
    TGroupBox* GB_Orientation;
    TRadioButton* RB_Portrait;
    TRadioButton* RB_Landscape;
    TGroupBox* GroupBox1;
    TEdit* ED_PlotScale;
    TComboBox* CB_StandardScale;
    TGroupBox* GroupBox2;
    TRadioButton* RB_PlotAll;
    TRadioButton* RB_PlotWindow;
    TComboBox* CB_PlotColorMode;
    TButton* Btn_Ok;
    TButton* Btn_Cancel;
    TButton* Btn_Help;

    TPictureLayOut* PictureLayOut;
    bool CloseQuery() override;

    // The standard scales offered and the colour modes, in the lists' order.
    // The ids of the scale and colour-mode lists, as the drawing module's look-ups offer them.
    const std::vector<int32_t>& StandardScales() const { return FScales; }
    const std::vector<int32_t>& ColorModes() const { return FColorModes; }

protected:
    void DoShow() override;
    void DoClose(TCloseAction& Action) override;

private:
    void FillPrinterLists();
    int32_t SavedPrinterIndex = -1, SavedPaperSize = 9, SavedPaperSource = 1;
    std::vector<int16_t> FPapers, FBins;
    bool FScaleGuard = false;
    std::vector<int32_t> FScales, FColorModes;
};
