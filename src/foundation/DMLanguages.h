#pragma once
// The languages of the program's files: each language's code, name and ANSI code page. The
// least the language-aware streams ask; the application shell adds its look-ups later.
#include <cstdint>
#include <string>

class TDM_Languages {
public:
    // The code page of the language at the index: 1251 for the empty index (or an unknown one).
    static int32_t GetCodePage(int32_t LanguageIndex);
    // The index of the language whose name equals the text trimmed and upper-cased; the empty
    // integer when none.
    static int32_t FindLanguageByName(const std::string& Name);
    // The language's name ("POLISH"); empty for the empty index or an unknown one.
    static std::string LanguageName(int32_t LanguageIndex);
    // The id (index) of the language with the code ("RUS"); the empty integer when none.
    static int32_t FindLanguageByCode(const std::string& Code);
};
