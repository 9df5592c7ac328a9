#pragma once
// Forms built in code place their controls through this.

class TWinControl;

// A control of a form: named, on Parent, at the bounds.
template <class C>
C* NewItemFormControl(TWinControl* Parent, const char* Name, int Left, int Top, int Width, int Height)
{
    auto* c = new C(Parent);
    c->SetName(Name);
    c->SetParent(Parent);
    c->SetBounds(Left, Top, Width, Height);
    return c;
}
