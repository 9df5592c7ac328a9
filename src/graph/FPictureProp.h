#pragma once
// The properties window of a picture placed on a drawing: a preview of a working copy of the
// object, its file, format and date, its colour and paint modes, loading, updating, saving and
// pasting its graphic, and the layers and units of a CAD drawing. OK writes the copy back.
#include <cstdint>
#include <memory>
#include <vector>

#include "controls/dxBarForm.h"

class TButton;
class TCheckBox;
class TComboBox;
class TDrawWnd;
class TDrawWndConfig;
class TEdit;
class TLabel;
class TLayer;
class TMenuItem;
class TPanel;
class TPictureObject;
class TPopupMenu;
class TVectPicture;
class TVIPImage;

class TF_PictureProp : public TdxBar_Form {
public:
    TF_PictureProp(TComponent* AOwner, TPictureObject* Object);
    ~TF_PictureProp() override;

    std::unique_ptr<TVectPicture> VectPicture;
    std::unique_ptr<TDrawWndConfig> DrawWndConfig;
    TPanel* P_Draw;
    TDrawWnd* DrawWnd;
    TPanel* P_Converting;
    TLabel* L_PictureFileName;
    TLabel* L_PicFormatName;
    TLabel* L_DateTime;
    TLabel* L_FormScaner;
    TLabel* M_Scale;
    TButton* Btn_Zoom;
    TButton* Btn_Open;
    TButton* Btn_FromClipboard;
    TButton* Btn_Save;
    TButton* Btn_Update;
    TButton* Btn_CropRotate;
    TButton* Btn_EditLayers;
    TButton* Btn_Scan;
    TButton* Btn_Corect;
    TButton* Btn_Ok;
    TButton* Btn_Close;
    TButton* Btn_Help;
    TCheckBox* CB_PctureFilled;
    TEdit* ED_MonoColor;
    TComboBox* CB_PictureColorMode;
    TComboBox* CB_RipPaintMode;
    TPopupMenu* M_PictureFomClipbord;
    TMenuItem* M_DrawCipboardWMFPicture;
    TMenuItem* M_DrawCipboardEMFPicture;
    TMenuItem* M_DrawCipboardTIFPicture;

    TPictureObject* GetEditedObject() const { return FObject; }
    TPictureObject* GetCopy() const { return FCopy.get(); }
    // The origin mark's objects on the preview layer (none when the drawing's origin is far).
    bool HasOriginMark() const { return FOriginMark; }
    TLayer* GetPreviewLayer() const { return FLayer; }

    // Shows the object as the copy in the preview and binds the controls to it.
    void ShowPictureObject(TPictureObject* Object);
    // The clipboard menu's items follow what the clipboard offers.
    void UpdateClipboardItems();
    void PasteFromClipboard(int32_t Kind);
    void Btn_OpenClick();
    void Btn_UpdateClick();
    void Btn_EditLayersClick();
    // OK: the copy goes into the edited object, a CAD drawing keeping its origin in place.
    void ApplyToObject();
    void RefreshValues();
    void UpdateScale();

private:
    void BindControls();
    void PostControls();
    void ZoomToExtents();
    TPictureObject* FObject;
    std::unique_ptr<TPictureObject> FCopy;
    // The colour mode of each item of CB_PictureColorMode.
    std::vector<int32_t> FColorModes;
    TLayer* FLayer = nullptr;
    bool FOriginMark = false;
    bool FBinding = false;
};

// The window over the object, modally: true after OK.
bool EditPictureObjectProperties(TPictureObject* Object);
