// The questions of the table window's undo: a step that cannot be kept and a replacement that
// outgrows its step. Each answer is given by a click on the message box's button.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "datafw/SystemButtons.h"
#include "common/TestUtil.h"
#include "controls/CommandMessages.h"
#include "controls/JwControls.h"
#include "graph/CustomMessage.h"
#include "foundation/MsgBox.h"
#include "graph/MsgBoxExt.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Forms.h"
#include "platform/gui/StdCtrls.h"
#include "platform/rtl/StrTables.h"
#include "tables/TabClipboard.h"
#include "tables/TabRecordTestUtil.h"
#include "tables/TabUndo.h"
#include "tables/TabWndTestUtil.h"

namespace {

// A replace step that holds as many cells as one may.
class TTabFullReplaceStep : public TUndoReplace {
public:
    int32_t CellCount() const override { return TabMaxReplaceCells; }
};

}  // namespace

TEST(TabUndoQuestion, ARowTooLargeToKeepIsDeletedOnlyWithYes)
{
    // The row's cells report together more characters than a step may keep.
    const std::string huge(TabMaxBlockChars / 3 + 1, 'x');
    struct Case {
        int Answer;
        size_t Rows;
        int Steps;
    } cases[] = {
        {mbrNo, 30, 1},   // nothing deleted, the earlier step stays
        {mbrYes, 29, 0},  // deleted, and the history before it is gone
    };
    for (const Case& c : cases) {
        TabWndForm f(30, 30);
        f.Data->OnDelRow = [&f](TObject*, int32_t row, bool& ok) {
            f.Fixture.Body.erase(f.Fixture.Body.begin() + row);
            ok = true;
        };
        ASSERT_TRUE(f.Tab->PushUndo(std::make_unique<TUndoInsRow>(*f.Tab)));
        // Only the step's measuring of the row sees the large texts.
        int hugeCells = 0;
        f.Data->OnGetCellEditText = [&](TObject*, int32_t row, int32_t, std::string& text) {
            if (hugeCells > 0 && row == 1) {
                --hugeCells;
                text = huge;
            }
        };
        f.Tab->MoveCursor({0, 1}, false);
        hugeCells = 3;
        const auto asked = AnswerMessageBoxes(c.Answer, [&] { f.Tab->Perform(CMD_DELETEROW, 0, 0); });
        EXPECT_EQ(hugeCells, 0);
        ASSERT_EQ(asked.size(), 1u) << c.Answer;
        EXPECT_EQ(asked[0], LoadStr(2629));
        EXPECT_EQ(f.Fixture.Body.size(), c.Rows) << c.Answer;
        EXPECT_EQ(f.Data->GetUndoList()->Count(), c.Steps) << c.Answer;
    }
}

TEST(TabUndoQuestion, AReplaceStepThatIsFullGoesOnOnlyWithYes)
{
    TabRecordFixture f(2);
    f.ShowWindow();
    f.Window->MoveCursor({0, 1}, false);
    TTabFullReplaceStep step;
    const auto refused = AnswerMessageBoxes(mbrNo, [&] { EXPECT_FALSE(step.Record(*f.Window)); });
    ASSERT_EQ(refused.size(), 1u);
    EXPECT_EQ(refused[0], LoadStr(2630));
    EXPECT_TRUE(step.Items.empty()) << "nothing recorded";
    EXPECT_FALSE(step.Overflowing);

    const auto accepted = AnswerMessageBoxes(mbrYes, [&] { EXPECT_TRUE(step.Record(*f.Window)); });
    EXPECT_EQ(accepted.size(), 1u);
    EXPECT_TRUE(step.Overflowing);
    // Overflowing, each new cell pushes out the oldest, without asking again.
    f.Window->MoveCursor({0, 0}, false);
    EXPECT_TRUE(AnswerMessageBoxes(mbrNo, [&] { EXPECT_TRUE(step.Record(*f.Window)); }).empty());
    ASSERT_EQ(step.Items.size(), 1u);
    EXPECT_EQ(step.Items[0].Cell, (TPoint{0, 0}));
    EXPECT_EQ(step.Items[0].Text, "p0");
}
