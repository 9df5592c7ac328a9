// libFuzzer target for the metafile and bitmap readers.
#include <cstddef>
#include <cstdint>

#include "FuzzSetup.h"
#include "MetafileHarness.h"

HV_FUZZ_TARGET(fuzzmetafile)
