#pragma once
// The radiator's symbol on a floor plan: a turned bar at a point, linked with its radiator of the
// riser diagram.
#include <cstdint>

#include "drawing16/BasgrobjShapes.h"

class TGrzRzut : public v16::TPointObject {
public:
    static constexpr uint16_t ClassCode = 820;
    static constexpr uint8_t Kind = 101;
    TGrzRzut();
    TGrzRzut(int32_t AX, int32_t AY);

    uint16_t GetRegistrationCode() const override { return ClassCode; }
    // The point's record, the radiator's id, the bar's half length and turn, and where the
    // connection marking and the text sit.
    void Load(TObjectStream16& s) override;
    // Takes the radiator's id from the link (-1 for none) before writing.
    void Store(TObjectStream16& s) override;
    void StoreResults(TObjectStream16& s) override { Store(s); }
    void CopyTo(std::vector<TLayer16*>* layers, TLayer16* refLayer, TGraphObject16*& copy) override;
    // Links the radiator named by RadiatorId; an id naming none leaves the link empty.
    void ResolveLinks() override;

    uint8_t IsResult = 0;
    int32_t RadiatorId = -1;
    int32_t HalfLength = 50;
    // Radians.
    double Angle = 0;
    // 0 left end, 16 centre, 32 right end.
    uint8_t MarkSide = 16;
    // 1 above, 2 below, 3 across above, 4 across below; anything else shows no text.
    uint8_t TextPosition = 1;
    int32_t TextBoxWidth = 0;
    int32_t TextBoxHeight = 0;
};
