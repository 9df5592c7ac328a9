#pragma once
// The find and replace dialogs of both search engines: the texts with their histories and the
// options of case, whole words, range, direction and start. A dialog that is not cancelled
// leaves its texts and options in the engine.
#include <string>

#include "controls/dxBarForm.h"

class TBitBtn;
class TButton;
class TCheckBox;
class TComboBox;
class TCustomJwField;
class TGroupBox;
class TLabel;
class TRadioButton;
class TFindRepl;
class TSearchEngineState;
class TSearchReplaceEngin;

class TF_SearchReplace : public TdxBar_Form {
public:
    // Replace: the replace dialog, else the find dialog. Older: the captions of the older tables.
    TF_SearchReplace(TComponent* AOwner, bool Replace, bool Older);
    ~TF_SearchReplace() override;

    TLabel* L_Find;
    TComboBox* CB_OldStringS;
    TLabel* L_Replace = nullptr;
    TComboBox* CB_NewStrings = nullptr;
    // Beside the combos of the current replace dialog: the field's pull-down picker for the
    // combo's text; shown only when the field has a catalog or a look-up.
    TBitBtn* Btn_CatOld = nullptr;
    TBitBtn* Btn_CatNew = nullptr;
    TGroupBox* GB_Options;
    TCheckBox* CASESens;
    TCheckBox* WordsOnly;
    TCheckBox* Question = nullptr;
    TGroupBox* GB_Range;
    TRadioButton* Column;
    TRadioButton* Global;
    TRadioButton* Selection;
    TGroupBox* GB_Direction;
    TRadioButton* SearchUp;
    TRadioButton* SearchDown;
    TGroupBox* GB_Start;
    TRadioButton* FromCaret;
    TRadioButton* FromStart;
    TButton* Btn_OK;
    TButton* Btn_All = nullptr;
    TButton* Btn_Cancel;
    TButton* Btn_Help;
    // The record field of the searched cell (may be none).
    TCustomJwField* Field = nullptr;

    // The engine's texts, histories and options into the controls; Proposed (when not blank)
    // is the text to search.
    void LoadFrom(const TSearchEngineState& Engine, const std::string& Proposed);
    // The controls' texts and options into the engine.
    void StoreTo(TSearchEngineState& Engine) const;

protected:
    void Activate() override;
    void DoClose(TCloseAction& Action) override;

private:
    // F1 in a combo of the current replace dialog: the field's value picker for its text.
    void PickValue(TComboBox* Combo);
    // A catalog button: the field's pull-down picker under the button.
    void PullDownValue(TComboBox* Combo, TBitBtn* Button);
    void TakePickedValue(TComboBox* Combo, const std::string& Value);
    void DirectionChanged(bool Up);
    void RangeChanged(TRadioButton* Range);
    bool FReplace;
    bool FOlder;
};

// The dialogs as the engines show them: loaded from the engine, run modally, stored back unless
// cancelled; the focus goes back where it was. Answer the modal result.
int ShowSearchReplaceDialog(TSearchReplaceEngin& Engine, bool Replace, const std::string& Proposed, TCustomJwField* Field);
int ShowFindReplDialog(TFindRepl& Engine, bool Replace, const std::string& Proposed);
// Makes the engines show these dialogs (the program's start).
void InstallSearchDialogs();
