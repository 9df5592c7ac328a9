/*
 * Places catalog block items in a drawing and turns, mirrors, drags, copies, explodes and exports
 * them. A mirror flag does not change the picture itself: StoreMirror, MirrorX and MirrorY set the
 * flag and then have RefreshCatItem pick the item's variant, which TBlockObject finds through its
 * symbol in the picture's catalog. Rotation goes with a cached sine and cosine, so a write to it
 * needs UpdateSinCos or a copy of both. The linked class registers the block as a user of its item
 * and of that item's source, and CatItemNotify moves it off an item that goes.
 */
#include "graph/Blocks.h"

#include <cmath>
#include <numbers>

#include "datafw/CatItems.h"
#include "datafw/CustomCat.h"
#include "foundation/DXFDWGCanvas.h"
#include "foundation/EmptyValues.h"
#include "foundation/NumUtils.h"
#include "foundation/ObjStream.h"
#include "foundation/TextToValue.h"
#include "graph/DMGraph.h"
#include "graph/DrawWndConfig.h"
#include "foundation/GlobalDrawConfig.h"
#include "graph/Layer.h"
#include "foundation/PlaneGeometry.h"
#include "graph/Units.h"
#include "graph/VectPicture.h"
#include "graph/VectorSettings.h"
#include "platform/gui/Controls.h"
#include "platform/rtl/RtlConsts.h"
#include "platform/rtl/RtlMath.h"
#include "platform/rtl/StrTables.h"
#include "platform/rtl/SysUtils.h"

namespace {

// 0.01 degree: smaller turns are no turns.
constexpr double MinTurn = 0.00017453292519943296;

// The item's permissions are its source's when it is a variant.
const TCatBlockItem* PermissionItem(const TCatBlockItem* Item)
{
    return Item && Item->SourceItem ? Item->SourceItem : Item;
}

}  // namespace

double SnapGripAngle(int32_t Index, double Angle)
{
    // Shift or Orto gives steps of 15 degrees. The quarter-turn grip then rounds that result
    // again: 110 degrees becomes 105 and then 90.
    if ((GetShiftState() & ssShift) || (GlobalDrawConfig && GlobalDrawConfig->Orto))
        Angle = RoundToStep(Angle, std::numbers::pi / 12);
    if (Index == BlockGripRotate90) Angle = RoundToStep(Angle, std::numbers::pi / 2);
    NormalizeAngle(Angle);
    return Angle;
}

void TurnSubObjects(TGraphObject& Owner, double Delta)
{
    if (Delta == 0) return;
    // Delta is the change of angle, not the new angle; the owner's own rotation must be set by the
    // caller.
    const double s = std::sin(Delta), c = std::cos(Delta);
    for (TGraphObject* sub : Owner.SubObjects()) sub->Rotate(Owner.X, Owner.Y, s, c);
}

void MirrorByGrip(TGraphObject& Object, int32_t Index, int32_t NX, int32_t NY)
{
    const TPoint local = Object.ToLocal({NX, NY});
    Object.UpdateLinks();
    // The H grip mirrors at positive local Y, the V grip at negative local X; the opposite side
    // takes the mirroring back and exactly 0 changes nothing. The names cross: ApplyMirrorV goes
    // with the H state and ApplyMirrorH with the V state.
    if (Index == BlockGripMirrorH) {
        if (local.Y > 0 && !Object.GetMirroredH())
            Object.ApplyMirrorV(true);
        else if (local.Y < 0 && Object.GetMirroredH())
            Object.ApplyMirrorV(false);
    } else {
        if (local.X > 0 && Object.GetMirroredV())
            Object.ApplyMirrorH(false);
        else if (local.X < 0 && !Object.GetMirroredV())
            Object.ApplyMirrorH(true);
    }
    Object.UpdateLinks();
}

TPoint SizeGripPoint(const TCatBlockItem& Item, int32_t Index)
{
    // The class is tested before the cast because GripPoints may hold other kinds of points. The
    // first match wins; without one the answer is the insertion point itself.
    for (TGraphObject* p : Item.GripPoints)
        if (p->ObjClass == 57 && static_cast<TRelativeSelectorPointObject*>(p)->Order == Index) return {p->X, p->Y};
    return {0, 0};
}

// --- TCustomBlockObject ---

TCustomBlockObject::TCustomBlockObject(int32_t AX, bool OptionBit, int32_t AY) : TSimpleBlockObject(AX, AY, OptionBit)
{
}

TCustomBlockObject::TCustomBlockObject(TObjectStream& S) : TSimpleBlockObject(S)
{
    // The reading order must stay that of Store: MirrorH, MirrorV, Rotation.
    MirrorH = S.ReadByte() != 0;
    MirrorV = S.ReadByte() != 0;
    Rotation = S.ReadDouble();
    // A NaN or infinite angle would spread through the sine and cosine into the coordinates
    // computed from them.
    if (!std::isfinite(Rotation)) Rotation = 0;
    UpdateSinCos();
}

void TCustomBlockObject::Store(TObjectStream& S)
{
    TSimpleBlockObject::Store(S);
    S.WriteByte(MirrorH);
    S.WriteByte(MirrorV);
    S.WriteDouble(Rotation);
}

std::unique_ptr<TGraphObject> TCustomBlockObject::NewOfClass(int32_t AX, int32_t AY) const
{
    return std::make_unique<TCustomBlockObject>(AX, (FlagWord & gfBlockOption) != 0, AY);
}

void TCustomBlockObject::UpdateSinCos()
{
    // Taken from GetAngle and not from Rotation, so the cache holds the angle the block is shown
    // at.
    const double a = GetAngle();
    SinAngle = std::sin(a);
    CosAngle = std::cos(a);
}

// Sets the angle as given: no permission check, no normalizing and no Changed, unlike SetRotation.
void TCustomBlockObject::AssignRotation(double Angle)
{
    Rotation = Angle;
    UpdateSinCos();
}

void TCustomBlockObject::SetRotation(double Angle)
{
    const TCatBlockItem* item = GetCatBlockItem();
    // An item without smooth rotation forces the angle to 0, so such a request also straightens a
    // block turned earlier. Without an item the angle is free.
    if (item && !(PermissionItem(item)->Flags & TCatBlockItem::bfSmoothRotation)) Angle = 0;
    NormalizeAngle(Angle);
    if (std::fabs(Angle - Rotation) <= MinTurn) return;
    Rotation = Angle;
    UpdateSinCos();
    Changed();
}

void TCustomBlockObject::SetRotationAboutCentre(double Angle)
{
    const TCatBlockItem* item = GetCatBlockItem();
    if (item && !(PermissionItem(item)->Flags & TCatBlockItem::bfSmoothRotation)) Angle = 0;
    NormalizeAngle(Angle);
    if (std::fabs(Angle - Rotation) <= MinTurn) return;
    // Must be taken before Rotation is overwritten: the sub-objects turn by the difference, from
    // 30 to 75 degrees by 45.
    const double delta = Angle - Rotation;
    TUpdateRegion region(true);
    const bool outline = GetDrawMode() == dmMoving;
    // The bounds are gathered before and after the turn so that both the old and the new place are
    // repainted; a block being moved is left out of this.
    if (!outline) AddBounds(region);
    Rotation = Angle;
    UpdateSinCos();
    const double s = std::sin(delta), c = std::cos(delta);
    for (TGraphObject* sub : SubObjects()) {
        // X and Y are coordinates of this block's picture, so a sub-object held by another picture
        // turns about the origin there.
        if (sub->GetPicture() && sub->GetPicture() != GetPicture())
            sub->Rotate(0, 0, s, c);
        else
            sub->Rotate(X, Y, s, c);
        if (sub->GetDrawMode() != dmMoving) sub->AddBounds(region);
    }
    Changed();
    if (!outline) {
        AddBounds(region);
        region.InvalidateWindows(GetPicture());
    }
}

bool TCustomBlockObject::AllowsMirrorV() const
{
    const TCatBlockItem* item = PermissionItem(GetCatBlockItem());
    return !item || (item->Flags & TCatBlockItem::bfHasMirrorV);
}

bool TCustomBlockObject::AllowsMirrorH() const
{
    const TCatBlockItem* item = PermissionItem(GetCatBlockItem());
    return !item || (item->Flags & TCatBlockItem::bfHasMirrorH);
}

// A flag can stay set while the current item forbids it. What is in force is answered here, not by
// the field.
bool TCustomBlockObject::IsMirroredV() const { return MirrorV && AllowsMirrorV(); }

bool TCustomBlockObject::IsMirroredH() const { return MirrorH && AllowsMirrorH(); }

void TCustomBlockObject::StoreMirror(bool& Flag, bool Value, bool Allowed)
{
    // A forbidden mirroring is stored as false. The flag must be written before RefreshCatItem,
    // which reads it to choose the variant; labels are laid out again even when the flag stays the
    // same.
    if (!Allowed) Value = false;
    if (Flag != Value) {
        Flag = Value;
        RefreshCatItem();
    }
    State |= gsRelayoutLabels;
    Changed();
}

// The names cross here: ApplyMirrorH writes MirrorV, and ApplyMirrorV writes MirrorH.
void TCustomBlockObject::ApplyMirrorH(bool Value) { StoreMirror(MirrorV, Value, AllowsMirrorV()); }

void TCustomBlockObject::ApplyMirrorV(bool Value) { StoreMirror(MirrorH, Value, AllowsMirrorH()); }

void TCustomBlockObject::SetMirrored(bool Value)
{
    // Forbidding comes before the comparison, so any request clears a flag left over from an item
    // that allowed mirroring.
    if (!AllowsMirrorV()) Value = false;
    if (Value == MirrorV) return;
    TUpdateRegion region(true);
    AddBounds(region);
    ApplyMirrorH(Value);
    AddBounds(region);
    if (GetDrawMode() != dmMoving) region.InvalidateWindows(GetPicture());
}

void TCustomBlockObject::SetMirroredH(bool Value)
{
    if (!AllowsMirrorH()) Value = false;
    if (Value == MirrorH) return;
    TUpdateRegion region(true);
    AddBounds(region);
    ApplyMirrorV(Value);
    AddBounds(region);
    if (GetDrawMode() != dmMoving) region.InvalidateWindows(GetPicture());
}

void TCustomBlockObject::MirrorX(int32_t A)
{
    MirrorV = !IsMirroredV();
    // A reflection reverses the sense of turning, hence the opposite angle.
    Rotation = -Rotation;
    UpdateSinCos();
    TCatBlockItem* before = GetCatBlockItem();
    if (!before) {
        TSimpleBlockObject::MirrorX(A);
        return;
    }
    // The old left edge, mirrored, becomes the new right edge. With A 100, X 20 and an extent of
    // -5 to 30, the edge at 15 goes to 185; a variant reaching from -30 to 5 then gets X = 185 - 5
    // = 180. Computed first, while X and the old item are still in place.
    const int32_t d = CheckedIntSub(CheckedIntSub(CheckedIntMul(2, A), before->Extent.Left), X);
    TSimpleBlockObject::MirrorX(A);
    RefreshCatItem();
    const TCatBlockItem* after = GetCatBlockItem();
    X = CheckedIntSub(d, after ? after->Extent.Right : 0);
    Changed();
}

void TCustomBlockObject::MirrorY(int32_t A)
{
    MirrorH = !IsMirroredH();
    Rotation = -Rotation;
    UpdateSinCos();
    TCatBlockItem* before = GetCatBlockItem();
    if (!before) {
        TSimpleBlockObject::MirrorY(A);
        return;
    }
    // As in MirrorX, with the old top edge becoming the new bottom edge: A 50, Y 10 and Top -4
    // give 94, and a new Bottom of 6 puts Y at 88.
    const int32_t d = CheckedIntSub(CheckedIntSub(CheckedIntMul(2, A), before->Extent.Top), Y);
    TSimpleBlockObject::MirrorY(A);
    RefreshCatItem();
    const TCatBlockItem* after = GetCatBlockItem();
    Y = CheckedIntSub(d, after ? after->Extent.Bottom : 0);
    Changed();
}

void TCustomBlockObject::ExportToCanvas(TDXFDWGCanvas& Canvas)
{
    TCatBlockItem* item = GetCatBlockItem();
    if (!item) return;
    // Bit 1 stands for V and bit 2 for H, so 3 means both; only mirrorings the item allows are
    // passed on.
    const int32_t flags = (IsMirroredV() ? 1 : 0) | (IsMirroredH() ? 2 : 0);
    Canvas.BlockInsert(item->GetDXFDWGName(), flags, X, Y, 1.0, -GetAngle());
}

int32_t TCustomBlockObject::GetExtentWidth() const
{
    const TCatBlockItem* item = GetCatBlockItem();
    // The extent of the item unturned: a rotated block reports the same width.
    return item ? CheckedIntSub(item->Extent.Right, item->Extent.Left) : 0;
}

int32_t TCustomBlockObject::GetExtentHeight() const
{
    const TCatBlockItem* item = GetCatBlockItem();
    return item ? CheckedIntSub(item->Extent.Bottom, item->Extent.Top) : 0;
}

void TCustomBlockObject::TurnByGrip(int32_t Index, int32_t NX, int32_t NY, double Direction)
{
    // Direction is the grip's own direction, taken off the cursor's: a cursor at 100 degrees on a
    // grip at 90 turns the block to 10. EmptyReal counts as 0.
    const double angle =
        SnapGripAngle(Index, static_cast<double>(LineAngle(X, Y, NX, NY)) - (Direction == EmptyReal ? 0 : Direction));
    if (std::fabs(angle - GetAngle()) <= MinTurn) return;
    const double old = GetAngle();
    SetAngle(angle);
    // The angle is read again after SetAngle, so the sub-objects follow the turn the block really
    // made and not the one asked for.
    TurnSubObjects(*this, GetAngle() - old);
}

void TCustomBlockObject::MoveSelector(int32_t Index, int32_t NX, int32_t NY, double Direction, int32_t DX, int32_t DY)
{
    TCatBlockItem* item = GetCatBlockItem();
    if (Index >= -4 && Index <= -1) {
        if (!item) return;
        // No block keeps a size: the block follows its grip so that the grip's point stays
        // under the cursor.
        TPoint at = SizeGripPoint(*item, Index);
        // The grip's point is given for the unturned item. At 90 degrees (10, 0) becomes (0, 10),
        // so a cursor at (50, 50) puts the insertion point at (50, 40).
        if (IsRotated()) {
            const double c = GetRotationCos(), s = GetRotationSin();
            at = {RoundRealToInt(at.X * c - at.Y * s), RoundRealToInt(at.X * s + at.Y * c)};
        }
        X = CheckedIntSub(NX, at.X);
        Y = CheckedIntSub(NY, at.Y);
        Changed();
    } else if (Index == BlockGripRotate || Index == BlockGripRotate90) {
        TurnByGrip(Index, NX, NY, Direction);
    } else if (Index == BlockGripMirrorH || Index == BlockGripMirrorV) {
        MirrorByGrip(*this, Index, NX, NY);
    } else {
        TSimpleBlockObject::MoveSelector(Index, NX, NY, Direction, DX, DY);
    }
}

TGraphObject* TCustomBlockObject::CopyTo(std::vector<TLayer*>* Layers, TVectPicture* Picture, TGraphObject*& Target)
{
    TGraphObject* t = TSimpleBlockObject::CopyTo(Layers, Picture, Target);
    if (auto* b = dynamic_cast<TCustomBlockObject*>(t)) {
        // Written straight to the fields, past the permission checks; the sine and cosine must
        // therefore be copied along.
        b->Rotation = Rotation;
        b->MirrorH = MirrorH;
        b->MirrorV = MirrorV;
        b->SinAngle = SinAngle;
        b->CosAngle = CosAngle;
    }
    return t;
}

// --- TCustomLinkedBlockObject ---

TCustomLinkedBlockObject::~TCustomLinkedBlockObject() { ReleaseItem(); }

std::unique_ptr<TGraphObject> TCustomLinkedBlockObject::NewOfClass(int32_t AX, int32_t AY) const
{
    return std::make_unique<TCustomLinkedBlockObject>(AX, (FlagWord & gfBlockOption) != 0, AY);
}

namespace {

// A block counts as a user of its item and, for a variant, of the variant's source too: the
// source cannot go while a variant of it is drawn.
void ItemChain(TCatBlockItem* Item, TCatBlockItem* (&Chain)[2])
{
    Chain[0] = Item;
    Chain[1] = Item ? Item->SourceItem : nullptr;
}

}  // namespace

void TCustomLinkedBlockObject::ReleaseItem()
{
    TCatBlockItem* chain[2];
    // An item held without being counted gives an empty chain, so nothing is counted off that was
    // never counted on. The fields are cleared before RemoveUser, so a notification coming back
    // during it finds no item and does nothing.
    ItemChain(FCounted ? FCatItem : nullptr, chain);
    HoldItem(nullptr);
    FCounted = false;
    // The variant first: its release asks after its source's users.
    for (TCatBlockItem* item : chain)
        if (item) item->RemoveUser(this);
}

void TCustomLinkedBlockObject::SetCatItem(TCatItem* Item)
{
    // The same item passes on when it is held uncounted, as after AssignCatItemQuiet, and is
    // counted now.
    if (Item == FCatItem && (FCounted || !Item)) return;
    auto* block = dynamic_cast<TCatBlockItem*>(Item);
    // Thrown before any field changes, so the block keeps its old item.
    if (Item && !block) throw EInvalidCast(LoadStr(SInvalidCast));
    TCatBlockItem* oldChain[2];
    ItemChain(FCounted ? FCatItem : nullptr, oldChain);
    TCatBlockItem* newChain[2];
    ItemChain(block, newChain);
    HoldItem(block);
    FCounted = block != nullptr;
    // The new users are added before the old ones go, so a source shared by both items is not left
    // without this user in between.
    for (TCatBlockItem* item : newChain)
        if (item) item->AddUser(this);
    // What the new item keeps counted (switching to a variant of the old item keeps the old
    // one) is not counted off.
    for (TCatBlockItem* item : oldChain) {
        // From variant V1 to V2 of source S, S is skipped and V1 loses its user through the base
        // class; from V1 to an unrelated item, V1 and then S are released in full.
        if (!item || item == newChain[0] || item == newChain[1]) continue;
        // A variant left for another member of its family stays: the family is still in use.
        if (item->SourceItem && (item->SourceItem == newChain[0] || item->SourceItem == newChain[1]))
            item->TCatItem::RemoveUser(this);
        else
            item->RemoveUser(this);
    }
}

void TCustomLinkedBlockObject::AssignCatItemQuiet(TCatBlockItem* Item)
{
    // Holds the item without becoming its user, so a later ReleaseItem or SetCatItem does not
    // count it off.
    ReleaseItem();
    HoldItem(Item);
    FCounted = false;
}

void TCustomLinkedBlockObject::HoldItem(TCatBlockItem* Item)
{
    FCatItem = Item;
    // The source is remembered apart from the item because CatItemNotify needs it when the item
    // can no longer be read.
    FCatSource = Item ? Item->SourceItem : nullptr;
}

void TCustomLinkedBlockObject::CatItemNotify(TLinesItem* Item, int32_t Code)
{
    if (Code != cinGoing || !FCatItem) return;
    if (Item == FCatItem) {
        // A variant that goes (its source remakes its variants) leaves the block on the source,
        // which still counts it. The going item is not read: only its base part is left.
        TCatBlockItem* source = FCatSource;
        // An item without a source leaves the block with none; an uncounted hold stays uncounted.
        HoldItem(source);
        FCounted = FCounted && source;
    } else if (Item == FCatSource) {
        HoldItem(nullptr);
        FCounted = false;
    }
}

TGraphObject* TCustomLinkedBlockObject::CopyTo(std::vector<TLayer*>* Layers, TVectPicture* Picture,
                                               TGraphObject*& Target)
{
    TGraphObject* t = TCustomBlockObject::CopyTo(Layers, Picture, Target);
    // Goes through SetCatItem so that the copy becomes a user in its own right, even when this
    // block holds the item uncounted.
    if (auto* b = dynamic_cast<TCustomLinkedBlockObject*>(t)) b->SetCatItem(FCatItem);
    return t;
}

void TCustomLinkedBlockObject::Explode(TVectPicture* Picture)
{
    if (!Picture) Picture = GetPicture();
    TCatBlockItem* item = FCatItem;
    if (!Picture || !item || !item->Picture) return;
    for (TLayer* from : item->Picture->Layers()) {
        TLayer* into = Picture->FindLayer(from->GetName());
        // Layers are matched by name; a missing one is replaced by the current layer, or by the
        // default layer when none is current.
        if (!into) {
            Picture->EnsureDefaultLayer();
            into = Picture->GetCurLayer() ? Picture->GetCurLayer() : Picture->GetDefaultLayer();
        }
        for (int32_t i = 0; i < from->Count(); ++i) {
            TGraphObject* o = from->Object(i);
            // An object with an owner is not copied on its own.
            if (o->GetOwner()) continue;
            TGraphObject* copy = nullptr;
            o->CopyTo(nullptr, nullptr, copy);
            std::unique_ptr<TGraphObject> held(copy);
            held->ShiftBy(X, Y);
            // The layer takes ownership only when Add succeeds; a refused copy is destroyed with
            // held.
            if (into->Add(held.get())) (void)held.release();
        }
    }
}

// --- TBlockObject ---

TBlockObject::TBlockObject(int32_t AX, bool OptionBit, int32_t AY) : TCustomLinkedBlockObject(AX, OptionBit, AY)
{
    ObjClass = 27;
    // Gives a new block an item before its symbol is set, without counting it as a user.
    if (DM_Graph) AssignCatItemQuiet(DM_Graph->GetDefaultBlockItem());
}

TBlockObject::TBlockObject(TObjectStream& S) : TCustomLinkedBlockObject(S)
{
    // Only the symbol is read; the block has no item until RefreshCatItem or SetBlockCatalog looks
    // it up.
    BlockSymbol = S.ReadStr();
    ObjClass = 27;
}

void TBlockObject::Store(TObjectStream& S)
{
    TCustomLinkedBlockObject::Store(S);
    S.WriteStr(BlockSymbol);
}

std::unique_ptr<TGraphObject> TBlockObject::NewOfClass(int32_t AX, int32_t AY) const
{
    return std::make_unique<TBlockObject>(AX, (FlagWord & gfBlockOption) != 0, AY);
}

void TBlockObject::SetBlockSymbol(const std::string& Value)
{
    const std::string trimmed = Trim(Value);
    if (trimmed != BlockSymbol) BlockSymbol = trimmed;
    // Done even for an unchanged symbol, so setting it again repeats the lookup.
    RefreshCatItem();
}

void TBlockObject::RefreshCatItem()
{
    TVectPicture* picture = GetPicture();
    auto* catalog = picture ? dynamic_cast<TCustomCat*>(picture->Catalog) : nullptr;
    TCatItem* found = catalog ? catalog->FindBySymbol(BlockSymbol, true) : nullptr;
    if (auto* block = dynamic_cast<TCatBlockItem*>(found)) {
        // The variant is asked of the item itself: the flags read its permissions.
        const TCatBlockItem* permissions = PermissionItem(block);
        // The permissions come from the item just found. IsMirroredV and IsMirroredH would ask the
        // item still held, which may be another one.
        const bool v = MirrorV && (permissions->Flags & TCatBlockItem::bfHasMirrorV);
        const bool h = MirrorH && (permissions->Flags & TCatBlockItem::bfHasMirrorH);
        SetCatItem(block->GetMirrorVariant(h, v));
        return;
    }
    // Reached without a picture or catalog, for an unknown symbol and for an item that is no
    // block. This default is counted, unlike the one set in the constructor.
    SetCatItem(DM_Graph ? DM_Graph->GetDefaultBlockItem() : nullptr);
}

void TBlockObject::SetBlockCatalog(TCustomCat* Catalog)
{
    TCatItem* found = Catalog ? Catalog->FindBySymbol(BlockSymbol, true) : nullptr;
    if (auto* block = dynamic_cast<TCatBlockItem*>(found)) {
        // Set first so that IsMirroredH and IsMirroredV on the next line read the new item's
        // permissions; then the variant replaces it.
        SetCatItem(block);
        SetCatItem(block->GetMirrorVariant(IsMirroredH(), IsMirroredV()));
        return;
    }
    if (found) throw EInvalidCast(LoadStr(SInvalidCast));
    AssignCatItemQuiet(DM_Graph ? DM_Graph->GetDefaultBlockItem() : nullptr);
}

std::string TBlockObject::GetHint()
{
    return GetKindCaption(ObjClass) + " \"" + BlockSymbol + "\"" + HintPositionText(*this) + HintLayerText(*this);
}

TGraphObject* TBlockObject::CopyTo(std::vector<TLayer*>* Layers, TVectPicture* Picture, TGraphObject*& Target)
{
    TGraphObject* t = TCustomLinkedBlockObject::CopyTo(Layers, Picture, Target);
    if (auto* b = dynamic_cast<TBlockObject*>(t)) {
        // The symbol must be in place before the lookup. The catalog is that of this block's
        // picture, so the copy needs no picture yet; without one it keeps the item given by the
        // inherited CopyTo.
        b->BlockSymbol = BlockSymbol;
        if (TVectPicture* p = GetPicture()) b->SetBlockCatalog(dynamic_cast<TCustomCat*>(p->Catalog));
    }
    return t;
}
