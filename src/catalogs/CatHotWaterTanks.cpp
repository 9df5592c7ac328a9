/*
 * Stores, copies and evaluates the size rows of hot-water tanks and ties them to the catalog item
 * that holds them. The fifteen values of a row are handled through one table of member pointers,
 * which the reading, storing, copying and empty test walk in the same order after the base class
 * has done its part. The item supplies its row type to the common multi-size base, both when
 * loading from a stream and when a new row is needed.
 */
#include "catalogs/CatHotWaterTanks.h"

#include <cmath>

#include "foundation/FileVerInfo.h"
#include "foundation/ObjStream.h"

namespace {

// An entered value wins over the computed one. Dividing kPa by 100 gives bar, so a flow of 2 m3/h
// at 25 kPa gives 2 / sqrt(0.25) = 4.
double CoilKv(double Entered, double Flow, double PressureDrop)
{
    if (Entered != EmptyReal || Flow == EmptyReal || PressureDrop == EmptyReal) return Entered;
    return Flow / std::sqrt(PressureDrop / 100);
}

// The fifteen values in their stored order.
using TTankValue = double THotWaterTankItemSize::*;
// This order is the file layout: moving an entry makes stored rows read into the wrong fields. A
// value left out of the table is neither stored nor copied, nor seen by the empty test.
constexpr TTankValue kTankValues[] = {
    &THotWaterTankItemSize::V,           &THotWaterTankItemSize::F,          &THotWaterTankItemSize::FAdd,
    &THotWaterTankItemSize::Vcoil,       &THotWaterTankItemSize::VcoilAdd,   &THotWaterTankItemSize::Vncoil,
    &THotWaterTankItemSize::dPncoil,     &THotWaterTankItemSize::D_Kvcoil,   &THotWaterTankItemSize::VncoilAdd,
    &THotWaterTankItemSize::dPncoilAdd,  &THotWaterTankItemSize::D_KvcoilAdd, &THotWaterTankItemSize::NL,
    &THotWaterTankItemSize::NLAdd,       &THotWaterTankItemSize::Vlh,        &THotWaterTankItemSize::VlhAdd,
};

}  // namespace

THotWaterTankItemSize::THotWaterTankItemSize(TObjectStream& S) : TItemSize2DnConnDataCommon(S)
{
    for (TTankValue v : kTankValues) this->*v = S.ReadDouble();
}

void THotWaterTankItemSize::Store(TObjectStream& S)
{
    TItemSize2DnConnDataCommon::Store(S);
    for (TTankValue v : kTankValues) S.WriteDouble(this->*v);
}

void THotWaterTankItemSize::GetCopy(TStreamableObject*& Target) const
{
    if (!Target) Target = new THotWaterTankItemSize;
    TItemSize2DnConnDataCommon::GetCopy(Target);
    auto& t = static_cast<THotWaterTankItemSize&>(*Target);
    for (TTankValue v : kTankValues) t.*v = this->*v;
}

bool THotWaterTankItemSize::IsEmpty() const
{
    if (!TItemSize2DnConnDataCommon::IsEmpty()) return false;
    for (TTankValue v : kTankValues)
        if (this->*v != EmptyReal) return false;
    return true;
}

double THotWaterTankItemSize::GetKvcoil() const { return CoilKv(D_Kvcoil, Vncoil, dPncoil); }

double THotWaterTankItemSize::GetKvcoilAdd() const { return CoilKv(D_KvcoilAdd, VncoilAdd, dPncoilAdd); }

TCatHotWaterTankItem::TCatHotWaterTankItem(TObjectStream& S)
    : TCatMultiSize2ConnItemCommon(S, [](TObjectStream& In) -> std::unique_ptr<TItemSize2DnConnDataCommon> {
          // The base constructor is given this function to make rows while it reads, since a
          // virtual NewItemSize of this class could not be reached at that point.
          return std::make_unique<THotWaterTankItemSize>(In);
      })
{
}

void TCatHotWaterTankItem::GetCopy(TStreamableObject*& Target) const
{
    if (!Target) Target = new TCatHotWaterTankItem;
    TCatMultiSize2ConnItemCommon::GetCopy(Target);
}

std::unique_ptr<TItemSize2DnConnDataCommon> TCatHotWaterTankItem::NewItemSize() const
{
    return std::make_unique<THotWaterTankItemSize>();
}

THotWaterTankItemSize* TCatHotWaterTankItem::GetTankSize(int32_t Index) const
{
    // The cast is unchecked and relies on the rows having been made by NewItemSize or the stream
    // reader above.
    return static_cast<THotWaterTankItemSize*>(GetItemSize(Index));
}

namespace {
std::unique_ptr<TFileVerInfo> gTanksSignature;
}  // namespace

void InitCatHotWaterTanksUnit()
{
    RegisterStreamClass<TCatHotWaterTankItem>();
    // Start-ups are not counted here: a repeated one keeps the existing signature, and a single
    // shut-down frees it.
    if (!gTanksSignature) gTanksSignature = std::make_unique<TFileVerInfo>(true, "TDQCDHWT1.61", "TDQCDHWT1.60");
}

void DoneCatHotWaterTanksUnit() { gTanksSignature.reset(); }

TFileVerInfo* HotWaterTanksFileVerInfo() { return gTanksSignature.get(); }
