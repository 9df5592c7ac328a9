/*
 * Lays out one form shared by three kinds of equipment and derives a form for each kind, passing
 * its own name and registration code. The shared constructor ties the controls to the module's
 * fields, gives the sizes table its data and finishes with FormCreate. The module pointer is kept
 * afterwards so that GetBlockFields can hand out the picture and block fields.
 */
#include "catalogs/FCatMultiSizeItems.h"

#include "catalog/CatItemPages.h"
#include "datafw/JwTabsExt.h"
#include "catalogs/CatHotWaterTanks.h"
#include "catalogs/CatLowLossHeaders.h"
#include "catalogs/DMCatDnConnData.h"
#include "datafw/JwDB.h"
#include "datafw/JwDBEdit.h"
#include "datafw/JwDBLabels.h"
#include "tables/Tab.h"
#include "tables/TabRecord.h"

// Module is dereferenced for its catalog before the body runs, so it must not be null, and it has
// to outlive the form.
TF_CatMultiSizeItemCommon::TF_CatMultiSizeItemCommon(TComponent* AOwner, TDM_CatDnConnDataMultiSizeCommon* Module,
                                                     const char* Name, int32_t RegistrationCode)
    : TF_CustomSDPPicBloTabCatItem(AOwner, Module->Cat), FModule(Module)
{
    SetName(Name);
    Tag = RegistrationCode;
    SetClientSize(717, 440);
    BindEquipmentHead(*Module);
    L_NotUpdated->SetJwField(Module->PF_NotUpdated);
    // The type and both connection types in a column beside the picture, the additional
    // description and the sizes table below them.
    L_Typ = NewItemFormControl<TJwDBCaptionLabel>(this, "L_Typ", 212, 132, 200, 16);
    L_Typ->SetJwField(Module->PF_Typ);
    CB_Typ = NewItemFormControl<TJwDBEdit>(this, "CB_Typ", 416, 130, 292, 21);
    CB_Typ->SetJwField(Module->PF_Typ);
    CB_BoilerSideConnType = NewItemFormEdit(this, "BoilerSideConnType", Module->PF_BoilerSideConnType, 212, 156, 200, 292);
    CB_InstallationSideConnType =
        NewItemFormEdit(this, "InstallationSideConnType", Module->PF_InstallationSideConnType, 212, 182, 200, 292);
    L_AddDescription = NewItemFormControl<TJwDBCaptionLabel>(this, "L_AddDescription", 212, 208, 300, 16);
    L_AddDescription->SetJwField(Module->PF_AddDescription);
    MB_AddDescription = NewItemFormControl<TJwDBMemo>(this, "MB_AddDescription", 212, 226, 496, 40);
    MB_AddDescription->SetJwField(Module->PF_AddDescription);
    // The table's right edge, 212 + 496 = 708, lines up with that of the type edit, 416 + 292.
    Tab1 = NewItemFormControl<TTab>(this, "Tab1", 212, 272, 496, 130);
    Tab1->SetTabData(Module->TD_ItemSizes);
    // Comes last, when the controls above exist. Called from a constructor, it resolves no deeper
    // than this class: an override in a derived form would not run here.
    FormCreate();
}

void TF_CatMultiSizeItemCommon::GetBlockFields(TCustomJwField*& PictureField, TCustomJwField*& DiagramBlockField,
                                               TCustomJwField*& PlanBlockField)
{
    PictureField = FModule->PF_PictureSymbol;
    DiagramBlockField = FModule->PF_BlockForDiagramSymbol;
    PlanBlockField = FModule->PF_BlockForPlanSymbol;
}

TF_CatLowLossHeaderItem::TF_CatLowLossHeaderItem(TComponent* AOwner, TDM_CatDnConnDataMultiSizeCommon* Module)
    : TF_CatMultiSizeItemCommon(AOwner, Module, "F_CatLowLossHeaderItem", TCatLowLossHeaderItem::GetRegistrationCode())
{
}

TF_CatHeatBufferItem::TF_CatHeatBufferItem(TComponent* AOwner, TDM_CatDnConnDataMultiSizeCommon* Module)
    : TF_CatMultiSizeItemCommon(AOwner, Module, "F_CatHeatBufferItem", TCatHeatBufferItem::GetRegistrationCode())
{
    // The shared constructor, FormCreate included, has finished by now, so nothing in it can show
    // the tabs again.
    JwTabSet->SetVisible(false);
}

TF_CatHotWaterTankItem::TF_CatHotWaterTankItem(TComponent* AOwner, TDM_CatDnConnDataMultiSizeCommon* Module)
    : TF_CatMultiSizeItemCommon(AOwner, Module, "F_CatHotWaterTankItem", TCatHotWaterTankItem::GetRegistrationCode())
{
}
