#pragma once
// The item forms of the radiator catalog: a radiator (type, connection variants, built-in valve
// and hydraulic rows on the general page; the window's temperatures and the sizes with their
// outputs on the sizes page) and a radiator series (its members, with the radiator of the
// member entered shown beneath, and its documents).
#include "catalog/CatItemPages.h"
#include "catalogs/FCatDztItem.h"

class TDM_CatRadiators;
class TF_DocItems;
class TGroupBox;
class TJwDBEdit;
class TJwDBLookUpComboBox;
class TF_CatItemBlocks;
class TPanel;
class TPictureWnd;
class TSpeedButton;
class TTab;

class TF_CatRadiatorItem : public TF_CustomCatItem {
public:
    TF_CatRadiatorItem(TComponent* AOwner, TDM_CatRadiators* Module);
    ~TF_CatRadiatorItem() override;

    void ShowItem(TObject* Sender, TCatItem* Item, bool TakeData) override;
    void ArrangeControls() override;

    TItemStateRow State{};
    TJwDBLookUpComboBox* CB_Typ = nullptr;
    TTab* T_RadConnItems = nullptr;
    TJwDBCheckBox* CB_PrefL = nullptr;
    TGroupBox* GB_Hydraulic = nullptr;
    TJwDBEdit* ED_DztSymbol = nullptr;
    TSpeedButton* SB_DztInfo = nullptr;
    TJwDBCheckBox* CB_KvPerItem = nullptr;
    TJwDBCheckBox* CB_MirrorValve = nullptr;
    TTab* T_RadKvDnItems = nullptr;
    // Made hidden: the thermal and constructional values are edited in the catalog's table.
    TGroupBox* GB_Thermal = nullptr;
    TGroupBox* GB_Construction = nullptr;
    TJwDBEdit* ED_Tz = nullptr;
    TJwDBEdit* ED_Tp = nullptr;
    TJwDBEdit* ED_Ti = nullptr;
    TJwDBEdit* ED_CatSymbolTemplate = nullptr;
    TTab* T_RadNItems = nullptr;
    // The radiator's picture on the general page, shown only when there is one.
    TPictureWnd* Pic_Item = nullptr;
    // The pictures page: the symbols with the drawings of the blocks and of the picture.
    TF_CatItemBlocks* Blocks = nullptr;

protected:
    void FormCreate() override;

private:
    TDM_CatRadiators* FModule;
};

class TF_CatRadiatorsSeriesItem : public TF_CustomCatItem {
public:
    TF_CatRadiatorsSeriesItem(TComponent* AOwner, TDM_CatRadiators* Module);
    ~TF_CatRadiatorsSeriesItem() override;

    void JwTabSetChange(int OryginalNewTab) override;
    void ShowItem(TObject* Sender, TCatItem* Item, bool TakeData) override;

    TItemStateRow State{};
    TTab* T_Series = nullptr;
    TJwDBEdit* ED_SeriesSymbol = nullptr;
    TJwDBEdit* ED_SeriesProducer = nullptr;
    TSpeedButton* SB_SeriesProducerInfo = nullptr;
    TJwDBEdit* ED_SeriesDescription = nullptr;
    TJwDBLookUpComboBox* CB_SeriesTyp = nullptr;
    TSpeedButton* SBtn_SeriesNotUpdated = nullptr;
    TJwDBCheckBox* CB_SeriesVisible = nullptr;
    TCatStateCheckBox* CB_SeriesNeedOrder = nullptr;
    TCatStateCheckBox* CB_SeriesRemoved = nullptr;
    // The series' picture beside the member's fields, shown only when there is one.
    TPictureWnd* Pic_Item = nullptr;
    // Made the first time the documents page is shown; owned by the form.
    TF_DocItems* DocItems = nullptr;

protected:
    void FormCreate() override;
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    void PrepareDocPane();
    TDM_CatRadiators* FModule;
};
