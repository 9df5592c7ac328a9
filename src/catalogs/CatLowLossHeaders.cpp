/*
 * Provides the catalog items for low loss headers and heat buffers, picks a size for them and
 * computes the buffer volume and power. Both items share the same helpers for checking a size
 * text, reading rows and choosing one, and differ in the value compared: Vmax for headers, V for
 * buffers. A size is taken by name if the text names a row, otherwise by the required value. The
 * sizing function returns two results through its references and leaves further ones in global
 * variables, so these must be read before the next call.
 */
#include "catalogs/CatLowLossHeaders.h"

#include <algorithm>

#include "catalogs/DMCatLowLossHeaders.h"
#include "foundation/FileVerInfo.h"
#include "foundation/HeatCarrier.h"
#include "foundation/ObjStream.h"
#include "platform/rtl/StrTables.h"
#include "platform/rtl/SysUtils.h"

namespace {

constexpr uint32_t kAutoChoiceText = 3057;

// Blank text and the automatic choice are valid without a matching row, since the row is then
// found by value.
bool ValidSizeText(const TCatMultiSize2ConnItemCommon& Item, const std::string& Text)
{
    return Trim(Text).empty() || IsAutoChoiceText(Text) || Item.FindSize(Text);
}

// The named row; else the first row whose size value reaches 0.99 of the value; else the last.
template <class TRow>
TRow* SelectSizeRow(const TCatMultiSize2ConnItemCommon& Item, const std::string& Text, double Value,
                    double TRow::*SizeValue)
{
    // A text that names no row is no error here; the search goes on by value.
    if (!Text.empty())
        if (auto* named = dynamic_cast<TRow*>(Item.FindSize(Text))) return named;
    const int32_t count = Item.GetItemSizesCount();
    // The only case that gives null, so callers have to expect it for an item without sizes.
    if (count == 0) return nullptr;
    for (int32_t i = 0; i < count; ++i) {
        // The one percent margin keeps a row that is just short of the value. With rows 2, 4 and 6
        // a value of 4.03 needs 3.9897 and takes 4, while 4.1 needs 4.059 and takes 6. The first
        // hit wins, so the rows must ascend for it to be the smallest that fits.
        auto* row = static_cast<TRow*>(Item.GetItemSize(i));
        // The empty real as the value lies below every row that has a size value.
        if (row->*SizeValue >= 0.99 * Value) return row;
    }
    // No row is large enough, so the last one is returned although it lies below the value.
    return static_cast<TRow*>(Item.GetItemSize(count - 1));
}

// Gives the base constructor a function that makes rows of the right type while it reads the
// stream.
template <class TRow>
std::unique_ptr<TItemSize2DnConnDataCommon> ReadSizeRow(TObjectStream& S)
{
    return std::make_unique<TRow>(S);
}

}  // namespace

std::string AutoChoiceText() { return LoadStr(kAutoChoiceText); }

// Both sides are put in upper case, so the letter case of an entered text does not matter.
bool IsAutoChoiceText(const std::string& Text) { return AnsiUpperCase(Text) == AnsiUpperCase(AutoChoiceText()); }

// ---------------------------------------------------------------------------------------------
// size rows

TLowLossHeaderItemSize::TLowLossHeaderItemSize(TObjectStream& S) : TItemSize2DnConnDataCommon(S), Vmax(S.ReadDouble())
{
}

void TLowLossHeaderItemSize::Store(TObjectStream& S)
{
    TItemSize2DnConnDataCommon::Store(S);
    S.WriteDouble(Vmax);
}

void TLowLossHeaderItemSize::GetCopy(TStreamableObject*& Target) const
{
    if (!Target) Target = new TLowLossHeaderItemSize;
    TItemSize2DnConnDataCommon::GetCopy(Target);
    auto& t = static_cast<TLowLossHeaderItemSize&>(*Target);
    t.Vmax = Vmax;
    // V is passed on in memory only; Store and the reading constructor of this class handle just
    // Vmax.
    t.V = V;
}

bool TLowLossHeaderItemSize::IsEmpty() const { return TItemSize2DnConnDataCommon::IsEmpty() && Vmax == EmptyReal; }

THeatBufferItemSize::THeatBufferItemSize(TObjectStream& S) : TItemSize2DnConnDataCommon(S), V(S.ReadDouble()) {}

void THeatBufferItemSize::Store(TObjectStream& S)
{
    TItemSize2DnConnDataCommon::Store(S);
    S.WriteDouble(V);
}

void THeatBufferItemSize::GetCopy(TStreamableObject*& Target) const
{
    if (!Target) Target = new THeatBufferItemSize;
    TItemSize2DnConnDataCommon::GetCopy(Target);
    static_cast<THeatBufferItemSize&>(*Target).V = V;
}

bool THeatBufferItemSize::IsEmpty() const { return TItemSize2DnConnDataCommon::IsEmpty() && V == EmptyReal; }

// ---------------------------------------------------------------------------------------------
// items

TCatLowLossHeaderItem::TCatLowLossHeaderItem(TObjectStream& S)
    : TCatMultiSize2ConnItemCommon(S, &ReadSizeRow<TLowLossHeaderItemSize>)
{
}

void TCatLowLossHeaderItem::GetCopy(TStreamableObject*& Target) const
{
    if (!Target) Target = new TCatLowLossHeaderItem;
    TCatMultiSize2ConnItemCommon::GetCopy(Target);
}

std::unique_ptr<TItemSize2DnConnDataCommon> TCatLowLossHeaderItem::NewItemSize() const
{
    return std::make_unique<TLowLossHeaderItemSize>();
}

TLowLossHeaderItemSize* TCatLowLossHeaderItem::GetHeaderSize(int32_t Index) const
{
    return static_cast<TLowLossHeaderItemSize*>(GetItemSize(Index));
}

bool TCatLowLossHeaderItem::IsValidSize(const std::string& Text) const { return ValidSizeText(*this, Text); }

TLowLossHeaderItemSize* TCatLowLossHeaderItem::SelectSize(const std::string& Text, double Value) const
{
    return SelectSizeRow(*this, Text, Value, &TLowLossHeaderItemSize::Vmax);
}

void TCatLowLossHeaderItem::ShowSizePullDown(TControl* Control, const std::string& Text, int X, int Y,
                                             const TSetTextEvent& OnSetText) const
{
    // Without the data module the call does nothing, so OnSetText is not reached through it.
    if (DM_CatLowLossHeaders) DM_CatLowLossHeaders->ShowSizePullDown(this, Control, Text, X, Y, OnSetText);
}

TCatHeatBufferItem::TCatHeatBufferItem(TObjectStream& S)
    : TCatMultiSize2ConnItemCommon(S, &ReadSizeRow<THeatBufferItemSize>)
{
}

void TCatHeatBufferItem::GetCopy(TStreamableObject*& Target) const
{
    if (!Target) Target = new TCatHeatBufferItem;
    TCatMultiSize2ConnItemCommon::GetCopy(Target);
}

std::unique_ptr<TItemSize2DnConnDataCommon> TCatHeatBufferItem::NewItemSize() const
{
    return std::make_unique<THeatBufferItemSize>();
}

THeatBufferItemSize* TCatHeatBufferItem::GetBufferSize(int32_t Index) const
{
    return static_cast<THeatBufferItemSize*>(GetItemSize(Index));
}

bool TCatHeatBufferItem::IsValidSize(const std::string& Text) const { return ValidSizeText(*this, Text); }

THeatBufferItemSize* TCatHeatBufferItem::SelectSize(const std::string& Text, double Value) const
{
    return SelectSizeRow(*this, Text, Value, &THeatBufferItemSize::V);
}

void TCatHeatBufferItem::ShowSizePullDown(TControl* Control, const std::string& Text, int X, int Y,
                                          const TSetTextEvent& OnSetText) const
{
    if (DM_CatHeatBuffers) DM_CatHeatBuffers->ShowSizePullDown(this, Control, Text, X, Y, OnSetText);
}

// ---------------------------------------------------------------------------------------------
// buffer sizing

uint8_t HeatBufferSizingLimited = 0;
// Set only for system 17; any other system leaves the result of the earlier call in place.
double HeatBufferSizingValue = 0;

// Takes density and specific heat at the mean of In6 and In7, then follows one of two separate
// methods. System 17 derives a time from the ratio of In3 to In2 and sizes the volume from it; any
// other system works with fixed times and uses only In3, In6, In7 and In9.
void HeatBufferSizing(int32_t System, double In1, double In2, double In3, double In4, double /*In5*/, double In6,
                      double In7, double In8, double In9, double In10, double& Volume, double& Power)
{
    // A negative In8 counts as 0, otherwise subtracting it would enlarge the volume.
    In8 = std::max(0.0, In8);
    HeatBufferSizingLimited = 0;
    const double tm = (In6 + In7) / 2;
    const double rho = HeatCarrierDensity(tm);
    const double c = HeatCarrierSpecificHeat(tm);
    if (System == 17) {
        // An In2 of zero or less would spoil the division, so a large ratio stands in and leads to
        // the longest time.
        const double r = In2 > 0 ? In3 / In2 : 100000;
        // The time rises in a straight line from 600 at a ratio of 1 to 1800 at 7, without a jump
        // at either end. A ratio of 4 gives 60 * (40 / 3 + 20 / 3) = 1200.
        const double t = r >= 7 ? 1800 : r > 1 ? 60 * (10.0 / 3 * r + 20.0 / 3) : 600;
        Volume = std::max(0.0, 1.5 * (In4 * t / rho - In8));
        const double dt = In6 - In7;
        if (In10 == EmptyReal) {
            // Without a limit in In10 the power is what heats the whole volume by dt within t,
            // less In2 and not below 0.
            Power = std::max(0.0, Volume * c * dt * rho / t - In2);
            HeatBufferSizingValue = 0;
        } else if (0.8 * Volume > In10) {
            // The limit counts as too small once it falls below 80 % of the volume. For a volume
            // of 1.0, an In10 of 0.7 takes this branch, while 0.9 goes to the next one and is used
            // in place of the volume. Volume itself is returned uncut in both cases.
            Power = std::max(0.0, In1 - In2);
            // Kept without the floor at 0, so it can be negative while Power is 0.
            HeatBufferSizingValue = In1 - In2;
            HeatBufferSizingLimited = 1;
        } else {
            HeatBufferSizingValue = std::min(Volume, In10) * c * dt * rho / t;
            Power = std::max(0.0, HeatBufferSizingValue - In2);
        }
        return;
    }
    constexpr double loadTime = 600, runTime = 300, pauseTime = 180;
    const double e = runTime * In3;
    // The divisor is 600 + 300 - 180 = 720. For In3 = 12 this makes e = 3600 and Power = 5.
    Power = loadTime + runTime - pauseTime > 0 ? e / (loadTime + runTime - pauseTime) : EmptyReal;
    // Power covers part of e during the 120 left of the run time after the pause. In the same
    // example 3600 - 120 * 5 = 3000 remains to be held by the volume, from which In9 is then taken
    // off.
    Volume = (e - (runTime - pauseTime) * Power) / (rho * c * 10) - In9;
}

namespace {
std::unique_ptr<TFileVerInfo> gHeadersSignature;
std::unique_ptr<TFileVerInfo> gBuffersSignature;
}  // namespace

void InitCatLowLossHeadersUnit()
{
    RegisterStreamClass<TCatLowLossHeaderItem>();
    RegisterStreamClass<TCatHeatBufferItem>();
    // Each signature is made only if absent, so repeated start-ups keep pointers already handed
    // out valid.
    if (!gHeadersSignature) gHeadersSignature = std::make_unique<TFileVerInfo>(true, "TDQCDLLH1.61", "TDQCDLLH1.60");
    if (!gBuffersSignature) gBuffersSignature = std::make_unique<TFileVerInfo>(true, "TDQCDHBU1.61", "TDQCDHBU1.60");
}

void DoneCatLowLossHeadersUnit()
{
    // Not counted: one shut-down frees both signatures however many start-ups came before, and the
    // two functions below then return null.
    gHeadersSignature.reset();
    gBuffersSignature.reset();
}

TFileVerInfo* LowLossHeadersFileVerInfo() { return gHeadersSignature.get(); }
TFileVerInfo* HeatBuffersFileVerInfo() { return gBuffersSignature.get(); }
