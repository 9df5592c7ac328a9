#pragma once
// The shared pop-up menus data module: the right-click menus that edits, combo boxes, tables
// and error lists of every window share. The reference stays nil until the start-up creates the
// module.
#include <memory>

#include "controls/BarMenus.h"
#include "platform/gui/Menus.h"

class TdxBarManager;
class TdxBarPopupMenu;

class TDM_dxBarPopUpMenus {
public:
    TDM_dxBarPopUpMenus();
    ~TDM_dxBarPopUpMenus();
    TDM_dxBarPopUpMenus(const TDM_dxBarPopUpMenus&) = delete;
    TDM_dxBarPopUpMenus& operator=(const TDM_dxBarPopUpMenus&) = delete;

    // The edit menu and the combo-box menu that edits and combo boxes take as their pop-up menu.
    TPopupMenu* PMC_Edit = nullptr;
    TPopupMenu* PMC_ComboBox = nullptr;
    // The containers of the edit and table menus, which the main window fills with its bar menus.
    TBarPopupMenuContainer* EditContainer() const { return FEdit.get(); }
    TBarPopupMenuContainer* TabContainer() const { return FTab.get(); }
    // The container into which a drawing window merges an object's bar menu with its own; its
    // bar menu is made with the first manager asked for.
    TBarPopupMenuContainer* CombinedContainer(TdxBarManager* Manager);
    // The table windows' menu: items "Cut", "Copy", "Paste", "Del", "Vars" and "Sep", which the
    // table editor switches on and off; each sends its command to the focused control.
    TPopupMenu* PMC_Tab = nullptr;
    // The error lists' menu (no items yet).
    TPopupMenu* PMC_ErrList = nullptr;
    // The print preview's and the plot preview's menus; the shell fills them with its preview
    // actions (FillPreviewPopUpMenus).
    TPopupMenu* PMC_PrnPrev = nullptr;
    TPopupMenu* PMC_PlotPrev = nullptr;

private:
    std::unique_ptr<TBarPopupMenuContainer> FEdit;
    std::unique_ptr<TBarPopupMenuContainer> FTab;
    std::unique_ptr<TBarPopupMenuContainer> FCombined;
    std::unique_ptr<TdxBarPopupMenu> FCombinedBarMenu;
    std::unique_ptr<TPopupMenu> FErrList;
    std::unique_ptr<TPopupMenu> FPrnPrev;
    std::unique_ptr<TPopupMenu> FPlotPrev;
};

extern TDM_dxBarPopUpMenus* DM_dxBarPopUpMenus;

// The start-up makes the module after the other application modules; the shut-down frees it.
void CreatePopUpMenusDataModule();
void FreePopUpMenusDataModule();
