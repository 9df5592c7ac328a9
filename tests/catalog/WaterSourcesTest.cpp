// Water sources and their series: the kinds of water a type gives, a series taking its type and
// properties from its sources, an unknown source reported, and the stored records.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "catalog/CatSeriesItems.h"
#include "datafw/CustomCat.h"
#include "catalogs/CatWaterSources.h"
#include "foundation/ErrorsWriter.h"
#include "foundation/ObjStream.h"

TEST(WaterSources, TheTypeGivesTheKindsOfWater)
{
    struct Case {
        int32_t Typ;
        bool CW, HW, Cyr;
    };
    const Case cases[] = {{wsReplacer, false, false, false}, {wsColdWater, true, false, false},
                          {wsHotWater, false, true, false},  {wsCirculation, false, false, true},
                          {wsColdAndHotWater, true, true, false}, {wsHotWaterAndCirculation, false, true, true},
                          {wsAll, true, true, true}};
    for (const Case& c : cases) {
        TCatWaterSourItem item;
        item.SetTyp(c.Typ);
        EXPECT_EQ(item.HasCW(), c.CW) << c.Typ;
        EXPECT_EQ(item.HasHW(), c.HW) << c.Typ;
        EXPECT_EQ(item.HasCyr(), c.Cyr) << c.Typ;
    }
}

TEST(WaterSources, ASeriesTakesItsTypeAndPropertiesFromItsSourcesAndReportsUnknownOnes)
{
    InitCatWaterSourcesUnit();
    TErrorsListWriter writer;
    TCustomErrorsWriter* previous = SetErrorsWriter(&writer);
    TCat catalog(nullptr);
    const auto source = [&](const char* Symbol, int32_t Typ, uint16_t Properties) {
        auto* item = new TCatWaterSourItem;
        item->SetProdSymbol(Symbol);
        item->SetTyp(Typ);
        item->Properties = Properties;
        catalog.AddItem(item, true);
    };
    source("WS-A", wsHotWaterAndCirculation, 0x3);
    source("WS-B", wsColdWater, 0x4);
    TCatWaterSourSeriesItem series;
    series.SetProdSymbol("SERIES-1");
    series.SetTyp(0);
    for (const char* symbol : {"WS-A", "ABC", "WS-B"}) {
        auto* entry = new TSeriesItem;
        entry->SetSymbol(symbol);
        series.InsertEntry(series.GetEntryCount(), entry);
    }
    series.SetCat(&catalog);
    SetErrorsWriter(previous);

    EXPECT_EQ(series.GetTyp(), wsHotWaterAndCirculation);
    EXPECT_EQ(series.Properties, 0x7);
    ASSERT_EQ(series.GetEntryCount(), 3) << "an unknown entry stays";
    EXPECT_EQ(series.GetEntry(1)->GetCatItem(), nullptr);
    EXPECT_NE(series.GetEntry(0)->GetCatItem(), nullptr);
    ASSERT_EQ(writer.Count(), 1);
    EXPECT_EQ(writer.Items(0).Code, 67552);
    std::string text;
    writer.Items(0).GetText(text);
    EXPECT_NE(text.find("SERIES-1"), std::string::npos) << text;
    EXPECT_NE(text.find("ABC"), std::string::npos) << text;

    // The series' record keeps its entries; the copy its properties.
    TObjectStream s;
    series.Store(s);
    s.SetPosition(0);
    TCatWaterSourSeriesItem back(s);
    EXPECT_EQ(s.GetPosition(), s.GetSize());
    ASSERT_EQ(back.GetEntryCount(), 3);
    EXPECT_EQ(back.GetEntry(2)->GetProdSymbol(), "WS-B");
    TStreamableObject* copied = nullptr;
    series.GetCopy(copied);
    std::unique_ptr<TStreamableObject> copy(copied);
    EXPECT_EQ(static_cast<TCatWaterSourSeriesItem&>(*copy).Properties, 0x7);
    EXPECT_EQ(static_cast<TCatWaterSourSeriesItem&>(*copy).GetEntryCount(), 3);
}

// A damaged file may hold a record of another class among a series' entries: it is dropped when
// the series is read, and the series copies and links what is left.
TEST(WaterSources, ASeriesDropsAnEntryOfAnotherClass)
{
    InitCatWaterSourcesUnit();
    TCatWaterSourSeriesItem series;
    series.SetProdSymbol("SERIES-2");
    TObjectStream s;
    series.Store(s);
    // The empty entry list ends the record: its count, capacity and growth step.
    s.SetPosition(s.GetSize() - 12);
    for (int32_t v : {2, 2, 10}) s.WriteInteger(v);
    TSeriesItem entry;
    entry.SetSymbol("WS-A");
    s.Put(entry);
    TCatWaterSourItem stranger;
    stranger.SetProdSymbol("WS-X");
    s.Put(stranger);
    s.SetPosition(0);
    TCatWaterSourSeriesItem back(s);
    ASSERT_EQ(back.GetEntryCount(), 1);
    EXPECT_EQ(back.GetEntry(0)->GetProdSymbol(), "WS-A");
    TStreamableObject* copied = nullptr;
    back.GetCopy(copied);
    std::unique_ptr<TStreamableObject> copy(copied);
    EXPECT_EQ(static_cast<TCatWaterSourSeriesItem&>(*copy).GetEntryCount(), 1);
}

TEST(WaterSources, ASourceKeepsItsPropertiesAndCatalogNumber)
{
    InitCatWaterSourcesUnit();
    TCatWaterSourItem item;
    item.SetProdSymbol("WS-1");
    item.Properties = 0x21;
    item.SetCatSymbol("K-77");
    TObjectStream s;
    s.Put(item);
    s.SetPosition(0);
    auto back = s.Get();
    auto* source = dynamic_cast<TCatWaterSourItem*>(back.get());
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(source->Properties, 0x21);
    EXPECT_EQ(source->GetCatSymbol(), "K-77");
    EXPECT_EQ(source->GetProdSymbol(), "WS-1");
}

// The catalog's search finds a water source by its catalog number only when the search covers
// sub-item numbers (field bit 8).
TEST(WaterSources, TheSearchFindsASourceByItsCatalogNumber)
{
    TCat cat(nullptr);
    auto* source = new TCatWaterSourItem;
    source->SetProdSymbol("ZW1");
    source->SetCatSymbol("NR-77");
    cat.AddItem(source, false);
    struct Case {
        const char* Text;
        uint32_t Fields;
        bool Found;
    };
    for (const Case& c : {Case{"nr-77", 8, true}, Case{"NR-77", 1, false}, Case{"NR-78", 8, false}, Case{"zw1", 1, true}})
        EXPECT_EQ(cat.AnyMatches(c.Text, 0, c.Fields), c.Found) << c.Text << " " << c.Fields;
}
