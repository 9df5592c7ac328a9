#pragma once
// Installs every service that a lower folder asks of the folders above it: the shell's own, and
// those of the folders that answer (listed under "Upward calls" in docs/ARCHITECTURE.md). The
// start-up calls it first thing, before anything asks; a test that put its own in place may call
// it again to put the program's back.
void InstallServices();

class TComponent;
// The shell's action module, once the start-up made it: the block item form's tool bar takes
// actions from it.
TComponent*& ShellActionModule();
