#pragma once
// Text blocks of the drawing: one or more lines at a point, horizontal or turned upward,
// aligned left, centred or right about the point, optionally framed and filled. The box is
// measured from the text at every full paint and export.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "graph/LineObjects.h"

class TSelector;

// Direction bits of TextFlags (4 vertical, the others horizontal) and the alignment bits.
enum : uint8_t {
    tfDirection1 = 1,
    tfHorizontal = 2,
    tfVertical = 4,
    tfDirection8 = 8,
    tfAlignLeft = 16,
    tfAlignCentre = 32,
    tfAlignRight = 64,
    tfAlignBits = 0x70,
};

// The index of a text's grip (its placement handle).
constexpr int32_t TextGripIndex = 2147483640;

// A text with an id ahead of it between U+0001 marks, as texts and text labels store it.
std::string JoinIdAndText(const std::string& IdStr, const std::string& Text);
// Splits a stored string into the upper-cased id and the text (without a closing mark the id
// is empty and the first character becomes a blank).
void SplitIdAndText(std::string Stored, std::string& IdStr, std::string& Text);

// Opens the text editor on a text object's text (multi-line: lines joined by "|"), read-only
// when its picture is or its layer is frozen, in the character set of its font; a confirmed
// text goes to SetText. True when confirmed.
bool EditObjectText(TGraphObject& Object, bool MultiLine, const std::string& Text,
                    const std::function<void(const std::string&)>& SetText);

// The context texts are measured on: the paint's when one is in progress, else one of our own.
TCanvas& TextMeasureDC();

class TTextObject0 : public TRectangleObject {
public:
    TTextObject0(int32_t AX, int32_t AY);
    explicit TTextObject0(TObjectStream& S) : TRectangleObject(S) {}
    TTextObject0(TObjectStream& S, TLoad16 t) : TRectangleObject(S, t) {}

    bool Framed = false;
    int32_t Indent = 0;
    uint8_t TextFlags = tfHorizontal;

    bool IsVertical() const { return (TextFlags & tfVertical) != 0; }
    // 1 left, 2 centre, 3 right or none.
    int32_t GetAlign() const;
    // Sets the alignment bit of 1, 2 or 3, repainting.
    void SetAlign(int32_t Value);
    void SetAlignBits(uint8_t Bits) { TextFlags = static_cast<uint8_t>(Bits + (TextFlags & ~tfAlignBits)); }
    void SetFramed(bool Value);
    void SetFilled(bool Value) override;
    void DeriveKind() { ObjClass = !Framed ? 19 : FFilled ? 21 : 20; }

    // The lines laid out and drawn (none in this base).
    virtual int32_t GetLineCount() const { return 0; }
    virtual std::string GetLine(int32_t) const { return {}; }

    // The layout of the lines measured on the context: sets the box and the indent.
    struct TLayout {
        int32_t F = 0, Margin = 0, Width = 0;
        std::vector<std::string> Lines;
        std::vector<int32_t> Offsets;
    };
    TLayout Layout(TCanvas& DC);
    // The box shifted by the indent: its corner and size (dy negative when vertical).
    struct TBox {
        int32_t X, Y, DX, DY;
    };
    TBox ShiftedBox() const;
    TPoint GetTextGripPoint() const;

    void Draw(TCanvas& DC, double Scale) override;
    void DrawTransformed(TCanvas& DC, int32_t OX, int32_t OY, double Angle, double S, double C,
                         double Scale) override;
    void ExportToCanvas(TDXFDWGCanvas& Canvas) override;
    void Rotate(int32_t OX, int32_t OY, double S, double C) override;
    void Scale(double FX, double FY) override;
    void MirrorX(int32_t A) override;
    void MirrorY(int32_t A) override;
    void CreateSelectors() override;
    // The grip turns the text: steeper than diagonal vertical, else horizontal.
    void MoveSelector(int32_t Index, int32_t NX, int32_t NY, double Direction, int32_t DX, int32_t DY) override;
    TGraphObject* CopyTo(std::vector<TLayer*>* Layers, TVectPicture* Picture, TGraphObject*& Target) override;
    std::unique_ptr<TGraphObject> NewOfClass(int32_t AX, int32_t AY) const override;
    int32_t DistanceTo(int32_t PX, int32_t PY, bool Option, bool WithLabels) override;
    bool IsInsideRect(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2) override;
    bool IntersectsRect(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, bool WithLabels) override;
    void AddBounds(TUpdateRegion& Region) override;
    bool DeleteWhenEmpty() const override { return false; }

protected:
    void ComputeIndent(int32_t Width);
};

// A text of lines ("|" separates them in Text) with an id kept trimmed and upper-cased.
class TTextObject : public TTextObject0 {
public:
    TTextObject(int32_t AX, int32_t AY);
    explicit TTextObject(TObjectStream& S);
    TTextObject(TObjectStream& S, TLoad16 t);
    TTextObject(TObjectStream& S, TLoadVersioned) : TTextObject(S) {}
    static int32_t GetRegistrationCode() { return 715; }
    int32_t RegistrationCode() const override { return GetRegistrationCode(); }
    void Store(TObjectStream& S) override;

    std::vector<std::string> Lines;
    std::string GetIdStr() const { return FIdStr; }
    void SetIdStr(const std::string& Value);
    std::string GetText() const;
    // Repaints when the text changes.
    void SetText(const std::string& Value);
    // Without repaint: the text split at every "|" (an empty text gives no line).
    void AssignText(const std::string& Value);
    int32_t GetLineCount() const override { return static_cast<int32_t>(Lines.size()); }
    std::string GetLine(int32_t i) const override { return Lines.at(static_cast<size_t>(i)); }
    // Kind name, position and layer.
    virtual std::string HintText();
    // The text editor on the lines; true when the user confirmed.
    bool EditText();
    bool Edit(TDrawWnd*) override;
    TGraphObject* CopyTo(std::vector<TLayer*>* Layers, TVectPicture* Picture, TGraphObject*& Target) override;
    std::unique_ptr<TGraphObject> NewOfClass(int32_t AX, int32_t AY) const override;

private:
    std::string FIdStr;
    void ReadText(std::string S);
};
