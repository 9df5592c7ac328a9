#pragma once
// The catalog of named curves: each item is a cubic spline through its points with a symbol and
// a description; the flat stations take their curves from it by symbol.
#include <cstdint>
#include <memory>
#include <string>

#include "catalog/CatItemFormBases.h"
#include "catalog/CatItemKinds.h"
#include "catalog/DMCustomDatCat.h"
#include "catalogs/NRSplineInterpolation.h"

class TDM_DatXYSplinePoints;
class TF_DatXYSplinePoints;
class TLabel;
class TPanel;
class TTab;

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
    void ReleaseItems(bool RefreshLookUps) override;

    // The chosen curve's points go to the points table and chart, where edits rebuild it.
    void CurveItemSelChange(TObject* Sender, TCatItem* NewItem, bool GetDataFromItem);

    // The points module of the curve on show, made and freed with this module.
    TDM_DatXYSplinePoints* DM_DatXYSplinePoints = nullptr;

protected:
    TCustomCatItemForm0* CreateItemForm(TCatItem* Item, TComponent* Owner, TCustomCatItemForm0* Old,
                                        TCatDisplayMode Mode) override;
};

// The item form of a curve: symbol, description, producer, the status boxes, the points table
// and the chart of the points and the curve.
class TF_CatCubicSplineItem : public TF_CustomSDPCatItem {
public:
    TF_CatCubicSplineItem(TComponent* AOwner, TDM_CatCubicSplines* Module);

    TLabel* L_Points = nullptr;
    TTab* Tab1 = nullptr;
    TPanel* P_DatXYSplinePoints = nullptr;
    TF_DatXYSplinePoints* ChartForm = nullptr;
};

// The program-wide module; nil while none exists.
extern TDM_CatCubicSplines* DM_CatCubicSplines;

// Registers the curve item for streaming and makes the catalog's file signatures.
void InitCatCubicSplinesUnit();
void DoneCatCubicSplinesUnit();
TFileVerInfo* CubicSplinesFileVerInfo();
