#pragma once
// The recursive passes over the supply and return trees of a circuit that live with the pipes:
// design flows, flat-station loads, water temperatures and volume flows, diameters and valve
// checks. The calculation stages call them in their order.
class TDzialka;

// The return and supply flows, then the flat-station loads of both trees; true when no error
// is present.
bool NetworkFlowsPass(TDzialka* supplyRoot, TDzialka* returnRoot);
void ReturnFlowsPass(TDzialka* section);
void SupplyFlowsPass(TDzialka* section);
void ReturnFlatStationPass(TDzialka* section);
void SupplyFlatStationPass(TDzialka* section);
void SupplyTemperaturePass(TDzialka* section);
void ReturnTemperaturePass(TDzialka* section);
void SupplyVolumePass(TDzialka* section);
void ReturnVolumePass(TDzialka* section);
// Diameters bottom-up over the supply tree, then the return pipes still to be chosen; true when
// no error is present.
bool DiameterPass(TDzialka* supplyRoot, TDzialka* returnRoot);
void ValveCheckPass(TDzialka* supplyRoot, TDzialka* returnRoot);
