// A selected group lists its members in the picture's selection: clicking, dragging, deleting and
// undoing then reach every member once; a led group hands its first member the handles; the
// group paints nothing of its own.
#include <algorithm>
#include <functional>
#include <utility>

#include "DrawWndFixture16.h"
#include "TestObjects16.h"
#include "common/TestUtil.h"
#include "drawing16/BasgrobjGroup.h"
#include "drawing16/BasgrobjShapes.h"
#include "platform/gui/Graphics.h"

// Starts each test with boxes A and B joined in group G through the window's own mouse and command
// handling. The group is left selected, and some tests rely on that without selecting it again.
class GroupSel16 : public DrawWnd16Fixture {
protected:
    void SetUp() override
    {
        DrawWnd16Fixture::SetUp();
        RegisterTestObjects16();
        A = Box(10, 10, 20, 20);
        B = Box(100, 40, 20, 20);
        // A rubber band over both, then the group command.
        Drag(5, 5, 130, 70);
        Cmd(cmGroup16);
        G = A->Group;
        ASSERT_NE(G, nullptr);
    }
    TTestBox16* Box(int32_t x, int32_t y, int32_t dx, int32_t dy)
    {
        auto* b = new TTestBox16(x, y, dx, dy);
        Layer->AddObject(b);
        return b;
    }
    // Counts entries instead of looking for one, so an object listed twice shows up as 2.
    size_t Listed(const TGraphObject16* obj) const { return std::count(Picture->Selection.begin(), Picture->Selection.end(), obj); }
    bool HasHandlesOf(const TGraphObject16* obj) const
    {
        // The list may hold null entries, so each one is checked before its target is read.
        return std::any_of(Picture->Handles.begin(), Picture->Handles.end(),
                           [obj](const TSelector16* h) { return h && h->Target == obj; });
    }
    TTestBox16* A = nullptr;
    TTestBox16* B = nullptr;
    TGraphObject16* G = nullptr;
};

TEST_F(GroupSel16, ClickingAMemberListsTheGroupAndItsMembersOnceAndUnselectingTakesThemOut)
{
    Picture->ClearSelection();
    EXPECT_FALSE(A->IsSelected());
    // The point lies on A alone, but the click selects the whole group: G comes first, then the
    // members in the order they joined.
    Click(11, 11);
    EXPECT_EQ(Picture->Selection, (std::vector<TGraphObject16*>{G, A, B}));
    for (TGraphObject16* o : {G, static_cast<TGraphObject16*>(A), static_cast<TGraphObject16*>(B)})
        EXPECT_EQ(o->DrawState, dsSelected16);
    EXPECT_TRUE(A->IsSelected());
    EXPECT_TRUE(B->IsSelected());
    EXPECT_EQ(Picture->SelectedCount, 3);

    // Selecting the group again lists no member twice.
    G->Select();
    EXPECT_EQ(Picture->Selection.size(), 3u);

    // Each way of taking the group out of the selection takes its members too.
    const std::vector<std::pair<const char*, std::function<void()>>> ways{
        {"shift-click on a member", [&] { Click(101, 41, ssShift); }},
        {"shift rubber band", [&] { Drag(5, 5, 130, 70, ssShift); }},
    };
    for (const auto& [name, unselect] : ways) {
        SCOPED_TRACE(name);
        Picture->ClearSelection();
        Click(11, 11);
        ASSERT_EQ(Picture->Selection.size(), 3u);
        unselect();
        EXPECT_TRUE(Picture->Selection.empty());
        for (TTestBox16* m : {A, B}) {
            EXPECT_FALSE(m->IsSelected());
            EXPECT_EQ(m->DrawState, dsNormal16);
        }
    }
}

TEST_F(GroupSel16, DraggingASelectedGroupMovesEachMemberOnceAndUndoPutsThemBackOnce)
{
    ASSERT_EQ(Picture->Selection, (std::vector<TGraphObject16*>{G, A, B}));
    // The drag goes by (30, 20). A member moved once with its group and once more for its own
    // entry in the selection would end at (70, 50) instead of (40, 30).
    Drag(11, 11, 41, 31);
    EXPECT_EQ(A->X, 40);
    EXPECT_EQ(A->Y, 30);
    EXPECT_EQ(B->X, 130);
    EXPECT_EQ(B->Y, 60);
    EXPECT_EQ(G->X, 40);
    EXPECT_EQ(G->Y, 30);
    EXPECT_EQ(A->DrawState, dsSelected16);

    // Undo has the same trap: taken back twice, A would land at (-20, -10) and not at (10, 10).
    Cmd(cmUndo16);
    EXPECT_EQ(A->X, 10);
    EXPECT_EQ(A->Y, 10);
    EXPECT_EQ(B->X, 100);
    EXPECT_EQ(B->Y, 40);
    EXPECT_EQ(G->X, 10);
    EXPECT_EQ(G->Y, 10);
    EXPECT_EQ(Listed(A), 1u);
    EXPECT_EQ(Listed(G), 1u);
}

TEST_F(GroupSel16, NestedGroupsAreListedDeletedAndRestoredOnce)
{
    TTestBox16* c = Box(200, 40, 10, 10);
    Picture->ClearSelection();
    // The band takes in G and c, so the new group holds G itself as a member, and A and B keep G
    // as their group.
    Drag(5, 5, 215, 70);
    Cmd(cmGroup16);
    TGraphObject16* outer = c->Group;
    ASSERT_NE(outer, nullptr);
    EXPECT_EQ(G->Group, outer);

    Picture->ClearSelection();
    Click(201, 41);
    // The outer group, G, A, B and c: a click on c reaches down through the nested group.
    EXPECT_EQ(Picture->Selection.size(), 5u);
    for (TGraphObject16* o : {outer, G, static_cast<TGraphObject16*>(A), static_cast<TGraphObject16*>(B),
                              static_cast<TGraphObject16*>(c)})
        EXPECT_EQ(Listed(o), 1u);

    Cmd(cmDelete16);
    EXPECT_EQ(Layer->Count(), 0);
    EXPECT_EQ(Picture->GroupsLayer->Count(), 0);
    // The undo step holds (and would free) each of the five once.
    auto* held = dynamic_cast<draw16::TUndoDelete*>(Undo->Held());
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(held->Objects.size(), 5u);
    Cmd(cmUndo16);
    EXPECT_EQ(Layer->Count(), 3);
    EXPECT_EQ(Picture->GroupsLayer->Count(), 2);
    EXPECT_EQ(A->Group, G);
    EXPECT_EQ(G->Group, outer);
    EXPECT_EQ(c->Group, outer);
    for (TGraphObject16* o : Picture->Selection) EXPECT_EQ(Listed(o), 1u);

    // Without an undo list everything goes, nothing freed twice.
    Picture->Undo = nullptr;
    // Undo has brought the selection back, and this second delete relies on it.
    Cmd(cmDelete16);
    Picture->Undo = Undo.get();
    EXPECT_EQ(Layer->Count(), 0);
    EXPECT_EQ(Picture->GroupsLayer->Count(), 0);
}

TEST_F(GroupSel16, UngroupingKeepsEachMemberSelectedOnceAndRedrawsOnlyThem)
{
    // Stands well away from the group, so a draw of it would show that more than the members was
    // repainted.
    TTestBox16* far = Box(300, 250, 20, 20);
    // Painting still due is let through before the counters are cleared, and again after the
    // command, so the counts belong to the ungrouping alone.
    Pause(30);
    far->Draws = A->Draws = 0;
    Cmd(cmUngroup16);
    Pause(30);
    EXPECT_EQ(Picture->Selection, (std::vector<TGraphObject16*>{A, B}));
    EXPECT_EQ(A->Group, nullptr);
    EXPECT_TRUE(B->IsSelected());
    EXPECT_GT(A->Draws, 0);
    EXPECT_EQ(far->Draws, 0);
}

TEST_F(GroupSel16, LedGroupGivesItsFirstMemberHandlesWhenAtMostOneObjectWasSelected)
{
    auto* first = new v16::TRectangleObject(200, 100, 240, 140);
    Layer->AddObject(first);
    TTestBox16* second = Box(260, 100, 20, 20);
    auto* led = new v16::TGroupObject(200, 100);
    // The order matters: the member added first is the one that gets the handles.
    led->AddObject(first);
    led->AddObject(second);
    Picture->GroupsLayer->AddObject(led);
    TTestBox16* p = Box(20, 200, 10, 10);
    TTestBox16* q = Box(60, 200, 10, 10);

    struct Case {
        int SelectedBefore;
        bool Handles;
    };
    // With nothing or one object selected before, the led group's first member gets handles; with
    // two it does not. The click lands on second, which has none in any case.
    for (const Case& k : {Case{0, true}, Case{1, true}, Case{2, false}}) {
        SCOPED_TRACE(k.SelectedBefore);
        Picture->ClearSelection();
        if (k.SelectedBefore >= 1) Click(21, 201);
        if (k.SelectedBefore >= 2) Click(61, 201, ssShift);
        ASSERT_EQ(Picture->Selection.size(), static_cast<size_t>(k.SelectedBefore));
        // Shift adds the group to what is already selected; without a selection before it a plain
        // click is used.
        Click(261, 101, k.SelectedBefore ? ssShift : 0);
        EXPECT_EQ(Listed(led), 1u);
        EXPECT_EQ(Listed(first), 1u);
        EXPECT_EQ(Listed(second), 1u);
        EXPECT_EQ(HasHandlesOf(first), k.Handles);
        EXPECT_FALSE(HasHandlesOf(second));
    }
    // Both are still selected from the last case, next to the group.
    EXPECT_TRUE(p->IsSelected());
    EXPECT_TRUE(q->IsSelected());

    // Dragged on its own, the led group hands its first member the handles again.
    Picture->ClearSelection();
    Click(261, 101);
    ASSERT_TRUE(HasHandlesOf(first));
    // A drag by (20, 20) takes second from 260 to 280. Afterwards the handles have to be on first
    // again, without a new click.
    Drag(261, 101, 281, 121);
    EXPECT_EQ(second->X, 280);
    EXPECT_EQ(Listed(led), 1u);
    EXPECT_EQ(Listed(first), 1u);
    EXPECT_TRUE(HasHandlesOf(first));
    EXPECT_FALSE(HasHandlesOf(second));
}

TEST_F(GroupSel16, ASelectedGroupPaintsNoFrameOfItsOwn)
{
    ASSERT_EQ(G->DrawState, dsSelected16);
    TBitmap b(400, 300);
    TCanvas& dc = *b.GetCanvas();
    // The ground is filled white first, so any other colour was left by Paint.
    dc.Brush->SetColor(clWhite);
    dc.FillRect({0, 0, 400, 300});
    Picture->Paint(dc, {-64000, -64000, 64000, 64000}, 1.0);
    // The area less its white pixels gives the number of pixels that were painted.
    auto inked = [&](const TRect& r) { return (r.Right - r.Left) * (r.Bottom - r.Top) - CountColor(b, r, clWhite); };
    // The members are painted ...
    EXPECT_GT(inked({8, 8, 32, 32}), 0);
    EXPECT_GT(inked({98, 38, 122, 62}), 0);
    // ... but nothing along the group rectangle (10, 10)-(120, 60) away from them.
    EXPECT_EQ(inked({40, 7, 90, 14}), 0);
    EXPECT_EQ(inked({116, 15, 124, 35}), 0);
    EXPECT_EQ(inked({40, 56, 90, 64}), 0);
}
