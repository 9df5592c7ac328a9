// Toolkit input sent to a control's window: a press, the moves while the button is held and the
// release reach the control that took the press.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/gui/Forms.h"
#include "platform/gui/InputEvents.h"

namespace {

class TInputEventsProbe : public TCustomControl {
public:
    using TCustomControl::TCustomControl;
    std::vector<std::string> Log;

protected:
    void MouseDown(TMouseButton, TShiftState, int x, int y) override { Note("down", x, y); }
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
