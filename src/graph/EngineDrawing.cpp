#include "graph/EngineDrawing.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <numbers>
#include <vector>

#include "foundation/DrawRoutines.h"
#include "foundation/DwgColors.h"
#include "foundation/MarkedText.h"
#include "foundation/NumUtils.h"
#include "foundation/SharedUtils.h"
#include "foundation/GlobalDrawConfig.h"
#include "foundation/PlaneGeometry.h"
#include "graph/VectorSettings.h"
#include "platform/gui/DeviceContext.h"

bool ThinPens = false;

TColor MapDrawColor(TColor color, bool brush)
{
    const TColor rgb = static_cast<TColor>(ColorToRGB(color));
    switch (DrawModeOverride) {
    case 2: return ColorToGray(rgb);
    case 3: return ColorToGray16(rgb);
    case 4: return ColorToBlackWhite(rgb);
    case 5: return GrayedColor(rgb);
    case 6: return GlobalDrawConfig ? GlobalDrawConfig->GetLightGrayColor() : rgb;
    case 7: return brush ? clWhite : DrawMonoColor;
    case 8: return DrawMonoColor;
    case 9: return InactiveColor(rgb);
    case 10:
    case 11: return static_cast<TColor>(AdjustColor(rgb, 180, 180, 180));
    case 12: return static_cast<TColor>(AdjustColor(rgb, 100, 100, 100));
    default: return rgb;
    }
}

// ---------------------------------------------------------------- the drawing bracket

TCanvas* EngineTextDC = nullptr;

namespace {

// What the contexts held before the bracket's first selection of each kind, and what the
// engine created and holds selected now.
struct TBracketTools {
    HGDIOBJ Former[3] = {nullptr, nullptr, nullptr};
    HGDIOBJ Current[3] = {nullptr, nullptr, nullptr};
    HGDIOBJ FormerTextFont = nullptr;
    HGDIOBJ CurrentTextFont = nullptr;
};

TBracketTools& EngineBracket()
{
    static TBracketTools tools;
    return tools;
}

// Selects the created object: the first time the context's own object is remembered, later the
// one the engine created before is deleted.
void SelectIntoBracket(TCanvas& dc, HGDIOBJ created, HGDIOBJ& former, HGDIOBJ& current)
{
    HGDIOBJ previous = SelectObject(dc, created);
    if (!former)
        former = previous;
    else if (previous == current)
        DeleteObject(previous);
    current = created;
}

} // namespace

void SelectPenDC(TCanvas& dc, const TPen& pen)
{
    TPen mapped;
    mapped.Assign(pen);
    if (ThinPens) mapped.SetWidth(0);
    mapped.SetColor(MapDrawColor(pen.GetColor(), false));
    TBracketTools& b = EngineBracket();
    SelectIntoBracket(dc, CreatePenFrom(mapped), b.Former[0], b.Current[0]);
}

void SelectBrushDC(TCanvas& dc, const TBrush& brush)
{
    TBrush mapped;
    mapped.Assign(brush);
    mapped.SetColor(MapDrawColor(brush.GetColor(), true));
    mapped.SetStyle(brush.GetStyle());  // a colour given makes a hollow brush solid
    TBracketTools& b = EngineBracket();
    SelectIntoBracket(dc, CreateBrushFrom(mapped), b.Former[1], b.Current[1]);
}

void SelectFontDC(TCanvas& dc, const TFont& font)
{
    TFont mapped;
    mapped.Assign(font);
    mapped.SetColor(MapDrawColor(font.GetColor(), false));
    TBracketTools& b = EngineBracket();
    SelectIntoBracket(dc, CreateFontFrom(mapped), b.Former[2], b.Current[2]);
    if (EngineTextDC && EngineTextDC != &dc)
        SelectIntoBracket(*EngineTextDC, CreateFontFrom(mapped), b.FormerTextFont, b.CurrentTextFont);
}

void RestoreGDIObjects(TCanvas& dc)
{
    TBracketTools& b = EngineBracket();
    for (int k = 0; k < 3; ++k) {
        if (b.Former[k]) SelectObject(dc, b.Former[k]);
        if (b.Current[k]) DeleteObject(b.Current[k]);
    }
    if (b.FormerTextFont && EngineTextDC) SelectObject(*EngineTextDC, b.FormerTextFont);
    if (b.CurrentTextFont) DeleteObject(b.CurrentTextFont);
    b = TBracketTools{};
}

int LiveEngineTools()
{
    const TBracketTools& b = EngineBracket();
    int n = b.CurrentTextFont ? 1 : 0;
    for (HGDIOBJ h : b.Current) n += h ? 1 : 0;
    return n;
}

// ---------------------------------------------------------------- figures

void DrawLine(TCanvas& dc, int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    dc.MoveTo(x1, y1);
    dc.LineTo(x2, y2);
}

void DrawCircle(TCanvas& dc, int32_t x, int32_t y, int32_t r)
{
    const int32_t d = CheckedIntMul(r, 2);
    dc.RoundRect(CheckedIntSub(x, r), CheckedIntSub(y, r), CheckedIntAdd(CheckedIntAdd(x, r), 1), CheckedIntAdd(CheckedIntAdd(y, r), 1), d, d);
}

void DrawRectOutline(TCanvas& dc, int32_t x, int32_t y, int32_t w, int32_t h)
{
    const int32_t r = CheckedIntAdd(x, w), b = CheckedIntAdd(y, h);
    dc.Polyline({{x, y}, {r, y}, {r, b}, {x, b}, {x, y}});
}

void FillRectPolygon(TCanvas& dc, int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    dc.Polygon({{x1, y1}, {x2, y1}, {x2, y2}, {x1, y2}, {x1, y1}});
}

void DrawQuarteredLine(TCanvas& dc, int32_t x, int32_t y, int32_t dx, int32_t dy)
{
    TPoint p[5];
    p[0] = {x, y};
    for (int k = 1; k < 4; ++k)
        p[k] = {CheckedIntAdd(x, NearestInt(static_cast<long double>(dx) * k / 4)),
                CheckedIntAdd(y, NearestInt(static_cast<long double>(dy) * k / 4))};
    p[4] = {CheckedIntAdd(x, dx), CheckedIntAdd(y, dy)};
    for (int k = 0; k < 4; ++k) dc.Polyline({p[k], p[k + 1]});
}

void DrawQuarteredRect(TCanvas& dc, int32_t x, int32_t y, int32_t w, int32_t h)
{
    const int32_t r = CheckedIntAdd(x, w), b = CheckedIntAdd(y, h);
    DrawQuarteredLine(dc, x, y, w, 0);
    DrawQuarteredLine(dc, r, y, 0, h);
    DrawQuarteredLine(dc, r, b, CheckedIntSub(0, w), 0);
    DrawQuarteredLine(dc, x, b, 0, CheckedIntSub(0, h));
}

// ---------------------------------------------------------------- point buffer, texts

std::vector<TPoint>& EnginePoints()
{
    static std::vector<TPoint> points(50);
    return points;
}

void EnsurePointBuffer(int32_t n)
{
    std::vector<TPoint>& points = EnginePoints();
    if (n > static_cast<int32_t>(points.size())) points = std::vector<TPoint>(static_cast<size_t>(n));
}

int TextHeightDC(TCanvas& dc, std::string_view text) { return GetTextExtentPoint32(dc, text).cy; }

void TextOutRotatedDC(TCanvas& dc, const TFont& font, int32_t x, int32_t y, double angle, const std::string& text)
{
    TFont turned;
    turned.Assign(font);
    turned.SetColor(MapDrawColor(font.GetColor(), false));
    const int32_t escapement = NearestInt(angle / std::numbers::pi_v<long double> * 1800);
    turned.SetOrientation(escapement);
    struct TTurnedFont {
        TCanvas& Dc;
        HFONT Created;
        HGDIOBJ Former;
        int Orientation = MarkedTextOrientation;
        TTurnedFont(TCanvas& dc, HFONT created) : Dc(dc), Created(created), Former(SelectObject(dc, created)) {}
        ~TTurnedFont()
        {
            MarkedTextOrientation = Orientation;
            SelectObject(Dc, Former);
            DeleteObject(Created);
        }
    } selected(dc, CreateFontFrom(turned));
    MarkedTextOrientation = escapement;
    TextOutMarkedDC(dc, x, y, text);
}

// ---------------------------------------------------------------- hatching

namespace {

void HatchLines(TCanvas& dc, const TRect& r, int32_t s, int32_t style)
{
    const int32_t L = r.Left, T = r.Top, R = r.Right, B = r.Bottom;
    switch (style) {
    case 2:
        for (int32_t y = CheckedIntAdd(T, s);; y = CheckedIntAdd(y, s)) {
            DrawLine(dc, L, y, R, y);
            if (y > B) break;
        }
        break;
    case 3:
        for (int32_t x = CheckedIntAdd(L, s);; x = CheckedIntAdd(x, s)) {
            DrawLine(dc, x, T, x, B);
            if (x > R) break;
        }
        break;
    case 4: {
        const int32_t xEnd = CheckedIntAdd(L, CheckedIntMul(2, CheckedIntSub(R, L))), yEnd = CheckedIntAdd(T, CheckedIntMul(2, CheckedIntSub(B, T)));
        for (int32_t k = s;; k = CheckedIntAdd(k, s)) {
            DrawLine(dc, L, CheckedIntAdd(T, k), CheckedIntAdd(L, k), T);
            if (CheckedIntAdd(L, k) > xEnd && CheckedIntAdd(T, k) > yEnd) break;
        }
        break;
    }
    case 5: {
        const int32_t xEnd = CheckedIntAdd(L, CheckedIntMul(2, CheckedIntSub(R, L))), yEnd = CheckedIntSub(B, CheckedIntMul(2, CheckedIntSub(B, T)));
        for (int32_t k = s;; k = CheckedIntAdd(k, s)) {
            DrawLine(dc, L, CheckedIntSub(B, k), CheckedIntAdd(L, k), B);
            if (CheckedIntAdd(L, k) > xEnd && CheckedIntSub(B, k) < yEnd) break;
        }
        break;
    }
    case 8:
    case 9: {
        const int32_t h = NearestInt(s / 2.0L), pitch = CheckedIntAdd(s, h);
        for (int32_t y = CheckedIntAdd(T, h);; y = CheckedIntAdd(y, pitch)) {
            for (int32_t x = CheckedIntAdd(L, h);; x = CheckedIntAdd(x, pitch)) {
                const int32_t x2 = CheckedIntAdd(x, s), y2 = CheckedIntAdd(y, s);
                if (style == 8)
                    dc.Polyline({{x, y}, {x2, y}, {x2, y2}, {x, y2}, {x, y}});
                else
                    dc.Arc(x, y, x2, y2, 0, 0, 0, 0);
                if (x2 > R) break;
            }
            if (CheckedIntAdd(y, s) > B) break;
        }
        break;
    }
    default: break;
    }
}

} // namespace

void DrawHatch(TCanvas& dc, const TRect& rect, int32_t spacing, int32_t style)
{
    // A spacing below one unit would never reach the rectangle's far side.
    if (spacing < 1) return;
    switch (style) {
    case 6:
        HatchLines(dc, rect, spacing, 2);
        HatchLines(dc, rect, spacing, 3);
        break;
    case 7:
        HatchLines(dc, rect, spacing, 4);
        HatchLines(dc, rect, spacing, 5);
        break;
    default: HatchLines(dc, rect, spacing, style); break;
    }
}

void HatchPolygon(TCanvas& dc, int32_t count, int32_t style, double scale, int32_t step)
{
    if (count < 3 || style == 1) return;
    std::vector<TPoint>& buffer = EnginePoints();
    if (count > static_cast<int32_t>(buffer.size())) count = static_cast<int32_t>(buffer.size());
    const std::vector<TPoint> outline(buffer.begin(), buffer.begin() + count);
    TUpdateRegion box;
    for (size_t i = 1; i < outline.size(); ++i)
        box.AddRect(outline[i - 1].X, outline[i - 1].Y, outline[i].X, outline[i].Y, 0);
    TRect r{box.MinX, box.MinY, box.MaxX, box.MaxY};
    if (r.Left == r.Right)
        r.Right = CheckedIntAdd(r.Right, 1);
    else if (r.Top == r.Bottom)
        r.Bottom = CheckedIntAdd(r.Bottom, 1);
    struct TSavedDc {
        TCanvas& Dc;
        int Level;
        explicit TSavedDc(TCanvas& dc) : Dc(dc), Level(SaveDC(dc)) {}
        ~TSavedDc() { RestoreDC(Dc, Level); }
    } saved(dc);
    IntersectClipPolygon(dc, outline);
    DrawHatch(dc, r, MaxIntNotEmpty(step, ScaleByAbs(step, scale)), style);
}

// ---------------------------------------------------------------- colour indexes, line weights

TColor ColorIndexToRGB(int32_t index)
{
    const auto& table = DwgColorTable();
    return index < 0 || index > 255 ? table[0] : table[static_cast<size_t>(index)];
}

int32_t NearestColorIndex(TColor color)
{
    // A system colour is taken as the colour it stands for.
    const int32_t rgb = ColorToRGB(color) & 0xFFFFFF;
    if (rgb == 0xFFFFFF) return 254;
    const auto& table = DwgColorTable();
    for (int32_t i = 0; i < 256; ++i)
        if (static_cast<int32_t>(table[static_cast<size_t>(i)]) == rgb) return i;
    int32_t best = 0, bestGap = 256;
    for (int32_t i = 0; i < 256; ++i) {
        const int32_t c = static_cast<int32_t>(table[static_cast<size_t>(i)]);
        int32_t gap = 0;
        for (int shift = 0; shift < 24; shift += 8)
            gap = std::max(gap, std::abs(((rgb >> shift) & 0xFF) - ((c >> shift) & 0xFF)));
        if (gap < bestGap) best = i, bestGap = gap;
    }
    return best == 7 ? 255 : best;
}

namespace {

constexpr std::array<int32_t, 18> PenLineWeights = {-1, 0, 13, 18, 25, 30, 35, 50, 60, 70, 80, 90, 100, 120, 140, 158, 200, 211};

} // namespace

int32_t PenWidthToLineWeight(int32_t width)
{
    if (width >= -1 && width <= 16) return PenLineWeights[static_cast<size_t>(width + 1)];
    // Wider pens take the heaviest weight an export knows.
    return width > 16 ? PenLineWeights.back() : -3;
}

int32_t LineWeightToPenWidth(int32_t weight)
{
    for (size_t i = 0; i < PenLineWeights.size(); ++i)
        if (PenLineWeights[i] == weight) return static_cast<int32_t>(i) - 1;
    return 0;
}
