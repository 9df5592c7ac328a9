// Radiator valve sets: attaching to a radiator by style, their pipe connections, mirroring and
// the placement check.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "catalog16/DztFixtures.h"
#include "foundation/ErrorItem16.h"
#include "model/Armakce2.h"
#include "model/Pipe1.h"
#include "model/Przew.h"
#include "RadiatorFixture.h"

namespace {

class ValveSet : public RadiatorDocument {
protected:
    TZawZespObject* AddSet(int32_t x, int32_t y, uint8_t style)
    {
        auto* set = new TZawZespObject(x, y);
        set->SetStyle(style);
        EXPECT_TRUE(picture->TypedLayer(hvlayer::Fittings)->AddObject(set));
        return set;
    }
};

std::vector<uint16_t> ValveSetMessages(TKvTestErrors& errors)
{
    std::vector<uint16_t> ids;
    for (const auto& item : errors.Items()) ids.push_back(item->MessageId);
    return ids;
}

// A node on the picture holding the objects.
v16::TConnector* ValveSetNode(THvVectPicture* picture, std::initializer_list<TGraphObject16*> objects)
{
    auto* node = new v16::TConnector(0, 0);
    picture->AddToConnectorsLayer(node);
    for (TGraphObject16* o : objects) node->AttachObject(o);
    return node;
}

TEST_F(ValveSet, NewSetDefaults)
{
    TZawZespObject set(10, 20);
    EXPECT_EQ(set.ConnectionSpacing, 50);
    EXPECT_EQ(set.ExtentUp, 70);
    EXPECT_EQ(set.HalfWidth, 25);
    EXPECT_EQ(set.ExtentDown, 0);
    for (int32_t id : {set.SupplyNodeId, set.ReturnNodeId, set.RadiatorSupplyPointId, set.RadiatorReturnPointId,
                       set.RadiatorId})
        EXPECT_EQ(id, -1);
    EXPECT_EQ(set.ConnectionHeightDifference(), 0);
}

TEST_F(ValveSet, AttachesByStyleGroup)
{
    struct Case {
        uint8_t RadiatorType;
        uint8_t Style;
        int32_t SetX, SetY;
        bool Attached;
        int32_t X, Y;
        uint8_t Reversed;
        int32_t SupplyX, SupplyY, ReturnX, ReturnY;
    } const cases[] = {
        // Side sets take point 2 (mirrored, drawn left of the radiator) or point 7.
        {2, 17, 100, 205, true, 75, 200, 1, 100, 145, 100, 195},
        {2, 18, 238, 202, true, 240, 200, 0, 240, 145, 240, 195},
        {2, 41, 238, 202, true, 240, 200, 0, 240, 195, 240, 195},
        // The middle set on point 10 is not mirrored and stands at the radiator's centre.
        {21, 42, 160, 215, true, 155, 215, 0, 170, 200, 170, 200},
        // Bottom units on the left bottom points mirror themselves.
        {3, 43, 100, 215, true, 95, 215, 1, 105, 200, 115, 200},
        // A side set offers nothing a bottom-connected VK panel has.
        {3, 17, 100, 205, false, 0, 0, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("type " + std::to_string(c.RadiatorType) + " style " + std::to_string(c.Style));
        Fresh();
        TGrzejnik* r = AddRadiator(100, 200, c.RadiatorType);
        TZawZespObject* set = AddSet(c.SetX, c.SetY, c.Style);
        EXPECT_TRUE(set->ConnectWithOthers());
        if (!c.Attached) {
            EXPECT_EQ(set->Owner, nullptr);
            EXPECT_EQ(set->Radiator, nullptr);
            EXPECT_EQ(r->OnValveSet, 0);
            continue;
        }
        ASSERT_EQ(set->Owner, r);
        EXPECT_EQ(set->Radiator, r);
        EXPECT_EQ(r->OnValveSet, 1);
        EXPECT_EQ(set->X, c.X);
        EXPECT_EQ(set->Y, c.Y);
        EXPECT_EQ(set->Reversed, c.Reversed);
        ASSERT_NE(set->RadiatorSupplyPoint, nullptr);
        ASSERT_NE(set->RadiatorReturnPoint, nullptr);
        EXPECT_EQ(set->RadiatorSupplyPoint->X, c.SupplyX);
        EXPECT_EQ(set->RadiatorSupplyPoint->Y, c.SupplyY);
        EXPECT_EQ(set->RadiatorReturnPoint->X, c.ReturnX);
        EXPECT_EQ(set->RadiatorReturnPoint->Y, c.ReturnY);
    }
}

TEST_F(ValveSet, SpacingFollowsTheRadiatorAndAPipedRadiatorRefuses)
{
    TGrzejnik* r = AddRadiator(100, 200);
    r->SetGeometry(100, 200, 140, -90);
    TZawZespObject* set = AddSet(238, 202, 17);
    set->ConnectWithOthers();
    ASSERT_EQ(set->Owner, r);
    EXPECT_EQ(set->ConnectionSpacing, 80);
    EXPECT_EQ(set->ExtentUp, 100);
    EXPECT_DOUBLE_EQ(set->ConnectionHeightDifference(), -0.8);

    TGrzejnik* piped = AddRadiator(500, 200);
    auto* pipe = new TPrzewodZ(700, 195, 641, 195);
    picture->TypedLayer(hvlayer::SupplyPipes)->AddObject(pipe);
    pipe->ConnectWithOthers();
    ASSERT_NE(piped->StartNode, nullptr);
    TZawZespObject* refused = AddSet(500, 205, 17);
    refused->ConnectWithOthers();
    EXPECT_EQ(refused->Owner, nullptr);
    EXPECT_EQ(piped->OnValveSet, 0);
}

TEST_F(ValveSet, PipeConnectionPoints)
{
    struct Case {
        uint8_t Style;
        uint8_t Reversed;
        int16_t Kind;
        int32_t InX;
        uint8_t Answer;
        int32_t X;
    } const cases[] = {
        {17, 0, okSupplyPipe, 0, 1, 10},    {17, 0, okReturnPipe, 0, 2, 20},   {17, 1, okSupplyPipe, 0, 1, 15},
        {17, 1, okReturnPipe, 0, 2, 5},     {43, 0, okSupplyPipe, 0, 1, 10},   {43, 0, okReturnPipe, 0, 2, 20},
        {43, 1, okSupplyPipe, 0, 1, 20},    {43, 1, okReturnPipe, 0, 2, 10},   {43, 0, 72, 19, 2, 20},
        {43, 0, 72, 11, 1, 10},             {65, 0, 72, 21, 2, 20},            {17, 0, 72, 21, 255, 21},
        {17, 0, 10, 21, 254, 21},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("style " + std::to_string(c.Style) + " kind " + std::to_string(c.Kind));
        TZawZespObject set(0, 0);
        set.SetStyle(c.Style);
        set.Reversed = c.Reversed;
        int32_t x = c.InX, y = -33;
        EXPECT_EQ(set.GetAnchorPosition(x, y, c.Kind), c.Answer);
        EXPECT_EQ(x, c.X);
        EXPECT_EQ(y, 0) << "the set's Y";
    }
    // A taken supply node refuses a second supply pipe and leaves the point.
    TZawZespObject set(0, 0);
    v16::TConnector node(10, 0);
    set.SupplyNode = &node;
    int32_t x = 3, y = -3;
    EXPECT_EQ(set.GetAnchorPosition(x, y, okSupplyPipe), 255);
    EXPECT_EQ(x, 3);
    EXPECT_EQ(y, -3);
    // The other one-pipe position when only one is free.
    set.SetStyle(43);
    EXPECT_EQ(set.GetAnchorPosition(x, y, 72), 2);
    EXPECT_EQ(x, 20);
    set.SupplyNode = nullptr;
    // A bottom set carries a fitting on the top of its supply riser.
    TZawZespDolObject bottom(0, 100);
    bottom.SetStyle(40);
    x = 0, y = 0;
    EXPECT_EQ(bottom.GetAnchorPosition(x, y, 52), 0);
    EXPECT_EQ(x, 10);
    EXPECT_EQ(y, 45);
}

TEST_F(ValveSet, MirroringByStyle)
{
    for (auto [style, expected] : {std::pair{uint8_t(43), 70}, std::pair{uint8_t(42), 70}, std::pair{uint8_t(17), 75}}) {
        TZawZespObject set(30, 0);
        set.SetStyle(style);
        set.MirrorX(65);
        EXPECT_EQ(set.X, expected) << int(style);
        EXPECT_EQ(set.Reversed, 1);
        set.MirrorX(65);
        EXPECT_EQ(set.X, 30);
        EXPECT_EQ(set.Reversed, 0);
    }
}

TEST_F(ValveSet, PlacementCheck)
{
    TKvTestErrors errors;
    TGrzejnik* r = AddRadiator(100, 200);
    // Far from any radiator: the fitting's own check finds no place, then the set's.
    TZawZespObject* lone = AddSet(600, 600, 17);
    lone->Symbol = "VL";
    lone->CheckPlacement(0);
    EXPECT_EQ(ValveSetMessages(errors), (std::vector<uint16_t>{59122, 59124}));

    // The fitting's own check joins a set dropped on its radiator before the set's checks run.
    TZawZespObject* set = AddSet(238, 202, 17);
    set->Symbol = "VS";
    set->CheckPlacement(0);
    ASSERT_EQ(set->Owner, r);
    EXPECT_EQ(ValveSetMessages(errors), std::vector<uint16_t>{59126});

    auto* s1 = new TPrzewodZ(0, 0, 10, 0);
    auto* s2 = new TPrzewodZ(0, 0, 10, 0);
    auto* p1 = new TPrzewodP(0, 0, 10, 0);
    for (TGraphObject16* p : {(TGraphObject16*)s1, (TGraphObject16*)s2, (TGraphObject16*)p1})
        picture->TypedLayer(p->ObjectKind == okSupplyPipe ? hvlayer::SupplyPipes : hvlayer::ReturnPipes)->AddObject(p);
    set->SupplyNode = ValveSetNode(picture, {set, s1});
    set->CheckPlacement(0);
    EXPECT_EQ(ValveSetMessages(errors), std::vector<uint16_t>{59127});
    set->ReturnNode = ValveSetNode(picture, {set, p1});
    set->CheckPlacement(0);
    EXPECT_TRUE(ValveSetMessages(errors).empty());

    // A second supply pipe on the node; a ZZ bypass there raises the limits by one.
    set->SupplyNode->AttachObject(s2);
    set->CheckPlacement(0);
    EXPECT_EQ(ValveSetMessages(errors), std::vector<uint16_t>{59128});
    set->SupplyNode->DetachObject(s2);
    TByPass1PipeZZ bypass(0, 0, 0, 10);
    set->SupplyNode->AttachObject(&bypass);
    set->CheckPlacement(0);
    EXPECT_TRUE(ValveSetMessages(errors).empty());
    set->SupplyNode->AttachObject(s2);
    set->CheckPlacement(0);
    EXPECT_EQ(ValveSetMessages(errors), std::vector<uint16_t>{59128});
    set->SupplyNode->DetachObject(s2);
    set->ReturnNode->AttachObject(s2);
    set->CheckPlacement(0);
    EXPECT_TRUE(ValveSetMessages(errors).empty()) << "three on the return node are within the raised limit";
    set->SupplyNode->DetachObject(&bypass);
    set->CheckPlacement(0);
    EXPECT_EQ(ValveSetMessages(errors), std::vector<uint16_t>{59129});
    set->ReturnNode->DetachObject(s2);

    // A one-pipe set between two ordinary pipes.
    set->SetStyle(65);
    set->CheckPlacement(0);
    EXPECT_EQ(ValveSetMessages(errors), std::vector<uint16_t>{59132});
}

TEST_F(ValveSet, VkFamilySwitchReconnectsTheSet)
{
    AddItem("SEC", 23, 0.6, EmptyReal, 0, 0x00C0);
    TGrzejnik* r = AddRadiator(100, 200, 3);
    TZawZespObject* set = AddSet(100, 215, 43);
    set->ConnectWithOthers();
    ASSERT_EQ(set->Owner, r);
    EXPECT_EQ(set->Reversed, 1);

    r->SetCatSymbol("SEC");
    EXPECT_EQ(r->ObjectSubtype, 23);
    ASSERT_EQ(set->Owner, r);
    EXPECT_EQ(r->OnValveSet, 1);
    // Next to a section VK radiator the bottom unit takes the opposite side, without the shift.
    EXPECT_EQ(set->Reversed, 0);
    EXPECT_EQ(set->X, 95);
    ASSERT_NE(set->RadiatorSupplyPoint, nullptr);
    EXPECT_EQ(set->RadiatorSupplyPoint->X, 105);
}

TEST_F(ValveSet, ARunGivesAOnePipeSetABypassBetweenItsNodes)
{
    TLayer16* onePipe = picture->TypedLayer(hvlayer::OnePipePipes);
    TZawZespObject* set = AddSet(300, 300, 65);
    set->ObjectNumber = 41;
    auto* in = AddTo<TPipe1Pipe>(hvlayer::OnePipePipes, 200, 300, 310, 300);
    auto* out = AddTo<TPipe1Pipe>(hvlayer::OnePipePipes, 320, 300, 420, 300);
    set->SupplyNode = ValveSetNode(picture, {in, set});
    set->SupplyNode->X = 310;
    set->SupplyNode->Y = 300;
    set->ReturnNode = ValveSetNode(picture, {out, set});
    set->ReturnNode->X = 320;
    set->ReturnNode->Y = 300;
    in->EndNode = set->SupplyNode;
    out->StartNode = set->ReturnNode;
    ASSERT_EQ(onePipe->Count(), 2);

    struct Case {
        uint8_t Style;
        bool WithReturnNode;
        bool Bypass;
    } const cases[] = {{65, true, true}, {70, true, true}, {84, true, true}, {17, true, false}, {65, false, false}};
    v16::TConnector* returnNode = set->ReturnNode;
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.Style));
        set->SetStyle(c.Style);
        set->ReturnNode = c.WithReturnNode ? returnNode : nullptr;
        set->ResetState();
        if (!c.Bypass) {
            EXPECT_EQ(set->BypassPipe, nullptr);
            EXPECT_EQ(onePipe->Count(), 2);
            continue;
        }
        // The next run's reset replaces the bypass of the last one.
        set->ResetState();
        TByPass1PipeZZ* bypass = set->BypassPipe;
        ASSERT_NE(bypass, nullptr);
        EXPECT_EQ(onePipe->Count(), 3);
        EXPECT_EQ(bypass->Layer, onePipe);
        EXPECT_EQ(bypass->StartNode, set->SupplyNode);
        EXPECT_EQ(bypass->EndNode, set->ReturnNode);
        EXPECT_EQ(bypass->X, 310);
        EXPECT_EQ(AddCoord16(bypass->X, bypass->DX), 320);
        EXPECT_EQ(bypass->Id, set->Id);
        EXPECT_EQ(bypass->ElementNumber(), 41);
        EXPECT_EQ(bypass->ValveSet, set);
        EXPECT_EQ(bypass->HeightDifference(), 0);
        EXPECT_EQ(set->SupplyNode->Attached.size(), 3u);
        EXPECT_EQ(set->ReturnNode->Attached.size(), 3u);
        EXPECT_EQ(set->GetPipe(), in);

        // After the run the bypass goes; the nodes stay with the set and its pipes.
        set->ResetStatePartly();
        EXPECT_EQ(set->BypassPipe, nullptr);
        EXPECT_EQ(onePipe->Count(), 2);
        EXPECT_EQ(set->SupplyNode->Attached.size(), 2u);
        EXPECT_EQ(set->ReturnNode->Attached.size(), 2u);
    }
    // Freed by the one-pipe loop instead, the bypass lets go of the set.
    set->ReturnNode = returnNode;
    set->SetStyle(65);
    set->ResetState();
    ASSERT_NE(set->BypassPipe, nullptr);
    set->BypassPipe->Unlink();
    picture->FreeGraphObject(set->BypassPipe);
    EXPECT_EQ(set->BypassPipe, nullptr);
    set->ResetStatePartly();
    // Without a pipe on the supply node the return node's pipe is the set's.
    set->SupplyNode->DetachObject(in);
    in->EndNode = nullptr;
    EXPECT_EQ(set->GetPipe(), out);
}

TEST_F(ValveSet, DeletingASetFreesItsNodesPointsAndLooseObjects)
{
    TGrzejnik* r = AddRadiator(100, 200);
    TZawZespObject* set = AddSet(238, 202, 18);
    auto* supplyPipe = AddTo<TPrzewodZ>(hvlayer::SupplyPipes, 250, 203, 250, 400);
    auto* returnPipe = AddTo<TPrzewodP>(hvlayer::ReturnPipes, 260, 203, 260, 400);
    set->ConnectWithOthers();
    ASSERT_EQ(set->Owner, r);
    ASSERT_NE(set->SupplyNode, nullptr);
    ASSERT_NE(set->ReturnNode, nullptr);
    ASSERT_EQ(picture->ConnectorsLayer->Count(), 4) << "two nodes and two radiator points";
    auto* loose = new TArmObject(250, 150);
    auto* selected = new TArmObject(250, 160);
    for (TArmObject* f : {loose, selected}) {
        ASSERT_TRUE(picture->TypedLayer(hvlayer::Fittings)->AddObject(f));
        set->AttachObject(f);
    }
    selected->StateFlags |= sfSelected16;
    picture->Selection.push_back(selected);
    picture->AddToConnect(set);

    set->Detach();
    EXPECT_EQ(picture->ConnectorsLayer->Count(), 0);
    EXPECT_EQ(supplyPipe->StartNode, nullptr) << "the pipes keep free ends";
    EXPECT_EQ(returnPipe->StartNode, nullptr);
    for (v16::TConnector* link : {set->SupplyNode, set->ReturnNode, set->RadiatorSupplyPoint, set->RadiatorReturnPoint})
        EXPECT_EQ(link, nullptr);
    EXPECT_EQ(r->OnValveSet, 0);
    EXPECT_EQ(set->Owner, nullptr);
    EXPECT_EQ(set->Layer, nullptr);
    EXPECT_TRUE(std::find(picture->PendingConnections.begin(), picture->PendingConnections.end(), set) ==
                picture->PendingConnections.end());
    // The selected fitting is left to whoever selected it; the other one went.
    TLayer16* fittings = picture->TypedLayer(hvlayer::Fittings);
    ASSERT_EQ(fittings->Count(), 1);
    EXPECT_EQ(fittings->At(0), selected);
    EXPECT_EQ(selected->Owner, nullptr);
    delete set;
}

TEST_F(ValveSet, ARadiatorLettingGoTakesTheRadiatorPoints)
{
    TGrzejnik* r = AddRadiator(100, 200);
    TZawZespObject* set = AddSet(238, 202, 17);
    set->ConnectWithOthers();
    ASSERT_EQ(set->Radiator, r);
    ASSERT_EQ(picture->ConnectorsLayer->Count(), 2);
    r->DetachObject(set);
    EXPECT_EQ(set->Radiator, nullptr);
    EXPECT_EQ(r->OnValveSet, 0);
    EXPECT_EQ(set->RadiatorSupplyPoint, nullptr);
    EXPECT_EQ(set->RadiatorReturnPoint, nullptr);
    EXPECT_EQ(picture->ConnectorsLayer->Count(), 0);
    EXPECT_EQ(set->ConnectionHeightDifference(), 0);
}

} // namespace
