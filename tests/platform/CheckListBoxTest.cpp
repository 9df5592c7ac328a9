// The check-list box: the user ticks entries with the space key and the mouse; a disabled entry
// keeps its tick.
#include <gtest/gtest.h>

#include <vector>

#include "platform/gui/CheckLst.h"
#include "platform/gui/Forms.h"
#include "platform/gui/InputEvents.h"
#include "platform/gui/Messages.h"
#include "platform/rtl/Exceptions.h"

TEST(PlatformCheckListBox, TheUserTicksEnabledEntriesOnly)
{
    TForm form(nullptr);
    form.SetBounds(0, 0, 300, 200);
    form.Show();
    auto* list = new TCheckListBox(&form);
    list->SetParent(&form);
    list->SetBounds(0, 0, 280, 180);
    list->Add("Symbol", true);
    list->Add("Producer", false, false);
    list->Add("Description");
    std::vector<int> told;
    list->OnClickCheck = [&](TObject*, int Index) { told.push_back(Index); };
    list->SetFocus();
    // The first entry becomes current, then the space key takes its tick away.
    SendKeyEvent(list, VK_DOWN);
    SendKeyEvent(list, VK_SPACE);
    EXPECT_FALSE(list->GetChecked(0));
    EXPECT_EQ(told, std::vector<int>{0});
    // Down skips nothing the user may not tick: the disabled entry cannot become current.
    SendKeyEvent(list, VK_DOWN);
    SendKeyEvent(list, VK_SPACE);
    EXPECT_FALSE(list->GetChecked(1));
    EXPECT_TRUE(list->GetChecked(2));
    EXPECT_EQ(told, (std::vector<int>{0, 2}));
    list->SetChecked(1, true);
    EXPECT_TRUE(list->GetChecked(1)) << "the program may tick a disabled entry";
    EXPECT_THROW(list->GetChecked(3), EListError);
}
