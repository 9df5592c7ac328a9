// libFuzzer target for pumps and curves catalog files, opened as the program opens them, each
// pump asked for its speeds and a duty point, each curve evaluated.
#include <cstddef>
#include <cstdint>

#include "FuzzSetup.h"
#include "PumpsHarness.h"

HV_FUZZ_TARGET(fuzzpump)
