#pragma once
// A splitter that arranges one to four scroll panes around a vertical bar, a horizontal bar or
// both, lets the user drag the bars, and keeps the panes' scrolling in step when asked.
#include <cstdint>
#include <vector>

#include "platform/gui/Notebooks.h"

class TDragDropLink;
class ToxScrollPane;

enum ToxsOrientation { oxsVert, oxsHorz, oxsLeft, oxsTop, oxsRight, oxsBottom };
enum ToxsStyle { oxsAuto, oxsWin31, oxsWin95, oxsInset, oxsGroove, oxsWin97, oxsRaised, oxsPlain };
using ToxsOptions = uint8_t;
constexpr ToxsOptions oxsHideInvisible = 1, oxsSaveAsPercent = 2, oxsVer1Compat = 4;
enum ToxsCaptionStyle { oxsNone, oxsTitlebar, oxsGrabBar };
using ToxsCaptionOrientation = ToxsOrientation; // oxsVert or oxsHorz

class ToxCustomSplit : public TCustomControl {
public:
    explicit ToxCustomSplit(TComponent* AOwner);
    ~ToxCustomSplit() override;

    int GetPositionX() const { return FPositionX; }
    void SetPositionX(int v);
    int GetPositionY() const { return FPositionY; }
    void SetPositionY(int v);
    int GetPercentX() const { return FPercentX; }
    void SetPercentX(int v);
    int GetPercentY() const { return FPercentY; }
    void SetPercentY(int v);
    ToxsOrientation GetOrientation() const { return FOrientation; }
    void SetOrientation(ToxsOrientation v);
    ToxsOptions GetOptions() const { return FOptions; }
    void SetOptions(ToxsOptions v);
    int GetBarWidth() const { return FBarWidth; }
    void SetBarWidth(int v);
    ToxsStyle GetStyle() const { return FStyle; }
    void SetStyle(ToxsStyle v);
    TBorderStyle GetBorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TBorderStyle v);
    bool Locked = false;
    bool SyncScroll = false;
    bool AutoUpdate = false;
    bool DockSite = true;
    bool GetAutoDock() const { return DockSite; }
    void SetAutoDock(bool v) { DockSite = v; }
    // Raised after every mouse button release over the splitter.
    TNotifyEvent OnChange;

    int PaneCount() const { return static_cast<int>(FPanes.size()); }
    ToxScrollPane* Pane(int Index) const { return FPanes.at(static_cast<size_t>(Index)); }
    int ShownPaneCount() const;
    ToxScrollPane* ShownPane(int Index) const;
    TPoint MaxPosition() const;
    void SetBothPositions(TPoint p);
    int BorderWidth() const { return FBorder; }
    bool Hot() const { return FHot; }
    // The bars' rectangles (empty when the layout has none).
    TRect VertBarRect() const;
    TRect HorzBarRect() const;
    // Whether a pane may dock into the splitter, and dropping one on a pane (or on none). The
    // splitter is the dock manager of its panes: a pane dragged by its body (AutoDock) docks
    // where it is dropped, on the splitter or on one of its panes.
    bool CanDockPane(const ToxScrollPane* Pane) const;
    void DockPane(ToxScrollPane* Pane, ToxScrollPane* Target);

    // Internal: the pane list follows the panes' parents.
    void AddPane(ToxScrollPane* Pane);
    void RemovePane(ToxScrollPane* Pane);
    void MovePane(ToxScrollPane* Pane, int Index);
    void LayoutPanes();

protected:
    void Paint() override;
    void Resize() override;
    void Loaded() override;
    void AlignControls(TControl* AControl, TRect& Rect) override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseMove(TShiftState Shift, int X, int Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void Dispatch(TMessage& Message) override;
    void ResizeNotification();

private:
    enum TDragKind { dkNone, dkVert, dkHorz, dkBoth };
    void ApplyPositions();
    void ApplyPercents();
    void ApplyStyle();
    TDragKind KindAt(int X, int Y) const;
    void ToggleOutline(TPoint p);
    bool HasVertBar() const;
    bool HasHorzBar() const;

    std::vector<ToxScrollPane*> FPanes;
    int FPositionX = 50;
    int FPositionY = 50;
    int FPercentX = 50;
    int FPercentY = 50;
    ToxsOrientation FOrientation = oxsVert;
    ToxsOptions FOptions = oxsHideInvisible;
    int FBarWidth = 6;
    ToxsStyle FStyle = oxsAuto;
    ToxsStyle FEffectiveStyle = oxsWin95;
    TBorderStyle FBorderStyle = bsSingle;
    int FBorder = 0;
    bool FHot = false;
    TDragKind FDragKind = dkNone;
    int FOffsetX = 0;
    int FOffsetY = 0;
    bool FDragging = false;
    TPoint FOutlineAt;
    bool FOutlineShown = false;
    bool FInResize = false;
    bool FLayingOut = false;
};

class ToxSplit : public ToxCustomSplit {
public:
    using ToxCustomSplit::ToxCustomSplit;
    // Moves the last pane to the front (the views turn round).
    void RotatePanes();
};

class ToxScrollPane : public TScrollBox {
public:
    explicit ToxScrollPane(TComponent* AOwner);
    ~ToxScrollPane() override;
    void Dispatch(TMessage& Message) override;

    int GetPaneIndex() const;
    void SetPaneIndex(int v);
    ToxCustomSplit* Splitter() const { return FSplitter; }
    ToxsCaptionStyle GetCaptionStyle() const { return FCaptionStyle; }
    void SetCaptionStyle(ToxsCaptionStyle v);
    ToxsCaptionOrientation GetCaptionOrientation() const { return FCaptionOrientation; }
    void SetCaptionOrientation(ToxsCaptionOrientation v);
    bool GetCloseBox() const { return FCloseBox; }
    void SetCloseBox(bool v);
    // Whether the user may drag the pane by its body to dock it elsewhere.
    bool GetAutoDock() const { return FAutoDock; }
    void SetAutoDock(bool v);
    // Size of the caption band (0 without one) and the close box of the last paint.
    int CaptionSize() const;
    TRect CloseBoxRect() const { return FCloseRect; }

    void SetParent(TWinControl* AParent) override;
    void SetVisible(bool v) override;

protected:
    friend class ToxCustomSplit;
    void AdjustClientRect(TRect& Rect) const override;
    void Paint() override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void TextChanged() override;

private:
    void FrameChanged();
    ToxCustomSplit* FSplitter = nullptr;
    ToxsCaptionStyle FCaptionStyle = oxsNone;
    ToxsCaptionOrientation FCaptionOrientation = oxsHorz;
    bool FCloseBox = true;
    bool FAutoDock = true;
    TRect FCloseRect;
    TDragDropLink* FDockLink;
};
