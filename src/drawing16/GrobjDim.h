#pragma once
// Dimension lines: the horizontal or vertical distance between a line's two points, written in
// metres beside a dimension line drawn Offset away. For now they keep their records and
// otherwise behave as lines.
#include <cstdint>

#include "drawing16/BasgrobjShapes.h"

namespace v16 {

enum : uint8_t { okDimension16 = 20 };
// DimKind values.
enum : uint8_t { dkHorizontal16 = 20, dkVertical16 = 21 };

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

    uint16_t GetRegistrationCode() const override { return ClassCode; }
    void Load(TObjectStream16& s) override;
    void Store(TObjectStream16& s) override;
    void CopyTo(std::vector<TLayer16*>* layers, TLayer16* refLayer, TGraphObject16*& copy) override;
};

void RegisterGrobjDim();

} // namespace v16
