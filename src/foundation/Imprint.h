#pragma once
// The imprint at the foot of a print job's first page.
#include <string>

// The program's title and its legal line, set by the start-up with the message titles.
extern std::string ImprintTexts[2];
// The maker's name and the program's title (the caption of its message boxes), set by the
// start-up; metafiles the program renders name one of them as their author.
extern std::string AppFirmText;
extern std::string AppTitleText;
// The two texts and the maker's address (message 1002), joined by single blanks.
std::string ImprintLine();
