#pragma once
// A multi-column tree control: nodes that carry a data object, columns in bands, focus and
// selection, sorting by header click, per-cell in-place editors (button edit, check box, spin
// edit), hit tests and the steps a descendant replaces to paint cells, headers and node images,
// to move between cells and to drag nodes. The nodes are the control's own; the window shows
// them through an item model of the platform.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/gui/CellStyle.h"
#include "platform/gui/Controls.h"
#include "platform/gui/DragDrop.h"

class TcxTreeList;
class TcxTreeListColumn;
class TcxCustomEditProperties;
class TcxCustomEdit;
class TTreeListView;

enum TcxTreeListNodeAttachMode { tlamAdd, tlamAddFirst, tlamAddChild, tlamAddChildFirst, tlamInsert };

class TcxTreeListNode : public TObject {
public:
    TcxTreeListNode(TcxTreeList* Owner, TcxTreeListNode* Parent) : TreeList(Owner), FParent(Parent) {}
    TcxTreeListNode(const TcxTreeListNode&) = delete;
    TcxTreeListNode& operator=(const TcxTreeListNode&) = delete;

    TcxTreeList* const TreeList;
    // The data pointer (not owned).
    TObject* Data = nullptr;

    // The root for top-level nodes; nullptr for the root.
    TcxTreeListNode* Parent() const { return FParent; }
    int Count() const { return static_cast<int>(FChildren.size()); }
    TcxTreeListNode* Items(int Index) const { return FChildren.at(static_cast<size_t>(Index)).get(); }
    // Top-level nodes are at level 0, the root at -1.
    int Level() const;
    // Position among the siblings.
    int Index() const;
    // Position in tree order among all nodes (expanded or not).
    int AbsoluteIndex() const;
    bool IsRoot() const { return FParent == nullptr; }
    bool HasChildren() const { return !FChildren.empty(); }
    bool HasAsParent(const TcxTreeListNode* Node) const;

    TcxTreeListNode* GetFirstChild() const { return FChildren.empty() ? nullptr : FChildren.front().get(); }
    TcxTreeListNode* GetLastChild() const { return FChildren.empty() ? nullptr : FChildren.back().get(); }
    TcxTreeListNode* GetPrevSibling() const;
    TcxTreeListNode* GetNextSibling() const;
    // Neighbours in tree order (nullptr past either end; never the root).
    TcxTreeListNode* GetPrev() const;
    TcxTreeListNode* GetNext() const;
    // Neighbours among the nodes shown (every ancestor expanded).
    TcxTreeListNode* GetPrevVisible() const;
    TcxTreeListNode* GetNextVisible() const;
    bool IsVisible() const;

    TcxTreeListNode* AddChild();
    TcxTreeListNode* AddChildFirst();
    // A new sibling before this node.
    TcxTreeListNode* Insert();
    // Moves the node with its subtree; nothing when the tree list's move guard refuses.
    void MoveTo(TcxTreeListNode* Target, TcxTreeListNodeAttachMode Mode);
    // Frees the node with its subtree.
    void Delete();
    void DeleteChildren();

    bool GetExpanded() const { return FExpanded; }
    void SetExpanded(bool Value);
    void Expand(bool Recurse);
    void Collapse(bool Recurse);
    bool GetSelected() const { return FSelected; }
    void SetSelected(bool Value);
    bool IsFocused() const;
    void SetFocused(bool Value);
    // The row's rectangle in the control's client coordinates (empty when not shown).
    TRect DisplayRect() const;

private:
    friend class TcxTreeList;
    std::unique_ptr<TcxTreeListNode> Take(TcxTreeListNode* Child);
    void Place(std::unique_ptr<TcxTreeListNode> Child, int Index);

    TcxTreeListNode* FParent;
    std::vector<std::unique_ptr<TcxTreeListNode>> FChildren;
    bool FExpanded = false;
    bool FSelected = false;
};

enum TcxSortOrder { soNone, soAscending, soDescending };
enum TcxEditValueType { evtInteger, evtFloat };
enum TcxEditButtonKind { bkDown, bkEllipsis, bkGlyph, bkText };
enum TcxEditVertAlignment { taTopJustify, taVCenter, taBottomJustify };

struct TcxEditButton {
    TcxEditButtonKind Kind = bkDown;
    bool Visible = true;
};

// What an in-place editor of a cell is: a kind, read-only state, alignments.
class TcxCustomEditProperties : public TPersistent {
public:
    TcxCustomEditProperties() = default;
    bool ReadOnly = false;
    TAlignment AlignHorz = taLeftJustify;
    TcxEditVertAlignment AlignVert = taVCenter;
    // Makes the in-place editor of these properties.
    virtual std::unique_ptr<TcxCustomEdit> CreateEdit() = 0;
    void BeginUpdate() { ++FUpdateCount; }
    void EndUpdate() { --FUpdateCount; }
    void Assign(TPersistent* Source) override;

private:
    int FUpdateCount = 0;
};

class TcxCustomButtonEditProperties : public TcxCustomEditProperties {
public:
    std::vector<TcxEditButton> Buttons;
    std::unique_ptr<TcxCustomEdit> CreateEdit() override;
    void Assign(TPersistent* Source) override;
};

class TcxCustomCheckBoxProperties : public TcxCustomEditProperties {
public:
    bool AllowGrayed = false;
    std::unique_ptr<TcxCustomEdit> CreateEdit() override;
    void Assign(TPersistent* Source) override;
};

class TcxCustomSpinEditProperties : public TcxCustomEditProperties {
public:
    TcxEditValueType ValueType = evtInteger;
    std::string DisplayFormat;
    std::string EditFormat;
    double MinValue = 0;
    double MaxValue = 0; // both 0: no limits
    double Increment = 1;
    std::unique_ptr<TcxCustomEdit> CreateEdit() override;
    void Assign(TPersistent* Source) override;
};

// Holds one properties object for the cells that share an editor.
class TcxEditRepositoryItem : public TComponent {
public:
    TcxEditRepositoryItem(TComponent* AOwner, std::unique_ptr<TcxCustomEditProperties> AProperties);
    TcxCustomEditProperties* Properties() const { return FProperties.get(); }

private:
    std::unique_ptr<TcxCustomEditProperties> FProperties;
};

// The in-place editor of the focused cell while it is edited.
class TcxCustomEdit : public TObject {
public:
    TcxCustomEdit() = default;
    ~TcxCustomEdit() override;
    TcxCustomEdit(const TcxCustomEdit&) = delete;
    TcxCustomEdit& operator=(const TcxCustomEdit&) = delete;

    // The properties the editor was made from and its active copy.
    TcxCustomEditProperties* Properties = nullptr;
    // The tree list the editor sits in.
    TcxTreeList* Parent = nullptr;
    std::string GetText() const;
    void SetText(const std::string& Text);
    // The editor's place in the tree list's client coordinates.
    TRect GetBounds() const;

    // Internal: the editor's window, made by the tree list's view.
    void* Widget = nullptr;
    // Internal: the text the editor holds while it has no window.
    std::string Buffer;
    // Internal: what keeps the window's signals tied to this editor.
    void* Guard = nullptr;
    // A key pressed and released in the editor's window, as the keyboard delivers it (for
    // automation and tests).
    void SendKey(uint16_t Key, TShiftState Shift = 0);

    // Internal: makes the editor's window (its kind sets it up).
    virtual void* MakeWidget(void* ParentWidget) = 0;
};

class TcxCustomButtonEdit : public TcxCustomEdit {
public:
    // A button of the editor was clicked.
    virtual void DoButtonClick(int ButtonIndex);
    // A key was released in the editor.
    virtual void KeyUp(uint16_t& Key, TShiftState Shift) {}
    // A mouse click on a button of the editor's window (for automation and tests).
    void ClickButton(int ButtonIndex);
    TNotifyEvent OnButtonClick;

protected:
    void* MakeWidget(void* ParentWidget) override;
};

class TcxCustomCheckBox : public TcxCustomEdit {
public:
    bool GetChecked() const;
    void SetChecked(bool Value);
    void* MakeWidget(void* ParentWidget) override;
};

class TcxCustomSpinEdit : public TcxCustomEdit {
public:
    double GetValue() const;
    void SetValue(double Value);
    void* MakeWidget(void* ParentWidget) override;
    // Internal: the value while the editor has no window.
    double SpinBuffer = 0;
};

struct TcxTreeListCaption {
    std::string Text;
    TAlignment AlignHorz = taLeftJustify;
};

// Styles of a column's cells (not owned: a style module's).
struct TcxTreeListColumnStyles {
    const TcxStyle* Content = nullptr;
};

struct TcxTreeListColumnOptions {
    bool Focusing = true;
    bool Editing = true;
    bool Sorting = true;
};

class TcxTreeListColumn : public TComponent {
public:
    TcxTreeListColumn(TComponent* AOwner);
    ~TcxTreeListColumn() override;

    TcxTreeListCaption Caption;
    TcxTreeListColumnOptions Options;
    // Properties of the column's cells (not owned: a repository item's, or none).
    TcxCustomEditProperties* Properties = nullptr;
    TcxSortOrder SortOrder = soNone;
    int MinWidth = 0;
    TcxTreeListColumnStyles Styles;

    TcxTreeList* GetTreeList() const { return FTreeList; }
    void SetTreeList(TcxTreeList* Value);
    // Position in the tree list's list of columns (the model's column).
    int ItemIndex() const;
    bool GetVisible() const { return FVisible; }
    void SetVisible(bool Value);
    int GetWidth() const { return FWidth; }
    void SetWidth(int Value);
    // Position among the columns as shown, left to right.
    int GetColIndex() const;
    void SetColIndex(int Value);
    // The band the column stands in; a column of a hidden band is not shown.
    int BandIndex = 0;
    // Shown: visible, and its band (when the tree list has it) visible.
    bool IsShown() const;
    // The properties of a node's cell; the column's own by default.
    virtual TcxCustomEditProperties* GetEditProperties(TcxTreeListNode* Node) { return Properties; }
    // The cell's edit value (the model's value for the editor).
    virtual std::string GetEditValue(TcxTreeListNode* Node);
    // Left offset of the column in the client area (-1 when not shown).
    int LeftOffset() const;

private:
    friend class TcxTreeList;
    TcxTreeList* FTreeList = nullptr;
    bool FVisible = true;
    int FWidth = 100;
};

enum TcxTreeListBandFixedKind { tlbfNone, tlbfLeft, tlbfRight };

class TcxTreeListBand : public TObject {
public:
    bool Visible = true;
    int Width = 0;
    // A band fixed at the left (right) keeps its columns before (after) the others.
    TcxTreeListBandFixedKind FixedKind = tlbfNone;
};

struct TcxTreeListOptionsView {
    bool ColumnAutoWidth = false;
    bool CellAutoHeight = false;
    bool ShowRoot = true;
    bool Indicator = false;
    bool Headers = true;
};

struct TcxTreeListOptionsBehavior {
    bool CellHints = true;
    bool AutoDragCopy = false;
    // The focused node's cells take a plain click and the space key into their editors: the
    // selection stays, and a check box toggles at once.
    bool AlwaysShowEditor = false;
    // Clicking a column header sorts by that column (where the column allows it).
    bool Sorting = true;
    // Enter, and Tab (Shift+Tab backwards), focus the next cell: right along the row, then the
    // first cell of the next node. Tab past the last cell goes on to the next control.
    bool GoToNextCellOnEnter = false;
    bool GoToNextCellOnTab = false;
};

// What the user may change of the columns.
struct TcxTreeListOptionsCustomizing {
    bool ColumnMoving = true;
    bool ColumnHorzSizing = true;
};

// Where a point of the client area lies.
struct TcxTreeListHitTest {
    TPoint HitPoint;
    TcxTreeListNode* HitNode = nullptr;
    TcxTreeListColumn* HitColumn = nullptr;
    bool HitAtColumnHeader = false;
    bool HitAtBandHeader = false;
    bool HitAtNode = false;
    bool HitAtIndent = false;
};

// One cell as it is painted.
struct TcxTreeListCellDraw {
    TcxTreeListNode* Node = nullptr;
    TcxTreeListColumn* Column = nullptr;
    TRect Bounds;
    bool Selected = false;
    bool Focused = false; // the focused cell
    TColor Color = clWindow;
    TColor TextColor = clWindowText;
    // Set by the painter: the cell keeps what was painted there (a cell before it spans it).
    bool Skip = false;
};

// Cells a key moves between.
enum TcxNavigateDirection { ndUp, ndDown, ndLeft, ndRight };

class TcxTreeList : public TWinControl {
public:
    explicit TcxTreeList(TComponent* AOwner);
    ~TcxTreeList() override;

    TcxTreeListOptionsView OptionsView;
    TcxTreeListOptionsBehavior OptionsBehavior;
    TcxTreeListOptionsCustomizing OptionsCustomizing;
    bool MultiSelect = true;
    TDragMode DragMode = dmManual;

    // ---- nodes
    TcxTreeListNode* Root() const { return FRoot.get(); }
    TcxTreeListNode* Add() { return FRoot->AddChild(); }
    int Count() const { return FRoot->Count(); }
    // Every node in tree order.
    int AbsoluteCount() const;
    TcxTreeListNode* AbsoluteItems(int Index) const;
    TcxTreeListNode* TopNode() const { return FRoot->GetFirstChild(); }
    TcxTreeListNode* LastNode() const;
    void Clear();
    // Sets whether the node may move there (the move guard).
    virtual bool CanMoveNode(TcxTreeListNode* Node, TcxTreeListNode* Target);
    void BeginUpdate();
    void EndUpdate();
    bool IsUpdating() const { return FUpdateCount > 0; }
    void FullExpand();
    void FullCollapse();

    // ---- columns and bands
    int ColumnCount() const { return static_cast<int>(FColumns.size()); }
    TcxTreeListColumn* Columns(int Index) const { return FColumns.at(static_cast<size_t>(Index)); }
    // A new column owned by the owner given.
    TcxTreeListColumn* CreateColumn(TComponent* ColumnOwner = nullptr);
    void DeleteAllColumns();
    int VisibleColumnCount() const;
    TcxTreeListColumn* VisibleColumns(int Index) const;
    int BandCount() const { return static_cast<int>(FBands.size()); }
    TcxTreeListBand* Bands(int Index) const { return FBands.at(static_cast<size_t>(Index)).get(); }
    TcxTreeListBand* AddBand();
    void ClearBands() { FBands.clear(); }
    // Whether any column sorts the nodes.
    bool IsSorted() const;

    // ---- focus and selection
    TcxTreeListNode* GetFocusedNode() const { return FFocusedNode; }
    void SetFocusedNode(TcxTreeListNode* Node);
    TcxTreeListColumn* GetFocusedColumn() const { return FFocusedColumn; }
    void SetFocusedColumn(TcxTreeListColumn* Column);
    // Focuses a cell as a key or a click does.
    void SetFocusedCell(TcxTreeListNode* Node, TcxTreeListColumn* Column, TShiftState Shift);
    int SelectionCount() const { return static_cast<int>(FSelection.size()); }
    TcxTreeListNode* Selections(int Index) const { return FSelection.at(static_cast<size_t>(Index)); }
    std::vector<TcxTreeListNode*>& SelectionList() { return FSelection; }
    void ClearSelection();

    // ---- geometry
    int GetTopVisibleIndex() const;
    void SetTopVisibleIndex(int Index);
    // Nodes shown, in order.
    std::vector<TcxTreeListNode*> VisibleNodes() const;
    int DefaultRowHeight() const;
    int IndentWidth() const;
    int IndicatorWidth() const { return OptionsView.Indicator ? 12 : 0; }
    int HeaderHeight() const;
    // The client area the rows are shown in.
    TRect NodesArea() const;
    // The cell's rectangle in client coordinates (empty when not shown).
    TRect CellRect(TcxTreeListNode* Node, TcxTreeListColumn* Column) const;
    TcxTreeListNode* GetNodeAt(int X, int Y) const;
    TcxTreeListHitTest HitTest(TPoint P);
    // Width of the node images left of the first column's text (0: none).
    int ImagesWidth = 0;
    // A canvas in the control's font, for measuring.
    TCanvas* GetCanvas() const;

    // ---- editing
    bool IsEditing() const { return FEdit != nullptr; }
    TcxCustomEdit* InplaceEditor() const { return FEdit.get(); }
    // Opens the editor of the focused cell.
    bool ShowEditor();
    // Ends editing, keeping (true) or dropping the editor's value.
    void HideEditor(bool Accept);
    // Focuses the next cell (the previous one backwards) as Enter and Tab do; false at the end.
    bool GoToNextCell(bool Forward);

    // ---- drag
    TDragControlObject* GetDragObject() const { return FDrag.get(); }
    bool Dragging() const { return FDrag != nullptr; }

    // Internal: the view's calls.
    void ViewCurrentChanged(TcxTreeListNode* Node, TcxTreeListColumn* Column);
    void ViewSelectionChanged(const std::vector<TcxTreeListNode*>& Selected);
    void ViewExpandedChanged(TcxTreeListNode* Node, bool Expanded);
    void ViewHeaderClicked(int ItemIndex);
    void ViewColumnResized(int ItemIndex, int Width);
    void ViewEditorMade(std::unique_ptr<TcxCustomEdit> Edit);
    void ViewEditorDone(TcxCustomEdit* Edit, bool Accept);
    bool ViewNavigate(TcxNavigateDirection Direction, TShiftState Shift);
    void ViewPaintCell(TCanvas& Canvas, TcxTreeListCellDraw& Cell);
    void ViewPaintHeader(TCanvas& Canvas, const TRect& Rect, TcxTreeListColumn* Column);
    bool ViewPaintImage(TCanvas& Canvas, const TRect& Rect, TcxTreeListNode* Node);
    void ViewPaintIndent(TCanvas& Canvas, const TRect& Rect, TcxTreeListNode* Node) { DrawIndent(Canvas, Rect, Node); }
    void ViewInitEdit(TcxCustomEdit& Edit) { InitEdit(Edit); }
    void ViewEditValueChanged(TcxCustomEdit& Edit) { EditValueChanged(Edit); }
    // Whether the list takes a key pressed in its open editor (Enter and Tab moving to the next
    // cell); the view then calls NextCellKey once the editor's event is over.
    bool ViewEditorKey(uint16_t Key, TShiftState Shift) const { return IsNextCellKey(Key, Shift); }
    // Moves on from the focused cell for the key (an open editor goes along); Tab past the last
    // cell leaves the list.
    void NextCellKey(uint16_t Key, TShiftState Shift);
    int ViewRowHeight(TcxTreeListNode* Node);
    int ViewCellSpan(TcxTreeListNode* Node, TcxTreeListColumn* Column) { return CellSpanWidth(Node, Column); }
    std::string ViewDisplayText(TcxTreeListNode* Node, int ItemIndex);
    // Internal: checks the item model under the toolkit's model tester; the first fault found,
    // empty when none.
    std::string CheckItemModel();

    TNotifyEvent OnFocusedNodeChanged;
    std::function<void(TObject* Sender, TcxTreeListNode* Node)> OnCollapsed;
    std::function<void(TObject* Sender, TcxTreeListNode* Node, TcxTreeListColumn* Column, const std::string& Value)>
        OnEdited;
    std::function<void(TObject* Sender, TCanvas& Canvas, TcxTreeListCellDraw& Cell, bool& Done)> OnCustomDrawCell;
    std::function<void(TObject* Sender, TcxTreeListNode* Node, int& Height)> OnGetNodeHeight;

protected:
    std::unique_ptr<TWidgetBridge> CreateBridge() override;
    void CreateWnd() override;
    void FontChanged() override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseMove(TShiftState Shift, int X, int Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void KeyDown(uint16_t& Key, TShiftState Shift) override;
    void DefaultHandler(TMessage& Message) override;

    // ---- steps descendants replace
    // The text shown in a cell.
    virtual std::string GetDisplayText(TcxTreeListNode* Node, TcxTreeListColumn* Column);
    // Paints one data cell (background and content).
    virtual void DrawCell(TCanvas& Canvas, TcxTreeListCellDraw& Cell);
    // The platform's cell painting: background, then text or check box.
    void DefaultDrawCell(TCanvas& Canvas, TcxTreeListCellDraw& Cell);
    // Paints over the indent left of a node's first cell (after the expand buttons).
    virtual void DrawIndent(TCanvas& Canvas, const TRect& Rect, TcxTreeListNode* Node) {}
    // Extra width a cell is painted with over the cells right of it.
    virtual int CellSpanWidth(TcxTreeListNode* Node, TcxTreeListColumn* Column) { return 0; }
    // Paints the node's image into its rectangle; false leaves it empty.
    virtual bool DrawNodeImage(TCanvas& Canvas, const TRect& Rect, TcxTreeListNode* Node) { return false; }
    // Paints a column header.
    virtual void DrawHeader(TCanvas& Canvas, const TRect& Rect, TcxTreeListColumn* Column);
    // Paints the header's caption into the text rectangle.
    virtual void DrawHeaderText(TCanvas& Canvas, const TRect& Rect, const std::string& Text, TAlignment Align);
    // Row height of a node.
    virtual int GetNodeHeight(TcxTreeListNode* Node);
    // Completes a hit test.
    virtual void CalcHitTest(TcxTreeListHitTest& Hit) {}
    // The cell a key moves to from the current one; false keeps the focus.
    virtual bool GetNextCell(TcxTreeListNode*& Node, TcxTreeListColumn*& Column, TcxNavigateDirection Direction);
    // The editor was made (before it is shown) and its value changed.
    virtual void InitEdit(TcxCustomEdit& Edit) {}
    virtual void EditValueChanged(TcxCustomEdit& Edit) {}
    // The editor's value is kept.
    virtual void SetEditValue(TcxTreeListNode* Node, TcxTreeListColumn* Column, TcxCustomEdit& Edit);
    virtual void FocusedChanged();
    virtual void NodeCollapsed(TcxTreeListNode* Node);
    virtual void NodeExpandedChanged(TcxTreeListNode* Node) {}
    virtual void HeaderClick(TcxTreeListColumn* Column);
    // Before every node is deleted.
    virtual void BeforeDeleteAllNodes() {}
    virtual void NodeDeleting(TcxTreeListNode* Node);

    // ---- drag steps (a drag starts on a left press that moves past the threshold)
    virtual bool CanStartDrag(int X, int Y);
    virtual void DoStartDrag(std::unique_ptr<TDragControlObject>& DragObject);
    virtual void DragOver(TDragControlObject* Source, int X, int Y, TDragState State, bool& Accept);
    virtual void DragDrop(TDragControlObject* Source, int X, int Y);
    virtual void DoEndDrag(TObject* Target, int X, int Y);
    // The platform's drop: moves the dragged nodes onto the target (the root: as children).
    void DropNodes(const std::vector<TcxTreeListNode*>& Nodes, TcxTreeListNode* Target);
    // Per node of a drop: where and how it goes.
    virtual void GetDropTarget(TcxTreeListNode*& Target, TcxTreeListNodeAttachMode& Mode) {}
    // The nodes a drop moves (the selection by default).
    virtual std::vector<TcxTreeListNode*> DraggedNodes();
    void EndDragState();
    // The threshold of the drag start, in pixels (the system's by default).
    int DragThreshold = -1;
    bool DragAccepted() const { return FDragAccept; }

    // Internal: the model and the window.
    void ModelChanged();
    void SyncView();
    TTreeListView* View() const;

private:
    friend class TcxTreeListNode;
    friend class TcxTreeListColumn;
    void NodeAdded(TcxTreeListNode* Parent, int Index, bool Before);
    void NodeRemoving(TcxTreeListNode* Parent, int Index, bool Before);
    bool NodeMoving(TcxTreeListNode* Node, TcxTreeListNode* NewParent, int NewIndex, bool Before);
    void ForgetNode(TcxTreeListNode* Node);
    void ColumnAdded(TcxTreeListColumn* Column);
    void ColumnRemoved(TcxTreeListColumn* Column);
    void ColumnChanged();
    void SortNodes(TcxTreeListNode* Parent, TcxTreeListColumn* Column);
    // A plain click on a cell of the focused node that has an editor: the cell gets the focus
    // and the input; false leaves the click to the view.
    bool TakeCellClick(TPoint P);
    // Opens the focused cell's editor; a check box toggles and closes again.
    void EditFocusedCellAtOnce();
    // Whether Enter or Tab moves to the next cell under the options.
    bool IsNextCellKey(uint16_t Key, TShiftState Shift) const;

    std::unique_ptr<TcxTreeListNode> FRoot;
    std::vector<TcxTreeListColumn*> FColumns;
    std::vector<std::unique_ptr<TcxTreeListBand>> FBands;
    std::vector<TcxTreeListNode*> FSelection;
    TcxTreeListNode* FFocusedNode = nullptr;
    TcxTreeListColumn* FFocusedColumn = nullptr;
    std::unique_ptr<TcxCustomEdit> FEdit;
    std::unique_ptr<TDragControlObject> FDrag;
    std::unique_ptr<TBitmap> FCanvasBitmap;
    int FUpdateCount = 0;
    bool FResetPending = false;
    bool FClearing = false;
    int FTopIndex = 0;
    // A left press that may start a drag.
    bool FDragPending = false;
    TPoint FDragStart;
    bool FDragAccept = false;
    // A drag ended on this button release: the view does not get it.
    bool FDragEnded = false;
    // The press went to a cell's editor: its release does not reach the view.
    bool FEditorTookPress = false;
};
