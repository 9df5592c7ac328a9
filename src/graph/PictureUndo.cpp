/*
 * Undo and redo history for a vector picture: a list of steps, each able to create its inverse and
 * to apply itself to the picture. To perform a step, the list asks the newest one for its inverse,
 * executes it, frees it and hands the inverse to the opposite list. Steps refer to graphic objects
 * through counted holds in one table shared by the lists, so an object that is being freed can be
 * struck out of the steps that mention it. Some steps also own what they hold: a deletion keeps
 * the removed objects alive, and a grouping step frees a group that has no layer and no other
 * holder. A busy mark on a list makes it refuse, and free, steps offered while another step is
 * being applied.
 */
#include "graph/PictureUndo.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "foundation/TextToValue.h"
#include "controls/ApplProgress.h"
#include "foundation/NumUtils.h"
#include "graph/CurveObjects.h"
#include "foundation/GlobalDrawConfig.h"
#include "graph/GroupObject.h"
#include "graph/LabelObjects.h"
#include "graph/Layer.h"
#include "graph/PolyLineObjects.h"
#include "graph/VectPicture.h"
#include "graph/VectorSettings.h"
#include "platform/gui/Forms.h"
#include "platform/rtl/StrTables.h"
#include "platform/rtl/SysUtils.h"
#include "tables/Tab.h"
#include "tables/TabData.h"

namespace jwgraph {

// Non-owning pointer to the delete step created as the inverse of a paste. It is valid only while
// that inverse is being prepared and the paste executed; TPictureUndo::Perform resets it
// afterwards, also on failure.
TUndoItem* CurrentCollectingStep = nullptr;
// Set when a compound step got no inverse from its parts. Cell steps read it while executing and
// then join their own inverses to the last step instead of adding separate ones.
bool NoReverseMade = false;
TCustomTabData* ObjectTableData = nullptr;
std::vector<TGraphObject*>* ObjectTableRows = nullptr;

namespace {

// How many times each object is held by steps, and the lists alive.
std::unordered_map<const TGraphObject*, int32_t>& HeldCounts()
{
    // Built on first use, so a hold taken during static initialization of another unit still finds
    // a constructed map.
    static std::unordered_map<const TGraphObject*, int32_t> counts;
    return counts;
}

std::vector<TPictureUndo*>& LiveLists()
{
    static std::vector<TPictureUndo*> lists;
    return lists;
}

void Hold(TGraphObject* O) { ++HeldCounts()[O]; }

// The entry goes as soon as the count reaches zero, because UndoHolds tests for the presence of a
// key and not for its value. A missing entry is tolerated, since UndoObjectFreed erases entries
// outright.
void Unhold(TGraphObject* O)
{
    auto& counts = HeldCounts();
    const auto it = counts.find(O);
    if (it == counts.end()) return;
    if (--it->second <= 0) counts.erase(it);
}

// A group that no layer and no step holds any longer belongs to nobody: whoever lets go of it last
// frees it (a group taken apart or cut, whose steps are dropped).
void FreeLooseGroup(TGraphObject* Object)
{
    // The hold must be given up before this call: a caller that still counts its own reference
    // makes UndoHolds true and the group stays allocated.
    if (dynamic_cast<TGroupObject*>(Object) && !Object->GetLayer() && !UndoHolds(Object)) delete Object;
}

}  // namespace

TLongEdit::TLongEdit(bool Shown, int32_t TextId) : FShown(Shown)
{
    if (!FShown) return;
    FCursor = std::make_unique<TWaitCursor>();
    if (ApplProgress) ApplProgress->StartById(TextId);
}

// Closing the progress display in the destructor ends it on early returns and exceptions too.
TLongEdit::~TLongEdit()
{
    if (!FShown || !ApplProgress) return;
    ApplProgress->SetPercent(100);
    ApplProgress->Finish();
}

// Shows P only when it exceeds the last shown value by more than Margin. With 40 shown and a
// margin of 5, 45 is dropped and 46 passes; a margin of -5 lets 36 and above through, so repeated
// values are shown as well.
void TLongEdit::Percent(int32_t P, int32_t Margin)
{
    if (!FShown || P <= FLast + Margin) return;
    FLast = P;
    if (ApplProgress) ApplProgress->SetPercent(P);
}


bool UndoHolds(TGraphObject* Object) { return HeldCounts().contains(Object); }

int32_t UndoLimit()
{
    const int32_t limit = GlobalDrawConfig ? GlobalDrawConfig->MaxUndoLimit : 1000;
    // At least 1: with a limit of 0 the loop in FreeOldest, which runs while Count() >= limit,
    // could never end.
    return limit < 1 ? 1 : limit;
}

// ---- references

void TUndoRefs::Add(TGraphObject* Object)
{
    if (!Object) return;
    // Duplicates are accepted here and each one counts as a hold; callers that need unique entries
    // ask Contains first.
    FItems.push_back(Object);
    Hold(Object);
}

// Takes out one occurrence and its one hold. The result tells whether there was one, so a caller
// can loop until the object is gone.
bool TUndoRefs::Remove(TGraphObject* Object)
{
    const auto it = std::find(FItems.begin(), FItems.end(), Object);
    if (it == FItems.end()) return false;
    FItems.erase(it);
    Unhold(Object);
    return true;
}

bool TUndoRefs::Contains(TGraphObject* Object) const
{
    return Object && std::find(FItems.begin(), FItems.end(), Object) != FItems.end();
}

void TUndoRefs::Clear()
{
    // The holds are given up first, otherwise FreeLooseGroup would see the groups as still held.
    // Sorting and removing duplicates keeps a group listed twice from being deleted twice.
    std::vector<TGraphObject*> items = Release();
    std::sort(items.begin(), items.end());
    items.erase(std::unique(items.begin(), items.end()), items.end());
    for (TGraphObject* o : items) FreeLooseGroup(o);
}

// Gives up the holds without freeing anything. Whatever the caller does not delete or return to
// the picture must have another owner.
std::vector<TGraphObject*> TUndoRefs::Release()
{
    for (TGraphObject* o : FItems) Unhold(o);
    std::vector<TGraphObject*> items;
    items.swap(FItems);
    return items;
}

void TUndoRef::Set(TGraphObject* Object)
{
    // Setting the same object again must not touch the count. The previous object is not freed
    // here even if it was the last hold on a group; TUndoGroup does that itself in its destructor.
    if (Object == FObject) return;
    if (FObject) Unhold(FObject);
    FObject = Object;
    if (FObject) Hold(FObject);
}

// To be called while an object is being freed, so that no listed step keeps its address. The count
// lookup makes this cheap for objects that no step holds.
void UndoObjectFreed(TGraphObject* Object)
{
    if (!HeldCounts().contains(Object)) return;
    // Plain indexes with the bounds read again on each pass, so the loops hold no iterators into
    // lists that may change while steps drop their references.
    for (size_t l = 0; l < LiveLists().size(); ++l) {
        TPictureUndo* list = LiveLists()[l];
        for (int32_t i = 0; i < list->Count(); ++i) list->Step(i)->ForgetObject(Object);
    }
    // Ends the bookkeeping for this address whatever count is left, so a later object allocated at
    // the same place does not appear to be held.
    HeldCounts().erase(Object);
}

// Layers have no hold count, so there is no shortcut: the steps of each live list are asked.
void UndoLayerFreed(TLayer* Layer)
{
    for (size_t l = 0; l < LiveLists().size(); ++l) {
        TPictureUndo* list = LiveLists()[l];
        for (int32_t i = 0; i < list->Count(); ++i) list->Step(i)->ForgetLayer(Layer);
    }
}

// ---- the list

TPictureUndo::TPictureUndo(TVectPicture* AOwner, TVectPicture* APicture) : TCustomUndoRedo(AOwner), Picture(APicture)
{
    Target = APicture;
    LiveLists().push_back(this);
}

TPictureUndo::~TPictureUndo()
{
    // The list is emptied while still registered, so an object freed along with a step can still
    // be struck out of the steps that remain.
    Clear();
    std::erase(LiveLists(), this);
}

// The cast is unchecked: only TUndoItem objects may be put into this list.
TUndoItem* TPictureUndo::Step(int32_t Index) const { return static_cast<TUndoItem*>(At(Index)); }

void TPictureUndo::Clear()
{
    // Each step leaves the list before it is freed, so that objects freed with it find the
    // lists consistent.
    while (Count() > 0) {
        TObject* step = At(Count() - 1);
        AtDelete(Count() - 1);
        delete step;
    }
}

// Makes room for one more step. With a limit of 1000 and 1000 steps the oldest is freed, leaving
// 999, and the step added next brings the list back to 1000.
void TPictureUndo::FreeOldest()
{
    while (Count() >= UndoLimit()) {
        TObject* step = At(0);
        AtDelete(0);
        delete step;
    }
}

bool TPictureUndo::Refused(TUndoItem* Step, bool ClearsRedo)
{
    // Takes over the ownership of a refused step and frees it, so a caller must not use its
    // pointer after offering it to a list.
    if (Busy) {
        delete Step;
        return true;
    }
    // A new edit makes the redo steps meaningless, since they assume the state that the last undo
    // left. This applies only when the list is the picture's undo list.
    if (ClearsRedo && Picture && Picture->GetUndo() == this) Picture->ClearRedo();
    return false;
}

void TPictureUndo::Add(TUndoItem* Step)
{
    // The entry point for new edits; the redo list is dropped with it.
    if (!Refused(Step, true)) Append(Step);
}

void TPictureUndo::AddReverse(TUndoItem* Step)
{
    // For inverses produced by undoing or redoing. The redo list stays, so that several steps can
    // be redone one after another.
    if (!Refused(Step, false)) Append(Step);
}

void TPictureUndo::AddToLast(TUndoItem* Step)
{
    if (!Refused(Step, true)) AppendToLast(Step);
}

void TPictureUndo::AddReverseToLast(TUndoItem* Step)
{
    if (!Refused(Step, false)) AppendToLast(Step);
}

void TPictureUndo::Append(TUndoItem* Step)
{
    FreeOldest();
    TCustomUndoRedo::Add(Step);
}

void TPictureUndo::AppendToLast(TUndoItem* Step)
{
    FreeOldest();
    // With nothing to join, the step becomes an ordinary one; a later call wraps it into a
    // compound.
    if (Count() == 0) {
        Append(Step);
        return;
    }
    // A plain last step is replaced by a compound that takes it in. A list [A] becomes [{A, B}]
    // after joining B and [{A, B, D}] after joining D, so one undo takes back all three.
    auto* last = dynamic_cast<TUndoSubItems*>(Last());
    if (!last) {
        auto compound = std::make_unique<TUndoSubItems>();
        TUndoItem* previous = Last();
        // AtDelete only unlinks the step; the ownership passes to the compound on the next line.
        AtDelete(Count() - 1);
        compound->Steps.push_back(previous);
        last = compound.get();
        // The base Add is enough here, since the compound takes the place just vacated and the
        // count does not grow.
        TCustomUndoRedo::Add(compound.release());
    }
    last->Steps.push_back(Step);
}

// Removes the oldest step that refers to the object and stops there. A compound goes as a whole,
// including its parts that concern other objects.
void TPictureUndo::RemoveStepOf(TGraphObject* Object)
{
    for (int32_t i = 0; i < Count(); ++i)
        if (Step(i)->RefersTo(Object)) {
            TObject* step = At(i);
            AtDelete(i);
            delete step;
            return;
        }
}

void TPictureUndo::ForgetObject(TGraphObject* Object)
{
    for (int32_t i = 0; i < Count(); ++i)
        if (Step(i)->RefersTo(Object)) Step(i)->ForgetObject(Object);
}

// Searches by address from the newest end and does not touch Item before finding it, so the call
// is harmless for a step that has already left the list.
bool TPictureUndo::Discard(TUndoItem* Item)
{
    for (int32_t i = Count() - 1; i >= 0; --i)
        if (Step(i) == Item) {
            AtDelete(i);
            delete Item;
            return true;
        }
    return false;
}

bool TPictureUndo::Holds(const TUndoItem* Item) const
{
    for (int32_t i = 0; i < Count(); ++i)
        if (Step(i) == Item) return true;
    return false;
}

void TPictureUndo::Undo() { Perform(true); }
void TPictureUndo::Redo() { Perform(false); }

void TPictureUndo::Perform(bool Undoing)
{
    if (Count() == 0 || !Picture) return;
    TVectPicture* picture = Picture;
    // The inverse goes to the opposite list. If that is this very list, the step is executed
    // without an inverse.
    TPictureUndo* other = Undoing ? picture->GetRedo() : picture->GetUndo();
    if (other == this) other = nullptr;
    {
        // Executing a step uses ordinary editing calls that may offer steps of their own; while
        // busy, this list refuses them.
        TKeepValue<uint8_t> busy(Busy, 1);
        TWaitCursor wait;
        try {
            TUndoItem* step = Last();
            // The inverse has to exist before Execute, because it reads the present state: a
            // label's placement, a point's coordinates, the members of a group.
            std::unique_ptr<TUndoItem> reverse = other ? step->CreateReverse(picture) : nullptr;
            {
                // Restores the opposite list's mark and resets the collecting globals, on normal
                // exit as well as when Execute throws.
                struct TClearState {
                    TPictureUndo* Other;
                    uint8_t Saved;
                    ~TClearState()
                    {
                        if (Other) Other->Busy = Saved;
                        CurrentCollectingStep = nullptr;
                        NoReverseMade = false;
                    }
                } clear{other, other ? other->Busy : uint8_t(0)};
                if (other) other->Busy = 1;
                step->Execute(Undoing, picture);
            }
            // The step is looked up by address, because steps recorded in the meantime may stand
            // after it or the list may have been cleared.
            auto freeStep = [this, step] { Discard(step); };
            // The order differs by direction. When undoing, this list is opened so that it accepts
            // steps UpdateChanged may record; those clear the redo list, so the inverse is added
            // only afterwards. When redoing, the inverse enters the undo list first, and anything
            // recorded by UpdateChanged lands after it and is undone before it.
            if (Undoing) {
                {
                    TKeepValue<uint8_t> lifted(Busy, 0);
                    picture->UpdateChanged(nullptr);
                }
                freeStep();
                if (reverse && other) other->AddReverse(reverse.release());
            } else {
                if (reverse && other) other->AddReverse(reverse.release());
                picture->UpdateChanged(nullptr);
                freeStep();
            }
            // Objects that the undone edit took off their partners connect again, still under
            // the busy mark (connecting records no step of its own) and before the grips are made
            // (a block that meets its partner may move).
            if (Undoing) picture->ConnectWaitingObjects();
            // A single selected object gets its grips only when it can be edited: not on a frozen
            // layer, not in a read-only picture, and neither a group member nor a part held by
            // another object.
            if (TGraphObject* single = picture->GetSingleSelected()) {
                TLayer* layer = single->GetLayer();
                if (!(layer && layer->GetFrozen()) && !picture->GetReadOnly() && !single->GetGroup() &&
                    !single->IsHeldPart())
                    single->CreateSelectors();
            }
        } catch (...) {
            // A step that failed halfway leaves the picture in a state that the other steps do not
            // describe, so both histories are dropped. The exception ends here and does not reach
            // the caller.
            CurrentCollectingStep = nullptr;
            NoReverseMade = false;
            Clear();
            if (Undoing)
                picture->ClearRedo();
            else
                picture->ClearUndo();
        }
    }
}

// ---- steps

std::string TUndoSynchroObject::GetCaption() { return LoadStr(2263); }

std::unique_ptr<TUndoItem> TUndoSynchroObject::CreateReverse(TVectPicture*)
{
    // The same pair serves both directions, since Execute chooses between linking and unlinking by
    // its Undoing flag.
    return std::make_unique<TUndoSynchroObject>(First.Get(), Second.Get());
}

bool TUndoSynchroObject::RefersTo(TGraphObject* Object) const
{
    return Object && (First.Get() == Object || Second.Get() == Object);
}

void TUndoSynchroObject::Execute(bool Undoing, TVectPicture*)
{
    // Unlinking works with whichever partner is left; linking needs both, and does nothing if one
    // has been freed since.
    if (Undoing) {
        if (First.Get()) First.Get()->SetLinkedObject(nullptr);
        if (Second.Get()) Second.Get()->SetLinkedObject(nullptr);
    } else if (First.Get() && Second.Get()) {
        First.Get()->SetLinkedObject(Second.Get());
    }
}

void TUndoSynchroObject::ForgetObject(TGraphObject* Object)
{
    First.Forget(Object);
    Second.Forget(Object);
}

std::string TUndoMove::GetCaption() { return LoadStr(2257); }

std::unique_ptr<TUndoItem> TUndoMove::CreateReverse(TVectPicture*)
{
    // Execute ignores the direction flag, so the sign carries it: a step of (10, -4) is inverted
    // by (-10, 4) on the same objects.
    auto r = std::make_unique<TUndoMove>(-DX, -DY);
    for (TGraphObject* o : Objects.Items()) r->Objects.Add(o);
    return r;
}

void TUndoMove::CollectSelection(TVectPicture* Picture)
{
    // Works on a copy of the selection. Objects on a frozen layer are left out, and the division
    // below is reached only with n at least 1.
    const std::vector<TGraphObject*> selected(Picture->Selection());
    const auto n = static_cast<int32_t>(selected.size());
    TLongEdit progress(n > 20, 2157);
    int32_t counter = 0;
    for (TGraphObject* o : selected) {
        ++counter;
        if (!(o->GetLayer() && o->GetLayer()->GetFrozen())) Objects.Add(o);
        progress.Percent(RoundRealToInt(static_cast<double>(counter) / n * 100));
    }
}

void TUndoMove::Execute(bool, TVectPicture* Picture)
{
    Picture->ClearSelection(nullptr, false);
    TUpdateRegion before(true), after(false);
    const std::vector<TGraphObject*> objects(Objects.Items());
    const auto n = static_cast<int32_t>(objects.size());
    // Four passes over n objects plus a tenth in reserve. 25 objects give 110 and show no
    // progress, 26 give 114 and do; after four full passes the display stands near 91 percent,
    // below the 95 set at the end.
    const int32_t total = RoundRealToInt(4.0 * n * 1.1);
    {
        TKeepValue<bool> batch(Picture->BatchPaint, true);
        Picture->BeginMulSelect();
        // Declared after the batch mark and therefore destroyed before it: the multiple selection
        // is closed and the change list emptied while painting is still held back, even after an
        // exception.
        struct TEnd {
            TVectPicture* P;
            ~TEnd()
            {
                P->EndMulSelect();
                P->EmptyChangeList();
            }
        } end{Picture};
        TLongEdit progress(total > 110, 2903);
        int32_t counter = 1;
        auto step = [&] { progress.Percent(RoundRealToInt(static_cast<double>(counter++) / std::max(total, 1) * 100)); };
        for (TGraphObject* o : objects) {
            o->Highlight();
            o->AddBounds(before);
            step();
        }
        // Read only after the highlighting above, so the passes below work on what is really
        // selected.
        const std::vector<TGraphObject*> selected(Picture->Selection());
        for (TGraphObject* o : selected) {
            Picture->BeginMoveObject(o);
            o->Select();
            step();
        }
        // The objects shifted are those in the picture's change list, not the selection itself.
        // The copy keeps the loop valid if shifting alters that list.
        for (TGraphObject* o : std::vector<TGraphObject*>(Picture->ChangeList())) {
            o->ShiftBy(DX, DY);
            o->RelayoutOwnedLabels();
            step();
        }
        for (TGraphObject* o : selected) {
            o->Deselect();
            o->SetDrawMode(dmSelected);
            o->AddBounds(after);
            step();
        }
        progress.Percent(95);
    }
    Picture->RepaintWindows();
    if (TGraphObject* single = Picture->GetSingleSelected()) single->HighlightAndRefresh();
}

TUndoGroup::~TUndoGroup()
{
    TGraphObject* group = Object.Get();
    // The hold is dropped before the check; as long as this step counted as a holder, the group
    // would never be freed.
    Object.Set(nullptr);
    if (group) FreeLooseGroup(group);
}

std::string TUndoGroup::GetCaption() { return LoadStr(2258); }
std::string TUndoGroup::GetSecondCaption() { return LoadStr(2259); }

std::unique_ptr<TUndoItem> TUndoGroup::CreateReverse(TVectPicture*)
{
    // AddGroup notes the members while the group is still whole, and its hold keeps the emptied
    // group alive after this step is freed.
    auto r = std::make_unique<TUndoUnGroup>();
    if (auto* g = dynamic_cast<TGroupObject*>(Object.Get())) r->AddGroup(g);
    return r;
}

void TUndoGroup::Execute(bool, TVectPicture* Picture)
{
    Picture->ClearSelection(nullptr, false);
    TGraphObject* group = Object.Get();
    // A group that is no longer on the groups layer has already been taken apart or removed, so
    // there is nothing to undo.
    if (!group || group->GetLayer() != Picture->GetGroupsLayer()) return;
    Picture->SelectObject(group, false);
    Picture->UngroupSelected();
}

TUndoUnGroup::TUndoUnGroup(TVectPicture* Picture)
{
    // Groups nested in another group are skipped; they stay members of the outer one.
    for (TGraphObject* o : Picture->Selection())
        if (o->ObjClass == 40 && !o->GetGroup())
            if (auto* g = dynamic_cast<TGroupObject*>(o)) AddGroup(g);
}

TUndoUnGroup::~TUndoUnGroup() { Empty(); }

void TUndoUnGroup::Empty()
{
    // Groups taken apart and never put back are the step's to free.
    const std::vector<TGraphObject*> groups = Groups.Release();
    Members.clear();
    for (TGraphObject* g : groups) FreeLooseGroup(g);
}

// Groups and Members run in parallel: Members[i] lists what belongs to Groups[i]. A repeated or
// null group is refused so that the two stay in step.
void TUndoUnGroup::AddGroup(TGroupObject* Group)
{
    if (!Group || Groups.Contains(Group)) return;
    Groups.Add(Group);
    auto members = std::make_unique<TUndoRefs>();
    for (TGraphObject* m : Group->Members()) members->Add(m);
    Members.push_back(std::move(members));
}

std::string TUndoUnGroup::GetCaption() { return LoadStr(2259); }
std::string TUndoUnGroup::GetSecondCaption() { return LoadStr(2258); }

std::unique_ptr<TUndoItem> TUndoUnGroup::CreateReverse(TVectPicture*)
{
    auto r = std::make_unique<TUndoMultyGroup>();
    for (TGraphObject* g : Groups.Items()) r->AddGroup(static_cast<TGroupObject*>(g));
    return r;
}

// The object may be a group of this step or a member of one. A group goes together with its member
// list at the same index, then the remaining lists are searched.
void TUndoUnGroup::ForgetObject(TGraphObject* Object)
{
    const auto& groups = Groups.Items();
    for (size_t i = 0; i < groups.size(); ++i)
        if (groups[i] == Object) {
            Groups.Remove(Object);
            Members.erase(Members.begin() + static_cast<std::ptrdiff_t>(i));
            break;
        }
    for (auto& m : Members) m->Remove(Object);
}

void TUndoUnGroup::Execute(bool, TVectPicture* Picture)
{
    Picture->ClearSelection(nullptr, false);
    const std::vector<TGraphObject*> groups(Groups.Items());
    for (size_t i = 0; i < groups.size(); ++i) {
        auto* g = static_cast<TGroupObject*>(groups[i]);
        // A member that has joined another group in the meantime stays there.
        for (TGraphObject* m : Members[i]->Items())
            if (!m->GetGroup()) g->AddMember(m);
        g->RecalcBounds();
        if (!g->GetLayer()) Picture->GetGroupsLayer()->Add(g);
        Picture->SelectObject(g, false);
    }
    // The groups are the picture's again.
    Groups.Release();
    Members.clear();
}

std::string TUndoMultyGroup::GetSecondCaption() { return LoadStr(2259); }

std::unique_ptr<TUndoItem> TUndoMultyGroup::CreateReverse(TVectPicture*)
{
    auto r = std::make_unique<TUndoUnGroup>();
    for (TGraphObject* g : Groups.Items()) r->AddGroup(static_cast<TGroupObject*>(g));
    return r;
}

void TUndoMultyGroup::Execute(bool, TVectPicture* Picture)
{
    Picture->ClearSelection(nullptr, false);
    for (TGraphObject* g : Groups.Items())
        if (g->GetLayer() == Picture->GetGroupsLayer()) Picture->SelectObject(g, false);
    Picture->UngroupSelected();
    // The inverse made before took the groups over.
    Groups.Release();
    Members.clear();
}

std::string TUndoPaste::GetCaption() { return LoadStr(2262); }
std::string TUndoPaste::GetSecondCaption() { return LoadStr(2261); }

std::unique_ptr<TUndoItem> TUndoPaste::CreateReverse(TVectPicture* Picture)
{
    // No object is listed here. The inverse is published through CurrentCollectingStep so that it
    // can be reached while Execute deletes the pasted objects.
    std::unique_ptr<TUndoItem> r = Picture->CreateDeleteStep(Objects.Count());
    CurrentCollectingStep = r.get();
    return r;
}

void TUndoPaste::AddObject(TGraphObject* Object)
{
    if (!Objects.Contains(Object)) Objects.Add(Object);
}

void TUndoPaste::Execute(bool, TVectPicture* Picture)
{
    Picture->ClearSelection(nullptr, false);
    const bool many = Objects.Count() > 1;
    if (many) Picture->BeginMulSelect();
    // An object that no longer belongs to this picture is passed over instead of being selected
    // and deleted.
    for (TGraphObject* o : std::vector<TGraphObject*>(Objects.Items()))
        if (o->GetPicture() == Picture) o->Highlight();
    if (many) Picture->EndMulSelect();
    Picture->DeleteSelectedObjects();
}

// ---- deletion

TUndoDelete::~TUndoDelete()
{
    // While the deletion has not been undone, this step owns its objects and frees them here.
    // Releasing the holds beforehand means their destruction need not search the steps again.
    Linked.Clear();
    Layers.clear();
    Groups.clear();
    for (TGraphObject* o : Objects.Release()) {
        // A part still held by its container goes with it.
        if (o->IsHeldPart()) continue;
        if (o->GetLayer()) o->GetLayer()->Remove(o);
        o->AssignLayer(nullptr);
        // With A and B linked and both deleted, B would still hold A's address after A is freed;
        // cutting the link keeps its destruction from following it.
        o->SetLinkedObjectQuiet(nullptr);
        delete o;
    }
}

std::string TUndoDelete::GetCaption() { return LoadStr(2261); }
std::string TUndoDelete::GetSecondCaption() { return LoadStr(2262); }

std::unique_ptr<TUndoItem> TUndoDelete::CreateReverse(TVectPicture* Picture)
{
    std::unique_ptr<TUndoItem> r = Picture->CreatePasteStep(Objects.Count());
    // Labels owned by a graphic object are not listed in the paste step on their own.
    for (TGraphObject* o : Objects.Items())
        if (!dynamic_cast<TLabelOwnedByGraphObject*>(o)) r->AddObject(o);
    return r;
}

void TUndoDelete::ForgetObject(TGraphObject* Object)
{
    // Objects, Layers and Groups are parallel, so the three entries must go together at the same
    // index.
    const auto& items = Objects.Items();
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i] == Object) {
            Layers.erase(Layers.begin() + static_cast<std::ptrdiff_t>(i));
            Groups.erase(Groups.begin() + static_cast<std::ptrdiff_t>(i));
            Objects.Remove(Object);
            break;
        }
    // Members of a forgotten group stay in the step and come back as ungrouped objects.
    for (TGraphObject*& g : Groups)
        if (g == Object) g = nullptr;
    // A deleted object keeps its link for the undo; the linked object going ends it.
    while (Linked.Remove(Object))
        for (TGraphObject* o : Objects.Items())
            if (o->GetLinkedObject() == Object) o->SetLinkedObjectQuiet(nullptr);
}

void TUndoDelete::FreeObject(TGraphObject* Object)
{
    // Struck out of the lists first, so the step holds no trace of the object when it is
    // destroyed.
    ForgetObject(Object);
    Object->AssignLayer(nullptr);
    Object->SetLinkedObjectQuiet(nullptr);
    delete Object;
}

void TUndoDelete::ForgetLayer(TLayer* Layer)
{
    // Objects that would return to the vanished layer cannot be restored and are freed. Going
    // backwards keeps the lower indexes valid while entries are erased.
    for (size_t i = Layers.size(); i-- > 0;)
        if (Layers[i] == Layer && i < Objects.Items().size()) FreeObject(Objects.Items()[i]);
}

void TUndoDelete::AddObject(TGraphObject* Object)
{
    // A group member is not taken on its own; it comes in through its group. Objects on a frozen
    // layer are not deleted at all.
    if (!Object || Objects.Contains(Object) || Object->GetGroup()) return;
    TLayer* layer = Object->GetLayer();
    if (layer && layer->GetFrozen()) return;
    Take(Object, nullptr);
}

void TUndoDelete::Take(TGraphObject* Object, TGraphObject* Group)
{
    // Read before anything is detached, since the object's layer is cleared at the end and the
    // undo needs to know where it was.
    TLayer* layer = Object->GetLayer();
    if (auto* group = dynamic_cast<TGroupObject*>(Object)) {
        // The members go with their group and join it again when the deletion is undone.
        for (TGraphObject* m : std::vector<TGraphObject*>(group->Members())) {
            // Members are recorded before their group. A group G with members a and b yields
            // Objects [a, b, G] and Groups [G, G, null], which is why restoring takes two passes.
            group->RemoveMember(m);
            if (!Objects.Contains(m)) Take(m, group);
        }
    } else {
        // Parts other than owned labels leave the object. Those of class 41 are destroyed at once
        // and do not return with an undo; the others are recorded as objects of their own unless
        // grouped or already listed.
        for (TGraphObject* sub : std::vector<TGraphObject*>(Object->SubObjects())) {
            if (sub->IsOwnedLabel()) continue;
            Object->RemoveSubObject(sub);
            if (sub->ObjClass == 41)
                delete sub;
            else if (!sub->GetGroup() && !Objects.Contains(sub))
                Take(sub, nullptr);
        }
    }
    Object->Detach();
    Objects.Add(Object);
    Layers.push_back(layer);
    Groups.push_back(Group);
    // The partner is held too, so that its destruction is reported to this step and the remembered
    // link can be cut.
    if (TGraphObject* linked = Object->GetLinkedObject()) Linked.Add(linked);
    Object->AssignLayer(nullptr);
}

void TUndoDelete::Execute(bool, TVectPicture* Picture)
{
    Picture->ClearSelection(nullptr, false);
    Picture->BeginMulSelect();
    Picture->BeginUpdate();
    const std::vector<TGraphObject*> objects(Objects.Items());
    const std::vector<TLayer*> layers(Layers);
    const auto n = static_cast<int32_t>(objects.size());
    // Kept outside the try block, because the handler needs to know which objects were already put
    // back.
    std::vector<TGraphObject*> restored;
    try {
        // Assigning the present value changes nothing yet; it makes sure that the false set at the
        // end of the block is reverted on leaving.
        TKeepValue<bool> batch(Picture->BatchPaint, Picture->BatchPaint);
        struct TEnd {
            TVectPicture* P;
            ~TEnd()
            {
                P->EndUpdate();
                P->EndMulSelect();
            }
        } end{Picture};
        TLongEdit progress(n > 100, 2903);
        int32_t counter = 0;
        for (size_t i = 0; i < objects.size(); ++i) {
            TGraphObject* o = objects[i];
            o->State &= ~gsDetached;
            TLayer* layer = layers[i];
            o->AssignLayer(nullptr);
            if (layer) layer->Add(o);
            // The link is cleared first, so the full setter sees a new partner instead of the one
            // already stored.
            if (TGraphObject* linked = o->GetLinkedObject()) {
                o->SetLinkedObjectQuiet(nullptr);
                o->SetLinkedObject(linked);
            }
            restored.push_back(o);
            progress.Percent(RoundRealToInt(static_cast<double>(++counter) / n * 100), -5);
        }
        // A second pass, since groups stand after their members in the list and have a layer again
        // only when the first pass is complete. A group without a layer takes nobody back.
        for (size_t i = 0; i < objects.size(); ++i)
            if (auto* g = dynamic_cast<TGroupObject*>(Groups[i]); g && g->GetLayer()) g->AddMember(objects[i]);
        for (TGraphObject* o : restored)
            if (auto* g = dynamic_cast<TGroupObject*>(o)) g->RecalcBounds();
        // Members are not selected separately; their group stands for them.
        for (TGraphObject* o : restored)
            if (!o->GetGroup()) Picture->SelectObjectRaw(o, false);
        TUpdateRegion region(false);
        for (TGraphObject* o : restored) {
            o->Deselect();
            o->AddBounds(region);
        }
        // The objects are the picture's again.
        Objects.Release();
        Layers.clear();
        Groups.clear();
        Linked.Clear();
        // Switched off before the guard above closes the update and the multiple selection, so
        // both finish with batch painting off. The former value returns after that.
        Picture->BatchPaint = false;
    } catch (...) {
        // What is back on a layer is the picture's again (and may be selected): the step must
        // not free it when it is dropped for the failure.
        for (TGraphObject* o : restored)
            if (o->GetLayer()) ForgetObject(o);
        // Passed on to TPictureUndo::Perform, which clears both lists. Objects that had not
        // reached a layer are still in this step and are freed with it.
        throw;
    }
    Picture->RepaintWindows();
    if (TGraphObject* single = Picture->GetSingleSelected()) single->HighlightAndRefresh();
}

// ---- single-object steps

namespace {

// Clears the selection, makes the change and selects the object again.
template <class F>
void SingleObjectFrame(TVectPicture* Picture, TGraphObject* Object, F Change, bool EmptyChanges = false)
{
    // The selection is rebuilt after the change and the repaint, so its marks match the new shape.
    // The guard returns the object to normal drawing even if Change throws.
    Picture->ClearSelection(nullptr, false);
    {
        TKeepValue<bool> batch(Picture->BatchPaint, true);
        struct TAfter {
            TGraphObject* O;
            ~TAfter() { O->AssignDrawMode(dmNormal); }
        } after{Object};
        Change();
    }
    Picture->RepaintWindows();
    // Needed by callers whose change goes through BeginMoveObject.
    if (EmptyChanges) Picture->EmptyChangeList();
    Picture->SelectObject(Object, false);
}

}  // namespace

std::string TUndoMovePoint::GetCaption() { return LoadStr(2260); }

std::unique_ptr<TUndoItem> TUndoMovePoint::CreateReverse(TVectPicture*)
{
    // The grip now stands at StartX - DX and moves by DX to StartX. With StartX 30 and DX -10 it
    // goes from 40 to 30; the inverse starts from 40 with DX 10, and inverting that gives 30 and
    // -10 again.
    return std::make_unique<TUndoMovePoint>(Object.Get(), Index, Value, StartX - DX, StartY - DY, -DX, -DY);
}

void TUndoMovePoint::Execute(bool, TVectPicture* Picture)
{
    TGraphObject* o = Object.Get();
    if (!o || o->GetPicture() != Picture) return;
    SingleObjectFrame(
        Picture, o,
        [&] {
            Picture->BeginMoveObject(o);
            o->Select();
            // The grip goes back to where the step started it; the offset is that move.
            o->MoveSelector(Index, StartX, StartY, Value, DX, DY);
            o->Deselect();
        },
        true);
}

std::string TUndoMoveLabel::GetCaption() { return LoadStr(2257); }

std::unique_ptr<TUndoItem> TUndoMoveLabel::CreateReverse(TVectPicture*)
{
    auto* label = dynamic_cast<TLabelObject*>(Object.Get());
    // Takes the placement the label has now, so it must be made before Execute overwrites it.
    // Without a label this step's own value is used as a filler.
    return std::make_unique<TUndoMoveLabel>(label, HitPart, -DX, -DY, label ? label->Placement : Placement);
}

void TUndoMoveLabel::Execute(bool, TVectPicture* Picture)
{
    auto* label = dynamic_cast<TLabelObject*>(Object.Get());
    if (!label || label->GetPicture() != Picture) return;
    Picture->ClearSelection(nullptr, false);
    label->HitPart = HitPart;
    {
        struct TAfter {
            TGraphObject* O;
            ~TAfter() { O->AssignDrawMode(dmNormal); }
        } after{label};
        label->AssignDrawMode(dmMoving);
        label->MoveAll(0, 0, DX, DY);
        // Set after the move, so the recorded placement has the last word, and before RecalcLine,
        // which follows it.
        label->Placement = Placement;
    }
    label->RecalcLine();
    Picture->RepaintWindows();
    Picture->SelectObject(label, false);
    label->Deselect();
}

std::unique_ptr<TUndoItem> TUndoRotate::CreateReverse(TVectPicture*)
{
    TGraphObject* o = Object.Get();
    if (!o) return nullptr;
    // Stores absolute rotations rather than a difference, so the exact former values return
    // without accumulated rounding.
    return std::make_unique<TUndoRotate>(o, o->GetRotation(), o->GetOwnerRotation());
}

void TUndoRotate::Execute(bool, TVectPicture*)
{
    TGraphObject* o = Object.Get();
    if (!o) return;
    o->SetRotation(Own);
    o->AssignRotation(OfOwner);
}

std::string TUndoCatObject::GetCaption() { return LoadStr(2264); }
std::string TUndoCatObject::GetSecondCaption() { return LoadStr(2265); }

std::unique_ptr<TUndoItem> TUndoCatObject::CreateReverse(TVectPicture*)
{
    auto* poly = dynamic_cast<TPolyLineObject*>(Object.Get());
    if (!poly || Index < 0 || Index >= poly->GetPointCount()) return nullptr;
    if (dynamic_cast<TPolyBezierObject*>(poly)) {
        // A curve node is saved with the control points on both sides, so an end point without
        // both neighbours has no inverse here.
        if (Index < 1 || Index + 1 >= poly->GetPointCount()) return nullptr;
        auto glue = std::make_unique<TUndoGlueBezierObject>(poly, Index, poly->GetPoint(Index - 1), poly->GetPoint(Index),
                                                            poly->GetPoint(Index + 1));
        // The next control is saved only if this step is going to change it. For Index 3 in a
        // seven-point curve, points 2, 3 and 4 are saved and Far is point 5, which moves to index
        // 2 when the three are gone.
        if (HasFar && Index + 2 < poly->GetPointCount()) {
            glue->HasFar = true;
            glue->Far = poly->GetPoint(Index + 2);
        }
        return glue;
    }
    const TPoint p = poly->GetPoint(Index);
    return std::make_unique<TUndoGlueObject>(poly, Index, p.X, p.Y);
}

void TUndoCatObject::Execute(bool, TVectPicture* Picture)
{
    auto* poly = dynamic_cast<TPolyLineObject*>(Object.Get());
    if (!poly || poly->GetPicture() != Picture) return;
    SingleObjectFrame(Picture, poly, [&] {
        poly->DeletePoint(Index);
        // The node's three points are gone: the far control now stands at Index - 1.
        if (HasFar && Index - 1 >= 0 && Index - 1 < poly->GetPointCount()) {
            poly->SetPoint(Index - 1, Far);
            if (auto* curve = dynamic_cast<TPolyBezierObject*>(poly)) curve->UpdateBounds();
        }
    });
}

std::string TUndoGlueObject::GetCaption() { return LoadStr(2265); }
std::string TUndoGlueObject::GetSecondCaption() { return LoadStr(2264); }

std::unique_ptr<TUndoItem> TUndoGlueObject::CreateReverse(TVectPicture*)
{
    return std::make_unique<TUndoCatObject>(Object.Get(), Index);
}

void TUndoGlueObject::Execute(bool, TVectPicture* Picture)
{
    auto* poly = dynamic_cast<TPolyLineObject*>(Object.Get());
    if (!poly || poly->GetPicture() != Picture) return;
    // The stored pair is relative to the object: 5 with the object's X at 100 inserts at 105, so
    // the point fits even if the object has been moved as a whole.
    SingleObjectFrame(Picture, poly, [&] { poly->InsertPoint(Index, poly->X + X, poly->Y + Y); });
}

void TUndoGlueBezierObject::Execute(bool, TVectPicture* Picture)
{
    auto* curve = dynamic_cast<TPolyBezierObject*>(Object.Get());
    if (!curve || curve->GetPicture() != Picture) return;
    SingleObjectFrame(Picture, curve, [&] {
        curve->InsertPoint(Index, curve->X + X, curve->Y + Y);
        if (Index >= 1 && Index + 1 < curve->GetPointCount()) {
            // The neighbours created by the insertion are overwritten with the saved controls to
            // bring back the exact curve. SetPoint is followed by one UpdateBounds once all are in
            // place.
            curve->SetPoint(Index - 1, Prev);
            curve->SetPoint(Index + 1, Next);
            if (HasFar && Index + 2 < curve->GetPointCount()) curve->SetPoint(Index + 2, Far);
            curve->UpdateBounds();
        }
    });
}

std::unique_ptr<TUndoItem> TUndoGlueBezierObject::CreateReverse(TVectPicture*)
{
    auto cat = std::make_unique<TUndoCatObject>(Object.Get(), Index);
    // Without the node the far control stands at Index - 1.
    auto* curve = dynamic_cast<TPolyBezierObject*>(Object.Get());
    if (HasFar && curve && Index - 1 >= 0 && Index - 1 < curve->GetPointCount()) {
        cat->HasFar = true;
        // Read before the insertion changes it. For Index 3 this is point 2, which Execute turns
        // into point 5 and overwrites with this step's Far.
        cat->Far = curve->GetPoint(Index - 1);
    }
    return cat;
}

// ---- table cells

std::string TUndoChangeCell::GetCaption() { return LoadStr(2937); }

void TUndoChangeCell::Execute(bool Undoing, TVectPicture* Picture)
{
    TGraphObject* o = Object.Get();
    if (!o) return;
    int32_t row = -1;
    // The row is the object's position in the table's row list. If it is not listed, the object is
    // selected by itself and row 0 is used.
    if (ObjectTableRows) {
        const auto it = std::find(ObjectTableRows->begin(), ObjectTableRows->end(), o);
        if (it != ObjectTableRows->end()) row = static_cast<int32_t>(it - ObjectTableRows->begin());
    }
    if (row == -1) {
        Picture->ClearSelection(nullptr, false);
        Picture->SelectObject(o, false);
        row = 0;
    }
    if (!ObjectTableData) return;
    // Only the low byte is the column, so 0x102 addresses column 2. The inverse receives the full
    // value.
    const int32_t column = Column & 0xFF;
    TCustomTabData* data = ObjectTableData;
    // The change handler is taken off while the text is written back, so this write does not count
    // as a user's edit.
    TKeepValue<TChangeCellEvent> quiet(data->OnChangeCell, nullptr);
    std::string current;
    // Read before the cell is overwritten; this is the text the inverse will put back.
    data->GetCellEditText(row, column, current);
    TPictureUndo* other = Undoing ? Picture->GetRedo() : Picture->GetUndo();
    if (other) {
        // The opposite list is marked busy while a step executes and would free the inverse. The
        // mark is lifted just for this addition.
        TKeepValue<uint8_t> lifted(other->Busy, 0);
        auto* reverse = new TUndoChangeCell(o, Column, current);
        if (NoReverseMade)
            other->AddReverseToLast(reverse);
        else
            other->AddReverse(reverse);
    }
    data->SetCellText(row, column, AnsiUpperCase(Text), Text);
    if (TTab* tab = data->ActiveTab()) {
        tab->SetCell(row, column);
        tab->ScrollToCell(TPoint{column, row}, false);
        tab->ShowEditor();
    }
}

// ---- compound steps

TUndoSubItems::~TUndoSubItems()
{
    // The list is swapped out first, so a call that reaches this compound while its parts are
    // being freed meets an empty list and not a dangling step.
    std::vector<TUndoItem*> steps;
    steps.swap(Steps);
    for (TUndoItem* s : steps) delete s;
}

std::string TUndoSubItems::GetCaption() { return Steps.empty() ? "-" : Steps.front()->GetCaption(); }
std::string TUndoSubItems::GetSecondCaption() { return Steps.empty() ? "-" : Steps.front()->GetSecondCaption(); }

std::unique_ptr<TUndoItem> TUndoSubItems::CreateReverse(TVectPicture* Picture)
{
    auto r = std::make_unique<TUndoSubItems>();
    // Parts that return no inverse are skipped. If none returns one, NoReverseMade tells parts
    // that record their inverse during Execute to join them together.
    for (TUndoItem* s : Steps)
        if (std::unique_ptr<TUndoItem> inverse = s->CreateReverse(Picture)) r->Steps.push_back(inverse.release());
    if (r->Steps.empty()) {
        NoReverseMade = true;
        return nullptr;
    }
    return r;
}

bool TUndoSubItems::RefersTo(TGraphObject* Object) const
{
    return std::any_of(Steps.begin(), Steps.end(), [Object](TUndoItem* s) { return s->RefersTo(Object); });
}

void TUndoSubItems::Execute(bool Undoing, TVectPicture* Picture)
{
    // Recorded positions must be applied exactly, so snapping is switched off while the parts run
    // and restored afterwards, also on an exception.
    const int32_t snap = GlobalDrawConfig ? GlobalDrawConfig->GetSnapStep() : 0;
    struct TRestore {
        int32_t Snap;
        ~TRestore()
        {
            if (GlobalDrawConfig) GlobalDrawConfig->SetSnapStep(Snap);
        }
    } restore{snap};
    if (GlobalDrawConfig) GlobalDrawConfig->SetSnapStep(0);
    // The parts run from last to first: {A, B} takes back B before A, since B was made on top of
    // A's result.
    for (size_t i = Steps.size(); i-- > 0;) Steps[i]->Execute(Undoing, Picture);
}

void TUndoSubItems::ForgetObject(TGraphObject* Object)
{
    // The parts stay in place even if one no longer refers to anything; such a part has to cope
    // with that in its own Execute.
    for (TUndoItem* s : Steps) s->ForgetObject(Object);
}

void TUndoSubItems::ForgetLayer(TLayer* Layer)
{
    for (TUndoItem* s : Steps) s->ForgetLayer(Layer);
}

}  // namespace jwgraph
