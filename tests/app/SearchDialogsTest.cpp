#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/FindRepl.h"
#include "app/FormSteps.h"
#include "app/SearchDialogs.h"
#include "foundation/SearchReplace.h"
#include "foundation/DMGlyphs.h"
#include "datafw/CustomCat.h"
#include "common/TestUtil.h"
#include "datafw/JwDB.h"
#include "datafw/JwDBString.h"
#include "datafw/LookUp.h"
#include "datafw/LookUpList.h"
#include "platform/gui/BitBtn.h"
#include "platform/gui/Controls.h"
#include "platform/gui/Edits.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Graphics.h"
#include "platform/gui/ImgList.h"
#include "platform/gui/InputEvents.h"
#include "platform/gui/Messages.h"
#include "platform/gui/RadioButton.h"
#include "platform/gui/StdCtrls.h"

namespace {

// A click in the middle of a control; radio buttons and check boxes are clicked on their mark.
void SearchClick(TWinControl* control)
{
    Pause(5);
    const bool mark = dynamic_cast<TRadioButton*>(control) || dynamic_cast<TCheckBox*>(control);
    const TPoint p{mark ? 6 : control->GetWidth() / 2, control->GetHeight() / 2};
    SendMouseEvent(control, WM_LBUTTONDOWN, p, ssLeft);
    SendMouseEvent(control, WM_LBUTTONUP, p);
}

struct SearchDialogsTest : ::testing::Test {
    void SetUp() override { InstallSearchDialogs(); }
    void TearDown() override
    {
        SetSearchReplaceDialog(nullptr);
        SetFindReplDialog(nullptr);
    }
};

TEST_F(SearchDialogsTest, HistoryKeepsOneCopyOfATextAndTheTenNewest)
{
    TSearchReplaceEngin e;
    auto answer = [&](const std::string& text) {
        int result = -1;
        RunFormSteps<TF_SearchReplace>({[](TF_SearchReplace& f) { SearchClick(f.Btn_OK); }},
                                       [](TF_SearchReplace& f) { f.Close(); }, [&] { result = e.Search(text); });
        return result;
    };
    EXPECT_EQ(answer("abc"), mrOk);
    EXPECT_EQ(answer("abc"), mrOk);
    EXPECT_EQ(e.SearchHistory, std::vector<std::string>{"abc"});
    for (int i = 1; i <= 11; ++i) answer("t" + std::to_string(i));
    ASSERT_EQ(e.SearchHistory.size(), 10u);
    EXPECT_EQ(e.SearchHistory.front(), "t11");
    EXPECT_EQ(e.SearchHistory.back(), "t2");
    EXPECT_EQ(e.SearchText, "t11");
    EXPECT_FALSE(e.ReplaceMode);
}

TEST_F(SearchDialogsTest, StartCaptionFollowsTheDirectionAndTheRangeSetsTheQuestion)
{
    TSearchReplaceEngin e;
    e.SearchHistory = {"old"};
    e.SearchText = "old";
    int result = -1;
    RunFormSteps<TF_SearchReplace>(
        {[](TF_SearchReplace& f) {
             EXPECT_EQ(f.CB_OldStringS->GetText(), "proposed");
             EXPECT_EQ(f.FromStart->GetCaption(), "от начала таблицы");
             EXPECT_TRUE(f.Question->GetChecked());
             SearchClick(f.SearchUp);
         },
         [](TF_SearchReplace& f) {
             EXPECT_EQ(f.FromStart->GetCaption(), "от концa таблицы");
             SearchClick(f.Selection);
         },
         [](TF_SearchReplace& f) {
             EXPECT_FALSE(f.Question->GetChecked()) << "a selected range asks nothing";
             SearchClick(f.Question);
         },
         [](TF_SearchReplace& f) {
             EXPECT_TRUE(f.Global->GetChecked()) << "asking switches to the whole table";
             EXPECT_FALSE(f.Selection->GetChecked());
             TBitmap shot;
             f.PaintTo(shot);
             shot.SaveToFile(ScreenshotPath("replace-dialog.png"));
             f.CB_OldStringS->SetText("typed");
             SearchClick(f.Btn_Cancel);
         },
         [](TF_SearchReplace& f) { f.Close(); }},
        [](TF_SearchReplace& f) { f.Close(); }, [&] { result = e.Replace("proposed", nullptr); });
    EXPECT_EQ(result, mrCancel);
    EXPECT_EQ(e.SearchText, "old") << "cancel leaves the engine";
    EXPECT_FALSE(e.SearchUp);
    EXPECT_TRUE(e.Question);

    // "All" in the older replace dialog: the options go back to the engine.
    TFindRepl older;
    RunFormSteps<TF_SearchReplace>(
        {[](TF_SearchReplace& f) {
             EXPECT_EQ(f.GetCaption(), " Заменить");
             SearchClick(f.SearchUp);
         },
         [](TF_SearchReplace& f) {
             EXPECT_EQ(f.FromStart->GetCaption(), "от концa таблицы");
             f.CB_NewStrings->SetText("new");
             SearchClick(f.Btn_All);
         }},
        [](TF_SearchReplace& f) { f.Close(); }, [&] { result = older.ExecuteReplace("x"); });
    EXPECT_EQ(result, mrAll);
    EXPECT_TRUE(older.ReplaceAll);
    EXPECT_TRUE(older.SearchUp);
    EXPECT_FALSE(older.SearchDown);
    EXPECT_EQ(older.ReplaceText, "new");
    EXPECT_EQ(older.ReplaceHistory, std::vector<std::string>{"new"});
}

TEST_F(SearchDialogsTest, CancelShowsTheNewestHistoryEntryInTheCombos)
{
    TF_SearchReplace d(nullptr, true, false);
    TSearchReplaceEngin e;
    e.SearchHistory = {"first", "second"};
    e.ReplaceHistory = {"r1"};
    d.LoadFrom(e, "typed");
    d.CB_NewStrings->SetText("other");
    RunFormSteps<TF_SearchReplace>({[](TF_SearchReplace& f) { SearchClick(f.Btn_Cancel); }},
                                   [](TF_SearchReplace& f) { f.Close(); }, [&] { d.ShowModal(); });
    EXPECT_EQ(d.CB_OldStringS->GetText(), "first");
    EXPECT_EQ(d.CB_NewStrings->GetText(), "r1");
}

// The replace dialog on a cell whose field has a look-up: F1 in a combo opens the field's value
// picker, a catalog button its pull-down; the chosen value goes into the combo, selected.
TEST_F(SearchDialogsTest, ReplaceDialogPicksValuesOfTheCellsField)
{
    TJwDBRecord record(nullptr);
    auto* field = new TDataStringField(&record);
    field->SetName("PF_Material");
    field->SetRecord(&record);
    TCustomLookUp materials(nullptr);
    materials.Add(std::make_unique<TCustomLookUpItem>("Steel", 1));
    materials.Add(std::make_unique<TCustomLookUpItem>("Copper", 2));
    field->SetLookUp(&materials);

    auto selection = [](TComboBox* c) {
        int start = -1, end = -1;
        SendMessage(c, EM_GETSEL, reinterpret_cast<intptr_t>(&start), reinterpret_cast<intptr_t>(&end));
        return std::pair{start, end};
    };
    auto keyToFocused = [](uint16_t key) { SendKeyEvent(Screen->ActiveControl(), key); };
    // A list is opened and answered within one step: the window system's late activation
    // events, handled between steps, would close a list left open (as a click elsewhere does).
    TSearchReplaceEngin e;
    int result = -1;
    RunFormSteps<TF_SearchReplace>(
        {[](TF_SearchReplace& f) {
             EXPECT_TRUE(f.Btn_CatOld->GetVisible());
             EXPECT_TRUE(f.Btn_CatNew->GetVisible());
             EXPECT_EQ(f.CB_OldStringS->GetWidth(), 326) << "the combos make room for the buttons";
             EXPECT_EQ(f.CB_OldStringS->GetLeft() + f.CB_OldStringS->GetWidth() + 4, f.Btn_CatOld->GetLeft());
             EXPECT_TRUE(f.CB_OldStringS->Focused()) << "the search combo has the focus";
             EXPECT_EQ(f.Btn_CatOld->GetCaption(), "...") << "a look-up has no picture";
         },
         [&](TF_SearchReplace& f) {
             SendKeyEvent(f.CB_OldStringS, VK_F1);
             ASSERT_NE(CurrentLookUpList(), nullptr) << "F1 opens the field's picker";
             keyToFocused(VK_DOWN);
             keyToFocused(VK_DOWN);
             keyToFocused(VK_RETURN);
         },
         [&](TF_SearchReplace& f) {
             EXPECT_EQ(f.CB_OldStringS->GetText(), "Copper");
             EXPECT_EQ(selection(f.CB_OldStringS), (std::pair{0, 6})) << "the picked text is selected";
         },
         [&](TF_SearchReplace& f) {
             const TPoint p{f.Btn_CatNew->GetWidth() / 2, f.Btn_CatNew->GetHeight() / 2};
             SendMouseEvent(f.Btn_CatNew, WM_LBUTTONDOWN, p, ssLeft);
             SendMouseEvent(f.Btn_CatNew, WM_LBUTTONUP, p);
             ASSERT_NE(CurrentLookUpList(), nullptr) << "the catalog button opens the pull-down";
             TBitmap shot;
             f.PaintTo(shot);
             shot.SaveToFile(ScreenshotPath("replace-dialog-field.png"));
             keyToFocused(VK_DOWN);
             keyToFocused(VK_RETURN);
         },
         [&](TF_SearchReplace& f) {
             EXPECT_EQ(f.CB_NewStrings->GetText(), "Steel");
             EXPECT_TRUE(f.CB_NewStrings->Focused());
             EXPECT_EQ(selection(f.CB_NewStrings), (std::pair{0, 5}));
             SearchClick(f.Btn_OK);
         }},
        [](TF_SearchReplace& f) { f.Close(); }, [&] { result = e.Replace("Iron", field); });
    EXPECT_EQ(result, mrOk);
    EXPECT_EQ(e.SearchText, "Copper");
    EXPECT_EQ(e.ReplaceText, "Steel");

    // A field with a catalog: the buttons carry the catalog's picture.
    TImageList pictures(nullptr, 16, 16);
    AddIconImages(pictures, {"gl_All", "gl_Producer", "gl_CatTab"});
    TCustomCat catalog(nullptr);
    catalog.Images = &pictures;
    catalog.ImageIndex = 2;
    field->SetLookUp(nullptr);
    field->SetCat(&catalog);
    RunFormSteps<TF_SearchReplace>(
        {[](TF_SearchReplace& d) {
            EXPECT_TRUE(d.Btn_CatNew->GetVisible());
            EXPECT_EQ(d.Btn_CatNew->GetGlyph()->GetWidth(), 16);
            EXPECT_EQ(d.Btn_CatNew->GetCaption(), "");
            SearchClick(d.Btn_Cancel);
        }},
        [](TF_SearchReplace& d) { d.Close(); }, [&] { e.Replace("Iron", field); });
    field->SetCat(nullptr);

    // Without a field, or with one that has neither catalog nor look-up, the buttons stay hidden.
    for (TCustomJwField* f : {static_cast<TCustomJwField*>(nullptr), static_cast<TCustomJwField*>(field)}) {
        RunFormSteps<TF_SearchReplace>(
            {[](TF_SearchReplace& d) {
                 EXPECT_FALSE(d.Btn_CatOld->GetVisible());
                 EXPECT_FALSE(d.Btn_CatNew->GetVisible());
                 EXPECT_EQ(d.CB_OldStringS->GetWidth(), 355);
                 EXPECT_EQ(d.CB_NewStrings->GetWidth(), 355);
                 SearchClick(d.Btn_Cancel);
             }},
            [](TF_SearchReplace& d) { d.Close(); }, [&] { e.Replace("Iron", f); });
    }
}

}  // namespace
