#include "results/ResultsUnit.h"

#include "foundation/ObjStream16.h"
#include "results/WObieg.h"
#include "results/WPom.h"
#include "results/WZCObject.h"

void InitResultsUnit()
{
    static bool done = false;
    if (done) return;
    done = true;
    RegisterStreamClass16(StreamClass16<TWPom>());
    RegisterStreamClass16(StreamClass16<TWObieg>());
    RegisterStreamClass16(StreamClass16<TWZCObject>());
}
