#pragma once
// The zone behind a mixing system: the receiver that the mixing system presents to the main
// network during a calculation run, and the heat source of its secondary network. It is never
// drawn, stored or put on a layer.
#include <cstdint>

#include "foundation/EmptyValues.h"
#include "model/Odbior.h"

class TZmieszObject;

class TStrefaZmiesz : public TOdbiornik {
public:
    static constexpr uint8_t Kind = okMixingZone;
    // Behind the admixing variants (3 and 4).
    static constexpr uint8_t AdmixingKind = okAdmixingZone;

    // The zone for the supply section that leads into a mixing system, at that mixing depth.
    TStrefaZmiesz(TDzialka* section, int32_t level);
    // The objects listed as attached belong to others.
    ~TStrefaZmiesz() override;

    // Pa the secondary network needs at its source.
    void SetPressure(double value) { NeededPressure = value; }
    // The primary network ends at the zone on both sides; the secondary network hangs on nothing.
    void DetachSubNetwork();
    void ReattachSubNetwork();

    // The return section's heat, taken once while the zone has none.
    double EmittedHeat() override;
    double ActualEmittedHeat() override { return EmittedHeat(); }
    uint32_t AllowedDiameters() override { return 0x0FFFFFFF; }
    void SelectDiameter() override {}
    // Of opposite sign to a section's: the mean of the primary return and the secondary supply.
    double GravityPressure() override;
    // Only the admixing variants put the secondary network's need into the primary network.
    double PressureLoss() override;
    // The flow of the zone's parent.
    double ComputeFlow(double t1, double t2) override;
    // The zone's heat is its secondary network's: the output passes only take the parent's
    // flow (the base's warnings stay silent).
    double CalculateDesignOutput(double) override { return 0; }
    double CalculateActualOutput(double heat) override;

    double NeededPressure = EmptyReal;
    TDzialka* ReturnSection = nullptr;
    TDzialka* SupplySection = nullptr;
    // The zone's own mixing system; the section's is TDzialka::MixingSystem.
    TZmieszObject* MixingSystem = nullptr;
    double PrimaryPressure = 0;
    double RequiredPumpPressure = 0;
    // Pa the valves stage handed the primary run that ends at the zone, before the run's presets.
    double RunPressure = 0;
    int32_t Level = 0;
};
