/*
 * Shows lines of table text as grid cells without storing any of them: painting, measuring and
 * hints fetch a whole line from the derived grid and cut the wanted cell out of it. Grid rows
 * count the header lines first, so a data row's number is the grid row less the header line count.
 * Layout derives rows, columns and widths from the data and has to run again after a change, which
 * TTabGrid does when it is given data, told of a change or loses its data. With no data the grid
 * is a single empty cell.
 */
#include "tables/TabGrid.h"

#include <algorithm>

#include "controls/ApplProgress.h"
#include "foundation/MsgBox.h"
#include "platform/rtl/RtlMath.h"
#include "platform/rtl/Utf8.h"

namespace {

constexpr char32_t kTabGridSeparator = U'\u00A6';
constexpr uint16_t kTabGridF1 = 112;

// Cell Col of a line: after each separator a "%%" keeps one "%", another "%" code is dropped.
std::string TabGridCellOfLine(const std::string& Line, int Col)
{
    // Decoding first lets the separator, two bytes in UTF-8, be searched and skipped as one
    // character. In "a¦%%b¦%xc" column 1 gives "%b" and column 2 gives "c"; column 0 is taken as
    // it stands, with no "%" handling.
    const std::u32string text = Utf8Decode(Line);
    size_t start = 0;
    for (int c = 0; c < Col; ++c) {
        const size_t sep = text.find(kTabGridSeparator, start);
        // A line with too few separators has no such cell, so short lines yield empty text instead
        // of an error.
        if (sep == std::u32string::npos) return {};
        start = sep + 1;
        if (start < text.size() && text[start] == U'%')
            start += start + 1 < text.size() && text[start + 1] == U'%' ? 1 : 2;
    }
    // A line ending in a lone "%" moves start past the end: for "a¦%" it becomes 4 with a size of
    // 3, and substr would throw.
    start = std::min(start, text.size());
    const size_t end = text.find(kTabGridSeparator, start);
    return Utf8Encode(text.substr(start, end == std::u32string::npos ? std::u32string::npos : end - start));
}

} // namespace

// ================================================================ TCustomTabGrid

TCustomTabGrid::TCustomTabGrid(TComponent* AOwner) : TDrawGrid(AOwner) { SetFixedCols(0); }

std::string TCustomTabGrid::CellText(int ACol, int ARow)
{
    if (!HasData()) return {};
    const int headers = HeaderLineCount();
    return TabGridCellOfLine(ARow < headers ? HeaderLineText(ARow) : DataLineText(ARow - headers), ACol);
}

// Rebuilds the whole geometry and puts the current cell back to the first data row. The canvas
// takes the grid's font first because the measurements below depend on it.
void TCustomTabGrid::Layout()
{
    TCanvas& c = *GetCanvas();
    c.Font->Assign(*Font);
    SetDefaultRowHeight(RoundInt(1.3 * c.TextHeight("W")));
    const int narrow = c.TextWidth("i"), extra = c.TextWidth("W");
    if (!HasData()) {
        SetColCount(1);
        SetColWidths(0, narrow);
        SetRowCount(1);
        SetFixedRows(0);
        SetCol(0);
        SetRow(0);
        Invalidate();
        return;
    }
    const int headers = HeaderLineCount(), count = DataRowCount();
    SetRowCount(count + headers);
    // This row number is read back as the fixed row count: 2 header lines and 5 data rows give 7
    // rows, 2 of them fixed and row 2 current.
    if (count > 0) SetRow(headers);
    SetCol(GetFixedCols());
    // The header lines are the fixed rows as long as there is a data row below them.
    SetFixedRows(GetRow());
    SetRow(GetRow());
    const std::u32string header = Utf8Decode(HeaderLineText(0));
    // The first header line alone decides the columns: "A¦B¦C" has two separators and gives three.
    // Further cells in a longer data line are not shown.
    SetColCount(1 + static_cast<int>(std::count(header.begin(), header.end(), kTabGridSeparator)));
    for (int col = 0; col < GetColCount(); ++col) {
        int width = narrow;
        // Every cell is measured, and CellText fetches and decodes the full line for each, so the
        // cost grows with rows times columns.
        for (int row = 0; row < GetRowCount(); ++row) width = std::max(width, c.TextWidth(CellText(col, row)));
        SetColWidths(col, width + extra);
    }
    Invalidate();
}

void TCustomTabGrid::DrawCell(int ACol, int ARow, const TRect& R, TGridDrawState State)
{
    TDrawGrid::DrawCell(ACol, ARow, R, State);
    TCanvas& c = *GetCanvas();
    const std::string text = CellText(ACol, ARow);
    // The base class has painted the background already; a clear brush keeps the text from
    // painting over it, and the solid style is put back for later drawing.
    c.Brush->SetStyle(bsClear);
    c.TextRect(R, R.Left + (R.Width() - c.TextWidth(text)) / 2, R.Top + (R.Height() - c.TextHeight(text)) / 2, text);
    c.Brush->SetStyle(bsSolid);
}

void TCustomTabGrid::MouseMove(TShiftState Shift, int X, int Y)
{
    int col = -1, row = -1;
    MouseToCell(X, Y, col, row);
    // Over a header line the row passed on is negative, -2 for the upper of two, so DataCellHint
    // has to cope with that.
    if (HasData() && col >= 0 && row >= 0) Hint = DataCellHint(row - HeaderLineCount(), col);
    TDrawGrid::MouseMove(Shift, X, Y);
}

void TCustomTabGrid::KeyDown(uint16_t& Key, TShiftState Shift)
{
    // The switch reads Key after the base class has run, so a key set to 0 there moves nothing
    // here.
    TDrawGrid::KeyDown(Key, Shift);
    const bool ctrl = (Shift & ssCtrl) != 0, rows = (Options & goRowSelect) != 0;
    const int first = GetFixedRows(), firstCol = GetFixedCols();
    int row = GetRow(), col = GetCol();
    switch (Key) {
    case VK_UP: --row; break;
    case VK_DOWN: ++row; break;
    case VK_PRIOR: row -= VisibleRowCount(); break;
    case VK_NEXT: row += VisibleRowCount(); break;
    // With Ctrl, or when whole rows are selected, Home and End go to the first and last row.
    case VK_HOME:
        if (ctrl || rows) row = first;
        else col = firstCol;
        break;
    case VK_END:
        if (ctrl || rows) row = GetRowCount() - 1;
        else col = GetColCount() - 1;
        break;
    case VK_LEFT: if (!rows) --col; break;
    case VK_RIGHT: if (!rows) ++col; break;
    default: return;
    }
    Key = 0;
    // Moves may overshoot and are pulled back here: page down from row 95 with 10 visible rows
    // gives 105, which becomes 99 in a grid of 100. The clamp needs at least one row and column
    // that are not fixed.
    SetCol(std::clamp(col, firstCol, GetColCount() - 1));
    SetRow(std::clamp(row, first, GetRowCount() - 1));
}

void TCustomTabGrid::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    if (Button == mbLeft) {
        if (CanFocus()) SetFocus();
        int col = -1, row = -1;
        MouseToCell(X, Y, col, row);
        // A press on a fixed cell, or outside the cells where both numbers stay -1, leaves the
        // current cell alone.
        if (col >= GetFixedCols() && row >= GetFixedRows()) {
            SetCol(col);
            SetRow(row);
        }
    }
    TDrawGrid::MouseDown(Button, Shift, X, Y);
}

// ================================================================ TTabGrid

TTabGrid::TTabGrid(TComponent* AOwner) : TCustomTabGrid(AOwner) { Layout(); }

// The destroying state is set first so that SetTabData only unhooks the grid from its data and
// skips the layout.
TTabGrid::~TTabGrid()
{
    Destroying();
    SetTabData(nullptr);
    if (ApplPosLine) ApplPosLine->SetText({});
}

// Data that is being destroyed is only forgotten, not detached from, since SetTabData would call
// into the dying object.
void TTabGrid::Notification(TComponent* AComponent, TOperation Operation)
{
    TCustomTabGrid::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == FTabData) {
        FTabData = nullptr;
        if (!HasState(csDestroying)) Layout();
    }
}

void TTabGrid::SetTabData(TCustomTabData* Value)
{
    if (Value == FTabData) return;
    if (FTabData) {
        FTabData->DetachView(this);
        FTabData->RemoveFreeNotification(this);
    }
    FTabData = Value;
    if (Value) {
        Value->AttachView(this);
        // Asks for the removal notice that Notification relies on to clear the pointer.
        Value->FreeNotification(this);
        SetFixedRows(Value->GetHeaderLineCount());
    }
    if (!HasState(csDestroying)) Layout();
}

void TTabGrid::TabDataChanged() { Layout(); }

// These queries use FTabData untested; callers check for data first.
int TTabGrid::HeaderLineCount() { return FTabData->GetHeaderLineCount(); }
int TTabGrid::DataRowCount() { return FTabData->GetCount(); }

std::string TTabGrid::HeaderLineText(int Index)
{
    std::string line;
    FTabData->GetHeaderLine(Index, line);
    return line;
}

std::string TTabGrid::DataLineText(int Row)
{
    std::string line;
    FTabData->GetLine(Row, line);
    return line;
}

std::string TTabGrid::DataCellHint(int Row, int Col)
{
    std::string hint;
    FTabData->GetCellHint(Row, Col, hint, {});
    return hint;
}

void TTabGrid::KeyDown(uint16_t& Key, TShiftState Shift)
{
    if (Key == kTabGridF1 && FTabData) {
        // Without an editor the data's default help shows the long part of the cell's hint.
        const std::string hint = DataCellHint(GetRow() - FTabData->GetHeaderLineCount(), GetCol());
        if (!hint.empty()) {
            const size_t bar = hint.find('|');
            // For "Short|Long text" the help is "Long text"; a hint without a bar shows an empty
            // text and still uses up the key.
            ShowHelpText(bar == std::string::npos ? std::string() : hint.substr(bar + 1));
            Key = 0;
            return;
        }
    }
    TCustomTabGrid::KeyDown(Key, Shift);
}
