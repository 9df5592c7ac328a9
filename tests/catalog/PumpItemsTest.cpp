// Pump items and the pump selection: the stored records, the speed ranks, the limit
// parabolas, the system parabola, the duty point and score of a worked design point, the order
// of speeds and results, the second pass under the curves, and the pump references.
#include <gtest/gtest.h>

#include <memory>

#include "catalogs/PumpSelection.h"
#include "common/PumpTestItems.h"
#include "foundation/ObjStream.h"

namespace {

// The main curve of the worked examples: H close to 6 - 0.4 Q^2.
const TTestPumpCurve PumpWorkedCurve = {{0, 6}, {1, 5.6}, {2, 4.4}, {3, 2.4}};

TPumpSpeedCharacteristic& PumpSpeedAt(TCatPumpItem& Pump, int Characteristic, int Speed)
{
    return *Pump.GetCharacteristic(Characteristic)->GetSpeed(Speed);
}

class PumpItems : public testing::Test {
protected:
    void SetUp() override { InitCatPumpsUnit(); }
    void TearDown() override { DoneCatPumpsUnit(); }
};

TEST_F(PumpItems, StoredRecordsKeepCharacteristicsSpeedsAndCurvesButNotGeneratedOnes)
{
    auto pump = MakeTestPump("P-1", {{"I", {{0, 5}, {1, 4.8}, {2, 4}, {3, 2.6}, {4, 0.5}}},
                                     {"II", {{0, 6}, {1, 5.7}, {2, 5}, {3, 3.8}, {4, 2}}}});
    TStreamableObject* second = pump->InsertCharacteristic(1);
    pump->GetCharacteristic(0)->GetCopy(second);
    pump->GetCharacteristic(1)->Typ = 2;
    PumpSpeedAt(*pump, 0, 0).AddLimitParabolas();
    ASSERT_EQ(PumpSpeedAt(*pump, 0, 0).CurveCount(), 3);

    TObjectStream s;
    s.Put(*pump);
    s.SetPosition(0);
    std::unique_ptr<TStreamableObject> read = s.Get();
    auto* back = dynamic_cast<TCatPumpItem*>(read.get());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetSymbol(), "P-1");
    ASSERT_EQ(back->CharacteristicCount(), 2);
    EXPECT_EQ(back->GetCharacteristic(0)->Typ, 0);
    EXPECT_EQ(back->GetCharacteristic(1)->Typ, 2);
    for (int c = 0; c < 2; ++c) {
        TPumpCharacteristic* characteristic = back->GetCharacteristic(c);
        EXPECT_EQ(characteristic->GetPump(), back);
        ASSERT_EQ(characteristic->SpeedCount(), 2);
        for (int i = 0; i < 2; ++i) {
            TPumpSpeedCharacteristic& speed = *characteristic->GetSpeed(i);
            EXPECT_EQ(speed.GetCharacteristic(), characteristic);
            EXPECT_EQ(speed.GetSymbol(), i == 0 ? "I" : "II");
            ASSERT_EQ(speed.CurveCount(), 1) << "generated curves are not stored";
            EXPECT_EQ(speed.MainCurve()->X, PumpSpeedAt(*pump, 0, i).MainCurve()->X);
            EXPECT_EQ(speed.MainCurve()->Y, PumpSpeedAt(*pump, 0, i).MainCurve()->Y);
            EXPECT_TRUE(speed.MainCurve()->Computed);
        }
    }
}

TEST_F(PumpItems, SpeedsKeepAtMostFourCurvesAndDamagedCountsEndTheItem)
{
    TPumpSpeedCharacteristic speed;
    speed.SetSymbol("  III ");
    EXPECT_EQ(speed.GetSymbol(), "III");
    speed.EnsureCurves(6);
    for (auto& curve : speed.Curves) {
        curve->Init(2);
        curve->AddPoint(0, 1);
        curve->AddPoint(1, 0);
    }
    TObjectStream s;
    speed.Store(s);
    s.SetPosition(0);
    EXPECT_EQ(TPumpSpeedCharacteristic(s).CurveCount(), 4);

    for (int32_t count : {-1, 1000}) {
        TObjectStream bad;
        bad.WriteStr("I");
        bad.WriteInteger(count);
        bad.SetPosition(0);
        EXPECT_THROW(TPumpSpeedCharacteristic{bad}, EReadError) << count;
        TObjectStream badCharacteristic;
        badCharacteristic.WriteInteger(0);
        badCharacteristic.WriteInteger(count);
        badCharacteristic.SetPosition(0);
        EXPECT_THROW(TPumpCharacteristic{badCharacteristic}, EReadError) << count;
    }
}

TEST_F(PumpItems, PackingKeepsUnnamedSpeedsThatHoldCurves)
{
    auto pump = MakeTestPump("P", {{"", PumpWorkedCurve}, {"", {}}});
    pump->GetCharacteristic(0)->Typ = EmptyInt;
    pump->Pack();
    ASSERT_EQ(pump->CharacteristicCount(), 1) << "its speed holds a curve";
    EXPECT_EQ(pump->GetCharacteristic(0)->SpeedCount(), 1) << "the speed without name and points goes";
    EXPECT_FALSE(pump->IsEmpty());
}

TEST_F(PumpItems, RankBelowTheHighestSpeed)
{
    auto pump = MakeTestPump("P", {{"I", PumpWorkedCurve}, {"-", {}}, {"II", PumpWorkedCurve}, {"III", PumpWorkedCurve}});
    TPumpCharacteristic& c = *pump->GetCharacteristic(0);
    EXPECT_EQ(c.GetSpeed(0)->DMaxSpeed(), 2);
    EXPECT_EQ(c.GetSpeed(1)->DMaxSpeed(), 2) << "a speed without a curve is not counted";
    EXPECT_EQ(c.GetSpeed(2)->DMaxSpeed(), 1);
    EXPECT_EQ(c.GetSpeed(3)->DMaxSpeed(), 0);
    // A blank speed asked for its rank is not freed by the packing that comes first.
    c.InsertSpeed(4);
    TPumpSpeedCharacteristic* blank = c.InsertSpeed(5);
    EXPECT_EQ(blank->DMaxSpeed(), 0);
    ASSERT_EQ(c.SpeedCount(), 5) << "the other blank speed went";
    EXPECT_EQ(c.GetSpeed(4), blank);
    auto single = MakeTestPump("S", {{"I", PumpWorkedCurve}});
    EXPECT_EQ(PumpSpeedAt(*single, 0, 0).DMaxSpeed(), 0);
    EXPECT_FALSE(PumpSpeedAt(*single, 0, 0).IsMultiSpeed());
}

TEST_F(PumpItems, LimitParabolasThroughTheEndsOfTheMainCurve)
{
    auto pump = MakeTestPump("P", {{"I", {{0.5, 6}, {1.5, 5}, {3, 2}}}});
    TPumpSpeedCharacteristic& speed = PumpSpeedAt(*pump, 0, 0);
    for (int call = 0; call < 2; ++call) {
        speed.AddLimitParabolas();
        ASSERT_EQ(speed.CurveCount(), 3) << "replaced, not added, on call " << call;
        TPumpCharacteristicCubicSpline& last = *speed.GetCurve(1);
        EXPECT_TRUE(last.Generated);
        const double q[] = {0, 0.6, 1.2, 1.8, 2.4, 3}, h[] = {0, 0.08, 0.32, 0.72, 1.28, 2};
        ASSERT_EQ(last.PointCount, 6);
        for (int i = 0; i < 6; ++i) {
            EXPECT_NEAR(last.X[static_cast<size_t>(i)], q[i], 1e-12) << i;
            EXPECT_NEAR(last.Y[static_cast<size_t>(i)], h[i], 1e-12) << i;
        }
        TPumpCharacteristicCubicSpline& first = *speed.GetCurve(2);
        EXPECT_TRUE(first.Generated);
        EXPECT_DOUBLE_EQ(first.MaxX, 0.5);
        EXPECT_NEAR(first.Evaluate(0.5), 6, 1e-12);
    }
    speed.Pack();
    EXPECT_EQ(speed.CurveCount(), 1);
    speed.EnsureCurves(2);
    speed.GetCurve(1)->Init(1);
    speed.GetCurve(1)->AddPoint(1, 1);
    speed.AddLimitParabolas();
    EXPECT_EQ(speed.CurveCount(), 2) << "two curves with points get no parabolas";
}

TEST(PumpSelectionRoutines, SystemParabolaAndPenalty)
{
    EXPECT_DOUBLE_EQ(SystemCurveHead(2, 1, 3), 12);
    EXPECT_DOUBLE_EQ(SystemCurveHead(2, 0.00005, 3), 0);
    EXPECT_NEAR(PumpSelectionPenalty(0.5), 0.00082, 1e-15);
    EXPECT_DOUBLE_EQ(PumpSelectionPenalty(200), 1);
}

TEST_F(PumpItems, WorkedDesignPoints)
{
    struct Case {
        const char* What;
        double Qd, Hd;
        bool Fits;
        bool Inside;
        double DutyQ;
    } cases[] = {
        {"inside the region", 1.5, 3.0, true, true, 1.86182},
        {"just above the curve, inside the widened region", 1.5, 5.3, true, false, 1.47734},
        {"above the widened region", 1.5, 7.0, false, false, 0},
    };
    for (const Case& c : cases) {
        auto pump = MakeTestPump("P", {{"I", PumpWorkedCurve}});
        TPumpSpeedSelection out;
        ASSERT_EQ(pump->SelectSpeed(c.Qd, c.Hd, out), c.Fits) << c.What;
        if (!c.Fits) continue;
        EXPECT_EQ(out.SpeedCharacterictic, &PumpSpeedAt(*pump, 0, 0)) << c.What;
        EXPECT_EQ(out.InPolygon, c.Inside) << c.What;
        EXPECT_NEAR(out.SystemWorkQ, c.DutyQ, 1e-5) << c.What;
        EXPECT_DOUBLE_EQ(out.SystemWorkH, SystemCurveHead(out.SystemWorkQ, c.Qd, c.Hd)) << c.What;
    }
    auto pump = MakeTestPump("P", {{"I", PumpWorkedCurve}});
    TPumpSpeedSelection out;
    ASSERT_TRUE(pump->SelectSpeed(1.5, 3.0, out));
    EXPECT_NEAR(out.SystemWorkH, 4.62181, 1e-5);
    EXPECT_NEAR(out.PumpNominalWorkH, 5.12, 1e-9);
    EXPECT_NEAR(out.SystemPointDistance, 0.333489, 1e-6);
    EXPECT_NEAR(out.EfficiencyDistance, 0.198221, 1e-6);
    EXPECT_NEAR(out.Error, 0.0509152, 1e-7);
    EXPECT_EQ(out.DMaxSpeed, 0);
    // The duty flow lies within 0.001 below the crossing of the curve and the parabola.
    TPumpCharacteristicCubicSpline& m = *PumpSpeedAt(*pump, 0, 0).MainCurve();
    const auto gap = [&](double q) { return m.Evaluate(q) - SystemCurveHead(q, 1.5, 3.0); };
    EXPECT_GT(gap(out.SystemWorkQ), 0);
    EXPECT_LT(gap(out.SystemWorkQ + 0.001), 0);
    EXPECT_EQ(m.EndDerivative, SplineNaturalEnd) << "sampled curves stay natural";
}

TEST_F(PumpItems, VirtualPumpsDeliverTheDesignPointAndEmptyInputsFail)
{
    TCatPumpItem pump;
    pump.SetTyp(PumpTypeVirtual);
    TPumpSpeedSelection out;
    ASSERT_TRUE(pump.SelectSpeed(2, 3, out));
    EXPECT_EQ(out.SpeedCharacterictic, nullptr);
    EXPECT_EQ(out.SystemWorkQ, 2);
    EXPECT_EQ(out.SystemWorkH, 3);
    EXPECT_EQ(out.PumpNominalWorkH, 3);
    EXPECT_TRUE(out.InPolygon);
    EXPECT_EQ(out.Error, 0);
    auto real = MakeTestPump("P", {{"I", PumpWorkedCurve}});
    EXPECT_FALSE(real->SelectSpeed(EmptyReal, 3, out));
    EXPECT_FALSE(real->SelectSpeed(1.5, EmptyReal, out));
    EXPECT_FALSE(TCatPumpItem().SelectSpeed(1.5, 3, out)) << "no curves";
}

TEST_F(PumpItems, LowestServingSpeedIsChosen)
{
    // Speed I is too weak for the design point; II and III serve it.
    auto pump = MakeTestPump("P", {{"I", {{0, 3}, {1, 2.8}, {2, 2.2}, {3, 1.2}}},
                                   {"II", PumpWorkedCurve},
                                   {"III", {{0, 8}, {1, 7.5}, {2, 6}, {3, 3.5}}}});
    TPumpSpeedSelection out;
    ASSERT_TRUE(pump->SelectSpeed(1.5, 3.5, out));
    EXPECT_EQ(out.SpeedCharacterictic->GetSymbol(), "II");
    EXPECT_EQ(out.DMaxSpeed, 1);
    ASSERT_TRUE(pump->SelectSpeed(0.5, 1.5, out));
    EXPECT_EQ(out.SpeedCharacterictic->GetSymbol(), "I");
    EXPECT_EQ(out.DMaxSpeed, 2);
}

TEST_F(PumpItems, SpeedsWhoseCurvesRepeatAFlowAreNoCandidates)
{
    auto pump = MakeTestPump("P", {{"I", {{0, 6}, {1, 5.6}, {1, 5.5}, {3, 2.4}}}, {"II", PumpWorkedCurve}});
    EXPECT_FALSE(PumpSpeedSelectable(PumpSpeedAt(*pump, 0, 0)));
    TPumpSpeedSelection out;
    ASSERT_TRUE(pump->SelectSpeed(1.5, 3.0, out));
    EXPECT_EQ(out.SpeedCharacterictic->GetSymbol(), "II");
}

TEST_F(PumpItems, OrderOfSpeedsAndResults)
{
    auto a = MakeTestPump("A", {{"I", PumpWorkedCurve}, {"II", PumpWorkedCurve}});
    auto b = MakeTestPump("B", {{"I", PumpWorkedCurve}, {"II", PumpWorkedCurve}});
    TPumpSpeedsSelectionDataCollection speeds;
    CollectPumpSpeeds({b.get(), a.get()}, speeds);
    ASSERT_EQ(speeds.Items.size(), 4u);
    const std::vector<TPumpSpeedCharacteristic*> expected = {&PumpSpeedAt(*a, 0, 0), &PumpSpeedAt(*a, 0, 1),
                                                              &PumpSpeedAt(*b, 0, 0), &PumpSpeedAt(*b, 0, 1)};
    EXPECT_EQ(speeds.Items, expected);

    TPumpSpeedSelectionResultCollection results;
    const auto result = [](double error, double q) {
        TPumpSpeedSelection v;
        v.Error = error;
        v.SystemWorkQ = q;
        return std::make_unique<TPumpSpeedSelectionResult>(v);
    };
    results.Insert(result(0.2, 1));
    results.Insert(result(0.1, 2));
    results.Insert(result(0.1, 1));
    results.Insert(result(0.3, 0));
    std::vector<std::pair<double, double>> order;
    for (auto& r : results.Items) order.emplace_back(r->V.Error, r->V.SystemWorkQ);
    EXPECT_EQ(order, (std::vector<std::pair<double, double>>{{0.1, 1}, {0.1, 2}, {0.2, 1}, {0.3, 0}}));
}

TEST_F(PumpItems, SelectionOverPumpsAndReferences)
{
    TTestPumpCatalog catalog;
    catalog.Add(MakeTestPump("WEAK", {{"I", {{0, 3}, {1, 2.8}, {2, 2.2}, {3, 1.2}}}}));
    TCatPumpItem& strong = catalog.Add(MakeTestPump("STRONG", {{"I", PumpWorkedCurve}}));
    TPumpSymbolAndCatItem weak("weak"), known("STRONG"), unknown("NONE");
    TObject other;
    TPumpSpeedSelectionResultCollection results;
    SelectPumps({&weak, &other, &known, &unknown}, results, 1.5, 3.0);
    ASSERT_EQ(results.Count(), 1);
    EXPECT_EQ(results.At(0)->Pump(), &strong);
    EXPECT_EQ(results.At(0)->PumpName(), strong.GetCaption());
    EXPECT_EQ(results.At(0)->SpeedName(), "I");
    EXPECT_EQ(known.PumpItem(), &strong);
    EXPECT_EQ(unknown.PumpItem(), nullptr);

    // A design point below the limit parabola fits no bounded region; the second pass takes
    // the area under the main curve. The parabola does not cross the curve there, so the duty
    // flow runs up to the curve's end.
    SelectPumps({&known}, results, 2.5, 0.5);
    ASSERT_EQ(results.Count(), 1);
    EXPECT_TRUE(results.At(0)->V.InPolygon);
    EXPECT_NEAR(results.At(0)->V.SystemWorkQ, 3, 0.001);
    EXPECT_LT(results.At(0)->V.SystemWorkQ, 3);
}

}  // namespace
