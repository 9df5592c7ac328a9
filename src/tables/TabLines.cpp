// Table lines: cut into cells, measured, masked, painted and turned into cell objects.
#include <algorithm>
#include <memory>

#include "controls/DMStyles.h"
#include "foundation/DrawRoutines.h"
#include "foundation/EmptyValues.h"
#include "foundation/Formatting.h"
#include "foundation/MarkedText.h"
#include "foundation/SharedUtils.h"
#include "platform/rtl/RtlMath.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Utf8.h"
#include "tables/Tab.h"
#include "tables/TabData.h"
#include "tables/TabLines.h"

namespace {

constexpr char32_t TabLinesSep = U'\u00A6';

// Whether a cell starting at p opens with a code ("%" and another character).
bool TabLinesCodeAt(const std::u32string& s, size_t p) { return p + 1 < s.size() && s[p] == U'%'; }

// The display width of a cell's characters: a code takes none, "%%" one.
int32_t TabLinesDisplayWidth(const std::u32string& s, size_t from, size_t to)
{
    int32_t n = static_cast<int32_t>(to - from);
    if (from < to && TabLinesCodeAt(s, from)) n -= s[from + 1] == U'%' ? 1 : 2;
    return n;
}

// The characters a cell shows: its text but for its code.
int32_t TabLinesCellChars(const std::u32string& s, size_t from, size_t to)
{
    const bool coded = TabLinesCodeAt(s, from) && s[from + 1] != U' ';
    return static_cast<int32_t>(to - from) - (coded ? std::min<int32_t>(2, static_cast<int32_t>(to - from)) : 0);
}

// One shared line object for the whole program; every GetLineData refills it.
TTabLineData& TabLinesShared()
{
    static TTabLineData line;
    return line;
}

// The hatch of "-" cells, and its variant for the highlighted cursor row.
TBitmap* TabLinesHatch(bool Selected)
{
    static std::unique_ptr<TBitmap> plain, selected;
    std::unique_ptr<TBitmap>& b = Selected ? selected : plain;
    if (!b) {
        TBitmap* pattern = DM_Styles()->Wzorek(0);
        if (!pattern) return nullptr;
        b = std::make_unique<TBitmap>();
        b->SetSize(pattern->GetWidth(), pattern->GetHeight());
        b->GetCanvas()->Draw(0, 0, *pattern);
        if (Selected) MaskBitmapWithColor(*b, DM_Styles()->St_Flat_Selection.Color);
    }
    return b.get();
}

// The fill highlight: green lightened by (170, 240, 170), once.
TColor TabLinesFillColor()
{
    static const TColor color = NearestScreenColor(AdjustColor(0x008000, 170, 240, 170));
    return color;
}

}  // namespace

// ---------------------------------------------------------------- cells

void TTabCelData::SetText(const std::string& S)
{
    Text = S;
    Value = EmptyReal;
    // A number reads with blanks before it, none after it.
    const std::string lead = TrimLeft(S);
    std::string normal = lead;
    if (normal.find('.') == std::string::npos) std::replace(normal.begin(), normal.end(), ',', '.');
    double v = 0;
    if (!lead.empty() && lead.back() != ' ' && TryStrToFloat(normal, v, ".")) Value = v;
    Decimals = 0;
    if (Value != EmptyReal) {
        const std::string t = Trim(S);
        size_t p = t.find('.');
        if (p == std::string::npos) p = t.find(',');
        if (p != std::string::npos) Decimals = static_cast<int32_t>(t.size() - (p + 1));
    }
    Alignment = Value != EmptyReal ? 1 : 0;
}

int32_t TTabCelData::GetDisplayLength() { return static_cast<int32_t>(Utf8Decode(Text).size()); }

TColor TTabCelData::GetBackgroundColor()
{
    return Row && Row->Kind == 1 ? static_cast<TColor>(0xC0C0C0) : Background;
}

void TTabCelData::GetText(std::string& text) { text = Value != EmptyReal ? RealToText(0, Decimals, Value) : Text; }

// ---------------------------------------------------------------- measuring

void TCustomTabData::UpdateLineWidth()
{
    std::string header;
    GetHeaderLineText(0, header);
    const std::u32string s = Utf8Decode(header);
    int32_t width = static_cast<int32_t>(s.size());
    for (size_t p = 0; p < s.size(); ++p)
        if ((p == 0 || s[p - 1] == TabLinesSep) && TabLinesCodeAt(s, p)) width -= s[p + 1] == U'%' ? 1 : 2;
    LineWidth = width;
}

int32_t TCustomTabData::PrintedLineWidth(bool WithHeader)
{
    auto widthOf = [](const std::string& text) {
        const std::u32string s = Utf8Decode(text);
        if (s.empty()) return 0;
        int32_t width = 0;
        for (size_t from = 0;;) {
            size_t to = s.find(TabLinesSep, from);
            const bool last = to == std::u32string::npos;
            if (last) to = s.size();
            width += TabLinesCellChars(s, from, to) + 1;
            if (last) return width;
            from = to + 1;
        }
    };
    int32_t widest = 0;
    std::string text;
    for (int32_t i = 0; WithHeader && i < GetHeaderLineCount(); ++i) {
        GetHeaderLineText(i, text);
        widest = std::max(widest, widthOf(text));
    }
    for (int32_t row = 0, count = GetCount(); row < count; ++row) {
        GetLineText(row, text);
        widest = std::max(widest, widthOf(text));
    }
    return widest;
}

int32_t TCustomTabData::ColumnAtChar(int32_t CharPos, const std::string& Text, bool)
{
    const std::u32string s = Utf8Decode(Text);
    int32_t limit = CharPos, column = 0;
    if (TabLinesCodeAt(s, 0)) limit += 2;
    for (int32_t k = 0; k < limit && k < static_cast<int32_t>(s.size()); ++k)
        if (s[k] == TabLinesSep) {
            ++column;
            if (TabLinesCodeAt(s, k + 1)) limit += 2;
        }
    return column;
}

int32_t TCustomTabData::SeparatorPos(int32_t N, const std::string& Text, bool)
{
    if (N < 1) return 0;
    const std::u32string s = Utf8Decode(Text);
    int32_t pos = 0, seen = 0;
    for (size_t k = 0; k < s.size(); ++k) {
        if ((k == 0 || s[k - 1] == TabLinesSep) && TabLinesCodeAt(s, k)) {
            ++k;  // the code takes no room
            continue;
        }
        ++pos;
        if (s[k] == TabLinesSep && ++seen == N) return pos;
    }
    return pos;
}

std::string TCustomTabData::ApplyColumnMask(const std::string& Text)
{
    if (FirstLineOnly || ColMask == EveryColumnMask || FHeaderLines->Count() == 0) return Text;
    std::string raw;
    GetHeaderLine(0, raw);
    const std::u32string header = Utf8Decode(raw);
    std::vector<int32_t> widths;
    for (size_t from = 0;;) {
        size_t to = header.find(TabLinesSep, from);
        const bool last = to == std::u32string::npos;
        if (last) to = header.size();
        widths.push_back(TabLinesDisplayWidth(header, from, to));
        if (last) break;
        from = to + 1;
    }
    const std::u32string s = Utf8Decode(Text);
    std::u32string result;
    bool any = false;
    size_t p = 0;
    for (size_t i = 0; p <= s.size(); ++i) {
        size_t end = s.size();
        if (i + 1 < widths.size()) {
            // The piece covers the column's display width and runs on to the next separator.
            int32_t shown = 0;
            size_t k = p;
            while (k < s.size() && (shown < widths[i] || s[k] != TabLinesSep)) {
                if (s[k] == U'%' && k + 1 < s.size()) {
                    if (s[k + 1] == U'%') ++shown;
                    k += 2;
                } else {
                    ++shown;
                    ++k;
                }
            }
            end = k;
        }
        if (i >= 64 || IsColumnShown(static_cast<int32_t>(i))) {
            if (any) result += TabLinesSep;
            result.append(s, p, end - p);
            any = true;
        }
        if (end >= s.size()) break;
        p = end + 1;
    }
    return Utf8Encode(result);
}

// ---------------------------------------------------------------- cell objects

TCustomLineData* TCustomTabData::GetLineData(int32_t Row, int32_t cXChar, int32_t LineHeight, int32_t FreeLines,
                                          int32_t BodyWidth, bool IsHeader)
{
    TTabLineData& line = TabLinesShared();
    line.Clear();
    line.MinPrnLines = GetMinPrnLines(Row);
    line.RowPrnLines = GetRowPrnLines(Row, cXChar, LineHeight, FreeLines, BodyWidth);
    line.Kind = IsHeader ? 1 : 0;
    line.RowIndex = Row;
    std::string text;
    if (IsHeader)
        GetHeaderLineText(Row, text);
    else
        GetLineText(Row, text);
    const std::u32string s = Utf8Decode(text);
    for (size_t from = 0;;) {
        size_t to = s.find(TabLinesSep, from);
        const bool last = to == std::u32string::npos;
        if (last) to = s.size();
        std::u32string piece = s.substr(from, to - from);
        auto* cell = static_cast<TTabCelData*>(line.AddCell());
        cell->Background = 0xFFFFFF;
        if (piece.size() > 1 && piece[0] == U'%') {
            if (piece[1] == U'%') {
                piece.erase(0, 1);
            } else {
                if (piece[1] == U'H') cell->Background = 0x00FFFF;
                if (piece[1] == U'E') cell->Background = 0x0000FF;
                piece.erase(0, 2);
            }
        }
        cell->SetText(Utf8Encode(piece));
        if (IsHeader) cell->Alignment = 2;
        if (last) break;
        from = to + 1;
    }
    return &line;
}

// ---------------------------------------------------------------- painting

bool TCustomTabData::OwnerDrawCell(TCanvas& Canvas, int32_t Row, TPaintLineData& PaintData, bool& DrawBorder,
                                   uint16_t Style, const TRect& Rect, int32_t dX2Char, int32_t Col)
{
    bool defaultDraw = false, drawn = false;
    if (OnOwnerDrawCellExt) {
        OnOwnerDrawCellExt(this, Canvas, Row, Col, dX2Char, Rect, Style, &PaintData, DrawBorder, defaultDraw);
        drawn = !defaultDraw;
    } else if (OnOwnerDrawCell) {
        OnOwnerDrawCell(this, Canvas, Row, Col, dX2Char, Rect, Style, DrawBorder, defaultDraw);
        drawn = !defaultDraw;
    }
    if (!drawn && (Style & tsCursorRow)) {
        const TColor selection = NearestScreenColor(AdjustColor(DM_Styles()->St_Flat_Selection.Color, -20, -20, -20));
        Canvas.Brush->SetColor(BlendColors(Canvas.Brush->GetColor(), selection, 12));
    }
    return drawn;
}

namespace {
void TabLinesLine(TCanvas& c, int x1, int y1, int x2, int y2)
{
    c.MoveTo(x1, y1);
    c.LineTo(x2, y2);
}
}  // namespace

void TCustomTabData::DrawLine(int32_t Row, TCanvas& Canvas, uint16_t Style, const TRect& Rect,
                              TPaintLineData& PaintData)
{
    const bool printing = (Style & tsPrinting) != 0;
    const bool header = (Style & tsHeader) != 0;
    int32_t rightLimit = Rect.Right;
    if (printing || FWindows.empty()) {
        if (header)
            GetHeaderLineText(Row, PaintData.Line);
        else
            GetLineText(Row, PaintData.Line);
        rightLimit = 32767;
    }
    if (PaintData.Line.empty()) return;
    const std::u32string s = Utf8Decode(PaintData.Line);
    const int32_t cw = PaintData.cXChar;
    const int32_t inset = cw / 2;
    const int32_t yOffset = (Rect.Height() + 1 - PaintData.TextHeight) / 2;
    int32_t column = printing ? -1 : PaintData.FirstCol - 1;
    const TFontCharset ownCharset = Canvas.Font->GetCharset();
    TTab* tab = PaintData.Tab;
    int32_t left = Rect.Left;
    size_t from = 0;
    while (from <= s.size() && left < rightLimit) {
        size_t to = s.find(TabLinesSep, from);
        const bool last = to == std::u32string::npos;
        if (last) to = s.size();
        ++column;
        const char32_t code = TabLinesCodeAt(s, from) ? s[from + 1] : U' ';
        PaintData.CellCode = code;
        const size_t hidden = code != U' ' ? 2 : 0;
        const int32_t right = left + (TabLinesCellChars(s, from, to) + 1) * cw;
        const TRect cell{left, Rect.Top, right, Rect.Bottom};
        const std::string text = Utf8Encode(s.substr(from + std::min(hidden, to - from), to - from - std::min(hidden, to - from)));
        uint16_t style = Style;
        if (code == U'D') style |= tsCodeD;

        // Colours.
        TColor font = PaintData.FontColor, back = PaintData.BkColor, pen;
        if (printing) {
            back = clWhite;
            font = clBlack;
        } else if (header) {
            back = PaintData.HeaderColor;
        } else if (code == U'H') {
            back = clYellow;
        } else if (code == U'E') {
            back = clRed;
            font = clWhite;
        }
        if (header)
            pen = clBtnShadow;
        else if (!printing)
            pen = back == clBtnFace ? clBtnShadow : clSilver;
        else
            pen = font;
        bool drawBorder = true;
        const int32_t dataColumn = VisibleToDataColumn(column);

        if (printing) {
            Canvas.Brush->SetColor(back);
            Canvas.Font->SetColor(font);
            if (code != U'-' && !OwnerDrawCell(Canvas, Row, PaintData, drawBorder, style, cell, cw, dataColumn)) {
                Canvas.Brush->SetStyle(bsClear);
                ExtTextOutMarked(Canvas, left + inset, Rect.Top + yOffset, -1, text, cell, ETO_CLIPPED);
                Canvas.Brush->SetStyle(bsSolid);
            }
            if (code != U'N' && drawBorder) {
                Canvas.Pen->SetColor(clBlack);
                if (code != U'B') TabLinesLine(Canvas, left, Rect.Bottom - 1, right, Rect.Bottom - 1);
                if (code == U'C' || code == U'H' || (Style & (tsTopLine | tsHeader)))
                    TabLinesLine(Canvas, left, Rect.Top, right, Rect.Top);
                TabLinesLine(Canvas, left, Rect.Top, left, Rect.Bottom);
                TabLinesLine(Canvas, right - 1, Rect.Top, right - 1, Rect.Bottom);
            }
        } else {
            Canvas.Font->SetCharset(code >= U'0' && code <= U'9' ? CharsetOfDigit(code) : ownCharset);
            switch (code) {
            case U'R': font = clRed; break;
            case U'G':
                font = clGreen;
                style |= tsCodeG;
                break;
            case U'X': font = clBlue; break;
            case U'P': font = clPurple; break;
            default: font = PaintData.FontColor; break;
            }
            if (code == U'-') {
                Canvas.Brush->SetColor(back);
                Canvas.FillRect(cell);
                if (TBitmap* hatch = TabLinesHatch((Style & tsCursorRow) != 0)) {
                    Canvas.Brush->SetBitmap(hatch);
                    Canvas.FillRect(cell);
                    Canvas.Brush->SetBitmap(nullptr);
                }
            } else {
                if (!header && tab && (tab->FHasFocusMarks || tab->FClicking)) {
                    const TRect& sel = tab->FSel;
                    const bool many = sel.Right > sel.Left || sel.Bottom > sel.Top;
                    if (tab->FFillRow == Row && many && sel.Bottom > sel.Top && Row >= sel.Top && Row <= sel.Bottom &&
                        column >= sel.Left && column <= sel.Right) {
                        back = TabLinesFillColor();
                        style |= tsFillHighlight;
                    } else {
                        style &= ~tsFillHighlight;
                        // The codes' warning colours stay; other cells take the window's background.
                        if (code != U'H' && code != U'E') back = PaintData.BkColor;
                    }
                }
                Canvas.Brush->SetColor(back);
                Canvas.Font->SetColor(font);
                if (!OwnerDrawCell(Canvas, Row, PaintData, drawBorder, style, cell, cw, dataColumn))
                    ExtTextOutMarked(Canvas, left + inset, Rect.Top + yOffset, -1, text,
                                     TRect{left, Rect.Top, right - 1, Rect.Bottom}, ETO_CLIPPED | ETO_OPAQUE);
            }
            if (drawBorder && code != U'N') {
                Canvas.Pen->SetColor(pen);
                if (code == U'E' || code == U'H') TabLinesLine(Canvas, left, Rect.Top, right, Rect.Top);
                if (code == U'C') {
                    TabLinesLine(Canvas, left, Rect.Top, left, Rect.Bottom);
                    if (Row > 0) TabLinesLine(Canvas, left, Rect.Top, right, Rect.Top);
                }
                if (code != U'B') TabLinesLine(Canvas, left, Rect.Bottom - 1, right, Rect.Bottom - 1);
                TabLinesLine(Canvas, right - 1, Rect.Top, right - 1, Rect.Bottom);
                if (header && (Style & ts3DHeader)) {
                    Canvas.Pen->SetColor(clBtnShadow);
                    TabLinesLine(Canvas, right - 1, Rect.Top, right - 1, Rect.Bottom);
                    Canvas.Pen->SetColor(clBtnHighlight);
                    TabLinesLine(Canvas, left, Rect.Top, left, Rect.Bottom);
                } else if (header) {
                    Canvas.Pen->SetColor(clBtnHighlight);
                    TabLinesLine(Canvas, left, Rect.Top, left, Rect.Bottom);
                    if (Row == 0) TabLinesLine(Canvas, left, Rect.Top, right - 1, Rect.Top);
                }
            }
        }
        left = right;
        if (last) break;
        from = to + 1;
    }
    Canvas.Font->SetCharset(ownCharset);
}

void DrawTabCellGlyph(TCanvas& Canvas, int32_t Margin, uint32_t Flags, int32_t Alignment, const std::string& Caption,
                      const TBitmap* Bitmap, const TRect& Rect)
{
    const int32_t half = RoundInt(Margin / 2.0);
    const TRect inner{Rect.Left + Margin, Rect.Top + half, Rect.Right - Margin, Rect.Bottom - half};
    DrawGlyphAndCaption(Canvas, Margin, inner, Flags, 0, 0, Alignment, Caption, Bitmap);
}

int32_t TextWidthOf(TCanvas& DC, const std::string& Text, int32_t Count)
{
    return TextWidthDC(DC, Utf8Encode(Utf8Decode(Text).substr(0, static_cast<size_t>(std::max(Count, 0)))));
}
