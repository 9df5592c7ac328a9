#pragma once
// The older table window, as far as the scrolling windows rely on it; the table subsystem
// completes it.
#include "controls/Basic16.h"

class TTab16 : public TFontWindow16 {
public:
    using TFontWindow16::TFontWindow16;

    // On while the scroller follows a dragged vertical thumb.
    bool ThumbTracking = false;
};
