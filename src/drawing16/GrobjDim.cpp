#include "drawing16/GrobjDim.h"

#include "drawing16/GraphCon.h"
#include "foundation/ObjStream16.h"

namespace v16 {

void TDimObject::Load(TObjectStream16& s)
{
    TLineObject::Load(s);
    s.ReadBuffer(&DimKind, 1);
    s.ReadBuffer(&Offset, 4);
    s.ReadBuffer(&TextPos, 1);
    s.ReadBuffer(&TextWidth, 4);
    s.ReadBuffer(&TextHeight, 4);
    ObjectKind = okDimension16;
}

void TDimObject::Store(TObjectStream16& s)
{
    TLineObject::Store(s);
    s.WriteBuffer(&DimKind, 1);
    s.WriteBuffer(&Offset, 4);
    s.WriteBuffer(&TextPos, 1);
    s.WriteBuffer(&TextWidth, 4);
    s.WriteBuffer(&TextHeight, 4);
}

void TDimObject::CopyTo(std::vector<TLayer16*>* layers, TLayer16* refLayer, TGraphObject16*& copy)
{
    if (!copy) copy = new TDimObject(X, Y, AddCoord16(X, DX), AddCoord16(Y, DY), DimKind);
    TLineObject::CopyTo(layers, refLayer, copy);
    if (auto* dim = dynamic_cast<TDimObject*>(copy)) {
        dim->TextPos = TextPos;
        dim->TextWidth = TextWidth;
        dim->TextHeight = TextHeight;
        dim->Offset = Offset;
    }
}

void RegisterGrobjDim() { RegisterStreamClass16(StreamClass16<TDimObject>()); }

} // namespace v16
