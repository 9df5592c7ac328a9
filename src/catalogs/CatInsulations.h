#pragma once
// Pipe insulation products: shells made for given pipe diameters, mats wrapped around any pipe
// and insulation given by its efficiency. An item holds the material of up to three layers,
// counted from the pipe outward, and its sizes with the inner diameter and layer thicknesses.
#include <cstdint>
#include <memory>
#include <string>

#include "datafw/CatItemKinds.h"
#include "foundation/LinesItem.h"

class TFileVerInfo;
class TObjectCollection;

// Size flag bits.
enum : uint16_t { ifNeedOrder = 0x1, ifRemoved = 0x2, ifNotRecommend = 0x40 };
// Usage flag bits of an item.
enum : uint16_t { piCHInst = 0x4, piH2OCWInst = 0x8, piH2OHWWInst = 0x10, piFloorInst = 0x20 };
// Item types.
enum : int32_t { insShell = 0, insMat = 1, insEfficiency = 2, insReplacer = 255 };

class TInsulDnItem : public TLinesItem {
public:
    TInsulDnItem() = default;
    explicit TInsulDnItem(TObjectStream& S);
    void Store(TObjectStream& S) override;
    void GetCopy(TStreamableObject*& Target) const override;
    bool IsEmpty() const override;
    // The total thickness in mm, preceded by the inner diameter and "x" when there is one.
    std::string GetSize() override;

    std::string GetSymbol() const { return FSymbol; }
    void SetSymbol(const std::string& Value) override;
    std::string GetCatSymbol() override { return FCatSymbol; }
    void SetCatSymbol(const std::string& Value) override;
    double GetItemPrice() override { return ItemPrice; }
    void SetItemPrice(double Value) override { ItemPrice = Value; }
    // The set layers together, m; 0 when none is set.
    double TotalThickness() const;
    // The inner diameter and both walls, m; empty without an inner diameter.
    double OuterDiameter() const;
    double GetDinsmm() const;
    void SetDinsmm(double Value);

    double Dins = EmptyReal;  // m
    double G1 = EmptyReal;    // m
    double G2 = EmptyReal;
    double G3 = EmptyReal;
    double ItemPrice = EmptyReal;
    double LRollMax = EmptyReal;
    double LBarMax = EmptyReal;
    uint16_t Flags = 0;

private:
    std::string FSymbol;
    std::string FCatSymbol;
};

class TCatInsulItem : public TSDPPicCatItem {
public:
    TCatInsulItem();
    explicit TCatInsulItem(TObjectStream& S);
    ~TCatInsulItem() override;
    static int32_t GetRegistrationCode() { return 309; }
    int32_t RegistrationCode() const override { return GetRegistrationCode(); }
    void Store(TObjectStream& S) override;
    void GetCopy(TStreamableObject*& Target) const override;
    void Pack() override;
    // The catalog search; with the sub-item bit (8) a size's catalog number also matches.
    bool MatchesText(const std::string& Text, uint32_t Options, uint64_t Data) override;

    int32_t GetSizeCount() const;
    TInsulDnItem* GetSizeRow(int32_t Index) const;
    // At the position, or appended at or past the end; the item owns the size.
    void InsertSize(int32_t Index, TInsulDnItem* Size);
    void DeleteSize(int32_t Index);
    // Any pipe fits: a mat, or sizes that give no inner diameter.
    bool AnyDiAvaiable();

    // The thermal conductivity of layer 1..3 at the mean temperature T (°C): A0 + A1·T + A2·T²,
    // an empty A1 or A2 counting as 0; empty without A0.
    double LayerLambda(int32_t Layer, double T) const;

    void SetMaterial(int32_t Layer, const std::string& Value);
    std::string GetMaterial(int32_t Layer) const { return FMaterial[Layer - 1]; }

    // Conductivity coefficients A0..A2 of layers 1..3 (A[layer - 1][k]) and the densities.
    double A[3][3] = {{EmptyReal, EmptyReal, EmptyReal}, {EmptyReal, EmptyReal, EmptyReal},
                      {EmptyReal, EmptyReal, EmptyReal}};
    double Ro[3] = {EmptyReal, EmptyReal, EmptyReal};
    int32_t TRmax = EmptyInt;
    int32_t Tmax = EmptyInt;
    int32_t TRmin = EmptyInt;
    int32_t Tmin = EmptyInt;
    uint16_t InstFlags = 0;

private:
    std::string FMaterial[3];
    std::unique_ptr<TObjectCollection> FSizes;
};

// Registers the item and makes the file signatures of the insulation catalog; counted.
void InitCatInsulationsUnit();
void DoneCatInsulationsUnit();
TFileVerInfo* InsulFileVerInfo();
