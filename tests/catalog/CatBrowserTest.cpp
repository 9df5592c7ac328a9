// The catalog browser and editor window as a catalog dialog opens it, and its search panel.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "CatTestItems.h"
#include "datafw/DMSystem.h"
#include "datafw/CatDlg.h"
#include "catalog/CatListBoxes.h"
#include "catalog/CatSearchPanel.h"
#include "catalog/FCatBrowser.h"
#include "common/TestUtil.h"
#include "datafw/JwTabsExt.h"
#include "datafw/LookUp.h"
#include "foundation/Settings.h"
#include "platform/gui/BitBtn.h"
#include "platform/gui/Buttons.h"
#include "platform/gui/CheckLst.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Graphics.h"
#include "platform/gui/Menus.h"
#include "platform/gui/StdCtrls.h"

namespace {

class CatBrowser : public testing::Test {
protected:
    void SetUp() override
    {
        RegisterCatTestItems();
        RegisterCatWindows();
        Owner.SetName("CatBrowserOwner" + std::to_string(++Serial));
        Dlg.SetName("Dlg");
        Head.SetName("Head");
        Head.Caption = "First";
        Second.Caption = "Second";
        Head.SetSelectCatDlg(&Dlg);
        Head.SetViewCatDlg(&Dlg);
        Head.SetEditCatDlg(&Dlg);
        Dlg.SetCatalog(&Head);
        Head.SelectEx = Head.ViewEx = true;
    }
    void TearDown() override { SetCatWindowFactory(nullptr); }
    static TCatTestItem* Item(const std::string& Symbol)
    {
        auto* item = new TCatTestItem;
        item->SetProdSymbol(Symbol);
        item->SetDescription("Item " + Symbol);
        return item;
    }
    void Fill(int Count, TCustomCat& Cat)
    {
        for (int i = 0; i < Count; ++i) Cat.AddItem(Item(std::string(1, static_cast<char>('A' + i / 10)) + std::to_string(i % 10)), true);
    }
    // Opens the catalog in the mode; once the browser shows, Act looks at it and closes it.
    bool Browse(TCatDisplayMode Mode, const std::function<void(TF_CatEx*)>& Act, const std::string& Symbol = "")
    {
        TTimer timer(nullptr);
        timer.SetInterval(10);
        bool seen = false;
        timer.OnTimer = [&](TObject*) {
            auto* w = dynamic_cast<TF_CatEx*>(Screen->ActiveForm());
            if (seen || !w) return;
            seen = true;
            Act(w);
            if (w->GetModalResult() == mrNone) w->SetModalResult(mrCancel);
        };
        timer.SetEnabled(true);
        std::string result;
        switch (Mode) {
        case cdmSelectItem: Head.SelectItem(Symbol, nullptr, result); break;
        case cdmViewItems: Head.ViewItem(Symbol, nullptr, result); break;
        default: Head.EditItem(Symbol, nullptr, result); break;
        }
        return seen;
    }
    static std::vector<std::string> MenuNames(TF_CatEx* W)
    {
        std::vector<std::string> names;
        for (int i = 0; i < W->PopupMenu->Items->Count(); ++i) names.push_back(W->PopupMenu->Items->Items(i)->GetName());
        return names;
    }
    static bool Has(const std::vector<std::string>& Names, const std::string& Name)
    {
        return std::find(Names.begin(), Names.end(), Name) != Names.end();
    }
    std::string Key() const { return Owner.GetName() + "_Dlg"; }
    static inline int Serial = 0;
    TComponent Owner{nullptr};
    TCatDlg Dlg{&Owner};
    TCat Head{&Owner};
    TCat Second{&Owner};
};

TEST_F(CatBrowser, EachDisplayModeOffersItsCommands)
{
    Fill(3, Head);
    struct TCase {
        TCatDisplayMode Mode;
        const char* Name;
        bool Select, Edit;
        const char* Closing;  // the caption of the button that leaves the window
    };
    const TCase cases[] = {
        {cdmSelectItem, "select", true, false, "Отмена"},
        {cdmViewItems, "view", false, false, "&Закрыть"},
        {cdmEditItems, "edit", true, true, "Отмена"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const bool seen = Browse(c.Mode, [&](TF_CatEx* W) {
            const std::vector<std::string> names = MenuNames(W);
            EXPECT_EQ(Has(names, "M_Select"), c.Select);
            for (const char* edit : {"M_Insert", "M_Delete", "M_Ok", "M_Cancel", "M_OpenFile", "M_SaveFile", "M_SelectAll"})
                EXPECT_EQ(Has(names, edit), c.Edit) << edit;
            EXPECT_EQ(W->P_ToolBar->GetVisible(), c.Edit);
            EXPECT_EQ(W->L_ElNo->GetCaption(), "1 : 3");
            EXPECT_EQ(W->Btn_Cancel->GetCaption(), c.Closing);
            TBitmap shot;
            W->PaintTo(shot);
            shot.SaveToFile(ScreenshotPath(std::string("cat_browser_") + c.Name + ".png"));
        }, "A0");
        EXPECT_TRUE(seen);
        EXPECT_FALSE(Head.InDialog);
    }
}

TEST_F(CatBrowser, AnEmptyLinkedCatalogShowsTabsOnlyWhenEditing)
{
    Fill(2, Head);
    Head.SetLinkedCat(&Second);
    for (const TCatDisplayMode mode : {cdmViewItems, cdmEditItems}) {
        SCOPED_TRACE(mode);
        bool tabs = false;
        int count = -1;
        Browse(mode, [&](TF_CatEx* W) {
            tabs = W->JwTabControl->GetVisible() && W->JwTabControl->GetHeight() > 0;
            count = W->JwTabControl->GetTabs()->Count();
        });
        EXPECT_EQ(tabs, mode == cdmEditItems);
        EXPECT_EQ(count, mode == cdmEditItems ? 2 : 0);
    }
}

TEST_F(CatBrowser, ThePdfFormModeNarrowsTheListToThirtyPercent)
{
    ASSERT_NE(DM_System, nullptr);
    Fill(3, Head);
    for (const bool pdf : {true, false}) {
        SCOPED_TRACE(pdf);
        DM_System->PF_FormPDFModeEnabled = pdf;
        Browse(cdmViewItems, [&](TF_CatEx* W) {
            const int normal = W->ListWidth;
            ASSERT_GT(normal, 0);
            W->NotifyOwnerForm(1);
            EXPECT_EQ(W->LB_Items->GetWidth(), pdf ? static_cast<int>(std::nearbyint(normal * 0.3)) : normal);
            W->NotifyOwnerForm(7);
            EXPECT_EQ(W->LB_Items->GetWidth(), pdf ? static_cast<int>(std::nearbyint(normal * 0.3)) : normal)
                << "other notices change nothing";
            W->NotifyOwnerForm(0);
            EXPECT_EQ(W->LB_Items->GetWidth(), normal);
        });
    }
    DM_System->PF_FormPDFModeEnabled = false;
}

TEST_F(CatBrowser, DraggingAboveTheListScrollsFiveRowsPerTick)
{
    Fill(40, Head);
    Browse(cdmEditItems, [&](TF_CatEx* W) {
        W->LB_Items->SetTopIndex(12);
        ASSERT_EQ(W->LB_Items->GetTopIndex(), 12);
        W->DragScroll(-40);
        EXPECT_EQ(W->LB_Items->GetTopIndex(), 7);
        W->DragScroll(-40);
        W->DragScroll(-40);
        EXPECT_EQ(W->LB_Items->GetTopIndex(), 0) << "the top row never goes below 0";
        W->DragScroll(W->LB_Items->GetHeight() / 2);
        EXPECT_EQ(W->LB_Items->GetTopIndex(), 0) << "inside the list nothing scrolls";
        W->DragScroll(W->LB_Items->GetHeight() + 20);
        EXPECT_EQ(W->LB_Items->GetTopIndex(), 2);
    });
}

TEST_F(CatBrowser, ClosingTheSearchPanelKeepsTheCurrentRow)
{
    Fill(12, Head);
    Browse(cdmEditItems, [&](TF_CatEx* W) {
        W->SB_SearchClick();
        ASSERT_NE(W->SearchPanel, nullptr);
        EXPECT_TRUE(W->SB_Search->GetDown());
        EXPECT_LT(W->LB_Items->GetTop() + W->LB_Items->GetHeight(), W->SearchPanel->GetTop())
            << "the list ends above the panel";
        W->SearchPanel->SetSearchText("B1");
        W->RunSearch();
        ASSERT_EQ(W->LB_Items->Items->Count(), 1);
        EXPECT_EQ(W->LB_Items->GetItemIndex(), -1) << "no row is current after a search";
        W->LB_Items->SetItemIndex(0);
        W->CloseSearch();
        EXPECT_EQ(W->SearchPanel, nullptr);
        EXPECT_FALSE(W->SB_Search->GetDown());
        ASSERT_EQ(W->LB_Items->Items->Count(), 12);
        EXPECT_EQ(W->LB_Items->Items->Get(W->LB_Items->GetItemIndex()), "B1");
    });
    ASSERT_FALSE(Dlg.SearchTexts.empty());
    EXPECT_EQ(Dlg.SearchTexts.front(), "B1") << "the dialog keeps the text";
}

TEST_F(CatBrowser, OkAndClosingStoreTheEditedItemAndCancelDropsTheEdit)
{
    Fill(3, Head);
    // What each way out leaves in the stored item A1 after its description was edited.
    struct Case {
        const char* Name;
        std::function<void(TF_CatEx*)> Leave;
        std::string Stored;
    };
    const std::vector<Case> cases = {
        {"ok", [](TF_CatEx* W) { W->SB_Ok->Click(); }, "Edited"},
        {"cancel", [](TF_CatEx* W) { W->SB_Cancel->Click(); }, "Item A1"},
        {"close", [](TF_CatEx*) {}, "Edited"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Head.FindBySymbolExact("A1", false)->SetDescription("Item A1");
        std::string working;
        Browse(
            cdmEditItems,
            [&](TF_CatEx* W) {
                TCatItem* copy = W->LB_Items->GetSelectedItem();
                ASSERT_NE(copy, nullptr);
                ASSERT_EQ(copy->GetProdSymbol(), "A1");
                copy->SetDescription("Edited");
                c.Leave(W);
                if (TCatItem* next = W->LB_Items->GetSelectedItem()) working = next->GetDescription();
            },
            "A1");
        EXPECT_EQ(Head.FindBySymbolExact("A1", false)->GetDescription(), c.Stored);
        if (std::string(c.Name) != "close") {
            EXPECT_EQ(working, c.Stored) << "the next edit starts from the stored item";
        }
        EXPECT_EQ(Head.GetCount(), 3);
    }
}

// ---------------------------------------------------------------- the search panel

TEST_F(CatBrowser, TheSearchHistoryKeepsTenTextsNewestFirst)
{
    TF_CatSearch panel(nullptr);
    panel.SetSearchDlg(&Dlg);
    for (const char* text : {"one", "two", "one"}) {
        panel.SetSearchText(text);
        panel.StoreSearchOptions();
    }
    EXPECT_EQ(Dlg.SearchTexts, (std::vector<std::string>{"one", "two"})) << "a text searched twice stays once, on top";
    for (int i = 3; i <= 11; ++i) {
        panel.SetSearchText("t" + std::to_string(i));
        panel.StoreSearchOptions();
    }
    ASSERT_EQ(Dlg.SearchTexts.size(), 10u);
    EXPECT_EQ(Dlg.SearchTexts.front(), "t11");
    EXPECT_EQ(Dlg.SearchTexts.back(), "one") << "the eleventh text pushed the oldest out";
    TF_CatSearch again(nullptr);
    again.SetSearchDlg(&Dlg);
    EXPECT_EQ(again.GetSearchText(), "t11");
    EXPECT_EQ(again.CB_OldStringS->Items->Count(), 10);
}

TEST_F(CatBrowser, AnEmptyTextSearchesOnlyWithTheExtendedSearch)
{
    Head.SearchEx = true;
    TF_CatSearch panel(nullptr);
    panel.SetSearchDlg(&Dlg);
    EXPECT_TRUE(panel.CB_SearchEx->GetVisible());
    struct TCase {
        const char* Text;
        bool Extended;
        bool Enabled;
    };
    for (const TCase& c : {TCase{"", false, false}, TCase{"", true, true}, TCase{"x", false, true}}) {
        SCOPED_TRACE(std::string(c.Text) + (c.Extended ? " extended" : ""));
        panel.CB_SearchEx->SetChecked(c.Extended);
        panel.SetSearchText(c.Text);
        EXPECT_EQ(panel.Btn_Search->GetEnabled(), c.Enabled);
    }
    panel.StoreSearchOptions();
    EXPECT_EQ(Dlg.SearchFlags & 128, 0) << "the last state was not extended";
}

TEST_F(CatBrowser, TheSearchOptionsAreKeptPerDialog)
{
    ASSERT_NE(Dlg.GetSearchFieldsLookUp(), nullptr);
    Head.SearchEx = true;
    Dlg.SearchFlags = 0;
    {
        TF_CatSearch panel(nullptr);
        panel.SetSearchDlg(&Dlg);
        ASSERT_GT(panel.LB_Items->Count(), 1);
        panel.CB_CaseSensitive->SetChecked(true);
        panel.CB_SearchEx->SetChecked(true);
        panel.LB_Items->SetChecked(1, !panel.LB_Items->GetChecked(1));
    }
    const std::string key = Key();
    EXPECT_TRUE(SettingsReadBool(key, "Search\\CaseSensitive", 1, false));
    EXPECT_TRUE(SettingsReadBool(key, "Search\\SearchEx", 1, false));
    const bool ticked = SettingsReadBool(key, "Search\\SerchChecked1", 1, false);
    TF_CatSearch again(nullptr);
    again.SetSearchDlg(&Dlg);
    EXPECT_TRUE(again.CB_CaseSensitive->GetChecked()) << "the settings override the dialog's flags";
    EXPECT_EQ(again.LB_Items->GetChecked(1), ticked);
    EXPECT_FALSE(again.CB_SearchEx->GetChecked()) << "the stored extended search does not decide";
}

} // namespace
