// libFuzzer target for the XML object stream.
#include <cstddef>
#include <cstdint>

#include "FuzzSetup.h"
#include "XmlStreamHarness.h"

HV_FUZZ_TARGET(fuzzxml)
