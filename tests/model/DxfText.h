#pragma once
// What an object wrote into a DXF drawing, as text, and how often a word occurs in it.
#include <string>

#include "platform/rtl/Streams.h"

inline std::string DxfTextOf(TMemoryStream& out)
{
    std::string text(static_cast<size_t>(out.GetSize()), '\0');
    out.SetPosition(0);
    if (!text.empty()) out.ReadBuffer(text.data(), static_cast<int32_t>(text.size()));
    return text;
}

inline size_t DxfCount(const std::string& text, const std::string& word)
{
    size_t n = 0;
    for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) ++n;
    return n;
}
