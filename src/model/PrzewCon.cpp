#include "model/PrzewCon.h"

#include "drawing16/CopyHook16.h"
#include "drawing16/GraphCon.h"
#include "drawing16/VectPicture16.h"
#include "foundation/StreamValues16.h"
#include "model/Dzialka.h"

TPrzewCONObject::TPrzewCONObject() { ObjectKind = okRemoteConnection; }

TPrzewCONObject::TPrzewCONObject(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2) : TLineObject(X1, Y1, X2, Y2)
{
    ObjectKind = okRemoteConnection;
    // A connection drawn far is drawn in pieces from the start.
    UpdateLong();
}

TPrzewCONObject::~TPrzewCONObject()
{
    // The nodes outlive the connection: they must not keep it in their lists.
    if (StartNode) StartNode->DetachObject(this);
    if (EndNode) EndNode->DetachObject(this);
}

void TPrzewCONObject::Load(TObjectStream16& s)
{
    TLineObject::Load(s);
    ObjectNumber = ReadValue16<int32_t>(s);
    StartNodeIndex = ReadValue16<int32_t>(s);
    EndNodeIndex = ReadValue16<int32_t>(s);
    ObjectKind = okRemoteConnection;
    PendingManifoldX = PendingManifoldY = static_cast<int32_t>(0x80000001u);
    StartNode = EndNode = nullptr;
}

void TPrzewCONObject::Store(TObjectStream16& s)
{
    StartNodeIndex = StartNode ? StartNode->Id : -1;
    EndNodeIndex = EndNode ? EndNode->Id : -1;
    TLineObject::Store(s);
    WriteValue16<int32_t>(s, ObjectNumber);
    WriteValue16<int32_t>(s, StartNodeIndex);
    WriteValue16<int32_t>(s, EndNodeIndex);
}

void TPrzewCONObject::ResolveLinks()
{
    StartNode = ResolveNodeOf(*this, StartNodeIndex);
    EndNode = ResolveNodeOf(*this, EndNodeIndex);
}

void TPrzewCONObject::ClearSideWithoutNodes()
{
    if (!StartNode && !EndNode) Flags &= 0xFFEC;
}

void TPrzewCONObject::ChangeOwner(TGraphObject16* oldOwner, TGraphObject16* newOwner)
{
    auto* node = dynamic_cast<v16::TConnector*>(newOwner);
    if (oldOwner && (oldOwner == StartNode || oldOwner == EndNode)) {
        const bool start = oldOwner == StartNode;
        const bool end = oldOwner == EndNode;
        oldOwner->DetachObject(this);
        if (newOwner) newOwner->AttachObject(this);
        if (start) StartNode = node;
        if (end) EndNode = node;
        ClearSideWithoutNodes();
    } else if (oldOwner && oldOwner->ObjectKind == okConnector16) {
        oldOwner->DetachObject(this);
    } else {
        TLineObject::ChangeOwner(oldOwner, newOwner);
    }
}

void TPrzewCONObject::OwnerRemoved(TGraphObject16* owner)
{
    if (!owner || (owner != StartNode && owner != EndNode)) {
        TLineObject::OwnerRemoved(owner);
        return;
    }
    // Both ends may share the node.
    if (owner == StartNode) StartNode = nullptr;
    if (owner == EndNode) EndNode = nullptr;
    ClearSideWithoutNodes();
}

void TPrzewCONObject::CopyTo(std::vector<TLayer16*>* layers, TLayer16* refLayer, TGraphObject16*& copy)
{
    if (!copy) copy = new TPrzewCONObject(X, Y, AddCoord16(X, DX), AddCoord16(Y, DY));
    TLineObject::CopyTo(layers, refLayer, copy);
    if (auto* target = dynamic_cast<TPrzewCONObject*>(copy)) {
        target->PendingManifoldX = PendingManifoldX;
        target->PendingManifoldY = PendingManifoldY;
    }
    RunCopyHook(*this, copy);
}
