#pragma once
// The program-wide progress window of the application shell, with the least that the progress
// object needs: the window itself comes with the shell's forms, and until one is open these
// calls do nothing.
#include <cstdint>

// Shows the text of the string as the window's message line.
void SetProgressMessage(int32_t stringId);
// Sets the window's gauge to the percent.
void SetProgress(double percent);
// Closes and frees the window.
void CloseProgress();
