// libFuzzer target for the errors files: the older fixed records read by the error list in
// windows of 50, and the newer diagnostics file read entry by entry.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "FuzzSetup.h"
#include "calc/DiagLists.h"
#include "calc/ErrList16.h"

namespace fuzzerrors {

std::string FuzzFile;

void Setup(const std::string& folder) { FuzzFile = folder + "/input.gre"; }

void RunInput(const uint8_t* data, size_t size)
{
    std::FILE* f = std::fopen(FuzzFile.c_str(), "wb");
    if (!f) return;
    std::fwrite(data, 1, size, f);
    std::fclose(f);

    TErrListData16 list(nullptr);
    list.SetFilename(FuzzFile);
    // Every entry, forwards and then from the end, so that each window is loaded.
    for (int32_t i = 0; i < list.Count; ++i) (void)list.EntryText(i);
    for (int32_t i = list.Count - 1; i >= 0; i -= 37) (void)list.EntryText(i);

    TErrFileData diagnostics;
    diagnostics.SetFilename(FuzzFile);
    TErrListData rows(&diagnostics);
    for (const TErrorItemLink& row : rows.Rows) {
        std::string text;
        row.Item->GetText(text);
    }
}

}  // namespace fuzzerrors

HV_FUZZ_TARGET(fuzzerrors)
