#pragma once
// Hot-water storage tanks: a multi-size item whose sizes carry the capacity, the coil data and
// the performance figures of the tank.
#include <cstdint>
#include <memory>

#include "catalogs/CatDnConnData.h"

class THotWaterTankItemSize : public TItemSize2DnConnDataCommon {
public:
    THotWaterTankItemSize() = default;
    explicit THotWaterTankItemSize(TObjectStream& S);
    void Store(TObjectStream& S) override;
    void GetCopy(TStreamableObject*& Target) const override;
    bool IsEmpty() const override;

    // The entered Kv, else the nominal flow over the root of its pressure drop in bar; empty
    // without both.
    double GetKvcoil() const;
    double GetKvcoilAdd() const;

    double V = EmptyReal;           // capacity, m3
    double F = EmptyReal;           // heating surface, m2
    double FAdd = EmptyReal;        // of the upper coil
    double Vcoil = EmptyReal;       // water volume of the coil, m3
    double VcoilAdd = EmptyReal;
    double Vncoil = EmptyReal;      // nominal flow through the coil, m3/h
    double dPncoil = EmptyReal;     // pressure drop at the nominal flow, kPa
    double D_Kvcoil = EmptyReal;    // m3/h
    double VncoilAdd = EmptyReal;
    double dPncoilAdd = EmptyReal;
    double D_KvcoilAdd = EmptyReal;
    double NL = EmptyReal;          // performance figure N_L
    double NLAdd = EmptyReal;
    double Vlh = EmptyReal;         // continuous output, l/h
    double VlhAdd = EmptyReal;
};

class TCatHotWaterTankItem : public TCatMultiSize2ConnItemCommon {
public:
    TCatHotWaterTankItem() = default;
    explicit TCatHotWaterTankItem(TObjectStream& S);
    static int32_t GetRegistrationCode() { return 861; }
    int32_t RegistrationCode() const override { return GetRegistrationCode(); }
    void GetCopy(TStreamableObject*& Target) const override;
    std::unique_ptr<TItemSize2DnConnDataCommon> NewItemSize() const override;
    THotWaterTankItemSize* GetTankSize(int32_t Index) const;
};

// The item class registered and the catalog file's signatures ("TDQCDHWT1.61", the older
// "TDQCDHWT1.60") made; the shut-down frees them.
void InitCatHotWaterTanksUnit();
void DoneCatHotWaterTanksUnit();
class TFileVerInfo;
TFileVerInfo* HotWaterTanksFileVerInfo();
