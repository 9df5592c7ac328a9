// The look-up over a catalog: what it counts and hands out, its chosen list, how it stores the
// list with a look-up group and which chooser a pull-down opens.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "CatTestItems.h"
#include "datafw/CatLookUp.h"
#include "datafw/CustomCat.h"
#include "controls/EditTestUtil.h"
#include "datafw/LookUpGroup.h"
#include "datafw/LookUpList.h"
#include "foundation/LiveObjects.h"
#include "foundation/ObjStream.h"
#include "foundation/SharedUtils.h"
#include "foundation/TestSeam.h"

namespace {

TCatTestItem* CatLookUpItem(TCustomCat& Cat, const std::string& Symbol, int32_t Typ = 1)
{
    auto* item = new TCatTestItem;
    item->SetSymbol(Symbol);
    item->SetTyp(Typ);
    item->SetDescription("about " + Symbol);
    Cat.AddItem(item, false);
    return item;
}

// Answers the catalog dialogs for the test and records what they were asked.
struct TCatLookUpDialogs {
    explicit TCatLookUpDialogs(std::string Answer)
    {
        TestSeam().CatDialog = [this, Answer](TCustomCat* Cat, TControl*, const std::string& Text) {
            Asked.push_back(Cat->Caption + ":" + Text);
            return Answer;
        };
    }
    ~TCatLookUpDialogs() { TestSeam().CatDialog = nullptr; }
    std::vector<std::string> Asked;
};

std::vector<std::string> CatLookUpCaptions(const TCatLookUp& LookUp)
{
    std::vector<std::string> out;
    for (int i = 0; i < LookUp.Count(); ++i) out.push_back(LookUp.GetItem(i)->Caption);
    return out;
}

} // namespace

TEST(CatLookUp, CountsAndHandsOutTheCatalogChainOrTheChosenList)
{
    TCat cat(nullptr), linked(nullptr);
    CatLookUpItem(cat, "P2");
    CatLookUpItem(cat, "P1");
    CatLookUpItem(linked, "L1");
    cat.SetLinkedCat(&linked);
    TCatLookUp lookUp;
    EXPECT_EQ(lookUp.Count(), 0) << "no catalog";
    lookUp.SetCat(&cat);
    EXPECT_EQ(lookUp.Count(), 2) << "the catalog's own count";
    EXPECT_EQ(lookUp.GetItem(1)->Caption, "P2");
    EXPECT_EQ(lookUp.GetItem(2)->Caption, "L1") << "past the catalog into its linked catalog";
    EXPECT_EQ(lookUp.GetItem(3), nullptr) << "past the last catalog";
    EXPECT_EQ(lookUp.GetItem(0), lookUp.GetItem(1)) << "one cursor item serves every call";

    // Default entries of item types come first.
    TCatTestItem* typeItem = CatLookUpItem(linked, "Valve", 7);
    lookUp.SetTypeItems({typeItem});
    lookUp.BuildDefaultItems();
    ASSERT_EQ(lookUp.ExtraCount(), 1);
    EXPECT_EQ(lookUp.Count(), 3);
    EXPECT_EQ(lookUp.GetItem(0)->GetId(), 7);
    EXPECT_EQ(lookUp.GetItem(0)->Caption, "Valve!c");
    EXPECT_EQ(lookUp.GetItem(1)->Caption, "P1");

    lookUp.AddChosenSymbol("L1");
    EXPECT_EQ(lookUp.Count(), 2) << "the chosen list replaces the catalog";
    EXPECT_EQ(CatLookUpCaptions(lookUp), (std::vector<std::string>{"Valve!c", "L1"}));
    lookUp.SetCat(&linked);
    EXPECT_EQ(lookUp.ChosenCount(), 0) << "another catalog empties the chosen list";
    lookUp.SetCat(nullptr);
}

TEST(CatLookUp, TheChosenListKeepsDisplaySymbolOrderWithoutDuplicates)
{
    TCat cat(nullptr);
    TCatTestItem* b = CatLookUpItem(cat, "b");
    CatLookUpItem(cat, "A");
    CatLookUpItem(cat, "C");
    TCatLookUp lookUp;
    lookUp.SetCat(&cat);
    lookUp.AddSymbols({"b", "A", "C", "a", "missing"});
    lookUp.AddChosenItem(b);
    lookUp.AddChosenItem(nullptr);
    ASSERT_EQ(lookUp.ChosenCount(), 3);
    EXPECT_EQ(lookUp.ChosenText(0), "A");
    EXPECT_EQ(lookUp.ChosenText(1), "b");
    EXPECT_EQ(lookUp.ChosenText(2), "C");

    // An item that left the catalog drops out at the next check.
    cat.FreeItem(b);
    lookUp.Revalidate();
    ASSERT_EQ(lookUp.ChosenCount(), 2);
    EXPECT_EQ(lookUp.ChosenText(1), "C");
    lookUp.Clear();
    EXPECT_EQ(lookUp.ChosenCount(), 0);
}

TEST(CatLookUp, TheChosenListIsStoredWithTheGroupAndLostItemsDropOut)
{
    TComponent root(nullptr);
    auto* group = new TLookUpGroup(&root);
    TCat cat(nullptr);
    CatLookUpItem(cat, "A");
    TCatTestItem* b = CatLookUpItem(cat, "B", 4);
    auto* lookUp = new TCatLookUp(&root);
    lookUp->SetName("LU_Cat");
    lookUp->SetLookUpGroup(group);
    lookUp->SetCat(&cat);
    lookUp->AddSymbols({"B", "A"});
    lookUp->RememberedText = "B";
    TObjectStream s;
    group->StoreSelections(s);
    s.WriteInteger(4242);

    // The same block read where item B is gone.
    cat.FreeItem(b);
    TComponent other(nullptr);
    auto* group2 = new TLookUpGroup(&other);
    auto* lookUp2 = new TCatLookUp(&other);
    lookUp2->SetName("LU_Cat");
    lookUp2->SetLookUpGroup(group2);
    lookUp2->SetCat(&cat);
    s.SetPosition(0);
    group2->LoadSelections(s);
    EXPECT_EQ(s.ReadInteger(), 4242) << "the whole block was read";
    EXPECT_EQ(lookUp2->RememberedText, "B");
    ASSERT_EQ(lookUp2->ChosenCount(), 1);
    EXPECT_EQ(lookUp2->ChosenText(0), "A");
    lookUp2->ItemType = 9;
    EXPECT_EQ(lookUp2->GetValue(), 9) << "the current symbol names no item";
    lookUp2->RememberedText = "A";
    EXPECT_EQ(lookUp2->GetValue(), 1);
    lookUp->SetCat(nullptr);
    lookUp2->SetCat(nullptr);
}

TEST(CatLookUp, ItemAnswersNameTheCatalogByItsLiveNumber)
{
    TCat cat(nullptr);
    TCatTestItem* item = CatLookUpItem(cat, "P1", 3);
    item->SetProducer("Maker");
    TCatLookUp lookUp;
    lookUp.SetCat(&cat);
    const TCustomLookUpItem* entry = lookUp.GetItem(0);
    const std::string hint = entry->GetHint();
    const std::string prefix = "¤@" + UIntToText(cat.GetLiveId()) + ".";
    ASSERT_EQ(hint.rfind(prefix, 0), 0u) << hint;
    EXPECT_EQ(FindLiveObject(cat.GetLiveId()), &cat) << "the number resolves to the catalog";
    EXPECT_NE(hint.find("¤!BP1!b\r\nabout P1"), std::string::npos) << hint;
    EXPECT_EQ(entry->GetId(), 3) << "the type index";
    EXPECT_EQ(entry->GetIdStr(), "P1");
    cat.CRC32Search = true;
    EXPECT_EQ(lookUp.GetItem(0)->GetId(), static_cast<int32_t>(StrCrc32("P1"))) << "the symbol's checksum";

    uint32_t goneId = 0;
    {
        TCat gone(nullptr);
        goneId = gone.GetLiveId();
    }
    EXPECT_EQ(FindLiveObject(goneId), nullptr) << "a number of a freed catalog names nothing";
    lookUp.SetCat(nullptr);
}

TEST(CatLookUp, ItemPicturesComeFromTheHandlerThePicturesCatalogOrTheGlyph)
{
    // A catalog item that draws itself.
    struct TDrawnItem : TCatTestItem {
        TCatItem* GetBlockItem() override { return this; }
    };
    auto pictures = std::make_unique<TCat>(nullptr);
    auto* kept = new TDrawnItem;
    kept->SetSymbol("B1");
    kept->SetPredefinied(true);
    pictures->AddItem(kept, false);
    auto* own = new TDrawnItem;
    own->SetSymbol("B2");
    pictures->AddItem(own, false);
    TLookUp lookUp(nullptr);
    TBitmap glyph;
    TCustomLookUpItem& b1 = lookUp.Add("Valve");
    b1.SetIdStr("B1");
    TCustomLookUpItem& b2 = lookUp.Add("Pump");
    b2.SetIdStr("B2");
    b2.Glyph = &glyph;
    TCustomLookUpItem& none = lookUp.Add("Tee");
    none.SetIdStr("NONE");
    none.Glyph = &glyph;
    EXPECT_EQ(b1.GetPicture(), nullptr) << "no pictures catalog, no glyph";
    EXPECT_EQ(b2.GetPicture(), &glyph);

    lookUp.SetPicturesCat(pictures.get());
    EXPECT_EQ(b1.GetPicture(), kept);
    EXPECT_EQ(b2.GetPicture(), own);
    EXPECT_EQ(none.GetPicture(), &glyph) << "an id the catalog lacks shows the glyph";

    // A handler answers first unless it leaves the default to the item.
    TBitmap handed;
    bool useDefault = false;
    std::vector<bool> onlyIds;
    lookUp.OnGetPicture = [&](TObject*, bool OnlyID, TCustomLookUpItem*, TObject*& Picture, int64_t&, bool& Default) {
        onlyIds.push_back(OnlyID);
        Picture = &handed;
        Default = useDefault;
    };
    EXPECT_EQ(b1.GetPicture(), &handed);
    useDefault = true;
    EXPECT_EQ(b1.GetPicture(), kept);
    EXPECT_EQ(onlyIds, (std::vector<bool>{false, false}));
    lookUp.OnGetPicture = nullptr;
    lookUp.OnGetGlyph = [&](TObject*, bool, TCustomLookUpItem* Item, TBitmap*& Glyph, int64_t&, bool&) {
        if (Item == &none) Glyph = &handed;
    };
    EXPECT_EQ(none.GetGlyph(), &handed);
    EXPECT_EQ(b2.GetGlyph(), &glyph) << "a handler that hands nothing leaves the item's own";
    lookUp.OnGetGlyph = nullptr;

    // Only the predefined item's picture is remembered; a freed catalog is forgotten.
    pictures.reset();
    EXPECT_EQ(lookUp.GetPicturesCat(), nullptr);
    EXPECT_EQ(b2.GetPicture(), &glyph);
    EXPECT_EQ(b1.GetPicture(), nullptr) << "no picture of the freed catalog survives";
}

TEST(CatLookUp, LongChosenListsOpenTheCatalogsDialog)
{
    TCat cat(nullptr);
    cat.Caption = "Pumps";
    for (int i = 0; i < 61; ++i) CatLookUpItem(cat, "P" + std::to_string(100 + i));
    TCatLookUp lookUp;
    lookUp.SetCat(&cat);
    std::vector<std::string> set;
    const TSetTextEvent onSet = [&](TObject*, const std::string& Text, const std::string&) { set.push_back(Text); };

    struct Case {
        int Chosen;
        bool Dialog;
    } cases[] = {{61, true}, {0, true}};
    for (const Case& c : cases) {
        lookUp.Clear();
        for (int i = 0; i < c.Chosen; ++i) lookUp.AddChosenSymbol("P" + std::to_string(100 + i));
        ASSERT_EQ(lookUp.ChosenCount(), c.Chosen);
        TCatLookUpDialogs dialogs("P105");
        set.clear();
        lookUp.PullDown(nullptr, rsCaption, onSet, "P1");
        EXPECT_EQ(dialogs.Asked.size(), c.Dialog ? 1u : 0u) << c.Chosen;
        if (c.Dialog) {
            EXPECT_EQ(dialogs.Asked[0], "Pumps:P1");
            EXPECT_EQ(set, std::vector<std::string>{"P105"}) << c.Chosen;
        }
    }
    lookUp.SetCat(nullptr);
}

// Up to 60 chosen entries open the pop-up list (61 open the dialog, above); closing the form
// with the list open must leave nothing behind.
TEST(CatLookUp, ChosenListsOfUpToSixtyOpenThePopUpList)
{
    TCat cat(nullptr);
    for (int i = 0; i < 60; ++i) CatLookUpItem(cat, "P" + std::to_string(100 + i));
    TCatLookUp lookUp;
    lookUp.SetCat(&cat);
    for (int i = 0; i < 60; ++i) lookUp.AddChosenSymbol("P" + std::to_string(100 + i));
    TEditForm f;
    auto* edit = f.Add<TEdit>(8, 150);
    f.Show();
    edit->SetFocus();
    TCatLookUpDialogs dialogs("P105");
    lookUp.PullDown(edit, rsCaption, nullptr, "P1");
    EXPECT_TRUE(dialogs.Asked.empty());
    ASSERT_NE(CurrentLookUpList(), nullptr);
    EXPECT_EQ(lookUp.Count(), 60);
}
