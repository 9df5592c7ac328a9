// The drawing window's tools and mouse gestures, driven by toolkit mouse and key events: picking
// and snapping, the orthogonal constraint, selecting by click and rubber band, dragging with its
// undo step, drawing lines, rectangles and polylines point by point, pan and zoom window; the
// double click and F1 editing the nearest part of the selection, and the kinds labels glue to.
#include <gtest/gtest.h>

#include <bitset>
#include <functional>
#include <memory>
#include <vector>

#include "common/TestUtil.h"
#include "app/FormSteps.h"
#include "controls/TextEditor.h"
#include "datafw/JwDB.h"
#include "graph/DMGraph.h"
#include "graph/FSelectionTables.h"
#include "graph/LabelObjects.h"
#include "graph/LevelMarkObjects.h"
#include "graph/TextObjects.h"
#include "printing/VectPicturesPlotData.h"
#include "tables/Tab.h"
#include "tables/TabData.h"
#include "controls/DMPopupMenus.h"
#include "controls/ApplProgress.h"
#include "controls/BarMenus.h"
#include "graph/DrawClipboard.h"
#include "graph/GroupObject.h"
#include "graph/LabelObjects.h"
#include "platform/gui/Bars.h"
#include "platform/gui/Menus.h"
#include "platform/gui/Scrolling.h"
#include "foundation/EmptyValues.h"
#include "graph/DrawToolState.h"
#include "graph/DrawWnd.h"
#include "graph/DrawWndConfig.h"
#include "foundation/GlobalDrawConfig.h"
#include "graph/Layer.h"
#include "graph/LineObjects.h"
#include "graph/PictureUndo.h"
#include "foundation/PlaneGeometry.h"
#include "graph/PolyLineObjects.h"
#include "graph/PictureWindow.h"
#include "graph/Selector.h"
#include "graph/VectPicture.h"
#include "platform/gui/DeviceContext.h"
#include "platform/gui/Edits.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Graphics.h"
#include "platform/gui/InputEvents.h"
#include "platform/gui/Messages.h"

namespace {

struct DrawWndToolsTest : ::testing::Test {
    std::unique_ptr<TForm> Form = std::make_unique<TForm>(nullptr);
    TDrawWnd* Wnd = nullptr;
    std::unique_ptr<TVectPicture> Picture = std::make_unique<TVectPicture>(nullptr);
    std::unique_ptr<TDrawWndConfig> Config = std::make_unique<TDrawWndConfig>(nullptr);
    uint8_t SavedMode = GlobalDrawConfig->SelMode;
    bool SavedOrto = GlobalDrawConfig->Orto;
    bool SavedBand = RubberBandSelecting;

    void SetUp() override
    {
        GlobalDrawConfig->SelMode = 42;
        GlobalDrawConfig->Orto = false;
        Wnd = ShowPictureWindow(*Form, *Config, *Picture);
        Picture->SetUndoEnabled(true);
    }
    void TearDown() override
    {
        GlobalDrawConfig->FinishConstruction();
        GlobalDrawConfig->ForgetToolObject();
        GlobalDrawConfig->SelMode = SavedMode;
        GlobalDrawConfig->Orto = SavedOrto;
        RubberBandSelecting = SavedBand;
    }
    TPoint At(int32_t x, int32_t y) const { return Wnd->DrawingToClient({x, y}); }
    void Down(TPoint d, TShiftState s = 0) { SendMouseEvent(Wnd, WM_LBUTTONDOWN, At(d.X, d.Y), s | ssLeft); }
    void Move(TPoint d, TShiftState s = 0) { SendMouseEvent(Wnd, WM_MOUSEMOVE, At(d.X, d.Y), s); }
    void Up(TPoint d, TShiftState s = 0) { SendMouseEvent(Wnd, WM_LBUTTONUP, At(d.X, d.Y), s); }
    void Click(TPoint d, TShiftState s = 0)
    {
        Move(d, s);
        Down(d, s);
        Up(d, s);
    }
    void Drag(TPoint from, TPoint to, TShiftState s = 0)
    {
        Move(from, s);
        Down(from, s);
        Move({(from.X + to.X) / 2, (from.Y + to.Y) / 2}, s | ssLeft);
        Move(to, s | ssLeft);
        Up(to, s);
    }
    // A double click at the drawing point, the pointer put there first as the system does.
    void DoubleClick(TPoint d)
    {
        SetCursorPos(Wnd->ClientToScreen(At(d.X, d.Y)));
        SendMouseEvent(Wnd, WM_LBUTTONDBLCLK, At(d.X, d.Y), ssLeft);
        SendMouseEvent(Wnd, WM_LBUTTONUP, At(d.X, d.Y));
    }
    TLayer* Layer() const { return Picture->GetDefaultLayer(); }
    int UndoCount() const { return Picture->GetUndo() ? Picture->GetUndo()->Count() : 0; }
    void UseEngineTools()
    {
        Picture->OnGetNewGraphObject = [](TVectPicture* p, int32_t mode, int32_t x, int32_t y, TLayer*& l, TGraphObject*& o,
                                          bool& ext, int32_t typ) { CreateNewGraphObject(p, mode, x, y, l, o, ext, typ); };
    }
};

TEST_F(DrawWndToolsTest, OrthoSnapAndPickTolerance)
{
    struct {
        TPoint in, out;
    } ortho[] = {{{10, 4}, {10, 0}}, {{10, 6}, {10, 10}}, {{4, 10}, {0, 10}}, {{-10, 6}, {-10, 10}}, {{3, -10}, {0, -10}}};
    Wnd->DownPoint = {0, 0};
    for (auto& c : ortho) {
        TPoint p = c.in;
        Wnd->ApplyOrtho(p.X, p.Y);
        EXPECT_EQ(p, c.out) << c.in.X << "," << c.in.Y;
    }
    Wnd->DownPoint = {EmptyInt, EmptyInt};
    TPoint free{10, 4};
    Wnd->ApplyOrtho(free.X, free.Y);
    EXPECT_EQ(free, (TPoint{10, 4}));

    struct {
        int32_t step, origin, in, out;
    } snaps[] = {{5, 3, 9, 8}, {10, 0, 15, 20}, {10, 0, 25, 20}, {10, 0, -15, -20}, {1, 0, 7, 7}};
    for (auto& c : snaps) {
        Config->SetSnap(c.step);
        Picture->ZeroX = c.origin;
        int32_t x = c.in, y = 0;
        Wnd->SnapPoint(x, y);
        EXPECT_EQ(x, c.out) << "step " << c.step << " x " << c.in;
    }
    Picture->ZeroX = 0;
    Config->SnapOn = false;
    int32_t x = 9, y = 0;
    Wnd->SnapPoint(x, y);
    EXPECT_EQ(x, 9);
    Config->SnapOn = true;

    Wnd->SetScale(0.125);
    EXPECT_EQ(Wnd->GetPickTolerance(), 3);
    Wnd->SetScale(2);
    EXPECT_EQ(Wnd->GetPickTolerance(), 11);
}

TEST_F(DrawWndToolsTest, AltSwitchesSnappingOffForOneEvent)
{
    Config->SetSnap(10);
    Move({13, 0});
    EXPECT_EQ(Wnd->LastPoint, (TPoint{10, 0}));
    SendMouseEvent(Wnd, WM_MOUSEMOVE, At(27, 0), ssAlt);
    EXPECT_EQ(Wnd->LastPoint, (TPoint{27, 0}));
    Move({33, 0});
    EXPECT_EQ(Wnd->LastPoint, (TPoint{30, 0}));
}

TEST_F(DrawWndToolsTest, GripToleranceGrowsFromTwoHundredPerCent)
{
    EXPECT_DOUBLE_EQ(GripZoomFactor(100), GlobalDrawConfig->SelectorScale);
    EXPECT_NEAR(GripZoomFactor(400), 1.32, 1e-9);
    auto* line = new TLineObject(0, 0, 100, 0);
    Layer()->Add(line);
    Picture->SelectObject(line, false);
    Picture->CreateSelectorsForSingle();
    ASSERT_GT(Picture->SelectorCount(), 0);
    // At 400 % the tolerance of 2 is raised to the grip size 5.
    Wnd->SetScale(0.25);
    EXPECT_NE(Wnd->FindSelector(0, 4), nullptr);
    EXPECT_EQ(Wnd->FindSelector(0, 6), nullptr);
    TSelector* g = Wnd->FindSelector(99, 1);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->GetGripOwner(), line);
}

TEST_F(DrawWndToolsTest, ClickSelectsAndClickOnEmptySpaceClears)
{
    auto* a = new TLineObject(-100, 0, -20, 0);
    auto* b = new TLineObject(20, 50, 100, 50);
    Layer()->Add(a);
    Layer()->Add(b);
    Click({-60, 0});
    EXPECT_TRUE(Picture->IsSelected(a));
    Click({60, 50});
    EXPECT_TRUE(Picture->IsSelected(b));
    EXPECT_FALSE(Picture->IsSelected(a));
    // Empty space: with Shift while rubber-band selection is on the selection stays.
    RubberBandSelecting = true;
    Click({0, -150}, ssShift);
    EXPECT_TRUE(Picture->IsSelected(b));
    Click({0, -150});
    EXPECT_TRUE(Picture->Selection().empty());
    RubberBandSelecting = false;
    Click({60, 50});
    Click({0, -150}, ssShift);
    EXPECT_TRUE(Picture->Selection().empty());
}

TEST_F(DrawWndToolsTest, RubberBandSelectsWhatItEncloses)
{
    RubberBandSelecting = true;
    auto* in1 = new TLineObject(-50, -50, -10, -10);
    auto* in2 = new TRectangleObject(10, 10, 40, 40);
    auto* out = new TLineObject(150, 150, 200, 160);
    Layer()->Add(in1);
    Layer()->Add(in2);
    Layer()->Add(out);
    Wnd->Repaint();
    Move({-100, -100});
    Down({-100, -100});
    Move({0, 0}, ssLeft);
    Move({80, 80}, ssLeft);
    TBitmap shot;
    CopyClientPixels(Wnd, shot);
    shot.SaveToFile(ScreenshotPath("drawing-window-rubber-band.png"));
    Up({80, 80});
    EXPECT_TRUE(Picture->IsSelected(in1));
    EXPECT_TRUE(Picture->IsSelected(in2));
    EXPECT_FALSE(Picture->IsSelected(out));
    EXPECT_EQ(UndoCount(), 0);

    // The same band over part of a line: drawn left to right it takes nothing, drawn right to
    // left it takes what it crosses.
    struct Row {
        const char* What;
        TPoint From, To;
        bool Taken;
    };
    const Row rows[] = {
        {"left to right", {170, 120}, {210, 190}, false},
        {"right to left", {210, 190}, {170, 120}, true},
        {"right to left, upwards", {210, 120}, {170, 190}, true},
    };
    for (const Row& r : rows) {
        Picture->ClearSelection(nullptr, true);
        Move(r.From);
        Down(r.From);
        Move({(r.From.X + r.To.X) / 2, (r.From.Y + r.To.Y) / 2}, ssLeft);
        Move(r.To, ssLeft);
        Up(r.To);
        EXPECT_EQ(Picture->IsSelected(out), r.Taken) << r.What;
        EXPECT_FALSE(Picture->IsSelected(in1)) << r.What;
    }
}

TEST_F(DrawWndToolsTest, DraggingMovesTheSelectionAsOneUndoStep)
{
    auto* line = new TLineObject(0, 0, 100, 0);
    Layer()->Add(line);
    Click({50, 0});
    ASSERT_TRUE(Picture->IsSelected(line));
    Drag({50, 0}, {80, 40});
    EXPECT_EQ(line->X, 30);
    EXPECT_EQ(line->Y, 40);
    EXPECT_EQ(line->DX, 100);
    ASSERT_EQ(UndoCount(), 1);
    Picture->GetUndo()->Undo();
    EXPECT_EQ(line->X, 0);
    EXPECT_EQ(line->Y, 0);
    // A drag back to its start leaves no step.
    const int before = UndoCount();
    Move({50, 0});
    Down({50, 0});
    Move({90, 30}, ssLeft);
    Move({50, 0}, ssLeft);
    Up({50, 0});
    EXPECT_EQ(line->X, 0);
    EXPECT_EQ(UndoCount(), before);
}

TEST_F(DrawWndToolsTest, AMoveToTheLastPointFiresNothing)
{
    int moves = 0;
    Wnd->OnMouseMove = [&](TObject*, TShiftState, int, int) { ++moves; };
    Move({10, 10});
    EXPECT_EQ(moves, 1);
    Move({10, 10});
    EXPECT_EQ(moves, 1);
    Move({20, 10});
    EXPECT_EQ(moves, 2);
}

TEST_F(DrawWndToolsTest, LineAndRectangleAreDrawnWithTheMouse)
{
    UseEngineTools();
    GlobalDrawConfig->SelMode = 2;
    Drag({-100, -50}, {50, 30});
    ASSERT_EQ(Layer()->Count(), 1);
    auto* line = dynamic_cast<TLineObject*>(Layer()->Object(0));
    ASSERT_NE(line, nullptr);
    EXPECT_EQ((TPoint{line->X, line->Y}), (TPoint{-100, -50}));
    EXPECT_EQ((TPoint{line->GetEndX(), line->GetEndY()}), (TPoint{50, 30}));
    EXPECT_EQ(GlobalDrawConfig->ConstructionObject, nullptr);
    EXPECT_TRUE(Picture->IsSelected(line));
    // Undo takes the new line away.
    Picture->GetUndo()->Undo();
    EXPECT_EQ(Layer()->Count(), 0);

    // A rectangle whose first click has no width waits for the second corner.
    GlobalDrawConfig->SelMode = 5;
    Click({0, 0});
    ASSERT_EQ(Layer()->Count(), 1);
    auto* rect = dynamic_cast<TRectangleObject*>(Layer()->Object(0));
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(GlobalDrawConfig->ConstructionObject, rect);
    Move({60, 20});
    Move({70, 40});
    Click({70, 40});
    EXPECT_EQ(GlobalDrawConfig->ConstructionObject, nullptr);
    EXPECT_EQ(rect->DX, 70);
    EXPECT_EQ(rect->DY, 40);
    EXPECT_EQ(Layer()->Count(), 1);
}

TEST_F(DrawWndToolsTest, PolylineIsDrawnPointByPointAndEndsWithEscape)
{
    UseEngineTools();
    GlobalDrawConfig->SelMode = 7;
    Config->SetSnap(10);
    Click({-100, -100});
    auto* poly = dynamic_cast<TPolyLineObject*>(GlobalDrawConfig->ConstructionObject);
    ASSERT_NE(poly, nullptr);
    Move({0, -100});
    Click({0, -100});
    Move({50, 40});
    Click({50, 40});
    Move({-100, 80});
    TBitmap shot;
    CopyClientPixels(Wnd, shot);
    shot.SaveToFile(ScreenshotPath("drawing-window-polyline-under-construction.png"));
    // The polyline is painted while it is built (the layer's clip test once passed over it).
    EXPECT_GT(CountColor(shot, TRect{0, 0, shot.GetWidth(), shot.GetHeight()}, clGreen), 100);
    SendKeyEvent(Wnd, VK_ESCAPE);
    EXPECT_EQ(GlobalDrawConfig->ConstructionObject, nullptr);
    ASSERT_EQ(Layer()->Count(), 1);
    // The points clicked stay; the one following the pointer goes.
    ASSERT_EQ(poly->GetPointCount(), 3);
    const TPoint want[] = {{-100, -100}, {0, -100}, {50, 40}};
    for (int i = 0; i < 3; ++i) {
        const TPoint p = poly->GetPoint(i);
        EXPECT_EQ((TPoint{p.X + poly->X, p.Y + poly->Y}), want[i]) << i;
    }
}

// With the vertex tools the pointer lights up only what the tool can edit where it is: inserting
// takes a polyline anywhere along it, removing only at an inner vertex.
TEST_F(DrawWndToolsTest, TheVertexToolsLightUpOnlyWhatTheyCanEdit)
{
    UseEngineTools();
    GlobalDrawConfig->SelMode = 7;
    Click({-100, -100});
    Move({0, -100});
    Click({0, -100});
    Move({0, 0});
    Click({0, 0});
    SendKeyEvent(Wnd, VK_ESCAPE);
    ASSERT_EQ(Layer()->Count(), 1);
    auto* poly = dynamic_cast<TPolyLineObject*>(Layer()->Object(0));
    ASSERT_NE(poly, nullptr);
    ASSERT_EQ(poly->GetPointCount(), 3);
    auto* line = new TLineObject(100, 100, 200, 100);
    Layer()->Add(line);
    Picture->ClearSelection(nullptr, true);

    struct Row {
        const char* What;
        uint8_t Mode;
        TPoint At;
        TGraphObject* Lit;
    };
    const Row rows[] = {
        {"insert: on a segment", 50, {-50, -100}, poly},
        {"insert: a plain line has no vertices to add", 50, {150, 100}, nullptr},
        {"remove: the inner vertex", 51, {0, -100}, poly},
        {"remove: on a segment away from any vertex", 51, {-50, -100}, nullptr},
        {"remove: an end vertex stays", 51, {-100, -100}, nullptr},
        {"remove: a plain line", 51, {200, 100}, nullptr},
    };
    for (const Row& r : rows) {
        GlobalDrawConfig->SelMode = r.Mode;
        Move({300, 300});
        ASSERT_EQ(Picture->GetFoundObject(), nullptr) << r.What;
        Move(r.At);
        EXPECT_EQ(Picture->GetFoundObject(), r.Lit) << r.What;
    }
    // The lit polyline takes the vertex where the button goes down.
    GlobalDrawConfig->SelMode = 51;
    Move({0, -100});
    Click({0, -100});
    EXPECT_EQ(poly->GetPointCount(), 2);
}

TEST_F(DrawWndToolsTest, DraggedGripMovesTheLineEnd)
{
    auto* line = new TLineObject(0, 0, 100, 0);
    Layer()->Add(line);
    Click({50, 0});
    ASSERT_GT(Picture->SelectorCount(), 0);
    Drag({100, 0}, {100, 60});
    EXPECT_EQ((TPoint{line->X, line->Y}), (TPoint{0, 0}));
    EXPECT_EQ((TPoint{line->GetEndX(), line->GetEndY()}), (TPoint{100, 60}));
}

// Dragging a grip or a label's frame is one undo step each: undo puts the point back, redo
// repeats the drag, and a drag back to its start leaves nothing.
TEST_F(DrawWndToolsTest, GripAndLabelDragsAreUndoneAndRedone)
{
    auto* line = new TLineObject(0, 0, 100, 0);
    Layer()->Add(line);
    auto* label = new TLabelObject(-100, 40, 0, 40);
    Layer()->Add(label);
    Wnd->Repaint();
    Application->ProcessMessages();
    auto lineEnd = [&] { return TPoint{line->GetEndX(), line->GetEndY()}; };
    auto textPoint = [&] { return TPoint{label->GetTextX(), label->GetTextY()}; };
    auto anchor = [&] { return TPoint{label->X, label->Y}; };

    struct {
        const char* name;
        TPoint pick, from, to;
        std::function<TPoint()> moved;
        TPoint before, after;
    } drags[] = {
        {"line end grip", {50, 0}, {100, 0}, {100, 60}, lineEnd, {100, 0}, {100, 60}},
        // Picked by its frame, the label moves its text point alone; the anchor stays.
        {"label frame", {10, 40}, {0, 40}, {10, 100}, textPoint, {0, 40}, {10, 100}},
    };
    for (auto& d : drags) {
        SCOPED_TRACE(d.name);
        Click({300, 300});
        Click(d.pick);
        ASSERT_EQ(Picture->Selection().size(), 1u);
        const int steps = UndoCount();
        Drag(d.from, d.to);
        EXPECT_EQ(d.moved(), d.after);
        ASSERT_EQ(UndoCount(), steps + 1);
        EXPECT_EQ(anchor(), (TPoint{-100, 40}));
        EXPECT_EQ((TPoint{line->X, line->Y}), (TPoint{0, 0}));
        Picture->GetUndo()->Undo();
        EXPECT_EQ(d.moved(), d.before);
        Picture->GetRedo()->Redo();
        EXPECT_EQ(d.moved(), d.after);
        Picture->GetUndo()->Undo();
        EXPECT_EQ(d.moved(), d.before);
        EXPECT_EQ(anchor(), (TPoint{-100, 40}));

        // There and back again in one drag: no step.
        Click({300, 300});
        Click(d.pick);
        const int kept = UndoCount();
        Move(d.from);
        Down(d.from);
        Move(d.to, ssLeft);
        Move(d.from, ssLeft);
        Up(d.from);
        EXPECT_EQ(d.moved(), d.before);
        EXPECT_EQ(UndoCount(), kept);
    }
}

TEST_F(DrawWndToolsTest, PanAndZoomWindowTools)
{
    GlobalDrawConfig->SelMode = 46;
    const TViewRect before = Wnd->CalcViewRect();
    // The pointer dragged 40 pixels right and 20 down pulls the drawing with it.
    SendMouseEvent(Wnd, WM_MOUSEMOVE, {250, 200});
    SendMouseEvent(Wnd, WM_LBUTTONDOWN, {250, 200}, ssLeft);
    SendMouseEvent(Wnd, WM_MOUSEMOVE, {270, 210}, ssLeft);
    SendMouseEvent(Wnd, WM_MOUSEMOVE, {290, 220}, ssLeft);
    SendMouseEvent(Wnd, WM_LBUTTONUP, {290, 220});
    const TViewRect after = Wnd->CalcViewRect();
    EXPECT_EQ(after.Left, before.Left - 40);
    EXPECT_EQ(after.Top, before.Top - 20);
    EXPECT_EQ(GlobalDrawConfig->SelMode, 46);

    GlobalDrawConfig->SelMode = 43;
    const TViewRect old = Wnd->CalcViewRect();
    const TPoint a = {old.Left + 50, old.Top + 50}, b = {old.Left + 150, old.Top + 130};
    Drag(a, b);
    const TViewRect zoomed = Wnd->CalcViewRect();
    EXPECT_LT(zoomed.Right - zoomed.Left, old.Right - old.Left);
    EXPECT_LE(zoomed.Left, a.X);
    EXPECT_GE(zoomed.Right, b.X);
    EXPECT_EQ(Wnd->PrevView, old);
    EXPECT_EQ(GlobalDrawConfig->SelMode, 42);
}

TEST_F(DrawWndToolsTest, CtrlArrowsNudgeTheSelectionByTheSnapStep)
{
    Config->SetSnap(10);
    auto* line = new TLineObject(0, 0, 100, 0);
    Layer()->Add(line);
    Click({50, 0});
    ASSERT_TRUE(Picture->IsSelected(line));
    Picture->SetHotSelector(nullptr);
    struct {
        uint16_t key;
        TShiftState shift;
        TPoint at;
    } cases[] = {{VK_RIGHT, ssCtrl, {10, 0}}, {VK_RIGHT, ssCtrl | ssAlt, {11, 0}}, {VK_DOWN, ssCtrl, {11, 10}},
                 {VK_LEFT, ssCtrl | ssAlt, {10, 10}}};
    int steps = UndoCount();
    for (auto& c : cases) {
        SendKeyEvent(Wnd, c.key, c.shift);
        EXPECT_EQ((TPoint{line->X, line->Y}), c.at) << c.key << " " << c.shift;
        EXPECT_EQ(UndoCount(), ++steps);
    }
    Picture->GetUndo()->Undo();
    EXPECT_EQ((TPoint{line->X, line->Y}), (TPoint{11, 10}));
    // Without Ctrl an arrow scrolls the view.
    const TViewRect v = Wnd->CalcViewRect();
    SendKeyEvent(Wnd, VK_RIGHT);
    EXPECT_GT(Wnd->CalcViewRect().Left, v.Left);
    EXPECT_EQ((TPoint{line->X, line->Y}), (TPoint{11, 10}));
}

TEST_F(DrawWndToolsTest, EscapeEndsAPanAndTabDoesNotReachTheEvent)
{
    Wnd->SavedSelMode = 2;
    GlobalDrawConfig->SelMode = 46;
    SendMouseEvent(Wnd, WM_MOUSEMOVE, {250, 200});
    SendMouseEvent(Wnd, WM_LBUTTONDOWN, {250, 200}, ssLeft);
    SendMouseEvent(Wnd, WM_MOUSEMOVE, {270, 210}, ssLeft);
    SendKeyEvent(Wnd, VK_ESCAPE);
    EXPECT_EQ(GlobalDrawConfig->SelMode, 2);
    SendMouseEvent(Wnd, WM_LBUTTONUP, {270, 210});
    int keys = 0;
    Wnd->OnKeyDown = [&](TObject*, uint16_t&, TShiftState) { ++keys; };
    SendKeyEvent(Wnd, VK_TAB);
    EXPECT_EQ(keys, 0);
    SendKeyEvent(Wnd, VK_LEFT);
    EXPECT_EQ(keys, 1);
}

TEST_F(DrawWndToolsTest, ADoubleClickOnTheSelectionSkipsTheNextButtonDown)
{
    auto* line = new TLineObject(0, 0, 100, 0);
    Layer()->Add(line);
    Click({50, 0});
    Picture->SetHotSelector(nullptr);
    ASSERT_TRUE(Picture->IsSelected(line));
    int downs = 0;
    Wnd->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int, int) { ++downs; };
    // The button-down the double click brings reaches only the event: no gesture starts.
    SetCursorPos(Wnd->ClientToScreen(At(50, 0)));
    SendMouseEvent(Wnd, WM_LBUTTONDBLCLK, At(50, 0), ssLeft);
    EXPECT_EQ(downs, 1);
    EXPECT_FALSE(Wnd->SkipNextMouseDown);
    EXPECT_FALSE(Wnd->LeftDown);
    SendMouseEvent(Wnd, WM_LBUTTONUP, At(50, 0));
    EXPECT_TRUE(Picture->IsSelected(line));
    // Away from the selection the double click's button-down is a click.
    SetCursorPos(Wnd->ClientToScreen(At(50, -150)));
    SendMouseEvent(Wnd, WM_LBUTTONDBLCLK, At(50, -150), ssLeft);
    EXPECT_TRUE(Wnd->LeftDown);
    SendMouseEvent(Wnd, WM_LBUTTONUP, At(50, -150));
    EXPECT_FALSE(Picture->IsSelected(line));
}

// A line that offers a context menu of its own.
struct TMenuLine : TLineObject {
    using TLineObject::TLineObject;
    TPopupMenu* Menu = nullptr;
    TPopupMenu* GetPopupMenu() override { return Menu; }
};

struct TBarMenuFixture {
    TdxBarManager Manager{nullptr};
    TdxBarButton* ObjectItem = new TdxBarButton(&Manager, &Manager);
    TdxBarButton* WindowItem = new TdxBarButton(&Manager, &Manager);
    TdxBarPopupMenu ObjectBar{nullptr, &Manager}, WindowBar{nullptr, &Manager};
    TBarPopupMenuContainer ObjectMenu{nullptr}, WindowMenu{nullptr};
    TBarMenuFixture()
    {
        ObjectItem->Caption = "Line item";
        WindowItem->Caption = "Window item";
        ObjectBar.ItemLinks()->Add()->SetItem(ObjectItem);
        WindowBar.ItemLinks()->Add()->SetItem(WindowItem);
        ObjectMenu.SetdxBarPopupMenu(&ObjectBar);
        WindowMenu.SetdxBarPopupMenu(&WindowBar);
    }
};

TEST_F(DrawWndToolsTest, ARightClickEndingAConstructionOpensNoMenuTheNextOneTheMergedMenu)
{
    const bool ownModule = !DM_dxBarPopUpMenus;
    if (ownModule) CreatePopUpMenusDataModule();
    {
        TBarMenuFixture menus;
        Wnd->DefaultPopupMenu = &menus.WindowMenu;
        std::vector<std::vector<std::string>> shown;
        SetPopupMenuHandler([&](TPopupMenu* m, TPoint) -> TMenuItem* {
            std::vector<std::string> captions;
            for (int i = 0; i < m->Items->Count(); ++i) captions.push_back(m->Items->Items(i)->Caption);
            shown.push_back(captions);
            return nullptr;
        });
        auto rightClick = [&](TPoint d) {
            SendMouseEvent(Wnd, WM_RBUTTONDOWN, At(d.X, d.Y), ssRight);
            SendMouseEvent(Wnd, WM_RBUTTONUP, At(d.X, d.Y));
        };
        UseEngineTools();
        GlobalDrawConfig->SelMode = 7;
        Config->SetSnap(10);
        Click({-100, -100});
        Move({0, -100});
        Click({0, -100});
        Move({50, 40});
        ASSERT_NE(GlobalDrawConfig->ConstructionObject, nullptr);
        rightClick({50, 40});
        EXPECT_EQ(GlobalDrawConfig->ConstructionObject, nullptr);
        EXPECT_TRUE(shown.empty());
        ASSERT_EQ(Layer()->Count(), 1);
        EXPECT_EQ(dynamic_cast<TPolyLineObject*>(Layer()->Object(0))->GetPointCount(), 2);

        GlobalDrawConfig->SelMode = 42;
        auto* line = new TMenuLine(0, 100, 100, 100);
        line->Menu = &menus.ObjectMenu;
        Layer()->Add(line);
        const struct {
            TPoint at;
            std::vector<std::string> menu;
        } cases[] = {{{50, 100}, {"Line item", "Window item"}}, {{50, 180}, {"Window item"}}};
        for (const auto& c : cases) {
            shown.clear();
            rightClick(c.at);
            ASSERT_EQ(shown.size(), 1u) << c.at.Y;
            EXPECT_EQ(shown[0], c.menu);
        }
        EXPECT_EQ(GlobalDrawConfig->ContextObject, nullptr);
        // The merged menu is made anew each time: the links do not pile up.
        shown.clear();
        rightClick({50, 100});
        rightClick({50, 100});
        ASSERT_EQ(shown.size(), 2u);
        EXPECT_EQ(shown[1], (std::vector<std::string>{"Line item", "Window item"}));
        EXPECT_EQ(GlobalDrawConfig->ContextObject, line);
        SetPopupMenuHandler(nullptr);
        Wnd->SetPopupMenu(nullptr);
        Wnd->DefaultPopupMenu = nullptr;
    }
    if (ownModule) FreePopUpMenusDataModule();
}

TEST_F(DrawWndToolsTest, EditingMessagesAndCommandsReachThePicture)
{
    auto* a = new TLineObject(-100, 0, -20, 0);
    auto* b = new TLineObject(20, 50, 100, 50);
    Layer()->Add(a);
    Layer()->Add(b);
    Picture->SelectAll(true);
    ASSERT_EQ(Picture->Selection().size(), 2u);

    auto held = [] {
        int n = 0;
        if (DrawClipboard)
            for (TLayer* l : DrawClipboard->Layers()) n += l->Count();
        return n;
    };
    // Copying with copying switched off leaves the clipboard as it was.
    SetDrawClipboard(nullptr);
    Wnd->EnableCopy = false;
    SendMessage(Wnd, WM_COPY, 0, 0);
    EXPECT_EQ(held(), 0);
    Wnd->EnableCopy = true;
    SendMessage(Wnd, WM_COPY, 0, 0);
    EXPECT_EQ(held(), 2);

    // Pasting into a window that is read only does nothing; otherwise the next click places it.
    Wnd->OwnReadOnly = true;
    SendMessage(Wnd, WM_PASTE, 0, 0);
    EXPECT_EQ(GlobalDrawConfig->SelMode, 42);
    Wnd->OwnReadOnly = false;
    SendMessage(Wnd, WM_PASTE, 0, 0);
    EXPECT_EQ(GlobalDrawConfig->SelMode, 44);
    Click({0, -150});
    EXPECT_EQ(Layer()->Count(), 4);
    EXPECT_EQ(GlobalDrawConfig->SelMode, 42);

    Picture->ClearSelection(nullptr, true);
    Picture->SelectObject(a, false);
    Picture->SelectObject(b, true);
    SendMessage(Wnd, 4061, 0, 0);
    ASSERT_EQ(Picture->Selection().size(), 1u);
    EXPECT_NE(dynamic_cast<TGroupObject*>(Picture->Selection().front()), nullptr);
    SendMessage(Wnd, 4062, 0, 0);
    EXPECT_EQ(Picture->Selection().size(), 2u);
    const int before = Layer()->Count();
    SendMessage(Wnd, 4065, 0, 0);
    EXPECT_EQ(Layer()->Count(), before + 2);
    SendMessage(Wnd, WM_UNDO, 0, 0);
    EXPECT_EQ(Layer()->Count(), before);
    SendMessage(Wnd, 4045, 0, 0);
    EXPECT_EQ(Layer()->Count(), before + 2);

    // The view commands.
    const double scale = Wnd->Scale;
    SendMessage(Wnd, 4083, 0, 0);
    EXPECT_LT(Wnd->Scale, scale);
    SendMessage(Wnd, 4088, 0, 0);
    EXPECT_DOUBLE_EQ(Wnd->Scale, scale);
    SendMessage(Wnd, 4084, 0, 0);
    EXPECT_GT(Wnd->Scale, scale);
    SendMessage(Wnd, 4085, 0, 0);
    const TViewRect ext = Wnd->CalcViewRect();
    EXPECT_LE(ext.Left, -100);
    EXPECT_GE(ext.Right, 100);
    SendMessage(Wnd, 4089, 0, 0);
    SendMessage(Wnd, 4087, 0, 0);
    EXPECT_EQ(GlobalDrawConfig->SelMode, 43);
    EXPECT_EQ(ToolCursorId, 10);
}

TEST_F(DrawWndToolsTest, TheMiddleButtonPansInsideAnyToolAndItsDoubleClickShowsTheExtent)
{
    GlobalDrawConfig->SelMode = 7;
    const TViewRect before = Wnd->CalcViewRect();
    SendMouseEvent(Wnd, WM_MOUSEMOVE, {250, 200});
    SendMouseEvent(Wnd, WM_MBUTTONDOWN, {250, 200}, ssMiddle);
    EXPECT_EQ(GlobalDrawConfig->SelMode, 46);
    SendMouseEvent(Wnd, WM_MOUSEMOVE, {270, 210}, ssMiddle);
    SendMouseEvent(Wnd, WM_MOUSEMOVE, {290, 220}, ssMiddle);
    SendMouseEvent(Wnd, WM_MBUTTONUP, {290, 220});
    const TViewRect after = Wnd->CalcViewRect();
    EXPECT_EQ(after.Left, before.Left - 40);
    EXPECT_EQ(after.Top, before.Top - 20);
    EXPECT_EQ(GlobalDrawConfig->SelMode, 7);
    EXPECT_EQ(Layer()->Count(), 0);

    Layer()->Add(new TLineObject(-1000, -800, 1000, 800));
    SendMouseEvent(Wnd, WM_MBUTTONDOWN, {250, 200}, ssMiddle);
    SendMouseEvent(Wnd, WM_MBUTTONUP, {250, 200});
    SendMouseEvent(Wnd, WM_MBUTTONDBLCLK, {250, 200}, ssMiddle);
    SendMouseEvent(Wnd, WM_MBUTTONUP, {250, 200});
    const TViewRect ext = Wnd->CalcViewRect();
    EXPECT_LE(ext.Left, -1000);
    EXPECT_GE(ext.Right, 1000);
    EXPECT_EQ(GlobalDrawConfig->SelMode, 7);
}

TEST_F(DrawWndToolsTest, DynamicZoomAndPanCommandsReturnToTheToolBefore)
{
    GlobalDrawConfig->SelMode = 2;
    Wnd->ZoomDynamic();
    EXPECT_EQ(GlobalDrawConfig->SelMode, 45);
    EXPECT_EQ(ToolCursorId, 11);
    const double scale = Wnd->Scale;
    // Dragging down zooms out.
    SendMouseEvent(Wnd, WM_MOUSEMOVE, {250, 200});
    SendMouseEvent(Wnd, WM_LBUTTONDOWN, {250, 200}, ssLeft);
    SendMouseEvent(Wnd, WM_MOUSEMOVE, {250, 230}, ssLeft);
    SendMouseEvent(Wnd, WM_LBUTTONUP, {250, 230});
    EXPECT_GT(Wnd->Scale, scale);
    EXPECT_EQ(GlobalDrawConfig->SelMode, 2);

    const int16_t cursor = ToolCursorId;
    Wnd->Pan();
    EXPECT_EQ(GlobalDrawConfig->SelMode, 46);
    EXPECT_EQ(ToolCursorId, 9);
    SendKeyEvent(Wnd, VK_ESCAPE);
    EXPECT_EQ(GlobalDrawConfig->SelMode, 2);
    EXPECT_EQ(ToolCursorId, cursor);
}

TEST_F(DrawWndToolsTest, EnterAndDeleteWhileAPolylineIsDrawn)
{
    UseEngineTools();
    GlobalDrawConfig->SelMode = 7;
    Config->SetSnap(10);
    Click({-100, -100});
    auto* poly = dynamic_cast<TPolyLineObject*>(GlobalDrawConfig->ConstructionObject);
    ASSERT_NE(poly, nullptr);
    // Enter clicks at the pointer.
    Move({0, -100});
    SetCursorPos(Wnd->ClientToScreen(At(0, -100)));
    SendKeyEvent(Wnd, VK_RETURN);
    Move({50, 40});
    SetCursorPos(Wnd->ClientToScreen(At(50, 40)));
    SendKeyEvent(Wnd, VK_RETURN);
    Move({-100, 80});
    EXPECT_EQ(poly->GetPointCount(), 4);
    // Delete takes the last point away while the polyline is drawn: the point before it now
    // follows the pointer, and Escape drops it as it drops any point following the pointer.
    SendMessage(Wnd, WM_CLEAR, 0, 0);
    EXPECT_EQ(poly->GetPointCount(), 3);
    EXPECT_EQ(GlobalDrawConfig->ConstructionObject, poly);
    Move({-50, 60});
    const TPoint last = poly->GetPoint(2);
    EXPECT_EQ((TPoint{last.X + poly->X, last.Y + poly->Y}), (TPoint{-50, 60}));
    SendKeyEvent(Wnd, VK_ESCAPE);
    ASSERT_EQ(poly->GetPointCount(), 2);
    const TPoint want[] = {{-100, -100}, {0, -100}};
    for (int i = 0; i < 2; ++i) {
        const TPoint p = poly->GetPoint(i);
        EXPECT_EQ((TPoint{p.X + poly->X, p.Y + poly->Y}), want[i]) << i;
    }
}

TEST_F(DrawWndToolsTest, TheHoverShowsThePositionAndTheKindOfDrawing)
{
    TApplPosLine line;
    TApplPosLine* saved = ApplPosLine;
    ApplPosLine = &line;
    Picture->ZeroX = 50;
    Picture->ZeroY = 0;
    Config->SetSnap(10);
    Move({150, -250});
    EXPECT_EQ(line.Text(), "1.00  2.50");
    const struct {
        uint8_t kind;
        const char* hint;
    } kinds[] = {{0, "Область развернутой плоской схемы."}, {1, "Область плана."}, {3, "Область рисунка."}, {5, "Область разреза."}};
    auto* l = new TLineObject(0, 0, 100, 0);
    Layer()->Add(l);
    for (const auto& k : kinds) {
        Picture->Kind = k.kind;
        Move({50, 0});
        Move({50, -150});
        EXPECT_EQ(Application->GetHint(), k.hint) << int(k.kind);
    }
    // Losing the focus empties the position line and ends a button held down.
    Down({50, -150});
    EXPECT_TRUE(Wnd->LeftDown);
    SendFocusEvent(Wnd, false);
    EXPECT_FALSE(Wnd->LeftDown);
    EXPECT_EQ(line.Text(), "");
    Picture->Kind = 0;
    Picture->ZeroX = 0;
    ApplPosLine = saved;
}

TEST_F(DrawWndToolsTest, ADoubleClickEditsTheNearestPartOfTheSelection)
{
    std::vector<TCustomLabelObject*> Edited;
    Picture->OnEditLabels = [&Edited](TVectPicture*, TCustomLabelObject* Label, bool&) { Edited.push_back(Label); };
    // A line with a label of its own, which lies on no layer: the owner's picture edits it.
    auto* line = new TLineObject(0, 0, 100, 0);
    line->FlagWord |= gfHasOwnedLabels;
    Layer()->Add(line);
    auto* owned = new TLabelOwnedByGraphObject(0, 0, 60, -60);
    line->AddSubObject(owned);
    ASSERT_EQ(owned->GetLayer(), nullptr);
    Click({80, 0});
    Picture->SetHotSelector(nullptr);
    ASSERT_TRUE(Picture->IsSelected(line));

    struct Case {
        TPoint At;
        size_t Edits;
        const char* Why;
    };
    for (const Case& c : {Case{{80, 0}, 0, "the line itself has no editor"},
                          Case{{60, -60}, 1, "the label's text point, far from the line"},
                          Case{{200, 150}, 0, "away from the selection"}}) {
        Edited.clear();
        DoubleClick(c.At);
        ASSERT_EQ(Edited.size(), c.Edits) << c.Why;
        if (c.Edits) { EXPECT_EQ(Edited[0], owned) << c.Why; }
    }

    // F1 edits the single selected object: an ordinary label on the layer.
    Picture->ClearSelection(nullptr, true);
    auto* label = new TLabelObject(-150, 100, -100, 120);
    Layer()->Add(label);
    Click({-125, 110});
    Picture->SetHotSelector(nullptr);
    ASSERT_TRUE(Picture->IsSelected(label));
    Edited.clear();
    SendKeyEvent(Wnd, VK_F1);
    ASSERT_EQ(Edited.size(), 1u);
    EXPECT_EQ(Edited[0], label);
    EXPECT_EQ(label->GetDrawMode(), dmSelected);

    // Without a host's handler the picture's plot data is asked (the label format of its
    // drawings); a host's handler that takes the edit over keeps it out.
    TVectPicturesPlotData plot;
    Picture->SetPlotData(&plot);
    std::vector<TComponent*> asked;
    plot.OnEditLabels = [&](TObject*, TComponent* Drawing, bool&) { asked.push_back(Drawing); };
    Picture->OnEditLabels = nullptr;
    DoubleClick({-125, 110});
    EXPECT_EQ(asked, std::vector<TComponent*>{Picture.get()});
    Picture->OnEditLabels = [](TVectPicture*, TCustomLabelObject*, bool& UseDefaultProc) { UseDefaultProc = false; };
    DoubleClick({-125, 110});
    EXPECT_EQ(asked.size(), 1u);
    EXPECT_TRUE(Picture->IsSelected(label));
    Picture->SetPlotData(nullptr);
}

TEST_F(DrawWndToolsTest, AnEditedTextReachesTheTextsTable)
{
    ASSERT_NE(DM_Graph, nullptr);
    DM_Graph->ResetSelection();
    DM_Graph->BindSelectionTables(Picture.get());
    auto* text = new TTextObject(0, 0);
    text->SetText("old");
    Layer()->Add(text);
    TF_GraphTables tables(nullptr);
    tables.SetBounds(0, 0, 500, 240);
    tables.Show();
    Click({0, 0});
    Picture->SetHotSelector(nullptr);
    ASSERT_TRUE(Picture->IsSelected(text));
    ASSERT_EQ(tables.T_Data->GetTabData(), DM_Graph->TD_TxtItems);
    TBitmap shot;
    tables.PaintTo(shot);
    ASSERT_EQ(DM_Graph->R_TextItem->GetLinkedObject(), text);
    ASSERT_FALSE(tables.T_Data->FFirstPaint);

    // Cancel changes nothing and leaves the table as painted.
    RunFormSteps<TF_TextEditor>({[](TF_TextEditor& f) { TypeOver(f.M_Text, "dropped"); },
                                 [](TF_TextEditor& f) { ClickControl(f.Btn_Cancel); }},
                                [](TF_TextEditor& f) { f.Close(); }, [&] { SendKeyEvent(Wnd, VK_F1); });
    EXPECT_EQ(text->GetText(), "old");
    EXPECT_FALSE(tables.T_Data->FFirstPaint);

    RunFormSteps<TF_TextEditor>({[](TF_TextEditor& f) {
                                     EXPECT_EQ(f.M_Text->GetText(), "old");
                                     TypeOver(f.M_Text, "new");
                                 },
                                 [](TF_TextEditor& f) { ClickControl(f.Btn_OK); }},
                                [](TF_TextEditor& f) { f.Close(); }, [&] { SendKeyEvent(Wnd, VK_F1); });
    EXPECT_EQ(text->GetText(), "new");
    // The table was refreshed: it lays itself out anew and shows the new text.
    EXPECT_TRUE(tables.T_Data->FFirstPaint);
    std::string line;
    DM_Graph->TD_TxtItems->GetLineText(0, line);
    EXPECT_NE(line.find("new"), std::string::npos) << line;

    Picture->ClearSelection(nullptr, true);
    DM_Graph->ResetSelection();
}

TEST_F(DrawWndToolsTest, LabelsGlueToElementKindsWhileACommandObjectFollowsThePointer)
{
    std::vector<size_t> elements = {63, 64};
    for (size_t k = 66; k <= 83; ++k) elements.push_back(k);
    for (size_t k = 85; k <= 98; ++k) elements.push_back(k);
    for (size_t k = 100; k <= 107; ++k) elements.push_back(k);
    for (size_t k : {109, 110, 111, 113, 114, 117, 119, 121, 122, 132}) elements.push_back(k);
    const auto list = [](const std::bitset<256>& Kinds) {
        std::vector<size_t> v;
        for (size_t k = 0; k < Kinds.size(); ++k)
            if (Kinds.test(k)) v.push_back(k);
        return v;
    };
    std::vector<size_t> withoutZones(elements.begin() + 1, elements.end());

    TLabelObject label(0, 0, 10, 10);
    TDrawWnd* savedActive = GlobalDrawConfig->ActiveWindow;
    GlobalDrawConfig->SetActiveWindow(Wnd);
    struct Case {
        uint8_t PictureKind;
        bool Command, Drawing;
        std::vector<size_t> Active;
    };
    for (const Case& c : {Case{1, false, false, {}}, Case{1, true, false, elements}, Case{1, true, true, {}},
                          Case{4, true, false, elements}, Case{0, true, false, withoutZones},
                          Case{2, true, false, withoutZones}}) {
        Picture->Kind = c.PictureKind;
        if (c.Command) SetCommandObject(new TLineObject(0, 0, 1, 1), false);
        TLineObject drawn(0, 0, 1, 1);
        if (c.Drawing) GlobalDrawConfig->SetConstructionObject(&drawn);
        EXPECT_EQ(list(label.ConnectKinds()), c.PictureKind == 1 || c.PictureKind == 4 ? elements : withoutZones);
        EXPECT_EQ(list(label.ActiveConnectKinds()), c.Active) << int(c.PictureKind) << c.Command << c.Drawing;
        GlobalDrawConfig->SetConstructionObject(nullptr);
        SetCommandObject(nullptr, false);
    }
    Picture->Kind = 0;
    GlobalDrawConfig->SetActiveWindow(savedActive);
    // A level mark glues to kind 63 at any time; other objects to nothing unless they say so.
    TOrdinateObject mark(0, 0);
    EXPECT_EQ(list(mark.ActiveConnectKinds()), std::vector<size_t>{63});
    TLineObject line(0, 0, 10, 0);
    EXPECT_TRUE(line.ActiveConnectKinds().none());
}

// The glue kinds of the tool, put back after the test.
struct TToolKinds {
    std::bitset<256> Saved = ConnectableKinds;
    explicit TToolKinds(std::initializer_list<int> Kinds)
    {
        ConnectableKinds.reset();
        for (int k : Kinds) ConnectableKinds.set(static_cast<size_t>(k));
    }
    ~TToolKinds() { ConnectableKinds = Saved; }
};
// The picture's snap marks and grips (kind and place), in list order.
std::vector<std::pair<int32_t, TPoint>> GripsOf(const TVectPicture& Picture)
{
    std::vector<std::pair<int32_t, TPoint>> r;
    for (int32_t i = 1; i <= Picture.SelectorCount(); ++i)
        if (TSelector* g = Picture.GetSelector(i)) r.push_back({g->GetTyp(), TPoint{g->X, g->Y}});
    return r;
}
bool HasMark(const TVectPicture& Picture, int32_t Kind, TPoint At)
{
    for (auto& [k, p] : GripsOf(Picture))
        if (k == Kind && p == At) return true;
    return false;
}
// A line whose ends glue to rectangles.
struct TRectGluingLine : TLineObject {
    using TLineObject::TLineObject;
    std::bitset<256> ConnectKinds() const override { return std::bitset<256>().set(5); }
};

// A line drawn with its end near another line of a kind the tool glues to ends on that line (the
// foot of the perpendicular), with the cross shown there while the pointer moves; released, the
// marks go. Without glue kinds the end aligns with other objects' points instead, the partner
// marked.
TEST_F(DrawWndToolsTest, ADrawnLineGluesToALineOrAlignsWithAPoint)
{
    UseEngineTools();
    Config->SetSnap(5);
    Config->SnapOn = true;
    auto* upright = new TLineObject(0, -100, 0, 100);
    Layer()->Add(upright);
    {
        TToolKinds kinds({2});
        GlobalDrawConfig->SelMode = 2;
        Move({-100, 30});
        Down({-100, 30});
        Move({-52, 25}, ssLeft);
        Move({-5, 20}, ssLeft);
        EXPECT_TRUE(HasMark(*Picture, 7, {0, 20}));
        EXPECT_EQ(GlobalDrawConfig->GlueTargetFound, nullptr) << "cleared at the end of the move";
        EXPECT_EQ(Picture->GetFoundObject(), upright);
        Up({-5, 20});
        ASSERT_EQ(Layer()->Count(), 2);
        auto* drawn = dynamic_cast<TLineObject*>(Layer()->Object(1));
        ASSERT_NE(drawn, nullptr);
        EXPECT_EQ((TPoint{drawn->X, drawn->Y}), (TPoint{-100, 30}));
        EXPECT_EQ((TPoint{drawn->GetEndX(), drawn->GetEndY()}), (TPoint{0, 20}));
        EXPECT_FALSE(Picture->HasSnapMarks());
    }
    {
        TToolKinds none({});
        GlobalDrawConfig->SelMode = 2;
        Move({60, 150});
        Down({60, 150});
        Move({30, 120}, ssLeft);
        // x within the tolerance of the upright line's points: aligned, the partner marked.
        Move({3, 142}, ssLeft);
        EXPECT_TRUE(HasMark(*Picture, 7, {0, 140}));
        EXPECT_TRUE(HasMark(*Picture, 21, {0, 100}));
        TBitmap shot;
        CopyClientPixels(Wnd, shot);
        shot.SaveToFile(ScreenshotPath("drawing-window-line-aligned-with-snap-marks.png"));
        Up({3, 142});
        auto* drawn = dynamic_cast<TLineObject*>(Layer()->Object(Layer()->Count() - 1));
        ASSERT_NE(drawn, nullptr);
        EXPECT_EQ((TPoint{drawn->GetEndX(), drawn->GetEndY()}), (TPoint{0, 140}));
        EXPECT_FALSE(Picture->HasSnapMarks());
    }
}

// A dragged grip aligns with other objects' points (never with its own line's) and is one undo
// step; an owner that glues to rectangles puts its end on the nearest side.
TEST_F(DrawWndToolsTest, ADraggedGripAlignsOrGluesAndIsOneUndoStep)
{
    Config->SetSnap(5);
    Config->SnapOn = true;
    Layer()->Add(new TLineObject(0, 0, 100, 0));
    auto* moved = new TLineObject(0, 50, 60, 50);
    Layer()->Add(moved);
    Click({30, 50});
    ASSERT_TRUE(Picture->IsSelected(moved));
    const int steps = UndoCount();
    Move({60, 50});
    Down({60, 50});
    Move({78, 51}, ssLeft);
    Move({97, 52}, ssLeft);
    EXPECT_TRUE(HasMark(*Picture, 7, {100, 50}));
    Up({97, 52});
    EXPECT_EQ((TPoint{moved->GetEndX(), moved->GetEndY()}), (TPoint{100, 50}));
    EXPECT_EQ((TPoint{moved->X, moved->Y}), (TPoint{0, 50}));
    EXPECT_FALSE(Picture->HasSnapMarks());
    EXPECT_EQ(UndoCount(), steps + 1);
    Picture->GetUndo()->Undo();
    EXPECT_EQ((TPoint{moved->GetEndX(), moved->GetEndY()}), (TPoint{60, 50}));

    auto* rect = new TRectangleObject(200, 0, 300, 100);
    Layer()->Add(rect);
    auto* gluing = new TRectGluingLine(350, 150, 380, 120);
    Layer()->Add(gluing);
    Click({365, 135});
    ASSERT_TRUE(Picture->IsSelected(gluing));
    Move({380, 120});
    Down({380, 120});
    Move({340, 80}, ssLeft);
    Move({305, 42}, ssLeft);
    EXPECT_TRUE(HasMark(*Picture, 7, {300, 40}));
    Up({305, 42});
    EXPECT_EQ((TPoint{gluing->GetEndX(), gluing->GetEndY()}), (TPoint{300, 40}));
    EXPECT_EQ((TPoint{gluing->X, gluing->Y}), (TPoint{350, 150}));
}

// A new block point placed near another object's point moves onto the place it aligns with.
TEST_F(DrawWndToolsTest, ANewBlockPointIsPlacedWhereItAligns)
{
    UseEngineTools();
    TToolKinds none({});
    Config->SetSnap(5);
    Config->SnapOn = true;
    Layer()->Add(new TLineObject(0, 0, 100, 0));
    GlobalDrawConfig->SelMode = 34;
    Click({97, 3});
    TGraphObject* point = nullptr;
    for (TLayer* l : Picture->Layers())
        for (int32_t i = 0; i < l->Count(); ++i)
            if (l->Object(i)->ObjClass == 34) point = l->Object(i);
    ASSERT_NE(point, nullptr);
    EXPECT_EQ((TPoint{point->X, point->Y}), (TPoint{100, 0}));
    // A plain shape is never moved: a rectangle starts where the click was.
    GlobalDrawConfig->SelMode = 5;
    Click({97, 23});
    auto* rect = dynamic_cast<TRectangleObject*>(GlobalDrawConfig->ConstructionObject);
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ((TPoint{rect->X, rect->Y}), (TPoint{95, 25}));
}

// The object a tool is about to place follows the pointer, painted in the moving look; over an
// object of a kind the tool glues to it stands on it (the object found, the cross shown), away
// from it the marks go.
TEST_F(DrawWndToolsTest, TheInsertingObjectFollowsThePointerAndGlues)
{
    TToolKinds kinds({2});
    Config->SetSnap(5);
    Config->SnapOn = true;
    auto* upright = new TLineObject(0, -100, 0, 100);
    Layer()->Add(upright);
    auto* inserting = new TRectangleObject(0, 0, 20, 10);
    SetCommandObject(inserting, true);
    ASSERT_EQ(GlobalDrawConfig->InsertingObject, inserting);
    GlobalDrawConfig->SelMode = 25;
    Move({4, 31});
    EXPECT_EQ((TPoint{inserting->X, inserting->Y}), (TPoint{0, 30}));
    EXPECT_EQ(inserting->GetLayer(), nullptr) << "it lies on the layer only while tested or painted";
    EXPECT_TRUE(HasMark(*Picture, 7, {0, 30}));
    EXPECT_EQ(Picture->GetFoundObject(), upright);

    Move({151, 149});
    EXPECT_EQ((TPoint{inserting->X, inserting->Y}), (TPoint{150, 150}));
    EXPECT_FALSE(Picture->HasSnapMarks());
    EXPECT_EQ(Picture->GetFoundObject(), nullptr);
    TBitmap shot;
    CopyClientPixels(Wnd, shot);
    shot.SaveToFile(ScreenshotPath("drawing-window-inserting-object.png"));
    const TColor moving = GlobalDrawConfig->MovingObjectColor;
    const TPoint c = At(160, 155);
    EXPECT_GT(CountColor(shot, TRect{c.X - 15, c.Y - 10, c.X + 15, c.Y + 10}, moving), 10);
    const TPoint old = At(10, 35);
    EXPECT_EQ(CountColor(shot, TRect{old.X + 3, old.Y - 4, old.X + 15, old.Y + 4}, moving), 0);
    SetCommandObject(nullptr, true);
}

}  // namespace
