// The floor heater and its plan area in a results file: the results record the heater writes, the
// result objects read from it (older files, heaters without border zone, records cut short), and a
// results picture whose plan area finds its heater again.
#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "RecordBytes.h"
#include "drawing16/BasgrobjShapes.h"
#include "drawing16/Layer16.h"
#include "foundation/EmptyValues.h"
#include "foundation/HvFileStream.h"
#include "foundation/ObjStream16.h"
#include "foundation/StreamValues16.h"
#include "model/GrzPodl.h"
#include "model/HvVectPicture.h"
#include "model/WGrzPodl.h"
#include "platform/rtl/Exceptions.h"

namespace {

const char* const FhrAreaLayer = "Grzejniki podłogowe rzuty";

// Sets the results file's version index for one test and puts the newest back.
struct FhrResultsVersion {
    explicit FhrResultsVersion(uint8_t index) { SetFileVersionIndex16(ResultsFileTable16, index); }
    ~FhrResultsVersion() { SetFileVersionIndex16(ResultsFileTable16, 0); }
};

// A designed heater: every value a power of two apart from the ones a 6-byte real keeps exactly.
void FhrDesigned(TGrzPodl& h)
{
    h.Id = 40;
    h.ObjectNumber = 7;
    h.Designation = {2, 12};
    h.ConstructionSymbol = "P1";
    h.SharePercent = 100;
    h.DesignCooling = 8;
    h.GivenSpacing = 0.2;
    h.RoomSymbol = "11";
    h.RoomName = "11";
    h.WaterVelocity = 0.25;
    h.DiameterIndex = 3;
    h.PressureLossValue = 1500;
    h.CalcValues[0] = 300;
    h.CalcValues[1] = 40;
    h.Flow = 0.0625;
    h.CalcFlow = 0.125;
    h.SetInletTemperature(45);
    h.EndTemperature = 37;
    h.SurfaceTemp = 27.5;
    h.SurfaceTempBelow = 18.5;
    h.BorderSurfaceTemp = 31.5;
    h.BorderSurfaceTempBelow = 19;
    h.HeatFluxUp = 80;
    h.HeatFluxDown = 12;
    h.BorderHeatFluxUp = 120;
    h.BorderHeatFluxDown = 15;
    h.RoomTemperature = 20;
    h.TemperatureBelow = 16;
    h.HeatOutput = 1000;
    h.Spacing = 0.25;
    h.BorderSpacing = 0.125;
    h.Area = 12;
    h.BorderArea = 2;
    h.LoopLength = 56;
    h.BorderLoopLength = 16;
}

// The results record after the heater's record, field by field as the results reader takes it;
// rooms as numbers write 37 ("11").
void FhrResultsPart(TObjectStream16& s, bool numericRooms)
{
    const auto room = [&] {
        if (numericRooms)
            WriteValue16<int32_t>(s, 37);
        else
            s.WriteShortStr("11");
    };
    WriteReal48Value16(s, 0.25);
    WriteValue16<uint8_t>(s, 3);
    for (double v : {1500.0, 300.0, 40.0, 0.0625, 0.125, 45.0, 8.0}) WriteReal48Value16(s, v);
    room();
    for (double v : {27.5, 18.5, 31.5, 19.0, 80.0, 12.0, 120.0, 15.0, 20.0, 16.0, 1000.0, 0.25, 0.125, 12.0, 2.0, 56.0,
                     16.0})
        WriteReal48Value16(s, v);
    room();
}

std::vector<uint8_t> FhrExpectedRecord(TGrzPodl& h, bool numericRooms)
{
    TObjectStream16 s;
    WriteValue16<uint16_t>(s, TWGrzPodl::ClassCode);
    h.TGrzPodl0::Store(s);
    FhrResultsPart(s, numericRooms);
    return RecordBytes(s);
}

void FhrExpectDesigned(const TWGrzPodl& w)
{
    EXPECT_TRUE(w.IsResult);
    EXPECT_EQ(w.ObjectKind, TGrzPodl::Kind);
    EXPECT_EQ(w.Id, 40);
    EXPECT_EQ(w.ObjectNumber, 7);
    EXPECT_EQ(w.ConstructionSymbol, "P1");
    EXPECT_EQ(w.SharePercent, 100);
    EXPECT_EQ(w.WaterVelocity, 0.25);
    EXPECT_EQ(w.DiameterIndex, 3);
    EXPECT_EQ(w.PressureLossValue, 1500);
    EXPECT_EQ(w.PressureExcess(), 300);
    EXPECT_EQ(w.CalcValues[1], 40);
    EXPECT_EQ(w.Flow, 0.0625);
    EXPECT_EQ(w.CalcFlow, 0.125);
    EXPECT_EQ(w.FInletTemperature, 45);
    EXPECT_EQ(w.WaterCooling, 8);
    EXPECT_EQ(w.EndTemperature, 37);
    EXPECT_EQ(w.RoomName, "11");
    const double heat[] = {w.SurfaceTemp,      w.SurfaceTempBelow,   w.BorderSurfaceTemp, w.BorderSurfaceTempBelow,
                           w.HeatFluxUp,       w.HeatFluxDown,       w.BorderHeatFluxUp,  w.BorderHeatFluxDown,
                           w.RoomTemperature,  w.TemperatureBelow,   w.HeatOutput,        w.Spacing,
                           w.BorderSpacing,    w.Area,               w.BorderArea,        w.LoopLength,
                           w.BorderLoopLength};
    const double expected[] = {27.5, 18.5, 31.5, 19, 80, 12, 120, 15, 20, 16, 1000, 0.25, 0.125, 12, 2, 56, 16};
    for (size_t i = 0; i < std::size(expected); ++i) EXPECT_EQ(heat[i], expected[i]) << i;
    EXPECT_EQ(w.RequiredHeat, EmptyReal);
    EXPECT_EQ(w.GainsShare, EmptyReal);
}

} // namespace

// The heater's results record as the results file holds it, read back as the result heater with
// every value; the result heater saved again gives the same bytes.
TEST(FloorHeaterResults, RecordReadsBackAndWritesTheSameBytes)
{
    TGrzPodl h(100, 300);
    FhrDesigned(h);
    TObjectStream16 written;
    written.PutResults(h);
    const std::vector<uint8_t> bytes = RecordBytes(written);
    ASSERT_EQ(bytes, FhrExpectedRecord(h, false));
    EXPECT_EQ(h.WaterCooling, 8) << "the cooling written is inlet minus outlet";

    int64_t left = -1;
    auto read = ReadRecord(bytes, left);
    EXPECT_EQ(left, 0) << "the whole record is read";
    auto* back = dynamic_cast<TWGrzPodl*>(read.get());
    ASSERT_NE(back, nullptr);
    FhrExpectDesigned(*back);
    EXPECT_EQ(back->OutletTemperature(), 37);

    TObjectStream16 again;
    again.Put(*back);
    EXPECT_EQ(RecordBytes(again), bytes);
}

// Results files before 3.60 hold both room symbols as numbers.
TEST(FloorHeaterResults, OlderFilesHoldTheRoomsAsNumbers)
{
    TGrzPodl h(100, 300);
    FhrDesigned(h);
    FhrResultsVersion version(3);
    int64_t left = -1;
    auto read = ReadRecord(FhrExpectedRecord(h, true), left);
    EXPECT_EQ(left, 0);
    auto* back = dynamic_cast<TWGrzPodl*>(read.get());
    ASSERT_NE(back, nullptr);
    FhrExpectDesigned(*back);
}

// Below 0.0001 m2 of border area the heater has no border zone: its area, length and spacing
// are empty, whatever the file held.
TEST(FloorHeaterResults, NoBorderZoneLeavesItsValuesEmpty)
{
    struct Case {
        double BorderArea;
        bool Kept;
    };
    for (const Case& c : {Case{2, true}, Case{0.0002, true}, Case{0.00005, false}, Case{0, false},
                          Case{EmptyReal, false}}) {
        SCOPED_TRACE(c.BorderArea);
        TGrzPodl h(100, 300);
        FhrDesigned(h);
        h.BorderArea = c.BorderArea;
        TObjectStream16 written;
        written.PutResults(h);
        int64_t left = -1;
        auto read = ReadRecord(RecordBytes(written), left);
        auto* back = dynamic_cast<TWGrzPodl*>(read.get());
        ASSERT_NE(back, nullptr);
        if (c.Kept) {
            EXPECT_NEAR(back->BorderArea, c.BorderArea, 1e-12);
            EXPECT_EQ(back->BorderLoopLength, 16);
            EXPECT_EQ(back->BorderSpacing, 0.125);
        } else {
            EXPECT_EQ(back->BorderArea, EmptyReal);
            EXPECT_EQ(back->BorderLoopLength, EmptyReal);
            EXPECT_EQ(back->BorderSpacing, EmptyReal);
        }
        EXPECT_EQ(back->Area, 12) << "the total area stays";
    }
}

// A result heater's or plan area's record cut anywhere short of its end raises the stream's read
// error; so does a room symbol whose length runs past the end.
TEST(FloorHeaterResults, RecordsCutShortRaise)
{
    TGrzPodl h(100, 300);
    FhrDesigned(h);
    TGrzPodlRzut area(0, 0, 300, 200);
    area.LeftBorderWidth = 20;
    area.SetLinkedObject(&h);
    std::vector<std::vector<uint8_t>> records;
    for (TGraphObject16* obj : {static_cast<TGraphObject16*>(&h), static_cast<TGraphObject16*>(&area)}) {
        TObjectStream16 s;
        s.PutResults(*obj);
        records.push_back(RecordBytes(s));
    }
    area.SetLinkedObject(nullptr);
    ASSERT_EQ(records[1][0] | records[1][1] << 8, TWGrzPodlRzut::ClassCode);
    for (const std::vector<uint8_t>& bytes : records) {
        SCOPED_TRACE(bytes[0] | bytes[1] << 8);
        for (size_t n = 2; n < bytes.size(); ++n) {
            int64_t left = 0;
            EXPECT_THROW(ReadRecord(std::vector<uint8_t>(bytes.begin(), bytes.begin() + std::ptrdiff_t(n)), left),
                         EReadError)
                << n;
        }
    }
    // The last room symbol claims 200 characters.
    std::vector<uint8_t> bytes = records[0];
    bytes[bytes.size() - 3] = 200;
    int64_t left = 0;
    EXPECT_THROW(ReadRecord(bytes, left), EReadError);
}

// A picture written as results and read back: the plan area and the heater are result objects
// linked both ways, the area lays its loop out at the spacings the heater used, and ids that name
// nothing or no heater leave the area unlinked. Saved again, the picture gives the same bytes.
TEST(FloorHeaterResults, PlanAreaFindsItsHeaterOnTheResultsPicture)
{
    THvVectPicture made(nullptr);
    made.NameStr = "RR 1";
    auto* heater = new TGrzPodl(300, 100);
    FhrDesigned(*heater);
    made.TypedLayer(hvlayer::FloorHeating)->AddObject(heater);
    auto* area = new TGrzPodlRzut(600, 600, 900, 800);
    made.TypedLayer(FhrAreaLayer)->AddObject(area);
    area->SetLinkedObject(heater);
    made.GetLayer(0)->AddObject(new v16::TLineObject(0, 0, 100, 0));
    TObjectStream16 s;
    NextObjectId = 0;
    made.StoreResults(s);
    s.SetPosition(0);
    auto read = THvVectPicture::Load(nullptr, s);
    ASSERT_TRUE(read);
    read->AfterLoad();
    TLayer16* heaters = read->TypedLayer(hvlayer::FloorHeating);
    TLayer16* areas = read->TypedLayer(FhrAreaLayer);
    ASSERT_EQ(heaters->Count(), 1);
    ASSERT_EQ(areas->Count(), 1);
    auto* w = dynamic_cast<TWGrzPodl*>(heaters->At(0));
    auto* wa = dynamic_cast<TWGrzPodlRzut*>(areas->At(0));
    ASSERT_TRUE(w && wa);
    EXPECT_EQ(wa->LinkedObject, w);
    EXPECT_EQ(w->LinkedObject, wa);
    EXPECT_EQ(wa->UseCalculatedSpacing, 1);
    wa->RefreshSpacing();
    EXPECT_EQ(wa->PlanSpacing, 0.25) << "the spacing used, not the one given";
    EXPECT_EQ(wa->PlanBorderSpacing, 0.125);

    TObjectStream16 first;
    NextObjectId = 0;
    read->Store(first);
    const std::vector<uint8_t> firstBytes = RecordBytes(first);
    first.SetPosition(0);
    auto again = THvVectPicture::Load(nullptr, first);
    ASSERT_TRUE(again);
    again->AfterLoad();
    TObjectStream16 second;
    NextObjectId = 0;
    again->Store(second);
    EXPECT_EQ(RecordBytes(second), firstBytes);

    const int32_t lineId = read->GetLayer(0)->At(0)->Id;
    for (int32_t id : {-1, 99999, lineId}) {
        auto* other = new TWGrzPodlRzut;
        areas->AddObject(other);
        other->LinkedId = id;
        other->ResolveLinks();
        EXPECT_EQ(other->LinkedObject, nullptr) << id;
    }
}
