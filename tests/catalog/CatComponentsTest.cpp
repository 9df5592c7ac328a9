// Catalog components: chains, freeing in dependency order, attaching, copies, replacer entries.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "CatTestItems.h"
#include "datafw/CatCollection.h"
#include "datafw/CustomCat.h"
#include "datafw/ReplacerCat.h"
#include "graph/VectPicture.h"

namespace {

std::vector<std::string> CatCompFreed;

// An item that uses another item, and leaves it when it goes; it records its going.
class TCatCompItem : public TCatTestItem {
public:
    explicit TCatCompItem(const std::string& Symbol) { SetSymbol(Symbol); }
    ~TCatCompItem() override
    {
        CatCompFreed.push_back(GetSymbol() + (CatReleaseEnabled ? "+" : "-"));
        if (Uses) Uses->RemoveUser(this);
    }
    void AfterAddToCat(TCustomCat* Cat) override { SortedWhenAttached = Cat->GetSortMode() == 1; }
    void GetCopy(TStreamableObject*& Target) const override
    {
        if (!Target) Target = new TCatCompItem(std::string());
        TCatTestItem::GetCopy(Target);
    }
    TCatItem* Uses = nullptr;
    bool SortedWhenAttached = false;
};

std::vector<std::string> CatCompSymbols(TCustomCat& Cat)
{
    std::vector<std::string> out;
    for (int32_t i = 0; i < Cat.GetCount(); ++i) out.push_back(Cat.GetItem(i)->GetSymbol());
    return out;
}

}  // namespace

TEST(CatComponents, ChainItemsContinueIntoTheLinkedCatalog)
{
    TCat own(nullptr), linked(nullptr);
    own.AddItem(new TCatCompItem("A"), false);
    own.AddItem(new TCatCompItem("B"), false);
    auto* c = new TCatCompItem("C");
    linked.AddItem(c, false);
    linked.AddItem(new TCatCompItem("D"), false);
    own.SetLinkedCat(&linked);
    EXPECT_EQ(own.GetChainItem(1)->GetSymbol(), "B");
    EXPECT_EQ(own.GetChainItem(2), c);
    EXPECT_EQ(own.GetChainItem(4), nullptr);
    EXPECT_EQ(own.IndexOfChain(c), 2);
    EXPECT_EQ(c->GetCat(), &linked);
    CatCompFreed.clear();
}

TEST(CatComponents, ALinkedCatalogTakesTheHandlersItLacks)
{
    TCat own(nullptr), bare(nullptr), equipped(nullptr);
    std::string calls;
    own.OnGetFormEx = [&](TComponent*, TCatDisplayMode, TCatItem*, TCustomCatItemForm0*&) { calls += "own-form "; };
    own.OnItemSelChange = [&](TObject*, TCatItem*, bool) { calls += "own-sel "; };
    own.OnGetDocItems = [&](TObject*, TCatItem*, TObjectCollection*&) { calls += "own-docs "; };
    equipped.OnGetFormEx = [&](TComponent*, TCatDisplayMode, TCatItem*, TCustomCatItemForm0*&) { calls += "eq-form "; };

    own.SetLinkedCat(&bare);
    TCustomCatItemForm0* form = nullptr;
    TObjectCollection* docs = nullptr;
    ASSERT_TRUE(bare.OnGetFormEx && bare.OnItemSelChange && bare.OnGetDocItems);
    bare.OnGetFormEx(nullptr, TCatDisplayMode{}, nullptr, form);
    bare.OnItemSelChange(nullptr, nullptr, false);
    bare.OnGetDocItems(nullptr, nullptr, docs);
    EXPECT_EQ(calls, "own-form own-sel own-docs ");

    calls.clear();
    own.SetLinkedCat(&equipped);
    equipped.OnGetFormEx(nullptr, TCatDisplayMode{}, nullptr, form);
    equipped.OnItemSelChange(nullptr, nullptr, false);
    EXPECT_EQ(calls, "eq-form own-sel ");
}

TEST(CatComponents, FreeItemsFreesUnusedItemsFirst)
{
    CatCompFreed.clear();
    {
        TCat cat(nullptr);
        auto* user = new TCatCompItem("A");
        auto* used = new TCatCompItem("B");
        used->AddUser(user);
        user->Uses = used;
        cat.AddItem(user, false);
        cat.AddItem(used, false);
        cat.DoItemSelChange(used, false);
        EXPECT_EQ(cat.GetCurrentItem(), used);
        cat.FreeItems();
        EXPECT_EQ(cat.GetCount(), 0);
        EXPECT_EQ(cat.GetCurrentItem(), nullptr);
    }
    // The user goes in the first pass, the item it used in the second; the release switch is
    // off meanwhile and on again afterwards.
    EXPECT_EQ(CatCompFreed, (std::vector<std::string>{"A-", "B-"}));
    EXPECT_TRUE(CatReleaseEnabled);
}

TEST(CatComponents, AttachItemsSortsOnlyLargerUnsortedCatalogsForTheWhile)
{
    for (int n : {10, 11}) {
        TCat cat(nullptr);
        cat.SetSortMode(0);
        std::vector<std::string> order;
        for (int i = n; i > 0; --i) {
            order.push_back("S" + std::to_string(100 + i));
            cat.AddItem(new TCatCompItem(order.back()), false);
        }
        cat.AttachItems();
        EXPECT_EQ(CatCompSymbols(cat), order) << n;
        EXPECT_EQ(cat.GetSortMode(), 0) << n;
        for (int32_t i = 0; i < cat.GetCount(); ++i) {
            EXPECT_EQ(cat.GetItem(i)->GetCat(), &cat);
            EXPECT_EQ(static_cast<TCatCompItem*>(cat.GetItem(i))->SortedWhenAttached, n >= 11) << n;
        }
    }
    CatCompFreed.clear();
}

TEST(CatComponents, CloneToCopiesTheItemsIntoACatalogOfTheSameClass)
{
    TCat cat(nullptr);
    cat.Id = 7;
    cat.HelpContext = 42;
    cat.AddItem(new TCatCompItem("B"), false);
    cat.AddItem(new TCatCompItem("A"), false);
    TCustomCat* copy = new TCat(nullptr);
    cat.CloneTo(copy);
    ASSERT_NE(dynamic_cast<TCat*>(copy), nullptr);
    EXPECT_EQ(copy->Id, 7);
    EXPECT_EQ(copy->HelpContext, 42);
    EXPECT_EQ(CatCompSymbols(*copy), (std::vector<std::string>{"A", "B"}));
    EXPECT_NE(copy->GetItem(0), cat.GetItem(0));
    EXPECT_EQ(copy->GetItem(0)->GetCat(), copy);
    EXPECT_EQ(cat.GetItem(0)->GetCat(), &cat);
    delete copy;
    TReplacerCat replacer(nullptr);
    replacer.AddItem("x", "y");
    TCustomCat* replacerCopy = nullptr;
    replacer.CloneTo(replacerCopy);
    EXPECT_NE(dynamic_cast<TReplacerCat*>(replacerCopy), nullptr);
    EXPECT_EQ(replacerCopy->GetSortMode(), 0);
    delete replacerCopy;
    CatCompFreed.clear();
}

TEST(CatComponents, ReplacerEntriesApplyToEachPart)
{
    TReplacerCat cat(nullptr);
    cat.AddItem("ABC", "XYZ");
    std::string result;
    ReplaceByCat(&cat, "abc|abc", result);
    EXPECT_EQ(result, "XYZ\tXYZ");
}

TEST(CatComponents, UsageDataModeReadsNothing)
{
    TCat cat(nullptr);
    cat.AddItem(new TCatCompItem("KEEP"), false);
    CatUsageDataMode = true;
    EXPECT_FALSE(cat.LoadFromFile("/nonexistent/cat.file", nullptr, 1, true));
    CatUsageDataMode = false;
    EXPECT_EQ(CatCompSymbols(cat), std::vector<std::string>{"KEEP"});
    CatCompFreed.clear();
}

TEST(CatComponents, BlockItemLeftWithoutUsersFreesItselfUnlessReleaseIsOff)
{
    TCat cat(nullptr);
    TCatTestUser user;
    auto* block = new TCatBlockItem;
    cat.AddItem(block, false);
    block->AddUser(&user);
    CatReleaseEnabled = false;
    block->RemoveUser(&user);
    CatReleaseEnabled = true;
    EXPECT_EQ(cat.GetCount(), 1) << "released in bulk: it stays";
    block->AddUser(&user);
    block->RemoveUser(&user);
    EXPECT_EQ(cat.GetCount(), 0);
    auto* fixed = new TCatBlockItem;
    fixed->SetPredefinied(true);
    cat.AddItem(fixed, false);
    fixed->RemoveUser(&user);
    EXPECT_EQ(cat.GetCount(), 1);
    // Mirror variants.
    TCatBlockItem mirrored;
    fixed->VariantH = &mirrored;
    EXPECT_EQ(fixed->GetMirrorVariant(true, false), &mirrored);
    EXPECT_EQ(fixed->GetMirrorVariant(false, true), fixed);
    EXPECT_EQ(fixed->GetMirrorVariant(false, false), fixed);
}
