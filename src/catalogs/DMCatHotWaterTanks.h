#pragma once
// The catalog module of hot-water storage tanks: multi-size items whose sizes carry the capacity,
// the coil data and the performance figures; an item of a producer that no longer updates its
// data shows so in red.
#include <cstdint>

#include "catalogs/DMCatDnConnData.h"

class TCustomJwDBRecord;

// DM_CatHotWaterTanks of the catalog; the name is taken by the calculation's catalog of tank
// items while that stays.
class TDM_CatHotWaterTanksModule : public TDM_CatDnConnDataMultiSizeCommon {
public:
    explicit TDM_CatHotWaterTanksModule(TComponent* AOwner);
    TFileVerInfo* GetFileVerInfo() override;
    int32_t GetClipboardFormatCode() override { return 10071; }

    // The size fields by property: V, F, FAdd, Vcoil, VcoilAdd, Vncoil, dPncoil, D_Kvcoil,
    // VncoilAdd, dPncoilAdd, D_KvcoilAdd, NL, NLAdd, Vlh, VlhAdd.
    TCustomJwField* SizeField(const char* Property) const;

private:
    void R_CatItemLinkObject(TCustomJwDBRecord* Sender);
};
