#pragma once
// Ordering of texts that hold item numbers (room and building item numbers such as "12",
// "-1.05" or "O3").
#include <string>

// -1, 0 or 1 by the numbers in the texts: the longest run of digits of the trimmed, upper-cased
// text; a leading "-" makes it count below every other number (a lower level, in reverse), a
// leading "0" or "O" below the plain numbers (the ground level); a text without digits counts
// as the empty integer. Equal numbers: with ByLength the longer text is greater; then the
// texts compare under the user's locale.
int CompareItemNumbers(const std::string& Text1, const std::string& Text2, bool ByLength);
