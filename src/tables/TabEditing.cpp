// The table window and its in-place editor: opening, committing and freeing the editor, the
// focus passing between them, the row and hook commands, and the help key.
#include <algorithm>

#include "datafw/CustomCat.h"
#include "controls/CommandMessages.h"
#include "foundation/MsgBox.h"
#include "foundation/ScopeExit.h"
#include "foundation/SharedUtils.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Messages.h"
#include "platform/gui/Scrolling.h"
#include "platform/gui/StdCtrls.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Utf8.h"
#include "tables/Tab.h"
#include "tables/TabData.h"
#include "tables/TabEdit.h"
#include "tables/TabUndo.h"

namespace {

// An empty set or a character outside it gives false, so a kind not listed falls through to the
// ordinary handling.
bool TabEditingKindIn(char32_t k, std::u32string_view kinds) { return kinds.find(k) != std::u32string_view::npos; }

// Bulk flag of the data while a row is inserted by command.
constexpr uint8_t TabEditingInsertBulk = 16;

}  // namespace

// ---------------------------------------------------------------- messages

bool TTab::DispatchEditing(TMessage& m)
{
    switch (m.Msg) {
    case WM_KILLFOCUS:
        // The receiving window is known only while the base class handles the message.
        // FocusLeaving reads it, and turns to the form's active control when it is null.
        FFocusTo = reinterpret_cast<TWinControl*>(m.WParam);
        TFontWindow::Dispatch(m);
        FFocusTo = nullptr;
        return true;
    case TabEditorLeftMsg: EditorLeft(reinterpret_cast<TTabEdit*>(m.WParam)); return true;
    case TabEditorKeyMsg: {
        uint16_t key = static_cast<uint16_t>(m.WParam);
        KeyDown(key, static_cast<TShiftState>(m.LParam));
        return true;
    }
    case CMD_INSERTROW: InsertRowCommand(); return true;
    case CMD_DELETEROW: DeleteRowCommand(); return true;
    case CMD_FORMAT:
    case CMD_SORT:
        if (!FTabData) return true;
        if (m.Msg == CMD_FORMAT) FTabData->EditFormat();
        else FTabData->EditCompareKey();
        // The command may have changed how the cell looks, so the editor is shown again. If none
        // could be opened, the table takes the focus itself.
        ShowEditor();
        if (!FEditor && CanFocus()) SetFocus();
        return true;
    default: return false;
    }
}

// ---------------------------------------------------------------- the editor

void TTab::ShowEditor()
{
    if (FCursor.Y >= 0) {
        LoadLine(FCursor.Y);
        // A line without cells gives an upper bound of max(0, -1) = 0, so the column never becomes
        // negative.
        FCursor.X = std::clamp(FCursor.X, 0, std::max(0, LineCellCount() - 1));
        // Both ends count: with YPos() 10 and YPage 20, rows 10 to 30 pass.
        const bool rowShown = !Scroller || (FCursor.Y >= YPos() && FCursor.Y <= YPos() + YPage);
        if (FEditAllowed && GetVisible() && !FLineText.empty() && GetEnabled() && FTabData && GetRowCount() > 0 &&
            rowShown && !HasBlockSelection() && !FEditorBusy) {
            // Creating, showing and focusing the editor moves the focus. While this flag is set,
            // FocusLeaving returns at once and a nested ShowEditor opens nothing.
            FEditorBusy = true;
            {
                const TScopeExit finally([&] { FEditorBusy = false; });
                // An editor over another cell is dropped without storing its text, so EndEdit has
                // to come first if the text matters. An editor already on this cell is kept with
                // what was typed.
                if (FEditor && FEditor->GetCell() != FCursor) HideEditor();
                if (!FEditor) {
                    FCursor.Y = std::clamp(FCursor.Y, 0, GetRowCount() - 1);
                    LoadLine(FCursor.Y);
                    const int32_t col = FCursor.X, len = CellLength(col), dcol = ToDataColumn(col);
                    const char32_t k = CellKind(col);
                    const Cell& c = FCells[static_cast<size_t>(col)];
                    // The slice of the displayed line is only the starting value; the data may
                    // replace it in GetCellEditText below.
                    std::string text = Utf8Encode(FLineText.substr(static_cast<size_t>(c.Start), static_cast<size_t>(len)));
                    TTabEditOptions o;
                    if (k == U'P') o.Style = tesPullDown;
                    if (k == U'O') o.Style |= tesButtonOutside;
                    o.BtnStyle = (o.Style & (tesPullDown | tesButtonOutside)) ? btnsArrowDown : btnsNo;
                    if (k == U'D' || k == U'R') o.Style |= tesReadOnlyKind | tesRed;
                    else if (k == U'X') o.Style |= tesBlue;
                    else if (k == U'-') o.Style |= tesNoFill;
                    if (k == U'D') o.Style |= tesGray;
                    // One more than the cell's width: a cell of 8 gets 9. The data may set another
                    // limit, and a 0 from it brings this default back.
                    o.MaxLen = len + 1;
                    o.CharSet = (k >= U'0' && k <= U'9') ? CharsetOfDigit(k) : Font->GetCharset();
                    FTabData->GetCellEditText(FCursor.Y, dcol, text);
                    void* params = nullptr;
                    FTabData->GetCellEditOptions(FCursor.Y, dcol, o.MaxLen, o.Style, o.BtnStyle, params);
                    if (o.MaxLen == 0) o.MaxLen = len + 1;
                    // Applied after the data has had its say, so these kinds lose the pull-down
                    // and outside-button bits even when the data asked for them.
                    if (TabEditingKindIn(k, U"-DNX") || (k == U'R' && (o.BtnStyle == btnsSpin || o.BtnStyle == btnsArrowDown)))
                        o.Style &= static_cast<uint16_t>(~(tesPullDown | tesButtonOutside));
                    if (k == U'-') o.Style |= tesNoFill;
                    else if (k == U'D') o.Style |= tesGray;
                    if ((o.Style & tesReadOnlyKind) && !GetReadOnly()) o.Style |= tesRed;
                    // The untyped pointer is read as a catalog only under this style bit, so data
                    // that sets the bit must supply a TVarCat there.
                    if (o.Style & tesVarCat) o.Cat = static_cast<TVarCat*>(params);
                    if (GetReadOnly() && o.BtnStyle == btnsSpin) o.BtnStyle = btnsNo;
                    o.Field = FTabData->GetCellField(FCursor.Y, dcol);
                    // Kind D is missing from this list: it is read-only through tesReadOnlyKind,
                    // which was set above and holds only if the data leaves that bit in place.
                    o.ReadOnly = TabEditingKindIn(k, U"-NRX") || (o.Style & tesClearOnly) || GetReadOnly() ||
                                 (o.Style & tesReadOnlyKind);
                    const int32_t cw = CharWidth;
                    // Columns become pixels relative to the scroll position, with one spare
                    // character. Display column 10, XPos() 4, length 5 and width 8 give left 48
                    // and right 96, six characters for five.
                    const TRect r{(CellDisplay(col) - XPos()) * cw, GetRowTop(FCursor.Y),
                                  (CellDisplay(col) + len + 1 - XPos()) * cw, GetRowTop(FCursor.Y) + LineHeight};
                    FEditor = new TTabEdit(this, r, text, FCursor, o);
                    FEditor->SetShowHint(GetShowHint());
                }
                FEditor->SetVisible(true);
                if (FEditor->CanFocus() && Showing()) FEditor->SetFocus();
            }
            TFontWindow::Update();
        }
    }
    // The enter hooks run even when no editor was opened, for example in a table whose row is
    // scrolled out of view.
    if (OnCellEnter && FTabData && GetRowCount() > 0)
        OnCellEnter(this, std::min(FCursor.Y, GetRowCount() - 1), ToDataColumn(FCursor.X));
    if (FTabData && FCursor.Y >= 0) FTabData->EnterCell(FCursor.Y, FCursor.X);
}

// Frees the editor without storing its text; callers that want the text kept call EndEdit first
// and go on only when it returns true.
void TTab::HideEditor()
{
    if (!FEditAllowed || !FEditor) return;
    // The old value is restored instead of false, because ShowEditor calls this with the flag
    // already set and still needs it afterwards.
    const bool busy = FEditorBusy;
    FEditorBusy = true;
    TTabEdit* e = FEditor;
    // Cleared before the focus moves and the object dies, so handlers running in between find no
    // editor instead of one being deleted.
    FEditor = nullptr;
    TRect r = e->BoundsRect();
    InflateRect(r, 1, 1);
    // The focus stays with the window instead of wandering to another control.
    if (e->Focused() && CanFocus()) SetFocus();
    delete e;
    FEditorBusy = busy;
    if (HandleAllocated()) {
        InvalidateRect(r);
        TFontWindow::Update();
    }
}

void TTab::EditorGone(TTabEdit* Editor)
{
    // The comparison keeps a late notice from an old editor from dropping a newer one.
    if (FEditor == Editor) FEditor = nullptr;
}

// Stores the editor's text in the cell. True means the caller may leave the cell, also when there
// was nothing to store; false means the value was refused and the editor stays open with the
// focus.
bool TTab::EndEdit(bool)
{
    if (!FEditor) return true;
    if (GetRowCount() == 0 || FEditor->FInButtonAction || !FTabData) return true;
    const bool modified = FEditor->IsModified();
    if (modified) FTabData->Modified = true;
    // The cell's value before the commit; kept only when the new value is taken, so that a
    // refused value leaves no step that changes nothing.
    std::unique_ptr<TUndoItem> step;
    // While this is false, HideEditor, ShowEditor and EditorLeft leave the editor alone, so it
    // outlives whatever storing the text sets off.
    FEditAllowed = false;
    bool ok = true;
    {
        const TScopeExit finally([&] { FEditAllowed = true; });
        FCursor.X = std::max(0, FCursor.X);
        LoadLine(FCursor.Y);
        const char32_t k = CellKind(FCursor.X);
        // Text of these kinds is not written back; they count as accepted.
        if (!TabEditingKindIn(k, U"-DR")) {
            // A text committed before is one step already, however often it is committed again.
            if (modified && !FEditor->TextAccepted()) step = std::make_unique<TUndoCell>(*this);
            ok = PutCellText(FCursor.Y, FCursor.X, false, StripTextMarkup(FEditor->GetControlText()));
        }
    }
    // The step was built before PutCellText, so it holds the old value, but it enters the undo
    // list only now that the new one is accepted.
    if (ok && step) PushUndo(std::move(step));
    // Storing the text or pushing the step can run other code, so the editor is checked again
    // before use.
    if (!FEditor) return ok;
    FEditor->SetCommitted(ok);
    if (ok) return true;
    // A refusal in a hidden table asks the owner to bring it to the front, so the user can see the
    // cell to correct. This is skipped when the data itself is hidden.
    if (OnMakeVisible && !GetVisible() && (!FTabData || FTabData->GetVisible())) {
        OnMakeVisible(this);
        TFontWindow::Update();
    }
    FEditor->SetVisible(true);
    FEditor->SetEnabled(true);
    if (FEditor->CanFocus() && FEditor->Showing()) FEditor->SetFocus();
    return false;
}

void TTab::StartFillDrag()
{
    // The fill starts from a single cell, so the first and last source columns are the same.
    FFillRow = FCursor.Y;
    FFillFirstCol = FFillLastCol = FCursor.X;
    FAnchor = FCursor;
    if (!HandleAllocated()) return;
    InvalidateRect(GetCellRange(FSel.Left, FSel.Top, FSel.Bottom, FSel.Right));
    // The drag goes on in the window, as from its own fill handle.
    SetCaptureControl(this);
}

void TTab::EditorLeft(TTabEdit* Editor)
{
    // The pointer is compared before anything is read through it, so a message about an editor
    // that has since been replaced does nothing. An editor that got the focus back also stays.
    if (!Editor || Editor != FEditor || !FEditAllowed || FEditor->FInButtonAction || !FEditor->FLeaving ||
        FEditor->Focused())
        return;
    HideEditor();
    FHasFocusMarks = false;
    if (HasBlockSelection() && HandleAllocated()) InvalidateRect(GetCellRange(FSel.Left, FSel.Top, FSel.Bottom, FSel.Right));
    else InvalidateRow(FCursor.Y);
    if (OnExit) OnExit(this);
}

void TTab::FocusLeaving()
{
    // The busy test matters because HideEditor and ShowEditor move the focus themselves, which
    // must not start a commit.
    if (!FEditor || FEditorBusy || FFocusTo == FEditor) return;
    TCustomForm* form = GetParentForm(this);
    // When another form is active the edit stays open and uncommitted.
    if (!form || (Screen && Screen->ActiveForm() && Screen->ActiveForm() != form)) return;
    TWinControl* to = FFocusTo ? FFocusTo : form->GetActiveControl();
    if (to && ContainsControl(to)) return;
    // A cancel button gets the focus without a commit, so a value that would be refused cannot
    // hold the user back from cancelling.
    if (const auto* button = dynamic_cast<const TButton*>(to); button && button->Cancel) return;
    // On refusal EndEdit has already tried to take the focus back. If the focus was going to
    // another table's editor, that editor is closed, so two are not left open.
    if (EndEdit(true)) {
        HideEditor();
    } else if (auto* other = dynamic_cast<TTab*>(to ? to->GetParent() : nullptr); other && other != this) {
        other->HideEditor();
    }
}

// ---------------------------------------------------------------- commands

void TTab::InsertRowCommand()
{
    if (GetReadOnly() || !FTabData) return;
    // The undo step is taken before the data changes; if it is not accepted, no row is inserted.
    if (!PushUndo(std::make_unique<TUndoInsRow>(*this))) return;
    MoveCursor(FCursor, false);
    UpdateAfterMove(true, true, false);
    HideEditor();
    if (HandleAllocated()) TFontWindow::Update();
    const uint8_t saved = FTabData->MultiOperationFlags;
    FTabData->MultiOperationFlags = TabEditingInsertBulk;
    {
        const TScopeExit finally([&] { FTabData->MultiOperationFlags = saved; });
        // Only a successful insert moves the picture: everything from the cursor row down shifts
        // by one line height, which spares a full repaint.
        if (InsertRowAt(FCursor.Y) && HandleAllocated())
            ScrollWindow(this, 0, LineHeight,
                         TRect{0, GetRowTop(FCursor.Y), (XPage + 1) * CharWidth, ClientHeight()});
    }
    InvalidateRow(FCursor.Y + 1);
    UpdateAfterMove(true, true, false);
}

void TTab::DeleteRowCommand()
{
    if (!FTabData || GetRowCount() == 0) return;
    const int32_t last = GetRowCount() - 1;
    // The selection may reach past the last row. With 5 rows, a Top of 5 becomes 4. This happens
    // before the read-only test, so it applies there too.
    FSel.Top = std::min(FSel.Top, last);
    FSel.Bottom = std::min(FSel.Bottom, last);
    if (GetReadOnly()) return;
    if (!PushUndo(std::make_unique<TUndoDelRow>(*this))) return;
    MoveCursor(FCursor, false);
    UpdateAfterMove(true, true, false);
    // Kept because deleting may move the cursor, while the scrolling must start at the row that
    // was removed.
    const int32_t row = FCursor.Y;
    if (DeleteRowAt(row)) {
        if (HandleAllocated())
            ScrollWindow(this, 0, -LineHeight, TRect{0, GetRowTop(row), (XPage + 1) * CharWidth, ClientHeight()});
        InvalidateRow(FCursor.Y);
    }
    UpdateAfterMove(true, true, false);
}

// ---------------------------------------------------------------- help

bool TTab::HelpKey()
{
    // The help context of the window's chain stays 0 while the cell's own help is asked.
    TControl* holder = this;
    while (holder->GetParent() && holder->HelpContext == 0) holder = holder->GetParent();
    const int savedContext = holder->HelpContext;
    // The holder is the nearest control with a context, or the topmost one if none has any. Its
    // value must be put back on every way out, including an exception.
    holder->HelpContext = 0;
    bool handled = false;
    // The first help key after this flag was set only moves the focus to the table and reports the
    // key as not handled.
    if (FFirstFocus) {
        FFirstFocus = false;
        if (CanFocus()) SetFocus();
    } else {
        std::string text;
        if (FEditor) text = FEditor->GetControlText();
        else GetCellText(FCursor.Y, FCursor.X, text);
        std::string hint;
        FTabData->GetCellHint(FCursor.Y, FCursor.X, hint, Hint);
        TSetTextMode mode = stmReplace;
        bool showDefault = true;
        // Keeps HideEditor from freeing the editor while the help handler still works with it.
        FEditAllowed = false;
        try {
            FTabData->CellHelp(FEditor, FCursor.Y, ToDataColumn(FCursor.X), text, hint, mode, showDefault);
        } catch (...) {
            FEditAllowed = true;
            holder->HelpContext = savedContext;
            throw;
        }
        FEditAllowed = true;
        if (!showDefault) {
            handled = true;
        } else if (!hint.empty()) {
            const size_t sep = hint.find(TabSeparator);
            // Only the part after the first separator is shown: a hint of "Name", separator, "Full
            // name" shows "Full name". Without a separator the whole hint appears.
            ShowHelpText(sep == std::string::npos ? hint : hint.substr(sep + std::string(TabSeparator).size()));
            handled = true;
        }
    }
    holder->HelpContext = savedContext;
    if (handled) SuppressNextHelpMessage();
    if (HandleAllocated()) TFontWindow::Update();
    return handled;
}

void TCustomTabData::CellHelp(TObject* Editor, int32_t Row, int32_t Col, const std::string& Text,
                              const std::string& DefaultHelp, TSetTextMode& SetTextMode, bool& ShowDefaultHelp)
{
    if (Row < 0 || Col < 0) return;
    auto* editor = dynamic_cast<TTabEdit*>(Editor);
    // Also true for a null Editor: without an open editor there is nowhere to put a chosen text,
    // so the default help is asked for.
    if (!editor) {
        ShowDefaultHelp = true;
        return;
    }
    if (!OnHelp) return;
    const std::string before = Trim(Text);
    std::string cell = before;
    OnHelp(editor, Row, Col, cell, SetTextMode, DefaultHelp, ShowDefaultHelp);
    // Compared with the trimmed text, so blanks alone do not count as a change: for "12 " a
    // handler that leaves "12" writes nothing to the editor.
    if (cell == before) return;
    if (SetTextMode == stmInsert) editor->InsertText(editor, cell, "");
    else editor->ReplaceText(editor, cell, "");
}
