// Equipment items with a boiler-side and an installation-side connection: the codes of single
// items, the size rows that inherit their item's connection types, finding rows by size, and
// the records of items and rows.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "CatalogRecordBytes.h"
#include "catalogs/CatDnConnData.h"
#include "catalogs/CatLowLossHeaders.h"
#include "catalogs/Connections.h"
#include "catalogs/DMCatPipes.h"
#include "foundation/EmptyValues.h"
#include "foundation/ObjStream.h"
#include "platform/rtl/Exceptions.h"

namespace {

constexpr int32_t EqConnCode(uint32_t Type, uint32_t Size) { return static_cast<int32_t>(Type << 16 | Size); }
// Threaded types of the pipe module's connection list: inner and outer inch threads.
constexpr int32_t EqInnerThread = 105, EqOuterThread = 100;

class EquipmentConnections : public ::testing::Test {
protected:
    // The connection type names come from the pipe module.
    TDM_CatPipes Pipes;
};

TEST_F(EquipmentConnections, SingleItemSides)
{
    TCatDnConnDataItemCommon item;
    EXPECT_EQ(item.GetBoilerSideConnText(), "");
    EXPECT_EQ(item.GetBoilerSideConnType(), EmptyInt);
    EXPECT_EQ(item.GetBoilerSideDnIndex(), EmptyInt);
    item.SetBoilerSideConnText("рв 25");
    item.SetInstallationSideConnText("РН");
    struct Case {
        const char* What;
        int32_t Side;
        int32_t Code, Type, Dn, DnIndex;
        const char* Text;
    } cases[] = {
        {"a thread with its size", csBoilerSide, EqConnCode(105, 25), 105, 25, 3, "РВ 25"},
        {"a thread without size", csInstallationSide, EqConnCode(100, 0xFFFF), 100, EmptyInt, EmptyInt, "РН "},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(item.GetConnCode(c.Side), c.Code) << c.What;
        EXPECT_EQ(item.GetConnType(c.Side), c.Type) << c.What;
        EXPECT_EQ(item.GetDn(c.Side), c.Dn) << c.What;
        EXPECT_EQ(item.GetDnIndex(c.Side), c.DnIndex) << c.What;
        EXPECT_EQ(item.GetConnText(c.Side), c.Text) << c.What;
        EXPECT_NE(item.GetConnTypeGlyph(c.Side), nullptr) << c.What;
    }
    // A stored code whose type word is 0xFFFF is no connection.
    item.SetConnCode(csBoilerSide, EqConnCode(0xFFFF, 20));
    EXPECT_EQ(item.GetBoilerSideConnType(), EmptyInt);
    EXPECT_EQ(item.GetBoilerSideConnText(), "");

    TObjectStream base;
    item.TSDPPicBloCatSymbolCatItem::Store(base);
    TObjectStream s;
    item.Store(s);
    std::vector<uint8_t> bytes = EqStreamBytes(s);
    ASSERT_EQ(bytes.size(), static_cast<size_t>(base.GetSize()) + 8);
    int32_t codes[2];
    std::memcpy(codes, bytes.data() + base.GetSize(), 8);
    EXPECT_EQ(codes[0], EqConnCode(0xFFFF, 20));
    EXPECT_EQ(codes[1], EqConnCode(100, 0xFFFF));
    s.SetPosition(0);
    TCatDnConnDataItemCommon back(s);
    EXPECT_EQ(back.GetInstallationSideConnText(), "РН ");
    EXPECT_FALSE(back.IsEmpty());
    EXPECT_TRUE(TCatDnConnDataItemCommon().IsEmpty());
}

TEST_F(EquipmentConnections, RowsInheritTheItemsTypes)
{
    TCatLowLossHeaderItem item;
    item.SetBoilerSideConnType(EqInnerThread);
    TItemSize2DnConnDataCommon* row = item.InsertItemSize(0);
    EXPECT_EQ(row->GetItem(), &item);
    // No code of its own: the item's thread without a size.
    EXPECT_EQ(row->GetD_ConnText(csBoilerSide), "");
    EXPECT_EQ(row->GetConnText(csBoilerSide), "РВ ");
    EXPECT_EQ(row->GetConnText(csInstallationSide), "") << "neither the row nor the item has a type";
    // A typed size takes the effective type's name in front.
    ASSERT_TRUE(row->CheckConnText(csBoilerSide, "25", false));
    EXPECT_FALSE(row->CheckConnText(csBoilerSide, "17", false)) << "17 is no standard size";
    row->SetD_ConnText(csBoilerSide, "25");
    EXPECT_EQ(row->GetCode(csBoilerSide), EqConnCode(105, 25));
    EXPECT_EQ(row->GetD_ConnText(csBoilerSide), "РВ 25");
    EXPECT_EQ(row->GetD_Dn(csBoilerSide), 25);

    // A size kept without a type follows the item's type.
    TItemSize2DnConnDataCommon* sized = item.InsertItemSize(1);
    sized->SetD_Dn(csBoilerSide, 32);
    EXPECT_EQ(sized->GetD_ConnType(csBoilerSide), EmptyInt);
    EXPECT_EQ(sized->GetConnText(csBoilerSide), "РВ 32");

    // The item's type changes: a row with its own type keeps it, the others follow.
    TItemSize2DnConnDataCommon* own = item.InsertItemSize(2);
    own->SetD_ConnType(csBoilerSide, EqOuterThread);
    item.SetBoilerSideConnType(220);
    EXPECT_EQ(own->GetEffConnType(csBoilerSide), EqOuterThread);
    EXPECT_EQ(own->GetConnText(csBoilerSide), "РН ");
    EXPECT_EQ(sized->GetEffConnType(csBoilerSide), 220);
    EXPECT_EQ(row->GetEffConnType(csBoilerSide), EqInnerThread) << "the stored code has its type";
    EXPECT_EQ(sized->GetConnTypeGlyph(csBoilerSide), ConnectionTypeGlyph(220));

    // A half takes one word; an empty or negative value clears it.
    EXPECT_THROW(sized->SetD_Dn(csBoilerSide, 0x10000), ERangeError);
    EXPECT_THROW(sized->SetD_ConnType(csBoilerSide, 0x10000), ERangeError);
    EXPECT_EQ(sized->GetD_Dn(csBoilerSide), 32) << "a refused value changes nothing";
    sized->SetD_Dn(csBoilerSide, -5);
    EXPECT_EQ(sized->GetD_Dn(csBoilerSide), EmptyInt);
    EXPECT_EQ(sized->GetConnText(csBoilerSide), "CUН ");
}

TEST_F(EquipmentConnections, FindSizeIgnoresCase)
{
    TCatHeatBufferItem item;
    for (const char* size : {"B-500", "B-800", "b-800"}) item.InsertItemSize(item.GetItemSizesCount())->Size = size;
    EXPECT_EQ(item.FindSize("b-500"), item.GetItemSize(0));
    EXPECT_EQ(item.FindSize("B-800"), item.GetItemSize(1)) << "the first of two";
    EXPECT_EQ(item.FindSize("B-900"), nullptr);
    EXPECT_EQ(TCatHeatBufferItem().FindSize(""), nullptr);
}

TEST_F(EquipmentConnections, ItemRecordKeepsItsRowsInOrder)
{
    InitCatLowLossHeadersUnit();
    TCatLowLossHeaderItem item;
    item.SetSymbol("LLH");
    item.SetBoilerSideConnType(EqInnerThread);
    item.SetInstallationSideConnType(EqOuterThread);
    for (auto [size, vmax] : {std::pair{"H3", 3.0}, std::pair{"H1", 1.0}, std::pair{"H2", 2.0}}) {
        auto* row = static_cast<TLowLossHeaderItemSize*>(item.InsertItemSize(item.GetItemSizesCount()));
        row->Size = size;
        row->Vmax = vmax;
        row->V = 7;  // never stored
    }
    item.GetItemSize(1)->SetD_ConnText(csInstallationSide, "40");
    item.GetItemSize(1)->KvBoiler = 12.5;
    item.GetItemSize(1)->CatSymbol = "LLH-1";

    // The item's own part: the row count, then each row as it writes itself.
    TObjectStream base;
    item.TConnTypesSDPPicBloCatItem::Store(base);
    TObjectStream rowBytes;
    item.GetItemSize(1)->Store(rowBytes);
    std::vector<uint8_t> row = EqStreamBytes(rowBytes);
    EqRecord want;
    want.Put<uint8_t>(2);  // two codes: none, then РН 40
    want.Put<int32_t>(EmptyInt);
    want.Put<int32_t>(100 << 16 | 40);
    want.Str("H1");
    want.Put(12.5);
    want.Put(EmptyReal);
    want.Str("LLH-1");
    want.Put(1.0);  // Vmax
    EXPECT_EQ(row, want.Bytes);
    TObjectStream first0;
    item.GetItemSize(0)->Store(first0);
    TObjectStream whole;
    item.Store(whole);
    const std::vector<uint8_t> all = EqStreamBytes(whole);
    const auto at = static_cast<size_t>(base.GetSize());
    ASSERT_GT(all.size(), at + 4 + static_cast<size_t>(first0.GetSize()) + row.size());
    int32_t count = 0;
    std::memcpy(&count, all.data() + at, 4);
    EXPECT_EQ(count, 3);
    EXPECT_TRUE(std::equal(row.begin(), row.end(), all.begin() + static_cast<std::ptrdiff_t>(at + 4 + first0.GetSize())))
        << "the second row follows the first";

    TObjectStream s;
    s.Put(item);
    s.SetPosition(0);
    std::unique_ptr<TStreamableObject> read = s.Get();
    auto* back = dynamic_cast<TCatLowLossHeaderItem*>(read.get());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->RegistrationCode(), 870);
    ASSERT_EQ(back->GetItemSizesCount(), 3);
    std::vector<std::string> sizes;
    for (int32_t i = 0; i < 3; ++i) {
        sizes.push_back(back->GetItemSize(i)->Size);
        EXPECT_EQ(back->GetItemSize(i)->GetItem(), back) << i;
        EXPECT_EQ(back->GetHeaderSize(i)->V, EmptyReal) << "not stored";
    }
    EXPECT_EQ(sizes, (std::vector<std::string>{"H3", "H1", "H2"}));
    EXPECT_EQ(back->GetHeaderSize(1)->Vmax, 1);
    EXPECT_EQ(back->GetItemSize(1)->GetConnText(csInstallationSide), "РН 40");
    EXPECT_EQ(back->GetItemSize(1)->GetConnText(csBoilerSide), "РВ ");
    TObjectStream again;
    again.Put(*back);
    TObjectStream first;
    first.Put(item);
    EXPECT_EQ(EqStreamBytes(again), EqStreamBytes(first));

    // The copy has rows of its own, linked to the copy; the unstored value goes with them.
    TStreamableObject* copy = nullptr;
    item.GetCopy(copy);
    std::unique_ptr<TCatLowLossHeaderItem> twin(static_cast<TCatLowLossHeaderItem*>(copy));
    ASSERT_EQ(twin->GetItemSizesCount(), 3);
    EXPECT_NE(twin->GetItemSize(0), item.GetItemSize(0));
    EXPECT_EQ(twin->GetItemSize(0)->GetItem(), twin.get());
    EXPECT_EQ(twin->GetHeaderSize(2)->V, 7);
    EXPECT_EQ(twin->GetBoilerSideConnType(), EqInnerThread);

    // Deleting and inserting past the end keep the order of the others.
    twin->DeleteItemSize(0);
    twin->InsertItemSize(99)->Size = "H9";
    EXPECT_EQ(twin->GetItemSize(0)->Size, "H1");
    EXPECT_EQ(twin->GetItemSize(2)->Size, "H9");
}

TEST_F(EquipmentConnections, EmptinessOfRowsAndItems)
{
    TCatHeatBufferItem item;
    EXPECT_TRUE(item.IsEmpty());
    THeatBufferItemSize* row = static_cast<THeatBufferItemSize*>(item.InsertItemSize(0));
    EXPECT_TRUE(row->IsEmpty());
    EXPECT_TRUE(item.IsEmpty()) << "an empty row leaves the item empty";
    struct Case {
        const char* What;
        void (*Fill)(THeatBufferItemSize&);
    } cases[] = {
        {"a size", [](THeatBufferItemSize& r) { r.Size = "B1"; }},
        {"a catalog number", [](THeatBufferItemSize& r) { r.CatSymbol = "X"; }},
        {"a boiler Kv", [](THeatBufferItemSize& r) { r.KvBoiler = 1; }},
        {"an installation Kv", [](THeatBufferItemSize& r) { r.KvInstallation = 1; }},
        {"a capacity", [](THeatBufferItemSize& r) { r.V = 0.5; }},
        {"a connection type", [](THeatBufferItemSize& r) { r.SetD_ConnType(csInstallationSide, 105); }},
    };
    for (const Case& c : cases) {
        THeatBufferItemSize filled;
        c.Fill(filled);
        EXPECT_FALSE(filled.IsEmpty()) << c.What;
    }
    row->V = 1;
    EXPECT_FALSE(item.IsEmpty());
}

TEST_F(EquipmentConnections, ARowCountBeyondTheRecordRaises)
{
    TCatHeatBufferItem item;
    item.InsertItemSize(0)->Size = "B1";
    TObjectStream s;
    item.Store(s);
    std::vector<uint8_t> bytes = EqStreamBytes(s);
    TObjectStream base;
    item.TConnTypesSDPPicBloCatItem::Store(base);
    const auto at = static_cast<size_t>(base.GetSize());
    for (int32_t count : {2, 0x7FFFFFFF, -1}) {
        std::vector<uint8_t> bad = bytes;
        std::memcpy(bad.data() + at, &count, 4);
        TObjectStream t;
        t.Write(bad.data(), static_cast<int32_t>(bad.size()));
        t.SetPosition(0);
        EXPECT_THROW({ TCatHeatBufferItem read(t); }, Exception) << count;
    }
}

} // namespace
