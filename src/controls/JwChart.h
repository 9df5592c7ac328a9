#pragma once
// The program's chart: the platform's chart with a paint event for drawing on top of it.
#include "controls/JwControls.h"
#include "platform/gui/Chart.h"

class TJwChart : public TChart {
public:
    using TChart::TChart;
    // Called after the whole chart is drawn, with the chart's canvas and client rectangle.
    TJwPaintEvent OnPaint;

protected:
    void Paint() override;
};
