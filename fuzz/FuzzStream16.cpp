// libFuzzer target for the versioned file stream and the older object stream: the signature
// and version-info header, object records of registered classes, collections, line
// collections, texts of every form, error records, dynamic arrays and date stamps.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSetup.h"
#include "Stream16Harness.h"

namespace fuzz16target {

std::string FuzzFile;

void Setup(const std::string& folder)
{
    // Every input is written to a file.
    FuzzFile = folder + "/input.grd";
    fuzz16::RegisterFuzzClasses();
}

void RunInput(const uint8_t* data, size_t size) { fuzz16::RunInput(data, size, FuzzFile); }

}  // namespace fuzz16target

HV_FUZZ_TARGET(fuzz16target)
