// Points, connectors, lines and rectangles of the older engine: their records byte by byte and
// the mending of odd ones, handles and their drags, mirroring, drawing, copying, descriptions,
// the overflow of coordinates and what they write to DXF.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "DxfRead16.h"
#include "ShapePicture16.h"
#include "common/TestUtil.h"
#include "drawing16/Basgrobj.h"
#include "drawing16/BasgrobjShapes.h"
#include "drawing16/DXFCanvas.h"
#include "drawing16/GraphCon.h"
#include "drawing16/Layer16.h"
#include "drawing16/VectPicture16.h"
#include "foundation/EmptyValues.h"
#include "foundation/ObjStream16.h"
#include "platform/gui/DeviceContext.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Streams.h"

using v16::TConnector;
using v16::TFillRectangleObject;
using v16::TLineObject;
using v16::TPointObject;
using v16::TRectangleObject;

namespace {

// Leaves the stream at its end; a test that loads from the same stream afterwards sets the
// position back to 0.
std::vector<uint8_t> PrimBytes(TObjectStream16& s)
{
    std::vector<uint8_t> bytes(static_cast<size_t>(s.GetSize()));
    s.SetPosition(0);
    if (!bytes.empty()) s.ReadBuffer(bytes.data(), static_cast<int32_t>(bytes.size()));
    return bytes;
}

// Put writes the class code ahead of the record, so the text can be handed straight to PrimRead.
std::string PrimStored(TGraphObject16& obj)
{
    TObjectStream16 s;
    s.Put(obj);
    return HexBytes(PrimBytes(s));
}

// Reads one object from the bytes of a record with its class code.
std::unique_ptr<TStreamableObject16> PrimRead(const std::string& hex)
{
    std::vector<uint8_t> bytes;
    // Each step covers two digits and the space after them: "BD 02" gives 0xBD at 0 and 0x02 at 3.
    // The text must therefore have exactly one space between bytes; a final space isn't needed.
    for (size_t i = 0; i + 1 < hex.size(); i += 3) bytes.push_back(static_cast<uint8_t>(std::stoul(hex.substr(i, 2), nullptr, 16)));
    TObjectStream16 s;
    s.WriteBuffer(bytes.data(), static_cast<int32_t>(bytes.size()));
    s.SetPosition(0);
    return s.Get();
}

// Null when nothing was read or the object is of another class. The object stays with the pointer
// passed in, which must outlive the result.
template <class T>
T* PrimAs(const std::unique_ptr<TStreamableObject16>& p)
{
    return dynamic_cast<T*>(p.get());
}

// The DXF a shape writes, as its lines.
std::vector<std::string> PrimDxf(TGraphObject16& obj) { return DxfLines16(obj, nullptr); }

int PrimBlack(TBitmap& b) { return CountColor(b, {0, 0, b.GetWidth(), b.GetHeight()}, clBlack); }

} // namespace

using Primitives16 = ShapePicture16;

TEST(PrimitiveRecords16, BytesOfEachRecord)
{
    // The constructor takes two end points, but the object keeps a start and extents: from (0,
    // 100) to (70, 0) gives DX 70 and DY -100, stored as 46 00 00 00 and 9C FF FF FF.
    TLineObject line(0, 100, 70, 0);
    EXPECT_EQ(line.X, 0);
    EXPECT_EQ(line.Y, 100);
    EXPECT_EQ(line.DX, 70);
    EXPECT_EQ(line.DY, -100);
    EXPECT_EQ(line.ObjectKind, 3);
    line.Id = 7;
    // Code 701, the 17-byte base record, DX and DY.
    EXPECT_EQ(PrimStored(line), "BD 02 07 00 00 00 FF FF 00 00 00 00 00 64 00 00 00 00 00 "
                                "46 00 00 00 9C FF FF FF");

    // Points and connectors have no extents: their records end with the base record, 19 bytes with
    // the class code.
    TPointObject point(-2, 3);
    point.ObjectSubtype = 5;
    EXPECT_EQ(PrimStored(point), "BC 02 00 00 00 00 FF FF 05 FE FF FF FF 03 00 00 00 00 00");
    TConnector connector(1, 2);
    EXPECT_EQ(PrimStored(connector), "C8 02 00 00 00 00 FF FF 00 01 00 00 00 02 00 00 00 00 00");
    TRectangleObject rect(10, 20, 15, 23);
    rect.SetLocked(true);
    EXPECT_EQ(PrimStored(rect), "BE 02 00 00 00 00 FF FF 00 0A 00 00 00 14 00 00 00 00 04 "
                                "05 00 00 00 03 00 00 00");
    // The negative extent is written as it is, and the check below shows that reading keeps it: -4
    // by 1 is not mended, unlike the 1 by -1 of the next test.
    TFillRectangleObject fill(0, 0, -4, 1);
    EXPECT_EQ(PrimStored(fill), "C6 02 00 00 00 00 FF FF 00 00 00 00 00 00 00 00 00 00 00 "
                                "FC FF FF FF 01 00 00 00");

    // Each reads back as its own class and kind.
    struct Case {
        std::string hex;
        uint8_t kind;
    };
    const Case cases[] = {{PrimStored(point), 2}, {PrimStored(connector), 66}, {PrimStored(line), 3},
                          {PrimStored(rect), 5}, {PrimStored(fill), 4}};
    for (const Case& c : cases) {
        auto read = PrimRead(c.hex);
        auto* obj = PrimAs<TGraphObject16>(read);
        ASSERT_NE(obj, nullptr) << c.hex;
        EXPECT_EQ(obj->ObjectKind, c.kind);
        // Storing the object that was read must give the same bytes, the id included, since Put
        // does not number objects.
        EXPECT_EQ(PrimStored(*obj), c.hex);
    }
}

TEST(PrimitiveRecords16, OddRecordsAreMendedNotRefused)
{
    // Builds a record at (10, 20) around the eight bytes of DX and DY. 701 is the line and 702 the
    // outlined rectangle; any other code gets the filled rectangle's bytes, C6 02.
    auto lineHex = [](const std::string& dxdy, uint16_t code = 701) {
        const std::string c = code == 701 ? "BD 02" : code == 702 ? "BE 02" : "C6 02";
        return c + " 00 00 00 00 FF FF 00 0A 00 00 00 14 00 00 00 00 00 " + dxdy;
    };
    struct Case {
        std::string dxdy;
        uint16_t code;
        int32_t DX, DY;
    };
    // An extent beyond 128000 either way becomes +128000, whatever its sign. Zero length and the
    // filled 1 by -1 are mended by class: the line becomes 1 by 0, the filled rectangle 1 by 1.
    const Case cases[] = {
        {"00 00 00 00 00 00 00 00", 701, 1, 0},          // zero length: DX 1
        {"20 6C FB FF 05 00 00 00", 701, 128000, 5},     // DX -300000: +128000, the sign lost
        {"05 00 00 00 01 F4 01 00", 701, 5, 128000},     // DY 128001
        {"00 00 00 80 00 00 00 80", 701, 128000, 128000},  // the least integers
        {"01 00 00 00 FF FF FF FF", 710, 1, 1},          // filled 1 x -1: 1 x 1
        {"01 00 00 00 FF FF FF FF", 702, 1, -1},         // an outline keeps it
        {"00 00 00 00 00 00 00 00", 710, 1, 1},
    };
    for (const Case& c : cases) {
        auto read = PrimRead(lineHex(c.dxdy, c.code));
        // The cast serves all three codes, because both rectangle classes derive from the line.
        auto* line = PrimAs<TLineObject>(read);
        ASSERT_NE(line, nullptr) << c.dxdy;
        EXPECT_EQ(line->DX, c.DX) << c.dxdy;
        EXPECT_EQ(line->DY, c.DY) << c.dxdy;
        // The long flag must follow the mended extents, not the ones in the record: the row with
        // DX -300000 ends as 128000 and is long.
        EXPECT_EQ(line->Long, c.DX > 5000 || c.DY > 5000) << c.dxdy;
    }
    // A record cut short raises the stream error.
    const std::string full = lineHex("05 00 00 00 06 00 00");
    // The line lacks the last byte of DY, and the point below stops after two of the four bytes of
    // X. Odd values are mended, but missing bytes are an error.
    EXPECT_THROW(PrimRead(full), EStreamError);
    EXPECT_THROW(PrimRead("BC 02 00 00 00 00 FF FF 00 01 00"), EStreamError);
}

TEST(PrimitiveRecords16, RecomputeAndVerticalLines)
{
    TLineObject line(10, 5, 30, 15);
    line.Recompute();
    // DX is 20 and DY is 10, so the slope is -DY / DX = -0.5, the norm is the root of 1 + 0.25,
    // and the intercept is 5 - 0.5 * 10 = 0. The expected values are rounded to Real48 because the
    // fields hold that precision.
    EXPECT_DOUBLE_EQ(line.Slope, RoundToReal48(-0.5));
    EXPECT_DOUBLE_EQ(line.Intercept, 0);
    EXPECT_DOUBLE_EQ(line.Norm, RoundToReal48(std::sqrt(1.25)));
    TLineObject vertical(0, 0, 0, 6000);
    vertical.Recompute();
    // With DX 0 there is no slope to divide out, so all three values are set to the empty marker.
    // Code that uses them has to test for it first.
    EXPECT_EQ(vertical.Slope, EmptyReal);
    EXPECT_EQ(vertical.Intercept, EmptyReal);
    EXPECT_EQ(vertical.Norm, EmptyReal);
    EXPECT_TRUE(vertical.Long);
    // Long begins above 5000, so 6000 sets the flag and exactly 5000 clears it again.
    vertical.SetGeometry(0, 0, 0, 5000);
    EXPECT_FALSE(vertical.Long);
    // Moving the start keeps the end at (30, 15), so the extents grow from 20 by 10 to 30 by 15.
    // Moving the end below keeps the start at (0, 0).
    line.SetStartPoint(0, 0);
    EXPECT_EQ(line.DX, 30);
    EXPECT_EQ(line.DY, 15);
    line.SetEndPoint(-4, 2);
    EXPECT_EQ(line.DX, -4);
    EXPECT_EQ(line.DY, 2);
}

TEST_F(Primitives16, PictureOfPrimitivesReadsBackAsItself)
{
    Add(new TPointObject(1, 2));
    Add(new TLineObject(-50, 60, 700, -80));
    Add(new TRectangleObject(0, 0, 5, 3));
    Add(new TFillRectangleObject(-10, -10, 40, 30));
    auto* joint = new TConnector(5, 5);
    Picture->AddToConnectorsLayer(joint);
    TObjectStream16 first;
    Picture->Store(first);
    first.SetPosition(0);
    auto back = TVectPicture16::Load(nullptr, first);
    TObjectStream16 second;
    // Storing takes ids from the global counter; without the reset the object records would differ
    // in their ids.
    NextObjectId = 0;
    back->Store(second);
    // The object records come back byte for byte (the first store also sets the lists' growth).
    const std::string firstHex = HexBytes(PrimBytes(first)), secondHex = HexBytes(PrimBytes(second));
    const size_t objects = firstHex.find("BC 02");
    // The point is the first object of the layer, so its class code marks where the object records
    // begin. Comparing from there leaves out the list header before them, whose capacity may
    // differ between the first two stores.
    EXPECT_EQ(secondHex.substr(secondHex.find("BC 02")), firstHex.substr(objects));
    second.SetPosition(0);
    auto again = TVectPicture16::Load(nullptr, second);
    TObjectStream16 third;
    NextObjectId = 0;
    again->Store(third);
    // From the second store on the whole stream must repeat, list headers included.
    EXPECT_EQ(HexBytes(PrimBytes(third)), secondHex);
    ASSERT_EQ(back->LayerCount(), 1);
    ASSERT_EQ(back->GetLayer(0)->Count(), 4);
    EXPECT_NE(dynamic_cast<TFillRectangleObject*>(back->GetLayer(0)->At(3)), nullptr);
    EXPECT_EQ(back->ConnectorsLayer->Count(), 1);
}

TEST_F(Primitives16, HandlesOfARectangle)
{
    auto* rect = Add(new TRectangleObject(100, 50, 105, 53));
    rect->Select();
    struct Case {
        int slot;
        int32_t x, y;
    };
    // Half extents rounded halves to even: 2.5 gives 2, 1.5 gives 2.
    const Case cases[] = {{1, 100, 50}, {2, 105, 53}, {3, 100, 53}, {4, 105, 50},
                          {5, 102, 50}, {6, 102, 53}, {7, 100, 52}, {8, 105, 52}};
    for (const Case& c : cases) {
        TSelector16* h = Picture->Handles[static_cast<size_t>(c.slot - 1)];
        ASSERT_NE(h, nullptr) << c.slot;
        EXPECT_EQ(h->HandleKind, c.slot);
        EXPECT_EQ(h->Target, rect);
        EXPECT_EQ(h->X, c.x) << c.slot;
        EXPECT_EQ(h->Y, c.y) << c.slot;
        EXPECT_EQ(h->Layer, Picture->SelectorsLayer.get());
    }
    EXPECT_EQ(Picture->SelectorsLayer->Count(), 8);
    EXPECT_EQ(rect->GetActiveSelector(), Picture->CurrentHandle());
    // Selecting again replaces the handles, never adds to them.
    rect->Select();
    EXPECT_EQ(Picture->SelectorsLayer->Count(), 8);

    // A line in a group places no handles; a point places one.
    auto* line = Add(new TLineObject(0, 0, 10, 0));
    TRectangleObject group(0, 0, 1, 1);
    // The group is a local object, so the line must be released from it before the test ends; the
    // reset to null below does that.
    line->Group = &group;
    // The loop variable is a reference to the slot itself, so setting it to null clears the
    // picture's array and leaves no pointer to a deleted handle. Slots already empty are harmless,
    // as deleting null does nothing.
    for (TSelector16*& h : Picture->Handles) {
        delete h;
        h = nullptr;
    }
    line->Select();
    EXPECT_EQ(Picture->SelectorsLayer->Count(), 0);
    line->Group = nullptr;
    Add(new TPointObject(3, 4))->Select();
    EXPECT_EQ(Picture->SelectorsLayer->Count(), 1);
}

TEST_F(Primitives16, SelectorDrags)
{
    auto* line = Add(new TLineObject(0, 0, 100, 0));
    line->Select();
    // The start handle dragged from (0, 0) to (10, 0): the end stays.
    Picture->Handles[0]->DragBy(10, 0, 10, 0);
    // The start moves to 10 while the end stays at 100, so DX shrinks from 100 to 90. The handle
    // moves along with the point it stands for.
    EXPECT_EQ(line->X, 10);
    EXPECT_EQ(line->DX, 90);
    EXPECT_EQ(Picture->Handles[0]->X, 10);
    // The arguments are the position reached and then the step: the end handle goes from (100, 0)
    // to (100, 20), a step of (0, 20).
    Picture->Handles[1]->DragBy(100, 20, 0, 20);
    EXPECT_EQ(line->X + line->DX, 100);
    EXPECT_EQ(line->DY, 20);

    // Each row has the handle, the step and then the geometry expected. Handle 1 with (3, 4) moves
    // the start to (3, 4) and leaves 10 - 3 = 7 by 20 - 4 = 16. Numbers outside 1 to 8 change
    // nothing.
    struct Case {
        int16_t kind;
        int32_t dx, dy;
        int32_t X, Y, DX, DY;
    };
    // The rectangle (0, 0)-(10, 20) moved by (3, 4) at each handle.
    const Case cases[] = {
        {1, 3, 4, 3, 4, 7, 16},  {2, 3, 4, 0, 0, 13, 24}, {3, 3, 4, 3, 0, 7, 24},  {4, 3, 4, 0, 4, 13, 16},
        {5, 3, 4, 0, 4, 10, 16}, {6, 3, 4, 0, 0, 10, 24}, {7, 3, 4, 3, 0, 7, 20},  {8, 3, 4, 0, 0, 13, 20},
        {0, 3, 4, 0, 0, 10, 20}, {9, 3, 4, 0, 0, 10, 20},
        {8, -9, 0, 0, 0, 1, 20},       // thin but tall: kept
        {6, 0, -19, 0, 0, 10, 1},
        {1, 10, 19, 10, 19, 1, 1},    // 0 by 1: both extents below 2 make 1 by 1
        {8, 5000, 0, 0, 0, 5010, 20},  // the long flag follows
    };
    for (const Case& c : cases) {
        // Each row starts from a new rectangle, because moves would otherwise add up from one row
        // to the next.
        TRectangleObject rect(0, 0, 10, 20);
        rect.MoveHandle(c.kind, 0, 0, c.dx, c.dy);
        EXPECT_EQ(rect.X, c.X) << c.kind;
        EXPECT_EQ(rect.Y, c.Y) << c.kind;
        EXPECT_EQ(rect.DX, c.DX) << c.kind;
        EXPECT_EQ(rect.DY, c.DY) << c.kind;
        EXPECT_EQ(rect.Long, c.DX > 5000) << c.kind;
    }
}

TEST_F(Primitives16, AttachedObjectsFollowTheLineOnItsEndHandles)
{
    auto* line = Add(new TLineObject(0, 0, 100, 0));
    auto* mark = Add(new TPointObject(50, 0));
    line->AttachObject(mark);
    // The end handle lifts the end: the point moves back onto the line, square to it.
    line->MoveHandle(2, 100, 100, 0, 100);
    // The line now runs from (0, 0) to (100, 100). The foot of the perpendicular from the old
    // place (50, 0) is (25, 25), which keeps the point on the line but not at half its length.
    EXPECT_EQ(mark->X, 25);
    EXPECT_EQ(mark->Y, 25);
    // Handles 3 to 8 of a rectangle leave attached objects where they are.
    auto* rect = Add(new TRectangleObject(0, 0, 10, 10));
    auto* corner = Add(new TPointObject(10, 5));
    rect->AttachObject(corner);
    rect->MoveHandle(8, 0, 0, 5, 0);
    EXPECT_EQ(corner->X, 10);
    // A step of zero on an end handle is enough to bring the attached objects up to date. The
    // right edge has stood at 15 since the last move, and the point now follows it from 10.
    rect->MoveHandle(2, 0, 0, 0, 0);
    EXPECT_EQ(corner->X, 15);
}

TEST(PrimitiveShapes16, Mirroring)
{
    TLineObject line(10, 0, 30, 5);
    // Mirroring maps X to twice the axis less X: 10 and 30 become -10 and -30, so DX turns to -20
    // while DY stays 5.
    line.MirrorX(0);
    EXPECT_EQ(line.X, -10);
    EXPECT_EQ(line.X + line.DX, -30);
    EXPECT_EQ(line.DY, 5);
    // Mirroring brings the slope up to date by itself; no call to Recompute comes between.
    EXPECT_DOUBLE_EQ(line.Slope, RoundToReal48(-5.0 / -20.0));
    TPointObject point(7, 1);
    point.MirrorX(10);
    // 2 * 10 - 7 = 13.
    EXPECT_EQ(point.X, 13);
    // Past the integers: the overflow error, the object left as it was.
    TPointObject far(-2147483647, 0);
    // 2 * 1 + 2147483647 is two more than the greatest 32-bit integer. The sum has to be checked
    // before X is assigned, or the object would be left changed.
    EXPECT_THROW(far.MirrorX(1), EIntOverflow);
    EXPECT_EQ(far.X, -2147483647);
}

TEST(PrimitiveShapes16, CoordinateOverflowRaises)
{
    TLineObject line(INT_MAX - 5, 0, INT_MAX, 0);
    // The start would go to INT_MAX + 5. Both X and DX must keep their old values, which the next
    // two lines check.
    EXPECT_THROW(line.MoveHandle(1, 0, 0, 10, 0), EIntOverflow);
    EXPECT_EQ(line.X, INT_MAX - 5);
    EXPECT_EQ(line.DX, 5);
    line.DX = INT_MAX;
    // DX is already the greatest integer, so one unit more can't be held. The distance below needs
    // the far end, X + DX, which overflows as well.
    EXPECT_THROW(line.MoveHandle(2, 0, 0, 1, 0), EIntOverflow);
    EXPECT_THROW(line.DistanceTo(0, 0), EIntOverflow);
    // The end points fit, but the extent 1 - INT_MIN does not, so the constructor itself raises
    // the error.
    EXPECT_THROW(TLineObject(INT_MIN, 0, 1, 0), EIntOverflow);
    TRectangleObject rect(0, 0, 10, 10);
    rect.X = INT_MAX;
    // Handle 3 moves the left edge and the bottom together. The bottom alone could move, to a DY
    // of 11, but the failure in X has to stop both.
    EXPECT_THROW(rect.MoveHandle(3, 0, 0, 1, 1), EIntOverflow);
    EXPECT_EQ(rect.DY, 10);  // nothing half done
    rect.DX = 1;
    // With DX 1 the right edge lies at INT_MAX + 1.
    EXPECT_THROW(rect.DistanceTo(0, 0), EIntOverflow);
    TConnector joint(INT_MIN + 2, 0);
    EXPECT_THROW(joint.IntersectsRect({0, 0, 1, 1}), EIntOverflow);
}

TEST(PrimitiveShapes16, ConnectorDrawsOnlyWhenUnlockedAndNotTooSmall)
{
    TLineObject pipe(0, 0, 10, 0);
    TConnector joint(10, 10);
    struct Case {
        double scale;
        bool attached, locked;
        int pixels;
    };
    // A 6 by 6 frame: 20 pixels (the end row and column left out).
    const Case cases[] = {
        {2.99, true, false, 20}, {-2.99, true, false, 20}, {3.0, true, false, 0},
        {-3.0, true, false, 0},  {1.0, false, false, 0},   {1.0, true, true, 0},
    };
    for (const Case& c : cases) {
        // The connector serves all rows, so the attachment of the row before has to go first.
        joint.Attached.clear();
        if (c.attached) joint.AttachObject(&pipe);
        pipe.SetLocked(c.locked);
        TBitmap b(20, 20);
        TCanvas& dc = *b.GetCanvas();
        // With a clear brush the inside of the frame isn't painted, so the count is that of the
        // outline alone.
        dc.Brush->SetStyle(bsClear);
        dc.Pen->SetColor(clBlack);
        joint.Draw(dc, &dc, c.scale);
        EXPECT_EQ(PrimBlack(b), c.pixels) << c.scale << " " << c.attached << c.locked;
    }
    // The connector lists the pipe without becoming its owner, once.
    joint.Attached.clear();
    EXPECT_EQ(joint.AttachObject(&pipe), 0);
    // The result 0 means added and 1 means already listed. The second call adds nothing, so a
    // single detach below empties the list.
    EXPECT_EQ(joint.AttachObject(&pipe), 1);
    EXPECT_EQ(pipe.Owner, nullptr);
    joint.DetachObject(&pipe);
    EXPECT_EQ(joint.AttachedCount(), 0);
}

TEST_F(Primitives16, ConnectorsAreNotCopiedAndStayApart)
{
    Add(new TLineObject(0, 0, 100, 0));
    auto* joint = Add(new TConnector(100, 0));
    // CopyPicture hands back a new picture through this pointer, and the caller has to delete it;
    // the unique_ptr takes that over at once.
    TVectPicture16* copy = nullptr;
    Picture->CopyPicture(copy);
    std::unique_ptr<TVectPicture16> owned(copy);
    ASSERT_EQ(copy->LayerCount(), 1);
    // The connector was put in the same layer as the line, yet the copy holds the line alone.
    EXPECT_EQ(copy->GetLayer(0)->Count(), 1);
    EXPECT_NE(dynamic_cast<TLineObject*>(copy->GetLayer(0)->At(0)), nullptr);

    // The connector counts as apart although the line ends exactly at its place, (100, 0).
    EXPECT_TRUE(v16::IsConnectorApart(joint));
    auto* near = Add(new TConnector(104, -4));
    // The reach is 4 units on each axis: (104, -4) is just within it, and at X 105 the neighbour
    // is out of reach.
    EXPECT_FALSE(v16::IsConnectorApart(joint));
    near->X = 105;
    EXPECT_TRUE(v16::IsConnectorApart(joint));
}

// The whole layer's answer at once is each connector's own answer: neighbours on either side in
// X, at the reach and one beyond it, on both axes, on one valve set, and far-off objects.
TEST_F(Primitives16, ConnectorsOfALayerAreApartAsEachAloneIs)
{
    struct TPlace {
        int32_t X, Y;
    };
    // The last coordinates test the arithmetic too: from -2147483000 to 7000 is 2147490000, more
    // than a 32-bit integer holds, so a plain difference of the two X values would overflow.
    const TPlace places[] = {{0, 0},      {4, -4},     {9, 0},       {200, 0},     {196, 5},   {-300, 7},
                             {-304, 11},  {1000, 0},   {1000, 0},    {1003, 100},  {5000, 0},  {5004, 4},
                             {5008, 8},   {-2147483000, 0}, {-2147483003, 2}, {7000, 0}, {7002, 1}};
    std::vector<TConnector*> joints;
    for (const TPlace& p : places) joints.push_back(Add(new TConnector(p.X, p.Y)));
    // A line lying on a connector crowds it too.
    Add(new TLineObject(196, 0, 300, 0));
    // The two joints at (7000, 0) and (7002, 1) belong to one valve set and stand apart.
    TConnector valveSet(7000, 0);
    // A plain connector stands in for the valve set; the kind 55 is what marks it as one.
    valveSet.ObjectKind = 55;
    joints[15]->AttachObject(&valveSet);
    joints[16]->AttachObject(&valveSet);
    TLayer16& layer = *joints.front()->Layer;
    // The result has one entry for each object of the layer, in layer order, and not one for each
    // connector.
    const std::vector<bool> apart = v16::ConnectorsApart(layer);
    ASSERT_EQ(apart.size(), size_t(layer.Count()));
    int together = 0;
    for (size_t i = 0; i < joints.size(); ++i) {
        // The place is looked up instead of being taken from the order of adding, since the
        // answers follow the layer's own order.
        const int32_t place = layer.IndexOf(joints[i]);
        EXPECT_EQ(apart[place], v16::IsConnectorApart(joints[i])) << i;
        together += !apart[place];
    }
    // Two each at (0, 0), (-300, 7), (1000, 0) and the far left, three in the chain from (5000, 0)
    // to (5008, 8), and the one at (200, 0) under the line: 8 + 3 + 1 = 12.
    EXPECT_EQ(together, 12);
    EXPECT_TRUE(apart[layer.IndexOf(joints[15])]) << "one valve set";
    // The valve set is a local object and goes at the end of this test, while the connectors live
    // on in the picture. Their lists must not keep pointers to it.
    for (TConnector* joint : {joints[15], joints[16]}) joint->Attached.clear();
}

// Crowded layouts answer as each connector alone does: connectors and lines at random on a small
// field (and on few columns, as along risers), some pairs on one valve set.
TEST(ConnectorLayouts16, ConnectorsAreApartAsEachAloneIs)
{
    // Field is the greatest coordinate either way from 0. Columns is the number of X columns, and
    // 0 lets X fall anywhere on the field.
    struct TCase {
        int32_t Field, Columns, Count;
    };
    const TCase cases[] = {{30, 0, 40}, {40, 0, 300}, {400, 0, 600}, {300, 3, 300}, {2000, 7, 800}, {200, 2, 100}};
    // The seed is fixed, so repeated runs of the same program test the same layouts and a failure
    // can be repeated.
    std::mt19937 random(11);
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.Field) + " " + std::to_string(c.Columns) + " " + std::to_string(c.Count));
        TVectPicture16 picture(nullptr);
        picture.AddLayer(std::make_unique<TLayer16>(nullptr));
        TLayer16& layer = *picture.GetLayer(0);
        // The upper bound is held at 0 because a distribution must not have its end below its
        // start, as -1 would be without columns. Columns lie 6 units apart and each X may be one
        // off, so column 0 at 1 and column 1 at 5 come within the reach of 4.
        std::uniform_int_distribution<int32_t> along(-c.Field, c.Field), column(0, std::max(c.Columns - 1, 0));
        // On columns: each column's X, or one unit off it.
        const auto x = [&] { return c.Columns ? column(random) * 6 - along(random) % 2 : along(random); };
        std::vector<TConnector*> joints;
        for (int i = 0; i < c.Count; ++i) {
            // One object in five is a line: of 40 objects, 8 are lines and 32 are connectors.
            if (i % 5 == 4) {
                const int32_t x1 = x(), y1 = along(random);
                ASSERT_TRUE(layer.AddObject(new TLineObject(x1, y1, x1 + along(random), y1 + along(random))));
                continue;
            }
            joints.push_back(new TConnector(x(), along(random)));
            ASSERT_TRUE(layer.AddObject(joints.back()));
        }
        // The test owns the valve sets; the layer holds only the connectors that list them.
        std::vector<std::unique_ptr<TConnector>> valveSets;
        // Takes neighbours in the order of creation, 0 with 1, 9 with 10 and so on. The bound on i
        // + 1 leaves out a last connector without a partner.
        for (size_t i = 0; i + 1 < joints.size(); i += 9) {
            valveSets.push_back(std::make_unique<TConnector>(0, 0));
            valveSets.back()->ObjectKind = 55;
            joints[i]->AttachObject(valveSets.back().get());
            joints[i + 1]->AttachObject(valveSets.back().get());
        }
        const std::vector<bool> apart = v16::ConnectorsApart(layer);
        ASSERT_EQ(apart.size(), size_t(layer.Count()));
        int together = 0;
        for (int32_t i = 0; i < layer.Count(); ++i) {
            auto* joint = dynamic_cast<TConnector*>(layer.At(i));
            if (!joint) {
                // Lines have an entry as well, and it is always true, so that a caller can index
                // the result by place without asking for the class.
                EXPECT_TRUE(apart[i]) << i;
                continue;
            }
            EXPECT_EQ(apart[i], v16::IsConnectorApart(joint)) << i << " at " << joint->X << ", " << joint->Y;
            together += !apart[i];
        }
        // Each layout has connectors of both answers.
        EXPECT_GT(together, 0);
        EXPECT_LT(together, static_cast<int>(joints.size()));
        // The valve sets are declared after the picture and so are destroyed before it. Clearing
        // the lists first keeps the connectors from holding pointers to deleted objects.
        for (TConnector* joint : joints) joint->Attached.clear();
    }
}

TEST(PrimitiveShapes16, LongLinesDrawInFourPieces)
{
    // Through a mapping of 50 units a pixel: the long line reaches the same pixels either way.
    auto shot = [](int32_t dx) {
        TBitmap b(120, 10);
        TCanvas& dc = *b.GetCanvas();
        SetMapMode(dc, MM_ANISOTROPIC);
        // 50 logical units make one pixel, so 5000 units are 100 pixels. The mapping mode has to
        // be set before the extents, because GDI ignores them in its fixed modes.
        SetWindowExtEx(dc, 50, 50);
        SetViewportExtEx(dc, 1, 1);
        dc.Pen->SetColor(clBlack);
        // A pen of width 0 is one pixel wide under whatever mapping, which makes the count of
        // black pixels the length of the line.
        dc.Pen->SetWidth(0);
        TLineObject line(0, 100, dx, 100);
        line.Recompute();
        line.Draw(dc, &dc, 50);
        return std::make_pair(line.Long, PrimBlack(b));
    };
    EXPECT_EQ(shot(5000), std::make_pair(false, 100));
    // One unit more makes the line long and changes the way it is drawn, but 5001 / 50 still ends
    // at pixel 100, so gaps or overlaps between the pieces would show in the count.
    EXPECT_EQ(shot(5001), std::make_pair(true, 100));
}

TEST_F(Primitives16, Descriptions)
{
    auto* point = Add(new TPointObject(350, -100));
    std::string text;
    point->GetDescription(text);
    // Positions are given from the origin (100, 200) in hundreds of units with Y pointing up: (350
    // - 100) / 100 = 2.50 and (200 + 100) / 100 = 3.00.
    EXPECT_EQ(text, "Точка.  X=2.50  Y=3.00  Слой: Перекрытия");
    auto* line = Add(new TLineObject(100, 200, 400, 600));
    line->GetDescription(text);
    // The extents are scaled but, unlike Y, not turned over: from 200 to 600 gives dY 4.00, and
    // the rectangle below from 200 to 190 gives -0.10. The length is the root of 9 + 16.
    EXPECT_EQ(text, "Линия.  X=0.00  Y=0.00  dX=3.00  dY=4.00  L=5.00  Слой: Перекрытия");
    auto* rect = Add(new TRectangleObject(100, 200, 150, 190));
    rect->GetDescription(text);
    EXPECT_EQ(text, "Прямоугольник без заливки.  X=0.00  Y=0.00  dX=0.50  dY=-0.10  Слой: Перекрытия");
    auto* fill = Add(new TFillRectangleObject(100, 200, 150, 190));
    fill->GetDescription(text);
    EXPECT_EQ(text, "Прямоугольник с заливкой.  X=0.00  Y=0.00  dX=0.50  dY=-0.10  Слой: Перекрытия");
}

TEST(PrimitiveDxf16, EntitiesWithNegatedY)
{
    TLayer16 layer(nullptr);
    layer.NameStr = "Przewody powrót";
    TPointObject point(5, 7);
    point.Layer = &layer;
    const std::vector<std::string> pointDxf{"0", "POINT", "8", "TRUBOPROWODY_OBRATNYE", "10", " 5.00000000000000E+0000",
                                            "20", "-7.00000000000000E+0000", "30", "0.0"};
    EXPECT_EQ(PrimDxf(point), pointDxf);

    TLineObject line(0, 0, 100, 50);
    line.Layer = &layer;
    // The second point is the start plus the extents. A Y of 0 comes out with a minus sign too, so
    // text comparisons with the output have to expect -0.0.
    const std::vector<std::string> lineDxf{"0",  "LINE", "8",  "TRUBOPROWODY_OBRATNYE", "10", " 0.00000000000000E+0000",
                                           "20", "-0.00000000000000E+0000", "30", "0.0", "11", " 1.00000000000000E+0002",
                                           "21", "-5.00000000000000E+0001", "31", "0.0"};
    EXPECT_EQ(PrimDxf(line), lineDxf);

    // A rectangle: top, right, bottom and left edges; the filled one a SOLID on the fill layer first.
    TRectangleObject rect(10, 20, 40, 60);
    rect.Layer = &layer;
    const std::vector<std::string> rectDxf = PrimDxf(rect);
    // Each edge is a LINE of 16 text lines, as in the list above. Edge n therefore starts at 16 *
    // n, and within it the start X is at 5, the start Y at 7 and the end Y at 13.
    ASSERT_EQ(rectDxf.size(), 64u);
    EXPECT_EQ(rectDxf[16 + 5], " 4.00000000000000E+0001");   // right edge from (40, 20)
    EXPECT_EQ(rectDxf[16 + 7], "-2.00000000000000E+0001");
    EXPECT_EQ(rectDxf[32 + 5], " 1.00000000000000E+0001");   // bottom edge from (10, 60)
    EXPECT_EQ(rectDxf[32 + 7], "-6.00000000000000E+0001");
    EXPECT_EQ(rectDxf[48 + 13], "-6.00000000000000E+0001");  // left edge down to (10, 60)
    TFillRectangleObject fill(10, 20, 40, 60);
    fill.Layer = &layer;
    const std::vector<std::string> fillDxf = PrimDxf(fill);
    // The SOLID takes 28 lines: 4 for its name and layer, then 6 for each of the four corners. The
    // outline follows as four ordinary LINE entities.
    ASSERT_EQ(fillDxf.size(), 28u + 64u);
    EXPECT_EQ(fillDxf[1], "SOLID");
    EXPECT_EQ(fillDxf[3], "ZZZ_TRUBOPROWODY_OBRATNYE");
    const std::vector<std::string> corners(fillDxf.begin() + 4, fillDxf.begin() + 28);
    // The corners go top left, top right, bottom left, bottom right. A SOLID takes them in this
    // crossed order; going round the edge would draw a bow tie.
    const std::vector<std::string> expectedCorners{
        "10", " 1.00000000000000E+0001", "20", "-2.00000000000000E+0001", "30", "0.0",
        "11", " 4.00000000000000E+0001", "21", "-2.00000000000000E+0001", "31", "0.0",
        "12", " 1.00000000000000E+0001", "22", "-6.00000000000000E+0001", "32", "0.0",
        "13", " 4.00000000000000E+0001", "23", "-6.00000000000000E+0001", "33", "0.0"};
    EXPECT_EQ(corners, expectedCorners);
    EXPECT_EQ(std::vector<std::string>(fillDxf.begin() + 28, fillDxf.end()), rectDxf);
}

TEST(PrimitiveDxf16, NamesAndReals)
{
    struct Case {
        const char* name;
        const char* dxf;
    };
    const Case names[] = {
        {"Przewody powrót", "PRZEWODY_POWROT"},
        {"PRZEWODY POWROT", "PRZEWODY_POWROT"},
        {"Отопление", "OTOPLENIE"},
        {"Щит", "CIT"},
        {"a‰b", "A B"},
        {"abcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrs", "ABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGHIJKLM"},
    };
    // Letters are put into plain capitals and spaces become underscores, while the per mille sign
    // becomes a space. The long name is cut from 45 characters to 39. The first row keeps its
    // Polish words here, although the entities above carry a translated layer name.
    for (const Case& c : names) EXPECT_EQ(DXFName(c.name), c.dxf) << c.name;
    // One digit, 14 decimals and an exponent of four digits. A number that isn't negative has a
    // space in place of the sign, so the width stays the same.
    EXPECT_EQ(DXFReal(1250), " 1.25000000000000E+0003");
    EXPECT_EQ(DXFReal(-37.5), "-3.75000000000000E+0001");
    EXPECT_EQ(DXFReal(0.25), " 2.50000000000000E-0001");
    EXPECT_EQ(DXFReal(0), " 0.00000000000000E+0000");
}

TEST_F(Primitives16, ScreenshotOfPrimitivesHandlesAndADraggedOutline)
{
    Layer->SetPenColor(clNavy);
    Layer->SetBrushColor(clYellow);
    Add(new TPointObject(20, 20));
    Add(new TLineObject(40, 20, 380, 60));
    Add(new TRectangleObject(20, 80, 180, 180));
    Add(new TFillRectangleObject(220, 80, 380, 180));
    auto* pipe = Add(new TLineObject(20, 220, 200, 220));
    auto* joint = new TConnector(200, 220);
    Picture->AddToConnectorsLayer(joint);
    // Without an attached, unlocked pipe the connector would draw no frame, and the count of 20
    // below would fail.
    joint->AttachObject(pipe);
    auto* room = Add(new TRectangleObject(240, 200, 380, 280));
    room->SetDrawState(dsSelected16);

    TBitmap b(400, 300);
    TCanvas& dc = *b.GetCanvas();
    // The checks compare pixels with white, so the bitmap needs a known background before anything
    // is painted.
    dc.Brush->SetColor(clWhite);
    dc.FillRect({0, 0, 400, 300});
    // Covers the whole drawing space, 64000 units to each side of 0, so that no object is left out
    // of the painting.
    const TDrawRect16 all{-64000, -64000, 64000, 64000};
    Picture->Paint(dc, all, 1.0);
    // The connectors and the handles lie in layers of their own, which are painted here in
    // separate calls, after the picture.
    Picture->ConnectorsLayer->PaintLayer(dc, all, 1.0);
    Picture->SelectorsLayer->PaintLayer(dc, all, 1.0);
    // The room dragged down and left by its corner handle, as an inverted dotted outline.
    TRectangleObject outline(240, 200, 380, 280);
    Layer->AddObject(&outline);
    // Handle 3 takes the left edge from 240 to 220 and the bottom from 280 to 290; the top and
    // right edges stay.
    outline.MoveHandle(3, 0, 0, -20, 10);
    outline.DrawState = dsDragged16;
    outline.Paint(dc, &dc, 1.0);
    // The outline is a local object, so it has to leave the layer before the test ends, or the
    // layer would keep a pointer to it.
    Layer->RemoveObject(&outline);
    b.SaveToFile(ScreenshotPath("drawing16-primitives.png"));

    EXPECT_GT(CountColor(b, {221, 81, 379, 179}, clYellow), 150 * 90);  // the fill
    // The line spans 340 columns, which leaves room below the count for differences in drawing.
    // The area stops above Y 80, where the two rectangles begin.
    EXPECT_GT(CountColor(b, {0, 0, 400, 80}, clNavy), 300);             // the line
    EXPECT_EQ(CountColor(b, {197, 217, 203, 223}, clBlack), 20);        // the joint's frame at the pipe's end
    // Eight handles on the selected room, drawn inverted.
    int handles = 0;
    // Four of the eight handles are probed, two corners and two edge middles, one pixel inside so
    // that the test does not hang on the exact border of a handle.
    for (TPoint p : {TPoint{240, 200}, TPoint{380, 280}, TPoint{310, 200}, TPoint{380, 240}})
        handles += b.GetPixel(p.X + 1, p.Y + 1) != clWhite;
    EXPECT_EQ(handles, 4);
    // The dragged outline's left edge at X 220.
    EXPECT_GT(CountColor(b, {220, 211, 221, 289}, clBlack), 20);
}
