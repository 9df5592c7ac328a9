// The remote pipe connection on an installation picture: its legs and end markers, its hit
// distance and handles, joining pipe ends and manifolds by side, the check of its ends, and a
// picture of a riser joined to the floor branches it feeds.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "model/Units.h"
#include "catalog16/DztFixtures.h"
#include "common/TestUtil.h"
#include "drawing16/Basgrobj.h"
#include "drawing16/CopyHook16.h"
#include "drawing16/GraphCon.h"
#include "drawing16/Layer16.h"
#include "model/ArmAkces.h"
#include "model/Dane.h"
#include "model/HvVectPicture.h"
#include "model/Pipe1.h"
#include "model/Przew.h"
#include "model/PrzewCon.h"
#include "platform/gui/DeviceContext.h"
#include "platform/rtl/Streams.h"
#include "drawing16/DXFCanvas.h"
#include "RiserFixture.h"

namespace {

TEST(CopyHook, ConnectionsAndPipesHandTheirCopiesToTheInstalledHook)
{
    std::vector<std::pair<TGraphObject16*, TGraphObject16*>> calls;
    ModelServices().CopyInProgress = [&calls](TGraphObject16& source, TGraphObject16& copy) { calls.emplace_back(&source, &copy); };
    TPrzewCONObject connection(0, 0, 100, 200);
    connection.PendingManifoldX = 40;
    TByPass1PipeV bypass(0, 0, 0, 100);
    TGraphObject16* made[2] = {nullptr, nullptr};
    connection.CopyTo(nullptr, nullptr, made[0]);
    bypass.CopyTo(nullptr, nullptr, made[1]);
    std::unique_ptr<TGraphObject16> copies[2] = {std::unique_ptr<TGraphObject16>(made[0]),
                                                 std::unique_ptr<TGraphObject16>(made[1])};
    ModelServices().CopyInProgress = nullptr;
    ASSERT_EQ(calls.size(), 2u);
    // Once per copy, after the copy holds the source's data.
    EXPECT_EQ(calls[0].first, &connection);
    EXPECT_EQ(calls[0].second, made[0]);
    EXPECT_EQ(static_cast<TPrzewCONObject*>(made[0])->PendingManifoldX, 40);
    EXPECT_EQ(calls[1].first, &bypass);
    EXPECT_EQ(calls[1].second, made[1]);
    EXPECT_EQ(made[1]->ObjectKind, okBypassV);

    TGraphObject16* plain = nullptr;
    connection.CopyTo(nullptr, nullptr, plain);
    std::unique_ptr<TGraphObject16> owned(plain);
    EXPECT_NE(plain, nullptr);
    EXPECT_EQ(calls.size(), 2u);
}

class RemoteConnection : public RiserDocument {
protected:
    // A new document whose riser is empty.
    void Fresh() override
    {
        RiserDocument::Fresh();
        connections = picture->TypedLayer(hvlayer::RemoteConnections);
        ASSERT_NE(connections, nullptr);
    }
    template <class T>
    T* AddPipe(const char* layer, int32_t x1, int32_t y1, int32_t x2, int32_t y2)
    {
        return AddTo<T>(layer, x1, y1, x2, y2);
    }
    TPrzewCONObject* AddConnection(int32_t x1, int32_t y1, int32_t x2, int32_t y2)
    {
        auto* c = new TPrzewCONObject(x1, y1, x2, y2);
        EXPECT_TRUE(connections->AddObject(c));
        return c;
    }
    // A single manifold of the side given, on the fittings layer.
    TRozdzielaczObject* AddManifold(int32_t x, int32_t y, uint16_t side)
    {
        auto* m = new TRozdzielaczObject(0, x, y);
        m->Flags |= side;
        EXPECT_TRUE(picture->TypedLayer(hvlayer::Fittings)->AddObject(m));
        return m;
    }
    TLayer16* connections = nullptr;
};

int RcBlackIn(const TBitmap& b, const TRect& r) { return CountColor(b, r, clBlack); }

TEST(RemoteConnectionShape, DrawsTwoLegsAndMarkersShortAndLong)
{
    struct TCase {
        const char* Name;
        int32_t DX, DY;
        bool Long;
    };
    const TCase cases[] = {{"short", 100, 50, false}, {"long", 6000, 50, true}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TPrzewCONObject o(20, 20, 20 + c.DX, 20 + c.DY);
        EXPECT_EQ(o.Long, c.Long);
        TBitmap b(200, 120);
        TCanvas& dc = *b.GetCanvas();
        dc.Brush->SetColor(clWhite);
        dc.FillRect({0, 0, 200, 120});
        o.Draw(dc, &dc, 1.0);
        EXPECT_GT(RcBlackIn(b, {19, 30, 22, 60}), 20);   // the vertical leg from the start
        EXPECT_GT(RcBlackIn(b, {40, 69, 110, 72}), 60);  // the horizontal leg to the end
        EXPECT_EQ(RcBlackIn(b, {40, 15, 110, 25}), 0);   // nothing along the other side of the L
        EXPECT_GE(RcBlackIn(b, {16, 16, 25, 19}), 1);    // the start marker reaches above the start
    }
}

TEST(RemoteConnectionShape, EndsAreHitFirstAndLegsByDistance)
{
    TPrzewCONObject o(0, 0, 100, 50);
    struct TCase {
        int32_t X, Y, Distance;
    };
    const TCase cases[] = {
        {0, 0, -1}, {3, 4, -1}, {100, 45, -1}, {0, 6, 0}, {10, 30, 10}, {60, 58, 8}, {93, 50, 0},
    };
    for (const TCase& c : cases) EXPECT_EQ(o.DistanceTo(c.X, c.Y), c.Distance) << c.X << "," << c.Y;
}

TEST(RemoteConnectionShape, CornerHandleTurnsTheL)
{
    struct TCase {
        int32_t AX, AY;
        int32_t X, Y, DX, DY;
    };
    // The corner is (0, 50); the other possible corner is (100, 0).
    const TCase cases[] = {{90, 5, 100, 50, -100, -50}, {5, 45, 0, 0, 100, 50}, {50, 25, 0, 0, 100, 50}};
    for (const TCase& c : cases) {
        TPrzewCONObject o(0, 0, 100, 50);
        o.MoveHandle(3, c.AX, c.AY, 0, 0);
        EXPECT_EQ(o.X, c.X);
        EXPECT_EQ(o.Y, c.Y);
        EXPECT_EQ(o.DX, c.DX);
        EXPECT_EQ(o.DY, c.DY);
    }
    TPrzewCONObject o(0, 0, 100, 50);
    o.MoveHandle(2, 6000, 50, 5900, 0);
    EXPECT_EQ(o.DX, 6000);
    EXPECT_TRUE(o.Long);
    o.MoveHandle(1, 10, 10, 10, 10);
    EXPECT_EQ(o.X, 10);
    EXPECT_EQ(o.DX, 5990);
    EXPECT_EQ(o.DY, 40);
}

TEST(RemoteConnectionShape, WritesLegsAndCirclesToDxf)
{
    TPrzewCONObject o(10, 20, 110, 70);
    TMemoryStream out;
    TDXFCanvas dxf(out);
    o.ExportDXF(dxf, nullptr);
    std::string text(static_cast<size_t>(out.GetSize()), '\0');
    out.SetPosition(0);
    out.ReadBuffer(text.data(), static_cast<int32_t>(text.size()));
    size_t lines = 0, circles = 0;
    for (size_t at = text.find("\r\nLINE\r\n"); at != std::string::npos; at = text.find("\r\nLINE\r\n", at + 1)) ++lines;
    for (size_t at = text.find("CIRCLE"); at != std::string::npos; at = text.find("CIRCLE", at + 1)) ++circles;
    EXPECT_EQ(lines, 2u);
    EXPECT_EQ(circles, 2u);
    // The horizontal leg starts at the corner (10, 70), Y turned upward.
    EXPECT_NE(text.find("10\r\n 1.00000000000000E+0001\r\n20\r\n-7.00000000000000E+0001"), std::string::npos);
    EXPECT_NE(text.find("40\r\n 2.00000000000000E+0000"), std::string::npos);
}

TEST_F(RemoteConnection, CornerSelectorOnlyWithAVerticalLeg)
{
    auto* bent = AddConnection(0, 0, 100, 50);
    bent->Select();
    // Slot 3 of the handles holds the corner.
    ASSERT_NE(picture->Handles[2], nullptr);
    EXPECT_EQ(picture->Handles[2]->X, 0);
    EXPECT_EQ(picture->Handles[2]->Y, 50);
    picture->ClearSelectors();
    auto* flat = AddConnection(0, 200, 6000, 200);
    EXPECT_TRUE(flat->Long);
    flat->Select();
    EXPECT_NE(picture->Handles[1], nullptr);
    EXPECT_EQ(picture->Handles[2], nullptr);
}

TEST_F(RemoteConnection, FirstPipeFixesTheSide)
{
    struct TCase {
        const char* Name;
        const char* Layer;
        uint8_t Kind;
        uint16_t Side;
    };
    const TCase cases[] = {
        {"supply", hvlayer::SupplyPipes, okSupplyPipe, 0x01},
        {"return", hvlayer::ReturnPipes, okReturnPipe, 0x02},
        {"loop pipe", hvlayer::OnePipePipes, okOnePipe, 0x10},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Fresh();
        TPrzewod* pipe = nullptr;
        if (c.Kind == okSupplyPipe) pipe = AddPipe<TPrzewodZ>(c.Layer, 0, -100, 0, 0);
        if (c.Kind == okReturnPipe) pipe = AddPipe<TPrzewodP>(c.Layer, 0, -100, 0, 0);
        if (c.Kind == okOnePipe) pipe = AddPipe<TPipe1Pipe>(c.Layer, 0, -100, 0, 0);
        auto* con = AddConnection(3, 0, 3, 400);
        ASSERT_TRUE(con->ConnectWithOthers());
        EXPECT_EQ(con->X, 0);
        EXPECT_EQ(con->Y, 0);
        EXPECT_EQ(con->DY, 400);
        EXPECT_EQ(con->GetSide(), c.Side);
        ASSERT_NE(con->StartNode, nullptr);
        EXPECT_EQ(con->StartNode, pipe->EndNode);
        EXPECT_EQ(con->StartNode->Attached.size(), 2u);
        EXPECT_EQ(con->EndNode, nullptr);
    }
}

TEST_F(RemoteConnection, EndJoinsOnlyPipesOfItsSide)
{
    auto* feed = AddPipe<TPrzewodZ>(hvlayer::SupplyPipes, 0, -100, 0, 0);
    auto* wrong = AddPipe<TPrzewodP>(hvlayer::ReturnPipes, 500, 400, 600, 400);
    auto* con = AddConnection(2, 0, 498, 400);
    ASSERT_TRUE(con->ConnectWithOthers());
    EXPECT_EQ(con->StartNode, feed->EndNode);
    EXPECT_EQ(con->EndNode, nullptr);
    EXPECT_EQ(wrong->StartNode, nullptr);

    // A supply branch drawn there later joins the free end through the pipe's own joining.
    auto* branch = AddPipe<TPrzewodZ>(hvlayer::SupplyPipes, 500, 396, 700, 396);
    ASSERT_TRUE(branch->ConnectWithOthers());
    ASSERT_NE(con->EndNode, nullptr);
    EXPECT_EQ(con->EndNode, branch->StartNode);
    EXPECT_EQ(AddCoord16(con->X, con->DX), 500);
    EXPECT_EQ(AddCoord16(con->Y, con->DY), 396);
    EXPECT_EQ(con->X, 0);
    EXPECT_EQ(con->Y, 0);
}

TEST_F(RemoteConnection, PendingManifoldGivesTheNextOutletAndGrows)
{
    auto* manifold = AddManifold(1000, 1000, 1);
    const uint8_t outlets = manifold->OutletCount;
    const int32_t length = manifold->HalfWidth;
    std::vector<TPrzewCONObject*> made;
    for (int i = 0; i <= outlets; ++i) {
        auto* con = AddConnection(1000, 1030, 1000 + 50 * i, 1400);
        con->PendingManifoldX = 1000;
        con->PendingManifoldY = 1000;
        ASSERT_TRUE(con->ConnectWithOthers());
        EXPECT_EQ(con->PendingManifoldX, static_cast<int32_t>(0x80000001u));
        ASSERT_NE(con->StartNode, nullptr) << i;
        EXPECT_EQ(con->X, 1000 + manifold->EndMargin + i * manifold->OutletPitch);
        EXPECT_EQ(con->Y, 1000 + manifold->ExtentDown);
        EXPECT_EQ(manifold->Outlets.back(), con->StartNode);
        made.push_back(con);
    }
    // One connection more than the outlets: the manifold grew by one pitch.
    EXPECT_EQ(manifold->HalfWidth, length + manifold->OutletPitch);
    EXPECT_EQ(manifold->OutletCount, outlets + 1);
    EXPECT_EQ(made.front()->FindManifold(), manifold);
}

TEST_F(RemoteConnection, ManifoldWithTheMostOutletsTakesNoMore)
{
    auto* manifold = AddManifold(1000, 1000, 1);
    for (int i = 0; i < 26; ++i) {
        auto* con = AddConnection(1000, 1030, 1000 + 40 * i, 1400);
        con->PendingManifoldX = 1000;
        con->PendingManifoldY = 1000;
        ASSERT_TRUE(con->ConnectWithOthers());
        ASSERT_NE(con->StartNode, nullptr) << i;
    }
    EXPECT_EQ(manifold->OutletCount, 26);
    const std::string before = SilentLogText();
    auto* extra = AddConnection(1000, 1030, 3000, 1400);
    extra->PendingManifoldX = 1000;
    extra->PendingManifoldY = 1000;
    EXPECT_TRUE(extra->ConnectWithOthers());
    EXPECT_EQ(extra->StartNode, nullptr);
    EXPECT_EQ(manifold->Outlets.size(), 26u);
    EXPECT_NE(SilentLogText().substr(before.size()).find("слишком много трубопроводов"), std::string::npos);
}

TEST_F(RemoteConnection, JoinsAManifoldOfItsSideAtTheNearerEnd)
{
    auto* manifold = AddManifold(0, 0, 2);
    auto* con = AddConnection(12, 8, 300, 400);
    ASSERT_TRUE(con->ConnectWithOthers());
    ASSERT_NE(con->StartNode, nullptr);
    EXPECT_EQ(con->X, manifold->X + manifold->EndMargin);
    EXPECT_EQ(con->Y, manifold->ExtentDown);
    EXPECT_EQ(AddCoord16(con->X, con->DX), 300);
    EXPECT_EQ(con->FindManifold(), manifold);

    // A manifold without a side joins nothing.
    auto* plain = AddManifold(2000, 0, 0);
    auto* other = AddConnection(2012, 8, 2300, 400);
    ASSERT_TRUE(other->ConnectWithOthers());
    EXPECT_EQ(other->StartNode, nullptr);
    EXPECT_TRUE(plain->Outlets.empty());
}

// At a double manifold (bars side by side, 25 apart, outlets from 10 in) each bar offers its own
// points: the supply bar the even top outlets and its inlet below, the return bar the odd top
// outlets and its return below. A connection starting near one of them joins that bar there.
TEST_F(RemoteConnection, JoinsADoubleManifoldAtItsOwnPoints)
{
    struct TCase {
        const char* Name;
        int32_t StartX, StartY;
        bool Supply;
        int32_t X, Y;
    };
    const TCase cases[] = {
        {"supply inlet", 158, 117, true, 160, 115},
        {"return below", 137, 118, false, 135, 115},
        {"odd top outlet", 135, 83, false, 135, 85},
        {"even top outlet", 162, 84, true, 160, 85},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Fresh();
        auto* group = new TRozdzielaczGroupObject(100, 100, true);
        ASSERT_TRUE(picture->GroupsLayer->AddObject(group));
        group->SetGroupStyle(182);
        TBitmap b(8, 8);
        // Drawn once, the bars stand on the fittings layer.
        group->Draw(*b.GetCanvas(), b.GetCanvas(), 1.0);
        TRozdzielaczObject* supply = group->GetSupplyManifold();
        TRozdzielaczObject* ret = group->GetReturnManifold();
        ASSERT_TRUE(supply && ret && supply->Layer && ret->Layer);
        supply->Flags |= 1;
        ret->Flags |= 2;
        auto* con = AddConnection(c.StartX, c.StartY, 600, 500);
        ASSERT_TRUE(con->ConnectWithOthers());
        ASSERT_NE(con->StartNode, nullptr);
        TRozdzielaczObject* joined = c.Supply ? supply : ret;
        EXPECT_EQ(con->FindManifold(), joined);
        EXPECT_EQ(con->X, c.X);
        EXPECT_EQ(con->Y, c.Y);
        EXPECT_EQ(AddCoord16(con->X, con->DX), 600);
        EXPECT_EQ(joined->Outlets, std::vector<v16::TConnector*>{con->StartNode});
        EXPECT_TRUE((c.Supply ? ret : supply)->Outlets.empty());
    }
}

TEST_F(RemoteConnection, TooShortConnectionIsGone)
{
    auto* con = AddConnection(100, 100, 104, 104);
    EXPECT_FALSE(con->ConnectWithOthers());
    EXPECT_EQ(connections->Count(), 0);
}

TEST_F(RemoteConnection, CheckEndsReportsAFreeEnd)
{
    TKvTestErrors errors;
    auto* feed = AddPipe<TPrzewodZ>(hvlayer::SupplyPipes, 0, -100, 0, 0);
    auto* branch = AddPipe<TPrzewodZ>(hvlayer::SupplyPipes, 500, 400, 700, 400);
    auto* joined = AddConnection(0, 0, 500, 400);
    joined->ObjectNumber = 11;
    ASSERT_TRUE(joined->ConnectWithOthers());
    auto* loose = AddConnection(2000, 0, 2500, 400);
    loose->ObjectNumber = 12;
    joined->CheckEnds();
    loose->CheckEnds();
    const auto items = errors.Items();
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0]->MessageId, 59184);
    EXPECT_EQ(items[0]->ObjectNo, 12);
    EXPECT_EQ(items[0]->Place, 0);
    EXPECT_EQ(joined->StartNode, feed->EndNode);
    EXPECT_EQ(joined->EndNode, branch->StartNode);

    // A node left behind by a moved pipe end is let go and the end found again.
    v16::TConnector* old = joined->EndNode;
    old->X = 510;
    joined->CheckEnds();
    EXPECT_TRUE(errors.Items().empty());
    EXPECT_NE(joined->EndNode, nullptr);
}

TEST_F(RemoteConnection, ScreenshotOfARiserJoinedToItsFloorBranches)
{
    // The riser on the left, two floor branches drawn apart on the right, and the connections.
    auto* riser = AddPipe<TPrzewodZ>(hvlayer::SupplyPipes, 40, 260, 40, 40);
    auto* low = AddPipe<TPrzewodZ>(hvlayer::SupplyPipes, 220, 220, 360, 220);
    auto* high = AddPipe<TPrzewodZ>(hvlayer::SupplyPipes, 220, 100, 360, 100);
    auto* toLow = AddConnection(40, 260, 220, 220);
    auto* toHigh = AddConnection(40, 40, 220, 100);
    ASSERT_TRUE(toLow->ConnectWithOthers());
    ASSERT_TRUE(toHigh->ConnectWithOthers());
    EXPECT_EQ(toLow->StartNode, riser->StartNode);
    EXPECT_EQ(toLow->EndNode, low->StartNode);
    EXPECT_EQ(toHigh->StartNode, riser->EndNode);
    EXPECT_EQ(toHigh->EndNode, high->StartNode);
    EXPECT_EQ(toLow->GetSide(), 1);

    TBitmap b(400, 300);
    TCanvas& dc = *b.GetCanvas();
    dc.Brush->SetColor(clWhite);
    dc.FillRect({0, 0, 400, 300});
    const TDrawRect16 all{-64000, -64000, 64000, 64000};
    picture->Paint(dc, all, 1.0);
    picture->ConnectorsLayer->PaintLayer(dc, all, 1.0);
    b.SaveToFile(ScreenshotPath("model-remote-connections.png"));
    // The connection's horizontal leg into the upper branch is drawn.
    EXPECT_GT(b.GetWidth() * b.GetHeight() - CountColor(b, {0, 0, 400, 300}, clWhite), 400);
    EXPECT_NE(b.GetPixel(150, 100), clWhite);
}

} // namespace
