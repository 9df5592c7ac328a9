#pragma once
// Two small windows of the drawing fields: the one in which a font name is picked for the font
// fields of text items and layers (the installed fonts after a "by layer" entry, with a sample of
// the chosen font), and the one that edits a move/scale option set as check boxes.
#include <string>

#include "controls/dxBarForm.h"

class TButton;
class TCustomJwField;
class TCustomLookUp;
class TFontLookUp;
class TJwDBCheckBoxGroup;
class TJwField0;
class TLookUpListBox;
class TMemo;

class TF_SelectFontName : public TdxBar_Form {
public:
    explicit TF_SelectFontName(TComponent* AOwner);
    ~TF_SelectFontName() override;
    TLookUpListBox* LB_FontNames = nullptr;
    TMemo* Mem_FontPreview = nullptr;
    TButton* Btn_Ok = nullptr;
    TButton* Btn_Cancel = nullptr;
    TFontLookUp* FontLookUp = nullptr;
    // Set before showing, read after OK.
    std::string FontName;
    // The entry's text becomes the name; the sample shows it, hidden for the by-layer entry.
    void SelectEntry(int Index);

protected:
    void Activate() override;
};

// Lets the user pick a font name starting from Name (the by-layer entry offered): true after OK,
// with Name the choice.
bool SelectFontName(std::string& Name);

class TF_MoveScaleOptions : public TdxBar_Form {
public:
    // One check box per option of the look-up ("caption|hint"), the window as high as they need.
    TF_MoveScaleOptions(TComponent* AOwner, TCustomLookUp* Options);
    ~TF_MoveScaleOptions() override;
    TJwDBCheckBoxGroup* DB_CheckBoxGroup = nullptr;
    TButton* Btn_Ok = nullptr;
    TButton* Btn_Cancel = nullptr;

protected:
    TF_MoveScaleOptions(TComponent* AOwner, TCustomLookUp* Options, const char* Name, const char* Caption);
};

// The options of a reference point ("Opcje punktów"), one check box per option of the points'
// look-up.
class TF_RefPointsOptions : public TF_MoveScaleOptions {
public:
    TF_RefPointsOptions(TComponent* AOwner, TCustomLookUp* Options);
};

// The options of reference points by bit: X, Y, C, I, V, H, M, N, O, VO, HO, each captioned.
void AddPointsOptions(TCustomLookUp& LookUp);

// The options of moving and scaling by bit: SX, SY, L, R, T, B, DX, DY, CX, CY, SBX, SBY, each
// captioned.
void AddMoveScaleOptions(TCustomLookUp& LookUp);
// The option cell's pull-down: the reference point options window (or the moving and scaling one)
// over the field, modally; however it closes, the field's text is handed back to the cell.
void AttachOptionsPullDown(TCustomJwField* Field, bool PointOptions);

// Edits the option set of the field (its bits, named by the look-up) in the window, modally:
// written back only on OK; answers whether it was.
bool EditMoveScaleOptions(TComponent* Owner, TCustomLookUp* Options, TJwField0* Field);
// The same for a reference point's options field.
bool EditRefPointsOptions(TComponent* Owner, TCustomLookUp* Options, TJwField0* Field);
