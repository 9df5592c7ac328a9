#pragma once
// The item form of an underfloor radiator construction: its construction data with the layers
// above and below the pipes, a preliminary calculation for a room, and its documents.
#include "catalog/CatItemFormBases.h"

class TDM_CatUFRadiators;
class TGroupBox;
class TJwDBLookUpComboBox;
class TP_UFRadCalc;
class TPanel;
class TTab;

class TF_CatUFRadiatorItem : public TF_CustomSDPTabCatItem {
public:
    enum { tabConstruction = 0, tabCalculation = 1, tabDocuments = 2 };

    TF_CatUFRadiatorItem(TComponent* AOwner, TDM_CatUFRadiators* Module);

    void ShowItem(TObject* Sender, TCatItem* Item, bool TakeData) override;
    void ArrangeControls() override;

    TPanel* P_Construction = nullptr;
    TPanel* P_Calculation = nullptr;
    TTab* T_Top = nullptr;
    TTab* T_Bottom = nullptr;
    TJwDBLookUpComboBox* CB_HumCond = nullptr;
    TJwDBLookUpComboBox* CB_CalcMethod = nullptr;
    TJwDBLookUpComboBox* CB_ENRadiatorType = nullptr;
    TJwDBLookUpComboBox* CB_Location = nullptr;
    TGroupBox* GB_HeatElements = nullptr;
    TP_UFRadCalc* CalcPage = nullptr;

private:
    TDM_CatUFRadiators* FModule;
    // The calculation page opens only for a construction that can be calculated.
    void JwTabSetBeforeChange(int NewTab, bool& AllowChange);
    // The EN type for the EN method; the heat-conducting elements for its type B only.
    void UpdateMethodControls();
    void UpdateStatusColours();
};
