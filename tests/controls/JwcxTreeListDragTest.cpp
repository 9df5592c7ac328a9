// Dragging nodes of the tree list with the mouse: drop modes and levels by the pointer and the
// items' nesting ranks, moves with their subtrees, copying drops, level changes, the drag image
// and the drag's auto-scroll.
#include <gtest/gtest.h>

#include "JwcxTreeListTestUtil.h"
#include "common/TestUtil.h"
#include "platform/gui/InputEvents.h"

namespace {

struct CopyCountingTree : TJwcxTreeList {
    using TJwcxTreeList::TJwcxTreeList;
    int Copies = 0;
    void CopyDrop() override { ++Copies; }
};

struct TreeDragTest : testing::Test, TreeListFixture {
    TreeDragTest() : TreeListFixture([](TComponent* owner) { return new CopyCountingTree(owner); }) {}

    void ShowForDrag()
    {
        Show();
        Data->SetDragEnabled(true);
        Tree->FullExpand();
    }
    TPoint RowPoint(TcxTreeListNode* n, int dy = 0, int x = -1)
    {
        const TRect r = Tree->CellRect(n, ColumnOf(0));
        return {x >= 0 ? x : r.Left + 8, r.Top + r.Height() / 2 + dy};
    }
    // Presses on the node, moves to the point (twice, as a hand does) and leaves the button held.
    void DragTo(TcxTreeListNode* from, TPoint to)
    {
        SendMouseEvent(Tree, WM_LBUTTONDOWN, RowPoint(from), 0);
        SendMouseEvent(Tree, WM_MOUSEMOVE, to, ssLeft);
        SendMouseEvent(Tree, WM_MOUSEMOVE, to, ssLeft);
    }
    void Release(TPoint at, TShiftState shift = 0) { SendMouseEvent(Tree, WM_LBUTTONUP, at, shift); }
    int RowHeight(TcxTreeListNode* n) { return Tree->CellRect(n, ColumnOf(0)).Height(); }
};

TEST_F(TreeDragTest, DroppingInTheUpperHalfInsertsBeforeTheNode)
{
    TreeTestItem* a = AddItem("a");
    AddItem("b", 1, 1);
    AddItem("c");
    TreeTestItem* d = AddItem("d");
    ShowForDrag();
    TcxTreeListNode* target = NodeOf(a);
    const TPoint upper = RowPoint(target, -RowHeight(target) / 2 + 2);
    DragTo(NodeOf(d), upper);
    ASSERT_NE(Tree->DragObject(), nullptr);
    EXPECT_EQ(Tree->DropMode(), 0);
    EXPECT_EQ(Tree->DropLevel(), 0);
    // The drop mark: a black line along the top of the target row.
    TBitmap shot;
    Tree->PaintTo(shot);
    const TRect cell = Tree->CellRect(target, ColumnOf(1));
    EXPECT_GE(CountColor(shot, TRect{cell.Left, cell.Top, cell.Right, cell.Top + 3}, clBlack), cell.Width());
    EXPECT_EQ(CountColor(shot, TRect{cell.Left, cell.Bottom - 3, cell.Right, cell.Bottom}, clBlack), 0);
    Release(upper);
    EXPECT_EQ(Shape(), "d,a(b),c");
    EXPECT_EQ(Tree->DragObject(), nullptr);
    EXPECT_EQ(Tree->DropMode(), 255);
    EXPECT_EQ(Tree->AutoScrollTimer(), nullptr);
}

TEST_F(TreeDragTest, AnOutdentingDropMarksTheIndentToo)
{
    AddItem("a");
    TreeTestItem* b = AddItem("b", 1);
    TreeTestItem* c = AddItem("c");
    ShowForDrag();
    TcxTreeListNode* target = NodeOf(b);
    const TPoint upper = RowPoint(target, -RowHeight(target) / 2 + 2, 2);
    DragTo(NodeOf(c), upper);
    EXPECT_EQ(Tree->DropMode(), 0);
    EXPECT_EQ(Tree->DropLevel(), 0);
    TBitmap shot;
    Tree->PaintTo(shot);
    const TRect cell = Tree->CellRect(target, ColumnOf(0));
    const int indent = Tree->IndentWidth();
    EXPECT_GE(CountColor(shot, TRect{cell.Left - indent, cell.Top, cell.Left, cell.Top + 3}, clBlack), indent)
        << "the line starts one indent left of the node";
    Release(upper);
    // No top-level place lies between a and its first child: c goes in before b.
    EXPECT_EQ(Shape(), "a(c,b)");
}

TEST_F(TreeDragTest, BelowTheLastRowAppendsAtTheEnd)
{
    AddItem("a");
    TreeTestItem* b = AddItem("b");
    AddItem("c");
    ShowForDrag();
    TcxTreeListNode* last = Tree->LastNode();
    const TPoint below = RowPoint(last, RowHeight(last) * 3);
    DragTo(NodeOf(b), below);
    EXPECT_EQ(Tree->DropMode(), 1);
    Release(below);
    EXPECT_EQ(Shape(), "a,c,b");
}

TEST_F(TreeDragTest, RanksDecideTheModeAndLimitTheLevel)
{
    TreeTestItem* x = AddItem("x", 0, 2);
    TreeTestItem* y = AddItem("y", 0, 2);
    TreeTestItem* top = AddItem("top", 0, 0);
    TreeTestItem* child = AddItem("child", 0, 1);
    ShowForDrag();
    // Rank 2 into rank 2: an insertion before it instead.
    const TPoint lowerX = RowPoint(NodeOf(x), RowHeight(NodeOf(x)) / 2 - 2);
    DragTo(NodeOf(y), lowerX);
    EXPECT_EQ(Tree->DropMode(), 0);
    Release(lowerX);

    // A level of 3 by the pointer's x, for a dragged item of rank 1, is limited to 1.
    const int indent = Tree->IndentWidth();
    const TPoint intoTop = RowPoint(NodeOf(top), RowHeight(NodeOf(top)) / 2 - 2, 4 * indent + 2);
    DragTo(NodeOf(child), intoTop);
    EXPECT_EQ(Tree->DropMode(), 2);
    EXPECT_EQ(Tree->DropLevel(), 1);
    Release(intoTop);
    EXPECT_EQ(NodeOf(child)->Parent(), NodeOf(top)) << Shape();
}

TEST_F(TreeDragTest, ChildrenTravelWithTheirParent)
{
    TreeTestItem* p = AddItem("p");
    AddItem("c1", 1);
    AddItem("g", 2);
    AddItem("c2", 1);
    TreeTestItem* q = AddItem("q");
    ShowForDrag();
    NodeOf(p)->SetExpanded(false);
    const TPoint upperQ = RowPoint(NodeOf(q), -RowHeight(NodeOf(q)) / 2 + 2);
    const TPoint belowQ = RowPoint(NodeOf(q), RowHeight(NodeOf(q)) * 3);
    DragTo(NodeOf(p), upperQ);
    ASSERT_NE(Tree->DragObject(), nullptr);
    EXPECT_EQ(Tree->DragObject()->Count(), 4) << "the collapsed node and its three descendants";
    const TPoint size = Tree->DragImageSize();
    EXPECT_EQ(size.Y, 4 * Tree->DefaultRowHeight());
    TBitmap image;
    Tree->PaintDragImage(image);
    image.SaveToFile(ScreenshotPath("tree_list_drag_image.png"));
    EXPECT_GT(CountColor(image, TRect{1, 1, size.X - 1, size.Y - 1}, RGB(150, 255, 150)), 0);
    SendMouseEvent(Tree, WM_MOUSEMOVE, belowQ, ssLeft);
    SendMouseEvent(Tree, WM_MOUSEMOVE, belowQ, ssLeft);
    Release(belowQ);
    EXPECT_EQ(Shape(), "q,p(c1(g),c2)");
}

TEST_F(TreeDragTest, CopyingDropMovesNothingAndRunsTheHook)
{
    AddItem("a");
    TreeTestItem* b = AddItem("b");
    AddItem("c");
    ShowForDrag();
    Tree->OptionsBehavior.AutoDragCopy = true;
    const TPoint upperA = RowPoint(Tree->TopNode(), -RowHeight(Tree->TopNode()) / 2 + 2);
    DragTo(NodeOf(b), upperA);
    Release(upperA, ssCtrl);
    // Ctrl is let go again (the input state outlives the test).
    SendMouseEvent(Tree, WM_MOUSEMOVE, upperA, 0);
    EXPECT_EQ(Shape(), "a,b,c");
    EXPECT_EQ(static_cast<CopyCountingTree*>(Tree)->Copies, 1);
    ASSERT_EQ(Tree->SelectionCount(), 1);
    EXPECT_EQ(Tree->Selections(0), NodeOf(b));
}

TEST_F(TreeDragTest, ManyNodesMakeAnImageOfTwentyRows)
{
    for (int i = 0; i < 25; ++i) AddItem("n" + std::to_string(i));
    ShowForDrag();
    TcxTreeListNode* first = Tree->TopNode();
    for (TcxTreeListNode* n = first; n; n = n->GetNext()) n->SetSelected(true);
    // A press on a selected node keeps the selection for the drag.
    SendMouseEvent(Tree, WM_LBUTTONDOWN, RowPoint(first), 0);
    EXPECT_EQ(Tree->SelectionCount(), 25);
    SendMouseEvent(Tree, WM_MOUSEMOVE, RowPoint(first, RowHeight(first) * 2), ssLeft);
    ASSERT_NE(Tree->DragObject(), nullptr);
    EXPECT_EQ(Tree->DragObject()->Count(), 25);
    EXPECT_EQ(Tree->DragImageSize().Y, 20 * Tree->DefaultRowHeight());
    Release(RowPoint(first));
}

TEST_F(TreeDragTest, PointerAboveTheRowsScrollsByTheSquareOfTheDistance)
{
    for (int i = 0; i < 40; ++i) AddItem("n" + std::to_string(i));
    ShowForDrag();
    Tree->SetTopVisibleIndex(10);
    ASSERT_EQ(Tree->GetTopVisibleIndex(), 10);
    const TRect area = Tree->NodesArea();
    Tree->AutoScrollStep({area.Left + 10, area.Top - 40});
    EXPECT_EQ(Tree->GetTopVisibleIndex(), 5) << "nearest of (40 / 20)^2, plus one";
    Tree->AutoScrollStep({area.Left + 10, area.Bottom + 20});
    EXPECT_EQ(Tree->GetTopVisibleIndex(), 7);
    Tree->AutoScrollStep({area.Left + 10, area.Top - 200});
    EXPECT_EQ(Tree->GetTopVisibleIndex(), 0);
}

TEST_F(TreeDragTest, LevelChangesFollowTheRanks)
{
    AddItem("a", 0, 0);
    AddItem("b", 1, 1);
    TreeTestItem* c = AddItem("c", 1, 1);
    TreeTestItem* d = AddItem("d", 0, 1);
    ShowForDrag();
    Tree->ChangeNodeLevel(NodeOf(c), 0);
    EXPECT_EQ(Shape(), "a(b),c,d");
    Tree->ChangeNodeLevel(NodeOf(d), 1);
    EXPECT_EQ(Shape(), "a(b),c,d") << "c has the rank of d: d may not become its child";
    Tree->ChangeNodeLevel(NodeOf(c), 1);
    EXPECT_EQ(Shape(), "a(b,c),d");
}

} // namespace
