#pragma once
// The other heat receiver: a consumer given by its heat output and its flow or cooling, with its
// resistance and water capacity, on the other-receivers layer.
#include <cstdint>
#include <string>

#include "model/Odbior.h"

class TOdbInny : public TOdbiornik {
public:
    static constexpr uint16_t ClassCode = 815;
    static constexpr uint8_t Kind = 61;
    TOdbInny();
    TOdbInny(int32_t AX, int32_t AY);

    uint16_t GetRegistrationCode() const override { return ClassCode; }
    // The section's record, then the receiver's data; text offsets from 3.00 files on, the
    // display texts from 3.80 files only.
    void Load(TObjectStream16& s) override;
    void Store(TObjectStream16& s) override;
    void CopyTo(std::vector<TLayer16*>* layers, TLayer16* refLayer, TGraphObject16*& copy) override;

    // The subtype's extent and the heat text centred above it.
    void SetDefaultGeometry();
    // ---- drawing (OdbInnyDraw.cpp)
    // The subtype's form and the heat text; SymbolWidth becomes the wider of the two.
    void Draw(TCanvas& dc, TCanvas* target, double scale) override;
    // Connection marks as circles, the other forms as their blocks; the heat text.
    void ExportDXF(TDXFCanvas& canvas, TCanvas* target) override;
    // The DXF block of the subtype (the water heater's by its side).
    std::string DxfBlockName() const;

    // The data table takes up to 99999 l: a larger capacity than the field holds stays at its top.
    void SetCapacity(int32_t litres);

    // ---- the calculation (OdbInnyCalc.cpp)
    // Overlaps, connections and the height difference; index is the place in its layer.
    void CheckConnections(int32_t index) override;
    // One of this receiver's points strictly inside the other (for connection marks: ends
    // nearer than 5).
    bool OverlapsReceiver(TGraphObject16& other);
    // The flow or the cooling from the other, and the resistance coefficient.
    void CheckData() override;
    // The flow that CheckData derived (the design flow when given).
    double ComputeFlow(double t1, double t2) override;
    double EmittedHeat() override;
    double ActualEmittedHeat() override { return EmittedHeat(); }
    double OutletTemperature() override;
    void SelectDiameter() override;
    double PressureLoss() override;
    int32_t ErrorElementKind() override { return 80; }
    // Adds its heat to the general data's total of other receivers.
    void AddToTotals() override;
    void ReportFlowDeviation(double percent) override;
    void ReportPressureExcess(double pressure) override;
    // The record with the cooling the calculation used, the run's values and the texts again.
    void StoreResults(TObjectStream16& s) override;
    void LoadResults(TObjectStream16& s);
    int32_t TextX = 0;
    int32_t TextY = 0;
    std::string DisplaySymbol;
    std::string Size;
    std::string DisplayProducer;
    std::string CatSymbol;
    int32_t HeatOutput = EmptyInt;
    double DesignFlow = EmptyReal;
    // 255 when not given.
    uint8_t DesignCooling = EmptyByte;
    uint8_t WorkCooling = EmptyByte;
    int32_t Resistance = EmptyInt;
    int16_t Capacity = EmptySmallInt;
    std::string Description;
    double ResistanceCoef = EmptyReal;

protected:
    // What the results record holds after the receiver's record.
    void StoreResultValues(TObjectStream16& s);
};

// An other receiver read back from the results file.
class TWOdbInny : public TOdbInny {
public:
    static constexpr uint16_t ClassCode = 10815;
    TWOdbInny() { IsResult = true; }
    uint16_t GetRegistrationCode() const override { return ClassCode; }
    void Load(TObjectStream16& s) override { LoadResults(s); }
    // Writes what Load reads, so that a result receiver saved again reads back the same.
    void Store(TObjectStream16& s) override;
};
