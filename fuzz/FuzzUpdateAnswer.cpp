// libFuzzer target for the update service's answer, the setup-information line and the list of
// new messages. They need the platform layer only, so the target links just that.
#include <cstddef>
#include <cstdint>

#include "UpdateAnswerHarness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzupdate::RunInput(data, size);
    return 0;
}
