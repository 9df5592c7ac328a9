// The older table's find and replace over its rows and cells, with the program's engine.
#include <algorithm>

#include "foundation/FindRepl.h"
#include "foundation/MsgBox16.h"
#include "foundation/ScopeExit.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/Forms.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Utf8.h"
#include "tables/Tab16.h"
#include "tables/Tab16Undo.h"
#include "tables/TabEdit16.h"

namespace {

constexpr int32_t Tab16AllColumnsLast = 32766;

int32_t Tab16CellOf(const std::u32string& line, int32_t pos)
{
    return static_cast<int32_t>(std::count(line.begin(), line.begin() + std::min<size_t>(pos, line.size()), TabSep16));
}

int32_t Tab16Len(const std::string& s) { return static_cast<int32_t>(Utf8Decode(s).size()); }

} // namespace

bool TTab16::FindNext()
{
    TFindRepl& e = FindRepl();
    if (Trim(e.SearchText).empty()) {
        ShowErrorFmtId(50550);
        return false;
    }
    const int32_t count = RowCount();
    int32_t firstCol = 0, lastCol = Tab16AllColumnsLast, firstRow = 0, lastRow = count - 1;
    const bool down = e.SearchDown;
    if (e.Selection) {
        firstCol = FSelStart.Col;
        lastCol = FSelEnd.Col;
        firstRow = FSelStart.Row;
        lastRow = std::min(FSelEnd.Row, count - 1);
    } else {
        if (e.Column) firstCol = lastCol = FCur.Col;
        if (e.FromCaret) {
            if (down) firstRow = FCur.Row;
            else lastRow = std::min(FCur.Row, count - 1);
        }
    }
    const bool fromCaret = e.FromCaret && (!e.Selection || FSelStart == FSelEnd);
    const int32_t caret = FEditor ? FEditor->GetCaretPos() : e.FoundOffset;
    const TTabPos16 cur = FCur;
    auto cellStart = [&](int32_t c) -> int32_t {
        if (const TTabCell16* cell = Cell(c)) return cell->Start;
        return static_cast<int32_t>(FLine.size()) + 1;
    };
    const int32_t step = down ? 1 : -1;
    for (int32_t row = down ? firstRow : lastRow; down ? row <= lastRow : row >= firstRow; row += step) {
        LoadLine(row);
        if (FCells.empty()) continue;
        int32_t start = down ? cellStart(firstCol) : cellStart(lastCol + 1);
        if (fromCaret && row == cur.Row) start = cellStart(cur.Col) + caret;
        if (down && start > static_cast<int32_t>(FLine.size())) continue;
        const int32_t pos = e.SearchIn(FLine, start);
        if (pos < 0) continue;
        const int32_t cell = Tab16CellOf(FLine, pos);
        if (down ? cell > lastCol : cell < firstCol) continue;
        e.FoundRow = row;
        e.FoundCol = cell;
        e.FoundOffset = pos - cellStart(cell);
        LoadLine(FCur.Row);
        return true;
    }
    LoadLine(FCur.Row);
    if (!e.ReplaceMode) ShowErrorFmtId(50549, {e.SearchText});
    return false;
}

void TTab16::ShowFound()
{
    TFindRepl& e = FindRepl();
    FCur = FSelStart = FSelEnd = {e.FoundCol, e.FoundRow};
    LoadLine(FCur.Row);
    AfterMove();
    if (!FEditor) return;
    FEditor->KeepSelection = true;
    const int32_t len = Tab16Len(e.ReplaceMode ? e.ReplaceText : e.SearchText);
    if (e.SearchDown) FEditor->SelectFound(e.FoundOffset, e.FoundOffset + len, e.FoundOffset + len);
    else FEditor->SelectFound(e.FoundOffset, e.FoundOffset + len, e.FoundOffset);
}

bool TTab16::ReplaceOne()
{
    TFindRepl& e = FindRepl();
    if (e.Question) {
        const bool mode = e.ReplaceMode;
        e.ReplaceMode = false;
        ShowFound();
        e.ReplaceMode = mode;
        const int answer = AskYesNoCancelId(50553, {e.SearchText, e.ReplaceText});
        if (answer == IDCANCEL || answer == 0) return false;
        if (answer == IDNO) return true;
    }
    LoadLine(e.FoundRow);
    const TTabCell16* c = Cell(e.FoundCol);
    if (!c || e.FoundOffset < 0 || e.FoundOffset > c->Width) return false;
    // The occurrence the search found, at its place and length.
    std::u32string text = FLine.substr(static_cast<size_t>(c->Start), static_cast<size_t>(c->Width));
    const int32_t len = std::min(Tab16Len(e.SearchText), c->Width - e.FoundOffset);
    text.replace(static_cast<size_t>(e.FoundOffset), static_cast<size_t>(len), Utf8Decode(e.ReplaceText));
    if (FEditor && FEditor->EditCell() == TTabPos16{e.FoundCol, e.FoundRow}) HideEditor();
    if (!PutCellText(e.FoundRow, e.FoundCol, text)) {
        LoadLine(FCur.Row);
        ShowErrorFmtId(50552);
        return false;
    }
    FTabData->Modified = true;
    LoadLine(FCur.Row);
    Invalidate();
    return true;
}

void TTab16::ReplaceLoop()
{
    if (!FTabData) return;
    TFindRepl& e = FindRepl();
    FTabData->BulkChange = 0;
    std::unique_ptr<v16::TUndoReplace> step = FUndo ? std::make_unique<v16::TUndoReplace>() : nullptr;
    Update();
    TWaitCursor wait;
    const bool savedFromCaret = e.FromCaret, savedGlobal = e.Global;
    e.FoundOffset = 0;
    bool found = false, anyFound = false, replaced = false;
    const int32_t replaceLen = Tab16Len(e.ReplaceText);
    int32_t pass = 0;
    do {
        ++pass;
        if (pass > 1) {
            // Goes on behind the last replacement, so a replacement that holds the search text
            // is not found again.
            e.FoundOffset = e.SearchDown ? e.FoundOffset + replaceLen : e.FoundOffset;
            if (FEditor) FEditor->SetCaret(e.FoundOffset);
        }
        found = FindNext();
        if (!found) break;
        anyFound = true;
        if (e.ReplaceAll) {
            e.FromCaret = true;
            e.Global = false;
        }
        const int32_t offset = e.FoundOffset;
        Select({e.FoundCol, e.FoundRow}, false);
        LoadLine(FCur.Row);
        if (FEditor && !(FEditor->EditCell() == FCur)) HideEditor();
        if (step && !step->Add(*this)) break;
        e.FoundOffset = offset;
        replaced = ReplaceOne();
        if (!e.ReplaceAll && replaced) ShowFound();
        if (pass >= 6) FTabData->BulkChange = 3;
    } while (found && replaced && e.ReplaceAll);
    if (FTabData->OnMultiLine) FTabData->OnMultiLine(FTabData, FTabData->BulkChange);
    FTabData->BulkChange = 0;
    e.FromCaret = savedFromCaret;
    e.Global = savedGlobal;
    if (anyFound || Trim(e.SearchText).empty()) ShowFound();
    else ShowErrorFmtId(50549, {e.SearchText});
    if (e.ReplaceAll) Invalidate();
    if (FEditor) {
        const TTabPos16 keep = FCur;
        HideEditor();
        FCur = keep;
        ShowEditor();
    }
    if (step && step->Count() > 0 && FUndo) FUndo->Add(std::move(step));
}

namespace {

std::string Tab16Proposed(TTab16& tab)
{
    if (TTabEdit16* e = tab.GetEditor()) return e->GetText();
    return Trim(Utf8Encode(tab.CellText(tab.GetCursor().Col)));
}

} // namespace

void TTab16::FindCommand()
{
    if (!FTabData) return;
    if (FindRepl().ExecuteFind(Tab16Proposed(*this)) != 1) return;
    Update();
    TWaitCursor wait;
    if (FindNext()) ShowFound();
}

void TTab16::ReplaceCommand()
{
    if (ReadOnly || !FTabData) return;
    const int result = FindRepl().ExecuteReplace(Tab16Proposed(*this));
    if (result == 1 || result == 8) ReplaceLoop();
}

void TTab16::FindNextCommand()
{
    if (!FTabData) return;
    TFindRepl& e = FindRepl();
    if (ReadOnly) e.ReplaceMode = false;
    const bool savedFromCaret = e.FromCaret;
    e.FromCaret = true;
    if (!e.SearchDown && FEditor) {
        int a = 0, b = 0;
        FEditor->GetSelection(a, b);
        FEditor->SetCaret(a);
    }
    bool found = false;
    {
        const TScopeExit finally([&] { e.FromCaret = savedFromCaret; });
        found = FindNext();
    }
    if (!found) {
        if (e.ReplaceMode) ShowErrorFmtId(50549, {e.SearchText});
        return;
    }
    const int32_t offset = e.FoundOffset;
    Select({e.FoundCol, e.FoundRow}, false);
    LoadLine(FCur.Row);
    if (FUndo) {
        auto step = std::make_unique<v16::TUndoReplace>();
        if (step->Add(*this)) FUndo->Add(std::move(step));
    }
    e.FoundOffset = offset;
    if (e.ReplaceMode) {
        if (ReplaceOne()) ShowFound();
    } else {
        ShowFound();
    }
}
