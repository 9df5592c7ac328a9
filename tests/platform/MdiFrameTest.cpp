// The MDI frame: children inside the main form below its bars, their activation and order,
// their states, and the arrangements of the window menu.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/TestUtil.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Graphics.h"

namespace {

// A control that takes the focus and notes the keys that reach it.
class TKeyProbe : public TCustomControl {
public:
    explicit TKeyProbe(TComponent* owner) : TCustomControl(owner) { SetTabStop(true); }
    std::vector<uint16_t> Keys;

protected:
    void KeyDown(uint16_t& Key, TShiftState Shift) override
    {
        Keys.push_back(Key);
        TCustomControl::KeyDown(Key, Shift);
    }
};

// A main form whose menu takes Ctrl+D.
class TMenuFrame : public TForm {
public:
    using TForm::TForm;
    int Taken = 0;
    bool IsShortCut(uint16_t Key, TShiftState Shift) override
    {
        if (Key != 'D' || Shift != ssCtrl) return false;
        ++Taken;
        return true;
    }
};

// The application's main form as an MDI frame with a bar above and a status bar below its MDI
// client of 800 x 600; the children it makes are its own and go with it.
struct TFrame {
    TMenuFrame frame{nullptr};
    TPanel* bar = nullptr;
    TCustomForm* savedMain = Application->MainForm;
    std::vector<std::string> log;

    TFrame()
    {
        frame.SetFormStyle(fsMDIForm);
        frame.SetBounds(10, 20, 400, 300);
        bar = new TPanel(&frame);
        bar->SetParent(&frame);
        bar->SetHeight(40);
        bar->SetAlign(alTop);
        auto* status = new TPanel(&frame);
        status->SetParent(&frame);
        status->SetHeight(20);
        status->SetAlign(alBottom);
        frame.SetClientSize(800, 660);
        Application->MainForm = &frame;
        frame.Show();
        Pause(20);
    }
    ~TFrame() { Application->MainForm = savedMain; }

    TForm* Child(const std::string& name, TColor color = clBtnFace)
    {
        auto* c = new TForm(&frame);
        c->SetName(name);
        c->SetCaption(name);
        c->SetFormStyle(fsMDIChild);
        c->SetPosition(poDefault);
        c->SetColor(color);
        c->OnActivate = [this, name](TObject*) { log.push_back(name + "+"); };
        c->OnDeactivate = [this, name](TObject*) { log.push_back(name + "-"); };
        c->Show();
        return c;
    }
    std::vector<TCustomForm*> Order() const
    {
        std::vector<TCustomForm*> v;
        for (int i = 0; i < frame.MDIChildCount(); ++i) v.push_back(frame.MDIChildren(i));
        return v;
    }
};

using TForms = std::vector<TCustomForm*>;

TEST(MdiFrame, ChildrenOpenInsideTheFrameBelowItsBars)
{
    TFrame f;
    EXPECT_EQ(f.frame.MDIClientRect(), Rect(0, 40, 800, 640));
    TForm* a = f.Child("A", clRed);
    Pause(20);
    EXPECT_EQ(a->MDIFrame(), &f.frame);
    // The first child takes the top left corner of the client and most of its room.
    EXPECT_EQ(a->GetLeft(), 0);
    EXPECT_EQ(a->GetTop(), 0);
    EXPECT_GT(a->GetWidth(), 800 * 3 / 4);
    EXPECT_GT(a->GetHeight(), 600 / 2);
    EXPECT_LE(a->GetWidth(), 800);
    EXPECT_LE(a->GetHeight(), 600);
    // On the screen it lies in the frame's client below the bar, and the frame's picture shows it there.
    const TPoint frameOrigin = f.frame.ClientOrigin();
    const TPoint o = a->ClientOrigin();
    EXPECT_EQ(o.X, frameOrigin.X + a->FrameWidth());
    EXPECT_EQ(o.Y, frameOrigin.Y + 40 + a->FrameWidth() + a->CaptionHeight());
    TBitmap shot;
    f.frame.GetFormImage(shot);
    shot.SaveToFile(ScreenshotPath("mdi-frame.png"));
    const TRect inChild = Bounds(o.X - frameOrigin.X, o.Y - frameOrigin.Y, a->ClientWidth(), a->ClientHeight());
    EXPECT_EQ(CountColor(shot, inChild, clRed), inChild.Width() * inChild.Height());
    EXPECT_EQ(CountColor(shot, Rect(0, 0, 800, 40), clRed), 0) << "the bar stays above the child";

    // The next child opens a caption lower and further right, at the same size.
    TForm* b = f.Child("B", clBlue);
    const int step = b->FrameWidth() + b->CaptionHeight();
    EXPECT_EQ(b->BoundsRect(), Bounds(step, step, a->GetWidth(), a->GetHeight()));
    // A point of the child belongs to the child, not to the frame beneath.
    EXPECT_EQ(FindDragTarget(b->ClientToScreen({10, 10}), false), b);
    EXPECT_EQ(FindDragTarget(f.frame.ClientToScreen({10, 10}), false), f.bar);

    // When the bar goes, the client and its children move up with it.
    f.bar->SetVisible(false);
    EXPECT_EQ(f.frame.MDIClientRect(), Rect(0, 0, 800, 640));
    EXPECT_EQ(b->ClientOrigin().Y, frameOrigin.Y + step + b->FrameWidth() + b->CaptionHeight());
}

TEST(MdiFrame, TheActiveChildIsInFrontAndHasTheFocus)
{
    TFrame f;
    TForm* a = f.Child("A");
    TForm* b = f.Child("B");
    auto* probe = new TKeyProbe(b);
    probe->SetParent(b);
    probe->SetBounds(5, 5, 50, 20);
    TForm* c = f.Child("C");
    Pause(20);
    EXPECT_EQ(f.frame.ActiveMDIChild(), c);
    EXPECT_EQ(Screen->ActiveForm(), c);
    EXPECT_EQ(f.Order(), (TForms{c, b, a}));

    f.log.clear();
    b->BringToFront();
    EXPECT_EQ(f.Order(), (TForms{b, c, a}));
    EXPECT_EQ(f.log, (std::vector<std::string>{"C-", "B+"}));
    EXPECT_EQ(Screen->ActiveControl(), probe) << "the child's control takes the focus";

    // Next sends the active child to the back; Previous brings the back one to the front.
    f.frame.Next();
    EXPECT_EQ(f.Order(), (TForms{c, a, b}));
    f.frame.Previous();
    EXPECT_EQ(f.Order(), (TForms{b, c, a}));

    // A minimised child stays in the frame and keeps its place.
    b->SetWindowState(wsMinimized);
    EXPECT_EQ(f.frame.ActiveMDIChild(), b);
    EXPECT_EQ(f.frame.MDIChildCount(), 3);

    // The next child takes over from one that hides or goes.
    f.log.clear();
    b->Hide();
    EXPECT_EQ(f.frame.ActiveMDIChild(), c);
    EXPECT_EQ(f.log, (std::vector<std::string>{"B-", "C+"}));
    delete c;
    EXPECT_EQ(f.frame.ActiveMDIChild(), a);
    EXPECT_EQ(Screen->ActiveForm(), a);
    EXPECT_EQ(f.Order(), (TForms{a, b}));
    // A hidden child cannot be brought to the front.
    b->BringToFront();
    EXPECT_EQ(f.frame.ActiveMDIChild(), a);
}

TEST(MdiFrame, MaximisedAndMinimisedChildrenStayInTheFrame)
{
    TFrame f;
    TForm* a = f.Child("A");
    Pause(20);
    const TRect normal = a->BoundsRect();
    a->SetWindowState(wsMaximized);
    Pause(20);
    EXPECT_EQ(a->BoundsRect(), Rect(0, 0, 800, 600)) << "maximised: the whole client";
    a->SetWindowState(wsNormal);
    Pause(20);
    EXPECT_EQ(a->BoundsRect(), normal);

    a->Perform(WM_SYSCOMMAND, SC_MINIMIZE, 0);
    Pause(20);
    EXPECT_EQ(a->GetWindowState(), wsMinimized);
    EXPECT_EQ(a->BoundsRect(), normal) << "an icon keeps the bounds it comes back to";
    f.frame.ArrangeIcons();
    Pause(20);
    EXPECT_EQ(a->GetWindowState(), wsMinimized);
    EXPECT_EQ(a->BoundsRect(), normal) << "lining the icons up moves no window";
    a->SetBounds(30, 40, 300, 200);
    a->Perform(WM_SYSCOMMAND, SC_RESTORE, 0);
    Pause(20);
    EXPECT_EQ(a->BoundsRect(), Rect(30, 40, 330, 240));

    // The child that takes over from a maximised one is maximised in its place.
    TForm* b = f.Child("B");
    b->SetWindowState(wsMaximized);
    a->BringToFront();
    Pause(20);
    EXPECT_EQ(a->GetWindowState(), wsMaximized);
    EXPECT_EQ(b->GetWindowState(), wsNormal);
    EXPECT_EQ(a->BoundsRect(), Rect(0, 0, 800, 600));
}

struct TArrangeCase {
    const char* name;
    int count;
    TTileMode mode;
    bool cascade;
    int minimised;          // how many of the children are icons (the oldest ones)
    std::vector<TRect> at;  // the children that are not icons, front to back; for a cascade the sizes matter
};

TEST(MdiFrame, TileAndCascadeShareTheClient)
{
    // An icon is a caption high: that of the style the tests run with (checked below).
    const int icon = 24;
    const TArrangeCase cases[] = {
        {"one fills the client", 1, tbHorizontal, false, 0, {Rect(0, 0, 800, 600)}},
        {"two one above the other", 2, tbHorizontal, false, 0, {Rect(0, 0, 800, 300), Rect(0, 300, 800, 600)}},
        {"two side by side", 2, tbVertical, false, 0, {Rect(0, 0, 400, 600), Rect(400, 0, 800, 600)}},
        {"three in rows", 3, tbHorizontal, false, 0,
         {Rect(0, 0, 800, 200), Rect(0, 200, 800, 400), Rect(0, 400, 800, 600)}},
        {"four in a square", 4, tbHorizontal, false, 0,
         {Rect(0, 0, 400, 300), Rect(0, 300, 400, 600), Rect(400, 0, 800, 300), Rect(400, 300, 800, 600)}},
        {"five: the second column takes the odd one", 5, tbHorizontal, false, 0,
         {Rect(0, 0, 400, 300), Rect(0, 300, 400, 600), Rect(400, 0, 800, 200), Rect(400, 200, 800, 400),
          Rect(400, 400, 800, 600)}},
        {"icons keep their row free", 3, tbHorizontal, false, 1,
         {Rect(0, 0, 800, (600 - icon) / 2), Rect(0, (600 - icon) / 2, 800, 2 * ((600 - icon) / 2))}},
        {"cascade", 3, tbHorizontal, true, 0, {}},
    };
    for (const TArrangeCase& k : cases) {
        SCOPED_TRACE(k.name);
        TFrame f;
        std::vector<TForm*> children;
        for (int i = 0; i < k.count; ++i) children.push_back(f.Child("C" + std::to_string(i)));
        for (int i = 0; i < k.minimised; ++i) children[static_cast<size_t>(i)]->SetWindowState(wsMinimized);
        children.back()->SetWindowState(wsMaximized);
        Pause(20);
        TCustomForm* active = f.frame.ActiveMDIChild();
        if (k.minimised) { ASSERT_EQ(children[0]->FrameWidth() + children[0]->CaptionHeight(), icon); }
        f.frame.TileMode = k.mode;
        if (k.cascade) f.frame.Cascade();
        else f.frame.Tile();
        Pause(20);
        EXPECT_EQ(f.frame.ActiveMDIChild(), active) << "the arrangement keeps the active child";
        std::vector<TCustomForm*> shown;
        for (TCustomForm* c : f.Order())
            if (c->GetWindowState() != wsMinimized) shown.push_back(c);
        for (TCustomForm* c : shown) EXPECT_EQ(c->GetWindowState(), wsNormal) << c->GetName();
        if (!k.cascade) {
            ASSERT_EQ(shown.size(), k.at.size());
            for (size_t i = 0; i < shown.size(); ++i) EXPECT_EQ(shown[i]->BoundsRect(), k.at[i]) << shown[i]->GetName();
            continue;
        }
        // Each window a caption lower and further right than the one behind it, all of one size
        // and inside the client, the active one in front.
        const int step = shown[0]->FrameWidth() + shown[0]->CaptionHeight();
        for (size_t i = 1; i < shown.size(); ++i) {
            EXPECT_EQ(shown[i - 1]->GetLeft(), shown[i]->GetLeft() + step);
            EXPECT_EQ(shown[i - 1]->GetTop(), shown[i]->GetTop() + step);
            EXPECT_EQ(shown[i - 1]->GetWidth(), shown[i]->GetWidth());
        }
        EXPECT_EQ(shown.back()->GetLeft(), 0);
        EXPECT_LE(shown.front()->GetLeft() + shown.front()->GetWidth(), 800);
        EXPECT_LE(shown.front()->GetTop() + shown.front()->GetHeight(), 600);
    }
}

TEST(MdiFrame, TheMainMenuTakesItsKeysInTheChildrenButNotUnderAModalWindow)
{
    TFrame f;
    TForm* a = f.Child("A");
    auto* probe = new TKeyProbe(a);
    probe->SetParent(a);
    probe->SetBounds(5, 5, 50, 20);
    probe->SetFocus();
    KeyboardKeyDown(probe, 'D', ssCtrl);
    EXPECT_EQ(f.frame.Taken, 1);
    EXPECT_TRUE(probe->Keys.empty());
    KeyboardKeyDown(probe, 'E', ssCtrl);
    EXPECT_EQ(probe->Keys, std::vector<uint16_t>{'E'});

    TForm dialog(nullptr);
    dialog.OnShow = [&](TObject*) {
        KeyboardKeyDown(probe, 'D', ssCtrl);
        dialog.SetModalResult(mrOk);
    };
    dialog.ShowModal();
    EXPECT_EQ(f.frame.Taken, 1);
}

TEST(MdiFrame, AFrameThatGoesFirstLeavesItsChildrenWhole)
{
    TCustomForm* savedMain = Application->MainForm;
    auto* frame = new TForm(nullptr);
    frame->SetFormStyle(fsMDIForm);
    frame->SetBounds(0, 0, 500, 400);
    Application->MainForm = frame;
    frame->Show();
    auto* child = new TForm(nullptr);
    child->SetFormStyle(fsMDIChild);
    child->Show();
    Pause(20);
    ASSERT_EQ(child->MDIFrame(), frame);
    delete frame;
    EXPECT_EQ(child->MDIFrame(), nullptr);
    // Now a window of its own.
    child->Hide();
    child->Show();
    Pause(20);
    EXPECT_TRUE(child->GetVisible());
    delete child;
    Application->MainForm = savedMain;
}

}  // namespace
