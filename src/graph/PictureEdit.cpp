// The picture's edits of what it holds: the move cycle, the changed-object index, deleting,
// the drawing clipboard, mirrored copies, grouping and changing layers. Each edit records its
// undo step while the picture records.
#include <algorithm>
#include <memory>

#include "foundation/TextToValue.h"
#include "controls/ApplProgress.h"
#include "foundation/EmptyValues.h"
#include "foundation/NumUtils.h"
#include "graph/DrawClipboard.h"
#include "graph/DrawToolState.h"
#include "graph/DrawWnd.h"
#include "graph/EngineDrawing.h"
#include "foundation/GlobalDrawConfig.h"
#include "graph/GroupObject.h"
#include "graph/Layer.h"
#include "graph/PictureUndo.h"
#include "graph/Units.h"
#include "graph/VectPicture.h"
#include "graph/VectorSettings.h"
#include "platform/gui/Forms.h"
#include "platform/rtl/RtlMath.h"

namespace {

bool OnFrozenLayer(const TGraphObject* O) { return O->GetLayer() && O->GetLayer()->GetFrozen(); }

int32_t InvalidateAllFrom() { return GlobalDrawConfig ? GlobalDrawConfig->StartInvalidateNo : 100; }

}  // namespace

std::unique_ptr<jwgraph::TUndoItem> TVectPicture::CreateDeleteStep(int32_t) { return std::make_unique<jwgraph::TUndoDelete>(); }
std::unique_ptr<jwgraph::TUndoItem> TVectPicture::CreatePasteStep(int32_t) { return std::make_unique<jwgraph::TUndoPaste>(); }

TGraphObject* TVectPicture::GetToolObject() const
{
    TGraphObject* o = GlobalDrawConfig ? GlobalDrawConfig->ConstructionObject : nullptr;
    return o && o->GetPicture() == this ? o : nullptr;
}

bool TVectPicture::CanPaste() const
{
    if (FForResults || FDisplayMode == 1 || FDisplayMode == 2) return false;
    return DrawClipboard && !DrawClipboard->IsEmpty();
}

// ---- changed objects

void TVectPicture::AddChanged(TGraphObject* Object)
{
    if (FForResults || !Object || Object->GetOwner()) return;
    if (std::find(FChanged.begin(), FChanged.end(), Object) != FChanged.end()) return;
    // A newcomer goes before the waiting objects of its kind.
    const auto at = std::lower_bound(FChanged.begin(), FChanged.end(), Object->ObjClass,
                                     [](TGraphObject* o, uint8_t k) { return o->ObjClass < k; });
    FChanged.insert(at, Object);
}

void TVectPicture::RemoveChanged(TGraphObject* Object) { std::erase(FChanged, Object); }

// ---- objects waiting for a connection

void TVectPicture::AddWaitingForConnection(TGraphObject* Object)
{
    if (Object && !IsWaitingForConnection(Object)) FWaitingForConnection.push_back(Object);
}

void TVectPicture::RemoveWaitingForConnection(TGraphObject* Object) { std::erase(FWaitingForConnection, Object); }

bool TVectPicture::IsWaitingForConnection(const TGraphObject* Object) const
{
    return std::find(FWaitingForConnection.begin(), FWaitingForConnection.end(), Object) !=
           FWaitingForConnection.end();
}

void TVectPicture::ConnectWaitingObjects()
{
    // Compared by address only: an object is asked to connect only while a layer holds it.
    const auto onLayers = [this](const TGraphObject* Object) {
        for (TLayer* l : FLayers)
            for (int32_t i = 0; i < l->Count(); ++i)
                if (l->Object(i) == Object) return true;
        return false;
    };
    if (FWaitingForConnection.empty()) return;
    while (!FWaitingForConnection.empty()) {
        TGraphObject* o = FWaitingForConnection.front();
        FWaitingForConnection.erase(FWaitingForConnection.begin());
        if (onLayers(o)) o->Connect();
    }
    // A block that met its partner may have moved and turned.
    RepaintWindows();
}

void TVectPicture::UpdateChanged(TUpdateRegion* Region)
{
    if (FForResults) {
        FChanged.clear();
        return;
    }
    const auto k = static_cast<int32_t>(FChanged.size());
    jwgraph::TLongEdit progress(k > 10, 67689);
    struct TEmpty {
        std::vector<TGraphObject*>& List;
        ~TEmpty() { List.clear(); }
    } empty{FChanged};
    int32_t done = 0;
    while (!FChanged.empty()) {
        TGraphObject* o = FChanged.front();
        const bool open = !OnFrozenLayer(o) && Region;
        if (open) o->AddBounds(*Region);
        const bool grown = o->UpdateAfterChange(Region);
        // The update may have freed the object: only a member of the index is touched again.
        if (!FChanged.empty() && FChanged.front() == o) {
            if (grown && open && !OnFrozenLayer(o)) o->AddBounds(*Region);
            FChanged.erase(FChanged.begin());
        }
        ++done;
        progress.Percent(RoundRealToInt(100.0 * done / std::max(k, 1)));
    }
}

// ---- moving

void TVectPicture::BeginMoveObject(TGraphObject* Object)
{
    Object->AssignDrawMode(dmMoving);
    if (std::find(FChangeList.begin(), FChangeList.end(), Object) == FChangeList.end()) FChangeList.push_back(Object);
}

void TVectPicture::MoveSelectionLive()
{
    SetHotSelector(nullptr);
    TUpdateRegion region(false);
    ClearSelectors();
    if (GlobalDrawConfig && GlobalDrawConfig->SelMode == 47 && Copy()) {
        ClearSelection(nullptr, true);
        FPasteAnchor = nullptr;
        PlacePaste(DrawClipboard->Extent.MinX, DrawClipboard->Extent.MaxY);
        ClearSelectors();
        FPasteAnchor = FSelection.empty() ? nullptr : FSelection.front();
    }
    BeginMulSelect();
    TGraphObject* tool = GetToolObject();
    const std::vector<TGraphObject*> movers = tool ? std::vector<TGraphObject*>{tool} : FSelection;
    for (TGraphObject* o : movers)
        if (!OnFrozenLayer(o)) {
            BeginMoveObject(o);
            o->AddBounds(region);
        }
    for (TGraphObject* o : movers)
        if (!OnFrozenLayer(o)) o->Select();
    if (!region.IsEmpty()) {
        const int32_t s = GlobalDrawConfig ? GlobalDrawConfig->GetSnapStep() : 0;
        FMoveLimits = TRect{CheckedIntAdd(region.MinX, s), CheckedIntAdd(region.MinY, s),
                            CheckedIntSub(region.MaxX, s), CheckedIntSub(region.MaxY, s)};
    }
    if (!tool) RepaintWindows();
    FPendingMove = TPoint{0, 0};
}

void TVectPicture::PaintChangedInWindows()
{
    for (TObject* w : std::vector<TObject*>(FWindows))
        if (auto* window = dynamic_cast<TDrawWnd*>(w)) PaintChangedInWindow(window);
    const int32_t limit = 2 * (DrawAreaLimit > 0 ? DrawAreaLimit : 32000);
    EngineClipRect = TRect{-limit, -limit, limit, limit};
}

void TVectPicture::PaintChangedInWindow(TDrawWnd* Window)
{
    if (Window) Window->DrawChangedObjects();
}

void TVectPicture::PaintChangedHighlight(TCanvas& DC)
{
    if (FGripsFrozen) return;
    TValueScope<TCanvas*> text(EngineTextDC, &DC);
    for (TGraphObject* o : FChangeList) {
        TLayer* layer = o->GetLayer();
        if (o->GetDrawMode() == dmMoving && layer && layer->GetVisible()) o->PaintObject(DC, -1);
    }
}

namespace {
// A pending offset and a new one of the other sign settle first.
void Settle(int32_t& Pending, int32_t& D)
{
    if ((Pending > 0 && D < 0) || (Pending < 0 && D > 0)) {
        const int32_t sum = CheckedIntAdd(Pending, D);
        if ((sum > 0) == (Pending > 0) && sum != 0) {
            Pending = sum;
            D = 0;
        } else {
            D = sum;
            Pending = 0;
        }
    }
}

void ClampAxis(int32_t Low, int32_t High, int32_t Limit, int32_t& Pending, int32_t& D)
{
    const int32_t half = RoundRealToInt(Limit / 2.0);
    const int32_t H = DrawAreaHalfLimit > 0 ? DrawAreaHalfLimit : 16000;
    if (int64_t(Low) + D < 5 - H) {
        Pending = CheckedIntAdd(Pending, static_cast<int32_t>(int64_t(Low) + D + H));
        D = 5 - H - Low;
    } else if (int64_t(High) + D > half - 5) {
        Pending = CheckedIntAdd(Pending, static_cast<int32_t>(int64_t(High) + D - half));
        D = half - High - 5;
    }
}
}  // namespace

void TVectPicture::ClampMoveOffset(int32_t& DX, int32_t& DY)
{
    Settle(FPendingMove.X, DX);
    Settle(FPendingMove.Y, DY);
    ClampAxis(FMoveLimits.Left, FMoveLimits.Right, FXLimit, FPendingMove.X, DX);
    ClampAxis(FMoveLimits.Top, FMoveLimits.Bottom, FYLimit, FPendingMove.Y, DY);
    FMoveLimits.Left = CheckedIntAdd(FMoveLimits.Left, DX);
    FMoveLimits.Right = CheckedIntAdd(FMoveLimits.Right, DX);
    FMoveLimits.Top = CheckedIntAdd(FMoveLimits.Top, DY);
    FMoveLimits.Bottom = CheckedIntAdd(FMoveLimits.Bottom, DY);
}

void TVectPicture::FinishMove()
{
    struct TEnd {
        TVectPicture* P;
        ~TEnd()
        {
            P->FChangeList.clear();
            P->Modified = true;
        }
    } end{this};
    TUpdateRegion region(false);
    {
        jwgraph::TKeepValue<bool> batch(BatchPaint, true);
        // The outlines the drag left in the windows go first.
        PaintChangedInWindows();
        ClearSelectors();
        FGripsFrozen = true;
        TGraphObject* tool = GetToolObject();
        const std::vector<TGraphObject*> movers = tool ? std::vector<TGraphObject*>{tool} : FSelection;
        for (TGraphObject* o : movers)
            if (!OnFrozenLayer(o)) {
                o->AddBounds(region);
                o->Deselect();
            }
        for (TGraphObject* o : movers)
            if (!OnFrozenLayer(o)) o->SetDrawMode(dmSelected);
        FGripsFrozen = false;
        for (TGraphObject* o : FChangeList) AddChanged(o);
        UpdateChanged(&region);
        EndMulSelect();
        if (!tool)
            if (TGraphObject* single = GetSingleSelected()) {
                single->HighlightAndRefresh();
                if (FPasteAnchor && FPasteAnchor != single) DoObjectSelChange(FPasteAnchor, true, true);
            }
    }
    RepaintWindows();
}

// ---- deleting

void TVectPicture::RecordMove(int32_t DX, int32_t DY)
{
    // A drag that ends where it began leaves no step.
    if ((DX == 0 && DY == 0) || !IsUndoRecording()) return;
    auto* step = new jwgraph::TUndoMove(CheckedIntSub(0, DX), CheckedIntSub(0, DY));
    FUndo->Add(step);
    step->CollectSelection(this);
}

void TVectPicture::FreeObject(TGraphObject* Object)
{
    if (!Object) return;
    ForgetObject(Object);
    Object->Detach();
    delete Object;
    Modified = true;
}

namespace {
// A group goes with its members.
void FreeWithMembers(TVectPicture* Picture, TGraphObject* Object)
{
    if (auto* g = dynamic_cast<TGroupObject*>(Object)) {
        const std::vector<TGraphObject*> members(g->Members());
        g->Detach();
        for (TGraphObject* m : members) FreeWithMembers(Picture, m);
    }
    Picture->ForgetObject(Object);
    Object->Detach();
    delete Object;
}
}  // namespace

void TVectPicture::DeleteObject(TGraphObject* Object, bool JoinToLast, bool RecordUndo, bool ClearGrips)
{
    if (FReadOnly || FDisplayMode == 1 || !Object || OnFrozenLayer(Object)) return;
    const bool isTool = Object == GetToolObject();
    bool made = false;
    if (RecordUndo && IsUndoRecording() && !jwgraph::CurrentCollectingStep && !isTool) {
        std::unique_ptr<jwgraph::TUndoItem> step = CreateDeleteStep(1);
        jwgraph::CurrentCollectingStep = step.get();
        made = true;
        if (JoinToLast)
            FUndo->AddToLast(step.release());
        else
            FUndo->Add(step.release());
    }
    struct TEnd {
        TVectPicture* P;
        bool Made;
        ~TEnd()
        {
            if (Made) jwgraph::CurrentCollectingStep = nullptr;
            P->Modified = true;
            P->RepaintWindows();
        }
    } end{this, made};
    if (ClearGrips) ClearSelectors();
    ForgetObject(Object);
    if (RecordUndo && jwgraph::CurrentCollectingStep && !isTool) {
        jwgraph::CurrentCollectingStep->AddObject(Object);
        return;
    }
    TGraphObject* underTool = GlobalDrawConfig ? GlobalDrawConfig->ContextObject : nullptr;
    if (GlobalDrawConfig && underTool == Object) GlobalDrawConfig->ContextObject = nullptr;
    FreeWithMembers(this, Object);
}

void TVectPicture::DeleteSelectedObjects()
{
    if (!CanDelete()) return;
    // A synchronise source that is about to go is given up.
    if (GlobalDrawConfig && GlobalDrawConfig->SelMode == 49) StartSynchroTool();
    ClearSelectors();
    FFoundObject = nullptr;
    FPasteAnchor = nullptr;
    for (TObject* w : FWindows)
        if (auto* window = dynamic_cast<TDrawWnd*>(w)) window->HideCursor();
    const auto n = static_cast<int32_t>(FSelection.size());
    jwgraph::TLongEdit progress(n >= 101, 67690);
    if (n > 1) BeginMulSelect();
    struct TEnd {
        TVectPicture* P;
        bool Many;
        ~TEnd()
        {
            P->Deleting = false;
            P->BatchPaint = false;
            if (Many) P->EndMulSelect();
        }
    } end{this, n > 1};
    Deleting = n < InvalidateAllFrom();
    BatchPaint = true;
    std::vector<TGraphObject*> kept;
    while (!FSelection.empty()) {
        TGraphObject* o = FSelection.front();
        if (o->IsHeldPart() || !o->CanEdit()) {
            FSelection.erase(FSelection.begin());
            if (!o->IsHeldPart()) kept.push_back(o);
        } else {
            FSelection.erase(FSelection.begin());
            if (jwgraph::CurrentCollectingStep)
                jwgraph::CurrentCollectingStep->AddObject(o);
            else
                FreeWithMembers(this, o);
        }
        progress.Percent(RoundRealToInt((1.0 - double(FSelection.size()) / n) * 100), 5);
    }
    // What could not go stays selected.
    FSelection = kept;
    ClearSelection(nullptr, true);
    Deleting = false;
    BatchPaint = false;
    RepaintWindows();
}

void TVectPicture::DeleteSelection()
{
    if (!CanDelete()) return;
    if (IsUndoRecording()) {
        std::unique_ptr<jwgraph::TUndoItem> step = CreateDeleteStep(static_cast<int32_t>(FSelection.size()));
        jwgraph::CurrentCollectingStep = step.get();
        FUndo->Add(step.release());
    }
    struct TEnd {
        ~TEnd() { jwgraph::CurrentCollectingStep = nullptr; }
    } end;
    DeleteSelectedObjects();
    Modified = true;
}

void FreeGraphObjectViaPicture(TGraphObject* Object)
{
    if (!Object) return;
    TVectPicture* picture = Object->GetPicture();
    jwgraph::TPictureUndo* undo = picture ? picture->GetUndo() : nullptr;
    if (undo) {
        jwgraph::TKeepValue<uint8_t> busy(undo->Busy, 1);
        jwgraph::TKeepValue<jwgraph::TUndoItem*> collecting(jwgraph::CurrentCollectingStep, nullptr);
        undo->ForgetObject(Object);
        picture->ForgetObject(Object);
    }
    Object->Detach();
    delete Object;
}

// ---- the drawing clipboard

bool TVectPicture::Copy()
{
    if (!CanCopy()) return false;
    auto clipboard = std::make_unique<TGraphClipBoard>();
    clipboard->Copy(this);
    SetDrawClipboard(clipboard.release());
    return true;
}

bool TVectPicture::Cut()
{
    if (!CanDelete()) return false;
    Copy();
    DeleteSelection();
    Modified = true;
    return true;
}

void TVectPicture::PlacePaste(int32_t X, int32_t Y)
{
    if (!DrawClipboard) return;
    ClearSelection(nullptr, true);
    BeginMulSelect();
    struct TEnd {
        TVectPicture* P;
        ~TEnd() { P->EndMulSelect(); }
    } end{this};
    const TUpdateRegion& r = DrawClipboard->Extent;
    const int32_t H = DrawAreaHalfLimit > 0 ? DrawAreaHalfLimit : 16000;
    int32_t ox = 0, oy = 0;
    if (X != EmptyInt) {
        const int32_t w = CheckedIntSub(r.MaxX, r.MinX);
        if (int64_t(X) + w >= int64_t(FXLimit) - H) X = static_cast<int32_t>(int64_t(FXLimit) - H - w - 1);
        ox = CheckedIntSub(X, r.MinX);
    }
    if (Y != EmptyInt) {
        const int32_t h = CheckedIntSub(r.MaxY, r.MinY);
        if (int64_t(Y) - h <= -H) Y = h - H + 1;
        oy = CheckedIntSub(Y, r.MaxY);
    }
    DrawClipboard->PasteOffset = TPoint{ox, oy};
    DrawClipboard->Paste(this, false, false, false, nullptr);
    Modified = true;
    if (LayersAddedOnPaste && OnAddedLayersDuringPaste) OnAddedLayersDuringPaste(this);
}

bool TVectPicture::MirrorCopy(int32_t Side)
{
    if (!CanMirrorCopy()) return false;
    auto clipboard = std::make_unique<TGraphClipBoard>();
    clipboard->Copy(this);
    SetDrawClipboard(clipboard.release());
    auto* window = FWindows.empty() ? nullptr : dynamic_cast<TDrawWnd*>(FWindows.front());
    const int32_t grid = window ? window->GetActiveSnapStep() : 1;
    bool done = false;
    switch (Side) {
    case 0: done = DrawClipboard->MirrorLeft(ZeroX, grid); break;
    case 1: done = DrawClipboard->MirrorRight(ZeroX, grid); break;
    case 2: done = DrawClipboard->MirrorTop(ZeroY, grid); break;
    default: done = DrawClipboard->MirrorBottom(ZeroY, grid); break;
    }
    if (!done) return false;
    PlacePaste(DrawClipboard->Extent.MinX, DrawClipboard->Extent.MaxY);
    if (window) window->EnsureRegionVisible(DrawClipboard->Extent);
    MoveSelectionLive();
    FinishMove();
    return true;
}

bool TVectPicture::MirrorCopyToLeft(int32_t) { return MirrorCopy(0); }
bool TVectPicture::MirrorCopyToRight(int32_t) { return MirrorCopy(1); }
bool TVectPicture::MirrorCopyToTop(int32_t) { return MirrorCopy(2); }
bool TVectPicture::MirrorCopyToBottom(int32_t) { return MirrorCopy(3); }

// ---- grouping

void TVectPicture::Group()
{
    if (!CanGroup()) return;
    const std::vector<TGraphObject*> selected(FSelection);
    ClearSelection(nullptr, false);
    auto* group = new TGroupObject(selected);
    FGroups->Add(group);
    SelectObject(group, false);
    if (IsUndoRecording()) FUndo->Add(new jwgraph::TUndoGroup(group));
    Modified = true;
    RepaintWindows();
}

void TVectPicture::Ungroup()
{
    if (!CanUngroup()) return;
    if (IsUndoRecording()) FUndo->Add(new jwgraph::TUndoUnGroup(this));
    UngroupSelected();
    Modified = true;
}

void TVectPicture::UngroupSelected()
{
    std::vector<TGroupObject*> groups;
    for (TGraphObject* o : FSelection)
        if (auto* g = dynamic_cast<TGroupObject*>(o); g && !g->GetGroup()) groups.push_back(g);
    for (TGroupObject* g : groups) {
        const std::vector<TGraphObject*> members(g->Members());
        RemoveFromSelection(g);
        g->AssignDrawMode(dmNormal);
        g->State &= ~gsShownSelected;
        for (TGraphObject* m : members) {
            g->RemoveMember(m);
            m->AssignDrawMode(dmNormal);
            m->Highlight();
        }
        FGroups->Remove(g);
        if (FPasteAnchor == g) FPasteAnchor = nullptr;
        ForgetObject(g);
        // The ungroup step keeps the group; without one it goes.
        if (!jwgraph::UndoHolds(g)) delete g;
    }
    RepaintWindows();
}

void TVectPicture::MoveSelectionToLayer()
{
    if (!CanChangeLayer()) return;
    BeginUpdate();
    struct TEnd {
        TVectPicture* P;
        ~TEnd() { P->EndUpdate(); }
    } end{this};
    TLayer* layer = FDrawingLayer ? EditLayersByName(FDrawingLayer->GetName()) : EditLayers({}, 1);
    if (layer && (layer->Id == 0 || std::find(FLayers.begin(), FLayers.end(), layer) != FLayers.end())) {
        for (TGraphObject* o : std::vector<TGraphObject*>(FSelection))
            if (o->CanEdit() && o->GetLayer() != layer) {
                if (o->GetLayer()) o->GetLayer()->Remove(o);
                layer->Add(o);
            }
        Modified = true;
    }
    RepaintWindows();
}
