// The table window's in-place editor on a shown form: opening, typing, committing, refusing,
// leaving for other controls, its options by cell kind, its buttons and clipboard, the row and
// help commands that pass through it, and a picture of an open editor.
#include <gtest/gtest.h>

#include "controls/DMPopupMenus.h"
#include "common/TestUtil.h"
#include "controls/CommandMessages.h"
#include "platform/gui/Clipbrd.h"
#include "platform/gui/Edits.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Menus.h"
#include "platform/gui/Messages.h"
#include "platform/gui/StdCtrls.h"
#include "platform/rtl/Utf8.h"
#include "tables/TabEdit.h"
#include "tables/TabWndTestUtil.h"

namespace {


// Accepted values are written into the fixture's lines, as a data source stores them.
void TabEditTestStoreValues(TabWndForm& f)
{
    f.Data->OnCheckCell = [&f](TObject*, int32_t row, int32_t col, const std::string&, const std::string& cell,
                               bool& ok) {
        // Logged before the verdict, so a refused value also shows up in Checks, as
        // row,column=text.
        f.Checks.push_back(std::to_string(row) + "," + std::to_string(col) + "=" + cell);
        ok = cell != "bad";
        if (!ok) return;
        // Decoded so that positions count characters: the separator alone takes two bytes in
        // UTF-8, and cutting by bytes could split a character.
        std::u32string line = Utf8Decode(f.Fixture.Body[static_cast<size_t>(row)]);
        size_t start = 0;
        // Each pass steps just past the next separator. With a first cell six characters wide,
        // column 1 finds the separator at 6 and starts at 7.
        for (int c = 0; c < col; ++c) start = line.find(U'\u00A6', start) + 1;
        // The last column has no separator after it, so find returns npos and the line's length is
        // used instead.
        const size_t end = std::min(line.find(U'\u00A6', start), line.size());
        std::u32string v = Utf8Decode(cell);
        // Padded or cut to the old cell width, which keeps the later columns in place: abc in a
        // six-character cell is stored as abc and three blanks.
        v.resize(end - start, U' ');
        line.replace(start, end - start, v);
        f.Fixture.Body[static_cast<size_t>(row)] = Utf8Encode(line);
    };
}

// Fetched anew on each call, because a key or a click can close the editor or open it on another
// cell.
TTabEdit* TabEditTestEditor(TabWndForm& f) { return f.Tab->GetEditor(); }

void TabEditTestType(TabWndForm& f, const std::string& text)
{
    // One key event per character, not per byte, so texts outside ASCII can be typed as well.
    for (char32_t c : Utf8Decode(text)) KeyboardChar(TabEditTestEditor(f), c);
    TabWndForm::Pump();
}

void TabEditTestKey(TabWndForm& f, uint16_t key, TShiftState shift = 0)
{
    KeyboardKeyDown(TabEditTestEditor(f), key, shift);
    // Queued messages run before the caller looks at the result.
    TabWndForm::Pump();
}

}  // namespace

TEST(TabEdit, OpensOnTheCursorCellWithItsWholeTextSelected)
{
    TabWndForm f(5, 5);
    // No key or click comes first: showing the form is enough to open the editor.
    TTabEdit* e = TabEditTestEditor(f);
    ASSERT_NE(e, nullptr);
    EXPECT_TRUE(e->Focused());
    EXPECT_EQ(e->GetCell(), (TPoint{0, 0}));
    EXPECT_EQ(e->GetControlText(), "r0    ") << "the cell's text in its line, padding included";
    int s = -1, t = -1;
    e->GetSelection(s, t);
    EXPECT_EQ(s, 0);
    // The selection covers the four padding blanks too: r0 plus 4 makes 6.
    EXPECT_EQ(t, 6);
    EXPECT_TRUE(e->InNavigation());
    EXPECT_EQ(SendMessage(e, WM_GETTEXTLENGTH, 0, 0), 6);
    SendMessage(e, EM_SETSEL, 1, 3);
    e->GetSelection(s, t);
    EXPECT_EQ((TPoint{s, t}), (TPoint{1, 3}));
    SendMessage(e, EM_SETSEL, 0, 0x8000);
    e->GetSelection(s, t);
    EXPECT_EQ((TPoint{s, t}), (TPoint{0, 6})) << "0x8000 with 0 selects the whole text";
}

TEST(TabEdit, TypingReplacesAndDownCommitsTheValue)
{
    TabWndForm f(5, 5);
    // Needed for the last check, which reads the new value back through the table.
    TabEditTestStoreValues(f);
    TabEditTestType(f, "abc");
    EXPECT_EQ(TabEditTestEditor(f)->GetControlText(), "abc") << "the first character replaced the selection";
    EXPECT_FALSE(TabEditTestEditor(f)->InNavigation());
    TabEditTestKey(f, VK_DOWN);
    ASSERT_EQ(f.Checks.size(), 1u);
    EXPECT_EQ(f.Checks[0], "0,0=abc");
    EXPECT_EQ(f.Cursor(), (TPoint{0, 1}));
    ASSERT_NE(TabEditTestEditor(f), nullptr);
    EXPECT_EQ(TabEditTestEditor(f)->GetCell(), (TPoint{0, 1})) << "the editor moved with the cursor";
    std::string text;
    f.Tab->GetCellText(0, 0, text);
    // The line now holds abc with padding, but the cell's text comes back without it.
    EXPECT_EQ(text, "abc");
}

TEST(TabEdit, ArrowsMoveBetweenCellsUntilTheCaretIsPlaced)
{
    TabWndForm f(5, 5);
    TabEditTestKey(f, VK_RIGHT);
    EXPECT_EQ(f.Cursor(), (TPoint{1, 0})) << "navigation mode: Right goes to the next cell";
    // F2 ends navigation mode without moving the cursor, drops the selection and puts the caret at
    // 0; from here plain arrows work inside the text.
    TabEditTestKey(f, VK_F2);
    TTabEdit* e = TabEditTestEditor(f);
    EXPECT_FALSE(e->InNavigation());
    EXPECT_EQ(e->GetCaretPos(), 0);
    TabEditTestKey(f, VK_RIGHT);
    TabEditTestKey(f, VK_RIGHT);
    EXPECT_EQ(f.Cursor(), (TPoint{1, 0})) << "after F2 the arrows move the caret";
    EXPECT_EQ(TabEditTestEditor(f)->GetCaretPos(), 2);
    TabEditTestKey(f, VK_LEFT, ssCtrl);
    EXPECT_EQ(f.Cursor(), (TPoint{0, 0})) << "Ctrl+Left still leaves the cell";
}

TEST(TabEdit, BackspaceDeleteAndAFullBuffer)
{
    TabWndForm f(5, 5);
    TTabEdit* e = TabEditTestEditor(f);
    // With the whole text still selected, Backspace and Delete would clear it; F2 first leaves
    // just a caret at 0.
    TabEditTestKey(f, VK_F2);
    TabEditTestKey(f, VK_BACK);
    EXPECT_EQ(e->GetControlText(), "r0    ") << "Backspace at caret 0 does nothing";
    TabEditTestKey(f, VK_END);
    TabEditTestKey(f, VK_DELETE);
    EXPECT_EQ(e->GetControlText(), "r0    ") << "Delete at the end does nothing";
    EXPECT_EQ(e->GetCapacity(), 8) << "column length 6 + 1, plus the terminating zero";
    // The buffer holds 7 characters: typing fills it, then uses up trailing blanks.
    TabEditTestKey(f, VK_HOME);
    // Six characters leave one place free. The x takes it, then y and z each push out one trailing
    // blank, so four blanks become two.
    TabEditTestType(f, "xyz");
    EXPECT_EQ(e->GetControlText(), "xyzr0  ");
    // The two digits use up the last two blanks, leaving seven characters that are all in use.
    TabEditTestType(f, "12");
    EXPECT_EQ(e->GetControlText(), "xyz12r0") << "the trailing blanks made room";
    TabEditTestType(f, "Q");
    EXPECT_EQ(e->GetControlText(), "xyz12r0") << "no blank left to drop: the character is lost";
}

TEST(TabEdit, UndoRevertsTheCellAndRedoBringsTheTextBack)
{
    TabWndForm f(5, 5);
    TabEditTestType(f, "new");
    TTabEdit* e = TabEditTestEditor(f);
    EXPECT_TRUE(e->CanUndo());
    // One undo takes back everything typed in the cell, not just the last character.
    SendMessage(e, WM_UNDO, 0, 0);
    EXPECT_EQ(e->GetControlText(), "r0    ");
    EXPECT_TRUE(e->CanRedo());
    // The editor takes message 4045 as redo: the undone text returns, and nothing is left to redo.
    SendMessage(e, 4045, 0, 0);
    EXPECT_EQ(e->GetControlText(), "new");
    EXPECT_FALSE(e->CanRedo());
    SendMessage(e, WM_UNDO, 0, 0);
    // Row 0 has no row above it, yet the key still commits the cell. The value goes out trimmed,
    // so the padded text arrives as r0.
    TabEditTestKey(f, VK_UP);
    EXPECT_EQ(f.Checks, std::vector<std::string>{"0,0=r0"}) << "the reverted text is what leaves the cell";
}

TEST(TabEdit, ARefusedValueHoldsTheCursorAndTheEditor)
{
    TabWndForm f(5, 5);
    // The check handler refuses exactly this text, so the commit fails and the cursor cannot
    // leave.
    TabEditTestType(f, "bad");
    TabEditTestKey(f, VK_DOWN);
    EXPECT_EQ(f.Cursor(), (TPoint{0, 0}));
    ASSERT_NE(TabEditTestEditor(f), nullptr);
    EXPECT_EQ(TabEditTestEditor(f)->GetControlText(), "bad");
    EXPECT_TRUE(TabEditTestEditor(f)->Focused());
    // The click goes to column 1, row 2. The commit runs before the cursor moves, so a refusal
    // cancels the move and the typed text stays for correction.
    f.Click(f.CellPoint(1, 2));
    EXPECT_EQ(f.Cursor(), (TPoint{0, 0})) << "a click elsewhere is refused too";
    EXPECT_EQ(TabEditTestEditor(f)->GetControlText(), "bad");
}

TEST(TabEdit, LeavingForAnotherControlCommitsButNotForACancelButton)
{
    struct Case {
        const char* Name;
        bool Cancel;
        size_t Checks;
    };
    // The two cases differ only in the button's Cancel property. Moving to a Cancel button means
    // giving the edit up, so the value is not even checked.
    for (const Case& c : {Case{"plain button", false, 1}, Case{"Cancel button", true, 0}}) {
        TabWndForm f(5, 5);
        auto* button = new TButton(f.Form.get());
        button->SetParent(f.Form.get());
        button->SetBounds(10, 302, 60, 16);
        button->Cancel = c.Cancel;
        TabWndForm::Pump();
        TabEditTestType(f, "moved");
        // The focus moves without a click, so the commit has to come from the loss of focus
        // itself.
        button->SetFocus();
        TabWndForm::Pump();
        EXPECT_EQ(f.Checks.size(), c.Checks) << c.Name;
        if (!c.Cancel) {
            EXPECT_EQ(f.Checks[0], "0,0=moved");
            EXPECT_EQ(f.Tab->GetEditor(), nullptr) << "an accepted editor closes when the focus leaves the table";
        }
    }
}

TEST(TabEdit, AValueTypedAfterACommitIsCommittedOnLeaving)
{
    TabWndForm f(5, 5);
    auto* button = new TButton(f.Form.get());
    button->SetParent(f.Form.get());
    button->SetBounds(10, 302, 60, 16);
    TabWndForm::Pump();
    TabEditTestType(f, "one");
    // Clicking the cell that already has the cursor commits the text but keeps the editor open,
    // with the caret in the text and no selection.
    f.Click(f.CellPoint(0, 0));
    ASSERT_EQ(f.Checks.size(), 1u) << "the click on the cursor cell committed";
    // Typed after a commit, so the editor must count as changed again. The X lands behind the old
    // text, giving oneX.
    TabEditTestType(f, "X");
    button->SetFocus();
    TabWndForm::Pump();
    ASSERT_EQ(f.Checks.size(), 2u);
    EXPECT_EQ(f.Checks[1], "0,0=oneX") << "the later text is not lost";
}

TEST(TabEdit, OptionsByCellKind)
{
    struct Case {
        const char* Kind;
        uint16_t Style;
        TBtnStyle Btn;
        bool ReadOnly;
    };
    // Each row gives a cell code and the style bits, button and read-only state it must produce.
    // Read-only does not always show in the style: N sets no bit at all and still refuses text.
    const Case cases[] = {
        {" ", 0, btnsNo, false},
        {"P", tesPullDown, btnsArrowDown, false},
        {"O", tesButtonOutside, btnsArrowDown, false},
        {"X", tesBlue, btnsNo, true},
        {"R", tesReadOnlyKind | tesRed, btnsNo, true},
        {"D", tesReadOnlyKind | tesRed | tesGray, btnsNo, true},
        {"-", tesNoFill, btnsNo, true},
        {"N", 0, btnsNo, true},
    };
    for (const Case& c : cases) {
        TabWndForm f(3, 3);
        // A blank kind stands for a cell without a code; the others become a code such as %P in
        // front of the text.
        const std::string code = c.Kind[0] == ' ' ? "" : std::string("%") + c.Kind;
        f.Fixture.Body[0] = TabDataLine(code + "abc   |1     |m    ");
        // The line was changed behind an open editor. Options are worked out on opening, so it is
        // closed and opened again to pick up the new code.
        f.Tab->HideEditor();
        f.Tab->ShowEditor();
        TTabEdit* e = f.Tab->GetEditor();
        ASSERT_NE(e, nullptr) << c.Kind;
        EXPECT_EQ(e->GetStyle(), c.Style) << "kind " << c.Kind;
        EXPECT_EQ(e->GetBtnStyle(), c.Btn) << "kind " << c.Kind;
        EXPECT_EQ(e->GetReadOnly(), c.ReadOnly) << "kind " << c.Kind;
        // Either of the two button bits means there is a button, so P and O have one and the other
        // kinds do not.
        EXPECT_EQ(e->HasPullDownButton(), (c.Style & (tesPullDown | tesButtonOutside)) != 0) << c.Kind;
    }
}

TEST(TabEdit, EditOptionsOfTheDataAndTheReadOnlyWindow)
{
    TabWndForm f(3, 3);
    f.Data->OnGetCellEditOptions = [](TObject*, int32_t, int32_t col, int32_t& maxLen, uint16_t& style,
                                      TBtnStyle& btn, void*&) {
        // Returning with the arguments untouched leaves the defaults in force for the other
        // columns.
        if (col != 1) return;
        maxLen = 0;
        style = tesPullDown;
        btn = btnsSpin;
    };
    // Moving to column 1 opens the editor there, which is when the handler above is asked for
    // options.
    TabEditTestKey(f, VK_RIGHT);
    TTabEdit* e = f.Tab->GetEditor();
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->GetBtnStyle(), btnsSpin);
    // The six-character column gives 6 + 1 characters, plus one place for the terminating zero.
    EXPECT_EQ(e->GetCapacity(), 8) << "a MaxLen of 0 is the column length + 1";
    // Read-only outweighs the options from the data: the handler still asks for a spin button, but
    // the reopened editor shows none.
    f.Tab->SetReadOnly(true);
    f.Tab->HideEditor();
    f.Tab->ShowEditor();
    e = f.Tab->GetEditor();
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->GetBtnStyle(), btnsNo) << "no spin button in a read-only window";
    EXPECT_TRUE(e->GetReadOnly());
    TabEditTestType(f, "zz");
    // The text of column 1 in row 0 is unchanged, padding included.
    EXPECT_EQ(e->GetControlText(), "0     ");
}

TEST(TabEdit, PullDownAndSpinButtonsReachTheData)
{
    TabWndForm f(3, 3);
    std::vector<std::string> calls;
    f.Data->OnGetCellEditOptions = [](TObject*, int32_t, int32_t col, int32_t&, uint16_t& style, TBtnStyle& btn,
                                      void*&) {
        style = tesPullDown;
        // Both kinds of button use the same style; the button value alone tells the spin pair in
        // column 1 from the single arrow elsewhere.
        btn = col == 1 ? btnsSpin : btnsArrowDown;
    };
    f.Data->OnCellPullDown = [&](TObject* s, int32_t row, int32_t col, int32_t, int32_t, int32_t, int32_t,
                                 const std::string& cell, bool&) {
        calls.push_back("pull " + std::to_string(row) + "," + std::to_string(col) + " " + cell);
        // The sender is the editor itself, which is what makes the cast valid. The handler puts
        // the chosen text straight into it, as a drop-down list would.
        static_cast<TTabEdit*>(s)->ReplaceText(s, "chosen", "");
    };
    f.Data->OnCellUpBtnDown = [&](TObject*, int32_t, int32_t col, int32_t, int32_t, int32_t, int32_t,
                                  const std::string& cell, bool&) { calls.push_back("up " + std::to_string(col) + " " + cell); };
    f.Data->OnCellDownBtnDown = [&](TObject*, int32_t, int32_t col, int32_t, int32_t, int32_t, int32_t,
                                    const std::string& cell, bool&) { calls.push_back("down " + std::to_string(col) + " " + cell); };
    // The editor opened together with the form, before these handlers were set, so it is reopened
    // to get its button.
    f.Tab->HideEditor();
    f.Tab->ShowEditor();
    TTabEdit* e = f.Tab->GetEditor();
    ASSERT_NE(e, nullptr);
    TRect b = e->ButtonRect();
    ASSERT_GT(b.Width(), 0);
    // Mouse points are in the editor's own coordinates, as is the button's rectangle. Press and
    // release are both sent, since the button keeps its pressed state until the release.
    MouseInput(e, WM_LBUTTONDOWN, {b.Left + 2, b.Top + 2}, ssLeft);
    MouseInput(e, WM_LBUTTONUP, {b.Left + 2, b.Top + 2}, 0);
    TabWndForm::Pump();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0], "pull 0,0 r0");
    EXPECT_EQ(e->GetControlText(), "chosen");
    EXPECT_EQ(e->FButtonState & 7, 0) << "the button is released";

    TabEditTestKey(f, VK_DOWN);
    // The text put in by the handler is committed like typed text when the cursor leaves the cell.
    EXPECT_EQ(f.Checks.back(), "0,0=chosen");
    // Back to row 0 and then right, to reach the spin button of column 1. Each newly opened editor
    // is in navigation mode, so the arrows move between cells.
    KeyboardKeyDown(f.Tab->GetEditor(), VK_UP, 0);
    TabWndForm::Pump();
    TabEditTestKey(f, VK_RIGHT);
    e = f.Tab->GetEditor();
    ASSERT_EQ(e->GetCell(), (TPoint{1, 0}));
    b = e->ButtonRect();
    // The button is split in two: a point near the top fires the up event, and one near the bottom
    // the down event.
    MouseInput(e, WM_LBUTTONDOWN, {b.Left + 2, b.Top + 1}, ssLeft);
    MouseInput(e, WM_LBUTTONUP, {b.Left + 2, b.Top + 1}, 0);
    MouseInput(e, WM_LBUTTONDOWN, {b.Left + 2, b.Bottom - 2}, ssLeft);
    MouseInput(e, WM_LBUTTONUP, {b.Left + 2, b.Bottom - 2}, 0);
    TabWndForm::Pump();
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[1], "up 1 0");
    EXPECT_EQ(calls[2], "down 1 0");
}

TEST(TabEdit, SpinButtonRepeatsWhileHeld)
{
    TabWndForm f(3, 3);
    int ups = 0;
    f.Data->OnGetCellEditOptions = [](TObject*, int32_t, int32_t, int32_t&, uint16_t& style, TBtnStyle& btn, void*&) {
        style = tesPullDown;
        btn = btnsSpin;
    };
    f.Data->OnCellUpBtnDown = [&](TObject*, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, const std::string&,
                                  bool&) { ++ups; };
    f.Tab->HideEditor();
    f.Tab->ShowEditor();
    TTabEdit* e = f.Tab->GetEditor();
    const TRect b = e->ButtonRect();
    const TPoint p{b.Left + 2, b.Top + 1};
    // The pointer itself is placed over the button as well, in screen coordinates, so the position
    // the platform reports agrees with the messages sent.
    SetCursorPos(e->ClientToScreen(p));
    MouseInput(e, WM_MOUSEMOVE, p, 0);
    MouseInput(e, WM_LBUTTONDOWN, p, ssLeft);
    // In 700 ms the press gives one call and the repeats at 200, 400 and 600 ms three more, so
    // about 4; the limits of 3 and 5 allow for timer drift.
    Pause(700);
    const int held = ups;
    MouseInput(e, WM_LBUTTONUP, p, 0);
    // Longer than two repeat periods, so a timer left running would raise the count.
    Pause(450);
    EXPECT_GE(held, 3) << "one at the press, then one every 200 ms";
    EXPECT_LE(held, 5);
    EXPECT_EQ(ups, held) << "the repeat stops with the release";
}

TEST(TabEdit, PasteOfACellBlockGoesToTheTable)
{
    TabWndForm f(5, 5);
    TTabEdit* e = TabEditTestEditor(f);
    Clipboard()->SetAsText("pasted");
    SendMessage(e, WM_PASTE, 0, 0);
    EXPECT_EQ(e->GetControlText(), "pasted") << "a plain text replaces the selection";
    // A tab, a line break and the column separator each mark a block of cells. The last literal is
    // split in two because the b would otherwise be read as part of the hex escape.
    for (const char* block : {"a\tb", "a\r\nb", "a\xC2\xA6" "b"}) {
        Clipboard()->SetAsText(block);
        SendMessage(e, WM_PASTE, 0, 0);
        EXPECT_EQ(e->GetControlText(), "pasted") << "a block is not typed into the cell";
    }
}

TEST(TabEdit, NotForFillingShowsAHatchAndTakesNoText)
{
    TabWndForm f(3, 3);
    // The code has to be in the line before the editor is reopened, since the kind of cell is read
    // at opening.
    f.Fixture.Body[0] = TabDataLine("%-abc   |1     |m    ");
    f.Tab->HideEditor();
    f.Tab->ShowEditor();
    TTabEdit* e = f.Tab->GetEditor();
    ASSERT_NE(e, nullptr);
    TabEditTestType(f, "q");
    // The code itself is not part of the edited text, and the typed q is refused.
    EXPECT_EQ(e->GetControlText(), "abc   ");
    MouseInput(e, WM_MOUSEMOVE, {5, 5}, 0);
    // The hint is read after a mouse move over the editor. Its short part, before the bar, is
    // empty; the long part says that the field is not meant to be filled in.
    EXPECT_EQ(e->Hint, "|Это поле не предназначено для заполнения.");
    TBitmap b(e->GetWidth(), e->GetHeight());
    e->PaintTo(b);
    // Two pixels are cut off each side so that the frame is not counted as hatching.
    const TRect inner{2, 2, e->GetWidth() - 2, e->GetHeight() - 2};
    EXPECT_GT(CountColor(b, inner, ColorToRGB(clBlack)), 5) << "hatch lines";
    // More than a third must stay white, which tells a hatch from a solid fill.
    EXPECT_GT(CountColor(b, inner, ColorToRGB(clWhite)), inner.Width() * inner.Height() / 3);
}

TEST(TabEdit, RowCommandsThroughTheEditor)
{
    TabWndForm f(5, 100);
    // Row 1 becomes the cursor row, so the insert and the delete have rows on both sides.
    TabEditTestKey(f, VK_DOWN);
    // Sent to the editor, which has the focus, so this also checks that the command reaches the
    // table.
    SendMessage(TabEditTestEditor(f), CMD_INSERTROW, 0, 0);
    TabWndForm::Pump();
    std::string text;
    f.Tab->GetCellText(1, 0, text);
    EXPECT_EQ(text, "") << "an empty row at the cursor";
    f.Tab->GetCellText(2, 0, text);
    // The old row 1 was pushed down to 2 by the insert.
    EXPECT_EQ(text, "r1");
    ASSERT_NE(TabEditTestEditor(f), nullptr);
    EXPECT_EQ(TabEditTestEditor(f)->GetCell(), (TPoint{0, 1}));
    // The handler removes the line itself and reports success through ok; the table then shows
    // what the source holds.
    f.Data->OnDelRow = [&f](TObject*, int32_t row, bool& ok) {
        f.Fixture.Body.erase(f.Fixture.Body.begin() + row);
        ok = true;
    };
    SendMessage(TabEditTestEditor(f), CMD_DELETEROW, 0, 0);
    TabWndForm::Pump();
    f.Tab->GetCellText(1, 0, text);
    EXPECT_EQ(text, "r1") << "the cursor row went";
    f.Tab->SetReadOnly(true);
    const size_t rows = f.Fixture.Body.size();
    // Sent to the table directly, so the refusal does not depend on an open editor.
    SendMessage(f.Tab, CMD_INSERTROW, 0, 0);
    SendMessage(f.Tab, CMD_DELETEROW, 0, 0);
    EXPECT_EQ(f.Fixture.Body.size(), rows) << "a read-only window changes no rows";
}

TEST(TabEdit, HelpKeyAsksTheDataAndPutsItsAnswerIntoTheEditor)
{
    TabWndForm f(3, 3);
    std::string seen;
    f.Data->OnHelp = [&](TObject*, int32_t row, int32_t col, std::string& cell, TSetTextMode&, const std::string&,
                         bool& showDefault) {
        // The cell argument works both ways: it brings in the editor's text and carries the answer
        // back.
        seen = std::to_string(row) + "," + std::to_string(col) + " " + cell;
        cell = "help";
        // Turns off the default help, since the handler has already answered.
        showDefault = false;
    };
    f.Tab->FFirstFocus = false;
    TabEditTestKey(f, VK_F1);
    EXPECT_EQ(seen, "0,0 r0") << "the editor's trimmed text";
    ASSERT_NE(TabEditTestEditor(f), nullptr);
    EXPECT_EQ(TabEditTestEditor(f)->GetControlText(), "help");
}

TEST(TabEdit, FillHandleOfTheEditorStartsAFillDrag)
{
    TabWndForm f(5, 5);
    TTabEdit* e = TabEditTestEditor(f);
    // A point two pixels inside the bottom right corner lies on the fill handle.
    const TPoint corner{e->GetWidth() - 2, e->GetHeight() - 2};
    MouseInput(e, WM_LBUTTONDOWN, corner, ssLeft);
    // The press starts a fill from row 0, with column 0 as both first and last column.
    EXPECT_EQ(f.Tab->FFillRow, 0);
    EXPECT_EQ(f.Tab->FFillFirstCol, 0);
    EXPECT_EQ(f.Tab->FFillLastCol, 0);
    // From here the mouse messages go to the table and not to the editor, because the drag crosses
    // into cells the editor does not cover.
    MouseInput(f.Tab, WM_MOUSEMOVE, f.CellPoint(0, 2), ssLeft);
    MouseInput(f.Tab, WM_LBUTTONUP, f.CellPoint(0, 2), 0);
    TabWndForm::Pump();
    // The open editor's value is committed at the press and at the drag into the next cell.
    EXPECT_EQ(f.Checks, (std::vector<std::string>{"0,0=r0", "0,0=r0", "1,0=r0", "2,0=r0"}));
}

TEST(TabEdit, PopupMenuItemsFollowTheEditor)
{
    TDM_dxBarPopUpMenus menus;
    // Set before the form is built, so that the table finds its menu there.
    DM_dxBarPopUpMenus = &menus;
    {
        // The inner block destroys the form before the global pointer is cleared and the menus go.
        TabWndForm f(3, 3);
        ASSERT_EQ(f.Tab->GetPopupMenu(), menus.PMC_Tab);
        auto item = [&](const char* name) {
            for (int i = 0; i < menus.PMC_Tab->Items->Count(); ++i)
                if (menus.PMC_Tab->Items->Items(i)->GetName() == name) return menus.PMC_Tab->Items->Items(i);
            // The cast gives both returns of the lambda the same type, which its deduced result
            // needs.
            return static_cast<TMenuItem*>(nullptr);
        };
        ASSERT_NE(item("Cut"), nullptr);
        EXPECT_TRUE(item("Cut")->Enabled);
        EXPECT_FALSE(item("Vars")->Enabled) << "no variables catalog";
        f.Fixture.Body[0] = TabDataLine("%Rabc   |1     |m    ");
        // The menu items are set when the editor opens. For a read-only cell the three that change
        // text go grey and Copy stays.
        f.Tab->HideEditor();
        f.Tab->ShowEditor();
        EXPECT_FALSE(item("Cut")->Enabled);
        EXPECT_FALSE(item("Paste")->Enabled);
        EXPECT_FALSE(item("Del")->Enabled);
        EXPECT_TRUE(item("Copy")->Enabled);
        // The Copy item sends its command to the focused editor.
        SendMessage(f.Tab->GetEditor(), EM_SETSEL, 0, 3);
        item("Copy")->Click();
        EXPECT_EQ(Clipboard()->GetAsText(), "abc");
    }
    DM_dxBarPopUpMenus = nullptr;
}

TEST(TabEdit, ScreenshotOfAnOpenEditor)
{
    TabWndForm f(8, 8);
    TabEditTestKey(f, VK_DOWN);
    // F2 keeps the old text and puts the caret at 0, so the digits go in front of r1 and do not
    // replace it.
    TabEditTestKey(f, VK_F2);
    TabEditTestType(f, "12");
    TBitmap b(f.Form->ClientWidth(), f.Form->ClientHeight());
    f.Form->PaintTo(*b.GetCanvas(), 0, 0);
    b.SaveToFile(ScreenshotPath("tab_editor_open.png"));
    TTabEdit* e = TabEditTestEditor(f);
    const TRect r = e->BoundsRect();
    // Four pixels below the top corner lies on the left edge of the frame.
    EXPECT_EQ(b.GetPixel(r.Left, r.Top + 4), ColorToRGB(clBlack)) << "the editor's frame";
    // The rectangle is drawn in by two pixels so that the black frame does not count as text.
    EXPECT_GT(CountColor(b, TRect{r.Left + 2, r.Top + 2, r.Right - 2, r.Bottom - 2}, ColorToRGB(clBlack)), 5)
        << "its text";
}
