#pragma once
// The hidden library resources form: the pop-up menus that edits, data tables, result tables
// and the error list share. Every command item sends its command to the window that has the
// keyboard focus, so one menu serves every control that understands the commands.
#include "controls/Basic16.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Menus.h"

class TSpeedButton;

class TF_LibRes : public TNoHelpForm {
public:
    explicit TF_LibRes(TComponent* AOwner);

    TPopupMenu* PopUpMenu_Edit;
    TMenuItem* Edit_Help;
    TMenuItem* Edit_Undo;
    TMenuItem* Edit_Cut;
    TMenuItem* Edit_Copy;
    TMenuItem* Edit_Paste;
    TMenuItem* Edit_Del;
    TMenuItem* Edit_SelectAll;
    TMenuItem* Odstep2;
    TMenuItem* Edit_Var;

    TPopupMenu* PopupMenu_ErrList;
    TPopupMenu* PopUpMenu_WynMTab;
    TPopupMenu* PopUpMenu_WynTab;

    TPopupMenu* PopUpMenu_DatTab;
    TMenuItem* Undo;
    TMenuItem* Cut;
    TMenuItem* Copy;
    TMenuItem* Paste;
    TMenuItem* Del;
    TMenuItem* Vars;

    // Glyph holders other code borrows.
    TSpeedButton* gl_ListEdit = nullptr;
    TSpeedButton* SB_Wzorek = nullptr;

    void PopUpMenu_EditPopup(TObject* Sender);
    void PopUpMenu_DatTabPopup(TObject* Sender);
};

// Created by the controls' start-up, freed at shut-down.
extern TF_LibRes* F_LibRes;
void InitFlibresUnit();
void DoneFlibresUnit();
