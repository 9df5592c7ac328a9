#pragma once
// The base of the item forms that show an item's symbol, description and producer above a
// notebook of pages chosen by a tab set. The selected page and the tab layout are kept per form.
#include "catalog/CatItemForm.h"
#include "controls/NewControl.h"
#include "datafw/CatItems.h"
#include "datafw/JwDBCheck.h"

class TCustomJwField;
class TJwDBCaptionLabel;
class TJwDBDescriptionMemo;
class TJwDBEdit;
class TJwTabSetExt;
class TNotebook;
class TSpeedButton;

// The head of an item form: symbol and producer with its information button on the first row,
// the description below.
struct TItemFormHead {
    TJwDBCaptionLabel* L_Symbol;
    TJwDBEdit* ED_Symbol;
    TJwDBCaptionLabel* L_Producer;
    TJwDBEdit* ED_Producer;
    TSpeedButton* SB_ProducerInfo;
    TJwDBCaptionLabel* L_Description;
    TJwDBDescriptionMemo* MB_Description;
};
TItemFormHead NewItemFormHead(TWinControl* Parent);

// A field's caption label ("L_" + Name) at Left, Top, LabelWidth wide, and its edit ("ED_" +
// Name) after it, EditWidth wide; answers the edit.
TJwDBEdit* NewItemFormEdit(TWinControl* Parent, const std::string& Name, TCustomJwField* Field, int Left, int Top,
                           int LabelWidth, int EditWidth);

// A state box of an item (withdrawn, on order, recommended): ticked it shows the colour, else the
// button face. The colour is the catalog colour of the state unless one is given.
class TCatStateCheckBox : public TJwDBCheckBox {
public:
    TCatStateCheckBox(TComponent* AOwner, TCatColor State) : TJwDBCheckBox(AOwner), FColour(CatalogColors[State]) {}
    TCatStateCheckBox(TComponent* AOwner, TColor Colour) : TJwDBCheckBox(AOwner), FColour(Colour) {}
    void UpdateFromField(bool State) override
    {
        TJwDBCheckBox::UpdateFromField(State);
        Recolour();
    }
    void Click() override
    {
        TJwDBCheckBox::Click();
        Recolour();
    }

private:
    void Recolour() { SetColor(GetChecked() ? static_cast<TColor>(FColour) : clBtnFace); }
    int32_t FColour;
};

class TF_CustomCatItem : public TCustomCatItemForm0 {
public:
    // Builds the head and the tab set; a descendant adds its pages, then runs its FormCreate.
    explicit TF_CustomCatItem(TComponent* AOwner);
    ~TF_CustomCatItem() override;

    // The chain number of the tab that is always hidden, and of the tab whose page covers the
    // whole form.
    int HiddenTab = 1;
    int DescriptionTab = 2;
    TNotebook* Notebook = nullptr;

    TJwDBCaptionLabel* L_Symbol = nullptr;
    TJwDBCaptionLabel* L_Description = nullptr;
    TJwDBCaptionLabel* L_Producer = nullptr;
    TJwDBEdit* ED_Symbol = nullptr;
    TJwDBDescriptionMemo* MB_Description = nullptr;
    TJwDBEdit* ED_Producer = nullptr;
    TSpeedButton* SB_ProducerInfo = nullptr;
    TJwTabSetExt* JwTabSet = nullptr;

    void BindFields(TCustomJwField* SymbolField, TCustomJwField* DescriptionField, TCustomJwField* ProducerField);
    // The object linked to the symbol field's record; nil without one.
    TObject* GetEditedObject();
    // What the catalog asks the form to show; nothing in the base.
    virtual void ShowItem(TObject* Sender, TCatItem* Item, bool TakeData) {}
    virtual void JwTabSetChange(int OryginalNewTab);
    virtual void ArrangeControls();
    void SB_ProducerInfoClick();

protected:
    // Restores the stored page and the tab layout, hides the tabs that are not shown.
    virtual void FormCreate();
    // Stores the page and the tab layout; a descendant that stores otherwise overrides it.
    virtual void FormDestroy();
    void Resize() override;
    // True once FormCreate has run: page changes before it only select.
    bool FCreated = false;
};
