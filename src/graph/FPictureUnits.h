#pragma once
// The two small windows of CAD drawings placed as pictures: the question in which length unit
// a drawing was drawn, showing its size at 1:1 in the unit chosen, and the borderless notice
// shown while a drawing is read or prepared.
#include <cstdint>

#include "controls/dxBarForm.h"
#include "platform/gui/Forms.h"

class TButton;
class TComboBox;
class TLabel;
class TPanel;

class TF_PictureUnits : public TdxBar_Form {
public:
    explicit TF_PictureUnits(TComponent* AOwner);
    ~TF_PictureUnits() override;

    TLabel* Label1;
    TComboBox* CB_Units;
    TLabel* L_Dim;
    TLabel* L_Dim2;
    TButton* Btn_Ok;
    TButton* Btn_Cancel;
    TButton* Btn_Help;

    // The drawing's width and height in its own units (set before showing).
    double DrawingWidth = 0;
    double DrawingHeight = 0;

    // The size text of the unit chosen; red when the drawing would not fit the drawing area.
    void CB_UnitsChange();

private:
    void FormCloseQuery(bool& CanClose);
};

class TF_LoadDWGWait : public TForm {
public:
    explicit TF_LoadDWGWait(TComponent* AOwner);
    TPanel* Panel1;
};

// The units window over a drawing of that size: Units is the unit shown first (255: the one
// chosen last, metres the first time) and the one chosen on OK, which is remembered.
bool AskPictureUnits(uint8_t& Units, double Width, double Height);
// Shows (or frees) the wait notice.
void ShowLoadDWGWait(bool Show);
