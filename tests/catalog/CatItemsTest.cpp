// Catalog items: record bytes in the three forms, the type split, flags and users.
#include <gtest/gtest.h>

#include <memory>

#include "CatTestItems.h"
#include "datafw/DMSystem.h"
#include "datafw/CatItems.h"
#include "common/TestUtil.h"
#include "foundation/EmptyValues.h"
#include "platform/gui/Graphics.h"

namespace {

std::vector<uint8_t> CatItemsBytes(TObjectStream& s)
{
    std::vector<uint8_t> bytes(static_cast<size_t>(s.GetSize()));
    s.SetPosition(0);
    if (!bytes.empty()) s.Read(bytes.data(), static_cast<int32_t>(bytes.size()));
    return bytes;
}

std::unique_ptr<TCatTestItem> CatItemsSample()
{
    auto item = std::make_unique<TCatTestItem>();
    item->SetTyp(7);
    item->SetSymbol("AB");
    item->SetDescription("Desc");
    item->SetD_AddDescription("More");
    item->SetProducer("P");
    return item;
}

template <class T>
std::unique_ptr<T> CatItemsAs(std::unique_ptr<TStreamableObject> obj)
{
    auto* t = dynamic_cast<T*>(obj.get());
    EXPECT_NE(t, nullptr);
    obj.release();
    return std::unique_ptr<T>(t);
}

}  // namespace

class CatItems : public testing::Test {
protected:
    void SetUp() override { RegisterCatTestItems(); }
};

TEST_F(CatItems, RecordsByteForByteInTheThreeForms)
{
    const std::string header32 = "07 00 01 00 00 00 00 00 00 00 00 00 00 00";
    const std::string symbolLine = "03 00 41 42 09";
    const std::string pair = "09 00 44 65 73 63 01 4D 6F 72 65";
    const std::string producer = "01 00 50";
    auto item = CatItemsSample();
    {
        TObjectStream s;
        s.Put(*item);
        EXPECT_EQ(HexBytes(CatItemsBytes(s)), "31 75 00 00 " + header32 + " " + symbolLine + " " + pair + " " + producer);
        s.SetPosition(0);
        auto back = CatItemsAs<TCatTestItem>(s.Get());
        EXPECT_EQ(back->GetSymbol(), "AB");
        EXPECT_EQ(back->GetSecondSymbol(), "");
        EXPECT_EQ(back->GetDescription(), "Desc");
        EXPECT_EQ(back->GetAddDescription(), "More");
        EXPECT_EQ(back->GetProducer(), "P");
        EXPECT_EQ(back->GetTyp(), 7);
        EXPECT_EQ(back->GetRecordPos(), 0);
    }
    {
        TObjectStream s;
        s.Put16(*item);
        EXPECT_EQ(HexBytes(CatItemsBytes(s)), "31 75 07 00 " + symbolLine + " " + pair + " " + producer);
        s.SetPosition(0);
        // Read back, the symbol line and the description pair come apart as they were written.
        auto back = CatItemsAs<TCatTestItem>(s.Get16());
        EXPECT_EQ(back->GetSymbol(), "AB");
        EXPECT_EQ(back->GetDescription(), "Desc");
        EXPECT_EQ(back->GetAddDescription(), "More");
        EXPECT_EQ(back->GetFlags(), cifVisible);
    }
    {
        TObjectStream s;
        s.PutVersioned(*item);
        EXPECT_EQ(HexBytes(CatItemsBytes(s)), "31 75 00 00 " + header32 + " 02 00 41 42 04 00 44 65 73 63 " + producer);
        s.SetPosition(0);
        auto back = CatItemsAs<TCatTestItem>(s.GetVersioned());
        EXPECT_EQ(back->GetSymbol(), "AB");
        EXPECT_EQ(back->GetAddDescription(), "");
        EXPECT_EQ(back->GetRecordPos(), -1);
    }
}

TEST_F(CatItems, StoredTypeSplitsIntoTypeAndExtendedType)
{
    struct Case {
        uint16_t Stored;
        int32_t Typ, TypExt;
    } cases[] = {
        {65535, EmptyInt, EmptyInt},  // no type
        {999, 999, 999},
        {1000, 0, 1000},
        {10117, 117, 10117},
    };
    for (const Case& c : cases) {
        TObjectStream s;
        s.WriteInteger(TCatTestItem::GetRegistrationCode());
        s.WriteWord(c.Stored);
        s.WriteLongWord(cifVisible);
        s.WriteDouble(0);
        for (int i = 0; i < 3; ++i) s.WriteWord(0);
        s.SetPosition(0);
        auto item = CatItemsAs<TCatTestItem>(s.Get());
        EXPECT_EQ(item->GetTyp(), c.Typ) << c.Stored;
        EXPECT_EQ(item->GetTypExt(), c.TypExt) << c.Stored;
        // Written back, the stored word is the same.
        TObjectStream out;
        item->Store(out);
        out.SetPosition(0);
        EXPECT_EQ(out.ReadWord(), c.Stored);
    }
    TCatTestItem item;
    item.SetTypExt(10005);
    EXPECT_EQ(item.GetTyp(), 5);
    EXPECT_EQ(item.GetTypExt(), 10005);
    item.SetTypExt(5);
    EXPECT_EQ(item.GetTyp(), 5);
    EXPECT_EQ(item.GetD_TypExt(), EmptyInt);
    item.SetD_TypExt(3042);
    EXPECT_EQ(item.GetTyp(), 42);
    item.SetD_TypExt(77);
    EXPECT_EQ(item.GetTyp(), 42) << "below 1000 the type stays";
    item.SetTyp(70000);
    EXPECT_EQ(item.GetTyp(), EmptyInt);
    // A type that does not fit the stored word is refused when written.
    item.SetTypExt(70000);
    TObjectStream s;
    EXPECT_THROW(item.Store(s), ERangeError);
}

TEST_F(CatItems, FlagPairsVisibilityAndRanges)
{
    TCatTestItem item;
    EXPECT_TRUE(item.GetVisible());
    item.SetRemoved(true);
    item.SetRecommended(true);
    EXPECT_FALSE(item.GetRemoved());
    item.SetRemoved(true);
    EXPECT_FALSE(item.GetRecommended());
    item.SetTyp(255);
    EXPECT_FALSE(item.GetVisible()) << "type 255 is never visible";
    EXPECT_TRUE(item.Flag(cifVisible));
    item.SetDocVisible(false);
    EXPECT_TRUE(item.Flag(cifDocHidden));
    item.SetDataEnterSource(9);
    EXPECT_EQ(item.GetFlags() & cifDataEnterSource, 0x09000000u);
    EXPECT_THROW(item.SetDataEnterSource(16), ERangeError);
    EXPECT_EQ(item.GetDataEnterSource(), 9);
    item.SetState(1);
    EXPECT_TRUE(item.GetExisting());
    EXPECT_THROW(item.SetState(2), ERangeError);
    EXPECT_EQ(item.GetState(), 1);
    // Colours by the first mark that applies.
    InitCatalogColors();
    EXPECT_EQ(item.GetBackgroundColor(), CatalogColors[ccHidden]);
    item.SetTyp(3);
    EXPECT_EQ(item.GetBackgroundColor(), CatalogColors[ccRemoved]);
    // Without a picture by type, the system module's default picture.
    ASSERT_NE(DM_System, nullptr);
    EXPECT_EQ(item.GetBitmap(), static_cast<TObject*>(DM_System->DefaultCatalogGlyph.get()));
}

TEST_F(CatItems, UsersAreCountedOnceAndHearNotices)
{
    TCatTestUser a, b;
    {
        TCatTestItem item;
        item.AddUser(&a);
        item.AddUser(&a);
        item.AddUser(&b);
        EXPECT_EQ(item.GetUsageCount(), 2);
        item.RemoveUser(&b);
        item.RemoveUser(&b);
        EXPECT_EQ(item.GetUsageCount(), 1);
        item.SetSymbol("  X1 ");
        item.SetSymbol("X1");
        EXPECT_EQ(item.GetSymbol(), "X1");
        EXPECT_EQ(a.Notices, std::vector<int32_t>{cinChanged}) << "an equal symbol tells nobody";
        item.DecUsage();
        item.DecUsage();
        EXPECT_EQ(item.GetUsageCount(), 0);
    }
    EXPECT_EQ(a.Notices, (std::vector<int32_t>{cinChanged, cinGoing}));
    EXPECT_TRUE(b.Notices.empty());
    TCatTestItem fixed;
    fixed.SetPredefinied(true);
    fixed.AddUser(&a);
    EXPECT_EQ(fixed.GetUsageCount(), 0);
    TCatTestItem shared;
    shared.AddUser(&a);
    shared.AddUser(&b);
    shared.ReleaseAllUsers();
    EXPECT_EQ(shared.GetUsageCount(), 0);
    EXPECT_EQ(shared.UserCount(), 0);
}

TEST_F(CatItems, SymbolLinesDescriptionsAndProducerMarks)
{
    // An empty own symbol: the second symbol stands in and is written with a tab.
    TCatTestItem item;
    {
        TObjectStream s;
        s.WriteStr("\tSECOND");
        s.SetPosition(0);
        item.ReadSymbolLine(s);
    }
    EXPECT_EQ(item.GetProdSymbol(), "SECOND");
    TObjectStream line;
    item.WriteSymbolLine(line);
    line.SetPosition(0);
    EXPECT_EQ(line.ReadStr(), "SECOND\t");
    TCatTestItem back;
    line.SetPosition(0);
    back.ReadSymbolLine(line);
    EXPECT_EQ(back.GetSymbol(), "SECOND");
    EXPECT_EQ(back.GetSecondSymbol(), "");

    struct Case {
        const char* Description;
        const char* Add;
        const char* Stored;
    } cases[] = {
        {"Valve", "Valve", "Valve\x01Valve"},  // reads back without the additional text
        {"Valve", "\r\n", "Valve"},            // a lone line break is not kept
        {"Two\r\nlines", "", "Two"},           // the first line only
    };
    for (const Case& c : cases) {
        TCatTestItem d;
        d.SetDescription(c.Description);
        d.SetD_AddDescription(c.Add);
        TObjectStream s;
        d.WriteDescriptions(s);
        s.SetPosition(0);
        std::string description, add;
        d.ReadDescriptions(s, description, add);
        EXPECT_EQ(add, "") << c.Description;
        s.SetPosition(0);
        EXPECT_EQ(s.ReadStr(), c.Stored) << c.Description;
    }

    // A 16-bit record decodes the producer's mark; a 32-bit one keeps it.
    auto marked = CatItemsSample();
    marked->SetProducer("^Maker");
    TObjectStream s16, s32;
    s16.Put16(*marked);
    s32.Put(*marked);
    s16.SetPosition(0);
    s32.SetPosition(0);
    auto old = CatItemsAs<TCatTestItem>(s16.Get16());
    EXPECT_EQ(old->GetProducer(), "Maker");
    EXPECT_TRUE(old->GetRecommended());
    EXPECT_EQ(CatItemsAs<TCatTestItem>(s32.Get())->GetProducer(), "^Maker");
    TCatTestItem onOrder;
    onOrder.SetProducer("~");
    onOrder.DecodeProducerMarks();
    EXPECT_EQ(onOrder.GetProducer(), "");
    EXPECT_TRUE(onOrder.GetNeedOrder());
}

TEST_F(CatItems, PictureAndBlockSymbolsLiveOnlyInTheFullForm)
{
    TCatTestPicBloItem item;
    item.SetSymbol("B1");
    item.SetPictureSymbol("PIC");
    item.SetBlockForDiagramSymbol("DIA");
    item.SetBlockForPlanSymbol("PLAN");
    TObjectStream s32, s16, sv;
    s32.Put(item);
    s16.Put16(item);
    sv.PutVersioned(item);
    s32.SetPosition(0);
    s16.SetPosition(0);
    sv.SetPosition(0);
    auto full = CatItemsAs<TCatTestPicBloItem>(s32.Get());
    EXPECT_EQ(full->GetPictureSymbol(), "PIC");
    EXPECT_EQ(full->GetBlockForDiagramSymbol(), "DIA");
    EXPECT_EQ(full->GetBlockForPlanSymbol(), "PLAN");
    for (auto* s : {&s16, &sv}) {
        auto lost = CatItemsAs<TCatTestPicBloItem>(s == &s16 ? s->Get16() : s->GetVersioned());
        EXPECT_EQ(lost->GetPictureSymbol(), "");
        EXPECT_EQ(lost->GetBlockForPlanSymbol(), "");
        EXPECT_EQ(s->GetPosition(), s->GetSize()) << "nothing left unread";
    }
}

TEST(CatItemRoutines, TypesAndShortSymbols)
{
    EXPECT_EQ(ConvertOldItemType(12014), 12117);
    EXPECT_EQ(ConvertOldItemType(12015), 12015);
    EXPECT_EQ(TypFromExtType(EmptyInt), 255);
    EXPECT_EQ(TypFromExtType(10117), 117);
    EXPECT_EQ(MakeShortSymbol("ABCDEFGHI - JKL/MNO\\PQR  "), "ABCDEFGHIJKLMNOPQR");
    EXPECT_EQ(MakeShortSymbol("AB CD EF GH IJ KL MN"), "AB CD EF GH IJ KL MN");
    EXPECT_EQ(SymbolTextSymbol("SYM\tfallback"), "SYM");
}
