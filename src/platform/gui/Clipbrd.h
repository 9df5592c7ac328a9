#pragma once
// The system clipboard: text, and data of formats the program registers by name.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

enum : uint32_t { CF_TEXT = 1, CF_UNICODETEXT = 13 };

class TClipboard {
public:
    std::string GetAsText() const;
    void SetAsText(const std::string& text);
    bool HasFormat(uint32_t format) const;
    void Clear();
    // Bytes of a registered format.
    void SetAsBytes(uint32_t format, const std::vector<uint8_t>& data);
    std::vector<uint8_t> GetAsBytes(uint32_t format) const;
};

// The rows of a clipboard text: each row ends with CR LF; a lone LF (as other programs write)
// ends a row as well; a last row without an ending counts; nothing follows the final ending.
std::vector<std::string> SplitClipboardRows(std::string_view text);

// The one clipboard of the program.
TClipboard* Clipboard();
// The number of a named clipboard format (the same name gives the same number).
uint32_t RegisterClipboardFormat(const std::string& name);
