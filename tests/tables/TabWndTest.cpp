// The table window on a shown form: its layout and painting, keys, clicks, the wheel, and the
// row limit, driven by real keyboard and mouse input.
#include <gtest/gtest.h>

#include "foundation/ErrorsWriter.h"
#include "common/TestUtil.h"
#include "platform/gui/Cursors.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Graphics.h"
#include "platform/gui/Messages.h"
#include "platform/gui/Scrolling.h"
#include "platform/rtl/StrTables.h"
#include "tables/Tab.h"
#include "tables/TabCursors.h"
#include "tables/TabData.h"
#include "tables/TabDataTestUtil.h"
#include "tables/TabWndTestUtil.h"
#include "tables/TabError16.h"

TEST(TabWndPaint, HeaderBodyAndBackground)
{
    TabWndForm f(5, 5);
    const auto bShot = f.Picture();
    const TBitmap& b = *bShot;
    const int lh = f.Tab->LineHeight, cw = f.Tab->CharWidth;
    const TRect header{cw, 1, 18 * cw, lh - 2};
    EXPECT_GT(CountColor(b, header, ColorToRGB(clBtnFace)), header.Width() * header.Height() / 2) << "header face";
    EXPECT_GT(CountColor(b, TRect{0, 7 * lh, 300, 8 * lh}, ColorToRGB(clWhite)), 290 * lh - 10)
        << "below the last row: the window colour";
    EXPECT_GT(CountColor(b, TRect{20 * cw, 0, 400, 300}, ColorToRGB(clWhite)), 0) << "right of the table";
    EXPECT_EQ(f.Tab->HeaderLineCount(), 1);
    EXPECT_EQ(b.GetPixel(cw, lh - 1), ColorToRGB(clBtnShadow)) << "the rule under the header";
}

TEST(TabWndPaint, UnitsLineStandsInTheHeader)
{
    TabWndForm f(5, 5, true);
    EXPECT_EQ(f.Tab->HeaderLineCount(), 2);
    const auto bShot = f.Picture();
    const TBitmap& b = *bShot;
    const int lh = f.Tab->LineHeight, cw = f.Tab->CharWidth;
    EXPECT_GT(CountColor(b, TRect{cw, lh + 1, 18 * cw, 2 * lh - 2}, ColorToRGB(clBtnFace)), 20);
    EXPECT_EQ(f.Tab->GetRowTop(0), 2 * lh);
}

TEST(TabWndPaint, CursorRowHighlightAndBlockSelection)
{
    TabWndForm f(10, 10);
    const int lh = f.Tab->LineHeight, cw = f.Tab->CharWidth;
    const TRect row0{cw * 8, f.Tab->GetRowTop(0) + 2, cw * 12, f.Tab->GetRowTop(0) + lh - 3};
    const TRect row2{cw * 8, f.Tab->GetRowTop(2) + 2, cw * 12, f.Tab->GetRowTop(2) + lh - 3};
    {
        const auto bShot = f.Picture();
    const TBitmap& b = *bShot;
        EXPECT_EQ(CountColor(b, row0, ColorToRGB(clWhite)), 0) << "the cursor row is highlighted";
        EXPECT_GT(CountColor(b, row2, ColorToRGB(clWhite)), 10);
    }
    f.Key(VK_DOWN, ssShift);
    f.Key(VK_DOWN, ssShift);
    f.Key(VK_RIGHT, ssShift);
    EXPECT_EQ(f.Tab->FSel, (TRect{0, 0, 1, 2}));
    const auto bShot = f.Picture();
    const TBitmap& b = *bShot;
    b.SaveToFile(ScreenshotPath("tabwnd_block_selection.png"));
    const TRect range = f.Tab->GetCellRange(0, 0, 2, 1);
    EXPECT_EQ(b.GetPixel(range.Left, range.Top + lh), ColorToRGB(clBlack)) << "outline";
    EXPECT_EQ(CountColor(b, row2, ColorToRGB(clWhite)), 0) << "tinted inside the block";
    const TRect outside{cw * 16, f.Tab->GetRowTop(2) + 2, cw * 18, f.Tab->GetRowTop(2) + lh - 3};
    EXPECT_GT(CountColor(b, outside, ColorToRGB(clWhite)), 5) << "not beyond it";
}

namespace {
struct TabWndKeyCase {
    const char* Name;
    uint16_t Key;
    TShiftState Shift;
    TPoint Start;
    TPoint End;
    bool Circular = false;
    bool WantReturns = true;
    bool TabNextCell = false;
};
}  // namespace

TEST(TabWndKeys, MovesTheCursorCell)
{
    const TabWndKeyCase cases[] = {
        {"down", VK_DOWN, 0, {1, 0}, {1, 1}},
        {"up in row 0 stays", VK_UP, 0, {1, 0}, {1, 0}},
        {"up in row 0 wraps", VK_UP, 0, {1, 0}, {1, 9}, true},
        {"down in the last row wraps", VK_DOWN, 0, {1, 9}, {1, 0}, true},
        {"right", VK_RIGHT, 0, {0, 3}, {1, 3}},
        {"right at the row's end goes to the next row", VK_RIGHT, 0, {2, 3}, {0, 4}},
        {"right at the row's end wraps in the row", VK_RIGHT, 0, {2, 3}, {0, 3}, true},
        {"right in the last cell stays", VK_RIGHT, 0, {2, 9}, {2, 9}, true},
        {"left at the row's start goes to the previous row", VK_LEFT, 0, {0, 3}, {2, 2}},
        {"left in the first cell stays", VK_LEFT, 0, {0, 0}, {0, 0}, true},
        {"home", VK_HOME, 0, {2, 3}, {0, 3}},
        {"ctrl+home", VK_HOME, ssCtrl, {2, 3}, {0, 0}},
        {"end", VK_END, 0, {0, 3}, {2, 3}},
        {"ctrl+end", VK_END, ssCtrl, {0, 3}, {2, 9}},
        {"page down stops at the last row", VK_NEXT, 0, {0, 3}, {0, 9}},
        {"page up stops at row 0", VK_PRIOR, 0, {0, 3}, {0, 0}},
        {"enter moves down", VK_RETURN, 0, {1, 3}, {1, 4}},
        {"enter without WantReturns stays", VK_RETURN, 0, {1, 3}, {1, 3}, false, false},
        {"tab with TabNextCell moves right", VK_TAB, 0, {1, 3}, {2, 3}, false, true, true},
        {"tab without TabNextCell leaves the cell", VK_TAB, 0, {1, 3}, {1, 3}},
    };
    for (const TabWndKeyCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TabWndForm f(10, 10);
        f.Tab->CircularUpDown = f.Tab->CircularLeftRight = c.Circular;
        f.Tab->WantReturns = c.WantReturns;
        f.Tab->TabNextCell = c.TabNextCell;
        f.Tab->SetCell(c.Start.Y, c.Start.X);
        ASSERT_EQ(f.Cursor(), c.Start);
        f.Key(c.Key, c.Shift);
        EXPECT_EQ(f.Cursor(), c.End);
        EXPECT_FALSE(f.Tab->HasBlockSelection());
    }
}

TEST(TabWndKeys, DownInTheLastRowAppendsARowWhenTheDataTakesOne)
{
    TabWndForm f(20, 21);
    f.Tab->SetCell(19, 0);
    f.Key(VK_DOWN);
    EXPECT_EQ(f.Cursor(), (TPoint{0, 20}));
    EXPECT_EQ(f.Fixture.Body.size(), 21u);
    f.Key(VK_DOWN);
    EXPECT_EQ(f.Cursor(), (TPoint{0, 20})) << "the data refuses more";
    EXPECT_EQ(f.Fixture.Body.size(), 21u);
}

TEST(TabWndKeys, ShiftExtendsTheSelectionFromTheAnchor)
{
    TabWndForm f(10, 10);
    f.Tab->SetCell(4, 1);
    f.Key(VK_UP, ssShift);
    f.Key(VK_LEFT, ssShift);
    EXPECT_EQ(f.Tab->FSel, (TRect{0, 3, 1, 4}));
    EXPECT_EQ(f.Tab->FAnchor, (TPoint{1, 4}));
    f.Key(VK_DOWN);
    EXPECT_EQ(f.Tab->FSel, (TRect{0, 4, 0, 4})) << "a plain move collapses the block";
}

TEST(TabWndKeys, CtrlShiftUpMovesRowsOnlyWhenTheDataMovesThem)
{
    TabWndForm f(10, 10);
    std::vector<std::string> moves;
    bool allow = false;
    f.Data->OnMoveRows = [&](TObject*, int32_t s, int32_t n, int32_t d, bool& can) {
        moves.push_back(std::to_string(s) + "+" + std::to_string(n) + ">" + std::to_string(d));
        can = allow;
    };
    f.Tab->SetCell(4, 1);
    f.Key(VK_UP, ssShift | ssCtrl);
    EXPECT_EQ(f.Cursor(), (TPoint{1, 4})) << "a refused move leaves the cursor";
    allow = true;
    f.Key(VK_UP, ssShift | ssCtrl);
    EXPECT_EQ(f.Cursor(), (TPoint{1, 3}));
    EXPECT_EQ(moves, (std::vector<std::string>{"4+1>3", "4+1>3"}));
}

TEST(TabWndMouse, ClicksOnCellsAndOnTheHeader)
{
    TabWndForm f(10, 10);
    f.Click(f.CellPoint(2, 3));
    EXPECT_EQ(f.Cursor(), (TPoint{2, 3}));
    f.Click(f.CellPoint(1, 5), ssShift);
    EXPECT_EQ(f.Tab->FSel, (TRect{1, 3, 2, 5}));
    f.Click({f.CellPoint(1, 0).X, f.Tab->LineHeight / 2});
    EXPECT_EQ(f.Tab->FSel, (TRect{1, 0, 1, 9})) << "a header click selects the column";
}

TEST(TabWndMouse, SortButtonSortsByTheColumn)
{
    TabWndForm f(10, 10);
    f.Data->SortEnabled = true;
    const int b = f.Tab->FButtonSize;
    const int left = (7 - f.Tab->XPos()) * f.Tab->CharWidth;
    MouseInput(f.Tab, WM_MOUSEMOVE, {left + b / 2, b / 2}, 0);
    f.Pump();
    EXPECT_NE(f.Tab->HotHeaderRect().Right, 0) << "buttons drawn under the mouse";
    const auto b1Shot = f.Picture();
    const TBitmap& b1 = *b1Shot;
    b1.SaveToFile(ScreenshotPath("tabwnd_header_buttons.png"));
    EXPECT_GT(CountColor(b1, TRect{left + 2, 1, left + 2 + b, 1 + b}, ColorToRGB(clBtnText)), 3);
    f.Click({left + b / 2, b / 2});
    EXPECT_EQ(f.Data->CompareKey, 1);
    EXPECT_FALSE(f.Tab->HasBlockSelection()) << "no column selected";
    MouseInput(f.Tab, WM_MOUSEMOVE, {200, 200}, 0);
    f.Pump();
    EXPECT_EQ(f.Tab->HotHeaderRect().Right, 0) << "leaving the header erases them";
}

TEST(TabWndMouse, WheelScrollsOneLineAndTheHeaderStays)
{
    TabWndForm f(30, 30);
    const auto beforeShot = f.Picture();
    const TBitmap& before = *beforeShot;
    TMessage m{WM_MOUSEWHEEL, static_cast<intptr_t>(static_cast<uint16_t>(-360)) << 16, 0, 0};
    f.Tab->Dispatch(m);
    f.Pump();
    EXPECT_EQ(f.Tab->YPos(), 1);
    const auto afterShot = f.Picture();
    const TBitmap& after = *afterShot;
    const int lh = f.Tab->LineHeight;
    for (int x = 0; x < 150; x += 7)
        for (int y = 0; y < lh; y += 3) ASSERT_EQ(before.GetPixel(x, y), after.GetPixel(x, y)) << x << "," << y;
    TMessage up{WM_MOUSEWHEEL, static_cast<intptr_t>(120) << 16, 0, 0};
    f.Tab->Dispatch(up);
    EXPECT_EQ(f.Tab->YPos(), 0);
}

TEST(TabWndData, TooManyRowsRaiseTheTableError)
{
    TabWndForm f(3, 3);
    f.Data->OnGetCount = [](TObject*, int32_t& n) { n = 134217727; };
    try {
        f.Tab->InsertRowAt(5);
        FAIL() << "no error";
    } catch (const ETabError& e) {
        EXPECT_EQ(e.MessageId, 2687);
        EXPECT_EQ(std::string(e.what()), "Таблица содержит слишком много строк. Удалите  пустые строки в таблице.");
    }
}

TEST(TabWndData, GotoErrorItemUnderAColumnMask)
{
    TabWndForm f(10, 10);
    f.Data->SetColMask(EveryColumnMask & ~1LL);
    TErrorItem item(1);
    item.Locate1 = 4;
    item.FieldTag = 2;
    EXPECT_TRUE(f.Tab->GotoErrorItem(item));
    EXPECT_EQ(f.Cursor(), (TPoint{1, 4})) << "data column 2 is the second shown column";
    EXPECT_EQ(f.Data->ActiveTab(), f.Tab);
}

TEST(TabWndData, FillHandleCopiesTheSourceRowDown)
{
    TabWndForm f(10, 10);
    f.Tab->SetCell(1, 1);
    f.Key(VK_DOWN, ssShift);
    f.Key(VK_DOWN, ssShift);
    const TRect r = f.Tab->GetCellRange(1, 1, 3, 1);
    MouseInput(f.Tab, WM_LBUTTONDOWN, {r.Right - 2, r.Bottom - 2}, ssLeft);
    EXPECT_EQ(f.Tab->FFillRow, 1);
    MouseInput(f.Tab, WM_LBUTTONUP, {r.Right - 2, r.Bottom - 2}, 0);
    f.Pump();
    EXPECT_EQ(f.Tab->FFillRow, -1);
    // The editor's value left its cell with the first Shift+Down; the fill follows.
    EXPECT_EQ(f.Checks, (std::vector<std::string>{"1,1=10", "2,1=10", "3,1=10"}));
}

TEST(TabWndData, PointerShowsTheCellTheFillHandleOrTheHeader)
{
    TabWndForm f(10, 10);
    f.Tab->SetCell(1, 1);
    f.Key(VK_DOWN, ssShift);
    const TRect r = f.Tab->GetCellRange(1, 1, 2, 1);
    const TCursorHandle* cell = CursorSlot(crTabCell);
    const TCursorHandle* fill = CursorSlot(crTabFill);
    ASSERT_TRUE(cell && fill);
    struct Case {
        const char* Where;
        TPoint At;
        TCursor Expected;
    };
    for (const Case& c : {Case{"body", f.CellPoint(0, 5), crTabCell},
                          Case{"fill handle", {r.Right - 2, r.Bottom - 2}, crTabFill},
                          Case{"header", {5, f.Tab->GetRowTop(0) - 3}, crArrow},
                          Case{"body again", f.CellPoint(2, 6), crTabCell}}) {
        MouseInput(f.Tab, WM_MOUSEMOVE, c.At, 0);
        EXPECT_EQ(f.Tab->GetCursor(), c.Expected) << c.Where;
        if (c.Expected > 0) {
            EXPECT_TRUE(ControlShowsCursor(*f.Tab, *CursorSlot(c.Expected))) << c.Where << ": on the window itself";
        }
    }
}

TEST(TabWndPaint, DisabledWindowPaintsItsTextsGrey)
{
    TabWndForm f(10, 10);
    const int cw = f.Tab->CharWidth;
    const TRect texts{0, f.Tab->GetRowTop(3) + 1, 20 * cw, f.Tab->GetRowTop(6) - 1};
    const auto enabledShot = f.Picture();
    EXPECT_GT(CountColor(*enabledShot, texts, ColorToRGB(clWindowText)), 5);
    f.Tab->SetEnabled(false);
    const auto disabledShot = f.Picture();
    EXPECT_EQ(CountColor(*disabledShot, texts, ColorToRGB(clWindowText)), 0);
    EXPECT_GT(CountColor(*disabledShot, texts, ColorToRGB(clGrayText)), 5);
}

TEST(TabWndPaint, FillDragKeepsTheSourceRowInItsFillColour)
{
    TabWndForm f(10, 10);
    f.Tab->SetCell(1, 1);
    f.Key(VK_DOWN, ssShift);
    f.Key(VK_DOWN, ssShift);
    const TRect r = f.Tab->GetCellRange(1, 1, 3, 1);
    MouseInput(f.Tab, WM_LBUTTONDOWN, {r.Right - 2, r.Bottom - 2}, ssLeft);
    const auto shot = f.Picture();
    const int lh = f.Tab->LineHeight;
    const int32_t fill = 0xAAFFAA;
    const TRect source{r.Left + 3, f.Tab->GetRowTop(1) + 2, r.Right - 3, f.Tab->GetRowTop(1) + lh - 3};
    const TRect below{r.Left + 3, f.Tab->GetRowTop(2) + 2, r.Right - 3, f.Tab->GetRowTop(2) + lh - 3};
    EXPECT_GT(CountColor(*shot, source, fill), source.Width() * source.Height() / 3);
    EXPECT_EQ(CountColor(*shot, below, fill), 0);
    MouseInput(f.Tab, WM_LBUTTONUP, {r.Right - 2, r.Bottom - 2}, 0);
    f.Pump();
}
