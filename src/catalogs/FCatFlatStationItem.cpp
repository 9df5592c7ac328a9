/*
 * Lays out the card of a flat station in code: head and type, a column of station data, two groups
 * of Kv coefficients, two pump tables, the heat exchanger characteristic and a set of test fields.
 * The controls are bound to fields and table data of the module, so the form keeps no values of
 * its own. Tables of descriptors drive most of the layout, with a running top coordinate placing
 * the lower half. The one calculation started here goes to the A0-A6 calculator, which reports
 * back through a callback that refreshes the characteristic.
 */
#include "catalogs/FCatFlatStationItem.h"

#include <string>

#include "catalog/CatItemPages.h"
#include "catalogs/DMCatFlatStations.h"
#include "catalogs/FFlatStationA0_A6Calculator.h"
#include "datafw/JwDB.h"
#include "datafw/JwDBEdit.h"
#include "datafw/JwDBLabels.h"
#include "datafw/JwDBPictureWnd.h"
#include "platform/gui/StdCtrls.h"
#include "tables/Tab.h"
#include "tables/TabRecord.h"

namespace {

// Fixes the button height at 25 and returns the button so that the caller can attach a handler or
// hide it.
TButton* FlatStationFormButton(TWinControl* Parent, const char* Name, const char* Caption, int Left, int Top, int Width)
{
    auto* b = NewItemFormControl<TButton>(Parent, Name, Left, Top, Width, 25);
    b->SetCaption(Caption);
    return b;
}

}  // namespace

TF_CatFlatStationItem::TF_CatFlatStationItem(TComponent* AOwner, TDM_CatFlatStations* Module)
    : TF_CustomSDPPicBloTabCatItem(AOwner, Module->Cat), FModule(Module)
{
    SetName("F_CatFlatStationItem");
    Tag = TCatFlatStationItem::GetRegistrationCode();
    SetClientSize(960, 720);
    BindEquipmentHead(*Module);
    L_Typ = NewItemFormControl<TJwDBCaptionLabel>(this, "L_Typ", 560, 6, 40, 16);
    L_Typ->SetJwField(Module->PF_Typ);
    CB_Typ = NewItemFormControl<TJwDBEdit>(this, "CB_Typ", 602, 4, 350, 21);
    CB_Typ->SetJwField(Module->PF_Typ);

    // The station's own data in a column beside the picture.
    const struct {
        const char* Name;
        TCustomJwField* Field;
        // Address of the form's own pointer, which the loop below fills with the edit it makes. An
        // entry added here therefore also needs a member to receive it.
        TJwDBEdit** Edit;
    } rows[] = {
        {"BoilerSideConnText", Module->PF_BoilerSideConnText, &ED_BoilerSideConnText},
        {"InstallationSideConnText", Module->PF_InstallationSideConnText, &ED_InstallationSideConnText},
        {"CatSymbol", Module->PF_CatSymbol, &ED_CatSymbol},
        {"KvH2O", Module->PF_KvH2O, &ED_KvH2O},
        {"KvHv", Module->PF_KvHv, &ED_KvHv},
        {"KvHvOut", Module->PF_KvHvOut, &ED_KvHvOut},
        {"QHWmax", Module->PF_QHWmax, &ED_QHWmax},
        {"ZoneHvValveSymbol", Module->PF_ValveSymbol[0], &ED_Valve[0]},
        {"ZoneHvValveAddSymbol", Module->PF_ValveSymbol[1], &ED_Valve[1]},
        {"MixModuleHvValveSymbol", Module->PF_ValveSymbol[2], &ED_Valve[2]},
        {"MixModuleHvByPasValveSymbol", Module->PF_ValveSymbol[3], &ED_Valve[3]},
        {"HeatMeterSymbol", Module->PF_ValveSymbol[4], &ED_Valve[4]},
        {"BallValveSymbol", Module->PF_ValveSymbol[5], &ED_Valve[5]},
    };
    // Thirteen rows of 25 bring top from 130 to 455, and everything from the characteristic down
    // is placed relative to that. One more row pushes the lower half down by 25, towards the
    // form's height of 720.
    int top = 130;
    for (const auto& r : rows) {
        *r.Edit = NewItemFormEdit(this, r.Name, r.Field, 212, top, 230, 160);
        top += 25;
    }
    // The Kv cubics of both paths in a second column.
    int coefficientTop = 130;
    for (int i = 0; i < 4; ++i) {
        const std::string index = std::to_string(i);
        ED_KvH2OCoefficient[i] = NewItemFormEdit(this, "A" + index + "KvH2O", Module->PF_KvH2OCoefficient[i], 620,
                                                     coefficientTop + 25 * i, 110, 150);
        ED_KvHvCoefficient[i] = NewItemFormEdit(this, "A" + index + "KvHv", Module->PF_KvHvCoefficient[i], 620,
                                                    coefficientTop + 25 * (i + 4), 110, 150);
    }

    // The two pump lists side by side under the coefficients.
    const struct {
        const char* Label;
        TCustomJwField* Caption;
        const char* Tab;
        TDBTabData* Data;
        TTab** Control;
        // The tables are 160 wide, so the first ends at 780 and the second runs from 792 to 952,
        // the right edge shared with the type edit and the characteristic.
        int Left;
    } pumps[] = {
        {"L_HvPumps", Module->PFL_HvPumps, "Tab_HvPumps", Module->TD_HvPumps, &Tab_HvPumps, 620},
        {"L_HWCirPumps", Module->PFL_HWCirPumps, "Tab_HWCirPumps", Module->TD_HWCirPumps, &Tab_HWCirPumps, 792},
    };
    for (const auto& p : pumps) {
        auto* label = NewItemFormControl<TJwDBCaptionLabel>(this, p.Label, p.Left, 334, 160, 16);
        label->SetJwField(p.Caption);
        *p.Control = NewItemFormControl<TTab>(this, p.Tab, p.Left, 352, 160, 100);
        (*p.Control)->SetTabData(p.Data);
    }

    // The characteristic across the form, its buttons below.
    top += 6;
    // With top at 461 the label is followed by the table from 479 to 609; adding 154 then puts the
    // buttons at 615, just clear of it.
    auto* charLabel = NewItemFormControl<TJwDBCaptionLabel>(this, "L_HeatExchangerCharItems", 212, top, 400, 16);
    charLabel->SetJwField(Module->PFL_HeatExchangerCharItems);
    Tab_HeatExchangerCharItems = NewItemFormControl<TTab>(this, "Tab_HeatExchangerCharItems", 212, top + 18, 740, 130);
    Tab_HeatExchangerCharItems->SetTabData(Module->TD_HeatExchangerCharItems);
    top += 154;
    BitBtn_A0A6 = FlatStationFormButton(this, "BitBtn_A0A6", "Wyznacz A0 A1 itd.", 212, top, 150);
    BitBtn_A0A6->OnClick = [this](TObject*) { BitBtn_A0A6Click(); };
    // Kept as the catalog has it: the button does nothing.
    BitBtn_Characteristic = FlatStationFormButton(this, "BitBtn_Characteristic", "Charakterystyka", 370, top, 130);
    BitBtn_TestSL = FlatStationFormButton(this, "BitBtn_TestSL", "Test SŁ", 508, top, 90);
    BitBtn_TestSL->SetVisible(false);

    // The exchanger test in one row of two lines.
    top += 34;
    TCustomJwField* const tests[] = {Module->PF_Test_TCW, Module->PF_Test_THW, Module->PF_Test_TS,
                                     Module->PF_Test_VlmHW, Module->PF_Test_QHW, Module->PF_Test_TR,
                                     Module->PF_Test_VlhHv};
    for (int i = 0; i < 7; ++i) {
        const int column = i % 4, line = i / 4;
        // Dropping three characters turns a field name like PF_Test_TR into Test_TR. A name
        // shorter than three characters would make substr throw.
        ED_Test[i] = NewItemFormEdit(this, tests[i]->GetName().substr(3), tests[i], 212 + column * 186,
                                         top + line * 25, 80, 96);
    }
    FormCreate();
}

void TF_CatFlatStationItem::GetBlockFields(TCustomJwField*& PictureField, TCustomJwField*& DiagramBlockField,
                                           TCustomJwField*& PlanBlockField)
{
    // All three results have the same type, so a swapped pair would compile and show the wrong
    // symbol; the order is picture, diagram block, plan block.
    PictureField = FModule->PF_PictureSymbol;
    DiagramBlockField = FModule->PF_BlockForDiagramSymbol;
    PlanBlockField = FModule->PF_BlockForPlanSymbol;
}

void TF_CatFlatStationItem::BitBtn_A0A6Click()
{
    TCatFlatStationItem* item = FModule->CurrentStation();
    // Without a current station there is nothing to calculate, and the reference passed below
    // needs a real object.
    if (!item) return;
    // The callback captures the form, which must therefore still exist whenever the calculator
    // calls it. It announces the change on the table data that Tab_HeatExchangerCharItems
    // displays.
    ShowFlatStationA0_A6Calculator(*item, [this] { FModule->TD_HeatExchangerCharItems->DataChanged(); });
}
