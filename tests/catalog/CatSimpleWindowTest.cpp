// The simple catalog window as a catalog's select dialog opens it: the tab of the catalog that
// holds the symbol, the row it selects, and what its select and characteristics commands answer.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "CatTestItems.h"
#include "datafw/CatDlg.h"
#include "catalog/CatListBoxes.h"
#include "datafw/CustomCat.h"
#include "catalog/FCat.h"
#include "common/TestUtil.h"
#include "datafw/JwTabsExt.h"
#include "foundation/Settings.h"
#include "platform/gui/BitBtn.h"
#include "platform/gui/Edits.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Graphics.h"

namespace {

struct TCatSimpleSeen {
    bool Opened = false;
    bool TabsVisible = false;
    int Tab = -1;
    std::string Row;
    int ListTop = 0;
};

class CatSimpleWindow : public testing::Test {
protected:
    void SetUp() override
    {
        RegisterCatSimpleWindow();
        Owner.SetName("CatSimpleOwner" + std::to_string(++Serial));
        Dlg.SetName("Dlg");
        Head.Caption = "First";
        Second.Caption = "Second";
        for (const char* s : {"A", "B"}) Head.AddItem(Item(s), true);
        Head.SetLinkedCat(&Second);
        Head.SetSelectCatDlg(&Dlg);
        Head.SelectEx = false;
    }
    void TearDown() override { SetCatWindowFactory(nullptr); }
    static TCatTestItem* Item(const char* Symbol)
    {
        auto* item = new TCatTestItem;
        item->SetProdSymbol(Symbol);
        item->SetDescription(std::string("Item ") + Symbol);
        item->SetProducer("Acme");
        return item;
    }
    // Opens the select dialog on Symbol; once the window shows, Act looks at it and closes it.
    std::string Select(const std::string& Symbol, const std::function<void(TF_Cat*)>& Act)
    {
        TTimer timer(nullptr);
        timer.SetInterval(10);
        bool done = false;
        timer.OnTimer = [&](TObject*) {
            auto* w = dynamic_cast<TF_Cat*>(Screen->ActiveForm());
            if (done || !w) return;
            done = true;
            Seen.Opened = true;
            Seen.TabsVisible = w->JwTabControl->GetVisible();
            Seen.Tab = w->JwTabControl->GetTabIndex();
            Seen.Row = w->LB_Items->GetItemIndex() >= 0 ? w->LB_Items->Items->Get(w->LB_Items->GetItemIndex()) : "";
            Seen.ListTop = w->Panel->GetTop() + w->LB_Items->GetTop();
            Act(w);
        };
        std::string result;
        Head.SelectItem(Symbol, nullptr, result);
        return result;
    }
    std::string Key() const { return Owner.GetName() + "_Dlg"; }
    static inline int Serial = 0;
    TCatSimpleSeen Seen;
    TComponent Owner{nullptr};
    TCatDlg Dlg{&Owner};
    TCat Head{nullptr};
    TCat Second{nullptr};
};

void CatSimpleSelect(TF_Cat* W) { W->Btn_Select->Click(); }

TEST_F(CatSimpleWindow, OpensOnTheCatalogThatHoldsTheSymbol)
{
    for (const char* s : {"C", "D"}) Second.AddItem(Item(s), true);
    struct TCase {
        const char* Symbol;
        int StoredTab;  // -1: nothing stored
        int Tab;
        const char* Row;
    };
    const TCase cases[] = {
        {"C", -1, 1, "C"},
        {"B", -1, 0, "B"},
        // A symbol no catalog holds selects the first row of the stored tab.
        {"ZZ", -1, 0, "A"},
        {"ZZ", 1, 1, "C"},
        // A stored tab beyond a byte reads as the first.
        {"ZZ", 300, 0, "A"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::string(c.Symbol) + " " + std::to_string(c.StoredTab));
        Owner.SetName("CatSimpleOwner" + std::to_string(++Serial));
        if (c.StoredTab >= 0) SettingsWriteInteger(c.StoredTab, Key(), "CatTabIndex", 1);
        Seen = {};
        const std::string result = Select(c.Symbol, CatSimpleSelect);
        ASSERT_TRUE(Seen.Opened);
        EXPECT_TRUE(Seen.TabsVisible);
        EXPECT_GE(Seen.ListTop, 22 + 16) << "the list stands under the tabs";
        EXPECT_EQ(Seen.Tab, c.Tab);
        EXPECT_EQ(Seen.Row, c.Row);
        EXPECT_EQ(result, c.Row);
        EXPECT_EQ(SettingsReadInteger(Key(), "CatTabIndex", 1, -1), c.Tab) << "the window keeps its tab";
        EXPECT_FALSE(Head.InDialog || Second.InDialog);
    }
}

TEST_F(CatSimpleWindow, TheRowIsFoundWhateverTheLetterCase)
{
    Seen = {};
    EXPECT_EQ(Select("b", CatSimpleSelect), "B");
    EXPECT_EQ(Seen.Row, "B");
}

TEST_F(CatSimpleWindow, AnEmptyLinkedCatalogShowsNoTabsAndTheControlsMoveUp)
{
    Seen = {};
    Select("A", [](TF_Cat* W) {
        TBitmap shot;
        W->PaintTo(shot);
        shot.SaveToFile(ScreenshotPath("cat_simple_window.png"));
        W->Btn_Cancel->Click();
    });
    EXPECT_FALSE(Seen.TabsVisible);
    EXPECT_LT(Seen.ListTop, 22 + 16) << "the controls move up by the tabs' height";
    EXPECT_EQ(SettingsReadInteger(Key(), "CatTabIndex", 1, -1), -1) << "no tabs, no stored tab";
}

TEST_F(CatSimpleWindow, TheCharacteristicsCommandAsksForTheExtendedWindow)
{
    Seen = {};
    const std::string result = Select("B", [](TF_Cat* W) { W->Btn_Info->Click(); });
    EXPECT_EQ(Seen.Row, "B");
    EXPECT_EQ(result, "B");
    EXPECT_TRUE(Head.SelectEx) << "the catalog opens its extended window from now on";
}

TEST_F(CatSimpleWindow, TheWindowsListReportsItsItemToTheWindowOnly)
{
    std::vector<TCatItem*> told;
    Head.OnItemSelChange = [&](TObject*, TCatItem* Item, bool) { told.push_back(Item); };
    Seen = {};
    std::string more;
    Select("B", [&](TF_Cat* W) {
        more = W->Mem_Opis->GetText();
        CatSimpleSelect(W);
    });
    EXPECT_EQ(more, "Item B");
    // Only the window's closing announces anything: no item.
    for (TCatItem* item : told) EXPECT_EQ(item, nullptr);
}

} // namespace
