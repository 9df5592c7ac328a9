// Feeds arbitrary files to the versioned file stream and the older object stream: the
// signature and version-info header, object records of registered classes, collections,
// line collections, texts of every form, error records, dynamic arrays and date stamps.
// Any input may be refused with an exception; none may crash, leak or read out of bounds.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "Stream16Harness.h"
#include "foundation/Units.h"

namespace {

std::string FuzzFile;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // A folder in memory when there is one: every input is written to a file.
    const std::string dir = std::string(::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp") + "/hv-fuzz-" +
                            std::to_string(::getpid());
    ::mkdir(dir.c_str(), 0700);
    ::setenv("HOME", dir.c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", dir.c_str(), 1);
    ::setenv("XDG_DATA_HOME", dir.c_str(), 1);
    FuzzFile = dir + "/input.grd";
    static const std::string folder = dir;
    std::atexit([] { std::filesystem::remove_all(folder); });
    InitFoundationUnits();
    fuzz16::RegisterFuzzClasses();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz16::RunInput(data, size, FuzzFile);
    return 0;
}
