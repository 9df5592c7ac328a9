// Undo and redo of picture edits, moving and deleting the selection, the drawing clipboard and
// grouping. A step must never touch an object that was freed meanwhile (the sanitizer build
// catches any use after free).
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/TestUtil.h"
#include "controls/ApplProgress.h"
#include "foundation/EmptyValues.h"
#include "graph/DrawClipboard.h"
#include "foundation/GlobalDrawConfig.h"
#include "graph/GroupObject.h"
#include "graph/Layer.h"
#include "graph/LineObjects.h"
#include "graph/PictureUndo.h"
#include "graph/PointObjects.h"
#include "graph/PolyLineObjects.h"
#include "graph/Units.h"
#include "graph/VectPicture.h"
#include "platform/gui/Controls.h"
#include "platform/gui/Forms.h"
#include "tables/TabData.h"

using jwgraph::TPictureUndo;
using jwgraph::TUndoItem;

namespace {

// The name is set before the layer enters the picture, which takes it over as a raw pointer. The
// returned pointer is for looking only, unless a test first takes the layer out with RemoveLayer,
// as the freed-layer test does before its own delete.
TLayer* AddUserLayer(TVectPicture& P, const std::string& Name)
{
    auto* l = new TLayer();
    l->SetName(Name);
    P.AddLayer(l);
    return l;
}

// The object goes straight onto the layer, and this records no undo step. Tests that count steps
// rely on that: after a few calls here the undo list is still at 0.
TLineObject* AddLine(TLayer* L, int32_t X1, int32_t Y1, int32_t X2, int32_t Y2)
{
    auto* o = new TLineObject(X1, Y1, X2, Y2);
    L->Add(o);
    return o;
}

// A step that notes what happened to it.
struct TProbe {
    // The counters live outside the step because the list deletes the step; Freed can still be
    // read once the step itself is gone.
    int Executed = 0;
    int Freed = 0;
    TCursor CursorSeen = crDefault;
};

// A reversible probe makes a reverse that shares the same TProbe and is reversible itself, so one
// probe can travel between the undo and redo lists while its counters add up over both directions.
class TProbeStep : public TUndoItem {
public:
    TProbeStep(TProbe& P, bool WithReverse) : FProbe(P), FReverse(WithReverse) {}
    ~TProbeStep() override { ++FProbe.Freed; }
    // A null answer is a legal result and means the step can't be redone; the list must then
    // perform the step and add nothing to the opposite list.
    std::unique_ptr<TUndoItem> CreateReverse(TVectPicture*) override
    {
        return FReverse ? std::make_unique<TProbeStep>(FProbe, true) : nullptr;
    }
    // The cursor is sampled while the step runs, since the list puts it back before Undo returns
    // and a check from outside would come too late.
    void Execute(bool, TVectPicture*) override
    {
        ++FProbe.Executed;
        FProbe.CursorSeen = Screen ? Screen->GetCursor() : crDefault;
    }

private:
    TProbe& FProbe;
    bool FReverse;
};

// The undo limit of the configuration for the life of the guard.
struct TUndoLimitGuard {
    // The limit is a global, so it has to go back when the case ends, or a limit of 1 would leak
    // into the tests that follow. The old value is read in the initializer, before the body
    // overwrites it.
    int32_t Saved;
    explicit TUndoLimitGuard(int32_t V) : Saved(GlobalDrawConfig->MaxUndoLimit) { GlobalDrawConfig->MaxUndoLimit = V; }
    ~TUndoLimitGuard() { GlobalDrawConfig->MaxUndoLimit = Saved; }
};

// Takes the pointers in layer order, so a comparison checks both the order and the identity of the
// objects: an equal-looking copy would fail it.
std::vector<TGraphObject*> ObjectsOf(TLayer* L)
{
    std::vector<TGraphObject*> v;
    for (int32_t i = 0; i < L->Count(); ++i) v.push_back(L->Object(i));
    return v;
}

}  // namespace

// ---------------------------------------------------------------- the lists

TEST(PictureUndoList, AnEmptyListDoesNothingAndAStepSeesTheWaitCursor)
{
    TVectPicture p;
    const TCursor before = Screen->GetCursor();
    // With nothing to perform, both calls must return without touching the counts or leaving the
    // wait cursor behind.
    p.GetUndo()->Undo();
    p.GetRedo()->Redo();
    EXPECT_EQ(p.GetUndo()->Count(), 0);
    EXPECT_EQ(Screen->GetCursor(), before);

    TProbe probe;
    // The list takes ownership of the raw pointer. The counts then swing between the lists: undo 1
    // and redo 0 now, 0 and 1 after Undo, 1 and 0 again after Redo.
    p.GetUndo()->Add(new TProbeStep(probe, true));
    EXPECT_TRUE(p.CanUndo());
    p.GetUndo()->Undo();
    EXPECT_EQ(probe.Executed, 1);
    EXPECT_EQ(probe.CursorSeen, crHourGlass);
    EXPECT_EQ(Screen->GetCursor(), before);  // put back after the step
    EXPECT_EQ(p.GetUndo()->Count(), 0);
    EXPECT_EQ(p.GetRedo()->Count(), 1);  // its inverse
    p.GetRedo()->Redo();
    EXPECT_EQ(p.GetUndo()->Count(), 1);
    EXPECT_EQ(p.GetRedo()->Count(), 0);
}

TEST(PictureUndoList, TheLimitFreesTheOldestAndALimitBelowOneCountsAsOne)
{
    struct TCase {
        int32_t Limit;
        int32_t Added;
        int32_t Kept;
    };
    // The first row is the boundary at 1000: one step more than the limit drops exactly one. In
    // {3, 5, 3} two steps go, the first and one of the rest. Limits 0 and -5 must behave as 1, so
    // the newest step survives instead of the list emptying itself.
    for (const TCase& c : {TCase{1000, 1001, 1000}, TCase{3, 5, 3}, TCase{1, 2, 1}, TCase{0, 3, 1}, TCase{-5, 2, 1}}) {
        SCOPED_TRACE(c.Limit);
        TUndoLimitGuard limit(c.Limit);
        TVectPicture p;
        TProbe first, rest;
        // The first step gets its own probe so that its release can be told apart from that of the
        // later ones.
        p.GetUndo()->Add(new TProbeStep(first, false));
        for (int32_t i = 1; i < c.Added; ++i) p.GetUndo()->Add(new TProbeStep(rest, false));
        EXPECT_EQ(p.GetUndo()->Count(), c.Kept);
        // Exactly 1 also rules out a second release of the same step.
        EXPECT_EQ(first.Freed, 1);  // the oldest went first
        // Joining to the last step keeps within the limit too.
        p.GetUndo()->AddToLast(new TProbeStep(rest, false));
        // The bound repeats the clamp of the list: for limits 0 and -5 one step is still allowed.
        EXPECT_LE(p.GetUndo()->Count(), std::max(c.Limit, 1));
    }
}

TEST(PictureUndoList, AStepWithoutReverseLeavesTheRedoListEmpty)
{
    TVectPicture p;
    TProbe probe;
    // The step is performed once and then freed once, as no reverse takes its place; both lists
    // end at 0.
    p.GetUndo()->Add(new TProbeStep(probe, false));
    p.GetUndo()->Undo();
    EXPECT_EQ(probe.Executed, 1);
    EXPECT_EQ(probe.Freed, 1);
    EXPECT_EQ(p.GetUndo()->Count(), 0);
    EXPECT_EQ(p.GetRedo()->Count(), 0);
}

TEST(PictureUndoList, ANewStepEndsRedoAndABusyListDropsWhatItIsGiven)
{
    TVectPicture p;
    TProbe probe;
    p.GetUndo()->Add(new TProbeStep(probe, true));
    p.GetUndo()->Undo();
    ASSERT_EQ(p.GetRedo()->Count(), 1);
    // The waiting redo step describes the state before this new edit, so it can't be applied any
    // longer and the redo list is emptied.
    p.GetUndo()->Add(new TProbeStep(probe, true));
    EXPECT_EQ(p.GetRedo()->Count(), 0);

    // While Busy is not zero the list refuses new steps, which keeps edits made in that time out
    // of the history.
    p.GetUndo()->Busy = 1;
    EXPECT_FALSE(p.IsUndoRecording());
    // The baseline is taken after the earlier steps have come and gone, so the difference below
    // belongs to the two refused ones alone.
    const int freed = probe.Freed;
    // Ownership passes even when the step is refused: both Add and AddToLast must delete what they
    // were given, hence the two extra releases. A refusal that merely ignored the pointer would
    // leak it.
    p.GetUndo()->Add(new TProbeStep(probe, true));
    p.GetUndo()->AddToLast(new TProbeStep(probe, true));
    EXPECT_EQ(probe.Freed, freed + 2);
    EXPECT_EQ(p.GetUndo()->Count(), 1);
    p.GetUndo()->Busy = 0;
}

TEST(PictureUndoList, JoinedStepsAreUndoneAsOneFromTheLast)
{
    TVectPicture p;
    TLayer* l = p.GetDefaultLayer();
    TLineObject* a = AddLine(l, 0, 0, 100, 0);
    TLineObject* b = AddLine(l, 0, 50, 100, 50);
    p.SelectObject(a, false);
    // RecordMove takes the distance of the move itself and covers the selected objects. Undo
    // applies the opposite: a goes from X 10 back to 0.
    p.RecordMove(10, 0);
    a->ShiftBy(10, 0);
    p.ClearSelection(nullptr, false);
    p.SelectObject(b, false);
    // Built by hand, a TUndoMove takes the shift that undo is to apply, so the sign is the reverse
    // of what RecordMove is given. b moves by +7 from 50 to 57, and the step holds -7 to bring it
    // back to 50.
    auto* second = new jwgraph::TUndoMove(0, -7);
    second->Objects.Add(b);
    b->ShiftBy(0, 7);
    p.GetUndo()->AddToLast(second);
    // Joining wraps the earlier step and the new one in a TUndoSubItems, so the count stays at 1
    // and a single Undo restores both lines.
    ASSERT_EQ(p.GetUndo()->Count(), 1);
    EXPECT_NE(dynamic_cast<jwgraph::TUndoSubItems*>(p.GetUndo()->Last()), nullptr);
    EXPECT_EQ(p.GetUndo()->Last()->GetCaption(), "Перемещение объектов");

    p.GetUndo()->Undo();
    EXPECT_EQ(a->X, 0);
    EXPECT_EQ(b->Y, 50);
    ASSERT_EQ(p.GetRedo()->Count(), 1);
    // The redo side must be one step as well, otherwise this single call would move just one of
    // the two lines.
    p.GetRedo()->Redo();
    EXPECT_EQ(a->X, 10);
    EXPECT_EQ(b->Y, 57);
}

// ---------------------------------------------------------------- moves

TEST(PictureUndoMove, ADragEndingWhereItBeganRecordsNothing)
{
    TVectPicture p;
    TLineObject* a = AddLine(p.GetDefaultLayer(), 0, 0, 100, 0);
    p.SelectObject(a, false);
    // A zero distance must leave no step, or a plain click on an object would cost the user an
    // undo that changes nothing.
    p.RecordMove(0, 0);
    EXPECT_EQ(p.GetUndo()->Count(), 0);
    a->ShiftBy(30, 40);
    // The shift is already done here, whereas the joined-steps test records before shifting. Both
    // orders work because the step keeps a distance and not positions.
    p.RecordMove(30, 40);
    ASSERT_EQ(p.GetUndo()->Count(), 1);
    p.GetUndo()->Undo();
    EXPECT_EQ(a->X, 0);
    EXPECT_EQ(a->Y, 0);
    // Undo of a move must leave the moved object selected.
    EXPECT_TRUE(p.IsSelected(a));
    p.GetRedo()->Redo();
    EXPECT_EQ(a->X, 30);
    EXPECT_EQ(a->Y, 40);
}

TEST(PictureUndoMove, AnObjectForgottenByTheListLeavesTheMoveAndTheRestStillMoves)
{
    TVectPicture p;
    TLayer* l = p.GetDefaultLayer();
    std::vector<TLineObject*> lines;
    for (int32_t i = 0; i < 3; ++i) {
        lines.push_back(AddLine(l, 0, i * 10, 50, i * 10));
        p.SelectObject(lines.back(), false);
    }
    for (TLineObject* o : lines) o->ShiftBy(5, 0);
    p.RecordMove(5, 0);
    auto* move = dynamic_cast<jwgraph::TUndoMove*>(p.GetUndo()->Last());
    ASSERT_NE(move, nullptr);
    ASSERT_EQ(move->Objects.Count(), 3);
    // The line is not really freed, so it can still be looked at afterwards. Its X stays at 5
    // while its neighbours return to 0, which shows that the move skipped it and still went on to
    // the object after it.
    p.GetUndo()->ForgetObject(lines[1]);
    EXPECT_EQ(move->Objects.Count(), 2);
    p.GetUndo()->Undo();
    EXPECT_EQ(lines[0]->X, 0);
    EXPECT_EQ(lines[1]->X, 5);
    EXPECT_EQ(lines[2]->X, 0);
}

// ---------------------------------------------------------------- deleting

TEST(PictureDelete, ThreeObjectsMakeOneStepAndUndoPutsEachBackOnItsLayerSelected)
{
    TVectPicture p;
    // Two layers are used so that a step that put the objects back onto a single layer would be
    // caught.
    TLayer* walls = AddUserLayer(p, "Walls");
    TLayer* pipes = AddUserLayer(p, "Pipes");
    TLineObject* a = AddLine(walls, 0, 0, 10, 0);
    TLineObject* b = AddLine(pipes, 0, 10, 10, 10);
    TLineObject* c = AddLine(pipes, 0, 20, 10, 20);
    for (TGraphObject* o : {static_cast<TGraphObject*>(a), static_cast<TGraphObject*>(b), static_cast<TGraphObject*>(c)})
        p.SelectObject(o, false);
    // The deleted objects pass to the undo step and stay alive there. That is why a, b and c may
    // still be used after the undo below: they are the same objects and not copies.
    p.DeleteSelection();
    EXPECT_EQ(walls->Count(), 0);
    EXPECT_EQ(pipes->Count(), 0);
    EXPECT_TRUE(p.Selection().empty());
    ASSERT_EQ(p.GetUndo()->Count(), 1);
    EXPECT_EQ(p.GetUndo()->Last()->GetCaption(), "Удаление объектов");

    p.GetUndo()->Undo();
    EXPECT_EQ(a->GetLayer(), walls);
    EXPECT_EQ(b->GetLayer(), pipes);
    EXPECT_EQ(c->GetLayer(), pipes);
    EXPECT_EQ(p.Selection().size(), 3u);
    for (TGraphObject* o : {static_cast<TGraphObject*>(a), static_cast<TGraphObject*>(b), static_cast<TGraphObject*>(c)})
        EXPECT_TRUE(p.IsSelected(o));
    // Redo deletes the same objects again; a second undo brings the same ones back.
    p.GetRedo()->Redo();
    EXPECT_EQ(pipes->Count(), 0);
    p.GetUndo()->Undo();
    // The order on the layer counts too: b was added before c and must stand before it again after
    // the second undo.
    EXPECT_EQ(ObjectsOf(pipes), (std::vector<TGraphObject*>{b, c}));
}

TEST(PictureDelete, FrozenLayersReadOnlyPicturesAndDisplayModeOneKeepTheirObjects)
{
    struct TCase {
        const char* Name;
        std::function<void(TVectPicture&, TLayer*)> Set;
    };
    // Each row puts one obstacle in place through the picture or the layer; the deletion that
    // follows is the same for all three.
    const TCase cases[] = {
        {"frozen layer", [](TVectPicture&, TLayer* l) { l->SetFrozen(true); }},
        {"display mode 1", [](TVectPicture& p, TLayer*) { p.SetDisplayMode(1); }},
        {"read-only", [](TVectPicture& p, TLayer*) { p.SetReadOnly(true); }},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TVectPicture p;
        TLayer* l = AddUserLayer(p, "A");
        TLineObject* a = AddLine(l, 0, 0, 10, 0);
        c.Set(p, l);
        // The third argument asks for an undo step; the freed-objects test passes false there to
        // delete without one. A refused deletion must leave neither a missing object nor a step.
        p.DeleteObject(a, false, true, true);
        EXPECT_EQ(l->Count(), 1);
        // GetUndo may answer null, which counts as no step.
        EXPECT_EQ(p.GetUndo() ? p.GetUndo()->Count() : 0, 0);
    }
}

TEST(PictureDelete, ProgressIsShownFromOneHundredAndOneObjects)
{
    // 100 is the largest number that runs without progress; 150 lies above the threshold, so both
    // expectations below turn on n > 100.
    for (const int32_t n : {100, 150}) {
        SCOPED_TRACE(n);
        TVectPicture p;
        TLayer* l = p.GetDefaultLayer();
        for (int32_t i = 0; i < n; ++i) AddLine(l, 0, i, 10, i);
        p.SelectAll(false);
        // Guards the premise of the test: if some line were not selected, the number deleted would
        // no longer be n.
        ASSERT_EQ(static_cast<int32_t>(p.Selection().size()), n);
        bool running = false;
        TCursor cursor = crDefault;
        // The multiple selection ends while the progress still shows.
        p.OnEndMulSelect = [&](TObject*) {
            running = ApplProgress && ApplProgress->Running();
            cursor = Screen->GetCursor();
        };
        p.DeleteSelection();
        EXPECT_EQ(l->Count(), 0);
        EXPECT_EQ(running, n > 100);
        EXPECT_EQ(cursor == crHourGlass, n > 100);
        // The progress must be closed once DeleteSelection returns, whichever side of the
        // threshold n was on.
        EXPECT_FALSE(ApplProgress && ApplProgress->Running());
        // The callback refers to running and cursor, which are declared after the picture and so
        // die before it. It is detached before the undo and before the picture is destroyed.
        p.OnEndMulSelect = nullptr;
        p.GetUndo()->Undo();
        EXPECT_EQ(l->Count(), n);
    }
}

TEST(PictureDelete, AGroupGoesWithItsMembersAndComesBackWhole)
{
    TVectPicture p;
    TLayer* l = p.GetDefaultLayer();
    TLineObject* a = AddLine(l, 0, 0, 10, 0);
    TLineObject* b = AddLine(l, 0, 10, 10, 10);
    p.SelectObject(a, false);
    p.SelectObject(b, false);
    p.Group();
    // The group sits on a layer of its own while a and b stay on theirs, so a complete deletion
    // has to empty two layers.
    ASSERT_EQ(p.GetGroupsLayer()->Count(), 1);
    auto* g = dynamic_cast<TGroupObject*>(p.GetGroupsLayer()->Object(0));
    ASSERT_NE(g, nullptr);
    // The selection holds the group alone at this point; its members are deleted through it.
    p.DeleteSelection();
    EXPECT_EQ(l->Count(), 0);
    EXPECT_EQ(p.GetGroupsLayer()->Count(), 0);
    p.GetUndo()->Undo();
    EXPECT_EQ(l->Count(), 2);
    ASSERT_EQ(p.GetGroupsLayer()->Count(), 1);
    // The members return in their old order and in the same group object, since g is still the
    // pointer taken before the deletion.
    EXPECT_EQ(g->Members(), (std::vector<TGraphObject*>{a, b}));
    // The group is selected again, but not its members beside it, just as it was before the
    // deletion.
    EXPECT_EQ(p.Selection(), (std::vector<TGraphObject*>{g}));
}

// ---------------------------------------------------------------- changed objects

namespace {
// Notes the order in which the picture updates its changed objects. The region argument is left
// untouched, so the bounds a test finds in the region come from UpdateChanged itself.
class TCountingLine : public TLineObject {
public:
    TCountingLine(int32_t X, std::vector<TGraphObject*>& Order) : TLineObject(X, 0, X + 10, 0), FOrder(Order) {}
    bool UpdateAfterChange(TUpdateRegion*) override
    {
        FOrder.push_back(this);
        return true;
    }

private:
    std::vector<TGraphObject*>& FOrder;
};
}  // namespace

TEST(PictureChanged, TheIndexIsWorkedByKindAndAResultsPictureOnlyEmptiesIt)
{
    // Declared before the picture, so the reference held by the lines stays valid for as long as
    // the picture keeps them.
    std::vector<TGraphObject*> order;
    TVectPicture p;
    auto* high = new TCountingLine(0, order);
    // The kind with the higher number is added and reported first, so that plain order of arrival
    // would give a wrong result.
    high->ObjClass = 30;
    auto* low = new TCountingLine(50, order);
    low->ObjClass = 2;
    auto* lowLater = new TCountingLine(20, order);
    lowLater->ObjClass = 2;
    p.GetDefaultLayer()->Add(high);
    p.GetDefaultLayer()->Add(low);
    p.GetDefaultLayer()->Add(lowLater);
    p.AddChanged(high);
    p.AddChanged(low);
    // Reporting an object twice keeps one entry. The index grows as high; low, high; still low,
    // high; then lowLater, low, high.
    p.AddChanged(low);
    p.AddChanged(lowLater);  // a newcomer goes before the waiting objects of its kind
    EXPECT_EQ(p.ChangedObjects(), (std::vector<TGraphObject*>{lowLater, low, high}));
    TUpdateRegion region(false);
    p.UpdateChanged(&region);
    EXPECT_EQ(order, (std::vector<TGraphObject*>{lowLater, low, high}));
    EXPECT_TRUE(p.ChangedObjects().empty());
    // The lines span 0 to 10, 50 to 60 and 20 to 30, so the region is their union, 0 to 60.
    EXPECT_EQ(region.MinX, 0);
    EXPECT_EQ(region.MaxX, 60);

    // A results picture keeps no index.
    TObjectStream s;
    p.StoreForResults(s);
    // The stream stands at its end after storing; loading has to start from the beginning.
    s.SetPosition(0);
    std::unique_ptr<TVectPicture> results = TVectPicture::LoadForResults(nullptr, s);
    // The two stages of finishing a loaded picture run in this order, before the picture is used.
    results->AfterLoadFirst();
    results->AfterLoadSecond();
    // May be null if nothing was loaded onto the default layer. The expectation is the same either
    // way: AddChanged leaves the index of a results picture empty.
    TGraphObject* any = results->GetDefaultLayer() && results->GetDefaultLayer()->Count() > 0
                            ? results->GetDefaultLayer()->Object(0)
                            : nullptr;
    results->AddChanged(any);
    EXPECT_TRUE(results->ChangedObjects().empty());
}

// ---------------------------------------------------------------- the drawing clipboard

TEST(DrawClipboard, AnEmptyClipboardAndOneHoldingALayer)
{
    TGraphClipBoard c;
    EXPECT_TRUE(c.IsEmpty());
    // A new clipboard must report an empty extent and not a point at the origin.
    EXPECT_TRUE(c.RawExtent.IsEmpty());
    TVectPicture p;
    TLineObject* a = AddLine(p.GetDefaultLayer(), 13, 0, 27, 5);
    p.SelectObject(a, false);
    c.Copy(&p);
    EXPECT_FALSE(c.IsEmpty());
    ASSERT_EQ(c.Layers().size(), 1u);
    EXPECT_EQ(c.Layers()[0]->GetName(), p.GetDefaultLayer()->GetName());
    // Without a window there is no grid: both extents are the copies' bounds.
    EXPECT_EQ(c.Extent.MinX, 13);
    EXPECT_EQ(c.Extent.MaxX, 27);
    EXPECT_EQ(c.RawExtent.MinX, 13);
    EXPECT_EQ(c.RawExtent.MaxX, 27);
}

TEST(DrawClipboard, ASelectedGroupIsCopiedWithItsMembersOnCopiesOfTheirLayers)
{
    TVectPicture p;
    TLayer* walls = AddUserLayer(p, "Walls");
    TLayer* pipes = AddUserLayer(p, "Pipes");
    TLineObject* a = AddLine(walls, 0, 0, 10, 0);
    TLineObject* b = AddLine(pipes, 0, 10, 10, 10);
    p.SelectObject(a, false);
    p.SelectObject(b, false);
    p.Group();
    // The group has replaced its two members in the selection, so the copy has to find them
    // through the group.
    ASSERT_EQ(p.Selection().size(), 1u);
    ASSERT_TRUE(p.Copy());
    ASSERT_NE(DrawClipboard, nullptr);
    std::vector<std::string> names;
    for (TLayer* l : DrawClipboard->Layers()) names.push_back(l->GetName() + ":" + std::to_string(l->Count()));
    // The default layer held nothing selected and is left out. The copied group is not counted
    // here either, as the groups layer is kept apart from Layers().
    EXPECT_EQ(names, (std::vector<std::string>{"Walls:1", "Pipes:1"}));
    ASSERT_EQ(DrawClipboard->GetGroupsLayer()->Count(), 1);
    auto* copy = dynamic_cast<TGroupObject*>(DrawClipboard->GetGroupsLayer()->Object(0));
    ASSERT_NE(copy, nullptr);
    ASSERT_EQ(copy->Members().size(), 2u);
    // The copied group must refer to the copied members on the clipboard's layers. If it still
    // pointed to the originals, deleting those would leave it dangling.
    EXPECT_EQ(copy->Members()[0]->GetLayer(), DrawClipboard->Layers()[0]);

    // Pasted twice: two independent sets, each a group of two, the clipboard keeps its own.
    p.PlacePaste(EmptyInt, EmptyInt);
    p.PlacePaste(EmptyInt, EmptyInt);
    // One original and two pastes make 3 groups, and likewise 3 lines on each of the two layers.
    // The clipboard stays at one group because a paste hands out fresh copies.
    EXPECT_EQ(p.GetGroupsLayer()->Count(), 3);
    EXPECT_EQ(walls->Count(), 3);
    EXPECT_EQ(pipes->Count(), 3);
    EXPECT_EQ(DrawClipboard->GetGroupsLayer()->Count(), 1);
    // A paste selects what it brought in, so the front of the selection is the group of the second
    // paste.
    auto* last = dynamic_cast<TGroupObject*>(p.Selection().front());
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->Members().size(), 2u);
    EXPECT_NE(last, p.GetGroupsLayer()->Object(0));
}

TEST(DrawClipboard, APasteUndoneAndRedoneRestoresTheSameObjects)
{
    TVectPicture p;
    TLayer* l = p.GetDefaultLayer();
    TLineObject* a = AddLine(l, 0, 0, 100, 0);
    p.SelectObject(a, false);
    ASSERT_TRUE(p.Copy());
    p.PlacePaste(500, 1000);
    ASSERT_EQ(l->Count(), 2);
    // This pointer is used again after the undo and redo. That works because the step keeps the
    // removed object alive and puts that very object back.
    TGraphObject* pasted = p.Selection().front();
    EXPECT_NE(pasted, a);
    EXPECT_EQ(pasted->X, 500);
    ASSERT_EQ(p.GetUndo()->Count(), 1);
    EXPECT_EQ(p.GetUndo()->Last()->GetCaption(), "Вставка объектов");
    p.GetUndo()->Undo();
    EXPECT_EQ(ObjectsOf(l), std::vector<TGraphObject*>{a});
    p.GetRedo()->Redo();
    EXPECT_EQ(l->Count(), 2);
    EXPECT_TRUE(l->Contains(pasted));
    EXPECT_TRUE(p.IsSelected(pasted));
}

TEST(DrawClipboard, APasteNearTheRightEdgeEndsOneUnitBeforeIt)
{
    TVectPicture p;
    TLineObject* a = AddLine(p.GetDefaultLayer(), 0, 0, 1000, 500);
    p.SelectObject(a, false);
    ASSERT_TRUE(p.Copy());
    // (X, Y) is where the bottom-left corner of the copies goes.
    p.PlacePaste(15500, 3000);
    auto* line = dynamic_cast<TLineObject*>(p.Selection().front());
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->GetEndX(), 16000 - 1);
    // Y grows downwards, so the bottom is the end point: it lands on 3000 and the start on 2500.
    EXPECT_EQ(line->GetEndY(), 3000);
    // Far above the drawing area the top is kept inside too.
    p.PlacePaste(0, -20000);
    EXPECT_EQ(p.Selection().front()->X, 0);
    EXPECT_EQ(p.Selection().front()->Y, -16000 + 1);
}

TEST(DrawClipboard, AFrozenTargetLayerIsLeftOutWith198758)
{
    TVectPicture source;
    TLayer* frozen = AddUserLayer(source, "Frozen");
    TLayer* open = AddUserLayer(source, "Open");
    source.SelectObject(AddLine(frozen, 0, 0, 10, 0), false);
    source.SelectObject(AddLine(open, 0, 10, 10, 10), false);
    ASSERT_TRUE(source.Copy());
    TVectPicture target;
    // The layers of the target are different objects from those of the source; a paste pairs them
    // by name.
    TLayer* targetFrozen = AddUserLayer(target, "Frozen");
    TLayer* targetOpen = AddUserLayer(target, "Open");
    targetFrozen->SetFrozen(true);
    // The log text so far is remembered, so the search below looks only at what this paste added
    // and can't be satisfied by an earlier message.
    const std::string before = SilentLogText();
    target.PlacePaste(EmptyInt, EmptyInt);
    EXPECT_NE(SilentLogText().substr(before.size()).find("замороженный слой 'Frozen'"), std::string::npos);
    EXPECT_EQ(targetFrozen->Count(), 0);
    // One frozen layer doesn't stop the paste: the object for the open layer still arrives.
    EXPECT_EQ(targetOpen->Count(), 1);
}

TEST(DrawClipboard, PastingOntoAPictureWithoutTheLayerAddsItAndTellsTheHost)
{
    TVectPicture source;
    source.SelectObject(AddLine(AddUserLayer(source, "Extra"), 0, 0, 10, 0), false);
    ASSERT_TRUE(source.Copy());
    TVectPicture target;
    int told = 0;
    target.OnAddedLayersDuringPaste = [&](TVectPicture*) { ++told; };
    target.PlacePaste(EmptyInt, EmptyInt);
    ASSERT_NE(target.FindLayer("Extra"), nullptr);
    // The added layer must belong to the target and not to the source or the clipboard it was
    // copied from.
    EXPECT_EQ(target.FindLayer("Extra")->GetPicture(), &target);
    EXPECT_EQ(target.FindLayer("Extra")->Count(), 1);
    EXPECT_EQ(told, 1);
}

TEST(DrawClipboard, MirrorsStayInsideTheDrawingArea)
{
    // With a mirror axis at A, a point X lands at 2A - X. The axis is the left edge of the extent,
    // except in the zero-width row, where it lies at 490, ten units to the left of the object.
    struct TCase {
        const char* Name;
        int32_t Left, Right;
        int32_t Grid;
        bool Done;
        int32_t NewLeft, NewRight;  // of the raw extent
        int32_t ObjectX;            // where the copy of the first point lands
    };
    // In the first row the far end would land at 2 * -9000 + 1000 = -17000, outside the area, so
    // nothing changes. In the second 9000 goes to -7000 and 1000 stays. In the third the object
    // goes from 500 to 2 * 490 - 500 = 480, while the raw extent is expected to stay at 500.
    const TCase cases[] = {
        {"too far left", -9000, -1000, 1, false, -9000, -1000, -9000},
        {"fits", 1000, 9000, 1, true, -7000, 1000, 1000},
        {"zero width about 490", 500, 500, 1, true, 500, 500, 480},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TVectPicture p;
        // A zero-width case needs a point object. AddLine has already put its line on the layer,
        // so just the point has to be added afterwards.
        TGraphObject* o = c.Left == c.Right ? static_cast<TGraphObject*>(new TPointObject(c.Left, 0))
                                            : AddLine(p.GetDefaultLayer(), c.Left, 0, c.Right, 0);
        if (c.Left == c.Right) p.GetDefaultLayer()->Add(o);
        p.SelectObject(o, false);
        // A clipboard of its own keeps the case independent of the shared one.
        TGraphClipBoard clip;
        clip.Copy(&p);
        const std::string before = SilentLogText();
        EXPECT_EQ(clip.MirrorLeft(0, c.Grid), c.Done);
        // The log must grow exactly when the mirror was refused; a mirror that succeeds says
        // nothing.
        EXPECT_EQ(SilentLogText().size() > before.size(), !c.Done);
        EXPECT_EQ(clip.RawExtent.MinX, c.NewLeft);
        EXPECT_EQ(clip.RawExtent.MaxX, c.NewRight);
        EXPECT_EQ(clip.Layers()[0]->Object(0)->X, c.ObjectX);
    }
}

TEST(DrawClipboard, MirroredCopyOfTheSelectionIsPastedBesideIt)
{
    TVectPicture p;
    TLineObject* a = AddLine(p.GetDefaultLayer(), 1000, 0, 3000, 500);
    p.SelectObject(a, false);
    ASSERT_TRUE(p.MirrorCopyToRight());
    ASSERT_EQ(p.GetDefaultLayer()->Count(), 2);
    auto* copy = dynamic_cast<TLineObject*>(p.Selection().front());
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, a);
    // Mirroring about the right edge at 3000 sends 1000 to 5000 and leaves 3000 in place. The
    // first point of the copy may therefore be its right one, so the ends are compared by size and
    // not by role.
    EXPECT_EQ(std::min(copy->X, copy->GetEndX()), 3000);
    EXPECT_EQ(std::max(copy->X, copy->GetEndX()), 5000);
}

// ---------------------------------------------------------------- grouping

TEST(PictureGroup, GroupingAndUngroupingAreUndone)
{
    TVectPicture p;
    TLayer* l = p.GetDefaultLayer();
    TLineObject* a = AddLine(l, 0, 0, 10, 0);
    TLineObject* b = AddLine(l, 0, 10, 10, 10);
    // With nothing selected there is nothing to group.
    EXPECT_FALSE(p.CanGroup());
    p.SelectObject(a, false);
    p.SelectObject(b, false);
    ASSERT_TRUE(p.CanGroup());
    p.Group();
    ASSERT_EQ(p.GetGroupsLayer()->Count(), 1);
    TGraphObject* g = p.GetGroupsLayer()->Object(0);
    EXPECT_EQ(a->GetGroup(), g);
    EXPECT_EQ(p.GetUndo()->Last()->GetCaption(), "Группировка");
    // The second caption names the opposite action, so one step can label both directions.
    EXPECT_EQ(p.GetUndo()->Last()->GetSecondCaption(), "Разгруппировка");

    p.GetUndo()->Undo();  // ungroups; the redo step keeps the group
    EXPECT_EQ(p.GetGroupsLayer()->Count(), 0);
    EXPECT_EQ(a->GetGroup(), nullptr);
    p.GetRedo()->Redo();  // the same group again
    ASSERT_EQ(p.GetGroupsLayer()->Count(), 1);
    // It must be the same group object and not a rebuilt one, since other steps may hold a pointer
    // to it.
    EXPECT_EQ(p.GetGroupsLayer()->Object(0), g);
    EXPECT_EQ(b->GetGroup(), g);

    // The redo above left the group selected, otherwise there would be nothing to ungroup here.
    ASSERT_TRUE(p.CanUngroup());
    p.Ungroup();
    EXPECT_EQ(p.GetGroupsLayer()->Count(), 0);
    // Ungrouping hands the selection on from the group to its two former members.
    EXPECT_EQ(p.Selection().size(), 2u);
    p.GetUndo()->Undo();
    ASSERT_EQ(p.GetGroupsLayer()->Count(), 1);
    EXPECT_EQ(a->GetGroup(), g);
    p.GetRedo()->Redo();
    EXPECT_EQ(a->GetGroup(), nullptr);
    // Leaving the picture frees the kept group (the sanitizer would report a leak).
}

// ---------------------------------------------------------------- freed objects

// Under each kind of step an object is freed; undo and redo then must not touch it.
TEST(PictureUndoFreed, NoStepIsPerformedOnAFreedObject)
{
    struct TCase {
        const char* Name;
        // Records a step about the object and answers the object to free.
        std::function<TGraphObject*(TVectPicture&, TLayer*)> Record;
    };
    const TCase cases[] = {
        {"move",
         [](TVectPicture& p, TLayer* l) {
             TLineObject* a = AddLine(l, 0, 0, 10, 0);
             p.SelectObject(a, false);
             // The line is not actually shifted. The test is about which pointers a step keeps, so
             // the positions don't matter.
             p.RecordMove(5, 5);
             return a;
         }},
        {"move point",
         [](TVectPicture& p, TLayer* l) {
             TLineObject* a = AddLine(l, 0, 0, 10, 0);
             p.GetUndo()->Add(new jwgraph::TUndoMovePoint(a, 2, 0, 10, 0, 5, 5));
             return a;
         }},
        {"rotate",
         [](TVectPicture& p, TLayer* l) {
             TLineObject* a = AddLine(l, 0, 0, 10, 0);
             p.GetUndo()->Add(new jwgraph::TUndoRotate(a, 0.5, 0));
             return a;
         }},
        {"group",
         [](TVectPicture& p, TLayer* l) {
             TLineObject* a = AddLine(l, 0, 0, 10, 0);
             TLineObject* b = AddLine(l, 0, 10, 10, 10);
             p.SelectObject(a, false);
             p.SelectObject(b, false);
             p.Group();
             // The victim is the group itself, while its members live on; undoing the grouping
             // must then do without it.
             return p.GetGroupsLayer()->Object(0);
         }},
        {"ungroup member",
         [](TVectPicture& p, TLayer* l) {
             TLineObject* a = AddLine(l, 0, 0, 10, 0);
             TLineObject* b = AddLine(l, 0, 10, 10, 10);
             p.SelectObject(a, false);
             p.SelectObject(b, false);
             p.Group();
             p.Ungroup();
             return a;
         }},
        {"paste",
         [](TVectPicture& p, TLayer* l) {
             TLineObject* a = AddLine(l, 0, 0, 10, 0);
             p.SelectObject(a, false);
             p.Copy();
             p.PlacePaste(100, 100);
             // The victim is the pasted copy, which the paste step refers to, and not the original
             // line.
             return p.Selection().front();
         }},
        {"delete, linked",
         [](TVectPicture& p, TLayer* l) {
             TLineObject* a = AddLine(l, 0, 0, 10, 0);
             TLineObject* b = AddLine(l, 0, 10, 10, 10);
             a->SetLinkedObject(b);
             p.SelectObject(a, false);
             p.DeleteSelection();
             // The deleted line a is kept by the step, while b is reached only through the link in
             // a. Freeing b must therefore clear a link inside an object that is not on any layer
             // at the moment.
             return b;
         }},
        {"synchronisation",
         [](TVectPicture& p, TLayer* l) {
             TLineObject* a = AddLine(l, 0, 0, 10, 0);
             TLineObject* b = AddLine(l, 0, 10, 10, 10);
             a->SetLinkedObject(b);
             p.GetUndo()->Add(new jwgraph::TUndoSynchroObject(a, b));
             return b;
         }},
        {"vertex inserted",
         [](TVectPicture& p, TLayer* l) {
             auto* poly = new TPolyLineObject(0, 0);
             poly->AppendPoint(100, 0);
             l->Add(poly);
             // No step is added by hand: InsertPointAt records it. The polyline is put on the
             // layer first so that it belongs to a picture with an undo list.
             poly->InsertPointAt(50, 3);
             return poly;
         }},
        {"vertex removed",
         [](TVectPicture& p, TLayer* l) {
             auto* poly = new TPolyLineObject(0, 0);
             poly->AppendPoint(50, 0);
             poly->AppendPoint(100, 0);
             l->Add(poly);
             poly->DeletePointAt(50, 0);
             return poly;
         }},
        {"cell",
         [](TVectPicture& p, TLayer* l) {
             TLineObject* a = AddLine(l, 0, 0, 10, 0);
             p.GetUndo()->Add(new jwgraph::TUndoChangeCell(a, 1, "old"));
             return a;
         }},
        {"joined",
         [](TVectPicture& p, TLayer* l) {
             TLineObject* a = AddLine(l, 0, 0, 10, 0);
             p.SelectObject(a, false);
             p.RecordMove(5, 5);
             // Both parts of the compound refer to the same line, so forgetting it has to reach
             // into the joined steps and not stop at the first one.
             p.GetUndo()->AddToLast(new jwgraph::TUndoRotate(a, 0.5, 0));
             return a;
         }},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TVectPicture p;
        TLayer* l = p.GetDefaultLayer();
        TGraphObject* victim = c.Record(p, l);
        ASSERT_NE(victim, nullptr);
        ASSERT_GE(p.GetUndo()->Count(), 1);
        // Freed outside any undo: the picture's own deletion without a step.
        p.ClearSelection(nullptr, false);
        // With false for the step the object is really destroyed instead of being kept for undo.
        p.DeleteObject(victim, false, false, true);
        // After this check both lists are run to their ends, back, forward and back again, because
        // a reverse made on the way could bring in a stale pointer of its own. Nothing is expected
        // of the results; the sanitizer is the judge.
        EXPECT_FALSE(jwgraph::UndoHolds(victim));
        while (p.CanUndo()) p.GetUndo()->Undo();
        while (p.CanRedo()) p.GetRedo()->Redo();
        while (p.CanUndo()) p.GetUndo()->Undo();
    }
}

TEST(PictureUndoFreed, AFreedLayerTakesTheDeletedObjectsThatWouldReturnToIt)
{
    TVectPicture p;
    TLayer* l = AddUserLayer(p, "Going");
    p.SelectObject(AddLine(l, 0, 0, 10, 0), false);
    p.DeleteSelection();
    // RemoveLayer gives the layer back without freeing it, so the test has to delete it. By then
    // the line belongs to the undo step, which must let go of it along with the layer.
    p.RemoveLayer(l);
    delete l;
    p.GetUndo()->Undo();  // nothing comes back onto the freed layer
    EXPECT_EQ(p.FindLayer("Going"), nullptr);
}

// ---------------------------------------------------------------- table cells

namespace {
// The property table of the selected objects: one row per object, its texts kept here.
class TCellTable : public TTabData {
public:
    // Inside the initializer Texts names the parameter, which is moved into the member of the same
    // name.
    explicit TCellTable(std::vector<std::string> Texts) : TTabData(nullptr), Texts(std::move(Texts)) {}
    std::vector<std::string> Texts;
    // The column is ignored, as a row has a single text. A row past the end gives an empty text
    // instead of reading outside the vector.
    void GetCellEditText(int32_t Row, int32_t, std::string& Text) override
    {
        Text = Row < static_cast<int32_t>(Texts.size()) ? Texts[static_cast<size_t>(Row)] : std::string();
    }
    // Accepting a cell is also what stores it, so a step that writes through this method changes
    // Texts, where the test can see it. A row past the end is refused.
    bool CheckCell(int32_t Row, int32_t, const std::string&, const std::string& Cell) override
    {
        if (Row >= static_cast<int32_t>(Texts.size())) return false;
        Texts[static_cast<size_t>(Row)] = Cell;
        return true;
    }
};
}  // namespace

TEST(PictureUndoCells, JoinedCellChangesComeBackAndTheirInversesJoinTheRedoList)
{
    TVectPicture p;
    TLineObject* a = AddLine(p.GetDefaultLayer(), 0, 0, 10, 0);
    TLineObject* b = AddLine(p.GetDefaultLayer(), 0, 10, 10, 10);
    TCellTable table({"new a", "new b"});
    // The order must match the texts of the table: row 0 is a with "new a", row 1 is b with "new
    // b". A step knows its object and finds the row through this list.
    std::vector<TGraphObject*> rows{a, b};
    // Both overrides point to locals declared before them, so the table and the rows outlive their
    // use through the globals.
    TGlobalOverride<TCustomTabData> data(jwgraph::ObjectTableData, &table);
    TGlobalOverride<std::vector<TGraphObject*>> listed(jwgraph::ObjectTableRows, &rows);
    // The step carries the text to put back. The text it replaces is not given here; it has to be
    // picked up from the table when the inverse is made, or redo couldn't bring back "new a".
    p.GetUndo()->Add(new jwgraph::TUndoChangeCell(a, 1, "old a"));
    p.GetUndo()->AddToLast(new jwgraph::TUndoChangeCell(b, 1, "old b"));
    ASSERT_EQ(p.GetUndo()->Count(), 1);
    EXPECT_EQ(p.GetUndo()->Last()->GetCaption(), "Ввод текста");

    p.GetUndo()->Undo();
    EXPECT_EQ(table.Texts, (std::vector<std::string>{"old a", "old b"}));
    // The compound had no inverse of its own: the cells' inverses became one joined step.
    ASSERT_EQ(p.GetRedo()->Count(), 1);
    auto* joined = dynamic_cast<jwgraph::TUndoSubItems*>(p.GetRedo()->Last());
    ASSERT_NE(joined, nullptr);
    EXPECT_EQ(joined->Steps.size(), 2u);
    // The flag must be down again after the undo, or it would affect how the next step's inverse
    // is added.
    EXPECT_FALSE(jwgraph::NoReverseMade);

    p.GetRedo()->Redo();
    EXPECT_EQ(table.Texts, (std::vector<std::string>{"new a", "new b"}));
    EXPECT_EQ(p.GetUndo()->Count(), 1);
    // A second undo shows that the inverses of the inverses are complete too: the texts go from
    // old to new and back to old without loss.
    p.GetUndo()->Undo();
    EXPECT_EQ(table.Texts, (std::vector<std::string>{"old a", "old b"}));
}
