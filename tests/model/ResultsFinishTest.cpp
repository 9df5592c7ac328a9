// The steps after the results file is read, run on files the program's own writer left: the
// trees rebuilt from the heat source, the pump, the accumulated values, the winter output, the
// marks cleared and the project's view; and the shell's command that loads the results once.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "app/Fmainadd.h"
#include "calc/CalcRun.h"
#include "calc/Obieg.h"
#include "common/TestUtil.h"
#include "drawing16/GraphCon.h"
#include "drawing16/Layer16.h"
#include "model/ArmAkces.h"
#include "foundation/Formatting.h"
#include "model/Dane.h"
#include "model/HvVectPicture.h"
#include "model/OdbInny.h"
#include "model/Odbior.h"
#include "model/Przew.h"
#include "model/ZCObject.h"
#include "model/FlatStation.h"
#include "model/Zmiesz.h"
#include "model/DMResAddMatItems.h"
#include "model/DMResEquipment.h"
#include "drawing16/Materialy.h"
#include "model/ResultWindows.h"
#include "model/WObieg.h"
#include "model/WOgol.h"
#include "model/WPompa.h"
#include "model/Wyniki.h"

namespace {

// A heat source with its supply leaving at (0, 0) and its return at (0, 100); supply pipes to
// a receiver at (200, 0) through a tee at 100, return pipes back the same way; a pump on the
// first supply pipe. Object numbers: source 1, receiver 2, supply 3 and 4, return 5 and 6,
// the pump 7.
class ResultsFinishTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        picture = doc.Pictures.front().get();
        doc.General->SupplyTemperature = 70;
        // An optional value given: the winter output is worked out.
        doc.General->Summary3 = 2.5;
        auto* source = new TZCObject(-50, 0);
        Join(source, hvlayer::HeatSources, 0, 0, 0, 100);
        auto* receiver = new TOdbInny(200, 0);
        Join(receiver, hvlayer::OtherReceivers, 200, 0, 200, 100);
        s1 = Pipe(true, 0, 0, 100, 0, 100, 5000);
        s2 = Pipe(true, 100, 0, 200, 0, 50, 3000);
        r1 = Pipe(false, 100, 100, 0, 100, 30, 5000);
        r2 = Pipe(false, 200, 100, 100, 100, 20, 3000);
        auto* pump = new TAkcesObject(50, 0);
        pump->ObjectNumber = 7;
        TGraphObject16* carrier = objects[s1];
        pump->Owner = carrier;
        carrier->AttachObject(pump);
        EXPECT_TRUE(picture->TypedLayer(hvlayer::Equipment)->AddObject(pump));
        project = TempPath("finish") + ".grd";
    }

    void Write()
    {
        doc.SetFileName(project);
        std::filesystem::remove(TempPath("finish") + ".grr");
        // As the run does: the project is saved (its objects numbered) before the results.
        ASSERT_TRUE(doc.SaveProject());
        doc.SaveResults();
    }

    v16::TConnector* Node(int32_t x, int32_t y)
    {
        v16::TConnector*& node = nodes[{x, y}];
        if (!node) {
            node = new v16::TConnector(x, y);
            picture->AddToConnectorsLayer(node);
        }
        return node;
    }
    void Join(TDzialka* s, const char* layer, int32_t x1, int32_t y1, int32_t x2, int32_t y2)
    {
        EXPECT_TRUE(picture->TypedLayer(layer)->AddObject(s));
        s->ObjectNumber = ++numbers;
        objects[numbers] = s;
        s->StartNode = Node(x1, y1);
        s->StartNode->AttachObject(s);
        s->EndNode = Node(x2, y2);
        s->EndNode->AttachObject(s);
    }
    int32_t Pipe(bool supply, int32_t x1, int32_t y1, int32_t x2, int32_t y2, double shown, double heat)
    {
        TPrzewod* pipe = supply ? static_cast<TPrzewod*>(new TPrzewodZ(x1, y1, x2, y2)) : new TPrzewodP(x1, y1, x2, y2);
        Join(pipe, supply ? hvlayer::SupplyPipes : hvlayer::ReturnPipes, x1, y1, x2, y2);
        pipe->ShownValue = shown;
        pipe->DesignHeat = heat;
        pipe->Flow = 0.25;
        pipe->FInletTemperature = supply ? 70 : 50;
        pipe->Designation.Prefix = 1;
        pipe->Designation.Number = supply ? pipe->ObjectNumber : -pipe->ObjectNumber;
        return pipe->ObjectNumber;
    }
    TDzialka* Section(const TWyniki& results, int32_t number)
    {
        return dynamic_cast<TDzialka*>(results.FindObjectById(number));
    }

    TDane doc;
    THvVectPicture* picture = nullptr;
    std::map<std::pair<int32_t, int32_t>, v16::TConnector*> nodes;
    int32_t numbers = 0;
    std::map<int32_t, TDzialka*> objects;
    int32_t s1 = 0, s2 = 0, r1 = 0, r2 = 0;
    std::string project;
};

TEST_F(ResultsFinishTest, TheTreesPumpAndTotalsAreRebuiltFromWhatWasRead)
{
    // A second pump, off the main pump's section.
    auto* other = new TAkcesObject(150, 0);
    other->Owner = objects[s2];
    objects[s2]->AttachObject(other);
    ASSERT_TRUE(picture->TypedLayer(hvlayer::Equipment)->AddObject(other));
    Write();
    TWyniki results;
    results.ReadResults(project);
    ASSERT_TRUE(results.Loaded);
    EXPECT_EQ(Wyniki, &results) << "result objects find the manager while they read";
    ASSERT_TRUE(results.Picture);
    EXPECT_TRUE(results.Picture->ResultsPicture);
    std::vector<int> progress;
    results.Finish(picture, [&progress](int percent) { progress.push_back(percent); });
    EXPECT_EQ(progress, (std::vector<int>{95, 97, 98, 99}));

    TDzialka* supply1 = Section(results, s1);
    TDzialka* supply2 = Section(results, s2);
    TDzialka* return1 = Section(results, r1);
    TDzialka* return2 = Section(results, r2);
    TDzialka* receiver = Section(results, 2);
    ASSERT_TRUE(supply1 && supply2 && return1 && return2 && receiver);
    // Supply: source root, its pipe onward, the receiver below its supply pipe.
    EXPECT_EQ(results.SupplyRoot, supply1);
    EXPECT_EQ(results.ReturnRoot, return1);
    EXPECT_EQ(results.General->SupplyRoot, supply1);
    EXPECT_EQ(supply2->Parent, supply1);
    EXPECT_EQ(receiver->Parent, supply2);
    ASSERT_GE(receiver->ChildCount(), 1);
    EXPECT_EQ(receiver->GetChild(0), return2) << "the receiver's first child is its return section";
    // Return: each pipe below the one nearer the source; the receiver keeps its supply parent.
    EXPECT_EQ(return2->Parent, return1);
    EXPECT_NE(std::find(return2->Children.begin(), return2->Children.end(), receiver), return2->Children.end());
    EXPECT_EQ(results.PipeLines, (std::vector<TDzialka*>{supply1, supply2, return1, return2}));

    // Each pipe's own value plus its parent's, from the roots.
    EXPECT_DOUBLE_EQ(supply1->AccumulatedValue, 100);
    EXPECT_DOUBLE_EQ(supply2->AccumulatedValue, 150);
    EXPECT_DOUBLE_EQ(return1->AccumulatedValue, 30);
    EXPECT_DOUBLE_EQ(return2->AccumulatedValue, 50);

    // The pump sits on the main pump's section: its line carries the source's pressure.
    EXPECT_EQ(results.MainPumpSection, supply1);
    ASSERT_EQ(results.Pumps.size(), 2u);
    const TWPompa& pump = *results.Pumps.front();
    EXPECT_EQ(pump.Section.Number, s1);
    EXPECT_DOUBLE_EQ(pump.G, 0.25);
    EXPECT_DOUBLE_EQ(pump.T, 70);
    EXPECT_DOUBLE_EQ(pump.DP, results.General->GetSourcePressure());
    // The other pump's line shows its section and nothing else.
    const TWPompa& off = *results.Pumps.back();
    EXPECT_EQ(off.Section.Number, s2);
    const std::string line = off.GetLine();
    const std::string values = line.substr(line.find('\xa6', line.find('\xa6') + 1) + 1);
    EXPECT_EQ(values.find_first_not_of(" \xc2\xa6"), std::string::npos) << line;
    EXPECT_EQ(results.MixingPumpCount, 0);

    // The winter output is the root's heat; no reserve in the file.
    EXPECT_DOUBLE_EQ(results.General->QWinter, 5000);
    // Marks of the walks are gone.
    for (TDzialka* s : {supply1, supply2, return1, return2, receiver}) EXPECT_EQ(s->StateFlags, 0u);
}

TEST_F(ResultsFinishTest, EquipmentGoesToItsModulesAndIntoTheTotals)
{
    // A second pump of the same product; a low-loss header and a flat station beside the net.
    auto* pump = dynamic_cast<TAkcesObject*>(picture->TypedLayer(hvlayer::Equipment)->At(0));
    ASSERT_TRUE(pump);
    auto* other = new TAkcesObject(150, 0);
    other->Owner = objects[s2];
    objects[s2]->AttachObject(other);
    ASSERT_TRUE(picture->TypedLayer(hvlayer::Equipment)->AddObject(other));
    for (TAkcesObject* a : {pump, other}) {
        a->Symbol = "PMP-1";
        a->CatSymbol = "PMP-1";
    }
    ASSERT_TRUE(picture->TypedLayer(hvlayer::MixingSystems)->AddObject(new TLowLossHeaderObject(300, 300)));
    ASSERT_TRUE(picture->TypedLayer(hvlayer::OtherReceivers)->AddObject(new TFlatStation(400, 300)));
    // The source's water and the pipes' lengths for the bill.
    doc.General->WaterVolume = 40;
    const std::map<int32_t, double> lengths{{s1, 2}, {s2, 3}, {r1, 4}, {r2, 5}};
    for (const auto& [number, length] : lengths) dynamic_cast<TPrzewod*>(objects[number])->CalculatedLength = length;
    Write();

    TDM_ResAddMatItems added;
    TDM_ResOtherReceivers receivers(nullptr);
    const TGlobalOverride<TDM_ResAddMatItems> addedOverride(DM_ResAddMatItems, &added);
    DM_ResOtherReceivers = &receivers;
    // What an earlier result set left in the modules goes when results are read.
    TAkcesObject stale(0, 0);
    DM_ResEquipment.Add(&stale);
    {
        TWyniki results;
        results.ReadResults(project);
        ASSERT_TRUE(results.Loaded);
        ASSERT_EQ(DM_ResEquipment.Count(), 2);
        EXPECT_EQ(DM_ResEquipment.Item(0), results.Picture->TypedLayer(hvlayer::Equipment)->At(0));
        EXPECT_EQ(DM_ResLowLossHeader.Count(), 1);
        EXPECT_EQ(DM_ResFlatStation.Count(), 1);
        ASSERT_EQ(receivers.Items.size(), 1u) << "the station is no other receiver";
        EXPECT_EQ(receivers.Items[0], results.FindObjectById(2));

        // Run twice, the totals come out the same: nothing is counted twice.
        for (int pass = 0; pass < 2; ++pass) {
            results.Finish(nullptr, {});
            double length = 0;
            for (int32_t i = 0; i < results.Materials.Pipes->GetCount(); ++i)
                if (auto* entry = dynamic_cast<TMRury*>(results.Materials.Pipes->At(i))) length += entry->Length;
            EXPECT_DOUBLE_EQ(length, 14) << "every pipe's calculated length is in the bill";
            // Without a catalog series the pipes hold no known water: the source's alone.
            EXPECT_DOUBLE_EQ(results.General->InstallationWaterVolume, 40);
            const auto product = std::find_if(added.Items.begin(), added.Items.end(),
                                              [](const auto& item) { return item->Symbol == "PMP-1"; });
            ASSERT_NE(product, added.Items.end());
            EXPECT_EQ((*product)->CountPro, 2) << "both pumps, once each";
        }
    }
    // The results gone, the modules list none of their objects.
    EXPECT_EQ(DM_ResEquipment.Count(), 0);
    EXPECT_EQ(DM_ResLowLossHeader.Count(), 0);
    EXPECT_EQ(DM_ResFlatStation.Count(), 0);
    EXPECT_TRUE(receivers.Items.empty());
    EXPECT_TRUE(added.Items.empty());
    DM_ResOtherReceivers = nullptr;
}

TEST_F(ResultsFinishTest, RingsAndLongChainsAreWalkedOnce)
{
    // Two pipes that both join the tee at 100 to a node above it, and a long chain beyond.
    const int32_t up = Pipe(true, 100, 0, 100, -100, 1, 0);
    const int32_t across = Pipe(true, 100, -100, 100, 0, 1, 0);
    constexpr int Chain = 3000;
    int32_t last = 0;
    for (int i = 0; i < Chain; ++i) last = Pipe(true, 100, -100 - 10 * i, 100, -110 - 10 * i, 1, 0);
    Write();
    TWyniki results;
    results.ReadResults(project);
    ASSERT_TRUE(results.Loaded);
    results.Finish(nullptr, {});
    TDzialka* root = Section(results, s1);
    TDzialka* ring1 = Section(results, up);
    TDzialka* ring2 = Section(results, across);
    ASSERT_TRUE(root && ring1 && ring2);
    // Each pipe of the ring hangs once, from the tee; neither below the other.
    EXPECT_EQ(ring1->Parent, root);
    EXPECT_EQ(ring2->Parent, root);
    int parents = 0;
    for (TDzialka* pipe : results.PipeLines)
        parents += static_cast<int>(std::count(pipe->Children.begin(), pipe->Children.end(), ring1));
    EXPECT_EQ(parents, 1);
    // The chain's far end is reached, its value summed along the whole chain.
    TDzialka* end = Section(results, last);
    ASSERT_TRUE(end && end->Parent);
    EXPECT_DOUBLE_EQ(end->AccumulatedValue, 100 + Chain + 1);
}

TEST_F(ResultsFinishTest, CircuitsFindTheirReceiversAndCountAfreshEachTime)
{
    // The run's circuit of the receiver goes into the file as the run writes it.
    TSilentCalcReporter reporter;
    TCalcObject calc(doc, reporter);
    calc.AllCircuits = std::make_unique<TObiegi>();
    calc.AllCircuits->Insert(new TObieg(dynamic_cast<TOdbiornik*>(objects[2]), 1.0));
    TCalcObject* saved = CurrentCalcObject;
    CurrentCalcObject = &calc;
    Write();
    CurrentCalcObject = saved;
    TWyniki results;
    results.ReadResults(project);
    ASSERT_TRUE(results.Loaded);
    ASSERT_EQ(results.Circuits->GetCount(), 1);
    results.Finish(nullptr, {});
    auto* circuit = dynamic_cast<TWObieg*>(results.Circuits->Circuit(0));
    ASSERT_TRUE(circuit);
    EXPECT_EQ(circuit->StartSection, Section(results, 2));
    const int32_t lines = circuit->GetLineCount();
    EXPECT_GT(lines, 4) << "header, summary, the receiver and its sections";
    EXPECT_TRUE(IsEmptyReal(circuit->CommonSupplyResistance));
    // Counted again, the circuit's own marks from before do not pass for another circuit's.
    results.FinishCircuits();
    EXPECT_EQ(circuit->GetLineCount(), lines);
    EXPECT_TRUE(IsEmptyReal(circuit->CommonSupplyResistance));
}

TEST_F(ResultsFinishTest, WinterOutputNeedsAnOptionalValueAndAddsTheReserve)
{
    struct Case {
        double valueA;
        double reserve;
        double winter;
    };
    for (const Case c : {Case{2.5, 0, 5000}, Case{2.5, 700, 5700}, Case{-1e17, 700, -1e17}}) {
        SCOPED_TRACE(c.reserve);
        doc.General->Summary3 = c.valueA;
        Write();
        TWyniki results;
        results.ReadResults(project);
        ASSERT_TRUE(results.Loaded);
        results.General->BufferReserve = c.reserve;
        results.Finish(nullptr, {});
        EXPECT_DOUBLE_EQ(results.General->QWinter, c.winter);
    }
}

TEST_F(ResultsFinishTest, ResultsPicturesTakeTheProjectsViewAndLayerOrder)
{
    Write();
    // The user moved the supply pipes' layer to the top and scrolled.
    auto& layers = picture->Layers;
    TLayer16* supply = picture->TypedLayer(hvlayer::SupplyPipes);
    const auto at = std::find_if(layers.begin(), layers.end(), [supply](const auto& l) { return l.get() == supply; });
    std::rotate(layers.begin(), at, at + 1);
    picture->SetOrigin(120, 340);
    TWyniki results;
    results.ReadResults(project);
    ASSERT_TRUE(results.Loaded && results.Picture);
    results.Finish(picture, {});
    EXPECT_EQ(results.Picture->GetLayer(0)->NameStr, supply->NameStr);
    EXPECT_EQ(results.Picture->OriginX, picture->OriginX);
    EXPECT_EQ(results.Picture->OriginY, picture->OriginY);
    std::vector<std::string> own, shown;
    for (int32_t i = 0; i < picture->LayerCount(); ++i) own.push_back(picture->GetLayer(i)->NameStr);
    for (int32_t i = 0; i < results.Picture->LayerCount(); ++i) shown.push_back(results.Picture->GetLayer(i)->NameStr);
    std::vector<std::string> common;
    for (const std::string& name : own)
        if (std::find(shown.begin(), shown.end(), name) != shown.end()) common.push_back(name);
    std::vector<std::string> shownCommon;
    for (const std::string& name : shown)
        if (std::find(own.begin(), own.end(), name) != own.end()) shownCommon.push_back(name);
    EXPECT_EQ(shownCommon, common) << "layers both pictures have stand in the project's order";
}

TEST_F(ResultsFinishTest, TheShellLoadsTheResultsOnceAndReportsAMissingFile)
{
    doc.SetFileName(project);
    std::filesystem::remove(TempPath("finish") + ".grr");
    FreeResults();
    EXPECT_FALSE(LoadResults());
    EXPECT_EQ(Wyniki, nullptr) << "a file that cannot be read leaves no results manager";
    ReportNoResultsFile();
    EXPECT_NE(SilentLogText().find(TempPath("finish") + ".grr"), std::string::npos);
    EXPECT_NE(SilentLogText().find("содержащего итоги расчетов"), std::string::npos);

    Write();
    TDane* savedDocument = ProjectDocument;
    ProjectDocument = &doc;
    ASSERT_TRUE(LoadResults());
    ASSERT_TRUE(Wyniki);
    EXPECT_TRUE(Wyniki->Loaded);
    EXPECT_EQ(Wyniki->SupplyRoot, Wyniki->FindObjectById(s1)) << "the steps after the read ran";
    TWyniki* loaded = Wyniki;
    // Once loaded, the results stay without reading the file again.
    std::filesystem::remove(TempPath("finish") + ".grr");
    EXPECT_TRUE(LoadResults());
    EXPECT_EQ(Wyniki, loaded);
    FreeResults();
    EXPECT_EQ(Wyniki, nullptr);
    EXPECT_FALSE(LoadResults());
    ProjectDocument = savedDocument;
}

// The designer takes the sizes the calculation chose into the data: the pipes read back from the
// results file give their size to the project's pipes of the same number.
TEST_F(ResultsFinishTest, ChosenPipeSizesGoBackIntoTheData)
{
    auto* pipe1 = dynamic_cast<TPrzewod*>(objects[s1]);
    auto* pipe2 = dynamic_cast<TPrzewod*>(objects[r2]);
    ASSERT_TRUE(pipe1 && pipe2);
    pipe1->DiameterIndex = 2;
    pipe2->DiameterIndex = 3;
    Write();
    pipe1->DiameterIndex = pipe2->DiameterIndex = 254;
    TWyniki results;
    results.ReadResults(project);
    ASSERT_TRUE(results.Loaded);
    results.Finish(picture, {});
    doc.CurrentPicture = picture;
    doc.Modified = false;
    // Other groups only: the pipes stay.
    doc.CopyResultsToData(false, true, true, true);
    EXPECT_EQ(pipe1->DiameterIndex, 254);
    doc.CopyResultsToData(true, false, false, false);
    EXPECT_EQ(pipe1->DiameterIndex, 2);
    EXPECT_EQ(pipe2->DiameterIndex, 3);
    EXPECT_TRUE(doc.Modified);
}

}  // namespace
