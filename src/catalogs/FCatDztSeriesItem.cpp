/*
 * Shows a fitting series as a read-only table of members with the fields of one member beneath it,
 * and the documents of the series on a page of their own. Head and state come from R_CatItem, the
 * member's fields from R_SeriesCatItem. The notebook has three pages but the tab set only two
 * tabs, so tab numbers are translated to page numbers before anything is stored or passed to the
 * base class. FormCreate restores the stored page, and PrepareDocPane then runs after each tab
 * change or item change to keep the documents in step.
 */
#include "catalogs/FCatDztSeriesItem.h"

#include <string>

#include "catalog/DMCatProducers.h"
#include "catalog/DocItemsPane.h"
#include "catalogs/CatDzt.h"
#include "catalogs/FCatDztItem.h"
#include "datafw/JwDB.h"
#include "datafw/JwDBCheck.h"
#include "datafw/JwDBCombo.h"
#include "datafw/JwDBEdit.h"
#include "datafw/JwDBLabels.h"
#include "datafw/JwTabsExt.h"
#include "foundation/Settings.h"
#include "platform/gui/Buttons.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Notebooks.h"
#include "platform/gui/StdCtrls.h"
#include "platform/rtl/SysUtils.h"
#include "tables/Tab.h"
#include "tables/TabRecord.h"

namespace {

// The page of the documents; the tab set has two tabs, the second of them for this page.
constexpr int kSeriesDocumentsPage = 2;
// Tab 1 stands for page 2, because page 1 holds the pictures and has no tab.
constexpr int kSeriesDocumentsTab = 1;
// The height of the member's fields beneath the table.
constexpr int kDztMemberHeight = 100;



}  // namespace

TF_CatDztSeriesItem::TF_CatDztSeriesItem(TComponent* AOwner, TDM_CatDzt* Module)
    : TF_CustomCatItem(AOwner), FModule(Module)
{
    SetName("F_CatDztSeriesItem");
    SetCaption("Информация о типоряде арматуры");
    TJwDBRecord* r = Module->R_CatItem;
    // A series has no producer of its own: its head shows the state boxes there.
    for (TControl* c : {static_cast<TControl*>(L_Producer), static_cast<TControl*>(ED_Producer),
                        static_cast<TControl*>(SB_ProducerInfo)})
        c->SetVisible(false);
    CB_Removed = DztStateBox(this, "CB_Removed", ccRemoved, r->FieldByName("PF_Removed"), 256, 2, 160);
    CB_Visible = NewItemFormControl<TJwDBCheckBox>(this, "CB_Visible", 256, 24, 76, 18);
    CB_Visible->SetJwField(r->FieldByName("PF_Visible"));
    CB_NeedOrder = DztStateBox(this, "CB_NeedOrder", ccOnOrder, r->FieldByName("PF_NeedOrder"), 334, 24, 82);
    for (const char* tab : {"Основные данные", "Документация"}) JwTabSet->GetTabs()->AddTab(tab);
    // Though invisible, the tab set still holds the current tab and raises the change event, so it
    // has to be filled and kept in step with the notebook.
    JwTabSet->SetHeight(0);
    JwTabSet->SetVisible(false);
    Notebook = new TNotebook(this);
    Notebook->SetName("Notebook");
    Notebook->SetParent(this);
    TPage* members = Notebook->AddPage("SeriesItems");
    TPage* pictures = Notebook->AddPage("Pictures");
    Notebook->AddPage("Documents");

    // The member's fields keep their height beneath the table, which takes the rest.
    auto* member = NewItemFormControl<TPanel>(members, "P_Member", 0, 0, 420, kDztMemberHeight);
    // The panel docks to the bottom at its fixed height, and P_Series, aligned to the client area,
    // gets what is left when the form is resized.
    member->SetAlign(alBottom);
    P_Series = NewItemFormControl<TPanel>(members, "P_Series", 0, 0, 420, 120);
    P_Series->SetAlign(alClient);
    T_Series = new TTab(this);
    T_Series->SetName("T_Series");
    T_Series->SetParent(P_Series);
    T_Series->SetAlign(alClient);
    T_Series->SetTabData(Module->TD_Series);
    T_Series->SetReadOnly(true);

    // The fitting of the member entered.
    TJwDBRecord* m = Module->R_SeriesCatItem;
    ED_SeriesSymbol = DztFormRow(member, m, "PF_SeriesSymbol", 4, 4, 124);
    ED_SeriesProducer = DztFormRow(member, m, "PF_SeriesProducer", 236, 4, 52);
    SB_SeriesProducerInfo = NewItemFormControl<TSpeedButton>(member, "SB_SeriesProducerInfo", 392, 4, 22, 21);
    SB_SeriesProducerInfo->Hint = "|Informacja o producencie.";
    SB_SeriesProducerInfo->SetEnabled(false);
    SB_SeriesProducerInfo->OnClick = [this](TObject*) {
        // The producers module may not exist, in which case a click does nothing.
        if (DM_CatProducers) DM_CatProducers->ShowProducer(this, ED_SeriesProducer->GetText());
    };
    ED_SeriesProducer->OnChange = [this](TObject*) {
        SB_SeriesProducerInfo->SetEnabled(!Trim(ED_SeriesProducer->GetText()).empty());
    };
    ED_SeriesDescription = DztFormRow(member, m, "PF_SeriesDescription", 4, 28, 310);
    auto* typLabel = NewItemFormControl<TJwDBCaptionLabel>(member, "L_SeriesTyp", 4, 55, 96, 16);
    typLabel->SetJwField(m->FieldByName("PF_SeriesTyp"));
    CB_SeriesTyp = NewItemFormControl<TJwDBLookUpComboBox>(member, "CB_SeriesTyp", 104, 52, 310, 21);
    CB_SeriesTyp->SetJwField(m->FieldByName("PF_SeriesTyp"));
    CB_SeriesVisible = NewItemFormControl<TJwDBCheckBox>(member, "CB_SeriesVisible", 4, 78, 90, 18);
    CB_SeriesVisible->SetJwField(m->FieldByName("PF_SeriesVisible"));
    CB_SeriesNeedOrder = DztStateBox(member, "CB_SeriesNeedOrder", ccOnOrder, m->FieldByName("PF_SeriesNeedOrder"), 100, 78, 90);
    CB_SeriesRemoved =
        DztStateBox(member, "CB_SeriesRemoved", ccRemoved, m->FieldByName("PF_SeriesRemoved"), 196, 78, 190);
    DztFormRow(pictures, m, "PF_SeriesPictureSymbol", 4, 4, 160);
    FormCreate();
}

// Does the whole setup itself without calling the inherited FormCreate, so the handlers, the
// display mode and the FCreated flag must all be set here.
void TF_CatDztSeriesItem::FormCreate()
{
    TJwDBRecord* r = FModule->R_CatItem;
    // The null stands for the producer field, matching the producer controls hidden in the
    // constructor.
    BindFields(r->FieldByName("PF_Symbol"), r->FieldByName("PF_Description"), nullptr);
    HiddenTab = -1;
    // A page number, not a tab number, because JwTabSetChange also hands the base class pages.
    DescriptionTab = kSeriesDocumentsPage;
    // The series keeps the fitting form's page: its documents as 2, anything else the members.
    const int stored = SettingsReadInteger(kDztFormSection, kDztFormTabName, 1, 0);
    const int tab = stored == kSeriesDocumentsPage ? kSeriesDocumentsTab : 0;
    // The tab is restored before OnChange is attached, so JwTabSetChange is not relied on here and
    // the notebook page has to be set by hand on the next line. A stored 2 gives tab 1 and page 2;
    // a stored 3 gives tab 0 and page 0.
    JwTabSet->SetTabIndex(tab);
    Notebook->SetPageIndex(tab == kSeriesDocumentsTab ? kSeriesDocumentsPage : 0);
    JwTabSet->OnChange = [this](TObject*, int Tab) { JwTabSetChange(Tab); };
    SetDisplayMode(cdmViewItems);
    OnItemSelChange = [this](TObject* Sender, TCatItem* Item, bool TakeData) { ShowItem(Sender, Item, TakeData); };
    FCreated = true;
    ArrangeControls();
    // Needed when the restored page is the documents one, since no tab change follows that would
    // make the pane.
    PrepareDocPane();
}

void TF_CatDztSeriesItem::JwTabSetChange(int OryginalNewTab)
{
    // Tab 1 becomes page 2 and other numbers pass unchanged. The result is also what gets stored,
    // so FormCreate can read it back with the same meaning.
    const int page = OryginalNewTab == kSeriesDocumentsTab ? kSeriesDocumentsPage : OryginalNewTab;
    TF_CustomCatItem::JwTabSetChange(page);
    if (!FCreated) return;
    SettingsWriteInteger(page, kDztFormSection, kDztFormTabName, 1);
    PrepareDocPane();
}

void TF_CatDztSeriesItem::ShowItem(TObject*, TCatItem*, bool)
{
    // The arguments are not used: the button follows the text in the member's producer edit, and
    // the pane asks the record for its linked object.
    SB_SeriesProducerInfo->SetEnabled(!Trim(ED_SeriesProducer->GetText()).empty());
    PrepareDocPane();
}

void TF_CatDztSeriesItem::PrepareDocPane()
{
    // An item change on another page costs nothing here; the documents are fetched when the user
    // comes to the page, because JwTabSetChange calls this again.
    if (Notebook->GetPageIndex() != kSeriesDocumentsPage) return;
    if (!DocItems) {
        DocItems = new TF_DocItems(this);
        DocItems->SetParent(Notebook->Pages(kSeriesDocumentsPage));
        DocItems->SetAlign(alClient);
        DocItems->Show();
    }
    // Runs on every call that gets this far, not only when the pane is new, so an existing pane
    // moves on to the series now linked.
    DocItems->ShowDocItemsOf(FModule->R_CatItem->GetLinkedObject());
}

void TF_CatDztSeriesItem::Notification(TComponent* AComponent, TOperation Operation)
{
    TF_CustomCatItem::Notification(AComponent, Operation);
    // If the pane is destroyed before the form, the pointer must be cleared; PrepareDocPane then
    // makes a new pane instead of using a dead one.
    if (Operation == opRemove && AComponent == DocItems) DocItems = nullptr;
}
