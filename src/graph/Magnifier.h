#pragma once
// The loupe: a floating window that shows the surroundings of the mouse cursor of a drawing window
// at a larger scale. One exists at a time; Tab moves the tool work between it and its source.
#include <cstdint>

#include "controls/dxBarForm.h"
#include "platform/gui/Graphics.h"

class TDrawWnd;
class TVectPicture;

class TF_Magnifier : public TdxBar_Form {
public:
    explicit TF_Magnifier(TComponent* AOwner);
    ~TF_Magnifier() override;
    TDrawWnd* DrawWnd = nullptr;
    // The window the loupe follows (nil: none), and whether the user works in the loupe.
    TDrawWnd* SourceWindow = nullptr;
    bool InUse = false;
    bool FirstActivation = true;
    // The zoom the loupe shows, per cent (the drawing settings' default loupe scale).
    int32_t ZoomPercent = 200;
    // The mouse moved in a drawing window: the loupe shows its picture (hidden without one) and,
    // unless in use, centres on the point.
    void Follow(TDrawWnd* Source, TPoint P);
    // Tab in a drawing window: from the source into the loupe or back; false when the window is
    // neither.
    bool SwitchFrom(TDrawWnd* Window);
    // A drawing window is going.
    void ForgetWindow(TDrawWnd* Window);

protected:
    void Activate() override;
    void Deactivate() override;
};

// The one loupe (nil when closed).
extern TF_Magnifier* Magnifier;
// Closes the loupe when it is open; otherwise opens it over the main window, the active drawing
// window keeping the focus.
void ToggleMagnifier();
