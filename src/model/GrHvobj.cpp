/*
 * Reads, writes, copies and links ceilings and object labels, and registers their stream classes.
 * A label holds its partner in two ways: as a pointer in memory and as an id in the record. Load
 * leaves the pointer null, ResolveLinks turns the id into a link through the picture, and Store
 * derives the id from the pointer again. A label stored after Load but before ResolveLinks is
 * therefore written with id -1.
 */
#include "model/GrHvobj.h"

#include "drawing16/GraphCon.h"
#include "drawing16/VectPicture16.h"
#include "foundation/StreamValues16.h"
#include "model/NetworkClasses.h"
#include "model/PrzewRzut.h"

// ---------------------------------------------------------------- ceiling

void TStropObject::Load(TObjectStream16& s)
{
    TRectangleObject::Load(s);
    ObjectKind = okCeiling;
}

void TStropObject::CopyTo(std::vector<TLayer16*>* layers, TLayer16* refLayer, TGraphObject16*& copy)
{
    // The constructor takes two corners, so the far one is rebuilt from the origin and the signed
    // size.
    if (!copy) copy = new TStropObject(X, Y, AddCoord16(X, DX), AddCoord16(Y, DY));
    TRectangleObject::CopyTo(layers, refLayer, copy);
}

// ---------------------------------------------------------------- object label

TObjectLabel::TObjectLabel(int32_t AX, int32_t AY) : TTextObject0(AX, AY)
{
    ObjectKind = okObjectLabel;
    SetAlignment(Alignment);
}

void TObjectLabel::Load(TObjectStream16& s)
{
    TRectangleObject::Load(s);
    LinkedObjectId = ReadValue16<int32_t>(s);
    Alignment = ReadValue16<uint8_t>(s);
    // Only the two placement bits reach the text. Alignment keeps the whole byte as read, so Store
    // writes other bits back unchanged.
    SetAlignment(Alignment & (v16::tfCentred16 | v16::tfRightAligned16));
    UpdateOffset();
    ObjectKind = okObjectLabel;
    LinkedObject = nullptr;
    OnResultPicture = false;
}

void TObjectLabel::Store(TObjectStream16& s)
{
    LinkedObjectId = LinkedObject ? LinkedObject->Id : -1;
    TRectangleObject::Store(s);
    WriteValue16<int32_t>(s, LinkedObjectId);
    WriteValue16<uint8_t>(s, Alignment);
}

void TObjectLabel::ResolveLinks()
{
    TVectPicture16* picture = GetPicture();
    if (!picture) return;
    OnResultPicture = picture->ResultsPicture;
    if (LinkedObjectId == -1) return;
    TGraphObject16* target = FindProjectObjectById(picture, LinkedObjectId);
    // The link is made from the target's side. An id equal to the label's own is passed over, so a
    // label is not linked to itself here.
    if (target && target != this) target->SetLinkedObject(this);
}

void TObjectLabel::CopyTo(std::vector<TLayer16*>* layers, TLayer16* refLayer, TGraphObject16*& copy)
{
    if (!copy) copy = new TObjectLabel(X, Y);
    TRectangleObject::CopyTo(layers, refLayer, copy);
    if (auto* label = dynamic_cast<TObjectLabel*>(copy)) {
        label->Framed = Framed;
        label->Offset = Offset;
        label->TextFlags = TextFlags;
        label->Alignment = Alignment;
    }
}

void TPomLabelObjectRzut::Load(TObjectStream16& s)
{
    TObjectLabel::Load(s);
    ObjectKind = okPlanRoomLabel;
}

void TPomLabelObjectRzut::CopyTo(std::vector<TLayer16*>* layers, TLayer16* refLayer, TGraphObject16*& copy)
{
    // Created before the base call, which would otherwise make a plain TObjectLabel.
    if (!copy) copy = new TPomLabelObjectRzut(X, Y);
    TObjectLabel::CopyTo(layers, refLayer, copy);
}

namespace {
TUnitStartCount GrHvobjStart;
}

void RegisterGrHvobjClasses()
{
    if (!GrHvobjStart.Start()) return;
    RegisterStreamClass16(StreamClass16<TStropObject>());
    RegisterStreamClass16(StreamClass16<TObjectLabel>());
    RegisterStreamClass16(StreamClass16<TWObjectLabel>());
    RegisterStreamClass16(StreamClass16<TPomLabelObjectRzut>());
}

void CloseGrHvobjUnit() { GrHvobjStart.Close(); }
