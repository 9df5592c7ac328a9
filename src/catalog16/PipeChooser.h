#pragma once
// The pipe choice of the older catalogs runs in the pipes catalog, which sits above them: the
// start-up installs it.
#include <functional>
#include <string>

// Answers the chosen pipe series for the current text, empty when none was chosen.
using TPipeChooser = std::function<std::string(const std::string& CurrentText)>;
// Puts the chooser in place (nullptr: none, no pipe is chosen).
void SetPipeChooser(TPipeChooser Chooser);
