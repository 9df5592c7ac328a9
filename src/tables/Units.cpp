#include "tables/Units.h"

#include "tables/Flibres.h"
#include "tables/Tab16.h"
#include "tables/TabViewFormat.h"

void InitTablesUnits()
{
    InitTab16Unit();
    InitTabViewFormatUnit();
    InitFlibresUnit();
}

void DoneTablesUnits()
{
    DoneFlibresUnit();
    DoneTabViewFormatUnit();
    DoneTab16Unit();
}
