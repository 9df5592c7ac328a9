#pragma once
// Symbol codes of the older generation: numbers written in base 36 with the digits 0-9
// and A-Z (lower case read as upper case).
#include <cstddef>
#include <cstdint>
#include <string>

// Reads at most five places from the end, skipping blanks. Answers 0 on success; the
// 1-based position of a character that is no digit or letter; a negative number when a
// sixth place is met. A blank text answers 0 with the empty integer.
int SymbolToInt16(const std::string& text, int32_t& value);
// The first n characters; a failure shows message 50524 or 50525 with the text.
int ParseSymbolPrefix16(const std::string& text, int n, int32_t& value);
// As ParseSymbolPrefix16, and a value of 36^3 or more shows message 50526 and answers 3.
// The code is 0xFFFF when the text is blank or refused.
int ParseSymbol3_16(const std::string& text, int n, uint16_t& code);

// Leading zeros left out, at most width digits, padded with blanks on the right; width 0
// means 5 and a trimmed result. A negative value gives the symbol of its magnitude; the empty
// integer and a magnitude of MaxInt give blanks.
std::string IntToSymbol16(int32_t value, int width);
// The same for a 16-bit code; 0xFFFF gives blanks.
std::string WordToSymbol16(uint16_t code, int width);

// The longest run of digits in the text, the first of equally long runs; false when none.
bool LongestDigitRun(const std::string& text, size_t& start, size_t& length);
// The next symbol of a series (see the routine). A blank text is answered unchanged, false.
bool IncSymbolNumber(const std::string& text, std::string& result, int step);
