// The table window's block operations on the clipboard: copy, cut, clear and paste of cells
// with the objects that travel beside their texts, and the dispatch of the block commands.
#include "tables/TabClipboard.h"

#include <algorithm>

#include "foundation/MsgBox.h"
#include "platform/gui/Clipbrd.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Messages.h"
#include "platform/rtl/Utf8.h"
#include "tables/Tab.h"
#include "tables/TabData.h"
#include "tables/TabError16.h"
#include "tables/TabRecord.h"
#include "tables/TabUndo.h"

TTabClipObject* TObjectsCollection2::FindClipObject(int32_t RowOffset, int32_t Col) const
{
    for (int32_t i = 0; i < Count(); ++i) {
        auto* o = static_cast<TTabClipObject*>(Get(i));
        if (o->RowOffset == RowOffset && o->Col == Col) return o;
    }
    return nullptr;
}

TObjectsCollection2& TabClipObjects()
{
    static TObjectsCollection2 objects;
    return objects;
}

namespace {

// Fires the closing event of a bracketed operation on every way out.
class TTabClipBracket {
public:
    TTabClipBracket(TCustomTabData* Data, uint8_t Open, uint8_t Close) : FData(Data), FClose(Close)
    {
        if (FData->OnMultiCell) FData->OnMultiCell(FData, Open);
    }
    ~TTabClipBracket()
    {
        if (FData->OnMultiCell) FData->OnMultiCell(FData, FClose);
    }
    TTabClipBracket(const TTabClipBracket&) = delete;
    TTabClipBracket& operator=(const TTabClipBracket&) = delete;

private:
    TCustomTabData* FData;
    uint8_t FClose;
};

void TabClipMultiLine(TCustomTabData* Data)
{
    if (Data->OnMultiLine) Data->OnMultiLine(Data, Data->MultiOperationFlags);
}

// A text from another program in the table's form: every row ended by CR LF.
std::string TabClipNormalize(const std::string& Text)
{
    std::string out;
    out.reserve(Text.size() + 2);
    for (const std::string& row : SplitClipboardRows(Text)) {
        out += row;
        out += "\r\n";
    }
    return out;
}

}  // namespace

// ---------------------------------------------------------------- block text

int64_t TTab::GetBlockTextSize()
{
    int64_t n = 1;
    std::string text;
    for (int32_t row = FSel.Top; row <= FSel.Bottom && row < GetRowCount(); ++row) {
        if (!LoadLine(row)) break;
        n += 1;
        const int32_t last = std::min(FSel.Right, LineCellCount() - 1);
        for (int32_t col = FSel.Left; col <= last; ++col) {
            GetCellText(row, col, text);
            n += static_cast<int64_t>(Utf8Length(text)) + 1;
            LoadLine(row);
        }
    }
    LoadLine(FCursor.Y);
    return n;
}

void TTab::GetBlockText(std::string& Buffer, TObjectsCollection2* Objects)
{
    Buffer.clear();
    if (Objects) Objects->FreeAll();
    if (!FTabData) return;
    std::string text;
    for (int32_t row = FSel.Top; row <= FSel.Bottom && row < GetRowCount(); ++row) {
        LoadLine(row);
        const int32_t last = std::min(FSel.Right, LineCellCount() - 1);
        bool any = false;
        for (int32_t col = FSel.Left; col <= last; ++col) {
            const int32_t dataCol = ToDataColumn(col);
            GetCellText(row, col, text);
            if (Objects && FTabData->OnGetObject) {
                TObject* object = nullptr;
                FTabData->OnGetObject(FTabData, row, dataCol, object);
                if (object)
                    Objects->Add(new TTabClipObject(row - FSel.Top, std::unique_ptr<TObject>(object), dataCol));
            }
            Buffer += text;
            Buffer += '\t';
            any = true;
            LoadLine(row);
        }
        if (any) Buffer.pop_back();
        Buffer += "\r\n";
    }
    LoadLine(FCursor.Y);
}

// ---------------------------------------------------------------- copy, clear, paste

bool TTab::CopyBlock()
{
    if (!HasBlockSelection() || !FTabData) return true;
    TWaitCursor wait;
    const int64_t n = GetBlockTextSize();
    if (n > TabMaxBlockChars) throw ETabError(2645);
    if (n > 1) {
        std::string text;
        GetBlockText(text, &TabClipObjects());
        Clipboard()->SetAsText(text);
    }
    return true;
}

void TTab::ClearBlock()
{
    if (!FTabData) return;
    const int64_t cells = static_cast<int64_t>(FSel.Right - FSel.Left + 1) * (FSel.Bottom - FSel.Top + 1);
    FTabData->MultiOperationFlags = cells <= 10 ? 0 : 2;
    HideEditor();
    {
        TTabClipBracket bracket(FTabData, 3, 4);
        for (int32_t row = FSel.Top; row <= FSel.Bottom && row < GetRowCount(); ++row) {
            for (int32_t col = FSel.Left; col <= FSel.Right; ++col) PutCellText(row, col, true, "");
            FTabData->Modified = true;
        }
    }
    TabClipMultiLine(FTabData);
    FTabData->MultiOperationFlags = 0;
    LoadLine(FCursor.Y);
    FCursor = FAnchor = {FSel.Left, FSel.Top};
    CollapseSelection();
    UpdateAfterMove(true, true, false);
    Invalidate();
}

bool TTab::CanPaste() const { return !FReadOnly && FTabData && Clipboard()->HasFormat(CF_UNICODETEXT); }

void TTab::PasteFromClipboard()
{
    if (!CanPaste()) return;
    TWaitCursor wait;
    const std::string raw = Clipboard()->GetAsText();
    FTabData->MultiOperationFlags = raw.size() > 500 ? 1 : 0;
    // A single value while the editor is open is the editor's own paste.
    const bool several = raw.find_first_of("\r\n\t") != std::string::npos;
    if (!raw.empty() && (!HasEditor() || several)) {
        const std::string text = TabClipNormalize(raw);
        if (PushUndo(std::make_unique<TUndoPaste>(*this, text))) PasteText(text, &TabClipObjects());
        TabClipMultiLine(FTabData);
    }
    FTabData->MultiOperationFlags = 0;
}

int32_t TTab::PasteText(const std::string& Text, TObjectsCollection2* Objects)
{
    if (!FTabData) return 0;
    const TPoint start{std::max(0, FCursor.X), std::max(0, FCursor.Y)};
    const std::u32string s = Utf8Decode(Text);
    int32_t lines = 0;
    {
        TTabClipBracket bracket(FTabData, 1, 2);
        size_t p = 0;
        bool stop = s.empty();
        while (!stop && p < s.size()) {
            const int32_t row = start.Y + lines;
            if (row >= GetRowCount() && (!InsertRowAt(GetRowCount()) || row >= GetRowCount())) break;
            LoadLine(row);
            int32_t col = start.X;
            for (;;) {
                FTabData->Modified = true;
                size_t e = p;
                while (e < s.size() && s[e] != U'\t' && s[e] != U'\r') ++e;
                if (!PutCellText(row, col, false, Utf8Encode(s.substr(p, e - p)))) {
                    ShowErrorById(2646);
                    stop = true;
                    break;
                }
                if (Objects && FTabData->OnPutObject) {
                    const int32_t dataCol = ToDataColumn(col);
                    if (TTabClipObject* clip = Objects->FindClipObject(lines, dataCol)) {
                        if (auto* bound = dynamic_cast<TCustomDBTabData*>(FTabData)) bound->SelectRow(row);
                        TObject* object = clip->Obj.get();
                        FTabData->OnPutObject(FTabData, row, dataCol, object);
                    }
                }
                if (e >= s.size()) {
                    p = s.size();
                    stop = true;
                    break;
                }
                if (s[e] == U'\r') {
                    p = e + 2;
                    break;
                }
                p = e + 1;
                ++col;
            }
            ++lines;
        }
    }
    HideEditor();
    LoadLine(start.Y);
    UpdateAfterMove(true, true, false);
    Invalidate();
    return lines;
}

// ---------------------------------------------------------------- commands

bool TTab::DispatchBlockCommand(TMessage& Message)
{
    switch (Message.Msg) {
    case TabWmCopy: CopyBlock(); return true;
    case TabWmCut:
        if (FReadOnly || !FTabData) return true;
        if (!PushUndo(std::make_unique<TUndoDel>(*this))) return true;
        CopyBlock();
        ClearBlock();
        Invalidate();
        return true;
    case TabWmClear:
        if (FReadOnly || !FTabData) return true;
        if (!PushUndo(std::make_unique<TUndoDel>(*this))) return true;
        ClearBlock();
        Invalidate();
        return true;
    case TabWmPaste:
        if (!FReadOnly) PasteFromClipboard();
        return true;
    case TabWmUndo:
        if (CanUndo()) FTabData->GetUndoList()->Undo();
        return true;
    case TabCmdRedo:
        if (CanRedo()) FTabData->GetRedoList()->Redo();
        return true;
    case TabCmdSearch: Search(); return true;
    case TabCmdReplace: Replace(); return true;
    case TabCmdSearchNext: SearchNext(); return true;
    default: return false;
    }
}
