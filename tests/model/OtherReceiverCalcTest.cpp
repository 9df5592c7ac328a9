// The other heat receiver in a calculation run.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "ReceiverCalcFixtures.h"
#include "common/TestUtil.h"
#include "drawing16/DxfRead16.h"
#include "platform/gui/Graphics.h"
#include "platform/rtl/Exceptions.h"
#include "RiserFixture.h"
#include "foundation/HeatCarrier.h"
#include "foundation/StreamValues16.h"
#include "model/DOgol.h"
#include "model/GrzPodl.h"
#include "model/HvVectPicture.h"
#include "model/OdbInny.h"
#include "drawing16/Basgrobj.h"
#include "model/WOdbInny.h"
#include "OnDocument.h"

namespace {

class OtherReceiverCalc : public RiserDocument {
protected:
    void SetUp() override
    {
        RiserDocument::SetUp();
        savedHeat = CalcSpecificHeat;
        CalcSpecificHeat = 4000;
        doc->General->TemperatureDifference = -20;
    }
    void TearDown() override
    {
        CalcSpecificHeat = savedHeat;
        RiserDocument::TearDown();
    }
    double savedHeat = 0;
    TCalcErrors errors;
};

TEST_F(OtherReceiverCalc, DataCheckDerivesFlowOrCooling)
{
    struct TCase {
        const char* Name;
        int32_t Heat;
        double Flow;
        uint8_t Cooling;
        std::vector<std::pair<int, int>> Entries;
        double WorkFlow;
        uint8_t WorkCooling;
    };
    const TCase cases[] = {
        {"heat and cooling", 40000, EmptyReal, 10, {}, 1.0, 10},
        {"heat only: the general data's drop, its sign dropped", 80000, EmptyReal, EmptyByte, {}, 1.0, 20},
        {"heat and flow: a cooling of exactly 50", 200000, 1.0, EmptyByte, {}, 1.0, 50},
        {"a cooling of 50.5 is too much", 202000, 1.0, EmptyByte, {{59100, 3}}, 1.0, 0},
        {"a cooling of 12.5 is kept as 12", 50000, 1.0, EmptyByte, {}, 1.0, 12},
        {"a cooling below 1", 2000, 1.0, EmptyByte, {{59101, 1}}, 1.0, 0},
        {"no heat with a flow: cooling 0", 0, 1.0, EmptyByte, {}, 1.0, 0},
        {"no heat with a cooling", 0, EmptyReal, 10, {{59103, 1}}, EmptyReal, 10},
        {"flow and cooling both given", 40000, 1.0, 10, {{59102, 2}}, EmptyReal, 0},
        {"no heat given", EmptyInt, 1.0, EmptyByte, {{59097, 0}}, 1.0, 0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TOdbInny r(0, 0);
        TOnDocument on(*doc, r);
        r.HeatOutput = c.Heat;
        r.DesignFlow = c.Flow;
        r.DesignCooling = c.Cooling;
        r.WorkCooling = 0;
        r.Resistance = 5000;
        r.Capacity = 10;
        r.CheckData();
        std::vector<std::pair<int, int>> found;
        for (auto& item : errors.Items()) {
            EXPECT_EQ(item->Place, 80);
            found.emplace_back(item->MessageId, item->Column);
        }
        EXPECT_EQ(found, c.Entries);
        EXPECT_DOUBLE_EQ(r.CalcFlow, c.WorkFlow);
        EXPECT_EQ(r.WorkCooling, c.WorkCooling);
        EXPECT_DOUBLE_EQ(r.ComputeFlow(70, 50), c.Flow != EmptyReal ? c.Flow : c.WorkFlow)
            << "the flow the data check derived, not the empty design flow";
    }
}

TEST_F(OtherReceiverCalc, ResistanceAndCapacityMissingStillReported)
{
    TOdbInny r(0, 0);
    r.HeatOutput = 1000;
    r.DesignFlow = 0.1;
    r.DesignCooling = 5;
    r.CheckData();
    std::vector<std::pair<int, int>> found;
    for (auto& item : errors.Items()) found.emplace_back(item->MessageId, item->Column);
    const std::vector<std::pair<int, int>> expected{{59102, 2}, {59099, 3}, {59096, 4}};
    EXPECT_EQ(found, expected);
}

TEST_F(OtherReceiverCalc, FixedResistanceLoss)
{
    TOdbInny r(0, 0);
    r.HeatOutput = 40000;
    r.DesignFlow = 0.5;
    r.Resistance = 2000;
    r.Capacity = 10;
    r.CheckData();
    EXPECT_DOUBLE_EQ(r.PressureLoss(), 2000) << "the given drop at the design flow";
    r.Flow = 1.0;
    EXPECT_DOUBLE_EQ(r.PressureLoss(), 8000);
    r.Resistance = 0;
    r.CheckData();
    EXPECT_NEAR(r.PressureLoss(), 0.01, 1e-12) << "no resistance: the least one";
}

TEST_F(OtherReceiverCalc, OutletTemperatureByWhatIsGiven)
{
    struct TCase {
        const char* Name;
        double Flow;
        uint8_t Cooling;
        double Outlet;
    };
    const TCase cases[] = {
        {"the cooling given", EmptyReal, 15, 55},
        {"the cooling of the flow given", 1.0, EmptyByte, 60},
        {"the general data's drop", EmptyReal, EmptyByte, 90},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TOdbInny r(0, 0);
        TOnDocument on(*doc, r);
        r.HeatOutput = 40000;
        r.DesignFlow = c.Flow;
        r.DesignCooling = c.Cooling;
        r.FInletTemperature = 70;
        r.Flow = 0.1;
        EXPECT_NEAR(r.OutletTemperature(), c.Outlet, 1e-9);
    }
}

TEST_F(OtherReceiverCalc, WarningsAndTotals)
{
    struct TCase {
        double Percent, Excess;
        int Message;
        double V1, V2;
    };
    for (const TCase& c : {TCase{12, 300, 59104, 300, 12}, TCase{-12, 0, 59106, 12, EmptyReal},
                           TCase{-12, -300, 59105, 300, 12}, TCase{10, 300, 0, 0, 0}, TCase{-10, -300, 0, 0, 0}}) {
        SCOPED_TRACE(c.Percent);
        TOdbInny r(0, 0);
        r.CalcValues[0] = c.Excess;
        r.ReportFlowDeviation(c.Percent);
        auto items = errors.Items();
        ASSERT_EQ(items.size(), c.Message ? 1u : 0u);
        if (!c.Message) continue;
        EXPECT_EQ(items[0]->MessageId, c.Message);
        EXPECT_DOUBLE_EQ(items[0]->Value1, c.V1);
        EXPECT_DOUBLE_EQ(items[0]->Value2, c.V2);
    }
    TOdbInny r(0, 0);
    TOnDocument on(*doc, r);
    r.CalcValues[0] = 300;
    for (double available : {0.0, -10.0, 2000.0}) r.ReportPressureExcess(available);
    EXPECT_TRUE(errors.Items().empty()) << "no pressure to compare with, or a small share";
    r.ReportPressureExcess(1000);
    EXPECT_EQ(CalcMessages(errors), std::vector<int>{60119});

    doc->General->SetSummary(48, 100);
    r.HeatOutput = 2500;
    r.AddToTotals();
    EXPECT_DOUBLE_EQ(doc->General->GetSummary(48), 2600);
}

TEST_F(OtherReceiverCalc, CapacityAboveTheFieldStaysAtItsTop)
{
    TOdbInny r(0, 0);
    for (auto [given, kept] : {std::pair{500, 500}, std::pair{32767, 32767}, std::pair{99999, 32767}, std::pair{40000, 32767}}) {
        r.SetCapacity(given);
        EXPECT_EQ(r.Capacity, kept) << given;
    }
}

TEST_F(OtherReceiverCalc, ResultsRecordCarriesTheCoolingUsedAndReadsBack)
{
    TOdbInny r(10, 20);
    r.SetStyle(1);
    r.HeatOutput = 40000;
    r.DesignFlow = 1.0;
    r.DesignCooling = EmptyByte;
    r.WorkCooling = 10;
    r.DisplaySymbol = "AH-1";
    r.Size = "L";
    r.PressureLossValue = 1500;
    r.CalcValues[0] = 200;
    r.RingPressure = 9000;
    r.FInletTemperature = 70;
    r.Flow = 0.9;
    r.ResultValue = EmptyReal;

    TObjectStream16 results;
    results.PutResults(r);
    EXPECT_EQ(r.DesignCooling, EmptyByte) << "the user's choice comes back";
    results.SetPosition(0);
    std::unique_ptr<TStreamableObject16> read = results.Get();
    auto* back = dynamic_cast<TWOdbInny*>(read.get());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(results.Remaining(), 0);
    EXPECT_TRUE(back->IsResult);
    EXPECT_EQ(back->DesignCooling, 10) << "the cooling the calculation used";
    EXPECT_DOUBLE_EQ(back->PressureLossValue, 1500);
    EXPECT_DOUBLE_EQ(back->PressureExcess(), 200);
    EXPECT_DOUBLE_EQ(back->RingPressure, 9000);
    EXPECT_DOUBLE_EQ(back->InletTemperature(), 70);
    EXPECT_NEAR(back->Flow, 0.9, 1e-12) << "a 6-byte real";
    EXPECT_EQ(back->ResultValue, EmptyReal);
    EXPECT_EQ(back->DisplaySymbol, "AH-1");
    EXPECT_EQ(back->Size, "L");
}

// The four forms side by side, plain and with the water heater mirrored; the heat text above each.
TEST_F(OtherReceiverCalc, FourFormsOnScreen)
{
    TBitmap b(900, 300);
    TCanvas& dc = *b.GetCanvas();
    dc.Brush->SetColor(clWhite);
    dc.FillRect({0, 0, 900, 300});
    std::vector<std::unique_ptr<TOdbInny>> forms;
    for (uint8_t subtype = 0; subtype <= 3; ++subtype) {
        auto r = std::make_unique<TOdbInny>(40 + 200 * subtype, 200);
        r->SetStyle(subtype);
        r->SetDefaultGeometry();
        r->HeatOutput = 1500 + subtype;
        dc.Pen->SetColor(clBlack);
        r->Draw(dc, nullptr, 1.0);
        forms.push_back(std::move(r));
    }
    b.SaveToFile(ScreenshotPath("model-other-receivers.png"));

    // Connection marks at (X + 5, Y + 5) and (X + DX - 5, Y + DY + 5).
    EXPECT_GT(CountColor(b, {42, 202, 49, 209}, clBlack), 0);
    EXPECT_GT(CountColor(b, {62, 202, 69, 209}, clBlack), 0);
    // The air heater's diagonal, the water heater's caps reaching above its box, the loop marks.
    EXPECT_EQ(b.GetPixel(240 + 35, 200 - 50), clBlack);
    EXPECT_GT(CountColor(b, {460, 99, 490, 112}, clBlack), 0);
    EXPECT_GT(CountColor(b, {640 + 8, 200 - 12, 640 + 13, 200 - 7}, clBlack), 0);
    for (const auto& r : forms) {
        EXPECT_GT(r->TextHeight, 0);
        EXPECT_GE(r->SymbolWidth, r->ObjectSubtype == 0 ? 1 : r->DX) << "the wider of text and body";
        EXPECT_GT(CountColor(b, {r->X + r->TextX - 30, r->Y + r->TextY - r->TextHeight, r->X + r->TextX + 30,
                                  r->Y + r->TextY},
                             clBlack),
                  0)
            << "heat text of subtype " << int(r->ObjectSubtype);
    }
}

TEST_F(OtherReceiverCalc, DxfBlocksByForm)
{
    struct TCase {
        uint8_t Subtype;
        uint8_t Mirrored;
        const char* Block;
        size_t Circles;
    };
    for (const TCase& c : {TCase{0, 0, "", 2}, TCase{1, 0, "Nagrzewnica", 0}, TCase{2, 0, "PodgrzCWUR", 0},
                           TCase{2, 1, "PodgrzCWUL", 0}, TCase{3, 0, "GrzPodl", 0}}) {
        SCOPED_TRACE(int(c.Subtype));
        TOdbInny r(100, 200);
        r.SetStyle(c.Subtype);
        r.SetDefaultGeometry();
        r.Mirrored = c.Mirrored;
        r.HeatOutput = 2500;
        const auto all = DxfEntities16(r, nullptr);
        const auto inserts = DxfOfKind16(all, "INSERT");
        ASSERT_EQ(inserts.size(), *c.Block ? 1u : 0u);
        if (*c.Block) {
            EXPECT_EQ(inserts[0].Text(2), c.Block);
        }
        EXPECT_EQ(DxfOfKind16(all, "CIRCLE").size(), c.Circles);
        const auto texts = DxfOfKind16(all, "TEXT");
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_EQ(texts[0].Text(1), "2500 W");
    }
}

// The drawing check looks for overlapping receivers through a grid: every receiver gets the same
// answer as from the walk over the whole layers, near and far, across the grid's cells, with
// boxes too large for its cells, with connection marks and with floor heatings.
TEST_F(OtherReceiverCalc, OverlapsFoundThroughTheGridAreThoseOfTheWholeWalk)
{
    struct TShape {
        int32_t X, Y, DX, DY;
        uint8_t Subtype;
    };
    const TShape shapes[] = {
        {0, 0, 100, 60, 1},           {50, 30, 100, 60, 1},       // overlapping
        {1000, 0, 100, 60, 1},        {1103, 62, 50, 50, 0},      // marks with ends 4 apart
        {2000, 0, 100, 60, 1},        {2106, 60, 50, 50, 0},      // marks with ends 6 apart
        {250, 250, 20, 20, 1},        {262, 262, 40, 40, 1},      // across a cell boundary
        {-600, -600, 40, -40, 1},     {-570, -610, 40, 40, 1},    // drawn upwards, below the origin
        {30000, 30000, 10, 10, 1},    {20000, 20000, 30000, 30000, 1}, // inside a very large one
        {9000, 9000, 50, 50, 1},      {5000, 5000, 20, 20, 1},    // alone
        {40000, 0, 100, 100, 1},                                  // over a floor heating
    };
    TLayer16* layer = picture->TypedLayer(hvlayer::OtherReceivers);
    std::vector<TOdbInny*> receivers;
    for (const TShape& s : shapes) {
        auto* r = new TOdbInny(0, 0);
        r->SetGeometry(s.X, s.Y, s.DX, s.DY);
        r->ObjectSubtype = s.Subtype;
        ASSERT_TRUE(layer->AddObject(r));
        receivers.push_back(r);
    }
    auto* floor = new TGrzPodl(0, 0);
    floor->SetGeometry(40050, 50, 200, 200);
    ASSERT_TRUE(picture->TypedLayer(hvlayer::FloorHeating)->AddObject(floor));
    const auto overlaps = [&] {
        std::vector<bool> found;
        for (size_t i = 0; i < receivers.size(); ++i) {
            const int32_t place = layer->IndexOf(receivers[i]);
            found.push_back(receivers[i]->OverlapsAnyIn(*layer, place + 1) ||
                            receivers[i]->OverlapsAnyIn(*picture->TypedLayer(hvlayer::FloorHeating), 0));
        }
        return found;
    };
    const std::vector<bool> walked = overlaps();
    EXPECT_EQ(walked, (std::vector<bool>{true, false, true, false, false, false, true, false, true, false, true, false,
                                          false, false, true}));
    const TReceiverOverlapGrid grid{layer, picture->TypedLayer(hvlayer::FloorHeating)};
    EXPECT_EQ(overlaps(), walked);
}

// A question about a place whose cell holds no box tries nothing: points just past each edge and
// corner of the receivers' field, with the boxes close together and far apart, below the origin
// too; a point inside a box alone in its cell tries that box alone.
TEST_F(OtherReceiverCalc, GridQuestionsBesideTheBoxesTryNothing)
{
    struct TCase {
        const char* Name;
        std::vector<std::array<int32_t, 4>> Boxes;
    };
    const TCase cases[] = {
        {"close", {{0, 0, 100, 100}, {300, 0, 100, 100}, {600, 0, 100, 100}, {0, 300, 100, 100}, {600, 600, 100, 100}}},
        {"close below the origin", {{-1000, -1000, 100, 100}, {-700, -1000, 100, 100}, {-1000, -400, 100, 100}}},
        {"far apart", {{0, 0, 100, 100}, {60000, 0, 100, 100}, {0, 60000, 100, 100}, {60000, 60000, 100, 100}}},
    };
    TLayer16* layer = picture->TypedLayer(hvlayer::OtherReceivers);
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        layer->FreeAll();
        int32_t left = INT32_MAX, top = INT32_MAX, right = INT32_MIN, bottom = INT32_MIN;
        for (const auto& [x, y, dx, dy] : c.Boxes) {
            auto* r = new TOdbInny(0, 0);
            r->SetGeometry(x, y, dx, dy);
            ASSERT_TRUE(layer->AddObject(r));
            left = std::min(left, x), top = std::min(top, y), right = std::max(right, x + dx), bottom = std::max(bottom, y + dy);
        }
        const TReceiverOverlapGrid grid{layer};
        const auto tried = [&](int32_t x, int32_t y) {
            std::vector<int32_t> places;
            TReceiverOverlapGrid::AnyFrom(*layer, 0, x, y, x, y, [&](TGraphObject16& o) {
                places.push_back(layer->IndexOf(&o));
                return false;
            });
            return places;
        };
        // 300 units past an edge lies in a cell past the boxes' ones.
        const int32_t beyond = 300;
        for (const int32_t x : {left - beyond, (left + right) / 2, right + beyond})
            for (const int32_t y : {top - beyond, (top + bottom) / 2, bottom + beyond})
                if (x != (left + right) / 2 || y != (top + bottom) / 2) {
                    EXPECT_TRUE(tried(x, y).empty()) << x << ", " << y;
                }
        for (size_t i = 0; i < c.Boxes.size(); ++i)
            EXPECT_EQ(tried(c.Boxes[i][0] + 50, c.Boxes[i][1] + 50), std::vector<int32_t>{static_cast<int32_t>(i)});
    }
    layer->FreeAll();
}

// Connection marks overlap where two of their ends lie nearer than 5 units by the rounded
// distance: every offset around both ends, the rounding edges among them (3, 3) and (3, 4), and
// offsets beyond 2^30, up to one whose distance overflows, answer as the distance of each pair.
TEST_F(OtherReceiverCalc, ConnectionMarksOverlapAsTheDistancesOfTheirEndsSay)
{
    std::vector<std::pair<int32_t, int32_t>> offsets;
    for (int32_t x = -17; x <= 17; ++x)
        for (int32_t y = -17; y <= 17; ++y) offsets.emplace_back(x, y);
    const int32_t far = (1 << 30) + 7;
    for (const auto& o : {std::pair{far, 2}, std::pair{2, -far}, std::pair{far, far}, std::pair{-far, far},
                          std::pair{-2'100'000'000, 2'100'000'000}})
        offsets.push_back(o);
    TOdbInny mark(0, 0), other(0, 0);
    mark.ObjectSubtype = other.ObjectSubtype = 0;
    mark.SetGeometry(0, 0, 10, 10);
    int near = 0, thrown = 0;
    for (const auto& [x, y] : offsets) {
        other.SetGeometry(x, y, 10, 10);
        std::optional<bool> expected;
        try {
            expected = false;
            for (const auto& [ax, ay] : {std::pair{0, 0}, std::pair{10, 10}})
                for (const auto& [bx, by] : {std::pair{x, y}, std::pair{x + 10, y + 10}})
                    if (PointDistance16(bx, by, ax, ay) < 5) expected = true;
        } catch (const EIntOverflow&) {
            expected.reset();
        }
        SCOPED_TRACE(std::to_string(x) + ", " + std::to_string(y));
        if (!expected) {
            EXPECT_THROW(mark.OverlapsReceiver(other), EIntOverflow);
            ++thrown;
            continue;
        }
        EXPECT_EQ(mark.OverlapsReceiver(other), *expected);
        near += *expected;
    }
    EXPECT_EQ(near, 3 * 69) << "the offsets that bring an end within reach of one, about 0 and +-(10, 10)";
    EXPECT_EQ(thrown, 1);
}

// A question through the grid tries the places from the one asked for on whose boxes may meet it,
// each once and in ascending order, and answers as the walk over the whole layer: receivers at
// random on fields from a few cells to many, some too large for the cells, some drawn upwards or
// leftwards, below the origin, each asked from the place after its own.
TEST_F(OtherReceiverCalc, GridQuestionsTryPlacesAscendingOnceAndAnswerAsTheWalk)
{
    struct TCase {
        int32_t Field, Size, Count;
    };
    // The fourth mixes boxes in the cells with a few large ones, so that a point meets both.
    const TCase cases[] = {{600, 120, 40}, {3000, 300, 120}, {20000, 900, 200}, {5000, 4000, 80}, {2000, 40000, 30}};
    std::mt19937 random(7);
    TLayer16* layer = picture->TypedLayer(hvlayer::OtherReceivers);
    using TBox = std::array<int64_t, 4>;
    const auto box = [](const TGraphObject16& o) {
        const auto& l = dynamic_cast<const v16::TLineObject&>(o);
        return TBox{std::min<int64_t>(l.X, int64_t(l.X) + l.DX), std::min<int64_t>(l.Y, int64_t(l.Y) + l.DY),
                    std::max<int64_t>(l.X, int64_t(l.X) + l.DX), std::max<int64_t>(l.Y, int64_t(l.Y) + l.DY)};
    };
    const auto meet = [](const TBox& a, const TBox& b) { return a[0] <= b[2] && b[0] <= a[2] && a[1] <= b[3] && b[1] <= a[3]; };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.Field) + " " + std::to_string(c.Size));
        layer->FreeAll();
        std::uniform_int_distribution<int32_t> at(-c.Field, c.Field), size(-c.Size, c.Size);
        for (int i = 0; i < c.Count; ++i) {
            auto* r = new TOdbInny(0, 0);
            r->SetGeometry(at(random), at(random), size(random) | 1, size(random) | 1);
            ASSERT_TRUE(layer->AddObject(r));
        }
        // The places a question tries (the test refusing each) and its answer with the boxes met.
        const auto tried = [&](int32_t from, const TBox& q) {
            std::vector<int32_t> places;
            TReceiverOverlapGrid::AnyFrom(*layer, from, q[0], q[1], q[2], q[3], [&](TGraphObject16& o) {
                places.push_back(layer->IndexOf(&o));
                return false;
            });
            return places;
        };
        const auto answer = [&](int32_t from, const TBox& q) {
            return TReceiverOverlapGrid::AnyFrom(*layer, from, q[0], q[1], q[2], q[3],
                                                 [&](TGraphObject16& o) { return meet(box(o), q); });
        };
        // Besides its own box each receiver asks at a point: its box's far corner, as the room at a
        // point is asked (a point meets a large box only where the box holds it).
        const auto corner = [&](int32_t i) {
            const TBox b = box(*layer->At(i));
            return TBox{b[2], b[3], b[2], b[3]};
        };
        // The first receiver holding the corner, as the room at a point is found.
        const auto firstAt = [&](int32_t i, bool withGrid) {
            const TBox q = corner(i);
            const auto holds = [&](TGraphObject16& o) { return meet(box(o), q); };
            return withGrid ? TReceiverOverlapGrid::FirstAt(*layer, q[0], q[1], holds)
                            : TReceiverOverlapGrid::FirstFrom(*layer, 0, q[0], q[1], q[2], q[3], holds);
        };
        std::vector<bool> walked, walkedAtCorner;
        std::vector<TGraphObject16*> walkedFirst;
        for (int32_t i = 0; i < layer->Count(); ++i) {
            walked.push_back(answer(i + 1, box(*layer->At(i))));
            walkedAtCorner.push_back(answer(0, corner(i)));
            walkedFirst.push_back(firstAt(i, false));
        }
        const TReceiverOverlapGrid grid{layer};
        for (int32_t i = 0; i < layer->Count(); ++i)
            EXPECT_EQ(firstAt(i, true), walkedFirst[static_cast<size_t>(i)]) << i << ": first at its corner";
        int met = 0;
        for (int32_t i = 0; i < layer->Count(); ++i)
            for (const auto& [q, from, expected] : {std::tuple{box(*layer->At(i)), i + 1, walked[static_cast<size_t>(i)]},
                                                    std::tuple{corner(i), 0, walkedAtCorner[static_cast<size_t>(i)]}}) {
                const std::vector<int32_t> places = tried(from, q);
                EXPECT_TRUE(std::adjacent_find(places.begin(), places.end(), std::greater_equal<>()) == places.end())
                    << i << ": not ascending once each";
                EXPECT_TRUE(places.empty() || places.front() >= from) << i;
                for (int32_t j = from; j < layer->Count(); ++j)
                    if (meet(box(*layer->At(j)), q)) {
                        EXPECT_NE(std::find(places.begin(), places.end(), j), places.end()) << i << " misses " << j;
                    }
                EXPECT_EQ(answer(from, q), expected) << i;
                // Without the layer order the same places are tried, each once, to the same answer.
                std::vector<int32_t> unordered;
                TReceiverOverlapGrid::AnyFromPure(*layer, from, q[0], q[1], q[2], q[3], [&](TGraphObject16& o) {
                    unordered.push_back(layer->IndexOf(&o));
                    return false;
                });
                std::sort(unordered.begin(), unordered.end());
                EXPECT_EQ(unordered, places) << i;
                EXPECT_EQ(TReceiverOverlapGrid::AnyFromPure(*layer, from, q[0], q[1], q[2], q[3],
                                                            [&](TGraphObject16& o) { return meet(box(o), q); }),
                          expected)
                    << i;
                if (from > 0) met += expected;
            }
        // Each field has receivers of both answers.
        EXPECT_GT(met, 0);
        EXPECT_LT(met, layer->Count() - 1);
    }
    layer->FreeAll();
}

// A grid made for a picture's typed layers keeps them by name while it lives: asked for its own
// picture and name it answers as the picture did, grids made inside it answer for theirs, any
// other picture or name is asked of the picture, and once the grid ends a layer renamed since is
// looked for again.
TEST_F(OtherReceiverCalc, GridKeepsTheTypedLayersOfItsPictureByName)
{
    TDane other;
    THvVectPicture* second = other.Pictures.front().get();
    TLayer16* rooms = picture->TypedLayer(hvlayer::Rooms);
    TLayer16* fittings = picture->TypedLayer(hvlayer::Fittings);
    ASSERT_TRUE(rooms && fittings && second->TypedLayer(hvlayer::Rooms));
    ASSERT_NE(second->TypedLayer(hvlayer::Rooms), rooms);
    {
        const TReceiverOverlapGrid grid{*picture, {hvlayer::Rooms}};
        EXPECT_EQ(TReceiverOverlapGrid::TypedLayerOf(*picture, hvlayer::Rooms), rooms);
        EXPECT_EQ(TReceiverOverlapGrid::TypedLayerOf(*second, hvlayer::Rooms), second->TypedLayer(hvlayer::Rooms));
        EXPECT_EQ(TReceiverOverlapGrid::TypedLayerOf(*picture, hvlayer::Fittings), fittings);
        {
            const TReceiverOverlapGrid inner{*second, {hvlayer::Fittings, hvlayer::Rooms}};
            EXPECT_EQ(TReceiverOverlapGrid::TypedLayerOf(*picture, hvlayer::Rooms), rooms);
            EXPECT_EQ(TReceiverOverlapGrid::TypedLayerOf(*second, hvlayer::Fittings),
                      second->TypedLayer(hvlayer::Fittings));
            EXPECT_EQ(TReceiverOverlapGrid::TypedLayerOf(*second, hvlayer::Rooms), second->TypedLayer(hvlayer::Rooms));
        }
    }
    rooms->NameStr = "renamed";
    EXPECT_EQ(TReceiverOverlapGrid::TypedLayerOf(*picture, hvlayer::Rooms), picture->TypedLayer(hvlayer::Rooms));
    EXPECT_NE(TReceiverOverlapGrid::TypedLayerOf(*picture, hvlayer::Rooms), rooms);
}

} // namespace
