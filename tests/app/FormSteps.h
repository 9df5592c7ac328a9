#pragma once
// Drives a modal form the way a user would, one step at a time: each step acts on the shown form
// of type T on its own timer tick, so that what a step set off (a click on OK, a key) is answered
// before the next step runs.
#include <functional>
#include <vector>

#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Forms.h"

template <class T>
using TFormStep = std::function<void(T&)>;

// Runs act (which shows the form modally). A form still open after the last step gets finish;
// stepsRun (when given) then counts it as one more step.
template <class T>
void RunFormSteps(const std::vector<TFormStep<T>>& steps, const TFormStep<T>& finish, const std::function<void()>& act,
                  int* stepsRun = nullptr)
{
    size_t next = 0;
    TTimer timer(nullptr);
    timer.SetInterval(10);
    timer.OnTimer = [&](TObject*) {
        auto* form = dynamic_cast<T*>(Screen->ActiveForm());
        if (!form) return;
        if (next < steps.size()) {
            steps[next++](*form);
        } else if (next == steps.size()) {
            ++next;
            finish(*form);
        }
    };
    act();
    if (stepsRun) *stepsRun = static_cast<int>(next);
}
