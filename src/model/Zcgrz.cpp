#include "model/Zcgrz.h"

bool IsValveSetKind(uint8_t kind) { return kind >= 55 && kind <= 57; }

void TZCGrzObject::Load(TObjectStream16& s)
{
    TDzialka::Load(s);
    SupplyPosition = ReturnPosition = 255;
}

void TZCGrzObject::CopyTo(std::vector<TLayer16*>* layers, TLayer16* refLayer, TGraphObject16*& copy)
{
    if (!copy) copy = new TZCGrzObject(X, Y, X, Y);
    TLineObject::CopyTo(layers, refLayer, copy);
    if (auto* target = dynamic_cast<TZCGrzObject*>(copy)) target->Mirrored = Mirrored;
}

void TZCGrzObject::DetachObject(TGraphObject16* obj)
{
    TGraphObject16::DetachObject(obj);
    if (obj == StartNode) StartNode = nullptr;
    if (obj == EndNode) EndNode = nullptr;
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
