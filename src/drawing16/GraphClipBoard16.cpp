/*
 * Copies drawing objects onto layers owned by the clipboard and copies them back into a picture.
 * Both directions run through the objects' own CopyTo, which looks up the target layer by name and
 * creates it when it is absent; only the list of layers handed to it differs. Groups are kept
 * apart on GroupsLayer, and group members are never copied on their own. Copying fills Bounds,
 * which MirrorRight and MirrorLeft then need for their axis and their range check. A paste also
 * works through global state: DrawingSuspended, PendingUndoPaste16 and RefusedObjects16.
 */
#include "drawing16/GraphClipBoard16.h"

#include "drawing16/DrawUndo.h"
#include "drawing16/DrawWnd.h"
#include "drawing16/GraphCon.h"
#include "drawing16/Layer16.h"
#include "drawing16/VectPicture16.h"
#include "foundation/MsgBox16.h"
#include "foundation/ScopeExit.h"

std::unique_ptr<v16::TGraphClipBoard> GraphClipBoard16;
bool RefusedObjects16 = false;

namespace {

// Runs the copy with a state mark on the source object, taken off on every way out.
void ClipCopyMarked(TGraphObject16* obj, uint32_t mark, std::vector<TLayer16*>* layers, TLayer16* refLayer,
                    TGraphObject16*& copy)
{
    obj->StateFlags |= mark;
    const TScopeExit finally([&] { obj->StateFlags &= ~mark; });
    obj->CopyTo(layers, refLayer, copy);
}

} // namespace

namespace v16 {

TGraphClipBoard::TGraphClipBoard() : GroupsLayer(std::make_unique<TLayer16>(nullptr))
{
    GroupsLayer->NameStr = GroupsLayerName16;
    GroupsLayer->SetPenColor(clBlack);
    Layers.reserve(10);
}

TGraphClipBoard::~TGraphClipBoard()
{
    // Groups go first: their members on the layer copies are then free objects.
    GroupsLayer.reset();
    for (TLayer16* l : Layers) delete l;
}

// Gives nil for a group member and also when CopyTo produced nothing. CopyTo appends to Layers the
// first time a layer name turns up, so later objects of that layer find the copy already there.
TGraphObject16* TGraphClipBoard::AddObject(TGraphObject16* obj)
{
    if (obj->Group) return nullptr;
    TGraphObject16* copy = nullptr;
    ClipCopyMarked(obj, sfClipboardCopy16, &Layers, GroupsLayer.get(), copy);
    if (copy) copy->AddBounds(Bounds);
    return copy;
}

void TGraphClipBoard::CopySelection(TVectPicture16& picture)
{
    Bounds.Reset();
    // Walks a snapshot, so the loop stays valid even if the selection changes while objects are
    // copied.
    for (TGraphObject16* o : std::vector<TGraphObject16*>(picture.Selection))
        if (!o->Group) AddObject(o);
    TDrawWnd16* w = ActiveDrawWnd16 ? ActiveDrawWnd16 : picture.FirstWindow();
    // The box is tested first because after Reset an empty one holds extreme values, with MinX at
    // 2147483647, that mean nothing as a position.
    if (w && !Bounds.IsEmpty()) w->SnapToGrid(Bounds.MinX, Bounds.MaxY, 0);
}

void TGraphClipBoard::CopyPicture(TVectPicture16& picture)
{
    Bounds.Reset();
    auto copyLayer = [this](TLayer16& layer) {
        std::vector<TGraphObject16*> objects;
        objects.reserve(layer.Count());
        for (int32_t i = 0; i < layer.Count(); ++i) objects.push_back(layer.At(i));
        // Members of groups are dropped by AddObject; their groups are reached through the
        // picture's GroupsLayer, which is copied last.
        for (TGraphObject16* o : objects) AddObject(o);
    };
    for (auto& l : picture.Layers) copyLayer(*l);
    copyLayer(*picture.GroupsLayer);
}

void TGraphClipBoard::ForEachObject(const std::function<void(TGraphObject16*)>& action) const
{
    for (TLayer16* l : Layers)
        for (int32_t i = 0; i < l->Count(); ++i) action(l->At(i));
}

void TGraphClipBoard::MoveAll(int32_t DX, int32_t DY)
{
    auto shift = [DX, DY](TGraphObject16* o) {
        o->X = AddCoord16(o->X, DX);
        o->Y = AddCoord16(o->Y, DY);
    };
    ForEachObject(shift);
    // ForEachObject walks only the layer copies, so the groups need a loop of their own. A
    // coordinate that leaves 32 bits raises EIntOverflow.
    for (int32_t i = 0; i < GroupsLayer->Count(); ++i) shift(GroupsLayer->At(i));
}

void TGraphClipBoard::PasteInto(TVectPicture16& picture)
{
    LayersAdded = false;
    if (!Layers.empty()) picture.ClearSelection();
    TDrawWnd16* w = picture.FirstWindow();
    if (picture.Undo) {
        auto item = std::make_unique<draw16::TUndoPaste>();
        item->Objects.reserve(50);
        draw16::TUndoPaste* pending = item.get();
        picture.Undo->Add(std::move(item));
        // Only a borrowed pointer: the undo list owns the step. Without undo it must be nil, or
        // the copies would be entered into the step of an earlier paste.
        draw16::PendingUndoPaste16 = pending;
    } else {
        draw16::PendingUndoPaste16 = nullptr;
    }
    RefusedObjects16 = false;
    picture.DoBeginMulSelect();
    // Runs on an exception as well: drawing is switched on again, a single message covers all
    // refused objects, and the multiple selection begun above is closed.
    struct TPasteEnd {
        TVectPicture16& Picture;
        ~TPasteEnd()
        {
            DrawingSuspended = false;
            if (RefusedObjects16) ShowErrorFmtId(52000);
            RefusedObjects16 = false;
            Picture.DoEndMulSelect();
        }
    } end{picture};
    // CopyTo adds the layers it has to create to this list, so the next object with the same layer
    // name does not create another.
    std::vector<TLayer16*> targets;
    for (auto& l : picture.Layers) targets.push_back(l.get());
    auto paste = [&](TGraphObject16* o, bool suspend) {
        TGraphObject16* copy = nullptr;
        DrawingSuspended = suspend;
        ClipCopyMarked(o, sfPasting16, &targets, picture.GroupsLayer.get(), copy);
        if (!copy) {
            DrawingSuspended = false;
            return;
        }
        if (draw16::PendingUndoPaste16) draw16::PendingUndoPaste16->Objects.push_back(copy);
        copy->MoveBy(OffsetX, OffsetY);
        DrawingSuspended = false;
        copy->EndChange();
        // A copy does not come as selected as its source was: the window selects it anew.
        copy->DrawState = dsNormal16;
        // The mark sits on the clipboard's object: copies do not take over run-time marks.
        if (!(o->StateFlags & sfKeepUnselected16) && w) w->SelectObject(copy, false);
    };
    for (TLayer16* l : Layers)
        for (int32_t i = 0; i < l->Count(); ++i) {
            TGraphObject16* o = l->At(i);
            if (!picture.AcceptsObject(o)) {
                // A refusal does not stop the paste; the remaining objects still go in.
                RefusedObjects16 = true;
                continue;
            }
            if (!o->Group) paste(o, true);
        }
    for (int32_t i = 0; i < GroupsLayer->Count(); ++i) paste(GroupsLayer->At(i), false);
}

void TGraphClipBoard::MirrorAll(int32_t axis)
{
    for (TLayer16* l : Layers) l->MirrorAll(axis);
    GroupsLayer->MirrorAll(axis);
}

bool TGraphClipBoard::MirrorRight()
{
    const int32_t W = Bounds.MaxX - Bounds.MinX;
    if (int64_t(Bounds.MaxX) + W >= DrawOffset) {
        ShowErrorFmtId(52004);
        return false;
    }
    // With Bounds from 100 to 300 the width is 200, the axis 300, and Bounds becomes 300 to 500. A
    // box of zero width takes an axis 10 units away, since mirrored about its own edge it would
    // land on itself.
    MirrorAll(W == 0 ? Bounds.MaxX + 10 : Bounds.MaxX);
    Bounds.MinX += W;
    Bounds.MaxX += W;
    return true;
}

bool TGraphClipBoard::MirrorLeft()
{
    const int32_t W = Bounds.MaxX - Bounds.MinX;
    // Computed in 64 bits, and the limit itself is refused: with DrawOffset 64000, MinX -63900 and
    // a width of 100 give -64000, which is already too far.
    if (int64_t(Bounds.MinX) - W <= -int64_t(DrawOffset)) {
        ShowErrorFmtId(52004);
        return false;
    }
    MirrorAll(W == 0 ? Bounds.MinX - 10 : Bounds.MinX);
    Bounds.MinX -= W;
    Bounds.MaxX -= W;
    return true;
}

} // namespace v16
