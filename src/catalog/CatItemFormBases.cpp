/*
 * Builds the item forms of the catalog windows in layers: symbol, description and status boxes
 * first, then the producer, a tab row with a documentation pane, a picture and a page of blocks.
 * Constructors make the controls, and FormCreate must follow to set FCreated, connect the item
 * handler, restore the saved tab and make the blocks page. Until then resizing and tab changes are
 * ignored. Items come in through ShowItem, and ArrangeControls decides which page is seen. Panels
 * and panes can go before the form does, so Notification clears their pointers.
 */
#include "catalog/CatItemFormBases.h"

#include "catalog/CatItemBlocks.h"
#include "datafw/CatItems.h"
#include "catalog/DMCatProducers.h"
#include "catalog/DMCatCustomWithPic.h"
#include "catalog/DMCustomDatCat.h"
#include "catalog/DocItemsPane.h"
#include "catalog/CatItemPages.h"
#include "catalog/ItemChecks.h"
#include "datafw/JwTabsExt.h"
#include "datafw/JwDB.h"
#include "datafw/JwDBCheck.h"
#include "datafw/JwDBEdit.h"
#include "datafw/JwDBLabels.h"
#include "datafw/JwDBPictureWnd.h"
#include "foundation/MsgBox.h"
#include "foundation/Settings.h"
#include "platform/gui/Buttons.h"
#include "platform/gui/ExtCtrls.h"

namespace {

constexpr const char* ItemFormSymbolHint =
    "W polu tym należy wprowadzić !LTerm_CatSymbol¤symbol katalogowy!l elementu katalogu. \r\nKażdy element "
    "katalogu musi mieć unikalny symbol.";
constexpr const char* ItemFormPredefiniedHint =
    "Predefiniowany element. Projektant nie ma możliwości zmiany jego parametrów.";
constexpr const char* ItemFormDiagnosisHint = "Диагностика текущих данных.";

TJwDBCheckBox* ItemFormStatusBox(TWinControl* Parent, const char* Name, int Left, const char* Hint)
{
    // The status boxes share one row. Their left edges, 4, 138, 272 and 406, are 134 apart, which
    // leaves 4 pixels between boxes 130 wide. They start hidden.
    auto* box = NewItemFormControl<TJwDBCheckBox>(Parent, Name, Left, 104, 130, 18);
    box->Hint = Hint;
    box->SetVisible(false);
    return box;
}

void ItemFormPaintStatus(TJwDBCheckBox* Box, TColor Ticked)
{
    // An unticked box goes back to the button colour, so this has to run after each change of the
    // tick, not just when it is set.
    if (Box) Box->SetColor(Box->GetChecked() ? Ticked : clBtnFace);
}

}  // namespace

// ------------------------------------------------------------------------ TF_CustomSDCatItem

TF_CustomSDCatItem::TF_CustomSDCatItem(TComponent* AOwner, TCustomCat* Catalog)
    : TCustomCatItemForm0(AOwner, cdmViewItems, Catalog)
{
    SetBorderStyle(bsNone);
    // The width leaves a 4-pixel margin to the right of the help panel: 688 + 25 + 4 = 717.
    SetClientSize(717, 130);
    L_Symbol = NewItemFormControl<TJwDBCaptionLabel>(this, "L_Symbol", 4, 6, 80, 16);
    ED_Symbol = NewItemFormControl<TJwDBEdit>(this, "ED_Symbol", 88, 4, 200, 21);
    ED_Symbol->Hint = ItemFormSymbolHint;
    L_Description = NewItemFormControl<TJwDBCaptionLabel>(this, "L_Description", 4, 30, 80, 16);
    MB_Description = NewItemFormControl<TJwDBDescriptionMemo>(this, "MB_Description", 4, 48, 620, 48);
    MB_Description->Hint = ItemFormSymbolHint;
    L_NotUpdated = NewItemFormControl<TJwDBCaptionLabel>(this, "L_NotUpdated", 440, 6, 120, 16);
    L_NotUpdated->Hint = ItemFormPredefiniedHint;
    SBtn_NotUpdated = NewItemFormControl<TSpeedButton>(this, "SBtn_NotUpdated", 562, 4, 22, 21);
    SBtn_NotUpdated->SetVisible(false);
    SBtn_NotUpdated->OnClick = [this](TObject*) { SBtn_NotUpdatedClick(); };
    CB_psVisible = ItemFormStatusBox(this, "CB_psVisible", 4, "Element widoczny dla projektanta");
    CB_psVisible->OnClick = [this](TObject*) { CB_psVisibleClick(); };
    CB_psPredefinied = ItemFormStatusBox(this, "CB_psPredefinied", 138, ItemFormPredefiniedHint);
    CB_psNeedOrder = ItemFormStatusBox(this, "CB_psNeedOrder", 272, "Element dostępny na specjalne zamówienie.");
    CB_psNeedOrder->OnClick = [this](TObject*) { CB_psNeedOrderClick(); };
    CB_psRemoved = ItemFormStatusBox(this, "CB_psRemoved", 406, "Element wycofany z produkcji");
    CB_psRemoved->OnClick = [this](TObject*) { CB_psRemovedClick(); };

    P_Error = NewItemFormControl<TPanel>(this, "P_Error", 628, 48, 56, 24);
    P_Error->SetBevelOuter(bvNone);
    P_Error->SetColor(clRed);
    P_Error->SetVisible(false);
    P_Error->OnClick = [this](TObject*) { P_ErrorClick(); };
    S_Error = NewItemFormControl<TShape>(P_Error, "S_Error", 0, 0, 56, 24);
    S_Error->SetAlign(alClient);
    S_Error->Brush->SetStyle(bsClear);
    S_Error->Pen->SetColor(clBtnShadow);
    // The shape fills the panel and receives the mouse in its place, so it passes the left button
    // on to the same action as the panel's click.
    S_Error->OnMouseDown = [this](TObject*, TMouseButton Button, TShiftState, int, int) { S_ErrorMouseDown(Button); };
    JwSpeedButton5 = NewItemFormControl<TSpeedButton>(P_Error, "JwSpeedButton5", 34, 1, 21, 22);
    JwSpeedButton5->SetFlat(true);
    JwSpeedButton5->Hint = ItemFormDiagnosisHint;
    JwSpeedButton5->OnClick = [this](TObject*) { P_ErrorClick(); };

    P_Help = NewItemFormControl<TPanel>(this, "P_Help", 688, 4, 25, 50);
    P_Help->SetBevelOuter(bvLowered);
    SB_Help = NewItemFormControl<TSpeedButton>(P_Help, "SB_Help", 1, 1, 23, 23);
    SB_Help->SetFlat(true);
    SB_Help->Hint = "Справка по актуально вводимым данным.";
    SB_Help->OnClick = [this](TObject*) { SB_HelpClick(); };
    Sbtn_ErrList = NewItemFormControl<TSpeedButton>(P_Help, "Sbtn_ErrList", 1, 25, 23, 23);
    Sbtn_ErrList->SetFlat(true);
    Sbtn_ErrList->SetGroupIndex(1);
    // A group of one button that may be all up works as a toggle: one click leaves it down, the
    // next releases it. Sbtn_ErrListClick depends on that state.
    Sbtn_ErrList->SetAllowAllUp(true);
    Sbtn_ErrList->Hint = ItemFormDiagnosisHint;
    Sbtn_ErrList->OnClick = [this](TObject*) { Sbtn_ErrListClick(); };
}

void TF_CustomSDCatItem::Sbtn_ErrListClick()
{
    if (!Sbtn_ErrList) return;
    // The button's state already includes the click being handled, so down means the window is to
    // be opened and up that it is to be closed.
    if (Sbtn_ErrList->GetDown())
        ItemChecks().ShowDiagnosisWindow(Sbtn_ErrList);
    else
        ItemChecks().CloseDiagnosisWindow();
}

void TF_CustomSDCatItem::FormCreate()
{
    SetDisplayMode(cdmViewItems);
    // A container copies this handler when it takes the form in, so FormCreate has to run before
    // SetItemForm. The copy holds a pointer to this form and must not be called after the form is
    // freed.
    OnItemSelChange = [this](TObject* Sender, TCatItem* Item, bool TakeData) { ShowItem(Sender, Item, TakeData); };
    FCreated = true;
    ArrangeControls();
}

TObject* TF_CustomSDCatItem::GetEditedObject()
{
    // The object is reached from the symbol edit through its field and that field's record. The
    // answer is null while the edit is unbound or the field has no record.
    TJwField0* f = ED_Symbol ? ED_Symbol->GetJwField() : nullptr;
    return f && f->GetRecord() ? f->GetRecord()->GetLinkedObject() : nullptr;
}

void TF_CustomSDCatItem::Resize()
{
    TCustomCatItemForm0::Resize();
    // Sizes set while the constructors run arrive here before the later controls exist, so they
    // are passed over until FormCreate.
    if (FCreated) ArrangeControls();
}

void TF_CustomSDCatItem::DoShow()
{
    TCustomCatItemForm0::DoShow();
    TCustomCat* cat = GetCatalog();
    // Without a catalog there is no display mode to judge by, and the panels stay.
    if (!cat) return;
    // The editable tree window shows its own error and help panels.
    TComponent* owner = Owner();
    // The owner is recognised by its class name and by a component called P_Help, so renaming
    // either one there changes what happens here.
    const bool treeWithHelp =
        owner && owner->ClassName() == "TF_CatEditTreeForm" && owner->FindComponent("P_Help") != nullptr;
    const bool editing = cat->DisplayMode == cdmEditItems || cat->DisplayMode == cdmEditandSelectItems;
    // The panels stay in one case: an editing mode outside such a tree window. In cdmViewItems
    // they go, and inside the tree window they go in every mode.
    if (!treeWithHelp && editing) return;
    // The panels' buttons and shape belong to the panels and go with them.
    delete P_Error;
    delete P_Help;
    // Notification clears P_Error and P_Help, but the controls inside them need clearing by hand.
    // The click handlers test for null, and a second showing then deletes nothing twice.
    S_Error = nullptr;
    JwSpeedButton5 = nullptr;
    SB_Help = nullptr;
    Sbtn_ErrList = nullptr;
}

void TF_CustomSDCatItem::Notification(TComponent* AComponent, TOperation Operation)
{
    TCustomCatItemForm0::Notification(AComponent, Operation);
    if (Operation != opRemove) return;
    if (AComponent == P_Error) P_Error = nullptr;
    if (AComponent == P_Help) P_Help = nullptr;
}

void TF_CustomSDCatItem::P_ErrorClick()
{
    // DoShow may have removed the panel, which leaves nothing to drop the list from.
    if (!P_Error) return;
    ItemChecks().ShowErrorListPullDown(P_Error);
}

void TF_CustomSDCatItem::S_ErrorMouseDown(TMouseButton Button)
{
    if (Button == mbLeft) P_ErrorClick();
}

void TF_CustomSDCatItem::SBtn_NotUpdatedClick()
{
    // The text shown is the hint of the field bound to the label. Without a bound field the click
    // does nothing.
    if (TJwField0* f = L_NotUpdated->GetJwField()) ShowInfo(f->GetHint());
}

void TF_CustomSDCatItem::SB_HelpClick()
{
    if (Application) Application->HelpContext(HelpContext);
}

void TF_CustomSDCatItem::CB_psNeedOrderClick() { ItemFormPaintStatus(CB_psNeedOrder, clFuchsia); }

void TF_CustomSDCatItem::CB_psVisibleClick() { ItemFormPaintStatus(CB_psRemoved, clRed); }

void TF_CustomSDCatItem::CB_psRemovedClick() { ItemFormPaintStatus(CB_psRemoved, clRed); }

// ------------------------------------------------------------------------ TF_CustomSDPCatItem

TF_CustomSDPCatItem::TF_CustomSDPCatItem(TComponent* AOwner, TCustomCat* Catalog)
    : TF_CustomSDCatItem(AOwner, Catalog)
{
    L_Producer = NewItemFormControl<TJwDBCaptionLabel>(this, "L_Producer", 296, 6, 64, 16);
    ED_Producer = NewItemFormControl<TJwDBEdit>(this, "ED_Producer", 362, 4, 120, 21);
    ED_Producer->Hint = "Pole edycyjne przeznaczone na symbol producenta elementu katalogu. \r\nPole może pozostać "
                        "niewypełnione.";
    SB_ProducerInfo = NewItemFormControl<TSpeedButton>(this, "SB_ProducerInfo", 484, 4, 22, 21);
    SB_ProducerInfo->Hint = "|Informacja o producencie.";
    SB_ProducerInfo->OnClick = [this](TObject*) { SB_ProducerInfoClick(); };
    // The product forms assign these again as they need them; the diagnosis button keeps its own.
    CB_psVisible->OnClick = nullptr;
    CB_psNeedOrder->OnClick = nullptr;
    CB_psRemoved->OnClick = nullptr;
    P_Error->OnClick = nullptr;
    S_Error->OnMouseDown = nullptr;
    SB_Help->OnClick = nullptr;
}

// Binds the head controls to the module's fields. The caption and the edit of a value share one
// field. GetEditedObject depends on this binding, since it starts from the field of ED_Symbol.
void TF_CustomSDPCatItem::BindCatalogFields(TDM_CustomDatCat& Module, const char* VisibleCaption,
                                            const char* PredefiniedCaption, const char* NeedOrderCaption,
                                            const char* RemovedCaption)
{
    L_Symbol->SetJwField(Module.PF_Symbol);
    ED_Symbol->SetJwField(Module.PF_Symbol);
    L_Description->SetJwField(Module.PF_Description);
    MB_Description->SetJwField(Module.PF_Description);
    L_Producer->SetJwField(Module.PF_Producer);
    ED_Producer->SetJwField(Module.PF_Producer);
    const struct {
        TJwDBCheckBox* Box;
        const char* Field;
        const char* Caption;
    } boxes[] = {{CB_psVisible, "PF_Visible", VisibleCaption},
                 {CB_psPredefinied, "PF_Predefinied", PredefiniedCaption},
                 {CB_psNeedOrder, "PF_NeedOrder", NeedOrderCaption},
                 {CB_psRemoved, "PF_Removed", RemovedCaption}};
    for (const auto& b : boxes) {
        // The status fields are looked up by their text names, so a misspelt name in the table
        // above shows up when the form runs, not when it is compiled.
        b.Box->SetJwField(Module.R_CatItem->FieldByName(b.Field));
        b.Box->SetCaption(b.Caption);
    }
}

void TF_CustomSDPCatItem::SB_ProducerInfoClick()
{
    // The lookup uses the text now in the edit, which may differ from what the item holds. Without
    // the producers module the button does nothing.
    if (DM_CatProducers) DM_CatProducers->ShowProducer(this, ED_Producer->GetText());
}

// ------------------------------------------------------------------------ TF_CustomSDPTabCatItem

TF_CustomSDPTabCatItem::TF_CustomSDPTabCatItem(TComponent* AOwner, TCustomCat* Catalog)
    : TF_CustomSDPCatItem(AOwner, Catalog)
{
    JwTabSet = new TJwTabSetExt(this);
    JwTabSet->SetName("JwTabSet");
    JwTabSet->SetParent(this);
    JwTabSet->SetTabPosition(tpBottom);
    JwTabSet->SetHeight(24);
    JwTabSet->SetSelTabHeight(23);
    JwTabSet->SetAlign(alBottom);
    // Each entry is a caption and a hint joined by a bar, then an internal name. Code finds tabs
    // by that name, so captions can be reworded freely.
    SetTabs({{"Общие данные|Podstawowe dane o elemencie.", "TI_BASICDATA"},
             {"Dokumentacja|Dokumentacja techniczna elementu.", "TI_PDFDOCUMENTATION"}});
    JwTabSet->OnChange = [this](TObject*, int Tab) { JwTabSetChange(Tab); };
}

TF_CustomSDPTabCatItem::~TF_CustomSDPTabCatItem()
{
    // A form that never went through FormCreate has not loaded its settings, and saving here would
    // replace the user's stored tab and layout with the defaults.
    if (!FCreated) return;
    SettingsWriteByte(static_cast<uint8_t>(JwTabSet->GetTabIndex()), GetName(), "TabIndex", 1);
    TCustomJwTabSetExt::SaveLayout(JwTabSet, GetName(), 1);
}

void TF_CustomSDPTabCatItem::SetTabs(const std::vector<std::pair<std::string, std::string>>& CaptionsAndNames)
{
    // The tabs and FTabNames are cleared and filled together, because a tab's index is also the
    // index of its name. Derived forms call this again to replace the whole set, not to add to it.
    JwTabSet->GetTabs()->Clear();
    FTabNames.clear();
    for (const auto& [text, name] : CaptionsAndNames) {
        const size_t bar = text.find('|');
        // Text without a bar becomes the caption as a whole and sets no hint.
        // "Dokumentacja|Dokumentacja techniczna elementu." gives the caption "Dokumentacja" and
        // the rest after the bar as the hint.
        TTabItem* tab = JwTabSet->GetTabs()->AddTab(text.substr(0, bar));
        if (tab && bar != std::string::npos) tab->SetHint(text.substr(bar + 1));
        FTabNames.push_back(name);
    }
}

int TF_CustomSDPTabCatItem::FindTabByName(const std::string& Name) const
{
    for (size_t i = 0; i < FTabNames.size(); ++i)
        if (FTabNames[i] == Name) return static_cast<int>(i);
    return -1;
}

std::string TF_CustomSDPTabCatItem::SelectedTabName()
{
    const int tab = JwTabSet->GetTabIndex();
    // The range test covers -1, when no tab is selected. The empty answer matches none of the
    // names given to the tabs here.
    return tab >= 0 && tab < static_cast<int>(FTabNames.size()) ? FTabNames[tab] : std::string();
}

void TF_CustomSDPTabCatItem::FormCreate()
{
    TF_CustomSDPCatItem::FormCreate();
    const std::string section = GetName();
    const uint8_t stored = SettingsReadByte(section, "TabIndex", 1, 0);
    TCustomJwTabSetExt::LoadLayout(JwTabSet, section, 1);
    // The index is kept from here on, so a later SetTabs must leave the documentation tab in the
    // same position. It is 1 in the sets of two tabs and 2 in the sets with a blocks tab.
    FDocTab = FindTabByName("TI_PDFDOCUMENTATION");
    if (TTabItem* doc = FDocTab >= 0 ? JwTabSet->GetTabByIndex(FDocTab) : nullptr) doc->SetVisible(false);
    TTabItem* wanted = JwTabSet->GetTabByIndex(stored);
    // A stored index that has no tab, or whose tab is hidden, falls back to 0. In a form with a
    // blocks tab a stored 1 reopens the blocks, while a stored 2 meets the documentation tab
    // hidden just above and opens the first one.
    JwTabSet->SetTabIndex(wanted && wanted->GetVisible() ? stored : 0);
}

bool TF_CustomSDPTabCatItem::IsDocTabSelected() { return FDocTab >= 0 && JwTabSet->GetTabIndex() == FDocTab; }

void TF_CustomSDPTabCatItem::JwTabSetChange(int) { TabChanged(); }

TRect TF_CustomSDPTabCatItem::DocPaneBounds()
{
    // Starting at 2 with a height of the tab row's top less 6, the pane ends 4 pixels above the
    // tabs. A row at 400 gives a height of 394 and a lower edge at 396.
    return Bounds(4, 2, GetClientRect().Width() - 8, JwTabSet->GetTop() - 6);
}

void TF_CustomSDPTabCatItem::TabChanged()
{
    // Changing the tab set in a constructor may already report a change, before the form is ready
    // to lay out its pages.
    if (!FCreated) return;
    if (IsDocTabSelected()) {
        // The documentation pane is made when its tab is first selected, so forms that don't get
        // that far do without it.
        if (!FDocItems) {
            FDocItems = new TF_DocItems(this);
            FDocItems->SetParent(this);
            FDocItems->SetBoundsRect(DocPaneBounds());
            FDocItems->Show();
            ArrangeControls();
        }
        RefreshDocItems();
    }
    ArrangeControls();
}

void TF_CustomSDPTabCatItem::RefreshDocItems()
{
    // A pane placed in a form is refreshed while its tab is selected. One without a parent is
    // refreshed whichever tab is selected.
    if (!FDocItems || (!IsDocTabSelected() && FDocItems->GetParent())) return;
    auto* item = dynamic_cast<TCatItem*>(GetEditedObject());
    // Null empties the pane, which also covers an edited object that is not a catalog item.
    FDocItems->SetDocItems(item ? item->GetDocItems() : nullptr);
}

void TF_CustomSDPTabCatItem::ArrangeControls()
{
    // The owner form is told 1 for the documentation page and 0 for the others, before the pane is
    // shown or hidden.
    if (IsDocTabSelected()) {
        NotifyOwnerForm(1);
        if (FDocItems) {
            FDocItems->SetBoundsRect(DocPaneBounds());
            FDocItems->Show();
        }
        return;
    }
    NotifyOwnerForm(0);
    if (FDocItems) FDocItems->Hide();
}

void TF_CustomSDPTabCatItem::Notification(TComponent* AComponent, TOperation Operation)
{
    TF_CustomSDPCatItem::Notification(AComponent, Operation);
    // Once cleared, the pointer makes TabChanged build a new pane the next time the tab is
    // selected.
    if (Operation == opRemove && AComponent == FDocItems) FDocItems = nullptr;
}

// ------------------------------------------------------------------------ TF_CustomSDPPicTabCatItem

TF_CustomSDPPicTabCatItem::TF_CustomSDPPicTabCatItem(TComponent* AOwner, TCustomCat* Catalog)
    : TF_CustomSDPTabCatItem(AOwner, Catalog)
{
    constexpr const char* hint = "Rysunek lub zdjęcie wybranych rur.";
    Pic_CatItem = NewItemFormControl<TJwDBPictureWnd>(this, "Pic_CatItem", 4, 100, 200, 200);
    Pic_CatItem->SetColor(clWindow);
    Pic_CatItem->SetBorderColor(clGray);
    Pic_CatItem->HideIfEmpty = true;
    Pic_CatItem->VisibleAsField = false;
    Pic_CatItem->Hint = hint;
    // The symbol edit stands 4 pixels below the picture: 100 + 200 + 4 = 304.
    ED_PictureSymbol = NewItemFormControl<TJwDBEdit>(this, "ED_PictureSymbol", 4, 304, 200, 21);
    ED_PictureSymbol->Hint = hint;
    SetTabs({{"Общие данные|Общие данные об элементе", "TI_BASICDATA"},
             {"Документация|Техническая документация элемента.", "TI_PDFDOCUMENTATION"}});
}

// ------------------------------------------------------------------------ TF_CustomSDPPicBloTabCatItem

TF_CustomSDPPicBloTabCatItem::TF_CustomSDPPicBloTabCatItem(TComponent* AOwner, TCustomCat* Catalog)
    : TF_CustomSDPPicTabCatItem(AOwner, Catalog)
{
    // The blocks tab goes in the middle and moves the documentation tab from 1 to 2, which is why
    // FormCreate finds it by name.
    SetTabs({{"Общие данные|Общие данные об элементе.", "TI_BASICDATA"},
             {"Рисунки|Рисунки", "TI_BLOCKS"},
             {"Документация|Техническая документация элемента.", "TI_PDFDOCUMENTATION"}});
}

void TF_CustomSDPPicBloTabCatItem::BindEquipmentHead(TDM_CatCustomWithBloAndPic& Module)
{
    // The set keeps the names and the order of the constructor's tabs, so a documentation index
    // already found stays right. Captions and hints alone differ.
    SetTabs({{"Общие данные|Основные данные", "TI_BASICDATA"},
             {"Рисунки|Рисунки", "TI_BLOCKS"},
             {"Документация|Документация", "TI_PDFDOCUMENTATION"}});
    BindCatalogFields(Module, "Видимый ", "Заранее определенный", "На заказ", "Изъят из производства");
    ED_PictureSymbol->SetJwField(Module.PF_PictureSymbol);
    // The picture window and the edit above share one field, so both work on the same picture
    // symbol.
    Pic_CatItem->SetJwField(Module.PF_PictureSymbol);
}

void TF_CustomSDPPicBloTabCatItem::FormCreate()
{
    // The base step comes first, as it restores the selected tab. FBlocks does not exist yet at
    // that point, so the page gets its visibility from the ArrangeControls call at the end.
    TF_CustomSDPPicTabCatItem::FormCreate();
    FBlocks = new TF_CatItemBlocks(this);
    // These start as null, so a field that GetBlockFields does not fill is bound as null and not
    // as a stray pointer.
    TCustomJwField* picture = nullptr;
    TCustomJwField* diagram = nullptr;
    TCustomJwField* plan = nullptr;
    GetBlockFields(picture, diagram, plan);
    FBlocks->BindFields(picture, diagram, plan);
    FBlocks->SetParent(this);
    FBlocks->SetBoundsRect(BlocksPaneBounds());
    ArrangeControls();
}

TRect TF_CustomSDPPicBloTabCatItem::BlocksPaneBounds()
{
    const int top = Pic_CatItem->GetTop();
    // The page runs from the picture's top down to the tab row: with the top at 100, a client
    // height of 500 and tabs 24 high it is 376 high.
    return Bounds(0, top, GetClientRect().Width() - 8, GetClientRect().Height() - top - JwTabSet->GetHeight());
}

bool TF_CustomSDPPicBloTabCatItem::IsBlocksTabSelected() { return SelectedTabName() == "TI_BLOCKS"; }

void TF_CustomSDPPicBloTabCatItem::ShowItem(TObject* Sender, TCatItem* Item, bool TakeData)
{
    // The blocks are filled even while their tab is not selected, so switching to it needs just a
    // Show. The test for null covers items that arrive before FormCreate has made the page.
    if (FBlocks) FBlocks->ShowItem(Sender, Item, TakeData);
    TF_CustomSDPPicTabCatItem::ShowItem(Sender, Item, TakeData);
}

void TF_CustomSDPPicBloTabCatItem::ArrangeControls()
{
    // FBlocks is null until FormCreate makes it and again once it has been freed.
    if (FBlocks) {
        if (IsBlocksTabSelected()) {
            FBlocks->SetBoundsRect(BlocksPaneBounds());
            FBlocks->Show();
        } else {
            FBlocks->Hide();
        }
    }
    // The base call comes last and settles the documentation pane, so both panes follow the same
    // selected tab.
    TF_CustomSDPPicTabCatItem::ArrangeControls();
}

void TF_CustomSDPPicBloTabCatItem::Notification(TComponent* AComponent, TOperation Operation)
{
    TF_CustomSDPPicTabCatItem::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == FBlocks) FBlocks = nullptr;
}
