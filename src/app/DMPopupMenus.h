#pragma once
// The shared pop-up menus data module: the least the controls ask of it until the shell
// builds it. The reference stays nil until the shell creates the module.
class TPopupMenu;

class TDM_dxBarPopUpMenus {
public:
    // The edit menu and the combo-box menu that edits and combo boxes take as their pop-up menu.
    TPopupMenu* PMC_Edit = nullptr;
    TPopupMenu* PMC_ComboBox = nullptr;
};

extern TDM_dxBarPopUpMenus* DM_dxBarPopUpMenus;
