#pragma once
// The window of a tree list (platform-internal): a tree view over an item model whose items
// are the tree list's nodes.
#include <memory>
#include <vector>

#include "platform/gui/GuiInternal.h"
#include "platform/gui/TreeList.h"

class QAbstractItemModel;
class TTreeListModel;
class TTreeListQtView;

class TTreeListView : public TWidgetBridge {
public:
    explicit TTreeListView(TcxTreeList* list);
    ~TTreeListView() override;
    QWidget* MakeWidget(QWidget* parent) override;
    intptr_t DialogCode() const override;
    QImage Grab() override;
    void SyncFont() override;

    TcxTreeList* const List;

    // Model changes.
    void BeginReset();
    void EndReset();
    void BeginInsert(TcxTreeListNode* parent, int index);
    void EndInsert();
    void BeginRemove(TcxTreeListNode* parent, int index);
    void EndRemove();
    // False when the model refuses the move (it is then made by a reset).
    bool BeginMove(TcxTreeListNode* node, TcxTreeListNode* newParent, int newIndex);
    void EndMove();
    // Columns, expansion, focus and selection as the tree list holds them.
    void Sync();
    void SyncExpanded(TcxTreeListNode* node);

    // Geometry in the control's client coordinates.
    std::vector<int> VisualOrder() const;
    // Puts the columns of fixed bands at their side of the header.
    void KeepFixedBands();
    void MoveColumn(int itemIndex, int visualIndex);
    int ColumnLeft(int itemIndex) const;
    int ColumnAtX(int x) const;
    int TopIndex() const;
    void SetTopIndex(int index);
    int Indent() const;
    int HeaderHeight() const;
    TRect NodesArea() const;
    TRect CellRect(TcxTreeListNode* node, int itemIndex) const;
    TcxTreeListNode* NodeAt(TPoint p) const;

    // The header's mouse goes to the control too.
    void ForwardHeaderEvents();
    void EditCell(TcxTreeListNode* node, int itemIndex);
    void CloseEditor(bool accept);

    TTreeListModel* Model = nullptr;    // owned by the widget
    // The same model as the toolkit sees it (the tests put it under the toolkit's model tester).
    QAbstractItemModel* ItemModel() const;

protected:
    void Detaching() override;

public:
    TTreeListQtView* QtView() const;
    bool Syncing = false;
    // The open editor got its value; the view asked to keep the editor's value.
    bool InitDone = false;
    bool Accept = false;
};
