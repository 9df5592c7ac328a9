#pragma once
// The shared pop-up menus data module: the least the controls ask of it until the shell
// builds it. The reference stays nil until the shell creates the module.
#include <memory>

class TPopupMenu;

class TDM_dxBarPopUpMenus {
public:
    TDM_dxBarPopUpMenus();
    ~TDM_dxBarPopUpMenus();
    TDM_dxBarPopUpMenus(const TDM_dxBarPopUpMenus&) = delete;
    TDM_dxBarPopUpMenus& operator=(const TDM_dxBarPopUpMenus&) = delete;

    // The edit menu and the combo-box menu that edits and combo boxes take as their pop-up menu.
    TPopupMenu* PMC_Edit = nullptr;
    TPopupMenu* PMC_ComboBox = nullptr;
    // The table windows' menu: items "Cut", "Copy", "Paste", "Del", "Vars" and "Sep", which the
    // table editor switches on and off; each sends its command to the focused control.
    TPopupMenu* PMC_Tab = nullptr;
    // The error lists' menu (no items yet).
    TPopupMenu* PMC_ErrList = nullptr;
    // The print preview's and the plot preview's menus (no items yet).
    TPopupMenu* PMC_PrnPrev = nullptr;
    TPopupMenu* PMC_PlotPrev = nullptr;

private:
    std::unique_ptr<TPopupMenu> FTab;
    std::unique_ptr<TPopupMenu> FErrList;
    std::unique_ptr<TPopupMenu> FPrnPrev;
    std::unique_ptr<TPopupMenu> FPlotPrev;
};

extern TDM_dxBarPopUpMenus* DM_dxBarPopUpMenus;
