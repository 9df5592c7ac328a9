#pragma once
// The raster correction window: edits the current correction program on a raster picture and
// shows its effect on a sample of the picture: before any command, after the selected command
// and after the last one. OK runs the whole program on the full picture.
#include <cstdint>
#include <memory>
#include <string>

#include "controls/dxBarForm.h"

class TButton;
class TComboBox;
class TCustomLookUp;
class TEdit;
class TLabel;
class TListBox;
class TPaintBox;
class TPanel;
class TPictureObject;
class TPopupMenu;
class TRIPImage;
class TRipCommand;
class TRipProgram;
class TTabControl;

class TF_Rip : public TdxBar_Form {
public:
    // On the picture object (its graphic a raster picture); the program is the first of the
    // drawing module's program catalog, made when the catalog is empty.
    TF_Rip(TComponent* AOwner, TPictureObject& Picture);
    ~TF_Rip() override;
    // The picture the window works on.
    TPictureObject& GetPicture() const { return FPicture; }

    TListBox* LB_Commands;
    TButton* Btn_AddCommand;
    TPopupMenu* PM_AddCommand;
    TButton* Btn_Execute;
    TButton* Btn_Delete;
    TButton* Btn_Up;
    TButton* Btn_Down;
    TComboBox* CB_Command;
    TLabel* L_Param;
    TEdit* ED_Param;
    TButton* Btn_CalcParam;
    TButton* BB_90Left;
    TButton* BB_90Right;
    TButton* BB_180;
    TComboBox* CB_Zoom;
    TLabel* L_Begin;
    TPaintBox* PB_Begin;
    TPaintBox* PB_Command;
    TPaintBox* PB_End;
    TTabControl* TS_Pages;
    TPaintBox* PB_Picture;
    TPanel* P_Props;
    TLabel* L_Props[3];
    TPanel* P_Converting;
    TButton* Btn_Ok;
    TButton* Btn_Cancel;
    std::unique_ptr<TCustomLookUp> LUp_Commands;

    TRipProgram& Program() const { return *FProgram; }
    // The command of the selected line; nil when none.
    TRipCommand* SelectedCommand() const;
    // The sample before the first command (0), after command i - 1 (i > 0); nil when there is
    // none yet.
    const TRIPImage* Sample(int Step) const;
    // The sample window on the picture, drawing units.
    int32_t SampleX = 0, SampleY = 0, SampleW = 0, SampleH = 0;
    int32_t GetZoom() const { return FZoom; }
    void SetZoom(int32_t Percent);

    // The commands of the form's tool bar and command panel.
    void InsertCommand(int32_t Id);
    // Runs the selected command and every later one; the parameter shown follows unless told.
    void ExecuteSelected(bool ShowParams = true);
    void DeleteSelected();
    void MoveSelected(int Delta);
    void TurnBy(double Degrees);
    void CalcParam();

private:
    TPictureObject& FPicture;
    TRipProgram* FProgram = nullptr;
    int32_t FSavedColorMode = 0;
    int32_t FZoom = 100;
    bool FUpdating = false;
    bool FActivated = false;
    bool FDragging = false;
    int FDragX = 0, FDragY = 0;
    std::unique_ptr<TRIPImage> FBegin;
    void Build();
    void Activate();
    double UnitsPerPixel() const;
    void MakeSample(bool Centred);
    void CropBegin();
    // Runs the command of the line on its input (the sample or the result before it).
    void RunLine(int Index);
    void RunFrom(int Index, bool ShowParams = true);
    void Selected();
    void ShowParam();
    void ParamChanged();
    void CommandChanged();
    void PaintSample(TPaintBox* Box, const TRIPImage* Image, int Which);
    void PaintPicture();
    void Closing();
    void BeginMouseDown(int X, int Y);
    void BeginMouseMove(int X, int Y);
    void BeginMouseUp();
};
