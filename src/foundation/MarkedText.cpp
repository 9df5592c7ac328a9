/*
 * Lays out, draws and measures texts whose "!" markers switch font, colour, size and level in
 * mid-row. The drawing wrappers pass texts without "!" to the canvas or the platform and the rest
 * to DrawMarkedText, which writes a plain single row directly and otherwise runs TMarkupEngine.
 * The engine cuts the text into lines, turns each into tokens and lays these out row by row, where
 * needed first in a measuring pass that is undone and then in the real one. The canvas font and
 * brush hold the current marker state, so tokens must be processed in order.
 */
#include "foundation/MarkedText.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <optional>
#include <vector>

#include "platform/rtl/RtlMath.h"
#include "platform/rtl/Utf8.h"

int MarkedTextOrientation = 0;

namespace {

constexpr char32_t kValueEnd = U'\u00A4'; // "¤" closes the value of a parameterised marker

// An integer as the runtime's text-to-integer conversion reads it: decimal or "$"/"0x" hex.
std::optional<int32_t> ParseInt(const std::u32string& s)
{
    if (s.empty()) return std::nullopt;
    size_t i = 0;
    bool neg = false;
    if (s[i] == U'+' || s[i] == U'-') neg = s[i++] == U'-';
    int base = 10;
    if (i < s.size() && s[i] == U'$') {
        base = 16;
        ++i;
    } else if (i + 1 < s.size() && s[i] == U'0' && (s[i + 1] == U'x' || s[i + 1] == U'X')) {
        base = 16;
        i += 2;
    }
    // A sign or a hex prefix without digits after it is not a number.
    if (i >= s.size()) return std::nullopt;
    int64_t v = 0;
    for (; i < s.size(); ++i) {
        const char32_t c = s[i];
        int d;
        if (c >= U'0' && c <= U'9') d = static_cast<int>(c - U'0');
        else if (base == 16 && c >= U'a' && c <= U'f') d = static_cast<int>(c - U'a' + 10);
        else if (base == 16 && c >= U'A' && c <= U'F') d = static_cast<int>(c - U'A' + 10);
        else return std::nullopt;
        v = v * base + d;
        // Checked after each digit, so v stays far below the 64-bit limit however long the text
        // is.
        if (v > 0xFFFFFFFFLL) return std::nullopt;
    }
    // A decimal number must fit a signed 32-bit value, but hex may use all 32 bits: "$FFFFFFFF"
    // passes and becomes -1.
    if (base == 10 && v > (neg ? 2147483648LL : 2147483647LL)) return std::nullopt;
    return static_cast<int32_t>(neg ? -v : v);
}

// One unit of a line. Blanks are kept apart from other text because a row may be broken only at
// them.
struct TToken {
    enum TKind { Text, Blank, Marker } Kind = Text;
    char32_t Ch = 0;        // the character (Text) or the marker letter (Marker)
    bool Underline = false; // a character after "&"
    std::u32string Value;   // the value of a parameterised marker
};

bool IsPlainMarker(char32_t c)
{
    switch (c) {
    case U'B': case U'b': case U'I': case U'i': case U'U': case U'u': case U'S': case U's':
    case U'c': case U'g': case U'f': case U'p': case U'l': case U'+': case U'-': case U'=':
    case U'^': case U'~': case U'_':
        return true;
    default:
        return false;
    }
}

// These need a value closed by kValueEnd; their small letters are plain markers that go back to
// the starting setting.
bool IsValueMarker(char32_t c) { return c == U'C' || c == U'G' || c == U'F' || c == U'P' || c == U'L'; }

// Turns one line into tokens. "!C255¤A" gives a marker C with value "255" and the character "A". A
// "!" or "&" at the very end of the line has nothing to act on and stays a character.
std::vector<TToken> Tokenize(const std::u32string& line, bool noPrefix)
{
    std::vector<TToken> out;
    auto text = [&](char32_t c, bool u = false) {
        TToken t;
        // An underlined space counts as text, so "& " is no place to break a row.
        t.Kind = c == U' ' && !u ? TToken::Blank : TToken::Text;
        t.Ch = c;
        t.Underline = u;
        out.push_back(std::move(t));
    };
    const size_t n = line.size();
    for (size_t i = 0; i < n; ++i) {
        const char32_t c = line[i];
        if (c == U'!' && i + 1 < n) {
            const char32_t m = line[i + 1];
            if (m == U'!') {
                text(U'!');
                ++i;
            } else if (IsPlainMarker(m)) {
                TToken t;
                t.Kind = TToken::Marker;
                t.Ch = m;
                out.push_back(std::move(t));
                ++i;
            } else if (IsValueMarker(m)) {
                const size_t end = line.find(kValueEnd, i + 2);
                std::u32string value = end == std::u32string::npos ? std::u32string() : line.substr(i + 2, end - i - 2);
                const bool numeric = m == U'C' || m == U'G' || m == U'P';
                // Numeric values are checked here because Marker() dereferences the result of
                // ParseInt without testing it.
                if (end != std::u32string::npos && !value.empty() && (!numeric || ParseInt(value))) {
                    TToken t;
                    t.Kind = TToken::Marker;
                    t.Ch = m;
                    t.Value = std::move(value);
                    out.push_back(std::move(t));
                    i = end;
                } else {
                    // With "!Cabc¤" only "!C" disappears; the loop goes on at "a" and "abc¤" is
                    // drawn.
                    ++i; // the marker is skipped and its value drawn as text
                }
            } else {
                // An unknown letter keeps its "!". Both characters are consumed, so in "!&" the
                // "&" does not underline what follows.
                text(U'!');
                text(m);
                ++i;
            }
        } else if (c == U'&' && !noPrefix && i + 1 < n) {
            // The next character is taken as it is, even "!": "&!B" gives an underlined "!" and a
            // plain "B", not a bold marker.
            const char32_t next = line[i + 1];
            if (next == U'&') text(U'&');
            else text(next, true);
            ++i;
        } else {
            text(c);
        }
    }
    return out;
}

// Serves one call: the constructor records the starting font, brush colour and rectangle, and
// Run() uses and changes them.
class TMarkupEngine {
public:
    TMarkupEngine(TCanvas& c, TRect& r, int align, uint32_t flags, double ls)
        : C(c), R(r), Align(align), Flags(flags), LineSpacing(ls)
    {
        CalcRect = flags & DT_CALCRECT;
        Base = std::make_unique<TFont>();
        Base->Assign(*C.Font);
        if (MarkedTextOrientation != 0) Base->SetOrientation(MarkedTextOrientation);
        StartBrush = C.Brush->GetColor();
        BaseSize = Base->GetSize();
        Turned = Base->GetOrientation() == 900;
        // The row height of the starting font. It stays fixed as the unit for raising and
        // lowering, whatever size the markers choose later.
        H = C.TextHeight("Wy");
        // Work in text coordinates: u along the text, v down across the rows.
        if (Turned) {
            // Text running upwards has u = -y and v = x. A rectangle with Top 10 and Bottom 110
            // gives u from -110 to -10, so rows start at the bottom edge and U still grows along
            // the text.
            UL = -static_cast<int64_t>(R.Bottom); UR = -static_cast<int64_t>(R.Top);
            VT = R.Left; VB = R.Right;
        } else {
            UL = R.Left; UR = R.Right; VT = R.Top; VB = R.Bottom;
        }
        // Starting at the rectangle's own edges makes an empty text measure as zero wide.
        Lowest = VT;
        Widest = UL;
    }

    void Run(const std::string& text)
    {
        std::u32string all = Utf8Decode(text);
        std::vector<std::u32string> lines;
        if (!all.empty()) {
            size_t start = 0;
            while (true) {
                size_t p = all.find(U'\n', start);
                if (p == std::u32string::npos) {
                    lines.push_back(all.substr(start));
                    break;
                }
                size_t e = p;
                // Both "\r\n" and "\n" end a line. A text that ends in a line break gets one more,
                // empty line.
                if (e > start && all[e - 1] == U'\r') --e;
                lines.push_back(all.substr(start, e - start));
                start = p + 1;
            }
        }
        bool firstRow = true;
        for (auto& line : lines) {
            // A space gives an empty line the height of a normal row.
            if (line.empty()) line = U" ";
            const auto tokens = Tokenize(line, Flags & DT_NOPREFIX);
            size_t pos = 0;
            // Runs at least once, so a line that yields no tokens, such as a lone "!C", still
            // takes a row.
            do {
                RowLayout(tokens, pos, firstRow);
                firstRow = false;
            } while (pos < tokens.size());
        }
        if (CalcRect) {
            if (Turned) {
                // Back from text coordinates: the far end of the longest row is the top edge, and
                // the rows stack from left to right.
                R.Top = static_cast<int32_t>(-Widest);
                R.Right = static_cast<int32_t>(Lowest);
                R.Left = static_cast<int32_t>(VT);
            } else {
                R.Right = static_cast<int32_t>(Widest);
            }
        }
        // Markers have changed the canvas font itself, so the starting font is put back for the
        // caller.
        C.Font->Assign(*Base);
    }

private:
    // All that a measuring pass may change and the real pass must find as before. State added to
    // the engine that markers or output modify belongs here too.
    struct TState {
        std::unique_ptr<TFont> Font;
        TColor BrushColor;
        TBrushStyle BrushStyle;
        int BaseSize, Level;
        bool Symbol;
        int64_t U, V, T, Raised, Lowest;
    };

    TState Save() const
    {
        TState s;
        s.Font = std::make_unique<TFont>();
        s.Font->Assign(*C.Font);
        s.BrushColor = C.Brush->GetColor();
        s.BrushStyle = C.Brush->GetStyle();
        s.BaseSize = BaseSize; s.Level = Level; s.Symbol = Symbol;
        s.U = U; s.V = V; s.T = T; s.Raised = Raised; s.Lowest = Lowest;
        return s;
    }

    void Restore(const TState& s)
    {
        C.Font->Assign(*s.Font);
        C.Brush->SetColor(s.BrushColor);
        C.Brush->SetStyle(s.BrushStyle);
        BaseSize = s.BaseSize; Level = s.Level; Symbol = s.Symbol;
        U = s.U; V = s.V; T = s.T; Raised = s.Raised; Lowest = s.Lowest;
    }

    void SetLevelFontSize()
    {
        // Each level up or down takes a fifth off the size: from 10, level 1 gives 8 and level 2
        // gives 6, which is then lifted to 7. Symbol characters have no such minimum.
        int size = RoundInt(std::pow(0.8, std::abs(Level)) * BaseSize);
        if (!Symbol) size = std::max(size, 7);
        C.Font->SetSize(size);
    }

    void ApplyLevel()
    {
        // The size comes first, since the symbol shift and the row height below are measured with
        // the resulting font.
        SetLevelFontSize();
        const int size = C.Font->GetSize();
        double y;
        // V is the top of the characters. With H = 20, level 1 raises them by 0.15 * 20 = 3, while
        // level -1 lowers them by twice that, 6. Further levels add ever smaller steps.
        if (Level > 0) y = T - (1 - std::pow(0.85, Level)) * H;
        else if (Level < 0) y = T + (1 - std::pow(0.85, -Level)) * 2 * H;
        else y = static_cast<double>(T);
        if (Symbol) {
            // At level 0 the bottoms are lined up instead: a symbol font 24 high in a row of 20
            // starts 4 higher.
            if (Level != 0) y -= 0.2 * size;
            else y = static_cast<double>(T) - (C.TextHeight("D") - H);
        }
        V = RoundInt(y);
        TrackRowHeight();
        // Raised text may stick out above the rectangle, and the measured top then moves up with
        // it. Measuring passes must not do this: VT is not part of the saved state, and their T is
        // not yet final.
        if (CalcRect && !Measuring) {
            if (V < VT) VT = V;
        }
    }

    void TrackRowHeight()
    {
        const int h = RoundInt(C.TextHeight("Wy") * LineSpacing);
        // Raised is the furthest that text reaches above the row's top T; Lowest is the bottom of
        // the rows so far, where the next row begins. Only the height is scaled by LineSpacing.
        Raised = std::max(Raised, T - V);
        Lowest = std::max(Lowest, V + h);
    }

    void Marker(const TToken& t)
    {
        TFont& f = *C.Font;
        switch (t.Ch) {
        case U'B': f.SetStyle(f.GetStyle() | fsBold); break;
        case U'b': f.SetStyle(f.GetStyle() & ~fsBold); break;
        case U'I': f.SetStyle(f.GetStyle() | fsItalic); break;
        case U'i': f.SetStyle(f.GetStyle() & ~fsItalic); break;
        case U'U': f.SetStyle(f.GetStyle() | fsUnderline); break;
        case U'u': f.SetStyle(f.GetStyle() & ~fsUnderline); break;
        case U'S': f.SetStyle(f.GetStyle() | fsStrikeOut); break;
        case U's': f.SetStyle(f.GetStyle() & ~fsStrikeOut); break;
        case U'C': f.SetColor(*ParseInt(t.Value)); break;
        // Link markers have no drawing of their own: they go back to the starting font colour, and
        // the link's value is not used here.
        case U'c': case U'L': case U'l': f.SetColor(Base->GetColor()); break;
        case U'G': C.Brush->SetColor(*ParseInt(t.Value)); break;
        case U'g': C.Brush->SetColor(StartBrush); break;
        case U'F': f.SetName(Utf8Encode(t.Value)); break;
        case U'f': f.SetName(Base->GetName()); break;
        // The new size becomes the base that levels scale, so inside raised text the characters
        // come out smaller than the value given.
        case U'P': BaseSize = *ParseInt(t.Value); SetLevelFontSize(); break;
        case U'p': BaseSize = Base->GetSize(); SetLevelFontSize(); break;
        case U'+': ++Level; ApplyLevel(); break;
        case U'-': --Level; ApplyLevel(); break;
        case U'=': Level = 0; ApplyLevel(); break;
        case U'^': f.SetName("Symbol"); Symbol = true; break;
        // Assigning the starting font also drops bold, colour and the like. Level and BaseSize
        // survive, so ApplyLevel must set the size again.
        case U'~': f.Assign(*Base); Symbol = false; ApplyLevel(); break;
        case U'_':
            // Resets size and level as well, but leaves the brush colour, which only "g" puts
            // back.
            f.Assign(*Base);
            BaseSize = Base->GetSize();
            Symbol = false;
            Level = 0;
            ApplyLevel();
            break;
        default: break;
        }
    }

    // Writes (or only measures) a run of characters at the current point and advances it.
    void Output(const std::u32string& run, bool underline)
    {
        if (run.empty()) return;
        const std::string s = Utf8Encode(run);
        const TFontStyles saved = C.Font->GetStyle();
        if (underline) C.Font->SetStyle(saved | fsUnderline);
        // Measured after the style is set and before it is restored, so the width belongs to the
        // font that is written.
        const int w = C.TextWidth(s);
        if (!Measuring && !CalcRect) {
            if (Turned) C.TextOut(static_cast<int>(V), static_cast<int>(-U), s);
            else C.TextOut(static_cast<int>(U), static_cast<int>(V), s);
        }
        if (underline) C.Font->SetStyle(saved);
        U += w;
        // Font and size markers do not call ApplyLevel, so the row height is taken again after
        // each run.
        TrackRowHeight();
    }

    // Processes tokens [from, to): markers change the state, characters are written.
    void Process(const std::vector<TToken>& tokens, size_t from, size_t to)
    {
        // Characters of the same look are gathered and written in one call.
        std::u32string run;
        bool runUnderline = false;
        for (size_t i = from; i < to; ++i) {
            const TToken& t = tokens[i];
            if (t.Kind == TToken::Marker) {
                // Must come before Marker(), because Output writes with whatever font the canvas
                // has at that moment.
                Output(run, runUnderline);
                run.clear();
                Marker(t);
                continue;
            }
            if (t.Underline != runUnderline) {
                Output(run, runUnderline);
                run.clear();
                runUnderline = t.Underline;
            }
            run += t.Ch;
        }
        Output(run, runUnderline);
    }

    // Gives the width by letting Process move U. It draws nothing only because the caller has set
    // Measuring, and the markers it passes stay in force for the next word.
    int64_t MeasureTokens(const std::vector<TToken>& tokens, size_t from, size_t to)
    {
        const int64_t start = U;
        Process(tokens, from, to);
        return U - start;
    }

    // Decides where the row that starts at pos ends (rowEnd), its width and the height its
    // raised text reaches above its top, drawing nothing.
    void MeasureRow(const std::vector<TToken>& tokens, size_t pos, size_t& rowEnd, int64_t& width, int64_t& raised)
    {
        const TState saved = Save();
        Measuring = true;
        Raised = 0;
        U = 0;
        // The level reached in the previous row carries over, so a row that starts raised counts
        // its rise from the first character.
        ApplyLevel();
        const size_t n = tokens.size();
        if (Flags & DT_WORDBREAK) {
            const int64_t limit = UR - UL;
            int64_t running = 0;
            size_t i = pos;
            bool first = true;
            rowEnd = pos;
            // Adds words while they fit. With a limit of 100, blanks of 5 and words of 40, 50 and
            // 30, the sums are 40, 95 and 130, so the row ends after the second word with width
            // 95. Reaching i == n allows for the empty word after a trailing blank.
            while (i <= n) {
                size_t e = i;
                while (e < n && tokens[e].Kind != TToken::Blank) ++e;
                const int64_t blank = first ? 0 : C.TextWidth(" ");
                const int64_t w = MeasureTokens(tokens, i, e);
                // The first word is taken even when it is wider than the limit; otherwise the row
                // could never end and no progress would be made.
                if (first) {
                    running = w;
                } else if (running + blank + w <= limit) {
                    running += blank + w;
                } else {
                    break;
                }
                rowEnd = e;
                first = false;
                if (e >= n) break;
                i = e + 1;
            }
            width = running;
        } else {
            rowEnd = n;
            width = MeasureTokens(tokens, pos, n);
        }
        raised = Raised;
        Measuring = false;
        // Puts font, brush, level and position back so that Process can replay the same tokens for
        // real.
        Restore(saved);
    }

    void RowLayout(const std::vector<TToken>& tokens, size_t& pos, bool firstRow)
    {
        T = firstRow ? VT : Lowest;
        size_t rowEnd = tokens.size();
        int64_t width = 0, raised = 0;
        // A measuring pass is needed to find the break, to align by the width, or to learn how far
        // a later row rises. A first row without wrapping or alignment goes straight to output.
        const bool needMeasure = (Flags & DT_WORDBREAK) || (Align != 0 && !CalcRect) || !firstRow;
        if (needMeasure) {
            U = UL;
            MeasureRow(tokens, pos, rowEnd, width, raised);
        }
        // Moves a later row down so that its raised text does not run into the row above. The
        // first row keeps its top and may rise above the rectangle.
        if (!firstRow) T += raised;
        U = UL;
        // In a rectangle from 0 to 200, a row 50 wide starts at 150 when right-aligned and at 75
        // when centred. Measuring ignores alignment, since Widest is taken from U and must count
        // from the left edge.
        if (Align == 1 && !CalcRect) U = UR - width;
        else if (Align == 2 && !CalcRect) U = UL + RoundInt(((UR - UL) - width) / 2.0);
        ApplyLevel();
        Process(tokens, pos, rowEnd);
        if (CalcRect) {
            if (U > Widest) Widest = U;
            if (!Turned) {
                R.Top = static_cast<int32_t>(VT);
                R.Bottom = static_cast<int32_t>(Lowest);
            }
        }
        // Blanks at a break are dropped. This also keeps Run() moving: a row starting at a blank
        // before a word that does not fit would end where it began.
        pos = rowEnd;
        while (pos < tokens.size() && tokens[pos].Kind == TToken::Blank) ++pos;
    }

    TCanvas& C;
    // The caller's rectangle; written only when DT_CALCRECT is set.
    TRect& R;
    int Align;
    uint32_t Flags;
    double LineSpacing;
    bool CalcRect = false;
    bool Turned = false;
    bool Measuring = false;
    // The starting font, to which the closing markers and the end of Run() return.
    std::unique_ptr<TFont> Base;
    TColor StartBrush = clWhite;
    int BaseSize = 8;
    int Level = 0;
    bool Symbol = false;
    int H = 0;
    // Edges in text coordinates. They are 64-bit because callers pass INT_MAX as an open edge, and
    // differences with it would overflow an int.
    int64_t UL = 0, UR = 0, VT = 0, VB = 0;
    // U is the writing point along the row, V the top of the current characters and T the normal
    // top of the row.
    int64_t U = 0, V = 0, T = 0;
    int64_t Raised = 0, Lowest = 0, Widest = 0;
};

// Searching bytes is enough: in UTF-8 no byte of a longer character equals "!".
bool HasMarkup(const std::string& text) { return text.find('!') != std::string::npos; }

// Text the engine would lay out as one row of plain characters, drawn level: no markers, rows,
// underlined letters or text the decoding would change.
bool IsPlainRow(TCanvas& canvas, const std::string& text, uint32_t flags)
{
    if (text.empty() || (flags & (DT_CALCRECT | DT_WORDBREAK)) || MarkedTextOrientation != 0 ||
        canvas.Font->GetOrientation() != 0 || HasMarkup(text) || text.find('\n') != std::string::npos ||
        (!(flags & DT_NOPREFIX) && text.find('&') != std::string::npos))
        return false;
    // The first non-ASCII byte settles it for the whole text: it must survive decoding and
    // encoding unchanged. Pure ASCII needs no such test.
    for (const char c : text)
        if (static_cast<unsigned char>(c) >= 0x80) return Utf8Encode(Utf8Decode(text)) == text;
    return true;
}

// The engine's drawing of such a row (the text at the row's level font size, aligned in the
// rect), measured once.
void DrawPlainRow(TCanvas& canvas, const std::string& text, const TRect& rect, int align)
{
    TFont base;
    base.Assign(*canvas.Font);
    // The same minimum of 7 that SetLevelFontSize applies at level 0, so both ways of drawing give
    // the same size.
    canvas.Font->SetSize(std::max(base.GetSize(), 7));
    int64_t u = rect.Left;
    if (align == 1 || align == 2) {
        const int64_t w = canvas.TextWidth(text);
        // In a rectangle from 20 to 120, a text 40 wide starts at 80 when right-aligned and at 50
        // when centred.
        u = align == 1 ? rect.Right - w : rect.Left + RoundInt((static_cast<int64_t>(rect.Right) - rect.Left - w) / 2.0);
    }
    canvas.TextOut(static_cast<int>(u), rect.Top, text);
    canvas.Font->Assign(base);
}

} // namespace

void DrawMarkedText(TCanvas& canvas, const std::string& text, TRect& rect, int align, uint32_t flags,
                    double lineSpacing)
{
    // Line spacing is not passed on, as it affects only the rows below and the measured height.
    if (IsPlainRow(canvas, text, flags)) {
        DrawPlainRow(canvas, text, rect, align);
        return;
    }
    TMarkupEngine engine(canvas, rect, align, flags, lineSpacing);
    engine.Run(text);
}

void TextOutMarked(TCanvas& canvas, int x, int y, const std::string& text)
{
    if (!HasMarkup(text)) {
        canvas.TextOut(x, y, text);
        return;
    }
    // Text running upwards starts at (x, y) and goes towards the top.
    const int orientation = MarkedTextOrientation != 0 ? MarkedTextOrientation : canvas.Font->GetOrientation();
    // Upward text starts at the bottom edge, so y is Bottom and x is the row's top side. The other
    // two edges are left open.
    TRect r = orientation == 900 ? Rect(x, INT_MIN + 1, INT_MAX, y) : Rect(x, y, INT_MAX, INT_MAX);
    // Without DT_NOPREFIX, "&" underlines here and has to be doubled to be shown.
    DrawMarkedText(canvas, text, r, 0, 0, 1);
}

void TextOutMarkedDC(TCanvas& dc, int x, int y, const std::string& text)
{
    const int saved = dc.SaveState();
    dc.Font->SetColor(dc.Pen->GetColor());
    dc.Brush->SetStyle(bsClear);
    TextOutMarked(dc, x, y, text);
    dc.RestoreState(saved);
}

void ExtTextOutMarked(TCanvas& canvas, int x, int y, int count, const std::string& text, const TRect& rect,
                      uint32_t options)
{
    if (!HasMarkup(text)) {
        ExtTextOut(canvas, x, y, options, &rect, count < 0 ? text : Utf8Left(text, count));
        return;
    }
    // The engine only writes characters, so the background is filled first, over the rectangle as
    // given and not the shifted copy.
    if (options & ETO_OPAQUE) canvas.FillRect(rect);
    TRect r = rect;
    OffsetRect(r, x - r.Left, y - r.Top);
    // The text is cut before it is parsed, so the characters of markers use up count too.
    DrawMarkedText(canvas, count < 0 ? text : Utf8Left(text, count), r, 0, 0, 1);
}

int DrawTextMarked(TCanvas& canvas, const std::string& text, int count, uint32_t format, TRect& rect)
{
    if (!HasMarkup(text)) return DrawText(canvas, text, count, rect, format);
    const int align = (format & DT_RIGHT) ? 1 : (format & DT_CENTER) ? 2 : 0;
    // Kept because measuring may move rect.Top up for raised text; the result counts from the old
    // top.
    const int top = rect.Top;
    DrawMarkedText(canvas, count < 0 ? text : Utf8Left(text, count), rect, align, format, 1);
    return rect.Bottom - top;
}

void TextRectMarked(TCanvas& canvas, const TRect& rect, int x, int y, uint32_t flags, const std::string& text)
{
    if (!HasMarkup(text)) {
        canvas.TextRect(rect, x, y, text);
        return;
    }
    TRect r = rect;
    OffsetRect(r, x - r.Left, y - r.Top);
    DrawMarkedText(canvas, text, r, 0, flags, 1);
}

int MarkedTextExtentWidth(TCanvas& canvas, const std::string& text)
{
    // The right edge is open, so only line breaks in the text end a row. For upward text the sides
    // change places: the width is then the height of the rows.
    TRect r = Rect(0, 0, INT_MAX, 0);
    DrawMarkedText(canvas, text, r, 0, DT_CALCRECT, 1);
    return r.Width();
}

int MarkedTextExtentHeight(TCanvas& canvas, const std::string& text)
{
    TRect r = Rect(0, 0, INT_MAX, 0);
    DrawMarkedText(canvas, text, r, 0, DT_CALCRECT, 1);
    return r.Height();
}

int MarkedTextWidth(TCanvas& canvas, const std::string& text, const std::string& separator)
{
    // An empty separator must be kept out: it would be found at once and start would never
    // advance.
    if (!separator.empty() && text.find(separator) != std::string::npos) {
        int widest = 0;
        size_t start = 0;
        while (true) {
            const size_t p = text.find(separator, start);
            const std::string part = text.substr(start, p == std::string::npos ? std::string::npos : p - start);
            widest = std::max(widest, canvas.TextWidth(part));
            if (p == std::string::npos) break;
            start = p + separator.size();
        }
        return widest;
    }
    if (!HasMarkup(text)) return canvas.TextWidth(text);
    return MarkedTextExtentWidth(canvas, text);
}

int MarkedTextHeight(TCanvas& canvas, const std::string& text)
{
    // Without markers the canvas measures the text itself; the engine is used only when "!"
    // occurs.
    if (!HasMarkup(text)) return canvas.TextHeight(text);
    return MarkedTextExtentHeight(canvas, text);
}

void CalcMarkedTextRect(TCanvas& canvas, const std::string& text, bool wordBreak, TRect& rect, int maxWidth)
{
    // The right edge is the limit for wrapping going in and the measured width coming out, which
    // may exceed maxWidth when a single word is wider.
    rect = Rect(0, 0, maxWidth, 0);
    // With DT_NOPREFIX "&" is measured as an ordinary character, unlike in the two extent
    // functions above.
    const uint32_t flags = DT_CALCRECT | DT_NOPREFIX | (wordBreak ? uint32_t(DT_WORDBREAK) : 0u);
    if (!HasMarkup(text)) DrawText(canvas, text, -1, rect, flags);
    else DrawMarkedText(canvas, text, rect, 0, flags, 1);
}

void MarkedTextSize(TCanvas& canvas, const std::string& text, int& width, int maxWidth, bool wordBreak, int& height)
{
    TRect r;
    CalcMarkedTextRect(canvas, text, wordBreak, r, maxWidth);
    width = r.Width();
    height = r.Height();
}
