// The stream records of graph objects, layers and pictures: their bytes, what a stored picture
// reads back as, and how bad records are refused.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "TestObjects16.h"
#include "common/TestUtil.h"
#include "drawing16/GraphCon.h"
#include "drawing16/Layer16.h"
#include "drawing16/VectPicture16.h"
#include "foundation/ObjStream16.h"

namespace {

// Takes the whole stream whatever its position, and leaves the position at the end, so a test that
// reads on must set it back to 0 first. The guard keeps an empty stream from asking for a read of
// no bytes into the data pointer of an empty vector, which may be null.
std::vector<uint8_t> StreamBytes(TObjectStream16& s)
{
    std::vector<uint8_t> bytes(static_cast<size_t>(s.GetSize()));
    s.SetPosition(0);
    if (!bytes.empty()) s.ReadBuffer(bytes.data(), static_cast<int32_t>(bytes.size()));
    return bytes;
}

// The caller owns the stream. In calls of the form Load(nullptr, *StreamOf(b)) it is a temporary
// that lives to the end of the full expression, so the picture is complete before the stream goes
// away.
std::unique_ptr<TObjectStream16> StreamOf(const std::vector<uint8_t>& bytes)
{
    auto s = std::make_unique<TObjectStream16>();
    if (!bytes.empty()) s->WriteBuffer(bytes.data(), static_cast<int32_t>(bytes.size()));
    // Writing leaves the position behind the last byte; without this step a reader would start at
    // the end.
    s->SetPosition(0);
    return s;
}

std::unique_ptr<TLayer16> NamedLayer(const std::string& name)
{
    auto l = std::make_unique<TLayer16>(nullptr);
    l->NameStr = name;
    return l;
}

} // namespace

class PictureStream16 : public testing::Test {
protected:
    void SetUp() override
    {
        // Reading creates objects from their class codes, so the test classes have to be
        // registered before the first Get or Load.
        RegisterTestObjects16();
        // The counter is a global that Store takes ids from. Left as it was, the ids expected
        // below would depend on which tests ran before.
        NextObjectId = 0;
    }
};

TEST_F(PictureStream16, ObjectRecordIsSeventeenBytes)
{
    TTestMark16 mark;
    // Four different bytes, so that the expected text shows the byte order: 0x01020304 is written
    // as 04 03 02 01.
    mark.Id = 0x01020304;
    mark.ObjectSubtype = 2;
    mark.X = 5;
    mark.Y = -6;
    mark.SetLocked(true);
    TObjectStream16 s;
    s.Put(mark);
    // The class code 0x0317 comes first, low byte first, and isn't counted in the 17: id 4, group
    // 2, subtype 1, X 4, Y 4 and two single bytes. Y -6 is FA FF FF FF, and the lock shows as 04
    // in the last byte.
    EXPECT_EQ(HexBytes(StreamBytes(s)), "17 03 04 03 02 01 FF FF 02 05 00 00 00 FA FF FF FF 00 04");

    // Back as it was; an object without a group carries -1.
    s.SetPosition(0);
    // This pointer owns the object; back is only a typed view of it and is null if another class
    // was read.
    auto read = s.Get();
    auto* back = dynamic_cast<TTestMark16*>(read.get());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->Id, 0x01020304);
    EXPECT_EQ(back->GroupId, -1);
    EXPECT_EQ(back->ObjectSubtype, 2);
    EXPECT_EQ(back->X, 5);
    EXPECT_EQ(back->Y, -6);
    EXPECT_TRUE(back->IsLocked());
    EXPECT_EQ(back->DrawState, dsNormal16);
    EXPECT_EQ(back->Layer, nullptr);
}

TEST_F(PictureStream16, EmptyLayerZeroIsSixtySevenBytes)
{
    auto layer = NamedLayer("0");
    TObjectStream16 s;
    layer->Store(s);
    const std::vector<uint8_t> b = StreamBytes(s);
    // The parts checked below add up to this: 2 bytes of name, 2 of FF, 32 of font name, 9 of font
    // and flags, and 22 from the pen to the end, 67 in all. A longer name adds a byte for each
    // character.
    ASSERT_EQ(b.size(), 67u);
    EXPECT_EQ(HexBytes(std::vector<uint8_t>(b.begin(), b.begin() + 4)), "01 30 FF FF");
    // The font name: a length byte and its characters in a field of 32 bytes.
    EXPECT_EQ(HexBytes(std::vector<uint8_t>(b.begin() + 4, b.begin() + 10)), "05 41 72 69 61 6C");
    // Size 10, no style, visible, printable, not frozen, removable, all edit options.
    EXPECT_EQ(HexBytes(std::vector<uint8_t>(b.begin() + 36, b.begin() + 45)), "0A 00 00 01 01 00 01 FF 0F");
    // Black pen, white brush, width 1, solid, solid, objects stored, not as results; then the
    // empty collection: count, capacity, growth step and its flags (duplicates allowed).
    EXPECT_EQ(HexBytes(std::vector<uint8_t>(b.begin() + 45, b.end())),
              "00 00 00 00 FF FF FF 00 01 00 00 00 01 00 00 00 32 00 0A 00 01 00");
}

TEST_F(PictureStream16, LayerReadsFontNamesWithoutCentralEuropeanSuffix)
{
    const struct {
        // The name given to the font before storing, and the name expected after the round trip.
        // The third row has no suffix and must come back whole.
        const char* stored;
        const char* read;
    } cases[] = {{"Arial CE", "Arial"}, {"Times New Roman CE", "Times New Roman"}, {"Courier New", "Courier New"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        auto layer = NamedLayer("Walls");
        layer->GetFont().SetName(c.stored);
        layer->GetFont().SetSize(12);
        layer->GetFont().SetStyle(fsBold | fsItalic);
        layer->SetPenWidth(3);
        layer->SetPenColor(clRed);
        layer->Frozen = true;
        layer->AddObject(new TTestBox16(1, 2, 3, 4));
        TObjectStream16 s;
        layer->Store(s);
        s.SetPosition(0);
        auto back = TLayer16::Load(nullptr, s);
        EXPECT_EQ(back->GetFont().GetName(), c.read);
        EXPECT_EQ(back->GetFont().GetSize(), 12);
        EXPECT_EQ(back->GetFont().GetStyle(), fsBold | fsItalic);
        EXPECT_EQ(back->GetPenWidth(), 3);
        EXPECT_EQ(back->GetPenColor(), clRed);
        EXPECT_TRUE(back->Frozen);
        ASSERT_EQ(back->Count(), 1);
        EXPECT_EQ(back->At(0)->Layer, back.get());
        // With an object in the layer too, loading must use exactly the bytes that storing wrote;
        // a field read too wide or too narrow would leave a remainder or fail.
        EXPECT_EQ(s.Remaining(), 0);
    }
}

TEST_F(PictureStream16, PictureRecordReadsOtherLimitsAsTheDrawingLimit)
{
    TVectPicture16 picture(nullptr);
    picture.NameStr = "RR 1";
    TObjectStream16 s;
    picture.Store(s);
    std::vector<uint8_t> b = StreamBytes(s);
    // Name "RR 1", then the two limits.
    ASSERT_EQ(HexBytes(std::vector<uint8_t>(b.begin(), b.begin() + 13)), "04 52 52 20 31 00 F4 01 00 00 F4 01 00");
    // One value is inside the usual range and one is negative; both must give way to 128000, which
    // the record holds as 00 F4 01 00 (0x0001F400). The limits start at offset 5, behind the
    // length byte and four characters of the name.
    const int32_t odd[] = {64000, -1};
    std::memcpy(&b[5], &odd[0], 4);
    std::memcpy(&b[9], &odd[1], 4);
    auto back = TVectPicture16::Load(nullptr, *StreamOf(b));
    EXPECT_EQ(back->XLimit, 128000);
    EXPECT_EQ(back->YLimit, 128000);
    EXPECT_EQ(back->NameStr, "RR 1");
    // With no layers stored there is nothing to make current, yet the connectors layer exists and
    // has its name.
    EXPECT_EQ(back->CurLayer, nullptr);
    EXPECT_EQ(back->ConnectorsLayer->NameStr, ConnectorsLayerName16);
}

TEST_F(PictureStream16, StoredPictureReadsBackWithIdsGroupsFirstConnectorsLast)
{
    TVectPicture16 picture(nullptr);
    picture.NameStr = "KK 1";
    picture.AddLayer(NamedLayer("Walls"));
    picture.AddLayer(NamedLayer("Pipes"));
    picture.SetOrigin(150, -250);
    TLayer16& walls = *picture.GetLayer(0);
    TLayer16& pipes = *picture.GetLayer(1);
    walls.SetPenColor(clBlue);
    for (int i = 0; i < 3; ++i) walls.AddObject(new TTestBox16(i * 100, 0, 50, 20));
    for (int i = 0; i < 2; ++i) pipes.AddObject(new TTestBox16(0, i * 100, 30, 30));
    auto* group = new TTestBox16(0, 0, 400, 300);
    picture.GroupsLayer->AddObject(group);
    // The link between a group and its member has two sides, and here both are set by hand: the
    // member points to the group, and the group lists the member.
    walls.At(1)->Group = group;
    group->Attached.push_back(walls.At(1));
    picture.ConnectorsLayer->AddObject(new TTestMark16());
    // An object wholly outside the drawing space is not written.
    pipes.AddObject(new TTestBox16(70000, 70000, 10, 10));

    // Storing numbers the objects from this counter: the group gets 0, the three walls 1 to 3, the
    // two pipes 4 and 5, and the connector 6.
    NextObjectId = 0;
    TObjectStream16 s;
    picture.Store(s);
    EXPECT_EQ(group->Id, 0);
    EXPECT_EQ(walls.At(0)->Id, 1);
    EXPECT_EQ(walls.At(2)->Id, 3);
    // The layer held three objects before the store. The box at 70000 is taken out of the layer
    // itself, not merely passed over, and uses up no id.
    EXPECT_EQ(pipes.Count(), 2);
    EXPECT_EQ(pipes.At(1)->Id, 5);
    EXPECT_EQ(picture.ConnectorsLayer->At(0)->Id, 6);
    EXPECT_FALSE(picture.Modified);

    s.SetPosition(0);
    auto back = TVectPicture16::Load(nullptr, s);
    EXPECT_EQ(s.Remaining(), 0);
    ASSERT_EQ(back->LayerCount(), 2);
    EXPECT_EQ(back->GetLayer(0)->NameStr, "Walls");
    EXPECT_EQ(back->GetLayer(1)->NameStr, "Pipes");
    EXPECT_EQ(back->GetLayer(0)->Index, 0);
    EXPECT_EQ(back->GetLayer(1)->Index, 1);
    EXPECT_EQ(back->GetLayer(0)->GetPenColor(), clBlue);
    EXPECT_EQ(back->CurLayer, back->GetLayer(0));
    EXPECT_EQ(back->OriginX, 150);
    EXPECT_EQ(back->OriginY, -250);
    ASSERT_EQ(back->GetLayer(0)->Count(), 3);
    auto* second = static_cast<TTestBox16*>(back->GetLayer(0)->At(1));
    EXPECT_EQ(second->X, 100);
    EXPECT_EQ(second->DX, 50);
    ASSERT_EQ(back->GroupsLayer->Count(), 1);
    // The record holds only the id of the group. Loading turns it back into a pointer and fills
    // the group's own list, which the next check compares.
    EXPECT_EQ(second->Group, back->GroupsLayer->At(0));
    EXPECT_EQ(back->GroupsLayer->At(0)->Attached, std::vector<TGraphObject16*>{second});
    EXPECT_EQ(back->GetLayer(0)->At(0)->Group, nullptr);
    EXPECT_EQ(back->FindObjectById(5), back->GetLayer(1)->At(1));
    EXPECT_EQ(back->FindConnector(6), back->ConnectorsLayer->At(0));

    // Written again and read back, it writes the same bytes (the lists' capacities are what
    // the stream could fill).
    NextObjectId = 0;
    TObjectStream16 again;
    back->Store(again);
    const std::vector<uint8_t> written = StreamBytes(again);
    auto third = TVectPicture16::Load(nullptr, *StreamOf(written));
    // The counter stands at 7 after the seven objects just stored; without the reset the ids, and
    // so the bytes, would differ.
    NextObjectId = 0;
    TObjectStream16 last;
    third->Store(last);
    EXPECT_EQ(StreamBytes(last), written);
}

TEST_F(PictureStream16, GroupsWithoutMembersAreFreedOnReading)
{
    TVectPicture16 picture(nullptr);
    picture.AddLayer(NamedLayer("0"));
    picture.GroupsLayer->AddObject(new TTestBox16(0, 0, 5, 5));
    TObjectStream16 s;
    picture.Store(s);
    s.SetPosition(0);
    // The group was stored with an empty list of members, so no object read refers to it and
    // loading drops it.
    EXPECT_EQ(TVectPicture16::Load(nullptr, s)->GroupsLayer->Count(), 0);
}

TEST_F(PictureStream16, GroupNumberedAboveSixteenBitsIsFoundByItsMembers)
{
    TVectPicture16 picture(nullptr);
    picture.AddLayer(NamedLayer("0"));
    auto* group = new TTestBox16(0, 0, 100, 100);
    picture.GroupsLayer->AddObject(group);
    for (int i = 0; i < 2; ++i) {
        auto* member = new TTestBox16(i * 10, 0, 5, 5);
        picture.GetLayer(0)->AddObject(member);
        member->Group = group;
        group->Attached.push_back(member);
    }
    // Earlier pictures of the document took the ids below 40000.
    NextObjectId = 40000;
    TObjectStream16 s;
    picture.Store(s);
    // The group field of a member is 16 bits wide. 40000 is 0x9C40, which taken as a signed number
    // is -25536, so a plain comparison with the group's full id would miss it.
    ASSERT_EQ(group->Id, 40000);
    s.SetPosition(0);
    auto back = TVectPicture16::Load(nullptr, s);
    ASSERT_EQ(back->GroupsLayer->Count(), 1);
    TGraphObject16* readGroup = back->GroupsLayer->At(0);
    EXPECT_EQ(readGroup->Id, 40000);
    EXPECT_EQ(readGroup->Attached.size(), 2u);
    EXPECT_EQ(back->GetLayer(0)->At(1)->Group, readGroup);
}

TEST_F(PictureStream16, BadRecordsAreRefused)
{
    TVectPicture16 picture(nullptr);
    picture.AddLayer(NamedLayer("0"));
    picture.GetLayer(0)->AddObject(new TTestBox16(1, 1, 2, 2));
    TObjectStream16 s;
    picture.Store(s);
    const std::vector<uint8_t> good = StreamBytes(s);
    // Offsets: an empty name, the limits, the empty connectors and groups layers (66 bytes
    // and their names), then the layer count.
    const size_t countAt = 1 + 8 + (66 + 8) + (66 + 5);
    // In a layer with a name of one letter the object count stands at 59: the record is 67 bytes
    // when empty, and the collection header is its last 8.
    const size_t firstObjectCountAt = countAt + 2 + 8 + 59;
    // These two checks guard the offsets. If the layout changes, the test stops here instead of
    // patching some other field and passing for the wrong reason.
    ASSERT_EQ(good[countAt], 1);
    ASSERT_EQ(good[firstObjectCountAt], 1);

    // Works on a copy, so that each bad record differs from the good one in the patched bytes
    // alone. The length stays the same, and the bytes must fit within the record.
    auto patched = [&](size_t at, std::initializer_list<uint8_t> bytes) {
        std::vector<uint8_t> b = good;
        std::copy(bytes.begin(), bytes.end(), b.begin() + static_cast<std::ptrdiff_t>(at));
        return b;
    };
    // An unregistered class: the object stream's error -6 reaches the caller.
    try {
        // The first object follows the count, capacity and growth step, 6 bytes in all, and starts
        // with its class code. 39 05 is the code 1337.
        TVectPicture16::Load(nullptr, *StreamOf(patched(firstObjectCountAt + 6, {0x39, 0x05})));
        FAIL() << "an unregistered class was read";
    } catch (const EObjectStream16& e) {
        EXPECT_EQ(e.ErrorCode, -6);
    }
    // Counts are 16 bits, low byte first: FF FF is -1, FF 7F is 32767, FE FF is -2 and 00 70 is
    // 28672. The last row announces a name of 32 characters and supplies one.
    const struct {
        const char* what;
        std::vector<uint8_t> bytes;
    } bad[] = {
        {"negative layer count", patched(countAt, {0xFF, 0xFF})},
        {"layer count beyond the stream", patched(countAt, {0xFF, 0x7F})},
        {"negative object count", patched(firstObjectCountAt, {0xFE, 0xFF})},
        {"object count beyond the stream", patched(firstObjectCountAt, {0x00, 0x70})},
        {"record cut short", std::vector<uint8_t>(good.begin(), good.end() - 5)},
        {"cut inside the name", std::vector<uint8_t>{0x20, 'K'}},
    };
    for (const auto& c : bad) {
        SCOPED_TRACE(c.what);
        EXPECT_THROW(TVectPicture16::Load(nullptr, *StreamOf(c.bytes)), EStreamError);
    }
}

// The other tests read what Store has just written, so an error shared by Store and Load could
// cancel out. These bytes come from a file instead.
TEST_F(PictureStream16, WrittenElsewherePictureReads)
{
    // A picture written byte by byte from the record layouts (the fuzz target's seed).
    const std::string bytes = ReadAll(TestDataPath("../../fuzz/seeds/picture16/two-layers"));
    ASSERT_FALSE(bytes.empty());
    auto picture = TVectPicture16::Load(nullptr, *StreamOf(std::vector<uint8_t>(bytes.begin(), bytes.end())));
    EXPECT_EQ(picture->NameStr, "RR 1");
    EXPECT_EQ(picture->OriginX, 150);
    EXPECT_EQ(picture->OriginY, -250);
    ASSERT_EQ(picture->LayerCount(), 2);
    EXPECT_EQ(picture->GetLayer(1)->GetFont().GetName(), "Arial");
    ASSERT_EQ(picture->GroupsLayer->Count(), 1);
    TGraphObject16* group = picture->GroupsLayer->At(0);
    EXPECT_EQ(group->Attached.size(), 2u);
    // The two members of the group lie in different layers, so members have to be matched to
    // groups across the whole picture.
    EXPECT_EQ(picture->GetLayer(0)->At(0)->Group, group);
    EXPECT_EQ(picture->GetLayer(1)->At(0)->Group, group);
    EXPECT_EQ(picture->GetLayer(0)->At(1)->Group, nullptr);
    ASSERT_EQ(picture->ConnectorsLayer->Count(), 1);
    // The connector is found under the id it has in the file; loading does not number the objects
    // anew.
    EXPECT_EQ(picture->FindConnector(9), picture->ConnectorsLayer->At(0));
    auto* box = static_cast<TTestBox16*>(picture->GetLayer(0)->At(1));
    EXPECT_EQ(box->X, -500);
    EXPECT_EQ(box->DX, 60);
}

// Loading refuses a layer count that the rest of the stream can't hold. Such a check has to allow
// for records as short as these, or it would refuse a good picture.
TEST_F(PictureStream16, ShortestLayerRecordsReadBack)
{
    // Layers without a name that keep no objects: the shortest records there are.
    TVectPicture16 picture(nullptr);
    for (int i = 0; i < 3; ++i) {
        auto layer = std::make_unique<TLayer16>(nullptr);
        layer->NameStr = std::string(1, char('a' + i));
        layer->StoreObjects = 0;
        picture.AddLayer(std::move(layer));
    }
    // The names are cleared only once all three layers are in the picture, so AddLayer sees three
    // different names.
    for (int i = 0; i < 3; ++i) picture.GetLayer(i)->NameStr.clear();
    TObjectStream16 s;
    picture.Store(s);
    s.SetPosition(0);
    auto back = TVectPicture16::Load(nullptr, s);
    ASSERT_EQ(back->LayerCount(), 3);
    EXPECT_EQ(back->GetLayer(2)->StoreObjects, 0);
}
