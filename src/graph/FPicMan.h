#pragma once
// The picture manager window: one picture placed on a drawing is straightened, scaled, cropped,
// mirrored and turned; raster pictures in their pixels, DXF/DWG pictures and metafiles as
// objects.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/gui/Forms.h"

class TButton;
class TCheckBox;
class TDrawWnd;
class TDrawWndConfig;
class TEdit;
class TGraphObject;
class TLabel;
class TLayer;
class TPanel;
class TPictureObject;
class TSpeedButton;
class TVectPicture;

class TF_PicMan : public TForm {
public:
    TF_PicMan(TComponent* AOwner, TPictureObject* APicture);
    ~TF_PicMan() override;

    TVectPicture* VectPicture;
    TDrawWndConfig* DrawWndConfig;
    TDrawWnd* DrawWnd;
    TPanel* P_Command;
    TLabel* CL_CommandPar;
    TEdit* ED_CommandPar;
    TLabel* UL_CommandPar;
    TCheckBox* CB_CommandPar;
    TButton* SB_CommandExecute;
    TPanel* P_Converting;
    TButton* Btn_ConvertToJPG;
    TButton* Btn_ConvertToTif;
    TButton* Btn_ScaleDXF;
    TButton* Btn_Ok;
    TButton* Btn_Cancel;
    // The command buttons by code (1 to 10).
    TSpeedButton* CommandButtons[11] = {};
    TSpeedButton* SB_Select;

    TPictureObject* GetPicture() const { return FPicture; }
    void SetPicture(TPictureObject* Value);
    uint8_t CurrentCommand = 0;
    TLayer* PictureLayer = nullptr;
    TLayer* CommandsLayer = nullptr;
    // The command values: metres and degrees (empty until given), scaling in proportion.
    double HDim, VDim, Angle = 0;
    bool ScaleProp = true;

    void StartCommand(uint8_t Code, const std::string& Caption);
    void EndCommand();
    bool CanExecute() const;
    // Runs the current command; true when it ran.
    bool ExecuteCommand();
    void ConvertTo(uint8_t Format);
    void ScaleDXF();

private:
    TPictureObject* FPicture = nullptr;
    int32_t FSavedColorMode = 0;
    bool AcceptValue();
    bool ScalePicture(bool Width, int32_t D);
    bool AlignPicture(bool Horizontal, double DX, double DY);
    bool CropPicture();
    void FlipOrMirror(bool Flip);
    void TurnQuarter(bool Left);
    void AfterChange();
    void UpdateControls();
    void NewGraphObject(int32_t Mode, int32_t X, int32_t Y, TLayer*& Layer, TGraphObject*& Object, bool& Extended);
    void FormClose(TCloseAction& Action);
};
