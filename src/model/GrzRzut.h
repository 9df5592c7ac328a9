#pragma once
// The radiator's symbol on a floor plan: a turned bar at a point, linked with its radiator of the
// riser diagram.
#include <cstdint>

#include "drawing16/BasgrobjShapes.h"
#include "platform/gui/Types.h"

class TGrzRzut : public v16::TPointObject {
public:
    static constexpr uint16_t ClassCode = 820;
    static constexpr uint8_t Kind = okRadiatorPlan;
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
    void GetLinkableKinds(TKindSet16& kinds) override;

    // A point along (u) and across (v) the bar in picture coordinates.
    TPoint ToPicture(int32_t u, int32_t v) const;
    // The text box's corners, the first where the text starts; false for a position that
    // shows no text.
    bool TextBoxCorners(TPoint corners[4]) const;
    // The bar's four corners.
    void BodyCorners(TPoint corners[4]) const;
    // The radiator's symbol and size, or the unlinked text.
    std::string SymbolText() const;
    // Half the length from metres; the marked end stays where it was.
    void SetLength(double metres);

    void Draw(TCanvas& dc, TCanvas* target, double scale) override;
    void ExportDXF(TDXFCanvas& canvas, TCanvas* target) override;
    void MirrorX(int32_t axis) override;
    void GetDescription(std::string& text) override;
    // 1 turns the bar, 2 moves the marking, 3 moves the text.
    void MoveHandle(int16_t kind, int32_t AX, int32_t AY, int32_t DX, int32_t DY) override;
    int32_t DistanceTo(int32_t AX, int32_t AY) override;
    bool IntersectsRect(const TDrawRect16& rect) override;
    bool IsInsideRect(const TDrawRect16& rect) override;
    void AddBounds(TUpdateRegion16& region) override;
    void Select() override;
    TSelector16* GetActiveSelector() override { return nullptr; }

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
