#pragma once
// The view properties of a drawing window "Свойства рисунка": scale, grid, mouse step, rulers,
// the current layer, the selection colours and mode, connection help and ortho drawing. Applied
// to the window, or to every window of its picture.
#include "controls/Basic16.h"

class TButton;
class TCheckBox;
class TColorComboBox16;
class TComboBox;
class TDrawWnd16;
class TLabel;
class TNumEdit16;
class TRadioButton;
class TRuler16;

class TFPicPropEdit : public TNoHelpForm {
public:
    // Wnd may be nil (the engine's settings only); Results marks the results drawing window.
    TFPicPropEdit(TComponent* AOwner, TDrawWnd16* Wnd, bool Results);

    TLabel* L_Zoom;
    TNumEdit16* ED_Zoom;
    TLabel* L_Layers;
    TComboBox* CBX_Layers;
    TCheckBox* Cb_ShowGrid;
    TNumEdit16* ED_GridSize;
    TCheckBox* CB_Snap;
    TNumEdit16* ED_SnapSize;
    TCheckBox* CB_HRuler;
    TCheckBox* CB_VRuler;
    TCheckBox* CB_ApplyToAll;
    TColorComboBox16* CBX_SelColor;
    TColorComboBox16* CBX_FoundColor;
    TColorComboBox16* CBX_SelFoundColor;
    TRadioButton* RB_WindowSel;
    TRadioButton* RB_CrossSel;
    TCheckBox* CB_ConnSupport;
    TCheckBox* CB_Orto;
    TButton* BitBtn1;
    TButton* BitBtn2;
    TButton* Btn_Ok;
    TButton* Btn_Cancel;
    TButton* Btn_Help;

    TDrawWnd16* DrawWnd;
    bool Results;

    // OK checks scale, grid and step against their ranges, then applies; Cancel closes at once.
    bool CloseQuery() override;
    // The dialog's view settings into one window (scale, grid, step, rulers).
    void ApplyToWindow(TDrawWnd16& Wnd);
    // "Стандартные свойства".
    void StandardPropertiesClick();
    // "Правка слоя рисунка": the layers of the window's drawing, then the other drawing's layers follow.
    void EditLayersClick();

private:
    bool FLoading = false;
    void ShowValues();
    void Apply();
    void AskOnTick(TCheckBox* Box, int QuestionId);
};

// The rulers shown beside a drawing window (nil where it has none).
void PicPropRulersOf(TDrawWnd16& Wnd, TRuler16*& HRuler, TRuler16*& VRuler);

// The main window's command: the dialog for the window; true on OK.
bool EditPictureProperties(TDrawWnd16* Wnd, bool Results);
