// The tree list's nodes, columns and behaviour; its window (a tree view over an item model of
// the nodes) lives in TreeListView.cpp.
#include "platform/gui/TreeList.h"

#include <algorithm>
#include <cmath>

#include "platform/gui/Forms.h"
#include "platform/gui/TreeListView.h"
#include "platform/rtl/SysUtils.h"

// ---------------------------------------------------------------- nodes

int TcxTreeListNode::Level() const
{
    int level = -1;
    for (const TcxTreeListNode* p = FParent; p; p = p->FParent) ++level;
    return level;
}

int TcxTreeListNode::Index() const
{
    if (!FParent) return 0;
    const auto& c = FParent->FChildren;
    for (size_t i = 0; i < c.size(); ++i)
        if (c[i].get() == this) return static_cast<int>(i);
    return -1;
}

int TcxTreeListNode::AbsoluteIndex() const
{
    int index = -1;
    for (const TcxTreeListNode* n = this; n && !n->IsRoot(); n = n->GetPrev()) ++index;
    return index;
}

bool TcxTreeListNode::HasAsParent(const TcxTreeListNode* Node) const
{
    for (const TcxTreeListNode* p = FParent; p; p = p->FParent)
        if (p == Node) return true;
    return false;
}

TcxTreeListNode* TcxTreeListNode::GetPrevSibling() const
{
    const int i = Index();
    return FParent && i > 0 ? FParent->Items(i - 1) : nullptr;
}

TcxTreeListNode* TcxTreeListNode::GetNextSibling() const
{
    const int i = Index();
    return FParent && i + 1 < FParent->Count() ? FParent->Items(i + 1) : nullptr;
}

TcxTreeListNode* TcxTreeListNode::GetPrev() const
{
    if (TcxTreeListNode* s = GetPrevSibling()) {
        while (s->HasChildren()) s = s->GetLastChild();
        return s;
    }
    return FParent && !FParent->IsRoot() ? FParent : nullptr;
}

TcxTreeListNode* TcxTreeListNode::GetNext() const
{
    if (HasChildren()) return GetFirstChild();
    for (const TcxTreeListNode* n = this; n && !n->IsRoot(); n = n->FParent)
        if (TcxTreeListNode* s = n->GetNextSibling()) return s;
    return nullptr;
}

bool TcxTreeListNode::IsVisible() const
{
    for (const TcxTreeListNode* p = FParent; p && !p->IsRoot(); p = p->FParent)
        if (!p->FExpanded) return false;
    return !IsRoot();
}

TcxTreeListNode* TcxTreeListNode::GetPrevVisible() const
{
    for (TcxTreeListNode* n = GetPrev(); n; n = n->GetPrev())
        if (n->IsVisible()) return n;
    return nullptr;
}

TcxTreeListNode* TcxTreeListNode::GetNextVisible() const
{
    for (TcxTreeListNode* n = GetNext(); n; n = n->GetNext())
        if (n->IsVisible()) return n;
    return nullptr;
}

void TcxTreeListNode::Place(std::unique_ptr<TcxTreeListNode> Child, int Index)
{
    Child->FParent = this;
    FChildren.insert(FChildren.begin() + Index, std::move(Child));
}

std::unique_ptr<TcxTreeListNode> TcxTreeListNode::Take(TcxTreeListNode* Child)
{
    const int i = Child->Index();
    std::unique_ptr<TcxTreeListNode> p = std::move(FChildren[static_cast<size_t>(i)]);
    FChildren.erase(FChildren.begin() + i);
    p->FParent = nullptr;
    return p;
}

TcxTreeListNode* TcxTreeListNode::AddChild()
{
    const int at = Count();
    TreeList->NodeAdded(this, at, true);
    Place(std::make_unique<TcxTreeListNode>(TreeList, this), at);
    TreeList->NodeAdded(this, at, false);
    return FChildren.back().get();
}

TcxTreeListNode* TcxTreeListNode::AddChildFirst()
{
    TreeList->NodeAdded(this, 0, true);
    Place(std::make_unique<TcxTreeListNode>(TreeList, this), 0);
    TreeList->NodeAdded(this, 0, false);
    return FChildren.front().get();
}

TcxTreeListNode* TcxTreeListNode::Insert()
{
    if (!FParent) return nullptr;
    const int at = Index();
    TreeList->NodeAdded(FParent, at, true);
    FParent->Place(std::make_unique<TcxTreeListNode>(TreeList, FParent), at);
    TreeList->NodeAdded(FParent, at, false);
    return FParent->Items(at);
}

void TcxTreeListNode::MoveTo(TcxTreeListNode* Target, TcxTreeListNodeAttachMode Mode)
{
    if (!Target || !TreeList->CanMoveNode(this, Target)) return;
    TcxTreeListNode* parent = nullptr;
    int index = 0;
    switch (Mode) {
    case tlamAddChild: parent = Target; index = Target->Count(); break;
    case tlamAddChildFirst: parent = Target; index = 0; break;
    case tlamAdd: parent = Target->FParent; index = parent ? parent->Count() : 0; break;
    case tlamAddFirst: parent = Target->FParent; index = 0; break;
    case tlamInsert: parent = Target->FParent; index = Target->Index(); break;
    }
    if (!parent) return;
    // The index counts the node itself while it still stands among the new siblings.
    if (parent == FParent && Index() < index) --index;
    if (parent == FParent && Index() == index) return;
    const bool signalled = TreeList->NodeMoving(this, parent, index, true);
    std::unique_ptr<TcxTreeListNode> self = FParent->Take(this);
    parent->Place(std::move(self), index);
    if (signalled) TreeList->NodeMoving(this, parent, index, false);
}

void TcxTreeListNode::DeleteChildren()
{
    while (HasChildren()) GetLastChild()->Delete();
}

void TcxTreeListNode::Delete()
{
    if (!FParent) return;
    TcxTreeList* tl = TreeList;
    for (TcxTreeListNode* n = this; n && (n == this || n->HasAsParent(this)); n = n->GetNext()) tl->NodeDeleting(n);
    for (TcxTreeListNode* n = this; n && (n == this || n->HasAsParent(this)); n = n->GetNext()) tl->ForgetNode(n);
    TcxTreeListNode* parent = FParent;
    const int at = Index();
    tl->NodeRemoving(parent, at, true);
    std::unique_ptr<TcxTreeListNode> gone = parent->Take(this);
    tl->NodeRemoving(parent, at, false);
}

void TcxTreeListNode::SetExpanded(bool Value)
{
    if (Value == FExpanded) return;
    FExpanded = Value;
    TreeList->ViewExpandedChanged(this, Value);
}

void TcxTreeListNode::Expand(bool Recurse)
{
    SetExpanded(true);
    if (Recurse)
        for (auto& c : FChildren) c->Expand(true);
}

void TcxTreeListNode::Collapse(bool Recurse)
{
    if (Recurse)
        for (auto& c : FChildren) c->Collapse(true);
    SetExpanded(false);
}

void TcxTreeListNode::SetSelected(bool Value)
{
    if (Value == FSelected || IsRoot()) return;
    FSelected = Value;
    auto& sel = TreeList->FSelection;
    if (Value)
        sel.push_back(this);
    else
        std::erase(sel, this);
    TreeList->SyncView();
}

bool TcxTreeListNode::IsFocused() const { return TreeList->GetFocusedNode() == this; }

void TcxTreeListNode::SetFocused(bool Value)
{
    if (Value)
        TreeList->SetFocusedNode(this);
    else if (IsFocused())
        TreeList->SetFocusedNode(nullptr);
}

TRect TcxTreeListNode::DisplayRect() const
{
    TcxTreeListColumn* first = TreeList->VisibleColumnCount() ? TreeList->VisibleColumns(0) : nullptr;
    TRect r = TreeList->CellRect(const_cast<TcxTreeListNode*>(this), first);
    if (IsRectEmpty(r)) return r;
    r.Left = TreeList->NodesArea().Left;
    r.Right = TreeList->NodesArea().Right;
    return r;
}

// ---------------------------------------------------------------- editor properties

void TcxCustomEditProperties::Assign(TPersistent* Source)
{
    if (const auto* s = dynamic_cast<TcxCustomEditProperties*>(Source)) {
        ReadOnly = s->ReadOnly;
        AlignHorz = s->AlignHorz;
        AlignVert = s->AlignVert;
        return;
    }
    TPersistent::Assign(Source);
}

void TcxCustomButtonEditProperties::Assign(TPersistent* Source)
{
    TcxCustomEditProperties::Assign(Source);
    if (const auto* s = dynamic_cast<TcxCustomButtonEditProperties*>(Source)) Buttons = s->Buttons;
}

std::unique_ptr<TcxCustomEdit> TcxCustomButtonEditProperties::CreateEdit() { return std::make_unique<TcxCustomButtonEdit>(); }

void TcxCustomCheckBoxProperties::Assign(TPersistent* Source)
{
    TcxCustomEditProperties::Assign(Source);
    if (const auto* s = dynamic_cast<TcxCustomCheckBoxProperties*>(Source)) AllowGrayed = s->AllowGrayed;
}

std::unique_ptr<TcxCustomEdit> TcxCustomCheckBoxProperties::CreateEdit() { return std::make_unique<TcxCustomCheckBox>(); }

void TcxCustomSpinEditProperties::Assign(TPersistent* Source)
{
    TcxCustomEditProperties::Assign(Source);
    if (const auto* s = dynamic_cast<TcxCustomSpinEditProperties*>(Source)) {
        ValueType = s->ValueType;
        DisplayFormat = s->DisplayFormat;
        EditFormat = s->EditFormat;
        MinValue = s->MinValue;
        MaxValue = s->MaxValue;
        Increment = s->Increment;
    }
}

std::unique_ptr<TcxCustomEdit> TcxCustomSpinEditProperties::CreateEdit() { return std::make_unique<TcxCustomSpinEdit>(); }

TcxEditRepositoryItem::TcxEditRepositoryItem(TComponent* AOwner, std::unique_ptr<TcxCustomEditProperties> AProperties)
    : TComponent(AOwner), FProperties(std::move(AProperties))
{
}

// ---------------------------------------------------------------- columns

TcxTreeListColumn::TcxTreeListColumn(TComponent* AOwner) : TComponent(AOwner) {}

TcxTreeListColumn::~TcxTreeListColumn() { SetTreeList(nullptr); }

void TcxTreeListColumn::SetTreeList(TcxTreeList* Value)
{
    if (Value == FTreeList) return;
    if (FTreeList) FTreeList->ColumnRemoved(this);
    FTreeList = Value;
    if (FTreeList) FTreeList->ColumnAdded(this);
}

int TcxTreeListColumn::ItemIndex() const
{
    if (!FTreeList) return -1;
    const auto& c = FTreeList->FColumns;
    const auto it = std::find(c.begin(), c.end(), this);
    return it == c.end() ? -1 : static_cast<int>(it - c.begin());
}

void TcxTreeListColumn::SetVisible(bool Value)
{
    if (Value == FVisible) return;
    FVisible = Value;
    if (FTreeList) FTreeList->ColumnChanged();
}

void TcxTreeListColumn::SetWidth(int Value)
{
    Value = std::max(Value, MinWidth);
    if (Value == FWidth) return;
    FWidth = Value;
    if (FTreeList) FTreeList->ColumnChanged();
}

int TcxTreeListColumn::GetColIndex() const
{
    if (!FTreeList) return -1;
    const auto& order = FTreeList->View() ? FTreeList->View()->VisualOrder() : std::vector<int>();
    const int item = ItemIndex();
    if (order.empty()) return item;
    const auto it = std::find(order.begin(), order.end(), item);
    return it == order.end() ? item : static_cast<int>(it - order.begin());
}

void TcxTreeListColumn::SetColIndex(int Value)
{
    if (!FTreeList) return;
    FTreeList->HandleNeeded();
    FTreeList->View()->MoveColumn(ItemIndex(), Value);
}

std::string TcxTreeListColumn::GetEditValue(TcxTreeListNode* Node)
{
    return FTreeList ? FTreeList->ViewDisplayText(Node, ItemIndex()) : std::string();
}

bool TcxTreeListColumn::IsShown() const
{
    if (!FVisible) return false;
    if (!FTreeList || BandIndex < 0 || BandIndex >= FTreeList->BandCount()) return true;
    return FTreeList->Bands(BandIndex)->Visible;
}

int TcxTreeListColumn::LeftOffset() const
{
    if (!FTreeList || !IsShown()) return -1;
    FTreeList->HandleNeeded();
    return FTreeList->View()->ColumnLeft(ItemIndex());
}

// ---------------------------------------------------------------- the tree list

TcxTreeList::TcxTreeList(TComponent* AOwner)
    : TWinControl(AOwner), FRoot(std::make_unique<TcxTreeListNode>(this, nullptr)),
      FCanvasBitmap(std::make_unique<TBitmap>())
{
    FRoot->FExpanded = true;
    SetParentColor(false);
    SetColor(clWindow);
    SetTabStop(true);
    SetBounds(0, 0, 250, 150);
    FCanvasBitmap->SetSize(1, 1);
    FCanvasBitmap->GetCanvas()->Font->Assign(*Font);
}

TcxTreeList::~TcxTreeList()
{
    FEdit.reset();
    FDrag.reset();
    FClearing = true;
    DestroyHandle();
    for (TcxTreeListColumn* c : std::vector<TcxTreeListColumn*>(FColumns)) c->FTreeList = nullptr;
    FColumns.clear();
}

TCanvas* TcxTreeList::GetCanvas() const { return FCanvasBitmap->GetCanvas(); }

void TcxTreeList::FontChanged()
{
    TWinControl::FontChanged();
    FCanvasBitmap->GetCanvas()->Font->Assign(*Font);
}

int TcxTreeList::AbsoluteCount() const
{
    int n = 0;
    for (TcxTreeListNode* p = TopNode(); p; p = p->GetNext()) ++n;
    return n;
}

TcxTreeListNode* TcxTreeList::AbsoluteItems(int Index) const
{
    TcxTreeListNode* p = TopNode();
    for (int i = 0; p && i < Index; ++i) p = p->GetNext();
    return Index < 0 ? nullptr : p;
}

TcxTreeListNode* TcxTreeList::LastNode() const
{
    TcxTreeListNode* n = FRoot->GetLastChild();
    while (n && n->HasChildren()) n = n->GetLastChild();
    return n;
}

void TcxTreeList::Clear()
{
    BeginUpdate();
    BeforeDeleteAllNodes();
    FRoot->DeleteChildren();
    EndUpdate();
}

bool TcxTreeList::CanMoveNode(TcxTreeListNode* Node, TcxTreeListNode* Target)
{
    return Node && Target && Node != Target && !Target->HasAsParent(Node) && !Node->IsRoot();
}

void TcxTreeList::BeginUpdate()
{
    if (FUpdateCount++ == 0 && View()) View()->BeginReset();
}

void TcxTreeList::EndUpdate()
{
    if (FUpdateCount == 0 || --FUpdateCount > 0) return;
    if (View()) View()->EndReset();
    SyncView();
}

void TcxTreeList::FullExpand()
{
    BeginUpdate();
    for (TcxTreeListNode* n = TopNode(); n; n = n->GetNext()) n->SetExpanded(true);
    EndUpdate();
}

void TcxTreeList::FullCollapse()
{
    BeginUpdate();
    for (TcxTreeListNode* n = TopNode(); n; n = n->GetNext()) n->SetExpanded(false);
    EndUpdate();
}

void TcxTreeList::NodeAdded(TcxTreeListNode* Parent, int Index, bool Before)
{
    if (FUpdateCount || !View()) return;
    if (Before)
        View()->BeginInsert(Parent, Index);
    else
        View()->EndInsert();
}

void TcxTreeList::NodeRemoving(TcxTreeListNode* Parent, int Index, bool Before)
{
    if (FUpdateCount || !View()) return;
    if (Before)
        View()->BeginRemove(Parent, Index);
    else
        View()->EndRemove();
}

bool TcxTreeList::NodeMoving(TcxTreeListNode* Node, TcxTreeListNode* NewParent, int NewIndex, bool Before)
{
    if (FUpdateCount || !View()) return false;
    if (Before) return View()->BeginMove(Node, NewParent, NewIndex);
    View()->EndMove();
    SyncView();
    return true;
}

void TcxTreeList::NodeDeleting(TcxTreeListNode* Node) {}

void TcxTreeList::ForgetNode(TcxTreeListNode* Node)
{
    std::erase(FSelection, Node);
    if (FFocusedNode == Node) {
        FFocusedNode = nullptr;
        if (!FClearing) FocusedChanged();
    }
}

void TcxTreeList::ColumnAdded(TcxTreeListColumn* Column)
{
    if (FUpdateCount == 0 && View()) View()->BeginReset();
    FColumns.push_back(Column);
    if (FUpdateCount == 0 && View()) View()->EndReset();
    ColumnChanged();
}

void TcxTreeList::ColumnRemoved(TcxTreeListColumn* Column)
{
    if (FFocusedColumn == Column) FFocusedColumn = nullptr;
    if (FClearing) return;
    if (FUpdateCount == 0 && View()) View()->BeginReset();
    std::erase(FColumns, Column);
    if (FUpdateCount == 0 && View()) View()->EndReset();
    ColumnChanged();
}

void TcxTreeList::ColumnChanged()
{
    if (FUpdateCount == 0) SyncView();
}

TcxTreeListColumn* TcxTreeList::CreateColumn(TComponent* ColumnOwner)
{
    auto* c = new TcxTreeListColumn(ColumnOwner ? ColumnOwner : this);
    c->SetTreeList(this);
    return c;
}

void TcxTreeList::DeleteAllColumns()
{
    BeginUpdate();
    while (!FColumns.empty()) delete FColumns.back();
    EndUpdate();
}

int TcxTreeList::VisibleColumnCount() const
{
    return static_cast<int>(std::count_if(FColumns.begin(), FColumns.end(), [](auto* c) { return c->IsShown(); }));
}

TcxTreeListColumn* TcxTreeList::VisibleColumns(int Index) const
{
    std::vector<TcxTreeListColumn*> shown;
    for (TcxTreeListColumn* c : FColumns)
        if (c->IsShown()) shown.push_back(c);
    std::stable_sort(shown.begin(), shown.end(), [](auto* a, auto* b) { return a->GetColIndex() < b->GetColIndex(); });
    return Index >= 0 && Index < static_cast<int>(shown.size()) ? shown[static_cast<size_t>(Index)] : nullptr;
}

TcxTreeListBand* TcxTreeList::AddBand()
{
    FBands.push_back(std::make_unique<TcxTreeListBand>());
    return FBands.back().get();
}

bool TcxTreeList::IsSorted() const
{
    return std::any_of(FColumns.begin(), FColumns.end(), [](auto* c) { return c->SortOrder != soNone; });
}

void TcxTreeList::SetFocusedNode(TcxTreeListNode* Node)
{
    if (Node == FFocusedNode) return;
    FFocusedNode = Node;
    if (Node && !FFocusedColumn && VisibleColumnCount()) FFocusedColumn = VisibleColumns(0);
    SyncView();
    FocusedChanged();
}

void TcxTreeList::SetFocusedColumn(TcxTreeListColumn* Column)
{
    if (Column == FFocusedColumn) return;
    FFocusedColumn = Column;
    SyncView();
}

void TcxTreeList::SetFocusedCell(TcxTreeListNode* Node, TcxTreeListColumn* Column, TShiftState Shift)
{
    FFocusedColumn = Column;
    if (!(Shift & (ssShift | ssCtrl)) || !MultiSelect) {
        for (TcxTreeListNode* n : FSelection) n->FSelected = false;
        FSelection.clear();
    }
    if (Node && !Node->FSelected) {
        Node->FSelected = true;
        FSelection.push_back(Node);
    }
    const bool changed = Node != FFocusedNode;
    FFocusedNode = Node;
    SyncView();
    if (changed) FocusedChanged();
}

void TcxTreeList::ClearSelection()
{
    for (TcxTreeListNode* n : FSelection) n->FSelected = false;
    FSelection.clear();
    SyncView();
}

void TcxTreeList::FocusedChanged()
{
    if (OnFocusedNodeChanged) OnFocusedNodeChanged(this);
}

void TcxTreeList::NodeCollapsed(TcxTreeListNode* Node)
{
    if (OnCollapsed) OnCollapsed(this, Node);
}

std::vector<TcxTreeListNode*> TcxTreeList::VisibleNodes() const
{
    std::vector<TcxTreeListNode*> v;
    for (TcxTreeListNode* n = TopNode(); n; n = n->GetNextVisible()) v.push_back(n);
    return v;
}

int TcxTreeList::GetTopVisibleIndex() const { return View() ? View()->TopIndex() : FTopIndex; }

void TcxTreeList::SetTopVisibleIndex(int Index)
{
    FTopIndex = std::max(Index, 0);
    if (View()) View()->SetTopIndex(FTopIndex);
}

int TcxTreeList::DefaultRowHeight() const
{
    return FCanvasBitmap->GetCanvas()->TextHeight("Wy") + 4;
}

int TcxTreeList::IndentWidth() const { return View() ? View()->Indent() : 20; }

int TcxTreeList::HeaderHeight() const { return View() ? View()->HeaderHeight() : 0; }

TRect TcxTreeList::NodesArea() const
{
    if (!View()) return TRect();
    return View()->NodesArea();
}

TRect TcxTreeList::CellRect(TcxTreeListNode* Node, TcxTreeListColumn* Column) const
{
    if (!View() || !Node || !Column) return TRect();
    return View()->CellRect(Node, Column->ItemIndex());
}

TcxTreeListNode* TcxTreeList::GetNodeAt(int X, int Y) const
{
    return View() ? View()->NodeAt({X, Y}) : nullptr;
}

TcxTreeListHitTest TcxTreeList::HitTest(TPoint P)
{
    HandleNeeded();
    TcxTreeListHitTest hit;
    hit.HitPoint = P;
    const TRect area = NodesArea();
    if (P.Y < area.Top && P.Y >= area.Top - HeaderHeight()) {
        hit.HitAtColumnHeader = true;
        const int item = View()->ColumnAtX(P.X);
        hit.HitColumn = item >= 0 ? Columns(item) : nullptr;
    } else if (PtInRect(area, P)) {
        hit.HitNode = GetNodeAt(P.X, P.Y);
        const int item = View()->ColumnAtX(P.X);
        hit.HitColumn = item >= 0 ? Columns(item) : nullptr;
        hit.HitAtNode = hit.HitNode != nullptr;
        if (hit.HitNode && hit.HitColumn) {
            const TRect cell = CellRect(hit.HitNode, hit.HitColumn);
            hit.HitAtIndent = P.X < cell.Left;
        }
    }
    CalcHitTest(hit);
    return hit;
}

// ---- editing

bool TcxTreeList::ShowEditor()
{
    if (!FFocusedNode || !FFocusedColumn) return false;
    HandleNeeded();
    View()->EditCell(FFocusedNode, FFocusedColumn->ItemIndex());
    return FEdit != nullptr;
}

void TcxTreeList::HideEditor(bool Accept)
{
    if (View() && FEdit) View()->CloseEditor(Accept);
}

void TcxTreeList::ViewEditorMade(std::unique_ptr<TcxCustomEdit> Edit) { FEdit = std::move(Edit); }

void TcxTreeList::ViewEditorDone(TcxCustomEdit* Edit, bool Accept)
{
    if (!Edit || Edit != FEdit.get()) return;
    if (Accept && FFocusedNode && FFocusedColumn && !Edit->Properties->ReadOnly)
        SetEditValue(FFocusedNode, FFocusedColumn, *Edit);
    FEdit.reset();
}

void TcxTreeList::SetEditValue(TcxTreeListNode* Node, TcxTreeListColumn* Column, TcxCustomEdit& Edit)
{
    std::string value = Edit.GetText();
    if (auto* check = dynamic_cast<TcxCustomCheckBox*>(&Edit)) value = check->GetChecked() ? "1" : "0";
    if (OnEdited) OnEdited(this, Node, Column, value);
}

// ---- steps

std::string TcxTreeList::GetDisplayText(TcxTreeListNode* Node, TcxTreeListColumn* Column) { return {}; }

std::string TcxTreeList::ViewDisplayText(TcxTreeListNode* Node, int ItemIndex)
{
    if (!Node || ItemIndex < 0 || ItemIndex >= ColumnCount()) return {};
    return GetDisplayText(Node, Columns(ItemIndex));
}

void TcxTreeList::ViewPaintCell(TCanvas& Canvas, TcxTreeListCellDraw& Cell)
{
    Canvas.Font->Assign(*Font);
    Cell.Color = Cell.Selected ? clHighlight : GetColor();
    Cell.TextColor = Cell.Selected ? clHighlightText : Font->GetColor();
    const TcxStyle* content = Cell.Column ? Cell.Column->Styles.Content : nullptr;
    if (content && !Cell.Selected) {
        if (content->Color != clNone) Cell.Color = content->Color;
        if (content->TextColor != clNone) Cell.TextColor = content->TextColor;
    }
    DrawCell(Canvas, Cell);
}

void TcxTreeList::DrawCell(TCanvas& Canvas, TcxTreeListCellDraw& Cell) { DefaultDrawCell(Canvas, Cell); }

void TcxTreeList::DefaultDrawCell(TCanvas& Canvas, TcxTreeListCellDraw& Cell)
{
    Canvas.Brush->SetColor(Cell.Color);
    Canvas.FillRect(Cell.Bounds);
    Canvas.Font->SetColor(Cell.TextColor);
    TcxCustomEditProperties* props = Cell.Column->GetEditProperties(Cell.Node);
    if (dynamic_cast<TcxCustomCheckBoxProperties*>(props)) {
        // A check box in the cell's middle, checked by a true value.
        const int s = 11;
        const TRect box = Bounds(Cell.Bounds.Left + (Cell.Bounds.Width() - s) / 2,
                                 Cell.Bounds.Top + (Cell.Bounds.Height() - s) / 2, s, s);
        Canvas.Brush->SetColor(clWindow);
        Canvas.FillRect(box);
        Canvas.Brush->SetColor(clWindowText);
        Canvas.FrameRect(box);
        if (Cell.Column->GetEditValue(Cell.Node) == "1") {
            Canvas.Pen->SetColor(clWindowText);
            Canvas.MoveTo(box.Left + 2, box.Top + 5);
            Canvas.LineTo(box.Left + 4, box.Top + 8);
            Canvas.LineTo(box.Left + 9, box.Top + 2);
        }
        return;
    }
    const std::string text = GetDisplayText(Cell.Node, Cell.Column);
    Canvas.Brush->SetStyle(bsClear);
    const int h = Canvas.TextHeight("Wy");
    const int w = Canvas.TextWidth(text);
    const TAlignment a = props ? props->AlignHorz : taLeftJustify;
    const int x = a == taRightJustify ? Cell.Bounds.Right - 2 - w
                  : a == taCenter     ? Cell.Bounds.Left + (Cell.Bounds.Width() - w) / 2
                                      : Cell.Bounds.Left + 2;
    Canvas.TextRect(Cell.Bounds, x, Cell.Bounds.Top + (Cell.Bounds.Height() - h) / 2, text);
    Canvas.Brush->SetStyle(bsSolid);
}

void TcxTreeList::ViewPaintHeader(TCanvas& Canvas, const TRect& Rect, TcxTreeListColumn* Column)
{
    Canvas.Font->Assign(*Font);
    DrawHeader(Canvas, Rect, Column);
}

void TcxTreeList::DrawHeader(TCanvas& Canvas, const TRect& Rect, TcxTreeListColumn* Column)
{
    Canvas.Brush->SetColor(clBtnFace);
    Canvas.FillRect(Rect);
    Canvas.Pen->SetColor(clBtnShadow);
    Canvas.MoveTo(Rect.Right - 1, Rect.Top);
    Canvas.LineTo(Rect.Right - 1, Rect.Bottom - 1);
    Canvas.LineTo(Rect.Left - 1, Rect.Bottom - 1);
    if (!Column) return;
    TRect text = Rect;
    InflateRect(text, -3, 0);
    Canvas.Font->SetColor(clBtnText);
    DrawHeaderText(Canvas, text, Column->Caption.Text, Column->Caption.AlignHorz);
}

void TcxTreeList::DrawHeaderText(TCanvas& Canvas, const TRect& Rect, const std::string& Text, TAlignment Align)
{
    Canvas.Brush->SetStyle(bsClear);
    const int w = Canvas.TextWidth(Text);
    const int h = Canvas.TextHeight("Wy");
    const int x = Align == taRightJustify ? Rect.Right - w : Align == taCenter ? Rect.Left + (Rect.Width() - w) / 2 : Rect.Left;
    Canvas.TextRect(Rect, x, Rect.Top + (Rect.Height() - h) / 2, Text);
    Canvas.Brush->SetStyle(bsSolid);
}

bool TcxTreeList::ViewPaintImage(TCanvas& Canvas, const TRect& Rect, TcxTreeListNode* Node)
{
    Canvas.Brush->SetColor(GetColor());
    Canvas.FillRect(Rect);
    DrawNodeImage(Canvas, Rect, Node);
    return true;
}

int TcxTreeList::ViewRowHeight(TcxTreeListNode* Node)
{
    int h = GetNodeHeight(Node);
    if (OnGetNodeHeight) OnGetNodeHeight(this, Node, h);
    return h;
}

int TcxTreeList::GetNodeHeight(TcxTreeListNode* Node) { return DefaultRowHeight(); }

bool TcxTreeList::GetNextCell(TcxTreeListNode*& Node, TcxTreeListColumn*& Column, TcxNavigateDirection Direction)
{
    return true;
}

bool TcxTreeList::ViewNavigate(TcxNavigateDirection Direction, TShiftState Shift)
{
    TcxTreeListNode* node = FFocusedNode;
    TcxTreeListColumn* column = FFocusedColumn;
    if (!node) {
        node = TopNode();
        if (!node) return true;
    } else if (Direction == ndUp || Direction == ndDown) {
        TcxTreeListNode* next = Direction == ndUp ? node->GetPrevVisible() : node->GetNextVisible();
        // Past either end the current cell stays focused.
        if (!next) return true;
        node = next;
    } else {
        int ci = 0;
        for (int i = 0; i < VisibleColumnCount(); ++i)
            if (VisibleColumns(i) == column) ci = i;
        ci += Direction == ndLeft ? -1 : 1;
        if (ci < 0 || ci >= VisibleColumnCount()) {
            // Beyond the first or last column the node collapses or expands.
            if (node->HasChildren()) node->SetExpanded(Direction == ndRight);
            return true;
        }
        column = VisibleColumns(ci);
    }
    if (!column && VisibleColumnCount()) column = VisibleColumns(0);
    if (!GetNextCell(node, column, Direction)) return true;
    if (node != FFocusedNode || column != FFocusedColumn) SetFocusedCell(node, column, Shift);
    return true;
}

void TcxTreeList::HeaderClick(TcxTreeListColumn* Column)
{
    if (!Column || !Column->Options.Sorting || !OptionsBehavior.Sorting) return;
    const TcxSortOrder order = Column->SortOrder == soAscending ? soDescending : soAscending;
    for (TcxTreeListColumn* c : FColumns) c->SortOrder = soNone;
    Column->SortOrder = order;
    BeginUpdate();
    SortNodes(FRoot.get(), Column);
    EndUpdate();
}

void TcxTreeList::SortNodes(TcxTreeListNode* Parent, TcxTreeListColumn* Column)
{
    auto& c = Parent->FChildren;
    const bool down = Column->SortOrder == soDescending;
    std::stable_sort(c.begin(), c.end(), [&](const auto& a, const auto& b) {
        const int r = AnsiCompareText(GetDisplayText(a.get(), Column), GetDisplayText(b.get(), Column));
        return down ? r > 0 : r < 0;
    });
    for (auto& n : c) SortNodes(n.get(), Column);
}

void TcxTreeList::ViewCurrentChanged(TcxTreeListNode* Node, TcxTreeListColumn* Column)
{
    if (Column) FFocusedColumn = Column;
    if (Node == FFocusedNode) return;
    FFocusedNode = Node;
    FocusedChanged();
}

void TcxTreeList::ViewSelectionChanged(const std::vector<TcxTreeListNode*>& Selected)
{
    for (TcxTreeListNode* n : FSelection) n->FSelected = false;
    FSelection = Selected;
    for (TcxTreeListNode* n : FSelection) n->FSelected = true;
}

void TcxTreeList::ViewExpandedChanged(TcxTreeListNode* Node, bool Expanded)
{
    Node->FExpanded = Expanded;
    if (View() && FUpdateCount == 0) View()->SyncExpanded(Node);
    if (!Expanded) NodeCollapsed(Node);
    NodeExpandedChanged(Node);
}

void TcxTreeList::ViewHeaderClicked(int ItemIndex)
{
    if (ItemIndex >= 0 && ItemIndex < ColumnCount()) HeaderClick(Columns(ItemIndex));
}

void TcxTreeList::ViewColumnResized(int ItemIndex, int Width)
{
    if (ItemIndex >= 0 && ItemIndex < ColumnCount()) Columns(ItemIndex)->FWidth = Width;
}

// ---- window and mouse

void TcxTreeList::CreateWnd()
{
    TWinControl::CreateWnd();
    View()->ForwardHeaderEvents();
    SyncView();
}

void TcxTreeList::ModelChanged()
{
    if (View() && FUpdateCount == 0) {
        View()->BeginReset();
        View()->EndReset();
        SyncView();
    }
}

void TcxTreeList::SyncView()
{
    if (View() && FUpdateCount == 0) View()->Sync();
}

bool TcxTreeList::CanStartDrag(int X, int Y) { return GetNodeAt(X, Y) != nullptr; }

std::vector<TcxTreeListNode*> TcxTreeList::DraggedNodes() { return FSelection; }

void TcxTreeList::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    TWinControl::MouseDown(Button, Shift, X, Y);
    FDragPending = Button == mbLeft && DragMode == dmAutomatic && !FDrag && CanStartDrag(X, Y);
    FDragStart = {X, Y};
}

void TcxTreeList::MouseMove(TShiftState Shift, int X, int Y)
{
    TWinControl::MouseMove(Shift, X, Y);
    if (FDragPending && (Shift & ssLeft)) {
        const int t = DragThreshold >= 0 ? DragThreshold : GetSystemMetrics(SM_CXDRAG);
        if (std::abs(X - FDragStart.X) > t || std::abs(Y - FDragStart.Y) > t) {
            FDragPending = false;
            if (IsEditing()) HideEditor(false);
            std::unique_ptr<TDragControlObject> obj;
            DoStartDrag(obj);
            if (!obj) obj = std::make_unique<TDragControlObject>(this);
            FDrag = std::move(obj);
            FDragAccept = false;
            DragOver(FDrag.get(), X, Y, dsDragEnter, FDragAccept);
        }
    } else if (FDrag) {
        FDragAccept = false;
        DragOver(FDrag.get(), X, Y, dsDragMove, FDragAccept);
    }
}

void TcxTreeList::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    TWinControl::MouseUp(Button, Shift, X, Y);
    FDragPending = false;
    if (!FDrag || Button != mbLeft) return;
    const bool accept = FDragAccept;
    if (accept) DragDrop(FDrag.get(), X, Y);
    DoEndDrag(accept ? this : nullptr, X, Y);
}

void TcxTreeList::DefaultHandler(TMessage& Message)
{
    if (Message.Msg == CM_WANTSPECIALKEY && IsNextCellKey(static_cast<uint16_t>(Message.WParam), GetShiftState())) {
        Message.Result = 1;
        return;
    }
    // While a drag runs the mouse is the drag's: the view neither selects nor scrolls.
    const bool mouse = Message.Msg >= WM_MOUSEMOVE && Message.Msg <= WM_MBUTTONDBLCLK;
    if (mouse && (FDrag || (Message.Msg == WM_LBUTTONUP && FDragEnded))) {
        FDragEnded = false;
        return;
    }
    if (OptionsBehavior.AlwaysShowEditor) {
        const bool plain = !(Message.WParam & (MK_SHIFT | MK_CONTROL));
        if ((Message.Msg == WM_LBUTTONDOWN || Message.Msg == WM_LBUTTONDBLCLK) && plain &&
            TakeCellClick(MessagePos(Message))) {
            FEditorTookPress = true;
            return;
        }
        if (Message.Msg == WM_LBUTTONUP && FEditorTookPress) {
            FEditorTookPress = false;
            return;
        }
    }
    TWinControl::DefaultHandler(Message);
}

bool TcxTreeList::TakeCellClick(TPoint P)
{
    // The view would make a plain click on a selected row the only selection; on the focused
    // node the click belongs to the cell's editor instead.
    const TcxTreeListHitTest hit = HitTest(P);
    if (!hit.HitNode || hit.HitNode != FFocusedNode || !hit.HitColumn || hit.HitAtIndent) return false;
    // A column may set its options as it gives the cell's editor.
    if (!hit.HitColumn->GetEditProperties(hit.HitNode) || !hit.HitColumn->Options.Editing) return false;
    if (IsEditing()) HideEditor(true);
    SetFocusedColumn(hit.HitColumn);
    EditFocusedCellAtOnce();
    return true;
}

void TcxTreeList::EditFocusedCellAtOnce()
{
    if (!ShowEditor()) return;
    auto* check = dynamic_cast<TcxCustomCheckBox*>(FEdit.get());
    if (!check) return;
    if (!check->Properties->ReadOnly) {
        check->SetChecked(!check->GetChecked());
        EditValueChanged(*check);
    }
    if (FEdit.get() == check) HideEditor(true);
}

bool TcxTreeList::GoToNextCell(bool Forward)
{
    std::vector<TcxTreeListColumn*> columns;
    for (int i = 0; i < VisibleColumnCount(); ++i)
        if (VisibleColumns(i)->Options.Focusing) columns.push_back(VisibleColumns(i));
    TcxTreeListNode* node = FFocusedNode ? FFocusedNode : TopNode();
    if (!node || columns.empty()) return false;
    const auto at = std::find(columns.begin(), columns.end(), FFocusedColumn);
    // Without a focused cell the first cell is the next one.
    int ci = !FFocusedNode || at == columns.end() ? (Forward ? -1 : 0) : static_cast<int>(at - columns.begin());
    ci += Forward ? 1 : -1;
    if (ci >= static_cast<int>(columns.size())) {
        node = node->GetNextVisible();
        ci = 0;
    } else if (ci < 0) {
        node = node->GetPrevVisible();
        ci = static_cast<int>(columns.size()) - 1;
    }
    if (!node) return false;
    SetFocusedCell(node, columns[static_cast<size_t>(ci)], 0);
    return true;
}

bool TcxTreeList::IsNextCellKey(uint16_t Key, TShiftState Shift) const
{
    if (Shift & (ssCtrl | ssAlt)) return false;
    return (Key == VK_RETURN && OptionsBehavior.GoToNextCellOnEnter) || (Key == VK_TAB && OptionsBehavior.GoToNextCellOnTab);
}

void TcxTreeList::NextCellKey(uint16_t Key, TShiftState Shift)
{
    const bool editing = IsEditing();
    if (editing) HideEditor(true);
    const bool forward = !(Key == VK_TAB && (Shift & ssShift));
    if (GoToNextCell(forward)) {
        if (editing) ShowEditor();
        return;
    }
    if (Key != VK_TAB) return;
    if (TCustomForm* form = GetParentForm(this)) form->SelectNext(this, forward, true);
}

void TcxTreeList::KeyDown(uint16_t& Key, TShiftState Shift)
{
    TWinControl::KeyDown(Key, Shift);
    if (IsNextCellKey(Key, Shift)) {
        const uint16_t key = Key;
        Key = 0;
        NextCellKey(key, Shift);
        return;
    }
    if (Key != VK_SPACE || !OptionsBehavior.AlwaysShowEditor || (Shift & (ssShift | ssCtrl | ssAlt)) || IsEditing())
        return;
    if (!FFocusedNode || !FFocusedColumn ||
        !dynamic_cast<TcxCustomCheckBoxProperties*>(FFocusedColumn->GetEditProperties(FFocusedNode)) ||
        !FFocusedColumn->Options.Editing)
        return;
    EditFocusedCellAtOnce();
    Key = 0;
}

void TcxTreeList::DoStartDrag(std::unique_ptr<TDragControlObject>& DragObject) {}

void TcxTreeList::DragOver(TDragControlObject* Source, int X, int Y, TDragState State, bool& Accept)
{
    TcxTreeListNode* n = GetNodeAt(X, Y);
    // The node under the pointer takes the focus while dragging.
    if (n && n != FFocusedNode) {
        FFocusedNode = n;
        SyncView();
    }
    Accept = Source && Source->Control == this;
}

void TcxTreeList::DragDrop(TDragControlObject* Source, int X, int Y)
{
    TcxTreeListNode* target = GetNodeAt(X, Y);
    DropNodes(DraggedNodes(), target ? target : FRoot.get());
}

void TcxTreeList::DropNodes(const std::vector<TcxTreeListNode*>& Nodes, TcxTreeListNode* Target)
{
    BeginUpdate();
    for (TcxTreeListNode* n : Nodes) {
        TcxTreeListNode* target = Target;
        TcxTreeListNodeAttachMode mode = tlamAddChild;
        GetDropTarget(target, mode);
        n->MoveTo(target, mode);
    }
    EndUpdate();
}

void TcxTreeList::DoEndDrag(TObject* Target, int X, int Y) { EndDragState(); }

void TcxTreeList::EndDragState()
{
    FDrag.reset();
    FDragEnded = true;
    Invalidate();
}
