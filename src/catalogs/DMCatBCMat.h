#pragma once
// The building-material catalogs: homogeneous materials (λ) with the air layers, non-homogeneous
// layers (R), and the module both share with the construction layers (look-ups, the layer
// record, the U-value standard, finding a material by symbol). Made in this order: the shared
// module links the first two.
#include <cstdint>
#include <string>

#include "catalog/DMCustomDatCat.h"

class TCatBCMatItem0;
class TDM_DatStandards;

class TDM_CatBCMatLam : public TDM_CustomDatCat {
public:
    explicit TDM_CatBCMatLam(TComponent* AOwner);
    ~TDM_CatBCMatLam() override;
    TFileVerInfo* GetFileVerInfo() override;
    int32_t GetClipboardFormatCode() override { return 10001; }
    // The file's materials, then one of each air-layer kind.
    void LoadFullCatalog(uint8_t SortMode, bool WithDocuments, bool WithBlocks, bool WithPictures) override;

    // The material of that symbol, through the linked R catalog too.
    TCatBCMatItem0* FindMaterial(const std::string& Symbol);
};

class TDM_CatBCMatR : public TDM_CustomDatCat {
public:
    explicit TDM_CatBCMatR(TComponent* AOwner);
    ~TDM_CatBCMatR() override;
    TFileVerInfo* GetFileVerInfo() override;
    int32_t GetClipboardFormatCode() override { return 10000; }
    TCatBCMatItem0* FindMaterial(const std::string& Symbol);
};

class TDM_CatBCMat : public TComponent {
public:
    explicit TDM_CatBCMat(TComponent* AOwner);
    ~TDM_CatBCMat() override;

    // The λ catalog's search, which goes on into the R catalog it links; the R catalog alone
    // only when the λ catalog links none.
    TCatBCMatItem0* FindBySymbol(const std::string& Symbol);
    // The first λ, else R material whose model symbol is Symbol; none for an empty symbol.
    TCatBCMatItem0* FindByModelSymbol(const std::string& Symbol);
    // Loads each of the two catalogs that still needs it.
    void EnsureLoaded(uint8_t SortMode = 0);
    // The project's U-value standard (1: PN-EN ISO 6946); the standards module's when one is
    // set, else 1.
    int32_t GetUNorm() const;

    // Not owned; the project's standards.
    TDM_DatStandards* Standards = nullptr;
};

// The program-wide modules: the start-up's, or the latest made while it lives; nil while none
// exists.
extern TDM_CatBCMatLam* DM_CatBCMatLam;
extern TDM_CatBCMatR* DM_CatBCMatR;
extern TDM_CatBCMat* DM_CatBCMat;

// The start-up makes the three modules in their order and frees them in reverse.
void CreateBCMatDataModules();
void FreeBCMatDataModules();
