/*
 * Shows a bar menu in the place of an ordinary context menu and copies links from one bar menu to
 * another. PopupMenuComponent is set just for the length of a bar menu's Popup call.
 */
#include "controls/BarMenus.h"

#include "platform/gui/Bars.h"

TComponent* PopupMenuComponent = nullptr;

void TBarPopupMenuContainer::Popup(int X, int Y)
{
    if (!FBarMenu) {
        TPopupMenu::Popup(X, Y);
        return;
    }
    if (OnPopup) OnPopup(this);
    PopupMenuComponent = PopupComponent;
    // The destructor resets the global on every way out, an exception from the bar menu included.
    struct TEnd {
        ~TEnd() { PopupMenuComponent = nullptr; }
    } end;
    FBarMenu->Popup(X, Y);
}

void AppendBarMenuLinks(const TdxBarPopupMenu* Source, TdxBarPopupMenu* Target)
{
    // Appending a menu to itself would raise Count on each pass, and the loop would not end.
    if (!Source || !Target || Source == Target) return;
    TdxBarItemLinks* from = Source->ItemLinks();
    for (int i = 0; i < from->Count(); ++i) {
        const TdxBarItemLink* l = from->Items(i);
        TdxBarItemLink* n = Target->ItemLinks()->Add();
        n->SetItem(l->GetItem());
        n->SetVisible(l->GetVisible());
        n->SetBeginGroup(l->GetBeginGroup());
    }
}

void ClearBarPopupMenu(TBarPopupMenuContainer* Container)
{
    if (Container && Container->GetdxBarPopupMenu()) Container->GetdxBarPopupMenu()->ItemLinks()->Clear();
}
