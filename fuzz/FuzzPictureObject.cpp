// libFuzzer target for picture objects with their metafile, bitmap and raster graphics.
#include <cstddef>
#include <cstdint>

#include "FuzzSetup.h"
#include "PictureObjectHarness.h"

HV_FUZZ_TARGET(fuzzpictureobject)
