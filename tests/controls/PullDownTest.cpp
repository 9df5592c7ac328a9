// Pull-down buttons and forms: a long press opens the pull-down, a quick one clicks; one
// pull-down form at a time, closed when it loses the focus; the older form hands back one choice.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/TestUtil.h"
#include "controls/EditTestUtil.h"
#include "datafw/PullDownForm.h"
#include "datafw/Pulldbtn.h"
#include "foundation/Settings.h"
#include "tables/Pulldbtn16.h"

namespace {

struct TPullDownTest : testing::Test, TEditForm {
    void SetUp() override
    {
        Button = new TPullDownSBtn(Form.get());
        Button->SetParent(Form.get());
        Button->SetBounds(200, 8, 25, 22);
        Button->OnClick = [this](TObject*) { ++Clicks; };
        Button->OnPullDown = [this](TObject*, const TSetTextEvent&, const std::string&, int, int, int w, int h) {
            ++PullDowns;
            EXPECT_EQ(w, 25);
            EXPECT_EQ(h, 22);
        };
        Show();
    }
    TPullDownSBtn* Button = nullptr;
    int Clicks = 0;
    int PullDowns = 0;
};

// Frees forms closed with caFree.
void Settle() { Application->ProcessMessages(); }

TEST_F(TPullDownTest, QuickPressClicksAndALongOneAlsoPullsDown)
{
    MouseInput(Form.get(), WM_LBUTTONDOWN, {205, 12}, 0);
    MouseInput(Form.get(), WM_LBUTTONUP, {205, 12}, 0);
    Pause(350);
    EXPECT_EQ(Clicks, 1);
    EXPECT_EQ(PullDowns, 0);

    MouseInput(Form.get(), WM_LBUTTONDOWN, {205, 12}, 0);
    EXPECT_EQ(Clicks, 2);
    EXPECT_TRUE(WaitFor([&] { return PullDowns == 1; }, 3000));
    MouseInput(Form.get(), WM_LBUTTONUP, {205, 12}, 0);
    Pause(250);
    EXPECT_EQ(Clicks, 2);
    EXPECT_EQ(PullDowns, 1);
}

TEST_F(TPullDownTest, QuickPullDownAndDoubleClickPullDownAtOnce)
{
    Button->QuickPullDown = true;
    MouseInput(Form.get(), WM_LBUTTONDOWN, {205, 12}, 0);
    EXPECT_EQ(Clicks, 1);
    EXPECT_EQ(PullDowns, 1);
    MouseInput(Form.get(), WM_LBUTTONUP, {205, 12}, 0);
    Button->QuickPullDown = false;
    Button->DblClick();
    EXPECT_EQ(PullDowns, 2);
    // Without a handler a press only clicks.
    Button->OnPullDown = nullptr;
    Button->PullDown();
    EXPECT_EQ(PullDowns, 2);
}

TEST_F(TPullDownTest, OnePullDownFormAtATimeClosedWhenItLosesTheFocus)
{
    auto* first = new TPullDownForm(Form.get());
    first->Show();
    EXPECT_FALSE(first->GetActive());
    EXPECT_EQ(Screen->ActiveForm(), Form.get());
    first->Perform(CM_ACTIVATE);
    EXPECT_EQ(CurrentPullDownForm, first);
    bool firstGone = false;
    first->OnDestroy = [&](TObject*) { firstGone = true; };

    auto* second = new TPullDownForm(Form.get());
    Settle();
    EXPECT_TRUE(firstGone);
    second->Show();
    second->Perform(CM_ACTIVATE);
    EXPECT_EQ(CurrentPullDownForm, second);

    bool secondGone = false;
    second->OnDestroy = [&](TObject*) { secondGone = true; };
    SendMessage(second, WM_KILLFOCUS, 0, 0);
    EXPECT_EQ(CurrentPullDownForm, nullptr);
    Settle();
    EXPECT_TRUE(secondGone);
}

TEST_F(TPullDownTest, KeptSizeIsStoredUnderTheOwnersName)
{
    Form->SetName("F_Pipes");
    {
        auto* f = new TPullDownForm(Form.get(), true, 0, "", "", nullptr);
        EXPECT_EQ(f->SizeKey, "F_Pipes");
        f->SetBounds(f->GetLeft(), f->GetTop(), 230, 140);
        delete f;
    }
    EXPECT_EQ(SettingsReadInteger("F_Pipes", "Width", 1, 0), 230);
    auto* g = new TPullDownForm(Form.get(), true, 0, "", "", nullptr);
    EXPECT_EQ(g->GetWidth(), 230);
    EXPECT_EQ(g->GetHeight(), 140);
    delete g;
}

TEST_F(TPullDownTest, OlderFormHandsBackOneChoice)
{
    auto* f = new TPullDownForm16(Form.get(), Button);
    std::vector<std::string> chosen;
    f->OnSetSymbol = [&](TObject*, const char* s) { chosen.push_back(s); };
    f->SelectSymbol(f, "DN20|Zawór kulowy");
    f->SelectSymbol(f, "DN25");
    ASSERT_EQ(chosen.size(), 1u);
    EXPECT_EQ(chosen[0], "DN20");
    f->OnSetSymbol = [&](TObject*, const char* s) { chosen.push_back(s); };
    f->SelectSymbol(f, nullptr);
    EXPECT_EQ(chosen.back(), "");
    delete f;
}

TEST_F(TPullDownTest, OlderFormFollowsThePressThatOpenedIt)
{
    // The form opens under the button and takes the mouse: the press goes on over it.
    struct TOpened {
        TPullDownForm16* Form;
        TMouseDownSBtn16* Entry;
        bool Gone = false;
        int EntryClicks = 0;
    };
    auto open = [&](TOpened& o) {
        o.Form = new TPullDownForm16(Form.get(), Button);
        o.Form->SetBounds(0, 0, 120, 80);
        o.Form->OnDestroy = [&o](TObject*) { o.Gone = true; };
        o.Entry = new TMouseDownSBtn16(o.Form);
        o.Entry->SetParent(o.Form);
        o.Entry->SetBounds(10, 10, 40, 20);
        // Down stays only on buttons of a group.
        o.Entry->SetGroupIndex(1);
        o.Entry->SetAllowAllUp(true);
        o.Entry->OnClick = [&o](TObject*) { ++o.EntryClicks; };
        o.Form->Show();
    };

    // Released over the button before moving over the form: the form stays open.
    TOpened a;
    open(a);
    const TPoint below = Button->ClientToScreen({0, Button->GetHeight()});
    EXPECT_EQ(a.Form->GetLeft(), below.X);
    EXPECT_EQ(a.Form->GetTop(), below.Y);
    EXPECT_TRUE(a.Form->GetMouseCapture());
    MouseInput(a.Form, WM_LBUTTONUP, a.Form->ScreenToClient(Button->ClientToScreen({3, 3})), 0);
    Settle();
    EXPECT_FALSE(a.Gone);
    EXPECT_EQ(a.EntryClicks, 0);
    delete a.Form;

    // Dragged over an entry and released there: the entry looks pressed, then is clicked.
    TOpened b;
    open(b);
    MouseInput(b.Form, WM_MOUSEMOVE, {20, 15}, ssLeft);
    EXPECT_TRUE(b.Entry->GetDown());
    MouseInput(b.Form, WM_LBUTTONUP, {20, 15}, 0);
    EXPECT_EQ(b.EntryClicks, 1);
    delete b.Form;

    // Dragged over the form and released away from the entries: the form closes.
    TOpened c;
    open(c);
    MouseInput(c.Form, WM_MOUSEMOVE, {100, 60}, ssLeft);
    MouseInput(c.Form, WM_LBUTTONUP, {100, 60}, 0);
    Settle();
    Settle();
    EXPECT_TRUE(c.Gone);
}

} // namespace
