#pragma once
// What the catalog-file targets share: the target's kind chosen once, a folder of its own, and
// each input written as the file the program opens there.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "app/Units.h"

namespace fuzzcatinput {

// Starts the program's units unless the tests' start-up ran them, takes the kind that `is`
// picks (a build naming no kind stops) and makes its folder.
template <class TState, class TKinds, class TIs>
void SetupKind(TState& state, const TKinds& kinds, TIs is, const std::string& folder, bool startedUnits)
{
    if (!startedUnits) InitProgramUnits();
    state.Kind = nullptr;
    for (const auto& k : kinds)
        if (is(k)) state.Kind = &k;
    if (!state.Kind) std::abort();
    state.Folder = folder;
    std::filesystem::create_directories(state.Folder);
}

inline void WriteInput(const std::string& folder, std::string_view fileName, const uint8_t* data, size_t size)
{
    std::ofstream out(folder + "/" + std::string(fileName), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

}  // namespace fuzzcatinput
