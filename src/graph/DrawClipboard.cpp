/*
 * Keeps copies of drawing objects in layers of its own, with groups in a separate layer, and
 * pastes, shifts or mirrors them. Copy and CopyAll pass each object through CopyObject, which
 * leaves out those that another object brings along and gathers the bounds in Extent. RawExtent
 * keeps the bounds before any rounding to the snap grid, and Mirror works from it. Paste copies
 * the stored objects again into the picture, so the clipboard keeps its contents and can be pasted
 * repeatedly.
 */
#include "graph/DrawClipboard.h"

#include <algorithm>

#include "foundation/TextToValue.h"
#include "foundation/MsgBox.h"
#include "foundation/NumUtils.h"
#include "graph/DrawWnd.h"
#include "foundation/GlobalDrawConfig.h"
#include "graph/GroupObject.h"
#include "graph/Layer.h"
#include "graph/PictureUndo.h"
#include "foundation/PlaneGeometry.h"
#include "graph/Units.h"
#include "graph/VectPicture.h"
#include "platform/rtl/RtlMath.h"

TGraphClipBoard* DrawClipboard = nullptr;
TLayer* CopyGroupsLayer = nullptr;

void SetDrawClipboard(TGraphClipBoard* Clipboard)
{
    // The clipboard is owned here and the old one is deleted on replacement. Without this test,
    // setting the current one again would delete it and keep a dangling pointer.
    if (Clipboard == DrawClipboard) return;
    delete DrawClipboard;
    DrawClipboard = Clipboard;
}

namespace {

// The object copied with a copy mode set on it for the copy, and onto the groups layer given.
TGraphObject* CopyInMode(TGraphObject* Object, uint32_t Mode, TLayer* Groups, std::vector<TLayer*>& Layers,
                         TVectPicture* Picture)
{
    // CopyTo has no parameter for the groups layer or the mode, so they reach it through this
    // global and through the source's own State bits, with the mode added to the bits already set.
    jwgraph::TKeepValue<TLayer*> groups(CopyGroupsLayer, Groups);
    jwgraph::TKeepValue<uint32_t> state(Object->State, Object->State | Mode);
    TGraphObject* copy = nullptr;
    Object->CopyTo(&Layers, Picture, copy);
    return copy;
}

// Copied or pasted by their group, their container or the object they refer to.
bool CopiedByOther(TGraphObject* O) { return O->GetGroup() || O->GetContainer() || O->GetOwner(); }

// x moved outward to the grid anchored at the origin.
int32_t GridDown(int32_t V, int32_t Origin, int32_t G)
{
    // Rounding finds the nearest node, which may lie above the value and is then moved one step
    // back. With origin 0 and step 10, 23 gives 20, and 27 first gives 30, then 20. The step must
    // not be 0.
    const int32_t m = CheckedIntAdd(Origin, CheckedIntMul(G, RoundRealToInt((double(V) - Origin) / G)));
    return m > V ? CheckedIntSub(m, G) : m;
}

// The counterpart for upper edges: 23 rounds to 20 and goes up to 30, while a value already on a
// node stays there.
int32_t GridUp(int32_t V, int32_t Origin, int32_t G)
{
    const int32_t m = CheckedIntAdd(Origin, CheckedIntMul(G, RoundRealToInt((double(V) - Origin) / G)));
    return m < V ? CheckedIntAdd(m, G) : m;
}

}  // namespace

TGraphClipBoard::TGraphClipBoard() : FGroups(std::make_unique<TLayer>())
{
    FGroups->SetName("G");
    if (GlobalDrawConfig) FGroups->SetPenColor(GlobalDrawConfig->GroupFrameColor);
    FLayers.reserve(10);
}

TGraphClipBoard::~TGraphClipBoard()
{
    // Groups first let go of their members, then the layers free the objects.
    FGroups.reset();
    for (TLayer* l : FLayers) delete l;
}

void TGraphClipBoard::CopyObject(TGraphObject* Object)
{
    if (CopiedByOther(Object)) return;
    if (TGraphObject* copy = CopyInMode(Object, gsOffsetToZoneLabel, FGroups.get(), FLayers, nullptr))
        copy->AddBounds(Extent);
}

void TGraphClipBoard::Copy(TVectPicture* Picture)
{
    Extent.Clear();
    // Works on a snapshot of the selection, so changes to it during copying cannot disturb the
    // loop.
    for (TGraphObject* o : std::vector<TGraphObject*>(Picture->Selection())) CopyObject(o);
    // Saved before the rounding below: with a step of 10, bounds of 23 to 47 become 20 to 50 in
    // Extent but stay 23 to 47 here. If nothing was copied, the former RawExtent remains.
    if (!Extent.IsEmpty()) RawExtent = Extent;
    TDrawWnd* window = GlobalDrawConfig ? GlobalDrawConfig->ActiveWindow : nullptr;
    if (!window && Picture->WindowCount() > 0) window = dynamic_cast<TDrawWnd*>(Picture->Windows().front());
    if (!window || Extent.IsEmpty()) return;
    const int32_t g = window->GetSnapStep();
    // Whole coordinates already lie on a grid of step 1, so only steps from 2 up need rounding.
    if (g < 2 || !window->GetSnapOn()) return;
    Extent.MinX = GridDown(Extent.MinX, Picture->ZeroX, g);
    Extent.MaxX = GridUp(Extent.MaxX, Picture->ZeroX, g);
    Extent.MinY = GridDown(Extent.MinY, Picture->ZeroY, g);
    Extent.MaxY = GridUp(Extent.MaxY, Picture->ZeroY, g);
}

void TGraphClipBoard::CopyAll(TVectPicture* Picture)
{
    Extent.Clear();
    for (TLayer* l : Picture->Layers())
        for (int32_t i = 0; i < l->Count(); ++i) CopyObject(l->Object(i));
    if (TLayer* g = Picture->GetGroupsLayer())
        for (int32_t i = 0; i < g->Count(); ++i) CopyObject(g->Object(i));
    // No grid rounding takes place here, so both extents are equal. An empty result makes Mirror
    // refuse.
    RawExtent = Extent;
}

void TGraphClipBoard::Paste(TVectPicture* Picture, bool JoinUndo, bool NoUndo, bool PlaceOnly,
                            std::vector<TGraphObject*>* NewObjects)
{
    if (Picture->LayersAddedOnPaste) Picture->LayersAddedOnPaste = false;
    if (!FLayers.empty()) Picture->ClearSelection(nullptr, false);
    jwgraph::TUndoItem* step = nullptr;
    if (Picture->IsUndoRecording() && !NoUndo) {
        std::unique_ptr<jwgraph::TUndoItem> made = Picture->CreatePasteStep(50);
        // The undo list receives the step through release(), so this pointer only borrows it to
        // add the pasted objects later.
        step = made.get();
        if (JoinUndo)
            Picture->GetUndo()->AddToLast(made.release());
        else
            Picture->GetUndo()->Add(made.release());
        // A busy list frees what it is given: nothing collects then.
        if (!Picture->IsUndoRecording()) step = nullptr;
    }
    Picture->BeginMulSelect();
    // The picture's layers as the copies look them up; layers they add join the picture.
    std::vector<TLayer*> into(Picture->Layers());
    // Copying may append new layers to the list it was given. Those the picture does not have yet
    // are added to it, which makes repeated calls harmless.
    const auto adopt = [&] {
        for (TLayer* l : into)
            if (std::find(Picture->Layers().begin(), Picture->Layers().end(), l) == Picture->Layers().end())
                Picture->AddLayer(l);
    };
    const auto pasteOne = [&](TGraphObject* Object, bool ListLayer) {
        if (CopiedByOther(Object)) return;
        TGraphObject* copy = nullptr;
        try {
            copy = CopyInMode(Object, gsOffsetUnchanged, Picture->GetGroupsLayer(), into, Picture);
        } catch (...) {
            // Layers appended before the failure still have to join the picture, which would
            // otherwise not know them.
            adopt();
            throw;
        }
        adopt();
        if (!copy) return;
        if (step) step->AddObject(copy);
        copy->ShiftBy(PasteOffset.X, PasteOffset.Y);
        copy->Deselect();
        if (ListLayer && copy->HasOffset() && copy->GetPointCount() > 1 && !copy->GetZoneLabel())
            copy->RelayoutOwnedLabels();
        // A source that asks for it, and copies only placed, are drawn plainly and not selected.
        if ((Object->State & 0x2) || (ListLayer && PlaceOnly))
            copy->SetDrawMode(dmNormal);
        else {
            copy->AssignDrawMode(Object->StoredDrawMode());
            Picture->SelectObject(copy, false);
        }
        if (NewObjects) NewObjects->push_back(copy);
    };
    // Ends the multiple selection even if a copy throws, so each BeginMulSelect above gets its
    // end.
    struct TClose {
        TVectPicture* P;
        ~TClose() { P->EndMulSelect(); }
    } close{Picture};
    for (TLayer* l : FLayers) {
        l->SetFrozen(false);
        TLayer* target = Picture->LayerByName(l->GetName());
        // A frozen target layer is reported and left out, while the remaining layers are still
        // pasted. An empty clipboard layer raises no message.
        if (target && target->GetFrozen() && l->Count() > 0) {
            ShowErrorFmtById(198758, {l->GetName()});
            continue;
        }
        for (int32_t i = 0; i < l->Count(); ++i) pasteOne(l->Object(i), true);
    }
    // Members were skipped in their own layers and come in with their group. Passing false means
    // that PlaceOnly and the label layout do not apply to groups.
    for (int32_t i = 0; i < FGroups->Count(); ++i) pasteOne(FGroups->Object(i), false);
}

void TGraphClipBoard::ShiftBy(int32_t DX, int32_t DY)
{
    for (TLayer* l : FLayers)
        for (int32_t i = 0; i < l->Count(); ++i)
            if (!l->Object(i)->GetGroup()) l->Object(i)->ShiftBy(DX, DY);
    for (int32_t i = 0; i < FGroups->Count(); ++i)
        if (!FGroups->Object(i)->GetGroup()) FGroups->Object(i)->ShiftBy(DX, DY);
    for (TUpdateRegion* r : {&Extent, &RawExtent})
        if (!r->IsEmpty()) {
            r->MinX = CheckedIntAdd(r->MinX, DX);
            r->MaxX = CheckedIntAdd(r->MaxX, DX);
            r->MinY = CheckedIntAdd(r->MinY, DY);
            r->MaxY = CheckedIntAdd(r->MaxY, DY);
        }
}

bool TGraphClipBoard::MirrorLeft(int32_t Origin, int32_t Grid) { return Mirror(0, Origin, Grid); }
bool TGraphClipBoard::MirrorRight(int32_t Origin, int32_t Grid) { return Mirror(1, Origin, Grid); }
bool TGraphClipBoard::MirrorTop(int32_t Origin, int32_t Grid) { return Mirror(2, Origin, Grid); }
bool TGraphClipBoard::MirrorBottom(int32_t Origin, int32_t Grid) { return Mirror(3, Origin, Grid); }

// Reflects the contents about one edge of RawExtent, so that they land beside their old place:
// bounds of 100 to 160 mirrored left about 100 become 40 to 100. Sides 0 to 3 are left, right, top
// and bottom.
bool TGraphClipBoard::Mirror(int32_t Side, int32_t Origin, int32_t Grid)
{
    if (RawExtent.IsEmpty()) return false;
    const int64_t w = int64_t(RawExtent.MaxX) - RawExtent.MinX, h = int64_t(RawExtent.MaxY) - RawExtent.MinY;
    const int64_t M = DrawAreaHalfLimit > 0 ? DrawAreaHalfLimit : 16000;
    const bool horizontal = Side < 2;
    const bool before = Side == 0 || Side == 2;  // towards smaller coordinates
    const int64_t low = horizontal ? RawExtent.MinX : RawExtent.MinY;
    const int64_t high = horizontal ? RawExtent.MaxX : RawExtent.MaxY;
    const int64_t size = horizontal ? w : h;
    // Tested before anything is changed, so a refusal leaves the contents as they were. The 64-bit
    // values keep the sums from overflowing.
    const bool allowed = before ? low - size > -M : high + size < M;
    if (!allowed) {
        ShowErrorById(198816);
        return false;
    }
    int64_t m = before ? (size == 0 ? low - 10 : low) : (size == 0 ? high + 10 : high);
    int64_t correction = 0;
    if (Grid >= 2) {
        const int64_t snapped = Origin + int64_t(Grid) * RoundRealToInt(double(m - Origin) / Grid);
        if (before && snapped > m) correction = -Grid;
        if (!before && snapped < m) correction = Grid;
        m = snapped;
    }
    const auto line = static_cast<int32_t>(m);
    for (TLayer* l : FLayers) horizontal ? l->MirrorX(line) : l->MirrorY(line);
    horizontal ? FGroups->MirrorX(line) : FGroups->MirrorY(line);
    const int32_t shift = static_cast<int32_t>(before ? -size : size);
    for (TUpdateRegion* r : {&Extent, &RawExtent}) {
        if (r->IsEmpty()) continue;
        if (horizontal) {
            r->MinX = CheckedIntAdd(r->MinX, shift);
            r->MaxX = CheckedIntAdd(r->MaxX, shift);
        } else {
            r->MinY = CheckedIntAdd(r->MinY, shift);
            r->MaxY = CheckedIntAdd(r->MaxY, shift);
        }
    }
    if (correction != 0) ShiftBy(horizontal ? static_cast<int32_t>(correction) : 0, horizontal ? 0 : static_cast<int32_t>(correction));
    return true;
}
