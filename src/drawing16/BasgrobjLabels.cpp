#include "drawing16/BasgrobjLabels.h"

#include "drawing16/VectPicture16.h"
#include "foundation/ObjStream16.h"
#include "drawing16/GraphCon.h"

namespace v16 {

TGraphObject16* FindStoredOwner16(TGraphObject16& obj, int32_t id)
{
    if (id == -1) return nullptr;
    TVectPicture16* picture = obj.GetPicture();
    TGraphObject16* found = picture ? picture->FindObjectById(id) : nullptr;
    // Owners chain upward; a damaged file must not make an object own itself through others.
    for (TGraphObject16* up = found; up; up = up->Owner)
        if (up == &obj) return nullptr;
    return found;
}

// ---------------------------------------------------------------- label

void TLabelObject::Load(TObjectStream16& s)
{
    TLineObject::Load(s);
    s.ReadBuffer(&OwnerId, 4);
    s.ReadBuffer(&Direction, 1);
    s.ReadBuffer(&Length, 4);
    s.ReadBuffer(&Thickness, 4);
    Grip = 0;
    ObjectKind = okLabel16;
}

void TLabelObject::Store(TObjectStream16& s)
{
    OwnerId = Owner ? Owner->Id : -1;
    TLineObject::Store(s);
    s.WriteBuffer(&OwnerId, 4);
    s.WriteBuffer(&Direction, 1);
    s.WriteBuffer(&Length, 4);
    s.WriteBuffer(&Thickness, 4);
}

void TLabelObject::CopyLabelFields(TLabelObject& copy) const
{
    copy.Grip = 0;
    copy.Direction = Direction;
    copy.Length = Length;
    copy.Thickness = Thickness;
}

void TLabelObject::CopyTo(std::vector<TLayer16*>* layers, TLayer16* refLayer, TGraphObject16*& copy)
{
    if (!copy) copy = new TLabelObject(X, Y, AddCoord16(X, DX), AddCoord16(Y, DY));
    TLineObject::CopyTo(layers, refLayer, copy);
    if (auto* label = dynamic_cast<TLabelObject*>(copy)) CopyLabelFields(*label);
}

void TLabelObject::ResolveLinks()
{
    if (Owner) return;
    TGraphObject16* owner = FindStoredOwner16(*this, OwnerId);
    if (!owner) return;
    Owner = owner;
    owner->Attached.push_back(this);
}

// ---------------------------------------------------------------- text label

void TTextLabelObject::Load(TObjectStream16& s)
{
    TLabelObject::Load(s);
    Text = s.ReadShortStr();
    Owner = nullptr;
    Length = 20;
    ObjectKind = okTextLabel16;
}

void TTextLabelObject::Store(TObjectStream16& s)
{
    TLabelObject::Store(s);
    s.WriteShortStr(Text);
}

void TTextLabelObject::CopyTo(std::vector<TLayer16*>* layers, TLayer16* refLayer, TGraphObject16*& copy)
{
    if (!copy) copy = new TTextLabelObject(X, Y, AddCoord16(X, DX), AddCoord16(Y, DY));
    TLabelObject::CopyTo(layers, refLayer, copy);
    if (auto* label = dynamic_cast<TTextLabelObject*>(copy)) label->Text = Text;
}

void RegisterBasgrobjLabels()
{
    RegisterStreamClass16(StreamClass16<TLabelObject>());
    RegisterStreamClass16(StreamClass16<TTextLabelObject>());
}

} // namespace v16
