/*
 * Builds a form of seven tabs and seven notebook pages that share their indexes, and fills the
 * first page with the pipe's fields, boxes, buttons and DN table. The constructor creates the
 * controls and then calls FormCreate, which binds the head fields, hides the middle tabs and sets
 * the handlers. The controls work on fields of the module's item record, while the click and tab
 * handlers ask the module for the current pipe each time and cope with there being none.
 */
#include "catalogs/FCatPipeItem.h"

#include <algorithm>
#include <string>
#include <tuple>

#include "datafw/CatItems.h"
#include "catalogs/CatPipeItem.h"
#include "catalogs/DMCatPipes.h"
#include "datafw/JwTabsExt.h"
#include "datafw/JwDB.h"
#include "datafw/JwDBCheck.h"
#include "datafw/JwDBCombo.h"
#include "datafw/JwDBEdit.h"
#include "datafw/JwDBLabels.h"
#include "foundation/Settings.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Notebooks.h"
#include "platform/gui/StdCtrls.h"
#include "tables/Tab.h"
#include "tables/TabRecord.h"

namespace {

// Must equal both the number of tab captions and the number of pages made in the constructor: the
// General page plus Page1 to Page6.
constexpr int kPipeFormTabs = 7;
constexpr int kPipeFormDocumentsTab = 6;

// Derives the control names by cutting the three-character PF_ prefix: PF_Kmm gives L_Kmm and
// ED_Kmm. A field name shorter than three characters would make substr throw.
void PipeFormRow(TWinControl* Page, TJwDBRecord* Record, const char* Field, int Left, int Top)
{
    TCustomJwField* f = Record->FieldByName(Field);
    const std::string name = std::string(Field).substr(3);
    auto* label = NewItemFormControl<TJwDBCaptionLabel>(Page, ("L_" + name).c_str(), Left, Top + 3, 120, 16);
    label->SetJwField(f);
    auto* edit = NewItemFormControl<TJwDBEdit>(Page, ("ED_" + name).c_str(), Left + 124, Top, 70, 21);
    edit->SetJwField(f);
}

}  // namespace

TF_CatPipeItem::TF_CatPipeItem(TComponent* AOwner, TDM_CatPipes* Module) : TF_CustomCatItem(AOwner), FModule(Module)
{
    SetName("F_CatPipeItem");
    SetCaption("Информация о трубах");
    Tag = TCatPipeItem::GetRegistrationCode();
    TJwDBRecord* r = Module->R_CatItem;
    for (const char* tab : {"Общие данные", "Характеристика", "Подключения", "Фасонные изделия", "Узлы", "Комплекты",
                            "Документация"})
        JwTabSet->GetTabs()->AddTab(tab);
    Notebook = new TNotebook(this);
    Notebook->SetName("Notebook");
    Notebook->SetParent(this);
    TPage* general = Notebook->AddPage("General");
    // Starts at 1 because General already holds index 0; page i then belongs to tab i.
    for (int i = 1; i < kPipeFormTabs; ++i) Notebook->AddPage("Page" + std::to_string(i));

    int top = 4;
    for (const char* field : {"PF_Kmm", "PF_Ro", "PF_Lambda", "PF_AlFa"}) {
        PipeFormRow(general, r, field, 4, top);
        top += 24;
    }
    top = 4;
    for (const char* field : {"PF_TRmax", "PF_Tmax", "PF_TRmin", "PF_Tmin", "PF_PRmax", "PF_Pmax"}) {
        PipeFormRow(general, r, field, 210, top);
        top += 24;
    }
    top = 4;
    for (const char* field : {"PF_CHInst", "PF_FloorInst", "PF_H2OCWInst", "PF_H2OHWInst", "PF_GlicolEtyl", "PF_GlicolPop"}) {
        auto* box = NewItemFormControl<TJwDBCheckBox>(general, (std::string("CB_") + (field + 3)).c_str(), 420, top, 170, 18);
        box->SetJwField(r->FieldByName(field));
        top += 20;
    }
    // Every pipe carries water: the box stays ticked.
    CB_Water = NewItemFormControl<TCheckBox>(general, "CB_Water", 420, top, 170, 18);
    CB_Water->SetCaption("Вода");
    CB_Water->SetChecked(true);
    CB_Water->SetEnabled(false);
    // Each entry carries the address of a member pointer, so the loop can store the box it
    // creates. The tuples turn the literals into const char*, which gives the three entries the
    // one type a braced list needs.
    for (const auto& [box, name, field, state] :
         {std::tuple{&CB_Removed, "CB_Removed", "PF_Removed", ccRemoved}, std::tuple{&CB_NeedOrder, "CB_NeedOrder", "PF_NeedOrder", ccOnOrder},
          std::tuple{&CB_Visible, "CB_Visible", "PF_Visible", ccRemoved}}) {
        // Steps down before placing, since the water box still occupies top. The six use boxes
        // bring it to 124, so these three land at 144, 164 and 184, and the last ends at 202,
        // above the DN panel at 208.
        top += 20;
        auto* b = new TCatStateCheckBox(general, state);
        b->SetName(name);
        b->SetParent(general);
        b->SetBounds(420, top, 170, 18);
        b->SetJwField(r->FieldByName(field));
        *box = b;
    }
    auto* typLabel = NewItemFormControl<TJwDBCaptionLabel>(general, "L_Typ", 4, 151, 120, 16);
    typLabel->SetJwField(r->FieldByName("PF_Typ"));
    CB_Typ = NewItemFormControl<TJwDBLookUpComboBox>(general, "CB_Typ", 128, 148, 160, 21);
    CB_Typ->SetJwField(r->FieldByName("PF_Typ"));
    Btn_Fittings = NewItemFormControl<TButton>(general, "Btn_Fittings", 4, 104, 100, 23);
    Btn_Fittings->SetCaption("Арматура");
    Btn_Couplings = NewItemFormControl<TButton>(general, "Btn_Couplings", 108, 104, 100, 23);
    Btn_Couplings->SetCaption("Фитинги");
    Btn_Connections = NewItemFormControl<TButton>(general, "Btn_Connections", 212, 104, 120, 23);
    Btn_Connections->SetCaption("Узлы подключения");
    P_Dn = NewItemFormControl<TPanel>(general, "P_Dn", 0, 208, 600, 200);
    T_DnInfo = new TTab(this);
    T_DnInfo->SetName("T_DnInfo");
    T_DnInfo->SetParent(P_Dn);
    T_DnInfo->SetAlign(alClient);
    T_DnInfo->SetTabData(Module->TD_DnItems);
    T_DnInfo->SetReadOnly(true);
    FormCreate();
}

TF_CatPipeItem::~TF_CatPipeItem() { FormDestroy(); }

void TF_CatPipeItem::FormCreate()
{
    TJwDBRecord* r = FModule->R_CatItem;
    BindFields(r->FieldByName("PF_Symbol"), r->FieldByName("PF_Description"), r->FieldByName("PF_Producer"));
    // One past the last tab index, 6, so it matches none of the seven tabs. Both indexes are set
    // before the base FormCreate runs.
    HiddenTab = kPipeFormTabs;
    DescriptionTab = kPipeFormDocumentsTab;
    TF_CustomCatItem::FormCreate();
    // The heat characteristic and the connections are not shown; the documents are.
    for (int i = 1; i < kPipeFormDocumentsTab; ++i)
        if (TTabItem* t = JwTabSet->GetTabs()->GetTabAt(i)) t->SetVisible(false);
    if (TTabItem* t = JwTabSet->GetTabs()->GetTabAt(kPipeFormDocumentsTab)) t->SetVisible(true);
    // If one of the tabs just hidden, 1 to 5, is selected, the form falls back to the general
    // page; 0 and 6 stay as they are. Tab and page are set separately to keep them in step.
    const int page = JwTabSet->GetTabIndex();
    if (page > 0 && page < kPipeFormDocumentsTab) {
        JwTabSet->SetTabIndex(0);
        Notebook->SetPageIndex(0);
    }
    Btn_Couplings->SetVisible(false);
    Btn_Connections->SetVisible(false);
    Btn_Fittings->OnClick = [this](TObject*) { Btn_FittingsClick(); };
    // Set after the index has been corrected, so that correction does not pass through this
    // handler and pack the pipe.
    JwTabSet->OnChange = [this](TObject*, int Tab) { JwTabSetChange(Tab); };
    ArrangeControls();
}

void TF_CatPipeItem::Btn_FittingsClick()
{
    // Without a current pipe the click does nothing. The local symbol is there for the call; its
    // content is not read afterwards.
    TCatPipeItem* pipe = FModule->CurrentPipe();
    if (!pipe) return;
    std::string symbol;
    pipe->EditFittings(Btn_Fittings, symbol);
}

void TF_CatPipeItem::JwTabSetChange(int OryginalNewTab)
{
    // Packing comes before the base handles the change of tab. With no current pipe the tab still
    // changes.
    if (TCatPipeItem* pipe = FModule->CurrentPipe()) pipe->Pack();
    TF_CustomCatItem::JwTabSetChange(OryginalNewTab);
}

void TF_CatPipeItem::ArrangeControls()
{
    TF_CustomCatItem::ArrangeControls();
    // A layout pass can arrive while the constructor is still creating controls; P_Dn is null
    // until then.
    if (!P_Dn || !Notebook) return;
    // The DN table takes the rest of the general page.
    const int top = P_Dn->GetTop();
    // With top at 208, a notebook 500 high gives the panel 292. At a height of 220 only 12 would
    // remain, so the minimum of 40 applies and the panel reaches below the page.
    P_Dn->SetBounds(0, top, Notebook->GetWidth(), std::max(Notebook->GetHeight() - top, 40));
}
