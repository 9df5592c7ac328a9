/*
 * Runs NetPing on a worker thread while the calling thread keeps handling window messages until
 * the answer is in.
 */
#include "app/PingMultiThread.h"

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include "platform/gui/Forms.h"
#include "platform/net/Http.h"

bool TPingMultiThread::Ping(const std::string& host, int timeoutMs)
{
    struct TState {
        std::atomic<bool> Done{false};
        std::atomic<bool> Answered{false};
    };
    auto state = std::make_shared<TState>();
    std::thread worker([state, host, timeoutMs] {
        state->Answered = NetPing(host, timeoutMs);
        // Set last, so that once Done is seen Answered already holds the result.
        state->Done = true;
    });
    // The user interface stays alive while the worker waits for the host.
    while (!state->Done) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        // Messages handled here can run other commands before Ping returns.
        if (Application) Application->ProcessMessages();
    }
    worker.join();
    return state->Answered;
}
