// The older record of replacement entries, replacer entries, series packing and listing,
// references of document entries, the document data module and the order of display symbols.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "CatTestItems.h"
#include "datafw/CatCollection.h"
#include "catalog/CatExtraItems.h"
#include "catalog/CatSeriesItems.h"
#include "datafw/CustomCat.h"
#include "catalog/DMDocItem.h"
#include "catalog/MatCat.h"
#include "datafw/ReplacerCat.h"
#include "datafw/LookUp.h"
#include "foundation/EmptyValues.h"
#include "foundation/ObjStream.h"
#include "platform/gui/ImgList.h"

namespace {

TCatTestItem* CatRepSerAdd(TCustomCat& Cat, const std::string& Symbol, int32_t Typ = 1)
{
    auto* item = new TCatTestItem;
    item->SetSymbol(Symbol);
    item->SetTyp(Typ);
    Cat.AddItem(item, false);
    return item;
}

std::string CatRepSerBytes(TObjectStream& S)
{
    std::string bytes(static_cast<size_t>(S.GetSize()), '\0');
    S.SetPosition(0);
    S.Read(bytes.data(), static_cast<int32_t>(bytes.size()));
    return bytes;
}

// The bytes of an older replacement record.
std::string CatRepSerOldRecord(const std::string& Symbol, int32_t ReplaceType)
{
    TObjectStream s;
    s.WriteSmallIntEx(387);
    s.WriteWord(255);
    s.WriteStr(Symbol);
    s.WriteStr("was here");
    s.WriteStr("NEW");
    s.WriteSmallIntEx(ReplaceType);
    return CatRepSerBytes(s);
}

std::string CatRepSerMembers(TCatSeriesItem& Series)
{
    std::string out;
    for (int32_t i = 0; i < Series.GetSubItemCount(); ++i) {
        TCatItem* item = Series.GetSubItem(i);
        out += Series.GetMember(i)->GetProdSymbol() + ">" + (item ? item->GetSymbol() : "-") + ";";
    }
    return out;
}

}  // namespace

TEST(CatReplaceSeries, ReplacementRecordsReadAndWriteTheOlderForm)
{
    for (int32_t replaceType : {5, EmptyInt}) {
        const std::string bytes = CatRepSerOldRecord("OLD", replaceType);
        TObjectStream s;
        s.Write(bytes.data(), static_cast<int32_t>(bytes.size()));
        s.SetPosition(0);
        std::unique_ptr<TStreamableObject> obj = s.Get16();
        auto* item = dynamic_cast<TCatReplaceItem*>(obj.get());
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(s.GetPosition(), s.GetSize());
        EXPECT_EQ(item->GetSymbol(), "~OLD");
        EXPECT_EQ(item->GetDescription(), "was here");
        EXPECT_EQ(item->GetNewSymbol(), "NEW");
        EXPECT_EQ(item->ReplaceType, replaceType);
        EXPECT_EQ(item->GetTyp(), 255);
        EXPECT_FALSE(item->GetVisible());
        // Written back, the record is the older one again: its symbol without the mark.
        TObjectStream out;
        out.Put16(*item);
        EXPECT_EQ(CatRepSerBytes(out), bytes);
    }
}

TEST(CatReplaceSeries, ReplacerEntriesKeepTheirSymbolAsGiven)
{
    TReplacerItem entry;
    EXPECT_TRUE(entry.IsEmpty());
    entry.NewSymbol = "x";
    EXPECT_FALSE(entry.IsEmpty());
    TCatTestUser user;
    entry.AddUser(&user);
    entry.SetSymbol(" a b ");
    EXPECT_EQ(entry.GetSymbol(), " a b ");
    EXPECT_TRUE(user.Notices.empty());
    entry.RemoveUser(&user);
    entry.SetSecondSymbol("SHOWN");
    entry.SetWholeWords(true);
    EXPECT_EQ(entry.GetDisplaySymbol(), "SHOWN");
    TStreamableObject* copy = nullptr;
    entry.GetCopy(copy);
    std::unique_ptr<TReplacerItem> owned(static_cast<TReplacerItem*>(copy));
    EXPECT_EQ(owned->GetSymbol(), " a b ");
    EXPECT_EQ(owned->GetSecondSymbol(), "SHOWN");
    EXPECT_EQ(owned->NewSymbol, "x");
    EXPECT_TRUE(owned->GetWholeWords());
    // Blanks of the symbol take part in the replacement.
    TReplacerCat cat(nullptr);
    cat.AddItem(" mm", "mm");
    std::string result;
    ReplaceByCat(&cat, "20 mm", result);
    EXPECT_EQ(result, "20mm");
}

TEST(CatReplaceSeries, PackingASeriesDropsEmptyMembersAndResolvesTheRestAgain)
{
    RegisterCatTestItems();
    TCat cat(nullptr);
    CatRepSerAdd(cat, "A", 4);
    CatRepSerAdd(cat, "B", 6);
    auto* series = new TCatSeriesItem;
    series->SetSymbol("SER");
    series->InsertMember(0, new TSeriesItem);
    series->GetMember(0)->SetSymbol("A");
    cat.AddItem(series, true);
    ASSERT_EQ(CatRepSerMembers(*series), "A>A;");
    ASSERT_EQ(series->GetTyp(), 4);
    // Members added later stay unresolved until the series is packed.
    series->InsertMember(0, new TSeriesItem);
    series->InsertMember(9, new TSeriesItem);
    series->GetMember(2)->SetSymbol("B");
    series->GetMember(2)->SetCatItem(nullptr);
    series->SetTyp(9);
    ASSERT_EQ(CatRepSerMembers(*series), ">-;A>A;B>-;");
    series->Pack();
    EXPECT_EQ(CatRepSerMembers(*series), "A>A;B>B;");
    EXPECT_EQ(series->GetTyp(), 4);
}

TEST(CatReplaceSeries, SeriesMembersListTheirSymbolInASixCharacterColumn)
{
    struct Case {
        const char* Symbol;
        const char* Line;
    } cases[] = {
        {"AB", "%PAB     "},
        {" AB ", "%PAB     "},
        {"ABCDEF", "%PABCDEF "},
        {"ABCDEFGH", "%PABCDEF "},
        {"ŁÓDŹ", "%PŁÓDŹ   "},
        {"", "%P       "},
    };
    TSeriesItem member;
    for (const Case& c : cases) {
        member.SetSymbol(c.Symbol);
        EXPECT_EQ(member.GetLineText(0, 0), c.Line) << c.Symbol;
    }
}

TEST(CatReplaceSeries, DocumentEntriesFindTheDocumentationItemTheyName)
{
    TCat docs(nullptr);
    TCatItem* pump = CatRepSerAdd(docs, "PUMP");
    TCatItem* a = CatRepSerAdd(docs, "A");
    TDocItem entry;
    entry.SetCaption("<PUMP>");
    EXPECT_EQ(entry.GetCatDocItem(), nullptr);
    TCustomCat* const saved = GetDocumentationCat();
    SetDocumentationCat(&docs);
    struct Case {
        const char* Caption;
        TCatItem* Item;
    } cases[] = {{"<PUMP>", pump}, {"<a>", a}, {"<>", nullptr}, {"PUMP", nullptr}, {"<NONE>", nullptr}, {"< >", nullptr}};
    for (const Case& c : cases) {
        entry.SetCaption(c.Caption);
        EXPECT_EQ(entry.GetCatDocItem(), c.Item) << c.Caption;
    }
    SetDocumentationCat(saved);
}

TEST(CatReplaceSeries, DocumentDataModuleHoldsItsFourTables)
{
    ASSERT_NE(DM_DocItem, nullptr);
    const TDM_DocItem& dm = *DM_DocItem;
    EXPECT_EQ(dm.LUp_Types->Count(), 31);
    EXPECT_EQ(dm.LUp_Level->Count(), 10);
    EXPECT_EQ(dm.LUp_FileState->Count(), 7);
    EXPECT_EQ(dm.LUp_FileTypes->Count(), 7);
    EXPECT_EQ(dm.Glyphs->Count(), 13);
    struct Case {
        TLookUp* LookUp;
        int32_t Id;
        const char* Caption;
        const char* Symbol;
        const char* Hint;
        int Image;
    } cases[] = {
        {dm.LUp_Types, EmptyInt, "", "USER", "", -1},
        {dm.LUp_Types, 3, "Cennik", "CENNIK", "Cennik", 4},
        {dm.LUp_Types, 250, "Temat związany z przodkiem", "Related", "Temat związany z przodkiem", 11},
        {dm.LUp_Types, 25, "Materiały reklamowe", "MATREK", "Materiały reklamowe", -1},
        {dm.LUp_Level, 0, "0", "", "0", -1},
        {dm.LUp_Level, 3, "   3", "", "3", -1},
        {dm.LUp_FileState, 6, "Plik jest w starym katalogu", "InOldCat", "Plik jest w starym katalogu", 10},
        {dm.LUp_FileTypes, 255, "Nieznay format", "UNKONOW", "Nieznay format", 2},
    };
    for (const Case& c : cases) {
        TCustomLookUpItem* row = c.LookUp->FindItemById(c.Id);
        ASSERT_NE(row, nullptr) << c.Caption;
        EXPECT_EQ(row->Caption, c.Caption);
        EXPECT_EQ(row->GetIdStr(), c.Symbol) << c.Caption;
        EXPECT_EQ(row->GetHint(), c.Hint) << c.Caption;
        EXPECT_EQ(row->GetImageIndex(), c.Image) << c.Caption;
    }
    EXPECT_EQ(dm.LUp_Types->GetImages(), dm.Glyphs);
}

TEST(CatReplaceSeries, SortedCatalogsOrderByDisplaySymbol)
{
    RegisterCatTestItems();
    TCat source(nullptr);
    auto* shown = new TCustomMatCatItem;
    shown->SetSymbol("M");
    shown->SetSecondSymbol("D");
    source.AddItem(shown, false);
    TMatCat cat(nullptr);
    cat.SourceCat = &source;
    CatRepSerAdd(cat, "C");
    TCatItem* second = CatRepSerAdd(cat, "A");
    second->SetSecondSymbol("Z");
    TCatItem* bare = CatRepSerAdd(cat, "");
    bare->SetSecondSymbol("E");
    // Stands for the source item and so shows its display symbol "D".
    auto* mat = new TCustomMatCatItem;
    mat->SetSymbol("M");
    cat.AddItem(mat, true);
    ASSERT_EQ(mat->GetMatItem(), shown);
    ASSERT_EQ(cat.GetSortMode(), 1);
    // The material item learns its display symbol after it was placed.
    cat.GetCollection()->Resort();
    std::string order;
    for (int32_t i = 0; i < cat.GetCount(); ++i) {
        TCatItem* item = cat.GetItem(i);
        std::string scratch;
        EXPECT_EQ(item->DisplaySymbolView(scratch), item->GetDisplaySymbol());
        order += item->GetDisplaySymbol();
    }
    EXPECT_EQ(order, "CDEZ");
    EXPECT_EQ(cat.FindByDisplaySymbolExact("D", true), mat);
    EXPECT_EQ(cat.FindByDisplaySymbolExact("Z", true), second);
}
