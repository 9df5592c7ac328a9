#include "results/ResultsUnit.h"

#include "foundation/ObjStream16.h"
#include "model/DMResEquipment.h"
#include "model/WArm.h"
#include "model/WObieg.h"
#include "model/WPom.h"
#include "results/ResultPipes.h"

void InitResultsUnit()
{
    static bool done = false;
    if (done) return;
    done = true;
    RegisterResEquipmentProperties();
    RegisterStreamClass16(StreamClass16<TWPom>());
    RegisterStreamClass16(StreamClass16<TWObieg>());
    RegisterStreamClass16(StreamClass16<TWZCObject>());
    RegisterStreamClass16(StreamClass16<TWPrzewodZ>());
    RegisterStreamClass16(StreamClass16<TWPrzewodP>());
    RegisterStreamClass16(StreamClass16<TWPipe1Pipe>());
    RegisterStreamClass16(StreamClass16<TWByPass1PipeV>());
    RegisterStreamClass16(StreamClass16<TWByPass1PipeH>());
    RegisterStreamClass16(StreamClass16<TWByPass1PipeZZ>());
    RegisterStreamClass16(StreamClass16<TWPrzewCONObject>());
    RegisterStreamClass16(StreamClass16<TWPrzewodZRzut>());
    RegisterStreamClass16(StreamClass16<TWPrzewodPRzut>());
    RegisterStreamClass16(StreamClass16<TWPipe1PipeView>());
    RegisterStreamClass16(StreamClass16<TWOnePipeOdb>());
    RegisterStreamClass16(StreamClass16<TWPomObject>());
    RegisterStreamClass16(StreamClass16<TWArmObject>());
    RegisterStreamClass16(StreamClass16<TWArmObjectRzut>());
    RegisterStreamClass16(StreamClass16<TWZawZespObject>());
    RegisterStreamClass16(StreamClass16<TWZawZespDolObject>());
    RegisterStreamClass16(StreamClass16<TWRozdzielaczObject>());
    RegisterStreamClass16(StreamClass16<TWRozdzielaczGroupObject>());
}
