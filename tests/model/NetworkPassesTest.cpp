// The passes over small supply and return trees built by hand, in the order a calculation runs
// them: numbering, flows, flat-station loads, temperatures, subtree sums.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <memory>
#include <random>
#include <vector>

#include "calc/CalcWalks.h"
#include "catalogs/Simultaneity.h"
#include "foundation/EmptyValues.h"
#include "foundation/HeatCarrier.h"
#include "model/EquipmentData.h"
#include "model/FlatStation.h"
#include "model/Grzejnik.h"
#include "model/Odbior.h"
#include "model/Przew.h"
#include "model/PrzewPasses.h"
#include "model/Zmiesz.h"

namespace {

// The sections of one test tree; pipes know their parents as the tree building leaves them.
class NetTree {
public:
    template <typename T = TPrzewodP>
    T* Pipe(TDzialka* parent = nullptr)
    {
        auto pipe = std::make_unique<T>(0, 0, 100, 0);
        pipe->ResetCalculation();
        T* p = pipe.get();
        Link(parent, p);
        FSections.push_back(std::move(pipe));
        return p;
    }
    // A receiver with its flow (kg/s) and the temperature it gives back.
    TOdbiornik* Receiver(TDzialka* parent, double flow, double end)
    {
        auto r = std::make_unique<TOdbiornik>(0, 0, 100, 0);
        r->Flow = flow;
        r->EndTemperature = end;
        TOdbiornik* p = r.get();
        Link(parent, p);
        FSections.push_back(std::move(r));
        return p;
    }
    // A radiator with its flow (kg/s) and the temperature it gives back.
    TGrzejnik* Radiator(TDzialka* parent, double flow, double end)
    {
        auto r = std::make_unique<TGrzejnik>(0, 0);
        r->Flow = flow;
        r->BaseFlow = flow;
        r->EndTemperature = end;
        TGrzejnik* p = r.get();
        Link(parent, p);
        FSections.push_back(std::move(r));
        return p;
    }
    TFlatStation* Station(TDzialka* parent, double flow)
    {
        auto s = std::make_unique<TFlatStation>(0, 0);
        s->Flow = flow;
        TFlatStation* p = s.get();
        Link(parent, p);
        FSections.push_back(std::move(s));
        return p;
    }

private:
    static void Link(TDzialka* parent, TDzialka* child)
    {
        if (!parent) return;
        parent->AddChild(child);
        child->Parent = parent;
    }
    std::vector<std::unique_ptr<TDzialka>> FSections;
};

// What the flows passes set of each section, bit for bit.
std::vector<uint64_t> FlowPassValues(const std::vector<TDzialka*>& sections)
{
    std::vector<uint64_t> v;
    for (TDzialka* s : sections)
        for (double x : {s->FInletTemperature, s->BaseFlow, s->Flow, s->FCircuitFlowMax, s->FCircuitFlowSum,
                         s->FStationFlowMax, s->FStationFlowSum})
            v.push_back(std::bit_cast<uint64_t>(x));
    return v;
}

// The same stale values before each pass (the passes leave some of them alone); a pipe's flow is
// at least leastFlow hundredths.
void SpoilFlowPassValues(const std::vector<TDzialka*>& sections, int leastFlow)
{
    for (size_t i = 0; i < sections.size(); ++i) {
        TDzialka& s = *sections[i];
        s.FInletTemperature = 20 + static_cast<double>(i * 7 % 60);
        s.BaseFlow = static_cast<double>(i * 13 % 100) / 1000;
        for (double* x : {&s.FCircuitFlowMax, &s.FCircuitFlowSum, &s.FStationFlowMax, &s.FStationFlowSum})
            *x = static_cast<double>(i * 11 % 70);
        if (calcwalks::IsPipe(s)) s.Flow = static_cast<double>(leastFlow + static_cast<int>(i * 3 % 40)) / 100;
    }
}

TEST(NetworkPasses, ReturnFlowsMixTheChildrensTemperatures)
{
    struct Case {
        const char* What;
        double Flow1, End1, Flow2, End2;
        double Sum, Temperature;
    } cases[] = {
        {"two radiators", 100, 60, 300, 50, 400, 52.5},
        {"no flow takes the last child's temperature", 0, 60, 0, 50, 0, 50},
    };
    for (const Case& c : cases) {
        NetTree tree;
        auto* root = tree.Pipe();
        tree.Receiver(root, c.Flow1, c.End1);
        tree.Receiver(root, c.Flow2, c.End2);
        ReturnFlowsPass(root);
        EXPECT_DOUBLE_EQ(root->BaseFlow, c.Sum) << c.What;
        EXPECT_DOUBLE_EQ(root->InletTemperature(), c.Temperature) << c.What;
    }
}

TEST(NetworkPasses, MixingSystemFlowReplacesTheSum)
{
    NetTree tree;
    auto* root = tree.Pipe<TPrzewodZ>();
    root->FInletTemperature = 80;
    tree.Receiver(root, 0.2, 60)->BaseFlow = 0.2;
    auto* feed = tree.Pipe<TPrzewodZ>(root);
    // The secondary return gathers 2 kg/s at 40 degC; mixed to 55 degC from 80 degC the system
    // draws 2 x 15 / 40 from the primary side.
    auto* secondaryReturn = tree.Pipe<TPrzewodP>();
    secondaryReturn->FInletTemperature = 40;
    secondaryReturn->BaseFlow = 2.0;
    TZmieszObject mixing(0, 0);
    mixing.TZmieszDane = 55;
    mixing.AssignedSections = {root, feed, nullptr, secondaryReturn};
    feed->MixingSystem = secondaryReturn->MixingSystem = &mixing;
    feed->StateFlags |= sfEquipmentConnection;
    feed->Equipment = &mixing;
    tree.Receiver(feed, 1.5, 40)->BaseFlow = 1.5;
    tree.Receiver(feed, 0.5, 40)->BaseFlow = 0.5;
    SupplyFlowsPass(root);
    EXPECT_DOUBLE_EQ(feed->BaseFlow, 2.0) << "the system's own circuit";
    EXPECT_DOUBLE_EQ(root->BaseFlow, 0.75) << "what the system draws, not its circuit's sum";
    EXPECT_DOUBLE_EQ(feed->InletTemperature(), 55) << "the mixed supply";
}

TEST(NetworkPasses, FlatStationLoads)
{
    EquipmentData().FlatStations.ResetProject();
    // One flat station: its G without the simultaneity factor.
    {
        NetTree tree;
        auto* root = tree.Pipe();
        root->FFlatStationCount = 1;
        tree.Station(root, 0.33);
        ReturnFlowsPass(root);
        ReturnFlatStationPass(root);
        EXPECT_DOUBLE_EQ(root->Flow, 0.33);
    }
    // Two stations of 0.1 and 0.3 kg/s: two flats draw at once, so twice the mean.
    {
        NetTree tree;
        auto* root = tree.Pipe();
        root->FFlatStationCount = 2;
        tree.Station(root, 0.1);
        tree.Station(root, 0.3);
        tree.Receiver(root, 0.05, 50);
        ReturnFlowsPass(root);
        ReturnFlatStationPass(root);
        EXPECT_DOUBLE_EQ(root->BaseFlow, 0.05);
        EXPECT_DOUBLE_EQ(root->Flow, 0.05 + 0.4);
    }
    // Without stations the flow is the sum.
    {
        NetTree tree;
        auto* root = tree.Pipe();
        tree.Receiver(root, 0.25, 50);
        NetworkFlowsPass(nullptr, root);
        EXPECT_DOUBLE_EQ(root->Flow, 0.25);
    }
}

TEST(NetworkPasses, LowLossHeaderRaisesTheBoilerSideFlow)
{
    EquipmentData().FlatStations.ResetProject();
    struct Case {
        const char* What;
        uint8_t Kind;
        double Ratio;
        double Flow;
    } cases[] = {
        {"a header without its ratio takes 1.2", TLowLossHeaderObject::Kind, EmptyReal, 1.2},
        {"the ratio entered", TLowLossHeaderObject::Kind, 1.5, 1.5},
        {"a heat buffer changes nothing", THeatBufferObject::Kind, EmptyReal, 1.0},
    };
    for (const Case& c : cases) {
        NetTree tree;
        auto* root = tree.Pipe<TPrzewodZ>();
        auto* feed = tree.Pipe<TPrzewodZ>(root);
        std::unique_ptr<TZmieszObject> equipment;
        if (c.Kind == TLowLossHeaderObject::Kind) {
            auto header = std::make_unique<TLowLossHeaderObject>(0, 0);
            header->D_PrimLowLossHeaderMInc = c.Ratio;
            equipment = std::move(header);
        } else {
            equipment = std::make_unique<THeatBufferObject>(0, 0);
        }
        equipment->SetStyle(c.Kind == TLowLossHeaderObject::Kind ? 5 : 14);
        feed->StateFlags |= sfEquipmentConnection;
        feed->Equipment = equipment.get();
        tree.Receiver(feed, 1.0, 40)->BaseFlow = 1.0;
        // The heating side's return carries 1 kg/s.
        auto* heatingReturn = tree.Pipe<TPrzewodP>();
        heatingReturn->Flow = heatingReturn->BaseFlow = 1.0;
        equipment->AssignedSections = {root, feed, nullptr, heatingReturn};
        feed->MixingSystem = heatingReturn->MixingSystem = equipment.get();
        SupplyFlowsPass(root);
        root->BaseFlow = 1.0;
        SupplyFlatStationPass(root);
        EXPECT_DOUBLE_EQ(root->Flow, c.Flow) << c.What;
        EXPECT_DOUBLE_EQ(feed->Flow, 1.0) << c.What << ": the heating side keeps its flow";
        if (c.Kind == TLowLossHeaderObject::Kind) { EXPECT_DOUBLE_EQ(equipment->G1cor(), c.Flow) << c.What; }
    }
}

TEST(NetworkPasses, SupplyTemperaturesFollowTheParents)
{
    NetTree tree;
    auto* root = tree.Pipe<TPrzewodZ>();
    root->FInletTemperature = 70;
    auto* branch = tree.Pipe<TPrzewodZ>(root);
    auto* mixed = tree.Pipe<TPrzewodZ>(root);
    TZmieszObject mixing(0, 0);
    mixing.TZmiesz = 45;
    mixed->StateFlags |= sfEquipmentConnection;
    mixed->Equipment = &mixing;
    tree.Receiver(branch, 0.1, 50);
    SupplyTemperaturePass(root);
    EXPECT_DOUBLE_EQ(branch->InletTemperature(), 70) << "no heat given off without a room";
    EXPECT_DOUBLE_EQ(mixed->InletTemperature(), 45) << "the mixing system's temperature";
}

TEST(NetworkPasses, NumberingAndRuns)
{
    NetTree tree;
    auto* ret = tree.Pipe();
    auto* left = tree.Pipe(ret);
    auto* right = tree.Pipe(ret);
    auto* r1 = tree.Receiver(left, 0.1, 50);
    auto* r2 = tree.Receiver(left, 0.1, 50);
    auto* r3 = tree.Receiver(right, 0.1, 50);
    auto* sup = tree.Pipe<TPrzewodZ>();
    auto* run = tree.Pipe<TPrzewodZ>(sup);
    run->AddChild(r1);
    run->AddChild(r2);
    run->AddChild(r3);
    NumberReceivers(ret, sup);
    EXPECT_EQ(r1->LevelValue, 1);
    EXPECT_EQ(r2->LevelValue, 2);
    EXPECT_EQ(r3->LevelValue, 3);
    EXPECT_EQ(left->LevelValue, 3);
    EXPECT_EQ(right->LevelValue, 3);
    EXPECT_EQ(ret->LevelValue, 6);
    EXPECT_EQ(sup->LevelValue, 6) << "the supply tree sums the same receivers";

    std::vector<TDzialka*> visited;
    ForEachSectionOfRun(sup, [&](TDzialka& s) { visited.push_back(&s); });
    EXPECT_EQ(visited, (std::vector<TDzialka*>{sup, run})) << "the run ends where it branches";
    visited.clear();
    ForEachPipeOfRun(left, [&](TDzialka& s) { visited.push_back(&s); });
    EXPECT_EQ(visited, (std::vector<TDzialka*>{left}));
}

TEST(NetworkPasses, SubtreeSums)
{
    EquipmentData().FlatStations.ResetProject();
    NetTree tree;
    auto* root = tree.Pipe();
    auto* plain = tree.Pipe(root);
    tree.Receiver(plain, 0.1, 50)->DesignHeat = 5;
    tree.Receiver(plain, 0.1, 50)->DesignHeat = 7;
    auto* flats = tree.Pipe(root);
    flats->FFlatStationCount = 1;
    tree.Station(flats, 0.1)->DesignHeat = 30;
    SubtreeSumPass(root);
    EXPECT_DOUBLE_EQ(plain->BaseHeat, 12);
    EXPECT_DOUBLE_EQ(root->BaseHeat, 12);
    SubtreeLoadPass(root);
    EXPECT_DOUBLE_EQ(plain->AccumulatedValue, 12);
    EXPECT_DOUBLE_EQ(flats->AccumulatedValue, 30) << "a single flat station's own load";
}

// The totals of both passes in one walk leave what the two passes leave one after the other, bit
// for bit, on random trees of pipes, receivers and (some) flat stations; whatever the sections
// held before.
TEST(NetworkPasses, TotalsInOneWalkAsTheTwoPasses)
{
    EquipmentData().FlatStations.ResetProject();
    for (int stations : {0, 1}) {
        for (int priority : {0, 1}) {
            EquipmentData().FlatStations.Settings.HWPriority = priority;
            for (unsigned seed = 1; seed <= 8; ++seed) {
                SCOPED_TRACE(testing::Message() << "stations " << stations << " priority " << priority << " seed " << seed);
                std::mt19937 random(seed);
                const auto pick = [&random](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
                NetTree tree;
                std::vector<TDzialka*> sections{tree.Pipe()}, pipes{sections.front()};
                for (int i = 0; i < 60; ++i) {
                    TDzialka* parent = pipes[static_cast<size_t>(pick(static_cast<int>(pipes.size())))];
                    const int kind = pick(stations ? 4 : 3);
                    if (kind < 2) {
                        pipes.push_back(tree.Pipe(parent));
                        sections.push_back(pipes.back());
                    } else if (kind == 2) {
                        sections.push_back(tree.Receiver(parent, 0.1, 50));
                        sections.back()->DesignHeat = pick(5) == 0 ? -1e17 : 100 + pick(3000);
                    } else {
                        auto* station = tree.Station(parent, 0.1);
                        station->DesignHeat = 1000 + pick(30000);
                        station->QHW = 1000 + pick(30000);
                        sections.push_back(station);
                    }
                }
                // Pipes count the stations below them as the tree checks leave them.
                for (TDzialka* pipe : pipes)
                    ForEachSectionOfTree(pipe, false, [pipe](TDzialka& s) {
                        if (s.ObjectKind == 73) ++pipe->FFlatStationCount;
                    });
                const auto values = [&sections] {
                    std::vector<uint64_t> v;
                    for (TDzialka* s : sections)
                        for (double x : {s->BaseHeat, s->AccumulatedValue, s->FCircuitHeatMax, s->FCircuitHeatSum,
                                         s->FStationHeatMax, s->FStationHeatSum})
                            v.push_back(std::bit_cast<uint64_t>(x));
                    return v;
                };
                const auto spoil = [&] {
                    for (TDzialka* s : sections)
                        for (double* x : {&s->BaseHeat, &s->AccumulatedValue, &s->FCircuitHeatMax, &s->FCircuitHeatSum,
                                          &s->FStationHeatMax, &s->FStationHeatSum})
                            *x = 1000 + pick(1000);
                };
                spoil();
                SubtreeSumPass(sections.front());
                SubtreeLoadPass(sections.front());
                const std::vector<uint64_t> plain = values();
                spoil();
                SubtreeTotalsPass(sections.front());
                EXPECT_EQ(values(), plain);
            }
        }
    }
    EquipmentData().FlatStations.Settings.HWPriority = 0;
}

// The temperature and volume passes down a recorded order leave what the walks over the trees
// leave, bit for bit, on random trees: branches, deep single-child runs, pipes and receivers
// without flow or base flow.
TEST(NetworkPasses, RecordedOrderPassesAsTheTreeWalks)
{
    for (unsigned seed = 1; seed <= 12; ++seed) {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        std::mt19937 random(seed);
        const auto pick = [&random](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
        NetTree tree;
        std::vector<TDzialka*> sections{tree.Pipe()}, pipes{sections.front()};
        for (int i = 0; i < 80; ++i) {
            // Late sections hang on late pipes now and then: deep unbranched runs.
            const size_t at = pick(3) == 0 ? pipes.size() - 1 : static_cast<size_t>(pick(static_cast<int>(pipes.size())));
            TDzialka* parent = pipes[at];
            if (pick(2) == 0) {
                pipes.push_back(tree.Pipe(parent));
                sections.push_back(pipes.back());
            } else {
                const double flow = pick(4) == 0 ? 0 : 0.01 * (1 + pick(50));
                auto* r = tree.Receiver(parent, flow, 30 + pick(30));
                r->BaseFlow = pick(5) == 0 ? EmptyReal : flow;
                sections.push_back(r);
            }
        }
        for (TDzialka* pipe : pipes) {
            pipe->Flow = pick(6) == 0 ? 0 : 0.01 * (1 + pick(400));
            pipe->BaseFlow = pick(6) == 0 ? 0 : pipe->Flow;
        }
        TDzialka* root = sections.front();
        std::vector<uint64_t> plainTemperatures, plainVolumes;
        const auto values = [&sections] {
            std::vector<uint64_t> v;
            for (TDzialka* s : sections)
                for (double x : {s->FInletTemperature, s->VolumeFlow}) v.push_back(std::bit_cast<uint64_t>(x));
            return v;
        };
        // The same stale values before each pass: the passes leave some of them alone.
        const auto spoil = [&sections, root] {
            for (size_t i = 0; i < sections.size(); ++i) {
                sections[i]->FInletTemperature = 20 + static_cast<double>(i * 7 % 60);
                sections[i]->VolumeFlow = static_cast<double>(i * 13 % 100);
            }
            root->FInletTemperature = 75;
        };
        // Each pass three times: over the tree, over the tree recording it, down the record.
        TPassOrder order;
        for (int walk = 0; walk < 3; ++walk) {
            SCOPED_TRACE(testing::Message() << "walk " << walk);
            spoil();
            if (walk == 0) {
                SupplyTemperaturePass(root);
                ReturnTemperaturePass(root);
            } else {
                SupplyTemperaturePass(root, order);
                ReturnTemperaturePass(root, order);
            }
            const std::vector<uint64_t> temperatures = values();
            spoil();
            if (walk == 0) {
                SupplyVolumePass(root);
                ReturnVolumePass(root);
            } else {
                SupplyVolumePass(root, order);
                ReturnVolumePass(root, order);
            }
            const std::vector<uint64_t> volumes = values();
            if (walk == 0) {
                plainTemperatures = temperatures;
                plainVolumes = volumes;
                continue;
            }
            EXPECT_EQ(temperatures, plainTemperatures) << "temperature passes";
            EXPECT_EQ(volumes, plainVolumes) << "volume passes";
        }
        EXPECT_EQ(order.SupplyRoot, root);
        EXPECT_EQ(order.ReturnRoot, root);
    }
}

// The flows and flat-station passes down a recorded order leave what the walks over the trees
// leave, bit for bit, on random trees: branches, deep single-child runs, pipes without children,
// receivers without flow, flat stations (alone below a pipe too) with and without hot-water
// priority, a low-loss header's feed.
TEST(NetworkPasses, RecordedOrderFlowsAsTheTreeWalks)
{
    EquipmentData().FlatStations.ResetProject();
    for (int priority : {0, 1}) {
        EquipmentData().FlatStations.Settings.HWPriority = priority;
        for (unsigned seed = 1; seed <= 10; ++seed) {
            SCOPED_TRACE(testing::Message() << "priority " << priority << " seed " << seed);
            std::mt19937 random(seed);
            const auto pick = [&random](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
            NetTree tree;
            std::vector<TDzialka*> sections{tree.Pipe()}, pipes{sections.front()};
            for (int i = 0; i < 90; ++i) {
                const size_t at =
                    pick(3) == 0 ? pipes.size() - 1 : static_cast<size_t>(pick(static_cast<int>(pipes.size())));
                TDzialka* parent = pipes[at];
                const int kind = pick(7);
                if (kind < 3) {
                    pipes.push_back(tree.Pipe(parent));
                    sections.push_back(pipes.back());
                } else if (kind < 6) {
                    const double flow = pick(4) == 0 ? 0 : 0.01 * (1 + pick(50));
                    sections.push_back(tree.Receiver(parent, flow, 30 + pick(30)));
                } else {
                    // Now and then a flat station alone on a pipe of its own.
                    if (pick(2) == 0) {
                        pipes.push_back(tree.Pipe(parent));
                        sections.push_back(pipes.back());
                        parent = pipes.back();
                    }
                    sections.push_back(tree.Station(parent, 0.01 * (1 + pick(30))));
                }
            }
            // A low-loss header's feed on one of the pipes; the heating side's return lies outside the trees.
            TLowLossHeaderObject header(0, 0);
            header.D_PrimLowLossHeaderMInc = 1.5;
            header.SetStyle(5);
            TDzialka* fed = pipes[static_cast<size_t>(pick(static_cast<int>(pipes.size())))];
            TDzialka* feed = tree.Pipe(fed);
            sections.push_back(feed);
            feed->StateFlags |= sfEquipmentConnection;
            feed->Equipment = &header;
            sections.push_back(tree.Receiver(feed, 0.2, 40));
            NetTree outside;
            TDzialka* heatingReturn = outside.Pipe();
            heatingReturn->Flow = heatingReturn->BaseFlow = 0.2;
            header.AssignedSections = {fed, feed, nullptr, heatingReturn};
            feed->MixingSystem = heatingReturn->MixingSystem = &header;
            for (TDzialka* pipe : pipes)
                ForEachSectionOfTree(pipe, false, [pipe](TDzialka& s) {
                    if (s.ObjectKind == okFlatStation) ++pipe->FFlatStationCount;
                });
            TDzialka* root = sections.front();
            const auto values = [&sections] { return FlowPassValues(sections); };
            const auto spoil = [&sections] { SpoilFlowPassValues(sections, 0); };
            spoil();
            NetworkFlowsPass(root, root);
            const std::vector<uint64_t> plain = values();

            // An order that holds other trees: the passes walk these.
            NetTree other;
            TDzialka* otherRoot = other.Pipe();
            other.Receiver(otherRoot, 0.1, 50);
            TPassOrder order;
            SupplyTemperaturePass(otherRoot, order);
            ReturnTemperaturePass(otherRoot, order);
            spoil();
            NetworkFlowsPass(root, root, order);
            EXPECT_EQ(values(), plain) << "over the trees";

            SupplyTemperaturePass(root, order);
            ReturnTemperaturePass(root, order);
            for (int walk = 0; walk < 2; ++walk) {
                spoil();
                NetworkFlowsPass(root, root, order);
                EXPECT_EQ(values(), plain) << "down the records, walk " << walk;
            }
        }
    }
    EquipmentData().FlatStations.Settings.HWPriority = 0;
}

// A supply tree and a return tree of their own kinds of pipe with the receivers in both, as a
// run builds them: the records tell them plain and the flows and flat-station loads down the
// records (two walks) leave what the four walks over the trees leave, bit for bit. The return
// pipes lose heat, so a pipe's outlet temperature follows its flow, which the flat-station pass
// sets anew; pipes whose children carry no water take their last child's temperature.
TEST(NetworkPasses, PlainTreesFlowsAsTheTreeWalks)
{
    EquipmentData().FlatStations.ResetProject();
    const double heatBefore = CalcSpecificHeat;
    CalcSpecificHeat = 4190;
    for (unsigned seed = 1; seed <= 12; ++seed) {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        std::mt19937 random(seed);
        const auto pick = [&random](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
        NetTree tree;
        std::vector<TDzialka*> sections, supplyPipes{tree.Pipe<TPrzewodZ>()}, returnPipes{tree.Pipe<TPrzewodP>()};
        const auto grow = [&](std::vector<TDzialka*>& pipes, bool supply) {
            const size_t at = pick(3) == 0 ? pipes.size() - 1 : static_cast<size_t>(pick(static_cast<int>(pipes.size())));
            TDzialka* parent = pipes[at];
            pipes.push_back(supply ? static_cast<TDzialka*>(tree.Pipe<TPrzewodZ>(parent)) : tree.Pipe<TPrzewodP>(parent));
        };
        for (int i = 0; i < 40; ++i) {
            grow(supplyPipes, true);
            grow(returnPipes, false);
        }
        // A return pipe whose only child is a pipe without water: it takes that pipe's temperature.
        TDzialka* dry = tree.Pipe<TPrzewodP>(returnPipes.back());
        returnPipes.push_back(dry);
        returnPipes.push_back(tree.Pipe<TPrzewodP>(dry));
        std::vector<TOdbiornik*> receivers;
        for (int i = 0; i < 50; ++i) {
            const double flow = pick(4) == 0 ? 0 : 0.01 * (1 + pick(50));
            TOdbiornik* r = tree.Receiver(supplyPipes[static_cast<size_t>(pick(static_cast<int>(supplyPipes.size())))],
                                          flow, 30 + pick(30));
            // The return tree lists the receiver below its return pipe; its parent stays the supply pipe.
            returnPipes[static_cast<size_t>(pick(static_cast<int>(returnPipes.size()) - 2))]->AddChild(r);
            receivers.push_back(r);
        }
        for (TDzialka* s : supplyPipes) sections.push_back(s);
        for (TDzialka* s : returnPipes) sections.push_back(s);
        for (TDzialka* s : receivers) sections.push_back(s);
        TDzialka* supplyRoot = supplyPipes.front();
        TDzialka* returnRoot = returnPipes.front();
        // Recorded first: the temperature passes work the pipes' heat gains out.
        TPassOrder order;
        SupplyTemperaturePass(supplyRoot, order);
        ReturnTemperaturePass(returnRoot, order);
        EXPECT_TRUE(order.SupplyPlain);
        EXPECT_TRUE(order.ReturnPlain);
        for (TDzialka* pipe : returnPipes) static_cast<TPrzewod*>(pipe)->HeatGain = 10.0 * (1 + pick(20));
        const auto values = [&sections] { return FlowPassValues(sections); };
        // Every pipe carries some water.
        const auto spoil = [&sections] { SpoilFlowPassValues(sections, 1); };
        spoil();
        NetworkFlowsPass(supplyRoot, returnRoot);
        const std::vector<uint64_t> plain = values();
        EXPECT_EQ(dry->Flow, 0) << "the dry pipe's flow is set anew";
        for (int walk = 0; walk < 2; ++walk) {
            spoil();
            NetworkFlowsPass(supplyRoot, returnRoot, order);
            EXPECT_EQ(values(), plain) << "down the records, walk " << walk;
        }
    }
    CalcSpecificHeat = heatBefore;
}

// A tree is plain only without flat stations, equipment connections and pipes of the other
// tree's kind; the records of a tree recorded again tell it afresh.
TEST(NetworkPasses, PlainTreesAsRecorded)
{
    struct Case {
        const char* What;
        // 0 nothing, 1 a flat station, 2 an equipment connection, 3 a pipe of the other kind.
        int Added;
        bool Plain;
    } cases[] = {
        {"pipes and receivers", 0, true},
        {"a flat station", 1, false},
        {"an equipment connection", 2, false},
        {"a pipe of the other kind", 3, false},
    };
    for (const Case& c : cases) {
        for (bool supply : {true, false}) {
            SCOPED_TRACE(testing::Message() << c.What << (supply ? " in the supply tree" : " in the return tree"));
            NetTree tree;
            const auto pipe = [&tree, supply](TDzialka* parent, bool own) -> TDzialka* {
                if (own == supply) return tree.Pipe<TPrzewodZ>(parent);
                return tree.Pipe<TPrzewodP>(parent);
            };
            TDzialka* root = pipe(nullptr, true);
            TDzialka* branch = pipe(root, true);
            tree.Receiver(branch, 0.1, 50);
            tree.Receiver(root, 0.1, 50);
            if (c.Added == 1) tree.Station(branch, 0.1);
            if (c.Added == 2) branch->StateFlags |= sfEquipmentConnection;
            if (c.Added == 3) tree.Receiver(pipe(branch, false), 0.1, 50);
            NetTree other;
            TDzialka* otherRoot = supply ? static_cast<TDzialka*>(other.Pipe<TPrzewodP>()) : other.Pipe<TPrzewodZ>();
            other.Receiver(otherRoot, 0.1, 50);
            TDzialka* supplyRoot = supply ? root : otherRoot;
            TDzialka* returnRoot = supply ? otherRoot : root;
            TPassOrder order;
            SupplyTemperaturePass(supplyRoot, order);
            ReturnTemperaturePass(returnRoot, order);
            EXPECT_EQ(supply ? order.SupplyPlain : order.ReturnPlain, c.Plain);
            EXPECT_TRUE(supply ? order.ReturnPlain : order.SupplyPlain) << "the other tree";
            // A plain tree recorded in its place tells plain again.
            NetTree again;
            TDzialka* plainRoot = pipe(nullptr, true);
            again.Receiver(plainRoot, 0.1, 50);
            if (supply)
                SupplyTemperaturePass(plainRoot, order);
            else
                ReturnTemperaturePass(plainRoot, order);
            EXPECT_TRUE(supply ? order.SupplyPlain : order.ReturnPlain) << "recorded afresh";
        }
    }
}

// One call for both volume passes leaves what the two passes leave, bit for bit, on random plain
// trees of radiators and other receivers: where both trees meet the same radiators in the same
// order, in another order, and where a radiator hangs on one tree only; with the supply tree's
// temperatures and the return pipes' losses standing and without.
TEST(NetworkPasses, VolumePassesAsTheTwoPasses)
{
    const double heatBefore = CalcSpecificHeat;
    CalcSpecificHeat = 4190;
    struct TCase {
        const char* What;
        bool Shuffled;
        // A radiator on the supply tree only, one on the return tree only.
        bool SupplyOnly, ReturnOnly;
    } cases[] = {
        {"the same radiators in the same order", false, false, false},
        {"the same radiators in another order", true, false, false},
        {"a radiator on the supply tree only", false, true, false},
        {"a radiator on the return tree only", true, false, true},
    };
    for (const TCase& c : cases)
        for (unsigned seed = 1; seed <= 6; ++seed) {
            SCOPED_TRACE(testing::Message() << c.What << ", seed " << seed);
            std::mt19937 random(seed);
            const auto pick = [&random](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
            NetTree tree;
            std::vector<TDzialka*> sections, supplyPipes{tree.Pipe<TPrzewodZ>()}, returnPipes{tree.Pipe<TPrzewodP>()};
            for (int i = 0; i < 30; ++i) {
                supplyPipes.push_back(tree.Pipe<TPrzewodZ>(supplyPipes[static_cast<size_t>(pick(static_cast<int>(supplyPipes.size())))]));
                returnPipes.push_back(tree.Pipe<TPrzewodP>(returnPipes[static_cast<size_t>(pick(static_cast<int>(returnPipes.size())))]));
            }
            const auto anyOf = [&pick](const std::vector<TDzialka*>& pipes) {
                return pipes[static_cast<size_t>(pick(static_cast<int>(pipes.size())))];
            };
            // The receivers as the supply tree meets them; the return tree lists them below its pipes in
            // the same order, or shuffled.
            std::vector<TDzialka*> receivers;
            for (int i = 0; i < 40; ++i) {
                const double flow = pick(5) == 0 ? 0 : 0.01 * (1 + pick(50));
                if (pick(4) == 0)
                    receivers.push_back(tree.Receiver(anyOf(supplyPipes), flow, 30 + pick(30)));
                else
                    receivers.push_back(tree.Radiator(anyOf(supplyPipes), flow, 30 + pick(30)));
            }
            std::vector<TDzialka*> returned = receivers;
            if (c.Shuffled) std::shuffle(returned.begin(), returned.end(), random);
            if (c.SupplyOnly) returned.erase(returned.begin() + 5);
            // A receiver's parent stays its supply pipe.
            const auto hang = [&](TDzialka* r) {
                TDzialka* parent = r->Parent;
                anyOf(returnPipes)->AddChild(r);
                r->Parent = parent;
            };
            for (TDzialka* r : returned) hang(r);
            if (c.ReturnOnly) {
                TGrzejnik* r = tree.Radiator(nullptr, 0.05, 40);
                hang(r);
                receivers.push_back(r);
            }
            for (auto* list : {&supplyPipes, &returnPipes, &receivers}) sections.insert(sections.end(), list->begin(), list->end());
            for (TDzialka* pipe : supplyPipes) pipe->Flow = pipe->BaseFlow = 0.01 * (1 + pick(400));
            for (TDzialka* pipe : returnPipes) pipe->Flow = pipe->BaseFlow = pick(8) == 0 ? 0 : 0.01 * (1 + pick(400));
            TDzialka* supplyRoot = supplyPipes.front();
            TDzialka* returnRoot = returnPipes.front();
            TPassOrder order;
            SupplyTemperaturePass(supplyRoot, order);
            ReturnTemperaturePass(returnRoot, order);
            ASSERT_TRUE(order.SupplyPlain && order.ReturnPlain);
            const auto values = [&sections] {
                std::vector<uint64_t> v;
                for (TDzialka* s : sections)
                    for (double x : {s->FInletTemperature, s->VolumeFlow}) v.push_back(std::bit_cast<uint64_t>(x));
                return v;
            };
            // The same stale values before each pass: the passes leave some of them alone.
            const auto spoil = [&sections, supplyRoot] {
                for (size_t i = 0; i < sections.size(); ++i) {
                    sections[i]->FInletTemperature = 20 + static_cast<double>(i * 7 % 60);
                    sections[i]->VolumeFlow = static_cast<double>(i * 13 % 100);
                }
                supplyRoot->FInletTemperature = 75;
            };
            for (bool stand : {false, true}) {
                SCOPED_TRACE(stand ? "standing" : "worked out afresh");
                spoil();
                if (stand) {
                    SupplyVolumeFlowsPass(order);
                    ReturnVolumePassLossesStand(order);
                } else {
                    SupplyVolumePass(supplyRoot, order);
                    ReturnVolumePass(returnRoot, order);
                }
                const std::vector<uint64_t> two = values();
                spoil();
                VolumePasses(order, stand, stand);
                EXPECT_EQ(values(), two);
            }
        }
    CalcSpecificHeat = heatBefore;
}

TEST(NetworkPasses, SimultaneityFactor)
{
    struct Case {
        int32_t N, System, Variant;
        double Factor;
    } cases[] = {
        {0, 0, 0, 0},    {1, 0, 0, 1},      {2, 0, 0, 2},       {15, 0, 0, 3},     {16, 0, 0, 4},
        {1059, 0, 0, 18}, {1060, 0, 0, 19},
        // The variants whose curves the catalog lacks take the classes as well.
        {100, 17, 0, 7}, {100, 17, 2, 7},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(SimultaneityFactor(c.N, c.System, c.Variant), c.Factor, 1e-12) << c.N << "/" << c.System;
}

}  // namespace
