#include "foundation/Translit.h"

#include <array>
#include <utility>

#include "platform/rtl/Utf8.h"

namespace {

// Upper-case letters first, then lower-case, searched in order.
constexpr std::array<std::pair<char32_t, const char*>, 66> kTranslit = {{
    {U'А', "A"},  {U'Б', "B"},  {U'В', "V"},  {U'Г', "G"},    {U'Д', "D"},  {U'Е', "E"},
    {U'Ё', "E"},  {U'Ж', "Zh"}, {U'З', "Z"},  {U'И', "I"},    {U'Й', "I"},  {U'К', "K"},
    {U'Л', "L"},  {U'М', "M"},  {U'Н', "N"},  {U'О', "O"},    {U'П', "P"},  {U'Р', "R"},
    {U'С', "S"},  {U'Т', "T"},  {U'У', "U"},  {U'Ф', "F"},    {U'Х', "Kh"}, {U'Ц', "Ts"},
    {U'Ч', "Ch"}, {U'Ш', "Sh"}, {U'Щ', "Shch"}, {U'Ъ', "-"},  {U'Ы', "Y"},  {U'Ь', "-"},
    {U'Э', "E"},  {U'Ю', "Iu"}, {U'Я', "Ia"},
    {U'а', "a"},  {U'б', "b"},  {U'в', "v"},  {U'г', "g"},    {U'д', "d"},  {U'е', "e"},
    {U'ё', "e"},  {U'ж', "zh"}, {U'з', "z"},  {U'и', "i"},    {U'й', "i"},  {U'к', "k"},
    {U'л', "l"},  {U'м', "m"},  {U'н', "n"},  {U'о', "o"},    {U'п', "p"},  {U'р', "r"},
    {U'с', "s"},  {U'т', "t"},  {U'у', "u"},  {U'ф', "f"},    {U'х', "kh"}, {U'ц', "ts"},
    {U'ч', "ch"}, {U'ш', "sh"}, {U'щ', "shch"}, {U'ъ', "-"},  {U'ы', "y"},  {U'ь', "-"},
    {U'э', "e"},  {U'ю', "iu"}, {U'я', "ia"},
}};

}  // namespace

std::string TransliterateChar(char32_t Char)
{
    for (const auto& [letter, text] : kTranslit)
        if (letter == Char) return text;
    std::string s;
    Utf8Append(s, Char);
    return s;
}

std::string TransliterateText(std::string_view Text)
{
    std::string out;
    out.reserve(Text.size());
    for (size_t pos = 0; pos < Text.size();) out += TransliterateChar(Utf8Next(Text, pos));
    return out;
}
