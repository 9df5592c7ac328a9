#pragma once
// The edition's start-up configuration.

// Run once at start-up, before the main window is created and before any data file is written.
void InitEdition(bool readProgramFolder);
