#pragma once
// The file and mode steps of the calculation command around one run of the project document:
// once the run begins the old results file goes and the errors are written to a new errors file
// while the program mode is 1, and the temperature difference is positive again afterwards
// whatever happened. The shell frees the results it shows before and reads the new files back
// after.
#include <string>

#include "model/RunOutcome.h"

class TCalcReporter;
class TDane;

// True when the results or the errors file of the project file is read-only: message 50661 names
// it, and the command must not start.
bool CalculationFilesRefused(const std::string& projectFileName);

// Runs the document's calculation through the reporter (TCalcReporter::Run), with the names formed
// from the document's file name as it is now; saveFirst saves the project first. When the run proper
// begins (TCalcObject::OnRunStart) the old results file goes and the errors go to a new errors
// file (OpenFile) in program mode 1, which CloseFile puts in place when the run ends. Answers how
// the run ended (TCalcObject::Outcome); roNotStarted when it did not begin: a read-only results or
// errors file (50661), too many pipes or a save that failed, each with its own message; the old
// results and errors files are then as they were. An exception of the run passes on after the
// file is closed and the mode is back to 0.
TRunOutcome CalculateProject(TDane& document, TCalcReporter& reporter, bool saveFirst = false);
