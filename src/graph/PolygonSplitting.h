#pragma once
// Cutting a polygon along a polyline into pieces. All points are in the polygon's frame
// (relative to its insertion point).
#include <cstdint>
#include <vector>

#include "platform/rtl/Exceptions.h"
#include "platform/gui/Types.h"

// The polyline does not cross the polygon, or the pieces do not close.
HV_DECLARE_EXCEPTION(ESplitPolylineOut, Exception)

// The pieces of the polygon (vertices relative to PolygonOrigin) cut by the polyline (vertices
// relative to LineOrigin); the first piece is the one the polygon keeps. False when the line
// cut nothing off (it runs along the outline). Raises ESplitPolylineOut.
bool SplitPolygonByPolyline(const std::vector<TPoint>& Polygon, TPoint PolygonOrigin, const std::vector<TPoint>& Line,
                            TPoint LineOrigin, std::vector<std::vector<TPoint>>& Pieces);
