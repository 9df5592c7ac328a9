#pragma once
// How a calculation run ended: kept in the project document, read by the calculation command
// and by the shell that asks about the error list.
#include <cstdint>

enum TRunOutcome : uint8_t { roFinished = 0, roAborted = 1, roStopped = 2, roFinishedWithErrors = 3 };
