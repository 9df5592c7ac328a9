#pragma once
// Handing work from other threads to the main thread.
#include <functional>

// Has the main thread run the call from its message loop, after the messages waiting now; safe
// to call from any thread once the application exists.
void QueueMainThreadCall(std::function<void()> call);
// Makes the application on the calling (main) thread when it does not exist yet.
void EnsureApplicationExists();
// Handles the messages and queued calls waiting now (what Application->ProcessMessages does,
// also before the application object exists).
void ProcessPendingMessages();
