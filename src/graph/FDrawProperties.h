#pragma once
// The drawing settings dialog: the settings of one drawing window (scale, grid, snap step,
// rulers, the greyed previous floor, the current layer) beside the editor's global settings
// (selection colours and mode, moving outlines, grey levels, synchronisation, drawing helps).
// A drawing window shows it when asked to edit its properties and its owner leaves the default.
#include <cstdint>
#include <string>

#include "controls/dxBarForm.h"
#include "platform/gui/Forms.h"

class TButton;
class TCheckBox;
class TComboBox;
class TDrawWnd;
class TGroupBox;
class TJwDBCheckBox;
class TJwDBEdit;
class TJwDBLookUpComboBox;
class TJwDBRadioButton;
class TLabel;
class TShape;

class TF_DrawProperties : public TdxBar_Form {
public:
    explicit TF_DrawProperties(TComponent* AOwner);
    ~TF_DrawProperties() override;

    // The window edited (none: only the global settings take effect). Taken once.
    TDrawWnd* GetDrawWnd() const { return FDrawWnd; }
    void SetDrawWnd(TDrawWnd* Value);

    TGroupBox* GB_View;
    TJwDBEdit* ED_Scale;
    TJwDBCheckBox* CB_ShowGrid;
    TJwDBEdit* ED_Grid;
    TJwDBCheckBox* CB_SnapOn;
    TJwDBEdit* ED_Snap;
    TJwDBCheckBox* CB_HRulerVisible;
    TJwDBCheckBox* CB_VRulerVisible;
    TJwDBCheckBox* CB_GrayPrevPicture;
    TCheckBox* CB_ApplyToAll;
    TLabel* L_Layers;
    TComboBox* CBX_Layers;
    TButton* Btn_EditLayers;

    TGroupBox* GB_Selection;
    TJwDBEdit* CB_SelectedObjectColor;
    TJwDBEdit* CB_FoundObjectColor;
    TJwDBEdit* CB_FoundSelObjectColor;
    TJwDBRadioButton* RB_SelInWindow;
    TJwDBRadioButton* RB_SelCross;

    TGroupBox* GB_Global;
    TJwDBEdit* CB_MoveingObjectPenStyle;
    TJwDBEdit* CB_MovingObjectLineWidth;
    TJwDBEdit* ED_MaxUndoLimit;
    TJwDBCheckBox* CB_ThreadCursor;
    TJwDBEdit* ED_MinScreenTextHeigh;
    TJwDBEdit* ED_LightGrayLevel;
    TJwDBCheckBox* CB_GrayTypeEQPrevPicture;
    TJwDBEdit* CB_GridColor;
    TJwDBEdit* CB_ThreadCursorColor;
    TJwDBEdit* CB_MovingObjectColor;
    TJwDBEdit* ED_InactiveLevel;
    TJwDBCheckBox* CB_ZeroPenWidth;
    // The grey samples: of inactive layers, and of the previous floor.
    TShape* SH_Inactive[3];
    TShape* SH_LightGray[3];

    TGroupBox* GB_Pictures;
    TJwDBEdit* ED_DefMonoColor;
    TJwDBEdit* CB_DefRipPaintMode;
    TJwDBLookUpComboBox* CB_DefColorMode;

    TGroupBox* GB_Synchro;
    TJwDBCheckBox* CB_SynchroDiagrams;
    TJwDBCheckBox* CB_SynchroPlans;
    TJwDBCheckBox* CB_SynchroPictures;
    TJwDBCheckBox* CB_SynchroDataRes;

    TGroupBox* GB_Drawing;
    TJwDBCheckBox* CB_ContinuePipesDraw;
    TJwDBCheckBox* CB_ContinueWallsDraw;
    TJwDBCheckBox* CB_Orto;
    TJwDBCheckBox* CB_ConnSupport;
    TJwDBCheckBox* CB_DrawInsertingObject;
    TJwDBCheckBox* CB_MouseWheelScroll;
    TJwDBCheckBox* CB_ShowGraphObjectHint;

    TButton* Btn_SetDefaultProperites;
    TButton* Btn_Ok;
    TButton* Btn_Cancel;
    TButton* Btn_Help;

    // The layer box: the picture's removable layers and its layer "0", the current one chosen.
    void FillLayers();
    // Puts the standard settings into the controls; the records take them on OK.
    void SetDefaultProperties();
    // The samples' grey from the level boxes.
    void InactiveLevelChanged();
    void LightGrayLevelChanged();

private:
    void FormCloseQuery(bool& CanClose);
    // The records take the controls; the window (and with "all views" every window of its
    // picture) takes the window settings and repaints.
    void Apply();
    TDrawWnd* FDrawWnd = nullptr;
};

// The grey of a level box: the level in per cent of 253, Empty when the box is empty.
uint8_t GreyOfLevelText(const std::string& Text, uint8_t Empty);
// The dialog over the window, shown modally; true when closed with OK.
bool ShowDrawProperties(TDrawWnd* Wnd);
