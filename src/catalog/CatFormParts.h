#pragma once
// Making the named parts of the catalog windows.
#include <string>

#include "platform/gui/Controls.h"
#include "platform/gui/StdCtrls.h"

// A component of the form under its name, placed in Parent when one is given.
template <class T>
T* CatFormMake(TComponent* Owner, const char* Name, TWinControl* Parent)
{
    auto* c = new T(Owner);
    c->SetName(Name);
    if (Parent) c->SetParent(Parent);
    return c;
}

inline TLabel* CatFormLabel(TComponent* Owner, const char* Name, TWinControl* Parent, const std::string& Caption)
{
    auto* l = CatFormMake<TLabel>(Owner, Name, Parent);
    l->SetCaption(Caption);
    return l;
}
