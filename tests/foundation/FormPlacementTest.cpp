// Saving and restoring where forms and windowed controls stand, on a 1920 x 1080 desktop.
#include <memory>

#include <gtest/gtest.h>

#include "foundation/FileRoutines.h"
#include "foundation/Settings.h"
#include "platform/gui/Forms.h"
#include "platform/rtl/IniFiles.h"

namespace {

class FormPlacement : public testing::Test {
protected:
    void SetUp() override
    {
        if (!Screen) {
            InitPlatformGui();
            FOwnGui = true;
        }
        Screen->SetMonitorsForTest({{0, 0, 1920, 1080}});
        Form = std::make_unique<TForm>(nullptr);
        Form->SetName("F_Test");
        Form->SetBounds(100, 50, 600, 400);
        SettingsStore(1)->EraseSection("ControlSize\\F_Test");
    }
    void TearDown() override
    {
        Form.reset();
        SettingsStore(1)->EraseSection("ControlSize\\F_Test");
        Screen->SetMonitorsForTest({});
        if (FOwnGui) DonePlatformGui();
    }
    std::unique_ptr<TForm> Form;
    bool FOwnGui = false;
};

TEST_F(FormPlacement, SizeAndStateRoundTrip)
{
    SaveFormSize(Form.get(), 1);
    EXPECT_FALSE(SettingsReadBool("ControlSize\\F_Test", "Maximized", 1, true));
    EXPECT_EQ(SettingsReadInteger("ControlSize\\F_Test", "Width", 1, 0), 600);
    Form->SetBounds(0, 0, 200, 200);
    Form->SetPosition(poScreenCenter);
    RestoreFormSize(Form.get(), 1);
    EXPECT_EQ(Form->BoundsRect(), Bounds(100, 50, 600, 400));
    EXPECT_EQ(Form->GetPosition(), poDesigned);  // the saved place wins

    // Without size only the position comes back.
    Form->SetBounds(0, 0, 200, 200);
    RestoreFormBounds(Form.get(), false, 1);
    EXPECT_EQ(Form->BoundsRect(), Bounds(100, 50, 200, 200));
}

TEST_F(FormPlacement, AMaximisedFormKeepsItsNormalBounds)
{
    SaveFormSize(Form.get(), 1);
    Form->SetBounds(0, 0, 1920, 1080);
    Form->SetWindowState(wsMaximized);
    SaveFormSize(Form.get(), 1);
    EXPECT_TRUE(SettingsReadBool("ControlSize\\F_Test", "Maximized", 1, false));
    EXPECT_EQ(SettingsReadInteger("ControlSize\\F_Test", "Width", 1, 0), 600);

    Form->SetWindowState(wsNormal);
    Form->SetBounds(7, 8, 300, 200);
    Form->SetPosition(poScreenCenter);
    RestoreFormSize(Form.get(), 1);
    EXPECT_EQ(Form->GetWindowState(), wsMaximized);
    EXPECT_EQ(Form->GetPosition(), poDesigned);
    EXPECT_EQ(Form->BoundsRect(), Bounds(100, 50, 300, 200));  // only Left and Top move
}

TEST_F(FormPlacement, RestoringKeepsTheFormOnTheDesktopAndWithinItsConstraints)
{
    struct Case {
        int Left, Top, Width, Height;
        int MinWidth;
        TRect Expected;
    };
    const Case cases[] = {
        {5000, 50, 600, 400, 0, Bounds(1920 - 600, 50, 600, 400)},
        {-50, -20, 600, 400, 0, Bounds(-50, -20, 600, 400)},       // no other clipping
        {10, 2000, 600, 400, 0, Bounds(10, 1080 - 400, 600, 400)},
        {10, 10, 300, 400, 400, Bounds(10, 10, 400, 400)},         // the constraint wins
        {10, 10, 3000, 2000, 0, Bounds(10, 10, 1920, 1080)},       // at most the desktop
    };
    for (const auto& c : cases) {
        const std::string s = "ControlSize\\F_Test";
        SettingsWriteInteger(c.Left, s, "Left", 1);
        SettingsWriteInteger(c.Top, s, "Top", 1);
        SettingsWriteInteger(c.Width, s, "Width", 1);
        SettingsWriteInteger(c.Height, s, "Height", 1);
        Form->GetConstraints()->SetMinWidth(c.MinWidth);
        Form->SetBounds(0, 0, 100, 100);
        RestoreFormSize(Form.get(), 1);
        EXPECT_EQ(Form->BoundsRect(), c.Expected) << c.Left << "," << c.Top;
    }
}

TEST_F(FormPlacement, NothingSavedLeavesTheFormAlone)
{
    Form->SetPosition(poScreenCenter);
    RestoreFormSize(Form.get(), 1);
    EXPECT_EQ(Form->BoundsRect(), Bounds(100, 50, 600, 400));
    EXPECT_EQ(Form->GetPosition(), poScreenCenter);
    RestoreFormPosition(Form.get(), 1);
    EXPECT_EQ(Form->GetPosition(), poScreenCenter);
}

TEST_F(FormPlacement, PositionOnly)
{
    SaveFormPosition(Form.get(), 1);
    EXPECT_FALSE(SettingsStore(1)->ValueExists("ControlSize\\F_Test", "Width"));
    Form->SetBounds(0, 0, 300, 300);
    RestoreFormPosition(Form.get(), 1);
    EXPECT_EQ(Form->BoundsRect(), Bounds(100, 50, 300, 300));
    EXPECT_EQ(Form->GetPosition(), poDesigned);

    SettingsWriteInteger(3000, "ControlSize\\F_Test", "Left", 1);
    RestoreFormPosition(Form.get(), 1);
    EXPECT_EQ(Form->GetLeft(), 1920 - 300);

    // A child control keeps its place under a name of the caller's choice.
    TWinControl child(nullptr);
    child.SetBounds(11, 12, 50, 60);
    SaveFormSizeByName(&child, "F_Test", 1);
    child.SetBounds(0, 0, 1, 1);
    RestoreFormSizeByName(&child, "F_Test", true, 1);
    EXPECT_EQ(child.BoundsRect(), Bounds(11, 12, 50, 60));
}

TEST_F(FormPlacement, FormsOfControlsDockingAndMonitors)
{
    TWinControl panel(nullptr);
    panel.SetBounds(0, 0, 300, 200);
    static_cast<TControl&>(panel).SetParent(Form.get());
    TWinControl inner(nullptr);
    static_cast<TControl&>(inner).SetParent(&panel);
    EXPECT_EQ(ParentForm(&inner), Form.get());
    EXPECT_EQ(ParentForm(Form.get()), Form.get());
    TWinControl loose(nullptr);
    EXPECT_EQ(ParentForm(&loose), nullptr);
    EXPECT_EQ(ParentForm(nullptr), nullptr);

    TForm docked(nullptr);
    docked.SetWindowState(wsMaximized);
    DockFormInto(&docked, &panel, false);
    EXPECT_EQ(docked.GetParent(), &panel);
    EXPECT_EQ(docked.GetBorderStyle(), bsNone);
    EXPECT_EQ(docked.GetBorderIcons(), 0);
    EXPECT_EQ(docked.GetWindowState(), wsNormal);
    EXPECT_EQ(docked.GetAlign(), alClient);
    EXPECT_EQ(docked.BoundsRect(), panel.GetClientRect());
    static_cast<TControl&>(docked).SetParent(nullptr);
    static_cast<TControl&>(inner).SetParent(nullptr);
    static_cast<TControl&>(panel).SetParent(nullptr);

    Screen->SetMonitorsForTest({{0, 0, 1920, 1080}, {1920, 0, 3200, 1024}});
    EXPECT_EQ(MinMonitorWidth(), 1280);
}

TEST_F(FormPlacement, ShowAndFocusAControl)
{
    EXPECT_FALSE(ShowControlPages(nullptr));
    EXPECT_FALSE(ShowAndFocusControl(nullptr));
    TWinControl edit(nullptr);
    edit.SetTabStop(true);
    static_cast<TControl&>(edit).SetParent(Form.get());
    Form->Show();
    EXPECT_TRUE(ShowAndFocusControl(&edit));
    EXPECT_TRUE(edit.Focused());
    Form->Hide();
    static_cast<TControl&>(edit).SetParent(nullptr);
}

}  // namespace
