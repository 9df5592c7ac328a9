#pragma once
// The table window, as far as the scrolling windows rely on it; the table subsystem completes it.
#include "controls/Basic.h"

class TTab : public TFontWindow {
public:
    using TFontWindow::TFontWindow;

    // On while the scroller follows a dragged vertical thumb; the table repaints lighter then.
    bool ThumbTracking = false;
};
