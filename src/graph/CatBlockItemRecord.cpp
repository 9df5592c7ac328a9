// The block item's stored record in its current and older layouts, its copies and the mirrored
// variants made when it joins a catalog.
#include <algorithm>
#include <memory>

#include "datafw/CustomCat.h"
#include "foundation/EmptyValues.h"
#include "foundation/ObjCollection.h"
#include "foundation/ObjStream.h"
#include "foundation/SortedColl.h"
#include "graph/BlockObjects.h"
#include "graph/Layer.h"
#include "graph/Units.h"
#include "graph/VectPicture.h"
#include "platform/rtl/RtlConsts.h"
#include "platform/rtl/StrTables.h"

namespace {

// The points of one collection as they are stored: the sorted ones by their order number.
void StorePoints(TObjectStream& S, const std::vector<TGraphObject*>& Points, bool Sorted)
{
    // The collection only lends order to the write: the points stay with the caller, so DeleteAll
    // must detach them on the normal and on the failing path before the collection is destroyed.
    std::unique_ptr<TObjectCollection> coll;
    if (Sorted) {
        auto sorted = std::make_unique<TCompareEventSortedCollection>();
        sorted->OnCompare = [](const void* A, const void* B) {
            const int32_t a = static_cast<const TRelativeInsertionPointObject*>(static_cast<const TObject*>(A))->Order;
            const int32_t b = static_cast<const TRelativeInsertionPointObject*>(static_cast<const TObject*>(B))->Order;
            // Never answers 0, so two points with the same order number don't compare as equal to
            // each other.
            return a < b ? -1 : 1;
        };
        coll = std::move(sorted);
    } else {
        coll = std::make_unique<TObjectCollection>();
    }
    for (TGraphObject* p : Points) coll->Insert(p);
    try {
        S.Put(*coll);
    } catch (...) {
        coll->DeleteAll();
        throw;
    }
    coll->DeleteAll();
}

// Checks the class number and the real type together. The static casts to
// TRelativeInsertionPointObject in LoadPoints and StorePoints rely on this for collections 0 and
// 1; grip points (2) have another type and must not reach those casts.
bool PointFits(const TGraphObject* P, int32_t Collection)
{
    switch (Collection) {
    case 0: return P->ObjClass == 36 && dynamic_cast<const TRelativeInsertionPointObject*>(P);
    case 1: return P->ObjClass == 34 && dynamic_cast<const TRelativeInsertionPointObject*>(P);
    default:
        return (P->ObjClass == 37 || P->ObjClass == 38 || P->ObjClass == 39 || P->ObjClass == 57) &&
               dynamic_cast<const TRelativeSimpleInsertionPointObject*>(P);
    }
}

// Reads one collection of points; anything but a collection of the expected points raises.
std::vector<TGraphObject*> LoadPoints(TObjectStream& S, int32_t Collection)
{
    std::unique_ptr<TStreamableObject> read = S.Get();
    auto* coll = dynamic_cast<TObjectCollection*>(read.get());
    if (!coll) throw EObjectStream(LoadStr(SDataDamaged));
    // Every element is checked before one is taken over, so a failure here leaves all of them with
    // the collection that was read.
    for (int32_t i = 0; i < coll->Count(); ++i) {
        auto* p = dynamic_cast<TGraphObject*>(coll->At(i));
        if (!p || !PointFits(p, Collection)) throw EObjectStream(LoadStr(SDataDamaged));
    }
    std::vector<TGraphObject*> points;
    points.reserve(static_cast<size_t>(coll->Count()));
    for (int32_t i = 0; i < coll->Count(); ++i) points.push_back(static_cast<TGraphObject*>(coll->At(i)));
    // Ownership passes here. The pointers are already in the vector, and the collection must let
    // go of them before it is destroyed at the end of the function.
    coll->DeleteAll();
    // The order numbers are sorted again after loading rather than trusting the stored sequence;
    // the stable sort keeps points with equal numbers as they were stored. Grips have no such
    // number and keep their stored order.
    if (Collection < 2)
        std::stable_sort(points.begin(), points.end(), [](TGraphObject* a, TGraphObject* b) {
            return static_cast<TRelativeInsertionPointObject*>(a)->Order <
                   static_cast<TRelativeInsertionPointObject*>(b)->Order;
        });
    return points;
}

void FreePoints(std::vector<TGraphObject*>& Points)
{
    for (TGraphObject* p : Points) delete p;
    Points.clear();
}

}  // namespace

TCatBlockItem::TCatBlockItem(uint8_t APictureKind) : PictureKind(APictureKind)
{
    // Picture kinds 1 to 3 belong to factories of other units; none is registered, so a plain
    // picture stands in.
    OwnPicture(std::make_unique<TVectPicture>(nullptr));
}

TCatBlockItem::TCatBlockItem(TObjectStream& S)
{
    // Four bytes of the record have already been read when this constructor runs, so its start
    // lies that far back; the 16-bit layout below steps back two.
    FRecordPos = static_cast<int32_t>(S.GetPosition() - 4);
    try {
        ReadRecord(S);
    } catch (...) {
        // The destructor doesn't run for an object whose constructor throws, and the lists hold
        // plain pointers. Collections read before the failure must therefore be freed by hand.
        for (auto* list : {&InsertionPoints, &ConnectionPoints, &GripPoints}) FreePoints(*list);
        throw;
    }
}

// VersionIndex selects the layout: 0 is the fullest and lower numbers drop or move fields. Each
// branch consumes exactly what its layout holds, so the order of reads can't change without
// putting everything after it out of step. For indexes -3 to 0, Store must write the same fields
// in the same order.
void TCatBlockItem::ReadRecord(TObjectStream& S)
{
    const int32_t index = S.VersionIndex;
    const uint16_t type = S.ReadWord();
    if (index >= -1) SetFlags(S.ReadLongWord());
    if (index == 0) LastUpdateDate = S.ReadDouble();
    if (index == -2 || index == -3) PictureKind = S.ReadByte();
    SplitStoredType(type);
    ReadSymbolLine(S);
    ReadDescriptions(S, FDescription, FAddDescription);
    if (index >= -1) {
        FProducer = S.ReadStr();
        PictureKind = S.ReadByte();
    }
    // These layouts have no byte for the picture kind, so it comes from the low byte of the type
    // word: 258 (0x0102) gives 2, while a word of exactly 255 gives 0.
    if (index <= -4) PictureKind = type == 255 ? 0 : static_cast<uint8_t>(type & 0xFF);
    if (index >= -5) {
        MeasureX = S.ReadInteger();
        MeasureY = S.ReadInteger();
        Flags = S.ReadInteger();
        Extent.Left = S.ReadInteger();
        Extent.Top = S.ReadInteger();
        Extent.Right = S.ReadInteger();
        Extent.Bottom = S.ReadInteger();
        DefaulLayerId = S.ReadInteger();
    } else {
        MeasureX = MeasureY = Flags = 0;
        DefaulLayerId = -1;
    }
    // Below index 0 the record holds layer numbers of the old scheme. Negative values mean no
    // layer and stay unmapped; Store converts back under the same condition.
    if (index < 0 && DefaulLayerId >= 0) DefaulLayerId = MapOldLayerNumber(DefaulLayerId);
    std::unique_ptr<TVectPicture> picture = TVectPicture::Load(nullptr, S);
    picture->AfterLoadFirst();
    picture->AfterLoadSecond();
    OwnPicture(std::move(picture));
    ReadPointCollections(S);
    // Only Extent is stored, so the paint extent starts out equal to it.
    PaintExtent = Extent;
    SetVisible(true);
}

// A collection that cannot be read leaves the rest of the record out of step: the record fails
// as a whole rather than reading on into garbage and losing the points at the next save.
void TCatBlockItem::ReadPointCollections(TObjectStream& S)
{
    // Each list is assigned as soon as it is read, so if a later one raises, the constructor finds
    // the earlier ones in the members and can free them.
    InsertionPoints = LoadPoints(S, 0);
    ConnectionPoints = LoadPoints(S, 1);
    GripPoints = LoadPoints(S, 2);
}

TCatBlockItem::TCatBlockItem(TObjectStream& S, TLoad16)
{
    FRecordPos = static_cast<int32_t>(S.GetPosition() - 2);
    SetProdSymbol(S.ReadStr());
    SetDescription(S.ReadStr());
    (void)S.ReadByte();
    const uint8_t type = S.ReadByte();
    // A one-byte 255 is widened to 0xFFFF before the split; other values pass unchanged, for
    // example 7 as 7.
    SplitStoredType(type == 255 ? uint16_t{0xFFFF} : type);
    const auto measure = [&S] {
        const int16_t v = static_cast<int16_t>(S.ReadWord());
        // The smallest 16-bit number marks an empty measure and becomes EmptyInt; other values
        // keep their sign, so the word 0xFFFE is read as -2.
        return v == -32768 ? EmptyInt : static_cast<int32_t>(v);
    };
    MeasureX = measure();
    MeasureY = measure();
    OwnPicture(TVectPicture::Load16(nullptr, S));
    SetVisible(true);
}

void TCatBlockItem::Store(TObjectStream& S)
{
    const int32_t index = S.VersionIndex;
    // Raised before the first write, so a refused version leaves no partial record in the stream.
    if (index < -3) throw EObjectStream("Block records of this file version are read only.");
    S.WriteWord(StoredType());
    if (index >= -1) S.WriteLongWord(GetFlags());
    if (index == 0) S.WriteDouble(LastUpdateDate);
    if (index <= -2) S.WriteByte(PictureKind);
    WriteSymbolLine(S);
    WriteDescriptions(S);
    if (index >= -1) {
        WriteProducer(S);
        S.WriteByte(PictureKind);
    }
    S.WriteInteger(MeasureX);
    S.WriteInteger(MeasureY);
    S.WriteInteger(Flags);
    S.WriteInteger(Extent.Left);
    S.WriteInteger(Extent.Top);
    S.WriteInteger(Extent.Right);
    S.WriteInteger(Extent.Bottom);
    S.WriteInteger(index < 0 && DefaulLayerId >= 0 ? MapNewLayerNumber(DefaulLayerId) : DefaulLayerId);
    // An item without a picture still writes an empty one, because ReadRecord expects a picture at
    // this place in each layout.
    TVectPicture empty(nullptr);
    TVectPicture& picture = Picture ? *Picture : empty;
    if (DrawAreaLimit > 0) {
        picture.SetXLimit(DrawAreaLimit);
        picture.SetYLimit(DrawAreaLimit);
    }
    picture.Store(S);
    StorePoints(S, InsertionPoints, true);
    StorePoints(S, ConnectionPoints, true);
    StorePoints(S, GripPoints, false);
}

// Picture is only an alias of the owned pointer. Replacing the picture through this method
// destroys the former one and keeps the two in step.
void TCatBlockItem::OwnPicture(std::unique_ptr<TVectPicture> Value)
{
    FOwnedPicture = std::move(Value);
    Picture = FOwnedPicture.get();
}

// Copies into Target, or into a new item when Target is null. On failure a new item is destroyed
// and Target is null again, whereas a target passed in stays, possibly half copied. The catalog's
// mirrored variants are not built here; GetCopy does that through SetCat.
void TCatBlockItem::CopyItemInto(TCatBlockItem*& Target) const
{
    // A target made here goes with a copy that fails (figures that overflow when placed).
    std::unique_ptr<TCatBlockItem> made;
    if (!Target) {
        made = std::make_unique<TCatBlockItem>(PictureKind);
        Target = made.get();
    }
    try {
        auto& self = const_cast<TCatBlockItem&>(*this);
        TStreamableObject* base = Target;
        TSDPCatItem::GetCopy(base);
        Target->VariantKind = VariantKind;
        Target->FRecordPos = FRecordPos;
        Target->PictureKind = PictureKind;
        Target->MeasureX = MeasureX;
        Target->MeasureY = MeasureY;
        Target->Flags = Flags;
        Target->Extent = Extent;
        Target->PaintExtent = PaintExtent;
        Target->DefaulLayerId = DefaulLayerId;
        Target->DXFDWGName = DXFDWGName;
        Target->GLPictureScale = GLPictureScale;
        Target->GLRotXAngle = GLRotXAngle;
        Target->GLRotYAngle = GLRotYAngle;
        Target->GLRotZAngle = GLRotZAngle;
        if (Picture) {
            // The points go back into the picture for the copy, so CopyTo takes them along and
            // both items can extract their own afterwards. The source must extract again on the
            // failing path too, hence the const_cast and the inner try.
            self.RestorePoints();
            try {
                TVectPicture* copy = nullptr;
                Picture->CopyTo(copy);
                Target->OwnPicture(std::unique_ptr<TVectPicture>(copy));
                Target->ExtractPoints();
            } catch (...) {
                self.ExtractPoints();
                throw;
            }
            self.ExtractPoints();
        }
    } catch (...) {
        if (made) Target = nullptr;
        throw;
    }
    (void)made.release();
}

void TCatBlockItem::GetCopy(TStreamableObject*& Target) const
{
    auto* target = dynamic_cast<TCatBlockItem*>(Target);
    if (Target && !target) throw EObjectStream("A block item copies only into a block item.");
    CopyItemInto(target);
    Target = target;
    // Comes last, since SetCat builds the mirrored variants from the fields and picture just
    // copied.
    target->SetCat(GetCat());
}

void TCatBlockItem::SetPredefinied(bool On)
{
    TSDPCatItem::SetPredefinied(On);
    for (TCatBlockItem* v : {FOwnH.get(), FOwnV.get(), FOwnHV.get()})
        if (v) v->SetPredefinied(On);
}

void TCatBlockItem::FreeVariants()
{
    // The plain links are cleared first, so none of them points to a variant that is being
    // destroyed.
    for (TCatBlockItem** link : {&VariantH, &VariantV, &VariantHV}) *link = nullptr;
    FOwnH.reset();
    FOwnV.reset();
    FOwnHV.reset();
}

std::unique_ptr<TCatBlockItem> TCatBlockItem::MakeVariant(bool MirrorX, bool MirrorY, uint8_t Kind) const
{
    TCatBlockItem* copy = nullptr;
    CopyItemInto(copy);
    std::unique_ptr<TCatBlockItem> variant(copy);
    // Marks the copy as a variant: SetCat stops early for it, and GetMirrorVariant goes back to
    // the source. With the mirror flags cleared as well, a variant never gets variants of its own.
    variant->SourceItem = const_cast<TCatBlockItem*>(this);
    variant->Flags &= ~(bfHasMirrorV | bfHasMirrorH);
    if (variant->Picture) {
        // The points must be in the picture while it is mirrored, or they would stay at their
        // unmirrored places.
        variant->RestorePoints();
        if (MirrorX) variant->Picture->MirrorAllX(0);
        if (MirrorY) variant->Picture->MirrorAllY(0);
        variant->ExtractPoints();
    }
    // Calls the TCatItem version directly, because this class's SetCat would set VariantKind back
    // to 0.
    variant->TCatItem::SetCat(GetCat());
    variant->VariantKind = Kind;
    if (const_cast<TCatBlockItem*>(this)->GetPredefinied()) variant->SetPredefinied(true);
    return variant;
}

// The base call comes first, as MakeVariant reads the catalog through GetCat. Old variants are
// dropped before new ones are made, so pointers to them end here. With both mirror flags set,
// three variants result, of kinds 2, 1 and 3; with one flag, only its own.
void TCatBlockItem::SetCat(TCustomCat* Value)
{
    TSDPCatItem::SetCat(Value);
    VariantKind = 0;
    FreeVariants();
    if (SourceItem) return;
    const bool v = Flags & bfHasMirrorV, h = Flags & bfHasMirrorH;
    if (v) VariantV = (FOwnV = MakeVariant(true, false, 2)).get();
    if (h) VariantH = (FOwnH = MakeVariant(false, true, 1)).get();
    if (v && h) VariantHV = (FOwnHV = MakeVariant(true, true, 3)).get();
    ComputeExtents();
    if (Picture) Picture->SetNameStr(GetProdSymbol());
}

// Forgets the variant without deleting it. Whoever calls this must own it from then on or already
// be destroying it.
void TCatBlockItem::DetachVariant(TCatBlockItem* Variant)
{
    for (TCatBlockItem** link : {&VariantH, &VariantV, &VariantHV})
        if (*link == Variant) *link = nullptr;
    for (std::unique_ptr<TCatBlockItem>* own : {&FOwnH, &FOwnV, &FOwnHV})
        if (own->get() == Variant) (void)own->release();
}

// Setting the same catalog again rebuilds the variants from the item's current state.
void TCatBlockItem::Rebuild() { SetCat(GetCat()); }

TCatBlockItem* TCatBlockItem::GetMirrorVariant(bool Horizontally, bool Vertically)
{
    // Works from the source item, so the flags are absolute and don't add up: a horizontal variant
    // asked for neither direction returns the source. A variant that doesn't exist also falls back
    // to the unmirrored source.
    TCatBlockItem* from = SourceItem ? SourceItem : this;
    TCatBlockItem* variant = Horizontally && Vertically ? from->VariantHV
                             : Horizontally            ? from->VariantH
                             : Vertically              ? from->VariantV
                                                       : from;
    return variant ? variant : from;
}
