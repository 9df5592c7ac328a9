// The layer editor and the layer manager as the program opens them, driven by real input events
// while they are shown modally.
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/TestUtil.h"
#include "controls/GDICtrls16.h"
#include "datafw/GDICtrls.h"
#include "drawing16/Layer16.h"
#include "drawing16/LayerDlgs16.h"
#include "drawing16/VectPicture16.h"
#include "platform/gui/Edits.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Graphics.h"
#include "platform/gui/InputEvents.h"
#include "platform/gui/Messages.h"
#include "platform/gui/StdCtrls.h"

namespace {

// Acts on the modal forms as they come up: each step waits for a form of its kind, then runs.
// A step may open another modal form; the steps after it act on that one meanwhile.
class TLayerDlgDriver {
public:
    template <class TFormKind> void Then(std::function<void(TFormKind&)> act)
    {
        // The step is wrapped so that the queue can hold steps for different kinds of form. On a
        // form of another kind it returns false without acting, and Tick keeps it for later. The
        // action is copied, but whatever it captures by reference must live until Run returns.
        Steps.push_back([act](TCustomForm* f) {
            auto* form = dynamic_cast<TFormKind*>(f);
            if (!form) return false;
            act(*form);
            return true;
        });
    }
    void Run(const std::function<void()>& open)
    {
        // The first timer has to be running before the call to open, which does not return until
        // the modal form closes; the steps run from timer ticks inside that modal loop. Dropping
        // the timers afterwards keeps a late tick from touching another form.
        Arm(0);
        open();
        Timers.clear();
        Idle = 0;
    }
    // Public so that a test can check that no step was left waiting for a form that never came.
    std::deque<std::function<bool(TCustomForm*)>> Steps;

private:
    // A timer does not fire while its own handler runs: a step that opens a modal form leaves
    // the form to the timer of the next level.
    void Arm(size_t level)
    {
        // There is one timer for each nesting level, and its index is its level. A level armed
        // earlier is kept, so a second form opened at the same depth uses the same timer.
        if (Timers.size() > level) return;
        auto timer = std::make_unique<TTimer>(nullptr);
        timer->SetInterval(10);
        timer->OnTimer = [this, level](TObject*) { Tick(level); };
        Timers.push_back(std::move(timer));
    }
    void Tick(size_t level)
    {
        TCustomForm* form = Screen->ActiveForm();
        // A form that a step closed is left to its modal loop first; a form a step is acting
        // on (other timers fire while it lets messages through) is left to that step.
        if (!form || form->GetModalResult() != mrNone) return;
        if (std::find(Acting.begin(), Acting.end(), form) != Acting.end()) return;
        if (!Steps.empty()) {
            // The step leaves the queue before it runs. If it opens a modal form, the next level's
            // timer ticks while this call is still on the stack and must find the following step
            // in front, not this one again. For the same reason the next level is armed before the
            // step starts.
            auto step = Steps.front();
            Steps.pop_front();
            Arm(level + 1);
            Acting.push_back(form);
            const bool acted = step(form);
            Acting.pop_back();
            if (acted) {
                Idle = 0;
                return;
            }
            // The step did not act, so no nested tick could have changed the queue, and putting it
            // back in front restores the order.
            Steps.push_front(step);
        }
        // A form that no step closes would hang the test: it is cancelled after a few seconds.
        if ((form->FormState() & fsModal) && ++Idle > 300) {
            ADD_FAILURE() << "a modal form stayed open: " << form->GetCaption();
            Idle = 0;
            form->SetModalResult(mrCancel);
        }
    }
    std::vector<std::unique_ptr<TTimer>> Timers;
    // Forms whose steps are still running, the outermost first; they nest as the modal forms do.
    std::vector<TCustomForm*> Acting;
    // Ticks in a row, over all levels, in which a modal form was up and no step acted. With one
    // timer at 10 ms the limit of 300 is passed after about three seconds.
    int Idle = 0;
};

// Near the left edge: on a check box's square, inside a button.
void LayerDlgClick(TWinControl* button)
{
    const TPoint p{8, button->GetHeight() / 2};
    SendMouseEvent(button, WM_LBUTTONDOWN, p, ssLeft);
    SendMouseEvent(button, WM_LBUTTONUP, p);
    // Lets everything the click has posted be handled before the caller looks at the result.
    Application->ProcessMessages();
}

TPoint LayerDlgCellCentre(TFLayerManagerDlg& form, int col, int row)
{
    const TRect r = form.Grid->CellRect(col, row);
    return {(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
}

void LayerDlgClickCell(TFLayerManagerDlg& form, int col, int row)
{
    const TPoint p = LayerDlgCellCentre(form, col, row);
    SendMouseEvent(form.Grid, WM_LBUTTONDOWN, p, ssLeft);
    SendMouseEvent(form.Grid, WM_LBUTTONUP, p);
    Application->ProcessMessages();
}

void LayerDlgDoubleClickCell(TFLayerManagerDlg& form, int col, int row)
{
    const TPoint p = LayerDlgCellCentre(form, col, row);
    // The second press of a double click arrives as WM_LBUTTONDBLCLK instead of another
    // WM_LBUTTONDOWN. The left button counts as held in both presses and as free in both releases.
    for (uint32_t msg : {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP})
        SendMouseEvent(form.Grid, msg, p, msg == WM_LBUTTONUP ? 0 : ssLeft);
    Application->ProcessMessages();
}

void LayerDlgType(TEdit* edit, const std::string& text)
{
    edit->SetText(text);
    Application->ProcessMessages();
}

class LayerDlgs : public ::testing::Test {
protected:
    void SetUp() override
    {
        // In the manager's grid row 0 is the heading, so the layer with index i is on row i + 1:
        // "A" is on row 2 and "C" on row 4.
        for (const char* name : {"0", "A", "B", "C"}) {
            auto layer = std::make_unique<TLayer16>(nullptr);
            layer->NameStr = name;
            Picture.AddLayer(std::move(layer));
        }
        // Makes "0" the fixed layer that the manager must neither remove, move nor offer for
        // choice.
        Picture.GetLayer(0)->CanRemove = false;
        Manager.Picture = &Picture;
    }
    TLayer16* Layer(int i) const { return Picture.GetLayer(i); }
    std::string Names() const
    {
        std::string s;
        for (int i = 0; i < Picture.LayerCount(); ++i) s += (i ? "," : "") + Layer(i)->NameStr;
        return s;
    }
    // Declared before the manager, which points to it, so the picture is destroyed after it.
    TVectPicture16 Picture{nullptr};
    TLayerManagerDlg16 Manager{nullptr};
    TLayerDlgDriver Driver;
};

TEST_F(LayerDlgs, EditOptionsEnableTheEditorsControls)
{
    TLayer16& l = *Layer(1);
    l.NameStr = "A";
    l.Frozen = true;
    // Each bit opens one property for editing, and controls without their bit must be disabled.
    // The font size bit governs two controls, the list and the field. The frozen bit is set too,
    // yet its check box has to stay hidden.
    l.EditOptions = (1 << lePenColor) | (1 << leVisible) | (1 << leFontSize) | (1 << leFrozen);
    TLayerEditor16 editor(nullptr);
    editor.Layer = &l;
    struct TControlCase {
        const char* Name;
        std::function<TControl*(TFLayerEdit&)> Control;
        bool Enabled;
    };
    const TControlCase cases[] = {
        {"name", [](TFLayerEdit& f) { return f.Ed_Name; }, false},
        {"line colour", [](TFLayerEdit& f) { return f.CBx_PenColor; }, true},
        {"line style", [](TFLayerEdit& f) { return f.CBx_PenStyle; }, false},
        {"line width", [](TFLayerEdit& f) { return f.Cbx_PenWidth; }, false},
        {"fill colour", [](TFLayerEdit& f) { return f.CBx_BrushColor; }, false},
        {"font list", [](TFLayerEdit& f) { return f.LB_FontName; }, false},
        {"style list", [](TFLayerEdit& f) { return f.LB_FontStyle; }, false},
        {"size list", [](TFLayerEdit& f) { return f.LB_FontSize; }, true},
        {"size field", [](TFLayerEdit& f) { return f.Ed_FontSize; }, true},
        {"visible", [](TFLayerEdit& f) { return f.ChB_Visible; }, true},
        {"printable", [](TFLayerEdit& f) { return f.ChB_Printable; }, false},
    };
    std::string nameShown;
    // Starts with the value that fails, so the test cannot pass if the step never ran.
    bool frozenShown = true;
    Driver.Then<TFLayerEdit>([&](TFLayerEdit& f) {
        for (const TControlCase& c : cases) EXPECT_EQ(c.Control(f)->GetEnabled(), c.Enabled) << c.Name;
        nameShown = f.Ed_Name->GetText();
        frozenShown = f.ChB_Frozen->GetVisible();
        for (int page = 0; page < 3; ++page) {
            f.ShowPage(page);
            Application->ProcessMessages();
            TBitmap shot(f.ClientWidth(), f.ClientHeight());
            f.PaintTo(shot);
            shot.SaveToFile(ScreenshotPath("drawing16-layer-edit-" + std::to_string(page) + ".png"));
        }
        LayerDlgClick(f.ChB_Visible);
        f.Btn_Ok->Click();
    });
    bool ok = false;
    Driver.Run([&] { ok = editor.Execute(); });
    EXPECT_TRUE(ok);
    EXPECT_EQ(nameShown, "A");
    EXPECT_FALSE(frozenShown) << "the frozen switch is not shown";
    EXPECT_TRUE(l.Frozen) << "but kept";
    EXPECT_FALSE(l.GetVisible());
    EXPECT_EQ(l.NameStr, "A");
}

TEST_F(LayerDlgs, EditorRefusesAnEmptyNameAndCancelChangesNothing)
{
    TLayerEditor16 editor(nullptr);
    editor.Layer = Layer(1);
    bool stillShown = false;
    Driver.Then<TFLayerEdit>([&](TFLayerEdit& f) {
        // Two spaces, not an empty string: a name of blanks alone must be refused as well.
        LayerDlgType(f.Ed_Name, "  ");
        f.Btn_Ok->Click();
    });
    // The same form again once OK was refused.
    Driver.Then<TFLayerEdit>([&](TFLayerEdit& f) {
        stillShown = f.GetVisible();
        f.Btn_Cancel->Click();
    });
    // The log also holds what earlier tests wrote, so only the part added from here on is
    // searched.
    const size_t logStart = SilentLogText().size();
    bool ok = true;
    Driver.Run([&] { ok = editor.Execute(); });
    EXPECT_FALSE(ok);
    EXPECT_TRUE(stillShown);
    const std::string log = SilentLogText().substr(logStart);
    EXPECT_NE(log.find("Не задан символ слоя."), std::string::npos) << log;
    EXPECT_EQ(Layer(1)->NameStr, "A");
    editor.Layer = nullptr;
    // No driver is running here, so this has to return without opening a form.
    EXPECT_FALSE(editor.Execute()) << "no layer";
}

TEST_F(LayerDlgs, ManagerRenamesOnlyToAFreeName)
{
    bool editOpenedAgain = false;
    Driver.Then<TFLayerManagerDlg>([&](TFLayerManagerDlg& m) {
        TBitmap shot(m.ClientWidth(), m.ClientHeight());
        m.PaintTo(shot);
        shot.SaveToFile(ScreenshotPath("drawing16-layer-manager.png"));
        // Row 3 is layer "B". Return opens its editor inside this very step, which goes no further
        // until that editor is closed; the next two steps act on it meanwhile. Only then do the
        // clicks on row 2 follow, and the double click opens the editor for the last step.
        LayerDlgClickCell(m, 0, 3);
        SendKeyEvent(m.Grid, VK_RETURN);
        LayerDlgClickCell(m, 0, 2);
        LayerDlgDoubleClickCell(m, 0, 2);
        LayerDlgClick(m.Btn_Ok);
    });
    // Layer "B" renamed to "A": refused, the editor comes back; then its own name again.
    Driver.Then<TFLayerEdit>([&](TFLayerEdit& f) {
        LayerDlgType(f.Ed_Name, "A");
        f.Btn_Ok->Click();
    });
    Driver.Then<TFLayerEdit>([&](TFLayerEdit& f) {
        editOpenedAgain = true;
        // "B" is taken only by the layer being edited, so it has to be accepted.
        LayerDlgType(f.Ed_Name, "B");
        f.Btn_Ok->Click();
    });
    // The double click on "A" renames it to "D".
    Driver.Then<TFLayerEdit>([&](TFLayerEdit& f) {
        LayerDlgType(f.Ed_Name, "D");
        f.Btn_Ok->Click();
    });
    const size_t logStart = SilentLogText().size();
    Driver.Run([&] { Manager.Execute("A"); });
    EXPECT_TRUE(editOpenedAgain);
    const std::string log = SilentLogText().substr(logStart);
    EXPECT_NE(log.find("Слой с названием 'A' уже существует"), std::string::npos) << log;
    EXPECT_EQ(Names(), "0,D,B,C");
    EXPECT_TRUE(Picture.Modified);
    // All the steps were used up, so both Return and the double click did open the editor.
    EXPECT_TRUE(Driver.Steps.empty());
}

TEST_F(LayerDlgs, ManagerRemovesAsksAndRefusesFixedLayers)
{
    std::string selectEnabledOnZero, moveEnabledOnZero;
    Driver.Then<TFLayerManagerDlg>([&](TFLayerManagerDlg& m) {
        // The fixed layer "0": no removal, no choice, no moving.
        LayerDlgClickCell(m, 0, 1);
        EXPECT_FALSE(m.Btn_Remove->GetEnabled());
        EXPECT_FALSE(m.Btn_Select->GetEnabled());
        EXPECT_FALSE(m.Btn_Up->GetEnabled());
        EXPECT_FALSE(m.Btn_Down->GetEnabled());
        LayerDlgClick(m.Btn_Remove);
        // The click on the disabled button must do nothing, so the refusal is reached by calling
        // the removal directly. It writes the message looked for in the log below.
        m.RemoveCurrent();
        // The last layer goes after the question; the cursor moves up to "B".
        LayerDlgClickCell(m, 0, 4);
        // No step answers the question: it ends up in the silent log and the removal goes ahead.
        LayerDlgClick(m.Btn_Remove);
        EXPECT_EQ(m.CurrentLayer(), Layer(2));
        // "B" moves up, then down past nothing.
        LayerDlgClick(m.Btn_Up);
        // The cursor follows the moved layer. The order goes from 0,A,B to 0,B,A, back to 0,A,B
        // with the first move down, and the second changes nothing because "B" is already last.
        EXPECT_EQ(m.CurrentLayer()->NameStr, "B");
        LayerDlgClick(m.Btn_Down);
        LayerDlgClick(m.Btn_Down);
        SendKeyEvent(m.Grid, VK_ESCAPE);
    });
    const size_t logStart = SilentLogText().size();
    Driver.Run([&] { Manager.Execute(""); });
    const std::string log = SilentLogText().substr(logStart);
    EXPECT_NE(log.find("Слой '0' нельзя удалить."), std::string::npos) << log;
    EXPECT_NE(log.find("Вы уверены, что хотите удалить слой 'C'?"), std::string::npos) << log;
    EXPECT_EQ(Names(), "0,A,B");
    EXPECT_TRUE(Picture.Modified);
}

TEST_F(LayerDlgs, RemovingTheOnlyLayerLeavesAnEmptyOne)
{
    while (Picture.LayerCount() > 1) Picture.RemoveLayer(Layer(Picture.LayerCount() - 1));
    // The fixture makes this layer fixed, and the remove button would be disabled for it.
    Layer(0)->CanRemove = true;
    Driver.Then<TFLayerManagerDlg>([&](TFLayerManagerDlg& m) {
        LayerDlgClick(m.Btn_Remove);
        SendKeyEvent(m.Grid, VK_ESCAPE);
    });
    Driver.Run([&] { Manager.Execute("0"); });
    // Asserted, since the next line reads layer 0 and needs it to exist.
    ASSERT_EQ(Picture.LayerCount(), 1);
    EXPECT_EQ(Layer(0)->NameStr, "");
}

TEST_F(LayerDlgs, ManagerChoosesAndSwitchesByCheckBoxes)
{
    struct TCase {
        const char* Name;
        std::function<void(TFLayerManagerDlg&)> Act;
        // Index of the layer expected back, or -1 for none. The double click on row 3 gives index
        // 2, "B"; the select button takes the row the manager starts on, "C", index 3.
        int Chosen;
    };
    const TCase cases[] = {
        {"double click", [](TFLayerManagerDlg& m) { LayerDlgDoubleClickCell(m, 0, 3); }, 2},
        {"select button on the start row", [](TFLayerManagerDlg& m) { LayerDlgClick(m.Btn_Select); }, 3},
        {"escape", [](TFLayerManagerDlg& m) { SendKeyEvent(m.Grid, VK_ESCAPE); }, -1},
        {"double click on the fixed layer does nothing",
         [](TFLayerManagerDlg& m) {
             LayerDlgDoubleClickCell(m, 0, 1);
             // Escape is sent only if the double click has not already closed the form. The step
             // thus ends the form either way, and a layer wrongly chosen would still show up in
             // the result.
             if (m.GetModalResult() == mrNone) SendKeyEvent(m.Grid, VK_ESCAPE);
         },
         -1},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        bool cancelShown = false, okShown = true;
        Driver.Then<TFLayerManagerDlg>([&](TFLayerManagerDlg& m) {
            cancelShown = m.Btn_Cancel->GetVisible();
            okShown = m.Btn_Ok->GetVisible();
            c.Act(m);
        });
        TLayer16* chosen = nullptr;
        Driver.Run([&] { chosen = Manager.SelectLayer("C"); });
        EXPECT_EQ(chosen, c.Chosen < 0 ? nullptr : Layer(c.Chosen));
        EXPECT_TRUE(cancelShown);
        EXPECT_FALSE(okShown);
    }

    // The switches' check boxes of the current row toggle; a frozen option leaves it alone.
    Layer(2)->EditOptions &= ~(1 << lePrintable);
    Driver.Then<TFLayerManagerDlg>([&](TFLayerManagerDlg& m) {
        // The manager starts on "A", so the first click only moves to row 3 and the second
        // switches "B" to invisible. The click in column 7 then falls on the current row, but the
        // printable bit has just been taken from its options, so the value stays.
        LayerDlgClickCell(m, 6, 3);
        LayerDlgClickCell(m, 6, 3);
        LayerDlgClickCell(m, 7, 3);
        SendKeyEvent(m.Grid, VK_ESCAPE);
    });
    Driver.Run([&] { Manager.Execute("A"); });
    EXPECT_FALSE(Layer(2)->GetVisible()) << "the first click chose the row, the second toggled";
    EXPECT_TRUE(Layer(2)->Printable);
    EXPECT_TRUE(Picture.Modified);
}

TEST_F(LayerDlgs, NoPictureDisablesTheManager)
{
    Manager.Picture = nullptr;
    // With no picture the call must come back at once: no driver runs here to close a form.
    Manager.Execute("A");
    EXPECT_EQ(Manager.SelectLayer("A"), nullptr);
    EXPECT_EQ(Manager.FindLayer("A"), nullptr);
    Manager.Picture = &Picture;
    EXPECT_EQ(Manager.FindLayer("B"), Layer(2));
    // Names are matched with regard to case.
    EXPECT_EQ(Manager.FindLayer("b"), nullptr);
}

} // namespace
