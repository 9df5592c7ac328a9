/*
 * Draws, measures and connects a block: a catalogue item placed at one insertion point, and builds
 * the small marker point kinds on top of it. Drawing, hit testing, bounds and connection search
 * fetch the item through GetCatBlockItem and pass it the block's position and turn; without an
 * item they fall back to plain point behaviour, a placeholder text or nothing. The marker points
 * inherit all this but take their symbol from the shared RelativePointSymbols table, chosen by
 * ObjClass and type. Those with stored fields of their own read them in exactly the order their
 * Store writes them.
 */
#include "graph/BlockObjects.h"

#include <algorithm>
#include <cmath>

#include "foundation/DXFDWGCanvas.h"
#include "foundation/EmptyValues.h"
#include "foundation/NumUtils.h"
#include "foundation/ObjStream.h"
#include "foundation/TextToValue.h"
#include "graph/EngineDrawing.h"
#include "graph/Layer.h"
#include "graph/Units.h"
#include "graph/VectPicture.h"
#include "graph/VectorSettings.h"
#include "platform/rtl/RtlMath.h"
#include "platform/rtl/StrTables.h"

// Entries start as null, so a marker point has no symbol until its slot is filled; GetCatBlockItem
// then returns null and callers must cope.
TCatBlockItem* RelativePointSymbols[rpsCount] = {};
// Shared by all blocks and not owned by the one that returns it: FindAttachPoint gives it out for
// kinds 48 and 49, and it is null until set.
TRelativeConnectionPointObject* ScratchConnectionPoint = nullptr;

// Kinds 34 to 39 take slots 0 to 5 in order, so the table's first six entries must keep that
// order. Kind 57 is split further by Typ, and an unlisted Typ shares one slot. Any other kind
// gives -1, which must be tested before indexing.
int32_t RelativePointSymbolSlot(int32_t Kind, int32_t Typ)
{
    if (Kind >= 34 && Kind <= 39) return Kind - 34;
    if (Kind != 57) return -1;
    switch (Typ) {
    case 0: return rpsSelector0;
    case 1: return rpsSelector1;
    case 11: return rpsSelector11;
    case 12: return rpsSelector12;
    default: return rpsSelectorOther;
    }
}

namespace {

// Saturates instead of wrapping: encoding INT32_MAX gives -2147583517 in 64 bits, which is below
// the 32-bit range and is stored as INT32_MIN.
int32_t ToInt32(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

}  // namespace

// Moves values from 60 up into two negative ranges that DecodeRelatedClass can tell apart: 60
// becomes -10000, 129 becomes -10069, 130 becomes -100000 and 200 becomes -100070. Both functions
// must change together, or stored points will read back with another class.
int32_t EncodeRelatedClass(int32_t Value)
{
    if (Value < 60) return Value;
    if (Value < 130) return -Value - 9940;
    return ToInt32(-(int64_t{Value} - 130) - 100000);
}

int32_t DecodeRelatedClass(int32_t Stored)
{
    // Tested before the ranges so that the empty marker is never converted as if it were a number.
    if (Stored == EmptyInt) return Stored;
    // The far range must be tested first, since its values also satisfy the next condition:
    // -100070 gives 200 here but would give 90130 there.
    if (Stored < -99999) return ToInt32(130 - int64_t{Stored} - 100000);
    if (Stored <= -10000) return -Stored - 9940;
    // EncodeRelatedClass does not produce positive values this high; such a stored value is taken
    // as shifted up by 20, so 85 reads as 65, while 80 stays 80.
    if (Stored > 80) return Stored - 20;
    return Stored;
}

// --- TSimpleBlockObject ---

TSimpleBlockObject::TSimpleBlockObject(int32_t AX, int32_t AY, bool OptionBit) : TPointObject(AX, AY)
{
    if (OptionBit) FlagWord |= gfBlockOption;
}

std::unique_ptr<TGraphObject> TSimpleBlockObject::NewOfClass(int32_t AX, int32_t AY) const
{
    // The option bit goes along because it decides whether X and Y count from the container or
    // from the picture.
    return std::make_unique<TSimpleBlockObject>(AX, AY, (FlagWord & gfBlockOption) != 0);
}

void TSimpleBlockObject::SetTyp(int32_t Value)
{
    // Negative and empty values become 65535 before the comparison, so clearing a type that is
    // already clear redraws nothing.
    if (Value < 0 || Value == EmptyInt) Value = 0xFFFF;
    if (Value == GetTypWord()) return;
    // The bounds are collected on both sides of the change: the old ones so that the previous
    // symbol is erased, the new ones so that the new symbol is painted even if it is larger.
    TUpdateRegion region(true);
    AddBounds(region);
    TGraphObject::SetTyp(Value);
    AddBounds(region);
    region.InvalidateWindows(GetPicture());
}

namespace {

// The grey drawing state while a block of a greyed item is drawn, put back afterwards.
struct TGreyedDrawing {
    // Initialised before the constructor body runs, so it holds the mode from before any change,
    // and the destructor restores it on every way out of the scope.
    int32_t Saved = DrawModeOverride;
    TGreyedDrawing(bool On)
    {
        // An override of 2 or more that is already in force wins over greying.
        if (On && DrawModeOverride < 2) DrawModeOverride = 9;
    }
    ~TGreyedDrawing() { DrawModeOverride = Saved; }
};

void DrawNoBlock(TCanvas& DC, int32_t X, int32_t Y) { DC.TextOut(X, Y, LoadStr(67692)); }

}  // namespace

void TSimpleBlockObject::Draw(TCanvas& DC, double Scale)
{
    TCatBlockItem* item = GetCatBlockItem();
    if (!item) {
        DrawNoBlock(DC, X, Y);
        return;
    }
    // Greying applies just to a block without an owner in normal mode; an owned block keeps
    // whatever override is in force while it is drawn.
    const bool top = GetOwner() == nullptr;
    TGreyedDrawing grey(top && GetDrawMode() == dmNormal && item->GetDrawGrayed());
    if (GetDrawMode() != dmMoving) LastDrawMode = -1;
    if (IsRotated())
        item->DrawTurned(DC, X, Y, top, GetDrawMode(), Scale, GetRotationCos(), GetRotationSin(), GetAngle());
    else
        item->Draw(DC, X, Y, top, GetDrawMode(), Scale);
}

// Turns the block's own position by C and S about (OX, OY), then draws the item at the sum of both
// angles. With X = 10, Y = 0, C = 0 and S = 1 the block lands at (OX, OY - 10). The item's cosine
// and sine are computed afresh, since C and S cover Angle alone.
void TSimpleBlockObject::DrawTransformed(TCanvas& DC, int32_t OX, int32_t OY, double Angle, double S, double C,
                                         double Scale)
{
    const int32_t x = CheckedIntAdd(OX, RoundRealToInt(X * C + Y * S));
    const int32_t y = CheckedIntAdd(OY, RoundRealToInt(Y * C - X * S));
    TCatBlockItem* item = GetCatBlockItem();
    if (!item) {
        DrawNoBlock(DC, x, y);
        return;
    }
    const double a = GetAngle() + Angle;
    item->DrawTurned(DC, x, y, GetOwner() == nullptr, GetDrawMode(), Scale, std::cos(a), std::sin(a), a);
}

void TSimpleBlockObject::ExportToCanvas(TDXFDWGCanvas& Canvas)
{
    if (TCatBlockItem* item = GetCatBlockItem()) Canvas.BlockInsert(item->GetDXFDWGName(), 0, X, Y, 1.0, 0.0);
}

void TSimpleBlockObject::CreateSelectors()
{
    if (TCatBlockItem* item = GetCatBlockItem())
        item->CreateSelectors(this, this, GetRotationCos(), GetRotationSin(), GetAngle());
}

// Takes the smaller of the distance to the insertion point and the distance to the item's drawing,
// so the block can be picked by either. An unturned block passes cosine 1 and sine 0.
int32_t TSimpleBlockObject::DistanceTo(int32_t PX, int32_t PY, bool Option, bool WithLabels)
{
    const int32_t own = TPointObject::DistanceTo(PX, PY, Option, WithLabels);
    TCatBlockItem* item = GetCatBlockItem();
    if (!item) return own;
    const bool turned = IsRotated();
    return MinIntNotEmpty(own, item->DistanceTo(PX, PY, X, Y, turned ? GetRotationCos() : 1, turned ? GetRotationSin() : 0));
}

bool TSimpleBlockObject::IsInsideRect(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2)
{
    // The base test must pass first; the item can then still refuse. Without an item the base
    // answer stands.
    if (!TGraphObject::IsInsideRect(X1, Y1, X2, Y2)) return false;
    TCatBlockItem* item = GetCatBlockItem();
    if (!item) return true;
    const bool turned = IsRotated();
    // The corners may arrive in any order, as when a selection is dragged leftwards, so they are
    // sorted before the item sees them.
    return item->IsInsideRect(Rect(std::min(X1, X2), std::min(Y1, Y2), std::max(X1, X2), std::max(Y1, Y2)), X, Y,
                              turned ? GetRotationCos() : 1, turned ? GetRotationSin() : 0);
}

bool TSimpleBlockObject::IntersectsRect(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, bool WithLabels)
{
    if (TPointObject::IntersectsRect(X1, Y1, X2, Y2, WithLabels)) return true;
    TCatBlockItem* item = GetCatBlockItem();
    if (!item) return false;
    const bool turned = IsRotated();
    return item->IntersectsRect(Rect(std::min(X1, X2), std::min(Y1, Y2), std::max(X1, X2), std::max(Y1, Y2)), X, Y,
                                turned ? GetRotationCos() : 1, turned ? GetRotationSin() : 0);
}

void TSimpleBlockObject::AddBounds(TUpdateRegion& Region)
{
    const TRect r = GetBlockBounds();
    Region.AddRect(r.Left, r.Top, r.Right, r.Bottom, 0);
}

// The item's extent, turned if needed and shifted to the block's place. Without an item it is an
// empty rectangle at that place.
TRect TSimpleBlockObject::GetBlockBounds() const
{
    TCatBlockItem* item = GetCatBlockItem();
    TRect r = item ? item->Extent : TRect{0, 0, 0, 0};
    if (IsRotated()) {
        const double c = GetRotationCos(), s = GetRotationSin();
        const int32_t xs[2] = {r.Left, r.Right}, ys[2] = {r.Top, r.Bottom};
        // Turning moves the corners, so all four are turned and boxed anew. An extent of (0, 0,
        // 10, 4) with c = 0 and s = 1 becomes (-4, 0, 0, 10).
        TUpdateRegion box;
        for (int32_t px : xs)
            for (int32_t py : ys) box.AddPoint(RoundRealToInt(px * c - py * s), RoundRealToInt(px * s + py * c));
        r = {box.MinX, box.MinY, box.MaxX, box.MaxY};
    }
    int32_t dx = X, dy = Y;
    // With the option bit X and Y count from the container, whose position is added. With no
    // container the rectangle comes back around the origin, without X and Y.
    if (FlagWord & gfBlockOption) {
        const TGraphObject* c = GetBlockContainer();
        if (!c) return r;
        dx = CheckedIntAdd(c->X, X);
        dy = CheckedIntAdd(c->Y, Y);
    }
    return {CheckedIntAdd(r.Left, dx), CheckedIntAdd(r.Top, dy), CheckedIntAdd(r.Right, dx), CheckedIntAdd(r.Bottom, dy)};
}

bool TSimpleBlockObject::HasConnectionPointFor(TGraphObject* Object) const
{
    TCatBlockItem* item = GetCatBlockItem();
    return Object && item && item->CanConnect(const_cast<TSimpleBlockObject*>(this), Object);
}

// Point goes in as the place searched near and comes out as the place to attach. Angle is set in
// every case, even when null is returned.
TGraphObject* TSimpleBlockObject::FindAttachPoint(TGraphObject* Object, TPoint& Point, double& Angle)
{
    Angle = GetAngle();
    if (!Object) return nullptr;
    if (Object->ObjClass == 48 || Object->ObjClass == 49) {
        Point = {X, Y};
        return ScratchConnectionPoint;
    }
    TCatBlockItem* item = GetCatBlockItem();
    if (!item) return TGraphObject::FindAttachPoint(Object, Point, Angle);
    // The item searches relative to the insertion point and overwrites rel with what it found. For
    // a block at (100, 50) and Point (112, 50), rel starts as (12, 0); if it comes back as (10,
    // 0), Point becomes (110, 50).
    TPoint rel{CheckedIntSub(Point.X, X), CheckedIntSub(Point.Y, Y)};
    const bool turned = IsRotated();
    if (TGraphObject* found = item->FindConnectionPoint(this, Object, rel, turned ? GetRotationCos() : 1,
                                                        turned ? GetRotationSin() : 0)) {
        Point = {CheckedIntAdd(X, rel.X), CheckedIntAdd(Y, rel.Y)};
        return found;
    }
    // Reached when the item offers no connection point: these kinds may still attach at the
    // insertion point, if the base class agrees. For other kinds Point stays as it was passed in.
    const int32_t k = Object->ObjClass;
    if (k == 22 || k == 23 || k == 53 || k == 58) {
        Point = {X, Y};
        return TGraphObject::FindAttachPoint(Object, Point, Angle);
    }
    return nullptr;
}

TGraphObject* TSimpleBlockObject::FindPointNear(TPoint P, TPoint& At)
{
    TCatBlockItem* item = GetCatBlockItem();
    if (!item) return nullptr;
    const bool turned = IsRotated();
    TPoint offset;
    TGraphObject* found = item->FindPointNear({CheckedIntSub(P.X, X), CheckedIntSub(P.Y, Y)}, turned ? GetRotationCos() : 1,
                                              turned ? GetRotationSin() : 0, offset);
    // At is written on a find alone, so a caller may keep an earlier result in it.
    if (found) At = {CheckedIntAdd(X, offset.X), CheckedIntAdd(Y, offset.Y)};
    return found;
}

bool TSimpleBlockObject::GetAlignPoints(TAlignPoints& Points, int32_t Group)
{
    TCatBlockItem* item = GetCatBlockItem();
    if (!item) return TPointObject::GetAlignPoints(Points, Group);
    const bool turned = IsRotated();
    return item->GetAlignPoints(Points, Group, X, Y, turned ? GetRotationCos() : 1, turned ? GetRotationSin() : 0);
}

// --- relative points ---

TRelativeSimpleInsertionPointObject::TRelativeSimpleInsertionPointObject(int32_t AX, int32_t AY)
    : TSimpleBlockObject(AX, AY)
{
    // Runs after the base constructor, and derived constructors assign again after this one, so
    // the most derived kind's number is what remains. The stream constructors rely on the same
    // order.
    ObjClass = 35;
}

TRelativeSimpleInsertionPointObject::TRelativeSimpleInsertionPointObject(TObjectStream& S) : TSimpleBlockObject(S)
{
    ObjClass = 35;
}

std::unique_ptr<TGraphObject> TRelativeSimpleInsertionPointObject::NewOfClass(int32_t AX, int32_t AY) const
{
    return std::make_unique<TRelativeSimpleInsertionPointObject>(AX, AY);
}

// The base makes the copy and CopyFieldsTo fills in the marker's own fields; a kind with more
// fields extends CopyFieldsTo. The cast also covers a null result.
TGraphObject* TRelativeSimpleInsertionPointObject::CopyTo(std::vector<TLayer*>* Layers, TVectPicture* Picture,
                                                          TGraphObject*& Target)
{
    TGraphObject* t = TGraphObject::CopyTo(Layers, Picture, Target);
    if (auto* p = dynamic_cast<TRelativeSimpleInsertionPointObject*>(t)) CopyFieldsTo(*p);
    return t;
}

TCatBlockItem* TRelativeSimpleInsertionPointObject::GetCatBlockItem() const
{
    const int32_t slot = RelativePointSymbolSlot(ObjClass, GetTypWord());
    return slot < 0 ? nullptr : RelativePointSymbols[slot];
}

void TRelativeSimpleInsertionPointObject::Draw(TCanvas& DC, double Scale)
{
    // Markers are editing aids and are left out of metafile output. A system picture shows the
    // real symbol, any other picture a small cross reaching 4 units each way.
    if (EngineMetafileOutput) return;
    const TVectPicture* p = GetPicture();
    if (p && p->SystemPicture) {
        TSimpleBlockObject::Draw(DC, Scale);
        return;
    }
    DrawLine(DC, CheckedIntSub(X, 4), Y, CheckedIntAdd(X, 4), Y);
    DrawLine(DC, X, CheckedIntSub(Y, 4), X, CheckedIntAdd(Y, 4));
}

// Defines both constructors and NewOfClass for kinds that differ from the base in ObjClass alone,
// which leads them to symbol slots 3 to 5.
#define RELATIVE_POINT(Class, Kind)                                                                   \
    Class::Class(int32_t AX, int32_t AY) : TRelativeSimpleInsertionPointObject(AX, AY) { ObjClass = Kind; } \
    Class::Class(TObjectStream& S) : TRelativeSimpleInsertionPointObject(S) { ObjClass = Kind; }          \
    std::unique_ptr<TGraphObject> Class::NewOfClass(int32_t AX, int32_t AY) const                          \
    {                                                                                                 \
        return std::make_unique<Class>(AX, AY);                                                       \
    }

RELATIVE_POINT(TRelativeMirrorHPointObject, 37)
RELATIVE_POINT(TRelativeMirrorVPointObject, 38)
RELATIVE_POINT(TRelativeRotatePointObject, 39)
#undef RELATIVE_POINT

TRelativeSelectorPointObject::TRelativeSelectorPointObject(int32_t AX, int32_t AY)
    : TRelativeSimpleInsertionPointObject(AX, AY)
{
    ObjClass = 57;
}

TRelativeSelectorPointObject::TRelativeSelectorPointObject(TObjectStream& S) : TRelativeSimpleInsertionPointObject(S)
{
    Order = S.ReadInteger();
    ObjClass = 57;
}

void TRelativeSelectorPointObject::Store(TObjectStream& S)
{
    TRelativeSimpleInsertionPointObject::Store(S);
    S.WriteInteger(Order);
}

std::unique_ptr<TGraphObject> TRelativeSelectorPointObject::NewOfClass(int32_t AX, int32_t AY) const
{
    return std::make_unique<TRelativeSelectorPointObject>(AX, AY);
}

void TRelativeSelectorPointObject::CopyFieldsTo(TRelativeSimpleInsertionPointObject& Target) const
{
    TRelativeSimpleInsertionPointObject::CopyFieldsTo(Target);
    // A target of another class receives the base fields and no Order.
    if (auto* t = dynamic_cast<TRelativeSelectorPointObject*>(&Target)) t->Order = Order;
}

TRelativeInsertionPointObject::TRelativeInsertionPointObject(int32_t AX, int32_t AY)
    : TRelativeSimpleInsertionPointObject(AX, AY)
{
    ObjClass = 36;
}

TRelativeInsertionPointObject::TRelativeInsertionPointObject(TObjectStream& S)
    : TRelativeSimpleInsertionPointObject(S)
{
    LayerId = S.ReadInteger();
    RelatedClass = DecodeRelatedClass(S.ReadInteger());
    ObjectType = S.ReadInteger();
    PointId = S.ReadInteger();
    D_ConnPointsGroup = S.ReadInteger();
    Order = S.ReadInteger();
    RotAngleRad = S.ReadDouble();
    Options = S.ReadInteger();
    // A position in one picture's layer list is not stored; -1 makes FindTargetLayer look the
    // layer up by its number.
    FLayerIndex = -1;
    ObjClass = 36;
}

void TRelativeInsertionPointObject::Store(TObjectStream& S)
{
    TRelativeSimpleInsertionPointObject::Store(S);
    S.WriteInteger(LayerId);
    S.WriteInteger(EncodeRelatedClass(RelatedClass));
    S.WriteInteger(ObjectType);
    S.WriteInteger(PointId);
    S.WriteInteger(D_ConnPointsGroup);
    S.WriteInteger(Order);
    S.WriteDouble(RotAngleRad);
    S.WriteInteger(Options);
}

std::unique_ptr<TGraphObject> TRelativeInsertionPointObject::NewOfClass(int32_t AX, int32_t AY) const
{
    return std::make_unique<TRelativeInsertionPointObject>(AX, AY);
}

// FLayerIndex is left out on purpose of the list: it is a cached position that FindTargetLayer
// works out again from LayerId.
void TRelativeInsertionPointObject::CopyFieldsTo(TRelativeSimpleInsertionPointObject& Target) const
{
    TRelativeSimpleInsertionPointObject::CopyFieldsTo(Target);
    auto* t = dynamic_cast<TRelativeInsertionPointObject*>(&Target);
    if (!t) return;
    t->LayerId = LayerId;
    t->RelatedClass = RelatedClass;
    t->Order = Order;
    t->PointId = PointId;
    t->D_ConnPointsGroup = D_ConnPointsGroup;
    t->ObjectType = ObjectType;
    t->Options = Options;
    t->RotAngleRad = RotAngleRad;
}

// Gives 1 to 4 for the lowest of the four side bits that is set, or 0 for none: Options 0x3000
// holds two of them and gives 2.
int32_t TRelativeInsertionPointObject::GetOptionsSide() const
{
    const int32_t bits[4] = {0x800, 0x1000, 0x2000, 0x4000};
    for (int32_t i = 0; i < 4; ++i)
        if (Options & bits[i]) return i + 1;
    return 0;
}

int32_t TRelativeInsertionPointObject::GetRelatedKind() const
{
    if (RelatedClass == EmptyInt) return 255;
    // Just the low byte counts, and from 130 up it is shifted down by 70: 135 gives 65, while 129
    // stays 129.
    const int32_t b = RelatedClass & 0xFF;
    return b >= 130 ? b - 70 : b;
}

bool TRelativeInsertionPointObject::HitsInsideAreas() const
{
    switch (PointId) {
    case 10: case 11: case 12: case 110: case 111: case 112: return true;
    default: return false;
    }
}

TLayer* TRelativeInsertionPointObject::FindTargetLayer(TVectPicture* Picture)
{
    if (!Picture) return nullptr;
    if (FLayerIndex >= 0 && FLayerIndex < Picture->LayerCount()) {
        TLayer* l = Picture->GetLayer(FLayerIndex);
        // The cached index is trusted only while the layer there still has the wanted Id, since
        // layers may have been moved or another picture passed in.
        if (l->Id == LayerId) return l;
    }
    // Cleared before the search, so a failed lookup leaves no stale index behind.
    FLayerIndex = -1;
    TLayer* l = Picture->FindLayerByNumber(LayerId);
    if (!l) return nullptr;
    const auto& list = Picture->Layers();
    FLayerIndex = static_cast<int32_t>(std::find(list.begin(), list.end(), l) - list.begin());
    return l;
}

TRelativeConnectionPointObject::TRelativeConnectionPointObject(int32_t AX, int32_t AY)
    : TRelativeInsertionPointObject(AX, AY)
{
    ObjClass = 34;
    // Set for newly made points; one read from a stream keeps the options it was stored with.
    Options |= 0x100;
}

TRelativeConnectionPointObject::TRelativeConnectionPointObject(TObjectStream& S) : TRelativeInsertionPointObject(S)
{
    ObjClass = 34;
}

std::unique_ptr<TGraphObject> TRelativeConnectionPointObject::NewOfClass(int32_t AX, int32_t AY) const
{
    return std::make_unique<TRelativeConnectionPointObject>(AX, AY);
}
