// Catalog tree lists: nodes nested by the items' tree levels up to the level the dialog shows,
// expanding to the dialog's level, storing the tree order back into the catalog, and the rows
// the incremental search walks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controls/DMStyles.h"
#include "datafw/DMSystem.h"
#include "datafw/CatCollection.h"
#include "catalog/CatExtraItems.h"
#include "catalog/CatTreeLists.h"
#include "datafw/CustomCat.h"
#include "common/TestUtil.h"
#include "platform/gui/Graphics.h"
#include "platform/gui/Forms.h"
#include "platform/gui/InputEvents.h"
#include "platform/gui/Messages.h"

namespace {

struct TCatTreeTestRow {
    const char* Symbol;
    uint16_t Level;
    const char* Producer;
    bool Visible;
};

class CatTreeLists : public testing::Test {
protected:
    void SetUp() override
    {
        Cat.SetSortMode(0);
        Cat.SetSelectCatDlg(&Dlg);
        Dlg.SetCatalog(&Cat);
        // A tree refills once it stands on a shown form, as the windows place it.
        Form.Show();
        Tree.SetParent(&Form);
    }
    void Fill(std::initializer_list<TCatTreeTestRow> Rows)
    {
        for (const TCatTreeTestRow& r : Rows) {
            auto* item = new TCatDocItem;
            item->SetProdSymbol(r.Symbol);
            item->TreeLevel = r.Level;
            item->SetProducer(r.Producer);
            item->SetVisible(r.Visible);
            Cat.AddItem(item, true);
        }
    }
    // "symbol/level" of every node in tree order.
    std::vector<std::string> Nodes() const
    {
        std::vector<std::string> nodes;
        for (TcxTreeListNode* n = Tree.TopNode(); n; n = n->GetNext())
            nodes.push_back(dynamic_cast<TCatItem*>(n->Data)->GetDisplaySymbol() + "/" + std::to_string(n->Level()));
        return nodes;
    }
    std::vector<std::string> CatSymbols()
    {
        std::vector<std::string> symbols;
        for (int32_t i = 0; i < Cat.GetCount(); ++i) symbols.push_back(Cat.GetItem(i)->GetDisplaySymbol());
        return symbols;
    }
    TForm Form{nullptr};
    TCat Cat{nullptr};
    TCatDlgTreeList Dlg{nullptr};
    TCatTreeList Tree{nullptr};
};

TEST_F(CatTreeLists, NodesNestByTreeLevelUpToTheLevelShown)
{
    Fill({{"A", 0, "", true}, {"A1", 1, "", true}, {"A11", 2, "", true}, {"A2", 1, "", true}, {"B", 0, "", true}});
    struct TCase {
        int32_t MaxLevel;
        std::vector<std::string> Nodes;
    };
    const TCase cases[] = {
        {0, {"A/0", "A1/0", "A11/0", "A2/0", "B/0"}},
        {1, {"A/0", "A1/1", "A11/1", "A2/1", "B/0"}},
        {2, {"A/0", "A1/1", "A11/2", "A2/1", "B/0"}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.MaxLevel);
        TCatTreeList tree(nullptr);
        tree.SetParent(&Form);
        Dlg.MaxDisplayTreeLevel = c.MaxLevel;
        tree.SetCat(&Cat);
        std::vector<std::string> nodes;
        for (TcxTreeListNode* n = tree.TopNode(); n; n = n->GetNext())
            nodes.push_back(dynamic_cast<TCatItem*>(n->Data)->GetDisplaySymbol() + "/" + std::to_string(n->Level()));
        EXPECT_EQ(nodes, c.Nodes);
        EXPECT_EQ(tree.GetFocusedItem(), Cat.GetItem(0)) << "the first node is focused";
    }
}

TEST_F(CatTreeLists, TheDialogsExpandLevelDecidesWhichNodesOpen)
{
    Fill({{"A", 0, "", true}, {"A1", 1, "", true}, {"A11", 2, "", true}, {"B", 0, "", true}, {"B1", 1, "", true}});
    Dlg.MaxDisplayTreeLevel = 2;
    Dlg.SetExpandLevel(-5);
    EXPECT_EQ(Dlg.GetExpandLevel(), -1) << "negative levels are kept as -1";
    struct TCase {
        int32_t Level;
        std::vector<bool> Expanded;  // A, A1, B
    };
    for (const TCase& c : {TCase{0, {false, false, false}}, TCase{1, {true, false, true}}, TCase{2, {true, true, true}},
                           TCase{-1, {true, true, true}}}) {
        SCOPED_TRACE(c.Level);
        TCatTreeList tree(nullptr);
        tree.SetParent(&Form);
        Dlg.SetExpandLevel(c.Level);
        tree.SetCat(&Cat);
        TcxTreeListNode* a = tree.TopNode();
        ASSERT_TRUE(a && a->GetFirstChild());
        EXPECT_EQ((std::vector<bool>{a->GetExpanded(), a->GetFirstChild()->GetExpanded(),
                                     a->GetNextSibling()->GetExpanded()}),
                  c.Expanded);
    }
}

TEST_F(CatTreeLists, StoringTheTreeOrderKeepsTheItemsNotShown)
{
    Fill({{"A", 0, "X", true}, {"H", 0, "X", false}, {"B", 0, "Y", true}, {"C", 0, "", true}});
    Cat.DisplayMode = cdmEditItems;
    Dlg.MaxDisplayTreeLevel = 0;
    Tree.SetCat(&Cat);
    EXPECT_EQ(Nodes(), (std::vector<std::string>{"A/0", "B/0", "C/0"})) << "hidden items never show";
    Tree.TopNode()->MoveTo(Tree.LastNode(), tlamInsert);
    ASSERT_EQ(Nodes(), (std::vector<std::string>{"B/0", "A/0", "C/0"}));
    Tree.SetProducerFilter("Y");
    ASSERT_EQ(Nodes().size(), 2u);
    Tree.StoreTreeOrder(false);
    // The filter goes first, so no item of the catalog is lost; the hidden one follows.
    EXPECT_EQ(CatSymbols(), (std::vector<std::string>{"A", "B", "C", "H"}));
    EXPECT_EQ(Nodes().size(), 3u);
    Tree.TopNode()->MoveTo(Tree.LastNode(), tlamAdd);
    Tree.StoreTreeOrder(true);
    EXPECT_EQ(CatSymbols(), (std::vector<std::string>{"B", "C", "A", "H"}));
    EXPECT_EQ(Cat.GetItem(0)->GetTreeNode(), nullptr) << "the links to the nodes were cleared";
}

TEST_F(CatTreeLists, TheIncrementalSearchIsOfferedEveryNode)
{
    Fill({{"A", 0, "", true}, {"B", 0, "", true}, {"C", 0, "", true}});
    Cat.GetItem(2)->SetDescription("last");
    Tree.SetCat(&Cat);
    std::vector<std::string> texts;
    int32_t index = -1, next = 0;
    std::string text;
    TObject* entry = nullptr;
    while (Tree.GetNextSearchText(index, next, text, entry)) {
        texts.push_back(text);
        index = next;
    }
    EXPECT_EQ(texts, (std::vector<std::string>{"A - ", "B - ", "C - last"}));
}

TEST(CatTreeRowColors, FirstMatchingStateWins)
{
    struct TCase {
        const char* Symbol;
        uint32_t Flags;
        int32_t Color;
    };
    const TCase cases[] = {
        {"R", cifVisible | cifRecommended, 10218645},
        {"X", cifVisible | cifRemoved | cifNeedOrder, 11777023},
        {"O", cifVisible | cifNeedOrder, 16765695},
        {"", cifVisible, 12582911},
        {"H", 0, 13158600},
        {"P", cifVisible, clNoColor},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Symbol);
        TCatDocItem item;
        item.SetProdSymbol(c.Symbol);
        item.SetFlags(c.Flags);
        EXPECT_EQ(CatTreeRowColor(&item), c.Color);
    }
}

TEST_F(CatTreeLists, MarkedItemsPaintInATwoLevelTree)
{
    Fill({{"GROUP", 0, "", true}, {"REMOVED", 1, "Acme", true}, {"RECOMMENDED", 1, "", true}, {"PLAIN", 0, "", true}});
    Cat.GetItem(1)->SetRemoved(true);
    Cat.GetItem(2)->SetRecommended(true);
    Dlg.MaxDisplayTreeLevel = 1;
    Dlg.SetExpandLevel(-1);
    Form.SetBounds(0, 0, 360, 200);
    Tree.SetBounds(0, 0, 360, 200);
    Tree.SetCat(&Cat);
    Tree.ExpandToLevel();
    EXPECT_EQ(Nodes(), (std::vector<std::string>{"GROUP/0", "REMOVED/1", "RECOMMENDED/1", "PLAIN/0"}));
    TBitmap shot;
    Form.PaintTo(shot);
    shot.SaveToFile(ScreenshotPath("cat_tree_list.png"));
}

TEST_F(CatTreeLists, WithoutAColumnsRecordTheSystemColumnsStandInTwoBands)
{
    ASSERT_NE(DM_System, nullptr);
    ASSERT_EQ(Dlg.JwDBColumnsRecord, nullptr);
    Fill({{"B2", 0, "", true}, {"A1", 0, "", true}});
    Tree.SetVisible(false);
    for (const bool sortable : {false, true}) {
        SCOPED_TRACE(sortable);
        Cat.SortEnabled = sortable;
        TCatTreeList tree(nullptr);
        tree.SetParent(&Form);
        Form.SetBounds(0, 0, 360, 160);
        tree.SetBounds(0, 0, 360, 160);
        tree.SetCat(&Cat);
        EXPECT_EQ(tree.GetTreeListData()->GetJwDBColumnsRecord(), DM_System->R_CatTreeListColumns.get());
        ASSERT_EQ(tree.ColumnCount(), 2);
        EXPECT_EQ(tree.Columns(0)->Caption.Text, "Символ");
        EXPECT_EQ(tree.Columns(1)->Caption.Text, "Описание");
        // The symbol column alone in a band fixed at the left, in the symbol style.
        ASSERT_EQ(tree.BandCount(), 2);
        EXPECT_EQ(tree.Bands(0)->FixedKind, tlbfLeft);
        EXPECT_EQ(tree.Bands(1)->FixedKind, tlbfNone);
        EXPECT_EQ(tree.Columns(0)->BandIndex, 0);
        EXPECT_EQ(tree.Columns(1)->BandIndex, 1);
        EXPECT_EQ(tree.Columns(0)->Styles.Content, &DM_Styles()->St_Flat_SymbolColumnContent);
        EXPECT_EQ(tree.Columns(1)->Styles.Content, nullptr);
        EXPECT_EQ(tree.Columns(1)->Options.Sorting, sortable);
        EXPECT_EQ(tree.OptionsBehavior.Sorting, sortable);
        // A click on the description's header sorts only a sortable catalog's tree.
        const TRect cell = tree.CellRect(tree.TopNode(), tree.Columns(1));
        const TPoint header{cell.Left + 5, tree.NodesArea().Top - tree.HeaderHeight() / 2};
        SendMouseEvent(&tree, WM_LBUTTONDOWN, header);
        SendMouseEvent(&tree, WM_LBUTTONUP, header);
        EXPECT_EQ(tree.IsSorted(), sortable);
        if (sortable) continue;
        // The symbol cells of rows not selected show the style's colour.
        TcxTreeListNode* second = tree.TopNode()->GetNext();
        ASSERT_NE(second, nullptr);
        ASSERT_FALSE(second->GetSelected());
        const TRect symbolCell = tree.CellRect(second, tree.Columns(0));
        TBitmap shot;
        Form.PaintTo(shot);
        shot.SaveToFile(ScreenshotPath("cat_tree_list_columns.png"));
        EXPECT_GT(CountColor(shot, symbolCell, DM_Styles()->St_Flat_SymbolColumnContent.Color), symbolCell.Width());
    }
}

} // namespace
