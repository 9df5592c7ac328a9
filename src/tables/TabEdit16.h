#pragma once
// The in-place editor of the older tables, as far as the shared pop-up menus ask it: its
// selection and whether it can undo. The table windows complete it.
#include "platform/gui/Edits.h"

class TTabEdit16 : public TEdit {
public:
    using TEdit::TEdit;
    // The selection's start and end (no selection when they are equal).
    virtual void GetSelection(int& Start, int& End) { Perform(EM_GETSEL, reinterpret_cast<intptr_t>(&Start), reinterpret_cast<intptr_t>(&End)); }
    // True when the editor's own undo flag is set or its table can undo.
    virtual bool CanUndo() { return TEdit::CanUndo(); }
};
