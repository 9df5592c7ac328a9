#pragma once
// The general data of a project: title data, the calculation variant, the climate zone, the heat
// carrier and heat source, the calculation parameters and switches, the pipe types "A" to "R" and
// the summary values that a calculation fills.
#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "foundation/EmptyValues.h"
#include "platform/rtl/System.h"

class TComponent;
class TErrorItem16;
class TObjectStream16;

// Written in place in the project and results files (not through the class registry).
class TDOgol : public TObject {
public:
    static constexpr int PipeTypeCount = 18;
    // Types "A" to "P" are the designer's and are stored; "Q" and "R" are the fixed series.
    static constexpr int StoredPipeTypes = 16;
    static constexpr int PipeTypeRecordSize = 37;
    static constexpr int ZoneCount = 81;
    static constexpr int16_t NoZone = -1;
    static constexpr int16_t EmptyInt16 = -32768;
    static constexpr int SummarySize = 128;
    // Where the summary block keeps the main supply section's flow (kg/s) and the least resistance
    // a radiator's branch must have, the gravitational pressure between the highest and the lowest
    // circuit (Pa).
    static constexpr int SummaryMainFlow = 0;
    static constexpr int SummaryMinBranchLoss = 122;
    static constexpr int ParamsSize = 23;
    // Bytes of the record as written (the newest form).
    static constexpr int RecordSize = 1091;

    struct TPipeType {
        std::string Symbol;  // at most 8 characters
        int16_t MinDn = EmptyInt16;
        int16_t MaxDn = EmptyInt16;
        double Roughness = EmptyReal;  // mm; 0 takes the material's own
        double Scale = EmptyReal;      // mm
        double MinVelocityFactor = EmptyReal;
        double MaxVelocityFactor = EmptyReal;
        bool operator==(const TPipeType&) const = default;
    };

    // The parameters block, stored as one 23-byte block.
    struct TParams {
        int16_t Rmax = 150;           // Pa/m
        int16_t GravityShare = 75;    // %
        int16_t MaxGainsShare = 90;   // %
        int16_t dTmin = 10;
        int16_t dTmax = 40;
        uint8_t RequiredAuthority = 1;
        uint8_t IncreaseRadiatorOutput = 0;
        uint8_t AnalyseFlow = 0;
        uint8_t CorrectDiameters = 0;
        uint8_t FullFittingsList = 0;
        uint8_t SourceInAuthorities = 0;
        uint8_t SkipMinPresetLoss = 0;
        std::array<uint8_t, 6> Reserved{};
        bool operator==(const TParams&) const = default;
    };

    TDOgol();
    // Reads the record of the current project file version.
    void Load(TObjectStream16& s);
    void Store(TObjectStream16& s);
    // The record, then the run's summary values and the date and time of writing.
    void StoreResults(TObjectStream16& s);

    // Runs the general data form, on the field of the error item when one is given; true when
    // it closed with OK and something changed.
    bool Edit(TComponent* owner, TErrorItem16* error);
    // Runs the pipe types window; the chosen letter, nothing when cancelled.
    std::optional<std::string> SelectPipeType(TComponent* owner, const std::string& current) const;
    void UpdateFixedPipeTypes();
    void SetPressureLoss(double value) { SourcePressureLoss = value; }
    double GetSourcePressure() const;
    // Posts what is wrong (object group 10) and prepares the carrier and the pipe series.
    void CheckAndPrepare();
    void ResetResults();
    void SumResults();

    // Summary values by their byte offset in the summary block.
    double GetSummary(int offset) const;
    void SetSummary(int offset, double value);

    // The design outdoor temperature of a zone (-1e17 for none).
    static double ZoneTemperature(int zone);
    static std::string PipeTypeLetter(int index) { return std::string(1, static_cast<char>('A' + index)); }

    double SourcePressureLoss = EmptyReal;
    std::string ProjectName, Location, Designer;  // at most 50 characters each
    std::string HeatLoadFileName;                 // at most 255 characters
    int16_t Variant = EmptyInt16;
    int16_t Zone = NoZone;
    uint8_t Carrier = 0;  // 0 water, 1 ethylene glycol, 2 propylene glycol
    double Concentration = EmptyReal;
    double ResultsOnlyValue = 1.0;
    double StoredValue = EmptyReal;
    double MinValveLoss = EmptyReal, MinRegulatorLoss = EmptyReal, MinThermostaticLoss = EmptyReal;
    int16_t GainsShare = 30;
    double OutdoorTemperature = EmptyReal;
    int16_t SupplyTemperature = EmptyInt16;
    int16_t TemperatureDifference = EmptyInt16;
    double WaterVolume = EmptyReal;
    double AvailablePressure = EmptyReal;
    TParams Params;
    // The full-fittings-list switch as the record held it (loading clears the switch itself):
    // results keep the run's choice in it.
    uint8_t StoredFullFittingsList = 0;
    double MinAuthority = 0.3;
    int16_t OutputIncrease = 15;
    std::array<uint8_t, SummarySize> Summary{};
    double Summary2 = 0, Summary3 = 0, Summary4 = 0;
    std::array<TPipeType, PipeTypeCount> PipeTypes;
    bool Modified = false;
};

// The authority limit the calculation uses: the least authority plus 0.004.
extern double CalcAuthorityLimit;
