#include "geometry/Geometry.h"

#include <GL/glu.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <limits>
#include <memory>
#include <new>
#include <string>

#include "platform/rtl/Exceptions.h"

int32_t TessCombineCount = 0;

TPolyLoop2D PointsToLoop(const int32_t* XY, int32_t Count)
{
    TPolyLoop2D loop;
    if (!XY || Count <= 0) return loop;
    loop.Points.reserve(static_cast<size_t>(Count));
    for (int32_t i = 0; i < Count; ++i)
        loop.Points.push_back({static_cast<float>(XY[2 * i]), static_cast<float>(XY[2 * i + 1])});
    return loop;
}

TSegment2DArray PolygonSegments(const TPolyLoop2D& Loop)
{
    const size_t n = Loop.Points.size();
    TSegment2DArray segments(n);
    if (n <= 2) return segments;
    for (size_t i = 0; i < n; ++i) {
        const TPoint2D& a = Loop.Points[i];
        const TPoint2D& b = Loop.Points[(i + 1) % n];
        segments[i] = {a.x, a.y, b.x, b.y};
    }
    return segments;
}

TSegment2D PolygonSegment(const TPolyLoop2D& Loop, int32_t Index)
{
    const auto n = static_cast<int32_t>(Loop.Points.size());
    if (n < 2 || Index < 0 || Index >= n) return {FarCoord, FarCoord, FarCoord, FarCoord};
    const TPoint2D& a = Loop.Points[static_cast<size_t>(Index)];
    const TPoint2D& b = Loop.Points[static_cast<size_t>((Index + 1) % n)];
    return {a.x, a.y, b.x, b.y};
}

TRect2D SegmentBounds(const TSegment2D& s)
{
    return {std::min(s.x1, s.x2), std::max(s.y1, s.y2), std::fabs(s.y1 - s.y2), std::fabs(s.x1 - s.x2)};
}

TRect2D PolygonBounds(const TPolyLoop2D& Loop)
{
    if (Loop.Points.size() < 3) return {FarCoord, FarCoord, 0, 0};
    float minX = std::numeric_limits<float>::max(), minY = minX;
    float maxX = std::numeric_limits<float>::lowest(), maxY = maxX;
    for (const TPoint2D& p : Loop.Points) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    return {minX, maxY, maxY - minY, maxX - minX};
}

TPoint2D NearestPointOnSegment(const TSegment2D& s, TPoint2D q)
{
    const float dx = s.x2 - s.x1, dy = s.y2 - s.y1;
    const float t = dx * (q.x - s.x1) + dy * (q.y - s.y1);
    if (t <= 0) return {s.x1, s.y1};
    const float len2 = dx * dx + dy * dy;
    if (t >= len2) return {s.x2, s.y2};
    const float f = t / len2;
    return {s.x1 + dx * f, s.y1 + dy * f};
}

TPoint2D NearestPointOnPolygon(const TPolyLoop2D& Loop, TPoint2D q, int32_t& SegmentIndex)
{
    SegmentIndex = -1;
    TPoint2D best = FarPoint;
    double bestDist = FarCoord;
    const auto n = static_cast<int32_t>(Loop.Points.size());
    for (int32_t i = 0; i < n; ++i) {
        const TPoint2D p = NearestPointOnSegment(PolygonSegment(Loop, i), q);
        const double d = std::hypot(double(p.x) - q.x, double(p.y) - q.y);
        if (d < bestDist) {
            bestDist = d;
            best = p;
            SegmentIndex = i;
        }
    }
    return best;
}

bool PointInPolygonF(const TPolyLoop2D& Loop, TPoint2D q)
{
    const size_t n = Loop.Points.size();
    if (n < 3) return false;
    uint32_t crossings = 0;
    for (size_t i = 0; i < n; ++i) {
        const TPoint2D& a = Loop.Points[i];
        const TPoint2D& b = Loop.Points[(i + 1) % n];
        if (a.y == b.y) continue;
        if (!(std::min(a.y, b.y) < q.y && q.y <= std::max(a.y, b.y) && q.x <= std::max(a.x, b.x))) continue;
        const float xint = a.x + (q.y - a.y) * (b.x - a.x) / (b.y - a.y);
        if (q.x <= xint) ++crossings;
    }
    return (crossings & 1) != 0;
}

void LineIntersection(const TSegment2D& A, const TSegment2D& B, TPoint2D& Result)
{
    const float dax = A.x2 - A.x1, day = A.y2 - A.y1;
    const float dbx = B.x2 - B.x1, dby = B.y2 - B.y1;
    const float den = dax * dby - day * dbx;
    if (den == 0) return;
    const float t = (dbx * (A.y1 - B.y1) - dby * (A.x1 - B.x1)) / den;
    Result = {A.x1 + dax * t, A.y1 + day * t};
}

float TriangleArea(const TTriangle2D& t)
{
    auto side = [&](int i, int j) { return std::hypot(double(t.p[i].x) - t.p[j].x, double(t.p[i].y) - t.p[j].y); };
    const double a = side(0, 1), b = side(1, 2), c = side(2, 0);
    const double s = (a + b + c) / 2;
    // Rounding can leave a degenerate triangle's product a hair below zero.
    return static_cast<float>(std::sqrt(std::max(0.0, s * (s - a) * (s - b) * (s - c))));
}

TPoint2D TriangleCentroid(const TTriangle2D& t)
{
    const TPoint2D m01{(t.p[0].x + t.p[1].x) / 2, (t.p[0].y + t.p[1].y) / 2};
    const TPoint2D m12{(t.p[1].x + t.p[2].x) / 2, (t.p[1].y + t.p[2].y) / 2};
    TPoint2D c = FarPoint;
    LineIntersection({t.p[2].x, t.p[2].y, m01.x, m01.y}, {t.p[0].x, t.p[0].y, m12.x, m12.y}, c);
    return c;
}

TPoint2D PolygonCentroid(const TPolyLoop2D& Loop)
{
    const auto& pts = Loop.Points;
    if (pts.empty()) return FarPoint;
    if (pts.size() == 1) return pts[0];
    if (pts.size() == 2) return {(pts[0].x + pts[1].x) / 2, (pts[0].y + pts[1].y) / 2};
    TPoint2D result = FarPoint;
    double sumA = 0, sumX = 0, sumY = 0;
    for (const TTriangle2D& t : Triangulate(Loop)) {
        const double a = TriangleArea(t);
        const TPoint2D c = TriangleCentroid(t);
        sumA += a;
        sumX += a * c.x;
        sumY += a * c.y;
    }
    if (sumA > 0) result = {static_cast<float>(sumX / sumA), static_cast<float>(sumY / sumA)};
    if (std::isinf(result.x) || std::isinf(result.y)) {
        const TRect2D r = PolygonBounds(Loop);
        result = {(r.x + (r.x + r.width)) / 2, (r.y + (r.y - r.height)) / 2};
    }
    return result;
}

namespace {

// The working state of one tessellation, handed to every callback. Nothing is thrown through
// the tessellator: a failure is recorded here and raised once it has returned.
struct TTessState {
    TVectorListArray Output;
    // Vertices made where edges cross, in blocks whose addresses stay put while the pool grows.
    static constexpr size_t PoolBlock = 10000;
    std::deque<std::unique_ptr<TAffineVector[]>> Pool;
    size_t PoolFill = PoolBlock;
    int32_t Combined = 0;
    GLenum Error = 0;
    bool OutOfMemory = false;

    TAffineVector* NewPoolVertex()
    {
        if (PoolFill == PoolBlock) {
            Pool.push_back(std::make_unique<TAffineVector[]>(PoolBlock));
            PoolFill = 0;
        }
        return &Pool.back()[PoolFill++];
    }
};

void GLAPIENTRY TessBegin(GLenum, void* data)
{
    auto* st = static_cast<TTessState*>(data);
    try {
        st->Output.emplace_back();
    } catch (const std::bad_alloc&) {
        st->OutOfMemory = true;
    }
}

void GLAPIENTRY TessVertex(void* vertex, void* data)
{
    auto* st = static_cast<TTessState*>(data);
    if (st->Output.empty() || !vertex) return;
    try {
        st->Output.back().push_back(*static_cast<const TAffineVector*>(vertex));
    } catch (const std::bad_alloc&) {
        st->OutOfMemory = true;
    }
}

void GLAPIENTRY TessEnd(void*) {}

void GLAPIENTRY TessEdgeFlag(GLboolean, void*) {}

void GLAPIENTRY TessError(GLenum error, void* data)
{
    auto* st = static_cast<TTessState*>(data);
    if (!st->Error) st->Error = error;
}

void GLAPIENTRY TessCombine(GLdouble coords[3], void*[4], GLfloat[4], void** out, void* data)
{
    auto* st = static_cast<TTessState*>(data);
    *out = nullptr;  // the tessellator reports a missing vertex as its own error
    try {
        TAffineVector* v = st->NewPoolVertex();
        *v = {static_cast<float>(coords[0]), static_cast<float>(coords[1]), static_cast<float>(coords[2])};
        ++st->Combined;
        *out = v;
    } catch (const std::bad_alloc&) {
        st->OutOfMemory = true;
    }
}

using TTessCallback = void(GLAPIENTRY*)();

struct TTessDeleter {
    void operator()(GLUtesselator* t) const { gluDeleteTess(t); }
};

}  // namespace

TVectorListArray TessellatePolygon(const TPolyLoop2D& Loop)
{
    TessCombineCount = 0;
    TAffineVectorList input;
    input.reserve(Loop.Points.size());
    for (const TPoint2D& p : Loop.Points) {
        // The tessellator has no answer for a point that is not a number.
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) return {};
        input.push_back({p.x, p.y, 0.0f});
    }
    TTessState st;
    std::unique_ptr<GLUtesselator, TTessDeleter> tess(gluNewTess());
    if (!tess) throw EOutOfMemory("Out of memory");
    gluTessCallback(tess.get(), GLU_TESS_BEGIN_DATA, reinterpret_cast<TTessCallback>(&TessBegin));
    gluTessCallback(tess.get(), GLU_TESS_VERTEX_DATA, reinterpret_cast<TTessCallback>(&TessVertex));
    gluTessCallback(tess.get(), GLU_TESS_END_DATA, reinterpret_cast<TTessCallback>(&TessEnd));
    gluTessCallback(tess.get(), GLU_TESS_ERROR_DATA, reinterpret_cast<TTessCallback>(&TessError));
    // Its presence alone makes the tessellator deliver independent triangles.
    gluTessCallback(tess.get(), GLU_TESS_EDGE_FLAG_DATA, reinterpret_cast<TTessCallback>(&TessEdgeFlag));
    gluTessCallback(tess.get(), GLU_TESS_COMBINE_DATA, reinterpret_cast<TTessCallback>(&TessCombine));
    gluTessProperty(tess.get(), GLU_TESS_WINDING_RULE, GLU_TESS_WINDING_NONZERO);
    gluTessProperty(tess.get(), GLU_TESS_BOUNDARY_ONLY, GL_FALSE);
    gluTessProperty(tess.get(), GLU_TESS_TOLERANCE, 0);
    gluTessNormal(tess.get(), 0, 0, 1);
    gluTessBeginPolygon(tess.get(), &st);
    gluTessBeginContour(tess.get());
    for (TAffineVector& v : input) {
        GLdouble coords[3] = {v[0], v[1], v[2]};
        gluTessVertex(tess.get(), coords, &v);
    }
    gluTessEndContour(tess.get());
    gluTessEndPolygon(tess.get());
    tess.reset();
    TessCombineCount = st.Combined;
    if (st.Error) {
        const auto* text = reinterpret_cast<const char*>(gluErrorString(st.Error));
        throw EAssertionFailed(std::to_string(st.Error) + ": " + (text ? text : ""));
    }
    if (st.OutOfMemory) throw EOutOfMemory("Out of memory");
    return std::move(st.Output);
}

TTriangle2DArray Triangulate(const TPolyLoop2D& Loop)
{
    TTriangle2DArray triangles;
    for (const TAffineVectorList& list : TessellatePolygon(Loop))
        for (size_t i = 0; i + 2 < list.size(); i += 3) {
            TTriangle2D t;
            for (int k = 0; k < 3; ++k) t.p[k] = {list[i + k][0], list[i + k][1]};
            triangles.push_back(t);
        }
    return triangles;
}
