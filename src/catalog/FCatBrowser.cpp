/*
 * Builds and runs the extended catalog window: list, filters and search on the left, the chosen
 * item's own form embedded on the right. The constructor creates and wires the controls, but the
 * catalog is loaded on first activation, when FormActivate hands the dialog to SetCatDlg and that
 * calls LoadCat. From then on Cat is the catalog on show, changed by a tab or by the lookup of a
 * given symbol. A new selection goes from LB_Items to LB_ItemsChangeItem, which swaps FItemForm.
 * Pending edits are applied before a search and on closing in the editing modes, and the
 * destructor stores size and tab.
 */
#include "catalog/FCatBrowser.h"

#include <algorithm>
#include <cmath>

#include "datafw/DMSystem.h"
#include "catalog/CatFormParts.h"
#include "catalog/CatItemForm.h"
#include "datafw/CatItems.h"
#include "catalog/CatListBoxes.h"
#include "catalog/CatSearchPanel.h"
#include "catalog/FCat.h"
#include "datafw/JwTabsExt.h"
#include "foundation/Settings.h"
#include "platform/gui/BitBtn.h"
#include "platform/gui/Buttons.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/ImgList.h"
#include "platform/gui/Menus.h"
#include "platform/gui/Messages.h"
#include "platform/gui/StdCtrls.h"
#include "platform/rtl/StrTables.h"

namespace {

constexpr int kCatExTabHeight = 22;
constexpr int kCatExButtonWidth = 100;
constexpr int kCatExButtonHeight = 25;
constexpr int kCatExComboHeight = 21;
constexpr int kCatExToolHeight = 24;
constexpr int kCatExSplitterWidth = 4;
// The least width of the left pane once the window shows.
constexpr int kCatExLeastSplit = 145;
// A height, unlike the width above: the search panel takes 30% of the pane but not less than this,
// so the minimum rules in panes lower than 700.
constexpr int kCatExLeastSearchPanel = 210;

// The item belongs to Owner but joins no menu here; the constructor adds the items to PopupMenu
// later, in display order.
TMenuItem* CatExMenuItem(TComponent* Owner, const char* Name, const std::string& Caption, const std::string& Hint)
{
    auto* m = new TMenuItem(Owner);
    m->SetName(Name);
    m->Caption = Caption;
    m->Hint = Hint;
    return m;
}

// True for the modes that may change the catalog. They get the tool bar, multiple selection and an
// Apply on closing.
bool CatExEditing(TCatDisplayMode Mode) { return Mode == cdmEditItems || Mode == cdmEditandSelectItems; }

} // namespace

// Controls come first, then their handlers, then what depends on the display mode, and the layout
// last. Resize returns while Btn_Help is null, so a size change early in construction lays out
// nothing.
TF_CatEx::TF_CatEx(TCatDlg* ACatDlg) : TCustomCatDlgForm(ACatDlg), CatDlg(ACatDlg), FCatImageList(std::make_unique<TImageList>(nullptr))
{
    SetName("F_CatEx");
    Dialog = CatDlg;
    // Starts at the head of the chain. Without a dialog Cat stays null, and DisplayMode then
    // answers cdmViewItems.
    Cat = CatDlg ? CatDlg->GetCatalog() : nullptr;
    // Lets the form see keys before the focused control does, which KeyDown needs for the menu
    // shortcuts.
    KeyPreview = true;
    SetPosition(poScreenCenter);
    SetBounds(0, 0, 760, 520);

    JwTabControl = CatFormMake<TJwTabSetExt>(this, "JwTabControl", this);
    JwTabControl->SetImages(FCatImageList.get());
    JwTabControl->SetTabHeight(kCatExTabHeight);
    JwTabControl->OnChange = [this](TObject*, int Tab) { JwTabControlChange(Tab); };
    oxPane1 = CatFormMake<TPanel>(this, "oxPane1", this);
    oxPane1->SetCaption("");
    oxPane2 = CatFormMake<TPanel>(this, "oxPane2", this);
    oxPane2->SetCaption("");
    SymboleItems = CatFormLabel(this, "SymboleItems", oxPane1, "Си&мволы:");
    LB_Items = CatFormMake<TEditCatListBox>(this, "LB_Items", oxPane1);
    LB_Items->Hint = "|Lista symboli elementów.";
    Label5 = CatFormLabel(this, "Label5", oxPane1, "Элемент : общее кол-во");
    L_ElNo = CatFormLabel(this, "L_ElNo", oxPane1, "");
    L_ElNo->Hint = "|Число доступных элементов";
    Label2 = CatFormLabel(this, "Label2", oxPane1, "Считывание каталога - пожалуйста ожидайте");
    Label2->SetVisible(false);
    L_SelProducer = CatFormLabel(this, "L_SelProducer", oxPane1, "Выбор &производителя:");
    CB_SelProducer = CatFormMake<TProdComboBox>(this, "CB_SelProducer", oxPane1);
    CB_SelProducer->Hint = "|Wybierz producenta urządzeń wyświetlanych w liście.";
    Sbtn_AllProd = CatFormMake<TSpeedButton>(this, "Sbtn_AllProd", oxPane1);
    Sbtn_AllProd->Hint = "Wszyscy";
    // The producer filter needs the list, and the type filter further down needs both the list and
    // this combo, so the creation order matters.
    CB_SelProducer->SetCatListBox(LB_Items);
    CB_SelProducer->SetAllItemsControl(Sbtn_AllProd);
    P_ToolBar = CatFormMake<TPanel>(this, "P_ToolBar", oxPane1);
    P_ToolBar->SetCaption("");
    P_SelTyp = CatFormMake<TPanel>(this, "P_SelTyp", this);
    P_SelTyp->SetCaption("");
    L_SelTyp = CatFormLabel(this, "L_SelTyp", P_SelTyp, "&Тип оборудования:");
    CB_SelTyp = CatFormMake<TTypesComboBox>(this, "CB_SelTyp", this);
    CB_SelTyp->Hint = "|Wybierz z listy typ urządzeń.";
    Sbtn_AllTypes = CatFormMake<TSpeedButton>(this, "Sbtn_AllTypes", this);
    Sbtn_AllTypes->Hint = "Wszystkie";
    CB_SelTyp->SetCatListBox(LB_Items);
    CB_SelTyp->SetProdComboBox(CB_SelProducer);
    CB_SelTyp->SetAllItemsControl(Sbtn_AllTypes);
    CB_SelProducer->OnChange = [this](TObject*) { FiltersChanged(); };
    CB_SelTyp->OnChange = [this](TObject*) { FiltersChanged(); };
    Btn_CloseInfo = CatFormMake<TButton>(this, "Btn_CloseInfo", this);
    Btn_CloseInfo->SetCaption("Скрыть характеристику");
    Btn_CloseInfo->Hint = "|Скрывается изображение характеристики указанного элемента.";
    Btn_CloseInfo->OnClick = [this](TObject*) { Btn_CloseInfoClick(); };
    Btn_Select = CatFormMake<TBitBtn>(this, "Btn_Select", this);
    Btn_Select->SetKind(bkOK);
    Btn_Select->SetCaption("&Выбрать");
    Btn_Select->Hint = "Выбор элемента";
    Btn_Select->OnClick = [this](TObject*) { Btn_SelectClick(); };
    Btn_Cancel = CatFormMake<TBitBtn>(this, "Btn_Cancel", this);
    Btn_Cancel->SetKind(bkCancel);
    Btn_Cancel->SetCaption("Отмена");
    Btn_Cancel->Hint = "Отмена действия";
    // Commits only while the tool bar shows, which is in the editing modes; elsewhere there is no
    // edit to commit.
    Btn_Cancel->OnClick = [this](TObject*) {
        if (SB_Cancel->GetVisible() && P_ToolBar->GetVisible()) LB_Items->CommitEdit();
    };
    Btn_Help = CatFormMake<TBitBtn>(this, "Btn_Help", this);
    Btn_Help->SetKind(bkHelp);
    Btn_Help->SetCaption("&Справка");
    Timer = new TTimer(this);
    Timer->SetEnabled(false);
    Timer->SetInterval(50);
    // Each tick turns the screen cursor position into a row offset of the list. DragScroll ignores
    // it while the cursor is within the list's height.
    Timer->OnTimer = [this](TObject*) { DragScroll(LB_Items->ScreenToClient(GetCursorPos()).Y); };

    M_Characteristics = CatExMenuItem(this, "M_Characteristics", "Скрыть характеристику",
                                      "Скрывается изображение характеристики указанного элемента.");
    M_ProducerInfo = CatExMenuItem(this, "M_ProducerInfo", "Информация о прои&зводителе",
                                   "Отображается информация о производителе указанного элемента. ");
    M_Select = CatExMenuItem(this, "M_Select", "&Выбрать", "Выбирается указанный элемент.");
    M_Insert = CatExMenuItem(this, "M_Insert", "&Добавить", "");
    // Works through PopupMenu in KeyDown, so the shortcut goes away with the item when the
    // selecting and viewing modes delete it below.
    M_Insert->ShortCut = VK_INSERT;
    M_Delete = CatExMenuItem(this, "M_Delete", "&Удалить", "");
    M_Delete->ShortCut = VK_DELETE;
    M_SelectAll = CatExMenuItem(this, "M_SelectAll", "Выделить все", "");
    M_OpenFile = CatExMenuItem(this, "M_OpenFile", "&Открыть из файла", "");
    M_SaveFile = CatExMenuItem(this, "M_SaveFile", "&Сохранить в файле", "");
    M_Search = CatExMenuItem(this, "M_Search", "Szukaj", "Przeszukiwane katalogu");
    M_Search->ShortCut = TextToShortCut("Ctrl+F");
    M_Ok = CatExMenuItem(this, "M_Ok", "OK", "");
    M_Cancel = CatExMenuItem(this, "M_Cancel", "&Закрыть", "");
    M_ApplLangEdit = CatExMenuItem(this, "M_ApplLangEdit", "Параметры приложения и языка", "");
    M_TabEdit = CatExMenuItem(this, "M_TabEdit", "Правка в таблице", "");
    M_AnalyseDescriptuions =
        CatExMenuItem(this, "M_AnalyseDescriptuions", "Analizuj opisy", "Analizuj opisy i dodaj wyrazy do katalogu fraz.");
    M_SpellCeckDescriptions =
        CatExMenuItem(this, "M_SpellCeckDescriptions", "Pisownia opisy", "Sprawdzanie pisowni opisów elementów.");
    M_SpellCeckDoc =
        CatExMenuItem(this, "M_SpellCeckDoc", "Pisownia dokumentacja", "Sprawdzanie pisowni dokumentacji elementów.");
    M_SpellCeckDescriptionsanDoc = CatExMenuItem(this, "M_SpellCeckDescriptionsanDoc", "Pisownia opisy i dokumentacja",
                                                 "Sprawdzanie pisowni opisów i dokumentacji elementów.");
    // Hidden to begin with; SetCatDlg shows M_TabEdit when the catalog has an OnTabEdit handler.
    for (TMenuItem* m : {M_ApplLangEdit, M_TabEdit, M_AnalyseDescriptuions}) m->Visible = false;
    PopupMenu = new TPopupMenu(this);
    PopupMenu->SetName("PopupMenu");
    for (TMenuItem* m : {M_Characteristics, M_ProducerInfo, M_Select, M_Insert, M_Delete, M_SelectAll, M_OpenFile,
                         M_SaveFile, M_Search, M_Ok, M_Cancel, M_ApplLangEdit, M_TabEdit, M_AnalyseDescriptuions,
                         M_SpellCeckDescriptions, M_SpellCeckDoc, M_SpellCeckDescriptionsanDoc})
        PopupMenu->Items->Add(m);
    LB_Items->SetPopupMenu(PopupMenu);

    // Holds the address of each button member, so that one loop can create the button and store
    // it. Item is null for buttons with no menu counterpart, and those get no hint here.
    struct TCatExToolDef {
        TSpeedButton** Button;
        const char* Name;
        TMenuItem* Item;
    };
    const TCatExToolDef tools[] = {
        {&SB_Insert, "SB_Insert", M_Insert},       {&SB_Delete, "SB_Delete", M_Delete},
        {&SB_Ok, "SB_Ok", M_Ok},                   {&SB_Cancel, "SB_Cancel", M_Cancel},
        {&SB_OpenFile, "SB_OpenFile", M_OpenFile}, {&SB_SaveFile, "SB_SaveFile", M_SaveFile},
        {&SB_SelectAll, "SB_SelectAll", M_SelectAll}, {&SB_Search, "SB_Search", M_Search},
        {&SB_ApplSearch, "SB_ApplSearch", nullptr}, {&Sbtn_Errors, "Sbtn_Errors", nullptr},
        {&Sbtn_RemoveSimilar, "Sbtn_RemoveSimilar", nullptr},
    };
    int x = 0;
    for (const TCatExToolDef& t : tools) {
        auto* b = CatFormMake<TSpeedButton>(this, t.Name, P_ToolBar);
        // SB_Search takes the hint of M_Search, while M_Insert has none, so SB_Insert falls back
        // on its caption.
        if (t.Item) b->Hint = t.Item->Hint.empty() ? t.Item->Caption : t.Item->Hint;
        b->SetBounds(x, 0, kCatExToolHeight, kCatExToolHeight);
        x += kCatExToolHeight;
        *t.Button = b;
    }
    // A group of its own makes the button stay down, and AllowAllUp lets it come up again.
    // SB_SearchClick and CloseSearch keep it in step with the panel.
    SB_Search->SetGroupIndex(1);
    SB_Search->SetAllowAllUp(true);
    SBtn_ClearAllAddData = CatFormMake<TSpeedButton>(this, "SBtn_ClearAllAddData", P_ToolBar);
    SBtn_ClearAllAddData->Hint = "Wyczyść wszystkie dodatkowe dane dla wskazanego elementu.";
    Sbtn_SortByProducer = CatFormMake<TSpeedButton>(this, "Sbtn_SortByProducer", P_ToolBar);
    Sbtn_SortByProducer->Hint = "Sortuj wg. programów, producentów i języków.";
    SBtn_CompareWithCat = CatFormMake<TSpeedButton>(this, "SBtn_CompareWithCat", P_ToolBar);
    SBtn_CompareWithCat->SetCaption("=");
    SBtn_CompareWithCat->Hint = "Porównaj ze starszym katalogiem";
    SB_ApplLangEdit = CatFormMake<TSpeedButton>(this, "SB_ApplLangEdit", P_ToolBar);
    SB_TabEdit = CatFormMake<TSpeedButton>(this, "SB_TabEdit", P_ToolBar);
    Btn_ShowCatEditData = CatFormMake<TSpeedButton>(this, "Btn_ShowCatEditData", P_ToolBar);
    SBtn_Remarks = CatFormMake<TSpeedButton>(this, "SBtn_Remarks", P_ToolBar);
    SBtn_Remarks->Hint = "Uwagi";
    SpeedButton1 = CatFormMake<TSpeedButton>(this, "SpeedButton1", P_ToolBar);
    SpeedButton1->Hint = "Aktualizuj zamieniacze";
    Btn_ImportTranslation = CatFormMake<TSpeedButton>(this, "Btn_ImportTranslation", P_ToolBar);
    Btn_ImportTranslation->Hint = "Import tłumaczenia";
    Btn_ExportTranslation = CatFormMake<TSpeedButton>(this, "Btn_ExportTranslation", P_ToolBar);
    Btn_ExportTranslation->Hint = "Eksport do tłumaczenia";
    for (TSpeedButton* b : {SBtn_ClearAllAddData, Sbtn_SortByProducer, SBtn_CompareWithCat, SB_ApplLangEdit,
                            SB_TabEdit, Btn_ShowCatEditData})
        b->SetVisible(false);
    CB_ShowAnalysedDescription = CatFormMake<TCheckBox>(this, "CB_ShowAnalysedDescription", P_ToolBar);
    CB_ShowAnalysedDescription->Hint = "Analizuj opisy";
    CB_ShowAnalysedDescription->SetVisible(false);
    CB_AnaliseNotPolishDescriptions = CatFormMake<TCheckBox>(this, "CB_AnaliseNotPolishDescriptions", P_ToolBar);
    CB_AnaliseNotPolishDescriptions->Hint = "Analizuj elementy nie przeznaczone na polski rynek.";
    CB_AnaliseNotPolishDescriptions->SetVisible(false);

    SB_Ok->OnClick = [this](TObject*) { Apply(); };
    M_Ok->OnClick = [this](TObject*) { Apply(); };
    for (TControl* c : std::initializer_list<TControl*>{SB_Cancel}) c->OnClick = [this](TObject*) { LB_Items->CommitEdit(); };
    M_Cancel->OnClick = [this](TObject*) { LB_Items->CommitEdit(); };
    const auto insert = [this](TObject*) {
        LB_Items->InsertNewItem();
        UpdateButtons();
    };
    SB_Insert->OnClick = insert;
    M_Insert->OnClick = insert;
    // The filters are refilled because a deleted item may have been the last of its producer or
    // type. Import does the same, as new ones may come in.
    const auto remove = [this](TObject*) {
        LB_Items->DeleteSelected();
        CB_SelProducer->FillItems();
        CB_SelTyp->FillItems();
        UpdateButtons();
    };
    SB_Delete->OnClick = remove;
    M_Delete->OnClick = remove;
    const auto selectAll = [this](TObject*) { LB_Items->SelectAll(); };
    SB_SelectAll->OnClick = selectAll;
    M_SelectAll->OnClick = selectAll;
    const auto open = [this](TObject*) {
        LB_Items->ImportFromFile(LB_Items->GetItemIndex(), "");
        CB_SelProducer->FillItems();
        CB_SelTyp->FillItems();
    };
    SB_OpenFile->OnClick = open;
    M_OpenFile->OnClick = open;
    const auto save = [this](TObject*) { LB_Items->ExportToFile(""); };
    SB_SaveFile->OnClick = save;
    M_SaveFile->OnClick = save;
    SB_Search->OnClick = [this](TObject*) { SB_SearchClick(); };
    // With the panel open the menu item, and so Ctrl+F, runs the search again, whereas the tool
    // button would close the panel.
    M_Search->OnClick = [this](TObject*) {
        if (SearchPanel)
            RunSearch();
        else
            SB_SearchClick();
    };
    M_Select->OnClick = [this](TObject*) { Btn_SelectClick(); };
    M_Characteristics->OnClick = [this](TObject*) { Btn_CloseInfoClick(); };
    M_ProducerInfo->OnClick = [this](TObject*) {
        TCatItem* item = LB_Items->GetCurrentItem();
        if (item) item->ShowProducerInfo(this);
    };
    LB_Items->OnChangeItem = [this](TObject*, TCatItem* Item) { LB_ItemsChangeItem(Item); };
    // Besides the buttons, this brings back the full list width in case NotifyOwnerForm has
    // narrowed the list.
    LB_Items->OnChange = [this](TObject*) {
        UpdateButtons();
        SetListWidth(ListWidth);
    };
    // Shows the bare count after a refill; UpdateButtons puts the row number before it once a row
    // is current.
    LB_Items->OnListUpdateEnd = [this](TObject*) { L_ElNo->SetCaption(std::to_string(LB_Items->Items->Count())); };
    // A double click chooses the item only where choosing is offered; SetCatDlg hides the button
    // in the viewing and pure editing modes.
    LB_Items->OnDblClick = [this](TObject*) {
        if (Btn_Select->GetVisible()) Btn_SelectClick();
    };

    // On top until it is activated.
    SetFormStyle(fsStayOnTop);
    {
        TWaitCursor wait;
        const TCatDisplayMode mode = DisplayMode();
        const bool editing = CatExEditing(mode);
        P_ToolBar->SetVisible(editing);
        Btn_CloseInfo->SetVisible(!editing && CatDlg && HasCatOption(CatDlg->GetOptions(), voInfoItemBtn));
        // Without editing these items are taken out of the menu, deleted and set to null. Removing
        // them first leaves no dead pointer in the menu, and code that uses these members must
        // expect null in both modes.
        if (mode == cdmSelectItem || mode == cdmViewItems) {
            for (TMenuItem* m : {M_Ok, M_Cancel, M_Insert, M_Delete, M_OpenFile, M_SaveFile, M_SelectAll}) {
                PopupMenu->Items->Remove(m);
                delete m;
            }
            M_Ok = M_Cancel = M_Insert = M_Delete = M_OpenFile = M_SaveFile = M_SelectAll = nullptr;
        }
        // Viewing offers nothing to choose, so M_Select goes as well. It stays in the menu in
        // cdmEditItems.
        if (mode == cdmViewItems) {
            PopupMenu->Items->Remove(M_Select);
            delete M_Select;
            M_Select = nullptr;
        }
        if (editing) LB_Items->SetMultiSelect(true);
        // Must come before the Resize call below, which lays out the restored size. The destructor
        // saves under the same dialog name.
        if (CatDlg && CatDlg->StoreSize) RestoreFormSizeByName(this, CatDlg->GetName(), true, 1);
        // A list width of 200 puts the split at 204, and no width gives 219. Resize later raises a
        // split below 145, but only once the window has been shown.
        SplitPosition = CatDlg && CatDlg->ItemsListBoxWidth > 0 ? CatDlg->ItemsListBoxWidth + 4 : 219;
    }
    Resize();
    ListWidth = LB_Items->GetWidth();
}

// Lets go of everything that may outlive the window: the item form, the catalogs of the chain and
// the settings.
TF_CatEx::~TF_CatEx()
{
    Destroying();
    // The item form is not deleted here; the window only gives up its removal notice.
    if (FItemForm) FItemForm->RemoveFreeNotification(this);
    // Reports to the head catalog, even when a linked one is on show, that no item is selected any
    // more.
    if (TCustomCat* head = CatDlg ? CatDlg->GetCatalog() : nullptr) head->DoItemSelChange(nullptr, false);
    if (CatDlg && CatDlg->StoreSize) SaveFormSizeByName(this, CatDlg->GetName(), 1);
    // Stored under the same condition as it is read: SetCatDlg restores the tab only for a dialog
    // with an owner, because the owner's name is part of the key.
    if (TabsShown() && CatDlg && CatDlg->Owner())
        SettingsWriteInteger(JwTabControl->GetTabIndex(), SettingsKey(), "CatTabIndex", 1);
    // Covers the whole chain, since the tabs may have shown any of its catalogs.
    for (TCustomCat* c = CatDlg ? CatDlg->GetCatalog() : nullptr; c; c = c->GetLinkedCat()) c->InDialog = false;
}

// The catalog in the list comes first, since each catalog carries its own mode. Without one Cat
// decides, and without either the answer is viewing, which allows no changes.
TCatDisplayMode TF_CatEx::DisplayMode() const
{
    if (LB_Items && LB_Items->GetCat()) return LB_Items->GetCat()->DisplayMode;
    return Cat ? Cat->DisplayMode : cdmViewItems;
}

// An owner named Form1 with a dialog named Cat1 gives "Form1_Cat1". A missing owner leaves the
// first half empty, but the underscore stays.
std::string TF_CatEx::SettingsKey() const
{
    return (CatDlg && CatDlg->Owner() ? CatDlg->Owner()->GetName() : std::string()) + "_" +
           (CatDlg ? CatDlg->GetName() : std::string());
}

// Index 0 is the head and each step follows one link. In a chain of two, index 1 gives the second
// catalog, while 2 and any negative index give null.
TCustomCat* TF_CatEx::ChainCat(int Index) const
{
    TCustomCat* c = CatDlg ? CatDlg->GetCatalog() : nullptr;
    for (int i = 0; c && i < Index; ++i) c = c->GetLinkedCat();
    return Index >= 0 ? c : nullptr;
}

// SetCatDlg hides the control when the chain gives no tabs, and Resize then sets its height to 0.
bool TF_CatEx::TabsShown() const { return JwTabControl->GetVisible() && JwTabControl->GetHeight() > 0; }

void TF_CatEx::DoShow()
{
    TCustomCatDlgForm::DoShow();
    // From now on Resize enforces the least width of the left pane.
    WasShown = true;
}

void TF_CatEx::Activate()
{
    TCustomCatDlgForm::Activate();
    SetFormStyle(fsNormal);
    if (FirstActivation) {
        // Cleared before the call, so that another activation during the loading does not run
        // FormActivate a second time.
        FirstActivation = false;
        FormActivate();
    }
    UpdateButtons();
}

// Runs once. It loads the dialog's catalog, moves to the linked catalog that holds the wanted
// symbol, and then either opens the search or selects a row.
void TF_CatEx::FormActivate()
{
    if (SelSymbol.empty()) SelSymbol = SymbolText;
    TCatDlg* dlg = CatDlg;
    // SetCatDlg returns at once when the dialog is unchanged, and the constructor has already set
    // it. Clearing the member makes the full setup run.
    CatDlg = nullptr;
    SetCatDlg(dlg);
    // Asked again because a restored tab may have put another catalog, with a mode of its own,
    // into the list.
    if (CatExEditing(DisplayMode())) LB_Items->SetMultiSelect(true);
    TCustomCat* head = CatDlg ? CatDlg->GetCatalog() : nullptr;
    // A wanted symbol outranks the stored tab: if tab 0 was restored but the third catalog has the
    // symbol, index becomes 2 and that catalog is loaded.
    if (head && head->GetLinkedCat() && !SelSymbol.empty()) {
        int index = -1;
        const auto bySymbol = [this](TCustomCat* c) { return c->FindByDisplaySymbol(SelSymbol, true); };
        if (TCustomCat* found = FCatFindInChain(head, bySymbol, index); found && found != Cat) {
            // Set before the tab, so that JwTabControlChange finds the catalog already current and
            // does nothing, leaving the load to the call below.
            Cat = found;
            if (TabsShown()) JwTabControl->SetTabIndex(index);
            LoadCat();
        }
    }
    LB_Items->SetVisible(true);
    if (LB_Items->CanFocus()) LB_Items->SetFocus();
    // The search starts from the wanted symbol and leaves no row selected, so the usual selection
    // below is skipped.
    if (StartWithSearch) {
        SB_SearchClick();
        if (SearchPanel) {
            SearchPanel->SetSearchText(SelSymbol);
            if (!SelSymbol.empty()) RunSearch();
        }
        return;
    }
    // Falls back on the first row when no symbol was given or the list does not hold it. With
    // multiple selection the current row and its selected state are separate, so both are set.
    if ((SelSymbol.empty() || !LB_Items->SelectBySymbol(SelSymbol, false)) && LB_Items->Items->Count() > 0) {
        LB_Items->SetItemIndex(0);
        if (LB_Items->GetMultiSelect()) LB_Items->SetSelected(0, true);
        LB_Items->CheckSelectionChange();
    }
}

// Takes over captions, options and tabs from the dialog, then loads and lays out. The same dialog
// again changes nothing, and null only clears the pointers, leaving the controls as they were.
void TF_CatEx::SetCatDlg(TCatDlg* Dlg)
{
    if (Dlg == CatDlg) return;
    CatDlg = Dlg;
    Dialog = Dlg;
    if (!Dlg) return;
    // A catalog that is already current is kept; the head is only the default.
    if (!Cat) Cat = Dlg->GetCatalog();
    SetCaption(Dlg->GetCaption());
    SymboleItems->SetCaption(Dlg->GetListCaption());
    HelpContext = Dlg->HelpContext;
    const TCatDisplayOptions o = Dlg->GetOptions();
    const TCatDisplayMode mode = DisplayMode();
    Btn_CloseInfo->SetVisible(!P_ToolBar->GetVisible() && HasCatOption(o, voInfoItemBtn));
    CB_SelProducer->SetVisible(HasCatOption(o, voSelProd));
    L_SelProducer->SetVisible(HasCatOption(o, voSelProd));
    Btn_Select->SetVisible(mode == cdmSelectItem || mode == cdmEditandSelectItems);
    // Where an item can be chosen, leaving means cancelling the choice; in the other modes the
    // button just closes.
    Btn_Cancel->SetKind(mode == cdmSelectItem || mode == cdmEditandSelectItems ? bkCancel : bkClose);
    for (TControl* c : std::initializer_list<TControl*>{CB_SelTyp, L_SelTyp, P_SelTyp, Sbtn_AllTypes})
        c->SetVisible(HasCatOption(o, voSeltyp));
    CB_SelTyp->SetTypesSet(Dlg->ItemTypes);
    // OnTabEdit exists only on TCat, so a catalog of another kind, or none, counts as having no
    // table editing.
    auto* cat = dynamic_cast<TCat*>(Dlg->GetCatalog());
    const bool tabEdit = cat && cat->OnTabEdit;
    SB_TabEdit->SetVisible(tabEdit);
    M_TabEdit->Visible = tabEdit;
    TCustomCat* head = Dlg->GetCatalog();
    TCustomCat* linked = head ? head->GetLinkedCat() : nullptr;
    // Tabs and their pictures are emptied together before the chain is added again, or a second
    // dialog would append to the first one's tabs.
    JwTabControl->Clear();
    FCatImageList->Clear();
    // Tabs need a second catalog. An empty one counts only in the editing modes, where items can
    // still be added to it.
    if (!head || !linked || (linked->GetCount() == 0 && !CatExEditing(mode))) {
        JwTabControl->SetVisible(false);
    } else {
        JwTabControl->SetVisible(true);
        FCatAddChainTabs(JwTabControl, FCatImageList.get(), head);
        if (Dlg->Owner()) {
            // Defaults to 0. A number stored for a longer chain is ignored, such as 3 when there
            // are now two tabs.
            const int tab = SettingsReadByte(SettingsKey(), "CatTabIndex", 1, 0);
            if (tab < JwTabControl->GetTabs()->Count()) {
                JwTabControl->SetTabIndex(tab);
                // Called directly so that the catalog follows the tab; if it is already current,
                // the call returns early.
                JwTabControlChange(tab);
            }
        }
    }
    // Needed even after the tab code, which loads nothing when the stored tab is the current
    // catalog.
    LoadCat();
    // Comes last because the layout depends on which controls the options have left visible.
    Resize();
}

// Puts Cat into the filters and the list, resets the filters and goes to the first row. An empty
// list skips the selection, but UpdateButtons still runs and turns Select off.
void TF_CatEx::LoadCat()
{
    CB_SelTyp->SetCat(Cat);
    LB_Items->SetCat(Cat);
    // The reset entry is looked up by its text. If the combo lacks it, IndexOf gives -1 and no
    // entry is chosen.
    CB_SelProducer->SetItemIndex(CB_SelProducer->Items->IndexOf(LoadStr(1938)));
    CB_SelTyp->SetItemIndex(CB_SelTyp->Items->IndexOf(LoadStr(1940)));
    if (LB_Items->Items->Count() > 0) {
        LB_Items->SetItemIndex(0);
        LB_Items->CheckSelectionChange();
    }
    UpdateButtons();
}

void TF_CatEx::JwTabControlChange(int Tab)
{
    if (!JwTabControl->GetVisible()) return;
    // Must happen while Cat is still the old catalog, because CloseSearch ends the search mode on
    // Cat; after the switch the old one would stay limited to its matches.
    if (SearchPanel) CloseSearch();
    TCustomCat* c = ChainCat(Tab);
    if (!c || c == Cat) return;
    Cat = c;
    // A linked catalog borrows the head's handlers only where it has none of its own. This
    // precedes LoadCat, since selecting the first row asks OnGetFormEx for the item form.
    if (TCustomCat* head = CatDlg ? CatDlg->GetCatalog() : nullptr) {
        if (!c->OnGetFormEx) c->OnGetFormEx = head->OnGetFormEx;
        if (!c->OnItemSelChange) c->OnItemSelChange = head->OnItemSelChange;
        if (!c->OnGetDocItems) c->OnGetDocItems = head->OnGetDocItems;
    }
    c->ViewEx = true;
    LoadCat();
}

void TF_CatEx::UpdateButtons()
{
    Btn_CloseInfo->SetVisible(!P_ToolBar->GetVisible() && CatDlg && HasCatOption(CatDlg->GetOptions(), voInfoItemBtn));
    TCatItem* current = LB_Items->GetCurrentItem();
    Btn_Select->SetEnabled(current != nullptr);
    const int count = LB_Items->Items->Count();
    const int row = LB_Items->GetItemIndex();
    // Row 4 of 120 shows as "5 : 120"; with no current row only "120" appears.
    L_ElNo->SetCaption(row >= 0 && count > 0 ? std::to_string(row + 1) + " : " + std::to_string(count)
                                             : std::to_string(count));
    // The rest concerns the tool bar, which is visible only in the editing modes.
    if (!P_ToolBar->GetVisible()) return;
    SB_Ok->SetEnabled(count > 0);
    SB_Cancel->SetEnabled(SB_Ok->GetEnabled());
    SB_Insert->SetEnabled(LB_Items->CanInsert());
    SB_Delete->SetEnabled(LB_Items->CanDelete());
    SB_OpenFile->SetEnabled(LB_Items->CanImport());
    SB_SaveFile->SetEnabled(LB_Items->CanExport());
    // Stays on while the panel is open, even if nothing was found, so that the button can still
    // close it.
    SB_Search->SetEnabled(count > 0 || SearchPanel);
    SB_SelectAll->SetEnabled(SB_Ok->GetEnabled() && LB_Items->GetMultiSelect());
}

void TF_CatEx::Apply()
{
    // OK and closing keep what was edited: the pending edit is stored, not dropped.
    LB_Items->ApplyEdit();
    if (!Cat) return;
    // Looks the current item up again by its symbol and makes the found one current. If the lookup
    // fails, the current item stays.
    if (TCatItem* item = Cat->GetCurrentItem())
        if (TCatItem* found = Cat->FindBySymbol(item->GetProdSymbol(), true)) Cat->SetCurrentItemQuiet(found);
    // Gives the catalog a current item when it has none, but only if the list shows rows too.
    if (!Cat->GetCurrentItem() && LB_Items->Items->Count() > 0 && Cat->GetCount() > 0)
        Cat->SetCurrentItemQuiet(Cat->GetItem(0));
}

// With no current item the symbol is left empty, yet the window still closes with mrOk.
void TF_CatEx::Btn_SelectClick()
{
    TCatItem* current = LB_Items->GetCurrentItem();
    SelSymbol = current ? current->GetDisplaySymbol() : std::string();
    SymbolText = SelSymbol;
    SetModalResult(mrOk);
}

// Hands over the symbol just as selecting does, but closes with the switch result, so that the
// dialog can open the other window.
void TF_CatEx::Btn_CloseInfoClick()
{
    TCatItem* current = LB_Items->GetCurrentItem();
    SelSymbol = current ? current->GetDisplaySymbol() : std::string();
    SymbolText = SelSymbol;
    SetModalResult(mrCatSwitchWindow);
}

void TF_CatEx::FiltersChanged()
{
    if (SearchPanel) CloseSearch();
    UpdateButtons();
}

// Ignores zero, negative and unchanged widths. ListWidth is left alone, so it stays the full width
// to return to.
void TF_CatEx::SetListWidth(int Width)
{
    if (Width <= 0 || LB_Items->GetWidth() == Width) return;
    LB_Items->SetWidth(Width);
}

// In PDF mode code 1 narrows the list to 30%, so 200 becomes 60, and code 0 restores it; other
// codes do nothing. Outside PDF mode any code restores it. The base is ListWidth, so repeated
// calls do not shrink the list further.
void TF_CatEx::NotifyOwnerForm(uint8_t Code)
{
    const bool pdf = DM_System && DM_System->PF_FormPDFModeEnabled;
    if (pdf && Code == 1)
        SetListWidth(static_cast<int>(std::nearbyint(ListWidth * 0.3)));
    else if (Code == 0 || !pdf)
        SetListWidth(ListWidth);
}

// Scrolls when Y lies above or below the list, and faster the further out it is.
void TF_CatEx::DragScroll(int Y)
{
    const int count = LB_Items->Items->Count();
    if (count == 0) return;
    int top = LB_Items->GetTopIndex();
    // Grows with the square of the distance, and is at least 1: 5 pixels give 1 row, 20 give 2 and
    // 60 give 10.
    const auto step = [](int Distance) {
        const double d = Distance / 20.0;
        return static_cast<int>(std::nearbyint(d * d)) + 1;
    };
    if (Y < 0)
        top -= step(-Y);
    else if (Y > LB_Items->GetHeight())
        top += step(Y - LB_Items->GetHeight());
    else
        return;
    // The early return on an empty list matters here, since clamping needs count - 1 to be at
    // least 0.
    LB_Items->SetTopIndex(std::clamp(top, 0, count - 1));
}

// Asks the shown catalog's handler for the item's form and embeds it in the right pane. Without a
// handler the pane stays as it is.
void TF_CatEx::LB_ItemsChangeItem(TCatItem* NewCatItem)
{
    TCustomCat* shown = LB_Items->GetCat();
    if (!shown || !shown->OnGetFormEx) return;
    TCustomCatItemForm0* form = FItemForm;
    if (NewCatItem)
        shown->OnGetFormEx(this, DisplayMode(), NewCatItem, form);
    else
        form = nullptr;
    // The same form again needs no re-parenting, which is the case when one form serves several
    // items.
    if (form == FItemForm) return;
    // The old form is only hidden, not deleted, and the window stops listening for its removal.
    if (FItemForm) {
        FItemForm->RemoveFreeNotification(this);
        FItemForm->SetVisible(false);
    }
    FItemForm = form;
    if (!form) return;
    // If the form is freed elsewhere, Notification gets word of it and clears FItemForm, so that
    // Resize does not touch a dead form.
    form->FreeNotification(this);
    form->SetBorderStyle(bsNone);
    form->SetParent(oxPane2);
    form->SetBounds(0, 0, oxPane2->ClientWidth(), oxPane2->ClientHeight());
    form->SetVisible(true);
}

// Clears the pointers to the item form and the search panel when either is destroyed, whoever
// destroys it.
void TF_CatEx::Notification(TComponent* AComponent, TOperation Operation)
{
    TCustomCatDlgForm::Notification(AComponent, Operation);
    if (Operation != opRemove) return;
    if (AComponent == FItemForm) FItemForm = nullptr;
    if (AComponent == SearchPanel) SearchPanel = nullptr;
}

// Works as a toggle: an open panel is closed, otherwise one is created, wired and placed above the
// tool bar and filters.
void TF_CatEx::SB_SearchClick()
{
    if (SearchPanel) {
        CloseSearch();
        return;
    }
    SB_Search->SetDown(true);
    // Stores the pending edit before the search takes over the list.
    Apply();
    // The filters are off for as long as the panel is open; CloseSearch turns the same four
    // controls on again.
    for (TControl* c : std::initializer_list<TControl*>{CB_SelProducer, CB_SelTyp, Sbtn_AllProd, Sbtn_AllTypes})
        c->SetEnabled(false);
    SearchPanel = new TF_CatSearch(this);
    SearchPanel->Btn_Search->OnClick = [this](TObject*) { RunSearch(); };
    SearchPanel->SB_Close->OnClick = [this](TObject*) { CloseSearch(); };
    SearchPanel->SetBorderStyle(bsNone);
    SearchPanel->SetSearchDlg(CatDlg);
    SearchPanel->SetParent(oxPane1);
    // Placed before it is shown, so that the list has already made room for it.
    PlaceLeftPane();
    SearchPanel->SetVisible(true);
    if (SearchPanel->CB_OldStringS->CanFocus()) SearchPanel->CB_OldStringS->SetFocus();
}

// Marks the matches in Cat, switches it to showing them and refills the list with no row current.
// Without a panel, catalog or dialog it does nothing.
void TF_CatEx::RunSearch()
{
    if (!SearchPanel || !Cat || !CatDlg) return;
    Apply();
    // Comes before MarkMatches, which takes its flags and fields from CatDlg and not from the
    // panel.
    SearchPanel->StoreSearchOptions();
    Cat->MarkMatches(SearchPanel->GetSearchText(), CatDlg->SearchFlags, CatDlg->SearchFields);
    Cat->SearchResultMode = true;
    LB_Items->Refill();
    LB_Items->SetItemIndex(-1);
    // With no match the focus goes back to the panel for another try; otherwise it goes to the
    // list.
    if (LB_Items->Items->Count() == 0) {
        if (SearchPanel->CB_OldStringS->CanFocus()) SearchPanel->CB_OldStringS->SetFocus();
    } else if (LB_Items->CanFocus()) {
        LB_Items->SetFocus();
    }
    UpdateButtons();
}

void TF_CatEx::CloseSearch()
{
    if (!SearchPanel) return;
    SB_Search->SetDown(false);
    SearchPanel->StoreSearchOptions();
    // The panel frees itself once it is closed.
    TF_CatSearch* panel = SearchPanel;
    // Cleared before closing, so that a repeated call returns at once and PlaceLeftPane gives the
    // panel's space back to the list.
    SearchPanel = nullptr;
    panel->Close();
    for (TControl* c : std::initializer_list<TControl*>{CB_SelProducer, CB_SelTyp, Sbtn_AllProd, Sbtn_AllTypes})
        c->SetEnabled(true);
    PlaceLeftPane();
    // Keeps the row's text, not its number, because the refill changes positions: row 2 of the
    // matches may be row 57 of the full list.
    const int row = LB_Items->GetItemIndex();
    const std::string remembered = row >= 0 ? LB_Items->Items->Get(row) : std::string();
    Apply();
    if (Cat) Cat->SearchResultMode = false;
    LB_Items->Refill();
    if (LB_Items->Items->Count() == 0) return;
    // If no row was current, or its text is not in the full list, the first row is taken.
    int found = remembered.empty() ? -1 : LB_Items->Items->IndexOf(remembered);
    if (found < 0) found = 0;
    // Drops the selection so that in a multiple selection list only the found row ends up
    // selected.
    LB_Items->DeselectAll();
    LB_Items->SetItemIndex(found);
    if (LB_Items->GetMultiSelect()) LB_Items->SetSelected(found, true);
    LB_Items->CheckSelectionChange();
    UpdateButtons();
}

void TF_CatEx::DoClose(TCloseAction& Action)
{
    // Applies to every way of closing, so Cancel also keeps what was edited.
    if (CatExEditing(DisplayMode())) Apply();
    TCustomCatDlgForm::DoClose(Action);
    // Set after the base class, so that it has the last word. A modeless window frees itself; a
    // modal one must outlive the close, as its result is still to be read.
    if (ShownModeless || NoModalLoop) Action = caFree;
}

void TF_CatEx::KeyDown(uint16_t& Key, TShiftState Shift)
{
    if (PopupMenu->IsShortCut(Key, Shift)) {
        // Clearing the key keeps the focused control from acting on it as well.
        Key = 0;
        return;
    }
    TCustomCatDlgForm::KeyDown(Key, Shift);
}

// Stacks the controls from the bottom up, with bottom as the upper edge of what is already placed,
// and the list gets the rest. With a height of 400, the producer filter and no tool bar or search,
// bottom goes 398, 375, 357, 343, so the list is 343 - 4 - 17 = 322 high.
void TF_CatEx::PlaceLeftPane()
{
    const int w = oxPane1->ClientWidth(), h = oxPane1->ClientHeight();
    int bottom = h - 2;
    // The type caption takes space only if it sits on this pane; the constructor puts it on the
    // window itself.
    if (P_SelTyp->GetVisible() && P_SelTyp->GetParent() == oxPane1) bottom -= P_SelTyp->GetHeight();
    const bool filters = L_SelProducer->GetVisible();
    if (CB_SelProducer->GetVisible()) {
        CB_SelProducer->SetBounds(2, bottom - kCatExComboHeight, std::max(w - 4 - kCatExComboHeight - 1, 0),
                                  kCatExComboHeight);
        Sbtn_AllProd->SetBounds(w - 2 - kCatExComboHeight, bottom - kCatExComboHeight, kCatExComboHeight,
                                kCatExComboHeight);
        bottom -= kCatExComboHeight + 2;
    }
    if (filters) {
        L_SelProducer->SetBounds(2, bottom - 14, w - 4, 14);
        bottom -= 14 + 4;
    } else {
        bottom -= 4;
    }
    Label5->SetBounds(2, bottom - 14, 150, 14);
    L_ElNo->SetBounds(154, bottom - 14, std::max(w - 156, 0), 14);
    bottom -= 14;
    if (P_ToolBar->GetVisible()) {
        P_ToolBar->SetBounds(1, bottom - 2 - kCatExToolHeight, std::max(w - 2, 0), kCatExToolHeight);
        bottom = P_ToolBar->GetTop();
    }
    if (SearchPanel) {
        // A pane 400 high would give 120, so the minimum of 210 applies; one of 800 gives 240.
        const int height = std::max(static_cast<int>(std::nearbyint(h * 0.3)), kCatExLeastSearchPanel);
        SearchPanel->SetBounds(4, std::max(bottom - 4 - height, 0), std::max(w - 4, 0), height);
        bottom = SearchPanel->GetTop();
    }
    constexpr int listTop = 17;
    SymboleItems->SetBounds(2, 2, w - 4, 14);
    LB_Items->SetBounds(1, listTop, std::max(w - 2, 0), std::max(bottom - 4 - listTop, 0));
    // Each layout sets the full width anew, and with it the base for NotifyOwnerForm.
    ListWidth = LB_Items->GetWidth();
}

void TF_CatEx::Resize()
{
    TCustomCatDlgForm::Resize();
    // Btn_Help is created after the other controls laid out here, so null means they may not all
    // exist yet. FInLayout stops a size change made by the layout from starting it again.
    if (!Btn_Help || FInLayout) return;
    FInLayout = true;
    const int w = ClientWidth(), h = ClientHeight();
    const int tabs = JwTabControl->GetVisible() ? kCatExTabHeight : 0;
    JwTabControl->SetBounds(2, 0, std::max(w - 4, 0), tabs);
    const int rowTop = h - 1 - kCatExButtonHeight;
    Btn_CloseInfo->SetBounds(2, rowTop, 160, kCatExButtonHeight);
    int right = w - 2;
    // Placed from the right edge inwards, and a hidden button leaves no gap. At a client width of
    // 760 Help lands at 658, Cancel at 556 and Select at 454.
    for (TBitBtn* b : {Btn_Help, Btn_Cancel, Btn_Select}) {
        if (!b->GetVisible()) continue;
        right -= kCatExButtonWidth;
        b->SetBounds(right, rowTop, kCatExButtonWidth, kCatExButtonHeight);
        right -= 2;
    }
    const int typeLeft = Btn_CloseInfo->GetVisible() ? 166 : 2;
    // At most 260 wide, less if the buttons come too near. With right at 452 and typeLeft at 166
    // there is room for 261, so it gets 260.
    CB_SelTyp->SetBounds(typeLeft, rowTop + 2, std::max(std::min(260, right - typeLeft - kCatExComboHeight - 4), 0),
                         kCatExComboHeight);
    Sbtn_AllTypes->SetBounds(CB_SelTyp->GetLeft() + CB_SelTyp->GetWidth() + 1, rowTop + 2, kCatExComboHeight,
                             kCatExComboHeight);
    P_SelTyp->SetBounds(typeLeft, rowTop - 16, 200, 16);
    L_SelTyp->SetBounds(0, 0, 200, 16);
    bool anyButton = CB_SelTyp->GetVisible();
    for (TControl* c : std::initializer_list<TControl*>{Btn_CloseInfo, Btn_Select, Btn_Cancel, Btn_Help})
        anyButton = anyButton || c->GetVisible();
    // The panes end 3 above the type caption or the button row, and reach the bottom when no
    // button or type filter is visible. With a height of 520 and the caption shown that is 478 - 3
    // = 475.
    const int splitBottom = anyButton ? (P_SelTyp->GetVisible() ? P_SelTyp->GetTop() : rowTop) - 3 : h;
    // Before the first showing the value is left as it is; afterwards a split of 100, for example,
    // becomes 145.
    if (WasShown && SplitPosition <= kCatExLeastSplit - 1) SplitPosition = kCatExLeastSplit;
    const int paneHeight = std::max(splitBottom - tabs, 0);
    oxPane1->SetBounds(0, tabs, SplitPosition, paneHeight);
    oxPane2->SetBounds(SplitPosition + kCatExSplitterWidth, tabs, std::max(w - SplitPosition - kCatExSplitterWidth, 0),
                       paneHeight);
    PlaceLeftPane();
    // The embedded form has to be resized by hand to follow its pane.
    if (FItemForm) FItemForm->SetBounds(0, 0, oxPane2->ClientWidth(), oxPane2->ClientHeight());
    FInLayout = false;
}

// Installs one factory for both the simple and the extended window. It answers null for a dialog
// that is not a TCatDlg and for other window kinds, so callers must check the result.
void RegisterCatWindows()
{
    SetCatWindowFactory([](TCatWindowKind Kind, TComponent* Dialog, TComponent*) -> TCustomCatDlgForm* {
        auto* dlg = dynamic_cast<TCatDlg*>(Dialog);
        if (!dlg) return nullptr;
        if (Kind == cwkSimple) return new TF_Cat(dlg);
        if (Kind == cwkExtended) return new TF_CatEx(dlg);
        return nullptr;
    });
}
