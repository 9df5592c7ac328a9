// Mixing systems and pump groups in the calculation: the checks that finish a zone (mixing ratio,
// regulating valve authority, pump heads and pump groups, excess pressure), the primary
// network's loss on the way to a mixing system, and the wrappers over a network cut at a zone.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "PipeCalcFixtures.h"
#include "calc/CalcRun.h"
#include "calc/MixingCalc.h"
#include "calc/Obieg.h"
#include "drawing16/BasgrobjShapes.h"
#include "foundation/Errors16.h"
#include "foundation/HeatCarrier.h"
#include "model/DOgol.h"
#include "model/Odbior.h"
#include "model/Przew.h"
#include "model/StrefaZmiesz.h"
#include "model/Zmiesz.h"

namespace {

class MixingChecks : public ::testing::Test {
public:
    void SetUp() override
    {
        project = std::make_unique<PipeCalcProject>();
        Errors16().HasErrors = 0;
        system.ObjectNumber = 17;
        system.ObjectSubtype = 1;
        system.TZmiesz = 55;
    }
    std::vector<std::unique_ptr<TErrorItem16>> Posted() { return project->Errors.Items(); }

    std::unique_ptr<PipeCalcProject> project;
    TZmieszObject system;
};

TEST_F(MixingChecks, TooLittleMixingIsWarnedWithItsRatio)
{
    struct Case {
        double g1, g2;
        bool warned;
    };
    for (const Case& c : {Case{1.0, 1.4, true}, Case{1.0, 1.5, false}, Case{0.2, 0.25, true}, Case{0.1, 0.5, false},
                          Case{0, 0.5, false}, Case{-1e17, 0.5, false}}) {
        SCOPED_TRACE(std::to_string(c.g1) + " " + std::to_string(c.g2));
        system.G1 = c.g1;
        system.G2 = c.g2;
        CheckMixingRatio(system);
        auto items = Posted();
        ASSERT_EQ(items.size(), c.warned ? 1u : 0u);
        if (!c.warned) continue;
        EXPECT_EQ(items[0]->MessageId, 60067);
        EXPECT_EQ(items[0]->Place, 75);
        EXPECT_EQ(items[0]->ObjectNo, 17);
        EXPECT_NEAR(items[0]->Value1, c.g2 / c.g1, 1e-9);
    }
}

TEST_F(MixingChecks, RegulatingValveAuthorityAgainstItsLimits)
{
    struct Case {
        double drop, reserve;
        int message;
        double limit;
    };
    for (const Case& c : {Case{200, 1000, 59006, 0.3}, Case{250, 1000, 58006, 0.3}, Case{270, 1000, 58006, 0.3},
                          Case{295, 1000, 0, 0}, Case{500, 1000, 0, 0}, Case{700, 1000, 0, 0},
                          Case{750, 1000, 58007, 0.7}, Case{500, 0, 0, 0}, Case{500, -300, 0, 0}}) {
        SCOPED_TRACE(std::to_string(c.drop) + " of " + std::to_string(c.reserve));
        CheckRegulatingValveAuthority(33, "ZR-25", c.drop, c.reserve);
        auto items = Posted();
        ASSERT_EQ(items.size(), c.message ? 1u : 0u);
        if (!c.message) continue;
        EXPECT_EQ(items[0]->MessageId, c.message);
        EXPECT_EQ(items[0]->Place, 50);
        EXPECT_EQ(items[0]->ObjectNo, 33);
        EXPECT_EQ(items[0]->Name1, "ZR-25");
        EXPECT_NEAR(items[0]->Value1, c.drop / c.reserve, 1e-9);
        EXPECT_NEAR(items[0]->Value2, c.limit, 1e-9);
    }
}

TEST_F(MixingChecks, MixingValveFlow)
{
    struct Case {
        double g1, g2, flow;
    };
    for (const Case& c : {Case{0.1, 0.3, 0.2}, Case{0.3, 0.3, 0.015}, Case{0.3, 0.3 + 5e-9, 0.05 * (0.3 + 5e-9)},
                          Case{0.4, 0.3, 0.015}, Case{0.3, 0.3 + 2e-8, 2e-8}}) {
        SCOPED_TRACE(std::to_string(c.g1) + " " + std::to_string(c.g2));
        EXPECT_NEAR(MixingValveFlow(c.g1, c.g2), c.flow, 1e-12);
    }
}

TEST_F(MixingChecks, GivenPumpPressureAgainstTheNeed)
{
    struct Case {
        const char* name;
        double given;
        double head;
        int message;
        double value2;
    };
    const double need = 10000;
    for (const Case& c : {Case{"not given", -1e17, need, 0, 0}, Case{"far above", 14000, 14000, 60069, need},
                          Case{"somewhat above", 12000, 12000, 0, 0}, Case{"exactly", need, need, 0, 0},
                          Case{"slightly below", 9600, need, 0, 0}, Case{"far below", 9000, need, 60070, need}}) {
        SCOPED_TRACE(c.name);
        system.D_dPpump = c.given;
        SetMixingPumpPressure(system, need);
        EXPECT_DOUBLE_EQ(system.dPpomp, c.head);
        auto items = Posted();
        ASSERT_EQ(items.size(), c.message ? 1u : 0u);
        if (!c.message) continue;
        EXPECT_EQ(items[0]->MessageId, c.message);
        EXPECT_EQ(items[0]->Place, 75);
        EXPECT_DOUBLE_EQ(items[0]->Value1, c.given);
        EXPECT_DOUBLE_EQ(items[0]->Value2, c.value2);
    }
}

TEST_F(MixingChecks, PumpGroupsAndHeadersByVariant)
{
    struct Case {
        const char* name;
        uint8_t variant;
        double available;
        double given;
        double head;
        int message;
    };
    // The need 5000 Pa, of which the valve takes 1000; the head d is the available pressure at
    // the zone less the valve's share.
    for (const Case& c : {Case{"pump group without need", 7, 1000.05, -1e17, 0, 60215},
                          Case{"pump group with nothing at all", 16, 0, -1e17, 0, 60215},
                          Case{"small pump group", 8, 2500, -1e17, 4000, 60216},
                          Case{"pump group at 2000 Pa", 7, 3000, -1e17, 4000, 60216},
                          Case{"pump group of enough head", 7, 5000, -1e17, 4000, 0},
                          Case{"pump group with a far larger pump", 16, 9000, 8000, 8000, 60069},
                          Case{"header", 5, 0, 20000, 5000, 0},
                          Case{"buffer", 13, 0, 1000, 5000, 0},
                          Case{"mixing with a weak pump", 1, 0, 3000, 5000, 60070}}) {
        SCOPED_TRACE(c.name);
        system.ObjectSubtype = c.variant;
        system.D_dPpump = c.given;
        system.dPpomp = -1e17;
        SetZonePumpPressure(system, 5000, 1000, c.available);
        EXPECT_DOUBLE_EQ(system.dPpomp, c.head);
        auto items = Posted();
        ASSERT_EQ(items.size(), c.message ? 1u : 0u);
        if (c.message) {
            EXPECT_EQ(items[0]->MessageId, c.message);
        }
    }
}

TEST_F(MixingChecks, ASmallPumpGroupIsToldItsHeadInMetres)
{
    system.ObjectSubtype = 8;
    system.TZmiesz = 55;
    SetZonePumpPressure(system, 5000, 0, 1500);
    auto items = Posted();
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0]->MessageId, 60216);
    EXPECT_NEAR(HeatCarrierDensity(55), 985.3545, 1e-3);
    EXPECT_NEAR(items[0]->Value1, 1500 / (985.3545 * 9.81), 1e-5);
    EXPECT_NEAR(items[0]->Value1, 0.15518, 1e-5);
    EXPECT_EQ(items[0]->ObjectNo, 17);
}

TEST_F(MixingChecks, ExcessPressureBeforeTheMixingUnit)
{
    struct Case {
        uint8_t variant;
        double excess;
        bool warned;
    };
    for (const Case& c : {Case{1, 250, true}, Case{1, 200, false}, Case{0, 201, true}, Case{7, 900, false},
                          Case{5, 900, false}, Case{16, 900, false}, Case{11, 900, true}}) {
        SCOPED_TRACE(std::to_string(c.variant) + " " + std::to_string(c.excess));
        system.ObjectSubtype = c.variant;
        CheckExcessBeforeMixing(system, c.excess, 1000);
        auto items = Posted();
        ASSERT_EQ(items.size(), c.warned ? 1u : 0u);
        if (!c.warned) continue;
        EXPECT_EQ(items[0]->MessageId, 60066);
        EXPECT_DOUBLE_EQ(items[0]->Value1, c.excess);
    }
}

// A section of fixed loss.
class TFixedSection : public TDzialka {
public:
    TFixedSection(bool supply, double loss)
    {
        ObjectKind = supply ? okSupplyPipe : okReturnPipe;
        PressureLossValue = loss;
        FInletTemperature = 70;
    }
    double EmittedHeat() override { return 0; }
};

TEST(MixingPrimaryDemand, LossesUpToTheMainSectionsOrAnotherDevice)
{
    PipeCalcProject project;
    TFixedSection s0(true, 100), s1(true, 200), s2(true, 300), s3(true, 5000);
    TFixedSection r0(false, 10), r1(false, 20), r2(false, 30);
    // A section above the main supply section never counts.
    s3.AddChild(&s0);
    s0.AddChild(&s1);
    s1.AddChild(&s2);
    r0.AddChild(&r1);
    r1.AddChild(&r2);
    TZmieszObject system;
    system.AssignedSections[0] = &s2;
    system.AssignedSections[2] = &r2;
    TMixingPrimaryDemand d = MixingPrimaryDemand(system, &s0, &r0, 50, 0);
    EXPECT_DOUBLE_EQ(d.Loss, 660);
    EXPECT_DOUBLE_EQ(d.GravityShare, 0);
    EXPECT_FALSE(d.ThroughMixing);

    // Another mixing system upstream: the walk ends at the section leaving it.
    TZmieszObject upstream;
    s1.StateFlags |= sfEquipmentConnection;
    s1.Equipment = &upstream;
    d = MixingPrimaryDemand(system, &s0, &r0, 50, 0);
    EXPECT_DOUBLE_EQ(d.Loss, 500 + 60);
    EXPECT_TRUE(d.ThroughMixing);
}

class TFixedReceiver : public TOdbiornik {
public:
    explicit TFixedReceiver(double loss)
    {
        ObjectKind = 60;
        PressureLossValue = loss;
        FInletTemperature = 55;
    }
    void ReportPressureExcess(double pressure) override { Told.push_back(pressure); }
    std::vector<double> Told;
};

// A primary pair feeding a mixing system and, behind it, a secondary pair with one receiver:
// 500 + 1000 + 500 Pa on the secondary side.
class MixingZoneRun : public ::testing::Test {
public:
    void SetUp() override
    {
        project = std::make_unique<PipeCalcProject>();
        Errors16().HasErrors = 0;
        calc = std::make_unique<TCalcObject>(*project->Doc, reporter);
        calc->AllCircuits = std::make_unique<TObiegi>(true);
        calc->MainTreeCircuits = std::make_unique<TObiegi>(false);
        calc->UseSourcePressure = 1;
        General().SourcePressureLoss = 1000;
        General().AvailablePressure = -1e17;
        General().Params.RequiredAuthority = 0;
        CalcMeanTemperature = 60;
        system.ObjectNumber = 41;
        system.TZmiesz = 55;
        system.G1 = system.G2 = 0.1;
        primarySupply.AddChild(&secondarySupply);
        primaryReturn.AddChild(&secondaryReturn);
        secondarySupply.Partner = &secondaryReturn;
        secondaryReturn.Equipment = &system;
        secondaryReturn.StateFlags |= sfEquipmentConnection;
        secondaryReturn.AddChild(&receiver);
        secondarySupply.AddChild(&receiver);
        node.AttachObject(&receiver);
        node.AttachObject(&secondaryReturn);
        receiver.EndNode = &node;
        secondaryReturn.StartNode = &node;
        auto* circuit = new TObieg(&receiver, 0);
        receiver.Circuit = circuit;
        calc->AllCircuits->Insert(circuit);
        calc->MainSupply = &primarySupply;
        calc->MainReturn = &primaryReturn;
    }
    void TearDown() override
    {
        calc.reset();
        project.reset();
    }
    TDOgol& General() { return *project->Doc->General; }
    void Zone(uint8_t variant)
    {
        system.ObjectSubtype = variant;
        calc->OrdinaryZones.push_back(std::make_unique<TStrefaZmiesz>(&secondarySupply, 1));
        calc->CollectMainTreeCircuits();
    }
    std::vector<int> Messages() { return project->Messages(); }

    // The node outlives the sections that leave it.
    v16::TConnector node{0, 0};
    std::unique_ptr<PipeCalcProject> project;
    TSilentCalcReporter reporter;
    std::unique_ptr<TCalcObject> calc;
    TZmieszObject system;
    TFixedSection primarySupply{true, 300}, primaryReturn{false, 300};
    TFixedSection secondarySupply{true, 500}, secondaryReturn{false, 500};
    TFixedReceiver receiver{1000};
};

TEST_F(MixingZoneRun, APumpGroupOfSmallHeadIsWarnedAndTheNetworkIsWholeAgain)
{
    Zone(7);
    // Its warnings are entries of the error collection.
    EXPECT_FALSE(calc->ValvesAndPresetsWithZones());
    const std::vector<int> messages = Messages();
    EXPECT_EQ(std::count(messages.begin(), messages.end(), 60216), 1);
    // The pump group gives the secondary network's 2000 Pa.
    EXPECT_DOUBLE_EQ(system.dPpomp, 2000);
    // The secondary circuit had what the pump group gives.
    EXPECT_DOUBLE_EQ(receiver.Circuit->CircuitPressureDrop, 2000);
    ASSERT_FALSE(receiver.Told.empty());
    EXPECT_DOUBLE_EQ(receiver.Told.back(), 2000);

    EXPECT_EQ(primarySupply.Children, std::vector<TDzialka*>{&secondarySupply});
    EXPECT_EQ(primaryReturn.Children, std::vector<TDzialka*>{&secondaryReturn});
    EXPECT_EQ(secondarySupply.Parent, &primarySupply);
    EXPECT_EQ(secondaryReturn.Parent, &primaryReturn);
    EXPECT_EQ(calc->MainSupply, &primarySupply);
    EXPECT_EQ(calc->MainReturn, &primaryReturn);
    EXPECT_EQ(General().AvailablePressure, -1e17);
    EXPECT_DOUBLE_EQ(General().SourcePressureLoss, 1000);
    EXPECT_EQ(General().Params.SourceInAuthorities, 0);
    EXPECT_EQ(calc->UseSourcePressure, 1);
    EXPECT_FALSE(calc->SurplusOff);
    EXPECT_EQ(calc->MainTreeCircuits->GetCount(), 1);
}

TEST_F(MixingZoneRun, WhatEachVariantIsToldAboutItsPump)
{
    struct Case {
        uint8_t variant;
        double given;
        std::vector<int> messages;
        double head;
    };
    for (const Case& c : {Case{7, -1e17, {60216}, 2000}, Case{5, -1e17, {}, 2000}, Case{8, 3000, {60069}, 3000},
                          Case{1, 1000, {60070}, 2000}}) {
        SCOPED_TRACE(static_cast<int>(c.variant));
        TearDown();
        SetUp();
        system.D_dPpump = c.given;
        Zone(c.variant);
        calc->ValvesAndPresetsWithZones();
        std::vector<int> pump;
        for (int m : Messages())
            if (m == 60069 || m == 60070 || m == 60215 || m == 60216) pump.push_back(m);
        EXPECT_EQ(pump, c.messages);
        EXPECT_DOUBLE_EQ(system.dPpomp, c.head);
    }
}

TEST_F(MixingZoneRun, AnAdmixingZoneNeedsItsSecondaryNetworksPressureAndWarnsOfLittleMixing)
{
    struct Case {
        double g2;
        double given;
        bool ratioWarned;
        double needed;
    };
    // The secondary network needs 2000 Pa; a pump of 2500 Pa leaves 2500 Pa to the network.
    for (const Case& c : {Case{0.14, -1e17, true, 2000}, Case{0.15, -1e17, false, 2000}, Case{0.3, 2500, false, 2500},
                          Case{0.3, 1500, false, 2000}}) {
        SCOPED_TRACE(c.g2);
        TearDown();
        SetUp();
        system.ObjectSubtype = 3;
        system.G2 = c.g2;
        system.D_dPpump = c.given;
        calc->Variant34Zones.push_back(std::make_unique<TStrefaZmiesz>(&secondarySupply, 1));
        calc->CollectMainTreeCircuits();
        calc->ValvesAndPresetsWithZones();
        const std::vector<int> messages = Messages();
        EXPECT_EQ(std::count(messages.begin(), messages.end(), 60067), c.ratioWarned ? 1 : 0);
        EXPECT_DOUBLE_EQ(calc->Variant34Zones[0]->NeededPressure, c.needed);
        EXPECT_DOUBLE_EQ(calc->Variant34Zones[0]->RequiredPumpPressure, 2000);
        EXPECT_EQ(primarySupply.Children, std::vector<TDzialka*>{&secondarySupply});
        EXPECT_EQ(secondarySupply.Parent, &primarySupply);
    }
}

TEST_F(MixingZoneRun, TheCorrectionWrapperWarnsOfNothingAndRejoins)
{
    Zone(7);
    calc->CorrectDiametersWithZones();
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(primarySupply.Children, std::vector<TDzialka*>{&secondarySupply});
    EXPECT_EQ(secondaryReturn.Parent, &primaryReturn);
    EXPECT_EQ(calc->MainSupply, &primarySupply);
    EXPECT_DOUBLE_EQ(General().SourcePressureLoss, 1000);
}

TEST_F(MixingZoneRun, WithoutZonesEveryCircuitIsToldTheSourcePressureBeyondItsOwnLoss)
{
    // The receiver on the main pair itself.
    calc->MainSupply = &secondarySupply;
    calc->MainReturn = &secondaryReturn;
    calc->CollectMainTreeCircuits();
    struct Case {
        double available;
        bool analysis;
        double drop;
        bool told;
    };
    // Need: 500 + 1000 + 500 Pa beyond the source's own 1000 Pa.
    for (const Case& c : {Case{-1e17, false, 2000, true}, Case{5000, false, 4000, true}, Case{5000, true, 4000, false},
                          Case{2500, false, 2000, true}}) {
        SCOPED_TRACE(c.available);
        receiver.Told.clear();
        General().AvailablePressure = c.available;
        General().Params.AnalyseFlow = c.analysis;
        calc->ValvesAndPresetsWithZones();
        EXPECT_DOUBLE_EQ(receiver.Circuit->CircuitPressureDrop, c.drop);
        EXPECT_EQ(receiver.Told.size(), c.told ? 1u : 0u);
        EXPECT_DOUBLE_EQ(General().GetSourcePressure(), std::max(c.available, 3000.0));
    }
}

} // namespace
