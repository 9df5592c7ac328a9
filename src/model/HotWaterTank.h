#pragma once
// The hot-water tank of the riser diagram: a four-connector receiver, one pair per coil, that
// takes no flow, gives off no heat and loses no pressure in the calculation.
#include <cstdint>

#include "model/Odbior.h"

class THotWaterTank : public TReciver4Connectors {
public:
    static constexpr uint16_t ClassCode = 867;
    static constexpr uint8_t Kind = okHotWaterTank;
    THotWaterTank();
    THotWaterTank(int32_t AX, int32_t AY);

    uint16_t GetRegistrationCode() const override { return ClassCode; }
    // The four-connector receiver's record and nothing more.
    void Load(TObjectStream16& s) override;
    // The results file keeps only the code: the tank takes no part in the results.
    void StoreResults(TObjectStream16&) override {}
    void CopyTo(std::vector<TLayer16*>* layers, TLayer16* refLayer, TGraphObject16*& copy) override;
    // The connector (1 to 4) nearest to the point among those of the pipe kind, the point moved
    // onto it; 255 for none. Only type 0 has connectors.
    uint8_t GetAnchorPosition(int32_t& AX, int32_t& AY, int16_t kind) override;
    bool GetAnchorPoint(int32_t& AX, int32_t& AY, int16_t kind) override;
    // Type 0: the connector stubs, the box and (outside results) the coil and element marks;
    // every type: the symbol under the box, which widens SymbolWidth when wider than the box.
    void Draw(TCanvas& dc, TCanvas* target, double scale) override;
    // The stubs and the box of type 0 and the symbol text; the inner marks are left out.
    void ExportDXF(TDXFCanvas& canvas, TCanvas* target) override;
    // The catalog's name of the tank's type and its position in metres.
    void GetDescription(std::string& text) override;

    double EmittedHeat() override { return EmptyReal; }
    double ActualEmittedHeat() override { return EmptyReal; }
    double PressureLoss() override { return EmptyReal; }
    double ComputeFlow(double, double) override { return EmptyReal; }
    // The rooms add what their receivers deliver: the tank delivers nothing.
    double CalculateActualOutput(double) override { return 0; }
    double CalculateDesignOutput(double) override { return 0; }
    void SelectDiameter() override;
    int32_t ErrorElementKind() override { return 86; }

private:
    // X of connector 1 to 4 (index 0 to 3) on the bottom edge.
    int32_t ConnectorX(int index) const;
};

// A tank read back from a results file: its record there is empty, so it stays hidden.
class TWHotWaterTank : public THotWaterTank {
public:
    static constexpr uint16_t ClassCode = 10867;
    TWHotWaterTank();
    uint16_t GetRegistrationCode() const override { return ClassCode; }
    void Load(TObjectStream16&) override {}
    // Writes nothing, as the results file holds nothing: saved again, it reads back the same.
    void Store(TObjectStream16&) override {}
};

// The tank's published symbol, by which the results table binds its column.
void RegisterHotWaterTankProperties();
