#include "results/WPompa.h"

#include "model/ArmAkces.h"

TWPompa::TWPompa(TAkcesObject& pump)
{
    pump.InResults = 1;
    pump.PumpResult = this;
}
