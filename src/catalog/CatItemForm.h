#pragma once
// The base of the forms that show one catalog item, the two modal windows that show or edit a
// single item, the catalog's pop-up list under an edit, and the layout of an item form's head.
#include <string>

#include "datafw/CustomCat.h"
#include "controls/dxBarForm.h"

class TCatItem;

class TCustomCatItemForm0 : public TOwnedForm {
public:
    explicit TCustomCatItemForm0(TComponent* AOwner);
    // A form of the catalog: it keeps the catalog's ViewEx and is the catalog's form until
    // freed.
    TCustomCatItemForm0(TComponent* AOwner, TCatDisplayMode Mode, TCustomCat* Catalog);
    ~TCustomCatItemForm0() override;

    TCustomCat* GetCatalog() const { return FCatalog; }
    // ViewEx of the catalog when the form was made; true without a catalog.
    bool CatViewEx = true;
    // The documents form shown beside this one (not owned); closed first when this one closes.
    TCustomForm* DocItemsForm = nullptr;
    // Through this the catalog asks the form to show an item.
    TItemSelChangeEvent OnItemSelChange;

    TCatDisplayMode GetDisplayMode() const { return FDisplayMode; }
    virtual void SetDisplayMode(TCatDisplayMode Value) { FDisplayMode = Value; }
    // The form's own close handling, for the window that embeds it.
    void RunCloseHandling(TCloseAction& Action) { DoClose(Action); }

protected:
    void DoClose(TCloseAction& Action) override;
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    TCustomCat* FCatalog = nullptr;
    TCatDisplayMode FDisplayMode = cdmSelectItem;
};

// The first form made for the catalog that still exists; nullptr when none.
TCustomCatItemForm0* GetFirstCatForm(TCustomCat* Cat);

// Shows the item in the catalog's item form, modally; the item's catalog when Cat is nil.
// Nothing is shown when the catalog gives no form.
void ShowCatItemInfo(TComponent* Owner, TCatItem* Item, TCustomCat* Cat);
// Edits Item (the copy being edited; Source the catalog's item, nil for a new one) in the
// catalog's item form; the window's modal result, 0 when the catalog gives no form.
int EditCatItemInForm(TComponent* Owner, TCatItem* Item, TCatItem* Source, TCustomCat* Cat);


// Places the head of an item form in two columns with 4-pixel gaps; any control may be nil.
void ArrangeItemFormHead(TWinControl* Container, TControl* SymbolEdit, TControl* ListArea, TControl* SecondEdit,
                         TControl* LeftBox, TControl* RightBox, TControl* RightEdit, TControl* RightLabel);
