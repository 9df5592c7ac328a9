#pragma once
// The error of the table windows: a message by number (50540 selection too large for the
// clipboard, 50565 too many rows ...).
#include <cstdint>

#include "platform/rtl/Exceptions.h"

class ETabError : public Exception {
public:
    explicit ETabError(int32_t messageId);
    int32_t MessageId;
};
