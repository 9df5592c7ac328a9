#pragma once
// The item form of a series of producers: the series' symbol and description above the table
// of its members, with the producer of the current member beneath; the documents on the
// second page, which covers the whole form.
#include "catalog/CatItemForm.h"

class TDM_CatProducers;
class TF_DocItems;
class TJwDBCaptionLabel;
class TJwDBDescriptionMemo;
class TJwDBEdit;
class TJwDBCheckBox;
class TJwTabSetExt;
class TLabel;
class TNotebook;
class TPanel;
class TTab;

class TF_CatProducersSeriesItem : public TCustomCatItemForm0 {
public:
    TF_CatProducersSeriesItem(TComponent* AOwner, TDM_CatProducers* Module);
    // Keeps the page and the tab layout under the form's name.
    ~TF_CatProducersSeriesItem() override;

    TJwTabSetExt* JwTabSet = nullptr;
    TNotebook* Notebook = nullptr;
    TJwDBEdit* ED_Symbol = nullptr;
    TJwDBDescriptionMemo* MB_Description = nullptr;
    TLabel* L_SeriesItems = nullptr;
    TPanel* P_SeriesItems = nullptr;
    TTab* Tab_Series = nullptr;
    TJwDBEdit* ED_SeriesDescription = nullptr;
    TJwDBCheckBox* CB_SeriesIn16BitCat2 = nullptr;
    // Made the first time the documents page is shown; owned by the form.
    TF_DocItems* DocItems = nullptr;

    void JwTabSetChange(int NewTab);

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    // Makes the pane when the documents page is shown, then gives it the series' documents.
    void PrepareDocPane();
    TDM_CatProducers* FModule;
    bool FCreated = false;
};
