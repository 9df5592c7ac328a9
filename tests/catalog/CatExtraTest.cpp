// Connection lists of the equipment item kinds and the document entries of catalog items.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "catalogs/CatConnItems.h"
#include "catalog/CatDocItems.h"
#include "catalogs/DMCatPipes.h"
#include "foundation/EmptyValues.h"
#include "foundation/ObjStream.h"

namespace {

// Stores the object, then builds T from the stored record.
template <class T>
std::unique_ptr<T> CatExtraRoundTrip(T& Item, int64_t* Size = nullptr)
{
    TObjectStream s;
    Item.Store(s);
    if (Size) *Size = s.GetSize();
    s.SetPosition(0);
    auto back = std::make_unique<T>(s);
    EXPECT_EQ(s.GetPosition(), s.GetSize());
    return back;
}

}  // namespace

TEST(CatExtraConn, ConnectionTypesGrowAndKeepTheEmptyByte)
{
    TConnTypesSDPPicBloCatItem item;
    item.SetConnType(3, 7);
    ASSERT_EQ(item.GetConnCount(), 3);
    EXPECT_EQ(item.GetConnType(1), EmptyInt);
    EXPECT_EQ(item.GetConnType(2), EmptyInt);
    EXPECT_EQ(item.GetConnType(3), 7);
    EXPECT_EQ(item.GetConnType(4), EmptyInt);
    item.SetConnType(1, 300);
    item.SetConnType(2, EmptyInt);
    EXPECT_EQ(item.GetConnType(1), EmptyInt);
    item.Resize(2);
    EXPECT_EQ(item.GetConnCount(), 2);
    item.Resize(0);
    EXPECT_EQ(item.GetConnCount(), 0);
    EXPECT_THROW(item.SetConnType(256, 1), EListError);
    EXPECT_THROW(item.Resize(256), EListError);
}

TEST(CatExtraConn, ConnectionCodesSplitIntoTypeAndSize)
{
    TConnDataItemCommon data;
    data.SetType(1, 2);
    data.SetSize(1, 25);
    EXPECT_EQ(data.GetCode(1), 0x00020019);
    EXPECT_EQ(data.GetType(1), 2);
    EXPECT_EQ(data.GetSize(1), 25);
    // A half set empty or negative keeps the other half.
    data.SetSize(1, -4);
    EXPECT_EQ(data.GetCode(1), 0x0002FFFF);
    EXPECT_EQ(data.GetSize(1), EmptyInt);
    EXPECT_EQ(data.GetType(1), 2);
    // Entries past the count and the added ones are empty.
    data.SetType(3, 9);
    EXPECT_EQ(data.GetConnCount(), 3);
    EXPECT_EQ(data.GetCode(2), EmptyInt);
    EXPECT_EQ(data.GetType(2), EmptyInt);
    EXPECT_EQ(data.GetSize(3), EmptyInt);
    EXPECT_EQ(data.GetCode(7), EmptyInt);
    // Connection texts are read against the pipe module's connection types.
    TDM_CatPipes pipes;
    data.SetCodeText(2, "РВ 15");
    EXPECT_EQ(data.GetCode(2), 105 * 65536 + 15);
    EXPECT_EQ(data.GetDnIndex(2), 1);
    EXPECT_EQ(data.GetDnIndex(1), EmptyInt);
    data.SetCodeText(2, "");
    EXPECT_EQ(data.GetCode(2), EmptyInt);
    EXPECT_FALSE(data.IsEmpty());
    TConnDataItemCommon blank;
    blank.Resize(4);
    EXPECT_TRUE(blank.IsEmpty());
}

TEST(CatExtraConn, ListsOfNoneAndOf255EntriesSurviveCopiesAndStreams)
{
    TConnDataItemCommon none;
    TDatOrResObject base;
    TObjectStream baseStream;
    base.Store(baseStream);
    int64_t size = 0;
    auto back = CatExtraRoundTrip(none, &size);
    EXPECT_EQ(size, baseStream.GetSize() + 1);
    EXPECT_EQ(back->GetConnCount(), 0);

    TConnDataItemCommon full;
    TConnTypesSDPPicBloCatItem types;
    for (int32_t i = 1; i <= 255; ++i) {
        full.SetCode(i, i * 1000);
        types.SetConnType(i, i - 1);
    }
    TStreamableObject* copy = nullptr;
    full.GetCopy(copy);
    std::unique_ptr<TConnDataItemCommon> owned(static_cast<TConnDataItemCommon*>(copy));
    ASSERT_EQ(owned->GetConnCount(), 255);
    EXPECT_EQ(owned->GetCode(255), 255000);
    auto streamed = CatExtraRoundTrip(*owned);
    ASSERT_EQ(streamed->GetConnCount(), 255);
    EXPECT_EQ(streamed->GetCode(1), 1000);
    EXPECT_EQ(streamed->GetCode(255), 255000);
    full.Resize(255);
    EXPECT_EQ(full.GetCode(200), 200000);

    TStreamableObject* typesCopy = nullptr;
    types.GetCopy(typesCopy);
    std::unique_ptr<TConnTypesSDPPicBloCatItem> ownedTypes(static_cast<TConnTypesSDPPicBloCatItem*>(typesCopy));
    auto typesBack = CatExtraRoundTrip(*ownedTypes);
    ASSERT_EQ(typesBack->GetConnCount(), 255);
    EXPECT_EQ(typesBack->GetConnType(1), 0);
    EXPECT_EQ(typesBack->GetConnType(255), 254);
}

TEST(CatExtraConn, CatalogSymbolAndPrice)
{
    TSDPPicBloCatSymbolCatItem item;
    EXPECT_EQ(item.GetItemPrice(), EmptyReal);
    EXPECT_TRUE(item.IsEmpty());
    item.SetCatSymbol("  K-100 ");
    item.SetItemPrice(12.5);
    EXPECT_FALSE(item.IsEmpty());
    std::string number;
    item.GetCatNumber(0, number);
    EXPECT_EQ(number, "K-100");
    EXPECT_EQ(item.GetSubItemCount(), 1);
    EXPECT_EQ(item.GetSubItem(5), &item);
    auto back = CatExtraRoundTrip(item);
    EXPECT_EQ(back->GetCatSymbol(), "K-100");
    EXPECT_EQ(back->GetItemPrice(), 12.5);
}

TEST(CatExtraDoc, CaptionsReferencesAndPages)
{
    TDocItem0 entry;
    EXPECT_TRUE(entry.Visible);
    EXPECT_TRUE(entry.IsEmpty());
    entry.CaptionTyp = 3;
    EXPECT_EQ(entry.GetCaption(), "Cennik");
    EXPECT_EQ(entry.GetCaptionTypImage(), 4);
    EXPECT_TRUE(entry.IsShownEntry());
    entry.Visible = false;
    EXPECT_FALSE(entry.IsShownEntry());
    entry.CaptionTyp = 77;
    EXPECT_EQ(entry.GetCaption(), "");
    EXPECT_EQ(entry.GetCaptionTypImage(), -1);
    entry.CaptionTyp = 250;
    EXPECT_TRUE(entry.IsParentRelatedDocItem());

    struct Case {
        const char* Caption;
        bool Reference;
    } refs[] = {{"<>", false}, {"<A>", true}, {"<PUMP>", true}, {"A>", false}, {"<A", false}, {"", false}};
    for (const Case& c : refs) {
        entry.SetCaption(c.Caption);
        EXPECT_EQ(entry.IsDocItem(), c.Reference) << c.Caption;
    }

    struct PageCase {
        const char* Pages;
        int32_t First;
    } pages[] = {{"12-15", 12}, {"-3", -3}, {"", 1}, {"7", 7}, {"x5", 1}, {" 4, 9", 4}};
    for (const PageCase& c : pages) {
        entry.SetPages(c.Pages);
        EXPECT_EQ(entry.FirstPage(), c.First) << c.Pages;
    }
    entry.SetLevel(-2);
    EXPECT_EQ(entry.GetLevel(), 0);
}

TEST(CatExtraDoc, FileNamesInsideTheDocumentationFolder)
{
    const std::string saved = GetDocumentationFolder();
    SetDocumentationFolder("/data/Vorplan/Documentation/");
    TDocItem0 entry;
    struct Case {
        const char* Typed;
        const char* Stored;
        const char* Read;
        uint8_t FileType;
    } cases[] = {
        {" /DATA/vorplan/documentation/Karta.PDF ", ":Karta.PDF", "/data/Vorplan/Documentation/Karta.PDF", 0},
        {"/data/Vorplan/Documentation/łódź/film.wmv", ":lodz/film.wmv", "/data/Vorplan/Documentation/lodz/film.wmv", 2},
        // The folder's text elsewhere in a name does not make it a name inside the folder.
        {"/backup/data/Vorplan/Documentation/a.swf", "/backup/data/Vorplan/Documentation/a.swf",
         "/backup/data/Vorplan/Documentation/a.swf", 1},
        {"Zażółć.doc", "Zazolc.doc", "Zazolc.doc", 255},
    };
    for (const Case& c : cases) {
        entry.SetFileName(c.Typed);
        EXPECT_EQ(entry.GetStoredFileName(), c.Stored) << c.Typed;
        EXPECT_EQ(entry.GetFileName(), c.Read) << c.Typed;
        EXPECT_EQ(entry.GetDocFileType(), c.FileType) << c.Typed;
    }
    // Names are lower-cased when read back; the other fields come back as written.
    entry.SetFileName("/other/KARTA.PDF");
    entry.SetCaption("Karta");
    entry.SetHint("hint");
    entry.SetLevel(2);
    entry.SetPages(" 3-4 ");
    entry.SetDestination(" dest ");
    entry.CaptionTyp = 3;
    entry.SetTyp(5);
    entry.Visible = false;
    auto back = CatExtraRoundTrip(entry);
    EXPECT_EQ(back->GetFileName(), "/other/karta.pdf");
    EXPECT_EQ(back->GetCaption(), "Karta");
    EXPECT_EQ(back->GetHint(), "hint");
    EXPECT_EQ(back->GetLevel(), 2);
    EXPECT_EQ(back->GetPages(), "3-4");
    EXPECT_EQ(back->GetDestination(), "dest");
    EXPECT_EQ(back->CaptionTyp, 3);
    EXPECT_EQ(back->GetTyp(), 5);
    EXPECT_FALSE(back->Visible);
    TStreamableObject* copy = nullptr;
    back->GetCopy(copy);
    std::unique_ptr<TDocItem0> owned(static_cast<TDocItem0*>(copy));
    EXPECT_EQ(owned->GetStoredFileName(), "/other/karta.pdf");
    EXPECT_EQ(owned->GetPages(), "3-4");
    SetDocumentationFolder(saved);
}
