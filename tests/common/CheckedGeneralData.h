#pragma once
// General data of a project that pass the calculation's check of an empty drawing.
#include "model/DOgol.h"
#include "model/Dane.h"

inline void SetCheckedGeneralData(TDane& d)
{
    d.General->SupplyTemperature = 70;
    d.General->TemperatureDifference = 20;
    d.General->Variant = 0;
    d.General->Zone = 20;
    d.General->SourcePressureLoss = 5000;
    d.General->WaterVolume = 100;
    // No pump on a drawing of nothing: the pressure the source has to give.
    d.General->AvailablePressure = 10000;
}
