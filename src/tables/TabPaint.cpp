// Painting of the table window: header and body lines through the data's line painter, the
// rule under the header, the background around the table, the block selection and the header
// buttons of the cell under the mouse.
#include <algorithm>
#include <cmath>

#include "controls/DMStyles.h"
#include "platform/rtl/Utf8.h"
#include "tables/Tab.h"
#include "tables/TabData.h"
#include "tables/TabEdit.h"

namespace {
// Paint flags handed to the line painter with each line.
constexpr uint16_t TabPaintAlways = 2, TabPaintNoFocus = 0x10, TabPaintDisabled = 0x80;

// The current line from the column at a display position on, its kind prefix included.
std::string TabPaintTail(const std::u32string& line, int32_t start, char32_t kind)
{
    const int32_t from = std::max(0, start - (kind != U' ' ? 2 : 0));
    return Utf8Encode(line.substr(static_cast<size_t>(std::min<int32_t>(from, static_cast<int32_t>(line.size())))));
}
}  // namespace

void TTab::PaintLines(TCanvas& canvas)
{
    if (!FTabData || !Scroller) return;
    const TColor tint = DM_Styles()->St_Flat_Selection.Color;
    uint16_t flags = TabPaintAlways;
    if (!GetEnabled()) flags |= TabPaintDisabled;
    if (!Focused() && !(FEditor && FEditor->Focused())) flags |= TabPaintNoFocus;
    if (HasEditor() && FCursor.Y >= GetRowCount()) HideEditor();
    const int32_t cw = std::max<int32_t>(1, CharWidth), lh = std::max<int32_t>(1, LineHeight);
    if (FFirstPaint) {
        FFirstPaint = false;
        AppendRowsToPage();
        Scroller->SetRange(std::max(0, FTabData->LineWidth - Scroller->XPage + 1), GetRowCount() - Scroller->YPage);
        TabScroller()->HeaderLines = HeaderLineCount();
    }
    TRect area = canvas.GetClipRect();
    const int32_t first = static_cast<int32_t>(std::trunc(static_cast<double>(area.Left) / cw - 0.4999999));
    area.Left = first * cw;
    const int32_t xPos = XPos(), yPos = YPos(), h = HeaderLineCount();

    TPaintLineData pd;
    pd.cXChar = cw;
    pd.TextHeight = CharHeight;
    pd.BkColor = GetColor();
    pd.HeaderColor = FHeaderColor;
    pd.FontColor = GetEnabled() ? Font->GetColor() : clGrayText;
    pd.Tab = this;
    auto paintLine = [&](int32_t index, int32_t y, uint16_t style) {
        const int32_t col = ColumnAtDisplay(xPos + first);
        if (LineCellCount() == 0) return;
        pd.FirstCol = col;
        pd.CellCode = CellKind(col);
        pd.Line = TabPaintTail(FLineText, FCells[static_cast<size_t>(col)].Start, pd.CellCode);
        const int32_t x = (CellDisplay(col) - xPos) * cw;
        FTabData->DrawLine(index, canvas, style, TRect{x, y, area.Right, y + lh - 1}, pd);
    };

    if (area.Top < h * lh) {
        for (int32_t i = 0; i < h; ++i) {
            const int32_t y = i * lh;
            if (y + lh <= area.Top || y >= area.Bottom || FTabData->LineWidth < xPos + first) continue;
            LoadHeaderLine(i);
            paintLine(i, y, flags | tsHeader);
        }
        FTabData->UpdateLineWidth();
        canvas.Pen->SetColor(clBtnShadow);
        canvas.MoveTo(0, h * lh - 1);
        canvas.LineTo(static_cast<int>(std::trunc((FTabData->LineWidth + 0.5) * cw)), h * lh - 1);
    }

    int32_t last = yPos + Scroller->YPage;
    if (last >= GetRowCount() && !ThumbTracking && !NoAppend) InsertRowAt(GetRowCount());
    last = std::min(last, GetRowCount() - 1);
    int32_t bottom = h * lh;
    for (int32_t row = yPos; row <= last; ++row) {
        const int32_t y = (h + row - yPos) * lh;
        bottom = y + lh;
        if (y + lh <= area.Top || y >= area.Bottom || FTabData->LineWidth < xPos + first) continue;
        LoadLine(row);
        uint16_t style = flags;
        if (FHighlightcurrentLine && row == FCursor.Y && FSel.Top == FSel.Bottom) style |= tsCursorRow;
        paintLine(row, y, style);
    }

    canvas.Brush->SetStyle(bsSolid);
    canvas.Brush->SetColor(GetColor());
    if (last == GetRowCount() - 1) canvas.FillRect(TRect{0, bottom, ClientWidth(), ClientHeight()});
    canvas.FillRect(TRect{(FTabData->LineWidth - xPos + 1) * cw, 0, ClientWidth(), ClientHeight()});

    if (HasBlockSelection()) {
        const TRect r = GetCellRange(FSel.Left, FSel.Top, FSel.Bottom, FSel.Right);
        if (r.Right > r.Left && r.Bottom > r.Top) {
            int32_t top = r.Top + 1, end = r.Bottom;
            if (FFillRow >= 0 && FSel.Bottom > FSel.Top) {
                if (FFillRow == FSel.Top) top = r.Top + lh + 1;
                else if (FFillRow == FSel.Bottom) end = r.Bottom - lh - 1;
            }
            if (end > top) {
                canvas.Brush->SetColor(tint);
                canvas.Pen->SetColor(tint);
                canvas.Pen->SetMode(pmMask);
                canvas.Polygon({{r.Left, top}, {r.Right - 1, top}, {r.Right - 1, end - 1}, {r.Left, end - 1}});
                canvas.Pen->SetMode(pmCopy);
            }
            const int saved = canvas.SaveState();
            canvas.IntersectClipRect(TRect{0, h * lh, ClientWidth(), ClientHeight()});
            canvas.Brush->SetColor(clBlack);
            canvas.FrameRect(r);
            canvas.FrameRect(TRect{r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1});
            canvas.Brush->SetColor(GetColor());
            canvas.FrameRect(TRect{r.Left + 2, r.Top + 2, r.Right - 2, r.Bottom - 2});
            canvas.RestoreState(saved);
        }
    }

    if (FShowFormatBtn && FHotHeaderRect.Right != 0 && h > 0) {
        LoadHeaderLine(0);
        PaintHeaderButtons(canvas, FHotHeaderRect, FHotColumn, FHotButton);
    }
    LoadLine(FCursor.Y);
    if (OnPaint) OnPaint(this);
}

void TTab::PaintHeaderButtons(TCanvas& canvas, const TRect& cell, int32_t Col, int Hot)
{
    if (!FTabData) return;
    const int32_t b = FButtonSize;
    auto square = [&](int x, int y, int which) {
        const bool hot = which == Hot;
        canvas.Pen->SetColor(hot ? clHighlight : clBtnShadow);
        canvas.Brush->SetColor(hot ? clBtnHighlight : FHeaderColor);
        canvas.Rectangle(x, y, x + b, y + b);
        canvas.Pen->SetColor(clBtnText);
        canvas.Brush->SetColor(clBtnText);
        const int l = x + 2, t = y + 2, r = x + b - 3, m = y + b / 2, bt = y + b - 3;
        switch (which) {
        case tbSort:
            canvas.Polygon({{l, m - 1}, {r, m - 1}, {(l + r) / 2, bt}});
            canvas.MoveTo((l + r) / 2, t);
            canvas.LineTo((l + r) / 2, m - 1);
            break;
        case tbHide:
            canvas.MoveTo(l, t);
            canvas.LineTo(r + 1, bt + 1);
            canvas.MoveTo(r, t);
            canvas.LineTo(l - 1, bt + 1);
            break;
        case tbShowRight:
            canvas.MoveTo(l, t);
            canvas.LineTo(r, m);
            canvas.LineTo(l - 1, bt + 1);
            break;
        default:
            canvas.MoveTo(r, t);
            canvas.LineTo(l, m);
            canvas.LineTo(r + 1, bt + 1);
            break;
        }
    };
    if (CanSort()) square(cell.Left + 2, cell.Top + 1, tbSort);
    if (FTabData->FormatEnabled) {
        square(cell.Right - b - 1, cell.Top + 1, tbHide);
        if (FTabData->CanShowColumnAfter(Col)) square(cell.Right - b - 1, cell.Bottom - b, tbShowRight);
        if (FTabData->CanShowColumnBefore(Col)) square(cell.Left + 2, cell.Bottom - b, tbShowLeft);
    }
}
