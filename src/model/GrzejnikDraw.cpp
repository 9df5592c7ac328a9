// The radiator's symbol on screen and in DXF drawings, and the texts of its label.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "catalog16/Dzt0.h"
#include "drawing16/Basgrobj.h"
#include "drawing16/BasgrobjLabels.h"
#include "drawing16/BasgrobjShapes.h"
#include "drawing16/DXFCanvas.h"
#include "drawing16/GraphCon.h"
#include "drawing16/Layer16.h"
#include "drawing16/VectPicture16.h"
#include "foundation/Utils16.h"
#include "model/Dane.h"
#include "model/Grzejnik.h"
#include "model/HvVectPicture.h"
#include "platform/gui/DeviceContext.h"
#include "platform/rtl/RtlMath.h"
#include "platform/rtl/StrTables.h"
#include "platform/rtl/SysUtils.h"

namespace {

constexpr uint32_t GrzDrawMsgMetres = 51025, GrzDrawMsgWatts = 51026, GrzDrawMsgMetresShort = 51024,
                   GrzDrawMsgElementsShort = 56093, GrzDrawMsgMaxLength = 56138;
constexpr const char* GrzDrawFittingLabels = "Etykiety armatury";
constexpr int32_t GrzDrawDefaultMask = 7;

struct TGrzRect {
    int32_t X1, Y1, X2, Y2;
};
struct TGrzTube {
    std::vector<TPoint> Points;
    int32_t ScreenWidth;
    int32_t DxfWidth;
};

// What the body of a radiator consists of, worked out once for the screen and for DXF.
struct TGrzShape {
    // Rectangle with its middle line (plain and VK types).
    bool Body = false;
    // VK head: 'B' at the top, 'C' below; 0 none.
    char Head = 0;
    int32_t HeadY = 0;
    std::vector<TGrzRect> Fins;
    std::vector<TGrzTube> Tubes;
    // Heating wall: its bands and fins.
    bool Wall = false;
    int32_t Margin = 5;
};

// The n - 1 bends of a tube of n rows and the last straight row, from the top down.
void GrzBends(const TGrzejnik& r, int32_t y, int32_t step, int32_t rows, int32_t screen, int32_t dxf, TGrzShape& s)
{
    const int32_t left = r.X, right = AddCoord16(r.X, r.DX);
    for (int32_t i = 1; i < rows; ++i) {
        const bool odd = i % 2 == 1;
        const bool fromLeft = r.Mirrored ? odd : !odd;
        const int32_t a = fromLeft ? left : right, b = fromLeft ? right : left;
        const int32_t down = AddCoord16(y, step);
        // Each straight piece on its own, as the DXF output writes them.
        s.Tubes.push_back({{{a, y}, {b, y}, {b, down}}, screen, dxf});
        y = down;
    }
    s.Tubes.push_back({{{right, y}, {left, y}}, screen, dxf});
}

TGrzShape GrzShapeOf(const TGrzejnik& r)
{
    TGrzShape s;
    const uint8_t type = r.ObjectSubtype;
    const int32_t top = AddCoord16(r.Y, r.DY), right = AddCoord16(r.X, r.DX);
    const int32_t h = -r.DY;
    switch (type) {
    case 0: case 1: case 2: case 4: case 6: s.Body = true; break;
    case 3: case 5: case 23:
        s.Body = true;
        s.Head = 'B';
        s.HeadY = AddCoord16(top, r.DY >= -10 ? 4 : 8);
        break;
    case 19: case 20: case 21: case 24:
        s.Body = true;
        s.Head = 'C';
        s.HeadY = SubCoord16(r.Y, r.DY >= -10 ? 5 : 8);
        break;
    case 7: {
        const int32_t q = 2 * RoundInt(h / 4.0);
        s.Margin = q;
        s.Fins.push_back({AddCoord16(r.X, q), top, SubCoord16(right, q), AddCoord16(top, 2 * q + 1)});
        const int32_t w = q < 6 ? 3 : 5;
        s.Tubes.push_back({{{r.X, AddCoord16(top, q)}, {right, AddCoord16(top, q)}}, w, w});
        break;
    }
    case 8: case 9: case 10: {
        const int32_t n = type - 6;
        const int32_t g = RoundInt(2.0 * h / (8.0 * n));
        const int32_t q = RoundInt((h - (n - 1) * g) / (2.0 * n));
        const int32_t f = 2 * q;
        s.Margin = q;
        int32_t y = top;
        for (int32_t i = 0; i < n; ++i) {
            s.Fins.push_back({AddCoord16(r.X, q), y, SubCoord16(right, q), AddCoord16(y, f + 1)});
            y = AddCoord16(y, f + g);
        }
        const int32_t w = f < 13 ? 3 : 5;
        GrzBends(r, AddCoord16(top, q), f + g, n, w, w, s);
        break;
    }
    case 11: {
        s.Margin = 0;
        const int32_t y = AddCoord16(r.Y, RoundInt(r.DY / 2.0));
        s.Tubes.push_back({{{r.X, y}, {right, y}}, 3, 3});
        break;
    }
    case 12: case 13: case 14: {
        s.Margin = 0;
        const int32_t n = type - 10;
        const int32_t step = RoundInt(double(h) / (n - 1));
        GrzBends(r, top, step, n, 5, step >= 11 ? 5 : 3, s);
        break;
    }
    case 22: s.Wall = true; break;
    default: break;
    }
    return s;
}

int32_t GrzLabelMask(bool result)
{
    if (!ProjectDocument) return GrzDrawDefaultMask;
    return ProjectDocument->LabelMasks[result ? RadiatorResultLabelMask : RadiatorDataLabelMask];
}

TLayer16* GrzFittingLabels(const TGraphObject16& r)
{
    auto* picture = dynamic_cast<THvVectPicture*>(r.GetPicture());
    return picture ? picture->TypedLayer(GrzDrawFittingLabels) : nullptr;
}

std::string GrzValveText(const TGrzejnik& r)
{
    std::string text;
    if (r.ValveItem) r.ValveItem->DescriptionLine3(text);
    return Trim(text);
}

} // namespace

void DrawRadiatorValveHead(TCanvas& dc, bool left, int32_t x, int32_t v)
{
    // The valve body beside the radiator's edge, then its cap.
    const int32_t a = left ? SubCoord16(x, 6) : AddCoord16(x, 6), b = left ? SubCoord16(x, 8) : AddCoord16(x, 8);
    if (left)
        dc.Rectangle(AddCoord16(x, 1), SubCoord16(v, 4), a, AddCoord16(v, 5));
    else
        dc.Rectangle(x, SubCoord16(v, 4), AddCoord16(x, 7), AddCoord16(v, 5));
    DrawPolygon16(dc, {{a, v - 4}, {b, v - 2}, {b, v + 2}, {a, v + 4}});
}

void RegisterRadiatorDXFBlocks()
{
    for (const bool left : {true, false})
        RegisterPaintedDXFBlock(left ? "ZAWTERMOSTVKL" : "ZAWTERMOSTVKR",
                                [left](TCanvas& dc) { DrawRadiatorValveHead(dc, left, 0, 0); });
}

bool TGrzejnik::ValveHeadOnLeft() const
{
    const uint8_t p = SupplyPosition;
    const bool side = p == 2 || p == 3 || p == 7 || p == 8;
    switch (ObjectSubtype) {
    case 3: case 5: case 23:
        if (std::abs(int64_t(DY)) >= 35) return Mirrored && p != 7 && p != 8;
        if (side) return !Mirrored;
        return Mirrored != 0;
    default: return (Mirrored && p != 2 && p != 3) || p == 7 || p == 8;
    }
}

void TGrzejnik::SymbolTexts(std::string& symbol, std::string& size, std::string& third)
{
    const int32_t mask = GrzLabelMask(IsResult);
    symbol = mask & 1 ? ShownSymbol() : std::string();
    size = mask & 2 ? SizeText() : std::string();
    third.clear();
    if (mask & 4)
        third = IsResult ? FloatToStrAuto(static_cast<double>(Round(ResultOutput))) + LoadStr(GrzDrawMsgWatts)
                         : FloatToStrAuto(SharePercent) + " %";
}

void TGrzejnik::Draw(TCanvas& dc, TCanvas* target, double scale)
{
    TCanvas& measure = target ? *target : dc;
    const bool dragged = DrawState == dsDragged16;
    const TGrzShape s = GrzShapeOf(*this);
    Margin = s.Margin;
    int32_t w = 0;
    const int32_t right = AddCoord16(X, DX), top = AddCoord16(Y, DY);
    TPen& pen = *dc.Pen;
    const int32_t penWidth = pen.GetWidth();
    if (s.Body) {
        dc.Rectangle(X, Y, right, top);
        const int32_t mid = AddCoord16(Y, RoundInt(DY / 2.0));
        DrawLine16(dc, AddCoord16(X, 10), mid, SubCoord16(right, 10), mid);
    }
    if (s.Head) {
        w = DX + 16;
        const TColor brush = dc.Brush->GetColor();
        auto* picture = dynamic_cast<THvVectPicture*>(GetPicture());
        TLayer16* fittings = picture ? picture->TypedLayer(hvlayer::Fittings) : nullptr;
        if (DrawState == dsNormal16 && fittings) dc.Brush->SetColor(fittings->GetBrushColor());
        const bool left = ValveHeadOnLeft();
        DrawRadiatorValveHead(dc, left, left ? X : right, s.HeadY);
        if (!dragged) dc.Brush->SetColor(brush);
        TLayer16* labels = GrzFittingLabels(*this);
        if (IsResult && ValveItem && !dragged && labels && labels->GetVisible()) {
            const std::string text = GrzValveText(*this);
            TFont saved;
            saved.Assign(*dc.Font);
            const TColor color = dc.Font->GetColor();
            dc.Font->Assign(labels->GetFont());
            if (DrawState != dsNormal16) dc.Font->SetColor(color);
            const int32_t tw = TextWidth16(measure, text), th = TextHeight16(measure, text);
            w += 2 * (tw + 12);
            const int32_t ty = s.Head == 'B' ? top : SubCoord16(Y, th);
            if (left)
                TextOut16(dc, SubCoord16(X, tw + 12), ty, text);
            else if (std::fabs(scale) < 19)
                TextOut16(dc, AddCoord16(right, 12), ty, text);
            dc.Font->Assign(saved);
        }
    }
    for (const TGrzRect& fin : s.Fins) dc.Rectangle(fin.X1, fin.Y1, fin.X2, fin.Y2);
    for (const TGrzTube& tube : s.Tubes) {
        if (!dragged) pen.SetWidth(tube.ScreenWidth);
        DrawPolyline16(dc, tube.Points);
    }
    pen.SetWidth(penWidth);
    if (s.Wall) {
        if (!dragged && Layer) pen.SetWidth(2 * Layer->GetPenWidth() + 1);
        for (int32_t i = 1; i <= 6; ++i)
            DrawLine16(dc, AddCoord16(X, 20 * i), SubCoord16(Y, 10), AddCoord16(X, 20 * i), AddCoord16(top, 10));
        pen.SetWidth(penWidth);
        dc.Rectangle(X, top, right, AddCoord16(top, 10));
        dc.Rectangle(X, SubCoord16(Y, 10), right, Y);
    }

    if (!dragged && std::fabs(scale) < 19) {
        SetBkMode(dc, TRANSPARENT);
        const int32_t t = TextHeight16(measure, "W");
        std::string symbol, size, third;
        SymbolTexts(symbol, size, third);
        const auto widen = [&](int32_t tw) {
            if (w - 4 < tw) w = tw + 4;
        };
        const auto centred = [&](const std::string& text, int32_t y) {
            if (text.empty()) return;
            const int32_t tw = TextWidth16(measure, text);
            widen(tw);
            TextOut16(dc, AddCoord16(X, RoundInt((DX - tw) / 2.0)), y, text);
        };
        const uint8_t type = ObjectSubtype;
        int32_t band = t;
        if (type != 22 && 2 * t < -DY - 8 && !(type >= 7 && type <= 14)) {
            const int32_t m = AddCoord16(Y, RoundInt(DY / 2.0));
            centred(symbol, m - t - 1);
            centred(size, m + 1);
            centred(third, top - t);
        } else {
            std::string first = symbol;
            if (!size.empty()) first += " " + size;
            if (type >= 11 && type <= 14) band = t + 2;
            if (type == 22) band = t + 3;
            if (!first.empty()) {
                centred(first, top - band);
                band *= 2;
            }
            centred(third, top - band);
        }
        TextHeight = band;
    }
    SymbolWidth = std::max(DX, w);
}

void TGrzejnik::ExportDXF(TDXFCanvas& canvas, TCanvas* target)
{
    const std::string layer = Layer ? Layer->GetNameStr() : std::string();
    const TGrzShape s = GrzShapeOf(*this);
    Margin = s.Margin;
    const int32_t right = AddCoord16(X, DX), top = AddCoord16(Y, DY);
    if (s.Body) {
        canvas.FillRectangleRel(layer, X, Y, DX, DY);
        canvas.RectangleRel(layer, X, Y, DX, DY);
        const int32_t mid = AddCoord16(Y, RoundInt(DY / 2.0));
        canvas.Line(layer, AddCoord16(X, 10), mid, SubCoord16(right, 10), mid);
    }
    if (s.Head) {
        // The head goes where the screen shows it.
        const bool left = ValveHeadOnLeft();
        canvas.InsertBlock("0", left ? "ZAWTERMOSTVKL" : "ZAWTERMOSTVKR", left ? X : right, s.HeadY);
        TLayer16* labels = GrzFittingLabels(*this);
        if (IsResult && ValveItem && labels && labels->GetVisible() && target) {
            const std::string text = GrzValveText(*this);
            const double tw = TextWidth16(*target, text), th = TextHeight16(*target, text);
            const double x = left ? X - tw / 2 - 12 : right + tw / 2 + 12;
            const double y = s.Head == 'B' ? top + th / 2 : Y - th / 2;
            const TFont& font = labels->GetFont();
            canvas.Text(GrzDrawFittingLabels, 0, text, (font.GetStyle() & fsItalic) != 0, font.GetSize(), x, y);
        }
    }
    for (const TGrzRect& fin : s.Fins) {
        canvas.FillRectangleRel(layer, fin.X1, fin.Y1, fin.X2 - fin.X1, fin.Y2 - fin.Y1);
        canvas.RectangleRel(layer, fin.X1, fin.Y1, fin.X2 - fin.X1, fin.Y2 - fin.Y1);
    }
    for (const TGrzTube& tube : s.Tubes)
        for (size_t i = 1; i < tube.Points.size(); ++i)
            canvas.WidePolyline(layer, tube.Points[i - 1].X, tube.Points[i - 1].Y, tube.Points[i].X, tube.Points[i].Y,
                                tube.DxfWidth);
    if (s.Wall) {
        canvas.FillRectangleRel(layer, X, top, DX, 10);
        canvas.FillRectangleRel(layer, X, SubCoord16(Y, 10), DX, 10);
        canvas.RectangleRel(layer, X, SubCoord16(Y, 10), DX, 10);
        for (int32_t i = 1; i <= 6; ++i)
            canvas.Line(layer, AddCoord16(X, 20 * i), SubCoord16(Y, 10), AddCoord16(X, 20 * i), AddCoord16(top, 10));
    }

    std::string symbol, size, third;
    SymbolTexts(symbol, size, third);
    const double t = target ? TextHeight16(*target, "W") : TextHeight;
    const TFont* font = Layer ? &Layer->GetFont() : nullptr;
    const double height = font ? font->GetSize() : 10;
    const bool italic = font && (font->GetStyle() & fsItalic) != 0;
    const double cx = X + DX / 2.0;
    const auto put = [&](const std::string& text, double y) {
        if (!text.empty()) canvas.Text(layer, 0, text, italic, height, cx, y);
    };
    const uint8_t type = ObjectSubtype;
    if (type != 22 && 2 * t < -DY - 8 && !(type >= 7 && type <= 14)) {
        const double m = Y + RoundInt(DY / 2.0);
        put(symbol, m - t / 2 - 1);
        put(size, m + 1 + t / 2);
        put(third, top - t / 2);
        return;
    }
    double b = t;
    if (type >= 11 && type <= 14) b += 2;
    if (type == 22) b += 3;
    std::string first = symbol;
    if (!size.empty()) first += " " + size;
    if (!first.empty()) {
        put(first, top - b / 2);
        b = static_cast<double>(Round(1.5 * b));
    } else {
        b = static_cast<double>(Round(0.5 * b));
    }
    put(third, top - b);
    TextHeight = static_cast<int32_t>(b);
}

// ---------------------------------------------------------------- label

void TGrzejnik::LabelTexts(std::string& line1, std::string& line2)
{
    const int32_t mask = GrzLabelMask(IsResult);
    line1 = mask & 1 ? ShownSymbol() : std::string();
    line2.clear();
    std::string& sizeLine = IsResult ? line2 : line1;
    if (mask & 2) {
        if (SizeInMetres)
            sizeLine += " " + FloatToStrWidth(4, 1, ShownSize()) + LoadStr(GrzDrawMsgMetresShort);
        else
            sizeLine += " " + FloatToStrWidth(3, 0, ShownSize()) + LoadStr(GrzDrawMsgElementsShort);
    }
    if (IsResult) {
        if (mask & 4)
            line2 += " " + FloatToStrAuto(static_cast<double>(Round(ResultOutput))) + LoadStr(GrzDrawMsgWatts);
        return;
    }
    if (mask & 4) line1 += " " + FloatToStrAuto(SharePercent) + " %";
    if (mask & 8) line2 = "u" + FloatToStrWidth(5, 2, PlacementCoef);
    if (mask & 16) line2 += " o" + FloatToStrWidth(5, 2, ShieldingCoef);
    if (mask & 32) line2 += LoadStr(GrzDrawMsgMaxLength) + FloatToStrAuto(MaxLength) + LoadStr(GrzDrawMsgMetresShort);
}

namespace {
// The trimmed lines, the second moving up when the first is empty, with the box's size.
void GrzLabelLayout(TGrzejnik& r, TCanvas& measure, TRadiatorLabelBox& box, std::string& l1, std::string& l2,
                    int32_t& t, int32_t& half, int32_t& w1, int32_t& w2)
{
    r.LabelTexts(l1, l2);
    l1 = Trim(l1);
    l2 = Trim(l2);
    if (l1.empty()) std::swap(l1, l2);
    t = TextHeight16(measure, "W");
    half = std::max(1, RoundInt(t / 2.0));
    w1 = TextWidth16(measure, l1);
    w2 = TextWidth16(measure, l2);
    box.Height = 2 * t;
    box.Width = std::max(w1 + half, w2 + half);
}
} // namespace

bool TGrzejnik::DrawLabelFrame(TCanvas& dc, TCanvas& measure, TRadiatorLabelBox& box)
{
    std::string l1, l2;
    int32_t t = 0, half = 0, w1 = 0, w2 = 0;
    GrzLabelLayout(*this, measure, box, l1, l2, t, half, w1, w2);
    const bool along = box.Side == 1 || box.Side == 2;
    const int32_t left = box.Left, top = box.Top, right = box.Left + box.Width;
    const int32_t bottom = box.Top + (along ? box.Height : box.Width);
    if (along) {
        TextOut16(dc, left + RoundInt((box.Width - w1) / 2.0), top, l1);
        TextOut16(dc, left + RoundInt((box.Width - w2) / 2.0), top + t, l2);
        const int32_t y = top + RoundInt(box.Height / 2.0);
        DrawLine16(dc, left, y, right, y);
    } else {
        TFont font;
        font.Assign(*dc.Font);
        TextOutRotated16(dc, font, left + 1, RoundInt(bottom - (box.Width - w1) / 2.0), 90, l1);
        TextOutRotated16(dc, font, left + t + 1, RoundInt(bottom - (box.Width - w2) / 2.0), 90, l2);
        const int32_t x = left + RoundInt(box.Height / 2.0);
        DrawLine16(dc, x, bottom, x, top);
    }
    return true;
}

bool TGrzejnik::ExportLabelDxf(TDXFCanvas& canvas, TCanvas& measure, TRadiatorLabelBox& box, double fontSize,
                               bool italic)
{
    std::string l1, l2;
    int32_t t = 0, half = 0, w1 = 0, w2 = 0;
    GrzLabelLayout(*this, measure, box, l1, l2, t, half, w1, w2);
    const bool along = box.Side == 1 || box.Side == 2;
    const double left = box.Left, top = box.Top, width = box.Width;
    const double right = left + width, bottom = top + (along ? box.Height : width);
    const std::string& layer = box.LayerName;
    if (along) {
        canvas.Text(layer, 0, l1, italic, fontSize, left + width / 2, top + half);
        canvas.Text(layer, 0, l2, italic, fontSize, left + width / 2, top + t + half);
        const double y = top + RoundInt(box.Height / 2.0);
        canvas.Line(layer, left, y, right, y);
    } else {
        canvas.Text(layer, 90, l1, italic, fontSize, left + half, top + width / 2);
        canvas.Text(layer, 90, l2, italic, fontSize, left + t + half, top + width / 2);
        const double x = left + RoundInt(box.Height / 2.0);
        canvas.Line(layer, x, bottom, x, top);
    }
    return true;
}

namespace {

// The label takes the size of the radiator's two lines; the box starts at its text box.
TRadiatorLabelBox GrzLabelBoxOf(TGrzejnik& r, v16::TLabelObject& label, TCanvas& measure)
{
    TRadiatorLabelBox box;
    box.Side = label.Direction;
    std::string l1, l2;
    int32_t t = 0, half = 0, w1 = 0, w2 = 0;
    GrzLabelLayout(r, measure, box, l1, l2, t, half, w1, w2);
    label.Length = box.Width;
    label.Thickness = box.Height;
    const TDrawRect16 rect = label.TextBox();
    box.Left = rect.Left;
    box.Top = rect.Top;
    box.LayerName = v16::ShapesLayerName(label);
    return box;
}

} // namespace

bool TGrzejnik::DrawLabel(TCanvas& dc, TCanvas* target, v16::TLabelObject& label)
{
    TCanvas& measure = target ? *target : dc;
    TRadiatorLabelBox box = GrzLabelBoxOf(*this, label, measure);
    return DrawLabelFrame(dc, measure, box);
}

bool TGrzejnik::ExportLabel(TDXFCanvas& canvas, TCanvas* target, v16::TLabelObject& label)
{
    if (!target) return false;
    TRadiatorLabelBox box = GrzLabelBoxOf(*this, label, *target);
    const double size = label.Layer ? label.Layer->GetFont().GetSize() : TextHeight16(*target, "W");
    return ExportLabelDxf(canvas, *target, box, size, label.Layer && label.Layer->IsFontItalic());
}
