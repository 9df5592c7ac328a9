#include "model/Grzejnik.h"

#include "drawing16/GraphCon.h"
#include "foundation/HvFileStream.h"
#include "foundation/StreamValues16.h"
#include "foundation/Symbols16.h"

namespace {
// Files older than 3.60 (version index above this) hold the room symbol as an int32.
constexpr uint8_t GrzejnikNumericRoomAbove = 2;
// Files older than 3.20 (version index above this) have no flow-in coefficient.
constexpr uint8_t GrzejnikNoBetaAbove = 4;
// Symbols of an older naming that now begin with "V".
const std::string GrzejnikOldVkPrefix = "VKO";
constexpr size_t GrzejnikOldVkKept = 20;
} // namespace

TGrzejnik::TGrzejnik() { ObjectKind = Kind; }

TGrzejnik::TGrzejnik(int32_t AX, int32_t AY)
{
    SetGeometry(AX, AY, 140, -60);
    ObjectKind = Kind;
    SymbolWidth = 140;
}

void TGrzejnik::Load(TObjectStream16& s)
{
    TOdbiornik::Load(s);
    Symbol = s.ReadStr();
    if (Symbol.compare(0, GrzejnikOldVkPrefix.size(), GrzejnikOldVkPrefix) == 0)
        Symbol = "V" + Symbol.substr(GrzejnikOldVkPrefix.size(), GrzejnikOldVkKept);
    Size = ReadReal48Value16(s);
    SharePercent = ReadReal48Value16(s);
    PlacementCoef = ReadReal48Value16(s);
    ShieldingCoef = ReadReal48Value16(s);
    MaxLength = ReadReal48Value16(s);
    const uint8_t version = ProjectFileTable16.VersionIndex;
    if (version > GrzejnikNumericRoomAbove)
        RoomSymbol = IntToSymbol16(ReadValue16<int32_t>(s), 0);
    else
        RoomSymbol = s.ReadShortStr();
    Beta = version <= GrzejnikNoBetaAbove ? ReadReal48Value16(s) : EmptyReal;
    SizeInMetres = ReadValue16<uint8_t>(s);
    Mirrored = ReadValue16<uint8_t>(s);
    SupplyPosition = ReadValue16<uint8_t>(s);
    ReturnPosition = ReadValue16<uint8_t>(s);
    ConnectionVariant = 255;
    CatItem = SavedCatItem = nullptr;
    Room = nullptr;
    ObjectKind = Kind;
    ValveSet = nullptr;
    OnValveSet = DirectConnection = CalculationMark = 0;
    Margin = 5;
    TextHeight = 20;
}

void TGrzejnik::Store(TObjectStream16& s)
{
    TOdbiornik::Store(s);
    s.WriteStr(Symbol);
    WriteReal48Value16(s, Size);
    WriteReal48Value16(s, SharePercent);
    WriteReal48Value16(s, PlacementCoef);
    WriteReal48Value16(s, ShieldingCoef);
    WriteReal48Value16(s, MaxLength);
    s.WriteShortStr(RoomSymbol);
    WriteReal48Value16(s, Beta);
    WriteValue16<uint8_t>(s, SizeInMetres);
    WriteValue16<uint8_t>(s, Mirrored);
    WriteValue16<uint8_t>(s, SupplyPosition);
    WriteValue16<uint8_t>(s, ReturnPosition);
}

void TGrzejnik::CopyTo(std::vector<TLayer16*>* layers, TLayer16* refLayer, TGraphObject16*& copy)
{
    if (!copy) copy = new TGrzejnik(X, Y);
    TZCGrzObject::CopyTo(layers, refLayer, copy);
    auto* radiator = dynamic_cast<TGrzejnik*>(copy);
    if (!radiator) return;
    radiator->ObjectSubtype = ObjectSubtype;
    radiator->Symbol = Symbol;
    radiator->Size = Size;
    radiator->SharePercent = SharePercent;
    radiator->PlacementCoef = PlacementCoef;
    radiator->Beta = Beta;
    radiator->ShieldingCoef = ShieldingCoef;
    radiator->SizeInMetres = SizeInMetres;
    radiator->MaxLength = MaxLength;
    radiator->RoomSymbol = RoomSymbol;
}
