// Text fields over catalog items: the item types a catalog look-up's sub-look-up admits, the
// block that draws the value, a look-up shared by fields of different catalogs, and the running
// check that handlers see.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

#include "datafw/CatItemKinds.h"
#include "datafw/CatLookUp.h"
#include "datafw/CustomCat.h"
#include "common/TestUtil.h"
#include "datafw/JwDBLookUp.h"
#include "datafw/JwDBString.h"
#include "datafw/LookUp.h"
#include "datafw/LookUpGroup.h"
#include "foundation/IntSets.h"
#include "foundation/TextToValue.h"
#include "JwTestFields.h"

namespace {

using JwCatalogItems = TStringFieldTest;

// An item drawn by a block of its own.
class TBlockDrawnItem : public TSDPCatItem {
public:
    TBlockDrawnItem(const std::string& Symbol, int32_t Type)
    {
        SetSymbol(Symbol);
        SetTyp(static_cast<uint16_t>(Type));
    }
    TCatItem* GetBlockItem() override { return Block.get(); }
    std::unique_ptr<TSDPCatItem> Block = std::make_unique<TSDPCatItem>();
};

struct TTwoTypeCatalog {
    TTwoTypeCatalog()
    {
        Cat.Caption = "Valves";
        Types.Add("Ball valve", {}, 7);
        Types.Add("Check valve", {}, 8);
        Cat.ItemsTypeLookUp = &Types;
        Cat.AddItem(Ball = new TBlockDrawnItem("B-1", 7), false);
        Cat.AddItem(Check = new TBlockDrawnItem("C-1", 8), false);
        Sub.SetLookUp(&Types);
        Sub.AddId(7);
    }
    TLookUp Types{nullptr};
    TCat Cat{nullptr};
    TSubLookUp Sub{nullptr};
    TBlockDrawnItem* Ball;
    TBlockDrawnItem* Check;
};

TEST_F(JwCatalogItems, ASubLookUpAdmitsOnlyItsItemTypes)
{
    TTwoTypeCatalog c;
    TCatLookUp lookUp(nullptr);
    lookUp.SetCat(&c.Cat);
    lookUp.SetOnlyProducers({"ACME"});
    Field->SetLookUp(&lookUp);
    EXPECT_EQ(Field->CheckText("c-1", false, false), 0) << "without a sub-look-up every type passes";
    EXPECT_EQ(Field->GetSubSet(), nullptr);
    EXPECT_EQ(Field->GetOnlyProducers(), nullptr);

    lookUp.SetSubLookUp(&c.Sub);
    ASSERT_NE(Field->GetSubSet(), nullptr);
    EXPECT_TRUE(Field->GetSubSet()->Contains(7));
    ASSERT_NE(Field->GetOnlyProducers(), nullptr);
    EXPECT_EQ(*Field->GetOnlyProducers(), std::vector<std::string>{"ACME"});

    EXPECT_EQ(Field->CheckText("b-1", false, false), 0);
    EXPECT_EQ(Field->CheckText("x-1", false, false), ckNoItem);
    EXPECT_EQ(Field->CheckText("c-1", false, false), ckItemNotHere);
    EXPECT_EQ(CheckResult->InputText, "C-1!b - !BCheck valve!b");
    EXPECT_EQ(CheckResult->CatalogName, "Valves");
    EXPECT_EQ(CheckResult->Level, 4);
    EXPECT_EQ(SilentLogText().size(), LogStart);
    EXPECT_EQ(Field->CheckText("c-1", false, true), ckItemNotHere);
    EXPECT_NE(SilentLogText().find("C-1", LogStart), std::string::npos) << SilentLogText().substr(LogStart);

    Field->SetLookUp(nullptr);
    EXPECT_EQ(Field->GetSubSet(), nullptr);
}

TEST_F(JwCatalogItems, TheValueIsDrawnByItsCatalogItemsBlock)
{
    TTwoTypeCatalog c;
    Field->SetCat(&c.Cat);
    const auto id = [](TObject* o) { return static_cast<int64_t>(reinterpret_cast<intptr_t>(o)); };
    Field->SetText("b-1");
    EXPECT_EQ(Field->GetGlyphObject(), c.Ball->Block.get());
    EXPECT_EQ(Field->GetGlyphId2(), id(c.Ball->Block.get()));
    Field->SetText("none");
    EXPECT_EQ(Field->GetGlyphObject(), nullptr);
    EXPECT_EQ(Field->GetGlyphId2(), -1);
    // Without a value the record's own catalog item draws.
    Rec->SetLinkedObject(c.Check);
    EXPECT_EQ(Field->GetGlyphObject(), c.Check->Block.get());
    Rec->SetLinkedObject(nullptr);
    // A handler's id comes first.
    Field->OnGetGlyph = [](TCustomJwField*, bool OnlyId, TBitmap*&, int64_t& Id, bool&) {
        EXPECT_TRUE(OnlyId);
        Id = 42;
    };
    EXPECT_EQ(Field->GetGlyphId2(), 42);
    Field->OnGetGlyph = nullptr;
    Field->SetCat(nullptr);
}

TEST(JwCatalogLookUps, ASharedLookUpShowsTheCatalogOfTheFieldMakingItsText)
{
    TTwoTypeCatalog pumps, valves;
    TCat empty(nullptr);
    TComponent root(nullptr);
    TCatLookUp lookUp(&root);
    auto* first = new TDataLookUpField(&root);
    auto* second = new TDataLookUpField(&root);
    first->SetLookUp(&lookUp);
    second->SetLookUp(&lookUp);
    first->SetCat(&pumps.Cat);
    second->SetCat(&valves.Cat);
    EXPECT_EQ(lookUp.GetCat(), &valves.Cat);
    first->GetAsString();
    EXPECT_EQ(lookUp.GetCat(), &pumps.Cat);
    std::string text;
    second->ValueToText(text, true);
    EXPECT_EQ(lookUp.GetCat(), &valves.Cat);
    // An empty catalog does not take a look-up that shows nothing either.
    auto* third = new TDataLookUpField(&root);
    TCatLookUp bare(&root);
    third->SetLookUp(&bare);
    third->SetCat(&empty);
    third->GetAsString();
    EXPECT_EQ(bare.GetCat(), nullptr);
}

TEST(JwCatalogLookUps, AFieldOutlivesItsCatalog)
{
    TComponent root(nullptr);
    auto* field = new TDataStringField(&root);
    {
        TTwoTypeCatalog c;
        field->SetCat(&c.Cat);
        EXPECT_EQ(c.Cat.FieldCount(), 1);
    }
    EXPECT_EQ(field->GetCat(), nullptr);
    field->SetText("b-1");
    EXPECT_EQ(field->CheckText("b-1", false, false), 0) << "without a catalog every text passes";
}

TEST_F(JwCatalogItems, HandlersSeeTheCheckRunning)
{
    bool seen = false;
    Field->OnCheckText = [&](TCustomJwField* Sender, bool, bool, const std::string& Text, uint8_t& Result, bool&) {
        seen = Sender->IsChecking();
        if (Text == "throw") throw std::runtime_error("broken handler");
        Result = 0;
    };
    EXPECT_FALSE(Field->IsChecking());
    EXPECT_EQ(Field->CheckText("a", true, false), 0);
    EXPECT_TRUE(seen);
    EXPECT_FALSE(Field->IsChecking());
    EXPECT_THROW(Field->CheckTextRequired("throw", false), std::runtime_error);
    EXPECT_FALSE(Field->IsChecking()) << "a failing handler leaves no check running";
    Field->OnCheckText = nullptr;
}

}  // namespace
