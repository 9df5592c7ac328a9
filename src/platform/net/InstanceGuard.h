#pragma once
// Tells a running copy of the program whether it is the first one, and lets the first copy be
// asked from outside to come to the front.
//
// The first copy holds a lock on a file in the user's runtime folder; the system drops the lock
// when the process ends, however it ends, so a copy started afterwards is first again. The first
// copy also listens on a local socket in that folder (reachable only by the same user); a line
// "restore" sent there runs the restore handler on the main thread.
#include <functional>
#include <string>

// The folder for the lock and the socket: $XDG_RUNTIME_DIR, else a folder of the user's own in
// the temporary folder (mode 0700).
std::string InstanceRuntimeFolder();

// Takes the guard named name. True for the first copy; a later copy (or one whose lock cannot be
// taken) gets false and changes nothing. Calling again after a true answer keeps it.
bool AcquireInstanceGuard(const std::string& name);
// True once AcquireInstanceGuard has answered true.
bool IsFirstInstance();
// Run on the main thread for each restore request the first copy receives.
void SetInstanceRestoreHandler(std::function<void()> handler);
// Sends the restore request to the first copy of name; false when none listens.
bool SendInstanceRestore(const std::string& name, int timeoutMs = 2000);
// Gives the lock and the socket up.
void ReleaseInstanceGuard();
