// The drawing clipboard through the drawing window's commands: copy, cut and paste between two
// pictures, groups on the way, refused objects, mirrored copies, a copy dragged with Ctrl, and
// the paste near the edge of the drawing space.
#include "DrawWndFixture16.h"
#include "TestObjects16.h"
#include "drawing16/BasgrobjGroup.h"
#include "drawing16/BasgrobjShapes.h"
#include "drawing16/GraphClipBoard16.h"
#include "foundation/Boxes16.h"

namespace {

// Refuses rectangles, as an installation picture refuses what does not belong on it.
class ClipNoRectPicture16 : public TVectPicture16 {
public:
    using TVectPicture16::TVectPicture16;
    bool AcceptsObject(TGraphObject16* obj) override { return obj->ObjectKind != okRectangle; }
};

TUpdateRegion16 ClipBoundsOf(const std::vector<TGraphObject16*>& objects)
{
    // The region grows over the objects' boxes, so a list of one gives that object's own extents.
    TUpdateRegion16 r;
    for (TGraphObject16* o : objects) o->AddBounds(r);
    return r;
}

} // namespace

class DrawClip16 : public DrawWnd16Fixture {
protected:
    void SetUp() override
    {
        DrawWnd16Fixture::SetUp();
        // The clipboard is a global that outlives a test, and the first test expects it to be null
        // at the start.
        GraphClipBoard16.reset();
    }
    void TearDown() override
    {
        GraphClipBoard16.reset();
        // The picture only borrows the undo, so the pointer is cleared before the undo is
        // destroyed and the picture's own end cannot reach a dead object. The form goes after the
        // picture, and the base's TearDown runs last.
        if (Other) Other->Undo = nullptr;
        OtherUndo.reset();
        Other.reset();
        OtherForm.reset();
        DrawWnd16Fixture::TearDown();
    }
    v16::TRectangleObject* Rect(TLayer16& l, int32_t x1, int32_t y1, int32_t x2, int32_t y2)
    {
        auto* r = new v16::TRectangleObject(x1, y1, x2, y2);
        l.AddObject(r);
        return r;
    }
    v16::TLineObject* Line(TLayer16& l, int32_t x1, int32_t y1, int32_t x2, int32_t y2)
    {
        auto* r = new v16::TLineObject(x1, y1, x2, y2);
        l.AddObject(r);
        return r;
    }
    // A second picture with a layer "0" in a window of its own form; its host pastes the
    // clipboard where the paste tool presses.
    void MakeOther(std::unique_ptr<TVectPicture16> picture)
    {
        // The picture is stored first because OpenWindow works on it and fills the window, undo
        // and layer members.
        Other = std::move(picture);
        OpenWindow(*Other, OtherForm, OtherWnd, OtherUndo, OtherLayer);
        OtherWnd->OnGetNewGraphObject = [this](TObject*, int32_t mode, int32_t x, int32_t y, TLayer16*&,
                                               TGraphObject16*&) {
            if (mode == 17) Other->PasteAt(x, y);
        };
    }
    void ClickOther(int x, int y)
    {
        MouseInput(OtherWnd, WM_LBUTTONDOWN, {x, y}, ssLeft);
        MouseInput(OtherWnd, WM_LBUTTONUP, {x, y}, 0);
    }
    // Pastes with the paste tool of the other window at (x, y).
    void PasteOther(int x, int y)
    {
        // The command only chooses the paste tool, mode 17; the click does the paste through the
        // host's handler, and the mode is back at 1 afterwards. If the tool is not chosen, the
        // assertion ends this helper but not the test that called it.
        OtherWnd->Perform(cmPaste16);
        ASSERT_EQ(SelMode, 17);
        ClickOther(x, y);
        EXPECT_EQ(SelMode, 1);
    }
    std::vector<TGraphObject16*>& Sel() { return Picture->Selection; }

    std::unique_ptr<TForm> OtherForm;
    TDrawWnd16* OtherWnd = nullptr;
    std::unique_ptr<TVectPicture16> Other;
    std::unique_ptr<draw16::TDrawUndo> OtherUndo;
    TLayer16* OtherLayer = nullptr;
};

TEST_F(DrawClip16, CopyCutAndPasteBetweenTwoPictures)
{
    auto walls = std::make_unique<TLayer16>(nullptr);
    walls->NameStr = "Walls";
    TLayer16& wallsLayer = *walls;
    Picture->AddLayer(std::move(walls));
    v16::TLineObject* line = Line(*Layer, 50, 50, 90, 70);
    v16::TRectangleObject* rect = Rect(wallsLayer, 60, 40, 120, 80);
    MakeOther(std::make_unique<TVectPicture16>(nullptr));
    int addedLayers = 0;
    Other->OnAddedLayersDuringPaste = [&](TObject*) { ++addedLayers; };

    // Nothing to copy, nothing to paste.
    Cmd(cmCopy16);
    EXPECT_EQ(GraphClipBoard16, nullptr);
    OtherWnd->Perform(cmPaste16);
    EXPECT_EQ(SelMode, 1);

    Drag(40, 30, 130, 90);
    ASSERT_EQ(Sel().size(), 2u);
    Cmd(cmCopy16);
    ASSERT_NE(GraphClipBoard16, nullptr);
    // Each source layer that holds a copied object has a layer in the clipboard. The bounds join
    // both objects: 50 is the line's left end and 80 the rectangle's bottom.
    EXPECT_EQ(GraphClipBoard16->Layers.size(), 2u);
    EXPECT_EQ(GraphClipBoard16->Bounds.MinX, 50);
    EXPECT_EQ(GraphClipBoard16->Bounds.MaxY, 80);
    EXPECT_EQ(Layer->Count(), 1) << "copying leaves the picture as it was";

    // The copies' left-bottom corner lands on the press point, each on its layer of the same
    // name, which the target picture gains on the way.
    PasteOther(200, 250);
    ASSERT_EQ(OtherLayer->Count(), 1);
    TLayer16* otherWalls = Other->FindLayer("Walls");
    ASSERT_NE(otherWalls, nullptr);
    EXPECT_EQ(addedLayers, 1);
    ASSERT_EQ(otherWalls->Count(), 1);
    auto* lineCopy = static_cast<v16::TLineObject*>(OtherLayer->At(0));
    auto* rectCopy = static_cast<v16::TRectangleObject*>(otherWalls->At(0));
    // The left-bottom corner (50, 80) went to (200, 250), a shift of +150 and +170 for both
    // objects: the line's start (50, 50) lands on (200, 220) and the rectangle's corner (60, 40)
    // on (210, 210).
    EXPECT_EQ(lineCopy->X, 200);
    EXPECT_EQ(lineCopy->Y, 220);
    EXPECT_EQ(lineCopy->DX, 40);
    EXPECT_EQ(rectCopy->X, 210);
    EXPECT_EQ(rectCopy->Y, 210);
    EXPECT_EQ((std::vector<TGraphObject16*>{lineCopy, rectCopy}), Other->Selection);
    EXPECT_TRUE(Other->Modified);

    // A second paste gives a set of its own; undo takes back only that one.
    PasteOther(300, 150);
    ASSERT_EQ(OtherLayer->Count(), 2);
    EXPECT_EQ(OtherLayer->At(1)->X, 300);
    EXPECT_EQ(lineCopy->X, 200);
    EXPECT_EQ(addedLayers, 1);
    // One undo takes the paste back on both layers, and the selection, which pointed at the
    // removed copies, is emptied with it.
    OtherWnd->Perform(cmUndo16);
    EXPECT_EQ(OtherLayer->Count(), 1);
    EXPECT_EQ(otherWalls->Count(), 1);
    EXPECT_EQ(OtherLayer->At(0), lineCopy);
    EXPECT_TRUE(Other->Selection.empty());

    // Cut takes the originals away; the clipboard still pastes and undo brings them back.
    Drag(40, 30, 130, 90);
    Cmd(cmCut16);
    EXPECT_EQ(Layer->Count(), 0);
    EXPECT_EQ(wallsLayer.Count(), 0);
    PasteOther(100, 100);
    EXPECT_EQ(OtherLayer->Count(), 2);
    Cmd(cmUndo16);
    ASSERT_EQ(Layer->Count(), 1);
    // The same object comes back, not a copy, so pointers taken before the cut are good again. The
    // clipboard must therefore hold copies of its own.
    EXPECT_EQ(Layer->At(0), line);
    EXPECT_EQ(wallsLayer.At(0), rect);

    // A view-only picture takes no paste, and cuts nothing.
    Other->ViewOnly = true;
    OtherWnd->Perform(cmPaste16);
    EXPECT_EQ(SelMode, 1);
    Picture->ViewOnly = true;
    Cmd(cmCut16);
    EXPECT_EQ(Layer->Count(), 1);
}

TEST_F(DrawClip16, AGroupIsCopiedOnceAndPastedAsAGroup)
{
    Rect(*Layer, 20, 20, 40, 40);
    Rect(*Layer, 100, 60, 130, 90);
    Drag(10, 10, 150, 100);
    Cmd(cmGroup16);
    ASSERT_EQ(Sel().size(), 3u) << "the group and its members";
    Cmd(cmCopy16);
    ASSERT_NE(GraphClipBoard16, nullptr);
    // The group goes to a layer of its own and its members to an ordinary one. The members are
    // both selected and attached to the group, so they would be copied twice if each path made a
    // copy.
    ASSERT_EQ(GraphClipBoard16->GroupsLayer->Count(), 1);
    ASSERT_EQ(GraphClipBoard16->Layers.size(), 1u);
    EXPECT_EQ(GraphClipBoard16->Layers[0]->Count(), 2) << "the members once, through their group";
    EXPECT_EQ(GraphClipBoard16->GroupsLayer->At(0)->Attached.size(), 2u);

    MakeOther(std::make_unique<TVectPicture16>(nullptr));
    PasteOther(200, 200);
    ASSERT_EQ(Other->GroupsLayer->Count(), 1);
    auto* group = static_cast<v16::TGroupObject*>(Other->GroupsLayer->At(0));
    ASSERT_EQ(OtherLayer->Count(), 2);
    // The pasted group is attached to the new copies, and the copies point back at it; links to
    // the originals would tie the two pictures together.
    EXPECT_EQ(group->Attached, (std::vector<TGraphObject16*>{OtherLayer->At(0), OtherLayer->At(1)}));
    EXPECT_EQ(OtherLayer->At(0)->Group, group);
    // The selection spans 20 to 130 by 20 to 90, so pasting at (200, 200) shifts by +180 and +110:
    // the second member's top goes from 60 to 170 and the group's from 20 to 130.
    EXPECT_EQ(OtherLayer->At(0)->X, 200);
    EXPECT_EQ(OtherLayer->At(1)->Y, 170);
    EXPECT_EQ(group->X, 200);
    EXPECT_EQ(group->Y, 130);
    EXPECT_EQ(group->Width, 110);
    EXPECT_EQ(group->Height, 70);
    EXPECT_EQ(Other->Selection, (std::vector<TGraphObject16*>{group, OtherLayer->At(0), OtherLayer->At(1)}));
    OtherWnd->Perform(cmUndo16);
    EXPECT_EQ(OtherLayer->Count(), 0);
    EXPECT_EQ(Other->GroupsLayer->Count(), 0);
}

TEST_F(DrawClip16, RefusedObjectsAreLeftOutAndReportedOnce)
{
    Rect(*Layer, 20, 20, 40, 40);
    Rect(*Layer, 60, 20, 80, 40);
    Line(*Layer, 100, 20, 140, 40);
    Rect(*Layer, 20, 100, 40, 120);
    Rect(*Layer, 60, 100, 80, 120);
    Drag(10, 90, 90, 130);
    Cmd(cmGroup16);
    Drag(10, 10, 150, 130);
    ASSERT_EQ(Sel().size(), 6u) << "three objects, the group and its two members";
    Cmd(cmCopy16);
    MakeOther(std::make_unique<ClipNoRectPicture16>(nullptr));
    TBoxRecorder16 boxes;
    PasteOther(100, 200);
    ASSERT_EQ(OtherLayer->Count(), 1);
    EXPECT_EQ(OtherLayer->At(0)->ObjectKind, okLine);
    EXPECT_EQ(Other->GroupsLayer->Count(), 0) << "a group without a member copy is not made";
    // Four rectangles are refused, two of them inside the group, but the paste shows a single box.
    ASSERT_EQ(TBoxRecorder16::Shown().size(), 1u);
    EXPECT_EQ(TBoxRecorder16::Shown()[0].Text, LoadResStr16(52000));
    EXPECT_EQ(Other->Selection, std::vector<TGraphObject16*>{OtherLayer->At(0)});
}

TEST_F(DrawClip16, MirrorLeftAndRightAddAMirroredCopyBesideTheSelection)
{
    // The copy is reflected about the selection's own edge: 100 to 300 mirrored right about 300
    // gives 300 to 500, and left about 100 gives -100 to 100. A vertical line has no width and its
    // copy would fall on top of it, so the copy is set 20 units aside, at 120 or 80.
    struct Case {
        uint32_t Cmd;
        int32_t X1, X2;
        int32_t MinX, MaxX;
    } cases[] = {
        {cmMirrorRight16, 100, 300, 300, 500},
        {cmMirrorLeft16, 100, 300, -100, 100},
        {cmMirrorRight16, 100, 100, 120, 120},
        {cmMirrorLeft16, 100, 100, 80, 80},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Cmd << " " << c.X1 << ".." << c.X2);
        // The selection is cleared before the objects are freed, so that it keeps no pointer to
        // one of them.
        Picture->ClearSelection();
        while (Layer->Count() > 0) Picture->FreeGraphObject(Layer->At(0));
        TGraphObject16* source = c.X1 == c.X2 ? static_cast<TGraphObject16*>(Line(*Layer, c.X1, 20, c.X2, 60))
                                               : Rect(*Layer, c.X1, 20, c.X2, 60);
        Wnd->SelectObject(source, false);
        Cmd(c.Cmd);
        ASSERT_EQ(Layer->Count(), 2);
        TGraphObject16* copy = Layer->At(1);
        const TUpdateRegion16 r = ClipBoundsOf({copy});
        EXPECT_EQ(r.MinX, c.MinX);
        EXPECT_EQ(r.MaxX, c.MaxX);
        EXPECT_EQ(r.MinY, 20);
        EXPECT_EQ(r.MaxY, 60);
        EXPECT_EQ(ClipBoundsOf({source}).MinX, std::min(c.X1, c.X2)) << "the source stays";
        EXPECT_EQ(Sel(), std::vector<TGraphObject16*>{copy});
        EXPECT_TRUE(Picture->Modified);
        Cmd(cmUndo16);
        EXPECT_EQ(Layer->Count(), 1);
    }
}

TEST_F(DrawClip16, AMirrorLeavingTheDrawingSpaceIsRefused)
{
    TBoxRecorder16 boxes;
    v16::TRectangleObject* right = Rect(*Layer, 61000, 0, 63000, 10);
    Wnd->SelectObject(right, false);
    // Mirrored about 63000 the rectangle would reach 65000, past the drawing space's edge at
    // 64000; the left one fails the same way at -65000.
    Cmd(cmMirrorRight16);
    v16::TRectangleObject* left = Rect(*Layer, -63000, 0, -61000, 10);
    Picture->ClearSelection();
    Wnd->SelectObject(left, false);
    Cmd(cmMirrorLeft16);
    EXPECT_EQ(Layer->Count(), 2);
    ASSERT_EQ(TBoxRecorder16::Shown().size(), 2u);
    EXPECT_EQ(TBoxRecorder16::Shown()[1].Text, LoadResStr16(52004));
    EXPECT_EQ(Sel(), std::vector<TGraphObject16*>{left});
}

TEST_F(DrawClip16, APasteNearTheEdgeIsMovedInside)
{
    Wnd->SelectObject(Rect(*Layer, 0, 0, 100, 50), false);
    Cmd(cmCopy16);
    // Past the right edge: the contents end one unit inside; past the top likewise.
    Picture->PasteAt(63990, 100);
    Picture->PasteAt(0, -63990);
    ASSERT_EQ(Layer->Count(), 3);
    const TUpdateRegion16 r1 = ClipBoundsOf({Layer->At(1)});
    // The first paste would run from 63990 to 64090 and is moved back by 91 to end at 63999. The
    // second would start at -64040 and is moved down by 41. The axis that fits keeps its place.
    EXPECT_EQ(r1.MaxX, 63999);
    EXPECT_EQ(r1.MaxY, 100);
    const TUpdateRegion16 r2 = ClipBoundsOf({Layer->At(2)});
    EXPECT_EQ(r2.MinY, -63999);
    EXPECT_EQ(r2.MinX, 0);
}

TEST_F(DrawClip16, ADragWithCtrlMovesACopyAndUndoTakesItAwayButAHandleIsNotCopied)
{
    v16::TRectangleObject* rect = Rect(*Layer, 50, 50, 90, 90);
    // Pressed on the edge away from the handles.
    Click(60, 50);
    ASSERT_EQ(Sel(), std::vector<TGraphObject16*>{rect});
    Press(60, 50, ssCtrl);
    // The delay has to pass before moves count as a drag; the moves after it shift the copy by 160
    // - 60 = 100, from 50 to 150.
    WaitDragDelay();
    MoveTo(110, 50, ssCtrl | ssLeft);
    MoveTo(160, 50, ssCtrl | ssLeft);
    Release(160, 50, ssCtrl);
    EXPECT_EQ(SelMode, 1);
    ASSERT_EQ(Layer->Count(), 2);
    EXPECT_EQ(rect->X, 50) << "the original stays";
    TGraphObject16* copy = Layer->At(1);
    EXPECT_EQ(copy->X, 150);
    EXPECT_EQ(copy->Y, 50);
    EXPECT_EQ(Sel(), std::vector<TGraphObject16*>{copy});
    Cmd(cmUndo16);
    EXPECT_EQ(Layer->Count(), 1);
    EXPECT_EQ(rect->X, 50);

    // A handle pressed with Ctrl moves the handle and copies nothing.
    Click(60, 50);
    // Undo removed the selected copy, so the click before this selects the rectangle again to show
    // its handles. The press at (90, 90) then falls on the bottom right corner, which follows to
    // (110, 100) while the left edge stays at 50.
    Press(90, 90, ssCtrl);
    WaitDragDelay();
    MoveTo(100, 95, ssCtrl | ssLeft);
    MoveTo(110, 100, ssCtrl | ssLeft);
    Release(110, 100, ssCtrl);
    EXPECT_EQ(Layer->Count(), 1);
    EXPECT_EQ(ClipBoundsOf({rect}).MaxX, 110);
    EXPECT_EQ(ClipBoundsOf({rect}).MinX, 50);
}
