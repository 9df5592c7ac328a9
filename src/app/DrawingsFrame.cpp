#include "app/DrawingsFrame.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "drawing16/Config.h"
#include "app/Fmainadd.h"
#include "calc/ErrList16.h"
#include "controls/CommandMessages.h"
#include "datafw/JwTabsExt.h"
#include "tables/Pulldbtn16.h"
#include "controls/Rulers.h"
#include "controls/oxSplits.h"
#include "drawing16/DrawWnd.h"
#include "drawing16/FZoomPullDown.h"
#include "drawing16/GraphCon.h"
#include "drawing16/GrobjScrollBar.h"
#include "results/FPlotPrevcurrent16.h"
#include "drawing16/VectPicture16.h"
#include "foundation/Settings.h"
#include "foundation/Tools.h"
#include "model/Dane.h"
#include "tables/Tab16.h"
#include "platform/gui/Buttons.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Menus.h"
#include "platform/gui/Messages.h"

TDrawWnd16* ActiveDataDrawWnd = nullptr;
TDrawWnd16* ActiveResDrawWnd = nullptr;
TDrawWnd16* LastEnteredDrawWnd = nullptr;
TDrawWnd16* CompanionDrawWnd = nullptr;
TVectPicture16* ActivePicture = nullptr;

namespace {

constexpr uint32_t DrawingsActivatedMsg = 1138;
constexpr int DrawingsBarWidth = 5;
// The strip that marks the active pane, and the vertical ruler beside it: wide enough for
// numbers such as "-128" left of the ticks.
constexpr int CaptionStripWidth = 3;
constexpr int VertRulerWidth = 36;

const char* const SplitterSection = "SpliterPos/";

}  // namespace

double SplitterShareOf(double value, double fallback)
{
    return std::isfinite(value) && value >= 0 && value <= 1 ? value : fallback;
}

void ApplyPaneView(TDrawWnd16& wnd, const TConfigPaneView& view, TRuler16* rulerH, TRuler16* rulerV)
{
    wnd.SnapOn = view.SnapOn != 0;
    wnd.SetShowGrid(view.ShowGrid != 0);
    if (std::isfinite(view.Scale) && view.Scale > 0) wnd.SetScale(view.Scale);
    if (view.SnapStep > 0) wnd.Snap = view.SnapStep;
    if (view.GridStep > 0) wnd.SetGrid(view.GridStep);
    if (rulerH) rulerH->SetVisible(view.HorzRuler != 0);
    if (rulerV) rulerV->SetVisible(view.VertRuler != 0);
}

void StorePaneView(const TDrawWnd16& wnd, TConfigPaneView& view, const TRuler16* rulerH, const TRuler16* rulerV)
{
    view.SnapOn = wnd.SnapOn ? 1 : 0;
    view.ShowGrid = wnd.GetShowGrid() ? 1 : 0;
    view.Scale = wnd.Scale;
    view.SnapStep = wnd.Snap;
    view.GridStep = wnd.GetGrid();
    if (rulerH) view.HorzRuler = rulerH->GetVisible() ? 1 : 0;
    if (rulerV) view.VertRuler = rulerV->GetVisible() ? 1 : 0;
}

TPanel* PlainPanel(TComponent* owner, const std::string& name, TWinControl* parent, TAlign align, int size)
{
    auto* panel = PlaceControl<TPanel>(owner, name, parent, align, size);
    panel->SetCaption("");
    panel->SetBevelOuter(bvNone);
    return panel;
}

std::string ScaleButtonText(double scale)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%3.0f", scale != 0 ? 100.0 / scale : 100.0);
    return buf;
}

TDrawingsFrame::TDrawingsFrame(TComponent* AOwner, const std::string& name, int tag, TSplitterShares& shares)
    : TForm(AOwner), FShares(shares), FTag(tag)
{
    SetName(name);
    Tag = tag;
    // No size or place of its own: the frame gives it the room a new child window gets.
    SetPosition(poDefault);
    KeyPreview = true;
    // The tables and tabs show in the program parameters' window font, as the main window's other
    // children do.
    if (TableFont) Font->Assign(*TableFont);
    L.RestoreThreshold = 0.001;
    R.RestoreThreshold = 0.001;
}

TDrawingsFrame::~TDrawingsFrame()
{
    // The main window's tools follow the drawing windows that stay open.
    if (auto* ownerForm = dynamic_cast<TWinControl*>(GetOwner())) PostMessage(ownerForm, DrawingsActivatedMsg, FTag, 0);
    for (TDrawingPane* p : {&L, &R}) {
        if (!p->DrawWnd) continue;
        // The focus passing between the panes' controls as they go enters or leaves no pane of a
        // window that is gone.
        for (TWinControl* c : std::initializer_list<TWinControl*>{p->DrawWnd, p->HScrollBar, p->VScrollBar})
            c->OnEnter = nullptr;
        p->DrawWnd->OnExit = nullptr;
        if (CompanionDrawWnd == p->DrawWnd) CompanionDrawWnd = nullptr;
        if (LastEnteredDrawWnd == p->DrawWnd) LastEnteredDrawWnd = nullptr;
        if (ActiveDrawWnd16 == p->DrawWnd) ActiveDrawWnd16 = nullptr;
        if (ActivePicture && ActivePicture == p->DrawWnd->GetPicture()) ActivePicture = nullptr;
        p->DrawWnd->SetPicture(nullptr);
    }
}

void TDrawingsFrame::BuildPane(TDrawingPane& pane, const std::string& suffix, const std::string& scaleHint)
{
    pane.Pane = PlaceControl<ToxScrollPane>(this, "oxP_DrawWnd" + suffix, oxSplit1, alNone);
    pane.P_CaptionH = PlainPanel(this, "P_Caption" + suffix + "H", pane.Pane, alTop, CaptionStripWidth);
    pane.P_PRuler = PlainPanel(this, "P_PRuler" + suffix, pane.Pane, alTop, 20);
    // The scale button fills the corner, so the horizontal ruler starts where the drawing does.
    pane.PullDBtn_Scale = PlaceControl<TPullDownSBtn16>(this, "PullDBtn_Scale" + suffix, pane.P_PRuler, alLeft,
                                                        CaptionStripWidth + VertRulerWidth);
    pane.PullDBtn_Scale->SetCaption("100");
    pane.PullDBtn_Scale->Hint = scaleHint;
    pane.PullDBtn_Scale->QuickPullDown = true;
    pane.RulerH = PlaceControl<TRuler16>(this, "Ruler" + suffix + "H", pane.P_PRuler, alClient);
    pane.RulerH->SetKind(v16::rlHorizontal);
    pane.RulerH->SetRange(64000);

    pane.P_HScroll = PlainPanel(this, "P_HScroll" + suffix, pane.Pane, alBottom, 18);
    pane.SB_PicProp = PlaceControl<TSpeedButton>(this, "SB_PicProp" + suffix, pane.P_HScroll, alRight, 18);
    pane.SB_Grid = PlaceControl<TSpeedButton>(this, "SB_Grid" + suffix, pane.P_HScroll, alRight, 18);
    pane.SB_Grid->Hint = "Сетка|Включение сетки.";
    pane.SB_Grid->SetGroupIndex(FTag * 10 + (suffix == "L" ? 1 : 2));
    pane.SB_Grid->SetAllowAllUp(true);
    pane.TabSet_Pic = PlaceControl<TJwTabSetExt>(this, "TabSet_Pic" + suffix, pane.P_HScroll, alLeft, 160);
    pane.TabSet_Pic->Hint = "|Закладка с рисунками, входящими в состав проекта.";
    pane.HScrollBar = PlaceControl<TDrawWndScrollBar16>(this, "DrawWndHScrollBar" + suffix, pane.P_HScroll, alClient);

    pane.P_CaptionV = PlainPanel(this, "P_Caption" + suffix + "V", pane.Pane, alLeft, CaptionStripWidth);
    pane.RulerV = PlaceControl<TRuler16>(this, "Ruler" + suffix + "V", pane.Pane, alLeft, VertRulerWidth);
    pane.RulerV->SetKind(v16::rlVertical);
    pane.RulerV->SetRange(64000);
    pane.VScrollBar = new TDrawWndScrollBar16(this);
    pane.VScrollBar->SetKind(sbVertical);
    pane.VScrollBar->SetName("DrawWndVScrollBar" + suffix);
    pane.VScrollBar->SetParent(pane.Pane);
    pane.VScrollBar->SetWidth(16);
    pane.VScrollBar->SetAlign(alRight);

    pane.DrawWnd = PlaceControl<TDrawWnd16>(this, "DrawWnd" + suffix, pane.Pane, alClient);
    pane.DrawWnd->Hint = "|Область рисунка";
    pane.DrawWnd->SelType = stInWindow16;
    pane.HScrollBar->SetDrawWnd(pane.DrawWnd);
    pane.VScrollBar->SetDrawWnd(pane.DrawWnd);

    TDrawingPane* p = &pane;
    pane.DrawWnd->OnScaleChange = [this, p](TObject*, double xs, double ys, int32_t x, int32_t y) {
        ScaleChanged(*p, xs, ys, x, y);
    };
    pane.DrawWnd->OnHPosChange = [p](TObject*, int32_t pos) {
        p->RulerH->SetPos(pos);
        p->HScrollBar->SetScrollPos(pos);
    };
    pane.DrawWnd->OnVPosChange = [p](TObject*, int32_t pos) {
        p->RulerV->SetPos(pos);
        p->VScrollBar->SetScrollPos(pos);
    };
    // The rulers count from the picture's origin.
    pane.DrawWnd->OnZeroPosChange = [p](TObject*, int32_t x, int32_t y) {
        p->RulerH->SetZeroPos(x);
        p->RulerV->SetZeroPos(y);
    };
    pane.DrawWnd->OnMouseMove = [this, p](TObject*, TShiftState, int X, int Y) { PaneMouseMove(*p, X, Y); };
    // Entering the pane's scroll bars enters the pane.
    for (TWinControl* c : std::initializer_list<TWinControl*>{pane.DrawWnd, pane.HScrollBar, pane.VScrollBar})
        c->OnEnter = [this, p](TObject*) { EnterPane(*p); };
    pane.DrawWnd->OnExit = [this, p](TObject*) { ExitPane(*p); };
    pane.RulerH->OnVisibleChange = [p](TObject*, bool) { p->P_PRuler->SetVisible(p->RulerH->GetVisible()); };
    // A press on the pane's rulers, buttons or tabs makes it the pane worked in.
    const auto enter = [this, p](TObject*, TMouseButton, TShiftState, int, int) { EnterPane(*p); };
    pane.RulerH->OnMouseDown = enter;
    pane.RulerV->OnMouseDown = enter;
    pane.P_PRuler->OnMouseDown = enter;
    pane.P_HScroll->OnMouseDown = enter;
    pane.SB_Grid->OnMouseDown = enter;
    pane.SB_PicProp->OnMouseDown = enter;
    pane.TabSet_Pic->OnMouseDown = enter;
    pane.PullDBtn_Scale->OnPullDown = [p](TObject*, int, int, int, int) { ShowZoomPullDown(p->P_PRuler, p->DrawWnd); };
    pane.SB_Grid->OnClick = [p](TObject*) { p->DrawWnd->SetShowGrid(p->SB_Grid->GetDown()); };
    pane.SB_PicProp->OnClick = [](TObject*) { EditFocusedPictureProperties(); };
    pane.TabSet_Pic->OnBeforeChange = [this, p](TObject*, int, bool& allow) {
        allow = true;
        if (RememberPictureBeforeChange()) p->LastTab = std::max(0, p->CurrentTab);
    };
    pane.TabSet_Pic->OnChange = [this, p](TObject*, int newTab) {
        PictureTabChanged(*p, newTab);
    };
}

namespace {

// What an item of a pane's menu does: a command to the focused control, F1 to it, the plot
// preview of the pane's picture or the picture properties.
enum class TPaneMenuAction { Command, Help, Plot, Properties };

struct TPaneMenuItem {
    const char* Name;
    const char* Caption;
    const char* RightCaption;  // nullptr: the caption
    const char* ShortCut;
    TPaneMenuAction Action;
    uint32_t Command;
    bool Editing;  // only in a window that edits its pictures
    bool Hidden;   // a second key for a command, not shown
};

using A = TPaneMenuAction;
const TPaneMenuItem PaneMenuItems[] = {
    {"F1Pomoc1", "F1 - Справка", nullptr, nullptr, A::Help, 0, false, false},
    {"Undo", "Отменить", nullptr, "Alt+BkSp", A::Command, cmUndo16, true, false},
    {"Cut", "В&ырезать", nullptr, "Ctrl+X", A::Command, cmCut16, true, false},
    {"Copy", "&Копировать", nullptr, "Ctrl+C", A::Command, cmCopy16, true, false},
    {"Paste", "&Вставить", nullptr, "Ctrl+V", A::Command, cmPaste16, true, false},
    {"Delete", "&Удалить", nullptr, "Del", A::Command, cmDelete16, true, false},
    {"ZoomIn", "Zoom +", nullptr, "F7", A::Command, cmZoomIn16, false, false},
    {"ZoomOut", "Zoom -", nullptr, "F8", A::Command, cmZoomOut16, false, false},
    {"ZoomExt", "Zoom - весь рисунок", nullptr, "Ctrl+Z", A::Command, cmZoomAll16, false, false},
    {"ZoomAll", "Zoom - вся область рисования", "Zoom - вся область рисунка", "Ctrl+A", A::Command, cmZoomSheet16,
     false, false},
    {"ZoomWindow", "Zoom - фрагмент рисунка", nullptr, "Ctrl+W", A::Command, cmZoomWindow16, false, false},
    {"Plot", "Печать рисунка ...", "Печать рисунка", nullptr, A::Plot, 0, false, false},
    {"PicProp", "Свойства рисунка", nullptr, nullptr, A::Properties, 0, false, false},
    {"CutKey", "Cut", nullptr, "Shift+Del", A::Command, cmCut16, true, true},
    {"CopyKey", "Copy", nullptr, "Ctrl+Ins", A::Command, cmCopy16, true, true},
    {"PasteKey", "Paste", nullptr, "Shift+Ins", A::Command, cmPaste16, true, true},
};

}  // namespace

void TDrawingsFrame::BuildPaneMenu(TDrawingPane& pane, const std::string& suffix)
{
    const bool editing = EditsPictures();
    pane.PopupMenu = new TPopupMenu(this);
    pane.PopupMenu->SetName("PopupMenu" + suffix);
    TDrawingPane* p = &pane;
    for (const TPaneMenuItem& d : PaneMenuItems) {
        if (d.Editing && !editing) continue;
        auto* item = new TMenuItem(this);
        item->SetName(std::string(d.Name) + suffix);
        // Only the editing window names two items of its right menu differently.
        item->Caption = editing && suffix == "R" && d.RightCaption ? d.RightCaption : d.Caption;
        if (d.ShortCut) item->ShortCut = TextToShortCut(d.ShortCut);
        if (d.Hidden) {
            item->Visible = false;
            item->ShortCutWhenHidden = true;
        }
        switch (d.Action) {
        case A::Command: item->OnClick = [c = d.Command](TObject*) { SendCommandToFocused(c); }; break;
        case A::Help:
            item->OnClick = [](TObject*) {
                if (TWinControl* c = Screen ? Screen->ActiveControl() : nullptr) SendMessage(c, WM_KEYDOWN, VK_F1, 0);
            };
            break;
        case A::Plot:
            item->OnClick = [p](TObject*) {
                if (TVectPicture16* picture = p->DrawWnd->GetPicture()) ShowPlotPreview16(*picture);
            };
            break;
        case A::Properties: item->OnClick = [](TObject*) { EditFocusedPictureProperties(); }; break;
        }
        pane.PopupMenu->Items->Add(item);
    }
    // The commands go to the focused control: opening the menu makes its pane the one worked in.
    pane.PopupMenu->OnPopup = [this, p](TObject*) { EnterPane(*p); };
    pane.DrawWnd->SetPopupMenu(pane.PopupMenu);
}

void TDrawingsFrame::BuildFrame(const std::string& scaleHint)
{
    oxSplit1 = PlaceControl<ToxSplit>(this, "oxSplit1", this, alClient);
    oxSplit1->SetBarWidth(DrawingsBarWidth);
    oxSplit1->SetOrientation(oxsRight);
    // Every pane keeps its place in the layout, so a pane hidden at zero width can come back.
    oxSplit1->SetOptions(0);
    oxSplit1->Hint = "|Линия изменения пропорций вида.";
    BuildPane(L, "L", scaleHint);
    BuildPane(R, "R", scaleHint);
    BuildPaneMenu(L, "L");
    BuildPaneMenu(R, "R");
    oxP_Tables = PlaceControl<ToxScrollPane>(this, "oxP_Tables", oxSplit1, alNone);
    // Only the user's drag changes the proportions; a resize of the window keeps them.
    oxSplit1->OnResize = [this](TObject*) { SplitterResized(false); };
    oxSplit1->OnChange = [this](TObject*) { SplitterResized(true); };
    Timer = new TTimer(this);
    Timer->SetEnabled(false);
    Timer->SetInterval(100);
    Timer->OnTimer = [this](TObject*) { TimerTimer(); };
}

void TDrawingsFrame::BuildTableTabs(std::span<const char* const> captions)
{
    TabSet = PlaceControl<TJwTabSetExt>(this, "TabSet", oxP_Tables, alTop, 22);
    for (const char* caption : captions) TabSet->GetTabs()->Add(caption);
    TabSet->OnChange = [this](TObject*, int tab) {
        FocusKind = TableFocusKind(tab);
        TableTabChanged(tab);
    };
    TabSet->OnEnter = [this](TObject*) { FocusKind = TableFocusKind(TabSet->GetTabIndex()); };
}

TTab16* TDrawingsFrame::AddTable(const std::string& name)
{
    auto* table = PlaceControl<TTab16>(this, name, oxP_Tables, alClient);
    table->SetVisible(false);
    table->OnEnter = [this](TObject*) { FocusKind = TableFocusKind(TabSet->GetTabIndex()); };
    Tables.push_back(table);
    return table;
}

TErrListData16* TDrawingsFrame::AddErrorList(int tab, int tag)
{
    ErrorsTab = tab;
    EL_ListaBledow = PlaceControl<TErrList16>(this, "EL_ListaBledow", oxP_Tables, alClient);
    EL_ListaBledow->Tag = tag;
    EL_ListaBledow->SetVisible(false);
    EL_ListaBledow->Hint = "|Укажи в списке искомую ошибку и нажми клавишу Enter.";
    EL_ListaBledow->HelpContext = 2002;
    EL_ListaBledow->OnEnter = [this](TObject*) { FocusKind = TableFocusKind(TabSet->GetTabIndex()); };
    auto* data = new TErrListData16(this);
    EL_ListaBledow->SetErrListData(data);
    return data;
}

void TDrawingsFrame::TableTabChanged(int tab)
{
    const bool errors = EL_ListaBledow && tab == ErrorsTab;
    TTab16* shown = errors ? nullptr : TableOfTab(tab);
    for (TTab16* t : Tables) t->SetVisible(t == shown);
    if (EL_ListaBledow) {
        if (errors) EL_ListaBledow->GetErrListData()->SetFilename(ErrorsFileNameOf(OpenProjectFileName()));
        EL_ListaBledow->SetVisible(errors);
    }
    if (shown && shown->GetTabData()) shown->GetTabData()->DataChanged();
}

void TDrawingsFrame::RepaintTable()
{
    for (TTab16* t : Tables)
        if (t->GetVisible()) t->Invalidate();
}

void TDrawingsFrame::ReadShares()
{
    const std::string section = SplitterSection + GetName();
    FShares.PosX = SplitterShareOf(SettingsReadFloat(section, "PosX", ssUserVersion, FShares.PosX), 0.4);
    FShares.PosY = SplitterShareOf(SettingsReadFloat(section, "PosY", ssUserVersion, FShares.PosY), 0.6);
}

void TDrawingsFrame::WriteShares()
{
    if (GetWindowState() != wsMaximized) return;
    const std::string section = SplitterSection + GetName();
    SettingsWriteFloat(FShares.PosX, section, "PosX", ssUserVersion);
    SettingsWriteFloat(FShares.PosY, section, "PosY", ssUserVersion);
}

void TDrawingsFrame::PlaceSplitter()
{
    if (!oxSplit1) return;
    const int w = oxSplit1->ClientWidth();
    const int h = oxSplit1->ClientHeight();
    // A window without room (minimised) keeps the bars where they are for its return.
    if (w <= 0 || h <= 0) return;
    int x = static_cast<int>(std::nearbyint(FShares.PosX * w));
    int y = static_cast<int>(std::nearbyint(FShares.PosY * h));
    x = std::max(0, std::min(x, w - DrawingsBarWidth));
    y = std::max(0, std::min(y, h - DrawingsBarWidth));
    // The drag handler must not take the placement back as the user's proportions.
    const bool shown = Shown;
    Shown = false;
    oxSplit1->SetPositionX(x);
    oxSplit1->SetPositionY(y);
    Shown = shown;
}

void TDrawingsFrame::SplitterResized(bool dragged)
{
    if (!Shown || !oxSplit1) return;
    const int w = oxSplit1->ClientWidth();
    const int h = oxSplit1->ClientHeight();
    // Without room (a minimised window) every pane is empty, but none was closed: the panes stay.
    if (w <= 0 || h <= 0) return;
    if (dragged && w > 0) FShares.PosX = static_cast<double>(oxSplit1->GetPositionX()) / w;
    if (dragged && h > 0) FShares.PosY = static_cast<double>(oxSplit1->GetPositionY()) / h;
    TWinControl* focused = Screen->ActiveControl();
    int visiblePanes = 0;
    TDrawingPane* remaining = nullptr;
    for (TDrawingPane* p : {&L, &R}) {
        const bool has = p->Pane->GetWidth() > 0 && p->Pane->GetHeight() > 0;
        p->Pane->SetVisible(has);
        if (has) {
            ++visiblePanes;
            remaining = p;
        }
    }
    if (oxP_Tables) oxP_Tables->SetVisible(oxP_Tables->GetWidth() > 0 && oxP_Tables->GetHeight() > 0);
    if (visiblePanes == 1 && remaining->DrawWnd->CanFocus()) {
        // The remaining pane becomes the one worked in, and the focus goes back where it was.
        remaining->DrawWnd->SetFocus();
        if (focused && focused != remaining->DrawWnd && focused->CanFocus()) focused->SetFocus();
    }
}

void TDrawingsFrame::SuspendForResize()
{
    if (!Timer) return;
    Timer->SetEnabled(false);
    bool any = false;
    for (TDrawingPane* p : {&L, &R})
        if (p->DrawWnd && p->DrawWnd->GetPicture()) {
            p->DrawWnd->GetPicture()->SetUpdating(true);
            any = true;
        }
    if (any) Timer->SetEnabled(true);
}

void TDrawingsFrame::ZoomToFit(TDrawingPane& pane)
{
    if (pane.DrawWnd && pane.DrawWnd->GetPicture()) pane.DrawWnd->ZoomAll();
}

void TDrawingsFrame::TimerTimer()
{
    Timer->SetEnabled(false);
    ++RepaintCount;
    RepaintTable();
    for (TDrawingPane* p : {&L, &R}) {
        TVectPicture16* picture = p->DrawWnd ? p->DrawWnd->GetPicture() : nullptr;
        if (!picture) continue;
        picture->SetUpdating(false);
        // A pane without room yet (hidden, or not laid out) is fitted at a later repaint.
        if (p->FitPending && p->DrawWnd->ClientWidth() > 0 && p->DrawWnd->ClientHeight() > 0) {
            ZoomToFit(*p);
            p->FitPending = false;
        }
        picture->RepaintAllWindows();
    }
    FirstShow = false;
}

void TDrawingsFrame::Resize()
{
    TForm::Resize();
    SuspendForResize();
    PlaceSplitter();
}

void TDrawingsFrame::Activate()
{
    TForm::Activate();
    PlaceSplitter();
    TDrawingPane* pane = nullptr;
    if (LastEnteredDrawWnd == R.DrawWnd && R.Pane->GetVisible()) pane = &R;
    else if (L.Pane->GetVisible()) pane = &L;
    if (pane) EnterPane(*pane);
    if (auto* ownerForm = dynamic_cast<TWinControl*>(GetOwner()))
            PostMessage(ownerForm, DrawingsActivatedMsg, FTag, reinterpret_cast<intptr_t>(this));
}

void TDrawingsFrame::DoShow()
{
    TForm::DoShow();
    Shown = true;
}

void TDrawingsFrame::DoClose(TCloseAction& Action)
{
    TForm::DoClose(Action);
    SetActiveDrawWnd(nullptr);
    LastEnteredDrawWnd = nullptr;
    Action = caFree;
}

void TDrawingsFrame::RebuildPictureTabs()
{
    const std::vector<TVectPicture16*> pictures = PictureList();
    for (TDrawingPane* p : {&L, &R}) {
        TStrings& tabs = *p->TabSet_Pic->GetTabs();
        const auto saveChange = p->TabSet_Pic->OnChange;
        const auto saveBefore = p->TabSet_Pic->OnBeforeChange;
        p->TabSet_Pic->OnChange = nullptr;
        p->TabSet_Pic->OnBeforeChange = nullptr;
        tabs.Clear();
        // Stored names carry the picture's kind letter first.
        for (TVectPicture16* picture : pictures)
            tabs.Add(picture->NameStr.empty() ? std::string() : picture->NameStr.substr(1));
        p->Views.assign(pictures.size(), TScaleAndPos{});
        const auto it = std::find(pictures.begin(), pictures.end(), p->DrawWnd->GetPicture());
        p->CurrentTab = it != pictures.end() ? static_cast<int>(it - pictures.begin()) : -1;
        if (p->CurrentTab >= 0) p->TabSet_Pic->SetTabIndex(p->CurrentTab);
        p->TabSet_Pic->OnChange = saveChange;
        p->TabSet_Pic->OnBeforeChange = saveBefore;
    }
}

void TDrawingsFrame::DetachPictures()
{
    for (TDrawingPane* p : {&L, &R}) {
        TVectPicture16* picture = p->DrawWnd->GetPicture();
        if (!picture) continue;
        if (ActivePicture == picture) ActivePicture = nullptr;
        picture->SetUpdating(false);
        p->DrawWnd->SetPicture(nullptr);
    }
}

void TDrawingsFrame::ShowObjectInPanes(TGraphObject16* obj, TGraphObject16* counterpart)
{
    if (!obj) return;
    const std::vector<TVectPicture16*> pictures = PictureList();
    auto visible = [](const TDrawingPane& p) { return p.Pane->GetVisible(); };
    auto shows = [](const TDrawingPane& p, const TGraphObject16* o) {
        return o->GetPicture() && p.DrawWnd->GetPicture() == o->GetPicture();
    };
    TDrawingPane* focused = L.DrawWnd->Focused() ? &L : R.DrawWnd->Focused() ? &R : nullptr;
    TDrawingPane* chosen = nullptr;
    if (focused && visible(*focused)) {
        if (shows(*focused, obj)) chosen = focused;
        else if (shows(L, obj) && visible(L)) chosen = &L;
        else if (shows(R, obj) && visible(R)) chosen = &R;
        else chosen = focused;
    } else if (shows(L, obj) && visible(L)) {
        chosen = &L;
    } else if (visible(R)) {
        chosen = &R;
    } else if (visible(L)) {
        chosen = &L;
    }
    auto showIn = [&](TDrawingPane& pane, TGraphObject16* o) {
        const auto at = std::find(pictures.begin(), pictures.end(), o->GetPicture());
        if (at == pictures.end()) return;
        const int index = static_cast<int>(at - pictures.begin());
        if (pane.TabSet_Pic->GetTabIndex() != index) pane.TabSet_Pic->SetTabIndex(index);
        pane.DrawWnd->ShowObject(o);
    };
    if (chosen) {
        showIn(*chosen, obj);
        TDrawingPane& other = chosen == &L ? R : L;
        if (counterpart && visible(other)) showIn(other, counterpart);
    }
    obj->Redraw();
    if (counterpart) counterpart->Redraw();
}

void TDrawingsFrame::PictureTabChanged(TDrawingPane& pane, int newIndex)
{
    const int oldIndex = pane.CurrentTab;
    const std::vector<TVectPicture16*> pictures = PictureList();
    if (newIndex < 0 || newIndex >= static_cast<int>(pictures.size())) return;
    pane.Views.resize(pictures.size());
    TDrawWnd16& wnd = *pane.DrawWnd;
    if (oldIndex >= 0 && oldIndex < static_cast<int>(pane.Views.size()) && wnd.GetPicture()) {
        TScaleAndPos& old = pane.Views[static_cast<size_t>(oldIndex)];
        old.Scale = wnd.Scale;
        old.HPos = wnd.XPos;
        old.VPos = wnd.YPos;
    }
    TVectPicture16* oldPicture = wnd.GetPicture();
    TVectPicture16* picture = pictures[static_cast<size_t>(newIndex)];
    pane.CurrentTab = newIndex;
    const TScaleAndPos view = pane.Views[static_cast<size_t>(newIndex)];
    if (!FirstShow) {
        if (oldPicture) oldPicture->SetUpdating(true);
        picture->SetUpdating(true);
    }
    wnd.SetPicture(picture);
    if (!FirstShow) {
        if (view.Scale > pane.RestoreThreshold) {
            wnd.SetScale(view.Scale);
            wnd.ScrollTo(view.HPos, view.VPos);
        } else if (view.Scale < 0 && pane.Pane->GetVisible()) {
            wnd.ZoomAll();
        }
        if (oldPicture) oldPicture->SetUpdating(false);
        picture->SetUpdating(false);
        wnd.Invalidate();
    }
    ActivePicture = picture;
}

void TDrawingsFrame::ScaleChanged(TDrawingPane& pane, double XScale, double YScale, int32_t XPos, int32_t YPos)
{
    if (XScale != 0) pane.RulerH->SetScale(1.0 / XScale);
    if (YScale != 0) pane.RulerV->SetScale(1.0 / YScale);
    pane.RulerH->SetPos(XPos);
    pane.RulerV->SetPos(YPos);
    if (pane.DrawWnd->Scale == 0) pane.DrawWnd->Scale = 1;
    pane.PullDBtn_Scale->SetCaption(ScaleButtonText(pane.DrawWnd->Scale));
    pane.HScrollBar->UpdateSteps();
    pane.VScrollBar->UpdateSteps();
    pane.HScrollBar->SetScrollPos(pane.DrawWnd->XPos);
    pane.VScrollBar->SetScrollPos(pane.DrawWnd->YPos);
}

void TDrawingsFrame::PaneMouseMove(TDrawingPane& pane, int X, int Y)
{
    if (!pane.DrawWnd->GetPicture()) return;
    // The rulers' positions are window coordinates: the picture point moved by the drawing offset.
    pane.RulerH->SetCursorPos(AddCoord16(X, DrawOffset));
    pane.RulerV->SetCursorPos(AddCoord16(Y, DrawOffset));
}

void TDrawingsFrame::SetCaptionColours(TDrawingPane& active)
{
    for (TDrawingPane* p : {&L, &R}) {
        const TColor c = p == &active ? clActiveCaption : clBtnFace;
        p->P_CaptionH->SetColor(c);
        p->P_CaptionV->SetColor(c);
    }
}

void TDrawingsFrame::EnterPane(TDrawingPane& pane)
{
    SetActiveDrawWnd(pane.DrawWnd);
    LastEnteredDrawWnd = pane.DrawWnd;
    FocusKind = 110;
    SetCaptionColours(pane);
    if (pane.Pane->GetVisible() && pane.DrawWnd->CanFocus() && !pane.DrawWnd->Focused()) pane.DrawWnd->SetFocus();
    if (pane.DrawWnd->GetPicture()) ActivePicture = pane.DrawWnd->GetPicture();
}

void TDrawingsFrame::ExitPane(TDrawingPane& pane) { CompanionDrawWnd = (&pane == &L ? R : L).DrawWnd; }
