#pragma once
// What every stored fitting holds: the block symbols, the pseudo fittings with a typed-in Kv,
// loss or zeta, the product symbol, descriptions, producer and option words, and the related
// fittings, material, limits, DN set and connection types with the catalog records in the
// current and the older form.
#include <cstdint>
#include <string>
#include <vector>

#include "catalogs/DztItemBase.h"

class TObjectCollection;
class TSymbolAndDztCatItem;

class TCatDztItem0 : public TCatDztOrFittItem0 {
public:
    TCatDztItem0() = default;
    explicit TCatDztItem0(TObjectStream& S) : TCatDztOrFittItem0(S) {}
    TCatDztItem0(TObjectStream& S, TLoad16 t) : TCatDztOrFittItem0(S, t) {}
    void GetCopy(TStreamableObject*& Target) const override;

    std::string GetBlockForDiagramSymbol() override { return FBlockForDiagram; }
    void SetBlockForDiagramSymbol(const std::string& Value) override;
    std::string GetBlockForPlanSymbol() override { return FBlockForPlan; }
    void SetBlockForPlanSymbol(const std::string& Value) override;

    // The fittings module's picture block of the picture symbol, else the base item's answer.
    TCatItem* GetBlockItem() override;
    TCatItem* GetDiagramBlockItem(const std::string& Suffix = {}) override;
    TCatItem* GetPlanBlockItem(const std::string& Suffix = {}) override;
    // The riser diagram's block: the block of the diagram block symbol followed by the suffix
    // (a composed manifold block for the manifold types), mirrored; without one, the block the
    // type look-up keeps for TypeOffset plus the type. Nil without a fittings module.
    TCatItem* GetDiagramBlock(bool MirrorH, bool MirrorV, const std::string& Suffix, int32_t TypeOffset);
    // The same for the plan, from the plan block symbol.
    TCatItem* GetPlanBlock(bool MirrorH, bool MirrorV, const std::string& Suffix, int32_t TypeOffset);

protected:
    std::string FBlockForDiagram;
    std::string FBlockForPlan;
};

// The designer's own Kv (type 106), pressure loss (121) or zeta (122): fixed answers.
class TCatDztSetKvItem : public TCatDztItem0 {
public:
    explicit TCatDztSetKvItem(int32_t Type, TCatPipeItem* Pipe = nullptr);

    std::string GetProdSymbol() override;
    std::string GetD_Description() override;
    TCatPipeItem* GetOwnerPipe() const override { return FOwnerPipe; }
    uint32_t GetOptions() const override;
    uint32_t GetOptions2() const override;
    TDnSet GetDnSet() override { return AllDnIndexes; }

private:
    TCatPipeItem* FOwnerPipe;
};

class TCatDztItemCommon : public TCatDztItem0 {
public:
    TCatDztItemCommon() = default;
    // The TCatItem part, the symbol line, the descriptions and the producer.
    explicit TCatDztItemCommon(TObjectStream& S);
    TCatDztItemCommon(TObjectStream& S, TLoad16 t) : TCatDztItem0(S, t) {}
    void Store(TObjectStream& S) override;
    void GetCopy(TStreamableObject*& Target) const override;

    std::string GetProdSymbol() override { return FSymbol; }
    // Trimmed and upper-cased.
    void SetProdSymbol(const std::string& Value) override;
    std::string GetD_Description() override { return FDescription; }
    // The catalog's description rule, then a final period.
    void SetDescription(const std::string& Value) override;
    std::string GetD_AddDescription() override { return FAddDescription; }
    void SetD_AddDescription(const std::string& Value) override;
    std::string GetProducer() override { return FProducer; }
    // Trimmed and upper-cased.
    void SetProducer(const std::string& Value) override;
    uint32_t GetOptions() const override { return FOptions; }
    void SetOptions(uint32_t Value) override { FOptions = Value; }
    uint32_t GetOptions2() const override { return FOptions2; }
    void SetOptions2(uint32_t Value) override { FOptions2 = Value; }

    // The links to fittings by symbol the item holds; nil for an item without them.
    virtual TObjectCollection* GetSubItems() const { return nullptr; }
    int32_t GetLinkCount() const;
    TSymbolAndDztCatItem* GetLink(int32_t Index) const;
    // A new empty link at the index, or appended at or past the end; nil without links.
    TSymbolAndDztCatItem* InsertLink(int32_t Index);
    // Takes the link over (frees it when the item holds no links).
    void InsertLink(int32_t Index, TSymbolAndDztCatItem* Link);
    void DeleteLink(int32_t Index);
    bool IsEmpty() const override;
    // Then the empty links go.
    void Pack() override;

protected:
    std::string FSymbol;
    std::string FDescription;
    std::string FAddDescription;
    std::string FProducer;
    uint32_t FOptions = 0;
    uint32_t FOptions2 = 0;
};

class TCatDztItem : public TCatDztItemCommon {
public:
    TCatDztItem() = default;
    explicit TCatDztItem(TObjectStream& S);
    TCatDztItem(TObjectStream& S, TLoad16 t);
    void Store(TObjectStream& S) override;
    void Store16(TObjectStream& S) override;
    void GetCopy(TStreamableObject*& Target) const override;

    // The catalog is set once; the first related symbol is looked up in it, then in Cat, an
    // index-catalog entry being read in full into a full catalog.
    void SetCat(TCustomCat* Cat) override;
    // A fitting of a pipe series takes the series' media.
    void AfterAddToCat(TCustomCat* Cat) override;

    uint8_t GetConnItemsCount() const override { return FConnCount; }
    void SetConnItemsCount(uint8_t Count) override;
    int32_t GetConnType(int32_t N) const override;
    void SetConnType(int32_t N, int32_t Type) override;
    const std::vector<std::string>* GetSRSymbolList() const override;
    std::string GetMaterial() const override { return FMaterial; }
    void SetMaterial(const std::string& Value) override;
    int32_t GetTRmax() const override { return FTRmax; }
    int32_t GetTmax() const override { return FTmax; }
    int32_t GetTRmin() const override { return FTRmin; }
    int32_t GetTmin() const override { return FTmin; }
    double GetPRmax() const override { return FPRmax; }
    double GetPmax() const override { return FPmax; }
    void SetTRmax(int32_t Value) override { FTRmax = Value; }
    void SetTmax(int32_t Value) override { FTmax = Value; }
    void SetTRmin(int32_t Value) override { FTRmin = Value; }
    void SetTmin(int32_t Value) override { FTmin = Value; }
    void SetPRmax(double Value) override { FPRmax = Value; }
    void SetPmax(double Value) override { FPmax = Value; }
    std::string GetSRSymbol() const override { return FSRSymbol; }
    void SetSRSymbol(const std::string& Value) override;
    std::string GetMatSetSymbol() const override { return FMatSetSymbol; }
    void SetMatSetSymbol(const std::string& Value) override { FMatSetSymbol = Value; }
    TCatItem* GetSRItem() override { return FSRItem; }
    TDnSet GetDnSet() override { return FDnSet; }
    void SetDnSet(TDnSet Value) { FDnSet = Value; }
    uint8_t NearestDnDown(uint8_t Dn) override;
    uint8_t NearestDnUp(uint8_t Dn) override;
    int32_t GetResultsListing() override { return HasOption(coInsertInRes) ? 1 : 0; }
    int32_t GetSupplyReturnItem(TCatDztOrFittItem0*& Item, int32_t Side) override;
    uint8_t GetRegulatingDn(uint8_t Dn, uint8_t Mode) override;

    uint8_t D_NConn16 = 255;  // 255: by type
    int32_t NConn16();
    std::string StoredText;
    // Read from the older form and kept; never written.
    std::string OlderText;
    // The last text of the older form (the companion symbol the older readers take); kept and
    // written back.
    std::string OlderCompanionSymbol;

private:
    void BuildSRList();

    std::string FSRSymbol;
    std::vector<std::string> FSRList;
    std::string FMatSetSymbol;
    TCatItem* FSRItem = nullptr;
    std::string FMaterial;
    int32_t FTRmax = EmptyInt;
    int32_t FTmax = EmptyInt;
    int32_t FTRmin = EmptyInt;
    int32_t FTmin = EmptyInt;
    double FPRmax = EmptyReal;
    double FPmax = EmptyReal;
    TDnSet FDnSet = 0;
    uint8_t FConnCount = 0;
    std::vector<uint8_t> FConnTypes;
};

// The fitting types of the older records and back.
int32_t ConvertOldFittingType(int32_t Type);
int32_t ToOldFittingType(int32_t Type);
// A final comma or colon becomes a period, another final character gets one; control
// characters become blanks.
std::string EndWithPeriod(const std::string& Text);
