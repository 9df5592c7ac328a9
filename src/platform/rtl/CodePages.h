#pragma once
// Single-byte code pages. Text is UTF-8 inside the program; files written in the
// "ANSI" code page hold one byte per character.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

enum class TCodePage : uint16_t { Cp1250 = 1250, Cp1251 = 1251, Cp1252 = 1252, Iso8859_2 = 28592 };

// UTF-8 to the code page; a character the page cannot hold becomes '?'.
std::string Utf8ToCodePage(std::string_view utf8, TCodePage cp);
// Code page bytes to UTF-8. Bytes the page leaves undefined map to U+0080..U+00FF.
std::string CodePageToUtf8(std::string_view bytes, TCodePage cp);
// One code point to its byte in the page; -1 when the page lacks it.
int CodePointToByte(char32_t cp, TCodePage page);
char32_t ByteToCodePoint(uint8_t b, TCodePage page);

// The conversion used by the streams and the program's other ANSI files: code page 1251.
// A letter that 1251 lacks is written as its base letter (ł as l, ó as o), any other
// character it lacks as '?': never as a byte that reads back as another letter.
std::string Utf8ToAnsi(std::string_view utf8);
// Writes a text of at most 65535 bytes as the object streams store it (a 16-bit length, then
// the code-page bytes) straight into a memory stream's buffer.
void WriteAnsiText16(class TMemoryStream& stream, std::string_view utf8);
// The same with an 8-bit length, for a text of at most 255 bytes.
void WriteAnsiShortText16(class TMemoryStream& stream, std::string_view utf8);
std::string AnsiToUtf8(std::string_view bytes);
// The characters of a text that Utf8ToAnsi writes as '?' (code page 1251 holds neither them nor
// a base letter for them), each once, in the order they first come. Empty when the text keeps.
std::u32string CharsLostInAnsi(std::string_view utf8);
// The same conversions for a stream whose language has another ANSI code page (1250, 1251 or
// 1252), with the same rule for the letters the page lacks.
std::string Utf8ToAnsi(std::string_view utf8, TCodePage cp);
void WriteAnsiText16(class TMemoryStream& stream, std::string_view utf8, TCodePage cp);
