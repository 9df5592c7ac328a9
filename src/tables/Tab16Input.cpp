// The older table window's input: commands, keys, mouse, wheel, auto-scroll and focus.
#include <algorithm>
#include <utility>

#include "foundation/Services.h"
#include "controls/CommandMessages.h"
#include "foundation/HvFileStream.h"
#include "foundation/MsgBox16.h"
#include "foundation/ScopeExit.h"
#include "platform/gui/Forms.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Utf8.h"
#include "tables/Tab16.h"
#include "tables/Tab16Export.h"
#include "tables/Tab16Undo.h"
#include "tables/TabEdit16.h"

namespace {
constexpr uint32_t Tab16WmPaste = 0x0302;
constexpr uint32_t Tab16AutoScrollMsg = 1128;

} // namespace

void TTab16ExportServices::ExportTab16(bool, TTabData16*) {}
TTab16ExportServices* SetTab16ExportServices(TTab16ExportServices* Services)
{
    return ServiceSlot<TTab16ExportServices>().Set(Services);
}
TTab16ExportServices& Tab16ExportServices() { return ServiceSlot<TTab16ExportServices>().Get(); }

void TTab16::Dispatch(TMessage& m)
{
    switch (m.Msg) {
    case CMD_COPY: CopyToClipboard(); break;
    case CMD_CUT: CutOrDelete(true); break;
    case CMD_DELETE: CutOrDelete(false); break;
    case CMD_PASTE:
        if (!ReadOnly) PasteFromClipboard();
        break;
    case Tab16WmPaste:
        if (!ReadOnly) {
            PasteFromClipboard();
            Invalidate();
        }
        break;
    case CMD_UNDO:
        if (!ReadOnly && FUndo) FUndo->Undo(*this);
        break;
    case CMD_INSERTROW: InsertRowCommand(); break;
    case CMD_DELETEROW: DeleteRowCommand(); break;
    case CMD_FIND: FindCommand(); break;
    case CMD_REPLACE: ReplaceCommand(); break;
    case CMD_FINDNEXT: FindNextCommand(); break;
    case CMD_FORMAT: FormatCommand(3); break;
    case CMD_SORT: FormatCommand(4); break;
    case CMD_EXPORT:
        if (FTabData) Tab16ExportServices().ExportTab16(FShowheader, FTabData);
        break;
    case Tab16AutoScrollMsg:
        AutoScrollStep(static_cast<int16_t>(m.WParam & 0xFFFF), static_cast<int16_t>((m.WParam >> 16) & 0xFFFF));
        break;
    case Tab16EditorLeftMsg: EditorLeft(); break;
    case Tab16EditorKeyMsg: {
        uint16_t key = static_cast<uint16_t>(m.WParam);
        KeyDown(key, static_cast<TShiftState>(m.LParam));
        break;
    }
    default: TFontWindow16::Dispatch(m); break;
    }
}

void TTab16::CutOrDelete(bool cut)
{
    if (ReadOnly || !FTabData) return;
    if (FUndo && !FUndo->Add(std::make_unique<v16::TUndoDel>(*this))) return;
    if (cut) CopyToClipboard();
    ClearSelection();
    Invalidate();
}

void TTab16::FormatCommand(uint8_t code)
{
    if (!FTabData) return;
    FTabData->EditFormat(code);
    ShowEditor();
    if (!FEditor && CanFocus()) SetFocus();
}

// ---------------------------------------------------------------- keys

void TTab16::HelpKey()
{
    if (FNotEntered) {
        if (CanFocus()) SetFocus();
        return;
    }
    FEditorAllowed = false;
    bool show = true;
    std::string text;
    {
        const TScopeExit finally([&] { FEditorAllowed = true; });
        const std::string current = FEditor ? FEditor->GetText() : Utf8Encode(CellText(FCur.Col));
        text = FTabData->CellHelp(FEditor, FCur.Row, show, current, FCur.Col);
    }
    // The editor takes an answer that differs from its text; the same text leaves it as it is,
    // so that a list the help opened under it keeps the focus.
    if (!text.empty() && FEditor && Trim(text) != Trim(FEditor->GetText())) {
        HideEditor();
        ShowEditor();
        if (FEditor) {
            FEditor->SetText(text);
            FEditor->SetSelection(0, static_cast<int>(Utf8Decode(text).size()));
        }
    }
    if (!show) return;
    std::string hint;
    FTabData->GetCellHint(FCur.Row, FCur.Col, hint, Hint);
    const std::string second = HintSecondPart(hint);
    if (!Trim(second).empty()) MessageBox16(50003, second, 0x40);
}

void TTab16::KeyDown(uint16_t& Key, TShiftState Shift)
{
    if (!FTabData) return;
    if (Key == VK_F1) {
        HelpKey();
        Key = 0;
        return;
    }
    const bool move = Key == VK_TAB || Key == VK_RETURN || Key == VK_PRIOR || Key == VK_NEXT || Key == VK_END ||
                      Key == VK_HOME || Key == VK_LEFT || Key == VK_UP || Key == VK_RIGHT || Key == VK_DOWN;
    if (!move || RowCount() == 0) {
        TFontWindow16::KeyDown(Key, Shift);
        return;
    }
    if (!StoreEditor()) {
        Key = 0;
        return;
    }
    const bool ctrl = (Shift & ssCtrl) != 0, shift = (Shift & ssShift) != 0;
    const int32_t count = RowCount(), page = Scroller ? Scroller->YPage : 1;
    LoadLine(FCur.Row);
    TTabPos16 p = FCur;
    uint16_t key = Key;
    if (key == VK_TAB) {
        if (!TabNextCell) {
            if (TWinControl* parent = GetParentForm(this)) parent->SelectNext(this, !shift, true);
            return;
        }
        key = VK_RIGHT;
    }
    if (key == VK_RETURN) {
        if (!WantReturns) {
            if (GetParent()) PostMessage(GetParent(), WM_KEYDOWN, VK_RETURN, 0);
            return;
        }
        key = VK_DOWN;
    }
    switch (key) {
    case VK_UP:
        if (p.Row > 0) --p.Row;
        break;
    case VK_DOWN:
        if (p.Row < count) ++p.Row;
        break;
    case VK_LEFT:
        if (p.Col > 0) {
            --p.Col;
        } else if (p.Row > 0) {
            --p.Row;
            LoadLine(p.Row);
            p.Col = std::max(0, CellCount() - 1);
        }
        break;
    case VK_RIGHT:
        if (p.Col < CellCount() - 1) {
            ++p.Col;
        } else if (p.Row < count - 1) {
            ++p.Row;
            p.Col = 0;
        }
        break;
    case VK_HOME:
        p.Col = 0;
        if (ctrl) p.Row = 0;
        break;
    case VK_END:
        if (ctrl) {
            p.Row = std::max(0, count - 2);
            LoadLine(p.Row);
        }
        p.Col = std::max(0, CellCount() - 1);
        break;
    case VK_PRIOR: p.Row = ctrl ? 0 : std::max(0, p.Row - page); break;
    case VK_NEXT: p.Row = ctrl ? std::max(0, count - 2) : std::min(count - 1, p.Row + page); break;
    default: break;
    }
    if (p.Row >= RowCount()) {
        LoadLine(p.Row);
        if (p.Row >= RowCount()) p.Row = FCur.Row;
    }
    const TTabPos16 old = FCur, oldS = FSelStart, oldE = FSelEnd;
    Select(p, shift);
    if (!(FCur == old) || !(FSelStart == oldS) || !(FSelEnd == oldE)) {
        AfterMove();
        if (!shift && (Key == VK_TAB || Key == VK_RETURN || key == VK_RIGHT)) ShowEditor();
    }
    TFontWindow16::KeyDown(Key, Shift);
}

// ---------------------------------------------------------------- mouse

void TTab16::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    TFontWindow16::MouseDown(Button, Shift, X, Y);
    if (Button == mbMiddle && FNotEntered) {
        if (CanFocus()) SetFocus();
        return;
    }
    if (Button != mbLeft || !GetEnabled() || !Showing() || !FTabData || !Scroller) return;
    if (RowCount() > 0 && !StoreEditor()) return;
    FNotEntered = false;
    FSelectionShown = true;
    const bool shift = (Shift & ssShift) != 0;
    const int32_t row = (LineHeight > 0 ? Y / LineHeight : 0) + Scroller->YPos - HeaderRows();
    if (row < 0) {
        const TTabPos16 hit = HitTest(X, Y);
        FColumnSelect = true;
        const int32_t from = shift ? FAnchor.Col : hit.Col;
        FSelStart = {std::min(from, hit.Col), 0};
        FSelEnd = {std::max(from, hit.Col), std::max(0, RowCount() - 1)};
        FCur = {hit.Col, Scroller->YPos};
        FAnchor = {from, Scroller->YPos};
        HideEditor();
        LoadLine(FCur.Row);
        InvalidateSelectionChange();
        if (CanFocus()) SetFocus();
    } else {
        const TTabPos16 hit = HitTest(X, Y);
        if (!(hit == FCur) || FSelStart != FSelEnd || !FEditor) {
            HideEditor();
            Select(hit, shift);
            AfterMove();
        }
    }
    if (auto* s = GetTabScroller()) s->VertAutoScroll = !FColumnSelect;
}

void TTab16::MouseMove(TShiftState Shift, int X, int Y)
{
    TFontWindow16::MouseMove(Shift, X, Y);
    if (!FTabData || !Scroller) return;
    if (!(Shift & ssLeft)) {
        const TTabPos16 saved = FCur;
        const TTabPos16 hit = HitTest(X, Y);
        std::string hint;
        FTabData->GetCellHint(hit.Row, hit.Col, hint, Hint);
        Hint = hint;
        LoadLine(saved.Row);
        return;
    }
    if (FNotEntered) return;
    TTabPos16 hit = HitTest(X, Y);
    if (hit.Row < 0) hit.Row = Scroller->YPos;
    hit.Row = std::min(hit.Row, Scroller->YPos + Scroller->YPage - 1);
    if (hit == FCur) {
        LoadLine(FCur.Row);
        return;
    }
    if (!EndEdit()) return;
    if (FColumnSelect) {
        FSelStart = {std::min(FAnchor.Col, hit.Col), 0};
        FSelEnd = {std::max(FAnchor.Col, hit.Col), std::max(0, RowCount() - 1)};
        FCur = hit;
        HideEditor();
        InvalidateSelectionChange();
        LoadLine(FCur.Row);
        return;
    }
    Select(hit, true);
    AfterMove();
}

void TTab16::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    TFontWindow16::MouseUp(Button, Shift, X, Y);
    if (Button != mbLeft) return;
    FColumnSelect = false;
    if (auto* s = GetTabScroller()) s->VertAutoScroll = true;
}

bool TTab16::DoMouseWheel(TShiftState, int WheelDelta, TPoint)
{
    if (!Scroller || WheelDelta == 0) return false;
    Scroller->ScrollBy(0, WheelDelta > 0 ? -1 : 1);
    return true;
}

void TTab16::AutoScrollStep(int dx, int dy)
{
    if (!Scroller) return;
    TTabPos16 p = FSelEnd == FCur ? FSelEnd : FCur;
    if (dy < 0) p.Row = Scroller->YPos;
    else if (dy > 0) p.Row = std::min(RowCount() - 1, Scroller->YPos + Scroller->YPage - 1);
    if (dx != 0) {
        LoadLine(FSelStart.Row);
        const int32_t d = dx < 0 ? Scroller->XPos : Scroller->XPos + Scroller->XPage - 1;
        p.Col = ColOfDisplay(d);
    }
    if (FColumnSelect && (dx & 1)) {
        FSelStart = {std::min(FAnchor.Col, p.Col), 0};
        FSelEnd = {std::max(FAnchor.Col, p.Col), std::max(0, RowCount() - 1)};
        FCur = p;
    } else {
        Select(p, true);
    }
    InvalidateSelectionChange();
    LoadLine(FCur.Row);
}

// ---------------------------------------------------------------- focus

void TTab16::FocusChanged()
{
    if (HasFocus()) {
        if (FOpening) return;
        FNotEntered = false;
        FSelectionShown = true;
        if (PosLine16) PosLine16->SetTextFmt("%d : %d", {FCur.Row + 1, FCur.Col + 1});
        LoadLine(FCur.Row);
        if (FSelStart != FSelEnd) InvalidateSelectionChange();
        else if (!FEditor || !(FEditor->EditCell() == FCur)) ShowEditor();
        return;
    }
    EditorLeft();
}

void TTab16::EditorLeft()
{
    if (FOpening || FClosing) return;
    if (HasFocus() || (FEditor && FEditor->Focused())) return;
    if (FEditor && EndEdit()) HideEditor();
    FSelectionShown = false;
    if (FSelStart != FSelEnd && HandleAllocated()) InvalidateRect(RangeRect(FSelStart, FSelEnd));
}
