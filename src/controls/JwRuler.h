#pragma once
// The ruler along the edges of the newer drawing windows: tick marks and numbers that follow
// the window's scroll position and scale, with an inverted marker line at the cursor.
#include <cstdint>

#include "controls/Basic.h"
#include "foundation/EmptyValues.h"

enum TJwRulerStyle { rlHorizontal, rlVertical, rlVerticalRight };

class TCustomJwRuler : public TGraphicControl {
public:
    explicit TCustomJwRuler(TComponent* AOwner);
    ~TCustomJwRuler() override;

    void Dispatch(TMessage& Message) override;
    void Click() override;

    // Drawing units per tick unit.
    virtual int32_t GetUnit() { return 10; }

    int32_t GetPos() const { return FPos; }
    int32_t GetCursorPos() const { return FCursorPos; }
    int32_t GetZeroPos() const { return FZeroPos; }
    int32_t GetStart() const { return FStart; }
    int32_t GetRange() const { return FRange; }
    double GetScale() const { return FScale; }
    TJwRulerStyle GetStyle() const { return FStyle; }
    int32_t MajorStep() const { return FMajor; }
    int32_t HalfStep() const { return FHalf; }
    int32_t MinorStep() const { return FMinor; }
    // The drawing window that takes the focus when the ruler is clicked (not owned).
    TWindow* GetDrawWindow() const { return FDrawWindow; }
    void SetDrawWindow(TWindow* w);

    TVisibleChangeEvent OnVisibleChange;
    // Numbers are shown negated.
    bool Negate = false;
    // Nothing is painted while on.
    bool PaintSuspended = false;

protected:
    void Paint() override;
    void Notification(TComponent* AComponent, TOperation Operation) override;
    void UpdateTicks();
    void PaintHorizontal();
    void PaintVertical();
    void DrawCursorMark();
    // The pixel of a drawing position along the ruler.
    int PixelOf(int32_t pos) const;

    int32_t FPos = 0;
    int32_t FCursorPos = EmptyInt;
    int32_t FZeroPos = 0;
    int32_t FStart = 0;
    int32_t FRange = 100;
    TJwRulerStyle FStyle = rlHorizontal;
    int32_t FMajor = 0, FHalf = 0, FMinor = 0;
    TWindow* FDrawWindow = nullptr;
    double FScale = 1.0;
};

class TJwRuler : public TCustomJwRuler {
public:
    using TCustomJwRuler::TCustomJwRuler;

    // Takes pixels: Pos becomes round(pixels / Scale).
    void SetPos(int32_t pixels);
    void SetZeroPos(int32_t v);
    void SetStart(int32_t v);
    void SetRange(int32_t v);
    void SetScale(double v);
    void SetStyle(TJwRulerStyle v);
    // Moves the marker without repainting the ruler (EmptyInt: no marker).
    void SetCursorPos(int32_t pos);
};
