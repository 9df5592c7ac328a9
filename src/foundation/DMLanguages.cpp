/*
 * Answers questions about a fixed table in which a language's position is its index. Two searches
 * go from name or code to index, and LanguageAt goes from index to row for the other two methods.
 * A miss raises nothing: a search answers EmptyInt, and an unusable index gives the default code
 * page or an empty name.
 */
#include "foundation/DMLanguages.h"

#include <iterator>

#include "foundation/EmptyValues.h"
#include "platform/rtl/SysUtils.h"

namespace {

struct TLanguage {
    const char* Code;
    const char* Name;
    int32_t CodePage;
};

// By language index.
constexpr TLanguage kLanguages[] = {
    {"POL", "POLISH", 1250},           {"ENG", "ENGLISH", 1252},         {"RUS", "RUSSIAN", 1251},
    {"CZE", "CZECH", 1250},            {"GER", "GERMAN", 1252},          {"BUL", "BULGARIAN", 1251},
    {"ROM", "ROMANIAN", 1250},         {"SER", "SERBIAN", 1251},         {"UKR", "UKRAINIAN", 1251},
    {"HUN", "HUNGARIAN", 1250},        {"LTU", "LITHUANIAN", 1251},      {"BIA", "BELARUSSIAN", 1251},
    {"KZ", "KAZAKH", 1251},            {"LITRUS", "LITHUANIAN_RUS", 1251}, {"LATRUS", "LATVIAN_RUS", 1251},
    {"ESTRUS", "ESTONIAN_RUS", 1251},  {"LITENG", "LITHUANIAN_ENG", 1252}, {"LATENG", "LATVIAN_ENG", 1252},
    {"ESTENG", "ESTONIAN_ENG", 1252},  {"CHI", "CHINESE", 936},       {"CRO", "CROATIAN", 1250},
    {"SLO", "SLOVENIAN", 1250},
};

constexpr int32_t kProgramCodePage = 1251;

const TLanguage* LanguageAt(int32_t Index)
{
    // Turns away negative and too large indexes before the array is touched.
    if (Index < 0 || Index >= static_cast<int32_t>(std::size(kLanguages))) return nullptr;
    return &kLanguages[Index];
}

}  // namespace

int32_t TDM_Languages::GetCodePage(int32_t LanguageIndex)
{
    const TLanguage* l = LanguageAt(LanguageIndex);
    return l ? l->CodePage : kProgramCodePage;
}

int32_t TDM_Languages::FindLanguageByName(const std::string& Name)
{
    // " polish " becomes "POLISH" and gives 0; the table's names must stay in upper case to be
    // found.
    const std::string key = AnsiUpperCase(Trim(Name));
    for (int32_t i = 0; i < static_cast<int32_t>(std::size(kLanguages)); ++i)
        if (key == kLanguages[i].Name) return i;
    return EmptyInt;
}

std::string TDM_Languages::LanguageName(int32_t LanguageIndex)
{
    const TLanguage* l = LanguageAt(LanguageIndex);
    return l ? l->Name : std::string();
}

int32_t TDM_Languages::FindLanguageByCode(const std::string& Code)
{
    // An exact match: "RUS" gives 2, "rus" gives EmptyInt.
    for (int32_t i = 0; i < static_cast<int32_t>(std::size(kLanguages)); ++i)
        if (Code == kLanguages[i].Code) return i;
    return EmptyInt;
}
