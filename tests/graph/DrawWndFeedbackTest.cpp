// What a drawing window draws while the user works, outside its paints: the outlines of the
// dragged objects, which leave their old place at each move and go at the release; the dimension
// aid about the pointer while a block is placed; and the synchronise tool, which picks a source
// and links the next object picked with it as one undo step.
#include <gtest/gtest.h>

#include <bitset>
#include <memory>
#include <vector>

#include "common/TestUtil.h"
#include "foundation/EmptyValues.h"
#include "graph/BlockObjects.h"
#include "graph/DrawToolState.h"
#include "graph/DrawWnd.h"
#include "graph/DrawWndConfig.h"
#include "graph/DrawWndFixture.h"
#include "foundation/GlobalDrawConfig.h"
#include "graph/Layer.h"
#include "graph/LineObjects.h"
#include "graph/PictureUndo.h"
#include "graph/VectPicture.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/InputEvents.h"
#include "platform/gui/Messages.h"
#include "platform/rtl/StrTables.h"

namespace {

struct DrawWndFeedback : DrawWndTest {
    // Without grid dots, so that a pixel tells an outline from the background.
    TDrawWndConfig Config{nullptr};
    int Paints = 0;

    void SetUp() override
    {
        DrawWndTest::SetUp();
        Config.SetShowGrid(false);
        Config.SnapOn = false;
        Wnd->SetDrawConfig(&Config);
        ViewAroundOrigin();
        Picture->SetUndoEnabled(true);
        Wnd->OnPaint = [this](TObject*, TCanvas&, const TRect&) { ++Paints; };
    }
    void TearDown() override
    {
        SetCommandObject(nullptr, true);
        ResetToSelectMode();
        Form.reset();
        DrawWndTest::TearDown();
    }
    TLayer* Layer() const { return Picture->GetDefaultLayer(); }
    TPoint At(TPoint d) const { return Wnd->DrawingToClient(d); }
    void Move(TPoint d, TShiftState s = 0) { SendMouseEvent(Wnd, WM_MOUSEMOVE, At(d), s); }
    void Down(TPoint d) { SendMouseEvent(Wnd, WM_LBUTTONDOWN, At(d), ssLeft); }
    void Up(TPoint d) { SendMouseEvent(Wnd, WM_LBUTTONUP, At(d)); }
    void Click(TPoint d)
    {
        Move(d);
        Down(d);
        Up(d);
    }
    TColor Pixel(TBitmap& b, TPoint d) const
    {
        const TPoint p = At(d);
        return b.GetPixel(p.X, p.Y);
    }
    // What a paint of the whole window shows, the cross-hair taken away first.
    std::unique_ptr<TBitmap> Settled()
    {
        Wnd->HideCursor();
        Wnd->Invalidate();
        Wnd->Update();
        return Pixels();
    }
};

// While the selection is dragged its outline stands where the pointer took it, and only there:
// each move takes the outline away from the old place without painting the window, and the
// release leaves the object drawn at its new place with no outline anywhere.
TEST_F(DrawWndFeedback, TheDraggedOutlineFollowsThePointerAndGoesAtTheRelease)
{
    // Slanted, so that the points looked at lie off the cross-hair's threads through the pointer.
    auto* line = new TLineObject(-100, -40, 100, 40);
    Layer()->Add(line);
    Click({0, 0});
    ASSERT_TRUE(Picture->IsSelected(line));
    auto before = Settled();
    const TColor background = Pixel(*before, {-50, 70});
    ASSERT_NE(Pixel(*before, {-50, -20}), background) << "the line is drawn";

    Move({0, 0});
    Down({0, 0});
    Move({0, 30}, ssLeft);
    Move({0, 60}, ssLeft);
    const int paintsBefore = Paints;
    Move({0, 90}, ssLeft);
    EXPECT_EQ(Paints, paintsBefore) << "a move of the drag paints nothing";
    auto dragging = Pixels();
    EXPECT_NE(Pixel(*dragging, {-50, 70}), background) << "the outline where the pointer took the line";
    EXPECT_EQ(Pixel(*dragging, {-50, 40}), background) << "no outline left at the place before";
    EXPECT_EQ(Pixel(*dragging, {-50, -20}), background) << "the line left its place";
    // A paint meanwhile draws the outline where it stands: the next move still leaves nothing.
    Wnd->Invalidate();
    Wnd->Update();
    Move({0, 120}, ssLeft);
    auto repainted = Pixels();
    EXPECT_NE(Pixel(*repainted, {-50, 100}), background);
    EXPECT_EQ(Pixel(*repainted, {-50, 70}), background);

    Up({0, 120});
    EXPECT_EQ(line->Y, 80);
    // The grips made at the release are painted by the pending paint of their places.
    Wnd->Update();
    Wnd->HideCursor();
    auto after = Pixels();
    EXPECT_NE(Pixel(*after, {-50, 100}), background) << "the line drawn at its new place";
    EXPECT_TRUE(SamePixels(*after, *Settled())) << "no outline left: what a paint shows";
}

// A block that follows the pointer shows the dimension aid: a circle in a square of a metre about
// the pointer, threads along the square's edges to the window's edges and, for a block's
// insertion point, dotted lines a metre and a half away. Each move takes the old aid away; once
// the cross-hair goes nothing is left. A line being placed shows none.
TEST_F(DrawWndFeedback, TheDimensionAidFollowsABlockBeingPlaced)
{
    struct Row {
        const char* What;
        TGraphObject* Object;
        bool Aid, Wide;
    } rows[] = {
        {"block", new TSimpleBlockObject(0, 0), true, false},
        {"insertion point", new TRelativeInsertionPointObject(0, 0), true, true},
        {"line", new TLineObject(0, 0, 20, 0), false, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.What);
        SetCommandObject(r.Object, true);
        GlobalDrawConfig->SelMode = 27;
        Move({-100, -50});
        auto first = Pixels();
        Move({60, 40});
        auto second = Pixels();
        auto none = Settled();
        // The first aid's top thread runs left of its square at y = -100, the second's right of
        // its square at y = -10; each is gone once the pointer moved on.
        EXPECT_EQ(Pixel(*first, {-200, -100}) != Pixel(*none, {-200, -100}), r.Aid);
        EXPECT_EQ(Pixel(*second, {-200, -100}), Pixel(*none, {-200, -100}));
        EXPECT_EQ(Pixel(*second, {200, -10}) != Pixel(*none, {200, -10}), r.Aid);
        // The wide lines of the second aid at y = -110, dotted.
        int dots = 0;
        for (int32_t x = -240; x < -200; ++x) dots += Pixel(*second, {x, -110}) != Pixel(*none, {x, -110});
        EXPECT_EQ(dots > 0, r.Wide);
        EXPECT_LT(dots, 40) << "the wide lines are dotted";
        SetCommandObject(nullptr, true);
    }
}

// A line of a kind of its own that may be linked with objects of the kinds given.
class TLinkable : public TLineObject {
public:
    TLinkable(int32_t X, uint8_t Kind, std::initializer_list<int> Kinds) : TLineObject(X, 0, X + 40, 0)
    {
        ObjClass = Kind;
        for (int k : Kinds) FKinds.set(static_cast<size_t>(k));
    }
    std::bitset<256> ConnectKinds() const override { return FKinds; }

private:
    std::bitset<256> FKinds;
};

struct TDefaultKinds {
    std::bitset<256> Saved = DefaultConnectableKinds;
    explicit TDefaultKinds(std::initializer_list<int> Kinds)
    {
        DefaultConnectableKinds.reset();
        for (int k : Kinds) DefaultConnectableKinds.set(static_cast<size_t>(k));
    }
    ~TDefaultKinds() { DefaultConnectableKinds = Saved; }
};

// The synchronise tool: the first pick is the source (the tool goes on with the kinds the source
// links to), the second is linked with it both ways as one undo step and the tool starts again.
// Picking an object that is linked asks first: No keeps the link, Yes takes it as a new source.
// An object that links to nothing is passed over.
TEST_F(DrawWndFeedback, TheSynchroniseToolLinksTheSecondPickWithTheFirst)
{
    TDefaultKinds kinds({60, 61});
    auto* valve = new TLinkable(0, 60, {61});
    auto* pump = new TLinkable(100, 61, {60});
    auto* plain = new TLinkable(-100, 62, {});
    for (TGraphObject* o : {static_cast<TGraphObject*>(valve), static_cast<TGraphObject*>(pump),
                            static_cast<TGraphObject*>(plain)})
        Layer()->Add(o);
    const int steps = Picture->GetUndo()->Count();

    StartSynchroTool();
    EXPECT_EQ(GlobalDrawConfig->SelMode, 48);
    Click({-80, 0});
    EXPECT_EQ(GlobalDrawConfig->SelMode, 48) << "an object that links to nothing is passed over";
    Click({20, 0});
    EXPECT_EQ(GlobalDrawConfig->SelMode, 49);
    EXPECT_EQ(ToolCursorId, 14);
    EXPECT_EQ(ConnectableKinds, valve->ConnectKinds());
    Click({120, 0});
    EXPECT_EQ(pump->GetLinkedObject(), valve);
    EXPECT_EQ(valve->GetLinkedObject(), pump);
    EXPECT_EQ(GlobalDrawConfig->SelMode, 48);
    EXPECT_EQ(ToolCursorId, 13);
    EXPECT_TRUE(Picture->Selection().empty());
    ASSERT_EQ(Picture->GetUndo()->Count(), steps + 1);

    // A linked object picked again: No leaves everything as it was.
    auto boxes = AnswerMessageBoxes(mrNo, [&] { Click({120, 0}); });
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find(LoadStr(198783)), std::string::npos);
    EXPECT_EQ(pump->GetLinkedObject(), valve);
    EXPECT_EQ(GlobalDrawConfig->SelMode, 48);
    // Yes drops the link and makes the object the source.
    AnswerMessageBoxes(mrYes, [&] { Click({120, 0}); });
    EXPECT_EQ(pump->GetLinkedObject(), nullptr);
    EXPECT_EQ(valve->GetLinkedObject(), nullptr);
    EXPECT_EQ(GlobalDrawConfig->SelMode, 49);
    Click({20, 0});
    EXPECT_EQ(valve->GetLinkedObject(), pump);
    EXPECT_EQ(Picture->GetUndo()->Count(), steps + 2);

    Picture->GetUndo()->Undo();
    EXPECT_EQ(valve->GetLinkedObject(), nullptr);
    EXPECT_EQ(pump->GetLinkedObject(), nullptr);
}

}  // namespace
