// The scroll bar control: its range and position rules, one change event a change, whoever
// makes it, and the user's input through its window.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/gui/Forms.h"
#include "platform/gui/InputEvents.h"
#include "platform/gui/Messages.h"
#include "platform/gui/ScrollBar.h"
#include "platform/rtl/Exceptions.h"

TEST(ScrollBarControl, RangePositionAndChanges)
{
    TForm form(nullptr);
    form.SetBounds(0, 0, 300, 100);
    auto* bar = new TScrollBar(&form);
    bar->SetParent(&form);
    bar->SetBounds(0, 0, 200, 16);
    int changes = 0;
    bar->OnChange = [&](TObject*) { ++changes; };
    form.Show();

    struct Case {
        int pos, min, max;
        int expected;
        int changes;
    };
    const Case cases[] = {
        {50, 0, 100, 50, 1},   // a new position
        {50, 0, 100, 50, 0},   // the same again: no event
        {500, 0, 100, 100, 1}, // kept inside the range
        {-5, 10, 20, 10, 1},   // moved by the range
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pos);
        changes = 0;
        bar->SetParams(c.pos, c.min, c.max);
        EXPECT_EQ(bar->GetPosition(), c.expected);
        EXPECT_EQ(bar->WindowPosition(), c.expected);
        EXPECT_EQ(changes, c.changes);
    }
    EXPECT_THROW(bar->SetParams(0, 10, 5), EInvalidOperation);
    EXPECT_EQ(bar->GetMax(), 20);

    // The user steps it: the position and one event; the vertical kind turns the bar.
    bar->SetParams(10, 0, 100);
    bar->SetSmallChange(7);
    changes = 0;
    SendKeyEvent(bar, VK_RIGHT);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(std::abs(bar->GetPosition() - 10), 7);
    bar->SetKind(sbVertical);
    EXPECT_EQ(bar->GetWidth(), 16);
    EXPECT_EQ(bar->GetHeight(), 200);
}
