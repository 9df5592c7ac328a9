/*
 * Reads, writes, copies and links floor heaters and their plan areas, in project and result form.
 * A record is its base's record followed by its own fields, and Load must take them in the order
 * and widths Store used, so both sides have to change together. StoreResults writes the shared
 * heater record and then the calculated values, which is the layout TWGrzPodl::Load reads. A plan
 * area keeps its heater as an id in the file; ResolveLinks makes it a pointer after loading, and
 * Store derives the id from the pointer again.
 */
#include "model/GrzPodl.h"

#include "drawing16/GraphCon.h"
#include "drawing16/VectPicture16.h"
#include "foundation/HvFileStream.h"
#include "foundation/StreamValues16.h"
#include "foundation/Symbols16.h"
#include "model/WGrzPodl.h"
#include "platform/rtl/RtlMath.h"

namespace {
// Files older than 3.60 (version index above this) hold the room symbols as int32s.
constexpr uint8_t GrzPodlNumericRoomsAbove = 2;
// Main spacing of an unlinked area read from a file, until the heater refreshes it.
constexpr double GrzPodlLoadedSpacing = 0.15;

// A higher version index means an older file: index 3 reads a number and turns it into symbol
// text, index 2 reads a short string. The two forms differ in size, so the table must belong to
// the file being read; the result heater passes its own.
std::string GrzPodlReadRoom(TObjectStream16& s, const FileSignatureTable16& file = ProjectFileTable16)
{
    if (file.VersionIndex > GrzPodlNumericRoomsAbove) return IntToSymbol16(ReadValue16<int32_t>(s), 0);
    return s.ReadShortStr();
}

// Below this a heater has no border zone.
constexpr double GrzPodlLeastBorderArea = 0.0001;
} // namespace

TGrzPodl0::TGrzPodl0() = default;

TGrzPodl0::TGrzPodl0(int32_t AX, int32_t AY)
{
    SetGeometry(AX, AY, 200, -20);
    TextHeight = 20;
    SymbolWidth = 25;
}

void TGrzPodl0::Load(TObjectStream16& s)
{
    TOdbiornik::Load(s);
    ConstructionSymbol = s.ReadStr();
    SharePercent = ReadReal48Value16(s);
    // The pointer is not in the record. It is cleared so that a reloaded heater cannot keep the
    // construction of its former symbol.
    Construction = nullptr;
}

void TGrzPodl0::Store(TObjectStream16& s)
{
    TOdbiornik::Store(s);
    s.WriteStr(ConstructionSymbol);
    WriteReal48Value16(s, SharePercent);
}

TGrzPodl::TGrzPodl() { ObjectKind = Kind; }

TGrzPodl::TGrzPodl(int32_t AX, int32_t AY) : TGrzPodl0(AX, AY)
{
    ObjectKind = Kind;
    // A heater created at a position starts with the area correction off, so CorrectsArea answers
    // false until the bit is cleared. The default constructor does not set the bit.
    Flags |= NoAreaCorrection;
}

void TGrzPodl::Load(TObjectStream16& s)
{
    TGrzPodl0::Load(s);
    DesignCooling = ReadReal48Value16(s);
    GivenSpacing = ReadReal48Value16(s);
    GivenBorderSpacing = ReadReal48Value16(s);
    TotalArea = ReadReal48Value16(s);
    GivenBorderArea = ReadReal48Value16(s);
    LoopDiameter = ReadValue16<int16_t>(s);
    RoomSymbol = GrzPodlReadRoom(s);
    RoomBelowSymbol = GrzPodlReadRoom(s);
    for (std::string& text : SpareTexts) text = s.ReadShortStr();
    // The project record holds no loop lengths, so they stay empty until the plan area or the
    // calculation supplies them.
    LoopLength = BorderLoopLength = EmptyReal;
    ObjectKind = Kind;
}

void TGrzPodl::Store(TObjectStream16& s)
{
    TGrzPodl0::Store(s);
    WriteReal48Value16(s, DesignCooling);
    WriteReal48Value16(s, GivenSpacing);
    WriteReal48Value16(s, GivenBorderSpacing);
    WriteReal48Value16(s, TotalArea);
    WriteReal48Value16(s, GivenBorderArea);
    WriteValue16<int16_t>(s, LoopDiameter);
    s.WriteShortStr(RoomSymbol);
    s.WriteShortStr(RoomBelowSymbol);
    // All the texts are written, empty ones too, because Load reads a fixed number of them.
    for (const std::string& text : SpareTexts) s.WriteShortStr(text);
}

void TGrzPodl::StoreResults(TObjectStream16& s)
{
    // Goes past TGrzPodl::Store to the shared record, as the result heater's Load has no place for
    // the given spacings, areas and room symbols.
    TGrzPodl0::Store(s);
    // Must be set before StoreResultValues, which writes it in place of the outlet temperature. An
    // inlet of 45 and an outlet of 35 store a cooling of 10, and loading gets 45 - 10 = 35 back.
    WaterCooling = InletTemperature() - OutletTemperature();
    StoreResultValues(s);
}

void TGrzPodl0::StoreResultValues(TObjectStream16& s)
{
    WriteReal48Value16(s, WaterVelocity);
    WriteValue16<uint8_t>(s, DiameterIndex);
    for (double v : {PressureLossValue, CalcValues[0], CalcValues[1], Flow, CalcFlow, InletTemperature(),
                     WaterCooling})
        WriteReal48Value16(s, v);
    // The record has two room fields, this one and the last. Leaving either out would shift
    // everything read after it.
    s.WriteShortStr(RoomName);
    for (double v : {SurfaceTemp, SurfaceTempBelow, BorderSurfaceTemp, BorderSurfaceTempBelow, HeatFluxUp,
                     HeatFluxDown, BorderHeatFluxUp, BorderHeatFluxDown, RoomTemperature, TemperatureBelow,
                     HeatOutput, Spacing, BorderSpacing, Area, BorderArea, LoopLength, BorderLoopLength})
        WriteReal48Value16(s, v);
    s.WriteShortStr(RoomName);
}

TWGrzPodl::TWGrzPodl()
{
    IsResult = true;
    ObjectKind = TGrzPodl::Kind;
}

void TWGrzPodl::Load(TObjectStream16& s)
{
    TGrzPodl0::Load(s);
    IsResult = true;
    WaterVelocity = ReadReal48Value16(s);
    DiameterIndex = ReadValue16<uint8_t>(s);
    for (double* v : {&PressureLossValue, &CalcValues[0], &CalcValues[1], &Flow, &CalcFlow, &FInletTemperature,
                      &WaterCooling})
        *v = ReadReal48Value16(s);
    // EmptyReal marks a missing value, so the outlet is left empty if either part is; subtracting
    // the marker would give a number that looks real.
    EndTemperature = FInletTemperature == EmptyReal || WaterCooling == EmptyReal ? EmptyReal
                                                                                 : FInletTemperature - WaterCooling;
    // The first room symbol is read past: the second is the one kept.
    GrzPodlReadRoom(s, ResultsFileTable16);
    for (double* v : {&SurfaceTemp, &SurfaceTempBelow, &BorderSurfaceTemp, &BorderSurfaceTempBelow, &HeatFluxUp,
                      &HeatFluxDown, &BorderHeatFluxUp, &BorderHeatFluxDown, &RoomTemperature, &TemperatureBelow,
                      &HeatOutput, &Spacing, &BorderSpacing, &Area, &BorderArea, &LoopLength, &BorderLoopLength})
        *v = ReadReal48Value16(s);
    RoomName = GrzPodlReadRoom(s, ResultsFileTable16);
    // The zone's length and spacing go with its area: a stored 0.00005 empties all three, so no
    // figures remain for a zone that does not count.
    if (BorderArea < GrzPodlLeastBorderArea) BorderArea = BorderLoopLength = BorderSpacing = EmptyReal;
    RequiredHeat = GainsShare = EmptyReal;
    Children.clear();
    StateFlags = 0;
    ObjectKind = TGrzPodl::Kind;
}

void TWGrzPodl::Store(TObjectStream16& s)
{
    TGrzPodl0::Store(s);
    StoreResultValues(s);
}

void TGrzPodl::CopyTo(std::vector<TLayer16*>* layers, TLayer16* refLayer, TGraphObject16*& copy)
{
    if (!copy) copy = new TGrzPodl(X, Y);
    // This copies the inherited part; the given data is copied by hand below. Calculated
    // temperatures, fluxes and loop lengths are not, so a newly made copy has them empty. The
    // construction goes over as its symbol, not as the pointer.
    TZCGrzObject::CopyTo(layers, refLayer, copy);
    auto* heater = dynamic_cast<TGrzPodl*>(copy);
    // A caller may pass in an object of another type, which then receives the inherited fields
    // only.
    if (!heater) return;
    heater->ConstructionSymbol = ConstructionSymbol;
    heater->GivenSpacing = GivenSpacing;
    heater->GivenBorderSpacing = GivenBorderSpacing;
    heater->TotalArea = TotalArea;
    heater->GivenBorderArea = GivenBorderArea;
    heater->SharePercent = SharePercent;
    heater->LoopDiameter = LoopDiameter;
    heater->RoomSymbol = RoomSymbol;
    heater->RoomBelowSymbol = RoomBelowSymbol;
    // A storey copy keeps the designer's cooling and every spare text the stream keeps.
    heater->DesignCooling = DesignCooling;
    heater->SpareTexts = SpareTexts;
}

TGrzPodlRzut::TGrzPodlRzut() { ObjectKind = Kind; }

TGrzPodlRzut::TGrzPodlRzut(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2) : TFillRectangleObject(X1, Y1, X2, Y2)
{
    ObjectKind = Kind;
    TextOffsetX = RoundInt(DX / 2.0);
    TextOffsetY = RoundInt(DY / 2.0);
}

void TGrzPodlRzut::Load(TObjectStream16& s)
{
    TFillRectangleObject::Load(s);
    LinkedId = ReadValue16<int32_t>(s);
    LeftBorderWidth = ReadValue16<int16_t>(s);
    RightBorderWidth = ReadValue16<int16_t>(s);
    TopBorderWidth = ReadValue16<int16_t>(s);
    BottomBorderWidth = ReadValue16<int16_t>(s);
    InletOffsetX = ReadValue16<int32_t>(s);
    InletOffsetY = ReadValue16<int32_t>(s);
    // Both offsets are replaced below but must still be read, or their bytes would be taken for
    // whatever follows in the stream.
    TextOffsetX = ReadValue16<int32_t>(s);
    TextOffsetY = ReadValue16<int32_t>(s);
    // The text block is centred again whatever the file held.
    TextOffsetX = RoundInt(DX / 2.0);
    TextOffsetY = RoundInt(DY / 2.0);
    TextBlockHeight = DY;
    TextBlockWidth = DX;
    UseCalculatedSpacing = 0;
    PlanBorderSpacing = 0.1;
    PlanSpacing = GrzPodlLoadedSpacing;
    BendRadius = 0.1;
    LinkedObject = nullptr;
    ObjectKind = Kind;
}

void TGrzPodlRzut::Store(TObjectStream16& s)
{
    LinkedId = LinkedObject ? LinkedObject->Id : -1;
    TFillRectangleObject::Store(s);
    WriteValue16<int32_t>(s, LinkedId);
    WriteValue16<int16_t>(s, LeftBorderWidth);
    WriteValue16<int16_t>(s, RightBorderWidth);
    WriteValue16<int16_t>(s, TopBorderWidth);
    WriteValue16<int16_t>(s, BottomBorderWidth);
    WriteValue16<int32_t>(s, InletOffsetX);
    WriteValue16<int32_t>(s, InletOffsetY);
    WriteValue16<int32_t>(s, TextOffsetX);
    WriteValue16<int32_t>(s, TextOffsetY);
}

void TGrzPodlRzut::CopyTo(std::vector<TLayer16*>* layers, TLayer16* refLayer, TGraphObject16*& copy)
{
    if (!copy) copy = new TGrzPodlRzut(X, Y, AddCoord16(X, DX), AddCoord16(Y, DY));
    TFillRectangleObject::CopyTo(layers, refLayer, copy);
    auto* area = dynamic_cast<TGrzPodlRzut*>(copy);
    if (!area) return;
    // LinkedId and the text offsets are left out: a new copy keeps -1 and the centred offsets from
    // its constructor.
    area->LeftBorderWidth = LeftBorderWidth;
    area->RightBorderWidth = RightBorderWidth;
    area->TopBorderWidth = TopBorderWidth;
    area->BottomBorderWidth = BottomBorderWidth;
    area->InletOffsetX = InletOffsetX;
    area->InletOffsetY = InletOffsetY;
    area->TextBlockWidth = TextBlockWidth;
    area->TextBlockHeight = TextBlockHeight;
}

void TGrzPodlRzut::ResolveLinks()
{
    TVectPicture16* picture = GetPicture();
    if (LinkedId < 0 || !picture) return;
    // Only a floor heater can be the area's partner; a damaged id links nothing.
    if (auto* heater = dynamic_cast<TGrzPodl*>(picture->FindObjectById(LinkedId))) {
        // The link comes first, because UpdateFromPlanArea takes its areas and loop lengths from
        // the linked plan area.
        SetLinkedObject(heater);
        heater->UpdateFromPlanArea();
    }
}

void TWGrzPodlRzut::Load(TObjectStream16& s)
{
    TGrzPodlRzut::Load(s);
    // The inherited Load has just cleared this to 0, so it can only be set afterwards.
    UseCalculatedSpacing = 1;
}

void TWGrzPodlRzut::ResolveLinks()
{
    TVectPicture16* picture = GetPicture();
    if (LinkedId == -1 || !picture) return;
    // The shared base is enough here, so a result heater is accepted too. UpdateFromPlanArea is
    // not called, which leaves the areas and lengths read from the results as they are.
    if (auto* heater = dynamic_cast<TGrzPodl0*>(picture->FindObjectById(LinkedId))) SetLinkedObject(heater);
}
