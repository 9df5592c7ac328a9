#pragma once
// Bar pop-up menus as context menus: the container that shows a bar menu in place of its own
// items, and the routines that merge the links of several bar menus into one.
#include "platform/gui/Menus.h"

class TComponent;
class TdxBarPopupMenu;

// A pop-up menu that shows an assigned bar pop-up menu in place of items of its own; OnPopup
// runs first, so the bar menu's items can take their state.
class TBarPopupMenuContainer : public TPopupMenu {
public:
    using TPopupMenu::TPopupMenu;
    TdxBarPopupMenu* GetdxBarPopupMenu() const { return FBarMenu; }
    void SetdxBarPopupMenu(TdxBarPopupMenu* Value) { FBarMenu = Value; }
    void Popup(int X, int Y) override;

private:
    TdxBarPopupMenu* FBarMenu = nullptr;  // not owned
};

// Appends a link to each item of Source's links to Target (visibility and group starts kept).
void AppendBarMenuLinks(const TdxBarPopupMenu* Source, TdxBarPopupMenu* Target);
// Removes every link of the container's bar menu; nothing without one.
void ClearBarPopupMenu(TBarPopupMenuContainer* Container);
// The component whose pop-up menu is open (nil when none); a component that goes while its menu
// is open clears it.
extern TComponent* PopupMenuComponent;
