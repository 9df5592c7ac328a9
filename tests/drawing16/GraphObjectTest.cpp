// Graph objects on layers of a picture shown in a drawing window: drawing states, attachment
// and links, the layer and picture operations, and what happens to objects that fail to draw,
// leave the drawing space or refuse to connect.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <utility>

#include "TestObjects16.h"
#include "drawing16/Config.h"
#include "controls/ApplProgress.h"
#include "common/TestUtil.h"
#include "drawing16/DrawUndo.h"
#include "drawing16/DrawWnd.h"
#include "drawing16/GraphCon.h"
#include "drawing16/Layer16.h"
#include "drawing16/VectPicture16.h"
#include "foundation/ObjStream16.h"
#include "platform/gui/DeviceContext.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Gauges.h"
#include "platform/gui/StdCtrls.h"
#include "platform/rtl/Streams.h"
#include "drawing16/DXFCanvas.h"

namespace {

// Undo item that reverses nothing and notes each object it is told to forget, so a test can see
// whether the undo list was informed when an object was freed.
class TRecordingUndo16 : public draw16::TUndoItem {
public:
    explicit TRecordingUndo16(std::vector<TGraphObject16*>& forgotten) : Forgotten(forgotten) {}
    void Undo(TVectPicture16&) override {}
    void Forget(TGraphObject16* obj) override { Forgotten.push_back(obj); }
    // Held by reference, so the vector has to outlive the item; the renumber test declares it
    // before the undo list that owns the item.
    std::vector<TGraphObject16*>& Forgotten;
};

} // namespace

// A picture with one layer "0", shown in a window of a visible form.
class GraphObjects16 : public testing::Test {
protected:
    void SetUp() override
    {
        RegisterTestObjects16();
        Form = std::make_unique<TForm>(nullptr);
        Form->SetBounds(0, 0, 320, 240);
        // The form is passed as owner, and the fixture keeps a plain pointer that it does not
        // delete itself.
        Wnd = new TDrawWnd16(Form.get());
        Wnd->SetParent(Form.get());
        Wnd->SetBounds(0, 0, 200, 200);
        Picture = std::make_unique<TVectPicture16>(nullptr);
        auto layer = std::make_unique<TLayer16>(nullptr);
        layer->NameStr = "0";
        // Taken before the move, because the unique_ptr is empty once AddLayer has it.
        Layer = layer.get();
        Picture->AddLayer(std::move(layer));
        Wnd->SetPicture(Picture.get());
        Form->Show();
    }
    void TearDown() override
    {
        // The picture goes before the form, so the window it is shown in still exists while the
        // picture and its objects are torn down.
        Picture.reset();
        Form.reset();
    }
    // Puts a new box on the layer, in picture coordinates. The layer holds it from then on; the
    // returned pointer goes stale as soon as the box is freed.
    TTestBox16* Add(int32_t x, int32_t y, int32_t dx = 10, int32_t dy = 10)
    {
        auto* o = new TTestBox16(x, y, dx, dy);
        Layer->AddObject(o);
        return o;
    }
    // Pixels of the window's back buffer in the colour.
    int WindowPixels(TColor c)
    {
        // The canvas is copied into a bitmap first, so the count runs over one fixed snapshot of
        // the whole 200 by 200 window.
        TBitmap shot(200, 200);
        shot.GetCanvas()->CopyRect({0, 0, 200, 200}, *Wnd->GetCanvas(), {0, 0, 200, 200});
        return CountColor(shot, {0, 0, 200, 200}, c);
    }

    std::unique_ptr<TForm> Form;
    TDrawWnd16* Wnd = nullptr;
    std::unique_ptr<TVectPicture16> Picture;
    // Not owned: the layer belongs to Picture, and the pointer is stale once TearDown has reset
    // that.
    TLayer16* Layer = nullptr;
};

TEST_F(GraphObjects16, ObjectsDrawIntoTheWindowThroughTheirLayer)
{
    // Drawing offset: object (−64000 + 20, …) lies 20 pixels into the window at scale 1.
    TTestBox16* box = Add(-63980, -63980, 40, 30);
    box->Redraw();
    EXPECT_EQ(box->Draws, 1);
    EXPECT_GT(WindowPixels(clBlack), 100);
    // Selected, the object draws in the selection colour; erased, in the background.
    box->SetDrawState(dsSelected16);
    EXPECT_TRUE(box->IsSelected());
    EXPECT_GT(WindowPixels(Config().SelectionColor), 100);
    // A selected object is not highlighted through SetDrawState.
    box->SetDrawState(dsHighlighted16);
    EXPECT_EQ(box->DrawState, dsSelected16);
    box->SetDrawState(dsNormal16);
    EXPECT_FALSE(box->IsSelected());
    const int draws = box->Draws;
    // Setting X to the value it already has must not draw again; a real change must, and it has to
    // leave the state at normal.
    box->SetX(box->X);
    EXPECT_EQ(box->Draws, draws);
    box->SetX(-63970);
    EXPECT_GT(box->Draws, draws);
    EXPECT_EQ(box->DrawState, dsNormal16);
}

// The current object is drawn in state 16 and hands the previous one back as it was (selected or
// normal); however it leaves the picture, the picture lets go of it, so the next mark never meets
// a freed object.
TEST_F(GraphObjects16, CurrentObjectIsMarkedAndLetGoWhenItLeaves)
{
    TTestBox16* a = Add(-63980, -63980, 40, 30);
    TTestBox16* b = Add(-63900, -63980, 40, 30);
    // b starts selected and a normal, so the marks that follow cover both states that have to be
    // handed back.
    b->SetDrawState(dsSelected16);
    const int draws = a->Draws;
    Picture->SetCurrentObject(a);
    EXPECT_EQ(a->DrawState, dsSelHighlighted16);
    EXPECT_GT(a->Draws, draws);
    EXPECT_FALSE(a->IsSelected()) << "marking is no selection";
    Picture->SetCurrentObject(b);
    EXPECT_EQ(a->DrawState, dsNormal16);
    EXPECT_EQ(b->DrawState, dsSelHighlighted16);
    Picture->SetCurrentObject(a);
    EXPECT_EQ(b->DrawState, dsSelected16) << "a selected object goes back to its selection";
    Picture->SetCurrentObject(nullptr);
    EXPECT_EQ(a->DrawState, dsNormal16);
    EXPECT_EQ(Picture->CurrentObject, nullptr);

    // One way for the current object to go. Leave has to end with the object freed, since nothing
    // frees it afterwards.
    struct TWayOut {
        const char* Name;
        std::function<void(TTestBox16*)> Leave;
    };
    const TWayOut ways[] = {
        {"freed on its layer", [](TTestBox16* o) { delete o; }},
        {"taken off its layer",
         [this](TTestBox16* o) {
             Layer->RemoveObject(o);
             // RemoveObject takes the box off the layer without freeing it, so it is deleted here.
             delete o;
         }},
        {"freed by the picture", [this](TTestBox16* o) { Picture->FreeGraphObject(o); }},
        {"freed with the layer's objects", [this](TTestBox16*) { Layer->FreeAll(); }},
    };
    // Each round marks a box of its own, because the round before freed the last one. The final
    // row empties the whole layer, a and b included, so neither may be touched after the loop.
    for (const TWayOut& way : ways) {
        SCOPED_TRACE(way.Name);
        TTestBox16* current = Add(-63980, -63980, 40, 30);
        Picture->SetCurrentObject(current);
        way.Leave(current);
        EXPECT_EQ(Picture->CurrentObject, nullptr);
        TTestBox16* next = Add(-63900, -63900, 20, 20);
        Picture->SetCurrentObject(next);
        EXPECT_EQ(Picture->CurrentObject, next);
        Picture->SetCurrentObject(nullptr);
    }
}

// Handles and drag outlines have to cancel themselves: drawn once they change the window, drawn a
// second time at the same place they bring back every pixel.
TEST_F(GraphObjects16, HandlesAndDragOutlinesRedrawnTwiceLeaveTheWindowAsItWas)
{
    TTestBox16* box = Add(-63980, -63980, 60, 40);
    box->Redraw();
    // Returns all 40000 pixels row by row, so two snapshots are equal only if no pixel differs.
    auto pixels = [&] {
        TBitmap shot(200, 200);
        shot.GetCanvas()->CopyRect({0, 0, 200, 200}, *Wnd->GetCanvas(), {0, 0, 200, 200});
        std::vector<TColor> v;
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 200; ++x) v.push_back(shot.GetPixel(x, y));
        return v;
    };
    const auto before = pixels();
    auto* handle = new TSelector16(box, -63980, -63980, 3);
    // The handle goes on the picture's own selectors layer, not on the box's, and sits at the
    // box's corner (-63980, -63980).
    Picture->SelectorsLayer->AddObject(handle);
    handle->Redraw();
    EXPECT_NE(pixels(), before);
    handle->Redraw();
    EXPECT_EQ(pixels(), before);
    box->BeginDrag();
    EXPECT_EQ(Picture->Dragged, std::vector<TGraphObject16*>{box});
    // While the box is dragged its Redraw behaves like the handle's: the first call changes the
    // window and the second restores it.
    box->Redraw();
    EXPECT_NE(pixels(), before);
    box->Redraw();
    EXPECT_EQ(pixels(), before);
    Picture->FreeGraphObject(handle);
}

// Redraw swallows the exception and flags the object Undrawable. The object stays on its layer, so
// a drawing error costs no data.
TEST_F(GraphObjects16, FailingDrawLeavesTheObjectListedOnce)
{
    TTestBox16* bad = Add(-63990, -63990);
    bad->FailDraw = true;
    EXPECT_NO_THROW(bad->Redraw());
    EXPECT_EQ(bad->Layer, Layer);
    EXPECT_TRUE(bad->Undrawable);
    EXPECT_EQ(Layer->Count(), 1);
    // Not drawn again, neither alone nor with its layer.
    const int draws = bad->Draws;
    // Three paths are tried: the object itself, a repaint of the window and a paint into a bitmap.
    // The counter read before them must not move.
    bad->Redraw();
    Wnd->Invalidate();
    Wnd->Update();
    TBitmap shot(200, 200);
    Wnd->PaintTo(shot);
    EXPECT_EQ(bad->Draws, draws);
    // A second object joins; the failed one is still there once and still stored.
    Add(-63900, -63900);
    EXPECT_EQ(Layer->Count(), 2);
    // The failed object is still on the layer, so adding it again is refused and the count stays
    // at 2 instead of going to 3.
    EXPECT_THROW(Layer->AddObject(bad), EGraphError);
    EXPECT_EQ(Layer->Count(), 2);
    TObjectStream16 s;
    Picture->Store(s);
    // Writing leaves the position at the end, so the stream is rewound before it is read.
    s.SetPosition(0);
    EXPECT_EQ(TVectPicture16::Load(nullptr, s)->GetLayer(0)->Count(), 2);
}

// Storing renumbers the objects and frees those outside the drawing space on the way. The box at x
// = 90000 is first entered as attachment, link, selection, drag, pending connection and highlight,
// and all of these have to let go of it.
TEST_F(GraphObjects16, RenumberFreesObjectsOutsideTheDrawingSpaceThroughEveryHolder)
{
    std::vector<TGraphObject16*> forgotten;
    draw16::TDrawUndo undo(Picture.get());
    undo.Add(std::make_unique<TRecordingUndo16>(forgotten));
    // The picture only borrows this list. It is a local and is gone before TearDown frees the
    // picture, so the pointer is set back to null at the end.
    Picture->Undo = &undo;
    TTestBox16* owner = Add(0, 0);
    TTestBox16* far = Add(90000, 0);
    TTestBox16* partner = Add(10, 10);
    owner->AttachObject(far);
    far->SetLinkedObject(partner);
    Picture->Selection.push_back(far);
    Picture->Dragged.push_back(far);
    Picture->AddToConnect(far);
    Picture->Highlighted = far;
    // Ids are handed out from this global counter. Starting at 0, owner gets 0 and partner 1, so
    // the freed box between them uses up no number.
    NextObjectId = 0;
    TObjectStream16 s;
    Picture->Store(s);
    EXPECT_EQ(Layer->Count(), 2);
    EXPECT_TRUE(owner->Attached.empty());
    EXPECT_EQ(partner->LinkedObject, nullptr);
    EXPECT_TRUE(Picture->Selection.empty());
    EXPECT_TRUE(Picture->Dragged.empty());
    EXPECT_TRUE(Picture->PendingConnections.empty());
    EXPECT_EQ(Picture->Highlighted, nullptr);
    // One notice for one freed object, however many holders had it. The box no longer exists here,
    // so only its address is compared.
    EXPECT_EQ(forgotten, std::vector<TGraphObject16*>{far});
    EXPECT_EQ(owner->Id, 0);
    EXPECT_EQ(partner->Id, 1);
    Picture->Undo = nullptr;
}

// The queue changes while it is being worked through: one object refuses, one queues itself again,
// one takes itself out. The run has to end all the same, with each object asked once.
TEST_F(GraphObjects16, ConnectPendingEndsAndRunsEachObjectOnce)
{
    TTestBox16* stubborn = Add(0, 0);
    TTestBox16* requeues = Add(10, 0);
    TTestBox16* leaves = Add(20, 0);
    TTestBox16* plain = Add(30, 0);
    // The kinds run against the order of adding, with plain added last but lowest at 51, so the
    // queue shows sorting by kind and not by arrival.
    stubborn->ObjectKind = 52;
    requeues->ObjectKind = 53;
    leaves->ObjectKind = 54;
    plain->ObjectKind = 51;
    // Answers false and stays in the queue.
    stubborn->OnConnect = [](TTestBox16*) { return false; };
    // Queues itself again during its own turn; a loop that simply ran until the queue was empty
    // would not end here.
    requeues->OnConnect = [this](TTestBox16* o) {
        Picture->AddToConnect(o);
        return true;
    };
    // Leaves the queue during its own turn, so the run cannot count on the entry it is working on
    // still being there.
    leaves->OnConnect = [this](TTestBox16* o) {
        Picture->RemoveFromConnect(o);
        return false;
    };
    for (TTestBox16* o : {stubborn, requeues, leaves, plain}) Picture->AddToConnect(o);
    // stubborn is already queued; the second add answers 2 and must not lead to a second run.
    EXPECT_EQ(Picture->AddToConnect(stubborn), 2);
    // Ascending kind order.
    EXPECT_EQ(Picture->PendingConnections.front(), plain);
    Picture->ConnectPending();
    EXPECT_TRUE(Picture->PendingConnections.empty());
    for (TTestBox16* o : {stubborn, requeues, leaves, plain}) EXPECT_EQ(o->Connects, 1);
}

// Ten queued objects connect without a gauge; from eleven on, the gauge, its caption and the
// hourglass cursor are there during every callback and gone afterwards.
TEST_F(GraphObjects16, ALongConnectionQueueShowsTheGaugeWhileItRuns)
{
    ASSERT_NE(GaugePanel16, nullptr);
    TGauge gauge(nullptr);
    TLabel caption(nullptr);
    // The global panel borrows two local controls. The old pointers are kept and put back at the
    // end, because gauge and caption die with this function.
    TGauge* savedGauge = std::exchange(GaugePanel16->Gauge, &gauge);
    TControl* savedCaption = std::exchange(GaugePanel16->CaptionPanel, &caption);
    for (const int count : {10, 11}) {
        SCOPED_TRACE(count);
        std::vector<int32_t> progress;
        // The callbacks capture these by reference, so they must have run before the loop pass
        // ends; ConnectPending empties the queue in time.
        int running = 0, waiting = 0;
        std::string text;
        for (int i = 0; i < count; ++i) {
            // Boxes of the first pass stay on the layer but are no longer queued, so the second
            // pass makes 11 calls and not 21.
            TTestBox16* o = Add(10 * i, 0);
            o->OnConnect = [&](TTestBox16*) {
                // Adds up yes or no answers: 11 means the gauge was running in each of the 11
                // callbacks, 0 that it was in none.
                running += GaugePanel16->Running();
                waiting += Screen->GetCursor() == crHourGlass;
                text = caption.GetCaption();
                progress.push_back(GaugePanel16->GetProgress());
                return true;
            };
            Picture->AddToConnect(o);
        }
        Picture->ConnectPending();
        EXPECT_EQ(running, count > 10 ? count : 0);
        EXPECT_EQ(waiting, count > 10 ? count : 0);
        EXPECT_EQ(text, count > 10 ? " Соединение трубопроводов." : "") << "the panel sets its caption off by a blank";
        EXPECT_FALSE(GaugePanel16->Running());
        EXPECT_NE(Screen->GetCursor(), crHourGlass);
        if (count > 10) {
            ASSERT_EQ(progress.size(), 11u);
            // Progress is read inside the callback, before that object counts as done: the first
            // sees 0, the last sees 10 of 11, which is 90 percent when cut to a whole number.
            EXPECT_EQ(progress.front(), 0);
            EXPECT_EQ(progress.back(), 90);
        }
    }
    GaugePanel16->Gauge = savedGauge;
    GaugePanel16->CaptionPanel = savedCaption;
}

// Attachment, link and group membership are each stored on two objects, so changing or freeing one
// side has to clear the other.
TEST_F(GraphObjects16, AttachmentLinksAndGroupsAreHeldOnBothSides)
{
    TTestBox16* a = Add(0, 0);
    TTestBox16* b = Add(10, 0);
    TTestBox16* label = Add(20, 0);
    EXPECT_EQ(a->AttachObject(label), 0);
    // Attaching the same label again answers 1 instead of 0.
    EXPECT_EQ(a->AttachObject(label), 1);
    // A label has one owner, so attaching it to b takes it out of a's list.
    EXPECT_EQ(b->AttachObject(label), 0);
    EXPECT_TRUE(a->Attached.empty());
    EXPECT_EQ(label->Owner, b);
    a->SetLinkedObject(b);
    EXPECT_EQ(b->LinkedObject, a);
    TTestBox16* c = Add(30, 0);
    // b's link moves from a to c. a has to lose its end as well, or it would point to a partner
    // that points elsewhere.
    b->SetLinkedObject(c);
    EXPECT_EQ(a->LinkedObject, nullptr);
    EXPECT_EQ(c->LinkedObject, b);
    // A global pointer to an object; freeing the object has to clear it too.
    LinkSource = c;
    Picture->FreeGraphObject(c);
    EXPECT_EQ(LinkSource, nullptr);
    EXPECT_EQ(b->LinkedObject, nullptr);
    Picture->FreeGraphObject(b);
    EXPECT_EQ(label->Owner, nullptr);
    // a and the label are left: freeing the owner b lets its label go but does not free it.
    EXPECT_EQ(Layer->Count(), 2);

    auto* group = new TTestBox16(0, 0, 50, 50);
    // A plain box given the group's kind stands in for a group here, so both sides of the
    // membership are tied by hand.
    group->ObjectKind = okGroup16;
    Picture->GroupsLayer->AddObject(group);
    a->Group = group;
    group->Attached.push_back(a);
    // a's own lock is off, so the locked answer below can only come from its group.
    a->SetLocked(false);
    group->SetLocked(true);
    EXPECT_TRUE(a->IsLocked());
    EXPECT_FALSE(group->CanChangeLayer());
    Picture->FreeGraphObject(group);
    EXPECT_EQ(a->Group, nullptr);
}

TEST_F(GraphObjects16, LayerAndPictureLookups)
{
    // The names are tried in order and the first layer that exists wins: "x", "Pipes", "0" finds
    // Pipes although "0" exists too. With no match the result is null.
    const struct {
        const char* name;
        const char* alt1;
        const char* alt2;
        const char* found;
    } finds[] = {{"0", "", "", "0"}, {"x", "Pipes", "0", "Pipes"}, {"x", "y", "0", "0"}, {"x", "y", "z", nullptr}};
    auto pipes = std::make_unique<TLayer16>(nullptr);
    pipes->NameStr = "Pipes";
    TLayer16* pipesLayer = pipes.get();
    Picture->AddLayer(std::move(pipes));
    for (const auto& f : finds) {
        SCOPED_TRACE(f.name + std::string(f.alt1));
        TLayer16* l = Picture->FindLayer(f.name, f.alt1, f.alt2);
        // A dash stands for no layer on both sides, so a null result can be compared as text.
        EXPECT_EQ(l ? l->NameStr : std::string("-"), f.found ? f.found : "-");
    }
    auto twin = std::make_unique<TLayer16>(nullptr);
    twin->NameStr = "Pipes";
    // Caught by hand because the message is checked too: it has to name the layer that already
    // exists.
    try {
        Picture->AddLayer(std::move(twin));
        FAIL();
    } catch (const EGraphError& e) {
        EXPECT_NE(e.Message.find("Pipes"), std::string::npos);
    }
    EXPECT_EQ(Picture->LayerCount(), 2);
    // The groups layer is kept apart from the ordinary ones: it is neither counted above nor found
    // by its name.
    EXPECT_EQ(Picture->FindLayer(GroupsLayerName16), nullptr);

    // Two objects at the same distance: the later one.
    TTestBox16* first = Add(0, 0);
    TTestBox16* second = Add(10, 0);
    // The point (5, 0) is 5 away from both boxes. Range 5 reaches both, range 4 neither, and with
    // the later one passed as the object to skip the earlier one is found.
    EXPECT_EQ(Layer->FindGraphObject(5, 0, 5, nullptr), second);
    EXPECT_EQ(Layer->FindGraphObject(5, 0, 4, nullptr), nullptr);
    EXPECT_EQ(Layer->FindGraphObject(5, 0, 5, second), first);
    first->Id = 7;
    second->Id = 8;
    EXPECT_EQ(Layer->FindObjectByIdFast(8), second);
    EXPECT_EQ(Layer->FindObjectByIdFast(6), nullptr);
    EXPECT_EQ(Layer->FindObjectByIdFast(9), nullptr);
    EXPECT_EQ(pipesLayer->ToPictureY(5), -5);
    TLayer16 loose(nullptr);
    EXPECT_EQ(loose.ToPictureY(5), -5);
    Picture->SetOrigin(100, 200);
    // With the origin at (100, 200), X is 150 - 100 = 50, while Y runs the other way and is 200 -
    // 150 = 50.
    EXPECT_EQ(Layer->ToPictureX(150), 50);
    EXPECT_EQ(Layer->ToPictureY(150), 50);
    EXPECT_TRUE(first->CanChangeLayer());
    // The flag alone does not hold objects: on layer "0" they may still change layer, and only
    // under another name such as "Walls" does it keep them.
    Layer->CanRemove = false;
    EXPECT_TRUE(first->CanChangeLayer());
    Layer->NameStr = "Walls";
    EXPECT_FALSE(first->CanChangeLayer());

    // New layers and copies.
    TLayer16 fresh(nullptr);
    EXPECT_EQ(fresh.EditOptions, 4095);
    EXPECT_EQ(fresh.GetPenWidth(), 1);
    EXPECT_EQ(fresh.GetBrushColor(), clWhite);
    EXPECT_EQ(fresh.GetFont().GetName(), "Arial");
    EXPECT_EQ(fresh.GetFont().GetSize(), 10);
    EXPECT_EQ(fresh.Index, -1);
    // A negative width is raised to 0.
    fresh.SetPenWidth(-3);
    EXPECT_EQ(fresh.GetPenWidth(), 0);
    TLayer16* copy = nullptr;
    // The copy comes back through the reference and belongs to the caller. Name and CanRemove are
    // taken over; the two boxes and the picture are not.
    Layer->CopyLayer(copy);
    std::unique_ptr<TLayer16> owned(copy);
    EXPECT_EQ(copy->NameStr, "Walls");
    EXPECT_EQ(copy->Count(), 0);
    EXPECT_EQ(copy->Picture, nullptr);
    EXPECT_FALSE(copy->CanRemove);
}

// A name without a translation, such as Walls, is shown as it is.
TEST(Layer16Names, CountryNameStrTranslatesTheFixedNames)
{
    struct TCase {
        const char* Name;
        const char* Shown;
    };
    // Older files spell the Polish names in the other code page.
    const TCase cases[] = {{"Grzejniki", "Отопительные приборы"},
                           {"Kształtki", "Фасонные изделия"},
                           {"Ksztaіtki", "Фасонные изделия"},
                           {"Walls", "Walls"}};
    for (const TCase& c : cases) {
        TLayer16 layer(nullptr);
        layer.NameStr = c.Name;
        EXPECT_EQ(layer.GetCountryNameStr(), c.Shown) << c.Name;
    }
}

TEST_F(GraphObjects16, HiddenObjectsNeitherDrawNorExport)
{
    TTestBox16* shown = Add(-63990, -63990);
    // Both boxes have the same place and size, so only the hidden flag can make the counts differ.
    TTestBox16* hidden = Add(-63990, -63990);
    hidden->SetHidden(1);
    shown->Redraw();
    hidden->Redraw();
    EXPECT_EQ(shown->Draws, 1);
    EXPECT_EQ(hidden->Draws, 0);
    TMemoryStream out;
    TDXFCanvas dxf(out);
    TBitmap measure(1, 1);
    Layer->ExportLayerToDxf(dxf, *measure.GetCanvas());
    EXPECT_EQ(shown->Exports, 1);
    EXPECT_EQ(hidden->Exports, 0);
}

TEST(GraphObject16Numbers, RoundedDistanceAndDrawRange)
{
    EXPECT_EQ(RoundedDistance(5, 5, 5, 5), 0);
    EXPECT_EQ(RoundedDistance(0, 0, 3, 4), 5);
    // The distance in x is 2147483647 + 2147483647 = 4294967294, too large for 32 bits, and it has
    // to raise an error rather than wrap round.
    EXPECT_THROW(RoundedDistance(-2147483647, 0, 2147483647, 0), EIntOverflow);
    // Values beyond the limits of 512000 on either side are cut to the limit, while 2.5 inside
    // them becomes 2 and not 3.
    EXPECT_EQ(RoundToDrawRange(600000.0), 512000);
    EXPECT_EQ(RoundToDrawRange(-1e12), -512000);
    EXPECT_EQ(RoundToDrawRange(2.5), 2);
    TUpdateRegion16 r;
    EXPECT_TRUE(r.IsEmpty());
    // The corners come in reverse, (10, 20) before (5, 2); the region sorts them, so the smallest
    // x is 5 and the largest y 20.
    r.AddRect(10, 20, 5, 2);
    EXPECT_EQ(r.MinX, 5);
    EXPECT_EQ(r.MaxY, 20);
    // The box starts 7 below the largest 32-bit value, so a move by 10 overflows.
    TTestBox16 box(2147483640, 0, 1, 1);
    EXPECT_THROW(box.MoveBy(10, 0), EIntOverflow);
}
