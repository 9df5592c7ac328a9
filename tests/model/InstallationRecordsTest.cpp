// Records of the installation objects: fittings, manifolds and their group, accessories, valve
// sets, plan-view fittings, ceilings, object labels and room rectangles. Their bytes, reading
// them back, older files, bad input, and a project holding one of each saved, read and saved
// again with its links restored.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/TestUtil.h"
#include "drawing16/Layer16.h"
#include "foundation/HvFileStream.h"
#include "foundation/ObjStream16.h"
#include "model/ArmAkces.h"
#include "model/Armakce2.h"
#include "model/Dane.h"
#include "model/GrHvobj.h"
#include "model/HvVectPicture.h"
#include "model/InstallationUnits.h"
#include "model/Pom.h"
#include "model/Przew.h"
#include "model/Zcgrz.h"
#include "platform/rtl/Exceptions.h"

namespace {

std::vector<uint8_t> InstBytes(TObjectStream16& s)
{
    std::vector<uint8_t> bytes(static_cast<size_t>(s.GetSize()));
    s.SetPosition(0);
    if (!bytes.empty()) s.ReadBuffer(bytes.data(), static_cast<int32_t>(bytes.size()));
    return bytes;
}

std::vector<uint8_t> InstFromHex(const std::string& hex)
{
    std::vector<uint8_t> bytes;
    for (size_t i = 0; i + 1 < hex.size(); i += 3)
        bytes.push_back(static_cast<uint8_t>(std::stoul(hex.substr(i, 2), nullptr, 16)));
    return bytes;
}

std::unique_ptr<TObjectStream16> InstStreamOf(const std::vector<uint8_t>& bytes)
{
    auto s = std::make_unique<TObjectStream16>();
    if (!bytes.empty()) s->WriteBuffer(bytes.data(), static_cast<int32_t>(bytes.size()));
    s->SetPosition(0);
    return s;
}

std::vector<uint8_t> InstPut(TGraphObject16& obj)
{
    TObjectStream16 s;
    s.Put(obj);
    return InstBytes(s);
}

struct InstVersionScope {
    explicit InstVersionScope(uint8_t index) { SetFileVersionIndex16(ProjectFileTable16, index); }
    ~InstVersionScope() { SetFileVersionIndex16(ProjectFileTable16, 0); }
};

// Id 5, no group, the style, at (10, 20), flags 0x0400 (locked).
void InstFillBase(TGraphObject16& o, uint8_t style)
{
    o.Id = 5;
    o.ObjectSubtype = style;
    o.X = 10;
    o.Y = 20;
    o.Flags = 0x0400;
}

std::string InstBaseHex(const char* style) { return std::string("05 00 00 00 FF FF ") + style + " 0A 00 00 00 14 00 00 00 00 04"; }

// No owner, direction 1.5, turn pi, reversed.
void InstFillOnPipe(TOnPrzewObject& o, uint8_t style)
{
    InstFillBase(o, style);
    o.Angle = 1.5;
    o.Rotation = 3.0;
    o.Reversed = 1;
}

const char* const InstOnPipeHex = "FF FF FF FF 81 00 00 00 00 40 82 00 00 00 00 40 01";
const char* const InstEmptyReal = "B9 C5 2E BC A2 B1";

void InstFillFitting(TArmObject& f, uint8_t style)
{
    InstFillOnPipe(f, style);
    f.ObjectNumber = 7;
    f.Symbol = "ZV";
    f.Dn = 15;
    f.EntryValue1 = 2.5;
}

std::string InstFittingHex(const char* style)
{
    return InstBaseHex(style) + " " + InstOnPipeHex + " 07 00 00 00 02 00 5A 56 0F 00 82 00 00 00 00 20 " +
           InstEmptyReal;
}

// The fields every class reads back, whatever it adds.
void InstExpectSameBase(const TGraphObject16& a, const TGraphObject16& b)
{
    EXPECT_EQ(a.Id, b.Id);
    EXPECT_EQ(a.ObjectSubtype, b.ObjectSubtype);
    EXPECT_EQ(a.X, b.X);
    EXPECT_EQ(a.Y, b.Y);
    EXPECT_EQ(a.Flags, b.Flags);
    EXPECT_EQ(a.ObjectKind, b.ObjectKind);
    if (dynamic_cast<const TArmObject*>(&a) || dynamic_cast<const TPomObject*>(&a)) {
        EXPECT_EQ(a.ObjectNumber, b.ObjectNumber);
    }
    const auto* pa = dynamic_cast<const TOnPrzewObject*>(&a);
    const auto* pb = dynamic_cast<const TOnPrzewObject*>(&b);
    if (pa && pb) {
        EXPECT_EQ(pa->Angle, pb->Angle);
        EXPECT_EQ(pa->Rotation, pb->Rotation);
        EXPECT_EQ(pa->Reversed, pb->Reversed);
    }
    const auto* fa = dynamic_cast<const TArmObject*>(&a);
    const auto* fb = dynamic_cast<const TArmObject*>(&b);
    if (fa && fb) {
        EXPECT_EQ(fa->Symbol, fb->Symbol);
        EXPECT_EQ(fa->Dn, fb->Dn);
        EXPECT_EQ(fa->EntryValue1, fb->EntryValue1);
        EXPECT_EQ(fa->EntryValue2, fb->EntryValue2);
    }
    const auto* la = dynamic_cast<const v16::TLineObject*>(&a);
    const auto* lb = dynamic_cast<const v16::TLineObject*>(&b);
    if (la && lb) {
        EXPECT_EQ(la->DX, lb->DX);
        EXPECT_EQ(la->DY, lb->DY);
    }
}

struct InstCase {
    const char* What;
    std::function<std::unique_ptr<TGraphObject16>()> Make;
    // The record after the two bytes of the class code.
    std::string Hex;
    uint8_t Kind;
};

std::vector<InstCase> InstCases()
{
    return {
        {"fitting with the symbol ZV",
         [] {
             auto f = std::make_unique<TArmObject>();
             InstFillFitting(*f, 12);
             return f;
         },
         "23 03 " + InstFittingHex("0C"), okFitting},
        {"manifold of kind 31 and length 64, no outlets",
         [] {
             auto m = std::make_unique<TRozdzielaczObject>(31, 0, 0);
             InstFillFitting(*m, 31);
             m->HalfWidth = 64;
             return m;
         },
         "2E 03 " + InstFittingHex("1F") + " 40 00 00 00", okManifold},
        {"manifold group",
         [] {
             auto g = std::make_unique<TRozdzielaczGroupObject>(10, 20, false);
             g->Id = 5;
             g->Flags = 0x0400;
             g->Width = 120;
             g->Height = 55;
             return g;
         },
         "64 03 " + InstBaseHex("01") + " 78 00 00 00 37 00 00 00 00 00", okManifoldGroup},
        {"accessory with its five texts",
         [] {
             auto a = std::make_unique<TAkcesObject>();
             InstFillOnPipe(*a, 0);
             a->Symbol = "P1";
             a->Size = "1/2\"";
             a->D_Description = "Pompa";
             a->CatSymbol = "";
             a->Producer = "T";
             return a;
         },
         "27 03 " + InstBaseHex("00") + " " + InstOnPipeHex +
             " 02 00 50 31 04 00 31 2F 32 22 05 00 50 6F 6D 70 61 00 00 01 00 54",
         okAccessory},
        {"valve set without links",
         [] {
             auto v = std::make_unique<TZawZespObject>();
             InstFillFitting(*v, 17);
             v->ConnectionSpacing = 44;
             return v;
         },
         "2D 03 " + InstFittingHex("11") +
             " 2C 00 FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF",
         okValveSet},
        {"bottom valve set",
         [] {
             auto v = std::make_unique<TZawZespDolObject>();
             InstFillFitting(*v, 40);
             return v;
         },
         "30 03 " + InstFittingHex("28") +
             " 32 00 FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF",
         okBottomValveSet},
        {"plan-view fitting, unlinked",
         [] {
             auto p = std::make_unique<TArmObjectRzut>();
             InstFillOnPipe(*p, 1);
             return p;
         },
         "38 03 " + InstBaseHex("01") + " " + InstOnPipeHex + " FF FF FF FF", okPlanFitting},
        {"ceiling",
         [] {
             auto c = std::make_unique<TStropObject>(0, 0, 300, 25);
             InstFillBase(*c, 0);
             return c;
         },
         "28 03 " + InstBaseHex("00") + " 2C 01 00 00 19 00 00 00", okCeiling},
        {"object label, unlinked, ending at X",
         [] {
             auto l = std::make_unique<TObjectLabel>(0, 0);
             InstFillBase(*l, 0);
             l->SetGeometry(10, 20, 40, 12);
             l->Alignment = 0x20;
             return l;
         },
         "37 03 " + InstBaseHex("00") + " 28 00 00 00 0C 00 00 00 FF FF FF FF 20", okObjectLabel},
        {"result object label",
         [] {
             auto l = std::make_unique<TWObjectLabel>();
             InstFillBase(*l, 0);
             l->SetGeometry(10, 20, 40, 12);
             return l;
         },
         "47 2A " + InstBaseHex("00") + " 28 00 00 00 0C 00 00 00 FF FF FF FF 10", okObjectLabel},
        {"room label on plans",
         [] {
             auto l = std::make_unique<TPomLabelObjectRzut>(0, 0);
             InstFillBase(*l, 0);
             l->SetGeometry(10, 20, 40, 12);
             return l;
         },
         "3B 03 " + InstBaseHex("00") + " 28 00 00 00 0C 00 00 00 FF FF FF FF 10", okPlanRoomLabel},
        {"room rectangle without room",
         [] {
             auto r = std::make_unique<TPomObject>(0, 0, 400, -300);
             InstFillBase(*r, 0);
             r->ObjectNumber = 9;
             return r;
         },
         "24 03 " + InstBaseHex("00") + " 90 01 00 00 D4 FE FF FF 09 00 00 00 FF FF FF FF", okRoomRect},
        {"room label outside its rectangle, without rectangle",
         [] {
             auto l = std::make_unique<TPomLabelObject>(0, 0, 30, -20);
             InstFillBase(*l, 0);
             l->Outside = 1;
             return l;
         },
         "26 03 " + InstBaseHex("00") + " 1E 00 00 00 EC FF FF FF FF FF FF FF 02 14 00 00 00 03 00 00 00 01",
         okRoomLabel},
    };
}

TGraphObject16* InstAdd(THvVectPicture& p, const char* layer, TGraphObject16* obj)
{
    p.TypedLayer(layer)->AddObject(obj);
    return obj;
}

v16::TConnector* InstNode(THvVectPicture& p, int32_t X, int32_t Y)
{
    auto* node = new v16::TConnector(X, Y);
    p.ConnectorsLayer->AddObject(node);
    return node;
}

template <class T>
T* InstFirst(THvVectPicture& p, const char* layer)
{
    TLayer16* l = p.TypedLayer(layer);
    for (int32_t i = 0; i < l->Count(); ++i)
        if (auto* o = dynamic_cast<T*>(l->At(i))) return o;
    return nullptr;
}

} // namespace

// Each class's record from given values, byte by byte, read back to the same values and written
// again to the same bytes. The fitting with the symbol "ZV" takes 56 bytes after its code.
TEST(InstallationRecords, RecordsByteByByte)
{
    for (const InstCase& c : InstCases()) {
        SCOPED_TRACE(c.What);
        auto obj = c.Make();
        const std::vector<uint8_t> bytes = InstPut(*obj);
        EXPECT_EQ(HexBytes(bytes), c.Hex);
        auto s = InstStreamOf(bytes);
        auto read = s->Get();
        EXPECT_EQ(s->Remaining(), 0);
        auto* back = dynamic_cast<TGraphObject16*>(read.get());
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(back->GetRegistrationCode(), obj->GetRegistrationCode());
        EXPECT_EQ(back->ObjectKind, c.Kind);
        InstExpectSameBase(*obj, *back);
        EXPECT_EQ(InstPut(*back), bytes);
    }
    TArmObject fitting;
    InstFillFitting(fitting, 12);
    EXPECT_EQ(InstPut(fitting).size(), 2u + 56u);
}

// Start-up made each code known under its class; a second registration changes nothing.
TEST(InstallationRecords, CodesAreRegisteredOnce)
{
    EXPECT_NO_THROW(RegisterInstallationClasses());
    struct Code {
        uint16_t Code;
        const TStreamClass16* Class;
    };
    const Code codes[] = {
        {808, StreamClass16<TStropObject>()},         {823, StreamClass16<TObjectLabel>()},
        {10823, StreamClass16<TWObjectLabel>()},      {827, StreamClass16<TPomLabelObjectRzut>()},
        {803, StreamClass16<TArmObject>()},           {814, StreamClass16<TRozdzielaczObject>()},
        {868, StreamClass16<TRozdzielaczGroupObject>()}, {807, StreamClass16<TAkcesObject>()},
        {813, StreamClass16<TZawZespObject>()},       {816, StreamClass16<TZawZespDolObject>()},
        {824, StreamClass16<TArmObjectRzut>()},       {804, StreamClass16<TPomObject>()},
        {809, StreamClass16<TPom>()},                 {806, StreamClass16<TPomLabelObject>()},
    };
    for (const Code& c : codes) EXPECT_EQ(FindStreamClass16(c.Code), c.Class) << c.Code;
}

// What a read object holds beyond its record: hit boxes, geometry of the manifold's kind, the
// valve set's fixed extents, and the results record that the calculation's values extend.
TEST(InstallationRecords, ReadObjectsTakeTheirDerivedValues)
{
    TRozdzielaczObject manifold(33, 0, 0);
    InstFillFitting(manifold, 33);
    manifold.HalfWidth = 49;
    manifold.OutletPitch = 15;
    auto s = InstStreamOf(InstPut(manifold));
    auto read = s->Get();
    auto* m = dynamic_cast<TRozdzielaczObject*>(read.get());
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->HalfWidth, 49);
    EXPECT_EQ(m->OutletPitch, 20);
    EXPECT_EQ(m->OutletCount, 2) << "round((49 - 20) / 20) + 1";
    EXPECT_EQ(m->Symbol, "ROZDZIEL RUR") << "a tube manifold always carries its own symbol";
    EXPECT_EQ(m->Dn, -32768);
    EXPECT_EQ(m->ExtentUp, 10);

    struct Length {
        uint8_t Kind;
        int16_t L;
        uint8_t Count;
    };
    for (const Length& c : {Length{31, 49, 3}, Length{31, 50, 3}, Length{181, 95, 4}, Length{31, 20, 1},
                            Length{31, 1000, 26}, Length{31, -300, 0}}) {
        SCOPED_TRACE(c.L);
        TRozdzielaczObject k(c.Kind, 0, 0);
        k.HalfWidth = c.L;
        k.UpdateOutletCount();
        EXPECT_EQ(k.OutletCount, c.Count);
    }
    EXPECT_EQ(TRozdzielaczObject(181, 0, 0).HalfWidth, 95);
    EXPECT_EQ(TRozdzielaczObject(31, 0, 0).HalfWidth, 50);

    TZawZespObject set(0, 0);
    InstFillFitting(set, 17);
    set.ConnectionSpacing = 44;
    auto vs = InstStreamOf(InstPut(set));
    auto readSet = vs->Get();
    auto* v = dynamic_cast<TZawZespObject*>(readSet.get());
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->ExtentUp, 64);
    EXPECT_EQ(v->ExtentDown, 0);
    EXPECT_EQ(v->HalfWidth, 25);

    TAkcesObject accessory;
    auto as = InstStreamOf(InstPut(accessory));
    auto readAccessory = as->Get();
    auto* a = dynamic_cast<TAkcesObject*>(readAccessory.get());
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->HalfWidth, 25);
    EXPECT_EQ(a->ExtentUp, 25);

    // Results: the record, then the room, Kv and the pressure loss; a manifold adds the section
    // that follows it (none yet).
    TArmObject fitting;
    InstFillFitting(fitting, 12);
    fitting.RoomName = "K1";
    fitting.Kv = 1.5;
    TObjectStream16 rs;
    rs.PutResults(fitting);
    EXPECT_EQ(HexBytes(InstBytes(rs)), "33 2A " + InstFittingHex("0C") + " 02 4B 31 81 00 00 00 00 40 " + InstEmptyReal);
    TObjectStream16 ms;
    ms.PutResults(manifold);
    const std::vector<uint8_t> results = InstBytes(ms);
    ASSERT_GE(results.size(), 4u);
    EXPECT_EQ(HexBytes(std::vector<uint8_t>(results.end() - 4, results.end())), "FF FF FF FF");
    // After the class codes, a manifold's results begin with its own record (a kind with a record
    // of its own), not the plain fitting's.
    const std::vector<uint8_t> record = InstPut(manifold);
    ASSERT_GT(results.size(), record.size());
    EXPECT_EQ(HexBytes(std::vector<uint8_t>(results.begin() + 2, results.begin() + static_cast<std::ptrdiff_t>(record.size()))),
              HexBytes(std::vector<uint8_t>(record.begin() + 2, record.end())));
}

TEST(InstallationRecords, AccessoryTextsOnlyInTheNewestFiles)
{
    const std::string record = "27 03 " + InstBaseHex("03") + " " + InstOnPipeHex;
    struct Case {
        uint8_t Version;
        std::string Hex;
        const char* Symbol;
        const char* Producer;
    };
    const Case cases[] = {
        {0, record + " 02 00 54 31 00 00 00 00 00 00 03 00 41 42 43", "T1", "ABC"},
        {1, record, "", ""},
        {6, record, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.Version));
        InstVersionScope version(c.Version);
        auto s = InstStreamOf(InstFromHex(c.Hex));
        auto read = s->Get();
        auto* a = dynamic_cast<TAkcesObject*>(read.get());
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->Symbol, c.Symbol);
        EXPECT_EQ(a->Producer, c.Producer);
        EXPECT_EQ(a->ObjectSubtype, 3);
        EXPECT_EQ(s->Remaining(), 0);
    }
    TAkcesObject a;
    a.SetSymbol("  P 1 ");
    a.SetProducer("\tX ");
    EXPECT_EQ(a.Symbol, "P 1");
    EXPECT_EQ(a.Producer, "X");
}

// A room rectangle under 5 in both directions reads as 5 by 5; one side of 5 or more keeps both.
TEST(InstallationRecords, SmallRoomRectanglesReadAsFiveByFive)
{
    struct Case {
        int32_t DX, DY, ExpectedDX, ExpectedDY;
    };
    for (const Case& c : {Case{3, 3, 5, 5}, Case{-4, 4, 5, 5}, Case{0, 0, 5, 5}, Case{3, 40, 3, 40},
                          Case{5, 1, 5, 1}, Case{-4, -5, -4, -5}}) {
        SCOPED_TRACE(std::to_string(c.DX) + " x " + std::to_string(c.DY));
        TPomObject r(0, 0, 1, 1);
        r.SetGeometry(100, 100, c.DX, c.DY);
        auto s = InstStreamOf(InstPut(r));
        auto read = s->Get();
        auto* back = dynamic_cast<TPomObject*>(read.get());
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(back->DX, c.ExpectedDX);
        EXPECT_EQ(back->DY, c.ExpectedDY);
    }
}

// Every record cut short raises the stream's read error; so does a manifold whose outlet count
// runs past the bytes left, or is negative.
TEST(InstallationRecords, RecordsCutShortRaise)
{
    for (const InstCase& c : InstCases()) {
        SCOPED_TRACE(c.What);
        auto obj = c.Make();
        const std::vector<uint8_t> bytes = InstPut(*obj);
        for (size_t n = 2; n < bytes.size(); ++n) {
            SCOPED_TRACE(n);
            auto s = InstStreamOf(std::vector<uint8_t>(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(n)));
            EXPECT_THROW(s->Get(), EReadError);
        }
    }
    TRozdzielaczObject m(31, 0, 0);
    const std::vector<uint8_t> bytes = InstPut(m);
    for (const char* count : {"02 00", "FF FF", "00 80"}) {
        SCOPED_TRACE(count);
        std::vector<uint8_t> bad = bytes;
        const std::vector<uint8_t> c = InstFromHex(std::string(count) + " ");
        bad[bad.size() - 2] = c[0];
        bad[bad.size() - 1] = c[1];
        bad.insert(bad.end(), {1, 0, 0, 0});
        auto s = InstStreamOf(bad);
        EXPECT_THROW(s->Get(), EReadError);
    }
}

// Ids that name nothing leave the links empty; a valve set finds its radiator only on the
// radiators layer, and only the radiator that carries it.
TEST(InstallationRecords, LinksThatNameNothingStayEmpty)
{
    THvVectPicture p(nullptr);
    auto* radiator = new TZCGrzObject(0, -100, 50, 0);
    radiator->ObjectKind = okRadiator;
    InstAdd(p, hvlayer::Radiators, radiator);
    auto* stranger = new TZCGrzObject(0, -300, 50, -200);
    stranger->ObjectKind = okRadiator;
    InstAdd(p, hvlayer::Radiators, stranger);
    auto* node = InstNode(p, 10, 0);
    auto* set = new TZawZespObject(0, 0);
    auto* loose = new TZawZespObject(100, 0);
    auto* fitting = new TArmObject(300, 0);
    auto* plan = new TArmObjectRzut(400, 0);
    auto* label = new TObjectLabel(500, 0);
    auto* rect = new TPomObject(0, 0, 100, 100);
    for (TGraphObject16* o : {static_cast<TGraphObject16*>(set), static_cast<TGraphObject16*>(loose),
                              static_cast<TGraphObject16*>(fitting), static_cast<TGraphObject16*>(plan)})
        InstAdd(p, hvlayer::Fittings, o);
    InstAdd(p, "Etykiety", label);
    InstAdd(p, hvlayer::Rooms, rect);
    radiator->Id = 1;
    stranger->Id = 2;
    node->Id = 3;

    set->OwnerId = 1;
    set->RadiatorId = 1;
    set->SupplyNodeId = 3;
    set->ReturnNodeId = 77;
    set->RadiatorSupplyPointId = 3;
    set->ResolveLinks();
    EXPECT_EQ(set->Owner, radiator);
    EXPECT_EQ(set->Radiator, radiator);
    EXPECT_EQ(radiator->OnValveSet, 1);
    EXPECT_EQ(set->SupplyNode, node);
    EXPECT_EQ(set->ReturnNode, nullptr);
    EXPECT_EQ(set->RadiatorSupplyPoint, nullptr) << "a node is no radiator point too";
    EXPECT_EQ(node->Attached, (std::vector<TGraphObject16*>{set}));

    loose->OwnerId = -1;
    loose->RadiatorId = 2;
    loose->ResolveLinks();
    EXPECT_EQ(loose->Radiator, nullptr) << "a radiator that does not carry the set";
    EXPECT_EQ(stranger->OnValveSet, 0);

    fitting->Id = 20;
    fitting->OwnerId = 20;
    fitting->ResolveLinks();
    EXPECT_EQ(fitting->Owner, nullptr) << "its own owner";
    fitting->OwnerId = 999;
    fitting->ResolveLinks();
    EXPECT_EQ(fitting->Owner, nullptr);

    plan->LinkedFittingId = 999;
    plan->ResolveLinks();
    EXPECT_EQ(plan->LinkedObject, nullptr);
    EXPECT_EQ(plan->ObjectSubtype, 0) << "a plan symbol whose fitting is gone";
    label->LinkedObjectId = 999;
    label->ResolveLinks();
    EXPECT_EQ(label->LinkedObject, nullptr);

    auto* room = new TPom;
    room->Id = 40;
    p.RoomList->Insert(room);
    rect->RoomId = 41;
    rect->ResolveLinks();
    EXPECT_EQ(rect->Room, nullptr);
    rect->RoomId = 40;
    rect->ResolveLinks();
    EXPECT_EQ(rect->Room, room);
    EXPECT_EQ(room->Rectangles, (std::vector<TGraphObject16*>{rect}));
    // A room that goes first leaves its rectangle without room.
    p.RoomList->AtFree(0);
    EXPECT_EQ(rect->Room, nullptr);
}

// A project with one object of each class, its links between them, saved, read and saved again:
// the same bytes, and every link back.
TEST(InstallationRecords, ProjectRoundTripKeepsObjectsAndLinks)
{
    const std::string name = TempPath("installation.grd");
    std::filesystem::remove(name);
    {
        TDane doc;
        THvVectPicture& p = *doc.Picture(1);
        auto* room = new TPom;
        room->Symbol = "101";
        room->HeatLoss = 900;
        p.RoomList->Insert(room);
        auto* rect = new TPomObject(0, 0, 400, 300);
        InstAdd(p, hvlayer::Rooms, rect);
        room->AddRoomObject(rect);
        auto* second = new TPomObject(500, 0, 700, 300);
        InstAdd(p, hvlayer::Rooms, second);
        room->AddRoomObject(second);
        auto* rectLabel = new TPomLabelObject(200, 150, 10, 10);
        InstAdd(p, "Etykiety pomieszczeń", rectLabel);
        rect->AttachObject(rectLabel);
        rect->Label = rectLabel;

        auto* a = InstNode(p, 0, 500);
        auto* b = InstNode(p, 200, 500);
        auto* pipe = new TPrzewodZ(0, 500, 200, 500);
        InstAdd(p, hvlayer::SupplyPipes, pipe);
        pipe->StartNode = a;
        pipe->EndNode = b;
        a->AttachObject(pipe);
        b->AttachObject(pipe);

        auto* fitting = new TArmObject(100, 500);
        fitting->SetStyle(5);
        fitting->Symbol = "ZK15";
        InstAdd(p, hvlayer::Fittings, fitting);
        pipe->AttachObject(fitting);
        auto* accessory = new TAkcesObject(150, 500);
        accessory->SetSymbol("UPS");
        InstAdd(p, hvlayer::Equipment, accessory);
        pipe->AttachObject(accessory);

        auto* manifold = new TRozdzielaczObject(31, 600, 500);
        InstAdd(p, hvlayer::Fittings, manifold);
        for (int32_t x : {610, 625}) {
            auto* outlet = InstNode(p, x, 520);
            outlet->AttachObject(manifold);
            manifold->Outlets.push_back(outlet);
        }
        auto* group = new TRozdzielaczGroupObject(800, 500, true);
        p.GroupsLayer->AddObject(group);
        InstAdd(p, hvlayer::Fittings, group->SupplyManifold);
        InstAdd(p, hvlayer::Fittings, group->ReturnManifold);

        auto* set = new TZawZespObject(300, 700);
        set->SetStyle(17);
        InstAdd(p, hvlayer::Fittings, set);
        set->SupplyNode = InstNode(p, 310, 700);
        set->SupplyNode->AttachObject(set);
        set->RadiatorSupplyPoint = InstNode(p, 300, 645);
        set->AttachObject(set->RadiatorSupplyPoint);
        set->RadiatorSupplyPoint->AttachObject(set);
        auto* bottom = new TZawZespDolObject(400, 700);
        bottom->SetStyle(40);
        InstAdd(p, hvlayer::Fittings, bottom);

        auto* plan = new TArmObjectRzut(100, 900);
        InstAdd(p, hvlayer::Fittings, plan);
        plan->SetLinkedObject(fitting);
        auto* label = new TObjectLabel(200, 900);
        label->SetGeometry(200, 900, 30, 10);
        InstAdd(p, "Etykiety armatury", label);
        label->SetLinkedObject(set);
        auto* roomLabel = new TPomLabelObjectRzut(50, 50);
        roomLabel->SetGeometry(50, 50, 30, 10);
        InstAdd(p, "Etykiety pomieszczeń", roomLabel);
        roomLabel->SetLinkedObject(rect);
        auto* ceiling = new TStropObject(0, 1000, 800, 1025);
        InstAdd(p, hvlayer::Ceilings, ceiling);
        doc.EnsureOutdoorTemperature();
        doc.SetFileName(name);
        ASSERT_TRUE(doc.SaveProject());
    }
    const std::string first = ReadAll(name);
    TDane doc(TDane::TLoadFromFile{}, name, true);
    ASSERT_FALSE(doc.Untitled);
    THvVectPicture& p = *doc.Picture(1);

    TPom* room = p.FindRoom("101");
    ASSERT_NE(room, nullptr);
    ASSERT_EQ(room->Rectangles.size(), 2u);
    auto* rect = dynamic_cast<TPomObject*>(room->Rectangles[0]);
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(rect->Room, room);
    EXPECT_EQ(dynamic_cast<TPomObject*>(room->Rectangles[1])->X, 500);
    auto* rectLabel = InstFirst<TPomLabelObject>(p, "Etykiety pomieszczeń");
    ASSERT_NE(rectLabel, nullptr);
    EXPECT_EQ(rect->Label, rectLabel);
    EXPECT_EQ(rectLabel->Owner, rect);

    auto* pipe = InstFirst<TPrzewodZ>(p, hvlayer::SupplyPipes);
    auto* fitting = InstFirst<TArmObject>(p, hvlayer::Fittings);
    auto* accessory = InstFirst<TAkcesObject>(p, hvlayer::Equipment);
    ASSERT_TRUE(pipe && fitting && accessory);
    EXPECT_EQ(fitting->Owner, pipe);
    EXPECT_EQ(accessory->Owner, pipe);
    EXPECT_EQ(pipe->Attached, (std::vector<TGraphObject16*>{fitting, accessory}));
    EXPECT_EQ(fitting->Symbol, "ZK15");
    EXPECT_EQ(accessory->Symbol, "UPS");

    std::vector<TRozdzielaczObject*> manifolds;
    TLayer16* fittings = p.TypedLayer(hvlayer::Fittings);
    for (int32_t i = 0; i < fittings->Count(); ++i)
        if (auto* m = dynamic_cast<TRozdzielaczObject*>(fittings->At(i))) manifolds.push_back(m);
    ASSERT_EQ(manifolds.size(), 3u);
    ASSERT_EQ(manifolds[0]->Outlets.size(), 2u);
    EXPECT_EQ(manifolds[0]->Outlets[0]->X, 610);
    EXPECT_EQ(manifolds[0]->Outlets[1]->Attached, (std::vector<TGraphObject16*>{manifolds[0]}));
    ASSERT_EQ(p.GroupsLayer->Count(), 1);
    auto* group = dynamic_cast<TRozdzielaczGroupObject*>(p.GroupsLayer->At(0));
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->GetSupplyManifold(), manifolds[1]);
    EXPECT_EQ(group->GetReturnManifold(), manifolds[2]);
    EXPECT_EQ(manifolds[2]->Y, 530);

    TZawZespObject* set = nullptr;
    TZawZespDolObject* bottom = nullptr;
    TArmObjectRzut* plan = nullptr;
    for (int32_t i = 0; i < fittings->Count(); ++i) {
        TGraphObject16* o = fittings->At(i);
        if (auto* d = dynamic_cast<TZawZespDolObject*>(o)) bottom = d;
        else if (auto* v = dynamic_cast<TZawZespObject*>(o)) set = v;
        else if (auto* r = dynamic_cast<TArmObjectRzut*>(o)) plan = r;
    }
    ASSERT_TRUE(set && bottom && plan);
    ASSERT_NE(set->SupplyNode, nullptr);
    EXPECT_EQ(set->SupplyNode->X, 310);
    ASSERT_NE(set->RadiatorSupplyPoint, nullptr);
    EXPECT_EQ(set->RadiatorSupplyPoint->Owner, set);
    EXPECT_EQ(set->ReturnNode, nullptr);
    EXPECT_EQ(bottom->ObjectSubtype, 40);
    EXPECT_EQ(plan->LinkedObject, fitting);
    EXPECT_EQ(plan->ObjectSubtype, 5) << "the plan symbol shows its fitting's kind";
    EXPECT_EQ(fitting->LinkedObject, plan);

    auto* label = InstFirst<TObjectLabel>(p, "Etykiety armatury");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->LinkedObject, set);
    auto* roomLabel = InstFirst<TPomLabelObjectRzut>(p, "Etykiety pomieszczeń");
    ASSERT_NE(roomLabel, nullptr);
    EXPECT_EQ(roomLabel->LinkedObject, rect);
    auto* ceiling = InstFirst<TStropObject>(p, hvlayer::Ceilings);
    ASSERT_NE(ceiling, nullptr);
    EXPECT_EQ(ceiling->DY, 25);

    ASSERT_TRUE(doc.SaveProject());
    const std::string second = ReadAll(name);
    // A read palette offers a few kinds more than a new project's; all before it is the same.
    int32_t palettes = 0;
    std::memcpy(&palettes, second.data() + 12 + 16, 4);
    ASSERT_EQ(first.size(), second.size());
    EXPECT_TRUE(first.compare(0, size_t(palettes), second, 0, size_t(palettes)) == 0);
    TDane again(TDane::TLoadFromFile{}, name, true);
    ASSERT_TRUE(again.SaveProject());
    EXPECT_TRUE(ReadAll(name) == second);
}

// Objects that lie outside the picture's space are dropped as the picture is written; a room
// whose only rectangle goes so (it keeps its symbol, so it stays), and a double manifold that
// loses one manifold so, are written as the project reads back, and the next save gives the
// same bytes.
TEST(InstallationRecords, ObjectsOutsideThePictureLeaveNoTrace)
{
    const std::string name = TempPath("outside.grd");
    std::filesystem::remove(name);
    {
        TDane doc;
        THvVectPicture& p = *doc.Picture(1);
        auto* room = new TPom;
        room->Symbol = "7";
        // An imported room outlives its last rectangle.
        room->Imported = 1;
        p.RoomList->Insert(room);
        auto* far = new TPomObject(0, 2000000000, 100, 2000000100);
        InstAdd(p, hvlayer::Rooms, far);
        room->AddRoomObject(far);
        auto* group = new TRozdzielaczGroupObject(800, 500, true);
        p.GroupsLayer->AddObject(group);
        group->SupplyManifold->Y = -500000000;
        InstAdd(p, hvlayer::Fittings, group->SupplyManifold);
        InstAdd(p, hvlayer::Fittings, group->ReturnManifold);
        doc.EnsureOutdoorTemperature();
        doc.SetFileName(name);
        ASSERT_TRUE(doc.SaveProject());
    }
    const std::string first = ReadAll(name);
    TDane doc(TDane::TLoadFromFile{}, name, true);
    ASSERT_NE(doc.Picture(1)->FindRoom("7"), nullptr);
    EXPECT_TRUE(doc.Picture(1)->FindRoom("7")->Rectangles.empty());
    EXPECT_EQ(doc.Picture(1)->TypedLayer(hvlayer::Rooms)->Count(), 0);
    ASSERT_TRUE(doc.SaveProject());
    const std::string second = ReadAll(name);
    int32_t palettes = 0;
    std::memcpy(&palettes, second.data() + 12 + 16, 4);
    ASSERT_EQ(first.size(), second.size());
    EXPECT_TRUE(first.compare(0, size_t(palettes), second, 0, size_t(palettes)) == 0);
}
