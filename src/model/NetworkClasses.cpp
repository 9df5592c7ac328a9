#include "model/NetworkClasses.h"

#include "model/Pipe1.h"
#include "model/PrzewCon.h"
#include "model/PrzewRzut.h"
#include "model/ZCObject.h"

void RegisterNetworkClasses()
{
    RegisterStreamClass16(StreamClass16<TPrzewCONObject>());
    RegisterStreamClass16(StreamClass16<TPrzewodZRzut>());
    RegisterStreamClass16(StreamClass16<TPrzewodPRzut>());
    RegisterStreamClass16(StreamClass16<TZCObject>());
    RegisterStreamClass16(StreamClass16<TPipe1Pipe>());
    RegisterStreamClass16(StreamClass16<TPipe1PipeView>());
    RegisterStreamClass16(StreamClass16<TByPass1PipeV>());
    RegisterStreamClass16(StreamClass16<TByPass1PipeH>());
    RegisterStreamClass16(StreamClass16<TOnePipeOdb>());
    RegisterStreamClass16(StreamClass16<TByPass1PipeZZ>());
}
