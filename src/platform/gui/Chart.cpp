/*
 * Lays out and paints series of points against a left and a bottom axis, with titles, grid, tick
 * labels and a legend. Paint starts with CalcLayout, which sets the value ranges, tick steps, plot
 * rectangle and the pixel ends of both axes. The series then turn values into pixels through
 * CalcPosValue, so positions hold only for the latest layout. Chart and series point at each
 * other, and SetParentChart is the call that updates both sides.
 */
#include "platform/gui/Chart.h"

#include <algorithm>
#include <cmath>

#include "platform/rtl/Format.h"

// ================================================================ axis

void TChartAxis::SetMinMax(double min, double max)
{
    // From here on CalcAxis takes the given limits instead of the range of the data.
    Automatic = false;
    Minimum = min;
    Maximum = max;
}

// Maps a value linearly to a pixel. With a range of 0 to 10, FStart 200 and FEnd 100, the value
// 2.5 gives 200 - 25 = 175; FEnd may lie below FStart, which is how the left axis grows upwards.
// An empty range gives FStart instead of a division by zero.
int TChartAxis::CalcPosValue(double value) const
{
    if (FMax == FMin) return FStart;
    return FStart + static_cast<int>(std::lround((value - FMin) / (FMax - FMin) * (FEnd - FStart)));
}

// The inverse of CalcPosValue, without rounding: 175 in the same example gives 2.5.
double TChartAxis::CalcPosPoint(int pos) const
{
    if (FEnd == FStart) return FMin;
    return FMin + static_cast<double>(pos - FStart) / (FEnd - FStart) * (FMax - FMin);
}

namespace {

// 1, 2 or 5 times a power of ten, at least raw.
double NiceStep(double raw)
{
    // Written as a negated test so that NaN is caught along with zero and negative values.
    if (!(raw > 0) || !std::isfinite(raw)) return 1;
    const double p = std::pow(10.0, std::floor(std::log10(raw)));
    // For raw 14.3 the power is 10, and 2 is the first factor that reaches it, so the step is 20.
    // The small tolerance keeps a raw value that rounding left just above 2 from jumping to 5.
    for (double m : {1.0, 2.0, 5.0, 10.0})
        if (m * p >= raw * (1 - 1e-9)) return m * p;
    return 10 * p;
}

int DecimalsOf(double step)
{
    if (!(step > 0)) return 0;
    // Decimals down to the step's first digit: 0.5 gives 1, 0.01 gives 2, 20 gives 0. The 1e-9
    // stops a logarithm just above a whole number from adding a decimal.
    return std::max(0, static_cast<int>(std::ceil(-std::log10(step) - 1e-9)));
}

std::string Label(double v, double step)
{
    const int d = DecimalsOf(step);
    // Rounding can leave the zero tick a hair below zero; setting it to 0 keeps a minus sign off
    // its label.
    if (std::fabs(v) < step * 1e-9) v = 0;
    return FloatToStrF(v, ffFixed, 15, d);
}

template <class F>
void ForEachTick(const TChartAxis& a, F f)
{
    const double step = a.CalcIncrement();
    if (!(step > 0)) return;
    // The first multiple of the step inside the range: minimum 3 with step 5 starts at 5. The
    // tolerance keeps a minimum that is itself a multiple.
    const double first = std::ceil(a.CalcMinimum() / step - 1e-9) * step;
    // Each tick is computed from the first one, so rounding errors do not add up. The limit of
    // 1000 bounds the work when a fixed increment is tiny against the range.
    for (int i = 0; i < 1000; ++i) {
        const double v = first + i * step;
        if (v > a.CalcMaximum() + step * 1e-9) break;
        f(v);
    }
}

} // namespace

// ================================================================ series

TChartSeries::TChartSeries(TComponent* AOwner) : TComponent(AOwner) {}

// Leaves the chart's list, so the chart keeps no pointer to a deleted series.
TChartSeries::~TChartSeries() { SetParentChart(nullptr); }

// The three vectors grow together, so one index, the one returned, fits all of them; an empty
// label is stored too.
int TChartSeries::AddXY(double x, double y, const std::string& label)
{
    FX.push_back(x);
    FY.push_back(y);
    FLabels.push_back(label);
    if (FChart) FChart->Invalidate();
    return Count() - 1;
}

void TChartSeries::Clear()
{
    FX.clear();
    FY.clear();
    FLabels.clear();
    if (FChart) FChart->Invalidate();
}

void TChartSeries::SetParentChart(TChart* chart)
{
    if (chart == FChart) return;
    // RemoveSeries and AddSeries only edit the chart's list and do not call back, so there is no
    // recursion. Null detaches the series.
    if (FChart) FChart->RemoveSeries(this);
    FChart = chart;
    if (chart) chart->AddSeries(this);
}

void TChartSeries::DrawPointer(TCanvas& c, int x, int y) const
{
    // The size is a half width: 4 covers x - 4 to x + 4, 9 pixels. The + 1 on right and bottom
    // ends below makes up for the end pixel that the canvas leaves out.
    const int s = PointerSize;
    c.Pen->SetColor(clBlack);
    c.Pen->SetWidth(1);
    c.Pen->SetStyle(psSolid);
    c.Brush->SetColor(SeriesColor);
    switch (PointerStyle) {
    case psCircle: c.Ellipse(x - s, y - s, x + s + 1, y + s + 1); break;
    case psTriangle: c.Polygon({{x - s, y + s}, {x + s, y + s}, {x, y - s}}); break;
    case psDownTriangle: c.Polygon({{x - s, y - s}, {x + s, y - s}, {x, y + s}}); break;
    case psDiamond: c.Polygon({{x, y - s}, {x + s, y}, {x, y + s}, {x - s, y}}); break;
    case psCross:
        // A cross has no area to fill, so the pen carries the series colour.
        c.Pen->SetColor(SeriesColor);
        c.MoveTo(x - s, y);
        c.LineTo(x + s + 1, y);
        c.MoveTo(x, y - s);
        c.LineTo(x, y + s + 1);
        break;
    case psDiagCross:
        c.Pen->SetColor(SeriesColor);
        c.MoveTo(x - s, y - s);
        c.LineTo(x + s + 1, y + s + 1);
        c.MoveTo(x - s, y + s);
        c.LineTo(x + s + 1, y - s - 1);
        break;
    default: c.Rectangle(x - s, y - s, x + s + 1, y + s + 1); break;
    }
}

void TChartSeries::Draw(TCanvas& c, const TChart& chart) const
{
    if (!PointerVisible) return;
    for (int i = 0; i < Count(); ++i)
        DrawPointer(c, chart.BottomAxis.CalcPosValue(XValue(i)), chart.LeftAxis.CalcPosValue(YValue(i)));
}

void TLineSeries::Draw(TCanvas& c, const TChart& chart) const
{
    c.Pen->SetColor(SeriesColor);
    c.Pen->SetWidth(LineWidth);
    c.Pen->SetStyle(LineStyle);
    for (int i = 0; i < Count(); ++i) {
        const int x = chart.BottomAxis.CalcPosValue(XValue(i)), y = chart.LeftAxis.CalcPosValue(YValue(i));
        if (i == 0) c.MoveTo(x, y);
        else c.LineTo(x, y);
    }
    // LineTo leaves out its end pixel, so one more step to the right completes the line; it also
    // gives a series with a single point something to show.
    if (Count() > 0) {
        // The end point of the last segment.
        const TPoint p = c.GetPenPos();
        c.LineTo(p.X + 1, p.Y);
    }
    // Pointers come after the line so that they lie on top of it.
    TChartSeries::Draw(c, chart);
}

// ================================================================ chart

TChart::TChart(TComponent* AOwner) : TCustomControl(AOwner)
{
    FColor = clBtnFace;
    FParentColor = false;
    FWidth = 400;
    FHeight = 250;
    LeftAxis.FVertical = true;
}

TChart::~TChart()
{
    Destroying();
    // Loops over a copy, because each SetParentChart(nullptr) erases the series from FSeries.
    for (TChartSeries* s : std::vector<TChartSeries*>(FSeries)) s->SetParentChart(nullptr);
}

void TChart::AddSeries(TChartSeries* s)
{
    // A series entered twice would be drawn twice and get two legend rows.
    if (std::find(FSeries.begin(), FSeries.end(), s) == FSeries.end()) FSeries.push_back(s);
    Invalidate();
}

void TChart::RemoveSeries(TChartSeries* s)
{
    FSeries.erase(std::remove(FSeries.begin(), FSeries.end(), s), FSeries.end());
    Invalidate();
}

void TChart::CalcAxis(TChartAxis& a, bool vertical)
{
    double lo = 0, hi = 0;
    bool any = false;
    for (TChartSeries* s : FSeries) {
        if (!s->Active) continue;
        for (int i = 0; i < s->Count(); ++i) {
            const double v = vertical ? s->YValue(i) : s->XValue(i);
            // NaN and infinite values would spoil the range, so they do not count.
            if (!std::isfinite(v)) continue;
            if (!any) lo = hi = v;
            lo = std::min(lo, v);
            hi = std::max(hi, v);
            any = true;
        }
    }
    if (!a.Automatic) {
        lo = a.Minimum;
        hi = a.Maximum;
    } else if (!any) {
        lo = 0;
        hi = 1;
    }
    // A range without width is opened by 1 on both sides: if all values are 5, the axis runs from
    // 4 to 6.
    if (!(hi > lo)) {
        lo -= 1;
        hi += 1;
    }
    a.FMin = lo;
    a.FMax = hi;
}

// The order matters: the plot height decides the left step, that step the label width, the labels
// the plot width, and the width the bottom step.
void TChart::CalcLayout(TCanvas& c)
{
    c.Font->Assign(*Font);
    const int th = c.TextHeight("Wy");
    CalcAxis(LeftAxis, true);
    CalcAxis(BottomAxis, false);
    int top = 6;
    if (!Title.empty()) top += static_cast<int>(Title.size()) * th + 4;
    // Legend on the right.
    int legendW = 0;
    int legendRows = 0;
    if (LegendVisible) {
        for (TChartSeries* s : FSeries) {
            if (!s->Active || !s->ShowInLegend) continue;
            legendW = std::max(legendW, c.TextWidth(s->Title));
            ++legendRows;
        }
        // Room for the colour box and margins: Paint starts the text at 26, which leaves 8 pixels
        // after the longest title.
        if (legendRows) legendW += 34;
    }
    const int right = legendRows ? legendW + 12 : 12;
    int bottom = th + 10;
    if (!BottomAxis.Title.empty()) bottom += th + 4;
    const int plotH = std::max(FHeight - top - bottom, 10);
    // Aims at one tick per two text heights. A plot 200 high with text of 13 allows 7 intervals;
    // for a range of 100 that is 14.3 each, which NiceStep makes 20.
    LeftAxis.FStep = LeftAxis.Increment > 0 ? LeftAxis.Increment
                                            : NiceStep((LeftAxis.FMax - LeftAxis.FMin) / std::max(plotH / (2 * th), 1));
    int labelW = 0;
    ForEachTick(LeftAxis, [&](double v) { labelW = std::max(labelW, c.TextWidth(Label(v, LeftAxis.FStep))); });
    int left = labelW + 10;
    if (!LeftAxis.Title.empty()) left += th + 4;
    const int plotW = std::max(FWidth - left - right, 10);
    // The bottom step is not known yet, so the room per label is estimated from both range ends
    // without decimals, plus 20 pixels.
    const int sample = std::max(c.TextWidth(Label(BottomAxis.FMax, 1)), c.TextWidth(Label(BottomAxis.FMin, 1))) + 20;
    BottomAxis.FStep = BottomAxis.Increment > 0
                           ? BottomAxis.Increment
                           : NiceStep((BottomAxis.FMax - BottomAxis.FMin) / std::max(plotW / sample, 1));
    FChartRect = Rect(left, top, left + plotW, top + plotH);
    BottomAxis.FStart = FChartRect.Left;
    // The rectangle's right and bottom edges lie outside it, so the last usable pixel is one less.
    BottomAxis.FEnd = FChartRect.Right - 1;
    LeftAxis.FStart = FChartRect.Bottom - 1;
    LeftAxis.FEnd = FChartRect.Top;
    // An empty rectangle tells Paint to draw no legend.
    FLegendRect = legendRows ? Bounds(FChartRect.Right + 8, top, legendW, legendRows * (th + 2) + 6) : TRect{};
}

void TChart::Paint()
{
    TCanvas& c = *Canvas();
    // Has to come first: everything below uses the rectangles, steps and ranges it sets.
    CalcLayout(c);
    const int th = c.TextHeight("Wy");
    c.Brush->SetColor(GetColor());
    c.FillRect(GetClientRect());
    c.Font->Assign(*Font);
    c.Brush->SetStyle(bsClear);
    int y = 6;
    for (const std::string& line : Title) {
        c.TextOut((FWidth - c.TextWidth(line)) / 2, y, line);
        y += th;
    }
    // Plot area and grid.
    c.Brush->SetColor(BackColor);
    c.Pen->SetColor(clBlack);
    c.Pen->SetStyle(psSolid);
    c.Pen->SetWidth(1);
    // The frame lies one pixel outside the plot area, so it covers no data at the edge.
    c.Rectangle(FChartRect.Left - 1, FChartRect.Top - 1, FChartRect.Right + 1, FChartRect.Bottom + 1);
    c.Brush->SetStyle(bsClear);
    if (BottomAxis.Visible) {
        ForEachTick(BottomAxis, [&](double v) {
            const int x = BottomAxis.CalcPosValue(v);
            if (BottomAxis.Grid) {
                c.Pen->SetColor(clGray);
                c.Pen->SetStyle(psDot);
                c.MoveTo(x, FChartRect.Top);
                c.LineTo(x, FChartRect.Bottom);
            }
            // The grid line changed the pen, so the tick mark needs it set back each time.
            c.Pen->SetColor(clBlack);
            c.Pen->SetStyle(psSolid);
            c.MoveTo(x, FChartRect.Bottom);
            c.LineTo(x, FChartRect.Bottom + 4);
            const std::string s = Label(v, BottomAxis.FStep);
            c.TextOut(x - c.TextWidth(s) / 2, FChartRect.Bottom + 5, s);
        });
        if (!BottomAxis.Title.empty())
            c.TextOut(FChartRect.Left + (FChartRect.Width() - c.TextWidth(BottomAxis.Title)) / 2,
                      FChartRect.Bottom + 7 + th, BottomAxis.Title);
    }
    if (LeftAxis.Visible) {
        ForEachTick(LeftAxis, [&](double v) {
            const int yy = LeftAxis.CalcPosValue(v);
            if (LeftAxis.Grid) {
                c.Pen->SetColor(clGray);
                c.Pen->SetStyle(psDot);
                c.MoveTo(FChartRect.Left, yy);
                c.LineTo(FChartRect.Right, yy);
            }
            c.Pen->SetColor(clBlack);
            c.Pen->SetStyle(psSolid);
            c.MoveTo(FChartRect.Left - 4, yy);
            c.LineTo(FChartRect.Left, yy);
            const std::string s = Label(v, LeftAxis.FStep);
            // Right-aligned to end 6 pixels before the plot, and centred on the tick's height.
            c.TextOut(FChartRect.Left - 6 - c.TextWidth(s), yy - th / 2, s);
        });
        if (!LeftAxis.Title.empty()) {
            const int saved = c.SaveState();
            // The orientation is in tenths of a degree: 900 turns the text to read upwards. The
            // saved state brings the level font back.
            c.Font->SetOrientation(900);
            // Turned text runs up from its starting point, so it starts half its length below the
            // middle of the plot.
            c.TextOut(2, FChartRect.Top + (FChartRect.Height() + c.TextWidth(LeftAxis.Title)) / 2, LeftAxis.Title);
            c.RestoreState(saved);
        }
    }
    // Series inside the plot area.
    const int saved = c.SaveState();
    // With fixed limits, points can fall outside the plot; the clip keeps them off labels and
    // legend.
    c.IntersectClipRect(FChartRect);
    for (TChartSeries* s : FSeries)
        if (s->Active) s->Draw(c, *this);
    c.RestoreState(saved);
    // Legend.
    if (!IsRectEmpty(FLegendRect)) {
        c.Pen->SetColor(clBlack);
        c.Pen->SetStyle(psSolid);
        c.Pen->SetWidth(1);
        c.Brush->SetColor(clWhite);
        c.Rectangle(FLegendRect);
        int ly = FLegendRect.Top + 3;
        for (TChartSeries* s : FSeries) {
            // Must be the same test as in CalcLayout, or the rows would not fit the box measured
            // there.
            if (!s->Active || !s->ShowInLegend) continue;
            c.Brush->SetColor(s->SeriesColor);
            c.Pen->SetColor(clBlack);
            c.Rectangle(FLegendRect.Left + 4, ly + th / 2 - 4, FLegendRect.Left + 20, ly + th / 2 + 4);
            // Otherwise the title would get a background in the series colour.
            c.Brush->SetStyle(bsClear);
            c.TextOut(FLegendRect.Left + 26, ly, s->Title);
            ly += th + 2;
        }
    }
}
