// libFuzzer target for building-materials catalog files, opened as the program opens them, each
// material asked for its values.
#include <cstddef>
#include <cstdint>

#include "FuzzSetup.h"
#include "MaterialsHarness.h"

HV_FUZZ_TARGET(fuzzmat)
