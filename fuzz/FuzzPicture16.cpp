// libFuzzer target for pictures of the older drawing engine: the picture record with its
// special and ordinary layers, their objects and the links of groups to their members.
#include <cstddef>
#include <cstdint>

#include "FuzzSetup.h"
#include "Picture16Harness.h"

HV_FUZZ_TARGET(fuzzpic16)
