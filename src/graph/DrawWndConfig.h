#pragma once
// The view settings a group of drawing windows shares (scale, grid, snap step, rulers,
// coordinates, the greyed previous picture), and the small routines around the windows.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/rtl/Classes.h"

class TDrawWnd;
class TLayer;

class TDrawWndConfig : public TComponent {
public:
    explicit TDrawWndConfig(TComponent* AOwner);
    ~TDrawWndConfig() override;

    // Scale 100, grid 10, snap 5, the switches on (the greyed previous picture kept); the
    // windows redraw.
    void SetDefaults();
    // Per cent: the first window's zoom when there are windows, else the stored value.
    int32_t GetScale() const;
    // Below 1 becomes 1; a new value goes to every window as the scale 100 / value.
    void SetScale(int32_t Value);
    int32_t GetGrid() const { return FGrid; }
    int32_t GetSnap() const { return FSnap; }
    void SetGrid(int32_t Value);
    void SetSnap(int32_t Value);
    // The stored steps in drawing units; writing them refreshes no window.
    int32_t GetGrid_cm() const { return FGrid; }
    void SetGrid_cm(int32_t Value) { FGrid = Value; }
    int32_t GetSnap_cm() const { return FSnap; }
    void SetSnap_cm(int32_t Value) { FSnap = Value; }
    bool GetShowGrid() const { return FShowGrid; }
    void SetShowGrid(bool Value);
    bool GetHRulerVisible() const { return FHRulerVisible; }
    void SetHRulerVisible(bool Value);
    bool GetVRulerVisible() const { return FVRulerVisible; }
    void SetVRulerVisible(bool Value);
    bool GetGrayPrevPicture() const { return FGrayPrevPicture; }
    void SetGrayPrevPicture(bool Value);
    bool GetSynchroPrevPicture() const { return FSynchroPrevPicture; }
    void SetSynchroPrevPicture(bool Value);
    // Stored without refreshing the windows.
    bool SnapOn = true;
    bool ShowCords = true;

    // The windows that use the configuration (not owned); they join and leave through
    // TDrawWnd::SetDrawConfig.
    std::vector<TDrawWnd*> Windows;

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    void WindowsChanged();
    bool SetSwitch(bool& Field, bool Value);
    int32_t FScale = 100;
    int32_t FGrid = 10;
    int32_t FSnap = 5;
    bool FShowGrid = true;
    bool FHRulerVisible = true;
    bool FVRulerVisible = true;
    bool FGrayPrevPicture = false;
    bool FSynchroPrevPicture = true;
};

// Publishes the configuration's properties for the settings record that binds them (start-up).
void RegisterDrawWndConfigProperties();

// The direction from point 1 to point 2 in radians, 0 to below 2 pi, growing clockwise on the
// screen (y down); a vertical or empty segment gives pi/2 downwards, else 3 pi/2.
long double LineAngle(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
// A value in picture units (0 mm, 1 cm, 2 m, 3 inch, 4 foot of 30.4 cm) in centimetres; the
// empty real stays empty.
long double PictureUnitsToCm(uint8_t Unit, double Value);
// "Новый слой" followed by the first number no layer's name takes (Latin letters compared
// without case).
std::string NewLayerName(const std::vector<TLayer*>& Layers);
