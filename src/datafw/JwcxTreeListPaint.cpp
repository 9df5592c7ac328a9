// How the tree list paints its data cells from their fields, its node images, its header
// captions with mark-up, its row heights and the drop marks of a drag.
#include <algorithm>

#include "datafw/JwcxTreeList.h"
#include "datafw/LookUp.h"
#include "foundation/DrawRoutines.h"
#include "foundation/LinesItem.h"
#include "foundation/MarkedText.h"
#include "platform/rtl/RtlMath.h"
#include "platform/rtl/SysUtils.h"

namespace {
// Null for a null node and for a node whose data is not a TLinesItem. Callers use that as the test
// for a node they can paint or measure themselves.
TLinesItem* PaintNodeItem(TcxTreeListNode* Node) { return Node ? dynamic_cast<TLinesItem*>(Node->Data) : nullptr; }
} // namespace

// Gives 0 for a cell without a field, for a column of another class and for a field whose entry is
// hidden. The first test must come before cell.Entry is used below.
int TJwCustomcxTreeList::CellSpanWidth(TcxTreeListNode* Node, TcxTreeListColumn* Column)
{
    const TJwCellField cell = GetCellField(Column, Node);
    auto* own = dynamic_cast<TJwcxTreeListColumn*>(Column);
    if (!cell.Field || !own) return 0;
    TJwTreeRecordLink link(cell, Node, true);
    return cell.Entry->GetColumnVisible() ? SpanWidth(cell.Record, own->FieldIndex) : 0;
}

// Settles the colours first, then offers the cell to OnCustomDrawCell, then paints it by field or
// by default. The drop line comes last, so the cell's background cannot cover it.
void TJwCustomcxTreeList::DrawCell(TCanvas& Canvas, TcxTreeListCellDraw& Cell)
{
    const TJwCellField cell = GetCellField(Cell.Column, Cell.Node);
    TJwTreeRecordLink link(cell, Cell.Node, true);
    const TColor fieldColor = cell.Field ? cell.Field->GetBackGroundColor() : clNone;
    // Selection wins over focus, and focus over the field's own colour; if none applies, the
    // colour already in Cell stays. During a drag in another drop mode the selection and focus
    // colours are left out, and a field without a colour gets the tree's.
    if (!Dragging() || FDropMode == 2) {
        if (Cell.Selected)
            Cell.Color = StFlatSelectionColor;
        else if (Cell.Focused)
            Cell.Color = StFlatFocusedSelectionColor;
        else if (fieldColor != clNone)
            Cell.Color = fieldColor;
    } else {
        Cell.Color = fieldColor != clNone ? fieldColor : GetColor();
        Cell.TextColor = Font->GetColor();
    }
    if (cell.Field && !cell.Entry->GetColumnVisible()) {
        // The field is shown in the cell of the column before it.
        Cell.Skip = true;
        return;
    }
    bool drawn = false;
    // A handler that sets drawn replaces the painting below, but not the drop line. Hidden fields
    // have returned by now and never reach the handler.
    if (OnCustomDrawCell) OnCustomDrawCell(this, Canvas, Cell, drawn);
    if (!drawn) {
        // A field of kind 6 goes to the default painting unless PaintBooleansAsText is set, and so
        // does a cell without a field.
        if (cell.Field && !(cell.Field->GetKind() == 6 && !PaintBooleansAsText)) {
            Canvas.Brush->SetColor(Cell.Color);
            // The whole cell is filled here because PaintField gets a rectangle that starts one
            // pixel further right and fills only that.
            Canvas.FillRect(Cell.Bounds);
            TRect r = Cell.Bounds;
            r.Left += 1;
            PaintField(Canvas, r, cell.Field, Cell);
        } else {
            DefaultDrawCell(Canvas, Cell);
        }
    }
    if (Dragging() && Cell.Node == GetFocusedNode())
        DropLine(Canvas, Cell.Node, Cell.Bounds, FDropMode == 0 ? Cell.Bounds.Top + 1 : Cell.Bounds.Bottom - 1);
}

void TJwCustomcxTreeList::PaintField(TCanvas& Canvas, TRect R, TCustomJwField* Field, TcxTreeListCellDraw& Cell)
{
    const TDisplayStyle style = Field->GetDisplayStyle();
    // Stays null for styles without a glyph; the layout steps below test it before they reserve
    // room for one.
    const TBitmap* glyph = IsGlyphDisplayStyle(style) ? Field->GetGlyph() : nullptr;
    const uint32_t state = Field->GetEnabled() ? 0 : 4;
    int lookUpIndex = -1;
    TCustomLookUp* lookUp = Field->GetLookUp();
    // An index of 0 or more means that the look-up paints the item itself. It can only be set when
    // lookUp is not null, so the later branch needs no test of its own.
    if (Field->GetKind() == fkLookUp && lookUp && lookUp->GetDrawStyle() == ldsLookUpDraw) lookUpIndex = Field->GetLookUpIndex();
    Canvas.Brush->SetColor(Cell.Color);
    Canvas.FillRect(R);
    Canvas.Font->SetColor(Field->GetFontColor() != clNone ? Field->GetFontColor() : Cell.TextColor);
    R.Left += 2;
    R.Top -= 1;
    std::string text;
    if (style != dsGlyph && style != dsPicture) {
        text = Trim(Field->GetDisplayText());
    }
    uint32_t flags = 0;
    // Words wrap only in trees with automatic cell height. The dsGlyph and dsPicture styles left
    // the text empty above and so skip this block.
    if (!text.empty() && OptionsView.CellAutoHeight) {
        flags = DT_WORDBREAK;
        if (!glyph) R.Left += 2;
        R.Right -= 2;
        if (glyph) {
            // A text shorter than the glyph sits with it in the middle of a tall row.
            TRect textRect;
            CalcMarkedTextRect(Canvas, text, true, textRect, std::max(R.Width() - glyph->GetWidth() - 4, 1));
            const int glyphHeight = glyph->GetHeight();
            if (textRect.Height() < glyphHeight && glyphHeight < R.Height()) {
                // With a row of 40, a glyph of 16 and a text of 13, the top moves down by 12 and
                // the bottom is set 16 below it.
                R.Top += static_cast<int>(Round((R.Height() - glyphHeight) / 2.0));
                R.Bottom = R.Top + glyphHeight;
            }
        }
    }
    Canvas.IntersectClipRect(R);
    if (Field->OnDraw) {
        // A handler has painted the cell unless it sets useDefault to true. It runs before the
        // brush is made clear, so the early return leaves the brush solid.
        bool useDefault = false;
        Field->OnDraw(Field, &Canvas, R, 0, useDefault);
        if (!useDefault) return;
    }
    // Grows with the font by whole steps: size 8 gives 2, size 10 gives 3.
    const int spacing = Canvas.Font->GetSize() / 5 + 1;
    const int align = static_cast<int>(FieldAlignmentToAlignment(Field->GetFieldCellAlignment()));
    const int pictureWidth = Field->GetTabPictureWidth();
    // With a clear brush the text does not paint over the cell colour filled above. The brush is
    // set back to solid at the end for whatever is drawn next.
    Canvas.Brush->SetStyle(bsClear);
    if (lookUpIndex >= 0) {
        lookUp->DrawItem(this, Canvas, style, lookUpIndex, 0, R, align, state == 0 ? 0 : odDisabled, pictureWidth);
    } else if (style == dsGlyph) {
        DrawGlyphAndCaption(Canvas, spacing, R, flags, 0, state, align, {}, glyph);
    } else if (IsGlyphDisplayStyle(style)) {
        DrawGlyphAndCaption(Canvas, spacing, R, flags, 0, state, align, text, glyph);
    } else if (IsPictureDisplayStyle(style)) {
        // Pictures that are bitmaps draw as glyphs of the picture width.
        const auto* picture = dynamic_cast<const TBitmap*>(Field->GetGlyphObject());
        DrawGlyphAndCaption(Canvas, spacing, R, flags, pictureWidth, state, align, style == dsPicture ? std::string() : text,
                            picture);
    } else {
        DrawGlyphAndCaption(Canvas, spacing, R, flags, 0, state, align, text, nullptr);
    }
    Canvas.Brush->SetStyle(bsSolid);
}

// False means that nothing was handled here: no item, painting switched off, or no second bitmap
// in picture style. The other style returns true even when the item has no bitmap. Images of a
// linked item replace the node's own.
bool TJwCustomcxTreeList::DrawNodeImage(TCanvas& Canvas, const TRect& Rect, TcxTreeListNode* Node)
{
    TLinesItem* item = PaintNodeItem(Node);
    if (!item || FGraphPaintStyle == tlgp_No) return false;
    TLinesItem* linked = item->GetLinkedItem() ? item->GetLinkedItem() : item;
    if (FGraphPaintStyle == tlgp_Picture) {
        const auto* second = dynamic_cast<const TBitmap*>(linked->GetSecondBitmap());
        if (!second) return false;
        TRect r = Rect;
        r.Left += 1;
        OffsetRect(r, 0, -1);
        r.Right -= 2;
        if (!IsRectEmpty(r)) DrawGlyphAndCaption(Canvas, 0, r, 0, r.Width(), 0, 2, {}, second);
        return true;
    }
    if (const auto* bmp = dynamic_cast<const TBitmap*>(linked->GetDisplayBitmap())) {
        TRect r = Rect;
        r.Right -= 3;
        // Centres the bitmap in the trimmed width: 20 pixels and a bitmap of 16 leave 2 on the
        // left. A wider bitmap starts at the left edge instead of before it.
        const int x = r.Left + std::max(0, (r.Width() - bmp->GetWidth()) / 2);
        DrawGlyphInRect(Canvas, TRect{x, r.Top, r.Right, r.Bottom}, *bmp, true);
    }
    return true;
}

void TJwCustomcxTreeList::DrawHeaderText(TCanvas& Canvas, const TRect& Rect, const std::string& Text, TAlignment)
{
    // Header captions are always centred.
    if (Text.find('!') == std::string::npos) {
        TcxTreeList::DrawHeaderText(Canvas, Rect, Text, taCenter);
        return;
    }
    // Only captions with a "!" come this far; plain ones went to the inherited painting.
    Canvas.Brush->SetStyle(bsClear);
    const int width = MarkedTextExtentWidth(Canvas, Text);
    const int height = MarkedTextExtentHeight(Canvas, Text);
    TRect r = Rect;
    r.Top += std::max(0, (Rect.Height() - height) / 2);
    if (width > Rect.Width()) {
        const std::string dots = " ...";
        // A caption that is too wide gives up the width of the dots: in a header of 100 with dots
        // of 12, the text ends at 88 and the dots start there. Both are clipped to the header.
        r.Right -= Canvas.TextWidth(dots);
        Canvas.IntersectClipRect(Rect);
        TRect clip = r;
        DrawMarkedText(Canvas, Text, clip, 0, DT_NOPREFIX, 1.0);
        Canvas.TextOut(r.Right, r.Top, dots);
    } else {
        DrawMarkedText(Canvas, Text, r, 2, DT_NOPREFIX, 1.0);
    }
    Canvas.Brush->SetStyle(bsSolid);
}

// The row is as high as its tallest visible cell, but never lower than the inherited height or
// FMinRowHeight. Nodes without a TLinesItem, and trees without automatic cell height, keep that
// minimum.
int TJwCustomcxTreeList::GetNodeHeight(TcxTreeListNode* Node)
{
    int h = std::max(TcxTreeList::GetNodeHeight(Node), FMinRowHeight);
    if (!OptionsView.CellAutoHeight || !PaintNodeItem(Node)) return h;
    TCanvas& canvas = *GetCanvas();
    for (int i = 0; i < VisibleColumnCount(); ++i) {
        TcxTreeListColumn* c = VisibleColumns(i);
        const TJwCellField cell = GetCellField(c, Node);
        const TBitmap* icon = nullptr;
        {
            // The record link lasts only for this block, while the field is asked for its style
            // and glyph; the text is fetched after it has ended.
            TJwTreeRecordLink link(cell, Node, true);
            if (cell.Field) icon = IsGlyphDisplayStyle(cell.Field->GetDisplayStyle()) ? cell.Field->GetGlyph() : nullptr;
        }
        if (!cell.Field) {
            TLinesItem* item = PaintNodeItem(Node);
            icon = dynamic_cast<const TBitmap*>(item->GetDisplayBitmap());
        }
        const std::string text = GetDisplayText(Node, c);
        // A column of 100 with an icon of 16 leaves 100 - 4 - 18 = 78 for the text. Very narrow
        // columns are measured with a width of 1, not zero or less.
        const int width = c->GetWidth() - 4 - (icon ? icon->GetWidth() + 2 : 0);
        TRect r{0, 0, std::max(width, 1), 0};
        CalcMarkedTextRect(canvas, text, true, r, std::max(width, 1));
        h = std::max(h, FExtraLineHeight + r.Height() + 5);
    }
    return h;
}

// Draws the piece of the drop line that falls into Part. DrawCell and DrawIndent each pass their
// own rectangle, and the pieces together make up the line across the row.
void TJwCustomcxTreeList::DropLine(TCanvas& Canvas, TcxTreeListNode* Node, const TRect& Part, int Y)
{
    if (FDropMode != 0 && FDropMode != 1) return;
    TcxTreeListColumn* first = VisibleColumnCount() ? VisibleColumns(0) : nullptr;
    const TRect row = CellRect(Node, first);
    // The line starts at the indent of the level dropped to. With a first cell at 60, an indent of
    // 20, a node of level 2 and a drop level of 1, it starts at 40, inside the indent area. Parts
    // that end before the start draw nothing.
    const int x = row.Left + IndentWidth() * (FDropLevel - Node->Level());
    const int from = std::max(x, Part.Left);
    if (from >= Part.Right) return;
    Canvas.Pen->SetColor(clBlack);
    Canvas.Pen->SetWidth(3);
    Canvas.MoveTo(from, Y);
    Canvas.LineTo(Part.Right, Y);
    Canvas.Pen->SetWidth(1);
}

// Adds the piece of the drop line left of the first cell, which is needed when the drop level is
// shallower than the node's own. Outside a drag it paints nothing.
void TJwCustomcxTreeList::DrawIndent(TCanvas& Canvas, const TRect& Rect, TcxTreeListNode* Node)
{
    if (Dragging() && Node == GetFocusedNode())
        DropLine(Canvas, Node, Rect, FDropMode == 0 ? Rect.Top + 1 : Rect.Bottom - 2);
}
