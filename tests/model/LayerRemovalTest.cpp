// Removing a layer of an installation picture: its objects leave the document's lists, the
// nodes they were joined at and the undo step before they go.
#include <gtest/gtest.h>

#include <memory>

#include "drawing16/DrawUndo.h"
#include "drawing16/GraphCon.h"
#include "drawing16/Layer16.h"
#include "drawing16/LayerDlgs16.h"
#include "model/Dane.h"
#include "model/HvVectPicture.h"
#include "model/Przew.h"
#include "model/Zcgrz.h"

namespace {

// A receiver whose supply connection lies at its start.
class TRemovalTestReceiver : public TZCGrzObject {
public:
    TRemovalTestReceiver(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2) : TZCGrzObject(X1, Y1, X2, Y2)
    {
        ObjectKind = 60;
    }
    bool GetAnchorPoint(int32_t& AX, int32_t& AY, int16_t kind) override
    {
        AX = kind == okReturnPipe ? AddCoord16(X, DX) : X;
        AY = kind == okReturnPipe ? AddCoord16(Y, DY) : Y;
        return true;
    }
};

TEST(LayerRemoval, ObjectsLeaveListsNodesAndUndoBeforeTheyGo)
{
    const int32_t savedCatch = ConnectionCatchDistance;
    ConnectionCatchDistance = 6;
    TDane doc;
    THvVectPicture* picture = doc.Pictures.front().get();
    TLayer16* supply = picture->TypedLayer(hvlayer::SupplyPipes);
    ASSERT_NE(supply, nullptr);
    auto* receiver = new TRemovalTestReceiver(100, 100, 140, 100);
    ASSERT_TRUE(picture->TypedLayer(hvlayer::Radiators)->AddObject(receiver));
    auto* a = new TPrzewodZ(100, 97, 100, 0);
    auto* b = new TPrzewodZ(100, 0, 300, 0);
    ASSERT_TRUE(supply->AddObject(a));
    ASSERT_TRUE(a->ConnectWithOthers());
    ASSERT_TRUE(supply->AddObject(b));
    ASSERT_TRUE(b->ConnectWithOthers());
    ASSERT_NE(receiver->StartNode, nullptr);
    ASSERT_EQ(receiver->StartNode, a->StartNode);
    ASSERT_EQ(doc.Lists[dlPipes].Objects.size(), 2u);
    // The undo step of the last move holds the pipes, and they are selected.
    auto move = std::make_unique<draw16::TUndoMove>(0, 0);
    move->Objects = {a, b};
    picture->Undo->Add(std::move(move));
    picture->Selection = {a, b};
    picture->Dragged = {a};

    RemoveLayerWithObjects(*picture, supply);

    EXPECT_EQ(picture->TypedLayer(hvlayer::SupplyPipes), nullptr);
    EXPECT_TRUE(doc.Lists[dlPipes].Objects.empty());
    EXPECT_FALSE(picture->Undo->CanUndo());
    EXPECT_TRUE(picture->Selection.empty());
    EXPECT_TRUE(picture->Dragged.empty());
    // Every node still on the picture lists only the receiver.
    for (int32_t i = 0; i < picture->ConnectorsLayer->Count(); ++i)
        for (TGraphObject16* o : picture->ConnectorsLayer->At(i)->Attached) EXPECT_EQ(o, receiver);
    // The document can still number and walk every object.
    doc.NumberObjects();
    ConnectionCatchDistance = savedCatch;
}

TEST(LayerRemoval, LayerOfAnotherPictureIsLeftAlone)
{
    TDane doc;
    THvVectPicture* first = doc.Pictures[0].get();
    THvVectPicture* second = doc.Pictures[1].get();
    TLayer16* layer = second->TypedLayer(hvlayer::SupplyPipes);
    const int32_t count = second->LayerCount();
    RemoveLayerWithObjects(*first, layer);
    EXPECT_EQ(second->LayerCount(), count);
    EXPECT_EQ(second->TypedLayer(hvlayer::SupplyPipes), layer);
}

} // namespace
