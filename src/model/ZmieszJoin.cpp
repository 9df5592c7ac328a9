// How a mixing system meets its pipes and fittings on the drawing: pipes ending at a free
// connector are joined, fittings lying at its points adopted, and a move leaves the pipes
// where they were.
#include <cmath>
#include <limits>

#include "drawing16/GraphCon.h"
#include "drawing16/Layer16.h"
#include "drawing16/VectPicture16.h"
#include "model/HvVectPicture.h"
#include "model/Przew.h"
#include "model/Przewod0.h"
#include "model/Zmiesz.h"

namespace {

double ZmJoinDistance(int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    return std::hypot(static_cast<double>(x1) - x2, static_cast<double>(y1) - y2);
}

bool ZmJoinAdoptableKind(uint8_t k)
{
    return k <= 6 || k == 9 || k == 10 || k == 12 || k == 13 || (k >= 56 && k <= 61) || k == 106;
}

void ZmJoinFreeNode(v16::TConnector* node)
{
    if (TVectPicture16* picture = node->GetPicture())
        picture->FreeGraphObject(node);
    else
        delete node;
}

} // namespace

bool TPrzewod::JoinMixingSystem(TZmieszObject0& system, bool start)
{
    if (ObjectKind == okOnePipe || (start ? StartNode : EndNode)) return false;
    int32_t ax = start ? X : AddCoord16(X, DX), ay = start ? Y : AddCoord16(Y, DY);
    const uint8_t n = system.AnchorConnector(ax, ay, ObjectKind);
    if (n < 1 || n > 4) return false;
    system.Connectors[n - 1] = JoinEndTo(start, system, ax, ay);
    return true;
}

bool TZmieszObject0::ConnectWithOthers()
{
    const TDrawWhileJoining drawing(GetPicture());
    for (v16::TConnector*& c : Connectors) {
        if (!c || c->AttachedCount() >= 2) continue;
        v16::TConnector* node = c;
        c = nullptr;
        node->DetachObject(this);
        ZmJoinFreeNode(node);
    }
    auto* picture = dynamic_cast<THvVectPicture*>(GetPicture());
    if (!picture) return true;
    for (int32_t n = 1; n <= 4; ++n) {
        if (Connectors[n - 1]) continue;
        TLayer16* layer = picture->TypedLayer(n <= 2 ? hvlayer::SupplyPipes : hvlayer::ReturnPipes);
        if (!layer) continue;
        const TZmieszPoint p = SymbolPoint(n);
        double best = ConnectionCatchDistance;
        TPrzewod* found = nullptr;
        bool foundStart = true;
        for (int32_t i = 0; i < layer->Count(); ++i) {
            auto* pipe = dynamic_cast<TPrzewod*>(layer->At(i));
            if (!pipe) continue;
            if (!pipe->StartNode) {
                const double d = ZmJoinDistance(pipe->X, pipe->Y, p.X, p.Y);
                if (d < best) best = d, found = pipe, foundStart = true;
            }
            if (!pipe->EndNode) {
                const double d =
                    ZmJoinDistance(AddCoord16(pipe->X, pipe->DX), AddCoord16(pipe->Y, pipe->DY), p.X, p.Y);
                if (d < best) best = d, found = pipe, foundStart = false;
            }
        }
        if (found) found->JoinMixingSystem(*this, foundStart);
    }
    return true;
}

bool TZmieszObject::ConnectWithOthers()
{
    const TDrawWhileJoining drawing(GetPicture());
    TZmieszObject0::ConnectWithOthers();
    AdoptFittings();
    return true;
}

void TZmieszObject::AdoptFittings()
{
    auto* picture = dynamic_cast<THvVectPicture*>(GetPicture());
    if (!picture) return;
    // The fittings a new system was made with join the picture with it.
    PutFittingsOnLayers(picture);
    TLayer16* fittings = picture->TypedLayer(hvlayer::Fittings);
    TLayer16* equipment = picture->TypedLayer(hvlayer::Equipment);
    const auto lookUp = [this](TLayer16* layer, int32_t point, bool valve) -> TGraphObject16* {
        if (!layer) return nullptr;
        const TZmieszPoint p = SymbolPoint(point);
        TGraphObject16* found = nullptr;
        int32_t best = std::numeric_limits<int32_t>::max();
        for (int32_t i = 0; i < layer->Count(); ++i) {
            TGraphObject16* o = layer->At(i);
            if (o->Owner || (valve && !ZmJoinAdoptableKind(o->ObjectSubtype))) continue;
            const int32_t d = o->DistanceTo(p.X, p.Y);
            if (d > (valve ? 1 : 0) || d > best) continue;
            best = d;
            found = o;
        }
        if (found) AttachObject(found);
        return found;
    };
    const auto valveAt = [&](TGraphObject16*& slot, int32_t point) {
        if (!slot) slot = lookUp(fittings, point, true);
    };
    const auto pumpAt = [&](int32_t point) {
        if (!Accessory) Accessory = lookUp(equipment, point, false);
    };
    switch (ObjectSubtype) {
    case 0: valveAt(Valve, 5); valveAt(SecondValve, 11); pumpAt(7); break;
    case 1: case 9: case 7: case 8: valveAt(Valve, 6); pumpAt(7); break;
    case 2: case 10: valveAt(Valve, 11); pumpAt(7); break;
    case 3: valveAt(Valve, 5); valveAt(SecondValve, 8); pumpAt(9); break;
    case 4: valveAt(Valve, 6); pumpAt(11); break;
    case 6: valveAt(Valve, 10); pumpAt(13); break;
    case 11: valveAt(Valve, 10); pumpAt(7); break;
    case 12: case 13: pumpAt(7); break;
    case 16: valveAt(Valve, 10); pumpAt(17); break;
    default: break;
    }
}

void TZmieszObject0::BeginChange()
{
    TRectangleObject::BeginChange();
    TVectPicture16* picture = GetPicture();
    for (v16::TConnector*& c : Connectors) {
        if (!c) continue;
        v16::TConnector* old = c;
        auto* fresh = new v16::TConnector(old->X, old->Y);
        for (TGraphObject16* a : std::vector<TGraphObject16*>(old->Attached)) {
            if (a == this || (a->DrawState == dsDragged16 && !PipeRearrangeMode)) continue;
            if (dynamic_cast<TDzialka*>(a)) {
                a->ChangeOwner(old, fresh);
            } else {
                old->DetachObject(a);
                fresh->AttachObject(a);
            }
        }
        old->StateFlags = (old->StateFlags | 0x4000) & ~0x8000u;
        if (old->AttachedCount() < 2) {
            if (FewObjectsSelected(picture)) old->Redraw();
            c = nullptr;
            old->DetachObject(this);
            ZmJoinFreeNode(old);
        }
        if (fresh->AttachedCount() < 2)
            delete fresh;
        else if (picture)
            picture->AddToConnectorsLayer(fresh);
    }
}

void TZmieszObject0::EndChange()
{
    TRectangleObject::EndChange();
    ConnectWithOthers();
}

void TZmieszObject0::Detach()
{
    for (v16::TConnector*& c : Connectors) {
        if (!c) continue;
        v16::TConnector* node = c;
        c = nullptr;
        node->DetachObject(this);
        ZmJoinFreeNode(node);
    }
    if (TVectPicture16* picture = GetPicture()) picture->RemoveFromConnect(this);
    while (!Attached.empty()) DetachObject(Attached.front());
    TRectangleObject::Detach();
}
