#include "model/Armakce2.h"

#include <algorithm>

#include "drawing16/GraphCon.h"
#include "drawing16/Layer16.h"
#include "drawing16/VectPicture16.h"
#include "foundation/StreamValues16.h"
#include "model/HvVectPicture.h"
#include "model/Pipe1.h"
#include "model/PrzewRzut.h"
#include "model/Przewod0.h"
#include "model/Zcgrz.h"

namespace {

constexpr int16_t ValveSetWidth = 25;
// Styles of the valve sets that a radiator makes for a calculation run.
bool ValveSetIsRunStyle(uint8_t style) { return style == 83 || style == 84; }

}  // namespace

// ---------------------------------------------------------------- valve set

TZawZespObject::TZawZespObject(int32_t AX, int32_t AY) : TArmObject(AX, AY)
{
    ObjectKind = okValveSet;
    HalfWidth = ValveSetWidth;
    ExtentUp = ConnectionSpacing + 20;
    ExtentDown = 0;
}

TZawZespObject::~TZawZespObject()
{
    FreeBypassPipe();
    for (v16::TConnector* node : {SupplyNode, ReturnNode, RadiatorSupplyPoint, RadiatorReturnPoint}) LeaveNode(node, this);
}

void TZawZespObject::Load(TObjectStream16& s)
{
    TArmObject::Load(s);
    ConnectionSpacing = ReadValue16<int16_t>(s);
    SupplyNodeId = ReadValue16<int32_t>(s);
    ReturnNodeId = ReadValue16<int32_t>(s);
    RadiatorSupplyPointId = ReadValue16<int32_t>(s);
    RadiatorReturnPointId = ReadValue16<int32_t>(s);
    RadiatorId = ReadValue16<int32_t>(s);
    SupplyNode = ReturnNode = RadiatorSupplyPoint = RadiatorReturnPoint = nullptr;
    Radiator = nullptr;
    ExtentUp = ConnectionSpacing + 20;
    HalfWidth = ValveSetWidth;
    ExtentDown = 0;
    ObjectKind = okValveSet;
}

void TZawZespObject::Store(TObjectStream16& s)
{
    const auto idOf = [](const TGraphObject16* o) { return o ? o->Id : -1; };
    SupplyNodeId = idOf(SupplyNode);
    ReturnNodeId = idOf(ReturnNode);
    RadiatorSupplyPointId = idOf(RadiatorSupplyPoint);
    RadiatorReturnPointId = idOf(RadiatorReturnPoint);
    RadiatorId = idOf(Radiator);
    TArmObject::Store(s);
    WriteValue16<int16_t>(s, ConnectionSpacing);
    for (int32_t id : {SupplyNodeId, ReturnNodeId, RadiatorSupplyPointId, RadiatorReturnPointId, RadiatorId})
        WriteValue16<int32_t>(s, id);
}

void TZawZespObject::ResolveLinks()
{
    TArmObject::ResolveLinks();
    SupplyNode = FindNodeById(*this, SupplyNodeId);
    ReturnNode = FindNodeById(*this, ReturnNodeId);
    for (v16::TConnector* node : {SupplyNode, ReturnNode})
        if (node) node->AttachObject(this);
    RadiatorSupplyPoint = FindNodeById(*this, RadiatorSupplyPointId);
    RadiatorReturnPoint = FindNodeById(*this, RadiatorReturnPointId);
    // A point that is also a node stays a node only.
    for (v16::TConnector** point : {&RadiatorSupplyPoint, &RadiatorReturnPoint}) {
        if (*point && (*point == SupplyNode || *point == ReturnNode)) *point = nullptr;
        if (!*point) continue;
        (*point)->AttachObject(this);
        AttachObject(*point);
    }
    if (RadiatorReturnPoint == RadiatorSupplyPoint) RadiatorReturnPoint = nullptr;
    auto* picture = dynamic_cast<THvVectPicture*>(GetPicture());
    TLayer16* radiators = picture ? picture->TypedLayer(hvlayer::Radiators) : nullptr;
    if (RadiatorId < 0 || !radiators) return;
    auto* radiator = dynamic_cast<TZCGrzObject*>(radiators->FindObjectById(RadiatorId));
    // The set hangs on its radiator; a radiator that does not carry it is no link of it.
    if (!radiator || radiator->ObjectKind != okRadiator || Owner != radiator) return;
    Radiator = radiator;
    radiator->OnValveSet = 1;
    radiator->CalculationMark = ValveSetIsRunStyle(ObjectSubtype) ? 1 : 0;
}

void TZawZespObject::ForgetLink(TGraphObject16* obj)
{
    for (v16::TConnector** link : {&SupplyNode, &ReturnNode, &RadiatorSupplyPoint, &RadiatorReturnPoint})
        if (*link == obj) *link = nullptr;
    if (obj && obj == Radiator) Radiator = nullptr;
}

void TZawZespObject::DetachObject(TGraphObject16* obj)
{
    TArmObject::DetachObject(obj);
    ForgetLink(obj);
}

void TZawZespObject::OwnerRemoved(TGraphObject16* owner)
{
    ForgetLink(owner);
    if (owner && owner->ObjectKind == okRadiator) {
        if (auto* radiator = dynamic_cast<TZCGrzObject*>(owner)) radiator->OnValveSet = 0;
        Radiator = nullptr;
        for (v16::TConnector* point : {RadiatorSupplyPoint, RadiatorReturnPoint})
            if (point) point->Erase();
        FreeRadiatorPoints();
    }
    TArmObject::OwnerRemoved(owner);
}

void TZawZespObject::Detach()
{
    FreeBypassPipe();
    for (v16::TConnector** link : {&SupplyNode, &ReturnNode, &RadiatorSupplyPoint, &RadiatorReturnPoint}) {
        v16::TConnector* node = *link;
        if (!node) continue;
        *link = nullptr;
        // The pipes on a node that goes keep free ends.
        TGraphObject16::DetachObject(node);
        FreeNodeOf(node, this);
    }
    TArmObject::Detach();
}

void TZawZespObject::FreeBypassPipe()
{
    TByPass1PipeZZ* bypass = BypassPipe;
    if (!bypass) return;
    BypassPipe = nullptr;
    bypass->ValveSet = nullptr;
    // The nodes stay: the set and its pipes hold them.
    FreeRunBypass(bypass);
}

void TZawZespObject::ResetState()
{
    TArmObject::ResetState();
    FreeBypassPipe();
    if (!SupplyNode || !ReturnNode || !IsOnePipeStyle()) return;
    auto* bypass = new TByPass1PipeZZ(SupplyNode->X, SupplyNode->Y, ReturnNode->X, ReturnNode->Y);
    bypass->Id = Id;
    bypass->ObjectNumber = ObjectNumber;
    bypass->SetValveSet(this);
    BypassPipe = bypass;
    SupplyNode->AttachObject(bypass);
    ReturnNode->AttachObject(bypass);
    bypass->StartNode = SupplyNode;
    bypass->EndNode = ReturnNode;
    bypass->FHeightDifference = 0;
    auto* picture = dynamic_cast<THvVectPicture*>(GetPicture());
    if (TLayer16* layer = picture ? picture->TypedLayer(hvlayer::OnePipePipes) : nullptr) layer->AddObject(bypass);
    bypass->ResetState();
}

void TZawZespObject::ResetStatePartly()
{
    TArmObject::ResetStatePartly();
    FreeBypassPipe();
}

TGraphObject16* TZawZespObject::GetPipe()
{
    for (v16::TConnector* node : {SupplyNode, ReturnNode}) {
        if (!node) continue;
        for (TGraphObject16* o : node->Attached)
            if (dynamic_cast<TDzialka*>(o) && IsPipeKind(o->ObjectKind)) return o;
    }
    return nullptr;
}

void TZawZespObject::CopyTo(std::vector<TLayer16*>* layers, TLayer16* refLayer, TGraphObject16*& copy)
{
    if (!copy) copy = new TZawZespObject(X, Y);
    TArmObject::CopyTo(layers, refLayer, copy);
    if (auto* target = dynamic_cast<TZawZespObject*>(copy)) target->ConnectionSpacing = ConnectionSpacing;
}

TZawZespDolObject::TZawZespDolObject(int32_t AX, int32_t AY) : TZawZespObject(AX, AY) { ObjectKind = okBottomValveSet; }

void TZawZespDolObject::Load(TObjectStream16& s)
{
    TZawZespObject::Load(s);
    ObjectKind = okBottomValveSet;
}

void TZawZespDolObject::CopyTo(std::vector<TLayer16*>* layers, TLayer16* refLayer, TGraphObject16*& copy)
{
    if (!copy) copy = new TZawZespDolObject(X, Y);
    TZawZespObject::CopyTo(layers, refLayer, copy);
}

// ---------------------------------------------------------------- plan-view fitting

TArmObjectRzut::TArmObjectRzut(int32_t AX, int32_t AY) : TArmObject0(AX, AY)
{
    ObjectKind = okPlanFitting;
    ObjectSubtype = 1;
}

void TArmObjectRzut::Load(TObjectStream16& s)
{
    TOnPrzewObject::Load(s);
    LinkedFittingId = ReadValue16<int32_t>(s);
    ObjectKind = okPlanFitting;
    InResults = 0;
}

void TArmObjectRzut::Store(TObjectStream16& s)
{
    LinkedFittingId = LinkedObject ? LinkedObject->Id : -1;
    TOnPrzewObject::Store(s);
    WriteValue16<int32_t>(s, LinkedFittingId);
}

void TArmObjectRzut::ResolveLinks()
{
    TOnPrzewObject::ResolveLinks();
    TVectPicture16* picture = GetPicture();
    if (!picture) return;
    InResults = picture->ResultsPicture ? 1 : 0;
    if (LinkedFittingId == -1) return;
    TGraphObject16* fitting = FindProjectObjectById(picture, LinkedFittingId);
    if (fitting && fitting != this)
        SetLinkedObject(fitting);
    else
        ObjectSubtype = 0;
}

void TArmObjectRzut::SetLinkedObject(TGraphObject16* obj)
{
    if (!obj)
        ObjectSubtype = 1;
    else if (obj != LinkedObject)
        ObjectSubtype = obj->ObjectSubtype;
    TArmObject0::SetLinkedObject(obj);
}

void TArmObjectRzut::GetLinkableKinds(TKindSet16& kinds)
{
    kinds.reset();
    kinds.set(okFitting);
}

void TArmObjectRzut::CopyTo(std::vector<TLayer16*>* layers, TLayer16* refLayer, TGraphObject16*& copy)
{
    if (!copy) copy = new TArmObjectRzut(X, Y);
    TOnPrzewObject::CopyTo(layers, refLayer, copy);
}

void RegisterArmakce2Classes()
{
    RegisterStreamClass16(StreamClass16<TZawZespObject>());
    RegisterStreamClass16(StreamClass16<TZawZespDolObject>());
    RegisterStreamClass16(StreamClass16<TArmObjectRzut>());
}
