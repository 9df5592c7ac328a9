#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "foundation/MessageTexts.h"
#include "platform/rtl/StrTables.h"

TEST(MessageTexts, LevelOfEachClass)
{
    const struct {
        int32_t code;
        uint8_t level;
    } cases[] = {
        {741, mlOther},
        {MessageCode(1, 2606), mlProgram},
        {MessageCode(2, 100), mlProgramHelp},
        {MessageCode(3, 2612), mlProgramError},
        {MessageCode(4, 100), mlHelp},
        {MessageCode(5, 100), mlWarning},
        {MessageCode(6, 100), mlError},
        {MessageCode(7, 100), mlFatalError},
        {MessageCode(8, 100), mlProgramWarning},
        {0x90000, mlOther},
        {0x90000 + 2612, mlOther},
        {0x7FFF0000, mlOther},
        {static_cast<int32_t>(0x80030000u), mlOther},
    };
    for (const auto& c : cases) EXPECT_EQ(MessageLevelOfCode(c.code), c.level) << std::hex << c.code;
}

TEST(MessageTexts, CodeSelectsTextByLowBits)
{
    EXPECT_EQ(LoadMessage(0x102E5), LoadMessage(741));
    EXPECT_EQ(LoadMessage(741), "{Firm} {Program}");
    EXPECT_EQ(LoadMessage(MessageCode(3, 2654)), "Деление на нуль");
    EXPECT_EQ(LoadMessage(MessageCode(6, 3099)), "");  // not in the tables
    EXPECT_EQ(MessageNumber(MessageCode(3, 2612)), 2612);
}

TEST(MessageTexts, NamesAndLineBreaksAreSubstituted)
{
    const std::vector<std::string> names = {"{Firm}", LoadMessage(700), "{Program}", LoadMessage(720)};
    EXPECT_EQ(LoadMessageWithNames(745, names), "Talden H.V. - Ошибка");
    EXPECT_EQ(LoadMessageWithNames(748, names) + " " + LoadMessage(721), "Talden H.V. 3.8");

    const struct {
        const char* label;
        std::string text;
        std::vector<std::string> pairs;
        std::string expected;
    } cases[] = {
        {"other letter case", "{FIRM} and {firm}", {"{Firm}", "T"}, "T and T"},
        {"pairs in order", "{Program}", {"{Program}", "{Firm}", "{Firm}", "X"}, "X"},
        {"empty placeholder skipped", "a{}b", {"", "Z", "{}", "-"}, "a-b"},
        {"odd value left out", "{Firm}", {"{Firm}"}, "{Firm}"},
        {"enter without pairs", "one{ENTER}two{enter}", {}, "one\ntwo\n"},
        {"program name", "{ProgramName} {Program}", {"{ProgramName}", "Hv", "{Program}", "H.V."}, "Hv H.V."},
        {"Cyrillic value", "{Firm}", {"{Firm}", "Тальден"}, "Тальден"},
    };
    for (const auto& c : cases) EXPECT_EQ(ReplaceMessageNames(c.text, c.pairs), c.expected) << c.label;
    EXPECT_EQ(LoadMessageEnter(2954).find("{ENTER}"), std::string::npos);
}

TEST(MessageTexts, FormattedTextsTakeTheirArguments)
{
    EXPECT_EQ(FmtLoadStr(2516, {"TObjectCollection"}), "Попытка вставки NIL pointer в TObjectCollection");
    EXPECT_EQ(FmtLoadStr(MessageCode(3, 2625), {1.5, 0.0, 1.0}), "Введенное значение 1.5 не входит в диапазон 0 .. 1.");
}

// Every table file beside the program agrees with the others on each number it holds.
TEST(MessageTexts, NoNumberHasTwoTexts)
{
    namespace fs = std::filesystem;
    std::map<unsigned long, std::pair<std::string, std::string>> seen;  // number -> text, file
    size_t files = 0;
    for (const auto& e : fs::directory_iterator(StringTablesFolder())) {
        if (e.path().extension() != ".txt") continue;
        ++files;
        std::ifstream in(e.path());
        std::string line;
        while (std::getline(in, line)) {
            const size_t tab = line.find('\t');
            if (tab == std::string::npos || tab == 0 || line.find_first_not_of("0123456789") != tab) continue;
            const unsigned long n = std::stoul(line.substr(0, tab));
            const std::string text = line.substr(tab + 1);
            const auto [it, fresh] = seen.emplace(n, std::make_pair(text, e.path().filename().string()));
            if (!fresh) {
                EXPECT_EQ(it->second.first, text)
                    << "text " << n << " in " << it->second.second << " and " << e.path().filename();
            }
        }
    }
    EXPECT_GE(files, 2u);
    EXPECT_TRUE(seen.count(2923));
}
