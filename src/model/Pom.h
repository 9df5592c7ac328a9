#pragma once
// Room rectangles: where a room of the picture's room list lies on the drawing.
#include <cstdint>

#include "drawing16/BasgrobjLabels.h"
#include "drawing16/BasgrobjShapes.h"

class TPom;

// Kind codes of the room rectangle and the room label.
enum : uint8_t { okRoomRect = 63, okRoomLabel = 64 };

class TPomObject : public v16::TRectangleObject {
public:
    static constexpr uint16_t ClassCode = 804;
    TPomObject() { ObjectKind = okRoomRect; }
    TPomObject(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2) : TRectangleObject(X1, Y1, X2, Y2)
    {
        ObjectKind = okRoomRect;
    }
    // Leaves its room.
    ~TPomObject() override;

    uint16_t GetRegistrationCode() const override { return ClassCode; }
    // The rectangle's record, then the element number and the room's id (-1 none). A rectangle
    // under 5 in both directions reads as 5 by 5.
    void Load(TObjectStream16& s) override;
    void Store(TObjectStream16& s) override;
    // The room of the picture's room list with the stored id; none when no room has it.
    void ResolveLinks() override;
    void CopyTo(std::vector<TLayer16*>* layers, TLayer16* refLayer, TGraphObject16*& copy) override;
    // The label that goes is no longer the rectangle's label.
    void DetachObject(TGraphObject16* obj) override;

    int32_t RoomId = -1;
    uint8_t ShowsResults = 0;
    TPom* Room = nullptr;
    // The room label among the attached objects.
    TGraphObject16* Label = nullptr;
    int32_t PendingLabelDX = static_cast<int32_t>(0x80000001u);
    int32_t PendingLabelDY = static_cast<int32_t>(0x80000001u);
};

// The label of a room rectangle, owned by it: the engine's label with the Outside flag.
class TPomLabelObject : public v16::TLabelObject {
public:
    static constexpr uint16_t ClassCode = 806;
    TPomLabelObject() { ObjectKind = okRoomLabel; }
    TPomLabelObject(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2) : TLabelObject(X1, Y1, X2, Y2)
    {
        ObjectKind = okRoomLabel;
    }

    uint16_t GetRegistrationCode() const override { return ClassCode; }
    // The label's record, then Outside.
    void Load(TObjectStream16& s) override;
    void Store(TObjectStream16& s) override;
    // The label's owner; a rectangle owner takes the label as its label.
    void ResolveLinks() override;
    // No copy: a copied rectangle makes its own label.
    void CopyTo(std::vector<TLayer16*>*, TLayer16*, TGraphObject16*&) override {}

    // The text point lies outside the rectangle.
    uint8_t Outside = 0;
};

void RegisterPomClasses();
