// A pipe's own work in the calculation: data preparation, the room it belongs to, the diameter
// choice, its result and data lines and its share of the bill of materials.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <functional>

#include "PipeCalcFixtures.h"
#include "calc/CalcRun.h"
#include "foundation/HeatCarrier.h"
#include "catalog16/DztInfo.h"
#include "model/EquipmentData.h"
#include "drawing16/Layer16.h"
#include "model/DOgol.h"
#include "model/HvVectPicture.h"
#include "drawing16/Materialy.h"
#include "model/Pom.h"
#include "model/PrzewCalc.h"
#include "model/Wyniki.h"
#include "OnDocument.h"

namespace {

class PipeCalc : public testing::Test {
protected:
    PipeCalcProject project;

    // Only the messages of the room check.
    std::vector<int> RoomMessages()
    {
        std::vector<int> ids = project.Messages();
        std::erase_if(ids, [](int id) { return id != 59150 && id != 59185 && id != 59186; });
        return ids;
    }
};

TEST_F(PipeCalc, PreparationTakesTheLengthAndChecksTheData)
{
    struct Case {
        const char* What;
        char Letter;
        double Entered;
        int16_t Dn;
        int16_t Variant;
        double Length;
        uint8_t Row;
        std::vector<int> Messages;
    } cases[] = {
        {"entered length plus the extra", 'A', 2.5, 0, 0, 2.8, 254, {}},
        {"drawn 300 x 400", 'A', -1e17, 0, 0, 5.3, 254, {}},
        {"variant 1 wants the DN", 'A', 2.5, 0, 1, 2.8, 255, {59138}},
        {"a DN of the series", 'A', 2.5, 20, 0, 2.8, 1, {}},
        {"a DN the series lacks", 'A', 2.5, 50, 0, 2.8, 255, {59139}},
        {"no type", ' ', 2.5, 0, 0, 2.8, 254, {59134}},
        {"letter S", 'S', 2.5, 0, 0, 2.8, 254, {59175}},
        {"a type without series", 'D', 2.5, 0, 0, 2.8, 254, {57032}},
    };
    for (const Case& c : cases) {
        project.Doc->General->Variant = c.Variant;
        auto pipe = MakeCalcPipe();
        TOnDocument on(*project.Doc, *pipe);
        pipe->TypeLetter = c.Letter;
        pipe->EnteredLength = c.Entered;
        pipe->ExtraLength = 0.3;
        pipe->Dn = c.Dn;
        pipe->PrepareForCalculation();
        EXPECT_NEAR(pipe->CalculatedLength, c.Length, 1e-9) << c.What;
        EXPECT_EQ(pipe->DiameterIndex, c.Row) << c.What;
        EXPECT_EQ(project.Messages(), c.Messages) << c.What;
        EXPECT_EQ(pipe->PreparationMark, 255) << c.What;
        EXPECT_EQ((pipe->StateFlags & 0x80) != 0, c.Dn > 0) << c.What;
    }
}

TEST_F(PipeCalc, RoomOfThePipeByItsMidpointAndEnds)
{
    THvVectPicture* picture = project.Doc->Picture(1);
    TLayer16* rooms = picture->TypedLayer(hvlayer::Rooms);
    TLayer16* pipes = picture->TypedLayer(hvlayer::SupplyPipes);
    auto addRoom = [&](const char* symbol, int32_t x1, int32_t x2) {
        auto* room = new TPom;
        room->Symbol = symbol;
        picture->RoomList->Insert(room);
        auto* rect = new TPomObject(x1, -100, x2, 100);
        room->AddRoomObject(rect);
        rooms->AddObject(rect);
        return room;
    };
    TPom* a = addRoom("A1", 0, 1000);
    TPom* b = addRoom("B1", 1000, 2000);
    addRoom("C1", 2000, 3000);
    struct Case {
        const char* What;
        int32_t X1, Y1, X2, Y2;
        const char* Symbol;
        TPom* Room;
        std::vector<int> Messages;
    } cases[] = {
        {"midpoint and start in A, end in B", 100, 0, 1500, 0, "", a, {}},
        {"three rooms", 500, 0, 2500, 0, "", nullptr, {59186}},
        {"both ends outside every room", 500, -300, 500, 300, "", a, {}},
        {"midpoint outside every room", -3000, 0, 100, 0, "", nullptr, {59185}},
        {"the entered room", -3000, 0, 100, 0, "B1", b, {}},
        {"an entered room that is not there", 100, 0, 200, 0, "X9", nullptr, {59150}},
    };
    for (const Case& c : cases) {
        auto* pipe = new TPrzewodZ(c.X1, c.Y1, c.X2, c.Y2);
        pipe->TypeLetter = 'A';
        pipe->RoomSymbol = c.Symbol;
        pipes->AddObject(pipe);
        pipe->ResetCalculation();
        pipe->CheckConnections();
        EXPECT_EQ(RoomMessages(), c.Messages) << c.What;
        EXPECT_EQ(pipe->Room, c.Room) << c.What;
        if (c.Room) {
            EXPECT_EQ(pipe->RoomName, c.Room->Symbol) << c.What;
            EXPECT_NE(std::find(c.Room->Pipes.begin(), c.Room->Pipes.end(), pipe), c.Room->Pipes.end()) << c.What;
        }
        // The next case's pipe must not meet this one.
        std::erase(a->Pipes, pipe);
        std::erase(b->Pipes, pipe);
        delete pipe;
    }
}

TEST_F(PipeCalc, TheDrawingCheckTakesTheRoomsLayerAsItIsAtEachCheck)
{
    // The check of a picture's pipes looks its rooms layer up once: a layer renamed or put in
    // between two checks counts at the second.
    THvVectPicture* picture = project.Doc->Picture(1);
    TLayer16* rooms = picture->TypedLayer(hvlayer::Rooms);
    const std::string roomsName = rooms->NameStr;
    auto addRoom = [&](TLayer16& layer, const char* symbol) {
        auto* room = new TPom;
        room->Symbol = symbol;
        picture->RoomList->Insert(room);
        auto* rect = new TPomObject(0, -100, 1000, 200);
        room->AddRoomObject(rect);
        EXPECT_TRUE(layer.AddObject(rect));
        return room;
    };
    auto newLayer = [&](int32_t at) {
        auto layer = std::make_unique<TLayer16>(nullptr);
        TLayer16* made = layer.get();
        picture->InsertLayer(at, std::move(layer));
        return made;
    };
    TPom* first = addRoom(*rooms, "A1");
    TLayer16* later = newLayer(picture->LayerCount());
    TPom* second = addRoom(*later, "B1");
    auto* supply = new TPrzewodZ(100, 0, 300, 0);
    auto* back = new TPrzewodP(100, 100, 300, 100);
    for (auto [pipe, layer] : {std::pair<TPrzewod*, const char*>{supply, hvlayer::SupplyPipes}, {back, hvlayer::ReturnPipes}}) {
        pipe->TypeLetter = 'A';
        ASSERT_TRUE(picture->TypedLayer(layer)->AddObject(pipe));
        // Joined at both ends: the check has nothing to report that would end it early.
        for (v16::TConnector** end : {&pipe->StartNode, &pipe->EndNode}) {
            *end = new v16::TConnector(end == &pipe->StartNode ? pipe->X : pipe->X + pipe->DX, pipe->Y);
            picture->AddToConnectorsLayer(*end);
            (*end)->AttachObject(pipe);
        }
    }
    TSilentCalcReporter reporter;
    TCalcObject calc(*project.Doc, reporter);
    const auto roomsFound = [&] {
        supply->Room = back->Room = nullptr;
        // Each run starts with no errors posted.
        Errors16().HasErrors = 0;
        calc.DrawingCheck();
        EXPECT_EQ(project.Messages(), std::vector<int>{});
        return std::vector<TPom*>{supply->Room, back->Room};
    };
    EXPECT_EQ(roomsFound(), (std::vector<TPom*>{first, first}));
    rooms->NameStr = "former rooms";
    later->NameStr = roomsName;
    EXPECT_EQ(roomsFound(), (std::vector<TPom*>{second, second})) << "the renamed layers";
    TLayer16* front = newLayer(0);
    front->NameStr = roomsName;
    TPom* third = addRoom(*front, "C1");
    EXPECT_EQ(roomsFound(), (std::vector<TPom*>{third, third})) << "the first layer of that name";
}

TEST_F(PipeCalc, MisplacedNodeIsLetGo)
{
    THvVectPicture* picture = project.Doc->Picture(0);
    TLayer16* pipes = picture->TypedLayer(hvlayer::SupplyPipes);
    auto* pipe = new TPrzewodZ(0, 0, 300, 0);
    auto* other = new TPrzewodZ(300, 0, 300, 300);
    pipes->AddObject(pipe);
    pipes->AddObject(other);
    auto node = [&](int32_t x, int32_t y, std::vector<TDzialka*> sections) {
        auto* n = new v16::TConnector(x, y);
        picture->AddToConnectorsLayer(n);
        for (TDzialka* s : sections) n->AttachObject(s);
        return n;
    };
    v16::TConnector* stray = node(50, 50, {pipe});
    v16::TConnector* shared = node(300, 0, {pipe, other});
    pipe->StartNode = stray;
    pipe->EndNode = shared;
    other->StartNode = shared;
    const int32_t before = picture->ConnectorsLayer->Count();
    pipe->ResetCalculation();
    pipe->CheckConnections();
    EXPECT_EQ(pipe->StartNode, nullptr);
    EXPECT_EQ(picture->ConnectorsLayer->Count(), before - 1) << "a node that joins nothing goes";
    EXPECT_EQ(pipe->EndNode, shared);
    EXPECT_EQ(other->StartNode, shared);
    EXPECT_EQ(pipe->X, 0) << "not snapped with a node missing";
}

TEST_F(PipeCalc, DiameterChoice)
{
    // A locked pipe above DN 32 goes down to DN 20.
    auto locked = MakeCalcPipe();
    locked->Flags |= gfLocked16;
    locked->Dn = 40;
    locked->PrepareForCalculation();
    EXPECT_EQ(locked->SeriesIndex, 17) << "a locked pipe is of type R";
    locked->SelectDiameter();
    EXPECT_EQ(locked->Dn, 20);
    EXPECT_EQ(locked->DiameterIndex, 2);

    // A run of one series goes on with its child's row without a new choice.
    auto parent = MakeCalcPipe();
    auto child = MakeCalcPipe();
    child->DiameterIndex = 2;
    parent->AddChild(child.get());
    parent->Flow = 0.001;
    parent->SelectDiameter();
    EXPECT_EQ(parent->DiameterIndex, 2);

    // A fixed DN keeps its row.
    auto fixed = MakeCalcPipe();
    fixed->Dn = 15;
    fixed->PrepareForCalculation();
    fixed->Flow = 5.0;
    fixed->SelectDiameter();
    EXPECT_EQ(fixed->DiameterIndex, 0);
    EXPECT_TRUE(project.Messages().empty());
}

TEST_F(PipeCalc, DiameterKeepsToTheRunAboveAndTheCounterpartRun)
{
    // 1 kg/s left alone takes one of the larger rows.
    auto alone = MakeCalcPipe();
    alone->DiameterIndex = PipeNoRow;
    alone->Flow = 1.0;
    alone->SelectDiameter();
    ASSERT_GE(alone->DiameterIndex, 3);

    // Below a pipe of DN 25 fixed by the designer the run keeps DN 25.
    auto fixedParent = MakeCalcPipe();
    fixedParent->Dn = 25;
    fixedParent->PrepareForCalculation();
    auto below = MakeCalcPipe();
    fixedParent->AddChild(below.get());
    below->Parent = fixedParent.get();
    below->DiameterIndex = PipeNoRow;
    below->Flow = 1.0;
    below->SelectDiameter();
    EXPECT_EQ(below->DiameterIndex, 2);

    // The return run allows the two smallest rows only: the supply run's top keeps to them.
    auto supplyTop = MakeCalcPipe();
    auto returnTop = MakeCalcPipe(300, 400, false);
    returnTop->AdmissibleMask = 0x3;
    supplyTop->Partner = returnTop.get();
    returnTop->Partner = supplyTop.get();
    supplyTop->DiameterIndex = PipeNoRow;
    supplyTop->Flow = 1.0;
    supplyTop->SelectDiameter();
    EXPECT_LE(supplyTop->DiameterIndex, 1);
    // A mismatched pairing is no counterpart.
    supplyTop->PartnerMismatch = true;
    supplyTop->DiameterIndex = PipeNoRow;
    supplyTop->SelectDiameter();
    EXPECT_GE(supplyTop->DiameterIndex, 3);
    EXPECT_TRUE(project.Messages().empty());
}

// While the sizes are kept, a supply pipe and its counterpart choose the rows they choose with
// every pipe's sizes worked out afresh, over size masks and fittings of either side; kept sizes
// end with their keeper, and a pipe changed after it is asked anew.
TEST_F(PipeCalc, KeptSizesChooseTheRowsOfSizesWorkedOutAfresh)
{
    // Sizes the fittings can be joined to, by size code (0 for no fitting).
    project.AddCatalogFitting("SMALL", 5)->SizeMask = 0x3;
    project.AddCatalogFitting("LARGE", 5)->SizeMask = 0x1C;
    project.AddCatalogFitting("ANY", 5)->SizeMask = 0xFFFF;
    struct TCase {
        const char* label;
        uint32_t supplyMask, returnMask;
        const char *supplyFitting, *returnFitting;
        double flow;
    };
    const TCase cases[] = {
        {"free", 0x0FFFFFFF, 0x0FFFFFFF, nullptr, nullptr, 1.0},
        {"return masked", 0x0FFFFFFF, 0x3, nullptr, nullptr, 1.0},
        {"supply masked", 0x6, 0x0FFFFFFF, nullptr, nullptr, 0.05},
        {"small fitting on the return", 0x0FFFFFFF, 0x0FFFFFFF, nullptr, "SMALL", 1.0},
        {"large fitting on the supply", 0x0FFFFFFF, 0x0FFFFFFF, "LARGE", nullptr, 0.01},
        {"fittings that share no size", 0x0FFFFFFF, 0x0FFFFFFF, "LARGE", "SMALL", 0.3},
        {"any size", 0x0FFFFFFF, 0x18, "ANY", "ANY", 0.3},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.label);
        auto supply = MakeCalcPipe();
        auto back = MakeCalcPipe(300, 400, false);
        supply->Partner = back.get();
        back->Partner = supply.get();
        supply->AdmissibleMask = c.supplyMask;
        back->AdmissibleMask = c.returnMask;
        if (c.supplyFitting) supply->AddFittingBySymbol(c.supplyFitting);
        if (c.returnFitting) back->AddFittingBySymbol(c.returnFitting);
        supply->Flow = back->Flow = c.flow;
        const auto choose = [&] {
            supply->DiameterIndex = back->DiameterIndex = PipeNoRow;
            supply->SelectDiameter();
            back->SelectDiameter();
            return std::pair{supply->DiameterIndex, back->DiameterIndex};
        };
        const uint32_t supplySizes = supply->AdmissibleSizes(), backSizes = back->AdmissibleSizes();
        const auto afresh = choose();
        const std::vector<int> afreshMessages = project.Messages();
        {
            const TAdmissibleSizesKept kept;
            EXPECT_EQ(choose(), afresh);
            EXPECT_EQ(project.Messages(), afreshMessages);
            EXPECT_EQ(supply->AdmissibleSizes(), supplySizes);
            EXPECT_EQ(back->AdmissibleSizes(), backSizes);
        }
        // After the keeper a changed mask counts.
        back->AdmissibleMask = 0x1;
        const uint32_t changed = back->AdmissibleSizes();
        ASSERT_NE(changed, backSizes);
        {
            const TAdmissibleSizesKept kept;
            EXPECT_EQ(back->AdmissibleSizes(), changed);
        }
    }
    // An inner keeper's end forgets nothing the outer one still keeps; the outer's end forgets.
    auto pipe = MakeCalcPipe();
    pipe->AdmissibleMask = 0x7;
    {
        const TAdmissibleSizesKept outer;
        EXPECT_EQ(pipe->AdmissibleSizes(), 0x7u);
        { const TAdmissibleSizesKept inner; }
        pipe->AdmissibleMask = 0x3;
        EXPECT_EQ(pipe->AdmissibleSizes(), 0x7u) << "kept while the outer keeper lives";
    }
    EXPECT_EQ(pipe->AdmissibleSizes(), 0x3u);
}

// While sizes are kept, the rows a fitting allows are worked out once for a run of pipes asking the
// same: a pipe of another series (the same sizes are other rows there), a fitting of other sizes or
// one sized by row gets its own rows.
TEST_F(PipeCalc, KeptSizesTellSeriesAndFittingsApart)
{
    // The second series names its rows by size codes 2 to 6.
    auto shifted = MakePipeSeries("STAL2", 1,
                                  {{15, 0.0213, 0.016, 0.5},
                                   {20, 0.0269, 0.0216, 0.6},
                                   {25, 0.0337, 0.0273, 0.8},
                                   {32, 0.0424, 0.036, 1.0},
                                   {40, 0.0483, 0.0419, 1.2}});
    for (TPipeRow& row : shifted->Rows) row.Code = static_cast<int16_t>(row.Code + 2);
    project.Holder->SetSlotSeries(1, shifted.get());
    TDKRur* series[] = {project.Series.get(), shifted.get()};
    for (TDKRur* s : series) {
        AddPipeTestFitting(*s->FittingsCatalog, "LARGE", 0x1C);
        AddPipeTestFitting(*s->FittingsCatalog, "WIDE", 0x1E);
        AddPipeTestFitting(*s->FittingsCatalog, "CODES", 0x6);
        // Sized by row: the series' own piece with a plain end.
        TPipeTestFitting* byRow = AddPipeTestFitting(*s->FittingsCatalog, "ROWS", 0x6);
        byRow->PipeSeries = s;
        byRow->InletConnection = 0;
    }
    struct TCase {
        int slot;
        std::vector<const char*> fittings;
        uint32_t sizes;
    };
    const TCase cases[] = {
        {0, {"LARGE"}, 0x1C}, {1, {"LARGE"}, 0x7}, {0, {"LARGE"}, 0x1C}, {0, {"WIDE"}, 0x1E},
        {1, {"ROWS"}, 0x6},   {1, {"CODES"}, 0x1}, {0, {"ROWS"}, 0x6},  {1, {"LARGE", "ROWS"}, 0x6},
        {1, {"WIDE"}, 0x7},   {0, {}, 0x1F},       {1, {"LARGE"}, 0x7},
    };
    std::vector<std::unique_ptr<TPrzewod>> pipes;
    for (const TCase& c : cases) {
        auto pipe = MakeCalcPipe();
        pipe->SeriesIndex = static_cast<uint8_t>(c.slot);
        for (const char* symbol : c.fittings) pipe->AddFittingBySymbol(symbol);
        EXPECT_EQ(pipe->AdmissibleSizes(), c.sizes) << "afresh, case " << pipes.size();
        pipes.push_back(std::move(pipe));
    }
    const TAdmissibleSizesKept kept;
    for (size_t i = 0; i < pipes.size(); ++i) EXPECT_EQ(pipes[i]->AdmissibleSizes(), cases[i].sizes) << "kept, case " << i;
}

// While sizes are kept, a row chosen for one flow is taken again only for the very same question:
// each input, changed where it changes the row (or the volume flow), gets the answer worked out
// afresh, and the first question still gets its own answer afterwards.
TEST_F(PipeCalc, KeptRowChoicesFollowEveryInput)
{
    struct TAsk {
        uint32_t rows = 0x1F;
        int lowest = 0;
        double t = 70, roughness = 0.0001, scale = 0, maxFactor = 1, rMax = 150;
        int highest = 31;
        double mean = 60;
        uint8_t carrier = 0;
    };
    const TDKRur& series = *project.Series;
    const auto ask = [&](const TAsk& a, double flow) {
        CalcMeanTemperature = a.mean;
        if (HeatCarrierKind() != a.carrier) SetHeatCarrier(a.carrier, a.carrier ? 40 : 0);
        const TSizeChoice c = ChooseSize(series, a.rows, a.lowest, flow, a.t, a.roughness, a.scale, a.maxFactor,
                                         a.rMax, a.highest);
        return std::pair{int{c.Row}, std::bit_cast<uint64_t>(c.Volume)};
    };
    struct TCase {
        const char* label;
        std::function<void(TAsk&)> change;
    };
    const TCase cases[] = {
        {"rows", [](TAsk& a) { a.rows = 0x1C; }},
        {"lowest row", [](TAsk& a) { a.lowest = 3; }},
        {"highest row", [](TAsk& a) { a.highest = 1; }},
        {"supply temperature", [](TAsk& a) { a.t = 20; }},
        {"roughness", [](TAsk& a) { a.roughness = 0.003; }},
        {"scale", [](TAsk& a) { a.scale = 0.002; }},
        {"velocity factor", [](TAsk& a) { a.maxFactor = 0.5; }},
        {"unit loss limit", [](TAsk& a) { a.rMax = 60; }},
        {"mean temperature", [](TAsk& a) { a.mean = 5; }},
        {"carrier", [](TAsk& a) { a.carrier = 2; }},
    };
    // The carrier and the mean temperature are set back however the cases end.
    struct TRestore {
        double mean = CalcMeanTemperature;
        ~TRestore()
        {
            SetHeatCarrier(0, 0);
            CalcMeanTemperature = mean;
        }
    } restore;
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.label);
        const TAsk base;
        TAsk changed;
        c.change(changed);
        // A flow at which the changed input gives another answer.
        double flow = 0;
        for (double f = 0.005; f < 3 && !flow; f *= 1.1)
            if (ask(changed, f) != ask(base, f)) flow = f;
        ASSERT_GT(flow, 0) << "no flow tells the inputs apart";
        const auto afreshBase = ask(base, flow), afreshChanged = ask(changed, flow);
        const auto afreshDouble = ask(base, 2 * flow);
        {
            const TAdmissibleSizesKept kept;
            EXPECT_EQ(ask(base, flow), afreshBase);
            EXPECT_EQ(ask(changed, flow), afreshChanged);
            EXPECT_EQ(ask(base, flow), afreshBase);
            EXPECT_EQ(ask(changed, flow), afreshChanged);
            // Another flow is another question.
            EXPECT_EQ(ask(base, 2 * flow), afreshDouble);
        }
    }
}

TEST_F(PipeCalc, ResultAndDataLines)
{
    auto pipe = MakeCalcPipe();
    pipe->Designation = {1, 12};
    pipe->DiameterIndex = 1;
    pipe->CalculatedLength = 2.8;
    pipe->DesignHeat = 1500;
    pipe->Flow = 0.05;
    pipe->Velocity = 0.5;
    pipe->UnitLoss = 120.5;
    pipe->LocalLoss = 300.26;
    pipe->ShownValue = 4500;
    std::string line;
    pipe->GetLineText(0, line);
    EXPECT_EQ(line, "%R П ¦ A ¦ 1   ¦ C     ¦   2.80¦   20¦   1500¦  0.050¦  0.500¦  120.5¦   300.3¦    4500");
    pipe->EnteredLength = 2.5;
    pipe->Dn = 20;
    pipe->InsulationSoundness = static_cast<int16_t>(0x8000);
    pipe->RoomSymbol = "12";
    pipe->BranchCode = 1;
    pipe->BendCode = 0;
    // An unset insulation shows the project's default behind its mark; an own value stands alone.
    TFlatStationSettings& settings = EquipmentData().FlatStations.Settings;
    const int32_t savedDefault = settings.DefaultInsulation;
    const struct {
        int16_t own;
        int32_t projectDefault;
        const char* field;
    } cases[] = {{static_cast<int16_t>(0x8000), 80, "%G  80"},
                 {static_cast<int16_t>(0x8000), 0x7FFFFFFF, "%G    "},
                 {60, 80, "  60"}};
    for (const auto& c : cases) {
        pipe->InsulationSoundness = c.own;
        settings.DefaultInsulation = c.projectDefault;
        pipe->GetDataLine(line);
        EXPECT_EQ(line, std::string("%R П ¦ A ¦1   ¦C    ¦") + c.field + "¦  20¦   2.50¦      12¦ TRO  ¦%PДУГА   ");
    }
    settings.DefaultInsulation = savedDefault;
}

TEST_F(PipeCalc, AResultVariantsLabelShowsTheSizeOfTheChosenRow)
{
    auto pipe = MakeCalcPipe();
    pipe->IsResult = true;
    pipe->TypeLetter = 'A';
    pipe->Dn = 15;
    pipe->DesignHeat = 1500;
    project.Doc->LabelMasks[PipeResultLabelMask] = 2 | 4 | 8;
    struct {
        uint8_t Series, Row;
        const char* Type;
    } const cases[] = {{0, 2, "dn 25 A"}, {0, 4, "dn 40 A"}, {5, 2, "dn  A"}};
    for (const auto& c : cases) {
        pipe->SeriesIndex = c.Series;
        pipe->DiameterIndex = c.Row;
        std::string number, type, flow;
        pipe->GetLabelTexts(number, type, flow);
        EXPECT_EQ(type, c.Type) << "series " << int(c.Series) << " row " << int(c.Row);
        EXPECT_EQ(flow, " Q 1500");
    }
}

TEST_F(PipeCalc, ReturnSectionListsItsFittingsFromTheFarEnd)
{
    project.AddCatalogFitting("PIERWSZY", 5, 4 | 0x200);
    project.AddCatalogFitting("DRUGI", 6, 4 | 0x200);
    for (bool supply : {true, false}) {
        auto pipe = MakeCalcPipe(300, 400, supply);
        pipe->Designation = {1, supply ? 12 : -12};
        project.Place(*pipe, "PIERWSZY");
        project.Place(*pipe, "DRUGI");
        pipe->FillFittingList();
        ASSERT_EQ(pipe->LineCount(), 3);
        std::string first, second;
        pipe->GetLineText(1, first);
        pipe->GetLineText(2, second);
        const bool inOrder = first.find("PIERWSZY") != std::string::npos && second.find("DRUGI") != std::string::npos;
        const bool reversed = first.find("DRUGI") != std::string::npos && second.find("PIERWSZY") != std::string::npos;
        EXPECT_TRUE(supply ? inOrder : reversed) << first << " / " << second;
        PipeResultsHideFittings = true;
        EXPECT_EQ(pipe->LineCount(), 1);
        PipeResultsHideFittings = false;
    }
}

TEST_F(PipeCalc, BillOfMaterialsAndSettings)
{
    project.AddCatalogFitting("NASTAWA", 31);
    project.AddCatalogFitting("KOLANO", 5);
    auto pipe = MakeCalcPipe();
    pipe->DiameterIndex = 1;
    pipe->CalculatedLength = 2.8;
    project.Place(*pipe, "NASTAWA");
    project.Place(*pipe, "KOLANO");
    pipe->FillFittingList();
    pipe->AddFittingBySymbol(" KOLANO ");
    TMaterialy materials;
    TWyniki results;
    pipe->AddToMaterials(materials, results);
    ASSERT_EQ(materials.Pipes->GetCount(), 1);
    const auto& length = *static_cast<TMRury*>(materials.Pipes->At(0));
    EXPECT_EQ(length.Series, 0);
    EXPECT_EQ(length.Size, 1);
    EXPECT_EQ(length.Length, 2.8);
    ASSERT_EQ(materials.Fittings->GetCount(), 1) << "placed fittings are counted with the drawing";
    const auto& fitting = *static_cast<TMDzt*>(materials.Fittings->At(0));
    EXPECT_EQ(fitting.Item->GetSymbol(), "KOLANO");
    EXPECT_EQ(fitting.Parameter, -1e17);
    ASSERT_EQ(results.Settings.size(), 1u);
    EXPECT_EQ(results.Settings[0].Item->GetSymbol(), "NASTAWA");

    pipe->Flags |= gfLocked16;
    TMaterialy none;
    pipe->AddToMaterials(none, results);
    EXPECT_EQ(none.Pipes->GetCount(), 0);
}

TEST_F(PipeCalc, VelocityAndUnitLossWarnings)
{
    // DN 15: 0.016 m inside, velocities 0.1 to 0.5 m/s; m³/h for a velocity.
    const double area = 3.14159265358979 / 4 * 0.016 * 0.016;
    auto perHour = [&](double velocity) { return velocity * area * 3600; };
    struct Case {
        const char* What;
        uint8_t Kind;
        double Velocity;
        std::vector<int> Messages;
    } cases[] = {
        {"too slow", 58, 0.05, {57023}},
        {"within the row's limits", 58, 0.3, {}},
        {"too fast and too steep", 58, 1.8, {59178, 59180}},
        {"a bypass may run up to 2 m/s", 75, 1.8, {}},
        {"a bypass above 2 m/s", 75, 2.5, {59178}},
    };
    TLayer16* layer = project.Doc->Picture(0)->TypedLayer(hvlayer::SupplyPipes);
    for (const Case& c : cases) {
        auto* pipe = new TPrzewodZ(0, 0, 300, 0);
        layer->AddObject(pipe);
        pipe->ResetCalculation();
        pipe->ObjectKind = c.Kind;
        pipe->SeriesIndex = 0;
        pipe->DiameterIndex = 0;
        pipe->FInletTemperature = 70;
        pipe->VolumeFlow = perHour(c.Velocity);
        pipe->ComputeResultValues();
        EXPECT_NEAR(pipe->Velocity, c.Velocity, 1e-6) << c.What;
        EXPECT_EQ(pipe->ResultDn, 15) << c.What;
        EXPECT_EQ(project.Messages(), c.Messages) << c.What;
        delete pipe;
    }
    // Off the installation picture the pipe carries no result values.
    auto loose = MakeCalcPipe();
    loose->DiameterIndex = 0;
    loose->VolumeFlow = perHour(1.8);
    loose->ComputeResultValues();
    EXPECT_EQ(loose->ResultDn, static_cast<int16_t>(0x8000));
    EXPECT_EQ(loose->Velocity, -1e17);
    EXPECT_TRUE(project.Messages().empty());
}

TEST_F(PipeCalc, PressureLossStoresTheFittingsKv)
{
    auto pipe = MakeCalcPipe();
    pipe->DiameterIndex = 1;
    pipe->CalculatedLength = 0;
    pipe->FInletTemperature = 70;
    pipe->VolumeFlow = 1.0;
    project.Place(*pipe, "KV=2");
    pipe->FillFittingList();
    EXPECT_NEAR(pipe->PressureLoss(), 100000 * 0.25, 1e-6);
    EXPECT_DOUBLE_EQ(pipe->FittingsKvValue, 2);
    pipe->CalculatedLength = 10;
    EXPECT_GT(pipe->PressureLoss(), 100000 * 0.25) << "the pipe's own friction on top";
}

TEST_F(PipeCalc, WaterVolumeOfTheChosenRow)
{
    auto pipe = MakeCalcPipe();
    pipe->CalculatedLength = 10;
    EXPECT_EQ(pipe->WaterVolume(), 0) << "no row chosen yet";
    pipe->DiameterIndex = 0;
    EXPECT_NEAR(pipe->WaterVolume(), 3.14159265 / 4 * 0.016 * 0.016 * 10 * 1000, 1e-6);
}

TEST_F(PipeCalc, HeatLossFollowsEveryInputOfThePipe)
{
    const double meanBefore = CalcMeanTemperature, heatBefore = CalcSpecificHeat;
    CalcMeanTemperature = 70;
    CalcSpecificHeat = HeatCarrierSpecificHeat(70);
    project.Series->Emission = {8.0, 0.9, 0.25, 9.0, 0.9, 0.25};
    TPom room;
    room.DesignTemperature = 20;
    auto pipe = MakeCalcPipe();
    pipe->Room = &room;
    pipe->DiameterIndex = 1;
    pipe->CalculatedLength = 10;
    pipe->FHeightDifference = 4;
    pipe->Flow = 0.05;
    pipe->SetInletTemperature(80);
    // Each step changes one thing the pipe's emission is worked out from, in the pipe, its room,
    // its series or the run, as the calculation's passes and the designer do.
    struct {
        const char* Case;
        std::function<void()> Change;
    } steps[] = {
        {"first pass", [] {}},
        {"another flow", [&] { pipe->Flow = 0.08; }},
        {"a warmer water", [&] { pipe->SetInletTemperature(85); }},
        {"a warmer room", [&] { room.DesignTemperature = 24; }},
        {"a longer pipe", [&] { pipe->CalculatedLength = 12; }},
        {"more of it vertical", [&] { pipe->FHeightDifference = -7; }},
        {"insulated", [&] { pipe->InsulationSoundness = 40; }},
        {"another row", [&] { pipe->DiameterIndex = 2; }},
        {"the row's outside changed in place", [&] { project.Series->Rows[2].OuterDiameter = 0.036; }},
        {"another vertical constant", [&] { project.Series->Emission[0] = 8.5; }},
        {"another horizontal exponent", [&] { project.Series->Emission[5] = 0.3; }},
        {"another specific heat of the run", [] { CalcSpecificHeat = 4190; }},
        {"a glycol's specific heat", [] { CalcSpecificHeat = 3600; }},
    };
    double before = 0;
    for (const auto& step : steps) {
        step.Change();
        // The series' own answer, which keeps nothing per pipe.
        const double expected =
            project.Series->HeatEmission(pipe->DiameterIndex, pipe->GetInsulationSoundness(), pipe->InletTemperature(),
                                         room.DesignTemperature, pipe->Flow, pipe->CalculatedLength,
                                         pipe->HeightDifference());
        ASSERT_GT(expected, 0) << step.Case;
        for (int pass = 0; pass < 2; ++pass) {
            pipe->CalculateHeatLoss();
            EXPECT_EQ(pipe->HeatGain, expected) << step.Case << ", pass " << pass + 1;
        }
        // Each change moves the emission, so an answer kept from the step before would show.
        EXPECT_NE(expected, before) << step.Case;
        before = expected;
    }
    pipe->SetInletTemperature(15);
    pipe->CalculateHeatLoss();
    EXPECT_EQ(pipe->HeatGain, 0) << "water colder than the room";
    CalcMeanTemperature = meanBefore;
    CalcSpecificHeat = heatBefore;
}

}  // namespace
