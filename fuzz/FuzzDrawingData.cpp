// libFuzzer target for the drawing data files: the system colours and files of another
// signature read in their place.
#include <cstddef>
#include <cstdint>

#include "DrawingDataHarness.h"
#include "FuzzSetup.h"

HV_FUZZ_TARGET(fuzzdrawingdata)
