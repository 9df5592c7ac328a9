// Keys, mouse and scrolling of the table window: cursor moves, selection, column selection,
// the header buttons, the fill handle, the wheel and the scroller's drag steps.
#include <algorithm>
#include <cmath>

#include "foundation/MsgBox.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Messages.h"
#include "tables/Tab.h"
#include "tables/TabCursors.h"
#include "tables/TabData.h"
#include "tables/TabEdit.h"

void TTab::Dispatch(TMessage& m)
{
    // Editing gets the first look at each message; what it reports as handled goes no further.
    if (DispatchEditing(m)) return;
    switch (m.Msg) {
    case TabDragStepMsg:
        if (Scroller) DragStep(static_cast<int32_t>(m.WParam), static_cast<int32_t>(m.LParam));
        break;
    case CM_MOUSELEAVE:
        EraseHeaderButtons();
        TFontWindow::Dispatch(m);
        break;
    case CM_ENABLEDCHANGED:
        TFontWindow::Dispatch(m);
        // The base class handles the change first, then a window that is now disabled closes its
        // editor. The repaint follows in both directions.
        if (!GetEnabled()) HideEditor();
        InvalidateSelection();
        Invalidate();
        break;
    default:
        if (!DispatchBlockCommand(m)) TFontWindow::Dispatch(m);
        break;
    }
}

// ---------------------------------------------------------------- keys

void TTab::KeyDown(uint16_t& Key, TShiftState Shift)
{
    if (Key == VK_F1) {
        if (FTabData && HelpKey()) Key = 0;
        else TFontWindow::KeyDown(Key, Shift);
        return;
    }
    switch (Key) {
    case VK_TAB: case VK_RETURN: case VK_PRIOR: case VK_NEXT: case VK_END: case VK_HOME:
    case VK_LEFT: case VK_UP: case VK_RIGHT: case VK_DOWN:
        break;
    default:
        TFontWindow::KeyDown(Key, Shift);
        return;
    }
    // The result of HandleKey says whether the base class may still see the key, not whether the
    // cursor moved. False swallows it.
    if (!FTabData || !HandleKey(Key, Shift)) {
        Key = 0;
        return;
    }
    TFontWindow::KeyDown(Key, Shift);
}

// Works out a target cell from the key, then lets MoveCursor go there, extending the selection
// with Shift. An edit in progress has to end first; if it cannot, the key is dropped and the
// cursor stays.
bool TTab::HandleKey(uint16_t Key, TShiftState Shift)
{
    if (GetRowCount() == 0 || !EndEdit(false)) return false;
    const bool ctrl = (Shift & ssCtrl) != 0, shift = (Shift & ssShift) != 0;
    TPoint target = FCursor;
    const int32_t last = GetRowCount() - 1;
    uint16_t key = Key;
    // Tab and Return either leave the table or turn into Right and Down. Only the local key
    // changes, so the base class later sees the original one.
    if (key == VK_TAB) {
        if (!TabNextCell) {
            if (TCustomForm* form = GetParentForm(this)) form->SelectNext(this, !shift, true);
            return false;
        }
        key = VK_RIGHT;
    } else if (key == VK_RETURN) {
        if (!WantReturns) {
            if (GetParent()) PostMessage(GetParent(), WM_KEYDOWN, VK_RETURN, 0);
            return false;
        }
        key = VK_DOWN;
    }
    // LineCellCount speaks of the line loaded last, and lines may differ in their number of cells,
    // so a row is loaded before its last column is asked for.
    LoadLine(target.Y);
    const int32_t lastCol = std::max(0, LineCellCount() - 1);
    switch (key) {
    case VK_PRIOR: target.Y = std::max(0, ctrl ? 0 : target.Y - YPage); break;
    case VK_NEXT: target.Y = ctrl ? last : std::min(last, target.Y + YPage); break;
    case VK_HOME:
        target.X = 0;
        if (ctrl) target.Y = 0;
        break;
    case VK_END:
        if (ctrl) target.Y = last;
        // The last column is that of the target row, which Ctrl may just have changed.
        LoadLine(target.Y);
        target.X = std::max(0, LineCellCount() - 1);
        break;
    case VK_LEFT:
        // From the first column the cursor goes to the last cell of the row above, or with
        // CircularLeftRight to the end of its own row. The top left cell stops the key in both
        // modes, as the last cell of the last row does for Right.
        if (target.X > 0) --target.X;
        else if (target.Y == 0) return false;
        else if (CircularLeftRight) target.X = lastCol;
        else {
            --target.Y;
            LoadLine(target.Y);
            target.X = std::max(0, LineCellCount() - 1);
        }
        break;
    case VK_RIGHT:
        if (target.X < lastCol) ++target.X;
        else if (target.Y >= last) return false;
        else if (CircularLeftRight) target.X = 0;
        else {
            ++target.Y;
            target.X = 0;
        }
        break;
    case VK_UP:
        if (shift && ctrl) {
            if (CanMoveRowsUp()) MoveRows(-1);
            if (CanFocus()) SetFocus();
            return false;
        }
        if (target.Y > 0) --target.Y;
        else if (CircularUpDown) target.Y = last;
        break;
    case VK_DOWN:
        if (shift && ctrl) {
            if (CanMoveRowsDown()) MoveRows(1);
            if (CanFocus()) SetFocus();
            return false;
        }
        // On the last row this can step one past the end, which is settled after the switch.
        if (target.Y == last && CircularUpDown) target.Y = 0;
        else ++target.Y;
        break;
    default: break;
    }
    // A row past the end stands only if LoadLine can supply it: with 10 rows, Down from row 9 asks
    // for row 10 and falls back to 9 if there is none.
    if (target.Y > last && !LoadLine(target.Y)) target.Y = GetRowCount() - 1;
    // The loaded line is shared by the whole window, so it is set back to the cursor's row after
    // the looks at other rows.
    LoadLine(FCursor.Y);
    const int32_t old = FHighlightRow;
    if (MoveCursor(target, shift)) {
        UpdateAfterMove(true, true, false);
        if (old >= 0 && old != FCursor.Y) InvalidateRow(old);
        if (FHighlightRow >= 0 && FHighlightRow != FCursor.Y) InvalidateRow(FHighlightRow);
    }
    return true;
}

// ---------------------------------------------------------------- mouse

int TTab::HeaderButtonAt(int32_t Col, int X, int Y)
{
    // Finds the button under a point in a header cell. The right edge is tested first, so in a
    // narrow column, where the areas overlap, hide and show right win over sort and show left.
    if (!FShowFormatBtn || !FTabData || HeaderLineCount() == 0) return tbNone;
    LoadHeaderLine(0);
    const int32_t cw = CharWidth, b = FButtonSize;
    // Edges are in pixels, net of the horizontal scroll. A cell at display column 10 with length
    // 8, scrolled by 4 at 7 pixels a character, runs from 42 to 105; with buttons of 10 the right
    // strip is then 94 to 104.
    const int left = (CellDisplay(Col) - XPos()) * cw, right = left + (CellLength(Col) + 1) * cw;
    const int height = LineHeight - 2;
    // The edges are known now, so the cursor's line can be put back ahead of the returns below.
    LoadLine(FCursor.Y);
    if (FTabData->FormatEnabled && X >= right - b - 1 && X <= right - 1 && Y >= 0 && Y <= height) {
        if (Y <= b) return tbHide;
        if (FTabData->CanShowColumnAfter(Col) && Y >= height - b - 1) return tbShowRight;
        return tbNone;
    }
    if (CanSort() && X >= left - 1 && X <= left + b + 2 && Y >= 0 && Y <= b) return tbSort;
    if (FTabData->FormatEnabled && FTabData->CanShowColumnBefore(Col) && X >= left - 1 && X <= left + b + 2 &&
        Y >= height - b && Y <= height)
        return tbShowLeft;
    return tbNone;
}

void TTab::EraseHeaderButtons()
{
    // A right edge of 0 marks that no header cell is hot. The rectangle is copied before it is
    // reset because the old area still needs repainting.
    if (FHotHeaderRect.Right == 0) return;
    const TRect r = FHotHeaderRect;
    FHotHeaderRect = {0, 0, 0, 0};
    FHotColumn = -1;
    FHotButton = tbNone;
    if (HandleAllocated()) InvalidateRect(TRect{r.Left, r.Top, r.Right, r.Bottom + 1});
}

void TTab::RepaintHighlight(int32_t OldRow)
{
    if (OldRow >= 0 && OldRow != FCursor.Y) InvalidateRow(OldRow);
}

void TTab::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    if (Button == mbMiddle) {
        if (FFirstFocus && CanFocus()) {
            SetFocus();
            FSortClick = false;
        }
        TFontWindow::MouseDown(Button, Shift, X, Y);
        return;
    }
    if (Button != mbLeft) {
        TFontWindow::MouseDown(Button, Shift, X, Y);
        return;
    }
    // A new left press drops any fill left over from before; only a press on the handle below sets
    // it again.
    FFillRow = -1;
    if (!GetEnabled() || !FTabData || !Scroller || !GetVisible() || FSortClick || !EndEdit(false)) {
        TFontWindow::MouseDown(Button, Shift, X, Y);
        return;
    }
    FFirstFocus = false;
    FHasFocusMarks = true;
    FColumnSelect = false;
    const bool shift = (Shift & ssShift) != 0;
    const TPoint cell = CellAt(X, Y);
    const bool old = FClicking;
    if (cell.Y < 0) {
        const int button = HeaderButtonAt(cell.X, X, Y);
        // Hiding or showing a column can shift the view, so the scroll position is kept and
        // restored afterwards.
        const int32_t keepX = XPos(), keepY = YPos();
        switch (button) {
        case tbSort: {
            FTabData->CompareKey = -1;
            // Sorting takes the data's column number, while the hide and show calls take the
            // window's own.
            FTabData->SetCompareKey(ToDataColumn(cell.X));
            // Until the button is released, this keeps mouse moves from turning the button click
            // into a selection.
            FSortClick = true;
            break;
        }
        case tbHide: case tbShowRight: case tbShowLeft:
            if (button == tbHide) FTabData->HideColumn(cell.X);
            else if (button == tbShowRight) FTabData->ShowColumnAfter(cell.X);
            else FTabData->ShowColumnBefore(cell.X);
            if (Scroller) Scroller->ScrollTo(keepX, keepY);
            FSortClick = true;
            break;
        default:
            FColumnSelect = true;
            SelectColumn(cell.X, shift);
            HideEditor();
            break;
        }
        if (CanFocus()) SetFocus();
    } else {
        const TRect sel = GetCellRange(FSel.Left, FSel.Top, FSel.Bottom, FSel.Right);
        // The fill handle is a square of 7 pixels at the lower right corner of the selection: with
        // the corner at 200, 80 it covers 195 to 201 across and 75 to 81 down.
        if (X >= sel.Right - 5 && X <= sel.Right + 1 && Y >= sel.Bottom - 5 && Y <= sel.Bottom + 1) {
            // The anchor row supplies the texts, and the columns are fixed here, so dragging
            // sideways later does not widen the fill.
            FFillRow = FAnchor.Y;
            FFillFirstCol = FSel.Left;
            FFillLastCol = FSel.Right;
            InvalidateRect(sel);
        } else if (cell != FCursor || HasBlockSelection() || !HasEditor()) {
            if (CanFocus() && !Focused()) SetFocus();
            const int32_t before = FHighlightRow;
            if (MoveCursor(cell, shift)) {
                UpdateAfterMove(true, true, false);
                RepaintHighlight(before);
                RepaintHighlight(FHighlightRow);
            }
        }
        FClicking = true;
    }
    TabScroller()->VertAutoScroll = !FColumnSelect;
    TFontWindow::MouseDown(Button, Shift, X, Y);
    // FClicking holds only while the base class handles a press on a cell, and then returns to its
    // former value.
    FClicking = old;
}

void TTab::MouseMove(TShiftState Shift, int X, int Y)
{
    if (!FTabData || !GetEnabled() || !Scroller) {
        TFontWindow::MouseMove(Shift, X, Y);
        return;
    }
    const bool left = (Shift & ssLeft) != 0;
    TPoint cell = CellAt(X, Y);
    if (!left) {
        std::string hint;
        // Over the header the hint is asked for row 0, since the cell row is negative there.
        FTabData->GetCellHint(std::max(0, cell.Y), cell.X, hint, Hint);
        Hint = hint;
        if (cell.Y < 0 && GetCursor() != crArrow) SetCursor(crArrow);
        if (cell.Y < 0 && FShowFormatBtn && HeaderLineCount() > 0) {
            LoadHeaderLine(0);
            const int32_t cw = CharWidth;
            // The rectangle has to be worked out before HeaderButtonAt is called, because that
            // loads the cursor's line in place of the header line.
            const TRect r{(CellDisplay(cell.X) - XPos()) * cw, 0, (CellDisplay(cell.X) + CellLength(cell.X) + 1 - XPos()) * cw,
                          LineHeight - 2};
            const int button = HeaderButtonAt(cell.X, X, Y);
            // Repainting only when the cell or the button changes avoids flicker on every small
            // move.
            if (r != FHotHeaderRect || button != FHotButton) {
                EraseHeaderButtons();
                FHotHeaderRect = r;
                FHotColumn = cell.X;
                FHotButton = button;
                InvalidateRect(TRect{r.Left, r.Top, r.Right, r.Bottom + 1});
            }
        } else if (cell.Y >= 0) {
            EraseHeaderButtons();
            const TRect sel = GetCellRange(FSel.Left, FSel.Top, FSel.Bottom, FSel.Right);
            const bool handle = X >= sel.Right - 5 && X <= sel.Right + 1 && Y >= sel.Bottom - 5 && Y <= sel.Bottom + 1;
            const TCursor want = FFillRow >= 0 || handle ? crTabFill : crTabCell;
            if (GetCursor() != want) SetCursor(want);
        }
    }
    LoadLine(FCursor.Y);
    if (GetRowCount() == 0 || FFirstFocus || FSortClick) {
        TFontWindow::MouseMove(Shift, X, Y);
        return;
    }
    cell.X = std::max(0, cell.X);
    cell.Y = std::max(0, cell.Y);
    // A drag inside the cursor's cell ends no edit and selects nothing; selecting starts when
    // another cell is reached.
    if (!left || cell == FCursor || !EndEdit(false)) {
        TFontWindow::MouseMove(Shift, X, Y);
        return;
    }
    const int32_t before = FHighlightRow;
    if (FColumnSelect) {
        SelectColumn(cell.X, true);
    } else {
        bool scrolled = false;
        // Below the visible rows the drag reaches for the next one: with YPos 40 and a page of 20
        // that is row 60, or the last row if there are fewer. Whether the view really moved is
        // read from YPos, as it decides how to repaint.
        if (Y >= GetRowTop(YPos() + YPage)) {
            cell.Y = std::min(GetRowCount() - 1, YPos() + YPage);
            const int32_t y0 = YPos();
            ScrollToCell(cell, false);
            scrolled = YPos() != y0;
        }
        if (MoveCursor(cell, true) && !scrolled) UpdateAfterMove(true, true, false);
        else InvalidateSelection();
        RepaintHighlight(before);
    }
    TFontWindow::MouseMove(Shift, X, Y);
}

void TTab::FillDragEnd()
{
    const TCursor oldCursor = GetCursor();
    SetCursor(crHourGlass);
    const int32_t fillCols = FFillLastCol - FFillFirstCol + 1;
    // The count leaves out the source row: 10 selected rows and 3 columns make 27 cells to fill,
    // more than 25, so the flags become 0x21 instead of 0x20.
    FTabData->MultiOperationFlags = static_cast<uint8_t>(0x20 | ((FSel.Bottom - FSel.Top) * fillCols > 25 ? 1 : 0));
    // The call with 5 opens the operation and one with 6 closes it, on the exception path too. The
    // flags are cleared only after OnMultiLine has received them.
    if (FTabData->OnMultiCell) FTabData->OnMultiCell(FTabData, 5);
    const int32_t source = FFillRow;
    try {
        // The source texts are read once, before the first write.
        std::vector<std::string> texts;
        for (int32_t c = FFillFirstCol; c <= FFillLastCol; ++c) {
            std::string text;
            GetCellText(source, c, text);
            texts.push_back(text);
        }
        // The fill runs away from the source: in rows 3 to 7, source 3 writes 4 up to 7, and any
        // other source writes 6 back to 3. A single selected row leaves nothing to write.
        const bool down = source == FSel.Top;
        const int32_t from = down ? FSel.Top + 1 : FSel.Bottom - 1, to = down ? FSel.Bottom : FSel.Top;
        const int32_t step = down ? 1 : -1;
        bool failed = false;
        for (int32_t r = from; !failed && (down ? r <= to : r >= to); r += step) {
            for (int32_t c = FFillFirstCol; c <= FFillLastCol; ++c) {
                const std::string& text = texts[static_cast<size_t>(c - FFillFirstCol)];
                if (!PutCellText(r, c, false, text)) {
                    // The first refused cell ends the whole fill, but cells already written keep
                    // their new text. The message counts rows and columns from 1.
                    ShowErrorFmtById(2647, {text, r + 1, c + 1});
                    failed = true;
                    break;
                }
            }
        }
    } catch (...) {
        if (FTabData->OnMultiCell) FTabData->OnMultiCell(FTabData, 6);
        if (FTabData->OnMultiLine) FTabData->OnMultiLine(FTabData, FTabData->MultiOperationFlags);
        FTabData->MultiOperationFlags = 0;
        throw;
    }
    if (FTabData->OnMultiCell) FTabData->OnMultiCell(FTabData, 6);
    if (FTabData->OnMultiLine) FTabData->OnMultiLine(FTabData, FTabData->MultiOperationFlags);
    FTabData->MultiOperationFlags = 0;
    FFillRow = -1;
    SetCursor(oldCursor);
    InvalidateRect(GetCellRange(FSel.Left, FSel.Top, FSel.Bottom, FSel.Right));
    TFontWindow::Update();
}

void TTab::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    if (Button == mbLeft) {
        FColumnSelect = false;
        FSortClick = false;
        // The fill waits for the release because the selection, which bounds it, grows during the
        // drag.
        if (FFillRow >= 0 && FTabData) FillDragEnd();
    }
    TFontWindow::MouseUp(Button, Shift, X, Y);
}

void TTab::WMMouseWheel(TMessage& m)
{
    if (!Scroller) {
        TFontWindow::WMMouseWheel(m);
        return;
    }
    // The high word is signed: 0xFF88 means -120, and without the cast a turn towards the user
    // would look like a large positive one. Only the sign counts, so each message scrolls by one
    // YLine.
    const int delta = static_cast<int16_t>(HiWord(m.WParam));
    Scroller->ScrollBy(0, delta > 0 ? -Scroller->YLine : Scroller->YLine);
    TFontWindow::Update();
    m.Result = 1;
}

void TTab::DragStep(int32_t dx, int32_t dy)
{
    TPoint target = FCursor;
    // The target is the edge of the visible page: with YPos 40 and a page of 20, row 40 going up
    // and row 59 going down, limited to the last row.
    if (dy < 0) target.Y = YPos();
    else if (dy > 0) target.Y = std::min(GetRowCount() - 1, YPos() + YPage - 1);
    if (dx != 0) {
        // The display position is turned into a column by the cells of the selection's top row,
        // then the cursor's line is loaded again.
        LoadLine(FSel.Top);
        target.X = ColumnAtDisplay(dx <= 0 ? XPos() : XPos() + XPage);
        LoadLine(FCursor.Y);
    }
    if (FColumnSelect && (dx & 1)) {
        SelectColumn(target.X, true);
        return;
    }
    MoveCursor(target, true);
    InvalidateSelection();
}

void TTab::FocusChanged()
{
    TFontWindow::FocusChanged();
    if (Focused()) {
        if (FEditor) FEditor->FInPullDown = false;
        // A cursor not placed yet is raised to the first cell before its line is loaded.
        if (FCursor.X < 0) FCursor.X = 0;
        if (FCursor.Y < 0) FCursor.Y = 0;
        // Focus changes made while FEditorBusy is set do not count as entering, so neither
        // ShowEditor nor OnEnter is called.
        if (FEditorBusy) return;
        if (GetRowCount() > 0) {
            FFirstFocus = false;
            FHasFocusMarks = true;
            LoadLine(FCursor.Y);
            if (HasBlockSelection()) InvalidateRect(GetCellRange(FSel.Left, FSel.Top, FSel.Bottom, FSel.Right));
            else ShowEditor();
        }
        if (OnEnter) OnEnter(this);
    } else {
        // The focus went into the window's own editor: the window still counts as focused.
        if (FEditorBusy || (FEditor && FFocusTo == FEditor)) return;
        // While FInPullDown is set, losing the focus is not leaving: OnExit stays silent, and the
        // flag is cleared when the window gets the focus back.
        if (FEditor && FEditor->FInPullDown) return;
        FocusLeaving();
        FHasFocusMarks = false;
        // The focus can also go while the window has no handle, and then there is nothing to
        // repaint.
        if (HasBlockSelection() && HandleAllocated())
            InvalidateRect(GetCellRange(FSel.Left, FSel.Top, FSel.Bottom, FSel.Right));
        if (OnExit) OnExit(this);
    }
}
