// The network section: designation editing, leaving the picture, the calculated tree and its
// run walks, the diameter rules of runs and the values every section answers the calculation.
#include <gtest/gtest.h>

#include <bit>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "foundation/HeatCarrier.h"
#include "drawing16/Basgrobj.h"
#include "drawing16/BasgrobjShapes.h"
#include "foundation/Collections16.h"
#include "foundation/EmptyValues.h"
#include "foundation/FileRoutines.h"
#include "foundation/Symbols.h"
#include "model/Dzialka.h"
#include "RiserFixture.h"
#include "OnDocument.h"

namespace {

int32_t SecSymbol(const char* text)
{
    int32_t value = EmptyInt;
    SymbolToInt(text, value);
    return value;
}

std::string SecText(int32_t value)
{
    std::string text;
    IntToSymbol(value, 0, text);
    return text;
}

// A section that gives off a fixed heat.
class SecHeatSection : public TDzialka {
public:
    using TDzialka::TDzialka;
    double EmittedHeat() override { return Emitted; }
    double ActualEmittedHeat() override { return Actual; }
    double Emitted = 0;
    double Actual = 0;
};

// Sections of a hand-built tree, freed together.
class SecTree {
public:
    TDzialka* Add(TDzialka* parent, uint8_t kind = 58)
    {
        FSections.push_back(std::make_unique<TDzialka>(0, 0, 100, 0));
        TDzialka* s = FSections.back().get();
        s->ObjectKind = kind;
        if (parent) parent->AddChild(s);
        return s;
    }

private:
    std::vector<std::unique_ptr<TDzialka>> FSections;
};

}  // namespace

TEST(Section, DesignationEditing)
{
    struct TCase {
        const char* What;
        uint8_t Kind;
        int Op;  // 0 RoundSize, 1 GrowBy, 2 ShrinkBy
        int16_t OpKind;
        int32_t Amount;
        const char* Number;  // "" none
        const char* Riser;   // "" none
        const char* NumberAfter;
        const char* RiserAfter;
        // The value standing for "no number" when NumberAfter is "".
        int32_t NoNumber = EmptyInt;
    };
    const TCase cases[] = {
        {"return pipe moved on", 59, 1, 1, 5, "12", "", "17", ""},
        {"letters count in base 36", 58, 1, 1, 5, "A1", "", "A6", ""},
        {"moved back", 58, 2, 1, 5, "17", "3", "12", "3"},
        {"past the largest decimal number", 58, 1, 1, 1, "99999", "", "", ""},
        {"return pipe past the largest decimal number", 59, 1, 1, 1, "99999", "", "", "", 0x7FFFFFFF},
        {"supply without number moved on", 58, 1, 1, 5, "", "", "", "", 0x7FFFFFFF},
        {"supply without number moved back", 58, 2, 1, 5, "", "", "", "", 0x7FFFFFFF},
        {"return without number moved on", 59, 1, 1, 5, "", "", "", ""},
        {"return without number moved back", 59, 2, 1, 5, "", "", "", ""},
        {"riser part moved on", 58, 1, 2, 5, "12", "12", "12", "17"},
        {"riser part past ZZZ", 58, 1, 2, 1, "12", "ZZZ", "12", ""},
        {"empty riser part", 58, 1, 2, 5, "12", "", "12", ""},
        {"other kinds change nothing", 58, 1, 3, 5, "12", "1", "12", "1"},
        {"next storey", 58, 0, 0, 0, "12", "1", "112", "1"},
        {"next storey of a return pipe", 59, 0, 0, 0, "A12", "", "A112", ""},
        {"next storey without digits", 58, 0, 0, 0, "AB", "", "100AB", ""},
        {"next storey without number", 59, 0, 0, 0, "", "", "", ""},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        TDzialka section(0, 0, 100, 0);
        section.ObjectKind = c.Kind;
        const int32_t number = SecSymbol(c.Number);
        section.Designation.Number = c.Kind == 59 && number != EmptyInt ? -number : number;
        const int32_t riser = SecSymbol(c.Riser);
        section.Designation.Prefix = static_cast<int16_t>(riser == EmptyInt ? EmptyWord : riser);
        if (c.Op == 0) section.RoundSize();
        if (c.Op == 1) section.GrowBy(c.OpKind, c.Amount);
        if (c.Op == 2) section.ShrinkBy(c.OpKind, c.Amount);
        const int32_t after = section.Designation.Number;
        if (*c.NumberAfter == 0) {
            EXPECT_EQ(after, c.NoNumber);
            EXPECT_EQ(SecText(after), "") << "printed as blanks";
        } else {
            EXPECT_EQ(SecText(after), c.NumberAfter);
            EXPECT_EQ(after < 0, c.Kind == 59) << "the sign tells the side";
        }
        const auto riserAfter = static_cast<uint16_t>(section.Designation.Prefix);
        if (*c.RiserAfter == 0) {
            EXPECT_EQ(riserAfter, EmptyWord);
        } else {
            EXPECT_EQ(SecText(riserAfter), c.RiserAfter);
        }
    }
}

TEST(Section, RoundSizeTakesTheNumberingStep)
{
    const int32_t saved = SectionNumberingStep;
    SectionNumberingStep = 1000;
    TDzialka section(0, 0, 100, 0);
    section.ObjectKind = 58;
    section.Designation.Number = SecSymbol("12");
    section.RoundSize();
    SectionNumberingStep = saved;
    EXPECT_EQ(SecText(section.Designation.Number), "1012");
}

class SectionOnPicture : public RiserDocument {};

TEST_F(SectionOnPicture, DetachFreesPlainAttachedObjectsAndLonelyNodes)
{
    auto* section = AddTo<TDzialka>(hvlayer::SupplyPipes, 0, 0, 100, 0);
    auto* other = AddTo<TDzialka>(hvlayer::SupplyPipes, 100, 0, 200, 0);
    auto* lonely = new v16::TConnector(0, 0);
    auto* shared = new v16::TConnector(100, 0);
    picture->AddToConnectorsLayer(lonely);
    picture->AddToConnectorsLayer(shared);
    section->StartNode = lonely;
    lonely->AttachObject(section);
    section->EndNode = shared;
    shared->AttachObject(section);
    other->StartNode = shared;
    shared->AttachObject(other);
    picture->AddToConnect(section);

    TLayer16* fittings = picture->TypedLayer(hvlayer::Fittings);
    const auto attach = [&](uint8_t kind, bool selected) {
        auto* obj = new v16::TRectangleObject(10, 10, 20, 20);
        obj->ObjectKind = kind;
        EXPECT_TRUE(fittings->AddObject(obj));
        section->AttachObject(obj);
        if (selected) obj->StateFlags |= sfSelected16;
        return obj;
    };
    attach(52, false);
    TGraphObject16* valveSet = attach(55, false);
    TGraphObject16* bottomSet = attach(57, false);
    TGraphObject16* selected = attach(52, true);
    const int32_t connectors = picture->ConnectorsLayer->Count();

    section->Detach();
    EXPECT_EQ(fittings->Count(), 3) << "the plain fitting is freed";
    for (TGraphObject16* kept : {valveSet, bottomSet, selected}) {
        EXPECT_GE(fittings->IndexOf(kept), 0);
        EXPECT_EQ(kept->Owner, nullptr);
    }
    EXPECT_TRUE(section->Attached.empty());
    EXPECT_EQ(section->StartNode, nullptr);
    EXPECT_EQ(section->EndNode, nullptr);
    EXPECT_EQ(picture->ConnectorsLayer->Count(), connectors - 1) << "only the node that joins nothing else goes";
    EXPECT_EQ(other->StartNode, shared);
    EXPECT_TRUE(picture->PendingConnections.empty());
    EXPECT_EQ(section->Layer, nullptr);
    delete section;
}

TEST(Section, TreeAndRunWalks)
{
    SecTree tree;
    TDzialka* top = tree.Add(nullptr);
    TDzialka* a = tree.Add(top);
    TDzialka* b = tree.Add(a);
    TDzialka* receiver = tree.Add(b, 60);
    EXPECT_EQ(b->Parent, a);
    EXPECT_EQ(top->GetChild(0), a);
    EXPECT_THROW(top->GetChild(1), EListError);
    EXPECT_EQ(receiver->ChildCount(), 0);

    EXPECT_EQ(b->FirstSectionOfRun(), top);
    EXPECT_EQ(TDzialka::LastSectionOfRun(top), b) << "a receiver ends the run";
    EXPECT_EQ(top->LastSectionOfRunSameKind(), receiver) << "the walk ends on the first other kind";

    // A section at equipment stops the walks even with one child of the same kind.
    a->StateFlags |= sfEquipmentConnection;
    EXPECT_EQ(b->FirstSectionOfRun(), a);
    EXPECT_EQ(TDzialka::LastSectionOfRun(top), top);
    EXPECT_EQ(top->LastSectionOfRunSameKind(), top);

    // A branch ends the climb below it.
    a->StateFlags = 0;
    TDzialka* branch = tree.Add(top);
    EXPECT_EQ(b->FirstSectionOfRun(), a);
    top->RemoveChild(branch);
    EXPECT_EQ(branch->Parent, nullptr);
    EXPECT_EQ(top->ChildCount(), 1);
}

TEST(Section, RunDiameterMask)
{
    constexpr uint32_t all = 0x0FFFFFFF;
    struct TCase {
        const char* What;
        uint32_t Mask;
        int Fix;  // 0 none, 1 this section, 2 the one above, 3 the child behind the bypass
        uint8_t Index;
        uint32_t Expected;
        bool Fixed;
    };
    const TCase cases[] = {
        {"nothing fixed", all, 0, 0, all, false},
        {"own size fixed", all, 1, 4, 1u << 4, true},
        {"own size outside the mask", 0xF, 1, 6, 0xF, true},
        {"fixed above", all, 2, 3, 1u << 3, true},
        {"fixed above, outside the mask", 0x3, 2, 5, 0x3, true},
        {"fixed behind a one-pipe bypass", all, 3, 7, 1u << 7, true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        SecTree tree;
        TDzialka* above = tree.Add(nullptr);
        TDzialka* section = tree.Add(above);
        TDzialka* bypass = tree.Add(section, 75);
        TDzialka* behind = tree.Add(bypass);
        TDzialka* fixedOne = c.Fix == 1 ? section : c.Fix == 2 ? above : c.Fix == 3 ? behind : nullptr;
        if (fixedOne) fixedOne->DiameterIndex = c.Index;
        bool fixed = false;
        EXPECT_EQ(section->RunDiameterMask(c.Mask, section->Parent, fixed), c.Expected);
        EXPECT_EQ(fixed, c.Fixed);
    }

    // The fixed bit of a run marks the size as fixed; a run stop above ends the climb there.
    SecTree tree;
    TDzialka* top = tree.Add(nullptr);
    TDzialka* stop = tree.Add(top);
    TDzialka* section = tree.Add(stop);
    top->DiameterIndex = 2;
    stop->StateFlags |= sfEquipmentConnection;
    bool fixed = true;
    EXPECT_EQ(section->RunDiameterMask(all, stop, fixed), all);
    EXPECT_FALSE(fixed);
    stop->StateFlags |= sfFixedDiameter;
    stop->DiameterIndex = 9;
    EXPECT_EQ(section->RunDiameterMask(all, stop, fixed), 1u << 9);
    EXPECT_TRUE(fixed);

    // Walking down: the first fixed section of the same kind below decides.
    SecTree down;
    TDzialka* head = down.Add(nullptr);
    TDzialka* mid = down.Add(head);
    TDzialka* low = down.Add(mid);
    low->DiameterIndex = 1;
    EXPECT_EQ(head->RunDiameterMaskDown(all, mid, fixed), 1u << 1);
    EXPECT_TRUE(fixed);
    low->ObjectKind = 59;
    EXPECT_EQ(head->RunDiameterMaskDown(all, mid, fixed), all);
    EXPECT_FALSE(fixed);
}

TEST(Section, OutletTemperatureAndGravityPressure)
{
    const double savedC = CalcSpecificHeat;
    CalcSpecificHeat = 4200;
    TDane doc;
    struct TCase {
        const char* What;
        bool Cooling;
        uint8_t Kind;
        double Flow;
        double Expected;
    };
    // Inlet 80 degC; the section gives off 4200 W as designed and 8400 W now.
    const TCase cases[] = {
        {"heating", false, 58, 0.1, 60},
        {"cooling", true, 58, 0.1, 100},
        {"floor heating uses the designed heat", false, 68, 0.1, 70},
        {"no flow", false, 58, EmptyReal, 80},
        {"a trickle", false, 58, 1e-10, 80},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        doc.CoolingMode = c.Cooling;
        SecHeatSection section(0, 0, 100, 0);
        TOnDocument on(doc, section);
        section.ObjectKind = c.Kind;
        section.SetInletTemperature(80);
        section.Flow = c.Flow;
        section.Emitted = 4200;
        section.Actual = 8400;
        EXPECT_NEAR(section.OutletTemperature(), c.Expected, 1e-9);
    }
    doc.CoolingMode = false;

    SecHeatSection riser(0, 0, 0, 300);
    riser.SetInletTemperature(80);
    riser.Flow = 0.1;
    riser.Actual = 8400;
    EXPECT_EQ(riser.GravityPressure(), 0) << "no height, no pressure";
    riser.FHeightDifference = 3;
    EXPECT_NEAR(riser.GravityPressure(), 3 * 9.81 * HeatCarrierDensity(70), 1e-6);
    CalcSpecificHeat = savedC;
}

// A level section skips the carrier's density: over heights, temperatures (the empty value and far
// beyond any real one) and carriers, the answer is the weighed column's, and what raises raises.
TEST(Section, GravityPressureAsTheWeighedColumn)
{
    const double savedC = CalcSpecificHeat;
    CalcSpecificHeat = 4200;
    TDane doc;
    // The column weighed as written out: the rounded mean temperature, then height, g and density.
    const auto weighed = [](TDzialka& s) -> std::optional<uint64_t> {
        try {
            const double t = RoundToReal48((s.InletTemperature() + s.OutletTemperature()) / 2);
            return std::bit_cast<uint64_t>(RoundToReal48(s.HeightDifference() * 9.81 * HeatCarrierDensity(t)));
        } catch (...) {
            return std::nullopt;
        }
    };
    const auto answered = [](TDzialka& s) -> std::optional<uint64_t> {
        try {
            return std::bit_cast<uint64_t>(s.GravityPressure());
        } catch (...) {
            return std::nullopt;
        }
    };
    struct TCarrier {
        uint8_t Kind;
        double Concentration;
    };
    int raised = 0, level = 0;
    for (const TCarrier carrier : {TCarrier{0, 0}, TCarrier{1, 30}, TCarrier{2, 45}}) {
        SetHeatCarrier(carrier.Kind, carrier.Concentration);
        for (double height : {0.0, -0.0, 3.0, -2.5, 1e-9})
            for (double inlet : {80.0, 20.0, -15.0, EmptyReal, 9e11, -9e11, 2e12, 1e13, 1e17, 1e20, 1e30, 1e40,
                                 std::numeric_limits<double>::quiet_NaN()}) {
                SCOPED_TRACE(testing::Message() << "carrier " << int(carrier.Kind) << ", height " << height
                                                << ", inlet " << inlet);
                SecHeatSection section(0, 0, 0, 300);
                section.SetInletTemperature(inlet);
                section.Flow = 0.1;
                section.Actual = 8400;
                section.FHeightDifference = height;
                const std::optional<uint64_t> expected = weighed(section);
                EXPECT_EQ(answered(section), expected);
                raised += !expected;
                level += height == 0 && expected.has_value();
            }
    }
    // The table reaches both a carrier that raises and level sections that answer.
    EXPECT_GT(raised, 0);
    EXPECT_GT(level, 0);
    SetHeatCarrier(0, 0);
    CalcSpecificHeat = savedC;
}

TEST(Section, ResetAndFlatStationMeans)
{
    SecTree tree;
    TDzialka* parent = tree.Add(nullptr);
    TDzialka* s = tree.Add(parent);
    tree.Add(s);
    s->FStationFlowSum = 6;
    s->FCircuitHeatSum = 9;
    EXPECT_EQ(s->MeanStationFlow(), 0) << "no stations, whatever the sums hold";
    s->FFlatStationCount = 3;
    EXPECT_EQ(s->MeanStationFlow(), 2);
    EXPECT_EQ(s->MeanCircuitHeat(), 3);
    EXPECT_EQ(s->MeanCircuitFlow(), 0);

    s->StateFlags = 0x2000000u | sfEquipmentConnection;
    s->Partner = parent;
    s->ResetStatePartly();
    EXPECT_EQ(s->ChildCount(), 0);
    EXPECT_EQ(s->Parent, parent) << "parent and twin stay until the next reset";
    EXPECT_EQ(s->Partner, parent);
    EXPECT_EQ(s->StateFlags, 0x2000000u);

    s->Flow = s->VolumeFlow = s->DesignHeat = 1;
    s->BaseFlow = 0.5;
    s->BaseHeat = 700;
    v16::TConnector node(0, 0);
    s->DownstreamNode = &node;
    s->FHeightDifference = 2;
    s->DiameterIndex = 3;
    s->AvailablePressure = 4;
    s->SetInletTemperature(50);
    s->Designation.Number = 12;
    s->ResetState();
    EXPECT_EQ(s->StateFlags, 0u);
    EXPECT_EQ(s->Parent, nullptr);
    EXPECT_EQ(s->Partner, nullptr);
    EXPECT_EQ(s->FlatStationCount(), 0);
    EXPECT_EQ(s->StationFlowSum(), 0);
    EXPECT_EQ(s->DiameterIndex, 255);
    EXPECT_EQ(s->InletTemperature(), EmptyReal);
    EXPECT_EQ(s->Flow, EmptyReal);
    EXPECT_EQ(s->DesignHeat, 0);
    EXPECT_EQ(s->AvailablePressure, 0);
    EXPECT_EQ(s->DownstreamNode, nullptr);
    EXPECT_EQ(s->VolumeFlow, 1) << "the volume flow, base flow and heat, height and designation stay";
    EXPECT_EQ(s->BaseFlow, 0.5);
    EXPECT_EQ(s->BaseHeat, 700);
    EXPECT_EQ(s->HeightDifference(), 2);
    EXPECT_EQ(s->Designation.Number, 12);
}

TEST(Section, FittingInterfaceOfASectionWithoutFittings)
{
    TDzialka s(0, 0, 100, 0);
    s.ObjectKind = 58;
    int count = 2;
    int32_t id = 7;
    EXPECT_EQ(s.FindFittingOfKinds(FittingKinds({14, 17, 255}), count, id, 60300, 0), nullptr);
    EXPECT_EQ(count, 2) << "nothing counted";
    EXPECT_EQ(id, 7);
    EXPECT_EQ(s.AddedPressure(), 0);
    EXPECT_EQ(s.FittingIdOf(nullptr), 0);
    EXPECT_EQ(s.PipeSizeCode(), 255) << "no catalog, no size";
    // A section takes one table line.
    for (const auto& [offset, left] : {std::pair{0, 1}, {1, 0}, {3, -2}}) EXPECT_EQ(s.LinesFromOffset(offset), left);
    // What each kind of section must answer for itself raises the abstract-call error.
    std::string text;
    double resistance = 0;
    const auto raises211 = [](const auto& call) {
        try {
            call();
        } catch (const ERunError& e) {
            return e.ErrorCode == 211;
        }
        return false;
    };
    EXPECT_TRUE(raises211([&] { s.FindFittingByFlags(0x100, resistance); }));
    EXPECT_TRUE(raises211([&] { s.GetResultTableLine(0, text); }));
    EXPECT_TRUE(raises211([&] { s.GetFittingLocationText(text); }));
    EXPECT_TRUE(raises211([&] { s.EmittedHeat(); }));
    // Kinds outside 0..255 are no kinds.
    const TFittingKindSet set = FittingKinds({-1, 0, 56, 256});
    EXPECT_EQ(set.count(), 2u);
    EXPECT_TRUE(set.test(0) && set.test(56));
}
