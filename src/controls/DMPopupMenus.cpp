#include "controls/DMPopupMenus.h"

#include <cstdint>
#include <initializer_list>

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
    PMC_Edit = FEdit.get();
    PMC_ErrList = FErrList.get();
    PMC_PrnPrev = FPrnPrev.get();
    PMC_PlotPrev = FPlotPrev.get();
    // Cut, copy, paste and clear are the window messages 768 .. 771 in the table windows.
    struct Item {
        const char* Name;
        uint32_t Command;
    };
    for (const Item& i : {Item{"Cut", 768}, Item{"Copy", 769}, Item{"Paste", 770}, Item{"Del", 771},
                          Item{"Sep", 0}, Item{"Vars", CMD_VARIABLES}}) {
        auto* item = new TMenuItem(nullptr);
        item->SetName(i.Name);
        item->Caption = i.Command ? i.Name : "-";
        if (i.Command) item->OnClick = [c = i.Command](TObject*) { SendCommandToFocused(c); };
        FTab->Items->Add(item);
    }
    PMC_Tab = FTab.get();
}

TDM_dxBarPopUpMenus::~TDM_dxBarPopUpMenus() = default;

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

void CreatePopUpMenusDataModule()
{
    ThePopUpMenusModule = std::make_unique<TDM_dxBarPopUpMenus>();
    DM_dxBarPopUpMenus = ThePopUpMenusModule.get();
}

void FreePopUpMenusDataModule()
{
    if (DM_dxBarPopUpMenus == ThePopUpMenusModule.get()) DM_dxBarPopUpMenus = nullptr;
    ThePopUpMenusModule.reset();
}
