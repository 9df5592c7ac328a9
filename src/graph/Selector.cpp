/*
 * Draws, hit-tests and drags the grips of an object. A grip holds a plain pointer to the object it
 * belongs to and a point index, and it passes a drag on to that object's MoveSelector before
 * following it. Draw stores the painted half size in HalfSize, which IntersectsRect and AddBounds
 * read, so both describe the last paint and not the coming one. The kind number from GetTyp picks
 * the shape, the hit test and the bounds in separate places, so a new kind has to be considered in
 * each of them.
 */
#include "graph/Selector.h"

#include <cmath>
#include <cstdlib>

#include "foundation/EmptyValues.h"
#include "graph/DrawWnd.h"
#include "graph/EngineDrawing.h"
#include "foundation/GlobalDrawConfig.h"
#include "graph/Layer.h"
#include "foundation/PlaneGeometry.h"
#include "graph/VectPicture.h"
#include "graph/VectorSettings.h"

TSelector::TSelector(TGraphObject* AOwner, int32_t AX, int32_t AY, int32_t APointIndex, int32_t AKind, double AAngle)
    : TGraphObject(AX, AY), PointIndex(APointIndex), Angle(AAngle), FGripOwner(AOwner)
{
    ObjClass = 42;
    AssignTyp(AKind);
}

TSelector::TSelector(TGraphObject* AOwner, int32_t AX, int32_t AY, int32_t APointIndex, int32_t AKind, double AAngle,
                     const TPoint& Second)
    : TSelector(AOwner, AX, AY, APointIndex, AKind, AAngle)
{
    // The second point is kept as an offset, so it travels along when MoveAll changes X and Y: a
    // grip at 100 with its second point at 130 stores 30.
    SecondDX = Second.X - AX;
    SecondDY = Second.Y - AY;
}

TSelector::~TSelector()
{
    // The picture refers to its hot grip by pointer, so it is told to forget this one before the
    // memory goes.
    if (TVectPicture* p = GetPicture(); p && p->GetHotSelector() == this) p->ForgetObject(this);
}

void TSelector::Detach()
{
    // The picture is looked up while the grip is still attached, which is why the base Detach
    // comes last.
    if (TVectPicture* p = GetPicture(); p && p->GetHotSelector() == this) p->ForgetObject(this);
    TGraphObject::Detach();
}

void TSelector::ComputeSize(double Factor, int32_t& Half, int32_t& Quarter)
{
    const double f = std::fabs(Factor);
    const int32_t size = GlobalDrawConfig ? GlobalDrawConfig->SelectorSize : 3;
    int32_t s = NearestInt(f * size);
    // A zero factor passes 0 on to the zoom instead of dividing by it.
    s = NearestInt(s * GripZoomFactor(std::fabs(Factor != 0 ? 100 / Factor : 0)));
    if (s < 1) s = 1;
    // A size of 9 gives a quarter of 2 and so a half size of 8. The quarter is at least 1, so the
    // half size is at least 4 here.
    Quarter = std::max(NearestInt(s / 4.0L), 1);
    s = 4 * Quarter;
    // Both tests apply at a factor of 0.2, turning 8 into 6. The quarter keeps its value.
    if (f < 0.5) --s;
    if (f < 0.25) --s;
    Half = s;
}

// SetRotation writes Angle, but the rotation reported is the owner's, or the base class's when
// there is no owner.
double TSelector::GetRotation() const { return FGripOwner ? FGripOwner->GetRotation() : TGraphObject::GetRotation(); }

void TSelector::Draw(TCanvas& DC, double Scale)
{
    const int32_t kind = GetTyp();
    // Leaving here skips ComputeSize, so HalfSize keeps the value of an earlier paint, or 0 if
    // there was none.
    if ((FLayer && !FLayer->GetFVisible()) || kind == 3) return;
    const TGlobalDrawConfig* cfg = GlobalDrawConfig;
    // In the other modes the grip is painted with the pen and brush already on the context.
    if (GetDrawMode() == dmNormal || GetDrawMode() == dmFound || GetDrawMode() == dmFoundSelected) {
        TPen pen;
        TBrush brush;
        pen.SetWidth(0);
        pen.SetStyle(psSolid);
        pen.SetMode(pmCopy);
        const bool hot = GetDrawMode() != dmNormal;
        pen.SetColor(hot && cfg ? cfg->SelectorColor : clBlack);
        brush.SetColor(hot && cfg ? cfg->FoundSelObjectColor : static_cast<TColor>(2667775));
        if (kind == 8) brush.SetColor(static_cast<TColor>(6553700));
        if (kind == 9 || kind == 10) brush.SetColor(static_cast<TColor>(6579200));
        SelectPenDC(DC, pen);
        SelectBrushDC(DC, brush);
    }
    int32_t s = 0, q = 0;
    ComputeSize(Scale, s, q);
    HalfSize = s;
    const int32_t x = X, y = Y;
    switch (kind) {
    case 1: case 5: case 6: case 9:
        DC.Polygon({{x - s - 1, y}, {x, y - s - 1}, {x + s + 1, y}, {x, y + s + 1}});
        break;
    case 2:
    case 4:
        DrawCircle(DC, x, y, s);
        break;
    case 7:
        DrawLine(DC, x - s, y - s, x + s, y + s);
        DrawLine(DC, x + s, y - s, x - s, y + s);
        break;
    case 11:
        // A double arrow lying along x. With s = 8 and q = 2 the tips are 12 from the centre, the
        // shaft reaches 2 to each side and the heads 9. Kind 12 is the same figure turned upright.
        DC.Polygon({{x + q, y - q}, {x + q, y - s - 1}, {x + s + 2 * q, y}, {x + q, y + s + 1}, {x + q, y + q},
                    {x - q, y + q}, {x - q, y + s + 1}, {x - s - 2 * q, y}, {x - q, y - s - 1}, {x - q, y - q}});
        break;
    case 12:
        DC.Polygon({{x - q, y - q}, {x - s - 1, y - q}, {x, y - s - 2 * q}, {x + s + 1, y - q}, {x + q, y - q},
                    {x + q, y + q}, {x + s + 1, y + q}, {x, y + s + 2 * q}, {x - s - 1, y + q}, {x - q, y + q}});
        break;
    case 17:
        DC.Rectangle(x - s - 1, y - s - 1, x + s + 1, y + s + 1);
        break;
    default:
        DC.Rectangle(x - s, y - s, x + s, y + s);
    }
}

void TSelector::MoveAll(int32_t NewX, int32_t NewY, int32_t DX, int32_t DY)
{
    if (!FGripOwner) return;
    const int32_t kind = GetTyp();
    if (kind == 11 || kind == 12) {
        if (FGripOwner->IsRotated()) {
            const double a = FGripOwner->GetAngle();
            const double cx = FGripOwner->X, cy = FGripOwner->Y;
            TPoint oldL, newL;
            // The old and new positions are turned into the owner's own axes, one coordinate is
            // held, and both are turned back. For an owner at 90 degrees, a kind 11 drag by (5, 3)
            // leaves (0, 3).
            RotatePoint(NewX - DX - cx, NewY - DY - cy, oldL, -a);
            RotatePoint(NewX - cx, NewY - cy, newL, -a);
            if (kind == 11)
                newL.Y = oldL.Y;
            else
                newL.X = oldL.X;
            if (newL.X == oldL.X && newL.Y == oldL.Y) return;
            TPoint oldW, newW;
            RotatePoint(oldL.X, oldL.Y, oldW, a);
            RotatePoint(newL.X, newL.Y, newW, a);
            DX = newW.X - oldW.X;
            DY = newW.Y - oldW.Y;
            NewX = static_cast<int32_t>(cx) + newW.X;
            NewY = static_cast<int32_t>(cy) + newW.Y;
        } else if (kind == 11) {
            DY = 0;
        } else {
            DX = 0;
        }
    }
    // A drag straight across the permitted direction ends here, before the owner is put into the
    // moving mode.
    if (DX == 0 && DY == 0) return;
    FGripOwner->AssignDrawMode(dmMoving);
    FGripOwner->MoveSelector(PointIndex, NewX, NewY, Direction, DX, DY);
    FGripOwner->State &= ~gsSelectMark2;
    X += DX;
    Y += DY;
}

TGraphObject* TSelector::CopyTo(std::vector<TLayer*>* Layers, TVectPicture* Picture, TGraphObject*& Target)
{
    if (!Target) Target = new TSelector(FGripOwner, X, Y, PointIndex, 0, EmptyReal);
    TGraphObject::CopyTo(Layers, Picture, Target);
    if (auto* t = dynamic_cast<TSelector*>(Target)) {
        // Set again even after the constructor, because a target brought in by the caller may hold
        // another point or owner. The copy refers to the same owner as this grip.
        t->PointIndex = PointIndex;
        t->Direction = Direction;
        t->FGripOwner = FGripOwner;
    }
    return Target;
}

std::unique_ptr<TGraphObject> TSelector::NewOfClass(int32_t AX, int32_t AY) const
{
    return std::make_unique<TSelector>(FGripOwner, AX, AY, PointIndex, 0, EmptyReal);
}

int32_t TSelector::DistanceTo(int32_t PX, int32_t PY, bool, bool) { return PointDistance(PX, PY, X, Y); }

bool TSelector::IntersectsRect(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, bool WithLabels)
{
    const int32_t kind = GetTyp();
    const int32_t l = std::min(X1, X2), r = std::max(X1, X2), t = std::min(Y1, Y2), b = std::max(Y1, Y2);
    if (kind == 20 || kind == 21) {
        if (TGraphObject::IntersectsRect(X1, Y1, X2, Y2, WithLabels)) return true;
        const int32_t ex = FarEnd(X, SecondDX), ey = FarEnd(Y, SecondDY);
        if (!RectsOverlap(std::min(X, ex), std::min(Y, ey), std::max(X, ex), std::max(Y, ey), l, t, r, b)) return false;
        // A line without slant fills its own bounding box, so the overlap found above is already a
        // hit. Only a slanted line with both ends outside needs the crossing test.
        if (SecondDX == 0 || SecondDY == 0 || PointInRect(X, Y, l, t, r, b) || PointInRect(ex, ey, l, t, r, b))
            return true;
        return LineCrossesRect(X, Y, SecondDX, SecondDY, Rect(l, t, r, b));
    }
    // A centre outside the rectangle still counts while the painted body reaches the border: with
    // HalfSize 4, a centre 3 away is a hit.
    return PointInExtentOpen(X, Y, l, t, r - l, b - t) || PointRectBorderDistance(X, Y, l, t, r, b) <= HalfSize;
}

void TSelector::AddBounds(TUpdateRegion& Region)
{
    const int32_t s = HalfSize;
    const int32_t q = std::max(NearestInt(s / 4.0L), 1);
    switch (GetTyp()) {
    case 11:
        Region.AddRect(X - s - 2 * q, Y - s, X + 2 * s - 2 * q, Y + s, 0);
        break;
    case 12:
        Region.AddRect(X - s, Y - s - 2 * q, X + 2 * s, Y + s + 2 * q, 0);
        break;
    default:
        Region.AddRect(X - s, Y - s, X + s, Y + s, 0);
    }
    if (GetTyp() == 20 || GetTyp() == 21) {
        const int32_t ex = FarEnd(X, SecondDX), ey = FarEnd(Y, SecondDY);
        // The second point gets one unit on each side: an offset of 30 from X = 100 covers 129 to
        // 131.
        Region.AddRect(FarEnd(ex, -1), FarEnd(ey, -1), FarEnd(ex, 1), FarEnd(ey, 1), 0);
    }
}
