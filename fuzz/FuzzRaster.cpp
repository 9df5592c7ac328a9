// libFuzzer target for the raster decoders, raster picture records and block records.
#include <cstddef>
#include <cstdint>

#include "FuzzSetup.h"
#include "RasterHarness.h"

HV_FUZZ_TARGET(fuzzraster)
