#include "graph/VectorSettings.h"

#include <algorithm>
#include <climits>

#include "foundation/EmptyValues.h"

uint8_t VectorColourMode = 1;
bool VectorPictureFills = true;
TColor VectorCustomColour = clBlack;

bool PointInRect(double x, double y, double left, double bottom, double right, double top)
{
    return x >= std::min(left, right) && x <= std::max(left, right) && y >= std::min(bottom, top) &&
           y <= std::max(bottom, top);
}

bool RectsOverlap(double left1, double bottom1, double right1, double top1, double left2, double bottom2,
                  double right2, double top2)
{
    return std::max(left1, right1) >= std::min(left2, right2) && std::max(left2, right2) >= std::min(left1, right1) &&
           std::max(bottom1, top1) >= std::min(bottom2, top2) && std::max(bottom2, top2) >= std::min(bottom1, top1);
}

bool LineCrossesRect(double x0, double y0, double dx, const TRect& rect, double dy)
{
    const double left = std::min(rect.Left, rect.Right), right = std::max(rect.Left, rect.Right);
    const double top = std::min(rect.Top, rect.Bottom), bottom = std::max(rect.Top, rect.Bottom);
    if (dx == 0) return dy != 0 && x0 >= left && x0 <= right;
    // Where the line meets the two upright edges; it crosses when the span between them meets
    // the rectangle's height.
    const double ya = y0 + (left - x0) * dy / dx, yb = y0 + (right - x0) * dy / dx;
    return std::max(ya, yb) >= top && std::min(ya, yb) <= bottom;
}

void TUpdateRegion::Clear()
{
    MinX = MinY = INT32_MAX;
    MaxX = MaxY = EmptyInt + 1;
}

void TUpdateRegion::AddPoint(int32_t x, int32_t y)
{
    MinX = std::min(MinX, x);
    MinY = std::min(MinY, y);
    MaxX = std::max(MaxX, x);
    MaxY = std::max(MaxY, y);
}
