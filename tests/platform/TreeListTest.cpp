// The platform's tree list: nodes in tree order, moves and their guard, sorting by a header
// click, the item model under the toolkit's model tester.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "common/TestUtil.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Graphics.h"
#include "platform/gui/InputEvents.h"
#include "platform/gui/Messages.h"
#include "platform/gui/StdCtrls.h"
#include "platform/gui/TreeList.h"

namespace {

// Cells show the names kept beside the nodes.
struct NamedTreeList : TcxTreeList {
    using TcxTreeList::TcxTreeList;
    std::map<const TcxTreeListNode*, std::string> Names;
    TcxTreeListNode* AddNamed(TcxTreeListNode* parent, const std::string& name)
    {
        TcxTreeListNode* n = parent ? parent->AddChild() : Add();
        Names[n] = name;
        return n;
    }
    std::string GetDisplayText(TcxTreeListNode* Node, TcxTreeListColumn*) override { return Names[Node]; }
    std::string Order()
    {
        std::string s;
        for (TcxTreeListNode* n = TopNode(); n; n = n->GetNext()) s += Names[n] + std::to_string(n->Level()) + " ";
        return s;
    }
};

struct PlatformTreeTest : testing::Test {
    void SetUp() override
    {
        Form = std::make_unique<TForm>(nullptr);
        Form->SetBounds(0, 0, 300, 200);
        Form->Show();
        Tree = new NamedTreeList(Form.get());
        Tree->SetParent(Form.get());
        Tree->SetBounds(0, 0, 280, 180);
        Tree->CreateColumn()->Caption.Text = "Name";
        a = Tree->AddNamed(nullptr, "a");
        b = Tree->AddNamed(a, "b");
        c = Tree->AddNamed(b, "c");
        d = Tree->AddNamed(nullptr, "d");
    }
    std::unique_ptr<TForm> Form;
    NamedTreeList* Tree = nullptr;
    TcxTreeListNode *a = nullptr, *b = nullptr, *c = nullptr, *d = nullptr;
};

TEST_F(PlatformTreeTest, NodesKnowTheirPlaceInTreeOrder)
{
    EXPECT_EQ(Tree->Order(), "a0 b1 c2 d0 ");
    EXPECT_EQ(c->AbsoluteIndex(), 2);
    EXPECT_EQ(d->GetPrev(), c);
    EXPECT_EQ(Tree->LastNode(), d);
    EXPECT_TRUE(c->HasAsParent(a));
    EXPECT_EQ(d->GetPrevVisible(), a) << "a is collapsed";
    a->Expand(true);
    EXPECT_EQ(d->GetPrevVisible(), c);
    EXPECT_EQ(Tree->VisibleNodes().size(), 4u);
}

TEST_F(PlatformTreeTest, MovesKeepSubtreesAndRefuseTheirOwnInside)
{
    b->MoveTo(d, tlamAddChild);
    EXPECT_EQ(Tree->Order(), "a0 d0 b1 c2 ");
    d->MoveTo(c, tlamAddChild);
    EXPECT_EQ(Tree->Order(), "a0 d0 b1 c2 ") << "a node never goes into its own subtree";
    c->MoveTo(a, tlamInsert);
    EXPECT_EQ(Tree->Order(), "c0 a0 d0 b1 ");
    a->MoveTo(d, tlamAdd);
    EXPECT_EQ(Tree->Order(), "c0 d0 b1 a0 ");
    d->SetSelected(true);
    Tree->SetFocusedNode(d);
    d->Delete();
    EXPECT_EQ(Tree->Order(), "c0 a0 ");
    EXPECT_EQ(Tree->SelectionCount(), 0);
    // The focus goes to a node that is still there.
    EXPECT_TRUE(Tree->GetFocusedNode() == nullptr || Tree->GetFocusedNode() == a || Tree->GetFocusedNode() == c);
}

TEST_F(PlatformTreeTest, HeaderClickSortsEveryLevel)
{
    Tree->AddNamed(nullptr, "0");
    Tree->AddNamed(a, "A");
    Tree->FullExpand();
    const TRect cell = Tree->CellRect(a, Tree->Columns(0));
    const TPoint header{cell.Left + 5, Tree->NodesArea().Top - Tree->HeaderHeight() / 2};
    ASSERT_TRUE(Tree->HitTest(header).HitAtColumnHeader);
    SendMouseEvent(Tree, WM_LBUTTONDOWN, header);
    SendMouseEvent(Tree, WM_LBUTTONUP, header);
    EXPECT_EQ(Tree->Order(), "00 a0 A1 b1 c2 d0 ");
    EXPECT_TRUE(Tree->IsSorted());
    SendMouseEvent(Tree, WM_LBUTTONDOWN, header);
    SendMouseEvent(Tree, WM_LBUTTONUP, header);
    EXPECT_EQ(Tree->Order(), "d0 a0 b1 c2 A1 00 ");
}

TEST_F(PlatformTreeTest, BandsPlaceHideAndStyleTheirColumns)
{
    TcxTreeListColumn* name = Tree->Columns(0);
    TcxTreeListColumn* size = Tree->CreateColumn();
    size->Caption.Text = "Size";
    TcxTreeListColumn* key = Tree->CreateColumn();
    key->Caption.Text = "Key";
    for (TcxTreeListColumn* c : {name, size, key}) c->SetWidth(80);
    // The last column stands alone in a band fixed at the left, in a style of its own.
    const TcxStyle keyStyle{0x30C0F0, clNavy};
    Tree->BeginUpdate();
    Tree->AddBand()->FixedKind = tlbfLeft;
    Tree->AddBand();
    key->BandIndex = 0;
    name->BandIndex = size->BandIndex = 1;
    key->Styles.Content = &keyStyle;
    Tree->EndUpdate();
    EXPECT_EQ(Tree->VisibleColumns(0), key);
    EXPECT_LT(key->LeftOffset(), name->LeftOffset());
    EXPECT_LT(name->LeftOffset(), size->LeftOffset());

    d->SetSelected(true);
    TBitmap shot;
    Form->PaintTo(shot);
    const TRect plain = Tree->CellRect(a, key), selected = Tree->CellRect(d, key);
    EXPECT_GT(CountColor(shot, plain, keyStyle.Color), plain.Width() * plain.Height() / 2);
    EXPECT_EQ(CountColor(shot, selected, keyStyle.Color), 0) << "a selected cell shows the selection";
    EXPECT_EQ(CountColor(shot, Tree->CellRect(a, name), keyStyle.Color), 0);

    // A hidden band hides its columns; the click no longer sorts when the tree forbids it.
    Tree->BeginUpdate();
    Tree->Bands(1)->Visible = false;
    Tree->EndUpdate();
    EXPECT_EQ(Tree->VisibleColumnCount(), 1);
    EXPECT_EQ(name->LeftOffset(), -1);
    Tree->OptionsBehavior.Sorting = false;
    const TRect cell = Tree->CellRect(a, key);
    const TPoint header{cell.Left + 5, Tree->NodesArea().Top - Tree->HeaderHeight() / 2};
    SendMouseEvent(Tree, WM_LBUTTONDOWN, header);
    SendMouseEvent(Tree, WM_LBUTTONUP, header);
    EXPECT_FALSE(Tree->IsSorted());
}

TEST_F(PlatformTreeTest, ItemModelPassesTheModelTester)
{
    Tree->CreateColumn()->Caption.Text = "Second";
    Tree->FullExpand();
    EXPECT_EQ(Tree->CheckItemModel(), "");
}

// A tree list of one check column; each node's value is kept beside it.
struct CheckTreeList : TcxTreeList {
    using TcxTreeList::TcxTreeList;
    std::map<const TcxTreeListNode*, bool> Values;

protected:
    void EditValueChanged(TcxCustomEdit& Edit) override
    {
        if (auto* check = dynamic_cast<TcxCustomCheckBox*>(&Edit)) Values[GetFocusedNode()] = check->GetChecked();
    }
};

struct CheckColumn : TcxTreeListColumn {
    using TcxTreeListColumn::TcxTreeListColumn;
    std::string GetEditValue(TcxTreeListNode* Node) override
    {
        return static_cast<CheckTreeList*>(GetTreeList())->Values[Node] ? "1" : "0";
    }
};

TEST(PlatformTreeEditor, AlwaysShownEditorTakesThePlainClickOfTheFocusedCell)
{
    for (const bool always : {false, true}) {
        SCOPED_TRACE(always);
        TcxCustomCheckBoxProperties props;
        TForm form(nullptr);
        form.SetBounds(0, 0, 300, 200);
        form.Show();
        auto* tree = new CheckTreeList(&form);
        tree->SetParent(&form);
        tree->SetBounds(0, 0, 280, 180);
        tree->OptionsBehavior.AlwaysShowEditor = always;
        auto* column = new CheckColumn(&form);
        column->SetTreeList(tree);
        column->Properties = &props;
        TcxTreeListNode* rows[3] = {tree->Add(), tree->Add(), tree->Add()};
        // Clicks apart by more than a double click's distance.
        auto click = [&](TcxTreeListNode* n, TShiftState shift, int dx = 0) {
            const TRect r = tree->CellRect(n, column);
            const TPoint p{(r.Left + r.Right) / 2 + dx, (r.Top + r.Bottom) / 2};
            SendMouseEvent(tree, WM_LBUTTONDOWN, p, shift | ssLeft);
            SendMouseEvent(tree, WM_LBUTTONUP, p, shift);
        };
        click(rows[0], 0);
        click(rows[2], ssCtrl);
        ASSERT_EQ(tree->SelectionCount(), 2);
        ASSERT_EQ(tree->GetFocusedNode(), rows[2]);
        click(rows[2], 0, 20);
        // Without the option the click only starts the editor later; the selection stays.
        EXPECT_EQ(tree->SelectionCount(), 2);
        EXPECT_EQ(tree->Values[rows[2]], always) << "the check box toggled at once";
        EXPECT_FALSE(tree->IsEditing() && always) << "a check box closes again";
        if (!always) continue;
        SendKeyEvent(tree, VK_SPACE);
        EXPECT_FALSE(tree->Values[rows[2]]);
        EXPECT_EQ(tree->SelectionCount(), 2);
        // A click with Ctrl still goes to the selection.
        click(rows[1], ssCtrl, -20);
        EXPECT_EQ(tree->SelectionCount(), 3);
        EXPECT_FALSE(tree->Values[rows[1]]);
    }
}

TEST_F(PlatformTreeTest, EnterAndTabGoToTheNextCellWhenSwitchedOn)
{
    TcxTreeListColumn* name = Tree->Columns(0);
    TcxTreeListColumn* size = Tree->CreateColumn();
    size->Caption.Text = "Size";
    auto* next = new TButton(Form.get());
    next->SetParent(Form.get());
    next->SetBounds(0, 180, 80, 20);
    Tree->FullExpand();
    Tree->SetFocus();
    Tree->SetFocusedCell(a, name, 0);
    SendKeyEvent(Tree, VK_RETURN);
    EXPECT_EQ(Tree->GetFocusedColumn(), name) << "off by default";

    Tree->OptionsBehavior.GoToNextCellOnEnter = true;
    Tree->OptionsBehavior.GoToNextCellOnTab = true;
    struct Step {
        uint16_t Key;
        TShiftState Shift;
        TcxTreeListNode* Node;
        TcxTreeListColumn* Column;
    };
    for (const Step& s : {Step{VK_TAB, 0, a, size}, Step{VK_RETURN, 0, b, name}, Step{VK_TAB, ssShift, a, size},
                          Step{VK_TAB, ssShift, a, name}}) {
        SendKeyEvent(Tree, s.Key, s.Shift);
        EXPECT_EQ(Tree->GetFocusedNode(), s.Node) << s.Key << "/" << s.Shift;
        EXPECT_EQ(Tree->GetFocusedColumn(), s.Column) << s.Key << "/" << s.Shift;
    }
    // Past the last cell Tab leaves the list for the next control; Enter stays.
    Tree->SetFocusedCell(d, size, 0);
    SendKeyEvent(Tree, VK_RETURN);
    EXPECT_TRUE(Tree->Focused());
    SendKeyEvent(Tree, VK_TAB);
    EXPECT_TRUE(next->Focused());
}

TEST_F(PlatformTreeTest, TheUsersSortingAndSizingOfColumnsCanBeSwitchedOff)
{
    Tree->AddNamed(nullptr, "0");
    Tree->OptionsBehavior.Sorting = false;
    Tree->OptionsCustomizing.ColumnMoving = false;
    Tree->OptionsCustomizing.ColumnHorzSizing = false;
    Tree->CreateColumn()->Caption.Text = "Size";
    Tree->Columns(0)->SetWidth(100);
    const TRect cell = Tree->CellRect(a, Tree->Columns(0));
    const int y = Tree->NodesArea().Top - Tree->HeaderHeight() / 2;
    SendMouseEvent(Tree, WM_LBUTTONDOWN, {cell.Left + 5, y});
    SendMouseEvent(Tree, WM_LBUTTONUP, {cell.Left + 5, y});
    EXPECT_EQ(Tree->Order(), "a0 b1 c2 d0 00 ") << "a header click does not sort";
    EXPECT_FALSE(Tree->IsSorted());

    // The border between the headers: dragged, it sizes the column only while sizing is on.
    for (const bool sizing : {false, true}) {
        Tree->OptionsCustomizing.ColumnHorzSizing = sizing;
        // A changed width brings the options to the view.
        Tree->Columns(0)->SetWidth(sizing ? 101 : 100);
        const int edge = Tree->CellRect(a, Tree->Columns(0)).Right - 1;
        SendMouseEvent(Tree, WM_LBUTTONDOWN, {edge, y}, ssLeft);
        SendMouseEvent(Tree, WM_MOUSEMOVE, {edge + 40, y}, ssLeft);
        SendMouseEvent(Tree, WM_LBUTTONUP, {edge + 40, y});
        EXPECT_EQ(Tree->Columns(0)->GetWidth() > 120, sizing) << "sizing " << sizing;
    }
}

} // namespace
