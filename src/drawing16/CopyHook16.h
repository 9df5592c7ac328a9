#pragma once
// The program-wide copy hook: a copy wizard installs it while it copies a selection, so that each
// copy an installation object makes of itself can be finished from its source.
#include <functional>

class TGraphObject16;

using TCopyHook16 = std::function<void(TGraphObject16& source, TGraphObject16& copy)>;
extern TCopyHook16 CopyHook;

// Calls the hook with the source and its copy when a hook is installed and a copy was made.
void RunCopyHook(TGraphObject16& source, TGraphObject16* copy);
