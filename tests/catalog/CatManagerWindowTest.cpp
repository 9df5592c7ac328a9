// The manager window as its dialog opens it: copying under a limit, no duplicates, deleting,
// Enter without a current row, and the chosen list handed back sorted.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "CatTestItems.h"
#include "catalog/CatListBoxes.h"
#include "datafw/CatManagerDlg.h"
#include "datafw/CustomCat.h"
#include "catalog/FCatManager.h"
#include "common/TestUtil.h"
#include "platform/gui/DragDrop.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Graphics.h"
#include "platform/gui/InputEvents.h"
#include "platform/gui/Messages.h"
#include "platform/gui/StdCtrls.h"
#include "platform/rtl/StringList.h"

namespace {

std::vector<std::string> CatManagerRows(TCustomListBox* List)
{
    std::vector<std::string> rows;
    for (int i = 0; i < List->Count(); ++i) rows.push_back(List->Items->Get(i));
    return rows;
}

size_t CatManagerCount(const std::string& Text, const std::string& Part)
{
    size_t n = 0;
    for (size_t at = Text.find(Part); at != std::string::npos; at = Text.find(Part, at + 1)) ++n;
    return n;
}

class CatManagerWindow : public testing::Test {
protected:
    void SetUp() override
    {
        RegisterCatManagerWindow();
        for (const char* s : {"P1", "P2", "P3", "P4", "P5"}) {
            auto* item = new TCatTestItem;
            item->SetProdSymbol(s);
            item->SetDescription(std::string("Pump ") + s);
            Cat.AddItem(item, true);
        }
        Cat.Caption = "Pumps";
        Dlg.SetCatalog(&Cat);
    }
    void TearDown() override { SetCatWindowFactory(nullptr); }
    // Runs the dialog with the chosen list; once the window is active, Act works in it.
    bool Run(const std::vector<std::string>& Chosen, const std::function<void(TF_CatManager*)>& Act)
    {
        for (const std::string& s : Chosen) Caller.AddObject(s, Cat.FindByDisplaySymbol(s, true));
        Dlg.SetSelection(&Caller);
        TTimer timer(nullptr);
        timer.SetInterval(10);
        bool done = false;
        timer.OnTimer = [&](TObject*) {
            auto* w = dynamic_cast<TF_CatManager*>(Screen->ActiveForm());
            if (done || !w) return;
            done = true;
            Act(w);
            if (w->GetModalResult() == mrNone) w->SetModalResult(mrCancel);
        };
        const bool ok = Dlg.Execute();
        EXPECT_TRUE(done) << "the window opened";
        return ok;
    }
    static void SelectRows(TCustomListBox* List, const std::vector<int>& Rows)
    {
        for (int i = 0; i < List->Count(); ++i) List->SetSelected(i, false);
        for (int r : Rows) List->SetSelected(r, true);
        if (!Rows.empty()) List->SetItemIndex(Rows.front());
    }
    TCat Cat{nullptr};
    TCatManagerDlg Dlg{nullptr};
    TStringList Caller;
};

TEST_F(CatManagerWindow, ALimitCopiesWhatFitsAndSaysSoOnce)
{
    Dlg.SelNoLimit = 3;
    const size_t before = CatManagerCount(SilentLogText(), "максимально 3");
    ASSERT_TRUE(Run({}, [](TF_CatManager* W) {
        EXPECT_EQ(W->LB_Source->Count(), 5);
        SelectRows(W->LB_Source, {0, 1, 2, 3, 4});
        W->Btn_Copy->Click();
        EXPECT_EQ(CatManagerRows(W->LB_Dest), (std::vector<std::string>{"P1", "P2", "P3"}));
        EXPECT_EQ(W->L_SelEl->GetCaption(), "3макс.");
        EXPECT_EQ(W->L_SelEl->Font->GetColor(), clRed);
        TBitmap shot;
        W->PaintTo(shot);
        shot.SaveToFile(ScreenshotPath("cat_manager_window.png"));
        W->Btn_OK->Click();
    }));
    EXPECT_EQ(CatManagerCount(SilentLogText(), "максимально 3") - before, 1u) << "message 1946 once";
    ASSERT_EQ(Caller.Count(), 3);
    EXPECT_EQ(Caller.Objects(2), Cat.FindByDisplaySymbol("P3", true)) << "each row with its item";
}

TEST_F(CatManagerWindow, CopyingAChosenSymbolDoesNotDuplicateIt)
{
    ASSERT_TRUE(Run({"P2"}, [](TF_CatManager* W) {
        SelectRows(W->LB_Source, {0, 1});
        W->Btn_Copy->Click();
        EXPECT_EQ(CatManagerRows(W->LB_Dest), (std::vector<std::string>{"P1", "P2"}));
        W->Btn_OK->Click();
    }));
    EXPECT_EQ(Caller.Count(), 2);
}

TEST_F(CatManagerWindow, DeletingSelectsTheRowThatMovedUp)
{
    Run({"P1", "P2", "P3", "P4", "P5"}, [](TF_CatManager* W) {
        SelectRows(W->LB_Dest, {1, 2});
        KeyboardKeyDown(W->LB_Dest, VK_DELETE, 0);
        EXPECT_EQ(CatManagerRows(W->LB_Dest), (std::vector<std::string>{"P1", "P4", "P5"}));
        EXPECT_EQ(W->LB_Dest->GetItemIndex(), 1);
        EXPECT_TRUE(W->LB_Dest->GetSelected(1));
        EXPECT_EQ(W->CurrentItem, W->LB_Dest->RowItem(1));
        SelectRows(W->LB_Dest, {0, 1, 2});
        W->Btn_Del->Click();
        EXPECT_EQ(W->LB_Dest->Count(), 0);
        EXPECT_EQ(W->LB_Dest->GetItemIndex(), -1);
        EXPECT_EQ(W->LB_Dest->SelCount(), 0);
    });
}

TEST_F(CatManagerWindow, EnterWithoutACurrentRowKeepsTheWindow)
{
    TCat empty(nullptr);
    Dlg.SetCatalog(&empty);
    EXPECT_FALSE(Run({}, [](TF_CatManager* W) {
        KeyboardKeyDown(W->LB_Source, VK_RETURN, 0);
        EXPECT_EQ(W->GetModalResult(), mrNone);
    }));
    Dlg.SetCatalog(&Cat);
    // With a current row Enter chooses it and closes.
    EXPECT_TRUE(Run({}, [](TF_CatManager* W) {
        SelectRows(W->LB_Source, {3});
        KeyboardKeyDown(W->LB_Source, VK_RETURN, 0);
    }));
    EXPECT_EQ(Dlg.GetWindow(), nullptr);
    ASSERT_EQ(Caller.Count(), 1);
    EXPECT_EQ(Caller.Get(0), "P4");
}

TEST_F(CatManagerWindow, TheChosenListIsShownSorted)
{
    Run({"P3", "P1", "P2"}, [](TF_CatManager* W) {
        EXPECT_EQ(CatManagerRows(W->LB_Dest), (std::vector<std::string>{"P1", "P2", "P3"}));
        EXPECT_EQ(W->L_SelEl->GetCaption(), "3");
        SelectRows(W->LB_Source, {4});
        W->Btn_Copy->Click();
        EXPECT_EQ(CatManagerRows(W->LB_Dest).back(), "P5");
    });
}

TEST_F(CatManagerWindow, DraggingMovesSymbolsAcrossOnly)
{
    Run({"P1"}, [](TF_CatManager* W) {
        // Pressing a row and moving the held mouse starts the list's drag.
        const auto startDrag = [](TCatListBox* List, int Row) {
            const TRect r = List->ItemRect(Row);
            const TPoint at{r.Left + 5, r.Top + 4};
            SendMouseEvent(List, WM_LBUTTONDOWN, at, ssLeft);
            SendMouseEvent(List, WM_MOUSEMOVE, {at.X + 12, at.Y}, ssLeft);
            return at;
        };
        SelectRows(W->LB_Source, {2, 3});
        const TPoint from = startDrag(W->LB_Source, 2);
        ASSERT_TRUE(W->SourceDrag->Dragging());
        EXPECT_FALSE(SendDragEvent(W->LB_Source, dekEnter, from)) << "not onto its own list";
        EXPECT_TRUE(SendDragEvent(W->LB_Dest, dekEnter, {10, 60}));
        EXPECT_TRUE(SendDragEvent(W->LB_Dest, dekDrop, {10, 60}));
        EXPECT_EQ(CatManagerRows(W->LB_Dest), (std::vector<std::string>{"P1", "P3", "P4"}));

        SelectRows(W->LB_Dest, {0, 2});
        startDrag(W->LB_Dest, 0);
        ASSERT_TRUE(W->DestDrag->Dragging());
        EXPECT_TRUE(SendDragEvent(W->LB_Source, dekEnter, {10, 10}));
        EXPECT_TRUE(SendDragEvent(W->LB_Source, dekDrop, {10, 10}));
        EXPECT_EQ(CatManagerRows(W->LB_Dest), (std::vector<std::string>{"P3"}));
    });
}

}  // namespace
