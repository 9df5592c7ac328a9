#pragma once
// The splitters of a dock list: a window splitter between two dock windows of a row, a row
// splitter along a row of dock windows. Dragging one resizes the dock windows beside it.
#include "controls/DTCommon.h"

class TMDocklist;

class TWinSeparator : public TCustomControl {
public:
    explicit TWinSeparator(TComponent* AOwner);
    ~TWinSeparator() override;

    TBevelCut GetBevelInner() const { return FBevelInner; }
    void SetBevelInner(TBevelCut Value);
    TBevelCut GetBevelOuter() const { return FBevelOuter; }
    void SetBevelOuter(TBevelCut Value);
    int GetBevelWidth() const { return FBevelWidth; }
    void SetBevelWidth(int Value);
    int GetBorderWidth() const { return FBorderWidth; }
    void SetBorderWidth(int Value);
    TFormBorderStyle BorderStyle = bsNone;
    // 1: horizontal, dragged up and down; 0: vertical, dragged left and right.
    uint8_t Orientation = 0;
    TToolbarStyle Style = tsAutoDetect;
    // How far the last bounds change moved it along its moving axis.
    int MoveAmount() const { return FMoveAmount; }

    bool Horizontal() const { return Orientation == 1; }
    // Runs along its list (between rows) rather than across a row.
    bool RowSplitter() const;
    TMDocklist* List() const;
    void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;

protected:
    void Paint() override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseMove(TShiftState Shift, int X, int Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;

private:
    void DrawOutline() const;
    // Where the outline may start along the moving axis (screen coordinates).
    void Limits(int& Low, int& High) const;

    int FMoveAmount = 0;
    TBevelCut FBevelInner = bvNone;
    TBevelCut FBevelOuter = bvRaised;
    int FBevelWidth = 1;
    int FBorderWidth = 0;
};
