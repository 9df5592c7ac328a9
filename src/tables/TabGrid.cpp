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
    const std::u32string text = Utf8Decode(Line);
    size_t start = 0;
    for (int c = 0; c < Col; ++c) {
        const size_t sep = text.find(kTabGridSeparator, start);
        if (sep == std::u32string::npos) return {};
        start = sep + 1;
        if (start < text.size() && text[start] == U'%')
            start += start + 1 < text.size() && text[start + 1] == U'%' ? 1 : 2;
    }
    start = std::min(start, text.size());
    const size_t end = text.find(kTabGridSeparator, start);
    return Utf8Encode(text.substr(start, end == std::u32string::npos ? std::u32string::npos : end - start));
}

} // namespace

TTabGrid::TTabGrid(TComponent* AOwner) : TDrawGrid(AOwner)
{
    SetFixedCols(0);
    Layout();
}

TTabGrid::~TTabGrid()
{
    Destroying();
    SetTabData(nullptr);
    if (ApplPosLine) ApplPosLine->SetText({});
}

void TTabGrid::Notification(TComponent* AComponent, TOperation Operation)
{
    TDrawGrid::Notification(AComponent, Operation);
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
        Value->FreeNotification(this);
        SetFixedRows(Value->GetHeaderLineCount());
    }
    if (!HasState(csDestroying)) Layout();
}

void TTabGrid::TabDataChanged() { Layout(); }

std::string TTabGrid::CellText(int ACol, int ARow)
{
    if (!FTabData) return {};
    const int headers = FTabData->GetHeaderLineCount();
    std::string line;
    if (ARow < headers) FTabData->GetHeaderLine(ARow, line);
    else FTabData->GetLine(ARow - headers, line);
    return TabGridCellOfLine(line, ACol);
}

void TTabGrid::Layout()
{
    TCanvas& c = *GetCanvas();
    c.Font->Assign(*Font);
    SetDefaultRowHeight(RoundInt(1.3 * c.TextHeight("W")));
    const int narrow = c.TextWidth("i"), extra = c.TextWidth("W");
    if (!FTabData) {
        SetColCount(1);
        SetColWidths(0, narrow);
        SetRowCount(1);
        SetFixedRows(0);
        SetCol(0);
        SetRow(0);
        Invalidate();
        return;
    }
    const int headers = FTabData->GetHeaderLineCount(), count = FTabData->GetCount();
    SetRowCount(count + headers);
    if (count > 0) SetRow(headers);
    SetCol(GetFixedCols());
    SetFixedRows(GetRow());
    std::string header;
    FTabData->GetHeaderLine(0, header);
    const std::u32string wide = Utf8Decode(header);
    SetColCount(1 + static_cast<int>(std::count(wide.begin(), wide.end(), kTabGridSeparator)));
    for (int col = 0; col < GetColCount(); ++col) {
        int width = narrow;
        for (int row = 0; row < GetRowCount(); ++row) width = std::max(width, c.TextWidth(CellText(col, row)));
        SetColWidths(col, width + extra);
    }
    Invalidate();
}

void TTabGrid::DrawCell(int ACol, int ARow, const TRect& R, TGridDrawState State)
{
    TDrawGrid::DrawCell(ACol, ARow, R, State);
    TCanvas& c = *GetCanvas();
    const std::string text = CellText(ACol, ARow);
    c.Brush->SetStyle(bsClear);
    c.TextRect(R, R.Left + (R.Width() - c.TextWidth(text)) / 2, R.Top + (R.Height() - c.TextHeight(text)) / 2, text);
    c.Brush->SetStyle(bsSolid);
}

void TTabGrid::KeyDown(uint16_t& Key, TShiftState Shift)
{
    if (Key == kTabGridF1 && FTabData) {
        // Without an editor the data's default help shows the long part of the cell's hint.
        std::string hint;
        FTabData->GetCellHint(GetRow() - FTabData->GetHeaderLineCount(), GetCol(), hint, {});
        if (!hint.empty()) {
            const size_t bar = hint.find('|');
            ShowHelpText(bar == std::string::npos ? std::string() : hint.substr(bar + 1));
            Key = 0;
            return;
        }
    }
    TDrawGrid::KeyDown(Key, Shift);
}

void TTabGrid::MouseMove(TShiftState Shift, int X, int Y)
{
    int col = -1, row = -1;
    MouseToCell(X, Y, col, row);
    if (FTabData && col >= 0 && row >= 0) {
        std::string hint;
        FTabData->GetCellHint(row - FTabData->GetHeaderLineCount(), col, hint, {});
        Hint = hint;
    }
    TDrawGrid::MouseMove(Shift, X, Y);
}
