// libFuzzer target for one older catalog file (HV_CATALOG16_NAME names it), opened as the
// program's start-up opens it.
#include <cstddef>
#include <cstdint>
#include <string>

#include "Catalog16FileHarness.h"
#include "FuzzSetup.h"

namespace fuzzcat16target {

inline void Setup(const std::string& folder) { fuzzcat16::Setup(folder, HV_CATALOG16_NAME, false); }
using fuzzcat16::RunInput;

}  // namespace fuzzcat16target

HV_FUZZ_TARGET(fuzzcat16target)
