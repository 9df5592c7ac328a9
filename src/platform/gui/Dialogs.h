#pragma once
// The operating system's message box and its flag and answer codes.
#include <cstdint>
#include <functional>
#include <string>

// Buttons (bits 0..3) and icons (bits 4..7) of a message box.
enum : uint32_t {
    MB_OK = 0x0, MB_OKCANCEL = 0x1, MB_ABORTRETRYIGNORE = 0x2, MB_YESNOCANCEL = 0x3, MB_YESNO = 0x4,
    MB_RETRYCANCEL = 0x5, MB_ICONHAND = 0x10, MB_ICONERROR = 0x10, MB_ICONSTOP = 0x10, MB_ICONQUESTION = 0x20,
    MB_ICONEXCLAMATION = 0x30, MB_ICONWARNING = 0x30, MB_ICONASTERISK = 0x40, MB_ICONINFORMATION = 0x40,
    MB_USERICON = 0x80, MB_DEFBUTTON2 = 0x100, MB_DEFBUTTON3 = 0x200, MB_TASKMODAL = 0x2000,
    MB_TOPMOST = 0x40000
};
// Answers.
enum : int { IDOK = 1, IDCANCEL = 2, IDABORT = 3, IDRETRY = 4, IDIGNORE = 5, IDYES = 6, IDNO = 7 };

// Shows the system's modal message box and answers the button pressed (IDCANCEL when closed).
int MessageBox(const std::string& text, const std::string& caption, uint32_t flags);

// Replaces the system box, for unattended runs and tests (nullptr restores the system box).
using TSystemMessageBoxHandler = std::function<int(const std::string& text, const std::string& caption, uint32_t flags)>;
void SetSystemMessageBoxHandler(TSystemMessageBoxHandler handler);

// Rings the system's sound for a kind of message (MB_ICON... value, or 0xFFFFFFFF for a beep).
void MessageBeep(uint32_t type);
// The beeps sounded so far.
extern int32_t MessageBeeps;
