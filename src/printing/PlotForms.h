#pragma once
// The dialogs of plotting: the plot dialog (drawing, page range, copies, plotting to a file),
// the window of a running plot with its abort button, and the plot-format dialog that edits a
// picture layout (printer, paper, margins, orientation, scale, whole drawing or the fragment the
// window shows, colour mode).
#include <cstdint>
#include <memory>
#include <vector>

#include "controls/dxBarForm.h"

class TButton;
class TCheckBox;
class TComboBox;
class TComponent;
class TCustomPicturePlotData;
class TEdit;
class TGroupBox;
class TImage;
class TJwDBCaptionLabel;
class TJwDBEdit;
class TJwDBLookUpComboBox;
class TJwDBRadioButton;
class TJwDBRecord;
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
    // The system's page set-up on the paper of the drawings' layouts, which take what the user
    // chose there.
    void PrinterSetUp();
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

// The plot-format dialog: every control is bound to a field of the drawing module's plot record,
// which edits a working copy of the layout while the dialog is open; OK validates the fields and
// takes the copy over, Cancel leaves the layout as it was (printer, paper and tray put back).
class TF_PlotFormat : public TdxBar_Form {
public:
    TF_PlotFormat(TComponent* AOwner, TPictureLayOut* LayOut);
    ~TF_PlotFormat() override;

    TJwDBCaptionLabel* L_PrinterIndex;
    TJwDBLookUpComboBox* CB_PrinterIndex;
    TJwDBCaptionLabel* L_PaperSize;
    TJwDBLookUpComboBox* CB_PaperSize;
    TJwDBCaptionLabel* L_PaperSource;
    TJwDBLookUpComboBox* CB_PaperSource;
    TGroupBox* GB_Margins;
    TJwDBEdit* ED_MargT;
    TJwDBEdit* ED_MargB;
    TJwDBEdit* ED_MargL;
    TJwDBEdit* ED_MargR;
    TGroupBox* GB_Orientation;
    TJwDBRadioButton* RB_Portrait;
    TJwDBRadioButton* RB_Landscape;
    TImage* Image1;
    TImage* Image2;
    TGroupBox* GroupBox1;
    TJwDBEdit* ED_PlotScale;
    TJwDBLookUpComboBox* CB_StandardScale;
    TGroupBox* GroupBox2;
    TJwDBRadioButton* RB_PlotAll;
    TJwDBRadioButton* RB_PlotWindow;
    TJwDBLookUpComboBox* JwDBLookUpComboBox1;
    TButton* Btn_Ok;
    TButton* Btn_Cancel;
    TButton* Btn_Help;

    TPictureLayOut* PictureLayOut;
    // The drawing module's plot record, linked to the working copy while the dialog lives.
    TJwDBRecord* Record() const { return FRecord; }
    bool CloseQuery() override;

protected:
    void DoShow() override;
    void DoClose(TCloseAction& Action) override;

private:
    std::unique_ptr<TPictureLayOut> FWork;
    TJwDBRecord* FRecord = nullptr;
    int32_t SavedPrinterIndex = -1, SavedPaperSize = 9, SavedPaperSource = 1;
    bool FScaleGuard = false;
};
