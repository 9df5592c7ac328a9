#pragma once
// The item form of a fitting series: the series' symbol, description and state above the table
// of its members, with the fitting of the member entered shown beneath; a pictures page and the
// series' documents, which cover the whole form. The tab set is hidden.
#include "catalog/CatItemPages.h"

class TDM_CatDzt;
class TF_DocItems;
class TJwDBEdit;
class TJwDBLookUpComboBox;
class TPanel;
class TSpeedButton;
class TTab;

class TF_CatDztSeriesItem : public TF_CustomCatItem {
public:
    TF_CatDztSeriesItem(TComponent* AOwner, TDM_CatDzt* Module);

    void JwTabSetChange(int OryginalNewTab) override;
    void ShowItem(TObject* Sender, TCatItem* Item, bool TakeData) override;

    TCatStateCheckBox* CB_Removed = nullptr;
    TJwDBCheckBox* CB_Visible = nullptr;
    TCatStateCheckBox* CB_NeedOrder = nullptr;
    TPanel* P_Series = nullptr;
    TTab* T_Series = nullptr;
    TJwDBEdit* ED_SeriesSymbol = nullptr;
    TJwDBEdit* ED_SeriesProducer = nullptr;
    TSpeedButton* SB_SeriesProducerInfo = nullptr;
    TJwDBEdit* ED_SeriesDescription = nullptr;
    TJwDBLookUpComboBox* CB_SeriesTyp = nullptr;
    TJwDBCheckBox* CB_SeriesVisible = nullptr;
    TCatStateCheckBox* CB_SeriesNeedOrder = nullptr;
    TCatStateCheckBox* CB_SeriesRemoved = nullptr;
    // Made the first time the documents page is shown; owned by the form.
    TF_DocItems* DocItems = nullptr;

protected:
    void FormCreate() override;
    // The page is stored on every tab change, not on closing.
    void FormDestroy() override {}
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    // Makes the pane when the documents page is shown, then gives it the series' documents.
    void PrepareDocPane();
    TDM_CatDzt* FModule;
};
