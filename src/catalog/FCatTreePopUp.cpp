#include "catalog/FCatTreePopUp.h"

#include "catalog/CatItemPages.h"
#include "datafw/CatItems.h"
#include "catalog/CatTreeLists.h"
#include "datafw/CustomCat.h"
#include "catalog/DMCustomDatCat.h"
#include "foundation/SharedUtils.h"
#include "platform/gui/ActnList.h"
#include "platform/gui/BitBtn.h"
#include "platform/gui/Edits.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Messages.h"
#include "platform/gui/StdCtrls.h"
#include "platform/rtl/SysUtils.h"

namespace {

// Hot tracking moves the focus without counting as a selection change of the catalog.
struct TCatTreePopUpQuietChange {
    TCatTreePopUpQuietChange() { RaiseCatSelChangeCount(); }
    ~TCatTreePopUpQuietChange() { LowerCatSelChangeCount(); }
    TCatTreePopUpQuietChange(const TCatTreePopUpQuietChange&) = delete;
    TCatTreePopUpQuietChange& operator=(const TCatTreePopUpQuietChange&) = delete;
};

TAction* CatTreePopUpAction(TComponent* Owner, const char* Name, const char* Caption)
{
    auto* a = new TAction(Owner);
    a->SetName(Name);
    a->Caption = Caption;
    return a;
}

}  // namespace

// ------------------------------------------------------------------------ TF_DockableCustomTree

TF_DockableCustomTree::TF_DockableCustomTree(TComponent* AOwner, TDockableSelectEvent AOnSelect)
    : TDockableForm(AOwner, std::move(AOnSelect))
{
    SetBorderStyle(bsNone);
    KeyPreview = true;
    StartTimer = new TTimer(this);
    StartTimer->SetInterval(500);
    StartTimer->OnTimer = [this](TObject*) { StartTimer->SetEnabled(false); };
    StartTimer->SetEnabled(true);
    act_FullExpand = CatTreePopUpAction(this, "act_FullExpand", "Rozwiń wszystkie");
    act_FullExpand->OnExecute = [this](TObject*) {
        if (List) List->FullExpand();
    };
    act_FullCollapse = CatTreePopUpAction(this, "act_FullCollapse", "Zwiń wszystkie");
    act_FullCollapse->OnExecute = [this](TObject*) {
        if (List) List->FullCollapse();
    };
    act_FullExpandNode = CatTreePopUpAction(this, "act_FullExpandNode", "Rozwiń węzeł");
    act_FullExpandNode->OnExecute = [this](TObject*) {
        if (TcxTreeListNode* n = List ? List->GetFocusedNode() : nullptr) n->Expand(true);
    };
    act_FullCollapseNode = CatTreePopUpAction(this, "act_FullCollapseNode", "Zwiń węzeł");
    act_FullCollapseNode->OnExecute = [this](TObject*) {
        if (TcxTreeListNode* n = List ? List->GetFocusedNode() : nullptr) n->Collapse(true);
    };
    act_Select = CatTreePopUpAction(this, "act_Select", "Wybierz");
    act_Select->OnExecute = [this](TObject*) { Pick(); };
}

void TF_DockableCustomTree::DockStateChanged(uint8_t State)
{
    TDockableForm::DockStateChanged(State);
    if (State == 2) CloseOnSelect = true;
}

void TF_DockableCustomTree::SetMultiSelect(bool Value)
{
    if (Value) {
        MultiSelectMode = true;
        SelectOnClick = false;
        HotTrackSelect = false;
    }
    if (List) List->MultiSelect = Value;
}

bool TF_DockableCustomTree::GetMultiSelect() { return List && List->MultiSelect; }

void TF_DockableCustomTree::SetHotTrack(bool Value)
{
    if (!MultiSelectMode) HotTrackSelect = Value;
}

void TF_DockableCustomTree::SetSelectOnClick(bool Value)
{
    if (!MultiSelectMode) SelectOnClick = Value;
}

std::string TF_DockableCustomTree::FirstColumnText(TcxTreeListNode* Node)
{
    if (auto* item = Node ? dynamic_cast<TCatItem*>(Node->Data) : nullptr) return item->GetDisplaySymbol();
    TcxTreeListColumn* column = List && List->VisibleColumnCount() > 0 ? List->VisibleColumns(0) : nullptr;
    return column && Node ? column->GetEditValue(Node) : std::string();
}

void TF_DockableCustomTree::SetSelectedText(const std::string& Text)
{
    TextGiven = false;
    if (Text.empty() || !List) return;
    const std::string plain = StripTextMarkup(ExpandLinkMarkup(Text));
    TextGiven = true;
    for (int i = 0; i < List->AbsoluteCount(); ++i) {
        TcxTreeListNode* node = List->AbsoluteItems(i);
        if (FirstColumnText(node) != plain) continue;
        TCatTreePopUpQuietChange quiet;
        List->SetFocusedNode(node);
        return;
    }
}

void TF_DockableCustomTree::SetTreeList(TJwCustomcxTreeList* AList)
{
    List = AList;
    if (!List) return;
    List->OnKeyDown = [this](TObject*, uint16_t& Key, TShiftState Shift) {
        if (Key == VK_RETURN && Shift == 0) {
            Key = 0;
            Pick();
        }
    };
    List->OnMouseDown = [this](TObject*, TMouseButton Button, TShiftState, int X, int Y) {
        if (Button == mbLeft) ListMouseDown(X, Y);
    };
    List->OnMouseMove = [this](TObject*, TShiftState, int X, int Y) { ListMouseMove(X, Y); };
    List->OnMouseUp = [this](TObject*, TMouseButton Button, TShiftState, int X, int Y) {
        if (Button == mbLeft) ListMouseUp(X, Y);
    };
    List->OnClick = [this](TObject*) {
        if (SelectOnClick) Pick();
    };
    List->OnDblClick = [this](TObject*) {
        if (!SelectOnClick) Pick();
    };
    List->OnFocusedNodeChanged = [this](TObject*) { UpdateActions(); };
    UpdateActions();
}

void TF_DockableCustomTree::UpdateActions()
{
    TcxTreeListNode* node = List ? List->GetFocusedNode() : nullptr;
    act_FullExpandNode->Enabled = node && node->HasChildren();
    act_FullCollapseNode->Enabled = node && node->GetExpanded();
    act_Select->Enabled = node || (List && List->SelectionCount() > 0);
}

void TF_DockableCustomTree::ListMouseDown(int X, int Y)
{
    const TcxTreeListHitTest hit = List->HitTest(TPoint{X, Y});
    PressOnGlyph = hit.HitAtIndent && hit.HitNode;
}

void TF_DockableCustomTree::ListMouseMove(int X, int Y)
{
    if (!HotTrackSelect) return;
    if (TcxTreeListNode* node = List->GetNodeAt(X, Y); node && node != List->GetFocusedNode()) {
        TCatTreePopUpQuietChange quiet;
        List->SetFocusedNode(node);
    }
}

void TF_DockableCustomTree::ListMouseUp(int X, int Y)
{
    const bool onGlyph = PressOnGlyph;
    PressOnGlyph = false;
    if (StartTimer->GetEnabled() || MultiSelectMode || onGlyph) return;
    const TcxTreeListHitTest hit = List->HitTest(TPoint{X, Y});
    if (!hit.HitAtNode || !hit.HitNode) return;
    // The row under the mouse is the one picked.
    if (hit.HitNode != List->GetFocusedNode()) List->SetFocusedNode(hit.HitNode);
    Pick();
}

void TF_DockableCustomTree::Pick()
{
    TcxTreeListNode* node = List ? List->GetFocusedNode() : nullptr;
    if (!node) return;
    if (OnSelect) OnSelect(this, FirstColumnText(node), 0);
    if (node->HasChildren() || !CloseOnSelect) return;
    TWinControl* site = GetParent();
    auto* host = dynamic_cast<TCustomForm*>(site);
    if (!host && site) host = GetParentForm(site);
    if (!host) host = dynamic_cast<TCustomForm*>(Owner());
    if (host) host->Close();
}

void TF_DockableCustomTree::LoadTreeState(const std::string& Key, uint8_t Store)
{
    if (List) List->LoadLayout(Key + "\\TreeListState", Store);
}

void TF_DockableCustomTree::SaveTreeState(const std::string& Key, uint8_t Store)
{
    if (List) List->SaveLayout(Key + "\\TreeListState", Store);
}

// ------------------------------------------------------------------------ TF_DocableCatTree

TF_DocableCatTree::TF_DocableCatTree(TComponent* AOwner, TDockableSelectEvent AOnSelect)
    : TF_DockableCustomTree(AOwner, std::move(AOnSelect))
{
    SetName("F_DocableCatTree");
    SetClientSize(320, 360);
    L_ItemsNo = new TLabel(this);
    L_ItemsNo->SetName("L_ItemsNo");
    L_ItemsNo->SetParent(this);
    L_ItemsNo->SetAlign(alBottom);
    L_ItemsNo->Hint = "Pokazuje bieżącą pozycję i liczbę elementów w liście.";
    TL_CatItems = new TCatTreeList(this);
    TL_CatItems->SetName("TL_CatItems");
    TL_CatItems->SetParent(this);
    TL_CatItems->SetAlign(alClient);
    TL_CatItems->MultiSelect = false;
    SetTreeList(TL_CatItems);
    TL_CatItems->OnChange = [this](TObject*) { TL_CatItemsChange(); };
    const TNotifyEvent focused = TL_CatItems->OnFocusedNodeChanged;
    TL_CatItems->OnFocusedNodeChanged = [this, focused](TObject* Sender) {
        if (focused) focused(Sender);
        TL_CatItemsChange();
    };
}

void TF_DocableCatTree::TL_CatItemsChange()
{
    TcxTreeListNode* node = TL_CatItems->GetFocusedNode();
    const int count = TL_CatItems->AbsoluteCount();
    L_ItemsNo->SetCaption(node && count > 0 ? std::to_string(node->AbsoluteIndex() + 1) + " : " + std::to_string(count)
                                            : std::string());
}

// ------------------------------------------------------------------------ TF_TreeCatPopUp

TF_TreeCatPopUp::TF_TreeCatPopUp(TControl* Control, const std::string& Key, const TIntSet* TypeSet, TCustomCat* Cat,
                                 TDockableSelectEvent OnPick)
    : TPullDownDockPlaceForm(Control, false, 0, "", "",
                             [](TComponent* Owner, TDockableSelectEvent OnSelect) -> TDockableForm* {
                                 return new TF_DocableCatTree(Owner, std::move(OnSelect));
                             },
                             OnPick),
      StateKey(Key)
{
    if (TF_DocableCatTree* tree = GetTree()) tree->TL_CatItems->SetTypesSetNoRefresh(TypeSet);
    Setup(Cat);
}

TF_TreeCatPopUp::TF_TreeCatPopUp(TControl* Control, const std::string& Key, const std::vector<std::string>& Symbols,
                                 TCustomCat* Cat, TDockableSelectEvent OnPick)
    : TPullDownDockPlaceForm(Control, false, 0, "", "",
                             [](TComponent* Owner, TDockableSelectEvent OnSelect) -> TDockableForm* {
                                 return new TF_DocableCatTree(Owner, std::move(OnSelect));
                             },
                             OnPick),
      StateKey(Key)
{
    if (TF_DocableCatTree* tree = GetTree()) tree->TL_CatItems->SetSymbolsFilter(Symbols);
    Setup(Cat);
}

TF_TreeCatPopUp::~TF_TreeCatPopUp()
{
    if (TF_DocableCatTree* tree = GetTree()) tree->SaveTreeState(StateKey, 1);
}

TF_DocableCatTree* TF_TreeCatPopUp::GetTree() const { return dynamic_cast<TF_DocableCatTree*>(DockedForm); }

void TF_TreeCatPopUp::Setup(TCustomCat* Cat)
{
    SetFormStyle(fsStayOnTop);
    TF_DocableCatTree* tree = GetTree();
    if (!tree) return;
    tree->TL_CatItems->SetCat(Cat);
    tree->LoadTreeState(StateKey, 1);
}

// ------------------------------------------------------------------------ TF_RenameCatItem

TF_RenameCatItem::TF_RenameCatItem(TComponent* AOwner) : TdxBar_Form(AOwner)
{
    SetName("F_RenameCatItem");
    SetCaption("Zmiana symbolu elementu katalogu");
    SetBorderStyle(bsDialog);
    SetPosition(poScreenCenter);
    SetClientSize(330, 110);
    Label1 = NewItemFormControl<TLabel>(this, "Label1", 8, 12, 90, 16);
    Label1->SetCaption("Stary symbol:");
    ED_OldSymbol = NewItemFormControl<TEdit>(this, "ED_OldSymbol", 100, 8, 222, 21);
    ED_OldSymbol->SetReadOnly(true);
    ED_OldSymbol->SetColor(clBtnFace);
    ED_OldSymbol->Font->SetStyle(fsBold);
    Label2 = NewItemFormControl<TLabel>(this, "Label2", 8, 42, 90, 16);
    Label2->SetCaption("Nowy symbol:");
    ED_NewSymbol = NewItemFormControl<TEdit>(this, "ED_NewSymbol", 100, 38, 222, 21);
    ED_NewSymbol->Font->SetStyle(fsBold);
    ED_NewSymbol->OnChange = [this](TObject*) { ED_NewSymbolChange(); };
    Btn_Ok = NewItemFormControl<TBitBtn>(this, "Btn_Ok", 150, 74, 82, 27);
    Btn_Ok->SetKind(bkOK);
    Btn_Ok->Hint = "Wybranie elementu";
    Btn_Cancel = NewItemFormControl<TBitBtn>(this, "Btn_Cancel", 240, 74, 82, 27);
    Btn_Cancel->SetKind(bkCancel);
    Btn_Cancel->SetCaption("Anuluj");
    Btn_Cancel->Hint = "Anulowanie";
    ED_NewSymbolChange();
}

void TF_RenameCatItem::ED_NewSymbolChange()
{
    if (FChanging) return;
    FChanging = true;
    const std::string text = ED_NewSymbol->GetText();
    const std::string upper = AnsiUpperCase(text);
    if (upper != text) {
        // The caret stays where the user types.
        const int caret = ED_NewSymbol->GetSelStart();
        ED_NewSymbol->SetText(upper);
        ED_NewSymbol->SetSelStart(caret);
    }
    FChanging = false;
    Btn_Ok->SetEnabled(!Trim(upper).empty());
}

void RegisterRenameCatItemDialog()
{
    SetRenameItemDialog([](TCatItem* Item, std::string& NewSymbol) {
        TF_RenameCatItem form(nullptr);
        form.ED_OldSymbol->SetText(Item ? Item->GetDisplaySymbol() : std::string());
        form.ED_NewSymbol->SetText(NewSymbol);
        if (form.ShowModal() != mrOk) return false;
        NewSymbol = form.ED_NewSymbol->GetText();
        return true;
    });
}
