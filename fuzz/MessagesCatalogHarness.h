#pragma once
// What the messages-catalog fuzz target does with one input, shared with the test that replays
// its seeds and the inputs it found. The first byte chooses the input's place: bit 0 the whole
// file, else the body after the file's valid header. A file that reads is written and read again
// and must keep its messages.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "app/CatMessages.h"
#include "platform/rtl/Files.h"

namespace fuzzmessages {

inline std::string& File()
{
    static std::string file;
    return file;
}

// The header of the file as the program writes it.
inline std::string& Header()
{
    static std::string header;
    return header;
}

inline void Setup(const std::string& folder)
{
    File() = folder + "/Messages.mes";
    InitCatMessagesUnit();
    SaveMessagesCatalog(File(), TMessagesCatalog{});
    std::string empty;
    ReadFileBytes(File(), empty);
    // An empty body is its count, limit and delta.
    Header() = empty.substr(0, empty.size() - 12);
}

inline void RunInput(const uint8_t* data, size_t size)
{
    if (size == 0) return;
    const bool whole = data[0] & 1;
    std::string bytes = whole ? std::string() : Header();
    bytes.append(reinterpret_cast<const char*>(data + 1), size - 1);
    std::ofstream(File(), std::ios::binary | std::ios::trunc) << bytes;
    TMessagesCatalog catalog;
    if (!LoadMessagesCatalog(File(), catalog, true)) {
        if (!catalog.Items.empty()) std::abort();
        return;
    }
    const size_t count = catalog.Items.size();
    if (!SaveMessagesCatalog(File(), catalog)) return;
    TMessagesCatalog again;
    if (!LoadMessagesCatalog(File(), again, true) || again.Items.size() != count) std::abort();
}

}  // namespace fuzzmessages
