#pragma once
// The building-material catalogs: homogeneous materials (λ) with the air layers, non-homogeneous
// layers (R), and the module both share with the construction layers (look-ups, the layer
// record, the U-value standard, finding a material by symbol). Made in this order: the shared
// module links the first two.
#include <cstdint>
#include <string>

#include "catalog/DMCustomDatCat.h"
#include "foundation/EmptyValues.h"

class TCatBCMatItem0;
class TCatBCMatItem;
class TDatBCMatLayer;
class TDM_DatStandards;
class TLookUp;
class TCatLookUp;
class TCustomFloatField;

// What the λ and R modules share: the material fields of their item record.
class TDM_CatBCMatCustom : public TDM_CustomDatCat {
public:
    explicit TDM_CatBCMatCustom(TComponent* AOwner);
    // The item's form; none for the air layers.
    TCustomCatItemForm0* CreateItemForm(TCatItem* Item, TComponent* Owner, TCustomCatItemForm0* Old,
                                        TCatDisplayMode Mode) override;
    // The current item takes over the physical data of the material chosen (of the same class,
    // from this catalog alone); symbol, texts, producer and catalog number stay. False when
    // nothing was chosen.
    bool CopyFromMaterial();
    // The take-over itself, from the material of that symbol.
    bool TakeDataOfMaterial(const std::string& Symbol);
    // The record's field of that property name ("PF_" + Name).
    TCustomJwField* Field(const std::string& Name) const;
    // The symbol's value hint: the symbol, the description and the normal and humid values.
    std::string SymbolValueHint();

    TCustomJwField* PF_CatSymbol = nullptr;
    TCustomJwField* PF_Roughness = nullptr;
    TCustomJwField* PF_DataSource = nullptr;
    TCustomJwField* PF_UFRadSuitable = nullptr;
    TCustomJwField* PF_PictureSymbol = nullptr;
    // The normal and humid main values (λ or R).
    TCustomFloatField* PF_ValueSW = nullptr;
    TCustomFloatField* PF_ValueW = nullptr;

protected:
    // The common fields, then the kind's own (the normal and humid values).
    void CreateMaterialFields();
    // Change handlers for the fields without one, then the framework's set-up.
    void FinishMaterialFields();
    virtual bool IsOwnKind(TCatItem* Item) const = 0;
    // The humid value may not fall below (λ) or rise above (R) the normal one.
    void HumidCheck(TCustomJwField* Sender, bool ShowErrMsg, bool Strict, const std::string& Text, uint8_t& Result,
                    bool& UseDefaultProc);
    virtual bool HumidValueFails(double Normal, double Humid) const = 0;
    virtual uint32_t HumidMessage() const = 0;
    // The check before storing: each failing field of a material of the module's kind posted
    // under the kind's error code and heading.
    void CheckItemData(TCatItem* Item) override;
    virtual int32_t ItemCheckCode() const = 0;
    virtual uint32_t ItemCheckHeading() const = 0;
    // The tree-list columns: symbol, description, the two values, ρ, c and thickness.
    void CreateTreeListColumns(const char* SWProperty, const char* WProperty);
};

class TDM_CatBCMatLam : public TDM_CatBCMatCustom {
public:
    explicit TDM_CatBCMatLam(TComponent* AOwner);
    ~TDM_CatBCMatLam() override;
    TFileVerInfo* GetFileVerInfo() override;
    int32_t GetClipboardFormatCode() override { return 10001; }
    // The file's materials, then one of each air-layer kind.
    void LoadFullCatalog(uint8_t SortMode, bool WithDocuments, bool WithBlocks, bool WithPictures) override;

    // The material of that symbol, through the linked R catalog too.
    TCatBCMatItem0* FindMaterial(const std::string& Symbol);

    TCustomFloatField* PF_DeltaSW = nullptr;
    TCustomFloatField* PF_DeltaW = nullptr;
    TCustomFloatField* PF_MiSW = nullptr;
    TCustomFloatField* PF_MiW = nullptr;

protected:
    bool IsOwnKind(TCatItem* Item) const override;
    void CreateLamFields();
    bool HumidValueFails(double Normal, double Humid) const override { return Normal > Humid + 0.00001; }
    uint32_t HumidMessage() const override { return 1590; }
    int32_t ItemCheckCode() const override { return 145; }
    uint32_t ItemCheckHeading() const override { return 1605; }
};

class TDM_CatBCMatR : public TDM_CatBCMatCustom {
public:
    explicit TDM_CatBCMatR(TComponent* AOwner);
    ~TDM_CatBCMatR() override;
    TFileVerInfo* GetFileVerInfo() override;
    int32_t GetClipboardFormatCode() override { return 10000; }
    TCatBCMatItem0* FindMaterial(const std::string& Symbol);

protected:
    bool IsOwnKind(TCatItem* Item) const override;
    void CreateRFields();
    bool HumidValueFails(double Normal, double Humid) const override { return Humid > Normal + 0.00001; }
    uint32_t HumidMessage() const override { return 1591; }
    int32_t ItemCheckCode() const override { return 150; }
    uint32_t ItemCheckHeading() const override { return 1606; }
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
    // The project's U-value standard (1: PN-EN ISO 6946): PF_UNorm, the standards module's
    // value when one is set, else 1.
    int32_t GetUNorm() const;
    // The project's standards module (not owned; nil: none).
    void SetStandards(TDM_DatStandards* Value);
    TDM_DatStandards* GetStandards() const { return Standards; }
    // Loads the catalogs and lets the user edit and choose a material at the control, starting
    // at Symbol; the symbol chosen (two line feeds when nothing was).
    std::string PickMaterial(const std::string& Symbol);

    // Evaluates the layer's thickness formula into its thickness, as the layer field does.
    void RecalculateLayer(TDatBCMatLayer* Layer);
    // The layer linked to R_MatLayer.
    TDatBCMatLayer* CurrentLayer() const;

    TJwDBRecord* R_Data = nullptr;
    TCustomJwField* PF_UNorm = nullptr;

    TLookUp* HumCond = nullptr;
    TLookUp* LUp_Roughness = nullptr;
    TLookUp* LUp_MatTypes = nullptr;
    TLookUp* LUp_BCTypes = nullptr;
    TLookUp* LUp_DataSource = nullptr;
    TLookUp* LUp_ItemState = nullptr;
    TLookUp* LUp_Metals = nullptr;
    TLookUp* LUp_ExternalSurfaceMat = nullptr;
    // The materials the layers use; the user may add to it.
    TCatLookUp* LUp_UsedMat = nullptr;
    TJwDBRecord* R_ExternalSurfaceMatCollumns = nullptr;
    TCustomJwField* PF_Caption = nullptr;
    TCustomJwField* PF_Emis = nullptr;
    TCustomJwField* PF_SolAbs = nullptr;
    TJwDBRecord* R_MatLayer = nullptr;
    TCustomJwField* PF_LayerSymbol = nullptr;
    TCustomJwField* PF_LayerD = nullptr;

private:
    TDM_DatStandards* Standards = nullptr;
    void CreateLookUps();
    void CreateLayerRecord();
    void PF_LayerSymbolCheckText(TCustomJwField* Sender, bool ShowErrMsg, bool Strict, const std::string& Text,
                                 uint8_t& Result, bool& UseDefaultProc);
};

// The emissivity and the solar absorption of an outer-surface material by its id text
// ("e1|e2|a", decimal commas): the first emissivity or the mean of two, the two joined by
// " .. " when both are given, and the absorption; empty values where the text has none.
struct TSurfaceEmission {
    double Emissivity = EmptyReal;
    std::string EmissivityText;
    double Absorption = EmptyReal;
};
TSurfaceEmission SurfaceEmission(const std::string& IdText);

// The program-wide modules: the start-up's, or the latest made while it lives; nil while none
// exists.
extern TDM_CatBCMatLam* DM_CatBCMatLam;
extern TDM_CatBCMatR* DM_CatBCMatR;
extern TDM_CatBCMat* DM_CatBCMat;

// The start-up makes the three modules in their order and frees them in reverse.
void CreateBCMatDataModules();
void FreeBCMatDataModules();
