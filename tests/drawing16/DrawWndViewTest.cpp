// The drawing window's view: zoom steps and commands, the wheel, panning, resizing and the
// mapping of client points.
#include <cmath>

#include "DrawWndFixture16.h"
#include "TestObjects16.h"

class DrawWndView16 : public DrawWnd16Fixture {
protected:
    // Scale is drawing units per pixel, so the percentage is its inverse: 125 % is a scale of 0.8.
    double Percent() const { return 100 / Wnd->Scale; }
    // The window at exactly this percentage.
    void StartAt(double percent)
    {
        Wnd->SetScale(100 / percent);
        // Written again after SetScale so that the start is exactly the asked percentage, then
        // UpdateMapping brings the mapping in line with it.
        Wnd->Scale = 100 / percent;
        Wnd->UpdateMapping();
    }
};

TEST_F(DrawWndView16, ZoomStepsFollowTheTableAndStopAtItsEnds)
{
    ASSERT_DOUBLE_EQ(Wnd->Scale, 1.0);
    struct Case {
        double from;
        uint32_t cmd;
        double to;
    };
    // A percentage very near a step counts as being on it: 99.5 zooms in to 125, while 98 still
    // goes to 100. At 200 and at 1 there is no further step, so the command leaves the percentage
    // alone.
    const Case cases[] = {{100, cmZoomIn16, 125},  {100, cmZoomOut16, 75}, {99.5, cmZoomIn16, 125},
                          {98, cmZoomIn16, 100},   {200, cmZoomIn16, 200}, {1, cmZoomOut16, 1},
                          {12, cmZoomOut16, 10},   {1.5, cmZoomOut16, 1}};
    // The view rectangle is whole drawing units, so the scale reached is within a fraction of a
    // per cent of the step.
    for (const Case& c : cases) {
        StartAt(c.from);
        EXPECT_EQ(Cmd(c.cmd), 1);
        EXPECT_NEAR(Percent(), c.to, c.to * 0.005) << c.from << " " << c.cmd;
    }
    // Walking the whole table in from 1 % takes sixteen steps.
    StartAt(1);
    for (int step = 0; step < 16; ++step) {
        Cmd(cmZoomIn16);
        EXPECT_NEAR(Percent(), ZoomTable16[step + 1], ZoomTable16[step + 1] * 0.005);
    }
}

TEST_F(DrawWndView16, PreviousScaleToggles_SheetFillsThePictureWidth_ZoomAllShowsEveryObject)
{
    Cmd(cmZoomIn16);
    EXPECT_NEAR(Wnd->Scale, 0.8, 1e-9);
    // The command swaps the current and previous scales, so giving it twice returns to 0.8.
    Cmd(cmZoomPrevious16);
    EXPECT_NEAR(Wnd->Scale, 1.0, 1e-9);
    Cmd(cmZoomPrevious16);
    EXPECT_NEAR(Wnd->Scale, 0.8, 1e-9);

    Cmd(cmZoomSheet16);
    // The full width of 128000 units over 400 client pixels gives 320 units per pixel.
    EXPECT_NEAR(Wnd->Scale, 128000.0 / 400, 1e-9);
    const TDrawRect16 sheet = Wnd->GetVisibleRect();
    EXPECT_EQ(sheet.Left, -64000);
    EXPECT_EQ(sheet.Right, 64000);

    // Together the boxes span -500 to 1600 across and 2000 to 2600 down, so the width of 2100
    // decides the scale.
    Layer->AddObject(new TTestBox16(1000, 2000, 600, 300));
    Layer->AddObject(new TTestBox16(-500, 2500, 100, 100));
    const double before = Wnd->Scale;
    Cmd(cmZoomAll16);
    const TDrawRect16 v = Wnd->GetVisibleRect();
    EXPECT_LE(v.Left, -500);
    EXPECT_GE(v.Right, 1600);
    EXPECT_LE(v.Top, 2000);
    EXPECT_GE(v.Bottom, 2600);
    // The objects fill the width (2114 units over 400 pixels), not much more.
    EXPECT_NEAR(Wnd->Scale, 2114.0 / 400, 0.1);
    EXPECT_NEAR(Wnd->PrevScale, before, 1e-6);
}

TEST_F(DrawWndView16, ZoomRectIgnoresAnEmptyRectangleAndKeepsTheViewInsideThePicture)
{
    Wnd->ZoomRect(100, 0, 100, 300);
    EXPECT_DOUBLE_EQ(Wnd->Scale, 1.0);
    // The rectangle is 400 units wide but ends 200 past the edge at 64000. The view keeps its
    // width and moves left, to 63600.
    Wnd->ZoomRect(63800, 0, 64200, 300);
    const TDrawRect16 v = Wnd->GetVisibleRect();
    EXPECT_EQ(v.Right, 64000);
    EXPECT_EQ(v.Left, 63600);
}

TEST_F(DrawWndView16, ClientPointsBeyondThePictureMapToTheDrawingSpaceEdges)
{
    int32_t x = 150, y = 40;
    Wnd->DeviceToPicture(x, y);
    EXPECT_EQ(x, 150);
    EXPECT_EQ(y, 40);
    Cmd(cmZoomSheet16);
    // At 320 units per pixel, 5000 pixels would be 1600000 units, far past the edge, so the result
    // is clamped to 64000.
    x = 5000, y = 5000;
    Wnd->DeviceToPicture(x, y);
    EXPECT_EQ(x, 64000);
    EXPECT_EQ(y, 64000);
    x = -5000, y = -5000;
    Wnd->DeviceToPicture(x, y);
    EXPECT_EQ(x, -64000);
    EXPECT_EQ(y, -64000);
}

TEST_F(DrawWndView16, WheelZoomsAboutTheCursorAndScrollsWithCtrl)
{
    MoveTo(100, 60, 0);
    SendWheelEvent(Wnd, {100, 60}, 0, 120);
    EXPECT_NEAR(Wnd->Scale, 0.8, 0.01);
    int32_t x = 100, y = 60;
    Wnd->DeviceToPicture(x, y);
    // The drawing point under the cursor must stay there through the zoom, give or take rounding.
    EXPECT_NEAR(x, 100, 2);
    EXPECT_NEAR(y, 60, 2);
    SendWheelEvent(Wnd, {100, 60}, 0, -120);
    // A notch out multiplies the scale by 1.2, so 0.8 becomes 0.96 and not 1.0: one notch each way
    // does not cancel out.
    EXPECT_NEAR(Wnd->Scale, 0.96, 0.02);

    const double scale = Wnd->Scale;
    const int32_t ypos = Wnd->YPos;
    SendWheelEvent(Wnd, {100, 60}, 0, 120, ssCtrl);
    EXPECT_EQ(Wnd->Scale, scale);
    EXPECT_EQ(Wnd->YPos, ypos - 3 * Wnd->YLine);

    // Zooming out stops once the whole picture height shows.
    Cmd(cmZoomSheet16);
    const double sheet = Wnd->Scale;
    SendWheelEvent(Wnd, {100, 60}, 0, -120);
    EXPECT_EQ(Wnd->Scale, sheet);
}

TEST_F(DrawWndView16, MiddleButtonPansAndGivesTheToolBack)
{
    // Recognisable values for the active tool, which the pan must put back when the button is
    // released.
    SelMode = 5;
    SelCursor = 20;
    const int32_t xpos = Wnd->XPos, ypos = Wnd->YPos;
    MouseInput(Wnd, WM_MBUTTONDOWN, {200, 150}, ssMiddle);
    EXPECT_EQ(SelMode, 19);
    MouseInput(Wnd, WM_MOUSEMOVE, {230, 170}, ssMiddle);
    MouseInput(Wnd, WM_MOUSEMOVE, {250, 190}, ssMiddle);
    MouseInput(Wnd, WM_MBUTTONUP, {250, 190}, 0);
    // The drag runs from (200, 150) to (250, 190). The picture follows the mouse, so the scroll
    // position falls by 50 and 40.
    EXPECT_EQ(Wnd->XPos, xpos - 50);
    EXPECT_EQ(Wnd->YPos, ypos - 40);
    EXPECT_EQ(SelMode, 5);
    EXPECT_EQ(SelCursor, 20);
}

TEST_F(DrawWndView16, ResizingSetsPagesAndLineSteps)
{
    Wnd->SetBounds(0, 0, 200, 120);
    EXPECT_EQ(Wnd->XPage, 200);
    EXPECT_EQ(Wnd->YPage, 120);
    // A line step is a tenth of the page: 200 gives 20 and 120 gives 12.
    EXPECT_EQ(Wnd->XLine, 20);
    EXPECT_EQ(Wnd->YLine, 12);
    // A window wider than the drawing space at its scale zooms in.
    Cmd(cmZoomSheet16);
    Wnd->SetBounds(0, 0, 400, 300);
    EXPECT_LE(Wnd->Scale * 400, DrawLimit);
}
