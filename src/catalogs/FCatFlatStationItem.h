#pragma once
// The item form of a flat station: symbol, description, producer, type, picture, both
// connections, the Kv values and coefficients, the draw-off limit, the valves, the tables of the
// heat-exchanger characteristic and of the two pump lists, the A0 .. A6 calculator and the
// exchanger test.
#include "catalog/CatItemFormBases.h"

class TButton;
class TDM_CatFlatStations;
class TJwDBCaptionLabel;
class TJwDBEdit;
class TTab;

class TF_CatFlatStationItem : public TF_CustomSDPPicBloTabCatItem {
public:
    TF_CatFlatStationItem(TComponent* AOwner, TDM_CatFlatStations* Module);

    void GetBlockFields(TCustomJwField*& PictureField, TCustomJwField*& DiagramBlockField,
                        TCustomJwField*& PlanBlockField) override;
    // Opens the A0 .. A6 calculator over the current station; the characteristic table shows
    // what it fitted.
    void BitBtn_A0A6Click();

    TJwDBCaptionLabel* L_Typ = nullptr;
    TJwDBEdit* CB_Typ = nullptr;
    TJwDBEdit* ED_BoilerSideConnText = nullptr;
    TJwDBEdit* ED_InstallationSideConnText = nullptr;
    TJwDBEdit* ED_CatSymbol = nullptr;
    TJwDBEdit* ED_KvH2O = nullptr;
    TJwDBEdit* ED_KvHv = nullptr;
    TJwDBEdit* ED_KvHvOut = nullptr;
    TJwDBEdit* ED_QHWmax = nullptr;
    // In the order of the item's valve links.
    TJwDBEdit* ED_Valve[6] = {};
    TJwDBEdit* ED_KvH2OCoefficient[4] = {};
    TJwDBEdit* ED_KvHvCoefficient[4] = {};
    TTab* Tab_HeatExchangerCharItems = nullptr;
    TTab* Tab_HvPumps = nullptr;
    TTab* Tab_HWCirPumps = nullptr;
    TButton* BitBtn_A0A6 = nullptr;
    TButton* BitBtn_Characteristic = nullptr;
    TButton* BitBtn_TestSL = nullptr;
    // The exchanger test, in the order of the module's test fields.
    TJwDBEdit* ED_Test[7] = {};

private:
    TDM_CatFlatStations* FModule;
};
