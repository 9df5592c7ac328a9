// Curved and filled shapes of the DXF writer: R12 has no ellipse entity, so ellipses and arcs
// go out as polylines and their fills as fans of solids.
#include <array>
#include <cmath>
#include <numbers>

#include "drawing16/Basgrobj.h"
#include "drawing16/DXFCanvas.h"
#include "foundation/Real48.h"

namespace {
using TDxfPoints = std::vector<std::pair<double, double>>;

// Chords of a whole ellipse; a quarter gets a quarter of them.
constexpr int DxfEllipseChords = 72;

// The ellipse's parameter of the ray from the centre through (x, y), counter-clockwise on
// screen (Y downward).
double DxfRayAngle(double cx, double cy, double rx, double ry, double x, double y)
{
    return std::atan2(-(y - cy) / (ry != 0 ? ry : 1), (x - cx) / (rx != 0 ? rx : 1));
}

TDxfPoints DxfEllipsePoints(double cx, double cy, double rx, double ry, double from, double sweep)
{
    const int n = std::max(2, static_cast<int>(std::ceil(DxfEllipseChords * sweep / (2 * std::numbers::pi))));
    TDxfPoints points;
    for (int i = 0; i <= n; ++i) {
        const double t = from + sweep * i / n;
        points.emplace_back(cx + rx * std::cos(t), cy - ry * std::sin(t));
    }
    return points;
}

// The points of an ellipse every 5 degrees, quarter by quarter (lower right, lower left, upper
// left, upper right in the drawing's orientation, 19 points each), as the older program worked
// them: each quarter point from the tangent of its angle, every value kept at the 48-bit real's
// precision. Where two quarters meet the point comes twice.
TDxfPoints DxfQuarterEllipsePoints(double cx, double cy, double a, double b)
{
    std::array<std::pair<double, double>, 19> quarter;
    for (int i = 0; i <= 18; ++i) {
        const int degrees = 5 * i;
        double u = 0, v = b;
        if (degrees != 90) {
            const double t = RoundToReal48(degrees * std::numbers::pi / 180);
            const double tangent = RoundToReal48(std::tan(t));
            const double secant = std::sqrt(1 + tangent * tangent);
            u = RoundToReal48(a / secant);
            // u / a is the cosine; a flat ellipse (a = 0) takes it from the secant.
            const double ratio = a != 0 ? u / a : 1 / secant;
            v = RoundToReal48(std::sqrt(std::fabs(b * b * (1 - ratio * ratio))));
        }
        quarter[static_cast<size_t>(i)] = {u, v};
    }
    TDxfPoints points;
    const auto add = [&](double u, double v) { points.emplace_back(RoundToReal48(cx + u), RoundToReal48(cy + v)); };
    for (int i = 0; i <= 18; ++i) add(quarter[i].first, quarter[i].second);
    for (int i = 18; i >= 0; --i) add(-quarter[i].first, quarter[i].second);
    for (int i = 0; i <= 18; ++i) add(-quarter[i].first, -quarter[i].second);
    for (int i = 18; i >= 0; --i) add(quarter[i].first, -quarter[i].second);
    return points;
}

// A POLYLINE entity of the flag (group 70), its VERTEX entities and the SEQEND, through the
// writer's group routine; the SEQEND names the layer again when asked to.
template <class TGroupWriter>
void DxfWritePolyline(TGroupWriter&& group, const std::string& name, const TDxfPoints& points, const char* flag,
                      bool layerAfterEnd)
{
    group(0, "POLYLINE");
    group(8, name);
    group(66, "1");
    group(10, "0.0");
    group(20, "0.0");
    group(30, "0.0");
    group(70, flag);
    for (const auto& [x, y] : points) {
        group(0, "VERTEX");
        group(8, name);
        group(10, DXFReal(x));
        group(20, DXFReal(-y));
        group(30, "0.0");
    }
    group(0, "SEQEND");
    if (layerAfterEnd) group(8, name);
}

TDxfPoints DxfArcPoints(double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4,
                        double& cx, double& cy)
{
    cx = (x1 + x2) / 2;
    cy = (y1 + y2) / 2;
    const double rx = std::fabs(x2 - x1) / 2, ry = std::fabs(y2 - y1) / 2;
    const double from = DxfRayAngle(cx, cy, rx, ry, x3, y3);
    double sweep = DxfRayAngle(cx, cy, rx, ry, x4, y4) - from;
    while (sweep <= 0) sweep += 2 * std::numbers::pi;
    return DxfEllipsePoints(cx, cy, rx, ry, from, sweep);
}
} // namespace

void TDXFCanvas::Polyline(const std::string& layer, const TDxfPoints& points, bool closed)
{
    DxfWritePolyline([this](int code, const std::string& value) { WriteGroup(code, value); },
                     DXFName(GetLayerDisplayName(layer)), points, closed ? "1" : "0", true);
}

void TDXFCanvas::OpenPolyline(const std::string& layer, const TDxfPoints& points) { Polyline(layer, points, false); }

void TDXFCanvas::Fan(const std::string& layer, double cx, double cy, const TDxfPoints& points)
{
    for (size_t i = 1; i < points.size(); ++i)
        Solid(layer, cx, cy, points[i - 1].first, points[i - 1].second, points[i].first, points[i].second,
              points[i].first, points[i].second);
}

void TDXFCanvas::Ellipse(const std::string& layer, double cx, double cy, double rx, double ry)
{
    if (rx == ry) {
        Circle(layer, cx, cy, rx);
        return;
    }
    // A curve-fit polyline (flag 2) that closes by its last point, not by the closing flag.
    DxfWritePolyline([this](int code, const std::string& value) { WriteGroup(code, value); },
                     DXFName(GetLayerDisplayName(layer)), DxfQuarterEllipsePoints(cx, cy, rx, ry), "2", false);
}

void TDXFCanvas::FillEllipse(const std::string& layer, double cx, double cy, double rx, double ry)
{
    if (rx == ry) {
        FillCircle(layer, cx, cy, rx);
        Circle(layer, cx, cy, rx);
        return;
    }
    // A triangle from the centre to each point and the one before it, starting from the right
    // end of the X axis.
    std::pair<double, double> previous{RoundToReal48(cx + rx), cy};
    for (const auto& p : DxfQuarterEllipsePoints(cx, cy, rx, ry)) {
        Solid(layer, cx, cy, p.first, p.second, previous.first, previous.second, previous.first, previous.second);
        previous = p;
    }
    Ellipse(layer, cx, cy, rx, ry);
}

// ---- filled circle

void TDXFCanvas::FillCircle(const std::string& layer, double x, double y, double radius)
{
    Fan(layer, x, y, DxfEllipsePoints(x, y, radius, radius, 0, 2 * std::numbers::pi));
}

void TDXFCanvas::Arc(const std::string& layer, double x1, double y1, double x2, double y2, double x3, double y3,
                     double x4, double y4)
{
    double cx = 0, cy = 0;
    Polyline(layer, DxfArcPoints(x1, y1, x2, y2, x3, y3, x4, y4, cx, cy), false);
}

void TDXFCanvas::FillArc(const std::string& layer, double x1, double y1, double x2, double y2, double x3, double y3,
                         double x4, double y4)
{
    double cx = 0, cy = 0;
    TDxfPoints points = DxfArcPoints(x1, y1, x2, y2, x3, y3, x4, y4, cx, cy);
    Fan(layer, cx, cy, points);
    points.insert(points.begin(), {cx, cy});
    Polyline(layer, points, true);
}

void TDXFCanvas::FillTriangle(const std::string& layer, double x1, double y1, double x2, double y2, double x3,
                              double y3)
{
    Solid(layer, x1, y1, x2, y2, x3, y3, x3, y3);
}
