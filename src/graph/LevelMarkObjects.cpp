/*
 * Draws, stores, exports and hit-tests marks that show how far their point lies above the
 * picture's origin. Draw and ExportToCanvas call Measure first, and the sizes it leaves in the
 * mark serve the distance, rectangle and bounds tests, which therefore see the last measured font.
 * UpdateLevel derives the level from the picture's ZeroY, so it has to run again after the mark or
 * the origin moves. Putting down a zero mark shifts that origin and then refreshes the other marks
 * on its layer.
 */
#include "graph/LevelMarkObjects.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "foundation/DXFDWGCanvas.h"
#include "foundation/EmptyValues.h"
#include "foundation/Formatting.h"
#include "foundation/NumUtils.h"
#include "foundation/ObjStream.h"
#include "graph/EngineDrawing.h"
#include "foundation/GlobalDrawConfig.h"
#include "graph/Layer.h"
#include "foundation/PlaneGeometry.h"
#include "graph/PointObjects.h"
#include "graph/TextObjects.h"
#include "graph/VectPicture.h"
#include "graph/VectorSettings.h"
#include "platform/gui/DeviceContext.h"
#include "platform/rtl/RtlMath.h"
#include "platform/rtl/SysUtils.h"

// --- TOrdinateObject ---

TOrdinateObject::TOrdinateObject(int32_t AX, int32_t AY) : TGraphObject(AX, AY) { ObjClass = 29; }

// Reads in the order Store writes, directly after the base record; a change to one must be matched
// in the other or later objects in the stream are misread.
void TOrdinateObject::ReadFields(TObjectStream& S)
{
    SetOwnerId(S.ReadInteger());
    Level = S.ReadInteger();
    MarkSize = S.ReadInteger();
    MarkTextWidth = S.ReadInteger();
    MarkHeight = S.ReadInteger();
    MarkDepth = S.ReadInteger();
}

TOrdinateObject::TOrdinateObject(TObjectStream& S) : TGraphObject(S)
{
    ReadFields(S);
    ObjClass = 29;
}

TOrdinateObject::TOrdinateObject(TObjectStream& S, TLoad16 t) : TGraphObject(S, t)
{
    ReadFields(S);
    ObjClass = 29;
}

// The owner's identifier is refreshed from the live pointer before the base part is written; a
// mark without an owner stores -1.
void TOrdinateObject::Store(TObjectStream& S)
{
    SetOwnerId(FOwner ? FOwner->Id : -1);
    TGraphObject::Store(S);
    S.WriteInteger(GetOwnerId());
    S.WriteInteger(Level);
    S.WriteInteger(MarkSize);
    S.WriteInteger(MarkTextWidth);
    S.WriteInteger(MarkHeight);
    S.WriteInteger(MarkDepth);
}

// The empty integer is ruled out before the sign test, so a mark without a level shows a plus, as
// level 0 does.
std::string TOrdinateObject::LevelSign() const { return Level != EmptyInt && Level < 0 ? "-" : "+"; }

std::string TOrdinateObject::LevelNumber() const
{
    if (Level == EmptyInt) return {};
    return Trim(RealToText(8, 2, std::fabs(static_cast<double>(Level)) / 100));
}

// Y grows downwards, so a point above the origin gets a positive level: ZeroY 500 and Y 200 give
// 300. Without a layer, a picture or an origin the level becomes the empty integer.
void TOrdinateObject::UpdateLevel()
{
    const TVectPicture* p = FLayer ? FLayer->GetPicture() : nullptr;
    if (p && p->ZeroY != EmptyInt)
        Level = CheckedIntSub(p->ZeroY, Y);
    else
        Level = EmptyInt;
}

std::string TOrdinateObject::HintText() { return GetKindCaption(ObjClass) + HintPositionText(*this); }

// Depends on the font selected in DC. A digit height of 12 gives a size of 12 and a height of 24;
// the added "w" lets the shelf run a little past the number.
void TOrdinateObject::Measure(TCanvas& DC)
{
    MarkSize = DC.TextHeight("9");
    MarkHeight = CheckedIntMul(2, MarkSize);
    MarkTextWidth = DC.TextWidth(LevelNumber() + "w");
    MarkDepth = 0;
}

// The outline runs from the stem's top down to the point, up the slant to the left and along the
// shelf to the right. While the mark is being moved it is drawn without its text.
void TOrdinateObject::Draw(TCanvas& DC, double Scale)
{
    Measure(DC);
    const int32_t a = MarkSize, b = MarkTextWidth;
    const int32_t top = FarEnd(Y, -static_cast<int64_t>(MarkHeight)), shelf = FarEnd(Y, -static_cast<int64_t>(a));
    DC.Polyline({{X, top}, {X, Y}, {FarEnd(X, -static_cast<int64_t>(a)), shelf}, {FarEnd(X, b), shelf}});
    if (GetDrawMode() == dmMoving) return;
    const int32_t least = GlobalDrawConfig ? GlobalDrawConfig->GetMinScreenTextHeigh_cm() : 3;
    // Text too small to read is left out: a height of 10 at Scale 4 counts as 2.5, below the
    // default of 3. A zero scale skips the test, as it could not divide.
    if (Scale != 0 && DC.TextHeight("W") / std::fabs(Scale) < least) return;
    const int bk = SetBkMode(DC, TRANSPARENT);
    // The gap between stem and text grows with the font: size 12 gives 1 + 2 = 3, so the sign
    // starts at X - 9 and the number at X + 3.
    const int32_t step = 1 + NearestInt(a / 5.0L);
    DC.TextOut(FarEnd(X, static_cast<int64_t>(step) - a), top, LevelSign());
    DC.TextOut(FarEnd(X, step), top, LevelNumber());
    SetBkMode(DC, bk);
}

// Repeats the geometry of Draw in doubles. Measuring on the shared text canvas overwrites the
// sizes left by the last screen drawing.
void TOrdinateObject::ExportToCanvas(TDXFDWGCanvas& Canvas)
{
    TCanvas& dc = TextMeasureDC();
    Measure(dc);
    const double x = X, y = Y, a = MarkSize, b = MarkTextWidth;
    Canvas.LineEntity(x, y - 2 * a, x, y);
    Canvas.LineEntity(x, y, x - a, y - a);
    Canvas.LineEntity(x - a, y - a, x + b, y - a);
    const double step = 1 + NearestInt(a / 5.0L);
    const std::string sign = LevelSign(), number = LevelNumber();
    Canvas.TextAligned(1, 3, x - a + step, y - 2 * a, dc.TextWidth(sign), dc.TextHeight(sign), 0, sign);
    Canvas.TextAligned(1, 3, x + step, y - 2 * a, dc.TextWidth(number), dc.TextHeight(number), 0, number);
}

// The old owner lets go of the mark before the picture is asked what lies under the point. An
// owner found may move the mark to its anchor, so the level is computed after that, and the
// repaint object spans the whole change.
void TOrdinateObject::Deselect()
{
    TGraphObject::Deselect();
    if (FOwner) FOwner->RemoveSubObject(this);
    TVectPicture* p = GetPicture();
    TGraphObject* owner = p ? p->GetConnectedToObjectForObject(this, X, Y) : nullptr;
    TPlaceRepaint repaint(*this);
    if (owner && owner != this) {
        owner->AddSubObject(this);
        int32_t vx = X, vy = Y;
        owner->GetLabelAnchor(vx, vy);
        SetX(vx);
        SetY(vy);
    }
    UpdateLevel();
    repaint.Finish(true, false);
}

void TOrdinateObject::Highlight()
{
    TGraphObject::Highlight();
    UpdateLevel();
}

// Reflects the point about x = A: with A 100, X 30 becomes 170. The symbol's sizes stay as they
// are, so the slant still points left.
void TOrdinateObject::MirrorX(int32_t A)
{
    TGraphObject::MirrorX(A);
    X = CheckedIntSub(CheckedIntMul(2, A), X);
}

void TOrdinateObject::MirrorY(int32_t A)
{
    TGraphObject::MirrorY(A);
    Y = CheckedIntSub(CheckedIntMul(2, A), Y);
}

// The level goes to the copy, but the measured sizes do not; they are set when the copy is first
// measured.
TGraphObject* TOrdinateObject::CopyTo(std::vector<TLayer*>* Layers, TVectPicture* Picture, TGraphObject*& Target)
{
    if (!TGraphObject::CopyTo(Layers, Picture, Target)) return nullptr;
    if (auto* t = dynamic_cast<TOrdinateObject*>(Target)) t->Level = Level;
    return Target;
}

std::unique_ptr<TGraphObject> TOrdinateObject::NewOfClass(int32_t AX, int32_t AY) const
{
    return std::make_unique<TOrdinateObject>(AX, AY);
}

int32_t TOrdinateObject::DistanceTo(int32_t PX, int32_t PY, bool Option, bool WithLabels)
{
    const int32_t base = TGraphObject::DistanceTo(PX, PY, Option, WithLabels);
    // An empty base distance is replaced by INT32_MAX so that the symbol's rectangle can win the
    // minimum.
    int32_t d = MinIntNotEmpty(base == EmptyInt ? INT32_MAX : base,
                               PointRectDistance(PX, PY, FarEnd(X, -static_cast<int64_t>(MarkSize)),
                                                 FarEnd(Y, -static_cast<int64_t>(MarkHeight)), FarEnd(X, MarkTextWidth),
                                                 FarEnd(Y, MarkDepth)));
    // Half the pen width is taken off, so a distance of 0 with a pen of width 4 becomes -2;
    // callers must accept negative results.
    if (FLayer && d != INT32_MAX) d = CheckedIntSub(d, NearestInt(FLayer->GetPenWidth() / 2.0L));
    return d;
}

// The corners may come in either order. The comparisons are strict, so a symbol that touches the
// frame is not inside, whereas IntersectsRect counts touching as meeting.
bool TOrdinateObject::IsInsideRect(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2)
{
    const int32_t l = std::min(X1, X2), r = std::max(X1, X2), t = std::min(Y1, Y2), b = std::max(Y1, Y2);
    return TGraphObject::IsInsideRect(X1, Y1, X2, Y2) && l < FarEnd(X, -static_cast<int64_t>(MarkSize)) &&
           t < FarEnd(Y, -static_cast<int64_t>(MarkHeight)) && FarEnd(X, MarkTextWidth) < r && FarEnd(Y, MarkDepth) < b;
}

bool TOrdinateObject::IntersectsRect(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, bool WithLabels)
{
    if (TGraphObject::IntersectsRect(X1, Y1, X2, Y2, WithLabels)) return true;
    const int32_t l = std::min(X1, X2), r = std::max(X1, X2), t = std::min(Y1, Y2), b = std::max(Y1, Y2);
    return FarEnd(X, MarkTextWidth) >= l && FarEnd(X, -static_cast<int64_t>(MarkSize)) <= r && FarEnd(Y, MarkDepth) >= t &&
           FarEnd(Y, -static_cast<int64_t>(MarkHeight)) <= b;
}

void TOrdinateObject::AddBounds(TUpdateRegion& Region)
{
    Region.AddRect(FarEnd(X, -static_cast<int64_t>(MarkSize)), FarEnd(Y, -static_cast<int64_t>(MarkHeight)),
                   FarEnd(X, MarkTextWidth), FarEnd(Y, MarkDepth), 0);
}

// --- TOrdinate0Object ---

TOrdinate0Object::TOrdinate0Object(int32_t AX, int32_t AY) : TOrdinateObject(AX, AY) { ObjClass = 28; }
// The base constructor has just set kind 29, so 28 must be assigned afterwards; Deselect and
// AcceptsLayer recognise zero marks by it.
TOrdinate0Object::TOrdinate0Object(TObjectStream& S) : TOrdinateObject(S) { ObjClass = 28; }
TOrdinate0Object::TOrdinate0Object(TObjectStream& S, TLoad16 t) : TOrdinateObject(S, t) { ObjClass = 28; }

void TOrdinate0Object::Draw(TCanvas& DC, double Scale)
{
    if (GetDrawMode() != dmNormal) {
        TOrdinateObject::Draw(DC, Scale);
        return;
    }
    // The destructor puts the pen colour back on leaving the method, even when the drawing throws.
    struct TRedPen {
        TCanvas& DC;
        TColor Saved;
        ~TRedPen() { DC.Pen->SetColor(Saved); }
    } red{DC, DC.Pen->GetColor()};
    DC.Pen->SetColor(clRed);
    TOrdinateObject::Draw(DC, Scale);
}

// The origin is set before the loop because UpdateLevel reads it from the picture. This mark is
// skipped there, since the base Deselect at the end recomputes its level.
void TOrdinate0Object::Deselect()
{
    TVectPicture* p = GetPicture();
    if (FLayer && p && (X != p->ZeroX || Y != p->ZeroY)) {
        p->SetZeroPos(X, Y);
        // The other level marks of the layer take their levels from the new origin.
        for (int32_t i = 0; i < FLayer->Count(); ++i)
            if (auto* m = dynamic_cast<TOrdinateObject*>(FLayer->Object(i)); m && m != this && m->ObjClass != 28)
                m->UpdateLevel();
        // Every level shown changes: the windows are invalidated even while updates are held.
        p->InvalidateWindows();
    }
    TOrdinateObject::Deselect();
}

// Refuses a layer that already holds another zero mark. The mark itself does not count, so its own
// layer still accepts it, and so does having no layer.
bool TOrdinate0Object::AcceptsLayer(TLayer* Layer)
{
    if (!Layer) return true;
    for (int32_t i = 0; i < Layer->Count(); ++i)
        if (TGraphObject* o = Layer->Object(i); o != this && o->ObjClass == 28) return false;
    return true;
}

std::unique_ptr<TGraphObject> TOrdinate0Object::NewOfClass(int32_t AX, int32_t AY) const
{
    return std::make_unique<TOrdinate0Object>(AX, AY);
}
