#pragma once
// The main window's commands of the project's data forms: general data, rooms, floor-heating
// constructions, the building materials and the catalog windows.
#include <functional>
#include <utility>
#include <vector>

class TF_MainForm;
class TErrorItem16;

// With an error entry the form opens on what the entry names (a field, a room, a construction).
void DatOglneCommand(TF_MainForm& form, TErrorItem16* error = nullptr);
void DatPomCommand(TF_MainForm& form, TErrorItem16* error = nullptr);
void DataGrzPodlKatCommand(TF_MainForm& form, TErrorItem16* error = nullptr);
void DataMaterialyCommand(TF_MainForm& form);
// The "Каталоги" items by name, each opening its catalog window with no symbol.
std::vector<std::pair<const char*, std::function<void()>>> CatalogViewCommands();
