#pragma once
// The program's command messages: menus and the main window send them to the window that has
// the keyboard focus, which handles the ones it supports (both parameters 0).
#include <cstdint>

enum : uint32_t {
    CMD_COPY = 4040, CMD_CUT = 4041, CMD_PASTE = 4042, CMD_DELETE = 4043, CMD_UNDO = 4045, CMD_INSERTROW = 4046,
    CMD_DELETEROW = 4047, CMD_FIND = 4048, CMD_REPLACE = 4049, CMD_FINDNEXT = 4059, CMD_GROUP = 4061,
    CMD_UNGROUP = 4062, CMD_SELECTALL = 4063, CMD_VARIABLES = 4064, CMD_MIRROR1 = 4065, CMD_MIRROR2 = 4066,
    CMD_FORMAT = 4081, CMD_SORT = 4082, CMD_ZOOMIN = 4083, CMD_ZOOMOUT = 4084, CMD_EXPORT = 4092
};

class TControl;
class TCustomEdit;

// Sends the command to the control that has the keyboard focus; its answer (0 when none has it).
intptr_t SendCommandToFocused(uint32_t Command);
// The edit commands (copy, cut, paste, delete, undo, select all) carried out on an edit; true
// when the message was one of them.
bool HandleEditCommand(TCustomEdit* Edit, uint32_t Command);
