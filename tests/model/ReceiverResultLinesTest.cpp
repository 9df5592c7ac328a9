// Radiators, floor heaters and other receivers read from the results: how they read their catalog
// symbols and drawn size, their lines in the receivers' tables and under their rooms, their share
// of the room's heat, and what they report to the bill of materials.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "RadiatorFixture.h"
#include "RecordBytes.h"
#include "ReceiverCalcFixtures.h"
#include "catalog16/DKGrzPodl.h"
#include "common/TestUtil.h"
#include "catalog16/DKRur.h"
#include "tables/Katalog.h"
#include "foundation/EmptyValues.h"
#include "foundation/HvFileStream.h"
#include "foundation/ObjStream16.h"
#include "foundation/StreamValues16.h"
#include "foundation/Formatting.h"
#include "model/DMResAddMatItems.h"
#include "results/ResultPipes.h"
#include "model/WGrzPodl.h"
#include "model/WObieg.h"
#include "model/WGrzejnik.h"
#include "model/WOdbInny.h"
#include "model/WOgol.h"
#include "model/WPom.h"
#include "model/Wyniki.h"

namespace {

// Expected lines are compared whole, so each count of blanks is part of the column width being
// tested. A changed column width in the code means new counts here.
std::string RrBlanks(int n) { return std::string(static_cast<size_t>(n), ' '); }

// Sets the results file's version index for one test and puts the newest back.
struct RrResultsVersion {
    // The index is global state shared by whatever reads or writes results records, so it stays
    // changed for as long as this object lives. Index 0 is the newest layout and higher ones are
    // older.
    explicit RrResultsVersion(uint8_t index) { SetFileVersionIndex16(ResultsFileTable16, index); }
    // Runs also when an ASSERT leaves the test early, so a failure cannot pass an old version on
    // to the next test.
    ~RrResultsVersion() { SetFileVersionIndex16(ResultsFileTable16, 0); }
};

// Joins the document of RadiatorDocument, with its picture and catalog holder, to a results
// object. Tests add rooms to the picture and then call CompleteResults on a receiver, which looks
// its room up there by name.
class ReceiverResults : public RadiatorDocument {
protected:
    void SetUp() override
    {
        // The base class comes first because the next line needs the picture to exist.
        RadiatorDocument::SetUp();
        results.Picture = picture;
        results.General = std::make_unique<TWOgol>();
    }
    void TearDown() override
    {
        // results outlives TearDown as a member of the fixture, so its pointer to the picture is
        // dropped before the base class takes the document down.
        results.Picture = nullptr;
        RadiatorDocument::TearDown();
    }
    // A room of the results with its heat loss, own gains and the gains the run found.
    TWPom* Room(const std::string& symbol, int32_t loss, int32_t gains, int32_t found)
    {
        // Not deleted here: the room is appended to the picture's list, and the pointer handed
        // back is just for looking at it.
        auto* room = new TWPom();
        room->Symbol = symbol;
        room->HeatLoss = loss;
        room->HeatGains = gains;
        room->QGains = found;
        picture->RoomList->AtInsert(picture->RoomList->GetCount(), room);
        return room;
    }
    // The result radiator that reads the record of a radiator of that subtype and drawn height,
    // its catalog text being the given one.
    std::unique_ptr<TWGrzejnik> ReadRadiator(uint8_t subtype, int32_t height, const std::string& catalogText)
    {
        // The record makes a full trip: a radiator is put on a stream as bytes and read back from
        // them. Catalog symbol, display symbol and drawn height are not set on the written
        // radiator beyond the raw text and the given height, so what the tests find in them comes
        // from the reading.
        TWGrzejnik written;
        written.SetStyle(subtype);
        written.SetGeometry(100, 100, 140, height);
        written.ResultItemSymbol = catalogText;
        written.SeriesIndex = 2;
        TObjectStream16 s;
        s.Put(written);
        int64_t left = 0;
        auto read = ReadRecord(RecordBytes(s), left);
        // Bytes left over would mean that writer and reader disagree about the record's length,
        // which would shift the records behind it in a real file.
        EXPECT_EQ(left, 0);
        auto* radiator = dynamic_cast<TWGrzejnik*>(read.get());
        EXPECT_NE(radiator, nullptr);
        // Ownership moves to the pointer of the derived type built on the next line; without the
        // release both would delete the same radiator.
        read.release();
        return std::unique_ptr<TWGrzejnik>(radiator);
    }

    TWyniki results;
};

TEST_F(ReceiverResults, RadiatorCatalogTextGivesSymbolsAndDrawnHeight)
{
    AddItem("V22-600", 3, 0.625);
    AddItem("C22-570", 2, 0.57);
    AddItem("LOW", 2, 0.06);
    struct Case {
        uint8_t subtype;
        std::string text, catalog, shown;
        int32_t height;
    } cases[] = {
        // Halves go to the even neighbour: 12.5 steps of 5 are 12.
        {2, "VKO22-600", "V22-600", "", -60},
        {2, "C22-570\t22/570", "C22-570", "22/570", -55},
        {2, "LOW", "LOW", "", -10},
        // Subtypes 7 to 14 keep their drawn height.
        {8, "C22-570", "C22-570", "", -33},
        {14, "C22-570", "C22-570", "", -33},
        {15, "C22-570", "C22-570", "", -55},
        // At most 20 characters behind the "V".
        {2, "VKOABCDEFGHIJKLMNOPQRSTUVWXYZ", "VABCDEFGHIJKLMNOPQRS", "", -33},
        {2, "XVKO", "XVKO", "", -33},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.text);
        auto r = ReadRadiator(k.subtype, -33, k.text);
        EXPECT_EQ(r->CatalogSymbol, k.catalog);
        EXPECT_EQ(r->DisplaySymbol, k.shown);
        // The text to show wins over the catalog symbol when there is one.
        EXPECT_EQ(r->GetCatalogSymbol(), k.shown.empty() ? k.catalog : k.shown);
        EXPECT_EQ(r->DY, k.height);
        // The connection's pipe type names the results' copy of the project's types; saved again,
        // the record is the one read.
        EXPECT_EQ(r->SeriesIndex, 2 + 18);
        // Slot 2 was read as 20, and 20 has to come back as 20. Adding 18 once more on this second
        // trip would give 38.
        TObjectStream16 again;
        r->Store(again);
        // Store leaves the position behind the last byte, so Load needs it back at the start.
        again.SetPosition(0);
        TWGrzejnik reread;
        reread.Load(again);
        EXPECT_EQ(reread.SeriesIndex, 2 + 18);
        // The raw text is kept beside the symbols derived from it. Saving "V22-600" in place of
        // "VKO22-600", or dropping the part behind the tab, would change the file.
        EXPECT_EQ(reread.ResultItemSymbol, k.text);
    }
}

TEST_F(ReceiverResults, UnknownRadiatorSymbolIsReportedAndTheRadiatorStays)
{
    // Has to exist before the reading: it is not passed along, yet it collects the message that is
    // posted while the record loads.
    TCalcErrors errors;
    auto r = ReadRadiator(2, -33, "NOSUCH");
    EXPECT_EQ(r->CatItem, nullptr);
    EXPECT_EQ(r->DY, -33);
    const auto posted = errors.Items();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0]->MessageId, 54185);
    std::string message;
    posted[0]->GetText(message);
    EXPECT_NE(message.find("NOSUCH"), std::string::npos) << message;
    std::string line;
    r->GetLine(0, line);
    EXPECT_NE(line.find("NOSUCH"), std::string::npos);
}

// Half of the room's 2000 is 1000 required, and half of the 400 found gains is 200. That leaves
// 1000 - 200 = 800 to give; 850 is given, so the deficit is 800 - 850 = -50. The share of output
// in the heat is 850 / (850 + 200) = 0.8095.
TEST_F(ReceiverResults, RadiatorRoomShareWorkedExample)
{
    Room("101", 2000, 0, 400);
    TWGrzejnik r;
    r.RoomName = "101";
    r.SharePercent = 50;
    r.HeatOutput = 850;
    // The second number is written in base 36, where 12 is "C"; further down 35 is "Z" and 40 is
    // "14".
    r.Designation = {1, 12};
    r.CatalogSymbol = "C22";
    // The table shows the cooling, 70 - 55 = 15, not the end temperature. Likewise the 0.50 in it
    // is the flow over the calculated one, 0.0625 / 0.125.
    r.FInletTemperature = 70;
    r.EndTemperature = 55;
    r.Flow = 0.0625;
    r.CalcFlow = 0.125;
    r.CompleteResults(results);

    EXPECT_DOUBLE_EQ(r.RequiredHeat, 1000);
    EXPECT_DOUBLE_EQ(r.GainsShare, 200);
    EXPECT_DOUBLE_EQ(r.RequiredOutput(), 800);
    EXPECT_DOUBLE_EQ(r.OutputDeficit(), -50);
    EXPECT_NEAR(r.OutputShare(), 0.809524, 1e-6);
    ASSERT_NE(r.Room, nullptr);
    // Completing links both ways: the receiver points to its room, and the room lists the
    // receiver.
    EXPECT_EQ(r.Room->Receivers, std::vector<TOdbiornik*>{&r});

    std::string line;
    r.GetLine(0, line);
    EXPECT_EQ(line, "1    ¦C      ¦     101¦C22" + RrBlanks(11) + "¦     ¦      ¦   1000¦    800¦    850¦    -50¦  0.810¦"
                    "  70.00¦  15.00¦   0.50¦  0.06250¦    ¦       ");
    r.GetRoomTableLine(line);
    EXPECT_EQ(line, "        ¦ C22" + RrBlanks(12) + "n =    эл. l=      м ¦    850 ¦  0.810 ");
    std::string other;
    // A radiator has a single line, and an index past it clears the text instead of failing.
    r.GetLine(1, other);
    EXPECT_EQ(other, "");
    // The gains percentage caps what the room's gains give.
    results.General->GainsShare = 10;
    // With a cap of 10 percent the radiator may count on 10 percent of its 1000, so 100 instead of
    // 200.
    r.CompleteResults(results);
    EXPECT_DOUBLE_EQ(r.GainsShare, 100);
}

// The figures are set by hand, without CompleteResults, to reach the divisions directly. The share
// is output over output plus gains, so it has no value when both are zero or nearly so, or when
// the gains are still empty. The characteristic is Flow over CalcFlow and needs both, with a
// divisor other than zero.
TEST_F(ReceiverResults, RadiatorFiguresLeaveEmptyValuesBlank)
{
    struct Case {
        const char* name;
        double output, gains, flow, divisor;
        bool shareBlank, characteristicBlank;
    } cases[] = {
        {"ordinary", 500, 100, 0.1, 0.2, false, false},
        {"no output in a room without gains", 0, 0, 0.1, 0.2, true, false},
        {"output of 0.00001 W", 0.00001, 0, 0.1, 0.2, true, false},
        {"zero divisor", 500, 0, 0.1, 0, false, true},
        {"empty divisor", 500, 0, 0.1, EmptyReal, false, true},
        {"empty flow", 500, 0, EmptyReal, 0.2, false, true},
        {"not completed", 500, EmptyReal, 0.1, 0.2, true, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        TWGrzejnik r;
        r.HeatOutput = k.output;
        r.GainsShare = k.gains;
        r.Flow = k.flow;
        r.CalcFlow = k.divisor;
        EXPECT_EQ(IsEmptyReal(r.OutputShare()), k.shareBlank);
        EXPECT_EQ(IsEmptyReal(r.HydraulicCharacteristic()), k.characteristicBlank);
        std::string line;
        r.GetLine(0, line);
        // An unguarded division or a printed empty value would show up in the table as one of
        // these words.
        EXPECT_EQ(line.find("inf"), std::string::npos);
        EXPECT_EQ(line.find("nan"), std::string::npos);
    }
}

TEST_F(ReceiverResults, SizeRowOutsideTheCatalogItemLeavesSizeBlank)
{
    TCDKGrz* item = AddItem("C22", 2, 0.6);
    // Two rows make 0 and 1 the valid indexes; the loop tries the last valid one, the first one
    // past the end and one well beyond.
    item->Rows = {TGrzSizeRow{10}, TGrzSizeRow{12}};
    TWGrzejnik r;
    r.CatItem = item;
    r.CatalogSymbol = "C22";
    for (const uint16_t row : {uint16_t(1), uint16_t(2), uint16_t(7)}) {
        SCOPED_TRACE(row);
        r.SizeRow = row;
        const bool inside = row < 2;
        EXPECT_EQ(IsEmptyReal(r.CatalogElements()), !inside);
        EXPECT_EQ(IsEmptyReal(r.CatalogRowLength()), !inside);
        EXPECT_EQ(IsEmptyReal(r.WaterVolume()), !inside);
        std::string line;
        r.GetRoomTableLine(line);
        // The offset counts bytes, and the column bar takes two in UTF-8: 8 blanks, 2 for the bar,
        // 1 blank, 3 for "C22" and 11 more blanks make 25.
        EXPECT_EQ(line.find(" n = 12"), inside ? 25u : std::string::npos) << line;
    }
}

// Room 101 is there to show that a radiator naming another room does not fall back on it. The
// radiator still goes into the bill of materials, which does not depend on a room.
TEST_F(ReceiverResults, RadiatorOutsideAnyRoomHasNoShare)
{
    Room("101", 2000, 0, 400);
    TWGrzejnik r;
    r.RoomName = "999";
    r.HeatOutput = 500;
    r.CatItem = AddItem("R1", 2, 0.6);
    r.CompleteResults(results);
    EXPECT_TRUE(IsEmptyReal(r.RequiredHeat));
    EXPECT_TRUE(IsEmptyReal(r.GainsShare));
    EXPECT_EQ(r.Room, nullptr);
    EXPECT_EQ(results.Materials.Radiators->GetCount(), 1);
}

// A valve's link text names further fittings to order with it. They are taken for kind 14 with an
// ordinary Kv, but not for kinds 83 and 84 or for a Kv of 1000000. The radiator itself is listed
// in all four cases.
TEST_F(ReceiverResults, RadiatorValveFittingsOnlyForValvesOfTheirOwn)
{
    struct Case {
        uint16_t kind;
        double kv;
        bool fittings;
    } cases[] = {{14, 2.0, true}, {83, 2.0, false}, {84, 2.0, false}, {14, 1000000.0, false}};
    // Handed over to the fitting cache, where the ">TAIL" link of the valve finds it by symbol.
    auto* linked = new TCalcTestFitting(5, 0, 0);
    linked->Symbol = "TAIL";
    ASSERT_TRUE(holder->FittingCache->Insert(linked));
    TCDKGrz* radiator = AddItem("C22", 2, 0.6);
    radiator->Rows = {TGrzSizeRow{10}, TGrzSizeRow{12}, TGrzSizeRow{14}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.kind);
        TCalcTestFitting valve{k.kind, 0, 0};
        valve.KvValue = k.kv;
        valve.SetLinkText(">TAIL");
        // Fresh results for each case, so the counts below start from zero.
        TWyniki own;
        TWGrzejnik r;
        r.ValveItem = &valve;
        r.SeriesIndex = 20;
        r.DiameterIndex = 3;
        r.SizeRow = 2;
        r.ConnectionVariant = 4;
        r.DisplaySymbol = "22/600";
        r.CatItem = radiator;
        EXPECT_EQ(r.TakesValveFittingResult(), k.fittings);
        r.CompleteResults(own);
        ASSERT_EQ(own.Materials.Fittings->GetCount(), k.fittings ? 1 : 0);
        if (k.fittings) {
            // The one entry is the linked fitting, not the valve, and it takes its series from the
            // radiator.
            const auto& tail = *static_cast<TMDzt*>(own.Materials.Fittings->At(0));
            EXPECT_EQ(tail.Item, linked);
            EXPECT_EQ(tail.Series, 20);
        }
        ASSERT_EQ(own.Materials.Radiators->GetCount(), 1);
        const auto& entry = *static_cast<TMGrz*>(own.Materials.Radiators->At(0));
        EXPECT_EQ(entry.Series, 20);
        EXPECT_EQ(entry.Size, 3) << "slot 20 holds no series: the row stands as its code";
        EXPECT_EQ(entry.Item, radiator);
        EXPECT_EQ(entry.SizeIndex, 2);
        EXPECT_EQ(entry.Connection, 4);
        EXPECT_EQ(entry.TypeText, "22/600");
        // The valve is a local of this loop, so the radiator lets go of it before the two are
        // destroyed.
        r.ValveItem = nullptr;
    }
}

// The room's own gains of 100 come off first: (2000 - 100) / 2 = 950 required, and (400 - 100) / 2
// = 150 of usable gains. So 950 - 150 = 800 are to be given, 600 are, 200 are lacking, and the
// share is 600 / (600 + 150) = 0.8.
TEST_F(ReceiverResults, FloorHeaterSharesLinesAndHints)
{
    Room("11", 2000, 100, 400);
    TWGrzPodl h;
    h.RoomName = "11";
    h.SharePercent = 50;
    h.HeatOutput = 600;
    h.Designation = {2, 12};
    h.ConstructionSymbol = "P1";
    h.Area = 12.5;
    h.LoopLength = 61.5;
    h.Spacing = 0.2;
    h.SurfaceTemp = 27.5;
    // An empty border area stands for a heater without a border zone: its columns and the second
    // hint line stay blank until the values are filled in below.
    h.BorderArea = EmptyReal;
    h.Flow = 0.0625;
    h.CalcFlow = 0;
    h.CompleteResults(results);
    // No percentage and no smaller-of: the usable gains are the found ones less the room's own.
    EXPECT_DOUBLE_EQ(h.RequiredHeat, 950);
    EXPECT_DOUBLE_EQ(h.GainsShare, 150);

    std::string line;
    h.GetLine(0, line);
    EXPECT_EQ(line, "2    ¦C      ¦      11¦P1" + RrBlanks(12) + "¦ 12.5¦ 61.5¦0.200¦ 27.50¦     ¦     ¦     ¦      ¦"
                    "    950¦    800¦    600¦    200¦  0.800¦    ¦     ¦       ¦       ¦       ¦       ¦  0.06250");
    h.GetRoomTableLine(line);
    EXPECT_EQ(line, "        ¦ Подпол. отоп. приб: P1" + RrBlanks(14) + "¦    600 ¦  0.800 ");
    h.GetResultTableLine(0, line);
    EXPECT_EQ(line, RrBlanks(21) + "¦ подпол. отоп. приб: P1" + RrBlanks(31) + "¦        ");
    h.GetHintLine(1, line);
    EXPECT_EQ(line, "Fо=12.5 Lо=61.5 B=0.2");
    h.GetHintLine(2, line);
    EXPECT_EQ(line, "");
    h.BorderArea = 2.5;
    h.BorderLoopLength = 20;
    h.BorderSpacing = 0.1;
    h.GetHintLine(2, line);
    EXPECT_EQ(line, "Fг=2.5 Lг=20.0 Bг=0.1");
    // The division would work, 0 / (0 + 150), but a heater that gives nothing shows a blank rather
    // than a share of zero.
    h.HeatOutput = 0;
    EXPECT_TRUE(IsEmptyReal(h.OutputShare()));
}

// The heater names a construction, the construction names a pipe, and that pipe needs one of the
// 18 results slots, 18 to 35. A slot that already holds the pipe is used again; otherwise the
// first free one is filled. The loop is then listed as pipe material under that slot.
TEST_F(ReceiverResults, FloorHeaterPipeTakesAResultsSlot)
{
    auto catalog = std::make_unique<TKatalog>(10, 0, nullptr);
    auto* construction = new TDKGrzPodl();
    construction->SetSymbol("P1");
    construction->PipeSymbol = "PEX";
    catalog->Insert(construction);
    results.FloorHeatingCat = std::move(catalog);
    auto pex = std::make_unique<TDKRur>();
    pex->SetSymbol("PEX");
    auto other = std::make_unique<TDKRur>();
    other->SetSymbol("CU");
    // The cache takes the pipe over. Releasing it after the check means that a refused pipe would
    // still be freed by its unique_ptr.
    ASSERT_TRUE(holder->PipeCache->Insert(pex.get()));
    TDKRur* pexSeries = pex.release();

    struct Case {
        const char* name;
        int taken;           // slots 18.. holding another series
        bool pexAlready;     // PEX already in the slot after them
        int slot;            // expected slot; -1 none
    } cases[] = {
        {"first free slot", 2, false, 20},
        {"slot that holds the pipe", 3, true, 21},
        {"every slot taken by others", 18, false, -1},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // The slots belong to the holder and outlive a case, so they are emptied before the case
        // fills its own.
        for (int slot = 18; slot < 36; ++slot) holder->SetSlotSeries(slot, nullptr);
        for (int slot = 18; slot < 18 + k.taken; ++slot) holder->SetSlotSeries(slot, other.get());
        if (k.pexAlready) holder->SetSlotSeries(18 + k.taken, pexSeries);
        // The construction is shared by the cases; with the flag left set, a later case would pass
        // without marking it.
        construction->Flags = 0;
        results.Materials = TMaterialy();
        TWGrzPodl h;
        h.ConstructionSymbol = "P1";
        h.DiameterIndex = 2;
        h.LoopLength = 61.5;
        h.SeriesIndex = 0;
        h.CompleteResults(results);
        EXPECT_EQ(construction->Flags & TWGrzPodl::ConstructionUsed, TWGrzPodl::ConstructionUsed);
        EXPECT_EQ(h.ConstructionItem, construction);
        // With no slot to be had, the construction is still found and marked as used, but the loop
        // keeps its old series index and no pipe is listed.
        if (k.slot < 0) {
            EXPECT_EQ(results.Materials.Pipes->GetCount(), 0);
            EXPECT_EQ(h.SeriesIndex, 0);
            continue;
        }
        EXPECT_EQ(h.SeriesIndex, k.slot);
        EXPECT_EQ(holder->SlotSeries(k.slot), pexSeries);
        ASSERT_EQ(results.Materials.Pipes->GetCount(), 1);
        const auto& loop = *static_cast<TMRury*>(results.Materials.Pipes->At(0));
        EXPECT_EQ(loop.Series, k.slot);
        EXPECT_EQ(loop.Size, 2);
        EXPECT_EQ(loop.Length, 61.5);
    }
    // The slots still point to the "CU" series, which is freed when this test ends.
    for (int slot = 18; slot < 36; ++slot) holder->SetSlotSeries(slot, nullptr);
}

TEST_F(ReceiverResults, OtherReceiverLinesVolumeAndAddedMaterial)
{
    TDM_ResAddMatItems module;
    // CompleteResults reaches the module through the global pointer, so the local one stands in
    // for it while this object lives.
    const TGlobalOverride<TDM_ResAddMatItems> moduleOverride(DM_ResAddMatItems, &module);
    TWOdbInny o;
    o.Designation = {1, 35};
    o.HeatOutput = 5000;
    o.Flow = 0.1194;
    o.FInletTemperature = 70;
    o.DesignCooling = 10;
    o.Resistance = 12000;
    o.Capacity = 15;
    o.PressureLossValue = 12000;
    o.Description = "Nagrzewnica";
    o.DisplaySymbol = "AHU-1";
    o.CatSymbol = "12-345";
    o.Size = "DN20";
    o.DisplayProducer = "Maker";
    std::string line;
    o.GetLine(0, line);
    EXPECT_EQ(line, "1    ¦Z      ¦  5000¦ 0.1194¦ 70.00¦ 10 ¦ 12000¦  15 ¦Nagrzewnica" + RrBlanks(29));
    o.GetResultTableLine(0, line);
    EXPECT_EQ(line, RrBlanks(21) + "¦ потребит.: Nagrzewnica" + RrBlanks(31) + "¦   12000");

    results.General->InstallationWaterVolume = 100;
    // Each call adds the capacity of 15 again: 100 becomes 115 here and 130 at the next call.
    // Completing a receiver twice therefore counts its water twice.
    o.CompleteResults(results);
    EXPECT_DOUBLE_EQ(results.General->InstallationWaterVolume, 115);
    ASSERT_EQ(module.Items.size(), 1u);
    const TMatAddItem& added = *module.Items[0];
    EXPECT_EQ(added.Symbol, "AHU-1");
    EXPECT_EQ(added.Description, "Nagrzewnica");
    EXPECT_EQ(added.Producer, "Maker");
    EXPECT_TRUE(IsEmptyReal(added.PricePro));
    ASSERT_EQ(added.Rows.size(), 1u);
    EXPECT_EQ(added.Rows[0]->Size, "DN20");
    EXPECT_EQ(added.Rows[0]->CatSymbol, "12-345");
    EXPECT_EQ(added.Rows[0]->CountPro, 1);
    // Without a symbol the water still counts, but nothing is added.
    o.DisplaySymbol.clear();
    o.CompleteResults(results);
    EXPECT_DOUBLE_EQ(results.General->InstallationWaterVolume, 130);
    EXPECT_EQ(module.Items.size(), 1u);
    // An empty capacity is left out.
    o.Capacity = EmptySmallInt;
    // The empty value is itself a number of the small integer type, so adding it unchecked would
    // spoil the total.
    o.CompleteResults(results);
    EXPECT_DOUBLE_EQ(results.General->InstallationWaterVolume, 130);
}

// The record of an other receiver as a results file of that version holds it after the
// receiver's own record (whose catalog texts are left blank here): the result value from 3.20 on,
// the catalog texts in 3.80 files only.
class RrOlderOther : public TOdbInny {
public:
    explicit RrOlderOther(uint8_t version) : TOdbInny(300, 100), Version(version) {}
    // Put under the code of TWOdbInny, the record is read back as that class and not as this
    // helper.
    uint16_t GetRegistrationCode() const override { return TWOdbInny::ClassCode; }
    void Store(TObjectStream16& s) override
    {
        // A blank receiver supplies the first part, so a catalog text found after reading can only
        // come from the tail written below.
        TOdbInny blank(300, 100);
        TObjectStream16 own;
        blank.TOdbInny::Store(own);
        const std::vector<uint8_t> bytes = RecordBytes(own);
        s.WriteBuffer(bytes.data(), static_cast<int32_t>(bytes.size()));
        // The order is the file's order and has to match the reading; a swapped pair would still
        // have the right length and go unnoticed there.
        for (double v : {PressureLossValue, CalcValues[0], RingPressure, FInletTemperature, Flow})
            WriteReal48Value16(s, v);
        if (Version < 5) WriteReal48Value16(s, ResultValue);
        if (Version == 0)
            for (const std::string* t : {&DisplaySymbol, &Size, &DisplayProducer, &CatSymbol}) s.WriteStr(*t);
    }
    uint8_t Version;
};

// Versions 0 and 1 lie on either side of the change in the texts, 4 and 5 on either side of the
// one in the result value. A field the file lacks must read as empty, with nothing left over.
TEST_F(ReceiverResults, OtherReceiverRecordOfOlderFiles)
{
    struct Case {
        uint8_t version;
        bool value, texts;
    } cases[] = {{0, true, true}, {1, true, false}, {4, true, false}, {5, false, false}};
    for (const Case& k : cases) {
        SCOPED_TRACE(int(k.version));
        RrOlderOther written(k.version);
        written.DisplaySymbol = "AHU-1";
        written.Size = "DN20";
        written.DisplayProducer = "Maker";
        written.CatSymbol = "AHU";
        written.ResultValue = 3.5;
        written.Flow = 0.25;
        TObjectStream16 s;
        s.Put(written);
        // Needed before the reading, which picks the layout by this index. The writer above goes
        // by its own Version instead.
        RrResultsVersion version(k.version);
        // Starts at -1 so that a reading which leaves it unset cannot pass for one that used up
        // the record.
        int64_t left = -1;
        auto read = ReadRecord(RecordBytes(s), left);
        EXPECT_EQ(left, 0);
        auto* o = dynamic_cast<TWOdbInny*>(read.get());
        ASSERT_NE(o, nullptr);
        EXPECT_DOUBLE_EQ(o->Flow, 0.25);
        EXPECT_EQ(IsEmptyReal(o->ResultValue), !k.value);
        EXPECT_EQ(o->DisplaySymbol, k.texts ? "AHU-1" : "");
        EXPECT_EQ(o->CatSymbol, k.texts ? "AHU" : "");
    }
}

// Headers come from the receiver's own fields, without CompleteResults. The room name is set right
// in eight columns, five blanks before "101" and six before "11", and the description is filled up
// to 40.
TEST_F(ReceiverResults, CircuitHeadersOfTheReceivers)
{
    TWGrzejnik radiator;
    radiator.Designation = {1, 12};
    radiator.RoomName = "101";
    TWGrzPodl heater;
    heater.Designation = {1, 12};
    heater.RoomName = "11";
    TWOdbInny other;
    other.Designation = {1, 35};
    other.Description = "Nagrzewnica";
    const std::string head = "%H Стояк1" + RrBlanks(14) + "Цирк. кольцо ";
    const struct {
        TOdbiornik* receiver;
        std::string text;
    } cases[] = {
        {&radiator, head + "отоп. пр.: C" + RrBlanks(6) + "в помещении ............:" + RrBlanks(5) + "101 "},
        {&heater, head + " подпол. отоп.приб: C" + RrBlanks(6) + "в помещении:...." + RrBlanks(6) + "11 "},
        {&other, head + "потребит.:Z" + RrBlanks(5) + "  Nagrzewnica" + RrBlanks(29)},
    };
    for (const auto& k : cases) {
        std::string text;
        k.receiver->GetCircuitHeaderText(text);
        EXPECT_EQ(text, k.text);
    }
}

TEST_F(ReceiverResults, OnePipeLoopListsItsMembersLines)
{
    TWGrzejnik radiator;
    radiator.ObjectKind = TGrzejnik::Kind;
    radiator.CatalogSymbol = "C22";
    radiator.ResultValue = 0.5;
    radiator.PressureLossValue = 800;
    TWOdbInny other;
    other.Description = "Nagrzewnica";
    other.PressureLossValue = 1200;
    TWPipe1Pipe pipe;
    TWOnePipeOdb loop;
    loop.Designation = {1, 40};
    loop.Members = {&pipe, &radiator, &other};

    EXPECT_EQ(loop.GetLineCount(), 3) << "one line each outside the circulation-ring table";
    // The mode holds while this object lives, so from here to the end of the test.
    TCircuitTableModeScope mode;
    ASSERT_EQ(loop.GetLineCount(), 4);
    std::vector<std::string> lines(4);
    for (int i = 0; i < 4; ++i) loop.GetResultTableLine(i, lines[static_cast<size_t>(i)]);
    EXPECT_EQ(lines[0].substr(0, 2), "%M") << "a one-pipe pipe";
    EXPECT_EQ(lines[1], RrBlanks(21) + "¦%B Oтоп.пр.: C22" + RrBlanks(11) + "   n =     эл.   l =       м ¦     800");
    EXPECT_EQ(lines[2], RrBlanks(21) + "¦    Beta = 0.50       Beta гр =" + RrBlanks(8) + "dPгр =" + RrBlanks(6) + "Па ¦" + RrBlanks(8));
    EXPECT_EQ(lines[3], RrBlanks(21) + "¦ потребит.: Nagrzewnica" + RrBlanks(31) + "¦    1200");
    // The radiator's first line asks for 2, which keeps its pair together at a page break; its
    // second line needs just itself.
    const int keep[] = {1, 2, 1, 1};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(loop.GetMinPrnLines(i), keep[i]) << i;
    std::string past;
    loop.GetResultTableLine(4, past);
    EXPECT_EQ(past, "");
    int32_t offset = -1;
    EXPECT_EQ(loop.GetMemberAtLine(2, offset), &radiator);
    EXPECT_EQ(offset, 1);

    std::string header, base;
    loop.GetCircuitHeaderText(header);
    // The qualified call gets the plain receiver header, to which the loop adds its own ending;
    // the "14" in it is 40 in base 36.
    loop.TOdbiornik::GetCircuitHeaderText(base);
    EXPECT_EQ(header, base + " система однотрубная   : 14     ");
}

// A length of 1.2 is 120 in drawing units, so the symbol reaches 60 to either side of its middle.
// Without a matching radiator it keeps its default half length of 50.
TEST_F(ReceiverResults, PlanSymbolTakesTheLengthOfItsResultRadiator)
{
    auto* radiator = new TWGrzejnik();
    radiator->Id = 5;
    radiator->ResultLength = 1.2;
    ASSERT_TRUE(picture->TypedLayer(hvlayer::Radiators)->AddObject(radiator));
    // An existing radiator, an id that no radiator has, and a negative id.
    for (const int32_t id : {5, 6, -1}) {
        SCOPED_TRACE(id);
        auto* symbol = new TWGrzRzut();
        symbol->RadiatorId = id;
        ASSERT_TRUE(picture->TypedLayer("Grzejniki rzuty")->AddObject(symbol));
        // The link is looked up by id here, so the radiator must already be in its layer.
        symbol->ResolveLinks();
        EXPECT_EQ(symbol->LinkedObject, id == 5 ? radiator : nullptr);
        EXPECT_EQ(symbol->HalfLength, id == 5 ? 60 : 50);
    }
}

} // namespace
