#include "model/Grzejnik.h"

#include "catalog16/DKGrz.h"
#include "catalog16/DaneKat.h"
#include "catalog16/Dzt0.h"
#include "drawing16/GraphCon.h"
#include "drawing16/Layer16.h"
#include "foundation/CachedCast.h"
#include "foundation/HvFileStream.h"
#include "foundation/StreamValues16.h"
#include "foundation/Symbols16.h"
#include "foundation/Utils16.h"
#include "model/DOgol.h"
#include "model/Dane.h"
#include "model/HvVectPicture.h"
#include "model/Pipe1.h"
#include "model/Przew.h"
#include "model/SectionRecord.h"
#include "platform/rtl/RtlMath.h"
#include "platform/rtl/StrTables.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Utf8.h"

namespace {
// Files older than 3.60 (version index above this) hold the room symbol as an int32.
constexpr uint8_t GrzejnikNumericRoomAbove = 2;
// Files older than 3.20 (version index above this) have no flow-in coefficient.
constexpr uint8_t GrzejnikNoBetaAbove = 4;
// Symbols of an older naming that now begin with "V".
const std::string GrzejnikOldVkPrefix = "VKO";
constexpr size_t GrzejnikOldVkKept = 20;
constexpr const char* GrzejnikLabelLayer = "Etykiety grzejników";
constexpr uint32_t GrzejnikMsgType = 56001, GrzejnikMsgMetres = 51025, GrzejnikMsgElements = 56094;

// The text padded with blanks on the right to the width (a longer text stays whole).
std::string GrzejnikPadRight(const std::string& text, size_t width)
{
    const size_t n = Utf8Length(text);
    return n >= width ? text : text + std::string(width - n, ' ');
}
} // namespace

const TGrzejnik::TVariantRow TGrzejnik::Variants[15] = {
    {3, 2, 8, 7, "GDJ"},   {3, 7, 8, 2, "GDD"},  {2, 3, 7, 8, "DGJ"},  {2, 8, 7, 3, "DGD"},  {3, 8, 8, 3, "GGD"},
    {2, 7, 7, 2, "DDD"},   {0, 1, 0, 1, "DDL"},  {5, 6, 5, 6, "DDP"},  {11, 10, 10, 11, "DDS"}, {1, 6, 6, 1, "DDV"},
    {4, 9, 9, 4, "GGV"},   {4, 6, 9, 1, "GDK"},  {1, 9, 6, 4, "DGK"},  {4, 1, 9, 6, "GDV"},  {1, 4, 6, 9, "DGV"},
};

bool RadiatorIsVkType(uint8_t type)
{
    switch (type) {
    case 3: case 5: case 19: case 20: case 21: case 23: case 24: return true;
    default: return false;
    }
}

TGrzejnik::TGrzejnik() { ObjectKind = Kind; }

TGrzejnik::TGrzejnik(int32_t AX, int32_t AY)
{
    SetGeometry(AX, AY, 140, -60);
    ObjectKind = Kind;
    TextHeight = 20;
    SymbolWidth = 140;
    const TDOgol* general = ProjectDocument ? ProjectDocument->General.get() : nullptr;
    Size = !general || general->Variant == 0 ? 0 : EmptyReal;
}

TGrzejnik::~TGrzejnik()
{
    FreeValveItem();
    // A bypass of a run cut short stays with its layer, without its radiator.
    if (auto* bypass = dynamic_cast<TByPass1PipeZZ*>(ZZBypass); bypass && bypass->MadeByRadiator) {
        bypass->DirectRadiator = nullptr;
        bypass->MadeByRadiator = false;
    }
}

void TGrzejnik::FreeValveItem()
{
    if (ValveItemIsCopy) delete ValveItem;
    ValveItem = nullptr;
    ValveItemIsCopy = false;
    ValveVariant = -1;
}

void TGrzejnik::Detach()
{
    FreeValveItem();
    ValveItemFromSet = 0;
    TOdbiornik::Detach();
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
    // A point outside the body's twelve is no connection.
    if (SupplyPosition >= PointCount) SupplyPosition = NoPoint;
    if (ReturnPosition >= PointCount) ReturnPosition = NoPoint;
    ConnectionVariant = 255;
    CatItem = SavedCatItem = nullptr;
    Room = nullptr;
    RunRoom = {};
    ObjectKind = Kind;
    ValveSet = nullptr;
    OnValveSet = DirectConnection = CalculationMark = 0;
    Margin = 5;
    TextHeight = 20;
}

void TGrzejnik::Store(TObjectStream16& s)
{
    // The section's record (the receiver adds nothing to it), then the radiator's data, in one
    // go.
    TRecordWriter16<SectionRoom + 6 * 6 + 4> w(s);
    PutSectionFields(w, *this);
    w.Str(Symbol);
    for (double v : {Size, SharePercent, PlacementCoef, ShieldingCoef, MaxLength}) w.Real48(v);
    w.ShortStr(RoomSymbol);
    w.Real48(Beta);
    w.Value<uint8_t>(SizeInMetres);
    w.Value<uint8_t>(Mirrored);
    w.Value<uint8_t>(SupplyPosition);
    w.Value<uint8_t>(ReturnPosition);
    w.Done();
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

void TGrzejnik::GetLinkableKinds(TKindSet16& kinds)
{
    kinds.reset();
    kinds.set(okObjectLabel);
    kinds.set(okRadiatorPlan);
}

// ---------------------------------------------------------------- texts

TLayer16* TGrzejnik::GetLabelLayer()
{
    auto* picture = dynamic_cast<THvVectPicture*>(GetPicture());
    return picture ? picture->TypedLayer(GrzejnikLabelLayer) : nullptr;
}

std::string TGrzejnik::SizeText() const
{
    const double size = ShownSize();
    if (SizeInMetres) return FloatToStrAuto(Round(size * 100) / 100.0) + LoadStr(GrzejnikMsgMetres);
    return FloatToStrAuto(size) + LoadStr(GrzejnikMsgElements);
}

void TGrzejnik::GetTextLine(int32_t index, std::string& text) { text = index == 0 ? ShownSymbol() : SizeText(); }

void TGrzejnik::GetDescription(std::string& text)
{
    text = RadiatorTypeText(ObjectSubtype);
    if (!Trim(GetSymbol()).empty()) text += " " + LoadStr(GrzejnikMsgType) + " " + GetSymbol();
    text += PositionText();
}

void TGrzejnik::TableLine(std::string& text) const
{
    const std::string bar = "¦";
    std::string room = Trim(RoomSymbol);
    if (Utf8Length(room) > 8) room = Utf8Copy(room, 0, 8);
    const size_t roomLength = Utf8Length(room);
    text = GrzejnikPadRight(Symbol, 14) + bar + FloatToStrWidth(5, 2, Size) + bar + FloatToStrWidth(5, 1, SharePercent) +
           bar + FloatToStrWidth(4, 2, PlacementCoef) + bar + FloatToStrWidth(4, 2, ShieldingCoef) + bar +
           FloatToStrWidth(5, 2, MaxLength) + bar + FloatToStrWidth(4, 2, Beta) + bar +
           std::string(8 - roomLength, ' ') + room;
}

void TGrzejnik::RoundSize() { GrowBy(0, SmallRoomNumberingSteps ? 100 : 1000); }

void TGrzejnik::GrowBy(int16_t, int32_t amount)
{
    std::string raised;
    if (IncSymbolNumber(RoomSymbol, raised, amount)) RoomSymbol = raised;
}

void TGrzejnik::ShrinkBy(int16_t kind, int32_t amount) { GrowBy(kind, -amount); }

// ---------------------------------------------------------------- catalog

TDKGrz0* TGrzejnik::GetCatalogItem()
{
    // Asked of every radiator as a run sets it up: the cast is read back by the item's class.
    if (!CatItem && DaneKat && !Symbol.empty()) CatItem = CachedCast<TDKGrz0>(DaneKat->FindRadiator(Symbol));
    return CatItem;
}

double TGrzejnik::CatalogLength()
{
    TDKGrz0* item = GetCatalogItem();
    return item ? item->GetSizeLength(SizeRow) : EmptyReal;
}

bool TGrzejnik::IsBottomConnectedVK() const
{
    switch (ObjectSubtype) {
    case 3: case 5: case 19: case 20: case 21: break;
    default: return false;
    }
    return SupplyPosition != 2 && SupplyPosition != 3 && SupplyPosition != 7 && SupplyPosition != 8;
}
