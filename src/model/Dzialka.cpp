#include "model/Dzialka.h"

#include "drawing16/Layer16.h"
#include "drawing16/VectPicture16.h"
#include "foundation/StreamValues16.h"

TDzialka::TDzialka() = default;

TDzialka::TDzialka(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2) : TLineObject(X1, Y1, X2, Y2) {}

TDzialka::~TDzialka()
{
    if (StartNode) StartNode->DetachObject(this);
    if (EndNode) EndNode->DetachObject(this);
}

void TDzialka::Load(TObjectStream16& s)
{
    TLineObject::Load(s);
    ObjectNumber = ReadValue16<int32_t>(s);
    StartNodeIndex = ReadValue16<int32_t>(s);
    EndNodeIndex = ReadValue16<int32_t>(s);
    Designation.Prefix = ReadValue16<int16_t>(s);
    Designation.Number = ReadValue16<int32_t>(s);
    StartNode = EndNode = nullptr;
    IsResult = false;
}

void TDzialka::Store(TObjectStream16& s)
{
    StartNodeIndex = StartNode ? StartNode->Id : -1;
    EndNodeIndex = EndNode ? EndNode->Id : -1;
    TLineObject::Store(s);
    WriteValue16<int32_t>(s, ObjectNumber);
    WriteValue16<int32_t>(s, StartNodeIndex);
    WriteValue16<int32_t>(s, EndNodeIndex);
    WriteValue16<int16_t>(s, Designation.Prefix);
    WriteValue16<int32_t>(s, Designation.Number);
}

v16::TConnector* ResolveNodeOf(TGraphObject16& obj, int32_t id)
{
    TVectPicture16* picture = obj.GetPicture();
    if (id < 0 || !picture) return nullptr;
    auto* node = dynamic_cast<v16::TConnector*>(picture->FindConnector(id));
    if (node && node->Id != id) node = nullptr;
    // The node lists the objects that meet there.
    if (node) node->AttachObject(&obj);
    return node;
}

v16::TConnector* TDzialka::ResolveNode(int32_t id) { return ResolveNodeOf(*this, id); }

void TDzialka::ResolveLinks()
{
    StartNode = ResolveNode(StartNodeIndex);
    EndNode = ResolveNode(EndNodeIndex);
}

void TDzialka::OwnerRemoved(TGraphObject16* owner)
{
    if (!owner || (owner != StartNode && owner != EndNode)) {
        TLineObject::OwnerRemoved(owner);
        return;
    }
    // A damaged file may give both ends the same node.
    if (owner == StartNode) StartNode = nullptr;
    if (owner == EndNode) EndNode = nullptr;
}

TDzialka* TDzialka::FirstOfRun()
{
    TDzialka* section = this;
    while (!(section->StateFlags & sfEquipmentConnection) && section->Parent && section->Parent->ChildCount() == 1)
        section = section->Parent;
    return section;
}

void TDzialka::ChangeOwner(TGraphObject16* oldOwner, TGraphObject16* newOwner)
{
    if (oldOwner != StartNode && oldOwner != EndNode) {
        if (oldOwner && oldOwner->ObjectKind == okConnector16)
            oldOwner->DetachObject(this);
        else
            TLineObject::ChangeOwner(oldOwner, newOwner);
        return;
    }
    auto* node = dynamic_cast<v16::TConnector*>(newOwner);
    const bool start = oldOwner == StartNode, end = oldOwner == EndNode;
    oldOwner->DetachObject(this);
    if (node) node->AttachObject(this);
    if (start) StartNode = node;
    if (end) EndNode = node;
}

void TDzialka::Unlink()
{
    v16::TConnector* nodes[2] = {StartNode, EndNode == StartNode ? nullptr : EndNode};
    for (v16::TConnector* node : nodes) {
        if (!node) continue;
        node->DetachObject(this);
        if (!node->Attached.empty()) continue;
        if (TVectPicture16* picture = node->GetPicture())
            picture->FreeGraphObject(node);
        else
            delete node;
    }
    StartNode = EndNode = nullptr;
}
