// How a graph object's change of look reaches the drawing windows: the draw-mode changes, erasing
// and showing again, and the repaint through the layer or through an update region.
#include "graph/GraphObject.h"

#include <vector>

#include "graph/Layer.h"
#include "graph/Units.h"
#include "graph/VectPicture.h"
#include "graph/VectorSettings.h"

namespace {
// Whether the picture takes repaints now.
bool Repaints(const TVectPicture* Picture) { return Picture && !Picture->IsUpdateLocked() && !Picture->BatchPaint; }

// A state flag set for the length of a call, cleared also when the call fails.
struct TStateFlag {
    uint32_t& State;
    uint32_t Flag;
    TStateFlag(uint32_t& AState, uint32_t AFlag) : State(AState), Flag(AFlag) { State |= Flag; }
    ~TStateFlag() { State &= ~Flag; }
};

// Compared with the result of KindFilterCode. UpdateLinks passes over sub-objects of this kind,
// and BeginMove stops at an object of this kind without going on to its sub-objects.
constexpr int32_t ConnectorKind = 41;
}  // namespace

// The look to draw with, which may differ from the stored FDrawMode. A normal object hidden by its
// owner reports erased while FDrawMode stays normal, so nothing has to be restored once the owner
// shows it again. Other stored modes, such as selected, come through unchanged, and DrawAllNormal
// overrides everything.
uint8_t TGraphObject::GetDrawMode() const
{
    if (DrawAllNormal) return dmNormal;
    if (FDrawMode == dmNormal && GetContainer() && IsHiddenByOwner()) return dmErased;
    return FDrawMode;
}

// Looks at most two containers outward; a hiding container further out has no effect here.
bool TGraphObject::IsHiddenByOwner() const
{
    constexpr int32_t HidingKind = 102;
    if (State & gsNotPainted) return true;
    const TGraphObject* container = GetContainer();
    if (!container) return false;
    if (KindFilterCode(container->ObjClass) == HidingKind) return true;
    const TGraphObject* outer = container->GetContainer();
    return outer && KindFilterCode(outer->ObjClass) == HidingKind;
}

// Changes the stored mode without any repaint, so callers invalidate on their own. The loop relies
// on the owned labels being the first OwnedLabelCount entries of FSubObjects. They receive the
// effective mode: under DrawAllNormal they are stored as normal whatever Mode was.
void TGraphObject::AssignDrawMode(uint8_t Mode)
{
    if (Mode == FDrawMode) return;
    FDrawMode = Mode;
    if (!(FlagWord & gfHasOwnedLabels)) return;
    const int32_t n = OwnedLabelCount();
    for (int32_t i = 0; i < n; ++i) FSubObjects[i]->AssignDrawMode(GetDrawMode());
}

// The full change of look: leaves the old highlight, enters the new mode with its repaint and its
// Entered call, then passes the result on to the parts. Asking for the mode already stored returns
// at once and leaves the parts as they are.
void TGraphObject::SetDrawMode(uint8_t Mode)
{
    const uint8_t before = FDrawMode;
    if (Mode == before) return;
    // A selected object does not take the found look (nor loses its selection to it).
    if (before == dmSelected && Mode == dmFound) return;
    const auto highlighted = [](uint8_t m) { return m == dmSelected || m == dmFoundSelected; };
    // Going between selected and found-selected keeps the highlight, so it is taken off only when
    // the new mode has none.
    if (highlighted(before) && !highlighted(Mode)) {
        Unhighlight();
        RefreshInWindows();
    }
    // Read again because the unhighlighting above may have changed the stored mode.
    const uint8_t now = FDrawMode;
    switch (Mode) {
    case dmNormal:
        ShowNow();
        State &= ~gsShownSelected;
        EnteredNormal();
        break;
    case dmErased: EraseNow(); break;
    case dmSelected:
    case dmFoundSelected:
        if (!highlighted(now)) HighlightAndRefresh();
        // Still needed when the highlight was already on: going from selected to found-selected
        // skips the call above, and the mode is assigned and repainted here.
        if (FDrawMode != Mode) {
            AssignDrawMode(Mode);
            RefreshInWindows();
        }
        if (Mode == dmFoundSelected)
            EnteredFoundSelected();
        else
            EnteredSelected();
        // Only the change to normal clears this flag here. Erasing, finding and moving leave it
        // set, which lets ReapplyDrawState bring the selection back afterwards.
        State |= gsShownSelected;
        break;
    case dmFound:
        AssignDrawMode(dmFound);
        RefreshInWindows();
        EnteredFound();
        break;
    case dmMoving: BeginMoveRepaint(); break;
    default: break;
    }
    // The parts follow the effective mode, not Mode: if this object is set to normal inside a
    // hiding container, its parts are told to be erased.
    for (int32_t i = 0; i < GetSubObjectCount(); ++i)
        if (TGraphObject* part = GetSubObject(i)) part->SetDrawMode(GetDrawMode());
}

// Chooses between selected and normal by gsShownSelected alone, so a found or moving look is not
// kept.
void TGraphObject::ReapplyDrawState()
{
    TStateFlag redrawing(State, gsRedrawing);
    SetDrawMode((State & gsShownSelected) ? dmSelected : dmNormal);
}

// Unlike UpdateLinks, this goes ahead during BatchPaint and invalidates this object only, not its
// sub-objects.
void TGraphObject::RefreshInWindows()
{
    TVectPicture* picture = GetPicture();
    if (!picture || picture->IsUpdateLocked() || !FLayer) return;
    TStateFlag redrawing(State, gsRedrawing);
    FLayer->InvalidateObject(this);
}

void TGraphObject::UpdateLinks()
{
    TVectPicture* picture = GetPicture();
    if (!Repaints(picture)) return;
    try {
        if (FLayer) FLayer->InvalidateObject(this);
        // Walks a copy, so a change to FSubObjects during the invalidation cannot break the loop.
        for (TGraphObject* o : std::vector<TGraphObject*>(FSubObjects))
            if (!o->GetGroup() && KindFilterCode(o->ObjClass) != ConnectorKind)
                if (TLayer* layer = o->GetLayer()) layer->InvalidateObject(o);
        if (FDrawMode != dmMoving) return;
        // A part lying on another picture is drawn moving here, where its block is.
        for (int32_t i = 0; i < GetSubObjectCount(); ++i) {
            TGraphObject* part = GetSubObject(i);
            if (!part || part->GetPicture() == picture) continue;
            TLayer* layer = part->FLayer;
            const int32_t x = part->X, y = part->Y;
            const uint8_t mode = part->FDrawMode;
            // Puts the borrowed layer, place and mode back at the end of each pass, also when the
            // sums or the nested call throw.
            struct TPutBack {
                TGraphObject* Part;
                TLayer* Layer;
                int32_t X, Y;
                uint8_t Mode;
                ~TPutBack()
                {
                    Part->FLayer = Layer;
                    Part->X = X;
                    Part->Y = Y;
                    Part->FDrawMode = Mode;
                }
            } back{part, layer, x, y, mode};
            part->FLayer = FLayer;
            // The part's coordinates count from this object: a part at 30 in a block at 1000 is
            // repainted at 1030.
            part->X = CheckedIntAdd(x, X);
            part->Y = CheckedIntAdd(y, Y);
            part->FDrawMode = dmMoving;
            part->UpdateLinks();
        }
    } catch (...) {
        // An object that cannot be drawn leaves its layer rather than failing every repaint.
        AssignLayer(nullptr);
    }
}

// Marks without repainting, and reaches the direct sub-objects plus any owned labels of theirs;
// EraseInRegion goes down through all levels.
void TGraphObject::MarkErased()
{
    if (FDrawMode == dmErased) return;
    AssignDrawMode(dmErased);
    for (TGraphObject* o : FSubObjects) o->AssignDrawMode(dmErased);
}

// The bounds are collected before the mode changes, while the object still stands as the windows
// show it. With EngineUpdateRegion set, the area is only added there and its invalidation is left
// to the holder of that region.
void TGraphObject::EraseNow()
{
    if (GetDrawMode() == dmErased) return;
    if (EngineUpdateRegion) {
        AddBounds(*EngineUpdateRegion);
        MarkErased();
        return;
    }
    TUpdateRegion region(false);
    AddBounds(region);
    MarkErased();
    UpdateLinks();
    region.InvalidateWindows(GetPicture());
}

// The outermost call passes no region and makes its own; nested calls add to that one, so the
// windows are invalidated once, after the whole tree is marked.
void TGraphObject::EraseInRegion(TUpdateRegion* Region)
{
    TVectPicture* picture = GetPicture();
    if (!picture || picture->BatchPaint) return;
    TUpdateRegion own(false);
    TUpdateRegion& region = Region ? *Region : own;
    AddBounds(region);
    AssignDrawMode(dmErased);
    UpdateLinks();
    for (TGraphObject* o : std::vector<TGraphObject*>(FSubObjects)) o->EraseInRegion(&region);
    if (!Region) own.InvalidateWindows(picture);
}

void TGraphObject::MarkNormal()
{
    if (GetDrawMode() == dmNormal) return;
    AssignDrawMode(dmNormal);
    // Only erased sub-objects come back; a selected or found one keeps its look.
    for (TGraphObject* o : FSubObjects)
        if (o->GetDrawMode() == dmErased) o->AssignDrawMode(dmNormal);
}

void TGraphObject::ShowNow()
{
    if (GetDrawMode() == dmNormal) return;
    MarkNormal();
    UpdateLinks();
}

// With a picture the change of mode is left to BeginMoveObject; without one the mode is just
// stored. Sub-objects follow, except those of a connector.
void TGraphObject::BeginMove()
{
    if (FDrawMode == dmMoving) return;
    if (TVectPicture* picture = GetPicture())
        picture->BeginMoveObject(this);
    else
        AssignDrawMode(dmMoving);
    if (KindFilterCode(ObjClass) == ConnectorKind) return;
    for (TGraphObject* o : std::vector<TGraphObject*>(FSubObjects)) o->BeginMove();
}

void TGraphObject::BeginMoveRepaint()
{
    if (FDrawMode == dmMoving) return;
    TUpdateRegion region(true);
    // Taken before the move begins, so that the place being left is redrawn.
    AddBounds(region);
    BeginMove();
    region.InvalidateWindows(GetPicture());
}

// Records the old place at once, so it must be made before the object changes. Nothing is
// invalidated until Finish is called.
TPlaceRepaint::TPlaceRepaint(TGraphObject& AObject) : FObject(AObject), FRegion(std::make_unique<TUpdateRegion>(true))
{
    FObject.AddBounds(*FRegion);
}

TPlaceRepaint::~TPlaceRepaint() = default;

void TPlaceRepaint::Finish(bool WithNewPlace, bool DrawAnew)
{
    // An object moved from 0..10 to 50..60 needs both places redrawn: the first was added on
    // construction, the second is added here.
    if (WithNewPlace) FObject.AddBounds(*FRegion);
    FRegion->InvalidateWindows(FObject.GetPicture());
    if (DrawAnew) FObject.UpdateLinks();
}
