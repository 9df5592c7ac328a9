/*
 * Builds the item form shared by two kinds of building material; the derived classes differ only
 * in the name, caption, registration code and list of fields they pass. The constructor binds each
 * control to a field of the catalog module, lays the listed fields out in two columns and then
 * runs FormCreate. Afterwards ShowItem is called for the item to display, and the copy button
 * hands its work to the module, so the form holds no material data of its own.
 */
#include "catalogs/FCatBCMatItem.h"

#include <string>

#include "catalog/CatItemPages.h"
#include "datafw/CatItems.h"
#include "catalogs/CatBCMat.h"
#include "catalogs/DMCatBCMat.h"
#include "datafw/JwTabsExt.h"
#include "datafw/JwDB.h"
#include "datafw/JwDBCheck.h"
#include "datafw/JwDBEdit.h"
#include "datafw/JwDBLabels.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/StdCtrls.h"

TF_CatBCMatItem::TF_CatBCMatItem(TComponent* AOwner, TDM_CatBCMatCustom* Module, const char* Name,
                                 const char* Caption, int32_t Code, const std::vector<const char*>& Fields)
    : TF_CustomSDPTabCatItem(AOwner, Module->Cat), FModule(Module)
{
    SetName(Name);
    SetCaption(Caption);
    Tag = Code;
    SetClientSize(717, 420);
    SetTabs({{"Podstawowe dane|Podstawowe dane o elemencie.", "TI_BASICDATA"},
             {"Parametry optyczne|", "TI_OPTICS"},
             {"Dokumentacja|Dokumentacja techniczna elementu.", "TI_PDFDOCUMENTATION"}});
    BindCatalogFields(*Module, "Widoczny", "Predefiniowany", "Na zamówienie", "Wycofany z produkcji");
    L_Typ = NewItemFormControl<TJwDBCaptionLabel>(this, "L_Typ", 4, 128, 80, 16);
    L_Typ->SetJwField(Module->PF_Typ);
    CB_Typ = NewItemFormControl<TJwDBEdit>(this, "CB_Typ", 88, 126, 200, 21);
    CB_Typ->SetJwField(Module->PF_Typ);
    L_CatSymbol = NewItemFormControl<TJwDBCaptionLabel>(this, "L_CatSymbol", 296, 128, 110, 16);
    L_CatSymbol->SetJwField(Module->PF_CatSymbol);
    ED_CatSymbol = NewItemFormControl<TJwDBEdit>(this, "ED_CatSymbol", 410, 126, 160, 21);
    ED_CatSymbol->SetJwField(Module->PF_CatSymbol);
    CB_UFRadSuitable = NewItemFormControl<TJwDBCheckBox>(this, "CB_UFRadSuitable", 4, 152, 260, 18);
    CB_UFRadSuitable->SetJwField(Module->PF_UFRadSuitable);
    CB_UFRadSuitable->SetCaption("Stosowany w grzejnikach podłogowych");
    Btn_CopyData = NewItemFormControl<TButton>(this, "Btn_CopyData", 520, 150, 190, 23);
    Btn_CopyData->SetCaption("Kopiuj dane z materiału...");
    Btn_CopyData->OnClick = [this](TObject*) { FModule->CopyFromMaterial(); };

    P_BasicData = NewItemFormControl<TPanel>(this, "P_BasicData", 4, 178, 709, 210);
    P_BasicData->SetBevelOuter(bvNone);
    constexpr int rowHeight = 25;
    // Rounds up, so the left column takes the odd field. Ten fields give five rows per column:
    // index 7 lands in column 1, row 2, at left 354 and top 54. An empty list gives 0, but then
    // the loop that divides by it does not run.
    const int perColumn = static_cast<int>((Fields.size() + 1) / 2);
    for (size_t i = 0; i < Fields.size(); ++i) {
        TCustomJwField* field = Module->Field(Fields[i]);
        const int column = static_cast<int>(i) / perColumn;
        const int left = 4 + column * 350;
        const int top = 4 + (static_cast<int>(i) % perColumn) * rowHeight;
        const std::string name = Fields[i];
        // Control names come from the property name, so LamSW gives L_LamSW and ED_LamSW; a name
        // listed twice would produce two controls with the same name.
        auto* label = NewItemFormControl<TJwDBCaptionLabel>(P_BasicData, ("L_" + name).c_str(), left, top + 2, 180, 16);
        label->SetJwField(field);
        auto* edit = NewItemFormControl<TJwDBEdit>(P_BasicData, ("ED_" + name).c_str(), left + 184, top, 150, 21);
        edit->SetJwField(field);
    }
    // Runs once the tabs and bound controls exist; the tabs are hidden only after it.
    FormCreate();
    // Only the basic data are shown: the tab set goes when fewer than two tabs remain.
    for (const char* tab : {"TI_OPTICS", "TI_PDFDOCUMENTATION"})
        if (TTabItem* t = JwTabSet->GetTabByIndex(FindTabByName(tab))) t->SetVisible(false);
    JwTabSet->SetVisible(false);
}

void TF_CatBCMatItem::ShowItem(TObject* Sender, TCatItem* Item, bool TakeData)
{
    TF_CustomSDPTabCatItem::ShowItem(Sender, Item, TakeData);
    RefreshDocItems();
    // Without an item there is nothing to copy into, so a null Item hides the button just as a
    // predefined one does.
    Btn_CopyData->SetVisible(Item && !Item->GetPredefinied());
}

// The order of the names is the layout: LamSW to MiSW fill the left column, MiW to Roughness the
// right. Inserting a name moves the ones after it and can shift the column break.
TF_CatBCMatLamItem::TF_CatBCMatLamItem(TComponent* AOwner, TDM_CatBCMatCustom* Module)
    : TF_CatBCMatItem(AOwner, Module, "F_CatBCMatLamItem", "Charakterystyka materiału jednorodnego",
                      TCatBCMatLamItem::GetRegistrationCode(),
                      {"LamSW", "LamW", "DeltaSW", "DeltaW", "MiSW", "MiW", "Ro", "CW", "D", "Roughness"})
{
}

// Eight names make four rows per column, so the resistance fields RSW to RpW stand on the left and
// the remaining four on the right.
TF_CatBCMatRItem::TF_CatBCMatRItem(TComponent* AOwner, TDM_CatBCMatCustom* Module)
    : TF_CatBCMatItem(AOwner, Module, "F_CatBCMatRItem", "Charakterystyka warstwy o budowie niejednorodnej",
                      TCatBCMatRItem::GetRegistrationCode(),
                      {"RSW", "RW", "RpSW", "RpW", "Ro", "CW", "D", "Roughness"})
{
}
