#pragma once
// The program's help: its own HTML pages shown in a help window of the program, which needs no
// browser on the desktop. Links between the pages are followed in the window; other addresses
// go to the desktop's handler.
#include <functional>
#include <string>

// Shows the page (a local HTML file) in the help window, made on first use, and brings the window
// to the front; false when there is no such file.
bool ShowHelpPage(const std::string& Path);

// Replaces the help window, so that tests see the page asked for; an empty one restores it.
using THelpPageShower = std::function<bool(const std::string& Path)>;
void SetHelpPageShower(THelpPageShower Shower);

// The page the help window shows and its text as shown; empty while the window is not shown.
std::string ShownHelpPage();
std::string ShownHelpText();
// Follows a link of the page shown, as a click on it does.
void FollowHelpLink(const std::string& Href);
// Hides the help window.
void CloseHelpWindow();
