#pragma once
// UTF-8 helpers that count and index code points, as the Parts count characters.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// Decodes UTF-8; an invalid byte decodes as U+FFFD and advances one byte.
std::u32string Utf8Decode(std::string_view s);
std::string Utf8Encode(std::u32string_view s);
void Utf8Append(std::string& out, char32_t cp);
// Decodes the code point at byte offset pos and advances pos past it.
char32_t Utf8Next(std::string_view s, size_t& pos);

size_t Utf8Length(std::string_view s);
// The byte offset of the code point with the given index (size() when past the end).
size_t Utf8Offset(std::string_view s, size_t index);
// Code points [index, index + count), clipped to the text.
std::string Utf8Copy(std::string_view s, size_t index, size_t count = std::string::npos);
// The first count code points.
std::string Utf8Left(std::string_view s, size_t count);

// UTF-16 code units (the wide texts of the older files). An unpaired surrogate reads as U+FFFD.
std::u16string Utf8ToUtf16(std::string_view s);
std::string Utf16ToUtf8(std::u16string_view units);
