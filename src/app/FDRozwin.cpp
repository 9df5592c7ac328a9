#include "app/FDRozwin.h"


#include <algorithm>

#include "drawing16/Config.h"
#include "app/DrawToolBar.h"
#include "app/Fmain.h"
#include "app/Fmainadd.h"
#include "app/MainDataTables.h"
#include "model/PullDownSBtnRes.h"
#include "model/EquipmentData.h"
#include "calc/ErrList16.h"
#include "datafw/JwTabsExt.h"
#include "controls/Rulers.h"
#include "controls/oxSplits.h"
#include "drawing16/DrawWnd.h"
#include "foundation/ErrorItem16.h"
#include "foundation/MsgBox.h"
#include "model/Dane.h"
#include "model/HvVectPicture.h"
#include "platform/gui/Buttons.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/InputEvents.h"
#include "platform/gui/StdCtrls.h"
#include "tables/Tab16.h"

TF_DaneRozw* F_DaneRozw = nullptr;
TSplitterShares DaneRozwShares;

namespace {

constexpr uint32_t ConnectionHelpQuestion = 52002;
constexpr uint32_t SnapQuestion = 52003;
constexpr int DaneRozwHelpContext = 1502;
constexpr int DrawWndHelpContext = 1503;
constexpr int PointerTool = 1;
constexpr uint32_t ObjectGoneMsg = 52055;

// Table tabs of the data drawings window; the last one (hot-water tanks) is dropped at creation.
const char* const DaneRozwTabs[] = {
    "Арматура|Таблица с данными об арматуре",
    "Отопительные приборы",
    "Подпольные отопительные приборы",
    "Квартирные станции",
    "Другие потребители",
    "Помещения",
    "Трубопроводы",
    "Гидравлические стрелки",
    "Буферные водонагреватели ",
    "Насосные группы",
    "Смесительные установки",
    "Устройства",
    "Тексты",
    "Ошибки",
    "Нагреватели для бытовой воды",
};

TSpeedButton* MakeSwitch(TComponent* owner, TWinControl* parent, const std::string& name, const std::string& hint,
                         int group)
{
    auto* b = new TSpeedButton(owner);
    b->SetName(name);
    b->SetParent(parent);
    b->Hint = hint;
    b->SetGroupIndex(group);
    b->SetAllowAllUp(true);
    b->SetWidth(18);
    b->SetAlign(alRight);
    return b;
}

}  // namespace

void SetPointerToolValues()
{
    SelMode = PointerTool;
    // The select tool's own cursor, else the windows would keep showing the last tool's.
    SelCursor = 6;
    SelKinds.reset();
    SelKinds.set(255);
    UpdateDrawWndCursors16();
}

void ResetToSelectTool()
{
    // The tool bar shows the pointer pressed and no other tool: a tool button left pressed would
    // not arm its tool again when clicked.
    if (F_MainForm && F_MainForm->DrawBar) F_MainForm->DrawBar->SelectTool();
    else SetPointerToolValues();
}

TF_DaneRozw::TF_DaneRozw(TComponent* AOwner) : TDrawingsFrame(AOwner, "F_DaneRozw", DataDrawingsTag, DaneRozwShares)
{
    SetCaption("Данные - Рисунки");
    HelpContext = DaneRozwHelpContext;
    if (F_MainForm && AOwner == F_MainForm) SetFormStyle(fsMDIChild);
    BuildFrame("Масштаб рисунка|Выбор масштаба актуального рисунка.");
    BuildSwitches(L, SwL, "L");
    BuildSwitches(R, SwR, "R");

    BuildTableTabs(DaneRozwTabs);
    BuildTables();

    // Creation, in its order.
    TabSet->GetTabs()->Delete(14);
    ReadShares();
    Shown = false;
    CompanionDrawWnd = R.DrawWnd;
    FocusKind = 110;
    L.LastTab = R.LastTab = 0;
    // The left pane restores smaller scales than the right one.
    L.RestoreThreshold = 0.0001;
    R.RestoreThreshold = 0.001;
    for (TDrawingPane* p : {&L, &R}) {
        p->DrawWnd->Snap = 5;
        p->DrawWnd->SnapOn = true;
        p->DrawWnd->SetShowGrid(true);
        p->DrawWnd->SetGrid(10);
        p->DrawWnd->HelpContext = DrawWndHelpContext;
        p->DrawWnd->OnGetNewGraphObject = [this](TObject* s, int32_t m, int32_t x, int32_t y, TLayer16*& l,
                                                 TGraphObject16*& o) { GetNewGraphObject(s, m, x, y, l, o); };
        TDrawingPane* pane = p;
        p->DrawWnd->OnKeyDown = [this, pane](TObject*, uint16_t& key, TShiftState shift) {
            PaneKeyDown(*pane, key, shift);
        };
        if (ProjectDocument && ProjectDocument->CurrentPicture) p->DrawWnd->SetPicture(ProjectDocument->CurrentPicture);
    }
    ApplyPaneView(*L.DrawWnd, Config().Layout.Panes[0], L.RulerH, L.RulerV);
    ApplyPaneView(*R.DrawWnd, Config().Layout.Panes[1], R.RulerH, R.RulerV);
    TabSet->SetTabIndex(1);
    TabSet->SetTabIndex(0);
    FirstShow = true;
    RefreshPictureTabs();
    L.TabSet_Pic->SetTabIndex(0);
    R.TabSet_Pic->SetTabIndex(0);
    OnKeyDown = [this](TObject*, uint16_t& key, TShiftState) {
        if (key == VK_ESCAPE) ResetToSelectTool();
    };
    OnShow = [this](TObject*) { SyncToggleButtons(); };
    // The equipment tables mark their rows' objects here while the window is open (the shell's
    // services answer through F_DaneRozw).
    F_DaneRozw = this;
}

TF_DaneRozw::~TF_DaneRozw()
{
    WriteShares();
    StorePaneView(*L.DrawWnd, Config().Layout.Panes[0], L.RulerH, L.RulerV);
    StorePaneView(*R.DrawWnd, Config().Layout.Panes[1], R.RulerH, R.RulerV);
    if (ActiveDataDrawWnd == L.DrawWnd || ActiveDataDrawWnd == R.DrawWnd) ActiveDataDrawWnd = nullptr;
    if (F_DaneRozw == this) F_DaneRozw = nullptr;
}

void TF_DaneRozw::BuildTables()
{
    TMainDataTables* d = MainDataTables;
    const std::pair<int, const char*> names[] = {
        {0, "Tab_Armatura"},      {1, "Tab_Grzejniki"}, {2, "Tab_GrzejnikiPodl"}, {4, "Tab_InneOdb"},
        {5, "Tab_Pomieszczenia"}, {6, "Tab_Przewody"},  {10, "Tab_Zmiesz"},        {12, "Tab_Teksty"}};
    TTabData16* const data[] = {
        d ? d->TabData_Armatura : nullptr,      d ? d->TabData_Grzejniki : nullptr,
        d ? d->TabData_GrzejnikiPodl : nullptr, d ? d->TabData_InneOdb : nullptr,
        d ? d->TabData_Pomieszczenia : nullptr, d ? d->TabData_Przewody : nullptr,
        d ? d->TabData_Zmiesz : nullptr,        d ? d->TabData_Teksty : nullptr};
    for (size_t i = 0; i < std::size(names); ++i) {
        TTab16* table = AddTable(names[i].second);
        table->SetTabData(data[i]);
        const int tab = names[i].first;
        TablesByTab[static_cast<size_t>(tab)] = table;
        // A table that must show itself (to open its editor) brings its own tab forward.
        table->OnMakeVisible = [this, tab](TObject*) {
            if (TabSet->GetTabIndex() != tab) TabSet->SetTabIndex(tab);
        };
    }
    // The error page: entries open and mark their objects on these drawings.
    TErrListData16* errors = AddErrorList(13, DataErrorListTag);
    errors->OnShowError = [](TObject*, TErrorItem16& item) { ShowErrorElement(item); };
    errors->OnRowEnter = ErrorListRowEntered;
}

TTab16* TF_DaneRozw::TableOfTab(int tab)
{
    return tab >= 0 && tab < static_cast<int>(TablesByTab.size()) ? TablesByTab[static_cast<size_t>(tab)] : nullptr;
}

void TF_DaneRozw::BuildSwitches(TDrawingPane& pane, TSwitches& sw, const std::string& suffix)
{
    const int base = DataDrawingsTag * 10 + (suffix == "L" ? 3 : 7);
    sw.SB_SelCross = MakeSwitch(this, pane.P_HScroll, "SB_SelCross" + suffix,
                                "Выделить пересекающие объекты|Включение выделения объектов, пересекающих область "
                                "выделения.",
                                base);
    sw.SB_Orto = MakeSwitch(this, pane.P_HScroll, "SB_Orto" + suffix, "Орто|Включение рисования в режиме ОРТО.",
                            base + 1);
    sw.SB_AutoConn = MakeSwitch(this, pane.P_HScroll, "SB_AutoConn" + suffix,
                                "Помощь в соединении|Включение помощи для соединения элементов оборудования.",
                                base + 2);
    sw.SB_Snap = MakeSwitch(this, pane.P_HScroll, "SB_Snap" + suffix, "Шаг мыши|Включение шага мыши.", base + 3);
    pane.SB_Grid->OnClick = [this, &pane](TObject*) {
        pane.DrawWnd->SetShowGrid(pane.SB_Grid->GetDown());
        SyncToggleButtons();
    };
    TSwitches* s = &sw;
    TDrawingPane* p = &pane;
    sw.SB_SelCross->OnClick = [this, s](TObject*) {
        Config().SelectInWindow = !s->SB_SelCross->GetDown();
        SyncToggleButtons();
    };
    sw.SB_Orto->OnClick = [this, s](TObject*) {
        OrthoMode = s->SB_Orto->GetDown();
        SyncToggleButtons();
    };
    sw.SB_AutoConn->OnClick = [this, s](TObject*) { ConnectionClicked(*s); };
    sw.SB_Snap->OnClick = [this, p, s](TObject*) { SnapClicked(*p, *s); };
    const auto enter = [this, p](TObject*, TMouseButton, TShiftState, int, int) { EnterPane(*p); };
    for (TSpeedButton* b : {sw.SB_SelCross, sw.SB_Orto, sw.SB_AutoConn, sw.SB_Snap}) b->OnMouseDown = enter;
}

void TF_DaneRozw::SnapClicked(TDrawingPane& pane, TSwitches& sw)
{
    if (sw.SB_Snap->GetDown() && ConfirmById(SnapQuestion) != mbrYes) sw.SB_Snap->SetDown(false);
    pane.DrawWnd->SnapOn = sw.SB_Snap->GetDown();
    SyncToggleButtons();
}

void TF_DaneRozw::ConnectionClicked(TSwitches& sw)
{
    if (sw.SB_AutoConn->GetDown()) {
        if (ConfirmById(ConnectionHelpQuestion) == mbrYes) Config().SetConnectionHelp(true);
        else sw.SB_AutoConn->SetDown(false);
    } else {
        Config().SetConnectionHelp(false);
    }
    SyncToggleButtons();
}

void TF_DaneRozw::SyncToggleButtons()
{
    for (auto [pane, sw] : {std::pair{&L, &SwL}, std::pair{&R, &SwR}}) {
        pane->SB_Grid->SetDown(pane->DrawWnd->GetShowGrid());
        sw->SB_Snap->SetDown(pane->DrawWnd->SnapOn);
        sw->SB_SelCross->SetDown(!Config().SelectInWindow);
        sw->SB_Orto->SetDown(OrthoMode);
        sw->SB_AutoConn->SetDown(Config().GetConnectionHelp());
    }
}

std::vector<TVectPicture16*> TF_DaneRozw::PictureList() const
{
    std::vector<TVectPicture16*> list;
    if (!ProjectDocument) return list;
    for (int i = 0; i < ProjectDocument->PictureCount(); ++i) list.push_back(ProjectDocument->Picture(i));
    return list;
}

void TF_DaneRozw::RefreshPictureTabs() { RebuildPictureTabs(); }

THvVectPicture* TF_DaneRozw::GetActivePicture() const
{
    return ActiveDataDrawWnd ? dynamic_cast<THvVectPicture*>(ActiveDataDrawWnd->GetPicture()) : nullptr;
}

uint8_t TF_DaneRozw::FocusKindOfTab(int tab)
{
    static const uint8_t kinds[] = {50, 40, 45, 85, 80, 30, 70, 87, 88, 89, 75, 76, 0, 120, 86};
    return tab >= 0 && tab < static_cast<int>(std::size(kinds)) ? kinds[tab] : 0;
}

void TF_DaneRozw::SetActiveDrawWnd(TDrawWnd16* wnd) { ActiveDataDrawWnd = wnd; }

void TF_DaneRozw::GetNewGraphObject(TObject* Sender, int32_t mode, int32_t X, int32_t Y, TLayer16*& layer,
                                    TGraphObject16*& obj)
{
    if (obj && !obj->Layer) {
        delete obj;
        obj = nullptr;
    }
    auto* wnd = dynamic_cast<TDrawWnd16*>(Sender);
    THvVectPicture* picture = wnd ? dynamic_cast<THvVectPicture*>(wnd->GetPicture()) : GetActivePicture();
    if (!picture) return;
    static const TToolBarSelections noSelections;
    const TToolBarSelections& sel =
        ProjectDocument && ProjectDocument->ToolBar ? *ProjectDocument->ToolBar : noSelections;
    const std::string current = F_MainForm ? F_MainForm->CBx_Layers->GetText() : std::string();
    CreateNewDrawingObject(*picture, mode, X, Y, wnd ? wnd->HitTolerance() : 2, sel, current, layer, obj);
}

void TF_DaneRozw::PaneKeyDown(TDrawingPane& pane, uint16_t& Key, TShiftState)
{
    switch (Key) {
    case VK_TAB: {
        // Back to the picture shown before.
        const int back = pane.LastTab;
        if (back >= 0 && back < pane.TabSet_Pic->GetTabs()->Count()) pane.TabSet_Pic->SetTabIndex(back);
        Key = 0;
        break;
    }
    case VK_ESCAPE: ResetToSelectTool(); break;
    case VK_ADD: pane.DrawWnd->Command(cmZoomIn16); break;
    case VK_SUBTRACT: pane.DrawWnd->Command(cmZoomOut16); break;
    default: break;
    }
}

void TF_DaneRozw::ShowErrorObjectLine(uint8_t kind, TGraphObject16* obj)
{
    if (!oxP_Tables->GetVisible() || !ProjectDocument) return;
    // The older tables by the object kinds that error entries carry: tab and document list.
    static const struct {
        uint8_t Kind;
        int Tab;
        int List;
    } tables[] = {{30, 5, dlRooms},          {40, 1, dlRadiators}, {45, 2, dlFloorHeating}, {80, 4, dlOtherReceivers},
                  {50, 0, dlFittings},       {70, 6, dlPipes},     {75, 10, dlMixingSystems}};
    for (const auto& t : tables) {
        if (t.Kind != kind) continue;
        const auto& objects = ProjectDocument->Lists[static_cast<size_t>(t.List)].Objects;
        const auto at = std::find(objects.begin(), objects.end(), obj);
        TTab16* table = TablesByTab[static_cast<size_t>(t.Tab)];
        if (at == objects.end() || !table) return;
        TabSet->SetTabIndex(t.Tab);
        if (TTabData16* data = table->GetTabData()) data->GotoLine(static_cast<int32_t>(at - objects.begin()));
        return;
    }
}

bool TF_DaneRozw::ShowErrorObject(const TErrorItem16& item)
{
    Update();
    const int32_t id = item.Row == -100 ? -item.ObjectNo : item.ObjectNo;
    const std::vector<TVectPicture16*> pictures = PictureList();
    for (size_t i = 0; i < pictures.size(); ++i) {
        auto* picture = dynamic_cast<THvVectPicture*>(pictures[i]);
        TGraphObject16* obj = picture ? picture->FindByElementNumber(id) : nullptr;
        if (!obj) continue;
        picture->ClearSelection();
        if (R.TabSet_Pic->GetTabIndex() != static_cast<int>(i)) R.TabSet_Pic->SetTabIndex(static_cast<int>(i));
        if (R.DrawWnd->GetPicture() != picture) R.DrawWnd->SetPicture(picture);
        const bool zoom = LocateZoom;
        LocateZoom = true;
        R.DrawWnd->SelectObject(obj, false);
        R.DrawWnd->ShowObject(obj);
        LocateZoom = zoom;
        EnterPane(R);
        ShowErrorObjectLine(item.Place, obj);
        return true;
    }
    ShowErrorById(ObjectGoneMsg);
    return false;
}
