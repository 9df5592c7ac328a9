/*
 * Shows a tree whose nodes carry a TLinesItem in Data and whose cells are fields of a record that
 * many nodes can share. GetCellField finds the record and field for a column and node; a
 * TJwTreeRecordLink then points the record at that node's object and puts the former one back at
 * the end of its scope, so values have to be read inside it. The editors' properties live in three
 * repository items common to all tree lists and are refilled for the cell at hand. FTreeListData
 * supplies columns, nodes and stored settings.
 */
#include "datafw/JwcxTreeList.h"

#include <algorithm>

#include "controls/dxBarForm.h"
#include "datafw/JwDBLookUp.h"
#include "datafw/JwDBString.h"
#include "foundation/LinesItem.h"
#include "foundation/NumUtils.h"
#include "foundation/Settings.h"
#include "foundation/SharedUtils.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Forms.h"
#include "platform/rtl/RtlMath.h"
#include "platform/rtl/SysUtils.h"

// The first InitJwcxTreeListUnit call sets these three switches back to true, so a value given
// before it is lost.
bool TreeListCopyChildNodes = true;
bool TreeListDeselectOnCollapse = true;
bool TreeListSelectFocusedOnExpand = true;
TColor StFlatSelectionColor = clHighlight;
TColor StFlatFocusedSelectionColor = clInactiveCaption;

namespace {
// Counts the Init calls still open, so that several users can share the repository items below.
int TreeListUnitInits = 0;
TJwDBcxEditRepositoryButtonItem* TreeListButtonRepo = nullptr;
TJwcxEditRepositoryCheckBoxItem* TreeListCheckRepo = nullptr;
TcxEditRepositorySpinItem* TreeListSpinRepo = nullptr;

// Data holding another kind of object counts as no item, and callers get null for it.
TLinesItem* TreeNodeItem(TcxTreeListNode* Node) { return Node ? dynamic_cast<TLinesItem*>(Node->Data) : nullptr; }

TObject* TreeNodeObject(TcxTreeListNode* Node)
{
    TLinesItem* item = TreeNodeItem(Node);
    return item ? item->GetLinkedObject() : nullptr;
}

// Kind 6, handled here as a true/false value, lies between the two ranges and is left out on
// purpose.
bool FieldKindIsNumeric(uint8_t k) { return (k >= 2 && k <= 5) || (k >= 7 && k <= 10); }

TAlignment CellAlignmentOf(TCustomJwField* Field)
{
    switch (Field->GetFieldCellAlignment()) {
    case 1: return taRightJustify;
    case 2: return taCenter;
    default: return taLeftJustify;
    }
}

bool FieldValueTrue(TCustomJwField* Field) { return Field->GetAsVariant().AsBoolean(); }
} // namespace

TJwTreeRecordLink::TJwTreeRecordLink(TCustomJwDBRecord* Record, TcxTreeListNode* Node, bool Relink) : R(Record)
{
    // A null record makes the whole link a no-op, so callers need not test for one.
    if (!R) return;
    R->PushLinkedObject();
    // With Relink the record is linked to nothing first, so the node's object is linked anew even
    // if the record held it already.
    if (Relink) R->LinkObject(nullptr);
    R->LinkObject(TreeNodeObject(Node));
}

TJwTreeRecordLink::TJwTreeRecordLink(const TJwCellField& Cell, TcxTreeListNode* Node, bool Relink)
    : TJwTreeRecordLink(Cell.Record, Node, Relink)
{
    // The text is dropped; the call matters for its effect on the field alone. The delegated
    // constructor has finished by now, so if this throws the destructor still runs and pops the
    // record.
    if (R && Cell.Field) Cell.Field->GetDisplayText();
}

TJwTreeRecordLink::~TJwTreeRecordLink()
{
    if (R) R->PopLinkedObject();
}

// ---------------------------------------------------------------- repository and editors

TJwDBcxEditRepositoryButtonItem::TJwDBcxEditRepositoryButtonItem(TComponent* AOwner)
    : TcxEditRepositoryItem(AOwner, std::make_unique<TJwDBcxEditProperties>())
{
}

TJwcxEditRepositoryCheckBoxItem::TJwcxEditRepositoryCheckBoxItem(TComponent* AOwner)
    : TcxEditRepositoryItem(AOwner, std::make_unique<TJwDBcxCheckBoxProperties>())
{
}

TcxEditRepositorySpinItem::TcxEditRepositorySpinItem(TComponent* AOwner)
    : TcxEditRepositoryItem(AOwner, std::make_unique<TJwDBcxSpinEditProperties>())
{
}

// These return null before the first Init and after the last Done. GetEditProperties uses them
// unchecked, so Init has to come before any cell asks for an editor.
TJwDBcxEditRepositoryButtonItem* TreeListButtonItem() { return TreeListButtonRepo; }
TJwcxEditRepositoryCheckBoxItem* TreeListCheckBoxItem() { return TreeListCheckRepo; }
TcxEditRepositorySpinItem* TreeListSpinItem() { return TreeListSpinRepo; }

void InitJwcxTreeListUnit()
{
    // Later calls just raise the count; each needs its own DoneJwcxTreeListUnit.
    if (TreeListUnitInits++ != 0) return;
    TreeListButtonRepo = new TJwDBcxEditRepositoryButtonItem(nullptr);
    TreeListCheckRepo = new TJwcxEditRepositoryCheckBoxItem(nullptr);
    TreeListSpinRepo = new TcxEditRepositorySpinItem(nullptr);
    TreeListCopyChildNodes = TreeListDeselectOnCollapse = TreeListSelectFocusedOnExpand = true;
}

void DoneJwcxTreeListUnit()
{
    // The items have no owner, so the last Done deletes them, and clearing the pointers lets a
    // later Init start afresh.
    if (--TreeListUnitInits != 0) return;
    delete TreeListSpinRepo;
    delete TreeListCheckRepo;
    delete TreeListButtonRepo;
    TreeListSpinRepo = nullptr;
    TreeListCheckRepo = nullptr;
    TreeListButtonRepo = nullptr;
}

std::unique_ptr<TcxCustomEdit> TJwDBcxEditProperties::CreateEdit() { return std::make_unique<TJwDBcxButtonEdit>(); }

void TJwDBcxEditProperties::Assign(TPersistent* Source)
{
    BeginUpdate();
    TcxCustomButtonEditProperties::Assign(Source);
    // A source of another class has no field to give, so the present one stays. The pointer is
    // copied, so both properties then refer to the same field.
    if (const auto* s = dynamic_cast<TJwDBcxEditProperties*>(Source)) Field = s->Field;
    EndUpdate();
}

void TJwDBcxCheckBoxProperties::Assign(TPersistent* Source)
{
    BeginUpdate();
    TcxCustomCheckBoxProperties::Assign(Source);
    if (const auto* s = dynamic_cast<TJwDBcxCheckBoxProperties*>(Source)) Field = s->Field;
    EndUpdate();
}

void TJwDBcxSpinEditProperties::Assign(TPersistent* Source)
{
    BeginUpdate();
    TcxCustomSpinEditProperties::Assign(Source);
    if (const auto* s = dynamic_cast<TJwDBcxSpinEditProperties*>(Source)) Field = s->Field;
    EndUpdate();
}

namespace {
// The record of the focused node's own item, linked to the item's object, while a field of the
// editor runs its pull-down or help.
TCustomJwDBRecord* ButtonEditRecord(TcxTreeList* Parent)
{
    auto* tl = dynamic_cast<TJwCustomcxTreeList*>(Parent);
    TLinesItem* item = tl ? TreeNodeItem(tl->GetFocusedNode()) : nullptr;
    TLinesItem* linked = item ? item->GetLinkedItem() : nullptr;
    // Unlike GetRecord, this does not fall back to the columns record: with null the caller's link
    // does nothing and the field works on whatever object its record holds.
    return linked ? dynamic_cast<TCustomJwDBRecord*>(linked->GetItemRecord()) : nullptr;
}

TSetTextEvent ButtonEditResult(TJwDBcxButtonEdit* Edit)
{
    // The closure keeps a bare pointer, so the edit must still exist when the field reports its
    // result.
    return [Edit](TObject*, const std::string& Text, const std::string& Prefix) { Edit->SetResult(Text, Prefix); };
}
} // namespace

void TJwDBcxButtonEdit::DoButtonClick(int ButtonIndex)
{
    auto* props = dynamic_cast<TJwDBcxEditProperties*>(Properties);
    // Just the first button belongs to the field; other buttons, or an edit without a field, get
    // the standard behaviour.
    if (ButtonIndex != 0 || !props || !props->Field) {
        TcxCustomButtonEdit::DoButtonClick(ButtonIndex);
        return;
    }
    TCustomJwDBRecord* record = ButtonEditRecord(Parent);
    // Held while the pull-down call runs, so the field sees the focused node's object; the former
    // one returns on leaving.
    TJwTreeRecordLink link(record, Parent ? Parent->GetFocusedNode() : nullptr, false);
    const TRect r = GetBounds();
    // The edit's bounds are relative to the tree list, but the pull-down wants screen coordinates;
    // the size goes along so that it can line up with the cell.
    const TPoint at = Parent ? Parent->ClientToScreen({r.Left, r.Top}) : TPoint{r.Left, r.Top};
    props->Field->PullDownAt(Parent, GetText(), ButtonEditResult(this), at.X, at.Y, r.Width(), r.Height());
}

void TJwDBcxButtonEdit::KeyUp(uint16_t& Key, TShiftState Shift)
{
    auto* props = dynamic_cast<TJwDBcxEditProperties*>(Properties);
    if (Key != VK_F1 || !props || !props->Field) {
        TcxCustomButtonEdit::KeyUp(Key, Shift);
        return;
    }
    TCustomJwDBRecord* record = ButtonEditRecord(Parent);
    TJwTreeRecordLink link(record, Parent ? Parent->GetFocusedNode() : nullptr, false);
    // Same result route as the button, but without a position for the field to open at.
    props->Field->PullDown(Parent, GetText(), ButtonEditResult(this));
}

void TJwDBcxButtonEdit::SetResult(const std::string& Text, const std::string& Prefix)
{
    // Two line feeds: nothing was chosen, the text stays.
    if (Text == NothingChosen) return;
    const std::string text = !Text.empty() && !Prefix.empty() && Text.find(Prefix) != std::string::npos ? Prefix + Text : Text;
    SetText(text);
    auto* tl = dynamic_cast<TJwCustomcxTreeList*>(Parent);
    if (!tl || !tl->GetFocusedColumn() || !tl->GetFocusedNode()) return;
    TJwCellField cell = tl->GetCellField(tl->GetFocusedColumn(), tl->GetFocusedNode());
    // A look-up field is given the text directly as well, linked to the focused node so that the
    // value goes to that node's object.
    if (auto* lookUp = dynamic_cast<TCustomLookUpField*>(cell.Field)) {
        TJwTreeRecordLink link(cell, tl->GetFocusedNode(), false);
        lookUp->SetText(text);
    }
}

// ---------------------------------------------------------------- columns

TJwCustomcxTreeList* TJwcxTreeListColumn::OwnList() const { return dynamic_cast<TJwCustomcxTreeList*>(GetTreeList()); }

TCustomJwDBRecord* TJwcxTreeListColumn::GetRecord(TcxTreeListNode* Node)
{
    TLinesItem* item = TreeNodeItem(Node);
    if (ItemIndex() < 0 || !item) return nullptr;
    TLinesItem* linked = item->GetLinkedItem();
    // A record of the node's own linked item comes first; otherwise the data source's columns
    // record serves, which is why it has to be linked to the node before reading.
    if (auto* r = linked ? dynamic_cast<TCustomJwDBRecord*>(linked->GetItemRecord()) : nullptr) return r;
    TJwCustomcxTreeList* tl = OwnList();
    return tl && tl->GetTreeListData() ? tl->GetTreeListData()->GetJwDBColumnsRecord() : nullptr;
}

TCustomJwField* TJwcxTreeListColumn::GetField(TcxTreeListNode* Node, bool Pushed, TCustomJwDBRecord* Record)
{
    if (!Record || Record->GetFieldCount() <= FieldIndex || FieldIndex < 0) return nullptr;
    // Pushed says that the caller has linked the record already.
    if (Pushed) return Record->GetField(FieldIndex);
    // This link lasts just for the lookup; to read the field's value the caller needs a link of
    // its own.
    TJwTreeRecordLink link(Record, Node, false);
    return Record->GetField(FieldIndex);
}

TcxCustomEditProperties* TJwcxTreeListColumn::GetEditProperties(TcxTreeListNode* Node)
{
    TJwCustomcxTreeList* tl = OwnList();
    if (!tl) return Properties;
    const TJwCellField cell = tl->GetCellField(this, Node);
    if (!cell.Field) return Properties;
    // Kind, button style and read-only state are asked of the field below, so the record must
    // stand on this node until the method returns.
    TJwTreeRecordLink link(cell, Node, false);
    TCustomJwField* f = cell.Field;
    const uint8_t kind = f->GetKind();
    // Options belong to the column, not to the cell, so they are rewritten for the node being
    // asked about and hold until another node is asked. SetColumnOptionsForField applies the same
    // conditions; keep the two in step.
    Options.Focusing = f->GetEnabled() && cell.Entry->GetColumnVisible() && !dynamic_cast<TLabelField*>(f);
    Options.Editing = cell.Entry->GetColumnVisible() && f->GetEnabled() && Options.Focusing &&
                      (!tl->PaintBooleansAsText || kind != 6);
    const int btnStyle = f->GetBtnStyle();
    TcxCustomEditProperties* result = nullptr;
    // A boolean painted as text skips this branch and ends up with the button editor below, with
    // editing switched off above.
    if (kind == 6 && !tl->PaintBooleansAsText) {
        auto* p = static_cast<TJwDBcxCheckBoxProperties*>(TreeListCheckBoxItem()->Properties());
        // The properties are shared, so what is set here lasts until the next cell of this type is
        // asked for; do not keep the result for two cells at once.
        p->Field = f;
        p->ReadOnly = f->GetReadOnly();
        p->AllowGrayed = false;
        result = p;
    } else if (FieldKindIsNumeric(kind) && btnStyle == btnsSpin) {
        auto* p = static_cast<TJwDBcxSpinEditProperties*>(TreeListSpinItem()->Properties());
        p->Field = f;
        // Of the numeric kinds, 2 to 5, 8 and 9 edit as integers, which leaves 7 and 10 as
        // floating point.
        p->ValueType = (kind >= 2 && kind <= 5) || kind == 8 || kind == 9 ? evtInteger : evtFloat;
        p->DisplayFormat = f->GetDisplayFormat();
        p->EditFormat = f->GetEditFormat();
        p->ReadOnly = f->GetReadOnly();
        p->MaxValue = f->GetMaxValue();
        p->MinValue = f->GetMinValue();
        p->Increment = f->GetIncrement();
        result = p;
    } else {
        auto* p = static_cast<TJwDBcxEditProperties*>(TreeListButtonItem()->Properties());
        p->Field = f;
        p->ReadOnly = f->GetReadOnly();
        // The button is added on first use and then stays on the shared item; calls after that
        // adjust the same one.
        if (p->Buttons.empty()) p->Buttons.emplace_back();
        TcxEditButton& b = p->Buttons.front();
        b.Visible = kind != fkBoolean && btnStyle != btnsNo;
        if (btnStyle == btnsDots) b.Kind = bkEllipsis;
        if (btnStyle >= btnsArrowDown && btnStyle <= BtnsArrowLeft) b.Kind = bkDown;
        result = p;
    }
    result->AlignVert = taVCenter;
    result->AlignHorz = CellAlignmentOf(f);
    return result;
}

std::string TJwcxTreeListColumn::GetEditValue(TcxTreeListNode* Node)
{
    TJwCustomcxTreeList* tl = OwnList();
    const TJwCellField cell = tl ? tl->GetCellField(this, Node) : TJwCellField();
    if (!cell.Field) return TcxTreeListColumn::GetEditValue(Node);
    TJwTreeRecordLink link(cell, Node, false);
    // Booleans are handed to the editor as "1" or "0" rather than as display text.
    if (cell.Field->GetKind() == 6) return FieldValueTrue(cell.Field) ? "1" : "0";
    return ExpandLinkMarkup(StripTextMarkup(Trim(cell.Field->GetText())));
}

// ---------------------------------------------------------------- the tree list

TJwCustomcxTreeList::TJwCustomcxTreeList(TComponent* AOwner) : TcxTreeList(AOwner)
{
    // A drag has to cover half a row before it starts: 9 pixels for rows of 18.
    DragThreshold = static_cast<int>(Round(DefaultRowHeight() / 2.0));
}

TJwCustomcxTreeList::~TJwCustomcxTreeList()
{
    // The items point back at their nodes; the links are cut while the nodes still exist, or the
    // items would keep dangling pointers.
    ClearItemLinks();
    if (FTreeListData) FTreeListData->DetachTreeList(this);
    FAutoScrollTimer.reset();
}

void TJwCustomcxTreeList::ClearItemLinks()
{
    for (TcxTreeListNode* n = TopNode(); n; n = n->GetNext())
        if (TLinesItem* item = TreeNodeItem(n)) item->SetTreeNode(nullptr);
}

void TJwCustomcxTreeList::BeforeDeleteAllNodes() { ClearItemLinks(); }

void TJwCustomcxTreeList::Loaded()
{
    TcxTreeList::Loaded();
    // Kept because MouseMove overwrites Hint; it returns wherever a cell or header has no hint to
    // give.
    DefaultHint = Hint;
    // Column building is refused while csLoading is set, so it is made up for here, after the
    // inherited Loaded has cleared that state.
    BuildColumnsFromData();
    // MouseMove supplies the cell hints itself, so the grid's own are turned off.
    OptionsBehavior.CellHints = false;
}

void TJwCustomcxTreeList::SetTreeListData(TJwCustomTreeListData* Value)
{
    if (Value == FTreeListData) return;
    if (FTreeListData) {
        FTreeListData->RemoveFreeNotification(this);
        // FTreeListData is not assigned in this method; the rebuild below works with what
        // DetachTreeList and AttachTreeList leave in it. The old source is let go before the new
        // one is attached.
        FTreeListData->DetachTreeList(this);
    }
    if (Value) {
        Value->AttachTreeList(this);
        Value->FreeNotification(this);
    }
    BuildColumnsFromData();
    RefillNodes();
}

void TJwCustomcxTreeList::Notification(TComponent* AComponent, TOperation Operation)
{
    TcxTreeList::Notification(AComponent, Operation);
    // Without this the destructor would call DetachTreeList on a data source that is gone.
    if (Operation == opRemove && AComponent == FTreeListData) FTreeListData = nullptr;
}

void TJwCustomcxTreeList::BuildColumnsFromData()
{
    if (HasState(csLoading)) return;
    if (FTreeListData && FTreeListData->CanBuildColumns()) FTreeListData->BuildColumns(this);
}

void TJwCustomcxTreeList::SetAutoCreateColumns(bool Value)
{
    if (Value == FAutoCreateColumns) return;
    FAutoCreateColumns = Value;
    BuildColumnsFromData();
}

void TJwCustomcxTreeList::SetMaxDisplayLevel(int32_t Value)
{
    // A negative level means no limit. It is turned into the largest int32 before the comparison,
    // so setting -1 twice refills the nodes once.
    if (Value < 0) Value = 2147483647;
    if (Value == FMaxDisplayLevel) return;
    FMaxDisplayLevel = Value;
    RefillNodes();
}

void TJwCustomcxTreeList::SetGraphPaintStyle(TTreeListGraphPaintStyle Value)
{
    if (Value == FGraphPaintStyle) return;
    FGraphPaintStyle = Value;
    Invalidate();
}

void TJwCustomcxTreeList::SetMinRowHeight(int32_t Value)
{
    if (Value == FMinRowHeight) return;
    FMinRowHeight = Value;
    // During loading the value is just stored.
    if (HasState(csLoading)) return;
    ModelChanged();
    UpdateExtraLineHeight();
}

void TJwCustomcxTreeList::UpdateExtraLineHeight()
{
    const int h = GetCanvas() ? GetCanvas()->TextHeight("Wy") : 0;
    // An extra line is granted when the text is more than 5 pixels lower than the minimum row.
    // With text 13 high, a minimum of 20 gives 13 (13 < 15), while 18 gives 0 (13 < 13 fails).
    FExtraLineHeight = FMinRowHeight > 0 && h < FMinRowHeight - 5 ? h : 0;
}

void TJwCustomcxTreeList::EditSortKey()
{
    if (FTreeListData && FTreeListData->SortEnabled) FTreeListData->EditCompareKey();
}

void TJwCustomcxTreeList::EditColumns()
{
    if (FTreeListData && FTreeListData->FormatEnabled) FTreeListData->EditFormat();
}

int GetTreeListFocusedIndex(TcxTreeList* TreeList)
{
    TcxTreeListNode* n = TreeList ? TreeList->GetFocusedNode() : nullptr;
    return n ? n->AbsoluteIndex() : -1;
}

void TJwCustomcxTreeList::SetFocusedAbsoluteIndex(int Index)
{
    // A negative index clears the focus, matching the -1 that GetTreeListFocusedIndex gives for no
    // focused node.
    SetFocusedNode(Index < 0 ? nullptr : AbsoluteItems(Index));
}

void TJwCustomcxTreeList::RefillNodes()
{
    BeginUpdate();
    try {
        Clear();
        if (FTreeListData) FTreeListData->FillNodes(this);
    } catch (...) {
        // BeginUpdate needs its EndUpdate on the failing path too, or the tree would stay frozen;
        // the error then goes on to the caller.
        EndUpdate();
        throw;
    }
    EndUpdate();
}

void TJwCustomcxTreeList::SortSelection()
{
    auto& sel = SelectionList();
    // Highest index first: 2, 7, 4 becomes 7, 4, 2. Nodes removed in that order do not shift the
    // indexes of those still to come.
    std::stable_sort(sel.begin(), sel.end(), [](auto* a, auto* b) { return a->AbsoluteIndex() > b->AbsoluteIndex(); });
}

void TJwCustomcxTreeList::FocusNode(TcxTreeListNode* Node)
{
    if (Count() == 0 || !Node) return;
    // Collapsed ancestors would hide the node, so they are opened up to, but not including, the
    // root.
    for (TcxTreeListNode* p = Node->Parent(); p && !p->IsRoot(); p = p->Parent()) p->SetExpanded(true);
    SetFocusedNode(Node);
}

void TJwCustomcxTreeList::SelectChildren(TcxTreeListNode* Node, bool Recursive)
{
    if (!Node) return;
    for (int i = 0; i < Node->Count(); ++i) {
        // The node itself is not touched, just what lies beneath it.
        Node->Items(i)->SetSelected(true);
        if (Recursive) SelectChildren(Node->Items(i), true);
    }
}

void TJwCustomcxTreeList::FocusedChanged()
{
    // The inherited destructor can still move the focus, when handlers must no longer be called.
    if (HasState(csDestroying)) return;
    TcxTreeList::FocusedChanged();
    FocusedNodeChanged();
}

void TJwCustomcxTreeList::NodeCollapsed(TcxTreeListNode* Node)
{
    TcxTreeList::NodeCollapsed(Node);
    if (!TreeListDeselectOnCollapse) return;
    // Goes through all depths, since a grandchild can be selected too; the collapsed node keeps
    // its own selection.
    const std::function<void(TcxTreeListNode*)> deselect = [&](TcxTreeListNode* n) {
        for (int i = 0; i < n->Count(); ++i) {
            deselect(n->Items(i));
            n->Items(i)->SetSelected(false);
        }
    };
    deselect(Node);
}

void TJwCustomcxTreeList::NodeExpandedChanged(TcxTreeListNode* Node)
{
    if (TreeListSelectFocusedOnExpand && Node->IsFocused()) Node->SetSelected(true);
}

void TJwCustomcxTreeList::HeaderClick(TcxTreeListColumn* Column)
{
    // A column that may not take the focus still gets the inherited click handling.
    if (Column && Column->Options.Focusing) SetFocusedColumn(Column);
    TcxTreeList::HeaderClick(Column);
}

// ---- cells

TJwCellField TJwCustomcxTreeList::GetCellField(TcxTreeListColumn* Column, TcxTreeListNode* Node)
{
    TJwCellField cell;
    auto* c = dynamic_cast<TJwcxTreeListColumn*>(Column);
    if (!c || !Node) return cell;
    cell.Record = c->GetRecord(Node);
    // Leaves Record set with no Field when the index is out of range; GetDisplayText treats that
    // case differently from having no record. The record is not linked here, so callers do that
    // before reading values.
    if (!cell.Record || c->FieldIndex < 0 || cell.Record->GetFieldCount() <= c->FieldIndex) return cell;
    cell.Entry = cell.Record->GetFieldComponent(c->FieldIndex);
    cell.Field = cell.Record->GetField(c->FieldIndex);
    return cell;
}

TcxTreeListColumn* TJwCustomcxTreeList::ColumnShowingField(int32_t FieldIndex)
{
    TCustomJwDBRecord* record = FTreeListData ? FTreeListData->GetJwDBColumnsRecord() : nullptr;
    auto shown = [&](int32_t i) -> TcxTreeListColumn* {
        // With a record known, a field that is not marked as having a visible column is passed
        // over even if some column carries its index.
        if (record && (i >= record->GetFieldCount() || !record->GetFieldComponent(i)->GetColumnVisible())) return nullptr;
        for (int k = 0; k < ColumnCount(); ++k) {
            auto* c = dynamic_cast<TJwcxTreeListColumn*>(Columns(k));
            if (c && c->FieldIndex == i && c->GetVisible()) return c;
        }
        return nullptr;
    };
    // A field without a column of its own is shown in a neighbour's, the nearest to the left
    // first. For field 3, with 2 hidden and 1 shown, this gives the column of field 1; the right
    // side is tried when nothing is found down to 0.
    for (int32_t i = FieldIndex; i >= 0; --i)
        if (TcxTreeListColumn* c = shown(i)) return c;
    const int32_t count = record ? record->GetFieldCount() : 64;
    for (int32_t i = FieldIndex + 1; i < count; ++i)
        if (TcxTreeListColumn* c = shown(i)) return c;
    return nullptr;
}

int TJwCustomcxTreeList::SpanWidth(TCustomJwDBRecord* Record, int32_t FieldIndex)
{
    if (!Record || !FTreeListData) return 0;
    const uint64_t mask = static_cast<uint64_t>(FTreeListData->ColMask);
    int width = 0;
    // Adds up the columns that a cell may spread over, up to the next field with a visible column.
    // If fields 3 and 4 have none and their columns are 40 and 60 wide, field 2 gets 100; with the
    // bit of 4 off in ColMask it gets 40.
    for (int32_t j = FieldIndex + 1; j < Record->GetFieldCount() && j < ColumnCount(); ++j) {
        TJwField0* e = Record->GetFieldComponent(j);
        if (e->GetColumnVisible()) break;
        if (!e->GetVisible() || !IsBitSet64(j, mask)) continue;
        for (int k = 0; k < ColumnCount(); ++k)
            if (auto* c = dynamic_cast<TJwcxTreeListColumn*>(Columns(k)); c && c->FieldIndex == j) width += c->GetWidth();
    }
    return width;
}

std::string TJwCustomcxTreeList::GetDisplayText(TcxTreeListNode* Node, TcxTreeListColumn* Column)
{
    if (!Node) return {};
    TLinesItem* item = TreeNodeItem(Node);
    if (!item) return "No data object.";
    const TJwCellField cell = GetCellField(Column, Node);
    if (cell.Record) {
        // A record without this field gives an empty cell, not the item's caption.
        if (!cell.Field) return {};
        TJwTreeRecordLink link(cell.Record, Node, false);
        return Trim(cell.Field->GetDisplayText());
    }
    // Items without a record show their plain caption in the first column and their hint in the
    // second.
    const int data = Column ? Column->ItemIndex() : -1;
    if (data == 0) return item->GetPlainCaption();
    if (data == 1) return item->GetPlainHint();
    return {};
}

void TJwCustomcxTreeList::SetColumnOptionsForField(TcxTreeListColumn* Column, const TJwCellField& Cell)
{
    if (!Column || !Cell.Field) return;
    const bool colVisible = Cell.Entry->GetColumnVisible();
    // Called for one node at a time although the options belong to the whole column, so they
    // describe the node asked about last.
    Column->Options.Focusing = Cell.Field->GetEnabled() && colVisible && !dynamic_cast<TLabelField*>(Cell.Field);
    Column->Options.Editing = colVisible && Cell.Field->GetEnabled() && Column->Options.Focusing &&
                              (!PaintBooleansAsText || Cell.Field->GetKind() != 6);
}

void TJwCustomcxTreeList::CalcHitTest(TcxTreeListHitTest& Hit)
{
    if (!Hit.HitNode || !Hit.HitColumn) return;
    TJwCellField cell = GetCellField(Hit.HitColumn, Hit.HitNode);
    if (!cell.Field) return;
    TJwTreeRecordLink link(cell, Hit.HitNode, true);
    // The focused column keeps its options when the mouse is over another node, since they must go
    // on describing the focused cell.
    if (!(Hit.HitColumn == GetFocusedColumn() && Hit.HitNode != GetFocusedNode())) SetColumnOptionsForField(Hit.HitColumn, cell);
    // From here on the field has no column of its own, and the hit moves to the column that shows
    // it.
    if (cell.Entry->GetColumnVisible()) return;
    auto* own = dynamic_cast<TJwcxTreeListColumn*>(Hit.HitColumn);
    TcxTreeListColumn* shows = own ? ColumnShowingField(own->FieldIndex) : nullptr;
    if (!shows) return;
    SetColumnOptionsForField(shows, GetCellField(shows, Hit.HitNode));
    // A hit exactly on that column's left border keeps the column it had.
    if (Hit.HitPoint.X != shows->LeftOffset()) Hit.HitColumn = shows;
}

bool TJwCustomcxTreeList::GetNextCell(TcxTreeListNode*& Node, TcxTreeListColumn*& Column,
                                      TcxNavigateDirection Direction)
{
    // The nearest editable column, looking left first, then right.
    int at = 0;
    // A column that is not among the visible ones starts the search at 0.
    for (int i = 0; i < VisibleColumnCount(); ++i)
        if (VisibleColumns(i) == Column) at = i;
    auto editable = [&](int i) {
        TcxTreeListColumn* c = VisibleColumns(i);
        // The search below runs past both ends and counts on VisibleColumns giving null there.
        if (!c) return false;
        const TJwCellField cell = GetCellField(c, Node);
        if (cell.Field) {
            TJwTreeRecordLink link(cell, Node, true);
            // Options may still describe another node, so they are renewed before Editing is read.
            SetColumnOptionsForField(c, cell);
        }
        return c->Options.Editing;
    };
    // The distance starts at 0, so the present column is tried first. From column 2 the order is
    // 2, 1, 3, 0, 4. If none is editable, Column stays as it was.
    for (int d = 0; d < VisibleColumnCount(); ++d) {
        if (editable(at - d)) {
            Column = VisibleColumns(at - d);
            break;
        }
        if (editable(at + d)) {
            Column = VisibleColumns(at + d);
            break;
        }
    }
    const TJwCellField cell = GetCellField(Column, Node);
    if (!cell.Field) return true;
    TJwTreeRecordLink link(cell, Node, true);
    if (cell.Entry->GetColumnVisible()) return true;
    // The cast holds because a cell has a field just when its column is a TJwcxTreeListColumn.
    TcxTreeListColumn* shows = ColumnShowingField(static_cast<TJwcxTreeListColumn*>(Column)->FieldIndex);
    // No column shows this field, so there is no cell to move to.
    if (!shows) return false;
    Column = shows;
    return true;
}

void TJwCustomcxTreeList::InitEdit(TcxCustomEdit& Edit)
{
    const TJwCellField cell = GetCellField(GetFocusedColumn(), GetFocusedNode());
    if (!cell.Field) return;
    TJwTreeRecordLink link(cell, GetFocusedNode(), false);
    const uint8_t kind = cell.Field->GetKind();
    if (auto* check = dynamic_cast<TcxCustomCheckBox*>(&Edit); check && kind == 6) {
        check->SetChecked(FieldValueTrue(cell.Field));
    } else if (auto* spin = dynamic_cast<TcxCustomSpinEdit*>(&Edit); spin && FieldKindIsNumeric(kind) && !cell.Field->IsEmpty()) {
        spin->SetValue(cell.Field->GetAsVariant().AsDouble());
    }
}

void TJwCustomcxTreeList::EditValueChanged(TcxCustomEdit& Edit)
{
    auto* check = dynamic_cast<TcxCustomCheckBox*>(&Edit);
    const TJwCellField cell = GetCellField(GetFocusedColumn(), GetFocusedNode());
    // Check boxes write to the field as soon as they are clicked; other editors are not handled
    // here.
    if (!check || !cell.Field || cell.Field->GetKind() != 6) return;
    // The write goes to the object the record is linked to, so without this link another node
    // could be changed.
    TJwTreeRecordLink link(cell, GetFocusedNode(), false);
    cell.Field->SetAsVariant(Variant(check->GetChecked()));
    Invalidate();
}

// ---- hints

void TJwCustomcxTreeList::MouseMove(TShiftState Shift, int X, int Y)
{
    TcxTreeList::MouseMove(Shift, X, Y);
    const TcxTreeListHitTest hit = HitTest({X, Y});
    std::string hint = DefaultHint;
    // Over a header the hint belongs to the column, and no node is needed to find it.
    if (hit.HitAtColumnHeader) {
        if (auto* c = dynamic_cast<TJwcxTreeListColumn*>(hit.HitColumn)) hint = c->Hint;
    } else if (hit.HitNode && hit.HitColumn) {
        const TJwCellField cell = GetCellField(hit.HitColumn, hit.HitNode);
        if (cell.Field) {
            TJwTreeRecordLink link(cell, hit.HitNode, true);
            // In the focused column the field's general hint is shown; elsewhere it is the hint
            // for the value of the cell.
            if (hit.HitColumn == GetFocusedColumn()) {
                hint = cell.Field->GetHint();
            } else {
                hint = Trim(cell.Field->GetValueHint());
            }
        }
    }
    Hint = hint;
    // LastHint holds the hint activated last, so moving within the same text does not start the
    // hint again.
    if (hint != LastHint) {
        LastHint = hint;
        if (Application) Application->ActivateHint(ClientToScreen({X, Y}));
    }
}

void TJwCustomcxTreeList::Dispatch(TMessage& Message)
{
    if (Message.Msg == CM_HINTSHOW && !GlobalShowHints) {
        // A nonzero result for CM_HINTSHOW tells the application not to show the hint.
        Message.Result = 1;
        return;
    }
    TcxTreeList::Dispatch(Message);
}

// ---- layout

void TJwCustomcxTreeList::SaveLayout(const std::string& Section, uint8_t Store)
{
    SettingsWriteBool(OptionsView.ColumnAutoWidth, Section, "ColumnAutoWidth", Store);
    SettingsWriteBool(OptionsView.CellAutoHeight, Section, "CellAutoHeight", Store);
    if (FTreeListData && FTreeListData->StoreColumnsWidth) {
        for (int i = 0; i < BandCount(); ++i) {
            SettingsWriteBool(Bands(i)->Visible, Section + GetName(), "BVisible", Store);
            SettingsWriteInteger(Bands(i)->Width, Section + GetName(), "BWidth", Store);
        }
        // Widths are filed under the column's name, so a renamed column finds no stored width and
        // keeps its present one.
        for (int i = 0; i < ColumnCount(); ++i)
            SettingsWriteInteger(Columns(i)->GetWidth(), Section + Columns(i)->GetName(), "CWidth", Store);
    }
    if (FTreeListData) FTreeListData->SaveSettings(Section, Store);
}

void TJwCustomcxTreeList::LoadLayout(const std::string& Section, uint8_t Store)
{
    BeginUpdate();
    try {
        // The present value is the default, so a setting missing from the store leaves the view as
        // it is.
        OptionsView.ColumnAutoWidth = SettingsReadBool(Section, "ColumnAutoWidth", Store, OptionsView.ColumnAutoWidth);
        OptionsView.CellAutoHeight = SettingsReadBool(Section, "CellAutoHeight", Store, OptionsView.CellAutoHeight);
        // The data source's values first: a changed row mask builds the columns anew, which
        // would drop widths read before it.
        if (FTreeListData) FTreeListData->LoadSettings(Section, Store);
        if (FTreeListData && FTreeListData->StoreColumnsWidth) {
            for (int i = 0; i < BandCount(); ++i) {
                Bands(i)->Visible = SettingsReadBool(Section + GetName(), "BVisible", Store, Bands(i)->Visible);
                Bands(i)->Width = SettingsReadInteger(Section + GetName(), "BWidth", Store, Bands(i)->Width);
            }
            for (int i = 0; i < ColumnCount(); ++i)
                Columns(i)->SetWidth(
                    SettingsReadInteger(Section + Columns(i)->GetName(), "CWidth", Store, Columns(i)->GetWidth()));
        }
    } catch (...) {
        // Ends the update before passing the error on; values read up to then stay in force.
        EndUpdate();
        throw;
    }
    EndUpdate();
}
