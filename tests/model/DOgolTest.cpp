// The general data: the record of every file version, the zones, the checks before a
// calculation and the summary values.
#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include "ProjectFixtures.h"
#include "foundation/ErrorItem16.h"
#include "foundation/Errors16.h"
#include "foundation/HeatCarrier.h"
#include "foundation/HvFileStream.h"
#include "foundation/ObjStream16.h"
#include "model/DOgol.h"

namespace {

// Runs the check with the errors going to a stream, as during a calculation, and answers
// (message, field code) of each entry.
// The check's items as the error list reads them back.
std::vector<TErrorItem16> OgolCheckItems(TDOgol& ogol)
{
    TObjectStream16 s;
    TErrors& errors = Errors16();
    const int savedActivity = CurrentActivity16;
    CurrentActivity16 = 1;
    errors.Stream = &s;
    ogol.CheckAndPrepare();
    errors.Stream = nullptr;
    CurrentActivity16 = savedActivity;
    std::vector<TErrorItem16> items;
    s.SetPosition(0);
    while (s.Remaining() >= TErrorItem16::RecordSize) {
        items.emplace_back();
        items.back().Load(s);
        EXPECT_EQ(items.back().Place, 10);
    }
    return items;
}

std::vector<std::pair<int, int>> OgolCheck(TDOgol& ogol)
{
    std::vector<std::pair<int, int>> found;
    for (const TErrorItem16& item : OgolCheckItems(ogol)) found.emplace_back(item.MessageId, item.Column);
    return found;
}

// A complete set of data that passes the check.
void OgolFill(TDOgol& ogol)
{
    ogol.Variant = 0;
    ogol.Zone = 20;
    ogol.SupplyTemperature = 70;
    ogol.TemperatureDifference = 20;
    ogol.SourcePressureLoss = 5000;
    ogol.WaterVolume = 100;
}

}  // namespace

struct TOgolVersionCase {
    uint8_t Version;
    int Size;
};

class OgolRecordTest : public ::testing::TestWithParam<TOgolVersionCase> {
protected:
    void TearDown() override { ProjectFileTable16.VersionIndex = 0; }
};

TEST(OgolTest, NewDataHaveTheDefaultsAndWriteTheNewestRecord)
{
    TDOgol ogol;
    EXPECT_FALSE(ogol.Modified);
    EXPECT_EQ(ogol.Zone, -1);
    EXPECT_EQ(ogol.GainsShare, 30);
    EXPECT_EQ(ogol.Params.Rmax, 150);
    EXPECT_EQ(ogol.Params.RequiredAuthority, 1);
    EXPECT_DOUBLE_EQ(ogol.MinAuthority, 0.3);
    EXPECT_EQ(ogol.OutputIncrease, 15);
    TObjectStream16 s;
    ogol.Modified = true;
    ogol.Store(s);
    EXPECT_EQ(s.GetSize(), TDOgol::RecordSize);
    EXPECT_FALSE(ogol.Modified) << "storing clears the modified flag";
}

TEST_P(OgolRecordTest, ReadsTheRecordOfItsVersion)
{
    const TOgolVersionCase c = GetParam();
    TObjectStream16 s;
    TOgolFixture f;
    WriteOgolRecord(s, c.Version, f);
    ASSERT_EQ(s.GetSize(), c.Size);
    const int32_t marker = 0x12345678;
    s.WriteBuffer(&marker, 4);
    s.SetPosition(0);
    ProjectFileTable16.VersionIndex = c.Version;
    TDOgol ogol;
    ogol.Modified = true;
    ogol.Load(s);
    EXPECT_EQ(s.GetPosition(), c.Size) << "the record is read to its end and no further";
    EXPECT_FALSE(ogol.Modified);
    EXPECT_EQ(ogol.ProjectName, "Dom");
    EXPECT_EQ(ogol.SupplyTemperature, 70);
    EXPECT_EQ(ogol.Params.FullFittingsList, 0) << "the full list of fittings is never kept";
    EXPECT_EQ(ogol.Params.SkipMinPresetLoss, 1);
    EXPECT_EQ(ogol.PipeTypes[0].Symbol, "CU");
    EXPECT_EQ(ogol.PipeTypes[3].Symbol, "ALU");
    EXPECT_EQ(ogol.PipeTypes[3].MaxDn, 50);
    if (c.Version == 8) {
        EXPECT_EQ(ogol.PipeTypes[4], TDOgol::TPipeType{}) << "2.00 has types A to D only";
        EXPECT_EQ(ogol.PipeTypes[15], TDOgol::TPipeType{});
    } else {
        EXPECT_EQ(ogol.PipeTypes[4].MinDn, 15);
    }
    if (c.Version <= 6) {
        EXPECT_EQ(ogol.Carrier, 1);
        EXPECT_DOUBLE_EQ(ogol.Concentration, 30);
    } else {
        EXPECT_EQ(ogol.Carrier, 0);
        EXPECT_EQ(ogol.Concentration, -1e17);
        EXPECT_EQ(ogol.Zone, -1);
    }
    if (c.Version <= 4) {
        EXPECT_EQ(ogol.Zone, 2) << "zone II of a 3.20 file is still zone II";
        EXPECT_EQ(ogol.GainsShare, 45);
        EXPECT_DOUBLE_EQ(ogol.MinAuthority, 0.5);
        EXPECT_EQ(ogol.OutputIncrease, 12);
        EXPECT_DOUBLE_EQ(ogol.MinValveLoss, 1000);
    } else {
        if (c.Version <= 6) {
            EXPECT_EQ(ogol.Zone, 20) << "the lettered zone of an older file becomes the zone of its temperature";
            EXPECT_DOUBLE_EQ(ogol.OutdoorTemperature, -20);
        }
        EXPECT_EQ(ogol.GainsShare, 100);
        EXPECT_DOUBLE_EQ(ogol.MinAuthority, 0.3);
        EXPECT_EQ(ogol.OutputIncrease, 15);
        EXPECT_EQ(ogol.MinValveLoss, -1e17);
    }
}

INSTANTIATE_TEST_SUITE_P(AllVersions, OgolRecordTest,
                         ::testing::Values(TOgolVersionCase{0, 1091}, TOgolVersionCase{3, 1091},
                                           TOgolVersionCase{4, 1091}, TOgolVersionCase{5, 1063},
                                           TOgolVersionCase{6, 1063}, TOgolVersionCase{7, 1048},
                                           TOgolVersionCase{8, 604}));

TEST(OgolTest, StoredAndReadAgainGivesTheSameBytes)
{
    TDOgol ogol;
    OgolFill(ogol);
    ogol.ProjectName = "Budynek wielorodzinny";
    ogol.PipeTypes[5].Symbol = "PEX";
    ogol.PipeTypes[5].Roughness = 0.007;
    TObjectStream16 first;
    ogol.Store(first);
    first.SetPosition(0);
    TDOgol copy;
    copy.Load(first);
    TObjectStream16 second;
    copy.Store(second);
    ASSERT_EQ(first.GetSize(), second.GetSize());
    std::vector<uint8_t> a(TDOgol::RecordSize), b(TDOgol::RecordSize);
    first.SetPosition(0);
    second.SetPosition(0);
    first.ReadBuffer(a.data(), TDOgol::RecordSize);
    second.ReadBuffer(b.data(), TDOgol::RecordSize);
    EXPECT_EQ(a, b);
    EXPECT_EQ(copy.PipeTypes[5].Symbol, "PEX");
    EXPECT_NEAR(copy.PipeTypes[5].Roughness, 0.007, 1e-12);
}

TEST(OgolTest, HostileValuesAreKeptInTheirRange)
{
    TObjectStream16 s;
    TOgolFixture f;
    f.Zone = 300;
    WriteOgolRecord(s, 0, f);
    // A text length beyond its field.
    s.SetPosition(0);
    const uint8_t tooLong = 200;
    s.WriteBuffer(&tooLong, 1);
    s.SetPosition(0);
    ProjectFileTable16.VersionIndex = 0;
    TDOgol ogol;
    ogol.Load(s);
    EXPECT_EQ(ogol.Zone, -1) << "a zone outside the list is none";
    EXPECT_EQ(ogol.ProjectName.size(), 50u) << "a text is cut to its field";
    EXPECT_EQ(s.GetPosition(), TDOgol::RecordSize);
}

TEST(OgolTest, ZoneTemperatures)
{
    const std::vector<std::pair<int, double>> cases = {
        {0, -16}, {2, -20}, {4, -24}, {5, -5}, {56, -56}, {60, -60}, {61, -4}, {80, 15}, {-1, -1e17}, {81, -1e17}};
    for (const auto& [zone, t] : cases) EXPECT_DOUBLE_EQ(TDOgol::ZoneTemperature(zone), t) << "zone " << zone;
}

TEST(OgolTest, CheckBeforeCalculationPostsWhatIsWrong)
{
    struct TCheckCase {
        const char* What;
        void (*Change)(TDOgol&);
        std::vector<std::pair<int, int>> Expected;
    };
    const std::vector<TCheckCase> cases = {
        {"complete data", [](TDOgol&) {}, {}},
        {"no variant", [](TDOgol& o) { o.Variant = -32768; }, {{59020, 14}}},
        {"no zone", [](TDOgol& o) { o.Zone = -1; }, {{55027, 21}}},
        {"no supply temperature",
         [](TDOgol& o) { o.SupplyTemperature = -32768; },
         {{59022, 15}}},
        {"no temperature difference", [](TDOgol& o) { o.TemperatureDifference = -32768; }, {{59023, 16}}},
        {"heating return below the room", [](TDOgol& o) { o.TemperatureDifference = 75; o.SupplyTemperature = 90; },
         {{59024, 16}}},
        {"cooling return above the room", [](TDOgol& o) { o.SupplyTemperature = 7; o.TemperatureDifference = 15; },
         {{59025, 16}}},
        {"glycol too hot", [](TDOgol& o) { o.Carrier = 1; o.Concentration = 30; o.SupplyTemperature = 130; o.TemperatureDifference = 20; },
         {{59043, 15}}},
        {"glycol without concentration", [](TDOgol& o) { o.Carrier = 2; }, {{59031, 23}}},
        {"no source loss", [](TDOgol& o) { o.SourcePressureLoss = -1e17; }, {{59028, 17}}},
        {"no water volume", [](TDOgol& o) { o.WaterVolume = -1e17; }, {{59030, 18}}},
        {"water near freezing", [](TDOgol& o) { o.SupplyTemperature = 2; o.TemperatureDifference = 1; },
         {{59044, 15}}},
        {"unknown pipe series", [](TDOgol& o) { o.PipeTypes[3].Symbol = "XYZ"; }, {{59032, 19}}},
    };
    for (const TCheckCase& c : cases) {
        TDOgol ogol;
        OgolFill(ogol);
        c.Change(ogol);
        EXPECT_EQ(OgolCheck(ogol), c.Expected) << c.What;
    }
}

TEST(OgolTest, CheckMessagesNameWhatIsWrong)
{
    struct TTextCase {
        const char* What;
        void (*Change)(TDOgol&);
        std::string Text;
    };
    const std::vector<TTextCase> cases = {
        {"no variant", [](TDOgol& o) { o.Variant = -32768; },
         "Не выбран вариант, относительно которого должны проводиться расчеты."},
        {"unknown pipe series", [](TDOgol& o) { o.PipeTypes[3].Symbol = "XYZ"; },
         "Задан несуществующий каталожный символ труб XYZ."},
        {"glycol too hot",
         [](TDOgol& o) { o.Carrier = 1; o.Concentration = 30; o.SupplyTemperature = 130; o.TemperatureDifference = 20; },
         "Температура теплоносителя на подаче 130 oC слишком высока для раствора гликоля. Она не может превышать 125 oC."},
    };
    for (const TTextCase& c : cases) {
        TDOgol ogol;
        OgolFill(ogol);
        c.Change(ogol);
        const std::vector<TErrorItem16> items = OgolCheckItems(ogol);
        ASSERT_EQ(items.size(), 1u) << c.What;
        std::string text;
        items[0].GetText(text);
        EXPECT_EQ(text, c.Text) << c.What;
    }
}

TEST(OgolTest, CheckSetsTheAuthorityLimitAndTheOutdoorTemperature)
{
    TDOgol ogol;
    OgolFill(ogol);
    ogol.MinAuthority = 0.4;
    ogol.Zone = 61;
    ogol.MinRegulatorLoss = 8000;
    OgolCheck(ogol);
    EXPECT_DOUBLE_EQ(CalcAuthorityLimit, 0.404);
    EXPECT_DOUBLE_EQ(ogol.OutdoorTemperature, -4);
    EXPECT_DOUBLE_EQ(MinRegulatorDrop, 8000) << "the regulators read the least drop of this project";
    ogol.MinRegulatorLoss = -1e17;
    OgolCheck(ogol);
    EXPECT_DOUBLE_EQ(MinRegulatorDrop, -1e17) << "no drop of an earlier project stays";
}

TEST(OgolTest, SumResults)
{
    TDOgol ogol;
    ogol.Params.MaxGainsShare = 90;
    const std::vector<std::pair<int, double>> values = {{18, 100}, {24, 200}, {30, 1000}, {36, 500}, {48, 50}, {74, 7}};
    for (const auto& [offset, v] : values) ogol.SetSummary(offset, v);
    ogol.SumResults();
    EXPECT_DOUBLE_EQ(ogol.GetSummary(54), 1850);
    EXPECT_DOUBLE_EQ(ogol.GetSummary(60), 1000 * 0.1 + 200 + 500 + 7);
    EXPECT_DOUBLE_EQ(ogol.GetSummary(36), 450);
    EXPECT_DOUBLE_EQ(ogol.GetSummary(30), 900);
    EXPECT_DOUBLE_EQ(ogol.GetSummary(18), 100) << "the other sums stay";
}

TEST(OgolTest, ResetResultsKeepsOnlyTheReturnTemperature)
{
    TDOgol ogol;
    OgolFill(ogol);
    ogol.SetSummary(6, 123);
    ogol.SetSummary(30, 5);
    ogol.SetSummary(116, 9);
    ogol.ResetResults();
    EXPECT_DOUBLE_EQ(ogol.GetSummary(12), 50);
    EXPECT_DOUBLE_EQ(ogol.GetSummary(6), 123);
    EXPECT_DOUBLE_EQ(ogol.GetSummary(30), 0);
    EXPECT_DOUBLE_EQ(ogol.GetSummary(116), 0);
}

TEST(OgolTest, SourcePressure)
{
    struct TCase {
        double Available, SourceLoss, InstallationLoss, Expected;
    };
    const TCase cases[] = {{20000, 5000, 10000, 20000}, {12000, 5000, 10000, 15000}, {-1e17, 5000, 10000, 15000}};
    for (const TCase& c : cases) {
        TDOgol ogol;
        ogol.AvailablePressure = c.Available;
        ogol.SetPressureLoss(c.SourceLoss);
        ogol.SetSummary(6, c.InstallationLoss);
        EXPECT_DOUBLE_EQ(ogol.GetSourcePressure(), c.Expected) << "available " << c.Available;
    }
}
