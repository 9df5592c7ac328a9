// The tree list's window: a tree view over an item model of the nodes, a delegate that paints
// cells and makes the in-place editors, and a header painted by the tree list.
#include "platform/gui/TreeListView.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QCheckBox>
#include <QSignalBlocker>
#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QTreeView>

#include <algorithm>
#include <cmath>

namespace {

// Reads back the node that TTreeListModel stored with createIndex. An invalid index gives null, so
// callers either test the index first or take one they know is valid.
TcxTreeListNode* TreeNodeOf(const QModelIndex& i) { return static_cast<TcxTreeListNode*>(i.internalPointer()); }

// Translates the keys the tree list handles from Qt to virtual key codes; Key_F5, for instance,
// gives VK_F1 + 4. Any other key, arrows included, gives 0, which callers treat as nothing to pass
// on. Backtab becomes plain VK_TAB here, so the Shift it implies must be added by the caller.
int TreeVkOf(int key)
{
    if (key >= Qt::Key_F1 && key <= Qt::Key_F12) return VK_F1 + (key - Qt::Key_F1);
    if (key >= Qt::Key_A && key <= Qt::Key_Z) return 'A' + (key - Qt::Key_A);
    if (key == Qt::Key_Return || key == Qt::Key_Enter) return VK_RETURN;
    if (key == Qt::Key_Escape) return VK_ESCAPE;
    if (key == Qt::Key_Space) return VK_SPACE;
    if (key == Qt::Key_Tab || key == Qt::Key_Backtab) return VK_TAB;
    return 0;
}

// The way back from TreeVkOf, used by SendKey, with Up and Down in addition. It is not an exact
// inverse: the keypad's Enter turns into VK_RETURN and comes back as Key_Return. Codes without an
// entry give Key_unknown.
int TreeQtKeyOf(uint16_t vk)
{
    if (vk >= VK_F1 && vk <= VK_F12) return Qt::Key_F1 + (vk - VK_F1);
    if (vk >= 'A' && vk <= 'Z') return Qt::Key_A + (vk - 'A');
    switch (vk) {
    case VK_RETURN: return Qt::Key_Return;
    case VK_ESCAPE: return Qt::Key_Escape;
    case VK_SPACE: return Qt::Key_Space;
    case VK_UP: return Qt::Key_Up;
    case VK_DOWN: return Qt::Key_Down;
    case VK_TAB: return Qt::Key_Tab;
    default: return Qt::Key_unknown;
    }
}

// Carries over Shift, Ctrl and Alt only; other modifiers, such as the keypad flag, are dropped.
TShiftState TreeShiftOf(Qt::KeyboardModifiers m)
{
    TShiftState s = 0;
    if (m & Qt::ShiftModifier) s |= ssShift;
    if (m & Qt::ControlModifier) s |= ssCtrl;
    if (m & Qt::AltModifier) s |= ssAlt;
    return s;
}

// Enter or Tab pressed in an open editor that the tree list takes to move to the next cell:
// the move runs once the editor's event is over (it closes the editor).
bool TreeEditorNextCellKey(TcxTreeList* list, QEvent* e)
{
    // The bridge is needed as well as the list, because the queued call below runs in the context
    // of the bridge's widget.
    if (!list || !list->Bridge() || e->type() != QEvent::KeyPress) return false;
    auto* ke = static_cast<QKeyEvent*>(e);
    const uint16_t vk = static_cast<uint16_t>(TreeVkOf(ke->key()));
    TShiftState shift = TreeShiftOf(ke->modifiers());
    // Qt reports Shift+Tab as Key_Backtab, and TreeVkOf has reduced that to VK_TAB; setting
    // ssShift keeps the backward direction.
    if (ke->key() == Qt::Key_Backtab) shift |= ssShift;
    // ViewEditorKey is asked only about Tab and Enter. If it declines, the key stays with the
    // editor.
    if ((vk != VK_TAB && vk != VK_RETURN) || !list->ViewEditorKey(vk, shift)) return false;
    TWidgetBridge* bridge = list->Bridge();
    // The widget as context makes Qt drop the pending call if the widget is destroyed first. If
    // the bridge was detached in the meantime, the Detached test stops the call before Control is
    // used.
    QMetaObject::invokeMethod(
        bridge->Widget,
        [bridge, vk, shift] {
            if (!bridge->Detached) static_cast<TcxTreeList*>(bridge->Control)->NextCellKey(vk, shift);
        },
        Qt::QueuedConnection);
    // True swallows the key press, so neither the editor nor Qt's own delegate acts on the same
    // Tab or Enter.
    return true;
}

// Runs a canvas over a rectangle of a widget's painter, in the tree list's client coordinates;
// what it painted goes to the widget unless the painting step answers false.
template <class TPaint>
void PaintTreeListPart(QPainter* painter, const QRect& rect, QPoint clientOffset, TPaint paint,
                       const QImage* under = nullptr)
{
    if (rect.width() <= 0 || rect.height() <= 0) return;
    TPaintBuffer buf;
    buf.Resize(rect.width(), rect.height(), clWhite);
    // The given image replaces the white ground, converted to the buffer's own pixel format. It
    // has to be as large as rect, since it takes the place of the sized image.
    if (under) *buf.Image = under->convertToFormat(buf.Image->format());
    TCanvas canvas;
    // The canvas origin is shifted so that client coordinates land in the small buffer. With rect
    // at (40,60) and an offset of (0,24), at is (40,84), and a dot painted at client (45,90) falls
    // on buffer pixel (5,6).
    const TPoint at{rect.x() + clientOffset.x(), rect.y() + clientOffset.y()};
    CanvasSetSurface(canvas, &buf, {-at.X, -at.Y}, nullptr);
    const bool keep = paint(canvas, Bounds(at.X, at.Y, rect.width(), rect.height()));
    CanvasEndPaint(canvas);
    // The canvas lets go of the buffer before the image is read below and before both locals end.
    CanvasSetSurface(canvas, nullptr, {}, nullptr);
    buf.EndPaint();
    // Drawn at rect's own corner without clientOffset, because the painter works in the widget's
    // coordinates, not the list's.
    if (keep) painter->drawImage(rect.topLeft(), *buf.Image);
}

// Keeps an editor's signals and key watch; goes with the editor.
class TTreeEditGuard : public QObject {
public:
    // Has no QObject parent: the edit owns it through Guard and deletes it in its destructor. Qt
    // then removes the event filter and every connection that uses the guard as its context, so no
    // lambda runs with a dead edit.
    explicit TTreeEditGuard(TcxCustomEdit* e) : Edit(e) {}

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (TreeEditorNextCellKey(Edit->Parent, e)) return true;
        if (e->type() == QEvent::KeyRelease) {
            auto* ke = static_cast<QKeyEvent*>(e);
            uint16_t vk = static_cast<uint16_t>(TreeVkOf(ke->key()));
            // Key releases are reported to button edits only, and only for keys TreeVkOf knows.
            // The event still goes on to the editor afterwards.
            if (auto* b = dynamic_cast<TcxCustomButtonEdit*>(Edit); b && vk) b->KeyUp(vk, TreeShiftOf(ke->modifiers()));
        }
        return QObject::eventFilter(o, e);
    }

private:
    TcxCustomEdit* Edit;
};

// Finds the widget that really takes the keys: the line edit inside a button edit's box or a spin
// box, otherwise the widget itself, as for a check box.
QWidget* FocusTargetOf(QWidget* w)
{
    if (!w) return nullptr;
    if (auto* le = w->findChild<QLineEdit*>()) return le;
    return w;
}

} // namespace

// ---------------------------------------------------------------- the model

class TTreeListModel : public QAbstractItemModel {
public:
    // The model keeps no copy of the tree; each answer is read from the list at the time of the
    // call. The list must therefore outlive its use here, or the view must drop the model first,
    // as Detaching does.
    TTreeListModel(TcxTreeList* l, QObject* parent) : QAbstractItemModel(parent), L(l) {}

    // The root and null both give the invalid index, which is Qt's way of naming the top level.
    // That lets Insert, Remove and Move pass any parent node straight in.
    QModelIndex IndexOf(TcxTreeListNode* n, int column = 0) const
    {
        if (!n || n->IsRoot()) return {};
        return createIndex(n->Index(), column, n);
    }
    QModelIndex index(int row, int column, const QModelIndex& parent) const override
    {
        if (row < 0 || column < 0 || column >= L->ColumnCount()) return {};
        // Children hang from column 0 only, the usual Qt convention; rowCount and parent follow
        // the same rule.
        if (parent.isValid() && parent.column() != 0) return {};
        TcxTreeListNode* p = parent.isValid() ? TreeNodeOf(parent) : L->Root();
        if (row >= p->Count()) return {};
        // The index carries the raw node pointer, so it may be used only while that node lives.
        // Hence nodes must be removed between Remove and Removed, which makes Qt discard its
        // indexes to them.
        return createIndex(row, column, p->Items(row));
    }
    QModelIndex parent(const QModelIndex& child) const override
    {
        if (!child.isValid()) return {};
        TcxTreeListNode* p = TreeNodeOf(child)->Parent();
        // A top-level node has the root as its parent, and the root is shown as the invalid index.
        return p && !p->IsRoot() ? createIndex(p->Index(), 0, p) : QModelIndex();
    }
    int rowCount(const QModelIndex& parent) const override
    {
        if (parent.isValid() && parent.column() != 0) return 0;
        return (parent.isValid() ? TreeNodeOf(parent) : L->Root())->Count();
    }
    int columnCount(const QModelIndex&) const override { return L->ColumnCount(); }
    // Display text and edit value are separate: the first goes through ViewDisplayText, the second
    // is the column's edit value, which setEditorData loads into an editor.
    QVariant data(const QModelIndex& i, int role) const override
    {
        if (!i.isValid() || i.column() >= L->ColumnCount()) return {};
        if (role == Qt::DisplayRole) return ToQString(L->ViewDisplayText(TreeNodeOf(i), i.column()));
        if (role == Qt::EditRole) return ToQString(L->Columns(i.column())->GetEditValue(TreeNodeOf(i)));
        return {};
    }
    QVariant headerData(int section, Qt::Orientation o, int role) const override
    {
        if (o != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= L->ColumnCount()) return {};
        return ToQString(L->Columns(section)->Caption.Text);
    }
    // Only a column's Options.Editing makes its cells editable here; createEditor can still refuse
    // a node that has no edit properties.
    Qt::ItemFlags flags(const QModelIndex& i) const override
    {
        if (!i.isValid()) return Qt::NoItemFlags;
        Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        if (i.column() < L->ColumnCount() && L->Columns(i.column())->Options.Editing) f |= Qt::ItemIsEditable;
        return f;
    }

    // Both halves must be called, true before the list changes its nodes and false after, since
    // Qt's reset calls have to be paired.
    void Reset(bool begin)
    {
        if (begin)
            beginResetModel();
        else
            endResetModel();
    }
    // Announces one row before the node is added; Inserted must follow once it is in place. Remove
    // and Removed pair up in the same way around a deletion.
    void Insert(TcxTreeListNode* parent, int index) { beginInsertRows(IndexOf(parent), index, index); }
    void Inserted() { endInsertRows(); }
    void Remove(TcxTreeListNode* parent, int index) { beginRemoveRows(IndexOf(parent), index, index); }
    void Removed() { endRemoveRows(); }
    // Must be called while the node is still at its old place, with newIndex as its place after
    // the move. The answer is always true, because a move Qt refuses is carried out as a reset.
    bool Move(TcxTreeListNode* node, TcxTreeListNode* newParent, int newIndex)
    {
        const int from = node->Index();
        int dest = newIndex;
        // Qt counts the target row with the moved row still in place. Under the same parent,
        // moving row 1 to index 3 needs dest 4, while moving row 3 to index 1 needs dest 1.
        if (newParent == node->Parent() && newIndex >= from) dest = newIndex + 1;
        // beginMoveRows refuses a move that changes nothing, such as row 2 to index 2 (dest 3),
        // and a move into the node's own subtree. FResetMove remembers the refusal, so that Moved
        // ends whichever operation was begun.
        FResetMove = !beginMoveRows(IndexOf(node->Parent()), from, from, IndexOf(newParent), dest);
        if (FResetMove) beginResetModel();
        return true;
    }
    void Moved()
    {
        if (FResetMove)
            endResetModel();
        else
            endMoveRows();
    }

private:
    TcxTreeList* L;
    // Set by Move and read by Moved; meaningful only between the two.
    bool FResetMove = false;
};

// ---------------------------------------------------------------- the view

class TTreeListQtView : public QTreeView {
public:
    TTreeListQtView(TTreeListView* b, QWidget* parent) : QTreeView(parent), B(b) {}
    // Qt puts off item layout until the event loop runs. This forces it now and places the header
    // and scroll bars, so that positions asked for straight after a change are current. The
    // bridge's geometry methods call it first.
    void Layout()
    {
        executeDelayedItemsLayout();
        updateGeometries();
    }
    // The viewport lies below the header, so adding this offset turns viewport coordinates into
    // the tree list's client coordinates, and subtracting it goes back.
    QPoint ViewportOffset() const { return viewport()->geometry().topLeft(); }

protected:
    // Dragging is the tree list's own; the view only keeps a pressed selection for it.
    void startDrag(Qt::DropActions) override {}
    void drawBranches(QPainter* painter, const QRect& rect, const QModelIndex& index) const override
    {
        if (rect.width() <= 0 || rect.height() <= 0) return;
        // The view's expand buttons first, then what the tree list paints over them.
        QImage under(rect.size(), QImage::Format_RGB32);
        // An RGB32 image has no transparency, so the list's colour has to be laid down before the
        // branches are drawn on it.
        under.fill(QColor::fromRgb(ToQRgb(B->List->GetColor())));
        {
            QPainter p(&under);
            // Moves rect's corner to pixel (0,0) of the image, so the base class can draw with its
            // usual viewport coordinates.
            p.translate(-rect.topLeft());
            QTreeView::drawBranches(&p, rect, index);
        }
        PaintTreeListPart(
            painter, rect, ViewportOffset(),
            [&](TCanvas& canvas, const TRect& r) {
                B->List->ViewPaintIndent(canvas, r, TreeNodeOf(index));
                return true;
            },
            &under);
    }
    // For the four arrow keys the list moves its own focus first, and the view is then told where
    // that focus ended up. Other actions, such as Home or Page Down, keep Qt's own behaviour.
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers mods) override
    {
        TcxNavigateDirection d;
        switch (action) {
        case MoveUp: d = ndUp; break;
        case MoveDown: d = ndDown; break;
        case MoveLeft: d = ndLeft; break;
        case MoveRight: d = ndRight; break;
        default: return QTreeView::moveCursor(action, mods);
        }
        B->List->ViewNavigate(d, TreeShiftOf(mods));
        TcxTreeListColumn* c = B->List->GetFocusedColumn();
        // With no focused column, column 0 is used; with no focused node, IndexOf gives an invalid
        // index.
        return B->Model->IndexOf(B->List->GetFocusedNode(), c ? c->ItemIndex() : 0);
    }
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override
    {
        QTreeView::currentChanged(current, previous);
        // While the bridge copies the list's state into the view, the change came from the list
        // and must not be reported back to it.
        if (B->Syncing || !current.isValid()) return;
        B->List->ViewCurrentChanged(TreeNodeOf(current), B->List->Columns(current.column()));
    }
    void selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) override
    {
        QTreeView::selectionChanged(selected, deselected);
        if (B->Syncing) return;
        std::vector<TcxTreeListNode*> nodes;
        // selectedRows names a row only if all its columns are selected, which is why Sync selects
        // whole rows.
        for (const QModelIndex& i : selectionModel()->selectedRows()) nodes.push_back(TreeNodeOf(i));
        // Qt gives the rows in no promised order; sorting by AbsoluteIndex hands the list its
        // nodes in tree order.
        std::sort(nodes.begin(), nodes.end(), [](auto* a, auto* b) { return a->AbsoluteIndex() < b->AbsoluteIndex(); });
        B->List->ViewSelectionChanged(nodes);
    }

private:
    TTreeListView* B;
};

// Header sections painted by the tree list.
class TTreeListHeader : public QHeaderView {
public:
    TTreeListHeader(TTreeListView* b, QWidget* parent) : QHeaderView(Qt::Horizontal, parent), B(b) {}

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override
    {
        if (logicalIndex < 0 || logicalIndex >= B->List->ColumnCount()) return;
        TcxTreeListColumn* column = B->List->Columns(logicalIndex);
        // The painter is in the header's coordinates, so the header's position in the view serves
        // as the client offset.
        PaintTreeListPart(painter, rect, pos(), [&](TCanvas& canvas, const TRect& r) {
            B->List->ViewPaintHeader(canvas, r, column);
            return true;
        });
    }

private:
    TTreeListView* B;
};

// Paints cells through the list and takes an in-place editor through its life: createEditor,
// setEditorData, setModelData if the edit is accepted, then destroyEditor. Qt declares these
// methods const, so the state between them, InitDone and Accept, lives in the bridge.
class TTreeListDelegate : public QStyledItemDelegate {
public:
    TTreeListDelegate(TTreeListView* b, QObject* parent) : QStyledItemDelegate(parent), B(b) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        TcxTreeList* L = B->List;
        TcxTreeListNode* node = TreeNodeOf(index);
        const QPoint offset = B->QtView()->ViewportOffset();
        QRect rect = option.rect;
        TcxTreeListColumn* first = L->VisibleColumnCount() ? L->VisibleColumns(0) : nullptr;
        // The node's image belongs to the first visible column and takes its share from the left
        // of that cell. With ImagesWidth 20 and a cell at x 10 of width 100, the image covers 10
        // to 29 and the cell's text area runs from 30, 80 wide.
        if (L->ImagesWidth > 0 && first && first->ItemIndex() == index.column()) {
            const QRect image(rect.x(), rect.y(), std::min(L->ImagesWidth, rect.width()), rect.height());
            // The answer of ViewPaintImage decides whether the image strip is drawn at all.
            PaintTreeListPart(painter, image, offset,
                              [&](TCanvas& canvas, const TRect& r) { return L->ViewPaintImage(canvas, r, node); });
            rect.setLeft(image.right() + 1);
        }
        TcxTreeListCellDraw cell;
        cell.Node = node;
        cell.Column = L->Columns(index.column());
        cell.Selected = node->GetSelected();
        cell.Focused = node == L->GetFocusedNode() && cell.Column == L->GetFocusedColumn();
        // A cell may reach over its right neighbours: ViewCellSpan gives the extra pixels, and the
        // left edge stays put.
        rect.setRight(rect.right() + L->ViewCellSpan(node, cell.Column));
        PaintTreeListPart(painter, rect, offset, [&](TCanvas& canvas, const TRect& r) {
            cell.Bounds = r;
            L->ViewPaintCell(canvas, cell);
            // A cell marked Skip is painted into the buffer but not copied to the view.
            return !cell.Skip;
        });
    }
    // Qt's hint supplies the width, while the height is the list's own for that node; rows can
    // differ, so uniform row heights are switched off in MakeWidget.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QSize s = QStyledItemDelegate::sizeHint(option, index);
        s.setHeight(B->List->ViewRowHeight(TreeNodeOf(index)));
        return s;
    }
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const override
    {
        TcxTreeList* L = B->List;
        TcxTreeListColumn* column = L->Columns(index.column());
        // A null result makes Qt open no editor.
        if (!column->Options.Editing) return nullptr;
        TcxCustomEditProperties* props = column->GetEditProperties(TreeNodeOf(index));
        if (!props) return nullptr;
        std::unique_ptr<TcxCustomEdit> edit = props->CreateEdit();
        // Properties and Parent are set before MakeWidget, which reads Properties for read-only
        // state, buttons and ranges.
        edit->Properties = props;
        edit->Parent = L;
        auto* w = static_cast<QWidget*>(edit->MakeWidget(parent));
        // The editor lies over the painted cell, which would show through wherever the editor does
        // not paint its own background.
        w->setAutoFillBackground(true);
        // Ownership of the edit passes to the list here; later steps find it again through
        // InplaceEditor. The widget stays with the view, which closes it through destroyEditor.
        L->ViewEditorMade(std::move(edit));
        return w;
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        TcxCustomEdit* edit = B->List->InplaceEditor();
        // Qt may call this again while the editor is open, for example when the model's data
        // changes. InitDone makes the loading happen once, so that what the user has typed is not
        // overwritten.
        if (!edit || B->InitDone) return;
        B->InitDone = true;
        {
            // The editor starts from the cell's value: that is no change of the value.
            const QSignalBlocker block(editor);
            edit->SetText(FromQString(index.data(Qt::EditRole).toString()));
        }
        // Runs with the value loaded and the signals unblocked again, so changes made here to the
        // edit are reported as usual.
        B->List->ViewInitEdit(*edit);
    }
    // Writes nothing to the model. It only notes that the edit was accepted; destroyEditor passes
    // that on to ViewEditorDone.
    void setModelData(QWidget*, QAbstractItemModel*, const QModelIndex&) const override { B->Accept = true; }
    bool eventFilter(QObject* o, QEvent* e) override
    {
        // Qt installs the delegate as event filter on the editor it opens. A check box has no
        // filter from its guard, so this is where its Tab and Enter are caught.
        if (TreeEditorNextCellKey(B->List, e)) return true;
        return QStyledItemDelegate::eventFilter(o, e);
    }
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option, const QModelIndex&) const override
    {
        editor->setGeometry(option.rect);
    }
    void destroyEditor(QWidget* editor, const QModelIndex& index) const override
    {
        TcxCustomEdit* edit = B->List->InplaceEditor();
        if (edit) {
            // The value is copied out while the widget still exists. Once Widget is null, GetText,
            // GetChecked and GetValue answer from these buffers, so ViewEditorDone can still read
            // the result.
            edit->Buffer = edit->GetText();
            if (auto* check = dynamic_cast<TcxCustomCheckBox*>(edit)) edit->Buffer = check->GetChecked() ? "1" : "0";
            if (auto* spin = dynamic_cast<TcxCustomSpinEdit*>(edit)) spin->SpinBuffer = spin->GetValue();
            edit->Widget = nullptr;
        }
        // Both flags are cleared before the list is told, so the next editor starts with its value
        // not loaded and not accepted.
        B->InitDone = false;
        const bool accept = B->Accept;
        B->Accept = false;
        B->List->ViewEditorDone(edit, accept);
        // The widget goes last, after the edit has let go of it and the list has taken the result.
        QStyledItemDelegate::destroyEditor(editor, index);
    }

private:
    TTreeListView* B;
};

// ---------------------------------------------------------------- the bridge

TTreeListView::TTreeListView(TcxTreeList* list) : TWidgetBridge(list), List(list) { OwnPainted = false; }

TTreeListView::~TTreeListView() = default;

void TTreeListView::Detaching()
{
    // The list may be freed before the widget's timers and layout stop: the view lets go of
    // the model that reads the list, telling the list nothing of the emptied selection.
    Syncing = true;
    if (QtView()) QtView()->setModel(nullptr);
    // The model belongs to the widget and is not deleted here. With the pointer null, later resets
    // do nothing, and Syncing stays true, so a late Sync returns at once.
    Model = nullptr;
}

// Null until MakeWidget's result is stored in Widget, so methods that can run earlier test it. The
// cast relies on MakeWidget creating no other type.
TTreeListQtView* TTreeListView::QtView() const { return static_cast<TTreeListQtView*>(Widget); }

QWidget* TTreeListView::MakeWidget(QWidget* parent)
{
    auto* w = new TTreeListQtView(this, parent);
    // Model, header and delegate are all children of the widget and are destroyed with it.
    Model = new TTreeListModel(List, w);
    w->setHeader(new TTreeListHeader(this, w));
    w->setModel(Model);
    w->setItemDelegate(new TTreeListDelegate(this, w));
    w->setUniformRowHeights(false);
    w->setSelectionBehavior(QAbstractItemView::SelectRows);
    w->setSelectionMode(List->MultiSelect ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
    w->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                       QAbstractItemView::SelectedClicked);
    // The view sorts nothing itself; a click on a header section is only passed to
    // ViewHeaderClicked.
    w->setSortingEnabled(false);
    w->setAllColumnsShowFocus(false);
    w->setDragEnabled(true);
    w->setFocusPolicy(Qt::StrongFocus);
    w->header()->setSectionsClickable(true);
    w->header()->setStretchLastSection(false);
    // The list is told only if its own state differs, which is so when the user opened the node in
    // the view. A change that started in the list has already set GetExpanded and ends here.
    QObject::connect(w, &QTreeView::expanded, [this](const QModelIndex& i) {
        if (!Syncing && !TreeNodeOf(i)->GetExpanded()) List->ViewExpandedChanged(TreeNodeOf(i), true);
    });
    QObject::connect(w, &QTreeView::collapsed, [this](const QModelIndex& i) {
        if (!Syncing && TreeNodeOf(i)->GetExpanded()) List->ViewExpandedChanged(TreeNodeOf(i), false);
    });
    QObject::connect(w->header(), &QHeaderView::sectionClicked, [this](int section) { List->ViewHeaderClicked(section); });
    // Widths set by Sync also raise this signal; without the test they would come back to the list
    // as if the user had dragged them.
    QObject::connect(w->header(), &QHeaderView::sectionResized, [this](int section, int, int size) {
        if (!Syncing) List->ViewColumnResized(section, size);
    });
    return w;
}

// Asks for arrow keys and characters, which a dialog would otherwise use to move between controls.
// Tab is not claimed, so it can still leave the tree list.
intptr_t TTreeListView::DialogCode() const { return DLGC_WANTARROWS | DLGC_WANTCHARS; }

void TTreeListView::SyncFont()
{
    if (Widget) Widget->setFont(ToQFont(*Control->Font));
}

QImage TTreeListView::Grab()
{
    // Pending layout is settled first, so the picture shows the present nodes and columns.
    if (QtView()) QtView()->Layout();
    return TWidgetBridge::Grab();
}

void TTreeListView::BeginReset()
{
    // The model is null before the widget is made and after Detaching; a reset is then simply
    // skipped.
    if (Model) Model->Reset(true);
}

void TTreeListView::EndReset()
{
    if (Model) Model->Reset(false);
}

// From here to EndMove each Begin call must come before the list changes its nodes and its End
// call after. They need an existing model, so the widget must have been made.
void TTreeListView::BeginInsert(TcxTreeListNode* parent, int index) { Model->Insert(parent, index); }
void TTreeListView::EndInsert() { Model->Inserted(); }
void TTreeListView::BeginRemove(TcxTreeListNode* parent, int index) { Model->Remove(parent, index); }
void TTreeListView::EndRemove() { Model->Removed(); }
bool TTreeListView::BeginMove(TcxTreeListNode* node, TcxTreeListNode* newParent, int newIndex)
{
    return Model->Move(node, newParent, newIndex);
}
void TTreeListView::EndMove() { Model->Moved(); }

void TTreeListView::SyncExpanded(TcxTreeListNode* node)
{
    if (!QtView()) return;
    // The former value is restored instead of false, so a call made during a Sync does not end its
    // protection early.
    const bool was = Syncing;
    Syncing = true;
    QtView()->setExpanded(Model->IndexOf(node), node->GetExpanded());
    Syncing = was;
}

// Copies the list's whole state into the view: options, columns, bands, expansion, selection and
// focus. Syncing keeps the resulting signals from reaching the list and turns a nested call into a
// no-op.
void TTreeListView::Sync()
{
    TTreeListQtView* v = QtView();
    if (!v || Syncing) return;
    Syncing = true;
    v->setSelectionMode(List->MultiSelect ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
    v->setRootIsDecorated(List->OptionsView.ShowRoot);
    v->header()->setVisible(List->OptionsView.Headers);
    v->header()->setSectionsMovable(List->OptionsCustomizing.ColumnMoving);
    // Automatic width wins over user sizing: the sections then stretch to fill the view, and the
    // user can drag them only if it is off and ColumnHorzSizing is on.
    const QHeaderView::ResizeMode sizing = List->OptionsView.ColumnAutoWidth             ? QHeaderView::Stretch
                                           : List->OptionsCustomizing.ColumnHorzSizing ? QHeaderView::Interactive
                                                                                       : QHeaderView::Fixed;
    for (int i = 0; i < List->ColumnCount(); ++i) {
        TcxTreeListColumn* c = List->Columns(i);
        v->setColumnHidden(i, !c->IsShown());
        v->header()->setSectionResizeMode(i, sizing);
        // Stretched sections get their widths from the header, so the columns' own widths are
        // applied only without automatic width.
        if (!List->OptionsView.ColumnAutoWidth) v->setColumnWidth(i, c->GetWidth());
    }
    KeepFixedBands();
    Model->headerDataChanged(Qt::Horizontal, 0, std::max(List->ColumnCount() - 1, 0));
    for (TcxTreeListNode* n = List->TopNode(); n; n = n->GetNext())
        if (n->HasChildren()) v->setExpanded(Model->IndexOf(n), n->GetExpanded());
    QItemSelection sel;
    for (int i = 0; i < List->SelectionCount(); ++i) {
        const QModelIndex first = Model->IndexOf(List->Selections(i));
        // Each selected node becomes one range from column 0 to the last column; a partly selected
        // row would be missing from selectedRows.
        sel.select(first, first.siblingAtColumn(std::max(List->ColumnCount() - 1, 0)));
    }
    v->selectionModel()->select(sel, QItemSelectionModel::ClearAndSelect);
    TcxTreeListColumn* fc = List->GetFocusedColumn();
    const QModelIndex cur = Model->IndexOf(List->GetFocusedNode(), fc ? fc->ItemIndex() : 0);
    // NoUpdate moves the current cell without touching the selection made just above.
    v->selectionModel()->setCurrentIndex(cur, QItemSelectionModel::NoUpdate);
    v->viewport()->update();
    Syncing = false;
}

void TTreeListView::KeepFixedBands()
{
    // Columns of a band fixed at the left come first, of one fixed at the right last, each in
    // their present order.
    if (List->BandCount() == 0 || QtView()->header()->count() != List->ColumnCount()) return;
    // A column whose band index is out of range counts as not fixed and stays in the middle group.
    auto fixedKind = [this](int item) {
        const int band = List->Columns(item)->BandIndex;
        return band >= 0 && band < List->BandCount() ? List->Bands(band)->FixedKind : tlbfNone;
    };
    std::vector<int> order = VisualOrder();
    // Ranks 0, 1 and 2 stand for left, middle and right, and the stable sort keeps the order
    // within each. If columns stand as 0,1,2,3 with 3 fixed left and 0 fixed right, the result is
    // 3,1,2,0.
    auto rank = [&](int item) { return fixedKind(item) == tlbfLeft ? 0 : fixedKind(item) == tlbfRight ? 2 : 1; };
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return rank(a) < rank(b); });
    QHeaderView* h = QtView()->header();
    // Places are filled from the left, and a section is only ever pulled in from further right, so
    // places already settled do not move. For 3,1,2,0 the header goes from 0,1,2,3 to 3,0,1,2,
    // then 3,1,0,2, then 3,1,2,0.
    for (int visual = 0; visual < static_cast<int>(order.size()); ++visual)
        if (h->logicalIndex(visual) != order[static_cast<size_t>(visual)])
            h->moveSection(h->visualIndex(order[static_cast<size_t>(visual)]), visual);
}

// Gives the columns' item indexes from left to right as the header holds them, hidden ones
// included.
std::vector<int> TTreeListView::VisualOrder() const
{
    std::vector<int> order;
    const QHeaderView* h = QtView()->header();
    for (int v = 0; v < h->count(); ++v) order.push_back(h->logicalIndex(v));
    return order;
}

void TTreeListView::MoveColumn(int itemIndex, int visualIndex)
{
    QHeaderView* h = QtView()->header();
    // An out-of-range target goes to the nearest end: with 5 columns, 9 becomes 4 and -2 becomes
    // 0.
    h->moveSection(h->visualIndex(itemIndex), std::clamp(visualIndex, 0, std::max(h->count() - 1, 0)));
}

// Answers in client coordinates; the value is negative when the column is scrolled off to the
// left.
int TTreeListView::ColumnLeft(int itemIndex) const
{
    QtView()->Layout();
    return QtView()->columnViewportPosition(itemIndex) + QtView()->ViewportOffset().x();
}

// The reverse of ColumnLeft: takes a client x and gives the column's item index, or -1 where there
// is no section.
int TTreeListView::ColumnAtX(int x) const
{
    QtView()->Layout();
    return QtView()->header()->logicalIndexAt(x - QtView()->ViewportOffset().x());
}

// Looks up the node at the viewport's top left corner and gives its position among the visible
// nodes, not its index under its parent. An empty view gives 0.
int TTreeListView::TopIndex() const
{
    QtView()->Layout();
    const QModelIndex top = QtView()->indexAt(QPoint(1, 1));
    if (!top.isValid()) return 0;
    const std::vector<TcxTreeListNode*> shown = List->VisibleNodes();
    const auto it = std::find(shown.begin(), shown.end(), TreeNodeOf(top));
    return it == shown.end() ? 0 : static_cast<int>(it - shown.begin());
}

// Takes the same kind of position as TopIndex and clamps it: with 10 visible nodes, 25 scrolls to
// the last one. Near the end the node may not reach the top, as the view cannot scroll past its
// last row.
void TTreeListView::SetTopIndex(int index)
{
    const std::vector<TcxTreeListNode*> shown = List->VisibleNodes();
    if (shown.empty()) return;
    QtView()->Layout();
    QtView()->scrollTo(Model->IndexOf(shown[static_cast<size_t>(std::clamp(index, 0, static_cast<int>(shown.size()) - 1))]),
                       QAbstractItemView::PositionAtTop);
}

int TTreeListView::Indent() const { return QtView()->indentation(); }

int TTreeListView::HeaderHeight() const
{
    QtView()->Layout();
    return QtView()->header()->isHidden() ? 0 : QtView()->header()->height();
}

TRect TTreeListView::NodesArea() const
{
    QtView()->Layout();
    const QRect r = QtView()->viewport()->geometry();
    return Bounds(r.x(), r.y(), r.width(), r.height());
}

// The result is in client coordinates. A cell without a place on screen, for example under a
// collapsed parent, gives an empty rectangle.
TRect TTreeListView::CellRect(TcxTreeListNode* node, int itemIndex) const
{
    QtView()->Layout();
    const QRect r = QtView()->visualRect(Model->IndexOf(node, itemIndex));
    if (!r.isValid()) return TRect();
    const QPoint o = QtView()->ViewportOffset();
    return Bounds(r.x() + o.x(), r.y() + o.y(), r.width(), r.height());
}

// Takes a client point. If no cell is hit, a second lookup uses only the point's height, at a
// fixed distance into column 0: with an indentation of 20 it probes 164 pixels from that column's
// left edge. The last test keeps points in the header from matching a row.
TcxTreeListNode* TTreeListView::NodeAt(TPoint p) const
{
    QtView()->Layout();
    const QPoint o = QtView()->ViewportOffset();
    const QModelIndex i = QtView()->indexAt(QPoint(p.X - o.x(), p.Y - o.y()));
    if (i.isValid()) return TreeNodeOf(i);
    // Left of the cells (the indent) still belongs to the row.
    const QModelIndex row = QtView()->indexAt(QPoint(QtView()->columnViewportPosition(0) + QtView()->indentation() * 8 + 4,
                                                     p.Y - o.y()));
    return row.isValid() && p.Y >= o.y() ? TreeNodeOf(row) : nullptr;
}

void TTreeListView::ForwardHeaderEvents()
{
    QHeaderView* h = QtView()->header();
    // Without mouse tracking the header would report moves only while a button is held. The filter
    // goes on the header's viewport, because that is where its mouse events arrive.
    h->viewport()->setMouseTracking(true);
    h->viewport()->installEventFilter(Forwarder);
}

void TTreeListView::EditCell(TcxTreeListNode* node, int itemIndex)
{
    const QModelIndex i = Model->IndexOf(node, itemIndex);
    // Making the cell current again would make its row the only selected one.
    if (QtView()->currentIndex() != i) QtView()->setCurrentIndex(i);
    QtView()->edit(i);
}

// Closes by the same signals Qt's delegate uses. commitData must come first: it leads to
// setModelData, which sets Accept, and closeEditor then leads to destroyEditor, which reads it.
// Without accept the flag stays false and the edit is reported as cancelled.
void TTreeListView::CloseEditor(bool accept)
{
    TcxCustomEdit* edit = List->InplaceEditor();
    // An edit whose widget is already gone has been through destroyEditor, so there is nothing
    // left to close.
    if (!edit || !edit->Widget) return;
    auto* w = static_cast<QWidget*>(edit->Widget);
    auto* d = static_cast<TTreeListDelegate*>(QtView()->itemDelegate());
    if (accept) emit d->commitData(w);
    emit d->closeEditor(w, QAbstractItemDelegate::NoHint);
}

std::unique_ptr<TWidgetBridge> TcxTreeList::CreateBridge() { return std::make_unique<TTreeListView>(this); }

TTreeListView* TcxTreeList::View() const { return static_cast<TTreeListView*>(Bridge()); }

QAbstractItemModel* TTreeListView::ItemModel() const { return Model; }

// ---------------------------------------------------------------- in-place editors

TcxCustomEdit::~TcxCustomEdit() { delete static_cast<QObject*>(Guard); }

// Reads the live widget if there is one and otherwise Buffer. The spin box is tested before the
// search for a line edit because it contains one itself; a check box answers "1" or "0".
std::string TcxCustomEdit::GetText() const
{
    auto* w = static_cast<QWidget*>(Widget);
    if (!w) return Buffer;
    if (auto* check = qobject_cast<QCheckBox*>(w)) return check->isChecked() ? "1" : "0";
    if (auto* spin = qobject_cast<QDoubleSpinBox*>(w)) return FromQString(spin->text());
    if (auto* le = w->findChild<QLineEdit*>()) return FromQString(le->text());
    return Buffer;
}

void TcxCustomEdit::SetText(const std::string& Text)
{
    auto* w = static_cast<QWidget*>(Widget);
    // Buffer is set in every case, so the text is kept even without a widget.
    Buffer = Text;
    if (!w) return;
    if (auto* check = qobject_cast<QCheckBox*>(w)) {
        // Only "1" checks the box; any other text, the empty string included, clears it.
        check->setChecked(Text == "1");
    } else if (auto* spin = qobject_cast<QDoubleSpinBox*>(w)) {
        bool ok = false;
        const double v = ToQString(Text).toDouble(&ok);
        // Text that is not a number leaves the spin box's value as it was.
        if (ok) spin->setValue(v);
    } else if (auto* le = w->findChild<QLineEdit*>()) {
        le->setText(ToQString(Text));
    }
}

// Gives the editor's place in client coordinates, or an empty rectangle when it has no widget or
// its list has no bridge.
TRect TcxCustomEdit::GetBounds() const
{
    auto* w = static_cast<QWidget*>(Widget);
    if (!w || !Parent || !Parent->Bridge()) return TRect();
    const QPoint p = w->mapTo(Parent->Bridge()->Widget, QPoint(0, 0));
    return Bounds(p.x(), p.y(), w->width(), w->height());
}

// Sends a press and a release directly to the focus target, both handled before this returns.
// Shift and Ctrl are passed along.
void TcxCustomEdit::SendKey(uint16_t Key, TShiftState Shift)
{
    QWidget* target = FocusTargetOf(static_cast<QWidget*>(Widget));
    if (!target) return;
    Qt::KeyboardModifiers m;
    if (Shift & ssShift) m |= Qt::ShiftModifier;
    if (Shift & ssCtrl) m |= Qt::ControlModifier;
    // A line edit inserts the event's text, not its key code, so Space needs its character. Other
    // keys carry no text and act only as keys.
    const QString text = Key == VK_SPACE ? QStringLiteral(" ") : QString();
    QKeyEvent press(QEvent::KeyPress, TreeQtKeyOf(Key), m, text);
    QApplication::sendEvent(target, &press);
    // The press may have closed the editor.
    target = FocusTargetOf(static_cast<QWidget*>(Widget));
    if (!target) return;
    QKeyEvent release(QEvent::KeyRelease, TreeQtKeyOf(Key), m, text);
    QApplication::sendEvent(target, &release);
}

void TcxCustomButtonEdit::DoButtonClick(int ButtonIndex)
{
    if (OnButtonClick) OnButtonClick(this);
}

// Sends a real press and release, so the button emits clicked and reaches DoButtonClick by the
// same path as the user's mouse. An index outside the existing buttons is ignored.
void TcxCustomButtonEdit::ClickButton(int ButtonIndex)
{
    auto* w = static_cast<QWidget*>(Widget);
    if (!w) return;
    const QList<QToolButton*> buttons = w->findChildren<QToolButton*>();
    if (ButtonIndex < 0 || ButtonIndex >= buttons.size()) return;
    QToolButton* b = buttons[ButtonIndex];
    // The centre is used because a release outside the button would not count as a click.
    const QPointF c(b->width() / 2.0, b->height() / 2.0);
    QMouseEvent press(QEvent::MouseButtonPress, c, b->mapToGlobal(c), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(b, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, c, b->mapToGlobal(c), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(b, &release);
}

void* TcxCustomButtonEdit::MakeWidget(void* ParentWidget)
{
    auto* guard = new TTreeEditGuard(this);
    Guard = guard;
    auto* box = new QWidget(static_cast<QWidget*>(ParentWidget));
    auto* layout = new QHBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* le = new QLineEdit(box);
    le->setFrame(false);
    le->setReadOnly(Properties && Properties->ReadOnly);
    // The filter sits on the line edit and not on the box, since the line edit has the focus and
    // gets the keys.
    le->installEventFilter(guard);
    layout->addWidget(le);
    box->setFocusProxy(le);
    int index = 0;
    if (auto* p = dynamic_cast<TcxCustomButtonEditProperties*>(Properties))
        for (const TcxEditButton& eb : p->Buttons) {
            auto* b = new QToolButton(box);
            if (eb.Kind == bkEllipsis)
                b->setText(QStringLiteral("…"));
            else
                b->setArrowType(Qt::DownArrow);
            b->setVisible(eb.Visible);
            layout->addWidget(b);
            // Hidden buttons are counted too, so the index matches the button's place in Buttons.
            // It is captured by value because index goes on counting.
            const int i = index++;
            QObject::connect(b, &QToolButton::clicked, guard, [this, i] { DoButtonClick(i); });
        }
    Widget = box;
    return box;
}

bool TcxCustomCheckBox::GetChecked() const
{
    if (auto* check = qobject_cast<QCheckBox*>(static_cast<QWidget*>(Widget))) return check->isChecked();
    return Buffer == "1";
}

void TcxCustomCheckBox::SetChecked(bool Value)
{
    Buffer = Value ? "1" : "0";
    if (auto* check = qobject_cast<QCheckBox*>(static_cast<QWidget*>(Widget))) {
        // A value set by code is not an edit by the user: with signals blocked, the toggled
        // handler does not report it to the list.
        const QSignalBlocker block(check);
        check->setChecked(Value);
    }
}

void* TcxCustomCheckBox::MakeWidget(void* ParentWidget)
{
    auto* guard = new TTreeEditGuard(this);
    Guard = guard;
    auto* check = new QCheckBox(static_cast<QWidget*>(ParentWidget));
    // QCheckBox has no read-only mode, so a read-only box is disabled instead.
    check->setEnabled(!(Properties && Properties->ReadOnly));
    if (auto* p = dynamic_cast<TcxCustomCheckBoxProperties*>(Properties)) check->setTristate(p->AllowGrayed);
    // The guard is the connection's context, so the lambda cannot run after the edit has deleted
    // it.
    QObject::connect(check, &QCheckBox::toggled, guard, [this] {
        if (this->Parent) this->Parent->ViewEditValueChanged(*this);
    });
    Widget = check;
    return check;
}

double TcxCustomSpinEdit::GetValue() const
{
    if (auto* spin = qobject_cast<QDoubleSpinBox*>(static_cast<QWidget*>(Widget))) return spin->value();
    return SpinBuffer;
}

void TcxCustomSpinEdit::SetValue(double Value)
{
    SpinBuffer = Value;
    // The spin box fits the value to its range and decimals, so GetValue may then differ from
    // SpinBuffer. Signals are not blocked here.
    if (auto* spin = qobject_cast<QDoubleSpinBox*>(static_cast<QWidget*>(Widget))) spin->setValue(Value);
}

void* TcxCustomSpinEdit::MakeWidget(void* ParentWidget)
{
    auto* guard = new TTreeEditGuard(this);
    Guard = guard;
    auto* spin = new QDoubleSpinBox(static_cast<QWidget*>(ParentWidget));
    spin->setFrame(false);
    spin->setReadOnly(Properties && Properties->ReadOnly);
    if (auto* p = dynamic_cast<TcxCustomSpinEditProperties*>(Properties)) {
        // Decimals are set before the range, because QDoubleSpinBox rounds its limits to the
        // decimals in force; at the default of two, a limit of 0.001 would become 0.
        spin->setDecimals(p->ValueType == evtInteger ? 0 : 6);
        // Limits count only if the maximum exceeds the minimum. Equal or reversed ones, such as 0
        // and 0, mean no limit, and a very wide range is set instead.
        if (p->MaxValue > p->MinValue)
            spin->setRange(p->MinValue, p->MaxValue);
        else
            spin->setRange(-1e15, 1e15);
        // An increment of zero or less would make the arrows useless or reversed, so 1 is used.
        spin->setSingleStep(p->Increment > 0 ? p->Increment : 1);
    }
    spin->installEventFilter(guard);
    Widget = spin;
    return spin;
}
