/*
 * Hosts the calculation page in a form and points the module's shared item and result records at
 * the construction last handed over, while the page itself is prepared and refreshed each time the
 * form is activated.
 */
#include "catalogs/FUFRadCalc.h"

#include "catalogs/CatUFRadiators.h"
#include "catalogs/DMCatUFRadiators.h"
#include "catalogs/UFRadCalcPage.h"
#include "datafw/JwDB.h"
#include "platform/gui/StdCtrls.h"

TF_UFRadCalc::TF_UFRadCalc(TComponent* AOwner, TDM_CatUFRadiators* Module)
    : TCustomCatItemForm0(AOwner), FModule(Module)
{
    SetName("F_UFRadCalc");
    SetCaption("Wstępne obliczenia");
    SetClientSize(700, 380);
    CalcPage = new TP_UFRadCalc(this, Module);
    CalcPage->SetParent(this);
    CalcPage->SetAlign(alClient);
    CalcPage->Btn_Print->SetCaption("Печать");
}

void TF_UFRadCalc::SetItem(TCatUFRadiatorItem* Item)
{
    // Handing over the same construction again, or nil at the start, changes nothing and does not
    // run the location rules.
    if (Item == FItem) return;
    FItem = Item;
    FModule->R_CatItem->LinkObjectQuiet(Item);
    FModule->R_CalcRes->LinkObjectQuiet(Item);
    FModule->PF_LocationChange();
}

void TF_UFRadCalc::Activate()
{
    TCustomCatItemForm0::Activate();
    CalcPage->Prepare();
    CalcPage->RefreshControls();
}
