#pragma once
// The application's bar manager and the shared pop-up in which a window's system menu opens:
// the least that the base forms ask of the shell. Both stay nil until the shell creates them.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/gui/Types.h"
#include "platform/rtl/System.h"

class TCustomForm;
class TWinControl;

class TSystemMenuPopup : public TObject {
public:
    struct TItem {
        std::string Caption;
        std::string ShortCut;
        uint32_t Tag = 0; // the system command
        bool Checked = false;
        bool Enabled = true;
        bool BeginGroup = false;
    };
    std::vector<TItem> Items;
    // The window the chosen command goes to.
    TWinControl* Window = nullptr;

    int ItemLinkCount() const { return static_cast<int>(Items.size()); }
    // Opens at a screen point; the chosen item's command goes to Window as WM_SYSCOMMAND.
    virtual void PopupAt(TPoint p);
};

extern TObject* MainBarManager;
extern TSystemMenuPopup* SystemMenuPopup;

// Fills SystemMenuPopup from the window's system menu (minimize and maximize only with their
// border icons); records the window as the target of the commands.
void BuildSystemMenuPopup(TCustomForm* Form, TWinControl* WindowHandle);
