// The generic project item of the newer object model: its symbol and catalog link, its state,
// its stored records, its hint and the result item its result record reads into.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "datafw/CatItemKinds.h"
#include "datafw/CustomCat.h"
#include "catalog/DatProjectItem.h"
#include "datafw/LookUp.h"
#include "foundation/EmptyValues.h"
#include "foundation/ObjStream.h"
#include "platform/rtl/TypInfo.h"

namespace {

// A project item that links one catalog item, as the descendants link theirs.
class TLinkedItem : public TDatProjectItem {
public:
    TLinkedItem() = default;
    explicit TLinkedItem(TObjectStream& S) : TDatProjectItem(S) {}
    TCatItem* GetCatItem() override { return Linked; }
    void SetCatItem(TObject* Item) override
    {
        ++LinkChanges;
        Linked = dynamic_cast<TCatItem*>(Item);
    }
    std::string GetD_Description() override { return OwnDescription; }
    std::string GetD_CatSymbol() override { return "CAT-" + FDisplaySymbol; }
    std::string Line() const { return StoredSymbolLine; }

    TCatItem* Linked = nullptr;
    int LinkChanges = 0;
    std::string OwnDescription;
};

// A catalog item that asks the project item back for its display symbol.
class TAskingBackItem : public TSDPCatItem {
public:
    std::string GetDisplaySymbol() override { return Asker ? "via " + Asker->GetR_DisplaySymbol() : "none"; }
    TDatCustomProjectItem* Asker = nullptr;
};

// A descendant that keeps its own catalog symbol, size, description and producer, and a result
// size, through the hooks the base offers.
class TOwnValuesItem : public TDatProjectItem {
public:
    std::string GetD_CatSymbol() override { return Own[0]; }
    void SetD_CatSymbol(const std::string& Value) override { Own[0] = Value; }
    std::string GetD_Size() override { return Own[1]; }
    void SetD_Size(const std::string& Value) override { Own[1] = Value; }
    std::string GetD_Description() override { return Own[2]; }
    void SetD_Description(const std::string& Value) override { Own[2] = Value; }
    std::string GetD_ProducerDisplaySymbol() override { return Own[3]; }
    void SetD_ProducerDisplaySymbol(const std::string& Value) override { Own[3] = Value; }
    std::string GetR_Size() override { return Own[4].empty() ? GetSize() : Own[4]; }
    void SetR_Size(const std::string& Value) override { Own[4] = Value; }

    std::string Own[5];
};

// A result item that stands for a data item.
class TResOfItem : public TResProjectItem {
public:
    TDatCustomProjectItem* GetDataObject() override { return Data; }
    TDatCustomProjectItem* Data = nullptr;
};

class ProjectItem : public ::testing::Test {
protected:
    void SetUp() override
    {
        catItem.SetProdSymbol("VX-20");
        catItem.SetDescription("Valve");
        catItem.SetProducer("ACME");
        catItem.SetTyp(2);
        catItem.SetCat(&catalog);
        types.Add("valves", "Valves of the catalog", 2);
    }

    TCustomCat catalog{nullptr};
    TCustomLookUp types;
    TSDPCatItem catItem;
};

TEST_F(ProjectItem, SymbolIsTrimmedAndARepeatKeepsTheLink)
{
    TLinkedItem item;
    item.SetD_DisplaySymbol("  A1  ");
    EXPECT_EQ(item.GetD_DisplaySymbol(), "A1");
    item.Linked = &catItem;
    item.LinkChanges = 0;
    item.SetD_DisplaySymbol(" A1");
    EXPECT_EQ(item.Linked, &catItem) << "the same symbol changes nothing";
    EXPECT_EQ(item.LinkChanges, 0);
    item.SetSymbol("B2");
    EXPECT_EQ(item.GetD_DisplaySymbol(), "B2");
    EXPECT_EQ(item.Linked, nullptr) << "a new symbol drops the catalog item";
}

TEST_F(ProjectItem, DisplayTextIsStoredWithTheCatalogSymbolWhenTheyDiffer)
{
    struct TCase {
        const char* Display;
        bool Linked;
        std::string Stored;
    };
    const TCase cases[] = {
        {"MY-1", true, "VX-20\tMY-1"},
        {"VX-20", true, "VX-20"},
        {"MY-1", false, "MY-1"},
        {"", true, ""},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Display);
        TLinkedItem item;
        item.SetD_DisplaySymbol(c.Display);
        item.Linked = c.Linked ? &catItem : nullptr;
        item.SetTyp(5);
        item.SetD_State(1);
        item.SetD_Remarks("note");
        TObjectStream s;
        item.Store(s);
        s.SetPosition(0);
        TLinkedItem back(s);
        EXPECT_EQ(back.Line(), c.Stored);
        EXPECT_EQ(back.GetD_DisplaySymbol(), c.Display) << "the part after the tab is the display symbol";
        EXPECT_EQ(back.GetTyp(), 5);
        EXPECT_EQ(back.GetD_State(), 1);
        EXPECT_EQ(back.GetRemarks(), "note");
        EXPECT_EQ(s.GetPosition(), s.GetSize()) << "the whole record is read";
    }
}

TEST_F(ProjectItem, StateByte)
{
    struct TCase {
        int32_t Written;
        int32_t Read;
    };
    const TCase cases[] = {{-5, EmptyInt}, {3, 3}, {0, 0}, {254, 254}, {255, EmptyInt}, {300, EmptyInt},
                           {EmptyInt, EmptyInt}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Written);
        TDatProjectItem item;
        item.SetD_State(c.Written);
        EXPECT_EQ(item.GetD_State(), c.Read);
        EXPECT_EQ(item.GetState(), c.Read);
    }
}

TEST_F(ProjectItem, NewItemsHaveNoResultsAndAChangeDropsThem)
{
    TDatProjectItem item;
    EXPECT_EQ(item.R_Price, EmptyReal);
    EXPECT_EQ(item.GetTyp(), EmptyInt);
    EXPECT_EQ(item.GetD_State(), EmptyInt);
    TResProjectItem result;
    EXPECT_EQ(result.GetTyp(), EmptyInt);
    EXPECT_EQ(result.GetState(), EmptyInt);

    item.R_Price = 120;
    item.R_CatSymbol = "R-1";
    item.Changed();
    EXPECT_EQ(item.R_Price, EmptyReal);
    EXPECT_EQ(item.R_CatSymbol, "");
}

TEST_F(ProjectItem, ValuesComeFromTheCatalogItemWhenLinked)
{
    TLinkedItem item;
    item.SetD_DisplaySymbol("MY-1");
    item.OwnDescription = "own";
    EXPECT_EQ(item.GetDescription(), "own");
    EXPECT_EQ(item.GetProducerSymbol(), "");
    EXPECT_EQ(item.GetTyp(), EmptyInt);
    EXPECT_EQ(item.GetCatalog(), nullptr);
    EXPECT_FALSE(item.HasItemInfo());
    EXPECT_FALSE(item.HasProducer());
    EXPECT_EQ(item.GetR_CatSymbol(), "CAT-MY-1") << "a blank result catalog symbol gives the catalog symbol";
    item.R_CatSymbol = "R-7";
    EXPECT_EQ(item.GetR_CatSymbol(), "R-7");

    item.Linked = &catItem;
    EXPECT_EQ(item.GetDescription(), "Valve");
    EXPECT_EQ(item.GetProducerSymbol(), "ACME");
    EXPECT_EQ(item.GetProducerDisplaySymbol(), "ACME");
    EXPECT_EQ(item.GetCatalog(), &catalog);
    EXPECT_EQ(item.GetTyp(), 2) << "an unset type takes the catalog item's";
    item.Linked = nullptr;
    EXPECT_EQ(item.GetTyp(), 2) << "and keeps it";
    EXPECT_EQ(item.GetPlainCaption(), "MY-1");
}

TEST_F(ProjectItem, ResultSymbolAskedOfTheCatalogItemOnce)
{
    TAskingBackItem asking;
    TLinkedItem item;
    item.SetD_DisplaySymbol("MY-1");
    asking.Asker = &item;
    item.Linked = &asking;
    // The catalog item asks back; the second call gets the plain answer instead of recursing.
    EXPECT_EQ(item.GetR_DisplaySymbol(), "via MY-1");
    item.Linked = nullptr;
    EXPECT_EQ(item.GetR_DisplaySymbol(), "MY-1");
}

TEST_F(ProjectItem, Hint)
{
    TLinkedItem item;
    item.SetD_DisplaySymbol("MY-1");
    EXPECT_EQ(item.GetObjectHint(), "Символ: !BMY-1!b") << "no catalog, no picture prefix";
    item.OwnDescription = "own";
    const TProjectItemPlace place{12.5, -3, "Trasy (1)"};
    EXPECT_EQ(item.GetObjectHint(&place),
              "Символ: !BMY-1!b\r\n\r\nX=12.50\r\nY=-3.00\r\nСлой:  !BTrasy (1)!b\r\nОписание: \r\nown");

    item.Linked = &catItem;
    catalog.ItemsTypeLookUp = &types;
    const std::string prefix = "¤@P" + std::to_string(catalog.GetLiveId()) + ".MY-1¤";
    EXPECT_EQ(item.GetObjectHint(),
              prefix + "Valves of the catalog\r\nСимвол: !BMY-1!b\r\n\r\nПроизводитель: !BACME!b\r\nОписание: \r\nValve");
    catalog.ItemsTypeLookUp = nullptr;
}

TEST_F(ProjectItem, CopyClearAndEmpty)
{
    TDatProjectItem item;
    EXPECT_TRUE(item.IsEmpty());
    item.SetD_DisplaySymbol("P-1");
    item.SetTyp(4);
    item.SetD_State(2);
    item.SetD_Remarks("r");
    item.R_Price = 10;
    item.R_CatSymbol = "C";
    EXPECT_FALSE(item.IsEmpty());
    TStreamableObject* target = new TDatProjectItem;
    item.GetCopy(target);
    std::unique_ptr<TDatProjectItem> copy(dynamic_cast<TDatProjectItem*>(target));
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->GetD_DisplaySymbol(), "P-1");
    EXPECT_EQ(copy->GetTyp(), 4);
    EXPECT_EQ(copy->GetD_State(), 2);
    EXPECT_EQ(copy->GetRemarks(), "r");
    EXPECT_EQ(copy->R_Price, 10);
    EXPECT_EQ(copy->R_CatSymbol, "C");

    item.Clear();
    EXPECT_EQ(item.GetD_DisplaySymbol(), "");
    EXPECT_EQ(item.GetD_State(), EmptyInt);
    EXPECT_EQ(item.GetRemarks(), "");
    EXPECT_EQ(item.GetTyp(), EmptyInt);
    EXPECT_TRUE(item.IsEmpty());

    TResProjectItem result;
    EXPECT_TRUE(result.IsEmpty());
    result.Remarks = "x";
    EXPECT_FALSE(result.IsEmpty());
}

TEST_F(ProjectItem, ResultRecordReadsIntoAResultItem)
{
    TLinkedItem item;
    item.SetD_DisplaySymbol("MY-1");
    item.SetTyp(6);
    item.SetD_State(3);
    item.SetD_Remarks("rem");
    item.R_Price = 99.5;
    TObjectStream s;
    item.StoreVersioned(s);
    s.SetPosition(0);
    TResProjectItem result(s, TLoadVersioned{});
    EXPECT_EQ(s.GetPosition(), s.GetSize());
    EXPECT_EQ(result.DisplaySymbol, "MY-1");
    EXPECT_EQ(result.ItemPrice, 99.5);
    EXPECT_EQ(result.GetTyp(), 6);
    EXPECT_EQ(result.GetState(), 3);
    EXPECT_EQ(result.GetRemarks(), "rem");
    EXPECT_EQ(result.GetCatSymbol(), "CAT-MY-1");

    // A result item saved and read again keeps its values.
    TObjectStream again;
    result.Store(again);
    again.SetPosition(0);
    TResProjectItem back(again);
    EXPECT_EQ(back.DisplaySymbol, "MY-1");
    EXPECT_EQ(back.GetState(), 3);
    EXPECT_EQ(back.CatSymbol, "CAT-MY-1");
}

TEST_F(ProjectItem, DataPropertiesByName)
{
    TLinkedItem item;
    SetPropValue(&item, "D_DisplaySymbol", "  P-7 ");
    EXPECT_EQ(GetPropValue(&item, "D_DisplaySymbol").AsString(), "P-7");
    EXPECT_EQ(GetPropValue(&item, "DisplaySymbol").AsString(), "P-7");
    EXPECT_EQ(GetPropValue(&item, "R_DisplaySymbol").AsString(), "P-7");
    EXPECT_EQ(GetPropValue(&item, "R_Price").AsDouble(), EmptyReal) << "a new item has no results";
    EXPECT_EQ(GetPropValue(&item, "R_ItemPrice").AsDouble(), 0);

    struct TStateCase {
        int32_t Written;
        int32_t Read;
    };
    for (const TStateCase& c : {TStateCase{-5, EmptyInt}, {3, 3}, {300, EmptyInt}}) {
        SCOPED_TRACE(c.Written);
        SetPropValue(&item, "D_State", c.Written);
        EXPECT_EQ(GetPropValue(&item, "D_State").AsInteger(), c.Read);
        EXPECT_EQ(item.GetState(), c.Read);
    }
    item.SetD_Remarks("rem");
    EXPECT_EQ(GetPropValue(&item, "Remarks").AsString(), "rem");

    // The result catalog symbol is kept trimmed; blank, the catalog symbol answers.
    EXPECT_EQ(GetPropValue(&item, "CatSymbol").AsString(), "CAT-P-7");
    SetPropValue(&item, "R_CatSymbol", " RC-1 ");
    EXPECT_EQ(GetPropValue(&item, "R_CatSymbol").AsString(), "RC-1");
    SetPropValue(&item, "R_CatSymbol", "  ");
    EXPECT_EQ(GetPropValue(&item, "R_CatSymbol").AsString(), "CAT-P-7");

    // Linked, the catalog item's values answer.
    item.Linked = &catItem;
    EXPECT_EQ(GetPropValue(&item, "Description").AsString(), "Valve");
    EXPECT_EQ(GetPropValue(&item, "R_Description").AsString(), "Valve");
    EXPECT_EQ(GetPropValue(&item, "ProducerSymbol").AsString(), "ACME");
    EXPECT_EQ(GetPropValue(&item, "ProducerDisplaySymbol").AsString(), catItem.GetDisplayProducer());
    EXPECT_EQ(GetPropValue(&item, "R_ProducerDisplaySymbol").AsString(), catItem.GetDisplayProducer());
}

TEST_F(ProjectItem, OwnValueWritesReachTheDescendantsHooks)
{
    struct TCase {
        const char* Written;
        const char* Read;
    };
    const TCase cases[] = {{"D_CatSymbol", "CatSymbol"},
                           {"D_Size", "Size"},
                           {"D_Description", "Description"},
                           {"D_ProducerDisplaySymbol", "ProducerDisplaySymbol"},
                           {"R_Size", "R_Size"}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Written);
        TOwnValuesItem own;
        SetPropValue(&own, c.Written, "v1");
        EXPECT_EQ(GetPropValue(&own, c.Read).AsString(), "v1");
        TDatProjectItem plain;
        EXPECT_NO_THROW(SetPropValue(&plain, c.Written, "v1")) << "the base takes the write and keeps nothing";
        EXPECT_EQ(GetPropValue(&plain, c.Written).AsString(), "");
    }
    TOwnValuesItem own;
    own.SetD_Size("20");
    own.SetD_Description("own text");
    EXPECT_EQ(GetPropValue(&own, "R_Size").AsString(), "20") << "the result size is the size until written";
    EXPECT_EQ(GetPropValue(&own, "R_Description").AsString(), "own text");
    SetPropValue(&own, "R_Description", "x");
    EXPECT_EQ(GetPropValue(&own, "R_Description").AsString(), "own text") << "the base ignores the write";
}

TEST_F(ProjectItem, ResultPropertiesByName)
{
    TResOfItem result;
    result.DisplaySymbol = "R-1";
    result.CatSymbol = "C-1";
    result.Remarks = "rem";
    EXPECT_EQ(GetPropValue(&result, "DisplaySymbol").AsString(), "R-1");
    EXPECT_EQ(GetPropValue(&result, "CatSymbol").AsString(), "C-1");
    EXPECT_EQ(GetPropValue(&result, "Remarks").AsString(), "rem");
    EXPECT_EQ(GetPropValue(&result, "Description").AsString(), "") << "no data object, no catalog item";
    SetPropValue(&result, "ItemPrice", 12.5);
    EXPECT_EQ(result.ItemPrice, 12.5);
    SetPropValue(&result, "State", 3);
    EXPECT_EQ(GetPropValue(&result, "State").AsInteger(), 3);
    SetPropValue(&result, "State", 300);
    EXPECT_EQ(GetPropValue(&result, "State").AsInteger(), EmptyInt) << "outside a byte stores unset";

    TLinkedItem data;
    data.Linked = &catItem;
    result.Data = &data;
    EXPECT_EQ(GetPropValue(&result, "Description").AsString(), "Valve") << "the data object answers";
    EXPECT_EQ(GetPropValue(&result, "ProducerDisplaySymbol").AsString(), catItem.GetDisplayProducer());
}

} // namespace
