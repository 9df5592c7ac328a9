#pragma once
// What the project-file fuzz target does with one input, shared with the tests that replay the
// inputs it found: the input is read as a project file (*.grd); a project that reads is saved,
// read and saved again, and the two saved files must be the same bytes. A file that cannot be
// read must leave an empty untitled project and the file as it was.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "app/Config.h"
#include "catalog16/Units.h"
#include "drawing16/Units.h"
#include "model/Dane.h"
#include "model/Units.h"

namespace fuzzproject {

inline std::string& Folder()
{
    static std::string folder;
    return folder;
}

inline std::string FuzzProjectRead(const std::string& name)
{
    std::ifstream in(name, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

inline void Setup(const std::string& folder)
{
    Folder() = folder;
    InitDrawing16Units();
    // The catalogs a project carries: constructions with their layers, materials, variables.
    InitCatalog16Units();
    InitModelUnits();
}

inline void RunInput(const uint8_t* data, size_t size)
{
    const std::string input = Folder() + "/in.grd";
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    {
        std::ofstream out(input, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    ProjectFileName = input;
    TDane doc(TDane::TLoadFromFile{}, false);
    if (FuzzProjectRead(input) != bytes) std::abort();
    if (doc.Untitled) {
        if (doc.PictureCount() != 15 || ProjectFileName == input) std::abort();
        Config().SetDefaults();
        return;
    }
    Config().BackupData = false;
    const std::string first = Folder() + "/first.grd";
    ProjectFileName = first;
    if (!doc.SaveProject()) {
        Config().SetDefaults();
        return;
    }
    ProjectFileName = first;
    TDane again(TDane::TLoadFromFile{}, false);
    if (again.Untitled) std::abort();
    const std::string second = Folder() + "/second.grd";
    ProjectFileName = second;
    if (!again.SaveProject()) std::abort();
    if (FuzzProjectRead(first) != FuzzProjectRead(second)) std::abort();
    Config().SetDefaults();
}

}  // namespace fuzzproject
