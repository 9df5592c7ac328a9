#pragma once
// What the heat-load import fuzz target does with one input, shared with the tests that replay
// the inputs it found: the input is read as a heat-load results file (*.tqr) into a fresh
// installation picture by whichever of the three readers its signature names. A file is read or
// refused with the stream's error; every room it leaves was imported, and no more rooms than
// the file has bytes for.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "drawing16/Units.h"
#include "model/HeatLoadImport.h"
#include "model/HvVectPicture.h"
#include "model/Units.h"

namespace fuzzheatload {

inline std::string& Folder()
{
    static std::string folder;
    return folder;
}

inline void Setup(const std::string& folder)
{
    Folder() = folder;
    InitDrawing16Units();
    InitModelUnits();
}

inline void RunInput(const uint8_t* data, size_t size)
{
    const std::string input = Folder() + "/in.tqr";
    {
        std::ofstream out(input, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    THvVectPicture picture(nullptr);
    bool found = false;
    try {
        ReadHeatLoadResults(input, picture, found);
    } catch (const std::exception&) {
        // Refused: what was read before stays.
    }
    const int32_t rooms = picture.RoomList->GetCount();
    // A room takes at least 24 bytes in any generation.
    if (rooms > 0 && (!found || static_cast<size_t>(rooms) * 24 > size)) std::abort();
    for (int32_t i = 0; i < rooms; ++i)
        if (static_cast<TPom*>(picture.RoomList->At(i))->Imported != 1) std::abort();
}

}  // namespace fuzzheatload
