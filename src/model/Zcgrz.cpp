#include "model/Zcgrz.h"

#include "drawing16/Basgrobj.h"
#include "drawing16/GraphCon.h"
#include "drawing16/Layer16.h"
#include "drawing16/VectPicture16.h"
#include "foundation/Utils16.h"
#include "model/HvVectPicture.h"
#include "model/Armakce2.h"
#include "model/Przew.h"
#include "foundation/CachedCast.h"

bool IsValveSetKind(uint8_t kind) { return kind >= okValveSet && kind <= okLastValveSet; }

namespace {

bool ZcgrzAcceptsSection(const TGraphObject16* obj, bool supply)
{
    const uint8_t kind = obj->ObjectKind;
    return kind == okOnePipe || kind == (supply ? okSupplyPipe : okReturnPipe);
}

enum class TZcgrzNodeMatch { Found, NoneStop, NotFound };

// Positions 0 to 2 of the node; a node holding a single object that does not match ends the
// whole search.
TZcgrzNodeMatch ZcgrzSearchNode(const v16::TConnector& node, bool supply, TDzialka*& found)
{
    const int32_t count = node.AttachedCount();
    for (int32_t i = 0; i < count && i < 3; ++i) {
        TGraphObject16* obj = node.Attached[i];
        if (ZcgrzAcceptsSection(obj, supply)) {
            found = CachedCast<TDzialka>(obj);
            if (found) return TZcgrzNodeMatch::Found;
        }
        if (i == 0 && count == 1) return TZcgrzNodeMatch::NoneStop;
    }
    return TZcgrzNodeMatch::NotFound;
}

} // namespace

void FreeNodeOf(v16::TConnector* node, TGraphObject16* holder)
{
    node->DetachObject(holder);
    if (TVectPicture16* picture = node->GetPicture())
        picture->FreeGraphObject(node);
    else if (!node->Layer)
        delete node;
}

void TZCGrzObject::Load(TObjectStream16& s)
{
    TDzialka::Load(s);
    SupplyPosition = ReturnPosition = 255;
}

void TZCGrzObject::MirrorX(int32_t axis)
{
    X = SubCoord16(SubCoord16(AddCoord16(axis, axis), X), DX);
    Mirrored = Mirrored ? 0 : 1;
    Recompute();
}

void TZCGrzObject::MirrorConnectionMarks(int32_t axis)
{
    X = SubCoord16(SubCoord16(AddCoord16(axis, axis), X), 10);
    DX = SubCoord16(20, DX);
    Recompute();
}

TVectPicture16* TZCGrzObject::PlaceMarkHandles()
{
    TVectPicture16* picture = Group ? nullptr : GetPicture();
    if (!picture) return nullptr;
    picture->PlaceSelector(1, this, X, AddCoord16(Y, 10), 1);
    picture->PlaceSelector(2, this, AddCoord16(X, DX), AddCoord16(AddCoord16(Y, DY), 10), 2);
    return picture;
}

void TZCGrzObject::DragSidePipe(bool supply, int32_t AX, int32_t AY, int32_t ADX, int32_t ADY)
{
    TDzialka* section = supply ? GetSupplySection() : GetReturnSection();
    v16::TConnector* node = supply ? StartNode : EndNode;
    if (!section || section->IsSelected() || section->Group || section->DrawState == dsRemoved16) return;
    section->Redraw();
    if (node) node->DrawState = dsErased16;
    section->DragBy(AX, AY, ADX, ADY);
    section->Redraw();
}

std::string TZCGrzObject::PositionText() const
{
    const int32_t px = Layer ? Layer->ToPictureX(X) : X;
    const int32_t py = Layer ? Layer->ToPictureY(Y) : Y;
    return "  X=" + FloatToStrWidth(0, 2, px / 100.0) + "  Y=" + FloatToStrWidth(0, 2, py / 100.0);
}

void TZCGrzObject::FreeLooseEndNodes()
{
    for (v16::TConnector** node : {&StartNode, &EndNode})
        if (*node && (*node)->AttachedCount() < 2) {
            v16::TConnector* loose = *node;
            *node = nullptr;
            FreeNodeOf(loose, this);
        }
}

int32_t TZCGrzObject::DistanceTo(int32_t AX, int32_t AY)
{
    return PointRectDistance16(AX, AY, X, Y, AddCoord16(X, DX), AddCoord16(Y, DY));
}

TDzialka* TZCGrzObject::FindSectionOnValveSet(bool supply)
{
    if (!ValveSet) {
        for (TGraphObject16* a : Attached)
            if (IsValveSetKind(a->ObjectKind)) {
                ValveSet = a;
                break;
            }
    }
    auto* valveSet = CachedCast<TZawZespObject>(ValveSet);
    if (!valveSet) return nullptr;
    v16::TConnector*& node = supply ? valveSet->SupplyNode : valveSet->ReturnNode;
    if (!node) return nullptr;
    for (TGraphObject16* obj : node->Attached)
        if (obj != valveSet) return CachedCast<TDzialka>(obj);
    // A node that holds nothing but the valve set leads nowhere.
    v16::TConnector* dropped = node;
    node = nullptr;
    FreeNodeOf(dropped, valveSet);
    return nullptr;
}

TDzialka* TZCGrzObject::FindSection(bool supply)
{
    if (OnValveSet == 1) return FindSectionOnValveSet(supply);
    TDzialka* found = nullptr;
    v16::TConnector* first = supply ? StartNode : EndNode;
    v16::TConnector* second = supply ? EndNode : StartNode;
    if (first) {
        const TZcgrzNodeMatch match = ZcgrzSearchNode(*first, supply, found);
        if (match == TZcgrzNodeMatch::Found) return found;
        if (match == TZcgrzNodeMatch::NoneStop) return nullptr;
    }
    if (second && ZcgrzSearchNode(*second, supply, found) == TZcgrzNodeMatch::Found) return found;
    return nullptr;
}

void TZCGrzObject::ShiftOnePipeConnection(uint8_t kind)
{
    if (kind == okSupplyPipe) {
        if (!StartNode || EndNode) return;
        TDzialka* section = GetSupplySection();
        if (!section || section->ObjectKind != okOnePipe) return;
        EndNode = StartNode;
        StartNode = nullptr;
    } else if (kind == okReturnPipe) {
        if (!EndNode || StartNode) return;
        TDzialka* section = GetReturnSection();
        if (!section || section->ObjectKind != okOnePipe) return;
        StartNode = EndNode;
        EndNode = nullptr;
    } else {
        return;
    }
    std::swap(SupplyPosition, ReturnPosition);
}

void AttachNodePipes(TGraphObject16& holder, std::initializer_list<v16::TConnector*> nodes)
{
    for (v16::TConnector* node : nodes) {
        if (!node) continue;
        for (TGraphObject16* obj : std::vector<TGraphObject16*>(node->Attached))
            if (obj != &holder && CachedCast<TPrzewod>(obj) && !obj->IsSelected()) holder.AttachObject(obj);
    }
}

void ReleaseAttachedPipes(TGraphObject16& holder)
{
    TVectPicture16* picture = holder.Layer ? holder.GetPicture() : nullptr;
    for (size_t i = 0; i < holder.Attached.size();) {
        TGraphObject16* obj = holder.Attached[i];
        if (!CachedCast<TPrzewod>(obj)) {
            ++i;
            continue;
        }
        holder.DetachObject(obj);
        if (!obj->IsSelected()) {
            obj->EndChange();
            obj->RedrawWithAttached();
            obj->SetDrawState(dsNormal16);
        }
        if (picture) picture->AddToConnect(obj);
    }
}

TPrzewod* NearestFreePipeEnd(TGraphObject16& holder, std::initializer_list<const char*> layers, bool& atStart,
                             const std::function<int32_t(int32_t, int32_t)>& measure)
{
    const auto distance = [&](int32_t x, int32_t y) { return measure ? measure(x, y) : holder.DistanceTo(x, y); };
    auto* picture = CachedCast<THvVectPicture>(holder.GetPicture());
    if (!picture) return nullptr;
    for (const char* name : layers) {
        TLayer16* layer = picture->TypedLayer(name);
        TPrzewod* best = nullptr;
        int32_t bestDistance = ConnectionCatchDistance;
        for (int32_t i = 0; layer && i < layer->Count(); ++i) {
            auto* pipe = CachedCast<TPrzewod>(layer->At(i));
            if (!pipe) continue;
            for (const bool start : {true, false}) {
                if (start ? pipe->StartNode : pipe->EndNode) continue;
                const int32_t d = start ? distance(pipe->X, pipe->Y)
                                        : distance(AddCoord16(pipe->X, pipe->DX), AddCoord16(pipe->Y, pipe->DY));
                if (d >= bestDistance) continue;
                bestDistance = d;
                best = pipe;
                atStart = start;
            }
        }
        if (best) return best;
    }
    return nullptr;
}

void TZCGrzObject::BeginDrag()
{
    AttachNodePipes(*this, {StartNode, EndNode});
    TDzialka::BeginDrag();
}

void TZCGrzObject::EndChange()
{
    ReleaseAttachedPipes(*this);
    TDzialka::EndChange();
    if (TVectPicture16* picture = Layer ? GetPicture() : nullptr) picture->AddToConnect(this);
}

void TZCGrzObject::CopyTo(std::vector<TLayer16*>* layers, TLayer16* refLayer, TGraphObject16*& copy)
{
    if (!copy) copy = new TZCGrzObject(X, Y, X, Y);
    TLineObject::CopyTo(layers, refLayer, copy);
    if (auto* target = CachedCast<TZCGrzObject>(copy)) target->Mirrored = Mirrored;
}

void TZCGrzObject::DetachObject(TGraphObject16* obj)
{
    TGraphObject16::DetachObject(obj);
    if (obj == StartNode)
        StartNode = nullptr;
    else if (obj == EndNode)
        EndNode = nullptr;
}

void TZCGrzObject::ChangeOwner(TGraphObject16* oldOwner, TGraphObject16* newOwner)
{
    v16::TConnector** slot = nullptr;
    if (oldOwner && oldOwner == StartNode)
        slot = &StartNode;
    else if (oldOwner && oldOwner == EndNode)
        slot = &EndNode;
    if (slot) {
        oldOwner->DetachObject(this);
        *slot = CachedCast<v16::TConnector>(newOwner);
        if (*slot) (*slot)->AttachObject(this);
        return;
    }
    if (oldOwner && oldOwner->ObjectKind == okConnector16) {
        oldOwner->DetachObject(this);
        return;
    }
    TDzialka::ChangeOwner(oldOwner, newOwner);
}

void TZCGrzObject::OwnerRemoved(TGraphObject16* owner)
{
    if (owner && IsValveSetKind(owner->ObjectKind)) {
        OnValveSet = 0;
        ValveSet = nullptr;
        return;
    }
    TDzialka::OwnerRemoved(owner);
}
