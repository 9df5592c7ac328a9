/*
 * Turns message codes into levels and into texts with their placeholders filled in; both loaders
 * with replacements go through ReplaceMessageNames, even with no pairs.
 */
#include "foundation/MessageTexts.h"

#include "platform/rtl/StrTables.h"
#include "platform/rtl/SysUtils.h"

uint8_t MessageLevelOfCode(int32_t Code)
{
    const uint32_t c = static_cast<uint32_t>(Code);
    // A negative code becomes a large unsigned value and ends here too.
    if (c >= 0x90000) return mlOther;
    // Indexed by class, whose order differs from the level numbers: 0x30005 has class 3 and gives
    // mlProgramError, which is 4.
    static const uint8_t levels[9] = {mlOther, mlProgram, mlProgramHelp, mlProgramError, mlHelp,
                                      mlWarning, mlError, mlFatalError, mlProgramWarning};
    return levels[c >> 16];
}

std::string ReplaceMessageNames(std::string Text, const std::vector<std::string>& Pairs)
{
    for (size_t i = 0; i + 1 < Pairs.size(); i += 2)
        if (!Pairs[i].empty()) Text = StringReplace(Text, Pairs[i], Pairs[i + 1], rfReplaceAll | rfIgnoreCase);
    return StringReplace(Text, "{ENTER}", "\n", rfReplaceAll | rfIgnoreCase);
}

std::string LoadMessage(int32_t Code)
{
    return LoadStr(static_cast<uint32_t>(Code));
}

std::string LoadMessageWithNames(int32_t Code, const std::vector<std::string>& Texts)
{
    return ReplaceMessageNames(LoadMessage(Code), Texts);
}

std::string LoadMessageEnter(int32_t Code)
{
    return LoadMessageWithNames(Code, {});
}
