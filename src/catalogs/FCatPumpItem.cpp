/*
 * Lays out the pump's head fields, its curve tables and a small test panel, and runs the speed
 * selection from that panel. Button1Click turns two texts into numbers, lets the module's current
 * pump choose a speed, refreshes the module's current objects and then reports the outcome,
 * writing the working point back when a speed fits. PumpTestValue and PumpTestText are opposites,
 * and a change to the decimal sign in one needs the same change in the other.
 */
#include "catalogs/FCatPumpItem.h"

#include <algorithm>
#include <string>

#include "catalog/CatItemPages.h"
#include "catalogs/CatPumps.h"
#include "catalogs/DMCatPumps.h"
#include "catalogs/DMDatXYPoints.h"
#include "datafw/JwDB.h"
#include "datafw/JwDBCheck.h"
#include "datafw/JwDBEdit.h"
#include "datafw/JwDBLabels.h"
#include "datafw/JwDBPictureWnd.h"
#include "datafw/JwDBTabSet.h"
#include "foundation/Formatting.h"
#include "foundation/MsgBox.h"
#include "platform/gui/Edits.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/StdCtrls.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SysUtils.h"
#include "tables/Tab.h"
#include "tables/TabRecord.h"

namespace {

// The test edits take a comma or a point.
double PumpTestValue(const TEdit* Edit)
{
    // The conversion is told to expect a point, so commas are replaced first: " 0,5 " is trimmed,
    // becomes "0.5" and yields 0.5. Grouped digits do not work: "1,234.5" would become "1.234.5",
    // which is no number.
    std::string text = Trim(Edit->GetText());
    std::replace(text.begin(), text.end(), ',', '.');
    return StrToFloat(text, ".");
}

// Turns 0.9 into "0,9", the form of the preset texts; a comma already present is left alone.
std::string PumpTestText(double Value)
{
    std::string text = FloatToStr(Value);
    std::replace(text.begin(), text.end(), '.', ',');
    return text;
}

// Places a caption and its edit as a pair 106 wide. A pair at 4 ends at 110, before the second
// column at 116, and that column ends at 222, before the buttons at 228.
TEdit* PumpTestEdit(TWinControl* Parent, const char* Name, const char* Caption, const char* Text, int Left, int Top)
{
    auto* label = NewItemFormControl<TLabel>(Parent, (std::string("L_") + Name).c_str(), Left, Top + 3, 44, 16);
    label->SetCaption(Caption);
    auto* edit = NewItemFormControl<TEdit>(Parent, Name, Left + 46, Top, 60, 21);
    edit->SetText(Text);
    return edit;
}

TTab* PumpFormTable(TWinControl* Parent, const char* Name, TCustomTabData* Data, int Left, int Top, int Width,
                    int Height)
{
    auto* tab = NewItemFormControl<TTab>(Parent, Name, Left, Top, Width, Height);
    tab->SetTabData(Data);
    return tab;
}

}  // namespace

TF_CatPumpItem::TF_CatPumpItem(TComponent* AOwner, TDM_CatPumps* Module)
    : TF_CustomSDPPicBloTabCatItem(AOwner, Module->Cat), FModule(Module)
{
    SetName("F_CatPumpItem");
    Tag = TCatPumpItem::GetRegistrationCode();
    SetClientSize(717, 520);
    // The text before the bar is the short caption, the part after it a longer description, which
    // the drawings tab leaves empty.
    SetTabs({{"Podstawowe dane|Podstawowe dane o elemencie.", "TI_BASICDATA"},
             {"Rysunki|", "TI_BLOCKS"},
             {"Dokumentacja|Dokumentacja techniczna elementu.", "TI_PDFDOCUMENTATION"}});
    BindCatalogFields(*Module, "Видимый", "Заранее определенный", "По запросу", "Изъят из производства");
    ED_PictureSymbol->SetJwField(Module->PF_PictureSymbol);
    Pic_CatItem->SetJwField(Module->PF_PictureSymbol);
    L_Typ = NewItemFormControl<TJwDBCaptionLabel>(this, "L_Typ", 510, 6, 40, 16);
    L_Typ->SetJwField(Module->PF_Typ);
    CB_Typ = NewItemFormControl<TJwDBEdit>(this, "CB_Typ", 552, 4, 130, 21);
    CB_Typ->SetJwField(Module->PF_Typ);

    // The curves: characteristics, their speeds, the curve tabs and the points of the curve.
    constexpr int top = 130;
    // With top at 130 the upper table ends at 258 and the speeds heading starts at 264; the lower
    // table ends at 392, just above the test panel at 398. Changing one height means moving what
    // lies below it.
    JwLabel1 = NewItemFormControl<TLabel>(this, "JwLabel1", 212, top, 100, 16);
    JwLabel1->SetCaption("Charakterystyki");
    L_CurrentCharacteristic = NewItemFormControl<TJwDBLabel>(this, "L_CurrentCharacteristic", 316, top, 120, 16);
    L_CurrentCharacteristic->SetJwField(Module->R_CurrentPumpCharacteristic->FieldByName("PF_CurrentPumpCharacteristicTyp"));
    Tab1 = PumpFormTable(this, "Tab1", Module->TD_PumpCharacteristic, 212, top + 18, 160, 110);
    JwLabel2 = NewItemFormControl<TLabel>(this, "JwLabel2", 212, top + 134, 60, 16);
    JwLabel2->SetCaption("Biegi");
    L_CurrentSpeed = NewItemFormControl<TJwDBLabel>(this, "L_CurrentSpeed", 276, top + 134, 120, 16);
    L_CurrentSpeed->SetJwField(Module->R_CurrentPumpSpeedCharacteristic->FieldByName("PF_CurrentSpeedSymbol"));
    Tab2 = PumpFormTable(this, "Tab2", Module->TD_PumpSpeedCharacteristic, 212, top + 152, 160, 110);
    TS_SpeedSplines = NewItemFormControl<TJwDBTabSetExt>(this, "TS_SpeedSplines", 380, top, 300, 22);
    // Set before the field is bound, so the tab set already knows to take its tabs from the
    // field's lookup.
    TS_SpeedSplines->SetTabsFromFieldLookUp(true);
    TS_SpeedSplines->SetJwField(Module->PF_CurrentCubicSpline);
    // The points module is a global that may not exist; Tab3 then stays null, and code using it
    // has to check.
    if (DM_DatXYPumpSplinePoints)
        Tab3 = PumpFormTable(this, "Tab3", DM_DatXYPumpSplinePoints->TD_R_XYPoints, 380, top + 24, 200, 238);

    TestPanel = NewItemFormControl<TPanel>(this, "TestPanel", 212, top + 268, 470, 54);
    E_Qinst = PumpTestEdit(TestPanel, "E_Qinst", "Qinst", "0,5", 4, 4);
    E_Hinst = PumpTestEdit(TestPanel, "E_Hinst", "Hinst", "1,5", 4, 28);
    E_QPomp = PumpTestEdit(TestPanel, "E_QPomp", "PompQ", "0,9", 116, 4);
    E_HPomp = PumpTestEdit(TestPanel, "E_HPomp", "PompH", "1,2", 116, 28);
    Button1 = NewItemFormControl<TButton>(TestPanel, "Button1", 228, 4, 76, 23);
    Button1->SetCaption("Test pompy");
    Button1->OnClick = [this](TObject*) { Button1Click(); };
    Btn_diagramPaint = NewItemFormControl<TButton>(TestPanel, "Btn_diagramPaint", 308, 4, 76, 23);
    Btn_diagramPaint->SetCaption("Rysuj");
    B_SelectionTest = NewItemFormControl<TButton>(TestPanel, "B_SelectionTest", 388, 4, 76, 23);
    B_SelectionTest->SetCaption("Test doboru");
    FormCreate();
}

void TF_CatPumpItem::GetBlockFields(TCustomJwField*& PictureField, TCustomJwField*& DiagramBlockField,
                                    TCustomJwField*& PlanBlockField)
{
    PictureField = FModule->PF_PictureSymbol;
    DiagramBlockField = FModule->PF_BlockForDiagramSymbol;
    PlanBlockField = FModule->PF_BlockForPlanSymbol;
}

void TF_CatPumpItem::Button1Click()
{
    // Both texts are converted before the pump is touched, so a conversion error leaves the speeds
    // and the result edits unchanged.
    const double q = PumpTestValue(E_Qinst);
    const double h = PumpTestValue(E_Hinst);
    TCatPumpItem* pump = FModule->CurrentPump();
    TPumpSpeedSelection out;
    // With no current pump the selection is skipped and the answer counts as no fit.
    const bool fits = pump && pump->SelectSpeed(q, h, out);
    // The selection packs the speeds: the tables show what is left.
    FModule->RefreshCurrentObjects();
    // The refresh above comes before this return because a failed selection may have packed the
    // speeds too. The result edits keep their former texts.
    if (!fits) {
        ShowInfo("Pompa nie pasuje");
        return;
    }
    E_QPomp->SetText(PumpTestText(out.SystemWorkQ));
    E_HPomp->SetText(PumpTestText(out.SystemWorkH));
    // A fit without a speed object shows an empty name between the quotes. The object is read
    // after the refresh, so refreshing must not destroy it.
    const std::string speed = out.SpeedCharacterictic ? out.SpeedCharacterictic->GetSymbol() : std::string();
    ShowInfo("Pompa pasuje dla biegu \"" + speed + "\".");
}
