// The older table's clipboard (copy, paste, clear with objects bound to cells) and its undo list.
#include <algorithm>

#include "foundation/MsgBox16.h"
#include "foundation/ScopeExit.h"
#include "platform/gui/Clipbrd.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/Forms.h"
#include "platform/rtl/Utf8.h"
#include "tables/Tab16.h"
#include "tables/Tab16Undo.h"
#include "tables/TabEdit16.h"
#include "tables/TabError16.h"

namespace {
// The most characters a copy puts on the clipboard.
constexpr int32_t Tab16MaxClipChars = 65535;
} // namespace

namespace v16 {

// One collection serves the whole program, so objects copied in one table can be pasted in
// another. It outlives the tables and keeps what the last copy put in.
TClipObjects& SharedClipObjects()
{
    static TClipObjects objects;
    return objects;
}

// RowOffset counts from the first copied row, while Col is the table's own column. An object
// copied from row 7 of a block starting at row 5, column 2, is found as (2, 2), so it comes back
// only in column 2. The collection keeps ownership of the result.
TTabClipObject* FindClipObject(TClipObjects& Collection, int32_t RowOffset, int32_t Col)
{
    for (const auto& o : Collection)
        if (o->RowOffset == RowOffset && o->Col == Col) return o.get();
    return nullptr;
}

// The result is a size, not a position: Col is the cell count of the widest row and Row the number
// of rows. Counting tabs in UTF-8 bytes works because a tab byte never occurs inside a longer
// character.
TTabPos16 ClipTextExtent(const std::u32string& Text)
{
    const std::vector<std::string> rows = SplitClipboardRows(Utf8Encode(Text));
    int32_t cells = 0;
    for (const std::string& r : rows) cells = std::max<int32_t>(cells, static_cast<int32_t>(std::count(r.begin(), r.end(), '\t')) + 1);
    return {cells, static_cast<int32_t>(rows.size())};
}

} // namespace v16

// ================================================================ copy

std::u32string TTab16::CopyRangeText(TTabPos16 From, TTabPos16 To, v16::TClipObjects* Collection)
{
    std::u32string out;
    if (!FTabData) return out;
    // Emptied first, so objects of an earlier copy cannot be matched with the new text.
    if (Collection) Collection->clear();
    const TTabPos16 saved = FCur;
    const int32_t lastRow = std::min(To.Row, RowCount() - 1);
    for (int32_t row = From.Row; row <= lastRow; ++row) {
        LoadLine(row);
        bool any = false;
        // The limit is taken per row, since lines may differ in their number of cells; callers may
        // pass a column far beyond the last one.
        const int32_t lastCol = std::min(To.Col, CellCount() - 1);
        for (int32_t col = From.Col; col <= lastCol; ++col) {
            const TTabCell16& c = FCells[static_cast<size_t>(col)];
            std::string text = Utf8Encode(FLine.substr(static_cast<size_t>(c.Start), static_cast<size_t>(c.Width)));
            // The copied text is what the handler leaves in text; the length, style and parameters
            // it sets are not used here.
            if (FTabData->OnGetCellTextEven) {
                int32_t maxLen = c.Width + 1;
                uint16_t style = 0;
                TVarKat* params = nullptr;
                FTabData->OnGetCellTextEven(this, row, col, text, maxLen, style, params);
            }
            // Without a collection the handler is not asked, so merely measuring a selection
            // creates no objects.
            if (FTabData->OnGetObject && Collection) {
                std::unique_ptr<TObject> obj;
                FTabData->OnGetObject(this, row, col, obj);
                if (obj) Collection->push_back(std::make_unique<v16::TTabClipObject>(row - From.Row, col, std::move(obj)));
            }
            out += Utf8Decode(text);
            out.push_back(U'\t');
            any = true;
        }
        // Drops the tab after the last cell: three cells give two tabs. A row without cells in the
        // range still gives its line break, which keeps later rows at their offsets.
        if (any) out.pop_back();
        out += U"\r\n";
    }
    // The loop replaced the loaded line and its cells, so the cursor's row is loaded again.
    LoadLine(saved.Row);
    return out;
}

std::u32string TTab16::CopySelectionText(v16::TClipObjects* Collection)
{
    return CopyRangeText(FSelStart, FSelEnd, Collection);
}

// Builds the full text to measure it; the extra one is for the terminating zero, so an empty
// selection gives 1.
int32_t TTab16::SelectionTextLength() { return static_cast<int32_t>(CopySelectionText(nullptr).size()) + 1; }

bool TTab16::CopyToClipboard()
{
    // Both ends belong to the selection, so equal ends mean a single cell, which is not copied
    // here.
    if (!FTabData || FSelStart == FSelEnd) return false;
    TWaitCursor wait;
    const int32_t length = SelectionTextLength();
    // Checked before anything is replaced, so a copy that is too long leaves the clipboard and the
    // shared objects as they were. The longest text that passes has 65534 characters, line breaks
    // included.
    if (length > Tab16MaxClipChars) throw ETabError(50540);
    if (length < 2) return false;
    const std::u32string text = CopySelectionText(&v16::SharedClipObjects());
    Clipboard()->Clear();
    Clipboard()->SetAsText(Utf8Encode(text));
    return true;
}

// ================================================================ paste and clear

int32_t TTab16::PasteFromClipboard()
{
    if (!FTabData) return 0;
    TWaitCursor wait;
    // Decoded first because the size test counts characters: 49 give 100 bytes and stay a small
    // paste, 50 give 102 and count as a large one.
    const std::u32string text = Utf8Decode(Clipboard()->GetAsText());
    // The clipboard's block holds two bytes a character and the terminating zero.
    FTabData->BulkChange = (text.size() + 1) * 2 >= 101 ? 1 : 0;
    const bool cells = text.find_first_of(U"\r\n\t") != std::u32string::npos;
    // Without the focus, only text with a tab or line break, thus a block of cells, is pasted.
    if (!HasFocus() && !cells) {
        FTabData->BulkChange = 0;
        return 0;
    }
    // The step must be built before the paste, as its constructor reads the cells about to be
    // overwritten.
    if (FUndo && !FUndo->Add(std::make_unique<v16::TUndoPaste>(*this, text))) {
        FTabData->BulkChange = 0;
        return 0;
    }
    int32_t rows = 0;
    try {
        rows = PasteText(text, &v16::SharedClipObjects());
    } catch (...) {
        // A failed paste must not leave the data marked as in a bulk change; the exception still
        // reaches the caller.
        FTabData->BulkChange = 0;
        throw;
    }
    if (FTabData->OnMultiLine) FTabData->OnMultiLine(FTabData, FTabData->BulkChange);
    FTabData->BulkChange = 0;
    return rows;
}

// Writes from the cursor to the right and down and records no undo step itself, so the undo steps
// can use it to put old text back. They select the top left cell first.
int32_t TTab16::PasteText(const std::u32string& Text, v16::TClipObjects* Collection)
{
    if (!FTabData) return 0;
    const std::vector<std::string> rows = SplitClipboardRows(Utf8Encode(Text));
    const TTabPos16 start = FCur;
    int32_t read = 0;
    bool stopped = false;
    for (size_t k = 0; k < rows.size() && !stopped; ++k) {
        const int32_t row = start.Row + static_cast<int32_t>(k);
        const std::u32string line = Utf8Decode(rows[k]);
        ++read;
        size_t pos = 0;
        // Runs once more than there are tabs, so an empty line still writes one empty cell and
        // "a", tab, tab, "b" fills three columns, the middle one with empty text.
        for (int32_t col = start.Col;; ++col) {
            const size_t tab = line.find(U'\t', pos);
            const std::u32string cell = line.substr(pos, tab == std::u32string::npos ? std::u32string::npos : tab - pos);
            FTabData->Modified = true;
            if (row >= RowCount()) InsertRow(row);
            // A refused cell ends the whole paste, but cells written before it stay changed.
            if (!PutCellText(row, col, cell)) {
                ShowErrorFmtId(50541);
                stopped = true;
                break;
            }
            if (FTabData->OnPutObject && Collection) {
                if (v16::TTabClipObject* o = v16::FindClipObject(*Collection, static_cast<int32_t>(k), col))
                    FTabData->OnPutObject(this, row, col, o->Object);
            }
            if (tab == std::u32string::npos) break;
            pos = tab + 1;
        }
    }
    HideEditor();
    LoadLine(FCur.Row);
    AfterMove();
    Invalidate();
    return read;
}

void TTab16::ClearSelection()
{
    if (!FTabData) return;
    const TTabPos16 a = FSelStart, b = FSelEnd;
    int64_t cells = 0;
    // Counted in a pass of its own because BulkChange must be set before the first cell is
    // cleared. A row too short to reach the selection counts as 0, and 11 cells or more make a
    // bulk change.
    for (int32_t row = a.Row; row <= std::min(b.Row, RowCount() - 1); ++row) {
        LoadLine(row);
        cells += std::max(0, std::min(b.Col, CellCount() - 1) - a.Col + 1);
    }
    FTabData->BulkChange = cells >= 11 ? 2 : 0;
    for (int32_t row = a.Row; row <= std::min(b.Row, RowCount() - 1); ++row) {
        LoadLine(row);
        for (int32_t col = a.Col; col <= std::min(b.Col, CellCount() - 1); ++col) {
            FTabData->Modified = true;
            // The answer is not used, so a refused cell does not stop the others from being
            // cleared.
            FTabData->CheckCell(row, col, std::string(), std::string());
        }
    }
    HideEditor();
    if (FTabData->OnMultiLine) FTabData->OnMultiLine(FTabData, FTabData->BulkChange);
    FTabData->BulkChange = 0;
    FCur = FAnchor = FSelStart = FSelEnd = a;
    LoadLine(FCur.Row);
    AfterMove();
}

// ================================================================ undo

namespace v16 {

void TUndoItem::GoTo(TTab16& Window, TTabPos16 Cell)
{
    Window.Select(Cell, false);
    Window.AfterMove();
}

TUndoInsRow::TUndoInsRow(TTab16& Window) : Cell(Window.GetCursor()) {}

void TUndoInsRow::Undo(TTab16& Window) { GoTo(Window, Cell); }

// Must be built before the cells are cleared. The start is kept beside the cursor because the text
// goes back from the top left cell, while the cursor may have been elsewhere in the selection.
TUndoDel::TUndoDel(TTab16& Window) : Start(Window.GetSelStart()), Cell(Window.GetCursor())
{
    Text = Window.CopySelectionText(&Objects);
}

void TUndoDel::Undo(TTab16& Window)
{
    Window.Select(Start, false);
    Window.PasteText(Text, &Objects);
    GoTo(Window, Cell);
}

TUndoDelRow::TUndoDelRow(TTab16& Window) : Cell(Window.GetCursor())
{
    // The row the delete command removes: the cursor row, whatever the selection.
    Text = Window.CopyRangeText({0, Cell.Row}, {255, Cell.Row}, &Objects);
}

void TUndoDelRow::Undo(TTab16& Window)
{
    Window.Select({0, Cell.Row}, false);
    // If the row cannot be inserted, nothing is pasted, as the text would overwrite the row now at
    // that place.
    if (!Window.InsertRow(Cell.Row)) return;
    Window.Select({0, Cell.Row}, false);
    Window.PasteText(Text, &Objects);
    GoTo(Window, Cell);
}

// Saves the rows that exist and counts those the paste will add. With 10 rows, the cursor in row 8
// and 5 pasted rows, rows 8 and 9 are saved and Appended is 3.
TUndoPaste::TUndoPaste(TTab16& Window, const std::u32string& Pasted) : Cell(Window.GetCursor())
{
    const TTabPos16 extent = ClipTextExtent(Pasted);
    const int32_t count = Window.RowCount();
    const int32_t lastRow = std::min(Cell.Row + extent.Row - 1, count - 1);
    Appended = std::max(0, Cell.Row + extent.Row - count);
    if (lastRow >= Cell.Row && extent.Col > 0)
        Text = Window.CopyRangeText(Cell, {Cell.Col + extent.Col - 1, lastRow}, &Objects);
}

void TUndoPaste::Undo(TTab16& Window)
{
    Window.Select(Cell, false);
    const int32_t restored = static_cast<int32_t>(SplitClipboardRows(Utf8Encode(Text)).size());
    if (!Text.empty()) Window.PasteText(Text, &Objects);
    // The index stays the same because the rows below move up after a deletion; in the example
    // above, row 10 is deleted three times.
    for (int32_t i = 0; i < Appended; ++i) Window.DeleteRow(Cell.Row + restored);
    Window.Invalidate();
    GoTo(Window, Cell);
}

TUndoCell::TUndoCell(TTab16& Window) : Cell(Window.GetCursor())
{
    // CellText reads the loaded line, so the cell's row has to be loaded first.
    Window.LoadLine(Cell.Row);
    Text = Window.CellText(Cell.Col);
    TTabData16* data = Window.GetTabData();
    // The sender here is the undo step, not the table window as in copy and paste.
    if (data && data->OnGetObject) data->OnGetObject(this, Cell.Row, Cell.Col, Object);
}

void TUndoCell::Undo(TTab16& Window)
{
    Window.PutCellText(Cell.Row, Cell.Col, Text);
    TTabData16* data = Window.GetTabData();
    if (Object && data && data->OnPutObject) data->OnPutObject(this, Cell.Row, Cell.Col, Object);
    GoTo(Window, Cell);
}

// Keeps the newest item in front. At the limit the user is asked once; after a yes, the oldest
// item is dropped for each new one, and any other answer returns false with nothing recorded.
bool TUndoReplace::Add(TTab16& Window)
{
    if (Count() >= Limit) {
        if (!Agreed) {
            if (AskYesNoCancelId(50530) != IDYES) return false;
            Agreed = true;
        }
        Items.pop_back();
    }
    Window.LoadLine(Window.GetCursor().Row);
    Items.insert(Items.begin(), TUnduReplaceItem{Window.GetCursor(), Window.CellText(Window.GetCursor().Col)});
    return true;
}

void TUndoReplace::Undo(TTab16& Window)
{
    TTabPos16 last = Window.GetCursor();
    // Goes from the newest item to the oldest, so a cell replaced twice ends with its earliest
    // saved text, and the cursor ends at the oldest item's cell.
    for (const TUnduReplaceItem& item : Items) {
        Window.Select(item.Cell, false);
        Window.PutCellText(item.Cell.Row, item.Cell.Col, item.Text);
        last = item.Cell;
    }
    if (Items.size() > 1) Window.Invalidate();
    GoTo(Window, last);
}

bool TUndo::Add(std::unique_ptr<TUndoItem> Step)
{
    // A step offered while an undo runs is dropped, yet true is returned so that the change itself
    // goes on.
    if (FUndoing) return true;
    if (Count() >= MaxSteps) FSteps.pop_back();
    FSteps.insert(FSteps.begin(), std::move(Step));
    return true;
}

void TUndo::Undo(TTab16& Window)
{
    if (FSteps.empty()) return;
    FUndoing = true;
    TWaitCursor wait;
    // Clears the flag even when a step throws; otherwise later changes would no longer be
    // recorded.
    const TScopeExit finally([&] { FUndoing = false; });
    Window.HideEditor();
    // Taken off the list before it runs, so a step that throws is not tried again.
    std::unique_ptr<TUndoItem> step = std::move(FSteps.front());
    FSteps.erase(FSteps.begin());
    step->Undo(Window);
}

} // namespace v16
