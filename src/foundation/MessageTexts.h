#pragma once
// Message texts by number. A message code carries the text number in its low 16 bits and the
// message class above them; the class gives the level that error lists and check results show.
#include <cstdint>
#include <string>
#include <vector>

// Message levels, as the error-level look-up names them.
enum : uint8_t {
    mlOther = 0,
    mlProgram = 1,
    mlProgramHelp = 2,
    mlProgramWarning = 3,
    mlProgramError = 4,
    mlHelp = 5,
    mlWarning = 6,
    mlError = 7,
    mlFatalError = 8,
};

// Builds a message code from a class (0..8) and a text number.
constexpr int32_t MessageCode(int msgClass, int number) { return (msgClass << 16) | (number & 0xFFFF); }
// The number of the text that a code selects.
constexpr int MessageNumber(int32_t code) { return static_cast<int>(static_cast<uint32_t>(code) & 0xFFFF); }

uint8_t MessageLevelOfCode(int32_t Code);

// The text of a code (empty when the tables do not hold it).
std::string LoadMessage(int32_t Code);

// Replaces every occurrence of each placeholder (ignoring case) by its value; Pairs holds
// placeholder, value, placeholder, value ...; a pair with an empty placeholder is skipped.
// Then every "{ENTER}" becomes a line break.
std::string ReplaceMessageNames(std::string Text, const std::vector<std::string>& Pairs);

std::string LoadMessageWithNames(int32_t Code, const std::vector<std::string>& Texts);
std::string LoadMessageEnter(int32_t Code);
