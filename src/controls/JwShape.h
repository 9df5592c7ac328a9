#pragma once
// A shape control with ten shapes, and a variant that shows a checked and a mouse-over state.
#include <memory>
#include <string>

#include "platform/gui/Controls.h"

enum TJwShapeType {
    stRectangle, stSquare, stRoundRect, stRoundSquare, stEllipse, stCircle, stLineLTRB, stLineLBRT, stLineH, stLineV
};

class TJwShape : public TGraphicControl {
public:
    explicit TJwShape(TComponent* AOwner);
    ~TJwShape() override;
    void Dispatch(TMessage& Message) override;

    TPen* GetPen() const { return FPen.get(); }
    void SetPen(const TPen& Value) { FPen->Assign(Value); }
    TBrush* GetBrush() const { return FBrush.get(); }
    void SetBrush(const TBrush& Value) { FBrush->Assign(Value); }
    TJwShapeType GetShape() const { return FShape; }
    void SetShape(TJwShapeType Value);

protected:
    void Paint() override;

private:
    std::unique_ptr<TPen> FPen;
    std::unique_ptr<TBrush> FBrush;
    TJwShapeType FShape = stRectangle;
};

class TJwCheckShape : public TJwShape {
public:
    explicit TJwCheckShape(TComponent* AOwner);
    void Dispatch(TMessage& Message) override;

    // Carried for the owner; the shape does nothing with it.
    std::string Symbol;
    TColor GetColorChecked() const { return FColorChecked; }
    void SetColorChecked(TColor Value);
    TColor ColorMouseOver = clInfoBk;
    bool GetChecked() const { return FChecked; }
    void SetChecked(bool Value);

private:
    void UpdateLook();
    TColor FColorChecked = clHighlight;
    bool FChecked = false;
};
