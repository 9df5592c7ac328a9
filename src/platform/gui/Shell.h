#pragma once
// Opening links with the desktop's handler for their scheme. A link is handed over as one
// URL, never as a command line, so no text of the program can change what runs.
#include <functional>
#include <string>

// Answers false when no handler took the link (or no GUI application is running).
bool ShellOpenUrl(const std::string& Url);

// The "file:" URL of a local file, the path made absolute and its characters encoded.
std::string LocalFileUrl(const std::string& Path);

// Replaces the opener, so that tests see the link instead of starting a browser;
// an empty opener restores the desktop's.
using TUrlOpener = std::function<bool(const std::string& Url)>;
void SetUrlOpener(TUrlOpener Opener);
