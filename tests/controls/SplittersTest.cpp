// Splitters dividing one to four scroll panes: the layout of each arrangement, dragging the bars
// with the mouse, positions kept in pixels or per cent, hidden and closed panes, docking limits
// and scrolling in step, docking panes by dragging them.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "common/TestUtil.h"
#include "controls/SplitTab.h"
#include "controls/oxSplits.h"
#include "platform/gui/DragDrop.h"
#include "platform/gui/Forms.h"
#include "platform/gui/InputEvents.h"
#include "platform/gui/Overlay.h"
#include "platform/gui/Scrolling.h"
#include "platform/gui/StdCtrls.h"

namespace {

struct TSplitTest : testing::Test {
    void SetUp() override
    {
        Form = std::make_unique<TForm>(nullptr);
        Form->SetBounds(0, 0, 400, 300);
        Form->Show();
        Split = new ToxSplit(Form.get());
        Split->SetParent(Form.get());
        Split->SetBounds(0, 0, 100, 100);
    }
    ToxScrollPane* AddPane()
    {
        auto* p = new ToxScrollPane(Form.get());
        p->SetParent(Split);
        return p;
    }
    std::unique_ptr<TForm> Form;
    ToxSplit* Split = nullptr;
};

TEST_F(TSplitTest, PanesAreLaidOutForEachCountAndOrientation)
{
    // 100 x 100, bars at 50, bar width 6, border 2 (the new-style frame).
    struct {
        int Panes;
        ToxsOrientation Orientation;
        std::vector<TRect> Expected;
    } cases[] = {
        {1, oxsVert, {Rect(2, 2, 98, 98)}},
        {2, oxsVert, {Rect(2, 2, 50, 98), Rect(56, 2, 98, 98)}},
        {2, oxsHorz, {Rect(2, 2, 98, 50), Rect(2, 56, 98, 98)}},
        {3, oxsHorz, {Rect(2, 2, 50, 50), Rect(56, 2, 98, 50), Rect(2, 56, 98, 98)}},
        {3, oxsTop, {Rect(2, 2, 98, 50), Rect(56, 56, 98, 98), Rect(2, 56, 50, 98)}},
        {3, oxsRight, {Rect(2, 2, 50, 50), Rect(56, 2, 98, 98), Rect(2, 56, 50, 98)}},
        {3, oxsVert, {Rect(2, 2, 50, 98), Rect(56, 2, 98, 50), Rect(56, 56, 98, 98)}},
        {4, oxsVert, {Rect(2, 2, 50, 50), Rect(56, 2, 98, 50), Rect(56, 56, 98, 98), Rect(2, 56, 50, 98)}},
    };
    for (const auto& k : cases) {
        while (Split->PaneCount() < k.Panes) AddPane();
        Split->SetOrientation(k.Orientation);
        ASSERT_EQ(Split->ShownPaneCount(), k.Panes);
        for (int i = 0; i < k.Panes; ++i)
            EXPECT_EQ(Split->Pane(i)->BoundsRect(), k.Expected[static_cast<size_t>(i)])
                << k.Panes << " panes, orientation " << k.Orientation << ", pane " << i;
    }
    EXPECT_EQ(Split->BorderWidth(), 2);
    EXPECT_FALSE(Split->CanDockPane(new ToxScrollPane(Form.get()))) << "a fifth pane may not dock";
    ToxScrollPane* last = Split->Pane(3);
    Split->RotatePanes();
    EXPECT_EQ(Split->Pane(0), last);
    EXPECT_EQ(last->GetPaneIndex(), 0);
    EXPECT_EQ(last->BoundsRect(), Rect(2, 2, 50, 50));
}

TEST_F(TSplitTest, DraggingTheBarMovesItAndEveryReleaseReportsAChange)
{
    AddPane();
    AddPane();
    int changes = 0;
    Split->OnChange = [&](TObject*) { ++changes; };
    Split->HandleNeeded();
    // The vertical bar lies at x 52..57; the drag keeps the offset of the press inside it.
    MouseInput(Split, WM_MOUSEMOVE, {54, 30}, 0);
    EXPECT_EQ(Split->GetCursor(), crHSplit);
    MouseInput(Split, WM_LBUTTONDOWN, {54, 30}, ssLeft);
    EXPECT_EQ(ScreenOutlines().size(), 1u) << "the bar's outline follows the mouse";
    MouseInput(Split, WM_MOUSEMOVE, {70, 30}, ssLeft);
    EXPECT_EQ(ScreenOutlines().size(), 1u);
    EXPECT_EQ(Split->GetPositionX(), 50) << "the panes wait for the release";
    MouseInput(Split, WM_LBUTTONUP, {70, 30}, 0);
    EXPECT_TRUE(ScreenOutlines().empty());
    EXPECT_EQ(Split->GetPositionX(), 66);
    EXPECT_EQ(Split->Pane(0)->BoundsRect(), Rect(2, 2, 66, 98));
    EXPECT_EQ(Split->Pane(1)->BoundsRect(), Rect(72, 2, 98, 98));
    EXPECT_EQ(changes, 1);

    // Far past the edge the bar stops at the last place it fits.
    Split->AutoUpdate = true;
    MouseInput(Split, WM_LBUTTONDOWN, {70, 30}, ssLeft);
    MouseInput(Split, WM_MOUSEMOVE, {300, 30}, ssLeft);
    EXPECT_EQ(Split->GetPositionX(), Split->ClientWidth() - Split->GetBarWidth() - 2);
    MouseInput(Split, WM_LBUTTONUP, {300, 30}, 0);

    // A plain click on the background also reports.
    MouseInput(Split, WM_LBUTTONDOWN, {20, 20}, ssLeft);
    MouseInput(Split, WM_LBUTTONUP, {20, 20}, 0);
    EXPECT_EQ(changes, 3);

    Split->Locked = true;
    const int before = Split->GetPositionX();
    MouseInput(Split, WM_LBUTTONDOWN, {before + 4, 30}, ssLeft);
    MouseInput(Split, WM_MOUSEMOVE, {30, 30}, ssLeft);
    MouseInput(Split, WM_LBUTTONUP, {30, 30}, 0);
    EXPECT_EQ(Split->GetPositionX(), before) << "a locked splitter keeps its bars";
}

TEST_F(TSplitTest, PositionsFollowPerCentsOrPixelsOnResize)
{
    AddPane();
    AddPane();
    Split->SetPercentX(100);
    EXPECT_EQ(Split->GetPositionX(), Split->MaxPosition().X);
    Split->SetPercentX(50);
    Split->SetOptions(oxsHideInvisible | oxsSaveAsPercent);
    Split->SetWidth(200);
    EXPECT_EQ(Split->GetPositionX(), (200 - 4 - 6) * 50 / 100);
    Split->SetOptions(oxsHideInvisible);
    const int kept = Split->GetPositionX();
    Split->SetWidth(300);
    EXPECT_EQ(Split->GetPositionX(), kept);
    EXPECT_EQ(Split->GetPercentX(), kept * 100 / (300 - 4 - 6));
}

TEST_F(TSplitTest, HiddenAndClosedPanesLeaveTheOthersTheRoom)
{
    ToxScrollPane* a = AddPane();
    ToxScrollPane* b = AddPane();
    b->SetVisible(false);
    EXPECT_EQ(a->BoundsRect(), Rect(2, 2, 98, 98));
    EXPECT_TRUE(IsRectEmpty(Split->VertBarRect()));

    b->SetVisible(true);
    a->SetCaptionStyle(oxsGrabBar);
    a->HandleNeeded();
    TBitmap shot;
    a->PaintTo(shot);
    const TRect box = a->CloseBoxRect();
    ASSERT_FALSE(IsRectEmpty(box));
    MouseInput(a, WM_LBUTTONDOWN, {(box.Left + box.Right) / 2, (box.Top + box.Bottom) / 2}, ssLeft);
    MouseInput(a, WM_LBUTTONUP, {(box.Left + box.Right) / 2, (box.Top + box.Bottom) / 2}, 0);
    EXPECT_FALSE(a->GetVisible());
    EXPECT_EQ(b->BoundsRect(), Rect(2, 2, 98, 98));
}

TEST_F(TSplitTest, SisterPanesScrollInStep)
{
    ToxScrollPane* a = AddPane();
    ToxScrollPane* b = AddPane();
    Split->SyncScroll = true;
    for (ToxScrollPane* p : {a, b}) {
        p->HandleNeeded();
        p->HorzScrollBar()->SetRange(500);
        auto* label = new TLabel(Form.get());
        label->SetParent(p);
        label->SetBounds(100, 10, 60, 16);
    }
    ScrollBarInput(a, SB_HORZ, SB_THUMBPOSITION, 30);
    EXPECT_EQ(a->HorzScrollBar()->GetPosition(), 30);
    EXPECT_EQ(b->HorzScrollBar()->GetPosition(), 30);
    EXPECT_EQ(b->Controls(0)->GetLeft(), 70) << "the pane's contents moved with it";
    Split->SyncScroll = false;
    ScrollBarInput(a, SB_HORZ, SB_THUMBPOSITION, 60);
    EXPECT_EQ(b->HorzScrollBar()->GetPosition(), 30);
}

TEST(SplitScreenshots, FourPaneSplitter)
{
    TForm form(nullptr);
    form.SetClientSize(360, 260);
    form.SetColor(clBtnFace);
    form.Show();
    auto* split = new ToxSplit(&form);
    split->SetParent(&form);
    split->SetAlign(alClient);
    const char* titles[] = {"План этажа", "Схема стояков", "Свойства", "Список"};
    for (int i = 0; i < 4; ++i) {
        auto* pane = i == 3 ? new TTabPane(&form) : new ToxScrollPane(&form);
        pane->SetParent(split);
        pane->SetCaption(titles[i]);
        pane->SetCaptionStyle(i % 2 ? oxsGrabBar : oxsTitlebar);
        if (i == 2) pane->SetCaptionOrientation(oxsVert);
        auto* label = new TLabel(&form);
        label->SetParent(pane);
        label->Font->SetName("DejaVu Sans");
        label->SetCaption(std::string("Панель ") + std::to_string(i + 1));
        label->SetBounds(30, 30, 120, 16);
    }
    split->SetPositionX(150);
    split->SetPositionY(110);
    Application->ProcessMessages();
    TBitmap shot;
    form.PaintTo(shot);
    shot.SaveToFile(ScreenshotPath("four-pane-splitter.png"));
    EXPECT_EQ(split->ShownPaneCount(), 4);
    EXPECT_EQ(split->Pane(2)->BoundsRect().Left, 150 + 6);
}

TEST_F(TSplitTest, PanesDraggedByTheirBodyDockWhereTheyAreDropped)
{
    ToxScrollPane* a = AddPane();
    ToxScrollPane* b = AddPane();
    auto drag = [](ToxScrollPane* p) {
        SendMouseEvent(p, WM_LBUTTONDOWN, {20, 20}, ssLeft);
        SendMouseEvent(p, WM_MOUSEMOVE, {40, 20}, ssLeft);
        return CurrentDragSource() != nullptr;
    };
    auto drop = [](TWinControl* on, TPoint at) {
        const bool entered = SendDragEvent(on, dekEnter, at);
        const bool taken = SendDragEvent(on, dekDrop, at);
        EXPECT_EQ(entered, taken);
        return taken;
    };

    // Dropped on another pane it takes that pane's place.
    ASSERT_TRUE(drag(a));
    EXPECT_FALSE(SendDragEvent(a, dekEnter, {10, 10})) << "not onto itself";
    EXPECT_TRUE(drop(b, {10, 10}));
    SendMouseEvent(a, WM_LBUTTONUP, {40, 20});
    EXPECT_EQ(Split->Pane(1), a);
    EXPECT_EQ(a->BoundsRect(), Rect(56, 2, 98, 98));

    // A pane from elsewhere docks while the splitter has room for it, dropped on its bar too.
    auto* outside = new ToxScrollPane(Form.get());
    outside->SetParent(Form.get());
    outside->SetBounds(200, 0, 100, 100);
    ASSERT_TRUE(drag(outside));
    EXPECT_TRUE(drop(Split, {Split->VertBarRect().Left + 1, 30}));
    SendMouseEvent(outside, WM_LBUTTONUP, {40, 20});
    EXPECT_EQ(outside->Splitter(), Split);
    EXPECT_EQ(Split->PaneCount(), 3);
    AddPane();
    auto* fifth = new ToxScrollPane(Form.get());
    fifth->SetParent(Form.get());
    fifth->SetBounds(200, 0, 100, 100);
    ASSERT_TRUE(drag(fifth));
    EXPECT_FALSE(drop(b, {10, 10})) << "a fifth pane is refused";
    SendMouseEvent(fifth, WM_LBUTTONUP, {40, 20});
    EXPECT_EQ(fifth->GetParent(), Form.get());

    // Without AutoDock (a tab pane) the body does not drag.
    auto* tab = new TTabPane(Form.get());
    tab->SetParent(Form.get());
    tab->SetBounds(200, 0, 100, 100);
    EXPECT_FALSE(drag(tab));
    SendMouseEvent(tab, WM_LBUTTONUP, {40, 20});
}

} // namespace
