/*
 * Runs a two-list picker: catalog rows narrowed by producer and type on the left, the chosen rows
 * on the right. The constructor builds and wires the controls, and the first activation loads the
 * lists from the manager dialog. Buttons, double clicks, drops and keys lead to the same actions,
 * which change only the right list. CurrentItem, set from the clicked or entered list, feeds the
 * info commands and the producer warning, while ActiveList decides which row Select reports. The
 * dialog's own list is rewritten only by StoreResult, on OK or Select, so Cancel leaves it as it
 * was.
 */
#include "catalog/FCatManager.h"

#include <algorithm>

#include "catalog/CatItemPages.h"
#include "datafw/CatItems.h"
#include "catalog/CatListBoxes.h"
#include "datafw/CatManagerDlg.h"
#include "catalog/DMCatProducers.h"
#include "foundation/MsgBox.h"
#include "foundation/Settings.h"
#include "catalog/CatPictureWnd.h"
#include "platform/gui/ActnList.h"
#include "platform/gui/Buttons.h"
#include "platform/gui/DragDrop.h"
#include "platform/gui/Edits.h"
#include "platform/gui/Messages.h"
#include "platform/gui/StdCtrls.h"
#include "platform/rtl/StrTables.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/SysUtils.h"

namespace {

TLabel* CatManagerLabel(TF_CatManager* Form, const char* Name, const char* Caption, int Left, int Top, int Width)
{
    auto* l = NewItemFormControl<TLabel>(Form, Name, Left, Top, Width, 16);
    l->SetCaption(Caption);
    return l;
}

// Left stays 0 here because Resize gives each of these buttons its real column.
TButton* CatManagerButton(TF_CatManager* Form, const char* Name, const char* Caption, int Top)
{
    auto* b = NewItemFormControl<TButton>(Form, Name, 0, Top, 90, 25);
    b->SetCaption(Caption);
    return b;
}

TAction* CatManagerAction(TF_CatManager* Form, const char* Name, const char* Caption, const char* Hint)
{
    auto* a = new TAction(Form);
    a->SetName(Name);
    a->Caption = Caption;
    a->Hint = Hint;
    return a;
}

// The row of the list that its own selection marks current: the item index, else the first
// selected row; -1 without rows.
int CatManagerCurrentRow(TCatListBox* List)
{
    if (List->Count() == 0) return -1;
    const int index = List->GetItemIndex();
    if (index >= 0 && index < List->Count()) return index;
    // An index of -1 or one past the last row also gives -1, even when the list has rows, so
    // callers test for >= 0 before reading the row.
    return -1;
}

}  // namespace

TF_CatManager::TF_CatManager(TComponent* AOwner, TCatManagerDlg* AManagerDlg)
    : TCustomCatDlgForm(AOwner), ManagerDlg(AManagerDlg)
{
    SetName("F_CatManager");
    HelpContext = 62150;
    SetBorderIcons(biSystemMenu);
    SetPosition(poScreenCenter);
    KeyPreview = true;
    Dialog = ManagerDlg;
    SetBounds(0, 0, 720, 470);

    L_Source = CatManagerLabel(this, "L_Source", "Доступные элементы", 4, 4, 150);
    L_AvEl = CatManagerLabel(this, "L_AvEl", "", 160, 4, 60);
    LB_Source = NewItemFormControl<TCatListBox>(this, "LB_Source", 4, 22, 220, 300);
    LB_Source->SetMultiSelect(true);
    LB_Source->Hint = "|Список с символами доступных элементов";
    L_Dest = CatManagerLabel(this, "L_Dest", "Выбранные элементы", 324, 4, 150);
    L_SelEl = CatManagerLabel(this, "L_SelEl", "", 480, 4, 70);
    LB_Dest = NewItemFormControl<TCatListBox>(this, "LB_Dest", 324, 22, 220, 300);
    LB_Dest->SetMultiSelect(true);
    // FormActivate switches the sorting off while it loads the rows and then restores this
    // setting.
    LB_Dest->Items->SetSorted(true);
    LB_Dest->SetStyle(lbOwnerDrawFixed);
    LB_Dest->Hint = "|Список с символами выбранных элементов.";

    L_SelProd = CatManagerLabel(this, "L_SelProd", "Выбор &производителя:", 4, 330, 220);
    CB_Producers = NewItemFormControl<TProdComboBox>(this, "CB_Producers", 4, 346, 196, 21);
    CB_Producers->Hint = "|Выберите производителя оборудования, отображаемого в списке слева.";
    Sbtn_AllProd = NewItemFormControl<TSpeedButton>(this, "Sbtn_AllProd", 202, 346, 22, 21);
    Sbtn_AllProd->Hint = "Все";
    L_SelTyp = CatManagerLabel(this, "L_SelTyp", "&Тип оборудования:", 4, 372, 220);
    CB_Typ = NewItemFormControl<TTypesComboBox>(this, "CB_Typ", 4, 388, 196, 21);
    CB_Typ->Hint = "|Выберите тип оборудования, отображаемого в списке слева.";
    Sbtn_AllTypes = NewItemFormControl<TSpeedButton>(this, "Sbtn_AllTypes", 202, 388, 22, 21);
    Sbtn_AllTypes->Hint = "Все";

    Label1 = CatManagerLabel(this, "Label1", "Описание:", 324, 330, 100);
    Mem_Opis = NewItemFormControl<TMemo>(this, "Mem_Opis", 324, 346, 220, 40);
    Mem_Opis->SetReadOnly(true);
    Mem_Opis->Hint = "|Описание выбранного элемента.";
    Mem_AddDescription = NewItemFormControl<TMemo>(this, "Mem_AddDescription", 324, 388, 220, 30);
    Mem_AddDescription->SetReadOnly(true);
    Mem_AddDescription->Hint = Mem_Opis->Hint;
    Mem_AddDescription->SetVisible(false);
    L_Producer = CatManagerLabel(this, "L_Producer", "Производитель:", 324, 424, 90);
    ED_Producer = NewItemFormControl<TEdit>(this, "ED_Producer", 416, 420, 104, 21);
    ED_Producer->SetReadOnly(true);
    ED_Producer->Hint = "Поле редактирования, предназначенное для символа производителя.";
    SB_ProdInfo = NewItemFormControl<TSpeedButton>(this, "SB_ProdInfo", 522, 420, 22, 21);
    L_NotUpdated = CatManagerLabel(this, "L_NotUpdated", "необновленный", 324, 446, 100);
    L_NotUpdated->Hint = "!C255¤!B!P12¤Продукция данного производителя давно не обновлялась!p!b";
    L_NotUpdated->SetVisible(false);
    Sbtn_NotUpdated = NewItemFormControl<TSpeedButton>(this, "Sbtn_NotUpdated", 430, 444, 114, 21);
    Sbtn_NotUpdated->SetCaption("Информация о производителе ...");
    Sbtn_NotUpdated->Hint = "Информация о производителе.";
    Sbtn_NotUpdated->SetVisible(false);
    PicWnd = NewItemFormControl<TCatPictureWnd>(this, "PicWnd", 552, 330, 160, 110);
    PicWnd->SetVisible(false);

    Btn_Copy = CatManagerButton(this, "Btn_Copy", "&Коп...", 60);
    Btn_Del = CatManagerButton(this, "Btn_Del", "&Удалить", 90);
    Btn_Info = CatManagerButton(this, "Btn_Info", "&Характер...", 130);
    Btn_Open = CatManagerButton(this, "Btn_Open", "Открыть", 170);
    Btn_Open->Hint = "|Открывается новый файл.";
    Btn_Select = CatManagerButton(this, "Btn_Select", "&Выбрать", 22);
    Btn_OK = CatManagerButton(this, "Btn_OK", "OK", 22);
    Btn_Cancel = CatManagerButton(this, "Btn_Cancel", "Отмена", 52);
    Btn_Help = CatManagerButton(this, "Btn_Help", "&Справка", 82);

    act_Copy = CatManagerAction(this, "act_Copy", "&Копировать", "Копирует выделенные символы из левого списка в правый.");
    act_Delete = CatManagerAction(this, "act_Delete", "&Удалить", "Удаляет выделенные символы из правого списка.");
    act_Info = CatManagerAction(this, "act_Info", "&Характеристика ...",
                                "Отображает характеристику элемента, указанного в левом или правом списке.");
    act_ProdInfo = CatManagerAction(this, "act_ProdInfo", "Информация о производителе ...", "Информация о производителе.");
    act_SelectAll = CatManagerAction(this, "act_SelectAll", "Выделить все", "");
    act_Select = CatManagerAction(this, "act_Select", "&Выбрать", "Выбирает элемент, выделенный в списке.");
    act_Copy->OnExecute = [this](TObject*) { Copy(); };
    act_Delete->OnExecute = [this](TObject*) { Delete(); };
    act_Info->OnExecute = [this](TObject*) {
        if (CurrentItem) CurrentItem->ShowInfo(this);
    };
    act_ProdInfo->OnExecute = [this](TObject*) { ProdInfo(); };
    // Select all works on the chosen list whichever list has the focus; UpdateState then enables
    // Delete for the new selection.
    act_SelectAll->OnExecute = [this](TObject*) {
        LB_Dest->SelectAll();
        UpdateState();
    };
    act_Select->OnExecute = [this](TObject*) { Select(); };

    // Both lists write to the same description memo and producer edit, so these show the item of
    // the list that changed last.
    LB_Source->SetMemoOpis(Mem_Opis);
    LB_Source->SetEditProducer(ED_Producer);
    LB_Dest->SetMemoOpis(Mem_Opis);
    LB_Dest->SetEditProducer(ED_Producer);
    // The producer and type filters act on the available list only; rows already chosen stay
    // whatever the filter.
    CB_Producers->SetCatListBox(LB_Source);
    CB_Producers->SetAllItemsControl(Sbtn_AllProd);
    CB_Typ->SetCatListBox(LB_Source);
    CB_Typ->SetProdComboBox(CB_Producers);
    CB_Typ->SetAllItemsControl(Sbtn_AllTypes);

    LB_Source->OnClick = [this](TObject*) { LB_SourceClick(); };
    // A refill can remove the row behind CurrentItem, so the count is renewed and the current item
    // is looked up again from the list as it is now.
    LB_Source->OnListUpdateEnd = [this](TObject*) {
        L_AvEl->SetCaption(std::to_string(LB_Source->Count()));
        LB_SourceClick();
    };
    LB_Dest->OnClick = [this](TObject*) { LB_DestClick(); };
    LB_Source->OnChangeItem = [this](TObject*, TCatItem* Item) { LB_SourceChangeItem(Item); };
    LB_Dest->OnChangeItem = [this](TObject*, TCatItem* Item) { LB_SourceChangeItem(Item); };
    LB_Source->OnEnter = [this](TObject*) { ListEnter(LB_Source); };
    LB_Dest->OnEnter = [this](TObject*) { ListEnter(LB_Dest); };
    // Going through the button keeps one path: its click calls RunAction, which refreshes the
    // action states before executing.
    LB_Source->OnDblClick = [this](TObject*) { Btn_Copy->Click(); };
    LB_Dest->OnDblClick = [this](TObject*) { Btn_Del->Click(); };
    // A drop on the chosen list copies, a drop back on the available list deletes.
    SourceDrag = new TDragDropLink(LB_Source);
    DestDrag = new TDragDropLink(LB_Dest);
    for (TDragDropLink* link : {SourceDrag, DestDrag}) {
        link->DragMode = dmAutomatic;
        TCatListBox* other = link == SourceDrag ? LB_Dest : LB_Source;
        // Each list accepts only drags that start in the opposite one, so a row dropped on its own
        // list does nothing. The opposite list is captured by value because the loop variable ends
        // with each pass.
        link->OnDragOver = [other](TObject*, TObject* Source, int, int, TDragState State, bool& Accept) {
            Accept = State != dsDragLeave && Source == other;
        };
    }
    DestDrag->OnDragDrop = [this](TObject*, TObject*, int, int) { Btn_Copy->Click(); };
    SourceDrag->OnDragDrop = [this](TObject*, TObject*, int, int) { Btn_Del->Click(); };
    Btn_Copy->OnClick = [this](TObject*) { RunAction(act_Copy); };
    Btn_Del->OnClick = [this](TObject*) { RunAction(act_Delete); };
    Btn_Info->OnClick = [this](TObject*) { RunAction(act_Info); };
    Btn_Select->OnClick = [this](TObject*) { RunAction(act_Select); };
    Btn_Open->OnClick = [this](TObject*) { Btn_OpenClick(); };
    Btn_OK->OnClick = [this](TObject*) { Btn_OKClick(); };
    Btn_Cancel->OnClick = [this](TObject*) { SetModalResult(mrCancel); };
    Btn_Help->OnClick = [this](TObject*) {
        if (Application) Application->HelpContext(HelpContext);
    };
    SB_ProdInfo->OnClick = [this](TObject*) { ProdInfo(); };
    ED_Producer->OnChange = [this](TObject*) { ED_ProducerChange(); };
    Sbtn_NotUpdated->OnClick = [](TObject*) { ShowInfo(TDM_CatProducers::GetNotUpdatedNotice()); };
    // The stored position may change the width, so Resize comes after it and places the buttons
    // for the final size.
    if (ManagerDlg && ManagerDlg->StoreSize) RestoreFormPosition(this, 1);
    Resize();
}

// Called here so that the destroying state is set while this class's members still exist; the base
// destructors run afterwards.
TF_CatManager::~TF_CatManager() { Destroying(); }

// The position is saved on each close, whether confirmed or cancelled, but only when the dialog
// asks for it.
void TF_CatManager::DoClose(TCloseAction& Action)
{
    TCustomCatDlgForm::DoClose(Action);
    if (ManagerDlg && ManagerDlg->StoreSize) SaveFormPosition(this, 1);
}

// A form can be activated many times while it is open. The flag lets only the first activation
// load the lists, since loading clears the chosen rows and would drop the user's changes. It is
// set before the call so that an activation raised during loading does not start a second load.
void TF_CatManager::Activate()
{
    TCustomCatDlgForm::Activate();
    if (FActivated) return;
    FActivated = true;
    FormActivate();
}

void TF_CatManager::FormActivate()
{
    LB_Dest->Clear();
    const bool sorted = LB_Dest->Items->GetSorted();
    // Rows go in with sorting off, in the dialog's order, and the former setting is put back after
    // the last one.
    LB_Dest->Items->SetSorted(false);
    if (ManagerDlg) {
        TStringList& chosen = ManagerDlg->GetSelected();
        for (int i = 0; i < chosen.Count(); ++i) LB_Dest->Items->AddObject(chosen.Get(i), chosen.Objects(i));
    }
    LB_Dest->Items->SetSorted(sorted);
    CB_Typ->SetTypesSet(ManagerDlg ? ManagerDlg->ItemTypes : nullptr);
    CB_Typ->SetCat(Cat);
    LB_Source->SetCat(Cat);
    // Both filters start at their first row. Setting the index in code does not count as a user's
    // choice, so ApplyFilter is called explicitly; a box that is empty or already at row 0 is left
    // alone.
    for (TProdComboBox* box : {static_cast<TProdComboBox*>(CB_Producers), static_cast<TProdComboBox*>(CB_Typ)})
        if (box->Items->Count() > 0 && box->GetItemIndex() != 0) {
            box->SetItemIndex(0);
            box->ApplyFilter();
        }
    if (LB_Source->Count() > 0 && LB_Source->GetItemIndex() < 0) LB_Source->SetItemIndex(0);
    // The order matters: the available list is entered last and so ends as ActiveList, matching
    // the focus set below.
    ListEnter(LB_Dest);
    ListEnter(LB_Source);
    // Focusing a control that cannot take the focus raises an error, hence the test.
    if (LB_Source->CanFocus()) LB_Source->SetFocus();
    L_AvEl->SetCaption(std::to_string(LB_Source->Count()));
    UpdateState();
}

// A limit of 0 or less means no limit. With a limit of 3, the result is false at two chosen rows
// and true from the third on.
bool TF_CatManager::LimitReached() const
{
    return ManagerDlg && ManagerDlg->SelNoLimit > 0 && LB_Dest->Count() >= ManagerDlg->SelNoLimit;
}

// Call this after any change to the lists, their selection or CurrentItem. Select needs a current
// row in either list, while Copy and Delete need selected rows in their own list. The buttons are
// not tied to the actions, so the enabled states are copied to them at the end.
void TF_CatManager::UpdateState()
{
    act_Select->Enabled = CatManagerCurrentRow(LB_Source) >= 0 || CatManagerCurrentRow(LB_Dest) >= 0;
    act_Copy->Enabled = LB_Source->SelCount() > 0;
    act_Delete->Enabled = LB_Dest->SelCount() > 0;
    act_Info->Enabled = CurrentItem != nullptr;
    // A producer made of blanks only counts as none.
    act_ProdInfo->Enabled = !Trim(ED_Producer->GetText()).empty();
    const std::string count = std::to_string(LB_Dest->Count());
    if (LimitReached()) {
        L_SelEl->SetCaption(count + LoadStr(2915));
        L_SelEl->Font->SetColor(clRed);
    } else {
        L_SelEl->SetCaption(count);
        L_SelEl->Font->SetColor(clBlack);
    }
    Btn_Select->SetEnabled(act_Select->Enabled);
    Btn_Copy->SetEnabled(act_Copy->Enabled);
    Btn_Del->SetEnabled(act_Delete->Enabled);
    Btn_Info->SetEnabled(act_Info->Enabled);
    SB_ProdInfo->SetEnabled(act_ProdInfo->Enabled);
}

// The item is looked up in the catalog by the row's text. Without a catalog or a current row
// CurrentItem becomes null, which disables the info action.
void TF_CatManager::LB_SourceClick()
{
    const int row = CatManagerCurrentRow(LB_Source);
    CurrentItem = Cat && row >= 0 ? Cat->FindByDisplaySymbol(LB_Source->Items->Get(row), true) : nullptr;
    UpdateState();
}

void TF_CatManager::LB_DestClick()
{
    // Pulls the index into range first: with 3 rows, an index of -1 becomes 0 and an index of 3
    // becomes 2. Delete relies on this after it has set the index to -1.
    if (LB_Dest->Count() > 0) {
        if (LB_Dest->GetItemIndex() < 0) LB_Dest->SetItemIndex(0);
        if (LB_Dest->GetItemIndex() >= LB_Dest->Count()) LB_Dest->SetItemIndex(LB_Dest->Count() - 1);
    }
    CurrentItem = LB_Dest->GetCurrentItem();
    UpdateState();
}

// Besides refreshing the selection, this records the list that Select will prefer when it picks
// the row to report.
void TF_CatManager::ListEnter(TCatListBox* List)
{
    if (List == LB_Dest) LB_DestClick();
    List->CheckSelectionChange();
    ActiveList = List;
}

// Serves both lists. A null item leaves the last picture and description on show.
void TF_CatManager::LB_SourceChangeItem(TCatItem* NewCatItem)
{
    if (!NewCatItem) return;
    // The picture is that of the item's block, so it is hidden when there is no block item or the
    // block has no catalog.
    TCatItem* block = NewCatItem->GetBlockItem();
    if (block && block->GetCat()) {
        PicWnd->SetCat(block->GetCat());
        PicWnd->SetSymbol(block->GetDisplaySymbol());
        PicWnd->SetVisible(true);
    } else {
        PicWnd->SetVisible(false);
    }
    const std::string more = NewCatItem->GetAddDescription();
    Mem_AddDescription->SetText(more);
    Mem_AddDescription->SetVisible(!more.empty());
}

void TF_CatManager::ED_ProducerChange()
{
    TCatItem* producer = nullptr;
    // The tests depend on their order: the current item must exist before its producer is read,
    // and the producer record is used only after FindProducer has succeeded and filled it in.
    const bool notUpdated = CurrentItem && DM_CatProducers &&
                            DM_CatProducers->FindProducer(CurrentItem->GetProducer(), producer) && producer &&
                            producer->GetNotUpdated();
    L_NotUpdated->SetVisible(notUpdated);
    Sbtn_NotUpdated->SetVisible(notUpdated);
    ED_Producer->SetColor(notUpdated ? clRed : clWindow);
    UpdateState();
}

void TF_CatManager::ProdInfo()
{
    // The speed button calls this directly, without going through the action, so a missing item
    // has to be tested here.
    if (CurrentItem) CurrentItem->ShowProducerInfo(this);
}

void TF_CatManager::Copy()
{
    for (int i = 0; i < LB_Source->Count(); ++i) {
        if (!LB_Source->GetSelected(i)) continue;
        const std::string text = LB_Source->Items->Get(i);
        // Duplicates are skipped before the limit is tested, so copying a row that is already
        // chosen gives no error even when the list is full.
        if (LB_Dest->FindStringExact(-1, text) >= 0) continue;
        // Tested for each row, so a copy can be partial. With a limit of 3, two rows chosen and
        // three new ones selected, the first is added, the second brings the message and the loop
        // stops. ManagerDlg cannot be null here, as LimitReached is true only with a dialog.
        if (LimitReached()) {
            ShowErrorFmtById(1946, {ManagerDlg->SelNoLimit});
            break;
        }
        LB_Dest->Items->AddObject(text, LB_Source->Items->Objects(i));
    }
    UpdateState();
}

void TF_CatManager::Delete()
{
    int first = -1;
    // Runs backwards so that a deletion does not shift the rows still to be visited; first
    // therefore ends as the lowest deleted row. With rows 0 to 4 and rows 1 and 3 selected, it
    // ends as 1.
    for (int i = LB_Dest->Count() - 1; i >= 0; --i) {
        if (!LB_Dest->GetSelected(i)) continue;
        LB_Dest->Items->Delete(i);
        first = i;
    }
    LB_Dest->DeselectAll();
    if (first >= 0 && LB_Dest->Count() > 0) {
        // The row that moved into the gap becomes current, or the new last row if the end was
        // deleted: removing row 2 of three gives min(2, 1) = 1.
        const int row = std::min(first, LB_Dest->Count() - 1);
        LB_Dest->SetItemIndex(row);
        // In a multi-select list the item index alone does not select a row. Selecting it as well
        // keeps Delete enabled, so repeated presses remove row after row.
        LB_Dest->SetSelected(row, true);
    } else {
        LB_Dest->SetItemIndex(-1);
    }
    LB_DestClick();
    UpdateState();
}

// Replaces the dialog's list with the chosen rows. The objects are looked up anew in the current
// catalog by text, not taken from the list box, and are null when there is no catalog.
void TF_CatManager::StoreResult()
{
    if (!ManagerDlg) return;
    TStringList& chosen = ManagerDlg->GetSelected();
    chosen.Clear();
    for (int i = 0; i < LB_Dest->Count(); ++i) {
        const std::string text = LB_Dest->Items->Get(i);
        chosen.AddObject(text, Cat ? Cat->FindByDisplaySymbol(text, true) : nullptr);
    }
}

void TF_CatManager::Select()
{
    // The selected available rows are copied first, so they become part of the result along with
    // the reported row.
    Btn_Copy->Click();
    TCatListBox* list = nullptr;
    // The list entered last wins if it has a current row, then the chosen list, then the available
    // one. With no current row anywhere the form stays open.
    if (ActiveList && ActiveList->Count() > 0 && CatManagerCurrentRow(ActiveList) >= 0)
        list = ActiveList;
    else if (CatManagerCurrentRow(LB_Dest) >= 0)
        list = LB_Dest;
    else if (CatManagerCurrentRow(LB_Source) >= 0)
        list = LB_Source;
    if (!list) return;
    const int row = CatManagerCurrentRow(list);
    SymbolText = list->Items->Get(row);
    // A row can be current without being selected, in which case the copy above passed it over. It
    // is added here unless it is already chosen or the limit is reached.
    if (list == LB_Source && LB_Dest->FindStringExact(-1, SymbolText) < 0 && !LimitReached())
        LB_Dest->Items->AddObject(SymbolText, LB_Source->Items->Objects(row));
    StoreResult();
    SetModalResult(mrOk);
}

void TF_CatManager::Btn_OKClick()
{
    // Both OK and Select end with mrOk; the empty SymbolText shows that no single row was picked.
    SymbolText.clear();
    StoreResult();
    SetModalResult(mrOk);
}

void TF_CatManager::Btn_OpenClick()
{
    Cat = ManagerDlg ? ManagerDlg->GetCatalog() : nullptr;
    CB_Typ->SetCat(Cat);
}

void TF_CatManager::KeyDown(uint16_t& Key, TShiftState Shift)
{
    TAction* action = nullptr;
    // Shift is compared as a whole, so Ctrl+Shift+C does not match Ctrl+C. KeyPreview brings the
    // keys here before the focused control gets them.
    if (Shift == ssCtrl && Key == 'C') action = act_Copy;
    else if (Shift == 0 && Key == VK_DELETE) action = act_Delete;
    else if (Shift == 0 && Key == VK_F1) action = act_Info;
    else if (Shift == ssCtrl && Key == 'I') action = act_ProdInfo;
    else if (Shift == ssCtrl && Key == 'A') action = act_SelectAll;
    else if (Shift == 0 && Key == VK_RETURN) action = act_Select;
    if (action) {
        // Clearing the key keeps the focused control from handling it as well.
        Key = 0;
        RunAction(action);
        return;
    }
    TCustomCatDlgForm::KeyDown(Key, Shift);
}

void TF_CatManager::RunAction(TAction* Action)
{
    // The actions' states follow the lists as they are now, as the idle update would set them.
    UpdateState();
    Action->Execute();
}

// Btn_Help is the last button the constructor makes, so once it exists the others can be placed
// too.
void TF_CatManager::Resize()
{
    TCustomCatDlgForm::Resize();
    // Sizing the form while its controls are made comes before the buttons exist.
    if (!Btn_Help) return;
    // The 94 is the button width of 90 plus a margin of 4: in a client width of 704 the buttons
    // run from 610 to 700.
    const int buttonsLeft = GetClientRect().Width() - 94;
    for (TButton* b : {Btn_OK, Btn_Cancel, Btn_Help}) b->SetLeft(buttonsLeft);
    Btn_Select->SetLeft(buttonsLeft);
    // Select shares its starting top with OK, so it is moved below Help: 82 + 30 = 112.
    Btn_Select->SetTop(Btn_Help->GetTop() + 30);
    // Centres the 90-wide buttons between the lists: the left one ends at 224, the right one
    // starts at 324, and 229 leaves 5 on each side.
    for (TButton* b : {Btn_Copy, Btn_Del, Btn_Info, Btn_Open}) b->SetLeft(229);
}

// Adds this window to the chain of factories. The earlier factory is captured by value and asked
// for other window kinds, and also for a manager window whose dialog is not a TCatManagerDlg;
// without an earlier factory the result is null. Each call adds another link, so one call is
// enough.
void RegisterCatManagerWindow()
{
    TCatWindowFactory previous = GetCatWindowFactory();
    SetCatWindowFactory([previous](TCatWindowKind Kind, TComponent* Dialog, TComponent* AOwner) -> TCustomCatDlgForm* {
        if (Kind == cwkManager)
            if (auto* dlg = dynamic_cast<TCatManagerDlg*>(Dialog)) return new TF_CatManager(AOwner, dlg);
        return previous ? previous(Kind, Dialog, AOwner) : nullptr;
    });
}
