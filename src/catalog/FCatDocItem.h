#pragma once
// The item form of the documentation catalog: the item's symbol, producer, description, type,
// visibility and indent, with the documents pane that shows its entries.
#include "catalog/FCatMatItem.h"

class TCatItem;
class TDM_CatDoc;
class TF_DocItems;
class TJwDBCheckBox;

class TF_CatDocItem : public TF_CatMatItem {
public:
    // A form of the module's catalog showing its item record; made in view mode.
    TF_CatDocItem(TComponent* AOwner, TDM_CatDoc* Module);

    TJwDBCheckBox* CB_Visible = nullptr;
    TJwDBCaptionLabel* L_TreeLevel = nullptr;
    TJwDBEdit* ED_TreeLevel = nullptr;
    // Made on the first show.
    TF_DocItems* GetDocItemsPane() const { return FDocItems; }
    // The pane shows the item's document entries (none without an item).
    void ShowItem(TCatItem* Item);

protected:
    void DoShow() override;
    void Resize() override;
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    void PlacePane();
    TF_DocItems* FDocItems = nullptr;
    TCatItem* FItem = nullptr;
};
