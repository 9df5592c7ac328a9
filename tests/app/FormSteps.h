#pragma once
// Drives a modal form the way a user would, one step at a time: each step acts on the shown form
// of type T on its own timer tick, so that what a step set off (a click on OK, a key) is answered
// before the next step runs.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/TestUtil.h"
#include "platform/gui/Edits.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Forms.h"
#include "platform/gui/InputEvents.h"
#include "platform/gui/Popups.h"
#include "platform/gui/RadioButton.h"
#include "platform/rtl/Utf8.h"

template <class T>
using TFormStep = std::function<void(T&)>;

// How long the steps wait for their form before they give up on it.
constexpr int FormStepsPatienceMs = 30000;

// Puts away what a failed step left open: pull-down panels are closed, modal forms cancelled.
inline void PutAwayOpenForms()
{
    for (int i = Screen->FormCount() - 1; i >= 0; --i) {
        TCustomForm* f = Screen->Forms(i);
        if (!f->GetVisible()) continue;
        if (f->FormState() & fsModal) f->SetModalResult(mrCancel);
        else if (IsNoActivatePopup(f)) f->Close();
    }
}

// Runs act (which shows the form modally). A form still open after the last step gets finish;
// stepsRun (when given) then counts it as one more step. When no step could run for a long time
// (the form never became the active one, or stayed open after finish), the test fails and the
// open forms are put away, so that a test never waits for ever.
template <class T>
void RunFormSteps(const std::vector<TFormStep<T>>& steps, const TFormStep<T>& finish, const std::function<void()>& act,
                  int* stepsRun = nullptr)
{
    size_t next = 0;
    int idleMs = 0;
    bool gaveUp = false;
    TTimer timer(nullptr);
    timer.SetInterval(10);
    timer.OnTimer = [&](TObject*) {
        auto* form = dynamic_cast<T*>(Screen->ActiveForm());
        if (form && next <= steps.size()) {
            idleMs = 0;
            if (next < steps.size()) {
                steps[next++](*form);
            } else {
                ++next;
                finish(*form);
            }
            return;
        }
        if ((idleMs += timer.GetInterval()) < FormStepsPatienceMs) return;
        idleMs = 0;
        if (!gaveUp) ADD_FAILURE() << "the form's steps gave up: a form or a panel was left open";
        gaveUp = true;
        PutAwayOpenForms();
    };
    act();
    if (stepsRun) *stepsRun = static_cast<int>(next);
}

// A click in the middle of a control; a radio button or a check box is clicked on its mark (the
// toolkit takes a click on either only over its mark and caption, which a short caption in a wide
// box leaves far from the middle).
inline void ClickControl(TWinControl* control)
{
    Pause(5);
    const bool onMark = dynamic_cast<TRadioButton*>(control) || dynamic_cast<TCheckBox*>(control);
    const TPoint p{onMark ? 6 : control->GetWidth() / 2, control->GetHeight() / 2};
    SendMouseEvent(control, WM_LBUTTONDOWN, p, ssLeft);
    SendMouseEvent(control, WM_LBUTTONUP, p);
}

// Types the text over what the edit holds.
inline void TypeOver(TCustomEdit* edit, const std::string& text)
{
    edit->SetFocus();
    edit->SelectAll();
    KeyboardKeyDown(edit, VK_DELETE, 0);
    for (char32_t c : Utf8Decode(text)) KeyboardChar(edit, c);
}
