#pragma once
// Level marks: a small triangle at (X, Y) with the height of that point above the picture's
// origin written on its shelf; the reference mark sets the origin. For now they keep their
// records and their owner, and draw, measure and hit with the box of their last paint.
#include <cstdint>
#include <string>

#include "drawing16/GraphObject16.h"

namespace v16 {

enum : uint8_t { okLevelMark16 = 14, okZeroLevelMark16 = 15 };

class TKotaObject : public TGraphObject16 {
public:
    static constexpr uint16_t ClassCode = 708;
    TKotaObject() { ObjectKind = okLevelMark16; }
    TKotaObject(int32_t AX, int32_t AY);

    int32_t OwnerId = -1;
    // Height above the origin in drawing units; the empty integer without an origin.
    int32_t Level = static_cast<int32_t>(0x80000001u);
    // The measures of the last paint; the box is (X - SymbolHeight, Y - BoxHeight) to
    // (X + TextWidth, Y + BoxDepth).
    int32_t SymbolHeight = 0;
    int32_t TextWidth = 0;
    int32_t BoxHeight = 0;
    int32_t BoxDepth = 0;

    uint16_t GetRegistrationCode() const override { return ClassCode; }
    void Load(TObjectStream16& s) override;
    void Store(TObjectStream16& s) override;
    void SetText(const std::string&) override {}
    void Draw(TCanvas& dc, TCanvas* target, double scale) override;
    void MoveHandle(int16_t, int32_t, int32_t, int32_t, int32_t) override {}
    int32_t DistanceTo(int32_t AX, int32_t AY) override;
    bool IntersectsRect(const TDrawRect16& rect) override;
    bool IsInsideRect(const TDrawRect16& rect) override;
    void AddBounds(TUpdateRegion16& region) override;
    void CopyTo(std::vector<TLayer16*>* layers, TLayer16* refLayer, TGraphObject16*& copy) override;
    void ResolveLinks() override;
    // The sign and the number written beside the mark.
    void LevelTexts(std::string& sign, std::string& number) const;

protected:
    int32_t BoxLeft() const;
    int32_t BoxTop() const;
    int32_t BoxRight() const;
    int32_t BoxBottom() const;
};

// The reference (zero) mark.
class TKota0Object : public TKotaObject {
public:
    static constexpr uint16_t ClassCode = 709;
    TKota0Object() { ObjectKind = okZeroLevelMark16; }
    TKota0Object(int32_t AX, int32_t AY) : TKotaObject(AX, AY) { ObjectKind = okZeroLevelMark16; }

    uint16_t GetRegistrationCode() const override { return ClassCode; }
    void Load(TObjectStream16& s) override;
    void CopyTo(std::vector<TLayer16*>* layers, TLayer16* refLayer, TGraphObject16*& copy) override;
};

void RegisterBasgrobjLevels();

} // namespace v16
