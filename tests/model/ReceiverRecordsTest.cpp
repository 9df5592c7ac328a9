// Records of the receivers and the equipment: radiators and their plan symbols, floor heaters and
// their plan areas, mixing systems and the equipment drawn as one, other receivers, flat stations
// and hot-water tanks. Their bytes, reading them back, older files, records cut short, and the
// links a read picture and a read project give back.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <typeinfo>
#include <memory>
#include <string>
#include <vector>

#include "common/TestUtil.h"
#include "drawing16/GraphCon.h"
#include "drawing16/Layer16.h"
#include "foundation/HvFileStream.h"
#include "foundation/ObjStream16.h"
#include "model/Dane.h"
#include "model/FlatStation.h"
#include "model/Grzejnik.h"
#include "model/GrzPodl.h"
#include "model/GrzRzut.h"
#include "model/HotWaterTank.h"
#include "model/HvVectPicture.h"
#include "model/OdbInny.h"
#include "model/Zmiesz.h"
#include "platform/rtl/Exceptions.h"

namespace {

std::vector<uint8_t> RcvBytes(TObjectStream16& s)
{
    std::vector<uint8_t> bytes(static_cast<size_t>(s.GetSize()));
    s.SetPosition(0);
    if (!bytes.empty()) s.ReadBuffer(bytes.data(), static_cast<int32_t>(bytes.size()));
    return bytes;
}

std::vector<uint8_t> RcvFromHex(const std::string& hex)
{
    std::vector<uint8_t> bytes;
    for (size_t i = 0; i + 1 < hex.size(); i += 3)
        bytes.push_back(static_cast<uint8_t>(std::stoul(hex.substr(i, 2), nullptr, 16)));
    return bytes;
}

std::unique_ptr<TStreamableObject16> RcvRead(const std::string& hex)
{
    TObjectStream16 s;
    const std::vector<uint8_t> bytes = RcvFromHex(hex);
    s.WriteBuffer(bytes.data(), static_cast<int32_t>(bytes.size()));
    s.SetPosition(0);
    auto obj = s.Get();
    EXPECT_EQ(s.Remaining(), 0) << "the whole record is read";
    return obj;
}

// Sets the project file's version index for one test and puts the newest back.
struct RcvVersionScope {
    explicit RcvVersionScope(uint8_t index) { SetFileVersionIndex16(ProjectFileTable16, index); }
    ~RcvVersionScope() { SetFileVersionIndex16(ProjectFileTable16, 0); }
};

// Every object of the table: id 5, no group, style 3, at (10, 20); lines and rectangles span
// (300, -2); sections are element 7 with designation 2/12.
void RcvFillGraph(TGraphObject16& g)
{
    g.Id = 5;
    g.ObjectSubtype = 3;
    g.X = 10;
    g.Y = 20;
    g.Flags = 0;
}

void RcvFillLine(v16::TLineObject& l)
{
    RcvFillGraph(l);
    l.SetGeometry(10, 20, 300, -2);
}

void RcvFillSection(TDzialka& d)
{
    RcvFillLine(d);
    d.ObjectNumber = 7;
    d.Designation = {2, 12};
}

const char* const RcvPointHex = "05 00 00 00 FF FF 03 0A 00 00 00 14 00 00 00 00 00";
const std::string RcvLineHex = std::string(RcvPointHex) + " 2C 01 00 00 FE FF FF FF";
const std::string RcvSectionHex = RcvLineHex + " 07 00 00 00 FF FF FF FF FF FF FF FF 02 00 0C 00 00 00";
const char* const RcvEmpty48 = "B9 C5 2E BC A2 B1";

std::unique_ptr<TGrzejnik> RcvRadiator()
{
    auto r = std::make_unique<TGrzejnik>(0, 0);
    RcvFillSection(*r);
    r->Symbol = "C22";
    r->Size = 10;
    r->SharePercent = 100;
    r->PlacementCoef = 1;
    r->ShieldingCoef = 1.25;
    r->MaxLength = 2.5;
    r->RoomSymbol = "2T";
    r->Beta = 0.5;
    r->SizeInMetres = 1;
    r->Mirrored = 1;
    r->SupplyPosition = 3;
    r->ReturnPosition = 7;
    return r;
}
const char* const RcvRadiatorData = "03 00 43 32 32 84 00 00 00 00 20 87 00 00 00 00 48 81 00 00 00 00 00 "
                                    "81 00 00 00 00 20 82 00 00 00 00 20 02 32 54 80 00 00 00 00 00 01 01 03 07";

std::unique_ptr<TGrzPodl> RcvFloorHeater()
{
    auto f = std::make_unique<TGrzPodl>(0, 0);
    RcvFillSection(*f);
    f->ConstructionSymbol = "P1";
    f->SharePercent = 100;
    f->DesignCooling = 8;
    f->GivenSpacing = 0.2;
    f->GivenBorderSpacing = 0.125;
    f->TotalArea = 12;
    f->GivenBorderArea = 2;
    f->LoopDiameter = 16;
    f->RoomSymbol = "11";
    f->SpareTexts[6] = "X";
    return f;
}
const char* const RcvFloorData = "02 00 50 31 87 00 00 00 00 48 84 00 00 00 00 00 7E CD CC CC CC 4C "
                                 "7E 00 00 00 00 00 84 00 00 00 00 40 82 00 00 00 00 00 10 00 02 31 31 00 "
                                 "00 00 00 00 00 00 01 58";

std::unique_ptr<TGrzPodlRzut> RcvFloorArea()
{
    auto a = std::make_unique<TGrzPodlRzut>(0, 0, 1, 1);
    RcvFillLine(*a);
    a->LeftBorderWidth = 10;
    a->RightBorderWidth = 20;
    a->BottomBorderWidth = 5;
    a->InletOffsetX = 300;
    a->TextOffsetX = 150;
    a->TextOffsetY = -1;
    return a;
}
const char* const RcvFloorAreaData = "FF FF FF FF 0A 00 14 00 00 00 05 00 2C 01 00 00 00 00 00 00 "
                                     "96 00 00 00 FF FF FF FF";

// A mixing system's values; equipment adds its own after them.
template <class T>
std::unique_ptr<T> RcvMixing()
{
    auto m = std::make_unique<T>(0, 0);
    RcvFillLine(*m);
    m->SupplyOffset = 10;
    m->ReturnOffset = 0;
    m->VesselLength = 30;
    m->Rotated = 1;
    m->TZmiesz = 55;
    m->dPpomp = EmptyReal;
    m->G1 = 0.5;
    m->G2 = 1.5;
    m->TZmieszDane = 60;
    m->D_dPpump = 20;
    return m;
}
const std::string RcvMixingHead = "0A 00 00 00 00 00 00 00 1E 00 00 00 01 FF FF FF FF FF FF FF FF FF FF FF FF "
                                  "FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF 86 00 00 00 00 5C";
const std::string RcvMixingTail = "80 00 00 00 00 00 81 00 00 00 00 40 86 00 00 00 00 70 85 00 00 00 00 20";
const std::string RcvMixingData = RcvMixingHead + " " + RcvEmpty48 + " " + RcvMixingTail;

std::unique_ptr<TOdbInny> RcvOther()
{
    auto o = std::make_unique<TOdbInny>(0, 0);
    RcvFillSection(*o);
    o->Description = "AB";
    o->HeatOutput = 1500;
    o->DesignCooling = 20;
    o->Resistance = 2000;
    o->Capacity = 12;
    o->Mirrored = 1;
    o->SupplyPosition = 1;
    o->ReturnPosition = 2;
    o->TextX = 15;
    o->TextY = -10;
    o->DisplaySymbol = "S";
    o->CatSymbol = "K";
    return o;
}
const char* const RcvOtherData = "02 00 41 42 DC 05 00 00 14 B9 C5 2E BC A2 B1 D0 07 00 00 0C 00 01 01 02 "
                                 "0F 00 00 00 F6 FF FF FF 01 00 53 00 00 00 00 01 00 4B";

std::unique_ptr<TFlatStation> RcvStation()
{
    auto f = std::make_unique<TFlatStation>(0, 0);
    RcvFillSection(*f);
    f->Symbol = "FS1";
    f->Tmix = 45;
    f->D_QHW_lmin = 12.5;
    f->D_SymbolPumpHv = "P";
    return f;
}
const char* const RcvStationData = "03 00 46 53 31 FF FF FF FF FF FF FF FF 00 00 A0 D8 85 57 34 76 C3 "
                                   "00 00 00 00 00 80 46 40 00 00 00 00 00 00 29 40 01 00 50 00 00";

std::unique_ptr<TGrzRzut> RcvPlanSymbol()
{
    auto p = std::make_unique<TGrzRzut>(0, 0);
    RcvFillGraph(*p);
    p->HalfLength = 60;
    p->Angle = 0.5;
    p->MarkSide = 32;
    p->TextPosition = 2;
    return p;
}

void RcvExpectRecordsEqual(TStreamableObject16& written, TStreamableObject16& read)
{
    TObjectStream16 a, b;
    a.Put(written);
    b.Put(read);
    EXPECT_EQ(HexBytes(RcvBytes(b)), HexBytes(RcvBytes(a)));
}

} // namespace

// A copy carries the designer's data: written after the fields a copy starts afresh (id,
// element number, designation, calculated values) are set as the original's, it gives the
// original's bytes.
TEST(ReceiverRecords, CopiesCarryTheDesignersData)
{
    struct Case {
        const char* What;
        std::function<std::unique_ptr<TGraphObject16>()> Make;
        std::function<void(TGraphObject16&)> SetAfresh;
    };
    const auto section = [](TGraphObject16& g) {
        auto& d = dynamic_cast<TDzialka&>(g);
        d.ObjectNumber = 7;
        d.Designation = {2, 12};
    };
    const auto mixing = [](TGraphObject16& g) {
        auto& m = dynamic_cast<TZmieszObject&>(g);
        m.TZmiesz = 55;
        m.G1 = 0.5;
        m.G2 = 1.5;
    };
    const Case cases[] = {
        {"radiator", [] { return RcvRadiator(); },
         [&](TGraphObject16& g) {
             section(g);
             auto& r = dynamic_cast<TGrzejnik&>(g);
             r.SupplyPosition = 3;
             r.ReturnPosition = 7;
         }},
        {"floor heater", [] { return RcvFloorHeater(); },
         [&](TGraphObject16& g) {
             section(g);
             dynamic_cast<TGrzPodl&>(g).DesignCooling = 8;
         }},
        {"floor-heating plan area", [] { return RcvFloorArea(); }, [](TGraphObject16&) {}},
        {"mixing system", [] { return RcvMixing<TZmieszObject>(); }, mixing},
        {"pump module",
         [] {
             auto p = RcvMixing<TPumpModuleObject>();
             p->Symbol = "PM";
             p->D_SymbolPump = "P2";
             return p;
         },
         mixing},
        {"heat buffer",
         [] {
             auto b = RcvMixing<THeatBufferObject>();
             b->D_Size = "200";
             return b;
         },
         mixing},
        {"other receiver", [] { return RcvOther(); },
         [&](TGraphObject16& g) {
             section(g);
             auto& o = dynamic_cast<TOdbInny&>(g);
             o.SupplyPosition = 1;
             o.ReturnPosition = 2;
         }},
        {"flat station", [] { return RcvStation(); }, section},
        {"radiator plan symbol", [] { return RcvPlanSymbol(); }, [](TGraphObject16&) {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        auto original = c.Make();
        TGraphObject16* copy = nullptr;
        original->CopyTo(nullptr, nullptr, copy);
        ASSERT_NE(copy, nullptr);
        std::unique_ptr<TGraphObject16> owned(copy);
        const TGraphObject16& copyRef = *copy;
        const TGraphObject16& originalRef = *original;
        EXPECT_EQ(typeid(copyRef), typeid(originalRef));
        copy->Id = original->Id;
        c.SetAfresh(*copy);
        RcvExpectRecordsEqual(*original, *copy);
    }
}

// Each class's record from given values: its code, its base's record and its own fields, in the
// order and widths the file has; read back, it is the same object and writes the same bytes.
TEST(ReceiverRecords, RecordsByteByByte)
{
    struct Case {
        const char* What;
        std::function<std::unique_ptr<TGraphObject16>()> Make;
        std::string Expected;
        uint8_t Kind;
    };
    const Case cases[] = {
        {"radiator", [] { return RcvRadiator(); }, "25 03 " + RcvSectionHex + " " + RcvRadiatorData, 60},
        {"floor heater", [] { return RcvFloorHeater(); }, "32 03 " + RcvSectionHex + " " + RcvFloorData, 68},
        {"floor-heating plan area", [] { return RcvFloorArea(); },
         "35 03 " + RcvLineHex + " " + RcvFloorAreaData, 102},
        {"mixing system", [] { return RcvMixing<TZmieszObject>(); }, "36 03 " + RcvLineHex + " " + RcvMixingData,
         69},
        {"low-loss header: the flow ratio in the pump pressure's place",
         [] {
             auto h = RcvMixing<TLowLossHeaderObject>();
             h->dPpomp = 99;
             h->D_PrimLowLossHeaderMInc = 1.25;
             h->Symbol = "LLH";
             return h;
         },
         "65 03 " + RcvLineHex + " " + RcvMixingHead + " 81 00 00 00 00 20 " + RcvMixingTail +
             " 03 00 4C 4C 48 00 00",
         79},
        {"heat buffer",
         [] {
             auto b = RcvMixing<THeatBufferObject>();
             b->Symbol = "HB";
             b->D_Size = "200";
             return b;
         },
         "66 03 " + RcvLineHex + " " + RcvMixingData + " 02 00 48 42 03 00 32 30 30", 80},
        {"pump module",
         [] {
             auto p = RcvMixing<TPumpModuleObject>();
             p->Symbol = "PM";
             return p;
         },
         "67 03 " + RcvLineHex + " " + RcvMixingData + " 02 00 50 4D 00 00", 81},
        {"other receiver", [] { return RcvOther(); }, "2F 03 " + RcvSectionHex + " " + RcvOtherData, 61},
        {"flat station", [] { return RcvStation(); }, "62 03 " + RcvSectionHex + " " + RcvStationData, 73},
        {"hot-water tank",
         [] {
             auto t = std::make_unique<THotWaterTank>(0, 0);
             RcvFillSection(*t);
             t->Symbol = "T200";
             t->Mirrored = 1;
             return t;
         },
         "63 03 " + RcvSectionHex + " 04 00 54 32 30 30 FF FF FF FF FF FF FF FF 01", 74},
        {"radiator plan symbol", [] { return RcvPlanSymbol(); },
         std::string("34 03 ") + RcvPointHex + " FF FF FF FF 3C 00 00 00 80 00 00 00 00 00 20 02", 101},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        auto written = c.Make();
        TObjectStream16 s;
        s.Put(*written);
        EXPECT_EQ(HexBytes(RcvBytes(s)), c.Expected);

        s.SetPosition(0);
        auto read = s.Get();
        EXPECT_EQ(s.Remaining(), 0);
        auto* back = dynamic_cast<TGraphObject16*>(read.get());
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(back->GetRegistrationCode(), written->GetRegistrationCode());
        const TGraphObject16& backRef = *back;
        const TGraphObject16& writtenRef = *written;
        EXPECT_EQ(typeid(backRef), typeid(writtenRef));
        EXPECT_EQ(back->ObjectKind, c.Kind);
        RcvExpectRecordsEqual(*written, *back);
    }
}

// The sizes the file layout gives: the plan symbol 33 bytes after its code, a mixing system 102.
TEST(ReceiverRecords, RecordSizes)
{
    struct Case {
        const char* What;
        std::function<std::unique_ptr<TGraphObject16>()> Make;
        size_t Size;
    };
    const Case cases[] = {
        {"radiator plan symbol", [] { return RcvPlanSymbol(); }, 33},
        {"mixing system", [] { return RcvMixing<TZmieszObject>(); }, 102},
        {"new radiator", [] { return std::make_unique<TGrzejnik>(0, 0); }, 43 + 2 + 30 + 1 + 6 + 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        TObjectStream16 s;
        c.Make()->Store(s);
        EXPECT_EQ(static_cast<size_t>(s.GetSize()), c.Size);
    }
}

// What a read object starts with beyond its record: the heater's loop lengths empty, the plan
// area's text block centred again, a low-loss header's pump pressure empty.
TEST(ReceiverRecords, ValuesSetAfterReading)
{
    auto area = RcvFloorArea();
    area->TextOffsetX = 7;
    area->TextOffsetY = 9;
    TObjectStream16 s;
    s.Put(*area);
    s.SetPosition(0);
    auto read = s.Get();
    auto* areaBack = dynamic_cast<TGrzPodlRzut*>(read.get());
    ASSERT_NE(areaBack, nullptr);
    EXPECT_EQ(areaBack->TextOffsetX, 150);
    EXPECT_EQ(areaBack->TextOffsetY, -1);
    EXPECT_EQ(areaBack->TextBlockWidth, 300);
    EXPECT_EQ(areaBack->TextBlockHeight, -2);
    EXPECT_DOUBLE_EQ(areaBack->PlanSpacing, 0.15);

    auto heater = RcvFloorHeater();
    heater->LoopLength = 40;
    TObjectStream16 h;
    h.Put(*heater);
    h.SetPosition(0);
    auto heaterRead = h.Get();
    auto* heaterBack = dynamic_cast<TGrzPodl*>(heaterRead.get());
    ASSERT_NE(heaterBack, nullptr);
    EXPECT_EQ(heaterBack->LoopLength, EmptyReal);
    EXPECT_EQ(heaterBack->RoomSymbol, "11");
    EXPECT_EQ(heaterBack->SpareTexts[6], "X");

    auto header = RcvMixing<TLowLossHeaderObject>();
    header->D_PrimLowLossHeaderMInc = 1.25;
    header->dPpomp = 99;
    TObjectStream16 m;
    m.Put(*header);
    EXPECT_EQ(header->dPpomp, 99) << "writing leaves the header's own value";
    m.SetPosition(0);
    auto headerRead = m.Get();
    auto* headerBack = dynamic_cast<TLowLossHeaderObject*>(headerRead.get());
    ASSERT_NE(headerBack, nullptr);
    EXPECT_EQ(headerBack->D_PrimLowLossHeaderMInc, 1.25);
    EXPECT_EQ(headerBack->dPpomp, EmptyReal);
}

// A radiator from files of older versions: the room symbol as a number before 3.60, no
// flow-in coefficient before 3.20, and the older "VKO" symbols.
TEST(ReceiverRecords, RadiatorOfOlderFiles)
{
    struct Case {
        uint8_t Version;
        const char* Symbol;
        const char* Room;
        bool WithBeta;
        const char* ExpectedSymbol;
        const char* ExpectedRoom;
        double ExpectedBeta;
    };
    const Case cases[] = {
        {0, "03 00 43 32 32", "02 32 54", true, "C22", "2T", 0.5},
        {2, "03 00 43 32 32", "02 32 54", true, "C22", "2T", 0.5},
        {3, "03 00 43 32 32", "65 00 00 00", true, "C22", "2T", 0.5},
        {4, "00 00", "65 00 00 00", true, "", "2T", 0.5},
        {5, "00 00", "65 00 00 00", false, "", "2T", EmptyReal},
        {8, "00 00", "00 00 00 00", false, "", "0", EmptyReal},
        {0, "06 00 56 4B 4F 32 32 41", "00", true, "V22A", "", 0.5},
        {0, "03 00 56 4B 4F", "00", true, "V", "", 0.5},
        {0, "19 00 56 4B 4F 30 31 32 33 34 35 36 37 38 39 30 31 32 33 34 35 36 37 38 39 5A 5A", "00", true,
         "V01234567890123456789", "", 0.5},
        {0, "02 00 56 4B", "00", true, "VK", "", 0.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.ExpectedSymbol) + " / " + c.ExpectedRoom + " v" + std::to_string(c.Version));
        RcvVersionScope version(c.Version);
        const std::string hex = "25 03 " + RcvSectionHex + " " + c.Symbol + " " + RcvEmpty48 + " " + RcvEmpty48 +
                                " " + RcvEmpty48 + " " + RcvEmpty48 + " " + RcvEmpty48 + " " + c.Room + " " +
                                (c.WithBeta ? "80 00 00 00 00 00 " : "") + "00 00 FF FF";
        auto read = RcvRead(hex);
        auto* r = dynamic_cast<TGrzejnik*>(read.get());
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->Symbol, c.ExpectedSymbol);
        EXPECT_EQ(r->RoomSymbol, c.ExpectedRoom);
        EXPECT_EQ(r->Beta, c.ExpectedBeta);
        EXPECT_EQ(r->ConnectionVariant, 255);
        EXPECT_EQ(r->SupplyPosition, 255);
    }
}

// Version-dependent fields of the others: the heater's room symbols as numbers before 3.60, the
// mixing system's vessel length only in 3.80, the other receiver's text offsets from 3.00 and its
// display texts from 3.80 on.
TEST(ReceiverRecords, OlderFilesOfTheOtherClasses)
{
    {
        RcvVersionScope version(3);
        auto read = RcvRead("32 03 " + RcvSectionHex + " 00 00 " + RcvEmpty48 + " " + RcvEmpty48 + " " +
                            RcvEmpty48 + " " + RcvEmpty48 + " " + RcvEmpty48 + " " + RcvEmpty48 +
                            " 00 80 25 00 00 00 00 00 00 00 00 00 00 00 00 00 00");
        auto* heater = dynamic_cast<TGrzPodl*>(read.get());
        ASSERT_NE(heater, nullptr);
        EXPECT_EQ(heater->RoomSymbol, "11");
        EXPECT_EQ(heater->RoomBelowSymbol, "0");
        EXPECT_EQ(heater->LoopDiameter, EmptySmallInt);
    }
    {
        // 3.70: no vessel length, 98 bytes after the code.
        RcvVersionScope version(1);
        const std::string hex = "36 03 " + RcvLineHex + " 0A 00 00 00 00 00 00 00 01 " +
                                "FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF " +
                                "FF FF FF FF 86 00 00 00 00 5C " + RcvEmpty48 + " " + RcvMixingTail;
        EXPECT_EQ(RcvFromHex(hex).size(), 2u + 98u);
        auto read = RcvRead(hex);
        auto* mixing = dynamic_cast<TZmieszObject*>(read.get());
        ASSERT_NE(mixing, nullptr);
        EXPECT_EQ(mixing->VesselLength, 0);
        EXPECT_EQ(mixing->Rotated, 1);
        EXPECT_EQ(mixing->TZmiesz, 55);
        EXPECT_EQ(mixing->D_dPpump, 20);
    }
    struct OtherCase {
        uint8_t Version;
        uint8_t Subtype;
        std::string Tail;
        int32_t Y, DX, DY, TextX, TextY;
        const char* DisplaySymbol;
    };
    const OtherCase others[] = {
        {0, 3, "0F 00 00 00 F6 FF FF FF 01 00 53 00 00 00 00 01 00 4B", 20, 300, -2, 15, -10, "S"},
        {1, 3, "0F 00 00 00 F6 FF FF FF", 20, 300, -2, 15, -10, ""},
        {6, 3, "0F 00 00 00 F6 FF FF FF", 20, 300, -2, 15, -10, ""},
        {7, 3, "", 20, 200, -20, 100, -20, ""},
        {8, 0, "", 10, 30, 0, 15, 0, ""},
        {7, 1, "", 20, 70, -100, 35, -100, ""},
        {8, 9, "", 20, 300, -2, 150, -2, ""},
    };
    for (const OtherCase& c : others) {
        SCOPED_TRACE("other receiver v" + std::to_string(c.Version) + " subtype " + std::to_string(c.Subtype));
        RcvVersionScope version(c.Version);
        std::string section = RcvSectionHex;
        section[19] = static_cast<char>('0' + c.Subtype);
        auto read = RcvRead("2F 03 " + section + " 02 00 41 42 DC 05 00 00 14 " + RcvEmpty48 +
                            " D0 07 00 00 0C 00 01 01 02" + (c.Tail.empty() ? "" : " " + c.Tail));
        auto* other = dynamic_cast<TOdbInny*>(read.get());
        ASSERT_NE(other, nullptr);
        EXPECT_EQ(other->ObjectSubtype, c.Subtype);
        EXPECT_EQ(other->Y, c.Y);
        EXPECT_EQ(other->DX, c.DX);
        EXPECT_EQ(other->DY, c.DY);
        EXPECT_EQ(other->TextX, c.TextX);
        EXPECT_EQ(other->TextY, c.TextY);
        EXPECT_EQ(other->DisplaySymbol, c.DisplaySymbol);
        EXPECT_EQ(other->Description, "AB");
        EXPECT_EQ(other->HeatOutput, 1500);
    }
}

// A record cut anywhere short of its end raises the stream's read error; so does a text length
// that runs past the end.
TEST(ReceiverRecords, RecordCutShortRaises)
{
    const std::function<std::unique_ptr<TGraphObject16>()> makers[] = {
        [] { return RcvRadiator(); },
        [] { return RcvFloorHeater(); },
        [] { return RcvFloorArea(); },
        [] { return RcvMixing<TZmieszObject>(); },
        [] {
            auto h = RcvMixing<TLowLossHeaderObject>();
            h->Symbol = "L";
            return h;
        },
        [] { return RcvMixing<THeatBufferObject>(); },
        [] { return RcvMixing<TPumpModuleObject>(); },
        [] { return RcvOther(); },
        [] { return RcvStation(); },
        [] { return std::make_unique<THotWaterTank>(0, 0); },
        [] { return RcvPlanSymbol(); },
    };
    for (const auto& make : makers) {
        auto obj = make();
        SCOPED_TRACE(obj->GetRegistrationCode());
        TObjectStream16 full;
        full.Put(*obj);
        const std::vector<uint8_t> bytes = RcvBytes(full);
        for (size_t n = 2; n < bytes.size(); ++n) {
            TObjectStream16 s;
            s.WriteBuffer(bytes.data(), static_cast<int32_t>(n));
            s.SetPosition(0);
            EXPECT_THROW(s.Get(), EReadError) << n;
        }
    }
    // The radiator's symbol claims 200 characters.
    std::vector<uint8_t> bytes = RcvFromHex("25 03 " + RcvSectionHex + " " + RcvRadiatorData);
    bytes[2 + 43] = 200;
    TObjectStream16 s;
    s.WriteBuffer(bytes.data(), static_cast<int32_t>(bytes.size()));
    s.SetPosition(0);
    EXPECT_THROW(s.Get(), EReadError);
}

namespace {

// One object of each class in a picture, with the links between them: nodes on a radiator's
// connections, a radiator with its plan symbol, a floor heater with its plan area, a mixing
// system with its connectors and its pump symbol, a flat station with its second pair.
struct RcvLinkedObjects {
    THvVectPicture& Picture;
    TGrzejnik* Radiator = new TGrzejnik(100, 100);
    TGrzRzut* PlanSymbol = new TGrzRzut(500, 500);
    TGrzPodl* Heater = new TGrzPodl(300, 100);
    TGrzPodlRzut* Area = new TGrzPodlRzut(600, 600, 900, 800);
    TZmieszObject* Mixing = new TZmieszObject(1000, 100);
    v16::TPointObject* Pump = new v16::TPointObject(1010, 110);
    TFlatStation* Station = new TFlatStation(1200, 100);

    v16::TConnector* Node(int32_t x, int32_t y, TGraphObject16* on)
    {
        auto* c = new v16::TConnector(x, y);
        Picture.ConnectorsLayer->AddObject(c);
        c->AttachObject(on);
        return c;
    }

    explicit RcvLinkedObjects(THvVectPicture& picture) : Picture(picture)
    {
        Picture.TypedLayer(hvlayer::Radiators)->AddObject(Radiator);
        Picture.TypedLayer("Grzejniki rzuty")->AddObject(PlanSymbol);
        Picture.TypedLayer(hvlayer::FloorHeating)->AddObject(Heater);
        Picture.TypedLayer("Grzejniki podłogowe rzuty")->AddObject(Area);
        Picture.TypedLayer(hvlayer::MixingSystems)->AddObject(Mixing);
        Picture.TypedLayer(hvlayer::Equipment)->AddObject(Pump);
        Picture.TypedLayer(hvlayer::OtherReceivers)->AddObject(Station);
        Picture.TypedLayer(hvlayer::OtherReceivers)->AddObject(new TOdbInny(1400, 100));
        Picture.TypedLayer(hvlayer::OtherReceivers)->AddObject(new THotWaterTank(1600, 100));
        Picture.TypedLayer(hvlayer::MixingSystems)->AddObject(new TLowLossHeaderObject(1800, 100));
        Picture.TypedLayer(hvlayer::MixingSystems)->AddObject(new THeatBufferObject(2000, 100));
        Picture.TypedLayer(hvlayer::MixingSystems)->AddObject(new TPumpModuleObject(2200, 100));

        Radiator->StartNode = Node(100, 95, Radiator);
        Radiator->EndNode = Node(240, 95, Radiator);
        PlanSymbol->SetLinkedObject(Radiator);
        Area->SetLinkedObject(Heater);
        // A linked heater's areas are its plan area's, as reading the picture makes them.
        Heater->UpdateFromPlanArea();
        for (size_t i = 0; i < 4; ++i) Mixing->Connectors[i] = Node(1000 + 10 * int32_t(i), 100, Mixing);
        Mixing->AttachObject(Pump);
        Mixing->Accessory = Pump;
        Station->SecondSupplyNode = Node(1200, 50, Station);
        Station->SecondReturnNode = Node(1270, 50, Station);
    }
};

template <class T>
T* RcvFirst(THvVectPicture& picture, const char* layer)
{
    TLayer16* l = picture.TypedLayer(layer);
    for (int32_t i = 0; l && i < l->Count(); ++i)
        if (auto* o = dynamic_cast<T*>(l->At(i))) return o;
    return nullptr;
}

// The links of a read picture, as RcvLinkedObjects made them.
void RcvExpectLinks(THvVectPicture& p)
{
    auto* radiator = RcvFirst<TGrzejnik>(p, hvlayer::Radiators);
    auto* symbol = RcvFirst<TGrzRzut>(p, "Grzejniki rzuty");
    auto* heater = RcvFirst<TGrzPodl>(p, hvlayer::FloorHeating);
    auto* area = RcvFirst<TGrzPodlRzut>(p, "Grzejniki podłogowe rzuty");
    auto* mixing = RcvFirst<TZmieszObject>(p, hvlayer::MixingSystems);
    auto* pump = RcvFirst<v16::TPointObject>(p, hvlayer::Equipment);
    auto* station = RcvFirst<TFlatStation>(p, hvlayer::OtherReceivers);
    ASSERT_TRUE(radiator && symbol && heater && area && mixing && pump && station);
    ASSERT_EQ(p.ConnectorsLayer->Count(), 8);
    EXPECT_EQ(radiator->StartNode, p.ConnectorsLayer->At(0));
    EXPECT_EQ(radiator->EndNode, p.ConnectorsLayer->At(1));
    EXPECT_EQ(symbol->LinkedObject, radiator);
    EXPECT_EQ(radiator->LinkedObject, symbol);
    EXPECT_EQ(area->LinkedObject, heater);
    EXPECT_EQ(heater->LinkedObject, area);
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(mixing->Connectors[i], p.ConnectorsLayer->At(2 + int32_t(i)));
        EXPECT_EQ(p.ConnectorsLayer->At(2 + int32_t(i))->Attached, std::vector<TGraphObject16*>{mixing});
    }
    EXPECT_EQ(mixing->Accessory, pump);
    EXPECT_EQ(mixing->Valve, nullptr);
    EXPECT_EQ(station->SecondSupplyNode, p.ConnectorsLayer->At(6));
    EXPECT_EQ(station->SecondReturnNode, p.ConnectorsLayer->At(7));
    EXPECT_EQ(station->StartNode, nullptr);
}

std::vector<uint8_t> RcvStorePicture(THvVectPicture& p)
{
    TObjectStream16 s;
    NextObjectId = 0;
    p.Store(s);
    return RcvBytes(s);
}

} // namespace

// A picture written and read back: every link comes back, and written again it gives the same
// bytes. Ids that name nothing, or an object of the wrong class, leave the link empty; a node or
// a partner that goes leaves its slot empty.
TEST(ReceiverRecords, LinksComeBackWithThePicture)
{
    THvVectPicture made(nullptr);
    made.NameStr = "RR 1";
    RcvLinkedObjects objects(made);
    const std::vector<uint8_t> bytes = RcvStorePicture(made);
    TObjectStream16 s;
    s.WriteBuffer(bytes.data(), static_cast<int32_t>(bytes.size()));
    s.SetPosition(0);
    auto read = THvVectPicture::Load(nullptr, s);
    ASSERT_TRUE(read);
    read->AfterLoad();
    RcvExpectLinks(*read);
    EXPECT_EQ(RcvStorePicture(*read), bytes);

    // Damaged ids: none, past every object, and an object of another class.
    const int32_t radiatorId = RcvFirst<TGrzejnik>(*read, hvlayer::Radiators)->Id;
    const int32_t heaterId = RcvFirst<TGrzPodl>(*read, hvlayer::FloorHeating)->Id;
    for (int32_t id : {99999, -7, heaterId}) {
        auto* symbol = new TGrzRzut(0, 0);
        read->TypedLayer("Grzejniki rzuty")->AddObject(symbol);
        symbol->RadiatorId = id;
        symbol->ResolveLinks();
        EXPECT_EQ(symbol->LinkedObject, nullptr) << id;
    }
    for (int32_t id : {99999, radiatorId}) {
        auto* area = new TGrzPodlRzut(0, 0, 100, 100);
        read->TypedLayer("Grzejniki podłogowe rzuty")->AddObject(area);
        area->LinkedId = id;
        area->ResolveLinks();
        EXPECT_EQ(area->LinkedObject, nullptr) << id;
    }
    auto* mixing = new TZmieszObject(0, 0);
    read->TypedLayer(hvlayer::MixingSystems)->AddObject(mixing);
    mixing->ConnectorIds = {99999, radiatorId, -1, -3};
    mixing->ValveId = 99999;
    mixing->ResolveLinks();
    for (v16::TConnector* c : mixing->Connectors) EXPECT_EQ(c, nullptr);
    EXPECT_EQ(mixing->Valve, nullptr);
    auto* station = new TFlatStation(0, 0);
    read->TypedLayer(hvlayer::OtherReceivers)->AddObject(station);
    station->SecondSupplyNodeId = radiatorId;
    station->SecondReturnNodeId = 12345;
    station->ResolveLinks();
    EXPECT_EQ(station->SecondSupplyNode, nullptr);
    EXPECT_EQ(station->SecondReturnNode, nullptr);
}

// Objects that go leave the links to them empty, and what is written then names none of them.
TEST(ReceiverRecords, LinksToObjectsThatGoAreEmptied)
{
    THvVectPicture picture(nullptr);
    picture.NameStr = "RR 1";
    RcvLinkedObjects objects(picture);
    picture.FreeGraphObject(objects.Station->SecondReturnNode);
    EXPECT_EQ(objects.Station->SecondReturnNode, nullptr);
    EXPECT_NE(objects.Station->SecondSupplyNode, nullptr);
    picture.FreeGraphObject(objects.Mixing->Connectors[2]);
    EXPECT_EQ(objects.Mixing->Connectors[2], nullptr);
    picture.FreeGraphObject(objects.Pump);
    EXPECT_EQ(objects.Mixing->Accessory, nullptr);
    picture.FreeGraphObject(objects.Radiator);
    EXPECT_EQ(objects.PlanSymbol->LinkedObject, nullptr);
    TObjectStream16 s;
    objects.PlanSymbol->Store(s);
    objects.Mixing->Store(s);
    EXPECT_EQ(objects.PlanSymbol->RadiatorId, -1);
    EXPECT_EQ(objects.Mixing->AccessoryId, -1);
    EXPECT_EQ(objects.Mixing->ConnectorIds[2], -1);
    EXPECT_NE(objects.Mixing->ConnectorIds[1], -1);
}

// A project holding one object of every class, saved, read and saved again, gives the same
// bytes, and its links come back. The first save differs only after the pictures: the tool
// palettes remember what the session inserted.
TEST(ReceiverRecords, ProjectWithEveryClassSavesTheSameBytes)
{
    const std::string name = TempPath("receivers.grd");
    {
        TDane doc;
        RcvLinkedObjects objects(*doc.Picture(0));
        doc.EnsureOutdoorTemperature();
        doc.SetFileName(name);
        ASSERT_TRUE(doc.SaveProject());
    }
    const std::string first = ReadAll(name);
    int32_t palettes = 0;
    std::memcpy(&palettes, first.data() + 12 + 4 * 4, 4);
    ASSERT_GT(palettes, 0);
    std::string saved;
    for (int round = 0; round < 2; ++round) {
        TDane doc(TDane::TLoadFromFile{}, name, true);
        ASSERT_FALSE(doc.Untitled);
        RcvExpectLinks(*doc.Picture(0));
        ASSERT_TRUE(doc.SaveProject());
        const std::string bytes = ReadAll(name);
        EXPECT_TRUE(bytes.compare(0, size_t(palettes), first, 0, size_t(palettes)) == 0) << "round " << round;
        if (round == 1) {
            EXPECT_TRUE(bytes == saved);
        }
        saved = bytes;
    }
}
