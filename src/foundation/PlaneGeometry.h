#pragma once
// Plane geometry of the vector engine: distances, hit tests, angles, rotation, projection, feet
// of perpendiculars and the scale-dependent snapping distances. Coordinates are drawing units in
// 32-bit integers; a sum, difference or product that leaves that range raises EIntOverflow and a
// real that does not fit raises ERangeError, except where a routine clamps.
#include <cstdint>

#include "platform/gui/Graphics.h"
#include "platform/rtl/RtlMath.h"

// Set by the picture while it selects the objects inside a rubber-band rectangle.
extern bool RubberBandSelecting;
extern double ProjectionAngle;
extern double ProjectionScale;
constexpr double ObliqueFactor = 0.52532198881773;

// The nearest integer, halves to the even neighbour; ERangeError when it does not fit.
int32_t NearestInt(long double v);

// ---- Distances (0 or positive; MaxInt for a distance too large to tell)
int32_t PointDistance(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
int32_t PointSegmentDistance(int32_t x, int32_t y, int32_t x1, int32_t y1, int32_t x2, int32_t y2);
// Corners in any order: 0 inside or on the rectangle, else the larger of the axis distances.
int32_t PointRectDistance(int32_t x, int32_t y, int32_t x1, int32_t y1, int32_t x2, int32_t y2);
// As PointRectDistance outside; inside, the distance to the nearest edge.
int32_t PointRectBorderDistance(int32_t x, int32_t y, int32_t x1, int32_t y1, int32_t x2, int32_t y2);
// PointRectBorderDistance of the rectangle shrunk by one unit on every side.
int32_t PointInnerRectBorderDistance(int32_t x, int32_t y, int32_t x1, int32_t y1, int32_t x2, int32_t y2);

// ---- Tests
// Corners in any order, edges included.
bool PointInRect(int32_t x, int32_t y, int32_t x1, int32_t y1, int32_t x2, int32_t y2);
// The rectangle from the origin to origin + extent, whichever way the signs point.
bool PointInExtent(int32_t x, int32_t y, int32_t ox, int32_t oy, int32_t dx, int32_t dy);
bool PointInExtentOpen(int32_t x, int32_t y, int32_t ox, int32_t oy, int32_t dx, int32_t dy);
// The first rectangle by two corners in any order, the second normalised; touching counts.
bool RectsOverlap(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t left, int32_t top, int32_t right,
                  int32_t bottom);
// RectsOverlap, except that while RubberBandSelecting a second rectangle strictly inside the
// first does not count.
bool RectMeetsRect(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t left, int32_t top, int32_t right,
                   int32_t bottom);
// Whether the line through (x, y) with direction (dx, dy) meets one of the (normalised)
// rectangle's diagonals inside the rectangle.
bool LineCrossesRect(double x, double y, double dx, double dy, const TRect& rect);
// Even-odd rule; a point on a left or top edge is inside, on a right or bottom edge outside.
bool PointInPolygon(int32_t x, int32_t y, const TPoint* points, int32_t count);

// ---- Angles, rotation, projection
double VectorAngle(double dx, double dy);
double VectorAngle2Pi(double dx, double dy);
double VectorAngleDeg(double dx, double dy);
// Brings the angle into -pi..pi.
void NormalizeAngle(double& angle);
void RotateVector(double x, double y, TPoint& point, double sine, double cosine);
void RotatePoint(double x, double y, TPoint& point, double angle);
void ObliqueProject(double x, double y, double z, TPoint& point);

// ---- Feet and nearest points
// Moves (x, y) to the foot of its perpendicular on the line through the two points.
void PerpendicularFoot(int32_t& x, int32_t& y, int32_t x1, int32_t y1, int32_t x2, int32_t y2);
void NearestRectBorderPoint(int32_t& x, int32_t& y, int32_t x1, int32_t y1, int32_t x2, int32_t y2);
// Intersection of two lines given by a point and a direction. Parallel lines that coincide
// answer the end of the first line nearer to the point passed in (x, y).
bool LineLineIntersection(double x1, double y1, double dx1, double dy1, double x2, double y2, double dx2, double dy2,
                          double& x, double& y);

// ---- Scale-dependent distances
double ScaleDistance(double scale, double base);
int32_t SnapDistanceAtScale(double scale);
int32_t ScaleByAbs(int32_t value, double factor);

// Left and right times sx, top and bottom times sy, each rounded (ERangeError when it does not fit).
void ScaleRect(TRect& rect, double sx, double sy);
