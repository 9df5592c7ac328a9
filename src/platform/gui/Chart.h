#pragma once
// A chart control: a plot area with a left and a bottom axis, line and point series, a title
// and a legend, drawn on the control's canvas.
#include <memory>
#include <string>
#include <vector>

#include "platform/gui/Controls.h"

class TChart;

class TChartAxis {
public:
    bool Automatic = true;
    double Minimum = 0;
    double Maximum = 0;
    // Distance between labels; 0 chooses one of 1, 2 or 5 times a power of ten.
    double Increment = 0;
    bool Visible = true;
    bool Grid = true;
    std::string Title;
    // The range in use and the pixels it spans (set when the chart paints).
    double CalcMinimum() const { return FMin; }
    double CalcMaximum() const { return FMax; }
    double CalcIncrement() const { return FStep; }
    int IStartPos() const { return FStart; }
    int IEndPos() const { return FEnd; }
    // Pixel of a value and value of a pixel (the left axis grows upwards).
    int CalcPosValue(double value) const;
    double CalcPosPoint(int pos) const;
    void SetMinMax(double min, double max);

private:
    friend class TChart;
    bool FVertical = false;
    double FMin = 0, FMax = 1, FStep = 0.2;
    int FStart = 0, FEnd = 1;
};

enum TSeriesPointerStyle { psRectangle, psCircle, psTriangle, psDownTriangle, psCross, psDiagCross, psDiamond };

class TChartSeries : public TComponent {
public:
    explicit TChartSeries(TComponent* AOwner);
    ~TChartSeries() override;

    std::string Title;
    TColor SeriesColor = clRed;
    bool Active = true;
    bool ShowInLegend = true;
    // Marks on the points.
    bool PointerVisible = false;
    TSeriesPointerStyle PointerStyle = psRectangle;
    int PointerSize = 3;

    int AddXY(double x, double y, const std::string& label = {});
    void Clear();
    int Count() const { return static_cast<int>(FX.size()); }
    double XValue(int i) const { return FX.at(static_cast<size_t>(i)); }
    double YValue(int i) const { return FY.at(static_cast<size_t>(i)); }
    const std::string& Label(int i) const { return FLabels.at(static_cast<size_t>(i)); }

    TChart* GetParentChart() const { return FChart; }
    // Joins the chart (nullptr leaves it).
    void SetParentChart(TChart* chart);
    virtual void Draw(TCanvas& canvas, const TChart& chart) const;

protected:
    void DrawPointer(TCanvas& canvas, int x, int y) const;

private:
    std::vector<double> FX, FY;
    std::vector<std::string> FLabels;
    TChart* FChart = nullptr;
};

class TLineSeries : public TChartSeries {
public:
    using TChartSeries::TChartSeries;
    int LineWidth = 1;
    TPenStyle LineStyle = psSolid;
    void Draw(TCanvas& canvas, const TChart& chart) const override;
};

class TPointSeries : public TChartSeries {
public:
    explicit TPointSeries(TComponent* AOwner) : TChartSeries(AOwner) { PointerVisible = true; }
};

class TChart : public TCustomControl {
public:
    explicit TChart(TComponent* AOwner);
    ~TChart() override;

    std::vector<std::string> Title;
    TChartAxis LeftAxis;
    TChartAxis BottomAxis;
    bool LegendVisible = true;
    TColor BackColor = clWhite;

    int SeriesCount() const { return static_cast<int>(FSeries.size()); }
    TChartSeries* Series(int i) const { return FSeries.at(static_cast<size_t>(i)); }
    // The plot area of the last paint (client coordinates).
    TRect ChartRect() const { return FChartRect; }
    // Lays the chart out for the current size and data (painting does it as well).
    void CalcLayout(TCanvas& canvas);

    // Internal: series join and leave.
    void AddSeries(TChartSeries* s);
    void RemoveSeries(TChartSeries* s);

protected:
    void Paint() override;

private:
    void CalcAxis(TChartAxis& axis, bool vertical);
    std::vector<TChartSeries*> FSeries;
    TRect FChartRect;
    TRect FLegendRect;
};
