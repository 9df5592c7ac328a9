/*
 * Reads and writes the material records of the catalogs and works out the thermal resistance of a
 * layer. Each Load takes the common header through TMatItem and then its own fields in exactly the
 * order Store writes them, so the two must change together. Missing quantities are held as
 * EmptyReal, which has to be tested for before any arithmetic. Homogeneous materials divide
 * thickness by lambda, inhomogeneous ones return a stored resistance, and air layers use the
 * tables in AirLayerResistance, except the well ventilated one with its constant.
 */
#include "catalog16/KatMat.h"

#include <array>

#include "foundation/EmptyValues.h"
#include "foundation/HvFileStream.h"
#include "foundation/StreamValues16.h"
#include "foundation/TypedItems16.h"
#include "foundation/Utils16.h"
#include "platform/rtl/RtlMath.h"
#include "platform/rtl/StrTables.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Utf8.h"

namespace {

// Version indexes above this one are project files of version 3.00 with the older header.
constexpr uint8_t KatMatLastStandardHeader = 5;
constexpr size_t KatMatSymbolLength = 10;

// With no version table set, the index is 0, which selects the standard header.
uint8_t KatMatReadIndex() { return CurrentFileVersionTable16 ? CurrentFileVersionTable16->VersionIndex : 0; }

std::string KatMatPad(const std::string& text, int width) { return StrPadRight(text, width); }

}  // namespace

// --- TMatItem

void TMatItem::Load(TObjectStream16& s)
{
    if (KatMatReadIndex() <= KatMatLastStandardHeader) {
        TSOPKatItem::Load(s);
        return;
    }
    // This header brings no type code, so 0 is set; TMatWP::Load puts its own code back
    // afterwards.
    SetStoredTypeCode(0);
    FSymbol = ReadKatSymbol16(s);
    FDescription = s.ReadStr();
    // Read only to move past the byte; without it the producer and every later field would be read
    // one byte off.
    ReadValue16<uint8_t>(s);
    FProducer = ApplyProducerMarker(s.ReadStr(), 20);
}

// The base answers are all empty: a class without such a value, as TMatR is for lambda and
// density, simply doesn't override them.
double TMatItem::GetLambda(uint8_t) const { return EmptyReal; }

double TMatItem::GetDensity() const { return EmptyReal; }

double TMatItem::GetResistance(uint8_t, uint8_t, double, int32_t, int32_t) const { return EmptyReal; }

void TMatItem::CutSymbol()
{
    FSymbol = Utf8Left(FSymbol, KatMatSymbolLength);
    // Predefined must already be read from the record at this point. Predefined items keep the
    // symbol as cut, the others pass it through SetSymbol.
    if (!Predefined) SetSymbol(FSymbol);
}

// --- TMatLam

TMatLam::TMatLam() : LamNormal(EmptyReal), LamHumid(EmptyReal), Density(EmptyReal), Thickness(EmptyReal) {}

void TMatLam::Load(TObjectStream16& s)
{
    TMatItem::Load(s);
    Predefined = ReadValue16<uint8_t>(s);
    LamNormal = ReadReal48Value16(s);
    LamHumid = ReadReal48Value16(s);
    Density = ReadReal48Value16(s);
    Thickness = ReadReal48Value16(s);
    Reserved = ReadValue16<int16_t>(s);
    // Comes after Predefined has been read, since the treatment of the symbol depends on it.
    CutSymbol();
}

void TMatLam::Store(TObjectStream16& s)
{
    TSOPKatItem::Store(s);
    WriteValue16<uint8_t>(s, Predefined);
    WriteReal48Value16(s, LamNormal);
    WriteReal48Value16(s, LamHumid);
    WriteReal48Value16(s, Density);
    WriteReal48Value16(s, Thickness);
    // The reserved number is written back as it was read, so a load and store leaves it unchanged.
    WriteValue16<int16_t>(s, Reserved);
}

double TMatLam::GetLambda(uint8_t Condition) const
{
    if (Condition == MatConditionNormal) return LamNormal;
    if (Condition == MatConditionHumid) return LamHumid;
    // Any other condition code, MatConditionNone included, has no lambda.
    return EmptyReal;
}

double TMatLam::GetThickness(double LayerThickness) const
{
    return Thickness != EmptyReal ? Thickness : LayerThickness;
}

double TMatLam::GetResistance(uint8_t, uint8_t Condition, double d, int32_t, int32_t) const
{
    if (d == EmptyReal || Condition == MatConditionNone) return EmptyReal;
    // A material without lambda for the condition has no resistance, rather than d over the
    // empty value.
    const double lambda = GetLambda(Condition);
    // Zero is refused together with the empty value, so the division below can't run into it.
    if (lambda == EmptyReal || lambda == 0) return EmptyReal;
    // For example, 0.12 m at a lambda of 0.04 gives 3 m2 K/W.
    return d / lambda;
}

std::string TMatLam::GetListText() const
{
    // An empty density becomes five blanks, the width asked for a real one, so the list columns
    // stay aligned.
    const std::string density = Density == EmptyReal ? std::string(5, ' ') : IntToStrWidth(
        RoundInt(Density), 5);
    return KatMatPad(FSymbol, 12) + KatMatPad(FDescription, 40) + " " + FloatToStrFit(5, LamNormal) + "  " +
           FloatToStrFit(5, LamHumid) + " " + density;
}

void TMatLam::CopyTo(std::unique_ptr<TMatLam>& Target) const
{
    // Frees whatever Target held before, so Target must not own the object being copied. Only the
    // fields assigned below reach the copy; a new field needs a line here as well as in Load and
    // Store.
    Target = std::make_unique<TMatLam>();
    Target->SetSymbol(FSymbol);
    Target->FDescription = FDescription;
    Target->FProducer = FProducer;
    Target->Predefined = Predefined;
    Target->LamNormal = LamNormal;
    Target->LamHumid = LamHumid;
    Target->Density = Density;
    Target->Thickness = Thickness;
    Target->Reserved = Reserved;
}

// --- TMatR

TMatR::TMatR() : RNormal(EmptyReal), RHumid(EmptyReal), Thickness(EmptyReal) {}

void TMatR::Load(TObjectStream16& s)
{
    TMatItem::Load(s);
    Predefined = ReadValue16<uint8_t>(s);
    RNormal = ReadReal48Value16(s);
    RHumid = ReadReal48Value16(s);
    Thickness = ReadReal48Value16(s);
    Reserved = ReadValue16<int16_t>(s);
    CutSymbol();
}

void TMatR::Store(TObjectStream16& s)
{
    TSOPKatItem::Store(s);
    WriteValue16<uint8_t>(s, Predefined);
    WriteReal48Value16(s, RNormal);
    WriteReal48Value16(s, RHumid);
    WriteReal48Value16(s, Thickness);
    WriteValue16<int16_t>(s, Reserved);
}

double TMatR::GetResistance(uint8_t, uint8_t Condition, double, int32_t, int32_t) const
{
    // The resistance belongs to the structure as a whole, so the layer's thickness and direction
    // play no part.
    if (Condition == MatConditionNormal) return RNormal;
    if (Condition == MatConditionHumid) return RHumid;
    return EmptyReal;
}

std::string TMatR::GetListText() const
{
    return KatMatPad(FSymbol, 12) + KatMatPad(FDescription, 40) + " " + FloatToStrFit(5, RNormal) + "   " +
           FloatToStrFit(5, RHumid);
}

void TMatR::CopyTo(std::unique_ptr<TMatR>& Target) const
{
    Target = std::make_unique<TMatR>();
    Target->SetSymbol(FSymbol);
    Target->FDescription = FDescription;
    Target->FProducer = FProducer;
    Target->Predefined = Predefined;
    Target->RNormal = RNormal;
    Target->RHumid = RHumid;
    Target->Thickness = Thickness;
    Target->Reserved = Reserved;
}

// --- air layers

TMatWP::TMatWP() : TMatWP(51015, 51016, 19) {}

TMatWP::TMatWP(int SymbolMsg, int DescriptionMsg, uint16_t Type)
{
    // Marked predefined from the start; symbol and description come from the string resources
    // under the given numbers.
    Predefined = 1;
    TypeCode = Type;
    SetSymbol(Trim(LoadStr(static_cast<uint32_t>(SymbolMsg))));
    FDescription = LoadStr(static_cast<uint32_t>(DescriptionMsg));
}

void TMatWP::Load(TObjectStream16& s)
{
    // The constructor's type code tells the three air layers apart, and loading the header can
    // overwrite it (the older form sets 0), so it is saved and put back.
    const uint16_t type = TypeCode;
    TMatItem::Load(s);
    // The record holds the header only: an air layer read back is not marked predefined.
    Predefined = 0;
    SetStoredTypeCode(type);
}

double TMatWP::GetResistance(uint8_t Direction, uint8_t, double d, int32_t, int32_t) const
{
    return AirLayerResistance(Direction, d);
}

std::string TMatWP::GetListText() const { return KatMatPad(FSymbol, 12) + KatMatPad(FDescription, 40); }

TMatSWWP::TMatSWWP() : TMatWP(51017, 51018, 20) {}

double TMatSWWP::GetResistance(uint8_t Direction, uint8_t Condition, double d, int32_t Value1,
                               int32_t Value2) const
{
    // Answered before the halving, which would turn the empty mark into an ordinary number.
    if (d == EmptyReal) return EmptyReal;
    // A horizontal layer of 0.025 m has 0.18 unventilated, so 0.09 here.
    return 0.5 * TMatWP::GetResistance(Direction, Condition, d, Value1, Value2);
}

TMatDWWP::TMatDWWP() : TMatWP(51019, 51020, 21) {}

double AirLayerResistance(uint8_t Direction, double d)
{
    if (d == EmptyReal) return EmptyReal;
    // The rows below run parallel to these thicknesses: at 0.01 m all three give 0.15, while at
    // 0.025 m downward gives 0.19 and horizontal 0.18.
    static constexpr std::array<double, 9> thickness{0, 0.005, 0.007, 0.01, 0.015, 0.025, 0.05, 0.1, 0.3};
    // Only the first five entries are given and the language fills the rest with zeros. The count
    // of 5 passed below keeps those zeros out of the look-up, so it must grow with the row; the
    // same holds for the 6 of the horizontal row.
    static constexpr std::array<double, 9> upward{0, 0.11, 0.13, 0.15, 0.16};
    static constexpr std::array<double, 9> downward{0, 0.11, 0.13, 0.15, 0.17, 0.19, 0.21, 0.22, 0.23};
    static constexpr std::array<double, 9> horizontal{0, 0.11, 0.13, 0.15, 0.17, 0.18};
    // A direction code outside the three groups gives an empty resistance rather than a guess.
    switch (Direction) {
    case 4: case 8: case 10: case 11: case 12: return TableInterpolate16(thickness, upward, 5, d);
    case 5: case 6: case 7: case 9: return TableInterpolate16(thickness, downward, 9, d);
    case 13: case 14: case 15: return TableInterpolate16(thickness, horizontal, 6, d);
    default: return EmptyReal;
    }
}

// Asks for the common base TMatItem, not TMatLam, so the other material classes are accepted from
// the file too.
std::unique_ptr<TStreamableObject16> TKatMatLam::ReadItem(TObjectStream16& s) { return GetItemOf16<TMatItem>(s); }

std::unique_ptr<TStreamableObject16> TKaTMatR::ReadItem(TObjectStream16& s) { return GetItemOf16<TMatItem>(s); }

// Lists the concrete classes only; a new material class that is to be read from a stream needs its
// line here.
void RegisterMaterialClasses()
{
    RegisterStreamClass16(StreamClass16<TMatLam>());
    RegisterStreamClass16(StreamClass16<TMatR>());
    RegisterStreamClass16(StreamClass16<TMatWP>());
    RegisterStreamClass16(StreamClass16<TMatSWWP>());
    RegisterStreamClass16(StreamClass16<TMatDWWP>());
}
