#pragma once
// The main window's whole-project procedures that work on the results of the last calculation.

// Reads the open project's results once, with the progress display, and runs the steps that
// follow a successful read; a file that cannot be read leaves no results. True while results
// are loaded.
bool LoadResults();
// Frees the results (before a calculation, another project or a new one).
void FreeResults();
// The error box of a command that needs results the project has none of: 60176 with the name of
// the results file.
void ReportNoResultsFile();
