#include "model/Pom.h"

#include <algorithm>
#include <cstdlib>

#include "drawing16/GraphCon.h"
#include "foundation/EmptyValues.h"
#include "foundation/StreamValues16.h"
#include "model/HvVectPicture.h"

namespace {
// A room rectangle is never smaller than this in both directions.
constexpr int32_t PomLeastSide = 5;
}  // namespace

// ---------------------------------------------------------------- room and its rectangles

TPom::~TPom()
{
    for (TGraphObject16* r : Rectangles)
        if (auto* rect = dynamic_cast<TPomObject*>(r)) rect->Room = nullptr;
}

void TPom::AddRoomObject(TPomObject* rect)
{
    if (std::find(Rectangles.begin(), Rectangles.end(), rect) == Rectangles.end()) Rectangles.push_back(rect);
    rect->Room = this;
}

void TPom::RemoveRoomObject(TPomObject* rect)
{
    Rectangles.erase(std::remove(Rectangles.begin(), Rectangles.end(), rect), Rectangles.end());
    rect->Room = nullptr;
}

// ---------------------------------------------------------------- room rectangle

TPomObject::~TPomObject()
{
    if (Room) Room->RemoveRoomObject(this);
}

void TPomObject::Load(TObjectStream16& s)
{
    TRectangleObject::Load(s);
    ObjectKind = okRoomRect;
    Room = nullptr;
    LinkedObject = nullptr;
    ObjectNumber = ReadValue16<int32_t>(s);
    RoomId = ReadValue16<int32_t>(s);
    ShowsResults = 0;
    PendingLabelDX = PendingLabelDY = EmptyInt;
    if (std::llabs(DX) < PomLeastSide && std::llabs(DY) < PomLeastSide)
        SetGeometry(X, Y, PomLeastSide, PomLeastSide);
}

void TPomObject::Store(TObjectStream16& s)
{
    RoomId = Room ? Room->Id : -1;
    TRectangleObject::Store(s);
    WriteValue16<int32_t>(s, ObjectNumber);
    WriteValue16<int32_t>(s, RoomId);
}

void TPomObject::ResolveLinks()
{
    auto* picture = dynamic_cast<THvVectPicture*>(GetPicture());
    if (RoomId == -1 || !picture) return;
    for (int32_t i = 0; i < picture->RoomList->GetCount(); ++i) {
        auto* room = static_cast<TPom*>(picture->RoomList->At(i));
        if (room->Id != RoomId) continue;
        room->AddRoomObject(this);
        return;
    }
}

void TPomObject::CopyTo(std::vector<TLayer16*>* layers, TLayer16* refLayer, TGraphObject16*& copy)
{
    if (!copy) copy = new TPomObject(X, Y, AddCoord16(X, DX), AddCoord16(Y, DY));
    TRectangleObject::CopyTo(layers, refLayer, copy);
    // A plain copy joins the room it copies, so that it never frees a room others still use.
    auto* target = dynamic_cast<TPomObject*>(copy);
    if (target && Room) Room->AddRoomObject(target);
}

void TPomObject::DetachObject(TGraphObject16* obj)
{
    TRectangleObject::DetachObject(obj);
    if (obj == Label) Label = nullptr;
}

// ---------------------------------------------------------------- room label

void TPomLabelObject::Load(TObjectStream16& s)
{
    TLabelObject::Load(s);
    Outside = ReadValue16<uint8_t>(s);
    ObjectKind = okRoomLabel;
}

void TPomLabelObject::Store(TObjectStream16& s)
{
    TLabelObject::Store(s);
    WriteValue16<uint8_t>(s, Outside);
}

void TPomLabelObject::ResolveLinks()
{
    TLabelObject::ResolveLinks();
    if (auto* rect = dynamic_cast<TPomObject*>(Owner)) rect->Label = this;
}

void RegisterPomClasses()
{
    RegisterStreamClass16(StreamClass16<TPomObject>());
    RegisterStreamClass16(StreamClass16<TPom>());
    RegisterStreamClass16(StreamClass16<TPomLabelObject>());
}
