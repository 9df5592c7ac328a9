// The picture's selection: selecting singly and by rectangle, searching objects at a point,
// the found object, the grips and the tests that enable the drawing commands.
#include <algorithm>

#include "foundation/NumUtils.h"
#include "graph/DMGraph.h"
#include "graph/DrawWnd.h"
#include "foundation/GlobalDrawConfig.h"
#include "graph/GroupObject.h"
#include "graph/Layer.h"
#include "graph/PictureUndo.h"
#include "foundation/PlaneGeometry.h"
#include "graph/Selector.h"
#include "graph/Units.h"
#include "graph/VectPicture.h"
#include "graph/VectorSettings.h"
#include "platform/gui/Controls.h"
#include "foundation/MsgBox.h"
#include "platform/rtl/StrTables.h"
#include "foundation/ValueScope.h"

// Set while the selection is being changed.
bool SelectionChanging = false;

namespace {

// Raises a flag for a scope and puts back the value it found, not plain false. If an outer scope
// has already raised SelectionChanging, the flag therefore stays raised when an inner one ends.
// The referenced flag must outlive the guard.
struct TFlag {
    bool& Flag;
    bool Saved;
    explicit TFlag(bool& F) : Flag(F), Saved(F) { Flag = true; }
    ~TFlag() { Flag = Saved; }
};

// The group the object belongs to at the top, or the object.
TGraphObject* TopGroup(TGraphObject* O)
{
    while (O->GetGroup()) O = O->GetGroup();
    // The argument is dereferenced at once, so callers test for null first.
    return O;
}

}  // namespace

bool TVectPicture::IsSelected(TGraphObject* Object) const
{
    return std::find(FSelection.begin(), FSelection.end(), Object) != FSelection.end();
}

void TVectPicture::AddToSelection(TGraphObject* Object)
{
    // Keeps entries unique. GetSingleSelected and CanGroup count entries, and a duplicate would
    // make one object pass for two.
    if (!IsSelected(Object)) FSelection.push_back(Object);
}

void TVectPicture::RemoveFromSelection(TGraphObject* Object) { std::erase(FSelection, Object); }

// Removes the object from each list and single slot handled below by comparing pointers, so that
// none of them is left pointing at an object that is going away.
void TVectPicture::ForgetObject(TGraphObject* Object)
{
    if (DM_Graph) DM_Graph->ForgetListedObject(Object);
    std::erase(FSelection, Object);
    std::erase(FChangeList, Object);
    std::erase(FChanged, Object);
    std::erase(FWaitingForConnection, Object);
    if (GlobalDrawConfig) GlobalDrawConfig->ForgetObject(Object);
    if (FFoundObject == Object) FFoundObject = nullptr;
    if (FPasteAnchor == Object) FPasteAnchor = nullptr;
    if (FHotSelector == Object) FHotSelector = nullptr;
    // Slots are emptied, not erased, because a grip's position is its index: after the second grip
    // is forgotten, GetSelector(3) must still read slot 2.
    for (TSelector*& g : FGrips)
        if (g == Object) g = nullptr;
}

// Returns the object that became selected, which may be a group or container of the one passed in.
// The result is nullptr when nothing was newly selected: null input, an object already selected,
// or one toggled off.
TGraphObject* TVectPicture::SelectObject(TGraphObject* Object, bool Toggle)
{
    if (!Object) return nullptr;
    TFlag changing(SelectionChanging);
    // In a results picture an object with a data object is selected by itself. Otherwise the
    // choice climbs to the outermost group, and from a held part to its container.
    if (!(FForResults && Object->GetDataObject())) {
        Object = TopGroup(Object);
        while (Object->IsHeldPart()) Object = Object->GetPartContainer();
    }
    const bool isGroup = dynamic_cast<TGroupObject*>(Object) != nullptr;
    // Ends the batch on every way out, exceptions included, but only if one was begun. Declared
    // after the flag guard, it is destroyed first, so EndMulSelect still runs with
    // SelectionChanging set.
    struct TMul {
        TVectPicture* P;
        bool On;
        ~TMul()
        {
            if (On) P->EndMulSelect();
        }
    } mul{this, false};
    if (IsSelected(Object)) {
        if (!Toggle) return nullptr;
        if (isGroup) {
            BeginMulSelect();
            mul.On = true;
        }
        Object->UnhighlightAndRedraw();
        // Toggling one object off may leave none, and then the grips go, or a single one, which is
        // highlighted afresh: from two selected objects the remaining one takes this second path.
        if (FSelection.empty())
            ClearSelectors();
        else if (TGraphObject* single = GetSingleSelected())
            single->HighlightAndRefresh();
        return nullptr;
    }
    if (isGroup) {
        BeginMulSelect();
        mul.On = true;
    }
    Object->HighlightAndRefresh();
    return Object;
}

// The plain variant used by SelectInRect: it climbs to the top group but not out of held parts,
// opens no batch and calls Highlight without the refresh. It returns the top object even if that
// was selected before.
TGraphObject* TVectPicture::SelectObjectRaw(TGraphObject* Object, bool)
{
    if (!Object) return nullptr;
    TFlag changing(SelectionChanging);
    Object = TopGroup(Object);
    Object->Highlight();
    return Object;
}

void TVectPicture::DeselectObject(TGraphObject* Object)
{
    if (!Object) return;
    TGraphObject* top = TopGroup(Object);
    top->UnhighlightAndRedraw();
    // Erasing an entry that is already gone does nothing, so this is correct whether or not the
    // call above removed it, and the test for an empty list can be relied on.
    RemoveFromSelection(top);
    if (FSelection.empty()) ClearSelectors();
}

// Except stays selected only if it was selected before; it is not added otherwise. From A, B, C
// with Except B, the loop handles A and C, and the list ends as B alone.
void TVectPicture::ClearSelection(TGraphObject* Except, bool ClearTables)
{
    ClearSelectors();
    if (!Except && ClearTables && DM_Graph) DM_Graph->ClearSelectionTables();
    TFlag changing(SelectionChanging);
    const bool excepted = Except && IsSelected(Except);
    // Taken out before the copy is made, so the loop neither unhighlights it nor resets its draw
    // mode.
    if (excepted) RemoveFromSelection(Except);
    // The loop walks a copy, so changes to FSelection set off by Unhighlight cannot upset the
    // iteration.
    const std::vector<TGraphObject*> selected(FSelection);
    if (!selected.empty()) {
        const bool many = selected.size() > 1;
        if (many) BeginMulSelect();
        struct TEnd {
            TVectPicture* P;
            bool On;
            ~TEnd()
            {
                if (On) P->EndMulSelect();
            }
        } end{this, many};
        for (TGraphObject* o : selected) {
            o->Unhighlight();
            o->AssignDrawMode(dmNormal);
        }
    }
    FSelection.clear();
    if (excepted) FSelection.push_back(Except);
}

void TVectPicture::SelectInRect(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, bool Toggle, bool OnlyVisibleActive)
{
    // Only a rectangle with neither width nor height is ignored; one that has shrunk to a line
    // still selects.
    if (X1 == X2 && Y1 == Y2) return;
    if (X1 == EmptyInt || Y1 == EmptyInt || X2 == EmptyInt || Y2 == EmptyInt) return;
    // The direction must be read before the corners are sorted, since sorting loses it.
    const bool rightToLeft = X1 > X2;
    const int32_t l = std::min(X1, X2), r = std::max(X1, X2), t = std::min(Y1, Y2), b = std::max(Y1, Y2);
    TFlag rubber(RubberBandSelecting);
    const TGlobalDrawConfig* cfg = GlobalDrawConfig;
    // Dragging from X 10 to 50 with SelInWindow on and Ctrl up takes only objects lying wholly
    // inside. Dragging from 50 to 10, holding Ctrl or switching the option off also takes objects
    // that are merely touched.
    const bool enclosed = cfg && cfg->SelInWindow && !IsKeyHeld(VK_CONTROL) && !rightToLeft;
    int32_t count = 0;
    try {
        // The groups' layer is added to a copy, leaving FLayers as it is. Members are skipped
        // below, so a group is tested once, as a whole.
        std::vector<TLayer*> walk(FLayers);
        walk.push_back(FGroups.get());
        for (TLayer* layer : walk) {
            if (OnlyVisibleActive && (!layer->GetFVisible() || !layer->GetFActive())) continue;
            for (int32_t i = 0; i < layer->Count(); ++i) {
                TGraphObject* o = layer->Object(i);
                // Grouped objects come with their group; the tools' own objects never do.
                if (o->GetGroup() || o->IsTransient()) continue;
                const bool hit = enclosed ? o->IsInsideRect(l, t, r, b) : o->IntersectsRect(l, t, r, b, true);
                if (!hit) continue;
                SelectObjectRaw(o, Toggle);
                ++count;
                // A results picture takes only the first hit; the test after the inner loop ends
                // the walk over the layers too.
                if (FForResults) break;
            }
            if (FForResults && count > 0) break;
        }
        if (count > 1) EndMulSelect();
    } catch (const Exception&) {
        // Objects selected before the failure stay selected, and RubberBandSelecting is still set
        // while the message shows.
        ShowErrorById(198779);
    }
}

void TVectPicture::SelectAll(bool OnlyVisibleActive)
{
    if (FForResults) return;
    // Runs from left to right, so objects may have to lie wholly inside; the wide margin also
    // covers those that reach beyond the drawing area. A limit of 1000 would give -4000 to 4000.
    const int32_t e = 4 * DrawAreaLimit;
    SelectInRect(-e, -e, e, e, false, OnlyVisibleActive);
}

// A lone entry is returned whatever it is. Among several, held parts without sub-objects are not
// counted, so an object selected together with such a part still counts as single; two countable
// entries, or none, give nullptr.
TGraphObject* TVectPicture::GetSingleSelected() const
{
    if (FSelection.size() == 1) return FSelection.front();
    TGraphObject* only = nullptr;
    for (TGraphObject* o : FSelection)
        if (o->HasSubObjects() || !o->IsHeldPart()) {
            if (only) return nullptr;
            only = o;
        }
    return only;
}

void TVectPicture::CreateSelectorsForSingle()
{
    // The old grips go before any test, so a selection that may not have grips ends up with none.
    ClearSelectors();
    if (FReadOnly) return;
    TGraphObject* o = GetSingleSelected();
    if (!o || (o->GetLayer() && o->GetLayer()->GetFrozen()) || o->GetGroup() || o->IsHeldPart() || o->GetLocked()) return;
    o->CreateSelectors();
}

TGraphObject* TVectPicture::FindObjectAt(int32_t X, int32_t Y, int32_t Tolerance, TGraphObject* Asking, bool OnlyActive,
                                         bool PreferAtPoint)
{
    TGraphObject* best = nullptr;
    // Starting from the tolerance makes it the outer limit: an object exactly that far away is
    // still found.
    int32_t bestDist = Tolerance;
    bool bestAtPoint = false;
    for (TLayer* layer : FLayers) {
        if (!layer->GetFVisible() || (OnlyActive && !layer->GetFActive())) continue;
        for (int32_t i = 0; i < layer->Count(); ++i) {
            TGraphObject* o = layer->Object(i);
            if (o == Asking) continue;
            const int32_t d = o->DistanceTo(X, Y, false, true);
            if (!PreferAtPoint) {
                // On equal distance the later object in layer order wins.
                if (d <= bestDist) {
                    best = o;
                    bestDist = d;
                }
                continue;
            }
            // An object hit at the point beats nearer ones that are not. With tolerance 5, A at
            // distance 1 without a hit is taken first, then B at 3 with a hit replaces it. C at 0
            // without a hit is refused, and D at 3 with a hit replaces B.
            const bool atPoint = d <= Tolerance && o->HitsPoint(X, Y);
            if (atPoint && (!best || !bestAtPoint)) {
                best = o;
                bestDist = d;
                bestAtPoint = true;
            } else if (d <= bestDist && !(bestAtPoint && !atPoint)) {
                best = o;
                bestDist = d;
                bestAtPoint = atPoint;
            }
        }
    }
    return best;
}

int32_t TVectPicture::NearestObjectDistance(int32_t X, int32_t Y, bool InsideAreas)
{
    // This largest 32-bit value is also the result when no visible layer holds an object. Inactive
    // layers are counted.
    int32_t best = 2147483647;
    for (TLayer* layer : FLayers) {
        if (!layer->GetFVisible()) continue;
        for (int32_t i = 0; i < layer->Count(); ++i) best = std::min(best, layer->Object(i)->DistanceTo(X, Y, InsideAreas, true));
    }
    return best;
}

namespace {
// Shows a change of the found look: a large object draws itself anew, a small one has its place
// repainted.
void RepaintFoundLook(TGraphObject& Object)
{
    // The comparison is strict: a side of 1000 is still repainted in place, while 1001 makes the
    // object draw itself anew.
    constexpr int32_t LargeSide = 1000;
    TUpdateRegion region(true);
    Object.AddBounds(region);
    if (!region.IsEmpty() && (region.MaxX - region.MinX > LargeSide || region.MaxY - region.MinY > LargeSide))
        Object.UpdateLinks();
    else
        region.InvalidateWindows(Object.GetPicture());
}
}  // namespace

void TVectPicture::SetFoundObject(TGraphObject* Object)
{
    // What the repaints below set off asks for no other found object or hot grip meanwhile.
    if (Object == FFoundObject || FHotGripGuard) return;
    TValueScope<bool> frozen(FGripsFrozen, true);
    TValueScope<bool> guard(FHotGripGuard, true);
    if (TGraphObject* previous = FFoundObject) {
        // The pointer has moved on: a failure to repaint the object it leaves must not stop it.
        try {
            // Only the object being left is shielded from exceptions; a failure while showing the
            // new one reaches the caller.
            previous->ReapplyDrawState();
            RepaintFoundLook(*previous);
        } catch (...) {
        }
    }
    FFoundObject = Object;
    if (Object) {
        Object->AssignDrawMode(Object->GetSelected() ? dmFoundSelected : dmFound);
        RepaintFoundLook(*Object);
    }
    // A large object drawn anew covers the grips lying on it.
    RefreshSelectorLinks();
}

void TVectPicture::RefreshSelectorLinks()
{
    // While updates are locked, or before the grips' layer exists, there is nothing to refresh.
    if (IsUpdateLocked() || !FSelectors) return;
    for (int32_t i = 0; i < FSelectors->Count(); ++i) FSelectors->Object(i)->UpdateLinks();
}

// --- grips ---

void TVectPicture::SetSelector(int32_t Position, TSelector* Grip)
{
    // The picture takes over the grip in every case: a position below 1 deletes it at once, so the
    // caller must not use it afterwards. Positions count from 1.
    if (Position < 1 || !Grip) {
        delete Grip;
        return;
    }
    const size_t at = static_cast<size_t>(Position - 1);
    if (at < FGrips.size()) {
        if (TSelector* old = FGrips[at]; old && old != Grip) {
            // The slot is emptied before the delete, so nothing run by the destructor can find the
            // dying grip there.
            FGrips[at] = nullptr;
            delete old;
        }
        FGrips[at] = Grip;
    } else {
        // Skipped positions are filled with null: with two grips, position 5 grows the list to
        // four slots and then appends. GetSelector can thus return nullptr within the range too.
        FGrips.resize(at, nullptr);
        FGrips.push_back(Grip);
    }
    // A grip that already has a layer is not added again, as when it is set a second time.
    if (!Grip->GetLayer()) FSelectors->Add(Grip);
    // A grip made after the window's last paint shows at once.
    Grip->RefreshInWindows();
}

TSelector* TVectPicture::GetSelector(int32_t Position) const
{
    if (Position < 1 || Position > SelectorCount()) return nullptr;
    return FGrips[static_cast<size_t>(Position - 1)];
}

// Takes the grips off the screen and out of their layer but deletes none; ClearSelectors does that
// afterwards.
void TVectPicture::ClearSelectorsQuiet()
{
    FHotSelector = nullptr;
    if (!FSelectors) return;
    if (!IsUpdateLocked()) {
        // Each grip wipes its place; many of them are wiped as one box.
        std::vector<TGraphObject*> grips;
        for (int32_t i = 0; i < FSelectors->Count(); ++i) grips.push_back(FSelectors->Object(i));
        const bool together = grips.size() >= 4;
        TUpdateRegion region(false);
        {
            // With three grips the scope sets the region to its present value, which changes
            // nothing; from four on, the erased places collect in the local region and are
            // invalidated once after the scope.
            TValueScope<TUpdateRegion*> scope(EngineUpdateRegion, together ? &region : EngineUpdateRegion);
            for (TGraphObject* g : grips) g->EraseNow();
        }
        if (together) region.InvalidateWindows(this);
    }
    FSelectors->DetachAll();
}

void TVectPicture::ClearSelectors()
{
    ClearSelectorsQuiet();
    std::vector<TSelector*> grips;
    // The list is swapped out first, so code run by a grip's destructor sees an empty FGrips and
    // not half-deleted entries.
    grips.swap(FGrips);
    for (TSelector* g : grips) delete g;
    SetHotSelector(nullptr);
}

void TVectPicture::SetHotSelector(TSelector* Grip)
{
    // SetFoundObject raises the same guard, so the hot grip cannot change while the found object
    // is being repainted.
    if (Grip == FHotSelector || FHotGripGuard) return;
    if (TSelector* previous = FHotSelector) {
        TValueScope<bool> guard(FHotGripGuard, true);
        if (GlobalDrawConfig && GlobalDrawConfig->CursorWindow) GlobalDrawConfig->CursorWindow->HideCursor();
        previous->AssignDrawMode(dmNormal);
    }
    FHotSelector = Grip;
    if (Grip) Grip->AssignDrawMode(dmFound);
}

// --- command tests ---

bool TVectPicture::CanUndo() const { return !FForResults && !FReadOnly && FUndo && FUndo->Count() > 0; }
bool TVectPicture::CanRedo() const { return !FForResults && !FReadOnly && FRedo && FRedo->Count() > 0; }

bool TVectPicture::CanCopy() const
{
    if (FForResults || FDisplayMode == 2) return false;
    // One object that qualifies is enough, and an empty selection gives false.
    return std::any_of(FSelection.begin(), FSelection.end(), [](TGraphObject* o) { return o->CanBeSelectedAlone(); });
}

bool TVectPicture::CanDelete() const
{
    if (FForResults || FDisplayMode == 1 || FDisplayMode == 2) return false;
    return std::any_of(FSelection.begin(), FSelection.end(), [](TGraphObject* o) { return o->CanEdit(); });
}

namespace {
bool SingleLabel(const std::vector<TGraphObject*>& Selection)
{
    return Selection.size() == 1 && KindFilterCode(Selection.front()->ObjClass) == 22;
}
}  // namespace

bool TVectPicture::CanMoveOrResizeSelection() const
{
    // A results picture ignores the objects' own abilities and accepts only a single object of
    // this one kind.
    if (FForResults) return SingleLabel(FSelection);
    if (FDisplayMode == 1) return false;
    return std::any_of(FSelection.begin(), FSelection.end(),
                       [](TGraphObject* o) { return !o->GetGroup() && o->CanMoveOrResize(); });
}

bool TVectPicture::CanMoveSelection() const
{
    if (FForResults) return SingleLabel(FSelection);
    if (FDisplayMode == 1) return false;
    // One object that cannot move refuses the whole selection; an empty one passes, as all_of
    // holds for no elements.
    return std::all_of(FSelection.begin(), FSelection.end(), [](TGraphObject* o) { return o->IsMovable(); });
}

bool TVectPicture::CanResizeSelection() const
{
    if (FForResults) return SingleLabel(FSelection);
    if (FDisplayMode == 1) return false;
    return std::all_of(FSelection.begin(), FSelection.end(), [](TGraphObject* o) { return o->CanResize(); });
}

bool TVectPicture::CanChangeLayer() const
{
    return !FReadOnly && std::any_of(FSelection.begin(), FSelection.end(), [](TGraphObject* o) { return o->CanEdit(); });
}

bool TVectPicture::CanGroup() const
{
    if (FReadOnly || !FGroups) return false;
    // Existing outermost groups count as well, so they can be nested. One free object plus a held
    // part makes only one and is refused.
    return std::count_if(FSelection.begin(), FSelection.end(),
                         [](TGraphObject* o) { return !o->GetGroup() && !o->IsHeldPart(); }) >= 2;
}

// One outermost group among other selected objects is enough; a group inside another group does
// not count.
bool TVectPicture::CanUngroup() const
{
    if (FReadOnly || !FGroups) return false;
    // The selection holds the groups themselves, never their members.
    return std::any_of(FSelection.begin(), FSelection.end(),
                       [](TGraphObject* o) { return o->ObjClass == 40 && !o->GetGroup(); });
}
