/*
 * Builds two forms over the same module, one for a single radiator and one for a series with its
 * members. Each constructor creates and binds the controls and then calls its own FormCreate,
 * which registers a callback under the form's address; the destructor removes it. When the module
 * reports a change of item, the callback passes the linked item to ShowItem, which refreshes the
 * producer button and the pictures. The series form also keeps a documents pane, created when its
 * page is first shown and reloaded from there on.
 */
#include "catalogs/FCatRadiatorItem.h"

#include <algorithm>
#include <string>

#include "catalog/CatItemBlocks.h"
#include "datafw/CatItems.h"
#include "catalog/DMCatProducers.h"
#include "catalog/DocItemsPane.h"
#include "catalogs/DMCatRadiators.h"
#include "catalogs/FCatDztItem.h"
#include "datafw/JwTabsExt.h"
#include "datafw/JwDB.h"
#include "datafw/JwDBCheck.h"
#include "datafw/JwDBCombo.h"
#include "datafw/JwDBEdit.h"
#include "datafw/JwDBLabels.h"
#include "platform/gui/Buttons.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Notebooks.h"
#include "platform/gui/StdCtrls.h"
#include "platform/rtl/SysUtils.h"
#include "tables/Tab.h"
#include "tables/TabRecord.h"

namespace {

constexpr int kRadFormWidth = 640;
constexpr int kRadFormHeight = 520;
// Pages of the radiator form; the last two have their tabs hidden.
constexpr int kRadPicturesPage = 2;
constexpr int kRadDocumentsPage = 3;
// The series form's documents page and its (hidden) tab.
constexpr int kRadSeriesDocumentsPage = 1;
// The height of the member's fields beneath the series table.
constexpr int kRadMemberHeight = 106;

// The producer's information button is enabled while the producer's edit holds a text.
void RadProducerButton(TJwDBEdit* Producer, TSpeedButton* Info, TComponent* Owner)
{
    // Sets the starting state, because OnChange reports later edits only. A text of nothing but
    // blanks counts as empty.
    Info->SetEnabled(!Trim(Producer->GetText()).empty());
    Producer->OnChange = [Producer, Info](TObject*) { Info->SetEnabled(!Trim(Producer->GetText()).empty()); };
    // The producers module is checked at the moment of the click, as it may not exist; the click
    // then does nothing. The text is read at that moment too.
    Info->OnClick = [Producer, Owner](TObject*) {
        if (DM_CatProducers) DM_CatProducers->ShowProducer(Owner, Producer->GetText());
    };
}

// Rows are added only by the insert command: a shown radiator is not filled with empty rows.
TTab* RadFormTable(TWinControl* Parent, const char* Name, TCustomTabData* Data, int Left, int Top, int Width, int Height)
{
    auto* tab = NewItemFormControl<TTab>(Parent, Name, Left, Top, Width, Height);
    // Set before the data is attached, so the table does not meet its data with appending still
    // on.
    tab->NoAppend = true;
    tab->SetTabData(Data);
    return tab;
}

TGroupBox* RadGroup(TWinControl* Parent, const char* Name, const char* Caption, int Left, int Top, int Width, int Height)
{
    auto* g = NewItemFormControl<TGroupBox>(Parent, Name, Left, Top, Width, Height);
    g->SetCaption(Caption);
    return g;
}

// The order of Pages fixes the page indexes, which the page constants of both forms rely on.
TNotebook* RadNotebook(TWinControl* Owner, std::initializer_list<const char*> Pages)
{
    auto* notebook = new TNotebook(Owner);
    notebook->SetName("Notebook");
    notebook->SetParent(Owner);
    for (const char* page : Pages) notebook->AddPage(page);
    return notebook;
}

// The radiator or series the module's item record shows.
TCatItem* RadShownItem(TDM_CatRadiators& Module) { return dynamic_cast<TCatItem*>(Module.R_CatItem->GetLinkedObject()); }

}  // namespace

TF_CatRadiatorItem::TF_CatRadiatorItem(TComponent* AOwner, TDM_CatRadiators* Module)
    : TF_CustomCatItem(AOwner), FModule(Module)
{
    SetName("F_CatRadiatorItem");
    SetCaption("Информация о отопительных приборах");
    SetClientSize(kRadFormWidth, kRadFormHeight);
    TJwDBRecord* r = Module->R_CatItem;
    State = NewItemStateRow(this, r, "PF_", "", 424, 4, clFuchsia, clRed);
    // Tabs and notebook pages are listed in the same order so that one index serves both.
    // Inserting a page means changing kRadPicturesPage and kRadDocumentsPage as well.
    for (const char* tab : {"Общие данные", "Размеры", "Рисунки", "Документация"}) JwTabSet->GetTabs()->AddTab(tab);
    Notebook = RadNotebook(this, {"General", "Sizes", "Pictures", "Documents"});
    TPage* general = Notebook->Pages(0);
    TPage* sizes = Notebook->Pages(1);
    TPage* pictures = Notebook->Pages(kRadPicturesPage);

    // General data: type, connection variants, the built-in valve and its rows.
    auto* typLabel = NewItemFormControl<TJwDBCaptionLabel>(general, "L_Typ", 4, 7, 96, 16);
    typLabel->SetJwField(r->FieldByName("PF_Typ"));
    CB_Typ = NewItemFormControl<TJwDBLookUpComboBox>(general, "CB_Typ", 104, 4, 300, 21);
    CB_Typ->SetJwField(r->FieldByName("PF_Typ"));
    auto* connLabel = NewItemFormControl<TLabel>(general, "L_RadConnItems", 4, 32, 200, 16);
    connLabel->SetCaption("Варианты подключения");
    T_RadConnItems = RadFormTable(general, "T_RadConnItems", Module->TD_RadConnItems, 4, 50, 230, 300);
    CB_PrefL = NewItemFormControl<TJwDBCheckBox>(general, "CB_PrefL", 244, 32, 220, 18);
    CB_PrefL->SetJwField(r->FieldByName("PF_PrefL"));
    GB_Hydraulic = RadGroup(general, "GB_Hydraulic", "Гидравлическая характеристика", 244, 54, 388, 296);
    ED_DztSymbol = DztFormRow(GB_Hydraulic, r, "PF_DztSymbol", 6, 18, 160);
    SB_DztInfo = NewItemFormControl<TSpeedButton>(GB_Hydraulic, "SB_DztInfo", 268, 18, 22, 21);
    SB_DztInfo->SetVisible(false);
    CB_KvPerItem = NewItemFormControl<TJwDBCheckBox>(GB_Hydraulic, "CB_KvPerItem", 6, 44, 170, 18);
    CB_KvPerItem->SetJwField(r->FieldByName("PF_KvPerItem"));
    CB_MirrorValve = NewItemFormControl<TJwDBCheckBox>(GB_Hydraulic, "CB_MirrorValve", 180, 44, 200, 18);
    CB_MirrorValve->SetJwField(r->FieldByName("PF_MirrorValve"));
    T_RadKvDnItems = RadFormTable(GB_Hydraulic, "T_RadKvDnItems", Module->TD_RadKvDnItems, 6, 66, 376, 222);
    // The values of the catalog's table; the form keeps them out of sight.
    GB_Thermal = RadGroup(general, "GB_Thermal", "Charakterystyka cieplna", 4, 356, 230, 130);
    int top = 18;
    for (const char* field : {"PF_C1", "PF_C2", "PF_NC", "PF_A0", "PF_A1"}) {
        DztFormRow(GB_Thermal, r, field, 6, top, 70);
        top += 22;
    }
    GB_Construction = RadGroup(general, "GB_Construction", "Charakterystyka konstrukcyjna", 244, 356, 388, 130);
    const char* construction[] = {"PF_H",  "PF_H0", "PF_Hel", "PF_G0",  "PF_Gel", "PF_L0", "PF_Lel",
                                  "PF_F0", "PF_Fel", "PF_V0L", "PF_VelL", "PF_M0", "PF_Mel"};
    // Fills columns of five rows from top to bottom. PF_F0 has index 7, so it goes to column 7 / 5
    // = 1 and row 7 % 5 = 2, at left 132 and top 62. The thirteen fields make columns of 5, 5 and
    // 3.
    for (int i = 0; i < static_cast<int>(std::size(construction)); ++i)
        DztFormRow(GB_Construction, r, construction[i], 6 + (i / 5) * 126, 18 + (i % 5) * 22, 20);
    // The two groups are hidden, not left out: their rows stay created and bound to the record.
    GB_Thermal->SetVisible(false);
    GB_Construction->SetVisible(false);

    // Sizes: the window's temperatures, the catalog-number template and the sizes with outputs.
    TJwDBRecord* o = Module->R_CatRadOptions;
    // The three temperatures come from the options record and not from the radiator's own record,
    // so editing them does not write to the radiator.
    ED_Tz = DztFormRow(sizes, o, "PF_Tz", 4, 4, 60);
    ED_Tp = DztFormRow(sizes, o, "PF_Tp", 200, 4, 60);
    ED_Ti = DztFormRow(sizes, o, "PF_Ti", 396, 4, 60);
    // Each value reaches its field as it is typed or spun: the outputs follow at once.
    for (TJwDBEdit* edit : {ED_Tz, ED_Tp, ED_Ti}) edit->SetFieldDataOnChange = true;
    ED_CatSymbolTemplate = DztFormRow(sizes, r, "PF_CatSymbolTemplate", 4, 30, 200);
    ED_CatSymbolTemplate->SetFieldDataOnChange = true;
    // Attached to the field, so a change that does not come from this edit redraws the sizes as
    // well. The lambda holds Module and not the form: the destructor does not detach it, and it
    // must not depend on the form still existing.
    r->FieldByName("PF_CatSymbolTemplate")->OnChange = [Module](TCustomJwField*) { Module->TD_RadNItems->InvalidateTabs(); };
    // A provisional size; ArrangeControls fits the table to its page.
    T_RadNItems = RadFormTable(sizes, "T_RadNItems", Module->TD_RadNItems, 4, 56, 620, 300);

    // Takes the left, top and width of the hidden construction group. Showing that group again
    // would put the two on top of each other.
    Pic_Item = DztPictureWnd(general, 244, 356, 388, 84);
    // The callback captures the form, so it reads Blocks when it runs and not the value from
    // before this assignment.
    Blocks = DztBlocksPage(pictures, r, [this] { DztShowBlocks(Blocks, Pic_Item, RadShownItem(*FModule)); });
    FormCreate();
}

// The registered callback holds this form's address; left in place, the next change of item would
// call into a destroyed form.
TF_CatRadiatorItem::~TF_CatRadiatorItem() { FModule->ItemChangeNotify.Clear(this); }

void TF_CatRadiatorItem::FormCreate()
{
    TJwDBRecord* r = FModule->R_CatItem;
    BindFields(r->FieldByName("PF_Symbol"), r->FieldByName("PF_Description"), r->FieldByName("PF_Producer"));
    // Follows BindFields so that the button's first state is taken from the bound edit.
    RadProducerButton(ED_Producer, SB_ProducerInfo, this);
    // The page indexes are set before the base FormCreate runs.
    HiddenTab = kRadPicturesPage;
    DescriptionTab = kRadDocumentsPage;
    TF_CustomCatItem::FormCreate();
    // Registered last, when the form is ready to be called. The key is the same pointer the
    // destructor clears. RadShownItem gives null when the record is linked to no catalog item, and
    // ShowItem passes that on.
    FModule->ItemChangeNotify.Set(this, [this] { ShowItem(FModule, RadShownItem(*FModule), false); });
}

void TF_CatRadiatorItem::ShowItem(TObject*, TCatItem* Item, bool)
{
    // Set here as well, so the button is right for the new item even if loading it does not raise
    // the edit's OnChange.
    SB_ProducerInfo->SetEnabled(!Trim(ED_Producer->GetText()).empty());
    DztShowBlocks(Blocks, Pic_Item, Item);
}

void TF_CatRadiatorItem::ArrangeControls()
{
    TF_CustomCatItem::ArrangeControls();
    // A layout pass during construction can come before these controls exist.
    if (!Notebook || !T_RadNItems) return;
    // The sizes fill their page below the temperatures.
    const int width = Notebook->GetWidth();
    const int height = Notebook->GetHeight();
    // The table starts at 56 and takes the height less 60, which leaves a margin of 4 at the
    // bottom: a page of 640 by 400 gives 632 by 340. Neither side goes below 40.
    T_RadNItems->SetBounds(4, 56, std::max(width - 8, 40), std::max(height - 60, 40));
}

// ---------------------------------------------------------------------------------------------

TF_CatRadiatorsSeriesItem::TF_CatRadiatorsSeriesItem(TComponent* AOwner, TDM_CatRadiators* Module)
    : TF_CustomCatItem(AOwner), FModule(Module)
{
    SetName("F_CatRadiatorsSeriesItem");
    SetCaption("Информация о типоряде отопительных приборов");
    SetClientSize(kRadFormWidth, kRadFormHeight);
    TJwDBRecord* r = Module->R_CatItem;
    // A series has no producer of its own.
    for (TControl* c : {static_cast<TControl*>(L_Producer), static_cast<TControl*>(ED_Producer),
                        static_cast<TControl*>(SB_ProducerInfo)})
        c->SetVisible(false);
    State = NewItemStateRow(this, r, "PF_", "", 424, 4, clFuchsia, clRed);
    for (const char* tab : {"Общие данные", "Документация"}) JwTabSet->GetTabs()->AddTab(tab);
    // The tabs are still created although the strip is hidden, so index 1 remains valid for the
    // documents page.
    JwTabSet->SetHeight(0);
    JwTabSet->SetVisible(false);
    Notebook = RadNotebook(this, {"SeriesItems", "Documents"});
    TPage* members = Notebook->Pages(0);

    // The radiator of the member entered keeps its height beneath the members, which take the rest.
    auto* member = NewItemFormControl<TPanel>(members, "P_Member", 0, 0, kRadFormWidth, kRadMemberHeight);
    member->SetAlign(alBottom);
    auto* label = NewItemFormControl<TLabel>(members, "L_Series", 0, 0, kRadFormWidth, 18);
    label->SetCaption("Элементы типоряда");
    label->SetAlign(alTop);
    T_Series = RadFormTable(members, "T_Series", Module->TD_Series, 0, 0, kRadFormWidth, 200);
    T_Series->SetAlign(alClient);

    // The record of the member entered in the table, separate from R_CatItem, which holds the
    // series itself.
    TJwDBRecord* m = Module->R_SeriesCatItem;
    ED_SeriesSymbol = DztFormRow(member, m, "PF_SeriesSymbol", 4, 4, 124);
    ED_SeriesProducer = DztFormRow(member, m, "PF_SeriesProducer", 236, 4, 60);
    SB_SeriesProducerInfo = NewItemFormControl<TSpeedButton>(member, "SB_SeriesProducerInfo", 400, 4, 22, 21);
    SB_SeriesProducerInfo->Hint = "|Informacja o producencie.";
    RadProducerButton(ED_SeriesProducer, SB_SeriesProducerInfo, this);
    ED_SeriesDescription = DztFormRow(member, m, "PF_SeriesDescription", 4, 30, 318);
    auto* typLabel = NewItemFormControl<TJwDBCaptionLabel>(member, "L_SeriesTyp", 4, 59, 96, 16);
    typLabel->SetJwField(m->FieldByName("PF_SeriesTyp"));
    CB_SeriesTyp = NewItemFormControl<TJwDBLookUpComboBox>(member, "CB_SeriesTyp", 104, 56, 318, 21);
    CB_SeriesTyp->SetJwField(m->FieldByName("PF_SeriesTyp"));
    // The prefixes make the row use the PF_Series fields and give its controls names of their own.
    // The notice label is not kept as a member, so it is placed through the returned row below.
    const TItemStateRow s = NewItemStateRow(member, m, "PF_Series", "Series", 4, 82, clFuchsia, clRed);
    SBtn_SeriesNotUpdated = s.SBtn_NotUpdated;
    CB_SeriesVisible = s.CB_Visible;
    CB_SeriesNeedOrder = s.CB_NeedOrder;
    CB_SeriesRemoved = s.CB_Removed;
    // One row: the boxes, then the not-updated notice.
    CB_SeriesVisible->SetBounds(268, 82, 90, 18);
    s.L_NotUpdated->SetBounds(430, 84, 110, 16);
    SBtn_SeriesNotUpdated->SetBounds(542, 80, 22, 21);
    // Ends at 4 + 74 = 78, just above the not-updated button at 80.
    Pic_Item = DztPictureWnd(member, 430, 4, 200, 74);
    FormCreate();
}

TF_CatRadiatorsSeriesItem::~TF_CatRadiatorsSeriesItem() { FModule->ItemChangeNotify.Clear(this); }

void TF_CatRadiatorsSeriesItem::FormCreate()
{
    TJwDBRecord* r = FModule->R_CatItem;
    // Null stands for the producer, in keeping with the producer controls hidden in the
    // constructor.
    BindFields(r->FieldByName("PF_Symbol"), r->FieldByName("PF_Description"), nullptr);
    HiddenTab = kRadSeriesDocumentsPage;
    DescriptionTab = kRadSeriesDocumentsPage;
    TF_CustomCatItem::FormCreate();
    FModule->ItemChangeNotify.Set(this, [this] { ShowItem(FModule, RadShownItem(*FModule), false); });
    // Loads the documents if their page is already the current one; otherwise it returns at once.
    PrepareDocPane();
}

void TF_CatRadiatorsSeriesItem::JwTabSetChange(int OryginalNewTab)
{
    // The base goes first: PrepareDocPane looks at the notebook's page, which has to be the new
    // one by then.
    TF_CustomCatItem::JwTabSetChange(OryginalNewTab);
    PrepareDocPane();
}

void TF_CatRadiatorsSeriesItem::ShowItem(TObject*, TCatItem* Item, bool)
{
    SB_SeriesProducerInfo->SetEnabled(!Trim(ED_SeriesProducer->GetText()).empty());
    DztShowPicture(Pic_Item, Item);
    // Keeps an open documents page in step with the newly shown item.
    PrepareDocPane();
}

void TF_CatRadiatorsSeriesItem::PrepareDocPane()
{
    // While another page is open nothing is created or loaded; the next change of tab or item
    // comes back here.
    if (Notebook->GetPageIndex() != kRadSeriesDocumentsPage) return;
    if (!DocItems) {
        // Created once and then reused. The form is its owner and destroys it, so there is no
        // delete here.
        DocItems = new TF_DocItems(this);
        DocItems->SetParent(Notebook->Pages(kRadSeriesDocumentsPage));
        DocItems->SetAlign(alClient);
        DocItems->Show();
    }
    // Stands outside the creation branch because a pane made earlier must also switch to the item
    // now linked.
    DocItems->ShowDocItemsOf(FModule->R_CatItem->GetLinkedObject());
}

void TF_CatRadiatorsSeriesItem::Notification(TComponent* AComponent, TOperation Operation)
{
    TF_CustomCatItem::Notification(AComponent, Operation);
    // If the pane is destroyed before the form, the pointer is cleared; PrepareDocPane then makes
    // a new pane and does not use a dead one.
    if (Operation == opRemove && AComponent == DocItems) DocItems = nullptr;
}
