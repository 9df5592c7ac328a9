// Joining a pipe to equipment and to other pipes, and how supply and return pipes are drawn.
#include <cmath>

#include "calc/Errors16.h"
#include "catalog16/DztInfo.h"
#include "drawing16/Basgrobj.h"
#include "drawing16/GraphCon.h"
#include "drawing16/Layer16.h"
#include "drawing16/VectPicture16.h"
#include "model/HvVectPicture.h"
#include "model/Przew.h"
#include "model/Zcgrz.h"

namespace {

// Flat stations join through their four connections, not as one receiver.
constexpr uint8_t PipeJoinFlatStationKind = 73;

// The heat source or receiver at the point on the layers a pipe of that kind joins.
TZCGrzObject* PipeJoinFindSource(THvVectPicture& picture, uint8_t kind, int32_t x, int32_t y)
{
    const int32_t tolerance = ConnectionCatchDistance;
    for (const char* name : {hvlayer::HeatSources, hvlayer::OtherReceivers, hvlayer::Radiators, hvlayer::FloorHeating}) {
        if (kind == PipeKindOnePipe && name == hvlayer::HeatSources) continue;
        TLayer16* layer = picture.TypedLayer(name);
        if (!layer) continue;
        TGraphObject16* found = layer->FindGraphObject(x, y, tolerance, nullptr);
        if (!found) continue;
        auto* target = dynamic_cast<TZCGrzObject*>(found);
        if (!target || target->ObjectKind == PipeJoinFlatStationKind) return nullptr;
        if (target->OnValveSet == 1 && target->DirectConnection != 1) return nullptr;
        return target;
    }
    return nullptr;
}

} // namespace

void TPrzewod::ConnectToSource(TGraphObject16* given)
{
    auto* picture = dynamic_cast<THvVectPicture*>(GetPicture());
    if (!picture && !given) return;
    for (const bool start : {true, false}) {
        if (start ? StartNode : EndNode) continue;
        const int32_t px = start ? X : AddCoord16(X, DX), py = start ? Y : AddCoord16(Y, DY);
        auto* target = given ? dynamic_cast<TZCGrzObject*>(given) : PipeJoinFindSource(*picture, ObjectKind, px, py);
        if (!target) continue;
        // The supply connection is the target's start node, the return connection its end node.
        v16::TConnector** slot = nullptr;
        if (ObjectKind == okReturnPipe)
            slot = target->EndNode ? nullptr : &target->EndNode;
        else if (ObjectKind == PipeKindOnePipe)
            slot = !target->StartNode ? &target->StartNode : (!target->EndNode ? &target->EndNode : nullptr);
        else
            slot = target->StartNode ? nullptr : &target->StartNode;
        if (!slot) continue;
        const int32_t ox = start ? AddCoord16(X, DX) : X, oy = start ? AddCoord16(Y, DY) : Y;
        if (target->DistanceTo(px, py) >= target->DistanceTo(ox, oy)) continue;
        int32_t ax = px, ay = py;
        if (!target->GetAnchorPoint(ax, ay, ObjectKind)) continue;
        v16::TConnector* node = new v16::TConnector(ax, ay);
        node->AttachObject(this);
        node->AttachObject(target);
        *slot = node;
        (start ? StartNode : EndNode) = node;
        MoveEndTo(start, ax, ay);
        target->UpdateOrientation();
        if (TVectPicture16* p = GetPicture())
            p->AddToConnectorsLayer(node);
        else if (TVectPicture16* tp = target->GetPicture())
            tp->AddToConnectorsLayer(node);
        if (given) return;
    }
}

bool TPrzewod::ConnectWithOthers()
{
    ConnectEnds();
    ConnectToManifold(nullptr);
    ConnectRemoteConnection();
    ConnectToSource();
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
    kinds.set(100);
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
