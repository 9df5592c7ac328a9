// The editing side of the drawing window: presses, moves and releases that select, drag,
// size and create objects, and the editing commands.
#include <algorithm>
#include <cmath>

#include "drawing16/BasgrobjGroup.h"
#include "drawing16/Config.h"
#include "drawing16/DrawUndo.h"
#include "drawing16/DrawWnd.h"
#include "drawing16/GraphClipBoard16.h"
#include "drawing16/GraphCon.h"
#include "drawing16/GrobjShapes.h"
#include "drawing16/Layer16.h"
#include "drawing16/VectPicture16.h"
#include "foundation/MsgBox16.h"
#include "foundation/ScopeExit.h"
#include "platform/gui/DeviceContext.h"
#include "platform/rtl/RtlMath.h"

namespace {

TGraphObject16* EditTopGroup(TGraphObject16* obj)
{
    while (obj && obj->Group) obj = obj->Group;
    return obj;
}

// A group leaving the selection takes its members (and theirs) with it.
void EditUnselectMembers(TVectPicture16& picture, TGraphObject16* obj)
{
    if (obj->ObjectKind != okGroup16) return;
    for (TGraphObject16* m : std::vector<TGraphObject16*>(obj->Attached)) {
        std::erase(picture.Selection, m);
        m->DoUnselect();
        m->DrawState = dsNormal16;
        m->StateFlags &= ~sfSelected16;
        m->Redraw();
        EditUnselectMembers(picture, m);
    }
}

bool EditIsSelectedState(const TGraphObject16* obj)
{
    return obj->DrawState == dsSelected16 || obj->DrawState == dsSelHighlighted16;
}

} // namespace

int32_t TDrawWnd16::HitTolerance() const
{
    v16::PickTolerance = std::max<int32_t>(3, static_cast<int32_t>(Round(5 * Scale)) + 1);
    return v16::PickTolerance;
}

TSelector16* TDrawWnd16::FindHandle(int32_t X, int32_t Y) const
{
    if (!FPicture) return nullptr;
    const int32_t limit = std::max<int32_t>(5, static_cast<int32_t>(Round(5 * Scale)));
    TSelector16* best = nullptr;
    int32_t bestDistance = limit;
    for (TSelector16* h : FPicture->Handles) {
        if (!h || !h->Layer) continue;
        const int32_t d = h->DistanceTo(X, Y);
        if (d < bestDistance) {
            best = h;
            bestDistance = d;
        }
    }
    return best;
}

// ---------------------------------------------------------------- selection

TGraphObject16* TDrawWnd16::SelectObject(TGraphObject16* obj, bool toggle)
{
    if (!obj || !FPicture) return nullptr;
    if (obj->Owner && obj->ObjectKind != okLabel16) {
        const uint8_t k = obj->Owner->ObjectKind;
        if (k == okMixing || k == okLowLossHeader || k == okHeatBuffer || k == okPumpModule) {
            if (obj->Owner->DrawState != dsSelected16) {
                if (TDrawWnd16* w = FPicture->FirstWindow()) w->SelectObject(obj->Owner, false);
                obj->OnSelect();
                return nullptr;
            }
            toggle = false;
        }
    }
    SkipPictureContents = true;
    obj = EditTopGroup(obj);
    auto& sel = FPicture->Selection;
    const bool isGroup = obj->ObjectKind == okGroup16;
    TGraphObject16* result = nullptr;
    const bool selected = std::find(sel.begin(), sel.end(), obj) != sel.end();
    if (!selected && static_cast<int32_t>(sel.size()) < MaxSelection16) {
        if (isGroup) FPicture->DoBeginMulSelect();
        sel.push_back(obj);
        obj->DrawState = dsSelected16;
        obj->StateFlags |= sfSelected16;
        if (sel.size() == 1) {
            obj->Select();
        } else {
            FPicture->ClearSelectors();
            obj->OnSelect();
        }
        if (isGroup) FPicture->DoEndMulSelect();
        result = obj;
    } else if (selected && toggle) {
        if (isGroup) FPicture->DoBeginMulSelect();
        std::erase(sel, obj);
        obj->Unselect();
        obj->DrawState = dsNormal16;
        obj->StateFlags &= ~sfSelected16;
        EditUnselectMembers(*FPicture, obj);
        if (sel.empty()) FPicture->ClearSelectors();
        else if (sel.size() == 1) sel.front()->Select();
        if (isGroup) FPicture->DoEndMulSelect();
    }
    obj->Redraw();
    FPicture->SelectedCount = static_cast<int32_t>(sel.size());
    SkipPictureContents = false;
    return result;
}

TGraphObject16* TDrawWnd16::AddToSelection(TGraphObject16* obj, bool toggle)
{
    if (!obj || !FPicture) return nullptr;
    if (obj->Owner) {
        const uint8_t k = obj->Owner->ObjectKind;
        if (k == okMixing || k == okLowLossHeader || k == okHeatBuffer || k == okPumpModule) {
            if (obj->Owner->DrawState != dsSelected16) obj = obj->Owner;
            else toggle = false;
        }
    }
    obj = EditTopGroup(obj);
    auto& sel = FPicture->Selection;
    if (std::find(sel.begin(), sel.end(), obj) == sel.end()) {
        if (static_cast<int32_t>(sel.size()) >= MaxSelection16) throw EGraphError(LoadResStr16(52033));
        sel.push_back(obj);
        obj->DrawState = dsSelected16;
        obj->OnSelect();
        obj->StateFlags |= sfSelected16;
        return obj;
    }
    if (toggle) {
        std::erase(sel, obj);
        obj->Unselect();
        obj->DrawState = dsNormal16;
        obj->StateFlags &= ~sfSelected16;
        EditUnselectMembers(*FPicture, obj);
        if (sel.empty()) FPicture->ClearSelectors();
    }
    return nullptr;
}

void TDrawWnd16::DeselectObject(TGraphObject16* obj)
{
    if (!obj || !FPicture) return;
    obj = EditTopGroup(obj);
    std::erase(FPicture->Selection, obj);
    obj->SetDrawState(dsNormal16);
    obj->DoUnselect();
    EditUnselectMembers(*FPicture, obj);
    FPicture->SelectedCount = static_cast<int32_t>(FPicture->Selection.size());
}

void TDrawWnd16::SelectInRect(int32_t X1, int32_t Y1, bool toggle, int32_t X2, int32_t Y2, TShiftState shift)
{
    if (!FPicture || (X1 == X2 && Y1 == Y2)) return;
    const TDrawRect16 r{std::min(X1, X2), std::min(Y1, Y2), std::max(X1, X2), std::max(Y1, Y2)};
    TUpdateRegion16 region;
    region.AddRect(r.Left, r.Top, r.Right, r.Bottom);
    const bool inWindow = Config().SelectInWindow && !(shift & ssCtrl);
    SelectingInRect16 = true;
    auto visit = [&](TLayer16& layer) {
        if (!layer.GetVisible()) return;
        for (int32_t i = 0; i < layer.Count(); ++i) {
            TGraphObject16* o = layer.At(i);
            if (o->Group) continue;
            bool taken;
            if (inWindow) {
                if (o->ObjectKind == okGroup16) ++SelCount;
                taken = o->IsInsideRect(r);
            } else {
                taken = o->IntersectsRect(r);
            }
            if (!taken) continue;
            if (SelCount == 1) FPicture->DoBeginMulSelect();
            ++SelCount;
            AddToSelection(o, toggle);
            o->AddBounds(region);
        }
    };
    try {
        for (auto& l : FPicture->Layers) visit(*l);
        visit(*FPicture->GroupsLayer);
    } catch (const EGraphError&) {
        ShowErrorFmtId(52033);
    }
    SelectingInRect16 = false;
    auto& sel = FPicture->Selection;
    if (!sel.empty()) {
        SkipPictureContents = true;
        region.Invalidate(this, false);
        if (sel.size() > 1) FPicture->ClearSelectors();
        else sel.front()->Select();
        FPicture->SelectedCount = static_cast<int32_t>(sel.size());
        SkipPictureContents = false;
    }
}

void TDrawWnd16::DeleteSelection()
{
    if (!FPicture || FPicture->Selection.empty()) return;
    HotHandle = nullptr;
    FPicture->ClearSelectors();
    FPicture->Highlighted = nullptr;
    TUpdateRegion16 region;
    auto& sel = FPicture->Selection;
    const bool multi = sel.size() > 1;
    if (multi) FPicture->DoBeginMulSelect();
    DrawingSuspended = true;
    try {
        for (TGraphObject16* o : sel) o->AddBounds(region);
        // A group goes with its members, each right after it; an object listed twice is held
        // or freed once, since both take it out of the whole selection.
        for (size_t i = 0; i < sel.size(); ++i)
            if (sel[i]->ObjectKind == okGroup16)
                sel.insert(sel.begin() + static_cast<std::ptrdiff_t>(i) + 1, sel[i]->Attached.begin(),
                           sel[i]->Attached.end());
        while (!sel.empty()) {
            TGraphObject16* o = sel.front();
            o->MarkRemoved();
            if (FPendingDelete) {
                sel.erase(sel.begin());
                FPendingDelete->AddObject(o);
            } else {
                FPicture->FreeGraphObject(o);
            }
        }
    } catch (...) {
        DrawingSuspended = false;
        throw;
    }
    sel.clear();
    FPicture->SelectedCount = 0;
    if (multi) FPicture->DoEndMulSelect();
    DrawingSuspended = false;
    region.Invalidate(this, true);
}

// ---------------------------------------------------------------- dragging

void TDrawWnd16::DragSelectionBy(int32_t X, int32_t Y, int32_t DX, int32_t DY)
{
    if (!FPicture) return;
    FPicture->LimitDragDelta(DX, DY);
    if (FPicture->ActiveHandle) {
        FPicture->ActiveHandle->DragBy(X, Y, DX, DY);
        return;
    }
    if (!AutoScrolling) FPicture->DrawDraggedOutlines();
    for (TGraphObject16* o : std::vector<TGraphObject16*>(FPicture->Dragged)) o->MoveSelfBy(X, Y, DX, DY);
    if (!AutoScrolling) FPicture->DrawDraggedOutlines();
}

void TDrawWnd16::MoveHandleBy(int32_t X, int32_t Y, int32_t DX, int32_t DY)
{
    if (!FPicture || !FPicture->ActiveHandle) return;
    FPicture->LimitDragDelta(DX, DY);
    FPicture->ActiveHandle->DragBy(X, Y, DX, DY);
}

void TDrawWnd16::DrawRubberBand(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2)
{
    if (SelMode == 18 || SelMode == 19) return;
    if (Dragging) {
        if (FPicture && !AutoScrolling) FPicture->DrawDraggedOutlines();
        return;
    }
    Update();
    TCanvas& dc = *GetCanvas();
    const int saved = SaveDC(dc);
    PrepareDC(dc);
    DrawRubberRect(dc, X1, Y1, X2, Y2);
    RestoreDC(dc, saved);
}

void TDrawWnd16::DrawRubberRect(TCanvas& dc, int32_t X1, int32_t Y1, int32_t X2, int32_t Y2)
{
    if (SelMode == 18 || SelMode == 19) return;
    dc.Pen->SetColor(clWindowText);
    dc.Pen->SetWidth(0);
    dc.Pen->SetStyle(psDot);
    dc.Brush->SetStyle(bsClear);
    SetBkMode(dc, TRANSPARENT);
    SetROP2(dc, R2_NOT);
    dc.MoveTo(X1, Y2);
    dc.LineTo(X2, Y2);
    dc.LineTo(X2, Y1);
    dc.LineTo(X1, Y1);
    dc.LineTo(X1, Y2);
    SetROP2(dc, R2_COPYPEN);
}

// ---------------------------------------------------------------- cursor

void TDrawWnd16::UpdateCursor(TShiftState Shift)
{
    // Cursor slots of the engine: move, handle, select and the tool's.
    constexpr TCursor move = 3, handle = 5, select = 6;
    const bool pick = (Shift & ssCtrl) || SelMode == 1;
    TCursor cursor = ToolCursorSlot16;
    if (HotHandle) {
        if (pick) cursor = handle;
    } else if (pick) {
        cursor = FPicture && !FPicture->ViewOnly && HotObject ? move : select;
    }
    // A cursor built from a tool's picture is in the slot already; a numbered one loads.
    if (cursor == ToolCursorSlot16 && SelCursor != ToolCursorSlot16) LoadToolCursor(SelCursor);
    SetCursor(cursor);
}

void TDrawWnd16::UpdateCursor() { UpdateCursor(GetShiftState()); }

void TDrawWnd16::KeyDown(uint16_t& Key, TShiftState Shift)
{
    // The press of Ctrl itself may not carry its own flag yet.
    const bool ctrl = Key == VK_CONTROL;
    TCustomControl::KeyDown(Key, Shift);
    UpdateCursor(ctrl ? Shift | ssCtrl : Shift);
}

void TDrawWnd16::KeyUp(uint16_t& Key, TShiftState Shift)
{
    const bool ctrl = Key == VK_CONTROL;
    TCustomControl::KeyUp(Key, Shift);
    UpdateCursor(ctrl ? Shift & ~ssCtrl : Shift);
}

// ---------------------------------------------------------------- mouse

void TDrawWnd16::MouseDown(TMouseButton Button, TShiftState Shift, int x, int y)
{
    if (Button == mbLeft) {
        LeftDown = true;
        FOrthoAtPress = OrthoMode;
    } else if (Button == mbMiddle) {
        StartPan();
        FPanByMiddle = true;
        UpdateCursor(Shift);
    }
    UpdateMapping();
    int32_t X0 = x, Y0 = y;
    DeviceToPicture(X0, Y0);
    if (Button == mbRight) {
        FRightPressed = true;
        FRightX = X0;
        FRightY = Y0;
    }
    AnchorX = LastX = X0;
    AnchorY = LastY = Y0;
    if (OnMouseDown) OnMouseDown(this, Button, Shift, X0, Y0);
    if ((Shift & ssCtrl) && SelMode == 1) SelMode = 26;
    if (!Editable || !FPicture) return;
    if (!Focused() && CanFocus()) SetFocus();
    Dragging = false;
    int32_t PX = X0, PY = Y0;
    SnapToGrid(PX, PY, Shift);
    if (Button != mbLeft || SelMode == 16 || SelMode == 18 || SelMode == 19) return;
    TVectPicture16& p = *FPicture;
    p.StartTimer();
    TLayer16* layer = p.CurLayer;
    HotObject = nullptr;
    HotHandle = p.ViewOnly ? nullptr : FindHandle(X0, Y0);
    bool created = false;
    if (!p.ViewOnly && OnGetNewGraphObject && !(Shift & ssCtrl)) {
        TGraphObject16* obj = nullptr;
        OnGetNewGraphObject(this, SelMode, PX, PY, layer, obj);
        if (obj && layer && layer->AddObject(obj)) {
            created = true;
            p.Modified = true;
            if (p.Undo) {
                auto item = std::make_unique<draw16::TUndoPaste>();
                item->Objects.push_back(obj);
                draw16::PendingUndoPaste16 = item.get();
                p.Undo->Add(std::move(item));
            }
            p.ClearSelection();
            HotObject = EditTopGroup(obj);
            p.PointedObject = HotObject;
            WasSelected = SelectObject(HotObject, false) == nullptr;
            HotHandle = obj->GetActiveSelector();
        } else if (obj && !obj->Layer) {
            delete obj;
        }
    }
    p.ActiveHandle.reset();
    if (HotHandle)
        p.ActiveHandle = std::make_unique<TSelector16>(HotHandle->Target, HotHandle->X, HotHandle->Y,
                                                       HotHandle->HandleKind);
    if (SelMode == 17) {
        p.PointedObject = p.Selection.empty() ? nullptr : p.Selection.front();
    } else if (!HotHandle && !created) {
        HotObject = p.FindNearestObject(X0, Y0, HitTolerance(), nullptr);
        ClickedObject = HotObject;
        if (HotObject && HotObject->Group && HotObject->DrawState != dsNormal16) p.DoObjectSelChange(HotObject, true);
        HotObject = EditTopGroup(HotObject);
        p.PointedObject = HotObject;
        const bool keep = p.AreaSelection && ((Shift & ssShift) || (HotObject && EditIsSelectedState(HotObject)));
        if (!keep) p.ClearSelection();
        WasSelected = HotObject && SelectObject(HotObject, false) == nullptr;
    }
    if (!p.PointedObject && !p.ActiveHandle) {
        PX = X0;
        PY = Y0;
    }
    AnchorX = LastX = PX;
    AnchorY = LastY = PY;
}

void TDrawWnd16::MouseMove(TShiftState Shift, int x, int y)
{
    HotHandle = nullptr;
    int32_t X0 = x, Y0 = y;
    DeviceToPicture(X0, Y0);
    if (X0 == LastX && Y0 == LastY) return;
    int32_t PX = X0, PY = Y0;
    SnapToGrid(PX, PY, Shift);
    if ((Shift & ssShift) || OrthoMode) {
        if (std::abs(PX - AnchorX) < std::abs(PY - AnchorY)) PX = AnchorX;
        else PY = AnchorY;
    }
    LeftDown = (Shift & ssLeft) != 0;
    const bool anyButton = (Shift & (ssLeft | ssMiddle | ssRight)) != 0;
    if (FPicture && !anyButton) {
        TVectPicture16& p = *FPicture;
        if (SelMode == 16) UpdateCursor(Shift);
        if (SelMode != 16) {
            if (!p.ViewOnly && SelMode == 1) HotHandle = FindHandle(X0, Y0);
            if (!HotHandle) {
                HotObject = p.FindNearestObject(X0, Y0, HitTolerance(), nullptr);
                if (HotObject && !SelKinds.test(255) && !SelKinds.test(HotObject->ObjectKind)) HotObject = nullptr;
            } else {
                HotObject = nullptr;
            }
            UpdateCursor(Shift);
            if (HotObject != p.Highlighted && HighlightEnabled) {
                SkipPictureContents = true;
                if (TGraphObject16* old = p.Highlighted) {
                    const bool sel = std::find(p.Selection.begin(), p.Selection.end(), old) != p.Selection.end();
                    old->DrawState = sel ? dsSelected16 : dsNormal16;
                    old->Redraw();
                }
                p.Highlighted = HotObject;
                if (HotObject) {
                    HotObject->SetDrawState(EditIsSelectedState(HotObject) ? dsSelHighlighted16 : dsHighlighted16);
                    std::string text;
                    HotObject->GetDescription(text);
                    Hint = text.empty() ? LoadResStr16(52041) : text;
                } else {
                    Hint = LoadResStr16(52040);
                }
                SkipPictureContents = false;
            }
        }
    } else if (FPicture && anyButton) {
        TVectPicture16& p = *FPicture;
        if (SelMode == 19) {
            const int32_t dx = static_cast<int32_t>(Round((LastX - AnchorX) / XScale - (X0 - AnchorX) / XScale));
            const int32_t dy = static_cast<int32_t>(Round((LastY - AnchorY) / YScale - (Y0 - AnchorY) / YScale));
            ScrollTo(XPos + dx, YPos + dy);
            Update();
            X0 = x;
            Y0 = y;
            DeviceToPicture(X0, Y0);
            LastX = X0;
            LastY = Y0;
            if (OnMouseMove) OnMouseMove(this, Shift, X0, Y0);
            return;
        }
        if (SelMode == 18) {
            const double d = Y0 - LastY;
            SetScale((1 + 0.015 * d / Scale) * Scale);
            X0 = x;
            Y0 = y;
            DeviceToPicture(X0, Y0);
            LastX = X0;
            LastY = Y0;
            if (OnMouseMove) OnMouseMove(this, Shift, X0, Y0);
            return;
        }
        if (SelMode == 16 || ((p.ViewOnly || p.Selection.empty() || !p.PointedObject) && !p.ActiveHandle) ||
            SelMode == 27 || SelMode == 28) {
            PX = X0;
            PY = Y0;
            if (!AutoScrolling && (p.AreaSelection || SelMode == 16)) {
                DrawRubberBand(AnchorX, AnchorY, LastX, LastY);
                DrawRubberBand(AnchorX, AnchorY, PX, PY);
            }
            LastX = PX;
            LastY = PY;
        } else if (!p.TimerRunning() && (Shift & ssLeft)) {
            if (p.Highlighted && p.Highlighted->DrawState == dsHighlighted16) p.Highlighted->DrawState = dsNormal16;
            p.Highlighted = nullptr;
            if (!Dragging) {
                if (p.Undo && !draw16::PendingUndoPaste16 && !FPendingMovePoint && !p.ActiveHandle && SelMode != 26) {
                    auto item = std::make_unique<draw16::TUndoMove>(LastX, LastY);
                    FPendingMove = item.get();
                    p.Undo->Add(std::move(item));
                }
                p.BeginMoveSelection();
                // The press that created the object sizes it by its handle: undoing the
                // gesture takes the object away, so the creation stays its undo step.
                if (p.ActiveHandle && p.Undo && !FPendingMovePoint && !draw16::PendingUndoPaste16) {
                    auto item = std::make_unique<draw16::TUndoMovePoint>(p.ActiveHandle->Target, p.ActiveHandle->HandleKind,
                                                                 LastX, LastY);
                    FPendingMovePoint = item.get();
                    p.Undo->Add(std::move(item));
                }
                Dragging = true;
            }
            if (PX != LastX || PY != LastY) {
                if (p.ActiveHandle) {
                    HandleShiftHeld16 = (Shift & ssShift) != 0;
                    MoveHandleBy(PX, PY, PX - LastX, PY - LastY);
                    HandleShiftHeld16 = false;
                } else {
                    DragSelectionBy(PX, PY, PX - LastX, PY - LastY);
                }
            }
        }
    }
    if (!FPicture || !FPicture->TimerRunning()) {
        LastX = PX;
        LastY = PY;
    }
    if (OnMouseMove) OnMouseMove(this, Shift, PX, PY);
}

void TDrawWnd16::MouseUp(TMouseButton Button, TShiftState Shift, int x, int y)
{
    if (Button == mbLeft) {
        OrthoMode = FOrthoAtPress;
        if (SelMode == 26) SelMode = 1;
        AutoScrolling = false;
    }
    int32_t X0 = x, Y0 = y;
    DeviceToPicture(X0, Y0);
    if (OnMouseUp) OnMouseUp(this, Button, Shift, X0, Y0);
    if (Button == mbLeft) {
        if (!LeftDown) return;
        LeftDown = false;
        if (FPicture) FPicture->StopTimer();
    }
    if (!Editable) return;
    int32_t PX = X0, PY = Y0;
    SnapToGrid(PX, PY, Shift);
    if (SelMode == 18 || (SelMode == 19 && FPanByMiddle && Button == mbMiddle)) {
        FPanByMiddle = false;
        RestoreSavedTool();
        UpdateCursor(Shift);
        return;
    }
    if (SelMode == 16) {
        ZoomRect(AnchorX, AnchorY, X0, Y0);
        SelMode = PrevSelMode;
        SelCursor = PrevSelCursor;
        UpdateCursor(Shift);
        return;
    }
    if (Button != mbLeft || !FPicture || SelMode == 19) return;
    EndGesture(Shift, X0, Y0);
    PX = X0;
    Dragging = false;
    FPicture->PointedObject = nullptr;
    HotHandle = FindHandle(X0, Y0);
    if (HotHandle) UpdateCursor(Shift);
}

void TDrawWnd16::EndGesture(TShiftState Shift, int32_t X0, int32_t Y0)
{
    TVectPicture16& p = *FPicture;
    draw16::PendingUndoPaste16 = nullptr;
    if (SelMode == 17) {
        SelMode = 1;
        SelCursor = 5;
        Dragging = true;
        UpdateCursor(Shift);
    }
    int32_t PX = X0, PY = Y0;
    SnapToGrid(PX, PY, Shift);
    if (((!p.Selection.empty() && p.PointedObject) || p.ActiveHandle) && !p.ViewOnly) {
        if (FPendingMove) {
            FPendingMove->DX -= PX;
            FPendingMove->DY -= PY;
            if (FPendingMove->DX == 0 && FPendingMove->DY == 0) p.Undo->Remove(FPendingMove);
            else FPendingMove->Record(p);
            FPendingMove = nullptr;
        }
        if (FPendingMovePoint) {
            FPendingMovePoint->DX = FPendingMovePoint->StartX - PX;
            FPendingMovePoint->DY = FPendingMovePoint->StartY - PY;
            if (FPendingMovePoint->DX == 0 && FPendingMovePoint->DY == 0) p.Undo->Remove(FPendingMovePoint);
            FPendingMovePoint = nullptr;
        }
        if (Dragging || (p.Selection.size() == 1 && p.Selection.front()->ObjectKind != okGroup16)) {
            const bool modified = p.Modified;
            p.EndMoveSelection();
            if (!Dragging) p.Modified = modified;
            return;
        }
        if (p.PointedObject && p.PointedObject->ObjectKind != okGroup16) p.PointedObject->EndChange();
        if (p.Selection.size() != 1) {
            if (!(Shift & ssShift)) {
                if (!p.PointedObject) p.ClearSelection();
                SelectObject(p.PointedObject, false);
            } else if (WasSelected) {
                DeselectObject(p.PointedObject);
            }
        } else if (WasSelected) {
            p.ClearSelection();
        }
        return;
    }
    FPendingMove = nullptr;
    FPendingMovePoint = nullptr;
    if (p.AreaSelection || SelMode == 16) {
        DrawRubberBand(AnchorX, AnchorY, X0, Y0);
        SelCount = 0;
        if (SelMode == 27 || SelMode == 28) p.ClearSelection();
        HighlightEnabled = false;
        SelectInRect(AnchorX, AnchorY, (Shift & ssShift) != 0, LastX, LastY, Shift);
        HighlightEnabled = true;
        if (SelCount > 1) p.DoEndMulSelect();
    }
}

void TDrawWnd16::DblClick()
{
    TCustomControl::DblClick();
    if (ClickedObject) ClickedObject->DoubleClick(this);
}

void TDrawWnd16::ObjectContextMenu(TMessage& Message)
{
    TGraphObject16* obj = nullptr;
    if (FRightPressed && FPicture) obj = FPicture->FindNearestObject(FRightX, FRightY, HitTolerance(), nullptr);
    FRightPressed = false;
    TPopupMenu* menu = obj ? obj->GetPopupMenu() : nullptr;
    if (!menu) {
        TCustomControl::WndProc(Message);
        return;
    }
    TPopupMenu* own = GetPopupMenu();
    SetPopupMenu(menu);
    try {
        TCustomControl::WndProc(Message);
    } catch (...) {
        SetPopupMenu(own);
        throw;
    }
    SetPopupMenu(own);
}

// ---------------------------------------------------------------- commands

bool TDrawWnd16::Command(uint32_t cmd)
{
    switch (cmd) {
    case cmZoomIn16: ZoomIn(); return true;
    case cmZoomOut16: ZoomOut(); return true;
    case cmZoomAll16: ZoomAll(); return true;
    case cmZoomSheet16: ZoomSheet(); return true;
    case cmZoomWindow16:
        PrevSelMode = SelMode;
        PrevSelCursor = SelCursor;
        SelMode = 16;
        SelCursor = 10;
        UpdateCursor();
        return true;
    case cmZoomPrevious16: ZoomPrevious(); return true;
    case cmRepaint16: RepaintNow(); return true;
    case cmPan16:
        StartPan();
        UpdateCursor();
        return true;
    default: break;
    }
    if (!FPicture) return cmd >= 4040 && cmd <= 4090;
    TVectPicture16& p = *FPicture;
    switch (cmd) {
    case cmCopy16:
        if (!p.Selection.empty()) p.CopySelectionToClipboard();
        return true;
    case cmCut16:
        if (p.Selection.empty() || p.ViewOnly) return true;
        p.CopySelectionToClipboard();
        Command(cmDelete16);
        p.Modified = true;
        return true;
    case cmPaste16:
        if (!GraphClipBoard16 || GraphClipBoard16->IsEmpty() || p.ViewOnly) return true;
        PrevSelMode = SelMode;
        PrevSelCursor = SelCursor;
        SelMode = 17;
        SelCursor = 8;
        p.Modified = true;
        UpdateCursor();
        return true;
    case cmMirrorLeft16:
    case cmMirrorRight16:
        if (!p.Selection.empty() && !p.ViewOnly) Mirror(cmd == cmMirrorRight16);
        return true;
    case cmDelete16:
        if (p.Selection.empty() || p.ViewOnly) return true;
        if (p.Undo) {
            std::unique_ptr<draw16::TUndoDelete> item = p.CreateDeleteUndo();
            FPendingDelete = item.get();
            p.Undo->Add(std::move(item));
        }
        {
            const TScopeExit finally([&] { FPendingDelete = nullptr; });
            DeleteSelection();
        }
        p.Modified = true;
        return true;
    case cmUndo16:
        if (p.Undo && !p.ViewOnly) p.Undo->Undo();
        return true;
    case cmGroup16:
        if (p.Selection.empty() || p.ViewOnly) return true;
        GroupSelection();
        p.Modified = true;
        return true;
    case cmUngroup16:
        if (p.Selection.empty() || p.ViewOnly) return true;
        UngroupSelection();
        p.Modified = true;
        return true;
    default: return cmd >= 4040 && cmd <= 4090;
    }
}

// A mirrored copy of the selection beside it, selected in its place.
void TDrawWnd16::Mirror(bool right)
{
    TVectPicture16& p = *FPicture;
    p.CopySelectionToClipboard();
    v16::TGraphClipBoard& clip = *GraphClipBoard16;
    if (!(right ? clip.MirrorRight() : clip.MirrorLeft())) return;
    const TUpdateRegion16 region = clip.Bounds;
    p.PasteAt(region.MinX, region.MaxY);
    // The paste item stays the undo step; later gestures get items of their own.
    draw16::PendingUndoPaste16 = nullptr;
    ScrollToRegion(region);
    p.BeginMoveSelection();
    p.EndMoveSelection();
}

// ---------------------------------------------------------------- groups

void TDrawWnd16::GroupSelection()
{
    if (!FPicture || !FPicture->GroupsLayer) return;
    TVectPicture16& p = *FPicture;
    auto& sel = p.Selection;
    if (sel.size() < 2 || static_cast<int32_t>(sel.size()) >= MaxSelection16) return;
    if (std::count_if(sel.begin(), sel.end(), v16::TGroupObject::MayJoin) < 2) return;
    std::vector<TGraphObject16*> members;
    for (TGraphObject16* o : std::vector<TGraphObject16*>(sel)) {
        if (!v16::TGroupObject::MayJoin(o)) continue;
        std::erase(sel, o);
        o->StateFlags &= ~sfSelected16;
        members.push_back(o);
    }
    auto group = std::make_unique<v16::TGroupObject>(members);
    v16::TGroupObject* g = group.get();
    p.GroupsLayer->AddObject(group.release());
    sel.push_back(g);
    g->DrawState = dsSelected16;
    g->StateFlags |= sfSelected16;
    p.ClearSelectors();
    // The members stay listed in the selection with their new group.
    if (sel.size() == 1) g->Select();
    else g->OnSelect();
    g->RedrawWithAttached();
    p.SelectedCount = static_cast<int32_t>(sel.size());
    if (p.Undo) p.Undo->Add(std::make_unique<draw16::TUndoGroup>(g));
}

void TDrawWnd16::UngroupSelection()
{
    if (!FPicture) return;
    TVectPicture16& p = *FPicture;
    if (p.Undo) p.Undo->Add(std::make_unique<draw16::TUndoUnGroup>(p));
    for (TGraphObject16* g : std::vector<TGraphObject16*>(p.Selection)) {
        if (g->ObjectKind != okGroup16 || g->Group || g->ObjectSubtype == 1 || g->IsLocked()) continue;
        std::erase(p.Selection, g);
        g->StateFlags &= ~sfSelected16;
        g->DrawState = dsNormal16;
        for (TGraphObject16* m : g->Attached) {
            m->Group = nullptr;
            m->DrawState = dsSelected16;
            m->StateFlags |= sfSelected16;
            if (std::find(p.Selection.begin(), p.Selection.end(), m) == p.Selection.end()) p.Selection.push_back(m);
            m->Redraw();
        }
        g->Attached.clear();
        if (p.PointedObject == g) p.PointedObject = nullptr;
    }
    p.ClearSelectors();
    if (p.Selection.size() == 1) p.Selection.front()->Select();
    p.SelectedCount = static_cast<int32_t>(p.Selection.size());
}
