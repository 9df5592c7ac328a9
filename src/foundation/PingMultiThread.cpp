#include "foundation/PingMultiThread.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "platform/gui/MainThread.h"
#include "platform/net/Http.h"

TPingMultiThread::~TPingMultiThread() = default;

bool TPingMultiThread::Ping(const std::string& host, int timeoutMs)
{
    EnsureApplicationExists();
    auto record = std::make_shared<TPingResult>();
    FResults.push_back(record);
    // The worker owns copies only; its answer is handed over on the main thread, where the
    // record lives, so a worker outliving this object writes nothing that is gone.
    std::thread([record, host, timeoutMs] {
        bool answered = false;
        try {
            answered = NetPing(host, timeoutMs);
        } catch (...) {
            answered = false;
        }
        QueueMainThreadCall([record, answered] {
            record->Result = answered;
            record->Done = true;
        });
    }).detach();
    while (!record->Done) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        ProcessPendingMessages();
    }
    FResults.erase(std::find(FResults.begin(), FResults.end(), record));
    return record->Result;
}
