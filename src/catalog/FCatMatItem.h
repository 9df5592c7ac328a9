#pragma once
// The item form of material items: symbol, producer and description of the item a material
// stands for, and its type. The fittings and pipes modules use it with their own records.
#include "catalog/CatItemForm.h"

class TJwDBCaptionLabel;
class TJwDBDescriptionMemo;
class TJwDBEdit;
class TJwDBLookUpComboBox;
class TJwDBRecord;
class TPanel;
class TSpeedButton;

class TF_CatMatItem : public TCustomCatItemForm0 {
public:
    explicit TF_CatMatItem(TComponent* AOwner);
    // A form of the catalog (see TCustomCatItemForm0).
    TF_CatMatItem(TComponent* AOwner, TCatDisplayMode Mode, TCustomCat* Catalog);

    TPanel* Panel = nullptr;
    TJwDBCaptionLabel* L_Symbol = nullptr;
    TJwDBEdit* ED_Symbol = nullptr;
    TJwDBCaptionLabel* L_Producer = nullptr;
    TJwDBEdit* ED_Producer = nullptr;
    TSpeedButton* SB_ProducerInfo = nullptr;
    TJwDBCaptionLabel* L_Description = nullptr;
    TJwDBDescriptionMemo* MB_Description = nullptr;
    TJwDBCaptionLabel* L_Typ = nullptr;
    TJwDBLookUpComboBox* CB_Typ = nullptr;

    void SB_ProducerInfoClick();

protected:
    void Resize() override;
};

// Binds the form's label and control pairs to the record's fields "PF_Symbol",
// "PF_Description", "PF_Producer" and "PF_Typ".
void BindMatItemFields(TF_CatMatItem* Form, TJwDBRecord* Record);
