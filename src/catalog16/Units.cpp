/*
 * Gathers the stream-class registrations of the older catalog behind one call: three classes are
 * registered directly, the others through the routine of the unit that defines them. The call has
 * to come before streams holding such objects are read.
 */
#include "catalog16/Units.h"

#include "catalog16/DKGrz.h"
#include "catalog16/DKGrzPodl.h"
#include "catalog16/DKProd.h"
#include "catalog16/DKRur.h"
#include "catalog16/DztData.h"
#include "catalog16/DztOnePipe.h"
#include "catalog16/DztPressureRegulators.h"
#include "catalog16/DztSeries.h"
#include "catalog16/DztSets.h"
#include "catalog16/KatMat.h"
#include "catalog16/Warstwa.h"
#include "tables/Kat0.h"
#include "tables/VarKat.h"

void InitCatalog16Units()
{
    RegisterKat0Classes();
    RegisterStreamClass16(StreamClass16<TVarItem>());
    RegisterStreamClass16(StreamClass16<TDKRur>());
    RegisterDztDataClasses();
    RegisterPressureRegulatorClasses();
    RegisterRadiatorClasses();
    RegisterDztSetClasses();
    RegisterDztSeriesClasses();
    RegisterDztOnePipeClasses();
    RegisterStreamClass16(StreamClass16<TDKProd0>());
    RegisterMaterialClasses();
    RegisterLayerClasses();
    RegisterFloorHeatingClasses();
}
