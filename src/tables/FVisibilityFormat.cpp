/*
 * Shows the items of a view format as a tree with check columns and writes the changes back
 * through data fields. LoadLinks wraps the items of ViewFormat in link objects, hands them to
 * TLD_Format and refills the tree, so ViewFormat has to be set before it is called. A changed cell
 * travels from the tree subclass to PWcx_TreeListEditValueChanged, which copies a check to the
 * selected rows and then calls ApplyHandler. Moving the focus leads to ReportItem instead, unless
 * FReportLocked is set. SetVisibilityPlaceColumns works apart from the form, on the fields of the
 * shared DM_VisibilityFormat.
 */
#include "tables/FVisibilityFormat.h"

#include <algorithm>
#include <iterator>
#include <vector>

#include "datafw/DMVisibilityFormat.h"
#include "datafw/FCatViewFormatStyleItemEdit.h"
#include "datafw/JwDB.h"
#include "datafw/JwcxTreeList.h"
#include "datafw/ViewFormat.h"
#include "foundation/ObjCollection.h"
#include "foundation/Settings.h"
#include "platform/gui/ActnList.h"
#include "platform/gui/Bars.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Menus.h"
#include "platform/gui/Messages.h"
#include "platform/gui/TreeList.h"
#include "tables/TabViewFormat.h"

namespace {

// The tree reports a changed cell to its form after the cell's own field took the value.
class TVisibilityFormatTreeList : public TJwcxTreeList {
public:
    TVisibilityFormatTreeList(TF_VisibilityFormat* Form) : TJwcxTreeList(Form), FForm(Form) {}

protected:
    void EditValueChanged(TcxCustomEdit& Edit) override
    {
        TJwcxTreeList::EditValueChanged(Edit);
        FForm->PWcx_TreeListEditValueChanged(GetFocusedColumn());
    }
    void FocusedNodeChanged() override { FForm->ReportItem(GetFocusedNode()); }
    void Resize() override
    {
        // The base class takes the new size first, because the fitting measures the area of the
        // nodes.
        TJwcxTreeList::Resize();
        FForm->FitDescriptionColumn();
    }

private:
    TF_VisibilityFormat* FForm;
};

// The format an item of the tree stands for (a link counts as its linked format).
TCustomItemViewFormat* VisibilityFormatOfItem(TObject* Item)
{
    // The link is tested first, as the format wanted is the one behind it. A null item, or one of
    // another type, gives nullptr.
    if (auto* link = dynamic_cast<TViewFormatObjectLink*>(Item)) return link->GetLinkedFormat();
    return dynamic_cast<TCustomItemViewFormat*>(Item);
}

constexpr int VisibilityDescriptionMinWidth = 100;

// LoadLayout and SaveLayout must get the same key, so the form's name has to stay the same between
// them. With the name set in the constructor it is F_VisibilityFormat\M_MultiLine_Down.
std::string VisibilityLayoutKey(const TComponent& Form) { return Form.GetName() + "\\M_MultiLine_Down"; }

// Passing true makes the call reach the whole subtree, not just the node itself. The node must not
// be null; the OnUpdate handlers disable both actions when nothing is focused.
void VisibilityExpandAll(TcxTreeListNode* Node, bool Expand)
{
    if (Expand)
        Node->Expand(true);
    else
        Node->Collapse(true);
}

}  // namespace

TF_VisibilityFormat::TF_VisibilityFormat(TComponent* AOwner) : TdxBar_Form(AOwner)
{
    SetName("F_VisibilityFormat");
    SetBorderStyle(bsNone);
    SetAlign(alClient);

    ActionList = new TActionList(this);
    auto action = [this](const char* Name, const std::string& Caption, const std::string& Hint) {
        auto* a = new TAction(this);
        a->SetName(Name);
        a->Caption = Caption;
        a->Hint = Hint;
        a->SetActionList(ActionList);
        return a;
    };
    act_FullExpand = action("act_FullExpand", "Развернуть все", {});
    act_FullCollapse = action("act_FullCollapse", "Свернуть все", {});
    act_FullExpandNode = action("act_FullExpandNode", "Развернуть узел", {});
    act_FullCollapseNode = action("act_FullCollapseNode", "Свернуть узел", {});
    act_MultiLine = action("act_MultiLine", "Переносить по словам",
                           "Включает перенос текста по словам в столбце !BОписание!b.");
    act_EditSelectFormat = action("act_EditSelectFormat", "Выбрать формат",
                                  "Дает возможность выбора из !LF_CatViewFormatStyleItem¤каталога форматов!l ранее "
                                  "записанного формата.");
    act_AddStyle = action("act_AddStyle", "Сохранить формат",
                          "!LF_CatViewFormatStyleItemEdit¤Записывает текущий формат!l в "
                          "!LF_CatViewFormatStyleItem¤каталог форматов!l.");
    act_applyFormat = action("act_applyFormat", "Применить",
                             "Нажатие этой кнопки приведет к обновлению вида текущего форматированного элемента.");

    BarManager = new TdxBarManager(this);
    auto button = [this](const char* Name, TAction* Action, TShortCut Key) {
        auto* b = new TdxBarButton(this, BarManager);
        b->SetName(Name);
        b->Caption = Action->Caption;
        b->Hint = Action->Hint;
        b->ShortCut = Key;
        // Update comes first so that Enabled is worked out from the node focused at the moment of
        // the click, not from an earlier one.
        b->OnClick = [Action](TObject*) {
            Action->Update();
            Action->Execute();
        };
        return b;
    };
    M_EditSelectFormat = button("M_EditSelectFormat", act_EditSelectFormat, scNone);
    M_AddStyle = button("M_AddStyle", act_AddStyle, scNone);
    M_applyFormat = button("M_applyFormat", act_applyFormat, scNone);
    M_MultiLine = button("M_MultiLine", act_MultiLine, scNone);
    // The down state of this button is where act_MultiLine reads the wrap setting from. AllowAllUp
    // lets the button be released again without another one being pressed.
    M_MultiLine->SetButtonStyle(bsChecked);
    M_MultiLine->AllowAllUp = true;
    // R expands and Z collapses; Ctrl means the whole tree and Alt the focused node.
    M_FullCollapse = button("M_FullCollapse", act_FullCollapse, ShortCut('Z', ssCtrl));
    M_FullExpand = button("M_FullExpand", act_FullExpand, ShortCut('R', ssCtrl));
    M_FullExpandNode = button("M_FullExpandNode", act_FullExpandNode, ShortCut('R', ssAlt));
    M_FullCollapseNode = button("M_FullCollapseNode", act_FullCollapseNode, ShortCut('Z', ssAlt));
    Bar = BarManager->AddBar("Options");
    Bar->Caption = "Options";
    for (TdxBarButton* b : {M_EditSelectFormat, M_AddStyle, M_applyFormat, M_MultiLine, M_FullCollapse, M_FullExpand,
                            M_FullExpandNode, M_FullCollapseNode})
        Bar->ItemLinks()->Add()->SetItem(b);
    PopupMenu = new TdxBarPopupMenu(this, BarManager);
    for (TdxBarButton* b :
         {M_AddStyle, M_EditSelectFormat, M_FullExpand, M_FullCollapse, M_FullExpandNode, M_FullCollapseNode})
        PopupMenu->ItemLinks()->Add()->SetItem(b);

    dxBarDockControl1 = new TPanel(this);
    dxBarDockControl1->SetName("dxBarDockControl1");
    dxBarDockControl1->SetParent(this);
    dxBarDockControl1->SetCaption({});
    dxBarDockControl1->SetBevelOuter(bvNone);
    dxBarDockControl1->SetHeight(BarManager->ButtonHeight + 4);
    dxBarDockControl1->SetAlign(alTop);
    Panel1 = new TPanel(this);
    Panel1->SetName("Panel1");
    Panel1->SetParent(this);
    Panel1->SetCaption({});
    Panel1->SetBevelOuter(bvNone);
    Panel1->SetAlign(alClient);
    Panel2 = new TPanel(this);
    Panel2->SetName("Panel2");
    Panel2->SetParent(Panel1);
    Panel2->SetCaption({});
    Panel2->SetBevelOuter(bvNone);
    Panel2->SetAlign(alClient);

    TLD_Format = new TJwTreeListData(this);
    TLD_Format->SetName("TLD_Format");
    TLD_Format->DataOwnsCollection = true;
    TLD_Format->SetShowUnits(false);
    TLD_Format->SetMaxDisplayLevel(1000);
    // The place columns follow the edited format's mode, never a stored layout.
    TLD_Format->StoreColumnsVisibility = false;
    // The data module may not exist; the columns record is then left unset.
    if (DM_VisibilityFormat) TLD_Format->SetJwDBColumnsRecord(DM_VisibilityFormat->R_RootItemVisility);

    PWcx_TreeList = new TVisibilityFormatTreeList(this);
    PWcx_TreeList->SetName("PWcx_TreeList");
    PWcx_TreeList->SetParent(Panel2);
    PWcx_TreeList->SetAlign(alClient);
    PWcx_TreeList->Hint = "Описание элемента";
    // Several rows can be selected so that one change of a check can be applied to all of them.
    PWcx_TreeList->MultiSelect = true;
    PWcx_TreeList->OptionsBehavior.AlwaysShowEditor = true;
    PWcx_TreeList->OptionsBehavior.GoToNextCellOnEnter = true;
    PWcx_TreeList->OptionsBehavior.GoToNextCellOnTab = true;
    // The columns stay in the order and widths the form gives them.
    PWcx_TreeList->OptionsBehavior.Sorting = false;
    PWcx_TreeList->OptionsCustomizing.ColumnMoving = false;
    PWcx_TreeList->OptionsCustomizing.ColumnHorzSizing = false;
    // The tree makes its own columns from the data, so the form has no pointers to them until
    // BindColumns looks them up.
    PWcx_TreeList->SetAutoCreateColumns(true);

    act_FullExpand->OnExecute = [this](TObject*) {
        PWcx_TreeList->FullExpand();
        Relayout();
    };
    act_FullCollapse->OnExecute = [this](TObject*) { PWcx_TreeList->FullCollapse(); };
    act_FullExpandNode->OnUpdate = [this](TObject*) {
        TcxTreeListNode* n = PWcx_TreeList->GetFocusedNode();
        // A leaf or a missing focus disables the action, which also keeps a null node away from
        // VisibilityExpandAll.
        act_FullExpandNode->Enabled = n && n->HasChildren();
    };
    act_FullExpandNode->OnExecute = [this](TObject*) {
        VisibilityExpandAll(PWcx_TreeList->GetFocusedNode(), true);
        Relayout();
    };
    act_FullCollapseNode->OnUpdate = [this](TObject*) {
        TcxTreeListNode* n = PWcx_TreeList->GetFocusedNode();
        act_FullCollapseNode->Enabled = n && n->GetExpanded();
    };
    act_FullCollapseNode->OnExecute = [this](TObject*) {
        VisibilityExpandAll(PWcx_TreeList->GetFocusedNode(), false);
    };
    act_MultiLine->OnExecute = [this](TObject*) {
        // The setting is taken from the button rather than toggled, so running the action twice
        // with the same button state changes nothing.
        PWcx_TreeList->OptionsView.CellAutoHeight = M_MultiLine->GetDown();
        Relayout();
    };
    act_EditSelectFormat->OnExecute = [this](TObject*) { EditSelectFormat(); };
    act_AddStyle->OnExecute = [this](TObject*) {
        if (ViewFormat) SaveFormatStyle(ViewFormat, false);
    };
    act_applyFormat->OnExecute = [this](TObject*) {
        if (ApplyHandler) ApplyHandler(this);
    };
    // This has to be the last step, since it uses the tree, its data, the bar and the wrap button
    // together.
    FormCreate();
}

// The cleanup runs in the destructor's body, while the tree and its data, which the form owns, are
// still alive.
TF_VisibilityFormat::~TF_VisibilityFormat() { FormDestroy(); }

void TF_VisibilityFormat::FormCreate()
{
    // The data is attached before the layout is loaded, and the button takes its state after that,
    // so that it agrees with the wrap setting now in force.
    PWcx_TreeList->SetTreeListData(TLD_Format);
    PWcx_TreeList->LoadLayout(VisibilityLayoutKey(*this), ssUserVersion);
    M_MultiLine->SetDown(PWcx_TreeList->OptionsView.CellAutoHeight);
    // The dock is as high as the rows the bar wraps into at the dock's width.
    Bar->CreateControl(dxBarDockControl1)->OnResize = [this](TObject*) {
        dxBarDockControl1->SetHeight(Bar->GetControl()->GetHeight());
    };
    // The two resize handlers work together: a new dock width rebuilds the bar, and the height the
    // bar then needs is given back to the dock.
    dxBarDockControl1->OnResize = [this](TObject*) { Bar->RebuildControl(); };
    // The handlers react only to later size changes, so the first height is set directly.
    dxBarDockControl1->SetHeight(Bar->GetControl()->GetHeight());
    BindColumns();
}

void TF_VisibilityFormat::FormDestroy()
{
    // The lock comes first: emptying the tree may move the focus, and the item handler must not be
    // called while the form is going away.
    FReportLocked = true;
    // The nodes go before the items, because the Data of a node points to its item.
    PWcx_TreeList->Clear();
    TLD_Format->Items()->FreeAll();
    PWcx_TreeList->SaveLayout(VisibilityLayoutKey(*this), ssUserVersion);
}

void TF_VisibilityFormat::BindColumns()
{
    // The position in this array is the column's FieldIndex: 2 leads to C_IVScreen and 8 to
    // C_IVAdd. Field 7 has no member and is passed over. The array of names must keep the same
    // order.
    TcxTreeListColumn** byField[] = {&C_Description, &C_IVAll, &C_IVScreen, &C_IVPrinter, &C_IVFile,
                                     &C_IVExcel,     &C_IVNo,  nullptr,     &C_IVAdd};
    static const char* const names[] = {"C_Description", "C_IVAll", "C_IVScreen", "C_IVPrinter", "C_IVFile",
                                        "C_IVExcel",     "C_IVNo",  nullptr,      "C_IVAdd"};
    // All pointers are cleared first, so that a column which is gone leaves nullptr and not a
    // pointer to a freed object.
    for (TcxTreeListColumn** c : byField)
        if (c) *c = nullptr;
    for (int i = 0; i < PWcx_TreeList->ColumnCount(); ++i) {
        auto* c = dynamic_cast<TJwcxTreeListColumn*>(PWcx_TreeList->Columns(i));
        if (!c || c->FieldIndex < 0 || c->FieldIndex >= static_cast<int>(std::size(byField)) || !byField[c->FieldIndex])
            continue;
        *byField[c->FieldIndex] = c;
        c->SetName(names[c->FieldIndex]);
    }
    FitDescriptionColumn();
}

// Returns at once while C_Description is unbound. Resizes that arrive before the constructor has
// reached BindColumns therefore do no harm.
void TF_VisibilityFormat::FitDescriptionColumn()
{
    // Columns cannot be sized by the user: the description takes what the places leave.
    if (!C_Description || !C_Description->GetVisible()) return;
    int places = 0;
    for (int i = 0; i < PWcx_TreeList->VisibleColumnCount(); ++i)
        if (PWcx_TreeList->VisibleColumns(i) != C_Description) places += PWcx_TreeList->VisibleColumns(i)->GetWidth();
    // The area of the nodes is asked for only once the tree has a window; until then the client
    // rectangle stands in for it.
    const int room = PWcx_TreeList->HandleAllocated() ? PWcx_TreeList->NodesArea().Width()
                                                      : PWcx_TreeList->GetClientRect().Width();
    // With room for 600 and places taking 210 the description gets 390. With room for 250 only 40
    // would be left, so it gets the minimum of 100 and the columns together are wider than the
    // tree.
    C_Description->SetWidth(std::max(room - places, VisibilityDescriptionMinWidth));
}

void TF_VisibilityFormat::LoadLinks()
{
    // Clearing and refilling can move the focus, and reports are held back until the new nodes and
    // columns are in place. Without a ViewFormat the tree just stays empty.
    FReportLocked = true;
    PWcx_TreeList->Clear();
    TLD_Format->Items()->FreeAll();
    if (ViewFormat) {
        // The root is only a temporary parent for collecting the links and is destroyed at the end
        // of this block.
        TViewFormatObjectLink root(nullptr);
        ViewFormat->CollectLinks(&root, false, true);
        // The children are copied to a list of their own first, because detaching one changes the
        // collection being walked.
        std::vector<TCustomTreeItem*> top;
        for (int32_t i = 0; i < root.GetChildCount(); ++i)
            top.push_back(static_cast<TCustomTreeItem*>(root.Children->Get(i)));
        for (TCustomTreeItem* item : top) {
            // Each link must leave the root before the root is destroyed; from here on it belongs
            // to the tree's data.
            item->SetParent(nullptr);
            TLD_Format->AddItem(item);
        }
    }
    PWcx_TreeList->RefillNodes();
    // Refilling may have replaced the columns, so the pointers are looked up again.
    BindColumns();
    FReportLocked = false;
}

void TF_VisibilityFormat::ReportItem(TcxTreeListNode* Node)
{
    if (FReportLocked || !FItemHandler) return;
    // The search starts at the node itself and climbs, stopping below the invisible root. If a row
    // does not begin a data type but its parent does, the parent's format is reported. If no
    // ancestor fits, the handler is not called.
    for (TcxTreeListNode* n = Node; n && !n->IsRoot(); n = n->Parent()) {
        auto* format = dynamic_cast<TTabViewFormat*>(VisibilityFormatOfItem(n->Data));
        if (format && format->NewDataTypeBegin) {
            FItemHandler(this, format);
            return;
        }
    }
}

void TF_VisibilityFormat::PWcx_TreeListEditValueChanged(TcxTreeListColumn* AColumn)
{
    const TcxTreeListColumn* own[] = {C_Description, C_IVAll, C_IVScreen, C_IVPrinter,
                                      C_IVFile,      C_IVExcel, C_IVNo,   C_IVAdd};
    // AColumn is tested for null before the search, since unbound members in the list are null too
    // and would match it.
    const bool ownColumn = AColumn && std::find(std::begin(own), std::end(own), AColumn) != std::end(own);
    TcxTreeListNode* focused = PWcx_TreeList->GetFocusedNode();
    // With a single row selected nothing needs copying: the edit has already set its field.
    if (ownColumn && PWcx_TreeList->SelectionCount() > 1 && focused) {
        const TJwCellField cell = PWcx_TreeList->GetCellField(AColumn, focused);
        if (cell.Field && cell.Field->GetKind() == fkBoolean) {
            bool value = false;
            {
                // The record is tied to the focused node just for this read. The block ends that
                // link before the loop ties records to other nodes.
                TJwTreeRecordLink link(cell.Record, focused, false);
                value = cell.Field->GetAsBoolean();
            }
            const std::vector<TcxTreeListNode*> selected = PWcx_TreeList->SelectionList();
            for (TcxTreeListNode* n : selected) {
                // The field is looked up again for every node, as rows may use different records.
                // Rows without a boolean field in this column are skipped. With three such rows
                // selected, checking one gives all three the same value.
                const TJwCellField other = PWcx_TreeList->GetCellField(AColumn, n);
                if (!other.Field || other.Field->GetKind() != fkBoolean) continue;
                TJwTreeRecordLink link(other.Record, n, false);
                other.Field->SetAsBoolean(value);
            }
            PWcx_TreeList->Invalidate();
        }
    }
    // Called once per edit, after the whole selection has its value, and also when nothing was
    // copied.
    if (ApplyHandler) ApplyHandler(this);
}

void TF_VisibilityFormat::EditSelectFormat()
{
    TcxTreeListNode* remembered = PWcx_TreeList->GetFocusedNode();
    // The focus is taken away while the format is replaced, so no cell is being edited meanwhile,
    // and it is given back whether or not a format was chosen.
    PWcx_TreeList->SetFocusedNode(nullptr);
    if (ViewFormat && ApplyFormatStyle(ViewFormat, act_EditSelectFormat->Caption)) {
        PWcx_TreeList->Invalidate();
        // The select handler takes the place of the apply handler; the two are not called for the
        // same choice.
        if (FSelectHandler)
            FSelectHandler(this);
        else if (ApplyHandler)
            ApplyHandler(this);
    }
    PWcx_TreeList->SetFocusedNode(remembered);
}

void TF_VisibilityFormat::Relayout()
{
    // A size message with the tree's own size lays the rows out again.
    const int w = PWcx_TreeList->GetWidth(), h = PWcx_TreeList->GetHeight();
    // The height goes into the upper 16 bits and the width into the lower ones: 300 by 200 gives
    // 200 * 65536 + 300 = 13107500. The mask keeps the width out of the upper half.
    PWcx_TreeList->Perform(WM_SIZE, 0, static_cast<intptr_t>((h << 16) | (w & 0xFFFF)));
    PWcx_TreeList->Invalidate();
}

void SetVisibilityPlaceColumns(uint8_t Modes, bool LimitOne)
{
    TDM_VisibilityFormat* dm = DM_VisibilityFormat;
    if (!dm) return;
    // The places in field order and their mode bits.
    static const int placeBits[VisibilityPlaceCount] = {iv_All, iv_Screen, iv_Printer, iv_File, iv_Excel, iv_No};
    for (int i = 0; i < VisibilityPlaceCount; ++i) {
        // The column index and the bit number differ, so the bit is looked up. With the header's
        // numbering, Modes 6 has bits 1 and 2 set and shows the none and screen columns.
        const bool on = (Modes & (1u << placeBits[i])) != 0;
        dm->PlaceField(i)->SetColumnVisible(on);
        // The root record has place fields of its own, which must show the same columns as the
        // others.
        dm->RootPlaceField(i)->SetColumnVisible(on);
    }
    int visible = 0, first = -1;
    // The loop stops before the last place, iv_No, which does not count as an output place. For
    // Modes 6 this leaves visible 1 and first 1, the screen.
    for (int i = 0; i < VisibilityPlaceCount - 1; ++i)
        if (dm->PlaceField(i)->GetColumnVisible()) {
            ++visible;
            if (first < 0) first = i;
        }
    // The additional column appears only on request and with at most one counted place. Modes 13
    // shows all, screen and printer, which makes three, so it stays hidden even with LimitOne.
    const bool showAdd = LimitOne && visible <= 1;
    dm->AddField()->SetColumnVisible(showAdd);
    dm->RootAddField()->SetColumnVisible(showAdd);
    // If no place was counted, PlaceIndex keeps its former value.
    if (visible > 0) dm->PlaceIndex = first;
}
