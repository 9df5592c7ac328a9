#include "platform/rtl/CodePages.h"

#include <array>
#include <unordered_map>

#include "platform/rtl/CodePageTables.inc"
#include "platform/rtl/Utf8.h"

namespace {

const uint16_t* UpperHalf(TCodePage cp)
{
    switch (cp) {
    case TCodePage::Cp1250: return hv::rtl::cptables::kCp1250;
    case TCodePage::Cp1251: return hv::rtl::cptables::kCp1251;
    case TCodePage::Iso8859_2: return hv::rtl::cptables::kIso8859_2;
    }
    return hv::rtl::cptables::kCp1251;
}

struct ReverseTable {
    std::unordered_map<char32_t, uint8_t> map;
    explicit ReverseTable(TCodePage cp)
    {
        const uint16_t* t = UpperHalf(cp);
        for (int i = 0; i < 128; ++i)
            if (t[i] != 0) map.emplace(t[i], static_cast<uint8_t>(0x80 + i));
    }
};

const ReverseTable& Reverse(TCodePage cp)
{
    static const ReverseTable r1250(TCodePage::Cp1250);
    static const ReverseTable r1251(TCodePage::Cp1251);
    static const ReverseTable r8859(TCodePage::Iso8859_2);
    switch (cp) {
    case TCodePage::Cp1250: return r1250;
    case TCodePage::Iso8859_2: return r8859;
    default: return r1251;
    }
}

}  // namespace

int CodePointToByte(char32_t cp, TCodePage page)
{
    if (cp < 0x80) return static_cast<int>(cp);
    const auto& m = Reverse(page).map;
    auto it = m.find(cp);
    if (it != m.end()) return it->second;
    // A byte the page leaves undefined came in as U+0080..U+00FF: give it back.
    if (cp < 0x100 && UpperHalf(page)[cp - 0x80] == 0) return static_cast<int>(cp);
    return -1;
}

char32_t ByteToCodePoint(uint8_t b, TCodePage page)
{
    if (b < 0x80) return b;
    const uint16_t u = UpperHalf(page)[b - 0x80];
    return u != 0 ? u : b;
}

std::string Utf8ToCodePage(std::string_view utf8, TCodePage cp)
{
    std::string out;
    out.reserve(utf8.size());
    for (size_t pos = 0; pos < utf8.size();) {
        const char32_t c = Utf8Next(utf8, pos);
        const int b = CodePointToByte(c, cp);
        out += b < 0 ? '?' : static_cast<char>(b);
    }
    return out;
}

std::string CodePageToUtf8(std::string_view bytes, TCodePage cp)
{
    std::string out;
    out.reserve(bytes.size() * 2);
    for (char ch : bytes) Utf8Append(out, ByteToCodePoint(static_cast<uint8_t>(ch), cp));
    return out;
}

std::string Utf8ToAnsi(std::string_view utf8)
{
    std::string out;
    out.reserve(utf8.size());
    for (size_t pos = 0; pos < utf8.size();) {
        const char32_t c = Utf8Next(utf8, pos);
        if (c < 0x80) { out += static_cast<char>(c); continue; }
        int b = CodePointToByte(c, TCodePage::Cp1251);
        if (b < 0) b = CodePointToByte(c, TCodePage::Cp1250);
        out += b < 0 ? '?' : static_cast<char>(b);
    }
    return out;
}

std::string AnsiToUtf8(std::string_view bytes)
{
    // Fast path: plain ASCII needs no conversion.
    size_t i = 0;
    while (i < bytes.size() && static_cast<unsigned char>(bytes[i]) < 0x80) ++i;
    if (i == bytes.size()) return std::string(bytes);
    return CodePageToUtf8(bytes, TCodePage::Cp1251);
}
