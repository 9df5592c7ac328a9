#include "graph/PolyLineObjects.h"

#include <algorithm>

#include "foundation/TextToValue.h"
#include "foundation/ObjStream.h"
#include "graph/EngineDrawing.h"
#include "graph/GlobalDrawConfig.h"
#include "graph/PictureUndo.h"
#include "graph/PlaneGeometry.h"
#include "graph/VectPicture.h"
#include "graph/VectorSettings.h"
#include "platform/rtl/RtlMath.h"

TPolyLineObject::TPolyLineObject(int32_t AX, int32_t AY) : TGraphObject(AX, AY)
{
    ObjClass = 7;
    ResetPoints();
}

TPolyLineObject::TPolyLineObject(TObjectStream& S) : TGraphObject(S)
{
    FFilled = S.ReadByte() != 0;
    const int32_t n = S.ReadInteger();
    // Each vertex takes eight bytes: a count beyond what is left is a damaged record.
    if (n < 1 || static_cast<int64_t>(n) * 8 > S.GetSize() - S.GetPosition()) throw EReadError("Stream read error");
    FPoints.resize(static_cast<size_t>(n));
    for (TPoint& p : FPoints) {
        p.X = S.ReadInteger();
        p.Y = S.ReadInteger();
    }
    ObjClass = FFilled ? 8 : 7;
}

void TPolyLineObject::Store(TObjectStream& S)
{
    TGraphObject::Store(S);
    S.WriteByte(FFilled ? 1 : 0);
    S.WriteInteger(GetPointCount());
    for (const TPoint& p : FPoints) {
        S.WriteInteger(p.X);
        S.WriteInteger(p.Y);
    }
}

void TPolyLineObject::SetFilled(bool Value)
{
    TGraphObject::SetFilled(Value);
    ObjClass = FFilled ? 8 : 7;
}

TPoint TPolyLineObject::GetPoint(int32_t i) const
{
    if (i < 0 || i >= GetPointCount()) IndexOutOfRange();
    return FPoints[static_cast<size_t>(i)];
}

void TPolyLineObject::SetPoint(int32_t i, const TPoint& P)
{
    if (i < 0 || i >= GetPointCount()) IndexOutOfRange();
    FPoints[static_cast<size_t>(i)] = P;
}

void TPolyLineObject::InsertPoint(int32_t Index, int32_t AX, int32_t AY)
{
    const int32_t i = std::clamp(Index, 0, GetPointCount());
    FPoints.insert(FPoints.begin() + i, TPoint{CheckedIntSub(AX, X), CheckedIntSub(AY, Y)});
}

void TPolyLineObject::DeletePoint(int32_t Index)
{
    if (Index < 0 || Index >= GetPointCount()) return;
    FPoints.erase(FPoints.begin() + Index);
}

bool TPolyLineObject::InsertPointAt(int32_t PX, int32_t PY)
{
    const int32_t n = GetPointCount();
    if (n < 2) return false;
    int32_t best = -1, bestDist = 0;
    for (int32_t i = 0; i + 1 < n; ++i) {
        const TPoint a = GetAbsPoint(i), b = GetAbsPoint(i + 1);
        const int32_t d = PointSegmentDistance(PX, PY, a.X, a.Y, b.X, b.Y);
        if (best < 0 || d < bestDist) {
            best = i;
            bestDist = d;
        }
    }
    const TPoint a = GetAbsPoint(best), b = GetAbsPoint(best + 1);
    int32_t fx = PX, fy = PY;
    PerpendicularFoot(fx, fy, a.X, a.Y, b.X, b.Y);
    if ((fx == a.X && fy == a.Y) || (fx == b.X && fy == b.Y)) return false;
    InsertPoint(best + 1, fx, fy);
    TVectPicture* picture = GetPicture();
    if (picture && picture->IsUndoRecording()) picture->GetUndo()->Add(new jwgraph::TUndoCatObject(this, best + 1));
    return true;
}

bool TPolyLineObject::DeletePointAt(int32_t PX, int32_t PY)
{
    const int32_t n = GetPointCount();
    if (n <= 2) return false;
    const int32_t limit = GlobalDrawConfig ? GlobalDrawConfig->MaxGluDist : 0;
    int32_t best = -1, bestDist = 0;
    for (int32_t i = 1; i + 1 < n; ++i) {
        const TPoint p = GetAbsPoint(i);
        const int32_t d = PointDistance(PX, PY, p.X, p.Y);
        if (d < limit + 1 && (best < 0 || d < bestDist)) {
            best = i;
            bestDist = d;
            if (d == 0) break;
        }
    }
    if (best < 0) return false;
    TVectPicture* picture = GetPicture();
    if (picture && picture->IsUndoRecording()) {
        const TPoint p = GetPoint(best);
        picture->GetUndo()->Add(new jwgraph::TUndoGlueObject(this, best, p.X, p.Y));
    }
    DeletePoint(best);
    return true;
}

std::vector<TPoint> TPolyLineObject::Outline() const
{
    std::vector<TPoint> pts;
    pts.reserve(FPoints.size() + 1);
    for (const TPoint& p : FPoints) pts.push_back({FarEnd(X, p.X), FarEnd(Y, p.Y)});
    return pts;
}

void TPolyLineObject::AddBounds(TUpdateRegion& Region)
{
    for (const TPoint& p : Outline()) Region.AddPoint(p.X, p.Y);
    if (Region.IsEmpty()) return;
    if (Region.MinX == Region.MaxX)
        ++Region.MaxX;
    else if (Region.MinY == Region.MaxY)
        ++Region.MaxY;
}

void TPolyLineObject::Draw(TCanvas& DC, double)
{
    const std::vector<TPoint> pts = Outline();
    if (pts.size() >= 2) DC.Polyline(pts);
}

void TPolyLineObject::Scale(double FX, double FY)
{
    TGraphObject::Scale(FX, FY);
    for (TPoint& p : FPoints) {
        p.X = RoundRealToInt(p.X * FX);
        p.Y = RoundRealToInt(p.Y * FY);
    }
}

void TPolyLineObject::MirrorX(int32_t A)
{
    TGraphObject::MirrorX(A);
    X = CheckedIntSub(CheckedIntMul(2, A), X);
    for (TPoint& p : FPoints) p.X = CheckedIntSub(0, p.X);
}

void TPolyLineObject::MirrorY(int32_t A)
{
    TGraphObject::MirrorY(A);
    Y = CheckedIntSub(CheckedIntMul(2, A), Y);
    for (TPoint& p : FPoints) p.Y = CheckedIntSub(0, p.Y);
}

int32_t TPolyLineObject::DistanceTo(int32_t PX, int32_t PY, bool Option, bool WithLabels)
{
    int32_t best = TGraphObject::DistanceTo(PX, PY, Option, WithLabels);
    const std::vector<TPoint> pts = Outline();
    for (size_t i = 0; i + 1 < pts.size(); ++i)
        best = std::min(best, PointSegmentDistance(PX, PY, pts[i].X, pts[i].Y, pts[i + 1].X, pts[i + 1].Y));
    return best;
}

TGraphObject* TPolyLineObject::CopyTo(std::vector<TLayer*>* Layers, TVectPicture* Picture, TGraphObject*& Target)
{
    TGraphObject* copy = TGraphObject::CopyTo(Layers, Picture, Target);
    if (auto* poly = dynamic_cast<TPolyLineObject*>(copy)) poly->FPoints = FPoints;
    return copy;
}

std::unique_ptr<TGraphObject> TPolyLineObject::NewOfClass(int32_t AX, int32_t AY) const
{
    return std::make_unique<TPolyLineObject>(AX, AY);
}

TPolygonObject::TPolygonObject(int32_t AX, int32_t AY) : TPolyLineObject(AX, AY) { ObjClass = 52; }

TPolygonObject::TPolygonObject(TObjectStream& S) : TPolyLineObject(S) { ObjClass = 52; }

void TPolygonObject::SetFilled(bool Value)
{
    TGraphObject::SetFilled(Value);
    ObjClass = 52;
}

std::vector<TPoint> TPolygonObject::Outline() const
{
    std::vector<TPoint> pts = TPolyLineObject::Outline();
    if (pts.size() > 2) pts.push_back(pts.front());
    return pts;
}

std::unique_ptr<TGraphObject> TPolygonObject::NewOfClass(int32_t AX, int32_t AY) const
{
    return std::make_unique<TPolygonObject>(AX, AY);
}
