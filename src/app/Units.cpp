#include "app/Units.h"

#include "app/DMSystem.h"
#include "app/MsgTitles.h"
#include "catalog/Units.h"
#include "controls/Units.h"
#include "datafw/Units.h"
#include "drawing16/Units.h"
#include "foundation/Units.h"
#include "platform/gui/Forms.h"
#include "platform/rtl/SysUtils.h"

void InitProgramUnits()
{
    // The runtime's number and date settings come from the user's locale before any unit runs.
    LoadLocaleFormatSettings();
    InitPlatformGui();
    InitFoundationUnits();
    InitControlsUnits();
    InitDatafwUnits();
    InitCatalogUnits();
    InitDrawing16Units();
    CreateSystemDataModule();
    InitMessageTitles();
}

void DoneProgramUnits()
{
    FreeSystemDataModule();
    DoneDrawing16Units();
    DoneCatalogUnits();
    DoneDatafwUnits();
    DoneControlsUnits();
    DoneFoundationUnits();
    DonePlatformGui();
}
