// Heat output of an underfloor construction: the two-way resistance model (convergence, the
// location of the floor, water too cool for the room, the guard of a round without a value),
// the preconditions, and the EN 1264 method with its error box.
#include <gtest/gtest.h>

#include "catalogs/CatUFRadiators.h"
#include "catalogs/FloorCalc.h"
#include "common/TestUtil.h"
#include "foundation/MsgBox.h"

namespace {

// Checks the heat output of one reference floor, first by the iterative resistance model and then
// by the EN 1264 method. Construction builds the floor afresh for each case, a case changes what
// it is about, and CalcUFRadiator fills a TUFHeatOutput that ExpectOutput compares field by field.
// The empty value carries meaning throughout: it marks a result that was not computed, as opposed
// to a heat flow of zero.
TUFLayerValues LambdaLayer(double D, double Lambda)
{
    TUFLayerValues l;
    l.Kind = TUFLayerValues::LambdaMaterial;
    l.D = D;
    l.Lambda = Lambda;
    l.R = D / Lambda;
    return l;
}

// Pipe 17 x 2 mm of conductivity 0.35; 0.01 m of 1.05 and 0.045 m of 1.2 above it, 0.05 m of
// insulation and 0.15 m of concrete below, between two storeys.
TUFConstructionValues Construction()
{
    TUFConstructionValues c;
    c.PipeFound = true;
    c.LambdaP = 0.35;
    // The outer and inner diameters are parallel lists indexed by the pipe size. There are two
    // entries, so size 2 is the first that does not exist.
    c.Dout = {0.017, 0.02};
    c.Dins = {0.013, 0.016};
    // The screed stands at index 1, where the EN 1264 test replaces it. The layers add up to
    // 0.0095 + 0.0375 = 0.047 above and 1.25 + 0.088 = 1.338 below.
    c.Top = {LambdaLayer(0.01, 1.05), LambdaLayer(0.045, 1.2)};
    c.Bottom = {LambdaLayer(0.05, 0.04), LambdaLayer(0.15, 1.7)};
    c.Location = 0;
    return c;
}

struct Expected {
    double qTop, qBottom, alphaTop, alphaBottom, tFloor, tCeiling;
};

// An expected empty value must be met exactly, while numbers may differ by 5e-4, the rounding of
// values written to three decimals. The value and name tables run in the same order, so a new
// field has to be added to both and to the loop bound.
void ExpectOutput(const TUFHeatOutput& o, const Expected& e, const char* name)
{
    const std::pair<double, double> values[] = {{o.qTop, e.qTop},         {o.qBottom, e.qBottom},
                                                {o.alphaTop, e.alphaTop}, {o.alphaBottom, e.alphaBottom},
                                                {o.tFloor, e.tFloor},     {o.tCeiling, e.tCeiling}};
    const char* names[] = {"qTop", "qBottom", "alphaTop", "alphaBottom", "tFloor", "tCeiling"};
    for (int i = 0; i < 6; ++i) {
        if (values[i].second == EmptyReal)
            EXPECT_EQ(values[i].first, EmptyReal) << name << " " << names[i];
        else
            EXPECT_NEAR(values[i].first, values[i].second, 5e-4) << name << " " << names[i];
    }
}

constexpr double Unset = EmptyReal;

}  // namespace

TEST(UFTrapezium, ConvergesInTheFourthRound)
{
    const TUFConstructionValues c = Construction();
    TUFHeatOutput o;
    // The pipe data are those of size 0 in Construction, passed directly, so the results must
    // equal the "between storeys" case that goes through CalcUFRadiator.
    const int32_t rounds = CalcUFTrapezium(o, UFLayerResistance(c.Top), UFLayerResistance(c.Bottom), 1.2, 0, 0.017,
                                           0.013, 0.35, 45, 10, 20, 20, 0.15);
    EXPECT_EQ(rounds, 4);
    // The ceiling temperature follows from the flow below and its coefficient: 20 + 3.73661 /
    // 6.15034 = 20.6075.
    ExpectOutput(o, {102.278, 3.73661, 11.1344, 6.15034, 29.1840, 20.6075}, "between storeys");
}

TEST(UFTrapezium, CasesThroughTheConstruction)
{
    struct Case {
        const char* name;
        // A plain function pointer, so the lambdas in the table cannot capture; whatever a case
        // may change has to be a parameter.
        void (*change)(TUFConstructionValues&, double& TiTop, double& B, uint8_t& Dn);
        Expected expected;
    };
    // Water enters at 45 and cools by 10, a mean of 40, so a room at 40 gets two flows of 0 but no
    // coefficients or temperatures. A failed precondition leaves all six fields empty instead.
    const Case cases[] = {
        {"between storeys", [](TUFConstructionValues&, double&, double&, uint8_t&) {},
         {102.278, 3.73661, 11.1344, 6.15034, 29.1840, 20.6075}},
        // On the ground the ceiling below is no room: its temperature and coefficient stay empty.
        {"on the ground", [](TUFConstructionValues& c, double&, double&, uint8_t&) { c.Location = 2; },
         {102.460, 3.60103, 11.1362, Unset, 29.1989, Unset}},
        {"water at room temperature", [](TUFConstructionValues&, double& TiTop, double&, uint8_t&) { TiTop = 40; },
         {0, 0, Unset, Unset, Unset, Unset}},
        {"spacing below 1 cm", [](TUFConstructionValues&, double&, double& B, uint8_t&) { B = 0.009; },
         {Unset, Unset, Unset, Unset, Unset, Unset}},
        {"no pipe", [](TUFConstructionValues& c, double&, double&, uint8_t&) { c.PipeFound = false; },
         {Unset, Unset, Unset, Unset, Unset, Unset}},
        {"no such size", [](TUFConstructionValues&, double&, double&, uint8_t& Dn) { Dn = 2; },
         {Unset, Unset, Unset, Unset, Unset, Unset}},
        {"location not set", [](TUFConstructionValues& c, double&, double&, uint8_t&) { c.Location = EmptyInt; },
         {Unset, Unset, Unset, Unset, Unset, Unset}},
        {"top layers without thickness",
         [](TUFConstructionValues& c, double&, double&, uint8_t&) {
             // R keeps the value LambdaLayer gave it, so the missing thickness alone must stop the
             // calculation.
             for (auto& l : c.Top) l.D = EmptyReal;
         },
         {Unset, Unset, Unset, Unset, Unset, Unset}},
        {"bottom layers without resistance",
         [](TUFConstructionValues& c, double&, double&, uint8_t&) {
             // The reverse of the case above: the thickness stays and the resistance is missing.
             for (auto& l : c.Bottom) l.R = EmptyReal;
         },
         {Unset, Unset, Unset, Unset, Unset, Unset}},
    };
    for (const auto& cs : cases) {
        // The construction and the defaults are set again for each case, so no change carries over
        // to the next.
        TUFConstructionValues c = Construction();
        double TiTop = 20, B = 0.15;
        uint8_t Dn = 0;
        cs.change(c, TiTop, B, Dn);
        TUFHeatOutput o;
        CalcUFRadiator(c, Dn, o, 45, 10, TiTop, 20, B);
        ExpectOutput(o, cs.expected, cs.name);
    }
    // The smallest spacing taken.
    TUFHeatOutput o;
    // The counterpart of the 0.009 case: exactly 1 cm is still accepted.
    CalcUFRadiator(Construction(), 0, o, 45, 10, 20, 20, 0.01);
    EXPECT_NE(o.qTop, EmptyReal);
}

TEST(UFTrapezium, ARoundWithoutAValueEndsWithTheLastFinishedOne)
{
    // A location the ceiling rule does not know gives a zero coefficient below: the first round
    // has no finite value and nothing is computed.
    TUFConstructionValues c = Construction();
    // Unlike the unset location above, 7 passes the preconditions, so the calculation starts and
    // the result is two zero flows instead of empty ones.
    c.Location = 7;
    TUFHeatOutput o;
    CalcUFRadiator(c, 0, o, 45, 10, 20, 20, 0.15);
    ExpectOutput(o, {0, 0, Unset, Unset, Unset, Unset}, "unknown location");
}

TEST(UFTrapezium, EN1264Method)
{
    struct Case {
        const char* name;
        uint8_t type;
        double TiTop;
        double screed;  // thickness of the lower top layer
        bool computed;
        std::vector<std::string> boxes;
    };
    // A message box and a result are independent of each other: type C reports its thick screed
    // and still gets a value, while type B under a warm room gets neither value nor box.
    const Case cases[] = {
        {"type A", 0, 20, 0.045, true, {}},
        {"type A under a warm room", 0, 30, 0.045, false, {FloorCalcErrorText(23)}},
        {"type D under a warm room", 3, 30, 0.045, true, {}},
        {"type C with a thick screed", 2, 20, 0.07, true, {FloorCalcErrorText(6)}},
        {"type B under a warm room", 1, 30, 0.045, false, {}},
    };
    for (const auto& cs : cases) {
        TUFConstructionValues c = Construction();
        c.CalcMethod = 1;
        c.ENRadiatorType = cs.type;
        // The whole layer is replaced so that its resistance follows the thickness: 0.07 / 1.2 =
        // 0.0583, where changing D alone would leave 0.0375.
        c.Top[1] = LambdaLayer(cs.screed, 1.2);
        c.ENL = 0.1;
        c.ENSWL = 0.0005;
        c.ENLambdaWL = 200;
        TUFHeatOutput o;
        // Boxes raised during the call are answered with OK and their texts returned, so a case
        // without errors must yield an empty list.
        const auto boxes = AnswerMessageBoxes(mbrOk, [&] { CalcUFRadiator(c, 0, o, 45, 10, cs.TiTop, 20, 0.15); });
        EXPECT_EQ(boxes, cs.boxes) << cs.name;
        EXPECT_EQ(o.qTop != EmptyReal, cs.computed) << cs.name;
        // The method gives the upward flow and nothing else. qTop was checked above and is blanked
        // here, so the other five fields must be empty even when it has a value.
        ExpectOutput({EmptyReal, o.qBottom, o.alphaTop, o.alphaBottom, o.tFloor, o.tCeiling}, {Unset, Unset, Unset, Unset, Unset, Unset},
                     cs.name);
    }
}
