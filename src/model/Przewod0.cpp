/*
 * Joins pipes into a network by giving ends that meet one shared node, and takes them apart again
 * when a pipe is changed or removed. BeginChange leaves both nodes, and the sections left behind
 * may be merged into one. EndChange queues the pipe for connecting; ConnectEnds then finds a
 * candidate for an end, joins both at a node and moves the end there, which can also cut the
 * candidate in two. A node's attached list and the pipes' StartNode and EndNode describe the same
 * joint and have to change together. Two global modes and the split flags on pipes and nodes alter
 * how these steps behave.
 */
#include "model/Przewod0.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "drawing16/Basgrobj.h"
#include "drawing16/DrawUndo.h"
#include "drawing16/GraphCon.h"
#include "drawing16/Layer16.h"
#include "drawing16/LayerIndex16.h"
#include "drawing16/VectPicture16.h"
#include "foundation/EmptyValues.h"
#include "model/HvVectPicture.h"
#include "foundation/CachedCast.h"
#include "foundation/ScopeExit.h"

// While set, LeaveNode also moves dragged sections off the node, MergeAt merges selected pipes
// too, and a pipe merged away is handed to the undo step when there is one.
bool PipeRearrangeMode = false;
// Set while ReconnectTouchingPipes runs, so that the pipes it connects do not start the same round
// again.
bool PipeReconnectMode = false;

namespace {

// Directions that differ by less than this (radians) count as one line.
constexpr double PipeCollinearLimit = 0.017444444444444444;

THvVectPicture* Pipe0Picture(const TGraphObject16& o) { return CachedCast<THvVectPicture>(o.GetPicture()); }

TLayer16* Pipe0Layer(THvVectPicture* picture, const char* name) { return picture ? picture->TypedLayer(name) : nullptr; }

bool Pipe0IsBypass(uint8_t kind) { return kind == okBypassV || kind == okBypassH; }

bool Pipe0Near(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t tolerance)
{
    return PointDistance16(x1, y1, x2, y2) <= tolerance;
}

int32_t Pipe0EndX(const v16::TLineObject& l) { return AddCoord16(l.X, l.DX); }
int32_t Pipe0EndY(const v16::TLineObject& l) { return AddCoord16(l.Y, l.DY); }

// False when the point lies farther than the tolerance outside the line's box on either axis:
// its distance to the line is then larger too, so the exact test can be left out.
bool Pipe0BoxNear(const v16::TLineObject& l, int32_t px, int32_t py, int32_t tolerance)
{
    // Sums are taken in 64 bits so they cannot overflow, and min and max allow for negative
    // extents. X 100 with DX -40 and a tolerance of 5 accepts px from 55 to 105.
    const int64_t x1 = std::min<int64_t>(l.X, int64_t(l.X) + l.DX), x2 = std::max<int64_t>(l.X, int64_t(l.X) + l.DX);
    const int64_t y1 = std::min<int64_t>(l.Y, int64_t(l.Y) + l.DY), y2 = std::max<int64_t>(l.Y, int64_t(l.Y) + l.DY);
    return px >= x1 - tolerance && px <= x2 + tolerance && py >= y1 - tolerance && py <= y2 + tolerance;
}

// The layer's objects whose box comes within reach of the point, in the layer's order. One
// more unit than the catch distance keeps rounded distances inside.
void Pipe0NearPoint(TLayer16& layer, int32_t x, int32_t y, int32_t reach, std::vector<TGraphObject16*>& found)
{
    LayerBoxIndex16(layer).QueryNear(x, y, reach + 1, found);
}

// Without a picture the new node stands on no layer, and Pipe0FreeNode will delete it directly.
v16::TConnector* Pipe0NewNode(TVectPicture16* picture, int32_t x, int32_t y)
{
    auto* node = new v16::TConnector(x, y);
    if (picture) picture->AddToConnectorsLayer(node);
    return node;
}

// Frees a node through its picture, so that no list keeps it.
void Pipe0FreeNode(v16::TConnector* node)
{
    if (TVectPicture16* picture = node->GetPicture())
        picture->FreeGraphObject(node);
    else
        delete node;
}

// A pipe merged away while a radiator shifts its pipes leaves the picture's selection, drag
// list and connection queue into the latest undo step, which may still name it. False without
// a step.
bool Pipe0LeaveIntoUndo(TPrzewod0& q)
{
    TVectPicture16* picture = q.GetPicture();
    draw16::TUndoItem* step = picture && picture->Undo ? picture->Undo->Held() : nullptr;
    if (!step) return false;
    // The lists are cleared first, so nothing in the picture names q once the step holds it. After
    // true the caller must not free q.
    std::erase(picture->Selection, &q);
    std::erase(picture->Dragged, &q);
    q.Detach();
    step->Hold(&q);
    return true;
}

// The object leaves one node for another; sections move their slot with it.
void Pipe0MoveToNode(TGraphObject16* obj, v16::TConnector* from, v16::TConnector* to)
{
    if (CachedCast<TDzialka>(obj)) {
        obj->ChangeOwner(from, to);
        return;
    }
    from->DetachObject(obj);
    to->AttachObject(obj);
}

} // namespace

bool IsPipeKind(uint8_t kind)
{
    return kind == okSupplyPipe || kind == okReturnPipe || kind == okOnePipe || kind == okBypassV || kind == okBypassH ||
           kind == okBypassZZ || kind == okSupplyPipeView || kind == okReturnPipeView || kind == okOnePipeView;
}

// Null for bypasses, for okOnePipeView and for a picture that is no THvVectPicture; JoinAt then
// falls back to the candidate's own layer.
TLayer16* PipeLayerForKind(TVectPicture16* picture, uint8_t kind)
{
    auto* hv = CachedCast<THvVectPicture>(picture);
    if (kind == okSupplyPipe || kind == okSupplyPipeView) return Pipe0Layer(hv, hvlayer::SupplyPipes);
    if (kind == okReturnPipe || kind == okReturnPipeView) return Pipe0Layer(hv, hvlayer::ReturnPipes);
    if (kind == okOnePipe) return Pipe0Layer(hv, hvlayer::OnePipePipes);
    return nullptr;
}

TLayer16* TPrzewod0::GetLabelLayer()
{
    THvVectPicture* picture = Pipe0Picture(*this);
    return picture ? picture->TypedLayer("Etykiety przewod\xC3\xB3w") : nullptr;
}

bool TPrzewod0::GetAnchorPoint(int32_t& AX, int32_t& AY, int16_t kind)
{
    // A locked pipe can be caught by these kinds only at its two ends, not along its length.
    if (IsLocked() && (kind == okSupplyPipe || kind == okReturnPipe || kind == okOnePipe)) {
        // At equal distance the end point wins.
        ChooseNearerPoint16(AX, AY, X, Y, Pipe0EndX(*this), Pipe0EndY(*this));
        return true;
    }
    return TLineObject::GetAnchorPoint(AX, AY, kind);
}

void TPrzewod0::BeginChange()
{
    TLineObject::BeginChange();
    LeaveNode(StartNode);
    LeaveNode(EndNode);
}

// The pipe is only queued here; its ends are not joined before the picture works through the
// queue.
void TPrzewod0::EndChange()
{
    TLineObject::EndChange();
    if (TVectPicture16* picture = GetPicture()) picture->AddToConnect(this);
}

void TPrzewod0::Detach()
{
    LeaveNode(StartNode);
    // When both slots name one node it has been left already and may be freed, so the second slot
    // is just cleared.
    if (EndNode == StartNode)
        EndNode = nullptr;
    else
        LeaveNode(EndNode);
    TDzialka::Detach();
}

void TPrzewod0::RemoveFromPicture()
{
    // The object is gone when this returns, on either branch, so callers must not use it
    // afterwards.
    Unlink();
    if (TVectPicture16* picture = GetPicture())
        picture->FreeGraphObject(this);
    else
        delete this;
}

// ---------------------------------------------------------------- leaving a node

void TPrzewod0::LeaveNode(v16::TConnector* node)
{
    // A node that belongs to an owner or stands in no picture is left untouched.
    if (!node || node->Owner || !node->GetPicture()) return;
    TVectPicture16* picture = node->GetPicture();
    // If the node survives with dragged sections on it, this flag tells ConnectEnd to call
    // RejoinSplitNode once the end is joined again.
    node->StateFlags |= sfNodeSplit16;
    auto* fresh = new v16::TConnector(node->X, node->Y);
    // Works on a copy because moving a section changes the list. With this pipe, B and C on the
    // node, B and C go to the fresh node, the old one is freed, and MergeAt tries to make one pipe
    // of B and C. With B alone the fresh node is dropped again. Outside rearrange mode dragged
    // sections stay, so a group dragged together keeps its node.
    for (TGraphObject16* a : std::vector<TGraphObject16*>(node->Attached))
        if (a != this && (PipeRearrangeMode || a->DrawState != dsDragged16)) Pipe0MoveToNode(a, node, fresh);
    if (node->Attached.size() <= 1) {
        node->DetachObject(this);
        Pipe0FreeNode(node);
    }
    if (fresh->Attached.size() < 2) {
        delete fresh;
        return;
    }
    picture->AddToConnectorsLayer(fresh);
    // May free the fresh node, so it must not be used after this call.
    MergeAt(fresh);
}

void TPrzewod0::MergeAt(v16::TConnector* node)
{
    // Only a node with exactly two sections can vanish; with a third one it is a real branch.
    if (node->Attached.size() != 2) return;
    auto* p = CachedCast<TPrzewod0>(node->Attached[0]);
    auto* q = CachedCast<TPrzewod0>(node->Attached[1]);
    if (!p || !q || p->ObjectKind != q->ObjectKind) return;
    const bool pStartHere = p->X == node->X && p->Y == node->Y;
    const bool qStartHere = q->X == node->X && q->Y == node->Y;
    bool collinear = (p->DY == 0 && q->DY == 0) || (p->DX == 0 && q->DX == 0);
    if (!collinear && p->DX != 0 && q->DX != 0) {
        double sp = double(p->DY) / p->DX, sq = double(q->DY) / q->DX;
        if (pStartHere) sp = -sp;
        if (!qStartHere) sq = -sq;
        collinear = std::fabs(std::atan(sp) - std::atan(sq)) < PipeCollinearLimit;
    }
    if (!collinear) return;
    const auto selected = [](const TGraphObject16* o) { return o->DrawState == dsSelected16; };
    // Outside rearrange mode a selected pipe is neither lengthened nor merged away.
    if (!PipeRearrangeMode && (selected(p) || selected(q))) return;
    // Only p survives, so differing data would be lost with q.
    if (!p->SameDataAs(*q)) return;

    const int16_t state = p->DrawState;
    // The entered length was that of p alone and no longer fits the merged pipe.
    p->EnteredLength = EmptyReal;
    // The far ends are read before anything is detached or resized. With p from 0 to 100 and q
    // from 100 to 250 on one axis, they are 0 and 250, and p becomes X 0 with DX 250.
    v16::TConnector* qFar = qStartHere ? q->EndNode : q->StartNode;
    const int32_t qfx = qStartHere ? Pipe0EndX(*q) : q->X, qfy = qStartHere ? Pipe0EndY(*q) : q->Y;
    const int32_t pfx = pStartHere ? Pipe0EndX(*p) : p->X, pfy = pStartHere ? Pipe0EndY(*p) : p->Y;
    node->DetachObject(p);
    node->DetachObject(q);
    // The merged pipe is laid from p's far end, so the node there must be the start node; the
    // emptied end slot takes q's far node.
    if (pStartHere) {
        p->StartNode = p->EndNode;
        p->EndNode = nullptr;
    } else {
        p->EndNode = nullptr;
    }
    if (qFar) {
        // q has to be off its far node before it is removed, so that p takes its place there.
        qFar->DetachObject(q);
        qFar->AttachObject(p);
        p->EndNode = qFar;
    }
    p->SetGeometry(pfx, pfy, SubCoord16(qfx, pfx), SubCoord16(qfy, pfy));
    Pipe0FreeNode(node);
    // What hangs on q passes to p before q goes. The list is copied because attaching may change
    // it.
    for (TGraphObject16* a : std::vector<TGraphObject16*>(q->Attached)) p->AttachObject(a);
    // RemoveFromPicture frees q, so it runs only if no undo step has taken the pipe.
    if (!PipeRearrangeMode || !Pipe0LeaveIntoUndo(*q)) q->RemoveFromPicture();
    p->DrawState = state;
    p->Redraw();
}

// ---------------------------------------------------------------- joining

TPrzewod0* TPrzewod0::FindCandidate(int32_t px, int32_t py, int32_t tolerance, bool split)
{
    THvVectPicture* picture = Pipe0Picture(*this);
    std::vector<TLayer16*> layers;
    const auto add = [&](TLayer16* l) {
        if (l && std::find(layers.begin(), layers.end(), l) == layers.end()) layers.push_back(l);
    };
    // The order of the layers is a priority: the first layer with a match wins, even if a later
    // one has a nearer pipe. Supply and return pipes look on the one-pipe layer and then on their
    // own; a one-pipe section tries its own layer before the supply and return layers; other kinds
    // start with supply and return. The helper drops missing and repeated layers.
    if (ObjectKind == okSupplyPipe || ObjectKind == okReturnPipe || ObjectKind == okOnePipe)
        add(Pipe0Layer(picture, hvlayer::OnePipePipes));
    if (ObjectKind == okOnePipe || (ObjectKind != okSupplyPipe && ObjectKind != okReturnPipe)) {
        add(Pipe0Layer(picture, hvlayer::SupplyPipes));
        add(Pipe0Layer(picture, hvlayer::ReturnPipes));
    }
    add(Layer);
    std::vector<TGraphObject16*> near;
    for (TLayer16* layer : layers) {
        TPrzewod0* best = nullptr;
        int32_t bestDistance = tolerance;
        Pipe0NearPoint(*layer, px, py, tolerance, near);
        for (TGraphObject16* o : near) {
            auto* c = CachedCast<TPrzewod0>(o);
            if (!c || c == this || !Pipe0BoxNear(*c, px, py, tolerance)) continue;
            const int32_t d = c->DistanceTo(px, py);
            if (d > tolerance) continue;
            if (split) {
                // A pipe met in its middle: both its ends lie farther away.
                if (Pipe0Near(px, py, c->X, c->Y, tolerance) || Pipe0Near(px, py, Pipe0EndX(*c), Pipe0EndY(*c), tolerance))
                    continue;
                return c;
            }
            // Starting at the tolerance and accepting equality lets a pipe exactly at the limit
            // count; of two equally near pipes the later one wins.
            if (d <= bestDistance) {
                best = c;
                bestDistance = d;
            }
        }
        if (best) return best;
    }
    return nullptr;
}

void TPrzewod0::ConnectEnd(bool start, int32_t tolerance)
{
    const bool split = (StateFlags & sfSplitMode16) != 0;
    const int32_t px = start ? X : Pipe0EndX(*this), py = start ? Y : Pipe0EndY(*this);
    TPrzewod0* c = FindCandidate(px, py, tolerance, split);
    // Two bypasses are not joined to each other.
    if (!c || (Pipe0IsBypass(ObjectKind) && Pipe0IsBypass(c->ObjectKind))) return;
    int32_t jx = px, jy = py;
    double ix = px, iy = py;
    // A one-pipe section or a bypass is joined only at an end, so the nearer end is taken whatever
    // the distance; JoinAt tests the reach.
    if (c->ObjectKind == okOnePipe || Pipe0IsBypass(c->ObjectKind)) {
        ChooseNearerPoint16(jx, jy, c->X, c->Y, Pipe0EndX(*c), Pipe0EndY(*c));
    } else if (LineIntersection(*this, *c, ix, iy) && std::hypot(ix - px, iy - py) <= tolerance) {
        jx = static_cast<int32_t>(std::nearbyint(ix));
        jy = static_cast<int32_t>(std::nearbyint(iy));
    } else if (Pipe0Near(px, py, c->X, c->Y, tolerance)) {
        jx = c->X;
        jy = c->Y;
    } else if (Pipe0Near(px, py, Pipe0EndX(*c), Pipe0EndY(*c), tolerance)) {
        jx = Pipe0EndX(*c);
        jy = Pipe0EndY(*c);
    } else {
        return;
    }
    // One coordinate is pinned to the bypass, this pipe's or the candidate's, so that the bypass
    // is not pulled aside on that axis by the joint.
    if (ObjectKind == okBypassV)
        jx = px;
    else if (ObjectKind == okBypassH)
        jy = py;
    else if (c->ObjectKind == okBypassV)
        jx = c->X;
    else if (c->ObjectKind == okBypassH)
        jy = c->Y;

    v16::TConnector*& slot = start ? StartNode : EndNode;
    // JoinAt may change jx and jy to the place of an existing node, so the end is moved only
    // afterwards, with the updated values.
    v16::TConnector* node = JoinAt(slot, *c, jx, jy);
    if (TVectPicture16* picture = GetPicture()) picture->ClearSelectors();
    if (!node) return;
    // A pipe whose two ends share one node would be closed on itself, so the slot is not set.
    if ((start ? EndNode : StartNode) == node) return;
    slot = node;
    MoveEndTo(start, jx, jy);
    if (node->StateFlags & sfNodeSplit16) RejoinSplitNode(node);
}

void TPrzewod0::RejoinSplitNode(v16::TConnector* node)
{
    // The node is freed from its owner and its split mark is replaced by the rejoined one, so
    // ConnectEnd does not repeat this for it.
    if (node->Owner) node->Owner->DetachObject(node);
    node->StateFlags = (node->StateFlags & ~sfNodeSplit16) | sfNodeRejoined16;
    if (!Layer) return;
    std::vector<TGraphObject16*> near;
    Pipe0NearPoint(*Layer, node->X, node->Y, 0, near);
    for (TGraphObject16* o : near) {
        auto* p = CachedCast<TPrzewod0>(o);
        if (!p || p->StartNode == node || p->EndNode == node) continue;
        // The box query only narrows the choice; an end must lie exactly on the node to be taken
        // in.
        const bool atStart = p->X == node->X && p->Y == node->Y;
        if (!atStart && (Pipe0EndX(*p) != node->X || Pipe0EndY(*p) != node->Y)) continue;
        v16::TConnector*& pSlot = atStart ? p->StartNode : p->EndNode;
        v16::TConnector* former = pSlot;
        node->AttachObject(p);
        pSlot = node;
        if (!former || former == node) continue;
        // Every section on the former node meets at this one now.
        former->DetachObject(p);
        // All sections of the former node move over before it is freed, which leaves a single node
        // at this point. The copy is needed because each move shortens the list.
        for (TGraphObject16* a : std::vector<TGraphObject16*>(former->Attached)) Pipe0MoveToNode(a, former, node);
        Pipe0FreeNode(former);
    }
    node->Redraw();
}

void TPrzewod0::MoveEndTo(bool start, int32_t AX, int32_t AY)
{
    const int32_t px = start ? X : Pipe0EndX(*this), py = start ? Y : Pipe0EndY(*this);
    // An end already in place is not erased and redrawn.
    if (px == AX && py == AY) return;
    // The draw state is kept across erasing and moving, so that a selected pipe stays selected.
    const int16_t state = DrawState;
    MarkErased();
    // Handle 1 is the start and 2 the end; the last two values are the shift, so moving from 100
    // to 104 passes 4.
    MoveHandle(start ? 1 : 2, AX, AY, SubCoord16(AX, px), SubCoord16(AY, py));
    DrawState = state;
    Redraw();
}

void TPrzewod0::ConnectEnds()
{
    const int32_t tolerance = ConnectionCatchDistance;
    const bool split = (StateFlags & sfSplitMode16) != 0;
    // An end with a node is normally left alone; in split mode it is tried again, to meet a pipe
    // in its middle.
    if (!StartNode || split) ConnectEnd(true, tolerance);
    if (!EndNode || split) ConnectEnd(false, tolerance);
    // A start node that is not at the start point means the slots are reversed: for a pipe from
    // (0, 0) to (100, 0) with its start node at (100, 0) they are swapped. The end node is checked
    // only when there is no start node.
    const bool startAway = StartNode && (StartNode->X != X || StartNode->Y != Y);
    const bool endAway = !StartNode && EndNode && (EndNode->X != Pipe0EndX(*this) || EndNode->Y != Pipe0EndY(*this));
    if (startAway || endAway) std::swap(StartNode, EndNode);
}

v16::TConnector* TPrzewod0::JoinAt(v16::TConnector* node, TPrzewod0& c, int32_t& jx, int32_t& jy)
{
    const int32_t tolerance = ConnectionCatchDistance;
    TVectPicture16* picture = GetPicture();
    // The start is tried first, so a candidate short enough to have both ends in reach is joined
    // at its start.
    for (const bool cStart : {true, false}) {
        const int32_t cx = cStart ? c.X : Pipe0EndX(c), cy = cStart ? c.Y : Pipe0EndY(c);
        if (!Pipe0Near(jx, jy, cx, cy, tolerance)) continue;
        v16::TConnector*& cSlot = cStart ? c.StartNode : c.EndNode;
        // An existing node keeps its place, since other sections may meet there; the join point
        // moves to it instead, through the reference parameters.
        if (cSlot) {
            jx = cx;
            jy = cy;
            cSlot->AttachObject(this);
            return cSlot;
        }
        // The candidate's end moves onto the join point; its far end stays.
        c.MoveHandle(cStart ? 1 : 2, jx, jy, SubCoord16(jx, cx), SubCoord16(jy, cy));
        // A node this end already has is reused, so the sections on it stay joined. The caller
        // sets this pipe's slot; only the candidate's is set here.
        v16::TConnector* joined = node ? node : Pipe0NewNode(picture, jx, jy);
        joined->AttachObject(this);
        joined->AttachObject(&c);
        cSlot = joined;
        return joined;
    }
    // Away from its ends, only an unlocked supply or return pipe may be cut; null tells ConnectEnd
    // that nothing was joined.
    if ((c.ObjectKind != okSupplyPipe && c.ObjectKind != okReturnPipe) || c.IsLocked()) return nullptr;

    // Split in the middle: the copy runs from the join point to the candidate's end.
    v16::TConnector* joined = node ? node : Pipe0NewNode(picture, jx, jy);
    joined->AttachObject(this);
    // The end and the full length are read while the candidate is still whole; both are needed
    // after it has been shortened.
    const int32_t ex = Pipe0EndX(c), ey = Pipe0EndY(c);
    const double before = std::hypot(double(c.DX), double(c.DY));
    TGraphObject16* made = nullptr;
    // With no object passed in, CopyTo creates one of the candidate's own class.
    c.CopyTo(nullptr, nullptr, made);
    auto* copy = static_cast<TPrzewod0*>(made);
    copy->SetGeometry(jx, jy, SubCoord16(ex, jx), SubCoord16(ey, jy));
    if (TLayer16* layer = PipeLayerForKind(c.GetPicture(), c.ObjectKind); layer || c.Layer)
        (layer ? layer : c.Layer)->AddObject(copy);
    // The entered length is shared out by drawn length. A pipe 400 long with 10 entered, cut at
    // 100, gives the copy 10 * 300 / 400 = 7.5 and keeps 2.5. An empty length stays empty on both
    // parts.
    if (c.EnteredLength != EmptyReal && before > 0) {
        copy->EnteredLength = c.EnteredLength * std::hypot(double(copy->DX), double(copy->DY)) / before;
        c.EnteredLength -= copy->EnteredLength;
    }
    c.SetGeometry(c.X, c.Y, SubCoord16(jx, c.X), SubCoord16(jy, c.Y));
    // The copy now reaches the old end, so it takes over the node there and the candidate gives it
    // up.
    if (v16::TConnector* end = c.EndNode) {
        end->DetachObject(&c);
        end->AttachObject(copy);
        copy->EndNode = end;
    }
    copy->DrawState = c.DrawState;
    // The copy takes over the draw state directly, so it must be entered in the selection by hand
    // to match.
    if ((c.DrawState == dsSelected16 || c.DrawState == dsSelHighlighted16) && copy->GetPicture())
        copy->GetPicture()->Selection.push_back(copy);
    // Measured after the shortening, so it is the length left to the candidate. With 100 left, an
    // object 130 from its start goes to the copy, while one at exactly 100 stays.
    const int32_t keep = PointDistance16(0, 0, c.DX, c.DY);
    for (TGraphObject16* a : std::vector<TGraphObject16*>(c.Attached))
        if (PointDistance16(c.X, c.Y, a->X, a->Y) > keep) copy->AttachObject(a);
    joined->AttachObject(copy);
    joined->AttachObject(&c);
    copy->StartNode = joined;
    c.EndNode = joined;
    return joined;
}

void TPrzewod0::AttachNearbyFittings()
{
    THvVectPicture* picture = Pipe0Picture(*this);
    const int32_t tolerance = ConnectionCatchDistance;
    std::vector<TGraphObject16*> near;
    for (const char* name : {hvlayer::Fittings, hvlayer::ShapedFittings}) {
        TLayer16* layer = Pipe0Layer(picture, name);
        if (!layer) continue;
        LayerBoxIndex16(*layer).QueryAround(*this, tolerance + 1, near);
        for (TGraphObject16* o : near) {
            // A fitting that has an owner stays with it, so a pipe passing close by cannot take it
            // away. QueryAround only narrows the choice; the distance to the pipe decides.
            if ((o->ObjectKind == okFitting || o->ObjectKind == okPlanFitting) && !o->Owner && DistanceTo(o->X, o->Y) <= tolerance)
                AttachObject(o);
        }
    }
}

void TPrzewod0::ReconnectTouchingPipes()
{
    THvVectPicture* picture = Pipe0Picture(*this);
    std::vector<TLayer16*> layers{Layer};
    const auto add = [&](TLayer16* l) {
        if (l && std::find(layers.begin(), layers.end(), l) == layers.end()) layers.push_back(l);
    };
    // Supply and return pipes disturb only their own layer and the one-pipe layer; other kinds
    // look at supply and return pipes as well as their own layer.
    if (ObjectKind == okSupplyPipe || ObjectKind == okReturnPipe) {
        add(Pipe0Layer(picture, hvlayer::OnePipePipes));
    } else {
        add(Pipe0Layer(picture, hvlayer::SupplyPipes));
        add(Pipe0Layer(picture, hvlayer::ReturnPipes));
    }
    const int32_t tolerance = ConnectionCatchDistance;
    // The pipes are collected first and connected afterwards, because connecting can split or
    // remove pipes and so change the layers being searched.
    std::vector<TPrzewod0*> touching;
    std::vector<TGraphObject16*> near;
    for (TLayer16* layer : layers) {
        if (!layer) continue;
        LayerBoxIndex16(*layer).QueryAround(*this, tolerance + 1, near);
        for (TGraphObject16* o : near) {
            auto* p = CachedCast<TPrzewod0>(o);
            if (!p || p == this || p->DrawState == dsSelected16 || p->IsSelected()) continue;
            const int32_t ex = Pipe0EndX(*p), ey = Pipe0EndY(*p);
            // One of the other pipe's ends must lie on this pipe; two pipes that merely cross are
            // not collected. The box test spares the exact distance for those far off.
            if ((Pipe0BoxNear(*this, p->X, p->Y, tolerance) && DistanceTo(p->X, p->Y) <= tolerance) ||
                (Pipe0BoxNear(*this, ex, ey, tolerance) && DistanceTo(ex, ey) <= tolerance))
                touching.push_back(p);
        }
    }
    // Without this mode two touching pipes would set each other off again and again. The scope
    // exit restores the former value even if connecting throws.
    const bool saved = PipeReconnectMode;
    PipeReconnectMode = true;
    const TScopeExit finally([&] { PipeReconnectMode = saved; });
    for (TPrzewod0* p : touching) {
        // The flag makes ConnectEnds try ends that already have a node, and FindCandidate accept
        // only pipes met in their middle. It is cleared only on a pipe that still exists.
        p->StateFlags |= sfSplitMode16;
        // A pipe that answers false is gone.
        if (p->ConnectWithOthers()) p->StateFlags &= ~sfSplitMode16;
    }
}
