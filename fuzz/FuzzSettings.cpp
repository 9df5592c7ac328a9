// libFuzzer target for the INI files and the registry store files.
#include <cstddef>
#include <cstdint>

#include "FuzzSetup.h"
#include "SettingsHarness.h"

HV_FUZZ_TARGET(fuzzsettings)
