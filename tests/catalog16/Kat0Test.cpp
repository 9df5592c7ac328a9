// The older catalog base: item records, the catalog body, catalog files and symbol search.
#include <gtest/gtest.h>

#include <fstream>
#include <vector>

#include "common/TestUtil.h"
#include "foundation/FileRoutines.h"
#include "foundation/HvFileStream.h"
#include "platform/rtl/Files.h"
#include "tables/Kat0.h"
#include "tables/VarKat.h"

namespace {

std::vector<uint8_t> Kat0Bytes(TObjectStream16& s)
{
    std::vector<uint8_t> bytes(static_cast<size_t>(s.GetSize()));
    s.SetPosition(0);
    s.ReadBuffer(bytes.data(), static_cast<int32_t>(bytes.size()));
    return bytes;
}

// An object stream holding the bytes, positioned at their start.
std::unique_ptr<TObjectStream16> Kat0StreamOf(const std::vector<uint8_t>& bytes)
{
    auto s = std::make_unique<TObjectStream16>();
    s->WriteBuffer(bytes.data(), static_cast<int32_t>(bytes.size()));
    s->SetPosition(0);
    return s;
}

// A replacement entry record: code 387, type code, symbol, empty description, producer, value.
std::vector<uint8_t> Kat0ReplaceRecord(uint16_t type, const std::string& symbol, const std::string& producer)
{
    std::vector<uint8_t> r = {0x83, 0x01, static_cast<uint8_t>(type), static_cast<uint8_t>(type >> 8),
                              static_cast<uint8_t>(symbol.size()), 0};
    r.insert(r.end(), symbol.begin(), symbol.end());
    r.insert(r.end(), {0, 0, static_cast<uint8_t>(producer.size()), 0});
    r.insert(r.end(), producer.begin(), producer.end());
    r.insert(r.end(), {7, 0});
    return r;
}

v16::TCatReplaceItem* Kat0AddReplace(TKat0& cat, uint16_t type, const std::string& symbol, const std::string& producer)
{
    auto item = std::make_unique<v16::TCatReplaceItem>();
    item->TypeCode = type;
    item->SetSymbol(symbol);
    item->SetProducer(producer);
    item->Value = 7;
    cat.Insert(item.get());
    return item.release();
}

}  // namespace

TEST(Kat0Body, StoresAndReadsItemsBehindTheirEndPositions)
{
    TKat0 cat(5, 3, nullptr);
    Kat0AddReplace(cat, 255, "A", "B");
    cat.Modified = true;
    TObjectStream16 s;
    cat.Store(s);
    EXPECT_TRUE(cat.Modified) << "only a save whose file is in place clears the mark";
    std::vector<uint8_t> expected = {1, 0, 5, 0, 10, 0, 24, 0, 0, 0};
    const std::vector<uint8_t> record = Kat0ReplaceRecord(255, "A", "B");
    expected.insert(expected.end(), record.begin(), record.end());
    EXPECT_EQ(HexBytes(Kat0Bytes(s)), HexBytes(expected));

    s.SetPosition(0);
    TKat0 back(1, 3, nullptr);
    back.Load(s);
    ASSERT_EQ(back.GetCount(), 1);
    auto* item = dynamic_cast<v16::TCatReplaceItem*>(back.Item(0));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->GetSymbol(), "A");
    EXPECT_EQ(item->GetProducer(), "B");
    EXPECT_EQ(item->Value, 7);
    EXPECT_EQ(item->FilePosition, 10);
    EXPECT_FALSE(item->Visible);
}

TEST(Kat0Body, StoreMarkedWritesOnlyItemsWithEveryMaskBit)
{
    TKat0 cat(10, 3, nullptr);
    TObjectStream16 none;
    cat.StoreMarked(none, KatItemUsedFlag);
    EXPECT_EQ(HexBytes(Kat0Bytes(none)), "00 00 00 00 0A 00");

    Kat0AddReplace(cat, 0, "A", "");
    Kat0AddReplace(cat, 0, "B", "")->Flags = KatItemUsedFlag | 1;
    Kat0AddReplace(cat, 0, "C", "")->Flags = 1;
    TObjectStream16 s;
    cat.StoreMarked(s, KatItemUsedFlag);
    s.SetPosition(0);
    TKat0 back(1, 3, nullptr);
    back.Load(s);
    ASSERT_EQ(back.GetCount(), 1);
    EXPECT_EQ(back.Item(0)->GetSymbol(), "B");
    EXPECT_EQ(HexBytes(Kat0Bytes(s)).substr(0, 17), "01 00 01 00 0A 00");

    cat.ClearFlags(KatItemUsedFlag);
    EXPECT_EQ(cat.Item(1)->Flags, 1u);
}

TEST(Kat0Body, TypeCodesAndProducerMarkers)
{
    struct TCase {
        uint16_t Stored;
        uint16_t Type;
        int32_t Full;
    };
    const int32_t empty = static_cast<int32_t>(0x80000001);
    for (const TCase c : {TCase{1250, 250, 1250}, TCase{1500, static_cast<uint16_t>(-500), 1500}, TCase{2500, 500, 2500},
                          TCase{999, 999, empty}, TCase{65535, 65535, empty}}) {
        SCOPED_TRACE(c.Stored);
        auto s = Kat0StreamOf(Kat0ReplaceRecord(c.Stored, "X", ""));
        auto obj = s->Get();
        auto* item = dynamic_cast<TKatItem*>(obj.get());
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->TypeCode, c.Type);
        EXPECT_EQ(item->FullType, c.Full);
        EXPECT_EQ(item->FullTypeCode(), c.Full == empty ? c.Type : c.Full);
    }

    struct TMarker {
        const char* Stored;
        const char* Producer;
        bool Visible, M1, M2, M3;
    };
    const TMarker markers[] = {
        {">ABC", "ABC", false, false, false, false}, {"-ABC", "ABC", true, true, false, false},
        {"~ABC", "ABC", true, false, true, false},   {"^ABC", "ABC", true, false, false, true},
        {"ABC", "ABC", true, false, false, false},   {"-123456789012345678901234", "12345678901234567890", true, true, false, false},
    };
    for (const TMarker& m : markers) {
        SCOPED_TRACE(m.Stored);
        auto in = Kat0StreamOf(Kat0ReplaceRecord(0, "X", m.Stored));
        TIndKatItem item(nullptr, *in);
        EXPECT_EQ(item.GetSymbol(), "X");
        EXPECT_EQ(item.GetProducer(), m.Producer);
        EXPECT_EQ(item.Visible, m.Visible);
        EXPECT_EQ(item.Marker1, m.M1);
        EXPECT_EQ(item.Marker2, m.M2);
        EXPECT_EQ(item.Marker3, m.M3);
        EXPECT_EQ(item.FilePosition, 0);
    }
    // Replacement entries are never visible.
    auto in = Kat0StreamOf(Kat0ReplaceRecord(0, "X", "ABC"));
    auto obj = in->Get();
    EXPECT_FALSE(dynamic_cast<TKatItem&>(*obj).Visible);

    TVarItem v;
    v.SetSymbol("   " + std::string(42, 'S'));
    EXPECT_EQ(v.GetSymbol(), std::string(37, 'S'));
}

TEST(Kat0Body, CutRecordsRaiseInsideOtherFiles)
{
    TKat0 cat(5, 3, nullptr);
    Kat0AddReplace(cat, 0, "A", "B");
    Kat0AddReplace(cat, 0, "C", "D");
    TObjectStream16 s;
    cat.Store(s);
    std::vector<uint8_t> bytes = Kat0Bytes(s);
    // A symbol length beyond the stream, and an end position beyond it.
    std::vector<uint8_t> longText = bytes;
    longText[14] = 0xFF;
    std::vector<uint8_t> farEnd = bytes;
    farEnd[6] = 0xFF;
    farEnd[7] = 0xFF;
    for (const auto& bad : {longText, farEnd}) {
        auto in = Kat0StreamOf(bad);
        TKat0 back(1, 3, nullptr);
        EXPECT_THROW(back.Load(*in), Exception);
    }
    auto in = Kat0StreamOf(bytes);
    TKat0 skipped(1, 3, nullptr);
    skipped.LoadSkipping(*in);
    EXPECT_EQ(skipped.GetCount(), 0);
    EXPECT_EQ(in->GetPosition(), in->GetSize());
}

TEST(Kat0Body, FindBySymbolFollowsReplacementsAndStopsOnCycles)
{
    TKat0 cat(10, 3, nullptr);
    TKat0 chained(10, 3, nullptr);
    auto* target = Kat0AddReplace(cat, 0, "VALVE", "");
    auto* first = Kat0AddReplace(cat, 0, "TWIN", "");
    Kat0AddReplace(cat, 0, "TWIN", "");
    Kat0AddReplace(cat, 255, "OLD", "VALVE");
    Kat0AddReplace(cat, 255, "OLDER", "OLD");
    Kat0AddReplace(cat, 255, "DEAD", "GONE");
    Kat0AddReplace(cat, 255, "GONE", "GONE");
    Kat0AddReplace(cat, 255, "P", "Q");
    Kat0AddReplace(cat, 255, "Q", "R");
    Kat0AddReplace(cat, 255, "R", "P");
    auto* far = Kat0AddReplace(chained, 0, "FAR", "");

    EXPECT_EQ(cat.FindBySymbol("  VALVE "), target);
    EXPECT_EQ(cat.FindBySymbol("TWIN"), first);
    EXPECT_EQ(cat.FindBySymbol("valve"), nullptr);
    EXPECT_EQ(cat.FindBySymbol(""), nullptr);
    EXPECT_EQ(cat.FindBySymbol("OLD"), target);
    EXPECT_EQ(cat.FindBySymbol("OLDER"), target);
    EXPECT_EQ(cat.FindBySymbol("DEAD"), nullptr);
    EXPECT_EQ(cat.FindBySymbol("P"), nullptr);
    EXPECT_EQ(cat.FindBySymbol("FAR"), nullptr);
    cat.Chained = &chained;
    EXPECT_EQ(cat.FindBySymbol("FAR"), far);
    EXPECT_EQ(cat.IndexOf(far), cat.GetCount());
    EXPECT_EQ(cat.ItemAt(cat.GetCount()), far);
    cat.Unchain();
    EXPECT_EQ(cat.IndexOf(far), -1);
}

TEST(Kat0File, SkipsBadItemsAndKeepsTheRestInFileOrder)
{
    const std::string name = TempPath("kat0-bad.dat");
    FileSignatureTable16 table = LayerMaterialsTable16;
    TKat0 cat(7, 3, nullptr);
    for (const char* symbol : {"A", "B", "C"}) Kat0AddReplace(cat, 0, symbol, "");
    ASSERT_TRUE(TKat0::SaveToFile(cat, name, table));

    TKat0 good(1, 3, nullptr);
    good.LoadFromFile(name, true, &table);
    ASSERT_EQ(good.GetCount(), 3);
    EXPECT_EQ(good.GetCapacity(), 7);
    // The second record gets a code no class has.
    std::string bytes = ReadAll(name);
    bytes[static_cast<size_t>(good.Item(1)->FilePosition)] = '\x0F';
    bytes[static_cast<size_t>(good.Item(1)->FilePosition) + 1] = '\x27';
    std::ofstream(name, std::ios::binary | std::ios::trunc) << bytes;

    TKat0 back(1, 3, nullptr);
    back.LoadFromFile(name, true, &table);
    ASSERT_EQ(back.GetCount(), 2);
    EXPECT_EQ(back.Item(0)->GetSymbol(), "A");
    EXPECT_EQ(back.Item(1)->GetSymbol(), "C");

    // A file cut inside its header gives an empty catalog and the message.
    std::ofstream(name, std::ios::binary | std::ios::trunc) << bytes.substr(0, 13);
    const size_t logStart = SilentLogText().size();
    TKat0 cut(1, 3, nullptr);
    cut.LoadFromFile(name, true, &table);
    EXPECT_EQ(cut.GetCount(), 0);
    EXPECT_EQ(cut.GetCapacity(), 20);
    EXPECT_GT(SilentLogText().size(), logStart);

    TKat0 blank(1, 3, nullptr);
    blank.LoadFromFile(" ", true, &table);
    EXPECT_EQ(blank.GetCapacity(), 20);
}

TEST(Kat0File, AFailedWriteLeavesTheOldFile)
{
    const std::string name = TempPath("kat0-save.dat");
    FileSignatureTable16 table = LayerMaterialsTable16;
    TKat0 cat(1, 3, nullptr);
    Kat0AddReplace(cat, 0, "A", "");
    ASSERT_TRUE(TKat0::SaveToFile(cat, name, table));
    const std::string first = ReadAll(name);

    // More items than the 16-bit count holds: the write fails half-way.
    TKat0 big(1, 3, nullptr);
    for (int i = 0; i < 32768; ++i) Kat0AddReplace(big, 0, "X", "");
    EXPECT_FALSE(TKat0::SaveToFile(big, name, table));
    EXPECT_EQ(ReadAll(name), first);
    const std::string temp = TemporaryFileName(name, 0);
    EXPECT_FALSE(FileExists(temp));

    Kat0AddReplace(cat, 0, "B", "");
    ASSERT_TRUE(TKat0::SaveToFile(cat, name, table));
    EXPECT_EQ(ReadAll(BackupFileName(name)), first);
    EXPECT_NE(ReadAll(name), first);
    EXPECT_FALSE(FileExists(temp));
}

namespace {

// An indexed catalog: its items are index entries of the records in the file.
class TKat0IndexCat : public TKat0 {
public:
    TKat0IndexCat() : TKat0(1, 3, nullptr) {}

protected:
    std::unique_ptr<TStreamableObject16> ReadItem(TObjectStream16& s) override { return std::make_unique<TIndKatItem>(this, s); }
};

}  // namespace

TEST(Kat0File, IndexEntriesReadTheirDescriptionsFromTheFile)
{
    const std::string name = TempPath("kat0-index.dat");
    FileSignatureTable16 table = LayerMaterialsTable16;
    TKat0 cat(2, 3, nullptr);
    const std::string longText(3000, 'd');
    for (const std::string& description : {std::string("first"), longText})
        Kat0AddReplace(cat, 0, description.substr(0, 1) + std::to_string(cat.GetCount()), "P")->SetDescription(description);
    ASSERT_TRUE(TKat0::SaveToFile(cat, name, table));

    TKat0IndexCat index;
    index.LoadFromFile(name, true, &table);
    ASSERT_EQ(index.GetCount(), 2);
    EXPECT_EQ(index.Item(0)->GetSymbol(), "f0");
    EXPECT_EQ(index.Item(0)->GetDescription(), "first");
    EXPECT_EQ(index.Item(1)->GetDescription(), longText);
    auto full = static_cast<TIndKatItem*>(index.Item(1))->ReadFullItem();
    auto* v = dynamic_cast<v16::TCatReplaceItem*>(full.get());
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->GetDescription(), longText);

    // A description length beyond the file: that entry is skipped.
    std::string bytes = ReadAll(name);
    const size_t lengthPos = static_cast<size_t>(index.Item(1)->FilePosition) + 4 + 2 + 2;
    bytes[lengthPos] = '\xFF';
    bytes[lengthPos + 1] = '\xFF';
    std::ofstream(name, std::ios::binary | std::ios::trunc) << bytes;
    TKat0IndexCat cut;
    cut.LoadFromFile(name, true, &table);
    ASSERT_EQ(cut.GetCount(), 1);
    EXPECT_EQ(cut.Item(0)->GetSymbol(), "f0");
}
