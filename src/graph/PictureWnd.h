#pragma once
// The control that shows a vector picture fitted into its client area inside a border: the
// least the message panel and the bound picture window ask of it until the drawing engine is
// built.
#include "platform/gui/Controls.h"

class TVectPicture;

class TCustomPictureWnd : public TGraphicControl {
public:
    explicit TCustomPictureWnd(TComponent* AOwner);
    // Pixels kept free between the border and the picture.
    int GetMargin() const { return FMargin; }
    void SetMargin(int Value);
    TColor GetBorderColor() const { return FBorderColor; }
    void SetBorderColor(TColor Value);
    // Pixels per picture unit; 0 fits the picture into the client area.
    double GetScale() const { return FScale; }
    void SetScale(double Value);
    // Draws the picture in the button-shadow colour alone.
    bool GetGrayed() const { return FGrayed; }
    void SetGrayed(bool Value);
    // Where the picture is drawn, in client coordinates (empty without a picture).
    TRect PictureRect() const;

protected:
    void Paint() override;
    TVectPicture* FPicture = nullptr;

private:
    int FMargin = 10;
    TColor FBorderColor = clGray;
    double FScale = 0;
    bool FGrayed = false;
};

class TPictureWnd : public TCustomPictureWnd {
public:
    using TCustomPictureWnd::TCustomPictureWnd;
    TVectPicture* GetPicture() const { return FPicture; }
    // nullptr shows none.
    void SetPicture(TVectPicture* Picture);
};
