#pragma once
// The file and mode steps of the calculation command around one run of the project document:
// the old results go, the errors are written to a new errors file while the program mode is 1,
// and the temperature difference is positive again afterwards whatever happened.
#include <string>

class TComponent;
class TDane;

// The results and errors files of a project file.
std::string ResultsFileNameOf(const std::string& projectFileName);
std::string ErrorsFileNameOf(const std::string& projectFileName);

// Runs the document's calculation (owner the main window) between OpenFile and CloseFile of the
// error collection, with the names formed from the project file name as it is now. A read-only
// results or errors file stops it with message 50661 before anything changed: the answer is false.
// An exception of the run passes on after the file is closed and the mode is back to 0.
bool CalculateProject(TDane& document, TComponent* owner);
