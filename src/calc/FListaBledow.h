#pragma once
// The error list form: an MDI child of the main window holding one error list window.
#include "platform/gui/Forms.h"

class TErrList16;

// Posted to the owner when the form becomes active: the form's tag and the form.
constexpr uint32_t ErrListFormActivatedMsg = 1138;
constexpr int ErrListFormTag = 1006;

class TFListaBledow : public TForm {
public:
    // mdiChild is off while no main window is there to hold it.
    TFListaBledow(TComponent* AOwner, bool mdiChild);

    TErrList16* EL_ListaBledow = nullptr;

protected:
    void Activate() override;
    void DoClose(TCloseAction& Action) override;
};
