#pragma once
// The catalog of named curves: each item is a cubic spline through its points with a symbol and
// a description; the flat stations take their curves from it by symbol.
#include <cstdint>
#include <memory>
#include <string>

#include "catalog/CatItemFormBases.h"
#include "datafw/CatItemKinds.h"
#include "catalog/DMCustomDatCat.h"
#include "catalogs/DMCatFlatStations.h"
#include "catalogs/NRSplineInterpolation.h"

class TDM_DatXYSplinePoints;
class TF_DatXYSplinePoints;
class TLabel;
class TPanel;
class TTab;

// The item serves as a simultaneity curve of the flat stations.
class TCatCubicSplineItem : public TSDPPicBloCatItem, public TSimultaneityCurve {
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
    double FirstX() const override { return FCurve->MinX; }
    double LastX() const override { return FCurve->MaxX; }
    double Value(double x) const override { return FCurve->Evaluate(x); }

private:
    std::unique_ptr<TCubicSplineInterpolationEngine> FCurve;
};

class TCatLookUp;
class TLookUp;
class TSubLookUp;

class TDM_CatCubicSplines : public TDM_CustomDatCat {
public:
    // Settings of the catalog; becomes DM_CatCubicSplines while it lives.
    explicit TDM_CatCubicSplines(TComponent* AOwner);
    ~TDM_CatCubicSplines() override;
    TFileVerInfo* GetFileVerInfo() override;
    int32_t GetClipboardFormatCode() override { return 10080; }
    void ReleaseItems(bool RefreshLookUps) override;
    // Loading hands the curves to the flat-station catalog (see AttachCurves).
    void LoadCatalogs(uint8_t SortMode, bool WithDocuments, bool WithBlocks, bool WithPictures) override;
    void LoadFullCatalog(uint8_t SortMode, bool WithDocuments, bool WithBlocks, bool WithPictures) override;

    // Makes this catalog the one the flat stations take their simultaneity curves from and has
    // them attach the curves anew (a missing one is reported there). A curve without a computed
    // spline counts as missing.
    void AttachCurves();
    // The computed curve of that symbol; none without one.
    TCatCubicSplineItem* FindCurve(const std::string& Symbol);

    // The chosen curve's points go to the points table and chart, where edits rebuild it.
    void CurveItemSelChange(TObject* Sender, TCatItem* NewItem, bool GetDataFromItem);

    // The points module of the curve on show, made and freed with this module.
    TDM_DatXYSplinePoints* DM_DatXYSplinePoints = nullptr;
    // The curves' types (none listed), the standard ones among them, and the index catalog's
    // curves of those types.
    TLookUp* LUp_Types = nullptr;
    TSubLookUp* SLUp_Standard = nullptr;
    TCatLookUp* CatLUp_Standard = nullptr;

protected:
    // Checked under error code 221.
    void CheckItemData(TCatItem* Item) override;
    TCustomCatItemForm0* CreateItemForm(TCatItem* Item, TComponent* Owner, TCustomCatItemForm0* Old,
                                        TCatDisplayMode Mode) override;

private:
    // Takes the curves back from the flat stations before the items go.
    void DetachCurves();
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

// The program-wide module; nil while none exists. One is made at start-up and opens its catalog,
// which attaches the curves; a module made later serves while it lives.
extern TDM_CatCubicSplines* DM_CatCubicSplines;
void CreateCubicSplinesDataModule();
void FreeCubicSplinesDataModule();

// Registers the curve item for streaming and makes the catalog's file signatures.
void InitCatCubicSplinesUnit();
void DoneCatCubicSplinesUnit();
TFileVerInfo* CubicSplinesFileVerInfo();
