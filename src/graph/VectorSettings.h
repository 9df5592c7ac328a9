#pragma once
// Colour settings of the picture being drawn by the vector engine, and the plane tests its
// clipping uses.
#include <cstdint>

#include "platform/gui/Graphics.h"

// Colour mode of the current picture: 2 grey by luminance, 3 standard colours to fixed greys,
// 4 black and white, 5 GrayedColor, 6 the picture shade, 7 the custom colour with white fills,
// 8 the custom colour everywhere; any other value keeps the colours.
extern uint8_t VectorColourMode;
// Fills of the current picture are drawn (otherwise its shapes are hollow).
extern bool VectorPictureFills;
extern TColor VectorCustomColour;
// Whether the straight line through (x0, y0) with direction (dx, dy) crosses the rectangle:
// where it meets the rectangle's left or right edge lies inside it (for an upright line, its x
// lies between the edges).
bool LineCrossesRect(double x0, double y0, double dx, const TRect& rect, double dy);
// Whether the point lies in the rectangle given by two corners in any order (edges included).
bool PointInRect(double x, double y, double left, double bottom, double right, double top);
// Whether two rectangles, each given by two corners in any order, overlap (touching counts).
bool RectsOverlap(double left1, double bottom1, double right1, double top1, double left2, double bottom2,
                  double right2, double top2);

// The box of the points added since it was cleared.
class TUpdateRegion {
public:
    TUpdateRegion() { Clear(); }
    int32_t MinX, MinY, MaxX, MaxY;
    // The least corner at the integer maximum and the greatest just above the empty marker, so
    // that the first point added sets both.
    void Clear();
    void AddPoint(int32_t x, int32_t y);
    bool IsEmpty() const { return MinX > MaxX || MinY > MaxY; }
};
