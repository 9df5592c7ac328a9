#pragma once
// The catalog module of hot-water storage tanks: multi-size items whose sizes carry the capacity,
// the coil data and the performance figures; an item of a producer that no longer updates its
// data shows so in red.
#include <cstdint>
#include <string>

#include "catalogs/DMCatDnConnData.h"

class TCustomJwDBRecord;

// Becomes DM_CatHotWaterTanks while it lives.
class TDM_CatHotWaterTanks : public TDM_CatDnConnDataMultiSizeCommon {
public:
    explicit TDM_CatHotWaterTanks(TComponent* AOwner);
    ~TDM_CatHotWaterTanks() override;
    TFileVerInfo* GetFileVerInfo() override;
    int32_t GetClipboardFormatCode() override { return 10071; }

    // The size fields by property: V, F, FAdd, Vcoil, VcoilAdd, Vncoil, dPncoil, D_Kvcoil,
    // VncoilAdd, dPncoilAdd, D_KvcoilAdd, NL, NLAdd, Vlh, VlhAdd.
    TCustomJwField* SizeField(const char* Property) const;
    // The name the catalog's type list gives the type (the tanks' style); empty for a type it
    // does not list.
    std::string TypeName(int32_t Type) const;

protected:
    TCustomCatItemForm0* CreateItemForm(TCatItem* Item, TComponent* Owner, TCustomCatItemForm0* Old,
                                        TCatDisplayMode Mode) override;

private:
    void R_CatItemLinkObject(TCustomJwDBRecord* Sender);
};

// The program-wide module; nil while none exists. One is made at start-up, its unit started and
// its catalog opened; a module made later serves while it lives.
extern TDM_CatHotWaterTanks* DM_CatHotWaterTanks;
void CreateHotWaterTanksDataModule();
void FreeHotWaterTanksDataModule();
