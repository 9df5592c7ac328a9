#pragma once
// The catalog of named curves: each item is a cubic spline through its points with a symbol and
// a description; the flat stations take their curves from it by symbol.
#include <cstdint>
#include <memory>
#include <string>

#include "catalog/CatItemKinds.h"
#include "catalog/DMCustomDatCat.h"
#include "catalogs/NRSplineInterpolation.h"

class TCatCubicSplineItem : public TSDPPicBloCatItem {
public:
    TCatCubicSplineItem();
    // The base record, then the curve's record; the curve is computed on reading.
    explicit TCatCubicSplineItem(TObjectStream& S);
    ~TCatCubicSplineItem() override;
    static int32_t GetRegistrationCode() { return 871; }
    int32_t RegistrationCode() const override { return GetRegistrationCode(); }
    void Store(TObjectStream& S) override;
    void GetCopy(TStreamableObject*& Target) const override;
    // Never: its curve is always kept.
    bool IsEmpty() const override;

    TCubicSplineInterpolationEngine& Curve() const { return *FCurve; }

private:
    std::unique_ptr<TCubicSplineInterpolationEngine> FCurve;
};

class TDM_CatCubicSplines : public TDM_CustomDatCat {
public:
    // Settings of the catalog; becomes DM_CatCubicSplines while it lives.
    explicit TDM_CatCubicSplines(TComponent* AOwner);
    ~TDM_CatCubicSplines() override;
    TFileVerInfo* GetFileVerInfo() override;
    int32_t GetClipboardFormatCode() override { return 10080; }
};

// The program-wide module; nil while none exists.
extern TDM_CatCubicSplines* DM_CatCubicSplines;

// Registers the curve item for streaming and makes the catalog's file signatures.
void InitCatCubicSplinesUnit();
void DoneCatCubicSplinesUnit();
TFileVerInfo* CubicSplinesFileVerInfo();
