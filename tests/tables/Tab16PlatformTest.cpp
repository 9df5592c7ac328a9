// What the older tables take from the platform: clipboard rows, their cursors, the caret and the
// position line.
#include <gtest/gtest.h>

#include "platform/gui/Caret.h"
#include "platform/gui/Clipbrd.h"
#include "foundation/HvFileStream.h"
#include "platform/gui/Cursors.h"
#include "platform/gui/StdCtrls.h"
#include "tables/Tab16TestUtil.h"
#include "tables/TabCursors.h"

TEST(Tab16Platform, ClipboardTextSplitsIntoRows)
{
    struct TCase {
        const char* Label;
        std::string Text;
        std::vector<std::string> Rows;
    } cases[] = {
        {"rows ended by CR LF", "a\tb\r\nc\r\n", {"a\tb", "c"}},
        {"a lone LF ends a row", "a\nb\n", {"a", "b"}},
        {"no final ending", "a\r\nb", {"a", "b"}},
        {"an empty row inside", "a\r\n\r\nb", {"a", "", "b"}},
        {"a lone CR is text", "a\rb", {"a\rb"}},
        {"empty", "", {}},
    };
    for (const TCase& c : cases) EXPECT_EQ(SplitClipboardRows(c.Text), c.Rows) << c.Label;
}

TEST(Tab16Platform, TableCursorsArePlusSignsWithTheirHotSpotInTheMiddle)
{
    const TCursorHandle* c = CursorSlot(crTabCell);
    ASSERT_NE(c, nullptr) << "the unit's start-up puts the cell cursor into its slot";
    EXPECT_EQ(LoadCursorResource("NOSUCH"), nullptr);
    const TPoint hot = c->HotSpot();
    EXPECT_EQ(c->Pixel(hot.X, hot.Y), cpWhite);
    EXPECT_EQ(c->Pixel(hot.X + 3, hot.Y), cpWhite);
    EXPECT_EQ(c->Pixel(hot.X + 11, hot.Y), cpBlack) << "outline";
    EXPECT_EQ(c->Pixel(hot.X + 12, hot.Y), cpTransparent);
    EXPECT_EQ(c->Pixel(0, 0), cpTransparent);

    const TCursorHandle* fill = CursorSlot(crTabFill);
    ASSERT_NE(fill, nullptr);
    const TPoint at = fill->HotSpot();
    EXPECT_EQ(fill->Pixel(at.X, at.Y), cpBlack) << "a thin black plus";
    EXPECT_EQ(fill->Pixel(at.X + 1, at.Y), cpBlack);
    EXPECT_EQ(fill->Pixel(at.X + 1, at.Y + 1), cpWhite) << "outline";
    EXPECT_EQ(fill->Pixel(at.X + 9, at.Y), cpTransparent);
}

TEST(Tab16Platform, CaretIsDrawnByItsOwnerOnly)
{
    EXPECT_EQ(CaretWidthFor(15), 2);
    EXPECT_EQ(CaretWidthFor(9), 1);
    TTab16Form f(2);
    TWinControl* other = f.Tab;
    TTabEdit16* e = f.Tab->GetEditor();
    ASSERT_NE(e, nullptr);
    CreateCaret(e, 2, 10);
    SetCaretPos(e, 4, 3);
    EXPECT_EQ(CaretRect(e).Width(), 0) << "hidden until shown";
    ShowCaret(e);
    EXPECT_EQ(CaretRect(e), (TRect{4, 3, 6, 13}));
    SetCaretPos(other, 50, 50);
    EXPECT_EQ(CaretRect(e), (TRect{4, 3, 6, 13})) << "another control cannot move it";
    TBitmap b(20, 20);
    b.GetCanvas()->Brush->SetColor(clWhite);
    b.GetCanvas()->FillRect(TRect{0, 0, 20, 20});
    DrawCaret(*b.GetCanvas(), e);
    EXPECT_EQ(CountColor(b, TRect{0, 0, 20, 20}, 0), 20) << "the caret inverts its rectangle";
    DestroyCaret(other);
    EXPECT_NE(CaretRect(e).Width(), 0);
    DestroyCaret(e);
    EXPECT_EQ(CaretRect(e).Width(), 0);
}

TEST(Tab16Platform, WindowShowsItsCellCursorAndItsPlaceOnThePositionLine)
{
    ASSERT_NE(PosLine16, nullptr);
    {
        TTab16Form f(5);
        EXPECT_TRUE(ControlShowsCursor(*f.Tab, *CursorSlot(crTabCell))) << "the window's own cursor";
        EXPECT_EQ(PosLine16->GetText(), "1 : 1");
        auto* other = new TButton(f.Form.get());
        other->SetParent(f.Form.get());
        other->SetBounds(0, 300, 80, 20);
        f.Tab->MoveCursor({2, 3}, false);
        other->SetFocus();
        f.Pump();
        f.Tab->SetFocus();
        f.Pump();
        EXPECT_EQ(PosLine16->GetText(), "4 : 3") << "row, then column, counted from 1";
    }
    EXPECT_EQ(PosLine16->GetText(), "") << "a closed table leaves no position behind";
}
