// The holder of the older catalog files over small files written by the tests.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "catalog16/DaneKat.h"
#include "catalog16/DztInfo.h"
#include "common/TestUtil.h"
#include "foundation/EmptyValues.h"
#include "platform/rtl/Files.h"
#include "PipeFixtures.h"

namespace {

// A catalog folder with pipes, fittings and radiator fittings, and a holder opened over it.
class DaneKatFiles : public testing::Test {
protected:
    void SetUp() override
    {
        RegisterPipeTestFitting();
        static int folders = 0;
        folder = IncludeTrailingPathDelimiter(TempPath("danekat-" + std::to_string(++folders)));
        ForceDirectories(folder);

        auto steel = MakeSteelSeries();
        steel->SeriesGroup = "G1";
        steel->DefaultDn = 20;
        AddPipeTestFitting(*steel->FittingsCatalog, "REDUKCJA", 0b0011);
        AddPipeTestFitting(*steel->FittingsCatalog, "ROZSZERZENIE");
        AddPipeTestFitting(*steel->FittingsCatalog, "ЈUK90");
        AddPipeTestFitting(*steel->FittingsCatalog, "CZWP");
        AddPipeTestFitting(*steel->KvDataCatalog, "KVS");
        auto bare = MakeSteelSeries("NOFIT");
        bare->SeriesGroup = "G1";
        auto copper = MakePipeSeries("CU", 3, {{15, 0.015, 0.013, 0.5}}, 0.0000015);
        auto fe = MakeSteelSeries("FE");
        WriteCatalogFile(folder + "RURY.RUR", pipeTable,
                         {PipeRecordOf(*steel), ReplacementRecordOf("REPL", "STAL"), PipeRecordOf(*bare),
                          PipeRecordOf(*copper), PipeRecordOf(*fe)});

        TKatalog general(1, 3, nullptr);
        AddPipeTestFitting(general, "ZAW")->TypeCode = 5;
        // Lower case on disk: the holder finds its files whatever their case.
        WriteCatalogFile(folder + "global.dzt", fittingTable, {[&](TObjectStream16& s) { s.Put(*general.Item(0)); }});
        TKatalog kv(1, 3, nullptr);
        AddPipeTestFitting(kv, "KVX");
        TKat0::SaveToFile(kv, folder + "GLOBAL.DZL", kvTable);
        TKatalog radiator(1, 3, nullptr);
        AddPipeTestFitting(radiator, "RADV");
        TKat0::SaveToFile(radiator, folder + "GRZEJNIK.DZT", radiatorFittingTable);

        holder = std::make_unique<TDaneKat>(folder);
        holder->OpenFiles();
    }

    std::string folder;
    FileSignatureTable16 pipeTable = Table("TDQDKRUR3.00");
    FileSignatureTable16 fittingTable = Table("TDQKDZTG3.00");
    FileSignatureTable16 kvTable = Table("TDQKDZTG3.00");
    FileSignatureTable16 radiatorFittingTable = Table("DQDZTGRZ3.00");
    std::unique_ptr<TDaneKat> holder;

    static FileSignatureTable16 Table(const char* signature)
    {
        FileSignatureTable16 t;
        t.Signatures[0] = signature;
        return t;
    }
};

TEST_F(DaneKatFiles, LoadsItemsOnceIntoItsCaches)
{
    EXPECT_EQ(holder->PipeIndex->GetCount(), 5);
    TDKRur* steel = holder->FindPipe("STAL");
    ASSERT_NE(steel, nullptr);
    EXPECT_EQ(holder->FindPipe(" STAL "), steel);
    EXPECT_EQ(holder->FindPipe("REPL"), steel);
    EXPECT_EQ(holder->PipeCache->GetCount(), 1);
    EXPECT_EQ(holder->FindPipe("NONE"), nullptr);
    EXPECT_EQ(holder->FindPipe(""), nullptr);
    EXPECT_TRUE(steel->HasBend90 && steel->HasTee);
    EXPECT_FALSE(steel->HasElbow90 || steel->HasBend45);
    EXPECT_EQ(steel->FindFitting("KOLANO90"), steel->FittingsCatalog->FindBySymbol("ЈUK90"));
    EXPECT_EQ(steel->FindFitting("KOLANO45"), nullptr);
    // The series' fittings know their series.
    EXPECT_EQ(steel->Reducer->PipeSeries, steel);
    EXPECT_EQ(steel->DefaultRow, 1);

    // The replacement asked first loads its target once as well.
    TDaneKat fresh(folder);
    fresh.OpenFiles();
    TDKRur* viaReplacement = fresh.FindPipe("REPL");
    ASSERT_NE(viaReplacement, nullptr);
    EXPECT_EQ(viaReplacement->GetSymbol(), "STAL");
    EXPECT_EQ(fresh.FindPipe("STAL"), viaReplacement);
    EXPECT_EQ(fresh.PipeCache->GetCount(), 1);

    TDKDzt0* zaw = holder->FindFitting("ZAW");
    ASSERT_NE(zaw, nullptr);
    EXPECT_EQ(holder->FindFitting("ZAW"), zaw);
    EXPECT_EQ(holder->FittingCache->GetCount(), 1);
    int32_t type = 0;
    EXPECT_TRUE(holder->FittingType("ZAW", type));
    EXPECT_EQ(type, 5);
    EXPECT_FALSE(holder->RadiatorType("ZAW", type));
}

TEST_F(DaneKatFiles, DefaultCopperAndSteelPipesAnswerAfterTheirEntriesGo)
{
    holder->KeepDefaultPipes();
    ASSERT_NE(holder->DefaultCopperPipe, nullptr);
    ASSERT_NE(holder->DefaultSteelPipe, nullptr);
    EXPECT_FALSE(holder->HasPipeInIndex("CU"));
    EXPECT_FALSE(holder->HasPipeInIndex("FE"));
    EXPECT_TRUE(holder->HasPipeInIndex("STAL"));
    EXPECT_EQ(holder->PipeCache->GetCount(), 0);
    EXPECT_EQ(holder->FindPipe("CU"), holder->DefaultCopperPipe.get());
    EXPECT_EQ(holder->FindPipe("FE"), holder->DefaultSteelPipe.get());
    // A cache reset frees the loaded series; the defaults stay.
    holder->FindPipe("STAL");
    holder->ResetCaches();
    EXPECT_EQ(holder->PipeCache->GetCount(), 0);
    EXPECT_EQ(holder->FindPipe("CU")->GetSymbol(), "CU");
}

TEST_F(DaneKatFiles, SeriesWithoutReducerOrExpansionIsReported)
{
    const size_t logStart = SilentLogText().size();
    TDKRur* bare = holder->FindPipe("NOFIT");
    ASSERT_NE(bare, nullptr);
    const std::string log = SilentLogText().substr(logStart);
    EXPECT_NE(log.find("символом NOFIT отсутствует арматура с символом RED (редукция)"), std::string::npos) << log;
    EXPECT_NE(log.find("символом NOFIT отсутствует арматура с символом ROZ (расширение)"), std::string::npos) << log;
    EXPECT_EQ(bare->ReducerKv(1), 1000000.0);
    EXPECT_EQ(bare->ExpansionKv(1), 1000000.0);
}

TEST_F(DaneKatFiles, SlotsAnswerTheSeriesAndTheProjectsValues)
{
    holder->FillSlot(0, "STAL", 20, 32, 0.2, 0, 1.0, 3.0);
    holder->FillSlot(1, "NOFIT", 15, 25, 0.2, 0, 1.0, 1.0);
    holder->FillSlot(2, "MISSING", 15, 25, 0.2, 0, 1.0, 1.0);
    EXPECT_TRUE(holder->HasPipeSeries(0));
    EXPECT_TRUE(holder->SlotValid(0));
    EXPECT_FALSE(holder->HasPipeSeries(2));
    EXPECT_FALSE(holder->SlotValid(2));
    EXPECT_FALSE(holder->HasPipeSeries(255));
    EXPECT_EQ(holder->SlotLowestRow(0), 1);
    EXPECT_EQ(holder->SlotHighestRow(0), 3);
    EXPECT_EQ(holder->PipeSeriesSymbol(0), "STAL");
    EXPECT_EQ(holder->SlotSeries(0)->Slot, 0);

    // Slots without a series give the empty answers.
    uint8_t row = 0;
    EXPECT_TRUE(holder->PipeRowOfDn(2, 20, row));
    EXPECT_EQ(row, PipeNoRow);
    EXPECT_EQ(holder->PipeSeriesSymbol(2), "");
    EXPECT_EQ(holder->PipeDn(2, 0), EmptySmallInt);
    EXPECT_EQ(holder->PipeSizeText(2, 0, true), "");
    EXPECT_TRUE(holder->PipeRowOfDn(0, 0, row));
    EXPECT_EQ(row, PipeNoRow);
    EXPECT_FALSE(holder->PipeRowOfDn(0, 17, row));
    EXPECT_EQ(row, PipeRowNotFound);
    EXPECT_EQ(holder->PipeDn(0, 2), 25);
    EXPECT_EQ(holder->PipeSizeText(0, 2, true), "25");

    EXPECT_NEAR(holder->PipeUnitPressureLoss(0, 1, 0.0002, 70), 262.5534868164026, 0.03);
    EXPECT_NEAR(holder->PipeVelocity(0, 1, 0.0002), 0.545798844622412, 1e-9);
    EXPECT_NEAR(holder->PipeMinVelocity(0, 1), 0.1, 1e-12);
    // The maximum velocity times the factor, never above 1.5 m/s.
    EXPECT_DOUBLE_EQ(holder->PipeRowValueScaled(0, 0), 1.5);
    EXPECT_DOUBLE_EQ(holder->PipeRowValueScaled(1, 0), 0.5);
    EXPECT_NEAR(holder->PipeLossCoefficient(0, 1, 4), 21.75253028046421, 1e-6);

    // Reducer sizes 0 and 1: a larger row goes to size 1; the expansion follows the reducer.
    EXPECT_EQ(holder->PipeLinkedValue(0, 0), 10);
    EXPECT_EQ(holder->PipeLinkedValue(0, 3), 11);
    EXPECT_EQ(holder->PipeLinkedValue2(0, 3), 11);
    EXPECT_EQ(holder->PipeLinkedValue(1, 3), 1000000.0);

    // The calculation's slot lies past the project's tables: no factors, no row limit.
    holder->SetSlotSeries(36, holder->FindPipe("STAL"));
    EXPECT_EQ(holder->SlotRoughness(36), 0);
    EXPECT_EQ(holder->SlotScale(36), 0);
    EXPECT_EQ(holder->SlotMinFactor(36), 1.0);
    EXPECT_EQ(holder->SlotMaxFactor(36), 1.0);
    EXPECT_EQ(holder->SlotLowestRow(20), 0);
    EXPECT_EQ(holder->SlotHighestRow(20), PipeNoRow);
    EXPECT_FALSE(holder->SlotValid(36));
    EXPECT_DOUBLE_EQ(holder->PipeRowValueScaled(36, 3), 1.0);

    EXPECT_TRUE(holder->SameSeries(0, 36));
    EXPECT_TRUE(holder->SameSeries(0, 1));
    EXPECT_TRUE(holder->SameSeries(2, 2));
    EXPECT_FALSE(holder->SameSeries(0, 2));
    holder->SetSlotSeries(3, holder->FindPipe("CU"));
    EXPECT_FALSE(holder->SameSeries(0, 3));
}

TEST_F(DaneKatFiles, FittingLookUpsGoThroughSeriesAndGeneralCatalogs)
{
    holder->FillSlot(0, "STAL", 15, 32, 0.2, 0, 1, 1);
    TDKRur* steel = holder->SlotSeries(0);
    EXPECT_EQ(holder->FindPipeFitting(0, "KOLANO90"), steel->FindFitting("ЈUK90"));
    EXPECT_EQ(holder->FindPipeFitting(0, "ZAW"), holder->FindFitting("ZAW"));
    EXPECT_EQ(holder->FindPipeFitting(5, "ZAW"), nullptr);
    EXPECT_EQ(holder->FindFittingForSlot(0, "KVS"), steel->KvDataCatalog->FindBySymbol("KVS"));
    EXPECT_EQ(holder->FindFittingForSlot(5, "KVX"), holder->FindKvData("KVX"));
    EXPECT_EQ(holder->FindPipeFittingOrKvData(0, "KVS"), steel->KvDataCatalog->FindBySymbol("KVS"));
    ASSERT_NE(holder->FindAnyFitting(5, "RADV"), nullptr);
    EXPECT_EQ(holder->FindAnyFitting(5, "RADV"), holder->RadiatorFittings->FindBySymbol("RADV"));
    // Without the radiator fitting the fitting index answers its entry, not a loaded item.
    EXPECT_NE(dynamic_cast<TIndKatItem*>(holder->FindRadiatorFitting("ZAW")), nullptr);
    EXPECT_EQ(holder->FindKvData("ZAW"), nullptr);
}

// A run keeps what the slots' series give by symbol; it answers as the plain look-up, and a
// change of the catalogs or of a slot made between runs is seen by the next one.
TEST_F(DaneKatFiles, ARunKeepsFittingsAsThePlainLookUpAnswersThem)
{
    holder->FillSlot(0, "STAL", 15, 32, 0.2, 0, 1, 1);
    holder->FillSlot(1, "NOFIT", 15, 32, 0.2, 0, 1, 1);
    TDKRur* steel = holder->SlotSeries(0);
    const std::vector<std::string> symbols = {"KOLANO90", "ЈUK90", "CZWP", "REDUKCJA", "ZAW", "NOSUCH", "", "TRPZ"};
    std::vector<TDKDzt0*> plain;
    for (int slot : {0, 1, 5, -1})
        for (const std::string& symbol : symbols) plain.push_back(holder->FindPipeFitting(slot, symbol));
    holder->KeepRunLookups(true);
    for (int round = 0; round < 2; ++round) {
        size_t i = 0;
        for (int slot : {0, 1, 5, -1})
            for (const std::string& symbol : symbols)
                EXPECT_EQ(holder->FindPipeFitting(slot, symbol), plain[i++]) << slot << " " << symbol << " " << round;
    }
    EXPECT_NE(plain[2], nullptr);
    EXPECT_EQ(plain[7], nullptr);
    holder->KeepRunLookups(false);

    // Between runs the series gets another four-way piece and its first tee.
    steel->FittingsCatalog->Free(steel->FindFitting("CZWP"));
    TDKDzt0* cross = AddPipeTestFitting(*steel->FittingsCatalog, "CZWP");
    TDKDzt0* tee = AddPipeTestFitting(*steel->FittingsCatalog, "TRPZ");
    holder->KeepRunLookups(true);
    EXPECT_EQ(holder->FindPipeFitting(0, "CZWP"), cross);
    EXPECT_EQ(holder->FindPipeFitting(0, "TRPZ"), tee);
    // A slot given another series answers from that one at once.
    holder->SetSlotSeries(0, holder->SlotSeries(1));
    EXPECT_EQ(holder->FindPipeFitting(0, "CZWP"), holder->FindPipeFitting(1, "CZWP"));
    EXPECT_NE(holder->FindPipeFitting(0, "CZWP"), cross);
    holder->KeepRunLookups(false);
}

// The look-up of a placed fitting's symbol (series, general catalog, the series' Kv data, the
// general Kv data) answers while a run keeps it as the plain one, and follows a slot given
// another series, the caches freed, and a Kv item replaced between runs.
TEST_F(DaneKatFiles, ARunKeepsFittingOrKvAnswersThatFollowTheCatalogs)
{
    holder->FillSlot(0, "STAL", 15, 32, 0.2, 0, 1, 1);
    holder->FillSlot(1, "NOFIT", 15, 32, 0.2, 0, 1, 1);
    TDKRur* steel = holder->SlotSeries(0);
    const std::vector<std::string> symbols = {"KOLANO90", "CZWP", "ZAW", "KVS", "KVX", "RADV", "NOSUCH", ""};
    const std::vector<int> slots = {0, 1, 5, -1};
    std::vector<TDKDzt0*> plain;
    for (int slot : slots)
        for (const std::string& symbol : symbols) plain.push_back(holder->FindPipeFittingOrKvData(slot, symbol));
    holder->KeepRunLookups(true);
    for (int round = 0; round < 2; ++round) {
        size_t i = 0;
        for (int slot : slots)
            for (const std::string& symbol : symbols)
                EXPECT_EQ(holder->FindPipeFittingOrKvData(slot, symbol), plain[i++]) << slot << " " << symbol << " " << round;
    }
    // The series' own piece, the general one and both Kv data are all found from slot 0.
    for (size_t i = 0; i < 5; ++i) EXPECT_NE(plain[i], nullptr) << symbols[i];
    EXPECT_EQ(plain[3], steel->KvDataCatalog->FindBySymbol("KVS"));
    EXPECT_EQ(plain[symbols.size() + 3], nullptr);

    // A slot given another series answers from that one at once: its Kv data lack "KVS".
    holder->SetSlotSeries(0, holder->SlotSeries(1));
    EXPECT_EQ(holder->FindPipeFittingOrKvData(0, "KVS"), nullptr);
    EXPECT_EQ(holder->FindPipeFittingOrKvData(0, "KOLANO90"), holder->FindPipeFittingOrKvData(1, "KOLANO90"));

    // Freed caches load the general piece again; the answer is the new item.
    holder->ResetCaches();
    holder->FillSlot(0, "STAL", 15, 32, 0.2, 0, 1, 1);
    TDKDzt0* reloaded = holder->FindPipeFittingOrKvData(0, "ZAW");
    ASSERT_NE(reloaded, nullptr);
    EXPECT_GE(holder->FittingCache->IndexOf(reloaded), 0);
    EXPECT_EQ(reloaded, holder->FindFitting("ZAW"));
    EXPECT_EQ(holder->FindPipeFittingOrKvData(0, "KVX"), holder->FindKvData("KVX"));
    holder->KeepRunLookups(false);

    // Between runs the general Kv data get another "KVX".
    TKatItem* oldKv = holder->KvData->FindBySymbol("KVX");
    holder->KvData->Free(oldKv);
    TDKDzt0* newKv = AddPipeTestFitting(*holder->KvData, "KVX");
    holder->KeepRunLookups(true);
    EXPECT_EQ(holder->FindPipeFittingOrKvData(0, "KVX"), newKv);
    EXPECT_EQ(holder->FindPipeFittingOrKvData(0, "KVX"), newKv);
    holder->KeepRunLookups(false);
}

TEST_F(DaneKatFiles, ResultsListsLookFittingSetsUpInTheKvDataFirst)
{
    // The results file names the series 18 below its slot.
    holder->SetSlotSeries(18, holder->FindPipe("STAL"));
    TDKRur* steel = holder->SlotSeries(18);
    // The same symbol in the series' fittings and in its Kv data.
    TDKDzt0* fitting = AddPipeTestFitting(*steel->FittingsCatalog, "KVS");
    auto* kvData = dynamic_cast<TDKDzt0*>(steel->KvDataCatalog->FindBySymbol("KVS"));
    ASSERT_NE(kvData, nullptr);
    TDKDzt0* radiatorFitting = dynamic_cast<TDKDzt0*>(holder->RadiatorFittings->FindBySymbol("RADV"));
    struct {
        uint8_t Results;
        uint8_t Flags;
        TDKDzt0* Expected;
    } cases[] = {{1, 2, kvData}, {1, 3, kvData}, {1, 0, fitting}, {0, 2, fitting}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.Results) << " " << int(c.Flags));
        holder->ResultsFlag = c.Results;
        TObjectStream16 s;
        WriteValue16<uint8_t>(s, 2);
        WriteValue16<uint8_t>(s, 0);
        for (const char* symbol : {"KVS", "RADV"}) {
            s.WriteStr(symbol);
            WriteValue16<int32_t>(s, 7);
            WriteValue16<int16_t>(s, 1);
            WriteValue16<uint8_t>(s, c.Flags);
        }
        s.SetPosition(0);
        TDztInfo list;
        list.Load(s);
        ASSERT_EQ(list.Count(), 2);
        EXPECT_EQ(list[0].Item, c.Expected);
        EXPECT_EQ(list[0].Always, c.Flags & 1);
        EXPECT_EQ(list[1].Item, radiatorFitting);
        EXPECT_EQ(s.GetPosition(), s.GetSize());
    }
}

TEST_F(DaneKatFiles, ChecksOfProjectInput)
{
    struct {
        const char* Symbol;
        double Dn;
        int Code;
    } dns[] = {{"STAL", 20, PipeCheckOk}, {"STAL", 17, PipeCheckNotAllowed}, {"NONE", 20, PipeCheckUnknown},
               {"STAL", EmptyReal, PipeCheckEmpty}};
    for (const auto& c : dns) EXPECT_EQ(holder->CheckPipeDn(c.Symbol, c.Dn), c.Code) << c.Symbol << " " << c.Dn;

    struct {
        const char* Symbol;
        double K;
        int Code;
        double After;
    } ks[] = {
        {"STAL", 0.05, PipeCheckOk, 0.05},           // a quarter of the steel series' 0.2 mm
        {"STAL", 0.0499, PipeCheckNotAllowed, 0.0499},
        {"STAL", 0, PipeCheckOk, 0.2},                // 0 takes the series' value in mm
        {"CU", 0.0015, PipeCheckOk, 0.0015},          // other series: their own roughness
        {"CU", 0.001, PipeCheckNotAllowed, 0.001},
        {"NONE", 0.1, PipeCheckUnknown, 0.1},
        {"STAL", EmptyReal, PipeCheckEmpty, EmptyReal},
    };
    for (const auto& c : ks) {
        double k = c.K;
        EXPECT_EQ(holder->CheckPipeRoughness(c.Symbol, k), c.Code) << c.Symbol << " " << c.K;
        EXPECT_NEAR(k, c.After, 1e-12) << c.Symbol << " " << c.K;
    }
}

TEST_F(DaneKatFiles, MissingOrForeignFilesGiveEmptyCatalogs)
{
    // A pipe file with the fittings' signature.
    FileSignatureTable16 foreign = fittingTable;
    WriteCatalogFile(folder + "RURY.RUR", foreign, {});
    DeleteFile(folder + "global.dzt");
    const size_t logStart = SilentLogText().size();
    TDaneKat other(folder);
    other.OpenFiles();
    const std::string log = SilentLogText().substr(logStart);
    EXPECT_EQ(other.PipeIndex->GetCount(), 0);
    EXPECT_EQ(other.FittingIndex->GetCount(), 0);
    EXPECT_EQ(other.PipeIndex->GetCapacity(), 20);
    EXPECT_EQ(other.FindPipe("STAL"), nullptr);
    EXPECT_NE(other.FindKvData("KVX"), nullptr);
    EXPECT_NE(log.find("RURY.RUR"), std::string::npos) << log;
    EXPECT_NE(log.find("GLOBAL.DZT"), std::string::npos) << log;
    // The radiator index file does not exist either; the Kv data file fails silently.
    EXPECT_NE(log.find("GRZEJNIK.GRZ"), std::string::npos) << log;
    EXPECT_EQ(log.find("GLOBAL.DZL"), std::string::npos) << log;
}

TEST(DaneKatTexts, CodesNamesAndDnCodes)
{
    EXPECT_EQ(TDaneKat::ConnectionCode(0), "GDJ");
    EXPECT_EQ(TDaneKat::ConnectionCode(14), "DGV");
    EXPECT_EQ(TDaneKat::ConnectionCode(15), "   ");
    EXPECT_EQ(TDaneKat::ConnectionCode(-1), "   ");
    struct {
        const char* Symbol;
        const char* Name;
    } names[] = {{"ŁUK45", "ДУГА45"},          {"LUK45", "ДУГА45"},   {"ЈUK45", "ДУГА45"},
                 {"ЈUK90", "ДУГА90"},          {"OBEJЊCIE", "ОБХОД"}, {"OBEJŚCIE", "ОБХОД"},
                 {"KOLANO90", "ОТВОД90"},      {"KOMP-U", "KOMП-П"},  {"REDUKCJA", "ПЕРЕХОДНИК"},
                 {"ROZSZERZENIE", "РАСШИРЕНИЕ"}, {"ZAWOR", "ZAWOR"}};
    for (const auto& n : names) EXPECT_EQ(FittingDisplayName(n.Symbol), n.Name) << n.Symbol;
    struct {
        int32_t Code;
        const char* Text;
    } codes[] = {{EmptyInt, ""},
                 {15, "    15     "},
                 {20015, "   20/15   "},
                 {1000, "    1/0    "},
                 {32025015, " 32/25/15  "}};
    for (const auto& c : codes) EXPECT_EQ(FormatFittingDnCode(c.Code), c.Text) << c.Code;
}

}  // namespace
