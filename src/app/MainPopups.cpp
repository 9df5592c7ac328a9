#include "app/MainPopups.h"

#include <initializer_list>
#include <string>

#include "app/DMAction.h"
#include "controls/DMPopupMenus.h"
#include "platform/gui/Bars.h"

namespace {

struct TEntry {
    const char* Name;
    TCustomAction* TDM_Actions::*Action;
    bool BeginGroup;
};

TdxBarPopupMenu* MakeMenu(TComponent* Owner, TdxBarManager* Manager, const char* Name, std::initializer_list<TEntry> Entries)
{
    auto* menu = new TdxBarPopupMenu(Owner, Manager);
    menu->SetName(Name);
    for (const TEntry& e : Entries) {
        auto* button = new TActionBarButton(Owner, Manager, DM_Actions()->*e.Action);
        button->SetName(e.Name);
        TdxBarItemLink* link = menu->ItemLinks()->Add();
        link->SetItem(button);
        link->SetBeginGroup(e.BeginGroup);
    }
    return menu;
}

void Attach(TBarPopupMenuContainer* Container, TdxBarPopupMenu* Menu)
{
    Container->SetdxBarPopupMenu(Menu);
    Container->OnPopup = [Container](TObject*) {
        if (TdxBarPopupMenu* m = Container->GetdxBarPopupMenu()) RefreshActionButtons(m->ItemLinks());
    };
}

}  // namespace

TMainPopups CreateMainPopups(TComponent* Owner, TdxBarManager* Manager)
{
    using A = TDM_Actions;
    TMainPopups p;
    p.PM_EDIT = MakeMenu(Owner, Manager, "PM_EDIT",
                         {{"M_EditUndo", &A::act_EditExUndo, false},
                          {"M_EditCut", &A::act_EditExCut, true},
                          {"M_EditCopy", &A::act_EditExCopy, false},
                          {"M_EditPaste", &A::act_EditExPaste, false},
                          {"M_EditDelete", &A::act_EditExDelete, false},
                          {"M_EditSelectAll", &A::act_EditExSelectAll, true}});
    p.PM_Tab = MakeMenu(Owner, Manager, "PM_Tab",
                        {{"M_TabUndo", &A::act_EditExUndo, false},
                         {"M_TabRedo", &A::act_EditExRedo, false},
                         {"M_TabCut", &A::act_EditExCut, true},
                         {"M_TabCopy", &A::act_EditExCopy, false},
                         {"M_TabPaste", &A::act_EditExPaste, false},
                         {"M_TabDelete", &A::act_EditExDelete, false},
                         {"M_TabInsRow", &A::act_EditExInsRow, true},
                         {"M_TabDelRow", &A::act_EditExDelRow, false},
                         {"M_TabSearch", &A::act_EditExSearch, true},
                         {"M_TabReplace", &A::act_EditExReplace, false},
                         {"M_TabSearchNext", &A::act_EditExSearchNext, false},
                         {"M_TabFormat", &A::act_ViewEditFormat, true},
                         {"M_TabSort", &A::act_ViewSort, false}});
    if (DM_dxBarPopUpMenus) {
        Attach(DM_dxBarPopUpMenus->EditContainer(), p.PM_EDIT);
        Attach(DM_dxBarPopUpMenus->TabContainer(), p.PM_Tab);
    }
    return p;
}

void ReleaseMainPopups(const TMainPopups& Popups)
{
    if (!DM_dxBarPopUpMenus) return;
    for (TBarPopupMenuContainer* c : {DM_dxBarPopUpMenus->EditContainer(), DM_dxBarPopUpMenus->TabContainer()})
        if (c->GetdxBarPopupMenu() == Popups.PM_EDIT || c->GetdxBarPopupMenu() == Popups.PM_Tab) {
            c->SetdxBarPopupMenu(nullptr);
            c->OnPopup = nullptr;
        }
}
