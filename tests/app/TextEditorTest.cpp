/*
 * Drives the text editor dialog through EditTextInEditor and EditControlText, and tests loading
 * and saving directly on the form. A dialog test hands RunFormSteps a list of steps, a closing
 * routine and the call that opens the dialog. The steps share one form, so a later step can check
 * what an earlier click did, while the checks after the call look at what the caller got back.
 * Inside the memo, lines are parted by "\n"; outside it, the break may be a bar, a blank or
 * "\r\n", depending on where the text goes.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/FormSteps.h"
#include "controls/TextEditor.h"
#include "common/TestUtil.h"
#include "platform/gui/Controls.h"
#include "platform/gui/Edits.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Graphics.h"
#include "platform/gui/InputEvents.h"
#include "platform/gui/StdCtrls.h"
#include "platform/rtl/Files.h"
#include "tables/TabEdit.h"
#include "tables/TabWndTestUtil.h"

namespace {

// Sends a press and a release to the middle of the control, so the click takes the path of real
// mouse messages. The left-button state goes with the press alone, since no button is held after
// the release.
void EditorClick(TWinControl* control)
{
    Pause(5);
    const TPoint p{control->GetWidth() / 2, control->GetHeight() / 2};
    SendMouseEvent(control, WM_LBUTTONDOWN, p, ssLeft);
    SendMouseEvent(control, WM_LBUTTONUP, p);
}

// Returns the first insert button with exactly this caption, or nullptr. EditorClick reads the
// size of what it gets, so callers must name a caption that exists.
TButton* InsertButton(TF_TextEditor& f, const std::string& caption)
{
    for (TButton* b : f.InsertButtons)
        if (b->GetCaption() == caption) return b;
    return nullptr;
}

TEST(TextEditor, LinesComeBackJoinedByTheBarInMultiLineModeAndByABlankInSingleLineMode)
{
    // The text passed in is "a|b" in every case. In multi-line mode an edit gets the bar back and
    // a memo gets a real line break; in single-line mode both get a blank.
    struct { bool multi; bool memoOwner; std::string back; } cases[] = {
        {true, false, "a|b"}, {false, false, "a b"}, {true, true, "a\nb"}, {false, true, "a b"},
    };
    for (const auto& k : cases) {
        TForm host(nullptr);
        // One cast is enough: without it the two branches would be unrelated pointer types, and
        // with it the TEdit pointer converts to the common base.
        TCustomEdit* edit = k.memoOwner ? static_cast<TCustomEdit*>(new TMemo(&host)) : new TEdit(&host);
        edit->SetParent(&host);
        std::vector<std::string> shownLines;
        bool answered = false;
        RunFormSteps<TF_TextEditor>(
            {[&](TF_TextEditor& f) {
                // The bar is shown as a line break even in single-line mode; the mode matters when
                // the text is handed back.
                EXPECT_EQ(f.M_Text->GetText(), "a\nb");
                EXPECT_TRUE(f.Btn_OK->GetVisible());
                EXPECT_FALSE(f.Btn_Close->GetVisible());
                EditorClick(f.Btn_OK);
            }},
            [](TF_TextEditor& f) { f.Close(); },
            [&] { answered = EditTextInEditor(edit, k.multi, false, nullptr, "a|b", 0, 0); });
        EXPECT_TRUE(answered);
        EXPECT_EQ(edit->GetText(), k.back) << k.multi << k.memoOwner;
    }
}

TEST(TextEditor, InsertButtonsReplaceTheSelectionAndTheStoreRoutineGetsTheText)
{
    TForm host(nullptr);
    TObject* sender = nullptr;
    std::string stored;
    // With a store routine given, the first argument may be a plain form: it comes back as the
    // sender, and the text goes to the routine instead of into a control.
    const TSetTextEvent store = [&](TObject* s, const std::string& text, const std::string&) {
        sender = s;
        stored = text;
    };
    RunFormSteps<TF_TextEditor>(
        {[](TF_TextEditor& f) {
             EXPECT_EQ(f.M_Text->GetSelStart(), 0) << "the caret starts at the beginning";
             EXPECT_EQ(f.M_Text->GetSelLength(), 0);
             // Position 2, length 1 selects the blank in "20 C", so the inserted sign replaces it
             // and gives "20°C".
             f.M_Text->SetSelStart(2);
             f.M_Text->SetSelLength(1);
             EditorClick(InsertButton(f, "°"));
         },
         [](TF_TextEditor& f) {
             EXPECT_EQ(f.M_Text->GetText(), "20°C");
             for (TButton* b : f.InsertButtons)
                 EXPECT_LE(b->GetTop() + b->GetHeight(), f.P_Bar->GetHeight()) << b->GetCaption() << " stays in sight";
             // The bar must end at or above the memo's top, or it would cover the first lines of
             // text.
             EXPECT_LE(f.P_Bar->GetHeight(), f.M_Text->GetTop());
             EXPECT_EQ(f.InsertButtons.size(), 19u);
             // The picture is saved for viewing and is not compared with anything.
             TBitmap shot;
             f.PaintTo(shot);
             shot.SaveToFile(ScreenshotPath("text-editor.png"));
             EditorClick(f.Btn_OK);
         }},
        [](TF_TextEditor& f) { f.Close(); }, [&] { EditTextInEditor(&host, false, false, store, "20 C", 0, 0); });
    EXPECT_EQ(sender, &host);
    EXPECT_EQ(stored, "20°C");
}

TEST(TextEditor, ReadOnlyTextRefusesInsertsAndEditsAndCancelKeepsTheCallersText)
{
    TForm host(nullptr);
    auto* edit = new TEdit(&host);
    edit->SetParent(&host);
    edit->SetText("first|second");
    edit->SetReadOnly(true);
    // Starts as true so that the false expected below must come from the call.
    bool answered = true;
    RunFormSteps<TF_TextEditor>(
        {[](TF_TextEditor& f) {
             EXPECT_TRUE(f.Btn_Close->GetVisible());
             EXPECT_FALSE(f.Btn_OK->GetVisible());
             for (TControl* c : f.G_NotReadOnly) EXPECT_FALSE(c->GetEnabled());
             EXPECT_TRUE(f.Btn_Copy->GetEnabled()) << "copying changes nothing";
             // An insert, a typed character, Delete and Paste would each alter the text if
             // accepted; the next step expects it unchanged.
             EditorClick(InsertButton(f, "€"));
             f.M_Text->SetFocus();
             KeyboardChar(f.M_Text, U'x');
             KeyboardKeyDown(f.M_Text, VK_DELETE, 0);
             EditorClick(f.Btn_Paste);
         },
         [](TF_TextEditor& f) {
             EXPECT_EQ(f.M_Text->GetText(), "first\nsecond");
             TBitmap shot;
             f.PaintTo(shot);
             shot.SaveToFile(ScreenshotPath("text-editor-read-only.png"));
             EditorClick(f.Btn_Close);
         }},
        [](TF_TextEditor& f) { f.Close(); }, [&] { answered = EditControlText(edit); });
    EXPECT_FALSE(answered);
    EXPECT_EQ(edit->GetText(), "first|second");

    // An editable text that is changed and then cancelled stays as it was.
    edit->SetReadOnly(false);
    RunFormSteps<TF_TextEditor>(
        {[](TF_TextEditor& f) {
            f.M_Text->SetText("changed");
            EditorClick(f.Btn_Cancel);
        }},
        [](TF_TextEditor& f) { f.Close(); }, [&] { answered = EditControlText(edit); });
    EXPECT_FALSE(answered);
    EXPECT_EQ(edit->GetText(), "first|second");
    // Called without RunFormSteps because no dialog should open for a control that is not an edit.
    TButton other(nullptr);
    EXPECT_FALSE(EditControlText(&other)) << "only edit controls have a text to edit";
}

// A table's cell editor: its text in one line, limited to the cell's length, handed back as a
// pick (the whole text replaced and selected); a read-only cell changes nothing.
TEST(TextEditor, ACellEditorsTextIsEditedInOneLineAndComesBackSelected)
{
    TabWndForm table(3, 3);
    TTabEdit* cell = table.Tab->GetEditor();
    ASSERT_NE(cell, nullptr);
    ASSERT_EQ(cell->GetControlText(), "r0    ");
    const int cellLength = cell->GetCapacity() - 1;
    bool answered = false;
    RunFormSteps<TF_TextEditor>(
        {[&](TF_TextEditor& f) {
             EXPECT_EQ(f.M_Text->GetText(), "r0    ");
             EXPECT_EQ(f.M_Text->GetMaxLength(), cellLength) << "no more than the cell takes";
             EXPECT_TRUE(f.Btn_OK->GetVisible());
             f.M_Text->SetSelStart(0);
             // Replaces the two characters "r0" and leaves the four blanks, so six characters
             // become five.
             f.M_Text->SetSelLength(2);
             EditorClick(InsertButton(f, "€"));
         },
         [](TF_TextEditor& f) {
             EXPECT_EQ(f.M_Text->GetText(), "€    ");
             EditorClick(f.Btn_OK);
         }},
        [](TF_TextEditor& f) { f.Close(); }, [&] { answered = EditControlText(cell); });
    EXPECT_TRUE(answered);
    EXPECT_EQ(cell->GetControlText(), "€    ");
    int start = -1, end = -1;
    cell->GetSelection(start, end);
    // The selection counts characters, not bytes: the euro sign takes three bytes in UTF-8, yet
    // the end is 5, not 7.
    EXPECT_EQ((TPoint{start, end}), (TPoint{0, 5})) << "the new text stands selected";
    EXPECT_TRUE(cell->IsModified());

    table.Tab->SetReadOnly(true);
    // The editor is hidden and shown again after the table turns read-only, and its pointer is
    // fetched anew rather than kept from before.
    table.Tab->HideEditor();
    table.Tab->ShowEditor();
    cell = table.Tab->GetEditor();
    ASSERT_NE(cell, nullptr);
    const std::string before = cell->GetControlText();
    RunFormSteps<TF_TextEditor>(
        {[](TF_TextEditor& f) {
            EXPECT_TRUE(f.Btn_Close->GetVisible());
            for (TControl* c : f.G_NotReadOnly) EXPECT_FALSE(c->GetEnabled());
            EditorClick(f.Btn_Close);
        }},
        [](TF_TextEditor& f) { f.Close(); }, [&] { answered = EditControlText(cell); });
    EXPECT_FALSE(answered);
    EXPECT_EQ(cell->GetControlText(), before);
}

TEST(TextEditor, FilesOfEveryEncodingLoadUpToTheMaximumLength)
{
    // A maximum of 0 means no limit, and other limits count characters: 3 keeps three two-byte
    // letters. Literals are split after the byte order marks because a following "a" would be read
    // as part of the hex escape. The UTF-16 case passes its length, 6, since its zero byte would
    // otherwise end the string early.
    struct { const char* name; std::string bytes; int maxLength; std::string text; } cases[] = {
        {"utf8.txt", "Zażółć\r\ngęślą", 0, "Zażółć\ngęślą"},
        {"bom.txt", "\xEF\xBB\xBF" "abc\n", 0, "abc\n"},
        {"ansi.txt", "\xCF\xF0\xE8\xE2\xE5\xF2", 0, "Привет"},
        {"utf16.txt", std::string("\xFF\xFE" "a\0\x14\x04", 6), 0, "aД"},
        {"long.txt", std::string(5000, 'x'), 100, std::string(100, 'x')},
        {"cut.txt", "ąęłńóśźż", 3, "ąęł"},
    };
    for (const auto& k : cases) {
        const std::string path = TempPath(k.name);
        WriteFileAtomic(path, k.bytes);
        TF_TextEditor f(nullptr);
        // The limit must be set before loading, as the load cuts the text to it: 5000 characters
        // become 100.
        f.M_Text->SetMaxLength(k.maxLength);
        ASSERT_TRUE(f.LoadFromFile(path)) << k.name;
        EXPECT_EQ(f.M_Text->GetText(), k.text) << k.name;
    }
    TF_TextEditor f(nullptr);
    EXPECT_FALSE(f.LoadFromFile(TempPath("missing.txt")));
    f.M_Text->SetText("one\ntwo");
    const std::string saved = TempPath("saved.txt");
    ASSERT_TRUE(f.SaveToFile(saved));
    // Saving turns "\n" into "\r\n" and also ends the last line, so the 7 characters become 10
    // bytes.
    EXPECT_EQ(ReadAll(saved), "one\r\ntwo\r\n");
    // The missing folder is not created; the failure comes back as false.
    EXPECT_FALSE(f.SaveToFile(TempPath("no-such-folder/x.txt")));
}

}  // namespace
