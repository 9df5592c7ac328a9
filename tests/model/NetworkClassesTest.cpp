// Records of the remote connection, the plan-view pipes, the heat source and the one-pipe classes:
// their bytes, reading them back, older files, records cut short, ids that name nothing, and a
// project holding one object of each, saved and read with its links.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "common/TestUtil.h"
#include "drawing16/BasgrobjLabels.h"
#include "drawing16/BasgrobjLevels.h"
#include "drawing16/BasgrobjText.h"
#include "drawing16/GraphCon.h"
#include "drawing16/GrobjDim.h"
#include "drawing16/GrobjPicture.h"
#include "drawing16/GrobjShapes.h"
#include "model/SysGroupObject.h"
#include "drawing16/Layer16.h"
#include "foundation/HvFileStream.h"
#include "foundation/ObjStream16.h"
#include "model/Armakce2.h"
#include "model/ArmAkces.h"
#include "model/Dane.h"
#include "model/GrHvobj.h"
#include "model/HvVectPicture.h"
#include "model/OdbInny.h"
#include "model/Pipe1.h"
#include "model/PrzewCon.h"
#include "model/PrzewRzut.h"
#include "model/ZCObject.h"
#include "platform/rtl/Exceptions.h"

namespace {

std::vector<uint8_t> NclBytes(TObjectStream16& s)
{
    std::vector<uint8_t> bytes(static_cast<size_t>(s.GetSize()));
    s.SetPosition(0);
    if (!bytes.empty()) s.ReadBuffer(bytes.data(), static_cast<int32_t>(bytes.size()));
    return bytes;
}

std::vector<uint8_t> NclFromHex(const std::string& hex)
{
    std::vector<uint8_t> bytes;
    for (size_t i = 0; i + 1 < hex.size(); i += 3)
        bytes.push_back(static_cast<uint8_t>(std::stoul(hex.substr(i, 2), nullptr, 16)));
    return bytes;
}

void NclWrite(TObjectStream16& s, const std::vector<uint8_t>& bytes)
{
    if (!bytes.empty()) s.WriteBuffer(bytes.data(), static_cast<int32_t>(bytes.size()));
    s.SetPosition(0);
}

// Id 5, no group, style 3, from (10, 20) by (300, -2); sections: element 7, designation 2/12.
void NclFillLine(v16::TLineObject& o)
{
    o.Id = 5;
    o.ObjectSubtype = 3;
    o.SetGeometry(10, 20, 300, -2);
    o.ObjectNumber = 7;
}

void NclFillSection(TDzialka& d)
{
    NclFillLine(d);
    d.Designation = {2, 12};
}

const std::string NclLine = "05 00 00 00 FF FF 03 0A 00 00 00 14 00 00 00 00 00 2C 01 00 00 FE FF FF FF";
const std::string NclSection = NclLine + " 07 00 00 00 FF FF FF FF FF FF FF FF 02 00 0C 00 00 00";
const std::string NclEmptyReal = "B9 C5 2E BC A2 B1";
// A pipe of type B, 2.5 m, 75 %, DN 15, room "1A", branch 3, bend 1.
const std::string NclPipeData = "01 42 82 00 00 00 00 20 4B 00 0F 00 02 31 41 03 01";

void NclFillPipe(TPrzewod& p)
{
    NclFillSection(p);
    p.TypeLetter = 'B';
    p.EnteredLength = 2.5;
    p.InsulationSoundness = 75;
    p.Dn = 15;
    p.RoomSymbol = "1A";
    p.BranchCode = 3;
    p.BendCode = 1;
}

struct NclVersionScope {
    explicit NclVersionScope(uint8_t index) { SetFileVersionIndex16(ProjectFileTable16, index); }
    ~NclVersionScope() { SetFileVersionIndex16(ProjectFileTable16, 0); }
};

// Everything the records hold, compared field by field.
void NclExpectSame(TGraphObject16& a, TGraphObject16& b)
{
    EXPECT_EQ(a.GetRegistrationCode(), b.GetRegistrationCode());
    EXPECT_EQ(a.ObjectKind, b.ObjectKind);
    EXPECT_EQ(a.Id, b.Id);
    EXPECT_EQ(a.ObjectSubtype, b.ObjectSubtype);
    EXPECT_EQ(a.X, b.X);
    EXPECT_EQ(a.Y, b.Y);
    EXPECT_EQ(a.ObjectNumber, b.ObjectNumber);
    auto& la = dynamic_cast<v16::TLineObject&>(a);
    auto& lb = dynamic_cast<v16::TLineObject&>(b);
    EXPECT_EQ(la.DX, lb.DX);
    EXPECT_EQ(la.DY, lb.DY);
    if (auto* da = dynamic_cast<TDzialka*>(&a)) {
        auto& db = dynamic_cast<TDzialka&>(b);
        EXPECT_EQ(da->Designation.Prefix, db.Designation.Prefix);
        EXPECT_EQ(da->Designation.Number, db.Designation.Number);
    }
    if (auto* pa = dynamic_cast<TPrzewod*>(&a)) {
        auto& pb = dynamic_cast<TPrzewod&>(b);
        EXPECT_EQ(pa->TypeLetter, pb.TypeLetter);
        EXPECT_EQ(pa->EnteredLength, pb.EnteredLength);
        EXPECT_EQ(pa->InsulationSoundness, pb.InsulationSoundness);
        EXPECT_EQ(pa->Dn, pb.Dn);
        EXPECT_EQ(pa->RoomSymbol, pb.RoomSymbol);
        EXPECT_EQ(pa->BranchCode, pb.BranchCode);
        EXPECT_EQ(pa->BendCode, pb.BendCode);
    }
    if (auto* ha = dynamic_cast<TZCObject*>(&a)) {
        auto& hb = dynamic_cast<TZCObject&>(b);
        EXPECT_EQ(ha->SymbolText, hb.SymbolText);
        EXPECT_EQ(ha->Mirrored, hb.Mirrored);
        EXPECT_EQ(ha->ValueA, hb.ValueA);
        EXPECT_EQ(ha->ValueB, hb.ValueB);
        EXPECT_EQ(ha->SupplyTemperature, hb.SupplyTemperature);
        EXPECT_EQ(ha->TemperatureDifference, hb.TemperatureDifference);
    }
}

struct NclCase {
    const char* What;
    std::function<std::unique_ptr<TGraphObject16>()> Make;
    // The record as written, its code first.
    std::string Hex;
    uint8_t Kind;
};

std::vector<NclCase> NclCases()
{
    const auto pipe = [](auto* p) {
        NclFillPipe(*p);
        return std::unique_ptr<TGraphObject16>(p);
    };
    const auto view = [](auto* p) {
        NclFillSection(*p);
        return std::unique_ptr<TGraphObject16>(p);
    };
    return {
        {"remote connection",
         [] {
             auto* c = new TPrzewCONObject(0, 0, 1, 1);
             NclFillLine(*c);
             return std::unique_ptr<TGraphObject16>(c);
         },
         "22 03 " + NclLine + " 07 00 00 00 FF FF FF FF FF FF FF FF", okRemoteConnection},
        {"plan-view supply pipe", [=] { return view(new TPrzewodZRzut(0, 0, 1, 1)); },
         "39 03 " + NclSection + " FF FF FF FF", okSupplyPipeView},
        {"plan-view return pipe", [=] { return view(new TPrzewodPRzut(0, 0, 1, 1)); },
         "3A 03 " + NclSection + " FF FF FF FF", okReturnPipeView},
        {"mirrored plate heat exchanger",
         [] {
             auto* h = new TZCObject(0, 0);
             NclFillSection(*h);
             h->SymbolText = "K1";
             h->Mirrored = 1;
             h->ValueA = 1.5;
             h->SupplyTemperature = 80;
             h->TemperatureDifference = 20;
             return std::unique_ptr<TGraphObject16>(h);
         },
         "2A 03 " + NclSection + " 02 00 4B 31 01 81 00 00 00 00 40 " + NclEmptyReal + " 50 00 14 00", okHeatSource},
        {"new wall boiler",
         [] {
             auto* h = new TZCObject(10, 20);
             h->ObjectSubtype = hsWallBoiler;
             h->SetDefaultSize();
             return std::unique_ptr<TGraphObject16>(h);
         },
         "2A 03 00 00 00 00 FF FF 01 0A 00 00 00 14 00 00 00 00 00 3C 00 00 00 A6 FF FF FF "
         "FF FF FF FF FF FF FF FF FF FF FF FF FF FF 01 00 00 80 00 00 00 " +
             NclEmptyReal + " " + NclEmptyReal + " 00 80 00 80",
         okHeatSource},
        {"loop pipe", [=] { return pipe(new TPipe1Pipe(0, 0, 1, 1)); }, "3C 03 " + NclSection + " " + NclPipeData,
         okOnePipe},
        {"plan-view loop pipe", [=] { return view(new TPipe1PipeView(0, 0, 1, 1)); },
         "3D 03 " + NclSection + " FF FF FF FF", okOnePipeView},
        {"vertical bypass", [=] { return pipe(new TByPass1PipeV(0, 0, 1, 1)); },
         "3E 03 " + NclSection + " " + NclPipeData, okBypassV},
        {"horizontal bypass", [=] { return pipe(new TByPass1PipeH(0, 0, 1, 1)); },
         "3F 03 " + NclSection + " " + NclPipeData, okBypassH},
        {"loop receiver", [=] { return view(new TOnePipeOdb); }, "40 03 " + NclSection, okOnePipeLoop},
        {"valve-set bypass", [=] { return pipe(new TByPass1PipeZZ(0, 0, 1, 1)); },
         "41 03 " + NclSection + " " + NclPipeData, okBypassZZ},
    };
}

std::unique_ptr<TGraphObject16> NclGet(TObjectStream16& s)
{
    auto obj = s.Get();
    auto* g = dynamic_cast<TGraphObject16*>(obj.get());
    if (!g) return nullptr;
    obj.release();
    return std::unique_ptr<TGraphObject16>(g);
}

} // namespace

TEST(NetworkClasses, RecordsByteByByte)
{
    for (const NclCase& c : NclCases()) {
        SCOPED_TRACE(c.What);
        auto obj = c.Make();
        TObjectStream16 s;
        s.Put(*obj);
        const std::vector<uint8_t> bytes = NclBytes(s);
        EXPECT_EQ(HexBytes(bytes), c.Hex);
        EXPECT_EQ(obj->ObjectKind, c.Kind);

        s.SetPosition(0);
        auto back = NclGet(s);
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(s.Remaining(), 0);
        EXPECT_EQ(back->ObjectKind, c.Kind);
        NclExpectSame(*obj, *back);
        TObjectStream16 again;
        again.Put(*back);
        EXPECT_EQ(NclBytes(again), bytes);
    }
}

// Every record cut anywhere short of its end raises the stream's read error.
TEST(NetworkClasses, RecordsCutShortRaise)
{
    for (const NclCase& c : NclCases()) {
        SCOPED_TRACE(c.What);
        const std::vector<uint8_t> bytes = NclFromHex(c.Hex);
        for (size_t n = 2; n < bytes.size(); ++n) {
            SCOPED_TRACE(n);
            TObjectStream16 s;
            NclWrite(s, std::vector<uint8_t>(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(n)));
            EXPECT_THROW(s.Get(), EReadError);
        }
    }
    // A symbol text longer than what is left.
    std::vector<uint8_t> bytes = NclFromHex(NclCases()[3].Hex);
    bytes[2 + 43] = 0x40;
    TObjectStream16 s;
    NclWrite(s, bytes);
    EXPECT_THROW(s.Get(), EReadError);
}

// Files before 3.00 knew other heat-source sizes: each kind takes its default size, and a supply
// point moves 30 up. From 3.00 on the stored size stands.
TEST(NetworkClasses, HeatSourceOfOlderFiles)
{
    struct Case {
        uint8_t Version;
        uint8_t Kind;
        int32_t DX, DY, Y;
    };
    const Case cases[] = {
        {7, hsFloorBoiler, 80, -120, 20}, {7, hsWallBoiler, 60, -90, 20},  {8, hsExchanger, 30, -120, 20},
        {7, hsPlateExchanger, 60, -90, 20}, {7, hsSupplyPoint, 25, 0, -10}, {7, 9, 300, -2, 20},
        {6, hsWallBoiler, 300, -2, 20},   {6, hsSupplyPoint, 300, -2, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.Version) + " kind " + std::to_string(c.Kind));
        TZCObject source(0, 0);
        NclFillSection(source);
        source.ObjectSubtype = c.Kind;
        source.Mirrored = 1;
        TObjectStream16 s;
        s.Put(source);
        s.SetPosition(0);
        NclVersionScope version(c.Version);
        auto back = NclGet(s);
        auto* read = dynamic_cast<TZCObject*>(back.get());
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(read->X, 10);
        EXPECT_EQ(read->Y, c.Y);
        EXPECT_EQ(read->DX, c.DX);
        EXPECT_EQ(read->DY, c.DY);
        EXPECT_EQ(read->Mirrored, 1);
    }
}

// Any stored byte other than 0 marks a mirrored heat source.
TEST(NetworkClasses, HeatSourceMirroredFlagIsKept)
{
    for (uint8_t stored : {0, 1, 7}) {
        SCOPED_TRACE(stored);
        std::vector<uint8_t> bytes = NclFromHex(NclCases()[3].Hex);
        bytes[2 + 43 + 4] = stored;
        TObjectStream16 s;
        NclWrite(s, bytes);
        auto back = NclGet(s);
        auto* read = dynamic_cast<TZCObject*>(back.get());
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(read->Mirrored, stored != 0 ? 1 : 0);
        EXPECT_EQ(read->SupplyPosition, 255);
    }
}

TEST(NetworkClasses, LoopReceiverResultsRecord)
{
    TOnePipeOdb loop;
    NclFillSection(loop);
    loop.ElementIds = {3, 4, 9};
    loop.SupplySectionId = 2;
    loop.ReturnSectionId = -1;
    TObjectStream16 s;
    loop.StoreResults(s);
    const std::vector<uint8_t> bytes = NclBytes(s);
    EXPECT_EQ(HexBytes(bytes), NclSection + " 03 00 0A 00 04 00 03 00 00 00 04 00 00 00 09 00 00 00 02 00 00 00 FF FF FF FF");

    TOnePipeOdb back;
    s.SetPosition(0);
    back.LoadResults(s);
    EXPECT_EQ(s.Remaining(), 0);
    EXPECT_EQ(back.ElementIds, loop.ElementIds);
    EXPECT_EQ(back.SupplySectionId, 2);
    EXPECT_EQ(back.ReturnSectionId, -1);
    EXPECT_EQ(back.ObjectKind, okOnePipeLoop);

    // A count beyond the bytes left, a negative count and ids of another size raise.
    for (const char* header : {"40 00 0A 00 04 00", "FF FF 0A 00 04 00", "01 00 0A 00 02 00"}) {
        SCOPED_TRACE(header);
        std::vector<uint8_t> bad(bytes.begin(), bytes.begin() + 43);
        for (uint8_t b : NclFromHex(std::string(header) + " 03 00 00 00 04 00 00 00 09 00 00 00 02 00 00 00"))
            bad.push_back(b);
        TObjectStream16 cut;
        NclWrite(cut, bad);
        TOnePipeOdb broken;
        EXPECT_THROW(broken.LoadResults(cut), EReadError);
    }
}

// Stored ids that name nothing, or an object the pipe cannot be linked to, leave the link empty;
// a remote connection's node ids likewise.
TEST(NetworkClasses, IdsThatNameNothingLeaveLinksEmpty)
{
    THvVectPicture picture(nullptr);
    picture.NameStr = "KK 1";
    auto* node = new v16::TConnector(0, 0);
    picture.ConnectorsLayer->AddObject(node);
    auto* supply = new TPrzewodZ(0, 0, 100, 0);
    auto* ret = new TPrzewodP(0, 10, 100, 10);
    picture.TypedLayer(hvlayer::SupplyPipes)->AddObject(supply);
    picture.TypedLayer(hvlayer::ReturnPipes)->AddObject(ret);
    auto* views = picture.TypedLayer(hvlayer::OnePipePipes);
    auto* toReturn = new TPrzewodZRzut(0, 0, 50, 0);
    auto* toNothing = new TPrzewodPRzut(0, 0, 50, 0);
    auto* toSupply = new TPipe1PipeView(0, 0, 50, 0);
    auto* connection = new TPrzewCONObject(0, 0, 300, 300);
    for (TGraphObject16* o : std::initializer_list<TGraphObject16*>{toReturn, toNothing, toSupply, connection})
        views->AddObject(o);
    NextObjectId = 0;
    picture.Renumber(0);
    toReturn->LinkedPipeId = ret->Id;
    toNothing->LinkedPipeId = 999;
    toSupply->LinkedPipeId = supply->Id;
    connection->StartNodeIndex = supply->Id;
    connection->EndNodeIndex = node->Id;
    for (TGraphObject16* o : std::initializer_list<TGraphObject16*>{toReturn, toNothing, toSupply, connection})
        o->ResolveLinks();
    EXPECT_EQ(toReturn->LinkedObject, nullptr);
    EXPECT_EQ(toNothing->LinkedObject, nullptr);
    EXPECT_EQ(toSupply->LinkedObject, nullptr);
    EXPECT_EQ(supply->LinkedObject, nullptr);
    EXPECT_EQ(connection->StartNode, nullptr);
    EXPECT_EQ(connection->EndNode, node);
    EXPECT_EQ(node->Attached, (std::vector<TGraphObject16*>{connection}));

    // A damaged file may give both ends one node: when it goes, neither end keeps it.
    connection->StartNode = node;
    supply->StartNodeIndex = supply->EndNodeIndex = node->Id;
    supply->ResolveLinks();
    ASSERT_EQ(supply->EndNode, node);
    picture.FreeGraphObject(node);
    EXPECT_EQ(connection->StartNode, nullptr);
    EXPECT_EQ(connection->EndNode, nullptr);
    EXPECT_EQ(supply->StartNode, nullptr);
    EXPECT_EQ(supply->EndNode, nullptr);
}

namespace {

template <class T>
T* NclFirstOf(TLayer16* layer)
{
    for (int32_t i = 0; layer && i < layer->Count(); ++i)
        if (auto* o = dynamic_cast<T*>(layer->At(i)); o && typeid(*o) == typeid(T)) return o;
    return nullptr;
}

void NclJoin(TDzialka& d, v16::TConnector* start, v16::TConnector* end)
{
    d.StartNode = start;
    d.EndNode = end;
    if (start) start->AttachObject(&d);
    if (end) end->AttachObject(&d);
}

// A project holding one object of each network class: a wall boiler feeding a supply and a return
// pipe, a one-pipe loop with a bypass between two loop pipes, a remote connection between the two
// pipes' ends, the other bypasses and the loop receiver loose, and on the first floor plan three
// plan-view pipes linked to the pipes of the riser diagram.
void NclBuildProject(TDane& doc)
{
    THvVectPicture* riser = doc.Picture(0);
    auto node = [&](int32_t x, int32_t y) {
        auto* n = new v16::TConnector(x, y);
        riser->ConnectorsLayer->AddObject(n);
        return n;
    };
    auto* a = node(0, 0);
    auto* b = node(100, 0);
    auto* c = node(100, 100);
    auto* d = node(0, 100);
    auto* e = node(200, 0);
    auto* f = node(200, 100);

    auto* source = new TZCObject(0, 100);
    source->ObjectSubtype = hsWallBoiler;
    source->SetDefaultSize();
    source->SymbolText = "KW";
    source->Mirrored = 1;
    NclJoin(*source, a, d);
    riser->TypedLayer(hvlayer::HeatSources)->AddObject(source);

    auto* supply = new TPrzewodZ(0, 0, 100, 0);
    NclFillPipe(*supply);
    NclJoin(*supply, a, b);
    riser->TypedLayer(hvlayer::SupplyPipes)->AddObject(supply);
    auto* ret = new TPrzewodP(0, 100, 100, 100);
    NclJoin(*ret, d, c);
    riser->TypedLayer(hvlayer::ReturnPipes)->AddObject(ret);

    TLayer16* onePipe = riser->TypedLayer(hvlayer::OnePipePipes);
    auto* loopIn = new TPipe1Pipe(100, 0, 200, 0);
    NclJoin(*loopIn, b, e);
    auto* bypass = new TByPass1PipeV(200, 0, 200, 100);
    NclJoin(*bypass, e, f);
    auto* loopOut = new TPipe1Pipe(200, 100, 100, 100);
    NclJoin(*loopOut, f, c);
    for (TGraphObject16* o : std::initializer_list<TGraphObject16*>{loopIn, bypass, loopOut,
                                                                    new TByPass1PipeH(300, 0, 400, 0),
                                                                    new TByPass1PipeZZ(300, 50, 380, 90)})
        onePipe->AddObject(o);
    riser->TypedLayer(hvlayer::OtherReceivers)->AddObject(new TOnePipeOdb);

    auto* connection = new TPrzewCONObject(100, 0, 100, 100);
    connection->StartNode = b;
    connection->EndNode = c;
    b->AttachObject(connection);
    c->AttachObject(connection);
    riser->TypedLayer(hvlayer::RemoteConnections)->AddObject(connection);

    THvVectPicture* plan = doc.Picture(1);
    auto* supplyView = new TPrzewodZRzut(0, 0, 100, 0);
    auto* returnView = new TPrzewodPRzut(0, 100, 100, 100);
    auto* loopView = new TPipe1PipeView(100, 0, 200, 0);
    plan->TypedLayer(hvlayer::SupplyPipes)->AddObject(supplyView);
    plan->TypedLayer(hvlayer::ReturnPipes)->AddObject(returnView);
    plan->TypedLayer(hvlayer::OnePipePipes)->AddObject(loopView);
    supplyView->SetLinkedObject(supply);
    returnView->SetLinkedObject(ret);
    loopView->SetLinkedObject(loopIn);

    // The drawing's own classes beside the network: labels owned by a pipe, texts, level marks,
    // a dimension, shapes, a picture object and a system group.
    TLayer16* notes = plan->GetLayer(0);
    auto* label = new v16::TLabelObject(50, 0, 80, -40);
    auto* textLabel = new v16::TTextLabelObject(20, 0, 30, 40);
    textLabel->Text = "Z1";
    for (TGraphObject16* o : std::initializer_list<TGraphObject16*>{label, textLabel}) {
        notes->AddObject(o);
        supplyView->AttachObject(o);
    }
    auto* text = new v16::TTextObject(10, 300);
    text->Text = "Plan";
    notes->AddObject(text);
    notes->AddObject(new v16::TKota0Object(0, 400));
    notes->AddObject(new v16::TDimObject(0, 500, 300, 500, v16::dkHorizontal16));
    auto* ellipse = new v16::TEllipseObject(400, 400, 60);
    ellipse->Ry = 10;
    notes->AddObject(ellipse);
    notes->AddObject(new v16::TFillArcObject(500, 500, 50, 50));
    auto* bitmap = new v16::TWinPictureObject(600, 600, 700, 700);
    bitmap->Kind = v16::pkBitmap16;
    bitmap->GraphicData = {4, 0, 0, 0, 1, 2, 3, 4};
    notes->AddObject(bitmap);
    auto* cabinet = new v16::TSysGroupObject(std::vector<TGraphObject16*>{ellipse, bitmap});
    cabinet->SetSymbol("szk");
    plan->GroupsLayer->AddObject(cabinet);
}

std::unique_ptr<TDane> NclReadProject(const std::string& name)
{
    return std::make_unique<TDane>(TDane::TLoadFromFile{}, name, true);
}

} // namespace

TEST(NetworkClasses, ProjectWithEveryClassKeepsItsBytesAndLinks)
{
    const std::string name = TempPath("network.grd");
    {
        TDane doc;
        NclBuildProject(doc);
        doc.SetFileName(name);
        ASSERT_TRUE(doc.SaveProject());
    }
    auto doc = NclReadProject(name);
    ASSERT_FALSE(doc->Untitled);
    ASSERT_TRUE(doc->SaveProject());
    const std::string second = ReadAll(name);

    THvVectPicture* riser = doc->Picture(0);
    auto* source = NclFirstOf<TZCObject>(riser->TypedLayer(hvlayer::HeatSources));
    auto* supply = NclFirstOf<TPrzewodZ>(riser->TypedLayer(hvlayer::SupplyPipes));
    auto* ret = NclFirstOf<TPrzewodP>(riser->TypedLayer(hvlayer::ReturnPipes));
    TLayer16* onePipe = riser->TypedLayer(hvlayer::OnePipePipes);
    ASSERT_EQ(onePipe->Count(), 5);
    auto* loopIn = dynamic_cast<TPipe1Pipe*>(onePipe->At(0));
    auto* bypass = dynamic_cast<TByPass1PipeV*>(onePipe->At(1));
    auto* loopOut = dynamic_cast<TPipe1Pipe*>(onePipe->At(2));
    auto* connection = NclFirstOf<TPrzewCONObject>(riser->TypedLayer(hvlayer::RemoteConnections));
    for (TGraphObject16* o : std::initializer_list<TGraphObject16*>{source, supply, ret, loopIn, bypass, loopOut, connection})
        ASSERT_NE(o, nullptr);
    EXPECT_EQ(typeid(*bypass), typeid(TByPass1PipeV));
    EXPECT_EQ(typeid(*onePipe->At(3)), typeid(TByPass1PipeH));
    EXPECT_EQ(typeid(*onePipe->At(4)), typeid(TByPass1PipeZZ));
    EXPECT_NE(NclFirstOf<TOnePipeOdb>(riser->TypedLayer(hvlayer::OtherReceivers)), nullptr);
    EXPECT_EQ(source->Mirrored, 1);
    EXPECT_EQ(source->SymbolText, "KW");
    EXPECT_EQ(supply->RoomSymbol, "1A");

    // Pipes and nodes: each shared node is one connector holding every section that meets there.
    ASSERT_NE(supply->StartNode, nullptr);
    EXPECT_EQ(source->StartNode, supply->StartNode);
    EXPECT_EQ(source->EndNode, ret->StartNode);
    EXPECT_EQ(loopIn->StartNode, supply->EndNode);
    EXPECT_EQ(bypass->StartNode, loopIn->EndNode);
    EXPECT_EQ(loopOut->StartNode, bypass->EndNode);
    EXPECT_EQ(loopOut->EndNode, ret->EndNode);
    ASSERT_NE(bypass->EndNode, nullptr);
    EXPECT_EQ(bypass->EndNode->Attached.front(), bypass) << "the bypass comes first on its return node";
    EXPECT_EQ(bypass->EndNode->Attached.size(), 2u);
    // The remote connection joins the two pipes' ends.
    EXPECT_EQ(connection->StartNode, supply->EndNode);
    EXPECT_EQ(connection->EndNode, ret->EndNode);
    const auto& atB = supply->EndNode->Attached;
    EXPECT_NE(std::find(atB.begin(), atB.end(), connection), atB.end());

    // Plan-view pipes find their pipes in the riser diagram, and the pipes point back.
    THvVectPicture* plan = doc->Picture(1);
    auto* supplyView = NclFirstOf<TPrzewodZRzut>(plan->TypedLayer(hvlayer::SupplyPipes));
    auto* returnView = NclFirstOf<TPrzewodPRzut>(plan->TypedLayer(hvlayer::ReturnPipes));
    auto* loopView = NclFirstOf<TPipe1PipeView>(plan->TypedLayer(hvlayer::OnePipePipes));
    ASSERT_NE(supplyView, nullptr);
    ASSERT_NE(returnView, nullptr);
    ASSERT_NE(loopView, nullptr);
    EXPECT_EQ(supplyView->LinkedObject, supply);
    EXPECT_EQ(supply->LinkedObject, supplyView);
    EXPECT_EQ(returnView->LinkedObject, ret);
    EXPECT_EQ(loopView->LinkedObject, loopIn);
    // The drawing's classes come back with their kinds, the labels on their pipe (which keeps
    // them on its labels' layer).
    TLayer16* notes = plan->GetLayer(0);
    std::vector<std::string> kinds;
    for (int32_t i = 0; i < notes->Count(); ++i) kinds.push_back(typeid(*notes->At(i)).name());
    const std::vector<std::string> expectedKinds = {
        typeid(v16::TTextObject).name(),      typeid(v16::TKota0Object).name(),   typeid(v16::TDimObject).name(),
        typeid(v16::TEllipseObject).name(),   typeid(v16::TFillArcObject).name(), typeid(v16::TWinPictureObject).name()};
    EXPECT_EQ(kinds, expectedKinds);
    ASSERT_EQ(supplyView->Attached.size(), 2u);
    EXPECT_EQ(typeid(*supplyView->Attached[0]), typeid(v16::TLabelObject));
    EXPECT_EQ(typeid(*supplyView->Attached[1]), typeid(v16::TTextLabelObject));
    EXPECT_NE(NclFirstOf<v16::TSysGroupObject>(plan->GroupsLayer.get()), nullptr);

    doc.reset();
    doc = NclReadProject(name);
    ASSERT_FALSE(doc->Untitled);
    ASSERT_TRUE(doc->SaveProject());
    EXPECT_EQ(ReadAll(name), second);
}

// A section that goes leaves the lists of its nodes, which stay.
TEST(NetworkClasses, FreedSectionsLeaveTheirNodes)
{
    TDane doc;
    THvVectPicture* riser = doc.Picture(0);
    auto* a = new v16::TConnector(0, 0);
    auto* b = new v16::TConnector(100, 0);
    riser->ConnectorsLayer->AddObject(a);
    riser->ConnectorsLayer->AddObject(b);
    auto* pipe = new TPrzewodZ(0, 0, 100, 0);
    NclJoin(*pipe, a, b);
    riser->TypedLayer(hvlayer::SupplyPipes)->AddObject(pipe);
    auto* source = new TZCObject(0, 0);
    NclJoin(*source, a, nullptr);
    riser->TypedLayer(hvlayer::HeatSources)->AddObject(source);
    ASSERT_EQ(a->Attached.size(), 2u);
    delete pipe;
    EXPECT_EQ(a->Attached, std::vector<TGraphObject16*>{source});
    EXPECT_TRUE(b->Attached.empty());
    delete source;
    EXPECT_TRUE(a->Attached.empty());
}

// Ids are given as the pictures are written: a plan-view pipe written before its pipe's picture
// still names the pipe, also after objects were added in front of it.
TEST(NetworkClasses, PlanPipeKeepsItsLinkToAPipeOfALaterPicture)
{
    const std::string name = TempPath("network-later.grd");
    {
        TDane doc;
        THvVectPicture* plan = doc.Picture(0);
        THvVectPicture* riser = doc.Picture(1);
        auto* supply = new TPrzewodZ(0, 0, 100, 0);
        NclFillPipe(*supply);
        riser->TypedLayer(hvlayer::SupplyPipes)->AddObject(supply);
        auto* view = new TPrzewodZRzut(0, 0, 100, 0);
        plan->TypedLayer(hvlayer::SupplyPipes)->AddObject(view);
        view->SetLinkedObject(supply);
        doc.SetFileName(name);
        ASSERT_TRUE(doc.SaveProject());
        // More objects in front of the pipe move its id at the next save.
        for (int i = 0; i < 3; ++i) plan->TypedLayer(hvlayer::ReturnPipes)->AddObject(new TPrzewodP(0, 10 * i, 50, 10 * i));
        ASSERT_TRUE(doc.SaveProject());
    }
    auto doc = NclReadProject(name);
    ASSERT_FALSE(doc->Untitled);
    auto* view = NclFirstOf<TPrzewodZRzut>(doc->Picture(0)->TypedLayer(hvlayer::SupplyPipes));
    auto* supply = NclFirstOf<TPrzewodZ>(doc->Picture(1)->TypedLayer(hvlayer::SupplyPipes));
    ASSERT_NE(view, nullptr);
    ASSERT_NE(supply, nullptr);
    EXPECT_EQ(view->LinkedObject, supply);
}

// A floor plan's fitting symbol and label stand for objects of the riser diagram: read back, they
// find them there, take the fitting's style and the label's layer for a receiver.
TEST(NetworkClasses, PlanFittingsAndLabelsFindTheirObjectsInTheRiserDiagram)
{
    const std::string name = TempPath("network-plan-links.grd");
    {
        TDane doc;
        THvVectPicture* riser = doc.Picture(0);
        THvVectPicture* plan = doc.Picture(1);
        auto* fitting = new TArmObject(100, 100);
        fitting->SetStyle(14);
        ASSERT_TRUE(riser->TypedLayer(hvlayer::Fittings)->AddObject(fitting));
        auto* receiver = new TOdbInny(300, 100);
        ASSERT_TRUE(riser->TypedLayer(hvlayer::OtherReceivers)->AddObject(receiver));
        auto* symbol = new TArmObjectRzut(50, 50);
        ASSERT_TRUE(plan->TypedLayer(hvlayer::Fittings)->AddObject(symbol));
        symbol->SetLinkedObject(fitting);
        auto* label = new TObjectLabel(80, 80);
        ASSERT_TRUE(plan->TypedLayer("Etykiety")->AddObject(label));
        label->SetLinkedObject(receiver);
        doc.SetFileName(name);
        ASSERT_TRUE(doc.SaveProject());
    }
    auto doc = NclReadProject(name);
    ASSERT_FALSE(doc->Untitled);
    THvVectPicture* riser = doc->Picture(0);
    THvVectPicture* plan = doc->Picture(1);
    auto* fitting = NclFirstOf<TArmObject>(riser->TypedLayer(hvlayer::Fittings));
    auto* receiver = NclFirstOf<TOdbInny>(riser->TypedLayer(hvlayer::OtherReceivers));
    auto* symbol = NclFirstOf<TArmObjectRzut>(plan->TypedLayer(hvlayer::Fittings));
    auto* label = NclFirstOf<TObjectLabel>(plan->TypedLayer(hvlayer::OtherReceivers));
    ASSERT_NE(fitting, nullptr);
    ASSERT_NE(receiver, nullptr);
    ASSERT_NE(symbol, nullptr);
    ASSERT_NE(label, nullptr) << "the label goes to the receivers' layer of its plan";
    EXPECT_EQ(symbol->LinkedObject, fitting);
    EXPECT_EQ(fitting->LinkedObject, symbol);
    EXPECT_EQ(symbol->ObjectSubtype, 14) << "the fitting's style";
    EXPECT_EQ(label->LinkedObject, receiver);
    EXPECT_EQ(receiver->LinkedObject, label);
}

// The pictures of a results file link among themselves while they are read; a result picture
// never takes an object of the open project, whose ids are another numbering.
TEST(NetworkClasses, ResultPicturesLinkOnlyToTheirOwnFilesObjects)
{
    TDane doc;
    auto* projectFitting = new TArmObject(0, 0);
    ASSERT_TRUE(doc.Picture(0)->TypedLayer(hvlayer::Fittings)->AddObject(projectFitting));
    projectFitting->Id = 7;

    THvVectPicture riser(nullptr), plan(nullptr);
    doc.Picture(0)->AddMissingLayers(riser);
    doc.Picture(0)->AddMissingLayers(plan);
    riser.ResultsPicture = plan.ResultsPicture = true;
    auto* resultFitting = new TArmObject(0, 0);
    ASSERT_TRUE(riser.TypedLayer(hvlayer::Fittings)->AddObject(resultFitting));
    resultFitting->Id = 7;
    auto* symbol = new TArmObjectRzut(50, 50);
    ASSERT_TRUE(plan.TypedLayer(hvlayer::Fittings)->AddObject(symbol));
    symbol->Id = 8;
    symbol->LinkedFittingId = 7;

    symbol->ResolveLinks();
    EXPECT_EQ(symbol->LinkedObject, nullptr) << "not the project's fitting";
    EXPECT_EQ(symbol->ObjectSubtype, 0);
    {
        const TLinkedObjectsSource links({&riser, &plan});
        symbol->ResolveLinks();
    }
    EXPECT_EQ(symbol->LinkedObject, resultFitting);
    EXPECT_EQ(projectFitting->LinkedObject, nullptr);
    symbol->SetLinkedObject(nullptr);
}

// Results records of pipes: the data record, the calculated values, the chosen size and the
// fitting list; bypasses add the ids of their receivers and connection pipes.
TEST(NetworkClasses, PipeResultsRecords)
{
    const std::string e = NclEmptyReal;
    const std::string results = NclSection + " " + NclPipeData + " " + e + " 80 00 00 00 00 00 " + e + " " + e + " " +
                                e + " " + e + " " + e + " " + e + " " + e + " 81 00 00 00 00 40 02 31 41 " + e +
                                " 02 03 14 00 FF 00 02";
    struct Case {
        const char* What;
        std::function<std::unique_ptr<TPrzewod>()> Make;
        std::string Hex;
    };
    const Case cases[] = {
        {"supply pipe", [] { return std::make_unique<TPrzewodZ>(0, 0, 1, 1); }, results},
        {"bypass",
         [] {
             auto b = std::make_unique<TByPass1PipeV>(0, 0, 1, 1);
             b->StoredIds = {1, -1, -1, -1, 4, -1};
             return b;
         },
         results + " 01 00 00 00 FF FF FF FF FF FF FF FF FF FF FF FF 04 00 00 00 FF FF FF FF"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        auto pipe = c.Make();
        NclFillPipe(*pipe);
        pipe->Flow = 0.5;
        pipe->VolumeFlow = 1.5;
        pipe->RoomName = "1A";
        pipe->SeriesIndex = 2;
        pipe->DiameterIndex = 3;
        pipe->ResultDn = 20;
        pipe->PreparationMark = 255;
        TObjectStream16 s;
        pipe->StoreResults(s);
        const std::vector<uint8_t> bytes = NclBytes(s);
        EXPECT_EQ(HexBytes(bytes), c.Hex);

        auto back = c.Make();
        s.SetPosition(0);
        back->LoadResults(s);
        EXPECT_EQ(s.Remaining(), 0);
        EXPECT_TRUE(back->IsResult);
        EXPECT_EQ(back->SeriesIndex, 20) << "the results' copy of type C";
        EXPECT_EQ(back->Dn, 20);
        EXPECT_EQ(back->Flow, 0.5);
        EXPECT_EQ(back->VolumeFlow, 1.5);
        EXPECT_EQ(back->RoomName, "1A");
        EXPECT_EQ(back->RoomSymbol, "1A");
        EXPECT_EQ(back->TypeLetter, 'B');
        if (auto* bypass = dynamic_cast<TByPass1PipeV*>(back.get())) {
            EXPECT_EQ(bypass->StoredIds, (std::array<int32_t, 6>{1, -1, -1, -1, 4, -1}));
        }

        for (size_t n = 0; n < bytes.size(); n += 7) {
            SCOPED_TRACE(n);
            TObjectStream16 cut;
            NclWrite(cut, std::vector<uint8_t>(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(n)));
            auto broken = c.Make();
            EXPECT_THROW(broken->LoadResults(cut), EReadError);
        }
    }
}
