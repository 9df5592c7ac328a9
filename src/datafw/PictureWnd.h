#pragma once
// The controls that show a vector picture without a drawing window: the picture fitted into the
// client area with a margin, or at a fixed zoom, centred, inside a one-pixel frame.
#include <cstdint>
#include <string>

#include "platform/gui/Controls.h"

class TCustomVectPicture;

// Drawing units per pixel for a picture extent shown in a client area of Width x Height pixels:
// 100 / Scale at a fixed zoom (per cent); fitted (Scale 0), the larger of the two ratios, at
// least 0.1, widened by Margin per cent.
double PictureWndFactor(int32_t ExtentW, int32_t ExtentH, int Width, int Height, int32_t Scale, int32_t Margin);

class TCustomPictureWnd : public TGraphicControl {
public:
    explicit TCustomPictureWnd(TComponent* AOwner);
    ~TCustomPictureWnd() override;
    // Extra room around a fitted picture, per cent.
    int32_t GetMargin() const { return FMargin; }
    void SetMargin(int32_t Value);
    TColor GetBorderColor() const { return FBorderColor; }
    void SetBorderColor(TColor Value);
    // A fixed zoom in per cent (kept as its absolute value); 0 fits the picture.
    int32_t GetScale() const { return FScale; }
    void SetScale(int32_t Value);
    // Draws the picture in the button-shadow colour alone.
    bool GetGrayed() const { return FGrayed; }
    void SetGrayed(bool Value);
    // The picture shown (nil: none).
    TCustomVectPicture* GetPicture() const { return FPicture; }
    // Where the picture's extent is drawn, in client coordinates (empty without a picture).
    TRect PictureRect() const;

protected:
    void Paint() override;
    TCustomVectPicture* FPicture = nullptr;

private:
    int32_t FMargin = 10;
    TColor FBorderColor = clBlack;
    int32_t FScale = 0;
    bool FGrayed = false;
};

class TPictureWnd : public TCustomPictureWnd {
public:
    using TCustomPictureWnd::TCustomPictureWnd;
    // nullptr shows none.
    void SetPicture(TCustomVectPicture* Picture);
    // The block of the drawing catalog named by the symbol; a name no block item has shows none.
    const std::string& GetPictureSymbol() const { return FPictureSymbol; }
    void SetPictureSymbol(const std::string& Value);

private:
    std::string FPictureSymbol;
};
