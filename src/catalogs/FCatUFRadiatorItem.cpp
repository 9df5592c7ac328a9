/*
 * Lays out one construction on two panels that occupy the same area, and shows one or neither of
 * them according to the tab index. Editors are bound to fields of the data module, so ShowItem has
 * no values to copy: it lets the base class take the item, then refreshes what depends on it. The
 * calculation tab is guarded twice through CalcPage->Prepare(), once when the user asks for the
 * tab and once when another item is shown while it is open. ArrangeControls owns the final
 * geometry and overrides the panel and table sizes given in the constructor.
 */
#include "catalogs/FCatUFRadiatorItem.h"

#include <algorithm>
#include <string>

#include "catalog/CatItemPages.h"
#include "datafw/CatItems.h"
#include "catalogs/CatUFRadiators.h"
#include "catalogs/DMCatUFRadiators.h"
#include "catalogs/UFRadCalcPage.h"
#include "datafw/JwTabsExt.h"
#include "datafw/JwDB.h"
#include "datafw/JwDBCheck.h"
#include "datafw/JwDBCombo.h"
#include "datafw/JwDBEdit.h"
#include "datafw/JwDBLabels.h"
#include "foundation/MsgBox.h"
#include "platform/gui/Buttons.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/StdCtrls.h"
#include "tables/Tab.h"
#include "tables/TabRecord.h"

namespace {

constexpr uint32_t msgIncompleteConstruction = 1985;
constexpr int kPageTop = 126;
// Left edge of the right-hand column. ArrangeControls derives the width of the layer tables from
// it: 452 - 12 = 440, so tables starting at 4 end at 444 and leave 8 pixels free.
constexpr int kFieldsLeft = 452;

// Adds a caption and an editor of class C for one field and returns the editor. Both controls get
// the same field, so the caption text follows the field and not this form.
template <class C>
C* UFItemRow(TWinControl* Parent, TCustomJwField* Field, int Left, int Top, int LabelWidth, int EditWidth)
{
    // Drops the three-character prefix: "PF_Lmax" becomes "Lmax", giving controls "L_Lmax" and
    // "ED_Lmax". A field name shorter than three characters would make substr throw.
    const std::string name = Field->GetName().substr(3);
    auto* label = NewItemFormControl<TJwDBCaptionLabel>(Parent, ("L_" + name).c_str(), Left, Top + 3, LabelWidth, 16);
    label->SetJwField(Field);
    auto* edit = NewItemFormControl<C>(Parent, ("ED_" + name).c_str(), Left + LabelWidth + 4, Top, EditWidth, 21);
    edit->SetJwField(Field);
    return edit;
}

}  // namespace

// Module must not be null, because its Cat is read before the body runs.
TF_CatUFRadiatorItem::TF_CatUFRadiatorItem(TComponent* AOwner, TDM_CatUFRadiators* Module)
    : TF_CustomSDPTabCatItem(AOwner, Module->Cat), FModule(Module)
{
    SetName("F_CatUFRadiatorItem");
    SetCaption("Konstrukcja grzejnika podlogowego");
    Tag = TCatUFRadiatorItem::GetRegistrationCode();
    SetClientSize(717, 520);
    // The order of the tabs must match the enum tabConstruction, tabCalculation, tabDocuments,
    // since the tab index is compared with those values.
    SetTabs({{"Dane konstrukcyjne|", "TI_CONSTRUCTION"},
             {"Wstępne obliczenia|", "TI_CALCULATION"},
             {"Dokumentacja|Dokumentacja techniczna elementu.", "TI_PDFDOCUMENTATION"}});
    BindCatalogFields(*Module, "Widoczna", "Predefiniowana", "Na zamówienie", "Wycofana z produkcji");
    // The boxes keep the construction's own captions, not the fields' general ones.
    for (TJwDBCheckBox* box : {CB_psVisible, CB_psPredefinied, CB_psNeedOrder, CB_psRemoved}) box->FieldCaption = false;

    P_Construction = NewItemFormControl<TPanel>(this, "P_Construction", 0, kPageTop, 717, 390);
    P_Construction->SetBevelOuter(bvNone);
    CB_HumCond = UFItemRow<TJwDBLookUpComboBox>(P_Construction, Module->ItemField("PF_HumCond"), 4, 4, 110, 100);
    UFItemRow<TJwDBEdit>(P_Construction, Module->ItemField("PF_CatSymbol"), 224, 4, 110, 100);
    CB_CalcMethod = UFItemRow<TJwDBLookUpComboBox>(P_Construction, Module->ItemField("PF_CalcMethod"), 4, 28, 110, 100);
    CB_ENRadiatorType =
        UFItemRow<TJwDBLookUpComboBox>(P_Construction, Module->ItemField("PF_ENRadiatorType"), 224, 28, 110, 100);
    T_Top = NewItemFormControl<TTab>(P_Construction, "T_Top", 4, 54, 436, 150);
    T_Top->SetTabData(Module->TD_MatLayersTop);
    T_Bottom = NewItemFormControl<TTab>(P_Construction, "T_Bottom", 4, 208, 436, 150);
    T_Bottom->SetTabData(Module->TD_MatLayersBottom);
    int top = 4;
    // Seven rows at a step of 24 run from 4 to 148 and leave top at 172 for the location; the
    // group box then starts at 200.
    for (const char* name : {"PF_PipeSymbol", "PF_Lmax", "PF_Dnmin", "PF_Dnmax", "PF_Bmin", "PF_Bmax", "PF_Bstep"}) {
        UFItemRow<TJwDBEdit>(P_Construction, Module->ItemField(name), kFieldsLeft, top, 120, 130);
        top += 24;
    }
    CB_Location = UFItemRow<TJwDBLookUpComboBox>(P_Construction, Module->ItemField("PF_Location"), kFieldsLeft, top,
                                                 120, 130);
    top += 28;
    GB_HeatElements = NewItemFormControl<TGroupBox>(P_Construction, "GB_HeatElements", kFieldsLeft, top, 260, 92);
    GB_HeatElements->SetCaption("Elementy rozprowadzające ciepło");
    int groupTop = 18;
    for (const char* name : {"PF_ENL", "PF_ENSWL", "PF_ENLambdaWL"}) {
        UFItemRow<TJwDBEdit>(GB_HeatElements, Module->ItemField(name), 6, groupTop, 110, 120);
        groupTop += 24;
    }
    // Both boxes decide which EN controls are visible, so a change in either one reruns the whole
    // test.
    for (TJwDBLookUpComboBox* box : {CB_CalcMethod, CB_ENRadiatorType})
        box->OnChange = [this](TObject*) { UpdateMethodControls(); };

    P_Calculation = NewItemFormControl<TPanel>(this, "P_Calculation", 0, kPageTop, 717, 390);
    P_Calculation->SetBevelOuter(bvNone);
    CalcPage = new TP_UFRadCalc(this, Module);
    CalcPage->SetParent(P_Calculation);
    CalcPage->SetBounds(0, 0, 717, 390);
    CalcPage->Btn_Print->SetCaption("Drukuj");

    CB_psRemoved->OnClick = [this](TObject*) { CB_psRemovedClick(); };
    CB_psNeedOrder->OnClick = [this](TObject*) { CB_psNeedOrderClick(); };
    for (TJwDBCheckBox* box : {CB_psPredefinied, CB_psVisible})
        box->OnClick = [this](TObject*) { UpdateStatusColours(); };
    ED_Producer->OnChange = [this](TObject*) { SB_ProducerInfo->SetEnabled(!ED_Producer->GetText().empty()); };
    FormCreate();
    // Attached after FormCreate, so tab changes made during the set-up do not run the calculation
    // check.
    JwTabSet->OnBeforeChange = [this](TObject*, int Tab, bool& Allow) { JwTabSetBeforeChange(Tab, Allow); };
    ArrangeControls();
}

// Only the move to the calculation page is tested; other moves leave AllowChange as it came. When
// Prepare() fails, the user gets the message and stays on the current page.
void TF_CatUFRadiatorItem::JwTabSetBeforeChange(int NewTab, bool& AllowChange)
{
    if (NewTab != tabCalculation) return;
    if (CalcPage->Prepare()) return;
    ShowErrorById(msgIncompleteConstruction);
    AllowChange = false;
}

// The base call comes first because the later steps read the current item and the editors. If the
// calculation page is open and cannot be prepared, the form goes back to the construction page
// without a message.
void TF_CatUFRadiatorItem::ShowItem(TObject* Sender, TCatItem* Item, bool TakeData)
{
    TF_CustomSDPTabCatItem::ShowItem(Sender, Item, TakeData);
    FModule->UpdateControls();
    RefreshDocItems();
    UpdateMethodControls();
    UpdateStatusColours();
    SB_ProducerInfo->SetEnabled(!ED_Producer->GetText().empty());
    // A page kept from before shows the calculation only for a construction that has one.
    if (JwTabSet->GetTabIndex() == tabCalculation && !CalcPage->Prepare()) JwTabSet->SetTabIndex(tabConstruction);
}

// Reads the item, not the combo boxes, and hides everything when there is none. Method 1 with type
// 1 shows both the type and the group box, method 1 with another type shows the type alone, and
// other methods show neither.
void TF_CatUFRadiatorItem::UpdateMethodControls()
{
    TCatUFRadiatorItem* item = FModule->CurrentItem();
    const bool en = item && item->CalcMethod == 1;
    FModule->ItemField("PF_ENRadiatorType")->SetVisible(en);
    GB_HeatElements->SetVisible(en && item->ENRadiatorType == 1);
}

void TF_CatUFRadiatorItem::UpdateStatusColours()
{
    CB_psRemovedClick();
    CB_psNeedOrderClick();
}

void TF_CatUFRadiatorItem::ArrangeControls()
{
    TF_CustomSDPTabCatItem::ArrangeControls();
    // The panels are null until the constructor has made them, so an earlier call stops after the
    // base class's part.
    if (!P_Construction || !P_Calculation) return;
    const int tab = JwTabSet->GetTabIndex();
    const int width = GetClientRect().Width();
    const int height = std::max(JwTabSet->GetTop() - kPageTop, 60);
    // Both panels are sized even when hidden, so whichever is shown next already fits.
    for (TPanel* page : {P_Construction, P_Calculation}) page->SetBounds(0, kPageTop, width, height);
    P_Construction->SetVisible(tab == tabConstruction);
    P_Calculation->SetVisible(tab == tabCalculation);
    // The layer tables share the page's height below the method.
    const int tablesTop = 54;
    const int tablesWidth = std::max(kFieldsLeft - 12, 100);
    // With the tab set at 490 the page is 364 high, half is (364 - 54 - 8) / 2 = 151, and the
    // lower table runs from 209 to 360. At the minimum height of 60 the division gives -1, and the
    // floor of 30 applies.
    const int half = std::max((height - tablesTop - 8) / 2, 30);
    T_Top->SetBounds(4, tablesTop, tablesWidth, half);
    T_Bottom->SetBounds(4, tablesTop + half + 4, tablesWidth, half);
}
