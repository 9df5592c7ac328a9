#pragma once
// The program's working parameters. Only what the drawing editor reads is kept here yet.
#include "platform/gui/Graphics.h"

class TConfig {
public:
    // Selected, highlighted (under the pointer) and selected-and-highlighted objects.
    TColor SelectionColor = clGreen;
    TColor HighlightColor = clLime;
    TColor SelHighlightColor = clAqua;
    // A rubber band selects what lies in it (else what it crosses).
    bool SelectInWindow = true;
    // Connection help: new and moved objects join what lies within the catch distance.
    bool GetConnectionHelp() const { return FConnectionHelp; }
    // Also gives the drawing engine its catch distance: 6 with the help on, 0 with it off.
    void SetConnectionHelp(bool on);
    // Every value back to its default, the engine's catch distance with them.
    void SetDefaults();

private:
    bool FConnectionHelp = true;
};

// The parameters in effect.
TConfig& Config();
