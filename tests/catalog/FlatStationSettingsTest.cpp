// The project's flat-station settings: their record in the project file, the defaults that
// follow the system, and the edition's forced system.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "catalogs/Edition.h"
#include "datafw/JwDB.h"
#include "foundation/EmptyValues.h"
#include "foundation/ObjStream16.h"
#include "foundation/Object16To32Stream.h"
#include "foundation/SharedUtils.h"
#include "foundation/StreamValues16.h"
#include "model/EquipmentData.h"

namespace {

// The edition's forced system for the length of a test.
struct FssForced {
    explicit FssForced(int32_t system) : Saved(ForcedFlatStationSystem) { ForcedFlatStationSystem = system; }
    ~FssForced() { ForcedFlatStationSystem = Saved; }
    int32_t Saved;
};

std::vector<uint8_t> FssBytes(TObjectStream16& s)
{
    std::vector<uint8_t> bytes(static_cast<size_t>(s.GetSize()));
    s.SetPosition(0);
    s.ReadBuffer(bytes.data(), static_cast<int32_t>(bytes.size()));
    return bytes;
}

// A settings record written by hand: the count, then each entry's field id, kind and value.
struct FssRecord {
    TObjectStream16 S;
    explicit FssRecord(int32_t count) { WriteValue16<int32_t>(S, count); }
    void Entry(const char* name, uint8_t kind)
    {
        WriteValue16<uint32_t>(S, StrCrc32(name));
        WriteValue16<uint8_t>(S, kind);
    }
    void Real(const char* name, double v)
    {
        Entry(name, fkFloat);
        WriteValue16<double>(S, v);
    }
    void Id(const char* name, int32_t v)
    {
        Entry(name, fkLookUp);
        WriteValue16<int32_t>(S, v);
    }
};

} // namespace

TEST(FlatStationSettings, StoredAndReadBack)
{
    FssForced free(EmptyInt);
    TDM_DatFlatStation stored;
    stored.ResetProject();
    TFlatStationSettings& v = stored.Settings;
    v.System = 3;
    v.ColdWater = 12;
    v.HotWater = 50;
    v.LowestSupply = 80;
    for (int i = 0; i < 5; ++i) v.Connections[i] = i == 2 ? 254 : i % 2;
    v.SimultaneityVariant = 4;
    v.HWPriority = 0;
    v.DefaultInsulation = 35;
    stored.SystemChanged();

    TObjectStream16 s;
    WriteValue16<int16_t>(s, 7);
    stored.StoreSettings(s);
    WriteValue16<int16_t>(s, 9);
    s.SetPosition(0);
    TDM_DatFlatStation read;
    EXPECT_EQ(ReadValue16<int16_t>(s), 7);
    read.LoadSettings(s);
    EXPECT_EQ(ReadValue16<int16_t>(s), 9) << "the next record stays in step";
    EXPECT_EQ(read.Settings, stored.Settings);
    EXPECT_EQ(read.Limits[1], (TFlatStationTemperatureLimits{45, 55, 55}));
    EXPECT_FALSE(read.HWPriorityOn()) << "switched off, whatever the system's default";

    // Read again over other values: a reset happens before, the record sets every value.
    read.Settings.ColdWater = 14;
    s.SetPosition(2);
    read.LoadSettings(s);
    EXPECT_EQ(read.Settings, stored.Settings);
}

TEST(FlatStationSettings, DefaultsAreStoredAsNoValue)
{
    FssForced free(EmptyInt);
    TDM_DatFlatStation data;
    data.ResetProject();
    TObjectStream16 s;
    data.StoreSettings(s);
    const std::vector<uint8_t> bytes = FssBytes(s);
    // Twelve entries: three reals, seven ids and the insulation (4-byte values), the priority (1).
    ASSERT_EQ(bytes.size(), 4u + 3 * (5 + 8) + 8 * (5 + 4) + (5 + 1));
    int32_t count = 0;
    std::memcpy(&count, bytes.data(), 4);
    EXPECT_EQ(count, 12);
    uint32_t id = 0;
    std::memcpy(&id, bytes.data() + 4, 4);
    EXPECT_EQ(id, StrCrc32("PF_TCW"));
    EXPECT_EQ(bytes[8], fkFloat);
    double tcw = 0;
    std::memcpy(&tcw, bytes.data() + 9, 8);
    EXPECT_EQ(tcw, EmptyReal) << "a temperature at its default follows the system's";
    // The priority (id, kind, one byte), then the insulation (id, kind, four bytes).
    const size_t priority = bytes.size() - 9 - 6;
    std::memcpy(&id, bytes.data() + priority, 4);
    EXPECT_EQ(id, StrCrc32("PF_HWPriority"));
    EXPECT_EQ(bytes[priority + 4], fkBooleanExt);
    EXPECT_EQ(static_cast<int8_t>(bytes[priority + 5]), -128) << "the priority follows the system";
    int32_t insulation = 0;
    std::memcpy(&insulation, bytes.data() + bytes.size() - 4, 4);
    EXPECT_EQ(insulation, EmptyInt) << "80 is the default";

    // Saved, read and saved again: the same bytes.
    s.SetPosition(0);
    TDM_DatFlatStation read;
    read.LoadSettings(s);
    EXPECT_EQ(read.Settings, data.Settings);
    TObjectStream16 again;
    read.StoreSettings(again);
    EXPECT_EQ(FssBytes(again), bytes);
}

TEST(FlatStationSettings, HandMadeRecords)
{
    FssForced free(EmptyInt);
    struct TCase {
        const char* Name;
        int32_t Forced;
        int32_t System;
        double Thw;
        TFlatStationSettings Expected;
    };
    TFlatStationSettings oventrop;
    oventrop.System = 3;
    oventrop.HotWater = 55;  // the system's default
    oventrop.LowestSupply = 60;
    TFlatStationSettings typed = oventrop;
    typed.HotWater = 45;
    TFlatStationSettings edition;
    edition.System = 36;
    TFlatStationSettings none;
    const TCase cases[] = {
        {"the system's defaults fill what the record leaves out", EmptyInt, 3, EmptyReal, oventrop},
        {"a stored temperature is kept", EmptyInt, 3, 45, typed},
        {"the edition's system whatever the file says", 36, 3, EmptyReal, edition},
        {"no system: the fields' own defaults", EmptyInt, EmptyInt, EmptyReal, none},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        FssForced forced(c.Forced);
        // An entry this program does not know comes first and is skipped by its kind.
        FssRecord r(3);
        r.Entry("PF_Unknown", fkInteger);
        WriteValue16<int32_t>(r.S, 1234);
        r.Id("PF_System", c.System);
        r.Real("PF_THW", c.Thw);
        WriteValue16<int16_t>(r.S, 77);
        r.S.SetPosition(0);
        TDM_DatFlatStation data;
        data.ResetProject();
        data.LoadSettings(r.S);
        EXPECT_EQ(data.Settings, c.Expected);
        EXPECT_EQ(ReadValue16<int16_t>(r.S), 77);
        if (c.Forced != EmptyInt) {
            EXPECT_EQ(data.SystemKind(), c.Forced);
            EXPECT_TRUE(data.HWPriorityOn()) << "the edition's system gives the hot water priority";
        }
    }

    // A record cut short raises the stream's error, which the project reader reports.
    FssRecord cut(2);
    cut.Real("PF_TCW", 12);
    cut.Entry("PF_THW", fkFloat);
    cut.S.SetPosition(0);
    TDM_DatFlatStation data;
    EXPECT_ANY_THROW(data.LoadSettings(cut.S));
}

TEST(FlatStationSettings, ResetAndTheForcedSystem)
{
    FssForced forced(36);
    TDM_DatFlatStation data;
    data.Settings.System = 11;
    data.Settings.ColdWater = 14;
    data.ResetProject();
    EXPECT_EQ(data.Settings.System, 36);
    EXPECT_EQ(data.SystemKind(), 36);
    EXPECT_EQ(data.Settings.ColdWater, 10);
    EXPECT_FALSE(data.SimultaneityVariantVisible());
    EXPECT_FALSE(data.IsLeftSupplySystem());
    ForcedFlatStationSystem = EmptyInt;
    data.Settings.System = 11;
    EXPECT_TRUE(data.IsLeftSupplySystem());
    data.Settings.System = 17;
    EXPECT_TRUE(data.SimultaneityVariantVisible());
    EXPECT_FALSE(data.HWPriorityOn());
}

TEST(FlatStationSettings, AdapterSharesTheOlderStream)
{
    TObjectStream16 older;
    WriteValue16<uint8_t>(older, 1);
    {
        TObject16To32Stream newer(older);
        EXPECT_EQ(newer.GetPosition(), 1);
        newer.WriteInteger(0x01020304);
        newer.WriteStr("ab");
    }
    // Freed, the adapter left the older stream open where it stopped.
    EXPECT_EQ(older.GetPosition(), 1 + 4 + 2 + 2);
    WriteValue16<uint8_t>(older, 2);
    older.SetPosition(1);
    TObject16To32Stream newer(older);
    EXPECT_EQ(newer.ReadInteger(), 0x01020304);
    EXPECT_EQ(newer.ReadStr(), "ab");
    EXPECT_EQ(ReadValue16<uint8_t>(older), 2);
    EXPECT_EQ(newer.GetSize(), 10);
}
