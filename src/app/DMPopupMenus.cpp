/*
 * Builds the pop-up menus that edits, table windows, error lists and previews share, and keeps
 * them alive in one module object. The constructor makes the menus, fills the table menu with
 * commands for the focused control and leaves the preview menus to FillPreviewMenus, which ties
 * their items to the shared actions. Users reach the menus through plain pointers that are valid
 * only while the module exists. A further container, joined to a bar manager, is made on first
 * request.
 */
#include "app/DMPopupMenus.h"

#include <cstdint>
#include <initializer_list>

#include "app/DMAction.h"
#include "controls/CommandMessages.h"
#include "platform/gui/Bars.h"
#include "platform/gui/Menus.h"

TDM_dxBarPopUpMenus* DM_dxBarPopUpMenus = nullptr;

TDM_dxBarPopUpMenus::TDM_dxBarPopUpMenus()
    : FEdit(std::make_unique<TBarPopupMenuContainer>(nullptr)), FTab(std::make_unique<TBarPopupMenuContainer>(nullptr)),
      FErrList(std::make_unique<TPopupMenu>(nullptr)), FPrnPrev(std::make_unique<TPopupMenu>(nullptr)),
      FPlotPrev(std::make_unique<TPopupMenu>(nullptr))
{
    FEdit->SetName("PMC_Edit");
    FTab->SetName("PMC_Tab");
    // The public pointers only borrow the menus; the unique_ptr members own them, so nobody else
    // may delete them.
    PMC_Edit = FEdit.get();
    PMC_ErrList = FErrList.get();
    PMC_PrnPrev = FPrnPrev.get();
    PMC_PlotPrev = FPlotPrev.get();
    // Cut, copy, paste and clear are the window messages 768 .. 771 in the table windows.
    struct Item {
        const char* Name;
        uint32_t Command;
    };
    // Command 0 marks the separator: it gets the caption "-" and no click handler, while the other
    // items show their name as caption. The names matter, because the table editor finds the items
    // by them.
    for (const Item& i : {Item{"Cut", 768}, Item{"Copy", 769}, Item{"Paste", 770}, Item{"Del", 771},
                          Item{"Sep", 0}, Item{"Vars", CMD_VARIABLES}}) {
        auto* item = new TMenuItem(nullptr);
        item->SetName(i.Name);
        item->Caption = i.Command ? i.Name : "-";
        // The command number is captured by value, since the list that i refers to is gone once
        // the loop ends. The target is looked up at the click, so the command goes to whatever
        // control has the focus then.
        if (i.Command) item->OnClick = [c = i.Command](TObject*) { SendCommandToFocused(c); };
        FTab->Items->Add(item);
    }
    PMC_Tab = FTab.get();
    FillPreviewMenus();
}

void TDM_dxBarPopUpMenus::FillPreviewMenus()
{
    // The first call of DM_Actions creates the actions, so the menus can be filled without any
    // earlier set-up of that module.
    TDM_Actions* a = DM_Actions();
    struct Item {
        const char* Name;
        TCustomAction* Action;  // nil: a separator
    };
    const auto fill = [](TPopupMenu* Menu, std::initializer_list<Item> Items) {
        for (const Item& i : Items) {
            TMenuItem* item = nullptr;
            if (i.Action) {
                item = NewActionMenuItem(nullptr, i.Name, i.Action);
            } else {
                item = new TMenuItem(nullptr);
                item->SetName(i.Name);
                item->Caption = "-";
            }
            Menu->Items->Add(item);
        }
        // The item states are brought up to date each time the menu opens. The handler keeps the
        // raw Menu pointer, which is sound because the handler belongs to that same menu.
        Menu->OnPopup = [Menu](TObject*) { RefreshActionItems(Menu); };
    };
    fill(PMC_PrnPrev, {{"MPrnPrev_Prevpage", a->act_PrintPrevPageUp},
                       {"MPrnPrev_NextPage", a->act_PrintPrevPageDown},
                       {"MPrnPrev_FirstPage", a->act_PrintPrevFirstPage},
                       {"MPrnPrev_LastPage", a->act_PrintPrevLastPage},
                       {"MPrnPrev_GoToPage", a->act_PrintPrevGoToPage},
                       {"N1", nullptr},
                       {"MPrnPrev_Print", a->act_PrintPrevPrint},
                       {"MPrnPrev_Format", a->act_PrintPrevFormat}});
    // Page division and numbers show the preview's own switches and toggle them.
    fill(PMC_PlotPrev, {{"ZoomIn", a->act_ViewZoomIn},
                        {"ZoomOut", a->act_ViewZoomOut},
                        {"ZoomAll", a->act_ViewZoomAll},
                        {"Repaint", a->act_ViewRepaint},
                        {"N2", nullptr},
                        {"MPlotPrev_ShowPagination", a->act_PlotPrevShowPagination},
                        {"MPlotPrev_ShowPageNumbers", a->act_PlotPrevShowPageNumbers},
                        {"MPlotPrev_PlotSep", nullptr},
                        {"MPlotPrev_Plot", a->act_FilePlot},
                        {"MPlotPrev_PlotFormat", a->act_FilePlotFormat},
                        {"MPlotPrev_SepFormat", nullptr},
                        {"MPlotPrev_LayersFormat", a->act_ViewEditLayers},
                        {"MPlotPrev_LabelsFormat", a->act_ViewEditLabels},
                        {"MPlotPrev_Left", a->act_ViewScrollLeft},
                        {"MPlotPrev_Right", a->act_ViewScrollRight},
                        {"MPlotPrev_Up", a->act_ViewScrollUp},
                        {"MPlotPrev_Down", a->act_ViewScrollDown}});
    // These two items get help topics of their own, set after the fill and found by name; renaming
    // them in the list above would silently drop the topics.
    for (int i = 0; i < PMC_PlotPrev->Items->Count(); ++i) {
        TMenuItem* item = PMC_PlotPrev->Items->Items(i);
        if (item->GetName() == "MPlotPrev_ShowPagination") item->HelpContext = 318;
        if (item->GetName() == "MPlotPrev_ShowPageNumbers") item->HelpContext = 319;
    }
}

// Defined here and not in the header, because the unique_ptr members need the complete menu types
// to delete them and the header only declares those types.
TDM_dxBarPopUpMenus::~TDM_dxBarPopUpMenus() = default;

// The container is made on the first call, and the bar menu on the first call that brings a
// manager. A call with a null Manager still returns the container, and a later one can add the bar
// menu. Once the bar menu exists, a different Manager has no effect.
TBarPopupMenuContainer* TDM_dxBarPopUpMenus::CombinedContainer(TdxBarManager* Manager)
{
    if (!FCombined) FCombined = std::make_unique<TBarPopupMenuContainer>(nullptr);
    if (!FCombinedBarMenu && Manager) {
        FCombinedBarMenu = std::make_unique<TdxBarPopupMenu>(nullptr, Manager);
        FCombined->SetdxBarPopupMenu(FCombinedBarMenu.get());
    }
    return FCombined.get();
}

namespace {
std::unique_ptr<TDM_dxBarPopUpMenus> ThePopUpMenusModule;
}  // namespace

// A second call builds a new module and then frees the old one, so menu pointers taken from the
// old module become invalid.
void CreatePopUpMenusDataModule()
{
    ThePopUpMenusModule = std::make_unique<TDM_dxBarPopUpMenus>();
    DM_dxBarPopUpMenus = ThePopUpMenusModule.get();
}

void FreePopUpMenusDataModule()
{
    // The reference is cleared only if it points to this module, and before the reset, while the
    // two addresses can still be compared.
    if (DM_dxBarPopUpMenus == ThePopUpMenusModule.get()) DM_dxBarPopUpMenus = nullptr;
    ThePopUpMenusModule.reset();
}
