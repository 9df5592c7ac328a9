// Dragging nodes inside one tree list: where a drop may go by the nesting ranks of the items,
// the level a drop gives by the pointer's x, the drop and its moves, level changes, the own
// auto-scroll and the drag image.
#include <algorithm>
#include <cmath>

#include "datafw/JwcxTreeList.h"
#include "foundation/DrawRoutines.h"
#include "foundation/LinesItem.h"
#include "foundation/MarkedText.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/rtl/RtlMath.h"

namespace {
// A null node and a node whose Data is no line item both give null, so callers need only one
// check.
TLinesItem* DragNodeItem(TcxTreeListNode* Node) { return Node ? dynamic_cast<TLinesItem*>(Node->Data) : nullptr; }

// The nesting rank of the node's item (through its linked item); -1 without a line item.
int DragRank(TcxTreeListNode* Node)
{
    TLinesItem* item = DragNodeItem(Node);
    if (!item) return -1;
    TLinesItem* linked = item->GetLinkedItem();
    return (linked ? linked : item)->GetNestingRank();
}

// The nearest of the node and its ancestors whose rank is below the rank given.
TcxTreeListNode* DragRankAncestor(TcxTreeListNode* Node, int Rank)
{
    // The search starts at the node itself. Nodes without a line item have rank -1 and are passed
    // over, or they would count as below every rank. With ranks 0, 1, 2 from the top down,
    // starting at the last with Rank 2 gives the node of rank 1.
    for (TcxTreeListNode* n = Node; n && !n->IsRoot(); n = n->Parent())
        if (DragRank(n) >= 0 && DragRank(n) < Rank) return n;
    return nullptr;
}

const TBitmap* DragNodeBitmap(TcxTreeListNode* Node)
{
    TLinesItem* item = DragNodeItem(Node);
    if (!item) return nullptr;
    TLinesItem* linked = item->GetLinkedItem() ? item->GetLinkedItem() : item;
    return dynamic_cast<const TBitmap*>(linked->GetDisplayBitmap());
}

// The 20 rows are 17 nodes, two rows of dots and the last node. Keep this sum when changing either
// constant: DragImageSize takes the height from the maximum, while DragImageRows builds the rows.
constexpr int DragImageMaxRows = 20;
constexpr int DragImageNodeRows = 17;
const std::string DragImageDots = "·········";
} // namespace

// ---------------------------------------------------------------- drag object

void TTreeListDragObject::Assign(const TDragControlObject& Source)
{
    TDragControlObject::Assign(Source);
    ClearNodes();
    // A source of another drag class leaves the node list empty.
    if (const auto* s = dynamic_cast<const TTreeListDragObject*>(&Source)) FNodes = s->FNodes;
}

bool TTreeListDragObject::Contains(const TcxTreeListNode* Node) const
{
    return std::find(FNodes.begin(), FNodes.end(), Node) != FNodes.end();
}

// Finds the dragged node of lowest rank, the first one on a tie: ranks 2, 1, 1 give the second
// node. The result is cached, null included, so repeated calls while dragging do not search again.
TcxTreeListNode* TTreeListDragObject::TopNode()
{
    if (FTopNodeKnown) return FTopNode;
    FTopNodeKnown = true;
    FTopNode = nullptr;
    int best = 0;
    for (TcxTreeListNode* n : FNodes) {
        const int r = DragRank(n);
        if (r < 0) continue;
        if (!FTopNode || r < best) {
            FTopNode = n;
            best = r;
        }
        // Negative ranks were skipped above, so nothing can beat rank 0.
        if (r == 0) break;
    }
    return FTopNode;
}

// Climbs only while each parent is dragged too. With A over B over C and only A and C dragged, C
// is its own topmost, because B breaks the chain.
TcxTreeListNode* TTreeListDragObject::TopmostDraggedAncestor(TcxTreeListNode* Node) const
{
    while (Node && Node->Parent() && Contains(Node->Parent())) Node = Node->Parent();
    return Node;
}

// ---------------------------------------------------------------- drag steps

bool TJwCustomcxTreeList::CanMoveNode(TcxTreeListNode* Node, TcxTreeListNode* Target)
{
    // A refusal by the base is final; outside a drag FDragObject is null and the base's consent is
    // final as well.
    if (!TcxTreeList::CanMoveNode(Node, Target)) return false;
    // Children travel with their dragged parent.
    return !(FDragObject && FDragObject->Contains(Node->Parent()));
}

std::vector<TcxTreeListNode*> TJwCustomcxTreeList::DraggedNodes()
{
    std::vector<TcxTreeListNode*> nodes;
    if (FDragObject)
        for (int i = 0; i < FDragObject->Count(); ++i) nodes.push_back(FDragObject->Node(i));
    return nodes;
}

void TJwCustomcxTreeList::DoStartDrag(std::unique_ptr<TDragControlObject>& DragObject)
{
    FDropMode = 0;
    if (!DragObject) DragObject = std::make_unique<TTreeListDragObject>(this);
    FScrollAtDragStart = GetTopVisibleIndex();
    // 255 refuses a drop until DragOver has found a mode: 0 inserts at the target row, 1 means
    // below the last row, 2 means the lower half of the target.
    FDropMode = 255;
    FDropLevel = 0;
    if (auto* obj = dynamic_cast<TTreeListDragObject*>(DragObject.get())) {
        // A plain pointer to the object held by DragObject; DoEndDrag clears it, and the other
        // methods take null to mean that no drag is running.
        FDragObject = obj;
        obj->Control = this;
        if (DragChildNodes) {
            // SelectChildren changes the selection, so the nodes are first parked in the drag
            // object and walked there. The object is then emptied and filled again from the
            // enlarged selection.
            for (int i = SelectionCount() - 1; i >= 0; --i) obj->AddNode(Selections(i));
            for (int i = 0; i < obj->Count(); ++i) SelectChildren(obj->Node(i), true);
            obj->ClearNodes();
        }
        SortSelection();
        for (int i = SelectionCount() - 1; i >= 0; --i) obj->AddNode(Selections(i));
    }
    TcxTreeList::DoStartDrag(DragObject);
    if (ExtDragAutoscroll) {
        // The timer keeps the scrolling going while the pointer rests outside the rows, when no
        // mouse move arrives. Each tick reads the cursor position afresh.
        FAutoScrollTimer = std::make_unique<TTimer>(this);
        FAutoScrollTimer->SetInterval(50);
        FAutoScrollTimer->OnTimer = [this](TObject*) { AutoScrollStep(ScreenToClient(GetCursorPos())); };
        FAutoScrollTimer->SetEnabled(true);
    }
}

void TJwCustomcxTreeList::DragOver(TDragControlObject* Source, int X, int Y, TDragState State, bool& Accept)
{
    auto* obj = dynamic_cast<TTreeListDragObject*>(Source);
    // For a drag object of another class there is no mode or level to work out: it is accepted
    // only from this list and only while the list is unsorted.
    if (!obj) {
        TcxTreeList::DragOver(Source, X, Y, State, Accept);
        Accept = !IsSorted() && Source && Source->Control == this;
        return;
    }
    TcxTreeListNode* before = GetFocusedNode();
    const TRect R = before ? before->DisplayRect() : TRect();
    // The base's verdict is dropped; acceptance depends on the drop mode alone.
    bool platformAccept = false;
    TcxTreeList::DragOver(obj, X, Y, State, platformAccept);
    // Turns the pointer's x into a level: x 75 with an indicator of 12 and an indent of 20 gives
    // floor(3.15) = 3, or 2 when the root level is shown. A pointer left of the indicator gives a
    // negative value, raised to 0 below.
    int level = static_cast<int>(std::floor(static_cast<double>(X - IndicatorWidth()) / IndentWidth())) -
                (OptionsView.ShowRoot ? 1 : 0);
    level = std::max(0, level);
    uint8_t mode = 0;
    const TcxTreeListHitTest hit = HitTest({X, Y});
    TcxTreeListNode* T = GetFocusedNode();
    // In a sorted list the sort decides the position, so a drop cannot choose one.
    if (IsSorted() || obj->Control != this || !T || hit.HitAtColumnHeader || hit.HitAtBandHeader) {
        mode = 255;
    } else {
        if (Y < R.Top + R.Height() / 2)
            mode = 0;
        else if (Y >= R.Bottom && !GetNodeAt(X, Y))
            mode = 1;
        else
            mode = 2;
        TcxTreeListNode* D = obj->TopNode();
        const int rT = DragRank(T), rD = DragRank(D);
        if (rT >= 0 && rD >= 0) {
            // The level never exceeds the rank: an item of rank 1 goes no deeper than level 1.
            level = std::min(level, rD);
            // A parent needs a lower rank than its child, so a dragged rank equal to or below the
            // target's turns the drop into an insert.
            if (mode == 2 && rD <= rT) mode = 0;
            if (mode == 0) {
                TcxTreeListNode* P = T->GetPrevVisible();
                if (!P) {
                    level = 0;
                } else {
                    // P is the row above the insert position. If neither it nor an ancestor has a
                    // lower rank than the dragged node, only the top level is left.
                    TcxTreeListNode* A = DragRankAncestor(P, rD);
                    if (!A) {
                        level = 0;
                    } else {
                        level = std::max(level, T->Level());
                        // When the row above is the dragged node itself, a deeper level would put
                        // it under itself, so its present level is the limit.
                        if (P == D && P->Level() < level) level = P->Level();
                        if (P->Level() <= level) {
                            // The dragged node cannot go under P, so it goes one level below the
                            // nearest ancestor that can hold it. With P and D both of rank 3, P at
                            // level 2 and an ancestor of rank 1 at level 1, a pointer level of 3
                            // becomes 1 + 1 = 2.
                            if (rD <= DragRank(P)) {
                                A = DragRankAncestor(P, rD);
                                level = A ? A->Level() + 1 : P->Level();
                            } else {
                                level = std::min(level, P->Level() + 1);
                            }
                        }
                    }
                    // Refuses an insert among children whose parent cannot hold the dragged node:
                    // with D of rank 1, T of rank 2 and T's parent of rank 1, D would end up under
                    // its equal.
                    if (T->Level() > 0 && rD < rT && DragRank(T->Parent()) >= rD) mode = 255;
                }
            } else if (mode == 1) {
                // If the focused node is the dragged one, the row above it sets the limit. The
                // drop goes at most one level below N, and no deeper than N when N's rank does not
                // allow it as a parent.
                TcxTreeListNode* N = T == D ? T->GetPrevVisible() : T;
                if (N) {
                    level = std::min(level, N->Level() + 1);
                    level = std::min(level, rD);
                    if (rD <= DragRank(N)) level = std::min(level, N->Level());
                }
            }
        }
    }
    // DragOver runs with every mouse move, so the list is repainted only when the mode or level
    // really changed.
    if (mode != FDropMode || level != FDropLevel) {
        FDropMode = mode;
        FDropLevel = level;
        Invalidate();
    }
    Accept = FDropMode != 255;
}

void TJwCustomcxTreeList::DragDrop(TDragControlObject* Source, int X, int Y)
{
    if (!Source || Source->Control != this || !FDragObject) return;
    if ((GetShiftState() & ssCtrl) && OptionsBehavior.AutoDragCopy) {
        // A copying drop moves nothing: the dragged nodes become the selection for the hook.
        ClearSelection();
        for (int i = 0; i < FDragObject->Count(); ++i) FDragObject->Node(i)->SetSelected(true);
        SortSelection();
        CopyDrop();
        return;
    }
    BeginUpdate();
    // Whatever DropNodes or a level change throws, the update is ended before the exception goes
    // on; otherwise the list would stay locked.
    try {
        TcxTreeListNode* under = GetNodeAt(X, Y);
        if (under) {
            DropNodes(DraggedNodes(), under);
            // Dropped on itself, the top node has no other place to go, so only the level counts:
            // a node at level 2 with a drop level of 1 moves up one level.
            if (FDragObject->TopNode() == under && under->Level() != FDropLevel) ChangeNodeLevel(under, FDropLevel);
            under->SetExpanded(true);
        } else if (FDropMode == 1) {
            // With Root() as the target, GetDropTarget starts its search at the last visible row.
            DropNodes(DraggedNodes(), Root());
            if (GetFocusedNode()) GetFocusedNode()->SetExpanded(true);
        }
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

// Target comes in as the node under the pointer or the root and may be replaced; Mode tells
// whether the nodes go in before it or become its children. Where no case fits, Target stays as it
// came.
void TJwCustomcxTreeList::GetDropTarget(TcxTreeListNode*& Target, TcxTreeListNodeAttachMode& Mode)
{
    const int rD = FDragObject ? DragRank(FDragObject->TopNode()) : -1;
    if (FDropMode != 0) {
        Mode = tlamAddChild;
        if (FDropMode == 1 && FDropLevel > 0) {
            const std::vector<TcxTreeListNode*> shown = VisibleNodes();
            TcxTreeListNode* n = Target->IsRoot() ? (shown.empty() ? nullptr : shown.back()) : Target;
            // Looks upwards for a parent of lower rank that is shallow enough. For drop level 2
            // and rank 2, a last row of level 3 and rank 3 is passed over until a node of level 1
            // or less with rank 0 or 1 appears. Rank 0 has no possible parent, so the search is
            // skipped.
            for (; n && rD > 0 && !n->IsRoot(); n = n->Parent())
                if (DragRank(n) >= 0 && DragRank(n) < rD && n->Level() <= FDropLevel - 1) {
                    Target = n;
                    break;
                }
        }
        return;
    }
    Mode = tlamInsert;
    if (Target->IsRoot() || FDropLevel < 1 || FDropLevel == Target->Level()) return;
    TcxTreeListNode* P = Target->GetPrevVisible();
    if (!P) return;
    // The row above is shallower than the drop level, so it becomes the parent. If it has children
    // already, the insert goes before the first of them, which keeps the place directly below P.
    if (P->Level() < FDropLevel) {
        if (!P->HasChildren()) {
            Target = P;
            Mode = tlamAddChild;
        } else {
            Target = P->GetFirstChild();
        }
    } else if (P->Level() == FDropLevel && P->Parent() && !P->Parent()->IsRoot() && P->GetNextSibling() == nullptr) {
        // P is the last child at the drop level, so appending to its parent puts the node right
        // after P.
        Target = P->Parent();
        Mode = tlamAddChild;
    } else if (P->Level() == FDropLevel + 1) {
        // P lies one level too deep, so the climb goes on to the first ancestor above the drop
        // level: from P at level 3 with drop level 2 it ends at level 1, and the appended node
        // gets level 2.
        TcxTreeListNode* n = P->Parent();
        while (n && !n->IsRoot() && n->Level() >= FDropLevel) n = n->Parent();
        Target = n ? n : Root();
        Mode = tlamAddChild;
    }
}

void TJwCustomcxTreeList::ChangeNodeLevel(TcxTreeListNode* Node, int32_t Level)
{
    if (!Node || Node->Level() == Level) return;
    BeginUpdate();
    if (Level < Node->Level()) {
        TcxTreeListNode* found = nullptr;
        // Moving up: the next node at the wanted level marks the place to insert before. A
        // shallower node ends the search, as it belongs to another branch. From level 2 to 1,
        // following levels 2, 3, 1 give the third.
        for (TcxTreeListNode* n = Node->GetNext(); n && n->Level() >= Level; n = n->GetNext())
            if (n->Level() == Level) {
                found = n;
                break;
            }
        if (found) {
            Node->MoveTo(found, tlamInsert);
        } else {
            // No later sibling exists, so the node is appended to an earlier node one level above
            // the wanted one. Level 0 finds none and goes to the root.
            TcxTreeListNode* parent = nullptr;
            for (TcxTreeListNode* n = Node->Parent(); n && !n->IsRoot() && n->Level() >= Level - 1; n = n->GetPrevVisible())
                if (n->Level() == Level - 1) {
                    parent = n;
                    break;
                }
            Node->MoveTo(parent ? parent : Root(), tlamAddChild);
        }
    } else {
        TcxTreeListNode* found = nullptr;
        // Moving down: the new parent is the nearest visible row above at Level - 1; a shallower
        // row ends the search. Without such a row, or when the ranks forbid it, the node stays
        // where it is. Nodes without a rank skip the rank test.
        for (TcxTreeListNode* n = Node->GetPrevVisible(); n && n->Level() >= Level - 1; n = n->GetPrevVisible())
            if (n->Level() == Level - 1) {
                found = n;
                break;
            }
        const bool ranked = found && DragRank(found) >= 0 && DragRank(Node) >= 0;
        if (found && !(ranked && DragRank(found) >= DragRank(Node))) {
            Node->MoveTo(found, tlamAddChild);
            // Expanded so that the moved node stays visible.
            found->SetExpanded(true);
        }
    }
    EndUpdate();
}

void TJwCustomcxTreeList::DoEndDrag(TObject* Target, int X, int Y)
{
    // Cleared before the base method ends the drag, so the pointer does not outlive the drag
    // object. Resetting the timer stops the scrolling with it.
    FDragObject = nullptr;
    FDropMode = 255;
    FAutoScrollTimer.reset();
    TcxTreeList::DoEndDrag(Target, X, Y);
}

void TJwCustomcxTreeList::AutoScrollStep(TPoint ClientPos)
{
    // The timer rests during the step, so a slow scroll cannot be overtaken by the next tick.
    if (FAutoScrollTimer) FAutoScrollTimer->SetEnabled(false);
    const TRect area = NodesArea();
    const int top = GetTopVisibleIndex();
    int next = top;
    if (ClientPos.Y < area.Top) {
        // The speed grows with the square of the distance: 10 pixels outside give Round(0.25) + 1
        // = 1 row per step, 40 pixels give 4 + 1 = 5. The extra row keeps the list moving close to
        // the edge.
        const double d = (area.Top - ClientPos.Y) / 20.0;
        next = top - static_cast<int>(Round(d * d)) - 1;
    } else if (ClientPos.Y > area.Bottom) {
        const double d = (ClientPos.Y - area.Bottom) / 20.0;
        next = top + static_cast<int>(Round(d * d)) + 1;
    }
    // The inner max keeps the upper bound at 0 for an empty list, since std::clamp needs bounds in
    // order.
    if (next != top) SetTopVisibleIndex(std::clamp(next, 0, std::max(AbsoluteCount() - 1, 0)));
    if (FAutoScrollTimer) FAutoScrollTimer->SetEnabled(true);
}

// ---------------------------------------------------------------- drag image

namespace {
// The rows of a drag image: nodes, then nullptr for each row of dots.
std::vector<TcxTreeListNode*> DragImageRows(const TTreeListDragObject& obj)
{
    std::vector<TcxTreeListNode*> rows;
    const int count = obj.Count();
    const int shown = count <= DragImageMaxRows ? count : DragImageNodeRows;
    for (int i = 0; i < shown; ++i) rows.push_back(obj.Node(i));
    // With 25 nodes the rows are nodes 0 to 16, two rows of dots and node 24.
    if (count > DragImageMaxRows) {
        rows.push_back(nullptr);
        rows.push_back(nullptr);
        rows.push_back(obj.Node(count - 1));
    }
    return rows;
}
} // namespace

TPoint TJwCustomcxTreeList::DragImageSize()
{
    if (!FDragObject) return {};
    TCanvas& canvas = *GetCanvas();
    TcxTreeListColumn* first = VisibleColumnCount() ? VisibleColumns(0) : nullptr;
    int width = 0;
    for (TcxTreeListNode* n : DragImageRows(*FDragObject)) {
        int w = canvas.TextWidth(DragImageDots);
        if (n) {
            const TBitmap* icon = DragNodeBitmap(n);
            // The full indent is counted although PaintDragImage shifts rows to the left, so the
            // width leaves room for it.
            w = n->Level() * IndentWidth() + 6 + (icon ? icon->GetWidth() : 0) +
                MarkedTextExtentWidth(canvas, GetDisplayText(n, first));
        }
        width = std::max(width, w);
    }
    const int rows = std::min(FDragObject->Count(), DragImageMaxRows);
    return {width + 10, rows * DefaultRowHeight()};
}

void TJwCustomcxTreeList::PaintDragImage(TBitmap& Bitmap)
{
    const TPoint size = DragImageSize();
    // Without a drag the size is zero; the bitmap still gets one pixel each way.
    Bitmap.SetSize(std::max(size.X, 1), std::max(size.Y, 1));
    TCanvas& c = *Bitmap.GetCanvas();
    c.Font->Assign(*Font);
    // Light red shows that the drop is refused here, light green that it is accepted.
    c.Brush->SetColor(FDropMode == 255 ? RGB(255, 150, 150) : RGB(150, 255, 150));
    const TRect all{0, 0, size.X, size.Y};
    c.FillRect(all);
    c.Brush->SetColor(clBlack);
    c.FrameRect(all);
    // With a clear brush the text does not paint its own background over the fill.
    c.Brush->SetStyle(bsClear);
    if (!FDragObject) return;
    TcxTreeListColumn* first = VisibleColumnCount() ? VisibleColumns(0) : nullptr;
    const int rowHeight = DefaultRowHeight();
    // The shift carries over from row to row. A node whose parent is not dragged moves to the left
    // edge, and its dragged children keep that shift: a parent at level 2 sets -2, so a child at
    // level 3 is drawn one indent in.
    int shift = 0;
    int y = 0;
    const std::vector<TcxTreeListNode*> rows = DragImageRows(*FDragObject);
    for (size_t i = 0; i < rows.size(); ++i, y += rowHeight) {
        TcxTreeListNode* n = rows[i];
        if (!n) {
            c.TextOut(0, y, DragImageDots);
            continue;
        }
        // The row after the dots cannot use the shift of the rows before it, whose branch may be
        // another. It takes its own from its topmost dragged ancestor: level 4 under one at level
        // 2 gives two indents.
        const bool last = FDragObject->Count() > DragImageMaxRows && i + 1 == rows.size();
        if (last)
            shift = -FDragObject->TopmostDraggedAncestor(n)->Level();
        else if (!FDragObject->Contains(n->Parent()))
            shift = -n->Level();
        const int x = (n->Level() + shift) * IndentWidth() + 4;
        DrawGlyphAndCaption(c, 2, TRect{x, y, size.X, y + rowHeight}, 0, 0, 0, 0, GetDisplayText(n, first),
                            DragNodeBitmap(n));
    }
    c.Brush->SetStyle(bsSolid);
}
