// The property tables of the selected objects: which list a selected object reaches, the order
// of the rows, typed cells (option keys, font size, colours), one undo step per cell edit, and no
// row left naming an object that was freed (the sanitizer build catches a stale one).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "datafw/CustomCat.h"
#include "common/TestUtil.h"
#include "datafw/JwDB.h"
#include "foundation/TextToValue.h"
#include "graph/BlockObjects.h"
#include "graph/Blocks.h"
#include "graph/CommandObjects.h"
#include "graph/DMGraph.h"
#include "graph/DrawWnd.h"
#include "app/FormSteps.h"
#include "controls/TextEditor.h"
#include "graph/FSelectionTables.h"
#include "graph/FSelectFontName.h"
#include "foundation/GlobalDrawConfig.h"
#include "graph/LabelObjects.h"
#include "graph/Layer.h"
#include "graph/LineObjects.h"
#include "graph/PictureUndo.h"
#include "graph/TextObjects.h"
#include "graph/VectPicture.h"
#include "datafw/JwTabsExt.h"
#include "datafw/JwDBCheck.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/StdCtrls.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Graphics.h"
#include "platform/gui/InputEvents.h"
#include "platform/gui/Messages.h"
#include "platform/rtl/StrTables.h"
#include "platform/rtl/SysUtils.h"
#include "tables/Tab.h"
#include "tables/TabData.h"
#include "tables/TabEdit.h"

namespace {

// The table column of a field of the table's record.
int32_t ColumnOf(TJwDBRecord* Record, const std::string& FieldName)
{
    // Counts only fields whose column is visible, so the result is an on-screen column index. With
    // a hidden field first and the wanted one second, the answer is 0, not 1. A missing or hidden
    // field gives -1, which several tests assert against before using the number.
    int32_t column = -1;
    for (int i = 0; i < Record->GetViewFieldCount(); ++i) {
        TCustomJwField* f = Record->GetViewField(i);
        if (!f || !f->GetColumnVisible()) continue;
        ++column;
        if (f->GetName() == FieldName) return column;
    }
    return -1;
}

int32_t Rows(TCustomTabData* Table)
{
    // Starts at -1 so that a handler which leaves the count unset is told apart from an empty
    // table, which reports 0.
    int32_t n = -1;
    Table->OnGetCount(nullptr, n);
    return n;
}

bool Listed(const std::vector<TGraphObject*>& List, TGraphObject* O)
{
    // Compares addresses only and never reads through O, so the answer depends on identity, not on
    // kind or contents.
    return std::find(List.begin(), List.end(), O) != List.end();
}

}  // namespace

// Shared setup for the tests. DM_Graph is global and outlives each test, while the picture P is a
// fresh member of the fixture. Setup therefore resets the shared selection before binding it to P,
// and teardown empties the selection before P is destroyed.
class SelectionTables : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so no test body works on a
        // null DM_Graph.
        ASSERT_NE(DM_Graph, nullptr);
        DM_Graph->ResetSelection();
        DM_Graph->BindSelectionTables(&P);
        // CellEditIsOneUndoStep counts undo steps and FreedObjectLeavesEveryList relies on a step
        // keeping a deleted object, so recording has to be on from the start.
        P.SetUndoEnabled(true);
        L = P.GetLayer(0);
    }
    void TearDown() override
    {
        P.ClearSelection(nullptr, true);
        DM_Graph->ResetSelection();
        // Test callbacks capture local variables by reference. DM_Graph lives on after the test,
        // so a callback left here would write to a dead local when a later test selects something.
        DM_Graph->ShowTableCallback = nullptr;
    }
    // Adds the object to layer 0 and returns it with its own type, so a caller can go on to
    // members such as Options or SetFontSize without a cast.
    template <class T>
    T* Put(T* O)
    {
        L->Add(O);
        return O;
    }
    // Makes a plain line pass for another kind by overwriting ObjClass after construction. The
    // tests that use it thus exercise decisions taken on the kind number; where the real class
    // matters, they build the object themselves and use Put.
    TLineObject* Line(uint8_t Kind)
    {
        auto* o = Put(new TLineObject(0, 0, 10, 10));
        o->ObjClass = Kind;
        return o;
    }
    TVectPicture P;
    TLayer* L = nullptr;
};

TEST_F(SelectionTables, EachKindReachesItsList)
{
    // One row per kind with the lists it is expected to reach. Rows with four false flags, such as
    // 25 or 75, are kinds that can be selected yet appear in no table.
    struct TCase {
        uint8_t Kind;
        bool Text, Graphic, RefPoint, DrawAid;
    };
    const TCase cases[] = {
        {19, true, false, false, false},  {20, true, false, false, false},  {30, true, false, false, false},
        {2, false, true, false, false},   {27, false, true, false, false},  {34, false, false, true, false},
        {57, false, false, true, false},  {59, false, false, false, true},  {25, false, false, false, false},
        {35, false, false, false, false}, {40, false, false, false, false}, {42, false, false, false, false},
        {60, false, false, false, false}, {75, false, false, false, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(int(c.Kind));
        TLineObject* o = Line(c.Kind);
        P.SelectObject(o, false);
        EXPECT_EQ(Listed(DM_Graph->TextSelection, o), c.Text);
        EXPECT_EQ(Listed(DM_Graph->GraphicSelection, o), c.Graphic);
        EXPECT_EQ(Listed(DM_Graph->RefPointSelection, o), c.RefPoint);
        EXPECT_EQ(Listed(DM_Graph->DrawAidSelection, o), c.DrawAid);
        // The kind is remembered even when no list takes the object: for 25 the four list checks
        // are false, yet LastSelKind is 25. Deselecting must bring it back to -1.
        EXPECT_EQ(DM_Graph->LastSelKind, c.Kind);
        P.DeselectObject(o);
        EXPECT_FALSE(Listed(DM_Graph->TextSelection, o) || Listed(DM_Graph->GraphicSelection, o) ||
                     Listed(DM_Graph->RefPointSelection, o) || Listed(DM_Graph->DrawAidSelection, o));
        EXPECT_EQ(DM_Graph->LastSelKind, -1);
        // Opening and closing of update brackets must balance after a select and a deselect. A
        // depth left above 0 would carry over into the next case of the loop.
        EXPECT_EQ(DM_Graph->UpdateDepth, 0);
    }
}

TEST_F(SelectionTables, FramedTextLeavesBothTables)
{
    TLineObject* framed = Line(20);
    // Selecting kind 20 fills only the text list, so the graphics row is added by hand. It comes
    // before the selection because AddGraphicItem refuses an object whose draw mode is dmSelected.
    // Deselecting then has two rows to take away.
    DM_Graph->AddGraphicItem(framed);
    P.SelectObject(framed, false);
    ASSERT_TRUE(Listed(DM_Graph->TextSelection, framed));
    ASSERT_TRUE(Listed(DM_Graph->GraphicSelection, framed));
    P.DeselectObject(framed);
    EXPECT_EQ(Rows(DM_Graph->TD_TxtItems), 0);
    EXPECT_EQ(Rows(DM_Graph->TD_GraphItems), 0);
}

TEST_F(SelectionTables, CalloutListsItsOwner)
{
    TLineObject* owner = Line(2);
    TLineObject* callout = Line(22);
    // The row belongs to the owner, not to the callout: selecting kind 22 lists the object
    // returned by this link, and a callout without an owner lists nothing.
    callout->SetOwnerObject(owner);
    P.SelectObject(callout, false);
    EXPECT_TRUE(Listed(DM_Graph->GraphicSelection, owner));
    EXPECT_FALSE(Listed(DM_Graph->GraphicSelection, callout));
    EXPECT_FALSE(Listed(DM_Graph->TextSelection, callout));
    // The link is cut before the selection is cleared, so the owner's row has to go although the
    // callout no longer points to it. The empty graphics list checked after selecting the second
    // callout shows that it did.
    callout->SetOwnerObject(nullptr);
    P.ClearSelection(nullptr, true);

    TLineObject* alone = Line(22);
    P.SelectObject(alone, false);
    EXPECT_TRUE(DM_Graph->GraphicSelection.empty());
    EXPECT_TRUE(DM_Graph->TextSelection.empty());
}

TEST_F(SelectionTables, RowOrderAndDrawModes)
{
    // The object the current command inserts stays the last row.
    auto* command = new TCommandGraphObject(0, 0, 5, 5, 1, false);
    L->Add(command);
    command->ObjClass = 2;
    // Makes this object the current command's object while the rows are added; that role, not its
    // kind, is what holds it at the end.
    TGlobalOverride<TCommandGraphObject> pending(GlobalDrawConfig->CurrentCommandObject, command);
    DM_Graph->AddGraphicItem(command);
    TLineObject* a = Line(2);
    TLineObject* b = Line(2);
    DM_Graph->AddGraphicItem(a);
    DM_Graph->AddGraphicItem(b);
    // The command object was added first, so each later object must have been put in front of it:
    // {command}, then {a, command}, then {a, b, command}.
    EXPECT_EQ(DM_Graph->GraphicSelection, (std::vector<TGraphObject*>{a, b, command}));

    // Found and selected again in a list of several: the cursor moves, nothing is added.
    a->AssignDrawMode(dmFoundSelected);
    TLineObject* c = Line(2);
    c->AssignDrawMode(dmFoundSelected);
    DM_Graph->AddGraphicItem(a);
    EXPECT_TRUE(DM_Graph->CursorMoved);
    // Unlike a, c has no row yet. In the dmFoundSelected mode, with several rows present, it still
    // gets none, so the size stays 3.
    DM_Graph->AddGraphicItem(c);
    EXPECT_EQ(DM_Graph->GraphicSelection.size(), 3u);

    // Already selected: never added.
    TLineObject* d = Line(2);
    d->AssignDrawMode(dmSelected);
    DM_Graph->AddGraphicItem(d);
    EXPECT_FALSE(Listed(DM_Graph->GraphicSelection, d));
    // The lists hold bare pointers, so they are emptied before the command object is taken off the
    // layer and deleted. In the reverse order a row would name freed memory.
    DM_Graph->ClearSelectionTables();
    L->Remove(command);
    delete command;
}

TEST_F(SelectionTables, ShowTableCallbackOncePerBracket)
{
    // Records the table number of each call. The numbers are 1 for texts, 2 for graphics and 3 for
    // reference points, as the tables window test shows.
    std::vector<int32_t> shown;
    DM_Graph->ShowTableCallback = [&shown](TDM_Graph*, int32_t Kind) { shown.push_back(Kind); };
    TLineObject* t = Line(19);
    TLineObject* g = Line(2);
    P.SelectObject(t, false);
    EXPECT_EQ(shown, (std::vector<int32_t>{1}));
    // Inside the picture's own bracket only the first listing reaches the windows.
    shown.clear();
    P.ClearSelection(nullptr, true);
    DM_Graph->BeginSelectionUpdate();
    // The order decides the expected result: the graphic object is listed first, so the one call
    // carries 2. The text's later listing is silent, but its row is still there, as the row counts
    // after the bracket prove.
    P.SelectObject(g, true);
    P.SelectObject(t, true);
    DM_Graph->EndSelectionUpdate();
    EXPECT_EQ(shown, (std::vector<int32_t>{2}));
    EXPECT_EQ(Rows(DM_Graph->TD_GraphItems), 1);
    EXPECT_EQ(Rows(DM_Graph->TD_TxtItems), 1);
}

TEST_F(SelectionTables, OptionKeysCells)
{
    auto* point = Put(new TRelativeInsertionPointObject(0, 0));
    point->ObjClass = 36;
    P.SelectObject(point, false);
    ASSERT_EQ(DM_Graph->RefPointSelection, (std::vector<TGraphObject*>{point}));
    TCustomTabData* table = DM_Graph->TD_RefPoints;
    const int32_t col = ColumnOf(DM_Graph->R_RefPoint, "PF_Options");
    ASSERT_GE(col, 0);
    std::string text;

    // The cell takes the text twice, first in upper case and then as typed. The keys are matched
    // without regard to the typed case and come back in upper case when the cell is edited again.
    EXPECT_TRUE(table->SetCellText(0, col, "X;C;HO", "x;c;ho"));
    // 1029 is 1 + 4 + 1024, that is bits 0, 2 and 10, one bit for each of the three keys.
    EXPECT_EQ(point->Options, 1029);
    table->GetCellEditText(0, col, text);
    EXPECT_EQ(text, "X;C;HO");

    // A set bit that has no key is shown as its bit number, so 1 << 20 reads "20" and is not
    // silently dropped from the text.
    point->Options = 1 << 20;
    table->GetCellEditText(0, col, text);
    EXPECT_EQ(text, "20");

    // One unknown key refuses the whole entry: the valid X is not applied either, and Options
    // keeps bit 20. The message has to name the key that was not understood.
    EXPECT_FALSE(table->SetCellText(0, col, "X;Q", "X;Q"));
    EXPECT_EQ(point->Options, 1 << 20);
    EXPECT_NE(CheckResult->GetText().find("Q"), std::string::npos) << CheckResult->GetText();

    // An empty text is a valid entry meaning no options, so it clears bit 20, unlike the refused
    // entry before it.
    EXPECT_TRUE(table->SetCellText(0, col, "", ""));
    EXPECT_EQ(point->Options, 0);
    EXPECT_EQ(DM_Graph->PointOptionsText(), "");
}

TEST_F(SelectionTables, FontSizeAndColourCells)
{
    auto* text = Put(new TTextObject(0, 0));
    text->ObjClass = 19;
    // Size and colour start at real values, 12 and 5, so that the later -1 can only come from the
    // cell edits.
    text->SetFontSize(12);
    text->SetFontColor(5);
    P.SelectObject(text, false);
    TCustomTabData* table = DM_Graph->TD_TxtItems;
    const int32_t size = ColumnOf(DM_Graph->R_TextItem, "PF_TFontSize");
    const int32_t color = ColumnOf(DM_Graph->R_TextItem, "PF_TFontColor");
    ASSERT_GE(size, 0);
    // The same resource string serves as the typed input and as the expected display, so the test
    // does not depend on the wording.
    const std::string byLayer = LoadStr(2794);
    std::string cell;

    // Typing this text stores -1 as the size. The cell then has two faces: it opens for editing as
    // an empty text, while the display shows the resource string.
    EXPECT_TRUE(table->SetCellText(0, size, AnsiUpperCase(byLayer), byLayer));
    EXPECT_EQ(text->GetFontSize(), -1);
    table->GetCellEditText(0, size, cell);
    EXPECT_EQ(cell, "");
    // Display text is read from the object the record is linked to, so the link has to be made
    // before the field is asked.
    DM_Graph->R_TextItem->LinkObject(text);
    EXPECT_EQ(Trim(DM_Graph->R_TextItem->FindField("PF_TFontSize")->GetDisplayText()), byLayer);

    // Both a size that is too large and one that is too small are refused, and the stored -1
    // survives. The accepted 24 afterwards shows that an earlier refusal does not block the cell.
    for (const char* bad : {"600", "1"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(table->SetCellText(0, size, bad, bad));
        EXPECT_EQ(text->GetFontSize(), -1);
    }
    EXPECT_TRUE(table->SetCellText(0, size, "24", "24"));
    EXPECT_EQ(text->GetFontSize(), 24);

    // For the colour, an empty text is what stores -1.
    EXPECT_TRUE(table->SetCellText(0, color, "", ""));
    EXPECT_EQ(text->GetFontColor(), -1);
}

TEST_F(SelectionTables, CellEditIsOneUndoStep)
{
    TLineObject* line = Line(2);
    line->SetPenColor(3);
    P.SelectObject(line, false);
    const int32_t col = ColumnOf(DM_Graph->R_GraphItem, "PF_GPenColor");
    // Counted after the selection and just before the edit, so the difference of 1 measures the
    // cell edit alone.
    const int32_t before = P.GetUndo()->Count();
    ASSERT_TRUE(DM_Graph->TD_GraphItems->SetCellText(0, col, "7", "7"));
    EXPECT_EQ(line->GetPenColor(), 7);
    EXPECT_EQ(P.GetUndo()->Count(), before + 1);
    P.GetUndo()->Undo();
    EXPECT_EQ(line->GetPenColor(), 3);
    // The redo list is fetched after Undo has run, since only then is there a step to repeat. Redo
    // must bring back 7, the typed colour, and not just the state before the edit.
    ASSERT_NE(P.GetRedo(), nullptr);
    P.GetRedo()->Redo();
    EXPECT_EQ(line->GetPenColor(), 7);
}

TEST_F(SelectionTables, FreedObjectLeavesEveryList)
{
    TLineObject* a = Line(2);
    TLineObject* b = Line(20);
    P.SelectObject(a, false);
    P.SelectObject(b, true);
    // Links the record to the object as well, so that the deletion has to deal with more than the
    // row in the list.
    DM_Graph->R_GraphItem->LinkObject(a);
    ASSERT_EQ(Rows(DM_Graph->TD_GraphItems), 1);
    ASSERT_EQ(Rows(DM_Graph->TD_TxtItems), 1);

    P.DeleteObject(a, false, true);  // kept by the undo step, off the picture
    EXPECT_EQ(Rows(DM_Graph->TD_GraphItems), 0);
    EXPECT_EQ(DM_Graph->CurrentGraphItem(), nullptr);
    // From here b points to freed memory and must not be used. The checks that follow ask the
    // table only for its row count and a line.
    P.DeleteObject(b, false, false);  // freed
    EXPECT_EQ(Rows(DM_Graph->TD_TxtItems), 0);
    std::string line;
    // Row 0 no longer exists. The text returned is not checked; the call is there because a table
    // still holding the old pointer would read the freed object at this point.
    DM_Graph->TD_TxtItems->GetLineText(0, line);
}

TEST_F(SelectionTables, TablesWindowFollowsTheTablesAndItsTabs)
{
    // Serves as a witness: it must stay 0 while the window is open, which shows that the window's
    // handler replaces this one and does not pass calls on, and it must change again once the
    // window is gone.
    int32_t earlier = 0;
    DM_Graph->ShowTableCallback = [&earlier](TDM_Graph*, int32_t Kind) { earlier = Kind; };
    {
        // The inner block sets the window's lifetime: its destructor has to run before the checks
        // at the end, which expect the earlier handler to be back.
        TF_GraphTables form(nullptr);
        form.SetBounds(0, 0, 500, 240);
        form.Show();
        // Tab indexes start at 0 and the callback's table numbers at 1, so the graphics table is
        // tab 1 but number 2, and the texts are tab 0 but number 1.
        EXPECT_EQ(form.TabSet->GetTabIndex(), 1);
        EXPECT_EQ(form.T_Data->GetTabData(), DM_Graph->TD_GraphItems);

        // Selecting a text or a reference point brings its tab to the front.
        TLineObject* text = Line(19);
        P.SelectObject(text, false);
        EXPECT_EQ(form.TabSet->GetTabIndex(), 0);
        EXPECT_EQ(form.T_Data->GetTabData(), DM_Graph->TD_TxtItems);
        // The window switches more than its grid: CurrentSelectionList has to point to the list
        // behind the table in front.
        EXPECT_EQ(DM_Graph->CurrentSelectionList, &DM_Graph->TextSelection);
        DM_Graph->ShowTableCallback(DM_Graph, 3);
        EXPECT_EQ(form.T_Data->GetTabData(), DM_Graph->TD_RefPoints);
        EXPECT_EQ(DM_Graph->CurrentSelectionList, &DM_Graph->RefPointSelection);

        const auto shot = [&form](const char* Name) {
            TBitmap b;
            form.PaintTo(b);
            b.SaveToFile(ScreenshotPath(Name));
        };
        shot("selection_tables_points.png");
        DM_Graph->ShowTableCallback(DM_Graph, 1);
        shot("selection_tables_texts.png");

        // A click on the graphics tab shows the graphics table.
        TLineObject* line = Line(2);
        P.SelectObject(line, true);
        // Finds the graphics tab by probing along the middle of the tab bar in steps of 2 pixels,
        // so the test does not depend on caption widths. If no point hits tab 1, x runs past the
        // width and the assertion after the loop stops the test.
        int x = 0;
        while (x < form.TabSet->GetWidth() && form.TabSet->TabAtPoint(x, form.TabSet->GetHeight() / 2) != 1) x += 2;
        ASSERT_LT(x, form.TabSet->GetWidth());
        SendMouseEvent(form.TabSet, WM_LBUTTONDOWN, {x, form.TabSet->GetHeight() / 2}, ssLeft);
        SendMouseEvent(form.TabSet, WM_LBUTTONUP, {x, form.TabSet->GetHeight() / 2});
        EXPECT_EQ(form.T_Data->GetTabData(), DM_Graph->TD_GraphItems);
        EXPECT_EQ(earlier, 0);
        shot("selection_tables_graphics.png");
    }
    // The window gone, the handler before it is back.
    ASSERT_TRUE(DM_Graph->ShowTableCallback);
    DM_Graph->ShowTableCallback(DM_Graph, 2);
    EXPECT_EQ(earlier, 2);
}

TEST_F(SelectionTables, CellsThatDoNotApplyAreMarked)
{
    struct TCase {
        TJwDBRecord* Record;
        const char* Field;
        uint8_t Kind;
        bool Marked;
    };
    const TCase cases[] = {
        {DM_Graph->R_GraphItem, "PF_GPenColor", 24, true},    {DM_Graph->R_GraphItem, "PF_GPenColor", 2, false},
        {DM_Graph->R_GraphItem, "PF_GBrushColor", 2, true},   // a line cannot be filled
        {DM_Graph->R_GraphItem, "PF_GBrushColor", 3, false},  {DM_Graph->R_GraphItem, "PF_BlockSymbol", 2, true},
        {DM_Graph->R_GraphItem, "PF_BlockSymbol", 27, false}, {DM_Graph->R_TextItem, "PF_TAlign", 28, true},
        {DM_Graph->R_TextItem, "PF_TAlign", 20, false},       {DM_Graph->R_TextItem, "PF_TText", 30, true},
        {DM_Graph->R_RefPoint, "PF_Options", 57, true},       {DM_Graph->R_RefPoint, "PF_Options", 36, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::string(c.Field) + " " + std::to_string(c.Kind));
        TLineObject* o = Line(c.Kind);
        // Nothing is selected in this test. The style handler is given the field alone and judges
        // by the object linked to the field's record.
        c.Record->LinkObject(o);
        TCustomJwField* f = c.Record->FindField(c.Field);
        ASSERT_NE(f, nullptr);
        // Starts at 0, so a handler that leaves the style untouched counts as not marked.
        char style = 0;
        f->OnGetTabCellStyle(f, style);
        EXPECT_EQ(style == 45, c.Marked);
        // The record is shared with other tests, so it lets go of this object before the picture
        // is destroyed.
        c.Record->LinkObjectQuiet(nullptr);
    }
}

TEST_F(SelectionTables, EnteringARowHasTheOtherViewFollowOnlyWithPlanAndDiagramSynchronisation)
{
    // A second picture for the other window to start from, so that a change to P is visible. It is
    // declared before the host form and therefore destroyed after the windows that show it.
    TVectPicture elsewhere;
    elsewhere.EnsureDefaultLayer();
    TForm host(nullptr);
    host.SetBounds(0, 0, 640, 260);
    auto* active = new TDrawWnd(&host);
    auto* other = new TDrawWnd(&host);
    active->SetParent(&host);
    other->SetParent(&host);
    active->SetBounds(0, 0, 300, 200);
    other->SetBounds(320, 0, 300, 200);
    active->SetPicture(&P);
    host.Show();
    // The window list, the active window and the synchronisation setting are global. They are
    // saved here and put back at the end, because the windows of this test die with it.
    const std::vector<TObject*> savedWindows = GlobalDrawConfig->DataDrawWindows;
    TDrawWnd* savedActive = GlobalDrawConfig->ActiveWindow;
    GlobalDrawConfig->DataDrawWindows = {active, other};
    GlobalDrawConfig->SetActiveWindow(active);
    TCustomJwField* synchro = DM_Graph->R_GlobalDrawConfig->FieldByName("PF_DiagramPlanSynchro");
    const bool savedSynchro = synchro->GetAsBoolean();
    TLineObject* first = Line(2);
    TLineObject* second = Line(2);

    TF_GraphTables form(nullptr);
    form.SetBounds(0, 300, 500, 240);
    form.Show();
    form.T_Data->SetFocus();
    Application->ProcessMessages();
    for (bool on : {false, true}) {
        SCOPED_TRACE(on);
        synchro->SetAsBoolean(on);
        // Set anew in each round, so that finding P in the other window can only be the result of
        // this round's click.
        other->SetPicture(&elsewhere);
        P.ClearSelection(nullptr, true);
        P.SelectObject(first, true);
        P.SelectObject(second, true);
        ASSERT_EQ(DM_Graph->GraphicSelection.size(), 2u);
        ASSERT_EQ(form.T_Data->GetTabData(), DM_Graph->TD_GraphItems);
        Application->ProcessMessages();
        // A click on the row the cursor is not on enters it.
        const int32_t row = form.T_Data->FCursor.Y == 0 ? 1 : 0;
        // The row number is also the index in the selection list, which gives the object the click
        // is expected to enter.
        TGraphObject* entered = DM_Graph->GraphicSelection[static_cast<size_t>(row)];
        // The arguments run left column, top row, bottom row, right column, so this is the single
        // cell in column 1 of the row; the click goes to its centre.
        const TRect cell = form.T_Data->GetCellRange(1, row, row, 1);
        const TPoint at{(cell.Left + cell.Right) / 2, (cell.Top + cell.Bottom) / 2};
        SendMouseEvent(form.T_Data, WM_LBUTTONDOWN, at, ssLeft);
        SendMouseEvent(form.T_Data, WM_LBUTTONUP, at);
        EXPECT_TRUE(P.IsSelected(entered));
        EXPECT_EQ(active->GetPicture(), &P);
        // Only the other window depends on the setting: it keeps its own picture when
        // synchronisation is off and takes P when it is on. The active window shows P in both
        // rounds.
        EXPECT_EQ(other->GetPicture(), on ? &P : &elsewhere);
    }
    P.ClearSelection(nullptr, true);
    synchro->SetAsBoolean(savedSynchro);
    GlobalDrawConfig->SetActiveWindow(savedActive);
    GlobalDrawConfig->DataDrawWindows = savedWindows;
}

TEST_F(SelectionTables, TheFillColumnShowsYesOrNo)
{
    TLineObject* o = Line(3);
    TCustomJwField* filled = DM_Graph->R_GraphItem->FindField("PF_GFilled");
    for (const auto& [value, shown] : {std::pair{true, "Д"}, std::pair{false, "Н"}}) {
        // The value is changed before the record is linked again, so both texts are read from a
        // fresh link in each round.
        o->SetFilled(value);
        DM_Graph->R_GraphItem->LinkObject(o);
        EXPECT_EQ(Trim(filled->GetDisplayText()), shown);
        EXPECT_EQ(Trim(filled->GetTabText()), shown);
        DM_Graph->R_GraphItem->LinkObjectQuiet(nullptr);
    }
}

namespace {

// The data column (the index among the record's view fields) of a field.
int32_t DataColumnOf(TJwDBRecord* Record, const std::string& FieldName)
{
    // Hidden fields count here, unlike in ColumnOf. With a hidden field first and the wanted one
    // second, this gives 1 and ColumnOf gives 0. SetCompareKey takes this index, while cell calls
    // take the other.
    for (int i = 0; i < Record->GetViewFieldCount(); ++i)
        if (Record->GetViewField(i)->GetName() == FieldName) return i;
    return -1;
}

// A line with a properties dialog of its own that only counts how often it was opened.
class TLineWithDialog : public TLineObject {
public:
    // Sets its own kind, because Put adds an object without touching ObjClass.
    TLineWithDialog() : TLineObject(0, 0, 10, 10) { ObjClass = 24; }
    int Opened = 0;
    bool HasPropertiesEditor() const override { return true; }
    // Opens no window, so the call returns at once. The test expects the picture to be marked as
    // modified after this true result.
    bool EditProperties() override
    {
        ++Opened;
        return true;
    }
};

}  // namespace

TEST_F(SelectionTables, AColumnSortOrdersTheRowsOnceByValue)
{
    std::vector<TLineObject*> lines;
    // The value 3 occurs twice on purpose, to show that equal rows are not swapped. Sorted by
    // width, the indexes 0 to 3 become 1, 3, 0, 2.
    for (int32_t width : {3, 1, 3, 2}) {
        lines.push_back(Line(2));
        lines.back()->SetPenWidth(width);
        P.SelectObject(lines.back(), true);
    }
    TCustomTabData* table = DM_Graph->TD_GraphItems;
    ASSERT_EQ(DM_Graph->GraphicSelection.size(), 4u);
    // What a click on a column's sort button does.
    table->CompareKey = -1;
    table->SetCompareKey(DataColumnOf(DM_Graph->R_GraphItem, "PF_GPenWidth"));
    // Equal widths keep their order of selection.
    EXPECT_EQ(DM_Graph->GraphicSelection,
              (std::vector<TGraphObject*>{lines[1], lines[3], lines[0], lines[2]}));
    std::string row;
    // Reads the first row through the table as well, to show that the grid follows the reordered
    // list; the narrowest line has width 1.
    table->GetLineText(0, row);
    EXPECT_NE(row.find('1'), std::string::npos) << row;

    // A newly selected object goes last and the table no longer claims a sort.
    TLineObject* more = Line(2);
    // Width 0 would come first if the sort were still applied, so its place at the end proves that
    // rows are ordered once and not kept sorted.
    more->SetPenWidth(0);
    P.SelectObject(more, true);
    EXPECT_EQ(DM_Graph->GraphicSelection.back(), more);
    EXPECT_EQ(table->CompareKey, -1);
}

TEST_F(SelectionTables, LayerCellsShowTheLayerGlyphAndTheInsertedObjectsRowIsFramed)
{
    const TColor layerBrush = 0x00C000;
    L->SetBrushColor(static_cast<int32_t>(layerBrush));
    TF_GraphTables form(nullptr);
    form.SetBounds(0, 0, 900, 240);
    form.Show();
    form.T_Data->SetFocus();
    Application->ProcessMessages();
    TLineObject* first = Line(2);
    TLineObject* second = Line(2);
    P.ClearSelection(nullptr, true);
    P.SelectObject(first, true);
    P.SelectObject(second, true);
    ASSERT_EQ(DM_Graph->GraphicSelection.size(), 2u);
    ASSERT_EQ(form.T_Data->GetTabData(), DM_Graph->TD_GraphItems);
    Application->ProcessMessages();
    const int32_t cursor = form.T_Data->FCursor.Y;
    // The object being inserted is taken from the row without the cursor, so that the frame is
    // shown to follow InsertingObject and not the cursor.
    const int32_t other = cursor == 0 ? 1 : 0;
    TGraphObject* inserted = DM_Graph->GraphicSelection[static_cast<size_t>(other)];
    // Has to be in place before the grid is painted, since the frame is looked for in the painted
    // bitmap.
    TGlobalOverride<TGraphObject> inserting(GlobalDrawConfig->InsertingObject, inserted);

    TBitmap b;
    form.T_Data->PaintTo(b);
    b.SaveToFile(ScreenshotPath("selection_tables_layer_glyphs.png"));
    const int32_t layerCol = ColumnOf(DM_Graph->R_GraphItem, "PF_GLayerName");
    const int32_t styleCol = ColumnOf(DM_Graph->R_GraphItem, "PF_GPenStyle");
    ASSERT_GE(layerCol, 0);
    for (int32_t row : {0, 1}) {
        SCOPED_TRACE(row);
        const TRect layerCell = form.T_Data->GetCellRange(layerCol, row, row, layerCol);
        EXPECT_GT(CountColor(b, layerCell, layerBrush), 20);
        const TRect styleCell = form.T_Data->GetCellRange(styleCol, row, row, styleCol);
        const TRect top{styleCell.Left, styleCell.Top, styleCell.Right, styleCell.Top + 1};
        // The bottom strip is three pixels high, so the lower frame line is found at any of those
        // heights; the upper line must lie exactly on the cell's first pixel row.
        const TRect bottom{styleCell.Left, styleCell.Bottom - 3, styleCell.Right, styleCell.Bottom};
        const bool framed = row == other;
        // A line along the cell gives more red pixels than half its width, while a few stray ones
        // do not: a cell 80 pixels wide needs at least 41. The cursor row goes through the same
        // check and must fail it.
        EXPECT_EQ(CountColor(b, top, clRed) > styleCell.Width() / 2, framed);
        EXPECT_EQ(CountColor(b, bottom, clRed) > styleCell.Width() / 2, framed);
    }
    P.ClearSelection(nullptr, true);
    L->SetBrushColor(-1);
}

TEST_F(SelectionTables, CellPickersHandTheirChoiceToTheCell)
{
    TForm host(nullptr);
    auto* wnd = new TDrawWnd(&host);
    wnd->SetParent(&host);
    wnd->SetPicture(&P);
    TGlobalOverride<TDrawWnd> active(GlobalDrawConfig->ActiveWindow, wnd);
    auto* walls = new TLayer();
    walls->SetName("Ściany");
    P.AddLayer(walls);
    TLineObject* line = Line(2);
    P.SelectObject(line, false);
    std::string handed;
    // Takes the place of the cell's own setter and only records the text. Nothing reaches the
    // object this way, so the test sees exactly what a picker hands over.
    const TSetTextEvent take = [&handed](TObject*, const std::string& Text, const std::string&) { handed = Text; };

    // The layer comes from the picture's layer choice, started at the cell's layer.
    std::string asked;
    // Answers the layer choice at once, without a window, and notes the name it was started with.
    // It captures locals by reference, so it is removed from the picture after use.
    P.OnEditLayers = [&](TVectPicture*, const std::string& Name, int32_t Mode, bool& UseDefault, TLayer*& Chosen) {
        asked = Name;
        EXPECT_EQ(Mode, 1);
        UseDefault = false;
        Chosen = walls;
    };
    TCustomJwField* layer = DM_Graph->R_GraphItem->FieldByName("PF_GLayerName");
    DM_Graph->R_GraphItem->LinkObject(line);
    layer->OnPullDown(nullptr, take, L->GetName(), 0, 0, 0, 0);
    EXPECT_EQ(asked, L->GetName());
    EXPECT_EQ(handed, "Ściany");
    handed.clear();
    // The help event must lead to the same choice. The recorded text was cleared just before, so
    // the answer of the first call cannot pass for this one.
    layer->OnHelp(nullptr, take, L->GetName());
    EXPECT_EQ(handed, "Ściany");
    P.OnEditLayers = nullptr;

    // An option set edited as check boxes: the set typed in the cell is what the window starts
    // from, and OK hands the new set back; the object changes only through the cell.
    auto* point = Put(new TRelativeInsertionPointObject(0, 0));
    point->ObjClass = 36;
    P.SelectObject(point, false);
    TCustomJwField* options = DM_Graph->R_RefPoint->FieldByName("PF_Options");
    DM_Graph->R_RefPoint->LinkObject(point);
    const int32_t before = point->Options;
    for (bool ok : {false, true}) {
        SCOPED_TRACE(ok);
        // The pull-down call returns only after the options window has closed, so the clicks have
        // to come from inside it. The timer delivers them while the window is open.
        TTimer timer(nullptr);
        timer.SetInterval(10);
        timer.OnTimer = [&](TObject*) {
            auto* form = dynamic_cast<TF_RefPointsOptions*>(Screen->ActiveForm());
            // A tick may come before the window is active; the timer then keeps running and tries
            // again.
            if (!form) return;
            // Switched off before the clicks, so that a further tick cannot click a second time.
            timer.SetEnabled(false);
            // The set typed as "c;ho" has box 2 checked from the start, although point->Options
            // was never given it. Clicking box 0 then adds X.
            EXPECT_TRUE(form->DB_CheckBoxGroup->Item(2)->GetChecked());
            form->DB_CheckBoxGroup->Item(0)->Click();
            (ok ? form->Btn_Ok : form->Btn_Cancel)->Click();
        };
        handed.clear();
        options->OnPullDown(nullptr, take, "c;ho", 0, 0, 0, 0);
        // Cancel also hands a text over: the starting set, without X, but in upper case. The
        // variable was emptied before the call, so "C;HO" must come from this round.
        EXPECT_EQ(handed, ok ? "X;C;HO" : "C;HO");
        EXPECT_EQ(point->Options, before);
    }
}

TEST_F(SelectionTables, ThePropertiesCellAndTheBlockSymbolFollowTheRowsObject)
{
    auto* picture = Put(new TLineWithDialog());
    P.SelectObject(picture, false);
    ASSERT_EQ(DM_Graph->GraphicSelection, (std::vector<TGraphObject*>{picture}));
    DM_Graph->R_GraphItem->LinkObject(picture);
    TCustomJwField* properties = DM_Graph->R_GraphItem->FieldByName("PF_GPictureProp");
    EXPECT_TRUE(properties->GetReadOnly());
    EXPECT_EQ(properties->GetBtnStyle(), btnsDots);
    // Runs with no setter and an empty text: the button opens the linked object's own dialog and
    // has no cell text to hand back.
    properties->OnPullDown(nullptr, nullptr, "", 0, 0, 0, 0);
    EXPECT_EQ(picture->Opened, 1);
    EXPECT_TRUE(P.Modified);

    // A block's symbol is offered from its picture's block catalog; other objects have none.
    TCustomJwField* symbol = DM_Graph->R_GraphItem->FieldByName("PF_BlockSymbol");
    // Gives the picture a block catalog for the rest of the test, so that the symbol field has
    // something to offer.
    TGlobalOverride<TObject> catalog(P.Catalog, DM_Graph->Cat_SystemBlocks);
    auto* block = Put(new TBlockObject(0, false, 0));
    block->ObjClass = 27;
    DM_Graph->R_GraphItem->LinkObject(block);
    EXPECT_EQ(symbol->GetCat(), DM_Graph->Cat_SystemBlocks);
    // Linking another object is enough to take the catalog away again, so the field's choices must
    // be asked for after each change of row.
    DM_Graph->R_GraphItem->LinkObject(picture);
    EXPECT_EQ(symbol->GetCat(), nullptr);
    DM_Graph->R_GraphItem->LinkObjectQuiet(nullptr);
}

TEST_F(SelectionTables, TheTextCellsDotsOpenTheEditorOnSeveralLinesOnlyForATextObject)
{
    TF_GraphTables form(nullptr);
    form.SetBounds(0, 0, 900, 240);
    form.Show();
    form.T_Data->SetFocus();
    const int32_t textCol = ColumnOf(DM_Graph->R_TextItem, "PF_TText");
    ASSERT_GE(textCol, 0);
    EXPECT_EQ(DM_Graph->R_TextItem->FieldByName("PF_TText")->GetBtnStyle(), btnsDots);
    auto* text = Put(new TTextObject(0, 0));
    text->SetText("Raz");
    auto* label = Put(new TTextLabelObject(0, 0, 10, 10));
    label->SetText("Raz");
    const struct {
        TGraphObject* Object;
        bool MultiLine;
        // The text object keeps the line break as a "|", while the label, edited on a single line,
        // gets a space in its place.
        std::string Stored;
    } cases[] = {{text, true, "Pierwsza|Druga"}, {label, false, "Pierwsza Druga"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.MultiLine);
        P.ClearSelection(nullptr, true);
        P.SelectObject(c.Object, false);
        ASSERT_EQ(form.T_Data->GetTabData(), DM_Graph->TD_TxtItems);
        ASSERT_EQ(DM_Graph->TextSelection, (std::vector<TGraphObject*>{c.Object}));
        // The point holds the column in X and the row in Y. The cell editor opens at the cursor,
        // so the cursor is set before ShowEditor.
        form.T_Data->SetCursorCell(TPoint{textCol, 0}, true);
        form.T_Data->ShowEditor();
        Application->ProcessMessages();
        TTabEdit* editor = form.T_Data->GetEditor();
        ASSERT_NE(editor, nullptr);
        const TRect button = editor->ButtonRect();
        ASSERT_GT(button.Width(), 0);
        const TPoint at{(button.Left + button.Right) / 2, (button.Top + button.Bottom) / 2};
        // Starts as the opposite of the expected value, so the check fails if the editor window
        // never opens and the step never runs.
        bool multiLine = !c.MultiLine;
        RunFormSteps<TF_TextEditor>({[&](TF_TextEditor& f) {
                                         multiLine = f.MultiLine;
                                         EXPECT_EQ(f.M_Text->GetText(), "Raz");
                                         f.M_Text->SetText("Pierwsza\nDruga");
                                         ClickControl(f.Btn_OK);
                                     }},
                                    [](TF_TextEditor& f) { f.Close(); },
                                    [&] {
                                        // The click on the dots is passed in as an action, because
                                        // the steps for the editor window have to be ready before
                                        // it opens.
                                        SendMouseEvent(editor, WM_LBUTTONDOWN, at, ssLeft);
                                        SendMouseEvent(editor, WM_LBUTTONUP, at);
                                    });
        EXPECT_EQ(multiLine, c.MultiLine);
        // Ends the cell edit before the object is read. With false the new text is kept, as the
        // expected stored texts show.
        form.T_Data->EndEdit(false);
        const std::string stored = c.MultiLine ? text->GetText() : label->Text;
        EXPECT_EQ(stored, c.Stored);
    }
    P.ClearSelection(nullptr, true);
}
