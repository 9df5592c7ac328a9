#include "platform/rtl/Utf8.h"

char32_t Utf8Next(std::string_view s, size_t& pos)
{
    const auto b0 = static_cast<unsigned char>(s[pos]);
    auto cont = [&](size_t i) -> int {
        if (pos + i >= s.size()) return -1;
        const auto b = static_cast<unsigned char>(s[pos + i]);
        return (b & 0xC0) == 0x80 ? (b & 0x3F) : -1;
    };
    if (b0 < 0x80) { ++pos; return b0; }
    int n = 0;
    char32_t cp = 0;
    if ((b0 & 0xE0) == 0xC0) { n = 1; cp = b0 & 0x1F; }
    else if ((b0 & 0xF0) == 0xE0) { n = 2; cp = b0 & 0x0F; }
    else if ((b0 & 0xF8) == 0xF0) { n = 3; cp = b0 & 0x07; }
    else { ++pos; return 0xFFFD; }
    for (int i = 1; i <= n; ++i) {
        const int c = cont(i);
        if (c < 0) { ++pos; return 0xFFFD; }
        cp = (cp << 6) | static_cast<char32_t>(c);
    }
    static const char32_t kMin[] = {0, 0x80, 0x800, 0x10000};
    if (cp < kMin[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) { ++pos; return 0xFFFD; }
    pos += static_cast<size_t>(n) + 1;
    return cp;
}

void Utf8Append(std::string& out, char32_t cp)
{
    if (cp < 0x80) out += static_cast<char>(cp);
    else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

std::u32string Utf8Decode(std::string_view s)
{
    std::u32string out;
    out.reserve(s.size());
    for (size_t pos = 0; pos < s.size();) out += Utf8Next(s, pos);
    return out;
}

std::string Utf8Encode(std::u32string_view s)
{
    std::string out;
    out.reserve(s.size());
    for (char32_t c : s) Utf8Append(out, c);
    return out;
}

size_t Utf8Length(std::string_view s)
{
    size_t n = 0;
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(s.data());
    for (size_t pos = 0; pos < s.size(); ++n) {
        // Plain ASCII, the common case, without the decoder's call.
        if (bytes[pos] < 0x80)
            ++pos;
        else
            Utf8Next(s, pos);
    }
    return n;
}

size_t Utf8Offset(std::string_view s, size_t index)
{
    size_t pos = 0;
    for (size_t i = 0; i < index && pos < s.size(); ++i) Utf8Next(s, pos);
    return pos;
}

std::string Utf8Copy(std::string_view s, size_t index, size_t count)
{
    const size_t a = Utf8Offset(s, index);
    if (count == std::string::npos) return std::string(s.substr(a));
    const size_t b = a + Utf8Offset(s.substr(a), count);
    return std::string(s.substr(a, b - a));
}

std::string Utf8Left(std::string_view s, size_t count) { return Utf8Copy(s, 0, count); }

std::u16string Utf8ToUtf16(std::string_view s)
{
    std::u16string out;
    out.reserve(s.size());
    for (size_t pos = 0; pos < s.size();) {
        char32_t c = Utf8Next(s, pos);
        if (c >= 0x10000) {
            c -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (c >> 10));
            out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
        } else {
            out += static_cast<char16_t>(c);
        }
    }
    return out;
}

std::string Utf16ToUtf8(std::u16string_view units)
{
    std::string out;
    out.reserve(units.size());
    for (size_t i = 0; i < units.size(); ++i) {
        char32_t c = units[i];
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] < 0xE000) {
            c = 0x10000 + ((c - 0xD800) << 10) + (units[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c < 0xE000) {
            c = 0xFFFD;
        }
        Utf8Append(out, c);
    }
    return out;
}
