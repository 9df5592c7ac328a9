// Undo and redo of the table window's steps over record-bound data.
#include <gtest/gtest.h>

#include "common/TestUtil.h"
#include "platform/gui/Clipbrd.h"
#include "platform/rtl/StrTables.h"
#include "tables/TabClipboard.h"
#include "tables/TabRecordTestUtil.h"
#include "tables/TabUndo.h"

namespace {

struct TabUndoFixture : TabRecordFixture {
    explicit TabUndoFixture(int rows = 3) : TabRecordFixture(rows)
    {
        Data->SetRedoEnabled(true);
        ShowWindow();
        Pause(5);
    }
    std::vector<std::string> Names() const
    {
        std::vector<std::string> n;
        for (const auto& r : Rows) n.push_back(r->Name);
        return n;
    }
};

}  // namespace

TEST(TabUndo, ClearAndCutComeBackAndGoAgain)
{
    TabUndoFixture f;
    f.Select({0, 0}, {2, 1});
    f.Send(TabWmClear);
    EXPECT_EQ(f.Names(), (std::vector<std::string>{"", "", "p2"}));
    ASSERT_TRUE(f.Window->CanUndo());
    EXPECT_EQ(f.Data->GetUndoList()->Last()->GetCaption(), LoadStr(2940));
    f.Send(TabWmUndo);
    EXPECT_EQ(f.Names(), (std::vector<std::string>{"p0", "p1", "p2"}));
    EXPECT_DOUBLE_EQ(f.Rows[1]->Length, 1.5);
    EXPECT_EQ(f.Rows[1]->Note, "n1");
    ASSERT_TRUE(f.Window->CanRedo());
    f.Send(TabCmdRedo);
    EXPECT_EQ(f.Names(), (std::vector<std::string>{"", "", "p2"})) << "redo pastes what the clear left";
    f.Send(TabWmUndo);
    EXPECT_EQ(f.Names(), (std::vector<std::string>{"p0", "p1", "p2"}));
}

TEST(TabUndo, UndoOfAPasteRemovesTheRowsItAppended)
{
    TabUndoFixture f;
    Clipboard()->SetAsText("a\t1\r\nb\t2\r\nc\t3\r\n");
    f.Select({0, 1}, {0, 1});
    f.Send(TabWmPaste);
    EXPECT_EQ(f.Names(), (std::vector<std::string>{"p0", "a", "b", "c"}));
    f.Send(TabWmUndo);
    EXPECT_EQ(f.Names(), (std::vector<std::string>{"p0", "p1", "p2"})) << "exactly the appended row goes";
    EXPECT_DOUBLE_EQ(f.Rows[2]->Length, 3.0);
    f.Send(TabCmdRedo);
    EXPECT_EQ(f.Names(), (std::vector<std::string>{"p0", "a", "b", "c"}));
}

TEST(TabUndo, RowStepsInsertAndDeleteAgain)
{
    TabUndoFixture f;
    f.Window->MoveCursor({0, 1}, false);
    ASSERT_TRUE(f.Window->PushUndo(std::make_unique<TUndoDelRow>(*f.Window)));
    f.Window->DeleteRowAt(1);
    EXPECT_EQ(f.Names(), (std::vector<std::string>{"p0", "p2"}));
    f.Send(TabWmUndo);
    EXPECT_EQ(f.Names(), (std::vector<std::string>{"p0", "p1", "p2"}));
    EXPECT_EQ(f.Rows[1]->Note, "n1");
    ASSERT_TRUE(f.Window->CanRedo());
    EXPECT_EQ(f.Data->GetRedoList()->Last()->GetCaption(), LoadStr(2938));
    f.Send(TabCmdRedo);
    EXPECT_EQ(f.Names(), (std::vector<std::string>{"p0", "p2"})) << "redo of the insertion deletes the row";
}

TEST(TabUndo, TheEleventhStepPushesOutTheFirst)
{
    TabUndoFixture f;
    for (int i = 0; i < 11; ++i) {
        f.Window->MoveCursor({0, 0}, false);
        ASSERT_TRUE(f.Window->PushUndo(std::make_unique<TUndoCell>(*f.Window)));
        f.Window->PutCellText(0, 0, false, "v" + std::to_string(i));
    }
    EXPECT_EQ(f.Data->GetUndoList()->Count(), 10);
    for (int i = 0; i < 10; ++i) f.Send(TabWmUndo);
    EXPECT_EQ(f.Rows[0]->Name, "v0") << "the first step's text is gone";
    EXPECT_FALSE(f.Window->CanUndo());
}

TEST(TabUndo, ACellStepUnderAColumnMaskComesBackInTheSameCell)
{
    TabUndoFixture f;
    // The mask hides the length column left of the note: the note is shown column 1.
    f.Data->SetColMask(EveryColumnMask & ~int64_t{2});
    f.Window->MoveCursor({1, 1}, false);
    ASSERT_TRUE(f.Window->PushUndo(std::make_unique<TUndoCell>(*f.Window)));
    f.Window->PutCellText(1, 1, false, "edited");
    ASSERT_EQ(f.Rows[1]->Note, "edited");
    f.Send(TabWmUndo);
    EXPECT_EQ(f.Rows[1]->Note, "n1");
    EXPECT_EQ(f.Rows[1]->Name, "p1");
    EXPECT_DOUBLE_EQ(f.Rows[1]->Length, 1.5);
}

TEST(TabUndo, AnErrorWhileApplyingClearsBothLists)
{
    TabUndoFixture f;
    f.Window->MoveCursor({0, 0}, false);
    ASSERT_TRUE(f.Window->PushUndo(std::make_unique<TUndoCell>(*f.Window)));
    f.Window->MoveCursor({0, 1}, false);
    ASSERT_TRUE(f.Window->PushUndo(std::make_unique<TUndoCell>(*f.Window)));
    f.Name->OnSetText = [](TCustomJwField*, const std::string&, bool&) { throw Exception("store failed"); };
    f.Rows[1]->Name = "changed";
    EXPECT_THROW(f.Send(TabWmUndo), Exception);
    EXPECT_FALSE(f.Window->CanUndo());
    EXPECT_FALSE(f.Window->CanRedo());
}
