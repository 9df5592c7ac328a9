#pragma once
// The base form of the catalog windows, the modal frames that embed one item form and add the
// buttons of a view or an edit, and the host look-ups of the catalog dialogs.
#include "catalog/CatItemForm.h"

class TButton;
class TPanel;

class TMDIChildDataForm : public TdxBar_Form {
public:
    using TdxBar_Form::TdxBar_Form;
};

// No catalog window is placed inside another form: both answer no form and true.
bool FindHostedBaseForm(TComponent* Host, TCustomForm*& Form);
bool FindHostedBaseFormOfOwner(TControl* Control, TCustomForm*& Form);

class TF_CustomCatItemContainer : public TCustomCatItemForm0 {
public:
    TF_CustomCatItemContainer(TComponent* AOwner, TCustomCat* Catalog);

    TCustomCatItemForm0* GetItemForm() const { return FItemForm; }
    // Takes Form in (the previous one is freed): the container fits it, takes its caption and
    // its item handler, and restores its place under the form's name.
    void SetItemForm(TCustomCatItemForm0* Form);

    TPanel* P_Buttons = nullptr;
    TButton* Btn_Help = nullptr;

protected:
    void DoShow() override;
    void DoClose(TCloseAction& Action) override;
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    TCustomCatItemForm0* FItemForm = nullptr;
};

class TF_CatItemInfoContainer : public TF_CustomCatItemContainer {
public:
    TF_CatItemInfoContainer(TComponent* AOwner, TCustomCat* Catalog);
    TButton* Btn_Close = nullptr;
};

class TF_CatItemEditContainer : public TF_CustomCatItemContainer {
public:
    TF_CatItemEditContainer(TComponent* AOwner, TCustomCat* Catalog);
    // Closing with OK asks the catalog whether the edited symbol may replace what it holds.
    bool CloseQuery() override;

    TButton* Btn_OK = nullptr;
    TButton* Btn_Cancel = nullptr;
    // The copy that the item form edits, and the catalog's item (nil for a new one); not owned.
    TCatItem* EditedItem = nullptr;
    TCatItem* SourceItem = nullptr;
    bool ItemModified = false;
};
