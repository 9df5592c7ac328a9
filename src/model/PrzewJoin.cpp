// Joining a pipe to equipment and to other pipes, and how supply and return pipes are drawn.
#include <cmath>

#include "foundation/Errors16.h"
#include "catalog16/DztInfo.h"
#include "drawing16/Basgrobj.h"
#include "drawing16/GraphCon.h"
#include "drawing16/Layer16.h"
#include "drawing16/VectPicture16.h"
#include "model/HvVectPicture.h"
#include "model/Armakce2.h"
#include "model/Odbior.h"
#include "model/Przew.h"
#include "model/Zcgrz.h"
#include "model/Zmiesz.h"

namespace {

// The heat source or receiver at the point on the layers a pipe of that kind joins.
TZCGrzObject* PipeJoinFindSource(THvVectPicture& picture, uint8_t kind, int32_t x, int32_t y)
{
    const int32_t tolerance = ConnectionCatchDistance;
    for (const char* name : {hvlayer::HeatSources, hvlayer::OtherReceivers, hvlayer::Radiators, hvlayer::FloorHeating}) {
        if (kind == okOnePipe && name == hvlayer::HeatSources) continue;
        TLayer16* layer = picture.TypedLayer(name);
        if (!layer) continue;
        TGraphObject16* found = layer->FindGraphObject(x, y, tolerance, nullptr);
        if (!found) continue;
        auto* target = dynamic_cast<TZCGrzObject*>(found);
        if (!target || target->ObjectKind == okFlatStation) return nullptr;
        if (target->OnValveSet == 1 && target->DirectConnection != 1) return nullptr;
        return target;
    }
    return nullptr;
}

} // namespace

v16::TConnector* TPrzewod::JoinEndTo(bool start, TGraphObject16& target, int32_t AX, int32_t AY)
{
    auto* node = new v16::TConnector(AX, AY);
    node->AttachObject(this);
    node->AttachObject(&target);
    (start ? StartNode : EndNode) = node;
    MoveEndTo(start, AX, AY);
    if (TVectPicture16* p = GetPicture())
        p->AddToConnectorsLayer(node);
    else if (TVectPicture16* tp = target.GetPicture())
        tp->AddToConnectorsLayer(node);
    return node;
}

namespace {

int32_t PipeJoinEndX(const TPrzewod& pipe, bool start) { return start ? pipe.X : AddCoord16(pipe.X, pipe.DX); }
int32_t PipeJoinEndY(const TPrzewod& pipe, bool start) { return start ? pipe.Y : AddCoord16(pipe.Y, pipe.DY); }

// Whether this end lies strictly nearer to the target than the pipe's other end.
bool PipeJoinEndNearer(const TPrzewod& pipe, bool start, TGraphObject16& target)
{
    return target.DistanceTo(PipeJoinEndX(pipe, start), PipeJoinEndY(pipe, start)) <
           target.DistanceTo(PipeJoinEndX(pipe, !start), PipeJoinEndY(pipe, !start));
}

TGraphObject16* PipeJoinFindOn(TGraphObject16& pipe, const char* layerName, int32_t x, int32_t y)
{
    auto* picture = dynamic_cast<THvVectPicture*>(pipe.GetPicture());
    TLayer16* layer = picture ? picture->TypedLayer(layerName) : nullptr;
    return layer ? layer->FindGraphObject(x, y, ConnectionCatchDistance, nullptr) : nullptr;
}

} // namespace

void TPrzewod::ConnectToSource(TGraphObject16* given)
{
    auto* picture = dynamic_cast<THvVectPicture*>(GetPicture());
    if (!picture && !given) return;
    for (const bool start : {true, false}) {
        if (start ? StartNode : EndNode) continue;
        const int32_t px = PipeJoinEndX(*this, start), py = PipeJoinEndY(*this, start);
        auto* target = given ? dynamic_cast<TZCGrzObject*>(given) : PipeJoinFindSource(*picture, ObjectKind, px, py);
        if (!target) continue;
        // A one-pipe loop pipe joined first gives way to the supply or return pipe.
        target->ShiftOnePipeConnection(ObjectKind);
        // The supply connection is the target's start node, the return connection its end node.
        v16::TConnector** slot = nullptr;
        if (ObjectKind == okReturnPipe)
            slot = target->EndNode ? nullptr : &target->EndNode;
        else if (ObjectKind == okOnePipe)
            slot = !target->StartNode ? &target->StartNode : (!target->EndNode ? &target->EndNode : nullptr);
        else
            slot = target->StartNode ? nullptr : &target->StartNode;
        if (!slot || !PipeJoinEndNearer(*this, start, *target)) continue;
        int32_t ax = px, ay = py;
        if (!target->GetAnchorPoint(ax, ay, ObjectKind)) continue;
        *slot = JoinEndTo(start, *target, ax, ay);
        target->UpdateOrientation();
        target->ConnectionsChanged();
        if (given) return;
    }
}

void TPrzewod::ConnectToMixingSystem(TGraphObject16* given)
{
    if (ObjectKind == okOnePipe) return;
    for (const bool start : {true, false}) {
        if (start ? StartNode : EndNode) continue;
        TGraphObject16* found =
            given ? given : PipeJoinFindOn(*this, hvlayer::MixingSystems, PipeJoinEndX(*this, start), PipeJoinEndY(*this, start));
        auto* system = dynamic_cast<TZmieszObject0*>(found);
        if (system && JoinMixingSystem(*system, start) && given) return;
    }
}

void TPrzewod::ConnectToFourConnectorReceiver(TGraphObject16* given)
{
    if (ObjectKind != okSupplyPipe && ObjectKind != okReturnPipe) return;
    for (const bool start : {true, false}) {
        if (start ? StartNode : EndNode) continue;
        const int32_t px = PipeJoinEndX(*this, start), py = PipeJoinEndY(*this, start);
        auto* target = dynamic_cast<TReciver4Connectors*>(given ? given : PipeJoinFindOn(*this, hvlayer::OtherReceivers, px, py));
        // Found on the drawing only flat stations count; a given receiver answers for itself.
        if (!target || (!given && target->ObjectKind != okFlatStation)) continue;
        const bool supply = ObjectKind == okSupplyPipe;
        const bool second = target->HasSecondConnectorPair();
        if (supply ? (target->StartNode && (!second || target->SecondSupplyNode))
                   : (target->EndNode && (!second || target->SecondReturnNode)))
            continue;
        int32_t ax = px, ay = py;
        const uint8_t n = target->GetAnchorPosition(ax, ay, ObjectKind);
        if (n < 1 || n > 4) return;
        if (start && !EndNode) {
            // The start gives way when the end lies nearer to a connection of its own.
            int32_t ex = PipeJoinEndX(*this, false), ey = PipeJoinEndY(*this, false);
            const int32_t ox = ex, oy = ey;
            if (target->GetAnchorPosition(ex, ey, ObjectKind) != 255 &&
                PointDistance16(ox, oy, ex, ey) < PointDistance16(px, py, ax, ay))
                continue;
        }
        v16::TConnector** slots[4] = {&target->StartNode, &target->EndNode, &target->SecondSupplyNode,
                                      &target->SecondReturnNode};
        v16::TConnector*& slot = *slots[n - 1];
        // A connection taken already is not given away.
        if (slot) continue;
        slot = JoinEndTo(start, *target, ax, ay);
        target->ConnectionsChanged();
        if (given) return;
    }
}

void TPrzewod::ConnectToValveSet(TGraphObject16* given)
{
    auto* picture = dynamic_cast<THvVectPicture*>(GetPicture());
    if (!picture && !given) return;
    const bool onePipe = ObjectKind == okOnePipe;
    if (ObjectKind != okSupplyPipe && ObjectKind != okReturnPipe && !onePipe) return;
    for (const bool start : {true, false}) {
        if (start ? StartNode : EndNode) continue;
        const int32_t px = PipeJoinEndX(*this, start), py = PipeJoinEndY(*this, start);
        auto* set = dynamic_cast<TZawZespObject*>(given ? given : picture->NearestValveSet(px, py, ConnectionCatchDistance));
        if (!set) continue;
        const bool free = ObjectKind == okSupplyPipe  ? !set->SupplyNode
                          : ObjectKind == okReturnPipe ? !set->ReturnNode
                                                       : !set->SupplyNode || !set->ReturnNode;
        if (!free || !PipeJoinEndNearer(*this, start, *set)) continue;
        int32_t ax = px, ay = py;
        const uint8_t n = set->GetAnchorPosition(ax, ay, ObjectKind);
        if (n != 1 && n != 2) continue;
        const bool toSupply = ObjectKind == okSupplyPipe || (onePipe && n == 1);
        v16::TConnector*& slot = toSupply ? set->SupplyNode : set->ReturnNode;
        if (slot) continue;
        slot = JoinEndTo(start, *set, ax, ay);
        if (given) return;
    }
}

bool TPrzewod::ConnectWithOthers()
{
    // Pipe ends first: a pipe drawn to a taken manifold outlet meets the outlet's node there
    // instead of making a second node at the same point.
    ConnectEnds();
    ConnectToManifold(nullptr);
    ConnectRemoteConnection();
    ConnectToSource();
    ConnectToMixingSystem();
    ConnectToFourConnectorReceiver();
    ConnectToValveSet();
    AttachNearbyFittings();
    if (IsTooShort()) {
        // During a calculation the connection check reports the pipe instead.
        if (ErrorsMode() == ErrorsCalculationMode) return false;
        RemoveFromPicture();
        return false;
    }
    if (!PipeReconnectMode) ReconnectTouchingPipes();
    return true;
}

bool TPrzewod::GetConnectionPoint(TGraphObject16* obj, int32_t& AX, int32_t& AY)
{
    if (obj && obj == StartNode) {
        AX = X;
        AY = Y;
    } else {
        AX = AddCoord16(X, DX);
        AY = AddCoord16(Y, DY);
    }
    return true;
}

void TPrzewod::Unlink()
{
    FittingList.reset();
    TPrzewod0::Unlink();
}

bool TPrzewod::SameDataAs(const TPrzewod0& c) const
{
    const auto* other = dynamic_cast<const TPrzewod*>(&c);
    return other && TPrzewod0::SameDataAs(c) && TypeLetter == other->TypeLetter &&
           InsulationSoundness == other->InsulationSoundness && Dn == other->Dn;
}

void TPrzewod::GetLinkableKinds(TKindSet16& kinds)
{
    kinds.reset();
    kinds.set(okObjectLabel);
    kinds.set(ObjectKind == okSupplyPipe ? 104 : 105);
}

// ---------------------------------------------------------------- drawing

namespace {

bool PipeJoinLockedNormal(const TGraphObject16& o) { return o.DrawState == dsNormal16 && o.IsLocked(); }

// The layer's pen again after a lightened one.
void PipeJoinRestorePen(TGraphObject16& o, TCanvas& dc)
{
    if (!o.Layer) return;
    GraphPen16().SetColor(o.Layer->GetPenColor());
    GraphPen16().SetWidth(o.Layer->GetPenWidth());
    SelectPen16(dc);
}

void PipeJoinLighten(TCanvas& dc, int32_t amount)
{
    TPen& pen = GraphPen16();
    pen.SetColor(AdjustColor16(pen.GetColor(), amount, amount, amount));
    SelectPen16(dc);
}

} // namespace

void TPrzewodZ::Draw(TCanvas& dc, TCanvas* target, double scale)
{
    if (DrawState != dsDragged16 && (PipeJoinLockedNormal(*this) || (StateFlags & PipeDimmedFlag))) {
        PipeJoinLighten(dc, PipeJoinLockedNormal(*this) ? 100 : 170);
        TLineObject::Draw(dc, target, scale);
        PipeJoinRestorePen(*this, dc);
        return;
    }
    TLineObject::Draw(dc, target, scale);
}

void TPrzewodP::Draw(TCanvas& dc, TCanvas* target, double scale)
{
    const int32_t ex = AddCoord16(X, DX), ey = AddCoord16(Y, DY);
    if (DrawState == dsDragged16) {
        DrawLine16(dc, X, Y, ex, ey);
    } else if (PipeJoinLockedNormal(*this)) {
        PipeJoinLighten(dc, 100);
        DrawLine16(dc, X, Y, ex, ey);
        PipeJoinRestorePen(*this, dc);
    } else if (StateFlags & PipeDimmedFlag) {
        PipeJoinLighten(dc, 170);
        DrawLineSymbol16(dc, X, Y, ex, ey);
        PipeJoinRestorePen(*this, dc);
    } else {
        DrawLineSymbol16(dc, X, Y, ex, ey);
    }
}
