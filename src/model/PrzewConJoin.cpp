// Joining a remote pipe connection to manifolds and pipe ends, letting go of its nodes, the
// check of its ends before a calculation, and the manifold's side of the joining.
#include <cstdlib>
#include <vector>

#include "drawing16/Basgrobj.h"
#include "drawing16/GraphCon.h"
#include "drawing16/Layer16.h"
#include "drawing16/LayerIndex16.h"
#include "drawing16/VectPicture16.h"
#include "foundation/Errors16.h"
#include "model/ArmAkces.h"
#include "model/HvVectPicture.h"
#include "model/Przew.h"
#include "model/PrzewCon.h"

namespace {

constexpr uint16_t PrzewConSupplyBit = 0x01, PrzewConReturnBit = 0x02, PrzewConOtherBit = 0x10;

// Frees a node through its picture, so that no list keeps it.
void PrzewConFreeNode(v16::TConnector* node)
{
    if (TVectPicture16* picture = node->GetPicture())
        picture->FreeGraphObject(node);
    else
        delete node;
}

uint16_t PrzewConSideBitOf(uint8_t kind)
{
    if (kind == okSupplyPipe) return PrzewConSupplyBit;
    if (kind == okReturnPipe) return PrzewConReturnBit;
    return PrzewConOtherBit;
}

} // namespace

// ---------------------------------------------------------------- nodes

void TPrzewCONObject::ReleaseNodes()
{
    v16::TConnector* nodes[2] = {StartNode, EndNode == StartNode ? nullptr : EndNode};
    StartNode = EndNode = nullptr;
    for (v16::TConnector* node : nodes) {
        if (!node) continue;
        node->DetachObject(this);
        // A node held by an owner, or still joining two others, stays.
        if (!node->Owner && node->Attached.size() <= 1) PrzewConFreeNode(node);
    }
}

void TPrzewCONObject::Unlink()
{
    ReleaseNodes();
    if (TVectPicture16* picture = GetPicture()) picture->RemoveFromConnect(this);
    Detach();
}

void TPrzewCONObject::BeginChange()
{
    TLineObject::BeginChange();
    ReleaseNodes();
    Flags &= 0xFFEC;
}

void TPrzewCONObject::EndChange()
{
    TLineObject::EndChange();
    if (TVectPicture16* picture = GetPicture()) picture->AddToConnect(this);
}

void TPrzewCONObject::ResetCalculation()
{
    ResetState();
    CalcValues.fill(0);
}

TRozdzielaczObject* TPrzewCONObject::FindManifold() const
{
    for (v16::TConnector* node : {StartNode, EndNode}) {
        if (!node) continue;
        for (TGraphObject16* o : node->Attached)
            if (o->ObjectKind == okManifold)
                if (auto* manifold = dynamic_cast<TRozdzielaczObject*>(o)) return manifold;
    }
    return nullptr;
}

void TPrzewCONObject::CheckEnds()
{
    const int32_t endX = AddCoord16(X, DX), endY = AddCoord16(Y, DY);
    for (const bool start : {true, false}) {
        v16::TConnector*& node = start ? StartNode : EndNode;
        const int32_t px = start ? X : endX, py = start ? Y : endY;
        if (!node || (node->X == px && node->Y == py)) continue;
        v16::TConnector* away = node;
        if (StartNode == EndNode) (start ? EndNode : StartNode) = nullptr;
        node = nullptr;
        away->DetachObject(this);
        if (!away->Owner && away->Attached.size() <= 1) PrzewConFreeNode(away);
    }
    if (StartNode && EndNode) return;
    // A connection too short to keep is gone after this call.
    if (!ConnectWithOthers()) return;
    if (!StartNode || !EndNode) Errors16().AddError(0, ObjectNumber, 0, 0, 59184);
}

// ---------------------------------------------------------------- joining

void TPrzewCONObject::MoveEndTo(bool start, int32_t AX, int32_t AY)
{
    const int32_t px = start ? X : AddCoord16(X, DX), py = start ? Y : AddCoord16(Y, DY);
    if (px == AX && py == AY) return;
    const int16_t state = DrawState;
    MarkErased();
    const int32_t endX = AddCoord16(X, DX), endY = AddCoord16(Y, DY);
    if (start)
        SetGeometry(AX, AY, SubCoord16(endX, AX), SubCoord16(endY, AY));
    else
        SetGeometry(X, Y, SubCoord16(AX, X), SubCoord16(AY, Y));
    DrawState = state;
    Redraw();
}

bool TPrzewCONObject::JoinManifoldAt(bool start)
{
    auto* picture = dynamic_cast<THvVectPicture*>(GetPicture());
    if (!picture || (start ? StartNode : EndNode)) return false;
    const int32_t endX = AddCoord16(X, DX), endY = AddCoord16(Y, DY);
    const int32_t px = start ? X : endX, py = start ? Y : endY;
    auto* manifold = dynamic_cast<TRozdzielaczObject*>(picture->NearestManifold(px, py, ConnectionCatchDistance));
    if (!manifold) return false;
    const uint8_t side = manifold->GetRole();
    const uint16_t own = GetSide();
    if (side == 0 || (own != 0 && own != side)) return false;
    int32_t ax = px, ay = py;
    if (manifold->GetAnchorPosition(ax, ay, okRemoteConnection) == 255) return false;
    if (start && manifold->DistanceTo(X, Y) >= manifold->DistanceTo(endX, endY)) return false;
    auto* node = new v16::TConnector(ax, ay);
    node->AttachObject(this);
    node->AttachObject(manifold);
    manifold->Outlets.push_back(node);
    (start ? StartNode : EndNode) = node;
    MoveEndTo(start, ax, ay);
    picture->AddToConnectorsLayer(node);
    return true;
}

bool TPrzewCONObject::JoinPipeAt(bool start)
{
    auto* picture = dynamic_cast<THvVectPicture*>(GetPicture());
    if (!picture || (start ? StartNode : EndNode)) return false;
    const int32_t endX = AddCoord16(X, DX), endY = AddCoord16(Y, DY);
    const int32_t px = start ? X : endX, py = start ? Y : endY;
    const int32_t tolerance = ConnectionCatchDistance;
    int which = 0;
    TGraphObject16* found = nullptr;
    switch (GetSide()) {
    case PrzewConSupplyBit:
        found = picture->NearestSupplyPipeEnd(px, py, tolerance, which);
        break;
    case PrzewConReturnBit:
        found = picture->NearestReturnPipeEnd(px, py, tolerance, which);
        break;
    case PrzewConOtherBit:
        found = picture->NearestOtherPipeEnd(px, py, tolerance, which);
        break;
    default:
        found = picture->NearestPipeEnd(px, py, tolerance, which);
    }
    auto* pipe = dynamic_cast<TDzialka*>(found);
    if (!pipe) return false;
    const bool pipeStart = which == 1;
    v16::TConnector*& pipeSlot = pipeStart ? pipe->StartNode : pipe->EndNode;
    // The end joins only a pipe end that no node holds yet.
    if (!start && pipeSlot) return false;
    const int32_t pipeX = pipeStart ? pipe->X : AddCoord16(pipe->X, pipe->DX);
    const int32_t pipeY = pipeStart ? pipe->Y : AddCoord16(pipe->Y, pipe->DY);
    bool moved = false;
    if (Group) {
        // A grouped connection stays; the pipe comes to it.
        if (pipeX != px || pipeY != py) {
            pipe->MarkErased();
            if (pipeStart)
                pipe->SetGeometry(px, py, pipe->DX, pipe->DY);
            else
                pipe->SetGeometry(pipe->X, pipe->Y, SubCoord16(px, pipe->X), SubCoord16(py, pipe->Y));
            pipe->Redraw();
        }
    } else if (pipeX != px || pipeY != py) {
        moved = true;
    }
    picture->ClearSelectors();
    v16::TConnector* node = pipeSlot;
    if (!node) {
        node = new v16::TConnector(Group ? px : pipeX, Group ? py : pipeY);
        node->AttachObject(pipe);
        pipeSlot = node;
    }
    node->AttachObject(this);
    (start ? StartNode : EndNode) = node;
    Flags |= PrzewConSideBitOf(pipe->ObjectKind);
    picture->AddToConnectorsLayer(node);
    if (moved) MoveEndTo(start, pipeX, pipeY);
    return true;
}

bool TPrzewCONObject::ConnectWithOthers()
{
    auto* picture = dynamic_cast<THvVectPicture*>(GetPicture());
    if (picture && PendingManifoldX != static_cast<int32_t>(0x80000001u)) {
        auto* manifold = dynamic_cast<TRozdzielaczObject*>(
            picture->NearestManifold(PendingManifoldX, PendingManifoldY, ConnectionCatchDistance));
        if (manifold) manifold->ConnectRemote(this);
        PendingManifoldX = PendingManifoldY = static_cast<int32_t>(0x80000001u);
    }
    JoinManifoldAt(true);
    JoinManifoldAt(false);
    JoinPipeAt(true);
    JoinPipeAt(false);
    if (std::abs(int64_t(DX)) < 5 && std::abs(int64_t(DY)) < 5) {
        Unlink();
        if (picture)
            picture->FreeGraphObject(this);
        else
            delete this;
        return false;
    }
    return true;
}

void TPrzewod::ConnectRemoteConnection()
{
    auto* picture = dynamic_cast<THvVectPicture*>(GetPicture());
    TLayer16* layer = picture ? picture->TypedLayer(hvlayer::RemoteConnections) : nullptr;
    if (!layer) return;
    const int32_t limit = ConnectionCatchDistance + 1;
    const int32_t ends[2][2] = {{X, Y}, {AddCoord16(X, DX), AddCoord16(Y, DY)}};
    TPrzewCONObject* best = nullptr;
    int32_t bestDistance = limit;
    std::vector<TGraphObject16*> near;
    LayerBoxIndex16(*layer).QueryAround(*this, limit, near);
    for (TGraphObject16* o : near) {
        auto* c = dynamic_cast<TPrzewCONObject*>(o);
        if (!c || c->DrawState != dsNormal16) continue;
        const int32_t cEnds[2][2] = {{c->X, c->Y}, {AddCoord16(c->X, c->DX), AddCoord16(c->Y, c->DY)}};
        for (int k = 0; k < 2; ++k) {
            if (k == 0 ? c->StartNode : c->EndNode) continue;
            for (const auto& e : ends) {
                const int32_t d = PointDistance16(e[0], e[1], cEnds[k][0], cEnds[k][1]);
                if (d < bestDistance) {
                    best = c;
                    bestDistance = d;
                }
            }
        }
    }
    if (best) best->ConnectWithOthers();
}
