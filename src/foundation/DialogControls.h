#pragma once
// Placing the controls of the small dialogs: a control of the form on its parent, at its
// bounds, with its caption.
#include <string>

#include "platform/gui/Controls.h"

template <class T>
T* PutControl(TComponent* owner, TWinControl* parent, int x, int y, int w, int h, const std::string& caption = {})
{
    auto* c = new T(owner);
    c->SetBounds(x, y, w, h);
    if (!caption.empty()) c->SetCaption(caption);
    c->SetParent(parent);
    return c;
}
