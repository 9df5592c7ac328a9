#pragma once
// Bar buttons that show an action: the shell's menus and the plot previews' bars use them.
#include "platform/gui/ActnList.h"
#include "platform/gui/Bars.h"

// A bar button that takes its caption, key, hint, enabling and check from an action and runs it
// when clicked. Refresh brings its state up to date for the focused control.
class TActionBarButton : public TdxBarButton {
public:
    TActionBarButton(TComponent* Owner, TdxBarManager* Manager, TCustomAction* Action);
    void Refresh();
    TCustomAction* GetAction() const { return FAction; }

private:
    TCustomAction* FAction;
};

// Refreshes the action buttons among the links.
void RefreshActionButtons(TdxBarItemLinks* Links);
