#pragma once
// Orifices: throttle plates that fit any pipe size, with a list of the bores made and the
// pressure loss of a plate in a pipe of the owning series.
#include <cstdint>
#include <memory>

#include "catalogs/DztItems.h"
#include "catalogs/DztRows.h"

class TObjectCollection;

// One bore of an orifice.
class TOrificeItem : public TDztDNOrPresetItem0 {
public:
    TOrificeItem() = default;
    explicit TOrificeItem(TObjectStream& S);
    void Store(TObjectStream& S) override;
    void GetCopy(TStreamableObject*& Target) const override;
    bool IsEmpty() const override;
    // A plate without a bore is never chosen.
    bool IsSelectable() override;

    double Dins = EmptyReal;  // bore, m
    double GetDinsmm() const;
    void SetDinsmm(double Value);
};

// The loss (Pa) of a plate of bore d in a pipe of inner diameter D (both m) at the flow q (m3/h).
double OrificePlateLoss(double d, double D, double q);

class TCatDztOrificeItem : public TCatDztItem {
public:
    TCatDztOrificeItem();
    explicit TCatDztOrificeItem(TObjectStream& S);
    TCatDztOrificeItem(TObjectStream& S, TLoad16 t);
    ~TCatDztOrificeItem() override;
    static int32_t GetRegistrationCode() { return 310; }
    int32_t RegistrationCode() const override { return GetRegistrationCode(); }
    void Store(TObjectStream& S) override;
    void Store16(TObjectStream& S) override;
    void GetCopy(TStreamableObject*& Target) const override;
    // Drops the rows without data; the options and type of an orifice are set again.
    void Pack() override;

    int32_t GetDnCount() override;
    TOrificeItem* GetOrificeRow(int32_t Index) const;
    // Inserts at the index, or appends at or beyond the count; the item owns the row.
    void PutOrificeRow(int32_t Index, TOrificeItem* Row);
    void DeleteOrificeRow(int32_t Index);

    // An orifice fits any pipe size.
    TDnSet GetDnSet() override { return AllDnIndexes; }
    void GetDnCatSymbol(uint8_t Dn, std::string& Text) override;
    double GetDnPrice(uint8_t Dn) override;
    // Without a plate there is no loss.
    double GetdPFullOpen(uint8_t, uint8_t, double) override { return 0; }
    // The loss through the first selectable plate (the first plate when none is).
    double GetdPMostClosed(uint8_t Dn, uint8_t Mode, double Q, uint8_t B, int32_t Reserved) override;
    // From the last plate to the first, the loss of the first that reaches the required loss;
    // the first plate's when none does. A plate not smaller than the pipe loses nothing.
    double GetdPRealised(uint8_t Dn, uint8_t Mode, double Required, double Q, uint8_t B) override;

private:
    // The inner diameter of the owning series' row; empty without one.
    double PipeBore(uint8_t Dn) const;

    std::unique_ptr<TObjectCollection> FRows;
};
