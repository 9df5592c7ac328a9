#pragma once
// The dialog that picks the resolution and colour depth of the glued sheets' picture, with a
// preview of the result.
#include "platform/gui/Forms.h"

class TButton;
class TComboBox;
class TDrawWnd;
class TEdit;
class TLabel;
class TPanel;

class TF_GlueResult : public TForm {
public:
    explicit TF_GlueResult(TComponent* AOwner);
    TPanel* PreviewPanel;
    TDrawWnd* PreviewWnd;
    TComboBox* CB_DestinationQuality;
    TComboBox* CB_DestinationScale;
    TComboBox* CB_OriginalScale;
    TLabel* L_YRes;
    TComboBox* CB_PixelType;
    TEdit* ED_ThresholdLevel;
    TLabel* L_ImageSize;
    TLabel* L_Warning;
    TButton* Btn_Update;
    TButton* Btn_Ok;
    TButton* Btn_Cancel;
    // The controls show the picture manager's values.
    void UpdateControls();

private:
    void TakeValues();
    void FormClose(TCloseAction& Action);
};
