#pragma once
// The item form of a pump module: symbol, description, producer, picture, both connections,
// both Kv values, the mixing valve, the catalog number and the status boxes, and the table of
// the pumps that may be fitted to the module.
#include "catalog/CatItemFormBases.h"

class TDM_CatPumpModules;
class TJwDBCaptionLabel;
class TJwDBEdit;
class TTab;

class TF_CatPumpModuleItem : public TF_CustomSDPPicBloTabCatItem {
public:
    TF_CatPumpModuleItem(TComponent* AOwner, TDM_CatPumpModules* Module);

    void GetBlockFields(TCustomJwField*& PictureField, TCustomJwField*& DiagramBlockField,
                        TCustomJwField*& PlanBlockField) override;

    TJwDBCaptionLabel* L_TypExt = nullptr;
    TJwDBEdit* CB_TypExt = nullptr;
    TJwDBEdit* ED_BoilerSideConnText = nullptr;
    TJwDBEdit* ED_InstallationSideConnText = nullptr;
    TJwDBEdit* ED_KvBoiler = nullptr;
    TJwDBEdit* ED_KvInstallation = nullptr;
    TJwDBEdit* ED_MixingValveSymbol = nullptr;
    TJwDBEdit* ED_CatSymbol = nullptr;
    TJwDBCaptionLabel* L_HvPumps = nullptr;
    TTab* Tab2 = nullptr;

private:
    TDM_CatPumpModules* FModule;
};
