// The chart lays out its axes from the data and draws the series where the axes put them;
// outlines on the screen toggle as XOR drawing does.
#include <gtest/gtest.h>

#include "platform/gui/Chart.h"
#include "platform/gui/Overlay.h"

TEST(Chart, AxesSpanTheDataAndSeriesAreDrawnAtTheirPositions)
{
    TChart chart(nullptr);
    chart.SetBounds(0, 0, 400, 250);
    chart.LegendVisible = false;
    TLineSeries line(nullptr);
    line.SeriesColor = clRed;
    line.AddXY(0, 10);
    line.AddXY(50, 30);
    line.AddXY(100, 20);
    line.SetParentChart(&chart);
    TPointSeries points(nullptr);
    points.SeriesColor = clBlue;
    points.AddXY(25, 15);
    points.SetParentChart(&chart);

    TBitmap shot;
    chart.PaintTo(shot);
    EXPECT_DOUBLE_EQ(chart.BottomAxis.CalcMinimum(), 0);
    EXPECT_DOUBLE_EQ(chart.BottomAxis.CalcMaximum(), 100);
    EXPECT_DOUBLE_EQ(chart.LeftAxis.CalcMinimum(), 10);
    EXPECT_DOUBLE_EQ(chart.LeftAxis.CalcMaximum(), 30);
    const TRect r = chart.ChartRect();
    EXPECT_EQ(chart.BottomAxis.CalcPosValue(0), r.Left);
    EXPECT_EQ(chart.BottomAxis.CalcPosValue(100), r.Right - 1);
    EXPECT_EQ(chart.LeftAxis.CalcPosValue(10), r.Bottom - 1);
    EXPECT_EQ(chart.LeftAxis.CalcPosValue(30), r.Top);
    EXPECT_NEAR(chart.BottomAxis.CalcPosPoint(chart.BottomAxis.CalcPosValue(37)), 37, 0.5);

    // Points of the line and the mark of the point series.
    EXPECT_EQ(shot.GetPixel(chart.BottomAxis.CalcPosValue(50), chart.LeftAxis.CalcPosValue(30)), clRed);
    EXPECT_EQ(shot.GetPixel(chart.BottomAxis.CalcPosValue(100), chart.LeftAxis.CalcPosValue(20)), clRed);
    EXPECT_EQ(shot.GetPixel(chart.BottomAxis.CalcPosValue(25), chart.LeftAxis.CalcPosValue(15)), clBlue);

    chart.LeftAxis.SetMinMax(0, 100);
    chart.PaintTo(shot);
    EXPECT_DOUBLE_EQ(chart.LeftAxis.CalcMaximum(), 100);
    points.SetParentChart(nullptr);
    EXPECT_EQ(chart.SeriesCount(), 1);
}

TEST(Overlay, DrawingAnOutlineTwiceRemovesIt)
{
    ScreenXorRect(Rect(10, 10, 100, 50), 1);
    ScreenXorRect(Rect(20, 20, 60, 60), 3);
    ASSERT_EQ(ScreenOutlines().size(), 2u);
    ScreenXorRect(Rect(10, 10, 100, 50), 1);
    ASSERT_EQ(ScreenOutlines().size(), 1u);
    EXPECT_EQ(ScreenOutlines()[0].Rect, Rect(20, 20, 60, 60));
    ClearScreenOutlines();
    EXPECT_TRUE(ScreenOutlines().empty());
}
