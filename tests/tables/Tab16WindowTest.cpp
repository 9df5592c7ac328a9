// The older table window driven as the user does: keys, clicks and typing reach it through the
// toolkit's input path; the in-place editor opens, refuses and stores cells.
#include <gtest/gtest.h>

#include "controls/CommandMessages.h"
#include "platform/gui/Caret.h"
#include "platform/gui/Clipbrd.h"
#include "platform/gui/Graphics.h"
#include "tables/Tab16.h"
#include "tables/Tab16TestUtil.h"
#include "tables/Tab16Undo.h"

TEST(Tab16Window, KeysMoveTheCursorAcrossCellsAndRows)
{
    TTab16Form f(20);
    ASSERT_EQ(f.Tab->RowCount(), 20);
    ASSERT_NE(f.Tab->GetEditor(), nullptr) << "the editor opens on the cursor cell";
    struct TCase {
        const char* Label;
        TTabPos16 From;
        uint16_t Key;
        TShiftState Shift;
        TTabPos16 To;
    } cases[] = {
        {"Ctrl+End goes to row count - 2", {0, 0}, VK_END, ssCtrl, {2, 18}},
        {"Ctrl+Home", {2, 7}, VK_HOME, ssCtrl, {0, 0}},
        {"Ctrl+Page Down", {1, 3}, VK_NEXT, ssCtrl, {1, 18}},
        {"Left in column 0 goes to the row above's last cell", {0, 5}, VK_LEFT, 0, {2, 4}},
        {"Right in the last cell goes to the next row", {2, 5}, VK_RIGHT, 0, {0, 6}},
        {"Right on the last row's last cell stays", {2, 19}, VK_RIGHT, 0, {2, 19}},
        {"Down on the last row with a refusing owner stays", {1, 19}, VK_DOWN, 0, {1, 19}},
        {"Return moves down", {1, 2}, VK_RETURN, 0, {1, 3}},
        {"Up", {1, 2}, VK_UP, 0, {1, 1}},
        {"End in a fresh editor moves the table's cursor", {0, 2}, VK_END, 0, {2, 2}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Label);
        f.Tab->MoveCursor(c.From, true);
        TTab16Form::Pump();
        f.Key(c.Key, c.Shift);
        EXPECT_EQ(f.Tab->GetCursor().Col, c.To.Col);
        EXPECT_EQ(f.Tab->GetCursor().Row, c.To.Row);
    }
    EXPECT_EQ(f.Tab->RowCount(), 20);
}

TEST(Tab16Window, RowsAreAppendedToFillThePageOnlyWhenTheOwnerAccepts)
{
    TTab16Form accepting(2, false);
    EXPECT_GT(accepting.Tab->RowCount(), 2);
    EXPECT_EQ(accepting.Tab->RowCount(), accepting.Tab->Scroller->YPage + 1);
    TTab16Form refusing(2, true);
    EXPECT_EQ(refusing.Tab->RowCount(), 2);
    // Down on the last row asks for one more row (the page shows one row past its end, so a
    // cursor moved to the end may already have brought one).
    refusing.Model.MaxRows = -1;
    const int32_t last = refusing.Tab->RowCount() - 1;
    refusing.Tab->MoveCursor({0, last}, true);
    refusing.Key(VK_DOWN);
    EXPECT_EQ(refusing.Tab->GetCursor().Row, last + 1);
    EXPECT_GT(refusing.Tab->RowCount(), last + 1);
}

TEST(Tab16Window, EditorStoresAcceptedTextsAndKeepsRefusedOnes)
{
    TTab16Form f(5);
    f.Click(1, 2);
    ASSERT_NE(f.Tab->GetEditor(), nullptr);
    EXPECT_EQ(f.Tab->GetCursor().Row, 2);
    EXPECT_EQ(f.EditorText(), "20      ") << "the padded cell text";
    int a = -1, b = -1;
    f.Tab->GetEditor()->GetSelection(a, b);
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 8) << "the whole text selected";
    f.Type("42");
    EXPECT_EQ(f.EditorText(), "42");
    f.Key(VK_RETURN);
    EXPECT_EQ(f.Model.Cell(2, 1), "42");
    EXPECT_EQ(f.Model.Checks.back(), "2,1=42/42");
    EXPECT_EQ(f.Tab->GetCursor().Row, 3);
    EXPECT_TRUE(f.Data->Modified);

    f.Model.Refused = {"bad"};
    f.Type("bad");
    f.Key(VK_UP);
    EXPECT_EQ(f.Tab->GetCursor().Row, 3) << "a refused value keeps the cursor";
    EXPECT_EQ(f.EditorText(), "bad");
    EXPECT_EQ(f.Model.Cell(3, 1), "30");
    EXPECT_FALSE(f.Tab->EndEdit());
    f.Tab->GetEditor()->SetText("ok");
    EXPECT_TRUE(f.Tab->EndEdit());
    EXPECT_EQ(f.Model.Cell(3, 1), "ok");
}

// A font given to the table while a cell is being edited (a form does so each time it is
// activated again, after a dialog the cell opened) makes the editor anew in that font: what was
// typed stays in it, focused, and Return stores it.
TEST(Tab16Window, AFontSetWhileACellIsEditedKeepsWhatWasTyped)
{
    TTab16Form f(5);
    f.Click(1, 2);
    f.Type("77");
    ASSERT_TRUE(f.Tab->GetEditor()->Focused());
    TFont font;
    font.Assign(*f.Tab->Font);
    font.SetSize(font.GetSize() + 2);
    f.Tab->SetFont(font);
    TTabEdit16* e = f.Tab->GetEditor();
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->Font->GetSize(), font.GetSize());
    EXPECT_EQ(f.EditorText(), "77");
    EXPECT_TRUE(e->Focused());
    f.Key(VK_RETURN);
    EXPECT_EQ(f.Model.Cell(2, 1), "77");

    // The same font again, on a cell opened but not typed into: the cell's own text.
    f.Click(1, 4);
    f.Tab->SetFont(font);
    ASSERT_NE(f.Tab->GetEditor(), nullptr);
    EXPECT_EQ(f.EditorText(), "40      ");
}

TEST(Tab16Window, TypingIntoAFullCellUsesItsPaddingFirst)
{
    TTab16Form f(3);
    f.Click(0, 0);
    TTabEdit16* e = f.Tab->GetEditor();
    ASSERT_NE(e, nullptr);
    e->SetText("  ab  ");
    ASSERT_EQ(e->MaxChars(), 6);
    e->SetCaret(4);
    for (char32_t c : U"xyz") e->TypeChar(c);
    EXPECT_EQ(f.EditorText(), " abxyz") << "trailing blanks go first, then a leading one";
    e->TypeChar(U'w');
    EXPECT_EQ(f.EditorText(), "abxyzw");
    e->TypeChar(U'v');
    EXPECT_EQ(f.EditorText(), "abxyzw") << "a full text without blanks drops the character";
}

TEST(Tab16Window, EditorOptionsFromKindsAndTheOwner)
{
    TTab16Form f(3);
    uint16_t style = 0;
    int32_t maxLen = -1;
    f.Data->OnGetCellTextEven = [&](TObject*, int32_t, int32_t, std::string&, int32_t& m, uint16_t& s, TVarKat*&) {
        if (maxLen >= 0) m = maxLen;
        s |= style;
    };
    {
        SCOPED_TRACE("0x01 with the smallest length still holds a character");
        style = teoPullDown;
        maxLen = 2;
        f.Click(1, 0);
        TTabEdit16* e = f.Tab->GetEditor();
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->Options() & teoPullDown, teoPullDown);
        EXPECT_GE(e->MaxChars(), 1);
        e->SetSelection(0, 8);
        f.Type("7");
        EXPECT_EQ(f.EditorText(), "7");
        // The pull-down button asks the owner for a text.
        std::string bounds;
        f.Data->OnCellPullDown = [&](TObject*, int32_t r, int32_t c, int32_t x, int32_t y, int32_t w, int32_t h,
                                     std::string& t) {
            bounds = std::to_string(r) + "," + std::to_string(c) + " " + std::to_string(w > 0 && h > 0);
            (void)x;
            (void)y;
            t = "picked";
        };
        MouseInput(e, WM_LBUTTONDOWN, {e->ClientWidth() - 2, e->ClientHeight() / 2}, ssLeft);
        MouseInput(e, WM_LBUTTONUP, {e->ClientWidth() - 2, e->ClientHeight() / 2}, 0);
        TTab16Form::Pump();
        EXPECT_EQ(bounds, "0,1 1");
        EXPECT_EQ(f.EditorText(), "picked");
        f.Tab->HideEditor();
    }
    {
        SCOPED_TRACE("0x10 puts the button right of the cell");
        style = teoButtonOutside;
        maxLen = -1;
        f.Tab->MoveCursor({1, 1}, true);
        TTabEdit16* e = f.Tab->GetEditor();
        ASSERT_NE(e, nullptr);
        e->Repaint();
        EXPECT_GT(e->GetWidth(), e->InitialWidth);
        f.Tab->HideEditor();
    }
    {
        SCOPED_TRACE("0x40: no caret and no typing, but Backspace clears");
        style = teoNoCaret;
        f.Tab->MoveCursor({1, 2}, true);
        TTabEdit16* e = f.Tab->GetEditor();
        ASSERT_NE(e, nullptr);
        EXPECT_TRUE(e->GetReadOnly());
        EXPECT_EQ(CaretRect(e).Width(), 0);
        f.Type("9");
        EXPECT_EQ(f.EditorText(), "20      ");
        f.Key(VK_BACK);
        EXPECT_EQ(f.EditorText(), "");
        f.Tab->HideEditor();
    }
    {
        SCOPED_TRACE("the caret of a normal cell");
        style = 0;
        f.Tab->MoveCursor({0, 1}, true);
        TTabEdit16* e = f.Tab->GetEditor();
        ASSERT_NE(e, nullptr);
        ASSERT_TRUE(e->Focused());
        TCanvas m;
        m.Font->Assign(*e->Font);
        EXPECT_EQ(CaretRect(e).Width(), m.TextHeight("W") / 10 + 1);
        f.Tab->HideEditor();
    }
    {
        SCOPED_TRACE("0x80: a cell not to be filled");
        f.Data->OnGetCellTextEven = nullptr;
        f.Model.Codes[2] = "%-";
        f.Data->DataChanged();
        f.Tab->MoveCursor({2, 0}, true);
        TTabEdit16* e = f.Tab->GetEditor();
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->Options() & teoNoFill, teoNoFill);
        MouseInput(e, WM_MOUSEMOVE, {3, 3}, 0);
        EXPECT_NE(e->Hint.find("не предназначено"), std::string::npos);
        const size_t checks = f.Model.Checks.size();
        e->SetText("x");
        EXPECT_TRUE(f.Tab->EndEdit());
        EXPECT_EQ(f.Model.Checks.size(), checks) << "nothing is stored into such a cell";
    }
}

TEST(Tab16Window, HeaderClickSelectsWholeColumnsAndShiftExtends)
{
    TTab16Form f(6);
    const int x = f.CellPoint(1, 0).X;
    MouseInput(f.Tab, WM_LBUTTONDOWN, {x, f.Tab->LineHeight / 2}, ssLeft);
    MouseInput(f.Tab, WM_LBUTTONUP, {x, f.Tab->LineHeight / 2}, 0);
    TTab16Form::Pump();
    EXPECT_EQ(f.Tab->GetSelStart(), (TTabPos16{1, 0}));
    EXPECT_EQ(f.Tab->GetSelEnd(), (TTabPos16{1, 5}));
    EXPECT_EQ(f.Tab->GetEditor(), nullptr);
    const int x2 = f.CellPoint(2, 0).X;
    MouseInput(f.Tab, WM_LBUTTONDOWN, {x2, f.Tab->LineHeight / 2}, ssLeft | ssShift);
    MouseInput(f.Tab, WM_LBUTTONUP, {x2, f.Tab->LineHeight / 2}, ssShift);
    TTab16Form::Pump();
    EXPECT_EQ(f.Tab->GetSelStart(), (TTabPos16{1, 0}));
    EXPECT_EQ(f.Tab->GetSelEnd(), (TTabPos16{2, 5}));
}

TEST(Tab16Window, GotoLineSelectsTheWholeRowAndWheelScrolls)
{
    TTab16Form f(40);
    f.Data->GotoLine(30);
    EXPECT_EQ(f.Tab->GetCursor().Row, 30);
    EXPECT_EQ(f.Tab->GetSelStart(), (TTabPos16{0, 30}));
    EXPECT_EQ(f.Tab->GetSelEnd().Row, 30);
    EXPECT_GE(f.Tab->GetSelEnd().Col, 2);
    EXPECT_EQ(f.Tab->GetEditor(), nullptr);
    EXPECT_LE(f.Tab->Scroller->YPos, 30);
    EXPECT_GT(f.Tab->Scroller->YPos + f.Tab->Scroller->YPage, 30);
    f.Data->GotoLine(99);
    EXPECT_EQ(f.Tab->GetCursor().Row, 30) << "a row outside the data is ignored";
    const int32_t y = f.Tab->Scroller->YPos;
    f.Tab->Perform(WM_MOUSEWHEEL, MakeLParam(0, -120), MakeLParam(5, 5));
    TTab16Form::Pump();
    EXPECT_EQ(f.Tab->Scroller->YPos, y + 1);
}

TEST(Tab16Window, DraggingOverCellsSelectsABlockThatCopies)
{
    TTab16Form f(6);
    const TPoint from = f.CellPoint(0, 1), to = f.CellPoint(1, 3);
    MouseInput(f.Tab, WM_LBUTTONDOWN, from, ssLeft);
    MouseInput(f.Tab, WM_MOUSEMOVE, to, ssLeft);
    MouseInput(f.Tab, WM_LBUTTONUP, to, 0);
    TTab16Form::Pump();
    EXPECT_EQ(f.Tab->GetSelStart(), (TTabPos16{0, 1}));
    EXPECT_EQ(f.Tab->GetSelEnd(), (TTabPos16{1, 3}));
    EXPECT_EQ(f.Tab->GetEditor(), nullptr) << "a block has no editor";
    f.Tab->Perform(CMD_COPY, 0, 0);
    EXPECT_EQ(Clipboard()->GetAsText(), "r1    \t10      \r\nr2    \t20      \r\nr3    \t30      \r\n");
}

TEST(Tab16Window, DoubleClickAsksTheCellsHelp)
{
    TTab16Form f(4);
    std::string asked;
    f.Data->OnHelp = [&](TObject*, int32_t r, int32_t c, std::string& text, bool& show) {
        asked = std::to_string(r) + "," + std::to_string(c) + ":" + text;
        text = "from help";
        show = false;
    };
    f.Click(1, 2);
    TTabEdit16* e = f.Tab->GetEditor();
    ASSERT_NE(e, nullptr);
    MouseInput(e, WM_LBUTTONDBLCLK, {5, 5}, ssLeft | ssDouble);
    MouseInput(e, WM_LBUTTONUP, {5, 5}, 0);
    TTab16Form::Pump();
    EXPECT_EQ(asked, "2,1:20");
    EXPECT_EQ(f.EditorText(), "from help");
    int a = -1, b = -1;
    f.Tab->GetEditor()->GetSelection(a, b);
    EXPECT_EQ(b - a, 9) << "the help's text selected";
}

TEST(Tab16Window, ReadOnlyTableChangesNothing)
{
    TTab16Form f(4);
    f.Tab->ReadOnly = true;
    f.Tab->MoveCursor({0, 1}, true);
    for (uint32_t cmd : {CMD_CUT, CMD_PASTE, CMD_DELETE, CMD_UNDO, CMD_INSERTROW, CMD_DELETEROW})
        f.Tab->Perform(cmd, 0, 0);
    EXPECT_EQ(f.Tab->RowCount(), 4);
    EXPECT_TRUE(f.Model.Checks.empty());
    ASSERT_NE(f.Tab->GetEditor(), nullptr);
    EXPECT_TRUE(f.Tab->GetEditor()->GetReadOnly());
}

TEST(Tab16Window, ScreenshotOfATable)
{
    TTab16Form f(8);
    f.Model.Codes = {"", "%X", "%M"};
    f.Model.Rows[2][0] = "warn";
    f.Data->OnGetLine = [&](TObject*, int32_t r, std::string& l) {
        if (r < 0 || r >= static_cast<int32_t>(f.Model.Rows.size())) return;
        l = f.Model.Line(r);
        if (r == 2) l = "%H" + l;
        if (r == 4) l = "%E" + l;
        if (r == 6) l = "%-" + l;
    };
    f.Data->DataChanged();
    f.Tab->MoveCursor({0, 0}, false);
    f.Tab->Select({0, 3}, false);
    f.Tab->Select({1, 5}, true);
    f.Tab->AfterMove();
    TTab16Form::Pump();
    TBitmap b;
    f.Tab->PaintTo(b);
    b.SaveToFile(ScreenshotPath("older-table.png"));
    EXPECT_GT(CountColor(b, TRect{0, 0, b.GetWidth(), b.GetHeight()}, ColorToRGB(clYellow)), 50);
    EXPECT_GT(CountColor(b, TRect{0, 0, b.GetWidth(), b.GetHeight()}, ColorToRGB(clRed)), 50);
}
