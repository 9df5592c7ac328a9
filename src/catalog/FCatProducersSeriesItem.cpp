/*
 * Shows a producers' series on two pages: its symbol, description and member table on the first,
 * its documents on the second. Two records of the module feed the first page, one for the series
 * and one for the current table member. The constructor restores the page shown last and the
 * destructor stores it again under the form's name. Tab changes and item selection both go through
 * PrepareDocPane, which makes the documents pane on first use and does nothing on the other page.
 */
#include "catalog/FCatProducersSeriesItem.h"

#include "catalog/CatItemPages.h"
#include "catalog/DMCatProducers.h"
#include "catalog/DocItemsPane.h"
#include "datafw/JwDB.h"
#include "datafw/JwDBCheck.h"
#include "datafw/JwDBEdit.h"
#include "datafw/JwDBLabels.h"
#include "datafw/JwTabsExt.h"
#include "foundation/Settings.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Notebooks.h"
#include "platform/gui/StdCtrls.h"
#include "tables/Tab.h"
#include "tables/TabRecord.h"

// Module must not be null and must stay alive while the form uses it, since only the pointer is
// kept. The name is set early because it later serves as the settings section.
TF_CatProducersSeriesItem::TF_CatProducersSeriesItem(TComponent* AOwner, TDM_CatProducers* Module)
    : TCustomCatItemForm0(AOwner), FModule(Module)
{
    SetName("F_CatProducersSeriesItem");
    SetCaption("Informacja o typoszeregu producentów");
    SetBorderStyle(bsNone);
    SetClientSize(420, 360);
    JwTabSet = new TJwTabSetExt(this);
    JwTabSet->SetName("JwTabSet");
    JwTabSet->SetParent(this);
    JwTabSet->SetHeight(22);
    JwTabSet->SetAlign(alBottom);
    // The order must match the notebook pages added below: the tab number is used as the page
    // number.
    for (const char* tab : {"Elementy typoszeregu", "Документация"}) JwTabSet->GetTabs()->AddTab(tab);
    Notebook = new TNotebook(this);
    Notebook->SetName("Notebook");
    Notebook->SetParent(this);
    Notebook->SetAlign(alClient);
    TPage* members = Notebook->AddPage("SeriesItems");
    Notebook->AddPage("Documents");

    TJwDBRecord* r = Module->R_CatItem;
    auto* symbolLabel = NewItemFormControl<TJwDBCaptionLabel>(members, "L_Symbol", 4, 6, 80, 16);
    symbolLabel->SetJwField(r->FieldByName("PF_Symbol"));
    ED_Symbol = NewItemFormControl<TJwDBEdit>(members, "ED_Symbol", 88, 4, 160, 21);
    ED_Symbol->SetJwField(r->FieldByName("PF_Symbol"));
    auto* descriptionLabel = NewItemFormControl<TJwDBCaptionLabel>(members, "L_Description", 4, 30, 80, 16);
    descriptionLabel->SetJwField(r->FieldByName("PF_Description"));
    MB_Description = NewItemFormControl<TJwDBDescriptionMemo>(members, "MB_Description", 4, 48, 412, 40);
    MB_Description->SetJwField(r->FieldByName("PF_Description"));
    L_SeriesItems = NewItemFormControl<TLabel>(members, "L_SeriesItems", 4, 94, 200, 16);
    L_SeriesItems->SetCaption("Elementy typoszeregu");
    P_SeriesItems = NewItemFormControl<TPanel>(members, "P_SeriesItems", 4, 112, 412, 160);
    // The table takes up the change in height, while the member's controls below it are anchored
    // to the bottom and keep their distance from it.
    P_SeriesItems->SetAnchors(akLeft | akTop | akRight | akBottom);
    Tab_Series = new TTab(this);
    Tab_Series->SetName("Tab_Series");
    Tab_Series->SetParent(P_SeriesItems);
    Tab_Series->SetAlign(alClient);
    Tab_Series->SetTabData(Module->TD_Series);

    // The producer of the current member.
    TJwDBRecord* m = Module->R_SeriesCatItem;
    auto* memberLabel = NewItemFormControl<TJwDBCaptionLabel>(members, "L_SeriesDescription", 4, 281, 80, 16);
    memberLabel->SetJwField(m->FieldByName("PF_SeriesDescription"));
    ED_SeriesDescription = NewItemFormControl<TJwDBEdit>(members, "ED_SeriesDescription", 88, 278, 328, 21);
    ED_SeriesDescription->SetJwField(m->FieldByName("PF_SeriesDescription"));
    ED_SeriesDescription->SetAnchors(akLeft | akRight | akBottom);
    CB_SeriesIn16BitCat2 = NewItemFormControl<TJwDBCheckBox>(members, "CB_SeriesIn16BitCat2", 88, 304, 200, 18);
    CB_SeriesIn16BitCat2->SetJwField(m->FieldByName("PF_SeriesIn16BitCat2"));
    CB_SeriesIn16BitCat2->SetAnchors(akLeft | akBottom);

    JwTabSet->OnChange = [this](TObject*, int Tab) { JwTabSetChange(Tab); };
    const std::string section = GetName();
    const uint8_t stored = SettingsReadByte(section, "TabIndex", 1, 0);
    TCustomJwTabSetExt::LoadLayout(JwTabSet, section, 1);
    // Any stored value other than 0 or 1 opens the documents page, so the index always fits the
    // two pages.
    const int page = stored < 2 ? stored : 1;
    JwTabSet->SetTabIndex(page);
    // The handler is already attached but returns early until FCreated is set, so the page is
    // chosen here.
    Notebook->SetPageIndex(page);
    // The selected item is not used; PrepareDocPane reads the object linked to the series record.
    OnItemSelChange = [this](TObject*, TCatItem*, bool) { PrepareDocPane(); };
    FCreated = true;
    PrepareDocPane();
}

// The tab set is owned by the form and is freed only by the base destructors, so it can still be
// read here. Section and key must stay the same as those the constructor reads.
TF_CatProducersSeriesItem::~TF_CatProducersSeriesItem()
{
    SettingsWriteInteger(JwTabSet->GetTabIndex(), GetName(), "TabIndex", 1);
    TCustomJwTabSetExt::SaveLayout(JwTabSet, GetName(), 1);
}

void TF_CatProducersSeriesItem::JwTabSetChange(int NewTab)
{
    if (!FCreated) return;
    Notebook->SetPageIndex(NewTab);
    // The documents page covers the whole form: the host hides its own head meanwhile.
    NotifyOwnerForm(NewTab == 1 ? 1 : 0);
    PrepareDocPane();
}

void TF_CatProducersSeriesItem::PrepareDocPane()
{
    // A selection made on the first page does not touch the pane; switching to the documents page
    // calls this again and catches up.
    if (Notebook->GetPageIndex() != 1) return;
    if (!DocItems) {
        DocItems = new TF_DocItems(this);
        DocItems->SetParent(Notebook->Pages(1));
        DocItems->SetAlign(alClient);
        DocItems->Show();
    }
    // Runs on every call that gets this far, not just after creation, so a pane made earlier moves
    // on to the current series.
    DocItems->ShowDocItemsOf(FModule->R_CatItem->GetLinkedObject());
}

void TF_CatProducersSeriesItem::Notification(TComponent* AComponent, TOperation Operation)
{
    TCustomCatItemForm0::Notification(AComponent, Operation);
    // Clears the pointer when the pane is destroyed, so that PrepareDocPane makes a new one and
    // does not call into freed memory.
    if (Operation == opRemove && AComponent == DocItems) DocItems = nullptr;
}
