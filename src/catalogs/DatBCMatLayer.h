#pragma once
// One layer of a building construction in project data: a material named by its catalog
// symbol, a thickness formula, a state and remarks. The physical values are not stored: each is
// computed on request from the material and from the construction that owns the layer.
#include <cstdint>
#include <memory>
#include <string>

#include "catalog/DatProjectItem.h"

class TCatBCMatItem0;
class TCustomBC0;
class TDatBCMatLayerModelData;
class TObjectCollection;

class TDatBCMatLayer : public TDatProjectItem {
public:
    TDatBCMatLayer();
    explicit TDatBCMatLayer(TObjectStream& S);
    TDatBCMatLayer(TObjectStream& S, TLoad16 t);
    ~TDatBCMatLayer() override;
    static int32_t GetRegistrationCode() { return 67109468; }
    static int32_t GetOldRegistrationCode() { return 604; }
    int32_t RegistrationCode() const override { return GetRegistrationCode(); }
    // A linked material is marked (object flag bit 9) before the record is written.
    void Store(TObjectStream& S) override;
    void StoreVersioned(TObjectStream& S) override;
    bool IsEmpty() const override;
    void GetCopy(TStreamableObject*& Target) const override;

    TObject* GetDatModel() const override;
    void CreateDatModel() override;
    void FreeDatModel() override;
    TDatBCMatLayerModelData* GetModel() const { return FModel.get(); }

    // Finds the material by the layer's symbol, else by its model symbol, and links it; true
    // when one is linked afterwards. A linked material gives the layer its type and, when it has
    // a fixed thickness, the thickness and its formula text.
    bool ResolveMaterial();
    // The linked material, resolved first when none is linked; may be nil.
    TCatBCMatItem0* GetMaterial();
    TCatItem* GetCatItem() override;
    void SetCatItem(TObject* Item) override;
    void RefreshCatItem() override { ResolveMaterial(); }
    void CatItemNotify(TLinesItem* Item, int32_t Code) override;
    // The derived data: the thickness formula is evaluated into D_D by the layer record.
    void Recompute() override;

    // The construction that holds the layer, when it is one.
    TCustomBC0* GetConstruction() const;
    // The construction's type (15, an external wall, without one) and humidity condition (0).
    int32_t ConstructionType() const;
    int32_t HumCond() const;
    // The designed (0) or existing (1) state: the state byte when set, else the construction's.
    int32_t GetState() override;
    std::string GetCatSymbol() override;
    std::string GetDisplaySymbol() override;
    std::string_view DisplaySymbolView(std::string& Scratch) override;

    // The thickness as last evaluated from the formula; read through the material (a fixed
    // thickness wins).
    double GetD_D();
    void SetD_D(double Value) { FD_D = Value; }
    std::string D_ForD;
    // The thickness of the layer: the model's while the formula is empty, else D_D.
    double GetD();
    int32_t GetDInt();
    double GetLambda();
    double GetDelta();
    // The resistance factor: 720 / δ; 9999999 for a δ not above 720 / 9999999.9 (or none).
    double GetMi();
    double GetRo();
    double GetCW();
    double GetR();
    double GetRp();
    // The diffusion-equivalent air thickness, m.
    double GetSd();
    double GetSdcor() const;
    // D / Rcor; 1000000 without both or for Rcor 0.
    double GetLambdacor();
    // λ, else D / R.
    double GetLambdaEq();
    std::string GetModelDescription() const;

    double Rcor = EmptyReal;
    double Rpcor = EmptyReal;
    // The collection that holds the layer (not owned); nil alone.
    TObjectCollection* Collection = nullptr;

private:
    int32_t IndexInCollection() const;
    // ResolveMaterial's search and link; the material found, or nil.
    TCatBCMatItem0* Resolve();
    // Links Item, telling the former material that the layer left it.
    void LinkMaterial(TCatBCMatItem0* Item);

    std::unique_ptr<TDatBCMatLayerModelData> FModel;
    double FD_D = EmptyReal;
    // Not owned. Only a material that lists the layer as its user is kept: it tells the layer
    // before it goes.
    TCatBCMatItem0* FMaterial = nullptr;
};
