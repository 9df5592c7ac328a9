// The installation picture: what each picture paints, the fixed search orders over its typed
// layers, element numbers, the placing tools' cursor codes, and the undo of deletions with the
// rooms and room labels that go with them.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "controls/ApplProgress.h"
#include "drawing16/BasgrobjShapes.h"
#include "drawing16/DrawUndo.h"
#include "drawing16/DrawWnd.h"
#include "drawing16/GraphCon.h"
#include "drawing16/Layer16.h"
#include "foundation/EmptyValues.h"
#include "model/HvUndoDelete.h"
#include "model/HvVectPicture.h"
#include "model/Pom.h"
#include "platform/gui/Forms.h"
#include "RiserFixture.h"

namespace {

// A box of a given kind code.
class PicBox : public v16::TRectangleObject {
public:
    PicBox(int32_t x, int32_t y, uint8_t kind) : TRectangleObject(x, y, x + 10, y + 10) { ObjectKind = kind; }
};

// An object its layer takes only while Accepting is set; it tells when it is freed.
class PicRefused : public v16::TRectangleObject {
public:
    PicRefused(bool& freed) : TRectangleObject(0, 0, 10, 10), FFreed(freed) {}
    ~PicRefused() override { FFreed = true; }
    bool CanAddToLayer(TLayer16*) override { return Accepting; }
    bool Accepting = true;

private:
    bool& FFreed;
};

}  // namespace

class InstallationPicture : public RiserDocument {
protected:
    PicBox* Box(const char* layer, int32_t x, int32_t y, uint8_t kind)
    {
        auto* box = new PicBox(x, y, kind);
        EXPECT_TRUE(picture->TypedLayer(layer)->AddObject(box));
        return box;
    }
};

TEST_F(InstallationPicture, CanPaintByPictureName)
{
    struct TCase {
        const char* Name;
        uint8_t Kind;
        bool Paints;
    };
    const TCase cases[] = {
        {"RR 1", 60, true}, {"RR 1", 99, true},  {"RR 1", 101, false}, {"RR 1", 10, true},
        {"KK 1", 60, false}, {"KK 1", 52, false}, {"KK 1", 51, true},  {"KK 1", 101, true},
        {"", 60, false},     {"", 100, true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::string(c.Name) + " " + std::to_string(c.Kind));
        picture->NameStr = c.Name;
        PicBox box(0, 0, c.Kind);
        EXPECT_EQ(picture->CanPaint(&box), c.Paints);
        EXPECT_EQ(picture->AcceptsObject(&box), c.Paints);
        EXPECT_EQ(picture->IsPlanPicture(), *c.Name != 'R');
    }
}

TEST_F(InstallationPicture, FindOrders)
{
    using namespace hvlayer;
    // Everything lies at the same point: each search answers by its order.
    PicBox* pipe = Box(SupplyPipes, 0, 0, 58);
    PicBox* manifold = Box(Fittings, 0, 0, 53);
    PicBox* valveSet = Box(Fittings, 0, 0, 55);
    EXPECT_EQ(picture->FindSupplyConnectableAt(0, 5, 3), valveSet);
    EXPECT_EQ(picture->FindOnePipeConnectableAt(0, 5, 3), pipe);
    PicBox* radiator = Box(Radiators, 0, 0, 60);
    EXPECT_EQ(picture->FindSupplyConnectableAt(0, 5, 3), radiator);
    EXPECT_EQ(picture->FindObjectAt(0, 5, 3), valveSet) << "the later of equally near fittings";
    EXPECT_EQ(picture->FindReturnConnectableAt(0, 5, 3), radiator);
    EXPECT_EQ(picture->FindSupplyPipeAt(0, 5, 3), pipe);
    EXPECT_EQ(picture->FindReturnPipeAt(0, 5, 3), nullptr);

    // Nearest searches: ties go to the later object, a nearer one wins whatever its place.
    PicBox* secondSet = Box(Fittings, 0, 0, 56);
    EXPECT_EQ(picture->NearestValveSet(0, 5, 3), secondSet);
    EXPECT_EQ(picture->NearestManifold(0, 5, 3), manifold);
    Box(Fittings, 30, 30, 53);
    EXPECT_EQ(picture->NearestManifold(0, 5, 3), manifold);
    EXPECT_EQ(picture->NearestManifold(100, 100, 3), nullptr);
}

TEST_F(InstallationPicture, FindByElementNumber)
{
    using namespace hvlayer;
    PicBox* fitting = Box(Fittings, 0, 0, 52);
    PicBox* room = Box(Rooms, 50, 0, 63);
    PicBox* pipe = Box(ReturnPipes, 90, 0, 59);
    fitting->ObjectNumber = room->ObjectNumber = 7;
    pipe->ObjectNumber = 8;
    EXPECT_EQ(picture->FindByElementNumber(7), room) << "rooms are searched before fittings";
    EXPECT_EQ(picture->FindByElementNumber(8), pipe);
    EXPECT_EQ(picture->FindByElementNumber(9), nullptr);
    auto* node = new v16::TConnector(0, 0);
    picture->AddToConnectorsLayer(node);
    node->Id = -4;
    EXPECT_EQ(picture->FindByElementNumber(-4), node);
}

TEST_F(InstallationPicture, TypedLayersAreFoundByTheNameTheCallerHoldsNow)
{
    using namespace hvlayer;
    // One buffer asked for several names in turn, as a caller's own text may be: each answer is the
    // layer of the name the buffer holds at that moment, never one kept from an earlier name.
    const char* const names[] = {Rooms, SupplyPipes, Rooms, "no such layer", ReturnPipes, Radiators, Rooms, ""};
    std::vector<TLayer16*> expected;
    for (const char* asked : names) expected.push_back(picture->TypedLayer(asked));
    EXPECT_NE(expected[0], nullptr);
    EXPECT_NE(expected[1], nullptr);
    EXPECT_NE(expected[0], expected[1]);
    EXPECT_EQ(expected[0], expected[2]);
    EXPECT_EQ(expected[3], nullptr);
    EXPECT_EQ(expected[7], nullptr);
    char name[64];
    for (int round = 0; round < 2; ++round)
        for (size_t i = 0; i < std::size(names); ++i) {
            SCOPED_TRACE(names[i]);
            std::snprintf(name, sizeof name, "%s", names[i]);
            EXPECT_EQ(picture->TypedLayer(name), expected[i]);
            EXPECT_EQ(picture->TypedLayer(names[i]), expected[i]);
        }
    // A layer renamed away is no longer found by its old name; the layer given that name is.
    TLayer16* rooms = picture->TypedLayer(Rooms);
    const std::string roomsName = rooms->NameStr;
    rooms->NameStr = "elsewhere";
    EXPECT_EQ(picture->TypedLayer(Rooms), nullptr);
    TLayer16* pipes = picture->TypedLayer(SupplyPipes);
    pipes->NameStr = roomsName;
    EXPECT_EQ(picture->TypedLayer(Rooms), pipes);
    std::snprintf(name, sizeof name, "%s", Rooms);
    EXPECT_EQ(picture->TypedLayer(name), pipes);
}

TEST(InstallationCursorCodes, TagsGiveTheToolsCodes)
{
    EXPECT_EQ(HeatSourceCursorCode(2), 188);
    EXPECT_EQ(MixingSystemCursorCode(2), 233);
    EXPECT_EQ(RadiatorCursorCode(2), 78);
    EXPECT_EQ(OtherReceiverCursorCode(2), 38);
    EXPECT_EQ(AccessoryCursorCode(2), 42);
    const std::pair<int32_t, int32_t> fittings[] = {
        {0, 116},   {31, 147},  {162, 117}, {32, 148}, {33, 149}, {39, 50},  {40, 158}, {67, 158},
        {41, 159},  {68, 159},  {42, 160},  {69, 160}, {43, 161}, {70, 161}, {54, 156}, {55, 157},
        {56, 150},  {61, 155},  {62, 130},  {66, 134}, {71, 162}, {105, 48}, {106, 49}, {34, 116},
        {-1, 116},  {200, 116},
    };
    for (const auto& [tag, code] : fittings) EXPECT_EQ(FittingCursorCode(tag), code) << tag;
}

// Deleting through the drawing window and undoing it, as the user does.
class InstallationPictureUndo : public InstallationPicture {
protected:
    void SetUp() override
    {
        InstallationPicture::SetUp();
        form = std::make_unique<TForm>(nullptr);
        form->SetBounds(0, 0, 420, 320);
        wnd = new TDrawWnd16(form.get());
        wnd->SetParent(form.get());
        wnd->SetBounds(0, 0, 400, 300);
        picture->CreateUndo();
        wnd->SetPicture(picture);
        form->Show();
    }
    void TearDown() override
    {
        form.reset();
        InstallationPicture::TearDown();
    }
    // A room rectangle with its label, in a room of that symbol.
    TPomObject* RoomRect(const std::string& symbol, int32_t x)
    {
        auto* rect = AddTo<TPomObject>(hvlayer::Rooms, x, 0, x + 50, 40);
        TPom* room = picture->FindRoom(symbol);
        if (!room) {
            room = new TPom;
            room->Symbol = symbol;
            picture->RoomList->AtInsert(picture->RoomList->GetCount(), room);
        }
        room->AddRoomObject(rect);
        auto* label = AddTo<TPomLabelObject>("Etykiety pomieszczeń", x + 25, 30, x + 30, 35);
        rect->AttachObject(label);
        rect->Label = label;
        return rect;
    }
    void Delete(TGraphObject16* obj)
    {
        picture->ClearSelection();
        wnd->AddToSelection(obj, false);
        wnd->Perform(cmDelete16);
    }
    std::unique_ptr<TForm> form;
    TDrawWnd16* wnd = nullptr;
};

TEST_F(InstallationPictureUndo, TheOnlyRectangleOfARoomComesBackWithItsRoomAndLabel)
{
    TPomObject* rect = RoomRect("101", 0);
    TGraphObject16* label = rect->Label;
    TLayer16* rooms = picture->TypedLayer(hvlayer::Rooms);
    Delete(rect);
    EXPECT_EQ(rooms->Count(), 0);
    EXPECT_EQ(picture->FindRoom("101"), nullptr) << "the room waits in the undo item";
    auto* held = dynamic_cast<THvUndoDelete*>(picture->Undo->Held());
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(held->DeletedRooms.size(), 1u);
    EXPECT_EQ(rect->PendingLabelDX, 30);
    EXPECT_EQ(rect->PendingLabelDY, 35);

    wnd->Perform(cmUndo16);
    TPom* room = picture->FindRoom("101");
    ASSERT_NE(room, nullptr);
    EXPECT_EQ(rect->Room, room);
    EXPECT_EQ(room->Rectangles, std::vector<TGraphObject16*>{rect});
    EXPECT_EQ(rect->Label, label);
    EXPECT_EQ(label->Owner, rect);
    EXPECT_EQ(rooms->IndexOf(rect), 0);
}

TEST_F(InstallationPictureUndo, TheGaugeShowsWhileMoreThanAHundredRoomsAndObjectsComeBack)
{
    // Each rectangle brings back itself, its label and its room.
    int32_t before = 0;
    for (const int rects : {33, 34}) {
        SCOPED_TRACE(rects);
        picture->ClearSelection();
        std::vector<TPomObject*> made;
        for (int i = 0; i < rects; ++i) made.push_back(RoomRect(std::to_string(rects * 100 + i), 60 * i));
        for (TPomObject* rect : made) wnd->AddToSelection(rect, false);
        wnd->Perform(cmDelete16);
        ASSERT_EQ(picture->TypedLayer(hvlayer::Rooms)->Count(), before);
        int shown = 0, back = 0;
        const auto saved = picture->OnObjectChanged;
        picture->OnObjectChanged = [&](TVectPicture16* p, TGraphObject16* obj, bool inserted) {
            if (saved) saved(p, obj, inserted);
            ++back;
            if (GaugePanel16->Running()) ++shown;
        };
        wnd->Perform(cmUndo16);
        picture->OnObjectChanged = saved;
        EXPECT_EQ(back, 2 * rects);
        EXPECT_EQ(shown, rects * 3 > 100 ? back : 0);
        EXPECT_FALSE(GaugePanel16->Running());
        EXPECT_EQ(picture->TypedLayer(hvlayer::Rooms)->Count(), before + rects);
        before += rects;
    }
}

TEST_F(InstallationPictureUndo, ARoomMadeMeanwhileHandsItsRectanglesToTheRestoredRoom)
{
    TPomObject* rect = RoomRect("101", 0);
    RoomRect("7", 100);
    Delete(rect);
    TPomObject* newer = RoomRect("101", 200);
    TPom* meanwhile = newer->Room;
    const int32_t rooms = picture->RoomList->GetCount();

    wnd->Perform(cmUndo16);
    TPom* room = picture->FindRoom("101");
    ASSERT_NE(room, nullptr);
    EXPECT_NE(room, meanwhile);
    EXPECT_EQ(picture->RoomList->GetCount(), rooms) << "one room of that symbol";
    EXPECT_EQ(newer->Room, room);
    EXPECT_EQ(rect->Room, room);
    EXPECT_EQ(room->Rectangles.size(), 2u);
}

TEST_F(InstallationPictureUndo, ARectangleOfAnImportedOrSharedRoomLeavesTheRoomInTheList)
{
    TPomObject* rect = RoomRect("101", 0);
    rect->Room->Imported = 1;
    Delete(rect);
    ASSERT_NE(picture->FindRoom("101"), nullptr);
    EXPECT_TRUE(picture->FindRoom("101")->Rectangles.empty());
    wnd->Perform(cmUndo16);
    EXPECT_EQ(rect->Room, picture->FindRoom("101"));
}

TEST_F(InstallationPictureUndo, AnObjectItsLayerRefusesIsFreedWithTheUndoItem)
{
    bool freed = false;
    auto* refused = new PicRefused(freed);
    ASSERT_TRUE(picture->TypedLayer("0")->AddObject(refused));
    Delete(refused);
    EXPECT_FALSE(freed);
    refused->Accepting = false;
    wnd->Perform(cmUndo16);
    EXPECT_TRUE(freed) << "nobody would hold it";
    EXPECT_EQ(picture->TypedLayer("0")->Count(), 0);
    EXPECT_TRUE(picture->Selection.empty());
}

TEST_F(InstallationPicture, StoreDropsTheOnePipeInstallations)
{
    TLayer16* onePipe = picture->TypedLayer("Instalacje jednorurowe");
    Box("Instalacje jednorurowe", 0, 0, 10);
    Box("Instalacje jednorurowe", 20, 0, 10);
    TObjectStream16 s;
    picture->Store(s);
    EXPECT_EQ(onePipe->Count(), 0);
}
