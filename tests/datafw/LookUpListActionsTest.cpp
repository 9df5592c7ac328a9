// An embedded list of actions repaints an entry when its action is enabled or disabled.
#include <gtest/gtest.h>

#include <memory>

#include "common/TestUtil.h"
#include "datafw/LookUpKinds.h"
#include "datafw/LookUpList.h"
#include "platform/gui/ActnList.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Graphics.h"

namespace {

// Counts the paints that reach the list.
class TActionsCountingList : public TLookUpList {
public:
    using TLookUpList::TLookUpList;
    int Paints = 0;

protected:
    void Paint() override
    {
        ++Paints;
        TLookUpList::Paint();
    }
};

}  // namespace

TEST(LookUpListActions, AnEntryIsRepaintedWhenItsActionChangesItsState)
{
    TForm form(nullptr);
    form.SetBounds(0, 0, 240, 160);
    auto* actions = new TActionsLookUp(&form);
    actions->SetDisplayStyle(dsCaption);
    bool copyAllowed = true;
    TAction* made[2] = {};
    for (int i = 0; i < 2; ++i) {
        auto* action = new TAction(&form);
        action->Caption = i == 0 ? "Copy" : "Paste";
        auto* container = new TActionContainer(&form);
        container->SetParentComponent(actions);
        container->SetAction(action);
        made[i] = action;
    }
    made[0]->OnUpdate = [&](TObject*) { made[0]->Enabled = copyAllowed; };
    auto* list = new TActionsCountingList(&form);
    list->Embedded = true;
    list->SetDisplayStyle(dsCaption);
    list->SetLookUp(actions);
    list->SetParent(&form);
    list->SetBounds(4, 4, 200, 100);
    form.Show();
    const int32_t grey = ColorToRGB(clGrayText);
    ASSERT_TRUE(WaitFor([&] { return list->Paints > 0; }, 2000));
    EXPECT_TRUE(actions->Containers(0)->ShownEnabled);

    // While no action changes, the refresh paints nothing.
    Pause(350);
    const int settled = list->Paints;
    Pause(350);
    EXPECT_EQ(list->Paints, settled);

    // A disabled action: its entry is painted again, greyed.
    copyAllowed = false;
    EXPECT_TRUE(WaitFor([&] { return list->Paints > settled; }, 2000));
    EXPECT_FALSE(actions->Containers(0)->ShownEnabled);
    TBitmap shot;
    list->PaintTo(shot);
    EXPECT_GT(CountColor(shot, list->ItemRect(0), grey), 5) << "the entry is drawn disabled";
    EXPECT_EQ(CountColor(shot, list->ItemRect(1), grey), 0);

    // And back.
    const int disabledPaints = list->Paints;
    copyAllowed = true;
    EXPECT_TRUE(WaitFor([&] { return list->Paints > disabledPaints; }, 2000));
    EXPECT_TRUE(actions->Containers(0)->ShownEnabled);
}
