#pragma once
// The main window's commands of the program parameters: the dialog, and opening and saving the
// parameters file.
#include <string>

class TF_MainForm;

// The parameters file in use: the user's "Hv.GRP" at start-up, then the file last opened or saved
// as.
extern std::string ParamsFileName;

// Start-up: the user's parameters file, else the program folder's "Hv.GRP" as the defaults, read
// without messages (the built-in defaults without either).
void LoadStartUpParams(const std::string& programFolder);
// The close query: the parameters are written when they are to be saved on exit.
void SaveParamsOnExit();

void ParamParamCommand(TF_MainForm& form);
void ParamOpenCommand(TF_MainForm& form);
void ParmSaveCommand();
void ParamSaveAsCommand();
