// The picture document: creation and destruction, its settings, windows, events and the
// operations on all its objects.
#include <algorithm>

#include "foundation/TextToValue.h"
#include "foundation/ObjStream.h"

#include "datafw/LookUp.h"
#include "graph/DrawToolState.h"
#include "graph/DMGraph.h"
#include "graph/DrawWnd.h"
#include "foundation/GlobalDrawConfig.h"
#include "graph/GraphObject.h"
#include "graph/GroupObject.h"
#include "graph/Layer.h"
#include "graph/Selector.h"
#include "graph/Units.h"
#include "graph/PictureUndo.h"
#include "graph/VectPicture.h"
#include "graph/VectPlotDataLink.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/rtl/RtlMath.h"

// --- TView ---

TView::TView(TObjectStream& S)
{
    // Reads the fields in the order Store writes them, the name first and then the numbers. A
    // change to one side must be made in the other, or everything read after it in the stream
    // shifts.
    Name = S.ReadStr();
    for (int32_t& v : Values) v = S.ReadInteger();
}

void TView::Store(TObjectStream& S) const
{
    S.WriteStr(Name);
    for (int32_t v : Values) S.WriteInteger(v);
}

// --- creation and destruction ---

void TVectPicture::SetupFixedLayer(TLayer& Layer, const char* Name)
{
    // The first letter of Name picks the colours: G takes a pen colour, S a brush colour, L both.
    // Without a global configuration the layer keeps the colours it has, but L still gets pen
    // width 0.
    Layer.SetName(Name);
    Layer.SetPicture(this);
    const TGlobalDrawConfig* cfg = GlobalDrawConfig;
    if (Name[0] == 'G' && cfg) Layer.SetPenColor(cfg->GroupFrameColor);
    if (Name[0] == 'S' && cfg) Layer.SetBrushColor(cfg->SelectorColor);
    if (Name[0] == 'L') {
        if (cfg) Layer.SetBrushColor(cfg->ConnectorBrushColor);
        if (cfg) Layer.SetPenColor(cfg->ConnectorPenColor);
        Layer.SetPenWidth(0);
    }
}

TVectPicture::TVectPicture(TComponent* AOwner, TLoading) : TCustomVectPicture(AOwner)
{
    // Only the loading state is set here. The fixed layers and the undo lists are not created, so
    // later code can meet null pointers for them, which is why DestroyContents tests each one.
    StateWord |= psLoading;
}

TVectPicture::TVectPicture(TComponent* AOwner) : TCustomVectPicture(AOwner)
{
    FGroups = std::make_unique<TLayer>();
    SetupFixedLayer(*FGroups, "G");
    FSelectors = std::make_unique<TLayer>();
    SetupFixedLayer(*FSelectors, "S");
    FConnectors = std::make_unique<TLayer>();
    SetupFixedLayer(*FConnectors, "L");
    BeginUpdate();
    try {
        // In the designer no default layer is made. Otherwise it is created while FUndo is still
        // null, so IsUndoRecording answers false and this first layer is not taken for an edit.
        if (!HasState(csDesigning)) {
            EnsureDefaultLayer();
            SetDrawingLayer(FDefaultLayer);
        }
    } catch (...) {
        EndUpdate();
        // C++ runs no destructor for an object whose constructor threw, so the contents held by
        // raw pointers have to be released here before the exception goes on.
        DestroyContents();
        throw;
    }
    EndUpdate();
    FXLimit = FYLimit = DrawAreaLimit > 0 ? DrawAreaLimit : 32000;
    FUndo = new jwgraph::TPictureUndo(this, this);
    FRedo = new jwgraph::TPictureUndo(this, this);
    WaitingForConnectionOn = true;
}

void TVectPicture::DestroyContents()
{
    // Called by the destructor and by a failed constructor, so every step has to accept members
    // that were never filled.
    StateWord |= psDestroying;
    FreeTimers();
    // A list is deleted only when this picture owns it. One that belongs to something else is
    // merely let go by the null assignment below.
    if (FUndo && FUndo->Owner == this) delete FUndo;
    if (FRedo && FRedo->Owner == this) delete FRedo;
    FUndo = FRedo = nullptr;
    if (FPlotData) FPlotData->RemovePicture(this);
    // Pointers and lists that refer to objects are emptied before the layers holding those objects
    // are deleted, so that nothing reached during the deletion finds a stale one.
    FCurLayer = nullptr;
    FHotSelector = nullptr;
    FFoundObject = nullptr;
    FPasteAnchor = nullptr;
    ClearSelectorsQuiet();
    for (TSelector* g : FGrips) delete g;
    FGrips.clear();
    FSelection.clear();
    FChangeList.clear();
    FWaitingForConnection.clear();
    FDrawingLayer = FDefaultLayer = FCommandLayer = nullptr;
    // Objects first leave what they belong to: connectors, then the layers, then the groups.
    for (TLayer* fixed : {FConnectors.get(), FGroups.get(), FSelectors.get()})
        if (fixed) fixed->SetPicture(nullptr);
    FConnectors.reset();
    std::vector<TLayer*> layers;
    // The list is moved to a local first, so code that runs while a layer is being deleted sees an
    // empty FLayers instead of one with freed entries.
    layers.swap(FLayers);
    FNumberIndex.clear();
    for (TLayer* l : layers) {
        l->SetPicture(nullptr);
        delete l;
    }
    FGroups.reset();
    FSelectors.reset();
    FWindows.clear();
    FViews.reset();
    // The global configuration outlives the picture and must not keep pointing to it.
    if (GlobalDrawConfig && GlobalDrawConfig->LayerBoxPicture == this) GlobalDrawConfig->LayerBoxPicture = nullptr;
}

TVectPicture::~TVectPicture()
{
    if (EngineCurrentPicture == this) EngineCurrentPicture = nullptr;
    // Must run while the picture's members still exist, since other components are told here that
    // it is going.
    Destroying();
    FWindows.clear();
    DestroyContents();
}

void TVectPicture::Loaded()
{
    TComponent::Loaded();
    // Replaces limits that are missing or negative after loading. Positive values stay as read,
    // even those ClampLimit would reduce.
    if (FXLimit <= 0) FXLimit = DrawAreaLimit;
    if (FYLimit <= 0) FYLimit = DrawAreaLimit;
}

// --- settings ---

void TVectPicture::SetReadOnly(bool Value)
{
    if (Value == FReadOnly) return;
    // Stored before the lists are dropped, because SetUndoEnabled and SetRedoEnabled consult it.
    // Going back to writable does not recreate the lists; a caller that wants them has to enable
    // them again.
    FReadOnly = Value;
    if (Value) {
        SetUndoEnabled(false);
        SetRedoEnabled(false);
    }
}

namespace {
void SetUndoList(TVectPicture* Picture, jwgraph::TPictureUndo*& List, bool Wanted)
{
    // List is a reference to the picture's own member, so creating or dropping a list takes effect
    // there. An existing list that is still wanted stays with its entries.
    if (Wanted && !List) List = new jwgraph::TPictureUndo(Picture, Picture);
    if (!Wanted && List) {
        if (List->Owner == Picture) delete List;
        List = nullptr;
    }
}
}  // namespace

void TVectPicture::SetUndoEnabled(bool Value)
{
    // Read-only wins: asking for undo on a read-only picture removes the list instead of creating
    // one.
    SetUndoList(this, FUndo, Value && !FReadOnly);
    // Undoing an edit is what connects the waiting objects again: the list lives with the undo list.
    WaitingForConnectionOn = FUndo != nullptr;
    if (!WaitingForConnectionOn) FWaitingForConnection.clear();
}
void TVectPicture::SetRedoEnabled(bool Value) { SetUndoList(this, FRedo, Value && !FReadOnly); }

// Without a list both this and IsUndoBusy are false, so one is not the opposite of the other.
bool TVectPicture::IsUndoRecording() const { return FUndo && !FUndo->Busy; }
bool TVectPicture::IsUndoBusy() const { return FUndo && FUndo->Busy; }

void TVectPicture::ClearUndo()
{
    // A busy list is left alone because its entries are in use, and a list owned elsewhere is not
    // this picture's to empty.
    if (FUndo && FUndo->Owner == this && !FUndo->Busy) FUndo->Clear();
}

void TVectPicture::ClearRedo()
{
    if (FRedo && FRedo->Owner == this && !FRedo->Busy) FRedo->Clear();
}

void TVectPicture::SetStoreViews(bool Value)
{
    if (Value == GetStoreViews()) return;
    if (Value) {
        // Whether the vector exists is itself the setting, so an empty one still means that views
        // are stored. Switching off discards those already collected.
        FViews = std::make_unique<std::vector<TView>>();
        FViews->reserve(2);
    } else {
        FViews.reset();
    }
}

namespace {
// Zero, negative and too large values all give the full DrawAreaLimit, so -5 and DrawAreaLimit + 1
// have the same result.
int32_t ClampLimit(int32_t Value) { return Value <= 0 || Value > DrawAreaLimit ? DrawAreaLimit : Value; }
}  // namespace

void TVectPicture::SetXLimit(int32_t Value)
{
    // The comparison uses the clamped value, so repeated out-of-range requests do not lay the
    // windows out again.
    const int32_t v = ClampLimit(Value);
    if (v == FXLimit) return;
    FXLimit = v;
    RefreshWindowsLayout();
}

void TVectPicture::SetYLimit(int32_t Value)
{
    const int32_t v = ClampLimit(Value);
    if (v == FYLimit) return;
    FYLimit = v;
    RefreshWindowsLayout();
}

void TVectPicture::RefreshWindowsLayout()
{
    LayoutRequests += WindowCount();
    // Goes through a copy, since a window that reacts may register or remove itself, which would
    // invalidate iterators into FWindows.
    for (TObject* w : std::vector<TObject*>(FWindows))
        if (auto* wnd = dynamic_cast<TDrawWnd*>(w)) {
            wnd->UpdateScrollRanges();
            wnd->ReapplyScale();
        }
}

bool TVectPicture::SetZeroPos(int32_t X, int32_t Y)
{
    // The result tells the caller whether the zero point moved. On a change the event fires before
    // the rulers are updated.
    if (X == ZeroX && Y == ZeroY) return false;
    ZeroX = X;
    ZeroY = Y;
    if (OnZeroPosChange) OnZeroPosChange(this, X, Y);
    for (TObject* w : FWindows)
        if (auto* wnd = dynamic_cast<TDrawWnd*>(w)) wnd->SetRulerZeros();
    return true;
}

void TVectPicture::SetDisplayMode(uint8_t Mode)
{
    if (Mode == FDisplayMode) return;
    FDisplayMode = Mode;
    BeginUpdate();
    try {
        ClearSelectors();
        // Selectors are shown in mode 0 only. The update lock holds from clearing the old ones
        // until this is set, and is released on the error path too.
        FSelectors->SetFVisible(Mode == 0);
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

TBitmap* TVectPicture::GetPictureTypeBitmap() const
{
    // Kind is an index into the lookup, so with 5 entries the values 0 to 4 are valid and 5 gives
    // null.
    if (!DM_Graph || !DM_Graph->LUp_PictureType || Kind >= DM_Graph->LUp_PictureType->Count()) return nullptr;
    return DM_Graph->LUp_PictureType->GetItem(Kind)->GetGlyph();
}

// --- windows ---

void TVectPicture::AddWindow(TObject* Window)
{
    // A window is listed once however often it is added, so a single RemoveWindow is enough to
    // take it out.
    if (!Window || std::find(FWindows.begin(), FWindows.end(), Window) != FWindows.end()) return;
    FWindows.push_back(Window);
    StartTimers();
}

void TVectPicture::RemoveWindow(TObject* Window)
{
    const auto it = std::find(FWindows.begin(), FWindows.end(), Window);
    if (it == FWindows.end()) return;
    FWindows.erase(it);
    if (!IsUpdateLocked() && !BatchPaint) ++RepaintRequests;
    // The timers live only while a window is registered; the next AddWindow creates them again.
    if (FWindows.empty()) FreeTimers();
}

void TVectPicture::RepaintWindows()
{
    // A request made during an update lock or batch painting is dropped here, not queued.
    if (IsUpdateLocked() || BatchPaint) return;
    RepaintRequests += WindowCount();
    for (TObject* w : std::vector<TObject*>(FWindows))
        if (auto* wnd = dynamic_cast<TDrawWnd*>(w)) wnd->Repaint();
}

void TVectPicture::InvalidateWindows()
{
    for (TObject* w : std::vector<TObject*>(FWindows))
        if (auto* wnd = dynamic_cast<TControl*>(w)) wnd->Invalidate();
}

void TVectPicture::StartTimers()
{
    const TGlobalDrawConfig* cfg = GlobalDrawConfig;
    if (!FDrawDelayTimer) {
        FDrawDelayTimer = new TTimer(nullptr);
        FDrawDelayTimer->SetEnabled(false);
        FDrawDelayTimer->SetInterval(cfg ? cfg->DrawDelay : 150);
        // The handler switches its own timer off, so each start gives one tick. It captures the
        // picture, so the timer must be freed before the picture is. The interval falls back to
        // 150 ms without a configuration.
        FDrawDelayTimer->OnTimer = [this](TObject*) { FDrawDelayTimer->SetEnabled(false); };
    }
    if (!FPanTimer) {
        FPanTimer = new TTimer(nullptr);
        FPanTimer->SetEnabled(false);
        FPanTimer->SetInterval(cfg ? cfg->PanTimerInterval : 2000);
        FPanTimer->OnTimer = [this](TObject*) { FPanTimer->SetEnabled(false); };
    }
}

void TVectPicture::FreeTimers()
{
    delete FDrawDelayTimer;
    delete FPanTimer;
    FDrawDelayTimer = FPanTimer = nullptr;
}

// --- events ---

void TVectPicture::SetCurLayer(TLayer* Layer)
{
    if (Layer == FCurLayer) return;
    // Set before the event, so a handler that asks for the current layer gets the new one.
    FCurLayer = Layer;
    if (OnCurLayerChange) OnCurLayerChange(this, Layer);
}

void TVectPicture::BeginMulSelect()
{
    FMulSelect = true;
    if (OnBeginMulSelect) OnBeginMulSelect(this);
}

void TVectPicture::EndMulSelect()
{
    FMulSelect = false;
    if (OnEndMulSelect) OnEndMulSelect(this);
}

void TVectPicture::DoObjectSelChange(TGraphObject* Object, bool Selected, bool SetTabIndexifComplex)
{
    if (OnObjectSelChange) OnObjectSelChange(this, Object, Selected, SetTabIndexifComplex);
}

TGraphObject* TVectPicture::GetConnectedToObjectForObject(TGraphObject* Object, int32_t X, int32_t Y)
{
    // Stays null unless a handler fills it in, so no handler means no connection.
    TGraphObject* found = nullptr;
    if (OnGetConnectedToObjectForObject) OnGetConnectedToObjectForObject(this, Object, X, Y, found);
    return found;
}

// --- whole object set ---

void TVectPicture::CopyTo(TVectPicture*& Target)
{
    // With a null Target a new picture is created and handed back through the reference, and the
    // caller has to delete it. An existing one loses its layers first.
    if (!Target)
        Target = new TVectPicture(nullptr);
    else
        Target->ClearLayers(false);
    Target->Catalog = Catalog;
    Target->BeginUpdate();
    try {
        Target->SetNameStr(FNameStr);
        Target->Kind = Kind;
        Target->SetXLimit(FXLimit);
        Target->SetYLimit(FYLimit);
        Target->FForResults = FForResults;
        Target->StateWord = StateWord;
        std::vector<TLayer*>& into = Target->FLayers;
        // Marks where the copied layers begin. If the target already holds 1 layer and the copies
        // add 2, only indexes 1 and 2 are attached below.
        const size_t before = into.size();
        const auto copyLayer = [&](TLayer* L) {
            for (int32_t i = 0; i < L->Count(); ++i) {
                TGraphObject* o = L->Object(i);
                // An object with an owner is passed over, so copying starts only from the
                // outermost objects.
                if (o->GetOwner()) continue;
                TGraphObject* copy = nullptr;
                o->CopyTo(&into, Target, copy);
            }
        };
        for (TLayer* l : FLayers) copyLayer(l);
        // Layers the copies made join the target's list as they were added.
        for (size_t i = before; i < into.size(); ++i) into[i]->SetPicture(Target);
        // Assigned directly, so OnCurLayerChange is not raised for the copy.
        if (!Target->FCurLayer && !into.empty()) Target->FCurLayer = into.front();
    } catch (...) {
        Target->EndUpdate();
        throw;
    }
    Target->EndUpdate();
}

TGraphObject* TVectPicture::FindObjectById(int32_t Id) const
{
    // Searches the ordinary layers in list order and returns the first match; groups, connectors
    // and selectors are not searched.
    for (TLayer* l : FLayers)
        if (TGraphObject* o = l->FindById(Id)) return o;
    return nullptr;
}

void TVectPicture::ClearAllObjects()
{
    // Selectors, selection and remembered pointers go first, as they refer to objects the layers
    // are about to drop. The layers themselves remain. The undo lists come last, so anything
    // recorded during the clearing goes too.
    ClearSelectors();
    FSelection.clear();
    FChangeList.clear();
    FWaitingForConnection.clear();
    FFoundObject = nullptr;
    FPasteAnchor = nullptr;
    for (TLayer* l : FLayers) l->Clear();
    FGroups->Clear();
    FConnectors->Clear();
    ClearUndo();
    ClearRedo();
}

void TVectPicture::AddConnector(TGraphObject* Connector)
{
    if (!Connector) return;
    // A connector that already sits in a layer stays there, which keeps it from being listed
    // twice.
    if (!Connector->GetLayer()) FConnectors->Add(Connector);
}

void TVectPicture::MirrorAllX(int32_t X)
{
    for (TLayer* l : FLayers) l->MirrorX(X);
}

void TVectPicture::MirrorAllY(int32_t Y)
{
    for (TLayer* l : FLayers) l->MirrorY(Y);
}

void TVectPicture::ScaleAll(double A, double B)
{
    for (TLayer* l : FLayers) l->Scale(A, B);
    FConnectors->Scale(A, B);
    FGroups->Scale(A, B);
    // The zero point follows the drawing by factor B: 100 with B = 1.5 becomes 150.
    ZeroX = RoundRealToInt(ZeroX * B);
    ZeroY = RoundRealToInt(ZeroY * B);
}

void TVectPicture::ShiftAllObjects(int32_t DX, int32_t DY)
{
    std::vector<TLayer*> all(FLayers);
    // The fixed layers are shifted too, so frames, connectors and selection marks stay with their
    // objects. All three must exist by now.
    all.insert(all.end(), {FGroups.get(), FConnectors.get(), FSelectors.get()});
    for (TLayer* l : all)
        for (int32_t i = 0; i < l->Count(); ++i) {
            TGraphObject* o = l->Object(i);
            o->X = CheckedIntAdd(o->X, DX);
            o->Y = CheckedIntAdd(o->Y, DY);
        }
}


