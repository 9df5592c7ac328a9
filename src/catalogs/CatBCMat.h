#pragma once
// Building materials: homogeneous materials given by λ, non-homogeneous layers given by R, and
// the three air-layer kinds. Each answers, for a layer of a thickness inside a construction of
// a type and humidity condition, the layer's R, its vapour resistance Z, its λ and δ.
// Units: λ W/(m·K), δ µg/(m·h·Pa), R m²·K/W, Z m²·h·Pa/g, ρ kg/m³, c kJ/(kg·K), thickness m.
#include <cstdint>
#include <memory>
#include <string>

#include "datafw/CatItemKinds.h"
#include "foundation/TextToValue.h"

class TCatMatItemModel;
class TObjectCollection;
class TFileVerInfo;

// Humidity conditions of a construction: normal (SW) and humid (W); anything else is unset.
enum : int32_t { hcNormal = 0, hcHumid = 1 };

// Material types of the air-layer kinds.
enum : int32_t { mtAirLayer = 19, mtAirLayerSlightlyVent = 20, mtAirLayerWellVent = 21 };

// The permeability of still air, µg/(m·h·Pa).
constexpr double kAirDelta = 720;

// The resistance of an unventilated air layer of thickness D (m) in a construction of that
// type, by the project's U-value standard (1: the newer tables, else the older ones); empty
// without a thickness or for a type that is neither a roof, a floor, a ceiling nor a wall.
double AirLayerResistance(int32_t ConstructionType, int32_t HumCond, double D, double Reserved);
// The project's U-value standard as the shared materials module reads it (1 without one).
int32_t BCMatUNorm();

// The base of building constructions: the items built of material layers.
class TCustomBC0 : public TSDPPicCatItem {
public:
    TCustomBC0() = default;
    explicit TCustomBC0(TObjectStream& S);
    TCustomBC0(TObjectStream& S, TLoad16 t) : TSDPPicCatItem(S, t) {}
    void Store(TObjectStream& S) override;
    void StoreVersioned(TObjectStream& S) override;
    bool IsEmpty() const override;
    void GetCopy(TStreamableObject*& Target) const override;
    bool MatchesText(const std::string& Text, uint32_t Options, uint64_t Data) override;

    // 0 normal, 1 humid; the empty integer when unset (stored as 255).
    int32_t GetHumCond() const { return ByteToInt(FHumCond); }
    void SetHumCond(int32_t Value);
    std::string GetCatSymbol() override { return FCatSymbol; }
    void SetCatSymbol(const std::string& Value) override;
    int32_t GetErrorLevel() override { return ByteToInt(FErrorLevel); }
    void SetErrorLevel(int32_t Value) override;

private:
    uint8_t FHumCond = 0;
    std::string FCatSymbol;
    uint8_t FErrorLevel = 255;
};

// The base of all materials.
class TCatBCMatItem0 : public TSDPPicCatItem {
public:
    TCatBCMatItem0();
    explicit TCatBCMatItem0(TObjectStream& S);
    TCatBCMatItem0(TObjectStream& S, TLoad16 t);
    ~TCatBCMatItem0() override;
    void Store(TObjectStream& S) override;
    void GetCopy(TStreamableObject*& Target) const override;
    bool IsEmpty() const override;

    TObject* GetDatModel() const override;
    void CreateDatModel() override;
    void FreeDatModel() override;
    TCatMatItemModel* GetModel() const { return FModel.get(); }

    // Without a description of its own: the model's texts, "second first" (or the second alone).
    std::string GetDescription() override;
    // Without a display symbol of its own: the model symbol.
    std::string GetDisplaySymbol() override;
    std::string_view DisplaySymbolView(std::string& Scratch) override;
    int32_t GetMaxSymbolLength() const { return 10; }

    int32_t GetDataSource() const { return ByteToInt(FDataSource); }
    void SetDataSource(int32_t Value);

    // Surface and bulk properties; the base holds none (empty answers, writes ignored).
    virtual int32_t GetRoughness() { return EmptyInt; }
    virtual void SetRoughness(int32_t) {}
    virtual double GetAbsS() { return EmptyReal; }
    virtual void SetAbsS(double) {}
    virtual double GetAbsT() { return EmptyReal; }
    virtual void SetAbsT(double) {}
    virtual double GetTrans() { return EmptyReal; }
    virtual void SetTrans(double) {}
    virtual double GetTransS() { return EmptyReal; }
    virtual void SetTransS(double) {}
    virtual double GetRef() { return EmptyReal; }
    virtual void SetRef(double) {}
    virtual double GetRefFactor() { return EmptyReal; }
    virtual void SetRefFactor(double) {}
    virtual double GetShadingFactor() { return EmptyReal; }
    virtual void SetShadingFactor(double) {}
    virtual double GetRo() { return EmptyReal; }
    virtual double GetCW() { return EmptyReal; }
    virtual void SetRo(double) {}
    virtual void SetCW(double) {}

    virtual bool IsAirLayer() const { return false; }
    virtual double GetLambda(int32_t HumCond) const { return EmptyReal; }
    virtual double GetDelta(int32_t HumCond) const { return EmptyReal; }
    // The thickness a layer of the material has when D is its own.
    virtual double GetLayerThickness(double D) const { return D; }
    // Collection and Index place the layer in its construction (nullptr and -1 alone).
    virtual double GetR(int32_t ConstructionType, int32_t HumCond, double D, TObjectCollection* Collection,
                        int32_t Index) const
    {
        return EmptyReal;
    }
    virtual double GetRp(int32_t ConstructionType, int32_t HumCond, double D, TObjectCollection* Collection,
                         int32_t Index) const
    {
        return EmptyReal;
    }
    virtual bool HasFixedThickness() const { return false; }

private:
    std::unique_ptr<TCatMatItemModel> FModel;
    uint8_t FDataSource = 255;
};

// A material with surface properties, density, specific heat and an optional fixed thickness.
class TCatBCMatItem : public TCatBCMatItem0 {
public:
    TCatBCMatItem();
    explicit TCatBCMatItem(TObjectStream& S);
    TCatBCMatItem(TObjectStream& S, TLoad16 t);
    void Store(TObjectStream& S) override;
    void GetCopy(TStreamableObject*& Target) const override;
    bool IsEmpty() const override;
    bool MatchesText(const std::string& Text, uint32_t Options, uint64_t Data) override;

    int32_t GetRoughness() override { return ByteToInt(FRoughness); }
    void SetRoughness(int32_t Value) override;
    double GetAbsS() override { return AbsS; }
    void SetAbsS(double v) override { AbsS = v; }
    double GetAbsT() override { return AbsT; }
    void SetAbsT(double v) override { AbsT = v; }
    double GetTrans() override { return Trans; }
    void SetTrans(double v) override { Trans = v; }
    double GetTransS() override { return TransS; }
    void SetTransS(double v) override { TransS = v; }
    double GetRef() override { return Ref; }
    void SetRef(double v) override { Ref = v; }
    double GetRefFactor() override { return RefFactor; }
    void SetRefFactor(double v) override { RefFactor = v; }
    double GetShadingFactor() override { return ShadingFactor; }
    void SetShadingFactor(double v) override { ShadingFactor = v; }
    double GetRo() override { return Ro; }
    double GetCW() override { return CW; }
    void SetRo(double v) override { Ro = v; }
    void SetCW(double v) override { CW = v; }
    std::string GetCatSymbol() override { return FCatSymbol; }
    void SetCatSymbol(const std::string& Value) override;
    int32_t GetErrorLevel() override { return ByteToInt(FErrorLevel); }
    void SetErrorLevel(int32_t Value) override;

    double GetLayerThickness(double Thickness) const override { return D != EmptyReal ? D : Thickness; }
    bool HasFixedThickness() const override { return D != EmptyReal; }
    // Takes over the physical data of Source (type, surface, ρ, c, fixed thickness); symbols,
    // texts, producer and catalog number stay.
    virtual void TakeDataFrom(const TCatBCMatItem& Source);

    double AbsS = EmptyReal;           // absorption of solar radiation
    double AbsT = EmptyReal;           // absorption of thermal radiation
    double Trans = EmptyReal;          // transmittance
    double TransS = EmptyReal;         // transmittance with coating
    double Ref = EmptyReal;            // refraction
    double RefFactor = EmptyReal;      // reflection factor
    double ShadingFactor = EmptyReal;
    double Ro = EmptyReal;             // density
    double CW = EmptyReal;             // specific heat
    double D = EmptyReal;              // fixed thickness; empty when free

private:
    uint8_t FRoughness = 255;
    uint8_t FErrorLevel = 255;
    std::string FCatSymbol;
};

// A homogeneous material given by λ and δ.
class TCatBCMatLamItem : public TCatBCMatItem {
public:
    TCatBCMatLamItem() = default;
    explicit TCatBCMatLamItem(TObjectStream& S);
    TCatBCMatLamItem(TObjectStream& S, TLoad16 t);
    static int32_t GetRegistrationCode() { return 600; }
    int32_t RegistrationCode() const override { return GetRegistrationCode(); }
    void Store(TObjectStream& S) override;
    void Store16(TObjectStream& S) override;
    void GetCopy(TStreamableObject*& Target) const override;
    bool IsEmpty() const override;
    void TakeDataFrom(const TCatBCMatItem& Source) override;

    double GetLamW() const { return D_LamW != EmptyReal ? D_LamW : LamSW; }
    double GetDeltaW() const { return D_DeltaW != EmptyReal ? D_DeltaW : DeltaSW; }

    double GetLambda(int32_t HumCond) const override;
    double GetDelta(int32_t HumCond) const override;
    double GetR(int32_t ConstructionType, int32_t HumCond, double Thickness, TObjectCollection* Collection,
                int32_t Index) const override;
    double GetRp(int32_t ConstructionType, int32_t HumCond, double Thickness, TObjectCollection* Collection,
                 int32_t Index) const override;

    double LamSW = EmptyReal;
    double D_LamW = EmptyReal;
    double DeltaSW = EmptyReal;
    double D_DeltaW = EmptyReal;
};

// A non-homogeneous layer given by R and Z.
class TCatBCMatRItem : public TCatBCMatItem {
public:
    TCatBCMatRItem() = default;
    explicit TCatBCMatRItem(TObjectStream& S);
    TCatBCMatRItem(TObjectStream& S, TLoad16 t);
    static int32_t GetRegistrationCode() { return 601; }
    int32_t RegistrationCode() const override { return GetRegistrationCode(); }
    void Store(TObjectStream& S) override;
    void Store16(TObjectStream& S) override;
    void GetCopy(TStreamableObject*& Target) const override;
    bool IsEmpty() const override;
    void TakeDataFrom(const TCatBCMatItem& Source) override;

    double GetRW() const { return D_RW != EmptyReal ? D_RW : RSW; }
    double GetRPW() const { return D_RPW != EmptyReal ? D_RPW : RPSW; }

    double GetDelta(int32_t HumCond) const override;
    double GetR(int32_t ConstructionType, int32_t HumCond, double Thickness, TObjectCollection* Collection,
                int32_t Index) const override;
    double GetRp(int32_t ConstructionType, int32_t HumCond, double Thickness, TObjectCollection* Collection,
                 int32_t Index) const override;

    double RSW = EmptyReal;
    double D_RW = EmptyReal;
    double RPSW = EmptyReal;
    double D_RPW = EmptyReal;
};

// An unventilated air layer: predefined, never edited, added to the λ catalog on every load.
class TCatBCMatWPItem : public TCatBCMatItem0 {
public:
    TCatBCMatWPItem();
    explicit TCatBCMatWPItem(TObjectStream& S);
    TCatBCMatWPItem(TObjectStream& S, TLoad16 t);
    static int32_t GetRegistrationCode() { return 608; }
    int32_t RegistrationCode() const override { return GetRegistrationCode(); }
    void GetCopy(TStreamableObject*& Target) const override;
    bool CanEdit() override { return false; }

    bool IsAirLayer() const override { return true; }
    double GetDelta(int32_t) const override { return kAirDelta; }
    double GetR(int32_t ConstructionType, int32_t HumCond, double Thickness, TObjectCollection* Collection,
                int32_t Index) const override;
    double GetRp(int32_t ConstructionType, int32_t HumCond, double Thickness, TObjectCollection* Collection,
                 int32_t Index) const override;

protected:
    // Symbol, display symbol and description string ids, and the type.
    void MakeAirLayer(uint32_t SymbolId, uint32_t DisplayId, uint32_t DescriptionId, int32_t Type);
};

class TCatBCMatWPSWItem : public TCatBCMatWPItem {
public:
    TCatBCMatWPSWItem();
    explicit TCatBCMatWPSWItem(TObjectStream& S);
    TCatBCMatWPSWItem(TObjectStream& S, TLoad16 t);
    static int32_t GetRegistrationCode() { return 612; }
    int32_t RegistrationCode() const override { return GetRegistrationCode(); }
    void GetCopy(TStreamableObject*& Target) const override;

    double GetDelta(int32_t) const override { return 10000; }
    // Half the unventilated layer's.
    double GetR(int32_t ConstructionType, int32_t HumCond, double Thickness, TObjectCollection* Collection,
                int32_t Index) const override;
    double GetRp(int32_t, int32_t, double, TObjectCollection*, int32_t) const override { return 0.00001; }
};

class TCatBCMatWPDWItem : public TCatBCMatWPItem {
public:
    TCatBCMatWPDWItem();
    explicit TCatBCMatWPDWItem(TObjectStream& S);
    TCatBCMatWPDWItem(TObjectStream& S, TLoad16 t);
    static int32_t GetRegistrationCode() { return 613; }
    int32_t RegistrationCode() const override { return GetRegistrationCode(); }
    void GetCopy(TStreamableObject*& Target) const override;

    double GetDelta(int32_t) const override { return 10000; }
    double GetR(int32_t, int32_t, double, TObjectCollection*, int32_t) const override { return 0.00001; }
    double GetRp(int32_t, int32_t, double, TObjectCollection*, int32_t) const override { return 0.00001; }
};

// Registers the material classes for streaming and makes the catalogs' file signatures
// ("VORCDMLA1.61"/"VORCDMLA1.60" and "VORCDMR1.61 "/"VORCDMR1.60 "); also registers the
// construction layer.
void InitCatBCMatUnit();
// The published properties of the materials and layers (run by InitCatBCMatUnit).
void RegisterBCMatProperties();
void DoneCatBCMatUnit();
TFileVerInfo* BCMatLamFileVerInfo();
TFileVerInfo* BCMatRFileVerInfo();
