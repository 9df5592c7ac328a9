#pragma once
// The window in which a vector picture is shown and edited: the mapping of client pixels to
// drawing units at a scale, scrolling over the drawing area, painting with the grid, grips and
// the inverted feedback (cross-hair, rubber band), and the zoom operations.
#include <bitset>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "controls/Basic.h"
#include "foundation/EmptyValues.h"

class TDrawWnd;
class TDrawWndConfig;
class TDrawWndRuler;
class TDrawWndScrollBar;
class TGraphObject;
class TLayer;
class TPopupMenu;
class TSelector;
class TUpdateRegion;
class TVectPicture;
namespace jwgraph {
class TUndoItem;
}

enum TDrawWndDisplayStyle { dws_Standatd = 0, ds_ViewOnly = 1 };

using TScaleEvent = std::function<void(TObject* Sender, double XScale, double YScale, int32_t NewXPos, int32_t NewYpos)>;
using TPictureChangeEvent = std::function<void(TObject* Sender, TVectPicture* NewPicture)>;
using TDrawWndPaintEvent = std::function<void(TObject* Sender, TCanvas& Canvas, const TRect& InvalidRect)>;
using TDrawWndEvent = std::function<void(TDrawWnd* Sender, bool& UseDefaultProc)>;
using TDrawWndEvent2 = std::function<void(TDrawWnd* Sender)>;

// A view rectangle in drawing units.
struct TViewRect {
    int32_t Left = 0, Top = 0, Right = 0, Bottom = 0;
    bool operator==(const TViewRect&) const = default;
};

// The scroller of a drawing window: positions in pixels at the window's unit factors.
class TDrawWndScroller : public TScroller {
public:
    TDrawWndScroller(TDrawWnd* window, uint32_t style);
    void AutoScroll() override;
    void BeginView(TCanvas& canvas) override;
    // A page is the whole client area: the view shows what the scale maps it to.
    void SetPageSize() override;
    double UnitsPerPixelX = 1.0, UnitsPerPixelY = 1.0;
    TDrawWnd* const DrawWnd;
};

class TDrawWnd : public TWindow {
public:
    explicit TDrawWnd(TComponent* AOwner);
    ~TDrawWnd() override;

    void Dispatch(TMessage& Message) override;
    // Takes the cross-hair away, then paints at once unless the picture holds its updates.
    void Repaint();

    // ---- links
    TVectPicture* GetPicture() const { return FPicture; }
    // Attaches without repainting (loading); SetPicture repaints.
    void SetFPicture(TVectPicture* Value);
    void SetPicture(TVectPicture* Value);
    TDrawWndConfig* GetDrawConfig() const { return FDrawConfig; }
    void SetDrawConfig(TDrawWndConfig* Value);
    void DrawParamsChanged();
    TDrawWndRuler* GetHRuler() const { return FHRuler; }
    TDrawWndRuler* GetVRuler() const { return FVRuler; }
    void SetHRuler(TDrawWndRuler* Value);
    void SetVRuler(TDrawWndRuler* Value);
    TDrawWndScrollBar* GetHScrollBar() const { return FHScrollBar; }
    TDrawWndScrollBar* GetVScrollBar() const { return FVScrollBar; }
    void SetHScrollBar(TDrawWndScrollBar* Value);
    void SetVScrollBar(TDrawWndScrollBar* Value);
    void SetRulerZeros();
    TDrawWndScroller& DrawScroller() const { return *FScroller; }

    // ---- configuration, with the built-in values when there is none
    int32_t GetSnapStep() const;
    int32_t GetActiveSnapStep() const { return GetSnapOn() ? GetSnapStep() : 1; }
    bool GetSnapOn() const;
    bool GetShowGrid() const;
    int32_t GetGridStep() const;
    bool GetShowCords() const;
    double GetZoomPercent() const { return 100 / Scale; }
    bool GetReadOnly() const;
    // The layer of the picture by name; none without a picture.
    TLayer* FindLayer(const std::string& Name) const;
    bool IsResultsPicture() const;
    bool IsKind3Picture() const;

    // ---- coordinates
    // A client pixel as a drawing point, clamped to the drawing area.
    TPoint ClientToDrawing(TPoint p) const;
    TPoint ScreenToDrawing(TPoint p) const;
    // The four edges mapped alike, not clamped.
    TViewRect ClientRectToDrawing(const TRect& r) const;
    TPoint DrawingToClient(TPoint p) const;
    TPoint DrawingToScreen(TPoint p) const;
    void SetCursorToDrawingPoint(int32_t X, int32_t Y);

    // ---- view
    TViewRect GetViewRect() const { return CalcViewRect(); }
    TViewRect CalcViewRect() const;
    void SetScale(double NewScale);
    void ReapplyScale();
    // True when the scroll position changed.
    bool SetView(int32_t Left, int32_t Top, int32_t Right, int32_t Bottom);
    bool SetView(const TViewRect& r) { return SetView(r.Left, r.Top, r.Right, r.Bottom); }
    void UpdateScrollRanges();
    void LimitScale(double& S) const;
    void CalcUnitFactors();
    void CopyDownPointTo(TDrawWnd& Other) const { Other.DownPoint = DownPoint; }
    int32_t XLimit() const;
    int32_t YLimit() const;

    // ---- painting and feedback
    void PrepareDC(TCanvas& dc);
    void ReleaseDCView();
    void DrawCursor(int32_t X, int32_t Y, const TRect& ClipRect, bool Erasing);
    void DrawCursorAt(int32_t X, int32_t Y, bool Erasing) { DrawCursor(X, Y, TRect{0, 0, -1, -1}, Erasing); }
    void HideCursor();
    void SuspendCursor();
    void RefreshCursor(bool ReplayMove);
    bool IsCursorHidden() const { return CursorHidden; }
    void DrawRubberBand(int32_t DownX, int32_t DownY, int32_t LastX, int32_t LastY);
    void ToggleDragFeedback(int32_t DownX, int32_t DownY, int32_t LastX, int32_t LastY, bool DraggingObjects);
    void DrawChangedObjects();
    // The dimension aid of the object that follows the pointer: a circle in a square of the size
    // at (X, Y), thread lines along the square's edges to the client edges, and for an object
    // asking for it dotted lines one and a half sizes away. Inverted: drawn twice it is gone.
    void DrawDimAid(TCanvas& dc, int32_t X, int32_t Y, int32_t Size);
    // Draws one object at once, outside a paint.
    void DrawObjectNow(TGraphObject* Object);
    void BeginAutoScroll();
    void EndAutoScroll();

    // ---- zoom and view navigation
    void RestoreView(const TViewRect& r);
    void RefreshView(double Margin);
    void CalcExtentView(TViewRect& r, double Margin) const;
    void ZoomIn();
    void ZoomOut();
    void ZoomAll();
    void ZoomPrev();
    bool HasPrevView() const { return PrevView.Left + 1 < PrevView.Right && PrevView.Top + 1 < PrevView.Bottom; }
    void ZoomAt(int32_t X, int32_t Y, double Factor);
    void EnsureRegionVisible(const TUpdateRegion& Region);
    void ShowObject(TGraphObject* Object, bool ZoomToFit);
    void ShowPoint(int32_t X, int32_t Y, int32_t ZoomLimit);
    // The zoom held with the space bar: out towards the picture's extent, or in about the pointer
    // when zoomed far out; released, the view comes back.
    void StartTempZoom();
    void EndTempZoom();
    bool TempZoomActive = false;

    // ---- tools: picking, snapping, dragging (DrawWndTools.cpp)
    // About MaxSelectDist pixels in drawing units, at least 3.
    int32_t GetPickTolerance() const;
    TGraphObject* FindObjectAt(int32_t X, int32_t Y, bool OnlyActive, bool PreferAtPoint) const;
    TGraphObject* FindObjectAtEx(int32_t X, int32_t Y, bool OnlyActive, bool PreferAtPoint) const;
    // The grip of the picture under a point; nil when none.
    TSelector* FindSelector(int32_t X, int32_t Y) const;
    TSelector* FindCropEdgeGrip(int32_t X, int32_t Y) const;
    // To the snap grid about the picture's origin (not while Alt is held or snapping is off).
    void SnapPoint(int32_t& X, int32_t& Y) const;
    // Along an axis or a diagonal from DownPoint; the switch lies at a ratio of one half.
    void ApplyOrtho(int32_t& X, int32_t& Y) const;
    // DownPoint: the last point of the object under construction, else (X, Y).
    void SetDownPoint(int32_t X, int32_t Y);
    void UpdateToolCursor();
    // Drags the selection (or the dragged grip) from F to the pointer point P.
    void DragSelection(TPoint From, TPoint P);
    void MoveSelectionBy(int32_t X, int32_t Y, int32_t DX, int32_t DY);
    // The dragged grip follows the pointer point P, glued to what its owner may glue to or
    // aligned with other objects' points (with the snap marks showing where).
    void DragSelector(TPoint P);
    void MoveDraggedGrip(TPoint P, int32_t DX, int32_t DY);
    // A new object a tool made moves onto the point it aligns with and onto the object it glues
    // to (not the plain drawing shapes).
    void GlueNewObject(TGraphObject* Object);
    // The object that follows the pointer stands at P, glued to the object under it that it may
    // glue to, else aligned; the snap marks show where.
    void TrackConstruction(TGraphObject* Object, TPoint P);
    // TrackConstruction's placing, while the object stands on the current layer.
    void PlaceTrackedObject(TGraphObject* Object, TPoint P);
    // The point of the object drawn point by point glues or aligns (P is moved there; U is the
    // pointer unsnapped).
    void GlueConstructionPoint(TGraphObject* Construction, TPoint& P, TPoint U, bool Ortho);
    // The pointer goes to the point the last move glued to.
    void SnapToFoundPoint();
    // The synchronise tool's pick: in mode 48 the object becomes the source, in mode 49 it is
    // linked with the source (one undo step). An object the tool cannot link is dropped (Object
    // becomes nil), and the tool starts again.
    void SynchroPick(TGraphObject*& Object);
    // (X, Y) is the start of the line being drawn.
    bool IsLineStartPoint(int32_t X, int32_t Y) const;
    // Which object that follows the pointer this window moves and draws: its own, or in a plan
    // the partner picture's counterpart.
    bool IsEditingOwnObject() const;
    bool IsEditingPartnerObject() const;
    // The object that follows the pointer, or nil.
    TGraphObject* EditedInsertingObject() const;
    // The undo step of a drag of a grip or of a label alone, put into the undo list as the drag
    // starts; finishing gives it its offset (start minus end) and drops it when that is zero.
    // False when the drag started no such step.
    void StartDragStep();
    bool FinishDragStep();
    // Ctrl and an arrow: the selection (or the hot grip) by one snap step, by one unit with the
    // left Alt key; one undo step.
    void NudgeSelection(int DX, int DY, bool LeftAlt);

    // ---- commands, with the tests that enable them (DrawWndCommands.cpp); each command does
    // nothing when its test fails
    bool CanUndo() const;
    bool CanRedo() const;
    bool CanCopy() const;
    bool CanPaste() const;
    bool CanCut() const;
    bool CanSelectAll() const { return FPicture != nullptr; }
    bool CanChangeLayer() const;
    bool CanGroup() const;
    bool CanUnGroup() const;
    bool CanMirror() const { return CanCut(); }
    void CutSelection();
    void CopySelection();
    // The next left click places the drawing clipboard.
    void StartPaste();
    // Deletes the selection; while a polyline is drawn its last point goes instead.
    void DeleteSelection();
    void SelectAll();
    void ChangeLayer();
    void Group();
    void UnGroup();
    void MirrorL();
    void MirrorR();
    void MirrorT();
    void MirrorB();
    void WMUndo();
    void CMRedo();
    // The window's settings: the owner's OnEditProperties decides; when it leaves the default in
    // place the drawing settings dialog opens for this window. Nothing without a handler.
    void EditProperties();
    // The temporary tools: the next rubber band gives the view; dragging zooms; dragging moves
    // the view. EndPanZoom returns to the tool before a pan or dynamic zoom.
    void ZoomWindow();
    void ZoomDynamic();
    void Pan();
    void EndPanZoom();
    // A right click during a construction ends it; its release is dropped so that no menu opens.
    bool GetHookRegistered() const { return FHookRegistered; }
    void SetHookRegistered(bool Value);
    // The window's own context menu, shown where no object offers one.
    TPopupMenu* DefaultPopupMenu = nullptr;
    // Read only for this window alone (the picture may be writable).
    bool OwnReadOnly = false;

    // ---- fields
    // Set by a double click: the next button-down only fires the event.
    bool SkipNextMouseDown = false;
    bool InEscape = false;
    // Alt was held at the mouse event being handled (no grid snapping for that event).
    bool AltInEvent = false;
    bool InMouseMove = false;
    // The grip being dragged (a grip of the picture's grips layer) and the object hit at the last
    // button-down.
    TSelector* DraggedGrip = nullptr;
    TGraphObject* CurObject = nullptr;
    // The offset the selection moved by in the running drag (for its undo step).
    TPoint DragMoved{0, 0};
    bool DragMoving = false;
    // The undo step a drag of a label alone or of a grip put into the undo list at its start,
    // with the point it started from; the release gives it its offset or takes it out again.
    jwgraph::TUndoItem* PendingDragStep = nullptr;
    TPoint PendingDragStart{EmptyInt, EmptyInt};
    // The tool, cursor id and glue kinds a temporary tool (zoom window, dynamic zoom, pan, paste)
    // returns to.
    uint8_t SavedSelMode = 42;
    int16_t SavedToolCursorId = 6;
    std::bitset<256> SavedConnectableKinds;
    TDrawWndDisplayStyle DisplayStyle = dws_Standatd;
    // 0 the mouse is over the window, 1 over a horizontal ruler or bar, 2 over a vertical one.
    uint8_t WheelTarget = 0;
    bool EnableCopy = true;
    double Scale = 1.0;
    double UnitsPerPixelX = 1.0, UnitsPerPixelY = 1.0;
    bool CursorHidden = false;
    bool NeedsFit = true;
    int32_t MaxZoomPercent;
    bool Dragging = false;
    bool NewObjectNotSelected = false;
    bool LeftDown = false;
    TGraphObject* HotObject = nullptr;
    TPoint CursorPos{EmptyInt, EmptyInt};
    TPoint DimAidPos{EmptyInt, EmptyInt};
    TPoint PanStart{EmptyInt, EmptyInt};
    TPoint DownPoint{EmptyInt, EmptyInt};
    TPoint LastPoint{0, 0};
    TViewRect PaintRect;
    double PaintScale = 1.0;
    TPoint PaintCentre{0, 0}, PaintCentreScreen{0, 0};
    TViewRect PrevView{1, 1, -1, -1};
    TViewRect TempZoomView{0, 0, 0, 0};
    // The invalid rectangle of the last paint, in client pixels.
    TRect LastPaintClip;

    TDrawWndPaintEvent OnPaint;
    TPictureChangeEvent OnPictureChange;
    TScaleEvent OnScaleChange;
    TScrollPosEvent OnHPosChange, OnVPosChange;
    TDrawWndEvent OnEditProperties;
    TDrawWndEvent2 OnDrawParamsChange;

protected:
    void Paint() override;
    void Notification(TComponent* AComponent, TOperation Operation) override;
    void MouseMove(TShiftState Shift, int X, int Y) override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void KeyDown(uint16_t& Key, TShiftState Shift) override;
    void KeyUp(uint16_t& Key, TShiftState Shift) override;
    void DblClick() override;
    // The part of the object (a label, a sub-object, else the object) nearest to P below Best.
    static TGraphObject* NearestPart(TGraphObject& Object, TPoint P, int32_t& Best);
    bool DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) override;
    void CreateWnd() override;
    void Resize() override;

public:
    // Runs the object's edit operation in this window (a double click or F1).
    void EditObject(TGraphObject* Object);

private:
    friend class TDrawWndScroller;
    void HPosChanged(int32_t Value);
    void VPosChanged(int32_t Value);
    void WMSize();
    // Puts an object a creation tool made onto its layer, selected, as one paste step; P becomes
    // its insertion point.
    void PlaceNewObject(TGraphObject* Object, TLayer* Layer, bool Extended, TPoint& P);
    void DrawGrid(TCanvas& dc, const TViewRect& R);
    void PaintPicture(TCanvas& dc, const TViewRect& R);
    void RubberBandOn(TCanvas& dc, int32_t DownX, int32_t DownY, int32_t LastX, int32_t LastY);
    bool RubberBandShown() const;
    TRect ClientAreaRect() const;

    TVectPicture* FPicture = nullptr;
    TDrawWndConfig* FDrawConfig = nullptr;
    TDrawWndRuler* FHRuler = nullptr;
    TDrawWndRuler* FVRuler = nullptr;
    TDrawWndScrollBar* FHScrollBar = nullptr;
    TDrawWndScrollBar* FVScrollBar = nullptr;
    TDrawWndScroller* FScroller = nullptr;
    TPoint FTempZoomPoint{EmptyInt, EmptyInt};
    bool FHookRegistered = false;
    // A pan or dynamic zoom saved the tool cursor and glue kinds.
    bool FPanZoomSaved = false;
    // Keeps the tool, cursor id and glue kinds for EndPanZoom (not when a pan or zoom runs).
    void SavePanZoomTool();
    void WMRButtonDown(TMessage& Message);
    void WMMButtonDown(TMessage& Message);
    void WMMButtonUp(TMessage& Message);
    // The hint and the position line for a hover at P.
    void ShowHoverHint(TGraphObject* Object);
    void ShowPosition(TPoint P);
    // Answers a command message; false when it is none.
    bool DispatchCommand(TMessage& Message);
    int FSavedDC = 0;
    bool FInSize = false;
};

// The grip size factor at a zoom in per cent: SelectorScale below 200 %, growing with the
// square of the zoom from there.
double GripZoomFactor(double ZoomPercent);
// The new-object handler of the drawing tools: the object the tool (the kind it makes, 24 the
// pending picture, 25 the pending command) places at (X, Y), on the picture's current layer (the
// base layer for block points and selectors, the command layer for a command). None for a tool
// that makes nothing, and none (with a message) on a frozen layer.
void CreateNewGraphObject(TVectPicture* Picture, int32_t Tool, int32_t X, int32_t Y, TLayer*& Layer,
                          TGraphObject*& Object, bool& ExtendedDraw, int32_t Typ);
// The tool mode of the drawing tools (the engine configuration's; 42 select when none).
int32_t DrawToolMode();
// The drawing window of a list that serves best (see the source); nil when none.
TDrawWnd* FindDrawWnd(const std::vector<TObject*>& List, TDrawWnd* Except);
// The loupe's hooks (nil while there is no loupe): a mouse move hands it the window and the point,
// Tab asks it to take the work over or give it back (true when it did), a window that goes is
// forgotten.
extern void (*DrawWndLoupeFollow)(TDrawWnd* Window, TPoint P);
extern bool (*DrawWndLoupeTab)(TDrawWnd* Window);
extern void (*DrawWndLoupeForget)(TDrawWnd* Window);
// The active drawing window (nil when none).
extern TDrawWnd* ActiveDrawWnd;
// Set while a read-only window paints its picture.
extern bool DrawWndPaintingReadOnly;
// Set while an automatic scroll step runs: the feedback is not drawn inside it.
extern bool DrawAutoScrolling;
// The temporary zoom's settings of the drawing module: the state (0 off, 1 zooming in, 2 zooming
// out; the window writes it) and the speed in per cent (75 standard, 95 very slow, 5 very fast).
extern int32_t TempZoomState;
extern int32_t TempZoomSpeed;
// The zoom levels of the zoom-in and zoom-out commands, per cent.
extern const double DrawZoomTable[24];
