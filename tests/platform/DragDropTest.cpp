// Dragging from one control onto another through the toolkit's drag events: the source starts
// once the held button has moved past the threshold, the target decides by position whether it
// accepts, and the drop reaches the accepting target and the source's end event.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/gui/DragDrop.h"
#include "platform/gui/Forms.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/InputEvents.h"
#include "platform/gui/Messages.h"
#include "platform/gui/StdCtrls.h"

namespace {

class DragDrop : public testing::Test {
protected:
    void SetUp() override
    {
        Form.SetBounds(40, 40, 420, 240);
        Source = MakePanel("Source", 10);
        Target = MakePanel("Target", 210);
        SourceLink = new TDragDropLink(Source);
        TargetLink = new TDragDropLink(Target);
        SourceLink->DragMode = dmAutomatic;
        SourceLink->OnStartDrag = [this](TObject*, std::unique_ptr<TDragControlObject>&) { Log.push_back("start"); };
        SourceLink->OnEndDrag = [this](TObject*, TObject* At, int X, int Y) {
            Log.push_back("end " + NameOf(At) + " " + std::to_string(X) + "," + std::to_string(Y));
        };
        // The target takes drops on its right half only.
        TargetLink->OnDragOver = [this](TObject* Sender, TObject* From, int X, int Y, TDragState State, bool& Accept) {
            static const char* states[] = {"enter", "leave", "move"};
            Log.push_back(std::string(states[State]) + " " + NameOf(From) + " " + std::to_string(X) + "," +
                          std::to_string(Y));
            Accept = Sender == Target && X >= 100;
        };
        TargetLink->OnDragDrop = [this](TObject*, TObject* From, int X, int Y) {
            Log.push_back("drop " + NameOf(From) + " " + std::to_string(X) + "," + std::to_string(Y));
        };
        Form.Show();
    }

    TPanel* MakePanel(const char* Name, int Left)
    {
        auto* p = new TPanel(&Form);
        p->SetName(Name);
        p->SetBounds(Left, 10, 190, 200);
        p->SetParent(&Form);
        return p;
    }

    static std::string NameOf(TObject* O)
    {
        if (auto* c = dynamic_cast<TComponent*>(O)) return c->GetName();
        return O ? "object" : "nil";
    }

    void StartDrag()
    {
        SendMouseEvent(Source, WM_LBUTTONDOWN, {20, 20}, ssLeft);
        SendMouseEvent(Source, WM_MOUSEMOVE, {22, 23}, ssLeft);
        ASSERT_FALSE(SourceLink->Dragging()) << "a move within the threshold starts nothing";
        SendMouseEvent(Source, WM_MOUSEMOVE, {30, 20}, ssLeft);
        ASSERT_TRUE(SourceLink->Dragging());
    }

    TForm Form{nullptr};
    TPanel* Source = nullptr;
    TPanel* Target = nullptr;
    TDragDropLink* SourceLink = nullptr;
    TDragDropLink* TargetLink = nullptr;
    std::vector<std::string> Log;
};

TEST_F(DragDrop, TheDropReachesTheAcceptingTargetAndTheSourceHearsWhere)
{
    StartDrag();
    EXPECT_EQ(CurrentDragSource(), SourceLink);
    EXPECT_FALSE(SendDragEvent(Target, dekEnter, {10, 50})) << "the left half refuses";
    EXPECT_TRUE(SendDragEvent(Target, dekMove, {150, 60}));
    EXPECT_TRUE(SendDragEvent(Target, dekDrop, {150, 60}));
    EXPECT_EQ(Log, (std::vector<std::string>{"start", "enter Source 10,50", "move Source 150,60",
                                             "move Source 150,60", "drop Source 150,60", "end Target 150,60"}));
    EXPECT_FALSE(SourceLink->Dragging());
    EXPECT_EQ(CurrentDragSource(), nullptr);
}

TEST_F(DragDrop, RefusedOrForeignDropsAreNotTaken)
{
    struct TCase {
        const char* Name;
        bool Foreign;
        TPoint At;
        std::vector<std::string> Log;
    };
    const TCase cases[] = {
        {"refused by position", false, {20, 20}, {"start", "enter Source 20,20", "move Source 20,20", "end nil 20,20"}},
        // Data of the drag format that no drag of this program made: the target is not even asked.
        {"from another program", true, {150, 20}, {"start", "end nil 0,0"}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Log.clear();
        StartDrag();
        if (c.Foreign) {
            EXPECT_FALSE(SendForeignDragEvent(Target, dekEnter, c.At));
            EXPECT_FALSE(SendForeignDragEvent(Target, dekDrop, c.At));
            EXPECT_TRUE(SourceLink->Dragging()) << "the drag under way goes on";
            SourceLink->EndDrag(false);
        } else {
            // The window system enters a window before it drops there.
            EXPECT_FALSE(SendDragEvent(Target, dekEnter, c.At));
            EXPECT_FALSE(SendDragEvent(Target, dekDrop, c.At));
        }
        EXPECT_EQ(Log, c.Log);
        EXPECT_FALSE(SourceLink->Dragging());
    }
}

TEST_F(DragDrop, ReleasingTheButtonDropsOnTheTargetLastAcceptingUnlessItWasLeft)
{
    StartDrag();
    EXPECT_TRUE(SendDragEvent(Target, dekEnter, {120, 30}));
    SendMouseEvent(Source, WM_LBUTTONUP, {30, 20});
    EXPECT_EQ(Log, (std::vector<std::string>{"start", "enter Source 120,30", "move Source 120,30",
                                             "drop Source 120,30", "end Target 120,30"}));

    Log.clear();
    StartDrag();
    EXPECT_TRUE(SendDragEvent(Target, dekEnter, {120, 30}));
    SendDragEvent(Target, dekLeave, {0, 0});
    SendMouseEvent(Source, WM_LBUTTONUP, {30, 20});
    EXPECT_EQ(Log, (std::vector<std::string>{"start", "enter Source 120,30", "leave Source 120,30", "end nil 120,30"}));
}

TEST_F(DragDrop, TheStartedDragObjectIsTheSourceAndAGoneSourceEndsNothing)
{
    SourceLink->OnStartDrag = [this](TObject*, std::unique_ptr<TDragControlObject>& Object) {
        Object = std::make_unique<TDragControlObject>(Source);
    };
    // The drag object lives as long as the drag: it is looked at during the drop.
    TObject* seen = nullptr;
    TControl* draggedFrom = nullptr;
    TargetLink->OnDragDrop = [&](TObject*, TObject* From, int, int) {
        seen = From;
        if (auto* object = dynamic_cast<TDragControlObject*>(From)) draggedFrom = object->Control;
    };
    StartDrag();
    EXPECT_TRUE(SendDragEvent(Target, dekEnter, {150, 20}));
    EXPECT_TRUE(SendDragEvent(Target, dekDrop, {150, 20}));
    ASSERT_NE(seen, nullptr);
    EXPECT_NE(seen, Source) << "the drag object stands for the source";
    EXPECT_EQ(draggedFrom, Source);

    // The source control goes in the middle of its drag: the drop is refused and nobody hears of it.
    seen = nullptr;
    StartDrag();
    delete Source;
    Log.clear();
    EXPECT_FALSE(SendDragEvent(Target, dekEnter, {150, 20}));
    EXPECT_FALSE(SendDragEvent(Target, dekDrop, {150, 20}));
    EXPECT_EQ(seen, nullptr);
    EXPECT_TRUE(Log.empty());
    EXPECT_EQ(CurrentDragSource(), nullptr);
}

TEST_F(DragDrop, APressOnASelectedRowOfAMultiSelectListKeepsTheSelectionForTheDrag)
{
    auto* list = new TListBox(&Form);
    list->SetBounds(10, 10, 190, 200);
    list->SetParent(&Form);
    for (const char* s : {"A", "B", "C"}) list->Items->Add(s);
    list->SetMultiSelect(true);
    auto* link = new TDragDropLink(list);
    link->DragMode = dmAutomatic;
    list->SetSelected(0, true);
    list->SetSelected(2, true);
    const TRect row = list->ItemRect(2);
    const TPoint at{row.Left + 5, row.Top + 3};
    SendMouseEvent(list, WM_LBUTTONDOWN, at, ssLeft);
    SendMouseEvent(list, WM_MOUSEMOVE, {at.X, at.Y + 10}, ssLeft);
    EXPECT_TRUE(link->Dragging());
    EXPECT_TRUE(list->GetSelected(0) && list->GetSelected(2));
    link->EndDrag(false);

    // A press on a row that is not selected selects it as usual; the drag starts on the move.
    const TRect first = list->ItemRect(1);
    SendMouseEvent(list, WM_LBUTTONDOWN, {first.Left + 5, first.Top + 3}, ssLeft);
    SendMouseEvent(list, WM_MOUSEMOVE, {first.Left + 5, first.Top + 13}, ssLeft);
    EXPECT_TRUE(link->Dragging());
    EXPECT_TRUE(list->GetSelected(1));
    EXPECT_FALSE(list->GetSelected(0));
    link->EndDrag(false);
}

} // namespace
