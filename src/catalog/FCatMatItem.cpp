/*
 * Builds the item form for materials: a top panel with the common symbol, producer and description
 * head, and a type row below it that starts hidden. The constructors only create and place the
 * controls. BindMatItemFields connects them to a record later, so different modules can reuse the
 * form with their own records. Resize stretches the description and type controls with the form.
 */
#include "catalog/FCatMatItem.h"

#include "catalog/CatItemPages.h"
#include "catalog/DMCatProducers.h"
#include "datafw/JwDB.h"
#include "datafw/JwDBCombo.h"
#include "datafw/JwDBEdit.h"
#include "datafw/JwDBLabels.h"
#include "platform/gui/Buttons.h"
#include "platform/gui/ExtCtrls.h"

TF_CatMatItem::TF_CatMatItem(TComponent* AOwner) : TF_CatMatItem(AOwner, cdmSelectItem, nullptr) {}

TF_CatMatItem::TF_CatMatItem(TComponent* AOwner, TCatDisplayMode Mode, TCustomCat* Catalog)
    : TCustomCatItemForm0(AOwner, Mode, Catalog)
{
    SetName("F_CatMatItem");
    SetBorderStyle(bsNone);
    SetClientSize(420, 128);
    Panel = NewItemFormControl<TPanel>(this, "Panel", 0, 0, 420, 94);
    Panel->SetAlign(alTop);
    const TItemFormHead head = NewItemFormHead(Panel);
    L_Symbol = head.L_Symbol;
    ED_Symbol = head.ED_Symbol;
    ED_Symbol->Hint = "Symbol|Symbol armatury.";
    L_Producer = head.L_Producer;
    ED_Producer = head.ED_Producer;
    ED_Producer->Hint = "Producent|Symbol producenta lub dystrybutora armatury.";
    SB_ProducerInfo = head.SB_ProducerInfo;
    SB_ProducerInfo->OnClick = [this](TObject*) { SB_ProducerInfoClick(); };
    L_Description = head.L_Description;
    MB_Description = head.MB_Description;
    MB_Description->Hint = "Opis|Opis armatury.";
    // The row starts below the 94 pixel high panel. BindMatItemFields binds it too but leaves its
    // visibility alone, so it stays hidden until some code shows both controls.
    L_Typ = NewItemFormControl<TJwDBCaptionLabel>(this, "L_Typ", 4, 101, 80, 16);
    CB_Typ = NewItemFormControl<TJwDBLookUpComboBox>(this, "CB_Typ", 88, 98, 328, 21);
    CB_Typ->Hint = "Typ|Typ armatury.";
    L_Typ->SetVisible(false);
    CB_Typ->SetVisible(false);
}

void TF_CatMatItem::Resize()
{
    TCustomCatItemForm0::Resize();
    // Leaves a 4 pixel margin: a client width of 420 gives right = 416, and CB_Typ at 88 becomes
    // 328 wide, the width it was built with. The null checks let a resize arrive while the
    // constructor has not yet made the controls.
    const int right = GetClientRect().Width() - 4;
    if (MB_Description) MB_Description->SetWidth(right - MB_Description->GetLeft());
    if (CB_Typ) CB_Typ->SetWidth(right - CB_Typ->GetLeft());
}

void TF_CatMatItem::SB_ProducerInfoClick()
{
    if (DM_CatProducers) DM_CatProducers->ShowProducer(this, ED_Producer->GetText());
}

// Form and Record must not be null. Each label gets the same field as its control, so caption and
// value cannot come from different fields.
void BindMatItemFields(TF_CatMatItem* Form, TJwDBRecord* Record)
{
    TCustomJwField* symbol = Record->FieldByName("PF_Symbol");
    TCustomJwField* description = Record->FieldByName("PF_Description");
    TCustomJwField* producer = Record->FieldByName("PF_Producer");
    TCustomJwField* typ = Record->FieldByName("PF_Typ");
    Form->L_Symbol->SetJwField(symbol);
    Form->ED_Symbol->SetJwField(symbol);
    Form->L_Description->SetJwField(description);
    Form->MB_Description->SetJwField(description);
    Form->L_Producer->SetJwField(producer);
    Form->ED_Producer->SetJwField(producer);
    Form->L_Typ->SetJwField(typ);
    Form->CB_Typ->SetJwField(typ);
}
