// libFuzzer target for text DXF drawings: the reader with its blocks and external references,
// and the rewriting of the layer table.
#include <cstddef>
#include <cstdint>

#include "DxfHarness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzdxf::RunInput(data, size);
    return 0;
}
