#pragma once
// The documents pane of an item form: the item's document entries and the catalog-card viewer
// under them.
#include "controls/dxBarForm.h"

class TF_DocPDFViewer;
class TObjectCollection;
class TPanel;

class TF_DocItems : public TdxBar_Form {
public:
    explicit TF_DocItems(TComponent* AOwner);

    TPanel* P_Bottom = nullptr;
    // Docked into the bottom panel while the viewer is enabled; owned by the pane.
    TF_DocPDFViewer* Viewer = nullptr;

    // Shows the entries (not owned; nullptr: none).
    void SetDocItems(TObjectCollection* Items);
    // The entries of the object when it is a catalog item; none otherwise.
    void ShowDocItemsOf(TObject* Object);
    TObjectCollection* GetDocItems() const { return FDocItems; }
    // Not while the pane covers the screen without a border.
    bool CloseQuery() override;

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override;
    // The first show tells the viewer where the pane stands when not full screen.
    void DoShow() override;

private:
    TObjectCollection* FDocItems = nullptr;
};
