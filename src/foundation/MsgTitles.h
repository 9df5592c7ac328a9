#pragma once
// The titles of the message boxes and of the application, built from the message texts with
// the firm's and the program's names put in.
#include <string>

// The title used for the sibling program.
extern std::string SiblingProgramTitle;

// Run at start-up before any message can be shown.
void InitMessageTitles();

// The program's title: the firm's name, the program's name and its version.
std::string GetProgramTitle();
