// Dockable tool bars on a form: rows in the dock lists of each side, floating and docking
// again by property, by double click and by dragging with real mouse input, the outlines of a
// drag, and the state kept between runs.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "common/TestUtil.h"
#include "controls/DTDlist.h"
#include "controls/DToolBar.h"
#include "platform/gui/Bars.h"
#include "platform/gui/Edits.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Overlay.h"
#include "platform/rtl/Registry.h"

namespace {

class TF_DockTest : public TForm {
public:
    using TForm::TForm;
};

struct TDockBarsTest : testing::Test {
    std::unique_ptr<TF_DockTest> Form;
    std::string Store;

    void SetUp() override
    {
        Store = std::string("DockTest_") + testing::UnitTest::GetInstance()->current_test_info()->name() + ".INI";
        ClearScreenOutlines();
    }
    void TearDown() override { Form.reset(); }

    void MakeForm()
    {
        Form = std::make_unique<TF_DockTest>(nullptr);
        Form->SetClientSize(600, 400);
        Form->SetColor(clAppWorkSpace);
    }
    // A bar of n buttons that do not touch, 23 by 22 pixels.
    TDToolbar* AddBar(const std::string& name, int buttons, TDockStatus status = dsTop)
    {
        auto* bar = new TDToolbar(Form.get());
        bar->SetName(name);
        bar->GetOptions()->SetSaveFile(Store);
        bar->SetDockStatus(status);
        bar->SetParent(Form.get());
        for (int i = 0; i < buttons; ++i) {
            auto* b = new TPanel(Form.get());
            b->SetBounds(i * 30, 0, 23, 22);
            b->SetColor(i % 2 ? clTeal : clNavy);
            b->SetParentColor(false);
            b->SetParent(bar);
        }
        return bar;
    }
    void Show()
    {
        Form->Show();
        Application->ProcessMessages();
    }
    static int Row(TDToolbar* bar)
    {
        TMDocklist* l = bar->CurrentList();
        const int i = l->FindDockItem(bar);
        return i < 0 ? 0 : l->Item(i)->Row;
    }
    static void Drag(TDToolbar* bar, TPoint from, TPoint toScreen)
    {
        MouseInput(bar, WM_LBUTTONDOWN, from, ssLeft);
        MouseInput(bar, WM_MOUSEMOVE, bar->ScreenToClient(toScreen), ssLeft);
        MouseInput(bar, WM_LBUTTONUP, bar->ScreenToClient(toScreen), 0);
    }
};

TEST(DockStoreName, NamedAfterTheProgramFile)
{
    struct {
        const char* File;
        const char* Store;
    } cases[] = {
        {"C:\\PROG\\PROG.EXE", "PROG.INI"},
        {"/opt/hv/hv", "hv.INI"},     // Linux program files have no extension
        {"program.exe", "program.exe.INI"},
        {"/x/SETUPEXE.bin", "SETUPINI"}, // from the first upper-case "EXE" on
    };
    for (const auto& c : cases) EXPECT_EQ(DockStoreNameFor(c.File), c.Store) << c.File;
}

TEST_F(TDockBarsTest, ShapesAndDockedRectanglesOfAToolBar)
{
    MakeForm();
    TDToolbar* empty = AddBar("Empty", 0);
    TDToolbar* three = AddBar("Three", 3);
    TDToolbar* joined = AddBar("Joined", 0);
    // A loose control and two touching ones.
    for (int x : {0, 40, 62}) {
        auto* b = new TPanel(Form.get());
        b->SetBounds(x, 0, 23, 22);
        b->SetParent(joined);
    }
    Show();
    ASSERT_EQ(empty->Shapes().size(), 1u);
    EXPECT_EQ(empty->Shapes()[0].Width, 25);
    EXPECT_EQ(empty->Shapes()[0].Height, 25);
    EXPECT_EQ(empty->HorzRect().Width(), 6 + 25 + 1) << "LRSpace + ControlHeight + 1";

    ASSERT_EQ(three->Shapes().size(), 3u) << "one row, rows of two and one, one column";
    EXPECT_EQ(three->Shapes()[0].Width, 91);
    EXPECT_EQ(three->Shapes()[0].Height, 32);
    EXPECT_EQ(three->Shapes()[2].Width, 35);
    EXPECT_EQ(three->Shapes()[2].Height, 88);
    EXPECT_EQ(three->HorzRect().Width(), 91);
    EXPECT_EQ(three->HorzRect().Height(), 33);
    EXPECT_EQ(three->VertRect().Width(), 25 + 12);

    ASSERT_EQ(joined->BarItems().size(), 3u);
    EXPECT_FALSE(joined->BarItems()[1].JoinedPrev);
    EXPECT_TRUE(joined->BarItems()[2].JoinedPrev);
    ASSERT_EQ(joined->Shapes().size(), 3u);
    // Two a row: the break would fall inside the pair, so the pair moves down as a whole.
    EXPECT_EQ(joined->Shapes()[1].Height, 60);
    EXPECT_EQ(joined->Shapes()[1].Width, 57);
    // One a row: the pair's rows follow each other without a gap.
    EXPECT_EQ(joined->Shapes()[2].Height, 4 + 24 + 4 + 24 + 24 + 4);
}

TEST_F(TDockBarsTest, BarsDockInRowsOnEachSideFloatAndDockAgain)
{
    MakeForm();
    TDToolbar* a = AddBar("BarA", 3);
    TDToolbar* b = AddBar("BarB", 2);
    TDToolbar* c = AddBar("BarC", 2, dsLeft);
    TDToolbar* d = AddBar("BarD", 4, dsBottom);
    Show();
    TMDocklist* top = a->DockList(dsTop);
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(a->GetParent(), top);
    EXPECT_EQ(Row(a), 1);
    EXPECT_EQ(Row(b), 1) << "bars at the same place share a row";
    // The later one at the same place goes in front; the two share one border's width.
    EXPECT_EQ(b->GetLeft(), 0);
    EXPECT_EQ(a->GetLeft(), b->GetLeft() + b->GetWidth() - 2);
    EXPECT_EQ(top->GetHeight(), 33 - 2);
    EXPECT_EQ(c->GetParent(), a->DockList(dsLeft));
    EXPECT_EQ(c->GetWidth(), 25 + 2 * 6);
    EXPECT_EQ(d->GetParent(), a->DockList(dsBottom));
    EXPECT_EQ(a->DockList(dsBottom)->GetTop() + a->DockList(dsBottom)->GetHeight(), Form->ClientHeight());

    std::vector<std::string> events;
    b->OnChangingStatus = [&](TObject*, TDockStatus s) { events.push_back("changing " + std::to_string(s)); };
    b->OnChangeStatus = [&](TObject*, TDockStatus s) { events.push_back("changed " + std::to_string(s)); };
    b->SetDockStatus(dsRight);
    EXPECT_EQ(b->GetParent(), a->DockList(dsRight));
    EXPECT_EQ(top->FindDockItem(b), -1);
    EXPECT_EQ(events, (std::vector<std::string>{"changing 0", "changed 0"})) << "both get the status before";

    b->SetDockStatus(dsFloat);
    EXPECT_EQ(b->GetParent(), nullptr) << "a window of its own";
    EXPECT_EQ(a->DockList(dsRight)->ItemCount(), 0);
    EXPECT_EQ(b->LastDockedStatus, dsRight);
    EXPECT_EQ(b->FloatIndex, 1) << "the middle one of a row and a column";
    const TRect fr = b->BoundsRect();
    const int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
    EXPECT_EQ(fr, Bounds((sw - fr.Width()) / 2, (sh - fr.Height()) / 2, fr.Width(), fr.Height()))
        << "first placed in the middle of the screen";

    // A double click docks it back where it last docked.
    MouseInput(b, WM_LBUTTONDBLCLK, {20, 20}, ssLeft | ssDouble);
    MouseInput(b, WM_LBUTTONUP, {20, 20}, 0);
    EXPECT_EQ(b->GetDockStatus(), dsRight);
    EXPECT_EQ(b->GetParent(), a->DockList(dsRight));
    EXPECT_EQ(a->DockList(dsRight)->FindDockItem(b), 0);
    EXPECT_TRUE(ScreenOutlines().empty());
}

TEST_F(TDockBarsTest, DraggingDrawsOutlinesAndDocksInANewRow)
{
    MakeForm();
    TDToolbar* a = AddBar("BarA", 3);
    TDToolbar* b = AddBar("BarB", 2);
    Show();
    TMDocklist* top = a->DockList(dsTop);
    ASSERT_EQ(Row(b), 1);

    // Pressing draws a thin outline around the bar; the same outline again would remove it.
    MouseInput(b, WM_LBUTTONDOWN, {5, 5}, ssLeft);
    ASSERT_EQ(ScreenOutlines().size(), 1u);
    EXPECT_EQ(ScreenOutlines()[0].Width, 1);
    const TPoint bo = b->ClientOrigin();
    // The etched border of the bar stays outside the outline.
    EXPECT_EQ(ScreenOutlines()[0].Rect, Bounds(bo.X + 1, bo.Y + 1, b->GetWidth() - 2, b->GetHeight() - 2));
    // Away from the sides the outline is the floating shape, drawn thick.
    const TPoint mid = Form->ClientToScreen({300, 200});
    MouseInput(b, WM_MOUSEMOVE, b->ScreenToClient(mid), ssLeft);
    ASSERT_EQ(ScreenOutlines().size(), 1u) << "the old outline was erased";
    EXPECT_EQ(ScreenOutlines()[0].Width, GetSystemMetrics(SM_CXFRAME) - 1);
    EXPECT_EQ(ScreenOutlines()[0].Rect.Width(), b->FloatRect().Width());
    // Back over the top list, 30 pixels lower: a second row.
    const TPoint below = top->ClientToScreen({b->GetLeft() + 5, 35});
    MouseInput(b, WM_MOUSEMOVE, b->ScreenToClient(below), ssLeft);
    EXPECT_EQ(ScreenOutlines()[0].Width, 1);
    MouseInput(b, WM_LBUTTONUP, b->ScreenToClient(below), 0);
    EXPECT_TRUE(ScreenOutlines().empty());
    EXPECT_EQ(b->GetDockStatus(), dsTop);
    EXPECT_EQ(Row(b), 2);
    EXPECT_EQ(b->GetTop(), 33 - 2);
    EXPECT_EQ(top->GetHeight(), 2 * (33 - 2));

    // Dropped close to the first row's start, it joins that row again.
    Drag(b, {5, 5}, top->ClientToScreen({300, 5 + 3}));
    EXPECT_EQ(Row(b), 1);
    EXPECT_EQ(top->GetHeight(), 33 - 2);

    // Dragged to the open form it floats; a right click cancels a drag.
    Drag(b, {5, 5}, mid);
    EXPECT_EQ(b->GetDockStatus(), dsFloat);
    EXPECT_EQ(b->LastDockedStatus, dsTop);
    const TRect floating = b->BoundsRect();
    MouseInput(b, WM_LBUTTONDOWN, {30, 30}, ssLeft);
    MouseInput(b, WM_MOUSEMOVE, {130, 30}, ssLeft);
    MouseInput(b, WM_RBUTTONDOWN, {130, 30}, ssRight);
    MouseInput(b, WM_LBUTTONUP, {130, 30}, 0);
    EXPECT_TRUE(ScreenOutlines().empty());
    EXPECT_EQ(b->BoundsRect(), floating) << "cancelled";

    // Without the side allowed the bar floats rather than docks there.
    a->GetOptions()->DockOptions &= ~DockOption(doAllowLeft);
    Drag(a, {5, 5}, a->DockList(dsLeft)->ClientToScreen({0, 150}));
    EXPECT_EQ(a->GetDockStatus(), dsFloat);
}

TEST_F(TDockBarsTest, StateIsWrittenAndReadBack)
{
    MakeForm();
    AddBar("BarA", 3);
    TDToolbar* b = AddBar("BarB", 2);
    TDToolbar* c = AddBar("BarC", 2);
    Show();
    b->SetDockStatus(dsBottom);
    Drag(c, {5, 5}, c->DockList(dsTop)->ClientToScreen({40, 36}));
    ASSERT_EQ(Row(c), 2);
    const TRect cBounds = c->BoundsRect();
    const std::string secB = b->SectionName();
    Form.reset();

    EXPECT_EQ(TRegIniFile(Store).ReadString(secB, "Status", ""), "2");

    MakeForm();
    AddBar("BarA", 3);
    b = AddBar("BarB", 2);
    c = AddBar("BarC", 2);
    Show();
    EXPECT_EQ(b->GetDockStatus(), dsBottom);
    EXPECT_EQ(b->GetParent(), b->DockList(dsBottom));
    EXPECT_EQ(c->GetDockStatus(), dsTop);
    EXPECT_EQ(Row(c), 2);
    EXPECT_EQ(c->BoundsRect(), cBounds);
}

TEST_F(TDockBarsTest, FloatingBarKeepsItsVisibilityInTheStore)
{
    MakeForm();
    TDToolbar* a = AddBar("BarA", 2);
    TDToolbar* b = AddBar("BarB", 2);
    Show();
    a->SetDockStatus(dsFloat);
    b->SetDockStatus(dsFloat);
    b->Hide();
    const std::string sa = a->SectionName(), sb = b->SectionName();
    Form.reset();
    {
        TRegIniFile ini(Store);
        EXPECT_EQ(ini.ReadString(sa, "Visible", ""), "1") << "destroyed before its form hid it";
        EXPECT_EQ(ini.ReadString(sb, "Visible", ""), "0");
    }
    MakeForm();
    a = AddBar("BarA", 2);
    Show();
    EXPECT_EQ(a->GetDockStatus(), dsFloat);
    EXPECT_TRUE(a->GetVisible());
    TDToolbar::ShowFloatingBars(Form.get(), false);
    EXPECT_FALSE(a->GetVisible());
    Form.reset();
    TRegIniFile ini(Store);
    EXPECT_EQ(ini.ReadString(sa, "Visible", ""), "1") << "hidden with its form: its own visibility";
}

TEST_F(TDockBarsTest, FloatingBarsHideAndShowWithTheirForm)
{
    MakeForm();
    int hides = 0, shows = 0;
    Form->OnHide = [&](TObject*) { ++hides; };
    Form->OnShow = [&](TObject*) { ++shows; };
    TDToolbar* a = AddBar("BarA", 2);
    TDToolbar* b = AddBar("BarB", 2);
    TDToolbar* c = AddBar("BarC", 2);
    Show();
    a->SetDockStatus(dsFloat);
    b->SetDockStatus(dsFloat);
    b->Hide();
    Form->Hide();
    Application->ProcessMessages();
    EXPECT_FALSE(a->GetVisible()) << "a floating bar hides with its form";
    EXPECT_TRUE(c->GetVisible()) << "a docked one is the form's own child";
    EXPECT_EQ(hides, 1) << "the form's own handler still runs";
    Form->Show();
    Application->ProcessMessages();
    EXPECT_TRUE(a->GetVisible()) << "and comes back with it";
    EXPECT_FALSE(b->GetVisible()) << "a bar the user closed stays closed";
    EXPECT_EQ(shows, 2);
    // The hook goes with the bar that set it; another bar of the form takes it over.
    delete a;
    c->SetDockStatus(dsFloat);
    Form->Hide();
    EXPECT_FALSE(c->GetVisible());
    Form->Show();
    EXPECT_TRUE(c->GetVisible());
    EXPECT_EQ(hides, 2);
}

TEST_F(TDockBarsTest, FocusStaysWithItsControlAcrossAStatusChange)
{
    MakeForm();
    TDToolbar* bar = AddBar("Bar", 1);
    auto* edit = new TEdit(Form.get());
    edit->SetBounds(40, 0, 80, 22);
    edit->SetParent(bar);
    Show();
    edit->SetFocus();
    Application->ProcessMessages();
    ASSERT_EQ(Form->GetActiveControl(), edit);
    // The bar hides while it moves to another side; its control keeps the focus.
    bar->SetDockStatus(dsLeft);
    Application->ProcessMessages();
    EXPECT_EQ(Form->GetActiveControl(), edit);
    EXPECT_TRUE(edit->Focused());
}

TEST_F(TDockBarsTest, DockWindowWidthWrittenAndReadUnderOneName)
{
    MakeForm();
    TDToolbar* w = AddBar("Window", 0, dsLeft);
    w->SetToolBarType(ttDockWindow);
    w->SetBounds(0, 0, 120, 200);
    {
        TRegIniFile ini(Store);
        ini.WriteInteger(TF_DockTest(nullptr).ClassName() + ".Window", "DockWidth", 150);
    }
    Show();
    EXPECT_EQ(w->VertRect().Width(), 150);
    const std::string sec = w->SectionName();
    Form.reset();
    TRegIniFile ini(Store);
    EXPECT_EQ(ini.ReadString(sec, "DockWidth", ""), "150");
    EXPECT_EQ(ini.ReadString(sec, "DockWidht", "none"), "none");
}

TEST_F(TDockBarsTest, ScreenshotOfDockedBars)
{
    MakeForm();
    TDToolbar* a = AddBar("BarA", 2);
    // The bar manager's buttons on a dockable bar: a glyph, a caption and a drop-down.
    auto* manager = new TdxBarManager(Form.get());
    TdxBar* standard = manager->AddBar("Standard");
    for (const char* caption : {"", "Pipes", "Zoom"}) {
        auto* button = new TdxBarButton(Form.get(), manager);
        button->Caption = caption;
        if (!*caption) {
            TBitmap* g = button->GetGlyph();
            g->SetSize(16, 16);
            g->GetCanvas()->Brush->SetColor(clFuchsia);
            g->GetCanvas()->FillRect(Rect(0, 0, 16, 16));
            g->GetCanvas()->Brush->SetColor(clRed);
            g->GetCanvas()->Ellipse(2, 2, 14, 14);
        }
        if (std::string(caption) == "Zoom") button->SetButtonStyle(bsDropDown);
        standard->ItemLinks()->Add()->SetItem(button);
    }
    standard->ItemLinks()->Items(1)->SetBeginGroup(true);
    TdxBarControl* shown = standard->CreateControl(a);
    shown->SetBounds(70, 0, shown->GetWidth(), shown->GetHeight());
    TDToolbar* b = AddBar("BarB", 3);
    AddBar("BarC", 3, dsLeft);
    AddBar("BarD", 6, dsBottom);
    Show();
    Drag(b, {5, 5}, b->DockList(dsTop)->ClientToScreen({60, 36}));
    Application->ProcessMessages();
    TBitmap shot;
    Form->PaintTo(shot);
    shot.SaveToFile(ScreenshotPath("docked-tool-bars.png"));
    EXPECT_EQ(shot.GetWidth(), 600);
    const TPoint p = b->ClientToScreen({0, 0});
    const TPoint f = Form->ClientToScreen({0, 0});
    EXPECT_GT(CountColor(shot, Bounds(p.X - f.X, p.Y - f.Y, b->GetWidth(), b->GetHeight()), clNavy), 100)
        << "the bar's controls are drawn in its second row";

    // Floating: a window with a frame, a caption band with its close box, and the controls.
    b->GetOptions()->GetFloatOptions()->SetCaption("Pipes");
    b->SetDockStatus(dsFloat);
    TBitmap floating;
    b->PaintTo(floating);
    floating.SaveToFile(ScreenshotPath("floating-tool-bar.png"));
    const int fw = b->FrameWidth();
    const TRect band = Rect(fw, fw, b->GetWidth() - fw, fw + b->CaptionHeight());
    EXPECT_GT(CountColor(floating, band, ColorToRGB(clActiveCaption)), 20);
    EXPECT_GT(CountColor(floating, Rect(0, fw + b->CaptionHeight(), b->GetWidth(), b->GetHeight()), clNavy), 100);

    // The old look closes the window by a box at the left of the band, holding a dash.
    b->SetStyle(tsWin31);
    TBitmap old;
    b->PaintTo(old);
    old.SaveToFile(ScreenshotPath("floating-tool-bar-old-look.png"));
    const int ch = b->CaptionHeight();
    const TRect box = Bounds(fw, fw, ch, ch);
    EXPECT_GT(CountColor(old, box, ColorToRGB(clBtnFace)), ch * ch / 3);
    EXPECT_GT(CountColor(old, box, ColorToRGB(clWhite)), 2) << "the dash";
    EXPECT_GT(CountColor(old, box, ColorToRGB(clBlack)), 2);
    b->SetStyle(tsAutoDetect);
}

TEST_F(TDockBarsTest, FloatingBarSizesBetweenItsShapesAndClosesByItsBox)
{
    MakeForm();
    TDToolbar* bar = AddBar("Three", 3);
    Show();
    bar->SetDockStatus(dsFloat);
    ASSERT_EQ(bar->Shapes().size(), 3u);
    ASSERT_EQ(bar->FloatIndex, 1);
    const int fw = bar->FrameWidth(), extra = 2 * fw + bar->CaptionHeight() + 1;
    EXPECT_EQ(bar->GetHeight(), bar->Shapes()[1].Height + extra);

    // The bottom edge sizes: dragged below every shape, the bar takes the tallest one.
    const int h = bar->GetHeight();
    MouseInput(bar, WM_MOUSEMOVE, {20, h - 2}, 0);
    EXPECT_EQ(bar->GetCursor(), crSizeNS);
    MouseInput(bar, WM_LBUTTONDOWN, {20, h - 2}, ssLeft);
    MouseInput(bar, WM_MOUSEMOVE, {20, h + 40}, ssLeft);
    ASSERT_EQ(ScreenOutlines().size(), 1u);
    EXPECT_EQ(ScreenOutlines()[0].Rect.Height(), bar->Shapes()[2].Height + extra);
    MouseInput(bar, WM_LBUTTONUP, {20, h + 40}, 0);
    EXPECT_EQ(bar->GetDockStatus(), dsFloat);
    EXPECT_EQ(bar->FloatIndex, 2) << "past the last shape is the last one";
    EXPECT_EQ(bar->GetHeight(), bar->Shapes()[2].Height + extra);
    EXPECT_EQ(bar->GetWidth(), bar->Shapes()[2].Width + 2 * fw);

    // The right edge: counted from the narrow end, the first shape wider than the dragged width.
    const int w = bar->GetWidth();
    MouseInput(bar, WM_MOUSEMOVE, {w - 2, 40}, 0);
    EXPECT_EQ(bar->GetCursor(), crSizeWE);
    MouseInput(bar, WM_LBUTTONDOWN, {w - 2, 40}, ssLeft);
    MouseInput(bar, WM_MOUSEMOVE, {w + 8, 40}, ssLeft);
    MouseInput(bar, WM_LBUTTONUP, {w + 8, 40}, 0);
    EXPECT_EQ(bar->FloatIndex, 1);
    EXPECT_EQ(bar->GetHeight(), bar->Shapes()[1].Height + extra);
    EXPECT_EQ(bar->GetWidth(), bar->Shapes()[1].Width + 2 * fw);

    // A click released in the close box hides the bar; released outside, nothing.
    MouseInput(bar, WM_MOUSEMOVE, {20, 20}, 0);
    const TPoint close{bar->GetWidth() - fw - 1 - bar->CaptionHeight() / 2, fw + bar->CaptionHeight() / 2};
    MouseInput(bar, WM_LBUTTONDOWN, close, ssLeft);
    MouseInput(bar, WM_LBUTTONUP, {5, bar->GetHeight() / 2}, 0);
    EXPECT_TRUE(bar->GetVisible());
    MouseInput(bar, WM_LBUTTONDOWN, close, ssLeft);
    MouseInput(bar, WM_LBUTTONUP, close, 0);
    EXPECT_FALSE(bar->GetVisible());
    EXPECT_TRUE(ScreenOutlines().empty());
}

TEST_F(TDockBarsTest, InitAndSaveEventsSeeTheState)
{
    MakeForm();
    TDToolbar* bar = AddBar("BarA", 2);
    bar->OnInitBar = [](TObject*, TDockStatus& status, TDockStatus& last, int&, int& top, int&, int&, int& index,
                        int& left, int&, int&, int&) {
        status = dsFloat;
        last = dsBottom;
        index = 0;
        left = 40;
        top = 0;
    };
    int saved = -1;
    bar->OnSaveBar = [&](TObject*, TDockStatus status, TDockStatus, int, int, int, int, int index, int left, int,
                         int, int) { saved = status * 1000 + index * 100 + left; };
    Show();
    EXPECT_EQ(bar->GetDockStatus(), dsFloat);
    EXPECT_EQ(bar->LastDockedStatus, dsBottom);
    EXPECT_EQ(bar->FloatRect().Left, 40);
    EXPECT_EQ(bar->FloatRect().Width(), bar->Shapes()[0].Width + 2 * bar->FrameWidth()) << "the chosen shape";
    MouseInput(bar, WM_LBUTTONDBLCLK, {20, 20}, ssLeft | ssDouble);
    EXPECT_EQ(bar->GetDockStatus(), dsBottom) << "the double click docks on the last docked side";
    EXPECT_EQ(bar->GetParent(), bar->DockList(dsBottom));
    Form.reset();
    EXPECT_EQ(saved, dsBottom * 1000 + 0 * 100 + 40);
}

TEST_F(TDockBarsTest, WithoutSavePosNothingIsReadOrWritten)
{
    {
        TRegIniFile ini(Store);
        ini.WriteInteger(TF_DockTest(nullptr).ClassName() + ".Window", "FloatIndex", 0);
        ini.WriteInteger(TF_DockTest(nullptr).ClassName() + ".Window", "Status", dsRight);
    }
    MakeForm();
    TDToolbar* w = AddBar("Window", 0);
    w->GetOptions()->SavePos = false;
    w->SetToolBarType(ttDockWindow);
    w->SetBounds(0, 0, 120, 40);
    // Hidden, it keeps the rectangles it was given (a docked dock window fills its row).
    w->SetVisible(false);
    Show();
    EXPECT_EQ(w->GetDockStatus(), dsTop) << "the stored status is not read";
    EXPECT_EQ(w->HorzRect().Width(), 80) << "twice the height";
    EXPECT_EQ(w->VertRect().Height(), 80);
    EXPECT_EQ(w->VertRect().Width(), 40);
    const std::string sec = w->SectionName();
    w->SetDockStatus(dsLeft);
    Form.reset();
    EXPECT_EQ(TRegIniFile(Store).ReadString(sec, "Status", ""), "3") << "nothing written";
}

TEST_F(TDockBarsTest, DockWindowsShareTheirRowInProportion)
{
    MakeForm();
    TDToolbar* small = AddBar("Small", 0, dsBottom);
    TDToolbar* large = AddBar("Large", 0, dsFloat);
    for (TDToolbar* w : {small, large}) {
        w->GetOptions()->SavePos = false;
        w->SetToolBarType(ttDockWindow);
    }
    small->SetBounds(0, 0, 100, 40);
    large->SetBounds(0, 0, 100, 80);
    Show();
    // Large docks beside Small, which alone had taken the whole row: Small gives up what
    // Large needs, and Large gives the splitter between them the frame width.
    const int needed = large->HorzRect().Width();
    large->SetDockStatus(dsBottom);
    TMDocklist* bottom = small->DockList(dsBottom);
    ASSERT_EQ(Row(small), Row(large));
    const int fw = GetSystemMetrics(SM_CXFRAME);
    EXPECT_EQ(small->GetLeft(), -2);
    EXPECT_EQ(large->GetWidth(), needed - fw);
    EXPECT_EQ(large->GetLeft() + large->GetWidth(), bottom->ClientWidth() + 2) << "the row is filled";
    // A wider form: the free space goes to the dock windows in proportion to their lengths.
    const int smallLen = small->GetWidth(), largeLen = large->GetWidth();
    Form->SetClientSize(700, 400);
    Application->ProcessMessages();
    const int smallShare = static_cast<int>(std::nearbyint(double(smallLen) / (smallLen + largeLen) * 100));
    EXPECT_EQ(small->GetWidth(), smallLen + smallShare);
    EXPECT_EQ(large->GetWidth(), largeLen + 100 - smallShare);
    EXPECT_EQ(large->GetLeft() + large->GetWidth(), bottom->ClientWidth() + 2);
}

} // namespace
