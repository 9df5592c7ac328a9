#pragma once
// Level marks: a small triangle at (X, Y) with the height of that point above the picture's
// origin written on its shelf; the reference mark sets the origin. A mark measures itself at
// every paint and hits with the box of that paint.
#include <cstdint>
#include <string>

#include "drawing16/GraphObject16.h"

namespace v16 {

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
    void ExportDXF(TDXFCanvas& canvas, TCanvas* target) override;
    void GetDescription(std::string& text) override;
    void MirrorX(int32_t axis) override;
    void Select() override;
    void Unselect() override;
    void EndChange() override;
    void MoveHandle(int16_t, int32_t, int32_t, int32_t, int32_t) override {}
    int32_t DistanceTo(int32_t AX, int32_t AY) override;
    bool IntersectsRect(const TDrawRect16& rect) override;
    bool IsInsideRect(const TDrawRect16& rect) override;
    void AddBounds(TUpdateRegion16& region) override;
    void CopyTo(std::vector<TLayer16*>* layers, TLayer16* refLayer, TGraphObject16*& copy) override;
    void ResolveLinks() override;
    // The sign and the number written beside the mark.
    void LevelTexts(std::string& sign, std::string& number) const;
    // The height above the picture's origin, or empty without one.
    void UpdateLevel();

protected:
    // The measures of the mark's strokes and texts in the context.
    void Measure(TCanvas& target, std::string& sign, std::string& number);
    std::string DescriptionFields() const;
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
    void GetDescription(std::string& text) override;
    // A layer holds one reference mark at most.
    bool CanAddToLayer(TLayer16* layer) override;
    void Draw(TCanvas& dc, TCanvas* target, double scale) override;
    void EndChange() override;
    void Detach() override;
};

void RegisterBasgrobjLevels();

} // namespace v16
