#pragma once
// The producer's information form: address and contacts on the general page, the producer's
// documents on the second page and the invoice data on the third.
#include "catalog/CatItemPages.h"

class TButton;
class TEdit;
class TDM_CatProducers;
class TF_DocItems;
class TJwDBPictureWnd;
class TJwDBCheckBox;
class TJwDBCheckBoxGroup;
class TJwDBLookUpComboBox;
class TJwDBTextLabel;

class TF_CatProducerItem : public TF_CustomCatItem {
public:
    TF_CatProducerItem(TComponent* AOwner, TDM_CatProducers* Module);

    void JwTabSetChange(int OryginalNewTab) override;
    void ShowItem(TObject* Sender, TCatItem* Item, bool TakeData) override;
    // On the documents page the pane fills the page; elsewhere it is hidden.
    void ArrangeControls() override;

    TJwDBCheckBox* CB_NotUpdated = nullptr;
    TJwDBEdit* ED_Address = nullptr;
    TJwDBEdit* ED_Locality = nullptr;
    TJwDBEdit* ED_WWW = nullptr;
    TJwDBEdit* ED_Email = nullptr;
    TButton* Btn_WWW = nullptr;
    TButton* Btn_Email = nullptr;
    TButton* Btn_GoogleShow = nullptr;
    TJwDBTextLabel* L_NotUpdatedText = nullptr;
    TEdit* ED_D_InvPerson = nullptr;
    TJwDBPictureWnd* Pic_CatItem = nullptr;
    // Made the first time the documents page is shown; owned by the form.
    TF_DocItems* DocItems = nullptr;

    void ED_WWWChange();
    void ED_EmailChange();
    // Opens the page (a web address without a scheme gets "http://").
    void Btn_WWWClick();
    // Opens a new message to the producer, the address and the texts percent-encoded.
    void Btn_EmailClick();
    void Btn_GoogleShowClick();

protected:
    void FormCreate() override;
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    bool IsDocPageShown() const;
    // Makes the pane when the documents page is shown, then gives it the item's documents.
    void PrepareDocPane();
    void RefreshDocItems();
    TDM_CatProducers* FModule;
};
