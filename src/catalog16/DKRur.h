#pragma once
// A pipe series of the older pipe catalog with the fittings that belong to it: its three
// catalogs (linked items, Kv data, fittings), its reducer and expansion and the bends and elbows
// it offers.
#include <memory>

#include "catalog16/DKRur0.h"

class TDKDzt0;
class TKatalog;

class TDKRur : public TDKRur0 {
public:
    TDKRur();
    ~TDKRur() override;
    TDKRur(const TDKRur&) = delete;
    TDKRur& operator=(const TDKRur&) = delete;

    // The series and its three catalogs; a missing reducer or expansion is reported (59011,
    // 59012) and the series stays usable.
    void Load(TObjectStream16& s) override;
    // Only the symbol.
    void Store(TObjectStream16& s) override;
    // Links the items of its catalogs once; a series shows no information box.
    void AttachToCatalog(TKat0* catalog) override { Link(); }
    void Link();
    void ShowInfo() override {}

    // A fitting of the series; "KOLANO45" and "KOLANO90" fall back to the bends.
    TDKDzt0* FindFitting(const std::string& symbol) const;
    // Kv of the reducer and of the expansion at the size of the row; 1 000 000 without them.
    double ReducerKv(int row) const;
    double ExpansionKv(int row) const;

    uint8_t Slot = 255;
    std::unique_ptr<TKatalog> FittingsCatalog;
    std::unique_ptr<TKatalog> KvDataCatalog;
    std::unique_ptr<TKatalog> LinkedCatalog;
    TDKDzt0* Reducer = nullptr;
    TDKDzt0* Expansion = nullptr;
    bool HasConnectionData = false;
    uint8_t DefaultRow = PipeRowNotFound;
    bool HasTee = false;
    bool HasBend45 = false;
    bool HasBend90 = false;
    bool HasElbow45 = false;
    bool HasElbow90 = false;
    bool HasCopperTransition = false;
    bool HasCopperTransitionM = false;

private:
    bool FLinked = false;
};

// The series whose catalogs are being read or linked (nil otherwise): their fittings take it as
// their pipe series.
extern TDKRur* PipeBeingLinked;
