#pragma once
// Text objects: a rectangle anchored at (X, Y) whose box follows its text, horizontal or turned,
// aligned left, centred or right, optionally framed. For now they keep their records and
// otherwise behave as rectangles.
#include <cstdint>
#include <string>

#include "drawing16/BasgrobjShapes.h"

namespace v16 {

enum : uint8_t { okText16 = 12 };
// TextFlags bits.
enum : uint8_t { tfHorizontal16 = 2, tfVertical16 = 4, tfCentred16 = 16, tfRightAligned16 = 32 };

// The geometry and layout of any text made of lines; never stored by itself.
class TTextObject0 : public TRectangleObject {
public:
    TTextObject0() { ObjectKind = okText16; }
    TTextObject0(int32_t AX, int32_t AY);

    uint8_t Framed = 0;
    // The box's shift along the reading direction for the alignment.
    int32_t Offset = 0;
    uint8_t TextFlags = tfHorizontal16;

    void SetFramed(uint8_t value) { Framed = value; }
    void SetAlignment(uint8_t bits) { TextFlags = bits | (TextFlags & ~(tfCentred16 | tfRightAligned16)); }
    // Offset from the extent along the reading direction.
    void UpdateOffset();
};

class TTextObject : public TTextObject0 {
public:
    static constexpr uint16_t ClassCode = 715;
    TTextObject() = default;
    TTextObject(int32_t AX, int32_t AY) : TTextObject0(AX, AY) {}

    std::string Text = "???";

    uint16_t GetRegistrationCode() const override { return ClassCode; }
    void Load(TObjectStream16& s) override;
    void Store(TObjectStream16& s) override;
    void CopyTo(std::vector<TLayer16*>* layers, TLayer16* refLayer, TGraphObject16*& copy) override;
    using TGraphObject16::GetText;
    void GetText(std::string& text) override { text = Text; }
    void SetText(const std::string& text) override { Text = text; }
    void GetTextLine(int32_t, std::string& text) override { text = Text; }
};

void RegisterBasgrobjText();

} // namespace v16
