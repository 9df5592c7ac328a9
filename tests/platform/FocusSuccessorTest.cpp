// A window that loses the focus learns which window gains it, as the system tells it.
#include <gtest/gtest.h>

#include <vector>

#include "common/TestUtil.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Messages.h"
#include "platform/gui/StdCtrls.h"

namespace {

class TFocusSuccessorProbe : public TCustomControl {
public:
    using TCustomControl::TCustomControl;
    std::vector<intptr_t> Successors;
    void Dispatch(TMessage& m) override
    {
        if (m.Msg == WM_KILLFOCUS) Successors.push_back(m.WParam);
        TCustomControl::Dispatch(m);
    }
};

}  // namespace

TEST(FocusSuccessor, KillFocusNamesTheWindowThatGainsTheFocus)
{
    TForm form(nullptr);
    form.SetBounds(0, 0, 200, 100);
    auto* probe = new TFocusSuccessorProbe(&form);
    probe->SetParent(&form);
    probe->SetBounds(0, 0, 50, 50);
    auto* button = new TButton(&form);
    button->SetParent(&form);
    button->SetBounds(60, 0, 50, 20);
    auto* other = new TFocusSuccessorProbe(&form);
    other->SetParent(&form);
    other->SetBounds(120, 0, 50, 50);
    form.Show();
    // The window becomes active through the event loop.
    Pause(5);
    probe->SetFocus();
    button->SetFocus();
    probe->SetFocus();
    other->SetFocus();
    ASSERT_EQ(probe->Successors.size(), 2u);
    EXPECT_EQ(probe->Successors[0], reinterpret_cast<intptr_t>(static_cast<TWinControl*>(button)));
    EXPECT_EQ(probe->Successors[1], reinterpret_cast<intptr_t>(static_cast<TWinControl*>(other)));
}
