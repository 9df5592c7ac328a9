#include "controls/CommandMessages.h"

#include "platform/gui/Controls.h"
#include "platform/gui/Edits.h"
#include "platform/gui/Forms.h"

intptr_t SendCommandToFocused(uint32_t Command)
{
    TWinControl* c = Screen ? Screen->ActiveControl() : nullptr;
    return c ? SendMessage(c, Command, 0, 0) : 0;
}

bool HandleEditCommand(TCustomEdit* Edit, uint32_t Command)
{
    switch (Command) {
    case CMD_COPY: Edit->CopyToClipboard(); return true;
    case CMD_CUT: Edit->CutToClipboard(); return true;
    case CMD_PASTE: Edit->PasteFromClipboard(); return true;
    case CMD_DELETE: Edit->ClearSelection(); return true;
    case CMD_UNDO: Edit->Undo(); return true;
    case CMD_SELECTALL: Edit->SelectAll(); return true;
    default: return false;
    }
}
