/*
 * Extends the general material item form for the documentation catalog: it adds the visibility and
 * level fields, binds the fields to the module's item record and keeps a documents pane beneath
 * them. A selection change arrives through OnItemSelChange at ShowItem, which remembers the item
 * and hands its entries to the pane. The pane is made by the first DoShow, so an item selected
 * earlier waits in FItem until then.
 */
#include "catalog/FCatDocItem.h"

#include <algorithm>

#include "catalog/CatItemPages.h"
#include "datafw/CatItems.h"
#include "catalog/DMCatDoc.h"
#include "catalog/DocItemsPane.h"
#include "datafw/JwDB.h"
#include "datafw/JwDBCheck.h"
#include "datafw/JwDBCombo.h"
#include "datafw/JwDBEdit.h"
#include "datafw/JwDBLabels.h"
#include "platform/gui/ExtCtrls.h"

namespace {
constexpr int CatDocItemMargin = 4;
}

TF_CatDocItem::TF_CatDocItem(TComponent* AOwner, TDM_CatDoc* Module)
    : TF_CatMatItem(AOwner, cdmViewItems, Module ? Module->Cat : nullptr)
{
    SetName("F_CatDocItem");
    SetCaption("Informacja o dokumentacji");
    SetClientSize(420, 360);
    ED_Symbol->Hint = "Symbol dokumentacji.";
    MB_Description->Hint = "Opis dokumentacji.";
    CB_Visible = NewItemFormControl<TJwDBCheckBox>(this, "CB_Visible", 4, 100, 100, 18);
    L_TreeLevel = NewItemFormControl<TJwDBCaptionLabel>(this, "L_TreeLevel", 120, 101, 80, 16);
    ED_TreeLevel = NewItemFormControl<TJwDBEdit>(this, "ED_TreeLevel", 204, 98, 60, 21);
    L_Typ->SetTop(125);
    CB_Typ->SetTop(122);
    L_Typ->SetVisible(true);
    CB_Typ->SetVisible(true);
    // Without a module there is no record to bind, and the controls stay unbound.
    if (Module) {
        TJwDBRecord* r = Module->R_CatItem;
        BindMatItemFields(this, r);
        CB_Visible->SetJwField(r->FieldByName("PF_Visible"));
        L_TreeLevel->SetJwField(r->FieldByName("PF_TreeLevel"));
        ED_TreeLevel->SetJwField(r->FieldByName("PF_TreeLevel"));
    }
    OnItemSelChange = [this](TObject*, TCatItem* Item, bool) { ShowItem(Item); };
}

void TF_CatDocItem::ShowItem(TCatItem* Item)
{
    FItem = Item;
    if (FDocItems) FDocItems->SetDocItems(Item ? Item->GetDocItems() : nullptr);
}

void TF_CatDocItem::DoShow()
{
    TF_CatMatItem::DoShow();
    if (FDocItems) return;
    FDocItems = new TF_DocItems(this);
    FDocItems->SetParent(this);
    FDocItems->FreeNotification(this);
    PlacePane();
    ShowItem(FItem);
}

void TF_CatDocItem::Resize()
{
    TF_CatMatItem::Resize();
    PlacePane();
}

void TF_CatDocItem::PlacePane()
{
    if (!FDocItems || !CB_Typ) return;
    // The pane takes what is left below the type combo; a window too small for it gives a size of
    // 0 instead of a negative one.
    const int top = CB_Typ->GetTop() + CB_Typ->GetHeight() + CatDocItemMargin;
    FDocItems->SetBounds(CatDocItemMargin, top, std::max(ClientWidth() - 2 * CatDocItemMargin, 0),
                         std::max(ClientHeight() - top - CatDocItemMargin, 0));
    FDocItems->Show();
}

void TF_CatDocItem::Notification(TComponent* AComponent, TOperation Operation)
{
    TF_CatMatItem::Notification(AComponent, Operation);
    // The pane can go before the form does; a stale pointer would be used by the next ShowItem or
    // Resize.
    if (Operation == opRemove && AComponent == FDocItems) FDocItems = nullptr;
}
