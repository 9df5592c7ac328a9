#pragma once
// Plane geometry on single-precision points and the triangulation of polygons, for the shapes
// that label, hit-test and connect to polygons. The far point stands for "no point".
#include <array>
#include <cstdint>
#include <vector>

#include "platform/rtl/Exceptions.h"

struct TPoint2D {
    float x = 0, y = 0;
};
using TPoint2DArray = std::vector<TPoint2D>;
// A closed loop: the last point joins the first.
struct TPolyLoop2D {
    TPoint2DArray Points;
};
struct TSegment2D {
    float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};
using TSegment2DArray = std::vector<TSegment2D>;
struct TTriangle2D {
    TPoint2D p[3];
};
using TTriangle2DArray = std::vector<TTriangle2D>;
// x is the least x, y the greatest y; the right edge is x + width, the bottom y - height.
struct TRect2D {
    float x = 0, y = 0, height = 0, width = 0;
};
// One list per primitive of the tessellator, each holding whole triangles (x, y, z).
using TAffineVector = std::array<float, 3>;
using TAffineVectorList = std::vector<TAffineVector>;
using TVectorListArray = std::vector<TAffineVectorList>;

// Raised when the tessellator reports an error.
HV_DECLARE_EXCEPTION(EAssertionFailed, Exception)

// The largest single as stored: the coordinate of the far point.
constexpr float FarCoord = 3.4e38f;
constexpr TPoint2D FarPoint{FarCoord, FarCoord};

// Integer vertices (x, y pairs) as a loop of singles.
TPolyLoop2D PointsToLoop(const int32_t* XY, int32_t Count);
// Segment i runs from point i to point i + 1, the last one closes the loop; a loop of two points
// or fewer gives as many zero segments.
TSegment2DArray PolygonSegments(const TPolyLoop2D& Loop);
// Segment i (the closing one for the last index); far point to far point below two points.
TSegment2D PolygonSegment(const TPolyLoop2D& Loop, int32_t Index);
TRect2D SegmentBounds(const TSegment2D& Segment);
// Below three points the corner is the far point.
TRect2D PolygonBounds(const TPolyLoop2D& Loop);
TPoint2D NearestPointOnSegment(const TSegment2D& Segment, TPoint2D Point);
// The nearest boundary point and its segment's index; the first segment wins a tie. An empty
// loop gives index -1 and the far point.
TPoint2D NearestPointOnPolygon(const TPolyLoop2D& Loop, TPoint2D Point, int32_t& SegmentIndex);
// Crossing count; a point on a horizontal edge at the lower y of its other edges is outside.
bool PointInPolygonF(const TPolyLoop2D& Loop, TPoint2D Point);
// The lines through the two segments; Result stays untouched (the far point) when parallel.
void LineIntersection(const TSegment2D& A, const TSegment2D& B, TPoint2D& Result);
float TriangleArea(const TTriangle2D& Triangle);
TPoint2D TriangleCentroid(const TTriangle2D& Triangle);
// Area-weighted centroid of the triangulation; the far point for a loop of no area.
TPoint2D PolygonCentroid(const TPolyLoop2D& Loop);
// Non-zero winding, independent triangles only. A tessellator error raises EAssertionFailed
// ("<number>: <text>") after the tessellator has returned; the caller gets nothing.
TVectorListArray TessellatePolygon(const TPolyLoop2D& Loop);
TTriangle2DArray Triangulate(const TPolyLoop2D& Loop);

// Vertices the tessellator made where edges cross, in the last tessellation.
extern int32_t TessCombineCount;
