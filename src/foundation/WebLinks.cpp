#include "foundation/WebLinks.h"

#include <array>
#include <utility>

#include "platform/gui/Shell.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Utf8.h"

namespace {

// The outside services; only their paths and query keys are fixed.
constexpr const char* kSearchAddress = "https://www.google.com/search?hl=pl&inlang=pl&q=";
constexpr const char* kCityMapAddress = "https://www.zumi.pl/namapie.html?qt=&loc=";
constexpr const char* kMapAddress = "https://www.google.com/maps?q=";

constexpr std::array<std::pair<char32_t, const char*>, 9> kPolishLetters = {{
    {U'ą', "%B1"}, {U'ć', "%E6"}, {U'ę', "%EA"}, {U'ł', "%B3"}, {U'ń', "%F1"},
    {U'ó', "%F3"}, {U'ś', "%B6"}, {U'ź', "%BC"}, {U'ż', "%BF"},
}};

std::string SeparatorsToPlus(std::string s)
{
    for (char& c : s)
        if (c == '-' || c == ' ' || c == '/') c = '+';
    return s;
}

}  // namespace

std::string EncodeSearchText(const std::string& Text, bool Quoted)
{
    if (Quoted) return "%22" + Text + "%22";
    return SeparatorsToPlus(Text);
}

std::string EncodeMapText(const std::string& Text)
{
    const std::string lower = AnsiLowerCase(Trim(Text));
    std::string out;
    out.reserve(lower.size());
    for (size_t pos = 0; pos < lower.size();) {
        const size_t start = pos;
        const char32_t c = Utf8Next(lower, pos);
        const char* code = nullptr;
        for (const auto& [letter, percent] : kPolishLetters)
            if (letter == c) code = percent;
        if (code)
            out += code;
        else
            out.append(lower, start, pos - start);
    }
    return SeparatorsToPlus(std::move(out));
}

void OpenWebSearch(const std::string& Text, bool Quoted)
{
    ShellOpenUrl(kSearchAddress + EncodeSearchText(Text, Quoted));
}

void OpenCityMap(const std::string& Town, const std::string& Street)
{
    ShellOpenUrl(kCityMapAddress + EncodeMapText(Town) + "%2C+" + EncodeMapText(Street) +
                 "&Submit=Szukaj&cId=&sId=&x=0&y=0");
}

void OpenMap(const std::string& Town, const std::string& Street)
{
    ShellOpenUrl(kMapAddress + EncodeSearchText(Town + " " + Street, false));
}

void CallBySkype(const std::string& Number)
{
    ShellOpenUrl("skype:" + Number + "?call");
}
