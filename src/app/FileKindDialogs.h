#pragma once
// The open and save dialogs of the program's file kinds: each with its own title, filter,
// default extension and help context. Each takes the current file name and, when the user
// confirms, answers true with the chosen name in it; else the name stays as it was. The names
// chosen in a kind's dialog are offered again by it during the run.
#include <string>

bool OpenDataFileDialog(std::string& fileName);
bool OpenPictureFileDialog(std::string& fileName);
bool OpenParamsFileDialog(std::string& fileName);
bool OpenHeatLoadResultsDialog(std::string& fileName);
bool SaveDataFileDialog(std::string& fileName);
bool OpenBlocksFileDialog(std::string& fileName);
bool SaveBlocksFileDialog(std::string& fileName);
bool SaveDwgFileDialog(std::string& fileName);
bool SaveWmfFileDialog(std::string& fileName);
bool SaveParamsFileDialog(std::string& fileName);
