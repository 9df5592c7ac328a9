// The rename window (OK only for a symbol with more than blanks, input kept in upper case, the
// catalog renaming its item with what the window gives) and the pull-down catalog tree.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "CatTestItems.h"
#include "catalog/CatExtraItems.h"
#include "catalog/CatTreeLists.h"
#include "datafw/CustomCat.h"
#include "catalog/FCatTreePopUp.h"
#include "platform/gui/BitBtn.h"
#include "platform/gui/Edits.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Messages.h"
#include "common/TestUtil.h"
#include "platform/gui/StdCtrls.h"
#include "platform/rtl/Utf8.h"

namespace {

void RenameType(TWinControl* Edit, const std::string& Text)
{
    for (char32_t ch : Utf8Decode(Text)) KeyboardChar(Edit, ch);
}

TEST(CatRenameWindow, OkNeedsASymbolWithMoreThanBlanks)
{
    TF_RenameCatItem form(nullptr);
    form.Show();
    EXPECT_FALSE(form.Btn_Ok->GetEnabled()) << "empty";
    form.ED_NewSymbol->SetFocus();
    RenameType(form.ED_NewSymbol, "   ");
    EXPECT_FALSE(form.Btn_Ok->GetEnabled()) << "blanks";
    RenameType(form.ED_NewSymbol, "ab1");
    EXPECT_TRUE(form.Btn_Ok->GetEnabled());
    EXPECT_EQ(form.ED_NewSymbol->GetText(), "   AB1");
}

TEST(CatRenameWindow, TheCatalogRenamesWithTheTypedSymbol)
{
    RegisterRenameCatItemDialog();
    TCat cat(nullptr);
    auto* item = new TCatTestItem;
    item->SetProdSymbol("OLD");
    cat.AddItem(item, false);
    for (const bool confirm : {false, true}) {
        TTimer timer(nullptr);
        timer.SetInterval(10);
        std::string shownOld;
        timer.OnTimer = [&](TObject*) {
            auto* w = dynamic_cast<TF_RenameCatItem*>(Screen->ActiveForm());
            if (!w || w->GetModalResult() != mrNone) return;
            shownOld = w->ED_OldSymbol->GetText();
            w->ED_NewSymbol->SetText("");
            w->ED_NewSymbol->SetFocus();
            RenameType(w->ED_NewSymbol, "new");
            (confirm ? w->Btn_Ok : w->Btn_Cancel)->Click();
        };
        EXPECT_EQ(cat.RenameItem(item, "PROPOSAL"), confirm);
        EXPECT_EQ(shownOld, "OLD");
        EXPECT_EQ(item->GetProdSymbol(), confirm ? "NEW" : "OLD");
    }
    SetRenameItemDialog(nullptr);
}

class CatTreePopUp : public testing::Test {
protected:
    void SetUp() override
    {
        Host.SetBounds(100, 100, 300, 200);
        Anchor = new TPanel(&Host);
        Anchor->SetParent(&Host);
        Anchor->SetBounds(10, 10, 120, 22);
        Host.Show();
        for (const auto& [symbol, level] : {std::pair<const char*, uint16_t>{"GROUP", 0}, {"LEAF", 1}, {"OTHER", 0}}) {
            auto* item = new TCatDocItem;
            item->SetProdSymbol(symbol);
            item->TreeLevel = level;
            Cat.AddItem(item, false);
        }
    }
    TF_TreeCatPopUp* Open()
    {
        auto* popUp = new TF_TreeCatPopUp(Anchor, "CatTreePopUpTest", nullptr, &Cat,
                                          [this](TObject*, const std::string& Text, intptr_t) { Picks.push_back(Text); });
        popUp->Show();
        popUp->GetTree()->TL_CatItems->FullExpand();
        // The rows get their places once the shown tree has run its pending layout.
        Pause(50);
        return popUp;
    }
    TPoint RowPoint(TF_DocableCatTree* Tree, const std::string& Symbol)
    {
        TCatTreeList* list = Tree->TL_CatItems;
        TcxTreeListNode* node = list->AbsoluteItems(list->FindNodeBySymbol(Symbol));
        // The middle of the row, away from its expand button.
        for (int y = 0; y < list->GetHeight(); ++y) {
            const TPoint p{list->GetWidth() / 2, y};
            const TcxTreeListHitTest hit = list->HitTest(p);
            if (hit.HitNode == node && hit.HitAtNode && !hit.HitAtIndent) return p;
        }
        return TPoint{0, 0};
    }
    void Release(TF_DocableCatTree* Tree, TPoint P)
    {
        MouseInput(Tree->TL_CatItems, WM_LBUTTONDOWN, P, ssLeft);
        MouseInput(Tree->TL_CatItems, WM_LBUTTONUP, P, 0);
    }
    // The catalog outlives the windows that show it.
    TCat Cat{nullptr};
    TForm Host{nullptr};
    TPanel* Anchor = nullptr;
    std::vector<std::string> Picks;
};

TEST_F(CatTreePopUp, AGroupRowIsHandedOverAndALeafClosesThePullDown)
{
    TF_TreeCatPopUp* popUp = Open();
    TF_DocableCatTree* tree = popUp->GetTree();
    EXPECT_TRUE(tree->CloseOnSelect) << "docked in the pull-down";
    tree->SetSelectedText("!BGROUP!b");
    EXPECT_TRUE(tree->TextGiven);
    KeyboardKeyDown(tree->TL_CatItems, VK_RETURN, 0);
    EXPECT_EQ(Picks, std::vector<std::string>{"GROUP"});
    EXPECT_EQ(Anchor->ComponentCount(), 1);
    tree->SetSelectedText("LEAF");
    KeyboardKeyDown(tree->TL_CatItems, VK_RETURN, 0);
    EXPECT_EQ(Picks, (std::vector<std::string>{"GROUP", "LEAF"}));
    EXPECT_TRUE(WaitFor([&] { return Anchor->ComponentCount() == 0; }, 3000)) << "the leaf closes and frees it";
}

TEST_F(CatTreePopUp, MultiSelectIgnoresHotTrackingAndClicks)
{
    TF_TreeCatPopUp* popUp = Open();
    TF_DocableCatTree* tree = popUp->GetTree();
    tree->SetMultiSelect(true);
    tree->SetHotTrack(true);
    tree->SetSelectOnClick(true);
    EXPECT_FALSE(tree->GetHotTrack());
    EXPECT_FALSE(tree->GetSelectOnClick());
    ASSERT_TRUE(WaitFor([&] { return !tree->StartTimer->GetEnabled(); }, 3000));
    TcxTreeListNode* before = tree->TL_CatItems->GetFocusedNode();
    MouseInput(tree->TL_CatItems, WM_MOUSEMOVE, RowPoint(tree, "OTHER"), 0);
    EXPECT_EQ(tree->TL_CatItems->GetFocusedNode(), before) << "no hot tracking";
    Release(tree, RowPoint(tree, "OTHER"));
    EXPECT_TRUE(Picks.empty());
    popUp->Close();
    EXPECT_TRUE(WaitFor([&] { return Anchor->ComponentCount() == 0; }, 3000));
}

TEST_F(CatTreePopUp, ACatalogDropsItsTreeUnderTheControlAtTheGivenText)
{
    Cat.SetName("Docs");
    std::vector<std::string> chosen;
    Cat.PullDownTree(Anchor, "!BOTHER!b", "Documents", nullptr,
                     [&](TObject* Sender, const std::string& Text, const std::string&) {
                         EXPECT_EQ(Sender, Anchor);
                         chosen.push_back(Text);
                     });
    ASSERT_EQ(Anchor->ComponentCount(), 1);
    auto* popUp = dynamic_cast<TF_TreeCatPopUp*>(Anchor->Components(0));
    ASSERT_NE(popUp, nullptr);
    TF_DocableCatTree* tree = popUp->GetTree();
    EXPECT_EQ(popUp->StateKey, "Docs") << "a catalog without owner keeps its state under its name";
    EXPECT_EQ(popUp->GetCaption(), "Documents");
    EXPECT_TRUE(tree->GetHotTrack());
    ASSERT_NE(tree->TL_CatItems->GetFocusedItem(), nullptr);
    EXPECT_EQ(tree->TL_CatItems->GetFocusedItem()->GetDisplaySymbol(), "OTHER") << "the given text is located";
    KeyboardKeyDown(tree->TL_CatItems, VK_RETURN, 0);
    EXPECT_EQ(chosen, std::vector<std::string>{"OTHER"});
    EXPECT_TRUE(WaitFor([&] { return Anchor->ComponentCount() == 0; }, 3000)) << "a leaf closes the pull-down";
}

}  // namespace
