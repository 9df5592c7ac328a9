#include "app/DataCommands.h"

#include "app/Fmain.h"
#include "model/DOgol.h"
#include "model/Dane.h"

void DatOglneCommand(TF_MainForm& form)
{
    if (!ProjectDocument) return;
    if (ProjectDocument->General->Edit(&form, nullptr)) ProjectDocument->GeneralDataChanged();
}

void DatPomCommand(TF_MainForm& form)
{
    if (!ProjectDocument) return;
    ProjectDocument->EditRooms(&form, nullptr);
    ProjectDocument->RepaintPictures();
}

void DataGrzPodlKatCommand(TF_MainForm& form)
{
    if (ProjectDocument) ProjectDocument->EditFloorConstructions(&form, true, nullptr, "");
}
