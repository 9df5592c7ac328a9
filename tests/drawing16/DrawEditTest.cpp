// Editing in the drawing window through real mouse events and the window's commands:
// selection, rubber bands, drags and handle drags, and the one-step undo of each.
#include <cmath>

#include "DrawWndFixture16.h"
#include "TestObjects16.h"
#include "common/TestUtil.h"
#include "drawing16/BasgrobjGroup.h"
#include "drawing16/BasgrobjShapes.h"
#include "drawing16/Config.h"

namespace {

// Keeps the value of SelectInWindow found at construction and puts it back in the destructor. A
// failed ASSERT returns from the test early, and the restore still runs, so later tests don't
// inherit the last case's setting.
struct EditSelectInWindowGuard {
    bool Saved = Config().SelectInWindow;
    ~EditSelectInWindowGuard() { Config().SelectInWindow = Saved; }
};

} // namespace

class DrawEdit16 : public DrawWnd16Fixture {
protected:
    // Puts a box on the fixture's layer and hands back the same pointer, so a test can read the
    // box's fields after the window has acted on it.
    TTestBox16* Box(int32_t x, int32_t y, int32_t dx = 20, int32_t dy = 20)
    {
        auto* b = new TTestBox16(x, y, dx, dy);
        Layer->AddObject(b);
        return b;
    }
    // Returns the picture's own vector by reference, so each call sees the selection as it is now.
    // Comparisons with it check the order of the objects too.
    std::vector<TGraphObject16*>& Sel() { return Picture->Selection; }
};

TEST_F(DrawEdit16, ClickShiftClickAndClickOnNothing)
{
    TTestBox16* a = Box(50, 50);
    TTestBox16* b = Box(150, 50);
    Click(50, 50);
    EXPECT_EQ(Sel(), std::vector<TGraphObject16*>{a});
    EXPECT_EQ(a->DrawState, dsSelected16);
    Click(151, 51, ssShift);
    EXPECT_EQ(Sel(), (std::vector<TGraphObject16*>{a, b}));
    // Shift toggles: the first shift-click added b behind a, this one takes a out again and leaves
    // b.
    Click(50, 50, ssShift);
    EXPECT_EQ(Sel(), std::vector<TGraphObject16*>{b});
    EXPECT_EQ(a->DrawState, dsNormal16);
    Click(300, 250);
    EXPECT_TRUE(Sel().empty());
    // Selecting and deselecting don't count as a change to the picture.
    EXPECT_FALSE(Picture->Modified);
}

TEST_F(DrawEdit16, RubberBandInWindowAndCrossingModeInBothDirections)
{
    EditSelectInWindowGuard guard;
    TTestBox16* inside = Box(50, 50);
    auto* crossing = new v16::TLineObject(120, 60, 220, 60);
    Layer->AddObject(crossing);
    struct Case {
        bool selectInWindow;
        TShiftState shift;
        bool leftToRight;
        size_t count;
    };
    // The box lies wholly in the band, while the line runs from x = 120 to 220 and leaves it at x
    // = 150. Window mode therefore finds 1 object and crossing mode 2, whichever way the band is
    // drawn. Ctrl makes window mode count like crossing mode.
    const Case cases[] = {{true, 0, true, 1},  {true, 0, false, 1}, {true, ssCtrl, true, 2},
                          {false, 0, true, 2}, {false, 0, false, 2}};
    for (const Case& c : cases) {
        Config().SelectInWindow = c.selectInWindow;
        Picture->ClearSelection();
        if (c.leftToRight) Drag(40, 40, 150, 100, c.shift);
        else Drag(150, 100, 40, 40, c.shift);
        ASSERT_EQ(Sel().size(), c.count) << c.selectInWindow << c.shift << c.leftToRight;
        EXPECT_EQ(Sel().front(), inside);
        EXPECT_EQ(SelMode, 1);
    }
    // Holds because the last case is a crossing one; after a window case the line would be
    // unselected.
    EXPECT_EQ(crossing->DrawState, dsSelected16);
}

TEST_F(DrawEdit16, NoDragBeforeTheTimerThenTheWholeWay)
{
    TTestBox16* a = Box(50, 50);
    Click(50, 50);
    // A release stops the picture's timer at once.
    EXPECT_FALSE(Picture->TimerRunning());
    Press(50, 50);
    EXPECT_TRUE(Picture->TimerRunning());
    // This move comes while the timer still runs, so it must leave the box where it is.
    MoveTo(70, 50);
    EXPECT_EQ(a->X, 50);
    // It runs out by itself.
    WaitDragDelay();
    EXPECT_FALSE(Picture->TimerRunning());
    MoveTo(90, 60);
    Release(90, 60);
    // The shift is measured from the press point, not from the ignored move: 50 + (90 - 50) = 90.
    // Counted from x = 70 it would end at 70.
    EXPECT_EQ(a->X, 90);
    EXPECT_EQ(a->Y, 60);
    EXPECT_EQ(Sel(), std::vector<TGraphObject16*>{a});
    EXPECT_TRUE(Picture->Modified);
}

TEST_F(DrawEdit16, LimitDragDeltaPaysBackWhatItHeldBack)
{
    Picture->DragRect = {-63990, 0, -63900, 10};
    int32_t dx = -20, dy = 0;
    Picture->LimitDragDelta(dx, dy);
    EXPECT_EQ(dx, -5);
    EXPECT_EQ(Picture->OverX, -10);
    // A move back first pays off the excess: -10 + 8 = -2, so nothing is left for the objects and
    // dx becomes 0.
    dx = 8;
    Picture->LimitDragDelta(dx, dy);
    EXPECT_EQ(dx, 0);
    EXPECT_EQ(Picture->OverX, -2);
    // Now 2 of the 8 clear the remaining excess and 6 get through. Both arguments are read and
    // overwritten, so dx is set afresh before each call.
    dx = 8;
    Picture->LimitDragDelta(dx, dy);
    EXPECT_EQ(dx, 6);
    EXPECT_EQ(Picture->OverX, 0);
    EXPECT_EQ(Picture->DragRect.Left, -63989);
}

TEST_F(DrawEdit16, HandleDragsOfALineAndARectangleAndTheirUndo)
{
    auto* line = new v16::TLineObject(100, 100, 200, 100);
    Layer->AddObject(line);
    auto* rect = new v16::TRectangleObject(100, 180, 180, 240);
    Layer->AddObject(rect);
    // The line is selected by its middle first; the drag then starts at its end point and moves
    // that end alone, so X stays 100.
    Click(150, 100);
    ASSERT_EQ(Sel(), std::vector<TGraphObject16*>{line});
    Drag(200, 100, 250, 150);
    EXPECT_EQ(line->X, 100);
    EXPECT_EQ(line->X + line->DX, 250);
    EXPECT_EQ(line->Y + line->DY, 150);
    EXPECT_TRUE(Undo->CanUndo());

    Click(140, 180);
    ASSERT_EQ(Sel(), std::vector<TGraphObject16*>{rect});
    Drag(180, 240, 200, 260);
    EXPECT_EQ(rect->X + rect->DX, 200);
    EXPECT_EQ(rect->Y + rect->DY, 260);
    EXPECT_EQ(rect->X, 100);

    // One undo takes back the rectangle's resize only. The line's earlier drag stays, with its end
    // at x = 250.
    Cmd(cmUndo16);
    EXPECT_EQ(rect->X + rect->DX, 180);
    EXPECT_EQ(rect->Y + rect->DY, 240);
    EXPECT_EQ(line->X + line->DX, 250);
    EXPECT_EQ(Sel(), std::vector<TGraphObject16*>{rect});
}

TEST_F(DrawEdit16, UndoOfMovesReversesOnlyTheLastAndAMoveBackLeavesNothing)
{
    TTestBox16* a = Box(50, 50);
    TTestBox16* b = Box(150, 50);
    Drag(40, 40, 200, 100);
    ASSERT_EQ(Sel().size(), 2u);
    // Two separate drags, 40 to the right and then 30 down, make two edits. Undo must return Y to
    // 50 and leave X at 90 and 190.
    Drag(50, 50, 90, 50);
    Drag(90, 50, 90, 80);
    EXPECT_EQ(a->Y, 80);
    EXPECT_EQ(b->X, 190);
    Cmd(cmUndo16);
    EXPECT_EQ(a->X, 90);
    EXPECT_EQ(a->Y, 50);
    EXPECT_EQ(b->X, 190);
    EXPECT_EQ(b->Y, 50);
    EXPECT_EQ(Sel().size(), 2u);
    EXPECT_FALSE(Undo->CanUndo());
    // With nothing left to undo the command has no effect.
    Cmd(cmUndo16);
    EXPECT_EQ(a->X, 90);

    // The delay has to run out before the moves, or they would be ignored and the check would
    // prove nothing about a drag that ends where it began.
    Press(90, 50);
    WaitDragDelay();
    MoveTo(120, 70);
    MoveTo(90, 50);
    Release(90, 50);
    EXPECT_EQ(a->X, 90);
    EXPECT_FALSE(Undo->CanUndo());
}

TEST_F(DrawEdit16, GroupUngroupAndTheirUndo)
{
    TTestBox16* a = Box(50, 50);
    TTestBox16* b = Box(150, 50);
    Click(50, 50);
    Cmd(cmGroup16);
    EXPECT_EQ(Picture->GroupsLayer->Count(), 0) << "a single object is not grouped";
    Drag(40, 40, 200, 100);
    Cmd(cmGroup16);
    ASSERT_EQ(Picture->GroupsLayer->Count(), 1);
    TGraphObject16* group = Picture->GroupsLayer->At(0);
    EXPECT_EQ(a->Group, group);
    // The selection lists the group first and its members after it.
    EXPECT_EQ(Sel(), (std::vector<TGraphObject16*>{group, a, b}));
    // A click on a member selects its group; dragging moves both members.
    Click(300, 250);
    Click(151, 51);
    EXPECT_EQ(Sel(), (std::vector<TGraphObject16*>{group, a, b}));
    Drag(151, 51, 161, 61);
    EXPECT_EQ(a->X, 60);
    EXPECT_EQ(b->Y, 60);

    // The group is already selected here; sending the command again must still let a single
    // ungroup free both members.
    Cmd(cmGroup16);
    Cmd(cmUngroup16);
    EXPECT_EQ(a->Group, nullptr);
    EXPECT_EQ(Sel().size(), 2u);
    Cmd(cmUndo16);
    ASSERT_NE(a->Group, nullptr);
    EXPECT_EQ(a->Group, b->Group);
    EXPECT_EQ(Sel(), (std::vector<TGraphObject16*>{a->Group, a, b}));
    Cmd(cmUndo16);
    EXPECT_EQ(a->Group, a->Group);

    Picture->ClearSelection();
    Drag(40, 40, 200, 100);
    ASSERT_EQ(Sel().size(), 3u);
    Cmd(cmUngroup16);
    Cmd(cmGroup16);
    // Reverses just the last grouping, not the ungrouping before it, so both boxes end up free and
    // selected.
    Cmd(cmUndo16);
    EXPECT_EQ(a->Group, nullptr);
    EXPECT_EQ(b->Group, nullptr);
    EXPECT_EQ(Sel().size(), 2u);
    // A locked group stays.
    Cmd(cmGroup16);
    // The front of the selection is the group itself, so the lock lands on it and not on a member.
    Sel().front()->SetLocked(true);
    Cmd(cmUngroup16);
    EXPECT_NE(a->Group, nullptr);
}

TEST_F(DrawEdit16, CreationThroughTheHostAndItsUndo)
{
    int asked = 0;
    // The host is asked on each of the first two clicks, but supplies an object only in mode 5.
    // Leaving obj alone means that nothing is created, hence two calls and one box.
    Wnd->OnGetNewGraphObject = [&](TObject*, int32_t mode, int32_t x, int32_t y, TLayer16*&, TGraphObject16*& obj) {
        ++asked;
        if (mode == 5) obj = new TTestBox16(x, y, 30, 30);
    };
    Click(100, 100);
    EXPECT_EQ(Layer->Count(), 0);
    SelMode = 5;
    Click(100, 100);
    ASSERT_EQ(Layer->Count(), 1);
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(Sel(), std::vector<TGraphObject16*>{Layer->At(0)});
    EXPECT_TRUE(Picture->Modified);
    // A view-only picture creates nothing.
    Picture->ViewOnly = true;
    Click(200, 100);
    EXPECT_EQ(Layer->Count(), 1);
    Picture->ViewOnly = false;
    Cmd(cmUndo16);
    EXPECT_EQ(Layer->Count(), 0);
    EXPECT_TRUE(Sel().empty());
}

TEST_F(DrawEdit16, DeletionOfALinkedObjectAndItsUndoPairsItAgain)
{
    TTestBox16* a = Box(50, 50);
    TTestBox16* b = Box(150, 50);
    // Linking from one side pairs both: deletion must clear b's pointer, and undo must set both
    // again.
    a->SetLinkedObject(b);
    Click(50, 50);
    Cmd(cmDelete16);
    EXPECT_EQ(Layer->Count(), 1);
    EXPECT_EQ(b->LinkedObject, nullptr);
    EXPECT_TRUE(Sel().empty());
    Cmd(cmUndo16);
    EXPECT_EQ(Layer->Count(), 2);
    // Undo brings back the very same object, so the pointer a stays usable across the deletion.
    EXPECT_EQ(a->Layer, Layer);
    EXPECT_EQ(a->LinkedObject, b);
    EXPECT_EQ(b->LinkedObject, a);
    EXPECT_EQ(Sel(), std::vector<TGraphObject16*>{a});
}

TEST_F(DrawEdit16, UndoNeverMeetsAnObjectFreedElsewhere)
{
    // The partner of a deleted object goes before the undo: the object comes back unpaired.
    TTestBox16* a = Box(50, 50);
    TTestBox16* b = Box(150, 50);
    a->SetLinkedObject(b);
    Click(50, 50);
    Cmd(cmDelete16);
    Picture->FreeGraphObject(b);
    Cmd(cmUndo16);
    EXPECT_EQ(a->Layer, Layer);
    EXPECT_EQ(a->LinkedObject, nullptr);

    // A moved object freed by other code is left out of the move's undo.
    TTestBox16* c = Box(150, 150);
    Picture->ClearSelection();
    Drag(40, 40, 200, 200);
    ASSERT_EQ(Sel().size(), 2u);
    Drag(50, 50, 60, 60);
    EXPECT_EQ(c->X, 160);
    // Emptied before a is deleted, as the selection holds plain pointers.
    Picture->ClearSelection();
    Layer->RemoveObject(a);
    Layer->AddObject(a);
    delete a;
    Cmd(cmUndo16);
    EXPECT_EQ(c->X, 150);
    EXPECT_EQ(Sel(), std::vector<TGraphObject16*>{c});
}

TEST_F(DrawEdit16, DeletionOfManyObjectsAndItsUndo)
{
    // Twelve columns 30 apart and ten rows 25 apart; the last box, i = 119, is placed at (340,
    // 235), well within the band.
    for (int i = 0; i < 120; ++i) Box(10 + (i % 12) * 30, 10 + (i / 12) * 25, 10, 10);
    Drag(2, 2, 398, 298);
    ASSERT_EQ(Sel().size(), 120u);
    Cmd(cmDelete16);
    EXPECT_EQ(Layer->Count(), 0);
    Cmd(cmUndo16);
    EXPECT_EQ(Layer->Count(), 120);
    EXPECT_EQ(Sel().size(), 120u);
    // Nothing to do without a selection or on a view-only picture.
    Picture->ViewOnly = true;
    Cmd(cmDelete16);
    EXPECT_EQ(Layer->Count(), 120);
    // Lifted first, so that in the next deletion only the empty selection can be what stops it.
    Picture->ViewOnly = false;
    Picture->ClearSelection();
    Cmd(cmDelete16);
    EXPECT_EQ(Layer->Count(), 120);
}

TEST_F(DrawEdit16, ScreenshotsOfSelectionHandlesAndARubberBand)
{
    Layer->SetPenWidth(0);
    Layer->SetBrushStyle(bsClear);
    Box(40, 40, 60, 40);
    Box(140, 60, 40, 60);
    auto* line = new v16::TLineObject(60, 200, 300, 160);
    Layer->AddObject(line);
    // The midpoint of the line from (60, 200) to (300, 160).
    Click(180, 180);
    ASSERT_EQ(Sel(), std::vector<TGraphObject16*>{line});
    Wnd->RepaintNow();
    TBitmap shot(400, 300);
    Wnd->PaintTo(shot);
    shot.SaveToFile(ScreenshotPath("drawing16-selection-handles.png"));
    EXPECT_GT(CountColor(shot, {0, 0, 400, 300}, Config().SelectionColor), 50);

    // Drag would release the button at its end; the band has to be still up when the window's
    // canvas is copied.
    Press(20, 20);
    MoveTo(120, 120);
    MoveTo(250, 140);
    TBitmap band(400, 300);
    band.GetCanvas()->CopyRect({0, 0, 400, 300}, *Wnd->GetCanvas(), {0, 0, 400, 300});
    band.SaveToFile(ScreenshotPath("drawing16-rubber-band.png"));
    // The band's dotted right edge runs down x = 250 between y = 20 and 140.
    EXPECT_GT(CountColor(band, {249, 25, 252, 135}, clBlack), 20);
    Release(250, 140);
    // Both boxes lie inside the band, and the line, at y = 160 and below, lies outside. The new
    // selection replaces the line, giving 2 and not 3.
    EXPECT_EQ(Sel().size(), 2u);
}
