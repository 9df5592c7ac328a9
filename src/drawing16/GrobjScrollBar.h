#pragma once
// A scroll bar that shows one axis of a drawing window's scroll position and scrolls the
// window when the user moves it; the two update each other without echo.
#include <cstdint>

#include "platform/gui/ScrollBar.h"

class TDrawWnd16;

class TDrawWndScrollBar16 : public TScrollBar {
public:
    explicit TDrawWndScrollBar16(TComponent* AOwner);
    ~TDrawWndScrollBar16() override;

    TDrawWnd16* GetDrawWnd() const { return FDrawWnd; }
    void SetDrawWnd(TDrawWnd16* Value);
    // Set while the bar and the window update each other.
    bool Syncing = false;

    // Shows a scroll position of the window (pixels of its axis) on the bar.
    void SetScrollPos(int32_t pos);
    // The bar's small and large steps from the window's line step and page.
    void UpdateSteps();

protected:
    void Change() override;
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    // The window's scroll range, line step and page on the bar's axis.
    int32_t Range() const;
    int32_t LineStep() const;
    int32_t Page() const;
    TDrawWnd16* FDrawWnd = nullptr;
};
