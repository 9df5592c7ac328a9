/*
 * Gathers the area touched by drawing changes into one bounding rectangle and has windows repaint
 * just that part. Clear empties the region, the Add functions widen it, and InvalidateWindows
 * passes it to each drawing window unless the picture is update-locked.
 */
#include "graph/VectorSettings.h"

#include <algorithm>
#include <climits>

#include "foundation/EmptyValues.h"
#include "graph/DrawWnd.h"
#include "graph/VectPicture.h"

TUpdateRegion* EngineUpdateRegion = nullptr;

void TUpdateRegion::Clear()
{
    // With the minimum at INT32_MAX the first point replaces it, and a region without points fails
    // the size test in InvalidateInWindow.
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
    // Corners are sorted first so that the margin grows outwards: 30 and 10 with margin 2 give 8
    // to 32.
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

void TUpdateRegion::InvalidateWindows(TVectPicture* Picture)
{
    if (!Picture || Picture->IsUpdateLocked()) return;
    for (TObject* w : std::vector<TObject*>(Picture->Windows()))
        if (auto* window = dynamic_cast<TDrawWnd*>(w)) InvalidateInWindow(window);
}

void TUpdateRegion::InvalidateInWindow(TDrawWnd* Window)
{
    if (!Window || MinX >= MaxX || MinY >= MaxY) return;
    if (TVectPicture* picture = Window->GetPicture(); picture && picture->BatchPaint) return;
    MinX = CheckedIntSub(MinX, 9);
    MinY = CheckedIntSub(MinY, 9);
    MaxX = CheckedIntAdd(MaxX, 9);
    MaxY = CheckedIntAdd(MaxY, 9);
    if (!Window->Showing()) return;
    const TPoint a = Window->DrawingToClient({MinX, MinY}), b = Window->DrawingToClient({MaxX, MaxY});
    // These 5 units are added after conversion, so they do not depend on the window's scale.
    Window->InvalidateRect(TRect{a.X - 5, a.Y - 5, b.X + 5, b.Y + 5});
    Window->Update();
}
