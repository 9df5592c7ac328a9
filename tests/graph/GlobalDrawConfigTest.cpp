// The engine's drawing configuration: its derived colours, the setters that clamp and the snap
// step under the right Alt key; and the engine's start-up.
#include <gtest/gtest.h>

#include "common/TestUtil.h"
#include "foundation/EmptyValues.h"
#include "foundation/ObjStream.h"
#include "graph/DMGraph.h"
#include "foundation/GlobalDrawConfig.h"
#include "graph/GraphObject.h"
#include "graph/LabelObjects.h"
#include "graph/Units.h"
#include "platform/gui/Forms.h"
#include "platform/gui/InputEvents.h"
#include "platform/gui/Messages.h"

TEST(GlobalDrawConfig, DerivedColours)
{
    ASSERT_NE(GlobalDrawConfig, nullptr);
    TGlobalDrawConfig c;
    TGlobalDrawConfig* saved = GlobalDrawConfig;
    GlobalDrawConfig = &c;
    EXPECT_EQ(c.GetLightGrayLevel(), 80);
    EXPECT_EQ(c.GetInactiveLevel(), 60);
    EXPECT_EQ(c.GetD_LightGrayLevel(), 255);
    // The grey follows the default level from the start.
    EXPECT_EQ(c.GetLightGrayColor(), RGB(202, 202, 202));
    struct Case {
        const char* what;
        TColor (*f)(TColor);
        TColor in, out;
    };
    const Case cases[] = {
        {"grey of black", GrayedColor, RGB(0, 0, 0), RGB(202, 202, 202)},
        {"grey of white", GrayedColor, RGB(255, 255, 255), RGB(255, 255, 255)},
        {"grey of red", GrayedColor, RGB(255, 0, 0), RGB(218, 218, 218)},
        {"inactive black", InactiveColor, RGB(0, 0, 0), RGB(152, 152, 152)},
        {"inactive pale yellow", InactiveColor, RGB(240, 240, 200), RGB(230, 230, 250)},
        {"inactive light grey stays", InactiveColor, RGB(240, 240, 240), RGB(240, 240, 240)},
        {"pale", PaleColor, RGB(10, 100, 200), RGB(190, 255, 255)},
        {"half pale", HalfPaleColor, RGB(10, 100, 200), RGB(110, 200, 255)},
    };
    for (const Case& k : cases) EXPECT_EQ(k.f(k.in), k.out) << k.what;
    GlobalDrawConfig = saved;
}

TEST(GlobalDrawConfig, SettersClamp)
{
    TGlobalDrawConfig c;
    c.SetD_LightGrayLevel(150);
    EXPECT_EQ(c.GetD_LightGrayLevel(), 100);
    EXPECT_EQ(c.GetLightGrayColor(), RGB(253, 253, 253));
    c.SetD_LightGrayLevel(255);  // back to the default level, not 100
    EXPECT_EQ(c.GetD_LightGrayLevel(), 255);
    EXPECT_EQ(c.GetLightGrayColor(), RGB(202, 202, 202));
    c.SetD_InactiveLevel(101);
    EXPECT_EQ(c.GetInactiveLevel(), 100);
    for (int v : {1, 0, -4}) {
        c.SetConSize(v);
        EXPECT_EQ(c.GetConSize(), 2) << v;
    }
    c.SetConSize(3);
    EXPECT_EQ(c.GetConSize(), 3);
    c.SetDefMonoColor(EmptyInt);
    EXPECT_EQ(c.GetDefMonoColor(), RGB(128, 128, 128));
    c.SetDefMonoColor(clRed);
    EXPECT_EQ(c.GetDefMonoColor(), clRed);
    int reloads = 0;
    static int* counter;
    counter = &reloads;
    c.OnThreadCursorChanged = [] { ++*counter; };
    c.SetThreadCursor(true);
    c.SetThreadCursor(false);
    EXPECT_EQ(reloads, 1);
}

TEST(GlobalDrawConfig, SnapStepWithTheRightAltKey)
{
    TGlobalDrawConfig c;
    EXPECT_TRUE(c.GetConnSupport());
    EXPECT_EQ(c.GetSnapStep(), 6);
    TForm form(nullptr);
    form.SetBounds(0, 0, 100, 80);
    form.Show();
    SendKeyTransition(&form, VK_LMENU, true, ssAlt);
    EXPECT_EQ(c.GetSnapStep(), 6) << "the left Alt key";
    SendKeyTransition(&form, VK_LMENU, false);
    SendKeyTransition(&form, VK_RMENU, true);
    EXPECT_TRUE(IsKeyHeld(VK_RMENU));
    EXPECT_EQ(c.GetSnapStep(), 1);
    SendKeyTransition(&form, VK_RMENU, false);
    EXPECT_EQ(c.GetSnapStep(), 6);
    c.SetConnSupport(false);
    EXPECT_EQ(c.GetSnapStep(), 0);
    c.DefaultAutoConnectDist = 9;
    c.SetConnSupport(true);
    EXPECT_EQ(c.GetSnapStep(), 9);
}

TEST(GraphUnits, StartUpRunsOnceAndRegistersTheClasses)
{
    TGlobalDrawConfig* config = GlobalDrawConfig;
    InitGraphUnits();  // nested: nothing made again, and a class registered again is accepted
    EXPECT_EQ(GlobalDrawConfig, config);
    EXPECT_NO_THROW(RegisterStreamClass<TLabelOwnedByGraphObject>());
    DoneGraphUnits();
    EXPECT_EQ(GlobalDrawConfig, config);
    EXPECT_EQ(DrawAreaLimit, 32000);
    EXPECT_EQ(DrawAreaHalfLimit, 16000);

    TObjectStream s;
    TDatMoveScaleObject m;
    m.SetMoveScaleIdStr("a");
    s.Put(m);
    s.SetPosition(0);
    auto back = s.Get();
    ASSERT_NE(dynamic_cast<TDatMoveScaleObject*>(back.get()), nullptr);
    EXPECT_EQ(static_cast<TDatMoveScaleObject*>(back.get())->GetMoveScaleIdStr(), "A");
}

TEST(GlobalDrawConfig, SettingsRecordRoundTrip)
{
    ASSERT_NE(DM_Graph, nullptr);
    TGlobalDrawConfig written;
    {
        TGlobalOverride<TGlobalDrawConfig> use(GlobalDrawConfig, &written);
        written.MaxSelectDist = 17;
        written.SetD_LightGrayLevel(40);
        written.Orto = true;
        written.GridColor = RGB(1, 2, 3);
        written.MinConnScale = 30;
        written.DefaultAutoConnectDist = 8;
        written.SetConnSupport(false);
        written.SetConSize(7);
        DM_Graph->SaveSettings();
    }
    TGlobalDrawConfig read;
    TGlobalOverride<TGlobalDrawConfig> use(GlobalDrawConfig, &read);
    DM_Graph->LoadSettings();
    EXPECT_EQ(read.MaxSelectDist, 17);
    EXPECT_EQ(read.GetD_LightGrayLevel(), 40);
    EXPECT_EQ(read.GetLightGrayColor(), RGB(101, 101, 101));
    EXPECT_TRUE(read.Orto);
    EXPECT_EQ(read.GridColor, RGB(1, 2, 3));
    EXPECT_EQ(read.GetConSize(), 7);
    EXPECT_EQ(read.MinConnScale, 2);  // always 2 after loading
    EXPECT_EQ(read.DefaultAutoConnectDist, 8);
    EXPECT_FALSE(read.GetConnSupport());
    EXPECT_EQ(read.GetSnapStep(), 0);
    EXPECT_TRUE(read.SelInWindow);
}
