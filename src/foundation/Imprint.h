#pragma once
// The imprint at the foot of a print job's first page.
#include <string>

// The program's title and its legal line, set by the start-up with the message titles.
extern std::string ImprintTexts[2];
// The two texts and the maker's address (message 1002), joined by single blanks.
std::string ImprintLine();
