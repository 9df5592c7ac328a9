// The drawing window's companions: the scroll bars that follow it without echo, the zoom
// pull-down with its fifteen buttons, and the resource menus whose items send their commands
// to the focused control.
#include <cmath>
#include <string>
#include <vector>

#include "DrawWndFixture16.h"
#include "TestObjects16.h"
#include "common/TestUtil.h"
#include "drawing16/BasgrobjShapes.h"
#include "drawing16/FGrHvObjRes.h"
#include "drawing16/FZoomPullDown.h"
#include "drawing16/GraphClipBoard16.h"
#include "drawing16/GrobjScrollBar.h"
#include "platform/gui/Buttons.h"
#include "platform/gui/Edits.h"
#include "platform/gui/Graphics.h"
#include "platform/gui/StdCtrls.h"

namespace {

// A control that records the commands it receives, like a data table does.
class ZoomScrollCommandProbe : public TEdit {
public:
    using TEdit::TEdit;
    std::vector<uint32_t> Commands;
    void Dispatch(TMessage& m) override
    {
        if (m.Msg >= 4040 && m.Msg <= 4092) Commands.push_back(m.Msg);
        TEdit::Dispatch(m);
    }
};

} // namespace

class ZoomScroll16 : public DrawWnd16Fixture {
protected:
    void SetUp() override
    {
        DrawWnd16Fixture::SetUp();
        RegisterTestObjects16();
    }
    void TearDown() override
    {
        FreeZoomPullDown();
        DrawWnd16Fixture::TearDown();
    }
    // A bar of the kind, bound to the window as the drawings windows bind theirs.
    TDrawWndScrollBar16* Bar(TScrollBarKind kind)
    {
        auto* bar = new TDrawWndScrollBar16(Form.get());
        bar->SetParent(Form.get());
        bar->SetKind(kind);
        if (kind == sbVertical) bar->SetBounds(402, 0, 16, 300);
        else bar->SetBounds(0, 302, 400, 16);
        bar->SetDrawWnd(Wnd);
        bar->OnChange = [this](TObject*) { ++BarChanges; };
        (kind == sbVertical ? Wnd->OnVPosChange : Wnd->OnHPosChange) = [bar](TObject*, int32_t pos) {
            bar->SetScrollPos(pos);
        };
        return bar;
    }
    int BarChanges = 0;
};

TEST_F(ZoomScroll16, ScrollBarAndWindowMoveEachOtherWithoutEcho)
{
    // Zoomed in, so that both axes scroll.
    Wnd->SetScale(0.25);
    for (TScrollBarKind kind : {sbHorizontal, sbVertical}) {
        SCOPED_TRACE(kind == sbVertical ? "vertical" : "horizontal");
        TDrawWndScrollBar16* bar = Bar(kind);
        const bool vertical = kind == sbVertical;
        const int32_t& pos = vertical ? Wnd->YPos : Wnd->XPos;
        const double R = vertical ? Wnd->YRange : Wnd->XRange;
        EXPECT_EQ(bar->GetMax(), 32000);
        BarChanges = 0;

        // The window scrolls: the bar follows without a change event or a scroll back.
        if (vertical) Wnd->ScrollTo(Wnd->XPos, 1000);
        else Wnd->ScrollTo(1000, Wnd->YPos);
        EXPECT_EQ(pos, 1000);
        EXPECT_EQ(bar->GetPosition(), std::lround(32000 * 1000 / R));
        EXPECT_EQ(BarChanges, 0);
        EXPECT_EQ(bar->Syncing, false);

        // The user steps the bar: the window scrolls once, and its news does not come back.
        const int before = bar->GetPosition();
        SendKeyEvent(bar, vertical ? VK_DOWN : VK_RIGHT);
        EXPECT_EQ(BarChanges, 1);
        const int moved = bar->GetPosition();
        EXPECT_EQ(std::abs(moved - before), bar->GetSmallChange());
        EXPECT_GT(bar->GetSmallChange(), 0);
        EXPECT_EQ(pos, std::lround(R * moved / 32000));
        EXPECT_EQ(bar->Syncing, false);
    }
}
TEST_F(ZoomScroll16, ScrollBarStepsAndItsWindowGoing)
{
    TDrawWndScrollBar16* bar = Bar(sbHorizontal);
    struct Case {
        int32_t line, page, range;
        int small, large;
    };
    const Case cases[] = {
        {1, 400, 16000, 2, 800},
        {1, 32000, 16000, 2, 32767},     // a page twice the range
        {40, 400, 400, 3200, 32000},
        {10, 400, 0, 32767, 32767},      // no range
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.range);
        Wnd->XLine = c.line;
        Wnd->XPage = c.page;
        Wnd->XRange = c.range;
        bar->UpdateSteps();
        EXPECT_EQ(bar->GetSmallChange(), c.small);
        EXPECT_EQ(bar->GetLargeChange(), c.large);
        EXPECT_EQ(bar->WindowSingleStep(), c.small);
    }
    // A window without range puts the bar at 0.
    bar->SetPosition(500);
    Wnd->XRange = 0;
    bar->SetScrollPos(300);
    EXPECT_EQ(bar->GetPosition(), 0);

    // The window goes: the bar forgets it and moves alone.
    delete Wnd;
    Wnd = nullptr;
    EXPECT_EQ(bar->GetDrawWnd(), nullptr);
    BarChanges = 0;
    bar->SetPosition(1000);
    EXPECT_EQ(BarChanges, 1);
    bar->SetScrollPos(10);
    EXPECT_EQ(bar->GetPosition(), 1000);
}

TEST_F(ZoomScroll16, ZoomPullDownButtonsActOnTheirWindow)
{
    TSpeedButton button(Form.get());
    button.SetParent(Form.get());
    button.SetBounds(0, 0, 40, 20);
    ShowZoomPullDown(&button, nullptr);
    EXPECT_EQ(ZoomPullDown, nullptr);

    ShowZoomPullDown(&button, Wnd);
    TFZoomPullDown* pull = ZoomPullDown;
    ASSERT_NE(pull, nullptr);
    EXPECT_EQ(pull->DrawWnd, Wnd);
    EXPECT_TRUE(pull->Showing());
    EXPECT_EQ(pull->ClientWidth(), 82);
    const char* captions[15] = {"200 %", "150 %", "100 %", "75 %",    "50 %",    "25 %",   "10%",    "5 %",
                                "Zoom +", "Zoom -", "Рисунок", "Область", "Фрагм.", "Плавно", "Предыд."};
    for (int i = 0; i < 15; ++i) {
        TMouseDownSBtn16* b = pull->Buttons[static_cast<size_t>(i)];
        EXPECT_EQ(b->GetCaption(), captions[i]);
        EXPECT_EQ(b->Tag, i);
        EXPECT_EQ(b->GetTop(), 1 + 24 * i);
        EXPECT_TRUE(b->GetEnabled());
    }
    EXPECT_EQ(pull->Buttons[14]->Hint, "|Вызов предыдущего масштаба рисунка ");
    TBitmap shot(pull->GetWidth(), pull->GetHeight());
    pull->PaintTo(shot);
    shot.SaveToFile(ScreenshotPath("drawing16-zoom-pulldown.png"));
    EXPECT_GT(CountColor(shot, {0, 0, shot.GetWidth(), shot.GetHeight()}, clBlack), 100);

    // A window missing keeps the pull-down shown before.
    ShowZoomPullDown(&button, nullptr);
    EXPECT_EQ(ZoomPullDown, pull);
    EXPECT_TRUE(pull->Showing());

    // Any key closes it unchanged.
    const double scale = Wnd->Scale;
    SendKeyEvent(pull, 'A');
    EXPECT_FALSE(pull->Showing());
    EXPECT_EQ(Wnd->Scale, scale);

    struct Case {
        int tag;
        double scale;  // 0: unchanged
        int32_t selMode;
    };
    const Case cases[] = {
        {4, 2.0, 1}, {0, 0.5, 1}, {6, 10.0, 1}, {2, 1.0, 1}, {12, 0, 16}, {13, 0, 18},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        SelMode = 1;
        Wnd->SetScale(1.0);
        bool freed = false;
        pull->OnDestroy = [&freed](TObject*) { freed = true; };
        ShowZoomPullDown(&button, Wnd);
        // (The new pull-down may well take the freed one's memory, so their addresses say nothing.)
        EXPECT_TRUE(freed) << "the one shown before is freed";
        pull = ZoomPullDown;
        ASSERT_NE(pull, nullptr);
        pull->OnDestroy = nullptr;
        const TPoint p{40, 1 + 24 * c.tag + 12};
        // The press on the tool button goes on over the pull-down and is let go on a button.
        MouseInput(pull, WM_MOUSEMOVE, p, ssLeft);
        MouseInput(pull, WM_LBUTTONUP, p, 0);
        EXPECT_FALSE(pull->Showing());
        EXPECT_FALSE(pull->GetMouseCapture());
        EXPECT_DOUBLE_EQ(Wnd->Scale, c.scale ? c.scale : 1.0);
        EXPECT_EQ(SelMode, c.selMode);
    }
    EXPECT_EQ(SelCursor, 11);

    // Zoom in, zoom out and back to the scale before.
    Wnd->SetScale(1.0);
    for (int tag : {8, 9, 14}) {
        const double before = Wnd->Scale;
        ShowZoomPullDown(&button, Wnd);
        ZoomPullDown->MouseDownSBtn1Click(ZoomPullDown->Buttons[static_cast<size_t>(tag)]);
        if (tag == 8) {
            EXPECT_LT(Wnd->Scale, before);
        } else if (tag == 9) {
            EXPECT_GT(Wnd->Scale, before);
        }
    }
}

TEST_F(ZoomScroll16, LargestZoomsOffBeyondTheDrawingLimit)
{
    const int32_t limit = DrawLimit;
    DrawLimit = 200000;
    ShowZoomPullDown(Wnd, Wnd);
    DrawLimit = limit;
    EXPECT_FALSE(ZoomPullDown->Buttons[0]->GetEnabled());
    EXPECT_FALSE(ZoomPullDown->Buttons[1]->GetEnabled());
    EXPECT_TRUE(ZoomPullDown->Buttons[2]->GetEnabled());
}

TEST_F(ZoomScroll16, ResourceMenusSendTheirCommandsToTheFocusedControl)
{
    ASSERT_NE(FGrHvObjRes, nullptr);
    auto* table = new ZoomScrollCommandProbe(Form.get());
    table->SetParent(Form.get());
    table->SetBounds(0, 302, 100, 16);
    table->SetPopupMenu(FGrHvObjRes->PopUpMenu_GraphDatTab);
    table->SetFocus();
    struct Case {
        uint16_t key;
        TShiftState shift;
        uint32_t command;
    };
    const Case cases[] = {
        {VK_BACK, ssAlt, 4045},   {'X', ssCtrl, 4041},     {'C', ssCtrl, 4040},    {'V', ssCtrl, 4042},
        {VK_DELETE, 0, 4043},     {'F', ssCtrl, 4048},     {'H', ssCtrl, 4049},    {'N', ssCtrl, 4059},
        {VK_DELETE, ssShift, 4041}, {VK_INSERT, ssCtrl, 4040}, {VK_INSERT, ssShift, 4042}, {'S', ssCtrl, 4048},
        {'Z', ssCtrl, 4049},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(ShortCutToText(ShortCut(c.key, c.shift)));
        table->Commands.clear();
        KeyboardKeyDown(table, c.key, c.shift);
        EXPECT_EQ(table->Commands, std::vector<uint32_t>{c.command});
    }

    // "Отменить" with the drawing window focused undoes its last action.
    TTestBox16* box = new TTestBox16(10, 10, 20, 20);
    Layer->AddObject(box);
    Click(10, 10);
    Cmd(cmDelete16);
    ASSERT_EQ(Layer->Count(), 0);
    Wnd->SetFocus();
    TMenuItem* undo = FGrHvObjRes->PopUpMenu_GraphDatTab->Items->Find("Отменить");
    ASSERT_NE(undo, nullptr);
    undo->Click();
    EXPECT_EQ(Layer->Count(), 1);

    // The view menu: Ctrl+Z shows the whole drawing in a preview window, Ctrl+1 takes the pan
    // tool without saving the one in use.
    Wnd->SetPopupMenu(FGrHvObjRes->PopupMenu_Zoom);
    Wnd->SetScale(0.25);
    KeyboardKeyDown(Wnd, 'Z', ssCtrl);
    EXPECT_NE(Wnd->Scale, 0.25);
    PrevSelMode = 1;
    KeyboardKeyDown(Wnd, '1', ssCtrl);
    EXPECT_EQ(SelMode, 19);
    EXPECT_EQ(SelCursor, 9);
    EXPECT_TRUE(SelKinds.none());
    EXPECT_EQ(PrevSelMode, 1);
    Wnd->SetPopupMenu(nullptr);
    SelKinds.set(255);
}

TEST_F(ZoomScroll16, ZoomWindowAfterAPasteReturnsToTheToolThePasteSaved)
{
    Layer->AddObject(new v16::TRectangleObject(10, 10, 30, 30));
    Click(10, 10);
    Cmd(cmCopy16);
    Cmd(cmPaste16);
    ASSERT_EQ(SelMode, 17);
    ShowZoomPullDown(Wnd, Wnd);
    ZoomPullDown->MouseDownSBtn1Click(ZoomPullDown->Buttons[12]);
    EXPECT_EQ(SelMode, 16);
    EXPECT_EQ(PrevSelMode, 1);
    const double scale = Wnd->Scale;
    Drag(100, 100, 200, 175);
    EXPECT_LT(Wnd->Scale, scale);
    EXPECT_EQ(SelMode, 1);
    GraphClipBoard16.reset();
}
