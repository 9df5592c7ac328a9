#pragma once
// The item forms of the multi-size equipment: low-loss headers, heat buffers and hot-water
// tanks. Each shows the item's head and picture, its type, both connection types, the
// additional description and the table of the item's sizes.
#include "catalog/CatItemFormBases.h"

class TDM_CatDnConnDataMultiSizeCommon;
class TJwDBCaptionLabel;
class TJwDBEdit;
class TJwDBMemo;
class TTab;

class TF_CatMultiSizeItemCommon : public TF_CustomSDPPicBloTabCatItem {
public:
    TF_CatMultiSizeItemCommon(TComponent* AOwner, TDM_CatDnConnDataMultiSizeCommon* Module, const char* Name,
                              int32_t RegistrationCode);

    void GetBlockFields(TCustomJwField*& PictureField, TCustomJwField*& DiagramBlockField,
                        TCustomJwField*& PlanBlockField) override;

    TJwDBCaptionLabel* L_Typ = nullptr;
    TJwDBEdit* CB_Typ = nullptr;
    TJwDBEdit* CB_BoilerSideConnType = nullptr;
    TJwDBEdit* CB_InstallationSideConnType = nullptr;
    TJwDBCaptionLabel* L_AddDescription = nullptr;
    TJwDBMemo* MB_AddDescription = nullptr;
    TTab* Tab1 = nullptr;

private:
    TDM_CatDnConnDataMultiSizeCommon* FModule;
};

class TF_CatLowLossHeaderItem : public TF_CatMultiSizeItemCommon {
public:
    TF_CatLowLossHeaderItem(TComponent* AOwner, TDM_CatDnConnDataMultiSizeCommon* Module);
};

// Shows its one page without the page tabs.
class TF_CatHeatBufferItem : public TF_CatMultiSizeItemCommon {
public:
    TF_CatHeatBufferItem(TComponent* AOwner, TDM_CatDnConnDataMultiSizeCommon* Module);
};

class TF_CatHotWaterTankItem : public TF_CatMultiSizeItemCommon {
public:
    TF_CatHotWaterTankItem(TComponent* AOwner, TDM_CatDnConnDataMultiSizeCommon* Module);
};
