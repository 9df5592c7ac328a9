#include "drawing16/GrobjShapes.h"

#include "drawing16/GraphCon.h"
#include "foundation/HvFileStream.h"
#include "foundation/ObjStream16.h"

namespace v16 {

namespace {
// Files of this version index and older carry one radius for both axes.
constexpr uint8_t EllipseOneRadiusFrom = 7;
} // namespace

uint8_t StreamFileVersion16() { return CurrentFileVersionTable16 ? CurrentFileVersionTable16->VersionIndex : 0; }

// ---------------------------------------------------------------- ellipses

void TEllipseObject::Load(TObjectStream16& s)
{
    TPointObject::Load(s);
    s.ReadBuffer(&Rx, 4);
    if (Rx <= 0) Rx = 1;
    if (StreamFileVersion16() < EllipseOneRadiusFrom) s.ReadBuffer(&Ry, 4);
    else Ry = Rx;
    if (Ry <= 0) Ry = 1;
    ObjectKind = okEllipse16;
}

void TEllipseObject::Store(TObjectStream16& s)
{
    TGraphObject16::Store(s);
    s.WriteBuffer(&Rx, 4);
    s.WriteBuffer(&Ry, 4);
}

void TEllipseObject::CopyTo(std::vector<TLayer16*>* layers, TLayer16* refLayer, TGraphObject16*& copy)
{
    if (!copy) copy = new TEllipseObject(X, Rx, Y);
    TPointObject::CopyTo(layers, refLayer, copy);
    if (auto* e = dynamic_cast<TEllipseObject*>(copy)) {
        e->Rx = Rx;
        e->Ry = Ry;
    }
}

void TFillEllipseObject::Load(TObjectStream16& s)
{
    TEllipseObject::Load(s);
    ObjectKind = okFillEllipse16;
}

void TFillEllipseObject::CopyTo(std::vector<TLayer16*>* layers, TLayer16* refLayer, TGraphObject16*& copy)
{
    if (!copy) copy = new TFillEllipseObject(X, Rx, Y);
    TEllipseObject::CopyTo(layers, refLayer, copy);
}

// ---------------------------------------------------------------- arcs

void TArcObject::Load(TObjectStream16& s)
{
    // The filled rectangle's reading makes extents both below 2 a 1 by 1 quarter.
    TFillRectangleObject::Load(s);
    ObjectKind = okArc16;
}

void TArcObject::CopyTo(std::vector<TLayer16*>* layers, TLayer16* refLayer, TGraphObject16*& copy)
{
    if (!copy) copy = new TArcObject(X, Y, AddCoord16(X, DX), AddCoord16(Y, DY));
    TFillRectangleObject::CopyTo(layers, refLayer, copy);
}

void TFillArcObject::CopyTo(std::vector<TLayer16*>* layers, TLayer16* refLayer, TGraphObject16*& copy)
{
    if (!copy) copy = new TFillArcObject(X, Y, AddCoord16(X, DX), AddCoord16(Y, DY));
    TArcObject::CopyTo(layers, refLayer, copy);
}

// ---------------------------------------------------------------- triangle

void TFillTraingleObject::Load(TObjectStream16& s)
{
    TLineObject::Load(s);
    s.ReadBuffer(&DX3, 4);
    s.ReadBuffer(&DY3, 4);
    ObjectKind = okFillTriangle16;
}

void TFillTraingleObject::Store(TObjectStream16& s)
{
    TLineObject::Store(s);
    s.WriteBuffer(&DX3, 4);
    s.WriteBuffer(&DY3, 4);
}

void TFillTraingleObject::CopyTo(std::vector<TLayer16*>* layers, TLayer16* refLayer, TGraphObject16*& copy)
{
    if (!copy) copy = new TFillTraingleObject(X, Y);
    TLineObject::CopyTo(layers, refLayer, copy);
    if (auto* t = dynamic_cast<TFillTraingleObject*>(copy)) {
        t->DX3 = DX3;
        t->DY3 = DY3;
    }
}

void RegisterGrobjShapes()
{
    RegisterStreamClass16(StreamClass16<TEllipseObject>());
    RegisterStreamClass16(StreamClass16<TFillEllipseObject>());
    RegisterStreamClass16(StreamClass16<TArcObject>());
    RegisterStreamClass16(StreamClass16<TFillArcObject>());
    RegisterStreamClass16(StreamClass16<TFillTraingleObject>());
}

} // namespace v16
