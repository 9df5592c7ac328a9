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
// The calculation command: the old results go, the project runs its calculation with the errors
// written to its errors file, the windows come back and the error list is offered by the outcome.
void RunCalculation();
// Opens the error list of the project's errors file (to the front when it is open).
void OpenErrorList();
// Opens the data drawings window (to the front when it is open).
void OpenDataDrawings();
// Opens the results drawings window once results are loaded; without them 60176.
void OpenResultDrawings();
class TErrorItem16;
// Takes the user to the element of an error entry by its place code; entries of 100000000 and
// more name the element by the remainder.
void ShowErrorElement(TErrorItem16& item);
