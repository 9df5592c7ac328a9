/*
 * Turns and scales the scanned sheets placed in a working drawing, and links each placed picture
 * to the list item that keeps its untouched source. TurnAbout, ScaleWidthBy and ScaleHeightBy
 * change the picture, carry its corners along and add to the item's totals. Rebuild goes the other
 * way and replays those totals on the source graphic, so rounding from many small steps does not
 * pile up. Item and placed picture point at each other without owning, so whichever dies first
 * clears the other's pointer.
 */
#include "graph/GluerSheets.h"

#include <cmath>
#include <numbers>

#include "foundation/NumUtils.h"
#include "foundation/TextToValue.h"
#include "graph/EngineDrawing.h"
#include "graph/GraphObject.h"
#include "platform/gui/DeviceContext.h"
#include "platform/gui/Graphics.h"

bool TPictureForGlueObject::StateFrames = false;

namespace {

// Turns by an angle in degrees and rounds only the final coordinates. For example (10, 0) about
// (0, 0) by 90 gives (0, 10).
TPoint TurnedPoint(double X, double Y, double CX, double CY, double Angle)
{
    const double a = Angle * std::numbers::pi / 180, c = std::cos(a), s = std::sin(a);
    return {RoundRealToInt(CX + (X - CX) * c - (Y - CY) * s), RoundRealToInt(CY + (X - CX) * s + (Y - CY) * c)};
}

}  // namespace

TPictureForGlueObject::~TPictureForGlueObject()
{
    // Copies and the source share the same Item, so only the picture the item really counts as
    // placed may clear the pointer.
    if (Item && Item->Placed == this) Item->Placed = nullptr;
}

bool TPictureForGlueObject::CornersSet() const
{
    for (const TPoint& p : P)
        if (p.X == EmptyIntValue || p.Y == EmptyIntValue) return false;
    return true;
}

int32_t TPictureForGlueObject::GlueState() const
{
    if (!GetLayer()) return 0;
    return GetGroup() ? 2 : 1;
}

void TPictureForGlueObject::CornersOrFrame(TPoint (&Out)[4]) const
{
    // One empty coordinate makes the whole set count as unset. The frame then stands in, in the
    // order the clip polygon relies on: origin, along X, opposite corner, along Y.
    if (CornersSet()) {
        for (int i = 0; i < 4; ++i) Out[i] = P[i];
        return;
    }
    Out[0] = {0, 0};
    Out[1] = {DX, 0};
    Out[2] = {DX, DY};
    Out[3] = {0, DY};
}

bool TPictureForGlueObject::TurnPicture(double CX, double CY, double Angle)
{
    // The centre is taken before turning, because the turn may change DX and DY. A refusal returns
    // before X and Y are moved.
    const double cx = X + DX / 2.0, cy = Y + DY / 2.0;
    if (IsRasterImage()) {
        if (!RotateRaster(Angle)) return false;
    } else {
        double sx = 0, sy = 0;
        if (!RotateAbout(cx, cy, false, sy, sx, Angle)) return false;
    }
    // The centre turns about the point; the turned picture is centred on it.
    const double a = Angle * std::numbers::pi / 180, c = std::cos(a), s = std::sin(a);
    const double nx = CX + (cx - CX) * c - (cy - CY) * s, ny = CY + (cx - CX) * s + (cy - CY) * c;
    // A 100 by 50 sheet at (0, 0) turned by 90 about (0, 0) has its centre go from (50, 25) to
    // (-25, 50). With a new frame of 50 by 100 it lands at X -50, Y 0.
    X = RoundRealToInt(nx - DX / 2.0);
    Y = RoundRealToInt(ny - DY / 2.0);
    RecalcLine();
    return true;
}

bool TPictureForGlueObject::ScalePicture(bool Width, double A, double Factor)
{
    double shift = 0;
    return Width ? ScaleWidthAbout(A, shift, Factor) : ScaleHeightAbout(A, shift, Factor);
}

bool TPictureForGlueObject::TurnAbout(double CX, double CY, double Angle)
{
    TPoint c[4];
    CornersOrFrame(c);
    // The corners and the old insertion point must be read first, since TurnPicture overwrites X
    // and Y.
    const int32_t ox = X, oy = Y;
    const bool done = TurnPicture(CX, CY, Angle);
    if (done)
        for (int i = 0; i < 4; ++i) {
            // Each corner is turned as an absolute point, then made relative to the new insertion
            // point.
            const TPoint t = TurnedPoint(double(ox) + c[i].X, double(oy) + c[i].Y, CX, CY, Angle);
            P[i] = {t.X - X, t.Y - Y};
        }
    if (Item) Item->Rotation += Angle;
    return done;
}

bool TPictureForGlueObject::ScaleWidthBy(double A, double Factor)
{
    TPoint c[4];
    CornersOrFrame(c);
    const bool done = ScalePicture(true, A, Factor);
    // Corners are relative to the insertion point, so A plays no part here: with factor 1.5 a
    // corner X of 100 becomes 150.
    if (done)
        for (int i = 0; i < 4; ++i) P[i] = {RoundRealToInt(c[i].X * Factor), c[i].Y};
    if (Item) Item->ScaleX *= Factor;
    return done;
}

bool TPictureForGlueObject::ScaleHeightBy(double A, double Factor)
{
    TPoint c[4];
    CornersOrFrame(c);
    const bool done = ScalePicture(false, A, Factor);
    if (done)
        for (int i = 0; i < 4; ++i) P[i] = {c[i].X, RoundRealToInt(c[i].Y * Factor)};
    if (Item) Item->ScaleY *= Factor;
    return done;
}

void TPictureForGlueObject::Draw(TCanvas& DC, double Scale)
{
    const bool clip = CornersSet() && GetDrawMode() != dmErased;
    if (clip) {
        std::vector<TPoint> poly;
        for (int i = 3; i >= 0; --i) poly.push_back({X + P[i].X, Y + P[i].Y});
        IntersectClipPolygon(DC, poly);
    }
    TPictureObject::Draw(DC, Scale);
    // The clip is lifted before the state frame, which follows the full bounds and not the
    // corners.
    if (clip) DC.ResetClip();
    if (GetDrawMode() == dmErased || !Item || !StateFrames) return;
    const int32_t state = Item->GlueState();
    if (state == 2) return;
    if (GetDrawMode() == dmNormal) DC.Pen->SetColor(state == 0 ? clRed : clBlue);
    // The width is kept even so that half of it is exact: scale 2 gives width 6 and inset 3, which
    // keeps the stroke inside the sheet.
    const int32_t w = 2 * RoundRealToInt(std::fabs(Scale) * 3 / 2);
    DC.Pen->SetWidth(w);
    DC.Pen->SetStyle(psSolid);
    const int32_t h = w / 2;
    const int32_t l = std::min(X, FarEnd(X, DX)) + h, t = std::min(Y, FarEnd(Y, DY)) + h;
    const int32_t r = std::max(X, FarEnd(X, DX)) - h, b = std::max(Y, FarEnd(Y, DY)) - h;
    DC.Polyline({{l, t}, {r, t}, {r, b}, {l, b}, {l, t}});
}

TGraphObject* TPictureForGlueObject::CopyTo(std::vector<TLayer*>* Layers, TVectPicture* Picture, TGraphObject*& Target)
{
    TGraphObject* t = TPictureObject::CopyTo(Layers, Picture, Target);
    if (auto* g = dynamic_cast<TPictureForGlueObject*>(t)) g->Item = Item;
    return t;
}

std::unique_ptr<TGraphObject> TPictureForGlueObject::NewOfClass(int32_t AX, int32_t AY) const
{
    return std::make_unique<TPictureForGlueObject>(AX, AY, AX + DX, AY + DY);
}

TCatPictureForGlueBlockItem::TCatPictureForGlueBlockItem(std::unique_ptr<TPictureForGlueObject> Sheet,
                                                         const std::string& ASymbol)
    : TCatBlockItem(0), FGlue(std::move(Sheet)), FSymbol(ASymbol)
{
    if (FGlue) FGlue->Item = this;
}

TCatPictureForGlueBlockItem::~TCatPictureForGlueBlockItem()
{
    // The placed picture is not deleted here. With Item null it goes on drawing, without a state
    // frame.
    if (Placed) Placed->Item = nullptr;
    if (FGlue) FGlue->Item = nullptr;
}

int32_t TCatPictureForGlueBlockItem::GlueState() const { return Placed ? Placed->GlueState() : 0; }

void TCatPictureForGlueBlockItem::GetCopy(TStreamableObject*& Target) const
{
    if (!Target) {
        std::unique_ptr<TPictureForGlueObject> glue;
        // The copied sheet first points at this item; the constructor below redirects it to the
        // new one. Placed stays null, so the copy counts as not placed.
        if (FGlue) {
            TGraphObject* copy = nullptr;
            FGlue->CopyTo(nullptr, nullptr, copy);
            glue.reset(dynamic_cast<TPictureForGlueObject*>(copy));
        }
        Target = new TCatPictureForGlueBlockItem(std::move(glue), FSymbol);
    }
    TCatBlockItem::GetCopy(Target);
    if (auto* t = dynamic_cast<TCatPictureForGlueBlockItem*>(Target)) {
        t->Rotation = Rotation;
        t->ScaleX = ScaleX;
        t->ScaleY = ScaleY;
    }
}

void TCatPictureForGlueBlockItem::Rebuild()
{
    TPictureForGlueObject* p = Placed;
    if (!p || !FGlue) return;
    // The centre uses the same integer halves as the recentring below, so an untransformed sheet
    // returns to its exact position.
    const int32_t cx = p->X + (p->DX / 2), cy = p->Y + (p->DY / 2);
    // The source's graphic and frame; the corners stay the placed picture's.
    TPoint corners[4];
    for (int i = 0; i < 4; ++i) corners[i] = p->P[i];
    p->SetGraphic(FGlue->GetGraphic());
    p->DX = FGlue->DX;
    p->DY = FGlue->DY;
    p->X = -(p->DX / 2);
    p->Y = -(p->DY / 2);
    bool ok = true;
    // The plain transforms are used because TurnAbout and the ScaleBy methods would add to the
    // item's totals again. The turn comes before the scales, and a refused step skips the rest
    // while the position is still restored.
    if (Rotation != 0) ok = p->TurnPicture(0, 0, Rotation);
    if (ok && ScaleX != 1) ok = p->ScalePicture(true, 0, ScaleX);
    if (ok && ScaleY != 1) p->ScalePicture(false, 0, ScaleY);
    p->X += cx;
    p->Y += cy;
    p->RecalcLine();
    for (int i = 0; i < 4; ++i) p->P[i] = corners[i];
}
