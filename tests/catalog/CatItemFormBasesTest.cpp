// The item form chain of the product catalogs: the error-list pop-up at the screen edges, the
// documentation and blocks tabs, and the panels a form drops when it is not editing.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "calc/DMErrors.h"
#include "calc/DiagLists.h"
#include "calc/ErrList.h"
#include "calc/ErrorListPullDown.h"
#include "calc/FErrListExt.h"
#include "catalog/CatItemBlocks.h"
#include "catalog/CatItemFormBases.h"
#include "datafw/CustomCat.h"
#include "catalog/DocItemsPane.h"
#include "common/TestUtil.h"
#include "datafw/JwTabsExt.h"
#include "datafw/JwDB.h"
#include "datafw/JwDBEdit.h"
#include "datafw/JwDBPictureWnd.h"
#include "datafw/JwDBString.h"
#include "foundation/MsgBox.h"
#include "foundation/ObjCollection.h"
#include "foundation/Settings.h"
#include "datafw/PictureWnd.h"
#include "graph/VectPicture.h"
#include "platform/gui/Buttons.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Buttons.h"
#include "platform/gui/Graphics.h"
#include "platform/gui/InputEvents.h"
#include "platform/gui/Messages.h"
#include "CatTestItems.h"

namespace {

class TBasesTestBlock : public TCatBlockItem {
public:
    explicit TBasesTestBlock(std::string ASymbol) : Symbol(std::move(ASymbol)) {}
    std::string Symbol;
    std::string GetProdSymbol() override { return Symbol; }
};

// A host that records what its embedded item form tells it.
class TBasesTestHost : public TdxBar_Form {
public:
    TBasesTestHost() : TdxBar_Form(nullptr) {}
    std::vector<int> Codes;
    void NotifyOwnerForm(uint8_t Code) override { Codes.push_back(Code); }
};

// A product form as the catalogs build theirs: its own record fields, then FormCreate.
class TBasesTestForm : public TF_CustomSDPPicBloTabCatItem {
public:
    TBasesTestForm(TComponent* AOwner, TCustomCat* Cat) : TF_CustomSDPPicBloTabCatItem(AOwner, Cat)
    {
        SetName("F_BasesTest");
        Rec = new TJwDBRecord(this);
        for (TDataStringField** f : {&Symbol, &Picture, &Diagram, &Plan}) {
            *f = new TDataStringField(Rec);
            (*f)->SetRecord(Rec);
        }
        ED_Symbol->SetJwField(Symbol);
        FormCreate();
    }
    void GetBlockFields(TCustomJwField*& PictureField, TCustomJwField*& DiagramBlockField,
                        TCustomJwField*& PlanBlockField) override
    {
        PictureField = Picture;
        DiagramBlockField = Diagram;
        PlanBlockField = Plan;
    }
    TJwDBRecord* Rec = nullptr;
    TDataStringField* Symbol = nullptr;
    TDataStringField* Picture = nullptr;
    TDataStringField* Diagram = nullptr;
    TDataStringField* Plan = nullptr;
};

struct CatItemFormBases : testing::Test {
    void SetUp() override
    {
        SettingsWriteByte(0, "F_BasesTest", "TabIndex", 1);
        Cat.BlocksCat = &Blocks;
        Cat.PicturesCat = &Blocks;
        Cat.DisplayMode = cdmEditItems;
        Item = new TCatTestPicBloItem;
        Item->SetSymbol("PUMP");
        Item->SetBlockForDiagramSymbol("DIA");
        Item->SetBlockForPlanSymbol("MISSING");
        Item->SetPictureSymbol("PIC");
        Cat.AddItem(Item, false);
        auto* dia = new TBasesTestBlock("DIA");
        dia->Picture = &Drawing;
        Blocks.AddItem(dia, false);
        Cat.OnGetDocItems = [this](TObject*, TCatItem* CatItem, TObjectCollection*& Items) {
            Asked.push_back(CatItem);
            Items = &Docs;
        };
    }
    TCat Cat{nullptr};
    TCat Blocks{nullptr};
    TCatTestPicBloItem* Item = nullptr;
    TVectPicture Drawing;
    TObjectCollection Docs;
    std::vector<TCatItem*> Asked;
};

TEST(CatErrorListPullDown, OpensBelowTheControlUnlessAnEdgeIsInTheWay)
{
    Screen->SetMonitorsForTest({Rect(0, 0, 1200, 900)});
    struct TCase {
        const char* Name;
        TRect Control;  // on the screen
        TRect Expected;
    };
    // Width: a third of the screen (396) or the control's width; height: 300 less the control's.
    const TCase cases[] = {
        {"room below and right", Bounds(100, 100, 60, 24), Bounds(100, 124, 396, 276)},
        {"right edge: ends at the control's right edge", Bounds(1100, 100, 60, 24), Bounds(764, 124, 396, 276)},
        {"bottom edge: opens above", Bounds(100, 800, 60, 24), Bounds(100, 524, 396, 276)},
        {"off the left edge: centred", Bounds(-20, 100, 1250, 24), Bounds(-25, 124, 1250, 276)},
    };
    for (const TCase& c : cases) {
        TForm host(nullptr);
        host.SetBorderStyle(bsNone);
        host.SetBounds(c.Control.Left, c.Control.Top, c.Control.Width(), c.Control.Height());
        auto* panel = new TPanel(&host);
        panel->SetParent(&host);
        panel->SetBounds(0, 0, c.Control.Width(), c.Control.Height());
        const bool messages = MessagesEnabled;
        auto* popUp = new TF_ErrorListPullDown(panel);
        EXPECT_FALSE(MessagesEnabled) << "message boxes stay off until the pop-up is active";
        EXPECT_EQ(popUp->BoundsRect(), c.Expected) << c.Name;
        EXPECT_EQ(popUp->Owner(), panel);
        delete popUp;
        EXPECT_EQ(MessagesEnabled, messages) << c.Name;
    }
    Screen->SetMonitorsForTest({});
}

TEST(CatErrorListPullDown, EnterOrEscapeClosesAndFreesIt)
{
    for (uint16_t key : {uint16_t(VK_RETURN), uint16_t(VK_ESCAPE)}) {
        TForm host(nullptr);
        auto* panel = new TPanel(&host);
        panel->SetParent(&host);
        auto* popUp = new TF_ErrorListPullDown(panel);
        popUp->Show();
        KeyboardKeyDown(popUp->ErrList, key, 0);
        EXPECT_TRUE(WaitFor([&] { return panel->ComponentCount() == 0; }, 2000)) << "key " << key;
    }
}

TEST(CatErrorListPullDown, ListsTheCurrentItemsEntries)
{
    DM_Errors().ItemErrData.CheckItem(nullptr, true, [] { GetErrorsWriter()->AddCodeText((3 << 16) | 2923, "x"); });
    {
        TForm host(nullptr);
        auto* panel = new TPanel(&host);
        panel->SetParent(&host);
        auto* popUp = new TF_ErrorListPullDown(panel);
        popUp->Show();
        ASSERT_EQ(popUp->ErrList->GetErrListData(), DM_Errors().ItemErrListData.get());
        EXPECT_EQ(DM_Errors().ItemErrListData->RowCount(), 1);
        EXPECT_EQ(DM_Errors().ItemErrListData->GetLastFocusedErrList(), popUp->ErrList);
        EXPECT_EQ(popUp->ErrList->GetColor(), clInfoBk);
    }
    EXPECT_EQ(DM_Errors().ItemErrListData->GetLastFocusedErrList(), nullptr) << "the list data forgets a freed list";
    DM_Errors().ItemErrData.Clear();
}

TEST_F(CatItemFormBases, TheDocumentationTabMakesItsPaneOnFirstSelection)
{
    // A stored tab that is hidden (the documentation tab always is at first) gives the first tab.
    SettingsWriteByte(2, "F_BasesTest", "TabIndex", 1);
    TBasesTestHost host;
    {
        TBasesTestForm form(&host, &Cat);
        form.SetBounds(0, 0, 717, 420);
        EXPECT_EQ(form.JwTabSet->GetTabIndex(), 0);
        EXPECT_FALSE(form.JwTabSet->GetTabByIndex(form.FindTabByName("TI_PDFDOCUMENTATION"))->GetVisible());
        form.Rec->LinkObject(Item);
        EXPECT_EQ(form.GetDocItems(), nullptr) << "no pane before the tab is chosen";

        host.Codes.clear();
        form.JwTabSet->GetTabByIndex(2)->SetVisible(true);
        form.JwTabSet->SetTabIndex(2);
        ASSERT_NE(form.GetDocItems(), nullptr);
        EXPECT_EQ(form.GetDocItems()->GetDocItems(), &Docs) << "filled with the shown item's documents";
        EXPECT_EQ(Asked, std::vector<TCatItem*>{Item});
        EXPECT_TRUE(form.GetDocItems()->GetVisible());
        EXPECT_EQ(form.GetDocItems()->BoundsRect(), Bounds(4, 2, 717 - 8, form.JwTabSet->GetTop() - 6));
        EXPECT_EQ(host.Codes.back(), 1) << "the host narrows its list";

        TF_DocItems* pane = form.GetDocItems();
        form.JwTabSet->SetTabIndex(0);
        EXPECT_EQ(form.GetDocItems(), pane) << "the pane lives on";
        EXPECT_FALSE(pane->GetVisible());
        EXPECT_EQ(host.Codes.back(), 0);
        form.JwTabSet->SetTabIndex(1);
    }
    EXPECT_EQ(SettingsReadByte("F_BasesTest", "TabIndex", 1, 0), 1) << "the tab is stored back";
    TBasesTestForm again(&host, &Cat);
    EXPECT_EQ(again.JwTabSet->GetTabIndex(), 1);
    EXPECT_TRUE(again.IsBlocksTabSelected());
    EXPECT_TRUE(again.GetBlocksPane()->GetVisible());
}

TEST_F(CatItemFormBases, TheBlocksPageShowsWhatTheItemHas)
{
    TForm host(nullptr);
    TBasesTestForm form(&host, &Cat);
    form.SetBounds(0, 0, 717, 520);
    form.JwTabSet->SetTabIndex(1);
    TF_CatItemBlocks* blocks = form.GetBlocksPane();
    ASSERT_NE(blocks, nullptr);
    EXPECT_EQ(blocks->BoundsRect(), Bounds(0, form.Pic_CatItem->GetTop(), 717 - 8,
                                           520 - form.Pic_CatItem->GetTop() - form.JwTabSet->GetHeight()));
    EXPECT_EQ(blocks->ED_BlockForDiagramSymbol->GetJwField(), form.Diagram);
    EXPECT_EQ(blocks->ED_PictureSymbol->GetJwField(), form.Picture);

    form.OnItemSelChange(&Cat, Item, false);
    EXPECT_EQ(blocks->DWnd_Diagram->GetPicture(), &Drawing);
    EXPECT_EQ(blocks->DWnd_Plan->GetPicture(), nullptr) << "a missing plan block leaves its window empty";
    EXPECT_EQ(blocks->DWnd_Picture->GetPicture(), nullptr);
    EXPECT_FALSE(blocks->P_Picture->GetVisible()) << "no picture block: no picture box";

    auto* pic = new TBasesTestBlock("PIC");
    pic->Picture = &Drawing;
    Blocks.AddItem(pic, false);
    form.OnItemSelChange(&Cat, Item, false);
    EXPECT_EQ(blocks->DWnd_Picture->GetPicture(), &Drawing);
    EXPECT_TRUE(blocks->P_Picture->GetVisible());
    TBitmap shot;
    form.PaintTo(shot);
    shot.SaveToFile(ScreenshotPath("cat_item_form_blocks.png"));

    form.OnItemSelChange(&Cat, nullptr, false);
    EXPECT_EQ(blocks->DWnd_Diagram->GetPicture(), nullptr);
    EXPECT_FALSE(blocks->P_Picture->GetVisible());
}

TEST_F(CatItemFormBases, ErrorAndHelpPanelsStayOnlyWhileEditing)
{
    const struct {
        TCatDisplayMode Mode;
        bool Kept;
    } cases[] = {{cdmSelectItem, false}, {cdmViewItems, false}, {cdmEditItems, true}, {cdmEditandSelectItems, true}};
    for (const auto& c : cases) {
        Cat.DisplayMode = c.Mode;
        TForm host(nullptr);
        TBasesTestForm form(&host, &Cat);
        form.Show();
        EXPECT_EQ(form.P_Error != nullptr, c.Kept) << int(c.Mode);
        EXPECT_EQ(form.P_Help != nullptr, c.Kept) << int(c.Mode);
        EXPECT_EQ(form.FindComponent("P_Error") != nullptr, c.Kept) << int(c.Mode);
        EXPECT_EQ(form.S_Error != nullptr && form.SB_Help != nullptr, c.Kept) << "the panels' controls go with them";
    }
}

TEST_F(CatItemFormBases, TheDiagnosticsButtonShowsAndFreesTheDiagnosticsWindow)
{
    TForm host(nullptr);
    host.SetBounds(0, 0, 800, 500);
    TBasesTestForm form(&host, &Cat);
    form.SetParent(&host);
    form.SetBounds(0, 0, 760, 460);
    host.Show();
    form.Show();
    ASSERT_NE(form.Sbtn_ErrList, nullptr);
    DM_Errors().ItemErrData.CheckItem(nullptr, true, [] { GetErrorsWriter()->AddCodeText((3 << 16) | 2923, "x"); });
    const TPoint at{form.Sbtn_ErrList->GetLeft() + 5, form.Sbtn_ErrList->GetTop() + 5};
    const auto click = [&] {
        SendMouseEvent(form.P_Help, WM_LBUTTONDOWN, at, ssLeft);
        SendMouseEvent(form.P_Help, WM_LBUTTONUP, at);
    };
    click();
    ASSERT_TRUE(form.Sbtn_ErrList->GetDown());
    TF_ErrListExt* window = DM_Errors().DiagnosisWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->GetButton(), form.Sbtn_ErrList);
    EXPECT_TRUE(window->GetVisible());
    EXPECT_EQ(DM_Errors().ItemErrListData->RowCount(), 1);

    click();
    EXPECT_FALSE(form.Sbtn_ErrList->GetDown());
    EXPECT_EQ(DM_Errors().DiagnosisWindow(), nullptr);
    EXPECT_EQ(DM_Errors().ItemErrData.Count(), 0) << "releasing the button clears the current item's entries";

    click();
    ASSERT_NE(DM_Errors().DiagnosisWindow(), nullptr);
    DM_Errors().DiagnosisWindow()->Close();
    EXPECT_TRUE(WaitFor([] { return DM_Errors().DiagnosisWindow() == nullptr; }, 2000));
    EXPECT_FALSE(form.Sbtn_ErrList->GetDown()) << "closing the window raises the button";
    DM_Errors().ItemErrListData->SetHasViewFormat(false);
}

}  // namespace
