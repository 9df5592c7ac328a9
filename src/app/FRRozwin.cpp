#include "app/FRRozwin.h"


#include "app/FDRozwin.h"
#include "app/Fmain.h"
#include "app/Fmainadd.h"
#include "app/MainResultTables.h"
#include "calc/ErrList16.h"
#include "controls/Rulers.h"
#include "controls/oxSplits.h"
#include "drawing16/Config.h"
#include "datafw/JwTabsExt.h"
#include "drawing16/DrawWnd.h"
#include "drawing16/GrobjScrollBar.h"
#include "foundation/MsgBox.h"
#include "model/ArmAkces.h"
#include "model/HvVectPicture.h"
#include "model/WPompa.h"
#include "model/Wyniki.h"
#include "platform/gui/Buttons.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Messages.h"
#include "tables/Tab16.h"

TF_WynikiRozw* F_WynikiRozw = nullptr;
TSplitterShares WynikiRozwShares;

namespace {

// 52022 already names the plot preview here.
constexpr uint32_t NoDrawingOnResultsMsg = 52091;
constexpr int WynikiRozwHelpContext = 2109;
constexpr int ResultDrawWndHelpContext = 2110;

// Table tabs of the results drawings window; the last one (hot-water tanks) is dropped at creation.
const char* const WynikiRozwTabs[] = {
    "Арматура",
    "Отопительные приборы",
    "Подпольные отопительные приборы",
    "Квартирные станции",
    "Другие потребители",
    "Помещения",
    "Трубопроводы",
    "Гидравлические стрелки",
    "Буферные водонагреватели",
    "Насосные группы",
    "Насосы",
    "Устройства",
    "Циркуляционные кольца",
    "Настройки",
    "Ошибки",
    "Zasobniki c.w.u.",
};

// The tools a result picture allows: pointer, zoom window, 18 and pan.
bool ViewingTool(int32_t mode) { return mode == 1 || mode == 16 || mode == 18 || mode == 19; }

}  // namespace

TF_WynikiRozw::TF_WynikiRozw(TComponent* AOwner)
    : TDrawingsFrame(AOwner, "F_WynikiRozw", ResultDrawingsTag, WynikiRozwShares)
{
    SetCaption("Итоги - Рисунки");
    HelpContext = WynikiRozwHelpContext;
    if (F_MainForm && AOwner == F_MainForm) SetFormStyle(fsMDIChild);
    BuildFrame("Масштаб рисунка|Выбор масштаба активного рисунка.");

    BuildTableTabs(WynikiRozwTabs);
    Tab_All = AddTable("Tab_All");
    Tab_All->ReadOnly = true;
    Tab_All->TabNextCell = false;

    // The error page: an entry opens its object on the data drawings; entering its row marks
    // the object of the results by the entry's own number.
    TErrListData16* errors = AddErrorList(14, ResultErrorListTag);
    errors->OnShowError = [](TObject*, TErrorItem16& item) { ShowErrorElement(item); };
    errors->OnRowEnter = [](TObject*, TErrorItem16& item) { TF_MainForm::MarkErrorElement(item, true); };
    TabSet->GetTabs()->Delete(15);
    ReadShares();
    Shown = false;
    LastEnteredDrawWnd = R.DrawWnd;
    CompanionDrawWnd = R.DrawWnd;
    FocusKind = 110;
    L.RestoreThreshold = R.RestoreThreshold = 0.001;
    for (TDrawingPane* p : {&L, &R}) {
        p->DrawWnd->SnapOn = false;
        p->DrawWnd->SetShowGrid(false);
        p->DrawWnd->Snap = 5;
        p->DrawWnd->SetGrid(10);
        p->DrawWnd->HelpContext = ResultDrawWndHelpContext;
        p->RulerH->Hint = "Горизонтальная линейка.";
        p->RulerV->Hint = "Вертикальная линейка.";
        p->HScrollBar->Hint = "|Полоса горизонтальной прокрутки рисунка";
        p->VScrollBar->Hint = "|Полоса вертикальной прокрутки рисунка";
        p->RulerH->SetVisible(false);
        p->RulerV->SetVisible(false);
        p->P_PRuler->SetVisible(false);
        p->DrawWnd->OnMouseDown = [this](TObject*, TMouseButton, TShiftState, int, int) { PaneMouseDownAllowed(); };
        p->DrawWnd->OnKeyDown = [p](TObject*, uint16_t& key, TShiftState) {
            if (key == VK_ESCAPE) ResetToSelectTool();
            else if (key == VK_ADD) p->DrawWnd->Command(cmZoomIn16);
            else if (key == VK_SUBTRACT) p->DrawWnd->Command(cmZoomOut16);
        };
        if (Wyniki && Wyniki->Picture) p->DrawWnd->SetPicture(Wyniki->Picture);
    }
    ApplyPaneView(*L.DrawWnd, Config().Layout.Panes[2], L.RulerH, L.RulerV);
    ApplyPaneView(*R.DrawWnd, Config().Layout.Panes[3], R.RulerH, R.RulerV);
    TabSet->SetTabIndex(1);
    TabSet->SetTabIndex(0);
    RebuildPictureTabs();
    FirstShow = true;
    L.TabSet_Pic->SetTabIndex(0);
    R.TabSet_Pic->SetTabIndex(0);
    OnShow = [this](TObject*) { SyncGridButtons(); };
    // Result objects selected on the drawings come here while the window is open (the shell's
    // services answer through F_WynikiRozw).
    F_WynikiRozw = this;
}

TF_WynikiRozw::~TF_WynikiRozw()
{
    WriteShares();
    StorePaneView(*L.DrawWnd, Config().Layout.Panes[2], L.RulerH, L.RulerV);
    StorePaneView(*R.DrawWnd, Config().Layout.Panes[3], R.RulerH, R.RulerV);
    if (ActiveResDrawWnd == L.DrawWnd || ActiveResDrawWnd == R.DrawWnd) ActiveResDrawWnd = nullptr;
    if (F_WynikiRozw == this) F_WynikiRozw = nullptr;
}

TTab16* TF_WynikiRozw::TableOfTab(int tab)
{
    TMainResultTables* t = MainResultTables;
    TTabData16* data = nullptr;
    if (t) switch (tab) {
        case 0: data = t->TD_WArm_Rozw; break;
        case 1: data = t->TD_WGrz_Rozw; break;
        case 2: data = t->TD_WGrzPodl_Rozw; break;
        case 4: data = t->TD_WInneOdb_Rozw; break;
        case 5: data = t->TD_WPom_Rozw; break;
        case 6: data = t->TD_WPrz_Rozw; break;
        case 10: data = t->TD_WPompy_Rozw; break;
        case 12: data = t->TD_WObieg_Rozw; break;
        case 13: data = t->TD_WNast_Rozw; break;
        default: data = TMainResultTables::EquipmentTableOf(tab); break;
        }
    Tab_All->SetTabData(data);
    return data ? Tab_All : nullptr;
}

void TF_WynikiRozw::ResultObjectSelected(int32_t tab, TGraphObject16& obj)
{
    if (tab < 0 || tab >= TabSet->GetTabs()->Count()) return;
    if (TabSet->GetTabIndex() != tab) TabSet->SetTabIndex(tab);
    // The tables of the tab, here and in the main window, go to the object's first line.
    if (MainResultTables) MainResultTables->GotoObject(tab, obj);
    // A pump's line is the line of its calculated pump.
    TTabData16* data = Tab_All->GetVisible() ? Tab_All->GetTabData() : nullptr;
    if (tab == PumpsResultTab && Wyniki && data) {
        auto* pump = dynamic_cast<TAkcesObject*>(&obj);
        for (size_t i = 0; pump && pump->PumpResult && i < Wyniki->Pumps.size(); ++i)
            if (Wyniki->Pumps[i].get() == pump->PumpResult) data->GotoLine(static_cast<int32_t>(i));
    }
}

std::vector<TVectPicture16*> TF_WynikiRozw::PictureList() const
{
    std::vector<TVectPicture16*> list;
    if (!Wyniki) return list;
    for (const auto& p : Wyniki->Pictures) list.push_back(p.get());
    return list;
}

void TF_WynikiRozw::ReloadResultPictures()
{
    const int left = L.TabSet_Pic->GetTabIndex();
    const int right = R.TabSet_Pic->GetTabIndex();
    for (TDrawingPane* p : {&L, &R}) p->DrawWnd->SetPicture(Wyniki ? Wyniki->Picture : nullptr);
    RebuildPictureTabs();
    const int count = static_cast<int>(PictureList().size());
    for (auto [pane, index] : {std::pair{&L, left}, std::pair{&R, right}})
        if (count > 0) pane->TabSet_Pic->SetTabIndex(index >= 0 && index < count ? index : 0);
}

void TF_WynikiRozw::SyncGridButtons()
{
    for (TDrawingPane* p : {&L, &R}) p->SB_Grid->SetDown(p->DrawWnd->GetShowGrid());
}

uint8_t TF_WynikiRozw::FocusKindOfTab(int tab)
{
    switch (tab) {
    case 0: return 50;
    case 1: return 40;
    case 2: return 45;
    case 4: return 80;
    case 5: return 30;
    case 6: return 70;
    case 10: return 105;
    case 12: return 100;
    case 13: return 90;
    case 14: return 120;
    default: return 0;
    }
}

bool TF_WynikiRozw::PaneMouseDownAllowed()
{
    if (ViewingTool(SelMode)) return true;
    ResetToSelectTool();
    ShowErrorById(NoDrawingOnResultsMsg);
    return false;
}

void TF_WynikiRozw::SetActiveDrawWnd(TDrawWnd16* wnd) { ActiveResDrawWnd = wnd; }
