#include "graph/VectorSettings.h"

#include <algorithm>
#include <climits>

#include "foundation/EmptyValues.h"

bool DrawPictureFills = true;
TColor DrawMonoColor = clBlack;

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

void TUpdateRegion::AddRect(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t margin)
{
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    if (margin != 0) {
        x1 = CheckedIntSub(x1, margin);
        y1 = CheckedIntSub(y1, margin);
        x2 = CheckedIntAdd(x2, margin);
        y2 = CheckedIntAdd(y2, margin);
    }
    AddPoint(x1, y1);
    AddPoint(x2, y2);
}

void TUpdateRegion::AddRegion(const TUpdateRegion* region)
{
    if (region) AddRect(region->MinX, region->MinY, region->MaxX, region->MaxY, 0);
}
