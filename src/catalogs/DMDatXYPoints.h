#pragma once
// Editable point tables: a plain table of X, Y and a label; a table bound to a spline, which it
// rebuilds in place whenever a point changes and draws on a chart; the same table with the flow
// and head captions of pump curves; and the chart form that shows such a table's points and
// curve.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/LinesItem.h"
#include "platform/gui/Forms.h"
#include "platform/rtl/Classes.h"

class TChartSeries;
class TCubicSplineInterpolationEngine;
class TCustomJwField;
class TDBTabData;
class TJwChart;
class TJwDBRecord;
class TLineSeries;
class TPointSeries;

class TXYPoint : public TLinesItem {
public:
    TXYPoint() = default;
    TXYPoint(double AX, double AY, std::string ALabel = {}) : X(AX), Y(AY), XYLabel(std::move(ALabel)) {}
    bool IsEmpty() const override;
    double X = EmptyReal;
    double Y = EmptyReal;
    std::string XYLabel;
};

class TDM_DatXYPoints : public TComponent {
public:
    explicit TDM_DatXYPoints(TComponent* AOwner);
    ~TDM_DatXYPoints() override;
    TDM_DatXYPoints(const TDM_DatXYPoints&) = delete;
    TDM_DatXYPoints& operator=(const TDM_DatXYPoints&) = delete;

    // Frees every point; with Refresh the table recounts and repaints.
    void ClearPoints(bool Refresh);
    int32_t PointCount() const { return static_cast<int32_t>(Points.size()); }
    TXYPoint* Point(int32_t Row) const;
    // By X, then by Y, ascending (-1, 0, 1).
    static int32_t ComparePoints(const TXYPoint& A, const TXYPoint& B);

    TJwDBRecord* R_XYPoint = nullptr;
    TCustomJwField* PF_X = nullptr;
    TCustomJwField* PF_Y = nullptr;
    TCustomJwField* PF_XYLabel = nullptr;
    TDBTabData* TD_R_XYPoints = nullptr;
    // In the order the rows were made.
    std::vector<std::unique_ptr<TXYPoint>> Points;

protected:
    // A blank point at Row; refused while X is read-only.
    virtual void InsertRow(int32_t Row, bool& IsOk);
    virtual void DeleteRow(int32_t Row, bool& IsOk);
};

class TDM_DatXYSplinePoints : public TDM_DatXYPoints {
public:
    explicit TDM_DatXYSplinePoints(TComponent* AOwner);
    ~TDM_DatXYSplinePoints() override;

    // The bound spline; without one, a spline of the module's own built from the table.
    TCubicSplineInterpolationEngine* GetEngine();
    // Shows the spline's points in the table (none: an empty table) and redraws the chart.
    void SetEngine(TCubicSplineInterpolationEngine* Engine);
    // Writes the points that have both X and Y into the spline, in table order, with natural
    // ends, and redraws the chart.
    void RebuildSpline();
    // The point series gets the spline's points; the line series a+1 samples of the curve,
    // a = the chart's width / 5 (at least 1).
    void RedrawChart();

    // The chart's series, set by the chart form (not owned).
    TChartSeries* PointSeries = nullptr;
    TChartSeries* LineSeries = nullptr;

protected:
    void DeleteRow(int32_t Row, bool& IsOk) override;

private:
    TCubicSplineInterpolationEngine* FEngine = nullptr;
    std::unique_ptr<TCubicSplineInterpolationEngine> FOwnEngine;
};

// Flow and head captions; the points of the pump curve on show in the pump catalog.
class TDM_DatXYPumpSplinePoints : public TDM_DatXYSplinePoints {
public:
    explicit TDM_DatXYPumpSplinePoints(TComponent* AOwner);
    ~TDM_DatXYPumpSplinePoints() override;
};

// The program's pump curve points module; nil while none exists. One is made at start-up; a
// module made later serves while it lives.
extern TDM_DatXYPumpSplinePoints* DM_DatXYPumpSplinePoints;
void CreateXYPumpSplinePointsDataModule();
void FreeXYPumpSplinePointsDataModule();

// A borderless form with the chart of a spline points module: its points and its curve.
class TF_DatXYSplinePoints : public TForm {
public:
    TF_DatXYSplinePoints(TComponent* AOwner, TDM_DatXYSplinePoints* Module);
    ~TF_DatXYSplinePoints() override;

    TJwChart* Chart = nullptr;
    TPointSeries* PointsSeries = nullptr;
    TLineSeries* SplineSeries = nullptr;

private:
    void FormCreate();
    void FormDestroy();
    TDM_DatXYSplinePoints* FModule;
    TChartSeries* FSavedPointSeries = nullptr;
    TChartSeries* FSavedLineSeries = nullptr;
};
