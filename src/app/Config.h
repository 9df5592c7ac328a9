#pragma once
// The program's working parameters. Only the drawing editor's colours are kept here yet.
#include "platform/gui/Graphics.h"

class TConfig {
public:
    // Selected, highlighted (under the pointer) and selected-and-highlighted objects.
    TColor SelectionColor = clGreen;
    TColor HighlightColor = clLime;
    TColor SelHighlightColor = clAqua;
};

// The parameters in effect.
TConfig& Config();
