#pragma once
// How a calculation run ended, as the calculation command answers it to the shell, which asks
// about the error list after a run that stopped or finished with errors.
#include <cstdint>

enum TRunOutcome : uint8_t {
    roFinished = 0,
    roAborted = 1,
    roStopped = 2,
    roFinishedWithErrors = 3,
    // The run never began: a file refused, too many pipes or a save that failed, each told by
    // its own message.
    roNotStarted = 4
};
