// Figures of the DXF writer that the equipment symbols use: rectangles by two corners, closed
// polylines and quarter ellipses.
#include <cmath>
#include <numbers>

#include "drawing16/DXFCanvas.h"

void TDXFCanvas::Rectangle(const std::string& layer, double x1, double y1, double x2, double y2)
{
    RectangleRel(layer, x1, y1, x2 - x1, y2 - y1);
}

void TDXFCanvas::ClosedPolyline(const std::string& layer, const std::vector<std::pair<double, double>>& points)
{
    std::vector<std::pair<double, double>> ring = points;
    if (!ring.empty()) ring.push_back(ring.front());
    Polyline(layer, ring, false);
}

void TDXFCanvas::QuarterArc(const std::string& layer, double x1, double y1, double x2, double y2, double x3,
                            double y3, double x4, double y4)
{
    const double cx = (x1 + x2) / 2, cy = (y1 + y2) / 2;
    const double rx = std::fabs(x2 - x1) / 2, ry = std::fabs(y2 - y1) / 2;
    // The quarter lies on the side of the first point's x and the second's y, unless the first
    // point stands on the centre line.
    const bool byFirst = std::fabs(x3 - cx) >= 1;
    const bool right = byFirst ? x3 > cx : x4 > cx;
    const bool below = byFirst ? y4 > cy : y3 > cy;
    const double sx = right ? 1 : -1, sy = below ? 1 : -1;
    const bool rising = right == below;
    std::vector<std::pair<double, double>> points;
    for (int i = 0; i <= 18; ++i) {
        const double degrees = rising ? 5.0 * i : 90 - 5.0 * i;
        const double a = degrees * std::numbers::pi / 180;
        points.emplace_back(cx + sx * rx * std::cos(a), cy + sy * ry * std::sin(a));
    }
    Polyline(layer, points, false);
}
