#pragma once
// The two-pane frame that the data drawings and the results drawings windows share: two drawing
// panes of the older engine with their rulers, scroll bars, scale buttons and picture tabs, and a
// tables pane, arranged by one splitter whose proportions outlive the window. Each pane keeps a
// scale and scroll position per picture, so switching pictures returns to where one was.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/gui/Forms.h"
#include "platform/gui/Controls.h"

class TDrawWnd16;
class TGraphObject16;
class TDrawWndScrollBar16;
class TJwTabSetExt;
class TPanel;
class TPopupMenu;
class TPullDownSBtn16;
class TRuler16;
class TSpeedButton;
class TTab16;
class TErrList16;
class TErrListData16;
class TTimer;
class TVectPicture16;
class ToxScrollPane;
class ToxSplit;
struct TConfigPaneView;

// The view of one picture in one pane; a negative scale marks a picture never shown there.
struct TScaleAndPos {
    double Scale = -1;
    int32_t HPos = 0;
    int32_t VPos = 0;
};

// One drawing pane with its controls (suffix L or R in the form).
struct TDrawingPane {
    ToxScrollPane* Pane = nullptr;
    TDrawWnd16* DrawWnd = nullptr;
    TPanel* P_PRuler = nullptr;
    TPullDownSBtn16* PullDBtn_Scale = nullptr;
    TRuler16* RulerH = nullptr;
    TRuler16* RulerV = nullptr;
    TPanel* P_CaptionH = nullptr;
    TPanel* P_CaptionV = nullptr;
    TDrawWndScrollBar16* HScrollBar = nullptr;
    TDrawWndScrollBar16* VScrollBar = nullptr;
    TPanel* P_HScroll = nullptr;
    TJwTabSetExt* TabSet_Pic = nullptr;
    TSpeedButton* SB_PicProp = nullptr;
    TSpeedButton* SB_Grid = nullptr;
    // The right-click menu of the pane's drawing, whose shortcuts work while the pane has the focus.
    TPopupMenu* PopupMenu = nullptr;
    std::vector<TScaleAndPos> Views;
    // The pane is fitted to its picture at the first repaint that finds it with room to show it.
    bool FitPending = true;
    // The picture tab shown before the last change, and the one shown now.
    int LastTab = 0;
    int CurrentTab = -1;
    // A stored scale is restored only above this.
    double RestoreThreshold = 0.001;
};

// The splitter proportions of one window class: left pane width and drawing panes height as
// shares of the client area.
struct TSplitterShares {
    double PosX = 0.4;
    double PosY = 0.6;
};

// The drawing windows the program works with (nil when none).
extern TDrawWnd16* ActiveDataDrawWnd;
extern TDrawWnd16* ActiveResDrawWnd;
extern TDrawWnd16* LastEnteredDrawWnd;
// The pane that does not have the focus.
extern TDrawWnd16* CompanionDrawWnd;
extern TVectPicture16* ActivePicture;

// A share read from the settings: a number in 0..1, else the fallback.
double SplitterShareOf(double value, double fallback);
// A pane's view settings taken over where they make sense: a scale that is not a positive number
// and grid or snap steps of 0 leave the pane's own values.
void ApplyPaneView(TDrawWnd16& wnd, const TConfigPaneView& view, TRuler16* rulerH, TRuler16* rulerV);
void StorePaneView(const TDrawWnd16& wnd, TConfigPaneView& view, const TRuler16* rulerH, const TRuler16* rulerV);

// The tags of the drawings windows' error lists, by which the row handler tells the results' list.
constexpr int DataErrorListTag = 1;
constexpr int ResultErrorListTag = 2;

class TDrawingsFrame : public TForm {
public:
    ~TDrawingsFrame() override;

    ToxSplit* oxSplit1 = nullptr;
    ToxScrollPane* oxP_Tables = nullptr;
    // The table tabs over the tables pane.
    TJwTabSetExt* TabSet = nullptr;
    // The older-generation tables of the tables pane; the one of the tab shown fills the pane.
    std::vector<TTab16*> Tables;
    TDrawingPane L;
    TDrawingPane R;
    TTimer* Timer = nullptr;
    bool FirstShow = true;
    bool Shown = false;
    // What the focused area shows (110 a drawing pane), read by the main window's edit menu.
    uint8_t FocusKind = 110;
    // The error list page of the tables pane, shown alone by its tab; nil in a window without one.
    TErrList16* EL_ListaBledow = nullptr;

    // The pictures the tabs list, in tab order.
    virtual std::vector<TVectPicture16*> PictureList() const = 0;
    // The splitter placed from the shares; after the user's drag the shares follow the bars.
    // A pane left without width or height is hidden.
    void PlaceSplitter();
    void SplitterResized(bool dragged);
    // Suspends drawing and lets the timer repaint once.
    void SuspendForResize();
    void TimerTimer();
    // Rebuilds both picture tab sets and their view states from the picture list.
    void RebuildPictureTabs();
    // Both panes let go of their pictures (before the pictures are freed).
    void DetachPictures();
    void PictureTabChanged(TDrawingPane& pane, int newIndex);
    void ScaleChanged(TDrawingPane& pane, double XScale, double YScale, int32_t XPos, int32_t YPos);
    void PaneMouseMove(TDrawingPane& pane, int X, int Y);
    void EnterPane(TDrawingPane& pane);
    virtual void ExitPane(TDrawingPane& pane);
    TDrawingPane& PaneOf(const TDrawWnd16* wnd) { return wnd == R.DrawWnd ? R : L; }
    // Brings the object into view in the pane that suits it (the focused pane when it shows the
    // object's picture, else a visible pane showing it, else the focused or a visible pane), on its
    // picture's tab; the counterpart likewise in the other pane when that one is visible. Both are
    // drawn again.
    void ShowObjectInPanes(TGraphObject16* obj, TGraphObject16* counterpart);
    // How often the timer repainted the panes.
    int RepaintCount = 0;

protected:
    TDrawingsFrame(TComponent* AOwner, const std::string& name, int tag, TSplitterShares& shares);
    // Builds the panes and the splitter; the derived window adds its tables and buttons.
    void BuildFrame(const std::string& scaleHint);
    // The table tabs with their captions; the focus kind follows the tab shown.
    void BuildTableTabs(std::span<const char* const> captions);
    // What a table tab shows, as a focus kind.
    virtual uint8_t TableFocusKind(int tab) const = 0;
    // The table that shows the tab's data, bound to it; nil for a tab without an older table.
    virtual TTab16* TableOfTab(int tab) { return nullptr; }
    // A table of the tables pane, named, filling the pane while its tab is shown.
    TTab16* AddTable(const std::string& name);
    // The error list page shown by the tab: a list with the tag its handlers tell it by, over
    // entries of its own, which the handlers are given to.
    TErrListData16* AddErrorList(int tab, int tag);
    // Shows the tab's table alone and lets its data know that the data may have changed; the
    // error page reads the project's errors file afresh (a calculation may have written it anew).
    void TableTabChanged(int tab);
    void ReadShares();
    void WriteShares();
    void Resize() override;
    void Activate() override;
    void DoShow() override;
    void DoClose(TCloseAction& Action) override;
    // The table shown by the tables pane is repainted on the timer tick.
    virtual void RepaintTable();
    // The active pane's own global (data or results).
    virtual void SetActiveDrawWnd(TDrawWnd16* wnd) = 0;
    // Whether the panes' menus carry the editing commands (undo and the clipboard).
    virtual bool EditsPictures() const { return false; }
    virtual bool RememberPictureBeforeChange() const { return true; }
    void ZoomToFit(TDrawingPane& pane);
    TSplitterShares& FShares;
    int FTag;
    // The tab of the error page; -1 without one.
    int ErrorsTab = -1;

private:
    void BuildPane(TDrawingPane& pane, const std::string& suffix, const std::string& scaleHint);
    void BuildPaneMenu(TDrawingPane& pane, const std::string& suffix);
    void SetCaptionColours(TDrawingPane& active);
};

// A control of the form, named, on its parent, aligned; size is the height of a control aligned
// to the top or bottom, else the width (0 keeps it).
template <class T>
T* PlaceControl(TComponent* owner, const std::string& name, TWinControl* parent, TAlign align, int size = 0)
{
    auto* c = new T(owner);
    c->SetName(name);
    c->SetParent(parent);
    if (size > 0) {
        if (align == alTop || align == alBottom) c->SetHeight(size);
        else c->SetWidth(size);
    }
    if (align != alNone) c->SetAlign(align);
    return c;
}
// A panel without caption and bevel.
TPanel* PlainPanel(TComponent* owner, const std::string& name, TWinControl* parent, TAlign align, int size);

// Formats 100 / scale as the scale buttons show it (width 3, no decimals).
std::string ScaleButtonText(double scale);
