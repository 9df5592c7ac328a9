// The table window's search commands: search, replace and search next over the data's search
// lines, with the program's search-and-replace engine keeping texts, options and the find.
#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

#include "foundation/SearchReplace.h"
#include "controls/ApplProgress.h"
#include "foundation/MsgBox.h"
#include "platform/gui/Forms.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Utf8.h"
#include "tables/Tab.h"
#include "tables/TabData.h"
#include "tables/TabEdit.h"
#include "tables/TabRecord.h"
#include "tables/TabUndo.h"

namespace {

constexpr char32_t TabFindSep = U'\u00A6';

// Where each cell's trimmed text begins in a line (after the separator, a "%" code and blanks),
// so that offsets count in the text the window gives for the cell.
std::vector<int32_t> TabFindCellStarts(const std::u32string& Line)
{
    std::vector<int32_t> starts;
    size_t from = 0;
    for (;;) {
        size_t text = from;
        if (text + 1 < Line.size() && Line[text] == U'%' && Line[text + 1] != TabFindSep) text += 2;
        while (text < Line.size() && Line[text] == U' ') ++text;
        starts.push_back(static_cast<int32_t>(text));
        const size_t to = Line.find(TabFindSep, from);
        if (to == std::u32string::npos) break;
        from = to + 1;
    }
    return starts;
}

// The cell that holds a line position.
int32_t TabFindColumnAt(const std::u32string& Line, int32_t Pos)
{
    int32_t col = 0;
    for (int32_t k = 0; k < Pos && k < static_cast<int32_t>(Line.size()); ++k)
        if (Line[static_cast<size_t>(k)] == TabFindSep) ++col;
    return col;
}

// The engine's options as they were, put back on every way out.
class TTabFindOptions {
public:
    explicit TTabFindOptions(TSearchReplaceEngin& E) : FE(E), FFromCaret(E.FromCaret), FGlobal(E.Global) {}
    ~TTabFindOptions()
    {
        FE.FromCaret = FFromCaret;
        FE.Global = FGlobal;
    }
    TTabFindOptions(const TTabFindOptions&) = delete;
    TTabFindOptions& operator=(const TTabFindOptions&) = delete;

private:
    TSearchReplaceEngin& FE;
    bool FFromCaret, FGlobal;
};

// The blanks before the editor's text: its caret counts them, the cell offsets do not.
int32_t TabFindLeadingBlanks(const TTabEdit& Editor)
{
    const std::string text = Editor.GetControlText();
    const size_t first = text.find_first_not_of(' ');
    return static_cast<int32_t>(first == std::string::npos ? text.size() : first);
}

// The editor's caret as an offset in the cell's trimmed text.
int32_t TabFindEditorOffset(const TTabEdit& Editor)
{
    const int32_t length = static_cast<int32_t>(Utf8Length(Trim(Editor.GetControlText())));
    return std::clamp(Editor.GetCaretPos() - TabFindLeadingBlanks(Editor), 0, length);
}

}  // namespace

TTabEdit* TTab::FindEditor() const { return FEditor && FEditor->GetCell() == FCursor ? FEditor : nullptr; }

bool TTab::FindNext()
{
    TSearchReplaceEngin& E = SearchReplaceEngin();
    TWaitCursor wait;
    if (ApplProgress) ApplProgress->StartById(2928);
    struct TProgressEnd {
        ~TProgressEnd()
        {
            if (ApplProgress) ApplProgress->Finish();
        }
    } progressEnd;
    if (Trim(E.SearchText).empty()) {
        ShowErrorById(2672);
        return false;
    }
    if (!FTabData || GetRowCount() == 0) return false;
    int32_t first = 0, last = GetRowCount() - 1, colFirst = 0, colLast = INT_MAX;
    if (E.Selection) {
        first = FSel.Top;
        last = std::min(FSel.Bottom, last);
        colFirst = FSel.Left;
        colLast = FSel.Right;
    } else {
        if (E.Column) colFirst = colLast = FCursor.X;
        if (E.FromCaret) {
            if (E.SearchDown)
                first = FCursor.Y;
            else
                last = std::min(FCursor.Y, last);
        }
    }
    const bool down = E.SearchDown;
    // Searching up, an occurrence counts when it starts before the start position.
    E.BackwardAllowance = 1;
    const bool caretRow = E.FromCaret && (!E.Selection || !HasBlockSelection());
    const int32_t span = std::max(1, last - first);
    std::string raw;
    for (int32_t row = down ? first : last; down ? row <= last : row >= first; row += down ? 1 : -1) {
        if (ApplProgress && row % 10 == 0)
            ApplProgress->SetPercent(static_cast<int32_t>(
                std::nearbyint((down ? row - first : last - row) * 100.0 / span)));
        FTabData->GetSearchLine(row, raw);
        const std::u32string line = Utf8Decode(FTabData->ApplyColumnMask(raw));
        const std::vector<int32_t> starts = TabFindCellStarts(line);
        const int32_t cells = static_cast<int32_t>(starts.size());
        auto cellStart = [&](int32_t col) {
            return col < cells ? starts[static_cast<size_t>(col)] : static_cast<int32_t>(line.size()) + 1;
        };
        int32_t start;
        if (row == FCursor.Y && caretRow) {
            const int32_t caret = FindEditor() ? TabFindEditorOffset(*FindEditor()) : SearchCaret;
            start = std::min(cellStart(FCursor.X) + caret, static_cast<int32_t>(line.size()));
        }
        else
            start = down ? cellStart(colFirst) : cellStart(colLast == INT_MAX ? cells : colLast + 1);
        const int32_t pos = E.Find(line, start);
        if (pos < 0) continue;
        const int32_t col = TabFindColumnAt(line, pos);
        if (col < colFirst || col > colLast) continue;
        E.FoundRow = row;
        E.FoundCol = col;
        E.FoundOffset = std::max(0, pos - cellStart(col));
        LoadLine(FCursor.Y);
        return true;
    }
    LoadLine(FCursor.Y);
    if (!E.ReplaceMode) ShowErrorFmtById(2671, {E.SearchText});
    return false;
}

bool TTab::ReplaceFound()
{
    TSearchReplaceEngin& E = SearchReplaceEngin();
    const int32_t searchLen = static_cast<int32_t>(Utf8Length(E.SearchText));
    if (E.Question) {
        E.ReplaceMode = false;
        GotoFound();
        E.ReplaceMode = true;
        const int answer = ConfirmCancelFmtById(2675, {E.SearchText, E.ReplaceText});
        if (answer == mrCancel) return false;
        if (answer == mrNo) {
            E.FoundOffset = E.SearchDown ? E.FoundOffset + searchLen : std::max(0, E.FoundOffset - searchLen);
            return true;
        }
    }
    std::string before;
    GetCellText(E.FoundRow, E.FoundCol, before);
    // The occurrence the search found is replaced, at its offset and with its length.
    std::u32string text = Utf8Decode(before);
    const size_t at = static_cast<size_t>(std::clamp<int32_t>(E.FoundOffset, 0, static_cast<int32_t>(text.size())));
    const std::u32string replacement = Utf8Decode(E.ReplaceText);
    text.replace(at, std::min<size_t>(static_cast<size_t>(searchLen), text.size() - at), replacement);
    const int32_t repLen = static_cast<int32_t>(replacement.size());
    E.FoundOffset = E.SearchDown ? E.FoundOffset + repLen : std::max(0, E.FoundOffset - repLen);
    const std::string now = Utf8Encode(text);
    // An editor open on the cell holds the text before: it goes unsaved, or leaving the cell
    // would write that text back over the replacement.
    if (FEditor && FEditor->GetCell() == TPoint{E.FoundCol, E.FoundRow}) HideEditor();
    if (!PutCellText(E.FoundRow, E.FoundCol, false, now)) {
        ShowErrorById(2674);
        return false;
    }
    FTabData->Modified = true;
    return now != before;
}

void TTab::GotoFound()
{
    TSearchReplaceEngin& E = SearchReplaceEngin();
    MoveCursor({E.FoundCol, E.FoundRow}, false);
    ScrollToCell(FCursor, false);
    // After a replacement the offset already stands past it; after a find the caret goes past the text.
    SearchCaret = E.SearchDown && !E.ReplaceMode ? E.FoundOffset + static_cast<int32_t>(Utf8Length(E.SearchText))
                                                 : E.FoundOffset;
    UpdateAfterMove(true, true, false);
    TTabEdit* editor = FindEditor();
    if (!editor) return;
    // The editor shows the occurrence selected, its caret where the next search starts.
    const int32_t length = static_cast<int32_t>(Utf8Length(E.ReplaceMode ? E.ReplaceText : E.SearchText));
    const int32_t at = SearchCaret + TabFindLeadingBlanks(*editor);
    editor->FKeepSel = true;
    if (E.SearchDown) editor->SetSelection(std::max(0, at - length), at);
    else editor->SetSelection(at + length, at);
}

namespace {
// The text a search starts from, trimmed: an open editor's, from its caret, else the cursor cell's.
std::string TabFindStartText(TTab& Tab, TSearchReplaceEngin& E)
{
    if (TTabEdit* editor = Tab.FindEditor()) {
        Tab.SearchCaret = TabFindEditorOffset(*editor);
        E.FoundOffset = Tab.SearchCaret;
        return Trim(editor->GetControlText());
    }
    std::string text;
    Tab.GetCellText(Tab.FCursor.Y, Tab.FCursor.X, text);
    Tab.SearchCaret = E.SearchDown ? 0 : static_cast<int32_t>(Utf8Length(text));
    E.FoundOffset = Tab.SearchCaret;
    return text;
}
}  // namespace

void TTab::Search()
{
    if (!FTabData || GetRowCount() == 0) return;
    TSearchReplaceEngin& E = SearchReplaceEngin();
    const std::string start = TabFindStartText(*this, E);
    if (E.Search(start) != mrOk) return;
    Update();
    if (FindNext()) GotoFound();
}

void TTab::Replace()
{
    if (FReadOnly || !FTabData || GetRowCount() == 0) return;
    TSearchReplaceEngin& E = SearchReplaceEngin();
    const std::string start = TabFindStartText(*this, E);
    FTabData->MultiOperationFlags = 0;
    TCustomJwField* field = nullptr;
    if (auto* bound = dynamic_cast<TCustomDBTabData*>(FTabData))
        field = bound->GetCellField(FCursor.Y, ToDataColumn(FCursor.X));
    const int result = E.Replace(start, field);
    if (result != mrOk && result != mrAll) return;
    const bool all = result == mrAll;
    std::unique_ptr<TUndoReplace> step;
    if (FTabData->GetUndoList()) step = std::make_unique<TUndoReplace>();
    Update();
    TWaitCursor wait;
    int32_t found = 0;
    {
        TTabFindOptions saved(E);
        if (FTabData->OnMultiCell) FTabData->OnMultiCell(FTabData, 7);
        try {
            for (int32_t pass = 1;; ++pass) {
                if (!FindNext()) break;
                ++found;
                if (all) {
                    E.FromCaret = true;
                    E.Global = false;
                }
                FCursor = {E.FoundCol, E.FoundRow};
                if (step && !step->Record(*this)) break;
                const int32_t occurrence = E.FoundOffset;
                const bool replaced = ReplaceFound();
                if (!all && replaced) GotoFound();
                if (pass > 5) FTabData->MultiOperationFlags |= 4;
                if (all) FTabData->MultiOperationFlags = 8;
                // The next pass starts after the replacement (before it, searching up).
                SearchCaret = E.SearchDown ? E.FoundOffset : occurrence;
                if (!replaced || !all) break;
            }
        } catch (...) {
            if (FTabData->OnMultiCell) FTabData->OnMultiCell(FTabData, 8);
            if (FTabData->OnMultiLine) FTabData->OnMultiLine(FTabData, FTabData->MultiOperationFlags);
            FTabData->MultiOperationFlags = 0;
            throw;
        }
        if (FTabData->OnMultiCell) FTabData->OnMultiCell(FTabData, 8);
        if (FTabData->OnMultiLine) FTabData->OnMultiLine(FTabData, FTabData->MultiOperationFlags);
        FTabData->MultiOperationFlags = 0;
    }
    if (found > 0 || Trim(E.SearchText).empty())
        GotoFound();
    else
        ShowErrorFmtById(2671, {E.SearchText});
    if (all) {
        Invalidate();
        // An editor open now may show a text from before the passes: it is opened afresh.
        if (FEditor) {
            HideEditor();
            ShowEditor();
        }
    }
    if (step && step->CellCount() > 0) PushUndo(std::move(step));
}

void TTab::SearchNext()
{
    if (!FTabData || GetRowCount() == 0) return;
    TSearchReplaceEngin& E = SearchReplaceEngin();
    if (FReadOnly) E.ReplaceMode = false;
    bool found = false;
    {
        TTabFindOptions saved(E);
        E.FromCaret = true;
        // Searching up goes on before the selected occurrence.
        if (TTabEdit* editor = FindEditor(); editor && !E.SearchDown) {
            int a = 0, b = 0;
            editor->GetSelection(a, b);
            editor->SetCaret(a);
        }
        found = FindNext();
    }
    if (!found) {
        if (E.ReplaceMode) ShowErrorFmtById(2671, {E.SearchText});
        return;
    }
    FCursor = {E.FoundCol, E.FoundRow};
    // A search without replacement changes nothing, so it pushes no undo step.
    if (!E.ReplaceMode) {
        GotoFound();
        return;
    }
    if (FTabData->GetUndoList()) {
        auto step = std::make_unique<TUndoReplace>();
        step->Record(*this);
        if (!PushUndo(std::move(step))) return;
    }
    if (ReplaceFound()) GotoFound();
}
