#pragma once
// The undo list of a picture. Its editing steps come with the drawing window; the picture
// already tells it of objects destroyed outside the window's commands.
class TGraphObject16;

class TDrawUndo {
public:
    virtual ~TDrawUndo() = default;
    virtual bool CanUndo() const { return false; }
    // The held undo item drops its reference to an object being destroyed.
    virtual void Forget(TGraphObject16* obj) = 0;
};
