// The simple catalog window, and the base and split forms of the catalog tree windows.
#include "catalog/FCat.h"
#include "catalog/FCatSplitForm.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>

#include "foundation/FGlyphs.h"
#include "foundation/ErrorsWriter.h"
#include "datafw/CatItems.h"
#include "catalog/CatListBoxes.h"
#include "catalog/DMCatProducers.h"
#include "datafw/JwTabsExt.h"
#include "foundation/MsgBox.h"
#include "foundation/Settings.h"
#include "catalog/CatPictureWnd.h"
#include "platform/gui/ActnList.h"
#include "platform/gui/Bars.h"
#include "platform/gui/BitBtn.h"
#include "platform/gui/Buttons.h"
#include "platform/gui/Edits.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/ImgList.h"
#include "platform/gui/Menus.h"
#include "platform/gui/Messages.h"
#include "platform/rtl/StrTables.h"
#include "platform/rtl/SysUtils.h"

namespace {

// These pixel sizes feed the fixed layouts in this unit. The tab height is shared by the simple
// window and the tree windows, and both add a 2 pixel gap under the tabs when they place their
// main panel.
constexpr int kFCatTabHeight = 22;
constexpr int kFCatButtonWidth = 100;
constexpr int kFCatListWidth = 200;

// The form becomes the owner of the new control, so callers keep plain pointers. A null Parent
// leaves the control without one, and the caller must then set it before the control can appear.
template <class T>
T* FCatMake(TF_Cat* Form, const char* Name, TWinControl* Parent)
{
    auto* c = new T(Form);
    c->SetName(Name);
    if (Parent) c->SetParent(Parent);
    return c;
}

TMenuItem* FCatMenuItem(TF_Cat* Form, const char* Name, const std::string& Caption, const std::string& Hint)
{
    auto* m = new TMenuItem(Form);
    m->SetName(Name);
    m->Caption = Caption;
    m->Hint = Hint;
    return m;
}

} // namespace

// One tab per catalog of the chain from Head, numbered by its place in the chain, with the
// catalog's tab glyph (the default catalog glyph when it has none).
void FCatAddChainTabs(TJwTabSetExt* Tabs, TImageList* Glyphs, TCustomCat* Head)
{
    // Image i belongs to tab i only because every catalog adds one image, with or without a usable
    // glyph. The image list therefore has to be empty on entry, which is why both BuildTabs
    // methods clear it together with the tabs.
    int i = 0;
    for (TCustomCat* c = Head; c; c = c->GetLinkedCat(), ++i) {
        TBitmap glyph;
        // The catalog's own glyph is taken only when its index lies inside its image list. An
        // index of -1, or one equal to Count, falls through to the default glyph.
        if (c->Images && c->GetTabImageIndex() >= 0 && c->GetTabImageIndex() < c->Images->Count())
            c->Images->GetBitmap(c->GetTabImageIndex(), glyph);
        else if (const TBitmap* def = GlyphsResGlyph("gl_CatTab"))
            glyph.Assign(*def);
        Glyphs->AddMasked(glyph, clFuchsia);
        if (TTabItem* tab = Tabs->GetTabs()->AddTab(c->Caption)) {
            tab->SetLongHint(c->Hint);
            tab->SetImageIndex(i);
        }
    }
}

// The chain's first catalog for which Find answers an item, each asked without the catalogs
// after it.
TCustomCat* FCatFindInChain(TCustomCat* Head, const std::function<TCatItem*(TCustomCat*)>& Find, int& Index)
{
    // Index counts links from Head. For a chain A, B, C with the match in B the result is B and
    // Index is 1; with no match, or a null Head, the result is null and Index is -1.
    Index = 0;
    for (TCustomCat* c = Head; c; c = c->GetLinkedCat(), ++Index) {
        TCustomCat* linked = c->GetLinkedCat();
        // Both flags of the next catalog are read before it is detached and written back after it
        // is attached again, so a search leaves them as it found them.
        const bool selectEx = linked ? linked->SelectEx : false, viewEx = linked ? linked->ViewEx : false;
        // With the link cut, Find can only answer from c itself, which is what lets the caller
        // learn which catalog holds the item. The link must be back before the loop steps on,
        // because the step follows it.
        c->SetLinkedCat(nullptr);
        TCatItem* found = nullptr;
        try {
            found = Find(c);
        } catch (...) {
            // Without this the chain would stay cut at c after a failed search, and the catalogs
            // behind it would be lost to every later walk.
            c->SetLinkedCat(linked);
            throw;
        }
        c->SetLinkedCat(linked);
        if (linked) {
            linked->SelectEx = selectEx;
            linked->ViewEx = viewEx;
        }
        if (found) return c;
    }
    Index = -1;
    return nullptr;
}

namespace {


// Below this width of the narrowest monitor the left list may be narrowed further.
constexpr int kCatFormNarrowMonitor = 1150;

// The action joins Form->ActionList here, so the form has to create its action list before it
// makes its first action.
TAction* CatFormAction(TF_CustomCatForm* Form, const char* Name, const std::string& Caption, const std::string& Hint)
{
    auto* a = new TAction(Form);
    a->SetName(Name);
    a->Caption = Caption;
    a->Hint = Hint;
    a->SetActionList(Form->ActionList);
    return a;
}

TPanel* CatFormPanel(TComponent* Owner, const char* Name, TWinControl* Parent)
{
    auto* p = new TPanel(Owner);
    p->SetName(Name);
    // The caption is emptied after the name is set, so that a caption taken over from the name
    // does not show on the panel.
    p->SetCaption("");
    p->SetParent(Parent);
    return p;
}

} // namespace

// Controls are created first, then linked to each other and given handlers. Tabs are built before
// the first full layout, since Resize places the panel by whether the tabs are visible, and a
// stored window size is applied last. The list itself stays unfilled until FormActivate.
TF_Cat::TF_Cat(TCatDlg* Dialog) : TCustomCatDlgForm(Dialog), FCatDlg(Dialog), FCatImageList(std::make_unique<TImageList>(nullptr))
{
    SetName("F_Cat");
    HelpContext = 62120;
    SetBorderIcons(biSystemMenu);
    SetPosition(poScreenCenter);
    KeyPreview = true;
    // The qualified name is needed because the constructor's parameter Dialog hides the inherited
    // member of the same name.
    TCustomCatDlgForm::Dialog = FCatDlg;
    Cat = FCatDlg ? FCatDlg->GetCatalog() : nullptr;
    SetBounds(0, 0, 600, 430);

    Panel = FCatMake<TPanel>(this, "Panel", this);
    Panel->SetCaption("");
    JwTabControl = FCatMake<TJwTabSetExt>(this, "JwTabControl", this);
    // The image list has no owner component; the form's unique_ptr holds it, and the tab control
    // gets only a plain pointer to it.
    JwTabControl->SetImages(FCatImageList.get());
    JwTabControl->SetTabHeight(kFCatTabHeight);
    JwTabControl->OnChange = [this](TObject*, int Tab) { JwTabControlChange(Tab); };

    SymboleItems = FCatMake<TLabel>(this, "SymboleItems", Panel);
    SymboleItems->SetCaption("Си&мволы:");
    LB_Items = FCatMake<TCatListBox>(this, "LB_Items", Panel);
    LB_Items->Hint = "|Lista symboli elementów.";
    LB_Items->SetNeedAllItemData(true);
    Label5 = FCatMake<TLabel>(this, "Label5", Panel);
    Label5->SetCaption("Элемент : общее кол-во:");
    L_ElNo = FCatMake<TLabel>(this, "L_ElNo", Panel);
    L_ElNo->Hint = "|Число доступных элементов";

    Label1 = FCatMake<TLabel>(this, "Label1", Panel);
    Label1->SetCaption("Описание");
    Mem_Opis = FCatMake<TMemo>(this, "Mem_Opis", Panel);
    Mem_Opis->Hint = "|Описание выбранного элемента.";
    Mem_Opis->SetReadOnly(true);
    Mem_AddDescription = FCatMake<TMemo>(this, "Mem_AddDescription", Panel);
    Mem_AddDescription->Hint = Mem_Opis->Hint;
    Mem_AddDescription->SetReadOnly(true);
    Label2 = FCatMake<TLabel>(this, "Label2", Panel);
    Label2->SetCaption("Считывание каталога - пожалуйста ожидайте");
    Label2->SetVisible(false);

    L_Prod = FCatMake<TLabel>(this, "L_Prod", Panel);
    L_Prod->SetCaption("Производитель");
    ED_Producer = FCatMake<TEdit>(this, "ED_Producer", Panel);
    ED_Producer->Hint = "|Symbol producenta wybranego elementu.";
    ED_Producer->SetReadOnly(true);
    SB_ProdInfo = FCatMake<TSpeedButton>(this, "SB_ProdInfo", Panel);
    SB_ProdInfo->Hint = "|Информация о производителе.";
    L_NotUpdated = FCatMake<TLabel>(this, "L_NotUpdated", Panel);
    L_NotUpdated->SetCaption("необновленный");
    L_NotUpdated->Hint = "!C255¤!B!P12¤Продукция данного производителя давно не обновлялась!p!b";
    L_NotUpdated->SetVisible(false);
    Sbtn_NotUpdated = FCatMake<TSpeedButton>(this, "Sbtn_NotUpdated", Panel);
    Sbtn_NotUpdated->SetCaption("Informacja o producencie ...");
    Sbtn_NotUpdated->Hint = "Informacja o producencie.";
    Sbtn_NotUpdated->SetVisible(false);

    L_SelProducer = FCatMake<TLabel>(this, "L_SelProducer", Panel);
    L_SelProducer->SetCaption("Выбор &производителя:");
    CB_SelProducer = FCatMake<TProdComboBox>(this, "CB_SelProducer", Panel);
    CB_SelProducer->Hint = "|Wybierz producenta urządzeń wyświetlanych w liście.";
    Sbtn_AllProd = FCatMake<TSpeedButton>(this, "Sbtn_AllProd", Panel);
    Sbtn_AllProd->Hint = "Wszyscy";
    L_SelTyp = FCatMake<TLabel>(this, "L_SelTyp", Panel);
    L_SelTyp->SetCaption("&Тип оборудования:");
    CB_SelTyp = FCatMake<TTypesComboBox>(this, "CB_SelTyp", Panel);
    CB_SelTyp->Hint = "|Wybierz z listy typ urządzeń.";
    Sbtn_AllTypes = FCatMake<TSpeedButton>(this, "Sbtn_AllTypes", Panel);
    Sbtn_AllTypes->Hint = "Все";
    PicWnd = FCatMake<TCatPictureWnd>(this, "PicWnd", Panel);
    PicWnd->SetVisible(false);

    Btn_Select = FCatMake<TBitBtn>(this, "Btn_Select", Panel);
    Btn_Select->SetCaption("&Выбрать");
    Btn_Select->Hint = "Выбор элемента";
    Btn_Cancel = FCatMake<TBitBtn>(this, "Btn_Cancel", Panel);
    Btn_Cancel->SetKind(bkCancel);
    Btn_Cancel->SetCaption("&Отмена");
    Btn_Cancel->Hint = "Закрывает окно без применения введеных изменений.";
    Btn_Help = FCatMake<TBitBtn>(this, "Btn_Help", Panel);
    Btn_Help->SetKind(bkHelp);
    Btn_Help->SetCaption("Справк&а");
    Btn_Info = FCatMake<TButton>(this, "Btn_Info", Panel);
    Btn_Info->SetCaption("&Характеристика");
    Btn_Info->Hint = "|Высветится характеристика указанного элемента.";
    // Resize takes this pointer as the sign that all controls exist. A control that Resize places
    // must be created before this one, otherwise an early Resize could reach it through an unset
    // pointer.
    Btn_DKman = FCatMake<TButton>(this, "Btn_DKman", Panel);
    Btn_DKman->SetCaption("&Кат. данные ...");
    Btn_DKman->Hint = "|Переход к каталожным данным с целью добавления новых элементов.";

    PopupMenu = new TPopupMenu(this);
    PopupMenu->SetName("PopupMenu");
    M_Characteristics = FCatMenuItem(this, "M_Characteristics", "&Характеристика",
                                     "Отображается характеристика указанного элемента.");
    M_ProducerInfo = FCatMenuItem(this, "M_ProducerInfo", "Информация о &производителе",
                                  "Отображается информация о производителе указанного элемента.");
    M_Select = FCatMenuItem(this, "M_Select", "&Выбрать", "Выбирается указанный элемент.");
    M_Characteristics2 = FCatMenuItem(this, "M_Characteristics2", "C&harakterystyka",
                                      "Wyświetla charakterystykę wskazanego elementu.");
    M_Characteristics2->ShortCut = VK_F1;
    for (TMenuItem* m : {M_Characteristics2, M_ProducerInfo, M_Select}) PopupMenu->Items->Add(m);
    LB_Items->SetPopupMenu(PopupMenu);

    LB_Items->SetMemoOpis(Mem_Opis);
    LB_Items->SetEditProducer(ED_Producer);
    CB_SelProducer->SetCatListBox(LB_Items);
    CB_SelProducer->SetAllItemsControl(Sbtn_AllProd);
    CB_SelTyp->SetCatListBox(LB_Items);
    CB_SelTyp->SetProdComboBox(CB_SelProducer);
    CB_SelTyp->SetAllItemsControl(Sbtn_AllTypes);

    // Two handlers share the work: a change of item refreshes the picture and the additional
    // description, while a click refreshes the counter, the buttons, the description and the
    // producer. FormActivate covers both for its starting row through CheckSelectionChange and
    // UpdateInfo.
    LB_Items->OnChangeItem = [this](TObject*, TCatItem* Item) { LB_ItemsChangeItem(Item); };
    LB_Items->OnClick = [this](TObject*) { UpdateInfo(); };
    // The double click stands in for the button, so it does nothing in a window where the button
    // is hidden.
    LB_Items->OnDblClick = [this](TObject*) {
        if (Btn_Select->GetVisible()) Btn_SelectClick();
    };
    Btn_Select->OnClick = [this](TObject*) { Btn_SelectClick(); };
    M_Select->OnClick = [this](TObject*) { Btn_SelectClick(); };
    Btn_Info->OnClick = [this](TObject*) { Btn_InfoClick(); };
    M_Characteristics->OnClick = [this](TObject*) { Btn_InfoClick(); };
    // This entry shows the characteristics on top of the open window, whereas Btn_InfoClick closes
    // the window with a result that asks for the other kind of window.
    M_Characteristics2->OnClick = [this](TObject*) {
        if (TCatItem* item = LB_Items->GetCurrentItem()) item->ShowInfo(this);
    };
    for (TMenuItem* m : {M_ProducerInfo}) m->OnClick = [this](TObject*) { Btn_ProdInfoClick(); };
    SB_ProdInfo->OnClick = [this](TObject*) { Btn_ProdInfoClick(); };
    ED_Producer->OnDblClick = [this](TObject*) { Btn_ProdInfoClick(); };
    ED_Producer->OnChange = [this](TObject*) { ED_ProducerChange(); };
    Sbtn_NotUpdated->OnClick = [](TObject*) { ShowInfo(TDM_CatProducers::GetNotUpdatedNotice()); };
    Btn_DKman->OnClick = [this](TObject*) { Btn_DKManClick(); };

    // BuildTabs decides whether the tab row is visible, and Resize reads that, so the two must
    // stay in this order.
    BuildTabs();
    Resize();
    if (FCatDlg && FCatDlg->StoreSize) RestoreFormSizeByName(this, GetName(), true, 1);
    // On top until it is activated.
    SetFormStyle(fsStayOnTop);
}

// The tab number is stored only while tabs are shown, matching FormActivate, which reads it under
// the same condition. InDialog is cleared on the whole chain, not just on the catalog shown last.
TF_Cat::~TF_Cat()
{
    Destroying();
    if (FCatDlg && FCatDlg->StoreSize) SaveFormSize(this, 1);
    if (JwTabControl->GetVisible() && FCatDlg && FCatDlg->Owner())
        SettingsWriteInteger(JwTabControl->GetTabIndex(), SettingsKey(), "CatTabIndex", 1);
    if (FCatDlg && FCatDlg->GetCatalog())
        for (TCustomCat* c = FCatDlg->GetCatalog(); c; c = c->GetLinkedCat()) c->InDialog = false;
}

// An owner named Main and a dialog named Dlg give the key "Main_Dlg". Both the dialog and its
// owner must exist; the callers in this class test them first.
std::string TF_Cat::SettingsKey() const { return FCatDlg->Owner()->GetName() + "_" + FCatDlg->GetName(); }

// Index counts links from the head: 0 is the head, 1 its linked catalog. A negative index, or one
// past the end such as 2 in a chain of two, gives null.
TCustomCat* TF_Cat::ChainCat(int Index) const
{
    TCustomCat* c = FCatDlg ? FCatDlg->GetCatalog() : nullptr;
    for (int i = 0; c && i < Index; ++i) c = c->GetLinkedCat();
    return Index >= 0 ? c : nullptr;
}

// The second catalog alone decides whether tabs appear: it must exist and hold items. When it
// does, every catalog of the chain gets a tab, so that tab numbers can be used directly with
// ChainCat.
void TF_Cat::BuildTabs()
{
    TCustomCat* head = FCatDlg ? FCatDlg->GetCatalog() : nullptr;
    TCustomCat* linked = head ? head->GetLinkedCat() : nullptr;
    if (linked && linked->GetCount() > 0) {
        JwTabControl->SetVisible(true);
        JwTabControl->Clear();
        FCatImageList->Clear();
        FCatAddChainTabs(JwTabControl, FCatImageList.get(), head);
        return;
    }
    JwTabControl->SetVisible(false);
    JwTabControl->Clear();
}

void TF_Cat::Activate()
{
    TCustomCatDlgForm::Activate();
    // The starting tab and row are set up once. Coming back to the window later must not throw
    // away what the user has picked since.
    if (FActivated) return;
    FActivated = true;
    FormActivate();
}

// The starting catalog is settled in two steps: the remembered tab first, then, if SymbolText is
// set, the catalog that holds this symbol, which overrides the tab. Only after that is the list
// loaded and the starting row chosen.
void TF_Cat::FormActivate()
{
    SetFormStyle(fsNormal);
    if (JwTabControl->GetVisible() && FCatDlg && FCatDlg->Owner()) {
        JwTabControl->SetTabIndex(SettingsReadByte(SettingsKey(), "CatTabIndex", 1, 0));
        // Called directly so that Cat follows the restored tab even if setting the index raises no
        // change event. If the event did come, the second call finds the same catalog and returns.
        JwTabControlChange(JwTabControl->GetTabIndex());
    }
    {
        TWaitCursor wait;
        CB_SelTyp->SetTypesSet(FCatDlg ? FCatDlg->ItemTypes : nullptr);
        TCustomCat* head = FCatDlg ? FCatDlg->GetCatalog() : nullptr;
        // A single catalog needs no search, because Cat already names it and the row lookup below
        // finds the symbol or falls back to the first row.
        if (head && head->GetLinkedCat() && !SymbolText.empty()) {
            int index = -1;
            const auto bySymbol = [this](TCustomCat* c) { return c->FindByDisplaySymbol(SymbolText, true); };
            if (TCustomCat* found = FCatFindInChain(head, bySymbol, index)) {
                // Cat is set before the tab, so a change event raised by SetTabIndex sees the
                // catalog already current and does not load it an extra time.
                Cat = found;
                if (JwTabControl->GetVisible()) JwTabControl->SetTabIndex(index);
            }
        }
        LoadCat();
    }
    // An exact match wins. Otherwise the first row is taken, and an empty list leaves row at -1
    // and nothing selected.
    int row = LB_Items->FindStringExact(-1, SymbolText);
    if (row < 0 && LB_Items->Items->Count() > 0) row = 0;
    if (row >= 0) {
        LB_Items->SetItemIndex(row);
        // In a multi-select list the item index only marks the focused row, so the row has to be
        // selected separately.
        if (LB_Items->GetMultiSelect()) LB_Items->SetSelected(row, true);
        LB_Items->CheckSelectionChange();
        // Two rows of context stay above the chosen one: row 10 puts row 8 on top, and row 1 gives
        // 0 instead of -1.
        LB_Items->SetTopIndex(std::max(row - 2, 0));
        if (LB_Items->CanFocus()) LB_Items->SetFocus();
    }
    UpdateInfo();
}

// Both filters go back to a fixed entry for each newly loaded catalog, so a filter set for one tab
// does not carry over to the next. The entries are found by their resource text; if the text is
// not in the box, the index is -1 and nothing is chosen.
void TF_Cat::LoadCat()
{
    LB_Items->SetCat(Cat);
    CB_SelProducer->SetItemIndex(CB_SelProducer->Items->IndexOf(LoadStr(1938)));
    CB_SelTyp->SetItemIndex(CB_SelTyp->Items->IndexOf(LoadStr(1940)));
    UpdateInfo();
}

// Asking for the catalog already shown ends here, which keeps repeated change events from
// reloading the list and resetting the filters. A tab number outside the chain gives null and is
// ignored too.
void TF_Cat::JwTabControlChange(int Tab)
{
    if (!JwTabControl->GetVisible()) return;
    TCustomCat* c = ChainCat(Tab);
    if (!c || c == Cat) return;
    Cat = c;
    LoadCat();
}

void TF_Cat::UpdateInfo()
{
    const int count = LB_Items->Items->Count();
    const int row = LB_Items->GetItemIndex();
    // Rows are counted from 1 for the reader: row index 4 of 120 shows "5 : 120", and with no
    // current row only "120" is shown.
    L_ElNo->SetCaption(row >= 0 && count > 0 ? std::to_string(row + 1) + " : " + std::to_string(count)
                                             : std::to_string(count));
    TCatItem* item = LB_Items->GetCurrentItem();
    Btn_Info->SetEnabled(item != nullptr);
    Btn_Select->SetEnabled(item != nullptr);
    Mem_Opis->SetText(item ? item->GetListDescription() : std::string());
    // Changing this text fires the edit's OnChange, and ED_ProducerChange then updates the notice
    // about the producer. The next line reads the text back, so a producer made of blanks disables
    // the info button.
    ED_Producer->SetText(item ? item->GetDisplayProducer() : std::string());
    SB_ProdInfo->SetEnabled(!Trim(ED_Producer->GetText()).empty());
}

// The picture follows the item's block item and is hidden when there is none or when it belongs to
// no catalog. A null item changes nothing, so the previous picture and text stay.
void TF_Cat::LB_ItemsChangeItem(TCatItem* NewCatItem)
{
    if (!NewCatItem) return;
    TCatItem* block = NewCatItem->GetBlockItem();
    if (block && block->GetCat()) {
        PicWnd->SetCat(block->GetCat());
        // The symbol is set after the catalog, since it names an item within that catalog.
        PicWnd->SetSymbol(block->GetDisplaySymbol());
        PicWnd->SetVisible(true);
    } else {
        PicWnd->SetSymbol("");
        PicWnd->SetVisible(false);
    }
    const std::string more = NewCatItem->GetAddDescription();
    Mem_AddDescription->SetText(more);
    Mem_AddDescription->SetVisible(!more.empty());
}

// The label, the button and the red background of the producer field form one notice and have to
// change together.
void TF_Cat::ShowNotUpdated(bool Value)
{
    L_NotUpdated->SetVisible(Value);
    Sbtn_NotUpdated->SetVisible(Value);
    ED_Producer->SetColor(Value ? clRed : clWindow);
}

void TF_Cat::ED_ProducerChange()
{
    TCatItem* item = LB_Items->GetCurrentItem();
    TCatItem* producer = nullptr;
    // The tests run left to right: the producer module may be absent, and the producer pointer is
    // read only after FindProducer has reported success. With no item the notice is switched off.
    ShowNotUpdated(item && DM_CatProducers && DM_CatProducers->FindProducer(item->GetProducer(), producer) &&
                   producer && producer->GetNotUpdated());
}

// SymbolText carries the choice both ways: FormActivate reads it to find the starting row, and
// here it takes the chosen symbol. It must be set before the modal result, which ends the dialog.
void TF_Cat::Btn_SelectClick()
{
    if (TCatItem* item = Cat ? Cat->GetCurrentItem() : nullptr) {
        // The catalog's current item is looked up again by its GetProdSymbol text, and the item
        // found becomes the current one. If the lookup finds nothing, the current item stays as it
        // was.
        if (TCatItem* found = Cat->FindBySymbol(item->GetProdSymbol(), true)) Cat->SetCurrentItemQuiet(found);
    }
    TCatItem* current = LB_Items->GetCurrentItem();
    SymbolText = current ? current->GetDisplaySymbol() : std::string();
    SetModalResult(mrOk);
}

// The symbol is kept before closing, so whoever handles the switch result can open the other
// window on the same item. With no current item it is empty.
void TF_Cat::Btn_InfoClick()
{
    TCatItem* current = LB_Items->GetCurrentItem();
    SymbolText = current ? current->GetDisplaySymbol() : std::string();
    SetModalResult(mrCatSwitchWindow);
}

void TF_Cat::Btn_ProdInfoClick()
{
    TCatItem* item = LB_Items->GetCurrentItem();
    if (item) item->ShowProducerInfo(this);
}

void TF_Cat::Btn_DKManClick()
{
    if (FCatDlg) FCatDlg->OpenCatalogData(this);
}

void TF_Cat::KeyDown(uint16_t& Key, TShiftState Shift)
{
    // Only a plain Escape cancels; with Shift, Ctrl or Alt held it goes to the base class like any
    // other key. Key is zeroed so that the key press counts as handled.
    if (Key == VK_ESCAPE && Shift == 0) {
        Key = 0;
        SetModalResult(mrCancel);
        return;
    }
    TCustomCatDlgForm::KeyDown(Key, Shift);
}

// Positions are worked out from the panel's client size after the panel itself has been placed.
// The list stands on the left, the buttons on the right, and the middle column takes what remains;
// later controls use the positions of those placed before them.
void TF_Cat::Resize()
{
    TCustomCatDlgForm::Resize();
    // Nothing to place until the last control exists.
    if (!Btn_DKman) return;
    // Without tabs the panel, and every control on it, moves up by the tabs' height.
    const int panelTop = JwTabControl->GetVisible() ? kFCatTabHeight + 2 : 2;
    JwTabControl->SetBounds(2, 2, ClientWidth() - 4, kFCatTabHeight);
    Panel->SetBounds(2, panelTop, ClientWidth() - 4, std::max(ClientHeight() - panelTop - 2, 0));
    const int w = Panel->ClientWidth(), h = Panel->ClientHeight();
    const int top = 4;
    // For a panel 596 wide buttonsLeft is 492, midLeft 216 and midWidth 272. The floor of 40 keeps
    // the widths derived from it positive in a narrow window, for example 16 for the producer
    // field.
    const int buttonsLeft = w - 4 - kFCatButtonWidth;
    const int midLeft = 8 + kFCatListWidth + 8;
    const int midWidth = std::max(buttonsLeft - 4 - midLeft, 40);
    SymboleItems->SetBounds(8, top, kFCatListWidth, 16);
    Label5->SetBounds(8, h - 4 - 16, 150, 16);
    L_ElNo->SetBounds(160, h - 4 - 16, kFCatListWidth - 152, 16);
    // The counter line under the list is placed first, because the list reaches down to 4 pixels
    // above it. A very low window still leaves the list 20 pixels.
    LB_Items->SetBounds(8, top + 16, kFCatListWidth, std::max(Label5->GetTop() - 4 - (top + 16), 20));

    Label1->SetBounds(midLeft, top, midWidth, 16);
    // The description may run over the button column as well: it ends at top + 64, and the first
    // button starts at top + 70.
    Mem_Opis->SetBounds(midLeft, top + 16, w - 4 - midLeft, 48);
    Btn_Info->SetBounds(buttonsLeft, top + 70, kFCatButtonWidth, 25);
    Btn_DKman->SetBounds(buttonsLeft, top + 98, kFCatButtonWidth, 25);
    L_Prod->SetBounds(midLeft, top + 70, 100, 16);
    L_NotUpdated->SetBounds(midLeft + 104, top + 70, 100, 16);
    ED_Producer->SetBounds(midLeft, top + 86, midWidth - 24, 21);
    SB_ProdInfo->SetBounds(midLeft + midWidth - 22, top + 86, 22, 21);
    Sbtn_NotUpdated->SetBounds(midLeft, top + 108, midWidth, 16);
    L_SelProducer->SetBounds(midLeft, top + 126, midWidth, 16);
    CB_SelProducer->SetBounds(midLeft, top + 142, midWidth - 23, 21);
    Sbtn_AllProd->SetBounds(midLeft + midWidth - 22, top + 142, 22, 21);
    L_SelTyp->SetBounds(midLeft, top + 166, midWidth, 16);
    CB_SelTyp->SetBounds(midLeft, top + 182, midWidth - 23, 21);
    Sbtn_AllTypes->SetBounds(midLeft + midWidth - 22, top + 182, 22, 21);

    // These three are stacked upwards from the bottom edge, each measured from the one below.
    // Their tops come out at h - 29, h - 56 and h - 83, so the order of the calls matters.
    Btn_Help->SetBounds(buttonsLeft, h - 4 - 25, kFCatButtonWidth, 25);
    Btn_Cancel->SetBounds(buttonsLeft, Btn_Help->GetTop() - 2 - 25, kFCatButtonWidth, 25);
    Btn_Select->SetBounds(buttonsLeft, Btn_Cancel->GetTop() - 2 - 25, kFCatButtonWidth, 25);

    // The picture stands under the type filter, as high as the smaller of its width and 60 % of
    // the height left under it.
    const int picTop = CB_SelTyp->GetTop() + CB_SelTyp->GetHeight() + 6;
    const int picRight = (Btn_Info->GetVisible() || Btn_DKman->GetVisible()) ? buttonsLeft - 4 : Btn_Select->GetLeft() - 4;
    const int picWidth = std::max(picRight - midLeft, 0);
    // With h = 400 and a filter box 21 high, picTop is 213 and 187 pixels are left. 60 % rounds to
    // 112, less 4 gives 108, and a width of 272 does not limit it. The additional description then
    // starts at 325 and is 71 high.
    const int below = std::max(h - picTop, 0);
    const int picHeight = std::max(std::min(picWidth, static_cast<int>(std::nearbyint(below * 0.6)) - 4), 0);
    PicWnd->SetBounds(midLeft, picTop, picWidth, picHeight);
    const int addTop = picTop + picHeight + 4;
    Mem_AddDescription->SetBounds(midLeft, addTop, picWidth, std::max(h - 4 - addTop, 0));
}

// The factory answers only for the simple kind and only when the component really is a TCatDlg; in
// other cases it returns null instead of a window.
void RegisterCatSimpleWindow()
{
    SetCatWindowFactory([](TCatWindowKind Kind, TComponent* Dialog, TComponent*) -> TCustomCatDlgForm* {
        auto* dlg = dynamic_cast<TCatDlg*>(Dialog);
        if (Kind != cwkSimple || !dlg) return nullptr;
        return new TF_Cat(dlg);
    });
}

// ------------------------------------------------------------------------ TF_CustomCatForm

TF_CustomCatForm::TF_CustomCatForm(TComponent* AOwner, TCustomCat* ACat, TCatDlg* ACatDlg)
    : TMDIChildDataForm(AOwner), CatDlg(ACatDlg), FCatImageList(std::make_unique<TImageList>(nullptr))
{
    HelpContext = 62120;
    SetPosition(poScreenCenter);
    CloseOnEscape = true;
    SetBounds(0, 0, 640, 440);
    // The tab control and both panels come first because Resize works on them. Resize tests
    // PAll_Left, the last of the three, so an early size change is ignored until all of them
    // exist.
    JwTabControl = new TJwTabSetExt(this);
    JwTabControl->SetName("JwTabControl");
    JwTabControl->SetParent(this);
    JwTabControl->SetTabHeight(kFCatTabHeight);
    JwTabControl->SetImages(FCatImageList.get());
    JwTabControl->OnChange = [this](TObject*, int Tab) { JwTabControlChange(Tab); };
    P_All = CatFormPanel(this, "P_All", this);
    PAll_Left = CatFormPanel(this, "PAll_Left", this);
    PAll_Left->SetVisible(false);
    // CatFormAction reads this member, so the list has to exist before the actions below.
    ActionList = new TActionList(this);
    act_CatItemProducerInfo = CatFormAction(this, "act_CatItemProducerInfo", "Информация о &производителе",
                                            "Отображает информацию о производителе текущего элемента. ");
    act_ItemProducerInfo = CatFormAction(this, "act_ItemProducerInfo", "Информация о &производителе",
                                         "Отображает информацию о производителе выделенного элемента.");
    act_CatItemInfo = CatFormAction(
        this, "act_CatItemInfo", "Характеристика",
        "Переключает окно в расширенный режим, отображающий подробную характеристику элементов.");
    act_ItemInfo =
        CatFormAction(this, "act_ItemInfo", "Характеристика", "Отображает характеристику выделенного элемента.");
    act_CloseInfo = CatFormAction(this, "act_CloseInfo", "Скрыть характеристику",
                                  "Переключает окно в упрощенный режим, не отображающий характеристики элемента.");
    act_Select = CatFormAction(this, "act_Select", "Выбрать", "Выбирает текущий элемент.");
    act_DKMan = CatFormAction(this, "act_DKMan", "Каталожные данные...",
                              "Каталожные данные|Переход в каталожные данные с целью добавления новых элементов.");
    act_DKMan->OnExecute = [this](TObject*) {
        if (CatDlg) CatDlg->OpenCatalogData(this);
    };
    dxBarManager = new TdxBarManager(this);
    dxBarManager->SetName("dxBarManager");
    // Each entry pairs the address of a member with the component name it gets, so one loop fills
    // the members. UpdateBarGroups relies on all of the groups being there.
    const std::pair<TdxBarGroup**, const char*> groups[] = {
        {&G_OnlySelectMode, "G_OnlySelectMode"},   {&G_OnlyEditMode, "G_OnlyEditMode"},
        {&G_OnlyViewMode, "G_OnlyViewMode"},       {&G_OnlyListAll, "G_OnlyListAll"},
        {&G_OnlyListLeft, "G_OnlyListLeft"},       {&G_OnlyListTop, "G_OnlyListTop"},
        {&G_HideCaptionOnListLeft, "G_HideCaptionOnListLeft"}, {&G_HideOnListAll, "G_HideOnListAll"},
        {&G_OnlyFormatVisible, "G_OnlyFormatVisible"}, {&G_OnlySortVisible, "G_OnlySortVisible"},
        {&G_OnlyOpenVisible, "G_OnlyOpenVisible"}, {&G_OnlySaveVisible, "G_OnlySaveVisible"},
        {&G_OnlyProdVisible, "G_OnlyProdVisible"}};
    for (const auto& [group, name] : groups) {
        *group = new TdxBarGroup(this);
        (*group)->SetName(name);
    }
    M_CatItemProducerInfo = new TdxBarButton(this, dxBarManager);
    M_CatItemProducerInfo->SetName("M_CatItemProducerInfo");
    M_CatItemProducerInfo->Caption = "Производитель";
    M_CatItemProducerInfo->Hint = act_ItemProducerInfo->Hint;
    // The bar button goes through the action, so the work done is whatever handler the action
    // carries, and it is kept in one place for all callers.
    M_CatItemProducerInfo->OnClick = [this](TObject*) { act_ItemProducerInfo->Execute(); };
    M_Select = new TdxBarButton(this, dxBarManager);
    M_Select->SetName("M_Select");
    M_Select->Caption = act_Select->Caption;
    M_Select->Hint = act_Select->Hint;
    M_Select->OnClick = [this](TObject*) { act_Select->Execute(); };
    G_OnlySelectMode->Items.push_back(M_Select);
    G_OnlyProdVisible->Items.push_back(M_CatItemProducerInfo);

    SetCurrentCatDlg(CatDlg);
    // The form starts on the head of the chain even when ACat is a later catalog; ACat only yields
    // PreferredTab, which ShowSelSymbolItem uses. Cat has to be set before the visibility of
    // act_Select, which depends on its display mode.
    Cat = CatDlg ? CatDlg->GetCatalog() : nullptr;
    ApplyListWidth();
    if (CatDlg) {
        HelpContext = CatDlg->HelpContext;
        SetCaption(CatDlg->GetCaption());
    }
    act_Select->Visible = GetCatDisplayMode() == cdmSelectItem || GetCatDisplayMode() == cdmEditandSelectItems;
    // This is the chain position of ACat, for example 1 for the head's linked catalog. It stays -1
    // when ACat is null or not part of the dialog's chain.
    PreferredTab = -1;
    int i = 0;
    for (TCustomCat* c = Cat; c; c = c->GetLinkedCat(), ++i)
        if (c == ACat) PreferredTab = i;
    BuildTabs();
}

// The tab is stored first, then the chain is released. Unless KeepCurrentItem is set, every
// catalog is told that no item is selected any more, and InDialog is cleared in either case.
TF_CustomCatForm::~TF_CustomCatForm()
{
    Destroying();
    if (TabsShown() && CatDlg && CatDlg->Owner())
        SettingsWriteInteger(JwTabControl->GetTabIndex(), SettingsKey(), "CatTabIndex", 1);
    for (TCustomCat* c = CatDlg ? CatDlg->GetCatalog() : nullptr; c; c = c->GetLinkedCat()) {
        if (!KeepCurrentItem) c->DoItemSelChange(nullptr, true);
        c->InDialog = false;
    }
}

// Unlike in the simple window, an empty second catalog still brings up tabs if it is marked
// VisibleIfEmpty. The tabs are filled even while PAll_Left is visible and the tab control hidden,
// since TabsShown counts either of them.
void TF_CustomCatForm::BuildTabs()
{
    TCustomCat* head = CatDlg ? CatDlg->GetCatalog() : nullptr;
    TCustomCat* linked = head ? head->GetLinkedCat() : nullptr;
    JwTabControl->Clear();
    FCatImageList->Clear();
    if (linked && (linked->VisibleIfEmpty || linked->GetCount() > 0)) {
        JwTabControl->SetVisible(!PAll_Left->GetVisible());
        FCatAddChainTabs(JwTabControl, FCatImageList.get(), head);
    } else {
        JwTabControl->SetVisible(false);
    }
    // An empty head catalog that is not shown while empty gives up its tab; the others keep
    // their chain numbers.
    if (head && !head->VisibleIfEmpty && head->GetCount() == 0 && JwTabControl->GetTabs()->Count() > 0) {
        // In a chain of two with an empty head, the tab left over still answers to number 1, and
        // ChainCat(1) gives the second catalog. The count is tested first because no tabs may have
        // been added above.
        JwTabControl->GetTabs()->Delete(0);
        if (JwTabControl->GetTabs()->Count() == 0) {
            JwTabControl->SetVisible(false);
            JwTabControl->Clear();
        }
    }
    // The least window height includes the tab row, so it has to be worked out again once the
    // row's visibility is settled.
    UpdateConstraints();
}

bool TF_CustomCatForm::TabsShown() const { return JwTabControl->GetVisible() || PAll_Left->GetVisible(); }

// A missing owner or dialog contributes an empty part, so the key is at least "_". The split
// form's constructor and destructor build the key without testing CatDlg.
std::string TF_CustomCatForm::SettingsKey() const
{
    return (CatDlg && CatDlg->Owner() ? CatDlg->Owner()->GetName() : std::string()) + "_" +
           (CatDlg ? CatDlg->GetName() : std::string());
}

TCustomCat* TF_CustomCatForm::ChainCat(int Index) const
{
    TCustomCat* c = CatDlg ? CatDlg->GetCatalog() : nullptr;
    for (int i = 0; c && i < Index; ++i) c = c->GetLinkedCat();
    return Index >= 0 ? c : nullptr;
}

void TF_CustomCatForm::SetCurrentCatDlg(TCatDlg* Dlg)
{
    // The list width is applied only when the dialog really changes, so choosing a catalog of the
    // same dialog leaves a width set by the user alone.
    if (Dlg == FCurrentCatDlg) return;
    FCurrentCatDlg = Dlg;
    ApplyListWidth();
}

TCatDisplayMode TF_CustomCatForm::GetCatDisplayMode() const { return Cat ? Cat->DisplayMode : cdmViewItems; }

// Before the first activation the symbol is just kept, and Activate shows it. Afterwards a new
// symbol takes effect at once, while the same symbol again does nothing.
void TF_CustomCatForm::SetSelSymbol(const std::string& Symbol)
{
    if (Symbol == SelSymbol) return;
    SelSymbol = Symbol;
    if (Activated) ShowSelSymbolItem();
}

void TF_CustomCatForm::JwTabControlChange(int Tab)
{
    if (!TabsShown()) return;
    TCustomCat* c = ChainCat(Tab);
    if (!c || c == Cat) return;
    // The layout is saved while Cat still names the catalog being left; after the assignment below
    // it would be stored under the new one. CatChanged later loads the layout of the new catalog.
    SaveListLayout();
    Cat = c;
    // A catalog with a dialog of its own supplies the settings; otherwise the form's dialog does.
    SetCurrentCatDlg(c->GetCurrentDialog() ? c->GetCurrentDialog() : CatDlg);
    CatChanged();
}

// The help context and the caption are replaced only by values the catalog really has. A catalog
// with neither keeps those of the one shown before.
void TF_CustomCatForm::CatChanged()
{
    UpdateCommands();
    LoadListLayout();
    UpdateBarGroups();
    if (!Cat) return;
    if (Cat->HelpContext != 0) HelpContext = Cat->HelpContext;
    if (!Cat->Caption.empty()) SetCaption(Cat->Caption);
}

// Two notions of "current" are kept apart: the focused object drives the act_Item actions, the
// focused catalog item the act_CatItem ones. The producer actions also need a producer text that
// is not empty.
void TF_CustomCatForm::UpdateCommands()
{
    TCatItem* focused = GetFocusedObject();
    TCatItem* current = GetFocusedCatItem();
    act_ItemProducerInfo->Enabled = focused && !focused->GetDisplayProducer().empty();
    act_CatItemProducerInfo->Enabled = current && !current->GetDisplayProducer().empty();
    act_ItemInfo->Enabled = focused != nullptr;
    act_CatItemInfo->Enabled = current != nullptr;
}

// Picks the catalog to show. An error entry comes first, then the wanted symbol, and if neither
// names a catalog the remembered tab is used. The tab control has the last word, after which
// CatChanged refreshes the form.
void TF_CustomCatForm::ShowSelSymbolItem()
{
    TWaitCursor wait;
    const int remembered = SettingsReadByte(SettingsKey(), "CatTabIndex", 1, 0);
    int found = -1;
    TCustomCat* head = CatDlg ? CatDlg->GetCatalog() : nullptr;
    // The entry's object reference is the item number of the catalog item it names.
    const int32_t number = ErrorItem ? ErrorItem->ObjectRef : 0;
    // The head is asked first with its chain attached. Only if it answers is the chain gone
    // through catalog by catalog, to learn the position of the one that holds the number.
    if (ErrorItem && head && head->FindByNumber(number) && head->GetLinkedCat()) {
        FCatFindInChain(head, [number](TCustomCat* c) { return c->FindByNumber(number); }, found);
    } else if (!ErrorItem && !SelSymbol.empty() && head && head->GetLinkedCat()) {
        // The catalog given to the constructor is preferred to a search, so a symbol found in
        // several catalogs opens in the one the caller meant. The search picks the first match in
        // chain order.
        if (PreferredTab >= 0 && PreferredTab < JwTabControl->GetTabs()->Count())
            found = PreferredTab;
        else
            FCatFindInChain(head, [this](TCustomCat* c) { return c->FindByDisplaySymbol(SelSymbol, true); }, found);
    }
    if (found >= 0) {
        // ChainCat gives no null here, because found is a position counted along this same chain,
        // either by the search or by the constructor.
        Cat = ChainCat(found);
        SetCurrentCatDlg(Cat->GetCurrentDialog() ? Cat->GetCurrentDialog() : CatDlg);
    }
    if (TabsShown() && CatDlg && CatDlg->Owner()) {
        const int tab = found >= 0 ? found : remembered;
        // A chain number without a tab (the head's, when it gave its tab up) selects the first.
        JwTabControl->SetTabIndex(JwTabControl->GetTabByIndex(tab) ? tab : JwTabControl->PositionToOryginal(0));
        // Cat is read back from the tab that is really selected, which may differ from the number
        // asked for.
        if (TCustomCat* c = ChainCat(JwTabControl->GetTabIndex())) Cat = c;
    }
    CatChanged();
    if (!ErrorItem) UpdateCommands();
}

// The first activation lays the form out and then shows the wanted item. Activated is set before
// that call; until then SetSelSymbol and ShowObject only record what is wanted.
void TF_CustomCatForm::Activate()
{
    TMDIChildDataForm::Activate();
    if (Activated) return;
    Resize();
    Activated = true;
    ShowSelSymbolItem();
}

void TF_CustomCatForm::Resize()
{
    TMDIChildDataForm::Resize();
    if (!PAll_Left) return;
    const int left = PAll_Left->GetVisible() ? PAll_Left->GetWidth() : 0;
    const int top = JwTabControl->GetVisible() ? kFCatTabHeight + 2 : 2;
    JwTabControl->SetBounds(0, 0, ClientWidth(), kFCatTabHeight);
    // The main panel lies to the right of PAll_Left if that is visible, below the tabs and above
    // BottomReserve. In a very low window the height stops at 0.
    P_All->SetBounds(left, top, ClientWidth() - left, std::max(ClientHeight() - top - BottomReserve, 0));
}

// ------------------------------------------------------------------------ TF_CustomCatSplitForm

TF_CustomCatSplitForm::TF_CustomCatSplitForm(TComponent* AOwner, TCustomCat* ACat, TCatDlg* ACatDlg)
    : TF_CustomCatForm(AOwner, ACat, ACatDlg)
{
    // P_All holds the left list panel and P_Right, and P_Right holds the top list panel and the
    // details. Switching the display mode therefore only shows, hides and resizes panels; the
    // details stay in P_Bottom.
    P_Left = CatFormPanel(this, "P_Left", P_All);
    P_Left->SetWidth(220);
    P_Right = CatFormPanel(this, "P_Right", P_All);
    P_Top = CatFormPanel(this, "P_Top", P_Right);
    P_Top->SetHeight(180);
    P_Top->SetVisible(false);
    P_Bottom = CatFormPanel(this, "P_Bottom", P_Right);
    // The vertical bar is made first, so cxS_Top is the last part to be set. Resize and
    // ApplyDisplayMode test it and do nothing until the whole split exists.
    for (const bool vertical : {true, false}) {
        auto* bar = new TCatFormSplitter(this, vertical);
        bar->SetName(vertical ? "cxS_Left" : "cxS_Top");
        bar->SetParent(vertical ? P_All : P_Right);
        bar->ResizeControl = vertical ? P_Left : P_Top;
        bar->OnCanResize = [this, vertical](int Size) { return vertical ? CanResizeLeft(Size) : CanResizeTop(Size); };
        // Dragging, opening and closing all arrive here, closing with size 0. The panel takes the
        // size, and Resize then trims it to the room available and moves the bar.
        bar->OnMoved = [this, vertical](int Size) {
            if (vertical)
                P_Left->SetWidth(Size);
            else
                P_Top->SetHeight(Size);
            Resize();
        };
        (vertical ? cxS_Left : cxS_Top) = bar;
    }
    // The bars need P_Left as their parent, and SetDisplayMode below updates the mode buttons, so
    // the bars are made between the two.
    CreateBars();
    // The base constructor has already made this call, but at that time it reached the base
    // version, since the split part of the object did not exist yet.
    ApplyListWidth();

    auto* tree = dynamic_cast<TCatDlgTreeList*>(CatDlg);
    const TCatFormDisplayMode def = tree ? tree->DefaultCatFormDisplayMode : cfdm_ListLeft;
    const std::string key = SettingsKey();
    if (CatDlg && HasCatOption(CatDlg->GetOptions(), voDontChangeFormDisplayMode)) {
        // SetDisplayMode refuses any change while the mode is fixed, so the flag is lifted for the
        // one call that applies the dialog's default.
        FixedDisplayMode = false;
        SetDisplayMode(def);
        FixedDisplayMode = true;
    } else {
        const int32_t stored = SettingsReadInteger(key, "CatFormDisplayMode", 1, def);
        // A stored number outside the three modes, such as 7, is replaced by the default. It must
        // not get through, because the mode is used as an index into the button tables.
        SetDisplayMode(stored >= cfdm_ListLeft && stored <= cfdm_ListAll ? static_cast<TCatFormDisplayMode>(stored)
                                                                          : def);
    }
    const bool leftOpened = SettingsReadBool(key, "LeftListVisible", 1, true);
    // The sizes are restored before the splitter may be closed. CloseSplitter keeps the current
    // width as the one to reopen with and then sets the panel to 0, so closing first would lose
    // the stored width.
    P_Left->SetWidth(SettingsReadInteger(key, "LeftListWidth", 1, P_Left->GetWidth()));
    P_Top->SetHeight(SettingsReadInteger(key, "LeftListHeight", 1, P_Top->GetHeight()));
    cxS_Left->PositionAfterOpen = P_Left->GetWidth();
    cxS_Top->PositionAfterOpen = P_Top->GetHeight();
    if (!leftOpened) cxS_Left->CloseSplitter();
    // Zero stands for "no monitor seen yet". With monitors 1920 and 1024 wide the result is 1024,
    // which is under the limit, so the list may shrink to 120 even if the dialog's own list width
    // had set a larger minimum.
    int narrowest = 0;
    for (int i = 0; Screen && i < Screen->MonitorCount(); ++i) {
        const int w = Screen->Monitors(i)->Width();
        narrowest = narrowest == 0 ? w : std::min(narrowest, w);
    }
    if (narrowest > 0 && narrowest < kCatFormNarrowMonitor) LeftMinSize = 120;
    // Repeated here because SetDisplayMode returns early when the wanted mode is already the
    // current one, and the buttons, groups and panels would then never have been set up.
    UpdateListPosButton();
    UpdateBarGroups();
    ApplyDisplayMode();
}

TF_CustomCatSplitForm::~TF_CustomCatSplitForm()
{
    Destroying();
    const std::string key = SettingsKey();
    SettingsWriteInteger(FDisplayMode, key, "CatFormDisplayMode", 1);
    // A closed panel has size 0, and storing that would leave nothing to reopen. The remembered
    // size is used instead: a list closed at 240 is stored as closed with width 240.
    if (P_Left->GetWidth() > 0) cxS_Left->PositionAfterOpen = P_Left->GetWidth();
    if (P_Top->GetHeight() > 0) cxS_Top->PositionAfterOpen = P_Top->GetHeight();
    SettingsWriteBool(cxS_Left->GetOpened(), key, "LeftListVisible", 1);
    SettingsWriteInteger(cxS_Left->PositionAfterOpen, key, "LeftListWidth", 1);
    SettingsWriteInteger(cxS_Top->PositionAfterOpen, key, "LeftListHeight", 1);
}

// The list layout is saved under the old mode and loaded under the new one, so FDisplayMode must
// change between the two calls. A fixed mode or the same mode ends the method at once.
void TF_CustomCatSplitForm::SetDisplayMode(TCatFormDisplayMode Mode)
{
    if (FixedDisplayMode || Mode == FDisplayMode) return;
    SaveListLayout();
    FDisplayMode = Mode;
    if (M_ListPos) UpdateListPosButton();
    UpdateBarGroups();
    LoadListLayout();
    ApplyDisplayMode();
    UpdateCommands();
}

// The list sits in P_Left in the left mode and in P_Top in the other two. The details are hidden
// only in the list-only mode, and the horizontal bar shows only when list and details are stacked.
void TF_CustomCatSplitForm::ApplyDisplayMode()
{
    if (!cxS_Top) return;
    const bool left = FDisplayMode == cfdm_ListLeft;
    P_Left->SetVisible(left);
    cxS_Left->SetVisible(left);
    P_Top->SetVisible(!left);
    P_Bottom->SetVisible(FDisplayMode != cfdm_ListAll);
    cxS_Top->SetVisible(FDisplayMode == cfdm_ListTop);
    if (dxBarDockControl2) dxBarDockControl2->SetParent(ListPanel());
    // The least window size depends on which panels are visible, so it follows the visibility
    // changes and comes before the layout.
    UpdateConstraints();
    Resize();
    PlaceList(ListPanel());
    if (FixedDisplayMode) UpdateCommands();
}

// The dialog's width widens the list but does not narrow it, and it becomes the minimum. From 220,
// a wish of 300 gives width 300 and minimum 300, while 150 leaves 220 with minimum 150. Zero or
// less changes nothing.
void TF_CustomCatSplitForm::ApplyListWidth()
{
    if (!P_Left || !GetCurrentCatDlg() || GetCurrentCatDlg()->ItemsListBoxWidth <= 0) return;
    P_Left->SetWidth(std::max(P_Left->GetWidth(), GetCurrentCatDlg()->ItemsListBoxWidth));
    LeftMinSize = GetCurrentCatDlg()->ItemsListBoxWidth;
}

// The details must keep more than their minimum. If P_All were 640 wide, the splitter 6 and the
// minimum 300, a drag to 333 would pass and 334 would be refused.
bool TF_CustomCatSplitForm::CanResizeLeft(int NewSize) const
{
    return NewSize >= LeftMinSize && P_All->GetWidth() - NewSize - SplitterSize > MinDetailWidth;
}

bool TF_CustomCatSplitForm::CanResizeTop(int NewSize) const
{
    return NewSize >= TopMinSize && P_All->GetHeight() - NewSize - SplitterSize > MinDetailHeight;
}

void TF_CustomCatSplitForm::UpdateCommands()
{
    // The base version sets act_ItemInfo from the focused object, so it has to run before the
    // override below.
    TF_CustomCatForm::UpdateCommands();
    // The details area shows the characteristics beside the list in the other modes.
    if (FDisplayMode != cfdm_ListAll) act_ItemInfo->Enabled = false;
}

// Child minimums are collected first, because they can raise the detail sizes used below. The base
// then sizes P_All, from which the panels are measured, and the menu panel is placed last, inside
// the finished list panel.
void TF_CustomCatSplitForm::Resize()
{
    CollectChildConstraints();
    TF_CustomCatForm::Resize();
    if (!cxS_Top) return;
    const int w = P_All->GetWidth(), h = P_All->GetHeight();
    if (FDisplayMode == cfdm_ListLeft) {
        // The list gives way before the details do: its width is cut so that the splitter and the
        // minimum detail width still fit, down to 0. The cut width is written back to the panel,
        // so it is also the starting point of the next layout.
        const int leftWidth = std::max(std::min(P_Left->GetWidth(), w - SplitterSize - MinDetailWidth), 0);
        P_Left->SetBounds(0, 0, leftWidth, h);
        cxS_Left->SetBounds(leftWidth, 0, SplitterSize, h);
        P_Right->SetBounds(leftWidth + SplitterSize, 0, std::max(w - leftWidth - SplitterSize, 0), h);
        P_Bottom->SetBounds(0, 0, P_Right->GetWidth(), h);
    } else if (!P_Bottom->GetVisible()) {
        P_Right->SetBounds(0, 0, w, h);
        P_Top->SetBounds(0, 0, w, h);
    } else {
        P_Right->SetBounds(0, 0, w, h);
        int topHeight = std::min(P_Top->GetHeight(), h - SplitterSize - MinDetailHeight);
        // The floor holds only while the splitter is open, or a closed list would spring back. The
        // inner minimum keeps it from exceeding the cap: with h = 220, a splitter of 6 and details
        // of 150 the cap is 64, and a TopMinSize of 100 is lowered to 64.
        if (cxS_Top->GetOpened()) topHeight = std::max(topHeight, std::min(TopMinSize, h - SplitterSize - MinDetailHeight));
        topHeight = std::max(topHeight, 0);
        P_Top->SetBounds(0, 0, w, topHeight);
        cxS_Top->SetBounds(0, topHeight, w, SplitterSize);
        P_Bottom->SetBounds(0, topHeight + SplitterSize, w, std::max(h - topHeight - SplitterSize, 0));
    }
    if (dxBarDockControl2) dxBarDockControl2->SetBounds(0, 0, ListPanel()->ClientWidth(), dxBarDockControl2->GetHeight());
    PlaceList(ListPanel());
}

// The catalog forms' bars: the bar groups shown by mode and options, the split form's display-mode
// buttons and the "Menu" bar that moves with the list; the least window size the visible parts
// need; and the item an error-list entry names.


namespace {

TdxBarGroup* CatBarGroup(TComponent* Owner, const char* Name)
{
    auto* g = new TdxBarGroup(Owner);
    g->SetName(Name);
    return g;
}

// Visibility is set on the links, so an item vanishes from every bar that holds it. Links added
// later are not touched, and for an item in two groups the last call decides.
void CatBarGroupShow(TdxBarGroup* Group, bool Visible)
{
    for (TdxBarItem* item : Group->Items)
        for (TdxBarItemLink* link : item->Links()) link->SetVisible(Visible);
}

// The position of a row in the table is the numeric value of its display mode. CreateBars turns
// row numbers into modes and UpdateListPosButton turns modes into rows, so a reordering must be
// made in the enumeration as well.
struct TCatListModeButton {
    const char* Name;
    const char* Caption;
    const char* Hint;
    const char* Glyph;
};

// In the order of the display modes.
const TCatListModeButton kCatListModeButtons[] = {
    {"M_ListLeft", "Список слева",
     "Список элементов слева| Переключает в режим отображения списка элементов в левой части окна.", "gl_ListLeft"},
    {"M_ListTop", "Список вверху", "Список вверху", "gl_ListTop"},
    {"M_ListAll", "Только список", "Только список|Переключает в режим отображения только списка элементов.",
     "gl_ListAll"},
};

// The bitmap is copied into the button. If no glyph of that name exists, the button keeps the one
// it had.
void CatSetButtonGlyph(TdxBarButton* Button, const char* Glyph)
{
    if (const TBitmap* g = GlyphsResGlyph(Glyph)) Button->GetGlyph()->Assign(*g);
}

} // namespace

// ------------------------------------------------------------------------ TF_CustomCatForm

void TF_CustomCatForm::ShowObject(TObject* Object)
{
    // An object of another type, or null, clears ErrorItem, and ShowSelSymbolItem then goes by the
    // symbol again.
    ErrorItem = dynamic_cast<TErrorItem*>(Object);
    if (Activated) ShowSelSymbolItem();
}

void TF_CustomCatForm::UpdateBarGroups()
{
    if (!Cat || !dxBarManager) return;
    const TCatDisplayMode mode = Cat->DisplayMode;
    // Selecting only shows the select group, viewing only the view group. Editing shows view and
    // edit, and editing with selecting shows all three.
    CatBarGroupShow(G_OnlySelectMode, mode == cdmSelectItem || mode == cdmEditandSelectItems);
    CatBarGroupShow(G_OnlyViewMode, mode != cdmSelectItem);
    CatBarGroupShow(G_OnlyEditMode, mode == cdmEditItems || mode == cdmEditandSelectItems);
    TCatDlg* dlg = Cat->GetCurrentDialog();
    const TCatDisplayOptions options = dlg ? dlg->GetOptions() : 0;
    const bool canOpen = static_cast<bool>(Cat->OnLoadItems), canSave = static_cast<bool>(Cat->OnStoreItems);
    // Opening and saving need a handler on the catalog, and a dialog can still switch them off by
    // its options. The three groups below are shown only when a dialog asks for them.
    CatBarGroupShow(G_OnlyOpenVisible, canOpen && (!dlg || HasCatOption(options, voOpenBtn)));
    CatBarGroupShow(G_OnlySaveVisible, canSave && (!dlg || HasCatOption(options, voSaveBtn)));
    CatBarGroupShow(G_OnlyFormatVisible, dlg && HasCatOption(options, voFormatBtn));
    CatBarGroupShow(G_OnlySortVisible, dlg && HasCatOption(options, voSortBtn));
    CatBarGroupShow(G_OnlyProdVisible, dlg && HasCatOption(options, voInfoProdBtn));
}

// ------------------------------------------------------------------------ TF_CustomCatSplitForm

void TF_CustomCatSplitForm::CreateBars()
{
    P_MenuDown = new TPanel(this);
    P_MenuDown->SetName("P_MenuDown");
    P_MenuDown->SetCaption("");
    P_MenuDown->SetParent(P_Left);
    dxBarManagerBar1 = dxBarManager->AddBar("Menu");
    dxBarManagerBar1->Caption = "Menu";
    dxBarManagerBar2 = dxBarManager->AddBar("Options");
    dxBarManagerBar2->Caption = "Options";

    G_DisplayMode = CatBarGroup(this, "G_DisplayMode");
    PM_ListPos = new TdxBarPopupMenu(this, dxBarManager);
    PM_ListPos->SetName("PM_ListPos");
    // This array follows the same order as kCatListModeButtons, so index i means one mode in the
    // table, in this array and in the click handler.
    TdxBarButton** modes[] = {&M_ListLeft, &M_ListTop, &M_ListAll};
    for (int i = 0; i < 3; ++i) {
        const TCatListModeButton& b = kCatListModeButtons[i];
        auto* m = new TdxBarButton(this, dxBarManager);
        m->SetName(b.Name);
        m->Caption = b.Caption;
        m->Hint = b.Hint;
        m->SetButtonStyle(bsChecked);
        m->GroupIndex = 1;
        CatSetButtonGlyph(m, b.Glyph);
        m->OnClick = [this, i](TObject*) { SetDisplayMode(static_cast<TCatFormDisplayMode>(i)); };
        PM_ListPos->ItemLinks()->Add()->SetItem(m);
        G_DisplayMode->Items.push_back(m);
        *modes[i] = m;
    }
    M_ListPos = new TdxBarButton(this, dxBarManager);
    M_ListPos->SetName("M_ListPos");
    M_ListPos->SetButtonStyle(bsDropDown);
    M_ListPos->DropDownMenu = PM_ListPos;
    // A click on the button itself steps through the modes in a circle: 0, 1, 2 and back to 0. The
    // drop-down menu picks one directly.
    M_ListPos->OnClick = [this](TObject*) {
        SetDisplayMode(static_cast<TCatFormDisplayMode>((GetDisplayMode() + 1) % 3));
    };
    // The button belongs to the mode group too, so UpdateBarGroups hides it together with the menu
    // entries when the mode is fixed.
    G_DisplayMode->Items.push_back(M_ListPos);
    dxBarManagerBar2->ItemLinks()->Add()->SetItem(M_ListPos);
    for (TdxBarItem* m : {M_CatItemProducerInfo, M_Select}) dxBarManagerBar1->ItemLinks()->Add()->SetItem(m);

    // Both docks start under P_Left. ApplyDisplayMode and PlaceList move them to the panel that
    // holds the list in the current mode.
    dxBarDockControl1 = dxBarManagerBar1->CreateControl(P_MenuDown);
    dxBarDockControl2 = dxBarManagerBar2->CreateControl(P_Left);
}

TPanel* TF_CustomCatSplitForm::ListPanel() const { return FDisplayMode == cfdm_ListLeft ? P_Left : P_Top; }

// The button announces the mode a click would lead to, while the menu marks the present one. With
// the list on the left it shows the texts of M_ListTop, and M_ListLeft is pressed in the menu.
void TF_CustomCatSplitForm::UpdateListPosButton()
{
    const TCatFormDisplayMode next = static_cast<TCatFormDisplayMode>((FDisplayMode + 1) % 3);
    const TCatListModeButton& b = kCatListModeButtons[next];
    M_ListPos->Caption = b.Caption;
    M_ListPos->Hint = b.Hint;
    CatSetButtonGlyph(M_ListPos, b.Glyph);
    TdxBarButton* modes[] = {M_ListLeft, M_ListTop, M_ListAll};
    modes[FDisplayMode]->SetDown(true);
    M_ListPos->Update();
}

void TF_CustomCatSplitForm::UpdateBarGroups()
{
    TF_CustomCatForm::UpdateBarGroups();
    // The mode group is made in CreateBars; before that only the base part of the update can be
    // done.
    if (!G_DisplayMode) return;
    CatBarGroupShow(G_DisplayMode, !FixedDisplayMode);
    CatBarGroupShow(G_OnlyListLeft, FDisplayMode == cfdm_ListLeft);
    CatBarGroupShow(G_OnlyListTop, FDisplayMode == cfdm_ListTop);
    CatBarGroupShow(G_OnlyListAll, FDisplayMode == cfdm_ListAll);
    CatBarGroupShow(G_HideOnListAll, FDisplayMode != cfdm_ListAll);
    // Beside a narrow left list the buttons show their glyphs only.
    for (TdxBarItem* item : G_HideCaptionOnListLeft->Items)
        for (TdxBarItemLink* link : item->Links())
            link->SetUserPaintStyle(FDisplayMode == cfdm_ListLeft ? bpsStandard : bpsCaptionGlyph);
}

void TF_CustomCatSplitForm::PlaceList(TPanel* Panel)
{
    if (!P_MenuDown || !P_MenuDown->GetVisible()) return;
    P_MenuDown->SetParent(Panel);
    // The bar wraps into rows of the panel's width first; the panel then takes their height.
    P_MenuDown->SetWidth(Panel->ClientWidth());
    if (dxBarManagerBar1) dxBarManagerBar1->RebuildControl();
    const int h = dxBarDockControl1 ? std::max(dxBarDockControl1->GetHeight(), 1) : 26;
    // The menu panel stands 2 pixels above the reserved strip at the bottom. In a panel 400 high
    // with no reserve and a bar 26 high its top is 372, and a panel too low for it gives 0.
    P_MenuDown->SetBounds(0, std::max(Panel->ClientHeight() - ListBottomReserve - 2 - h, 0), Panel->ClientWidth(), h);
    if (dxBarDockControl1) dxBarDockControl1->SetBounds(0, 0, Panel->ClientWidth(), h);
}

// Minimum sizes of forms embedded in the details are moved into MinDetailWidth and MinDetailHeight
// and zeroed on the forms, so the window enforces them instead of the child. The values only grow,
// and a second pass finds zeros and changes nothing.
void TF_CustomCatSplitForm::CollectChildConstraints()
{
    if (!P_Bottom) return;
    const int width = MinDetailWidth, height = MinDetailHeight;
    for (int i = 0; i < P_Bottom->ControlCount(); ++i) {
        auto* form = dynamic_cast<TCustomForm*>(P_Bottom->Controls(i));
        if (!form) continue;
        TSizeConstraints* c = form->GetConstraints();
        MinDetailWidth = std::max(MinDetailWidth, c->GetMinWidth());
        MinDetailHeight = std::max(MinDetailHeight, c->GetMinHeight());
        c->SetMinWidth(0);
        c->SetMinHeight(0);
    }
    // Calling only on real growth also stops a loop, should the new limits resize the window and
    // bring control back here.
    if (MinDetailWidth != width || MinDetailHeight != height) UpdateConstraints();
}

// Adds up the least client size and then the frame, taken as outer size minus client size. With
// the list on the left, 120 for the list, 6 for the splitter and 300 for the details make 426, and
// borders of 16 give 442.
void TF_CustomCatSplitForm::UpdateConstraints()
{
    if (!P_Bottom) return;
    const int tabs = JwTabControl->GetVisible() ? JwTabControl->GetHeight() + 2 : 2;
    const int borders = GetWidth() - ClientWidth(), caption = GetHeight() - ClientHeight();
    const int left = PAll_Left->GetVisible() ? PAll_Left->GetWidth() : 0;
    int w = 0, h = 0;
    if (FDisplayMode == cfdm_ListLeft) {
        w = left + LeftMinSize + SplitterSize + MinDetailWidth;
        h = tabs + MinDetailHeight + BottomReserve;
    } else {
        w = left + MinDetailWidth;
        // When the list is above the details their heights add up, while the width is that of the
        // details alone. Hidden details add no height.
        h = TopMinSize + SplitterSize + (P_Bottom->GetVisible() ? MinDetailHeight : 0) + tabs + BottomReserve;
    }
    GetConstraints()->SetMinWidth(w + borders);
    GetConstraints()->SetMinHeight(h + caption);
    TF_CustomCatForm::UpdateConstraints();
}

// ------------------------------------------------------------------------ TCatFormSplitter

TCatFormSplitter::TCatFormSplitter(TComponent* AOwner, bool AVertical) : TCustomControl(AOwner), Vertical(AVertical)
{
    // A vertical bar is dragged sideways, so it gets the horizontal split cursor.
    SetCursor(AVertical ? crHSplit : crVSplit);
}

void TCatFormSplitter::OpenSplitter()
{
    if (FOpened) return;
    // The flag changes before OnMoved, because the handler lays the form out again and that layout
    // asks GetOpened.
    FOpened = true;
    if (OnMoved) OnMoved(PositionAfterOpen);
}

// The current size is remembered for OpenSplitter before OnMoved(0) collapses the panel. A size of
// 0 is not taken over, so the last useful one survives, and a drag in progress ends here.
void TCatFormSplitter::CloseSplitter()
{
    if (!FOpened) return;
    FDragging = false;
    if (ResizeControl) {
        const int size = Vertical ? ResizeControl->GetWidth() : ResizeControl->GetHeight();
        if (size > 0) PositionAfterOpen = size;
    }
    FOpened = false;
    if (OnMoved) OnMoved(0);
}

void TCatFormSplitter::DblClick()
{
    TCustomControl::DblClick();
    if (FOpened)
        CloseSplitter();
    else
        OpenSplitter();
}

void TCatFormSplitter::Paint()
{
    TCanvas& c = *Canvas();
    c.Brush->SetColor(clBtnFace);
    c.FillRect(GetClientRect());
}

void TCatFormSplitter::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    TCustomControl::MouseDown(Button, Shift, X, Y);
    // A closed splitter only opens (by a double click).
    if (Button != mbLeft || !ResizeControl || !FOpened) return;
    // Screen coordinates are used because the bar itself moves during the drag, which would shift
    // positions measured from its own corner.
    const TPoint p = ClientToScreen({X, Y});
    FDragging = true;
    FStart = Vertical ? p.X : p.Y;
    FStartSize = Vertical ? ResizeControl->GetWidth() : ResizeControl->GetHeight();
}

void TCatFormSplitter::MouseMove(TShiftState Shift, int X, int Y)
{
    TCustomControl::MouseMove(Shift, X, Y);
    if (!FDragging || !ResizeControl) return;
    const TPoint p = ClientToScreen({X, Y});
    // The size is worked out from the start of the drag, so errors do not add up: 220 at the
    // start, pressed at 500 and now at 530, gives 250. A refused size is skipped, and the bar
    // waits at the last accepted one.
    const int size = FStartSize + (Vertical ? p.X : p.Y) - FStart;
    const int current = Vertical ? ResizeControl->GetWidth() : ResizeControl->GetHeight();
    if (size == current || size < MinSize) return;
    if (OnCanResize && !OnCanResize(size)) return;
    if (OnMoved) OnMoved(size);
}

void TCatFormSplitter::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    TCustomControl::MouseUp(Button, Shift, X, Y);
    if (Button == mbLeft) FDragging = false;
}
