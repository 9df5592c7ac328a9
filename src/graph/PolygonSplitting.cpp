#include "graph/PolygonSplitting.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <unordered_map>
#include <unordered_set>

#include "foundation/PlaneGeometry.h"
#include "platform/rtl/RtlMath.h"

namespace {

struct TOrderedPoint {
    int32_t X = 0, Y = 0;
    TOrderedPoint* Link = nullptr;
    bool Inserted = false;
    // Midpoints of cut sub-segments only tell inside from outside; no piece keeps them.
    bool Midpoint = false;
};

bool SameAt(const TOrderedPoint* P, int32_t X, int32_t Y) { return P->X == X && P->Y == Y; }

int64_t Cross(int64_t ax, int64_t ay, int64_t bx, int64_t by) { return ax * by - ay * bx; }

// Segments P1-P2 and Q1-Q2 meet (ends included); not for parallel ones.
bool SegmentsMeet(double p1x, double p1y, double p2x, double p2y, double q1x, double q1y, double q2x, double q2y,
                  double& X, double& Y)
{
    const double rx = p2x - p1x, ry = p2y - p1y, sx = q2x - q1x, sy = q2y - q1y;
    const double d = rx * sy - ry * sx;
    if (d == 0) return false;
    const double qx = q1x - p1x, qy = q1y - p1y;
    const double t = (qx * sy - qy * sx) / d, u = (qx * ry - qy * rx) / d;
    constexpr double eps = 1e-9;
    if (t < -eps || t > 1 + eps || u < -eps || u > 1 + eps) return false;
    X = p1x + t * rx;
    Y = p1y + t * ry;
    return true;
}

class TPolygonSplitter {
public:
    TPolygonSplitter(const std::vector<TPoint>& Polygon, std::vector<TPoint> Cut) : FPolygon(Polygon)
    {
        for (const TPoint& p : Polygon)
            if (FBoundary.empty() || !SameAt(FBoundary.back(), p.X, p.Y)) FBoundary.push_back(Make(p.X, p.Y));
        for (const TPoint& p : Cut)
            if (FCut.empty() || FCut.back().X != p.X || FCut.back().Y != p.Y) FCut.push_back(p);
    }

    bool Run(std::vector<std::vector<TPoint>>& Pieces)
    {
        PreparePath();
        SplicePaths();
        return CollectPieces(Pieces);
    }

private:
    const std::vector<TPoint>& FPolygon;
    std::vector<TPoint> FCut;
    std::deque<TOrderedPoint> FStore;  // owns every point; stable addresses
    std::vector<TOrderedPoint*> FBoundary, FPath;

    TOrderedPoint* Make(int32_t X, int32_t Y, bool Inserted = false, bool Midpoint = false)
    {
        FStore.push_back({X, Y, nullptr, Inserted, Midpoint});
        return &FStore.back();
    }

    int32_t Count() const { return static_cast<int32_t>(FPolygon.size()); }
    TPoint Vertex(int32_t k) const { return FPolygon[static_cast<size_t>(k % Count())]; }

    bool IsStrictlyInside(int32_t X, int32_t Y) const
    {
        if (!PointInPolygon(X, Y, FPolygon.data(), Count())) return false;
        for (int32_t k = 0; k < Count(); ++k) {
            const TPoint a = Vertex(k), b = Vertex(k + 1);
            // Two units or more outside the edge's box the point is at least that far from it.
            if (int64_t(X) < int64_t(std::min(a.X, b.X)) - 2 || int64_t(X) > int64_t(std::max(a.X, b.X)) + 2 ||
                int64_t(Y) < int64_t(std::min(a.Y, b.Y)) - 2 || int64_t(Y) > int64_t(std::max(a.Y, b.Y)) + 2)
                continue;
            if (PointSegmentDistance(X, Y, a.X, a.Y, b.X, b.Y) <= 0) return false;
        }
        return true;
    }

    bool InPath(int32_t X, int32_t Y) const
    {
        return std::any_of(FPath.begin(), FPath.end(), [&](const TOrderedPoint* p) { return SameAt(p, X, Y); });
    }

    // Moves E outward along the ray from N to the nearest boundary crossing past it; reals
    // throughout, the far point lies far beyond any 32-bit coordinate.
    bool ExtendToBoundary(TPoint& E, TPoint N) const
    {
        const double dx = static_cast<double>(E.X) - N.X, dy = static_cast<double>(E.Y) - N.Y;
        const double len = std::hypot(dx, dy);
        if (len == 0) return false;
        const double fx = N.X + dx / len * 2147483647.0, fy = N.Y + dy / len * 2147483647.0;
        bool found = false;
        double best = 0, bx = 0, by = 0;
        for (int32_t k = 0; k < Count(); ++k) {
            const TPoint a = Vertex(k), b = Vertex(k + 1);
            double ix, iy;
            if (!SegmentsMeet(N.X, N.Y, fx, fy, a.X, a.Y, b.X, b.Y, ix, iy)) continue;
            const double c = std::hypot(ix - E.X, iy - E.Y), d = std::hypot(ix - N.X, iy - N.Y);
            if (d > c && (!found || std::nearbyint(c) < best)) {
                found = true;
                best = std::nearbyint(c);
                bx = ix;
                by = iy;
            }
        }
        if (!found) return false;
        E = {static_cast<int32_t>(std::nearbyint(bx)), static_cast<int32_t>(std::nearbyint(by))};
        return true;
    }

    void CrossingMidpoints(TPoint A, TPoint B)
    {
        std::vector<TPoint> points{A};
        for (int32_t k = 0; k < Count(); ++k) {
            const TPoint a = Vertex(k), b = Vertex(k + 1);
            const bool onLine = Cross(int64_t(b.X) - a.X, int64_t(b.Y) - a.Y, int64_t(A.X) - a.X, int64_t(A.Y) - a.Y) == 0 &&
                                Cross(int64_t(B.X) - A.X, int64_t(B.Y) - A.Y, int64_t(a.X) - A.X, int64_t(a.Y) - A.Y) == 0;
            if (onLine) continue;
            double ix, iy;
            if (!SegmentsMeet(A.X, A.Y, B.X, B.Y, a.X, a.Y, b.X, b.Y, ix, iy)) continue;
            const TPoint p{static_cast<int32_t>(std::nearbyint(ix)), static_cast<int32_t>(std::nearbyint(iy))};
            if (std::none_of(points.begin(), points.end(), [&](const TPoint& q) { return q.X == p.X && q.Y == p.Y; }))
                points.push_back(p);
        }
        const auto dist = [&](const TPoint& p) { return std::hypot(double(p.X) - A.X, double(p.Y) - A.Y); };
        std::stable_sort(points.begin(), points.end(), [&](const TPoint& p, const TPoint& q) { return dist(p) < dist(q); });
        if (!InPath(points[0].X, points[0].Y)) FPath.push_back(Make(points[0].X, points[0].Y));
        for (size_t i = 0; i + 1 < points.size(); ++i) {
            const int32_t mx = static_cast<int32_t>((int64_t(points[i].X) + points[i + 1].X) / 2);
            const int32_t my = static_cast<int32_t>((int64_t(points[i].Y) + points[i + 1].Y) / 2);
            if (!InPath(mx, my)) FPath.push_back(Make(mx, my, false, true));
        }
    }

    // Whether the line as drawn meets the outline anywhere.
    bool LineMeetsOutline() const
    {
        for (size_t i = 0; i + 1 < FCut.size(); ++i)
            for (int32_t k = 0; k < Count(); ++k) {
                const TPoint a = Vertex(k), b = Vertex(k + 1);
                double ix, iy;
                if (SegmentsMeet(FCut[i].X, FCut[i].Y, FCut[i + 1].X, FCut[i + 1].Y, a.X, a.Y, b.X, b.Y, ix, iy))
                    return true;
            }
        return false;
    }

    void PreparePath()
    {
        // A line wholly inside (or outside) is not stretched to the outline: it cuts nothing.
        if (!LineMeetsOutline()) throw ESplitPolylineOut("");
        const int32_t m = static_cast<int32_t>(FCut.size());
        for (int32_t i = 0; i + 1 < m; ++i) {
            if (i == 0 && IsStrictlyInside(FCut[0].X, FCut[0].Y) && !ExtendToBoundary(FCut[0], FCut[1])) break;
            const bool last = i + 2 == m;
            if (last && IsStrictlyInside(FCut[i + 1].X, FCut[i + 1].Y) && !ExtendToBoundary(FCut[i + 1], FCut[i])) break;
            CrossingMidpoints(FCut[i], FCut[i + 1]);
            if (last && !InPath(FCut[i + 1].X, FCut[i + 1].Y)) FPath.push_back(Make(FCut[i + 1].X, FCut[i + 1].Y));
        }
        if (FPath.size() <= FCut.size()) throw ESplitPolylineOut("");
    }

    // Where the path's sub-segment P-Q meets boundary edge A-B.
    static bool Meet(const TOrderedPoint* P, const TOrderedPoint* Q, const TOrderedPoint* A, const TOrderedPoint* B,
                     int32_t& X, int32_t& Y)
    {
        const int64_t d = Cross(int64_t(Q->X) - P->X, int64_t(Q->Y) - P->Y, int64_t(B->X) - A->X, int64_t(B->Y) - A->Y);
        if (d == 0) {
            // On one line they meet only at a shared end.
            if (Cross(int64_t(Q->X) - P->X, int64_t(Q->Y) - P->Y, int64_t(A->X) - P->X, int64_t(A->Y) - P->Y) != 0) return false;
            for (const TOrderedPoint* e : {P, Q})
                if (SameAt(A, e->X, e->Y) || SameAt(B, e->X, e->Y)) {
                    X = e->X;
                    Y = e->Y;
                    return true;
                }
            return false;
        }
        double ix, iy;
        if (!SegmentsMeet(P->X, P->Y, Q->X, Q->Y, A->X, A->Y, B->X, B->Y, ix, iy)) return false;
        X = static_cast<int32_t>(std::nearbyint(ix));
        Y = static_cast<int32_t>(std::nearbyint(iy));
        return true;
    }

    int32_t IndexOf(const TOrderedPoint* P) const
    {
        return static_cast<int32_t>(std::find(FBoundary.begin(), FBoundary.end(), P) - FBoundary.begin());
    }

    void Insert(int32_t After, TOrderedPoint* P) { FBoundary.insert(FBoundary.begin() + After + 1, P); }

    void SplicePaths()
    {
        std::vector<TOrderedPoint*> cut;
        bool open = false, previous = false;
        TOrderedPoint* entry = nullptr;
        std::vector<bool> inside;
        inside.reserve(FPath.size());
        for (const TOrderedPoint* p : FPath) inside.push_back(IsStrictlyInside(p->X, p->Y));
        for (size_t i = 0; i + 1 < FPath.size(); ++i) {
            const TOrderedPoint* p = FPath[i];
            const TOrderedPoint* q = FPath[i + 1];
            const bool s1 = inside[i], s2 = inside[i + 1];
            if (open) cut.push_back(Make(p->X, p->Y, true, p->Midpoint));
            if (s1 == s2) continue;
            for (size_t j = 0; j < FBoundary.size(); ++j) {
                TOrderedPoint* a = FBoundary[j];
                TOrderedPoint* b = FBoundary[(j + 1) % FBoundary.size()];
                if (a->Inserted && b->Inserted) continue;
                int32_t mx, my;
                if (!Meet(p, q, a, b, mx, my)) continue;
                if (s2 && s2 != previous) {
                    cut.assign(1, Make(mx, my, true));
                    open = true;
                    entry = a;
                } else if (!s2 && s2 != previous && open) {
                    TOrderedPoint* exit = Make(mx, my, true);
                    exit->Link = b;
                    cut.push_back(exit);
                    TOrderedPoint* twin = Make(mx, my, true);
                    Insert(static_cast<int32_t>(j), twin);
                    const int32_t r = IndexOf(entry);
                    TOrderedPoint* following = FBoundary[(static_cast<size_t>(r) + 1) % FBoundary.size()];
                    // The way back along the cut: copies in reverse order, the twin leads to them.
                    for (size_t k = 0; k + 1 < cut.size(); ++k) {
                        TOrderedPoint* copy = Make(cut[k]->X, cut[k]->Y, true, cut[k]->Midpoint);
                        Insert(r, copy);
                        if (k + 2 == cut.size()) twin->Link = copy;
                    }
                    for (size_t k = cut.size(); k-- > 0;) Insert(r, cut[k]);
                    for (TOrderedPoint* o : FBoundary)
                        if (o->Link == following && o != exit) o->Link = cut[0];
                    cut.clear();
                    open = false;
                }
                previous = s2;
                break;
            }
        }
    }

    bool CollectPieces(std::vector<std::vector<TPoint>>& Pieces)
    {
        while (!FBoundary.empty()) {
            std::unordered_map<const TOrderedPoint*, size_t> index;
            for (size_t i = 0; i < FBoundary.size(); ++i) index[FBoundary[i]] = i;
            TOrderedPoint* start = FBoundary[0];
            TOrderedPoint* at = start;
            std::unordered_set<const TOrderedPoint*> visited;
            std::vector<TPoint> piece;
            // Each point is visited once at most: a walk that does not come back to its start
            // within the boundary's count never closes.
            for (;;) {
                if (at == start && !visited.empty()) break;
                if (visited.count(at) || !index.count(at)) throw ESplitPolylineOut("");
                visited.insert(at);
                if (!at->Midpoint && std::none_of(piece.begin(), piece.end(),
                                                  [&](const TPoint& p) { return p.X == at->X && p.Y == at->Y; }))
                    piece.push_back({at->X, at->Y});
                at = at->Link ? at->Link : FBoundary[(index[at] + 1) % FBoundary.size()];
            }
            std::erase_if(FBoundary, [&](const TOrderedPoint* p) { return visited.count(p) != 0; });
            Pieces.push_back(std::move(piece));
        }
        // One piece is the polygon as it was: nothing was cut.
        return Pieces.size() > 1;
    }
};

}  // namespace

bool SplitPolygonByPolyline(const std::vector<TPoint>& Polygon, TPoint PolygonOrigin, const std::vector<TPoint>& Line,
                            TPoint LineOrigin, std::vector<std::vector<TPoint>>& Pieces)
{
    std::vector<TPoint> cut;
    cut.reserve(Line.size());
    for (const TPoint& p : Line)
        cut.push_back({CheckedIntSub(CheckedIntAdd(p.X, LineOrigin.X), PolygonOrigin.X),
                       CheckedIntSub(CheckedIntAdd(p.Y, LineOrigin.Y), PolygonOrigin.Y)});
    if (Polygon.size() < 3 || cut.size() < 2) throw ESplitPolylineOut("");
    TPolygonSplitter splitter(Polygon, std::move(cut));
    return splitter.Run(Pieces);
}
