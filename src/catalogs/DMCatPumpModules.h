#pragma once
// The catalog module of pump modules ("Moduly pompowe.mpo"): the module kinds and their group
// subsets, the item's Kv values and mixing valve, and the table of the pumps that may be fitted
// to the current module.
#include <cstdint>
#include <string>

#include "catalogs/DMCatDnConnData.h"

class TCatPumpModuleItem;
class TCatLookUp;
class TLookUp;
class TSubLookUp;

class TDM_CatPumpModules : public TDM_CatDnConnDataCommon {
public:
    // Becomes DM_CatPumpModules while it lives.
    explicit TDM_CatPumpModules(TComponent* AOwner);
    ~TDM_CatPumpModules() override;
    TFileVerInfo* GetFileVerInfo() override;
    int32_t GetClipboardFormatCode() override { return 10074; }

    // The base loading, then a hidden predefined item for each heating kind no item names.
    void LoadCatalogs(uint8_t SortMode, bool WithDocuments, bool WithBlocks, bool WithPictures) override;
    void LoadFullCatalog(uint8_t SortMode, bool WithDocuments, bool WithBlocks, bool WithPictures) override;
    // The base refresh, then the pumps table recounts.
    void UpdateControls() override;

    // The item linked to R_CatItem; none without one.
    TCatPumpModuleItem* CurrentModule() const;

    // --- the pumps table of the current module
    void TD_HvPumpsGetCount(TObject* Sender, int32_t& Count);
    void TD_HvPumpsGetRecordLinkedObject(TObject* Sender, int32_t Row, TObject*& Object);
    // A new empty pump reference at Row; refused without a current module.
    void TD_HvPumpsInsRow(TObject* Sender, int32_t Row, bool& IsOk);
    void TD_HvPumpsDelRow(TObject* Sender, int32_t Row, bool& IsOk);

    // The basic kinds (ids 0-16) and the extended ones with the module groups (10000 and up).
    TLookUp* LUp_Types = nullptr;
    TLookUp* LUp_TypesExt = nullptr;
    // Every kind but the two that mix by pump.
    TSubLookUp* SLUp_TypesHv = nullptr;
    TSubLookUp* SLUp_TypesExt = nullptr;
    TSubLookUp* SLUp_PumpGrops = nullptr;
    TSubLookUp* SLUp_PumpModuleMix3D = nullptr;
    TSubLookUp* SUp_PumpModuleNoMix = nullptr;
    TSubLookUp* SLUp_PumpModuleMix3DTR = nullptr;
    // The modules of the three group subsets that the drawing tool bar's buttons offer.
    TCatLookUp* CatLUp_PumpModuleMix3D = nullptr;
    TCatLookUp* CatLUp_PumpModuleNoMix = nullptr;
    TCatLookUp* CatLUp_PumpModuleMix3DTR = nullptr;

    // The extended type, offered from the module groups; empty, the item's type shows.
    TCustomJwField* PF_TypExt = nullptr;
    TCustomJwField* PFL_HvPumps = nullptr;
    TCustomJwField* PF_KvBoiler = nullptr;
    TCustomJwField* PF_KvInstallation = nullptr;
    TCustomJwField* PF_MixingValveSymbol = nullptr;
    TJwDBRecord* R_HvPumps = nullptr;
    TCustomJwField* PF_HvPumpSymbol = nullptr;
    TCustomJwField* PF_ModuleCatNo = nullptr;
    TDBTabData* TD_HvPumps = nullptr;

protected:
    void CheckItemData(TCatItem* Item) override;
    TCustomCatItemForm0* CreateItemForm(TCatItem* Item, TComponent* Owner, TCustomCatItemForm0* Old,
                                        TCatDisplayMode Mode) override;

private:
    void CreateTypes();
    void CreateItemFields();
    void CreatePumpsTable();
};

// The program-wide module; nil while none exists. One is made at start-up, its unit started and
// its catalog opened; a module made later serves while it lives.
extern TDM_CatPumpModules* DM_CatPumpModules;
void CreatePumpModulesDataModule();
void FreePumpModulesDataModule();

// The module kind of a type id: a module group (10000 and up) stands for the kind 10000 below.
inline int32_t PumpModuleKindOfType(int32_t Type) { return Type >= 10000 ? Type - 10000 : Type; }

// The pump module of that symbol in the catalog; none without the module or such an item.
TCatPumpModuleItem* FindCatPumpModule(const std::string& Symbol);
