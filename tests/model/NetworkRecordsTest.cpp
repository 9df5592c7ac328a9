// Records of the network section, the heat-source and receiver base and the supply and return
// pipes: their bytes, reading them back, older room symbols, records cut short, and the nodes a
// read picture gives back to its sections.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/TestUtil.h"
#include "drawing16/GraphCon.h"
#include "drawing16/Layer16.h"
#include "foundation/HvFileStream.h"
#include "foundation/ObjStream16.h"
#include "model/HvVectPicture.h"
#include "model/Przew.h"
#include "model/Zcgrz.h"
#include "platform/rtl/Exceptions.h"

namespace {

std::vector<uint8_t> NetBytes(TObjectStream16& s)
{
    std::vector<uint8_t> bytes(static_cast<size_t>(s.GetSize()));
    s.SetPosition(0);
    if (!bytes.empty()) s.ReadBuffer(bytes.data(), static_cast<int32_t>(bytes.size()));
    return bytes;
}

std::vector<uint8_t> NetFromHex(const std::string& hex)
{
    std::vector<uint8_t> bytes;
    for (size_t i = 0; i + 1 < hex.size(); i += 3)
        bytes.push_back(static_cast<uint8_t>(std::stoul(hex.substr(i, 2), nullptr, 16)));
    return bytes;
}

void NetWrite(TObjectStream16& s, const std::vector<uint8_t>& bytes)
{
    if (!bytes.empty()) s.WriteBuffer(bytes.data(), static_cast<int32_t>(bytes.size()));
    s.SetPosition(0);
}

// A section laid out as the tests expect: id 5, no group, style 3, from (10, 20) by (300, -2),
// element 7, designation 2/12.
void NetFillSection(TDzialka& d)
{
    d.Id = 5;
    d.ObjectSubtype = 3;
    d.SetGeometry(10, 20, 300, -2);
    d.ObjectNumber = 7;
    d.Designation = {2, 12};
}

const char* const NetLineHex = "05 00 00 00 FF FF 03 0A 00 00 00 14 00 00 00 00 00 2C 01 00 00 FE FF FF FF";
const char* const NetSectionHex = "07 00 00 00 FF FF FF FF FF FF FF FF 02 00 0C 00 00 00";
const char* const NetEmptyReal = "B9 C5 2E BC A2 B1";

// Sets the project file's version index for one test and puts the newest back.
struct NetVersionScope {
    explicit NetVersionScope(uint8_t index) { SetFileVersionIndex16(ProjectFileTable16, index); }
    ~NetVersionScope() { SetFileVersionIndex16(ProjectFileTable16, 0); }
};

void NetExpectSameSection(const TDzialka& a, const TDzialka& b)
{
    EXPECT_EQ(a.Id, b.Id);
    EXPECT_EQ(a.ObjectSubtype, b.ObjectSubtype);
    EXPECT_EQ(a.X, b.X);
    EXPECT_EQ(a.Y, b.Y);
    EXPECT_EQ(a.DX, b.DX);
    EXPECT_EQ(a.DY, b.DY);
    EXPECT_EQ(a.ObjectNumber, b.ObjectNumber);
    EXPECT_EQ(a.Designation.Prefix, b.Designation.Prefix);
    EXPECT_EQ(a.Designation.Number, b.Designation.Number);
    EXPECT_EQ(a.ObjectKind, b.ObjectKind);
}

void NetExpectSamePipe(const TPrzewod& a, const TPrzewod& b)
{
    NetExpectSameSection(a, b);
    EXPECT_EQ(a.TypeLetter, b.TypeLetter);
    EXPECT_EQ(a.EnteredLength, b.EnteredLength);
    EXPECT_EQ(a.InsulationSoundness, b.InsulationSoundness);
    EXPECT_EQ(a.Dn, b.Dn);
    EXPECT_EQ(a.RoomSymbol, b.RoomSymbol);
    EXPECT_EQ(a.BranchCode, b.BranchCode);
    EXPECT_EQ(a.BendCode, b.BendCode);
}

} // namespace

// The two bases have no code of their own: their record is written and read without one.
TEST(NetworkRecords, BaseRecordsByteByByte)
{
    struct Case {
        const char* What;
        std::function<std::unique_ptr<TDzialka>()> Make;
    };
    const Case cases[] = {
        {"section", [] { return std::make_unique<TDzialka>(); }},
        {"heat source and receiver base", [] { return std::make_unique<TZCGrzObject>(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        auto written = c.Make();
        NetFillSection(*written);
        TObjectStream16 s;
        written->Store(s);
        const std::vector<uint8_t> bytes = NetBytes(s);
        EXPECT_EQ(bytes.size(), 43u);
        EXPECT_EQ(HexBytes(bytes), std::string(NetLineHex) + " " + NetSectionHex);

        auto read = c.Make();
        s.SetPosition(0);
        read->Load(s);
        EXPECT_EQ(s.Remaining(), 0);
        NetExpectSameSection(*written, *read);
        EXPECT_EQ(read->StartNode, nullptr);
        EXPECT_EQ(read->EndNode, nullptr);
        EXPECT_EQ(read->ObjectKind, okLine);
    }
}

TEST(NetworkRecords, PipeRecordsByteByByte)
{
    struct Case {
        const char* What;
        std::function<std::unique_ptr<TPrzewod>()> Make;
        char Letter;
        const char* Room;
        const char* Code;
        const char* Data;
        uint8_t Kind;
    };
    const Case cases[] = {
        {"supply pipe, blank type, no room", [] { return std::make_unique<TPrzewodZ>(0, 0, 1, 1); }, ' ', "",
         "20 03", "01 20 B9 C5 2E BC A2 B1 00 80 00 80 00 FF FF", okSupplyPipe},
        {"return pipe of type C in room 1A", [] { return std::make_unique<TPrzewodP>(0, 0, 1, 1); }, 'C', "1A",
         "21 03", "01 43 82 00 00 00 00 20 4B 00 0F 00 02 31 41 03 01", okReturnPipe},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        auto pipe = c.Make();
        NetFillSection(*pipe);
        pipe->TypeLetter = c.Letter;
        pipe->RoomSymbol = c.Room;
        if (c.Letter != ' ') {
            pipe->EnteredLength = 2.5;
            pipe->InsulationSoundness = 75;
            pipe->Dn = 15;
            pipe->BranchCode = 3;
            pipe->BendCode = 1;
        }
        TObjectStream16 s;
        s.Put(*pipe);
        const std::vector<uint8_t> bytes = NetBytes(s);
        EXPECT_EQ(HexBytes(bytes),
                  std::string(c.Code) + " " + NetLineHex + " " + NetSectionHex + " " + c.Data);
        if (c.Letter == ' ') {
            EXPECT_EQ(bytes.size(), 60u);
        }

        s.SetPosition(0);
        auto read = s.Get();
        auto* back = dynamic_cast<TPrzewod*>(read.get());
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(back->GetRegistrationCode(), pipe->GetRegistrationCode());
        EXPECT_EQ(back->ObjectKind, c.Kind);
        NetExpectSamePipe(*pipe, *back);
        TObjectStream16 again;
        again.Put(*back);
        EXPECT_EQ(NetBytes(again), bytes);
    }
}

TEST(NetworkRecords, NewPipesHaveNoNumberAndBlankData)
{
    const TPrzewodZ supply(0, 0, 100, 0);
    const TPrzewodP ret(0, 0, 100, 0);
    for (const TPrzewod* p : {static_cast<const TPrzewod*>(&supply), static_cast<const TPrzewod*>(&ret)}) {
        EXPECT_EQ(p->Designation.Number, 0x7FFFFFFF);
        EXPECT_EQ(p->Designation.Prefix, -1);
        EXPECT_EQ(p->TypeLetter, ' ');
        EXPECT_EQ(p->InsulationSoundness, static_cast<int16_t>(0x8000));
        EXPECT_EQ(p->BranchCode, 255);
    }
    EXPECT_TRUE(supply.IsSupply());
    EXPECT_TRUE(ret.IsReturn());
}

// Files before 3.60 hold the pipe's room symbol as a number; writing uses the text form.
TEST(NetworkRecords, RoomSymbolOfOlderFiles)
{
    struct Case {
        uint8_t Version;
        const char* Room;
        const char* Expected;
    };
    const Case cases[] = {
        {3, "23 00 00 00", "Z"},
        {8, "2E 01 00 00", "8E"},
        {3, "01 00 00 80", ""},
        {2, "01 5A", "Z"},
        {0, "00", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Expected);
        NetVersionScope version(c.Version);
        const std::string hex = std::string("20 03 ") + NetLineHex + " " + NetSectionHex + " 01 20 " +
                                NetEmptyReal + " 00 80 00 80 " + c.Room + " FF FF";
        TObjectStream16 s;
        NetWrite(s, NetFromHex(hex));
        auto read = s.Get();
        auto* pipe = dynamic_cast<TPrzewodZ*>(read.get());
        ASSERT_NE(pipe, nullptr);
        EXPECT_EQ(pipe->RoomSymbol, c.Expected);
        EXPECT_EQ(s.Remaining(), 0);
    }
}

// Every record cut anywhere short of its end raises the stream's read error, and a count that
// runs past the end does too.
TEST(NetworkRecords, RecordCutShortRaises)
{
    TPrzewodP pipe(0, 0, 10, 10);
    NetFillSection(pipe);
    pipe.TypeLetter = 'B';
    pipe.RoomSymbol = "K12";
    TObjectStream16 full;
    full.Put(pipe);
    const std::vector<uint8_t> bytes = NetBytes(full);
    for (size_t n = 2; n < bytes.size(); ++n) {
        SCOPED_TRACE(n);
        TObjectStream16 s;
        NetWrite(s, std::vector<uint8_t>(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(n)));
        EXPECT_THROW(s.Get(), EReadError);
    }
    std::vector<uint8_t> longRoom = bytes;
    longRoom[2 + 43 + 2 + 6 + 4] = 200;
    TObjectStream16 s;
    NetWrite(s, longRoom);
    EXPECT_THROW(s.Get(), EReadError);
}

// A picture written and read back: each pipe finds its nodes again and each node lists its
// pipes; a node id that names no connector leaves that end empty.
TEST(NetworkRecords, NodesComeBackWithThePicture)
{
    THvVectPicture picture(nullptr);
    picture.NameStr = "RR 1";
    auto* a = new v16::TConnector(0, 0);
    auto* b = new v16::TConnector(100, 0);
    picture.ConnectorsLayer->AddObject(a);
    picture.ConnectorsLayer->AddObject(b);
    auto* supply = new TPrzewodZ(0, 0, 100, 0);
    supply->StartNode = a;
    supply->EndNode = b;
    a->AttachObject(supply);
    b->AttachObject(supply);
    auto* loose = new TPrzewodZ(0, 50, 100, 50);
    TLayer16* pipes = picture.TypedLayer(hvlayer::SupplyPipes);
    pipes->AddObject(supply);
    pipes->AddObject(loose);

    TObjectStream16 s;
    NextObjectId = 0;
    picture.Store(s);
    const std::vector<uint8_t> bytes = NetBytes(s);
    s.SetPosition(0);
    auto read = THvVectPicture::Load(nullptr, s);
    ASSERT_TRUE(read);
    read->AfterLoad();
    ASSERT_EQ(read->ConnectorsLayer->Count(), 2);
    TLayer16* readPipes = read->TypedLayer(hvlayer::SupplyPipes);
    ASSERT_EQ(readPipes->Count(), 2);
    auto* readSupply = dynamic_cast<TPrzewodZ*>(readPipes->At(0));
    auto* readLoose = dynamic_cast<TPrzewodZ*>(readPipes->At(1));
    ASSERT_NE(readSupply, nullptr);
    ASSERT_NE(readLoose, nullptr);
    auto* readA = read->ConnectorsLayer->At(0);
    auto* readB = read->ConnectorsLayer->At(1);
    EXPECT_EQ(readSupply->StartNode, readA);
    EXPECT_EQ(readSupply->EndNode, readB);
    EXPECT_EQ(readA->Attached, (std::vector<TGraphObject16*>{readSupply}));
    EXPECT_EQ(readLoose->StartNode, nullptr);
    EXPECT_EQ(readLoose->EndNode, nullptr);

    // Written again, the picture gives the same bytes.
    TObjectStream16 again;
    NextObjectId = 0;
    read->Store(again);
    EXPECT_EQ(NetBytes(again), bytes);

    // Ids that name no connector, as a damaged file may hold them.
    readLoose->StartNodeIndex = 99;
    readLoose->EndNodeIndex = -5;
    readLoose->ResolveLinks();
    EXPECT_EQ(readLoose->StartNode, nullptr);
    EXPECT_EQ(readLoose->EndNode, nullptr);

    // A node that goes leaves the pipe's end empty.
    read->FreeGraphObject(readB);
    EXPECT_EQ(readSupply->EndNode, nullptr);
    EXPECT_EQ(readSupply->StartNode, readA);
}

// The base lets go of a node or a valve set that leaves it.
TEST(NetworkRecords, HeatSourceBaseLetsGoOfLeavingObjects)
{
    v16::TConnector supplyNode(0, 0), returnNode(20, 0);
    TZCGrzObject source(0, 0, 20, 20);
    source.StartNode = &supplyNode;
    source.EndNode = &returnNode;
    supplyNode.AttachObject(&source);
    returnNode.AttachObject(&source);
    supplyNode.DetachObject(&source);
    EXPECT_EQ(source.StartNode, nullptr);
    EXPECT_EQ(source.EndNode, &returnNode);
    returnNode.DetachObject(&source);
    EXPECT_EQ(source.EndNode, nullptr);

    v16::TLineObject valveSet(0, 0, 20, 0);
    valveSet.ObjectKind = 56;
    source.OnValveSet = 1;
    source.ValveSet = &valveSet;
    source.OwnerRemoved(&valveSet);
    EXPECT_EQ(source.OnValveSet, 0);
    EXPECT_EQ(source.ValveSet, nullptr);
}
