// The radiator on the riser: its catalog height, connection points, orientation and texts.
#include <gtest/gtest.h>

#include "drawing16/Basgrobj.h"
#include "drawing16/GraphCon.h"
#include "foundation/ObjStream16.h"
#include "model/Armakce2.h"
#include "model/Przew.h"
#include "platform/gui/Graphics.h"
#include "RadiatorFixture.h"

namespace {

class RadiatorObject : public RadiatorDocument {};

// A pipe of the kind ending near a point, left for the radiator to take.
template <class T>
T* RadObjPipe(THvVectPicture* picture, const char* layer, int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    auto* p = new T(x1, y1, x2, y2);
    EXPECT_TRUE(picture->TypedLayer(layer)->AddObject(p));
    return p;
}

TEST_F(RadiatorObject, CatalogHeightSetsTheDrawnHeight)
{
    struct Case {
        uint8_t Type;
        double Height;
        int32_t DY;
    } const cases[] = {
        {2, 0.06, -10},   // rounded to -5, raised to the least panel height
        {7, 0.12, -12},   // tubes in steps of 2, no minimum
        {2, 0.57, -55},
        {2, 0.625, -60},  // 12.5 steps: halves to even
        {11, 0.05, -4},   // 2.5 steps: halves to even
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.Type) + " / " + std::to_string(c.Height));
        const std::string symbol = "H" + std::to_string(c.Type) + "-" + std::to_string(int(c.Height * 1000));
        AddItem(symbol, c.Type, c.Height, EmptyReal, 1);
        TGrzejnik* r = AddRadiator(100, 200, c.Type);
        r->SetCatSymbol(symbol);
        EXPECT_EQ(r->DY, c.DY);
        EXPECT_EQ(r->SizeInMetres, 1);
        EXPECT_EQ(r->Symbol, symbol);
    }
    // An unknown symbol keeps the drawn size.
    TGrzejnik* r = AddRadiator(400, 200);
    r->SetCatSymbol("NOWHERE");
    EXPECT_EQ(r->DY, -60);
    EXPECT_EQ(r->CatItem, nullptr);
}

TEST_F(RadiatorObject, HeightChangeMovesThePipesAtTopAndSidePoints)
{
    // The top points 4 and 9 are a variant of this item only.
    AddItem("TOP", 2, 0.40, EmptyReal, 0, 0x043F);
    AddItem("SIDE", 2, 0.40);
    TGrzejnik* top = AddRadiator(100, 200);
    top->Symbol = "TOP";
    auto* down = RadObjPipe<TPrzewodZ>(picture, hvlayer::SupplyPipes, 105, 100, 105, 140);
    top->ConnectWithOthers();
    ASSERT_NE(top->StartNode, nullptr);
    EXPECT_EQ(top->SupplyPosition, 4);
    TGrzejnik* side = AddRadiator(400, 200);
    auto* in = RadObjPipe<TPrzewodZ>(picture, hvlayer::SupplyPipes, 340, 145, 400, 145);
    side->ConnectWithOthers();
    ASSERT_NE(side->StartNode, nullptr);
    EXPECT_EQ(side->SupplyPosition, 3);

    // The top edge goes down by 20: the pipe's end on it follows ...
    top->SetCatSymbol("TOP");
    ASSERT_EQ(top->DY, -40);
    EXPECT_EQ(down->Y, 100);
    EXPECT_EQ(down->Y + down->DY, 160);
    EXPECT_EQ(top->StartNode->Y, 160);
    // ... and a pipe at the upper side point moves down with the point, both ends.
    side->SetCatSymbol("SIDE");
    ASSERT_EQ(side->DY, -40);
    EXPECT_EQ(in->Y, 165);
    EXPECT_EQ(in->Y + in->DY, 165);
    EXPECT_EQ(side->StartNode->Y, 165);
    EXPECT_EQ(side->SupplyPosition, 3);
}

TEST_F(RadiatorObject, AnchorCandidatesOrderAndTies)
{
    TGrzejnik* r = AddRadiator(0, 0);
    struct Case {
        int32_t X, Y;
        int16_t Kind;
        uint8_t Point;
        int32_t AX, AY;
    } const cases[] = {
        {70, -30, okSupplyPipe, 2, 0, -5},  // 2, 3, 7 and 8 equally far: the first tested wins
        {1, -54, okSupplyPipe, 3, 0, -55},
        {139, -6, okReturnPipe, 7, 140, -5},
        {141, -56, okReturnPipe, 8, 140, -55},
        {70, 0, okSupplyPipe, 2, 0, -5},     // bottom points are no variant of a plain panel
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.X) + "," + std::to_string(c.Y));
        int32_t x = c.X, y = c.Y;
        EXPECT_EQ(r->GetAnchorPosition(x, y, c.Kind), c.Point);
        EXPECT_EQ(x, c.AX);
        EXPECT_EQ(y, c.AY);
    }
    // A bottom-connected VK panel offers only the bottom corners, supply at the outer ones.
    TGrzejnik* vk = AddRadiator(300, 0, 3);
    int32_t x = 437, y = 0;
    EXPECT_EQ(vk->GetAnchorPosition(x, y, okSupplyPipe), 5);
    EXPECT_EQ(x, 425);
    x = 437;
    EXPECT_EQ(vk->GetAnchorPosition(x, y, okReturnPipe), 6);
    EXPECT_EQ(x, 435);
}

TEST_F(RadiatorObject, AnchorRefusalsKeepThePoint)
{
    TGrzejnik* r = AddRadiator(0, 0);
    RadObjPipe<TPrzewodZ>(picture, hvlayer::SupplyPipes, -60, -55, 0, -55);
    RadObjPipe<TPrzewodP>(picture, hvlayer::ReturnPipes, -60, -5, 0, -5);
    r->ConnectWithOthers();
    ASSERT_NE(r->StartNode, nullptr);
    ASSERT_NE(r->EndNode, nullptr);
    for (int16_t kind : {int16_t(okSupplyPipe), int16_t(okReturnPipe), int16_t(55), int16_t(72)}) {
        int32_t x = 3, y = -4;
        EXPECT_EQ(r->GetAnchorPosition(x, y, kind), TGrzejnik::NoPoint) << kind;
        EXPECT_EQ(x, 3);
        EXPECT_EQ(y, -4);
    }
    // A radiator carried by a valve set takes no pipe of its own.
    TGrzejnik* carried = AddRadiator(300, 0);
    carried->OnValveSet = 1;
    int32_t x = 300, y = -5;
    EXPECT_EQ(carried->GetAnchorPosition(x, y, okSupplyPipe), TGrzejnik::NoPoint);
}

TEST_F(RadiatorObject, LowPanelLosesItsMarginUntilDrawn)
{
    TGrzejnik* r = AddRadiator(0, 0);
    r->SetGeometry(0, 0, 140, -8);
    int32_t x = -2, y = -1;
    EXPECT_EQ(r->GetAnchorPosition(x, y, okSupplyPipe), 2);
    EXPECT_EQ(r->Margin, 0);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    TBitmap b(200, 100);
    r->Draw(*b.GetCanvas(), nullptr, 1.0);
    EXPECT_EQ(r->Margin, 5);
    // VK radiators keep theirs.
    TGrzejnik* vk = AddRadiator(300, 0, 3);
    vk->SetGeometry(300, 0, 140, -8);
    x = 300, y = 0;
    vk->GetAnchorPosition(x, y, okSupplyPipe);
    EXPECT_EQ(vk->Margin, 5);
}

TEST_F(RadiatorObject, CatalogSpacingPlacesTheUpperSidePoint)
{
    AddItem("SP30", 2, 0.6, 0.3);
    AddItem("SP60", 2, 0.6, 0.6);
    TGrzejnik* r = AddRadiator(0, 0);
    r->Symbol = "SP30";
    int32_t x = 0, y = -40;
    EXPECT_EQ(r->GetAnchorPosition(x, y, okSupplyPipe), 3);
    EXPECT_EQ(y, -35) << "5 below the margin plus the spacing of 30";
    EXPECT_EQ(r->ConnectionPointAt(0, -35), 3);
    EXPECT_EQ(r->ConnectionPointAt(0, -60), 3) << "the top corner is accepted too";
    EXPECT_EQ(r->ConnectionPointAt(0, -5), 2);
    // A spacing that does not fit the body falls back to the top margin.
    TGrzejnik* wide = AddRadiator(300, 0);
    wide->Symbol = "SP60";
    x = 300, y = -50;
    EXPECT_EQ(wide->GetAnchorPosition(x, y, okSupplyPipe), 3);
    EXPECT_EQ(y, -55);
}

TEST_F(RadiatorObject, ConnectionPointAtByType)
{
    TGrzejnik* r = AddRadiator(0, 0);
    struct Case {
        int32_t X, Y;
        uint8_t Point;
    } const cases[] = {
        {15, 0, 0}, {5, 0, 1}, {0, 0, 2}, {0, -55, 3}, {5, -60, 4}, {125, 0, 5}, {135, 0, 6},
        {140, 0, 7}, {140, -55, 8}, {135, -60, 9}, {75, 0, 10}, {65, 0, 11}, {0, -5, 255}, {1, 1, 255},
    };
    for (const Case& c : cases) EXPECT_EQ(r->ConnectionPointAt(c.X, c.Y), c.Point) << c.X << "," << c.Y;
    // Section VK radiators swap the two bottom points of each corner; smooth tubes have side points only.
    r->SetStyle(23);
    EXPECT_EQ(r->ConnectionPointAt(5, 0), 0);
    EXPECT_EQ(r->ConnectionPointAt(15, 0), 1);
    r->SetStyle(12);
    EXPECT_EQ(r->ConnectionPointAt(5, 0), 255);
    EXPECT_EQ(r->ConnectionPointAt(140, -55), 8);
}

TEST_F(RadiatorObject, OrientationFollowsTheConnectionPoint)
{
    struct Case {
        uint8_t Type;
        bool SupplyNode;
        uint8_t Point;
        uint8_t Mirrored;
    } const cases[] = {
        {2, true, 3, 1}, {2, true, 7, 0},  {9, true, 5, 1},   {9, true, 2, 0},  {13, true, 7, 1},
        {21, true, 11, 1}, {21, true, 3, 0}, {2, false, 2, 1}, {2, false, 8, 0}, {21, false, 10, 1},
        {21, false, 1, 0}, {9, false, 4, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.Type) + " point " + std::to_string(c.Point));
        TGrzejnik r(0, 0);
        r.SetStyle(c.Type);
        v16::TConnector node(0, 0);
        (c.SupplyNode ? r.StartNode : r.EndNode) = &node;
        (c.SupplyNode ? r.SupplyPosition : r.ReturnPosition) = c.Point;
        r.Mirrored = c.Mirrored ? 0 : 1;
        r.UpdateOrientation();
        EXPECT_EQ(r.Mirrored, c.Mirrored);
        r.StartNode = r.EndNode = nullptr;
    }
}

TEST_F(RadiatorObject, PipeJoiningSetsPointAndOrientation)
{
    TGrzejnik* r = AddRadiator(100, 200);
    auto* supply = RadObjPipe<TPrzewodZ>(picture, hvlayer::SupplyPipes, 40, 196, 99, 196);
    supply->ConnectWithOthers();
    ASSERT_NE(r->StartNode, nullptr);
    ASSERT_EQ(r->StartNode, supply->EndNode);
    EXPECT_EQ(r->SupplyPosition, 2);
    EXPECT_EQ(r->Mirrored, 1) << "supply on the left";
    EXPECT_EQ(supply->X + supply->DX, 100);
    EXPECT_EQ(supply->Y + supply->DY, 195);
}

TEST_F(RadiatorObject, TextsAndTableLine)
{
    TGrzejnik r(1250, 300);
    r.SetStyle(2);
    r.Symbol = "P22";
    r.Size = 12;
    r.RoomSymbol = "  101A  ";
    std::string text;
    r.GetTextLine(0, text);
    EXPECT_EQ(text, "P22");
    r.GetTextLine(1, text);
    EXPECT_EQ(text, "12 эл. ");
    r.SizeInMetres = 1;
    r.Size = 1.256;
    r.GetTextLine(1, text);
    EXPECT_EQ(text, "1.26 м ");
    r.GetDescription(text);
    EXPECT_EQ(text, "Отопительный прибор панельный Tип P22  X=12.50  Y=3.00");
    r.TableLine(text);
    EXPECT_EQ(text, "P22           ¦ 1.26¦100.0¦1.00¦1.00¦ 0.00¦    ¦    101A");
    // Storey copies step the room number.
    r.RoomSymbol = "101";
    r.GrowBy(0, 5);
    EXPECT_EQ(r.RoomSymbol, "106");
    r.ShrinkBy(0, 6);
    EXPECT_EQ(r.RoomSymbol, "100");
}

TEST_F(RadiatorObject, ConnectionPointBeyondTheBodyReadsAsNone)
{
    TGrzejnik r(0, 0);
    r.SupplyPosition = 12;
    r.ReturnPosition = 11;
    TObjectStream16 s;
    s.Put(r);
    s.SetPosition(0);
    auto read = s.Get();
    auto* back = dynamic_cast<TGrzejnik*>(read.get());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->SupplyPosition, 255);
    EXPECT_EQ(back->ReturnPosition, 11);
}

} // namespace
