#pragma once
// Heating manifolds of the fittings catalog: a fixed-Kv manifold whose rows give the range of
// outlet counts and which names its built-in fittings, and a manifold assembled from a top
// and a bottom manifold item named by symbol; and the link to a fitting by symbol.
#include <cstdint>
#include <memory>
#include <string>

#include "catalogs/DztKinds.h"

class TObjectCollection;

// A symbol and the fitting of the module's fittings catalog it names.
class TSymbolAndDztCatItem : public TSymbolAnd_CatItem {
public:
    using TSymbolAnd_CatItem::TSymbolAnd_CatItem;
    void GetCopy(TStreamableObject*& Target) const override;
    // Looked up while none is held: an unresolved link searches again at the next call.
    TCatItem* ResolveCatItem();
    TCatDztItem0* GetFitting();
};

class TDztManifoldDNItem : public TDztKvDNItem {
public:
    TDztManifoldDNItem() = default;
    explicit TDztManifoldDNItem(TObjectStream& S);
    void Store(TObjectStream& S) override;
    void GetCopy(TStreamableObject*& Target) const override;
    bool IsEmpty() const override;
    // The stored counts, else 2 and 64 for a row that holds anything.
    int32_t Nmin() const;
    int32_t Nmax() const;

    int32_t D_Nmin = EmptyInt;
    int32_t D_Nmax = EmptyInt;
};

class TCatDztManifoldItem : public TCatDztKvItem {
public:
    TCatDztManifoldItem();
    explicit TCatDztManifoldItem(TObjectStream& S);
    // The older record holds plain Kv rows and no built-in fittings.
    TCatDztManifoldItem(TObjectStream& S, TLoad16 t);
    ~TCatDztManifoldItem() override;
    static int32_t GetRegistrationCode() { return 658; }
    int32_t RegistrationCode() const override { return GetRegistrationCode(); }
    void Store(TObjectStream& S) override;
    void GetCopy(TStreamableObject*& Target) const override;
    // The rows' steps, then every built-in fitting found is marked as built into a manifold.
    void Pack() override;

    TDztRowMaker GetRowClass() const override;
    TDztManifoldDNItem* GetManifoldRow(int32_t Index) const;
    // The built-in fittings.
    TObjectCollection* GetSubItems() const override { return FLinks.get(); }

private:
    std::unique_ptr<TObjectCollection> FLinks;
};

class TCatDztManifold2Item : public TCatDztItemCommon {
public:
    TCatDztManifold2Item() = default;
    explicit TCatDztManifold2Item(TObjectStream& S);
    static int32_t GetRegistrationCode() { return 657; }
    int32_t RegistrationCode() const override { return GetRegistrationCode(); }
    void Store(TObjectStream& S) override;
    void GetCopy(TStreamableObject*& Target) const override;

    std::string GetTopManifoldSymbol() const { return FTopSymbol; }
    std::string GetBottomManifoldSymbol() const { return FBottomSymbol; }
    // Trimmed and upper-cased; the item found for the old symbol is forgotten.
    void SetTopManifoldSymbol(const std::string& Value);
    void SetBottomManifoldSymbol(const std::string& Value);
    TCatDztOrFittItem0* GetTopManifold();
    TCatDztOrFittItem0* GetBottomManifold();
    std::string GetTopManifoldDisplaySymbol();
    std::string GetBottomManifoldDisplaySymbol();
    // The stored distance, 0.3 m when none is stored.
    double TopBoottomDist() const;

    TDnSet GetDnSet() override;
    int32_t GetDnSize(uint8_t Dn) override;

    double D_TopBoottomDist = EmptyReal;  // m

private:
    TCatDztOrFittItem0* FindPart(const std::string& Symbol, TCatDztOrFittItem0*& Held);

    std::string FTopSymbol;
    std::string FBottomSymbol;
    TCatDztOrFittItem0* FTop = nullptr;
    TCatDztOrFittItem0* FBottom = nullptr;
};
