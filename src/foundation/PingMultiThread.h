#pragma once
// The connectivity test's front end: each request tries a connection to the host on a worker
// thread of its own while the main thread keeps the windows alive.
#include <memory>
#include <string>
#include <vector>

#include "platform/rtl/System.h"

class TPingMultiThread : public TObject {
public:
    TPingMultiThread() = default;
    ~TPingMultiThread() override;
    TPingMultiThread(const TPingMultiThread&) = delete;
    TPingMultiThread& operator=(const TPingMultiThread&) = delete;

    // True when the host accepted a connection within the time-out. The worker's answer
    // reaches this (main) thread as a queued call; window messages are handled meanwhile, so
    // another request, also to the same host, may run inside the wait and gets its own worker.
    bool Ping(const std::string& host, int timeoutMs);

    // Requests still waiting for their answer.
    size_t Pending() const { return FResults.size(); }

private:
    struct TPingResult {
        bool Result = false;
        bool Done = false;
    };
    // Touched only on the main thread.
    std::vector<std::shared_ptr<TPingResult>> FResults;
};
