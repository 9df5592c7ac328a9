// libFuzzer target for the messages catalog file, read, written and read again.
#include <cstddef>
#include <cstdint>

#include "FuzzSetup.h"
#include "MessagesCatalogHarness.h"

HV_FUZZ_TARGET(fuzzmessages)
