#pragma once
// The edition's start-up configuration.
#include <string>

// The keys under which the settings stores are opened.
extern std::string EditionKey;
extern std::string VersionKey;

// Run once at start-up, before the main window is created and before any data file is written.
void InitEdition(bool readProgramFolder);
