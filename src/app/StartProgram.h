#pragma once
// The program's start-up up to the shown main window, shared by the program and its start-up
// benchmark.
class TF_MainForm;

// Applies the silent switch first (a silent run logs what start-up reports instead of waiting for
// a click), makes the units and the edition, shows the splash and the main window. Answers the
// main window, or nullptr when the edition cannot start (the units are done again then).
TF_MainForm* StartProgram();
// Frees the main window and does the units again.
void FinishProgram(TF_MainForm* mainForm);
