// Undo and redo of what the table window's own commands change: a value typed into the in-place
// editor and the insert-row and delete-row commands, driven by keys and messages.
#include <gtest/gtest.h>

#include "common/TestUtil.h"
#include "controls/CommandMessages.h"
#include "platform/gui/Messages.h"
#include "platform/rtl/StrTables.h"
#include "tables/TabClipboard.h"
#include "tables/TabEdit.h"
#include "tables/TabRecordTestUtil.h"
#include "tables/TabUndo.h"

namespace {

struct TabUndoEditForm : TabRecordFixture {
    TabUndoEditForm() : TabRecordFixture(3)
    {
        Data->SetRedoEnabled(true);
        ShowWindow();
        Window->SetFocus();
        Pause(5);
    }
    std::vector<std::string> Names() const
    {
        std::vector<std::string> n;
        for (const auto& r : Rows) n.push_back(r->Name);
        return n;
    }
    // Opens the editor on a cell and types a value into it; Down commits it.
    void TypeInto(TPoint cell, const std::string& text)
    {
        Window->MoveCursor(cell, false);
        Window->UpdateAfterMove(true, true, false);
        Pause(5);
        TTabEdit* e = Window->GetEditor();
        ASSERT_NE(e, nullptr);
        ASSERT_EQ(e->GetCell(), cell);
        for (char c : text) KeyboardChar(e, static_cast<unsigned char>(c));
        KeyboardKeyDown(e, VK_DOWN, 0);
        Pause(5);
    }
};

}  // namespace

TEST(TabUndoEdit, ATypedValueComesBackAndGoesAgain)
{
    TabUndoEditForm f;
    f.TypeInto({0, 1}, "q1");
    ASSERT_EQ(f.Rows[1]->Name, "q1");
    ASSERT_TRUE(f.Window->CanUndo());
    EXPECT_EQ(f.Data->GetUndoList()->Count(), 1);
    EXPECT_EQ(f.Data->GetUndoList()->Last()->GetCaption(), LoadStr(2937));
    f.Send(TabWmUndo);
    EXPECT_EQ(f.Names(), (std::vector<std::string>{"p0", "p1", "p2"}));
    EXPECT_EQ(f.Window->FCursor, (TPoint{0, 1})) << "the cursor goes back to the cell";
    ASSERT_TRUE(f.Window->CanRedo());
    f.Send(TabCmdRedo);
    EXPECT_EQ(f.Names(), (std::vector<std::string>{"p0", "q1", "p2"}));
}

TEST(TabUndoEdit, AnUnchangedOrRefusedValueLeavesNoStep)
{
    TabUndoEditForm f;
    // Moving through the cells commits unchanged editors.
    f.Window->MoveCursor({0, 0}, false);
    f.Window->UpdateAfterMove(true, true, false);
    Pause(5);
    KeyboardKeyDown(f.Window->GetEditor(), VK_DOWN, 0);
    KeyboardKeyDown(f.Window->GetEditor(), VK_DOWN, 0);
    Pause(5);
    EXPECT_FALSE(f.Window->CanUndo());
    // A length out of range is refused and holds the cursor: undo has nothing to bring back.
    f.TypeInto({1, 0}, "500");
    EXPECT_EQ(f.Window->FCursor, (TPoint{1, 0}));
    EXPECT_DOUBLE_EQ(f.Rows[0]->Length, 0.0);
    EXPECT_FALSE(f.Window->CanUndo());
}

TEST(TabUndoEdit, AnEditUnderAColumnMaskComesBackInTheSameCell)
{
    TabUndoEditForm f;
    // The mask hides the length column left of the note: the note is shown column 1.
    f.Data->SetColMask(EveryColumnMask & ~int64_t{2});
    f.Window->Reset();
    f.TypeInto({1, 2}, "zz");
    ASSERT_EQ(f.Rows[2]->Note, "zz");
    f.Send(TabWmUndo);
    EXPECT_EQ(f.Rows[2]->Note, "n2");
    EXPECT_EQ(f.Rows[2]->Name, "p2");
    EXPECT_DOUBLE_EQ(f.Rows[2]->Length, 3.0);
    f.Send(TabCmdRedo);
    EXPECT_EQ(f.Rows[2]->Note, "zz");
    EXPECT_DOUBLE_EQ(f.Rows[2]->Length, 3.0);
}

TEST(TabUndoEdit, RowCommandsAreUndoneAndRedone)
{
    TabUndoEditForm f;
    f.Window->MoveCursor({0, 1}, false);
    f.Send(CMD_INSERTROW);
    ASSERT_EQ(f.Names(), (std::vector<std::string>{"p0", "", "p1", "p2"}));
    EXPECT_EQ(f.Data->GetUndoList()->Last()->GetCaption(), LoadStr(2938));
    f.Send(TabWmUndo);
    EXPECT_EQ(f.Names(), (std::vector<std::string>{"p0", "p1", "p2"}));
    f.Send(TabCmdRedo);
    EXPECT_EQ(f.Names(), (std::vector<std::string>{"p0", "", "p1", "p2"}));
    f.Send(TabWmUndo);

    f.Window->MoveCursor({0, 1}, false);
    f.Send(CMD_DELETEROW);
    ASSERT_EQ(f.Names(), (std::vector<std::string>{"p0", "p2"}));
    EXPECT_EQ(f.Data->GetUndoList()->Last()->GetCaption(), LoadStr(2939));
    f.Send(TabWmUndo);
    EXPECT_EQ(f.Names(), (std::vector<std::string>{"p0", "p1", "p2"}));
    EXPECT_DOUBLE_EQ(f.Rows[1]->Length, 1.5);
    EXPECT_EQ(f.Rows[1]->Note, "n1");
    f.Send(TabCmdRedo);
    EXPECT_EQ(f.Names(), (std::vector<std::string>{"p0", "p2"}));
}

TEST(TabUndoEdit, ReadOnlyRowCommandsPushNothing)
{
    TabUndoEditForm f;
    f.Window->SetReadOnly(true);
    f.Send(CMD_INSERTROW);
    f.Send(CMD_DELETEROW);
    EXPECT_EQ(f.Names(), (std::vector<std::string>{"p0", "p1", "p2"}));
    EXPECT_FALSE(f.Window->CanUndo());
}

TEST(TabUndoEdit, DeletingTheLastRowLeavesNoBlankRowBehind)
{
    // The cursor moves to the new last row, by the command and by a redo alike; a cursor left
    // on the deleted row's index would append a blank row there.
    TabUndoEditForm f;
    KeyboardKeyDown(f.Window, VK_END, ssCtrl);
    Pause(5);
    ASSERT_EQ(f.Window->FCursor.Y, 2);
    f.Send(CMD_DELETEROW);
    EXPECT_EQ(f.Names(), (std::vector<std::string>{"p0", "p1"}));
    EXPECT_EQ(f.Window->FCursor.Y, 1);
    ASSERT_NE(f.Window->GetEditor(), nullptr);
    EXPECT_EQ(f.Window->GetEditor()->GetCell().Y, 1) << "the editor opens on the new last row";

    f.Send(TabWmUndo);
    ASSERT_EQ(f.Names(), (std::vector<std::string>{"p0", "p1", "p2"}));
    EXPECT_EQ(f.Window->FCursor.Y, 2);
    f.Send(TabCmdRedo);
    EXPECT_EQ(f.Names(), (std::vector<std::string>{"p0", "p1"}));
    EXPECT_EQ(f.Window->FCursor.Y, 1);

    // Moving about the rows that are left appends nothing.
    KeyboardKeyDown(f.Window, VK_UP, 0);
    KeyboardKeyDown(f.Window, VK_DOWN, 0);
    Pause(5);
    EXPECT_EQ(f.Names(), (std::vector<std::string>{"p0", "p1"}));
    EXPECT_EQ(f.Window->FCursor.Y, 1);
}

TEST(TabUndoEdit, OneValueCommittedTwiceIsOneStep)
{
    // Up in the top row commits the editor and leaves it open; a second Up commits it again.
    TabUndoEditForm f;
    f.Window->MoveCursor({0, 0}, false);
    f.Window->UpdateAfterMove(true, true, false);
    Pause(5);
    TTabEdit* e = f.Window->GetEditor();
    ASSERT_NE(e, nullptr);
    KeyboardChar(e, 'q');
    KeyboardKeyDown(e, VK_UP, 0);
    Pause(5);
    ASSERT_EQ(f.Window->GetEditor(), e) << "the editor stays open on the cell";
    ASSERT_EQ(f.Rows[0]->Name, "q");
    KeyboardKeyDown(e, VK_UP, 0);
    Pause(5);
    EXPECT_EQ(f.Data->GetUndoList()->Count(), 1);
    // A further change to the open editor is a step of its own.
    KeyboardChar(e, 'r');
    KeyboardKeyDown(e, VK_UP, 0);
    Pause(5);
    ASSERT_EQ(f.Rows[0]->Name, "qr");
    EXPECT_EQ(f.Data->GetUndoList()->Count(), 2);
    f.Send(TabWmUndo);
    EXPECT_EQ(f.Rows[0]->Name, "q");
    f.Send(TabWmUndo);
    EXPECT_EQ(f.Rows[0]->Name, "p0");
}
