// Joining a remote pipe connection to manifolds and pipe ends, letting go of its nodes, the
// check of its ends before a calculation, and the manifold's side of the joining.
#include <cstdlib>
#include <vector>

#include "calc/Errors16.h"
#include "drawing16/Basgrobj.h"
#include "drawing16/GraphCon.h"
#include "drawing16/Layer16.h"
#include "drawing16/LayerIndex16.h"
#include "drawing16/VectPicture16.h"
#include "foundation/MsgBox16.h"
#include "model/ArmAkces.h"
#include "model/HvVectPicture.h"
#include "model/Przew.h"
#include "model/PrzewCon.h"

namespace {

constexpr uint16_t PrzewConSupplyBit = 0x01, PrzewConReturnBit = 0x02, PrzewConOtherBit = 0x10;
constexpr uint8_t PrzewConMostOutlets = 26;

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
            if (o->ObjectKind == okManifold || o->ObjectKind == 54)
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
    const uint8_t side = manifold->GetSide();
    const uint16_t own = GetSide();
    if (side == 0 || (own != 0 && own != side)) return false;
    int32_t ax = px, ay = py;
    if (!manifold->OutletPointFor(ax, ay, okRemoteConnection)) return false;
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
        if (manifold) manifold->AttachConnection(this);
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

// ---------------------------------------------------------------- the manifold's side

int32_t TRozdzielaczObject::DistanceTo(int32_t AX, int32_t AY)
{
    return PointRectDistance16(AX, AY, X, SubCoord16(Y, ExtentUp), AddCoord16(X, HalfWidth), AddCoord16(Y, ExtentDown));
}

bool TRozdzielaczObject::OutletPointFor(int32_t& x, int32_t& y, int16_t kind) const
{
    const uint8_t side = GetSide();
    if ((side == 1 && kind == okReturnPipe) || (side == 2 && kind == okSupplyPipe)) return false;
    std::vector<std::pair<int32_t, int32_t>> candidates;
    if (kind != okRemoteConnection) {
        candidates.emplace_back(X, Y);
        candidates.emplace_back(AddCoord16(X, HalfWidth), Y);
    }
    const bool connecting = kind == okSupplyPipe || kind == okReturnPipe || kind == okRemoteConnection;
    const int32_t rowY = (y > Y || (ObjectSubtype != 33 && connecting)) ? AddCoord16(Y, ExtentDown)
                                                                          : SubCoord16(Y, ExtentUp);
    for (int32_t ox = AddCoord16(X, EndMargin); ox <= AddCoord16(X, HalfWidth); ox = AddCoord16(ox, OutletPitch)) {
        candidates.emplace_back(ox, rowY);
        if (OutletPitch <= 0) break;
    }
    int32_t best = -1;
    for (const auto& [cx, cy] : candidates) {
        const int32_t d = PointDistance16(x, y, cx, cy);
        if (best >= 0 && d >= best) continue;
        best = d;
        x = cx;
        y = cy;
    }
    return best >= 0;
}

bool TRozdzielaczObject::AttachConnection(TPrzewCONObject* connection)
{
    const auto taken = [this](int32_t x, int32_t y) {
        for (const v16::TConnector* outlet : Outlets)
            if (outlet->X == x && outlet->Y == y) return true;
        return false;
    };
    for (int attempt = 0; attempt < 2; ++attempt) {
        const int32_t rowY = AddCoord16(Y, ExtentDown);
        for (int32_t k = 0; k < OutletCount; ++k) {
            const int32_t ox = AddCoord16(X, EndMargin + k * OutletPitch);
            if (taken(ox, rowY)) continue;
            const int32_t endX = AddCoord16(connection->X, connection->DX);
            const int32_t endY = AddCoord16(connection->Y, connection->DY);
            const bool start = !connection->StartNode && PointDistance16(ox, rowY, connection->X, connection->Y) <=
                                                             PointDistance16(ox, rowY, endX, endY);
            if (!start && connection->EndNode) return true;
            auto* node = new v16::TConnector(ox, rowY);
            node->AttachObject(this);
            node->AttachObject(connection);
            (start ? connection->StartNode : connection->EndNode) = node;
            if (start)
                connection->SetGeometry(ox, rowY, SubCoord16(endX, ox), SubCoord16(endY, rowY));
            else
                connection->SetGeometry(connection->X, connection->Y, SubCoord16(ox, connection->X),
                                        SubCoord16(rowY, connection->Y));
            Outlets.push_back(node);
            if (TVectPicture16* picture = GetPicture()) picture->AddToConnectorsLayer(node);
            return true;
        }
        if (OutletCount >= PrzewConMostOutlets || attempt > 0) break;
        // One more outlet position, taken at the right unless an outlet stands at the right end.
        const int16_t state = DrawState;
        MarkErased();
        if (taken(AddCoord16(X, HalfWidth), Y)) X = SubCoord16(X, OutletPitch);
        HalfWidth = static_cast<int16_t>(HalfWidth + OutletPitch);
        UpdateOutletCount();
        DrawState = state;
        RedrawWithAttached();
    }
    ShowErrorFmtId(55041);
    return false;
}
