// Painting of record-bound tables: cells drawn through their fields on the screen, and the
// whole table drawn onto a drawing or written into a DXF/DWG export.
#include <algorithm>
#include <cmath>

#include "controls/DMStyles.h"
#include "datafw/JwDB.h"
#include "datafw/LookUp.h"
#include "foundation/DXFDWGCanvas.h"
#include "foundation/DrawRoutines.h"
#include "foundation/MarkedText.h"
#include "foundation/SharedUtils.h"
#include "foundation/PictureDrawing.h"
#include "platform/rtl/SysUtils.h"
#include "tables/TabRecord.h"

namespace {

// The table text composition that is the value's text alone.
constexpr int TabRecordPlainText = 1;

// With the default rounding mode a half goes to the even neighbour: 3.5 gives 4, but 2.5 gives 2.
int32_t TabRecordDrawRound(double v) { return static_cast<int32_t>(std::nearbyint(v)); }

// The top of a text centred vertically in a cell, as the header and caption cells place it.
int32_t TabRecordTextTop(TCanvas& Canvas, const TRect& Rect)
{
    // A cell 20 high with text 13 high gives 3.5, rounded to 4, plus 1: the text starts 5 below
    // the top. Text taller than the cell would give a negative offset; the minimum of 1 keeps its
    // start inside the cell.
    return Rect.Top + std::max(1, TabRecordDrawRound((Rect.Height() - Canvas.TextHeight("W")) / 2.0) + 1);
}

// DT_NOPREFIX keeps an ampersand in a caption or value as a visible character instead of an
// underline mark. Align follows the cell alignment codes; the header cells pass 2 for centred.
void TabRecordDrawText(TCanvas& Canvas, const std::string& Text, TRect Rect, int Align)
{
    DrawMarkedText(Canvas, Text, Rect, Align, DT_NOPREFIX, 1.0);
}

void TabRecordLine(TCanvas& Canvas, int X1, int Y1, int X2, int Y2)
{
    Canvas.MoveTo(X1, Y1);
    Canvas.LineTo(X2, Y2);
}

}  // namespace

// Gives an installed handler the first chance, then links the row, picks the field's colours and
// leaves the painting to DrawFieldCell. False means that the cell was not drawn here. Col indexes
// the record's view fields directly, so it has to be a data column, not a visible one.
bool TCustomDBTabData::OwnerDrawCell(TCanvas& Canvas, int32_t Row, TPaintLineData& PaintData, bool& DrawBorder,
                                     uint16_t Style, const TRect& Rect, int32_t dX2Char, int32_t Col)
{
    // One pixel less on the right keeps the fills below off the cell's last pixel column.
    const TRect cell{Rect.Left, Rect.Top, Rect.Right - 1, Rect.Bottom};
    if ((OnOwnerDrawCellExt || OnOwnerDrawCell) &&
        TCustomTabData::OwnerDrawCell(Canvas, Row, PaintData, DrawBorder, Style, cell, dX2Char, Col))
        return true;
    const bool header = (Style & tsHeader) != 0;
    TCustomJwDBRecord* record = header ? FHeaderRecord : FRowRecord;
    if (!record || Col < 0 || Col >= record->GetViewFieldCount()) return false;
    // One row record serves all rows, so it must be linked to this row before any colour or text
    // is read from its fields; otherwise the cell would show the row linked before.
    if (!header) SelectRow(Row);
    TCustomJwField* field = record->GetViewField(Col);
    if (!field) return false;
    // Highlighted, printed and header cells keep the colours the canvas came with.
    if ((Style & (tsFillHighlight | tsPrinting | tsHeader)) == 0) {
        const TDM_Styles& styles = *DM_Styles();
        TColor back = Canvas.Brush->GetColor(), font = Canvas.Font->GetColor();
        const bool codeG = (Style & tsCodeG) != 0;
        // The first match decides: the field's own colour beats the calculated style, which beats
        // the default and not-required ones. A default value leaves the background as it was.
        if (field->GetOwnBackGroundColor() != clNone)
            back = field->GetOwnBackGroundColor();
        else if (field->GetCalculated())
            back = styles.St_CalculatedValue.Color;
        else if (codeG || field->IsDefault()) {
            if (styles.St_DefaultValue.Color != clNone) font = styles.St_DefaultValue.Color;
        } else if (!field->GetRequired())
            back = styles.St_NotRequiredValue.Color;
        // The order differs from the background's: tsCodeG comes before the calculated style here.
        // A calculated field with tsCodeG therefore gets the calculated background with the
        // default value's text colour.
        if (field->GetOwnFontColor() != clNone)
            font = field->GetOwnFontColor();
        else if (codeG)
            font = styles.St_DefaultValue.TextColor;
        else if (field->GetCalculated())
            font = styles.St_CalculatedValue.TextColor;
        else if (!field->GetRequired())
            font = styles.St_NotRequiredValue.TextColor;
        Canvas.Brush->SetColor(NearestScreenColor(back));
        Canvas.Font->SetColor(NearestScreenColor(font));
    }
    // For a header cell Row is the header line's index, which selects caption or units; body cells
    // don't use it.
    const int32_t line = header ? Row : 0;
    // With dX2Char 16 the inset is 8 at the left and right, and DrawFieldCell halves it again to 4
    // at the top and bottom.
    return DrawFieldCell(field, Canvas, line, Style, cell, dX2Char / 2);
}

// Tries the kinds of cell in turn: header, look-up value, glyph or picture, and last plain text.
// Each branch calls prepare once before its own drawing, and the canvas colours must be set before
// the call.
bool TCustomDBTabData::DrawFieldCell(TCustomJwField* Field, TCanvas& Canvas, int32_t LineIndex, uint16_t Style,
                                     const TRect& Rect, int32_t Inset)
{
    // The tint is mixed into the current brush colour, so a field's own background still shows
    // through on the cursor row. It has to happen before prepare fills the cell.
    if (Style & tsCursorRow) {
        const TColor selection = NearestScreenColor(AdjustColor(DM_Styles()->St_Flat_Selection.Color, -20, -20, -20));
        Canvas.Brush->SetColor(BlendColors(Canvas.Brush->GetColor(), selection, 12));
    }
    const uint32_t flags = static_cast<uint32_t>(TabStyleToDrawFlags(Style));
    const bool printing = (Style & tsPrinting) != 0;
    // Fills the background except when printing, then offers the cell to the field's OnDraw. True
    // means the handler has finished the cell; since useDefault starts as false, a handler that
    // wants the normal drawing on top must set it.
    auto prepare = [&]() {
        if (!printing) Canvas.FillRect(Rect);
        if (!Field->OnDraw) return false;
        bool useDefault = false;
        Field->OnDraw(Field, &Canvas, Rect, Style, useDefault);
        return !useDefault;
    };
    if (Style & tsHeader) {
        if (prepare()) return true;
        TRect r = Rect;
        r.Top = TabRecordTextTop(Canvas, Rect);
        // A clear brush lets the text leave the filled background alone. It is set back to solid
        // afterwards because later cells fill with the same canvas.
        Canvas.Brush->SetStyle(bsClear);
        TabRecordDrawText(Canvas, LineIndex == 0 ? Field->GetTabCaption() : Field->GetUnits(), r, 2);
        Canvas.Brush->SetStyle(bsSolid);
        return true;
    }
    const TDisplayStyle display = Field->GetDisplayStyle();
    const int32_t half = TabRecordDrawRound(Inset / 2.0);
    const TRect inner{Rect.Left + Inset, Rect.Top + half, Rect.Right - Inset, Rect.Bottom - half};
    // The field's picture width counts in units of twice the inset: a width of 3 with inset 8
    // gives 48 pixels.
    const int32_t pictureWidth = 2 * Field->GetTabPictureWidth() * Inset;
    // A look-up value is drawn by its look-up, as its item appears in the look-up's lists.
    if (TCustomLookUp* lookUp = Field->GetLookUp();
        lookUp && Field->GetKind() == fkLookUp && Field->GetTabTextDisplayStyle() == TabRecordPlainText &&
        !Field->OnGetText) {
        if (prepare()) return true;
        const int32_t value = Field->GetAsInteger();
        // In vmItemIndex mode the value already is the item's position; in other modes it is an id
        // that the look-up must find.
        const int index = Field->GetValueMode() == vmItemIndex ? value : lookUp->IndexOfId(value);
        // An id the look-up doesn't know returns false, although the background is filled and
        // OnDraw has had its turn by then.
        if (Field->GetValueMode() != vmItemIndex && index < 0) return false;
        lookUp->DrawItem(nullptr, Canvas, display, index, Inset, inner, Field->GetFieldCellAlignment(), 0,
                         pictureWidth);
        return true;
    }
    // dsCaption and dsIdStr show text only and go on to the end of the method.
    if (display != dsCaption && display != dsIdStr) {
        if (prepare()) return true;
        // dsId shows nothing beyond the background and what OnDraw added.
        if (display == dsId) return true;
        Canvas.Brush->SetStyle(bsClear);
        std::string caption;
        // Glyph and picture styles without text keep the caption empty.
        if (display != dsGlyph && display != dsPicture) caption = Trim(Field->GetTabText());
        if (IsPictureDisplayStyle(display))
            DrawCatItemPicture(Canvas, Inset, inner, Field->GetGlyphObject(), caption, 0, 0, pictureWidth, flags);
        else
            DrawGlyphAndCaption(Canvas, Inset, inner, flags, pictureWidth, 0, 0, caption,
                                IsGlyphDisplayStyle(display) ? Field->GetGlyph() : nullptr);
        Canvas.Brush->SetStyle(bsSolid);
        return true;
    }
    if (prepare()) return true;
    // Plain text uses the halved inset: with inset 8 it runs from 5 pixels after the left edge to
    // 4 before the right one.
    TRect r{Rect.Left + half + 1, TabRecordTextTop(Canvas, Rect), Rect.Right - half, Rect.Bottom};
    Canvas.Brush->SetStyle(bsClear);
    TabRecordDrawText(Canvas, Trim(Field->GetTabText()), r, Field->GetFieldCellAlignment());
    Canvas.Brush->SetStyle(bsSolid);
    return true;
}

// ---------------------------------------------------------------- tables on drawings

bool TCustomDBTabData::WalkPlacedTable(TRect& Rect, int32_t LineHeight, int32_t CharWidth,
                                       const TPlacedCellRoutine& Cell, const TPlacedLineRoutine& Line)
{
    // Leaves before touching Rect, so the caller's rectangle stays as it was when there is no
    // header to show.
    if (!ShowsHeader() || !FHeaderRecord) return false;
    const int32_t headerLines = GetHeaderLineCount(), rows = GetCount();
    int32_t y = Rect.Top, right = Rect.Left;
    for (int32_t line = 0; line < headerLines + rows; ++line) {
        const bool header = line < headerLines;
        if (!header) SelectRow(line - headerLines);
        int32_t x = Rect.Left;
        for (TCustomJwField* f : ShownFields(header ? FHeaderRecord : FRowRecord)) {
            // Columns are as wide as their display length in characters: 10 characters at
            // CharWidth 7 take 70.
            const int32_t w = CharWidth * f->GetTabDisplayLength();
            Cell(f, header ? line : -1, TRect{x, y, x + w, y + LineHeight});
            x += w;
            // Each cell draws just its right and bottom edge, so that neighbours don't draw a
            // shared edge twice. The table's top and left edges follow after the loop, when its
            // full size is known.
            Line(x, y, x, y + LineHeight);
            Line(x - w, y + LineHeight, x, y + LineHeight);
        }
        right = std::max(right, x);
        y += LineHeight;
    }
    Line(Rect.Left, Rect.Top, right, Rect.Top);
    Line(Rect.Left, Rect.Top, Rect.Left, y);
    Rect.Right = right;
    Rect.Bottom = y;
    return true;
}

void TCustomDBTabData::DrawToCanvas(TCanvas& Canvas, TRect& Rect, int32_t LineHeight, int32_t TextHeight,
                                    int32_t CharWidth)
{
    // Whole-number division: a line of 20 with text of 13 starts the text 3 below the cell's top.
    const int32_t textTop = (LineHeight - TextHeight) / 2;
    Canvas.Brush->SetStyle(bsClear);
    WalkPlacedTable(
        Rect, LineHeight, CharWidth,
        [&](TCustomJwField* f, int32_t header, const TRect& c) {
            if (header >= 0) {
                TabRecordDrawText(Canvas, header == 0 ? f->GetTabCaption() : f->GetUnits(),
                                  TRect{c.Left, c.Top + textTop, c.Right, c.Bottom}, 2);
            } else {
                // Body text keeps half a character free on both sides, while header text is
                // centred over the full cell width.
                TabRecordDrawText(Canvas, Trim(f->GetTabText()),
                                  TRect{c.Left + CharWidth / 2, c.Top + textTop, c.Right - CharWidth / 2, c.Bottom},
                                  f->GetFieldCellAlignment());
            }
        },
        [&](int32_t x1, int32_t y1, int32_t x2, int32_t y2) { TabRecordLine(Canvas, x1, y1, x2, y2); });
    Canvas.Brush->SetStyle(bsSolid);
}

void TCustomDBTabData::DrawToDxfCanvas(TDXFDWGCanvas& DxfCanvas, TRect& Rect, int32_t LineHeight, int32_t TextHeight,
                                       int32_t CharWidth)
{
    // Keeps the fraction, unlike DrawToCanvas: 20 and 13 give 3.5.
    const double textTop = (LineHeight - TextHeight) / 2.0;
    const double h = TextHeight;
    WalkPlacedTable(
        Rect, LineHeight, CharWidth,
        [&](TCustomJwField* f, int32_t header, const TRect& c) {
            const double w = c.Width();
            if (header >= 0) {
                // The markup is removed before measuring, so the width used for centring is that
                // of the text written.
                const std::string text = Trim(StripTextMarkup(header == 0 ? f->GetTabCaption() : f->GetUnits()));
                if (!text.empty())
                    DxfCanvas.TextEntity(c.Left + (w - DxfCanvas.TextWidth(text, h)) / 2.0, c.Top + textTop, h, text);
                return;
            }
            const std::string text = Trim(StripTextMarkup(f->GetDisplayText()));
            // An empty value makes no text entity; its grid lines are still drawn.
            if (text.empty()) return;
            // With CharWidth 8, a cell at 100 that is 80 wide has its text area from 104, 72 wide.
            // Text 30 wide then starts at 146 for alignment 1, at 125 for alignment 2 and at 104
            // otherwise.
            const double left = c.Left + CharWidth / 2.0, width = w - CharWidth;
            const double tw = DxfCanvas.TextWidth(text, h);
            double tx = left;
            switch (f->GetFieldCellAlignment()) {
            case 1: tx = left + width - tw; break;
            case 2: tx = left + (width - tw) / 2.0; break;
            default: break;
            }
            DxfCanvas.TextEntity(tx, c.Top + textTop, h, text);
        },
        [&](int32_t x1, int32_t y1, int32_t x2, int32_t y2) { DxfCanvas.LineEntity(x1, y1, x2, y2); });
}
