#pragma once
// Mixing systems and pump groups in the calculation: the checks of a mixing system once its
// secondary network and the primary network are worked out, and what the primary network loses
// on the way to a mixing system.
#include <cstdint>
#include <string>

class TDzialka;
class TZmieszObject;

// The flow (kg/s) through the mixing valve: what the secondary side takes beyond the primary flow,
// else a twentieth of the secondary flow.
double MixingValveFlow(double g1, double g2);

// 60067 when the secondary flow is less than 1.5 times the primary flow.
void CheckMixingRatio(const TZmieszObject& system);

// The authority of a mixing system's regulating valve (its drop over the pressure reserve):
// 59006 below 0.25, 58006 below 0.295, 58007 above 0.7; nothing without a reserve.
void CheckRegulatingValveAuthority(int32_t valveNumber, const std::string& valveName, double drop, double reserve);

// The pump head the mixing system needs; a given pump pressure replaces it when larger and is
// warned about when far off the need (60069 above 1.3 times, 60070 below 0.95 times).
void SetMixingPumpPressure(TZmieszObject& system, double demand);

// The pump head of the system's zone by its variant. A pump group (variants 7, 8, 16) whose
// head d, the available pressure at the zone less the valve's share, is not above 0.1 Pa is not
// needed (head 0, 60215), one of at most 2000 Pa is too small (60216 with the head in metres).
void SetZonePumpPressure(TZmieszObject& system, double demand, double valveShare, double available);

// 60066 when the pressure left before a mixing unit is more than a fifth of its reserve.
void CheckExcessBeforeMixing(const TZmieszObject& system, double excess, double reserve);

// What the primary network loses on the way to the mixing system, along its first and third
// connection runs up to the main sections or another device, and the share of gravitational
// pressure it gains there (gravityShare in per cent).
struct TMixingPrimaryDemand {
    double Loss = 0;
    double GravityShare = 0;
    // The runs pass through another mixing system.
    bool ThroughMixing = false;
};
TMixingPrimaryDemand MixingPrimaryDemand(TZmieszObject& system, const TDzialka* mainSupply,
                                         const TDzialka* mainReturn, double gravityShare, double sourceRise);
