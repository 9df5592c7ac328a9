#pragma once
// Dimension lines: the horizontal or vertical distance between a line's two points, written in
// metres beside a dimension line drawn Offset away, with two extension lines from the points.
#include <cstdint>
#include <string>

#include "drawing16/BasgrobjShapes.h"

namespace v16 {

// DimKind values; any other kind measures nothing, 22 shows "????".
enum : uint8_t { dkHorizontal16 = 20, dkVertical16 = 21, dkUnknown16 = 22 };

struct TDimSegment16 {
    int32_t X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
};

class TDimObject : public TLineObject {
public:
    static constexpr uint16_t ClassCode = 716;
    TDimObject() { ObjectKind = okDimension16; }
    TDimObject(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, uint8_t kind) : TLineObject(X1, Y1, X2, Y2), DimKind(kind)
    {
        ObjectKind = okDimension16;
    }

    int32_t Offset = 20;
    uint8_t DimKind = dkHorizontal16;
    // The place of the length text, 1 to 4.
    uint8_t TextPos = 1;
    int32_t TextWidth = 20;
    int32_t TextHeight = 3;

    bool IsVerticalDim() const { return DimKind == dkVertical16; }
    // The coordinate of the dimension line: Y + Offset, or X + Offset for a vertical one.
    int32_t LineCoord() const;
    std::string GetLengthText() const;
    TDrawRect16 GetTextRect() const;
    TDimSegment16 GetExtensionLine1() const;
    TDimSegment16 GetExtensionLine2() const;
    TDimSegment16 GetDimensionLine() const;

    uint16_t GetRegistrationCode() const override { return ClassCode; }
    void Load(TObjectStream16& s) override;
    void Store(TObjectStream16& s) override;
    void Draw(TCanvas& dc, TCanvas* target, double scale) override;
    void ExportDXF(TDXFCanvas& canvas, TCanvas* target) override;
    void MirrorX(int32_t axis) override;
    void GetDescription(std::string& text) override;
    void MoveHandle(int16_t kind, int32_t AX, int32_t AY, int32_t DX, int32_t DY) override;
    int32_t DistanceTo(int32_t AX, int32_t AY) override;
    bool IntersectsRect(const TDrawRect16& rect) override;
    void AddBounds(TUpdateRegion16& region) override;
    void Select() override;
    void CopyTo(std::vector<TLayer16*>* layers, TLayer16* refLayer, TGraphObject16*& copy) override;
    bool GetAnchorPoint(int32_t&, int32_t&, int16_t) override { return true; }

private:
    // The length text measured in the context: TextWidth and TextHeight.
    void MeasureText(TCanvas& dc);
    bool Measures() const { return DimKind == dkHorizontal16 || DimKind == dkVertical16; }
};

void RegisterGrobjDim();

} // namespace v16
