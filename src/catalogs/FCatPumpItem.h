#pragma once
// The item form of a pump: symbol, description, producer, type and status boxes; the tables of
// characteristics and speeds, the curve tabs and the table of the curve's points; and a test
// panel that runs the speed selection of the pump on show for a design point.
#include "catalog/CatItemFormBases.h"

class TButton;
class TDM_CatPumps;
class TEdit;
class TJwDBLabel;
class TJwDBTabSetExt;
class TLabel;
class TPanel;
class TTab;

class TF_CatPumpItem : public TF_CustomSDPPicBloTabCatItem {
public:
    TF_CatPumpItem(TComponent* AOwner, TDM_CatPumps* Module);

    void GetBlockFields(TCustomJwField*& PictureField, TCustomJwField*& DiagramBlockField,
                        TCustomJwField*& PlanBlockField) override;
    // Runs the selection for the typed design point; a text that is no number raises the
    // platform's conversion error.
    void Button1Click();

    TJwDBCaptionLabel* L_Typ = nullptr;
    TJwDBEdit* CB_Typ = nullptr;
    TLabel* JwLabel1 = nullptr;
    TJwDBLabel* L_CurrentCharacteristic = nullptr;
    TTab* Tab1 = nullptr;
    TLabel* JwLabel2 = nullptr;
    TJwDBLabel* L_CurrentSpeed = nullptr;
    TTab* Tab2 = nullptr;
    TJwDBTabSetExt* TS_SpeedSplines = nullptr;
    TTab* Tab3 = nullptr;
    TPanel* TestPanel = nullptr;
    TEdit* E_Qinst = nullptr;
    TEdit* E_Hinst = nullptr;
    TEdit* E_QPomp = nullptr;
    TEdit* E_HPomp = nullptr;
    TButton* Button1 = nullptr;
    TButton* Btn_diagramPaint = nullptr;
    TButton* B_SelectionTest = nullptr;

private:
    TDM_CatPumps* FModule;
};
