/*
 * Registers the network's stream classes and clears two pipe switches, with each unit guarded by
 * its own start count. RegisterNetworkClasses runs the units in order and CloseNetworkUnits counts
 * them back in reverse. Closing unregisters nothing, but once closes match starts the next start
 * runs the bodies again.
 */
#include "model/NetworkClasses.h"

#include "model/Pipe1.h"
#include "model/Przew.h"
#include "model/PrzewCalc.h"
#include "model/PrzewCon.h"
#include "model/Przewod0.h"
#include "model/PrzewRzut.h"
#include "model/ZCObject.h"

namespace {
TUnitStartCount ZcStart, OnepipeStart, Przew2Start, PrzewStart, DogolStart, DaneStart;
}

void StartZcUnit()
{
    if (!ZcStart.Start()) return;
    RegisterStreamClass16(StreamClass16<TZCObject>());
}

void StartOnepipeUnit()
{
    if (!OnepipeStart.Start()) return;
    RegisterStreamClass16(StreamClass16<TPipe1Pipe>());
    RegisterStreamClass16(StreamClass16<TPipe1PipeView>());
    RegisterStreamClass16(StreamClass16<TByPass1PipeV>());
    RegisterStreamClass16(StreamClass16<TByPass1PipeH>());
    RegisterStreamClass16(StreamClass16<TByPass1PipeZZ>());
    RegisterStreamClass16(StreamClass16<TOnePipeOdb>());
}

void StartPrzew2Unit()
{
    if (!Przew2Start.Start()) return;
    RegisterPipeClasses();
    RegisterStreamClass16(StreamClass16<TPrzewCONObject>());
    RegisterStreamClass16(StreamClass16<TPrzewodZRzut>());
    RegisterStreamClass16(StreamClass16<TPrzewodPRzut>());
    FillPipeCodeTables();
}

void StartPrzewUnit()
{
    // The switches are cleared only by the start that finds the count at 0, so a repeated start
    // leaves a mode in use alone.
    if (!PrzewStart.Start()) return;
    PipeRearrangeMode = false;
    PipeReconnectMode = false;
}

void StartDogolUnit() { DogolStart.Start(); }

void StartDaneUnit() { DaneStart.Start(); }

void CloseNetworkUnits()
{
    // Closes must pair with starts: after two starts a count is -2, and one close leaves -1, so a
    // further start still skips its body.
    for (TUnitStartCount* count : {&DaneStart, &DogolStart, &PrzewStart, &Przew2Start, &OnepipeStart, &ZcStart})
        count->Close();
}

void RegisterNetworkClasses()
{
    StartZcUnit();
    StartOnepipeUnit();
    StartPrzew2Unit();
    StartPrzewUnit();
    StartDogolUnit();
    StartDaneUnit();
}
