// libFuzzer target for vector pictures with their layers, groups and objects, in the current
// layout, the results form and the older layout.
#include <cstddef>
#include <cstdint>

#include "FuzzSetup.h"
#include "PictureHarness.h"

HV_FUZZ_TARGET(fuzzpicture)
