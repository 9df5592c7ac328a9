#pragma once
// Latin transliteration of Cyrillic texts, for exports that cannot carry Cyrillic letters.
#include <string>
#include <string_view>

// The Latin text of a Cyrillic letter (lower-case letters give lower-case text); any
// other character comes back as itself, in UTF-8.
std::string TransliterateChar(char32_t Char);
// Every character of a UTF-8 text through TransliterateChar.
std::string TransliterateText(std::string_view Text);
