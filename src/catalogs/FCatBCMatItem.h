#pragma once
// The item forms of a homogeneous material and of a non-homogeneous layer: the catalog header,
// the type, catalog number and floor-radiator switch, the basic data page, and the button that
// copies the data of another material.
#include <cstdint>
#include <vector>

#include "catalog/CatItemFormBases.h"

class TButton;
class TDM_CatBCMatCustom;
class TJwDBCaptionLabel;
class TJwDBCheckBox;
class TJwDBEdit;
class TPanel;

class TF_CatBCMatItem : public TF_CustomSDPTabCatItem {
public:
    // Fields: the property names of the basic data page, in order.
    TF_CatBCMatItem(TComponent* AOwner, TDM_CatBCMatCustom* Module, const char* Name, const char* Caption,
                    int32_t Code, const std::vector<const char*>& Fields);

    // The copy button shows for items that are not predefined.
    void ShowItem(TObject* Sender, TCatItem* Item, bool TakeData) override;

    TJwDBCaptionLabel* L_Typ = nullptr;
    TJwDBEdit* CB_Typ = nullptr;
    TJwDBCaptionLabel* L_CatSymbol = nullptr;
    TJwDBEdit* ED_CatSymbol = nullptr;
    TJwDBCheckBox* CB_UFRadSuitable = nullptr;
    TButton* Btn_CopyData = nullptr;
    TPanel* P_BasicData = nullptr;

private:
    TDM_CatBCMatCustom* FModule;
};

class TF_CatBCMatLamItem : public TF_CatBCMatItem {
public:
    TF_CatBCMatLamItem(TComponent* AOwner, TDM_CatBCMatCustom* Module);
};

class TF_CatBCMatRItem : public TF_CatBCMatItem {
public:
    TF_CatBCMatRItem(TComponent* AOwner, TDM_CatBCMatCustom* Module);
};
