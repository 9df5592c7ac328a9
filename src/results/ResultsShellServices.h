#pragma once
// The results of the last calculation that the program shows. The shell holds them and installs
// its holder at start-up: the print server and the plot preview load them. Until the shell
// installs its own there are none to load; a test may put its own in place.
#include <memory>

class TShownResults {
public:
    virtual ~TShownResults() = default;
    // Reads the open project's results once; true while results are loaded.
    virtual bool Load();
};

// The holder in use; one that holds nothing until the shell installs its own.
TShownResults& ShownResults();
// Puts a holder in place and answers the one it replaces (nil for the built-in one).
std::unique_ptr<TShownResults> SetShownResults(std::unique_ptr<TShownResults> holder);
