#pragma once
// The dockable tool bar: a panel of controls that docks in rows on the four sides of its form
// or floats in a small window of its own, and remembers where it was between runs.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "controls/DTCommon.h"

class TMDocklist;

using TChangeStatusEvent = std::function<void(TObject* Sender, TDockStatus PrevDockStatus)>;
using TChangingStatusEvent = std::function<void(TObject* Sender, TDockStatus NewDockStatus)>;
using TInitBarEvent = std::function<void(TObject* Sender, TDockStatus& DockStatus, TDockStatus& LastDockStatus,
                                         int& DockLeft, int& DockTop, int& DockHeight, int& DockWidth,
                                         int& FloatIndex, int& FloatLeft, int& FloatTop, int& FloatRight,
                                         int& FloatBottom)>;
using TSaveBarEvent = std::function<void(TObject* Sender, TDockStatus DockStatus, TDockStatus LastDockStatus,
                                         int DockLeft, int DockTop, int DockHeight, int DockWidth, int FloatIndex,
                                         int FloatLeft, int FloatTop, int FloatRight, int FloatBottom)>;

struct TBarItemInfo {
    int Height = 0, Width = 0;
    bool JoinedPrev = false, JoinedNext = false;
    TControl* Control = nullptr;
};

// A floating shape: the client size of the floating window for one arrangement of rows.
struct TBarShape {
    int Height = 0, Width = 0;
};

class TDToolbar : public TBaseDToolBar {
public:
    explicit TDToolbar(TComponent* AOwner);
    ~TDToolbar() override;

    TDockStatus GetDockStatus() const { return FDockStatus; }
    void SetDockStatus(TDockStatus Value);
    TDockStatus LastDockedStatus = dsTop;
    TToolbarType GetToolBarType() const { return FToolBarType; }
    void SetToolBarType(TToolbarType Value);
    bool GetUseControlWidth() const { return FUseControlWidth; }
    void SetUseControlWidth(bool Value);

    TChangeStatusEvent OnChangeStatus;
    TChangingStatusEvent OnChangingStatus;
    TInitBarEvent OnInitBar;
    TSaveBarEvent OnSaveBar;

    // The list the bar is docked in (a floating bar keeps the top list).
    TMDocklist* CurrentList() const { return FCurList; }
    // The form's list of a side (dsTop ... dsRight), found or made at loading.
    TMDocklist* DockList(TDockStatus Side) const;
    const std::vector<TBarItemInfo>& BarItems() const { return FItems; }
    const std::vector<TBarShape>& Shapes() const { return FShapes; }
    TRect HorzRect() const { return FHorzRect; }
    TRect VertRect() const { return FVertRect; }
    TRect FloatRect() const { return FFloatRect; }
    int CaptionHeight() const { return FCaptionHeight; }
    int FrameWidth() const { return FFrameWidth; }
    // The section of the store that holds the bar's state: form class "." bar name.
    std::string SectionName() const;
    // Hides (remembering their visibility) or shows again the floating bars of a form.
    static void ShowFloatingBars(TWinControl* DockSite, bool Show);
    // One bar of the program hooks its form so that the floating bars hide and show with it.
    void InstallFormHook();
    void RemoveFormHook();

    // Builds the item list, the shapes and the rectangles again and arranges the controls.
    void Rearrange();
    // The bar docks in the list of its status at a screen rectangle, snapped into a row.
    void DockBarInto(const TRect& ScreenOutline, bool Snap);
    // Moves a list-coordinates rectangle across so that it lies in a row (or opens one).
    TRect SnapToRow(TMDocklist* List, const TRect& Outline);
    // Copies the bounds back into the docked rectangle of the side.
    void StoreBounds();
    void ApplyBoundsForStatus();

    // A docked dock window's row splitter: made (or moved out to the bar's thickness) after
    // the bar was inserted; freed when the bar leaves a row it had alone.
    void AddBarSeparator(bool RunTime);
    void FreeBarSeparator();

    virtual void DoInitBar();
    virtual void DoSaveBar();

protected:
    void Loaded() override;
    void Notification(TComponent* AComponent, TOperation Operation) override;
    void AlignControls(TControl* AControl, TRect& Rect) override;
    void Paint() override;
    void Dispatch(TMessage& Message) override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseMove(TShiftState Shift, int X, int Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    bool FloatingWindow() const override { return FDockStatus == dsFloat; }

private:
    void ReadState();
    void WriteState();
    void FindDockLists();
    void BuildItemList();
    void BuildShapes();
    TBarShape LayoutShape(int v) const;
    void CalcFloatRect();
    void CalcDockRects();
    void ArrangeControls();
    void CalcCaptionHeight();
    void VisibleChanged();
    void ToggleFloating();
    // Runs a change of status: Apply does the move between the events and the focus care.
    void ChangeStatus(TDockStatus Prev, const std::function<void()>& Apply);
    void SwitchWindow(bool WasFloating);
    // Draws the drag's outline; drawn again, it goes.
    void DragOutline();
    TRect OutlineForPoint(TPoint Screen);
    TRect SizeOutline(TPoint Screen);
    void EndDrag(bool Drop);
    void PaintFloating(TCanvas& c);
    void PaintDocked(TCanvas& c);
    TRect CloseButtonRect() const;
    TRect LeftBoxRect() const;

    std::array<TMDocklist*, 4> FLists{};
    TRect FHorzRect{}, FVertRect{}, FFloatRect{};
    std::string FSectionPrefix;
    bool FFloatVisible = false;
    int FCaptionHeight = 0;
    int FFrameWidth = 4;
    TMDocklist* FCurList = nullptr;
    int FWidestControl = 0;
    TToolbarType FToolBarType = ttToolBar;
    std::vector<TBarItemInfo> FItems;
    std::vector<TBarShape> FShapes;
    TDockStatus FDockStatus = dsTop;
    TDockStatus FPrevStatus = dsTop;
    bool FUseControlWidth = false;
    bool FCloseDown = false, FCloseCaptured = false, FLeftCaptured = false;
    int FSizingEdge = 0;
    TCursor FSavedCursor = crDefault;
    bool FArranging = false;
    bool FLoadedOnce = false;
};
