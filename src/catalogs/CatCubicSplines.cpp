#include "catalogs/CatCubicSplines.h"

#include "catalog/CustomCat.h"
#include "foundation/FileVerInfo.h"

namespace {

int gCatCubicSplinesInits = 0;
std::unique_ptr<TFileVerInfo> gCatCubicSplinesSignature;

}  // namespace

TDM_CatCubicSplines* DM_CatCubicSplines = nullptr;

TCatCubicSplineItem::TCatCubicSplineItem() : FCurve(std::make_unique<TCubicSplineInterpolationEngine>()) {}

TCatCubicSplineItem::TCatCubicSplineItem(TObjectStream& S)
    : TSDPPicBloCatItem(S), FCurve(std::make_unique<TCubicSplineInterpolationEngine>(S))
{
}

TCatCubicSplineItem::~TCatCubicSplineItem() = default;

void TCatCubicSplineItem::Store(TObjectStream& S)
{
    TSDPPicBloCatItem::Store(S);
    FCurve->Store(S);
}

void TCatCubicSplineItem::GetCopy(TStreamableObject*& Target) const
{
    if (!Target) Target = new TCatCubicSplineItem;
    auto* t = dynamic_cast<TCatCubicSplineItem*>(Target);
    if (!t) throw EObjectStream("Class mismatch.");
    TSDPPicBloCatItem::GetCopy(Target);
    TStreamableObject* curve = t->FCurve.get();
    FCurve->GetCopy(curve);
}

bool TCatCubicSplineItem::IsEmpty() const { return TSDPPicBloCatItem::IsEmpty() && FCurve->IsEmpty(); }

TDM_CatCubicSplines::TDM_CatCubicSplines(TComponent* AOwner) : TDM_CustomDatCat(AOwner)
{
    if (!CubicSplinesFileVerInfo()) InitCatCubicSplinesUnit();
    SetName("DM_CatCubicSplines");
    FileName = "Katalog_Krzywych_Sklejanych.spl";
    Cat->Caption = "Katalog krzywych sklejanych";
    Cat->DefaultExt = "spl";
    Cat->Filter = "Wszystkie pliki (*.*)|*.*|Krzywe sklejane (*.spl)|*.spl";
    Cat->NewItemClass = [] { return static_cast<TCatItem*>(new TCatCubicSplineItem); };
    DataModuleCreate();
    if (!DM_CatCubicSplines) DM_CatCubicSplines = this;
}

TDM_CatCubicSplines::~TDM_CatCubicSplines()
{
    if (DM_CatCubicSplines == this) DM_CatCubicSplines = nullptr;
}

TFileVerInfo* TDM_CatCubicSplines::GetFileVerInfo() { return CubicSplinesFileVerInfo(); }

void InitCatCubicSplinesUnit()
{
    if (gCatCubicSplinesInits++ > 0) return;
    RegisterStreamClass<TCatCubicSplineItem>();
    gCatCubicSplinesSignature = std::make_unique<TFileVerInfo>(true, "VORCDSPL1.61", "VORCDSPL1.60");
}

void DoneCatCubicSplinesUnit()
{
    if (gCatCubicSplinesInits == 0 || --gCatCubicSplinesInits > 0) return;
    gCatCubicSplinesSignature.reset();
}

TFileVerInfo* CubicSplinesFileVerInfo() { return gCatCubicSplinesSignature.get(); }
