// The splitters of the dock lists: made and freed as dock windows come and go, and dragged
// with real mouse input to resize the dock windows beside them within their limits.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "controls/DTDlist.h"
#include "controls/DTWinSep.h"
#include "controls/DToolBar.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Overlay.h"

namespace {

class TF_SplitTest : public TForm {
public:
    using TForm::TForm;
};

struct TDockSplitTest : testing::Test {
    std::unique_ptr<TF_SplitTest> Form;

    void SetUp() override
    {
        ClearScreenOutlines();
        Form = std::make_unique<TF_SplitTest>(nullptr);
        Form->SetClientSize(600, 400);
    }
    void TearDown() override { Form.reset(); }

    TDToolbar* AddWindow(const std::string& name, TDockStatus status, int w, int h)
    {
        auto* bar = new TDToolbar(Form.get());
        bar->SetName(name);
        bar->GetOptions()->SavePos = false;
        bar->SetDockStatus(status);
        bar->SetToolBarType(ttDockWindow);
        bar->SetBounds(0, 0, w, h);
        bar->SetParent(Form.get());
        return bar;
    }
    void Show()
    {
        Form->Show();
        Application->ProcessMessages();
    }
    static std::vector<TWinSeparator*> Splitters(TMDocklist* l, bool rowSplitters)
    {
        std::vector<TWinSeparator*> out;
        for (int i = 0; i < l->ItemCount(); ++i)
            if (auto* s = dynamic_cast<TWinSeparator*>(l->Item(i)->Control); s && s->RowSplitter() == rowSplitters)
                out.push_back(s);
        return out;
    }
    static int RowOf(TMDocklist* l, TControl* c) { return l->Item(l->FindDockItem(c))->Row; }
    // A floating tool bar of one button.
    TDToolbar* AddTool()
    {
        auto* tool = new TDToolbar(Form.get());
        tool->SetName("Tool");
        tool->GetOptions()->SavePos = false;
        tool->SetDockStatus(dsFloat);
        tool->SetParent(Form.get());
        auto* button = new TPanel(Form.get());
        button->SetBounds(0, 0, 23, 22);
        button->SetParent(tool);
        return tool;
    }
    // Two dock windows side by side in the top list.
    void TwoWindows(TDToolbar*& a, TDToolbar*& b, TDToolbar** tool = nullptr)
    {
        a = AddWindow("A", dsTop, 100, 50);
        b = AddWindow("B", dsFloat, 100, 50);
        if (tool) *tool = AddTool();
        Show();
        b->SetDockStatus(dsTop);
        Application->ProcessMessages();
    }
    static void DragSplitter(TWinSeparator* s, int dx, int dy)
    {
        MouseInput(s, WM_LBUTTONDOWN, {1, 1}, ssLeft);
        MouseInput(s, WM_MOUSEMOVE, {1 + dx, 1 + dy}, ssLeft);
        MouseInput(s, WM_LBUTTONUP, {1 + dx, 1 + dy}, 0);
        Application->ProcessMessages();
    }
};

TEST_F(TDockSplitTest, SplittersFollowTheDockWindowsOfARow)
{
    TDToolbar *a = nullptr, *b = nullptr, *tool = nullptr;
    TwoWindows(a, b, &tool);
    TMDocklist* top = a->DockList(dsTop);
    ASSERT_EQ(RowOf(top, a), RowOf(top, b));
    auto win = Splitters(top, false);
    auto rows = Splitters(top, true);
    ASSERT_EQ(win.size(), 1u) << "one splitter between the two dock windows";
    ASSERT_EQ(rows.size(), 1u) << "one splitter along their row";
    EXPECT_EQ(win[0]->Orientation, 0);
    EXPECT_EQ(rows[0]->Orientation, 1);
    const int t = BorderThickness(a);
    EXPECT_EQ(win[0]->GetLeft(), a->GetLeft() + a->GetWidth() - t) << "the splitter overlaps both borders";
    EXPECT_EQ(win[0]->GetLeft() + win[0]->GetWidth(), b->GetLeft() + t);
    EXPECT_EQ(rows[0]->GetTop(), a->GetTop() + a->GetHeight() - t) << "below the row";
    EXPECT_EQ(rows[0]->GetWidth(), top->ClientWidth() + 2 * t) << "along the whole row";
    EXPECT_EQ(top->GetHeight(), rows[0]->GetTop() + rows[0]->GetHeight() - t) << "the list holds both rows";

    // A tool bar joining the row (it lands between the two) gets no splitter of its own: each
    // dock window keeps one on the side facing the other.
    tool->SetDockStatus(dsTop);
    Application->ProcessMessages();
    ASSERT_EQ(RowOf(top, tool), RowOf(top, a));
    std::vector<TControl*> order;
    for (int i = 0; i < top->ItemCount(); ++i)
        if (top->Item(i)->Row == RowOf(top, a)) order.push_back(top->Item(i)->Control);
    win = Splitters(top, false);
    ASSERT_EQ(win.size(), 2u);
    EXPECT_EQ(order, (std::vector<TControl*>{a, win[0], tool, win[1], b}));
    EXPECT_EQ(Splitters(top, true).size(), 1u);

    // Hiding one dock window frees the window splitters; the last one frees the row splitter
    // and the list closes the gap.
    b->Hide();
    Application->ProcessMessages();
    EXPECT_TRUE(Splitters(top, false).empty());
    EXPECT_EQ(Splitters(top, true).size(), 1u);
    a->Hide();
    Application->ProcessMessages();
    EXPECT_TRUE(Splitters(top, true).empty());
    EXPECT_EQ(RowOf(top, tool), 1);
    EXPECT_EQ(top->GetHeight(), tool->GetTop() + tool->GetHeight() - BorderThickness(tool));
    // Shown again, it gets its row splitter back.
    a->Show();
    Application->ProcessMessages();
    EXPECT_EQ(Splitters(top, true).size(), 1u);
}

TEST_F(TDockSplitTest, DraggingAWindowSplitterResizesItsNeighboursWithinTheirMinimalLength)
{
    TDToolbar *a = nullptr, *b = nullptr;
    TwoWindows(a, b);
    TMDocklist* top = a->DockList(dsTop);
    auto win = Splitters(top, false);
    ASSERT_EQ(win.size(), 1u);
    TWinSeparator* s = win[0];
    const int aw = a->GetWidth(), bw = b->GetWidth(), bl = b->GetLeft();

    MouseInput(s, WM_LBUTTONDOWN, {1, 1}, ssLeft);
    EXPECT_EQ(ScreenOutlines().size(), 1u) << "the outline is drawn while dragging";
    MouseInput(s, WM_MOUSEMOVE, {31, 1}, ssLeft);
    MouseInput(s, WM_LBUTTONUP, {31, 1}, 0);
    Application->ProcessMessages();
    EXPECT_TRUE(ScreenOutlines().empty()) << "and taken away at the drop";
    EXPECT_EQ(a->GetWidth(), aw + 30);
    EXPECT_EQ(b->GetLeft(), bl + 30);
    EXPECT_EQ(b->GetWidth(), bw - 30);
    EXPECT_EQ(s->GetLeft(), a->GetLeft() + a->GetWidth() - BorderThickness(a));

    // Far beyond either end: each neighbour keeps its minimal length.
    const int minLen = a->GetLRSpace() + 2 * BorderThickness(a);
    DragSplitter(s, 2000, 0);
    EXPECT_EQ(b->GetWidth(), minLen);
    EXPECT_EQ(b->GetLeft() + b->GetWidth(), top->ClientWidth() + BorderThickness(b)) << "the row stays filled";
    DragSplitter(s, -2000, 0);
    EXPECT_EQ(a->GetWidth(), minLen);
    EXPECT_EQ(a->GetLeft(), -BorderThickness(a));
    EXPECT_EQ(s->GetLeft(), a->GetLeft() + a->GetWidth() - BorderThickness(a));
    EXPECT_EQ(b->GetLeft(), s->GetLeft() + s->GetWidth() - BorderThickness(b));
}

TEST_F(TDockSplitTest, DraggingARowSplitterMakesTheRowThickerUpToTheOppositeList)
{
    TDToolbar* a = AddWindow("A", dsTop, 100, 50);
    TDToolbar* low = AddWindow("Low", dsBottom, 100, 50);
    Show();
    TMDocklist* top = a->DockList(dsTop);
    TMDocklist* bottom = a->DockList(dsBottom);
    auto rows = Splitters(top, true);
    ASSERT_EQ(rows.size(), 1u);
    TWinSeparator* s = rows[0];
    const int h = a->GetHeight(), listH = top->GetHeight();
    MouseInput(s, WM_MOUSEMOVE, {1, 1}, 0);
    EXPECT_EQ(s->GetCursor(), crVSplit);

    DragSplitter(s, 0, 40);
    EXPECT_EQ(a->GetHeight(), h + 40);
    EXPECT_EQ(top->GetHeight(), listH + 40) << "the list takes the thicker row";
    EXPECT_EQ(s->GetTop(), a->GetTop() + a->GetHeight() - BorderThickness(a));

    // Upward the row keeps its dock windows at least t + TBSpace thick.
    const int t = BorderThickness(a);
    DragSplitter(s, 0, -500);
    EXPECT_EQ(s->GetTop(), a->GetTop() + t + a->GetTBSpace());
    // Downward it stops at the bottom list.
    DragSplitter(s, 0, 2000);
    const TPoint sTop = s->ClientToScreen({0, 0});
    const TPoint bTop = bottom->ClientToScreen({0, 0});
    EXPECT_EQ(sTop.Y + s->GetHeight(), bTop.Y + t);
    // The bottom list's row splitter stands above its row and goes up to the top list.
    auto lows = Splitters(bottom, true);
    ASSERT_EQ(lows.size(), 1u);
    EXPECT_EQ(lows[0]->GetTop() + lows[0]->GetHeight() - t, low->GetTop());
}

} // namespace
