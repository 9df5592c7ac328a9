// libFuzzer target for text DXF drawings: the reader with its blocks and external references,
// and the rewriting of the layer table.
#include <cstddef>
#include <cstdint>

#include "DxfHarness.h"
#include "FuzzSetup.h"

HV_FUZZ_TARGET(fuzzdxf)
