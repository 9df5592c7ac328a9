#pragma once
// The drawing window of the older engine, as far as the picture and its objects need one:
// it shows a picture at a scale through the isotropic mapping and draws single objects into
// its back buffer outside of painting. Scrolling, zooming and editing come with the rest of
// the window.
#include <cstdint>

#include "platform/gui/Controls.h"

class TVectPicture16;
class TGraphObject16;

class TDrawWnd16 : public TCustomControl {
public:
    explicit TDrawWnd16(TComponent* AOwner);
    ~TDrawWnd16() override;

    TVectPicture16* GetPicture() const { return FPicture; }
    void SetPicture(TVectPicture16* picture);
    // Drawing units per pixel, as the device mapping realised them.
    double Scale = 1.0;
    double XScale = 1.0;
    double YScale = 1.0;
    // Scroll position in pixels.
    int32_t XPos = 0;
    int32_t YPos = 0;

    void SetScale(double value);
    // Sets the isotropic mapping on a canvas of the window and reads the scales back.
    void UpdateMapping();
    void PrepareDC(TCanvas& dc);
    // Draws one object as it is now, outside of painting.
    void RedrawObject(TGraphObject16* obj);
    // Brings an object into view (the window does not scroll yet).
    void ShowObject(TGraphObject16* obj) {}
    // A rectangle of the client area to paint again.
    void InvalidateDeviceRect(const TRect& r, bool erase);

    // Internal: the picture's own bookkeeping.
    void PictureChanged(TVectPicture16* picture) { FPicture = picture; }

protected:
    void Paint() override;
    void Resize() override;

private:
    TVectPicture16* FPicture = nullptr;
};
