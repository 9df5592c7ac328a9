#pragma once
// The zoom pull-down: fifteen buttons dropped from a tool button that set the scale of one
// drawing window, zoom it or start a zoom tool. One is shown at a time.
#include <array>
#include <cstdint>

#include "tables/Pulldbtn16.h"

class TDrawWnd16;

class TFZoomPullDown : public TPullDownForm16 {
public:
    TFZoomPullDown(TComponent* AOwner, TControl* Button);

    TDrawWnd16* DrawWnd = nullptr;
    // MouseDownSBtn1 ... MouseDownSBtn15 in the order shown, top to bottom (tags 0 to 14).
    std::array<TMouseDownSBtn16*, 15> Buttons{};

    void FormCreate();
    void FormKeyDown(TObject* Sender, uint16_t& Key, TShiftState Shift);
    void MouseDownSBtn1Click(TObject* Sender);

protected:
    void PaintWindow(TCanvas& Canvas) override;
    // Closing hides the pull-down; it is freed when the next one is shown.
    void DoClose(TCloseAction& Action) override;
};

// The pull-down shown now, if any.
extern TFZoomPullDown* ZoomPullDown;

// Drops the zoom pull-down from the control for the window; nothing without a window.
void ShowZoomPullDown(TControl* Control, TDrawWnd16* Wnd);
// Frees the pull-down shown last (at the end of the run).
void FreeZoomPullDown();
