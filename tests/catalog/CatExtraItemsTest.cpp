// Replacement records, document viewer and material items, and the recently-used catalog of
// items taken from an index catalog.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "CatTestItems.h"
#include "datafw/CatCollection.h"
#include "catalog/CatSeriesItems.h"
#include "catalog/CatExtraItems.h"
#include "datafw/CustomCat.h"
#include "datafw/ReplacerCat.h"
#include "catalog/MatCat.h"
#include "common/TestUtil.h"
#include "foundation/EmptyValues.h"
#include "foundation/FileVerInfo.h"
#include "foundation/ObjCollection.h"
#include "foundation/ObjStream.h"

namespace {

TCatTestItem* CatExtraAdd(TCustomCat& Cat, const std::string& Symbol)
{
    auto* item = new TCatTestItem;
    item->SetSymbol(Symbol);
    item->SetTyp(1);
    item->SetDescription("about " + Symbol);
    Cat.AddItem(item, false);
    return item;
}

template <class T>
std::unique_ptr<T> CatExtraItemsBack(TStreamableObject& Item)
{
    TObjectStream s;
    s.Put(Item);
    s.SetPosition(0);
    std::unique_ptr<TStreamableObject> obj = s.Get();
    auto* t = dynamic_cast<T*>(obj.get());
    EXPECT_NE(t, nullptr);
    EXPECT_EQ(s.GetPosition(), s.GetSize());
    obj.release();
    return std::unique_ptr<T>(t);
}

}  // namespace

TEST(CatExtraItems, ReplacementRecordsPutTheirMarkOnce)
{
    TCatReplaceItem item;
    EXPECT_EQ(item.GetTyp(), 255);
    EXPECT_FALSE(item.GetVisible());
    EXPECT_TRUE(item.GetPredefinied());
    EXPECT_TRUE(item.IsEmpty());
    for (const char* typed : {"OLD", "~OLD", " OLD "}) {
        item.SetSymbol(typed);
        EXPECT_EQ(item.GetSymbol(), "~OLD") << typed;
    }
    item.SetTyp(3);
    EXPECT_EQ(item.GetTyp(), 255);
    item.SetProducer("NEW");
    item.ReplaceType = 2;
    EXPECT_EQ(item.GetNewSymbol(), "NEW");
    EXPECT_EQ(item.GetBackgroundColor(), CatalogColors[ccReplacement]);
    auto back = CatExtraItemsBack<TCatReplaceItem>(item);
    EXPECT_EQ(back->GetSymbol(), "~OLD");
    EXPECT_EQ(back->GetNewSymbol(), "NEW");
    EXPECT_EQ(back->ReplaceType, 2);
    EXPECT_EQ(back->GetTyp(), 255);
    // Searches follow it to the item it names.
    TCat cat(nullptr);
    TCatItem* target = CatExtraAdd(cat, "NEW");
    cat.AddItem(back.release(), false);
    EXPECT_EQ(cat.FindBySymbol("~old", true), target);
}

TEST(CatExtraItems, DocumentViewerItemsWriteTheirShownEntries)
{
    TCatDocViewerItem viewer;
    viewer.SetSymbol("V");
    for (const char* caption : {"Card", "", "<DOC>"}) {
        auto* entry = new TDocItem;
        entry->SetCaption(caption);
        entry->SetFileName("/x/Card.PDF");
        viewer.GetDocItems()->Insert(entry);
    }
    static_cast<TDocItem*>(viewer.GetDocItems()->At(2))->Visible = false;
    auto back = CatExtraItemsBack<TCatDocViewerItem>(viewer);
    ASSERT_EQ(back->GetDocItems()->Count(), 1);
    auto* entry = dynamic_cast<TDocItem*>(back->GetDocItems()->At(0));
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->GetCaption(), "Card");
    EXPECT_EQ(entry->GetFileName(), "/x/card.pdf");
    TDocItem ref;
    ref.SetCaption("<A>");
    EXPECT_EQ(ref.GetCatDocSymbol(), "A");
    ref.SetCaption("<>");
    EXPECT_EQ(ref.GetCatDocSymbol(), "");

    // A count of entries past the end of the record is refused, not read.
    TObjectStream s;
    TSDPCatItem plain;
    plain.SetSymbol("V");
    s.WriteInteger(TCatDocViewerItem::GetRegistrationCode());
    plain.Store(s);
    s.WriteInteger(1'000'000);
    s.SetPosition(0);
    EXPECT_THROW(s.Get(), Exception);

    TCatDocItem doc;
    doc.SetSymbol("D");
    doc.TreeLevel = 3;
    EXPECT_EQ(CatExtraItemsBack<TCatDocItem>(doc)->GetTreeLevel(), 3);
}

TEST(CatExtraItems, MaterialItemsCarryThePipeSymbolInTheirSymbolLine)
{
    struct Case {
        const char* Symbol;
        const char* Second;
        const char* Pipe;
        const char* Line;
    } cases[] = {
        {"M1", "", "", "M1\t"},
        {"M1", "", "PE-X", "M1|PE-X\t"},
        {"M1", "SHOWN", "PE-X", "M1\tSHOWN|PE-X"},
    };
    for (const Case& c : cases) {
        TCustomMatCatItem item;
        item.SetSymbol(c.Symbol);
        item.SetSecondSymbol(c.Second);
        item.SetPipeSymbol(c.Pipe);
        TObjectStream s;
        item.Store(s);
        // The line follows the header: code-less record, type, flags and date.
        s.SetPosition(2 + 4 + 8);
        EXPECT_EQ(s.ReadStr(), c.Line) << c.Symbol << c.Pipe;
        EXPECT_EQ(item.GetSymbol(), c.Symbol);
        auto back = CatExtraItemsBack<TCustomMatCatItem>(item);
        EXPECT_EQ(back->GetSymbol(), c.Symbol);
        EXPECT_EQ(back->GetPipeSymbol(), c.Pipe);
        EXPECT_EQ(back->GetSecondSymbol(), c.Second);
    }
}

TEST(CatExtraItems, MaterialItemsStandForTheirSourceItem)
{
    TCat source(nullptr);
    TMatCat materials(nullptr);
    materials.SourceCat = &source;
    auto* pipe = new TCustomMatCatItem;
    pipe->SetSymbol("PIPE");
    pipe->SetPipeSymbol("PEX");
    pipe->SetProducer("Mine");
    source.AddItem(pipe, false);
    auto* mat = new TCustomMatCatItem;
    mat->SetSymbol("pipe");
    mat->SetPipeSymbol("pex");
    mat->SetSecondSymbol("OWN");
    materials.AddItem(mat, true);
    ASSERT_EQ(mat->GetMatItem(), pipe);
    EXPECT_EQ(mat->GetProducer(), "Mine");
    EXPECT_EQ(mat->GetSecondSymbol(), "");
    // The source item goes: the material item keeps its own values.
    source.FreeItem(pipe);
    EXPECT_EQ(mat->GetMatItem(), nullptr);
    EXPECT_EQ(mat->GetSymbol(), "pipe");
    // In a plain catalog the item never stands for itself.
    TCat plain(nullptr);
    auto* alone = new TCustomMatCatItem;
    alone->SetSymbol("A");
    plain.AddItem(alone, true);
    EXPECT_EQ(alone->GetMatItem(), nullptr);
    EXPECT_EQ(alone->GetSymbol(), "A");
}

TEST(CatExtraItems, MaterialCatalogFindsOrMakesItsItems)
{
    TCat source(nullptr);
    TMatCat materials(nullptr);
    materials.SourceCat = &source;
    TCatTestItem* pump = CatExtraAdd(source, "PUMP");
    pump->SetTyp(7);

    // Made from the source item of the symbol, then found again.
    TCatItem* made = materials.FindOrCreateMatItem("PUMP", "", nullptr);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(materials.GetCollection()->Count(), 1);
    EXPECT_EQ(made->GetD_Description(), "about PUMP");
    EXPECT_EQ(made->GetTyp(), 7);
    EXPECT_EQ(static_cast<TCustomMatCatItem*>(made)->GetMatItem(), pump);
    EXPECT_EQ(materials.FindOrCreateMatItem("PUMP", "", nullptr), made);
    EXPECT_EQ(materials.GetCollection()->Count(), 1);

    // Without a source item the event gives the type.
    materials.OnGetItemType = [](TObject*, TLinesItem*, int32_t& Typ) { Typ = 3; };
    TCatItem* own = materials.FindOrCreateMatItem("VALVE", "", nullptr);
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->GetTyp(), 3);
    EXPECT_EQ(static_cast<TCustomMatCatItem*>(own)->GetMatItem(), nullptr);

    // The find event answers by itself when it clears the switch, else names the source.
    TCatTestItem* other = CatExtraAdd(source, "OTHER");
    materials.OnFindCatItem = [&](const std::string& Symbol, TLinesItem*, TCatItem*& Item, bool& CreateNew) {
        if (Symbol == "PUMP") {
            Item = made;
            CreateNew = false;
        } else {
            Item = other;
        }
    };
    EXPECT_EQ(materials.FindOrCreateMatItem("PUMP", "", nullptr), made);
    TCatItem* viaEvent = materials.FindOrCreateMatItem("ANY", "", nullptr);
    ASSERT_NE(viaEvent, nullptr);
    EXPECT_EQ(viaEvent->GetD_Description(), "about OTHER");
    EXPECT_EQ(materials.GetCollection()->Count(), 3);

    // After loading, items whose source item has type 255 go.
    pump->SetTyp(255);
    materials.BindLoadedItems();
    EXPECT_EQ(materials.GetCollection()->Count(), 2);
    EXPECT_EQ(materials.GetCollection()->IndexOf(made), -1);
}

class CatExtraFiles : public testing::Test {
protected:
    void SetUp() override
    {
        RegisterCatTestItems();
        Folder = TempPath("catextra-" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::create_directories(Folder);
        File = Folder + "/producer.cat";
        TCat full(nullptr);
        for (int i = 0; i < 21; ++i) CatExtraAdd(full, "S" + std::to_string(i));
        for (auto [from, to] : {std::pair{"OLD", "S3"}, std::pair{"GONE", "MISSING"}}) {
            auto* entry = new TReplacerItem;
            entry->SetSymbol(from);
            entry->NewSymbol = to;
            entry->SetTyp(255);
            full.AddItem(entry, false);
        }
        ASSERT_TRUE(full.SaveToFile(File, &Signatures));
        Index.LoadFromFile(File, &Signatures, 1, true);
        ASSERT_EQ(Index.GetCount(), 23);
    }
    TFileVerInfo Signatures{true, "HVCATTEST1.0"};
    std::string Folder, File;
    TIndCat Index{nullptr};
};

TEST_F(CatExtraFiles, RecentlyUsedCatalogKeepsTwentyFullItems)
{
    TCat recent(nullptr);
    TCatItem* item = nullptr;
    EXPECT_FALSE(FindOrTakeIndCatItem("S1", &recent, nullptr, item));
    for (int i = 0; i < 21; ++i) {
        ASSERT_TRUE(FindOrTakeIndCatItem("S" + std::to_string(i), &recent, &Index, item)) << i;
        EXPECT_EQ(dynamic_cast<TIndCatItem*>(item), nullptr);
        EXPECT_EQ(item->GetCat(), &Index);
    }
    ASSERT_EQ(recent.GetCount(), 20);
    EXPECT_EQ(recent.GetItem(0)->GetSymbol(), "S1");
    EXPECT_EQ(recent.GetItem(19)->GetSymbol(), "S20");
    EXPECT_EQ(recent.GetItem(19)->GetDescription(), "about S20");
    // A held item moves to the end without reading the file.
    std::filesystem::remove(File);
    ASSERT_TRUE(FindOrTakeIndCatItem("s5", &recent, &Index, item));
    EXPECT_EQ(item->GetSymbol(), "S5");
    EXPECT_EQ(recent.GetItem(19), item);
    EXPECT_EQ(recent.GetCount(), 20);
    // Unknown symbols leave the catalog as it was.
    EXPECT_FALSE(FindOrTakeIndCatItem("NONE", &recent, &Index, item));
    EXPECT_EQ(item, nullptr);
    EXPECT_EQ(recent.GetCount(), 20);
    // The catalog's own index catalog is left out of the search and put back.
    recent.IndCat = &Index;
    EXPECT_THROW(FindOrTakeIndCatItem("S0", &recent, &Index, item), Exception);
    EXPECT_EQ(recent.IndCat, &Index);
}

namespace {
TSeriesItem* CatExtraMember(const std::string& Symbol)
{
    auto* member = new TSeriesItem;
    member->SetSymbol(Symbol);
    return member;
}

std::string CatExtraMembers(TCatSeriesItem& Series)
{
    std::string out;
    for (int32_t i = 0; i < Series.GetSubItemCount(); ++i)
        out += Series.GetMember(i)->GetProdSymbol() + ">" + Series.GetSubItem(i)->GetSymbol() + ";";
    return out;
}
}  // namespace

TEST_F(CatExtraFiles, SeriesMembersResolveThroughIndexItemsAndReplacements)
{
    // The catalog takes the members over from its index catalog as its searches do.
    TCat cat(nullptr);
    cat.IndCat = &Index;
    auto* series = new TCatSeriesItem;
    series->SetSymbol("SER");
    for (const char* symbol : {"S2", "old", "gone", "nothing"}) series->InsertMember(99, CatExtraMember(symbol));
    cat.AddItem(series, true);
    EXPECT_EQ(CatExtraMembers(*series), "S2>S2;old>S3;");
    EXPECT_EQ(series->GetTyp(), 1);
    EXPECT_TRUE(series->GetIsSeries());

    // Index items found in another catalog are read in full into the series' catalog.
    TCat plain(nullptr);
    auto* other = new TCatSeriesItem;
    other->SetSymbol("OTHER");
    plain.AddItem(other, false);
    other->InsertMember(0, CatExtraMember("OLD"));
    other->InsertMember(0, CatExtraMember("S4"));
    other->InsertMember(5, CatExtraMember("GONE"));
    other->SetCat(&Index);
    EXPECT_EQ(CatExtraMembers(*other), "S4>S4;OLD>S3;");
    ASSERT_NE(plain.FindBySymbol("S3", true), nullptr);
    EXPECT_EQ(dynamic_cast<TIndCatItem*>(plain.FindBySymbol("S3", true)), nullptr);
    EXPECT_EQ(plain.GetCount(), 3);
}

TEST(CatExtraItems, SeriesStreamsTheirMembersButRefuseTheSixteenBitForm)
{
    TCat cat(nullptr);
    cat.Caption = "Valves";
    CatExtraAdd(cat, "A");
    CatExtraAdd(cat, "B");
    auto* series = new TCatSeriesItem;
    series->SetSymbol("SER");
    series->InsertMember(0, CatExtraMember("B"));
    series->InsertMember(0, CatExtraMember("A"));
    cat.AddItem(series, true);
    ASSERT_EQ(CatExtraMembers(*series), "A>A;B>B;");
    auto back = CatExtraItemsBack<TCatSeriesItem>(*series);
    ASSERT_EQ(back->GetSubItemCount(), 2);
    EXPECT_EQ(back->GetMember(1)->GetProdSymbol(), "B");
    EXPECT_EQ(back->GetMember(1)->Series, back.get());
    TStreamableObject* copy = nullptr;
    series->GetCopy(copy);
    std::unique_ptr<TCatSeriesItem> owned(static_cast<TCatSeriesItem*>(copy));
    ASSERT_EQ(owned->GetSubItemCount(), 2);
    EXPECT_EQ(owned->GetMember(0)->Series, owned.get());
    owned->DeleteMember(0);
    EXPECT_EQ(owned->GetSubItemCount(), 1);

    const size_t before = SilentLogText().size();
    TObjectStream s16;
    series->Store16(s16);
    EXPECT_EQ(s16.GetSize(), 0);
    const std::string said = SilentLogText().substr(before);
    EXPECT_NE(said.find("SER"), std::string::npos) << said;
    EXPECT_NE(said.find("Valves"), std::string::npos) << said;
}
