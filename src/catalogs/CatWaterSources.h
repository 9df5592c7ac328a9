#pragma once
// Water sources: where a water-supply installation starts (cold water, hot water, circulation
// or a combination), and the series that group them.
#include <cstdint>
#include <memory>
#include <string>

#include "datafw/CatItemKinds.h"

class TCatBlockItem;
class TObjectCollection;
class TSeriesItem;

// Source types.
enum : int32_t {
    wsReplacer = 255,
    wsColdWater = 1,
    wsHotWater = 2,
    wsCirculation = 3,
    wsColdAndHotWater = 4,
    wsHotWaterAndCirculation = 5,
    wsAll = 6,
};

class TCatWaterSourItem0 : public TSDPPicBloCatItem {
public:
    TCatWaterSourItem0() = default;
    explicit TCatWaterSourItem0(TObjectStream& S) : TSDPPicBloCatItem(S) {}
    void GetCopy(TStreamableObject*& Target) const override;

    bool HasCW();
    bool HasHW();
    bool HasCyr();

    // The block of the picture symbol in the water-sources module's blocks catalog; nil when
    // there is none (or no module).
    TCatItem* GetBlockItem() override;
    TCatItem* GetDiagramBlockItem(const std::string& Suffix = {}) override;
    TCatItem* GetPlanBlockItem(const std::string& Suffix = {}) override;
    // The riser diagram's block: the block of the diagram block symbol followed by the suffix,
    // mirrored; without one, the diagram block attached to the type row TypeOffset + type,
    // mirrored. Nil when a step finds nothing.
    TCatBlockItem* GetDiagramBlock(bool MirrorH, bool MirrorV, const std::string& Suffix, int32_t TypeOffset);
    // The same for the plan, from the plan block symbol.
    TCatBlockItem* GetPlanBlock(bool MirrorH, bool MirrorV, const std::string& Suffix, int32_t TypeOffset);

    // Property bits; a series collects those of its sources.
    uint16_t Properties = 0;
};

class TCatWaterSourItem : public TCatWaterSourItem0 {
public:
    TCatWaterSourItem() = default;
    explicit TCatWaterSourItem(TObjectStream& S);
    static int32_t GetRegistrationCode() { return 336; }
    int32_t RegistrationCode() const override { return GetRegistrationCode(); }
    void Store(TObjectStream& S) override;
    void GetCopy(TStreamableObject*& Target) const override;

    std::string GetCatSymbol() override { return FCatSymbol; }
    void SetCatSymbol(const std::string& Value) override { FCatSymbol = Value; }
    // The catalog search; with the sub-item bit (8) the catalog number also matches.
    bool MatchesText(const std::string& Text, uint32_t Options, uint64_t Data) override;

private:
    std::string FCatSymbol;
};

class TCatWaterSourSeriesItem : public TCatWaterSourItem0 {
public:
    TCatWaterSourSeriesItem();
    explicit TCatWaterSourSeriesItem(TObjectStream& S);
    ~TCatWaterSourSeriesItem() override;
    static int32_t GetRegistrationCode() { return 337; }
    int32_t RegistrationCode() const override { return GetRegistrationCode(); }
    void Store(TObjectStream& S) override;
    void GetCopy(TStreamableObject*& Target) const override;
    bool GetIsSeries() override { return true; }

    int32_t GetEntryCount() const;
    TSeriesItem* GetEntry(int32_t Index) const;
    // At the position, or appended at or past the end; the series owns the entry.
    void InsertEntry(int32_t Index, TSeriesItem* Entry);
    void DeleteEntry(int32_t Index);
    // Resolves the entries through the catalog, takes the type of the first source when it has
    // none and collects the sources' property bits; an entry naming nothing is reported.
    void SetCat(TCustomCat* Cat) override;
    void Pack() override;

private:
    std::unique_ptr<TObjectCollection> FEntries;
};

void InitCatWaterSourcesUnit();
