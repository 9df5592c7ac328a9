/*
 * Builds two panes that wrap a drawing window with rulers, scroll bars, a zoom button and toggles.
 * One helper makes the parts they share and wires the zoom list; each constructor adds its own
 * toggles. A click on a settings toggle writes to the window's own config or to the global one.
 * The full pane then reads the settings back into its buttons and passes the refresh on to the
 * other full panes, which it finds in a list shared by the file. Sizes are worked out again on
 * each resize, and a pane that had shrunk to nothing shows the whole picture when it reopens.
 */
#include "graph/FDrawWndForms.h"

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <vector>

#include "datafw/Pulldbtn.h"
#include "foundation/FileRoutines.h"
#include "foundation/Formatting.h"
#include "foundation/MsgBox.h"
#include "datafw/LookUp.h"
#include "graph/DMGraph.h"
#include "graph/DrawWnd.h"
#include "graph/DrawWndBars.h"
#include "graph/DrawWndConfig.h"
#include "foundation/GlobalDrawConfig.h"
#include "graph/VectPicture.h"
#include "platform/gui/Buttons.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/ScrollBar.h"
#include "platform/gui/StdCtrls.h"
#include "platform/rtl/SysUtils.h"
#include "foundation/ScopeExit.h"

namespace {

// Full panes only, in order of creation. The list does not own them: the constructor adds a pane
// and the destructor removes it.
std::vector<TF_GraphDrawWnd*> OpenPanes;

// A non-zero group held by a single button, together with AllowAllUp, lets that button stay down
// and be released on its own. Each settings toggle therefore needs a group number not used by
// another button of the form. Group 0 gives a plain push button.
TSpeedButton* Toggle(TCustomForm* Form, const char* Name, int Group, const char* Hint)
{
    auto* b = new TSpeedButton(Form);
    b->SetName(Name);
    b->SetParent(Form);
    b->SetGroupIndex(Group);
    b->SetAllowAllUp(true);
    b->Hint = Hint;
    b->SetBounds(0, 0, 22, 22);
    return b;
}

// The window's parts and the events both panes answer alike.
void MakePaneParts(TCustomForm* Form, TDrawWnd*& Wnd, TDrawWndRuler*& RulerH, TDrawWndRuler*& RulerV,
                   TDrawWndScrollBar*& BarH, TDrawWndScrollBar*& BarV, TPullDownSBtn*& Zoom)
{
    // The parameters are references to the pane's fields, so each field is filled as soon as its
    // control is made.
    RulerH = new TDrawWndRuler(Form);
    RulerH->SetName("RulerH");
    RulerH->SetParent(Form);
    RulerV = new TDrawWndRuler(Form);
    RulerV->SetName("RulerV");
    RulerV->SetParent(Form);
    BarH = new TDrawWndScrollBar(Form);
    BarH->SetName("ScrollBarH");
    BarH->SetParent(Form);
    BarV = new TDrawWndScrollBar(Form);
    BarV->SetName("ScrollBarV");
    BarV->SetParent(Form);
    BarV->SetKind(sbVertical);
    Zoom = new TPullDownSBtn(Form);
    Zoom->SetName("Btn_Zoom");
    Zoom->SetParent(Form);
    Zoom->SetCaption("100");
    // Made last: the bars and rulers must exist to be attached, and both Resize paths take a set
    // window pointer as the sign that the other controls are there. The zoom handler below copies
    // this pointer, so it has to be assigned before the handler is created.
    Wnd = new TDrawWnd(Form);
    Wnd->SetName("DrawWindow");
    Wnd->SetParent(Form);
    Wnd->SetHScrollBar(BarH);
    Wnd->SetVScrollBar(BarV);
    Wnd->SetHRuler(RulerH);
    Wnd->SetVRuler(RulerV);
    // The drawing settings dialog is the window's properties dialog.
    Wnd->OnEditProperties = [](TDrawWnd*, bool& UseDefaultProc) { UseDefaultProc = true; };
    // The zoom button's pull-down lists the zoom values; the one chosen zooms the window.
    Zoom->OnPullDown = [Wnd](TObject*, const TSetTextEvent&, const std::string& Text, int X, int Y, int W, int H) {
        // Without the data module or its zoom list the press does nothing.
        if (!DM_Graph || !DM_Graph->ZoomLookUp) return;
        DM_Graph->ZoomLookUp->PullDownAt(X, Y, W, H, rsId,
                                         [Wnd](TObject*, const std::string& Chosen, const std::string&) {
                                             // Text that is not a whole number becomes 0 and is
                                             // dropped by the test below.
                                             const int32_t percent = StrToIntDef(Trim(Chosen), 0);
                                             // The scale is the reciprocal of the zoom: 200 per
                                             // cent gives 0.5 and 50 per cent gives 2.0.
                                             // ZoomCaption turns it back into per cent for the
                                             // button.
                                             if (Chosen != NothingChosen && percent > 0) Wnd->SetScale(100.0 / percent);
                                         },
                                         Text);
    };
}

// A press on a ruler, the zoom button or a toggle and the focus entering a scroll bar activate
// the pane, as the window's own focus does.
void ActivateOnUse(std::initializer_list<TControl*> Pressed, std::initializer_list<TWinControl*> Entered,
                   const std::function<void()>& Activate)
{
    // The mouse press is used, which leaves OnClick free for the button's own action. The
    // assignment replaces an OnMouseDown handler set earlier.
    for (TControl* c : Pressed)
        c->OnMouseDown = [Activate](TObject*, TMouseButton, TShiftState, int, int) { Activate(); };
    for (TWinControl* c : Entered) c->OnEnter = [Activate](TObject*) { Activate(); };
}

// A window that had no size gets the whole picture when it has one again.
void FollowSize(TDrawWnd* Wnd, bool& Collapsed)
{
    // One side at zero is enough to count as collapsed. Going from 400x300 to 0x300 sets the flag,
    // and the next size with both sides above zero clears it and zooms. An ordinary resize finds
    // the flag clear and leaves the user's zoom alone.
    if (Wnd->ClientWidth() == 0 || Wnd->ClientHeight() == 0) {
        Collapsed = true;
    } else if (Collapsed) {
        // Cleared before zooming, so that a resize raised by ZoomAll would not zoom a second time.
        Collapsed = false;
        Wnd->ZoomAll();
    }
}

}  // namespace

std::string ZoomCaption(double Scale, bool Fine)
{
    // Keeps zero and negative scales out of the divisions below.
    if (Scale <= 0) return "100";
    // With Fine, 0.3 gives 333.3, while 0.05 gives 2000 because 1 / 0.05 is 20, above the limit of
    // 10. Without Fine, 0.3 gives 333.
    return Trim(RealToText(0, Fine && 1 / Scale <= 10 ? 1 : 0, 100 / Scale));
}

// ---- the light pane

TF_DrawWnd::TF_DrawWnd(TComponent* AOwner) : TdxBar_Form(AOwner)
{
    SetBorderStyle(bsNone);
    Btn_Grid = Toggle(this, "Btn_Grid", 1, "Siatka|Włączanie siatki.");
    Btn_Orto = Toggle(this, "Btn_Orto", 2, "Orto|Włączanie rysowania w trybie ORTO.");
    // In group 0 the button does not stay down; the state is kept in TempZoomState, which each
    // click moves on by one step, 2 going back to 0.
    Btn_TempZoom = Toggle(this, "Btn_TempZoom", 0, "Tymczasowy zoom");
    MakePaneParts(this, DrawWindow, RulerH, RulerV, ScrollBarH, ScrollBarV, Btn_Zoom);
    // The caption follows the horizontal scale alone.
    DrawWindow->OnScaleChange = [this](TObject*, double XScale, double, int32_t, int32_t) {
        Btn_Zoom->SetCaption(ZoomCaption(XScale, true));
    };
    DrawWindow->OnResize = [this](TObject*) { FollowSize(DrawWindow, FCollapsed); };
    // The grid belongs to this window's config, whereas ortho below is a global setting that
    // applies beyond this pane.
    Btn_Grid->OnClick = [this](TObject*) {
        if (TDrawWndConfig* c = DrawWindow->GetDrawConfig()) c->SetShowGrid(Btn_Grid->GetDown());
    };
    Btn_Orto->OnClick = [this](TObject*) {
        if (GlobalDrawConfig) GlobalDrawConfig->Orto = Btn_Orto->GetDown();
    };
    // Off, magnifying, reducing, off again.
    Btn_TempZoom->OnClick = [](TObject*) { TempZoomState = (TempZoomState + 1) % 3; };
    Btn_Zoom->OnClick = [this](TObject*) {
        if (DrawWindow->CanFocus()) DrawWindow->SetFocus();
    };
    // The Focused test avoids setting the focus again on a window that already has it.
    ActivateOnUse({RulerH, RulerV, Btn_Zoom, Btn_Grid, Btn_Orto, Btn_TempZoom}, {ScrollBarH, ScrollBarV}, [this] {
        if (DrawWindow->CanFocus() && !DrawWindow->Focused()) DrawWindow->SetFocus();
    });
}

void TF_DrawWnd::Resize()
{
    TdxBar_Form::Resize();
    // A resize can arrive while the constructor is still running. The window is made last, so once
    // it is set the controls placed below exist.
    if (!DrawWindow) return;
    // Zoom button in the top-left corner between the rulers; the three toggles at the right
    // edge above the horizontal scroll bar.
    const int w = ClientWidth(), h = ClientHeight(), side = 22, ruler = 20, bar = 16;
    Btn_Zoom->SetBounds(0, 0, 30, ruler);
    // Clamped because a pane narrower than its fixed parts would give a negative width: 40 wide
    // gives 40 - 30 - 22 = -12, hence 0. The drawing window gets the same width, which FollowSize
    // then takes as collapsed.
    RulerH->SetBounds(30, 0, std::max(0, w - 30 - side), ruler);
    RulerV->SetBounds(0, ruler, 30, std::max(0, h - ruler - bar));
    ScrollBarH->SetBounds(30, h - bar, std::max(0, w - 30 - side), bar);
    // In a pane 300 high y starts at 284, the buttons land at 262, 240 and 218, and the vertical
    // scroll bar gets the 198 pixels left between 20 and 218.
    int y = h - bar;
    for (TSpeedButton* b : {Btn_TempZoom, Btn_Orto, Btn_Grid}) {
        y -= side;
        b->SetBounds(w - side, y, side, side);
    }
    ScrollBarV->SetBounds(w - side, ruler, side, std::max(0, y - ruler));
    DrawWindow->SetBounds(30, ruler, std::max(0, w - 30 - side), std::max(0, h - ruler - bar));
}

void TF_DrawWnd::DoShow()
{
    // ShowDrawing is read only here, so a change made while the pane is visible waits for the next
    // show.
    DrawWindow->SetVisible(ShowDrawing);
    TdxBar_Form::DoShow();
}

// ---- the full pane

TF_GraphDrawWnd::TF_GraphDrawWnd(TComponent* AOwner) : TdxBar_Form(AOwner)
{
    SetBorderStyle(bsNone);
    // Covers the whole pane behind the other controls, which keep one pixel clear of the border.
    // What shows is a thin frame, coloured by DrawWindowEnter to mark the active pane.
    Selection = new TShape(this);
    Selection->SetName("Selection");
    Selection->SetParent(this);
    Btn_Grid = Toggle(this, "Btn_Grid", 1, "Siatka|Włączanie siatki.");
    Btn_Snap = Toggle(this, "Btn_Snap", 2, "Skok myszy|Włączanie skoku myszy.");
    Btn_AutoConn =
        Toggle(this, "Btn_AutoConn", 3, "Wspomaganie łączenia|Włączanie wspomagania łączenia elementów instalacji.");
    Btn_Orto = Toggle(this, "Btn_Orto", 4, "Orto|Włączanie rysowania w trybie ORTO.");
    Btn_SelCross = Toggle(this, "Btn_SelCross", 5, "Zaznaczaj przecięte|Włączanie zaznaczania przeciętych obiektów.");
    Btn_GrayPrevPicture =
        Toggle(this, "Btn_GrayPrevPicture", 6, "Maluj poprzedni rysunek|Malowanie na szaro poprzedniego rysunku.");
    SB_PicPropR = Toggle(this, "SB_PicPropR", 0, "");
    MakePaneParts(this, DrawWindow, RulerH, RulerV, ScrollBarH, ScrollBarV, Btn_Zoom);
    DrawWindow->OnScaleChange = [this](TObject*, double XScale, double, int32_t, int32_t) {
        Btn_Zoom->SetCaption(ZoomCaption(XScale, false));
    };
    DrawWindow->OnResize = [this](TObject*) { FollowSize(DrawWindow, FCollapsed); };
    // Brings in settings changed elsewhere, such as in the properties dialog. The layout is called
    // separately because SyncButtons returns before its own layout when there is no config or a
    // refresh is already running.
    DrawWindow->OnDrawParamsChange = [this](TDrawWnd*) {
        SyncButtons();
        LayoutControls();
    };
    DrawWindow->OnEnter = [this](TObject*) { DrawWindowEnter(); };
    for (TSpeedButton* b : {Btn_Grid, Btn_Snap, Btn_AutoConn, Btn_Orto, Btn_SelCross, Btn_GrayPrevPicture})
        b->OnClick = [this, b](TObject*) { ToggleClick(b); };
    SB_PicPropR->OnClick = [this](TObject*) { DrawWindow->EditProperties(); };
    Btn_Zoom->OnClick = [this](TObject*) { DrawWindowEnter(); };
    // The properties button is not in the list, so pressing it does not go through
    // DrawWindowEnter.
    ActivateOnUse({RulerH, RulerV, Btn_Zoom, Btn_Grid, Btn_Snap, Btn_AutoConn, Btn_Orto, Btn_SelCross,
                   Btn_GrayPrevPicture},
                  {ScrollBarH, ScrollBarV}, [this] { DrawWindowEnter(); });
    // Registered only when complete, since other panes reach into the controls of every pane
    // listed.
    OpenPanes.push_back(this);
}

// Without this the other panes would follow a dangling pointer on their next refresh or
// activation.
TF_GraphDrawWnd::~TF_GraphDrawWnd() { std::erase(OpenPanes, this); }

// Runs after the button has changed, so GetDown gives the state the user asks for. Snap and
// connection support ask for confirmation when switched on, but not when switched off.
void TF_GraphDrawWnd::ToggleClick(TSpeedButton* Button)
{
    TDrawWndConfig* config = DrawWindow->GetDrawConfig();
    const bool down = Button->GetDown();
    if (Button == Btn_Grid) {
        if (config) config->SetShowGrid(down);
    } else if (Button == Btn_GrayPrevPicture) {
        if (config) config->SetGrayPrevPicture(down);
    } else if (Button == Btn_Snap) {
        if (down && ConfirmById(2159) != mrYes) Btn_Snap->SetDown(false);
        // Reads the button again because a refusal has just released it, while the local copy
        // still says down.
        if (config) config->SnapOn = Btn_Snap->GetDown();
    } else if (Button == Btn_AutoConn) {
        if (down && ConfirmById(2158) != mrYes) Btn_AutoConn->SetDown(false);
        if (GlobalDrawConfig) GlobalDrawConfig->SetConnSupport(Btn_AutoConn->GetDown());
    } else if (Button == Btn_Orto) {
        if (GlobalDrawConfig) GlobalDrawConfig->Orto = down;
    } else if (Button == Btn_SelCross) {
        // Inverted: the button down means that crossed objects are selected too, so SelInWindow is
        // false.
        if (GlobalDrawConfig) GlobalDrawConfig->SelInWindow = !down;
    }
    // Carries the new value to the other panes, where the global settings have buttons as well.
    SyncButtons();
}

void TF_GraphDrawWnd::SyncButtons()
{
    TDrawWndConfig* config = DrawWindow->GetDrawConfig();
    // FSyncing stops panes from refreshing each other without end: a pane already in the chain is
    // skipped. With three panes one may be refreshed twice, which sets the same values again. A
    // pane without a config neither updates nor passes the refresh on.
    if (FSyncing || !config) return;
    FSyncing = true;
    {
        // Clears the flag even if an exception leaves the block; otherwise this pane would never
        // refresh again.
        const TScopeExit finally([&] { FSyncing = false; });
        Btn_Grid->SetDown(config->GetShowGrid());
        Btn_Snap->SetDown(config->SnapOn);
        Btn_GrayPrevPicture->SetDown(config->GetGrayPrevPicture());
        if (GlobalDrawConfig) {
            Btn_SelCross->SetDown(!GlobalDrawConfig->SelInWindow);
            Btn_Orto->SetDown(GlobalDrawConfig->Orto);
            Btn_AutoConn->SetDown(GlobalDrawConfig->GetConnSupport());
        }
        TVectPicture* picture = DrawWindow->GetPicture();
        const bool results = picture && picture->IsForResults();
        // A results picture hides the four editing toggles and keeps grid and previous picture.
        // Having no picture counts as not being results.
        for (TSpeedButton* b : {Btn_Snap, Btn_AutoConn, Btn_Orto, Btn_SelCross}) b->SetVisible(!results);
        for (TF_GraphDrawWnd* other : std::vector<TF_GraphDrawWnd*>(OpenPanes))
            if (other != this && !other->FSyncing) other->SyncButtons();
    }
    // Comes after the visibility changes, because the layout stacks only visible buttons.
    LayoutControls();
}

void TF_GraphDrawWnd::DrawWindowEnter()
{
    // Taking the focus raises OnEnter, which leads back here; the Focused test keeps that from
    // repeating.
    if (DrawWindow->CanFocus() && !DrawWindow->Focused()) DrawWindow->SetFocus();
    // The other frames are dimmed first, so at most one full pane is highlighted.
    for (TF_GraphDrawWnd* other : OpenPanes)
        if (other != this) other->Selection->Pen->SetColor(clBtnFace);
    Selection->Pen->SetColor(clHighlight);
    if (GlobalDrawConfig) GlobalDrawConfig->SetActiveWindow(DrawWindow);
}

void TF_GraphDrawWnd::DoShow()
{
    DrawWindow->SetVisible(ShowDrawing);
    TdxBar_Form::DoShow();
    // Picks up a config assigned, or settings changed, since the pane was built.
    SyncButtons();
}

void TF_GraphDrawWnd::Resize()
{
    TdxBar_Form::Resize();
    LayoutControls();
}

void TF_GraphDrawWnd::LayoutControls()
{
    if (!DrawWindow) return;
    const int w = ClientWidth(), h = ClientHeight();
    TDrawWndConfig* config = DrawWindow->GetDrawConfig();
    Selection->SetBounds(0, 0, w, h);
    // Without a config both rulers are shown.
    RulerH->SetVisible(!config || config->GetHRulerVisible());
    RulerV->SetVisible(!config || config->GetVRulerVisible());
    // The zoom button fills the corner where the rulers meet, so it needs both of them.
    const bool rulers = RulerH->GetVisible() && RulerV->GetVisible();
    Btn_Zoom->SetVisible(rulers);
    const int zoomW = 30, zoomH = 20, barH = 16, btn = SB_PicPropR->GetWidth();
    Btn_Zoom->SetBounds(1, 1, zoomW, zoomH);
    // A hidden ruler gives its strip to the drawing: the left edge moves from 31 to 1, leaving the
    // frame pixel.
    const int left = RulerV->GetVisible() ? 1 + zoomW : 1;
    const int top = RulerH->GetVisible() ? 1 + zoomH : 1;
    RulerH->SetBounds(left, 1, std::max(0, w - left - 3 - btn), zoomH);
    ScrollBarH->SetBounds(left, h - barH - 1, std::max(0, w - left - btn - 2), barH);
    RulerV->SetBounds(1, top, zoomW, std::max(0, h - top - barH - 1));
    // The visible toggles stack upwards from the properties button in the bottom-right corner.
    int y = h - barH - 1 - 4 - SB_PicPropR->GetHeight();
    SB_PicPropR->SetBounds(w - btn - 1, y, btn, SB_PicPropR->GetHeight());
    for (TSpeedButton* b : {Btn_GrayPrevPicture, Btn_SelCross, Btn_Orto, Btn_AutoConn, Btn_Snap, Btn_Grid}) {
        // Hidden toggles leave no gap. With buttons 22 high in a pane 300 high the properties
        // button is at 257 and the full column ends with the grid at 125; for a results picture
        // only two remain, at 235 and 213, and the scroll bar grows to match.
        if (!b->GetVisible()) continue;
        y -= b->GetHeight();
        b->SetBounds(w - btn - 1, y, btn, b->GetHeight());
    }
    ScrollBarV->SetBounds(w - btn - 1, top, btn, std::max(0, y - top));
    DrawWindow->SetBounds(left, top, std::max(0, w - left - btn - 1), std::max(0, h - top - barH - 1));
}

TF_GraphDrawWnd* CreateGraphDrawPane(TComponent* Owner, const std::string& Name, TWinControl* Parent)
{
    // The owner frees the pane; the caller gets the pointer only for use.
    auto* pane = new TF_GraphDrawWnd(Owner);
    pane->SetName(Name);
    DockFormInto(pane, Parent, true);
    return pane;
}

int32_t GraphDrawPaneCount() { return static_cast<int32_t>(OpenPanes.size()); }
