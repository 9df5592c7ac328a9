#pragma once
// Symbol-font character codes as Unicode, and the RTF escape of a UTF-16 value.
#include <cstdint>
#include <string>

// Codes below 32 come back unchanged. Raw gives the font chart's value; otherwise a few
// codes take the program's own replacements, which read better in an ordinary font.
uint16_t SymbolCharToUnicode(uint8_t Code, bool Raw);

// "\u" and the value as a signed 16-bit decimal, then "?" when WithFallback is set.
std::string RtfUnicodeEscape(uint16_t Value, bool WithFallback);

// The code page of the program's "ANSI" texts: the one its streams write.
int SystemAnsiCodePage();
