// Marked-up texts are measured and drawn with their markers applied and never shown.
#include <gtest/gtest.h>

#include <string>

#include "foundation/MarkedText.h"

namespace {

struct Surface {
    TBitmap Bmp;
    TCanvas& C;
    Surface(int w, int h) : Bmp(w, h), C(*Bmp.GetCanvas())
    {
        C.Brush->SetColor(clWhite);
        C.FillRect(Rect(0, 0, w, h));
        C.Brush->SetStyle(bsClear);
        C.Font->SetName("Tahoma");
        C.Font->SetSize(10);
        C.Font->SetColor(clBlack);
    }
    // Bounding box of the pixels that are not white (empty when all are white).
    TRect Ink(const TRect& area) const
    {
        TRect r{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
        for (int y = area.Top; y < area.Bottom; ++y)
            for (int x = area.Left; x < area.Right; ++x)
                if (Bmp.GetPixel(x, y) != clWhite) {
                    r.Left = std::min(r.Left, x); r.Top = std::min(r.Top, y);
                    r.Right = std::max(r.Right, x + 1); r.Bottom = std::max(r.Bottom, y + 1);
                }
        return r.Left == INT32_MAX ? TRect{} : r;
    }
    int Count(TColor c) const
    {
        int n = 0;
        for (int y = 0; y < Bmp.GetHeight(); ++y)
            for (int x = 0; x < Bmp.GetWidth(); ++x)
                if (Bmp.GetPixel(x, y) == c) ++n;
        return n;
    }
};

bool SamePixels(const TBitmap& a, const TBitmap& b)
{
    for (int y = 0; y < a.GetHeight(); ++y)
        for (int x = 0; x < a.GetWidth(); ++x)
            if (a.GetPixel(x, y) != b.GetPixel(x, y)) return false;
    return true;
}

} // namespace

TEST(MarkedText, MarkersTakeNoRoomAndLiteralsKeepTheirCharacters)
{
    Surface s(10, 10);
    TCanvas& c = s.C;
    struct Case { const char* marked; const char* plain; } cases[] = {
        {"a!!b", "a!b"},
        {"a!xb", "a!xb"},              // no marker: both characters stay
        {"!C255\u00A4red!c", "red"},
        {"!Cabc\u00A4rest", "abc\u00A4rest"}, // a value that is no number: marker skipped, value drawn
        {"!C\u00A4x", "\u00A4x"},     // empty value
        {"!Cnone", "none"},            // no closing sign
        {"!Lhttp://a.b\u00A4link!l end", "link end"},
        {"!Fcourier new\u00A4!fab", "ab"},
        {"!Ia!i!Ub!u!Sc!s", "abc"},
        {"end!", "end!"},
        {"x&", "x&"},
        {"A&&B!!", "A&B!"},
        {"&Close!!", "Close!"},
    };
    for (const auto& k : cases)
        EXPECT_EQ(MarkedTextExtentWidth(c, k.marked), c.TextWidth(k.plain)) << k.marked;

    TRect r = Rect(0, 0, 1000, 0);
    DrawMarkedText(c, "A&&B!!", r, 0, DT_CALCRECT | DT_NOPREFIX, 1);
    EXPECT_EQ(r.Width(), c.TextWidth("A&&B!"));
}

TEST(MarkedText, BoldMarkersWidenTheText)
{
    Surface s(10, 10);
    TCanvas& c = s.C;
    c.Font->SetStyle(fsBold);
    const int bold = c.TextWidth("Wide words");
    c.Font->SetStyle(0);
    EXPECT_EQ(MarkedTextExtentWidth(c, "!BWide words!b"), bold);
    c.Font->SetStyle(fsBold);
    const int boldWide = c.TextWidth("Wide");
    c.Font->SetStyle(0);
    EXPECT_EQ(MarkedTextExtentWidth(c, "!BWide!b words"), boldWide + c.TextWidth(" words"));
}

TEST(MarkedText, TextWithoutMarkersIsDrawnExactlyAsThePlatformDrawsIt)
{
    const char* text = "Plain text &with a prefix\r\nand a second line";
    for (uint32_t flags : {0u, uint32_t(DT_CENTER), uint32_t(DT_WORDBREAK | DT_RIGHT), uint32_t(DT_NOPREFIX)}) {
        Surface a(200, 60), b(200, 60);
        TRect ra = Rect(5, 5, 150, 55), rb = ra;
        DrawTextMarked(a.C, text, -1, flags, ra);
        DrawText(b.C, text, -1, rb, flags);
        EXPECT_TRUE(SamePixels(a.Bmp, b.Bmp)) << flags;
        EXPECT_GT(a.Count(clBlack), 0);
    }
}

TEST(MarkedText, ColourMarkerPaintsInItsColourAndResets)
{
    Surface s(200, 30);
    TextOutMarked(s.C, 2, 2, "!C255\u00A4red!c black");
    EXPECT_GT(s.Count(clRed), 0);
    EXPECT_GT(s.Count(clBlack), 0);
    const TRect red = [&] {
        TRect r{INT32_MAX, 0, 0, 0};
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 200; ++x)
                if (s.Bmp.GetPixel(x, y) == clRed) { r.Left = std::min(r.Left, x); r.Right = std::max(r.Right, x + 1); }
        return r;
    }();
    EXPECT_LE(red.Right, 2 + s.C.TextWidth("red") + 1);
    EXPECT_EQ(s.C.Font->GetColor(), clBlack);  // the canvas font is given back

    Surface g(200, 30);
    TextOutMarked(g.C, 2, 2, "!G65280\u00A4on green!g");
    EXPECT_GT(g.Count(clLime), 0);
}

TEST(MarkedText, LoweredAndRaisedTextSitBelowAndAboveTheLine)
{
    Surface plain(200, 60), low(200, 60), high(200, 60);
    TextOutMarked(plain.C, 10, 20, "H!!");
    TextOutMarked(low.C, 10, 20, "H!-2!=O");
    TextOutMarked(high.C, 10, 20, "H!+2!=O");
    const int hw = plain.C.TextWidth("H");
    const TRect h = plain.Ink(Rect(10, 0, 10 + hw, 60));
    const TRect two = low.Ink(Rect(10 + hw, 0, 10 + hw + low.C.TextWidth("2") - 1, 60));
    const TRect sup = high.Ink(Rect(10 + hw, 0, 10 + hw + high.C.TextWidth("2") - 1, 60));
    ASSERT_FALSE(IsRectEmpty(two));
    ASSERT_FALSE(IsRectEmpty(sup));
    EXPECT_GT(two.Bottom, h.Bottom) << "the lowered digit reaches below the letter";
    EXPECT_LT(sup.Top, h.Top) << "the raised digit reaches above the letter";
    EXPECT_LT(two.Height(), h.Height() + 1) << "the digit is smaller";
    // The O after "!=" stands on the line again.
    low.C.Font->SetSize(8);  // level -1 of 10 points
    const TRect o = low.Ink(Rect(10 + hw + low.C.TextWidth("2"), 0, 200, 60));
    ASSERT_FALSE(IsRectEmpty(o));
    EXPECT_EQ(o.Bottom, h.Bottom);
}

TEST(MarkedText, RaisedFirstRowMovesTheMeasuredTopUp)
{
    Surface s(10, 10);
    TRect r = Rect(0, 0, 0, 0);
    DrawMarkedText(s.C, "x!+2", r, 0, DT_CALCRECT, 1);
    EXPECT_LT(r.Top, 0);
    TRect p = Rect(0, 0, 0, 0);
    DrawMarkedText(s.C, "x!B2", p, 0, DT_CALCRECT, 1);
    EXPECT_EQ(p.Top, 0);
    EXPECT_EQ(p.Height(), s.C.TextHeight("Wy"));
}

TEST(MarkedText, WordBreakKeepsTooWideWordsWholeAndStacksRows)
{
    Surface s(10, 10);
    TCanvas& c = s.C;
    const int rowH = c.TextHeight("Wy");
    struct Case { const char* name; const char* text; int width; int rows; int wantW; } cases[] = {
        {"fits", "!Bone two!b", 1000, 1, 0},
        {"wraps", "!Bone two three!b", 0, 0, 0},
        {"wide word alone", "a wwwwwwwwwwww!! b", c.TextWidth("ww"), 3, c.TextWidth("wwwwwwwwwwww!")},
        {"line breaks", "a!!\r\nb\nc", 1000, 3, 0},
        {"empty line is a blank", "a!!\r\n\r\nb", 1000, 3, 0},
    };
    for (const auto& k : cases) {
        if (std::string(k.name) == "wraps") {
            c.Font->SetStyle(fsBold);
            const int w = c.TextWidth("one two");
            c.Font->SetStyle(0);
            TRect r = Rect(0, 0, w + 2, 0);
            DrawMarkedText(c, k.text, r, 0, DT_CALCRECT | DT_WORDBREAK, 1);
            EXPECT_EQ(r.Height(), 2 * rowH) << k.name;
            EXPECT_EQ(r.Width(), w) << k.name;
            continue;
        }
        TRect r = Rect(0, 0, k.width, 0);
        DrawMarkedText(c, k.text, r, 0, DT_CALCRECT | DT_WORDBREAK, 1);
        EXPECT_EQ(r.Height(), k.rows * rowH) << k.name;
        if (k.wantW) {
            EXPECT_EQ(r.Width(), k.wantW) << k.name;
        }
    }
}

TEST(MarkedText, MeasuringPaintsNothingAndEmptyTextIsZeroWide)
{
    Surface s(200, 40);
    TRect r = Rect(0, 0, 200, 0);
    DrawMarkedText(s.C, "!Bsome bold!b text", r, 0, DT_CALCRECT, 1);
    EXPECT_EQ(s.Count(clBlack), 0);
    EXPECT_GT(r.Width(), 0);
    TRect e = Rect(5, 5, 200, 5);
    DrawMarkedText(s.C, "", e, 0, DT_CALCRECT, 1);
    EXPECT_EQ(e.Width(), 0);
}

TEST(MarkedText, AlignmentPlacesRowsInsideTheRectangle)
{
    for (int align : {0, 1, 2}) {
        Surface s(220, 30);
        TRect r = Rect(10, 2, 210, 30);
        DrawMarkedText(s.C, "!Bab!b", r, align, 0, 1);
        s.C.Font->SetStyle(fsBold);
        const int w = s.C.TextWidth("ab");
        const TRect ink = s.Ink(Rect(0, 0, 220, 30));
        const int left = align == 0 ? 10 : align == 1 ? 210 - w : 10 + (200 - w) / 2;
        EXPECT_GE(ink.Left, left) << align;
        EXPECT_LE(ink.Right, left + w + 1) << align;
    }
}

// A row of plain characters is drawn without the engine's passes; a level marker that changes
// nothing sends the same row through the engine, and the pixels must agree: alignment, a font
// below the smallest size the engine draws, letters the decoding keeps, an ampersand left as it
// is, and the font given back unchanged.
TEST(MarkedText, PlainRowsAreDrawnAsTheEngineDrawsThem)
{
    struct Case { const char* text; int align; int size; uint32_t flags; } cases[] = {
        {"12.5 m", 0, 10, 0},
        {"12.5 m", 1, 10, 0},
        {"12.5 m", 2, 10, 0},
        {"Труба DN20", 1, 10, 0},
        {"tiny", 1, 5, 0},
        {"A&B", 2, 10, DT_NOPREFIX},
    };
    for (const Case& k : cases) {
        Surface plain(220, 30), marked(220, 30);
        for (Surface* s : {&plain, &marked}) s->C.Font->SetSize(k.size);
        TRect rp = Rect(10, 2, 210, 30), rm = rp;
        DrawMarkedText(plain.C, k.text, rp, k.align, k.flags, 1);
        DrawMarkedText(marked.C, std::string(k.text) + "!=", rm, k.align, k.flags, 1);
        EXPECT_GT(plain.Count(clBlack), 0) << k.text;
        EXPECT_TRUE(SamePixels(plain.Bmp, marked.Bmp)) << k.text << " align " << k.align;
        EXPECT_EQ(plain.C.Font->GetSize(), k.size) << k.text;
        EXPECT_EQ(rp, rm);
    }
}

TEST(MarkedText, LineSpacingStretchesRows)
{
    Surface s(10, 10);
    TRect r1 = Rect(0, 0, 100, 0), r2 = r1;
    DrawMarkedText(s.C, "a!!\r\nb", r1, 0, DT_CALCRECT, 1);
    DrawMarkedText(s.C, "a!!\r\nb", r2, 0, DT_CALCRECT, 2);
    EXPECT_EQ(r2.Height(), 2 * r1.Height());
}

TEST(MarkedText, WidthHelpersPickThePlainOrTheMarkedPath)
{
    Surface s(10, 10);
    TCanvas& c = s.C;
    EXPECT_EQ(MarkedTextWidth(c, "short|much longer part|x", "|"), c.TextWidth("much longer part"));
    EXPECT_EQ(MarkedTextWidth(c, "plain"), c.TextWidth("plain"));
    EXPECT_EQ(MarkedTextWidth(c, "a!!"), c.TextWidth("a!"));
    EXPECT_EQ(MarkedTextHeight(c, "a!!"), c.TextHeight("Wy"));
    int w = 0, h = 0;
    MarkedTextSize(c, "one two three", w, c.TextWidth("one two") + 1, true, h);
    EXPECT_EQ(w, c.TextWidth("one two"));
    EXPECT_EQ(h, 2 * c.TextHeight("Wy"));
}

TEST(MarkedText, SymbolFontDrawsTheCharactersOfTheSymbolChart)
{
    Surface s(10, 10);
    TCanvas& c = s.C;
    const int alpha = c.TextWidth("\u03B1\u03B2");  // the chart puts alpha and beta on "a" and "b"
    EXPECT_EQ(MarkedTextExtentWidth(c, "!^ab!~"), alpha);
    EXPECT_EQ(c.Font->GetName(), "Tahoma") << "the canvas font comes back";
}

TEST(MarkedText, SizeMarkersBeyondWhatAFontTakesAreClamped)
{
    Surface s(10, 10);
    TCanvas& c = s.C;
    TFont largest;
    largest.Assign(*c.Font);
    largest.SetSize(1638);
    TBitmap probe(10, 10);
    probe.GetCanvas()->Font->Assign(largest);
    const int tallest = probe.GetCanvas()->TextHeight("Wy");
    for (const char* text : {"!P1610612736\u00A4x", "!P-1610612736\u00A4x", "!^!P-1610612736\u00A4x!+x"}) {
        TRect r = Rect(0, 0, 10, 0);
        DrawMarkedText(c, text, r, 0, DT_CALCRECT, 1);
        EXPECT_GT(r.Height(), 0) << text;
        EXPECT_LE(r.Height(), 2 * tallest) << text;
    }
}
