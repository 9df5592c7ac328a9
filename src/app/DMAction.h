#pragma once
// The program's action module. The least the catalog windows use: the actions that act on the
// focused catalog edit list, whose captions, hints and keys the windows' own commands take over.
#include <cstdint>
#include <memory>

#include "platform/gui/ActnList.h"
#include "platform/gui/Menus.h"

class TEditCatListBox;

// An action of the module with its key and help context.
class TDMAction : public TAction {
public:
    using TAction::TAction;
    TShortCut ShortCut = scNone;
    int32_t HelpContext = 0;
};

class TDM_Actions : public TComponent {
public:
    TDM_Actions();
    TActionList* ActionList = nullptr;
    TDMAction* act_EditKatLBOk = nullptr;
    TDMAction* act_EditKatLBCancel = nullptr;
    TDMAction* act_EditKatLBDelete = nullptr;
    TDMAction* act_EditKatLBInsert = nullptr;
    TDMAction* act_EditKatLBSelectAll = nullptr;
    TDMAction* act_EditKatLBOpen = nullptr;
    TDMAction* act_EditKatLBSave = nullptr;
};

// The catalog edit list that has the focus of the active form, nil when none.
TEditCatListBox* FocusedEditCatListBox();
// The one instance (created on first use).
TDM_Actions* DM_Actions();
