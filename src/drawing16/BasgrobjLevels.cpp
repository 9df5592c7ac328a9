#include "drawing16/BasgrobjLevels.h"

#include <cmath>

#include "drawing16/Basgrobj.h"
#include "drawing16/BasgrobjLabels.h"
#include "drawing16/GraphCon.h"
#include "foundation/EmptyValues.h"
#include "foundation/ObjStream16.h"
#include "platform/gui/DeviceContext.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/RtlMath.h"
#include "platform/rtl/SysUtils.h"

namespace v16 {

TKotaObject::TKotaObject(int32_t AX, int32_t AY) : TGraphObject16(AX, AY)
{
    ObjectKind = okLevelMark16;
}

void TKotaObject::Load(TObjectStream16& s)
{
    TGraphObject16::Load(s);
    s.ReadBuffer(&OwnerId, 4);
    s.ReadBuffer(&Level, 4);
    s.ReadBuffer(&SymbolHeight, 4);
    s.ReadBuffer(&TextWidth, 4);
    s.ReadBuffer(&BoxHeight, 4);
    s.ReadBuffer(&BoxDepth, 4);
    ObjectKind = okLevelMark16;
}

void TKotaObject::Store(TObjectStream16& s)
{
    OwnerId = Owner ? Owner->Id : -1;
    TGraphObject16::Store(s);
    s.WriteBuffer(&OwnerId, 4);
    s.WriteBuffer(&Level, 4);
    s.WriteBuffer(&SymbolHeight, 4);
    s.WriteBuffer(&TextWidth, 4);
    s.WriteBuffer(&BoxHeight, 4);
    s.WriteBuffer(&BoxDepth, 4);
}

void TKotaObject::LevelTexts(std::string& sign, std::string& number) const
{
    if (Level == EmptyInt) {
        sign = "+";
        number.clear();
        return;
    }
    sign = Level < 0 ? "-" : "+";
    number = Trim(FloatToStrF(std::fabs(double(Level)) / 100, ffFixed, 15, 2));
}

// Stored measures may be anything: the box is worked out in 64 bits and kept in range.
int32_t TKotaObject::BoxLeft() const { return RoundToDrawRange(double(X) - SymbolHeight); }
int32_t TKotaObject::BoxTop() const { return RoundToDrawRange(double(Y) - BoxHeight); }
int32_t TKotaObject::BoxRight() const { return RoundToDrawRange(double(X) + TextWidth); }
int32_t TKotaObject::BoxBottom() const { return RoundToDrawRange(double(Y) + BoxDepth); }

void TKotaObject::Draw(TCanvas& dc, TCanvas* target, double scale)
{
    if (std::fabs(scale) > 19) return;
    std::string sign, number;
    LevelTexts(sign, number);
    TCanvas& measure = target ? *target : dc;
    const int32_t h = TextHeight16(measure, "9");
    const int32_t w = TextWidth16(measure, number + "w");
    SymbolHeight = h;
    BoxHeight = 2 * h;
    TextWidth = w;
    BoxDepth = 0;
    DrawLine16(dc, X, SubCoord16(Y, 2 * h), X, Y);
    DrawLine16(dc, X, Y, SubCoord16(X, h), SubCoord16(Y, h));
    DrawLine16(dc, SubCoord16(X, h), SubCoord16(Y, h), AddCoord16(X, w), SubCoord16(Y, h));
    if (DrawState == dsDragged16) return;
    SetBkMode(dc, TRANSPARENT);
    const int32_t fifth = RoundInt(h / 5.0);
    TextOut16(dc, SubCoord16(X, h - 1 - fifth), SubCoord16(Y, 2 * h), sign);
    TextOut16(dc, AddCoord16(X, fifth + 1), SubCoord16(Y, 2 * h), number);
}

int32_t TKotaObject::DistanceTo(int32_t AX, int32_t AY)
{
    return PointRectDistance16(AX, AY, BoxLeft(), BoxTop(), BoxRight(), BoxBottom());
}

bool TKotaObject::IntersectsRect(const TDrawRect16& r)
{
    return BoxLeft() <= r.Right && BoxRight() >= r.Left && BoxTop() <= r.Bottom && BoxBottom() >= r.Top;
}

bool TKotaObject::IsInsideRect(const TDrawRect16& r)
{
    return r.Left < BoxLeft() && r.Top < BoxTop() && BoxRight() < r.Right && BoxBottom() < r.Bottom;
}

void TKotaObject::AddBounds(TUpdateRegion16& region) { region.AddRect(BoxLeft(), BoxTop(), BoxRight(), BoxBottom()); }

void TKotaObject::CopyTo(std::vector<TLayer16*>* layers, TLayer16* refLayer, TGraphObject16*& copy)
{
    if (!copy) copy = new TKotaObject(X, Y);
    TGraphObject16::CopyTo(layers, refLayer, copy);
    if (auto* mark = dynamic_cast<TKotaObject*>(copy)) mark->Level = Level;
}

void TKotaObject::ResolveLinks()
{
    if (Owner) return;
    if (TGraphObject16* owner = FindStoredOwner16(*this, OwnerId)) owner->AttachObject(this);
}

void TKota0Object::Load(TObjectStream16& s)
{
    TKotaObject::Load(s);
    ObjectKind = okZeroLevelMark16;
}

void TKota0Object::CopyTo(std::vector<TLayer16*>* layers, TLayer16* refLayer, TGraphObject16*& copy)
{
    if (!copy) copy = new TKota0Object(X, Y);
    TKotaObject::CopyTo(layers, refLayer, copy);
}

void RegisterBasgrobjLevels()
{
    RegisterStreamClass16(StreamClass16<TKotaObject>());
    RegisterStreamClass16(StreamClass16<TKota0Object>());
}

} // namespace v16
