// The elbows, arcs, tees, crosses and branching pieces the calculation puts on the pipes of the
// main trees where they turn and branch, by what the pipe series offers.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "PipeCalcFixtures.h"
#include "calc/CalcRun.h"
#include "calc/Errors16.h"
#include "catalog16/DztInfo.h"
#include "model/Przew.h"

namespace {

class BendFittings : public testing::Test {
protected:
    BendFittings() : calc(*project.Doc, reporter)
    {
        Errors16().HasErrors = 0;
        for (const char* symbol : {"KOLANO90", "KOLANO45", "ЈUK90", "ЈUK45", "TRPZ", "TROZ", "ROZGZ", "CZWPZ",
                                   "CZWOZ", "TRPP", "TROP", "ROZGP", "CZWPP", "CZWOP"})
            project.AddCatalogFitting(symbol, 21);
        Offer(true, true, true, true, false);
    }

    void Offer(bool elbow90, bool elbow45, bool arc90, bool arc45, bool crosses)
    {
        project.Series->HasElbow90 = elbow90;
        project.Series->HasElbow45 = elbow45;
        project.Series->HasBend90 = arc90;
        project.Series->HasBend45 = arc45;
        project.Series->HasTee = crosses;
    }
    // A supply pipe from (100, 0) to the point `angle` degrees off the way back to (0, 0).
    TPrzewod* Leg(double angle, int32_t length = 10000)
    {
        const double a = (180 - angle) * std::numbers::pi / 180;
        const auto dx = static_cast<int32_t>(std::lround(length * std::cos(a)));
        const auto dy = static_cast<int32_t>(std::lround(length * std::sin(a)));
        pipes.push_back(MakeCalcPipe(dx, dy));
        pipes.back()->X = 100;
        return pipes.back().get();
    }
    // The node pipe from (0, 0) to (100, 0) with its legs below it.
    TPrzewod* Node(const std::vector<TPrzewod*>& legs)
    {
        pipes.push_back(MakeCalcPipe(100, 0));
        for (TPrzewod* leg : legs) pipes.back()->AddChild(leg);
        calc.MainSupply = pipes.back().get();
        return pipes.back().get();
    }
    static std::vector<std::string> Symbols(TPrzewod& pipe)
    {
        std::vector<std::string> symbols;
        for (int i = 0; pipe.FittingList && i < pipe.FittingList->Count(); ++i)
            symbols.push_back((*pipe.FittingList)[i].Item->GetSymbol());
        return symbols;
    }

    PipeCalcProject project;
    TSilentCalcReporter reporter;
    TCalcObject calc;
    std::vector<std::unique_ptr<TPrzewod>> pipes;
};

using Names = std::vector<std::string>;

TEST_F(BendFittings, BendsOnAnUnbranchedRunByAngleAndSeries)
{
    struct Case {
        const char* Label;
        double Angle;
        bool Elbow90, Elbow45, Arc90, Arc45;
        uint8_t BendKind;  // 0 arcs, 1 elbows
        Names Symbols;
        uint8_t Code;
    } cases[] = {
        {"119 degrees, elbows asked", 119, true, true, true, true, 1, {"KOLANO90"}, 21},
        {"119 degrees, arcs asked", 119, true, true, true, true, 0, {"ЈUK90"}, 22},
        {"120 degrees", 120, true, true, true, true, 1, {"KOLANO45"}, 23},
        {"164 degrees, arcs asked", 164, true, true, true, true, 0, {"ЈUK45"}, 24},
        {"165 degrees goes straight on", 165, true, true, true, true, 1, {}, 0},
        {"no 90 degree arcs", 90, true, true, false, true, 0, {"KOLANO90"}, 21},
        {"no 45 degree elbows", 150, true, false, true, true, 1, {"ЈUK45"}, 24},
        {"nothing offered", 90, false, false, false, false, 1, {}, 0},
    };
    for (const Case& c : cases) {
        pipes.clear();
        Offer(c.Elbow90, c.Elbow45, c.Arc90, c.Arc45, false);
        TPrzewod* leg = Leg(c.Angle);
        leg->BendCode = c.BendKind;
        Node({leg});
        EXPECT_TRUE(calc.AssignBendAndBranchFittings()) << c.Label;
        EXPECT_EQ(Symbols(*leg), c.Symbols) << c.Label;
        EXPECT_EQ(leg->AutoBendCode, c.Code) << c.Label;
    }
}

TEST_F(BendFittings, AnElbowAlreadyOnThePipeKeepsTheAutomaticOneOff)
{
    TPrzewod* leg = Leg(90);
    leg->BendCode = 1;
    project.Place(*leg, "KOLANO90");
    leg->FillFittingList();
    Node({leg});
    calc.AssignBendAndBranchFittings();
    EXPECT_EQ(Symbols(*leg), Names{"KOLANO90"});
    EXPECT_EQ(leg->AutoBendCode, 0);
}

TEST_F(BendFittings, BranchPieces)
{
    struct Case {
        const char* Label;
        std::vector<double> Angles;
        bool Crosses;
        std::vector<Names> Symbols;
    } cases[] = {
        {"all turning", {90, 90}, false, {{"ROZGZ"}, {"ROZGZ"}}},
        {"straight and turning", {180, 90}, false, {{"TRPZ"}, {"TROZ"}}},
        {"three legs with crosses", {180, 90, 90}, true, {{"CZWPZ"}, {"CZWOZ"}, {"CZWOZ"}}},
        {"four legs, no crosses", {180, 90, 90, 90}, false, {{"TRPZ", "TRPZ", "TRPZ"}, {"TROZ"}, {"TROZ"}, {"TROZ"}}},
    };
    for (const Case& c : cases) {
        pipes.clear();
        Offer(true, true, true, true, c.Crosses);
        std::vector<TPrzewod*> legs;
        for (double a : c.Angles) legs.push_back(Leg(a));
        Node(legs);
        calc.AssignBendAndBranchFittings();
        for (size_t i = 0; i < legs.size(); ++i) EXPECT_EQ(Symbols(*legs[i]), c.Symbols[i]) << c.Label << " leg " << i;
    }
}

TEST_F(BendFittings, ASymbolTheSeriesLacksIsReported)
{
    project.Series->FittingsCatalog->FreeAll();
    TPrzewod* leg = Leg(90);
    leg->BendCode = 1;
    Node({leg});
    EXPECT_FALSE(calc.AssignBendAndBranchFittings());
    std::vector<int> ids = project.Messages();
    EXPECT_EQ(ids, std::vector<int>{59144});
}

}  // namespace
