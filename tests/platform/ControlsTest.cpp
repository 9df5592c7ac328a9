// The control model: messages, mouse and keys, painting, alignment, focus and forms.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/gui/Cursors.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Forms.h"
#include "platform/gui/InputEvents.h"
#include "platform/gui/Menus.h"
#include "platform/testing/ToolkitWarnings.h"

namespace {

// A control that records what reaches it.
class TControlProbe : public TCustomControl {
public:
    using TCustomControl::TCustomControl;
    std::vector<std::string> Log;
    TColor Fill = clRed;

    void WndProc(TMessage& m) override
    {
        if (m.Msg == WM_USER + 1) {
            m.Result = 42;
            return;
        }
        TCustomControl::WndProc(m);
    }
    void Dispatch(TMessage& m) override
    {
        if (m.Msg == CM_ENTER) Log.push_back(GetName() + ".enter");
        if (m.Msg == CM_EXIT) Log.push_back(GetName() + ".exit");
        if (m.Msg == WM_HELP) Log.push_back(GetName() + ".help");
        TCustomControl::Dispatch(m);
    }

protected:
    void Paint() override
    {
        Canvas()->Brush->SetColor(Fill);
        Canvas()->FillRect(Rect(2, 2, GetWidth() - 2, GetHeight() - 2));
    }
    void MouseDown(TMouseButton b, TShiftState s, int x, int y) override
    {
        Log.push_back("down " + std::to_string(x) + "," + std::to_string(y));
        TCustomControl::MouseDown(b, s, x, y);
    }
    void KeyDown(uint16_t& key, TShiftState s) override
    {
        Log.push_back("key " + std::to_string(key));
        TCustomControl::KeyDown(key, s);
    }
};

class TDot : public TGraphicControl {
public:
    using TGraphicControl::TGraphicControl;
    std::vector<std::string> Log;

protected:
    void Paint() override
    {
        // Draws past its own edges: the parent clips it to its bounds.
        Canvas()->Brush->SetColor(clBlue);
        Canvas()->FillRect(Rect(-5, -5, GetWidth() + 5, GetHeight() + 5));
    }
    void MouseDown(TMouseButton, TShiftState, int x, int y) override
    {
        Log.push_back("down " + std::to_string(x) + "," + std::to_string(y));
    }
    void MouseUp(TMouseButton, TShiftState, int x, int y) override
    {
        Log.push_back("up " + std::to_string(x) + "," + std::to_string(y));
    }
};

template <class T>
T* Make(TComponent* owner, TWinControl* parent, const char* name, TRect r)
{
    auto* c = new T(owner);
    c->SetName(name);
    c->SetBoundsRect(r);
    c->SetParent(parent);
    return c;
}

} // namespace

TEST(Messages, PerformReachesTheWindowProcedureAndHooksSeeSentMessagesOnce)
{
    TControlProbe p(nullptr);
    p.SetName("probe");
    EXPECT_EQ(p.Perform(WM_USER + 1), 42);

    int seen = 0;
    SetCallWndProcHook([&](TMessage& m) {
        ++seen;
        if (m.Msg == WM_HELP) {
            m.Msg = 0;
            return true;
        }
        return false;
    });
    EXPECT_TRUE(CallWndProcHookInstalled());
    SendMessage(&p, WM_HELP, 0, 0);
    EXPECT_FALSE(CallWndProcHookInstalled());
    SendMessage(&p, WM_HELP, 0, 0);
    EXPECT_EQ(seen, 1);
    EXPECT_EQ(p.Log, std::vector<std::string>{"probe.help"}) << "the hooked message went no further";
}

TEST(Messages, PostedMessagesArriveLaterAndNeverAtAFreedControl)
{
    auto p = std::make_unique<TControlProbe>(nullptr);
    p->SetName("p");
    PostMessage(p.get(), WM_HELP, 0, 0);
    EXPECT_TRUE(p->Log.empty());
    Application->ProcessMessages();
    EXPECT_EQ(p->Log, std::vector<std::string>{"p.help"});

    PostMessage(p.get(), WM_HELP, 0, 0);
    p.reset();
    EXPECT_NO_THROW(Application->ProcessMessages());
}

TEST(Mouse, ParentPassesMouseMessagesToTheGraphicChildUnderThePoint)
{
    TForm form(nullptr);
    auto* panel = Make<TControlProbe>(&form, &form, "panel", Rect(10, 10, 110, 110));
    auto* dot = Make<TDot>(&form, panel, "dot", Rect(20, 30, 40, 50));

    MouseInput(panel, WM_LBUTTONDOWN, {25, 35}, ssLeft);
    MouseInput(panel, WM_MOUSEMOVE, {90, 90}, ssLeft);   // captured: still the dot's
    MouseInput(panel, WM_LBUTTONUP, {90, 90}, 0);
    MouseInput(panel, WM_LBUTTONDOWN, {5, 6}, ssLeft);  // outside the dot: the panel's own
    MouseInput(panel, WM_LBUTTONUP, {5, 6}, 0);
    EXPECT_EQ(dot->Log, (std::vector<std::string>{"down 5,5", "up 70,60"}));
    EXPECT_EQ(panel->Log, (std::vector<std::string>{"down 5,6"}));
}

TEST(Mouse, ClickNeedsTheButtonReleasedInsideTheControl)
{
    TForm form(nullptr);
    auto* panel = Make<TControlProbe>(&form, &form, "panel", Rect(0, 0, 100, 100));
    auto* dot = Make<TDot>(&form, panel, "dot", Rect(10, 10, 30, 30));
    int clicks = 0;
    dot->OnClick = [&](TObject*) { ++clicks; };
    struct { TPoint down, up; int want; } cases[] = {{{15, 15}, {20, 20}, 1}, {{15, 15}, {80, 80}, 0}};
    for (const auto& k : cases) {
        clicks = 0;
        MouseInput(panel, WM_LBUTTONDOWN, k.down, ssLeft);
        MouseInput(panel, WM_LBUTTONUP, k.up, 0);
        EXPECT_EQ(clicks, k.want);
        EXPECT_EQ(GetCaptureControl(), nullptr);
    }
}

TEST(Mouse, RightButtonReleaseOpensThePopupMenuOfTheControl)
{
    TForm form(nullptr);
    auto* panel = Make<TControlProbe>(&form, &form, "panel", Rect(0, 0, 100, 100));
    TPopupMenu menu(&form);
    auto* item = new TMenuItem(&form);
    item->Caption = "&Copy";
    int clicked = 0;
    item->OnClick = [&](TObject*) { ++clicked; };
    menu.Items->Add(item);
    panel->SetPopupMenu(&menu);
    TPoint shownAt{-1, -1};
    SetPopupMenuHandler([&](TPopupMenu* m, TPoint p) {
        shownAt = p;
        return m->Items->Items(0);
    });
    MouseInput(panel, WM_RBUTTONDOWN, {30, 40}, ssRight);
    MouseInput(panel, WM_RBUTTONUP, {30, 40}, 0);
    SetPopupMenuHandler(nullptr);
    EXPECT_EQ(clicked, 1);
    EXPECT_EQ(shownAt, panel->ClientToScreen({30, 40}));
    EXPECT_EQ(menu.PopupComponent, panel);
}

TEST(Painting, ControlsPaintIntoABitmapWithGraphicChildrenClippedToTheirBounds)
{
    TForm form(nullptr);
    form.SetColor(clWhite);
    form.SetClientSize(60, 40);
    auto* panel = Make<TControlProbe>(&form, &form, "panel", Rect(10, 5, 50, 35));
    panel->SetColor(clYellow);
    Make<TDot>(&form, panel, "dot", Rect(10, 10, 20, 20));
    TBitmap shot;
    form.PaintTo(shot);
    ASSERT_EQ(shot.GetWidth(), 60);
    ASSERT_EQ(shot.GetHeight(), 40);
    struct { int x, y; TColor want; } cases[] = {
        {5, 5, clWhite},     // form background
        {11, 6, clYellow},   // panel background (the panel paints red 2 pixels in)
        {13, 8, clRed},      // panel's own painting
        {20, 15, clBlue},    // the dot inside the panel at (10, 10)
        {19, 14, clRed},     // just outside the dot: clipped
        {29, 24, clBlue},    // the dot's last pixel
        {30, 25, clRed},
    };
    for (const auto& k : cases) EXPECT_EQ(shot.GetPixel(k.x, k.y), k.want) << k.x << "," << k.y;
}

TEST(Painting, CanvasDrawingOutsidePaintLandsInTheControlBuffer)
{
    TControlProbe p(nullptr);
    p.SetBounds(0, 0, 20, 20);
    p.GetCanvas()->Pen->SetColor(clLime);
    p.GetCanvas()->MoveTo(0, 0);
    p.GetCanvas()->LineTo(10, 0);
    EXPECT_EQ(p.GetCanvas()->GetPixel(5, 0), clLime);
}

// A drawing window asks its canvas for the device while it is laid out, also at a moment when
// it has no height at all; the toolkit must not be asked to paint on nothing, and the window
// paints again once it has its room.
TEST(Painting, AControlSqueezedToNothingPaintsAgainWhenItHasRoom)
{
    TForm form(nullptr);
    form.SetColor(clWhite);
    form.SetClientSize(60, 40);
    auto* panel = Make<TControlProbe>(&form, &form, "panel", Rect(0, 0, 60, 40));
    panel->SetColor(clYellow);
    TBitmap shot;
    const std::vector<std::string> warnings = ToolkitWarnings([&] {
        // The panel's buffer holds a picture before it is squeezed.
        panel->GetCanvas()->Pen->SetColor(clLime);
        panel->GetCanvas()->MoveTo(0, 0);
        panel->GetCanvas()->LineTo(10, 0);
        for (const TRect& r : {Rect(0, 0, 60, 0), Rect(0, 0, 0, 40), Rect(0, 0, 60, 40)}) {
            panel->SetBounds(r.Left, r.Top, r.Width(), r.Height());
            EXPECT_GT(GetDeviceCaps(*panel->GetCanvas(), LOGPIXELSX), 0) << r.Width() << "x" << r.Height();
        }
        form.PaintTo(shot);
    });
    EXPECT_EQ(warnings, std::vector<std::string>{});
    EXPECT_EQ(shot.GetPixel(1, 1), clYellow);
    EXPECT_EQ(shot.GetPixel(30, 20), clRed) << "the panel's own painting";
    EXPECT_EQ(shot.GetPixel(58, 38), clYellow);
}

TEST(Layout, AlignedControlsShareTheClientAreaInOrder)
{
    TForm form(nullptr);
    form.SetClientSize(200, 100);
    auto* top = Make<TControlProbe>(&form, &form, "top", Rect(0, 0, 10, 20));
    auto* left = Make<TControlProbe>(&form, &form, "left", Rect(0, 0, 30, 10));
    auto* client = Make<TControlProbe>(&form, &form, "client", Rect(0, 0, 10, 10));
    auto* bottom = Make<TControlProbe>(&form, &form, "bottom", Rect(0, 0, 10, 15));
    top->SetAlign(alTop);
    left->SetAlign(alLeft);
    client->SetAlign(alClient);
    bottom->SetAlign(alBottom);
    EXPECT_EQ(top->BoundsRect(), Rect(0, 0, 200, 20));
    EXPECT_EQ(bottom->BoundsRect(), Rect(0, 85, 200, 100));
    EXPECT_EQ(left->BoundsRect(), Rect(0, 20, 30, 85));
    EXPECT_EQ(client->BoundsRect(), Rect(30, 20, 200, 85));

    form.SetClientSize(300, 200);
    EXPECT_EQ(client->BoundsRect(), Rect(30, 20, 300, 185));
    bottom->SetVisible(false);
    EXPECT_EQ(client->BoundsRect(), Rect(30, 20, 300, 200));
}

TEST(Layout, AnchorsKeepDistancesToTheRightAndBottomEdges)
{
    TForm form(nullptr);
    form.SetClientSize(200, 100);
    auto* ok = Make<TControlProbe>(&form, &form, "ok", Rect(150, 70, 190, 90));
    ok->SetAnchors(akRight | akBottom);
    auto* wide = Make<TControlProbe>(&form, &form, "wide", Rect(10, 10, 190, 30));
    wide->SetAnchors(akLeft | akTop | akRight);
    form.SetClientSize(300, 150);
    EXPECT_EQ(ok->BoundsRect(), Rect(250, 120, 290, 140));
    EXPECT_EQ(wide->BoundsRect(), Rect(10, 10, 290, 30));
}

TEST(Layout, ConstraintsLimitTheSize)
{
    TControlProbe p(nullptr);
    p.GetConstraints()->SetMinWidth(50);
    p.GetConstraints()->SetMaxHeight(30);
    p.SetBounds(0, 0, 10, 100);
    EXPECT_EQ(p.GetWidth(), 50);
    EXPECT_EQ(p.GetHeight(), 30);
}

TEST(Properties, ParentFontColourAndShowHintFlowToChildrenUntilSetOwnValues)
{
    TForm form(nullptr);
    auto* panel = Make<TControlProbe>(&form, &form, "panel", Rect(0, 0, 50, 50));
    auto* dot = Make<TDot>(&form, panel, "dot", Rect(0, 0, 5, 5));
    form.Font->SetName("Courier New");
    form.SetColor(clAqua);
    form.SetShowHint(true);
    EXPECT_EQ(dot->Font->GetName(), "Courier New");
    EXPECT_EQ(dot->GetColor(), clAqua);
    EXPECT_TRUE(dot->GetShowHint());
    EXPECT_TRUE(dot->GetParentFont());

    dot->Font->SetSize(20);
    EXPECT_FALSE(dot->GetParentFont());
    form.Font->SetName("Arial");
    EXPECT_EQ(panel->Font->GetName(), "Arial");
    EXPECT_EQ(dot->Font->GetName(), "Courier New");
}

TEST(Focus, EnterAndExitFollowTheFocusThroughNestedControls)
{
    TForm form(nullptr);
    form.Show();
    auto* a = Make<TControlProbe>(&form, &form, "a", Rect(0, 0, 50, 50));
    auto* b = Make<TControlProbe>(&form, &form, "b", Rect(50, 0, 100, 50));
    auto* b1 = Make<TControlProbe>(&form, b, "b1", Rect(0, 0, 10, 10));
    std::vector<std::string> log;
    for (TControlProbe* p : {a, b, b1}) p->Log.clear();
    a->SetFocus();
    b1->SetFocus();
    a->SetFocus();
    for (TControlProbe* p : {a, b, b1}) log.insert(log.end(), p->Log.begin(), p->Log.end());
    EXPECT_EQ(a->Log, (std::vector<std::string>{"a.enter", "a.exit", "a.enter"}));
    EXPECT_EQ(b->Log, (std::vector<std::string>{"b.enter", "b.exit"}));
    EXPECT_EQ(b1->Log, (std::vector<std::string>{"b1.enter", "b1.exit"}));
    EXPECT_EQ(form.GetActiveControl(), a);
    EXPECT_TRUE(a->Focused());

    b->SetVisible(false);
    EXPECT_THROW(b1->SetFocus(), EInvalidOperation);
}

TEST(Keys, TabMovesTheFocusAndOtherKeysReachTheFocusedControl)
{
    TForm form(nullptr);
    form.Show();
    auto* a = Make<TControlProbe>(&form, &form, "a", Rect(0, 0, 50, 50));
    auto* b = Make<TControlProbe>(&form, &form, "b", Rect(50, 0, 100, 50));
    a->SetTabStop(true);
    b->SetTabStop(true);
    a->SetFocus();
    KeyboardKeyDown(a, VK_TAB, 0);
    EXPECT_EQ(form.GetActiveControl(), b);
    KeyboardKeyDown(b, VK_TAB, ssShift);
    EXPECT_EQ(form.GetActiveControl(), a);
    KeyboardKeyDown(a, 'X', 0);
    EXPECT_EQ(a->Log.back(), "key 88");

    std::vector<uint16_t> preview;
    form.KeyPreview = true;
    form.OnKeyDown = [&](TObject*, uint16_t& k, TShiftState) {
        preview.push_back(k);
        if (k == 'Q') k = 0;
    };
    a->Log.clear();
    KeyboardKeyDown(a, 'Q', 0);
    KeyboardKeyDown(a, 'W', 0);
    EXPECT_EQ(preview, (std::vector<uint16_t>{'Q', 'W'}));
    EXPECT_EQ(a->Log, (std::vector<std::string>{"key 87"}));
}

TEST(Keys, F1LeftToDefaultHandlingBecomesHelpForTheControlAndItsParents)
{
    TForm form(nullptr);
    form.Show();
    auto* outer = Make<TControlProbe>(&form, &form, "outer", Rect(0, 0, 50, 50));
    auto* inner = Make<TControlProbe>(&form, outer, "inner", Rect(0, 0, 20, 20));
    inner->SetFocus();
    outer->Log.clear();
    inner->Log.clear();
    KeyboardKeyDown(inner, VK_F1, 0);
    EXPECT_EQ(inner->Log, (std::vector<std::string>{"key 112", "inner.help"}));
    EXPECT_EQ(outer->Log, (std::vector<std::string>{"outer.help"}));

    inner->Log.clear();
    inner->OnKeyDown = [](TObject*, uint16_t& k, TShiftState) { k = 0; };
    KeyboardKeyDown(inner, VK_F1, 0);
    EXPECT_EQ(inner->Log, (std::vector<std::string>{"key 112"}));
}

TEST(Keys, PopupMenuShortcutsWorkFromTheFocusedControl)
{
    EXPECT_EQ(TextToShortCut("Ctrl+C"), scCtrl | 'C');
    EXPECT_EQ(TextToShortCut("shift+del"), scShift | VK_DELETE);
    EXPECT_EQ(ShortCutToText(scCtrl | scShift | VK_F5), "Shift+Ctrl+F5");
    EXPECT_EQ(TextToShortCut("Nonsense"), scNone);

    TForm form(nullptr);
    form.Show();
    auto* a = Make<TControlProbe>(&form, &form, "a", Rect(0, 0, 50, 50));
    TPopupMenu menu(&form);
    auto* copy = new TMenuItem(&form);
    copy->ShortCut = TextToShortCut("Ctrl+C");
    int copies = 0;
    copy->OnClick = [&](TObject*) { ++copies; };
    menu.Items->Add(copy);
    form.SetPopupMenu(&menu);
    a->SetFocus();
    a->Log.clear();
    KeyboardKeyDown(a, 'C', ssCtrl);
    EXPECT_EQ(copies, 1);
    EXPECT_TRUE(a->Log.empty()) << "the shortcut does not reach the control";
    copy->Enabled = false;
    KeyboardKeyDown(a, 'C', ssCtrl);
    EXPECT_EQ(copies, 1);
}

TEST(Forms, ShowModalRunsUntilAModalResultIsSet)
{
    TForm form(nullptr);
    int closes = 0;
    form.OnClose = [&](TObject*, TCloseAction&) { ++closes; };
    form.OnShow = [&](TObject*) { PostMessage(&form, WM_CLOSE, 0, 0); };
    EXPECT_EQ(form.ShowModal(), mrCancel);
    EXPECT_FALSE(form.GetVisible());
    EXPECT_EQ(closes, 1);

    bool allow = false;
    int asked = 0;
    form.OnCloseQuery = [&](TObject*, bool& can) {
        ++asked;
        can = allow;
        if (!allow) {
            allow = true;
            PostMessage(&form, WM_CLOSE, 0, 0);
        }
    };
    form.OnShow = [&](TObject*) { form.SetModalResult(mrYes); };
    EXPECT_EQ(form.ShowModal(), mrCancel);  // the first close was refused, the second one went
    EXPECT_EQ(asked, 2);

    // OK refused while the messages ran and the user chose Cancel meanwhile: the Cancel is
    // asked in its turn and closes, not lost with the refused OK.
    std::vector<TModalResult> queried;
    form.OnCloseQuery = [&](TObject*, bool& can) {
        queried.push_back(form.GetModalResult());
        can = form.GetModalResult() != mrOk;
        if (!can) {
            PostMessage(&form, WM_CLOSE, 0, 0);
            Application->ProcessMessages();
        }
    };
    form.OnShow = [&](TObject*) { form.SetModalResult(mrOk); };
    EXPECT_EQ(form.ShowModal(), mrCancel);
    EXPECT_EQ(queried, (std::vector<TModalResult>{mrOk, mrCancel}));
}

TEST(Forms, CloseHidesOrFreesAsTheCloseActionSays)
{
    auto* freed = new TForm(nullptr);
    bool destroyed = false;
    freed->OnDestroy = [&](TObject*) { destroyed = true; };
    freed->OnClose = [](TObject*, TCloseAction& a) { a = caFree; };
    freed->Show();
    freed->Close();
    EXPECT_FALSE(destroyed);
    Application->ProcessMessages();
    EXPECT_TRUE(destroyed);

    TForm kept(nullptr);
    kept.Show();
    kept.OnCloseQuery = [](TObject*, bool& can) { can = false; };
    kept.Close();
    EXPECT_TRUE(kept.GetVisible());
    kept.OnCloseQuery = nullptr;
    kept.Close();
    EXPECT_FALSE(kept.GetVisible());
}

namespace {

// A form that puts itself away as a pull-down panel does when it loses the focus: its window
// goes and it closes with caFree.
class TPanelForm : public TForm {
public:
    using TForm::TForm;
    static constexpr uint32_t PutAway = WM_USER + 7;
    void Dispatch(TMessage& m) override
    {
        if (m.Msg == PutAway) {
            DestroyHandle();
            Close();
            return;
        }
        TForm::Dispatch(m);
    }
};

// A windowed child whose release of the mouse puts its form away and then runs the message
// loop as a modal dialog does, before it goes on with its own work.
class TModalClicker : public TCustomControl {
public:
    using TCustomControl::TCustomControl;
    std::vector<std::string> Log;
    std::function<bool()> FormAlive;

protected:
    void MouseUp(TMouseButton, TShiftState, int, int) override
    {
        PostMessage(GetParent(), TPanelForm::PutAway, 0, 0);
        for (int i = 0; i < 4; ++i) Application->ProcessMessages();
        Log.push_back(FormAlive() ? "form alive after the dialog" : "form freed under the click");
    }
};

} // namespace

// The freed-form shape of a pull-down whose click opens a dialog: a release (caFree) and the
// loss of the window, both handled in the dialog's loop, wait until the click has returned.
TEST(Forms, AFormReleasedInsideAModalLoopOfItsOwnClickLivesUntilTheClickReturns)
{
    const std::vector<std::pair<const char*, std::function<void(TModalClicker*)>>> clicks = {
        {"through the widget's own events",
         [](TModalClicker* c) {
             SendMouseEvent(c, WM_LBUTTONDOWN, {20, 20}, ssLeft);
             SendMouseEvent(c, WM_LBUTTONUP, {20, 20});
         }},
        {"as messages to the control",
         [](TModalClicker* c) {
             MouseInput(c, WM_LBUTTONDOWN, {20, 20}, ssLeft);
             MouseInput(c, WM_LBUTTONUP, {20, 20}, 0);
         }},
    };
    for (const auto& [how, click] : clicks) {
        SCOPED_TRACE(how);
        auto* form = new TPanelForm(nullptr);
        form->SetBounds(100, 100, 200, 120);
        bool destroyed = false;
        form->OnDestroy = [&](TObject*) { destroyed = true; };
        form->OnClose = [](TObject*, TCloseAction& a) { a = caFree; };
        auto* clicker = Make<TModalClicker>(form, form, "clicker", Rect(10, 10, 110, 60));
        clicker->FormAlive = [&] { return !destroyed; };
        form->Show();
        Application->ProcessMessages();

        click(clicker);
        ASSERT_FALSE(destroyed) << "freed before the click returned";
        EXPECT_EQ(clicker->Log, std::vector<std::string>{"form alive after the dialog"});
        Application->ProcessMessages();
        EXPECT_TRUE(destroyed) << "the release is only put off";
    }
}

TEST(Forms, ClientAreaExcludesTheFrameOfTheBorderStyle)
{
    TForm form(nullptr);
    struct { TFormBorderStyle style; int frame, caption; } cases[] = {
        {bsNone, 0, 0}, {bsDialog, 3, 19}, {bsSizeable, 4, 19}, {bsToolWindow, 3, 17}};
    for (const auto& k : cases) {
        form.SetBorderStyle(k.style);
        form.SetClientSize(100, 50);
        EXPECT_EQ(form.GetWidth(), 100 + 2 * k.frame) << k.style;
        EXPECT_EQ(form.GetHeight(), 50 + 2 * k.frame + k.caption) << k.style;
    }
}

TEST(Forms, ScreenCentreIsTheCentreOfTheMonitorOfTheApplicationWindow)
{
    Screen->SetMonitorsForTest({Rect(0, 0, 800, 600), Rect(800, 0, 1824, 768)});
    TForm form(nullptr);
    form.SetBorderStyle(bsNone);
    form.SetBounds(0, 0, 200, 100);
    form.SetPosition(poScreenCenter);
    const TRect saved = Application->GetWindowRect();
    Application->SetWindowPos(1000, 100);
    form.ApplyPosition();
    EXPECT_EQ(form.BoundsRect(), Rect(1212, 334, 1412, 434));
    Application->SetWindowPos(saved.Left, saved.Top);
    Screen->SetMonitorsForTest({});
}

TEST(Hints, TheHintShowsUnlessTheControlRefusesIt)
{
    TForm form(nullptr);
    form.SetBorderStyle(bsNone);
    form.SetBounds(100, 100, 200, 200);
    form.Show();
    auto* a = Make<TControlProbe>(&form, &form, "a", Rect(10, 10, 60, 60));
    a->Hint = "Short|Long help";
    a->SetShowHint(true);
    Application->ActivateHint(a->ClientToScreen({5, 5}));
    ASSERT_NE(Application->CurrentHintWindow(), nullptr);
    EXPECT_TRUE(Application->CurrentHintWindow()->IsActive());
    EXPECT_EQ(Application->CurrentHintWindow()->GetCaption(), "Short");
    EXPECT_EQ(Application->HintControl(), a);

    Application->CancelHint();
    EXPECT_FALSE(Application->CurrentHintWindow()->IsActive());

    class TRefuses : public TControlProbe {
    public:
        using TControlProbe::TControlProbe;
        void Dispatch(TMessage& m) override
        {
            if (m.Msg == CM_HINTSHOW) {
                m.Result = 1;
                return;
            }
            TControlProbe::Dispatch(m);
        }
    };
    auto* r = Make<TRefuses>(&form, &form, "r", Rect(100, 10, 150, 60));
    r->Hint = "never";
    r->SetShowHint(true);
    Application->ActivateHint(r->ClientToScreen({5, 5}));
    EXPECT_FALSE(Application->CurrentHintWindow()->IsActive());
}

// A window shows the picture of its numbered cursor: also when the number was set before the
// window existed, again once the slot holds another picture and the number is set anew, and not
// once the control gives its cursor back to its parent.
TEST(Cursors, AWindowShowsThePictureOfItsNumberedCursor)
{
    const auto cursorWithHotSpot = [](int hot) {
        TBitmap andMask(16, 16), xorMask(16, 16);
        andMask.GetCanvas()->Brush->SetColor(clWhite);
        andMask.GetCanvas()->FillRect(Rect(0, 0, 16, 16));
        andMask.GetCanvas()->Brush->SetColor(clBlack);
        andMask.GetCanvas()->FillRect(Rect(hot - 2, hot - 2, hot + 3, hot + 3));
        xorMask.GetCanvas()->Brush->SetColor(clBlack);
        xorMask.GetCanvas()->FillRect(Rect(0, 0, 16, 16));
        return CreateCursor(hot, hot, andMask, xorMask);
    };
    constexpr TCursor slot = 40;
    SetCursorSlot(slot, cursorWithHotSpot(3));
    const std::unique_ptr<TCursorHandle> first = cursorWithHotSpot(3), second = cursorWithHotSpot(9);

    TForm form(nullptr);
    auto* panel = new TControlProbe(&form);
    panel->SetCursor(slot);
    panel->SetBoundsRect(Rect(10, 10, 110, 110));
    panel->SetParent(&form);
    form.Show();
    EXPECT_TRUE(ControlShowsCursor(*panel, *first));

    SetCursorSlot(slot, cursorWithHotSpot(9));
    EXPECT_TRUE(ControlShowsCursor(*panel, *first)) << "the window keeps its picture until told";
    panel->SetCursor(slot);
    EXPECT_TRUE(ControlShowsCursor(*panel, *second));
    EXPECT_FALSE(ControlShowsCursor(*panel, *first));

    panel->SetCursor(crDefault);
    EXPECT_FALSE(ControlShowsCursor(*panel, *second));
    SetCursorSlot(slot, nullptr);
}

// A windowless control has no window to show its cursor: the window under it shows the child's
// cursor while the mouse is over the child, and its own again once the mouse leaves it.
TEST(Cursors, TheWindowUnderAWindowlessChildShowsTheChildsCursor)
{
    const auto plus = [](int arm) {
        TBitmap andMask(16, 16), xorMask(16, 16);
        andMask.GetCanvas()->Brush->SetColor(clWhite);
        andMask.GetCanvas()->FillRect(Rect(0, 0, 16, 16));
        andMask.GetCanvas()->Brush->SetColor(clBlack);
        andMask.GetCanvas()->FillRect(Rect(8 - arm, 7, 8 + arm, 9));
        xorMask.GetCanvas()->Brush->SetColor(clBlack);
        xorMask.GetCanvas()->FillRect(Rect(0, 0, 16, 16));
        return CreateCursor(8, 8, andMask, xorMask);
    };
    constexpr TCursor childSlot = 41, ownSlot = 42;
    SetCursorSlot(childSlot, plus(3));
    SetCursorSlot(ownSlot, plus(6));
    TForm form(nullptr);
    form.SetBounds(0, 0, 300, 200);
    auto* panel = new TControlProbe(&form);
    panel->SetBoundsRect(Rect(10, 10, 210, 110));
    panel->SetParent(&form);
    panel->SetCursor(ownSlot);
    auto* box = new TPaintBox(&form);
    box->SetBoundsRect(Rect(20, 20, 80, 60));
    box->SetParent(panel);
    box->SetCursor(childSlot);
    form.Show();
    const TCursorHandle& child = *CursorSlot(childSlot);
    const TCursorHandle& own = *CursorSlot(ownSlot);
    SendMouseEvent(panel, WM_MOUSEMOVE, {30, 30});
    EXPECT_TRUE(ControlShowsCursor(*panel, child));
    SendMouseEvent(panel, WM_MOUSEMOVE, {150, 80});
    EXPECT_TRUE(ControlShowsCursor(*panel, own));
    box->SetCursor(crDefault);
    SendMouseEvent(panel, WM_MOUSEMOVE, {30, 30});
    EXPECT_TRUE(ControlShowsCursor(*panel, own)) << "a child without a cursor of its own shows its parent's";
    SetCursorSlot(childSlot, nullptr);
    SetCursorSlot(ownSlot, nullptr);
}

