#pragma once
// Colour settings of the picture being drawn by the vector engine, and the box of an update.
#include <cstdint>

#include "foundation/GlobalDrawConfig.h"
#include "foundation/PlaneGeometry.h"
#include "graph/Units.h"
#include "platform/gui/Graphics.h"

class TDrawWnd;
class TVectPicture;
// The box of the points added since it was cleared.
class TUpdateRegion {
public:
    explicit TUpdateRegion(bool erase = true) : Erase(erase) { Clear(); }
    // Whether the background is erased where the region is repainted.
    bool Erase;
    int32_t MinX, MinY, MaxX, MaxY;
    // The least corner at the integer maximum and the greatest just above the empty marker, so
    // that the first point added sets both.
    void Clear();
    void AddPoint(int32_t x, int32_t y);
    // Both corners, in any order, widened by the margin on every side.
    void AddRect(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t margin);
    void AddRegion(const TUpdateRegion* region);
    bool IsEmpty() const { return MinX > MaxX || MinY > MaxY; }
    // The box repainted in every window of the picture, unless the picture holds its updates.
    void InvalidateWindows(TVectPicture* Picture);
    // The box (grown by 9 units first, so each further window sees it wider once more) and 5
    // pixels around it invalidated in the window, which repaints at once. Nothing for a box
    // without width or height or while the window's picture holds its painting back.
    void InvalidateInWindow(TDrawWnd* Window);
};

// The region a batch of the picture collects erasures into instead of repainting each object;
// nil outside such a batch.
extern TUpdateRegion* EngineUpdateRegion;
