#include "model/GrzRzut.h"

#include "drawing16/VectPicture16.h"
#include "foundation/StreamValues16.h"
#include "model/Grzejnik.h"

TGrzRzut::TGrzRzut() { ObjectKind = Kind; }

TGrzRzut::TGrzRzut(int32_t AX, int32_t AY) : TPointObject(AX, AY)
{
    ObjectKind = Kind;
    SetStyle(0);
}

void TGrzRzut::Load(TObjectStream16& s)
{
    TPointObject::Load(s);
    RadiatorId = ReadValue16<int32_t>(s);
    HalfLength = ReadValue16<int32_t>(s);
    Angle = ReadReal48Value16(s);
    MarkSide = ReadValue16<uint8_t>(s);
    TextPosition = ReadValue16<uint8_t>(s);
    ObjectKind = Kind;
    LinkedObject = nullptr;
    IsResult = 0;
}

void TGrzRzut::Store(TObjectStream16& s)
{
    RadiatorId = LinkedObject ? LinkedObject->Id : -1;
    TPointObject::Store(s);
    WriteValue16<int32_t>(s, RadiatorId);
    WriteValue16<int32_t>(s, HalfLength);
    WriteReal48Value16(s, Angle);
    WriteValue16<uint8_t>(s, MarkSide);
    WriteValue16<uint8_t>(s, TextPosition);
}

void TGrzRzut::CopyTo(std::vector<TLayer16*>* layers, TLayer16* refLayer, TGraphObject16*& copy)
{
    if (!copy) copy = new TGrzRzut(X, Y);
    TPointObject::CopyTo(layers, refLayer, copy);
    if (auto* symbol = dynamic_cast<TGrzRzut*>(copy)) {
        symbol->SetStyle(ObjectSubtype);
        symbol->HalfLength = HalfLength;
        symbol->TextBoxWidth = TextBoxWidth;
        symbol->TextBoxHeight = TextBoxHeight;
        symbol->Angle = Angle;
        symbol->MarkSide = MarkSide;
        symbol->TextPosition = TextPosition;
    }
}

void TGrzRzut::ResolveLinks()
{
    TVectPicture16* picture = GetPicture();
    if (RadiatorId < 0 || !picture) return;
    // Only a radiator can be the symbol's partner; a damaged id links nothing.
    if (auto* radiator = dynamic_cast<TGrzejnik*>(picture->FindObjectById(RadiatorId))) SetLinkedObject(radiator);
}
