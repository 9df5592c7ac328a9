#pragma once
// The main window's commands of the project's data forms: general data, rooms, floor-heating
// constructions, the building materials and the catalog windows.
#include <functional>
#include <utility>
#include <vector>

class TF_MainForm;

void DatOglneCommand(TF_MainForm& form);
void DatPomCommand(TF_MainForm& form);
void DataGrzPodlKatCommand(TF_MainForm& form);
void DataMaterialyCommand(TF_MainForm& form);
// The "Каталоги" items by name, each opening its catalog window with no symbol.
std::vector<std::pair<const char*, std::function<void()>>> CatalogViewCommands();
