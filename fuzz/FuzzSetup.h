#pragma once
// What every fuzz target does once before its first input: a private folder (in memory when
// there is one) for HOME, the settings and the data, removed at exit; the foundation's units
// started; messages logged instead of shown.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "foundation/MsgBox.h"
#include "foundation/Units.h"

namespace fuzzsetup {

// The folder's path; the file each input is written to is named inside it.
inline std::string Prepare()
{
    const std::string dir = std::string(::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp") + "/hv-fuzz-" +
                            std::to_string(::getpid());
    ::mkdir(dir.c_str(), 0700);
    ::setenv("HOME", dir.c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", dir.c_str(), 1);
    ::setenv("XDG_DATA_HOME", dir.c_str(), 1);
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    ::setenv("LC_ALL", "C.UTF-8", 1);
    static const std::string folder = dir;
    std::atexit([] { std::filesystem::remove_all(folder); });
    InitFoundationUnits();
    SilentMode = true;
    return dir;
}

}  // namespace fuzzsetup

// The libFuzzer entry points of a target whose harness namespace gives Setup(folder) and
// RunInput(data, size); leaks inside the font configuration and bus libraries, which the
// program cannot free, are not reported.
#define HV_FUZZ_TARGET(ns)                                                                    \
    extern "C" const char* __lsan_default_suppressions()                                      \
    {                                                                                         \
        return "leak:libfontconfig\nleak:libdbus\n";                                         \
    }                                                                                         \
    extern "C" int LLVMFuzzerInitialize(int*, char***)                                        \
    {                                                                                         \
        ns::Setup(fuzzsetup::Prepare());                                                      \
        return 0;                                                                             \
    }                                                                                         \
    extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)                   \
    {                                                                                         \
        ns::RunInput(data, size);                                                             \
        return 0;                                                                             \
    }
