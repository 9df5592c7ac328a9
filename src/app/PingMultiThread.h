#pragma once
// The ping front end of the application shell, with the least the foundation's connectivity
// test needs; the shell's own work completes it.
#include <string>

#include "platform/rtl/System.h"

class TPingMultiThread : public TObject {
public:
    TPingMultiThread() = default;
    TPingMultiThread(const TPingMultiThread&) = delete;
    TPingMultiThread& operator=(const TPingMultiThread&) = delete;

    // Pings the host on a worker thread and waits for it here, keeping the user interface
    // alive; true when the host answered within the time-out.
    bool Ping(const std::string& host, int timeoutMs);
};
