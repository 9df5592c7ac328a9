#pragma once
// The main window's commands of the project's data forms: general data, rooms, floor-heating
// constructions and the label format of the data drawings.
class TF_MainForm;

void DatOglneCommand(TF_MainForm& form);
void DatPomCommand(TF_MainForm& form);
void DataGrzPodlKatCommand(TF_MainForm& form);
