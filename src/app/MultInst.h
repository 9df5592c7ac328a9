#pragma once
// The single-instance guard: whether this copy of the program is the first one running for the
// user, and bringing the first copy's main window to the front when another process asks.

// The guard's name, shared by the lock and the restore request.
extern const char* const InstanceGuardName;

// Run at unit initialisation: takes the guard when no other copy holds it.
void InitMultInst();
void DoneMultInst();
// True when this copy took the guard (false before InitMultInst).
bool FirstInstance();
// What a restore request does: a minimised main window is restored, and the main window comes
// to the front.
void RestoreMainWindow();
