// The elbows, arcs, tees, crosses and branching pieces the calculation puts on the pipes of the
// main trees where they turn and branch, by what the pipe series offers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "PipeCalcFixtures.h"
#include "calc/CalcRun.h"
#include "catalog16/DztInfo.h"
#include "drawing16/Layer16.h"
#include "foundation/Errors16.h"
#include "model/Dane.h"
#include "model/HvVectPicture.h"
#include "model/Pipe1.h"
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

    // A point `length` away from (x, 0) in the direction `angle` degrees off the way to (x + toward, 0).
    static std::pair<int32_t, int32_t> Off(int32_t x, int32_t toward, double angle, int32_t length = 10000)
    {
        const double a = angle * std::numbers::pi / 180;
        return {x + static_cast<int32_t>(std::lround(toward * length / 100.0 * std::cos(a))),
                static_cast<int32_t>(std::lround(length * std::sin(a)))};
    }
    // A one-pipe installation of one connection element from (0, 0) to (100, 0), fed by a supply
    // pipe meeting it at `in` degrees and giving back to a return pipe leaving it at `out` degrees;
    // on the installations layer of the project's first picture.
    TOnePipeOdb& OneElementLoop(TPrzewod& element, double in, double out)
    {
        element.TypeLetter = 'A';
        element.SeriesIndex = 0;
        const auto [fx, fy] = Off(0, 100, in);
        pipes.push_back(MakeCalcPipe(-fx, -fy));
        TPrzewod& feed = *pipes.back();
        feed.X = fx;
        feed.Y = fy;
        const auto [rx, ry] = Off(100, -100, out);
        pipes.push_back(MakeCalcPipe(rx - 100, ry, false));
        TPrzewod& back = *pipes.back();
        back.X = 100;
        auto* loop = new TOnePipeOdb;
        EXPECT_TRUE(project.Doc->Pictures.front()->TypedLayer(hvlayer::OnePipeInstallations)->AddObject(loop));
        feed.AddChild(loop);
        loop->Children.push_back(&back);
        loop->Elements.push_back(&element);
        return *loop;
    }
    void DropLoop(TOnePipeOdb& loop)
    {
        project.Doc->Pictures.front()->TypedLayer(hvlayer::OnePipeInstallations)->RemoveObject(&loop);
        delete &loop;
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

// Each pipe takes the piece of its own series, also when pipes of several series meet at one
// node, and a series put into a slot between two runs gives its pieces to the next one.
TEST_F(BendFittings, EachPipeTakesThePieceOfItsOwnSeries)
{
    std::vector<std::unique_ptr<TDKRur>> others;
    const auto otherSeries = [&](const char* symbol) {
        others.push_back(MakeSteelSeries(symbol));
        TDKRur& series = *others.back();
        series.HasElbow90 = series.HasElbow45 = series.HasBend90 = series.HasBend45 = true;
        TPipeTestFitting* piece = AddPipeTestFitting(*series.FittingsCatalog, "ROZGZ");
        piece->TypeCode = 33;
        piece->FittingFlags = 4;
        project.Holder->SetSlotSeries(1, &series);
        return piece;
    };
    const auto item = [](TPrzewod& pipe) {
        return pipe.FittingList && pipe.FittingList->Count() == 1 ? (*pipe.FittingList)[0].Item : nullptr;
    };
    TDKDzt0* own = project.Holder->FindPipeFitting(0, "ROZGZ");
    ASSERT_NE(own, nullptr);
    for (const char* symbol : {"INNA1", "INNA2"}) {
        TDKDzt0* other = otherSeries(symbol);
        pipes.clear();
        // Three legs turning off the node: slots 0, 1, 0.
        std::vector<TPrzewod*> legs = {Leg(90), Leg(90), Leg(90)};
        legs[1]->SeriesIndex = 1;
        Node(legs);
        EXPECT_TRUE(calc.AssignBendAndBranchFittings()) << symbol;
        EXPECT_EQ(item(*legs[0]), own) << symbol;
        EXPECT_EQ(item(*legs[1]), other) << symbol;
        EXPECT_EQ(item(*legs[2]), own) << symbol;
    }
    // The pipes' lists refer to the other series' pieces: they go first.
    pipes.clear();
    project.Holder->SetSlotSeries(1, nullptr);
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

// The bypasses of a one-pipe loop carry the branch pieces of the nodes where their receivers'
// branches leave the loop (Z) and rejoin it (P), by the turn between the loop and the bypass on
// each side, the receivers branching there and the series' crosses; the designer's branch symbol
// on the bypass comes first. A valve set's bypass carries nothing.
TEST_F(BendFittings, BranchPiecesOnOnePipeConnectionElements)
{
    struct Case {
        const char* Label;
        double In, Out;
        uint8_t Branch;  // 255 none
        bool SecondSupply, SecondReturn, Crosses;
        Names Symbols;
    } cases[] = {
        {"turning on both sides", 90, 90, 255, false, false, true, {"TROP", "TROZ"}},
        {"164 degrees still turns", 164, 164, 255, false, false, true, {"TROP", "TROZ"}},
        {"turning, two receivers, crosses", 90, 90, 255, true, true, true, {"CZWOP", "CZWOZ"}},
        {"turning, two receivers, no crosses", 90, 90, 255, true, true, false, {"TROP", "TROZ"}},
        {"straight through", 180, 165, 255, false, false, true, {"TRPP", "TRPZ"}},
        {"straight, two receivers, crosses", 180, 180, 255, true, true, true, {"CZWPP", "CZWPZ"}},
        {"straight, two receivers, no crosses", 180, 180, 255, true, false, false, {"TRPP", "TRPZ", "TRPZ"}},
        {"designer's branching piece", 180, 90, 4, false, false, true, {"ROZGP", "ROZGZ"}},
        {"designer's turning tee on a straight run", 180, 180, 1, false, false, true, {"TROP", "TROZ"}},
        {"designer's through tee on a turn", 90, 180, 0, false, false, true, {"TROZ", "TRPP"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Label);
        Offer(true, true, true, true, c.Crosses);
        TByPass1PipeV bypass(0, 0, 100, 0);
        bypass.BranchCode = c.Branch;
        TPrzewodZ other;
        if (c.SecondSupply) bypass.ConnectionPipes[2] = &other;
        if (c.SecondReturn) bypass.ConnectionPipes[3] = &other;
        TOnePipeOdb& loop = OneElementLoop(bypass, c.In, c.Out);
        EXPECT_TRUE(calc.AssignBendAndBranchFittings());
        Names symbols = Symbols(bypass);
        std::sort(symbols.begin(), symbols.end());
        EXPECT_EQ(symbols, c.Symbols);
        EXPECT_EQ(bypass.AutoBendCode, 0);
        DropLoop(loop);
    }
    TByPass1PipeZZ zz(0, 0, 100, 0);
    TOnePipeOdb& loop = OneElementLoop(zz, 90, 90);
    calc.AssignBendAndBranchFittings();
    EXPECT_EQ(Symbols(zz), Names{});
    DropLoop(loop);
}

// A loop pipe that turns sharply takes a 45 degree bend when the series has no 90 degree one
// (a main pipe takes none); one after another bypass or at the loop's start takes no bend.
TEST_F(BendFittings, BendsOnOnePipeLoopPipes)
{
    struct Case {
        const char* Label;
        double Angle;
        bool Elbow90, Arc90;
        Names Symbols;
    } cases[] = {
        {"90 degrees", 90, true, true, {"KOLANO90"}},
        {"90 degrees, no 90 degree elbows", 90, false, true, {"ЈUK90"}},
        {"90 degrees, nothing of 90 degrees", 90, false, false, {"KOLANO45"}},
        {"120 degrees", 120, true, true, {"KOLANO45"}},
        {"165 degrees", 165, true, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Label);
        Offer(c.Elbow90, true, c.Arc90, true, false);
        TPipe1Pipe first(0, 0, 100, 0);
        const auto [x, y] = Off(100, -100, c.Angle);
        TPipe1Pipe second(100, 0, x, y);
        for (TPipe1Pipe* pipe : {&first, &second}) {
            pipe->TypeLetter = 'A';
            pipe->SeriesIndex = 0;
            pipe->BendCode = 1;
        }
        first.AddChild(&second);
        auto* loop = new TOnePipeOdb;
        TLayer16& layer = *project.Doc->Pictures.front()->TypedLayer(hvlayer::OnePipeInstallations);
        ASSERT_TRUE(layer.AddObject(loop));
        loop->Elements = {&first, &second};
        calc.AssignBendAndBranchFittings();
        EXPECT_EQ(Symbols(first), Names{});
        EXPECT_EQ(Symbols(second), c.Symbols);
        DropLoop(*loop);
    }
}

}  // namespace
