#include "graph/DimAidObjects.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "foundation/EmptyValues.h"
#include "foundation/ObjStream.h"
#include "foundation/TextToValue.h"
#include "graph/BlockObjects.h"
#include "graph/DrawWnd.h"
#include "foundation/GlobalDrawConfig.h"
#include "foundation/PlaneGeometry.h"
#include "graph/VectPicture.h"
#include "graph/VectorSettings.h"
#include "platform/rtl/RtlMath.h"

std::unique_ptr<TGraphObject> TDimAidLine::NewOfClass(int32_t AX, int32_t AY) const
{
    return std::make_unique<TDimAidLine>(AX, AY, AX + 1, AY);
}

TDimAidGrid::TDimAidGrid(TObjectStream& S) : TRectangleObject(S)
{
    GridDeltaX = S.ReadInteger();
    GridDeltaY = S.ReadInteger();
    ObjClass = 59;
}

void TDimAidGrid::Store(TObjectStream& S)
{
    TRectangleObject::Store(S);
    S.WriteInteger(GridDeltaX);
    S.WriteInteger(GridDeltaY);
}

void TDimAidGrid::SetGridDeltaXm(double Value)
{
    const int32_t v = RoundRealToInt(Value * 100);
    if (v == GridDeltaX) return;
    // The lines change inside the grid's own area, which is all that is painted again.
    TPlaceRepaint repaint(*this);
    GridDeltaX = v;
    repaint.Finish(false, false);
}

void TDimAidGrid::SetGridDeltaYm(double Value)
{
    const int32_t v = RoundRealToInt(Value * 100);
    if (v == GridDeltaY) return;
    TPlaceRepaint repaint(*this);
    GridDeltaY = v;
    repaint.Finish(false, false);
}

std::vector<int32_t> TDimAidGrid::GridPositions(int32_t Extent, int32_t Spacing)
{
    std::vector<int32_t> r{0};
    const int64_t s = std::abs(int64_t(Spacing)), e = std::abs(int64_t(Extent));
    if (s > 0)
        for (int64_t k = s; k < e; k += s) r.push_back(static_cast<int32_t>(Extent < 0 ? -k : k));
    if (Extent != 0) r.push_back(Extent);
    return r;
}

int32_t TDimAidGrid::NearestGridPoint(int32_t PX, int32_t PY, int32_t& NodeX, int32_t& NodeY) const
{
    int32_t best = std::numeric_limits<int32_t>::max();
    const std::vector<int32_t> xs = GridPositions(DX, GridDeltaX), ys = GridPositions(DY, GridDeltaY);
    for (int32_t gx : xs)
        for (int32_t gy : ys) {
            const int32_t d = PointDistance(PX, PY, FarEnd(X, gx), FarEnd(Y, gy));
            if (d < best) {
                best = d;
                NodeX = gx;
                NodeY = gy;
                if (d == 0) return 0;
            }
        }
    return best;
}

bool TDimAidGrid::SnapToGrid(int32_t& PX, int32_t& PY, int32_t Tolerance, int32_t SnapDistance) const
{
    int32_t nx = 0, ny = 0;
    if (NearestGridPoint(PX, PY, nx, ny) < Tolerance) {
        PX = FarEnd(X, nx);
        PY = FarEnd(Y, ny);
        return true;
    }
    const int32_t rx = CheckedIntSub(PX, X), ry = CheckedIntSub(PY, Y);
    for (int32_t gx : GridPositions(DX, GridDeltaX))
        if (std::abs(int64_t(rx) - gx) < SnapDistance) {
            PX = FarEnd(X, gx);
            PY = FarEnd(Y, std::clamp(ry, std::min(0, DY), std::max(0, DY)));
            return true;
        }
    for (int32_t gy : GridPositions(DY, GridDeltaY))
        if (std::abs(int64_t(ry) - gy) < SnapDistance) {
            PX = FarEnd(X, std::clamp(rx, std::min(0, DX), std::max(0, DX)));
            PY = FarEnd(Y, gy);
            return true;
        }
    return false;
}

TGraphObject* TDimAidGrid::FindAttachPoint(TGraphObject*, TPoint& Point, double& Angle)
{
    const TDrawWnd* window = GlobalDrawConfig ? GlobalDrawConfig->ActiveWindow : nullptr;
    const int32_t snap = SnapDistanceAtScale(window ? window->Scale : EmptyReal);
    const int32_t tolerance = window ? window->GetPickTolerance() : snap;
    int32_t px = Point.X, py = Point.Y;
    if (!SnapToGrid(px, py, tolerance, snap)) return nullptr;
    Angle = GetAngle();
    Point = TPoint{px, py};
    return RecordConnectionOffset(CheckedIntSub(px, X), CheckedIntSub(py, Y));
}

void TDimAidGrid::Draw(TCanvas& DC, double Scale)
{
    TRectangleObject::Draw(DC, Scale);
    const std::vector<int32_t> xs = GridPositions(DX, GridDeltaX), ys = GridPositions(DY, GridDeltaY);
    // The inner lines only: the first and last positions are the rectangle's sides.
    for (size_t k = 1; k + 1 < xs.size(); ++k) {
        DC.MoveTo(FarEnd(X, xs[k]), Y);
        DC.LineTo(FarEnd(X, xs[k]), FarEnd(Y, DY));
    }
    for (size_t k = 1; k + 1 < ys.size(); ++k) {
        DC.MoveTo(X, FarEnd(Y, ys[k]));
        DC.LineTo(FarEnd(X, DX), FarEnd(Y, ys[k]));
    }
}

TGraphObject* TDimAidGrid::CopyTo(std::vector<TLayer*>* Layers, TVectPicture* Picture, TGraphObject*& Target)
{
    TGraphObject* copy = TRectangleObject::CopyTo(Layers, Picture, Target);
    if (auto* g = dynamic_cast<TDimAidGrid*>(copy)) {
        g->GridDeltaX = GridDeltaX;
        g->GridDeltaY = GridDeltaY;
    }
    return copy;
}

std::unique_ptr<TGraphObject> TDimAidGrid::NewOfClass(int32_t AX, int32_t AY) const
{
    return std::make_unique<TDimAidGrid>(AX, AY, AX + 1, AY + 1);
}

int32_t TDimAidGrid::DistanceTo(int32_t PX, int32_t PY, bool, bool)
{
    const int32_t l = std::min(X, FarEnd(X, DX)), r = std::max(X, FarEnd(X, DX));
    const int32_t t = std::min(Y, FarEnd(Y, DY)), b = std::max(Y, FarEnd(Y, DY));
    if (!PointInRect(PX, PY, l, t, r, b)) return PointRectDistance(PX, PY, l, t, r, b);
    int64_t best = std::numeric_limits<int32_t>::max();
    for (int32_t gx : GridPositions(DX, GridDeltaX)) {
        best = std::min(best, std::abs(int64_t(PX) - FarEnd(X, gx)));
        if (best == 0) return 0;
    }
    for (int32_t gy : GridPositions(DY, GridDeltaY)) {
        best = std::min(best, std::abs(int64_t(PY) - FarEnd(Y, gy)));
        if (best == 0) return 0;
    }
    return static_cast<int32_t>(best);
}
