// Pull-down actions: the hint a choice gives, the image it puts into the action's list, running
// the action on every choice, the symbol by the return kind, and catalog items the place refuses.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "datafw/CatItemKinds.h"
#include "datafw/CatLookUp.h"
#include "datafw/CustomCat.h"
#include "common/TestUtil.h"
#include "controls/EditTestUtil.h"
#include "datafw/LookUpGroup.h"
#include "datafw/LookUpKinds.h"
#include "datafw/LookUpList.h"
#include "datafw/PullDownActions.h"
#include "platform/gui/ImgList.h"

namespace {

struct TPullDownActionTest : testing::Test {
    // An action as the form reader makes it: its caption and hint are those it keeps.
    TLookUpAction* MakeAction(const std::string& Caption, const std::string& Hint)
    {
        auto* a = new TLookUpAction(&Owner);
        a->Caption = Caption;
        a->Hint = Hint;
        a->BeginLoad();
        a->EndLoad();
        a->OnExecute = [this](TObject*) { ++Executed; };
        return a;
    }
    TComponent Owner{nullptr};
    int Executed = 0;
};

TEST_F(TPullDownActionTest, HintsOfAChoice)
{
    struct Case {
        bool Static;
        std::string Saved, Caption, Hint, Expected;
    };
    const std::vector<Case> cases = {
        {true, "Line|Draws lines", "Dashed", "Dashed|Dashed line", "Line Dashed|Draws lines Dashed line"},
        {true, "Line", "Dashed", "Dashed|Dashed line", "Line Dashed|Line Dashed line"},
        {true, "Line|Draws lines", "Dashed", "Dashed", "Line Dashed|Draws lines Dashed"},
        {true, "Line", "Dashed", "Dashed", "Line Dashed"},
        {false, "Line", "Arc", "", "Arc|Arc"},
        {false, "Line", "Arc", "&Arc|Draws &arcs", "Arc|Draws arcs"},
    };
    for (const Case& c : cases) {
        TLookUpAction* a = MakeAction("Tool", c.Saved);
        a->StaticHint = c.Static;
        a->ChangeSelItem("sym", c.Caption, c.Hint, 3, nullptr);
        EXPECT_EQ(a->Hint, c.Expected) << c.Saved << " + " << c.Hint;
        EXPECT_EQ(a->Caption, c.Caption);
        EXPECT_EQ(a->GetSelectedSymbol(), "sym");
        EXPECT_EQ(a->GetSelectedItemType(), 3);
    }
}

TEST_F(TPullDownActionTest, EveryChoiceExecutesAndShowsTheItem)
{
    TColorLookUp colours;
    TImageList images(nullptr, 16, 16);
    TBitmap grey(16, 16);
    grey.GetCanvas()->Brush->SetColor(clGray);
    grey.GetCanvas()->FillRect(Rect(0, 0, 16, 16));
    images.Add(grey, nullptr);
    TActionList actions(nullptr);
    actions.SetImages(&images);
    TLookUpAction* a = MakeAction("Colour", "Colour|Colour of the pen");
    a->SetActionList(&actions);
    a->ImageIndex = 0;
    a->SetLookUp(&colours);
    EXPECT_EQ(a->SelectedItemType, 0x000000) << "a reset takes the first item's id";
    std::vector<std::string> told;
    a->OnOnChangeSelItem = [&](TObject*, const std::string& Symbol, const std::string&, const std::string&, int32_t,
                               TBitmap* Glyph) {
        told.push_back(Symbol);
        EXPECT_NE(Glyph, nullptr);
    };
    for (int i = 0; i < 2; ++i) {
        a->SetSelectedText(nullptr, "Красный", {});
        EXPECT_TRUE(a->Checked);
    }
    EXPECT_EQ(Executed, 2) << "the same item chosen twice runs the action twice";
    EXPECT_EQ(told, (std::vector<std::string>{"Красный", "Красный"}));
    EXPECT_EQ(a->Caption, "Красный");
    EXPECT_EQ(a->GetSelectedItemType(), 0x0000FF);
    EXPECT_EQ(a->Hint, "Colour|Colour of the pen\r\n\r\nЦветКрасный");
    TBitmap shown;
    images.GetBitmap(0, shown);
    EXPECT_EQ(shown.GetPixel(8, 8), 0x0000FF) << "the action's image shows the chosen swatch";

    a->SetSelectedText(nullptr, "no such colour", {});
    EXPECT_EQ(Executed, 3) << "a text that matches nothing still runs the action";
    EXPECT_EQ(a->GetSelectedSymbol(), "");
    EXPECT_EQ(a->Caption, "Colour");
    EXPECT_EQ(a->Hint, "Colour|Colour of the pen");
}

TEST_F(TPullDownActionTest, SymbolByReturnKind)
{
    TLookUp L;
    L.Add("Seven", "Item seven", 7, "VII");
    L.Add("Eight", {}, 8, "VIII");
    struct Case {
        TReturnStr Kind;
        std::string Text, Symbol;
    };
    for (const Case& c : std::vector<Case>{{rsId, "7", "7"},
                                           {rsIdStr, "VIII", "VIII"},
                                           {rsCaption, "Seven", "Seven"},
                                           {rsHint, "Item seven", "Item seven"}}) {
        TLookUpAction* a = MakeAction("Tool", {});
        a->LookUpReturnStr = c.Kind;
        a->SetLookUp(&L);
        a->SetSelectedText(nullptr, c.Text, {});
        EXPECT_EQ(a->GetSelectedSymbol(), c.Symbol) << c.Text;
    }
    TLookUpAction* a = MakeAction("Tool", {});
    a->LookUpReturnStr = rsId;
    a->SetLookUp(&L);
    const int before = Executed;
    a->SetSelectedText(nullptr, "not a number", {});
    EXPECT_EQ(Executed, before + 1);
    EXPECT_EQ(a->SelectedItemType, 7) << "reset to the first item";

    TLookUpAction* first = MakeAction("Tool", {});
    first->LookUpReturnStr = rsIdStr;
    first->DefaultFirstNotEmptyItemSymbol = true;
    first->SetLookUp(&L);
    EXPECT_EQ(first->GetSelectedSymbol(), "VII");
}

TEST_F(TPullDownActionTest, AChoiceInTheListReachesTheAction)
{
    TEditForm f;
    auto* button = f.Add<TEdit>(8, 200);
    f.Show();
    auto* L = new TStringsLookUp(f.Form.get());
    L->SetItemsStr({"Point", "Line", "Arc"});
    TLookUpAction* a = MakeAction("Tool", {});
    a->LookUpReturnStr = rsIdStr;
    a->SetLookUp(L);
    a->PullDown(button);
    TCustomLookUpList* list = CurrentLookUpList();
    ASSERT_NE(list, nullptr);
    list->SelectItem(2);
    EXPECT_EQ(a->GetSelectedSymbol(), "Arc");
    EXPECT_EQ(a->GetSelectedItemType(), 2);
    EXPECT_EQ(Executed, 1);
    Application->ProcessMessages();
}

TEST_F(TPullDownActionTest, ACatalogItemThePlaceRefusesIsReported)
{
    TCat cat(nullptr);
    cat.Caption = "Blocks";
    auto* item = new TSDCatItem();
    item->SetSymbol("B1");
    item->SetTyp(5);
    item->SetDescription("Gate");
    cat.AddItem(item, false);
    TCatLookUp catLookUp;
    catLookUp.SetCat(&cat);
    catLookUp.Add("B1");
    TLookUp kinds;
    kinds.Add("Valve", {}, 3);
    TSubLookUp sub;
    sub.SetLookUp(&kinds);
    catLookUp.SetSubLookUp(&sub);
    TLookUpAction* a = MakeAction("Block", {});
    a->SetLookUp(&catLookUp);
    TLogWatch log;
    a->SetSelectedText(nullptr, "B1", {});
    EXPECT_EQ(Executed, 0);
    EXPECT_NE(log.Text().find("не может быть применен в этом месте"), std::string::npos) << log.Text();
    EXPECT_EQ(a->GetSelectedSymbol(), "");
}

} // namespace
