// The mixing system: its symbol points, connectors and sections, the fittings of its variants,
// its checks and the primary flow its mixing draws, and the zone behind it.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "foundation/HeatCarrier.h"
#include "catalog16/DztFixtures.h"
#include "drawing16/BasgrobjShapes.h"
#include "foundation/EmptyValues.h"
#include "foundation/ErrorItem16.h"
#include "model/ArmAkces.h"
#include "model/DOgol.h"
#include "model/Dane.h"
#include "model/Odbior.h"
#include "model/Przew.h"
#include "model/StrefaZmiesz.h"
#include "model/Zmiesz.h"
#include "OnDocument.h"
#include "PipeCalcFixtures.h"

namespace {

constexpr double MixPi = std::numbers::pi;

std::unique_ptr<TZmieszObject> MixMake(uint8_t variant, int32_t x, int32_t y, int32_t dx, int32_t dy, int32_t s = 10,
                                       int32_t r = 0, bool rotated = false)
{
    auto m = std::make_unique<TZmieszObject>(x, y);
    m->SetStyle(variant);
    m->DX = dx;
    m->DY = dy;
    m->SupplyOffset = s;
    m->ReturnOffset = r;
    m->Rotated = rotated ? 1 : 0;
    return m;
}

// A section whose far-end temperature is given, or follows its flow through a rule.
class MixSection : public TOdbiornik {
public:
    explicit MixSection(double end, double flow = EmptyReal) : TOdbiornik(0, 0, 100, 0)
    {
        EndTemperature = end;
        Flow = flow;
    }
    double OutletTemperature() override
    {
        ++Calls;
        return Rule ? Rule(Flow) : TOdbiornik::OutletTemperature();
    }
    std::function<double(double)> Rule;
    int Calls = 0;
};

// The four sections around a mixing system: primary supply and return, secondary supply and
// return (the two beginning at the system).
struct MixSides {
    MixSection PrimarySupply{80};
    MixSection SecondarySupply{EmptyReal};
    MixSection PrimaryReturn{EmptyReal};
    MixSection SecondaryReturn{40, 1.0};

    void Join(TZmieszObject& m)
    {
        m.AssignedSections = {&PrimarySupply, &SecondarySupply, &PrimaryReturn, &SecondaryReturn};
        SecondarySupply.MixingSystem = &m;
        SecondaryReturn.MixingSystem = &m;
    }
};

std::vector<uint16_t> MixMessages(TKvTestErrors& errors)
{
    std::vector<uint16_t> ids;
    for (const auto& item : errors.Items()) ids.push_back(item->MessageId);
    return ids;
}

} // namespace

TEST(MixingSystem, SymbolPoints)
{
    struct Case {
        const char* What;
        uint8_t Variant;
        int32_t DX, DY, S, R;
        bool Rotated;
        int32_t Index;
        int32_t PX, PY;
    } cases[] = {
        // A plain set at (100, 200), 75 x 75: the span between the lines is 65.
        {"supply connector", 1, 75, 75, 10, 0, false, 1, 100, 210},
        {"far supply connector", 1, 75, 75, 10, 0, false, 2, 175, 210},
        {"return connector", 1, 75, 75, 10, 0, false, 3, 100, 275},
        {"centre line, 137.5 to even", 1, 75, 75, 10, 0, false, 6, 138, 210},
        {"mid span, 242.5 to even", 1, 75, 75, 10, 0, false, 11, 138, 242},
        {"point 8", 1, 75, 75, 10, 0, false, 8, 138, 233},
        {"point 9", 1, 75, 75, 10, 0, false, 9, 138, 259},
        {"point 14", 1, 75, 75, 10, 0, false, 14, 171, 210},
        {"point 17", 1, 75, 75, 10, 0, false, 17, 115, 275},
        {"negative extent negates the offsets", 1, 75, -75, 10, 0, false, 1, 100, 190},
        {"negative extent, return line", 1, 75, -75, 10, 0, false, 3, 100, 125},
        // The angular header puts connectors 2 and 4 on the origin's line.
        {"angular header, point 2", 15, 60, 80, 20, 20, false, 2, 110, 200},
        {"angular header, point 4", 15, 60, 80, 20, 20, false, 4, 155, 200},
        {"angular header, point 2, DX negative", 15, -60, 80, 20, 20, false, 2, 90, 200},
        {"angular header, point 4, DX negative", 15, -60, 80, 20, 20, false, 4, 45, 200},
        {"angular header rotated has no exception", 15, 60, 80, 20, 20, true, 2, 120, 200},
        {"header with pump, pump point", 12, 60, 80, 20, 20, false, 7, 145, 220},
        {"header with pump, pump point, DX negative", 12, -60, 80, 20, 20, false, 7, 55, 220},
        {"buffer with pump, pump point", 13, 60, 80, 20, 20, false, 7, 145, 220},
        // Rotated: the lines run parallel to Y.
        {"rotated supply connector", 1, 75, 75, 10, 0, true, 1, 110, 275},
        {"rotated point 2", 1, 75, 75, 10, 0, true, 2, 110, 200},
        {"rotated point 4", 1, 75, 75, 10, 0, true, 4, 175, 200},
        {"rotated point 11", 1, 75, 75, 10, 0, true, 11, 142, 238},
        {"rotated point 13", 1, 75, 75, 10, 0, true, 13, 175, 215},
    };
    for (const Case& c : cases) {
        auto m = MixMake(c.Variant, 100, 200, c.DX, c.DY, c.S, c.R, c.Rotated);
        TZmieszPoint p;
        m->GetSymbolPoint(c.Index, p);
        EXPECT_EQ(p.X, c.PX) << c.What;
        EXPECT_EQ(p.Y, c.PY) << c.What;
    }
    // Halves go to the even neighbour: 3 + 0.5 gives 4, 2 + 0.5 gives 2.
    for (auto [x, expected] : {std::pair{3, 4}, std::pair{2, 2}}) {
        auto m = MixMake(1, x, 0, 1, 75);
        EXPECT_EQ(m->SymbolPoint(6).X, expected) << "X = " << x;
    }
    auto m = MixMake(1, 100, 200, 75, 75);
    TZmieszPoint p{7, 9};
    m->GetSymbolPoint(18, p);
    m->GetSymbolPoint(0, p);
    EXPECT_EQ(p.X, 7);
    EXPECT_EQ(p.Y, 9);
}

TEST(MixingSystem, PointAngles)
{
    struct Case {
        int32_t DX, DY;
        bool Rotated;
        int32_t Index;
        double Angle;
    } cases[] = {
        {75, 75, false, 5, 0},          {75, -75, false, 5, MixPi},     {-75, 75, false, 7, MixPi},
        {75, 75, false, 8, 3 * MixPi / 2}, {75, -75, false, 11, 3 * MixPi / 2}, {75, 75, false, 10, MixPi},
        {75, 75, false, 13, MixPi},     {75, 75, false, 1, 0},         {75, 75, false, 99, 0},
        {-75, 75, true, 6, 3 * MixPi / 2}, {75, 75, true, 9, MixPi},   {75, 75, true, 10, 3 * MixPi / 2},
        {75, 75, true, 17, 3 * MixPi / 2}, {75, 75, true, 2, MixPi / 2}, {75, 75, true, 99, MixPi / 2},
    };
    for (const Case& c : cases) {
        auto m = MixMake(1, 0, 0, c.DX, c.DY, 10, 0, c.Rotated);
        EXPECT_DOUBLE_EQ(m->GetSymbolPointAngle(c.Index), c.Angle)
            << c.DX << "/" << c.DY << (c.Rotated ? " rotated" : "") << " point " << c.Index;
    }
}

TEST(MixingSystem, VesselLengths)
{
    struct Case {
        uint8_t Variant;
        int32_t DX;
        int32_t Length, Half;
    } cases[] = {
        {5, 45, 35, 18}, {5, -45, 35, 18}, {14, 60, 50, 25}, {12, 75, 40, 20},
        {13, -75, 40, 20}, {15, 61, 41, 20}, {1, 75, 0, 0},   {7, 35, 0, 0},
    };
    for (const Case& c : cases) {
        auto m = MixMake(c.Variant, 0, 0, c.DX, 75);
        m->UpdateVesselLength();
        EXPECT_EQ(m->VesselLength, c.Length) << int(c.Variant) << " DX " << c.DX;
        EXPECT_EQ(m->HalfVesselLength(), c.Half) << int(c.Variant) << " DX " << c.DX;
    }
}

TEST(MixingSystem, TurningHandle)
{
    // Dragged below the mid point: the set turns about its centre and flips along Y.
    auto plain = MixMake(1, 100, 200, 80, 40);
    plain->MoveHandle(5, 140, 300, 0, 0);
    EXPECT_EQ(plain->Rotated, 1);
    EXPECT_EQ(plain->X, 120);
    EXPECT_EQ(plain->Y, 260);
    EXPECT_EQ(plain->DX, 40);
    EXPECT_EQ(plain->DY, -80);
    // Dragged left of the mid point while unrotated: flipped along X.
    auto left = MixMake(1, 100, 200, 80, 40);
    left->MoveHandle(5, 0, 225, 0, 0);
    EXPECT_EQ(left->Rotated, 0);
    EXPECT_EQ(left->X, 180);
    EXPECT_EQ(left->DX, -80);
    // A header that was rotated is swapped back, and never turns.
    auto header = MixMake(5, 120, 180, 40, 80, 20, 20, true);
    header->MoveHandle(5, 300, 220, 0, 0);
    EXPECT_EQ(header->Rotated, 0);
    EXPECT_EQ(header->X, 100);
    EXPECT_EQ(header->Y, 200);
    EXPECT_EQ(header->DX, 80);
    EXPECT_EQ(header->DY, 40);
    header->MoveHandle(5, 140, 900, 0, 0);
    EXPECT_EQ(header->Rotated, 0);
    // The other handles keep a header's vessel in its least size.
    auto small = MixMake(5, 0, 0, 45, 40, 20, 20);
    small->MoveHandle(2, 0, 0, -40, -40);
    EXPECT_EQ(small->DX, 20);
    EXPECT_EQ(small->DY, 15);
    EXPECT_EQ(small->VesselLength, 10);
}

TEST(MixingSystem, WherePipesJoin)
{
    auto m = MixMake(1, 100, 200, 75, 75);
    // Near connector 2 (175, 210).
    int32_t x = 170, y = 205;
    EXPECT_EQ(m->AnchorConnector(x, y, okSupplyPipe), 2);
    EXPECT_EQ(x, 175);
    EXPECT_EQ(y, 210);
    x = 90, y = 280;
    EXPECT_EQ(m->AnchorConnector(x, y, okReturnPipe), 3);
    // Both return connectors taken.
    v16::TConnector c3(100, 275), c4(175, 275);
    m->Connectors[2] = &c3;
    m->Connectors[3] = &c4;
    x = 90, y = 280;
    EXPECT_EQ(m->AnchorConnector(x, y, okReturnPipe), 255);
    EXPECT_FALSE(m->GetAnchorPoint(x, y, okReturnPipe));
    EXPECT_EQ(x, 90);
    EXPECT_EQ(y, 280);
    EXPECT_EQ(m->AnchorConnector(x, y, 10), 0) << "a label";
    m->Connectors = {};
}

TEST(MixingSystem, TheFourSections)
{
    MixSection a(0), b(0), c(0), d(0);
    auto m = MixMake(1, 0, 0, 75, 75);
    m->AssignedSections = {&a, &b, &c, &d};
    // Nothing begins at the system yet: the connectors in order.
    EXPECT_EQ(m->FirstSection(), &a);
    EXPECT_EQ(m->FourthSection(), &a) << "connector 2's section does not begin here";
    EXPECT_EQ(m->ThirdSection(), &c);
    EXPECT_EQ(m->SecondSection(), &c);
    // The secondary sides begin at the system, here on connectors 1 and 4.
    a.MixingSystem = m.get();
    d.MixingSystem = m.get();
    EXPECT_EQ(m->FirstSection(), &b);
    EXPECT_EQ(m->FourthSection(), &a);
    EXPECT_EQ(m->ThirdSection(), &c);
    EXPECT_EQ(m->SecondSection(), &d);
    // No section on connector 2 gives no secondary supply.
    m->AssignedSections[1] = nullptr;
    EXPECT_EQ(m->FourthSection(), nullptr);
}

TEST(MixingSystem, FittingsOfTheVariants)
{
    struct Case {
        uint8_t Variant;
        int ValveKind;  // -1 none
        int32_t ValvePoint;
        int SecondKind; // -1 none
        int32_t PumpPoint; // 0 none
        int32_t DY;
    } cases[] = {
        {0, 61, 5, 2, 7, 75},   {1, 57, 6, -1, 7, 75},  {2, 59, 11, -1, 7, 40}, {3, 61, 5, 2, 9, 75},
        {4, 57, 6, -1, 11, 75}, {5, -1, 0, -1, 0, 75},   {6, 57, 10, -1, 13, 75}, {7, 0, 6, -1, 7, 75},
        {9, 57, 6, -1, 7, 75},  {10, 59, 11, -1, 7, 40}, {11, 57, 10, -1, 7, 75}, {12, -1, 0, -1, 7, 75},
        {14, -1, 0, -1, 0, 75}, {16, 56, 10, -1, 17, 75}, {200, -1, 0, -1, 7, 75},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("variant " + std::to_string(c.Variant));
        TZmieszObject m(100, 200);
        m.SetStyle(c.Variant);
        m.DY = 75;
        m.SetupFittings(false, EmptyInt);
        if (!ZmieszHasVessel(c.Variant)) {
            EXPECT_EQ(m.DX, 75);
            EXPECT_EQ(m.DY, c.DY);
        }
        ASSERT_EQ(m.Valve != nullptr, c.ValveKind >= 0);
        if (m.Valve) {
            EXPECT_EQ(m.Valve->ObjectSubtype, c.ValveKind);
            EXPECT_EQ(m.Valve->Owner, &m);
            const TZmieszPoint p = m.SymbolPoint(c.ValvePoint);
            EXPECT_EQ(m.Valve->X, p.X);
            EXPECT_EQ(m.Valve->Y, p.Y);
        }
        ASSERT_EQ(m.SecondValve != nullptr, c.SecondKind >= 0);
        if (m.SecondValve) { EXPECT_EQ(m.SecondValve->ObjectSubtype, c.SecondKind); }
        ASSERT_EQ(m.Accessory != nullptr, c.PumpPoint > 0);
        if (m.Accessory) {
            const TZmieszPoint p = m.SymbolPoint(c.PumpPoint);
            EXPECT_EQ(m.Accessory->X, p.X);
            EXPECT_EQ(m.Accessory->Y, p.Y);
        }
    }
    // A pump module keeps the tool's width and carries no valve.
    TPumpModuleObject module(0, 0);
    module.SetStyle(7);
    module.SetupFittings(false, 35);
    EXPECT_EQ(module.DX, 35);
    EXPECT_EQ(module.DY, 75);
    EXPECT_EQ(module.Valve, nullptr);
    EXPECT_NE(module.Accessory, nullptr);
    // A valve turned to the angle of its point: the four-way valve is set at 45 degrees.
    TZmieszObject fourWay(0, 0);
    fourWay.SetStyle(2);
    fourWay.SetupFittings(false, EmptyInt);
    EXPECT_DOUBLE_EQ(dynamic_cast<TOnPrzewObject&>(*fourWay.Valve).Rotation, MixPi / 4);
}

TEST(MixingSystem, ValveKindsOfTheVariants)
{
    struct Case {
        uint8_t Variant;
        uint8_t Kind;
        bool Valid;
    } cases[] = {
        {0, 61, true},  {3, 14, true},  {0, 7, false},  {0, 57, false}, {1, 56, true},  {9, 75, true},
        {16, 58, false}, {2, 59, true}, {10, 77, true}, {2, 57, false}, {6, 57, true},  {11, 74, false},
        {7, 72, true},  {8, 0, true},   {8, 56, false}, {4, 200, true}, {13, 61, true}, {1, 106, true},
    };
    for (const Case& c : cases) {
        auto m = MixMake(c.Variant, 0, 0, 75, 75);
        EXPECT_EQ(m->IsValidValveKind(c.Kind), c.Valid) << int(c.Variant) << "/" << int(c.Kind);
    }
}

TEST(MixingSystem, ValveKindsAfterARun)
{
    struct Case {
        uint8_t Variant;
        uint8_t Stored;
        uint8_t AfterRun;
    } cases[] = {{9, 106, 57}, {1, 0, 57}, {16, 0, 56}, {0, 106, 61}, {2, 0, 59}, {5, 106, 106}, {9, 74, 74}};
    for (const Case& c : cases) {
        TZmieszObject m(0, 0);
        m.SetStyle(c.Variant);
        auto* valve = new TArmObject(0, 0);
        valve->SetStyle(c.Stored);
        m.AttachObject(valve);
        m.Valve = valve;
        m.ResetState();
        EXPECT_TRUE(m.ValvePipe && m.SecondValvePipe);
        m.ResetStatePartly();
        EXPECT_EQ(valve->ObjectSubtype, c.AfterRun) << int(c.Variant) << "/" << int(c.Stored);
        EXPECT_FALSE(m.ValvePipe || m.SecondValvePipe) << "the internal pipes go";
        EXPECT_EQ(m.dPpomp, EmptyReal);
    }
}

TEST(MixingSystem, Texts)
{
    TZmieszObject m(100, 200);
    std::string text;
    m.GetLabelText(text);
    EXPECT_EQ(text, "Смесительная установка Tпс=");
    m.GetDescription(text);
    EXPECT_EQ(text, "Смесительная насосная установка с 3-ходовым смесительным вентилем Tпс=  X=1.00  Y=2.00  dX=0.75  dY=0.75");
    m.TZmiesz = 55.4;
    m.GetLabelText(text);
    EXPECT_EQ(text, "Смесительная установка Tпс=55");
    m.SetStyle(7);
    m.GetDescription(text);
    EXPECT_EQ(text, "Насосный модуль  X=1.00  Y=2.00  dX=0.75  dY=0.75");
    m.TZmieszDane = 55;
    m.GetDataTableLine(text);
    EXPECT_EQ(text, "%-  55.0 ¦%G       ");
    // A variant byte beyond the seventeen borrows no other object's name.
    m.SetStyle(28);
    m.GetDescription(text);
    EXPECT_EQ(text, " Tпс=55  X=1.00  Y=2.00  dX=0.75  dY=0.75");
}

TEST(MixingSystem, PrimaryFlowOfTheMixing)
{
    struct Case {
        const char* What;
        uint8_t Variant;
        double Mixing, PrimarySupply, SecondaryReturn;
        double G1, TZmiesz;
    } cases[] = {
        {"three-way valve", 1, 55, 80, 40, 0.375, 55},
        {"a return within 3 K of the mixing temperature is taken as 10 K below", 1, 55, 80, 53, 10.0 / 35, 55},
        {"a primary not above the mixing temperature passes", 1, 55, 55, 40, 1.0, 55},
        {"a cooler primary passes its temperature", 0, 55, 50, 40, 1.0, 50},
        {"pump module", 7, 55, 80, 40, 1.0, 80},
        {"low-loss header", 5, EmptyReal, 70, 40, 1.0, 70},
    };
    for (const Case& c : cases) {
        auto m = MixMake(c.Variant, 0, 0, 75, 75);
        MixSides sides;
        sides.Join(*m);
        sides.PrimarySupply.EndTemperature = c.PrimarySupply;
        sides.SecondaryReturn.EndTemperature = c.SecondaryReturn;
        m->TZmieszDane = c.Mixing;
        EXPECT_NEAR(m->CalculateMixing(), c.G1, 1e-12) << c.What;
        EXPECT_NEAR(m->G1, c.G1, 1e-12) << c.What;
        EXPECT_DOUBLE_EQ(m->G2, 1.0) << c.What;
        EXPECT_DOUBLE_EQ(m->TZmiesz, c.TZmiesz) << c.What;
        EXPECT_DOUBLE_EQ(sides.SecondarySupply.InletTemperature(), c.TZmiesz) << c.What;
        if (m->IsMixing()) { EXPECT_EQ(sides.PrimarySupply.Flow, 0) << c.What << ": the primary flow is cleared"; }
    }
    // The base flow variant works on the flows before the flat stations' share and leaves
    // the primary supply's base flow at what the mixing draws.
    auto m = MixMake(1, 0, 0, 75, 75);
    MixSides sides;
    sides.Join(*m);
    sides.SecondaryReturn.BaseFlow = 2.0;
    m->TZmieszDane = 55;
    EXPECT_NEAR(m->CalculateMixingBase(), 0.75, 1e-12);
    EXPECT_NEAR(sides.PrimarySupply.BaseFlow, 0.75, 1e-12);
    EXPECT_EQ(sides.PrimarySupply.Flow, EmptyReal);
}

TEST(MixingSystem, MixingStopsWhenThePrimaryNeverSettles)
{
    struct Case {
        const char* What;
        std::function<double(double)> Rule;
    } cases[] = {
        // 0.375 kg/s cools the primary to 56 °C, which draws 0.9375 kg/s, which warms it to 80 °C.
        {"temperatures that swing", [](double g) { return g < 0.5 ? 56.0 : 80.0; }},
        {"a temperature that is no number", [](double) { return std::nan(""); }},
    };
    for (const Case& c : cases) {
        auto m = MixMake(1, 0, 0, 75, 75);
        MixSides sides;
        sides.Join(*m);
        sides.PrimarySupply.Flow = 0;
        sides.PrimarySupply.Rule = c.Rule;
        m->TZmieszDane = 55;
        m->CalculateMixing();
        EXPECT_LE(sides.PrimarySupply.Calls, 101) << c.What;
    }
}

TEST(MixingSystem, FlowAnalysisLeavesThePrimaryAlone)
{
    auto m = MixMake(1, 0, 0, 75, 75);
    MixSides sides;
    sides.Join(*m);
    sides.PrimarySupply.Flow = 0.8;
    m->G1 = 0.3;
    m->TZmiesz = 50;
    m->TZmieszDane = 55;
    FlowAnalysisRunning = true;
    const double g1 = m->CalculateMixing();
    FlowAnalysisRunning = false;
    EXPECT_DOUBLE_EQ(g1, 0.3);
    EXPECT_DOUBLE_EQ(sides.PrimarySupply.Flow, 0.8);
    EXPECT_DOUBLE_EQ(sides.SecondarySupply.InletTemperature(), 50);
}

TEST(MixingSystem, PrimaryReturnTemperature)
{
    // A header draws 1.2 times the heating side's flow: the surplus returns at the supply
    // temperature.
    TLowLossHeaderObject header(0, 0);
    header.SetStyle(5);
    MixSides sides;
    sides.Join(header);
    sides.PrimarySupply.EndTemperature = 80;
    sides.SecondaryReturn.EndTemperature = 60;
    header.CalculateMixing();
    EXPECT_DOUBLE_EQ(header.G1cor(), 1.2);
    EXPECT_NEAR(header.TpPrim(), (0.2 * 80 + 60) / 1.2, 1e-12);
    EXPECT_NEAR(header.TpPrim(), 63.333333, 1e-6);
    // Without the surplus the primary returns what the secondary gives back.
    auto m = MixMake(1, 0, 0, 75, 75);
    MixSides plain;
    plain.Join(*m);
    plain.SecondaryReturn.EndTemperature = 45;
    m->TZmieszDane = 55;
    m->CalculateMixing();
    EXPECT_DOUBLE_EQ(m->G1cor(), m->G1) << "no header";
    EXPECT_DOUBLE_EQ(m->TpPrim(), 45);
    // A header variant on a plain mixing system has no header's ratio.
    auto plainHeader = MixMake(5, 0, 0, 75, 75);
    plainHeader->G1 = 0.5;
    EXPECT_DOUBLE_EQ(plainHeader->G1cor(), 0.5);
}

TEST(MixingSystem, GravityPressures)
{
    auto m = MixMake(1, 0, 0, 75, 75);
    MixSides sides;
    sides.Join(*m);
    m->G1 = m->G2 = 1;
    m->TZmiesz = 55;
    sides.SecondaryReturn.EndTemperature = 45;
    v16::TConnector c1(0, 100), c2(75, 100), c3(0, 300), c4(75, 250);
    m->Connectors = {&c1, &c2, &c3, &c4};
    EXPECT_DOUBLE_EQ(m->PrimaryHeight(), 2.0);
    EXPECT_DOUBLE_EQ(m->SecondaryHeight(), 1.5);
    EXPECT_NEAR(m->PrimaryGravityPressure(), -2.0 * 9.81 * HeatCarrierDensity((80 + 45) / 2.0), 1e-9);
    EXPECT_NEAR(m->SecondaryGravityPressure(), 1.5 * 9.81 * HeatCarrierDensity((55 + 45) / 2.0), 1e-9);
    m->Connectors[2] = nullptr;
    EXPECT_EQ(m->PrimaryHeight(), 0);
    m->Connectors = {};
}

TEST(MixingSystem, DataChecks)
{
    PipeCalcProject project;
    if (!project.Doc->General) project.Doc->General = std::make_unique<TDOgol>();
    project.Doc->General->SupplyTemperature = 70;
    TKvTestErrors errors;
    struct Case {
        const char* What;
        uint8_t Variant;
        double Mixing;
        std::vector<uint16_t> Messages;
    } cases[] = {
        {"no mixing temperature", 1, EmptyReal, {60058}},
        {"the supply temperature itself", 1, 70, {}},
        {"0.0001 K above the supply", 1, 70 + 0.0001, {60059}},
        {"a pump module needs none", 7, EmptyReal, {}},
    };
    for (const Case& c : cases) {
        auto m = MixMake(c.Variant, 0, 0, 75, 75);
        TOnDocument on(*project.Doc, *m);
        m->ObjectNumber = 12;
        m->TZmieszDane = c.Mixing;
        m->D_dPpump = 5000;
        m->CheckData();
        EXPECT_EQ(MixMessages(errors), c.Messages) << c.What;
        EXPECT_EQ(m->TZmiesz, c.Mixing) << c.What;
        EXPECT_EQ(m->dPpomp, 5000) << c.What;
    }
    // The second valve's pipe of a new two-valve set runs from point 10 to point 6.
    TZmieszObject m(0, 0);
    TOnDocument on(*project.Doc, m);
    m.SetStyle(0);
    m.SetupFittings(false, EmptyInt);
    m.TZmieszDane = 55;
    MixSides sides;
    sides.Join(m);
    sides.SecondaryReturn.SeriesIndex = 3;
    m.ResetState();
    m.CheckData();
    ASSERT_TRUE(m.SecondValvePipe);
    EXPECT_DOUBLE_EQ(m.SecondValvePipe->EnteredLength, 0.65);
    EXPECT_DOUBLE_EQ(m.SecondValvePipe->CalculatedLength, 0.65);
    EXPECT_EQ(m.SecondValvePipe->SeriesIndex, 3);
    EXPECT_EQ(m.SecondValvePipe->DiameterIndex, 254);
    EXPECT_EQ(m.SecondValvePipe->DY, 65);
    // The new set's valves carry no catalog symbol yet: matching them to their sections says so.
    EXPECT_EQ(MixMessages(errors), std::vector<uint16_t>{59140});
}

TEST(MixingSystem, ConnectionChecks)
{
    TKvTestErrors errors;
    // Nothing joined.
    {
        TZmieszObject m(0, 0);
        m.SetupFittings(false, EmptyInt);
        m.CheckConnections();
        EXPECT_EQ(MixMessages(errors), std::vector<uint16_t>{60060});
        // Inside a flat station the station answers for the connections.
        m.StateFlags |= 0x8000000;
        m.CheckConnections();
        EXPECT_TRUE(MixMessages(errors).empty());
    }
    // Two pipes on a supply connector, and on a return connector.
    {
        TZmieszObject m(0, 0);
        m.SetupFittings(false, EmptyInt);
        std::vector<std::unique_ptr<v16::TConnector>> nodes;
        TPrzewodZ p1(0, 0, 10, 0), p2(0, 0, 10, 0);
        for (int i = 0; i < 4; ++i) {
            nodes.push_back(std::make_unique<v16::TConnector>(0, 0));
            m.Connectors[i] = nodes.back().get();
            nodes.back()->Attached.push_back(&m);
        }
        m.Connectors[0]->Attached.insert(m.Connectors[0]->Attached.end(), {&p1, &p2});
        m.Connectors[3]->Attached.insert(m.Connectors[3]->Attached.end(), {&p1, &p2});
        m.CheckConnections();
        EXPECT_EQ(MixMessages(errors), (std::vector<uint16_t>{60061, 60062}));
        for (auto& n : nodes) n->Attached.clear();
        m.Connectors = {};
    }
    // A missing valve comes back; a wrong kind is reported on the fitting with its symbol.
    {
        TZmieszObject m(0, 0);
        m.SetStyle(1);
        m.CheckConnections();
        EXPECT_EQ(MixMessages(errors), std::vector<uint16_t>{60060});
        ASSERT_NE(m.Valve, nullptr);
        EXPECT_EQ(m.Valve->ObjectSubtype, 57);
        auto* valve = dynamic_cast<TArmObject*>(m.Valve);
        valve->SetStyle(61);
        valve->Symbol = "ZAWOR-DWUDROGOWY-O-BARDZO-DLUGIM-SYMBOLU";
        valve->ObjectNumber = 33;
        m.CheckConnections();
        const auto items = errors.Items();
        ASSERT_EQ(items.size(), 2u);
        EXPECT_EQ(items[0]->MessageId, 60060);
        EXPECT_EQ(items[1]->MessageId, 60124);
        EXPECT_EQ(items[1]->Place, 0);
        EXPECT_EQ(items[1]->ObjectNo, 33);
        EXPECT_EQ(items[1]->Name1, valve->Symbol.substr(0, 32));
    }
}

TEST(MixingSystem, Symmetry)
{
    TKvTestErrors errors;
    auto m = MixMake(1, 0, 0, 75, 75);
    MixSides sides;
    sides.Join(*m);
    m->CheckSymmetry();
    EXPECT_EQ(MixMessages(errors), std::vector<uint16_t>{60063});
    sides.SecondarySupply.Partner = &sides.SecondaryReturn;
    m->CheckSymmetry();
    EXPECT_TRUE(MixMessages(errors).empty());
    EXPECT_EQ(sides.SecondaryReturn.Partner, &sides.SecondarySupply);
}

TEST(MixingSystem, SecondValvePipeSize)
{
    PipeCalcProject project;
    TZmieszObject m(0, 0);
    m.ResetState();
    TPrzewod& pipe = *m.SecondValvePipe;
    pipe.SeriesIndex = 0;
    pipe.SetInletTemperature(60);
    pipe.Flow = 0.05;
    m.SizeSecondValvePipe(0);
    EXPECT_LT(pipe.DiameterIndex, 4);
    EXPECT_NEAR(pipe.VolumeFlow, 0.05 / HeatCarrierDensity(60) * 3600, 1e-9);
    // A least row above the one the flow needs wins.
    const uint8_t needed = pipe.DiameterIndex;
    m.SizeSecondValvePipe(static_cast<uint8_t>(needed + 1));
    EXPECT_EQ(pipe.DiameterIndex, needed + 1);
}

TEST(MixingZone, BehindTheMixingSystem)
{
    for (uint8_t variant : {1, 3, 4, 7}) {
        SCOPED_TRACE("variant " + std::to_string(variant));
        auto m = MixMake(variant, 0, 0, 75, 75);
        m->TZmiesz = 50;
        v16::TConnector c1(0, 100), c3(0, 300);
        m->Connectors[0] = &c1;
        m->Connectors[2] = &c3;
        MixSection primaryReturn(0), primarySupply(0), supply(0), ret(0);
        primaryReturn.SetInletTemperature(40);
        supply.SetInletTemperature(60);
        supply.Parent = &primarySupply;
        ret.Parent = &primaryReturn;
        supply.Partner = &ret;
        ret.Equipment = m.get();
        ret.DesignHeat = 900;
        primaryReturn.Designation.Number = 7;
        primaryReturn.Children = {&ret};
        primarySupply.Children = {&supply};
        {
            TStrefaZmiesz zone(&supply, 1);
            const bool admixing = variant == 3 || variant == 4;
            EXPECT_EQ(zone.ObjectKind, admixing ? 71 : 70);
            EXPECT_EQ(zone.ObjectSubtype, variant);
            EXPECT_EQ(zone.MixingSystem, m.get());
            EXPECT_EQ(zone.TDzialka::MixingSystem, nullptr);
            EXPECT_EQ(zone.Parent, &primaryReturn);
            EXPECT_EQ(zone.Designation.Number, 7);
            EXPECT_DOUBLE_EQ(zone.InletTemperature(), 50);
            EXPECT_DOUBLE_EQ(zone.HeightDifference(), 2.0);
            // The heat comes once from the return section.
            EXPECT_DOUBLE_EQ(zone.EmittedHeat(), 900);
            ret.DesignHeat = 1500;
            EXPECT_DOUBLE_EQ(zone.ActualEmittedHeat(), 900);
            // Only the admixing variants pass the secondary network's need on.
            EXPECT_EQ(zone.PressureLoss(), 0) << "nothing needed yet";
            zone.SetPressure(12000);
            EXPECT_EQ(zone.PressureLoss(), admixing ? 12000 : 0);
            // A mean temperature and a height that make a section's gravity pressure positive.
            EXPECT_LT(zone.GravityPressure(), 0);
            EXPECT_NEAR(zone.GravityPressure(), -9.81 * HeatCarrierDensity(50) * 2.0, 1e-9);
            primaryReturn.Flow = 0.4;
            EXPECT_DOUBLE_EQ(zone.ComputeFlow(70, 50), 0.4);
            // The output passes through the receiver base: the design pass leaves the zone
            // alone, the regulation pass takes the parent's flow anew; the zone never counts as
            // a receiver whose output was worked out.
            {
                TOdbiornik& receiver = zone;
                primaryReturn.Flow = 0.55;
                receiver.CalculateDesignOutput(2000);
                EXPECT_DOUBLE_EQ(zone.Flow, 0.4);
                receiver.CalculateActualOutput(2000);
                EXPECT_DOUBLE_EQ(zone.Flow, 0.55);
                EXPECT_EQ(zone.OutputDone, 0);
                EXPECT_DOUBLE_EQ(zone.EmittedHeat(), 900);
            }
            // Detached, the secondary network hangs on nothing; reattached, it is back.
            zone.DetachSubNetwork();
            EXPECT_EQ(primaryReturn.Children, std::vector<TDzialka*>{&zone});
            EXPECT_EQ(primarySupply.Children, std::vector<TDzialka*>{&zone});
            EXPECT_EQ(supply.Parent, nullptr);
            EXPECT_EQ(ret.Parent, nullptr);
            zone.ReattachSubNetwork();
            EXPECT_EQ(primaryReturn.Children, std::vector<TDzialka*>{&ret});
            EXPECT_EQ(primarySupply.Children, std::vector<TDzialka*>{&supply});
            // The sections below know their parents again (the losses add up from the source).
            EXPECT_EQ(supply.Parent, &primarySupply);
            EXPECT_EQ(ret.Parent, &primaryReturn);
        }
        m->Connectors = {};
    }
}

TEST(MixingSystem, DirectlyOnTheSource)
{
    auto m = MixMake(5, 0, 0, 75, 75, 20, 20);
    MixSides sides;
    sides.Join(*m);
    MixSection supplyTop(0), returnTop(0), other(0);
    sides.PrimarySupply.Parent = &supplyTop;
    sides.PrimaryReturn.Parent = &returnTop;
    supplyTop.Children = {&sides.PrimarySupply};
    returnTop.Children = {&sides.PrimaryReturn};
    EXPECT_TRUE(m->IsDirectlyOnSource());
    // A branch on the way up the return side.
    returnTop.Children.push_back(&other);
    EXPECT_FALSE(m->IsDirectlyOnSource());
    returnTop.Children.pop_back();
    supplyTop.Children.push_back(&other);
    EXPECT_FALSE(m->IsDirectlyOnSource());
    supplyTop.Children.clear();
    returnTop.Children.clear();
}
