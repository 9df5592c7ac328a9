#pragma once
// The item checks of the item forms as the errors module runs them: the item's list, the
// diagnosis window and the error-list pop-up that opens under an item form's error panel.
#include <cstdint>

#include "platform/gui/Forms.h"

class TErrList;

// Placed at the control on the screen (below it, or above it when there is no room below) and
// owned by it; frees itself when closed by Enter, Esc or leaving its list. Message boxes stay
// off while it lives.
class TF_ErrorListPullDown : public TForm {
public:
    explicit TF_ErrorListPullDown(TControl* Control);
    ~TF_ErrorListPullDown() override;

    // Shows the current item's entries (the errors module's ItemErrListData).
    TErrList* ErrList = nullptr;

protected:
    void KeyDown(uint16_t& Key, TShiftState Shift) override;
    void DoClose(TCloseAction& Action) override;
    void Activate() override;

private:
    bool FMessagesEnabled;
};

class TItemChecks;
// The errors module's side of the item forms' checks: the entries go to its item list (installed
// by the shell).
TItemChecks& ErrorsItemChecks();
