// The drawing window's mouse gestures: selecting by click and rubber band, dragging the
// selection or a grip, placing the objects a creation tool makes, drawing point by point, the
// paste, pan, zoom-window and dynamic-zoom tools; and the keys that end a construction.
#include <algorithm>
#include <cmath>

#include "controls/ApplProgress.h"
#include "foundation/EmptyValues.h"
#include "foundation/Formatting.h"
#include "graph/CommandObjects.h"
#include "graph/DrawToolState.h"
#include "graph/DrawWnd.h"
#include "graph/DrawWndBars.h"
#include "foundation/GlobalDrawConfig.h"
#include "graph/GroupObject.h"
#include "graph/Layer.h"
#include "graph/LineObjects.h"
#include "graph/PictureUndo.h"
#include "foundation/PlaneGeometry.h"
#include "graph/PolyLineObjects.h"
#include "graph/Selector.h"
#include "graph/Units.h"
#include "graph/VectPicture.h"
#include "graph/VectorSettings.h"
#include "platform/gui/Forms.h"
#include "platform/gui/InputEvents.h"
#include "platform/gui/Messages.h"
#include "platform/gui/StdCtrls.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/RtlMath.h"
#include "platform/rtl/StrTables.h"
#include "platform/rtl/SysUtils.h"

namespace {
// A result other than null also proves that GlobalDrawConfig exists, which is why the handlers use
// it without a test once they hold a construction object.
TGraphObject* Construction() { return GlobalDrawConfig ? GlobalDrawConfig->ConstructionObject : nullptr; }
bool OrtoOn() { return GlobalDrawConfig && GlobalDrawConfig->Orto; }
bool CropOn() { return GlobalDrawConfig && GlobalDrawConfig->CropSelMode; }
void SetMode(uint8_t Mode)
{
    if (GlobalDrawConfig) GlobalDrawConfig->SetSelMode(Mode);
}
// A rectangle whose width or height is still 0 waits for its second corner.
bool IsRectangle(const TGraphObject* o) { return dynamic_cast<const TRectangleObject*>(o) != nullptr; }
bool IsEmptyRectangle(const TGraphObject* o)
{
    const auto* r = dynamic_cast<const TRectangleObject*>(o);
    return r && (r->DX == 0 || r->DY == 0);
}
// The point of the object under construction that follows the pointer, relative to its
// insertion point.
void MoveConstructionPoint(TGraphObject* c, TPoint P)
{
    // Points are stored relative to the insertion point: with the object at (100,50) and the
    // pointer at (130,40) the point becomes (30,-10).
    const TPoint rel{CheckedIntSub(P.X, c->X), CheckedIntSub(P.Y, c->Y)};
    if (auto* poly = dynamic_cast<TPolyLineObject*>(c)) {
        // A polyline with a single point has nothing to drag yet; MouseMove appends the vertex
        // that is moved here.
        if (poly->GetPointCount() > 1) poly->SetPoint(poly->GetPointCount() - 1, rel);
    } else if (IsRectangle(c)) c->SetPoint(2, rel);
    else if (dynamic_cast<TLineObject*>(c)) c->SetPoint(1, rel);
}
// Flags that a handler sets for its run come back also when it fails.
struct TMouseRun {
    bool& InMove;
    bool& Hidden;
    bool SavedHidden;
    explicit TMouseRun(bool& inMove, bool& hidden) : InMove(inMove), Hidden(hidden), SavedHidden(hidden) { InMove = true; }
    ~TMouseRun()
    {
        InMove = false;
        // On a normal exit Hidden keeps what the handler last set; the saved value returns when an
        // exception leaves the handler.
        if (std::uncaught_exceptions() > 0) Hidden = SavedHidden;
    }
};
}  // namespace

// Starts a gesture. The press is turned into drawing coordinates, the tool may edit, paste or
// create something, and then a grip or an object is picked. DraggedGrip, CurObject and DownPoint
// carry the outcome to MouseMove and MouseUp.
void TDrawWnd::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    AltInEvent = Shift & ssAlt;
    if (GlobalDrawConfig) GlobalDrawConfig->LeftAltDown = IsKeyHeld(VK_LMENU);
    // Set by DblClick: one press is passed to the base class and starts no gesture.
    if (SkipNextMouseDown) {
        SkipNextMouseDown = false;
        TWindow::MouseDown(Button, Shift, X, Y);
        return;
    }
    if (FHRuler) FHRuler->SetCursorPos(EmptyInt);
    if (FVRuler) FVRuler->SetCursorPos(EmptyInt);
    if (Button != mbLeft) {
        HideCursor();
        TWindow::MouseDown(Button, Shift, X, Y);
        // PanStart is kept in client pixels; MouseMove pans only once it holds a position.
        if (Button == mbMiddle) PanStart = TPoint{X, Y};
        return;
    }
    if (DrawToolMode() == 46) PanStart = TPoint{X, Y};
    LeftDown = true;
    // A construction can span several clicks, so the flag is saved only before it begins;
    // otherwise a later click would overwrite the value MouseUp has to bring back.
    if (!Construction()) SavedOrto = OrtoOn();
    HideCursor();
    CursorHidden = true;
    CalcUnitFactors();
    TPoint p = ClientToDrawing({X, Y});
    // U stays unsnapped and serves the hit tests, while p is snapped further down and serves
    // placing. Testing with p could miss an object that lies between grid points.
    const TPoint U = p;
    TWindow::MouseDown(Button, Shift, p.X, p.Y);
    // Ctrl turns tool 42 into 47 for this one gesture; MouseUp sets 42 again. The local mode is
    // read below, after the switch.
    if ((Shift & ssCtrl) && DrawToolMode() == 42 && !CropOn() && GlobalDrawConfig) GlobalDrawConfig->SelMode = 47;
    if (!FPicture) {
        CursorHidden = false;
        return;
    }
    if (!Focused() && CanFocus()) SetFocus();
    // What the previous gesture left is cleared here, so the first move of this one starts a new
    // undo step and measures from zero.
    Dragging = false;
    DragMoved = TPoint{0, 0};
    DragMoving = false;
    PendingDragStep = nullptr;
    SnapPoint(p.X, p.Y);
    TVectPicture* pic = FPicture;
    const uint8_t mode = static_cast<uint8_t>(DrawToolMode());
    const bool viewOnly = pic->GetDisplayMode() == 1;
    // With a construction running and the direction constrained, this branch sets no new down
    // point, and the block below that sets one is skipped during a construction.
    if (!CropOn() && ((Shift & ssShift) || OrtoOn()) && Construction()) {
        ApplyOrtho(p.X, p.Y);
        Dragging = true;
        LastPoint = p;
    } else {
        SetDownPoint(U.X, U.Y);
        LastPoint = U;
    }
    // During a construction a press neither picks nor creates; MouseUp settles the point.
    if (!Construction()) {
        if (mode == 50 || mode == 51) {
            TGraphObject* o = pic->GetHotSelector() ? pic->GetHotSelector()->GetGripOwner() : FindObjectAt(U.X, U.Y, true, true);
            if (auto* poly = dynamic_cast<TPolyLineObject*>(o)) {
                // The selection is dropped before the vertices change and made again afterwards.
                // Inserting takes the snapped point, deleting the raw one, since it has to hit an
                // existing vertex.
                pic->ClearSelection(nullptr, true);
                if (mode == 50) poly->InsertPointAt(p.X, p.Y);
                else poly->DeletePointAt(U.X, U.Y);
                pic->RepaintWindows();
                pic->SelectObject(poly, false);
            }
        } else if (mode != 43 && mode != 45 && mode != 46) {
            pic->SetFoundObject(nullptr);
            HotObject = nullptr;
            pic->SetHotSelector(viewOnly ? nullptr : FindSelector(U.X, U.Y));
        }
        CurObject = nullptr;
        if (!viewOnly && mode != 43 && mode != 45 && mode != 46 && mode != 47 && !(mode >= 48 && mode <= 51)) {
            if (mode == 44) pic->PlacePaste(p.X, p.Y);
            else if (pic->OnGetNewGraphObject && !(Shift & ssCtrl) && mode != 42) {
                // The layer chosen in the box becomes the drawing layer before the handler below
                // is asked for an object.
                if (TCustomComboBox* box = pic->GetLayerBox(); box && box->GetItemIndex() >= 0)
                    if (TLayer* l = pic->FindLayer(box->Items->Get(box->GetItemIndex()))) pic->SetDrawingLayer(l);
                TLayer* layer = nullptr;
                TGraphObject* made = nullptr;
                bool extended = false;
                // The handler answers through layer, made and extended. An object without a layer
                // is deleted here; one with a layer passes to PlaceNewObject, which also moves p
                // to where the object ended up.
                pic->OnGetNewGraphObject(pic, mode, p.X, p.Y, layer, made, extended, EmptyInt);
                if (GlobalDrawConfig) GlobalDrawConfig->GlueTargetAtCreation = nullptr;
                if (made && !layer) delete made;
                else if (made) PlaceNewObject(made, layer, extended, p);
            }
        }
        // A grip under the pointer wins over an object: the search for objects below is skipped
        // when one is found.
        DraggedGrip = pic->GetHotSelector();
        if (mode == 44) CurObject = pic->Selection().empty() ? nullptr : pic->Selection().front();
        else if (!DraggedGrip && !HotObject && !CurObject) {
            HotObject = DisplayStyle == ds_ViewOnly ? nullptr : FindObjectAtEx(U.X, U.Y, true, true);
            if (mode == 48 || mode == 49) SynchroPick(HotObject);
            if (HotObject) {
                // A click on a member climbs to the outermost group, so the group is taken as a
                // whole. In a picture for results an object that has a data object stays itself.
                if (!(pic->IsForResults() && HotObject->GetDataObject()))
                    while (auto* g = dynamic_cast<TGroupObject*>(HotObject->GetGroup())) HotObject = g;
            }
            CurObject = HotObject;
            const bool selected = CurObject && pic->IsSelected(CurObject);
            // A press on a selected object keeps the others selected while RubberBandSelecting is
            // on, so that they can be dragged together. A press elsewhere clears the selection
            // unless Shift is held with that flag on. While an object is being inserted the
            // selection is left alone.
            if (!GlobalDrawConfig || !GlobalDrawConfig->InsertingObject) {
                if (selected) {
                    if (!RubberBandSelecting) pic->ClearSelection(CurObject, true);
                } else if (!(Shift & ssShift) || !RubberBandSelecting) pic->ClearSelection(nullptr, true);
            }
            if (mode == 48 || mode == 49) pic->ClearSelection(nullptr, true);
            NewObjectNotSelected = false;
            if (CurObject && !pic->IsSelected(CurObject))
                NewObjectNotSelected = pic->SelectObject(CurObject, false) == nullptr;
        }
        // With nothing hit, a rubber band may follow, and it starts at the true pointer position
        // instead of the snapped one.
        if (!CurObject && !DraggedGrip) p = U;
        DownPoint = LastPoint = p;
    }
    if (!viewOnly && !Focused() && CanFocus()) SetFocus();
    CursorHidden = false;
    DrawCursorAt(p.X, p.Y, false);
    CursorPos = p;
}

// Adds a freshly made object to its layer, records it for undo and selects it. P returns the
// object's insertion point, read after gluing because that may have moved the object.
void TDrawWnd::PlaceNewObject(TGraphObject* Object, TLayer* Layer, bool Extended, TPoint& P)
{
    TVectPicture* pic = FPicture;
    ParkInsertingObject(GlobalDrawConfig ? GlobalDrawConfig->InsertingObject : nullptr, false);
    GlueNewObject(Object);
    if (GlobalDrawConfig) GlobalDrawConfig->GlueTargetAtCreation = GlobalDrawConfig->GlueTargetFound;
    P = TPoint{Object->X, Object->Y};
    Object->RelayoutOwnedLabels();
    // When the layer refuses the object it still belongs to this method and is deleted, before the
    // undo list, the selection or CurObject can refer to it.
    if (!Layer->Add(Object)) {
        delete Object;
        return;
    }
    pic->Modified = true;
    if (pic->IsUndoRecording()) {
        auto step = pic->CreatePasteStep(1);
        step->AddObject(Object);
        pic->GetUndo()->Add(step.release());
    }
    pic->ClearSelection(nullptr, true);
    CurObject = Object;
    if (GlobalDrawConfig) {
        // Extended means that more points follow, so the object stays under construction after
        // this press; otherwise it is complete as placed.
        GlobalDrawConfig->ConstructionObject = Extended ? Object : nullptr;
        // Makes the next MouseMove append the vertex that will follow the pointer.
        if (Extended && dynamic_cast<TPolyLineObject*>(Object)) GlobalDrawConfig->PolyPointPending = true;
    }
    NewObjectNotSelected = pic->SelectObject(Object, false) == nullptr;
    DownPoint = P;
}

// Hooks for the loupe. They start as null, so MouseMove and KeyDown test theirs before the call.
void (*DrawWndLoupeFollow)(TDrawWnd* Window, TPoint P) = nullptr;
bool (*DrawWndLoupeTab)(TDrawWnd* Window) = nullptr;
void (*DrawWndLoupeForget)(TDrawWnd* Window) = nullptr;

// Does one of three things: moves the free point of a construction, carries on a drag, or updates
// what lies under an idle pointer. The stored LastPoint gives the next call its starting point.
void TDrawWnd::MouseMove(TShiftState Shift, int X, int Y)
{
    // InMouseMove keeps out a move that arrives while an earlier one is still being handled, and
    // InEscape one that arrives while Escape ends a construction. The base class gets client
    // coordinates here, but drawing coordinates at the end of a full run.
    if (InEscape || InMouseMove || !FPicture) {
        TWindow::MouseMove(Shift, X, Y);
        return;
    }
    AltInEvent = Shift & ssAlt;
    if (GlobalDrawConfig) {
        GlobalDrawConfig->LeftAltDown = IsKeyHeld(VK_LMENU);
        // Cleared here and again at the end, so a glue target found during one move does not
        // outlive it.
        GlobalDrawConfig->GlueTargetFound = nullptr;
    }
    TVectPicture* pic = FPicture;
    TPoint U = ClientToDrawing({X, Y});
    TPoint P = U;
    if (!GlobalDrawConfig || !GlobalDrawConfig->SnapSuspended) SnapPoint(P.X, P.Y);
    if (DrawWndLoupeFollow) DrawWndLoupeFollow(this, P);
    const uint8_t mode = static_cast<uint8_t>(DrawToolMode());
    const bool viewOnly = pic->GetDisplayMode() == 1;
    // Done before the test for an unchanged point: a small movement can leave the snapped point
    // alone and still enter or leave a grip.
    if ((mode == 42 || mode == 51) && !viewOnly && !LeftDown) pic->SetHotSelector(FindSelector(U.X, U.Y));
    if (P == LastPoint) return;
    TMouseRun run(InMouseMove, CursorHidden);
    const bool drag = LeftDown || ((Shift & ssMiddle) && (mode == 45 || mode == 46));
    TGraphObject* c = Construction();
    // A rectangle's corner held to one axis would leave it with zero width or height, so the
    // constraint is not applied to it.
    const bool skipOrtho = (IsRectangle(c)) || (DraggedGrip && IsRectangle(CurObject) && (Shift & ssShift));
    if (!skipOrtho && !CropOn() && ((Shift & ssShift) || OrtoOn()) && (drag || c)) ApplyOrtho(P.X, P.Y);
    // Takes the mark off its old place before the picture changes; the end of the method draws it
    // at the new one.
    if (CursorPos.X != EmptyInt && !CursorHidden) DrawCursorAt(CursorPos.X, CursorPos.Y, true);
    bool scrolled = false;
    if (c && mode != 43 && mode != 45 && mode != 46) {
        if (auto* poly = dynamic_cast<TPolyLineObject*>(c); poly && GlobalDrawConfig->PolyPointPending) {
            // The new vertex starts as a copy of the last one and is then moved to the pointer. A
            // click alone therefore adds no vertex until the mouse moves.
            const TPoint last = poly->GetPoint(poly->GetPointCount() - 1);
            poly->AppendPoint(last.X, last.Y);
            GlobalDrawConfig->PolyPointPending = GlobalDrawConfig->PolyPointAdded = false;
        }
        GlueConstructionPoint(c, P, U, !CropOn() && ((Shift & ssShift) || OrtoOn()));
        MoveConstructionPoint(c, P);
        if (!DrawAutoScrolling) pic->RepaintWindows();
        // Tells MouseUp that the free point has been moved, without which a release does not
        // finish the object.
        GlobalDrawConfig->ConstructionPending = true;
        Dragging = true;
    } else if (drag) {
        if (mode == 46 && PanStart.X != EmptyInt) {
            // The shift is rounded to whole pixels and turned back into units. At 2.5 units per
            // pixel, 11 units are 4.4 pixels, so the view moves by 4 pixels or 10 units.
            const int32_t px = RoundInt((LastPoint.X - U.X) / UnitsPerPixelX);
            const int32_t py = RoundInt((LastPoint.Y - U.Y) / UnitsPerPixelY);
            const TViewRect v = CalcViewRect();
            const double ux = px * UnitsPerPixelX, uy = py * UnitsPerPixelY;
            SetView(RoundInt(v.Left + ux), RoundInt(v.Top + uy), RoundInt(v.Right + ux), RoundInt(v.Bottom + uy));
            Update();
            scrolled = true;
        } else if (mode == 45) {
            // Moving down gives a factor above 1, moving up one below 1: at Scale 1, 20 units give
            // 1.3 or 0.7. Dividing by Scale weakens the effect at larger scales, and upward
            // movement counts only while Scale is above 0.5.
            const int32_t d = U.Y - LastPoint.Y;
            if (d > 0) ZoomAt(P.X, P.Y, d * 0.015 / Scale + 1);
            else if (Scale > 0.5) ZoomAt(P.X, P.Y, 1 - (-d) * 0.015 / Scale);
            scrolled = true;
        } else if (GetReadOnly() || mode == 43 || (mode >= 48 && mode <= 51) || viewOnly || pic->Selection().empty() ||
                   (!CurObject && !DraggedGrip)) {
            P = U;
            // The first call removes the band drawn to the old point and the second draws it to
            // the new one. The comma makes them one statement, so both depend on this condition.
            if (!DrawAutoScrolling && LeftDown && (RubberBandSelecting || mode == 43))
                ToggleDragFeedback(DownPoint.X, DownPoint.Y, LastPoint.X, LastPoint.Y, false),
                    ToggleDragFeedback(DownPoint.X, DownPoint.Y, P.X, P.Y, false);
        } else if (Dragging) {
            if (LastPoint != P) DragSelection(LastPoint, P);
        } else {
            // MouseDown cleared the pointer, so one undo step covers the whole drag, however many
            // moves it has.
            if (!PendingDragStep) StartDragStep();
            SuspendCursor();
            // A dragged grip reshapes the object, so the live move of the whole selection is left
            // out for it.
            if (!DraggedGrip && pic->CanMoveOrResizeSelection() && !(GlobalDrawConfig && GlobalDrawConfig->InsertingObject)) {
                pic->MoveSelectionLive();
                DragMoving = true;
            }
            // The first movement is measured from the press point and later ones from LastPoint,
            // so nothing is lost between the press and the start of the drag.
            if (DownPoint.X != EmptyInt && P != DownPoint) {
                Dragging = true;
                DragSelection(DownPoint, P);
            }
        }
        // After a pan or zoom the same client pixel means another drawing point. Without
        // converting again, LastPoint would belong to the old view and the next move would count
        // the view's own shift as mouse movement.
        if (scrolled) {
            U = ClientToDrawing({X, Y});
            P = U;
            if (!GlobalDrawConfig || !GlobalDrawConfig->SnapSuspended) SnapPoint(P.X, P.Y);
        }
    } else if (mode == 43) {
        UpdateToolCursor();
    } else {
        // A grip under the pointer hides the object beneath it from the hover display.
        if (pic->GetHotSelector()) HotObject = nullptr;
        else if (mode == 50 || mode == 51) {
            // Only an object whose vertices the tool can edit there lights up.
            HotObject = FindObjectAt(U.X, U.Y, true, true);
            auto* poly = dynamic_cast<TPolyLineObject*>(HotObject);
            if (!poly || (mode == 51 && !poly->CanDeletePointAt(U.X, U.Y))) HotObject = nullptr;
        }
        else {
            // The glue probe stands for an object of the tool's kind.
            if (ScratchGraphObject) ScratchGraphObject->ObjClass = mode;
            TGraphObject* inserting = EditedInsertingObject();
            const bool anyInserting = GlobalDrawConfig && (GlobalDrawConfig->InsertingObject || GlobalDrawConfig->PartnerInsertingObject);
            if (GetReadOnly() || !anyInserting || ConnectableKinds.test(255) || mode == 42 || mode == 48 || mode == 49) {
                HotObject = FindObjectAtEx(U.X, U.Y, true, true);
                // A crop frame under the pointer is taken at once, so its edges can be dragged.
                if (auto* crop = dynamic_cast<TCropObject*>(HotObject);
                    crop && crop->GetDrawMode() != dmSelected && crop->GetDrawMode() != dmFoundSelected) {
                    pic->SelectObject(crop, false);
                    CurObject = crop;
                }
                // With a tool other than 42, an object stays hot only if its kind is allowed and
                // it offers an attach point for the probe. The position and angle found are not
                // used further here.
                if (HotObject && mode != 42) {
                    TPoint at = U;
                    double angle = 0;
                    const int32_t k = KindFilterCode(HotObject->ObjClass);
                    // Bit 255 admits every kind. The range check comes before the lookup because
                    // testing a bit outside the set throws.
                    if ((!ConnectableKinds.test(255) && (k < 0 || k > 255 || !ConnectableKinds.test(static_cast<size_t>(k)))) ||
                        !HotObject->FindAttachPoint(ScratchGraphObject, at, angle))
                        HotObject = nullptr;
                }
                if (HotObject && mode != 42 && mode != 44) pic->ShowSnapMarks(U.X, U.Y, 0, 0, this);
                else if (pic->HasSnapMarks()) pic->ClearSnapMarks(this, true, true);
            } else if (inserting) TrackConstruction(inserting, P);
        }
        UpdateToolCursor();
        // The hint and the found object are touched only on a change, not on each small movement
        // over the same object.
        if (HotObject != pic->GetFoundObject()) {
            ShowHoverHint(HotObject);
            if (DisplayStyle != ds_ViewOnly) pic->SetFoundObject(HotObject);
        }
    }
    ShowPosition(P);
    if (FHRuler) FHRuler->SetCursorPos(P.X - pic->ZeroX);
    if (FVRuler) FVRuler->SetCursorPos(P.Y - pic->ZeroY);
    TWindow::MouseMove(Shift, P.X, P.Y);
    if (GlobalDrawConfig) GlobalDrawConfig->GlueTargetFound = nullptr;
    LastPoint = P;
    CursorPos = P;
    // During automatic scrolling the mark stays hidden, as the view keeps moving under it.
    if (!DrawAutoScrolling) {
        CursorHidden = false;
        DrawCursorAt(P.X, P.Y, false);
    }
}

// Ends the gesture: a drag is recorded, a construction gets its point or is completed, a rubber
// band selects, and tools meant for one use give way to the one before. The exits that keep a
// construction alive return before the state is reset at the end.
void TDrawWnd::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    AltInEvent = Shift & ssAlt;
    if (GlobalDrawConfig) GlobalDrawConfig->LeftAltDown = IsKeyHeld(VK_LMENU);
    SetHookRegistered(false);
    HideCursor();
    if (Button == mbMiddle) {
        TWindow::MouseUp(Button, Shift, X, Y);
        return;
    }
    // While a construction continues the flag is left alone; it comes back when the object is
    // finished.
    if (Button == mbLeft && !Construction() && GlobalDrawConfig) GlobalDrawConfig->Orto = SavedOrto;
    if (DrawToolMode() == 47 && GlobalDrawConfig) GlobalDrawConfig->SelMode = 42;
    DrawAutoScrolling = false;
    TPoint p = ClientToDrawing({X, Y});
    TWindow::MouseUp(Button, Shift, p.X, p.Y);
    TPoint D{0, 0};
    if (Button == mbLeft) {
        // The band is removed while DownPoint and LastPoint still hold the corners it was drawn
        // with.
        if (LeftDown && RubberBandShown()) ToggleDragFeedback(DownPoint.X, DownPoint.Y, LastPoint.X, LastPoint.Y, false);
        // Keeps the press point for the zoom window and the rubber band, whatever later happens to
        // DownPoint.
        D = DownPoint;
        LeftDown = false;
    }
    if (!FPicture || Button != mbLeft) {
        CursorHidden = false;
        return;
    }
    TVectPicture* pic = FPicture;
    const TPoint U = p;
    SnapPoint(p.X, p.Y);
    const uint8_t mode = static_cast<uint8_t>(DrawToolMode());
    const bool viewOnly = pic->GetDisplayMode() == 1;
    // The saved tool is used once and then reset to 42, so a return without a newly saved tool
    // ends at 42.
    auto restoreTool = [&] {
        SetMode(SavedSelMode);
        SavedSelMode = 42;
        UpdateToolCursor();
    };
    if (mode == 45) restoreTool();
    else if (mode == 44 && !pic->Selection().empty() && ToolCursorId == 8) {
        // The paste is placed: back to the tool before it.
        SetMode(SavedSelMode);
        SavedSelMode = 42;
        ToolCursorId = 5;
        UpdateToolCursor();
    } else if (mode == 43) {
        const TViewRect old = CalcViewRect();
        // The corners are sorted, so the window may be drawn in either direction: a press at
        // (80,60) and a release at (20,90) show 20 to 80 by 60 to 90. The old view is kept for
        // going back when SetView reports success or the view differs.
        if (SetView(std::min(D.X, U.X), std::min(D.Y, U.Y), std::max(D.X, U.X), std::max(D.Y, U.Y)) || !(old == CalcViewRect()))
            PrevView = old;
        restoreTool();
    }
    // Narrowing to the clicked object waits for the release, because the press might have begun a
    // drag of the whole selection.
    if (!(Shift & ssShift) && !Dragging && pic->Selection().size() > 1 && CurObject) pic->ClearSelection(CurObject, true);
    TGraphObject* c = Construction();
    if (((!pic->Selection().empty() && CurObject) || DraggedGrip || c) && !viewOnly) {
        if ((Shift & ssShift) || OrtoOn()) ApplyOrtho(p.X, p.Y);
        SetDownPoint(p.X, p.Y);
        LastPoint = p;
        if (DragMoving || DraggedGrip || PendingDragStep) {
            // A drag that ends where it began leaves no step.
            if (!FinishDragStep() && !DraggedGrip) pic->RecordMove(DragMoved.X, DragMoved.Y);
            DragMoving = false;
        }
        if (Dragging || pic->HasSingleSelected() || c) {
            pic->SetFoundObject(nullptr);
            // For a polyline a release only fixes the current vertex. The flags make the next move
            // append another, and the construction object stays set until FinishConstruction ends
            // it.
            if (c && dynamic_cast<TPolyLineObject*>(c)) {
                GlobalDrawConfig->PolyPointPending = GlobalDrawConfig->PolyPointAdded = true;
                GlobalDrawConfig->ConstructionPending = false;
                SnapToFoundPoint();
                CursorHidden = false;
                return;
            }
            // Still without area, so the construction stays open and a later release can set the
            // second corner.
            if (c && IsEmptyRectangle(c)) {
                GlobalDrawConfig->ConstructionPending = false;
                CursorHidden = false;
                return;
            }
            pic->ClearSnapMarks(this, true, true);
            if (c && GlobalDrawConfig->ConstructionPending) SnapToFoundPoint();
            if (Dragging && !c) pic->FinishMove();
            // Both ways of drawing end here: press, drag and release, or click, move and click. In
            // the second the first release finds nothing pending and leaves the object open.
            if (c && GlobalDrawConfig->ConstructionPending) {
                GlobalDrawConfig->ConstructionPending = false;
                GlobalDrawConfig->ConstructionObject = nullptr;
                c->Deselect();
                pic->SelectObject(c, false);
                GlobalDrawConfig->Orto = SavedOrto;
                pic->RepaintWindows();
            }
            if (!GetReadOnly()) pic->CreateSelectorsForSingle();
            Dragging = false;
            DraggedGrip = nullptr;
            CursorHidden = false;
            return;
        }
        if (!pic->HasSingleSelected()) {
            if (!(Shift & ssShift)) {
                if (!CurObject) pic->ClearSelection(nullptr, true);
                else pic->SelectObject(CurObject, false);
            } else if (NewObjectNotSelected && CurObject) pic->DeselectObject(CurObject);
        } else if (NewObjectNotSelected) pic->ClearSelection(nullptr, true);
    } else {
        // The other case: nothing was picked or built, so the release may close a rubber band. Hit
        // tests go back to the unsnapped point.
        p = U;
        if (mode != 45 && mode != 46 && (RubberBandSelecting || mode == 43)) {
            if (mode == 48 || mode == 49) pic->ClearSelection(nullptr, true);
            if (DisplayStyle != ds_ViewOnly && D.X != EmptyInt && mode != 43)
                // From the down point: a band drawn right to left takes what it crosses.
                pic->SelectInRect(D.X, D.Y, LastPoint.X, LastPoint.Y, true, true);
            if (pic->InMulSelect()) pic->EndMulSelect();
        }
    }
    Dragging = false;
    CurObject = nullptr;
    DraggedGrip = nullptr;
    if (!GetReadOnly()) pic->CreateSelectorsForSingle();
    // Looked up after the selectors are rebuilt, so that a grip which has just appeared under the
    // pointer is found.
    pic->SetHotSelector(FindSelector(U.X, U.Y));
    if (pic->GetHotSelector()) UpdateToolCursor();
    CursorHidden = false;
    DrawCursorAt(CursorPos.X, CursorPos.Y, false);
}

void TDrawWnd::KeyDown(uint16_t& Key, TShiftState Shift)
{
    // Tab only moves the work between this window and the loupe.
    if (Key == VK_TAB) {
        if (DrawWndLoupeTab) DrawWndLoupeTab(this);
        return;
    }
    TWindow::KeyDown(Key, Shift);
    switch (Key) {
    case VK_ESCAPE: {
        // Mouse events already waiting are handled first, while the construction still exists;
        // InEscape then keeps MouseMove out until it has ended.
        Application->ProcessMessages();
        InEscape = true;
        struct TEnd {
            bool& F;
            // Runs on an exception as well, so a failure cannot leave MouseMove switched off.
            ~TEnd() { F = false; }
        } end{InEscape};
        const uint8_t mode = static_cast<uint8_t>(DrawToolMode());
        // In the pan and zoom tools Escape leaves the tool alone and does not end a construction
        // in progress.
        if (mode == 45 || mode == 46) EndPanZoom();
        else {
            if (Construction() && GlobalDrawConfig) GlobalDrawConfig->FinishConstruction();
            if (DrawToolMode() != 42) SetMode(42);
        }
        if (FPicture) {
            if (!GetReadOnly()) FPicture->CreateSelectorsForSingle();
            FPicture->RepaintWindows();
        }
        break;
    }
    case VK_SPACE:
        // Holding the key down repeats this message; the flag lets the first one start the zoom,
        // and KeyUp ends it.
        if (!(Shift & ssCtrl) && !TempZoomActive) StartTempZoom();
        break;
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN: {
        const int dx = Key == VK_LEFT ? -1 : Key == VK_RIGHT ? 1 : 0;
        const int dy = Key == VK_UP ? -1 : Key == VK_DOWN ? 1 : 0;
        // With Ctrl the arrows move the selection, otherwise they scroll by one line. Alt suspends
        // the snap step unless the right Alt key is down.
        if (Shift & ssCtrl) NudgeSelection(dx, dy, (Shift & ssAlt) && !IsKeyHeld(VK_RMENU));
        else {
            TDrawWndScroller& s = DrawScroller();
            s.ScrollTo(s.XPos + dx * s.XLine, s.YPos + dy * s.YLine);
        }
        break;
    }
    case 'A':
        if (Shift & ssCtrl) SelectAll();
        break;
    case VK_RETURN:
        // Enter adds a point as a click at the pointer would.
        if (Construction()) {
            const TPoint c = ScreenToClient(GetCursorPos());
            // A pointer left of or above the window adds no point. The posted press and release
            // are then processed at once, so the point is in place before this handler goes on.
            if (c.X >= 0 && c.Y >= 0) {
                PostMouseEvent(this, WM_LBUTTONDOWN, c, ssLeft);
                PostMouseEvent(this, WM_LBUTTONUP, c, 0);
                Application->ProcessMessages();
            }
        }
        break;
    case VK_ADD:
        if (Shift & ssCtrl) ZoomIn();
        break;
    case VK_SUBTRACT:
        if (Shift & ssCtrl) ZoomOut();
        break;
    case VK_F1:
        if (FPicture && FPicture->Selection().size() == 1) EditObject(FPicture->Selection().front());
        break;
    default: break;
    }
    if (HotObject) UpdateToolCursor();
}

void TDrawWnd::DblClick()
{
    if (!FPicture || FPicture->GetHotSelector()) {
        TWindow::DblClick();
        return;
    }
    HideCursor();
    // The event brings no coordinates, so the pointer position is read from the system.
    const TPoint P = ScreenToDrawing(GetCursorPos());
    const bool single = FPicture->Selection().size() == 1;
    for (TGraphObject* o : FPicture->Selection()) {
        // With several objects selected, only those in draw mode 16 are candidates for editing.
        if (!single && o->GetDrawMode() != 16) continue;
        // The reach in which a part counts. If no part is nearer than 5, the object itself is
        // edited, provided it lies within the same distance.
        int32_t best = 5;
        TGraphObject* part = NearestPart(*o, P, best);
        if (!part && o->DistanceTo(P.X, P.Y, true, true) >= 5) continue;
        EditObject(part ? part : o);
        // The button-down that follows the double click is no click.
        SkipNextMouseDown = true;
        // Leaving at once also keeps the loop away from a selection that the edit may have
        // changed.
        break;
    }
    TWindow::DblClick();
    Update();
}

// Returns the nearest object in the tree that is closer than Best, or null. Best is shared through
// the recursion and shrinks with each find. The comparison is strict, so a tie goes to the part:
// label and owner both at 3 give the label, an owner at 2 wins.
TGraphObject* TDrawWnd::NearestPart(TGraphObject& Object, TPoint P, int32_t& Best)
{
    TGraphObject* found = nullptr;
    // Labels and parts first (through their own parts), then the object itself.
    for (TGraphObject* sub : Object.SubObjects())
        if (TGraphObject* f = NearestPart(*sub, P, Best)) found = f;
    if (const int32_t d = Object.DistanceTo(P.X, P.Y, true, true); d < Best) {
        Best = d;
        found = &Object;
    }
    return found;
}

void TDrawWnd::EditObject(TGraphObject* Object)
{
    if (!Object) return;
    // An edit may change the object's size: its place before and after is painted again.
    TPlaceRepaint place(*Object);
    // The result decides only about repainting; the object returns to the selected draw mode
    // either way.
    const bool redraw = Object->Edit(this);
    Object->SetDrawMode(dmSelected);
    if (redraw) place.Finish(true, false);
}

// Moves the hot grip, or else the selection, by one arrow key press. DX and DY come in as -1, 0 or
// 1.
void TDrawWnd::NudgeSelection(int DX, int DY, bool LeftAlt)
{
    if (!FPicture || !FPicture->CanMoveOrResizeSelection() || Construction()) return;
    const int32_t snap = GetSnapStep();
    // With a snap step of 10, a DX of -1 becomes -10. Below 2, with snapping off or with left Alt
    // held, the move is one drawing unit.
    if (snap >= 2 && GetSnapOn() && !LeftAlt) {
        DX = CheckedIntMul(DX, snap);
        DY = CheckedIntMul(DY, snap);
    }
    HideCursor();
    if (TSelector* grip = FPicture->GetHotSelector()) {
        grip->MoveAll(CheckedIntAdd(grip->X, DX), CheckedIntAdd(grip->Y, DY), DX, DY);
        // The grips still show the old shape after the change; they are dropped here and made
        // again at the end.
        FPicture->ClearSelectors();
        FPicture->RepaintWindows();
    } else {
        // Follows the sequence of a mouse drag: go live, move, record, finish. DragMoved is zeroed
        // first, so the recorded shift covers this key press alone.
        FPicture->MoveSelectionLive();
        DragMoved = TPoint{0, 0};
        MoveSelectionBy(0, 0, DX, DY);
        FPicture->RecordMove(DragMoved.X, DragMoved.Y);
        FPicture->FinishMove();
    }
    if (!GetReadOnly()) FPicture->CreateSelectorsForSingle();
}

void TDrawWnd::KeyUp(uint16_t& Key, TShiftState Shift)
{
    if (Key == VK_SPACE && TempZoomActive) EndTempZoom();
    TWindow::KeyUp(Key, Shift);
}

void TDrawWnd::ShowHoverHint(TGraphObject* Object)
{
    if (Object || Construction() || !FPicture) return;
    // Over no object the hint names the kind of drawing.
    const int32_t kind = FPicture->Kind;
    // Kinds 2 and 3 share one text, 1 and 4 another; a kind outside 0 to 4 gets the last one.
    const uint32_t id = kind == 0 ? 67718 : kind == 2 || kind == 3 ? 67717 : kind == 1 || kind == 4 ? 67719 : 67720;
    Hint = LoadStr(id);
    if (Application) Application->SetHint(Hint);
}

void TDrawWnd::ShowPosition(TPoint P)
{
    if (!GetShowCords() || !ApplPosLine) return;
    // Without a picture the origin is (0,0). With the origin at (100,200), the point (350,50) is
    // shown as 2.5 and 1.5.
    const double zx = FPicture ? FPicture->ZeroX : 0, zy = FPicture ? FPicture->ZeroY : 0;
    // Metres from the picture's origin, the y axis upwards.
    ApplPosLine->SetText(Trim(RealToText(7, 2, (P.X - zx) / 100)) + "  " + Trim(RealToText(7, 2, -(P.Y - zy) / 100)));
}
