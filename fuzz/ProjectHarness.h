#pragma once
// What the project-file fuzz target does with one input, shared with the tests that replay the
// inputs it found: the input is read as a project file (*.grd), its errors reported as the
// program reports them. A file that cannot be read must be told and leave a clean untitled
// project and the file as it was; a file read only in part must be told and count as changed. A
// project that reads is saved, read again without a message and saved again, and the two saved
// files must be the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

#include "catalog16/Units.h"
#include "drawing16/Config.h"
#include "drawing16/Units.h"
#include "foundation/MsgBox.h"
#include "model/DOgol.h"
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

// The size of the messages' log: a message shown makes it grow.
inline uintmax_t FuzzProjectLogSize()
{
    std::error_code ec;
    const uintmax_t size = std::filesystem::file_size(SilentLogFileName, ec);
    return ec ? 0 : size;
}

// Whether the log is the target's own, emptied before each input (the tests keep theirs).
inline bool& OwnsLog()
{
    static bool owns = false;
    return owns;
}

inline void Setup(const std::string& folder)
{
    Folder() = folder;
    SilentLogEnabled = true;
    SilentLogFileName = folder + "/messages.log";
    OwnsLog() = true;
    InitDrawing16Units();
    // The catalogs a project carries: constructions with their layers, materials, variables.
    InitCatalog16Units();
    InitModelUnits();
}

// What became of one input: whether it was refused, whether the user was told, and what broke
// the rules above ("" when nothing).
struct TOutcome {
    bool Refused = false, Told = false;
    std::string Fault;
};

// roundTrip: a project that reads is saved and read again as above.
inline TOutcome CheckInput(const uint8_t* data, size_t size, bool roundTrip = true)
{
    const std::string input = Folder() + "/in.grd";
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    {
        std::ofstream out(input, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    if (OwnsLog()) std::filesystem::remove(SilentLogFileName);
    uintmax_t logBefore = FuzzProjectLogSize();
    TOutcome outcome;
    // The program's settings as a project file leaves them are set back after each input.
    struct TDefaults {
        ~TDefaults() { Config().SetDefaults(); }
    } defaults;
    TDane doc(TDane::TLoadFromFile{}, input, true);
    outcome.Refused = doc.Untitled;
    outcome.Told = FuzzProjectLogSize() != logBefore;
    if (FuzzProjectRead(input) != bytes) outcome.Fault = "the file was changed";
    else if (doc.Untitled && !outcome.Told) outcome.Fault = "refused without a message";
    else if (doc.Untitled && (doc.PictureCount() != 15 || doc.FileName() == input || !doc.General->ProjectName.empty()))
        outcome.Fault = "refused, but the project left is not a clean untitled one";
    else if (!doc.Untitled && outcome.Told && !doc.IsModified())
        outcome.Fault = "read in part, but not counted as changed";
    if (doc.Untitled || !outcome.Fault.empty() || !roundTrip) return outcome;
    Config().BackupData = false;
    const std::string first = Folder() + "/first.grd";
    doc.SetFileName(first);
    if (!doc.SaveProject()) return outcome;
    logBefore = FuzzProjectLogSize();
    TDane again(TDane::TLoadFromFile{}, first, true);
    if (again.Untitled || FuzzProjectLogSize() != logBefore) {
        outcome.Fault = "the saved project does not read again without a message";
        return outcome;
    }
    const std::string second = Folder() + "/second.grd";
    again.SetFileName(second);
    if (!again.SaveProject()) outcome.Fault = "the project read again cannot be saved";
    else if (FuzzProjectRead(first) != FuzzProjectRead(second)) outcome.Fault = "saved again, it is not the same bytes";
    return outcome;
}

inline void RunInput(const uint8_t* data, size_t size)
{
    if (!CheckInput(data, size).Fault.empty()) std::abort();
}

}  // namespace fuzzproject
