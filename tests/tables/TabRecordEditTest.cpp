// The in-place editor over record-bound data: the cell's field behind the editor, its
// placeholder, its help and pull-down lists, its enter event, and search and replace from the
// editor's caret.
#include <gtest/gtest.h>

#include "controls/DMStyles.h"
#include "foundation/SearchReplace.h"
#include "common/TestUtil.h"
#include "platform/gui/Messages.h"
#include "tables/TabClipboard.h"
#include "tables/TabEdit.h"
#include "tables/TabRecordTestUtil.h"

namespace {

struct TabRecordEditForm : TabRecordFixture {
    TabRecordEditForm() : TabRecordFixture(3)
    {
        ShowWindow();
        Window->SetFocus();
        Pause(5);
    }
    ~TabRecordEditForm() { SetSearchReplaceDialog(nullptr); }
    TTabEdit* Open(TPoint cell)
    {
        Window->MoveCursor(cell, false);
        Window->UpdateAfterMove(true, true, false);
        Pause(5);
        TTabEdit* e = Window->GetEditor();
        EXPECT_NE(e, nullptr);
        if (e) { EXPECT_EQ(e->GetCell(), cell); }
        return e;
    }
    static void Key(TTabEdit* e, uint16_t key, TShiftState shift = 0)
    {
        KeyboardKeyDown(e, key, shift);
        Pause(5);
    }
    int Placeholder(TTabEdit* e)
    {
        TBitmap b(e->GetWidth(), e->GetHeight());
        e->PaintTo(b);
        return CountColor(b, TRect{0, 0, e->GetWidth(), e->GetHeight()},
                          ColorToRGB(DM_Styles()->st_FocusedDefaultText.TextColor));
    }
};

}  // namespace

TEST(TabRecordEdit, TheEditorHoldsTheCellsFieldAndShowsItsDefaultWhenEmpty)
{
    TabRecordEditForm f;
    // An empty note shows the text the field would give it.
    f.Note->OnGetText = [](TCustomJwField* s, std::string& t, bool display, bool& useDefault) {
        useDefault = false;
        auto* r = dynamic_cast<TTabRecordRow*>(s->GetLinkedObject());
        if (r) t = r->Note.empty() && display ? "default" : r->Note;
    };
    f.Rows[1]->Note = "";
    TTabEdit* e = f.Open({2, 1});
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->GetJwField(), f.Note);
    EXPECT_EQ(e->GetControlText(), "");
    EXPECT_GT(f.Placeholder(e), 10);
    // Another row painted meanwhile links the record elsewhere; the editor shows its own row's.
    f.Rows[0]->Note = "zzzzzzzz";
    f.Window->Repaint();
    EXPECT_GT(f.Placeholder(e), 10);
    KeyboardChar(e, U'q');
    Pause(5);
    EXPECT_EQ(f.Placeholder(e), 0) << "a typed text hides it";

    e = f.Open({2, 2});
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->GetControlText(), "n2");
    EXPECT_EQ(f.Placeholder(e), 0) << "a cell with text shows no placeholder";
    EXPECT_EQ(f.Open({0, 2})->GetJwField(), f.Name);
}

TEST(TabRecordEdit, TheEditorIsTheFieldsControlWhileItsValueIsStored)
{
    TabRecordEditForm f;
    int controls = -1;
    TControl* control = nullptr;
    f.Note->OnSetText = [&](TCustomJwField* s, const std::string& t, bool&) {
        controls = s->ControlCount();
        control = controls > 0 ? s->Controls(0) : nullptr;
        if (auto* r = dynamic_cast<TTabRecordRow*>(s->GetLinkedObject())) r->Note = t;
    };
    TTabEdit* e = f.Open({2, 0});
    ASSERT_NE(e, nullptr);
    KeyboardChar(e, U'w');
    f.Key(e, VK_DOWN);
    EXPECT_EQ(f.Rows[0]->Note, "w");
    EXPECT_EQ(controls, 1);
    EXPECT_EQ(control, e);
    EXPECT_EQ(f.Note->ControlCount(), 0) << "and no longer afterwards";
}

TEST(TabRecordEdit, HelpAndPullDownComeFromTheField)
{
    TabRecordEditForm f;
    std::string offered;
    f.Note->OnHelp = [&](TObject* sender, const TSetTextEvent& set, const std::string& text) {
        offered = text;
        set(sender, "helped", "");
    };
    f.Note->OnPullDown = [&](TObject* sender, const TSetTextEvent& set, const std::string& text, int, int, int, int) {
        offered = text;
        set(sender, "picked", "");
    };
    TTabEdit* e = f.Open({2, 1});
    ASSERT_NE(e, nullptr);
    f.Key(e, VK_F1);
    EXPECT_EQ(offered, "n1");
    EXPECT_EQ(e->GetControlText(), "helped");
    e->PullDown();
    Pause(5);
    EXPECT_EQ(offered, "helped");
    EXPECT_EQ(e->GetControlText(), "picked");
    int s = 0, t = 0;
    e->GetSelection(s, t);
    EXPECT_EQ((TPoint{s, t}), (TPoint{0, 6})) << "a replaced text is selected";

    // A field that inserts puts the pick at the caret.
    f.Note->SetTextMode = stmInsert;
    f.Key(e, VK_F2);
    f.Key(e, VK_END);
    e->PullDown();
    Pause(5);
    EXPECT_EQ(e->GetControlText(), "pickedpicked");

    // The data's own handler may keep the field out.
    f.Data->OnCellPullDown = [](TObject*, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, const std::string&,
                                bool& useDefault) { useDefault = false; };
    offered.clear();
    e->PullDown();
    EXPECT_EQ(offered, "");
    f.Key(e, VK_DOWN);
    EXPECT_EQ(f.Rows[1]->Note, "pickedpicked");
}

TEST(TabRecordEdit, EnteringACellTellsItsField)
{
    TabRecordEditForm f;
    std::vector<std::pair<TJwField0*, TControl*>> entered;
    f.Length->OnControlEnter = [&](TJwField0* field, TControl* c) { entered.emplace_back(field, c); };
    f.Open({0, 0});
    EXPECT_TRUE(entered.empty());
    TTabEdit* e = f.Open({1, 1});
    ASSERT_NE(e, nullptr);
    ASSERT_FALSE(entered.empty());
    EXPECT_EQ(entered.back().first, f.Length);
    EXPECT_EQ(entered.back().second, e);
}

TEST(TabRecordEdit, SearchStartsAtTheEditorsCaretAndSelectsWhatItFinds)
{
    TabRecordEditForm f;
    f.Rows[0]->Name = "ab ab ab";
    f.Rows[2]->Name = "cab";
    f.Data->DataChanged();
    TSearchReplaceEngin& e = SearchReplaceEngin();
    e = TSearchReplaceEngin();
    SetSearchReplaceDialog([](TSearchReplaceEngin& en, bool, const std::string&, TCustomJwField*) {
        en.SearchText = "ab";
        return 1;
    });
    TTabEdit* ed = f.Open({0, 0});
    ASSERT_NE(ed, nullptr);
    f.Key(ed, VK_F2);
    f.Key(ed, VK_HOME);
    for (int i = 0; i < 3; ++i) f.Key(ed, VK_RIGHT);
    ASSERT_EQ(ed->GetCaretPos(), 3);
    f.Send(TabCmdSearch);
    ed = f.Window->GetEditor();
    ASSERT_NE(ed, nullptr);
    EXPECT_EQ(f.Window->FCursor, (TPoint{0, 0}));
    EXPECT_EQ(e.FoundOffset, 3) << "the occurrence after the caret, not the first";
    int s = 0, t = 0;
    ed->GetSelection(s, t);
    EXPECT_EQ((TPoint{s, t}), (TPoint{3, 5}));
    EXPECT_EQ(ed->GetCaretPos(), 5);
    f.Send(TabCmdSearchNext);
    EXPECT_EQ(e.FoundOffset, 6);
    f.Send(TabCmdSearchNext);
    EXPECT_EQ(f.Window->FCursor, (TPoint{0, 2}));
    EXPECT_EQ(e.FoundOffset, 1);

    // Upward the search goes on before the selected occurrence.
    f.Open({0, 0});
    e.FoundOffset = 6;
    e.FoundRow = 0;
    e.FoundCol = 0;
    f.Window->GotoFound();
    e.SearchDown = false;
    e.SearchUp = true;
    f.Send(TabCmdSearchNext);
    EXPECT_EQ(f.Window->FCursor, (TPoint{0, 0}));
    EXPECT_EQ(e.FoundOffset, 3);
}

TEST(TabRecordEdit, AReplacementInTheEditedCellIsNotWrittenOver)
{
    TabRecordEditForm f;
    f.Rows[1]->Name = "ab ab";
    f.Data->DataChanged();
    TSearchReplaceEngin& e = SearchReplaceEngin();
    e = TSearchReplaceEngin();
    e.Question = false;
    SetSearchReplaceDialog([](TSearchReplaceEngin& en, bool, const std::string&, TCustomJwField*) {
        en.SearchText = "ab";
        en.ReplaceText = "XY";
        return 1;
    });
    TTabEdit* ed = f.Open({0, 1});
    ASSERT_NE(ed, nullptr);
    f.Key(ed, VK_F2);
    f.Key(ed, VK_HOME);
    f.Key(ed, VK_RIGHT);
    ASSERT_EQ(ed->GetCaretPos(), 1);
    f.Send(TabCmdReplace);
    EXPECT_EQ(f.Rows[1]->Name, "ab XY") << "the occurrence after the caret";
    ed = f.Window->GetEditor();
    ASSERT_NE(ed, nullptr);
    EXPECT_EQ(ed->GetControlText(), "ab XY") << "the editor shows the replaced text";
    f.Key(ed, VK_DOWN);
    EXPECT_EQ(f.Rows[1]->Name, "ab XY") << "leaving the cell keeps the replacement";
}
