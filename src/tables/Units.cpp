#include "tables/Units.h"

#include "tables/FSortFormat.h"
#include "tables/Flibres.h"
#include "tables/Tab16.h"
#include "tables/TabViewFormat.h"

void InitTablesUnits()
{
    InitTab16Unit();
    InitTabViewFormatUnit();
    InitSortFormatUnit();
    InitFlibresUnit();
}

void DoneTablesUnits()
{
    DoneFlibresUnit();
    DoneTabViewFormatUnit();
    DoneTab16Unit();
}
