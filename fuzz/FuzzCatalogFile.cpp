// libFuzzer target for one kind of catalog file (HV_CATALOG_EXT, its extension), opened by the
// program's units through its data module.
#include <cstddef>
#include <cstdint>
#include <string>

#include "CatalogFileHarness.h"
#include "FuzzSetup.h"

namespace fuzzcatfiletarget {

inline void Setup(const std::string& folder) { fuzzcatfile::Setup(folder, HV_CATALOG_EXT, false); }
using fuzzcatfile::RunInput;

}  // namespace fuzzcatfiletarget

HV_FUZZ_TARGET(fuzzcatfiletarget)
