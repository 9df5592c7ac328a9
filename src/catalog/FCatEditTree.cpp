// The editable catalog tree window and the tree dialog's viewing and editing window.
#include "catalog/CatFormParts.h"
#include "catalog/FCatEditTree.h"

#include <algorithm>
#include <utility>

#include "catalog/CatEditTreeList.h"
#include "catalog/CatItemForm.h"
#include "datafw/CatItems.h"
#include "catalog/CatListBoxes.h"
#include "catalog/IncSearch.h"
#include "controls/JwClipboard.h"
#include "datafw/JwTabsExt.h"
#include "datafw/LookUp.h"
#include "foundation/Settings.h"
#include "platform/gui/ActnList.h"
#include "platform/gui/Bars.h"
#include "platform/gui/BitBtn.h"
#include "platform/gui/Buttons.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/InputEvents.h"
#include "platform/gui/Menus.h"
#include "platform/gui/Messages.h"
#include "platform/gui/StdCtrls.h"
#include "platform/rtl/StrTables.h"
#include "platform/rtl/SysUtils.h"

namespace {

constexpr int kCatEditButtonWidth = 100;
constexpr int kCatEditButtonHeight = 25;
constexpr int kCatEditComboHeight = 21;
constexpr int kCatEditPanelWidth = 24;

// Visibility belongs to the links, not to the item, so this switches the item in every place it is
// linked, bar and pop-up menu alike. An item without links is unaffected.
void CatEditShowItem(TdxBarItem* Item, bool Shown)
{
    for (TdxBarItemLink* link : Item->Links()) link->SetVisible(Shown);
}

} // namespace

// ------------------------------------------------------------------------ TF_CatEditTreeForm

TF_CatEditTreeForm::TF_CatEditTreeForm(TComponent* AOwner, TCustomCat* ACat, TCatDlg* ACatDlg)
    : TF_CustomCatTreeForm(AOwner, ACat, ACatDlg)
{
    SetName("F_CatEditTreeForm");
    if (auto* tree = dynamic_cast<TCatDlgTreeList*>(CatDlg)) tree->OpenWindow = this;
    TL_Items = CatFormMake<TCatEditTreeList>(this, "TL_Items", P_Left);
    TL_Items->SetMinRowHeight(20);
    TL_Items->SetMaxDisplayLevel(32768);
    SetTreeList(TL_Items);

    act_Edit = NewAction("act_Edit", "Edytuj", "Edytuj");
    act_Ok = NewAction("act_Ok", "OK", "OK|Запоминаются изменения в актуально редактируемом элементе. ");
    act_Cancel = NewAction("act_Cancel", "&Закрыть", "Отмена|Отменяются изменения в актуально редактируемом элементе.");
    act_Delete = NewAction("act_Delete", "&Удалить", "Удалить|Удаляется из списка новый элемент.");
    act_Insert = NewAction("act_Insert", "Dodaj", "Добавляет новый элемент к списку.");
    act_SelectAll = NewAction("act_SelectAll", "Выделить все", "Выделить все|Выделяются в списке все элементы.");
    act_Save = NewAction("act_Save", "&Сохранить в файле",
                         "Сохранить в файле|Записываются в файл выделенные элементы списка.");
    act_Open = NewAction("act_Open", "&Открыть из файла",
                         "Открыть из файла|Добавляются в список элементы, записанные в файле.");
    act_Copy = NewAction("act_Copy", "Kopiuj", "Kopiuje do schowka elementy zaznaczone w liście.");
    act_Paste = NewAction("act_Paste", "Wklej", "Wkleja elementy, które wcześniej zostały skopiowane do schowka.");
    act_Cut = NewAction("act_Cut", "Wytnij",
                        "Kopiuje do schowka elementy zaznaczone w liście i usuwa z listy zaznaczone elementy.");
    act_Search = NewAction("act_Search", "Szukaj", "Wyszukuje w liście elementy zawierające wpisany tekst");
    act_Edit->OnExecute = [this](TObject*) { TL_Items->EditInForm(GetFocusedCatItem()); };
    act_Open->OnExecute = [this](TObject*) { TL_Items->ImportFromFile(""); };
    act_Save->OnExecute = [this](TObject*) { TL_Items->ExportToFile(""); };
    // OK closes nothing: it asks the list to finish with the working item, the same call that
    // CloseQuery and TabBeforeChange make. The answer is not needed here.
    act_Ok->OnExecute = [this](TObject*) { TL_Items->AcceptsLeaving(); };
    act_Cancel->OnExecute = [this](TObject*) { TL_Items->CancelEdit(); };
    act_Delete->OnExecute = [this](TObject*) { DeleteItems(); };
    act_Insert->OnExecute = [this](TObject*) { InsertItem(); };
    act_SelectAll->OnExecute = [this](TObject*) { TL_Items->SelectAll(); };
    act_Copy->OnExecute = [this](TObject*) { TL_Items->CopySelection(); };
    act_Paste->OnExecute = [this](TObject*) { TL_Items->PasteItems(); };
    act_Cut->OnExecute = [this](TObject*) { TL_Items->CutSelection(true); };
    act_Search->OnExecute = [this](TObject*) { Search(); };

    // Drops the links the bar has so far; the bar is then filled in the order of the table below,
    // followed by the producer info item and the search button.
    dxBarManagerBar1->ItemLinks()->Clear();
    struct TCatEditBarDef {
        TdxBarButton** Button;
        const char* Name;
        TAction* Action;
        const char* Key;
    };
    const TCatEditBarDef defs[] = {
        {&M_Cancel, "M_Cancel", act_Cancel, ""},       {&M_Edit, "M_Edit", act_Edit, "Ctrl+E"},
        {&M_Insert, "M_Insert", act_Insert, "Ins"},    {&M_InsertMode, "M_InsertMode", nullptr, ""},
        {&M_Copy, "M_Copy", act_Copy, "Ctrl+C"},       {&M_Paste, "M_Paste", act_Paste, "Ctrl+V"},
        {&M_Cut, "M_Cut", act_Cut, "Ctrl+X"},          {&M_Delete, "M_Delete", act_Delete, "Del"},
        {&M_SelectAll, "M_SelectAll", act_SelectAll, ""}, {&M_Open, "M_Open", act_Open, ""},
        {&M_Save, "M_Save", act_Save, ""},
    };
    // M_InsertMode has no action, so it gets no caption, hint or click handler here; those are set
    // after the loop.
    for (const TCatEditBarDef& d : defs) {
        TdxBarButton* b = NewBarButton(d.Name, d.Action ? d.Action->Caption : "", d.Action ? d.Action->Hint : "",
                                       dxBarManagerBar1);
        if (*d.Key) b->ShortCut = TextToShortCut(d.Key);
        // The commands are refreshed before the action, because the state may have changed since
        // the last refresh, and after it, because the action may change it again. The handler
        // captures the action pointer itself, since the table is gone when the constructor ends.
        if (TAction* a = d.Action) b->OnClick = [this, a](TObject*) {
            UpdateCommands();
            a->Execute();
            UpdateCommands();
        };
        *d.Button = b;
    }
    dxBarManagerBar1->ItemLinks()->Add()->SetItem(M_CatItemProducerInfo);
    M_Search = NewBarButton("M_Search", act_Search->Caption, act_Search->Hint, dxBarManagerBar1);
    M_Search->ShortCut = TextToShortCut("Ctrl+F");
    M_Search->OnClick = [this](TObject*) { Search(); };
    M_InsertMode->Caption = M_InsertMode->Hint = "Tyrb wstawiania";
    M_InsertMode->SetButtonStyle(bsChecked);
    M_InsertMode->SetDown(true);
    M_InsertMode->OnClick = [this](TObject*) { M_InsertModeClick(); };
    // This button and the next serve as stores of text: M_InsertModeClick copies the caption and
    // hint of the one that matches the current mode to M_InsertMode.
    M_InsertBefore = NewBarButton("M_InsertBefore", "Wstawianie przed",
                                  "Program pracuje w trybie wstawania nowego elementu przed aktywnym elementem.", nullptr);
    M_InsertAfter = NewBarButton("M_InsertAfter", "Program pracuje w trybie wstawania nowego elementu za aktywnym elementem.",
                                 "Program pracuje w trybie wstawania nowego elementu za aktywnym elementem.", nullptr);
    // Unlinked: they only carry the second keys once the window shows.
    M_CopyOldShortCut = NewBarButton("M_CopyOldShortCut", act_Copy->Caption, "", nullptr);
    M_PasteOldShortCut = NewBarButton("M_PasteOldShortCut", act_Paste->Caption, "", nullptr);
    M_CutOldShortCut = NewBarButton("M_CutOldShortCut", act_Cut->Caption, "", nullptr);
    M_CopyOldShortCut->OnClick = [this](TObject*) { M_Copy->Click(); };
    M_PasteOldShortCut->OnClick = [this](TObject*) { M_Paste->Click(); };
    M_CutOldShortCut->OnClick = [this](TObject*) { M_Cut->Click(); };

    dxBarPM_Insert = new TdxBarPopupMenu(this, dxBarManager);
    dxBarPM_Insert->SetName("dxBarPM_Insert");
    PopupMenu = new TdxBarPopupMenu(this, dxBarManager);
    PopupMenu->SetName("PopupMenu");
    // These are the same item objects that stand on the bar, so enabling an item or showing its
    // links through CatEditShowItem covers both places. The order matters to BuildKindButtons,
    // which puts the kinds where M_Insert stands.
    for (TdxBarItem* item : std::initializer_list<TdxBarItem*>{M_CatItemProducerInfo, M_Select, M_Cancel, M_Edit,
                                                               M_Insert, M_Copy, M_Paste, M_Cut, M_Delete,
                                                               M_SelectAll, M_Open, M_Save, M_Format, M_Sort})
        PopupMenu->ItemLinks()->Add()->SetItem(item);

    P_Error = CatFormMake<TPanel>(this, "P_Error", this);
    P_Error->SetCaption("");
    P_Error->SetVisible(false);
    JwSpeedButton1 = CatFormMake<TSpeedButton>(this, "JwSpeedButton1", P_Error);
    JwSpeedButton1->Hint = "Diagnostyka bieżących danych.";
    P_Help = CatFormMake<TPanel>(this, "P_Help", this);
    P_Help->SetCaption("");
    P_Help->SetVisible(false);
    SB_Help = CatFormMake<TSpeedButton>(this, "SB_Help", P_Help);
    SB_Help->Hint = "Pomoc na temat aktualnie wprowadzanych danych.";
    Sbtn_ErrList = CatFormMake<TSpeedButton>(this, "Sbtn_ErrList", P_Help);
    Sbtn_ErrList->Hint = "Diagnostyka bieżących danych.";
    P_Error->Hint = Sbtn_ErrList->Hint;
    RepaintTimer = new TTimer(this);
    RepaintTimer->SetEnabled(false);
    RepaintTimer->SetInterval(1000);
    // Repaints the list once a second, but not during editing. The timer stays off until DoShow
    // starts it.
    RepaintTimer->OnTimer = [this](TObject*) {
        if (!TL_Items->IsEditing()) TL_Items->Invalidate();
    };
    JwTabControl->OnBeforeChange = [this](TObject*, int NewTab, bool& AllowChange) { TabBeforeChange(NewTab, AllowChange); };

    InsertNewItemBefore = SettingsReadBool("TreeList", "InsertNewItemBefore", 1, InsertNewItemBefore);
    // Two clicks flip the mode twice, so the stored value survives while the button gets its
    // caption, hint and pressed state. A stored true goes to false and back to true.
    M_InsertModeClick();
    M_InsertModeClick();
    // The kind buttons come first, since they rearrange links whose visibility the later calls
    // set. During construction C++ runs this class's own ApplyDlgSettings and Resize, so
    // TF_CatTreeEx calls both again once its controls exist.
    BuildKindButtons();
    ApplyDlgSettings();
    UpdateBarGroups();
    Resize();
}

TF_CatEditTreeForm::~TF_CatEditTreeForm()
{
    Destroying();
    // The item form may outlive this window and must not notify it afterwards.
    if (FItemForm) FItemForm->RemoveFreeNotification(this);
    SaveState(true);
    SettingsWriteBool(InsertNewItemBefore, "TreeList", "InsertNewItemBefore", 1);
}

TAction* TF_CatEditTreeForm::NewAction(const char* Name, const std::string& Caption, const std::string& Hint)
{
    auto* a = new TAction(this);
    a->SetName(Name);
    a->Caption = Caption;
    a->Hint = Hint;
    a->SetActionList(ActionList);
    return a;
}

// One visible link is enough; an item without links counts as not shown.
bool TF_CatEditTreeForm::BarItemShown(TdxBarItem* Item)
{
    for (TdxBarItemLink* link : Item->Links())
        if (link->GetVisible()) return true;
    return false;
}

// Gives each item kind of the catalog its own insert button. With voNoDropDownInsertMenu the
// buttons stand on the bar in place of M_Insert; otherwise they go into the menu that drops down
// from it. In both cases they also take M_Insert's place in the pop-up menu. A catalog without
// kinds keeps the plain insert button.
void TF_CatEditTreeForm::BuildKindButtons()
{
    TCustomLookUp* kinds = Cat ? Cat->ItemsTypeLookUp : nullptr;
    if (!kinds || kinds->Count() == 0) {
        M_Insert->SetButtonStyle(bsDefault);
        return;
    }
    const bool onBar = CatDlg && HasCatOption(CatDlg->GetOptions(), voNoDropDownInsertMenu);
    int barIndex = M_Insert->Links().empty() ? 0 : M_Insert->Links().front()->GetIndex();
    int menuIndex = 0;
    // The constructor puts M_Insert fifth in the pop-up menu, at index 4. Two kinds therefore go
    // to 5 and 6, and move up to 4 and 5 when M_Insert's link is removed.
    for (int i = 0; i < PopupMenu->ItemLinks()->Count(); ++i)
        if (PopupMenu->ItemLinks()->Items(i)->GetItem() == M_Insert) menuIndex = i;
    for (int i = 0; i < kinds->Count(); ++i) {
        TCustomLookUpItem* kind = kinds->GetItem(i);
        auto* b = new TdxBarButton(this, dxBarManager);
        b->Caption = kind->Caption;
        b->Hint = kind->GetHint();
        b->Tag = kind->GetId();
        // The button is captured by value, because its Tag, caption and hint are read at the time
        // of the click.
        b->OnClick = [this, b](TObject*) { SelectInsertKind(b); };
        KindButtons.push_back(b);
        if (onBar) {
            TdxBarItemLink* link = dxBarManagerBar1->ItemLinks()->Add();
            link->SetItem(b);
            link->SetIndex(++barIndex);
        } else {
            dxBarPM_Insert->ItemLinks()->Add()->SetItem(b);
        }
        TdxBarItemLink* link = PopupMenu->ItemLinks()->Add();
        link->SetItem(b);
        link->SetIndex(++menuIndex);
    }
    // The insert button leaves the pop-up menu (and the bar, when the kinds stand there).
    for (int i = PopupMenu->ItemLinks()->Count() - 1; i >= 0; --i)
        if (PopupMenu->ItemLinks()->Items(i)->GetItem() == M_Insert)
            PopupMenu->ItemLinks()->Free(PopupMenu->ItemLinks()->Items(i));
    if (onBar) {
        // Runs from the end, so that freeing a link does not shift the ones still to be checked.
        // Only the link goes: M_Insert itself stays, and SelectInsertKind still clicks it.
        for (int i = dxBarManagerBar1->ItemLinks()->Count() - 1; i >= 0; --i)
            if (dxBarManagerBar1->ItemLinks()->Items(i)->GetItem() == M_Insert)
                dxBarManagerBar1->ItemLinks()->Free(dxBarManagerBar1->ItemLinks()->Items(i));
    } else {
        M_Insert->SetButtonStyle(bsDropDown);
        M_Insert->DropDownMenu = dxBarPM_Insert;
    }
    for (TdxBarButton* b : KindButtons)
        if (b->Tag == Cat->NewCatItemClassTypeId) {
            SelectInsertKind(b);
            break;
        }
}

// Makes the button's kind the catalog's type for new items, gives M_Insert the look of that kind
// and then clicks it, so choosing a kind goes through the same insert command as M_Insert.
void TF_CatEditTreeForm::SelectInsertKind(TdxBarButton* Button)
{
    // The cast turns the constant into -2147483647, so that it can match a signed tag. A button
    // with that tag changes nothing and inserts nothing.
    if (!Button || Button->Tag == static_cast<int32_t>(0x80000001u)) return;
    if (Cat) Cat->NewCatItemClassTypeId = static_cast<int32_t>(Button->Tag);
    M_Insert->Tag = Button->Tag;
    // A blank caption or hint, or a missing key, leaves M_Insert with the one it had before.
    if (!Trim(Button->Caption).empty()) M_Insert->Caption = Button->Caption;
    if (!Trim(Button->Hint).empty()) M_Insert->Hint = Button->Hint;
    if (Button->ShortCut != scNone) M_Insert->ShortCut = Button->ShortCut;
    M_Insert->Click();
}

void TF_CatEditTreeForm::M_InsertModeClick()
{
    // The flag is flipped before the texts are chosen, so the button describes the mode now in
    // force.
    InsertNewItemBefore = !InsertNewItemBefore;
    TdxBarButton* shown = InsertNewItemBefore ? M_InsertBefore : M_InsertAfter;
    M_InsertMode->Caption = shown->Caption;
    M_InsertMode->Hint = shown->Hint;
    M_InsertMode->SetDown(InsertNewItemBefore);
}

void TF_CatEditTreeForm::InsertItem()
{
    TL_Items->InsertNewItem();
    UpdateCommands();
}

void TF_CatEditTreeForm::DeleteItems()
{
    TL_Items->DeleteSelected(true);
    UpdateCommands();
}

// Works in passes, where a later call overrides an earlier one for the same item: first what
// depends on editing alone, then the display mode and the dialog's options, and last the stricter
// rules of voHideDisabledCommands. Moving a line up can therefore undo it. Without a catalog
// nothing changes.
void TF_CatEditTreeForm::UpdateBarGroups()
{
    if (!Cat) return;
    const bool editing = Cat->IsEditing();
    for (TdxBarItem* item : std::initializer_list<TdxBarItem*>{M_Delete, M_Edit, M_Cancel, M_SelectAll, M_Insert})
        CatEditShowItem(item, editing);
    // Edit opens a form for the item, so it is offered where only the list shows; Cancel belongs
    // to the modes with an embedded form. While editing in cfdm_ListAll, Edit shows and Cancel
    // does not; in the other modes it is the reverse.
    CatEditShowItem(M_Edit, editing && GetDisplayMode() == cfdm_ListAll);
    CatEditShowItem(M_Cancel, editing && GetDisplayMode() != cfdm_ListAll);
    CatEditShowItem(M_Open, Cat->OnLoadItems && CatDlg && HasCatOption(CatDlg->GetOptions(), voOpenBtn));
    CatEditShowItem(M_Save, Cat->OnStoreItems && CatDlg && HasCatOption(CatDlg->GetOptions(), voSaveBtn));
    CatEditShowItem(M_Format, CatDlg && HasCatOption(CatDlg->GetOptions(), voFormatBtn));
    CatEditShowItem(M_Sort, CatDlg && HasCatOption(CatDlg->GetOptions(), voSortBtn));
    if (CatDlg && HasCatOption(CatDlg->GetOptions(), voHideDisabledCommands)) {
        const bool canInsert = editing && (Cat->OnGetNewItem || Cat->NewItemClass);
        const bool format = Cat->HasClipboardFormat();
        // Here Edit shows in any display mode while editing, overriding the narrower rule above;
        // whether it can be used is left to UpdateCommands.
        CatEditShowItem(M_Edit, editing);
        CatEditShowItem(M_Insert, canInsert && !HasCatOption(CatDlg->GetOptions(), voNoDropDownInsertMenu));
        CatEditShowItem(M_InsertMode, canInsert);
        CatEditShowItem(M_Copy, format);
        // Judged by what the clipboard holds at this moment; a later copy shows the item only
        // after another call.
        CatEditShowItem(M_Paste, editing && TheClipboard && format &&
                                     TheClipboard->DataType() == Cat->GetClipboardFormat());
        CatEditShowItem(M_Cut, editing && format);
        CatEditShowItem(M_Delete, editing);
        CatEditShowItem(M_SelectAll, editing || format);
    }
    // Done once, after all the changes, and only when the bar has a control to rebuild.
    if (dxBarManagerBar1->GetControl()) dxBarManagerBar1->RebuildControl();
}

// The list is asked what it allows, the answers go into the actions, and the actions are then
// copied to the buttons. A new command needs both its action set here and its pair in the table,
// or its button will not follow.
void TF_CatEditTreeForm::UpdateCommands()
{
    TF_CustomCatTreeForm::UpdateCommands();
    if (!TL_Items) return;
    TCatItem* item = GetFocusedCatItem();
    // No focused item means nothing to edit. In the modes with an embedded form the command is
    // off.
    act_Edit->Enabled = item && item->CanEdit() && GetDisplayMode() == cfdm_ListAll;
    act_Ok->Enabled = TL_Items->HasFocusedNode();
    act_Cancel->Enabled = TL_Items->CanEditWorkingItem();
    act_Delete->Enabled = TL_Items->CanDelete();
    act_Insert->Enabled = TL_Items->CanInsert();
    act_SelectAll->Enabled = TL_Items->CanSelectAll();
    act_Save->Enabled = TL_Items->CanExport();
    act_Open->Enabled = TL_Items->CanImport();
    act_Copy->Enabled = TL_Items->CanCopy();
    act_Paste->Enabled = TL_Items->CanPaste();
    act_Cut->Enabled = TL_Items->CanCut();
    const std::pair<TdxBarButton*, TAction*> pairs[] = {
        {M_Cancel, act_Cancel}, {M_Edit, act_Edit},           {M_Insert, act_Insert}, {M_Copy, act_Copy},
        {M_Paste, act_Paste},   {M_Cut, act_Cut},             {M_Delete, act_Delete}, {M_SelectAll, act_SelectAll},
        {M_Open, act_Open},     {M_Save, act_Save}};
    for (const auto& [button, action] : pairs) button->Enabled = action->Enabled;
    // These buttons carry the second keys, so they must follow the commands too; otherwise
    // Shift+Del could act while Cut is disabled.
    M_CopyOldShortCut->Enabled = act_Copy->Enabled;
    M_PasteOldShortCut->Enabled = act_Paste->Enabled;
    M_CutOldShortCut->Enabled = act_Cut->Enabled;
}

void TF_CatEditTreeForm::ListDblClick()
{
    // Both refreshes come first, because the choice below reads the Enabled flags. Selecting wins
    // over editing, and editing over showing the item's information, so in a window that allows
    // both selecting and editing a double click selects.
    act_Select->Update();
    UpdateCommands();
    if (act_Select->Enabled)
        act_Select->Execute();
    else if (act_Edit->Enabled)
        act_Edit->Execute();
    else if (act_ItemInfo->Enabled)
        act_ItemInfo->Execute();
    // The rest of the double click must not start a drag.
    RemovePendingMouseInput();
}

void TF_CatEditTreeForm::Search()
{
    if (!CatDlg || !TL_Items) return;
    TF_CatIncSearch window(nullptr);
    TIncSearchEngine engine(TL_Items);
    engine.FindAll = true;
    // The engine reports each hit to the result window, which it reaches by reference; both live
    // only for the length of this call.
    engine.OnFound = [&window](const std::string&, const std::string&, int32_t, TObject* Entry) {
        window.ItemFound(Entry);
    };
    window.Engine = &engine;
    const bool chosen = window.ShowModal() == mrOk;
    // The chosen item must be read before the result list loses its catalog in the next step. The
    // rows are linked again even after a cancelled search, and before FindNodeByItem looks for the
    // item's row.
    TCatItem* item = chosen ? window.FocusedResult() : nullptr;
    // The result list linked the found items to its rows: they go back to this tree's rows.
    window.TL_Items->SetCat(nullptr);
    CatTreeLinkItems(TL_Items);
    if (item) FocusRow(TL_Items->FindNodeByItem(item));
}

void TF_CatEditTreeForm::FocusedItemChanged()
{
    if (!Cat || !Cat->OnGetFormEx) return;
    TCatItem* item = GetFocusedCatItem();
    // The handler receives the current form and may leave it in place or replace it. Without an
    // item the form is dropped; in cfdm_ListAll the handler is not asked and the form stays as it
    // is.
    TCustomCatItemForm0* form = FItemForm;
    if (!item)
        form = nullptr;
    else if (GetDisplayMode() != cfdm_ListAll)
        Cat->OnGetFormEx(this, Cat->DisplayMode, item, form);
    ShowItemForm(form);
}

void TF_CatEditTreeForm::ShowItemForm(TCustomCatItemForm0* Form)
{
    // Moving between items that share one form ends here, so the form is not hidden and shown
    // again.
    if (Form == FItemForm) return;
    if (FItemForm) {
        // The old form is only hidden, so it can be shown again later. It no longer has to report
        // its end to this window.
        FItemForm->RemoveFreeNotification(this);
        FItemForm->SetVisible(false);
    }
    FItemForm = Form;
    if (!Form) return;
    Form->FreeNotification(this);
    // A form with no help topic of its own takes over the window's; one that has its own keeps it.
    if (Form->HelpContext == 0) Form->HelpContext = HelpContext;
    Form->SetBorderStyle(bsNone);
    Form->SetParent(P_Bottom);
    Form->SetBounds(0, 0, P_Bottom->ClientWidth(), P_Bottom->ClientHeight());
    Form->SetVisible(true);
}

void TF_CatEditTreeForm::Notification(TComponent* AComponent, TOperation Operation)
{
    TF_CustomCatTreeForm::Notification(AComponent, Operation);
    // The embedded form can be destroyed elsewhere; clearing the pointer keeps ShowItemForm and
    // the destructor from touching it.
    if (Operation == opRemove && AComponent == FItemForm) FItemForm = nullptr;
}

// Closing without any modal result, as a modeless window does, also has to pass AcceptsLeaving;
// only mrCancel skips it.
bool TF_CatEditTreeForm::CloseQuery()
{
    // Cancel leaves whatever the working item holds; OK only once it can be committed.
    if (GetModalResult() != mrCancel && !TL_Items->AcceptsLeaving()) return false;
    return TF_CustomCatTreeForm::CloseQuery();
}

void TF_CatEditTreeForm::TabBeforeChange(int NewTab, bool& AllowChange)
{
    // With no catalog in the list, or when the tab leads to the catalog already shown, there is
    // nothing to leave and AllowChange keeps the caller's value.
    if (!TL_Items->GetCat() || ChainCat(NewTab) == Cat) return;
    TCustomCat* cat = TL_Items->GetCat();
    cat->DoItemSelChange(nullptr, true);
    // The order is stored before the list is asked to let go, so it is kept even if the change is
    // then refused.
    TL_Items->StoreTreeOrder(false);
    AllowChange = TL_Items->AcceptsLeaving();
    cat->DoItemSelChange(nullptr, true);
    // A refused change stops after the second notice with true; only an accepted one sends the
    // notice with false.
    if (AllowChange) cat->DoItemSelChange(nullptr, false);
}

// Selecting several rows and dragging them is possible only while the catalog is being edited. The
// select command exists only in the two modes that return an item.
void TF_CatEditTreeForm::ApplyDlgSettings()
{
    const bool editing = Cat && Cat->IsEditing();
    TL_Items->MultiSelect = editing;
    TL_Items->DragMode = editing ? dmAutomatic : dmManual;
    act_Select->Visible = GetCatDisplayMode() == cdmSelectItem || GetCatDisplayMode() == cdmEditandSelectItems;
    CatEditShowItem(M_Select, act_Select->Visible);
}

void TF_CatEditTreeForm::DoShow()
{
    TF_CustomCatTreeForm::DoShow();
    RepaintTimer->SetEnabled(true);
    // The second keys are given here and not in the constructor, so they work only from the first
    // show on.
    M_CopyOldShortCut->ShortCut = TextToShortCut("Ctrl+Ins");
    M_PasteOldShortCut->ShortCut = TextToShortCut("Shift+Ins");
    M_CutOldShortCut->ShortCut = TextToShortCut("Shift+Del");
    // Resize may already have freed the panel. Its visibility also decides where P_Error stands,
    // which is why Resize runs again below.
    if (P_Help) P_Help->SetVisible(!(CatDlg && HasCatOption(CatDlg->GetOptions(), voHideErrorAndHelpItems)));
    Resize();
    UpdateCommands();
}

void TF_CatEditTreeForm::ApplyTreeDisplayMode()
{
    if (GetDisplayMode() == cfdm_ListAll) {
        P_Bottom->SetVisible(false);
        // Letting the form go here means that FocusedItemChanged starts from no form when another
        // display mode asks for one.
        ShowItemForm(nullptr);
    }
    UpdateBarGroups();
}

void TF_CatEditTreeForm::Resize()
{
    TF_CustomCatTreeForm::Resize();
    if (!P_Help || FPanelsFreed) return;
    if (!JwTabControl->GetVisible()) {
        // Without tabs the panels have no row to stand in: gone for good.
        delete P_Error;
        delete P_Help;
        P_Error = nullptr;
        P_Help = nullptr;
        // The three buttons sit on the deleted panels, so their pointers are cleared as well. Code
        // that uses the panels later has to test them, as DoShow does.
        JwSpeedButton1 = SB_Help = Sbtn_ErrList = nullptr;
        FPanelsFreed = true;
        return;
    }
    const int w = ClientWidth();
    // With a client width of 800, P_Help takes 752 to 800 and P_Error 728 to 752. When P_Help is
    // hidden, P_Error moves to the right edge, at 776.
    const int helpLeft = P_Help->GetVisible() ? w - kCatEditPanelWidth * 2 : w;
    P_Help->SetBounds(helpLeft, 0, kCatEditPanelWidth * 2, JwTabControl->GetHeight());
    P_Error->SetBounds(helpLeft - kCatEditPanelWidth, 0, kCatEditPanelWidth, JwTabControl->GetHeight());
    SB_Help->SetBounds(0, 0, kCatEditPanelWidth, JwTabControl->GetHeight());
    Sbtn_ErrList->SetBounds(kCatEditPanelWidth, 0, kCatEditPanelWidth, JwTabControl->GetHeight());
}

// ------------------------------------------------------------------------ TF_CatTreeEx

TF_CatTreeEx::TF_CatTreeEx(TComponent* AOwner, TCustomCat* ACat, TCatDlg* ACatDlg)
    : TF_CatEditTreeForm(AOwner, ACat, ACatDlg)
{
    SetName("F_CatTreeEx");
    CB_SelProducer = CatFormMake<TProdComboBox>(this, "CB_SelProducer", P_Left);
    CB_SelProducer->Hint = "Wybierz producenta elementów wyświetlanych w liście.";
    CB_SelProducer->DropDownCount = 16;
    Sbtn_AllProd = CatFormMake<TSpeedButton>(this, "Sbtn_AllProd", P_Left);
    Sbtn_AllProd->Hint = "Wszyscy producenci.";
    CB_SelTyp = CatFormMake<TTypesComboBox>(this, "CB_SelTyp", this);
    CB_SelTyp->Hint = "Wybierz z listy typ elementów.";
    CB_SelTyp->DropDownCount = 16;
    P_Sbtn_AllTypes = CatFormMake<TPanel>(this, "P_Sbtn_AllTypes", this);
    P_Sbtn_AllTypes->SetCaption("");
    Sbtn_AllTypes = CatFormMake<TSpeedButton>(this, "Sbtn_AllTypes", P_Sbtn_AllTypes);
    Sbtn_AllTypes->Hint = "Zaznacza w liście wszystkie elementy.";
    CB_SelProducer->OnChange = [this](TObject*) {
        const int i = CB_SelProducer->GetItemIndex();
        // When no entry is chosen, the filter falls back to the same string the all-producers
        // button sets.
        TL_Items->SetProducerFilter(i >= 0 ? CB_SelProducer->Items->Get(i) : LoadStr(1938));
    };
    Sbtn_AllProd->OnClick = [this](TObject*) { TL_Items->SetProducerFilter(LoadStr(1938)); };
    Sbtn_AllTypes->OnClick = [this](TObject*) { TL_Items->SetTypesFilter(nullptr); };
    Btn_CloseInfo = CatFormMake<TButton>(this, "Btn_CloseInfo", this);
    Btn_CloseInfo->SetCaption("Ukryj charakterystykę");
    Btn_CloseInfo->OnClick = [this](TObject*) { act_CloseInfo->Execute(); };
    Btn_Select = CatFormMake<TBitBtn>(this, "Btn_Select", this);
    Btn_Select->SetKind(bkOK);
    Btn_Select->SetCaption("&Wybierz");
    Btn_Select->OnClick = [this](TObject*) { M_Select->Click(); };
    Btn_Cancel = CatFormMake<TBitBtn>(this, "Btn_Cancel", this);
    Btn_Cancel->SetKind(bkCancel);
    Btn_Cancel->SetCaption("Anuluj");
    Btn_Cancel->Hint = "Anulowanie";
    Btn_Help = CatFormMake<TBitBtn>(this, "Btn_Help", this);
    Btn_Help->SetKind(bkHelp);
    Btn_Help->SetCaption("Pomo&c");
    // In this window copy, paste and cut keep only their second keys.
    for (TdxBarButton* b : {M_Copy, M_Paste, M_Cut}) b->ShortCut = scNone;
    // The heights kept free below: 29 for the row of buttons and 25 for the row of filter combos.
    // HideHostButtons may set both back to 0.
    BottomReserve = kCatEditButtonHeight + 4;
    ListBottomReserve = kCatEditComboHeight + 4;
    ApplyDlgSettings();
    Resize();
}

void TF_CatTreeEx::ApplyDlgSettings()
{
    TF_CatEditTreeForm::ApplyDlgSettings();
    // Btn_Help is the last control the constructor makes, so a null pointer means that the others
    // may not exist yet. SetParent and Resize use the same test.
    if (!Btn_Help) return;
    const TCatDisplayOptions o = CatDlg ? CatDlg->GetOptions() : 0;
    // The command to hide the item's information is not offered while the catalog is in a dialog.
    act_CloseInfo->Visible = HasCatOption(o, voInfoItemBtn) && !(Cat && Cat->InDialog);
    Btn_CloseInfo->SetVisible(act_CloseInfo->Visible);
    CB_SelProducer->SetVisible(HasCatOption(o, voSelProd));
    Sbtn_AllProd->SetVisible(HasCatOption(o, voSelProd));
    CB_SelTyp->SetVisible(HasCatOption(o, voSeltyp));
    P_Sbtn_AllTypes->SetVisible(HasCatOption(o, voSeltyp));
    Btn_Select->SetVisible(act_Select->Visible);
    const TCatDisplayMode mode = GetCatDisplayMode();
    // Where an item is being selected, leaving gives up the choice, hence Cancel; in the other
    // modes there is nothing to give up and the button closes.
    Btn_Cancel->SetKind(mode == cdmSelectItem || mode == cdmEditandSelectItems ? bkCancel : bkClose);
    // Has to come last: the lines above would show the buttons again, and HideHostButtons reads
    // the visibility of the type combo set there.
    if (IsEmbedded()) HideHostButtons();
}

bool TF_CatTreeEx::IsEmbedded() const
{
    return GetParent() != nullptr || GetFormStyle() == fsMDIChild;
}

void TF_CatTreeEx::SetParent(TWinControl* AParent)
{
    TF_CatEditTreeForm::SetParent(AParent);
    if (!Btn_Help || !IsEmbedded()) return;
    HideHostButtons();
    // Hiding the buttons may have given up the space below, so the layout is worked out again.
    ApplyDisplayMode();
}

void TF_CatTreeEx::HideHostButtons()
{
    for (TControl* b : std::initializer_list<TControl*>{Btn_Select, Btn_Cancel, Btn_Help, Btn_CloseInfo})
        b->SetVisible(false);
    // The type combo can stand in the strip at the bottom of the window, so the space is given up
    // only when that combo is hidden.
    if (!CB_SelTyp->GetVisible()) BottomReserve = ListBottomReserve = 0;
}

void TF_CatTreeEx::UpdateFilterControls()
{
    // Puts both combos on their entries for everything. This does not set the list's filters, and
    // an entry that is missing gives -1, which leaves the combo without a selection.
    CB_SelProducer->SetItemIndex(CB_SelProducer->Items->IndexOf(LoadStr(1938)));
    CB_SelTyp->SetItemIndex(CB_SelTyp->Items->IndexOf(LoadStr(1940)));
}

void TF_CatTreeEx::PlaceTreeList()
{
    // The filter controls move with the list: to the left pane in cfdm_ListLeft, otherwise to the
    // top one.
    TPanel* panel = GetDisplayMode() == cfdm_ListLeft ? P_Left : P_Top;
    if (Sbtn_AllTypes && panel->GetVisible()) {
        CB_SelProducer->SetParent(panel);
        Sbtn_AllProd->SetParent(panel);
    }
    TF_CatEditTreeForm::PlaceTreeList();
    if (!Sbtn_AllTypes) return;
    const int top = panel->ClientHeight() - kCatEditComboHeight - 2;
    // A pane 300 wide gives the combo its limit of 200. One 150 wide gives 126, so the button
    // starts at 129 and ends exactly at 150. A pane under 24 would give a negative width, which
    // the next line raises to 0.
    const int prodWidth = std::min(panel->ClientWidth() - kCatEditComboHeight - 3, 200);
    CB_SelProducer->SetBounds(2, top, std::max(prodWidth, 0), kCatEditComboHeight);
    Sbtn_AllProd->SetBounds(CB_SelProducer->GetLeft() + CB_SelProducer->GetWidth() + 1, top, kCatEditComboHeight,
                            kCatEditComboHeight);
    if (panel == P_Top) {
        CB_SelTyp->SetParent(panel);
        P_Sbtn_AllTypes->SetParent(panel);
        // Next to a producer combo of 200 the button starts at 203, so the type combo starts at
        // 228. Without the producer combo it moves to the left edge.
        const int left = CB_SelProducer->GetVisible() ? Sbtn_AllProd->GetLeft() + kCatEditComboHeight + 4 : 2;
        CB_SelTyp->SetBounds(left, top, std::max(panel->ClientWidth() - left - kCatEditComboHeight - 2, 0),
                             kCatEditComboHeight);
    } else {
        // The left pane has no room for both filters, so the type combo goes to the bottom of the
        // window itself with a fixed width.
        CB_SelTyp->SetParent(this);
        P_Sbtn_AllTypes->SetParent(this);
        CB_SelTyp->SetBounds(2, ClientHeight() - kCatEditComboHeight - 2, 340, kCatEditComboHeight);
    }
    P_Sbtn_AllTypes->SetBounds(CB_SelTyp->GetLeft() + CB_SelTyp->GetWidth() + 1, CB_SelTyp->GetTop(),
                               kCatEditComboHeight, kCatEditComboHeight);
    Sbtn_AllTypes->SetBounds(0, 0, kCatEditComboHeight, kCatEditComboHeight);
}

void TF_CatTreeEx::Resize()
{
    TF_CatEditTreeForm::Resize();
    if (!Btn_Help) return;
    const int w = ClientWidth(), top = ClientHeight() - kCatEditButtonHeight - 2;
    // In cfdm_ListLeft the type combo shares the bottom row, so the button starts behind it and
    // its all-types button: 2 + 340 + 21 + 4 = 367.
    const int infoLeft = GetDisplayMode() == cfdm_ListLeft && CB_SelTyp->GetVisible()
                             ? CB_SelTyp->GetLeft() + CB_SelTyp->GetWidth() + kCatEditComboHeight + 4
                             : 2;
    Btn_CloseInfo->SetBounds(infoLeft, top, 150, kCatEditButtonHeight);
    int right = w - 2;
    // Placed from the right edge inwards, and a hidden button leaves no gap. With a width of 800,
    // Help starts at 698, Cancel at 596 and Select at 494; without Help, Cancel takes 698.
    for (TBitBtn* b : {Btn_Help, Btn_Cancel, Btn_Select}) {
        if (!b->GetVisible()) continue;
        right -= kCatEditButtonWidth;
        b->SetBounds(right, top, kCatEditButtonWidth, kCatEditButtonHeight);
        right -= 2;
    }
}

void TF_CatTreeEx::DoClose(TCloseAction& Action)
{
    TF_CatEditTreeForm::DoClose(Action);
    // Set after the base class has had its say, so that caFree prevails. A window shown without
    // waiting has no caller left to free it.
    if (ShownModeless) Action = caFree;
}
