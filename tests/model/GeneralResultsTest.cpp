// The general results read back from the bytes the results writer leaves, in the newest form
// and in the older forms of the results file, with the pipe types put into the results' slots.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "PipeCalcFixtures.h"
#include "foundation/HeatCarrier.h"
#include "foundation/Formatting.h"
#include "foundation/HvFileStream.h"
#include "foundation/ObjStream16.h"
#include "foundation/StreamValues16.h"
#include "model/DOgol.h"
#include "model/WOgol.h"
#include "model/WPom.h"
#include "results/ResultPipes.h"

namespace {

// Where the general data record of the newest form holds the fields the oldest results form
// lacks: the three least drops and the gains share, and the authority and the output increase
// at its end.
constexpr size_t GrDropFieldsAt = 426, GrDropFieldsSize = 20, GrTailFieldsSize = 8;
constexpr size_t GrBlockSize = TDOgol::SummarySize;

class GeneralResults : public ::testing::Test {
public:
    void SetUp() override
    {
        savedProject = ProjectFileTable16.VersionIndex;
        savedResults = ResultsFileTable16.VersionIndex;
        project.Holder->DefaultSteelPipe = MakePipeSeries("FE", 1, {{15, 0.0213, 0.0161, 0.5}, {20, 0.0269, 0.0216, 0.6}});
        general.ProjectName = "Dom";
        general.SupplyTemperature = 80;
        general.TemperatureDifference = 20;
        // Values a 6-byte real holds exactly.
        general.PipeTypes[0] = {"FE", 15, 20, 0.25, 0.125, 1.0, 1.5};
        for (size_t i = 0; i < GrBlockSize; ++i) general.Summary[i] = static_cast<uint8_t>(i * 7);
        general.Summary2 = 5400;
        general.Summary3 = 2.5;
        general.Summary4 = 1.5;
        general.ResultsOnlyValue = 0.75;
        KvFactor = 0.875;
    }
    void TearDown() override
    {
        SetFileVersionIndex16(ProjectFileTable16, savedProject);
        SetFileVersionIndex16(ResultsFileTable16, savedResults);
        ResultsKvFactor = KvFactor = 1.0;
    }

    std::string Written()
    {
        TObjectStream16 s;
        general.StoreResults(s);
        std::string bytes(static_cast<size_t>(s.GetPosition()), '\0');
        s.SetPosition(0);
        s.ReadBuffer(bytes.data(), static_cast<int32_t>(bytes.size()));
        return bytes;
    }
    // Reads the bytes as general results of that version; false when the read did not take them
    // all.
    bool Read(const std::string& bytes, uint8_t version, TWOgol& into)
    {
        SetFileVersionIndex16(ResultsFileTable16, version);
        TObjectStream16 s;
        s.WriteBuffer(bytes.data(), static_cast<int32_t>(bytes.size()));
        s.SetPosition(0);
        into.LoadResults(s);
        return s.GetPosition() == static_cast<int64_t>(bytes.size());
    }

    PipeCalcProject project;
    TDOgol general;
    uint8_t savedProject = 0, savedResults = 0;
};

TEST_F(GeneralResults, NewestFormReadsEveryValueTheWriterLeft)
{
    const std::string bytes = Written();
    SetFileVersionIndex16(ProjectFileTable16, 3);
    ASSERT_EQ(bytes.size(), size_t{TDOgol::RecordSize} + GrBlockSize + 6 + 4 + 2 + 12 + 6 + 6);
    TWOgol read;
    ASSERT_TRUE(Read(bytes, 0, read));
    EXPECT_EQ(ProjectFileTable16.VersionIndex, 3) << "the project table's index is given back";
    EXPECT_EQ(read.ProjectName, "Dom");
    EXPECT_EQ(read.SupplyTemperature, 80);
    EXPECT_EQ(read.PipeTypes[0], general.PipeTypes[0]);
    EXPECT_EQ(read.Params, general.Params);
    EXPECT_EQ(read.Summary, general.Summary);
    EXPECT_DOUBLE_EQ(read.QSummer, 5400);
    EXPECT_DOUBLE_EQ(read.ValueA, 2.5);
    EXPECT_DOUBLE_EQ(read.ValueB, 1.5);
    EXPECT_GE(read.CalcDate.Year, 2000);
    EXPECT_NEAR(read.Factor, 0.875, 1e-9);
    EXPECT_NEAR(ResultsKvFactor, 0.875, 1e-9) << "the Kv factor of the results";
    EXPECT_DOUBLE_EQ(read.Factor2, 0.75);
    EXPECT_EQ(read.BufferReserve, -1e17);
    EXPECT_EQ(read.InstallationWaterVolume, -1e17);
    // Type "A" names its series in the results' slot of the type, with the type's values.
    EXPECT_EQ(project.Holder->SlotSeries(18), project.Holder->DefaultSteelPipe.get());
    EXPECT_DOUBLE_EQ(project.Holder->SlotRoughness(18), 0.25);
    EXPECT_DOUBLE_EQ(project.Holder->SlotMaxFactor(18), 1.5);
    EXPECT_TRUE(project.Messages().empty());
}

TEST_F(GeneralResults, OptionalValuesOfTheNewestForm)
{
    const size_t valuesAt = TDOgol::RecordSize + GrBlockSize + 6;
    struct Case {
        const char* label;
        float a;
        int16_t b;
        bool emptyMarker;
        double valueA, valueB;
    };
    const Case cases[] = {
        {"both given", 2.5f, 150, false, 2.5, 1.5},
        {"none", -1e10f, 0, false, -1e17, -1e17},
        {"only B", -1e10f, -250, false, -1e17, -2.5},
        {"the older empty real", 0, 0, true, -1e17, -1e17},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        std::string bytes = Written();
        if (c.emptyMarker) {
            TObjectStream16 marker;
            WriteReal48Value16(marker, -1e17);
            marker.SetPosition(0);
            marker.ReadBuffer(bytes.data() + valuesAt, 6);
        } else {
            std::memcpy(bytes.data() + valuesAt, &c.a, 4);
            std::memcpy(bytes.data() + valuesAt + 4, &c.b, 2);
        }
        TWOgol read;
        ASSERT_TRUE(Read(bytes, 0, read));
        EXPECT_DOUBLE_EQ(read.ValueA, c.valueA);
        EXPECT_DOUBLE_EQ(read.ValueB, c.valueB);
        EXPECT_DOUBLE_EQ(read.QSummer, 5400);
        EXPECT_NEAR(read.Factor, 0.875, 1e-9);
    }
}

TEST_F(GeneralResults, OlderFormsLackTheSummerOutputAndTheFactors)
{
    const std::string newest = Written();
    // After the summary block: the summer output and the two values, then the date, then the
    // two factors.
    const size_t tail = TDOgol::RecordSize + GrBlockSize;
    for (uint8_t version = 1; version <= 5; ++version) {
        SCOPED_TRACE(static_cast<int>(version));
        std::string record = newest.substr(0, TDOgol::RecordSize);
        std::string bytes;
        if (version == 5) {
            record.erase(record.size() - GrTailFieldsSize);
            record.erase(GrDropFieldsAt, GrDropFieldsSize);
            bytes = record + newest.substr(TDOgol::RecordSize, GrBlockSize) + newest.substr(tail + 12, 12);
        } else {
            bytes = record + newest.substr(TDOgol::RecordSize, GrBlockSize) + newest.substr(tail + 12);
        }
        TWOgol read;
        ASSERT_TRUE(Read(bytes, version, read));
        EXPECT_EQ(read.ProjectName, "Dom");
        EXPECT_EQ(read.TemperatureDifference, 20);
        EXPECT_EQ(read.Summary, general.Summary);
        EXPECT_EQ(read.QSummer, -1e17);
        EXPECT_EQ(read.ValueA, -1e17);
        EXPECT_EQ(read.ValueB, -1e17);
        EXPECT_GE(read.CalcDate.Year, 2000);
        EXPECT_DOUBLE_EQ(read.Factor, version == 5 ? 1.0 : 0.875);
        EXPECT_DOUBLE_EQ(read.Factor2, version == 5 ? 1.0 : 0.75);
        EXPECT_EQ(ProjectFileTable16.VersionIndex, 0);
    }
}

TEST_F(GeneralResults, UnknownPipeTypeSymbolsAreReportedOnceEach)
{
    general.PipeTypes[1].Symbol = "XYZ";
    general.PipeTypes[4].Symbol = "QQ";
    const std::string bytes = Written();
    project.Holder->SetSlotSeries(19, project.Series.get());
    TWOgol read;
    ASSERT_TRUE(Read(bytes, 0, read));
    std::vector<std::unique_ptr<TErrorItem16>> posted = project.Errors.Items();
    ASSERT_EQ(posted.size(), 2u);
    for (size_t i = 0; i < posted.size(); ++i) {
        EXPECT_EQ(posted[i]->MessageId, 54183);
        std::string text;
        posted[i]->GetText(text);
        EXPECT_NE(text.find(i == 0 ? "XYZ" : "QQ"), std::string::npos) << text;
    }
    EXPECT_EQ(project.Holder->SlotSeries(19), nullptr) << "no series of an earlier project stays";
    EXPECT_EQ(project.Holder->SlotSeries(18), project.Holder->DefaultSteelPipe.get());
}

TEST_F(GeneralResults, CutRecordsRaise)
{
    const std::string bytes = Written();
    for (size_t cut : {size_t{10}, size_t{TDOgol::RecordSize} + 5, bytes.size() - 20, bytes.size() - 1}) {
        SCOPED_TRACE(cut);
        TWOgol read;
        EXPECT_ANY_THROW(Read(bytes.substr(0, cut), 0, read));
        EXPECT_EQ(ProjectFileTable16.VersionIndex, 0);
    }
}

TEST(GeneralResultsLines, KeepTogetherForPrinting)
{
    const std::vector<std::pair<int, int>> cases = {{0, 4},  {5, 4},  {29, 4}, {37, 4},  {10, 2},  {34, 2}, {13, 5},
                                                    {19, 7}, {4, -1}, {9, -1}, {12, -1}, {18, -1}, {28, -1},
                                                    {33, -1}, {36, -1}, {1, 1}, {40, 1}};
    for (auto [line, keep] : cases) EXPECT_EQ(TWOgol::KeepTogether(line), keep) << line;
}

}  // namespace

namespace {

TEST(GeneralResultsLines, LinesOfTheTable)
{
    TWOgol g;
    g.ProjectName = "Dom";
    g.SupplyTemperature = 80;
    g.TemperatureDifference = 20;
    g.Carrier = 1;
    g.Concentration = 30;
    g.SourcePressureLoss = 1500;
    g.WaterVolume = 12;
    g.PipeTypes[0].Symbol = "FE";
    g.PipeTypes[7].Symbol = "CU";
    g.Summary.fill(0);
    for (int at : {6, 12, 18, 24, 30, 36, 42, 60, 74, 80, 86, 92, 122}) g.SetSummary(at, -1e17);
    g.SetSummary(0, 0.25);
    g.SetSummary(6, 2000);
    g.SetSummary(12, 60);
    g.SetSummary(18, 1000);
    g.SetSummary(24, 200);
    g.SetSummary(42, 1100);
    g.SetSummary(74, 150);
    g.SetSummary(122, 800);
    const int16_t overheated = 3;
    std::memcpy(g.Summary.data() + 66, &overheated, 2);
    g.QSummer = 5400;
    const std::string blank8(8, ' ');
    struct Case {
        int line;
        bool cooling;
        int pumps;
        std::string expected;
    };
    const Case cases[] = {
        {0, false, 0, "%N Назван.проекта:¦%CDom" + std::string(47, ' ')},
        {4, false, 0, ""},
        {5, false, 0, "%N Параметры теплоносителя:"},
        {5, true, 0, "%N Параметры холодоносителя:"},
        {6, false, 0,
         "%N Tп,[oC].......:¦%C" + RealToText(8, 2, 80) + "¦%N                        Tо,[oC]:¦%C" + RealToText(8, 2, 60)},
        {7, false, 0, "%N Tреа,[oC].....:¦%C" + RealToText(8, 2, 60)},
        {8, false, 0, "%N Тип носителя..:¦%CЭтиленгликоль¦%N   Концентрация,[%]:¦%C      30"},
        {10, true, 0, "%N Параметры источника холода:"},
        {11, false, 0, "%N Сопр.гидр.[Па]:¦%C    1500¦%N                      Объем [л]:¦%C      12"},
        {14, false, 0, "%N Tип A:¦%CFE      ¦%N  Tип B:¦%C        ¦%N Tип C:¦%C        ¦%NTип D:¦%C        "},
        {15, false, 0, "%N Tип E:¦%C        ¦%N  Tип F:¦%C        ¦%N Tип G:¦%C        ¦%NTип H:¦%CCU      "},
        {19, false, 0, "%N Гидр. сопрот. оборудования и источника тепла... dPо,[Па]:¦%C    3500"},
        {19, false, 2, "%N Гидр. сопрот. перв.цирк. кол. и источника тепла dPc,[Pa]:¦%C    3500"},
        {20, false, 0, "%N Миним. сопрот. участка с отопит. приб....... dPgmin,[Па]:¦%C     800"},
        {20, true, 0, ""},
        {21, false, 0, "%N Полный расход воды в оборудовании............. Gо,[кг/с]:¦%C" + RealToText(8, 3, 0.25)},
        {23, true, 0, "%N Расчетная мощность охлаждения оборудования...... Qo,[Вт]:¦%C" + blank8},
        {25, false, 0, "%N Запас мощности для заполнения буферной емкости Qзап,[Вт]:¦%C" + blank8},
        {27, false, 0, "%N Требуемая расч. мощность  источника тепла летом  Qил,[W]:¦%C    5400"},
        {30, false, 0, "%N Перегретые ...:¦%C       3¦%N              Избыток мощ.,[Вт]:¦%C     150"},
        {40, false, 0, "%N Расч. мощ,[Вт]:¦%C    1100¦%N             Реальная мощ.,[Вт]:¦%C    1200"},
    };
    for (const Case& c : cases) EXPECT_EQ(g.GeneralLine(c.line, c.cooling, c.pumps), c.expected) << c.line;

    // A value left empty shows as blanks; so does a sum with an empty part.
    g.SetSummary(24, -1e17);
    EXPECT_EQ(g.GeneralLine(40, false, 0), "%N Расч. мощ,[Вт]:¦%C    1100¦%N             Реальная мощ.,[Вт]:¦%C" + blank8);
    g.Carrier = 0;
    EXPECT_EQ(g.GeneralLine(8, false, 0), "%N Тип носителя..:¦%CВода ");
}

}  // namespace

namespace {

TEST(RoomResults, RecordReadsWhatTheRunWroteAndSavesTheSame)
{
    TPom room;
    room.Id = 7;
    room.Symbol = "101";
    room.DesignTemperature = 20;
    room.HeatLoss = 1500;
    room.HeatGains = 300;
    room.Description = "Pokoj";
    room.DeliveredHeat = 1200.5;
    TObjectStream16 s;
    room.StoreResults(s);
    const int64_t size = s.GetPosition();
    s.SetPosition(0);
    TWPom read;
    read.Load(s);
    EXPECT_EQ(s.GetPosition(), size);
    EXPECT_EQ(read.Id, 7);
    EXPECT_EQ(read.Symbol, "101");
    EXPECT_EQ(read.Description, "Pokoj");
    EXPECT_EQ(read.HeatLoss, 1500);
    EXPECT_DOUBLE_EQ(read.QHeaters, 1200.5);
    EXPECT_EQ(read.QGains, 300);

    // Through the object stream under its results code, and saved again to the same bytes.
    TObjectStream16 t;
    t.Put(read);
    t.SetPosition(0);
    std::unique_ptr<TStreamableObject16> again = t.Get();
    auto* room2 = dynamic_cast<TWPom*>(again.get());
    ASSERT_NE(room2, nullptr);
    EXPECT_EQ(room2->QGains, 300);
    TObjectStream16 u;
    room2->Store(u);
    std::string first(static_cast<size_t>(size), '\0'), second(static_cast<size_t>(u.GetPosition()), '\0');
    s.SetPosition(0);
    s.ReadBuffer(first.data(), static_cast<int32_t>(first.size()));
    u.SetPosition(0);
    u.ReadBuffer(second.data(), static_cast<int32_t>(second.size()));
    EXPECT_EQ(first, second);
}

TEST(RoomResults, RoomLine)
{
    struct Case {
        const char* label;
        int32_t load, gains;
        double heaters;
        std::string deficit, share;
    };
    const Case cases[] = {
        {"balanced", 1500, 300, 1200, "       0", RealToText(7, 3, 0.8)},
        {"a deficit under 1 W", 1501, 300, 1200.4, "       0", RealToText(7, 3, 1200.4 / 1500.4)},
        {"no heaters", 1500, 300, 0, "    1200", RealToText(7, 3, 0)},
        {"short", 2000, 0, 1500, "     500", RealToText(7, 3, 1)},
    };
    for (const Case& c : cases) {
        TWPom room;
        room.Symbol = "101";
        room.DesignTemperature = 20;
        room.HeatLoss = c.load;
        room.QGains = c.gains;
        room.QHeaters = c.heaters;
        EXPECT_EQ(room.RoomLine(), "101     ¦   20  ¦" + IntToText(c.load, 8) + " ¦" + IntToText(c.gains, 8) + " ¦" +
                                       c.deficit + " ¦" + RealToText(7, 0, c.heaters) + " ¦" + c.share + " ")
            << c.label;
    }
}

TEST(SourceResults, TheHeatSourceReadsBackUnderItsResultsCode)
{
    TZCObject source(100, 200);
    source.ObjectNumber = 3;
    TObjectStream16 s;
    s.PutResults(source);
    const int64_t size = s.GetPosition();
    s.SetPosition(0);
    std::unique_ptr<TStreamableObject16> read = s.Get();
    EXPECT_EQ(s.GetPosition(), size);
    auto* result = dynamic_cast<TWZCObject*>(read.get());
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->ObjectKind, source.ObjectKind);
    TObjectStream16 first, second;
    source.Store(first);
    result->Store(second);
    EXPECT_EQ(first.GetPosition(), second.GetPosition());
}

}  // namespace
