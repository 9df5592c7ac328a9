/*
 * Builds the card of a manifold pair from two records of the module: the head, state, type and
 * drawings come from R_CatItem, the two manifold symbols and their distance from
 * R_Manifold2CatItem. The constructor makes the controls and then runs FormCreate, which binds the
 * head and subscribes to the module's item notification. From then on each notification goes
 * through ShowItem to the drawings. Tab changes are remembered twice, once for this form and once
 * translated to the page numbers of the fitting form.
 */
#include "catalogs/FCatDztManifold2Item.h"

#include <string>

#include "catalog/CatItemBlocks.h"
#include "datafw/CatItems.h"
#include "catalogs/CatDzt.h"
#include "datafw/JwTabsExt.h"
#include "datafw/JwDB.h"
#include "datafw/JwDBCheck.h"
#include "datafw/JwDBCombo.h"
#include "datafw/JwDBEdit.h"
#include "datafw/JwDBLabels.h"
#include "foundation/Settings.h"
#include "platform/gui/Buttons.h"
#include "platform/gui/Notebooks.h"
#include "platform/rtl/SysUtils.h"

namespace {

// These indexes must follow the order in which the constructor adds both the tabs and the notebook
// pages: general 0, pictures 1, documents 2.
constexpr int kManifoldPicturesTab = 1;
constexpr int kManifoldDocumentsTab = 2;
// The fitting form's stored page for the pictures and documents tabs of this form.
constexpr int kDztFormPicturesPage = 3;
constexpr int kDztFormDocumentsPage = 4;

}  // namespace

TF_CatDztManifold2Item::TF_CatDztManifold2Item(TComponent* AOwner, TDM_CatDzt* Module)
    : TF_CustomCatItem(AOwner), FModule(Module)
{
    SetName("F_CatDztManifold2Item");
    SetCaption("Информация об арматуре");
    SetClientSize(640, 420);
    TJwDBRecord* r = Module->R_CatItem;
    // The prefix "PF_" makes the row look up PF_NeedOrder, PF_Removed, PF_Visible and
    // PF_NotUpdated, and the empty name prefix leaves control names such as CB_NeedOrder. The row
    // has no recommended box, so that one is made separately below it.
    State = NewItemStateRow(this, r, "PF_", "", 424, 4, static_cast<TColor>(CatalogColors[ccOnOrder]),
                            static_cast<TColor>(CatalogColors[ccRemoved]));
    CB_Recommended = new TCatStateCheckBox(this, ccRecommended);
    CB_Recommended->SetName("CB_Recommended");
    CB_Recommended->SetParent(this);
    CB_Recommended->SetBounds(424, 66, 170, 18);
    CB_Recommended->SetJwField(r->FieldByName("PF_Recommended"));
    for (const char* tab : {"Общие данные", "Rysunki", "Dokumentacja"}) JwTabSet->GetTabs()->AddTab(tab);
    Notebook = new TNotebook(this);
    Notebook->SetName("Notebook");
    Notebook->SetParent(this);
    TPage* general = Notebook->AddPage("General");
    TPage* pictures = Notebook->AddPage("Pictures");
    Notebook->AddPage("Documents");

    auto* typLabel = NewItemFormControl<TJwDBCaptionLabel>(general, "L_Typ", 4, 7, 96, 16);
    typLabel->SetJwField(r->FieldByName("PF_Typ"));
    CB_Typ = NewItemFormControl<TJwDBLookUpComboBox>(general, "CB_Typ", 104, 4, 300, 21);
    CB_Typ->SetJwField(r->FieldByName("PF_Typ"));
    TJwDBRecord* pair = Module->R_Manifold2CatItem;
    ED_TopManifoldSymbol = DztFormRow(general, pair, "PF_TopManifoldSymbol", 4, 30, 160);
    ED_BottomManifoldSymbol = DztFormRow(general, pair, "PF_BottomManifoldSymbol", 4, 56, 160);
    ED_TopBoottomDist = DztFormRow(general, pair, "PF_TopBoottomDist", 4, 82, 70);
    Pic_Item = DztPictureWnd(general, 4, 110, 300, 200);
    Blocks = DztBlocksPage(pictures, r, [this] { ShowDrawings(); });
    // These three pointers are borrowed from the pane, which makes the edits itself, so they can
    // be taken only once Blocks exists.
    ED_BlockForDiagramSymbol = Blocks->ED_BlockForDiagramSymbol;
    ED_BlockForPlanSymbol = Blocks->ED_BlockForPlanSymbol;
    ED_PictureSymbol = Blocks->ED_PictureSymbol;
    // Has to come last, because the handlers set up there use the edits, the notebook and the
    // drawing pane made above.
    FormCreate();
}

TF_CatDztManifold2Item::~TF_CatDztManifold2Item()
{
    // The notification holds a lambda that captured this form, so it must be withdrawn before the
    // form goes, or the module would call into a destroyed object.
    if (FModule) FModule->ItemChangeNotify.Clear(this);
}

void TF_CatDztManifold2Item::FormCreate()
{
    TJwDBRecord* r = FModule->R_CatItem;
    BindFields(r->FieldByName("PF_Symbol"), r->FieldByName("PF_Description"), r->FieldByName("PF_Producer"));
    ED_Producer->OnChange = [this](TObject*) { SB_ProducerInfo->SetEnabled(!Trim(ED_Producer->GetText()).empty()); };
    HiddenTab = kManifoldPicturesTab;
    DescriptionTab = kManifoldDocumentsTab;
    TF_CustomCatItem::FormCreate();
    // The module tells the form each item it links.
    FModule->ItemChangeNotify.Set(this, [this] {
        // The cast gives null for a linked object that is not a TCatItem, so ShowItem can receive
        // a null Item here.
        ShowItem(FModule, dynamic_cast<TCatItem*>(FModule->R_CatItem->GetLinkedObject()), false);
    });
}

void TF_CatDztManifold2Item::JwTabSetChange(int OryginalNewTab)
{
    TF_CustomCatItem::JwTabSetChange(OryginalNewTab);
    // Tab changes made while the form is still being set up must not overwrite the remembered
    // page.
    if (!FCreated) return;
    SettingsWriteInteger(OryginalNewTab, kDztManifoldFormSection, kDztFormTabName, 1);
    // The fitting form opens on the matching page of its own.
    const int stored = SettingsReadInteger(kDztFormSection, kDztFormTabName, 1, 0);
    int page = stored;
    // Documents are stored as 4 and pictures as 3. The general tab only replaces a stored drawing
    // or document page: a stored 4 becomes 0, while a stored 2 stays, so the fitting form returns
    // to the page the user left there.
    if (OryginalNewTab == kManifoldDocumentsTab)
        page = kDztFormDocumentsPage;
    else if (OryginalNewTab == kManifoldPicturesTab)
        page = kDztFormPicturesPage;
    else if (OryginalNewTab == 0 && stored >= kDztFormPicturesPage)
        page = 0;
    if (page != stored) SettingsWriteInteger(page, kDztFormSection, kDztFormTabName, 1);
}

void TF_CatDztManifold2Item::ShowItem(TObject*, TCatItem* Item, bool)
{
    SB_ProducerInfo->SetEnabled(!Trim(ED_Producer->GetText()).empty());
    DztShowBlocks(Blocks, Pic_Item, Item);
}

void TF_CatDztManifold2Item::ShowDrawings()
{
    // Redraws from the object now linked to the record, and leaves the producer button alone,
    // since only a symbol edit has changed.
    DztShowBlocks(Blocks, Pic_Item, dynamic_cast<TCatItem*>(FModule->R_CatItem->GetLinkedObject()));
}
