#pragma once
// Text objects: a rectangle anchored at (X, Y) whose box follows its text, horizontal or turned,
// aligned left, centred or right, optionally framed. The base lays out and draws any text made
// of lines (the installation's object labels build on it); the text object adds its own line.
#include <cstdint>
#include <string>

#include "drawing16/BasgrobjShapes.h"

namespace v16 {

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
    bool IsVertical() const { return (TextFlags & tfVertical16) != 0; }
    // The box as drawn and hit: the rectangle moved by Offset along the reading direction.
    int32_t BoxX() const;
    int32_t BoxY() const;
    // Where the turning handle stands.
    void TurningPoint(int32_t& AX, int32_t& AY) const;

    void Draw(TCanvas& dc, TCanvas* target, double scale) override;
    void ExportDXF(TDXFCanvas& canvas, TCanvas* target) override;
    void Select() override;
    TSelector16* GetActiveSelector() override { return nullptr; }
    void MoveHandle(int16_t kind, int32_t AX, int32_t AY, int32_t DX, int32_t DY) override;
    void MirrorX(int32_t axis) override;
    int32_t DistanceTo(int32_t AX, int32_t AY) override;
    bool IntersectsRect(const TDrawRect16& rect) override;
    bool IsInsideRect(const TDrawRect16& rect) override;
    void AddBounds(TUpdateRegion16& region) override;

protected:
    // One line as laid out: its text without the box mark, its width along the reading
    // direction and whether it is boxed.
    struct TTextLine16 {
        std::string Text;
        int32_t Width = 0;
        bool Boxed = false;
    };
    // Measures every line in the target, sets DX, DY and Offset, and returns the lines with the
    // line height H, the box margin q and the widest line's width.
    std::vector<TTextLine16> Layout(TCanvas& target, int32_t& H, int32_t& q, int32_t& inner);
    // A line placed in the drawing: where its text starts (turned texts run upward from there),
    // its text's width, and a boxed line's box.
    struct TPlacedLine16 {
        std::string Text;
        int32_t TextX = 0, TextY = 0, TextWidth = 0;
        bool Boxed = false;
        int32_t BoxX1 = 0, BoxY1 = 0, BoxX2 = 0, BoxY2 = 0;
    };
    // Lays the lines out and places them; across the reading direction every line starts where
    // the one before ended and a boxed line takes q more, so the last one ends inside the box.
    std::vector<TPlacedLine16> PlaceLines(TCanvas& target, int32_t& H);

private:
    // Runs a call of the rectangle with the anchor moved onto the box as drawn.
    template <class F>
    auto OnDrawnBox(F f);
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
    void GetDescription(std::string& text) override;
    void OnSelect() override;
    void DoUnselect() override;
    using TGraphObject16::GetText;
    void GetText(std::string& text) override { text = Text; }
    void SetText(const std::string& text) override { Text = text; }
    void GetTextLine(int32_t, std::string& text) override { text = Text; }
};

// The table-of-texts line of a text: its first 40 characters padded to 40, "¦%P" and the
// alignment's name.
void TextTableLine16(TTextObject& text, std::string& line);

void RegisterBasgrobjText();

} // namespace v16
