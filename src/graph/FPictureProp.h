#pragma once
// The properties window of a picture placed on a drawing: a preview of a working copy of the
// object, its file, format and date, its colour and paint modes, loading, updating, saving and
// pasting its graphic, and the layers and units of a CAD drawing. OK writes the copy back.
#include <cstdint>
#include <memory>
#include <vector>

#include "controls/dxBarForm.h"

class TButton;
class TDrawWnd;
class TDrawWndConfig;
class TJwDBCheckBox;
class TJwDBEdit;
class TJwDBLookUpComboBox;
class TJwDBRecord;
class TJwDBTextLabel;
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
    // Bound to the drawing module's picture record, linked to the copy.
    TJwDBTextLabel* L_PictureFileName;
    TJwDBTextLabel* L_PicFormatName;
    TJwDBTextLabel* L_DateTime;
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
    TJwDBCheckBox* CB_PctureFilled;
    TJwDBEdit* ED_MonoColor;
    TJwDBLookUpComboBox* CB_PictureColorMode;
    TJwDBLookUpComboBox* CB_RipPaintMode;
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
    // A bound control changed the copy: the preview shows it.
    void CopyChanged();
    void ZoomToExtents();
    TPictureObject* FObject;
    std::unique_ptr<TPictureObject> FCopy;
    TJwDBRecord* FRecord = nullptr;
    TLayer* FLayer = nullptr;
    bool FOriginMark = false;
    bool FBinding = false;
};

// The window over the object, modally: true after OK.
bool EditPictureObjectProperties(TPictureObject* Object);
