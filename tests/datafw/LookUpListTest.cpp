// The look-up list: its columns and place on the screen, the keys and clicks it takes while it
// is open, and what a choice hands back.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/TestUtil.h"
#include "controls/EditTestUtil.h"
#include "datafw/LookUp.h"
#include "datafw/LookUpList.h"
#include "foundation/MsgBox.h"
#include "platform/gui/Forms.h"
#include "platform/gui/InputEvents.h"

namespace {

struct TLookUpListTest : testing::Test, TEditForm {
    void SetUp() override
    {
        LookUp = new TLookUp(Form.get());
        LookUp->SetDisplayStyle(dsCaption);
        Owner = Add<TEdit>(8, 200);
        Show();
        Owner->SetFocus();
    }
    void TearDown() override
    {
        if (TCustomLookUpList* l = CurrentLookUpList()) l->CloseList();
        Application->ProcessMessages();
        Screen->SetMonitorsForTest({});
    }
    void Fill(int n)
    {
        for (int i = 0; i < n; ++i) LookUp->Add("Material number " + std::to_string(i) + " of the list");
    }
    TLookUpList* Open()
    {
        auto* list = new TLookUpList(Owner);
        list->SetDisplayStyle(LookUp->GetDisplayStyle());
        list->SetItemHeight(20);
        list->SetLookUp(LookUp);
        list->OnSetText = [this](TObject*, const std::string& t, const std::string&) { Chosen.push_back(t); };
        list->Popup();
        return list;
    }
    // Moves the form so that the owner's top stands at Top on the screen.
    TRect OwnerAt(int Left, int Top)
    {
        const TRect r = ControlScreenRect(Owner);
        Form->SetBounds(Form->GetLeft() + Left - r.Left, Form->GetTop() + Top - r.Top, Form->GetWidth(),
                        Form->GetHeight());
        return ControlScreenRect(Owner);
    }
    TLookUp* LookUp = nullptr;
    TEdit* Owner = nullptr;
    std::vector<std::string> Chosen;
};

TEST_F(TLookUpListTest, ColumnsFollowTheRoomBelowAndAboveTheOwner)
{
    Fill(25);
    const int h = 24; // ItemHeight 20 and the flat look's 4 pixels
    {
        // Room for 10 rows below and hardly any above: 3 columns (of 9 rows, 25 items) under the owner.
        const TRect r = OwnerAt(40, 20);
        Screen->SetMonitorsForTest({Rect(0, 0, 1600, r.Bottom + 4 + 10 * h)});
        TLookUpList* list = Open();
        EXPECT_EQ(list->GetItemHeightPx(), h);
        EXPECT_EQ(list->GetRowCount(), 9);
        EXPECT_EQ(list->GetColCount(), 3);
        EXPECT_EQ(list->GetPopupWindow()->GetTop(), r.Bottom);
        list->CloseList();
        Application->ProcessMessages();
    }
    {
        // 10 rows below and 40 above: the block of 3 columns is wider than tall, so one column
        // of 25 rows opens above the owner.
        const TRect r = OwnerAt(40, 4 + 40 * h);
        Screen->SetMonitorsForTest({Rect(0, 0, 1600, r.Bottom + 4 + 10 * h)});
        TLookUpList* list = Open();
        EXPECT_EQ(list->GetRowCount(), 25);
        EXPECT_EQ(list->GetColCount(), 1);
        TCustomForm* w = list->GetPopupWindow();
        EXPECT_EQ(w->GetTop() + w->GetHeight(), r.Top) << "above the owner";
    }
}

TEST_F(TLookUpListTest, ItemsRunDownTheColumnsAndStayOnTheScreen)
{
    Fill(5);
    const TRect r = OwnerAt(1600 - 60, 1000 - 30);
    Screen->SetMonitorsForTest({Rect(0, 0, 1600, 1000)});
    auto* list = new TLookUpList(Owner);
    list->SetDisplayStyle(dsCaption);
    list->SetColumns(2);
    list->SetLookUp(LookUp);
    list->Popup();
    EXPECT_EQ(list->GetRowCount(), 3);
    const TRect first = list->ItemRect(0), fourth = list->ItemRect(3);
    EXPECT_EQ(fourth.Top, first.Top) << "item 3 heads the second column";
    EXPECT_EQ(fourth.Left, first.Right);
    EXPECT_EQ(list->ItemAtPos(fourth.Left + 3, fourth.Top + 3), 3);
    TCustomForm* w = list->GetPopupWindow();
    EXPECT_LE(w->GetLeft() + w->GetWidth(), 1600) << "kept inside the right edge";
    EXPECT_EQ(w->GetTop() + w->GetHeight(), r.Top) << "no room below: above the owner";
    // Right arrow from the last column stops at the last item.
    list->SetHotIndex(3);
    SendKeyEvent(Owner, VK_RIGHT);
    EXPECT_EQ(list->GetHotIndex(), 4);
}

TEST_F(TLookUpListTest, KeysGoToTheOpenList)
{
    Fill(3);
    std::vector<uint16_t> ownerKeys;
    Owner->OnKeyDown = [&](TObject*, uint16_t& k, TShiftState) { ownerKeys.push_back(k); };
    TLookUpList* list = Open();
    SendKeyEvent(Owner, 'A');
    EXPECT_EQ(CurrentLookUpList(), list) << "a letter keeps the list open";
    EXPECT_EQ(Owner->GetText(), "") << "and reaches no other control";
    SendKeyEvent(Owner, VK_CONTROL);
    EXPECT_EQ(ownerKeys, std::vector<uint16_t>{VK_CONTROL}) << "Ctrl passes to the focused control";
    SendKeyEvent(Owner, VK_DOWN);
    SendKeyEvent(Owner, VK_DOWN);
    EXPECT_EQ(list->GetHotIndex(), 1);
    SendKeyEvent(Owner, VK_ESCAPE);
    EXPECT_EQ(CurrentLookUpList(), nullptr);
    EXPECT_TRUE(Chosen.empty()) << "Escape closes without a choice";
    Application->ProcessMessages();

    Open();
    SendKeyEvent(Owner, VK_MENU);
    EXPECT_EQ(CurrentLookUpList(), nullptr) << "Alt closes the list";
    Application->ProcessMessages();
    Open();
    SendKeyEvent(Owner, VK_DOWN);
    SendKeyEvent(Owner, VK_RETURN);
    EXPECT_EQ(Chosen, std::vector<std::string>{"Material number 0 of the list"});
}

TEST_F(TLookUpListTest, ClicksOutsideCloseOnlyWithTheLeftButton)
{
    Fill(3);
    int otherPresses = 0;
    Other->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int, int) { ++otherPresses; };
    Open();
    SendMouseEvent(Other, WM_RBUTTONDOWN, Point(5, 5));
    SendMouseEvent(Other, WM_RBUTTONUP, Point(5, 5));
    EXPECT_NE(CurrentLookUpList(), nullptr) << "a right click outside does nothing";
    EXPECT_EQ(otherPresses, 0);
    SendMouseEvent(Other, WM_LBUTTONDOWN, Point(5, 5), ssLeft);
    SendMouseEvent(Other, WM_LBUTTONUP, Point(5, 5));
    EXPECT_EQ(CurrentLookUpList(), nullptr);
    EXPECT_EQ(otherPresses, 1) << "the left click still reaches the clicked control";
}

TEST_F(TLookUpListTest, AClickOnAnItemChoosesIt)
{
    Fill(3);
    TLookUpList* list = Open();
    const TRect second = list->ItemRect(1);
    const TPoint at{second.Left + 4, second.Top + 3};
    // The press and release reach the pop-up's window as the mouse sends them.
    SendMouseEvent(list, WM_MOUSEMOVE, at);
    SendMouseEvent(list, WM_LBUTTONDOWN, at, ssLeft);
    EXPECT_NE(CurrentLookUpList(), nullptr) << "the press alone chooses nothing";
    SendMouseEvent(list, WM_MOUSEMOVE, {at.X + 1, at.Y}, ssLeft);
    SendMouseEvent(list, WM_LBUTTONUP, {at.X + 1, at.Y});
    EXPECT_EQ(Chosen, std::vector<std::string>{"Material number 1 of the list"});
    EXPECT_EQ(CurrentLookUpList(), nullptr);
}

TEST_F(TLookUpListTest, AChoiceHandsTheShortCaptionAndTheEditEntryOpensTheEditor)
{
    LookUp->Add("Steel|long text");
    LookUp->Add("Copper");
    LookUp->SetAddEditItem(true);
    int edits = 0;
    LookUp->OnEditItems = [&](TObject*, const TSetTextEvent&) {
        ++edits;
        EXPECT_EQ(CurrentLookUpList(), nullptr) << "the list is closed before the editor opens";
    };
    TLookUpList* list = Open();
    EXPECT_EQ(list->Count(), 3);
    EXPECT_EQ(list->GetItemCaption(2, false), "Правка");
    SendKeyEvent(Owner, VK_DOWN);
    SendKeyEvent(Owner, VK_RETURN);
    EXPECT_EQ(Chosen, std::vector<std::string>{"Steel"});
    EXPECT_EQ(CurrentLookUpList(), nullptr);
    Application->ProcessMessages();

    list = Open();
    list->SetHotIndex(2);
    SendKeyEvent(Owner, VK_RETURN);
    EXPECT_EQ(edits, 1);
    EXPECT_EQ(Chosen.size(), 1u);
}

TEST_F(TLookUpListTest, PictureOfAnOpenListWithGlyphs)
{
    LookUp->SetDisplayStyle(dsCaptionGlyph);
    TLookUpList* list = PullDownBooleanList(Owner, "Есть;Нет", [this](TObject*, const std::string& t, const std::string&) {
        Chosen.push_back(t);
    });
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->Count(), 2);
    EXPECT_EQ(list->GetItemCaption(0, false), "Есть");
    list->SetHotIndex(1);
    TBitmap shot;
    list->GetPopupWindow()->PaintTo(shot);
    EXPECT_GT(shot.GetWidth(), 0);
    shot.SaveToFile(ScreenshotPath("lookup_list_popup.png"));
    SendKeyEvent(Owner, VK_RETURN);
    EXPECT_EQ(Chosen, std::vector<std::string>{"Нет"});
}

TEST_F(TLookUpListTest, TheOwnerMayChangeTheTextsAChoiceHandsBack)
{
    LookUp->Add("Steel", "steel pipes", 1, "ST");
    LookUp->Add("Copper", "copper pipes", 2, "CU");
    std::vector<int> asked;
    LookUp->OnBeforeLookUpSetText = [&](TObject* Sender, int Index, std::string& Caption, std::string& Hint,
                                        std::string& IdStr) {
        EXPECT_EQ(Sender, LookUp);
        asked.push_back(Index);
        Caption += " (chosen)";
        Hint = "h:" + Hint;
        if (Index == 1) IdStr = "CU-2";
    };
    TLookUpList* list = Open();
    list->SetHotIndex(1);
    SendKeyEvent(Owner, VK_RETURN);
    EXPECT_EQ(Chosen, std::vector<std::string>{"Copper (chosen)"});
    EXPECT_EQ(asked, std::vector<int>{1});
    Application->ProcessMessages();

    list = Open();
    list->LookUpReturnStr = rsIdStr;
    EXPECT_EQ(list->GetReturnIdStr(0), "ST") << "what the handler leaves alone stays";
    EXPECT_EQ(list->GetReturnHint(0), "h:steel pipes");
    list->SetHotIndex(1);
    SendKeyEvent(Owner, VK_RETURN);
    EXPECT_EQ(Chosen.back(), "CU-2");
}

} // namespace
