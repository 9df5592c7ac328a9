#pragma once
// A pipe series of the pipes catalog with its DN rows and the catalog of fittings made for it.
// The least the connection codes and the fitting items ask of it: the DN rows with their
// nominal, outer and inner diameters, the size texts, the media flags and the fittings
// sub-catalog; the pipe catalog issue completes the rest.
#include <cstdint>
#include <memory>
#include <string>

#include "catalog/CatItemKinds.h"

class TCat;
class TObjectCollection;
class TCatPipeItem;

// One nominal size of a pipe series.
class TPipeDnItem : public TLinesItem {
public:
    TPipeDnItem() = default;
    TPipeDnItem(int32_t ADnom, double ADout, double ADins) : Dnom(ADnom), Dout(ADout), Dins(ADins) {}

    int32_t Dnom = EmptyInt;
    double Dout = EmptyReal;  // m
    double Dins = EmptyReal;  // m
    TCatPipeItem* Owner = nullptr;  // set by the series that holds the row

    bool IsEmpty() const override;
};

// Flag bits of a pipe series.
enum : uint16_t {
    ppCHInst = 0x4,
    ppH2OCWInst = 0x8,
    ppH2OHWInst = 0x10,
    ppFloorInst = 0x20,
    ppGlicolEtyl = 0x40,
    ppGlicolPop = 0x80,
    ppG_DN_DW = 0x400,
};

class TCatPipeItem : public TSDPPicCatItem {
public:
    TCatPipeItem();
    ~TCatPipeItem() override;
    static int32_t GetRegistrationCode() { return 301; }
    int32_t RegistrationCode() const override { return GetRegistrationCode(); }

    uint16_t PipeFlags = 0;
    bool PipeFlag(uint16_t Mask) const { return (PipeFlags & Mask) != 0; }
    // Plastic (2) and copper (3) series show their wall in size texts.
    bool ShowsWall();

    int32_t DnCount() const;
    TPipeDnItem* DnItem(int32_t Index) const;
    // Inserts at the index (appends at or past the end); the series owns the row.
    void InsertDn(int32_t Index, TPipeDnItem* Row);
    bool HasDn(int32_t Dn) const;
    bool IsDnIndex(int32_t Index) const { return Index >= 0 && Index < DnCount(); }
    // 255 for 0, the empty integer and a Dnom no row has.
    uint8_t DnIndexOf(int32_t Dn) const;
    // The empty integer beyond the rows.
    int32_t DnOfIndex(int32_t Index) const;
    // Dnom, or Dnom "x" wall in mm for a series that shows its wall; empty beyond the rows.
    void DnText(int32_t Index, bool WithWall, std::string& Text);
    // The zeta and Kv conversions at a row's inner diameter; empty beyond the rows or without one.
    double ZetaFromKv(int32_t Index, double Kv) const;
    double KvFromZeta(int32_t Index, double Zeta) const;

    // The fittings made for the series; the catalog knows the series as its owner item.
    TCat* GetFittingsCat() const { return FFittings.get(); }
    TCatItem* FindFitting(const std::string& Symbol);

private:
    std::unique_ptr<TObjectCollection> FDnItems;
    std::unique_ptr<TCat> FFittings;
};
