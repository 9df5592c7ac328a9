#pragma once
// Pull-down panels (lists and pickers) driven as a user drives them: the click on a cell editor's
// button that opens one, the visible panel a control holds and a real click on one of its buttons.
#include <cstdint>

#include "platform/gui/Buttons.h"
#include "platform/gui/Controls.h"
#include "platform/gui/InputEvents.h"

// The visible panel of type T among the owner's components (the newest when several are).
template <class T>
T* VisiblePanel(const TComponent* owner)
{
    T* found = nullptr;
    if (!owner) return found;
    for (int i = 0; i < owner->ComponentCount(); ++i)
        if (auto* f = dynamic_cast<T*>(owner->Components(i)); f && f->GetVisible()) found = f;
    return found;
}

// A click on the pull-down button at the right end of a cell's editor.
inline void ClickEditorButton(TWinControl* editor)
{
    const TPoint p{editor->ClientWidth() - 2, editor->ClientHeight() / 2};
    SendMouseEvent(editor, WM_LBUTTONDOWN, p, ssLeft);
    SendMouseEvent(editor, WM_LBUTTONUP, p);
}

// Presses and releases the left button over the panel's button, as the panel receives it.
inline void ClickPanelButton(TWinControl* panel, const TControl* button)
{
    const TPoint p{button->GetLeft() + 4, button->GetTop() + button->GetHeight() / 2};
    MouseInput(panel, WM_LBUTTONDOWN, p, ssLeft);
    MouseInput(panel, WM_LBUTTONUP, p, 0);
}

// Clicks the panel's button of that tag (a list's line number or a picker's tag); false when the
// panel has none.
inline bool ClickPanelTag(TWinControl* panel, intptr_t tag)
{
    if (!panel) return false;
    for (int i = 0; i < panel->ComponentCount(); ++i) {
        auto* button = dynamic_cast<TSpeedButton*>(panel->Components(i));
        if (!button || button->Tag != tag) continue;
        ClickPanelButton(panel, button);
        return true;
    }
    return false;
}
