#pragma once
// The horizontal or vertical ruler beside the older drawing windows: tick marks and numbers of
// the drawing coordinates under the visible part of the drawing, and a cursor line.
#include <cstdint>

#include "controls/Basic16.h"

namespace v16 {
enum TRulerKind { rlHorizontal, rlVertical };
} // namespace v16

class TRuler16 : public TWindow16 {
public:
    explicit TRuler16(TComponent* AOwner);

    void Dispatch(TMessage& Message) override;

    int32_t GetPos() const { return FPos; }
    // Takes pixels: Pos becomes round(pixels / Scale).
    void SetPos(int32_t pixels);
    int32_t GetZeroPos() const { return FZeroPos; }
    void SetZeroPos(int32_t v);
    int32_t GetStart() const { return FStart; }
    void SetStart(int32_t v);
    int32_t GetRange() const { return FRange; }
    void SetRange(int32_t v);
    double GetScale() const { return FScale; }
    void SetScale(double v);
    v16::TRulerKind GetKind() const { return FKind; }
    void SetKind(v16::TRulerKind v);
    int32_t GetCursorPos() const { return FCursorPos; }
    // Erases the old cursor line and draws the new one, both inverted, without repainting.
    void SetCursorPos(int32_t Value);

    int32_t MajorStep() const { return FMajor; }
    int32_t HalfStep() const { return FHalf; }
    int32_t MinorStep() const { return FMinor; }

    TVisibleChangeEvent OnVisibleChange;

protected:
    void Paint() override;
    void UpdateTicks();
    void PaintHorizontal(TCanvas& canvas);
    void PaintVertical(TCanvas& canvas);
    void DrawCursorLine(TCanvas& canvas);
    // Passes the range to the scroller along the ruler's direction.
    void ApplyRange();

private:
    int32_t FPos = 0;
    int32_t FZeroPos = 0;
    int32_t FStart = 0;
    int32_t FRange = 100;
    double FScale = 1.0;
    v16::TRulerKind FKind = v16::rlHorizontal;
    int32_t FCursorPos = 0;
    int32_t FMajor = 0, FHalf = 0, FMinor = 0;
};
