/*
 * Keeps one drawing layer: the pen, brush, font and flags its objects share, and the sorted list
 * of the objects it owns. TCustomLayer reads and writes the settings, TLayer adds the object list,
 * and the settings come first in the record because their flags decide whether a list follows and
 * in which form. A loaded list is checked and tied to the layer by AdoptLoaded before anything
 * else uses it, since Object casts without a test. Look-ups, scaling, mirroring, painting,
 * printing and export then walk that list by index. The painting methods share the globals
 * DrawModeOverride, LastDrawMode, EngineOutputOffset and EnginePrinting, and object positions are
 * shifted only while one object is painted.
 */
#include "graph/Layer.h"
#include "graph/PictureUndo.h"

#include <cmath>
#include <iterator>
#include <utility>

#include "drawing16/GraphCon.h"
#include "foundation/DrawRoutines.h"
#include "foundation/EmptyValues.h"
#include "foundation/ObjStream.h"
#include "foundation/SortedColl.h"
#include "foundation/TextToValue.h"
#include "graph/DrawWnd.h"
#include "graph/EngineDrawing.h"
#include "graph/GraphObject.h"
#include "graph/LabelObjects.h"
#include "graph/Units.h"
#include "graph/VectPicture.h"
#include "platform/gui/Graphics.h"
#include "foundation/DXFDWGCanvas.h"
#include "platform/rtl/RtlMath.h"
#include "platform/rtl/StrTables.h"
#include "platform/rtl/SysUtils.h"

namespace {

// (old, new) pairs, searched in this order.
constexpr std::pair<int32_t, int32_t> LayerNumbers[] = {
    {5, 2},    {10, 12},  {10, 14},  {15, 72},  {15, 74},  {16, 76},  {16, 78},  {20, 8},   {20, 10},
    {25, 4},   {25, 6},   {30, 24},  {30, 26},  {35, 28},  {35, 30},  {40, 32},  {40, 34},  {45, 36},
    {45, 38},  {50, 40},  {50, 42},  {55, 112}, {55, 114}, {58, 198}, {58, 200}, {60, 116}, {60, 118},
    {65, 120}, {65, 122}, {70, 124}, {70, 126}, {71, 128}, {71, 130}, {72, 132}, {72, 134}, {75, 144},
    {75, 146}, {80, 160}, {80, 162}, {86, 202}, {86, 204}, {90, 206}, {95, 212}, {95, 214},
};
// Old and new numbers are both unique in this table, so a listed class survives the way there and
// back: 153 becomes 63 and 63 becomes 153 again.
constexpr std::pair<int32_t, int32_t> ObjectClasses[] = {
    {153, 63}, {164, 74}, {166, 76}, {160, 70}, {151, 61}, {159, 69}, {165, 75}, {170, 80}, {158, 68}, {157, 67},
    {156, 66}, {163, 73}, {169, 79}, {162, 72}, {161, 71}, {167, 77}, {168, 78}, {55, 22},  {60, 23},
};

// Takes the first pair that matches and returns an unlisted number unchanged. The order of the
// pairs therefore matters where an old number occurs twice: new layer 14 maps to old 10, but old
// 10 maps to new 12, the first pair with 10.
template <size_t N>
int32_t MapPairs(const std::pair<int32_t, int32_t> (&Table)[N], int32_t Value, bool OldToNew)
{
    for (const auto& [oldN, newN] : Table)
        if ((OldToNew ? oldN : newN) == Value) return OldToNew ? newN : oldN;
    return Value;
}

}  // namespace

int32_t MapOldLayerNumber(int32_t N) { return MapPairs(LayerNumbers, N, true); }
int32_t MapNewLayerNumber(int32_t N) { return MapPairs(LayerNumbers, N, false); }
int32_t MapOldObjectClass(int32_t N) { return MapPairs(ObjectClasses, N, true); }
int32_t MapNewObjectClass(int32_t N) { return MapPairs(ObjectClasses, N, false); }
// Empty for every number, so GetName falls back to the stored name for any Id but 0.
std::string GetSystemLayerName(int32_t) { return {}; }

// --- TCustomLayer ---

TCustomLayer::TCustomLayer(TObjectStream& S) : TLinesItem(S) { ReadRecord(S, S.VersionIndex < 0); }

// These records already carry layer numbers that need no mapping, whatever the stream's version
// index.
TCustomLayer::TCustomLayer(TObjectStream& S, TLoad16 t) : TLinesItem(S, t) { ReadRecord(S, false); }

// The fields must be read in the order Store writes them. A negative Id marks a layer with a name
// of its own, and only then does a name follow in the record; mapping is limited to Ids from 0 up
// so that this mark is never altered.
void TCustomLayer::ReadRecord(TObjectStream& S, bool MapNumber)
{
    Id = S.ReadInteger();
    if (MapNumber && Id >= 0) Id = MapOldLayerNumber(Id);
    if (Id < 0) FStoredName = S.ReadStr();
    Reserved = S.ReadInteger();
    FontName = S.ReadStr();
    FFontSize = S.ReadInteger();
    FFontStyle = S.ReadByte();
    FFontCharSet = S.ReadByte();
    EditOptions = S.ReadWord();
    FPenColor = S.ReadInteger();
    FBrushColor = S.ReadInteger();
    FPenWidth = S.ReadInteger();
    FPenStyle = S.ReadByte();
    FBrushStyle = S.ReadByte();
    FFlags = S.ReadWord();
    // Runs after the last field because the values were put straight into the fields, past the
    // setters' range checks.
    ClampRead();
}

void TCustomLayer::ClampRead()
{
    // A damaged record keeps the values the setters allow; empty sizes stay empty.
    if (FFontSize != EmptyInt && FFontSize <= 0) FFontSize = 1;
    if (FPenWidth != EmptyInt && FPenWidth < 0) FPenWidth = 0;
    // Valid style indexes are 0 to 7, the range the setter accepts and the print font's style
    // table is indexed with.
    if (FFontStyle > 7) FFontStyle = 0;
    if (FBrushStyle > 7) FBrushStyle = 0;
    if (FFontCharSet > 254) FFontCharSet = 1;
}

void TCustomLayer::Store(TObjectStream& S)
{
    // The counterpart of the mapping in ReadRecord. Because several new numbers share an old one,
    // a layer 14 written as 10 comes back as 12.
    S.WriteInteger(S.VersionIndex < 0 && Id >= 0 ? MapNewLayerNumber(Id) : Id);
    if (Id < 0) S.WriteStr(FStoredName);
    S.WriteInteger(Reserved);
    S.WriteStr(FontName);
    S.WriteInteger(FFontSize);
    S.WriteByte(FFontStyle);
    S.WriteByte(FFontCharSet);
    S.WriteWord(EditOptions);
    S.WriteInteger(FPenColor);
    S.WriteInteger(FBrushColor);
    S.WriteInteger(FPenWidth);
    S.WriteByte(FPenStyle);
    S.WriteByte(FBrushStyle);
    S.WriteWord(FFlags);
}

// Creates the target when none is given, otherwise fills the given one, which must be a
// TCustomLayer. Reserved is not copied and stays as the target has it.
void TCustomLayer::GetCopy(TStreamableObject*& Target) const
{
    if (!Target) Target = new TCustomLayer();
    auto* t = dynamic_cast<TCustomLayer*>(Target);
    if (!t) throw EObjectStream(std::string("Class mismatch."));
    t->FStoredName = FStoredName;
    t->Id = Id;
    t->FPenColor = FPenColor;
    t->FBrushColor = FBrushColor;
    t->FPenWidth = FPenWidth;
    t->FPenStyle = FPenStyle;
    t->FBrushStyle = FBrushStyle;
    t->FontName = FontName;
    t->FFontSize = FFontSize;
    t->FFontStyle = FFontStyle;
    t->FFontCharSet = FFontCharSet;
    t->EditOptions = EditOptions;
    t->FFlags = FFlags;
}

std::string TCustomLayer::GetName() const
{
    if (Id == 0) return "0";
    std::string name = GetSystemLayerName(Id);
    return name.empty() ? FStoredName : name;
}

// Only a negative Id keeps a name, in step with the record, which holds a name for such layers
// alone. For other Ids the given value is dropped and an older stored name is cleared.
void TCustomLayer::SetName(const std::string& Value)
{
    if (Id < 0)
        FStoredName = Value;
    else
        FStoredName.clear();
}

std::string TCustomLayer::GetNameAndState() const
{
    std::string s = GetName();
    if (GetFrozen()) s += " - !B" + LoadStr(2267) + "!b";
    return s;
}

void TCustomLayer::SetVisible(bool Value)
{
    // An unchanged value ends here, so PropertiesChanged is called for real changes only.
    if (Value == GetFVisible()) return;
    SetBit(lfVisible, Value);
    PropertiesChanged();
}

void TCustomLayer::SetActive(bool Value)
{
    if (Value == GetFActive()) return;
    SetFActive(Value);
    PropertiesChanged();
}

// Takes over the look, the flags and the edit options but neither Id nor name, so the layer keeps
// its identity.
void TCustomLayer::AssignSettings(const TCustomLayer& From)
{
    SetFlagWord(From.GetFlagWord());
    SetPenColor(From.GetPenColor());
    SetBrushColor(From.GetBrushColor());
    SetPenWidth(From.GetPenWidth());
    SetPenStyle(From.GetPenStyle());
    SetBrushStyle(From.GetBrushStyle());
    FontName = From.FontName;
    SetFontSize(From.GetFontSize());
    SetFontStyle(From.GetFontStyle());
    SetFontCharSet(From.GetFontCharSet());
    EditOptions = From.EditOptions;
}

// The setters replace a value out of range instead of refusing it: pen width -5 becomes 0, font
// size 0 becomes 1, character set 255 becomes 1. The byte-sized values are tested before they are
// narrowed; a font style of 263 would otherwise be cut to 7 and pass as valid.
void TCustomLayer::SetPenColor(int32_t Value) { Change(FPenColor, Value); }
void TCustomLayer::SetBrushColor(int32_t Value) { Change(FBrushColor, Value); }
void TCustomLayer::SetPenWidth(int32_t Value) { Change(FPenWidth, Value < 0 ? 0 : Value); }
void TCustomLayer::SetPenStyle(int32_t Value)
{
    Change(FPenStyle, static_cast<uint8_t>(Value < 0 || Value > 255 ? 0 : Value));
}
void TCustomLayer::SetBrushStyle(int32_t Value)
{
    Change(FBrushStyle, static_cast<uint8_t>(Value < 0 || Value > 7 ? 0 : Value));
}
void TCustomLayer::SetFontSize(int32_t Value) { Change(FFontSize, Value <= 0 ? 1 : Value); }
void TCustomLayer::SetFontStyle(int32_t Value)
{
    Change(FFontStyle, static_cast<uint8_t>(Value < 0 || Value > 7 ? 0 : Value));
}
void TCustomLayer::SetFontCharSet(int32_t Value)
{
    Change(FFontCharSet, static_cast<uint8_t>(Value < 0 || Value > 254 ? 1 : Value));
}

// --- TLayer ---

namespace {
std::unique_ptr<TCustomSortedCollection> NewObjectList()
{
    auto list = std::make_unique<TCustomSortedCollection>(50);
    list->Duplicates = 1;
    return list;
}
// For layers whose record holds no objects: FObjects is never left null, so Count and the loops
// over the list need no test.
std::unique_ptr<TCustomSortedCollection> EmptyUnsortedList()
{
    auto list = NewObjectList();
    list->Unsorted = 1;
    return list;
}
}  // namespace

TLayer::TLayer() : FObjects(NewObjectList())
{
    Reserved = -1;
    // A new layer stores its objects unless the flag is cleared later.
    SetStoreGraphObjects(true);
}

TLayer::TLayer(int32_t AId) : TLayer() { Id = AId; }

TLayer::TLayer(TObjectStream& S) : TCustomLayer(S)
{
    // The base constructor has already read the flags, so the choice can be made here. Without the
    // flag nothing more belongs to this record, and reading a list would consume the data that
    // follows it.
    FObjects = GetStoreGraphObjects() ? std::make_unique<TCustomSortedCollection>(S) : EmptyUnsortedList();
    AdoptLoaded();
}

TLayer::TLayer(TObjectStream& S, TLoadVersioned) : TCustomLayer(S)
{
    // Must make the same choice as StoreVersioned; the deciding flags were written with the
    // settings, ahead of the list.
    if (!GetStoreGraphObjects())
        FObjects = EmptyUnsortedList();
    else if (GetNeedStoreForRes())
        FObjects = std::make_unique<TCustomSortedCollection>(S, TLoadVersioned{});
    else
        FObjects = std::make_unique<TCustomSortedCollection>(S);
    AdoptLoaded();
}

// This record has a layout of its own, with a short name, 16-bit sizes and separate booleans for
// the flags, so the base is default-constructed and the fields are read here instead of by
// ReadRecord.
TLayer::TLayer(TObjectStream& S, TLoad16)
{
    FStoredName = S.ReadShortStr();
    Reserved = S.ReadSmallIntEx();
    uint8_t font[32];
    S.Read(font, sizeof font);
    // The font name is a fixed 32-byte field whose first byte is the length. The length is capped
    // at the 31 bytes that follow, so a damaged length of 200 reads no further than the field.
    FontName = CodePageToUtf8(std::string_view(reinterpret_cast<const char*>(font + 1), std::min<uint8_t>(font[0], 31)),
                              S.GetCodePage());
    FFontSize = S.ReadSmallIntEx();
    FFontStyle = FontStyleSetToIndex(S.ReadByte());
    FFlags = 0;
    // One stored boolean sets both visibility flags, as the record has no separate value for the
    // second.
    if (S.ReadBoolean()) FFlags |= lfVisible | lfGLVisible;
    if (S.ReadBoolean()) FFlags |= lfPrintable;
    if (S.ReadBoolean()) FFlags |= lfFrozen;
    if (S.ReadBoolean()) FFlags |= lfCanRemove;
    EditOptions = S.ReadWord();
    FPenColor = S.ReadInteger();
    FBrushColor = S.ReadInteger();
    FPenWidth = S.ReadSmallIntEx();
    FPenStyle = S.ReadByte();
    FBrushStyle = S.ReadByte();
    if (S.ReadBoolean()) FFlags |= lfStoreGraphObjects;
    if (S.ReadBoolean()) FFlags |= lfNeedStoreForRes;
    // The record has no character set, so the setter's fallback value is used.
    FFontCharSet = 1;
    ClampRead();
    FObjects = GetStoreGraphObjects() ? std::make_unique<TCustomSortedCollection>(S, TLoad16{}) : EmptyUnsortedList();
    AdoptLoaded();
    // Factors of 1 leave the layer's sizes as they are, but the call also runs Scale on each
    // loaded object.
    Scale(1.0, 1.0);
}

// Checks the whole list before any object gets its layer, so a rejected record leaves no object
// pointing at a layer that was never finished. The destructor does not run when a constructor
// throws, hence the objects are freed here.
void TLayer::AdoptLoaded()
{
    // Only graph objects may lie on a layer; anything else read there is a damaged record.
    for (int32_t i = 0; i < FObjects->Count(); ++i)
        if (!dynamic_cast<TGraphObject*>(FObjects->Get(i))) {
            FObjects->FreeAll();
            throw EObjectStream(std::string("Class mismatch."));
        }
    for (int32_t i = 0; i < FObjects->Count(); ++i) Object(i)->AssignLayer(this);
}

TLayer::~TLayer()
{
    // The undo side is told first, while the layer still has its picture and its objects.
    jwgraph::UndoLayerFreed(this);
    // A layer freed while on a picture leaves it first.
    if (FPicture) FPicture->RemoveLayer(this);
    while (FObjects->Count() > 0) {
        TGraphObject* o = Object(0);
        delete o;
        // An object leaves the layer as it goes; one that stayed is dropped here.
        if (FObjects->Count() > 0 && FObjects->Get(0) == o) FObjects->AtDelete(0);
    }
}

namespace {
// The tools' objects stay out of the record: they are taken off the list for the writing.
template <class F>
void StoreWithoutTransient(TCustomSortedCollection& List, F Write)
{
    // Collected in a first pass, because deleting from the list while walking it by index would
    // skip the object after each one removed.
    std::vector<TGraphObject*> transient;
    for (int32_t i = 0; i < List.Count(); ++i)
        if (auto* o = static_cast<TGraphObject*>(List.Get(i)); o->IsTransient()) transient.push_back(o);
    for (TGraphObject* o : transient) List.Delete(o);
    // Putting back happens in a destructor so that the objects return to the list even when
    // writing throws. They keep their layer pointer throughout; only the list entry is missing for
    // a while.
    struct TPutBack {
        TCustomSortedCollection& L;
        std::vector<TGraphObject*>& Objects;
        ~TPutBack()
        {
            for (TGraphObject* o : Objects) L.Insert(o);
        }
    } putBack{List, transient};
    Write();
}
}  // namespace

void TLayer::Store(TObjectStream& S)
{
    TCustomLayer::Store(S);
    // The settings alone make up the record then; the loading constructor sees the same flag and
    // reads no list.
    if (!GetStoreGraphObjects()) return;
    StoreWithoutTransient(*FObjects, [&] { FObjects->Store(S); });
}

void TLayer::StoreVersioned(TObjectStream& S)
{
    TCustomLayer::Store(S);
    if (!GetStoreGraphObjects()) return;
    StoreWithoutTransient(*FObjects, [&] {
        if (GetNeedStoreForRes())
            FObjects->StoreVersioned(S);
        else
            FObjects->Store(S);
    });
}

void TLayer::GetCopy(TStreamableObject*& Target) const
{
    // Made here, before the base is called, because the base would create a plain TCustomLayer for
    // a null target.
    if (!Target) Target = new TLayer();
    auto* t = dynamic_cast<TLayer*>(Target);
    if (!t) throw EObjectStream(std::string("Class mismatch."));
    TCustomLayer::GetCopy(Target);
    t->FObjects->Duplicates = 1;
    // The copy has the settings only: no objects are copied and it lies on no picture until it is
    // added to one.
    t->FPicture = nullptr;
}

void TLayer::AllowDuplicates() { FObjects->Duplicates = 1; }

void TLayer::ShrinkList() { FObjects->SetCapacity(FObjects->Count()); }

bool TLayer::IsEmpty() const { return FObjects->Count() == 0; }

int32_t TLayer::Count() const { return FObjects->Count(); }

TGraphObject* TLayer::Object(int32_t Index) const { return static_cast<TGraphObject*>(FObjects->Get(Index)); }

bool TLayer::Contains(TGraphObject* Object) const { return FObjects->IndexOf(Object) >= 0; }

// An object lying on another layer raises an error and must be removed there first. An object that
// declines the layer gives false, with list and object unchanged. On success the layer owns the
// object and frees it in Clear or in the destructor.
bool TLayer::Add(TGraphObject* Object)
{
    if (Object->GetLayer() && Object->GetLayer() != this) throw EGraphError(LoadStr(2164));
    if (!Object->AcceptsLayer(this)) return false;
    FObjects->Insert(Object);
    Object->SetLayer(this);
    return true;
}

// Takes the object off without freeing it, so the caller becomes responsible for it. The layer
// pointer is cleared only if it names this layer, which leaves an object that belongs elsewhere
// alone.
void TLayer::Remove(TGraphObject* Object)
{
    if (!Object) return;
    const int32_t i = FObjects->IndexOf(Object);
    if (i >= 0) FObjects->AtDelete(i);
    if (Object->GetLayer() == this) Object->AssignLayer(nullptr);
}

// Empties the list but leaves the objects alive, unlike Clear, which deletes them.
void TLayer::DetachAll()
{
    for (int32_t i = 0; i < Count(); ++i) Object(i)->AssignLayer(nullptr);
    FObjects->DeleteAll();
}

void TLayer::Clear()
{
    // The frozen state is lifted for good, while visibility is only switched off for the duration
    // and restored on both ways out.
    SetFrozen(false);
    const bool visible = GetFVisible();
    // The bit is set directly to avoid the notification of SetVisible. Draw returns at once for a
    // hidden layer, so a repaint during the loop does not walk a half-emptied list.
    SetBit(lfVisible, false);
    try {
        while (Count() > 0) {
            TGraphObject* o = Object(0);
            // The object leaves the list and loses its layer before it is deleted, so its
            // destructor finds no layer to leave.
            FObjects->AtDelete(0);
            o->AssignLayer(nullptr);
            delete o;
        }
    } catch (...) {
        SetBit(lfVisible, visible);
        throw;
    }
    SetBit(lfVisible, visible);
}

TGraphObject* TLayer::FindById(int32_t AId) const
{
    const int32_t n = Count();
    if (n == 0 || AId < 0) return nullptr;
    // Numbered consecutively the object stands at its distance from the first; a gap in the
    // numbering sends the look-up through the whole list.
    const int32_t first = Object(0)->Id;
    // With Ids 100, 101, 103, 104, 105 a search for 103 tries index 3, finds 104 there and goes on
    // to the full walk, which returns index 2. The distance is computed in 64 bits because a very
    // low first Id could overflow 32.
    if (AId >= first && Object(n - 1)->Id >= AId && static_cast<int64_t>(AId) - first < n) {
        TGraphObject* candidate = Object(AId - first);
        if (candidate->Id == AId) return candidate;
    }
    for (int32_t i = 0; i < n; ++i)
        if (Object(i)->Id == AId) return Object(i);
    return nullptr;
}

TGraphObject* TLayer::FindByIdStr(const std::string& Text) const
{
    // Only the searched text is put in upper case; the objects' ids are compared as they stand. An
    // empty text finds the first object whose id is empty.
    const std::string key = AnsiUpperCase(Text);
    for (int32_t i = 0; i < Count(); ++i)
        if (Object(i)->GetIdStr() == key) return Object(i);
    return nullptr;
}

TGraphObject* TLayer::FindByObjClass(int32_t Kind) const
{
    for (int32_t i = 0; i < Count(); ++i)
        if (Object(i)->ObjClass == Kind) return Object(i);
    return nullptr;
}

void TLayer::Scale(double XF, double YF)
{
    // An empty width or size stays empty.
    if (FPenWidth != EmptyInt) SetPenWidth(RoundRealToInt(FPenWidth * XF));
    // The width follows the horizontal factor and the font size the vertical one. The setters
    // still apply: size 2 scaled by 0.1 rounds to 0 and ends as 1, while a pen width may become 0.
    if (FFontSize != EmptyInt) SetFontSize(RoundRealToInt(FFontSize * YF));
    for (int32_t i = 0; i < Count(); ++i) Object(i)->Scale(XF, YF);
}

void TLayer::MirrorX(int32_t A)
{
    for (int32_t i = 0; i < Count(); ++i) Object(i)->MirrorX(A);
}

void TLayer::MirrorY(int32_t A)
{
    for (int32_t i = 0; i < Count(); ++i) Object(i)->MirrorY(A);
}

void TLayer::SetDataEnterSource(int32_t Value)
{
    for (int32_t i = 0; i < Count(); ++i) Object(i)->SetDataEnterSource(Value);
}

void TLayer::SetFActive(bool Value)
{
    // The flag is stored inverted, so a layer with no flags set counts as active. The sub-objects
    // below are updated on each call, even when the flag already had the value.
    if (Value != GetFActive()) SetBit(lfInactive, !Value);
    for (int32_t i = 0; i < Count(); ++i) {
        TGraphObject* o = Object(i);
        for (int32_t j = 0; j < o->GetSubObjectCount(); ++j)
            if (TGraphObject* part = o->GetSubObject(j)) part->SetFVisible(Value);
    }
}

// The counter is passed on by reference, so several layers can be numbered in one run: starting at
// 100, three objects get 100 to 102 and the next layer begins at 103. Consecutive numbers are what
// lets FindById hit directly.
void TLayer::RenumberObjects(int32_t& Counter)
{
    for (int32_t i = 0; i < Count(); ++i) Object(i)->Id = Counter++;
}

void TLayer::InvalidateObject(TGraphObject* Object)
{
    if (!Object || !GetVisible() || !FPicture) return;
    // Walks a copy of the window list, so a change to the picture's list during drawing does not
    // upset the loop.
    for (TObject* w : std::vector<TObject*>(FPicture->Windows()))
        if (auto* window = dynamic_cast<TDrawWnd*>(w);
            window && window->Showing() && window->ClientWidth() > 1 && window->ClientHeight() > 1)
            window->DrawObjectNow(Object);
}

void TLayer::Draw(TCanvas& DC, double Factor)
{
    if (!GetFVisible() || Count() == 0) return;
    TLayerPaintScope painting;
    struct TKeepOverride {
        int32_t Saved = DrawModeOverride;
        ~TKeepOverride() { DrawModeOverride = Saved; }
    } keep;
    // An inactive layer is painted in mode 9, unless the caller has already set an override of 2
    // or more, which takes precedence. The guard above restores the old value when the method
    // ends.
    if (!GetActive() && DrawModeOverride < 2) DrawModeOverride = 9;
    LastDrawMode = -1;
    const TRect clip = DC.GetClipRect();
    for (int32_t i = 0; i < Count(); ++i) {
        TGraphObject* o = Object(i);
        // Erased and moving objects are left out even when they lie in the clip area.
        if (o->GetDrawMode() == dmErased || o->GetDrawMode() == dmMoving) continue;
        if (o->IntersectsRect(clip.Left, clip.Top, clip.Right, clip.Bottom, true)) o->PaintObject(DC, -Factor);
    }
}

namespace {

// An object moved by the output offset and drawn in another mode for one painting.
struct TShiftedForPaint {
    TGraphObject& Object;
    uint8_t Mode;
    TShiftedForPaint(TGraphObject& o, uint8_t mode) : Object(o), Mode(o.StoredDrawMode())
    {
        Object.AssignDrawMode(mode);
        Object.X += EngineOutputOffset.X;
        Object.Y += EngineOutputOffset.Y;
    }
    ~TShiftedForPaint()
    {
        Object.X -= EngineOutputOffset.X;
        Object.Y -= EngineOutputOffset.Y;
        Object.AssignDrawMode(Mode);
    }
};

} // namespace

// Tests neither visibility nor the clip area; the caller decides whether the layer is wanted.
// Selected objects are picked by their real mode first and then painted as normal ones, so no
// selection look reaches the output.
void TLayer::PaintShifted(TCanvas& DC, bool OnlySelected, double Factor)
{
    LastDrawMode = -1;
    for (int32_t i = 0; i < Count(); ++i) {
        TGraphObject* o = Object(i);
        if (o->State & gsNotPainted) continue;
        if (OnlySelected && o->GetDrawMode() != dmSelected && o->GetDrawMode() != dmFoundSelected) continue;
        TShiftedForPaint shifted(*o, dmNormal);
        o->PaintObject(DC, -Factor);
    }
}

// Selects the layer's own pen, font and brush before the objects are painted; text takes the pen's
// colour, as layers have no font colour. The guard resets the override, the last mode and the
// printing flag even if an object's painting throws.
void TLayer::PaintForPrint(TCanvas& DC, int32_t PaintState)
{
    struct TKeep {
        int32_t Override = DrawModeOverride, Last = LastDrawMode;
        ~TKeep()
        {
            DrawModeOverride = Override;
            LastDrawMode = Last;
            EnginePrinting = false;
        }
    } keep;
    DrawModeOverride = PaintState;
    TFont font;
    font.SetName(FontName);
    font.SetStyle(FontStyleIndexTable[FFontStyle & 7]);
    font.SetColor(static_cast<TColor>(FPenColor));
    font.SetSize(FFontSize);
    TPen pen;
    pen.SetColor(static_cast<TColor>(FPenColor));
    pen.SetWidth(FPenWidth);
    pen.SetStyle(static_cast<TPenStyle>(FPenStyle));
    TBrush brush;
    brush.SetStyle(static_cast<TBrushStyle>(FBrushStyle));
    brush.SetColor(static_cast<TColor>(FBrushColor));
    SelectPenDC(DC, pen);
    SelectFontDC(DC, font);
    SelectBrushDC(DC, brush);
    TRect clip = DC.GetClipRect();
    // Objects are tested at their own place, before the shift, so the clip area is moved back by
    // the offset. With an offset of 100, a clip from 100 to 500 becomes 0 to 400, and an object at
    // 50 passes and is painted at 150.
    clip = {clip.Left - EngineOutputOffset.X, clip.Top - EngineOutputOffset.Y, clip.Right - EngineOutputOffset.X,
            clip.Bottom - EngineOutputOffset.Y};
    for (int32_t i = 0; i < Count(); ++i) {
        TGraphObject* o = Object(i);
        if (o->GetDrawMode() == dmErased || !o->IntersectsRect(clip.Left, clip.Top, clip.Right, clip.Bottom, true))
            continue;
        TShiftedForPaint shifted(*o, o->GetDrawMode());
        EnginePrinting = true;
        o->PaintObject(DC, -1.0);
        EnginePrinting = false;
    }
}

void TLayer::ExportToDXFDWG(TDXFDWGCanvas& Canvas)
{
    TDXFDWGAttributes& l = Canvas.LayerAttributes;
    l.PenColor = FPenColor;
    l.PenWidth = FPenWidth;
    l.PenStyle = FPenStyle;
    l.BrushColor = FBrushColor;
    l.BrushStyle = FBrushStyle;
    l.FontColor = FPenColor;
    l.FontStyle = FFontStyle;
    l.FontSize = FFontSize;
    l.FontName = FontName;
    Canvas.SetCurrentLayer(GetName());
    for (int32_t i = 0; i < Count(); ++i) {
        TGraphObject* o = Object(i);
        if (o->State & gsNotPainted) continue;
        // Fresh for each object, so the pen, brush or font of one does not carry over to the next
        // that has none of its own.
        TDXFDWGAttributes a;
        if (const TPenFontBrush* p = o->GetPenFontBrush()) {
            a.PenColor = p->PenColor;
            a.PenWidth = p->PenWidth;
            a.PenStyle = p->PenStyle;
            a.BrushColor = p->BrushColor;
            a.BrushStyle = p->BrushStyle;
            a.FontColor = p->FontColor;
            a.FontStyle = p->FontStyle;
            a.FontSize = p->FontSize;
            a.FontName = p->FontName;
        }
        Canvas.ObjectAttributes = a;
        o->ExportWithLabels(Canvas);
    }
}

// Applies to objects whose move-scale id equals the upper-cased text, or to all objects for an
// empty text. Option bits 1 and 2 scale along X and Y, bits 1024 and 2048 move along X and Y. An
// axis that is scaled is not moved as well, and a move is skipped for an empty factor.
void TLayer::MoveScaleById(const std::string& Text, double A, double B)
{
    const std::string key = AnsiUpperCase(Text);
    // The centre of the object's bounds on one axis is scaled; the object keeps its place
    // relative to its bounds.
    auto move = [](TGraphObject* o, bool horizontal, double f) {
        int32_t r[4];
        o->GetBoundsRect(r);
        const int32_t lo = horizontal ? r[0] : r[2], hi = horizontal ? r[1] : r[3];
        // With bounds from 100 to 200, X at 120 and factor 2, the centre 150 goes to 300 and X to
        // 300 - (150 - 120) = 270. The object still begins 20 before its X, now at 250, and its
        // size is unchanged.
        const int32_t c = RoundRealToInt(CheckedIntAdd(lo, hi) / 2.0);
        const int32_t n = RoundRealToInt(c * f);
        const int32_t coordinate = horizontal ? o->X : o->Y;
        const int32_t moved = CheckedIntSub(n, CheckedIntSub(c, coordinate));
        (horizontal ? o->X : o->Y) = moved;
    };
    for (int32_t i = 0; i < Count(); ++i) {
        TGraphObject* o = Object(i);
        if (!key.empty() && o->GetMoveScaleIdStr() != key) continue;
        const int32_t options = o->GetMoveScaleOptions();
        const bool sx = options & 1, sy = options & 2;
        const bool mx = (options & 1024) && A != EmptyReal, my = (options & 2048) && B != EmptyReal;
        if (sx && sy) {
            o->Scale(A, B);
        } else if (sx) {
            o->Scale(A, 1.0);
            // The bounds are read after the scaling, so the move works from the object's new
            // extent.
            if (my) move(o, false, B);
        } else if (sy) {
            o->Scale(1.0, B);
            if (mx) move(o, true, A);
        } else {
            if (mx) move(o, true, A);
            if (my) move(o, false, B);
        }
    }
}

// A negative colour is no plain RGB value, so white stands in for the fill and black for the
// outline. The canvas gets its former brush and pen colours back afterwards.
void DrawLayerGlyph(TCanvas& Canvas, const TCustomLayer& Layer, const TRect& Rect)
{
    const TColor brush = Canvas.Brush->GetColor(), pen = Canvas.Pen->GetColor();
    Canvas.Brush->SetColor(Layer.GetBrushColor() >= 0 ? static_cast<TColor>(Layer.GetBrushColor()) : clWhite);
    Canvas.Pen->SetColor(Layer.GetPenColor() >= 0 ? static_cast<TColor>(Layer.GetPenColor()) : clBlack);
    Canvas.Rectangle(Rect.Left, Rect.Top, Rect.Right, Rect.Bottom);
    Canvas.Brush->SetColor(brush);
    Canvas.Pen->SetColor(pen);
}
