// What catalog items answer beyond their records: the next symbol for a new item, the neighbours
// in the tree or catalog order, stored symbol texts as display symbols, and the type pictures.
#include <gtest/gtest.h>

#include <memory>

#include "CatTestItems.h"
#include "datafw/DMSystem.h"
#include "datafw/CatCollection.h"
#include "datafw/CatItems.h"
#include "datafw/CustomCat.h"
#include "datafw/LookUp.h"
#include "foundation/EmptyValues.h"
#include "platform/gui/Graphics.h"
#include "platform/gui/TreeList.h"

namespace {

class TLevelItem : public TCatTestItem {
public:
    TLevelItem(const std::string& Symbol, uint16_t Level) : TreeLevel(Level) { SetSymbol(Symbol); }
    uint16_t GetTreeLevel() override { return TreeLevel; }
    uint16_t TreeLevel;
};

TCatItem* AsItem(TLinesItem* Item) { return dynamic_cast<TCatItem*>(Item); }

}  // namespace

TEST(CatItemServices, NextSymbolKeepsWithinTheCatalogsSymbolLength)
{
    struct Case {
        bool InCat;
        int32_t MaxLength;
        const char* Symbol;
        const char* Next;  // empty: none
    };
    const Case cases[] = {
        {false, 0, "K100", "K200"},
        {true, 0, "ABCD10", "ABCD110"},  // 0 means no practical limit
        {true, 5, "ABCD10", "AB110"},    // the prefix gives way
        {true, 0, "  ", ""},
    };
    for (const Case& c : cases) {
        TCat cat(nullptr);
        cat.MaxSymbolLength = c.MaxLength;
        auto owned = std::make_unique<TCatTestItem>();
        TCatTestItem* item = owned.get();
        item->SetSymbol(c.Symbol);
        if (c.InCat) cat.AddItem(owned.release(), false);
        const std::string before = item->GetProdSymbol();
        EXPECT_EQ(item->GetNextSymbol(), c.Next) << c.Symbol;
        EXPECT_EQ(item->TakeNextSymbol(), *c.Next != 0) << c.Symbol;
        EXPECT_EQ(item->GetProdSymbol(), *c.Next ? std::string(c.Next) : before) << "nothing changes without a next symbol";
    }
}

TEST(CatItemServices, NeighboursFollowTheCatalogOrderWithoutATree)
{
    TCat cat(nullptr);
    auto* a = new TLevelItem("A", 0);
    auto* b = new TLevelItem("B", 1);
    auto* c = new TLevelItem("C", 2);
    auto* d = new TLevelItem("D", 1);
    auto* e = new TLevelItem("E", 0);
    for (TCatItem* i : {static_cast<TCatItem*>(a), static_cast<TCatItem*>(b), static_cast<TCatItem*>(c),
                        static_cast<TCatItem*>(d), static_cast<TCatItem*>(e)})
        cat.AddItem(i, false);

    EXPECT_EQ(a->GetParentItem(), nullptr) << "level 0 has no parent";
    EXPECT_EQ(c->GetParentItem(), b);
    EXPECT_EQ(d->GetParentItem(), a) << "the nearest earlier item of a lower level";
    EXPECT_EQ(d->GetPrevSibling(), b);
    EXPECT_EQ(b->GetNextSibling(), d);
    EXPECT_EQ(d->GetNextSibling(), nullptr) << "E is of another level";
    EXPECT_EQ(a->GetNextSibling(), e);
    EXPECT_EQ(a->GetPrevItem(), nullptr);
    EXPECT_EQ(c->GetPrevItem(), b);
    EXPECT_EQ(c->GetNextItem(), d);
    EXPECT_EQ(e->GetNextItem(), nullptr);
    EXPECT_EQ(c->GetRootItem(), a);
}

TEST(CatItemServices, NeighboursFollowTheTreeThatShowsTheItems)
{
    // The tree shows C under A although the catalog holds it last.
    TCat cat(nullptr);
    auto* a = new TLevelItem("A", 0);
    auto* b = new TLevelItem("B", 0);
    auto* c = new TLevelItem("C", 0);
    for (TCatItem* i : {static_cast<TCatItem*>(a), static_cast<TCatItem*>(b), static_cast<TCatItem*>(c)})
        cat.AddItem(i, false);
    TcxTreeList tree(nullptr);
    TcxTreeListNode* na = tree.Add();
    TcxTreeListNode* nc = na->AddChild();
    TcxTreeListNode* nb = tree.Add();
    const std::pair<TcxTreeListNode*, TCatItem*> shown[] = {{na, a}, {nb, b}, {nc, c}};
    for (const auto& [node, item] : shown) {
        node->Data = item;
        item->SetTreeNode(node);
    }

    EXPECT_EQ(c->GetParentItem(), a);
    EXPECT_EQ(AsItem(b->GetPrevItem()), c);
    EXPECT_EQ(AsItem(a->GetNextSibling()), b) << "the tree's levels count, not the items' own";
    EXPECT_EQ(c->GetNextSibling(), nullptr);
    for (const auto& [node, item] : shown) item->SetTreeNode(nullptr);
}

TEST(CatItemServices, StoredSymbolTextsShowTheItemsDisplaySymbol)
{
    TCat cat(nullptr);
    auto* item = new TCatTestItem;
    item->SetSymbol("SYM");
    item->SetSecondSymbol("Shown");
    cat.AddItem(item, false);
    const std::pair<const char*, const char*> cases[] = {
        {"", ""},
        {"\t", ""},
        {"SYM", "Shown"},
        {"sym\tfallback", "Shown"},
        {"GONE\tfallback", "fallback"},
        {"GONE", "GONE"},
    };
    for (const auto& [text, shown] : cases) EXPECT_EQ(SymbolTextToDisplay(text, &cat), shown) << text;
    EXPECT_EQ(SymbolTextToDisplay("SYM\tfallback", nullptr), "fallback");
}

TEST(CatItemServices, PicturesComeFromTheTypeLookUpElseTheDefault)
{
    TCat cat(nullptr);
    TLookUp types(nullptr);
    TBitmap glyph;
    glyph.SetSize(4, 4);
    types.Add("Valve", {}, 7).SetGlyph(&glyph);
    types.Add("Pipe", {}, 8);
    cat.ItemsTypeLookUp = &types;
    auto* valve = new TCatTestItem;
    valve->SetTyp(7);
    auto* pipe = new TCatTestItem;
    pipe->SetTyp(8);
    cat.AddItem(valve, false);
    cat.AddItem(pipe, false);

    EXPECT_EQ(valve->GetBitmap(), types.GetItem(0)->GetGlyph());
    EXPECT_NE(valve->GetBitmap(), nullptr);
    EXPECT_EQ(pipe->GetBitmap(), DM_System ? DM_System->DefaultCatalogGlyph.get() : nullptr);
    EXPECT_EQ(cat.GetItemTypeCaption(8), "Pipe");
    EXPECT_EQ(cat.GetItemTypeCaption(9), "");
    EXPECT_EQ(valve->GetSecondBitmap(), nullptr) << "an item without blocks has no second picture";
}
