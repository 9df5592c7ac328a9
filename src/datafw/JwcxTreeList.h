#pragma once
// The program's tree list: nodes stand for line items, columns for the fields of a record; a
// cell's text, look, editor and editability come from its field, read with the record linked
// to the node's item. Data sources give the columns and the nodes; nodes are dragged to other
// places and levels by the nesting ranks of their items.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "controls/LinesDataSource.h"
#include "datafw/JwDB.h"
#include "platform/gui/TreeList.h"

class TLinesItem;
class TObjectCollection;
class TTimer;
class TJwCustomcxTreeList;

enum TTreeListDisplayOption { tlAutosize, tlWordWrap, tlStoreColumnsVisibility, tlStoreColumsWidth, tlEditing };
using TTreeListDisplayOptions = uint8_t;
enum TTreeListGraphPaintStyle { tlgp_Glyph, tlgp_Picture, tlgp_No };

// Read by the catalog framework when it copies nodes.
extern bool TreeListCopyChildNodes;
extern bool TreeListDeselectOnCollapse;
extern bool TreeListSelectFocusedOnExpand;
// The selection colours of the style data module.
extern TColor StFlatSelectionColor;
extern TColor StFlatFocusedSelectionColor;

// ---------------------------------------------------------------- data sources

class TJwCustomTreeListData : public TLinesDataSource {
public:
    explicit TJwCustomTreeListData(TComponent* AOwner);
    ~TJwCustomTreeListData() override;

    TCustomJwDBRecord* GetJwDBColumnsRecord() const { return FColumnsRecord; }
    void SetJwDBColumnsRecord(TCustomJwDBRecord* Value);
    bool GetShowUnits() const { return FShowUnits; }
    void SetShowUnits(bool Value);
    bool GetDragEnabled() const { return FDragEnabled; }
    void SetDragEnabled(bool Value);
    int32_t GetMaxDisplayLevel() const { return FMaxDisplayLevel; }
    void SetMaxDisplayLevel(int32_t Value);
    bool FormatEnabled = false;
    bool SortEnabled = false;
    bool StoreColumnsVisibility = true;
    bool StoreColumnsWidth = false;

    void SetRowMask(int32_t Value) override;
    void SetColMask(int64_t Value) override;
    std::string GetCaption() const override { return {}; }
    void EditCompareKey() override;
    void EditFormat() override;
    void LoadKey(TObjectStream& S) override;
    void StoreKey(TObjectStream& S) override;
    void ResetCompareKey() override;
    void DoFormatChange(uint8_t ChangeType) override;

    virtual void FillNodes(TJwCustomcxTreeList* TreeList) {}
    virtual void BuildColumns(TJwCustomcxTreeList* TreeList);
    virtual bool CanBuildColumns() { return true; }
    virtual void AddItem(TLinesItem* Item) {}
    virtual void InsertItem(int32_t Index, TLinesItem* Item) {}
    virtual void RemoveItem(TLinesItem* Item) {}

    void AttachTreeList(TcxTreeList* TreeList);
    void DetachTreeList(TcxTreeList* TreeList);
    int AttachedCount() const { return static_cast<int>(FAttached.size()); }
    void SaveSettings(const std::string& Section, uint8_t Store);
    void LoadSettings(const std::string& Section, uint8_t Store);
    // Fills the filling target from a collection of line items by their tree levels.
    void BuildNodes(TObjectCollection& Collection, int32_t Extra);
    void ApplyColMask(TcxTreeList* TreeList);

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override;
    void RebuildAllColumns();
    void ResetColMask();

    TcxTreeList* FFillTarget = nullptr;
    int32_t FDeepestLevel = 0;

private:
    void AddNodeForItem(int32_t Level, TLinesItem* Item);

    TCustomJwDBRecord* FColumnsRecord = nullptr;
    bool FShowUnits = false;
    bool FDragEnabled = false;
    std::vector<TcxTreeList*> FAttached;
    int32_t FMaxDisplayLevel = 2147483647;
    TcxTreeListNode* FLastNode = nullptr;
    int32_t FLastLevel = 0;
};

class TJwTreeListData : public TJwCustomTreeListData {
public:
    explicit TJwTreeListData(TComponent* AOwner);
    ~TJwTreeListData() override;
    bool DataOwnsCollection = false;
    TObjectCollection* Items() const { return FItems; }

    void FillNodes(TJwCustomcxTreeList* TreeList) override;
    void AddItem(TLinesItem* Item) override;
    void InsertItem(int32_t Index, TLinesItem* Item) override;
    void RemoveItem(TLinesItem* Item) override;

private:
    TObjectCollection* FItems; // owned when DataOwnsCollection
};

// ---------------------------------------------------------------- editors

class TJwDBcxEditProperties : public TcxCustomButtonEditProperties {
public:
    TCustomJwField* Field = nullptr;
    std::unique_ptr<TcxCustomEdit> CreateEdit() override;
    void Assign(TPersistent* Source) override;
};

class TJwDBcxCheckBoxProperties : public TcxCustomCheckBoxProperties {
public:
    TCustomJwField* Field = nullptr;
    void Assign(TPersistent* Source) override;
};

class TJwDBcxSpinEditProperties : public TcxCustomSpinEditProperties {
public:
    TCustomJwField* Field = nullptr;
    void Assign(TPersistent* Source) override;
};

class TJwDBcxEditRepositoryButtonItem : public TcxEditRepositoryItem {
public:
    explicit TJwDBcxEditRepositoryButtonItem(TComponent* AOwner);
};
class TJwcxEditRepositoryCheckBoxItem : public TcxEditRepositoryItem {
public:
    explicit TJwcxEditRepositoryCheckBoxItem(TComponent* AOwner);
};
class TcxEditRepositorySpinItem : public TcxEditRepositoryItem {
public:
    explicit TcxEditRepositorySpinItem(TComponent* AOwner);
};

// The in-place editor whose button pulls down the field's list and whose F1 runs its help.
class TJwDBcxButtonEdit : public TcxCustomButtonEdit {
public:
    void DoButtonClick(int ButtonIndex) override;
    void KeyUp(uint16_t& Key, TShiftState Shift) override;
    // A text chosen in the pull-down or the help.
    void SetResult(const std::string& Text, const std::string& Prefix);
};

// ---------------------------------------------------------------- columns

class TJwcxTreeListColumn : public TcxTreeListColumn {
public:
    using TcxTreeListColumn::TcxTreeListColumn;
    std::string Hint;
    int32_t FieldIndex = 0;

    // The record of the node's item, else the data source's columns record.
    TCustomJwDBRecord* GetRecord(TcxTreeListNode* Node);
    TCustomJwField* GetField(TcxTreeListNode* Node, bool Pushed, TCustomJwDBRecord* Record);
    TcxCustomEditProperties* GetEditProperties(TcxTreeListNode* Node) override;
    std::string GetEditValue(TcxTreeListNode* Node) override;

private:
    TJwCustomcxTreeList* OwnList() const;
};

// The record, entry and field of a cell.
struct TJwCellField {
    TCustomJwDBRecord* Record = nullptr;
    TJwField0* Entry = nullptr;
    TCustomJwField* Field = nullptr;
};

// Links a record to the object of a node's item for the life of the scope (first to none when
// Relink, so that a record linked to that object already is linked again); the earlier link
// comes back also when an exception passes. Linked for a cell, the cell's field is asked for its
// display text at once, so that what the field works out for it is there for the glyph and value.
class TJwTreeRecordLink {
public:
    TJwTreeRecordLink(TCustomJwDBRecord* Record, TcxTreeListNode* Node, bool Relink);
    TJwTreeRecordLink(const TJwCellField& Cell, TcxTreeListNode* Node, bool Relink);
    ~TJwTreeRecordLink();
    TJwTreeRecordLink(const TJwTreeRecordLink&) = delete;
    TJwTreeRecordLink& operator=(const TJwTreeRecordLink&) = delete;

private:
    TCustomJwDBRecord* R;
};

// ---------------------------------------------------------------- drag object

class TTreeListDragObject : public TDragControlObject {
public:
    explicit TTreeListDragObject(TControl* AControl) : TDragControlObject(AControl) {}
    void Assign(const TDragControlObject& Source) override;
    int Count() const { return static_cast<int>(FNodes.size()); }
    TcxTreeListNode* Node(int Index) const { return FNodes.at(static_cast<size_t>(Index)); }
    void AddNode(TcxTreeListNode* Node) { FNodes.push_back(Node); }
    void ClearNodes() { FNodes.clear(); FTopNodeKnown = false; }
    bool Contains(const TcxTreeListNode* Node) const;
    // The dragged node of the smallest nesting rank (the first of equals).
    TcxTreeListNode* TopNode();
    TcxTreeListNode* TopmostDraggedAncestor(TcxTreeListNode* Node) const;

private:
    std::vector<TcxTreeListNode*> FNodes;
    TcxTreeListNode* FTopNode = nullptr;
    bool FTopNodeKnown = false;
};

// ---------------------------------------------------------------- the tree list

class TJwCustomcxTreeList : public TcxTreeList {
public:
    explicit TJwCustomcxTreeList(TComponent* AOwner);
    ~TJwCustomcxTreeList() override;

    int32_t GetMinRowHeight() const { return FMinRowHeight; }
    void SetMinRowHeight(int32_t Value);
    bool ExtDragAutoscroll = true;
    bool DragChildNodes = true;
    TTreeListGraphPaintStyle GetGraphPaintStyle() const { return FGraphPaintStyle; }
    void SetGraphPaintStyle(TTreeListGraphPaintStyle Value);
    int32_t GetMaxDisplayLevel() const { return FMaxDisplayLevel; }
    void SetMaxDisplayLevel(int32_t Value);
    bool GetAutoCreateColumns() const { return FAutoCreateColumns; }
    void SetAutoCreateColumns(bool Value);
    bool PaintBooleansAsText = false;
    int32_t ExtraLineHeight() const { return FExtraLineHeight; }

    TJwCustomTreeListData* GetTreeListData() const { return FTreeListData; }
    void SetTreeListData(TJwCustomTreeListData* Value);
    // Internal: the data source's own record of its attachment.
    void SetDataReference(TJwCustomTreeListData* Value) { FTreeListData = Value; }
    void SetMaxDisplayLevelField(int32_t Value) { FMaxDisplayLevel = Value; }

    virtual void SetFocusedAbsoluteIndex(int Index);
    virtual void RefillNodes();
    virtual void FocusedNodeChanged() {}
    virtual void SortSelection();
    virtual void CopyDrop() {}

    void BuildColumnsFromData();
    void UpdateExtraLineHeight();
    void EditSortKey();
    void EditColumns();
    void FocusNode(TcxTreeListNode* Node);
    void SelectChildren(TcxTreeListNode* Node, bool Recursive);
    void SaveLayout(const std::string& Section, uint8_t Store);
    void LoadLayout(const std::string& Section, uint8_t Store);
    // The cell's record, entry and field, the record linked to the node's object by the caller.
    TJwCellField GetCellField(TcxTreeListColumn* Column, TcxTreeListNode* Node);
    // The column that shows a field whose entry has no column of its own.
    TcxTreeListColumn* ColumnShowingField(int32_t FieldIndex);
    // Extra width a field's cell spans over the columns of the following hidden-column fields.
    int SpanWidth(TCustomJwDBRecord* Record, int32_t FieldIndex);
    std::string DefaultHint;
    std::string LastHint;

    // Drag state.
    uint8_t DropMode() const { return FDropMode; }
    int32_t DropLevel() const { return FDropLevel; }
    TTreeListDragObject* DragObject() const { return FDragObject; }
    TTimer* AutoScrollTimer() const { return FAutoScrollTimer.get(); }
    // One step of the drag auto-scroll at a client point.
    void AutoScrollStep(TPoint ClientPos);
    void ChangeNodeLevel(TcxTreeListNode* Node, int32_t Level);
    // The drag image's size and picture.
    TPoint DragImageSize();
    void PaintDragImage(TBitmap& Bitmap);

protected:
    void Loaded() override;
    void Notification(TComponent* AComponent, TOperation Operation) override;
    void Dispatch(TMessage& Message) override;
    void MouseMove(TShiftState Shift, int X, int Y) override;
    std::string GetDisplayText(TcxTreeListNode* Node, TcxTreeListColumn* Column) override;
    void DrawCell(TCanvas& Canvas, TcxTreeListCellDraw& Cell) override;
    bool DrawNodeImage(TCanvas& Canvas, const TRect& Rect, TcxTreeListNode* Node) override;
    int CellSpanWidth(TcxTreeListNode* Node, TcxTreeListColumn* Column) override;
    void DrawIndent(TCanvas& Canvas, const TRect& Rect, TcxTreeListNode* Node) override;
    void DrawHeaderText(TCanvas& Canvas, const TRect& Rect, const std::string& Text, TAlignment Align) override;
    int GetNodeHeight(TcxTreeListNode* Node) override;
    void CalcHitTest(TcxTreeListHitTest& Hit) override;
    bool GetNextCell(TcxTreeListNode*& Node, TcxTreeListColumn*& Column, TcxNavigateDirection Direction) override;
    void InitEdit(TcxCustomEdit& Edit) override;
    void EditValueChanged(TcxCustomEdit& Edit) override;
    void FocusedChanged() override;
    void NodeCollapsed(TcxTreeListNode* Node) override;
    void NodeExpandedChanged(TcxTreeListNode* Node) override;
    void HeaderClick(TcxTreeListColumn* Column) override;
    void BeforeDeleteAllNodes() override;
    bool CanMoveNode(TcxTreeListNode* Node, TcxTreeListNode* Target) override;
    void DoStartDrag(std::unique_ptr<TDragControlObject>& DragObject) override;
    void DragOver(TDragControlObject* Source, int X, int Y, TDragState State, bool& Accept) override;
    void DragDrop(TDragControlObject* Source, int X, int Y) override;
    void GetDropTarget(TcxTreeListNode*& Target, TcxTreeListNodeAttachMode& Mode) override;
    std::vector<TcxTreeListNode*> DraggedNodes() override;
    void DoEndDrag(TObject* Target, int X, int Y) override;

    // Sets a column's focusing and editing options for a field.
    void SetColumnOptionsForField(TcxTreeListColumn* Column, const TJwCellField& Cell);

private:
    void ClearItemLinks();
    // The drop mark of the focused node through a part of its row.
    void DropLine(TCanvas& Canvas, TcxTreeListNode* Node, const TRect& Part, int Y);
    void PaintField(TCanvas& Canvas, TRect R, TCustomJwField* Field, TcxTreeListCellDraw& Cell);

    TJwCustomTreeListData* FTreeListData = nullptr;
    int32_t FMinRowHeight = 0;
    TTreeListGraphPaintStyle FGraphPaintStyle = tlgp_Glyph;
    int32_t FMaxDisplayLevel = 2147483647;
    bool FAutoCreateColumns = false;
    int32_t FExtraLineHeight = 0;
    int32_t FScrollAtDragStart = 0;
    std::unique_ptr<TTimer> FAutoScrollTimer;
    TTreeListDragObject* FDragObject = nullptr; // owned by the platform's drag
    uint8_t FDropMode = 255;
    int32_t FDropLevel = 0;
};

class TJwcxTreeList : public TJwCustomcxTreeList {
public:
    using TJwCustomcxTreeList::TJwCustomcxTreeList;
};

// The absolute index of the focused node, -1 without one.
int GetTreeListFocusedIndex(TcxTreeList* TreeList);

// The shared editors of the cells.
TJwDBcxEditRepositoryButtonItem* TreeListButtonItem();
TJwcxEditRepositoryCheckBoxItem* TreeListCheckBoxItem();
TcxEditRepositorySpinItem* TreeListSpinItem();

void InitJwcxTreeListUnit();
void DoneJwcxTreeListUnit();
