#pragma once
// The documents pane of an item form: the item's document entries and the catalog-card viewer
// under them.
#include "controls/dxBarForm.h"

class TObjectCollection;
class TPanel;

class TF_DocItems : public TdxBar_Form {
public:
    explicit TF_DocItems(TComponent* AOwner);

    TPanel* P_Bottom = nullptr;

    // Shows the entries (not owned; nullptr: none).
    void SetDocItems(TObjectCollection* Items);
    TObjectCollection* GetDocItems() const { return FDocItems; }

private:
    TObjectCollection* FDocItems = nullptr;
};
