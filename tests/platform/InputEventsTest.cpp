// Toolkit input sent to a control's window: a press, the moves while the button is held and the
// release reach the control that took the press; a double click counts in the window of the first click.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/gui/Forms.h"
#include "platform/gui/InputEvents.h"

namespace {

class TInputEventsProbe : public TCustomControl {
public:
    using TCustomControl::TCustomControl;
    std::vector<std::string> Log;

    // Called on the first press: lets the press open a window under the mouse.
    std::function<void(int, int)> OnFirstPress;

protected:
    void MouseDown(TMouseButton, TShiftState shift, int x, int y) override
    {
        Note(shift & ssDouble ? "double" : "down", x, y);
        if (auto open = std::move(OnFirstPress)) open(x, y);
    }
    void MouseMove(TShiftState, int x, int y) override { Note("move", x, y); }
    void MouseUp(TMouseButton, TShiftState, int x, int y) override { Note("up", x, y); }

private:
    void Note(const char* what, int x, int y)
    {
        Log.push_back(std::string(what) + " " + std::to_string(x) + "," + std::to_string(y));
    }
};

} // namespace

TEST(InputEvents, MovesAndTheReleaseAfterAPressReachTheControlThatTookIt)
{
    TForm form(nullptr);
    form.SetBounds(50, 50, 300, 200);
    auto* probe = new TInputEventsProbe(&form);
    probe->SetBounds(10, 10, 100, 80);
    probe->SetParent(&form);
    auto* other = new TInputEventsProbe(&form);
    other->SetBounds(150, 10, 100, 80);
    other->SetParent(&form);
    form.Show();

    SendMouseEvent(probe, WM_LBUTTONDOWN, {5, 6}, ssLeft);
    EXPECT_EQ(GetCaptureControl(), probe) << "the press captures the mouse";
    SendMouseEvent(probe, WM_MOUSEMOVE, {20, 30}, ssLeft);
    SendMouseEvent(probe, WM_LBUTTONUP, {40, 50});
    SendMouseEvent(probe, WM_MOUSEMOVE, {41, 51});
    EXPECT_EQ(probe->Log, (std::vector<std::string>{"down 5,6", "move 20,30", "up 40,50", "move 41,51"}));
    EXPECT_EQ(GetCaptureControl(), nullptr);

    // The next press and release on another control of the form are its own.
    SendMouseEvent(other, WM_LBUTTONDOWN, {7, 8}, ssLeft);
    SendMouseEvent(other, WM_LBUTTONUP, {7, 8});
    EXPECT_EQ(other->Log, (std::vector<std::string>{"down 7,8", "up 7,8"}));
    EXPECT_EQ(probe->Log.size(), 4u);
}

TEST(InputEvents, ADoubleClickCountsOnlyInTheWindowThatTookTheFirstClick)
{
    TForm form(nullptr);
    form.SetBounds(50, 50, 300, 200);
    auto* probe = new TInputEventsProbe(&form);
    probe->SetBounds(10, 10, 200, 150);
    probe->SetParent(&form);
    form.Show();
    int doubleClicks = 0;
    probe->OnDblClick = [&](TObject*) { ++doubleClicks; };

    // Both clicks on one window: the second is its double click.
    for (uint32_t msg : {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP})
        SendMouseEvent(probe, msg, {5, 6}, msg == WM_LBUTTONUP ? 0 : ssLeft);
    EXPECT_EQ(probe->Log, (std::vector<std::string>{"down 5,6", "up 5,6", "double 5,6", "up 5,6"}));
    EXPECT_EQ(doubleClicks, 1);

    // The first click opens a window under the mouse (as a table opens its cell editor): the
    // second click is that window's plain press, and no double click of either.
    TInputEventsProbe* opened = nullptr;
    probe->Log.clear();
    probe->OnFirstPress = [&](int x, int y) {
        opened = new TInputEventsProbe(&form);
        opened->SetBounds(x - 10, y - 10, 40, 20);
        opened->SetParent(probe);
    };
    for (uint32_t msg : {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP})
        SendMouseEvent(probe, msg, {60, 70}, msg == WM_LBUTTONUP ? 0 : ssLeft);
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(probe->Log, (std::vector<std::string>{"down 60,70", "up 60,70"}));
    EXPECT_EQ(opened->Log, (std::vector<std::string>{"down 10,10", "up 10,10"}));
    EXPECT_EQ(doubleClicks, 1);
}

TEST(InputEvents, RemovingPendingMouseInputDropsOnlyTheLeftButtonAndTheMoves)
{
    TForm form(nullptr);
    form.SetBounds(50, 50, 300, 200);
    auto* probe = new TInputEventsProbe(&form);
    probe->SetBounds(10, 10, 100, 80);
    probe->SetParent(&form);
    form.Show();

    PostMouseEvent(probe, WM_LBUTTONDOWN, {5, 6}, ssLeft);
    PostMouseEvent(probe, WM_MOUSEMOVE, {7, 8}, ssLeft);
    PostMouseEvent(probe, WM_LBUTTONUP, {9, 10});
    PostMouseEvent(probe, WM_RBUTTONDOWN, {11, 12}, ssRight);
    EXPECT_TRUE(probe->Log.empty()) << "posted input waits for the message loop";
    RemovePendingMouseInput();
    Application->ProcessMessages();
    EXPECT_EQ(probe->Log, (std::vector<std::string>{"down 11,12"}));

    // Input queued afterwards is delivered as usual.
    probe->Log.clear();
    PostMouseEvent(probe, WM_LBUTTONDOWN, {5, 6}, ssLeft);
    PostMouseEvent(probe, WM_LBUTTONUP, {5, 6});
    Application->ProcessMessages();
    EXPECT_EQ(probe->Log, (std::vector<std::string>{"down 5,6", "up 5,6"}));
}
