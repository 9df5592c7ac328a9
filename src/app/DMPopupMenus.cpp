#include "app/DMPopupMenus.h"

#include <cstdint>

#include "controls/CommandMessages.h"
#include "platform/gui/Menus.h"

TDM_dxBarPopUpMenus* DM_dxBarPopUpMenus = nullptr;

TDM_dxBarPopUpMenus::TDM_dxBarPopUpMenus()
    : FTab(std::make_unique<TPopupMenu>(nullptr)),
      FErrList(std::make_unique<TPopupMenu>(nullptr)),
      FPrnPrev(std::make_unique<TPopupMenu>(nullptr)),
      FPlotPrev(std::make_unique<TPopupMenu>(nullptr))
{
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
