/*
 * Implements the transient command segment and the crop rectangle built on it. A command object
 * can register itself in GlobalDrawConfig and withdraws on destruction. The crop rectangle is held
 * as X, Y with signed extents DX, DY: dragging a grip only limits it to the picture, while moving
 * or deselecting runs FitToPicture, which makes the extents positive and shifts the rectangle
 * inside. All of these take their limits from GetPictureRect.
 */
#include "graph/CommandObjects.h"

#include <algorithm>

#include "foundation/EmptyValues.h"
#include "foundation/NumUtils.h"
#include "graph/EngineDrawing.h"
#include "foundation/GlobalDrawConfig.h"
#include "graph/Layer.h"
#include "graph/PictureObject.h"
#include "foundation/PlaneGeometry.h"
#include "graph/Selector.h"
#include "graph/VectPicture.h"
#include "platform/gui/Dialogs.h"
#include "platform/rtl/RtlMath.h"

namespace {
// The span from -CropRange to CropRange is 1073741824, which still fits 32 bits, so the checked
// width in FitToPicture doesn't overflow.
constexpr int32_t CropRange = 536870912;
}  // namespace

TCommandGraphObject::TCommandGraphObject(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, uint8_t ACode,
                                         bool MakeCurrent)
    : TLineObject(X1, Y1, X2, Y2), CommandCode(ACode)
{
    ObjClass = 25;
    if (MakeCurrent && GlobalDrawConfig) GlobalDrawConfig->CurrentCommandObject = this;
}

TCommandGraphObject::~TCommandGraphObject()
{
    // A newer command object may have taken the place meanwhile; only the one still registered
    // clears it.
    if (GlobalDrawConfig && GlobalDrawConfig->CurrentCommandObject == this)
        GlobalDrawConfig->CurrentCommandObject = nullptr;
}

TCropObject0::TCropObject0(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, uint8_t ACode, bool MakeCurrent,
                           TPictureObject* APicture, bool ABeep)
    : TCommandGraphObject(X1, Y1, X2, Y2, ACode, MakeCurrent), PictureObject(APicture), Beep(ABeep)
{
    ObjClass = 33;
}

TRect TCropObject0::GetPictureRect() const
{
    if (!PictureObject) return TRect{-CropRange, -CropRange, CropRange, CropRange};
    const int32_t px = PictureObject->X, py = PictureObject->Y;
    const int32_t pw = PictureObject->DX, ph = PictureObject->DY;
    const int32_t ex = FarEnd(px, pw), ey = FarEnd(py, ph);
    // A negative extent swaps the two ends, so Left never exceeds Right: X 100 with DX -40 gives
    // 60 to 100.
    return TRect{pw <= 0 ? ex : px, ph <= 0 ? ey : py, pw <= 0 ? px : ex, ph <= 0 ? py : ey};
}

void TCropObject0::FitToPicture()
{
    // Turns a rectangle dragged leftwards or upwards around without changing its area: X 50, DX
    // -20 becomes X 30, DX 20. This doesn't count as a correction and causes no beep.
    if (DX < 0) {
        SetX(CheckedIntAdd(X, DX));
        DX = CheckedIntSub(0, DX);
    }
    if (DY < 0) {
        SetY(CheckedIntAdd(Y, DY));
        DY = CheckedIntSub(0, DY);
    }
    DX = std::max(DX, 1);
    DY = std::max(DY, 1);
    const TRect r = GetPictureRect();
    const int32_t width = CheckedIntSub(r.Right, r.Left), height = CheckedIntSub(r.Bottom, r.Top);
    bool corrected = false;
    // Size is cut before position. Once the rectangle is no larger than the picture, pulling it
    // back from the right or bottom can't push it out on the left or top. In a picture from 0 to
    // 100, X 80 with DX 50 ends at 130 and moves to X 50.
    if (DX > width) {
        DX = width;
        corrected = true;
    }
    if (DY > height) {
        DY = height;
        corrected = true;
    }
    if (X < r.Left) {
        SetX(r.Left);
        corrected = true;
    }
    if (Y < r.Top) {
        SetY(r.Top);
        corrected = true;
    }
    if (int64_t(X) + DX > r.Right) {
        SetX(r.Right - DX);
        corrected = true;
    }
    if (int64_t(Y) + DY > r.Bottom) {
        SetY(r.Bottom - DY);
        corrected = true;
    }
    RecalcLine();
    if (corrected && Beep) MessageBeep(0);
}

void TCropObject0::Deselect()
{
    TLineObject::Deselect();
    FitToPicture();
}

void TCropObject0::Draw(TCanvas& DC, double)
{
    TPen pen;
    pen.SetColor(clRed);
    TBrush brush;
    brush.SetColor(clRed);
    SelectBrushDC(DC, brush);
    SelectPenDC(DC, pen);
    const int32_t r = FarEnd(X, DX), b = FarEnd(Y, DY);
    DC.Polyline({{X, Y}, {r, Y}, {r, b}, {X, b}, {X, Y}});
}

void TCropObject0::CreateSelectors()
{
    TVectPicture* picture = GetPicture();
    if (!picture) return;
    TLayer* grips = picture->GetSelectorsLayer();
    const bool visible = grips && grips->GetVisible();
    // The guard gives the layer its former visibility back on every way out, including an
    // exception while the grips are made.
    struct TRestore {
        TLayer* L;
        bool V;
        ~TRestore()
        {
            if (L) L->SetVisible(V);
        }
    } restore{grips, visible};
    if (grips) grips->SetVisible(false);
    const int32_t r = FarEnd(X, DX), b = FarEnd(Y, DY);
    const int32_t mx = FarEnd(X, NearestInt(DX / 2.0L)), my = FarEnd(Y, NearestInt(DY / 2.0L));
    // The corners come first, then the middles of the sides. The position in this table plus one
    // is the grip number that comes back as Index in MoveSelector.
    const TPoint at[8] = {{X, Y}, {r, b}, {X, b}, {r, Y}, {mx, Y}, {mx, b}, {X, my}, {r, my}};
    for (int32_t i = 0; i < 8; ++i) {
        auto* grip = new TSelector(this, at[i].X, at[i].Y, i + 1, 0, EmptyReal);
        picture->SetSelector(i + 1, grip);
    }
    for (int32_t i = 1; i <= 8; ++i)
        if (TSelector* g = picture->GetSelector(i)) g->SetTyp(3);
}

void TCropObject0::MoveBy(int32_t NewX, int32_t NewY, int32_t DDX, int32_t DDY)
{
    TLineObject::MoveBy(NewX, NewY, DDX, DDY);
    FitToPicture();
}

void TCropObject0::MoveSelector(int32_t Index, int32_t NX, int32_t NY, double, int32_t DDX, int32_t DDY)
{
    if (!MoveRectangleGrip(Index, NX, NY, DDX, DDY, X, Y, DX, DY)) return;
    const TRect r = GetPictureRect();
    // The corner is clamped first, because the extents are then cut against it. With limits 0 to
    // 100, X 30 and DX -50 reach -20, so DX becomes -30. Negative extents are kept during the
    // drag; FitToPicture turns them around later.
    X = std::clamp(X, r.Left, r.Right);
    if (int64_t(X) + DX < r.Left) DX = r.Left - X;
    if (int64_t(X) + DX > r.Right) DX = r.Right - X;
    Y = std::clamp(Y, r.Top, r.Bottom);
    if (int64_t(Y) + DY < r.Top) DY = r.Top - Y;
    if (int64_t(Y) + DY > r.Bottom) DY = r.Bottom - Y;
    RecalcLine();
}

int32_t TCropObject0::DistanceTo(int32_t PX, int32_t PY, bool Option, bool WithLabels)
{
    return MinIntNotEmpty(TLineObject::DistanceTo(PX, PY, Option, WithLabels),
                          PointRectDistance(PX, PY, X, Y, FarEnd(X, DX), FarEnd(Y, DY)));
}
