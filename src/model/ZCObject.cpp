#include "model/ZCObject.h"

#include "drawing16/GraphCon.h"
#include "foundation/HvFileStream.h"
#include "foundation/StreamValues16.h"

namespace {
// Files older than 3.00 (version index above this) knew other sizes.
constexpr uint8_t HeatSourceOldSizesAbove = 6;

struct THeatSourceSize {
    int32_t DX, DY;
};
constexpr THeatSourceSize HeatSourceSizes[] = {{80, -120}, {60, -90}, {30, -120}, {60, -90}, {25, 0}};
} // namespace

TZCObject::TZCObject() { ObjectKind = okHeatSource; }

TZCObject::TZCObject(int32_t AX, int32_t AY) : TZCGrzObject(AX, AY, AX, AY)
{
    ObjectKind = okHeatSource;
    ObjectSubtype = hsFloorBoiler;
}

void TZCObject::SetDefaultSize()
{
    if (ObjectSubtype > hsSupplyPoint) return;
    const THeatSourceSize& size = HeatSourceSizes[ObjectSubtype];
    SetGeometry(X, Y, size.DX, size.DY);
}

void TZCObject::Load(TObjectStream16& s)
{
    TZCGrzObject::Load(s);
    SymbolText = s.ReadStr();
    // The stored flag is kept: a mirrored wall boiler reads back with its connections where
    // they were drawn.
    Mirrored = ReadValue16<uint8_t>(s) != 0 ? 1 : 0;
    ValueA = ReadReal48Value16(s);
    ValueB = ReadReal48Value16(s);
    SupplyTemperature = ReadValue16<int16_t>(s);
    TemperatureDifference = ReadValue16<int16_t>(s);
    ObjectKind = okHeatSource;
    if (ProjectFileTable16.VersionIndex > HeatSourceOldSizesAbove) {
        SetDefaultSize();
        if (ObjectSubtype == hsSupplyPoint) SetGeometry(X, SubCoord16(Y, 30), DX, DY);
    }
}

void TZCObject::Store(TObjectStream16& s)
{
    TZCGrzObject::Store(s);
    s.WriteStr(SymbolText);
    WriteValue16<uint8_t>(s, Mirrored);
    WriteReal48Value16(s, ValueA);
    WriteReal48Value16(s, ValueB);
    WriteValue16<int16_t>(s, SupplyTemperature);
    WriteValue16<int16_t>(s, TemperatureDifference);
}

void TZCObject::CopyTo(std::vector<TLayer16*>* layers, TLayer16* refLayer, TGraphObject16*& copy)
{
    if (!copy) copy = new TZCObject(X, Y);
    TZCGrzObject::CopyTo(layers, refLayer, copy);
    auto* target = dynamic_cast<TZCObject*>(copy);
    if (!target) return;
    target->SymbolText = SymbolText;
    target->ValueA = ValueA;
    target->ValueB = ValueB;
    target->SupplyTemperature = SupplyTemperature;
    target->TemperatureDifference = TemperatureDifference;
}
