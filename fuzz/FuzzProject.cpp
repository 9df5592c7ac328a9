// libFuzzer target for project files: every section of every version, read, saved and read again.
#include <cstddef>
#include <cstdint>

#include "FuzzSetup.h"
#include "ProjectHarness.h"

HV_FUZZ_TARGET(fuzzproject)
