// Undo and redo of the table window's changes: the steps, the lists and the window's push.
#include "tables/TabUndo.h"

#include <algorithm>

#include "foundation/MsgBox.h"
#include "platform/gui/Forms.h"
#include "platform/rtl/StrTables.h"
#include "platform/rtl/Utf8.h"
#include "tables/Tab.h"
#include "tables/TabClipboard.h"
#include "tables/TabData.h"

// The number of steps a list keeps; Push frees the oldest to make room. Even with 0 the newest
// step is still added.
int32_t TabUndoLimit = 10;

namespace {

// The text of a block of the window; an invalid step when it is too large to keep.
void TabUndoRecordBlock(TTab& Tab, TUndoBlock& Block, bool& Valid)
{
    // The size is checked before the text is built, so a huge block is never copied. Valid stays
    // as it was otherwise, and Push later asks the user about an invalid step.
    if (Tab.GetBlockTextSize() > TabMaxBlockChars) {
        Valid = false;
        return;
    }
    Tab.GetBlockText(Block.Text, Block.Objects.get());
}

// Selects a block for a recording and puts the selection back afterwards.
class TTabUndoSelection {
public:
    // FSaved takes the old selection before the body overwrites it. The block recorders read FSel,
    // so this object must live until the recording is done.
    TTabUndoSelection(TTab& Tab, TRect Sel) : FTab(Tab), FSaved(Tab.FSel) { Tab.FSel = Sel; }
    // Also runs when the recording throws, so the user's selection comes back in that case too.
    ~TTabUndoSelection() { FTab.FSel = FSaved; }
    TTabUndoSelection(const TTabUndoSelection&) = delete;
    TTabUndoSelection& operator=(const TTabUndoSelection&) = delete;

private:
    TTab& FTab;
    TRect FSaved;
};

// Writes the position directly, without MoveCursor, and leaves FSel alone. Steps use it to tell
// the recording constructors and PasteText where to work; RestoreCursor does the proper move at
// the end.
void TabUndoSetCursor(TTab& Tab, TPoint Cell)
{
    Tab.FCursor = Cell;
    Tab.FAnchor = Cell;
}

}  // namespace

TUndoBlock::TUndoBlock() : Objects(std::make_unique<TObjectsCollection2>()) {}

TUndoBlock::~TUndoBlock() = default;

void TUndoItem::RestoreCursor(TTab& Tab, TPoint Cell)
{
    Tab.MoveCursor(Cell, false);
    Tab.UpdateAfterMove(true, true, false);
}

// ---------------------------------------------------------------- rows

TUndoInsRow::TUndoInsRow(TTab& Tab) : Cell(Tab.FCursor) {}

std::string TUndoInsRow::GetCaption() { return LoadStr(2938); }

std::string TUndoInsRow::GetSecondCaption() { return LoadStr(2939); }

// Must run while the inserted row still exists, because TUndoDelRow copies the row under the
// cursor.
std::unique_ptr<TUndoItem> TUndoInsRow::CreateInverse(TTab& Tab)
{
    TabUndoSetCursor(Tab, Cell);
    return std::make_unique<TUndoDelRow>(Tab);
}

void TUndoInsRow::Apply(TTab& Tab)
{
    // Read before the deletion, which may change it.
    const int32_t highlighted = Tab.FHighlightRow;
    TabUndoSetCursor(Tab, Cell);
    Tab.DeleteRowAt(Cell.Y);
    if (highlighted != Cell.Y) Tab.InvalidateRow(highlighted);
    RestoreCursor(Tab, Cell);
}

TUndoDelRow::TUndoDelRow(TTab& Tab) : Cell(Tab.FCursor)
{
    // The block starts at column 0 whatever the cursor's column, which Cell keeps apart for the
    // way back.
    TTabUndoSelection selection(Tab, {0, Cell.Y, 255, Cell.Y});
    TabUndoRecordBlock(Tab, Block, Valid);
}

std::string TUndoDelRow::GetCaption() { return LoadStr(2939); }

std::string TUndoDelRow::GetSecondCaption() { return LoadStr(2938); }

std::unique_ptr<TUndoItem> TUndoDelRow::CreateInverse(TTab&)
{
    // The deleted row may have been the last: a cursor set there would append a blank row.
    return std::make_unique<TUndoInsRow>(Cell);
}

// The row is inserted first so that the paste fills it rather than the row that moved up into its
// place. The cursor goes to column 0 because the block was recorded from there.
void TUndoDelRow::Apply(TTab& Tab)
{
    TabUndoSetCursor(Tab, {0, Cell.Y});
    Tab.InsertRowAt(Cell.Y);
    Tab.PasteText(Block.Text, Block.Objects.get());
    RestoreCursor(Tab, Cell);
}

// ---------------------------------------------------------------- blocks

TUndoDel::TUndoDel(TTab& Tab) : TopLeft{Tab.FSel.Left, Tab.FSel.Top}, Cursor(Tab.FCursor)
{
    // Reads Tab.FSel, so the area to be deleted must be selected, and still hold its contents,
    // when the step is created.
    TabUndoRecordBlock(Tab, Block, Valid);
}

std::string TUndoDel::GetCaption() { return LoadStr(2940); }

std::string TUndoDel::GetSecondCaption() { return LoadStr(2941); }

// Putting the block back is a paste, so its inverse records what the area holds now. TUndoPaste
// takes its start from the cursor, hence the move to TopLeft before it is created.
std::unique_ptr<TUndoItem> TUndoDel::CreateInverse(TTab& Tab)
{
    TabUndoSetCursor(Tab, TopLeft);
    auto inverse = std::make_unique<TUndoPaste>(Tab, Block.Text);
    TabUndoSetCursor(Tab, Cursor);
    return inverse;
}

void TUndoDel::Apply(TTab& Tab)
{
    TabUndoSetCursor(Tab, TopLeft);
    // The block returns to the selection's corner, while the cursor goes to where it stood, which
    // may be another cell of the block.
    Tab.PasteText(Block.Text, Block.Objects.get());
    RestoreCursor(Tab, Cursor);
}

TUndoPaste::TUndoPaste(TTab& Tab, const std::string& Text) : TUndoDelRow(Tab.FCursor)
{
    // The area the text covers: its lines and its widest line.
    int32_t cells = 1;
    // A row ends at a line feed or at the end of the text, so a closing line feed adds no extra
    // row. A first line with two cells and a second with one give Rows 2 and Columns 2.
    for (size_t i = 0; i < Text.size(); ++i) {
        if (Text[i] == '\t') ++cells;
        if (Text[i] == '\n' || i + 1 == Text.size()) {
            ++Rows;
            Columns = std::max(Columns, cells);
            cells = 1;
        }
    }
    const int32_t count = Tab.GetRowCount();
    const int32_t lastRow = std::min(Cell.Y + Rows - 1, count - 1);
    // Counts the rows the paste will append. With 10 rows, a start at row 8 and 4 lines, 12 - 10 =
    // 2 go again on undo; a start at row 10, behind the last, gives 14 - 10 = 4.
    if (Cell.Y + Rows > count) RowsToRemove = Cell.Y + Rows - std::max(count, Cell.Y);
    // Just the rows that exist can be recorded. When the paste starts behind the last row, the
    // block stays empty.
    if (lastRow >= Cell.Y) {
        TTabUndoSelection selection(Tab, {Cell.X, Cell.Y, Cell.X + Columns - 1, lastRow});
        TabUndoRecordBlock(Tab, Block, Valid);
    }
}

std::string TUndoPaste::GetCaption() { return LoadStr(2941); }

std::string TUndoPaste::GetSecondCaption() { return LoadStr(2940); }

std::unique_ptr<TUndoItem> TUndoPaste::CreateInverse(TTab& Tab)
{
    TabUndoSetCursor(Tab, Cell);
    // Covers the whole pasted area, appended rows included. The selection must still be in force
    // when TUndoDel reads FSel, and an area without rows or columns is held to a single cell.
    TTabUndoSelection selection(Tab, {Cell.X, Cell.Y, Cell.X + std::max(0, Columns - 1), Cell.Y + std::max(0, Rows - 1)});
    return std::make_unique<TUndoDel>(Tab);
}

void TUndoPaste::Apply(TTab& Tab)
{
    TabUndoSetCursor(Tab, Cell);
    // The result serves as the number of rows put back: the rows to remove start right below them.
    // The index stays the same in the loop because the following rows move up after each deletion.
    const int32_t n = Tab.PasteText(Block.Text, Block.Objects.get());
    // The rows the paste appended go again.
    for (int32_t i = 0; i < RowsToRemove; ++i) Tab.DeleteRowAt(Cell.Y + n);
    Tab.Invalidate();
    RestoreCursor(Tab, Cell);
}

// ---------------------------------------------------------------- one cell

TUndoCell::TUndoCell(TTab& Tab) : TUndoDelRow(TPoint{Tab.ToDataColumn(Tab.FCursor.X), Tab.FCursor.Y})
{
    // GetCellText takes the visible column, but Cell stores the data column, so the step still
    // finds its cell after other columns are hidden or shown.
    Tab.GetCellText(Tab.FCursor.Y, Tab.FCursor.X, CellText);
    TCustomTabData* data = Tab.GetTabData();
    if (data && data->OnGetObject) {
        TObject* object = nullptr;
        data->OnGetObject(data, Cell.Y, Cell.X, object);
        // The step owns the object from here on, so the handler must give one that it may delete.
        Object.reset(object);
    }
}

TUndoCell::~TUndoCell() = default;

std::string TUndoCell::GetCaption() { return LoadStr(2937); }

// The cursor has to be on the visible column, since the new step's constructor converts it back to
// the data column.
std::unique_ptr<TUndoItem> TUndoCell::CreateInverse(TTab& Tab)
{
    TCustomTabData* data = Tab.GetTabData();
    TabUndoSetCursor(Tab, {data ? data->DataToVisibleColumn(Cell.X) : Cell.X, Cell.Y});
    return std::make_unique<TUndoCell>(Tab);
}

void TUndoCell::Apply(TTab& Tab)
{
    TCustomTabData* data = Tab.GetTabData();
    const TPoint shown{data ? data->DataToVisibleColumn(Cell.X) : Cell.X, Cell.Y};
    TabUndoSetCursor(Tab, shown);
    // The object is put back before the text. The handler gets a local pointer, so assigning to it
    // doesn't change what the step owns.
    if (Object && data && data->OnPutObject) {
        TObject* object = Object.get();
        data->OnPutObject(data, Cell.Y, Cell.X, object);
    }
    Tab.PutCellText(Cell.Y, shown.X, false, CellText);
    RestoreCursor(Tab, shown);
}

// ---------------------------------------------------------------- replacements

TUnduReplaceItem::TUnduReplaceItem(TTab& Tab) : Cell{Tab.ToDataColumn(Tab.FCursor.X), Tab.FCursor.Y}
{
    Tab.GetCellText(Tab.FCursor.Y, Tab.FCursor.X, Text);
}

// Leaves the cursor on the cell; TUndoReplace::Apply puts it back once after the last item.
void TUnduReplaceItem::Restore(TTab& Tab) const
{
    TCustomTabData* data = Tab.GetTabData();
    const TPoint shown{data ? data->DataToVisibleColumn(Cell.X) : Cell.X, Cell.Y};
    TabUndoSetCursor(Tab, shown);
    Tab.PutCellText(Cell.Y, shown.X, false, Text);
}

std::string TUndoReplace::GetCaption() { return LoadStr(2942); }

// Call it before a cell is replaced, as it stores the present text. False means the user declined
// to go on past the limit; the question comes once, as Overflowing stays set.
bool TUndoReplace::Record(TTab& Tab)
{
    if (CellCount() >= TabMaxReplaceCells && !Overflowing) {
        if (ConfirmById(2630) != mrYes) return false;
        Overflowing = true;
    }
    // The newest item is in front, so this drops the oldest and keeps the count from growing. Undo
    // then no longer restores the dropped cells.
    if (Overflowing && !Items.empty()) Items.pop_back();
    // Newest first makes Apply go backwards: a cell replaced twice ends with its earliest recorded
    // text.
    Items.insert(Items.begin(), TUnduReplaceItem(Tab));
    return true;
}

std::unique_ptr<TUndoItem> TUndoReplace::CreateInverse(TTab& Tab)
{
    // Recording moves the cursor from cell to cell, and Apply takes the cursor it finds as the one
    // to return to.
    const TPoint saved = Tab.FCursor;
    auto inverse = std::make_unique<TUndoReplace>();
    TCustomTabData* data = Tab.GetTabData();
    for (const TUnduReplaceItem& item : Items) {
        TabUndoSetCursor(Tab, {data ? data->DataToVisibleColumn(item.Cell.X) : item.Cell.X, item.Cell.Y});
        inverse->Items.emplace_back(Tab);
    }
    TabUndoSetCursor(Tab, saved);
    return inverse;
}

void TUndoReplace::Apply(TTab& Tab)
{
    const TPoint cursor = Tab.FCursor;
    for (const TUnduReplaceItem& item : Items) item.Restore(Tab);
    // With several cells the whole window is repainted.
    if (Items.size() > 1) Tab.Invalidate();
    RestoreCursor(Tab, cursor);
}

// ---------------------------------------------------------------- lists

TTabUndo::TTabUndo(TCustomTabData* AOwner, bool IsRedo) : TCustomUndoRedo(AOwner), TabData(AOwner), FIsRedo(IsRedo)
{
    Target = AOwner;
}

TUndoItem* TTabUndo::Last() const { return Count() > 0 ? static_cast<TUndoItem*>(Get(Count() - 1)) : nullptr; }

// True lets the operation go ahead, whether or not the step was kept; false means the user refused
// to go on without undo. The list owns the step after Add.
bool TTabUndo::Push(std::unique_ptr<TUndoItem> Step, bool ClearRedo)
{
    // Busy is set while a step is being applied, so the changes it makes don't come back as new
    // steps.
    if (Off || Busy || !Step) return true;
    if (!Step->Valid) {
        if (ConfirmById(2629) != mrYes) return false;
        // An operation that cannot be undone ends the history before it.
        Clear();
        return true;
    }
    // A new change makes the redo steps outdated. Run passes false, because it only moves a step
    // across and the remaining ones must stay.
    if (ClearRedo && TabData && TabData->GetRedoList() && TabData->GetRedoList() != this) TabData->ClearRedoList();
    while (Count() >= TabUndoLimit && Count() > 0) AtFree(0);
    Add(Step.release());
    return true;
}

// Undo is called on the undo list and Redo on the redo list; each hands the inverse to the other.
void TTabUndo::Undo() { Run(TabData ? TabData->GetRedoList() : nullptr); }

void TTabUndo::Redo() { Run(TabData ? TabData->GetUndoList() : nullptr); }

void TTabUndo::Run(TTabUndo* Other)
{
    TUndoItem* step = Last();
    if (!step) return;
    TWaitCursor wait;
    Busy = true;
    try {
        TTab* tab = TabData ? TabData->ActiveTab() : nullptr;
        std::unique_ptr<TUndoItem> inverse;
        // The inverse copies the present contents, so it has to be made before Apply overwrites
        // them.
        if (tab && Other) inverse = step->CreateInverse(*tab);
        if (tab) {
            tab->HideEditor();
            const bool otherBusy = Other ? Other->Busy : false;
            // The window pushes its changes to the undo list, which is the other list during a
            // redo. Marking it busy keeps Apply's own changes out of it.
            if (Other) Other->Busy = true;
            try {
                step->Apply(*tab);
            } catch (...) {
                if (Other) Other->Busy = otherBusy;
                throw;
            }
            if (Other) Other->Busy = otherBusy;
        }
        // The step is finished and freed here, so step must not be used below. Without an active
        // window it is dropped without being applied, and no inverse is made.
        AtFree(Count() - 1);
        Busy = false;
        // Other's busy mark is already back to its former state, or Push would discard the
        // inverse. An inverse too large to keep brings up Push's question here.
        if (inverse && Other) Other->Push(std::move(inverse), false);
    } catch (...) {
        // No partial history is kept.
        Busy = false;
        // After a failure the table may be half changed, and the remaining steps of both lists
        // would no longer fit it.
        Clear();
        if (Other) Other->Clear();
        throw;
    }
    Busy = false;
}

// ---------------------------------------------------------------- the window's side

bool TTab::CanUndo() const { return FTabData && FTabData->GetUndoList() && FTabData->GetUndoList()->Count() > 0; }

bool TTab::CanRedo() const { return FTabData && FTabData->GetRedoList() && FTabData->GetRedoList()->Count() > 0; }

bool TTab::PushUndo(std::unique_ptr<TUndoItem> Step)
{
    TTabUndo* list = FTabData ? FTabData->GetUndoList() : nullptr;
    // Without an undo list the change simply goes ahead unrecorded.
    if (!list) return true;
    return list->Push(std::move(Step), true);
}
