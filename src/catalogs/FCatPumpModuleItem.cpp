/*
 * Builds the pump module's form in one constructor: the head, the extended type, six captioned
 * edits driven by a local table, and the list of pumps beneath them. Its controls are bound to
 * fields of the module passed in, which must outlive the form because GetBlockFields reads it
 * later.
 */
#include "catalogs/FCatPumpModuleItem.h"

#include "catalog/CatItemPages.h"
#include "catalogs/CatPumpModules.h"
#include "catalogs/DMCatPumpModules.h"
#include "datafw/JwDB.h"
#include "datafw/JwDBEdit.h"
#include "datafw/JwDBLabels.h"
#include "datafw/JwDBPictureWnd.h"
#include "tables/Tab.h"
#include "tables/TabRecord.h"

TF_CatPumpModuleItem::TF_CatPumpModuleItem(TComponent* AOwner, TDM_CatPumpModules* Module)
    : TF_CustomSDPPicBloTabCatItem(AOwner, Module->Cat), FModule(Module)
{
    SetName("F_CatPumpModuleItem");
    Tag = TCatPumpModuleItem::GetRegistrationCode();
    SetClientSize(717, 440);
    BindEquipmentHead(*Module);
    L_TypExt = NewItemFormControl<TJwDBCaptionLabel>(this, "L_TypExt", 510, 6, 40, 16);
    L_TypExt->SetJwField(Module->PF_TypExt);
    CB_TypExt = NewItemFormControl<TJwDBEdit>(this, "CB_TypExt", 552, 4, 160, 21);
    CB_TypExt->SetJwField(Module->PF_TypExt);

    // The module's own data in a column of captioned edits beside the picture.
    struct TRow {
        const char* Name;
        TCustomJwField* Field;
        // Address of the form member that receives the edit made for this row.
        TJwDBEdit** Edit;
    };
    // The order here is the order on screen; a new row needs a name, a field and a member to fill.
    const TRow rows[] = {
        {"BoilerSideConnText", Module->PF_BoilerSideConnText, &ED_BoilerSideConnText},
        {"InstallationSideConnText", Module->PF_InstallationSideConnText, &ED_InstallationSideConnText},
        {"KvBoiler", Module->PF_KvBoiler, &ED_KvBoiler},
        {"KvInstallation", Module->PF_KvInstallation, &ED_KvInstallation},
        {"MixingValveSymbol", Module->PF_MixingValveSymbol, &ED_MixingValveSymbol},
        {"CatSymbol", Module->PF_CatSymbol, &ED_CatSymbol},
    };
    // Six rows of 26 take top from 130 to 286, so the pump heading sits at 292 and the table runs
    // from 310 to 430, within the client height of 440. One more row would push it past the
    // bottom.
    int top = 130;
    for (const TRow& r : rows) {
        *r.Edit = NewItemFormEdit(this, r.Name, r.Field, 212, top, 180, 180);
        top += 26;
    }
    L_HvPumps = NewItemFormControl<TJwDBCaptionLabel>(this, "L_HvPumps", 212, top + 6, 180, 16);
    L_HvPumps->SetJwField(Module->PFL_HvPumps);
    Tab2 = NewItemFormControl<TTab>(this, "Tab2", 212, top + 24, 480, 120);
    Tab2->SetTabData(Module->TD_HvPumps);
    // Runs once the member pointers are filled and the fields bound.
    FormCreate();
}

void TF_CatPumpModuleItem::GetBlockFields(TCustomJwField*& PictureField, TCustomJwField*& DiagramBlockField,
                                          TCustomJwField*& PlanBlockField)
{
    PictureField = FModule->PF_PictureSymbol;
    DiagramBlockField = FModule->PF_BlockForDiagramSymbol;
    PlanBlockField = FModule->PF_BlockForPlanSymbol;
}
