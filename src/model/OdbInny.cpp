/*
 * Holds the receiver's default shape, its data setters, its copying and its file record. Store
 * writes one layout, the newest, while Load reads that and the older ones by the file's version
 * index, which falls as files get newer. Parts an older file lacks are worked out from the subtype
 * or left as they were. Load and Store must keep the same field order and widths, as nothing in
 * the record names its fields.
 */
#include "model/OdbInny.h"

#include <algorithm>
#include <cstdint>

#include "drawing16/GraphCon.h"
#include "foundation/HvFileStream.h"
#include "foundation/StreamValues16.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/RtlMath.h"

namespace {
// Files from 3.00 on (version index below this) hold the text offsets.
constexpr uint8_t OdbInnyTextOffsetsBelow = 7;
// Only 3.80 files (version index 0) hold the display texts.
constexpr uint8_t OdbInnyTextsVersion = 0;
// Older files drew the connection point 10 units lower.
constexpr int32_t OdbInnyOldPointShift = 10;
} // namespace

TOdbInny::TOdbInny() { ObjectKind = Kind; }

TOdbInny::TOdbInny(int32_t AX, int32_t AY)
{
    SetGeometry(AX, AY, 25, -10);
    ObjectKind = Kind;
    TextHeight = 20;
    SymbolWidth = 25;
}

void TOdbInny::SetDefaultGeometry()
{
    // An unlisted subtype keeps its extent, and the text is still placed from it. For subtype 1
    // the extent 70, -100 puts the text at 35, -100 from the receiver's point.
    switch (ObjectSubtype) {
    case 0: SetGeometry(X, Y, 30, 0); break;
    case 1:
    case 2: SetGeometry(X, Y, 70, -100); break;
    case 3: SetGeometry(X, Y, 200, -20); break;
    default: break;
    }
    TextX = RoundInt(DX / 2.0);
    TextY = DY;
}

void TOdbInny::SetCapacity(int32_t litres)
{
    // Clamped before narrowing: 99999 becomes 32767, where the cast alone would wrap to -31073; a
    // negative value becomes 0.
    Capacity = static_cast<int16_t>(std::clamp<int32_t>(litres, 0, INT16_MAX));
}

void TOdbInny::SetDisplaySymbol(const std::string& value) { DisplaySymbol = Trim(value); }

void TOdbInny::SetSize(const std::string& value) { Size = Trim(value); }

void TOdbInny::SetDisplayProducer(const std::string& value) { DisplayProducer = Trim(value); }

void TOdbInny::SetCatSymbol(const std::string& value) { CatSymbol = Trim(value); }

void TOdbInny::Load(TObjectStream16& s)
{
    // The base part comes first in the record, and the subtype and position it brings are needed
    // for the defaults below.
    TOdbiornik::Load(s);
    Description = s.ReadStr();
    HeatOutput = ReadValue16<int32_t>(s);
    DesignCooling = ReadValue16<uint8_t>(s);
    DesignFlow = ReadReal48Value16(s);
    Resistance = ReadValue16<int32_t>(s);
    Capacity = ReadValue16<int16_t>(s);
    Mirrored = ReadValue16<uint8_t>(s);
    SupplyPosition = ReadValue16<uint8_t>(s);
    ReturnPosition = ReadValue16<uint8_t>(s);
    const uint8_t version = ProjectFileTable16.VersionIndex;
    if (version < OdbInnyTextOffsetsBelow) {
        TextX = ReadValue16<int32_t>(s);
        TextY = ReadValue16<int32_t>(s);
    } else {
        SetDefaultGeometry();
        // Comes after the default geometry, which passes Y on unchanged. A Y of 200 becomes 190;
        // the text offsets are relative and need no shift.
        if (ObjectSubtype == 0) Y = SubCoord16(Y, OdbInnyOldPointShift);
    }
    if (version == OdbInnyTextsVersion) {
        DisplaySymbol = s.ReadStr();
        Size = s.ReadStr();
        DisplayProducer = s.ReadStr();
        CatSymbol = s.ReadStr();
    }
    // Set after the base load, so that nothing it left in these fields remains.
    Room = nullptr;
    ObjectKind = Kind;
    TextHeight = 20;
}

void TOdbInny::Store(TObjectStream16& s)
{
    TOdbiornik::Store(s);
    TRecordWriter16<28> w(s);
    w.Str(Description);
    w.Value<int32_t>(HeatOutput);
    w.Value<uint8_t>(DesignCooling);
    w.Real48(DesignFlow);
    w.Value<int32_t>(Resistance);
    w.Value<int16_t>(Capacity);
    w.Value<uint8_t>(Mirrored);
    w.Value<uint8_t>(SupplyPosition);
    w.Value<uint8_t>(ReturnPosition);
    w.Value<int32_t>(TextX);
    w.Value<int32_t>(TextY);
    // These texts are written even when empty, because Load at version index 0 reads four strings
    // unconditionally.
    for (const std::string* text : {&DisplaySymbol, &Size, &DisplayProducer, &CatSymbol}) w.Str(*text);
    w.Done();
}

void TOdbInny::CopyTo(std::vector<TLayer16*>* layers, TLayer16* refLayer, TGraphObject16*& copy)
{
    // A caller may pass an object already made; one is created only for null, and the caller gets
    // it through the reference.
    if (!copy) copy = new TOdbInny(X, Y);
    TZCGrzObject::CopyTo(layers, refLayer, copy);
    auto* other = dynamic_cast<TOdbInny*>(copy);
    // A copy of another class keeps just what the base step gave it.
    if (!other) return;
    // The copy keeps its own position and takes this receiver's current extent, not the subtype's
    // default.
    other->SetGeometry(other->X, other->Y, DX, DY);
    other->TextX = TextX;
    other->TextY = TextY;
    other->DisplaySymbol = DisplaySymbol;
    other->Size = Size;
    other->DisplayProducer = DisplayProducer;
    other->CatSymbol = CatSymbol;
    other->Description = Description;
    other->HeatOutput = HeatOutput;
    other->DesignCooling = DesignCooling;
    other->Resistance = Resistance;
    other->Capacity = Capacity;
    other->DesignFlow = DesignFlow;
}
