#pragma once
// Speed buttons: flat or raised buttons with a glyph, in groups where one stays down.
#include <memory>

#include "platform/gui/Controls.h"

enum TButtonLayout { blGlyphLeft, blGlyphRight, blGlyphTop, blGlyphBottom };
enum TButtonState { bsUp, bsDisabled, bsDown, bsExclusive };

class TSpeedButton : public TGraphicControl {
public:
    explicit TSpeedButton(TComponent* AOwner);
    ~TSpeedButton() override;
    void Dispatch(TMessage& Message) override;
    void Click() override;

    // The glyph strip: NumGlyphs images side by side (up, disabled, down, exclusive).
    TBitmap* GetGlyph() const { return FGlyph.get(); }
    void SetGlyph(const TBitmap& v);
    int GetNumGlyphs() const { return FNumGlyphs; }
    void SetNumGlyphs(int v);
    bool GetDown() const { return FDown; }
    // Down inside a group releases the group's other buttons.
    void SetDown(bool v);
    int GetGroupIndex() const { return FGroupIndex; }
    void SetGroupIndex(int v);
    bool GetAllowAllUp() const { return FAllowAllUp; }
    void SetAllowAllUp(bool v);
    bool GetFlat() const { return FFlat; }
    void SetFlat(bool v);
    TButtonLayout GetLayout() const { return FLayout; }
    void SetLayout(TButtonLayout v);
    int GetMargin() const { return FMargin; }
    void SetMargin(int v);
    int GetSpacing() const { return FSpacing; }
    void SetSpacing(int v);
    bool Transparent = true;
    TButtonState State() const { return FState; }
    // The mouse is over the button (flat buttons show their frame).
    bool MouseInControl() const { return FMouseInControl; }

protected:
    void Paint() override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseMove(TShiftState Shift, int X, int Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;

private:
    void UpdateExclusive();
    std::unique_ptr<TBitmap> FGlyph;
    int FNumGlyphs = 1;
    bool FDown = false;
    int FGroupIndex = 0;
    bool FAllowAllUp = false;
    bool FFlat = false;
    TButtonLayout FLayout = blGlyphLeft;
    int FMargin = -1;
    int FSpacing = 4;
    TButtonState FState = bsUp;
    bool FDragging = false;
    bool FMouseInControl = false;
};
