#pragma once
// Water sources: where a water-supply installation starts (cold water, hot water, circulation
// or a combination), and the series that group them.
#include <cstdint>
#include <memory>
#include <string>

#include "catalog/CatItemKinds.h"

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
    // Appended; the series owns the entry.
    void AddEntry(TSeriesItem* Entry);
    // Resolves the entries through the catalog, takes the type of the first source when it has
    // none and collects the sources' property bits; an entry naming nothing is reported.
    void SetCat(TCustomCat* Cat) override;
    void Pack() override;

private:
    std::unique_ptr<TObjectCollection> FEntries;
};

void InitCatWaterSourcesUnit();
