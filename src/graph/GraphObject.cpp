/*
 * Gives drawing objects their common behaviour: loading, storing, copying, painting, geometry,
 * selection and ties to a layer, an owner, a group and a data object. X and Y hold the insertion
 * point, and further points are kept relative to it. Pen, font and brush values left at -1 fall
 * back to the layer's; ApplyDrawTools merges the two before Draw runs, and the owned labels are
 * drawn after the object. Owned labels sit at the front of FSubObjects, an order that Store,
 * CopyTo and OwnedLabelCount rely on. Detach unhooks an object from picture, layer and owner, and
 * the destructor calls it when that has not been done yet.
 */
#include "graph/GraphObject.h"

#include "graph/DMGraph.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <numbers>

#include "drawing16/GraphCon.h"
#include "foundation/DrawRoutines.h"
#include "foundation/EmptyValues.h"
#include "foundation/NumUtils.h"
#include "foundation/ObjStream.h"
#include "foundation/TextToValue.h"
#include "graph/EngineDrawing.h"
#include "foundation/GlobalDrawConfig.h"
#include "graph/LabelObjects.h"
#include "graph/Layer.h"
#include "graph/PictureUndo.h"
#include "graph/Selector.h"
#include "graph/VectPicture.h"
#include "graph/Units.h"
#include "graph/VectorSettings.h"
#include "platform/rtl/RtlConsts.h"
#include "platform/rtl/StrTables.h"
#include "platform/rtl/SysUtils.h"
#include "foundation/ScopeExit.h"

void IndexOutOfRange() { throw EGraphError("Index out of range"); }

namespace {

// The nearest integer (halves to even); beyond the integer range the run-time overflow error.
int32_t RoundCoord(double v) { return RoundRealToInt(v); }

// Hands the object over to the caller as a raw pointer. The cast is tested before the release, so
// on a class mismatch the unique_ptr still owns the object and frees it while the exception
// leaves.
template <class T>
T* Take(std::unique_ptr<TStreamableObject> Obj)
{
    auto* t = dynamic_cast<T*>(Obj.get());
    if (!t) throw EObjectStream(std::string("Class mismatch."));
    Obj.release();
    return t;
}

}  // namespace

// Kinds from 130 up are folded down by 70, so 130 gives 60 and 135 gives 65; 129 and lower stay as
// they are.
int32_t KindFilterCode(int32_t Kind) { return Kind >= 130 ? Kind - 70 : Kind; }

// Turns the point by the angle whose sine is S and cosine is C, then shifts it by OX, OY. The
// shift is added before rounding, unlike in TGraphObject::Rotate: a turned value of 0.5 with OX =
// 1 gives 1.5 and rounds to 2 here, while Rotate rounds 0.5 to 0 first and ends at 1.
TPoint RoundMapPoint(double PX, double PY, int32_t OX, int32_t OY, double S, double C)
{
    return {RoundRealToInt(PX * C - PY * S + OX), RoundRealToInt(PY * C + PX * S + OY)};
}

// --- TPenFontBrush ---

void TPenFontBrush::Load(TObjectStream& S)
{
    // The fields carry no tags in the stream, so this order must stay the same as in Store.
    PenColor = S.ReadInteger();
    PenWidth = S.ReadInteger();
    PenStyle = S.ReadInteger();
    BrushColor = S.ReadInteger();
    BrushStyle = S.ReadInteger();
    FontColor = S.ReadInteger();
    FontName = S.ReadStr();
    FontSize = S.ReadInteger();
    FontStyle = S.ReadInteger();
    FontCharSet = S.ReadInteger();
}

void TPenFontBrush::Store(TObjectStream& S) const
{
    S.WriteInteger(PenColor);
    S.WriteInteger(PenWidth);
    S.WriteInteger(PenStyle);
    S.WriteInteger(BrushColor);
    S.WriteInteger(BrushStyle);
    S.WriteInteger(FontColor);
    S.WriteStr(FontName);
    S.WriteInteger(FontSize);
    S.WriteInteger(FontStyle);
    S.WriteInteger(FontCharSet);
}

// --- TDatMoveScaleObject ---

TDatMoveScaleObject::TDatMoveScaleObject(TObjectStream& S)
{
    // The text goes straight into the field, without the trimming and upper-casing of
    // SetMoveScaleIdStr.
    FMoveScaleIdStr = S.ReadStr();
    MoveScaleOptions = S.ReadInteger();
}

void TDatMoveScaleObject::Store(TObjectStream& S)
{
    S.WriteStr(FMoveScaleIdStr);
    S.WriteInteger(MoveScaleOptions);
}

// Keeps the key trimmed and in upper case, so " ab1 " is held as "AB1" and a text of blanks counts
// as empty in IsEmpty.
void TDatMoveScaleObject::SetMoveScaleIdStr(const std::string& Value) { FMoveScaleIdStr = AnsiUpperCase(Trim(Value)); }

bool TDatMoveScaleObject::IsEmpty() const
{
    return TDatObject::IsEmpty() && FMoveScaleIdStr.empty() && MoveScaleOptions == 0;
}

// Fills an existing Target or makes one. The object is made before the inherited copy runs, so
// that call receives a target of this class; a Target passed in must already be a
// TDatMoveScaleObject, as the cast is unchecked.
void TDatMoveScaleObject::GetCopy(TStreamableObject*& Target) const
{
    if (!Target) Target = new TDatMoveScaleObject();
    TDatObject::GetCopy(Target);
    auto* t = static_cast<TDatMoveScaleObject*>(Target);
    t->FMoveScaleIdStr = FMoveScaleIdStr;
    t->MoveScaleOptions = MoveScaleOptions;
}

// --- construction, record, destruction ---

TGraphObject::TGraphObject(int32_t AX, int32_t AY) : X(AX), Y(AY) {}

// Reads the record in the order Store writes it. FlagWord comes before the optional parts because
// its bits tell whether a data object and owned labels follow; the pen, font and brush record has
// a byte of its own instead.
TGraphObject::TGraphObject(TObjectStream& S) : TLinesItem(S)
{
    Id = S.ReadInteger();
    FTyp = S.ReadWord();
    X = S.ReadInteger();
    Y = S.ReadInteger();
    FlagWord = S.ReadWord();
    try {
        if (FlagWord & gfDataObjectStored) FDataObject = Take<TDatOrResObject>(S.Get());
        if (FlagWord & gfHasOwnedLabels) {
            const int32_t n = S.ReadInteger();
            // Every label record takes at least its code and a label's bare record.
            if (n < 0 || static_cast<int64_t>(n) * OwnedLabelLeastRecord > S.GetSize() - S.GetPosition())
                throw EReadError(LoadStr(SReadError));
            // AddSubObject sets the owner and keeps the labels in the order they were stored.
            for (int32_t i = 0; i < n; ++i) AddSubObject(Take<TLabelOwnedByGraphObject>(S.Get()));
        }
        if (S.ReadByte() != 0) {
            FPFB = std::make_unique<TPenFontBrush>();
            FPFB->Load(S);
        }
    } catch (...) {
        // The destructor does not run for an object whose constructor throws, so labels and data
        // object are freed by hand. The loop walks a copy because RemoveSubObject erases from
        // FSubObjects. FPFB frees itself as a member.
        for (TGraphObject* o : std::vector<TGraphObject*>(FSubObjects)) {
            RemoveSubObject(o);
            delete o;
        }
        delete FDataObject;
        throw;
    }
    FDrawMode = dmNormal;
}

// Reads the TLoad16 record layout: the type is one byte, with 255 widened to 0xFFFF, and the group
// is only kept as a number in GroupId16. The last word must be read to keep the stream in step,
// but its value is dropped and the flags start at 0.
TGraphObject::TGraphObject(TObjectStream& S, TLoad16 t) : TLinesItem(S, t)
{
    Id = S.ReadInteger();
    const int32_t group = S.ReadSmallIntEx();
    GroupId16 = group;
    const uint8_t typ = S.ReadByte();
    FTyp = typ == 255 ? 0xFFFF : typ;
    X = S.ReadInteger();
    Y = S.ReadInteger();
    S.ReadWord();
    FlagWord = 0;
    FDrawMode = dmNormal;
}

// Takes the object out of everything that may still point to it before its own parts, labels and
// data go. The order matters: Detach needs the layer and owner still set, and the data object must
// outlive the work on its graphic slots.
TGraphObject::~TGraphObject()
{
    jwgraph::UndoObjectFreed(this);
    if (GlobalDrawConfig) GlobalDrawConfig->ForgetObject(this);
    if (DM_Graph) DM_Graph->ForgetListedObject(this);
    ForgetConnections(this);
    // An object detached earlier, for example by a delete that can be undone, is not detached
    // twice. Exceptions stop here because one leaving a destructor would end the program.
    if (!(State & gsDetached)) {
        try {
            Detach();
        } catch (...) {
        }
    }
    // Going down the indexes, the clearing of one slot cannot shift a part that is still to be
    // visited.
    for (int32_t i = GetSubObjectCount() - 1; i >= 0; --i) {
        TGraphObject* part = GetSubObject(i);
        if (!part) continue;
        SetSubObject(i, nullptr);
        delete part;
    }
    // Code 1 tells the container that the object is being destroyed; the base LinkChanged answers
    // by giving up the part.
    if (TGraphObject* c = GetContainer()) c->LinkChanged(this, 1);
    if (TGraphObject* zone = GetZoneLabel()) {
        SetZoneLabel(nullptr);
        delete zone;
    }
    // The data object can hold up to three graphics. The one in the third slot is destroyed
    // together with this object, and its slot is emptied first so that its own destructor no
    // longer finds itself there.
    TGraphObject** graphics = ProjectItemGraphics(FDataObject);
    if (graphics && graphics[2] && graphics[2] != this) {
        TGraphObject* third = graphics[2];
        graphics[2] = nullptr;
        delete third;
    }
    // Detaching told the linked object already; the reference kept for an undo is dropped.
    FLinkedObject = nullptr;
    FPFB.reset();
    SetOwnerObject(nullptr);
    // Owned labels die with the object, while other sub-objects are only released and live on
    // without an owner.
    for (TGraphObject* o : std::vector<TGraphObject*>(FSubObjects)) {
        const bool owned = o->IsOwnedLabel();
        RemoveSubObject(o);
        if (owned) delete o;
    }
    if (FGroup) FGroup->GroupMemberLeft(this);
    SetGroup(nullptr);
    // Decided before the own slot is cleared below, because the answer depends on the slots: with
    // this object alone in slot 0, DataObjectHasNoGraphic would turn from false to true once the
    // slot is empty.
    const bool freeData = OwnsDataObject() || DataObjectHasNoGraphic();
    if (graphics) {
        for (int32_t i = 0; i < 3; ++i)
            if (graphics[i] == this) {
                graphics[i] = nullptr;
                break;
            }
    }
    if (freeData) delete FDataObject;
    FDataObject = nullptr;
}

// Writes the record that the loading constructor reads. It is not const, since it refreshes the
// stored-data bit in FlagWord and may drop an empty pen, font and brush record.
void TGraphObject::Store(TObjectStream& S)
{
    S.WriteInteger(Id);
    S.WriteWord(FTyp);
    S.WriteInteger(X);
    S.WriteInteger(Y);
    // The bit is worked out anew at each store, as a value left from loading may no longer match.
    // It must be right before FlagWord is written, because the reader decides by it whether a data
    // object follows.
    FlagWord &= ~gfDataObjectStored;
    if (OwnsDataObject()) {
        FlagWord |= gfDataObjectStored;
        S.WriteWord(FlagWord);
        if (S.VersionedPut)
            S.PutVersioned(*FDataObject);
        else
            S.Put(*FDataObject);
    } else {
        S.WriteWord(FlagWord);
    }
    if (FlagWord & gfHasOwnedLabels) {
        // The count and the loop cover the leading owned labels alone; other sub-objects are not
        // part of this record.
        const int32_t n = OwnedLabelCount();
        S.WriteInteger(n);
        for (int32_t i = 0; i < n; ++i) {
            TGraphObject* label = FSubObjects[i];
            // The label is written as if it had no owner, and the scope guard puts the owner back
            // even when Put throws.
            label->FOwner = nullptr;
            const TScopeExit finally([&] { label->FOwner = this; });
            S.Put(*label);
        }
    }
    // A record with nothing set is dropped first, so it costs a single 0 byte in the stream.
    DropEmptyPenFontBrush();
    S.WriteByte(FPFB ? 1 : 0);
    if (FPFB) FPFB->Store(S);
}

std::unique_ptr<TGraphObject> TGraphObject::NewOfClass(int32_t AX, int32_t AY) const
{
    return std::make_unique<TGraphObject>(AX, AY);
}

// Copies into Target, or into a new object when Target is null. With Layers given, the copy also
// joins a layer of that list and the parts are copied; without it, the copy keeps its layer and
// gets no parts. When no layer takes the copy, the result and Target are null, and an object
// passed in as Target has been deleted.
TGraphObject* TGraphObject::CopyTo(std::vector<TLayer*>* Layers, TVectPicture* Picture, TGraphObject*& Target)
{
    std::unique_ptr<TGraphObject> made;
    if (!Target) {
        made = NewOfClass(X, Y);
        Target = made.get();
    }
    TGraphObject* t = Target;
    t->FlagWord = FlagWord & ~gfDataEnterSource;
    t->FDrawMode = FDrawMode;
    t->ObjClass = ObjClass;
    t->FFilled = FFilled;
    // GetTyp asks the data object first, so the copy's own word gets the type in effect, not just
    // this object's FTyp.
    t->AssignTyp(GetTyp());
    t->X = X;
    t->Y = Y;
    if (FPFB)
        t->PFB() = *FPFB;
    else
        t->FPFB.reset();
    if (Layers) {
        t->AssignLayer(nullptr);
        // Layers are matched by name, since the list may belong to another picture. If none fits,
        // the object's layer is copied and appended; an object without a layer whose empty name
        // matches nothing ends in the failure branch.
        const std::string name = GetLayerName();
        TLayer* layer = nullptr;
        for (TLayer* l : *Layers)
            if (l->GetName() == name) {
                layer = l;
                break;
            }
        if (!layer && FLayer) {
            TStreamableObject* copy = nullptr;
            FLayer->GetCopy(copy);
            layer = static_cast<TLayer*>(copy);
            // A copy of a frozen layer is thawed, as CanEdit, IsMovable and CanResize refuse
            // objects on a frozen layer.
            layer->SetFrozen(false);
            Layers->push_back(layer);
            if (Picture) layer->SetPicture(Picture);
            if (Picture) Picture->LayersAddedOnPaste = true;
        }
        if (!layer || !layer->Add(t)) {
            // Only a target passed in is deleted by hand; one made here still belongs to the
            // unique_ptr and goes with it.
            if (!made) delete t;
            Target = nullptr;
            return nullptr;
        }
    }
    // Data already in the target is handed to GetCopy to be filled; a null pointer comes back set
    // to a new copy.
    if (FDataObject) {
        TStreamableObject* data = t->FDataObject;
        FDataObject->GetCopy(data);
        t->FDataObject = static_cast<TDatOrResObject*>(data);
    } else if (t->FDataObject) {
        // The source has no data, so the target gives up its own. It leaves its graphic slot
        // first, so the data object is not destroyed while still pointing to it.
        if (TGraphObject** graphics = ProjectItemGraphics(t->FDataObject))
            for (int32_t i = 0; i < 3; ++i)
                if (graphics[i] == t) {
                    graphics[i] = nullptr;
                    break;
                }
        t->FreeDataObject();
    }
    if (Layers) {
        for (int32_t i = GetSubObjectCount() - 1; i >= 0; --i) {
            TGraphObject* part = GetSubObject(i);
            if (!part) continue;
            TGraphObject* partCopy = nullptr;
            if (part->CopyTo(Layers, Picture, partCopy)) t->SetSubObject(i, partCopy);
        }
    }
    // Surplus labels are taken from the front, where the owned ones stand: with three in the
    // target and one here, the first two are deleted and the third is reused below.
    while (t->OwnedLabelCount() > OwnedLabelCount()) {
        TGraphObject* first = t->FSubObjects.front();
        t->RemoveSubObject(first);
        delete first;
    }
    if (FlagWord & gfHasOwnedLabels) {
        const int32_t n = OwnedLabelCount();
        for (int32_t i = 0; i < n; ++i) {
            // Labels are paired by index. An existing one is overwritten in place, and where the
            // target has too few, CopyTo makes one and it is added. Null Layers leaves the layers
            // of the labels alone.
            TGraphObject* into = i < t->OwnedLabelCount() ? t->FSubObjects[i] : nullptr;
            const bool fresh = into == nullptr;
            FSubObjects[i]->CopyTo(nullptr, nullptr, into);
            if (fresh && into) t->AddSubObject(into);
        }
    }
    if (HasOffset()) {
        // The offset becomes the distance from this object to point 1 of the zone label: with the
        // label at X = 100, its point at 20 and this object at 70, the copy gets 50. Without a
        // zone label it is EmptyInt.
        if (State & gsOffsetToZoneLabel) {
            TGraphObject* zone = GetZoneLabel();
            t->SetOffsetX(zone ? zone->X + zone->GetPoint(1).X - X : EmptyInt);
            t->SetOffsetY(zone ? zone->Y + zone->GetPoint(1).Y - Y : EmptyInt);
        } else if (State & gsOffsetUnchanged) {
            t->SetOffsetX(GetOffsetX());
            t->SetOffsetY(GetOffsetY());
        }
        // The copy must not share the zone label, because each object's destructor deletes the one
        // it refers to.
        t->SetZoneLabel(nullptr);
    }
    // Up to here an exception frees a newly made copy; from now on the caller owns it.
    made.release();
    return t;
}

// The member is cleared before the delete, so nothing reached from the data object's destructor
// finds it through this object.
void TGraphObject::FreeDataObject()
{
    TDatOrResObject* data = FDataObject;
    FDataObject = nullptr;
    delete data;
}

// --- item values ---

void TGraphObject::SetFilled(bool Value)
{
    if (FFilled == Value) return;
    FFilled = Value;
    RefreshInWindows();
}

// The data object's type wins; FTyp counts only when there is no data object or its type is
// EmptyInt.
int32_t TGraphObject::GetTyp()
{
    if (FDataObject) {
        const int32_t t = FDataObject->GetTyp();
        if (t != EmptyInt) return t;
    }
    return WordToInt(FTyp);
}

// Sets the own word without repainting or touching the data object. Negative values and EmptyInt
// become 0xFFFF; larger ones are cut to 16 bits, so 65537 would be stored as 1.
void TGraphObject::AssignTyp(int32_t Value)
{
    FTyp = Value < 0 || Value == EmptyInt ? 0xFFFF : static_cast<uint16_t>(Value);
}

// The object is put in dmErased while it still has its old type, and goes back to its former mode
// once the own word and the data object's type have changed.
void TGraphObject::SetTyp(int32_t Value)
{
    const uint16_t word = Value < 0 || Value == EmptyInt ? 0xFFFF : static_cast<uint16_t>(Value);
    if (word == FTyp) return;
    const uint8_t mode = FDrawMode;
    SetDrawMode(dmErased);
    FTyp = word;
    if (FDataObject) FDataObject->SetTyp(Value < 0 || Value == EmptyInt ? 0xFFFF : Value);
    SetDrawMode(mode);
}

void TGraphObject::SetDataEnterSource(int32_t Value)
{
    // The value shares FlagWord with the flags, so it has to fit in the four lowest bits; the old
    // value is masked out before the new one goes in.
    if (Value < 0 || Value > 15) IndexOutOfRange();
    FlagWord = static_cast<uint16_t>((FlagWord & ~gfDataEnterSource) | Value);
}

void TGraphObject::SetLocked(bool Value)
{
    if (Value)
        FlagWord |= gfLocked;
    else
        FlagWord &= ~gfLocked;
}

void TGraphObject::Changed()
{
    FlagWord &= ~(gfColourVariant1 | gfColourVariant2);
    TLinesItem::Changed();
}

// --- pen, font and brush ---

TPenFontBrush& TGraphObject::PFB()
{
    // Made on demand, so a null FPFB means that the layer decides everything. Setters write
    // through this and then call PFBChanged, which may delete the record again; a reference to it
    // must not be kept beyond that call.
    if (!FPFB) FPFB = std::make_unique<TPenFontBrush>();
    return *FPFB;
}

void TGraphObject::DropEmptyPenFontBrush()
{
    if (FPFB && FPFB->IsUnset()) FPFB.reset();
}

void TGraphObject::PFBChanged() { DropEmptyPenFontBrush(); }


namespace {
// -1 is the mark for a value that is not set and comes from the layer.
int32_t UnsetIfEmpty(int32_t v) { return v == EmptyInt ? -1 : v; }
}  // namespace

// Colours and the brush style keep the object's size: it is drawn again where it stands.
#define HV_PFB_SETTER(Name, Field, Map)          \
    void TGraphObject::Set##Name(int32_t Value)  \
    {                                            \
        Value = Map(Value);                      \
        if (Get##Name() == Value) return;        \
        PFB().Field = Value;                     \
        PFBChanged();                            \
        RefreshInWindows();                      \
    }
// Colours are stored as given, because negative values mean something: -1 takes the layer's colour
// and a BrushColor of -2 takes the pen's, as ApplyDrawTools reads them.
#define HV_SAME(v) (v)
HV_PFB_SETTER(PenColor, PenColor, HV_SAME)
HV_PFB_SETTER(BrushColor, BrushColor, HV_SAME)
HV_PFB_SETTER(Brushstyle, BrushStyle, UnsetIfEmpty)
HV_PFB_SETTER(FontColor, FontColor, HV_SAME)
#undef HV_SAME
#undef HV_PFB_SETTER

// A font may change the object's size: its old place is wiped, then it is drawn at the new one.
void TGraphObject::SetFontSize(int32_t Value)
{
    if (GetFontSize() == Value) return;
    TPlaceRepaint repaint(*this);
    PFB().FontSize = Value;
    PFBChanged();
    repaint.Finish(true, true);
}

void TGraphObject::SetFontStyle(int32_t Value)
{
    Value = UnsetIfEmpty(Value);
    if (GetFontStyle() == Value) return;
    TPlaceRepaint repaint(*this);
    PFB().FontStyle = Value;
    PFBChanged();
    repaint.Finish(true, true);
}

// A pen wider than 1 is drawn solid: whichever of width and style is set last wins.
int32_t TGraphObject::EffectivePenWidth() const
{
    // An own width of -1 yields the layer's, so -1 comes back only if there is no layer or the
    // layer itself says so.
    const int32_t own = GetPenWidth();
    return own != -1 || !FLayer ? own : FLayer->GetPenWidth();
}

int32_t TGraphObject::EffectivePenStyle() const
{
    const int32_t own = GetPenStyle();
    return own != -1 || !FLayer ? own : FLayer->GetPenStyle();
}

void TGraphObject::SetPenWidth(int32_t Value)
{
    Value = UnsetIfEmpty(Value);
    if (GetPenWidth() == Value) return;
    TPlaceRepaint repaint(*this);
    PFB().PenWidth = Value;
    // Tested on the values in effect, not the own ones. With a layer style of 2, an own width of 3
    // writes an own style of 0; leaving it at -1 would let the layer's style 2 through again.
    if (EffectivePenWidth() > 1 && EffectivePenStyle() > 0) PFB().PenStyle = 0;
    PFBChanged();
    repaint.Finish(true, false);
}

// Reading can change the object: if a wide pen meets a style above 0, an own style of 0 is written
// first, and the record is made if needed.
int32_t TGraphObject::ReadPenStyle()
{
    if (EffectivePenWidth() > 1 && EffectivePenStyle() > 0) PFB().PenStyle = 0;
    return GetPenStyle();
}

void TGraphObject::SetPenStyle(int32_t Value)
{
    Value = UnsetIfEmpty(Value);
    if (GetPenStyle() == Value) return;
    TPlaceRepaint repaint(*this);
    PFB().PenStyle = Value;
    // The width becomes 0 and not -1, since -1 would bring back a wide pen from the layer.
    if (EffectivePenStyle() > 0 && EffectivePenWidth() > 1) PFB().PenWidth = 0;
    PFBChanged();
    repaint.Finish(true, false);
}

void TGraphObject::SetFontName(const std::string& Value)
{
    if (GetFontName() == Value) return;
    TPlaceRepaint repaint(*this);
    PFB().FontName = Value;
    PFBChanged();
    repaint.Finish(true, true);
}

int32_t TGraphObject::GetPenWidth_cm() const { return GetPenWidth(); }
// The number passes through without any conversion of units; EmptyInt becomes -1, the mark for the
// layer's value.
void TGraphObject::SetPenWidth_cm(int32_t Value) { SetPenWidth(Value == EmptyInt ? -1 : Value); }
int32_t TGraphObject::GetFontSize_cm() const { return GetFontSize(); }
// SetFontSize does not translate EmptyInt itself, so it has to happen here.
void TGraphObject::SetFontSize_cm(int32_t Value) { SetFontSize(Value == EmptyInt ? -1 : Value); }

// Among points equally near, the one with the lowest index wins, because only a smaller distance
// replaces the best. With no points, Dist stays INT32_MAX and NX and NY are left untouched.
void TGraphObject::NearestPoint(int32_t PX, int32_t PY, int32_t& Dist, int32_t& NX, int32_t& NY) const
{
    Dist = INT32_MAX;
    for (int32_t i = 0; i < GetPointCount(); ++i) {
        const TPoint p = GetAbsPoint(i);
        const int32_t d = PointDistance(PX, PY, p.X, p.Y);
        if (d < Dist) {
            Dist = d;
            NX = p.X;
            NY = p.Y;
        }
    }
}

// Point 0 may be moved first because SetAbsPoint then corrects the relative points, which keep
// their absolute places. Each later point is therefore projected from its original position.
void TGraphObject::ProjectPointsOblique(double Height)
{
    for (int32_t i = 0; i < GetPointCount(); ++i) {
        const TPoint p = GetAbsPoint(i);
        TPoint projected;
        ObliqueProject(p.X, p.Y, Height, projected);
        SetAbsPoint(i, projected);
    }
}

// --- painting ---

void TGraphObject::ApplyDrawTools(TCanvas& DC)
{
    const int32_t mode = GetDrawMode();
    const TPenFontBrush* own = mode == dmMoving ? nullptr : FPFB.get();
    if (!own && !FLayer) return;
    if (mode != dmNormal && mode != dmErased && mode != dmSelected && mode != dmFound && mode != dmFoundSelected &&
        mode != dmMoving)
        return;
    // The layer's tools, with the object's own values over them.
    const auto pick = [](int32_t ownValue, int32_t layerValue) { return ownValue != -1 ? ownValue : layerValue; };
    const int32_t layerPen = FLayer ? FLayer->GetPenColor() : clBlack;
    const int32_t penColor = pick(own ? own->PenColor : -1, layerPen);
    int32_t brushColor = FLayer ? FLayer->GetBrushColor() : clWhite;
    // -2 makes the filling follow the pen colour, whether that colour is the object's own or the
    // layer's.
    if (own && own->BrushColor == -2)
        brushColor = penColor;
    else if (own && own->BrushColor != -1)
        brushColor = own->BrushColor;
    // The tools are shared by all objects and keep their state between calls, so every property
    // has to be set each time; the pen mode, for one, would otherwise stay at pmNotXor after a
    // moving object. Painting must stay on one thread.
    static TPen pen;
    static TBrush brush;
    static TFont font;
    pen.SetMode(pmCopy);
    pen.SetWidth(pick(own ? own->PenWidth : -1, FLayer ? FLayer->GetPenWidth() : 1));
    // Styles a record gives beyond the known ones draw solid.
    const auto known = [](int32_t v, int32_t last) { return v < 0 || v > last ? 0 : v; };
    pen.SetStyle(static_cast<TPenStyle>(known(pick(own ? own->PenStyle : -1, FLayer ? FLayer->GetPenStyle() : 0), psInsideFrame)));
    brush.SetStyle(
        static_cast<TBrushStyle>(known(pick(own ? own->BrushStyle : -1, FLayer ? FLayer->GetBrushStyle() : 0), bsDiagCross)));
    font.SetName(own && !own->FontName.empty() ? own->FontName : FLayer ? FLayer->FontName : std::string("Arial"));
    font.SetSize(pick(own ? own->FontSize : -1, FLayer ? FLayer->GetFontSize() : 10));
    // The mask keeps the table index within 0 to 7; a stored 9 is read as 1.
    font.SetStyle(FontStyleIndexTable[pick(own ? own->FontStyle : -1, FLayer ? FLayer->GetFontStyle() : 0) & 7]);
    // Without an own font colour the text takes the layer's pen colour.
    TColor fontColor = static_cast<TColor>(pick(own ? own->FontColor : -1, layerPen));
    TColor penC = static_cast<TColor>(penColor), brushC = static_cast<TColor>(brushColor);
    const TGlobalDrawConfig* cfg = GlobalDrawConfig;
    switch (mode) {
    case dmNormal:
        // A locked object on the active layer shows pale in the layer's colours.
        if (!own && GetLocked() && FLayer->GetActive()) {
            penC = InactiveColor(penC);
            brushC = InactiveColor(brushC);
            fontColor = InactiveColor(fontColor);
        }
        break;
    case dmErased: penC = brushC = fontColor = EngineEraseColor; break;
    case dmSelected:
    case dmFound:
    case dmFoundSelected: {
        const TColor look = !cfg ? clRed
                            : mode == dmSelected ? cfg->SelectedObjectColor
                            : mode == dmFound    ? cfg->FoundObjectColor
                                                 : cfg->FoundSelObjectColor;
        penC = fontColor = look;
        // Layer tools keep the background under a highlighted outline; an own record fills in
        // the highlight (found and selected fills in the found colour).
        brushC = !own ? EngineEraseColor : mode == dmSelected ? look : cfg ? cfg->FoundObjectColor : look;
        break;
    }
    case dmMoving:
        penC = fontColor = cfg ? cfg->MovingObjectColor : clBlack;
        if (cfg) {
            pen.SetWidth(cfg->MovingObjectLineWidth);
            pen.SetStyle(static_cast<TPenStyle>(cfg->MovingObjectPenStyle));
        }
        // With pmNotXor, drawing the same outline a second time restores what was below it. The
        // brush is clear so that just the outline takes part.
        pen.SetMode(pmNotXor);
        brush.SetStyle(bsClear);
        break;
    default: break;
    }
    pen.SetColor(penC);
    // The style is saved and set again around the colour, so that setting the colour cannot change
    // it, for example the bsClear chosen for a moving object.
    const TBrushStyle brushStyle = brush.GetStyle();
    brush.SetColor(brushC);
    brush.SetStyle(brushStyle);
    font.SetColor(fontColor);
    SelectFontDC(DC, font);
    SelectPenDC(DC, pen);
    SelectBrushDC(DC, brush);
}

// Paints the object and its owned labels. A flag bit may force another draw mode for this call;
// the guard puts DrawModeOverride back on every way out, also when Draw throws.
void TGraphObject::PaintObject(TCanvas& DC, double Scale)
{
    struct TKeepOverride {
        int32_t Saved = DrawModeOverride;
        ~TKeepOverride() { DrawModeOverride = Saved; }
    } keep;
    const TVectPicture* picture = GetPicture();
    // An override is chosen only for normal mode, outside read-only pictures and while no override
    // of 2 or more is in force. Of the three bits the first one set wins, so 0x10 and 0x400
    // together give 10.
    if (GetDrawMode() == dmNormal && !(picture && picture->GetReadOnly()) && DrawModeOverride < 2) {
        if (FlagWord & 0x10)
            DrawModeOverride = 10;
        else if (FlagWord & 0x20)
            DrawModeOverride = 11;
        else if (FlagWord & 0x400)
            DrawModeOverride = 12;
    }
    const int32_t mode = GetDrawMode();
    const bool ownTools = mode != dmMoving && FPFB;
    ApplyDrawTools(DC);
    if (!(State & gsNotPainted)) {
        Draw(DC, Scale);
        PaintOwnedLabels(DC, Scale);
    }
    // The mode is noted only if the tools on DC came from the layer alone and without a new
    // override. In other cases -1 is kept, because the tools then belong to this object and do not
    // stand for its mode.
    LastDrawMode = ownTools || DrawModeOverride != keep.Saved ? -1 : mode;
}

// Paints with a turn and a shift. The owned labels get the same transformation as the object, and
// DrawModeOverride and LastDrawMode are left alone.
void TGraphObject::PaintTransformed(TCanvas& DC, int32_t OX, int32_t OY, double Angle, double S, double C,
                                    double Scale)
{
    ApplyDrawTools(DC);
    if (State & gsNotPainted) return;
    DrawTransformed(DC, OX, OY, Angle, S, C, Scale);
    if (!OwnedLabelsActive()) return;
    const int32_t n = OwnedLabelCount();
    for (int32_t i = 0; i < n; ++i) FSubObjects[static_cast<size_t>(i)]->DrawTransformed(DC, OX, OY, Angle, S, C, Scale);
}

void TGraphObject::DrawTransformed(TCanvas& DC, int32_t OX, int32_t OY, double, double S, double C, double Scale)
{
    // The insertion point is changed only for the drawing; the destructor puts it back even if
    // Draw throws.
    struct TPutBack {
        TGraphObject& O;
        int32_t X, Y;
        ~TPutBack()
        {
            O.X = X;
            O.Y = Y;
        }
    } putBack{*this, X, Y};
    // The insertion point alone: the shape's own turn would change the object.
    TGraphObject::Rotate(OX, OY, S, C);
    Draw(DC, Scale);
}

void TGraphObject::PaintOwnedLabels(TCanvas& DC, double Scale)
{
    if (!OwnedLabelsActive()) return;
    const int32_t n = OwnedLabelCount();
    // A measuring pass draws nothing visible: the labels are measured, anchored anew and left for
    // a later paint. gsRelayoutLabels is cleared here, but gsCreating is not, so an object being
    // created is measured at each paint.
    if ((State & (gsCreating | gsRelayoutLabels)) && GetDrawMode() != dmMoving) {
        // Measuring: each label works out its frame drawn outside the drawing area.
        for (int32_t i = 0; i < n; ++i) {
            TGraphObject* label = FSubObjects[static_cast<size_t>(i)];
            const int32_t x = label->X;
            label->X = 4 * 32000;
            const TScopeExit finally([&] { label->X = x; });
            label->Draw(DC, Scale);
        }
        State &= ~gsRelayoutLabels;
        RelayoutOwnedLabels();
        return;
    }
    for (int32_t i = 0; i < n; ++i)
        FSubObjects[static_cast<size_t>(i)]->Draw(DC, GetDrawMode() == dmMoving ? -1000.0 : Scale);
}

// --- data object ---

bool TGraphObject::IsPrimaryGraphic() const
{
    TGraphObject* const* graphics = ProjectItemGraphics(FDataObject);
    if (!graphics) return true;
    for (int32_t i = 0; i < 3; ++i)
        if (graphics[i]) return graphics[i] == this;
    return false;
}

bool TGraphObject::DataObjectHasNoGraphic() const
{
    TGraphObject* const* graphics = ProjectItemGraphics(FDataObject);
    return graphics && !graphics[0] && !graphics[1] && !graphics[2];
}

std::string TGraphObject::GetMoveScaleIdStr() const
{
    auto* d = dynamic_cast<TDatObject*>(FDataObject);
    return d ? d->GetMoveScaleIdStr() : std::string();
}

int32_t TGraphObject::GetMoveScaleOptions() const
{
    auto* d = dynamic_cast<TDatObject*>(FDataObject);
    return d ? d->GetMoveScaleOptions() : 0;
}

namespace {
// The object's move/scale data, made on demand when Make is set.
TDatObject* MoveScaleData(TDatOrResObject*& Data, bool Make)
{
    // A data object is made only for a value worth keeping, so reading or clearing never creates
    // one.
    if (!Data && Make) Data = new TDatMoveScaleObject();
    return dynamic_cast<TDatObject*>(Data);
}
// Removes a holder that no longer carries anything. Data objects of other classes stay, even when
// their move and scale values are empty.
void DropEmptyMoveScale(TDatOrResObject*& Data)
{
    if (auto* m = dynamic_cast<TDatMoveScaleObject*>(Data); m && m->IsEmpty()) {
        Data = nullptr;
        delete m;
    }
}
}  // namespace

// The trimmed key decides whether data is made: a text of blanks on an object without data changes
// nothing, and on a TDatMoveScaleObject it empties the key and may remove the whole holder.
void TGraphObject::SetMoveScaleIdStr(const std::string& Value)
{
    const std::string key = Trim(Value);
    if (TDatObject* d = MoveScaleData(FDataObject, !key.empty())) d->SetMoveScaleIdStr(key);
    DropEmptyMoveScale(FDataObject);
}

void TGraphObject::SetIdStr(const std::string& Value) { SetMoveScaleIdStr(AnsiUpperCase(Value)); }

void TGraphObject::SetMoveScaleOptions(int32_t Value)
{
    if (TDatObject* d = MoveScaleData(FDataObject, Value != 0)) d->SetMoveScaleOptions(Value);
    DropEmptyMoveScale(FDataObject);
}

std::string TGraphObject::GetD_Remarks() const
{
    auto* d = dynamic_cast<TDatObject*>(FDataObject);
    return d ? d->GetD_Remarks() : std::string();
}

void TGraphObject::SetD_Remarks(const std::string& Value)
{
    if (auto* d = dynamic_cast<TDatObject*>(FDataObject)) d->SetD_Remarks(Value);
}

// --- layer ---

void TGraphObject::AssignLayer(TLayer* Value) { FLayer = Value; }

TVectPicture* TGraphObject::GetPicture() const { return FLayer ? FLayer->GetPicture() : nullptr; }

std::string TGraphObject::GetLayerName() const { return FLayer ? FLayer->GetName() : std::string(); }

bool TGraphObject::IsReadOnly() const
{
    // An owned label answers as its owner.
    if (FOwner && IsOwnedLabel()) return FOwner->IsReadOnly();
    TVectPicture* p = GetPicture();
    return p && p->GetReadOnly();
}

// --- geometry ---

TPoint TGraphObject::GetPoint(int32_t i) const
{
    if (i != 0) IndexOutOfRange();
    return {0, 0};
}

void TGraphObject::SetPoint(int32_t, const TPoint&) { IndexOutOfRange(); }

TPoint TGraphObject::GetAbsPoint(int32_t i) const
{
    const TPoint p = GetPoint(i);
    return {p.X + X, p.Y + Y};
}

// Moving point 0 leaves the other points where they are on the drawing. With X at 10 and a point
// at relative 5, which is 15 absolute, a new X of 12 changes the relative value to 3, still 15
// absolute.
void TGraphObject::SetAbsPoint(int32_t i, const TPoint& P)
{
    if (i != 0) {
        SetPoint(i, {P.X - X, P.Y - Y});
        return;
    }
    const int32_t dx = P.X - X, dy = P.Y - Y;
    X = P.X;
    Y = P.Y;
    for (int32_t j = 1; j <= GetLastPointIndex(); ++j) {
        const TPoint q = GetPoint(j);
        SetPoint(j, {q.X - dx, q.Y - dy});
    }
}

// The object is put in dmErased at its old place before X changes, and back in its former mode
// afterwards; in dmMoving the erasing step is left out.
void TGraphObject::SetX(int32_t Value)
{
    if (Value == X) return;
    const uint8_t mode = FDrawMode;
    if (mode != dmMoving) SetDrawMode(dmErased);
    X = Value;
    SetDrawMode(mode);
}

void TGraphObject::SetY(int32_t Value)
{
    if (Value == Y) return;
    const uint8_t mode = FDrawMode;
    if (mode != dmMoving) SetDrawMode(dmErased);
    Y = Value;
    SetDrawMode(mode);
}

int32_t TGraphObject::GetOffsetX() const { return EmptyInt; }
int32_t TGraphObject::GetOffsetY() const { return EmptyInt; }

// By default a label is anchored on the insertion point itself.
void TGraphObject::GetOwnedLabelAnchor(int32_t, TGraphObject* Label)
{
    Label->X = X;
    Label->Y = Y;
}

void TGraphObject::RelayoutOwnedLabels()
{
    if (!(FlagWord & gfHasOwnedLabels)) return;
    const int32_t n = OwnedLabelCount();
    for (int32_t i = 0; i < n; ++i) GetOwnedLabelAnchor(i, FSubObjects[i]);
}

// The target position is not used here, just the difference. Labels are not shifted by it but
// anchored anew from the moved object.
void TGraphObject::MoveBy(int32_t, int32_t, int32_t DX, int32_t DY)
{
    X += DX;
    Y += DY;
    if (FlagWord & gfHasOwnedLabels) RelayoutOwnedLabels();
}

void TGraphObject::MoveAll(int32_t NewX, int32_t NewY, int32_t DX, int32_t DY)
{
    // A sub-object that is shown selected or belongs to a group is not carried along by its owner.
    // The copy of the list guards against changes made during the calls.
    for (TGraphObject* o : std::vector<TGraphObject*>(FSubObjects))
        if (!(o->State & gsShownSelected) && !o->FGroup) o->MoveAll(NewX, NewY, DX, DY);
    MoveBy(NewX, NewY, DX, DY);
}

void TGraphObject::MoveTree(int32_t NewX, int32_t NewY, int32_t DX, int32_t DY)
{
    // Takes along all sub-objects, selected or not, except when this object is itself a part.
    if (!(FlagWord & gfPart))
        for (TGraphObject* o : std::vector<TGraphObject*>(FSubObjects)) o->MoveTree(NewX, NewY, DX, DY);
    MoveBy(NewX, NewY, DX, DY);
}

// Shifts parts and owned labels by the same amount, so labels keep their distance from the object
// instead of returning to their anchors as in MoveBy.
void TGraphObject::ShiftBy(int32_t DX, int32_t DY)
{
    X += DX;
    Y += DY;
    for (int32_t i = 0; i < GetSubObjectCount(); ++i)
        if (TGraphObject* part = GetSubObject(i)) part->ShiftBy(DX, DY);
    if (FlagWord & gfHasOwnedLabels) {
        const int32_t n = OwnedLabelCount();
        for (int32_t i = 0; i < n; ++i) FSubObjects[i]->ShiftBy(DX, DY);
    }
}

// The limit is 0.00001 degrees expressed in radians, so rounding residue in an angle does not
// count as a turn.
bool TGraphObject::IsRotated() const { return std::fabs(GetAngle()) > 1.7453292519943297e-07; }

void TGraphObject::Rotate(int32_t OX, int32_t OY, double S, double C)
{
    // Both coordinates are copied first, because X is overwritten before Y is worked out. The
    // point turns about the origin and then moves by OX, OY: 10, 0 with S = 1, C = 0 and the shift
    // 100, 200 lands on 100, 210.
    const double x = X, y = Y;
    X = OX + RoundCoord(x * C - y * S);
    Y = OY + RoundCoord(x * S + y * C);
}

double TGraphObject::AlfaNaturalAll() const
{
    // The owner's turn is converted from radians to degrees and the natural angle added. Only
    // values above 180 are wrapped, and once: 90 plus 120 gives 210 and returns -150.
    const double d = GetOwnerRotation() * 180 / std::numbers::pi + BaseAlfaNatural();
    return d > 180 ? d - 360 : d;
}

// Undoes the shift and then the turn, the reverse of ToWorld. For an object at 0, 0 with c = 0 and
// s = 1, the world point 0, 10 becomes 10, 0, and ToWorld leads back to 0, 10. Both round, so a
// round trip at other angles can be off by a unit.
TPoint TGraphObject::ToLocal(const TPoint& P) const
{
    const int32_t dx = P.X - X, dy = P.Y - Y;
    if (!IsRotated()) return {dx, dy};
    const double c = GetRotationCos(), s = GetRotationSin();
    return {RoundCoord(c * dx + s * dy), RoundCoord(-s * dx + c * dy)};
}

TPoint TGraphObject::ToWorld(const TPoint& L) const
{
    if (!IsRotated()) return {X + L.X, Y + L.Y};
    const double c = GetRotationCos(), s = GetRotationSin();
    return {X + RoundCoord(c * L.X - s * L.Y), Y + RoundCoord(s * L.X + c * L.Y)};
}

// Mirrors the owned labels and turns the sign of the offset; X itself is left to the derived
// shape. EmptyInt means no offset and must not be negated.
void TGraphObject::MirrorX(int32_t A)
{
    const int32_t n = OwnedLabelCount();
    for (int32_t i = 0; i < n; ++i) FSubObjects[i]->MirrorX(A);
    if (HasOffset() && GetOffsetX() != EmptyInt) SetOffsetX(-GetOffsetX());
}

void TGraphObject::MirrorY(int32_t A)
{
    const int32_t n = OwnedLabelCount();
    for (int32_t i = 0; i < n; ++i) {
        FSubObjects[i]->MirrorY(A);
        // After mirroring, each label is also placed on its anchor again, which MirrorX does not
        // do.
        GetOwnedLabelAnchor(i, FSubObjects[i]);
    }
    if (HasOffset() && GetOffsetY() != EmptyInt) SetOffsetY(-GetOffsetY());
}

void TGraphObject::Scale(double FX, double FY)
{
    X = RoundCoord(X * FX);
    Y = RoundCoord(Y * FY);
    // Font and pen follow only when both factors agree within 0.1 percent: 2 and 2.001 differ by
    // 0.0005 of FX and pass, 2 and 2.01 by 0.005 and do not. FX > 0 also keeps the division
    // defined. Values of -1 are skipped so that they still come from the layer.
    if (FX > 0 && std::fabs(FX - FY) / FX < 0.001) {
        if (GetFontSize() != -1) SetFontSize(RoundCoord(GetFontSize() * FY));
        if (GetPenWidth() != -1) SetPenWidth(RoundCoord(GetPenWidth() * FX));
    }
}

// Without a shape of its own the base class measures the owned labels alone; INT32_MAX says that
// there was nothing to measure.
int32_t TGraphObject::DistanceTo(int32_t PX, int32_t PY, bool Option, bool WithLabels)
{
    int32_t best = INT32_MAX;
    if (!WithLabels || !OwnedLabelsActive()) return best;
    const int32_t n = OwnedLabelCount();
    for (int32_t i = 0; i < n; ++i) best = MinIntNotEmpty(best, FSubObjects[i]->DistanceTo(PX, PY, Option, WithLabels));
    return best;
}

bool TGraphObject::IntersectsRect(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, bool WithLabels)
{
    if (!WithLabels || !OwnedLabelsActive()) return false;
    const int32_t n = OwnedLabelCount();
    for (int32_t i = 0; i < n; ++i)
        if (FSubObjects[i]->IntersectsRect(X1, Y1, X2, Y2, WithLabels)) return true;
    return false;
}

// Touching the rectangle is the first condition; then every owned label must lie inside too, so
// one label sticking out makes the whole object count as outside.
bool TGraphObject::IsInsideRect(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2)
{
    if (!IntersectsRect(X1, Y1, X2, Y2, true)) return false;
    if (!OwnedLabelsActive()) return true;
    const int32_t n = OwnedLabelCount();
    for (int32_t i = 0; i < n; ++i)
        if (!FSubObjects[i]->IsInsideRect(X1, Y1, X2, Y2)) return false;
    return true;
}

void TGraphObject::AddBounds(TUpdateRegion& Region)
{
    if (!SubObjectBoundsSwitch) return;
    for (TGraphObject* o : FSubObjects) o->AddBounds(Region);
}

void TGraphObject::AddBoundsWithMargin(TUpdateRegion& Region)
{
    // The bounds are gathered in a region of their own, so the margin goes around this object and
    // not around what Region already holds: 10 to 50 becomes 1 to 59. An object without bounds
    // adds nothing.
    TUpdateRegion own;
    AddBounds(own);
    if (own.IsEmpty()) return;
    Region.AddPoint(own.MinX - 9, own.MinY - 9);
    Region.AddPoint(own.MaxX + 9, own.MaxY + 9);
}

void TGraphObject::GetBoundsRect(int32_t (&R)[4])
{
    TUpdateRegion region;
    AddBounds(region);
    // The order is both X limits and then both Y limits, not corner by corner.
    R[0] = region.MinX;
    R[1] = region.MaxX;
    R[2] = region.MinY;
    R[3] = region.MaxY;
}

// --- selection ---

void TGraphObject::Select()
{
    // The mark is tested and set before the sub-objects are visited, so an object already selected
    // is not walked again. The loop needs a copy because a sub-object may remove itself from
    // FSubObjects in its own Select.
    if (State & gsSelected) return;
    State |= gsSelectMark | gsSelected | gsSelectMark2;
    for (TGraphObject* o : std::vector<TGraphObject*>(FSubObjects)) o->Select();
    if (LeavesOwnerOnSelect()) FOwner->RemoveSubObject(this);
}

// While the owner is being moved the object stays with it; in other modes selecting it parts the
// two.
bool TGraphObject::LeavesOwnerOnSelect() const { return FOwner && FOwner->FDrawMode != dmMoving; }

void TGraphObject::Deselect()
{
    State &= ~(gsSelected | gsSelectMark);
    UpdateAfterEdit();
    for (TGraphObject* o : std::vector<TGraphObject*>(FSubObjects)) {
        if (o->State & gsShownSelected) {
            // It stays shown selected and keeps its own state, less the selected mark.
            o->State &= ~gsSelected;
        } else {
            o->Deselect();
            o->FDrawMode = dmNormal;
        }
    }
}

void TGraphObject::Highlight()
{
    if (!CanHighlight()) return;
    TVectPicture* picture = GetPicture();
    // Reported before FDrawMode changes, and left out if the object already shows as selected, so
    // repeated calls do not report twice.
    if (picture && FDrawMode != dmSelected && FDrawMode != dmFoundSelected) picture->DoObjectSelChange(this, true, false);
    State |= gsShownSelected;
    FDrawMode = dmSelected;
    // The selection holds top-level objects: a group member is selected through its group.
    if (picture && !FGroup && !dynamic_cast<TSelector*>(this)) picture->AddToSelection(this);
    if (FOwner) FOwner->LabelChanged(this);
    for (int32_t i = 0; i < GetSubObjectCount(); ++i) {
        TGraphObject* part = GetSubObject(i);
        // Parts are highlighted along with the object; owned labels are not, as they are painted
        // with the tools of their owner.
        if (part && !part->IsOwnedLabel()) part->Highlight();
    }
}

void TGraphObject::HighlightAndRefresh()
{
    if (!CanHighlight()) return;
    // The mode must be read before Highlight overwrites it, since an object that was being moved
    // is not repainted here.
    const uint8_t before = GetDrawMode();
    Highlight();
    if (TVectPicture* picture = GetPicture(); picture && !dynamic_cast<TSelector*>(this)) picture->ClearSelectors();
    if (before != dmMoving) RefreshInWindows();
}

void TGraphObject::Unhighlight()
{
    TVectPicture* picture = GetPicture();
    // The mode is tested before it is reset below, so an object in normal mode sends no notice.
    // The removal from the selection runs in either case.
    if (picture && FDrawMode != dmNormal) picture->DoObjectSelChange(this, false, false);
    if (picture) picture->RemoveFromSelection(this);
    State &= ~gsShownSelected;
    FDrawMode = dmNormal;
    if (FOwner) FOwner->LabelRemoved(this);
}

void TGraphObject::SetSelected(bool Value)
{
    if (Value == GetSelected()) return;
    SetDrawMode(Value ? dmSelected : dmNormal);
}

bool TGraphObject::CanEdit() const
{
    if (FLayer && FLayer->GetFrozen()) return false;
    return !GetLocked();
}

bool TGraphObject::CanBeSelectedAlone() const { return FLayer && !GetLocked() && !(FlagWord & gfColourVariant3); }

// A member moves only if its container may move and both are in the same draw mode; a member
// selected by itself in an unselected group is refused. CanResize follows the same rule.
bool TGraphObject::IsMovable() const
{
    if ((FLayer && FLayer->GetFrozen()) || GetLocked()) return false;
    TGraphObject* c = GetContainer();
    return !c || (c->IsMovable() && c->FDrawMode == FDrawMode);
}

bool TGraphObject::CanResize() const
{
    if ((FLayer && FLayer->GetFrozen()) || GetLocked()) return false;
    TGraphObject* c = GetContainer();
    return !c || (c->CanResize() && c->FDrawMode == FDrawMode);
}

// --- owner and sub-objects ---

int32_t TGraphObject::OwnedLabelCount() const
{
    // Counts up to the first sub-object that is not an owned label, which is the full number only
    // because AddSubObject keeps them in front.
    int32_t n = 0;
    while (n < static_cast<int32_t>(FSubObjects.size()) && FSubObjects[n]->IsOwnedLabel()) ++n;
    return n;
}

bool TGraphObject::IsOwnedLabel() const { return dynamic_cast<const TLabelOwnedByGraphObject*>(this) != nullptr; }

bool TGraphObject::CanFill() const
{
    return (ObjClass >= 3 && ObjClass <= 18) || ObjClass == 20 || ObjClass == 21 || ObjClass == 24 || ObjClass == 55;
}

bool TGraphObject::IsText() const { return ObjClass >= 19 && ObjClass <= 21; }

// Only class 22 passes, because folded kinds start at 60 and cannot land on it.
bool TGraphObject::IsOrdinaryLabel() const { return KindFilterCode(ObjClass) == 22 && !IsOwnedLabel(); }

bool TGraphObject::HasOrdinaryLabel() const
{
    return std::any_of(FSubObjects.begin(), FSubObjects.end(), [](TGraphObject* o) { return o->IsOrdinaryLabel(); });
}

int32_t TGraphObject::GetChildNumber(TGraphObject*) const { return EmptyInt; }

// Makes Child a sub-object and takes it from its former owner, so it stands in one list at a time.
// Null, the object itself and its own owner are refused, the last because two objects would then
// own each other.
void TGraphObject::AddSubObject(TGraphObject* Child)
{
    if (!Child || Child == this || Child == FOwner) return;
    // A child already listed is not added twice; its owner pointer is just set again.
    if (std::find(FSubObjects.begin(), FSubObjects.end(), Child) != FSubObjects.end()) {
        Child->FOwner = this;
        return;
    }
    if (Child->FOwner) Child->FOwner->RemoveSubObject(Child);
    // Owned labels stay at the front, so the record finds them all.
    if (Child->IsOwnedLabel())
        FSubObjects.insert(FSubObjects.begin() + OwnedLabelCount(), Child);
    else
        FSubObjects.push_back(Child);
    Child->FOwner = this;
    // Number and notice come after the child has been listed and its owner set, so that both calls
    // find the new state.
    Child->SetChildNumber(GetChildNumber(Child));
    Child->OwnerMoved(this);
}

// Gives the child up without deleting it; the caller decides what becomes of it. OwnerReleased is
// called while FOwner still points here, but after the child has left the list.
void TGraphObject::RemoveSubObject(TGraphObject* Child)
{
    auto it = std::find(FSubObjects.begin(), FSubObjects.end(), Child);
    if (it == FSubObjects.end()) return;
    FSubObjects.erase(it);
    Child->OwnerReleased(this);
    Child->FOwner = nullptr;
}

// Works through the lists of both owners, so pointer and list stay in step; AddSubObject takes the
// object out of the old list by itself.
void TGraphObject::SetOwnerObject(TGraphObject* NewOwner)
{
    if (NewOwner == FOwner) return;
    if (NewOwner)
        NewOwner->AddSubObject(this);
    else if (FOwner)
        FOwner->RemoveSubObject(this);
}

// Serves two cases: the owner lets go, or an object attached to connection points disappears, and
// then every point that refers to it is cleared.
void TGraphObject::OwnerReleased(TGraphObject* Object)
{
    if (Object == FOwner) {
        FOwner = nullptr;
        return;
    }
    for (int32_t i = 0; i < GetConnPointCount(); ++i)
        if (GetConnPoint(i) == Object) SetConnPoint(i, nullptr);
}

// The base class reacts to code 1 alone, sent from the destructor; codes 2 and 0, sent at the
// start and end of Detach, are for derived classes.
void TGraphObject::LinkChanged(TGraphObject* Object, int32_t Code)
{
    if (Code == 1 && Object && Object->GetPartContainer() == this) RemoveSubObjectAt(Object);
}

void TGraphObject::SetSubObject(int32_t i, TGraphObject* Object)
{
    if (!Object || i < 0) return;
    // An object that has an owner must leave it first, and a read-only picture takes no new parts.
    if (IsReadOnly() || Object->FOwner) return;
    AddSubObject(Object);
    Object->SetContainer(this);
    // This bit makes GetContainer answer with the owner instead of the group.
    Object->FlagWord |= gfPart;
}

void TGraphObject::RemoveSubObjectAt(TGraphObject* Object)
{
    for (int32_t i = 0; i < GetSubObjectCount(); ++i)
        if (GetSubObject(i) == Object) {
            SetSubObject(i, nullptr);
            return;
        }
}

// A part belongs to its owner as long as that owner has sub-objects; in other cases the group,
// which may be null, is the container.
TGraphObject* TGraphObject::GetContainer() const
{
    if ((FlagWord & gfPart) && FOwner && FOwner->HasSubObjects()) return FOwner;
    return FGroup;
}

TGraphObject* TGraphObject::GetPartContainer() const
{
    if (!(FlagWord & gfPart)) return nullptr;
    if (FOwner && FOwner->HasSubObjects()) return FOwner;
    TGraphObject* c = GetContainer();
    return c && c->HasSubObjects() ? c : nullptr;
}

bool TGraphObject::CanDetachPart(TGraphObject* Part)
{
    return !IsReadOnly() && Part && !Part->IsOwnedLabel();
}

bool TGraphObject::MayDetachPart()
{
    TGraphObject* c = GetPartContainer();
    return !c || c->CanDetachPart(this);
}

// Keeps the link two-sided: the former partner is released and the new one is made to point back.
// An object of another class counts as null and ends the link.
void TGraphObject::SetLinkedObject(TObject* Object)
{
    auto* linked = dynamic_cast<TGraphObject*>(Object);
    if (linked == FLinkedObject) return;
    // Classes whose look follows the link have their old and new place repainted, also while
    // the picture holds its painting back.
    constexpr int32_t RepaintsOnLink = 0x20000000;
    const bool repaint = (RegistrationCode() & RepaintsOnLink) != 0;
    TUpdateRegion region(true);
    if (repaint) AddBounds(region);
    TGraphObject* old = FLinkedObject;
    // Set before the partners are called, which ends the mutual calls. When A moves from B to C, B
    // clears its side and sees that A no longer points to it; C then calls A, which finds the link
    // in place and returns.
    FLinkedObject = linked;
    if (old && old->FLinkedObject == this) old->SetLinkedObject(nullptr);
    if (linked) linked->SetLinkedObject(this);
    if (!repaint) return;
    AddBounds(region);
    TVectPicture* picture = GetPicture();
    if (!picture) return;
    struct TLift {
        bool& Flag;
        bool Saved;
        ~TLift() { Flag = Saved; }
    } lift{picture->BatchPaint, picture->BatchPaint};
    // Painting is let through just for this repaint, and the guard restores the former setting
    // afterwards.
    picture->BatchPaint = false;
    region.InvalidateWindows(picture);
}

void TGraphObject::Detach()
{
    // Set first, so a later destructor call does not detach again.
    State |= gsDetached;
    // Looked up before the ties are cut, because GetContainer depends on the owner and the group;
    // the same container is told at the start and at the end.
    TGraphObject* container = GetContainer();
    if (container) container->LinkChanged(this, 2);
    if (TGraphObject* zone = GetZoneLabel()) {
        RemoveSubObject(zone);
        SetZoneLabel(nullptr);
    }
    // The picture is reached through the layer, so deselecting and ForgetObject must come before
    // the layer lets the object go.
    Unhighlight();
    if (TVectPicture* picture = GetPicture()) picture->ForgetObject(this);
    if (FLayer) FLayer->Remove(this);
    // The link is kept without notice so that an undo can restore it.
    TGraphObject* linked = FLinkedObject;
    SetLinkedObject(nullptr);
    FLinkedObject = linked;
    // A held part keeps its owner, and held parts below stay with this object. Of the rest, owned
    // labels are deleted and others are released.
    if (!IsHeldPart()) SetOwnerObject(nullptr);
    for (TGraphObject* o : std::vector<TGraphObject*>(FSubObjects)) {
        if (o->IsHeldPart()) continue;
        const bool owned = o->IsOwnedLabel();
        RemoveSubObject(o);
        if (owned) delete o;
    }
    if (container) container->LinkChanged(this, 0);
}

// Exports the object before its labels; each label goes through the same method, so labels of
// labels are exported too.
void TGraphObject::ExportWithLabels(TDXFDWGCanvas& Canvas)
{
    ExportToCanvas(Canvas);
    if (!OwnedLabelsActive()) return;
    const int32_t n = OwnedLabelCount();
    for (int32_t i = 0; i < n; ++i) FSubObjects[i]->ExportWithLabels(Canvas);
}

