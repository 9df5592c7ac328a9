#include "results/FPlotPrevcurrent16.h"

#include <memory>
#include <utility>

#include "controls/ActionBarButton.h"
#include "controls/BarMenus.h"
#include "datafw/ViewFormat.h"
#include "drawing16/VectPicture16.h"
#include "foundation/MsgBox16.h"
#include "platform/gui/ActnList.h"
#include "platform/gui/Bars.h"
#include "platform/rtl/StrTables.h"
#include "printing/PicturePlotData.h"
#include "printing/PrintPrev.h"
#include "printing/VectPlotData16.h"
#include "results/DMHv16_32Server.h"

TF_PlotPrevcurrent16::TF_PlotPrevcurrent16(TComponent* owner)
    : TF_CustomPlotPrev(owner, &DM_Hv16_32Server().currentPicturePlotData(), nullptr),
      PlotData(&DM_Hv16_32Server().currentPicturePlotData())
{
    SetName("F_PlotPrevcurrent16");
    SetCaption(LoadStr(52022));
    Tag = 110;
    HelpContext = 62051;
    SetBorderIcons(biSystemMenu | biMaximize);
    P_Bar->SetVisible(false);

    Act_PlotFormat = new TAction(this);
    Act_PlotFormat->SetName("Act_PlotFormat");
    Act_PlotFormat->Caption = "Формат печати";
    Act_PlotFormat->Hint = "Формат печати|Определяются параметры и масштаб печатаемого рисунка. Формат "
                           "печати|Определяются параметры и масштаб печатаемого рисунка.";
    Act_PlotFormat->OnExecute = [this](TObject*) { PlotData->PlotFormat(); };
    act_Plot = new TAction(this);
    act_Plot->SetName("act_Plot");
    act_Plot->Caption = "&Печать рисунка ...";
    act_Plot->Hint = "Печать рисунка|Печать рисунка на плоттере или принтере.";
    act_Plot->OnExecute = [this](TObject*) {
        PlotData->Plot();
        PlotPrev->PictureChanged();
    };

    BarManager = new TdxBarManager(this);
    BarManager->SetName("dxBarManager");
    MenuBar = BarManager->AddBar("MenuBar");
    PopupMenu = new TdxBarPopupMenu(this, BarManager);
    PopupMenu->SetName("PopupMenu");
    const TPlotPrevSharedActions shared = ResultsShellServices().PlotPrevSharedActions();
    const auto button = [this](TCustomAction* Action, bool Checked) {
        auto* b = new TActionBarButton(this, BarManager, Action);
        if (Checked) b->SetButtonStyle(bsChecked);
        b->OnClick = [this, run = b->OnClick](TObject* Sender) {
            run(Sender);
            RefreshMenuBar();
        };
        return b;
    };
    const auto add = [](TdxBarItemLinks* Links, TdxBarItem* Item, bool BeginGroup) {
        TdxBarItemLink* link = Links->Add();
        link->SetItem(Item);
        link->SetBeginGroup(BeginGroup);
    };
    struct TShared {
        TCustomAction* Action;
        bool Checked;
        bool BeginGroup;
    };
    for (const TShared& s : {TShared{shared.HelpOnHelp, false, false}, TShared{shared.ZoomIn, false, true},
                             TShared{shared.ZoomOut, false, false}, TShared{shared.ZoomAll, false, false},
                             TShared{shared.Repaint, false, false}, TShared{shared.ShowPagination, true, true},
                             TShared{shared.ShowPageNumbers, true, false}}) {
        if (!s.Action) continue;
        TdxBarButton* b = button(s.Action, s.Checked);
        if (s.Action == shared.ShowPagination) B_ShowPagination = b;
        if (s.Action == shared.ShowPageNumbers) B_ShowPageNumbers = b;
        add(MenuBar->ItemLinks(), b, s.BeginGroup);
        add(PopupMenu->ItemLinks(), b, s.BeginGroup);
    }
    B_PlotFormat = button(Act_PlotFormat, false);
    B_PlotFormat->SetName("B_PlotFormat");
    B_Plot = button(act_Plot, false);
    B_Plot->SetName("B_Plot");
    for (TdxBarItemLinks* links : {MenuBar->ItemLinks(), PopupMenu->ItemLinks()}) {
        add(links, B_PlotFormat, true);
        add(links, B_Plot, false);
    }
    B_Close = new TdxBarButton(this, BarManager);
    B_Close->SetName("B_Close");
    B_Close->Caption = "Закрыть";
    B_Close->Hint = "Закрыть|Закрывается окно предварительного просмотра.";
    B_Close->OnClick = [this](TObject*) { Close(); };
    add(MenuBar->ItemLinks(), B_Close, true);
    bool first = true;
    for (TCustomAction* a : {shared.ScrollUp, shared.ScrollDown, shared.ScrollLeft, shared.ScrollRight}) {
        if (!a) continue;
        add(PopupMenu->ItemLinks(), button(a, false), first);
        first = false;
    }

    // The bar wraps its buttons into further rows on a narrow window.
    MenuBar->CreateControl(this)->SetAlign(alTop);

    PopupContainer = new TBarPopupMenuContainer(this);
    PopupContainer->SetName("PMC_PlotPrevcurrent");
    PopupContainer->SetdxBarPopupMenu(PopupMenu);
    PopupContainer->OnPopup = [this](TObject*) { RefreshActionButtons(PopupMenu->ItemLinks()); };
    PlotPrev->SetPopupMenu(PopupContainer);
}

void TF_PlotPrevcurrent16::RefreshMenuBar()
{
    RefreshActionButtons(MenuBar->ItemLinks());
    if (const TPictureLayOut* layout = PlotData->GetPictureLayOut()) {
        if (B_ShowPagination) B_ShowPagination->SetDown(layout->ShowPagenation);
        if (B_ShowPageNumbers) {
            B_ShowPageNumbers->SetDown(layout->ShowPageNumbers);
            B_ShowPageNumbers->Enabled = layout->ShowPagenation;
        }
    }
    if (MenuBar->GetControl()) MenuBar->GetControl()->Invalidate();
}

void TF_PlotPrevcurrent16::DoShow()
{
    TF_CustomPlotPrev::DoShow();
    RefreshMenuBar();
}

void TF_PlotPrevcurrent16::Resize()
{
    TF_CustomPlotPrev::Resize();
    if (MenuBar && MenuBar->GetControl()) MenuBar->RebuildControl();
}

TVectPicture16* CurrentPreviewPicture16 = nullptr;

bool ShowPlotPreview16(TVectPicture16& picture)
{
    if (NoPrinter) {
        ShowErrorFmtId(2944);
        return false;
    }
    auto* own = dynamic_cast<TVectPicturesPlotData16*>(picture.PlotData);
    if (own && own->OnBeforePreview) {
        bool allow = true;
        own->OnBeforePreview(&picture, allow);
        if (!allow) return false;
    }
    TVectPicturesPlotData16& current = DM_Hv16_32Server().currentPicturePlotData();
    auto form = std::make_unique<TF_PlotPrevcurrent16>(nullptr);
    TVectPlotDataLink16* const savedPlotData = picture.PlotData;
    TVectPicture16* const savedPreview = CurrentPreviewPicture16;
    auto restore = [&] {
        current.Clear();
        picture.PlotData = savedPlotData;
        CurrentPreviewPicture16 = savedPreview;
    };
    try {
        current.Clear();
        picture.PlotData = nullptr;
        CurrentPreviewPicture16 = &picture;
        current.AddPicture(&picture);
        form->ShowModal();
    } catch (...) {
        restore();
        throw;
    }
    restore();
    return true;
}
