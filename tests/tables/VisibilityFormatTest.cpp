// The visibility format editor: the place columns follow the modes of the edited format, and the
// embedded editor of the print format dialog sets a place in every selected row.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/TestUtil.h"
#include "datafw/JwcxTreeList.h"
#include "datafw/DMVisibilityFormat.h"
#include "datafw/JwDB.h"
#include "datafw/ViewFormat.h"
#include "foundation/ObjStream.h"
#include "platform/gui/Graphics.h"
#include "platform/gui/ActnList.h"
#include "platform/gui/Bars.h"
#include "platform/gui/InputEvents.h"
#include "platform/gui/Messages.h"
#include "printing/FPrintFormat.h"
#include "tables/FVisibilityFormat.h"
#include "tables/TabDataTestUtil.h"
#include "tables/TabViewFormat.h"

namespace {

// A table's format in the print format dialog, shown as the program shows it.
struct VisibilityDialogFixture {
    explicit VisibilityDialogFixture(TDisplayDevice Mode) : Table({"A |B |C "})
    {
        Table.Data->TabTitle = "Pipes";
        for (const char* title : {"Length of the section", "Diameter", "Velocity of the water"})
            Table.Data->ColFormatTitles().Add(title);
        Table.Data->FormatColTitlesSource = cts_UseFormatTitles;
        Table.Data->SetHasViewFormat(true);
        Format = Table.Data->GetViewFormat();
        Format->SetMode(Mode);
        Dialog = std::make_unique<TF_PrintFormat>(nullptr, Format);
        Dialog->SetBounds(0, 0, 640, 420);
        Dialog->Show();
        Tree = Dialog->F_VisibilityFormat->PWcx_TreeList;
        Tree->FullExpand();
    }
    ~VisibilityDialogFixture() { SetVisibilityPlaceColumns(0x3F, false); }

    // The captions of the columns shown, left to right.
    std::vector<std::string> ShownColumns() const
    {
        std::vector<std::string> captions;
        for (int i = 0; i < Tree->VisibleColumnCount(); ++i) captions.push_back(Tree->VisibleColumns(i)->Caption.Text);
        return captions;
    }
    // The rows that stand for items with place check boxes, in tree order.
    std::vector<TcxTreeListNode*> PlaceRows() const
    {
        std::vector<TcxTreeListNode*> rows;
        for (TcxTreeListNode* n = Tree->TopNode(); n; n = n->GetNext())
            if (VisibilityOf(n)) rows.push_back(n);
        return rows;
    }
    static TCustomItemViewVisibilityFormat* VisibilityOf(TcxTreeListNode* Node)
    {
        auto* link = dynamic_cast<TViewFormatObjectLink*>(Node->Data);
        auto* v = link ? link->GetLinkedVisibilityFormat() : nullptr;
        return v && !(v->GetVisibilityInFormatControl() & ivBit(iv_NoCheckBox)) ? v : nullptr;
    }
    TPoint CellCentre(TcxTreeListNode* Node, TcxTreeListColumn* Column) const
    {
        const TRect r = Tree->CellRect(Node, Column);
        return {(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
    }
    void Click(TcxTreeListNode* Node, TcxTreeListColumn* Column, TShiftState Shift = 0)
    {
        const TPoint p = CellCentre(Node, Column);
        SendMouseEvent(Tree, WM_LBUTTONDOWN, p, Shift | ssLeft);
        SendMouseEvent(Tree, WM_LBUTTONUP, p, Shift);
    }

    TabDataFixture Table;
    TTabViewFormat* Format = nullptr;
    std::unique_ptr<TF_PrintFormat> Dialog;
    TJwcxTreeList* Tree = nullptr;
};

}  // namespace

TEST(VisibilityFormat, PlaceColumnsFollowTheModes)
{
    struct Case {
        uint8_t Modes;
        bool LimitOne;
        std::vector<bool> Visible;  // all, screen, printer, file, spreadsheet, none
        bool Add;
        int Place;
    };
    const Case cases[] = {
        {0x3F, false, {true, true, true, true, true, true}, false, 0},
        {ivBit(iv_Printer), false, {false, false, true, false, false, false}, false, 2},
        {ivBit(iv_Printer), true, {false, false, true, false, false, false}, true, 2},
        {ivBit(iv_Screen) | ivBit(iv_File), true, {false, true, false, true, false, false}, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.Modes));
        SetVisibilityPlaceColumns(c.Modes, c.LimitOne);
        for (int i = 0; i < VisibilityPlaceCount; ++i) {
            EXPECT_EQ(DM_VisibilityFormat->PlaceField(i)->GetColumnVisible(), c.Visible[static_cast<size_t>(i)]) << i;
            EXPECT_EQ(DM_VisibilityFormat->RootPlaceField(i)->GetColumnVisible(), c.Visible[static_cast<size_t>(i)]) << i;
        }
        EXPECT_EQ(DM_VisibilityFormat->AddField()->GetColumnVisible(), c.Add);
        EXPECT_EQ(DM_VisibilityFormat->PlaceIndex, c.Place);
    }
    SetVisibilityPlaceColumns(0x3F, false);
}

TEST(VisibilityFormat, PrintDialogShowsOnlyThePlacesOfItsMode)
{
    struct Case {
        TDisplayDevice Mode;
        std::vector<std::string> Columns;
    };
    const Case cases[] = {
        {iv_Printer, {"Описание", "Принтер"}},
        {iv_Screen, {"Описание", "Экран"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.Mode));
        VisibilityDialogFixture f(c.Mode);
        EXPECT_EQ(f.ShownColumns(), c.Columns);
        TF_VisibilityFormat* form = f.Dialog->F_VisibilityFormat;
        EXPECT_TRUE(!form->C_IVAll || !form->C_IVAll->GetVisible());
        EXPECT_EQ(form->M_applyFormat, nullptr) << "the dialog's own buttons apply the format";
        EXPECT_FALSE(f.PlaceRows().empty());
        // The columns cannot be sized: the description takes the width the places leave.
        auto columnsWidth = [&] {
            int w = 0;
            for (int i = 0; i < f.Tree->VisibleColumnCount(); ++i) w += f.Tree->VisibleColumns(i)->GetWidth();
            return w;
        };
        EXPECT_EQ(columnsWidth(), f.Tree->NodesArea().Width());
        f.Dialog->SetBounds(0, 0, 800, 420);
        EXPECT_EQ(columnsWidth(), f.Tree->NodesArea().Width());
    }
}

TEST(VisibilityFormat, BarButtonsShowTheirWholeCaptionsAtEveryWidth)
{
    VisibilityDialogFixture f(iv_Printer);
    TF_VisibilityFormat* form = f.Dialog->F_VisibilityFormat;
    TdxBarControl* bar = form->Bar->GetControl();
    ASSERT_NE(bar, nullptr);
    const int row = form->BarManager->ButtonHeight;
    struct Case {
        int Width;
        bool OneRow;
    };
    // 1600 holds every button in one row; the narrower dialogs wrap them.
    for (const Case& c : {Case{640, false}, Case{420, false}, Case{1600, true}, Case{640, false}}) {
        SCOPED_TRACE(c.Width);
        f.Dialog->SetBounds(0, 0, c.Width, 420);
        TPanel* dock = form->dxBarDockControl1;
        ASSERT_LE(dock->GetWidth(), form->ClientWidth());
        EXPECT_EQ(dock->GetHeight() == row + 4, c.OneRow) << dock->GetHeight();
        EXPECT_GE(form->Panel1->GetTop(), dock->GetTop() + dock->GetHeight()) << "the tree starts below the bar";
        TBitmap measure;
        measure.SetSize(8, 8);
        measure.GetCanvas()->Font->Assign(*bar->Font);
        std::vector<TRect> shown;
        for (int i = 0; i < form->Bar->ItemLinks()->Count(); ++i) {
            TdxBarItemLink* link = form->Bar->ItemLinks()->Items(i);
            const TRect r = link->ItemRect;
            const std::string caption = link->GetItem()->Caption;
            SCOPED_TRACE(caption);
            // The caption is drawn 5 pixels in from the button's left edge.
            EXPECT_GE(r.Width(), measure.GetCanvas()->TextWidth(caption) + 6);
            EXPECT_GE(bar->GetLeft() + r.Left, 0);
            EXPECT_LE(bar->GetLeft() + r.Right, dock->ClientWidth());
            EXPECT_LE(bar->GetTop() + r.Bottom, dock->ClientHeight());
            for (const TRect& other : shown)
                EXPECT_FALSE(r.Left < other.Right && other.Left < r.Right && r.Top < other.Bottom &&
                             other.Top < r.Bottom)
                    << "buttons overlap";
            shown.push_back(r);
        }
        EXPECT_EQ(shown.size(), 7u);
    }
}

TEST(VisibilityFormat, APlaceSetInOneSelectedRowIsSetInAll)
{
    VisibilityDialogFixture f(iv_Printer);
    TF_VisibilityFormat* form = f.Dialog->F_VisibilityFormat;
    ASSERT_NE(form->C_IVPrinter, nullptr);
    TcxTreeListColumn* printer = form->C_IVPrinter;
    const std::vector<TcxTreeListNode*> rows = f.PlaceRows();
    ASSERT_GE(rows.size(), 4u);
    for (TcxTreeListNode* n : rows) ASSERT_TRUE(f.VisibilityOf(n)->GetIVPrinter());
    int applied = 0;
    form->ApplyHandler = [&](TObject*) { ++applied; };

    // Rows 0, 2 and 3 chosen with the mouse; the check box of the last one clicked.
    f.Click(rows[0], printer);
    f.Click(rows[2], printer, ssCtrl);
    f.Click(rows[3], printer, ssCtrl);
    ASSERT_EQ(f.Tree->SelectionCount(), 3);
    EXPECT_EQ(applied, 0) << "choosing rows changes nothing";
    f.Click(rows[3], printer);
    EXPECT_EQ(f.Tree->SelectionCount(), 3) << "the click went to the check box, not to the selection";
    auto printed = [&] {
        std::vector<bool> v;
        for (TcxTreeListNode* n : rows) v.push_back(f.VisibilityOf(n)->GetIVPrinter());
        return v;
    };
    std::vector<bool> expected(rows.size(), true);
    expected[0] = expected[2] = expected[3] = false;
    EXPECT_EQ(printed(), expected);
    EXPECT_GE(applied, 1);

    // The space key sets them back, again in every selected row.
    SendKeyEvent(f.Tree, VK_SPACE);
    EXPECT_EQ(f.Tree->SelectionCount(), 3);
    EXPECT_EQ(printed(), std::vector<bool>(rows.size(), true));

    // With one row selected only that row changes.
    f.Click(rows[1], printer);
    ASSERT_EQ(f.Tree->SelectionCount(), 1);
    f.Click(rows[1], printer);
    expected.assign(rows.size(), true);
    expected[1] = false;
    EXPECT_EQ(printed(), expected);

    // Opening the editor of a row is no change: with rows of both values selected, each keeps
    // its own until the check box is toggled, which gives them all the new value.
    f.Click(rows[2], printer, ssCtrl);
    ASSERT_EQ(f.Tree->SelectionCount(), 2);
    ASSERT_EQ(f.Tree->GetFocusedNode(), rows[2]);
    SendKeyEvent(f.Tree, VK_F2);
    EXPECT_TRUE(f.Tree->IsEditing());
    f.Tree->HideEditor(true);
    EXPECT_EQ(printed(), expected);
    SendKeyEvent(f.Tree, VK_SPACE);
    expected[2] = false;
    EXPECT_EQ(printed(), expected);

    TBitmap shot;
    f.Dialog->PaintTo(shot);
    shot.SaveToFile(ScreenshotPath("visibility_format.png"));
    EXPECT_GT(shot.GetWidth(), 0);
}

TEST(VisibilityFormat, EveryRowNamesItsElement)
{
    // The sort key travels with the table's format but is no element to place: no blank row.
    VisibilityDialogFixture f(iv_Printer);
    TF_VisibilityFormat* form = f.Dialog->F_VisibilityFormat;
    std::vector<std::string> captions;
    for (TcxTreeListNode* n = f.Tree->TopNode(); n; n = n->GetNext())
        captions.push_back(f.Tree->ViewDisplayText(n, form->C_Description->ItemIndex()));
    const std::vector<std::string> expected = {"Pipes",  "Таблица", "Верхний колонтитул", "Единицы",
                                               "Условные обозначения", "Столбцы", "Length of the section",
                                               "Diameter", "Velocity of the water"};
    EXPECT_EQ(captions, expected);

    // The stored format still holds the sort key's entry: one link more than the rows shown.
    auto linkCount = [&](bool CheckControl) {
        TObjectStream s;
        f.Format->StoreLinks(s, 0, false, CheckControl);
        s.SetPosition(0);
        return s.ReadInteger();
    };
    EXPECT_EQ(linkCount(true), static_cast<int32_t>(expected.size()));
    EXPECT_EQ(linkCount(false), linkCount(true) + 1);
}

TEST(VisibilityFormat, BarButtonsFoldTheTreeAndRowsReportTheirTable)
{
    VisibilityDialogFixture f(iv_Printer);
    TF_VisibilityFormat* form = f.Dialog->F_VisibilityFormat;
    auto shownRows = [&] { return static_cast<int>(f.Tree->VisibleNodes().size()); };
    const int all = f.Tree->AbsoluteCount();
    ASSERT_EQ(shownRows(), all);
    TcxTreeListNode* parent = nullptr;
    for (TcxTreeListNode* n = f.Tree->TopNode(); n && !parent; n = n->GetNext())
        if (n->HasChildren()) parent = n;
    ASSERT_NE(parent, nullptr);

    form->M_FullCollapse->Click();
    EXPECT_EQ(shownRows(), f.Tree->Count());
    form->M_FullExpand->Click();
    EXPECT_EQ(shownRows(), all);

    // The node commands work on the focused node; a click on a row focuses it and reports
    // the table whose format the row belongs to.
    f.Click(parent, form->C_Description);
    EXPECT_EQ(f.Tree->GetFocusedNode(), parent);
    EXPECT_EQ(f.Dialog->CurrentItem(), f.Format);
    form->act_FullCollapseNode->Update();
    EXPECT_TRUE(form->act_FullCollapseNode->Enabled);
    form->M_FullCollapseNode->Click();
    EXPECT_FALSE(parent->GetExpanded());
    EXPECT_LT(shownRows(), all);
    form->act_FullCollapseNode->Update();
    EXPECT_FALSE(form->act_FullCollapseNode->Enabled) << "nothing left to collapse";
    form->M_FullExpandNode->Click();
    EXPECT_EQ(shownRows(), all);
}

TEST(VisibilityFormat, EnterAndTabGoToTheNextCellAndTheColumnsStayAsTheyAre)
{
    VisibilityDialogFixture f(iv_Printer);
    TF_VisibilityFormat* form = f.Dialog->F_VisibilityFormat;
    std::vector<TcxTreeListColumn*> cells;
    for (int i = 0; i < f.Tree->VisibleColumnCount(); ++i)
        if (f.Tree->VisibleColumns(i)->Options.Focusing) cells.push_back(f.Tree->VisibleColumns(i));
    ASSERT_GE(cells.size(), 2u);
    TcxTreeListNode* first = f.Tree->TopNode();
    ASSERT_NE(first->GetNextVisible(), nullptr);
    std::vector<TcxTreeListNode*> order;
    for (TcxTreeListNode* n = f.Tree->TopNode(); n; n = n->GetNext()) order.push_back(n);

    // A click on a header sorts nothing.
    const TRect cell = f.Tree->CellRect(first, form->C_Description);
    const TPoint header{cell.Left + 5, f.Tree->NodesArea().Top - f.Tree->HeaderHeight() / 2};
    SendMouseEvent(f.Tree, WM_LBUTTONDOWN, header);
    SendMouseEvent(f.Tree, WM_LBUTTONUP, header);
    std::vector<TcxTreeListNode*> after;
    for (TcxTreeListNode* n = f.Tree->TopNode(); n; n = n->GetNext()) after.push_back(n);
    EXPECT_EQ(after, order);

    f.Tree->SetFocus();
    f.Tree->SetFocusedCell(first, cells.front(), 0);
    SendKeyEvent(f.Tree, VK_TAB);
    EXPECT_EQ(f.Tree->GetFocusedNode(), first);
    EXPECT_EQ(f.Tree->GetFocusedColumn(), cells[1]);
    f.Tree->SetFocusedCell(first, cells.back(), 0);
    SendKeyEvent(f.Tree, VK_RETURN);
    EXPECT_EQ(f.Tree->GetFocusedNode(), first->GetNextVisible()) << "on to the next row's first cell";
    EXPECT_EQ(f.Tree->GetFocusedColumn(), cells.front());
    SendKeyEvent(f.Tree, VK_TAB, ssShift);
    EXPECT_EQ(f.Tree->GetFocusedNode(), first);
    EXPECT_EQ(f.Tree->GetFocusedColumn(), cells.back());

    // In an open editor the keys move on too, and the editor goes along.
    f.Tree->SetFocusedCell(first, cells.front(), 0);
    ASSERT_TRUE(f.Tree->ShowEditor());
    f.Tree->InplaceEditor()->SendKey(VK_TAB);
    Pause(5);
    EXPECT_EQ(f.Tree->GetFocusedNode(), first);
    EXPECT_EQ(f.Tree->GetFocusedColumn(), cells[1]);
    EXPECT_TRUE(f.Tree->IsEditing());
    f.Tree->HideEditor(false);
}
