#include "drawing16/DrawUndo.h"

#include <algorithm>

#include "drawing16/DrawWnd.h"
#include "drawing16/GraphCon.h"
#include "drawing16/Layer16.h"
#include "drawing16/VectPicture16.h"

namespace draw16 {

namespace {

// The undo list stays away while an undo step replays window commands, so that they record
// nothing.
struct TUndoDetach16 {
    TVectPicture16& Picture;
    TDrawUndo* Saved;
    explicit TUndoDetach16(TVectPicture16& p) : Picture(p), Saved(p.Undo) { p.Undo = nullptr; }
    ~TUndoDetach16() { Picture.Undo = Saved; }
};

void UndoSelectSingle(TVectPicture16& picture)
{
    if (picture.Selection.size() != 1) return;
    picture.Selection.front()->Redraw();
    picture.Selection.front()->Select();
}

} // namespace

// ---------------------------------------------------------------- list

TUndoItem::~TUndoItem()
{
    for (TGraphObject16* obj : FHeld) delete obj;
}

void TUndoItem::Hold(TGraphObject16* obj)
{
    Forget(obj);
    FHeld.push_back(obj);
}

void TDrawUndo::Add(std::unique_ptr<TUndoItem> item) { Item = std::move(item); }

void TDrawUndo::Remove(TUndoItem* item)
{
    if (Item.get() == item) Item.reset();
}

void TDrawUndo::Undo()
{
    if (!Item || !Picture) return;
    try {
        Item->Undo(*Picture);
    } catch (const std::exception&) {
        // A failed step is dropped; the picture keeps what the step reached.
    }
    Item.reset();
}

void TDrawUndo::Forget(TGraphObject16* obj)
{
    if (Item) Item->Forget(obj);
}

// ---------------------------------------------------------------- move

void TUndoMove::Record(TVectPicture16& picture)
{
    Objects.insert(Objects.end(), picture.Selection.begin(), picture.Selection.end());
}

void TUndoMove::Forget(TGraphObject16* obj) { std::erase(Objects, obj); }

void TUndoMove::Undo(TVectPicture16& picture)
{
    picture.ClearSelection();
    TUpdateRegion16 before, after;
    picture.DoBeginMulSelect();
    {
        DrawingSuspended = true;
        struct TOff {
            ~TOff() { DrawingSuspended = false; }
        } off;
        for (TGraphObject16* o : Objects) {
            o->StateFlags |= sfSelected16;
            o->BeginDrag();
            o->AddBounds(before);
            picture.Selection.push_back(o);
        }
        for (TGraphObject16* o : picture.Selection) o->BeginChange();
        for (TGraphObject16* o : picture.Dragged) {
            o->X += DX;
            o->Y += DY;
        }
        for (TGraphObject16* o : std::vector<TGraphObject16*>(picture.Selection))
            if (!o->Group) o->EndChange();
        for (TGraphObject16* o : picture.Selection) {
            o->DrawState = dsSelected16;
            o->AddBounds(after);
        }
        for (TGraphObject16* o : picture.Dragged)
            if (o->DrawState == dsDragged16) o->DrawState = dsNormal16;
        picture.ConnectPending();
    }
    picture.SelectedCount = static_cast<int32_t>(picture.Selection.size());
    before.Invalidate(picture.FirstWindow(), true);
    after.Invalidate(picture.FirstWindow(), false);
    picture.DoEndMulSelect();
    UndoSelectSingle(picture);
    picture.Dragged.clear();
}

// ---------------------------------------------------------------- handle move

void TUndoMovePoint::Forget(TGraphObject16* obj)
{
    if (Target == obj) Target = nullptr;
}

void TUndoMovePoint::Undo(TVectPicture16& picture)
{
    if (!Target) return;
    picture.ClearSelection();
    Target->Erase();
    Target->MoveHandle(HandleKind, StartX, StartY, DX, DY);
    Target->DrawState = dsNormal16;
    Target->ConnectWithOthers();
    // An object brought back to no size (a pipe) may leave the drawing as it reconnects.
    if (!Target) return;
    Target->RedrawWithAttached();
    if (TDrawWnd16* w = picture.FirstWindow()) w->SelectObject(Target, false);
}

// ---------------------------------------------------------------- groups

void TUndoGroup::Forget(TGraphObject16* obj)
{
    if (Group == obj) Group = nullptr;
}

void TUndoGroup::Undo(TVectPicture16& picture)
{
    TDrawWnd16* w = picture.FirstWindow();
    if (!Group || !w) return;
    TUndoDetach16 detach(picture);
    picture.ClearSelection();
    w->SelectObject(Group, false);
    w->UngroupSelection();
}

TUndoUnGroup::TUndoUnGroup(TVectPicture16& picture)
{
    for (TGraphObject16* o : picture.Selection)
        if (o->ObjectKind == okGroup16) Groups.push_back(o->Attached);
}

void TUndoUnGroup::Forget(TGraphObject16* obj)
{
    for (auto& members : Groups) std::erase(members, obj);
}

void TUndoUnGroup::Undo(TVectPicture16& picture)
{
    TDrawWnd16* w = picture.FirstWindow();
    if (!w) return;
    TUndoDetach16 detach(picture);
    for (auto& members : Groups) {
        picture.ClearSelection();
        for (TGraphObject16* m : members) {
            picture.Selection.push_back(m);
            m->DrawState = dsSelected16;
            m->StateFlags |= sfSelected16;
        }
        w->GroupSelection();
    }
    picture.ClearSelection();
    for (auto& members : Groups)
        for (TGraphObject16* m : members) w->SelectObject(m, false);
}

// ---------------------------------------------------------------- creation

TUndoPaste* PendingUndoPaste16 = nullptr;

TUndoPaste::~TUndoPaste()
{
    if (PendingUndoPaste16 == this) PendingUndoPaste16 = nullptr;
}

void TUndoPaste::Forget(TGraphObject16* obj) { std::erase(Objects, obj); }

void TUndoPaste::Undo(TVectPicture16& picture)
{
    picture.ClearSelection();
    picture.DoBeginMulSelect();
    const std::vector<TGraphObject16*> objects = Objects;
    for (TGraphObject16* o : objects) {
        picture.Selection.push_back(o);
        o->DrawState = dsSelected16;
        o->StateFlags |= sfSelected16;
        if (o->ObjectKind == okGroup16) o->Select();
    }
    picture.DoEndMulSelect();
    if (TDrawWnd16* w = picture.FirstWindow()) {
        w->DeleteSelection();
    } else {
        picture.Selection.clear();
        for (TGraphObject16* o : objects) picture.FreeGraphObject(o);
    }
}

// ---------------------------------------------------------------- deletion

TUndoDelete::~TUndoDelete()
{
    // Held objects are out of the picture: they go without telling anyone.
    const std::vector<THeld> held = std::move(Objects);
    Objects.clear();
    for (const THeld& h : held) {
        h.Object->Layer = nullptr;
        h.Object->LinkedObject = nullptr;
        delete h.Object;
    }
}

void TUndoDelete::AddObject(TGraphObject16* obj)
{
    TGraphObject16* partner = obj->GetLinkedObject();
    if (partner) obj->SetLinkedObject(nullptr);
    if (obj->Group) return;
    std::vector<TGraphObject16*> members;
    if (obj->ObjectKind == okGroup16) {
        // The members follow as objects of their own.
        members = std::move(obj->Attached);
        obj->Attached.clear();
        for (TGraphObject16* m : members) m->Group = nullptr;
    }
    while (!obj->Attached.empty()) {
        TGraphObject16* a = obj->Attached.front();
        obj->DetachObject(a);
        if (a->ObjectKind == okConnector16) {
            if (TVectPicture16* p = a->GetPicture()) p->FreeGraphObject(a);
            else delete a;
        } else {
            AddObject(a);
        }
    }
    TLayer16* layer = obj->Layer;
    TVectPicture16* picture = obj->GetPicture();
    obj->Detach();
    if (picture) {
        std::erase(picture->Selection, obj);
        std::erase(picture->Dragged, obj);
        picture->RemoveFromConnect(obj);
        if (picture->Highlighted == obj) picture->Highlighted = nullptr;
        if (picture->PointedObject == obj) picture->PointedObject = nullptr;
    }
    Objects.push_back({obj, layer, partner, std::move(members)});
}

void TUndoDelete::Forget(TGraphObject16* obj)
{
    // A partner freed meanwhile is not paired again; the held object comes back unpaired.
    for (THeld& h : Objects) {
        if (h.Partner == obj) h.Partner = nullptr;
        std::erase(h.Members, obj);
    }
    std::erase_if(Objects, [obj](const THeld& h) { return h.Object == obj; });
}

void TUndoDelete::Undo(TVectPicture16& picture)
{
    TDrawWnd16* w = picture.FirstWindow();
    picture.ClearSelection();
    picture.DoBeginMulSelect();
    picture.SetUpdating(true);
    std::vector<THeld> held = std::move(Objects);
    Objects.clear();
    TUpdateRegion16 region;
    try {
        BeforeRestore(picture);
        std::erase_if(held, [this](THeld& h) {
            h.Object->Layer = nullptr;
            if (!h.Layer || h.Layer->AddObject(h.Object)) return false;
            Objects.push_back(std::move(h));
            return true;
        });
        for (const THeld& h : held) {
            Restored(h.Object);
            if (h.Partner) h.Object->SetLinkedObject(h.Partner);
            for (TGraphObject16* m : h.Members) {
                m->Group = h.Object;
                h.Object->Attached.push_back(m);
            }
            h.Object->DrawState = dsSelected16;
            if (w) w->AddToSelection(h.Object, false);
            else picture.Selection.push_back(h.Object);
        }
        for (const THeld& h : held) {
            h.Object->EndChange();
            h.Object->AddBounds(region);
        }
    } catch (...) {
        picture.SetUpdating(false);
        throw;
    }
    DrawingSuspended = false;
    picture.SetUpdating(false);
    picture.SelectedCount = static_cast<int32_t>(picture.Selection.size());
    region.Invalidate(w, true);
    picture.SetUpdating(true);
    DrawingSuspended = true;
    try {
        picture.ConnectPending();
    } catch (...) {
        picture.SetUpdating(false);
        DrawingSuspended = false;
        throw;
    }
    picture.SetUpdating(false);
    DrawingSuspended = false;
    region.Invalidate(w, true);
    picture.DoEndMulSelect();
    UndoSelectSingle(picture);
}

} // namespace draw16
